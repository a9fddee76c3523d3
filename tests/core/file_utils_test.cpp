/*
 * Tests the file helpers: name cleaning and checks, unique scratch names, copying by mask with
 * skipped lock files, kept modification times, an overwrite choice and reported failures, copying
 * with progress through the message window service, deletion by mask together with the matching
 * temp tables, opening documents through the desktop opener with scripted messages, and whole-file
 * writes that name the system error and keep the old file. Small helpers make folders under the
 * test root, write and read files, and catch Qt warnings. The tests share the test root, AppDir,
 * LanguageID and the replaceable services, and restore the ones later tests read.
 */
#include "core/common_vars.h"
#include "core/file_utils.h"
#include "core/services.h"
#include "engine/model_file.h"
#include "platform/desktop.h"
#include "platform/sql_database.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace orvek;

namespace {

// Creates the folder under the test root and returns it with a trailing slash, so a file name can
// be appended directly.
QString Folder(const QString& name)
{
    const QString path = test::TestRoot() + "/" + name + "/";
    QDir().mkpath(path);
    return path;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT here leaves only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", so an expected empty content cannot match it by
    // accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Collects Qt's warnings while it lives.
struct WarningsCatcher {
    // Static because the handler is a captureless lambda that cannot reach an instance, so only
    // one catcher may live at a time.
    static inline QStringList caught;
    QtMessageHandler previous;
    WarningsCatcher()
    {
        caught.clear();
        // Keeps the handler it replaces, so the destructor can restore it.
        previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { caught << text; });
    }
    ~WarningsCatcher() { qInstallMessageHandler(previous); }
};

} // namespace

TEST(FileNames, SanitizeAndValidate)
{
    EXPECT_EQ(SanitizeFileName("a|b"), "a b");
    // Each of the nine reserved characters becomes one space: x, y and z are split by single
    // spaces, and six spaces come before k.
    EXPECT_EQ(SanitizeFileName("x/y\\z<>*:?\"k"), "x y z      k");
    for (QChar c : QString("/\\<>*:?|\""))
        EXPECT_FALSE(IsValidFileName(QString("ab") + c));
    EXPECT_TRUE(IsValidFileName(QString::fromUtf8("Meranie č. 5 (kópia).stm")));

    // A record's name as a file name.
    const std::pair<const char*, const char*> names[] = {
        { "End gauge H.1", "End gauge H.1" },
        { "Kalibr\u00E1cia 2/2026: v\u00E1ha?", "Kalibr\u00E1cia 2 2026 v\u00E1ha" },
        { " ..hidden.. ", "hidden" },
        { "two\nlines\tand tab", "two lines and tab" },
        { "***", "" },
    };
    // In FileNameFromText, newlines and tabs become single spaces, surrounding spaces and dots are
    // trimmed, and a text made only of reserved characters gives an empty name.
    for (const auto& [text, name] : names)
        EXPECT_EQ(FileNameFromText(QString::fromUtf8(text)), QString::fromUtf8(name)) << text;
}

TEST(FileNames, UniqueFileNameRangeAndNeverExisting)
{
    const QString dir = Folder("unique");
    // The name is "tmp", five digits and three digits, with no extension.
    const QRegularExpression shape("^tmp(\\d{5})(\\d{3})$");
    for (int i = 0; i < 200; ++i) {
        const QString name = UniqueFileName(dir, "tmp", i % 2 ? "txt" : "");
        const auto m = shape.match(name);
        ASSERT_TRUE(m.hasMatch()) << name.toStdString();
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        // The two number parts are checked against 12345..64999 and 124..998.
        EXPECT_TRUE(a >= 12345 && a <= 64999 && b >= 124 && b <= 998) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir + name + ".txt"));
        // No file of that name exists under any extension.
        EXPECT_TRUE(QDir(dir).entryList({ name + ".*" }, QDir::Files).isEmpty());
        // Take the name, so later calls must avoid it (with another extension too).
        Write(dir + name + (i % 2 ? ".txt" : ".db"), "x");
    }
    // All 200 writes made separate files, so no name came back twice.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 200);
}

TEST(CopyFiles, SkipsLockFilesAndExistingTargetsAndReplacesCompletely)
{
    // The target is two levels deep and not created beforehand, so CopyFiles must create it.
    const QString src = Folder("src"), dst = test::TestRoot() + "/dst/deep/";
    Write(src + "a.db", "A");
    Write(src + "b.DB", "B");
    Write(src + "pdoxusrs.net", "lock");
    Write(src + "DBDWORK.INI", "work");
    Write(src + "Orvek.sqlite-journal", "journal");
    Write(src + "c.txt", "C");
    {
        QFile stamped(src + "a.db");
        ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
        // The old modification time is set so the copy can be checked for keeping it.
        stamped.setFileTime(QDateTime(QDate(2009, 3, 5), QTime(10, 0)), QFileDevice::FileModificationTime);
    }

    EXPECT_TRUE(CopyFiles("*.*", src, dst, false));
    // The mask "*.*" matches every file, but pdoxusrs.net, DBDWORK.INI and the journal are
    // skipped; "b.DB" keeps its upper-case extension.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files), QStringList({ "a.db", "b.DB", "c.txt" }));
    EXPECT_EQ(QFileInfo(dst + "a.db").lastModified().date(), QDate(2009, 3, 5));

    // Without Overwrite an existing target stays; with it, it is replaced.
    Write(dst + "a.db", "old");
    Write(src + "d.db", "D");
    EXPECT_TRUE(CopyFiles("*.db", src, dst, false));
    EXPECT_EQ(Read(dst + "a.db"), "old");
    EXPECT_EQ(Read(dst + "d.db"), "D");
    // The mask "A.DB" still finds a.db.
    EXPECT_TRUE(CopyFiles("A.DB", src, dst, true));
    EXPECT_EQ(Read(dst + "a.db"), "A");

    EXPECT_FALSE(CopyFiles("*.none", src, dst, true)); // nothing matched
    EXPECT_TRUE(CopyFiles("pdoxusrs.net", src, dst, true)); // every match skipped
}

TEST(CopyFiles, FailureIsReported)
{
    const QString src = Folder("src1"), dst = Folder("dst1");
    Write(src + "good.db", "new good");
    Write(src + "bad.db", "new bad");
    // A folder in the target's place makes that single copy fail.
    QDir().mkpath(dst + "bad.db"); // a folder where the copy should go
    EXPECT_FALSE(CopyFiles("*.db", src, dst, true));
    // The failure of bad.db does not stop good.db from being copied.
    EXPECT_EQ(Read(dst + "good.db"), "new good");
    EXPECT_TRUE(QFileInfo(dst + "bad.db").isDir());
}

TEST(CopyFiles, UnreadableSourceKeepsTheOldTarget)
{
    const QString src = Folder("src2"), dst = Folder("dst2");
    Write(src + "good.db", "new good");
    Write(src + "bad.db", "new bad");
    Write(dst + "bad.db", "old bad");
    // An unreadable source fails that file only; the old target survives intact.
    QFile(src + "bad.db").setPermissions(QFileDevice::Permissions());
    // If the file can still be opened, the test has rights that ignore permissions, and it is
    // skipped.
    if (QFile(src + "bad.db").open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(CopyFiles("*.db", src, dst, true));
    EXPECT_EQ(Read(dst + "good.db"), "new good");
    EXPECT_EQ(Read(dst + "bad.db"), "old bad");
    EXPECT_EQ(QDir(dst).entryList(QDir::Files).size(), 2); // no temporary left behind
}

namespace {
// Records each call as text, so the order of calls can be compared.
struct RecordingMessageWindow : MessageWindowService {
    QStringList calls;
    void ShowBatch(const QString& caption, bool) override { calls << "show " + caption; }
    void SetupProgress(bool, int min, int max) override { calls << QString("range %1-%2").arg(min).arg(max); }
    bool StepProgress(int value) override
    {
        calls << QString("step %1").arg(value);
        return true; // Cancel pressed: the copy goes on regardless
    }
    void HideBatch() override { calls << "hide"; }
};
} // namespace

TEST(CopyFiles, WithProgressCountsKilobytesAndSteps)
{
    const QString src = Folder("src3"), dst = Folder("dst3"), home = Folder("home3");
    Write(src + "one.db", QByteArray(3000, 'x'));
    Write(src + "two.db", QByteArray(600000, 'y'));
    RecordingMessageWindow window;
    SetMessageWindowService(&window);
    int kbytes = -1;
    // kbytes starts at -1 to show that the call overwrites it; home is the folder made current
    // afterwards.
    EXPECT_TRUE(CopyFilesWithProgress("*.db", src, dst, kbytes, "Backup", home));
    SetMessageWindowService(nullptr);
    // The caption is the title with the source folder in parentheses; the range runs from 1 to the
    // file count, stepped once per file.
    EXPECT_EQ(window.calls, QStringList({ "show Backup (" + src + ")", "range 1-2", "step 1", "step 2", "hide" }));
    EXPECT_EQ(kbytes, 2 + 488 + 97); // per block: 3000/1024, 500001/1024, 99999/1024
    EXPECT_EQ(Read(dst + "two.db").size(), 600000);
    // After the copy the current directory is the home folder.
    EXPECT_EQ(QDir::currentPath() + "/", home);
}

TEST(Files, DeleteFilesTempTablesAndFolderSize)
{
    const QString dir = Folder("del");
    // The masks are blind to case; "RedoUndo.*" is the name with any extension, not a
    // longer name.
    for (const char* name : { "RedoUndo.db", "JoinTab12.db", "MainTab.px", "SecTab9", "Keep.db", "x.txt", "redoundo.DB",
             "RedoUndo", "RedoUndoX.db", "jointab" })
        Write(dir + name, "12345");
    // Ten files of five bytes each give 50.
    EXPECT_EQ(FolderSize(dir), 50);
    DeleteFiles(dir, "x.txt");
    DeleteFiles(dir, "nothing*.*");
    // Only x.txt went; a mask that matches nothing is not an error.
    EXPECT_EQ(FolderSize(dir), 45);

    // The database file appears in the folder as Orvek.sqlite, which is why it is left out of the
    // check below.
    QSqlDatabase db = OpenFolderDatabase("temp", dir, true);
    for (const char* table : { "RedoUndo", "JoinTab5", "MainTab77", "SecTab", "Records" })
        ASSERT_TRUE(PostStatement(db, QString("CREATE TABLE %1 (x)").arg(QuoteName(table))));
    {
        // The catcher's scope ends right after DeleteTempTables, so only warnings from that call
        // are counted.
        WarningsCatcher warnings;
        DeleteTempTables(dir);
        EXPECT_EQ(warnings.caught, QStringList()) << "no connection is removed while still in use";
    }
    QStringList left = QDir(dir).entryList(QDir::Files);
    left.removeAll("Orvek.sqlite");
    // Every other name, in any case and with or without an extension, matched a temp mask.
    EXPECT_EQ(left, (QStringList { "Keep.db", "RedoUndoX.db" }));
    EXPECT_TRUE(TableExists(db, "Records"));
    for (const char* table : { "RedoUndo", "JoinTab5", "MainTab77", "SecTab" })
        EXPECT_FALSE(TableExists(db, table)) << table;
}

TEST(Files, OpenDocumentMissingFileAndNoViewer)
{
    AppDir = test::TestProgramFolder();
    LanguageID = 0;
    // The script holds the answers for coming messages and lists the texts of those shown.
    auto& script = test::DialogScript::Instance();
    script.AnswerMessage(mrOk);
    EXPECT_FALSE(OpenDocument(test::TestRoot() + "/none.pdf"));
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_TRUE(script.Shown()[0].contains("none.pdf"));

    const QString dir = Folder("docs");
    for (const char* name : { "a.doc", "b.XLS", "c.pdf", "d.odt" })
        Write(dir + name, "x");
    QList<QUrl> opened;
    SetDesktopOpener([&](const QUrl& url) {
        opened << url;
        return false; // no program for any type
    });
    // Three answers: a.doc, b.XLS and c.pdf each show a message when the opener fails.
    for (int i = 0; i < 3; ++i)
        script.AnswerMessage(mrOk);
    for (const char* name : { "a.doc", "b.XLS", "c.pdf", "d.odt" })
        EXPECT_FALSE(OpenDocument(dir + name));
    EXPECT_EQ(script.Shown().size(), 4); // nothing shown for d.odt
    // Index 2 is the b.XLS message, because index 0 is the one for the missing none.pdf.
    EXPECT_TRUE(script.Shown()[2].contains("XLS"));
    SetDesktopOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(OpenDocument(dir + "d.odt"));
    // Clears the opener so later tests use the default one.
    SetDesktopOpener({});
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(dir + "d.odt"));
    // Puts back the language the other tests expect.
    LanguageID = EditionFlag;
}

// A file that cannot be written says why, as the system says it, and the old file stays
// whole. A write beyond the process's file-size limit stands for a full disk: both fail
// in the middle of writing the data.
TEST(Files, FailedWriteNamesTheCauseAndKeepsTheOldFile)
{
    // The model file's own text comes from the string table built into the program folder.
    AppDir = test::TestProgramFolder();
    const QString dir = Folder("whole");
    QString error;
    EXPECT_FALSE(WriteFileWhole(dir + "missing/x.stm", "data", &error));
    // WriteFileWhole gives the system text alone, whereas the model file's message only contains
    // it.
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_FALSE(WriteScrambledModelFile(dir + "missing/x.stm", "BeginCell=1;", &error));
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.toStdString();

    ASSERT_TRUE(WriteFileWhole(dir + "model.stm", "old content", &error));
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 4096-byte limit against 20000 characters makes the write fail partway through the data.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteScrambledModelFile(dir + "model.stm", QString(20000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error.toStdString();
    EXPECT_EQ(Read(dir + "model.stm"), "old content");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList { "model.stm" }) << "no temporary file is left";

    // A root user passes folder permissions, so the denied case runs only for other users.
    if (::geteuid() != 0) {
        const QString locked = Folder("whole/locked");
        // Without write permission on the folder, creating a file in it fails with EACCES.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(WriteFileWhole(locked + "x.stm", "data", &error));
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EACCES)));
        // Write permission comes back so the test folder can be cleaned up.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
