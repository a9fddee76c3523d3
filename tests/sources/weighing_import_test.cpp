/*
 * Tests for reading weighing workbooks into the shared assay lists, and for the import settings
 * files, the import command and the step that applies the lists to a record's chart source.
 * ReadWeighingWorkbook fills the globals AssayRowCount, AssayRows and the "@"-separated
 * AssaySizesText, AssayDatesText and AssayValuesText, or clears them and shows one message. The
 * tests read either a FakeWorkbook or real files through the program's own reader, and answer
 * dialogs through a DialogScript. ImportWeighingData combines the confirmations, the settings
 * file, the read and the host's record navigation. ApplyImport then hands the read lists to
 * TCell::ApplyImportedChartData.
 */
#include "../support/dialog_script.h"
#include "../support/test_env.h"
#include "chart_fixtures.h"
#include "core/common_vars.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "sources/chart_data.h"
#include "sources/import_settings.h"
#include "sources/weighing_import.h"
#include "sources/weighing_import_command.h"
#include "tests/support/workbook_files.h"
#include "weighing_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

// Fixture for the read tests: an existing empty workbook file, fixed date settings, and a fake
// reader that each test fills with cells.
class WeighingImport : public ::testing::Test {
protected:
    // The file must exist because a missing path is refused before the reader is opened. The date
    // separator and short format make date cells come out as d.M.yyyy.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        workbook = folder.filePath("Vstup.xls");
        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // the fake reads nothing from it
        DateSeparator = '.';
        ShortDateFormat = "d.M.yyyy";
        LanguageID = 0;
        savedAppDir = AppDir;
        AppDir = TestProgramFolder(); // the string table
    }
    // Every scripted dialog answer must have been used, and the reader must have been closed on
    // every path. The separators, date settings, language and program folder go back to fixed
    // values so that one test cannot change the next.
    void TearDown() override
    {
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        EXPECT_FALSE(reader.isOpen) << "the workbook was left open";
        OwnDecimalSeparator = '.';
        ForeignDecimalSeparator = ',';
        DateSeparator = QChar();
        ShortDateFormat.clear();
        LanguageID = EditionFlag;
        AppDir = savedAppDir;
    }

    // A gold sheet 2 (sheet 1 without the keyword) with Rows complete rows from row 6.
    void GoldRows(int rows)
    {
        // Sheet 1 lacks the keyword, so the read moves to sheet 2. There the keyword is found in
        // lower case, surrounded by other text. Each row holds a date in A, weighed-in and
        // weighed-out masses in C/D and F/G, and nothing in B or E. G uses a comma, so both
        // decimal separators are read.
        reader.SetText(1, "C1", QString::fromUtf8("Súhrn"));
        reader.SetText(2, "C1", QString::fromUtf8("  skúška zlato / 2024 "));
        for (int i = 0; i < rows; ++i)
            reader.SetRow(2, 6 + i,
                { QString("%1.1.2024").arg(i + 1), "", "1", QString("0.9%1").arg(i), "", "2",
                    QString("1,9%1").arg(i) });
    }

    QTemporaryDir folder;
    QString workbook, savedAppDir;
    FakeWorkbook reader;
};

// Five gold rows become five subgroups of two values each, A and B. The cells set afterwards
// replace some of the row texts written by GoldRows.
TEST_F(WeighingImport, GoldRowsBecomeSubgroupsOfTwo)
{
    GoldRows(5);
    reader.Set(2, "A6", WorkbookCell::FromDate(QDate(2007, 12, 31)));
    reader.SetText(2, "C6", "0,5");
    reader.SetText(2, "D6", "0.4583");
    reader.Set(2, "F7", WorkbookCell::FromNumber(0.25)); // a number cell converts through its text
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, workbook, reader));
    EXPECT_EQ(AssayRowCount, 5);
    // ValueA is 1000 × D / C, written with six significant figures. Row 6 gives 1000 × 0.4583 /
    // 0.5 = 916.6, shown as "916.600". ValueB is 1000 × G / F: 1000 × 1.90 / 2 = 950.
    EXPECT_EQ(AssayRows[0].ValueA, "916.600");
    EXPECT_EQ(AssayRows[0].ValueB, "950.000");
    EXPECT_EQ(AssayRows[1].ValueB, "7640.00"); // 1000 x 1.91 / 0.25
    // Each complete row adds one subgroup size of 2 to the list, because it supplies exactly the
    // two values A and B.
    EXPECT_EQ(AssaySizesText, "2@2@2@2@2@");
    // The date cell of A6 is formatted with ShortDateFormat, while the text dates of the other
    // rows are passed on unchanged.
    EXPECT_EQ(AssayDatesText, "31.12.2007@2.1.2024@3.1.2024@4.1.2024@5.1.2024@");
    // The values list alternates A and B row by row. Row 7 contributes 1000 × 0.91 / 1 = 910 and
    // then the 7640 computed from the 0.25 number cell.
    EXPECT_EQ(AssayValuesText, "916.600@950.000@910.000@7640.00@920.000@960.000@930.000@965.000@940.000@970.000@");
    EXPECT_TRUE(AssayRows[0].TextB.isEmpty());
    // The entry just past the last row is empty, so nothing from an earlier, longer read is left
    // behind it.
    EXPECT_TRUE(AssayRows[5].TextA.isEmpty() && AssayRows[5].ValueA.isEmpty());
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
}

// Silver takes E and H as they stand, comma included, and B into TextB.
TEST_F(WeighingImport, SilverValuesAreTakenAsTheyStand)
{
    // With the program's own separator set to a comma, the number cell below comes out as
    // "925,25". The texts "925,3" and "925.1" stay exactly as written.
    OwnDecimalSeparator = ',';
    ForeignDecimalSeparator = '.';
    reader.SetText(1, "C1", "STRIEBRO Ag 925");
    reader.SetRow(1, 6, { "1.2.2024", "tavba 7", "", "", "925,3", "", "", "925.1" });
    reader.SetRow(1, 7, { "2.2.2024", "", "", "", "abc", "", "", " 925.0 " });
    // This number cell replaces the "abc" text in E7. Row 7 still counts because E7 now has a
    // value.
    reader.Set(1, "E7", WorkbookCell::FromNumber(925.25));
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingSilver, workbook, reader));
    EXPECT_EQ(AssayRowCount, 2);
    EXPECT_EQ(AssayRows[0].TextB, "tavba 7");
    // Silver gives two values per row, E then H. H7 keeps its surrounding spaces.
    EXPECT_EQ(AssayValuesText, "925,3@925.1@925,25@ 925.0 @");
    EXPECT_EQ(AssayDatesText, "1.2.2024@2.2.2024@");
}

// Every failure tells the user why and leaves nothing to pass on.
TEST_F(WeighingImport, FailuresAreExplained)
{
    const struct {
        const char* name;
        std::function<void(FakeWorkbook&)> setUp;
        QString file; // empty: the test's workbook
        QString message; // the start of the one box shown
    } cases[] = {
        { "no file", [](FakeWorkbook&) {}, "/no/such/Vstup.xls", "The workbook \"/no/such/Vstup.xls\" does not exist" },
        { "unknown format", [](FakeWorkbook& r) { r.openError = WorkbookError::UnknownFormat; }, {},
            "The file \"%1\" is not a workbook" },
        { "damaged", [](FakeWorkbook& r) { r.openError = WorkbookError::Unreadable; }, {},
            "The workbook \"%1\" cannot be read" },
        { "no keyword",
            [](FakeWorkbook& r) {
                r.SetText(1, "C1", "Zlat");
                r.SetText(2, "C1", "STRIEBRO");
            },
            {}, "Neither sheet 1 nor sheet 2 of the workbook \"%1\" has the keyword ZLATO" },
        { "row 6 incomplete",
            [](FakeWorkbook& r) {
                r.SetRow(1, 6, { "1.1.2024", "", "1", "", "", "1", "1" });
            },
            {}, "Row 6 of sheet 1 of the workbook \"%1\" is not complete" },
        { "weighed-in A not a number",
            [](FakeWorkbook& r) {
                r.SetRow(1, 6, { "1.1.2024", "", "1 g", "1" });
            },
            {}, QString::fromUtf8("Hodnota navážky Merania A pre Zlato v bunke C6 je v nesprávnom formáte") },
        { "weighed-out B not a number",
            [](FakeWorkbook& r) {
                r.SetRow(1, 6, { "d", "", "1", "1", "", "1", "?" });
            },
            {}, QString::fromUtf8("Hodnota vyvážky Merania B pre Zlato v bunke G6 je v nesprávnom formáte") },
        { "weighed-in zero",
            [](FakeWorkbook& r) {
                r.SetRow(1, 6, { "d", "", "1", "1", "", "0,000", "1" });
            },
            {}, "The weighed-in mass in cell F6 is zero" },
        { "error value", [](FakeWorkbook& r) { r.Set(1, "D6", WorkbookCell::FromError("#DIV/0!")); }, {},
            "Cell D6 of sheet 1 holds the error value #DIV/0!" },
    };
    // Each case starts from a fresh reader that has the gold keyword on sheet 1, so only the
    // case's own setup causes the failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkbook r;
        r.SetText(1, "C1", "ZLATO");
        c.setUp(r);
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrCancel);
        // Stale values are planted before the read so that the test can show that a failure clears
        // them, even when the read stops before the workbook is opened.
        AssayRowCount = 7;
        AssayValuesText = "old@";
        // An empty file field means the fixture's existing workbook. The "no file" case passes a
        // path that does not exist.
        EXPECT_FALSE(ReadWeighingWorkbook(kWeighingGold, c.file.isEmpty() ? workbook : c.file, r));
        ASSERT_EQ(DialogScript::Instance().Shown().size(), 1);
        // Messages containing %1 get the workbook path substituted. The check matches only the
        // start of the text shown.
        const QString expected = c.message.contains("%1") ? c.message.arg(workbook) : c.message;
        EXPECT_TRUE(DialogScript::Instance().Shown()[0].startsWith(expected))
            << DialogScript::Instance().Shown()[0].toStdString();
        // Whether the failure happens on open or during the read, the reader must end up closed.
        EXPECT_FALSE(r.isOpen);
        // Nothing of the read before is left, however early this one failed.
        EXPECT_EQ(AssayRowCount, 0);
        EXPECT_TRUE(AssayValuesText.isEmpty());
    }
}

// A complete row whose date or result would not read back from the chart's lists is
// refused with its cell named, as a typed or pasted cell would be, and nothing of the
// workbook is passed on, though the rows before it were good.
TEST_F(WeighingImport, CellsThatWouldNotReadBackAreRefused)
{
    const struct {
        const char* name;
        quint8 kind;
        QStringList row7;
        int message;
        QString cell, text;
    } cases[] = {
        { "silver value with an @", kWeighingSilver, { "2.1.2024", "", "", "", "925,1@7", "", "", "925" }, 24100, "E7",
            "925,1@7" },
        { "silver value no number", kWeighingSilver, { "2.1.2024", "", "", "", "925", "", "", "925 g" }, 24101, "H7",
            "925 g" },
        { "silver value not finite", kWeighingSilver, { "2.1.2024", "", "", "", "1E999", "", "", "925" }, 24101, "E7",
            "1E999" },
        { "gold date with a line break", kWeighingGold, { "2.1.2024\n3.1.2024", "", "1", "1", "", "1", "1" }, 24100,
            "A7", "2.1.2024\n3.1.2024" },
        { "gold date with an @", kWeighingGold, { "2.1@2024", "", "1", "1", "", "1", "1" }, 24100, "A7", "2.1@2024" },
        { "gold result beyond every number", kWeighingGold, { "2.1.2024", "", "1", "1", "", "1E-300", "1E300" }, 24101,
            "G7", "1E300" },
    };
    // A value or date that contains "@", the separator of the lists, or a line break could not be
    // split back out of the lists correctly. The gold case 1000 × 1E300 / 1E-300 = 1E603 cannot be
    // held as a double, so it is refused as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkbook r;
        r.SetText(1, "C1", c.kind == kWeighingGold ? "ZLATO" : "STRIEBRO");
        // This row is complete for both kinds: gold uses A, C, D, F and G, and silver uses A, E
        // and H. It is always accepted, so the refusal in row 7 proves that earlier good rows are
        // not imported either.
        r.SetRow(1, 6, { "1.1.2024", "", "1", "1", "925", "1", "1", "925" });
        r.SetRow(1, 7, c.row7);
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrCancel);
        EXPECT_FALSE(ReadWeighingWorkbook(c.kind, workbook, r));
        // The message is looked up by its number, with the cell, 1 and the cell's text as
        // arguments. It must be the only message shown.
        EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(c.message, { c.cell, 1, c.text }) });
        EXPECT_EQ(AssayRowCount, 0);
        EXPECT_TRUE(AssayDatesText.isEmpty() && AssayValuesText.isEmpty() && AssaySizesText.isEmpty());
        EXPECT_FALSE(r.isOpen);
    }

    // Cells after the data are not imported and not looked at.
    reader.SetText(1, "C1", "ZLATO");
    // Row 7 has no D, so it is incomplete and ends the data. Its "@" texts are never checked, and
    // the read succeeds with one row.
    reader.SetRow(1, 6, { "1.1.2024", "", "1", "1", "", "1", "1" });
    reader.SetRow(1, 7, { "2.1@2024", "", "1@" });
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, workbook, reader));
    EXPECT_EQ(AssayRowCount, 1);
}

// A cell whose value the workbook does not vouch for (a text stored as 0, a formula no
// spreadsheet program computed, a formula's empty text where a number is needed) is
// refused with its cell named where the row is a row of data, and nothing is passed on;
// in a row that ends the data anyway it is no value and the rows before are imported.
// When it is the first row that ends the data, the refusal of the row names the cell.
TEST_F(WeighingImport, CellsTheWorkbookDoesNotVouchFor)
{
    // These three cell kinds stand for values the workbook cannot vouch for. Each case places one
    // of them in a single cell, after the rows are written.
    const WorkbookCell unknown = WorkbookCell::FromUnknown(), uncomputed = WorkbookCell::FromUncomputed(),
                       emptyResult = WorkbookCell::FromEmptyResult();
    const struct {
        const char* name;
        quint8 kind;
        const char* cell; // set to Value
        WorkbookCell value;
        QStringList row7;
        const char* refused; // the cell named, or empty: rows 6 (and 7) imported
        int text; // the text that names it
        int rows;
    } cases[] = {
        { "silver result in a data row", kWeighingSilver, "E7", unknown, { "2.1.2024", "", "", "", "", "", "", "925" },
            "E7", 25000, 0 },
        { "silver date in a data row", kWeighingSilver, "A7", unknown, { "", "", "", "", "925", "", "", "925" }, "A7",
            25000, 0 },
        { "gold weighed-out mass in a data row", kWeighingGold, "D7", unknown,
            { "2.1.2024", "", "1", "", "", "1", "1" }, "D7", 25000, 0 },
        { "gold weighed-in mass in a data row", kWeighingGold, "F7", unknown, { "2.1.2024", "", "1", "1", "", "", "x" },
            "F7", 25000, 0 },
        { "keyword cell", kWeighingSilver, "C1", unknown, { "2.1.2024", "", "", "", "925", "", "", "925" }, "C1", 25000,
            0 },
        { "silver result after the data", kWeighingSilver, "E7", unknown, {}, "", 0, 1 },
        { "gold mass beside an empty one", kWeighingGold, "D7", unknown, { "2.1.2024", "", "", "", "", "1", "1" }, "",
            0, 1 },
        { "silver result not computed", kWeighingSilver, "H7", uncomputed, { "2.1.2024", "", "", "", "925" }, "H7",
            25900, 0 },
        { "gold date not computed", kWeighingGold, "A7", uncomputed, { "", "", "1", "1", "", "1", "1" }, "A7", 25900,
            0 },
        { "silver result an empty text", kWeighingSilver, "E7", emptyResult,
            { "2.1.2024", "", "", "", "", "", "", "925" }, "E7", 25901, 0 },
        { "gold mass an empty text", kWeighingGold, "G7", emptyResult, { "2.1.2024", "", "1", "1", "", "1" }, "G7",
            25901, 0 },
        { "silver date an empty text ends the data", kWeighingSilver, "A7", emptyResult,
            { "", "", "", "", "925", "", "", "925" }, "", 0, 1 },
        { "silver text an empty text", kWeighingSilver, "B7", emptyResult,
            { "2.1.2024", "", "", "", "925", "", "", "925" }, "", 0, 2 },
        { "not computed after the data", kWeighingSilver, "E7", uncomputed, { "", "", "", "", "", "", "", "925" }, "",
            0, 1 },
    };
    // The Set after the SetRow calls overrides that one cell. Its kind then decides whether row 7
    // is data or ends the data.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWorkbook r;
        r.SetText(1, "C1", c.kind == kWeighingGold ? "ZLATO" : "STRIEBRO");
        r.SetRow(1, 6, { "1.1.2024", "", "1", "1", "925", "1", "1", "925" });
        r.SetRow(1, 7, c.row7);
        r.Set(1, c.cell, c.value);
        DialogScript::Instance().Reset();
        // A refused cell name that is an empty string marks the cases that must succeed with
        // c.rows rows.
        if (*c.refused) {
            DialogScript::Instance().AnswerMessage(mrCancel);
            EXPECT_FALSE(ReadWeighingWorkbook(c.kind, workbook, r));
            EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(c.text, { c.refused, 1 }) });
            EXPECT_TRUE(AssayDatesText.isEmpty() && AssayValuesText.isEmpty() && AssaySizesText.isEmpty());
        } else {
            EXPECT_TRUE(ReadWeighingWorkbook(c.kind, workbook, r));
            EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
            // Of a row that ends the data, a cell not vouched for leaves nothing behind
            // (an empty text of a date is simply empty).
            if (c.value.kind != WorkbookCell::Kind::EmptyResult) {
                // In the successful cases the entry at index c.rows is the row that ended the
                // data. Its values must stay empty rather than take 0 from the cell that was not
                // vouched for.
                EXPECT_TRUE(AssayRows[size_t(c.rows)].ValueA.isEmpty() && AssayRows[size_t(c.rows)].ValueB.isEmpty());
            }
        }
        // A refusal leaves 0 rows. A success counts only the rows before the row that ended the
        // data, or 2 when the empty text sits in B, which is not a value column.
        EXPECT_EQ(AssayRowCount, c.rows);
        EXPECT_FALSE(r.isOpen);
    }

    // The first row of data ends it: the refusal of the row names the cell.
    FakeWorkbook r;
    // Row 6 has only a date, so it would be refused as incomplete. The uncomputed E6 takes
    // precedence, and the message names E6 instead.
    r.SetText(1, "C1", "STRIEBRO");
    r.SetRow(1, 6, { "1.1.2024", "", "", "", "", "", "", "" });
    r.Set(1, "E6", uncomputed);
    DialogScript::Instance().Reset();
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(ReadWeighingWorkbook(kWeighingSilver, workbook, r));
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(25900, { "E6", 1 }) });
}

// Silver workbooks written by the libraries labs use to write workbooks without a
// spreadsheet program, none of which computes formulas (tests/data/workbooks): XlsxWriter
// stores E = H + 0.4 as 0 in every row, openpyxl stores no result, xlwt an empty text.
// Each is refused naming the first such cell; none is imported, in part or with zeros.
TEST_F(WeighingImport, WorkbooksWhoseFormulasNoSpreadsheetComputed)
{
    // Real files read through the program's own reader, which is why ReadWeighingWorkbook gets no
    // reader argument here. The cell expected for each file is the first cell whose result is not
    // vouched for.
    const struct {
        const char* file;
        int text;
        const char* cell;
    } cases[] = {
        { "silver_xlsxwriter.xlsx", 25900, "E6" },
        { "silver_openpyxl.xlsx", 25900, "E9" },
        { "silver_xlwt.xls", 25901, "E9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrCancel);
        EXPECT_FALSE(ReadWeighingWorkbook(kWeighingSilver, QString(ORVEK_TEST_DATA_DIR "/workbooks/") + c.file));
        EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(c.text, { c.cell, 1 }) });
        EXPECT_EQ(AssayRowCount, 0);
        EXPECT_TRUE(AssayValuesText.isEmpty());
    }
}

// A silver workbook whose dates and results are text formulas, saved by LibreOffice
// Calc 7.4 as ".xls": the results the file stores as 0 are refused, never imported as 0.
TEST_F(WeighingImport, CalcXlsTextFormulasAreRefused)
{
    DialogScript::Instance().AnswerMessage(mrCancel);
    // Calc stored the formula results as 0. The refusal names A6, the very first date cell, with
    // the message used for values not vouched for.
    EXPECT_FALSE(ReadWeighingWorkbook(kWeighingSilver, ORVEK_TEST_DATA_DIR "/workbooks/silver_text_formulas.xls"));
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(25000, { "A6", 1 }) });
    EXPECT_EQ(AssayRowCount, 0);
    EXPECT_TRUE(AssayValuesText.isEmpty());
}

// A gold workbook saved by LibreOffice Calc as ".xls" with an empty text cell in the
// data rows, through the program's workbook reader.
TEST_F(WeighingImport, CalcWorkbookWithAnEmptyTextCell)
{
    // The empty text cell does not stop the read, and both data rows are imported. The second
    // ValueA, 917.997, comes from real masses.
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, ORVEK_TEST_DATA_DIR "/workbooks/gold_empty_text.xls"));
    EXPECT_EQ(AssayRowCount, 2);
    EXPECT_EQ(AssayDatesText, "1.3.2024@4.3.2024@");
    EXPECT_EQ(AssayValuesText, "916.600@917.997@960.000@950.000@");
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
}

// The shared progress window; a press of Cancel can be staged at a given step.
class ProgressWindow : public MessageWindowService {
public:
    // Records every caption and whether Cancel was offered, so that the test can check that
    // exactly one window was opened and that it was closed again.
    void ShowBatch(const QString& caption, bool showCancel) override
    {
        captions << caption;
        cancelOffered = showCancel;
        visible = true;
    }
    void SetupProgress(bool, int, int) override { }
    // StepProgress returns true, which stops the read, exactly when the step count reaches
    // cancelAtStep. The default of -1 is never reached.
    bool StepProgress(int) override { return ++steps == cancelAtStep; }
    void HideBatch() override { visible = false; }

    QStringList captions;
    bool cancelOffered = false, visible = false;
    int steps = 0, cancelAtStep = -1;
};

// A large workbook opens behind the progress window, whose Cancel ends the import
// without a message; one past the reader's bounds is refused as too large. Only a whole
// read is passed on, and a workbook of usual size shows no window.
TEST_F(WeighingImport, LargeWorkbooks)
{
    ProgressWindow window;
    // Registers the window as the program's progress service until the end of the test, which
    // unregisters it with nullptr.
    SetMessageWindowService(&window);
    const QString large = folder.filePath("large.ods");
    ASSERT_TRUE(WriteGoldOds(large, 10'000'000));

    // The large workbook is read completely, shows the window with the file name in its caption,
    // steps more than five times and hides it again.
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, large));
    EXPECT_EQ(AssayValuesText, "916.600@950.000@");
    EXPECT_EQ(window.captions, QStringList { GetString(25001, { "large.ods" }) });
    EXPECT_TRUE(window.cancelOffered);
    EXPECT_GT(window.steps, 5);
    EXPECT_FALSE(window.visible);

    // Assigning a fresh object into the same variable resets the counters while leaving the
    // registered pointer valid.
    window = ProgressWindow();
    window.cancelAtStep = 2;
    // A Cancel at step 2 ends the read with no message. The lists are cleared even though the read
    // itself had succeeded just before.
    EXPECT_FALSE(ReadWeighingWorkbook(kWeighingGold, large));
    EXPECT_EQ(window.steps, 2);
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
    EXPECT_EQ(AssayRowCount, 0);
    EXPECT_TRUE(AssayValuesText.isEmpty());

    const QString tooLarge = folder.filePath("too_large.ods");
    ASSERT_TRUE(WriteGoldOds(tooLarge, 70'000'000));
    window = ProgressWindow();
    DialogScript::Instance().AnswerMessage(mrCancel);
    // Past the reader's bounds, the workbook is refused with a message that gives the path,
    // kWorkbookMaxCells and kWorkbookMaxCharacters.
    EXPECT_FALSE(ReadWeighingWorkbook(kWeighingGold, tooLarge));
    EXPECT_EQ(DialogScript::Instance().Shown(),
        QStringList { GetString(25002, { tooLarge, qint64(kWorkbookMaxCells), qint64(kWorkbookMaxCharacters) }) });
    // The bounds are told with their thousands grouped.
    EXPECT_TRUE(
        DialogScript::Instance().Shown().value(0).contains("1,000,000 cells or more than 67,108,864 characters"))
        << DialogScript::Instance().Shown().value(0).toStdString();
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(AssayRowCount, 0);

    DialogScript::Instance().Reset();
    window = ProgressWindow();
    // The file is rewritten smaller. A workbook of this size opens without any progress window.
    ASSERT_TRUE(WriteGoldOds(large, 1000));
    EXPECT_TRUE(ReadWeighingWorkbook(kWeighingGold, large));
    EXPECT_TRUE(window.captions.isEmpty());
    SetMessageWindowService(nullptr);
}

// At most 999 rows: the thousandth complete row makes the read fail.
TEST_F(WeighingImport, RowLimit)
{
    // 999 rows fill rows 6 to 1004, the allowed maximum. Row 1005 is the 1000th complete row,
    // because gold dates are taken as text and "x" counts as one.
    GoldRows(999);
    EXPECT_TRUE(ReadWeighingWorkbook(kWeighingGold, workbook, reader));
    EXPECT_EQ(AssayRowCount, 999);
    reader.SetRow(2, 1005, { "x", "", "1", "1", "", "1", "1" });
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(ReadWeighingWorkbook(kWeighingGold, workbook, reader));
    EXPECT_TRUE(DialogScript::Instance().Shown().value(0).contains("(at most 999)"));
    EXPECT_EQ(AssayRowCount, 0);
}

TEST(ImportSettings, LineRules)
{
    // The path contains inner spaces and non-ASCII letters. Trimming may remove only the spaces
    // around the value.
    const QString longPath = "/home/laborant/" + QString("Váženie ").repeated(20) + "/Vstup_Ostrevin.xls";
    const struct {
        const char* name;
        QString text;
        TImportSettings expected;
    } cases[] = {
        { "as written", "FileNameXLS=/data/Au.xls\r\nTreeID=17\r\nMeasurementName=Zlato 999\r\n",
            { "/data/Au.xls", "17", "Zlato 999" } },
        { "later line wins", "TreeID=1\r\nTreeID= 2 \r\nMeasurementName=a\nMeasurementName=b", { "", "2", "b" } },
        { "first key takes the rest", "TreeID=5 MeasurementName=Au\r\n", { "", "5 MeasurementName=Au", "Au" } },
        { "key inside a line, others ignored", "# comment\r\nx FileNameXLS=  " + longPath + "  \r\nfoo=bar",
            { longPath, "", "" } },
        { "keys are case-sensitive", "treeid=4\r\nTREEID=5", { "", "", "" } },
    };
    // The rules being tested: a key is found anywhere in a line, its value runs to the end of the
    // line and is trimmed, a later line wins, both CRLF and LF end a line, and keys are
    // case-sensitive.
    for (const auto& c : cases) {
        const TImportSettings s = ParseImportSettings(c.text);
        EXPECT_EQ(s.FileNameXLS, c.expected.FileNameXLS) << c.name;
        EXPECT_EQ(s.TreeID, c.expected.TreeID) << c.name;
        EXPECT_EQ(s.MeasurementName, c.expected.MeasurementName) << c.name;
    }
    // Writing uses CRLF and the fixed key order. Parsing the written text gives back the same path
    // and name.
    const TImportSettings written { longPath, "42", QString::fromUtf8("Zliatina ľ") };
    EXPECT_EQ(ImportSettingsText(written),
        "FileNameXLS=" + longPath + "\r\nTreeID=42\r\nMeasurementName=" + QString::fromUtf8("Zliatina ľ") + "\r\n");
    const TImportSettings back = ParseImportSettings(ImportSettingsText(written));
    EXPECT_EQ(back.FileNameXLS, longPath);
    EXPECT_EQ(back.MeasurementName, written.MeasurementName);
}

TEST(ImportSettings, ProgramFolderFirstThenUserData)
{
    // The program folder is checked first and the user data folder second. An empty result means
    // that neither folder has the file.
    QTemporaryDir dir;
    const QString app = dir.filePath("app/"), user = dir.filePath("user/");
    QDir().mkpath(app);
    QDir().mkpath(user);
    const QString oldApp = AppDir, oldUser = UserDataDir;
    AppDir = app;
    UserDataDir = user;
    EXPECT_EQ(ImportSettingsReadPath("ImportAu.ini"), "");
    ASSERT_TRUE(WriteImportSettingsFile(user + "ImportAu.ini", { "u.xls", "1", "U" }));
    EXPECT_EQ(ImportSettingsReadPath("ImportAu.ini"), user + "ImportAu.ini");
    // Once the write path gives the program folder, that copy is preferred over the one in the
    // user data folder.
    ASSERT_TRUE(WriteImportSettingsFile(ImportSettingsWritePath("ImportAu.ini"), { "a.xls", "2", "A" }));
    EXPECT_EQ(ImportSettingsReadPath("ImportAu.ini"), app + "ImportAu.ini");
    EXPECT_EQ(ImportSettingsReadPath("ImportAg.ini"), "");
    // With the program folder gone, the write path falls back to the user data folder, and reading
    // from the missing folder fails.
    AppDir = dir.filePath("gone/"); // a program folder that cannot take the file
    EXPECT_EQ(ImportSettingsWritePath("ImportAg.ini"), user + "ImportAg.ini");
    TImportSettings read;
    EXPECT_FALSE(ReadImportSettingsFile(dir.filePath("gone/ImportAg.ini"), read));
    AppDir = oldApp;
    UserDataDir = oldUser;
}

// ---------------------------------------------------------------------------------
// The command

class RecordingHost : public TWeighingImportHost {
public:
    // The host records each timer change and each navigation. It reports a current record only
    // while currentId is positive.
    void SetTimerEnabled(bool enabled) override { timer << enabled; }
    bool CurrentRecord(int& id, QString& name) override
    {
        id = currentId;
        name = currentName;
        return currentId > 0;
    }
    void GoToRecord() override { goTo << ImportTargetRecordID; }

    QList<bool> timer;
    QList<int> goTo;
    int currentId = 17;
    QString currentName = QString::fromUtf8("Zlato – kontrola");
};

// Remembers the file name each open dialog proposed.
class ProposingScript : public DialogScript {
public:
    // Records the proposed name and the caption with its filter, then lets the base script supply
    // the scripted answer.
    bool OpenFileDialog(FileDialogRequest& request) override
    {
        proposed << request.fileName;
        captions << request.caption + "|" + request.filter;
        return DialogScript::OpenFileDialog(request);
    }
    QStringList proposed, captions;
};

class WeighingCommand : public WeighingImport {
protected:
    // The command reads its strings from AppDir, so the test's string table is linked into the new
    // program folder. Two gold rows on sheet 2 give the command something to import.
    void SetUp() override
    {
        WeighingImport::SetUp();
        oldUser = UserDataDir;
        AppDir = folder.filePath("app/");
        UserDataDir = folder.filePath("user/");
        QDir().mkpath(AppDir);
        QFile::link(TestProgramFolder() + "Strings", AppDir + "Strings");
        QDir().mkpath(UserDataDir);
        OstrevinMode = true;
        WeighingOpenDialogFileName.clear();
        SetDialogHandler(&script);
        GoldRows(2);
    }
    // The command's own script must be fully used. The default handler is restored before the base
    // TearDown checks its own script.
    void TearDown() override
    {
        EXPECT_TRUE(script.AllAnswered());
        SetDialogHandler(&DialogScript::Instance());
        OstrevinMode = false;
        UserDataDir = oldUser;
        WeighingImport::TearDown();
    }
    // The settings file is read from the program folder. An empty result means it was not written.
    QString Settings() const
    {
        QFile f(AppDir + "ImportAu.ini");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ProposingScript script;
    RecordingHost host;
    QString oldUser;
};

TEST_F(WeighingCommand, FirstImportChoosesTheWorkbookAndRemembersTheTarget)
{
    // The first import asks for two confirmations, then opens the file dialog, which proposes the
    // default name. It writes the settings with the current record 17 and its name, then goes to
    // record 17.
    script.AnswerMessage(mrYes); // 1101
    script.AnswerMessage(mrYes); // 1099
    script.AnswerOpenFile(workbook);
    ImportWeighingData(kWeighingGold, host, reader);
    ASSERT_FALSE(GetString(1101, { "Au" }).isEmpty());
    EXPECT_EQ(script.Shown().value(0), GetString(1101, { "Au" }));
    EXPECT_EQ(script.Shown().value(1), GetString(1099, { "Au" }));
    EXPECT_EQ(script.proposed, QStringList { "Vstup_Ostrevin.xls" });
    EXPECT_TRUE(script.captions.value(0).startsWith(QString::fromUtf8("Načítanie údajov zo súboru|")));
    EXPECT_TRUE(script.captions.value(0).contains("*.xlsx"));
    EXPECT_EQ(Settings(), "FileNameXLS=" + workbook + "\r\nTreeID=17\r\nMeasurementName=" + host.currentName + "\r\n");
    EXPECT_EQ(host.goTo, QList<int> { 17 });
    EXPECT_EQ(ImportTargetRecordName, host.currentName);
    EXPECT_EQ(AssayRowCount, 2);
    // The timer is switched off for the duration of the import and back on at the end.
    EXPECT_EQ(host.timer, (QList<bool> { false, true }));

    // The next import takes the settings file and asks nothing more.
    host.currentId = 99;
    script.AnswerMessage(mrYes);
    ImportWeighingData(kWeighingGold, host, reader);
    EXPECT_EQ(host.goTo, (QList<int> { 17, 17 }));

    // Without the file it asks again, proposing the file chosen before.
    QFile::remove(AppDir + "ImportAu.ini");
    script.AnswerMessage(mrYes);
    script.AnswerMessage(mrYes);
    // The file dialog is cancelled, so there is no navigation. The timer is still switched off and
    // back on, which gives the third pair.
    script.AnswerOpenFile({});
    ImportWeighingData(kWeighingGold, host, reader);
    EXPECT_EQ(script.proposed.value(1), workbook);
    EXPECT_EQ(host.goTo.size(), 2);
    EXPECT_EQ(host.timer, (QList<bool> { false, true, false, true, false, true }));
}

TEST_F(WeighingCommand, NothingHappensWithoutOstrevinModeOrConsent)
{
    // Without the mode, the first call shows nothing. A refusal at either confirmation stops the
    // import before the reader is opened or any settings are written. Across the three calls, the
    // timer is switched off and on only once.
    OstrevinMode = false;
    ImportWeighingData(kWeighingGold, host, reader);
    OstrevinMode = true;
    script.AnswerMessage(mrNo); // 1101
    ImportWeighingData(kWeighingSilver, host, reader);
    EXPECT_EQ(script.Shown(), QStringList { GetString(1101, { "Ag" }) });
    script.AnswerMessage(mrYes);
    script.AnswerMessage(mrNo); // 1099
    ImportWeighingData(kWeighingGold, host, reader);
    EXPECT_TRUE(host.timer == (QList<bool> { false, true }));
    EXPECT_TRUE(host.goTo.isEmpty());
    EXPECT_EQ(reader.opened, 0);
    EXPECT_TRUE(Settings().isEmpty());
}

TEST_F(WeighingCommand, ABadTreeIdNamesTheSettingsFile)
{
    // The tree ID "12a" is not a number. The second message names the settings file and the bad
    // value, and the workbook is never opened.
    ASSERT_TRUE(WriteImportSettingsFile(AppDir + "ImportAu.ini", { workbook, "12a", "Au" }));
    script.AnswerMessage(mrYes);
    script.AnswerMessage(mrCancel);
    ImportWeighingData(kWeighingGold, host, reader);
    EXPECT_EQ(script.Shown().value(1), GetString(22807, { AppDir + "ImportAu.ini", "12a" }));
    EXPECT_EQ(host.timer, (QList<bool> { false, true }));
    EXPECT_TRUE(host.goTo.isEmpty());
    EXPECT_EQ(reader.opened, 0);
}

// The settings file is written before the read and stays when the read fails.
TEST_F(WeighingCommand, AFailedReadKeepsTheSettingsAndGoesNowhere)
{
    // Emptying D6 makes row 6 incomplete. The settings are already written by then, but no
    // navigation follows the failed read.
    reader.SetText(2, "D6", "");
    script.AnswerMessage(mrYes);
    script.AnswerMessage(mrYes);
    script.AnswerOpenFile(workbook);
    script.AnswerMessage(mrCancel); // row 6 incomplete
    ImportWeighingData(kWeighingGold, host, reader);
    EXPECT_TRUE(Settings().contains("TreeID=17"));
    EXPECT_TRUE(host.goTo.isEmpty());
    EXPECT_EQ(host.timer, (QList<bool> { false, true }));
}

// ---------------------------------------------------------------------------------
// Applying the data to the record's first source

class ApplyImport : public WeighingImport {
protected:
    // Every apply test starts from five gold rows that were read successfully.
    void SetUp() override
    {
        WeighingImport::SetUp();
        GoldRows(5);
        ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, workbook, reader));
    }
    bool Apply(TCell& root)
    {
        // Applies the current global lists to the root's data, in the order count, sizes, values,
        // dates.
        return root.ApplyImportedChartData(AssayRowCount, AssaySizesText, AssayValuesText, AssayDatesText);
    }
};

TEST_F(ApplyImport, NewDataReplaceOnlyTheOldData)
{
    // Method 12 is accepted. The old values "1@2@" and a locked method show that only the data
    // lists are replaced while the lock stays.
    auto root = ChartModel(12);
    FirstSourceCell(*root).EditUncertaintyInput([](TVstupStandardnejNeistoty& input) {
        input.VM_8.Text = "1@2@";
        input.TSNLock = 1;
    });
    const TVstupStandardnejNeistoty& rec = FirstSource(*root);
    ASSERT_TRUE(Apply(*root));
    EXPECT_EQ(rec.PM_8, 5);
    EXPECT_EQ(rec.PBM_8, AssaySizesText);
    EXPECT_EQ(rec.VM_8.Text, AssayValuesText);
    EXPECT_EQ(rec.DM_8, AssayDatesText);
    // Per-entry texts are reset to five empty entries, one for each subgroup, and the row range is
    // reset to 1 through 9999. The date format becomes the current short format "d.M.yyyy".
    EXPECT_EQ(rec.Meral_8, "@@@@@");
    EXPECT_EQ(rec.UR_8, 0);
    EXPECT_EQ(rec.R_OD_8, 1);
    EXPECT_EQ(rec.R_DO_8, 9999);
    EXPECT_EQ(rec.FD_8, "d.M.yyyy");
    EXPECT_EQ(rec.TSN, 12);
    EXPECT_EQ(rec.TSNLock, 1);
    EXPECT_EQ(rec.OV_8, 1);

    // The chart statistics take the imported lists as they stand.
    TChartData data;
    QString reason;
    ASSERT_TRUE(LoadChartDataFromInput(data, rec, reason)) << reason.toStdString();
    EXPECT_EQ(data.ChartPointCount, 5);
    EXPECT_TRUE(data.ChartAllDated);
}

TEST_F(ApplyImport, RefusedSourcesStayAsTheyWere)
{
    const struct {
        const char* name;
        quint8 method;
        bool locked;
        int message;
    } cases[] = {
        { "individuals chart", 11, false, 22812 },
        { "given uncertainty", 3, false, 22812 },
        { "values locked by the template", 12, true, 22813 },
    };
    // Methods 11 and 3, or locked values, are refused with a message. The whole model must save to
    // exactly the same text as before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ChartModel(c.method);
        FirstSourceCell(*root).EditUncertaintyInput(
            [&](TVstupStandardnejNeistoty& input) { input.VM_8.Lock = c.locked ? 1 : 0; });
        const QString before = root->SaveToText();
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrCancel);
        EXPECT_FALSE(Apply(*root));
        EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(c.message) });
        EXPECT_EQ(root->SaveToText(), before);
    }
    // An equation cell without a quantity or a source has no first source, so the apply is refused
    // with its own message.
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    TCell bare(nullptr, info, 0, 0, nullptr);
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(Apply(bare));
    EXPECT_EQ(DialogScript::Instance().Shown().last(), GetString(22811));
}

} // namespace
