/*
 * Helpers for QTableWidget grids of readings, in which row 0 holds column headings, column 0 holds
 * row numbers and data starts at cell (1,1). SetupReadingGrid sizes the grid and fills the fixed
 * row and column, and FitReadingGridWidth widens columns to fit their headings.
 * SetReadingGridDrawing and SetReadingGridKeys attach a painting-and-checking delegate and a key
 * filter, both owned by the grid. The cell helpers take the column before the row and treat a
 * missing item as empty. Whether data cells can be edited is kept only in the grid's edit
 * triggers, which SetGridEditing sets and the delegate reads when it paints.
 */
#include "sources/ui/reading_grid.h"

#include "core/number_text.h"
#include "sources/pasted_readings.h"
#include "sources/source_record.h"

#include <QKeyEvent>
#include <QMetaProperty>
#include <QPainter>
#include <QStyledItemDelegate>

#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

namespace orvek {

namespace {

// Makes an item for the fixed row or column: enabled but neither selectable nor editable, bold,
// centred, on the default palette's button colour.
QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(QPalette().button());
    return item;
}

} // namespace

void SetupReadingGrid(QTableWidget& grid, int dataColumns)
{
    grid.setRowCount(MaxSourceReadings + 1);
    grid.setColumnCount(dataColumns + 1);
    grid.verticalHeader()->hide();
    const int rowHeight = grid.fontMetrics().height() + 6;
    grid.verticalHeader()->setDefaultSectionSize(rowHeight);
    // Row 0 is twice as tall so it can take headings of two lines.
    grid.setRowHeight(0, 2 * rowHeight);
    // The headings of row 0 stand still while the readings scroll under them: the grid's
    // own header shows them, and row 0 keeps them for the code that reads the grid.
    QHeaderView* header = grid.horizontalHeader();
    header->show();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setFixedHeight(2 * rowHeight);
    header->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c <= dataColumns; ++c)
        grid.setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    // Later text changes in row 0 are copied into the header item of the same column; the grid is
    // the connection's context, so the link ends with the grid.
    QObject::connect(&grid, &QTableWidget::itemChanged, &grid, [&grid](QTableWidgetItem* item) {
        if (item->row() == 0)
            if (QTableWidgetItem* heading = grid.horizontalHeaderItem(item->column()))
                heading->setText(item->text());
    });
    grid.setRowHidden(0, true);
    grid.setColumnWidth(0, 40);
    for (int c = 1; c <= dataColumns; ++c)
        grid.setColumnWidth(c, 75);
    // Row 0 gets empty fixed items, so its headings exist as items for setText and GridCell.
    for (int c = 0; c <= dataColumns; ++c)
        grid.setItem(0, c, FixedItem(QString()));
    for (int r = 1; r <= MaxSourceReadings; ++r) {
        QTableWidgetItem* label = FixedItem(QString::number(r) + QLatin1Char('.'));
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid.setItem(r, 0, label);
    }
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setCurrentCell(1, 1);
}

// Gives column 0 at least 40 px and each data column at least 75 px, widened to the widest line of
// its row-0 heading in bold plus 12 px. It then fixes the grid width to the sum plus both frame
// edges, a vertical scroll bar and 2 px. Example: two data columns whose headings fit give 40 + 75
// + 75 = 190 px before those extras.
void FitReadingGridWidth(QTableWidget& grid)
{
    int width = 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    for (int c = 0; c < grid.columnCount(); ++c) {
        int needed = c == 0 ? 40 : 75;
        if (const QTableWidgetItem* heading = grid.item(0, c)) {
            QFont bold = grid.font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            for (const QString& line : heading->text().split(QLatin1Char('\n')))
                needed = std::max(needed, metrics.horizontalAdvance(line) + 12);
        }
        grid.setColumnWidth(c, needed);
        width += needed;
    }
    grid.setFixedWidth(width);
}

QString GridCell(const QTableWidget& grid, int col, int row)
{
    const QTableWidgetItem* item = grid.item(row, col);
    return item ? item->text() : QString();
}

void SetGridCell(QTableWidget& grid, int col, int row, const QString& text)
{
    if (row < 0 || col < 0 || row >= grid.rowCount() || col >= grid.columnCount())
        return;
    // An existing item keeps its flags and alignment and only gets new text. A new right-aligned
    // item is made only for non-empty text, so clearing an empty cell adds no item.
    if (QTableWidgetItem* item = grid.item(row, col))
        item->setText(text);
    else if (!text.isEmpty()) {
        auto* cell = new QTableWidgetItem(text);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid.setItem(row, col, cell);
    }
}

// Collects rows 1 to lastRow of one column, capped at the grid's last row, with empty strings for
// empty cells. Example: lastRow 10 on a grid of 6 rows gives rows 1 to 5, and lastRow 0 gives an
// empty list.
QStringList GridColumn(const QTableWidget& grid, int col, int lastRow)
{
    QStringList texts;
    const int last = std::min(lastRow, grid.rowCount() - 1);
    for (int r = 1; r <= last; ++r)
        texts << GridCell(grid, col, r);
    return texts;
}

// Empties the text of every existing data item; row 0, column 0 and the items themselves stay.
void ClearGridData(QTableWidget& grid)
{
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.columnCount(); ++c)
            if (QTableWidgetItem* item = grid.item(r, c))
                item->setText(QString());
}

// With editing on, a double click, the platform edit key or any typed key opens an editor; with
// editing off, no trigger opens one.
void SetGridEditing(QTableWidget& grid, bool on)
{
    grid.setEditTriggers(on
            ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
            : QAbstractItemView::NoEditTriggers);
}

bool GridEditing(const QTableWidget& grid)
{
    return grid.editTriggers() != QAbstractItemView::NoEditTriggers;
}

} // namespace orvek

namespace orvek {

namespace {

const QColor kNavy(0, 0, 128);

class ReadingGridDelegate : public QStyledItemDelegate {
public:
    ReadingGridDelegate(
        QTableWidget* grid, std::function<bool()> drawn, std::function<void(int, int, const QString&)> refused)
        : QStyledItemDelegate(grid)
        , grid_(grid)
        , drawn_(std::move(drawn))
        , refused_(std::move(refused))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // With no drawn_ callback, or when it returns false, the style paints the cell as usual.
        if (!drawn_ || !drawn_()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int row = index.row(), col = index.column();
        const QRect r = option.rect;
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSize(8);
        const bool fixed = row == 0 || col == 0;
        // Bold reads well on ordinary screens only; dense screens get the normal weight.
        font.setBold(fixed && grid_->logicalDpiY() <= 96);
        // Every cell starts on the button colour. Only data cells of an editable grid get the base
        // colour, with the current one drawn white on navy.
        QColor back = option.palette.color(QPalette::Button), fore = Qt::black;
        if (!fixed && GridEditing(*grid_)) {
            const bool current = grid_->currentRow() == row && grid_->currentColumn() == col;
            back = current ? kNavy : option.palette.color(QPalette::Base);
            fore = current ? QColor(Qt::white) : QColor(Qt::black);
        }
        painter->save();
        painter->setFont(font);
        painter->fillRect(r, back);
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->setPen(fore);
        // Each line of text gets a box one font-height tall, placed 3 px below the top of its
        // area.
        const int lineHeight = QFontMetrics(font).height();
        if (row == 0) {
            QString text = index.data().toString();
            // A heading may break with \r or \n. It is split at the first break, with the first
            // part drawn at the top and the rest from half the cell height down.
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const qsizetype cut = text.indexOf(QLatin1Char('\n'));
            const QRect first(r.left(), r.top() + 3, r.width(), lineHeight);
            if (cut < 0) {
                painter->drawText(first, int(Qt::AlignHCenter | Qt::AlignTop), text);
            } else {
                painter->drawText(first, int(Qt::AlignHCenter | Qt::AlignTop), text.left(cut));
                const QRect second(r.left(), r.top() + r.height() / 2 + 3, r.width(), lineHeight);
                painter->drawText(second, int(Qt::AlignHCenter | Qt::AlignTop), text.mid(cut + 1));
            }
        } else {
            // Column 0 shows the row number, e.g. "12." for row 12; data text passes through
            // ShownNumberText.
            const QString text
                = col == 0 ? QString::number(row) + QLatin1Char('.') : ShownNumberText(index.data().toString());
            const QRect place(r.left(), r.top() + 3, r.width() - 2, lineHeight);
            painter->drawText(place, int(Qt::AlignRight | Qt::AlignTop), text);
        }
        painter->restore();
    }

    // A reading typed with the other decimal separator shows with the one the results
    // use; the cell keeps the text as typed.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() > 0 && index.column() > 0)
            option->text = ShownNumberText(option->text);
    }

    // Reads the editor's value through its user property, so any editor type works, e.g. a line
    // edit's text.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QString text = editor->property(property.constData()).toString();
        // Text that FitsReadingList refuses is never stored: the cell keeps its old text, and
        // refused_, if set, gets the row, the column and the typed text.
        if (!FitsReadingList(text)) {
            if (refused_)
                refused_(index.row(), index.column(), text);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QTableWidget* grid_;
    std::function<bool()> drawn_;
    std::function<void(int, int, const QString&)> refused_;
};

class ReadingGridKeys : public QObject {
public:
    // Owned by the grid, so it goes away with it; it filters keys on the grid widget itself.
    ReadingGridKeys(QTableWidget* grid, std::function<bool(int, Qt::KeyboardModifiers)> handler)
        : QObject(grid)
        , handler_(std::move(handler))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The handler must be set; returning true swallows the key, and false lets the grid
            // handle it.
            if (handler_(key->key(), key->modifiers()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(int, Qt::KeyboardModifiers)> handler_;
};

} // namespace

void SetReadingGridDrawing(
    QTableWidget& grid, std::function<bool()> drawn, std::function<void(int row, int col, const QString& text)> refused)
{
    grid.setItemDelegate(new ReadingGridDelegate(&grid, std::move(drawn), std::move(refused)));
    // Any move of the current cell repaints the whole viewport so the navy mark leaves the old
    // cell.
    QObject::connect(&grid, &QTableWidget::currentCellChanged, &grid, [&grid] { grid.viewport()->update(); });
}

void SetReadingGridKeys(QTableWidget& grid, std::function<bool(int key, Qt::KeyboardModifiers)> handler)
{
    new ReadingGridKeys(&grid, std::move(handler));
}

// Scans rows from the bottom and returns the first row with any data cell that is not blank after
// trimming, or 0 when all are blank. Example: readings in rows 1 to 4 and in row 7 give 7.
int LastFilledRow(const QTableWidget& grid)
{
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        for (int c = 1; c < grid.columnCount(); ++c)
            if (!GridCell(grid, c, r).trimmed().isEmpty())
                return r;
    return 0;
}

} // namespace orvek
