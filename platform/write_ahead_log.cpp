#include "platform/write_ahead_log.h"

#include "platform/sql_database.h"

#include <sqlite3.h>
#include <sys/vfs.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace orvek {

namespace {

// How long after the commit that filled the log the event loop copies it.
constexpr int kCheckpointDelayMs = 1000;

// File systems whose processes on different machines cannot share the log's index:
// network and cluster file systems, and FUSE, which may be either.
bool OnNetworkFileSystem(const QString& folder)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL: // NFS
    case 0x517BUL: // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564CUL: // NCP
    case 0x73757245UL: // Coda
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x01021997UL: // 9P
    case 0x65735546UL: // FUSE
    case 0x00C36400UL: // Ceph
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x0BD00BD0UL: // Lustre
        return true;
    default:
        return false;
    }
}

// The connections of this process that copy their log from the event loop, by the
// handle SQLite calls back with, and those whose copy is already asked for.
QHash<sqlite3*, QString>& LoggedConnections()
{
    static QHash<sqlite3*, QString> connections;
    return connections;
}
QSet<sqlite3*>& PendingCheckpoints()
{
    static QSet<sqlite3*> pending;
    return pending;
}

void ScheduleCheckpoint(sqlite3* handle)
{
    PendingCheckpoints().insert(handle);
    QTimer::singleShot(kCheckpointDelayMs, QCoreApplication::instance(), [handle] {
        PendingCheckpoints().remove(handle);
        const QString name = LoggedConnections().value(handle);
        if (name.isEmpty() || !QSqlDatabase::contains(name))
            return;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen() || SqliteHandleOf(db) != handle)
            return;
        // Never inside a transaction of this connection: later, then.
        if (!sqlite3_get_autocommit(handle)) {
            ScheduleCheckpoint(handle);
            return;
        }
        // Frames that a reader still needs stay in the log for the next time.
        sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    });
}

// SQLite's call after every commit of a logged connection, with the log's length.
int AfterCommit(void*, sqlite3* handle, const char*, int frames)
{
    if (frames >= kCheckpointFrames && !PendingCheckpoints().contains(handle))
        ScheduleCheckpoint(handle);
    return SQLITE_OK;
}

} // namespace

bool UseWriteAheadLog(QSqlDatabase& db, const QString& folder)
{
    sqlite3* handle = SqliteHandleOf(db);
    if (!handle || OnNetworkFileSystem(folder))
        return false;
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !pragma.next()
        || pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return false;
    pragma.finish();
    // Where an event loop runs this connection's thread, it copies the log; elsewhere
    // (helper threads, programs without one) SQLite's commits do, as they do by default.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        LoggedConnections().insert(handle, db.connectionName());
        sqlite3_wal_hook(handle, &AfterCommit, nullptr);
    }
    return true;
}

bool InWriteAheadLog(QSqlDatabase& db)
{
    if (!SqliteHandleOf(db))
        return false;
    QSqlQuery pragma(db);
    return pragma.exec(QStringLiteral("PRAGMA journal_mode")) && pragma.next()
        && pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

bool PostLockStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error,
    int* rowsAffected, TWriteLock lock)
{
    if (!InWriteAheadLog(db))
        return PostStatement(db, sql, values, error, rowsAffected, lock);
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    const bool posted = PostStatement(db, sql, values, error, rowsAffected, lock);
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return posted;
}

} // namespace orvek
