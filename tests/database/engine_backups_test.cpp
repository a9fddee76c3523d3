// Backups, restore, verify and rebuild on either engine (the fixture's database is a
// folder in the normal run and a server database under the label "postgresql"), and
// the faults of a server database the user meets: a refused or missing password, a
// connection lost in the middle of a store, a database of another program.

#include "core/services.h"
#include "database/backups.h"
#include "database/diagram_store.h"
#include "database/server_faults.h"
#include "platform/db_session.h"
#include "platform/server_faults.h"
#include "platform/sql_engine.h"
#include "platform/table_repair.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/test_env.h"
#include "tests/support/user_database_fixture.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// The progress window; a press of Cancel can be staged at a given step.
class CancellingProgress : public MessageWindowService {
public:
    int steps = 0, cancelAtStep = -1;
    void ShowBatch(const QString&, bool) override { }
    void SetupProgress(bool, int, int) override { }
    bool StepProgress(int) override { return ++steps == cancelAtStep; }
    void HideBatch() override { }
};

QString ValueText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// Every row of every table of the database at Location (the change counters left
// out) as "table: column=value ..." texts, sorted; names in lower case and numbers
// as numbers, so that the same rows read the same on both engines.
QStringList Rows(const QString& location)
{
    QStringList rows;
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase("rows", location, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        for (const QString& table : TableNames(db)) {
            if (table.compare(kChangeCounterTable, Qt::CaseInsensitive) == 0)
                continue;
            QSqlQuery query(db);
            EXPECT_TRUE(ExecBound(query, "SELECT * FROM " + QuoteName(table), {}, &error)) << error.toStdString();
            while (query.next()) {
                QString row = table.toLower() + ":";
                for (int c = 0; c < query.record().count(); ++c)
                    row += " " + query.record().fieldName(c).toLower() + "=" + ValueText(query.value(c));
                rows << row;
            }
        }
    }
    CloseFolderDatabase("rows");
    rows.sort();
    return rows;
}

class EngineBackups : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        WorkingBackupDir = test::TestRoot() + "/work backups/";
        AdminBackupDir = test::TestRoot() + "/admin/";
        QDir().mkpath(AdminBackupDir);
        SetMessageWindowService(&progress);
    }
    void TearDown() override
    {
        SetMessageWindowService(nullptr);
        test::UserDatabase::TearDown();
        for (const QString& location : std::as_const(moreServerDatabases))
            test::DropServerDatabase(location);
    }

    // Users (one removed, so that the identity is past the largest ID), a second
    // group with its folder tables and folder column, records (one in the bin), a
    // template, a history row: Slovak texts, NULLs, long diagrams.
    void Fill()
    {
        QSqlDatabase db = Other();
        AddUser("eva", "heslo1");
        removedUser = AddUser("jan", "heslo2");
        ASSERT_TRUE(PostStatement(db, "DELETE FROM Administration WHERE ID = ?", { removedUser }));
        ASSERT_TRUE(PostStatement(db, "INSERT INTO MeasureNameList (ID, Description) VALUES (3, ?)", { "Skupina Č" }));
        for (const char* table : { "MeasureID3", "TemplateID3" })
            ASSERT_TRUE(PostStatement(db,
                QString("CREATE TABLE %1 (ID VARCHAR(5) NOT NULL PRIMARY KEY, OwnerID VARCHAR(5), Description "
                        "VARCHAR(100))")
                    .arg(table)));
        ASSERT_TRUE(PostStatement(
            db, "INSERT INTO MeasureID3 (ID, OwnerID, Description) VALUES ('2', '0', ?)", { "Podpriečinok" }));
        ASSERT_TRUE(PostStatement(db, "ALTER TABLE TreeDB ADD COLUMN IDDB3 VARCHAR(5) NOT NULL DEFAULT '0'"));
        ASSERT_TRUE(PostStatement(db,
            "INSERT INTO TreeDB (SampleID, GroupID, Datum, NazovMerania, Poznamky, Strom, IDDB3) VALUES (?, ?, ?, ?, "
            "?, ?, ?)",
            { "S-1", 1, "2026-03-01", "Kalibrácia váh", "poznámka", "BeginCell=;\nEndCell=;" + QString(300000, 'x'),
                "2" }));
        ASSERT_TRUE(PostStatement(db, "INSERT INTO TreeDB (SampleID, Deleted) VALUES (?, 1)", { "S-2" }));
        ASSERT_TRUE(PostStatement(db, "INSERT INTO TemplateDB (TemplateName, CreateDate, Strom) VALUES (?, ?, ?)",
            { "Vzor ťažký", "2026-02-01", "BeginCell=;\nEndCell=;" }));
        ASSERT_TRUE(PostStatement(db,
            "INSERT INTO History (GroupID, PracovnikID, DiagramID, Datum, Cas, NewValues) VALUES (1, 1, 1, ?, ?, ?)",
            { "2026-03-01", "08:00:00.000", "Uložené" }));
    }

    // The module on a new database of the server (Server) or of a folder, made by the
    // data module as at a lab's first start.
    void UseNewDatabase(bool server)
    {
        module.reset();
        CloseFolderDatabase("other");
        if (server) {
            QString error;
            DatabaseDir = test::CreateServerDatabase(&error);
            ASSERT_FALSE(DatabaseDir.isEmpty()) << error.toStdString();
            moreServerDatabases << DatabaseDir;
        } else {
            DatabaseDir = test::TestRoot() + QString("/new folder %1/").arg(++newFolders);
        }
        module = std::make_unique<TDataModule1>();
        ASSERT_TRUE(module->TablesOpen());
    }

    // The backup in Folder is a folder database like any other: the tables and columns
    // of the empty database spelled as it spells them, the group's tables and column,
    // the indexes, the triggers of the change counters and of the diagram rows.
    static void ExpectFolderDatabase(const QString& folder)
    {
        QString error;
        {
            QSqlDatabase backup = OpenFolderDatabase("form", folder, false, &error);
            ASSERT_TRUE(backup.isOpen()) << error.toStdString();
            EXPECT_FALSE(IsPostgres(backup));
            QSqlDatabase empty = OpenFolderDatabase("empty", EmptyDatabaseDir, false, &error);
            const QStringList tables = TableNames(backup);
            for (const QString& table : TableNames(empty)) {
                EXPECT_TRUE(tables.contains(table)) << table.toStdString() << " in " << tables.join(' ').toStdString();
                for (const QString& column : ColumnNames(empty, table)) {
                    EXPECT_TRUE(ColumnNames(backup, table).contains(column))
                        << table.toStdString() << "." << column.toStdString();
                    EXPECT_EQ(DeclaredFieldSize(backup, table, column), DeclaredFieldSize(empty, table, column))
                        << table.toStdString() << "." << column.toStdString();
                }
            }
            EXPECT_TRUE(tables.contains("MeasureID3") && tables.contains("TemplateID3"))
                << tables.join(' ').toStdString();
            EXPECT_TRUE(ColumnNames(backup, "TreeDB").contains("IDDB3"));
            const QStringList objects
                = test::QueryColumn(backup, "SELECT name FROM sqlite_master WHERE type IN ('index', 'trigger')");
            for (const char* name : { "TreeDB_List", "TreeDB_Deleted", "TreeDB_FromTemplateID",
                     "TreeDB_RowChangeCounter", "TemplateDB_RowChangeCounter", "CC_TreeDB_upd" })
                EXPECT_TRUE(objects.contains(name)) << name << " in " << objects.join(' ').toStdString();
            EXPECT_EQ(test::QueryColumn(
                          backup, "SELECT sql LIKE '%WHERE%' FROM sqlite_master WHERE name = ?", { "TreeDB_Deleted" }),
                QStringList { "1" });
            EXPECT_EQ(test::QueryColumn(backup, "PRAGMA integrity_check"), QStringList { "ok" });
        }
        CloseFolderDatabase("form");
        CloseFolderDatabase("empty");
    }

    CancellingProgress progress;
    QStringList moreServerDatabases;
    int removedUser = 0;
    int newFolders = 0;
};

TEST_F(EngineBackups, ABackupIsAFolderDatabaseThatRestoresTheSameRowsIntoEitherEngine)
{
    Fill();
    const QStringList rows = Rows(DatabaseDir);
    ASSERT_TRUE(module->MakeAdminBackup());
    ASSERT_TRUE(module->MakeWorkingBackup());
    const QString backup = AdminBackupDir + "OrvekBackup/";
    QString working;
    GetLastBackupDir(working);
    EXPECT_EQ(working, WorkingBackupDir + "2026-03-09_08-15/");
    EXPECT_EQ(Rows(backup), rows);
    EXPECT_EQ(Rows(working), rows);
    EXPECT_EQ(module->CountMissingDatabaseFiles(working), 0);
    ExpectFolderDatabase(backup);
    QFile items(backup + "DBItems/TreeDB.txt");
    ASSERT_TRUE(items.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(items.readAll());
    EXPECT_TRUE(exported.startsWith("ID=1\nSampleID=S-1\n")) << exported.left(200).toStdString();
    EXPECT_TRUE(exported.contains("NazovMerania=Kalibrácia váh\n"));
    EXPECT_TRUE(exported.contains("Strom=TreeDB1.STM\n"));

    // Into a new database of the engine under test; from a server also into a folder,
    // and the folder's own backup back into a server.
    QString source = backup;
    int round = 0;
    for (const bool server : test::OnPostgres() ? QList<bool> { true, false, true } : QList<bool> { false }) {
        SCOPED_TRACE(QString("round %1, into a %2").arg(++round).arg(server ? "server" : "folder").toStdString());
        UseNewDatabase(server);
        QSqlDatabase watcher = Other();
        const qint64 version = DataVersion(watcher);
        qint64 markBefore = 0, backupMark = 0, markAfter = 0;
        ASSERT_TRUE(ReadUserVersion(watcher, markBefore));
        {
            QSqlDatabase copy = OpenFolderDatabase("backup-mark", source, false);
            ASSERT_TRUE(ReadUserVersion(copy, backupMark));
        }
        CloseFolderDatabase("backup-mark");
        QString error;
        ASSERT_TRUE(module->RestoreDatabase(source, &error)) << error.toStdString();
        EXPECT_EQ(Rows(DatabaseDir), rows);
        // Other workstations see that the tables changed, and by the new restore mark
        // that the database was restored; the restoring program knows it already.
        EXPECT_NE(DataVersion(watcher), version);
        ASSERT_TRUE(ReadUserVersion(watcher, markAfter));
        EXPECT_NE(markAfter, markBefore);
        EXPECT_NE(markAfter, backupMark);
        EXPECT_FALSE(module->WatchDatabase().Restored);
        EXPECT_TRUE(module->UserNameInUse("eva"));
        // The next round restores this database's own backup.
        AdminBackupDir = test::TestRoot() + QString("/admin %1/").arg(round);
        QDir().mkpath(AdminBackupDir);
        ASSERT_TRUE(module->MakeAdminBackup());
        source = AdminBackupDir + "OrvekBackup/";
        // IDs go on after every ID the backed-up database gave, the removed one too.
        EXPECT_GT(AddUser("ida", "heslo3"), removedUser);
        // The restored record's diagram counts its changes; the lock does not.
        QSqlDatabase db = Other();
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET OpenedByUserID = 2 WHERE ID = 1"));
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET Strom = ? WHERE ID = 1", { "BeginCell=;" }));
        EXPECT_EQ(Row("TreeDB", 1)["ChangeCounter"].toInt(), 1);
    }
}

TEST_F(EngineBackups, AStoppedOrRefusedRestoreLeavesTheDatabaseAsItWas)
{
    Fill();
    ASSERT_TRUE(module->MakeAdminBackup());
    const QString backup = AdminBackupDir + "OrvekBackup/";
    AddUser("later", "heslo4");
    const QStringList rows = Rows(DatabaseDir);

    progress.steps = 0;
    progress.cancelAtStep = 3;
    QString error;
    EXPECT_FALSE(module->RestoreDatabase(backup, &error));
    EXPECT_EQ(progress.steps, 3);
    progress.cancelAtStep = -1;
    EXPECT_EQ(Rows(DatabaseDir), rows);
    EXPECT_TRUE(module->UserNameInUse("later"));

    if (test::OnPostgres()) {
        // A value the server refuses (SQLite keeps any length), in a table copied after
        // most others were replaced: the transaction goes back whole.
        {
            QSqlDatabase copy = OpenFolderDatabase("backup", backup, false);
            ASSERT_TRUE(PostStatement(
                copy, "INSERT INTO ValidationHistory (ResultStr) VALUES (?)", { QString(40, QChar(u'ž')) }));
        }
        CloseFolderDatabase("backup");
        EXPECT_FALSE(module->RestoreDatabase(backup, &error));
        EXPECT_TRUE(error.contains("too long")) << error.toStdString();
        EXPECT_EQ(Rows(DatabaseDir), rows);
        EXPECT_TRUE(module->UserNameInUse("later"));
        // Its tables kept their counters.
        QSqlDatabase db = Other();
        const qint64 counter = ReadChangeCounter(db, "TreeDB");
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET Strom = ? WHERE ID = 1", { "BeginCell=;" }));
        EXPECT_EQ(ReadChangeCounter(db, "TreeDB"), counter + 1);
        EXPECT_EQ(Row("TreeDB", 1)["ChangeCounter"].toInt(), 1);
    }
}

TEST_F(EngineBackups, VerifyReadsEveryTableAndAServerIsNeverRebuilt)
{
    Fill();
    EXPECT_EQ(module->VerifyAllTables(DatabaseDir), 0) << TableCheckReport.toStdString();
    EXPECT_EQ(module->RebuildAllTables(DatabaseDir), 0);
    EXPECT_EQ(module->VerifyTable(DatabaseDir, "NoSuchTable"), kVerifyMissing);
    if (test::OnPostgres()) {
        EXPECT_EQ(module->RebuildTable(DatabaseDir, "TreeDB"), 999);
        EXPECT_TRUE(TableCheckReport.contains(ServerLabel(DatabaseDir))) << TableCheckReport.toStdString();
        EXPECT_EQ(Count("TreeDB"), 2);
    }
}

// Faults of a server database: run on the test cluster (label "postgresql").
class ServerFaults : public test::UserDatabase {
protected:
    void SetUp() override
    {
        if (!test::OnPostgres())
            GTEST_SKIP() << "faults of a server database run on the PostgreSQL test cluster (ctest -L postgresql)";
        test::UserDatabase::SetUp();
    }
    void TearDown() override
    {
        if (!test::OnPostgres())
            return;
        test::UserDatabase::TearDown();
        QFile::remove(QDir::homePath() + "/.pgpass");
        for (const QString& location : std::as_const(moreServerDatabases))
            test::DropServerDatabase(location);
    }
    // The data module started on Location: the message it showed, or empty when it opened.
    QString StartOn(const QString& location)
    {
        module.reset();
        CloseFolderDatabase("other");
        DatabaseDir = location;
        const int shown = int(DialogScript::Instance().Shown().size());
        DialogScript::Instance().AnswerMessage(mrOk);
        module = std::make_unique<TDataModule1>();
        const QStringList texts = DialogScript::Instance().Shown().mid(shown);
        if (texts.isEmpty())
            DialogScript::Instance().Reset();
        return texts.join(" | ");
    }
    QStringList moreServerDatabases;
};

TEST_F(ServerFaults, ARefusedOrMissingPasswordNamesTheServerAndTheProgramStartsOnNoOtherDatabase)
{
    QString error;
    const QString location = test::CreateServerDatabase(&error);
    ASSERT_FALSE(location.isEmpty()) << error.toStdString();
    moreServerDatabases << location;
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(location, server));
    // A role of this test that signs in with a password (a member of orvek_password).
    const QString role = QString("orvek_pw_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(test::ExecOnCluster("DROP ROLE IF EXISTS " + role, &error)) << error.toStdString();
    ASSERT_TRUE(test::ExecOnCluster("CREATE ROLE " + role + " LOGIN PASSWORD 'spravne' IN ROLE orvek_password", &error))
        << error.toStdString();
    ASSERT_TRUE(test::ExecOnCluster("ALTER DATABASE " + server.Database + " OWNER TO " + role, &error))
        << error.toStdString();
    const QString withPassword = test::WithRole(location, role);
    const auto writePgpass = [&](const QString& password) {
        QFile file(QDir::homePath() + "/.pgpass");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QString("%1:%2:%3:%4:%5\n")
                       .arg(server.Host)
                       .arg(server.Port)
                       .arg(server.Database, role, password)
                       .toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const QString label = ServerLabel(withPassword);
    const QString folderBefore = QDir(test::TestRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ');

    const struct {
        const char* pgpass; // null: no ~/.pgpass
        TServerFault fault;
        int hint;
    } cases[] = { { nullptr, TServerFault::NoPassword, 24053 }, { "nespravne", TServerFault::PasswordRefused, 24052 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pgpass ? c.pgpass : "no ~/.pgpass");
        QFile::remove(QDir::homePath() + "/.pgpass");
        if (c.pgpass)
            writePgpass(c.pgpass);
        {
            QSqlDatabase db = OpenFolderDatabase("refused", withPassword, false, &error);
            EXPECT_FALSE(db.isOpen());
        }
        CloseFolderDatabase("refused");
        EXPECT_EQ(ServerFaultOf(error, true), c.fault) << error.toStdString();
        const QString shown = StartOn(withPassword);
        EXPECT_FALSE(module->TablesOpen());
        for (const QString& part : { label, GetString(24050, { label }), GetString(c.hint), GetString(24055) })
            EXPECT_TRUE(shown.contains(part)) << part.toStdString() << "\nin\n" << shown.toStdString();
    }
    // Nothing else was opened or made meanwhile.
    EXPECT_EQ(QDir(test::TestRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' '), folderBefore);

    // The right password in ~/.pgpass: the program starts on the server.
    writePgpass("spravne");
    EXPECT_EQ(StartOn(withPassword), "");
    EXPECT_TRUE(module->TablesOpen());
}

TEST_F(ServerFaults, AConnectionLostInTheMiddleOfAStoreStoresNothingAndTheNextStoreConnectsAnew)
{
    QSqlDatabase other = Other();
    QSqlQuery insert(other);
    ASSERT_TRUE(ExecBound(insert, "INSERT INTO TreeDB (NazovMerania, Strom) VALUES (?, ?)", { "Meranie", "prvý" }));
    const qint64 id = LastInsertId(other, insert).toLongLong();
    // The server ends the connection of whoever stores a diagram, in the middle of the
    // store's transaction (after the row was written, before the commit).
    ASSERT_TRUE(ExecScript(other,
        "CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;\n"
        "CREATE TRIGGER drop_connection AFTER UPDATE OF Strom ON TreeDB FOR EACH ROW EXECUTE FUNCTION "
        "drop_connection();"));
    const int historyRows = Count("History");

    QString error;
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    TStoreResult result = StoreDiagramText(db, "TreeDB", id, "druhý", 1, 0);
    EXPECT_EQ(result.Outcome, TStoreOutcome::Failed);
    EXPECT_EQ(ServerFaultOf(result.Error), TServerFault::ConnectionLost) << result.Error.toStdString();
    const QString reason = StoreFailureReason(DatabaseDir, result.Error);
    EXPECT_TRUE(reason.contains(GetString(24056, { ServerLabel(DatabaseDir) }))) << reason.toStdString();
    EXPECT_EQ(Row("TreeDB", id)["Strom"].toString(), "prvý");
    EXPECT_EQ(Row("TreeDB", id)["ChangeCounter"].toInt(), 0);
    EXPECT_EQ(Count("History"), historyRows);

    // Once the server lets stores through, the next store connects anew and is whole.
    ASSERT_TRUE(PostStatement(other, "DROP TRIGGER drop_connection ON TreeDB"));
    db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    result = StoreDiagramText(db, "TreeDB", id, "druhý", 1, 0);
    EXPECT_EQ(result.Outcome, TStoreOutcome::Stored) << result.Error.toStdString();
    EXPECT_EQ(Row("TreeDB", id)["Strom"].toString(), "druhý");
}

TEST_F(ServerFaults, ADatabaseOfAnotherProgramIsRefusedAndLeftAsItWas)
{
    QString error;
    const QString location = test::CreateServerDatabase(&error);
    ASSERT_FALSE(location.isEmpty()) << error.toStdString();
    moreServerDatabases << location;
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(location, server));
    // Another program's tables, made through a plain connection of the test.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "foreign");
        db.setHostName(server.Host);
        db.setPort(server.Port);
        db.setUserName(server.User);
        db.setDatabaseName(server.Database);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE faktury (cislo integer PRIMARY KEY, suma numeric)"));
        ASSERT_TRUE(query.exec("INSERT INTO faktury VALUES (1, 12.5)"));
    }
    const QString shown = StartOn(location);
    EXPECT_FALSE(module->TablesOpen());
    EXPECT_TRUE(shown.contains(GetString(24057, { ServerLabel(location), "faktury" }))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetString(24055))) << shown.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::database("foreign");
        EXPECT_EQ(test::QueryColumn(db, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"),
            QStringList { "faktury" });
        EXPECT_EQ(
            test::QueryColumn(db, "SELECT count(*) FROM pg_proc WHERE proname LIKE 'orvek%'"), QStringList { "0" });
        EXPECT_EQ(test::QueryColumn(db, "SELECT suma FROM faktury"), QStringList { "12.5" });
        // The same when the program once connected to the database while it was empty
        // (its functions are there): the data module still makes no table in it.
        ASSERT_TRUE(EnsurePostgresFunctions(db, &error)) << error.toStdString();
    }
    EXPECT_TRUE(StartOn(location).contains(GetString(24057, { ServerLabel(location), "faktury" })));
    EXPECT_FALSE(module->TablesOpen());
    {
        QSqlDatabase db = QSqlDatabase::database("foreign");
        EXPECT_EQ(test::QueryColumn(db, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"),
            QStringList { "faktury" });
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
}

// A connection the server ends while the program runs: the statement that meets it
// names the server and the cause (never an empty one), the outage is told once, the
// next action connects anew and the end of the outage is told once.
TEST_F(ServerFaults, ALostConnectionIsNamedWithItsCauseOnceAndTheNextActionConnectsAnew)
{
    QList<std::pair<bool, bool>> told; // (lost, announced)
    SetServerOutageHandler([&](const QString& location, bool lost, bool announced) {
        EXPECT_EQ(location, DatabaseDir);
        told.append({ lost, announced });
    });
    QSqlDatabase other = Other();
    QSqlQuery insert(other);
    ASSERT_TRUE(ExecBound(insert, "INSERT INTO TreeDB (NazovMerania, Strom) VALUES (?, ?)", { "Meranie", "prvý" }));
    CurrentRecordID = int(LastInsertId(other, insert).toLongLong());
    CurrentDiagramKind = false;
    CurrentUserID = 1;
    QString error;
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    const QString pid = test::QueryColumn(db, "SELECT pg_backend_pid()").value(0);
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_TRUE(ExecBound(insert, "SELECT pg_terminate_backend(" + pid + ")"));

    // The lock of a cell meets the broken connection.
    EXPECT_FALSE(module->LockItem());
    const QString reason = ServerFaultReason(DatabaseDir, module->LockError());
    EXPECT_TRUE(reason.contains(GetString(24750, { ServerLabel(DatabaseDir) }))) << reason.toStdString();
    EXPECT_TRUE(reason.contains("terminating connection")) << reason.toStdString();
    EXPECT_EQ(told, (QList<std::pair<bool, bool>> { { true, false } }));
    // The lock's message told of the outage: the program's notice says nothing more.
    EXPECT_FALSE(AnnounceServerOutage(DatabaseDir));
    // A statement sent on the dead connection names a cause all the same.
    QSqlQuery dead(db);
    EXPECT_FALSE(ExecBound(dead, "SELECT 1", {}, &error));
    EXPECT_TRUE(error.startsWith(kConnectionLostText)) << error.toStdString();
    EXPECT_FALSE(error.mid(QString(kConnectionLostText).size()).remove(':').trimmed().isEmpty()) << error.toStdString();

    // The next action connects anew; the end of the outage is told once.
    EXPECT_TRUE(module->LockItem());
    EXPECT_EQ(Row("TreeDB", CurrentRecordID)["OpenedByUserID"].toInt(), 1);
    EXPECT_EQ(told, (QList<std::pair<bool, bool>> { { true, false }, { false, true } }));
    EXPECT_TRUE(module->UnlockItem());
    EXPECT_EQ(told.size(), 2);
    SetServerOutageHandler({});
}

// The lab's database holds another program's tables beside the program's ("Count" and
// counter, with columns id and Counter; logs and history, the program's Logs and
// History in lower case; measureid7 and "MeasureID7", a folder table of a group the
// program does not have; all with a column id). The program reads, counts, stores,
// backs up, restores, verifies and rebuilds its own tables only, known by their exact
// names: the other program's tables keep their rows, their definitions, owners and
// rights, and no trigger of the program's; their own role writes them before and after
// the restore and nothing of it is undone. A trigger an earlier version put on such a
// table goes at the next start.
TEST_F(ServerFaults, AnotherProgramsTablesInTheDatabaseAreLeftAsTheyWere)
{
    QString error;
    const QString before = test::OtherProgramsTables(DatabaseDir, &error);
    ASSERT_FALSE(before.isEmpty()) << error.toStdString();
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    // The statements the program sends name its own tables and columns only.
    EXPECT_EQ(EngineSql(db, "SELECT count(*) FROM TreeDB WHERE ID = ? AND Counter = 0"),
        "SELECT count(*) FROM \"TreeDB\" WHERE \"ID\" = ? AND \"Counter\" = 0");
    EXPECT_EQ(EngineSql(db, "SELECT ID, LoginID FROM History JOIN Logs ON Logs.ID = History.LoginID"),
        "SELECT \"ID\", \"LoginID\" FROM \"History\" JOIN \"Logs\" ON \"Logs\".\"ID\" = \"History\".\"LoginID\"");
    const QStringList foreign { "Count", "MeasureID7", "counter", "history", "logs", "measureid7" };
    for (const QString& table : foreign)
        EXPECT_FALSE(TableNames(db).contains(table)) << table.toStdString();
    EXPECT_EQ(ForeignTableNames(db), foreign);

    // A store with its history row, watched by another workstation.
    QSqlDatabase other = Other();
    QSqlQuery insert(other);
    ASSERT_TRUE(ExecBound(insert, "INSERT INTO TreeDB (NazovMerania, Strom) VALUES (?, ?)", { "Meranie", "prvý" }));
    const qint64 id = LastInsertId(other, insert).toLongLong();
    TableChangeWatcher watcher(ThreadConnectionName("other"), { "TreeDB", "History" }, 0);
    watcher.Poll();
    HistoryOriginalValues = "a = 1";
    HistoryNewValues = "a = 2";
    CurrentRecordID = int(id);
    CurrentUserID = 1;
    const TStoreResult stored = StoreDiagramText(db, "TreeDB", id, "druhý", 1, 0, module->TakeHistoryStep());
    ASSERT_EQ(stored.Outcome, TStoreOutcome::Stored) << stored.Error.toStdString();
    EXPECT_EQ(watcher.Poll(), QStringList({ "History", "TreeDB" }));

    // Backups hold the program's tables alone.
    ASSERT_TRUE(module->MakeWorkingBackup());
    ASSERT_TRUE(module->MakeAdminBackup());
    const QString backup = AdminBackupDir + "OrvekBackup/";
    {
        QSqlDatabase copy = OpenFolderDatabase("backup", backup, false, &error);
        ASSERT_TRUE(copy.isOpen()) << error.toStdString();
        const QSet<int> groups = ProgramGroups(copy);
        for (const QString& table : TableNames(copy))
            EXPECT_TRUE(IsProgramTable(table, groups)) << table.toStdString();
    }
    CloseFolderDatabase("backup");
    EXPECT_EQ(test::OtherProgramsTables(DatabaseDir, &error).toStdString(), before.toStdString());

    // The other program writes after the backup; the restore undoes none of it.
    ASSERT_TRUE(test::WriteAsOtherProgram(DatabaseDir, 40, &error)) << error.toStdString();
    const QString written = test::OtherProgramsTables(DatabaseDir, &error);
    EXPECT_NE(written, before);
    ASSERT_TRUE(PostStatement(other, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { "tretí", id }));
    ASSERT_TRUE(module->RestoreDatabase(backup, &error)) << error.toStdString();
    EXPECT_EQ(Row("TreeDB", id)["Strom"].toString(), "druhý");
    EXPECT_EQ(test::OtherProgramsTables(DatabaseDir, &error).toStdString(), written.toStdString());

    // Verify and rebuild look at the program's tables alone.
    EXPECT_EQ(module->VerifyAllTables(DatabaseDir), 0) << TableCheckReport.toStdString();
    for (const QString& table : foreign)
        EXPECT_FALSE(TableCheckReport.contains(table)) << TableCheckReport.toStdString();
    EXPECT_EQ(module->RebuildAllTables(DatabaseDir), 0);
    EXPECT_EQ(test::OtherProgramsTables(DatabaseDir, &error).toStdString(), written.toStdString());

    // A trigger an earlier version put on the table of the lab's role goes at the next
    // start, and the other program goes on writing.
    {
        // Sent as written: the program's statements would spell counter as its column.
        QSqlQuery earlier(other);
        ASSERT_TRUE(earlier.exec("INSERT INTO \"TableChangeCounters\" (\"TableName\", \"Counter\") VALUES "
                                 "('counter', 0)"));
        ASSERT_TRUE(earlier.exec("CREATE TRIGGER cc_counter AFTER INSERT OR UPDATE OR DELETE ON counter FOR EACH ROW "
                                 "EXECUTE FUNCTION orvek_count_change('counter')"))
            << earlier.lastError().text().toStdString();
    }
    EXPECT_FALSE(test::WriteAsOtherProgram(DatabaseDir, 41, &error));
    EXPECT_TRUE(error.contains("TableChangeCounters")) << error.toStdString();
    const QString withTrigger = test::OtherProgramsTables(DatabaseDir, &error);
    ASSERT_TRUE(withTrigger.contains("cc_counter")) << withTrigger.toStdString();
    module.reset();
    CloseFolderDatabase("other");
    module = std::make_unique<TDataModule1>();
    ASSERT_TRUE(module->TablesOpen());
    EXPECT_EQ(test::OtherProgramsTables(DatabaseDir, &error).toStdString(),
        QString(withTrigger).remove("cc_counter").toStdString());
    other = Other();
    EXPECT_EQ(ReadChangeCounter(other, "counter"), -1);
    EXPECT_TRUE(test::WriteAsOtherProgram(DatabaseDir, 42, &error)) << error.toStdString();
}

} // namespace
