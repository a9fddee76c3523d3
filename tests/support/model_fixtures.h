#pragma once
// The model files of the tests' data folder (tests/data/models/).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace orvek::test {

// The bytes of the model file Name; a file that cannot be read fails the test.
inline QByteArray ReadModelFixture(const QString& name)
{
    QFile file(QStringLiteral(ORVEK_TEST_DATA_DIR "/models/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace orvek::test
