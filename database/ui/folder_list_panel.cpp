/*
 * Builds the panel shared by the record and template windows: a group combo above a folder tree
 * bound to a FolderTableCursor, and a list of the folder's items in a grid with a navigator. The
 * options pick the names, tables and behaviour of each window. The panel owns the actions for
 * selection, views, search, folders and groups; each changes the shared TFolderListState and then
 * asks the host to requery the list and update its actions. folderChangeGuard_ counts the panel's
 * own moves of the tree so that TreeChange ignores them. listOpen_ and closing_, the window's
 * flags held by reference, silence the tree and combo handlers while the list is not ready or the
 * window closes.
 */
#include "database/ui/folder_list_panel.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "database/data_module.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/record_writes.h"
#include "database/template_query.h"
#include "database/template_storage.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_actions.h"
#include "database/ui/folder_texts.h"
#include "database/ui/input_search_string.h"
#include "database/ui/shown_names.h"
#include "database/ui/vx_db_grid.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/ui/named_action.h"
#include "platform/ui/window_placement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace orvek {

// The record list keeps the option defaults; only the folder table naming and the move routine are
// set, the move reporting its batch's Posted flag and error.
TFolderListOptions RecordListOptions()
{
    TFolderListOptions options;
    options.FolderTable = RecordFolderTable;
    options.MoveToFolder = [](QSqlDatabase& db, const QVector<qint64>& ids, const QString& folderColumn,
                               const QString& folder, QString* error) {
        const TRecordBatch batch = MoveRecordsToFolder(db, ids, folderColumn, folder);
        *error = batch.Error;
        return batch.Posted;
    };
    return options;
}

// The template list's names, its delete texts and its behaviour flags differ from the defaults.
TFolderListOptions TemplateListOptions()
{
    TFolderListOptions options;
    options.ItemTable = "TemplateDB";
    options.PickerMode = 1;
    options.FolderTable = TemplateFolderTable;
    options.MoveToFolder = [](QSqlDatabase& db, const QVector<qint64>& ids, const QString& folderColumn,
                               const QString& folder, QString* error) {
        QList<int> templateIds;
        // The template move takes int IDs, so each qint64 ID is narrowed.
        for (const qint64 id : ids)
            templateIds << int(id);
        const TMoveResult result = MoveTemplatesToFolder(db, templateIds, folderColumn, folder);
        *error = result.Error;
        return result.Ok;
    };
    options.TreeName = "DBTemplateView";
    options.GridName = "DBGrid_Template";
    options.NavigatorName = "DBNavigator_Template";
    options.RecNoName = "Panel_Template_RecNo";
    options.ListPanelName = "Panel_TemplateList";
    options.ShowAllName = "ActionShowAllTemplates";
    options.SearchName = "ActionSearchTemplates";
    // The current row leads the selected IDs (see CollectSelectedIds).
    options.CurrentRowFirst = true;
    options.RightsArmDragging = true;
    // Folders change only while the list shows one folder's items (see MayChangeFolders).
    options.FoldersOnlyInFolderView = true;
    options.TreeDropAnywhere = true;
    options.DeleteFolderText = 873;
    options.DeleteFolderItemsText = 876;
    options.DeleteFolderBreak = "\n\n";
    // The delete question comes as a confirmation instead of a warning.
    options.DeleteFolderWarns = false;
    // A new group goes into the combo, but the group shown stays.
    options.NewGroupShown = false;
    // Search uses the program's search dialog when it exists, with the text trimmed.
    options.ProgramSearchDialog = true;
    return options;
}

// listOpen and closing are bound by reference to the window's flags, so the window and the panel
// see the same values.
TFolderListPanel::TFolderListPanel(TFolderListHost& host, TFolderListState& state, bool& listOpen, bool& closing,
    const TFolderListOptions& options, DatabaseSession* session, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , state_(state)
    , listOpen_(listOpen)
    , closing_(closing)
    , options_(options)
    , session_(session)
{
    setObjectName(QStringLiteral("FolderListPanel"));
    Folders = new FolderTableCursor(session, this);
    Folders->DatabaseName = AliasDB;
    const struct {
        QAction** action;
        const char* name;
        void (TFolderListPanel::*handler)();
        bool checkable;
    } actions[] = {
        { &ActionSelectAllRecords, "ActionSelectAllRecords", &TFolderListPanel::ActionSelectAllRecordsExecute, false },
        { &ActionUnSelectAllRecords, "ActionUnSelectAllRecords", &TFolderListPanel::ActionUnSelectAllRecordsExecute,
            false },
        { &ActionEnableDisableMultiselection, "ActionEnableDisableMultiselection",
            &TFolderListPanel::ActionEnableDisableMultiselectionExecute, true },
        { &ActionMoveSelectedRecordTo, "ActionMoveSelectedRecordTo",
            &TFolderListPanel::ActionMoveSelectedRecordToExecute, false },
        { &ActionShowAll, options_.ShowAllName, &TFolderListPanel::ActionShowAllExecute, true },
        { &ActionSearch, options_.SearchName, &TFolderListPanel::ActionSearchExecute, true },
        { &ActionShowUnassigned, "ActionShowUnassigned", &TFolderListPanel::ActionShowUnassignedExecute, false },
        { &ActionShowDeleted, "ActionShowDeleted", &TFolderListPanel::ActionShowDeletedExecute, false },
        { &ActionInsertNewFolder, "ActionInsertNewFolder", nullptr, false },
        { &ActionInsertNewSub_folder, "ActionInsertNewSub_folder", nullptr, false },
        { &ActionRenameFolder, "ActionRenameFolder", &TFolderListPanel::ActionRenameFolderExecute, false },
        { &ActionDeleteFolder, "ActionDeleteFolder", &TFolderListPanel::ActionDeleteFolderExecute, false },
        { &ActionCollapseFolderStructure, "ActionCollapseFolderStructure", nullptr, false },
        { &ActionExpandFolderStructure, "ActionExpandFolderStructure", nullptr, false },
        { &ActionNewGroupOfFolders, "ActionNewGroupOfFolders", &TFolderListPanel::ActionNewGroupOfFoldersExecute,
            false },
        { &ActionRenameGroupOfFolders, "ActionRenameGroupOfFolders",
            &TFolderListPanel::ActionRenameGroupOfFoldersExecute, false },
        { &ActionDeleteGroupOfFolders, "ActionDeleteGroupOfFolders",
            &TFolderListPanel::ActionDeleteGroupOfFoldersExecute, false },
    };
    // The two insert actions and the collapse and expand actions get null handlers here; they are
    // connected below and in BuildFolderSide, which is why every action must exist before
    // BuildFolderSide runs.
    for (const auto& made : actions) {
        *made.action = NamedAction(this, made.name, made.handler, made.checkable);
        addAction(*made.action);
    }
    connect(ActionInsertNewFolder, &QAction::triggered, this, [this] { InsertFolder(false); });
    connect(ActionInsertNewSub_folder, &QAction::triggered, this, [this] { InsertFolder(true); });
    BuildFolderSide();
    BuildList();
    ConnectDragging();
    // The panel sees every event of the application through its eventFilter.
    qApp->installEventFilter(this);
}

TFolderListPanel::~TFolderListPanel()
{
    // Set first so that handlers fired while the tree and grid are unbound (TreeChange,
    // ComboBox_MainIDChange) return at once.
    closing_ = true;
    Tree->SetDataSource(nullptr);
    Grid->setModel(nullptr);
}

void TFolderListPanel::BuildFolderSide()
{
    Panel_Group_of_Folders = new QWidget(this);
    Panel_Group_of_Folders->setObjectName(QStringLiteral("Panel_Group_of_Folders"));
    ComboBox_MainID = new QComboBox(Panel_Group_of_Folders);
    ComboBox_MainID->setObjectName(QStringLiteral("ComboBox_MainID"));
    connect(ComboBox_MainID, &QComboBox::currentIndexChanged, this, [this] { ComboBox_MainIDChange(); });
    GroupRow = new QHBoxLayout(Panel_Group_of_Folders);
    GroupRow->setContentsMargins(0, 0, 0, 0);
    GroupRow->addWidget(ComboBox_MainID, 1);

    Tree = new TDBTreeView(this);
    Tree->setObjectName(QString::fromLatin1(options_.TreeName));
    // The tree builds its hierarchy from the folder table's ID, OwnerID and Description columns
    // set below.
    Tree->SetOptions(kFolderWindowTreeOptions);
    Tree->setSortingEnabled(true);
    Tree->SetTableIDField(QStringLiteral("ID"));
    Tree->SetTableParentField(QStringLiteral("OwnerID"));
    Tree->SetTableTextField(QStringLiteral("Description"));
    // Folders are renamed only by the action; the keys "+" and "-" expand and collapse
    // the whole tree, Insert and Delete run the folder actions.
    Tree->OnEditing = [](QTreeWidgetItem*) { return false; };
    Tree->OnChange = [this](QTreeWidgetItem*) { TreeChange(); };
    Tree->OnKeyDown = [this](QKeyEvent* event) { return Tree->ExpandOrCollapseAllOnKey(event); };
    Tree->OnInsertKey = [this](bool asChild) { InsertFolder(asChild); };
    Tree->OnDeleteKey = [this] { ActionDeleteFolderExecute(); };
    // The unassigned and deleted items' folders stay where they are.
    ShowProgramFolders(*Tree);
    Tree->SetDataSource(Folders);
    connect(ActionCollapseFolderStructure, &QAction::triggered, Tree, &QTreeView::collapseAll);
    connect(ActionExpandFolderStructure, &QAction::triggered, Tree, &QTreeView::expandAll);

    FolderLayout = new QVBoxLayout(this);
    FolderLayout->setContentsMargins(0, 0, 0, 0);
    FolderLayout->addWidget(Panel_Group_of_Folders);
    FolderLayout->addWidget(Tree, 1);
}

void TFolderListPanel::BuildList()
{
    Panel_List = new QWidget(this);
    Panel_List->setObjectName(QString::fromLatin1(options_.ListPanelName));
    Grid = new TVxDBGrid(Panel_List);
    Grid->setObjectName(QString::fromLatin1(options_.GridName));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->SetColMovingEnabled(true);
    Navigator = new TDBNavigator(Panel_List);
    Navigator->setObjectName(QString::fromLatin1(options_.NavigatorName));
    Navigator->SetView(Grid);
    // The record-number panel is the navigator's own, renamed for the window.
    Panel_RecNo = Navigator->Panel_RecNo;
    Panel_RecNo->setObjectName(QString::fromLatin1(options_.RecNoName));
    Navigator->ShowRecordNumber(0, 0);
    NavigatorLayout = NavigatorRow(Navigator);
    ListLayout = new QVBoxLayout(Panel_List);
    ListLayout->setContentsMargins(0, 0, 0, 0);
    ListLayout->addLayout(NavigatorLayout);
    ListLayout->addWidget(Grid, 1);
}

// setModel gives the grid a new selection model, so the current-row connection is made again on
// that one after each call.
void TFolderListPanel::SetModel(TFolderListModel* model)
{
    model_ = model;
    Grid->setModel(model);
    Navigator->SetView(Grid);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowRecordNumber(); });
}

void TFolderListPanel::ApplyTexts()
{
    // Each action takes the same string for its text and its tooltip.
    const std::pair<QAction*, int> texts[] = { { ActionShowUnassigned, 884 }, { ActionShowDeleted, 885 },
        { ActionEnableDisableMultiselection, 868 }, { ActionSelectAllRecords, 861 }, { ActionUnSelectAllRecords, 862 },
        { ActionMoveSelectedRecordTo, 863 }, { ActionShowAll, 807 }, { ActionSearch, 808 },
        { ActionInsertNewFolder, 816 }, { ActionInsertNewSub_folder, 817 }, { ActionRenameFolder, 818 },
        { ActionDeleteFolder, 819 }, { ActionCollapseFolderStructure, 820 }, { ActionExpandFolderStructure, 821 },
        { ActionNewGroupOfFolders, 822 }, { ActionDeleteGroupOfFolders, 823 }, { ActionRenameGroupOfFolders, 824 } };
    for (const auto& [action, text] : texts) {
        action->setText(GetString(text));
        action->setToolTip(GetString(text));
    }
    ComboBox_MainID->setToolTip(GetString(825));
    // The program's own folders and groups in the new language.
    ShowGroupNames(*ComboBox_MainID);
    // Rebuilt so the program's own folders take the new language too.
    Tree->RebuildTree();
    Navigator->ApplyHints();
}

QSqlDatabase TFolderListPanel::ItemsDatabase() const
{
    // Without a session the result is an invalid connection; FillFolderGroupCombo checks isOpen
    // before reading.
    return session_ ? session_->Database(AliasDB) : QSqlDatabase();
}

// ---- The list

int TFolderListPanel::RowCount() const
{
    return model_ ? model_->rowCount() : 0;
}

int TFolderListPanel::RowID(int row) const
{
    // 0 stands for no item, both here and in LocateItem.
    return model_ && row >= 0 ? model_->RowID(row) : 0;
}

int TFolderListPanel::CurrentRow() const
{
    const QModelIndex index = Grid->currentIndex();
    // With no current index the first row counts as current, e.g. five rows and none current give
    // row 0, shown as 1 of 5; an empty list gives -1.
    return index.isValid() ? index.row() : (RowCount() > 0 ? 0 : -1);
}

// ItemId 0 picks the first row and writes that row's ID back into itemId; otherwise the first row
// with the ID is made current. With no match the selection stays as it was, but the record number
// is still shown again.
void TFolderListPanel::LocateItem(int& itemId)
{
    int row = -1;
    if (itemId == 0 && RowCount() > 0) {
        itemId = RowID(0);
        row = 0;
    }
    for (int r = 0; r < RowCount() && row < 0; ++r)
        if (RowID(r) == itemId)
            row = r;
    if (row >= 0)
        Grid->selectionModel()->setCurrentIndex(model_->index(row, Grid->horizontalHeader()->logicalIndex(0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ShowRecordNumber();
}

QStringList TFolderListPanel::ShownColumnFields() const
{
    QStringList fields;
    const QHeaderView* header = Grid->horizontalHeader();
    // The fields in visual order, one per header section; each is empty without a model.
    for (int visual = 0; visual < header->count(); ++visual)
        fields << (model_ ? model_->ColumnField(header->logicalIndex(visual)) : QString());
    return fields;
}

void TFolderListPanel::ShowRecordNumber()
{
    const int count = RowCount();
    // An empty list shows 0 of 0.
    Navigator->ShowRecordNumber(count > 0 ? CurrentRow() + 1 : 0, count);
}

// With CurrentRowFirst the current item leads, then the other selected rows without repeats:
// current 7 with rows 3, 7, 9 gives 7, 3, 9. Without it, one or no selected row gives just the
// current item, and more rows give their IDs in selection order. False when no ID is collected.
bool TFolderListPanel::CollectSelectedIds()
{
    SelectedIds.clear();
    const QModelIndexList rows = Grid->selectionModel() ? Grid->selectionModel()->selectedRows() : QModelIndexList();
    const int current = CurrentItemID();
    if (options_.CurrentRowFirst || rows.size() <= 1) {
        if (current != 0)
            SelectedIds << current;
        if (!options_.CurrentRowFirst)
            return !SelectedIds.isEmpty();
    }
    for (const QModelIndex& index : rows)
        if (!SelectedIds.contains(RowID(index.row())))
            SelectedIds << RowID(index.row());
    // Repainted so the marks of the selection follow the new IDs.
    Grid->viewport()->update();
    return !SelectedIds.isEmpty();
}

void TFolderListPanel::ActionEnableDisableMultiselectionExecute()
{
    // Flipped before the call below, so ActionUnSelectAllRecordsExecute takes its single-select
    // branch and does not toggle back.
    MultiSelect = !MultiSelect;
    ActionEnableDisableMultiselection->setChecked(MultiSelect);
    Grid->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!MultiSelect)
        ActionUnSelectAllRecordsExecute();
    CollectSelectedIds();
    host_.UpdateActions();
}

void TFolderListPanel::ActionSelectAllRecordsExecute()
{
    if (!MultiSelect)
        ActionEnableDisableMultiselectionExecute();
    const QModelIndex current = Grid->currentIndex();
    // The current index is put back without a change to the new selection.
    Grid->selectAll();
    if (current.isValid())
        Grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    CollectSelectedIds();
}

void TFolderListPanel::ActionUnSelectAllRecordsExecute()
{
    // In multi-select, unselect-all turns multi-select off, and that toggle clears the selection
    // through the single-select branch.
    if (MultiSelect) {
        ActionEnableDisableMultiselectionExecute();
        return;
    }
    // The current row stays the one selected.
    const QModelIndex current = Grid->currentIndex();
    Grid->clearSelection();
    if (current.isValid())
        Grid->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CollectSelectedIds();
}

// ---- Views and search

void TFolderListPanel::SetTreeEnabled(bool enabled)
{
    Tree->setEnabled(enabled);
}

void TFolderListPanel::TreeChange()
{
    // For example, SelectFolder raises the guard, so its move of the tree requeries nothing.
    if (closing_ || !listOpen_ || folderChangeGuard_ > 0)
        return;
    host_.RequeryList(0);
    host_.UpdateActions();
}

QString TFolderListPanel::SelectedFolderID() const
{
    const QString id = Tree->GetNodeID(Tree->currentItem());
    // With no current node the unassigned folder's ID is given.
    return id.isEmpty() ? QString::fromLatin1(kUnassignedFolder) : id;
}

void TFolderListPanel::SelectFolder(const QString& folderId)
{
    ++folderChangeGuard_;
    Tree->SelectNodeByID(folderId);
    --folderChangeGuard_;
}

void TFolderListPanel::SelectFolderOfItem(int itemId)
{
    // An ID of 0 or below, or an item without a folder, leaves the tree as it is.
    const QString folder = itemId > 0 ? host_.FolderOfItem(itemId) : QString();
    if (!folder.isEmpty())
        SelectFolder(folder);
}

void TFolderListPanel::ActionShowAllExecute()
{
    const int id = CurrentItemID();
    // The action toggles between one folder's items and the whole group's items. Search is
    // switched off, and the tree works only in folder view.
    state_.ViewMode = state_.ViewMode == kItemsOfFolder ? kItemsOfGroup : kItemsOfFolder;
    ActionShowAll->setChecked(state_.ViewMode == kItemsOfGroup);
    SetTreeEnabled(state_.ViewMode == kItemsOfFolder);
    ActionSearch->setChecked(false);
    state_.SearchActive = false;
    state_.SearchText.clear();
    // Back in folder view, the tree moves to the current item's folder, and the requery keeps that
    // item current.
    if (state_.ViewMode == kItemsOfFolder)
        SelectFolderOfItem(id);
    host_.RequeryList(id);
    host_.UpdateActions();
    ShowRecordNumber();
}

void TFolderListPanel::ShowFixedFolder(const QString& folderId)
{
    state_.ViewMode = kItemsOfFolder;
    ActionShowAll->setChecked(false);
    ActionSearch->setChecked(false);
    SetTreeEnabled(true);
    state_.SearchActive = false;
    state_.SearchText.clear();
    SelectFolder(folderId);
    host_.RequeryList(0);
    host_.UpdateActions();
}

void TFolderListPanel::ActionSearchExecute()
{
    // The host's timer stays paused for the whole method, dialog included.
    const TTimerPause<TFolderListHost> pause(host_);
    state_.SearchText.clear();
    // The action's check state was flipped by the trigger: checked now means "search on".
    if (!ActionSearch->isChecked()) {
        const int id = CurrentItemID();
        state_.SearchActive = false;
        state_.ViewMode = kItemsOfFolder;
        SetTreeEnabled(true);
        SelectFolderOfItem(id);
        host_.RequeryList(id);
    } else {
        // A dialog of the panel's own is used unless the options ask for the program's dialog and
        // that dialog exists.
        TfInputSearchString1 ownDialog(this);
        TfInputSearchString1& dialog
            = options_.ProgramSearchDialog && fInputSearchString1 ? *fInputSearchString1 : ownDialog;
        // The program's search dialog belongs to the main window: it opens in front of
        // this window, as does a message it shows.
        const OpenedFrom opened(&dialog, window());
        const int firstColumn = Grid->horizontalHeader()->logicalIndex(0);
        // The search runs over the first visible column; its header titles the dialog, and its
        // field becomes SearchField below.
        dialog.Label_SearchString->setText(
            model_ ? model_->headerData(firstColumn, Qt::Horizontal, Qt::DisplayRole).toString() : QString());
        const bool wholeGroup = state_.ViewMode == kItemsOfGroup;
        // In the whole-group view only the all-folders search is offered.
        if (wholeGroup)
            dialog.RadioButton_AllFolders->setChecked(true);
        dialog.RadioButton_SelectedFolder->setEnabled(!wholeGroup);
        const bool ok = dialog.exec() == QDialog::Accepted;
        QString text = dialog.Edit_SearchString->text();
        if (options_.ProgramSearchDialog)
            text = text.trimmed();
        // A cancelled dialog or an empty text unchecks the action and leaves the view and the
        // search state as they were.
        if (!ok || text.isEmpty()) {
            ActionSearch->setChecked(false);
        } else {
            ActionShowAll->setChecked(false);
            state_.ViewMode = dialog.RadioButton_AllFolders->isChecked() ? kItemsOfGroup : kItemsOfFolder;
            state_.SearchActive = true;
            // The text is bound and matched literally, without regard to case.
            state_.SearchText = text;
            // The kind is beginning, exact or, when neither is checked, substring.
            state_.SearchKind = dialog.RadioButton_BeginingString->isChecked() ? TSearchKind::Beginning
                : dialog.RadioButton_ExactString->isChecked()                  ? TSearchKind::Exact
                                                                               : TSearchKind::Substring;
            state_.SearchField = model_ ? model_->ColumnField(firstColumn) : QString();
            SetTreeEnabled(state_.ViewMode == kItemsOfFolder);
            host_.RequeryList(0);
        }
    }
    host_.UpdateActions();
    ShowRecordNumber();
}

// ---- Folders

bool TFolderListPanel::MayChangeFolders() const
{
    // The rights are checked first, and a refusal says why; the folder-view rule refuses silently.
    if (CurrentUserRights != 1 && CurrentUserRights != 2) {
        MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    return !options_.FoldersOnlyInFolderView || state_.ViewMode == kItemsOfFolder;
}

void TFolderListPanel::InsertFolder(bool asChild)
{
    if (!MayChangeFolders())
        return;
    const TTimerPause<TFolderListHost> pause(host_);
    // The tree's own moves to the new folder list nothing: the list is built once.
    ++folderChangeGuard_;
    const bool made = InsertFolderByPrompt(*Tree, asChild);
    --folderChangeGuard_;
    if (made)
        host_.RequeryList(0);
}

void TFolderListPanel::ActionRenameFolderExecute()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !MayChangeFolders())
        return;
    const TTimerPause<TFolderListHost> pause(host_);
    ++folderChangeGuard_;
    // A rename does not requery the list.
    RenameFolderByPrompt(*Tree, node);
    --folderChangeGuard_;
}

void TFolderListPanel::ActionDeleteFolderExecute()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !MayChangeFolders())
        return;
    if (IsFixedFolder(Tree->GetNodeID(node))) {
        MessageDlg(GetString(835), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    const TTimerPause<TFolderListHost> pause(host_);
    // When the list shows any rows, the items text follows the folder's question after
    // DeleteFolderBreak.
    QString question = GetString(options_.DeleteFolderText, { node->text(0) });
    if (RowCount() > 0)
        question += QString::fromLatin1(options_.DeleteFolderBreak) + GetString(options_.DeleteFolderItemsText);
    if (MessageDlg(question, options_.DeleteFolderWarns ? TMsgDlgType::mtWarning : TMsgDlgType::mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // The host saves its shown item before any folder or item is moved.
    host_.SaveShownItem();
    // The folder and its sub-folders go, and the current group's items filed in them
    // move to the deleted folder, in one post; other groups' items filed in folders of
    // the same IDs stay where they are.
    const QStringList ids = Tree->SubtreeIDs(node);
    // The parent's ID is read before the tree is rebuilt; a top-level node gives an empty ID, and
    // the unassigned folder is selected instead.
    const QString parentId = Tree->GetNodeID(node->parent());
    if (!MoveFoldersToDeleted(
            QString::fromLatin1(options_.ItemTable), state_.FolderColumn, ids, CurrentGroupID, Folders->TableName)) {
        MessageDlg(GetString(kTextFolderNotDeleted), TMsgDlgType::mtError, mbOK);
        return;
    }
    // The refresh and the new selection run under the guard, so the list is queried once, after
    // them.
    ++folderChangeGuard_;
    Folders->Refresh();
    Tree->RebuildTree();
    Tree->SelectNodeByID(parentId.isEmpty() ? QString::fromLatin1(kUnassignedFolder) : parentId);
    --folderChangeGuard_;
    host_.RequeryList(0);
    host_.UpdateActions();
}

// ---- Groups of folders

void TFolderListPanel::BindFolderTable(int groupId)
{
    // The tree is bound to the reopened table again, and the guard keeps that rebinding from
    // requerying the list.
    ++folderChangeGuard_;
    Folders->Close();
    Folders->TableName = options_.FolderTable(groupId);
    Folders->Open();
    Tree->SetDataSource(Folders);
    Tree->SetShowRoot(true);
    --folderChangeGuard_;
}

void TFolderListPanel::FillFolderGroupCombo(int groupId)
{
    // Blocked, so clearing and filling the combo never run ComboBox_MainIDChange. When the
    // database is closed, the GroupList already read is used.
    const QSignalBlocker blocker(ComboBox_MainID);
    QSqlDatabase db = ItemsDatabase();
    if (db.isOpen())
        ReadGroupList(db);
    ComboBox_MainID->clear();
    for (const TGroupEntry& group : GroupList)
        ComboBox_MainID->addItem(ShownGroupName(group.ID, group.Description), group.ID);
    // GroupId 0, or a group not in the list, selects the first entry.
    const int index = groupId > 0 ? GroupIndexOf(groupId) : 0;
    ComboBox_MainID->setCurrentIndex(index < 0 ? 0 : index);
}

void TFolderListPanel::ComboBox_MainIDChange()
{
    if (closing_ || !listOpen_ || ComboBox_MainID->currentIndex() < 0)
        return;
    const TTimerPause<TFolderListHost> pause(host_);
    // The list counts as closed while the folder table is rebound, so TreeChange skips the tree's
    // moves meanwhile.
    listOpen_ = false;
    CurrentGroupID = ComboBox_MainID->currentData().toInt();
    CurrentGroupName = ShownGroupName(CurrentGroupID);
    BindFolderTable(CurrentGroupID);
    listOpen_ = true;
    host_.RequeryList(0);
    host_.UpdateActions();
}

void TFolderListPanel::ActionNewGroupOfFoldersExecute()
{
    if (CurrentUserRights != 1 && CurrentUserRights != 2) {
        MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const TTimerPause<TFolderListHost> pause(host_);
    QSqlDatabase db = ItemsDatabase();
    int id = 0;
    if (!NewGroupByPrompt(db, id))
        return;
    // When the window keeps its group, the combo is filled again with the current group still
    // selected.
    if (!options_.NewGroupShown) {
        FillFolderGroupCombo(CurrentGroupID);
        return;
    }
    // The combo was filled with its signals blocked, so the change handler is called here
    // directly, with listOpen_ set so that it runs.
    listOpen_ = true;
    FillFolderGroupCombo(id);
    ComboBox_MainIDChange();
}

void TFolderListPanel::ActionRenameGroupOfFoldersExecute()
{
    if (CurrentUserRights != 1 && CurrentUserRights != 2) {
        MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const TTimerPause<TFolderListHost> pause(host_);
    // The group in the combo is renamed; CurrentGroupName changes only when that group is the one
    // shown.
    const int groupId = ComboBox_MainID->currentData().toInt();
    QSqlDatabase db = ItemsDatabase();
    if (!RenameGroupByPrompt(db, groupId, ComboBox_MainID->currentText()))
        return;
    FillFolderGroupCombo(groupId);
    if (groupId == CurrentGroupID)
        CurrentGroupName = ShownGroupName(CurrentGroupID);
}

void TFolderListPanel::ActionDeleteGroupOfFoldersExecute()
{
    if (CurrentUserRights != 1 && CurrentUserRights != 2) {
        MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const TTimerPause<TFolderListHost> pause(host_);
    // The last group cannot be deleted.
    if (GroupCount <= 1) {
        MessageDlg(GetString(826), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    if (MessageDlg(GetString(827), TMsgDlgType::mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    const int groupId = ComboBox_MainID->currentData().toInt();
    QSqlDatabase db = ItemsDatabase();
    QString reason;
    // The shown group's folder table is closed while its table is dropped.
    const bool wasShown = Folders->TableName == options_.FolderTable(groupId);
    if (wasShown)
        Folders->Close();
    if (!DeleteFolderGroup(db, groupId, &reason)) {
        if (wasShown)
            BindFolderTable(groupId);
        MessageDlg(reason, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // The first group becomes the shown one.
    FillFolderGroupCombo(0);
    listOpen_ = true;
    ComboBox_MainIDChange();
}

void TFolderListPanel::ApplyFolderGroupsSetting()
{
    Panel_Group_of_Folders->setVisible(MoreGroupsOfFolders);
    for (QAction* action : { ActionNewGroupOfFolders, ActionRenameGroupOfFolders, ActionDeleteGroupOfFolders }) {
        action->setVisible(MoreGroupsOfFolders);
        action->setEnabled(MoreGroupsOfFolders);
    }
    // The combo's change shows the first group's folders and items.
    if (!MoreGroupsOfFolders && ComboBox_MainID->currentIndex() > 0)
        ComboBox_MainID->setCurrentIndex(0);
}

} // namespace orvek
