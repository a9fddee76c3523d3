/*
 * Finds the newest whole backup, has the main administrator confirm a repair, and carries the
 * repair out. OfferStartRepair asks at start and hands over to RepairDamagedDatabase, which picks
 * the backup with LatestWholeBackup, checks the password with ConfirmMainAdministrator, then
 * either rebuilds the record table or restores through RestoreDatabaseFrom, and finally reopens
 * the database with Reopen. The steps share the global DatabaseDir, TempDir, TableCheckReport and
 * the current user, which the restore changes only for the moment its history row is written.
 */
#include "database/damage_repair.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/data_module.h"
#include "database/password_hash.h"
#include "database/session.h"
#include "database/table_set.h"
#include "database/users.h"
#include "platform/dialogs.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"
#include "platform/table_repair.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

namespace orvek {

namespace {

constexpr int kWrongPasswordText = 501;
constexpr int kRestoreDoneText = 465;
constexpr int kRestoreFailedText = 466;
constexpr int kRestoreHistoryText = 620;
constexpr int kDamagedAtStartText = 25606;
constexpr int kRepairChoiceText = 25607;
constexpr int kRebuildOnlyText = 25608;
constexpr int kGoOnDamagedText = 25609;
constexpr int kRepairByHandText = 25610;
constexpr int kRepairByHandNoBackupText = 25611;
constexpr int kUnreadableNoBackupText = 25621;
constexpr int kRebuiltText = 25614;
constexpr int kRebuildFailedText = 25615;
constexpr int kBackupMadeText = 25616;
constexpr int kBackupDamagedText = 25619;
// The table a rebuild's report counts first: the records.
const QString kRecordTable = QStringLiteral("TreeDB");

// The main administrator's password hash as the database of Folder stores it, with the
// login name; False when it cannot be read.
bool ReadMainAdministrator(const QString& folder, QString& name, QString& hash)
{
    // The inner scope ends the query and the handle before CloseFolderDatabase, so nothing still
    // holds the named connection when it is closed.
    const QString connection = QStringLiteral("MainAdministrator");
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(connection, folder, false);
        QSqlQuery query(db);
        ok = db.isOpen()
            && ExecBound(query, QStringLiteral("SELECT UserName, PasswordHash FROM Administration WHERE ID = 1"))
            && query.next();
        if (ok) {
            name = query.value(0).toString();
            hash = query.value(1).toString();
            // A row with an empty hash counts as unreadable, so it can never confirm a repair.
            ok = !hash.isEmpty();
        }
    }
    CloseFolderDatabase(connection);
    return ok;
}

// The main administrator's password typed into the login dialog, which offers only
// that user: it must verify against the hash the damaged database or the backup
// stores. False when it is not given.
bool ConfirmMainAdministrator(const TBackupChoice& backup)
{
    QString name, hash, backupName, backupHash;
    QStringList hashes;
    if (ReadMainAdministrator(DatabaseDir, name, hash))
        hashes << hash;
    // Either stored hash may confirm. The login name comes from the damaged file, and from the
    // backup only when the file gave none; for example, an unreadable live file and a backup
    // naming "admin" offer "admin".
    if (!backup.Folder.isEmpty() && ReadMainAdministrator(RestoreSourceFolder(backup.Folder), backupName, backupHash)) {
        hashes << backupHash;
        if (name.isEmpty())
            name = backupName;
    }
    LoginPrompt* prompt = CurrentLoginPrompt();
    // With no readable hash or no login prompt, the repair cannot be confirmed and is refused.
    if (hashes.isEmpty() || !prompt)
        return false;
    // Cancelling the login ends with False. A wrong password offers Retry, and any other answer
    // ends with False.
    for (;;) {
        QString user, password;
        if (!prompt->AskLogin({ name }, 0, user, password))
            return false;
        if (std::any_of(
                hashes.begin(), hashes.end(), [&](const QString& stored) { return VerifyPassword(password, stored); }))
            return true;
        if (MessageDlg(GetString(kWrongPasswordText), TMsgDlgType::mtError, mbRetry | mbCancel) != mrRetry)
            return false;
    }
}

// The database opened again after a repair; True when it now passes its check.
bool Reopen(TDataModule1& module)
{
    module.CloseDatabase();
    module.OpenDatabase();
    // Both must hold: the reopen noted no damage, and the tables opened.
    return module.Damage().IsEmpty() && module.TablesOpen();
}

} // namespace

TBackupChoice LatestWholeBackup(TDataModule1& module)
{
    QList<TBackupChoice> found;
    // BackupFolders lists the working backups before the administrator's. The stable sort, newest
    // first, keeps that order when two times are equal.
    for (const QString& folder : BackupFolders()) {
        const QFileInfo file(FolderDatabasePath(RestoreSourceFolder(folder)));
        if (file.exists())
            found.append({ folder, file.lastModified() });
    }
    std::stable_sort(
        found.begin(), found.end(), [](const TBackupChoice& a, const TBackupChoice& b) { return a.Made > b.Made; });
    for (const TBackupChoice& backup : std::as_const(found)) {
        const QString source = RestoreSourceFolder(backup.Folder);
        // A newer backup that fails the quick check or lacks a required table is skipped for an
        // older whole one. With none whole, Folder stays empty.
        if (QuickCheckDatabaseFile(FolderDatabasePath(source)) && module.CountMissingDatabaseFiles(source) == 0)
            return backup;
    }
    return {};
}

QDateTime BackupMadeAt(const QString& folder)
{
    // Without the backup's database file, the time is invalid.
    return QFileInfo(FolderDatabasePath(RestoreSourceFolder(folder))).lastModified();
}

QString RestoreHistoryText(const QString& folder, const QDateTime& made)
{
    QString text = GetString(kRestoreHistoryText) + QLatin1Char(' ') + folder;
    // An invalid moment leaves only the folder line. Otherwise a "\r" separates the two lines.
    if (made.isValid())
        text += QLatin1Char('\r')
            + GetString(kBackupMadeText, { DateToShortText(made.date()) + QLatin1Char(' ') + TimeToText(made.time()) });
    return text;
}

bool RestoreDatabaseFrom(TDataModule1& module, const QString& folder, QString* error)
{
    const QString live = FolderDatabasePath(DatabaseDir);
    // Only a local file that fails the quick check is replaced first. The backup is checked before
    // that, so a damaged backup never overwrites the live file.
    if (!IsServerLocation(DatabaseDir) && !QuickCheckDatabaseFile(live)) {
        const QString source = FolderDatabasePath(RestoreSourceFolder(folder));
        QString cause;
        if (!QuickCheckDatabaseFile(source, &cause)) {
            SetError(error, GetString(kBackupDamagedText, { source, cause }));
            return false;
        }
        if (!ReplaceDamagedDatabase(source, DatabaseDir, TempDir, error))
            return false;
    }
    return module.RestoreDatabase(folder, error);
}

bool RepairDamagedDatabase(TDataModule1& module, const TDatabaseDamage& damage, bool askMainAdministrator)
{
    // A server database is not repaired here, and no damage means nothing to do.
    if (damage.IsEmpty() || IsServerLocation(DatabaseDir))
        return false;
    // The backup is chosen before the password is asked, so its hash can confirm the repair too.
    const TBackupChoice backup = LatestWholeBackup(module);
    if (askMainAdministrator && !ConfirmMainAdministrator(backup))
        return false;
    // Yes rebuilds, and No restores. No is offered only when a whole backup exists, since the
    // dialog without one shows Yes and Cancel.
    int way = mrCancel;
    if (backup.Folder.isEmpty())
        way = MessageDlg(GetString(kRebuildOnlyText, { TempDir }), TMsgDlgType::mtConfirmation, mbYes | mbCancel);
    else
        way = MessageDlg(
            GetString(kRepairChoiceText,
                { TempDir, DateToShortText(backup.Made.date()) + QLatin1Char(' ') + TimeToText(backup.Made.time()),
                    backup.Folder }),
            TMsgDlgType::mtConfirmation, mbYesNoCancel);
    if (way == mrYes) {
        // RebuildTable reports success as 0. TableCheckReport is shown whether the rebuild
        // succeeded or failed.
        const bool rebuilt = module.RebuildTable(DatabaseDir, kRecordTable) == 0;
        const QString report = TableCheckReport;
        if (!rebuilt) {
            MessageDlg(GetString(kRebuildFailedText, { report }), TMsgDlgType::mtError, mbOK);
            return false;
        }
        MessageDlg(GetString(kRebuiltText, { report }), TMsgDlgType::mtInformation, mbOK);
        return Reopen(module);
    }
    // Cancel, or a dialog closed without an answer, leaves the database as it is.
    if (way != mrNo)
        return false;
    QString error;
    const bool restored = RestoreDatabaseFrom(module, backup.Folder, &error);
    const QString result = restored ? GetString(kRestoreDoneText) : GetString(kRestoreFailedText, { error });
    MessageDlg(result, restored ? TMsgDlgType::mtInformation : TMsgDlgType::mtError, mbOK);
    // A failed restore has already shown its error and writes no history.
    if (!restored)
        return false;
    // The history row is written even when the reopened database still fails its check. Only the
    // return value tells that.
    const bool whole = Reopen(module);
    // The row names whoever confirmed the restore: the user logged in, or else the main
    // administrator whose password confirmed it.
    const int userID = CurrentUserID;
    const QString userName = CurrentUserName;
    // At start no one is logged in, so CurrentUserID is 0. The row is then written as user 1, and
    // afterwards the ID goes back to 0.
    if (CurrentUserID <= 0) {
        CurrentUserID = 1;
        module.GetUserFullName(1, CurrentUserName);
    }
    module.WriteDatabaseHistory(RestoreHistoryText(backup.Folder, backup.Made), result);
    CurrentUserID = userID;
    CurrentUserName = userName;
    return whole;
}

void OfferStartRepair(TDataModule1& module)
{
    const TDatabaseDamage damage = module.Damage();
    if (damage.IsEmpty())
        return;
    // A declined or failed repair falls through to the cases below.
    if (MessageDlg(GetString(kDamagedAtStartText, { damage.File, damage.Cause }), TMsgDlgType::mtWarning, mbYesNo)
            == mrYes
        && RepairDamagedDatabase(module, damage, true))
        return;
    // With the tables open, the program can go on despite the damage, after a warning.
    if (module.TablesOpen()) {
        MessageDlg(GetString(kGoOnDamagedText), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    const TBackupChoice backup = LatestWholeBackup(module);
    QString name, hash;
    // Without a whole backup, the message depends on whether the damaged file still holds the main
    // administrator's password. With a backup, the message names the backup's database file.
    if (backup.Folder.isEmpty() && ReadMainAdministrator(DatabaseDir, name, hash))
        MessageDlg(GetString(kRepairByHandNoBackupText, { damage.File }), TMsgDlgType::mtError, mbOK);
    // Neither the file nor a backup holds a password that could confirm a repair: the
    // next start would end here again.
    else if (backup.Folder.isEmpty())
        MessageDlg(GetString(kUnreadableNoBackupText, { damage.File }), TMsgDlgType::mtError, mbOK);
    else
        MessageDlg(
            GetString(kRepairByHandText, { damage.File, FolderDatabasePath(RestoreSourceFolder(backup.Folder)) }),
            TMsgDlgType::mtError, mbOK);
}

} // namespace orvek
