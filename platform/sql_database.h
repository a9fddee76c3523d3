#pragma once
// The database of an alias folder: one SQLite file per folder (the string table's
// folder, the records database folder, the temporary folder), reached through QtSql.
// Every connection waits for a busy database instead of failing, writes each post
// through to disk (synchronous FULL, a rollback journal or, for the records database, a
// write-ahead log) and knows the Slovak/Czech
// collation and case folding. Values are always bound; names go through QuoteName.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "platform/sql_engine.h"

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;

namespace orvek {

// The file that holds the tables of an alias folder.
inline constexpr const char* kFolderDatabaseFileName = "Orvek.sqlite";

// Folder + the database file name (Folder with or without a trailing "/").
QString FolderDatabasePath(const QString& folder);

// Opens the database of Folder as the named connection of this thread, or returns the
// one already open on the same file. With CreateMissing False a missing file is an
// error instead of being created. On failure the result is not open and Error says why.
// A scratch database (one that is thrown away with the session, such as a window's undo
// history) is opened without syncs to disk: its writes need no durability. The records
// database keeps a write-ahead log where it can (platform/write_ahead_log.h); a durable
// database found in such a log keeps it.
enum class TDurability { Durable, Scratch, WriteAhead };
QSqlDatabase OpenFolderDatabase(const QString& connectionName, const QString& folder, bool createMissing,
    QString* error = nullptr, TDurability durability = TDurability::Durable);
// Database files hold the users' password hashes: the program creates them, their
// journals (which take the file's mode) and their copies readable and writable by owner
// and group only; a folder shared between users is shared through its group.
inline constexpr unsigned kDatabaseFileMode = 0660;
bool SetDatabaseFileMode(const QString& path);

// Closes and forgets the named connection of this thread.
void CloseFolderDatabase(const QString& connectionName);
// The per-thread name under which a connection called Name is kept.
QString ThreadConnectionName(const QString& name);

// A table or column name as an SQL identifier: in double quotes, inner quotes doubled.
QString QuoteName(const QString& name);

// Prepares Sql on Query, binds Values to its "?" placeholders in order and runs it.
bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// The key the last INSERT on Db gave its row (SQLite's rowid, a PostgreSQL identity's
// last value in this session); invalid when there is none. Query is the INSERT.
QVariant LastInsertId(QSqlDatabase& db, const QSqlQuery& query);

// Prepares Sql on Query in the form of the query's engine (see EngineSql), for a
// statement run many times with values bound by the caller.
bool PrepareQuery(QSqlQuery& query, const QString& sql);

// Runs one statement inside the caller's post whose failure the post survives (as on
// SQLite): on PostgreSQL, where a failed statement ends the use of its transaction, the
// statement runs under a savepoint that its failure rolls back.
bool TryStatement(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// Runs Work inside one write transaction (BEGIN IMMEDIATE ... COMMIT on SQLite; on
// PostgreSQL BEGIN with the write lock Lock names, see BeginWriteStatements): committed
// when Work returns True, rolled back otherwise or when the commit fails.
bool Post(QSqlDatabase& db, const std::function<bool(QString* error)>& work, QString* error = nullptr,
    TWriteLock lock = TWriteLock::Database);

// One bound statement as its own post, the rows it answers (each a list of its column
// values) read into Rows. On PostgreSQL the whole post is one round trip: the write lock
// (as Post takes it) and the statement go to the server together, and the server runs
// them as one transaction, committed when the statement succeeded and rolled back whole
// otherwise; on SQLite it is a Post. Not for use inside a post.
bool PostReadingRows(QSqlDatabase& db, const QString& sql, const QVariantList& values, QList<QVariantList>& rows,
    QString* error = nullptr, TWriteLock lock = TWriteLock::Database);

// One bound statement as its own post; RowsAffected receives the count when given.
bool PostStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}, QString* error = nullptr,
    int* rowsAffected = nullptr, TWriteLock lock = TWriteLock::Database);

bool TableExists(QSqlDatabase& db, const QString& table);
// True when SQLite's catalogue lists the index Name (in any case of its ASCII letters);
// a server answers False, since its indexes are made with IF NOT EXISTS every time.
bool IndexKnownPresent(QSqlDatabase& db, const QString& name);

// The tables of the database (SQLite's own excluded), in name order; on a server only
// the program's own (see IsProgramTable).
QStringList TableNames(QSqlDatabase& db);
// The tables of a server database that are not the program's, in name order (none on
// SQLite).
QStringList ForeignTableNames(QSqlDatabase& db);

// The sqlite3 handle behind a QSQLITE connection, or null.
sqlite3* SqliteHandleOf(const QSqlDatabase& db);
// Runs Sql (no bound values) and hands Row each row's first column as a number and its
// second as text, in the order the rows come. On SQLite the values come straight from
// the engine, without a QVariant for each (a table of thousands of texts read at every
// start); False when the statement fails.
bool ReadNumberedTexts(QSqlDatabase& db, const QString& sql, const std::function<void(qint64, QString&&)>& row);

// Splits a script into its statements (a trigger body stays whole) and runs each one
// on its own, all in one post. Lines starting with "--" are comments.
QStringList SplitSqlScript(const QString& script);
bool ExecScript(QSqlDatabase& db, const QString& script, QString* error = nullptr);

// The size n declared for a column as VARCHAR(n) (or CHAR(n)); -1 when the column has
// no declared size or does not exist.
int DeclaredFieldSize(QSqlDatabase& db, const QString& table, const QString& column);
// The declared sizes of every column of Table that has one, by the column's name in
// lower case; empty when the table has none or does not exist.
QHash<QString, int> DeclaredFieldSizes(QSqlDatabase& db, const QString& table);
QStringList ColumnNames(QSqlDatabase& db, const QString& table);

// Change counters: the table TableChangeCounters keeps one counter per table, raised
// by triggers on every inserted, updated and deleted row, so that statements touching
// many rows count too. InstallChangeCounters adds the triggers (and the counter row)
// to every table that lacks them; run it again after a table was created.
inline constexpr const char* kChangeCounterTable = "TableChangeCounters";
bool InstallChangeCounters(QSqlDatabase& db, QString* error = nullptr);
// The same inside the caller's write transaction (see Post), for schema changes that
// must stand or fall together with the tables they count.
bool InstallChangeCountersInTransaction(QSqlDatabase& db, QString* error = nullptr);
// True when every table of an SQLite database has its counter row and its three
// triggers, so that installing them would change nothing (InstallChangeCounters then
// takes no write lock). A server answers False: its counters are always installed.
bool ChangeCountersComplete(QSqlDatabase& db);
// The counter of Table; -1 when it has none.
qint64 ReadChangeCounter(QSqlDatabase& db, const QString& table);
// SQLite's data version of the connection: it changes when another connection commits.
qint64 DataVersion(QSqlDatabase& db);

// Row change counter: an AFTER UPDATE trigger raises the column ChangeCounter of the
// row when any column but ChangeCounter and those in Ignored changed. Rebuilt from the
// table's current columns, so run it again after a column was added.
bool InstallRowChangeCounter(
    QSqlDatabase& db, const QString& table, const QStringList& ignored, QString* error = nullptr);
// The same inside the caller's write transaction; a trigger that already watches exactly
// these columns is left as it is.
bool InstallRowChangeCounterInTransaction(
    QSqlDatabase& db, const QString& table, const QStringList& ignored, QString* error = nullptr);
// True when the row change counter of an SQLite table watches exactly the columns it
// would be built with now, read without a transaction; False on a server.
bool RowChangeCounterCurrent(QSqlDatabase& db, const QString& table, const QStringList& ignored);
// True when the row an UPDATE ... RETURNING gives back holds the ChangeCounter its row
// change counter raised: the server raises it in the updated row itself, while SQLite's
// trigger raises it after the update, where RETURNING does not see it (read the row
// again there).
bool UpdateReturnsRowChangeCounter(const QSqlDatabase& db);
// Removes the row change counter of Table inside the caller's write transaction. SQLite
// refuses to drop a column that the trigger names, so the trigger goes first.
bool DropRowChangeCounterInTransaction(QSqlDatabase& db, const QString& table, QString* error = nullptr);

// Creates in Db every table (with its indexes and triggers) of the database file
// SourcePath that Db lacks, with the source's rows, in one post; Only, when not
// empty, limits the copy to those tables. Copied receives the names.
bool CopyMissingTables(QSqlDatabase& db, const QString& sourcePath, const QStringList& only = {},
    QStringList* copied = nullptr, QString* error = nullptr);

// Closes every connection of this thread open on the database file Path.
void CloseConnectionsTo(const QString& path);

// Progress of a database copy: pages copied and pages in all. Answering False stops it.
using DatabaseCopyProgress = std::function<bool(int done, int total)>;
// Pages a copy with a progress takes per step, and how often in a row it waits 50 ms
// for a database another connection keeps busy before it gives up.
inline constexpr int kCopyPagesPerStep = 16;
inline constexpr int kCopyBusyRounds = 200;

// The one way the program copies a live database: the whole database of From goes over
// the database of Into through SQLite's online backup, in one write transaction of Into.
// Into then holds all of From, or, when the copy fails or Progress stops it (Stopped
// says so), what it held before. A source changed meanwhile by another connection is
// copied again from the start.
bool CopyDatabaseInto(sqlite3* from, sqlite3* into, const DatabaseCopyProgress& progress = {}, bool* stopped = nullptr,
    QString* error = nullptr);
bool CopyDatabaseInto(QSqlDatabase& from, QSqlDatabase& into, const DatabaseCopyProgress& progress = {},
    bool* stopped = nullptr, QString* error = nullptr);

// Copies the live database of Db into the file TargetPath, made anew with
// kDatabaseFileMode; a copy that fails leaves neither the file nor a journal of it. A
// server database is written as an SQLite file of the same tables (a consistent
// snapshot, see SnapshotServerDatabase), its names spelled as in the SQLite file
// SpellingPath.
bool BackupDatabase(QSqlDatabase& db, const QString& targetPath, QString* error = nullptr,
    const DatabaseCopyProgress& progress = {}, const QString& spellingPath = {});

// The application-owned number in the database file's header (SQLite's user_version),
// which travels with every copy of the database.
bool ReadUserVersion(QSqlDatabase& db, qint64& value, QString* error = nullptr);
bool WriteUserVersion(QSqlDatabase& db, qint64 value, QString* error = nullptr);

// Removes a database file with its journal (and a WAL pair, should there be one).
void RemoveDatabaseFile(const QString& path);

// Removes the rollback journal beside the database of Db when SQLite no longer needs
// it: a process stopped before it wrote the journal's header (a copy killed early)
// leaves a journal that SQLite never plays back but keeps on disk until the next write.
// A hot journal is played back by SQLite first; nothing is removed while another
// connection writes (its journal is live) or while Db is inside a transaction. True
// when a journal was removed.
bool RemoveUnneededJournal(QSqlDatabase& db);

} // namespace orvek
