/*
 * Provides helpers for string grids, table views and image boxes. Row insertion reads and writes
 * cells through CellText and SetCellText, which treat a missing item as empty text. RowHasData
 * decides which rows count as filled, skipping the first column when there is one fixed column.
 * The two column-fitting routines share one loop that widens shown columns and never narrows them.
 */
#include "core/ui/grid_routines.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

namespace orvek {

namespace {
QString CellText(const QTableWidget& grid, int row, int col)
{
    const QTableWidgetItem* item = grid.item(row, col);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget& grid, int row, int col, const QString& text)
{
    // An item is created only for non-empty text, so emptying a cell that has no item adds nothing
    // to the grid.
    if (QTableWidgetItem* item = grid.item(row, col))
        item->setText(text);
    else if (!text.isEmpty())
        grid.setItem(row, col, new QTableWidgetItem(text));
}

bool RowHasData(const QTableWidget& grid, int row, int firstCol)
{
    for (int c = firstCol; c < grid.columnCount(); ++c)
        if (!CellText(grid, row, c).trimmed().isEmpty())
            return true;
    return false;
}
} // namespace

void InsertStringGridRow(int row, QTableWidget& grid, int fixedCols)
{
    if (row <= 0)
        return;
    // Only a value of exactly 1 skips a column; any other fixedCols value scans from column 0.
    const int firstCol = fixedCols == 1 ? 1 : 0;
    // Adding a row when the last row holds data leaves room for the shift down by one.
    if (grid.rowCount() > 0 && RowHasData(grid, grid.rowCount() - 1, firstCol))
        grid.setRowCount(grid.rowCount() + 1);
    int lastFilled = -1;
    // Searches upward for the last filled row at or below Row; rows beneath it are empty and need
    // not move.
    for (int r = grid.rowCount() - 1; r >= row; --r)
        if (RowHasData(grid, r, firstCol)) {
            lastFilled = r;
            break;
        }
    if (lastFilled >= 0) {
        // Copies from the bottom up so each row is read before the row above overwrites it.
        // Example: inserting at 2 with rows 2 to 4 filled copies 4 to 5, 3 to 4 and 2 to 3, then
        // empties row 2.
        for (int r = lastFilled; r >= row; --r)
            for (int c = firstCol; c < grid.columnCount(); ++c)
                SetCellText(grid, r + 1, c, CellText(grid, r, c));
        for (int c = firstCol; c < grid.columnCount(); ++c)
            SetCellText(grid, row, c, QString());
    }
    // When Row lies past the last row, nothing is moved and the current cell stays as it was.
    if (row < grid.rowCount())
        grid.setCurrentCell(row, std::max(grid.currentColumn(), firstCol));
}

void AppendStringGridRow(QTableWidget& grid, int& newRow)
{
    grid.setRowCount(grid.rowCount() + 1);
    newRow = grid.rowCount() - 1;
}

void ResetImageBitmap(QLabel& image, QPixmap& bitmap, int width, int height)
{
    image.setGeometry(1, 1, width, height);
    // Each side is at least 1 pixel, because a zero-sized pixmap would be null and could not be
    // filled.
    bitmap = QPixmap(std::max(width, 1), std::max(height, 1));
    bitmap.fill(Qt::white);
    image.setPixmap(bitmap);
}

namespace {
void WidenColumnsToFit(QTableView& grid, bool texts)
{
    QHeaderView* header = grid.horizontalHeader();
    // The view's own measure of a column's texts (the table view keeps it protected).
    const QAbstractItemView& view = grid;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // The header hint measures the title. The view's hint adds the widest row text in that
        // column when texts is set.
        const int needed = std::max(header->sectionSizeHint(section), texts ? view.sizeHintForColumn(section) : 0);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}
} // namespace

void FitColumnsToTitles(QTableView& grid)
{
    WidenColumnsToFit(grid, false);
}

void FitColumnsToTexts(QTableView& grid)
{
    WidenColumnsToFit(grid, true);
}

} // namespace orvek
