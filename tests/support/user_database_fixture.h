/*
 * A base fixture for user and login tests. SetUp initialises shared state, prepares the database
 * (on the server when one is configured), freezes the clock at moment, opens the data module's
 * tables and installs the scripted prompt. TearDown undoes this and returns the global session
 * variables to their start values, so each test starts alike. The static helpers work through a
 * separate connection named "other", so what they write or read goes through storage rather than
 * the module. ScriptedLoginPrompt answers from its queues front first and records what each dialog
 * was shown.
 */
#pragma once
// A data module on a copy of the empty database, a fixed clock, and helpers that write
// users and read rows through a connection of their own (as another workstation).

#include "core/clock.h"
#include "core/common_vars.h"
#include "database/data_module.h"
#include "database/password_hash.h"
#include "database/users.h"
#include "platform/sql_database.h"
#include "tests/support/dialog_script.h"
#include "tests/support/server_database.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

// Answers the login's questions from queues.
class ScriptedLoginPrompt : public LoginPrompt {
public:
    struct Login {
        QString name, password;
        // ok is what AskLogin returns for this answer, so false plays a cancelled login.
        bool ok = true;
    };
    std::vector<Login> logins;
    std::vector<QString> newPasswords; // an empty text cancels the password dialog
    QStringList shownNames;
    // One entry is kept per login dialog, while shownNames holds only the last dialog's list.
    std::vector<int> shownSelected;
    QString shownHash;
    QString shownLabel;
    bool shownForced = false;

    bool AskLogin(const QStringList& names, int selected, QString& userName, QString& password) override
    {
        shownNames = names;
        shownSelected.push_back(selected);
        // An empty queue means the test expected no further dialog, so the call fails the test and
        // returns false like a cancel.
        if (logins.empty()) {
            ADD_FAILURE() << "unexpected login dialog";
            return false;
        }
        const Login login = logins.front();
        logins.erase(logins.begin());
        userName = login.name;
        password = login.password;
        return login.ok;
    }
    bool AskNewPassword(const QString& storedHash, QString& newPassword, const QString& userLabel, bool forced) override
    {
        shownHash = storedHash;
        shownLabel = userLabel;
        shownForced = forced;
        if (newPasswords.empty()) {
            ADD_FAILURE() << "unexpected password dialog";
            return false;
        }
        newPassword = newPasswords.front();
        newPasswords.erase(newPasswords.begin());
        // An empty queued text returns false, which plays the cancel button.
        return !newPassword.isEmpty();
    }
};

class UserDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommonInit();
        LanguageID = 0;
        QString error;
        // A failing ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(PrepareSharedDatabase(serverDatabase, &error)) << error.toStdString();
        // The lambda captures this, so a test that changes moment moves the clock with it.
        SetClock([this] { return moment; });
        module = std::make_unique<TDataModule1>();
        ASSERT_TRUE(module->TablesOpen());
        SetLoginPrompt(&prompt);
    }
    void TearDown() override
    {
        // The prompt is detached before the module is destroyed, and the clock is detached after
        // it.
        SetLoginPrompt(nullptr);
        module.reset();
        // The "other" connection is closed before the server database is dropped, since PostgreSQL
        // refuses to drop a database that has open connections.
        CloseFolderDatabase("other");
        SetClock({});
        CurrentUserID = CurrentUserRights = CurrentGroupID = 0;
        CurrentUserName.clear();
        CurrentDiagramKind = false;
        CurrentRecordID = CurrentTemplateID = 0;
        LoadedItemChangeCounter = -1;
        DiagramLockOwnerID = 0;
        HistoryOriginalValues.clear();
        HistoryNewValues.clear();
        LastLoggedInUserID = 1;
        if (!serverDatabase.isEmpty()) {
            CloseFolderDatabase("other");
            DropServerDatabase(serverDatabase);
            serverDatabase.clear();
        }
        CommonDone();
    }

    // Another workstation's connection to the shared database.
    static QSqlDatabase Other()
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        return db;
    }
    static int AddUser(const QString& name, const QString& password, int rights = 3, int group = 1, int active = 1,
        const QString& first = "Eva", const QString& last = "Nová", int mustChange = 0)
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        // The plain UserPassword column is left empty and the hash goes into PasswordHash. A null
        // password stores a null hash, while an empty but non-null one is hashed like any other.
        EXPECT_TRUE(ExecBound(query,
            "INSERT INTO Administration (UserRights, UserGroup, Aktivny, UserName, UserPassword, FirstName, "
            "LastName, NumberID, PasswordHash, MustChangePassword) VALUES (?, ?, ?, ?, '', ?, ?, '', ?, ?)",
            { rights, group, active, name, first, last, password.isNull() ? QString() : HashPassword(password, 1),
                mustChange }));
        // This is the ID of the inserted row, read through the same connection and query.
        return LastInsertId(db, query).toInt();
    }
    static QVariantMap Row(const QString& table, qint64 id)
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        QVariantMap row;
        // The result is empty when the statement fails or no row has that ID, and field names are
        // the keys.
        if (ExecBound(query, "SELECT * FROM " + QuoteName(table) + " WHERE ID = ?", { id }) && query.next())
            for (int i = 0; i < query.record().count(); ++i)
                row.insert(query.record().fieldName(i), query.value(i));
        return row;
    }
    static int Count(const QString& table)
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        // A failed count returns -1, so it is told apart from an empty table's 0.
        return ExecBound(query, "SELECT count(*) FROM " + QuoteName(table)) && query.next() ? query.value(0).toInt()
                                                                                            : -1;
    }

    QDateTime moment { QDate(2026, 3, 9), QTime(8, 15, 30, 250) };
    ScriptedLoginPrompt prompt;
    std::unique_ptr<TDataModule1> module;
    QString serverDatabase; // the test's database on the PostgreSQL cluster, when it runs there
};

} // namespace orvek::test
