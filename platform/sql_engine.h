#pragma once
// The dialect seam: which engine a connection talks to (the embedded SQLite file of a
// folder, or a PostgreSQL server database shared by a lab's workstations) and the
// forms of the statements that are not plain SQL on each. The layers above write the
// SQL they always wrote; ExecBound and ExecScript hand it through EngineSql, which
// gives PostgreSQL its own form of what only SQLite understands.

#include <QHash>
#include <QString>

class QSqlDatabase;
class QSqlDriver;

namespace orvek {

enum class TSqlEngine { Sqlite, Postgres };

// An alias's location names either a folder (SQLite) or a server database:
//   postgresql://host[:port]/database[?user=role][&service=name]
// The password is never part of it: libpq takes it from ~/.pgpass or the service file.
struct TServerDatabase {
    QString Host;
    int Port = 5432;
    QString Database;
    QString User;
    QString Service;
};
bool IsServerLocation(const QString& location);
// False with Error when Location is not a well-formed server location.
bool ParseServerLocation(const QString& location, TServerDatabase& server, QString* error = nullptr);
// The location of Server, as ParseServerLocation reads it back (the port only when it
// is not 5432).
QString ServerLocation(const TServerDatabase& server);
// "host:port/database" (with "user@" when a role is named): how messages name the server.
QString ServerDisplayName(const TServerDatabase& server);

TSqlEngine EngineOf(const QSqlDatabase& db);
inline bool IsPostgres(const QSqlDatabase& db)
{
    return EngineOf(db) == TSqlEngine::Postgres;
}

// The names of one server database (its tables, columns and indexes) in the spelling
// the program gave them. PostgreSQL keeps a quoted name as written and folds an
// unquoted one to lower case, where SQLite matches names without regard to case. The
// PostgreSQL form of a statement therefore quotes every name the database holds in its
// one spelling: a statement written for SQLite finds its tables and columns, and the
// server names the columns of a result as the schema spells them. A name has one
// spelling in a database, the first it was given.
class TNameSpelling {
public:
    // The spelling of Name (in any case), or an empty text when the database has no
    // such name.
    QString Of(const QString& name) const { return names_.value(name.toLower()); }
    // Keeps Name's spelling unless one is known; returns the spelling kept.
    QString Add(const QString& name);
    // Sets Name's spelling, replacing a known one (the server's own catalog).
    void Set(const QString& name) { names_.insert(name.toLower(), name); }
    bool IsEmpty() const { return names_.isEmpty(); }

private:
    QHash<QString, QString> names_; // lower case -> spelling
};

// Sql in the form PostgreSQL understands: names the database holds (Names) are quoted in
// their spelling, and the names a statement makes (CREATE TABLE, ADD COLUMN, RENAME,
// CREATE INDEX) are added to Names as written; a column alias (AS Name) is quoted as
// written wherever the statement names it; INTEGER PRIMARY KEY [AUTOINCREMENT] becomes
// an identity column, REAL double precision and BLOB bytea; COLLATE SKCZ the ICU
// collation "sk-x-icu" and COLLATE NOCASE nothing; upper() and lower() fold Slovak and
// Czech letters through that collation, LIKE is ILIKE and ifnull() coalesce(); INSERT OR
// IGNORE ends in ON CONFLICT DO NOTHING and INSERT OR REPLACE in an update of the other
// columns when the first named column (the key) is taken.
QString PostgresSql(const QString& sql, TNameSpelling& names);

// Server connections share the name spelling of their database: read from the server
// when first needed, and again after a statement named a table or column the server did
// not know (another workstation may have made it since). AttachNameSpelling ties an
// open server connection to it.
void AttachNameSpelling(QSqlDatabase& db);
void ForgetNameSpelling(const QSqlDriver* driver);

// Sql in the form the engine of the connection understands: Sql itself on SQLite, the
// PostgreSQL form with the spelling of the connection's database on a server.
QString EngineSql(const QSqlDriver* driver, const QString& sql);
QString EngineSql(const QSqlDatabase& db, const QString& sql);

// The name under which the engine of Db keeps a table or column the program calls
// Name: Name itself on SQLite; on a server its spelling there, or Name when the server
// has no such name.
QString EngineName(const QSqlDatabase& db, const QString& name);

// The ICU collation that orders texts as the SKCZ collation of SQLite connections.
inline constexpr const char* kPostgresSlovakCollation = "sk-x-icu";
// The advisory lock every write transaction on PostgreSQL takes first: the writers of
// one database follow one another, as SQLite's BEGIN IMMEDIATE makes them, so that a
// read-then-write inside a post never loses another workstation's update.
inline constexpr qint64 kPostgresWriteLock = 0x4f52564b; // "ORVK"

// The statements that start a write transaction (with its write lock) on Db's engine,
// each sent on its own round trip.
QStringList BeginWriteStatements(const QSqlDatabase& db);

// The statements that open a post sent to a PostgreSQL server in one text with the
// post's one statement (see PostReadingRows): the server runs the statements of one
// text as one transaction, committed after the last one and rolled back whole when one
// fails. These set that transaction's isolation and take the write lock before the
// post's statement reads anything.
QStringList PostgresOneTextPostStatements();

// The table in which PostgreSQL keeps what SQLite keeps in its file header (the user
// version); it is no table of the program and no table list names it.
inline constexpr const char* kPostgresMetaTable = "orvek_meta";

// The program's own tables in a server database, which may hold tables of other
// programs beside them: the tables of the SQLite file SqlitePath (the program's empty
// database), in any case, and in any number where their name ends in one (MeasureID1
// stands for the folder tables MeasureID<n> of every group), with the table of the
// server's user version. The program reads, writes, counts, backs up, restores and
// checks these alone; every other table of the database stays as it is. The file is
// read when first needed. Before a schema is set, every table counts as the program's.
void SetProgramSchema(const QString& sqlitePath);
bool IsProgramTable(const QString& name);

// Creates on a server database the functions the other forms call (the Slovak upper
// and lower, the change counter of a table), when missing.
bool EnsurePostgresFunctions(QSqlDatabase& db, QString* error = nullptr);

} // namespace orvek
