/*
 * Shows pasted tabular text in a grid so the user can pick one column of readings and take it with
 * Insert or Overwrite. FillTable puts headings in row 0 and row numbers in column 0. The delegate
 * paints the chosen column navy, or the current cell when no column is chosen. A click on a
 * heading sets FSelectedColumn, which the button handlers check cell by cell before closing with 1
 * for Insert, 5 for Overwrite or 2 for Cancel. A 100 ms timer runs while the window is shown and
 * keeps both take buttons disabled until a column is chosen.
 */
#include "sources/ui/import_list.h"

#include "core/number_text.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "sources/pasted_readings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// String-table numbers for the warning when no column is chosen and for the note on an empty cell.
constexpr int kNoColumnText = 653;
constexpr int kEmptyCellText = 655;
// The cell of the chosen column is not a number (the shared 654 names the
// correlation matrix).
constexpr int kNotNumberText = 22550;
const QColor kCurrentRowNavy(0, 0, 128);

// Column 0 numbers the rows, row 0 is centred, data cells are right-aligned; the
// chosen column (or, with none, the focused cell) is white on navy.
class ImportListDelegate : public QStyledItemDelegate {
public:
    ImportListDelegate(TfImportList* window)
        : QStyledItemDelegate(window)
        , window_(window)
    {
    }

    // Draws every cell itself rather than through the style, so the look depends only on the row,
    // the column and the dialog's state, never on a selection.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row(), col = index.column();
        QRect r = option.rect;
        QColor back = Qt::white, fore = Qt::black;
        QString text = index.data().toString();
        Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter;
        if (row == 0 || col == 0) {
            back = option.palette.color(QPalette::Button);
            align = Qt::AlignCenter;
            // Cell (0,0) keeps its item text; other column-0 cells show their row number instead,
            // e.g. "3." for row 3.
            if (col == 0 && row > 0)
                text = QString::number(row) + QLatin1Char('.');
        } else {
            // A chosen column wins over focus: with FSelectedColumn 2, all data cells of column 2
            // are navy and the current cell looks plain.
            const bool chosen = window_->FSelectedColumn > 0 ? col == window_->FSelectedColumn
                                                             : window_->StringGrid->currentIndex() == index;
            if (chosen) {
                back = kCurrentRowNavy;
                fore = Qt::white;
            }
        }
        painter->save();
        painter->fillRect(r, back);
        // Grid lines run along each cell's bottom and right edges in the palette's mid colour.
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->setPen(fore);
        painter->drawText(r.adjusted(2, 0, -2, 0), int(align), text);
        painter->restore();
    }

private:
    TfImportList* window_;
};

} // namespace

TfImportList::TfImportList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fImportList"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    StringGrid = new QTableWidget(this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(StringGrid->fontMetrics().height() + 6);
    // With selection off, only the delegate's navy shows which cell or column is in play.
    StringGrid->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid->setItemDelegate(new ImportListDelegate(this));
    // Mouse presses arrive at the viewport, not the table, so the filter sits there.
    StringGrid->viewport()->installEventFilter(this);
    connect(StringGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Moving onto a data cell by keys drops the choice of a column.
        if (row >= 1 && col >= 1)
            FSelectedColumn = 0;
        // A full repaint lets the old current cell lose its navy.
        StringGrid->viewport()->update();
    });

    // The three buttons stand in one button box, with its icons: Insert as its accepting
    // button, Overwrite as the one that applies, Cancel as its own.
    auto* buttons = new QDialogButtonBox(this);
    // Auto-default is off so that a focused button never takes Enter away from Insert.
    auto button = [buttons](QDialogButtonBox::StandardButton kind, const char* name) {
        QPushButton* b = buttons->addButton(kind);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Button_Insert = button(QDialogButtonBox::Ok, "Button_Insert");
    Button_Overwrite = button(QDialogButtonBox::Apply, "Button_Overwrite");
    Button1 = button(QDialogButtonBox::Cancel, "Button1");
    // Enter takes the chosen column as Insert does.
    Button_Insert->setDefault(true);
    // Insert and Overwrite close only when ConfirmChoice passes; otherwise the dialog stays open.
    connect(Button_Insert, &QPushButton::clicked, this, [this] {
        if (ConfirmChoice())
            done(1);
    });
    connect(Button_Overwrite, &QPushButton::clicked, this, [this] {
        if (ConfirmChoice())
            done(5);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { done(2); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid, 1);
    layout->addWidget(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfImportList::Timer1Timer);

    setWindowTitle(QStringLiteral(" "));
    ResetTable();
    FSelectedColumn = 0;
    resize(420, 360);
}

// Drops all items and leaves one heading row and one data row beside the 25 px number column.
void TfImportList::ResetTable()
{
    StringGrid->clearContents();
    StringGrid->setRowCount(2);
    StringGrid->setColumnCount(2);
    StringGrid->setColumnWidth(0, 25);
}

void TfImportList::FillTable(const TPastedTable& table)
{
    ResetTable();
    // At least two rows stay, so an empty table still shows one blank data row; three pasted rows
    // give four grid rows.
    StringGrid->setRowCount(std::max(2, int(table.Rows.size()) + 1));
    StringGrid->setColumnCount(table.ColumnCount + 1);
    StringGrid->setColumnWidth(0, 25);
    for (int c = 1; c <= table.ColumnCount; ++c) {
        auto* heading = new QTableWidgetItem(QString::number(c) + QLatin1Char('.'));
        heading->setFlags(Qt::ItemIsEnabled);
        StringGrid->setItem(0, c, heading);
    }
    // Rows shorter than ColumnCount leave cells without items, which CellText reads as empty.
    for (int r = 0; r < table.Rows.size(); ++r)
        for (int c = 0; c < table.Rows[r].size(); ++c)
            StringGrid->setItem(r + 1, c + 1, new QTableWidgetItem(table.Rows[r][c]));
}

int TfImportList::LastRow() const
{
    return StringGrid->rowCount() - 1;
}

// Takes the column first, then the row; a cell without an item gives an empty string.
QString TfImportList::CellText(int col, int row) const
{
    const QTableWidgetItem* item = StringGrid->item(row, col);
    return item ? item->text() : QString();
}

void TfImportList::Prepare(const QString& Caption)
{
    setWindowTitle(Caption);
    Button1->setText(GetString(4));
    Button_Insert->setText(GetString(656));
    Button_Overwrite->setText(GetString(658));
    Button_Insert->setToolTip(GetString(23823));
    Button_Overwrite->setToolTip(GetString(23824));
    Button1->setToolTip(GetString(23825));
}

// Scans rows 1 to LastRow of the chosen column. Each trimmed cell must be non-empty and parse with
// TryStrToFloatNeutral, and the first failure stops the scan. With no column chosen it returns
// false without a message.
bool TfImportList::CheckSelectedColumn()
{
    const int col = FSelectedColumn;
    if (col <= 0)
        return false;
    for (int row = 1; row <= LastRow(); ++row) {
        const QString text = CellText(col, row).trimmed();
        double value = 0;
        bool ok = true;
        if (text.isEmpty()) {
            MessageDlg(GetString(kEmptyCellText, { row, col }), TMsgDlgType::mtInformation, mbOK);
            ok = false;
        } else if (!TryStrToFloatNeutral(text, value)) {
            MessageDlg(GetString(kNotNumberText, { row, col }), TMsgDlgType::mtError, mbRetry);
            ok = false;
        }
        if (!ok) {
            // On failure the choice is dropped and the bad cell becomes current, so the delegate
            // now paints that one cell navy.
            FSelectedColumn = 0;
            StringGrid->setCurrentCell(row, col);
            StringGrid->setFocus();
            StringGrid->viewport()->update();
            return false;
        }
    }
    return true;
}

// With no column it warns and returns false; otherwise the cell check decides.
bool TfImportList::ConfirmChoice()
{
    if (FSelectedColumn <= 0) {
        MessageDlg(GetString(kNoColumnText), TMsgDlgType::mtWarning, mbRetry);
        return false;
    }
    return CheckSelectedColumn();
}

// 0 means no column; the whole viewport repaints because a whole column changes colour.
void TfImportList::ChooseColumn(int col)
{
    FSelectedColumn = col;
    StringGrid->viewport()->update();
}

bool TfImportList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // columnAt and rowAt give -1 beyond the last column or row.
        const QPoint at = press->position().toPoint();
        FMouseCol = StringGrid->columnAt(at.x());
        FMouseRow = StringGrid->rowAt(at.y());
        // A press on a heading chooses that column and is swallowed, so the grid does not move its
        // current cell into row 0.
        if (FMouseRow == 0 && FMouseCol >= 1) {
            ChooseColumn(FMouseCol);
            return true;
        }
        // A press on a data cell drops the choice and passes on, making that cell current; presses
        // on column 0 or outside the cells keep the choice.
        if (FMouseRow >= 1 && FMouseCol >= 1)
            ChooseColumn(0);
    }
    return QDialog::eventFilter(watched, event);
}

// Polled every 100 ms while shown, and once at show so the buttons are right before the first
// tick.
void TfImportList::Timer1Timer()
{
    const bool chosen = FSelectedColumn > 0;
    Button_Insert->setEnabled(chosen);
    Button_Overwrite->setEnabled(chosen);
}

void TfImportList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Timer1Timer();
    Timer1->start();
}

void TfImportList::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

// Every way out passes here, so the timer stops with the dialog.
void TfImportList::done(int result)
{
    Timer1->stop();
    QDialog::done(result);
}

// Escape and the close box give 2, the same code as Cancel.
void TfImportList::reject()
{
    done(2);
}

} // namespace orvek
