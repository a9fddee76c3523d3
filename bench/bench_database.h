#pragma once
// What the benchmarks that run the program on its database share: a program folder laid
// out as the build's in a temporary folder, the user they log in as, a lab's server
// database emptied of the program's tables for one run, and the statements that fill a
// records database with that user and N records.

#include "core/common_vars.h"
#include "database/password_hash.h"
#include "database/users.h"
#include "platform/server_statement.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

using namespace orvek;

// A temporary folder with the program folder "app/" laid out as the build's (the string
// table copied, the data folders linked) and folders for the home, the settings and the
// temporary files; the environment points the program at them (ORVEK_APPDIR, HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR). Made before CommonInit; removed with the
// object.
class TBenchFolders {
public:
    TBenchFolders()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        const QString app = ProgramFolder();
        QDir().mkpath(app + QStringLiteral("Strings"));
        for (const char* folder : { "config", "data", "tmp" })
            QDir().mkpath(root_.path() + QLatin1Char('/') + QLatin1String(folder));
        for (const char* folder : { "EmptyDatabase", "help", "Validation", "DemoExamples" })
            QFile::link(bin + QLatin1Char('/') + QLatin1String(folder), app + QLatin1String(folder));
        QDir strings(bin + QStringLiteral("/Strings"));
        for (const QString& name : strings.entryList(QDir::Files))
            QFile::copy(strings.filePath(name), app + QStringLiteral("Strings/") + name);
        qputenv("ORVEK_APPDIR", app.toLocal8Bit());
        qputenv("HOME", root_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root_.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root_.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("TMPDIR", (root_.path() + QStringLiteral("/tmp")).toLocal8Bit());
    }
    QString Root() const { return root_.path(); }
    QString ProgramFolder() const { return root_.path() + QStringLiteral("/app/"); }

private:
    QTemporaryDir root_;
};

// The user of the benchmarks: Eva Nová, rights 3, group 1, who logs in as "eva" with
// "heslo1"; or another user of the same password, by the name given.
class TBenchLogin : public LoginPrompt {
public:
    explicit TBenchLogin(QString user = QStringLiteral("eva"))
        : user_(std::move(user))
    {
    }
    bool AskLogin(const QStringList&, int, QString& userName, QString& password) override
    {
        userName = user_;
        password = QStringLiteral("heslo1");
        return true;
    }
    bool AskNewPassword(const QString&, QString&, const QString&, bool) override { return false; }

private:
    QString user_;
};

// Names of another program's tables in the benchmarks' server database: the program's
// Logs and History in lower case, and the folder table of a group the program does not
// have, in both cases, each with a column id.
inline const QStringList& OtherProgramTables()
{
    static const QStringList tables { QStringLiteral("logs"), QStringLiteral("history"), QStringLiteral("measureid7"),
        QStringLiteral("MeasureID7") };
    return tables;
}

// Makes the lab's server database at Location (postgresql://host:port/database?user=role,
// a database the lab's role owns, such as the one tests/support/postgres_cluster.sh
// writes into DIR/lab) hold the program's empty database beside another program's
// tables, as a lab's shared database does: the program's tables an earlier run left are
// dropped and made anew from the empty database, and another program's tables
// (OtherProgramTables) are made where they are missing; any other table stays as it is.
// Runs under the lab's own role: nothing is made outside that database. False with Error
// when the database cannot be reached.
inline bool PrepareServerDatabase(const QString& location, QString* error)
{
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(QStringLiteral("BenchPrepare"), location, false, error);
        ok = db.isOpen()
            && Post(
                db,
                [&](QString* workError) {
                    QSqlQuery query(db);
                    QStringList tables = TableNames(db);
                    tables << QString::fromLatin1(kPostgresMetaTable);
                    for (const QString& table : std::as_const(tables))
                        if (!RunOnServer(
                                query, QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(table), {}, {}, workError))
                            return false;
                    for (const QString& table : OtherProgramTables())
                        if (!RunOnServer(query,
                                QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(table)
                                    + QStringLiteral(" (id serial PRIMARY KEY, msg text)"),
                                {}, {}, workError))
                            return false;
                    return true;
                },
                error)
            && CopyMissingTables(db, FolderDatabasePath(EmptyDatabaseDir), {}, nullptr, error);
    }
    CloseFolderDatabase(QStringLiteral("BenchPrepare"));
    return ok;
}

// Adds to the records database Db the user Eva (see TBenchLogin) and Count records with
// the columns the program's record insert writes, record i (from 0) with the diagram
// text TextOf(i) and filed in folder FolderOf(i) ("0", unassigned, without it); in one
// post with the insert prepared once. Eva's ID, or 0 when a statement failed.
inline int AddUserAndRecords(QSqlDatabase& db, int count, const std::function<QString(int index)>& textOf,
    const std::function<QString(int index)>& folderOf = {})
{
    int eva = 0;
    QString error;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery users(db);
            if (!ExecBound(users,
                    QStringLiteral("INSERT INTO Administration (UserRights, UserGroup, Aktivny, UserName, "
                                   "UserPassword, FirstName, LastName, NumberID, PasswordHash, MustChangePassword) "
                                   "VALUES (3, 1, 1, 'eva', '', 'Eva', 'Nová', '', ?, 0)"),
                    { HashPassword(QStringLiteral("heslo1"), 1) }, workError))
                return false;
            eva = LastInsertId(db, users).toInt();
            QSqlQuery insert(db);
            if (!PrepareQuery(insert,
                    QStringLiteral("INSERT INTO TreeDB (GroupID, IDDB1, MenoPracovnika, PracovnikID, FromTemplateID, "
                                   "SampleID, Deleted, Datum, NazovMerania, NazovVzoru, Strom) VALUES (1, ?, "
                                   "'Eva Nová', ?, 0, ?, 0, '2026-03-09', ?, '', ?)"))) {
                *workError = insert.lastError().text();
                return false;
            }
            for (int i = 0; i < count; ++i) {
                insert.bindValue(0, folderOf ? folderOf(i) : QStringLiteral("0"));
                insert.bindValue(1, eva);
                insert.bindValue(2, QStringLiteral("S%1").arg(i));
                insert.bindValue(3, QStringLiteral("Meranie %1").arg(i));
                insert.bindValue(4, textOf(i));
                if (!insert.exec()) {
                    *workError = insert.lastError().text();
                    return false;
                }
            }
            return true;
        },
        &error);
    if (!ok) {
        std::fprintf(stderr, "the records database was not filled: %s\n", qPrintable(error));
        return 0;
    }
    return eva;
}

// The same with one diagram text for every record.
inline int AddUserAndRecords(
    QSqlDatabase& db, int count, const QString& text, const std::function<QString(int index)>& folderOf = {})
{
    return AddUserAndRecords(
        db, count, [&text](int) { return text; }, folderOf);
}

} // namespace bench
