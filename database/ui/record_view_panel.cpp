/*
 * Puts the record list on screen: a TFolderListPanel is built over a TRecordView, its controls and
 * actions are aliased under this panel's names, and RecordListModel feeds the grid by reading rows
 * and fields straight from the view. Moving a grid column makes the shown order the view's column
 * order and re-runs the grid. Resizing a column stores the width in the view's grid descriptors,
 * except while applyingWidths_ is set. Every refresh first changes the view and then calls
 * SyncGridToView, which resets the model, reapplies the widths and reselects the view's current
 * row. Deleting records moves them to the deleted folder, or removes them for good when that
 * folder is shown.
 */
#include "database/ui/record_view_panel.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/grid_routines.h"
#include "database/data_module.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/record_writes.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/input_search_string.h"
#include "database/ui/shown_names.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/named_action.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlDatabase>
#include <QVBoxLayout>

#include <algorithm>

namespace orvek {

// The rows of the record view as the grid shows them: the shown columns by field name.
class RecordListModel : public TFolderListModel {
public:
    // Holds no rows of its own; every count, value and title is read from the view on demand.
    RecordListModel(TRecordView& view, QObject* parent)
        : TFolderListModel(parent)
        , view_(view)
    {
    }
    // Begin and end come back to back because the view has already changed its rows; the pair only
    // makes attached views read the row count, columns and data again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : view_.RowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // One column per entry of ColumnFields, in that order.
        return parent.isValid() ? 0 : int(view_.ColumnFields.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The tooltip shows a text the column cuts off whole.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid())
            return QVariant();
        // The column's field name is turned into an answer-field number, and that field of the row
        // is formatted as text. A column past ColumnFields yields an empty name through value().
        return StoredValueText(
            view_.Field(index.row(), RecordAnswerFieldNumber(view_.ColumnFields.value(index.column()))));
    }
    int RowID(int row) const override { return view_.RowID(row); }
    QString ColumnField(int column) const override { return view_.ColumnFields.value(column); }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Rows are numbered from 1: section 0 shows 1.
        if (orientation == Qt::Vertical)
            return section + 1;
        const QString field = view_.ColumnFields.value(section);
        // The first descriptor of the field with a non-empty Title supplies the caption; with
        // none, the raw field name is shown.
        for (const TDefaultFieldRec& descriptor : view_.RecordGridDescriptors)
            if (descriptor.FieldName == field && !descriptor.Title.isEmpty())
                return descriptor.Title;
        return field;
    }

private:
    TRecordView& view_;
};

RecordViewPanel::RecordViewPanel(DatabaseSession* session, QWidget* parent)
    : QWidget(parent)
    , view_(std::make_unique<TRecordView>(session))
    , session_(session)
{
    setObjectName(QStringLiteral("RecordViewPanel"));
    // view_ is built in the initializer list, so it exists before FolderList gets it together with
    // the RecordViewOpen and FClosing flags.
    FolderList
        = new TFolderListPanel(*this, *view_, view_->RecordViewOpen, FClosing, RecordListOptions(), session, this);
    ComboBox_MainID = FolderList->ComboBox_MainID;
    DBTreeView = FolderList->Tree;
    DBTreeView->setIndentation(23);
    DBGrid_Tree = FolderList->Grid;
    Panel_RecordList = FolderList->Panel_List;
    DBNavigator_Tree = FolderList->Navigator;
    Panel_RecNo = FolderList->Panel_RecNo;
    model_ = new RecordListModel(*view_, this);
    FolderList->SetModel(model_);
    // The grid's selection model is connected only after FolderList->SetModel has run. A cleared
    // current index becomes row -1 in the view.
    connect(DBGrid_Tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { view_->SetCurrentRow(current.isValid() ? current.row() : -1); });
    connect(DBGrid_Tree->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        // The display order becomes the sort order; the current record stays current.
        const QStringList fields = FolderList->ShownColumnFields();
        // The current record's ID is taken before the reset so that RefreshGrid can make the same
        // record current again. The blocker keeps the header's reset signals from reaching this or
        // other slots. The reset drops the header's own moved-section mapping, so the new order
        // lives only in ColumnFields.
        QHeaderView* header = DBGrid_Tree->horizontalHeader();
        const int current = view_->CurrentRowID();
        const QSignalBlocker blocker(header);
        header->reset();
        view_->ColumnFields = fields;
        // With the view closed, the new order only waits for the next refresh.
        if (view_->RecordViewOpen)
            RefreshGrid(current);
    });
    // A width the user gives a column stays with its field for the session (and is
    // stored with the layout when the window closes).
    connect(DBGrid_Tree->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Widths set by ApplyColumnWidths or during a model reset are not taken as the user's
        // choice.
        if (applyingWidths_)
            return;
        const QString field = view_->ColumnFields.value(column);
        // A column index past ColumnFields gives an empty field, which matches no descriptor;
        // every descriptor with the field's name gets the width.
        for (TDefaultFieldRec& descriptor : view_->RecordGridDescriptors)
            if (!field.isEmpty() && descriptor.FieldName == field)
                descriptor.Width = width;
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FolderList, 1);

    ActionSelectAllRecords = FolderList->ActionSelectAllRecords;
    ActionUnSelectAllRecords = FolderList->ActionUnSelectAllRecords;
    ActionEnableDisableMultiselection = FolderList->ActionEnableDisableMultiselection;
    ActionZobrazitVsetkyMerania = FolderList->ActionShowAll;
    ActionShowUnassigned = FolderList->ActionShowUnassigned;
    ActionShowDeleted = FolderList->ActionShowDeleted;
    ActionSearchMeasurement = FolderList->ActionSearch;
    ActionMoveSelectedRecordTo = FolderList->ActionMoveSelectedRecordTo;
    ActionInsertNewFolder = FolderList->ActionInsertNewFolder;
    ActionInsertNewSub_folder = FolderList->ActionInsertNewSub_folder;
    ActionRenameFolder = FolderList->ActionRenameFolder;
    ActionDeleteFolder = FolderList->ActionDeleteFolder;
    ActionCollapseFolderStructure = FolderList->ActionCollapseFolderStructure;
    ActionExpandFolderStructure = FolderList->ActionExpandFolderStructure;
    ActionNewGroupOfFolders = FolderList->ActionNewGroupOfFolders;
    ActionRenameGroupOfFolders = FolderList->ActionRenameGroupOfFolders;
    ActionDeleteGroupOfFolders = FolderList->ActionDeleteGroupOfFolders;
    // The folder list's actions are also added to this widget, so their shortcuts work in this
    // panel's window.
    for (QAction* action : FolderList->actions())
        addAction(action);
    // Each entry holds the member that receives the action, the action's object name and the
    // handler MakeAction connects.
    const struct {
        QAction** action;
        const char* name;
        void (RecordViewPanel::*handler)();
    } recordActions[] = {
        { &ActionDeleteRecord, "ActionDeleteRecord", &RecordViewPanel::DeleteSelectedRecords },
        { &aShowAllUsers, "aShowAllUsers", &RecordViewPanel::aShowAllUsersExecute },
        { &ActionEditRecord, "ActionEditRecord", &RecordViewPanel::ActionEditRecordExecute },
        { &ActionUrobitKopiuZaznamu, "ActionUrobitKopiuZaznamu", &RecordViewPanel::ActionUrobitKopiuZaznamuExecute },
        { &ActionExportTreeToFileAs, "ActionExportTreeToFileAs", &RecordViewPanel::ActionExportTreeToFileAsExecute },
        { &ActionNewRecFromTemplateTree, "ActionNewRecFromTemplateTree",
            &RecordViewPanel::ActionNewRecFromTemplateTreeExecute },
        { &ActionShowSourceTemplateFromDB, "ActionShowSourceTemplateFromDB",
            &RecordViewPanel::ActionShowSourceTemplateFromDBExecute },
    };
    for (const auto& made : recordActions)
        *made.action = MakeAction(made.name, made.handler);
    // These run before ApplyTexts, which sets texts on the record actions and, through
    // ApplySessionTexts, on the session actions, so those actions must already exist.
    MakeSessionActions();
    MakeValidationActions();
    ApplyTexts();
}

QAction* RecordViewPanel::MakeAction(const char* name, void (RecordViewPanel::*handler)(), bool checkable)
{
    QAction* action = NamedAction(this, name, handler, checkable);
    addAction(action);
    return action;
}

void RecordViewPanel::ApplyTexts()
{
    // Pairs of an action and its string-table number; the caption and the tooltip get the same
    // text.
    const std::pair<QAction*, int> texts[] = { { ActionUrobitKopiuZaznamu, 879 }, { aShowAllUsers, 638 },
        { ActionEditRecord, 349 }, { ActionDeleteRecord, 350 }, { ActionExportTreeToFileAs, 344 },
        { ActionNewRecFromTemplateTree, 342 }, { ActionShowSourceTemplateFromDB, 392 } };
    for (const auto& [action, text] : texts) {
        action->setText(GetString(text));
        action->setToolTip(GetString(text));
    }
    FolderList->ApplyTexts();
    ApplySessionTexts();
    // The group name is looked up again only while someone is logged in (CurrentUserID > 0).
    if (CurrentUserID > 0)
        CurrentGroupName = ShownGroupName(CurrentGroupID);
    // Only the titles are copied, matched by index, so widths the user gave this session survive a
    // change of language.
    const TRecordGridDescriptors titles = MakeRecordGridDescriptors();
    for (size_t i = 0; i < titles.size(); ++i)
        view_->RecordGridDescriptors[i].Title = titles[i].Title;
    // The reset makes the header show the new titles; widths are reapplied afterwards because
    // FitColumnsToTitles depends on the titles.
    model_->Reset();
    ApplyColumnWidths();
}

RecordViewPanel::~RecordViewPanel()
{
    // FClosing is set first, so folder-list handlers fired during teardown do nothing. FolderList
    // is deleted here, while view_, a member destroyed after this body, still exists.
    FClosing = true;
    // The folder-list panel goes while the record view it shows still exists.
    delete FolderList;
    FolderList = nullptr;
}

FolderTableCursor& RecordViewPanel::IDTable_Tree()
{
    return *FolderList->Folders;
}

bool RecordViewPanel::PauseTimer()
{
    // Returns whether the main timer was running, so that ResumeTimer can restore it; without a
    // main window it returns false.
    return MainWindow() && MainWindow()->StopMainTimer();
}

void RecordViewPanel::ResumeTimer(bool running)
{
    if (MainWindow())
        MainWindow()->RestoreMainTimer(running);
}

void RecordViewPanel::SaveShownItem()
{
    if (MainWindow() && MainWindow()->FModified())
        MainWindow()->SaveRecordDiagram();
}

// The reload flag is not used; a recordID of 0 keeps the row that RefreshRecordView chose.
void RecordViewPanel::RequeryList(int recordID, bool)
{
    // Every new list reloads the shown record (see TRecordView::RefreshRecordView).
    RefreshRecordView();
    if (recordID != 0)
        RefreshGrid(recordID);
}

QString RecordViewPanel::FolderOfItem(int recordID)
{
    return view_->FolderOfRecord(recordID);
}

void RecordViewPanel::UpdateActions()
{
    if (MainWindow())
        MainWindow()->UpdateActions(view_->RowCount() > 0 ? 1 : 0);
}

QSqlDatabase RecordViewPanel::RecordsDatabase() const
{
    // With no session, a default-constructed (invalid) QSqlDatabase is returned.
    return session_ ? session_->Database(AliasDB) : QSqlDatabase();
}

TNewRecord RecordViewPanel::NewRecordInShownFolder()
{
    // The group, user name and user ID come from the logged-in user; the folder is NewItemFolder
    // of the folder the list shows.
    TNewRecord record;
    record.GroupID = CurrentGroupID;
    record.FolderColumn = View().FolderColumn;
    record.FolderID = NewItemFolder(View().CurrentFolderID);
    record.UserName = CurrentUserName;
    record.UserID = CurrentUserID;
    return record;
}

void RecordViewPanel::OpenMeasurementView(int lastRecordID)
{
    MainTimerPause pause;
    StoreCellComments = true;
    LoadValuesOnPaste = true;
    AskOnPaste = false;
    CurrentRecordID = 0;
    // RecordViewOpen stays false while the combo, tree and grid are rebuilt, so the column-move
    // handler does not refresh halfway; it turns true only after RefreshGrid.
    view_->RecordViewOpen = false;
    if (MainWindow()) {
        MainWindow()->SetLastRecNo(0);
        MainWindow()->ResetUndo();
    }
    // A negative ID, the default -1, is passed to LoadLastRecordOfUser to stand for the record
    // this user was shown last.
    if (lastRecordID < 0)
        LoadLastRecordOfUser(CurrentUserID, lastRecordID);
    // The order matters: the combo fills, the group's folder table is bound, the record's folder
    // is selected, and only then does the tree's current node give the folder the query is built
    // on.
    FolderList->FillFolderGroupCombo(CurrentGroupID);
    FolderList->BindFolderTable(CurrentGroupID);
    FolderList->SelectFolderOfItem(lastRecordID);
    view_->CurrentFolderID = DBTreeView->GetNodeID(DBTreeView->currentItem());
    view_->BuildTreeQuery();
    view_->ApplyTreeQuery();
    RefreshGrid(lastRecordID);
    view_->RecordViewOpen = true;
    DBGrid_Tree->setFocus();
    if (MainWindow())
        MainWindow()->UpdateActions(view_->RowCount() > 0 ? 1 : 0);
}

void RecordViewPanel::RefreshRecordView()
{
    // The view takes its folder from the tree's selection before it rebuilds.
    view_->CurrentFolderID = FolderList->SelectedFolderID();
    view_->RefreshRecordView();
    // When the view reports an undone request, the folder list shows its state again.
    if (view_->RequestUndone())
        FolderList->ShowState(CurrentGroupID);
    SyncGridToView();
}

void RecordViewPanel::RefreshGrid(int recordID)
{
    view_->RefreshGrid(recordID);
    SyncGridToView();
}

void RecordViewPanel::ApplyColumnWidths()
{
    // The rollback clears the flag at the end of the scope, so none of the resizes below is stored
    // as a user width.
    const QScopedValueRollback<bool> applying(applyingWidths_, true);
    // Each column keeps its descriptor's width; SampleID has none and starts at 45. No
    // column is narrower than its title, and the date column shows a whole date.
    const int dateWidth
        = DBGrid_Tree->fontMetrics().horizontalAdvance(DateToShortText(QDate(2000, 12, 28)) + u' ') + 16;
    for (int column = 0; column < view_->ColumnFields.size(); ++column) {
        int width = 45;
        for (const TDefaultFieldRec& descriptor : view_->RecordGridDescriptors)
            if (descriptor.FieldName == view_->ColumnFields.at(column) && descriptor.Width > 0)
                width = descriptor.Width;
        if (view_->ColumnFields.at(column) == QLatin1String("Datum"))
            width = std::max(width, dateWidth);
        DBGrid_Tree->setColumnWidth(column, width);
    }
    // Columns are then widened to fit their titles, still inside the guard.
    FitColumnsToTitles(*DBGrid_Tree);
}

void RecordViewPanel::SyncGridToView()
{
    {
        // A model reset can resize sections. Its own guard keeps those sizes out of the
        // descriptors before the widths are set again.
        const QScopedValueRollback<bool> applying(applyingWidths_, true);
        model_->Reset();
    }
    ApplyColumnWidths();
    const int row = view_->CurrentRow();
    // With row -1 the selection stays as the reset left it.
    if (row >= 0)
        DBGrid_Tree->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A search that is already checked keeps the action enabled, so it can be turned off even when
    // the view disallows search.
    ActionSearchMeasurement->setEnabled(view_->SearchEnabled || ActionSearchMeasurement->isChecked());
    FolderList->ShowRecordNumber();
}

void RecordViewPanel::DeleteSelectedRecords()
{
    MainTimerPause pause;
    // Stops when no ID was collected.
    if (!FolderList->CollectSelectedIds())
        return;
    const QVector<qint64>& ids = FolderList->SelectedIds;
    QSqlDatabase db = RecordsDatabase();
    const QString caption = WithoutAccessKey(ActionDeleteRecord->text());
    // Outside the deleted folder, deleting means moving. The list is refreshed even when the post
    // failed, so that it shows what the database holds, and the error is shown after that.
    if (view_->CurrentFolderID != QString::fromLatin1(kDeletedFolder)) {
        const TRecordBatch batch = MoveRecordsToDeletedFolder(db, ids, caption);
        RefreshRecordView();
        if (!batch.Posted)
            MessageDlg(batch.Error, TMsgDlgType::mtError, mbOK);
        return;
    }
    // A single record gets confirmation text 335; several get warning 870 with their count.
    const int answer = ids.size() == 1
        ? MessageDlg(GetString(335), TMsgDlgType::mtConfirmation, mbYesNo)
        : MessageDlg(GetString(870, { int(ids.size()) }), TMsgDlgType::mtWarning, mbYesNo);
    if (answer != mrYes)
        return;
    // The row after the current one becomes current once the deleted rows are gone.
    const int next = view_->RowID(view_->CurrentRow() + 1);
    // The diagram is cleared only if the record it shows was among those deleted and the post
    // succeeded.
    const bool shownDeleted = ids.contains(CurrentRecordID);
    const TRecordBatch batch = DeleteRecordsForGood(db, ids, CurrentUserID, caption);
    if (shownDeleted && batch.Posted && MainWindow())
        MainWindow()->ClearDiagram();
    // The query runs again before the reselect, and the main window is asked to reload the record
    // now current.
    view_->ApplyTreeQuery();
    RefreshGrid(next);
    if (MainWindow())
        MainWindow()->RequestRecordReload();
    // An error takes precedence; otherwise text 21900 reports how many records were locked and not
    // deleted.
    if (!batch.Posted)
        MessageDlg(batch.Error, TMsgDlgType::mtError, mbOK);
    else if (batch.Locked > 0)
        MessageDlg(GetString(21900, { batch.Locked }), TMsgDlgType::mtInformation, mbOK);
    // An emptied list disables the record-dependent actions.
    if (view_->RowCount() == 0 && MainWindow())
        MainWindow()->UpdateActions(0);
}

void RecordViewPanel::aShowAllUsersExecute()
{
    MainTimerPause pause;
    // A changed diagram is saved before the list changes under it.
    if (MainWindow() && MainWindow()->FModified())
        MainWindow()->SaveRecordDiagram();
    // The owner filter is set to 0 and the list is rebuilt.
    view_->ShownOwnerID = 0;
    RefreshRecordView();
    if (MainWindow())
        MainWindow()->UpdateActions(view_->RowCount() > 0 ? 1 : 0);
}

} // namespace orvek
