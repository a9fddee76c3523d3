/*
 * Opens a workbook by telling its format from its content and handing the file to that format's
 * reader, with one budget for the whole open. It stores each sheet as runs of rows holding runs of
 * cells, and reads a cell by binary search over those runs. Parsing A1 addresses, turning serial
 * numbers into dates and telling date format codes are shared with the format readers. Open must
 * come before ReadCell. A failed open leaves no sheets.
 */
#include "platform/workbook_reader.h"

#include "platform/workbook_parts.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orvek {

namespace {

constexpr int kMaxRows = WorkbookSheet::MaxRows;
constexpr int kMaxColumns = WorkbookSheet::MaxColumns;

// One shared empty cell, so that Cell can return a reference for every miss without storing one.
const WorkbookCell& EmptyCell()
{
    static const WorkbookCell empty;
    return empty;
}

enum class FileKind { Unknown, Xls, Xlsx, Ods };

// A file that starts with the compound file's signature is Xls. A zip local header leads to
// opening the archive, and xl/workbook.xml is looked for before content.xml. Anything else, or a
// file that cannot be opened, is Unknown.
FileKind KindOfFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Unknown;
    const QByteArray head = file.read(8);
    file.close();
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return FileKind::Xls;
    if (!head.startsWith("PK\x03\x04"))
        return FileKind::Unknown;
    ZipArchive zip;
    if (!zip.Open(fileName))
        return FileKind::Unknown;
    if (zip.Contains("xl/workbook.xml"))
        return FileKind::Xlsx;
    if (zip.Contains("content.xml"))
        return FileKind::Ods;
    return FileKind::Unknown;
}

} // namespace

void WorkbookSheet::AddRows(int row, int count)
{
    // lastRowsAdded_ tells AddCells whether this call added a run, so the cells of a refused row
    // are dropped rather than added to an earlier row. The count is cut at the sheet's end: row
    // 1048570 with count 10 keeps 7 rows.
    lastRowsAdded_ = row >= 1 && row <= kMaxRows && count >= 1;
    if (!lastRowsAdded_)
        return;
    rows_.push_back({ row, std::min(count, kMaxRows - row + 1), {} });
}

void WorkbookSheet::AddCells(int column, int count, const WorkbookCell& cell)
{
    // Empty cells are never stored, since Cell gives an empty cell for any gap. The count is cut
    // at the last column: column 16380 with count 10 keeps 5.
    if (!lastRowsAdded_ || column < 1 || column > kMaxColumns || count < 1 || cell.kind == WorkbookCell::Kind::Empty)
        return;
    rows_.back().cells.push_back({ column, std::min(count, kMaxColumns - column + 1), cell });
}

void WorkbookSheet::Finish()
{
    // Files list their rows and cells in order; only a file that does not is sorted,
    // since sorting makes no progress report.
    auto byFirst = [](const auto& a, const auto& b) { return a.first < b.first; };
    // stable_sort keeps two runs of one row in file order, which Cell needs so that the later one
    // wins.
    if (!std::is_sorted(rows_.begin(), rows_.end(), byFirst))
        std::stable_sort(rows_.begin(), rows_.end(), byFirst);
    for (RowRun& row : rows_)
        if (!std::is_sorted(row.cells.begin(), row.cells.end(), byFirst))
            std::stable_sort(row.cells.begin(), row.cells.end(), byFirst);
}

const WorkbookCell& WorkbookSheet::Cell(int row, int column) const
{
    // The last run starting at or before the row; a later run of the same row (a file
    // that lists a row twice) wins, as it would when the file is read in order.
    auto rowIt
        = std::upper_bound(rows_.begin(), rows_.end(), row, [](int r, const RowRun& run) { return r < run.first; });
    // Stepping back, a run ending before Row gives empty. A run starting at Row whose cells miss
    // Column hands over to the run before it, so an earlier listing of that row still answers. A
    // run that covers Row from an earlier start ends the search.
    while (rowIt != rows_.begin()) {
        --rowIt;
        if (row >= rowIt->first + rowIt->count)
            return EmptyCell();
        const auto& cells = rowIt->cells;
        auto cellIt = std::upper_bound(
            cells.begin(), cells.end(), column, [](int c, const CellRun& run) { return c < run.first; });
        if (cellIt != cells.begin()) {
            --cellIt;
            if (column < cellIt->first + cellIt->count)
                return cellIt->cell;
        }
        if (rowIt->first != row)
            return EmptyCell();
    }
    return EmptyCell();
}

// A format code shows a date when it has d, m or y outside quoted text, brackets
// ("[Red]", "[$-41B]") and escaped or padding characters.
bool IsDateFormatCode(const QString& code)
{
    // Each skip leaves i on the closing character, which the loop's ++i then passes. An unclosed
    // quote or bracket means no date.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                return false;
        } else if (c == u'[') {
            i = code.indexOf(u']', i + 1);
            if (i < 0)
                return false;
        } else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y')
                return true;
        }
    }
    return false;
}

bool IsBuiltInDateFormat(int id)
{
    return id >= 14 && id <= 22;
}

bool ParseCellAddress(const QString& address, int& row, int& column)
{
    const QString text = address.trimmed().toUpper();
    int i = 0;
    qint64 c = 0, r = 0;
    // Letters count in base 26 with A as 1: "AA" is 1*26+1 = 27. Each loop stops once its value
    // passes the bound, so the value cannot overflow, and the characters left over fail the i !=
    // size test.
    while (i < text.size() && text[i] >= u'A' && text[i] <= u'Z' && c <= kMaxColumns)
        c = c * 26 + (text[i++].unicode() - 'A' + 1);
    const int letters = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && r <= kMaxRows)
        r = r * 10 + (text[i++].unicode() - '0');
    if (letters == 0 || i == letters || i != text.size() || c > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    row = int(r);
    column = int(c);
    return true;
}

QDate SpreadsheetSerialToDate(double serial, bool date1904)
{
    // Non-finite, negative and very large serials give an invalid date before floor and the
    // conversion to qint64.
    if (!std::isfinite(serial) || serial < 0 || serial > 3000000)
        return {};
    const qint64 days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // Serial 60 is the 29.2.1900 that the 1900 system counts; it reads as 28.2.
    if (days < 61)
        return QDate(1899, 12, 31).addDays(std::max<qint64>(days == 60 ? 59 : days, 0));
    return QDate(1899, 12, 30).addDays(days);
}

WorkbookFileReader::WorkbookFileReader() = default;
WorkbookFileReader::~WorkbookFileReader() = default;

bool WorkbookFileReader::Open(const QString& fileName, WorkbookError* error)
{
    // Closing first means a failed open leaves no sheets of the previous workbook.
    Close();
    WorkbookError result = WorkbookError::None;
    if (!QFileInfo(fileName).isFile())
        result = WorkbookError::NotFound;
    else {
        bool read = false;
        WorkbookBudget budget(progress_);
        switch (KindOfFile(fileName)) {
        case FileKind::Xls:
            read = ReadXlsWorkbook(fileName, sheets_, budget);
            break;
        case FileKind::Xlsx:
            read = ReadXlsxWorkbook(fileName, sheets_, budget);
            break;
        case FileKind::Ods:
            read = ReadOdsWorkbook(fileName, sheets_, budget);
            break;
        case FileKind::Unknown:
            result = WorkbookError::UnknownFormat;
            break;
        }
        // A reader that failed after the budget stopped reports the budget's reason: TooLarge,
        // TooDeep or Cancelled. Any other failure is Unreadable.
        if (result == WorkbookError::None && !read)
            result = budget.Stopped() ? budget.Error() : WorkbookError::Unreadable;
    }
    if (result != WorkbookError::None)
        sheets_.clear();
    // Every kept sheet is sorted before ReadCell binary-searches it.
    for (WorkbookSheet& sheet : sheets_)
        sheet.Finish();
    if (error)
        *error = result;
    return result == WorkbookError::None;
}

WorkbookCell WorkbookFileReader::ReadCell(int sheet, const QString& address) const
{
    int row = 0, column = 0;
    // Sheets count from 1. A bad sheet number or address gives an empty cell.
    if (sheet < 1 || sheet > int(sheets_.size()) || !ParseCellAddress(address, row, column))
        return {};
    return sheets_[size_t(sheet - 1)].Cell(row, column);
}

void WorkbookFileReader::Close()
{
    sheets_.clear();
}

} // namespace orvek
