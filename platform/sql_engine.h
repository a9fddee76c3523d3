#pragma once
// The dialect seam: which engine a connection talks to (the embedded SQLite file of a
// folder, or a PostgreSQL server database shared by a lab's workstations) and the
// forms of the statements that are not plain SQL on each. The layers above write the
// SQL they always wrote; ExecBound and ExecScript hand it through EngineSql, which
// gives PostgreSQL its own form of what only SQLite understands.

#include <QHash>
#include <QSet>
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
// A location that begins as a server's address does (postgresql:// or postgres://),
// or that looks like one (another scheme, the scheme with one slash, host:port/...):
// never a folder, whether or not it can be used. Every source of a location (the command
// line, the settings, their page) reads it with these, and one that is no server's
// address is refused, never taken for a folder.
bool IsServerLocation(const QString& location);
// Why Location, an address (see IsServerLocation), names no server database; None for a
// well-formed one, and for a folder. Detail receives the part at fault (the scheme, the
// server's name).
enum class TLocationProblem {
    None,
    OtherScheme, // a scheme other than postgresql:// (pgsql://lab-server/orvek)
    OneSlash, // the scheme without its two slashes (postgresql:/lab-server/orvek)
    NoScheme, // a server and port without the scheme (lab-server:5701/orvek)
    NoServer, // no server's name (postgresql:///orvek)
    ServerWithBlank, // a server's name with a blank in it (postgresql://lab server/orvek)
    NoDatabase, // no database after the server (postgresql://lab-server)
    Password, // a password in the address
    Unreadable, // anything else that makes it no address
};
TLocationProblem LocationProblem(const QString& location, QString* detail = nullptr);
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
// The advisory lock a write transaction on PostgreSQL takes first. A post that reads
// rows and writes by what it read takes it alone: the writers of one database follow one
// another, as SQLite's BEGIN IMMEDIATE makes them, so that its read-then-write never
// loses another workstation's update. A post of one statement that writes rows it names
// by their keys (a record's store, its lock taken or given back) shares it with others
// of its kind: the server's lock of each row it writes orders it with others on the same
// rows, and posts on other rows go on beside it.
inline constexpr qint64 kPostgresWriteLock = 0x4f52564b; // "ORVK"

// How much of the database a write transaction keeps other writers from.
enum class TWriteLock {
    Database, // every other write transaction, for its whole length
    Rows, // only the rows its one statement writes (never a post of several statements)
};

// The statements that start a write transaction with its write lock on Db's engine, in
// order; a server runs them on one round trip.
QStringList BeginWriteStatements(const QSqlDatabase& db, TWriteLock lock = TWriteLock::Database);

// The statements that go to a PostgreSQL server ahead of a post's one statement on the
// same round trip (see PostReadingRows), where the server runs them with the statement as
// one transaction, committed after the statement and rolled back whole when one fails:
// the write lock, taken before the statement reads anything.
QStringList PostgresOneTripPostStatements(TWriteLock lock = TWriteLock::Database);

// The table in which PostgreSQL keeps what SQLite keeps in its file header (the user
// version); it is no table of the program and no table list names it.
inline constexpr const char* kPostgresMetaTable = "orvek_meta";

// The program's own tables in a server database, which may hold tables of other
// programs beside them, known by their exact names: the tables of the SQLite file
// SqlitePath (the program's empty database), the folder tables of the database's groups
// (a table of that file whose name ends in a number, such as MeasureID1, with the number
// of a group of Groups in its place: MeasureID7 when the database has group 7), and the
// table of the server's user version. A table whose name differs from these in case, or
// in a number that is no group's, is another program's. The program reads, writes,
// counts, backs up, restores and checks its own alone; every other table of the
// database stays as it is. The file is read when first needed. Before a schema is set,
// every table counts as the program's.
void SetProgramSchema(const QString& sqlitePath);
bool IsProgramTable(const QString& name, const QSet<int>& groups);
// The groups of folders of Db (the IDs its table MeasureNameList holds; none when it has
// no such table), on either engine.
QSet<int> ProgramGroups(QSqlDatabase& db);

// Creates on a server database the functions the other forms call (the Slovak upper
// and lower, the change counter of a table), when missing.
bool EnsurePostgresFunctions(QSqlDatabase& db, QString* error = nullptr);

} // namespace orvek
