// The program on a lab's server database as a user meets it: a store whose connection
// breaks, a server that refuses the password at the start, and the settings that
// choose the database of the next start. Under the label "postgresql" the program runs
// on a database of the test cluster; in the normal run the paths that need no server
// run on folders and the others are skipped.

#include "core/settings.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/server_faults.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/database_place_page.h"
#include "platform/db_session.h"
#include "platform/sql_engine.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"
#include "tests/support/server_database.h"

#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

class ServerDatabasePaths : public ProgramTest {
protected:
    void SetUp() override
    {
        test::ClearSettingsStore();
        CommonInit();
        LanguageID = 0;
        if (test::OnPostgres()) {
            QString error;
            const QString server = test::CreateServerDatabase(&error);
            ASSERT_FALSE(server.isEmpty()) << error.toStdString();
            servers << server;
            DatabaseDir = server;
        } else {
            QDir(DatabaseDir).removeRecursively();
        }
        Start();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        CloseFolderDatabase("other");
        QFile::remove(QDir::homePath() + "/.pgpass");
        for (const QString& server : std::as_const(servers))
            test::DropServerDatabase(server);
    }

    static QSqlDatabase Other()
    {
        QString error;
        QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
        EXPECT_TRUE(db.isOpen()) << error.toStdString();
        return db;
    }
    static QString StoredDiagram(int id)
    {
        QSqlDatabase db = Other();
        const QStringList text = test::QueryColumn(db, "SELECT Strom FROM TreeDB WHERE ID = ?", { id });
        return text.value(0);
    }
    TCell* Root() { return Main().FRootCell(); }
    // Shows record ID as the main timer does when the record grid moves to its row.
    // (The grid's list of records is not built on a server yet.)
    void ShowRecord(int id)
    {
        CurrentRecordID = id;
        QString error, treeText;
        ASSERT_TRUE(Main().LoadShownRecord(id, &error, &treeText)) << error.toStdString();
        Main().Document().RecordLoaded(true, {}, treeText);
        ASSERT_TRUE(Root() && Root()->ChildCount() == 2);
    }

    QStringList servers;
};

TEST_F(ServerDatabasePaths, AStoreWhoseConnectionBreaksSaysSoKeepsTheRecordAndTheNextStoreIsWhole)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a broken connection is one to a server (ctest -L postgresql)";
    // A record written by another workstation before the log-in.
    int id = 0;
    {
        QSqlDatabase db = Other();
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = "Meranie";
        record.UserID = 1;
        record.Diagram = test::ModelText("y = a + b", "1");
        QString error;
        id = int(AppendRecord(db, record, &error));
        ASSERT_GT(id, 0) << error.toStdString();
    }
    StartAsAdministrator();
    ShowRecord(id);
    const QString stored = StoredDiagram(id);

    // The server ends the connection of whoever stores a diagram, in the middle of the
    // store's transaction.
    QSqlDatabase other = Other();
    ASSERT_TRUE(ExecScript(other,
        "CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;\n"
        "CREATE TRIGGER drop_connection AFTER UPDATE OF Strom ON TreeDB FOR EACH ROW EXECUTE FUNCTION "
        "drop_connection();"));

    // The user changes a value and closes the program, Yes to ending it and to saving.
    Root()->Child(0)->SetValue("7");
    Main().Document().FModified = true;
    const qsizetype shownBefore = Shown().size();
    DialogScript::Instance().AnswerMessage(mrYes);
    DialogScript::Instance().AnswerMessage(mrYes);
    DialogScript::Instance().AnswerMessage(mrCancel);
    EXPECT_FALSE(Main().close());
    ASSERT_EQ(Shown().size(), shownBefore + 3) << Shown().join(" | ").toStdString();
    const QString message = Shown().last();
    EXPECT_TRUE(message.contains(GetString(24056, { ServerLabel(DatabaseDir) }))) << message.toStdString();
    // The window stays with the edit in it, and nothing of it reached the server.
    EXPECT_EQ(Root()->Child(0)->FValue.Text, "7");
    EXPECT_TRUE(Main().Document().FModified);
    EXPECT_EQ(StoredDiagram(id), stored);

    // Once the server lets stores through, the next close stores it whole over a new
    // connection.
    ASSERT_TRUE(PostStatement(other, "DROP TRIGGER drop_connection ON TreeDB"));
    DialogScript::Instance().AnswerMessage(mrYes);
    DialogScript::Instance().AnswerMessage(mrYes);
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(Shown().size(), shownBefore + 5) << Shown().join(" | ").toStdString();
    EXPECT_NE(StoredDiagram(id), stored);
    EXPECT_TRUE(StoredDiagram(id).contains("7"));
}

TEST_F(ServerDatabasePaths, TheAdministratorBacksTheServerUpAndRestoresItAndIsToldWhatTheCheckDid)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "the folder's backup and restore are the record panel's tests (test_database_ui)";
    StartAsAdministrator();
    const QString folder = test::TestRoot() + "/lab backup/";
    QDir().mkpath(folder);
    DialogScript::Instance().AnswerFolder(folder);
    DialogScript::Instance().AnswerMessage(mrOk);
    Main().RecordPanel->aDBBackup->trigger();
    ASSERT_EQ(Shown().last(), GetString(450));
    EXPECT_TRUE(QFileInfo::exists(FolderDatabasePath(folder + kAdminBackupSubfolder)));

    const int later = AddUser("neskorsi", "heslo5");
    DialogScript::Instance().AnswerFolder(folder);
    DialogScript::Instance().AnswerMessage(mrYes); // restore everything?
    DialogScript::Instance().AnswerMessage(mrYes); // the backup's tables are in order: restore?
    DialogScript::Instance().AnswerMessage(mrOk); // restored
    Main().RecordPanel->aDBRestore->trigger();
    EXPECT_EQ(Shown().last(), GetString(465) + "\n\n" + GetString(24062)) << Shown().join(" | ").toStdString();
    EXPECT_TRUE(ColumnElsewhere("SELECT UserName FROM Administration WHERE ID = ?", { later }).isEmpty());
    EXPECT_EQ(CurrentUserID, 1);
}

TEST_F(ServerDatabasePaths, AServerThatRefusesThePasswordIsNamedAtTheStartAndNoOtherDatabaseOpens)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a refused password is a server's (ctest -L postgresql)";
    Stop();
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(servers.first(), server));
    QString error;
    // A role of this test that signs in with a password (a member of orvek_password).
    const QString role = QString("orvek_pw_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(test::ExecOnCluster("DROP ROLE IF EXISTS " + role, &error)) << error.toStdString();
    ASSERT_TRUE(test::ExecOnCluster("CREATE ROLE " + role + " LOGIN PASSWORD 'spravne' IN ROLE orvek_password", &error))
        << error.toStdString();
    QFile pgpass(QDir::homePath() + "/.pgpass");
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pgpass.write(
        QString("%1:%2:%3:%4:nespravne\n").arg(server.Host).arg(server.Port).arg(server.Database, role).toUtf8());
    pgpass.close();
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DatabaseDir = test::WithRole(servers.first(), role);
    const QStringList folders = QDir(AppDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    DialogScript::Instance().AnswerMessage(mrOk);
    Start();
    ASSERT_FALSE(Shown().isEmpty());
    const QString message = Shown().first();
    for (const QString& part : { GetString(24050, { ServerLabel(DatabaseDir) }), GetString(24052), GetString(24055),
             QString("password authentication failed") })
        EXPECT_TRUE(message.contains(part)) << part.toStdString() << "\nin\n" << message.toStdString();
    EXPECT_FALSE(DataModule1->TablesOpen());
    // No folder database was made in its place.
    EXPECT_EQ(QDir(AppDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    DialogScript::Instance().Reset();
}

TEST_F(ServerDatabasePaths, TheSettingsChooseTheDatabaseOfTheNextStartAndTheCommandLineGoesFirst)
{
    StartAsAdministrator();
    const QString started = DatabaseDir;
    QString chosen;
    if (test::OnPostgres()) {
        QString error;
        chosen = test::CreateServerDatabase(&error);
        ASSERT_FALSE(chosen.isEmpty()) << error.toStdString();
        servers << chosen;
    } else {
        chosen = test::TestRoot() + "/chosen database/";
        QDir().mkpath(chosen);
    }

    // Settings, page Database: the server's fields (or the folder) typed, OK.
    DialogScript::Instance().AnswerMessage(mrOk); // used from the next start
    WhenShown<TfOrvekVlastnostiBunky>([chosen](TfOrvekVlastnostiBunky& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet_Database);
        TDatabasePlacePage& page = *dialog.TabSheet_Database;
        const auto type = [](QLineEdit* edit, const QString& text) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        TServerDatabase server;
        if (ParseServerLocation(chosen, server)) {
            page.RadioButton_DatabaseServer->click();
            type(page.Edit_ServerHost, server.Host);
            page.SpinBox_ServerPort->setValue(server.Port);
            type(page.Edit_ServerDatabase, server.Database);
            type(page.Edit_ServerRole, server.User);
        } else {
            page.RadioButton_DatabaseFolder->click();
            type(page.Edit_DatabaseFolder, chosen);
        }
        dialog.Button_OK->click();
    });
    Action("ActionZobrazitVlastnostiBuniek")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return DialogScript::Instance().AllAnswered() && !CellPropertiesRequest; }, 10000));
    EXPECT_TRUE(Shown().contains(GetString(24084))) << Shown().join(" | ").toStdString();
    EXPECT_EQ(DatabaseLocationSetting, DatabaseDirOf(chosen));
    EXPECT_EQ(DatabaseDir, started); // this run goes on where it started
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
        EXPECT_EQ(store.value("Software/Kestrava/Orvek/Setup/DatabaseLocation").toString(), DatabaseDirOf(chosen));
    }

    // The next start reads the choice; --database on the command line goes first and
    // leaves the stored choice as it is.
    Stop();
    CommonDone();
    CommonInit();
    EXPECT_EQ(DatabaseDir, DatabaseDirOf(chosen));
    ASSERT_TRUE(ApplyDatabaseArgument({ "orvek", "--database", started }));
    EXPECT_EQ(DatabaseDir, DatabaseDirOf(started));
    SaveSettings();
    EXPECT_EQ(DatabaseLocationSetting, DatabaseDirOf(chosen));
    QString error;
    EXPECT_FALSE(ApplyDatabaseArgument({ "orvek", "--database=postgresql://host" }, &error));
    EXPECT_TRUE(ApplyDatabaseArgument({ "orvek" }));

    // Started on the chosen database: a new one, made by the program.
    DatabaseDir = DatabaseDirOf(chosen);
    Start();
    StartAsAdministrator();
    QSqlDatabase db = DataModule1->SessionOrvek().Database(AliasDB);
    TServerDatabase server;
    if (ParseServerLocation(chosen, server))
        EXPECT_EQ(db.databaseName(), server.Database);
    else
        EXPECT_EQ(QFileInfo(db.databaseName()).absolutePath(), QDir(chosen).absolutePath());
}

} // namespace
