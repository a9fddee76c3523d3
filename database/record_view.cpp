/*
 * Keeps the record list behind the grid. BuildTreeQuery turns the view state into a bound
 * statement, ApplyTreeQuery runs it into a sortable answer table, and RefreshGrid sorts that table
 * by the shown columns and picks the current row. RefreshRecordView chains the three, saving a
 * modified diagram first. currentRow_ and listKept_ carry state between these steps: a list kept
 * after the server could not answer stops the later steps from touching the grid, the row or the
 * main window.
 */
#include "database/record_view.h"

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "core/services.h"
#include "database/data_module.h"
#include "database/diagram_row_counters.h"
#include "database/session.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

TRecordView::TRecordView(DatabaseSession* session)
    : RecordGridDescriptors(MakeRecordGridDescriptors())
    , session_(session)
    , query_(session)
{
    query_.DatabaseName = AliasDB;
    query_.UsePrivateAnswerFolder(QStringLiteral("RecordList"));
}

TRecordView::~TRecordView()
{
    Close();
}

void TRecordView::Close()
{
    query_.Close();
    currentRow_ = -1;
}

void TRecordView::BuildTreeQuery()
{
    // The empty folder is replaced in the view state itself, not only in the request, so later
    // reads of CurrentFolderID see the unassigned folder.
    if (CurrentFolderID.isEmpty())
        CurrentFolderID = QString::fromLatin1(kUnassignedFolder);
    TRecordViewRequest request;
    request.UserRights = CurrentUserRights;
    request.CurrentUserID = CurrentUserID;
    request.ShownOwnerID = ShownOwnerID;
    request.GroupID = CurrentGroupID;
    request.ViewMode = ViewMode;
    request.FolderID = CurrentFolderID;
    request.FolderColumn = FolderColumn;
    request.SearchActive = SearchActive;
    request.SearchField = ColumnFields.value(0);
    request.SearchKind = SearchKind;
    request.SearchText = SearchText;
    int owner = ShownOwnerID;
    // ShownOwnerID changes only when the statement is built; a refused request keeps the previous
    // owner, and the status bar is refreshed either way.
    if (BuildRecordStatement(request, TreeSQL, &owner))
        ShownOwnerID = owner;
    // The status bar names whose records the list shows.
    if (MainWindowService* window = MainWindow()) {
        const std::array<QString, 4> texts = CurrentStatusBarTexts(ShownOwnerID);
        window->SetStatusBarTexts(QStringList(texts.begin(), texts.end()));
    }
}

bool TRecordView::ApplyTreeQuery(QString* error)
{
    // Cleared first so an empty statement, which returns before Reopen, never reports a kept list
    // from an earlier run.
    listKept_ = false;
    if (TreeSQL.Sql.isEmpty()) {
        Close();
        return false;
    }
    query_.SQL = TreeSQL.Sql;
    query_.Params = TreeSQL.Values;
    const bool opened = query_.Reopen(error, &listKept_);
    // A kept list leaves the answer table unchanged, so the current row still points into it and
    // is not reset.
    if (!listKept_)
        currentRow_ = -1;
    return opened;
}

void TRecordView::RefreshGrid(int recordID)
{
    MainTimerPause pause;
    RecordGridSortFields = RecordSortFieldsFromColumnFields(RecordGridDescriptors, ColumnFields);
    MainWindowService* window = MainWindow();
    // The sort fields are recomputed even for a kept list, but the table is not re-sorted and
    // SearchEnabled keeps its old value.
    if (listKept_)
        return;
    if (RowCount() == 0) {
        GridRecordCount = 0;
        currentRow_ = -1;
        if (window) {
            window->ClearDiagram();
            window->ResetUndo();
            window->RefreshEquationsPage();
        }
    } else {
        const TSortKeys keys = RecordSortKeys(RecordGridDescriptors, RecordGridSortFields);
        int sorted = 0;
        if (!keys.FieldNumbers.isEmpty())
            query_.SortAnswerTable(
                int(keys.FieldNumbers.size()), keys.FieldNumbers, keys.SortOrders, keys.CaseInsensitive, sorted);
        GridRecordCount = RowCount();
        // LocateRecord writes back the first row's ID when asked for 0, so a copy is passed; a
        // record no longer in the list falls back to row 0.
        int id = recordID;
        currentRow_ = LocateRecord(id);
        if (currentRow_ < 0)
            currentRow_ = 0;
    }
    SearchEnabled = RecordSearchAllowed(ColumnFields.value(0));
}

void TRecordView::RefreshRecordView()
{
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    // The shown record is left through the timer's own path, so its lock is released
    // and a modified or undone state is saved instead of being dropped.
    if (window && window->FModified())
        window->SaveRecordDiagram();
    BuildTreeQuery();
    // Its result is not checked here; only a kept list stops the refresh before the reload request
    // and the regrid.
    ApplyTreeQuery();
    if (listKept_)
        return;
    if (window)
        window->RequestRecordReload();
    RefreshGrid(0);
}

int TRecordView::LocateRecord(int& recordID)
{
    const int count = RowCount();
    if (recordID == 0) {
        if (count == 0)
            return -1;
        recordID = RowID(0);
        return 0;
    }
    for (int row = 0; row < count; ++row)
        if (RowID(row) == recordID)
            return row;
    return -1;
}

QString TRecordView::FolderOfRecord(int recordID)
{
    // The column name is checked before it is spliced into the statement, because only the ID can
    // be bound.
    if (!IsFolderColumn(FolderColumn) || !session_)
        return QString();
    QSqlDatabase db = session_->Database(AliasDB);
    QSqlQuery query(db);
    if (db.isOpen()
        && ExecBound(query,
            QStringLiteral("SELECT ") + QuoteName(FolderColumn) + QStringLiteral(" FROM TreeDB WHERE ID = ?"),
            { recordID })
        && query.next())
        return query.value(0).toString();
    return QString();
}

int TRecordView::RowCount()
{
    return query_.RowCount();
}

QVariant TRecordView::Field(int row, int field)
{
    return query_.Field(row, field);
}

} // namespace orvek
