// The administration on the record view: the administrator's backup and restore of the
// database, and the openers of the users window, the login records and the change
// history of the shown record.

#include "database/ui/record_view_panel.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/damage_repair.h"
#include "database/data_module.h"
#include "database/session.h"
#include "database/ui/administrator_window.h"
#include "database/ui/history_window.h"
#include "database/ui/login_records_window.h"
#include "database/ui/template_window.h"
#include "database/upgrade.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"
#include "platform/table_repair.h"
#include "platform/ui/access_keys.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>

namespace orvek {

namespace {

// Statuses of a verify that stop a restore before anything is closed: the table check
// cannot run, or the folder lacks required tables.
constexpr int kVerifyUnavailable = 9999;
constexpr int kVerifyFolderIncomplete = 99999;
// Said after a restore of a server database: what its check did.
constexpr int kServerTablesCheckedText = 24062;
// The records database met damage during the session.
constexpr int kDamageCallAdministratorText = 25612;
constexpr int kDamageRepairNowText = 25613;
// The backup chosen for a restore does not read whole.
constexpr int kBackupDamagedText = 25619;

bool IsAdministrator()
{
    return CurrentUserID > 0 && (CurrentUserRights == 1 || CurrentUserRights == 2);
}

} // namespace

void RecordViewPanel::ReopenSession(int recordID)
{
    CurrentRecordID = 0;
    OpenSession();
    OpenMeasurementView(recordID);
    UpdateStatusBar();
}

void RecordViewPanel::aDBBackupExecute()
{
    if (!DataModule1 || !IsAdministrator())
        return;
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    if (window && window->FModified())
        window->SaveRecordDiagram();
    QString folder = AdminBackupDir;
    if (!SelectFolderDialog(WithoutAccessKey(aDBBackup->text()), folder))
        return;
    // Refused before anything closes: the views stay as they are.
    if (const int refusal = AdminBackupFolderRefusal(folder, DatabaseDir, WorkingBackupDir)) {
        MessageDlg(GetString(refusal), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    AdminBackupDir = WithTrailingSeparator(folder);
    const int recordID = View().CurrentRowID();
    // The row names the folder that holds the backup's files.
    const QString originalValues = GetString(621) + QLatin1Char(' ') + AdminBackupFolder();
    SaveLastRecordOfUser(CurrentUserID, recordID);
    CloseSession();

    const bool done = DataModule1->MakeAdminBackup();
    const QString result = GetString(done ? 450 : 451);
    if (done)
        MessageDlg(result, TMsgDlgType::mtInformation, mbOK);
    else
        MessageDlg(result, TMsgDlgType::mtError, mbCancel);
    DataModule1->WriteDatabaseHistory(originalValues, result);
    ReopenSession(recordID);
}

void RecordViewPanel::aDBRestoreExecute()
{
    if (!DataModule1 || !IsAdministrator())
        return;
    MainTimerPause pause;
    QString folder = AdminBackupDir;
    if (!SelectFolderDialog(WithoutAccessKey(aDBRestore->text()), folder))
        return;
    if (MessageDlg(GetString(456), TMsgDlgType::mtWarning, mbYesNo) != mrYes)
        return;
    const QString source = RestoreSourceFolder(folder);
    if (RestoreFolderRefusal(folder, DatabaseDir) || RestoreFolderRefusal(source, DatabaseDir)) {
        MessageDlg(GetString(463), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    const int problems = DataModule1->VerifyAllTables(source);
    if (problems == kVerifyUnavailable || problems == kVerifyFolderIncomplete) {
        // A backup whose file no longer reads (cut short, overwritten) lacks no table: it
        // is named as damaged or incomplete.
        const QString file = FolderDatabasePath(source);
        QString damage;
        const bool unreadable = QFileInfo::exists(file) && !QuickCheckDatabaseFile(file, &damage);
        MessageDlg(unreadable ? GetString(kBackupDamagedText, { file, damage }) : TableCheckReport,
            TMsgDlgType::mtError, mbCancel);
        return;
    }
    if (problems == 0) {
        if (MessageDlg(GetString(458, { folder, QStringLiteral("\n\n") }), TMsgDlgType::mtConfirmation, mbYesNo)
            != mrYes)
            return;
    } else if (MessageDlg(GetString(460), TMsgDlgType::mtWarning, mbYesNo) != mrYes) {
        return;
    }

    // The user stays logged in across the restore. The restore's row tells when the
    // backup was made.
    const QDateTime made = BackupMadeAt(folder);
    const int userID = CurrentUserID, rights = CurrentUserRights, group = CurrentGroupID;
    const QString userName = CurrentUserName;
    const int recordID = View().CurrentRowID();
    SaveLastRecordOfUser(CurrentUserID, recordID);
    CloseSession();

    WaitWindowService* wait = WaitWindow();
    if (wait)
        wait->Show(GetString(464));
    // The restore checks the backup whole and replaces the live database in one
    // transaction: a failure leaves the database as it was.
    QString error;
    const bool restored = RestoreDatabaseFrom(*DataModule1, folder, &error);
    if (wait)
        wait->Hide();
    const QString result = restored ? GetString(465) : GetString(466, { error });
    // On a server the check below reads the tables; the server keeps its own files.
    const bool server = IsServerLocation(DatabaseDir);
    if (restored)
        MessageDlg(server ? result + QStringLiteral("\n\n") + GetString(kServerTablesCheckedText) : result,
            TMsgDlgType::mtInformation, mbOK);
    else
        MessageDlg(result, TMsgDlgType::mtError, mbCancel);
    CurrentUserID = userID;
    CurrentUserRights = rights;
    CurrentGroupID = group;
    CurrentUserName = userName;

    // A rebuild replaces the database file, which other workstations may hold open: it
    // runs only when the verify finds damage.
    const bool damaged = DataModule1->VerifyAllTables(DatabaseDir) != 0;
    if (damaged && DataModule1->RebuildAllTables(DatabaseDir) != 0) {
        MessageDlg(server ? GetString(462) + QStringLiteral("\n\n") + TableCheckReport : GetString(462),
            TMsgDlgType::mtError, mbCancel);
        return;
    }
    // The restored database has its own login records: the logout must land in a row
    // of this one.
    if (restored)
        DataModule1->LogLogin();
    DataModule1->WriteDatabaseHistory(RestoreHistoryText(folder, made), result);
    QSqlDatabase db = DataModule1->SessionOrvek().Database(AliasDB);
    UpgradeDatabaseStructure(db);
    if (fOrvekDB)
        fOrvekDB->PrepareFolderGroups();
    ReopenSession(recordID);
}

void RecordViewPanel::ShowDatabaseDamage()
{
    if (!DataModule1 || DataModule1->Damage().IsEmpty())
        return;
    const TDatabaseDamage damage = DataModule1->Damage();
    if (!IsAdministrator()) {
        MessageDlg(
            GetString(kDamageCallAdministratorText, { damage.File, damage.Cause }), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (MessageDlg(GetString(kDamageRepairNowText, { damage.File, damage.Cause }), TMsgDlgType::mtWarning, mbYesNo)
        != mrYes)
        return;
    {
        MainTimerPause pause;
        // The user leaves the damaged database and is named by the repair's history row.
        const int userID = CurrentUserID;
        const QString userName = CurrentUserName;
        SaveLastRecordOfUser(CurrentUserID, View().CurrentRowID());
        DataModule1->LogLogout();
        CloseSession();
        if (MainWindow())
            MainWindow()->ShowServicePage(false);
        CurrentUserID = userID;
        CurrentUserName = userName;
        RepairDamagedDatabase(*DataModule1, damage, false);
        CurrentUserID = 0;
        CurrentUserRights = 0;
        CurrentUserName.clear();
    }
    aLogInNewUserExecute();
}

void RecordViewPanel::aZoznamUzivatelovExecute()
{
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    if (window && window->FModified())
        window->SaveRecordDiagram();
    TfAdministrator users(this->window());
    users.FillGroupCombos();
    if (users.exec() != QDialog::Accepted || users.ChosenUserID <= 0)
        return;
    // The Records button: the main administrator's view shows that user's records.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    View().ShownOwnerID = users.ChosenUserID;
    RefreshRecordView();
    QApplication::restoreOverrideCursor();
    if (window)
        window->UpdateActions(View().RowCount() > 0 ? 1 : 0);
    UpdateStatusBar();
}

void RecordViewPanel::aEvidenciaPrihlasovaniaExecute()
{
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    if (window && window->FModified())
        window->SaveRecordDiagram();
    TfEvidenciaPrihlasovania logins(this->window());
    logins.exec();
}

void RecordViewPanel::aHistoryExecute()
{
    if (CurrentRecordID <= 0)
        return;
    MainTimerPause pause;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfHistory1 history(this->window());
    history.HistorySQL = QStringLiteral("SELECT * FROM History WHERE DiagramID = ? ORDER BY Datum, Cas");
    history.HistoryValues = QVariantList { CurrentRecordID };
    // Several users may have changed the record: each row shows its own user.
    history.ShowHistory(0, CurrentRecordID);
    QApplication::restoreOverrideCursor();
    history.exec();
}

} // namespace orvek
