// The program on a lab's server database as a user meets it: a store whose connection
// breaks, a server that refuses the password at the start, and the settings that
// choose the database of the next start. Under the label "postgresql" the program runs
// on a database of the test cluster; in the normal run the paths that need no server
// run on folders and the others are skipped.

#include "core/settings.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/data_module.h"
#include "database/folder_table_cursor.h"
#include "database/record_view.h"
#include "database/record_writes.h"
#include "database/server_faults.h"
#include "database/ui/administrator_window.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/database_place_page.h"
#include "mainwindow/ui/quantity_cell_dialog.h"

#include "platform/db_session.h"
#include "platform/server_faults.h"
#include "platform/sql_engine.h"
#include "tests/app/first_hour_steps.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"
#include "tests/support/server_database.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <csignal>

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
        QFile::remove(QDir::homePath() + "/.pg_service.conf");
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
    // A record "Meranie" of y = a + b (a = 1) written by another workstation; its ID.
    static int AppendRecordElsewhere()
    {
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = "Meranie";
        record.UserID = 1;
        record.Diagram = test::ModelText("y = a + b", "1");
        QString error;
        int id = 0;
        {
            QSqlDatabase db = Other();
            id = int(AppendRecord(db, record, &error));
        }
        CloseFolderDatabase("other");
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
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
    const int id = AppendRecordElsewhere();
    ASSERT_GT(id, 0);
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
    // The cause comes first; the session's folders are in the error log only.
    EXPECT_TRUE(message.startsWith(GetString(24050, { ServerLabel(DatabaseDir) }))) << message.toStdString();
    EXPECT_FALSE(message.contains("TemporaryFilePath")) << message.toStdString();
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

    // The program works on the database of Location.
    const auto expectOn = [](const QString& location) {
        QSqlDatabase db = DataModule1->SessionOrvek().Database(AliasDB);
        TServerDatabase server;
        if (ParseServerLocation(location, server))
            EXPECT_EQ(db.databaseName(), server.Database);
        else
            EXPECT_EQ(QFileInfo(db.databaseName()).absolutePath(), QDir(location).absolutePath());
    };

    // The next start reads the choice; --database on the command line goes first and
    // leaves the stored choice as it is.
    Stop();
    CommonDone();
    CommonInit();
    EXPECT_EQ(DatabaseDir, DatabaseDirOf(chosen));
    TOrvekProgram::Options options = TestOptions();
    options.Arguments = { "orvek", "--database", started };
    Start(options);
    EXPECT_EQ(DatabaseDir, started);
    AnswerLogin("admin", "heslo1");
    ShowAndWaitForLogin();
    EXPECT_EQ(CurrentUserID, 1);
    expectOn(started);
    Stop();
    SaveSettings();
    EXPECT_EQ(DatabaseLocationSetting, DatabaseDirOf(chosen));

    // Started without it on the chosen database: a new one, made by the program.
    CommonDone();
    CommonInit();
    Start();
    StartAsAdministrator();
    expectOn(chosen);
}

// Settings, page Database: a server database and role whose names hold blanks and
// other characters of an address are chosen as typed, and read back by the next start
// as they were typed.
TEST_F(ServerDatabasePaths, ServerNamesWithBlanksAreChosenAsTyped)
{
    StartAsAdministrator();
    const QString database = QString::fromUtf8("záznamy 2025 / 50%"), role = "lab user&co";
    DialogScript::Instance().AnswerMessage(mrOk); // used from the next start
    WhenShown<TfOrvekVlastnostiBunky>([&](TfOrvekVlastnostiBunky& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet_Database);
        TDatabasePlacePage& page = *dialog.TabSheet_Database;
        page.RadioButton_DatabaseServer->click();
        for (const auto& [edit, text] : { std::pair { page.Edit_ServerHost, QString("lab-server") },
                 std::pair { page.Edit_ServerDatabase, database }, std::pair { page.Edit_ServerRole, role } }) {
            edit->selectAll();
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        dialog.Button_OK->click();
        if (dialog.isVisible()) // the page refused the fields
            dialog.reject();
    });
    Action("ActionZobrazitVlastnostiBuniek")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return DialogScript::Instance().AllAnswered() && !CellPropertiesRequest; }, 10000));
    EXPECT_EQ(Shown().value(1), GetString(24084)) << Shown().join(" | ").toStdString();
    TServerDatabase chosen;
    ASSERT_TRUE(ParseServerLocation(DatabaseLocationSetting, chosen)) << DatabaseLocationSetting.toStdString();
    EXPECT_EQ(chosen.Database, database);
    EXPECT_EQ(chosen.User, role);

    Stop();
    CommonDone();
    CommonInit();
    EXPECT_EQ(DatabaseDir, DatabaseLocationSetting);
    ASSERT_TRUE(ParseServerLocation(DatabaseDir, chosen));
    EXPECT_EQ(chosen.Database, database);
    // Back on the folder database, as the test started.
    DatabaseLocationSetting.clear();
    DatabaseDir = DatabaseDirOf(test::TestProgramFolder() + "Database");
}

// The lab's server stops while a record is open and a change is made, and starts again:
// the store that fails names the server and the cause, the record keeps the change and
// the lists their rows (a view chosen meanwhile changes neither), the
// program connects again at the next action and says once that the server answers,
// and the change is stored then; the history names no value the record does not hold.
TEST_F(ServerDatabasePaths, AServerThatStopsAndStartsAgainKeepsTheChangeAndStoresItAtTheNextAction)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a server that goes away is a server (ctest -L postgresql)";
    Stop();
    test::PrivateCluster cluster;
    ASSERT_FALSE(cluster.Location().isEmpty()) << cluster.Error().toStdString();
    DatabaseDir = cluster.Location();
    Start();
    const int id = AppendRecordElsewhere();
    ASSERT_GT(id, 0);
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Root() && CurrentRecordID == id; }, 5000));
    const QString label = ServerLabel(DatabaseDir);
    const qsizetype shownBefore = Shown().size();
    const auto shownSince = [&] { return Shown().mid(shownBefore); };
    const auto count = [&](const QString& part) {
        const QStringList shown = shownSince();
        return std::count_if(shown.begin(), shown.end(), [&](const QString& text) { return text.contains(part); });
    };
    // The program's own notices of the outage and of its end (other messages may name
    // the outage inside their own text).
    const auto notices = [&](const QString& text) {
        const QStringList shown = shownSince();
        return std::count_if(shown.begin(), shown.end(), [&](const QString& one) { return one.startsWith(text); });
    };
    // What the server holds, read past the program (which would count as reaching it).
    const auto storedValueOfA = [&] {
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QByteArray text = test::QueryServer(
            cluster.Location(), QString("SELECT \"Strom\" FROM \"TreeDB\" WHERE \"ID\" = %1").arg(id))
                              .value(0)
                              .toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return root.LoadFromDevice(buffer) && root.ChildCount() > 0 ? root.Child(0)->FValue.Text.Text() : QString();
    };

    // The server stops while the users window is open: reading the list again keeps the
    // users it shows.
    DialogScript::Instance().AnswerEveryMessage(mrOk);
    int usersShown = 0, usersAfter = -1;
    WhenShown<TfAdministrator>([&](TfAdministrator& users) {
        usersShown = users.DBGrid1->model()->rowCount();
        EXPECT_TRUE(cluster.Halt()) << cluster.Error().toStdString();
        users.RefreshUserList();
        usersAfter = users.DBGrid1->model()->rowCount();
        users.Button_OK->click();
    });
    Main().RecordPanel->aZoznamUzivatelov->trigger();
    EXPECT_GT(usersShown, 0);
    EXPECT_EQ(usersAfter, usersShown);

    // The user types a new value of a into the summary of quantities; the timer cannot
    // store it.
    test::TypeQuantityValues({ { "a", "7" } });
    Action("ActionSuhrnVelicin")->trigger();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(GetString(24056, { label })) > 0; }, 10000))
        << shownSince().join(" | ").toStdString();
    for (const QString& text : shownSince().filter(label)) {
        // The server and the cause: the server's own words follow their heading.
        const qsizetype answer = text.indexOf(GetString(24058));
        ASSERT_GE(answer, 0) << text.toStdString();
        EXPECT_FALSE(text.mid(answer + GetString(24058).size()).trimmed().isEmpty()) << text.toStdString();
    }
    EXPECT_EQ(Root()->Child(0)->FValue.Text, "7");
    EXPECT_TRUE(Main().Document().FModified);

    // A view chosen while the server is away: the list and the record stay.
    Main().RecordPanel->ActionZobrazitVsetkyMerania->trigger();
    QTest::qWait(300);
    EXPECT_EQ(Main().RecordPanel->Panel_RecNo->text(), "1/1");
    EXPECT_EQ(CurrentRecordID, id);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->Child(0)->FValue.Text, "7");
    EXPECT_LE(notices(GetString(24750, { label })), 1);

    // A cell opened meanwhile cannot be reserved, and the message says which server and
    // why; the cell opens read-only.
    TDiagramView& view = *Main().Pane->Diagram;
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, Root()->Child(0)); }, 5000));
    bool viewed = false;
    WhenShown<TfOrvek9>([&](TfOrvek9& dialog) {
        viewed = !dialog.Button_OK->isVisible() || !dialog.Edit_HodnotaVeliciny->isEnabled()
            || dialog.Edit_HodnotaVeliciny->isReadOnly();
        dialog.Button_Cancel->click();
    });
    test::DoubleClickBox(view, Root()->Child(0));
    const QStringList reserved = shownSince().filter(GetString(22251));
    ASSERT_EQ(reserved.size(), 1) << shownSince().join(" | ").toStdString();
    EXPECT_TRUE(reserved.first().contains(label) && reserved.first().contains(GetString(24058)))
        << reserved.first().toStdString();
    EXPECT_TRUE(viewed);

    // The server starts again; the user's next action connects anew, stores the change
    // and is told once that the server answers.
    ASSERT_TRUE(cluster.Resume()) << cluster.Error().toStdString();
    EXPECT_EQ(storedValueOfA(), "1");
    Main().RecordPanel->ActionZobrazitVsetkyMerania->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(GetString(24751, { label })) > 0; }, 10000))
        << shownSince().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Main().Document().FModified; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(notices(GetString(24751, { label })), 1);
    EXPECT_LE(notices(GetString(24750, { label })), 1);
    EXPECT_EQ(storedValueOfA(), "7");
    // Every history row of the record tells of the value it holds.
    for (const QString& row : test::QueryServer(
             cluster.Location(), QString("SELECT \"NewValues\" FROM \"History\" WHERE \"DiagramID\" = %1").arg(id)))
        EXPECT_TRUE(row.contains("7")) << row.toStdString();
    Stop();
    DialogScript::Instance().Reset();
}

// The program's backends on the server of Location, as the server lists them.
QStringList ProgramBackends(const QString& location)
{
    return test::QueryServer(
        location, "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND application_name = 'Orvek'");
}

// Backends stopped as a network that goes silent looks to the program (nothing comes
// back, nothing fails), and let go on with the object.
class StoppedBackends {
public:
    explicit StoppedBackends(const QStringList& pids)
        : pids_(pids)
    {
        for (const QString& pid : pids_)
            EXPECT_EQ(::kill(pid.toInt(), SIGSTOP), 0) << pid.toStdString();
    }
    ~StoppedBackends() { Continue(); }
    StoppedBackends(const StoppedBackends&) = delete;
    StoppedBackends& operator=(const StoppedBackends&) = delete;
    void Continue()
    {
        for (const QString& pid : std::as_const(pids_))
            ::kill(pid.toInt(), SIGCONT);
        pids_.clear();
    }

private:
    QStringList pids_;
};

// The server's backend stops answering, once while the program is idle and once under a
// store: the program gives up after its bound, tells it as an outage (with the advice for
// a server that went silent) and keeps what the windows show; once the server answers
// again, the next action connects anew, is told so once, and stores the kept change.
TEST_F(ServerDatabasePaths, AServerThatGoesSilentIsGivenUpAfterTheBoundAndToldAsAnOutage)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a silent server is a server (ctest -L postgresql)";
    Stop();
    const struct SilenceBound {
        SilenceBound() { SetServerSilenceMs(3000); }
        ~SilenceBound() { SetServerSilenceMs(-1); }
    } bound;
    Start();
    const int id = AppendRecordElsewhere();
    ASSERT_GT(id, 0);
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Root() && CurrentRecordID == id; }, 5000));
    CloseFolderDatabase("other");
    const QString label = ServerLabel(DatabaseDir);
    const qsizetype shownBefore = Shown().size();
    const auto shownSince = [&] { return Shown().mid(shownBefore); };
    const auto count = [&](const QString& part) {
        const QStringList shown = shownSince();
        return std::count_if(shown.begin(), shown.end(), [&](const QString& text) { return text.contains(part); });
    };
    const auto storedValueOfA = [&] {
        TCell root(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QByteArray text
            = test::QueryServer(DatabaseDir, QString("SELECT \"Strom\" FROM \"TreeDB\" WHERE \"ID\" = %1").arg(id))
                  .value(0)
                  .toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        return root.LoadFromDevice(buffer) && root.ChildCount() > 0 ? root.Child(0)->FValue.Text.Text() : QString();
    };
    DialogScript::Instance().AnswerEveryMessage(mrOk);

    // Idle: the next view the user chooses meets the silent server.
    {
        StoppedBackends stopped(ProgramBackends(DatabaseDir));
        Main().RecordPanel->ActionZobrazitVsetkyMerania->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return count(GetString(24750, { label })) > 0; }, 20000))
            << shownSince().join(" | ").toStdString();
        EXPECT_EQ(count(GetString(25700)), 1) << shownSince().join(" | ").toStdString();
        // The list stays with its record, under the view it shows.
        EXPECT_EQ(CurrentRecordID, id);
        EXPECT_FALSE(Main().RecordPanel->ActionZobrazitVsetkyMerania->isChecked());
    }
    // The server answers again: the next action connects anew and says so once.
    Main().RecordPanel->ActionZobrazitVsetkyMerania->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(GetString(24751, { label })) > 0; }, 10000))
        << shownSince().join(" | ").toStdString();
    EXPECT_TRUE(Main().RecordPanel->ActionZobrazitVsetkyMerania->isChecked());
    Main().RecordPanel->ActionZobrazitVsetkyMerania->trigger();

    // Under a store: the change stays in the window and is stored at the next action.
    // (The folder tree's check for changes made elsewhere may meet the silence first; it
    // is told the same way.)
    {
        // Stopped once the values are typed: the store is what meets the silence.
        const qsizetype before = shownSince().size();
        std::unique_ptr<StoppedBackends> stopped;
        test::TypeQuantityValues(
            { { "a", "7" } }, [&] { stopped = std::make_unique<StoppedBackends>(ProgramBackends(DatabaseDir)); });
        Action("ActionSuhrnVelicin")->trigger();
        Main().activateWindow();
        const auto told = [&] { return shownSince().mid(before).filter(GetString(25700)); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 20000))
            << shownSince().join(" | ").toStdString();
        EXPECT_TRUE(told().first().contains(GetString(24056, { label }))
            || told().first().contains(GetString(24750, { label })))
            << told().first().toStdString();
        EXPECT_EQ(Root()->Child(0)->FValue.Text, "7");
    }
    // The next store connects anew (the main window's timer tries again by itself) and
    // stores the change, and the end of the outage is told.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(GetString(24751, { label })) == 2; }, 10000))
        << shownSince().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Main().Document().FModified && storedValueOfA() == "7"; }, 10000))
        << shownSince().join(" | ").toStdString();
    EXPECT_EQ(count(GetString(22100)), 0) << shownSince().join(" | ").toStdString();
    Stop();
    DialogScript::Instance().Reset();
}

// The lab's role gets a new password while the server restarts. A folder chosen while
// the server is away does not stand over the records of the folder the list still
// shows: the tree goes back to that folder. A store that meets the server refusing the
// old password says so, not what ended the connection before. With the new password in
// ~/.pgpass the next action connects, stores the change and lists the chosen folder.
TEST_F(ServerDatabasePaths, AFailedReconnectTellsItsOwnCauseAndTheListShowsTheFolderItHolds)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a server that goes away is a server (ctest -L postgresql)";
    Stop();
    test::PrivateCluster cluster;
    ASSERT_FALSE(cluster.Location().isEmpty()) << cluster.Error().toStdString();
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(cluster.Location(), server));
    const QString admin = test::WithRole(cluster.Location(), "orvek_admin");
    const auto usePassword = [&](const QString& password) {
        QFile pgpass(QDir::homePath() + "/.pgpass");
        ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pgpass.write(QString("%1:%2:%3:%4:%5\n")
                         .arg(server.Host)
                         .arg(server.Port)
                         .arg(server.Database, server.User, password)
                         .toUtf8());
        pgpass.close();
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    test::QueryServer(admin, "GRANT orvek_password TO orvek");
    test::QueryServer(admin, "ALTER ROLE orvek PASSWORD 'prve'");
    usePassword("prve");
    DatabaseDir = cluster.Location();
    Start();
    const int id = AppendRecordElsewhere();
    {
        QSqlDatabase db = Other();
        ASSERT_TRUE(PostStatement(db, "INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES ('2', NULL, 'Druha')"));
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = "V druhej";
        record.UserID = 1;
        record.Diagram = test::ModelText("y = a + b", "5");
        const int other = int(AppendRecord(db, record));
        ASSERT_GT(other, 0);
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET IDDB1 = '2' WHERE ID = ?", { other }));
    }
    CloseFolderDatabase("other");
    StartAsAdministrator();
    TDBTreeView& tree = *Main().RecordPanel->DBTreeView;
    tree.SelectNodeByID("0");
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Root() && CurrentRecordID == id; }, 5000));
    const QString label = ServerLabel(DatabaseDir);
    const qsizetype shownBefore = Shown().size();
    const auto shownSince = [&] { return Shown().mid(shownBefore); };
    DialogScript::Instance().AnswerEveryMessage(mrOk);

    test::QueryServer(admin, "ALTER ROLE orvek PASSWORD 'druhe'");
    ASSERT_TRUE(cluster.Halt()) << cluster.Error().toStdString();
    ASSERT_TRUE(cluster.Resume()) << cluster.Error().toStdString();

    // The other folder, chosen now, cannot be read: the tree stands on the folder whose
    // record the list holds.
    tree.SelectNodeByID("2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownSince().filter(GetString(24750, { label })).isEmpty(); }, 10000))
        << shownSince().join(" | ").toStdString();
    EXPECT_EQ(tree.GetNodeID(tree.currentItem()), "0");
    EXPECT_EQ(Main().RecordPanel->View().RowCount(), 1);
    EXPECT_EQ(Main().RecordPanel->View().RowID(0), id);
    EXPECT_EQ(CurrentRecordID, id);

    // A store meets the server refusing the old password, and says so.
    test::TypeQuantityValues({ { "a", "7" } });
    Action("ActionSuhrnVelicin")->trigger();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownSince().filter(GetString(24056, { label })).isEmpty(); }, 10000))
        << shownSince().join(" | ").toStdString();
    const QString refused = shownSince().filter(GetString(24056, { label })).first();
    EXPECT_TRUE(refused.contains("password authentication failed")) << refused.toStdString();
    EXPECT_TRUE(refused.contains(GetString(24052))) << refused.toStdString();
    EXPECT_FALSE(refused.contains("terminating connection")) << refused.toStdString();
    EXPECT_TRUE(Main().Document().FModified);

    // The new password: the next action stores the change, and the folder chosen lists
    // its own record.
    usePassword("druhe");
    tree.SelectNodeByID("2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownSince().filter(GetString(24751, { label })).isEmpty(); }, 10000))
        << shownSince().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Main().Document().FModified; }, 5000));
    EXPECT_EQ(tree.GetNodeID(tree.currentItem()), "2");
    EXPECT_EQ(Main().RecordPanel->View().RowCount(), 1);
    EXPECT_NE(Main().RecordPanel->View().RowID(0), id);
    EXPECT_TRUE(
        test::QueryServer(cluster.Location(), QString("SELECT \"Strom\" FROM \"TreeDB\" WHERE \"ID\" = %1").arg(id))
            .value(0)
            .contains("7"));
    Stop();
    DialogScript::Instance().Reset();
}

// The lab's server logs every statement (log_statement = 'all'), without the values
// bound to them (log_parameter_max_length = 0, as the README advises): the program binds
// every value, so neither a record's text nor a user's password hash is in the log.
TEST_F(ServerDatabasePaths, TheServersStatementLogHoldsNoRecordTextAndNoPasswordHash)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a server's log is a server's (ctest -L postgresql)";
    Stop();
    test::PrivateCluster cluster;
    ASSERT_FALSE(cluster.Location().isEmpty()) << cluster.Error().toStdString();
    const QString admin = test::WithRole(cluster.Location(), "orvek_admin");
    test::QueryServer(admin, "ALTER SYSTEM SET log_statement = 'all'");
    test::QueryServer(admin, "ALTER SYSTEM SET log_parameter_max_length = 0");
    test::QueryServer(admin, "SELECT pg_reload_conf()");
    DatabaseDir = cluster.Location();
    Start();
    const int id = AppendRecordElsewhere();
    StartAsAdministrator();
    ASSERT_TRUE(DialogScript::Instance().AllAnswered()) << Shown().join(" | ").toStdString();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Root() && CurrentRecordID == id; }, 5000));
    test::TypeQuantityValues({ { "a", "24681357" } });
    Action("ActionSuhrnVelicin")->trigger();
    Main().activateWindow();
    const QString stored = QString("SELECT \"Strom\" FROM \"TreeDB\" WHERE \"ID\" = %1").arg(id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test::QueryServer(cluster.Location(), stored).value(0).contains("24681357"); }, 10000))
        << Shown().join(" | ").toStdString();
    Stop();
    ASSERT_TRUE(DialogScript::Instance().AllAnswered()) << Shown().join(" | ").toStdString();
    const QString hash
        = test::QueryServer(cluster.Location(), "SELECT \"PasswordHash\" FROM \"Administration\" WHERE \"ID\" = 1")
              .value(0);
    ASSERT_FALSE(hash.isEmpty());
    QFile log(cluster.LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.errorString().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    // The statements are there, with their placeholders.
    EXPECT_TRUE(text.contains("UPDATE \"TreeDB\" SET \"Strom\" = $1")) << text.right(3000).toStdString();
    EXPECT_TRUE(text.contains("\"Administration\"")) << text.right(3000).toStdString();
    for (const QString& secret : { QString("24681357"), hash, QString("Meranie"), QString("heslo1") })
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
}

// A lab that requires TLS between its workstations and the server: the server refuses
// the lab's role any connection without it, and the connection service file that the
// README describes asks for it and checks the server's certificate. Before the server
// has TLS the service's requirement refuses the start; then the program connects through
// the service, encrypted.
TEST_F(ServerDatabasePaths, AServiceFileThatRequiresTlsConnectsEncrypted)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "TLS is a server's (ctest -L postgresql)";
    Stop();
    test::PrivateCluster cluster;
    ASSERT_FALSE(cluster.Location().isEmpty()) << cluster.Error().toStdString();
    TServerDatabase server;
    ASSERT_TRUE(ParseServerLocation(cluster.Location(), server));
    QFile service(QDir::homePath() + "/.pg_service.conf");
    ASSERT_TRUE(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
    service.write(QString("[lab]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\nsslmode=verify-full\nsslrootcert=%5\n")
                      .arg(server.Host)
                      .arg(server.Port)
                      .arg(server.Database, server.User, cluster.CertificateFile())
                      .toUtf8());
    service.close();
    server.Service = "lab";
    DatabaseDir = ServerLocation(server);

    DialogScript::Instance().AnswerMessage(mrOk);
    Start();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(GetString(24050, { ServerLabel(DatabaseDir) })))
        << Shown().first().toStdString();
    EXPECT_FALSE(DataModule1->TablesOpen());
    Stop();
    DialogScript::Instance().Reset();

    ASSERT_TRUE(cluster.RequireTls()) << cluster.Error().toStdString();
    Start();
    StartAsAdministrator();
    EXPECT_EQ(test::QueryServer(test::WithRole(cluster.Location(), "orvek_admin"),
                  "SELECT count(*) > 0 AND bool_and(s.ssl) FROM pg_stat_ssl s JOIN pg_stat_activity a USING (pid) "
                  "WHERE a.application_name = 'Orvek'"),
        QStringList { "true" });
    Stop();
}

// The lab's server stops while the template window is open: a folder change and a new
// view keep the list, its current row and the shown template, and the outage is told
// once; once the server answers again, the next folder change shows that folder's
// templates and the end of the outage is told once.
TEST_F(ServerDatabasePaths, TheTemplateListKeepsItsRowsWhileTheServerIsAway)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "a server that goes away is a server (ctest -L postgresql)";
    Stop();
    test::PrivateCluster cluster;
    ASSERT_FALSE(cluster.Location().isEmpty()) << cluster.Error().toStdString();
    DatabaseDir = cluster.Location();
    Start();
    // Three folders of templates, filed by another workstation.
    QMap<QString, int> ids;
    {
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        for (const auto& [id, name] : { std::pair { "2", "Hmotnost" }, { "3", "Teplota" }, { "4", "Dlzka" } })
            ASSERT_TRUE(
                ExecBound(query, "INSERT INTO TemplateID1 (ID, OwnerID, Description) VALUES (?, '', ?)", { id, name }));
        for (const auto& [folder, name] :
            { std::pair { "2", "Vaha A" }, { "2", "Vaha B" }, { "3", "Teplomer" }, { "4", "Meradlo" } }) {
            ASSERT_TRUE(ExecBound(query,
                "INSERT INTO TemplateDB (GroupID, TemplateName, CreateDate, IDDB1, Strom) VALUES (1, ?, ?, ?, ?)",
                { name, "2026-03-09", folder, test::ModelText("y = a + b", "1") }));
            ids[name] = int(LastInsertId(db, query).toLongLong());
        }
    }
    CloseFolderDatabase("other");
    StartAsAdministrator();
    const QString label = ServerLabel(DatabaseDir);
    const qsizetype shownBefore = Shown().size();
    const auto notices = [&](const QString& text) {
        const QStringList shown = Shown().mid(shownBefore);
        return std::count_if(shown.begin(), shown.end(), [&](const QString& one) { return one.startsWith(text); });
    };
    DialogScript::Instance().AnswerEveryMessage(mrOk);
    QStringList listed;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        const auto names = [&] {
            QStringList shown;
            for (int row = 0; row < window.ListRowCount(); ++row)
                shown << window.DBGrid_Template->model()->index(row, 0).data().toString();
            shown.sort();
            return shown;
        };
        const auto shows = [&](int id) {
            return window.CurrentRowID() == id && CurrentTemplateID == id && window.Document().RootCell
                && window.Document().RootCell->ChildCount() == 2;
        };
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.IDTable_Template->FindKey("2");
        ASSERT_EQ(names(), QStringList({ "Vaha A", "Vaha B" }));
        const int kept = window.CurrentRowID() == ids["Vaha A"] ? ids["Vaha B"] : ids["Vaha A"];
        const int keptRow = window.CurrentRow() == 0 ? 1 : 0;
        window.DBGrid_Template->setCurrentIndex(window.DBGrid_Template->model()->index(keptRow, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(kept); }, 5000));

        ASSERT_TRUE(cluster.Halt()) << cluster.Error().toStdString();
        // Another folder, the group's view and back: the list, its row and the template
        // stay.
        const struct {
            const char* step;
            std::function<void()> run;
        } steps[] = {
            { "folder change", [&] { window.IDTable_Template->FindKey("3"); } },
            { "view of the group", [&] { window.ActionShowAllTemplates->trigger(); } },
            { "view of the folder", [&] { window.ActionShowAllTemplates->trigger(); } },
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.step);
            step.run();
            QTest::qWait(300);
            EXPECT_EQ(names(), QStringList({ "Vaha A", "Vaha B" }));
            EXPECT_EQ(window.CurrentRow(), keptRow);
            EXPECT_TRUE(shows(kept));
            EXPECT_EQ(window.Panel_Template_RecNo->text(), QString("%1/2").arg(keptRow + 1));
        }
        EXPECT_EQ(notices(GetString(24750, { label })), 1) << Shown().mid(shownBefore).join(" | ").toStdString();

        // The server answers again: the next folder change lists that folder, and the
        // user is told once that the server answers.
        ASSERT_TRUE(cluster.Resume()) << cluster.Error().toStdString();
        window.IDTable_Template->FindKey("4");
        listed = names();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows(ids["Meradlo"]); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return notices(GetString(24751, { label })) > 0; }, 10000));
        QTest::qWait(300);
        EXPECT_EQ(notices(GetString(24751, { label })), 1);
        EXPECT_EQ(notices(GetString(24750, { label })), 1);
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    EXPECT_EQ(listed, QStringList { "Meradlo" });
    Stop();
    DialogScript::Instance().Reset();
}

// A record lock ends as the program ends it, on either engine: a cell dialog left with
// Cancel keeps the lock until the user moves to another record; a lock a crashed
// session left stays, so that another user sees the record as being edited by its
// owner, until the owner opens the record again and leaves it.
TEST_F(ServerDatabasePaths, ARecordLockEndsWhenItsOwnerLeavesTheRecordAfterACancelOrACrash)
{
    const int ids[2] = { AppendRecordElsewhere(), AppendRecordElsewhere() };
    ASSERT_TRUE(ids[0] > 0 && ids[1] > 0);
    AddUser("jan", "heslo2", 3, 1, QString::fromUtf8("Ján"), QString::fromUtf8("Kráľ"));
    const auto owner = [](int id) {
        return ColumnElsewhere("SELECT OpenedByUserID FROM TreeDB WHERE ID = ?", { id }).value(0).toInt();
    };
    const auto show = [&](int id) {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        TRecordView& view = Main().RecordPanel->View();
        int row = -1;
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.RowID(r) == id)
                row = r;
        ASSERT_GE(row, 0) << id;
        Main().RecordPanel->DBGrid_Tree->setCurrentIndex(Main().RecordPanel->DBGrid_Tree->model()->index(row, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == id && Root(); }, 5000)) << id;
    };
    // A double click on a's box; the dialog, editable or not, is left with Cancel.
    const auto openA = [&](bool* editable) {
        TDiagramView& view = *Main().Pane->Diagram;
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, Root()->Child(0)); }, 5000));
        WhenShown<TfOrvek9>([editable](TfOrvek9& dialog) {
            *editable = !dialog.Edit_HodnotaVeliciny->isReadOnly() && dialog.Edit_HodnotaVeliciny->isEnabled();
            dialog.Button_Cancel->click();
        });
        test::DoubleClickBox(view, Root()->Child(0));
    };

    // Cancel keeps the lock; moving to the other record ends it.
    StartAsAdministrator();
    show(ids[0]);
    bool editable = false;
    openA(&editable);
    EXPECT_TRUE(editable);
    EXPECT_EQ(owner(ids[0]), 1);
    show(ids[1]);
    EXPECT_EQ(owner(ids[0]), 0);

    // The administrator's session ends without leaving record 2, as a crash ends it.
    openA(&editable);
    EXPECT_EQ(owner(ids[1]), 1);
    Main().Timer1->stop();
    Stop();
    EXPECT_EQ(owner(ids[1]), 1);

    // Another user sees record 2 as being edited by the administrator.
    Start();
    AnswerLogin("jan", "heslo2");
    ShowAndWaitForLogin();
    show(ids[0]);
    show(ids[1]);
    DialogScript::Instance().AnswerMessage(mrCancel);
    openA(&editable);
    EXPECT_FALSE(editable);
    EXPECT_EQ(Shown().last(), GetString(1102, { "Administrator" })) << Shown().join(" | ").toStdString();
    EXPECT_EQ(owner(ids[1]), 1);
    Stop();

    // The administrator opens it again, edits and leaves it: the lock ends.
    Start();
    AnswerLogin("admin", "heslo1");
    ShowAndWaitForLogin();
    show(ids[1]);
    openA(&editable);
    EXPECT_TRUE(editable);
    show(ids[0]);
    EXPECT_EQ(owner(ids[1]), 0);
}

} // namespace
