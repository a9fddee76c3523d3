/*
 * Checks the model-file layer: the chunked scrambling of model text and its inverse, writing a
 * scrambled file with a trailing zero byte, loading scrambled and plain files into the same cell
 * tree, and how failures are reported. Each test writes into its own QTemporaryDir, so the files
 * go when the test ends. The load tests set CellIdCounter before building each root so that every
 * load starts from the same id.
 */
#include "core/common_vars.h"
#include "engine/cell.h"
#include "engine/diagram_text.h"
#include "engine/model_file.h"
#include "tests/support/model_fixtures.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(ModelFile, ScramblingIsChunkedAndItsOwnInverse)
{
    // Scrambling zeros leaves the key bytes themselves in the output, so each position shows which
    // table entry it took.
    const QByteArray zeros(700, '\0');
    const QByteArray scrambled = ScrambleModelText(zeros);
    const auto& table = ModelFileKeyTable();
    // Offsets 0, 200, 250 and 450 all take table[0]: the key starts again at each of these points
    // instead of running on.
    for (int n : { 0, 200, 250, 450 })
        EXPECT_EQ(quint8(scrambled[n]), table[0]) << n;
    // 249 is the 50th byte after the restart at 200, and 199 is the last byte of the first run.
    EXPECT_EQ(quint8(scrambled[249]), table[49]);
    EXPECT_EQ(quint8(scrambled[199]), table[199]);
    // The one-chunk routine runs on through the table.
    EXPECT_EQ(quint8(ScrambleXor(zeros)[249]), table[49]);
    // Where the chunked form restarts at 250, the one-chunk routine takes table[50].
    EXPECT_EQ(quint8(ScrambleXor(zeros)[250]), table[50]);

    const QByteArray text = test::ReadModelFixture("all_methods.txt");
    // Real model text must change when scrambled, and unscrambling must give it back exactly.
    EXPECT_NE(ScrambleModelText(text), text);
    EXPECT_EQ(UnscrambleModelText(ScrambleModelText(text)), text);
}

TEST(ModelFile, FileHoldsTheScrambledTextAndAZeroByte)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("ten.stm");
    // Ten characters of text give ten scrambled bytes and one zero byte after them, 11 bytes in
    // all.
    ASSERT_TRUE(WriteScrambledModelFile(name, "0123456789"));
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(name, bytes));
    ASSERT_EQ(bytes.size(), 11);
    EXPECT_EQ(bytes[10], '\0');
    // Only the first ten bytes are scrambled text, so the zero byte is left out before
    // unscrambling.
    EXPECT_EQ(UnscrambleModelText(bytes.left(10)), "0123456789");
}

TEST(ModelFile, ScrambledAndPlainFilesLoadTheSameTree)
{
    const QByteArray golden = test::ReadModelFixture("all_methods.txt");
    QTemporaryDir dir;
    const QString scrambled = dir.filePath("model.stm");
    const QString plain = dir.filePath("plain.stm");
    // The same fixture is written once scrambled and once as plain bytes, and both files must
    // load.
    ASSERT_TRUE(WriteScrambledModelFile(scrambled, QString::fromUtf8(golden)));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(golden);
    file.close();
    for (const QString& name : { scrambled, plain }) {
        // The id counter is reset before each load so both trees are built from the same starting
        // id.
        CellIdCounter = 1;
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QString error;
        ASSERT_TRUE(LoadModelFile(root, name, &error)) << error.toStdString();
        // Saving the loaded tree back to text must reproduce the fixture byte for byte.
        EXPECT_EQ(root.SaveToText().toUtf8(), golden);
    }
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(TemporaryFolder()).entryList({ "*.tmp" }, QDir::Files).isEmpty());
}

TEST(ModelFile, ErrorsAreReportedAndAFailedWriteKeepsTheOldFile)
{
    // The reasons a load gives come from the string table built into the program folder.
    AppDir = test::TestProgramFolder();
    QTemporaryDir dir;
    QString error;
    TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    // A missing file fails the load, and the message names the file.
    EXPECT_FALSE(LoadModelFile(root, dir.filePath("missing.stm"), &error));
    EXPECT_TRUE(error.contains("missing.stm"));
    // A folder that does not exist makes the write fail with some message.
    EXPECT_FALSE(WriteScrambledModelFile(dir.filePath("no/such/folder/x.stm"), "text", &error));
    EXPECT_FALSE(error.isEmpty());

    // An absurd size is refused and the file already there stays as it was.
    const QString kept = dir.filePath("kept.stm");
    ASSERT_TRUE(WriteScrambledModelFile(kept, "old text"));
    // One byte over kMaxDiagramTextBytes is refused, and the file written just above must still
    // unscramble to its old text.
    EXPECT_FALSE(WriteTextWithNul(QByteArray(kMaxDiagramTextBytes + 1, 'x'), kept, &error));
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(kept, bytes));
    // chopped(1) drops the trailing zero byte before unscrambling.
    EXPECT_EQ(UnscrambleModelText(bytes.chopped(1)), "old text");

    // A file that is not a model loads nothing and raises nothing.
    const QString junk = dir.filePath("junk.stm");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some bytes\x01\x02\x03");
    file.close();
    // The load reports success on junk bytes but adds no child to the root.
    EXPECT_TRUE(LoadModelFile(root, junk, &error));
    EXPECT_EQ(root.ChildCount(), 0);
}

} // namespace
} // namespace orvek
