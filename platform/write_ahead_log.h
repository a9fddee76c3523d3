#pragma once
// The records database's write-ahead log. The database that every workstation of a
// machine writes all day (records, templates, their locks and histories) keeps its
// commits in a log beside it (SQLite's WAL), where a commit costs one sync of the log
// instead of the four of a rollback journal (journal, its folder, its header, the
// database). Other processes see a commit as soon as it returns, through the log's
// shared index. A log needs memory shared between the processes, so a folder on a
// network file system keeps the rollback journal (SQLite on such a folder is not
// supported anyway; a lab of several machines shares a server database).
//
// The log is copied into the database (a checkpoint, two syncs) from the event loop a
// moment after a commit that left it long, never by the commit itself; the last
// connection to close copies the rest.

#include "platform/sql_engine.h"

#include <QString>
#include <QVariantList>

class QSqlDatabase;

namespace orvek {

// Puts the SQLite database of Db, opened from Folder, into write-ahead logging where the
// folder lies on a local file system; False (and the rollback journal kept) elsewhere
// or when SQLite refuses.
bool UseWriteAheadLog(QSqlDatabase& db, const QString& folder);

// Whether Db keeps its commits in a write-ahead log.
bool InWriteAheadLog(QSqlDatabase& db);

// One bound statement as its own post (see PostStatement) for a change that only
// coordinates the workstations, a record's lock: every connection sees it as soon as it
// returns, but in a write-ahead log its commit does not wait for the disk, since a lock
// lost with the machine's power has no session left to hold it. Elsewhere a PostStatement.
bool PostLockStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
    int* rowsAffected = nullptr, TWriteLock lock = TWriteLock::Database);

// The number of log frames that makes the event loop copy the log into the database.
inline constexpr int kCheckpointFrames = 1000;

} // namespace orvek
