/*
 * Provides a spreadsheet-like grid on QTableWidget whose public methods count rows and columns
 * from 1. Cells are created only when written, and a missing cell reads as empty, unformatted and
 * locked. Number formats and the unlocked mark are stored as custom data roles on each cell. One
 * formatter and one refusal handler are shared by all books. Typing, clearing, cutting and pasting
 * first check RangeLocked, which applies only while protection is enabled. Changes that get
 * through end in NotifyModified, and the caller's On… callbacks can watch, cancel or rewrite edits
 * along the way.
 */
#include "platform/ui/f1_book.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

namespace orvek {

namespace {

// The number format is kept on the cell item itself, so it is created or lost together with that
// cell.
constexpr int kNumberFormatRole = Qt::UserRole + 1;
// Set on a cell that SetProtection(false, ...) unlocked; cells are locked by default.
constexpr int kUnlockedRole = Qt::UserRole + 2;

// Function-local statics, so every book uses the same formatter and refusal handler, and the
// latest Set… call replaces them for all books.
TF1Book::TFormatter& Formatter()
{
    static TF1Book::TFormatter formatter;
    return formatter;
}

TF1Book::TRefusalHandler& RefusalHandler()
{
    static TF1Book::TRefusalHandler handler;
    return handler;
}

} // namespace

// Shows each cell's text under its number format, aligned as its column; editing works
// on the text as typed.
class TF1BookDelegate : public QStyledItemDelegate {
public:
    explicit TF1BookDelegate(TF1Book* book)
        : QStyledItemDelegate(book)
        , book_(book)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cells are painted with ShownTextRC, the formatter's result, while the stored text stays
        // as it was typed.
        option->text = book_->ShownTextRC(index.row() + 1, index.column() + 1);
        const size_t col = size_t(index.column());
        // The column's alignment applies only when the cell has none of its own and the column's
        // alignment is not empty.
        if (!index.data(Qt::TextAlignmentRole).isValid() && col < book_->colAlignment_.size()
            && book_->colAlignment_[col] != Qt::Alignment())
            option->displayAlignment = book_->colAlignment_[col];
    }

    // The typed text goes through OnEndEdit, which may replace it or keep the old one.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text = line->text();
        bool cancel = false;
        if (book_->OnEndEdit)
            book_->OnEndEdit(text, cancel);
        // OnEndEdit may change the text or set cancel. Nothing is stored, and no change is
        // reported, when editing is cancelled or the text did not change.
        if (cancel || text == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, text, Qt::EditRole);
        book_->NotifyModified();
    }

private:
    TF1Book* book_;
};

TF1Book::TF1Book(QWidget* parent)
    : QTableWidget(parent)
{
    setItemDelegate(new TF1BookDelegate(this));
    setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    // Rows are the font's line height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void TF1Book::SetFormatter(TFormatter formatter)
{
    Formatter() = std::move(formatter);
}

void TF1Book::SetMaxCol(int cols)
{
    setColumnCount(cols);
    // Every column gets a header item, so headers show blank texts rather than Qt's default column
    // numbers.
    for (int c = 0; c < cols; ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

void TF1Book::SetColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 1)
        return;
    // The list grows only as far as the highest column given an alignment, so columns beyond it
    // have no alignment.
    if (colAlignment_.size() < size_t(col))
        colAlignment_.resize(size_t(col));
    colAlignment_[size_t(col - 1)] = alignment;
}

QString TF1Book::ColText(int col) const
{
    const QTableWidgetItem* item = horizontalHeaderItem(col - 1);
    return item ? item->text() : QString();
}

void TF1Book::SetColText(int col, const QString& text)
{
    if (QTableWidgetItem* item = horizontalHeaderItem(col - 1))
        item->setText(text);
    else
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

int TF1Book::ColWidth(int col) const
{
    const int digit = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // Widths are in 1/256 of the width of a '0'. Example: with a 7-pixel digit, 2560 units are 70
    // pixels and 70 pixels read back as 2560. Integer division drops any remainder on both sides.
    return columnWidth(col - 1) * 256 / digit;
}

void TF1Book::SetColWidth(int col, int width)
{
    const int digit = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    setColumnWidth(col - 1, width * digit / 256);
}

QTableWidgetItem* TF1Book::ItemAt(int row, int col)
{
    // Creates the cell on first use; writers of format, fill or lock go through here, while
    // readers use item() and treat a missing cell as empty.
    QTableWidgetItem* cell = item(row - 1, col - 1);
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row - 1, col - 1, cell);
    }
    return cell;
}

QString TF1Book::TextRC(int row, int col) const
{
    const QTableWidgetItem* cell = item(row - 1, col - 1);
    return cell ? cell->text() : QString();
}

void TF1Book::SetTextRC(int row, int col, const QString& text)
{
    // Positions outside the book are ignored, and writing empty text to a cell that does not exist
    // creates nothing.
    if (row < 1 || col < 1 || row > MaxRow() || col > MaxCol())
        return;
    if (QTableWidgetItem* cell = item(row - 1, col - 1))
        cell->setText(text);
    else if (!text.isEmpty())
        ItemAt(row, col)->setText(text);
}

QString TF1Book::NumberFormatRC(int row, int col) const
{
    const QTableWidgetItem* cell = item(row - 1, col - 1);
    return cell ? cell->data(kNumberFormatRole).toString() : QString();
}

QString TF1Book::FormattedTextRC(int row, int col) const
{
    const QString text = TextRC(row, col);
    const QString format = NumberFormatRC(row, col);
    // An empty format, or no formatter set, leaves the text as typed; this is the text that
    // copying puts on the clipboard.
    return format.isEmpty() || !Formatter() ? text : Formatter()(text, format);
}

QString TF1Book::ShownTextRC(int row, int col) const
{
    const QString text = TextRC(row, col);
    // Unlike FormattedTextRC, the formatter is asked even when the cell has no format.
    return Formatter() ? Formatter()(text, NumberFormatRC(row, col)) : text;
}

void TF1Book::SetSelection(int row1, int col1, int row2, int col2)
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    // The corners may come in any order and are clamped into the book, so a range past the edge
    // selects up to the edge.
    const int r1 = std::clamp(std::min(row1, row2), 1, MaxRow());
    const int r2 = std::clamp(std::max(row1, row2), 1, MaxRow());
    const int c1 = std::clamp(std::min(col1, col2), 1, MaxCol());
    const int c2 = std::clamp(std::max(col1, col2), 1, MaxCol());
    // The current cell moves without selecting anything, so that only the range chosen next stays
    // selected.
    setCurrentCell(r1 - 1, c1 - 1, QItemSelectionModel::NoUpdate);
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(r1 - 1, c1 - 1, r2 - 1, c2 - 1), true);
}

void TF1Book::SetNumberFormat(const QString& format)
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    SetNumberFormatRange(SelStartRow(), SelStartCol(), SelEndRow(), SelEndCol(), format);
}

void TF1Book::SetNumberFormatRange(int row1, int col1, int row2, int col2, const QString& format)
{
    row1 = std::max(1, row1);
    col1 = std::max(1, col1);
    // The range is cut at the book's edges; cells are created where they did not exist.
    row2 = std::min(row2, MaxRow());
    col2 = std::min(col2, MaxCol());
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            ItemAt(r, c)->setData(kNumberFormatRole, format);
}

void TF1Book::SetEnableProtection(bool enabled)
{
    protected_ = enabled;
}

void TF1Book::SetRefusalHandler(TRefusalHandler handler)
{
    RefusalHandler() = std::move(handler);
}

int TF1Book::SelStartRow() const
{
    const auto ranges = selectedRanges();
    // Only the first selected range counts. With nothing selected, Row() and Col() stand in for
    // the whole range.
    return ranges.isEmpty() ? Row() : ranges.first().topRow() + 1;
}

int TF1Book::SelEndRow() const
{
    const auto ranges = selectedRanges();
    return ranges.isEmpty() ? Row() : ranges.first().bottomRow() + 1;
}

int TF1Book::SelStartCol() const
{
    const auto ranges = selectedRanges();
    return ranges.isEmpty() ? Col() : ranges.first().leftColumn() + 1;
}

int TF1Book::SelEndCol() const
{
    const auto ranges = selectedRanges();
    return ranges.isEmpty() ? Col() : ranges.first().rightColumn() + 1;
}

void TF1Book::SetPattern(int pattern, const QColor& colour)
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    const int r1 = SelStartRow(), r2 = SelEndRow(), c1 = SelStartCol(), c2 = SelEndCol();
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            // Pattern 1 fills the range with Colour; any other pattern removes the fill from
            // existing cells without creating new ones.
            if (pattern == 1)
                ItemAt(r, c)->setBackground(colour);
            else if (QTableWidgetItem* cell = item(r - 1, c - 1))
                cell->setBackground(QBrush());
        }
}

QColor TF1Book::FillRC(int row, int col) const
{
    const QTableWidgetItem* cell = item(row - 1, col - 1);
    // A cell without a fill gives an invalid colour.
    if (!cell || cell->background().style() == Qt::NoBrush)
        return {};
    return cell->background().color();
}

void TF1Book::SetProtection(bool locked, bool /*hidden*/)
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    const int r1 = SelStartRow(), r2 = SelEndRow(), c1 = SelStartCol(), c2 = SelEndCol();
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            // Unlocking marks each cell; locking removes the mark. The hidden flag is not used.
            if (!locked)
                ItemAt(r, c)->setData(kUnlockedRole, true);
            else if (QTableWidgetItem* cell = item(r - 1, c - 1))
                cell->setData(kUnlockedRole, QVariant());
        }
}

bool TF1Book::LockedRC(int row, int col) const
{
    const QTableWidgetItem* cell = item(row - 1, col - 1);
    // A cell is locked unless marked unlocked, so every cell that was never created counts as
    // locked.
    return !cell || !cell->data(kUnlockedRole).toBool();
}

bool TF1Book::RangeLocked(int row1, int col1, int row2, int col2) const
{
    // With protection off nothing is locked, whatever the cells' marks say. With it on, one locked
    // cell locks the whole range.
    if (!protected_)
        return false;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            if (LockedRC(r, c))
                return true;
    return false;
}

void TF1Book::Refuse(TRefusal refusal, int row, int col)
{
    // Without a handler a refusal passes silently.
    if (RefusalHandler())
        RefusalHandler()(refusal, row, col);
}

void TF1Book::NotifyModified()
{
    // OnStartRecalc runs before OnModified on every reported change.
    if (OnStartRecalc)
        OnStartRecalc();
    if (OnModified)
        OnModified();
}

bool TF1Book::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the triggers that open an editor are asked; the view asks this also for
    // every click, which must not count as the start of an edit.
    if (state() == EditingState || !(editTriggers() & trigger) || !index.isValid())
        return QTableWidget::edit(index, trigger, event);
    if (RangeLocked(index.row() + 1, index.column() + 1, index.row() + 1, index.column() + 1)) {
        // Clicks and moves of the current cell also reach here; on a locked cell they open no
        // editor but are not reported as refusals, since no typing was attempted.
        if (trigger != SelectedClicked && trigger != CurrentChanged)
            Refuse(TRefusal::Protected);
        return false;
    }
    bool cancel = false;
    if (OnStartEdit)
        OnStartEdit(cancel);
    if (cancel)
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void TF1Book::EndEdit()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // The text is committed first, through the delegate's setModelData and OnEndEdit, and then
        // the editor is closed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TF1Book::keyPressEvent(QKeyEvent* event)
{
    // OnKeyDown sees every key first, during editing too, and cannot stop it.
    if (OnKeyDown)
        OnKeyDown(event->key(), event->modifiers());
    // Outside editing, the book takes the clipboard keys and Delete for itself; while editing they
    // go to the editor.
    if (state() != EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            EditCopy();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            EditCut();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            EditPaste();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            EditClear();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void TF1Book::EditCopy()
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    QString text;
    const int r1 = SelStartRow(), r2 = SelEndRow(), c1 = SelStartCol(), c2 = SelEndCol();
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            if (c > c1)
                text += QLatin1Char('\t');
            // Cells are separated by tabs and every row, the last one included, ends in a newline.
            // Each cell holds its formatted text.
            text += FormattedTextRC(r, c);
        }
        text += QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void TF1Book::EditCut()
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return;
    // The lock is checked before copying, so a refused cut leaves the clipboard unchanged.
    if (RangeLocked(SelStartRow(), SelStartCol(), SelEndRow(), SelEndCol())) {
        Refuse(TRefusal::Protected);
        return;
    }
    EditCopy();
    EditClear();
}

bool TF1Book::EditClear()
{
    if (MaxRow() == 0 || MaxCol() == 0)
        return false;
    const int r1 = SelStartRow(), r2 = SelEndRow(), c1 = SelStartCol(), c2 = SelEndCol();
    if (RangeLocked(r1, c1, r2, c2)) {
        Refuse(TRefusal::Protected);
        return false;
    }
    bool changed = false;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (QTableWidgetItem* cell = item(r - 1, c - 1); cell && !cell->text().isEmpty()) {
                cell->setText(QString());
                changed = true;
            }
    if (changed)
        NotifyModified();
    return true;
}

bool TF1Book::EditPaste()
{
    return PasteText(QGuiApplication::clipboard()->text());
}

bool TF1Book::PasteText(const QString& text)
{
    if (text.isEmpty() || MaxRow() == 0 || MaxCol() == 0)
        return false;
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One final line break is dropped, so "a\tb\n" is one row, not two.
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    const QStringList lines = body.split(QLatin1Char('\n'));
    qsizetype width = 0;
    QList<QStringList> cells;
    for (const QString& line : lines) {
        cells << line.split(QLatin1Char('\t'));
        width = std::max(width, cells.last().size());
    }
    const int row1 = SelStartRow(), col1 = SelStartCol();
    // The pasted block is as wide as its longest row. Example: "1\t2\n3" pasted at row 2, column 3
    // covers rows 2 to 3 and columns 3 to 4.
    const int row2 = row1 + int(cells.size()) - 1, col2 = col1 + int(width) - 1;
    if (row2 > MaxRow() || col2 > MaxCol()) {
        Refuse(TRefusal::PasteTooLarge, row2, col2);
        return false;
    }
    if (RangeLocked(row1, col1, row2, col2)) {
        Refuse(TRefusal::Protected);
        return false;
    }
    // OnPasteCell is asked about every cell before any is written, so one refusal leaves the whole
    // book unchanged.
    if (OnPasteCell)
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size(); ++c)
                if (!OnPasteCell(row1 + r, col1 + c, cells[r][c]))
                    return false;
    // A row shorter than the widest leaves the cells to its right as they were.
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            SetTextRC(row1 + r, col1 + c, cells[r][c]);
    setRangeSelected(QTableWidgetSelectionRange(row1 - 1, col1 - 1, row2 - 1, col2 - 1), true);
    NotifyModified();
    return true;
}

} // namespace orvek
