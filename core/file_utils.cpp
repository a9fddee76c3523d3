/*
 * Provides file naming, copying and deleting by mask, whole-file writes and folder replacement,
 * using Qt file classes and POSIX calls. MatchingFiles turns a mask into an anchored,
 * case-insensitive pattern; DeleteFiles, CopyFiles and CopyFilesWithProgress all select files
 * through it. All copying goes through CopyOneFile, which writes into a temporary file and commits
 * it only when complete. WriteFileWhole and ReplaceFolder likewise build the new content beside
 * the old and rename it into place last. DeleteTempTables drops the temporary tables through a
 * connection named "TempTables", which it closes afterwards, and then deletes their files.
 */
#include "core/file_utils.h"

#include "core/services.h"
#include "core/string_table.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvek {

namespace {

// SanitizeFileName replaces these nine characters and IsValidFileName rejects them, so the two
// functions always agree.
const QString kInvalidFileNameChars = QStringLiteral("/\\<>*:?|\"");

// Reads and writes in blocks of this size, letting events run between them.
constexpr qint64 kCopyBlockSize = 500001;

// The files of Folder whose names match Mask ("*" any characters, "?" one; a final
// ".*" also matches a name without extension), without regard to case.
QStringList MatchingFiles(const QString& folder, const QString& mask)
{
    // A final ".*" is cut off and becomes an optional extension group: "JoinTab*.*" gives the
    // pattern "JoinTab*" plus "(\..*)?", which matches both "JoinTab1" and "JoinTab1.db".
    QString pattern = mask;
    QString tail;
    if (pattern.endsWith(QLatin1String(".*"))) {
        pattern.chop(2);
        tail = QStringLiteral("(\\..*)?");
    }
    // The conversion is unanchored so that the tail can be appended first; anchoredPattern then
    // requires the whole name to match, not just a part of it.
    QString body
        = QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion);
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(body + tail), QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // Only files are listed, hidden and system files included, sorted by name; folders never
    // match.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (re.match(name).hasMatch())
            names << name;
    return names;
}

bool IsNeverCopied(const QString& name)
{
    // The comparison is made in upper case, so every spelling of these names and suffixes is
    // excluded.
    const QString upper = name.toUpper();
    return upper == QLatin1String("PDOXUSRS.NET") || upper == QLatin1String("DBDWORK.INI")
        || upper.endsWith(QLatin1String("-JOURNAL")) || upper.endsWith(QLatin1String("-WAL"))
        || upper.endsWith(QLatin1String("-SHM"));
}

// Copies Source to Target through a temporary file that replaces Target only when
// complete. Written kilobytes are added to KBytes when given.
bool CopyOneFile(const QString& source, const QString& target, int* kbytes)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // QSaveFile writes to a temporary file, so returning here or cancelling later leaves an
    // existing target untouched.
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    while (true) {
        // Events run before each block so that the interface stays responsive during a large copy.
        QCoreApplication::processEvents();
        block = in.read(kCopyBlockSize);
        if (block.isEmpty()) {
            // An empty read at the end of the file with no error is the normal end; anything else
            // is a read failure and discards the partial copy.
            if (!in.atEnd() || in.error() != QFileDevice::NoError) {
                out.cancelWriting();
                return false;
            }
            break;
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return false;
        }
        // Each block adds its whole kilobytes, rounded down: a full block of 500001 bytes adds
        // 488, and a file under 1024 bytes adds 0.
        if (kbytes)
            *kbytes += int(block.size() / 1024);
    }
    // Only the commit puts the new content in the target's place; if it fails, the target keeps
    // its old content.
    if (!out.commit())
        return false;
    // The modification time is set on the committed file. If the file cannot be reopened, the time
    // is not set, but the copy still counts as done.
    QFile written(target);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

QString WithSlash(const QString& folder)
{
    // "a" becomes "a/"; an empty folder becomes "/", which is why UniqueFileName tests for
    // emptiness first.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString SanitizeFileName(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (kInvalidFileNameChars.contains(c))
            c = QLatin1Char(' ');
    return out;
}

// Example: " ..a/b.. " is sanitized to " ..a b.. ", simplified to "..a b..", and stripped to "a
// b".
QString FileNameFromText(const QString& text)
{
    QString name = SanitizeFileName(text);
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    name = name.simplified();
    // Stripping repeats for both dots and blanks because removing one can expose the other, as in
    // ". a", which becomes "a".
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
        name.chop(1);
    return name;
}

bool IsValidFileName(const QString& text)
{
    // Only the nine characters are tested, so an empty text counts as valid.
    for (QChar c : text)
        if (kInvalidFileNameChars.contains(c))
            return false;
    return true;
}

// The loop has no bound: it draws new numbers until a name is free, for example prefix + "40213" +
// "517".
QString UniqueFileName(const QString& folder, const QString& prefix, const QString& ext)
{
    // An empty folder stays empty, so the names are tested relative to the current directory.
    const QString dir = folder.isEmpty() ? folder : WithSlash(folder);
    while (true) {
        const int a = QRandomGenerator::global()->bounded(12345, 65000);
        const int b = QRandomGenerator::global()->bounded(124, 999);
        const QString name = prefix + QString::number(a) + QString::number(b);
        // Without an extension, an entry of any kind (folder included) named Name or Name.* makes
        // the name taken; with an extension, only the exact file counts.
        const bool taken = ext.isEmpty()
            ? !QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
                   .entryList({ name + QStringLiteral(".*"), name }, QDir::AllEntries | QDir::Hidden | QDir::System)
                   .isEmpty()
            : QFileInfo::exists(dir + name + QLatin1Char('.') + ext);
        if (!taken)
            return name;
    }
}

void DeleteFiles(const QString& folder, const QString& mask)
{
    const QString dir = WithSlash(folder);
    // Without "*", the mask is taken as a literal name, even if it contains "?".
    if (!mask.contains(QLatin1Char('*'))) {
        QFile::remove(dir + mask);
        return;
    }
    for (const QString& name : MatchingFiles(dir, mask))
        QFile::remove(dir + name);
}

namespace {

// The temporary tables an older program left in a database: the undo table and the
// join, main and secondary tables of its queries.
bool IsTempTableName(const QString& table)
{
    // These prefixes are case-sensitive, unlike the file names that DeleteTempTableFiles matches.
    return table == QLatin1String("RedoUndo") || table.startsWith(QLatin1String("JoinTab"))
        || table.startsWith(QLatin1String("MainTab")) || table.startsWith(QLatin1String("SecTab"));
}

} // namespace

void DropTempTables(QSqlDatabase& db)
{
    for (const QString& table : TableNames(db))
        if (IsTempTableName(table))
            PostStatement(db, QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(table));
}

void DeleteTempTableFiles(const QString& folder)
{
    // A server location has no local table files, so only the database step of DeleteTempTables
    // applies to it.
    if (IsServerLocation(folder))
        return;
    // The masks RedoUndo.*, JoinTab*.*, MainTab*.* and SecTab*.* in any case, matched
    // in one reading of the folder.
    const auto temporary = [](const QString& name) {
        // "RedoUndo" must match exactly or be followed by an extension, while the other three only
        // need the prefix.
        return name.compare(QLatin1String("RedoUndo"), Qt::CaseInsensitive) == 0
            || name.startsWith(QLatin1String("RedoUndo."), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("JoinTab"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("MainTab"), Qt::CaseInsensitive)
            || name.startsWith(QLatin1String("SecTab"), Qt::CaseInsensitive);
    };
    const QString dir = WithSlash(folder);
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (temporary(name))
            QFile::remove(dir + name);
}

void DeleteTempTables(const QString& folder)
{
    // The folder's database is opened only when it is on a server or its database file already
    // exists.
    if (IsServerLocation(folder) || QFileInfo::exists(FolderDatabasePath(folder))) {
        // The connection and its query end before the connection is removed.
        {
            QSqlDatabase db = OpenFolderDatabase(QStringLiteral("TempTables"), folder, false);
            if (db.isOpen())
                DropTempTables(db);
        }
        // The connection is closed by its name even when the open failed.
        CloseFolderDatabase(QStringLiteral("TempTables"));
    }
    DeleteTempTableFiles(folder);
}

bool CopyFiles(const QString& mask, const QString& sourceDir, const QString& targetDir, bool overwrite)
{
    const QString source = WithSlash(sourceDir), target = WithSlash(targetDir);
    if (!QDir().mkpath(target))
        return false;
    const QStringList names = MatchingFiles(source, mask);
    // A mask with no match gives False even though no copy failed.
    if (names.isEmpty())
        return false;
    bool allOk = true;
    for (const QString& name : names) {
        if (IsNeverCopied(name))
            continue;
        if (!overwrite && QFileInfo::exists(target + name))
            continue;
        // A failed copy does not stop the loop; the remaining files are still copied.
        if (!CopyOneFile(source + name, target + name, nullptr))
            allOk = false;
    }
    return allOk;
}

bool CopyFilesWithProgress(const QString& mask, const QString& sourceDir, const QString& targetDir, int& kbytes,
    const QString& caption, const QString& homeDir)
{
    kbytes = 0;
    const QString source = WithSlash(sourceDir), target = WithSlash(targetDir);
    QStringList names = MatchingFiles(source, mask);
    // Never-copied names are removed before counting, so the progress total equals the number of
    // copies.
    names.erase(std::remove_if(names.begin(), names.end(), IsNeverCopied), names.end());
    MessageWindowService* window = MessageWindow();
    if (window) {
        window->ShowBatch(caption + QStringLiteral(" (") + sourceDir + QLatin1Char(')'), true);
        window->SetupProgress(true, 1, int(names.size()));
    }
    // With no names, or when the target cannot be created, nothing is copied, but the window is
    // still shown and hidden.
    bool ok = !names.isEmpty() && QDir().mkpath(target);
    // The loop stops at the first failed copy, unlike CopyFiles.
    for (qsizetype i = 0; ok && i < names.size(); ++i) {
        // The Cancel button does not stop a copy: a half-copied set is worse than waiting.
        if (window)
            window->StepProgress(int(i + 1));
        ok = CopyOneFile(source + names[i], target + names[i], &kbytes);
    }
    if (window)
        window->HideBatch();
    if (!homeDir.isEmpty())
        QDir::setCurrent(homeDir);
    return ok;
}

bool CopyFileAs(const QString& source, const QString& target)
{
    return CopyOneFile(source, target, nullptr);
}

bool WriteFileWhole(const QString& path, const QByteArray& data, QString* error)
{
    const auto fail = [&](int code) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    };
    // The temporary file sits beside Path, so the final rename stays within one file system.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail(errno);
    // The mode a new file would get, or the mode of the file it replaces.
    struct stat old { };
    // umask can only be read by setting it, so the old mask is restored at once. The temporary
    // file then gets the old file's permission bits, or 0666 without the mask (0644 under 022).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, ::stat(QFile::encodeName(path).constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
    qsizetype done = 0;
    int code = 0;
    // A partial write continues from where it stopped, and an interrupted call is repeated.
    while (done < data.size() && code == 0) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            code = errno;
    }
    // A full disk may show only when the data is forced out, or at the close.
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    // The first error wins: a failure at close is kept only when the writes and the flush
    // succeeded.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        code = errno;
    // On any failure the temporary file is removed and the error of the first failing step is
    // reported.
    if (code != 0) {
        ::unlink(temporary.constData());
        return fail(code);
    }
    return true;
}

bool ReplaceFolder(const QString& staged, const QString& target)
{
    // Cleaned paths make a trailing slash irrelevant when the ".old" name is built.
    const QString from = QDir::cleanPath(staged), to = QDir::cleanPath(target);
    const QByteArray fromName = QFile::encodeName(from), toName = QFile::encodeName(to);
    if (!QFileInfo::exists(to))
        return ::rename(fromName.constData(), toName.constData()) == 0;
    // After the exchange, Staged's path holds the old folder, which is then removed.
    if (::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_EXCHANGE) == 0) {
        QDir(from).removeRecursively();
        return true;
    }
    // A ".old" folder left from earlier is removed first so that the rename can succeed.
    const QString old = to + QStringLiteral(".old");
    QDir(old).removeRecursively();
    if (!QDir().rename(to, old))
        return false;
    if (!QDir().rename(from, to)) {
        QDir().rename(old, to);
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}

void SettleReplacedFolder(const QString& target)
{
    const QString to = QDir::cleanPath(target);
    // A ".new" folder is removed in every case.
    QDir(to + QStringLiteral(".new")).removeRecursively();
    const QString old = to + QStringLiteral(".old");
    if (!QFileInfo::exists(old))
        return;
    if (QFileInfo::exists(to))
        QDir(old).removeRecursively();
    else
        QDir().rename(old, to);
}

qint64 FolderSize(const QString& folder)
{
    qint64 total = 0;
    // A missing folder lists nothing and gives 0.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : files)
        total += info.size();
    return total;
}

bool OpenDocument(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        MessageDlg(GetString(918, { fileName }), TMsgDlgType::mtError, mbOK);
        return false;
    }
    if (OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath())))
        return true;
    // The type is the last three characters, upper-cased: "a.pdf" gives "PDF", while "b.docx"
    // gives "OCX" and so gets no warning.
    const QString type = fileName.right(3).toUpper();
    QString program;
    if (type == QLatin1String("DOC"))
        program = QStringLiteral("LibreOffice Writer");
    else if (type == QLatin1String("XLS"))
        program = QStringLiteral("LibreOffice Calc");
    else if (type == QLatin1String("PDF"))
        program = QStringLiteral("Evince");
    // For other types, the failure returns False without a message.
    if (!program.isEmpty())
        MessageDlg(GetString(923, { type, program }), TMsgDlgType::mtWarning, mbOK);
    return false;
}

} // namespace orvek
