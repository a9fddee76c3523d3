#pragma once
// Copies between a lab's server database (PostgreSQL) and the SQLite file of a folder,
// so that one backup format serves both engines: the snapshot of a server database is
// an SQLite file of the same tables, columns, keys, indexes and rows as a folder's
// database (a folder can restore it and the program can open it as a folder database),
// and such a file, from either engine, can be copied back into a server.

#include "platform/sql_database.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace orvek {

// How the program spells the names a server keeps in lower case ("treedb" is "TreeDB"):
// as the tables, columns and indexes of an SQLite file of the program spell them (the
// empty database). A name that file lacks takes the spelling of a name that differs
// from it only in its trailing number ("measureid3" is spelled as "MeasureID1" is, so
// "MeasureID3"); any other name stays as it is.
class TFolderNameSpelling {
public:
    TFolderNameSpelling() = default;
    explicit TFolderNameSpelling(const QString& sqlitePath);
    QString Spelled(const QString& name) const;

private:
    QHash<QString, QString> names_; // lower case -> spelled
    QHash<QString, QString> stems_; // lower case without the trailing digits -> spelled
};

// Writes a consistent snapshot of the server database Db into a new SQLite file
// TargetPath (made with kDatabaseFileMode): everything is read in one read-only
// transaction that sees one moment of the server (REPEATABLE READ), so a backup taken
// while other workstations store is whole. The file gets every table of the program
// (with its declared column types, keys, defaults, indexes and rows, names as Spelling
// spells them), the autoinc counters past every ID the server gave, the change-counter
// table and triggers, and the server's user version. Progress is asked after each
// table (done and total tables); answering False stops the copy (Stopped says so). A
// snapshot that fails or is stopped leaves no file.
bool SnapshotServerDatabase(QSqlDatabase& db, const QString& targetPath, const TFolderNameSpelling& spelling,
    const DatabaseCopyProgress& progress = {}, bool* stopped = nullptr, QString* error = nullptr);

// Inside the caller's write transaction on the server database Db (see Post): drops
// the server's tables named in Replaced (those the SQLite file SourcePath lacks go
// too), makes every table of the program (see IsProgramTable) that SourcePath holds
// with its rows, keys and indexes, sets each
// identity past the source's autoinc counter and largest ID, installs the change
// counters, raises every change counter (so that other workstations notice), and
// writes the source's user version. Tables not named in Replaced and not in the source
// stay as they are. Progress as for the snapshot; a failure or a stop leaves the
// transaction to be rolled back.
bool ReplaceServerTablesInTransaction(QSqlDatabase& db, const QString& sourcePath, const QStringList& replaced,
    const DatabaseCopyProgress& progress = {}, bool* stopped = nullptr, QString* error = nullptr);

// The bytes the program's tables (with indexes and long values) of the server database
// take.
qint64 ServerTablesSize(QSqlDatabase& db);

} // namespace orvek
