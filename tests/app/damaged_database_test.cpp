// The program on a database file damaged as a lab meets it: a page overwritten, the
// file cut short, a page damaged while the program runs. Nothing is used without the
// user knowing: the start names the file and SQLite's words before anyone logs in and
// offers the repair to the main administrator; a statement that meets damage during a
// session is told once.

#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/backups.h"
#include "database/damage_repair.h"
#include "database/data_module.h"
#include "database/record_writes.h"
#include "database/session.h"
#include "database/ui/record_view_panel.h"
#include "platform/sql_database.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;

namespace {

class DamagedDatabase : public ProgramTest {
protected:
    // The backups of earlier tests in this process are gone, so that the latest whole
    // backup is the one this test's login makes.
    void SetUp() override
    {
        ProgramTest::SetUp();
        QFile::remove(AppDir + kBackupListFile);
        QDir(WorkingBackupDir).removeRecursively();
        QDir(AdminBackupFolder()).removeRecursively();
    }
    // The first start, the administrator's password set, the working backup its login
    // makes, then records written by another workstation and the program ended.
    void StartAndEndWithRecords()
    {
        StartAsAdministrator();
        for (const char* name : { "Prve", "Druhe" })
            records << AddRecord(name);
        DialogScript::Instance().AnswerMessage(mrYes); // end the program
        ASSERT_TRUE(Main().close());
        Stop();
        ASSERT_FALSE(BackupFolders().isEmpty());
    }
    static int AddRecord(const QString& name)
    {
        QString error;
        int id = 0;
        {
            QSqlDatabase db = OpenFolderDatabase("other", DatabaseDir, false, &error);
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = name;
            record.UserID = 1;
            record.Diagram = test::ModelText("y = a + b", "1");
            id = int(AppendRecord(db, record, &error));
        }
        CloseFolderDatabase("other");
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
    // The database file as another process damages it: the records' root page
    // overwritten (with the file's change counter raised, as a writer raises it, so that
    // a running program reads the page again), or the file cut short.
    static void OverwriteRecordsRootPage()
    {
        const qint64 page
            = ColumnElsewhere("SELECT rootpage FROM sqlite_master WHERE name = 'TreeDB'").value(0).toLongLong();
        QFile file(FolderDatabasePath(DatabaseDir));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek((page - 1) * 4096);
        file.write(QByteArray(300, '\x5A'));
        file.seek(24);
        const quint32 counter = qFromBigEndian<quint32>(file.read(4).constData());
        char bytes[4];
        qToBigEndian<quint32>(counter + 1, bytes);
        // A writer keeps the "version valid for" number equal to the counter.
        for (const qint64 offset : { 24, 92 }) {
            file.seek(offset);
            file.write(bytes, 4);
        }
    }
    // The same while the program runs: its connection reads through the write-ahead log
    // and keeps the pages it read until the log changes, so the log is first copied into
    // the file, and after the overwrite another connection's commit makes the program
    // read the file again.
    static void OverwriteRecordsRootPageWhileRunning()
    {
        ColumnElsewhere("PRAGMA wal_checkpoint(TRUNCATE)");
        OverwriteRecordsRootPage();
        ExecElsewhere("CREATE TABLE DamageProbe (a)");
        ExecElsewhere("DROP TABLE DamageProbe");
    }
    static void CutShort()
    {
        QFile file(FolderDatabasePath(DatabaseDir));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(81920);
    }
    static QString DatabaseFile() { return QFileInfo(FolderDatabasePath(DatabaseDir)).absoluteFilePath(); }

    QList<int> records;
};

// Overwritten: before the login the start names the file and SQLite's words; the main
// administrator's password confirms the restore of the latest whole backup, whose row
// tells when it was made; then the login goes on as usual.
TEST_F(DamagedDatabase, AnOverwrittenFileIsRestoredFromTheLatestBackupBeforeTheLogin)
{
    StartAndEndWithRecords();
    OverwriteRecordsRootPage();
    const qsizetype before = Shown().size();
    Start();
    ASSERT_FALSE(DataModule1->Damage().IsEmpty());
    const TDatabaseDamage damage = DataModule1->Damage();
    const TBackupChoice backup = LatestWholeBackup(*DataModule1);
    ASSERT_FALSE(backup.Folder.isEmpty());
    DialogScript::Instance().AnswerMessage(mrYes); // repair it now?
    AnswerLogin("admin", "heslo1"); // the main administrator's password
    DialogScript::Instance().AnswerMessage(mrNo); // not the rebuild: the backup
    DialogScript::Instance().AnswerMessage(mrOk); // restored
    AnswerLogin("admin", "heslo1"); // the login itself
    ShowAndWaitForLogin();
    const QStringList shown = Shown().mid(before);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], GetString(25606, { DatabaseFile(), damage.Cause }));
    EXPECT_TRUE(shown[1].startsWith(GetString(25607, { TempDir, "", "" }).section("\n\n", 0, 0)));
    EXPECT_EQ(shown[2], GetString(465));
    EXPECT_EQ(CurrentUserID, 1);
    EXPECT_TRUE(DataModule1->Damage().IsEmpty());
    EXPECT_TRUE(Main().RecordPanel->View().RecordViewOpen);
    // The backup was made before the records: they are gone, and the row says from when.
    for (int id : records)
        EXPECT_TRUE(ColumnElsewhere("SELECT ID FROM TreeDB WHERE ID = ?", { id }).isEmpty());
    EXPECT_EQ(ColumnElsewhere("SELECT OriginalValues FROM History WHERE DiagramID = 0 ORDER BY ID DESC").value(0),
        RestoreHistoryText(backup.Folder, backup.Made));
}

// Cut short and the repair declined: the start says what an administrator does by hand,
// naming the backup's file, and nobody can log in to the broken file.
TEST_F(DamagedDatabase, ACutShortFileDeclinedSaysWhatToDoByHand)
{
    StartAndEndWithRecords();
    CutShort();
    const qsizetype before = Shown().size();
    Start();
    ASSERT_FALSE(DataModule1->Damage().IsEmpty());
    EXPECT_FALSE(DataModule1->TablesOpen());
    const TBackupChoice backup = LatestWholeBackup(*DataModule1);
    DialogScript::Instance().AnswerMessage(mrNo); // repair it now?
    DialogScript::Instance().AnswerMessage(mrOk); // what to do by hand
    ShowAndWaitForLogin();
    const QStringList shown = Shown().mid(before);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].startsWith(GetString(25606, { DatabaseFile(), "" }).section("\n", 0, 0)));
    EXPECT_EQ(shown[1], GetString(25610, { DatabaseFile(), FolderDatabasePath(RestoreSourceFolder(backup.Folder)) }));
    EXPECT_EQ(CurrentUserID, 0);
}

// Cut short with every backup cut short too: no password can confirm a repair, so the
// Yes leads to no login; the start says what an administrator does by hand, not that
// the next start would repair it.
TEST_F(DamagedDatabase, ACutShortFileWithoutAWholeBackupSaysWhatToDoByHand)
{
    StartAndEndWithRecords();
    CutShort();
    for (const QString& folder : BackupFolders()) {
        QFile backup(FolderDatabasePath(RestoreSourceFolder(folder)));
        ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
        backup.resize(40960);
    }
    const qsizetype before = Shown().size();
    Start();
    EXPECT_TRUE(LatestWholeBackup(*DataModule1).Folder.isEmpty());
    DialogScript::Instance().AnswerMessage(mrYes); // repair it now?
    DialogScript::Instance().AnswerMessage(mrOk); // what to do by hand
    ShowAndWaitForLogin();
    const QStringList shown = Shown().mid(before);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[1], GetString(25621, { DatabaseFile() }));
    EXPECT_EQ(CurrentUserID, 0);
}

// A page damaged while a user works: the next statement that reads it is told once, with
// the file and SQLite's words; a user who is no administrator is told to call one.
TEST_F(DamagedDatabase, DamageMetDuringASessionIsToldOnce)
{
    StartAsAdministrator();
    records << AddRecord("Prve");
    AddUser("eva", "heslo2");
    DialogScript::Instance().AnswerMessage(mrYes); // log the administrator out?
    AnswerLogin("eva", "heslo2");
    Action("aLogInNewUser")->trigger();
    ASSERT_EQ(CurrentUserRights, 3);
    OverwriteRecordsRootPageWhileRunning();
    DialogScript::Instance().AnswerMessage(mrOk);
    Main().activateWindow();
    Action("ActionShowUnassigned")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DataModule1->Damage().IsEmpty(); }, 5000));
    const TDatabaseDamage damage = DataModule1->Damage();
    const QString told = GetString(25612, { DatabaseFile(), damage.Cause });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().contains(told); }, 5000)) << Shown().join(" | ").toStdString();
    Action("ActionShowDeleted")->trigger();
    Action("ActionShowUnassigned")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Shown().count(told), 1);
    // No working backup copies the damaged file when the program ends.
    const QStringList backups = BackupFolders();
    DialogScript::Instance().AnswerMessage(mrYes); // end the program
    Main().close();
    Stop();
    EXPECT_EQ(BackupFolders(), backups);
}

// The same damage met by the main administrator: he is asked whether to repair it now,
// is logged out, chooses the rebuild, is told what it carried over and what it could not
// count, and logs in again to a database that passes its check.
TEST_F(DamagedDatabase, AnAdministratorRepairsDamageMetDuringHisSessionByARebuild)
{
    StartAsAdministrator();
    records << AddRecord("Prve");
    OverwriteRecordsRootPageWhileRunning();
    const qsizetype before = Shown().size();
    DialogScript::Instance().AnswerMessage(mrYes); // repair it now?
    DialogScript::Instance().AnswerMessage(mrYes); // the rebuild, not the backup
    DialogScript::Instance().AnswerMessage(mrOk); // rebuilt
    AnswerLogin("admin", "heslo1");
    Main().activateWindow();
    Action("ActionShowUnassigned")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().size() >= before + 3 && CurrentUserID == 1; }, 10000))
        << Shown().mid(before).join(" | ").toStdString();
    const QStringList shown = Shown().mid(before);
    EXPECT_TRUE(shown[0].startsWith(GetString(25613, { DatabaseFile(), "" }).section("\n", 0, 0)));
    EXPECT_TRUE(shown[1].startsWith(GetString(25607, { TempDir, "", "" }).section("\n\n", 0, 0)));
    EXPECT_TRUE(shown[2].startsWith(GetString(25614, { "" }).section("\n", 0, 0))) << shown[2].toStdString();
    // The records' root page read nothing: the report does not pass the lost record
    // off as a count of none.
    EXPECT_TRUE(shown[2].contains(GetString(25620, { "TreeDB" }))) << shown[2].toStdString();
    EXPECT_TRUE(DataModule1->Damage().IsEmpty());
    EXPECT_EQ(ColumnElsewhere("PRAGMA integrity_check"), QStringList { "ok" });
    EXPECT_TRUE(Main().RecordPanel->View().RecordViewOpen);
}

} // namespace
