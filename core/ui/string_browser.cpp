/*
 * Implements a read-only browser over the string table. OpenStringList builds a SELECT from
 * columnOrder_, keeps only names in the fixed column list, loads every row into a query model,
 * then aligns the header, titles, hidden columns and widths, and moves to the row with the given
 * ID. Dragging a header section makes that column first and reopens the list sorted by it. A 50 ms
 * timer rewrites the record panel only when the current ID changes. Double-click or Enter opens
 * the edit dialog; a changed text is written back, the list reopened and StringsChanged set.
 */
#include "core/ui/string_browser.h"

#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/edit_strings.h"
#include "core/ui/ui_text.h"
#include "platform/collation.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/ui/window_placement.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace orvek {

namespace {

// The only column names that may reach the SQL text of the list.
const QStringList kTableColumns { QStringLiteral("ID"), QStringLiteral("StringID"), QStringLiteral("English"),
    QStringLiteral("Slovak"), QStringLiteral("Czech") };

// Model columns after the two grid columns; hidden.
constexpr int kIdColumn = 2;

// The title of a language column in the program's language.
QString ColumnTitle(const QString& column)
{
    // Only English and Slovak get titles from the program's texts; other names show as they are.
    if (column == QLatin1String("English"))
        return UiText(23800, column);
    if (column == QLatin1String("Slovak"))
        return UiText(23801, column);
    return column;
}

int ColumnWidth(const QString& column)
{
    // English columns are 240 pixels wide and every other shown column 253.
    return column == QLatin1String("English") ? 240 : 253;
}

} // namespace

TfOrvek2::TfOrvek2(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvek2"));
    Q_Strings = new QSqlQueryModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(Q_Strings);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    // Row height is the font height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The dialog filters the grid's key presses before the grid handles them; see eventFilter.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { ColumnMoved(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { EditCurrentRow(); });

    PopupMenu1 = new QMenu(this);
    ExportStringIDID1 = PopupMenu1->addAction(QStringLiteral("Export <StringID = ID>"));
    ExportStringIDID1->setObjectName(QStringLiteral("ExportStringIDID1"));
    connect(ExportStringIDID1, &QAction::triggered, this, [] {
        QString error;
        // A failed export shows the error text it reported.
        if (!ExportStringIDs(&error))
            ShowMessage(error);
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetView(DBGrid1);
    // The same label as the navigator's. Row counting is left off, so Timer1Timer writes the panel
    // instead.
    Panel_RecNo = DBNavigator1->Panel_RecNo;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NavigatorRow(DBNavigator1));
    layout->addWidget(DBGrid1);
    resize(560, 520);

    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TfOrvek2::Timer1Timer);
}

void TfOrvek2::OpenStringList(int id)
{
    // Empty when columnOrder_ is empty; the check below then keeps the query from running.
    const QString first = columnOrder_.value(0);
    QSqlDatabase db = OpenFolderDatabase(QString::fromLatin1(kStringsConnection), StringTableFolder(), false);
    QStringList select;
    // Grid columns come first, then ID, StringID and Czech. Example: {English, Slovak} selects
    // English, Slovak, ID, StringID, Czech, which puts ID at model column 2, the hidden ID column.
    // Unknown names are dropped, so only listed names reach the SQL text.
    for (const QString& column : columnOrder_ + QStringList { "ID", "StringID", "Czech" })
        if (kTableColumns.contains(column))
            select << QuoteName(column);
    QSqlQuery query(db);
    // With the database closed or an unlisted first column, no SQL is run.
    if (db.isOpen() && kTableColumns.contains(first)) {
        ExecBound(query,
            QStringLiteral("SELECT %1 FROM Strings ORDER BY %2 COLLATE %3, ID")
                .arg(select.join(QStringLiteral(", ")), QuoteName(first), QString::fromLatin1(kSlovakCollation)));
    }
    Q_Strings->setQuery(std::move(query));
    // Fetching every row makes rowCount the full count, which the ID search, the navigator's Last
    // button and the panel's count depend on.
    while (Q_Strings->canFetchMore())
        Q_Strings->fetchMore();

    QHeaderView* header = DBGrid1->horizontalHeader();
    {
        // The model now carries the columns in the grid's order; the header shows them
        // as they come.
        const QSignalBlocker block(header);
        // Returns every section to its logical place, because the SELECT already delivers the
        // columns in the chosen order.
        for (int logical = 0; logical < Q_Strings->columnCount(); ++logical)
            if (header->visualIndex(logical) != logical)
                header->moveSection(header->visualIndex(logical), logical);
    }
    for (int column = 0; column < columnOrder_.size(); ++column)
        Q_Strings->setHeaderData(column, Qt::Horizontal, ColumnTitle(columnOrder_[column]));
    // Hides ID and everything after it; only the two language columns show.
    for (int column = 0; column < Q_Strings->columnCount(); ++column)
        DBGrid1->setColumnHidden(column, column >= kIdColumn);
    for (int column = 0; column < columnOrder_.size(); ++column)
        DBGrid1->setColumnWidth(column, ColumnWidth(columnOrder_[column]));

    // Row 0 is used when id is 0 or no row carries it.
    int row = 0;
    if (id != 0)
        for (int r = 0; r < Q_Strings->rowCount(); ++r)
            if (Q_Strings->index(r, kIdColumn).data().toInt() == id) {
                row = r;
                break;
            }
    DBNavigator1->MoveTo(row);
    // Clears the last shown ID so the call just below rewrites the panel for the reloaded list,
    // even when the current ID is unchanged.
    LastShownID = -1;
    Timer1Timer();

    setWindowTitle(ActionCaption);
    DBNavigator1->ApplyHints();
    if (!Timer1->isActive())
        Timer1->start();
}

int TfOrvek2::CurrentID() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    // 0 means no current row.
    return current.isValid() ? Q_Strings->index(current.row(), kIdColumn).data().toInt() : 0;
}

QString TfOrvek2::ColumnOrderFromHeader() const
{
    const QHeaderView* header = DBGrid1->horizontalHeader();
    // Among the grid columns, picks the one now shown furthest left, that is, the one dragged to
    // the front.
    int best = -1, bestVisual = INT_MAX;
    for (int logical = 0; logical < columnOrder_.size(); ++logical)
        if (header->visualIndex(logical) < bestVisual) {
            bestVisual = header->visualIndex(logical);
            best = logical;
        }
    return best >= 0 ? columnOrder_[best] : QString();
}

void TfOrvek2::ColumnMoved()
{
    const QString first = ColumnOrderFromHeader();
    if (first.isEmpty())
        return;
    // Example: with {English, Slovak}, dragging Slovak to the front gives {Slovak, English}.
    QStringList order { first };
    for (const QString& column : columnOrder_)
        if (column != first)
            order << column;
    columnOrder_ = order;
    // Reopened after the move has finished, sorted by the new first column.
    QTimer::singleShot(0, this, [this, id = CurrentID()] { OpenStringList(id); });
}

void TfOrvek2::Timer1Timer()
{
    const int id = CurrentID();
    // Unchanged ID: the panel already shows this row.
    if (id == LastShownID)
        return;
    const int row = DBGrid1->currentIndex().row();
    // The panel shows the 1-based row; with no current row it shows 0.
    DBNavigator1->ShowRecordNumber(row + 1, Q_Strings->rowCount());
    LastShownID = id;
}

void TfOrvek2::EditCurrentRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int id = CurrentID();
    // The positions in columnOrder_ match model columns because the SELECT lists them first in
    // that order. A missing name gives -1 and an invalid index, whose text is empty.
    const int englishColumn = int(columnOrder_.indexOf(QStringLiteral("English")));
    const int slovakColumn = int(columnOrder_.indexOf(QStringLiteral("Slovak")));
    const QString english = Q_Strings->index(row, englishColumn).data().toString();
    const QString slovak = Q_Strings->index(row, slovakColumn).data().toString();

    // Uses the shared edit dialog when one exists; otherwise a temporary one, owned here and
    // destroyed on return.
    TfEditStrings* dialog = fEditStrings;
    std::unique_ptr<TfEditStrings> own;
    if (!dialog) {
        own = std::make_unique<TfEditStrings>(this);
        dialog = own.get();
    }
    dialog->Edit_English->setText(english);
    dialog->Edit_Slovak->setText(slovak);
    const OpenedFrom opened(dialog, this);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QString newEnglish = dialog->Edit_English->text();
    const QString newSlovak = dialog->Edit_Slovak->text();
    // Nothing is written when both texts are unchanged.
    if (newEnglish == english && newSlovak == slovak)
        return;
    QString error;
    if (!UpdateStringTexts(id, newEnglish, newSlovak, &error)) {
        ShowMessage(error);
        return;
    }
    OpenStringList(id);
    // Set only after a successful write.
    StringsChanged = true;
}

bool TfOrvek2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert and Delete are swallowed so the grid never adds or removes rows.
        if (key == Qt::Key_Insert || key == Qt::Key_Delete)
            return true;
        // Down on the last row is swallowed.
        if (key == Qt::Key_Down && DBGrid1->currentIndex().row() >= Q_Strings->rowCount() - 1)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter edits the current row instead of moving to the next one.
            EditCurrentRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfOrvek2::done(int result)
{
    // The timer stops before the model is cleared so no tick reads the emptied model.
    Timer1->stop();
    Q_Strings->clear();
    QDialog::done(result);
}

} // namespace orvek
