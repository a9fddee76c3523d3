// What the process frame hands the composition, as the user meets it: the database
// chosen on the command line, in the settings or in the settings file (one that cannot
// be used is refused with its address and the reason, and no other database opens),
// the single instance and the notice of a later start, what a stopped run left, folders
// that take no file, the screen's resolution and the mouse wheel.

#include "core/logs.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/server_faults.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/record_view_panel.h"
#include "engine/model_file.h"
#include "mainwindow/ui/cell_properties_dialog.h"
#include "mainwindow/ui/database_place_page.h"
#include "platform/lock_file.h"
#include "platform/single_instance.h"
#include "platform/sql_engine.h"
#include "tests/app/program_fixture.h"
#include "tests/support/file_permissions.h"

#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QWheelEvent>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

class ProgramStart : public ProgramTest {
protected:
    // Chooses, through the settings page, a server that nothing answers at: no port
    // below 1024 of this machine's own address listens for it.
    void ChooseUnreachableServerInTheSettings()
    {
        StartAsAdministrator();
        DialogScript::Instance().AnswerMessage(mrOk); // used from the next start
        WhenShown<TfOrvekVlastnostiBunky>([](TfOrvekVlastnostiBunky& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.TabSheet_Database);
            TDatabasePlacePage& page = *dialog.TabSheet_Database;
            page.RadioButton_DatabaseServer->click();
            QTest::keyClicks(page.Edit_ServerHost, "127.0.0.1");
            page.SpinBox_ServerPort->setValue(1);
            QTest::keyClicks(page.Edit_ServerDatabase, "orvek");
            dialog.Button_OK->click();
        });
        Action("ActionZobrazitVlastnostiBuniek")->trigger();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return DialogScript::Instance().AllAnswered() && !CellPropertiesRequest; }, 10000));
    }
};

TEST_F(ProgramStart, AServerThatCannotBeUsedIsRefusedFromEverySourceWithItsAddressAndReason)
{
    const struct {
        const char* source;
        QString chosen; // the address as the source gives it
        QString shown; // the address as the message names it
        int reason; // the text that says why
    } cases[] = {
        { "command line", "postgresql:///orvek", "postgresql:///orvek", 24790 },
        { "settings file", "postgresql://lab:pw@lab-server/orvek", "postgresql://lab@lab-server/orvek", 24791 },
        { "settings page", "postgresql://127.0.0.1:1/orvek", "127.0.0.1:1/orvek", 24051 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // A run on the default folder, then the choice.
        Stop();
        CommonDone();
        test::ClearSettingsStore();
        CommonInit();
        QDir(DatabaseDir).removeRecursively();
        Start();
        TOrvekProgram::Options options = TestOptions();
        if (QLatin1String(c.source) == QLatin1String("command line"))
            options.Arguments = { "orvek", "--database", c.chosen };
        if (QLatin1String(c.source) == QLatin1String("settings page"))
            ChooseUnreachableServerInTheSettings();
        Stop();
        CommonDone();
        if (QLatin1String(c.source) == QLatin1String("settings file")) {
            QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
            store.setValue("Software/Kestrava/Orvek/Setup/DatabaseLocation", c.chosen);
        }
        CommonInit();

        // The next start: the message names the address and the reason, and the
        // program stays on the database chosen, unopened.
        const QString defaultFolder = DefaultDatabaseDir();
        QDir(defaultFolder).removeRecursively();
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrOk);
        Start(options);
        ASSERT_EQ(Shown().size(), 1) << Shown().join(" | ").toStdString();
        const QString message = Shown().first();
        const QString reason = c.reason == 24051 ? GetString(24050, { c.shown }) + ' ' + GetString(c.reason)
                                                 : GetString(c.reason, { c.shown });
        EXPECT_TRUE(message.contains(reason)) << message.toStdString();
        EXPECT_TRUE(message.contains(GetString(24055))) << message.toStdString();
        EXPECT_FALSE(message.contains(":pw@")) << message.toStdString();
        EXPECT_EQ(DatabaseDir, options.Arguments.isEmpty() ? DatabaseLocationSetting : c.chosen);
        EXPECT_TRUE(IsServerLocation(DatabaseDir)) << DatabaseDir.toStdString();
        EXPECT_FALSE(DataModule1->TablesOpen());
        EXPECT_FALSE(QDir(defaultFolder).exists()) << "a folder database was made in its place";
    }
}

// Values that look like a server's address and are none, from the command line and
// from the settings file, and a folder in the settings file not given with its whole
// path (on the command line it is a folder of the working folder): the start refuses
// each with the value and why, in the program's language (here Slovak), opens no
// database and makes no folder for it, neither the default one nor one in the working
// folder.
TEST_F(ProgramStart, AValueThatNamesNoDatabaseIsRefusedFromTheCommandLineAndTheSettingsFile)
{
    const struct {
        QString value;
        int why; // 0: the address is refused by the general text alone
        QString part; // what the reason names
    } cases[] = {
        { "pgsql://lab-server/orvek", 25701, "pgsql://" },
        { "postgresql:/lab-server/orvek", 25702, "postgresql:" },
        { "lab-server:5701/orvek", 25703, "lab-server" },
        { "postgresql://lab server/orvek", 25705, "lab server" },
        { "postgresql://lab-server", 25706, "" },
        { "zaznamy/lab", 25707, "" },
    };
    const QStringList working = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        for (const bool commandLine : { true, false }) {
            if (commandLine && c.why == 25707)
                continue;
            SCOPED_TRACE(c.value.toStdString() + (commandLine ? " on the command line" : " in the settings file"));
            Stop();
            CommonDone();
            test::ClearSettingsStore();
            TOrvekProgram::Options options = TestOptions();
            if (commandLine) {
                options.Arguments = { "orvek", "--database", c.value };
            } else {
                QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
                store.setValue("Software/Kestrava/Orvek/Setup/DatabaseLocation", c.value);
            }
            CommonInit();
            LanguageID = 1;
            const QString defaultFolder = DefaultDatabaseDir();
            QDir(defaultFolder).removeRecursively();
            DialogScript::Instance().Reset();
            DialogScript::Instance().AnswerMessage(mrOk);
            Start(options);
            ASSERT_EQ(Shown().size(), 1) << Shown().join(" | ").toStdString();
            const QString message = Shown().first();
            const QString reason = c.why == 25707 ? GetString(c.why, { c.value })
                                                  : GetString(24790, { c.value }) + ' ' + GetString(c.why, { c.part });
            EXPECT_TRUE(message.contains(reason)) << message.toStdString() << "\nshould hold\n" << reason.toStdString();
            EXPECT_TRUE(message.contains(GetString(24055))) << message.toStdString();
            EXPECT_EQ(DatabaseDir, c.value);
            EXPECT_FALSE(DataModule1->TablesOpen());
            EXPECT_FALSE(QDir(defaultFolder).exists()) << "a folder database was made in its place";
            EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), working);
        }
    }
    LanguageID = 0;
    DatabaseLocationSetting.clear();
}

// The settings page builds the address of a server from its fields: a server's name that
// would make it no address is refused at OK with the name and why, the dialog stays open
// with the name for correcting, and nothing is stored.
TEST_F(ProgramStart, TheSettingsPageRefusesAServerNameThatMakesNoAddress)
{
    StartAsAdministrator();
    const QString chosen = DatabaseLocationSetting;
    const QString cases[] = { "lab server", "pgsql://lab-server", "lab-server:5701" };
    QStringList refused;
    bool stayedOpen = true;
    WhenShown<TfOrvekVlastnostiBunky>([&](TfOrvekVlastnostiBunky& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet_Database);
        TDatabasePlacePage& page = *dialog.TabSheet_Database;
        page.RadioButton_DatabaseServer->click();
        QTest::keyClicks(page.Edit_ServerDatabase, "orvek");
        for (const QString& host : cases) {
            page.Edit_ServerHost->clear();
            QTest::keyClicks(page.Edit_ServerHost, host);
            DialogScript::Instance().AnswerMessage(mrOk);
            dialog.Button_OK->click();
            refused << Shown().last();
            stayedOpen = stayedOpen && dialog.isVisible() && page.Edit_ServerHost->text() == host;
        }
        dialog.Button_Cancel->click();
    });
    Action("ActionZobrazitVlastnostiBuniek")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !CellPropertiesRequest; }, 10000));
    ASSERT_EQ(refused.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(refused.at(i), GetString(25708, { cases[i] }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(DatabaseLocationSetting, chosen);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
    EXPECT_EQ(store.value("Software/Kestrava/Orvek/Setup/DatabaseLocation").toString(), chosen);
}

TEST_F(ProgramStart, ALaterStartOfTheProgramBringsTheMainWindowToTheFrontAndEnds)
{
    Stop();
    SingleInstanceGuard instance(ProgramName, TempDir);
    ASSERT_TRUE(instance.TryAcquire());
    TOrvekProgram::Options options = TestOptions();
    options.Instance = &instance;
    Start(options);
    StartAsAdministrator();
    Main().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isMinimized(); }, 5000));

    // The program started again, as the user starts it, in this test's environment.
    QProcess second;
    second.start(test::BuildBinFolder() + "/orvek", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
        << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("main window created"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Main().isMinimized() && Main().isActiveWindow(); }, 10000));
    Stop();
}

// A start that finds the single-instance lock of a run that has ended takes it over
// wherever it can (a read-only lock of another user, a folder or a link in its place)
// and runs; where it cannot (a folder with files in its place, a run that holds the lock
// and does not answer) it says why and what to do in the program's language, in a box,
// on the standard error and in the error log, and ends with 1. It never ends without a
// word.
TEST_F(ProgramStart, AStaleSingleInstanceLockIsTakenOverOrNamedWithWhatToDo)
{
    Stop();
    LanguageID = 1; // Slovak
    const QString lockPath = SingleInstanceGuard(ProgramName, TempDir).LockFilePath();
    const QByteArray lockName = QFile::encodeName(lockPath);
    const qint64 endedPid = test::EndedProcessId();
    std::unique_ptr<QLockFile> liveHolder;
    const struct {
        const char* name;
        std::function<void()> make;
        int text; // 0: taken over
    } cases[] = {
        { "read-only and another user's, its run ended",
            [&] {
                QFile lock(lockPath);
                ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
                lock.write(QByteArray::number(endedPid) + "\nOrvek\n\n");
                lock.close();
                ::chmod(lockName.constData(), 0444);
                if (test::CanChangeOwners()) {
                    ASSERT_EQ(::chown(lockName.constData(), 65534, 65534), 0);
                }
            },
            0 },
        { "an empty folder in its place", [&] { QDir().mkpath(lockPath); }, 0 },
        { "a link in its place", [&] { QFile::link(TempDir + "gone", lockPath); }, 0 },
        { "a folder with a file in its place",
            [&] {
                QDir().mkpath(lockPath);
                QFile kept(lockPath + "/kept");
                ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            },
            25904 },
        { "a run that holds it and does not answer", [&] { liveHolder = TakeLockFile(lockPath); }, 25907 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(lockPath).removeRecursively();
        QFile::remove(lockPath);
        c.make();
        DialogScript::Instance().Reset();
        if (c.text)
            DialogScript::Instance().AnswerMessage(mrOk);
        SingleInstanceGuard instance(ProgramName, TempDir);
        int exitCode = -1;
        bool runs = false;
        {
            test::PermissionsApply asAnyUser;
            runs = HoldSingleInstance(instance, &DialogScript::Instance(), exitCode);
        }
        EXPECT_EQ(runs, c.text == 0);
        EXPECT_EQ(exitCode, c.text == 0 ? 0 : 1);
        if (c.text == 0) {
            EXPECT_TRUE(Shown().isEmpty()) << Shown().join(" | ").toStdString();
            EXPECT_EQ(TakeLockFile(lockPath), nullptr) << "the lock is not held";
        } else {
            const QString message = GetString(25906) + "\n\n" + GetString(c.text, { lockPath });
            EXPECT_EQ(Shown(), QStringList { message });
            QFile log(AppDir + kErrorLogFileName);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(message));
        }
        liveHolder.reset();
    }
    QDir(lockPath).removeRecursively();
    QFile::remove(lockPath);

    // The program as it ships, started over a folder in place of its lock: it starts.
    QDir().mkpath(lockPath);
    QProcess later;
    later.start(test::BuildBinFolder() + "/orvek", {});
    const bool started = QTest::qWaitFor(
        [&] {
            return later.state() == QProcess::NotRunning
                || later.readAllStandardOutput().contains("main window created");
        },
        60000);
    EXPECT_TRUE(started && later.state() == QProcess::Running) << later.readAllStandardError().toStdString();
    later.kill();
    later.waitForFinished();
}

// The plain copy of a model file that a killed template import left in the temporary
// folder goes at the next start; the other files there stay.
TEST_F(ProgramStart, APlainModelCopyLeftByAKilledImportGoesAtTheNextStart)
{
    Stop();
    QString copy, error;
    ASSERT_TRUE(WriteScrambledModelFile(TempDir + "import.stm", "BeginCell=\nEndCell=\n", &error))
        << error.toStdString();
    ASSERT_TRUE(UnscrambleModelFileToTemp(TempDir + "import.stm", copy, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(copy));
    Start();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(TempDir + "import.stm"));
}

// A start on a database folder that takes no file (a read-only medium, a folder of
// another user) is told in the program's language, every line of it.
TEST_F(ProgramStart, ADatabaseFolderThatTakesNoFileIsToldInTheProgramsLanguage)
{
    Stop();
    LanguageID = 1; // Slovak
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(DatabaseDir));
    ::chmod(folder.constData(), 0555);
    DialogScript::Instance().AnswerMessage(mrOk);
    {
        test::PermissionsApply asAnyUser;
        Start();
    }
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(Shown(),
        QStringList { GetString(24754) + "\n\n" + GetString(25910, { DatabaseDir }) + "\n\n"
            + GetString(24753, { AppDir + kErrorLogFileName }) });
    EXPECT_NE(GetString(25910, { DatabaseDir }), Format(GetStringIn(25910, 0), { DatabaseDir }));
}

// The first login makes a working backup; into a folder that takes no file it says so.
TEST_F(ProgramStart, AWorkingBackupIntoAFolderThatTakesNoFileSaysSo)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(WorkingBackupDir));
    ASSERT_TRUE(QDir().mkpath(WorkingBackupDir));
    ::chmod(folder.constData(), 0555);
    AnswerLogin("admin", "orvek");
    AnswerNewPassword("orvek", "heslo1");
    DialogScript::Instance().AnswerMessage(mrOk); // the password has been changed
    DialogScript::Instance().AnswerMessage(mrCancel); // the backup
    {
        test::PermissionsApply asAnyUser;
        ShowAndWaitForLogin();
    }
    ::chmod(folder.constData(), 0755);
    EXPECT_TRUE(Shown().contains(GetString(25909, { QDir::cleanPath(WorkingBackupDir) })))
        << Shown().join(" | ").toStdString();
}

TEST_F(ProgramStart, TheDisplayMetricsFollowTheScreen)
{
    Stop();
    ScreenPixelsPerInch = 150;
    DefaultRowHeight = 26;
    Start();
    const double pixelsPerInch = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_EQ(ScreenPixelsPerInch, pixelsPerInch);
    EXPECT_EQ(DefaultRowHeight, int(pixelsPerInch * 17 / 96));
}

TEST_F(ProgramStart, TheMouseWheelMovesThroughTheFoldersAsTheArrowKeys)
{
    for (const char* id : { "2", "3" })
        ExecElsewhere(
            "INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES (?, '', ?)", { id, QString("Priečinok ") + id });
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    TDBTreeView& tree = *Main().RecordPanel->DBTreeView;
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(0));
    QTreeWidgetItem* first = tree.currentItem();
    ASSERT_NE(tree.itemBelow(first), nullptr);

    // One notch towards the user: the folder below; one away: back.
    const QPointF at = tree.viewport()->rect().center();
    for (const auto& [notch, expected] : { std::pair(-120, tree.itemBelow(first)), std::pair(120, first) }) {
        QWheelEvent wheel(at, tree.viewport()->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree.viewport(), &wheel);
        EXPECT_EQ(tree.currentItem(), expected) << notch;
    }
}

} // namespace
