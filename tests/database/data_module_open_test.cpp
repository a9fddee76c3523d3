/*
 * Tests how constructing TDataModule1 opens the shared database. It covers a first start, a folder
 * that is only partly filled, a missing factor table or other table, bad factor rows, a damaged
 * file kept for repair, table passwords, and the cleanup of leftover temporary tables. Before each
 * test the fixture sets back the globals the module fills (language, chart factors, group count)
 * and removes the test folder and the error log. After each test it closes the "direct"
 * connection, drops the server database when one was named, and ends the common state. Each test
 * prepares the folder through a named connection of its own and closes it before the module
 * starts. It then checks the globals, the error log, the shown dialogs and the files.
 */
#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/chart_factors.h"
#include "database/data_module.h"
#include "database/table_set.h"
#include "database/vx_table.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"
#include "tests/support/dialog_script.h"
#include "tests/support/server_database.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

class DataModuleOpen : public ::testing::Test {
protected:
    // Each test starts with no database folder and no error log, and the globals the module fills
    // are set to zero, so any value seen after the start comes from this module.
    void SetUp() override
    {
        CommonInit();
        LanguageID = 0;
        ChartFactors = {};
        GroupCount = 0;
        test::RemoveTestFolder(DatabaseDir);
        QFile::remove(AppDir + kErrorLogFile);
    }
    // The "direct" connection of Direct is closed whether or not the test used it. A server
    // database is dropped only when serverDatabase holds a name.
    void TearDown() override
    {
        CloseFolderDatabase("direct");
        if (!serverDatabase.isEmpty())
            test::DropServerDatabase(serverDatabase);
        CommonDone();
    }

    // The shared database as the empty database made it: a copy of its file in the
    // database folder, or a server database filled from it.
    void CopyEmptyDatabase()
    {
        QString error;
        ASSERT_TRUE(test::PrepareSharedDatabase(serverDatabase, &error)) << error.toStdString();
    }
    // The connection stays registered under its name until CloseFolderDatabase gets the same name,
    // which is why the tests close "drop", "bad", "own" or "root" before the module opens the
    // file. A failed open is only an EXPECT, so the test goes on with the closed handle.
    static QSqlDatabase Direct(const QString& name = "direct")
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase(name, DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        return db;
    }
    // An absent log reads as empty text, so a start that never created the file and one that
    // logged nothing both give isEmpty().
    static QString ErrorLog()
    {
        QFile log(AppDir + kErrorLogFile);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // ReadDBStatus writes into its argument. The tests see "Open" while a module lives and "Close"
    // once it is destroyed.
    static QString DbStatus()
    {
        QString status;
        ReadDBStatus(status);
        return status;
    }

    QString serverDatabase; // the test's database on the PostgreSQL cluster, when it runs there
};

} // namespace

TEST_F(DataModuleOpen, FirstStartCreatesTheFolderAndOpensTheTables)
{
    QDir(DatabaseDir).removeRecursively();
    {
        TDataModule1 module;
        EXPECT_TRUE(module.TablesOpen());
        EXPECT_TRUE(QFile::exists(FolderDatabasePath(DatabaseDir)));
        EXPECT_EQ(UserPasswordSize, 50);
        EXPECT_EQ(UserNameSize, 50);
        EXPECT_EQ(FirstNameSize, 30);
        EXPECT_EQ(LastNameSize, 50);
        EXPECT_DOUBLE_EQ(ChartFactors[5][kA2], 0.577);
        EXPECT_DOUBLE_EQ(ChartFactors[25][kd2], 3.931);
        // A fresh database holds exactly one group. Asking for group 7 gives an empty name, not a
        // failure.
        ASSERT_EQ(GroupCount, 1);
        QString name;
        // The one group of a new database is named in the program's language.
        GetGroupName(1, name);
        EXPECT_EQ(name, "Group 1");
        GetGroupName(7, name);
        EXPECT_EQ(name, "");
        EXPECT_EQ(DbStatus(), "Open");
        // The session's alias points at the database folder itself.
        EXPECT_EQ(module.SessionOrvek().AliasParams(AliasDB), QStringList { "PATH=" + DatabaseDir });
    }
    // Leaving the block destroys the module, and the status follows it.
    EXPECT_EQ(DbStatus(), "Close");
    // A first start shows no dialog at all.
    EXPECT_TRUE(test::DialogScript::Instance().Shown().isEmpty());
}

TEST_F(DataModuleOpen, EmptyFolderIsFilledWithoutOverwritingWhatIsThere)
{
    // The folder holds only a factor table of its own: kept, the rest filled in.
    QDir().mkpath(DatabaseDir);
    {
        QSqlDatabase db = OpenFolderDatabase("own", DatabaseDir, true);
        ASSERT_TRUE(PostStatement(db,
            "CREATE TABLE RD_Parameters (ID INTEGER PRIMARY KEY AUTOINCREMENT, NrPoints "
            "INTEGER, A1 REAL, A2 REAL, A3 REAL, D1 REAL, D2 REAL, D3 REAL, D4 REAL, _d2 REAL, "
            "_C4 REAL)"));
        ASSERT_TRUE(PostStatement(db,
            "INSERT INTO RD_Parameters (NrPoints, A1, A2, A3, D1, D2, D3, D4, _d2, _C4) "
            "VALUES (5, 1, 9.5, 1, 1, 1, 1, 1, 1, 1)"));
    }
    // The "own" connection is closed before the module opens the same file.
    CloseFolderDatabase("own");
    TDataModule1 module;
    EXPECT_TRUE(module.TablesOpen());
    // The kept row wins: 9.5 for 5 points, not the empty database's 0.577. There is no kept row
    // for 2 points, so its factor stays 0.
    EXPECT_DOUBLE_EQ(ChartFactors[5][kA2], 9.5);
    EXPECT_DOUBLE_EQ(ChartFactors[2][kA2], 0.0);
    QSqlDatabase db = Direct();
    // Every required table now exists beside the kept one.
    for (const QString& table : RequiredTables())
        EXPECT_TRUE(TableExists(db, table)) << table.toStdString();
    EXPECT_TRUE(TableHasPassword(db, "Administration")); // the filled tables are protected too
    QSqlQuery query(db);
    ASSERT_TRUE(ExecBound(query, "SELECT count(*) FROM RD_Parameters"));
    ASSERT_TRUE(query.next());
    // The kept table still holds only its own row, so nothing was appended to it.
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST_F(DataModuleOpen, MissingFactorTableIsRestoredSilently)
{
    CopyEmptyDatabase();
    {
        QSqlDatabase db = Direct("drop");
        ASSERT_TRUE(PostStatement(db, "DROP TABLE RD_Parameters"));
    }
    CloseFolderDatabase("drop");
    TDataModule1 module;
    EXPECT_TRUE(module.TablesOpen());
    EXPECT_TRUE(TableCheckReport.isEmpty()) << TableCheckReport.toStdString();
    // The factor for 2 points is read from the recreated table, while the report and the log stay
    // empty.
    EXPECT_DOUBLE_EQ(ChartFactors[2][kD4], 3.267);
    EXPECT_TRUE(ErrorLog().isEmpty());
}

TEST_F(DataModuleOpen, OneMissingTableLeavesTheTablesClosedAndIsReported)
{
    CopyEmptyDatabase();
    {
        QSqlDatabase db = Direct("drop");
        ASSERT_TRUE(PostStatement(db, "DROP TABLE Jednotky"));
    }
    CloseFolderDatabase("drop");
    TDataModule1 module;
    // Unlike the factor table, a missing table of another kind stops the start: the tables stay
    // closed, and the count, the report and the log all name it.
    EXPECT_FALSE(module.TablesOpen());
    EXPECT_EQ(MissingDatabaseFileCount, 1);
    // The report is string 516 followed by one line for each missing table, each line ended by a
    // newline.
    EXPECT_EQ(TableCheckReport, GetString(516) + "\nJednotky\n");
    // This keeps the equality above from passing with an empty string 516.
    EXPECT_FALSE(GetString(516).isEmpty());
    EXPECT_TRUE(ErrorLog().contains("Jednotky"));
    // No group is read while the tables stay closed.
    EXPECT_EQ(GroupCount, 0);
    // The module's own checks, called again on the folder, agree with what the start found.
    EXPECT_EQ(module.CountMissingDatabaseFiles(DatabaseDir), 1);
    EXPECT_EQ(module.VerifyAllTables(DatabaseDir), 99999);
    // Nothing was copied into the incomplete folder.
    QSqlDatabase db = Direct();
    EXPECT_FALSE(TableExists(db, "Jednotky"));
}

TEST_F(DataModuleOpen, BadFactorRowsAreSkippedAndLoggedAndTheRestLoads)
{
    CopyEmptyDatabase();
    {
        QSqlDatabase db = Direct("bad");
        // Rows for 1 and 26 points are added, and the row for 3 points gets a NULL factor. Each of
        // these three rows is skipped and logged by its NrPoints.
        ASSERT_TRUE(PostStatement(db, "INSERT INTO RD_Parameters (NrPoints, A2) VALUES (1, 7), (26, 7)"));
        ASSERT_TRUE(PostStatement(db, "UPDATE RD_Parameters SET _C4 = NULL, A2 = 99 WHERE NrPoints = 3"));
        ASSERT_TRUE(PostStatement(
            db, "INSERT INTO MeasureNameList (Description) VALUES (?)", { QString::fromUtf8("Skupina Ž") }));
    }
    CloseFolderDatabase("bad");
    TDataModule1 module;
    EXPECT_TRUE(module.TablesOpen());
    // The 3-point factor stays 0 because its whole row was skipped, while the 4-point row of the
    // empty database still loads.
    EXPECT_DOUBLE_EQ(ChartFactors[3][kA2], 0.0);
    EXPECT_DOUBLE_EQ(ChartFactors[4][kA2], 0.729);
    // The added MeasureNameList row makes a second group, and its non-ASCII name is read back
    // intact.
    EXPECT_EQ(GroupCount, 2);
    QString name;
    GetGroupName(2, name);
    EXPECT_EQ(name, QString::fromUtf8("Skupina Ž"));
    EXPECT_EQ(DbStatus(), "Open");
    const QString log = ErrorLog();
    // The space after the number keeps "NrPoints 1 " from matching a log line for "NrPoints 12".
    EXPECT_TRUE(log.contains("NrPoints 1 ")) << log.toStdString();
    EXPECT_TRUE(log.contains("NrPoints 26 "));
    EXPECT_TRUE(log.contains("NrPoints 3 "));
}

// A database file that fails SQLite's check is no failed start: the module keeps the
// file and the cause for the start's offer of a repair, says nothing itself, logs it,
// and keeps its session for the repair; the tables open where they still can.
TEST_F(DataModuleOpen, DamagedDatabaseFileIsKeptForTheRepairNotUsedSilently)
{
    const struct {
        const char* damage;
        std::function<void(QFile&)> apply;
        bool tablesOpen;
    } damages[] = {
        { "no database at all", [](QFile& file) { file.resize(0), file.write(QByteArray(8192, 'x')); }, false },
        { "the file cut short", [](QFile& file) { file.resize(file.size() / 3); }, false },
        { "the records' root page overwritten",
            [](QFile& file) {
                // The SQLite header is still intact at this point, so the query can find TreeDB's
                // root page. The "root" connection is closed after the file is written.
                QSqlDatabase db = Direct("root");
                const qint64 page = test::QueryColumn(db, "SELECT rootpage FROM sqlite_master WHERE name = 'TreeDB'")
                                        .value(0)
                                        .toLongLong();
                // Pages are taken as 4096 bytes and numbered from 1, so root page 3 starts at byte
                // 8192.
                file.seek((page - 1) * 4096);
                file.write(QByteArray(300, '\x5A'));
            },
            true },
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.damage);
        // Each case starts from an emptied folder, so no damage carries over to the next case.
        QDir(DatabaseDir).removeRecursively();
        CopyEmptyDatabase();
        {
            QSqlDatabase db = Direct();
            ASSERT_TRUE(Post(db, [&](QString* error) {
                QSqlQuery query(db);
                // 300 rows of 2000 characters make TreeDB span many pages, so cutting the file to
                // a third, or writing over TreeDB's root page, hits the records.
                for (int i = 0; i < 300; ++i)
                    if (!ExecBound(query, "INSERT INTO TreeDB (GroupID, NazovMerania, Strom) VALUES (1, 'm', ?)",
                            { QString(2000, 'a') }, error))
                        return false;
                return true;
            }));
        }
        {
            QFile file(FolderDatabasePath(DatabaseDir));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            d.apply(file);
        }
        // No connection of the test stays open on the file when the module starts.
        CloseFolderDatabase("direct");
        CloseFolderDatabase("root");
        // The script is reset so that Shown() below lists only what this start displays.
        test::DialogScript::Instance().Reset();
        TDataModule1 module;
        // The damage is kept under the absolute path of the file.
        EXPECT_EQ(module.Damage().File, QFileInfo(FolderDatabasePath(DatabaseDir)).absoluteFilePath());
        EXPECT_FALSE(module.Damage().Cause.isEmpty());
        // Only the overwritten root page still lets the tables open; the two other damages leave
        // them closed.
        EXPECT_EQ(module.TablesOpen(), d.tablesOpen);
        // The session stays active for the repair even when the tables are closed.
        EXPECT_TRUE(module.SessionOrvek().Active());
        EXPECT_TRUE(test::DialogScript::Instance().Shown().isEmpty());
        EXPECT_TRUE(ErrorLog().contains(module.Damage().Cause));
        // A second statement on the same file is not told again; another file is not
        // the module's to tell.
        EXPECT_FALSE(module.NoteDamage(module.Damage().File, "again"));
        EXPECT_FALSE(module.NoteDamage(test::TestRoot() + "/elsewhere/" + kFolderDatabaseFileName, "other"));
        // No working backup copies a damaged database.
        EXPECT_FALSE(module.MakeWorkingBackup());
    }
}

TEST_F(DataModuleOpen, ProtectedTablesOpenOnlyWithTheSessionsPasswords)
{
    CopyEmptyDatabase();
    TDataModule1 module;
    ASSERT_TRUE(module.TablesOpen());
    // A table opened through the session gets the passwords the session holds.
    TVxTable admin(&module.SessionOrvek());
    admin.DatabaseName = AliasDB;
    admin.TableName = "Administration";
    // A table that is not open has no selected record: -1.
    EXPECT_EQ(admin.SelRecNo, -1);
    QString error;
    EXPECT_TRUE(admin.Open(&error)) << error.toStdString();
    admin.Close();
    // With the session's passwords removed, the protected table no longer opens;
    // AddSessionPasswords puts them back.
    module.SessionOrvek().RemoveAllPasswords();
    EXPECT_FALSE(admin.Open(&error));
    module.AddSessionPasswords();
    EXPECT_TRUE(admin.Open());

    // A new table gets its password only through an exclusive open.
    ASSERT_TRUE(module.ExecSQL("CREATE TABLE Extra (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
    TVxTable extra(&module.SessionOrvek());
    extra.DatabaseName = AliasDB;
    extra.TableName = "Extra";
    ASSERT_TRUE(extra.Open());
    // A shared open is refused, with this exact message in error.
    EXPECT_FALSE(module.AddMasterPassword(extra, "secret", &error));
    EXPECT_EQ(error, "Table must be opened in exclusive mode to add passwords");
    extra.Exclusive = true;
    // With Exclusive set, the same call succeeds and leaves the table open.
    EXPECT_TRUE(module.AddMasterPassword(extra, "secret", &error)) << error.toStdString();
    EXPECT_TRUE(extra.Active());
    QSqlDatabase db = extra.Database();
    EXPECT_TRUE(TableHasPassword(db, "Extra"));
    // New IDs come from the insert.
    const qint64 first = extra.Append({ { "Name", "a" } });
    const qint64 second = extra.Append({ { "Name", "it's \"b\"" } });
    // IDs follow one another, and the quotes in the value are stored and read back as typed.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(extra.Row(second).value("Name").toString(), "it's \"b\"");
    EXPECT_TRUE(extra.Update(first, { { "Name", "c" } }));
    // Updating an ID that has no row fails and fills error.
    EXPECT_FALSE(extra.Update(999, { { "Name", "c" } }, &error));
    EXPECT_TRUE(FlushTable(extra));
}

// What an older program left in the database folder goes at the next start: its
// temporary tables (the program's own tables stay) and their files.
TEST_F(DataModuleOpen, LeftTemporaryTablesAndFilesGoAtTheNextStart)
{
    CopyEmptyDatabase();
    {
        QSqlDatabase db = Direct("left");
        for (const char* table : { "RedoUndo", "JoinTab5", "MainTab77" })
            ASSERT_TRUE(PostStatement(db, QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(table)));
    }
    CloseFolderDatabase("left");
    // Files are written and checked only where DatabaseDir is not a server location.
    const bool local = !IsServerLocation(DatabaseDir);
    if (local)
        for (const char* name : { "SecTab9.db", "Keep.db" }) {
            QFile file(DatabaseDir + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    TDataModule1 module;
    EXPECT_TRUE(module.TablesOpen());
    QSqlDatabase db = module.SessionOrvek().Database(AliasDB);
    const QStringList tables = TableNames(db);
    for (const char* table : { "RedoUndo", "JoinTab5", "MainTab77" })
        EXPECT_FALSE(tables.contains(table, Qt::CaseInsensitive)) << table;
    EXPECT_TRUE(tables.contains("TreeDB"));
    if (local) {
        EXPECT_FALSE(QFile::exists(DatabaseDir + "SecTab9.db"));
        EXPECT_TRUE(QFile::exists(DatabaseDir + "Keep.db"));
    }
}
