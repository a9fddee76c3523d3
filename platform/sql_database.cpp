/*
 * Opens and runs the program's database, either as a SQLite file in a folder or as a server
 * location handed to OpenServerDatabase, and answers the same questions about its structure on
 * both engines. Connections are named per thread by ThreadConnectionName, and CloseFolderDatabase
 * and CloseConnectionsTo find them again by that suffix. Each statement goes through ExecBound,
 * which sends it to ExecServerStatement on PostgreSQL and prepares, binds and runs it on SQLite.
 * Writes run inside Post, which sends the begin statements, runs the work while PostMark flags the
 * driver for InsidePost, then commits or rolls back. Catalogue reads and copies use the sqlite3
 * handle directly when there is one, and fall back to QSqlQuery when there is not.
 */
#include "platform/sql_database.h"

#include "platform/collation.h"
#include "platform/database_damage.h"
#include "platform/error_text.h"
#include "platform/server_copy.h"
#include "platform/server_faults.h"
#include "platform/server_statement.h"
#include "platform/sql_database_parts.h"
#include "platform/sql_engine.h"
#include "platform/write_ahead_log.h"

#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cmath>

namespace orvek {

namespace {

// A null driver counts as not PostgreSQL. ExecBound and TryStatement only have a query, so they
// test its driver instead of calling IsPostgres on a database.
bool IsPostgresDriver(const QSqlDriver* driver)
{
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL;
}

// A connection inside Post: a failed statement there ends the use of the transaction.
constexpr const char* kInsidePostProperty = "orvekInsidePost";

// Sets the driver's flag for as long as the mark lives and clears it on every return after that,
// so InsidePost answers true only while Post's work runs. It cannot be copied, so the flag is set
// once and cleared once.
struct PostMark {
    explicit PostMark(QSqlDriver* driver)
        : driver_(driver)
    {
        if (driver_)
            driver_->setProperty(kInsidePostProperty, true);
    }
    ~PostMark()
    {
        if (driver_)
            driver_->setProperty(kInsidePostProperty, false);
    }
    PostMark(const PostMark&) = delete;
    PostMark& operator=(const PostMark&) = delete;
    QSqlDriver* driver_;
};

} // namespace

// A property that was never set gives an invalid QVariant, whose toBool is false, so a connection
// that never entered Post reads as outside one.
bool InsidePost(const QSqlDriver* driver)
{
    return driver && driver->property(kInsidePostProperty).toBool();
}

// The Qt driver gives its native handle as a QVariant, and only the type name "sqlite3*" proves it
// holds SQLite's pointer. Any other driver, or no driver at all, gives null, so callers use a
// non-null result to mean "this is SQLite".
sqlite3* SqliteHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Calls Row with column 0 as a 64-bit number and column 1 as text, for every row of Sql. On SQLite
// it reads the engine's rows directly; on any other engine, or when the engine will not prepare
// the statement, it uses a QSqlQuery.
bool ReadNumberedTexts(QSqlDatabase& db, const QString& sql, const std::function<void(qint64, QString&&)>& row)
{
    if (sqlite3* handle = SqliteHandleOf(db)) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) == SQLITE_OK) {
            int step = SQLITE_OK;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
                // The engine's own UTF-8, converted here: its conversion to UTF-16 is slower.
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                const int bytes = sqlite3_column_bytes(statement, 1);
                row(sqlite3_column_int64(statement, 0), chars ? QString::fromUtf8(chars, bytes) : QString());
            }
            sqlite3_finalize(statement);
            // Only a loop that ends in SQLITE_DONE counts as success. An error partway through
            // returns false after the rows before it have already been passed to Row.
            return step == SQLITE_DONE;
        }
        // When preparing fails, Statement is still null, and finalizing a null statement does
        // nothing.
        sqlite3_finalize(statement);
        // A statement the engine refused runs again through the query, which reports
        // the failure as every statement's does.
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!ExecBound(query, sql))
        return false;
    while (query.next())
        row(query.value(0).toLongLong(), query.value(1).toString());
    return true;
}

// A server location is already the database's name and is returned unchanged. A folder gets the
// fixed database file name appended.
QString FolderDatabasePath(const QString& folder)
{
    if (IsServerLocation(folder))
        return folder;
    return QDir(folder).filePath(QString::fromLatin1(kFolderDatabaseFileName));
}

// A Qt SQL connection may only be used in the thread that made it, so each thread gets its own
// name. For example, "Folder" on a thread object at address 0x1a2b becomes "Folder@1a2b".
QString ThreadConnectionName(const QString& name)
{
    return name + QStringLiteral("@") + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

QSqlDatabase OpenFolderDatabase(
    const QString& connectionName, const QString& folder, bool createMissing, QString* error, TDurability durability)
{
    const QString name = ThreadConnectionName(connectionName);
    // The server branch returns straight away and skips all of the SQLite setup below.
    if (IsServerLocation(folder)) {
        QSqlDatabase db = OpenServerDatabase(name, folder, error);
        // The driver keeps the database's own name; the location names the connection.
        return db;
    }
    const QString path = QFileInfo(FolderDatabasePath(folder)).absoluteFilePath();
    // A connection of this name that is open on the same absolute path is reused. One that is
    // closed, or open on another path, is dropped so that it can be made again.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && db.databaseName() == path)
            return db;
        db.close();
        // The local handle is emptied before removeDatabase, because Qt warns about removing a
        // connection that is still referenced.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Checked before opening, because opening a SQLite file creates it when it is missing.
    const bool existed = QFileInfo::exists(path);
    if (!createMissing && !existed) {
        SetError(error, QStringLiteral("Database file not found: %1").arg(path));
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs()));
    // On failure the closed handle comes back with Error set, so callers have to test isOpen
    // rather than validity.
    if (!db.open()) {
        SetError(error, db.lastError().text());
        return db;
    }
    QSqlQuery pragma(db);
    const bool logged = (durability == TDurability::WriteAhead && UseWriteAheadLog(db, folder))
        || (durability == TDurability::Durable && InWriteAheadLog(db));
    const char* journal = logged ? "PRAGMA journal_mode" : "PRAGMA journal_mode=DELETE";
    const char* synchronous = durability == TDurability::Scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL";
    // SQLite keeps foreign key enforcement off by default on each connection, so every open has to
    // turn it on again.
    for (const char* statement : { journal, synchronous, "PRAGMA foreign_keys=ON" }) {
        if (!pragma.exec(QString::fromLatin1(statement))) {
            SetError(error, pragma.lastError().text());
            db.close();
            return db;
        }
    }
    // Only a file this call created gets its mode set, so an existing file keeps the mode it
    // already has.
    if (!existed)
        SetDatabaseFileMode(path);
    // The collation belongs to the connection and is lost when it closes, so each open registers
    // it. If registering fails, the connection is closed and Error is set.
    if (!RegisterSlovakFunctions(SqliteHandleOf(db))) {
        SetError(error, QStringLiteral("Cannot register the Slovak collation on %1").arg(path));
        db.close();
    }
    return db;
}

bool SetDatabaseFileMode(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), kDatabaseFileMode) == 0;
}

// Only the calling thread's connection of that name is affected. The inner block destroys the
// handle before removeDatabase runs, so Qt does not see a connection that is still in use.
void CloseFolderDatabase(const QString& connectionName)
{
    const QString name = ThreadConnectionName(connectionName);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Doubles each embedded double quote before wrapping the name. For example, my"tab becomes
// "my""tab".
QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Values are bound by position, in list order, one for each placeholder. Both the prepare step and
// the exec step can fail; each failure sets Error and calls NoteStatementFailure before returning
// false.
bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (IsPostgresDriver(query.driver()))
        return ExecServerStatement(query, sql, values, error);
    if (!query.prepare(sql)) {
        SetError(error, query.lastError().text());
        NoteStatementFailure(query);
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        SetError(error, query.lastError().text());
        NoteStatementFailure(query);
        return false;
    }
    return true;
}

// The statement is first rewritten for the engine with EngineSql and then prepared.
bool PrepareQuery(QSqlQuery& query, const QString& sql)
{
    UseServerStatements(query);
    return query.prepare(EngineSql(query.driver(), sql));
}

// On PostgreSQL a failed statement makes the whole open transaction refuse everything after it, so
// a savepoint around the statement lets the transaction carry on after a failure. The savepoint
// statements run on a separate result made by the driver, so Query's own result is left alone. If
// the savepoint itself cannot be set, nothing runs and false is returned.
bool TryStatement(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!IsPostgresDriver(query.driver()))
        return ExecBound(query, sql, values, error);
    QSqlQuery control(query.driver()->createResult());
    if (!RunOnServer(control, QStringLiteral("SAVEPOINT orvek_try"), {}, {}, error))
        return false;
    const bool ok = ExecBound(query, sql, values, error);
    RunOnServer(control,
        ok ? QStringLiteral("RELEASE SAVEPOINT orvek_try") : QStringLiteral("ROLLBACK TO SAVEPOINT orvek_try"));
    return ok;
}

// On the server, lastval() gives the sequence value this session took last. The result is invalid
// when that read fails.
QVariant LastInsertId(QSqlDatabase& db, const QSqlQuery& query)
{
    if (!IsPostgres(db))
        return query.lastInsertId();
    QSqlQuery last(db);
    if (RunOnServer(last, QStringLiteral("SELECT lastval()")) && last.next())
        return last.value(0);
    return QVariant();
}

namespace {

// Runs a statement that starts or ends a post (BEGIN, COMMIT, ROLLBACK), with Before sent
// ahead of it on the same round trip on a server.
bool ExecPostControl(QSqlDatabase& db, QSqlQuery& control, const QString& sql, const QStringList& before = {})
{
    // On SQLite the Before statements run one at a time, and the first one that fails stops the
    // run, so Sql does not run after it.
    if (IsPostgres(db))
        return RunOnServer(control, sql, {}, before);
    for (const QString& statement : before)
        if (!control.exec(statement))
            return false;
    return control.exec(sql);
}

} // namespace

// Begin, Work, then Commit. Whenever any step fails, a rollback is sent if the connection is still
// open, and the error goes through ServerStatementError.
bool Post(QSqlDatabase& db, const std::function<bool(QString* error)>& work, QString* error, TWriteLock lock)
{
    QSqlQuery control(db);
    const QStringList begin = BeginWriteStatements(db, lock);
    // On a server the write lock's answer (which may be that its wait ran out) comes
    // after BEGIN's, on the same round trip.
    if (!ExecPostControl(db, control, begin.last(), begin.mid(0, begin.size() - 1))) {
        SetError(error, ServerStatementError(db, control.lastError().text()));
        // On the server, a BEGIN may have gone through even though the statement after it failed,
        // so a rollback closes that transaction before returning.
        if (IsPostgres(db) && db.isOpen())
            ExecPostControl(db, control, QStringLiteral("ROLLBACK"));
        return false;
    }
    // The mark is set only once the transaction has begun, and it is cleared whichever way the
    // function returns after this point.
    const PostMark mark(db.driver());
    QString workError;
    if (!work(&workError)) {
        // A broken server connection rolled the transaction back already.
        if (db.isOpen())
            ExecPostControl(db, control, QStringLiteral("ROLLBACK"));
        SetError(error, ServerStatementError(db, workError));
        return false;
    }
    if (!ExecPostControl(db, control, QStringLiteral("COMMIT"))) {
        SetError(error, ServerStatementError(db, control.lastError().text()));
        if (db.isOpen())
            ExecPostControl(db, control, QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool PostReadingRows(QSqlDatabase& db, const QString& sql, const QVariantList& values, QList<QVariantList>& rows,
    QString* error, TWriteLock lock)
{
    // Rows is emptied first, so it never keeps rows from an earlier call.
    rows.clear();
    QSqlQuery query(db);
    const auto readRows = [&] {
        // Each row becomes a list with one value for every column of the result, in column order.
        const int columns = query.record().count();
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
            rows << row;
        }
    };
    if (!IsPostgres(db)) {
        return Post(
            db,
            [&](QString* workError) {
                if (!ExecBound(query, sql, values, workError))
                    return false;
                readRows();
                return true;
            },
            error, lock);
    }
    // No BEGIN and no COMMIT: the round trip is its own transaction, committed by the
    // server after the statement, or rolled back whole (also when the connection breaks).
    query.setForwardOnly(false);
    QString workError;
    // On the server, PostgresOneTripPostStatements supplies whatever statements the lock needs,
    // sent on the same round trip as the statement.
    if (!ExecServerStatement(query, sql, values, &workError, PostgresOneTripPostStatements(lock))) {
        SetError(error, ServerStatementError(db, workError));
        return false;
    }
    readRows();
    return true;
}

// RowsAffected is written only after the statement succeeds, and it is written before the commit
// runs.
bool PostStatement(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error, int* rowsAffected,
    TWriteLock lock)
{
    return Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query, sql, values, workError))
                return false;
            if (rowsAffected)
                *rowsAffected = query.numRowsAffected();
            return true;
        },
        error, lock);
}

namespace {

// Column Column of every row of an SQLite catalogue read, with Bound as the statement's
// one value when it has one, straight from the engine: a QSqlQuery costs more than the
// read itself, and the structure is read many times at start. Nothing when the
// connection is not SQLite's or the engine refuses, so that the caller runs the statement
// as before (and a failure is reported as before).
std::optional<QStringList> SqliteCatalogColumn(
    QSqlDatabase& db, const QString& sql, int column, const std::optional<QString>& bound = std::nullopt)
{
    // A null handle means the connection is not SQLite's, and the caller then falls back to its
    // QSqlQuery path.
    sqlite3* handle = SqliteHandleOf(db);
    if (!handle)
        return std::nullopt;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    // Value holds the UTF-8 bytes while they are bound. With SQLITE_TRANSIENT, SQLite makes its
    // own copy during the bind.
    const QByteArray value = bound ? bound->toUtf8() : QByteArray();
    if (bound && sqlite3_bind_text(statement, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    QStringList rows;
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        rows << (chars ? QString::fromUtf8(chars, sqlite3_column_bytes(statement, column)) : QString());
    }
    sqlite3_finalize(statement);
    // An error partway through drops every row read so far, so the caller runs the statement again
    // from the start instead of using part of a list.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

} // namespace

bool TableExists(QSqlDatabase& db, const QString& table)
{
    // On a server, the table of that exact name: one whose name differs in case is
    // another program's.
    if (IsPostgres(db)) {
        QSqlQuery query(db);
        return ExecNative(query,
                   QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = ?"),
                   { EngineName(db, table) })
            && query.next();
    }
    const QString sql = QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    // An empty result means there is no such table. If the fast read fails, the code falls through
    // to ExecBound, which reports the failure.
    if (const auto rows = SqliteCatalogColumn(db, sql, 0, table))
        return !rows->isEmpty();
    QSqlQuery query(db);
    return ExecBound(query, sql, { table }) && query.next();
}

// SQLite compares index names without regard to case, so NOCASE matches the way it looks names up.
// The server always answers false, meaning only that the index is not known to be there.
bool IndexKnownPresent(QSqlDatabase& db, const QString& name)
{
    if (IsPostgres(db))
        return false;
    QSqlQuery query(db);
    return ExecBound(query,
               QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"), { name })
        && query.next();
}

QStringList TableNames(QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        // Only tables that IsProgramTable accepts for the program's groups are listed. The
        // ordering uses the C collation, so names are sorted by their bytes whatever the server's
        // locale is.
        const QSet<int> groups = ProgramGroups(db);
        if (ExecNative(query,
                QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() AND "
                               "tablename <> ? ORDER BY tablename COLLATE \"C\""),
                { QString::fromLatin1(kPostgresMetaTable) }))
            while (query.next())
                if (IsProgramTable(query.value(0).toString(), groups))
                    names << query.value(0).toString();
        return names;
    }
    // Leaves out SQLite's internal tables. The escape makes the underscore literal: without it,
    // 'sqlite_%' would also match a table named sqlitemeta, because _ matches any one character.
    if (ExecBound(query,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite!_%' ESCAPE '!' ORDER BY name")))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

// These are the server's tables that IsProgramTable refuses. A SQLite database gives an empty
// list.
QStringList ForeignTableNames(QSqlDatabase& db)
{
    QStringList names;
    if (!IsPostgres(db))
        return names;
    const QSet<int> groups = ProgramGroups(db);
    QSqlQuery query(db);
    if (ExecNative(query,
            QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename "
                           "COLLATE \"C\"")))
        while (query.next())
            if (!IsProgramTable(query.value(0).toString(), groups))
                names << query.value(0).toString();
    return names;
}

// Lines are gathered until sqlite3_complete says the text ends a whole statement. This means a
// trigger body such as "BEGIN UPDATE x SET a = 1;" on one line and "END;" on the next stays
// together as one statement.
QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString pending;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        // Blank lines and "--" lines are skipped only between statements. Inside a statement they
        // are kept as part of it.
        if (pending.isEmpty() && (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1String("--"))))
            continue;
        pending += line + QLatin1Char('\n');
        if (sqlite3_complete(pending.toUtf8().constData())) {
            statements << pending.trimmed();
            pending.clear();
        }
    }
    // Text left over without an ending is still run as the last statement, so that its error gets
    // reported.
    if (!pending.trimmed().isEmpty())
        statements << pending.trimmed();
    return statements;
}

// The whole script runs in one Post, so one failing statement rolls back all of the statements
// before it. The error adds the first 200 characters of the failing statement.
bool ExecScript(QSqlDatabase& db, const QString& script, QString* error)
{
    const QStringList statements = SplitSqlScript(script);
    return Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            const bool server = IsPostgres(db);
            for (const QString& statement : statements) {
                const QString sql = EngineSql(db, statement);
                if (!(server ? RunOnServer(query, sql) : query.exec(sql))) {
                    *workError = query.lastError().text() + QStringLiteral("\n") + statement.left(200);
                    return false;
                }
            }
            return true;
        },
        error);
}

// Names come back in the table's declared order. A table that does not exist gives an empty list.
QStringList ColumnNames(QSqlDatabase& db, const QString& table)
{
    QStringList names;
    if (IsPostgres(db)) {
        QSqlQuery query(db);
        if (ExecNative(query,
                QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                { EngineName(db, table) }))
            while (query.next())
                names << query.value(0).toString();
        return names;
    }
    const QString sql = QStringLiteral("PRAGMA table_info(") + QuoteName(table) + QLatin1Char(')');
    if (auto rows = SqliteCatalogColumn(db, sql, 1))
        return std::move(*rows);
    QSqlQuery query(db);
    if (query.exec(sql))
        while (query.next())
            names << query.value(1).toString();
    return names;
}

// Keys are lower-cased column names. On SQLite the size is read from the declared type:
// "VARCHAR(40)" gives 40, while "NUMERIC(10,2)" does not parse as a number and is skipped, as is
// "TEXT", which has no parentheses.
QHash<QString, int> DeclaredFieldSizes(QSqlDatabase& db, const QString& table)
{
    QHash<QString, int> sizes;
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        if (ExecNative(query,
                QStringLiteral("SELECT column_name, character_maximum_length FROM information_schema.columns WHERE "
                               "table_schema = current_schema() AND table_name = ? AND character_maximum_length "
                               "IS NOT NULL"),
                { EngineName(db, table) }))
            while (query.next())
                sizes.insert(query.value(0).toString().toLower(), query.value(1).toInt());
        return sizes;
    }
    if (!query.exec(QStringLiteral("PRAGMA table_info(") + QuoteName(table) + QLatin1Char(')')))
        return sizes;
    while (query.next()) {
        const QString type = query.value(2).toString();
        const qsizetype open = type.indexOf(QLatin1Char('(')), close = type.indexOf(QLatin1Char(')'));
        if (open < 0 || close <= open)
            continue;
        bool ok = false;
        const int size = type.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
        if (ok)
            sizes.insert(query.value(1).toString().toLower(), size);
    }
    return sizes;
}

// Gives -1 when the column has no declared size, or when the table or column is not found.
int DeclaredFieldSize(QSqlDatabase& db, const QString& table, const QString& column)
{
    return DeclaredFieldSizes(db, table).value(column.toLower(), -1);
}

void CloseConnectionsTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // With an empty name this gives just "@" followed by the thread, so the loop only touches
    // connections that belong to the calling thread.
    const QString suffix = ThreadConnectionName(QString());
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.endsWith(suffix))
            continue;
        bool match = false;
        {
            // Scoped so that the handle is released before removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            match = QFileInfo(db.databaseName()).absoluteFilePath() == target;
            if (match)
                db.close();
        }
        if (match)
            QSqlDatabase::removeDatabase(name);
    }
}

// Copies every page of From's main database into Into using SQLite's backup API. Stopped reports
// whether Progress asked the copy to halt.
bool CopyDatabaseInto(sqlite3* from, sqlite3* into, const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    if (stopped)
        *stopped = false;
    if (!from || !into) {
        SetError(error, QStringLiteral("The database is not open"));
        return false;
    }
    sqlite3_backup* copy = sqlite3_backup_init(into, "main", from, "main");
    if (!copy) {
        SetError(error, QString::fromUtf8(sqlite3_errmsg(into)));
        return false;
    }
    // Without a progress all pages go in one step; with one, a few pages a step. Either
    // way the target is written in one transaction that ends with the last step: until
    // then it can be left as it was.
    const int pagesPerStep = progress ? kCopyPagesPerStep : -1;
    int rc = SQLITE_OK;
    int busyRounds = 0;
    bool halted = false;
    // The loop goes on while a step succeeds or finds the database busy. A run of more than
    // kCopyBusyRounds busy steps, 50 ms apart, gives up. The count starts again after each step
    // that gets through.
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        rc = sqlite3_backup_step(copy, pagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++busyRounds > kCopyBusyRounds)
                break;
            sqlite3_sleep(50);
            continue;
        }
        busyRounds = 0;
        if (rc == SQLITE_OK && progress) {
            const int total = sqlite3_backup_pagecount(copy);
            // Progress gets the pages done so far and the total: for example 300 of 1000 when 700
            // pages remain. Returning false halts the copy.
            if (!progress(total - sqlite3_backup_remaining(copy), total)) {
                halted = true;
                break;
            }
        }
    }
    // Finish is called on every path and ends the target's transaction. A copy that stopped before
    // SQLITE_DONE leaves the target as it was.
    sqlite3_backup_finish(copy);
    if (stopped)
        *stopped = halted;
    if (rc == SQLITE_DONE && !halted)
        return true;
    if (halted)
        SetError(error, QStringLiteral("The copy was stopped; the database is unchanged"));
    else if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        SetError(error, QStringLiteral("The database stayed locked by another connection"));
    else
        SetError(error,
            QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(into)));
    return false;
}

bool CopyDatabaseInto(
    QSqlDatabase& from, QSqlDatabase& into, const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    return CopyDatabaseInto(SqliteHandleOf(from), SqliteHandleOf(into), progress, stopped, error);
}

bool ReadUserVersion(QSqlDatabase& db, qint64& value, QString* error)
{
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        // Value is 0 unless a row says otherwise, so a missing meta table or a missing row reads
        // as version 0.
        value = 0;
        if (!ExecBound(query, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                { QString::fromLatin1(kPostgresMetaTable) }, error)
            || !query.next())
            return false;
        if (!query.value(0).toBool())
            return true;
        if (!ExecBound(query,
                QStringLiteral("SELECT Value FROM ") + QString::fromLatin1(kPostgresMetaTable)
                    + QStringLiteral(" WHERE Name = 'user_version'"),
                {}, error))
            return false;
        if (query.next())
            value = query.value(0).toLongLong();
        return true;
    }
    if (!ExecBound(query, QStringLiteral("PRAGMA user_version"), {}, error))
        return false;
    if (!query.next()) {
        SetError(error, QStringLiteral("The database gives no user version"));
        return false;
    }
    value = query.value(0).toLongLong();
    return true;
}

// Both engines keep the value cut to 32 bits, as SQLite's user_version is a 32-bit integer: for
// example, 4294967297 is stored as 1.
bool WriteUserVersion(QSqlDatabase& db, qint64 value, QString* error)
{
    // A pragma takes no bound value; the number is written as digits.
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        const QString meta = QString::fromLatin1(kPostgresMetaTable);
        return ExecBound(query,
                   QStringLiteral("CREATE TABLE IF NOT EXISTS ") + meta
                       + QStringLiteral(" (Name TEXT NOT NULL PRIMARY KEY, Value BIGINT NOT NULL)"),
                   {}, error)
            && ExecBound(query,
                QStringLiteral("INSERT INTO ") + meta
                    + QStringLiteral(" (Name, Value) VALUES ('user_version', ?) ON CONFLICT (Name) DO UPDATE SET "
                                     "Value = EXCLUDED.Value"),
                { qint64(qint32(value)) }, error);
    }
    return ExecBound(query, QStringLiteral("PRAGMA user_version = %1").arg(qint32(value)), {}, error);
}

// Removes the main file and any journal, log or shared-memory file beside it. Files that are
// missing are skipped without complaint.
void RemoveDatabaseFile(const QString& path)
{
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QString::fromLatin1(suffix));
}

// Only a SQLite connection with a named file and no transaction open takes part. For anything
// else, and when there is no journal beside the file, the result is false.
bool RemoveUnneededJournal(QSqlDatabase& db)
{
    sqlite3* handle = SqliteHandleOf(db);
    const char* file = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!file || !*file || !sqlite3_get_autocommit(handle))
        return false;
    const QString journal = QFile::decodeName(file) + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return false;
    // The write lock, without waiting: while another connection writes, the journal is
    // its own. Taking the lock plays a hot journal back (and SQLite removes it then).
    sqlite3_busy_timeout(handle, 0);
    bool removed = false;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // What is left is a journal SQLite does not count as hot: its first byte is 0
        // (the header of a journal is written last, when its pages are on disk) or it
        // is empty. A journal with a header is left alone, whatever kept it.
        QFile in(journal);
        char first = 0;
        const qint64 read = in.open(QIODevice::ReadOnly) ? in.read(&first, 1) : -1;
        in.close();
        // A read of 0 bytes means the journal is empty, and a first byte of 0 means it has no
        // header yet. Either kind is removed.
        if (read == 0 || (read == 1 && first == 0))
            removed = QFile::remove(journal);
        // Nothing was written, so the rollback only gives up the write lock.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMs());
    return removed;
}

bool BackupDatabase(QSqlDatabase& db, const QString& targetPath, QString* error, const DatabaseCopyProgress& progress,
    const QString& spellingPath)
{
    // On a server the copy is a snapshot written to TargetPath, with the folder spelling taken
    // from SpellingPath.
    if (IsPostgres(db))
        return SnapshotServerDatabase(db, targetPath, TFolderNameSpelling(spellingPath), progress, nullptr, error);
    sqlite3* source = SqliteHandleOf(db);
    if (!source) {
        SetError(error, QStringLiteral("The database is not open"));
        return false;
    }
    // A journal left beside an earlier copy would be played back into the new one.
    RemoveDatabaseFile(targetPath);
    sqlite3* target = nullptr;
    // sqlite3_open can hand back a handle even when it fails, which is why Target is closed below
    // on both paths.
    bool ok = sqlite3_open(QFile::encodeName(targetPath).constData(), &target) == SQLITE_OK;
    if (ok) {
        SetDatabaseFileMode(targetPath);
        // A copy of a database in a write-ahead log would take the log's mode from the
        // copied header; the copy keeps a rollback journal, so that it stays one file.
        ok = CopyDatabaseInto(source, target, progress, nullptr, error)
            && sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    } else {
        SetError(error, QString::fromUtf8(sqlite3_errmsg(target)));
    }
    sqlite3_close(target);
    // A copy that failed is deleted together with any journal beside it, so no partial file is
    // left at TargetPath.
    if (!ok)
        RemoveDatabaseFile(targetPath);
    return ok;
}

} // namespace orvek
