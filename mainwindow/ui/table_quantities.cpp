/*
 * Drives the quantity grid. LoadQuantityTable fills one row per QuantityList entry, records in
 * RowLocked whether each row may be edited, and sizes the window. showEvent then makes the first
 * unlocked value current, and the currentCellChanged handler opens its editor. The delegate paints
 * each column and lets Enter pass on to the window, whose event filter turns Enter, Up and Down
 * into moves between unlocked rows that wrap at the ends. OK commits the open editor, checks every
 * unlocked value and copies it into QuantityList before accepting. Cancel, Escape and the close
 * box go through reject, which asks before dropping retyped values. FLoading stays true from
 * loading until the window is shown, and while it is true the key handling and the enabling of OK
 * are switched off.
 */
#include "mainwindow/ui/table_quantities.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "core/ui/grid_routines.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "mainwindow/ui/cell_dialog_widgets.h"
#include "platform/dialogs.h"
#include "platform/ui/dialog_buttons.h"
#include "richtext/markup_read.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvek {

namespace {

// The columns in the order LoadQuantityTable fills them are symbol, unit, value, uncertainty text
// and cell name. Only kValueColumn can hold an editable item.
constexpr int kColumns = 5;
constexpr int kValueColumn = 2;
// These are the starting widths only. LoadQuantityTable calls FitColumnsToTitles afterwards, and
// the window width is summed from the widths that result.
constexpr std::array<int, kColumns> kColumnWidths { 69, 67, 133, 137, 202 };
// Texts of ours: a value that is not a number, named by its quantity's symbol.
constexpr int kValueNotNumberText = 26200;
// The question of the cell dialogs before typed changes are left.
constexpr int kDiscardChangesText = 773;

// Writes an open editor's text into its cell.
void CommitEditor(QTableWidget* grid, QWidget* editor)
{
    // commitData is a protected slot of QAbstractItemView, so it is called by name. The direct
    // connection puts the editor's text into the item before the caller reads the item.
    QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

// A null widget also gives true, so the text is bold whenever no screen can be asked.
bool Bold(const QWidget* widget)
{
    // Bold on screens of at most 96 pixels per inch, where the regular face is thin.
    return !widget || widget->logicalDpiY() <= 96;
}

// A value text OK accepts: a number on one line.
bool IsValueText(const QString& text, double& value)
{
    // The value is parsed into the out parameter, but the callers in this file use only the yes or
    // no answer.
    return !text.contains(u'\r') && !text.contains(u'\n') && TryStrToFloatNeutral(text, value);
}

// Holds the window so that painting and editing can read its row locks, its current index,
// FLoading and its OK button.
class TQuantityTableDelegate : public QStyledItemDelegate {
public:
    explicit TQuantityTableDelegate(TfTableQuantites* window)
        : QStyledItemDelegate(window)
        , window_(window)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = index.column();
        const QString text = index.data(Qt::DisplayRole).toString();
        QFont font(QStringLiteral("Arial"), 9);
        QColor ground = ColorFromBgr(kFixedGround);
        QColor ink = Qt::black;
        // The table row is 0-based, and adding 1 gives the grid-row numbering that IsRowLocked
        // expects, where 0 is the header.
        const bool locked = window_->IsRowLocked(index.row() + 1);
        // Only an unlocked value cell leaves the fixed ground colour. It is white, or navy with
        // white ink when it is current, which marks the cells that can be typed into.
        if (column == kValueColumn && !locked) {
            const bool current = window_->StringGrid_Quantities->currentIndex() == index;
            ground = current ? QColor(0, 0, 128) : QColor(Qt::white);
            ink = current ? QColor(Qt::white) : QColor(Qt::black);
        }
        painter->save();
        painter->fillRect(option.rect, ground);
        painter->setPen(ink);
        const QRect inner = option.rect.adjusted(2, 0, -2, 0);
        if (column == 0) {
            font.setBold(Bold(option.widget));
            painter->setFont(font);
            painter->drawText(option.rect, Qt::AlignCenter, text);
        } else {
            painter->setFont(font);
            if (column == kValueColumn) {
                double value = 0;
                // A value that parses is drawn exactly as typed, while any other text is drawn
                // trimmed.
                DrawMarkupText(*painter, 2, IsValueText(text, value) ? text : text.trimmed(), inner);
            } else if (column == 3) {
                // The uncertainty is reformatted to SignificantDigits before drawing, and its
                // exponent is turned into mark-up.
                DrawMarkupText(*painter, 2, ExponentToMarkup(FormatSignificantText(SignificantDigits, text)), inner);
            } else {
                DrawMarkupText(*painter, 0, text, inner);
            }
        }
        // Restoring the painter keeps this cell's font and pen away from the cells painted after
        // it.
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setAlignment(Qt::AlignRight);
            line->setFont(QFont(QStringLiteral("Arial"), 9));
            // Typing a value makes OK available.
            QObject::connect(line, &QLineEdit::textEdited, window_->OkButton, [w = window_] {
                if (!w->FLoading)
                    w->OkButton->setEnabled(true);
            });
            // With this filter installed, Enter, Up and Down in the open editor reach the window's
            // row moves.
            line->installEventFilter(window_);
        }
        return editor;
    }

    // Enter and Escape in the editor are the window's. Enter moves to the next row, and
    // the grid commits and closes the editor it leaves. The delegate's own handling would
    // queue a second commit and close of that editor, which by then the grid no longer
    // has.
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !window_->FLoading) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
            // Returning false leaves Enter unhandled here, so the window's filter can move to the
            // next row.
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                return false;
            // The editor is always open, so Escape is the window's Cancel, not the end of
            // an edit (which would take a second Escape to close the window).
            if (plain && key->key() == Qt::Key_Escape) {
                // The key is consumed even when reject asks and the answer keeps the window open.
                window_->reject();
                return true;
            }
        }
        // Every other key, and every key while loading, gets the delegate's default handling.
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    TfTableQuantites* window_;
};

} // namespace

TfTableQuantites::TfTableQuantites(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fTableQuantites"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    StringGrid_Quantities = new QTableWidget(0, kColumns, this);
    StringGrid_Quantities->setObjectName(QStringLiteral("StringGrid_Quantities"));
    // The hidden vertical header is still counted as grid row 0 in the row numbering used by
    // RowLocked and IsRowLocked.
    StringGrid_Quantities->verticalHeader()->hide();
    StringGrid_Quantities->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_Quantities->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid_Quantities->setItemDelegate(new TQuantityTableDelegate(this));
    StringGrid_Quantities->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid_Quantities->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    StringGrid_Quantities->horizontalHeader()->setHighlightSections(false);
    // The window also filters keys sent to the grid itself, so moving between rows works when no
    // editor is open.
    StringGrid_Quantities->installEventFilter(this);
    for (int c = 0; c < kColumns; ++c)
        StringGrid_Quantities->setColumnWidth(c, kColumnWidths[size_t(c)]);
    connect(StringGrid_Quantities, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The editor shows in every editable cell that becomes current.
        // Opened once the view has closed the editor of the cell left.
        if (row >= 0 && column == kValueColumn && !IsRowLocked(row + 1))
            QMetaObject::invokeMethod(
                this,
                [this, row] {
                    // The queued call checks again that this cell is still current and has no
                    // editor, so fast moves open at most one editor, on the cell that ends up
                    // current.
                    QTableWidget* grid = StringGrid_Quantities;
                    if (grid->currentRow() == row && grid->currentColumn() == kValueColumn
                        && !grid->indexWidget(grid->currentIndex()))
                        grid->editItem(grid->item(row, kValueColumn));
                },
                Qt::QueuedConnection);
    });

    QDialogButtonBox* buttons = OkCancelButtons(this, OkButton, "OkButton", CancelButton, "CancelButton");
    // With autoDefault off, a focused button does not become the default for Enter, and Enter
    // stays the row move.
    for (QPushButton* b : { OkButton, CancelButton })
        b->setAutoDefault(false);
    connect(OkButton, &QPushButton::clicked, this, &TfTableQuantites::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TfTableQuantites::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(StringGrid_Quantities);
    layout->addWidget(buttons);
    // There is one entry per possible grid row plus index 0 for the header. This is why
    // LoadQuantityTable clamps the row count to Capacity.
    RowLocked.assign(size_t(TInfo_o_bunkach_typu_velicina_2::Capacity) + 1, false);
}

TfTableQuantites::~TfTableQuantites()
{
    // Each global is cleared only while it still points to this window, so a registration made by
    // a newer instance is left alone.
    if (QuantitySummary() == this)
        SetQuantitySummaryService(nullptr);
    if (fTableQuantites == this)
        fTableQuantites = nullptr;
}

bool TfTableQuantites::IsRowLocked(int gridRow) const
{
    // Row 0, negative rows and rows at or beyond RowLocked.size() all count as locked. For
    // example, with Capacity 50, gridRow 51 is locked.
    return gridRow < 1 || size_t(gridRow) >= RowLocked.size() || RowLocked[size_t(gridRow)];
}

void TfTableQuantites::LoadQuantityTable(quint8 lockMode)
{
    OkButton->setEnabled(false);
    setWindowTitle(GetString(735));
    OkButton->setText(GetString(710));
    CancelButton->setText(GetString(4));

    QTableWidget* grid = StringGrid_Quantities;
    // The clamp keeps a negative Count at 0, and more entries than Capacity to Capacity, so
    // RowLocked[i] never goes out of range.
    const int count = std::clamp(QuantityList.Count, 0, TInfo_o_bunkach_typu_velicina_2::Capacity);
    FLoading = true;
    // No editor may open while the items are replaced. Edit triggers return only when an unlocked
    // row is found.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->clearContents();
    grid->setRowCount(count);
    QFont headerFont(QStringLiteral("Arial"), 9);
    headerFont.setBold(Bold(grid));
    grid->horizontalHeader()->setFont(headerFont);
    // The fourth title receives a carriage return as its argument, which becomes a line break for
    // the two-row header set next.
    grid->setHorizontalHeaderLabels({ GetString(99), GetString(734), GetString(733),
        GetString(732, { QStringLiteral("\r") }).replace(u'\r', u'\n'), GetString(83) });
    grid->horizontalHeader()->setFixedHeight(2 * DefaultRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    grid->verticalHeader()->setMinimumSectionSize(1);

    // This clears the locks left from the previous load.
    std::fill(RowLocked.begin(), RowLocked.end(), false);
    for (int i = 1; i <= count; ++i) {
        const QuantityEntry& entry = QuantityList[i];
        const TCell* cell = entry.Cell;
        // Every lockMode other than 1 and 2, 0 included, leaves the row locked. For example,
        // lockMode 1 with Lock 0 on a plain cell gives an unlocked row.
        bool locked = true;
        if (lockMode == 1)
            locked = cell && cell->FValue.Lock != 0;
        else if (lockMode == 2)
            locked = false;
        // The evaluation writes an equation cell's value: a typed one would be lost.
        if (!cell || cell->FCellType == kEquationCell)
            locked = true;
        RowLocked[size_t(i)] = locked;
        // Without a cell, a row shows only the uncertainty text of its entry.
        const QStringList texts { cell ? cell->FSymbol.Text : QString(), cell ? cell->FUnit.Text : QString(),
            cell ? cell->FValue.Text.Text() : QString(), entry.UncertaintyText,
            cell ? cell->FCellName.Text : QString() };
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Only the value of an unlocked row can become current.
            if (c == kValueColumn && !locked)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            else
                item->setFlags(Qt::NoItemFlags);
            grid->setItem(i - 1, c, item);
        }
    }

    // When every row is locked, FFirstEditableRow stays 1 and the triggers stay off. showEvent
    // makes that locked cell current, and the handler does not open an editor there.
    FFirstEditableRow = 1;
    FStartColumn = kValueColumn;
    for (int i = 1; i <= count; ++i)
        if (!RowLocked[size_t(i)]) {
            FFirstEditableRow = i;
            grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
            break;
        }

    FitColumnsToTitles(*grid);
    int width = 20;
    for (int c = 0; c < kColumns; ++c)
        width += grid->columnWidth(c);
    // Two header rows, count + 1 body rows and 65 are added. For example, with DefaultRowHeight 20
    // and 3 rows: 40 + 80 + 65 = 185.
    int height = 2 * DefaultRowHeight + DefaultRowHeight * (count + 1) + 65;
    // A long list keeps the window on the screen; the grid scrolls.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        height = std::min(height, screen->availableGeometry().height() - 40);
    // The lower bound keeps the header and buttons visible even when the screen limit would leave
    // less.
    resize(width, std::max(height, 2 * DefaultRowHeight + 65));
}

bool TfTableQuantites::ShowModal()
{
    // The result is true only when OkButtonClick has accepted, which means every unlocked value
    // was a number.
    return exec() == QDialog::Accepted;
}

void TfTableQuantites::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StringGrid_Quantities->setFocus();
    if (StringGrid_Quantities->rowCount() > 0)
        StringGrid_Quantities->setCurrentCell(FFirstEditableRow - 1, FStartColumn);
    // Keys are handled only from here on.
    FLoading = false;
}

// For example, with 4 rows of which only 2 and 4 are unlocked, NeighbourRow(4, 1) goes to 5, wraps
// to 1, skips it because it is locked and returns 2. After count steps r is back at row, so row
// itself is returned when it is the only unlocked one.
int TfTableQuantites::NeighbourRow(int row, int step) const
{
    const int count = StringGrid_Quantities->rowCount();
    int r = row;
    for (int n = 0; n < count; ++n) {
        r += step;
        if (r > count)
            r = 1;
        if (r < 1)
            r = count;
        if (!IsRowLocked(r))
            return r;
    }
    return row;
}

void TfTableQuantites::GoToRow(int gridRow)
{
    // The editor gives up the focus first, writing its text into its cell while it
    // still belongs to the grid.
    StringGrid_Quantities->setFocus();
    StringGrid_Quantities->setCurrentCell(gridRow - 1, kValueColumn);
}

bool TfTableQuantites::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !FLoading) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // When there is no current cell, currentRow is -1, which gives 0 and skips the navigation.
        const int current = StringGrid_Quantities->currentRow() + 1;
        if (plain && current >= 1) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter moves forward like Down, wrapping from the last unlocked row to the first.
                GoToRow(NeighbourRow(current, 1));
                return true;
            case Qt::Key_Up:
                GoToRow(NeighbourRow(current, -1));
                return true;
            case Qt::Key_Down:
                GoToRow(NeighbourRow(current, 1));
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfTableQuantites::HasUnappliedValues()
{
    QTableWidget* grid = StringGrid_Quantities;
    // The open editor's text is taken into its item first, so a value still being typed also
    // counts.
    if (QWidget* editor = grid->indexWidget(grid->currentIndex()))
        CommitEditor(grid, editor);
    const int count = std::min(grid->rowCount(), QuantityList.Count);
    for (int i = 1; i <= count; ++i) {
        const TCell* cell = QuantityList[i].Cell;
        // The texts are compared as strings, so retyping "1" as "1.0" counts as a change.
        if (!IsRowLocked(i) && cell && grid->item(i - 1, kValueColumn)->text() != cell->FValue.Text.Text())
            return true;
    }
    return false;
}

void TfTableQuantites::reject()
{
    // Every answer other than Yes keeps the window open.
    if (HasUnappliedValues()
        && MessageDlg(GetString(kDiscardChangesText), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    QDialog::reject();
}

void TfTableQuantites::OkButtonClick()
{
    QTableWidget* grid = StringGrid_Quantities;
    if (QWidget* editor = grid->indexWidget(grid->currentIndex()))
        CommitEditor(grid, editor);
    const int count = std::min(grid->rowCount(), QuantityList.Count);
    for (int i = 1; i <= count; ++i) {
        // A locked row cannot have been retyped and keeps the text it came with, even
        // an equation's value that is not computed yet.
        if (IsRowLocked(i))
            continue;
        // The trimmed text is what gets stored. For example, " 2.5 " becomes "2.5".
        const QString text = grid->item(i - 1, kValueColumn)->text().trimmed();
        double value = 0;
        // The first bad value becomes current and is named in the message, and OK stops there.
        // Rows before it have already been written into QuantityList.
        if (!IsValueText(text, value)) {
            grid->setFocus();
            grid->setCurrentCell(i - 1, kValueColumn);
            const TCell* cell = QuantityList[i].Cell;
            MessageDlg(GetString(kValueNotNumberText, { cell ? cell->FSymbol.Text : QString(), text }),
                TMsgDlgType::mtError, mbRetry);
            return;
        }
        // Every unlocked row is written, whether it changed or not.
        QuantityList[i].ValueText = text;
    }
    accept();
}

} // namespace orvek
