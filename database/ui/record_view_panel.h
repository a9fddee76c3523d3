#pragma once
// The main window's record side: the group combo, the folder tree of the selected
// group, the record grid of the folder (or of the whole group, or of a search) and the
// record-number panel, with the actions that select, find and remove records. The main
// window hosts it, puts its actions into its menus and loads the grid's current row on
// its timer; the list's logic is TRecordView.

#include "database/record_view.h"
#include "database/template_handover.h"
#include "database/ui/folder_list_panel.h"

#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QSqlDatabase;
class QComboBox;
class QTimer;
class QLabel;
class QTreeWidgetItem;

namespace orvek {

class DatabaseSession;
class FolderTableCursor;
class RecordListModel;
class TCell;
class TDBNavigator;
class TDBTreeView;
class TVxDBGrid;
struct TNewRecord;

// Where a new record's template comes from.
enum class TNewRecordSource {
    Template, // any template the user picks
    SourceTemplate, // the template the current record was made from
    Example, // a validation example (its template is imported when missing)
};

// What the template window is opened for when a record is made from a template.
struct TTemplatePickRequest {
    TNewRecordSource Source = TNewRecordSource::Template;
    int TemplateID = 0; // the template to make current; 0 the first row
    QString Caption;
    QString Folder, FileName; // the example's model file
};

// Shows the template window for a pick; True when it closed with OK, Fields then hold
// the hand-over values (the diagram itself is in the transfer file).
using TTemplatePicker = std::function<bool(const TTemplatePickRequest& request, THandOverFields& fields)>;

// The picker of the program: the template window fOrvekDB, an example's template found
// or imported in the current group first.
bool PickTemplateForRecord(const TTemplatePickRequest& request, THandOverFields& fields);

// The main window's record side: the folder-list panel over the records (FolderList), with the
// record actions, the new records, the user's session, the administration and the
// validation. The panel's controls and actions are held here under their names too.
class RecordViewPanel : public QWidget, public TFolderListHost {
    Q_OBJECT
public:
    RecordViewPanel(DatabaseSession* session, QWidget* parent = nullptr);
    ~RecordViewPanel() override;

    TFolderListPanel* FolderList = nullptr;
    QComboBox* ComboBox_MainID = nullptr;
    TDBTreeView* DBTreeView = nullptr;
    TVxDBGrid* DBGrid_Tree = nullptr;
    // The record list: DBGrid_Tree with its navigator (and its record-number panel,
    // Panel_RecNo) above it. A window may show it apart from the folder tree.
    QWidget* Panel_RecordList = nullptr;
    TDBNavigator* DBNavigator_Tree = nullptr;
    QLabel* Panel_RecNo = nullptr;

    QAction* ActionSelectAllRecords = nullptr;
    QAction* ActionUnSelectAllRecords = nullptr;
    QAction* ActionEnableDisableMultiselection = nullptr;
    QAction* ActionZobrazitVsetkyMerania = nullptr;
    QAction* ActionShowUnassigned = nullptr;
    QAction* ActionShowDeleted = nullptr;
    QAction* ActionSearchMeasurement = nullptr;
    QAction* ActionCollapseFolderStructure = nullptr;
    QAction* ActionExpandFolderStructure = nullptr;
    QAction* ActionDeleteRecord = nullptr;
    QAction* aShowAllUsers = nullptr;
    QAction* ActionMoveSelectedRecordTo = nullptr;
    QAction* ActionEditRecord = nullptr;
    QAction* ActionUrobitKopiuZaznamu = nullptr;
    QAction* ActionExportTreeToFileAs = nullptr;
    QAction* ActionInsertNewFolder = nullptr;
    QAction* ActionInsertNewSub_folder = nullptr;
    QAction* ActionRenameFolder = nullptr;
    QAction* ActionDeleteFolder = nullptr;
    QAction* ActionNewGroupOfFolders = nullptr;
    QAction* ActionRenameGroupOfFolders = nullptr;
    QAction* ActionDeleteGroupOfFolders = nullptr;
    QAction* ActionNewRecFromTemplateTree = nullptr;
    QAction* ActionShowSourceTemplateFromDB = nullptr;
    // The user's session and the administration (record_view_panel_session.cpp,
    // record_view_panel_users.cpp).
    QAction* aLogInNewUser = nullptr;
    QAction* aOdhlasenieUzivatela = nullptr;
    QAction* aChangeUserPassword = nullptr;
    QAction* aDBBackup = nullptr;
    QAction* aDBRestore = nullptr;
    QAction* aZoznamUzivatelov = nullptr;
    QAction* aEvidenciaPrihlasovania = nullptr;
    QAction* aHistory = nullptr;
    // The validation (record_view_panel_validation.cpp): the self-validation, the
    // validation report and the eight examples in menu order.
    QAction* ActionStartValidation = nullptr;
    QAction* Action_ValidacnyProtokolOrvek = nullptr;
    QList<QAction*> ExampleActions; // Action_S2 ... Action_PSV

    TRecordView& View() { return *view_; }
    FolderTableCursor& IDTable_Tree();
    // The window is closing: the tree and combo handlers do nothing any more.
    bool FClosing = false;

    // Opens (or rebuilds) the whole view on the user's group and on record LastRecordID,
    // by default the record this user was shown last.
    void OpenMeasurementView(int lastRecordID = -1);
    void RefreshRecordView();
    void RefreshGrid(int recordID);
    // Each grid column gets its field's width: the width the user gave it this session,
    // else the stored one.
    void ApplyColumnWidths();
    void DeleteSelectedRecords();
    void aShowAllUsersExecute();

    // What the folder-list panel asks of the main window.
    bool PauseTimer() override;
    void ResumeTimer(bool running) override;
    void SaveShownItem() override;
    void RequeryList(int recordID, bool reload = false) override;
    QString FolderOfItem(int recordID) override;
    void UpdateActions() override;

    // Record actions (record_view_panel_records.cpp).
    void ActionMoveSelectedRecordToExecute();
    void ActionEditRecordExecute();
    void ActionUrobitKopiuZaznamuExecute();
    // Appends a copy of the shown record under the head the user confirms; the copy
    // belongs to the current user, group and folder and is dated today.
    void CopyRecord();
    void ActionExportTreeToFileAsExecute();
    // Posts a pending edit of the record table. Every write of the record view is its own
    // committed post, so nothing is ever pending and there is nothing to do; the call
    // stays for the callers that ask for it before a backup or a log-out.
    void ActionSaveChangesToDBExecute() { }

    // New records from the template window (record_view_panel_new_records.cpp). The
    // picker is PickTemplateForRecord unless a caller replaces it.
    TTemplatePicker TemplatePicker = PickTemplateForRecord;
    void ActionNewRecFromTemplateTreeExecute();
    void ActionShowSourceTemplateFromDBExecute();
    // A new record from the model file Folder + FileName through its template.
    void ImportExampleAsRecord(const QString& folder, const QString& fileName);
    // The record an import filled (TargetID, named TargetName) is brought up, the shown
    // diagram saved or discarded first as the user answers; when it is shown under that
    // name ApplyImport puts the imported data into its tree (False: the tree is unchanged).
    void GoToRecord(int targetID, const QString& targetName, const std::function<bool(TCell& root)>& applyImport);
    // A new record filed elsewhere than in the folder the list shows (one made while the
    // deleted records are shown): the tree selects the record's folder, so that the list,
    // rebuilt next, shows it.
    void SelectFolderOfNewRecord(int recordID, const QString& folderId);

    // The user's session (record_view_panel_session.cpp). OpenSession binds the views to
    // the logged-in user's group (undo table, folder tables, the template window's
    // folder tree); CloseSession saves the shown diagram, releases its lock and closes
    // every view. UpdateStatusBar hands the four status-bar texts to the main window.
    void OpenSession();
    void CloseSession();
    void UpdateStatusBar();
    void aLogInNewUserExecute();
    void aOdhlasenieUzivatelaExecute();
    void aChangeUserPasswordExecute();

    // The administration (record_view_panel_users.cpp).
    void aDBBackupExecute();
    void aDBRestoreExecute();
    // While a session is open: every few seconds, when no dialog is open, the database
    // is looked at (TDataModule1::WatchDatabase). A restore by another program is told
    // once (text 25617) and the records are read again; a user whose row is gone or
    // inactive is told (text 25618) and logged out.
    void WatchDatabase();
    QTimer* WatchTimer = nullptr;
    // The records database met damage (TDataModule1::Damage): an administrator is
    // offered its repair (logged out first, logged in again after), anyone else is told
    // to call one.
    void ShowDatabaseDamage();
    void aZoznamUzivatelovExecute();
    void aEvidenciaPrihlasovaniaExecute();
    void aHistoryExecute();

    // The validation (record_view_panel_validation.cpp).
    void ActionStartValidationExecute();
    void Action_ValidacnyProtokolOrvekExecute();
    // The example of the named action (Action_S2 ...) becomes a new record.
    void ImportValidationExample(const QString& action);

    // The numbered texts of the panel's actions (caption and hint) and of the combo.
    void ApplyTexts();

private:
    // Nobody is logged in: the current user cleared, only the log-in offered.
    void ShowNobodyLoggedIn();
    // A look at the database is under way (its messages pump the event loop).
    bool watching_ = false;
    void SyncGridToView();
    QSqlDatabase RecordsDatabase() const;
    // A new record of the logged-in user's group and name, filed in the shown folder
    // (NewItemFolder).
    TNewRecord NewRecordInShownFolder();
    void NewRecordFromTemplate(const TTemplatePickRequest& request);
    // The shown record becomes the grid's current row: loaded, undo started afresh.
    void ShowCurrentRecord(bool fromTemplate);
    // A named action of the panel's action list that runs Handler.
    QAction* MakeAction(const char* name, void (RecordViewPanel::*handler)(), bool checkable = false);
    // Makes the session's actions (record_view_panel_session.cpp) and the validation's.
    void MakeSessionActions();
    void MakeValidationActions();
    void ApplySessionTexts();
    // The template window's validation menu starts with the self-validation and the
    // validation report of this panel.
    void OfferValidationInTemplateWindow();
    // Reopens the views for the logged-in user on record RecordID after a backup or a
    // restore closed them.
    void ReopenSession(int recordID);

    std::unique_ptr<TRecordView> view_;
    RecordListModel* model_ = nullptr;
    DatabaseSession* session_;
    bool applyingWidths_ = false;
};

} // namespace orvek
