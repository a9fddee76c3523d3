// Restore of the database folder from a backup, all or nothing.
//
// The folder holds the database and a few other files (the validation log val.ref ...).
// The database is replaced in one transaction of the live file; the other files are
// replaced by renames. So that a process killed at any point leaves either the old
// folder or the restored one, a restore
//   1. stages a copy of the backup's database and marks it with a token in its header
//      (user_version), and stages every other file beside its target as "<name>.restore";
//   2. writes a note naming the token, the backup's own header number and the staged
//      files;
//   3. replaces the live database with the staged copy (the one commit that decides);
//   4. renames the staged files over their targets, writes the restore's mark into the
//      header and removes the note.
// The mark is a number no database held before: every program that has the database
// open sees by it that the database was restored.
// A note found later (at the next start or restore) is settled by the token: a live
// database that carries it was replaced, so the renames are completed; otherwise the
// staged files are removed and the folder stays as it was.
//
// A server database has no folder: its restore replaces the program's tables by the
// backup's in one transaction of the server, which a killed process or a lost
// connection rolls back.

#include "database/backups.h"

#include "database/backup_helpers.h"

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "core/files.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/diagram_row_counters.h"
#include "platform/db_session.h"
#include "platform/lock_file.h"
#include "platform/server_copy.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace orvek {

namespace {

using backup::SetError;

const QString kStagedSuffix = QStringLiteral(".restore");
// The note of a restore under way, the lock held while one runs, and the folder of the
// staged database.
const QString kRestoreNote = QStringLiteral("Orvek.restore-note");
const QString kRestoreLock = QStringLiteral("Orvek.restore-lock");
const QString kStagingFolder = QStringLiteral("Orvek.restore-staging");

// Why a restore stops, in the program's language: the user reads it inside the
// restore's failure message. The database engine's own causes stay as it words them.
constexpr int kTextCannotWrite = 25170;
constexpr int kTextCannotRead = 25173;
constexpr int kTextCannotPutInPlace = 25175;
constexpr int kTextNoFolder = 25176;
constexpr int kTextNoDatabase = 25177;
constexpr int kTextDatabaseFolderItself = 25178;
constexpr int kTextBackupDamaged = 25179;
constexpr int kTextBackupIncomplete = 25180;
constexpr int kTextAnotherRestoreRunning = 25181;
constexpr int kTextCannotCopy = 25182;
// The copy's own words for a stop come from below the string table.
constexpr int kTextRestoreStopped = 25183;
constexpr int kTextRestoreNotSettled = 25908;

std::function<void(const char*)> g_stepHook;

void Step(const char* name)
{
    if (g_stepHook)
        g_stepHook(name);
}

struct RestoreNote {
    qint64 token = 0; // the mark of the staged database
    qint64 version = 0; // the restore's mark, written into the header at the end
    QStringList files; // the other files staged beside their targets
};

QByteArray NoteText(const RestoreNote& note)
{
    QString text = QStringLiteral("token=%1\nversion=%2\n").arg(note.token).arg(note.version);
    for (const QString& name : note.files)
        text += QStringLiteral("file=") + name + QLatin1Char('\n');
    return text.toUtf8();
}

bool ReadNote(const QString& path, RestoreNote& note)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool tokenRead = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (key == QLatin1String("token"))
            note.token = value.toLongLong(&tokenRead);
        else if (key == QLatin1String("version"))
            note.version = value.toLongLong();
        else if (key == QLatin1String("file") && !value.isEmpty() && !value.contains(QLatin1Char('/')))
            note.files << value;
    }
    return tokenRead && note.token != 0;
}

// The header number of the database file in Folder; False when it cannot be read.
bool UserVersionOf(const QString& connection, const QString& folder, qint64& value, QString* error = nullptr)
{
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(connection, folder, false, error);
        ok = db.isOpen() && ReadUserVersion(db, value, error);
    }
    CloseFolderDatabase(connection);
    return ok;
}

bool SetUserVersionOf(const QString& connection, const QString& folder, qint64 value, QString* error = nullptr)
{
    bool ok = false;
    {
        QSqlDatabase db = OpenFolderDatabase(connection, folder, false, error);
        ok = db.isOpen() && WriteUserVersion(db, value, error);
    }
    CloseFolderDatabase(connection);
    return ok;
}

// A header number other than Current and 0: the mark of a restore.
qint64 NewRestoreMark(qint64 current)
{
    qint64 mark = 0;
    do
        mark = qint64(QRandomGenerator::global()->bounded(1, 0x7fffffff));
    while (mark == current);
    return mark;
}

bool RenameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes every staged file, the staged database and the note.
void RemoveWorkingFiles(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name != kRestoreLock && IsRestoreWorkingFile(name))
            QFile::remove(dir.filePath(name));
    QDir(dir.filePath(kStagingFolder)).removeRecursively();
}

// Completes the restore that Note describes: the staged files go over their targets,
// the header number goes back, the note goes last.
bool CompleteRestore(const QString& folder, const RestoreNote& note, QString* error)
{
    const QDir dir(folder);
    bool ok = true;
    for (const QString& name : note.files) {
        const QString staged = dir.filePath(name + kStagedSuffix);
        if (QFileInfo::exists(staged) && !RenameOver(staged, dir.filePath(name))) {
            SetError(error, GetString(kTextCannotPutInPlace, { dir.filePath(name) }));
            ok = false;
        }
        Step("file in place");
    }
    if (!ok)
        return false;
    if (!SetUserVersionOf(QStringLiteral("RestoreVersion"), folder, note.version, error))
        return false;
    Step("version back");
    RemoveWorkingFiles(folder);
    Step("note removed");
    return true;
}

// Settles a note left by a stopped restore; the caller holds the lock.
void SettleLocked(const QString& folder)
{
    const QDir dir(folder);
    RestoreNote note;
    if (QFileInfo::exists(dir.filePath(kRestoreNote)) && ReadNote(dir.filePath(kRestoreNote), note)) {
        qint64 live = 0;
        // Reading the live file first rolls back a transaction a killed process left.
        if (UserVersionOf(QStringLiteral("RestoreSettle"), folder, live) && live == note.token) {
            CompleteRestore(folder, note, nullptr);
            return;
        }
    }
    // No note, an unreadable one, or a database that was never replaced.
    RemoveWorkingFiles(folder);
}

// The progress of the copy into the live database, shown in Window when there is one;
// the user may stop the copy there.
DatabaseCopyProgress RestoreProgress(MessageWindowService* window)
{
    return [window](int done, int total) {
        Step("copy step");
        if (!window)
            return true;
        window->SetupProgress(true, 0, total);
        return !window->StepProgress(done);
    };
}

// Restores the server database of Session from the checked backup file SourcePath:
// the program's tables are replaced by the backup's in one write transaction of the
// server, so that a failure, a stop or a lost connection leaves the server as it was.
bool RestoreIntoServer(DatabaseSession& session, const QString& sourcePath, QString* error)
{
    QSqlDatabase db = session.Database(AliasDB, false, error);
    if (!db.isOpen())
        return false;
    MessageWindowService* window = MessageWindow();
    if (window) {
        window->ShowBatch(GetString(504), false);
        window->SetupProgress(true, 0, 1);
    }
    bool stopped = false;
    qint64 previousMark = 0;
    ReadUserVersion(db, previousMark);
    const bool ok = Post(
        db,
        [&](QString* workError) {
            return ReplaceServerTablesInTransaction(
                       db, sourcePath, TableNames(db), RestoreProgress(window), &stopped, workError)
                && EnsureFromTemplateIndexInTransaction(db, workError)
                && InstallDiagramRowCountersInTransaction(db, workError)
                && WriteUserVersion(db, NewRestoreMark(previousMark), workError);
        },
        error);
    if (window)
        window->HideBatch();
    if (!ok && stopped)
        SetError(error, GetString(kTextRestoreStopped));
    return ok;
}

// The folder of the backup to restore from Folder, the user's choice: the chosen folder,
// or the administrator's backup inside it (or, while a new one was being put in its
// place, the one set aside). False, with the reason, when it holds no database or is the
// live database's own folder.
bool FindBackupFolder(const QString& folder, QString& source, QString* error)
{
    if (folder.trimmed().isEmpty()) {
        SetError(error, GetString(kTextNoFolder));
        return false;
    }
    source = WithTrailingSeparator(folder);
    for (const QString& inner : { QString::fromLatin1(kAdminBackupSubfolder),
             QString::fromLatin1(kAdminBackupSubfolder) + QStringLiteral(".old") }) {
        const QString candidate = source + inner + QLatin1Char('/');
        if (!QFileInfo::exists(FolderDatabasePath(source)) && QFileInfo::exists(FolderDatabasePath(candidate)))
            source = candidate;
    }
    if (!QFileInfo::exists(FolderDatabasePath(source))) {
        SetError(error, GetString(kTextNoDatabase, { folder }));
        return false;
    }
    if (!IsServerLocation(DatabaseDir)
        && QFileInfo(FolderDatabasePath(source)).canonicalFilePath()
            == QFileInfo(FolderDatabasePath(DatabaseDir)).canonicalFilePath()) {
        SetError(error, GetString(kTextDatabaseFolderItself, { folder }));
        return false;
    }
    return true;
}

// The backup in Source is checked whole before anything of the database changes:
// SQLite's check finds nothing and every required table is there.
bool BackupWhole(TDataModule1& module, const QString& source, QString* error)
{
    bool whole = false;
    const QString connection = QStringLiteral("RestoreSource");
    {
        // A file that is no database fails to open or fails the check itself: it is
        // damaged too, whatever the engine's words for it. One the user may not read
        // is named so.
        QSqlDatabase backup = OpenFolderDatabase(connection, source, false);
        if (backup.isOpen()) {
            QSqlQuery check(backup);
            whole = ExecBound(check, QStringLiteral("PRAGMA integrity_check"), {}) && check.next()
                && check.value(0).toString() == QLatin1String("ok");
        }
        if (!whole)
            SetError(error,
                QFileInfo(FolderDatabasePath(source)).isReadable()
                    ? GetString(kTextBackupDamaged, { source })
                    : GetString(kTextCannotRead, { FolderDatabasePath(source) }));
    }
    CloseFolderDatabase(connection);
    if (whole && module.CountMissingDatabaseFiles(source) != 0) {
        whole = false;
        SetError(error, GetString(kTextBackupIncomplete, { source }));
    }
    return whole;
}

// The lock that one restore of Folder holds at a time; null, with the reason, when
// another restore holds it or it cannot be taken.
std::unique_ptr<QLockFile> TakeRestoreLock(const QString& folder, QString* error)
{
    const QDir live(folder);
    LockRefusal refusal;
    std::unique_ptr<QLockFile> lock = TakeLockFile(live.filePath(kRestoreLock), &refusal);
    if (!lock)
        SetError(error,
            refusal.kind == LockRefusal::Kind::Held ? GetString(kTextAnotherRestoreRunning, { folder })
                                                    : LockRefusalText(live.filePath(kRestoreLock), refusal));
    return lock;
}

// Checks the backup in Source whole and copies its database into the staging folder of
// Live.
bool StageDatabase(TDataModule1& module, const QString& source, const QDir& live, QString* error)
{
    const QString staging = live.filePath(kStagingFolder);
    QDir().mkpath(staging);
    bool ok = BackupWhole(module, source, error);
    if (ok) {
        const QString connection = QStringLiteral("RestoreSource");
        {
            QSqlDatabase backup = OpenFolderDatabase(connection, source, false, error);
            ok = backup.isOpen() && BackupDatabase(backup, FolderDatabasePath(staging), error);
        }
        CloseFolderDatabase(connection);
    }
    return ok;
}

// Marks the staged database of Live with the note's token and chooses the restore's
// mark: the token tells, after a kill, whether the live database was replaced already.
bool MarkStagedDatabase(DatabaseSession& session, const QDir& live, RestoreNote& note, QString* error)
{
    bool ok = false;
    const QString connection = QStringLiteral("RestoreStaged");
    {
        QSqlDatabase staged = OpenFolderDatabase(connection, live.filePath(kStagingFolder), false, error);
        qint64 current = 0;
        QSqlDatabase db = session.Database(AliasDB, false, error);
        ok = staged.isOpen() && db.isOpen() && ReadUserVersion(db, current, error);
        note.version = NewRestoreMark(current);
        do
            note.token = qint64(QRandomGenerator::global()->bounded(1, 0x7fffffff));
        while (note.token == current || note.token == note.version);
        ok = ok && WriteUserVersion(staged, note.token, error);
    }
    CloseFolderDatabase(connection);
    return ok;
}

// Copies every other file of the backup in Source beside its target in Live, named in
// the note.
bool StageFolderFiles(const QString& source, const QDir& live, RestoreNote& note, QString* error)
{
    bool ok = true;
    for (const QString& name : DatabaseFolderFiles(source)) {
        if (!ok)
            break;
        ok = CopyFileAs(QDir(source).filePath(name), live.filePath(name + kStagedSuffix));
        if (!ok)
            SetError(error, GetString(kTextCannotCopy, { name, source }));
        note.files << name;
        Step("file staged");
    }
    return ok;
}

bool WriteRestoreNote(const QDir& live, const RestoreNote& note, QString* error)
{
    QString cause;
    if (!WriteFileWhole(live.filePath(kRestoreNote), NoteText(note), &cause)) {
        SetError(error, GetString(kTextCannotWrite, { live.filePath(kRestoreNote), cause }));
        return false;
    }
    return true;
}

// Stages the restore from Source in the folder Live: the backup is checked whole, and
// staged with the note that describes it, before anything of the live folder changes.
bool StageRestore(TDataModule1& module, const QString& source, const QDir& live, RestoreNote& note, QString* error)
{
    if (!StageDatabase(module, source, live, error))
        return false;
    Step("database staged");
    if (!MarkStagedDatabase(module.SessionOrvek(), live, note, error) || !StageFolderFiles(source, live, note, error)
        || !WriteRestoreNote(live, note, error))
        return false;
    Step("note written");
    return true;
}

// The one commit that decides: the live database takes the staged copy's pages.
bool ReplaceLiveDatabase(DatabaseSession& session, const QDir& live, QString* error)
{
    bool ok = false;
    const QString connection = QStringLiteral("RestoreStaged");
    {
        QSqlDatabase staged = OpenFolderDatabase(connection, live.filePath(kStagingFolder), false, error);
        QSqlDatabase db = session.Database(AliasDB, false, error);
        MessageWindowService* window = MessageWindow();
        if (window)
            window->ShowBatch(GetString(504), false);
        bool stopped = false;
        ok = staged.isOpen() && db.isOpen() && CopyDatabaseInto(staged, db, RestoreProgress(window), &stopped, error);
        if (window)
            window->HideBatch();
        if (!ok && stopped)
            SetError(error, GetString(kTextRestoreStopped));
    }
    CloseFolderDatabase(connection);
    return ok;
}

} // namespace

bool IsRestoreWorkingFile(const QString& name)
{
    // Staged files and the note are written through save files: a restore killed while
    // writing one leaves its temporary ("<name>.XXXXXX") beside it.
    // Every such name holds ".restore"; the others are told without the expression.
    if (name == kRestoreLock)
        return true;
    if (!name.contains(QLatin1String(".restore")))
        return false;
    static const QRegularExpression pattern(QStringLiteral("(\\.restore|^Orvek\\.restore-note)(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(name).hasMatch();
}

void SetRestoreStepHook(std::function<void(const char* step)> hook)
{
    g_stepHook = std::move(hook);
}

bool SettleInterruptedRestore(const QString& folder, QString* why)
{
    if (why)
        why->clear();
    if (!QFileInfo(folder).isDir())
        return true;
    // The usual start finds nothing of a restore, not even its lock: nothing to settle,
    // and no lock to take (which writes its file through to the disk).
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (std::none_of(entries.begin(), entries.end(),
            [](const QString& name) { return name == kStagingFolder || IsRestoreWorkingFile(name); }))
        return true;
    // Only a holder that has died gives its lock up; a restore may take long.
    const QString path = QDir(folder).filePath(kRestoreLock);
    LockRefusal refusal;
    const std::unique_ptr<QLockFile> lock = TakeLockFile(path, &refusal);
    if (!lock) {
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const bool unsettled = std::any_of(left.begin(), left.end(),
            [](const QString& name) { return name != kRestoreLock && IsRestoreWorkingFile(name); });
        if (why && unsettled && refusal.kind != LockRefusal::Kind::Held)
            *why = GetString(kTextRestoreNotSettled, { folder }) + QLatin1Char(' ') + LockRefusalText(path, refusal);
        return false;
    }
    SettleLocked(folder);
    return true;
}

bool TDataModule1::RestoreDatabase(const QString& folder, QString* error)
{
    QString source;
    if (!FindBackupFolder(folder, source, error))
        return false;
    THourglass hourglass;
    if (IsServerLocation(DatabaseDir)) {
        // The server's own transaction makes the restore all or nothing.
        const bool ok
            = BackupWhole(*this, source, error) && RestoreIntoServer(*session_, FolderDatabasePath(source), error);
        // Field sizes, factors and groups come from the restored tables.
        OpenTables();
        return ok;
    }
    const std::unique_ptr<QLockFile> lock = TakeRestoreLock(DatabaseDir, error);
    if (!lock)
        return false;
    SettleLocked(DatabaseDir);

    const QDir live(DatabaseDir);
    RestoreNote note;
    if (!StageRestore(*this, source, live, note, error) || !ReplaceLiveDatabase(*session_, live, error)) {
        RemoveWorkingFiles(DatabaseDir);
        return false;
    }
    Step("database replaced");
    const bool ok = CompleteRestore(DatabaseDir, note, error);
    DeleteTempTables(DatabaseDir);
    // Field sizes, factors and groups come from the restored tables.
    OpenTables();
    return ok;
}

} // namespace orvek
