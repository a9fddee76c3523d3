// Users, login and the login records of the data module.

#include "database/users.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/logs.h"
#include "database/data_module.h"
#include "database/password_hash.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

// The prompt set by SetLoginPrompt. While it is null, LoginDialog never enters its loop and
// returns false.
LoginPrompt* g_loginPrompt = nullptr;

// Dates and times are stored as text that sorts and compares as it reads.
QString DateText(const QDateTime& moment)
{
    // Zero-padded fields, so that month 9 is written 09 and text order matches time order.
    return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeText(const QDateTime& moment)
{
    // A 24-hour clock with milliseconds, zero-padded in the same way, so that times on one date
    // compare as text.
    return moment.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Resets the user globals only. CurrentPassword and LoginID are left as they are, so callers that
// must forget them clear them on their own.
void ClearCurrentUser()
{
    CurrentUserID = 0;
    CurrentUserName.clear();
    CurrentUserRights = 0;
    CurrentGroupID = 0;
}

// One Administration row whose hash verified the typed password, read in the column order of the
// SELECT in Authenticate.
struct UserRow {
    int id = 0;
    bool active = false;
    QString firstName, lastName, hash;
    int rights = 0, group = 0;
    bool mustChange = false;
};

} // namespace

// Handing back the old prompt lets a caller, such as a test, put it back when done.
LoginPrompt* SetLoginPrompt(LoginPrompt* prompt)
{
    LoginPrompt* previous = g_loginPrompt;
    g_loginPrompt = prompt;
    return previous;
}

LoginPrompt* CurrentLoginPrompt()
{
    return g_loginPrompt;
}

// Reads every row with the typed name in ID order and keeps those whose hash verifies the
// password. The output parameters are written only when true is returned, but CurrentUserRights
// and CurrentGroupID are set here too, before anyone is logged in.
bool TDataModule1::Authenticate(const QString& userName, const QString& password, QString& currentPassword,
    QString& fullName, bool& active, int& userID, bool* mustChangePassword)
{
    QSqlDatabase db = session_->Database(AliasDB, false);
    // A closed database or a table that may not be opened gives the same false as a wrong
    // password.
    if (!db.isOpen() || !session_->MayOpenTable(db, QStringLiteral("Administration")))
        return false;
    QVector<UserRow> verified;
    {
        QSqlQuery query(db);
        if (!ExecBound(query,
                QStringLiteral("SELECT ID, Aktivny, FirstName, LastName, PasswordHash, UserRights, UserGroup, "
                               "MustChangePassword FROM Administration WHERE UserName = ? ORDER BY ID"),
                { userName }))
            return false;
        while (query.next()) {
            UserRow row;
            row.hash = query.value(4).toString();
            // An empty or malformed hash never verifies.
            if (!VerifyPassword(password, row.hash))
                continue;
            row.id = query.value(0).toInt();
            row.active = query.value(1).toInt() != 0;
            row.firstName = query.value(2).toString();
            row.lastName = query.value(3).toString();
            row.rights = query.value(5).toInt();
            row.group = query.value(6).toInt();
            row.mustChange = query.value(7).toInt() != 0;
            verified.append(row);
        }
    }
    // Exactly one active row must verify; an inactive one is reported as found but
    // inactive only when no active row competes.
    QVector<UserRow> activeRows;
    for (const UserRow& row : verified)
        if (row.active)
            activeRows.append(row);
    // Example: one active and one inactive verified row leave one active candidate, so the login
    // succeeds with active true. Two inactive verified rows leave two candidates, so it fails. A
    // single inactive row succeeds with active false.
    const QVector<UserRow>& candidates = activeRows.isEmpty() ? verified : activeRows;
    if (candidates.size() != 1)
        return false;
    const UserRow& row = candidates.first();
    userID = row.id;
    active = row.active;
    fullName = row.firstName + QLatin1Char(' ') + row.lastName;
    // The stored hash goes out, not the typed password.
    currentPassword = row.hash;
    if (mustChangePassword)
        *mustChangePassword = row.mustChange;
    CurrentUserRights = row.rights;
    // Group 0 is mapped to group 1.
    CurrentGroupID = row.group == 0 ? 1 : row.group;
    return true;
}

// Repeats only when the user picks Retry after a failed attempt. Every other path leaves by break,
// so MoreGroupsOfFolders is reset on each exit. Returns true only for a service or user login that
// a declined forced password change did not undo.
bool TDataModule1::LoginDialog()
{
    CurrentUserID = 0;
    CurrentUserName.clear();
    CurrentPassword.clear();
    bool result = false;
    LoginPrompt* prompt = CurrentLoginPrompt();
    QSqlDatabase db = session_->Database(AliasDB, false);
    const bool haveUsers = prompt && db.isOpen() && TableExists(db, QStringLiteral("Administration"))
        && session_->MayOpenTable(db, QStringLiteral("Administration"));
    // The name chosen for an attempt that failed: Retry offers it again.
    QString retriedName;
    while (haveUsers) {
        // The list of login names in key order, on the last user who logged in, or on
        // the name that was just tried.
        QStringList names;
        int selected = 0;
        {
            QSqlQuery query(db);
            if (!ExecBound(query, QStringLiteral("SELECT ID, UserName FROM Administration ORDER BY ID")))
                break;
            while (query.next()) {
                const QString name = query.value(1).toString();
                // Before any failure, the row whose ID is LastLoggedInUserID is selected; after
                // one, the row with the retried name. With no match the first name stays selected,
                // and with duplicate names the last match wins.
                if (retriedName.isEmpty() ? query.value(0).toInt() == LastLoggedInUserID : name == retriedName)
                    selected = names.size();
                names << name;
            }
        }
        QString userName, password;
        // Cancel ends the login with no one logged in.
        if (!prompt->AskLogin(names, selected, userName, password))
            break;

        const QString serviceHash = MainStrings.Value(QString::fromLatin1(kServicePasswordEntry)).trimmed();
        // Checked before the user table, so the service password logs in whatever name was chosen.
        // The typed name is ignored, and LastLoggedInUserID is not changed.
        if (!serviceHash.isEmpty() && VerifyPassword(password, serviceHash)) {
            CurrentUserID = 1;
            CurrentUserName = QString::fromLatin1(kServiceUserName);
            CurrentUserRights = 1;
            CurrentGroupID = 1;
            CurrentPassword.clear();
            LogLogin();
            result = true;
            break;
        }

        QString hash, fullName;
        bool active = false, mustChange = false;
        int userID = 0;
        if (!Authenticate(userName, password, hash, fullName, active, userID, &mustChange)) {
            // Retry keeps the chosen name for the next list. Cancel leaves the loop with result
            // still false.
            if (MessageDlg(GetString(501), TMsgDlgType::mtError, mbRetry | mbCancel) == mrRetry) {
                retriedName = userName;
                continue;
            }
            break;
        }
        if (!active) {
            MessageDlg(GetString(500, { userName, QStringLiteral("\n\n") }), TMsgDlgType::mtError, mbOK);
            // Undoes the rights and group that Authenticate already set.
            ClearCurrentUser();
            break;
        }
        CurrentUserID = userID;
        CurrentUserName = fullName;
        if (userID == 1 && fullName.trimmed().isEmpty())
            CurrentUserName = GetString(439);
        CurrentPassword = hash;
        LastLoggedInUserID = userID;
        // Runs after CurrentUserID is set, because the Logs row records the current user and
        // group.
        LogLogin();
        result = true;
        if (mustChange) {
            // The first password (or one an administrator set) is replaced before any
            // work; declining logs the user out again.
            QString newPassword;
            // ChangePassword writes to CurrentUserID, so it must run after that is set, and it
            // shows its own messages. When the user declines or the change fails, the logout is
            // recorded before the user is cleared.
            if (!prompt->AskNewPassword(CurrentPassword, newPassword, QString()) || !ChangePassword(newPassword)) {
                LogLogout();
                ClearCurrentUser();
                CurrentPassword.clear();
                result = false;
            }
        }
        break;
    }
    MoreGroupsOfFolders = false;
    return result;
}

// LoginID stays 0 unless the insert succeeds, so after a failure LogLogout does nothing. Errors go
// to the error log file and are not shown.
void TDataModule1::LogLogin()
{
    LoginID = 0;
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    if (!db.isOpen())
        return;
    const QDateTime now = Now();
    qint64 id = 0;
    // The new row's own ID, not the table's last row: two workstations logging in at
    // the same moment each keep their own record.
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query,
                    QStringLiteral("INSERT INTO Logs (PracovnikID, GroupID, DatumPrihlasenia, CasPrihlasenia) "
                                   "VALUES (?, ?, ?, ?)"),
                    { CurrentUserID, CurrentGroupID, DateText(now), TimeText(now) }, workError))
                return false;
            id = LastInsertId(db, query).toLongLong();
            return true;
        },
        &error);
    if (ok)
        LoginID = int(id);
    else
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("LogLogin: ") + error);
}

void TDataModule1::LogLogout()
{
    // Both a user and a recorded login row are needed.
    if (CurrentUserID <= 0 || LoginID <= 0)
        return;
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    if (!db.isOpen())
        return;
    const QDateTime now = Now();
    int rows = 0;
    if (!PostStatement(db, QStringLiteral("UPDATE Logs SET DatumOdhlasenia = ?, CasOdhlasenia = ? WHERE ID = ?"),
            { DateText(now), TimeText(now), LoginID }, &error, &rows)) {
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("LogLogout: ") + error);
        return;
    }
    // The user stays logged in unless exactly one Logs row was updated.
    if (rows != 1)
        return;
    ClearCurrentUser();
    LoginID = 0;
}

void TDataModule1::GetUserFullName(int userID, QString& name)
{
    name.clear();
    // ID 1 always gets this fixed name without a query. An ID of 0 or below, or one with no row,
    // leaves the name empty.
    if (userID == 1) {
        name = QStringLiteral("Administrator");
        return;
    }
    if (userID <= 0)
        return;
    QSqlDatabase db = session_->Database(AliasDB, false);
    if (!db.isOpen())
        return;
    QSqlQuery query(db);
    if (ExecBound(query, QStringLiteral("SELECT FirstName, LastName FROM Administration WHERE ID = ?"), { userID })
        && query.next())
        name = query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
}

bool TDataModule1::ChangePassword(const QString& newPassword)
{
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    const QString hash = HashPassword(newPassword);
    int rows = 0;
    // Succeeds only with an open database, a logged-in user and exactly one row updated.
    // MustChangePassword is cleared in the same statement.
    const bool ok = db.isOpen() && CurrentUserID > 0
        && PostStatement(db,
            QStringLiteral("UPDATE Administration SET PasswordHash = ?, MustChangePassword = 0 WHERE ID = ?"),
            { hash, CurrentUserID }, &error, &rows)
        && rows == 1;
    if (!ok) {
        MessageDlg(GetString(499), TMsgDlgType::mtInformation, mbOK);
        return false;
    }
    // Later password dialogs verify the old password against this new hash.
    CurrentPassword = hash;
    MessageDlg(GetString(498), TMsgDlgType::mtInformation, mbOK);
    return true;
}

namespace {

// A closed database or a failed query returns false, just as no matching row does.
bool AnyRow(DatabaseSession& session, const QString& sql, const QString& value)
{
    QSqlDatabase db = session.Database(AliasDB, false);
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    return ExecBound(query, sql, { value }) && query.next();
}

} // namespace

bool TDataModule1::UserNameInUse(const QString& userName)
{
    return AnyRow(*session_, QStringLiteral("SELECT 1 FROM Administration WHERE UserName = ? LIMIT 1"), userName);
}

bool TDataModule1::GroupNameExists(const QString& name)
{
    return AnyRow(*session_, QStringLiteral("SELECT 1 FROM MeasureNameList WHERE Description = ? LIMIT 1"), name);
}

} // namespace orvek
