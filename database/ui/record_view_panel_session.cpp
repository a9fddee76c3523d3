// The user's session on the record view: opening and closing the views for the
// logged-in user, logging another user in or out, the own password and the status bar.

#include "database/ui/record_view_panel.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/folder_table_cursor.h"
#include "database/session.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/shown_names.h"
#include "database/ui/template_window.h"
#include "database/ui/validation_example_actions.h"
#include "database/users.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace orvek {

namespace {

// How often an open session looks at the database for a restore or the removal of its
// user: one cheap read, seldom enough for a server.
constexpr int kDatabaseWatchMs = 3000;
// String table numbers of the two messages that WatchDatabase shows.
constexpr int kRestoredElsewhereText = 25617;
constexpr int kUserRemovedText = 25618;

} // namespace

// Each action is bound to its Execute method. The watch timer is only created here: OpenSession
// starts it and CloseSession stops it.
void RecordViewPanel::MakeSessionActions()
{
    aLogInNewUser = MakeAction("aLogInNewUser", &RecordViewPanel::aLogInNewUserExecute);
    aOdhlasenieUzivatela = MakeAction("aOdhlasenieUzivatela", &RecordViewPanel::aOdhlasenieUzivatelaExecute);
    aChangeUserPassword = MakeAction("aChangeUserPassword", &RecordViewPanel::aChangeUserPasswordExecute);
    aDBBackup = MakeAction("aDBBackup", &RecordViewPanel::aDBBackupExecute);
    aDBRestore = MakeAction("aDBRestore", &RecordViewPanel::aDBRestoreExecute);
    aZoznamUzivatelov = MakeAction("aZoznamUzivatelov", &RecordViewPanel::aZoznamUzivatelovExecute);
    aEvidenciaPrihlasovania = MakeAction("aEvidenciaPrihlasovania", &RecordViewPanel::aEvidenciaPrihlasovaniaExecute);
    aHistory = MakeAction("aHistory", &RecordViewPanel::aHistoryExecute);
    WatchTimer = new QTimer(this);
    WatchTimer->setObjectName(QStringLiteral("WatchTimer"));
    WatchTimer->setInterval(kDatabaseWatchMs);
    connect(WatchTimer, &QTimer::timeout, this, &RecordViewPanel::WatchDatabase);
}

// Sets the text and the tooltip of each action from the string table. The two validation actions
// come from MakeValidationActions, which must already have run, or the loop dereferences a null
// action.
void RecordViewPanel::ApplySessionTexts()
{
    const std::pair<QAction*, int> texts[]
        = { { aLogInNewUser, 521 }, { aOdhlasenieUzivatela, 438 }, { aChangeUserPassword, 483 }, { aDBBackup, 522 },
              { aDBRestore, 504 }, { aZoznamUzivatelov, 535 }, { aEvidenciaPrihlasovania, 524 }, { aHistory, 525 },
              { ActionStartValidation, 899 }, { Action_ValidacnyProtokolOrvek, 935 } };
    for (const auto& [action, text] : texts) {
        action->setText(GetString(text));
        action->setToolTip(GetString(text));
    }
    ApplyValidationExampleTexts(ExampleActions);
}

// The service page is shown only for the service user name. The folder list and the template
// window's folder list are bound to the user's group, and the current folder starts as unassigned.
// The watch timer starts last, once the views are ready.
void RecordViewPanel::OpenSession()
{
    MainWindowService* window = MainWindow();
    if (window)
        window->ShowServicePage(CurrentUserName == QLatin1String(kServiceUserName));
    MainTimerPause pause;
    if (window) {
        window->RefreshEquationsPage();
        window->CreateUndoTable();
    }
    CurrentGroupName = ShownGroupName(CurrentGroupID);
    FolderList->BindFolderTable(CurrentGroupID);
    View().CurrentFolderID = QString::fromLatin1(kUnassignedFolder);
    if (fOrvekDB) {
        fOrvekDB->FolderList->BindFolderTable(CurrentGroupID);
        OfferValidationInTemplateWindow();
    }
    ComboBox_MainID->setEnabled(true);
    WatchTimer->start();
}

void RecordViewPanel::CloseSession()
{
    MainTimerPause pause;
    // The timer stops first, so no database watch fires while the session is being taken apart.
    WatchTimer->stop();
    MainWindowService* window = MainWindow();
    View().RecordViewOpen = false;
    // A modified diagram is saved before its record is unlocked.
    if (window && window->FModified())
        window->SaveRecordDiagram();
    // The shown record stays locked only while it is shown.
    if (CurrentRecordID > 0 && DataModule1) {
        // CurrentDiagramKind is false only while the lock is checked and released, and its old
        // value is put back afterwards.
        const bool kind = CurrentDiagramKind;
        CurrentDiagramKind = false;
        if (DataModule1->IsItemLockedByMe())
            DataModule1->UnlockItem();
        CurrentDiagramKind = kind;
    }
    View().Close();
    ActionSaveChangesToDBExecute();
    SyncGridToView();
    Panel_RecNo->clear();
    {
        // The blocker keeps clearing the combo from emitting its change signals.
        const QSignalBlocker blocker(ComboBox_MainID);
        ComboBox_MainID->clear();
    }
    ComboBox_MainID->setEnabled(false);
    DBTreeView->SetDataSource(nullptr);
    FolderList->Folders->Close();
    if (window) {
        window->ClearDiagram();
        window->DropUndoTable();
    }
    if (fOrvekDB) {
        if (fOrvekDB->isVisible())
            fOrvekDB->hide();
        fOrvekDB->DBTemplateView->SetDataSource(nullptr);
        fOrvekDB->IDTable_Template->Close();
    }
    UpdateStatusBar();
    // The tree statement is emptied so the next session starts without the old one.
    View().TreeSQL = TRecordStatement();
    if (window)
        window->UpdateActions(0);
}

void RecordViewPanel::UpdateStatusBar()
{
    // The four texts depend on the owner whose records are shown.
    const std::array<QString, 4> texts = CurrentStatusBarTexts(View().ShownOwnerID);
    if (MainWindow())
        MainWindow()->SetStatusBarTexts(QStringList(texts.begin(), texts.end()));
}

void RecordViewPanel::aLogInNewUserExecute()
{
    // When someone is logged in, a No keeps that session and only refreshes the status bar.
    if (CurrentUserID > 0
        && MessageDlg(GetString(437, { CurrentUserName, QStringLiteral("\n\n") }), TMsgDlgType::mtConfirmation, mbYesNo)
            != mrYes) {
        UpdateStatusBar();
        return;
    }
    {
        MainTimerPause pause;
        if (CurrentUserID > 0) {
            // The old user's last record is saved and the logout is logged before the session
            // closes.
            SaveLastRecordOfUser(CurrentUserID, View().CurrentRowID());
            if (DataModule1)
                DataModule1->LogLogout();
            CloseSession();
        }
        if (DataModule1 && DataModule1->LoginDialog()) {
            CurrentRecordID = 0;
            // With rights 1 the shown owner is 0; any other user sees their own ID.
            View().ShownOwnerID = CurrentUserRights == 1 ? 0 : CurrentUserID;
            LastLoggedInUserID = CurrentUserID;
            OpenSession();
            OpenMeasurementView();
            aOdhlasenieUzivatela->setEnabled(true);
        } else {
            // Whoever was logged in before is logged out now: nobody stays.
            ShowNobodyLoggedIn();
        }
    }
    UpdateStatusBar();
}

void RecordViewPanel::WatchDatabase()
{
    // Never inside a dialog or an operation that pumps the event loop.
    if (!DataModule1 || watching_ || QApplication::activeModalWidget() || CurrentUserID <= 0)
        return;
    watching_ = true;
    const auto done = qScopeGuard([this] { watching_ = false; });
    const TDatabaseChange change = DataModule1->WatchDatabase();
    // One tick can handle both changes, the restore first and then the removal of the user.
    if (change.Restored) {
        MessageDlg(GetString(kRestoredElsewhereText), TMsgDlgType::mtInformation, mbOK);
        // The restored database has its own login records: the logout must land in a
        // row of this one.
        DataModule1->LogLogin();
        RefreshRecordView();
        if (MainWindow())
            MainWindow()->RequestRecordReload();
    }
    if (change.UserRemoved) {
        MessageDlg(GetString(kUserRemovedText), TMsgDlgType::mtWarning, mbOK);
        MainTimerPause pause;
        SaveLastRecordOfUser(CurrentUserID, View().CurrentRowID());
        DataModule1->LogLogout();
        CloseSession();
        // Nobody is logged in any more, even where the logout could not be written.
        ShowNobodyLoggedIn();
        UpdateStatusBar();
    }
}

// Only resets the user globals and the logout action; callers close the session beforehand.
void RecordViewPanel::ShowNobodyLoggedIn()
{
    CurrentUserID = 0;
    CurrentUserRights = 0;
    CurrentUserName.clear();
    aOdhlasenieUzivatela->setEnabled(false);
    aOdhlasenieUzivatela->setText(GetString(438));
    if (MainWindow())
        MainWindow()->ShowServicePage(false);
}

void RecordViewPanel::aOdhlasenieUzivatelaExecute()
{
    MainTimerPause pause;
    // The check comes after the timer pause is made, so a refusal also ends inside the pause.
    if (CurrentUserID <= 0 || MessageDlg(GetString(447), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
        return;
    SaveLastRecordOfUser(CurrentUserID, View().CurrentRowID());
    if (DataModule1)
        DataModule1->LogLogout();
    CloseSession();
    if (MainWindow())
        MainWindow()->ShowServicePage(false);
}

void RecordViewPanel::aChangeUserPasswordExecute()
{
    // The service login has no password of its own in the user table.
    LoginPrompt* prompt = CurrentLoginPrompt();
    // Needs a login prompt, the data module and a logged-in user other than the service user.
    if (!prompt || !DataModule1 || CurrentUserID <= 0 || CurrentUserName == QLatin1String(kServiceUserName))
        return;
    MainTimerPause pause;
    QString newPassword;
    // The password changes only when the prompt returns true; the current password is passed to
    // the prompt.
    if (prompt->AskNewPassword(
            DataModule1->CurrentPassword, newPassword, GetString(445) + CurrentUserName + QLatin1Char(' '), false))
        DataModule1->ChangePassword(newPassword);
}

void RecordViewPanel::OfferValidationInTemplateWindow()
{
    // The contains check inserts the actions only once, even though OpenSession calls this on each
    // login.
    if (!fOrvekDB || !fOrvekDB->menuValidacia || fOrvekDB->menuValidacia->actions().contains(ActionStartValidation))
        return;
    const QList<QAction*> items = fOrvekDB->menuValidacia->actions();
    // With an empty menu, first is null and insertActions appends the two actions at the end.
    QAction* first = items.isEmpty() ? nullptr : items.first();
    fOrvekDB->menuValidacia->insertActions(first, { ActionStartValidation, Action_ValidacnyProtokolOrvek });
}

} // namespace orvek
