/*
 * Tests that diagram text written by the program reads back to the same cells, and that odd or
 * broken text reads as the writer meant it or fails with a reason. Most tests build a text, either
 * by hand or by saving cells, and load it into a fresh root through Load. Load resets the global
 * CellIdCounter, so Ids follow reading order and a saved text can match its source byte for byte.
 * Global settings such as StoreCellComments, LoadValuesOnPaste, AskOnPaste and LanguageID change
 * what is read and written. SetUp sets all of them except LanguageID, and some tests change them
 * partway through.
 */
#include "bench/generated_model.h"
#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/diagram_text.h"
#include "engine/model_file.h"
#include "tests/support/cell_info.h"
#include "tests/support/dialog_script.h"
#include "tests/support/model_fixtures.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

namespace orvek {
namespace {

using test::CellInfo;
using test::DialogScript;

// The outcome of one load. root is kept even when ok is false, so tests can look at what was read
// before the reader stopped.
struct Loaded {
    std::unique_ptr<TCell> root;
    bool ok = false;
    QString error;
};

// A fresh root (Id 1, so that loaded children take 2, 3, ... in reading order) loaded
// from Text.
Loaded Load(const QByteArray& text)
{
    CellIdCounter = 1;
    Loaded result;
    result.root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    // QBuffer needs a non-const QByteArray pointer, so the const text is copied first. The copy
    // outlives the buffer because both are locals of this call.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // On failure LoadFromDevice returns false and puts the reason into error. The cells read so
    // far stay in root.
    result.ok = result.root->LoadFromDevice(buffer, &result.error);
    return result;
}

// Converting to UTF-8 lets the output be compared byte for byte with fixture files and with
// hand-built QByteArray texts.
QByteArray Save(TCell& cell)
{
    return cell.SaveToText().toUtf8();
}

// Shared fixture for these tests. Every SetUp puts the paste and comment switches back, so a test
// that flips one of them affects only itself. SetUp also points AppDir at the test program folder
// for the string table.
class DiagramText : public ::testing::Test {
protected:
    void SetUp() override
    {
        StoreCellComments = true;
        LoadValuesOnPaste = true;
        AskOnPaste = false;
        CommentsPasteToTempates = true;
        ReadingClipboardPaste = false;
        // The errors of reading come from the string table built into the program folder.
        AppDir = test::TestProgramFolder();
    }
    // LanguageID is the only global that SetUp does not reset, so it is restored here.
    // ReadingErrorsAreToldInTheProgramsLanguage relies on this.
    void TearDown() override { LanguageID = EditionFlag; }
};

// Every kind, every value type and all fifteen methods with locks, as written.
TEST_F(DiagramText, GoldenTextRoundTripsByteForByte)
{
    // all_methods.txt is kept in the writer's exact form, so Save must reproduce it byte for byte,
    // not just reproduce an equal tree.
    const QByteArray golden = test::ReadModelFixture("all_methods.txt");
    Loaded loaded = Load(golden);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(Save(*loaded.root), golden);

    TCell& root = *loaded.root;
    ASSERT_EQ(root.ChildCount(), 4);
    // A non-ASCII name checks that the text is decoded as UTF-8.
    EXPECT_EQ(root.FCellName.Text, QString::fromUtf8("Hmotnosť vzorky"));
    // WithoutValuesTheStructureMethodOptionsAndEquationsStay shows that FEquation of the same root
    // is "m = m0*(1+k)". This normalized form has the spaces removed.
    EXPECT_EQ(root.FNormalizedEquation, "m=m0*(1+k)");
    // A multi-line comment is held with a lone carriage return between its lines.
    EXPECT_EQ(root.FCellComment.Text, "Line one\rLine two");
    EXPECT_EQ(root.FCellComment.Lock, 2);
    TCell* quantity = root.Child(0);
    EXPECT_EQ(quantity->FValue.Lock, 1);
    // At least 15 children are required, because other tests index the sources of this quantity
    // directly, for example Child(4) for method 4.
    ASSERT_GE(quantity->ChildCount(), 15);
    // Units are passed down to the sources when a diagram is loaded.
    EXPECT_EQ(quantity->Child(0)->FUnit.Text, "g");
    // SourceKeysLoaded is a global that loading sets. It is checked after the tree itself.
    EXPECT_TRUE(SourceKeysLoaded);
}

TEST_F(DiagramText, ReadingTrapsAreReadAsTheWriterMeantThem)
{
    // Traps in this text: "SQRT(3)*" has a trailing star, NAN appears as plain text and padded
    // with spaces, SOPr_10 and RSOPr_10 are keys that are read but never written, and "Perc=1"
    // comes after "USType=1".
    const QByteArray text = "\r\nBeginCell=1;\r\n  CellType=2;\r\n  CellName=s;\r\n  TSN=1;\r\n  USType=1;\r\n"
                            "  Active=1;\r\n  ZPSV_2_1=2;\r\n  HSN=NAN;\r\n  IS_2_1=SQRT(3)*;\r\n  PSV_2_1= NAN ;\r\n"
                            "  SOPr_10=7;\r\n  RSOPr_10=8;\r\n  Perc=1;\r\n  NrChildCells=0;\r\nEndCell=1;";
    Loaded loaded = Load(text);
    ASSERT_TRUE(loaded.ok);
    const TVstupStandardnejNeistoty& u = loaded.root->FUncertaintyInput;
    // The trailing star is dropped from the expression.
    EXPECT_EQ(u.IS_2_1.Text, "SQRT(3)");
    EXPECT_TRUE(u.HSN.isEmpty());
    EXPECT_TRUE(loaded.root->FCombinedUncertainty.isEmpty());
    EXPECT_TRUE(u.PSV_2_1.Text.isEmpty());
    EXPECT_EQ(u.SOPr_10, "7");
    EXPECT_EQ(u.RSOPr_10, "8");
    // Perc is read after USType, yet it decides the type. The earlier "USType=1" does not win.
    EXPECT_EQ(u.USType, 2); // "Perc=1" of older files
    // Writing again drops the two legacy keys and keeps the expression without its star.
    const QString written = loaded.root->SaveToText();
    EXPECT_FALSE(written.contains("SOPr_10"));
    EXPECT_FALSE(written.contains("RSOPr_10"));
    EXPECT_TRUE(written.contains("IS_2_1=SQRT(3);"));
}

// A long field is written as several "Key=piece;" lines of at most 80 characters each. A lock
// follows on a separate line as "~@#" plus its digit.
TEST_F(DiagramText, LongFieldsAreCutIn80CharacterPiecesWithTheLockOnALineOfItsOwn)
{
    struct Case {
        QString value;
        quint8 lock;
        QStringList lines;
    };
    // Exactly 80 characters fit in a single line.
    const QString a80(80, 'a');
    // With 81 characters the piece is cut after 80, leaving "c" on a second line.
    const QString b81 = QString(80, 'b') + "c";
    // "ž" and a character outside the basic plane at the boundary count as one each.
    const QString wide = QString(79, 'x') + QString::fromUtf8("ž") + QString::fromUtf8("\xF0\x9D\x9C\x87") + "y";
    // 200 characters give pieces of 80, 80 and 40. Lock 3 then adds a fourth line, "K=~@#3;".
    const QString v200 = QString(200, 'v');
    const Case cases[] = {
        { a80, 0, { "K=" + a80 + ";" } },
        { b81, 0, { "K=" + QString(80, 'b') + ";", "K=c;" } },
        { wide, 0,
            { "K=" + QString(79, 'x') + QString::fromUtf8("ž") + ";", QString::fromUtf8("K=\xF0\x9D\x9C\x87y;") } },
        { v200, 3,
            { "K=" + QString(80, 'v') + ";", "K=" + QString(80, 'v') + ";", "K=" + QString(40, 'v') + ";",
                "K=~@#3;" } },
        { "a\rb", 0, { "K=a@@@b;" } },
    };
    for (const Case& c : cases) {
        TCell cell(nullptr, CellInfo(kEquationCell, "n"), 0, 0, nullptr);
        cell.SetCellComment({ c.lock, c.value });
        QStringList lines;
        // Only the comment lines are kept. "CellComment=abc".mid(10) gives "t=abc", and replacing
        // the first character gives "K=abc".
        for (const QString& line : cell.SaveToText().split("\r\n"))
            if (line.trimmed().startsWith("CellComment="))
                lines << line.trimmed().mid(QString("CellComment").size() - 1).replace(0, 1, "K");
        EXPECT_EQ(lines, c.lines) << c.value.toStdString();

        // And back: the value and its lock.
        Loaded loaded = Load(cell.SaveToText().toUtf8());
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.root->FCellComment.Text, c.value);
        EXPECT_EQ(loaded.root->FCellComment.Lock, c.lock);
    }
}

// A lock is the mark "~@#" followed by exactly one character.
TEST_F(DiagramText, LockSuffixNeedsExactlyOneCharacterAfterTheMark)
{
    const QByteArray text = "\r\nBeginCell=1;\r\n  CellType=1~@#1;\r\n  CellName=a~@#12;\r\n  VarSumbol=x~@#4;\r\n"
                            "  NrChildCells=0;\r\nEndCell=1;";
    Loaded loaded = Load(text);
    ASSERT_TRUE(loaded.ok);
    // The "~@#1" after the cell type is a lock, so the type stays 1 and its lock is 1.
    EXPECT_EQ(loaded.root->FCellTypeLock, 1);
    // "~@#12" has two characters after the mark, so the whole text stays the name and the lock is
    // 0.
    EXPECT_EQ(loaded.root->FCellName.Text, "a~@#12");
    EXPECT_EQ(loaded.root->FCellName.Lock, 0);
    // VarSumbol is the key for FSymbol. "x~@#4" splits into the text "x" and lock 4.
    EXPECT_EQ(loaded.root->FSymbol.Text, "x");
    EXPECT_EQ(loaded.root->FSymbol.Lock, 4);
}

TEST_F(DiagramText, ValuesEndingLikeALockSuffixReadBackWholeAndUnlocked)
{
    const QString odd = "ends~@#1";
    // longOdd is 84 characters and the comment is 88. The pieces are therefore 76 "v" plus "ends",
    // then "~@#1tail", so the mark opens the second piece.
    const QString longOdd = QString(76, 'v') + odd; // a first piece of exactly 80 that ends so
    // Both the name and the symbol end like a lock suffix, as do the equation and the value set
    // next.
    TCell root(nullptr, CellInfo(kEquationCell, odd, odd), 0, 0, nullptr);
    root.SetEquation(odd);
    root.SetValue(odd);
    root.SetCellComment(longOdd + "tail");
    TCell* u = root.AddChild(CellInfo(kUncertaintyCell, "u"));
    // Method 11 keeps its chart fields under the _7 keys. Each field is set in its own edit.
    u->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 11; });
    u->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.PM_7 = 1; });
    u->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.VM_7.Text = odd; });
    // A list without locks is taken as written.
    u->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.DM_7 = odd; });
    TCell* s = root.AddChild(CellInfo(kUncertaintyCell, "s"));
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_1.Text = odd; });
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.RN_2_1.Text = odd; });
    // A real lock on a value that already ends like a mark must survive next to that text.
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.RN_2_1.Lock = 3; });

    Loaded loaded = Load(root.SaveToText().toUtf8());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    const TCell& r = *loaded.root;
    EXPECT_EQ(r.FCellName.Text, odd);
    EXPECT_EQ(r.FCellName.Lock, 0);
    EXPECT_EQ(r.FSymbol.Text, odd);
    EXPECT_EQ(r.FEquation, odd);
    EXPECT_EQ(r.FEquationLock, 0);
    EXPECT_EQ(r.FValue.Text, odd);
    EXPECT_EQ(r.FCellComment.Text, longOdd + "tail");
    // The odd ending of the comment does not turn into a lock either.
    EXPECT_EQ(r.FCellComment.Lock, 0);
    ASSERT_EQ(r.ChildCount(), 2);
    const TVstupStandardnejNeistoty& chart = r.Child(0)->FUncertaintyInput;
    EXPECT_EQ(chart.VM_7.Text, odd);
    EXPECT_EQ(chart.VM_7.Lock, 0);
    EXPECT_EQ(chart.DM_7, odd);
    const TVstupStandardnejNeistoty& b = r.Child(1)->FUncertaintyInput;
    EXPECT_EQ(b.IS_2_1.Text, odd);
    EXPECT_EQ(b.IS_2_1.Lock, 0);
    EXPECT_EQ(b.RN_2_1.Text, odd);
    EXPECT_EQ(b.RN_2_1.Lock, 3);
    // Written again, the text is the same.
    EXPECT_EQ(Save(*loaded.root), Save(*Load(Save(*loaded.root)).root));
}

// The comment holds CR LF followed by three spaces.
TEST_F(DiagramText, CommentWithLineFeedKeepsItsCarriageReturn)
{
    TCell cell(nullptr, CellInfo(kEquationCell, "n"), 0, 0, nullptr);
    cell.SetCellComment("first\r\n   second");
    Loaded loaded = Load(cell.SaveToText().toUtf8());
    ASSERT_TRUE(loaded.ok);
    // The break reads back as a lone carriage return, and the leading spaces of the next line are
    // dropped.
    EXPECT_EQ(loaded.root->FCellComment.Text, "first\rsecond");
}

TEST_F(DiagramText, CommentLinesEndedByLineFeedsAloneKeepTheirBreaks)
{
    // Lines typed in an editor end with a line feed alone; each break reads back as a
    // carriage return, as a stored CR LF does, and no two lines run together.
    TCell cell(nullptr, CellInfo(kEquationCell, "n"), 0, 0, nullptr);
    // The blank line between the two line feeds is kept as two carriage returns in a row.
    cell.SetCellComment("first\nsecond\n\nthird\r\nfourth");
    // A child follows the comment, and the single child read back shows that the comment lines did
    // not take over the rest of the block.
    cell.AddChild(CellInfo(kQuantityCell, "q"));
    Loaded loaded = Load(cell.SaveToText().toUtf8());
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.root->FCellComment.Text.toStdString(), "first\rsecond\r\rthird\rfourth");
    EXPECT_EQ(loaded.root->ChildCount(), 1);
}

TEST_F(DiagramText, CommentLinesThatLookLikeKeysStayInTheComment)
{
    // A comment line such as "Cov=k" or "EndCell=1" is text of the comment, not a field
    // of the cell nor the end of its block.
    TCell cell(nullptr, CellInfo(kEquationCell, "name"), 0, 0, nullptr);
    // The comment's lines look like the name key, the Cov key and an end line, the last one after
    // a lone line feed with indentation.
    cell.SetCellComment("Note:\r\nCellName=other\r\nCov=k\n  EndCell=1\r\nplain");
    cell.SetCoverage(2);
    cell.SetSymbol("y");
    cell.AddChild(CellInfo(kQuantityCell, "q"));
    CellIdCounter = 0;
    // With Id 1, the block's own end line is "EndCell=1", the same text as the comment's line. The
    // comment line still must not close the block.
    cell.FId = 1;
    Loaded loaded = Load(cell.SaveToText().toUtf8());
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.root->FCellName.Text, "name");
    EXPECT_EQ(loaded.root->FCoverage, 2);
    EXPECT_EQ(loaded.root->FSymbol.Text, "y");
    // Indentation inside a comment line is kept here, unlike the spaces after CR LF in
    // CommentWithLineFeedKeepsItsCarriageReturn.
    EXPECT_EQ(loaded.root->FCellComment.Text.toStdString(), "Note:\rCellName=other\rCov=k\r  EndCell=1\rplain");
    EXPECT_EQ(loaded.root->ChildCount(), 1);
}

TEST_F(DiagramText, WithoutStoredValuesASourceCarriesOnlyItsStructure)
{
    StoreCellComments = false;
    // The cell takes its Id from the counter, which makes it "BeginCell=1" in the expected text.
    CellIdCounter = 1;
    TCell s(nullptr, CellInfo(kUncertaintyCell, "u", "x"), 0, 0, nullptr);
    s.SetCellComment("c");
    s.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
    s.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.HSN = "0.5"; });
    s.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_1.Text = "1"; });
    // With StoreCellComments off, the comment, HSN and the IS_2_1 expression are all left out.
    // USType, Active and ZPSV_2_1 are still written, although this test never sets them.
    EXPECT_EQ(s.SaveToText(),
        "\r\nBeginCell=1;\r\n  CellType=2;\r\n  CellName=u;\r\n  VarSumbol=x;\r\n  TSN=1;\r\n"
        "  USType=1;\r\n  Active=1;\r\n  ZPSV_2_1=2;\r\n  NrChildCells=0;\r\nEndCell=1;");
    StoreCellComments = true;
    // With values stored again, a PM_3 of 0 under method 6 is still not written.
    s.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 6; });
    s.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.PM_3 = 0; });
    EXPECT_FALSE(s.SaveToText().contains("PM_3"));
}

// A chart source of a template has its settings before it has points: they are written
// and read back all the same, and a text written without them still reads the defaults.
TEST_F(DiagramText, AChartWithoutPointsKeepsItsSettings)
{
    CellIdCounter = 1; // the Ids Load gives, so that the text reads back byte for byte
    TCell root(nullptr, CellInfo(kEquationCell, "y"), 0, 0, nullptr);
    // Method 11 uses the _7 settings and method 12 the _8 settings. Both sources are given
    // settings but no points.
    root.AddChild(CellInfo(kUncertaintyCell, "u1"))->EditUncertaintyInput([](TVstupStandardnejNeistoty& individuals) {
        individuals.TSN = 11;
        individuals.OSO_7 = 2;
        individuals.OV_7 = 3;
        individuals.NPP_7 = 4;
        individuals.RPSS_7 = 1;
        individuals.ZDM_7 = 1;
        individuals.DPD_7 = 1;
        individuals.DD_7 = 1;
    });
    root.AddChild(CellInfo(kUncertaintyCell, "u2"))->EditUncertaintyInput([](TVstupStandardnejNeistoty& subgroups) {
        subgroups.TSN = 12;
        subgroups.SV_UCL_LCL_8 = 2;
        subgroups.OV_8 = 0;
        subgroups.NPP_8 = 5;
        subgroups.RPSS_8 = 1;
    });

    const QByteArray text = Save(root);
    Loaded loaded = Load(text);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    ASSERT_EQ(loaded.root->ChildCount(), 2);
    const TVstupStandardnejNeistoty& i = loaded.root->Child(0)->FUncertaintyInput;
    // PM_7 stays 0 and VM_7 stays empty, so the settings are tested without any points.
    EXPECT_EQ(i.PM_7, 0);
    EXPECT_EQ(std::tuple(i.OSO_7, i.OV_7, i.NPP_7, i.RPSS_7, i.ZDM_7, i.DPD_7, i.DD_7),
        std::tuple(2, 3, 4, 1, quint8(1), quint8(1), quint8(1)));
    EXPECT_TRUE(i.VM_7.Text.isEmpty());
    const TVstupStandardnejNeistoty& s = loaded.root->Child(1)->FUncertaintyInput;
    EXPECT_EQ(s.PM_8, 0);
    EXPECT_EQ(std::tuple(s.SV_UCL_LCL_8, s.OV_8, s.NPP_8, s.RPSS_8), std::tuple(2, 0, 5, 1));
    EXPECT_EQ(Save(*loaded.root), text);

    // A text stored before the settings were kept has none of the chart's keys.
    QByteArray older = text;
    // DD_7 is left in place, so only the listed keys fall back to their defaults.
    for (const char* key : { "OSO_7=", "OV_7=", "NPP_7=", "RPSS_7=", "ZDM_7=", "DPD_7=" }) {
        const qsizetype at = older.indexOf(key);
        ASSERT_GE(at, 0) << key;
        // Each key is removed from its start through the CR LF that ends its line (the +2), which
        // takes out the whole line.
        older.remove(at, older.indexOf("\r\n", at) + 2 - at);
    }
    Loaded old = Load(older);
    ASSERT_TRUE(old.ok) << old.error.toStdString();
    const TVstupStandardnejNeistoty& d = old.root->Child(0)->FUncertaintyInput;
    // With its key missing, NPP_7 reads as 1. The other three read as 0.
    EXPECT_EQ(std::tuple(d.OSO_7, d.OV_7, d.NPP_7, d.RPSS_7), std::tuple(0, 0, 1, 0));
}

TEST_F(DiagramText, WithoutValuesTheStructureMethodOptionsAndEquationsStay)
{
    const QByteArray golden = test::ReadModelFixture("all_methods.txt");
    // With LoadValuesOnPaste false, the structure, the method numbers and the method options are
    // still read, but values are not.
    LoadValuesOnPaste = false;
    Loaded loaded = Load(golden);
    ASSERT_TRUE(loaded.ok);
    TCell& root = *loaded.root;
    // The equation is kept as written, spaces included.
    EXPECT_EQ(root.FEquation, "m = m0*(1+k)");
    EXPECT_TRUE(root.FValue.Text.isEmpty());
    EXPECT_TRUE(root.FCombinedUncertainty.isEmpty());
    EXPECT_EQ(root.FCoverage, 0);
    EXPECT_TRUE(root.FCoverageFactor.Text.isEmpty());
    TCell* source = root.Child(0)->Child(4); // method 4
    EXPECT_EQ(source->FUncertaintyInput.TSN, 4);
    // HS is a method option, so it survives, while the IS_2_4 expression and HSN are dropped.
    EXPECT_EQ(source->FUncertaintyInput.HS, 3);
    EXPECT_TRUE(source->FUncertaintyInput.IS_2_4.Text.isEmpty());
    EXPECT_TRUE(source->FUncertaintyInput.HSN.isEmpty());
}

TEST_F(DiagramText, ValueGateAsksOnceAndTheAnswerDecides)
{
    const QByteArray golden = test::ReadModelFixture("all_methods.txt");
    struct Case {
        int answer;
        bool valuesTaken;
    };
    for (Case c : { Case { mrYes, true }, Case { mrNo, false } }) {
        // The dialog script is cleared for each answer, so Shown() counts only the questions of
        // this load.
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(c.answer);
        LoadValuesOnPaste = true;
        // AskOnPaste makes the load ask once whether to take values. The scripted answer then
        // decides for the whole tree.
        AskOnPaste = true;
        Loaded loaded = Load(golden);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(DialogScript::Instance().Shown().size(), 1);
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        EXPECT_EQ(!loaded.root->FValue.Text.isEmpty(), c.valuesTaken);
        EXPECT_EQ(!loaded.root->Child(0)->Child(1)->FUncertaintyInput.IS_2_1.Text.isEmpty(), c.valuesTaken);
        EXPECT_EQ(AskOnPaste, !c.valuesTaken); // "No" stops the values, so nothing more is asked
        // The answer is also stored in the globals, so a later load does not ask again.
        EXPECT_EQ(LoadValuesOnPaste, c.valuesTaken);
    }
}

TEST_F(DiagramText, BlankLinesBeforeTheFirstLineAndWhatIsNotADiagram)
{
    const QByteArray body = "BeginCell=1;\r\n  CellType=0;\r\n  CellName=R;\r\n  NrChildCells=0;\r\nEndCell=1;";
    struct Case {
        QByteArray text;
        bool loads;
    };
    // Ten blank lines before BeginCell are still read, but eleven are not. A first line that is
    // not a diagram, and an empty text, are not read either.
    const Case cases[] = {
        { QByteArray("\r\n").repeated(10) + body, true },
        { QByteArray("\r\n").repeated(11) + body, false },
        { "Hello\r\n" + body, false },
        { "", false },
    };
    for (const Case& c : cases) {
        Loaded loaded = Load(c.text);
        // Every case loads without error. Only the name "R" shows whether the block was read.
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.root->FCellName.Text == "R", c.loads);
    }
}

TEST_F(DiagramText, BlockEndsAtItsOwnEndLineOnly)
{
    // "EndCell=12" is not the end of block 1; a missing end keeps what was read.
    const QByteArray text = "\r\nBeginCell=1;\r\n  CellType=0;\r\n  CellName=EndCell=12;\r\n  VarSumbol=y;\r\n"
                            "  NrChildCells=1;\r\n  BeginCell=2;\r\n    CellType=1;\r\n    CellName=q;\r\n"
                            "    NrChildCells=0;\r\n  EndCell=2;\r\n  VarUnit=kg;\r\nEndCell=1;\r\n  VarName=after;";
    // "EndCell=12" inside the name's value ends nothing. VarUnit after the child block is still
    // read, but VarName after the root's end line is not.
    Loaded loaded = Load(text);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.root->FSymbol.Text, "y");
    EXPECT_EQ(loaded.root->FUnit.Text, "kg");
    EXPECT_TRUE(loaded.root->FQuantityName.Text.isEmpty());
    ASSERT_EQ(loaded.root->ChildCount(), 1);

    // The text is cut just before the child's end line. The child read so far is still kept and
    // named.
    Loaded truncated = Load(text.left(text.indexOf("  EndCell=2")));
    ASSERT_TRUE(truncated.ok);
    ASSERT_EQ(truncated.root->ChildCount(), 1);
    EXPECT_EQ(truncated.root->Child(0)->FCellName.Text, "q");
}

TEST_F(DiagramText, ConversionErrorsAreReportedAndKeepWhatWasRead)
{
    const QByteArray text
        = "\r\nBeginCell=1;\r\n  CellType=0;\r\n  CellName=R;\r\n  NrChildCells=1;\r\n"
          "  BeginCell=2;\r\n    CellType=2;\r\n    CellName=s;\r\n    TSN=x;\r\n    USType=?;\r\n"
          "    Active=yes;\r\n    PM_3=many;\r\n    NrChildCells=0;\r\n  EndCell=2;\r\n  VarUnit=kg;\r\n"
          "EndCell=1;";
    // The error names the value "many" given for PM_3.
    Loaded loaded = Load(text);
    EXPECT_FALSE(loaded.ok);
    EXPECT_TRUE(loaded.error.contains("many")) << loaded.error.toStdString();
    EXPECT_EQ(loaded.root->FCellName.Text, "R");
    ASSERT_EQ(loaded.root->ChildCount(), 1);
    EXPECT_EQ(loaded.root->Child(0)->FCellName.Text, "s");
    // The root and its child read before the failure remain.
    EXPECT_TRUE(loaded.root->FUnit.Text.isEmpty()); // nothing after the error is read
}

TEST_F(DiagramText, ChildCountIsAClaimAndNestingIsBounded)
{
    // The text claims two billion children but has only one block, so only the one child present
    // is read.
    QByteArray text = "\r\nBeginCell=1;\r\n  CellType=0;\r\n  CellName=R;\r\n  NrChildCells=2000000000;\r\n"
                      "  BeginCell=2;\r\n  CellType=1;\r\n  NrChildCells=0;\r\n  EndCell=2;";
    Loaded loaded = Load(text);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.root->ChildCount(), 1);

    // The text nests five levels past kMaxDiagramDepth. Loading must stop with an error that
    // carries the limit.
    QByteArray deep = "\r\nBeginCell=0;\r\nCellType=0;\r\n";
    for (int i = 1; i <= kMaxDiagramDepth + 5; ++i)
        deep += "NrChildCells=1;\r\nBeginCell=" + QByteArray::number(i) + ";\r\nCellType=2;\r\n";
    Loaded tooDeep = Load(deep);
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_TRUE(tooDeep.error.contains("1000"));
}

// A diagram that cannot be read is reported to the user (a stored record, a pasted file,
// a template import, a model file): the reason is told in the program's language, with
// the file's name and the system's cause as they are.
TEST_F(DiagramText, ReadingErrorsAreToldInTheProgramsLanguage)
{
    constexpr int kSlovak = 1;
    // TearDown puts LanguageID back after this test.
    LanguageID = kSlovak;
    QByteArray deep = "\r\nBeginCell=0;\r\nCellType=0;\r\n";
    for (int i = 1; i <= kMaxDiagramDepth + 5; ++i)
        deep += "NrChildCells=1;\r\nBeginCell=" + QByteArray::number(i) + ";\r\nCellType=2;\r\n";
    // A file under a folder that does not exist cannot be opened. Its QFile error text is the
    // cause the message must quote unchanged.
    const QString missing = test::TestRoot() + QStringLiteral("/no such folder/model.stm");
    QFile unopened(missing);
    ASSERT_FALSE(unopened.open(QIODevice::ReadOnly));
    const QString cause = unopened.errorString();

    struct Case {
        const char* what;
        QString error;
        int text;
        QVector<FormatArg> args;
    };
    // The same cell serves both file readers. Each fails on the missing path and reports in its
    // own string.
    TCell fromFile(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QString fileError, modelError;
    EXPECT_FALSE(fromFile.LoadFromFile(missing, &fileError));
    EXPECT_FALSE(LoadModelFile(fromFile, missing, &modelError));
    const Case cases[] = {
        { "a cell type that is no number", Load("\r\nBeginCell=1;\r\n  CellType=x;\r\nEndCell=1;").error, 25164,
            { QStringLiteral("x"), QStringLiteral("CellType=") } },
        { "a child count that is no number", Load("\r\nBeginCell=1;\r\n  NrChildCells=two;\r\nEndCell=1;").error, 25164,
            { QStringLiteral("two"), QStringLiteral("NrChildCells=") } },
        { "a tree nested too deeply", Load(deep).error, 25165, { kMaxDiagramDepth } },
        { "a missing diagram file", fileError, 25166, { missing, cause } },
        { "a missing model file", modelError, 25166, { missing, cause } },
    };
    for (const Case& c : cases) {
        // The expected message is the string numbered c.text in the language 1 table, formatted
        // with the case's arguments.
        const QString expected = Format(GetStringIn(c.text, kSlovak), c.args);
        EXPECT_FALSE(GetStringIn(c.text, kSlovak).isEmpty()) << c.what;
        // The language 1 message must differ from the language 0 one, so a reason left in the
        // wrong language cannot pass.
        EXPECT_NE(expected.toStdString(), Format(GetStringIn(c.text, 0), c.args).toStdString()) << c.what;
        EXPECT_EQ(c.error.toStdString(), expected.toStdString()) << c.what;
    }
}

// The pasted text brings its own Ids, 9 and 10. LoadChildFromDevice appends the whole block after
// the existing child, nested child included.
TEST_F(DiagramText, LoadChildFromFileAddsANewLastChild)
{
    CellIdCounter = 1;
    TCell root(nullptr, CellInfo(kEquationCell, "R"), 0, 0, nullptr);
    root.AddChild(CellInfo(kQuantityCell, "first"));
    const QByteArray text
        = "\r\nBeginCell=9;\r\n  CellType=1;\r\n  CellName=pasted;\r\n  NrChildCells=1;\r\n"
          "  BeginCell=10;\r\n    CellType=2;\r\n    CellName=u;\r\n    NrChildCells=0;\r\n  EndCell=10;\r\n"
          "EndCell=9;";
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(root.LoadChildFromDevice(buffer));
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.Child(0)->FCellName.Text, "first");
    EXPECT_EQ(root.Child(1)->FCellName.Text, "pasted");
    ASSERT_EQ(root.Child(1)->ChildCount(), 1);
    EXPECT_EQ(root.Child(1)->Child(0)->FCellName.Text, "u");
}

// A device without positions: the reader takes its lines one by one from the device.
class SequentialBytes : public QIODevice {
public:
    // The device opens itself, so the reader gets it ready to read.
    explicit SequentialBytes(const QByteArray& bytes)
        : bytes_(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    // Because the device reports itself as sequential, the reader cannot seek and must take lines
    // one by one.
    bool isSequential() const override { return true; }
    // The buffered count from QIODevice is added, so bytes already pulled into its buffer still
    // count as available.
    qint64 bytesAvailable() const override { return bytes_.size() - offset_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Each call copies at most what remains. At the end it returns 0, which QIODevice takes as
        // no more data.
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - offset_);
        std::memcpy(data, bytes_.constData() + offset_, size_t(n));
        offset_ += n;
        return n;
    }
    // The device is read-only, so any write fails with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 offset_ = 0;
};

// Loads into a fresh root with the counter at 1 and saves it, so two reads of the same text give
// comparable outputs. ok is also returned for the caller to assert on.
QByteArray SaveAfterLoad(QIODevice& device, bool& ok)
{
    CellIdCounter = 1;
    TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QString error;
    ok = root.LoadFromDevice(device, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return Save(root);
}

// A device that can seek is read whole and split in memory; one that cannot is read
// line by line. Both give the same tree, for every model we ship or test with and for a
// generated model of 1,000 inputs; a text the program wrote reads back to itself.
TEST_F(DiagramText, ReadingFromMemoryGivesTheTreeThatReadingLineByLineGives)
{
    struct Case {
        QString name;
        QByteArray text;
        bool asWritten; // the program's own form: written again byte for byte
    };
    std::vector<Case> cases;
    for (const QString& folder :
        { QStringLiteral(ORVEK_TEST_DATA_DIR "/models"), QStringLiteral(ORVEK_TEST_DATA_DIR "/shipped_models") }) {
        QDirIterator files(folder, { QStringLiteral("*.txt") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            cases.push_back({ file.fileName(), file.readAll(), false });
        }
    }
    // Both data folders together must yield at least 20 texts, so an empty or misplaced folder
    // cannot pass silently.
    ASSERT_GE(cases.size(), 20u);
    cases.push_back({ "all_methods.txt as written", test::ReadModelFixture("all_methods.txt"), true });
    // The counter is reset before the model is generated, so its Ids match those a load gives and
    // its text can read back to itself.
    CellIdCounter = 1;
    cases.push_back({ "generated, 1,000 inputs", bench::GeneratedModel(1000)->SaveToText().toUtf8(), true });
    for (Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each text is read once through a seekable buffer and once through SequentialBytes. The
        // two saved outputs must be equal.
        QBuffer seekable(&c.text);
        seekable.open(QIODevice::ReadOnly);
        bool ok = false;
        const QByteArray fromMemory = SaveAfterLoad(seekable, ok);
        ASSERT_TRUE(ok);
        SequentialBytes sequential(c.text);
        EXPECT_EQ(fromMemory, SaveAfterLoad(sequential, ok));
        if (c.asWritten) {
            // Files on disk may be in older forms, so only the two texts the program wrote itself
            // must reproduce exactly.
            EXPECT_EQ(fromMemory, c.text);
        }
    }
}

// A reader of a device that can seek leaves it after the last line it took, as reading
// line by line does: what follows a pasted cell stays to be read.
TEST_F(DiagramText, ThePastedCellIsReadUpToItsEndLineOnly)
{
    const QByteArray cell
        = "BeginCell=9;\r\n  CellType=1;\r\n  CellName=pasted;\r\n  NrChildCells=0;\r\nEndCell=9;\r\n";
    const QByteArray rest = "after the cell\r\nand more";
    QByteArray text = cell + rest;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    CellIdCounter = 1;
    TCell root(nullptr, CellInfo(kEquationCell, "R"), 0, 0, nullptr);
    ASSERT_TRUE(root.LoadChildFromDevice(buffer));
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->FCellName.Text, "pasted");
    // The reader stops right after the CR LF of "EndCell=9;", so buffer.pos() equals the cell's
    // size and the remaining text stays unread in the buffer.
    EXPECT_EQ(buffer.pos(), cell.size());
    EXPECT_EQ(buffer.readAll(), rest);
}

} // namespace
} // namespace orvek
