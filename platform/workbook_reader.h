#pragma once
// Reads spreadsheet workbooks without a spreadsheet program: open a file by name, read
// a cell by the sheet's position and an A1 address, close. Every sheet is parsed once
// when the file opens, so reading a cell is a lookup. The program never writes a
// workbook. Formats: ".xls" (BIFF5 and BIFF8), ".xlsx" (Office Open XML) and
// ".ods" (OpenDocument), recognised by their content, not by the file name.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace orvek {

// One cell as the workbook stores it; formula cells hold their stored result. A
// formula whose stored result the file does not vouch for has a kind of its own:
//   Unknown     an ".xls" writer may store a text result as the number 0 without the
//               text (see ReadXlsWorkbook);
//   Uncomputed  no spreadsheet program computed it: the file stores no result, or the
//               workbook asks for every formula to be computed when it opens (".xlsx"
//               <calcPr fullCalcOnLoad="1"/>, as programs that write workbooks without
//               computing them do, whatever result they store);
//   EmptyResult the stored result is an empty text: empty where a text is read, but
//               one program that writes ".xls" files without computing them stores
//               every formula so, so that where a number is needed it is no value.
struct WorkbookCell {
    enum class Kind { Empty, Text, Number, Date, Error, Unknown, Uncomputed, EmptyResult };
    Kind kind = Kind::Empty;
    QString text; // Text: the text; Error: the error code as the workbook writes it ("#DIV/0!")
    double number = 0; // Number
    QDate date; // Date (a time of day is not kept)

    static WorkbookCell FromText(const QString& text) { return { Kind::Text, text, 0, {} }; }
    static WorkbookCell FromNumber(double value) { return { Kind::Number, {}, value, {} }; }
    static WorkbookCell FromDate(const QDate& date) { return { Kind::Date, {}, 0, date }; }
    static WorkbookCell FromError(const QString& code) { return { Kind::Error, code, 0, {} }; }
    static WorkbookCell FromUnknown() { return { Kind::Unknown, {}, 0, {} }; }
    static WorkbookCell FromUncomputed() { return { Kind::Uncomputed, {}, 0, {} }; }
    static WorkbookCell FromEmptyResult() { return { Kind::EmptyResult, {}, 0, {} }; }
};

// Why a workbook did not open: TooLarge past the bounds below, TooDeep when its text is
// nested more deeply than a spreadsheet program writes it, Cancelled when the progress
// handler stopped the reading.
enum class WorkbookError { None, NotFound, UnknownFormat, Unreadable, TooLarge, TooDeep, Cancelled };

// What one open reads at most, far above any workbook the program imports (a weighing
// workbook of 999 rows is some 7,000 cells and, saved as .ods, 800,000 characters) and
// far below a workstation's memory (a few hundred MB at the bounds). Every byte of the
// file or of a member unpacked from it and every character of a cell's text count as
// characters; every cell stored (a run of repeated cells once) and every sheet count as
// cells.
constexpr qint64 kWorkbookMaxCharacters = 64LL * 1024 * 1024;
constexpr qint64 kWorkbookMaxCells = 1000000;

// Called while a large workbook is read, at a steady pace of the work done (bytes of the
// file's parts gone through and characters of text made; see WorkbookBudget), with the
// share of the file's parts gone through so far in thousandths; False stops the reading.
// A workbook read within a moment makes no call.
using WorkbookProgress = std::function<bool(int permille)>;

// The cells of one sheet, stored as runs of equal rows and of equal cells, so that the
// repeated rows and columns of an OpenDocument sheet take no room. Rows and columns
// count from 1.
class WorkbookSheet {
public:
    // The largest sheet: what lies beyond is not kept.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Adds Count equal rows from Row on (cut at the last row of a sheet); rows must be
    // added in ascending order. A row beyond the sheet is not added, and the cells
    // added after it are dropped.
    void AddRows(int row, int count);
    // Adds Count equal cells from Column on to the rows added last; columns ascending.
    void AddCells(int column, int count, const WorkbookCell& cell);
    // Sorts rows and cells when a file did not list them in order.
    void Finish();
    const WorkbookCell& Cell(int row, int column) const;
    bool IsEmpty() const { return rows_.empty(); }

private:
    struct CellRun {
        int first, count;
        WorkbookCell cell;
    };
    struct RowRun {
        int first, count;
        std::vector<CellRun> cells;
    };
    std::vector<RowRun> rows_;
    bool lastRowsAdded_ = false;
};

// The calls the weighing import makes; tests give it a fake.
class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    // Opens FileName and parses every sheet; False with the reason on failure.
    virtual bool Open(const QString& fileName, WorkbookError* error = nullptr) = 0;
    // The handler the next opens report their progress to (none: they do not report).
    virtual void SetProgress(WorkbookProgress progress) { (void)progress; }
    // The cell at Address ("C1") of sheet Sheet (1 = the first sheet). A sheet or an
    // address that does not exist gives an empty cell, as in a spreadsheet.
    virtual WorkbookCell ReadCell(int sheet, const QString& address) const = 0;
    // The number of sheets of the open workbook.
    virtual int SheetCount() const = 0;
    virtual void Close() = 0;
};

// The reader of workbook files.
class WorkbookFileReader : public WorkbookReader {
public:
    WorkbookFileReader();
    ~WorkbookFileReader() override;
    bool Open(const QString& fileName, WorkbookError* error = nullptr) override;
    void SetProgress(WorkbookProgress progress) override { progress_ = std::move(progress); }
    WorkbookCell ReadCell(int sheet, const QString& address) const override;
    int SheetCount() const override { return int(sheets_.size()); }
    void Close() override;

private:
    std::vector<WorkbookSheet> sheets_;
    WorkbookProgress progress_;
};

// "C12" as row 12, column 3; "AA1" is column 27. False for anything else, including
// a row or column beyond the largest sheet (1,048,576 rows, 16,384 columns).
bool ParseCellAddress(const QString& address, int& row, int& column);

// The date of a spreadsheet serial number: days since 30.12.1899, or since 1.1.1904
// for a workbook in the 1904 date system; the time of day is dropped. The 1900 system
// counts a 29.2.1900 that never was, so serials below 61 are one day off and are
// mended. Invalid for serials outside the years 1 to 9999.
QDate SpreadsheetSerialToDate(double serial, bool date1904);

class WorkbookBudget;

// The format readers, one per file kind (workbook_xls.cpp, workbook_xlsx.cpp,
// workbook_ods.cpp). Each fills Sheets in the workbook's order and charges what it
// reads to Budget, stopping with False once the budget stops the reading.
bool ReadXlsWorkbook(const QString& fileName, std::vector<WorkbookSheet>& sheets, WorkbookBudget& budget);
bool ReadXlsxWorkbook(const QString& fileName, std::vector<WorkbookSheet>& sheets, WorkbookBudget& budget);
bool ReadOdsWorkbook(const QString& fileName, std::vector<WorkbookSheet>& sheets, WorkbookBudget& budget);

} // namespace orvek
