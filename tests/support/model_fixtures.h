#pragma once
// The model files of the tests' data folder (tests/data/models/), and the diagram text
// of the small model the record tests store.

#include "core/common_vars.h"
#include "engine/cell.h"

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

// The diagram text of y = a + b with input a of value A and b of 2; with Sources,
// input b carries that many uncertainty sources (given u of 17, 27, ...).
inline QString SumModelText(const QString& a, int sources = 0)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = "y = a + b";
    info.NormalizedEquation = "y=a+b";
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const auto& [symbol, value] : { std::pair { QString("a"), a }, std::pair { QString("b"), QString("2") } }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = symbol;
        q.Value = value;
        TCell* quantity = root.AddChild(q);
        for (int n = 0; symbol == "b" && n < sources; ++n) {
            TPrenosInfoDoNovejBunky s;
            s.CellType = kUncertaintyCell;
            s.CellName = "source of b";
            s.Active = 1;
            s.UncertaintyInput.TSN = 3;
            s.UncertaintyInput.SO_2_3.Text = QString::number(n + 1) + "7";
            s.UncertaintyInput.HSN = QString::number(n + 1) + "7";
            quantity->AddChild(s);
        }
    }
    StoreCellComments = true;
    return root.SaveToText() + "\r\n";
}

} // namespace orvek::test
