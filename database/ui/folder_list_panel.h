#pragma once
// The folder-list panel that both database windows build: the group of folders, the
// folder tree of the group, and the list of the records or templates filed in the
// selected folder (or in the whole group, or found by a search) with its navigator; and
// what the user does there: selects items, moves them to a folder (through the folder
// picker or by dragging them onto the tree), searches, shows the group's, the unassigned
// or the deleted items, and makes, renames and deletes folders and groups of folders.
// One copy of each rule: what the two windows do differently is an option
// (TFolderListOptions), and what belongs to the window (its list statement, its timer,
// the item it shows) it gives through TFolderListHost.
//
// The panel is the folder side (the group row above the tree); the list with its
// navigator (Panel_List) stands in a column of the window's own. The controls keep the
// names the rest of the program and the tests find them by; the windows hold them under
// the same names.

#include "database/folder_list_state.h"
#include "database/ui/timer_pause.h"

#include <QAbstractTableModel>
#include <QVector>
#include <QWidget>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSqlDatabase;
class QTreeWidgetItem;
class QVBoxLayout;

namespace orvek {

class DatabaseSession;
class FolderTableCursor;
class TDBNavigator;
class TDBTreeView;
class TVxDBGrid;

// What the panel needs of the window it stands in.
class TFolderListHost {
public:
    virtual ~TFolderListHost() = default;
    // Stops the window's timer; True when it ran. ResumeTimer(True) starts it again.
    virtual bool PauseTimer() = 0;
    virtual void ResumeTimer(bool running) = 0;
    // The shown record or template is saved when it was changed.
    virtual void SaveShownItem() = 0;
    // The list is built and run anew for the panel's state, sorted by the shown columns,
    // with item ItemID current (0: the first row); the window shows the current row,
    // loaded again when Reload (its row was written) even where it stays current.
    virtual void RequeryList(int itemId, bool reload = false) = 0;
    // The folder item ItemID is filed in; empty when it cannot be read.
    virtual QString FolderOfItem(int itemId) = 0;
    // The window's actions follow the list.
    virtual void UpdateActions() = 0;
};

// The grid's rows: the panel reads each row's item ID and each column's field.
class TFolderListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The item of Row (0-based); 0 when there is none.
    virtual int RowID(int row) const = 0;
    // The field the column shows.
    virtual QString ColumnField(int column) const = 0;
    // Rows can be dragged onto folders once the grid allows dragging.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
    }
};

struct TFolderListOptions {
    // The items' table, the folder picker's mode for it, and the folder table of a group.
    const char* ItemTable = "TreeDB";
    int PickerMode = 0;
    QString (*FolderTable)(int groupId) = nullptr;
    // Files the items of Ids in Folder of FolderColumn, in one post; False with Error when
    // the database refused it (nothing moved).
    bool (*MoveToFolder)(QSqlDatabase& db, const QVector<qint64>& ids, const QString& folderColumn,
        const QString& folder, QString* error)
        = nullptr;
    // Names of the tree, the grid, the navigator, its record-number panel, the list's
    // panel and the view and search actions.
    const char* TreeName = "DBTreeView";
    const char* GridName = "DBGrid_Tree";
    const char* NavigatorName = "DBNavigator_Tree";
    const char* RecNoName = "Panel_RecNo";
    const char* ListPanelName = "Panel_RecordList";
    const char* ShowAllName = "ActionZobrazitVsetkyMerania";
    const char* SearchName = "ActionSearchMeasurement";
    // The selection: the current row first, then the other selected rows (True); or the
    // selected rows in their order, the current row alone when at most one is selected.
    bool CurrentRowFirst = false;
    // Who may arm dragging with Shift+Ctrl: the main administrator (False) or every user
    // with rights 1 or 2 (True), who must also hold no mouse button.
    bool RightsArmDragging = false;
    // A folder dragged inside the tree may go anywhere, the top level included (True),
    // or only into a folder other than the fixed ones.
    bool TreeDropAnywhere = false;
    // Folders change only while the folder's items are listed (not the whole group's).
    bool FoldersOnlyInFolderView = false;
    // Deleting a folder: the question (texts, the break between them, the box's kind).
    int DeleteFolderText = 874, DeleteFolderItemsText = 877;
    const char* DeleteFolderBreak = "\r\r";
    bool DeleteFolderWarns = true;
    // A new group of folders becomes the shown one (True), or the shown one stays.
    bool NewGroupShown = true;
    // The search: the window's own dialog (False) or the program's, in front of the
    // window; the text trimmed.
    bool ProgramSearchDialog = false;
};

// The panels of the two windows: the main window's records (these defaults) and the
// template window's templates.
TFolderListOptions RecordListOptions();
TFolderListOptions TemplateListOptions();

class TFolderListPanel : public QWidget {
    Q_OBJECT
public:
    // ListOpen is the window's flag that its list may be rebuilt (while it is False the
    // tree and the combo ask for no new list), Closing its flag that it is closing.
    TFolderListPanel(TFolderListHost& host, TFolderListState& state, bool& listOpen, bool& closing,
        const TFolderListOptions& options, DatabaseSession* session, QWidget* parent = nullptr);
    ~TFolderListPanel() override;

    // ---- Controls. The group row (Panel_Group_of_Folders) holds the combo; a window may
    // add buttons to it (GroupRow) and rows below it (FolderLayout).
    QWidget* Panel_Group_of_Folders = nullptr;
    QHBoxLayout* GroupRow = nullptr;
    QVBoxLayout* FolderLayout = nullptr;
    QComboBox* ComboBox_MainID = nullptr;
    TDBTreeView* Tree = nullptr;
    QWidget* Panel_List = nullptr;
    QHBoxLayout* NavigatorLayout = nullptr;
    QVBoxLayout* ListLayout = nullptr;
    TVxDBGrid* Grid = nullptr;
    TDBNavigator* Navigator = nullptr;
    QLabel* Panel_RecNo = nullptr;
    // The folder table of the shown group.
    FolderTableCursor* Folders = nullptr;

    // ---- Actions, for the window's menus and bars.
    QAction *ActionSelectAllRecords = nullptr, *ActionUnSelectAllRecords = nullptr,
            *ActionEnableDisableMultiselection = nullptr, *ActionMoveSelectedRecordTo = nullptr;
    QAction *ActionShowAll = nullptr, *ActionSearch = nullptr, *ActionShowUnassigned = nullptr,
            *ActionShowDeleted = nullptr;
    QAction *ActionInsertNewFolder = nullptr, *ActionInsertNewSub_folder = nullptr, *ActionRenameFolder = nullptr,
            *ActionDeleteFolder = nullptr, *ActionCollapseFolderStructure = nullptr,
            *ActionExpandFolderStructure = nullptr;
    QAction *ActionNewGroupOfFolders = nullptr, *ActionRenameGroupOfFolders = nullptr,
            *ActionDeleteGroupOfFolders = nullptr;

    // ---- State.
    TFolderListState& State() { return state_; }
    const TFolderListOptions& Options() const { return options_; }
    bool MultiSelect = false;
    // Items and folders can be dragged: armed while Shift+Ctrl is held (see Options).
    bool DragEnabled = false;
    bool ShiftCtrlHeld = false;
    bool MouseDownInGrid = false;
    QVector<qint64> SelectedIds;

    // ---- The list.
    void SetModel(TFolderListModel* model);
    TFolderListModel* Model() const { return model_; }
    int RowCount() const;
    int RowID(int row) const;
    // The grid's current row; the first one when none is current, -1 for an empty list.
    int CurrentRow() const;
    int CurrentItemID() const { return RowID(CurrentRow()); }
    // Makes item ItemID's row current; with 0 the first row, whose ID is written back.
    void LocateItem(int& itemId);
    // The grid's columns in display order, by field.
    QStringList ShownColumnFields() const;
    // The record-number panel: current row "/" row count.
    void ShowRecordNumber();
    // Fills SelectedIds from the grid (see Options); True when it holds any.
    bool CollectSelectedIds();

    // ---- Folders and groups.
    // Binds the folder table and the tree to group GroupID's folders.
    void BindFolderTable(int groupId);
    void FillFolderGroupCombo(int groupId);
    // The folder selected in the tree ("0" when none).
    QString SelectedFolderID() const;
    // Selects folder FolderID in the tree without listing its items.
    void SelectFolder(const QString& folderId);
    // Selects the folder of item ItemID, without listing.
    void SelectFolderOfItem(int itemId);
    // The group row and the three group actions show only with MoreGroupsOfFolders;
    // without it the first group becomes the shown one.
    void ApplyFolderGroupsSetting();

    // ---- Handlers.
    void ComboBox_MainIDChange();
    void TreeChange();
    void ActionSelectAllRecordsExecute();
    void ActionUnSelectAllRecordsExecute();
    void ActionEnableDisableMultiselectionExecute();
    void ActionShowAllExecute();
    void ActionShowUnassignedExecute() { ShowFixedFolder(QString::fromLatin1("0")); }
    void ActionShowDeletedExecute() { ShowFixedFolder(QString::fromLatin1("1")); }
    void ActionSearchExecute();
    void InsertFolder(bool asChild);
    void ActionRenameFolderExecute();
    void ActionDeleteFolderExecute();
    void ActionNewGroupOfFoldersExecute();
    void ActionRenameGroupOfFoldersExecute();
    void ActionDeleteGroupOfFoldersExecute();

    // ---- Moves (folder_list_panel_moves.cpp). The selected items go to the folder the
    // picker gives, or to the folder they are dropped on; a refused move is told.
    void ActionMoveSelectedRecordToExecute();
    void MoveSelectedTo(const QString& folderId);
    void ToggleDragging();
    // Dragging off, and no key or button counted as held (the window is hidden).
    void DisarmDragging();
    // The window's key presses, wherever the focus is in it, with the cursor's screen
    // position.
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QPoint& cursor);
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // The cursor lies inside the grid's or the tree's rectangle (edges included).
    bool IsMouseOverGrid(const QPoint& cursor) const;
    bool IsMouseOverFolderTree(const QPoint& cursor) const;
    bool TreeDragOver(QObject* source, QTreeWidgetItem* target) const;
    void TreeDragDrop(QObject* source, QTreeWidgetItem* target);
    void GridMouseDown(Qt::MouseButton button);
    void GridMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void GridMouseUp();

    // The numbered texts of the panel's actions (caption and hint) and of the combo, as
    // the main window words them; the template window words its own.
    void ApplyTexts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFolderSide();
    void BuildList();
    void ConnectDragging();
    // The whole group's, the folder's, no search: the views that show a fixed folder.
    void ShowFixedFolder(const QString& folderId);
    void SetTreeEnabled(bool enabled);
    bool MayChangeFolders() const;
    bool MayDrag() const;
    bool FromGrid(QObject* source) const;
    QSqlDatabase ItemsDatabase() const;

    TFolderListHost& host_;
    TFolderListState& state_;
    bool& listOpen_;
    bool& closing_;
    TFolderListOptions options_;
    DatabaseSession* session_;
    TFolderListModel* model_ = nullptr;
    // Above 0 while the panel moves the tree itself: the tree's change lists nothing.
    int folderChangeGuard_ = 0;
};

} // namespace orvek
