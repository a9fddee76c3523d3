// Workbooks written by LibreOffice Calc, read through the program's workbook reader:
// the same cell texts from .xls, .xlsx and .ods, and a weighing import into a record
// of the database.

#include "../sources/comma_locale.h"
#include "../sources/weighing_fixtures.h"
#include "../support/user_database_fixture.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "office_convert.h"
#include "platform/workbook_reader.h"
#include "sources/chart_data.h"
#include "sources/weighing_import.h"
#include "sources/weighing_import_command.h"
#include "sources/workbook_text.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <ostream>

using namespace orvek;
using namespace orvek::test;

namespace {

// A conversion target: the extension of the file produced and the filter string passed to
// ConvertWithOffice.
struct Format {
    const char* extension;
    const char* filter;
};
// Lets gtest print a parameter as its extension.
void PrintTo(const Format& format, std::ostream* os)
{
    *os << format.extension;
}

// A gold workbook of Rows complete rows from row 6 on, as flat XML.
QByteArray LargeGoldWorkbook(int rows)
{
    QString body;
    for (int i = 0; i < rows; ++i) {
        // The dates run one day per row from a fixed start, so the test can rebuild the date of
        // any row with addDays.
        const QDate date = QDate(2020, 1, 1).addDays(i);
        // Column D is "0.4" followed by the row index modulo 1000 in three digits (i = 998 gives
        // 0.4998). Columns B and E are empty, and C, F and G are fixed.
        body += QString("<table:table-row><table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" "
                        "office:date-value=\"%1\"/><table:table-cell/>"
                        "<table:table-cell office:value-type=\"float\" office:value=\"0.5\"/>"
                        "<table:table-cell office:value-type=\"float\" office:value=\"0.4%2\"/><table:table-cell/>"
                        "<table:table-cell office:value-type=\"float\" office:value=\"0.5\"/>"
                        "<table:table-cell office:value-type=\"float\" office:value=\"0.49\"/></table:table-row>")
                    .arg(date.toString(Qt::ISODate))
                    .arg(i % 1000, 3, 10, QChar('0'));
    }
    // A title row and four repeated empty rows come before the generated rows, so the generated
    // rows start at row 6. Date cells use the day.month.long-year style.
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles><number:date-style style:name="N1"><number:day/><number:text>.</number:text>
<number:month/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="ceDate" style:family="table-cell" style:data-style-name="N1"/></office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Zlato">
<table:table-row><table:table-cell/><table:table-cell/><table:table-cell office:value-type="string">
<text:p>ZLATO</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="4"><table:table-cell/></table:table-row>)")
               .toUtf8()
        + body.toUtf8() + "</table:table></office:spreadsheet></office:body></office:document>";
}

// The main window's part of the import: the target record's diagram loaded from the
// database, the data applied, the diagram saved back.
class DatabaseHost : public TWeighingImportHost {
public:
    explicit DatabaseHost(QSqlDatabase db)
        : db_(db)
    {
    }
    // The import's timer has no role here.
    void SetTimerEnabled(bool) override { }
    // Always reports the record chosen by the test as the current one.
    bool CurrentRecord(int& id, QString& name) override
    {
        id = currentId;
        name = currentName;
        return true;
    }
    void GoToRecord() override
    {
        QSqlQuery query(db_);
        ASSERT_TRUE(ExecBound(query, "SELECT Strom, NazovMerania FROM TreeDB WHERE ID = ?", { ImportTargetRecordID }));
        ASSERT_TRUE(query.next());
        // If the record under ImportTargetRecordID does not carry the expected name, nothing is
        // written and applied stays 0; ImportIntoRecord's check for exactly one apply then fails.
        if (query.value(1).toString() != ImportTargetRecordName)
            return;
        QByteArray text = query.value(0).toString().toUtf8();
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TPrenosInfoDoNovejBunky info;
        TCell root(nullptr, info, 0, 0, nullptr);
        QString error;
        ASSERT_TRUE(root.LoadFromDevice(buffer, &error)) << error.toStdString();
        // A refused apply also returns without writing, so applied again stays unchanged.
        if (!root.ApplyImportedChartData(AssayRowCount, AssaySizesText, AssayValuesText, AssayDatesText))
            return;
        ASSERT_TRUE(
            ExecBound(query, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { root.SaveToText(), ImportTargetRecordID }));
        // Counts the write-backs to the database; each import in these tests expects exactly one.
        ++applied;
    }

    int currentId = 0;
    QString currentName;
    int applied = 0;

private:
    QSqlDatabase db_;
};

class CalcWorkbooks : public UserDatabase, public ::testing::WithParamInterface<Format> {
protected:
    void SetUp() override
    {
        UserDatabase::SetUp();
        ASSERT_TRUE(folder.isValid());
        locale.emplace(); // after the start-up of the core, which takes the machine's separators
        OstrevinMode = true;
        WeighingOpenDialogFileName.clear();
        // ImportAu.ini is removed before and after each test, so import settings saved under one
        // format do not reach the next one.
        QFile::remove(AppDir + "ImportAu.ini");
    }
    void TearDown() override
    {
        QFile::remove(AppDir + "ImportAu.ini");
        OstrevinMode = false;
        locale.reset();
        UserDatabase::TearDown();
        // The next format starts from the empty database again.
        QFile::remove(FolderDatabasePath(DatabaseDir));
    }

    // The gold import into a record whose first source is a subgroup chart, and the
    // record as stored afterwards.
    void ImportIntoRecord(const QString& workbook)
    {
        // Adds a record to group 1 holding the saved text of ChartModel(12), then points the host
        // at its new ID and name.
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (GroupID, NazovMerania, Strom, IDDB1) VALUES (1, ?, ?, '1')",
            { QString::fromUtf8("Zlato – regulačný diagram"), ChartModel(12)->SaveToText() }));
        DatabaseHost host(db);
        host.currentId = query.lastInsertId().toInt();
        host.currentName = QString::fromUtf8("Zlato – regulačný diagram");
        DialogScript& script = DialogScript::Instance();
        // The answers are queued in the order the import asks: two Yes answers to its messages,
        // then the workbook's path for the open-file dialog. AllAnswered then checks that all of
        // them were used.
        script.AnswerMessage(mrYes);
        script.AnswerMessage(mrYes);
        script.AnswerOpenFile(workbook);
        ImportWeighingData(kWeighingGold, host);
        EXPECT_TRUE(script.AllAnswered());
        // Asserted rather than expected, so the stored record is not read back when nothing was
        // applied.
        ASSERT_EQ(host.applied, 1);

        ASSERT_TRUE(ExecBound(query, "SELECT Strom FROM TreeDB WHERE ID = ?", { host.currentId }));
        ASSERT_TRUE(query.next());
        QByteArray stored = query.value(0).toString().toUtf8();
        QBuffer buffer(&stored);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        ASSERT_TRUE(root.LoadFromDevice(buffer));
        const TVstupStandardnejNeistoty& rec = FirstSource(root);
        // PM_8 of 3 matches the three entries of PBM_8 and DM_8, and the six values of VM_8 are
        // the three groups of two that PBM_8 lists.
        EXPECT_EQ(rec.PM_8, 3);
        EXPECT_EQ(rec.PBM_8, "2@2@2@");
        EXPECT_EQ(rec.VM_8.Text, "916.600@917.997@960.000@950.000@900.000@800.000@");
        EXPECT_EQ(rec.DM_8, "31.12.2007@2.1.2008@29.2.2008@");
        TChartData data;
        QString reason;
        // The stored input must also load as chart data with every point dated.
        EXPECT_TRUE(LoadChartDataFromInput(data, rec, reason)) << reason.toStdString();
        EXPECT_TRUE(data.ChartAllDated);
    }

    // Optional, so the comma-decimal locale can be created after UserDatabase::SetUp and dropped
    // before its TearDown.
    std::optional<CommaDecimalsPointDates> locale;
    QTemporaryDir folder;
};

TEST_P(CalcWorkbooks, ReadAndImported)
{
    const Format format = GetParam();
    const QString small = folder.filePath("gold_weighing.fods");
    const QString large = folder.filePath("gold_999.fods");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEK_TEST_DATA_DIR "/workbooks/gold_weighing.fods"), small));
    QFile largeFile(large);
    ASSERT_TRUE(largeFile.open(QIODevice::WriteOnly));
    largeFile.write(LargeGoldWorkbook(999));
    largeFile.close();
    QString error;
    // Both workbooks are converted in one call; each output lands in the same folder under the
    // source's base name with the format's extension.
    ASSERT_TRUE(ConvertWithOffice({ small, large }, format.filter, error)) << error.toStdString();
    const QString smallBook = folder.filePath(QString("gold_weighing.") + format.extension);
    const QString largeBook = folder.filePath(QString("gold_999.") + format.extension);
    ASSERT_TRUE(QFile::exists(smallBook) && QFile::exists(largeBook)) << error.toStdString();

    // The same texts from every format: dates, numbers with decimals, texts, empty
    // cells, formula results, two sheets.
    WorkbookFileReader reader;
    WorkbookError openError;
    ASSERT_TRUE(reader.Open(smallBook, &openError)) << int(openError);
    EXPECT_EQ(reader.SheetCount(), 2);
    // Sheet numbers count from 1. Decimals read with a comma because of the comma-decimal locale
    // set up by the fixture. Sheet 3 exists as a number here, yet the reader reports two sheets,
    // so its C1 is expected empty.
    const struct {
        int sheet;
        const char* address;
        const char* text;
    } cells[] = {
        { 1, "C1", "Súhrn váženia" },
        { 1, "A6", "" },
        { 2, "C1", "Skúška ZLATA: zlato" },
        { 2, "A6", "31.12.2007" },
        { 2, "B6", "vzorka 1" },
        { 2, "C6", "0,5" },
        { 2, "D6", "0,4583" },
        { 2, "E6", "" },
        { 2, "G6", "0,4601" },
        { 2, "A7", "2.1.2008" },
        { 2, "G7", "1,9" },
        { 2, "A8", "29.2.2008" }, // a formula giving a date
        { 2, "D8", "0,72" }, // a formula giving a number
        { 2, "A9", "" },
        { 3, "C1", "" },
    };
    for (const auto& c : cells)
        EXPECT_EQ(WorkbookCellText(reader.ReadCell(c.sheet, c.address)), QString::fromUtf8(c.text))
            << c.sheet << "!" << c.address;
    // The reader is closed before the import opens the same workbook on its own.
    reader.Close();

    ImportIntoRecord(smallBook);

    // 999 rows, each sheet parsed once when the workbook opens.
    QElapsedTimer timer;
    // Only the read of the large workbook is timed; the time is recorded and printed, not
    // asserted.
    timer.start();
    ASSERT_TRUE(ReadWeighingWorkbook(kWeighingGold, largeBook));
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(AssayRowCount, 999);
    // Index 998 is the last of the 999 rows.
    EXPECT_EQ(AssayRows[998].ValueA, "999.600");
    EXPECT_EQ(AssayRows[998].TextA, DateToShortText(QDate(2020, 1, 1).addDays(998)));
    RecordProperty("read_999_rows_ms", int(ms));
    std::printf("ReadWeighingWorkbook, 999 rows, %s: %lld ms\n", format.extension, static_cast<long long>(ms));
}

// A silver sheet of text formulas in cells with a date or number format (dates put
// together by "&", results by FIXED), converted by the installed Calc: an .xlsx or .ods
// workbook holds the texts and is imported; an .xls workbook into which Calc stored them
// as 0 without the text (Calc 7.4 does) is refused naming the cell, never imported as 0.
TEST_P(CalcWorkbooks, TextFormulas)
{
    const Format format = GetParam();
    const QString source = folder.filePath("silver_text_formulas.fods");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEK_TEST_DATA_DIR "/workbooks/silver_text_formulas.fods"), source));
    QString error;
    ASSERT_TRUE(ConvertWithOffice({ source }, format.filter, error)) << error.toStdString();
    const QString book = folder.filePath(QString("silver_text_formulas.") + format.extension);
    DialogScript& script = DialogScript::Instance();
    // A Cancel answer is queued in case the read is refused; a successful read must show no
    // message at all.
    script.AnswerMessage(mrCancel);
    if (ReadWeighingWorkbook(kWeighingSilver, book)) {
        EXPECT_TRUE(script.Shown().isEmpty());
        EXPECT_EQ(AssayDatesText, "1.3.2024@4.3.2024@5.3.2024@");
        EXPECT_EQ(AssayValuesText, "925.4@925@925.5@925,1@925.6@925,2@");
    } else {
        EXPECT_EQ(std::string(format.extension), "xls");
        EXPECT_EQ(script.Shown(), QStringList { GetString(25000, { "A6", 1 }) });
    }
    // Clears any unused answer, so it cannot reach the next test.
    script.Reset();
}

// Each test runs once for xls, xlsx and ods, and each run is named by the format's extension.
INSTANTIATE_TEST_SUITE_P(Formats, CalcWorkbooks,
    ::testing::Values(
        Format { "xls", "xls:MS Excel 97" }, Format { "xlsx", "xlsx:Calc Office Open XML" }, Format { "ods", "ods" }),
    [](const ::testing::TestParamInfo<Format>& testCase) { return std::string(testCase.param.extension); });

} // namespace
