#include "platform/sql_database.h"

#include "platform/collation.h"
#include "platform/database_damage.h"
#include "platform/error_text.h"
#include "platform/server_copy.h"
#include "platform/server_faults.h"
#include "platform/server_statement.h"
#include "platform/sql_engine.h"
#include "platform/write_ahead_log.h"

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

bool IsPostgresDriver(const QSqlDriver* driver)
{
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL;
}

// A text value the server cannot hold: a PostgreSQL text ends at the character NUL.
bool HoldsNulCharacter(const QVariantList& values)
{
    for (const QVariant& value : values) {
        const int type = value.metaType().id();
        if ((type == QMetaType::QString && static_cast<const QString*>(value.constData())->contains(QChar(0)))
            || (type == QMetaType::QChar && value.toChar().isNull()))
            return true;
    }
    return false;
}

// A statement that named a table or column the server does not know.
bool NamesUnknownName(const QSqlQuery& query)
{
    const QString state = query.lastError().nativeErrorCode();
    return state == QLatin1String("42P01") || state == QLatin1String("42703");
}

// A connection inside Post: a failed statement there ends the use of the transaction.
constexpr const char* kInsidePostProperty = "orvekInsidePost";

bool InsidePost(const QSqlDriver* driver)
{
    return driver && driver->property(kInsidePostProperty).toBool();
}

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

// A statement of the server's own (its catalog), run as written: the program's
// spelling of names is not applied to it.
bool ExecNative(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, QString* error = nullptr)
{
    return RunOnServer(query, sql, values, {}, error);
}

QString QuoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Runs Sql with Values on a server connection in the spelling of the server's names,
// the values bound as parameters. When Sql names a table or column the server did not
// know, another workstation may have made it since the spelling was read: the spelling is
// read again, and Sql runs again in the new spelling unless a transaction holds the
// connection (the failure ended its use). Before, when given, are statements of the
// server's own sent ahead of Sql on the same round trip; Query is left on Sql's answer.
bool ExecServerStatement(
    QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error, const QStringList& before = {})
{
    const QSqlDriver* driver = query.driver();
    if (HoldsNulCharacter(values)) {
        SetError(error,
            QStringLiteral("A text holds the character NUL (code 0), which a PostgreSQL database cannot store; "
                           "the statement was not sent"));
        return false;
    }
    const QString text = EngineSql(driver, sql);
    bool ok = RunOnServer(query, text, values, before);
    if (!ok && NamesUnknownName(query)) {
        ForgetNameSpelling(driver);
        if (!InsidePost(driver)) {
            const QString again = EngineSql(driver, sql);
            if (again != text)
                ok = RunOnServer(query, again, values, before);
        }
    }
    if (!ok)
        SetError(error, ServerStatementError(query));
    return ok;
}

} // namespace

sqlite3* SqliteHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString FolderDatabasePath(const QString& folder)
{
    if (IsServerLocation(folder))
        return folder;
    return QDir(folder).filePath(QString::fromLatin1(kFolderDatabaseFileName));
}

QString ThreadConnectionName(const QString& name)
{
    return name + QStringLiteral("@") + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

namespace {

// The connection to a server database. Nothing is created on the server but the
// program's functions: the database itself is made by the lab's administrator.
QSqlDatabase OpenServerDatabase(const QString& name, const QString& location, QString* error)
{
    TServerDatabase server;
    if (!ParseServerLocation(location, server, error))
        return QSqlDatabase();
    // The location is kept as the connection's name of the database, so that a second
    // open finds it; the driver is given its parts through the options.
    QStringList options = ServerConnectionOptions();
    options << QStringLiteral("application_name=Orvek");
    if (!server.Service.isEmpty())
        options << QStringLiteral("service=") + server.Service;
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        const bool same = db.driverName() == QLatin1String("QPSQL") && db.databaseName() == server.Database
            && db.hostName() == server.Host && db.port() == server.Port && db.userName() == server.User
            && db.connectOptions() == options.join(QLatin1Char(';'));
        if (same && db.isOpen())
            return db;
        // A connection that broke is opened anew in place, so that every handle of it
        // works again; one to another database is replaced.
        if (!same) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    }
    const QString where = ServerDisplayName(server);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        SetError(error,
            QStringLiteral(
                "Cannot reach the database %1: the PostgreSQL driver of Qt (libqt6sql6-psql) is not installed")
                .arg(where));
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setDatabaseName(server.Database);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        SetError(
            error, QStringLiteral("Cannot connect to the database %1: %2").arg(where, db.lastError().text().trimmed()));
        NoteServerLost(location, db.lastError().text());
        return db;
    }
    SetServerLocationOf(db.driver(), location);
    // A database of another program is left as it is: nothing is created in it.
    if (const QStringList foreign = OtherProgramTables(db); !foreign.isEmpty()) {
        SetError(error,
            QStringLiteral("The database %1 %2 (%3) and none of this program's")
                .arg(where, QLatin1String(kOtherSchemaText), foreign.mid(0, 5).join(QStringLiteral(", "))));
        db.close();
        return db;
    }
    // A statement waits for another workstation's lock no longer than SQLite's busy
    // timeout, and runs no longer than that (the whole-table readers of a backup and a
    // check lift the bound for their own transaction).
    // Every transaction reads what others committed before each of its statements, as
    // the write lock's protocol expects, whatever the server's default.
    QSqlQuery setup(db);
    if (!RunOnServer(setup, QStringLiteral("SET statement_timeout = %1").arg(BusyTimeoutMs()), {},
            { QStringLiteral("SET client_min_messages = warning"),
                QStringLiteral("SET default_transaction_isolation = 'read committed'"),
                QStringLiteral("SET lock_timeout = %1").arg(BusyTimeoutMs()) },
            error)
        || !EnsurePostgresFunctions(db, error)) {
        db.close();
        return db;
    }
    AttachNameSpelling(db);
    NoteServerReached(location);
    return db;
}

} // namespace

QSqlDatabase OpenFolderDatabase(
    const QString& connectionName, const QString& folder, bool createMissing, QString* error, TDurability durability)
{
    const QString name = ThreadConnectionName(connectionName);
    if (IsServerLocation(folder)) {
        QSqlDatabase db = OpenServerDatabase(name, folder, error);
        // The driver keeps the database's own name; the location names the connection.
        return db;
    }
    const QString path = QFileInfo(FolderDatabasePath(folder)).absoluteFilePath();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen() && db.databaseName() == path)
            return db;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    const bool existed = QFileInfo::exists(path);
    if (!createMissing && !existed) {
        SetError(error, QStringLiteral("Database file not found: %1").arg(path));
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs()));
    if (!db.open()) {
        SetError(error, db.lastError().text());
        return db;
    }
    QSqlQuery pragma(db);
    const bool logged = (durability == TDurability::WriteAhead && UseWriteAheadLog(db, folder))
        || (durability == TDurability::Durable && InWriteAheadLog(db));
    const char* journal = logged ? "PRAGMA journal_mode" : "PRAGMA journal_mode=DELETE";
    const char* synchronous = durability == TDurability::Scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL";
    for (const char* statement : { journal, synchronous, "PRAGMA foreign_keys=ON" }) {
        if (!pragma.exec(QString::fromLatin1(statement))) {
            SetError(error, pragma.lastError().text());
            db.close();
            return db;
        }
    }
    if (!existed)
        SetDatabaseFileMode(path);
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

QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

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

bool PrepareQuery(QSqlQuery& query, const QString& sql)
{
    UseServerStatements(query);
    return query.prepare(EngineSql(query.driver(), sql));
}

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
    if (IsPostgres(db))
        return RunOnServer(control, sql, {}, before);
    for (const QString& statement : before)
        if (!control.exec(statement))
            return false;
    return control.exec(sql);
}

} // namespace

bool Post(QSqlDatabase& db, const std::function<bool(QString* error)>& work, QString* error, TWriteLock lock)
{
    QSqlQuery control(db);
    const QStringList begin = BeginWriteStatements(db, lock);
    // On a server the write lock's answer (which may be that its wait ran out) comes
    // after BEGIN's, on the same round trip.
    if (!ExecPostControl(db, control, begin.last(), begin.mid(0, begin.size() - 1))) {
        SetError(error, ServerStatementError(db, control.lastError().text()));
        if (IsPostgres(db) && db.isOpen())
            ExecPostControl(db, control, QStringLiteral("ROLLBACK"));
        return false;
    }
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
    rows.clear();
    QSqlQuery query(db);
    const auto readRows = [&] {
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
    if (!ExecServerStatement(query, sql, values, &workError, PostgresOneTripPostStatements(lock))) {
        SetError(error, ServerStatementError(db, workError));
        return false;
    }
    readRows();
    return true;
}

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

bool TableExists(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    // On a server, the table of that exact name: one whose name differs in case is
    // another program's.
    if (IsPostgres(db))
        return ExecNative(query,
                   QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = ?"),
                   { EngineName(db, table) })
            && query.next();
    return ExecBound(query, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), { table })
        && query.next();
}

QStringList TableNames(QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery query(db);
    if (IsPostgres(db)) {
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
    if (ExecBound(query,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'sqlite!_%' ESCAPE '!' ORDER BY name")))
        while (query.next())
            names << query.value(0).toString();
    return names;
}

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

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString pending;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (pending.isEmpty() && (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1String("--"))))
            continue;
        pending += line + QLatin1Char('\n');
        if (sqlite3_complete(pending.toUtf8().constData())) {
            statements << pending.trimmed();
            pending.clear();
        }
    }
    if (!pending.trimmed().isEmpty())
        statements << pending.trimmed();
    return statements;
}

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

QStringList ColumnNames(QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        if (ExecNative(query,
                QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                { EngineName(db, table) }))
            while (query.next())
                names << query.value(0).toString();
        return names;
    }
    if (query.exec(QStringLiteral("PRAGMA table_info(") + QuoteName(table) + QLatin1Char(')')))
        while (query.next())
            names << query.value(1).toString();
    return names;
}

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

int DeclaredFieldSize(QSqlDatabase& db, const QString& table, const QString& column)
{
    return DeclaredFieldSizes(db, table).value(column.toLower(), -1);
}

namespace {

// PostgreSQL: one trigger per table of the program calls orvek_count_change with the
// table's name. A trigger an earlier version put on a table that is not the program's is
// taken off again, with its counter, so that the other program's table is as it made it.
bool InstallPostgresChangeCounters(QSqlDatabase& db, QString* error)
{
    const QString counters = QString::fromLatin1(kChangeCounterTable);
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(counters)
                + QStringLiteral(" (TableName TEXT NOT NULL PRIMARY KEY, Counter BIGINT NOT NULL DEFAULT 0)"),
            {}, error))
        return false;
    QStringList watched, foreign;
    if (!ExecNative(query,
            QStringLiteral("SELECT c.relname, t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN "
                           "pg_proc p ON p.oid = t.tgfoid WHERE p.proname = 'orvek_count_change' AND "
                           "c.relnamespace = to_regnamespace(current_schema())"),
            {}, error))
        return false;
    const QStringList program = TableNames(db);
    while (query.next()) {
        const QString table = query.value(0).toString();
        if (program.contains(table))
            watched << table;
        else
            foreign << table << query.value(1).toString();
    }
    for (qsizetype i = 0; i + 1 < foreign.size(); i += 2) {
        // A table another role took over since keeps the trigger; that does not stop a
        // start. The names are the server's own: sent as they are.
        ExecNative(query, QStringLiteral("SAVEPOINT orvek_foreign"));
        const bool dropped = ExecNative(query,
            QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(foreign.at(i + 1)) + QStringLiteral(" ON ")
                + QuoteName(foreign.at(i)));
        ExecNative(query,
            dropped ? QStringLiteral("RELEASE SAVEPOINT orvek_foreign")
                    : QStringLiteral("ROLLBACK TO SAVEPOINT orvek_foreign"));
        if (!ExecNative(query,
                QStringLiteral("DELETE FROM ") + QuoteName(counters) + QStringLiteral(" WHERE \"TableName\" = ?"),
                { foreign.at(i) }, error))
            return false;
    }
    for (const QString& table : program) {
        if (table == counters)
            continue;
        if (!ExecBound(query,
                QStringLiteral("INSERT INTO ") + QuoteName(counters)
                    + QStringLiteral(" (TableName, Counter) VALUES (?, 0) ON CONFLICT DO NOTHING"),
                { table }, error))
            return false;
        if (watched.contains(table))
            continue;
        if (!ExecBound(query,
                QStringLiteral("CREATE TRIGGER ") + QuoteName(QStringLiteral("cc_") + table)
                    + QStringLiteral(" AFTER INSERT OR UPDATE OR DELETE ON ") + QuoteName(table)
                    + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION orvek_count_change(") + QuoteLiteral(table)
                    + QStringLiteral(")"),
                {}, error))
            return false;
    }
    return true;
}

} // namespace

bool InstallChangeCountersInTransaction(QSqlDatabase& db, QString* error)
{
    if (IsPostgres(db))
        return InstallPostgresChangeCounters(db, error);
    const QString counters = QString::fromLatin1(kChangeCounterTable);
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(counters)
                + QStringLiteral(" (TableName TEXT NOT NULL PRIMARY KEY, Counter INTEGER NOT NULL DEFAULT 0)"),
            {}, error))
        return false;
    for (const QString& table : TableNames(db)) {
        if (table == counters)
            continue;
        if (!ExecBound(query,
                QStringLiteral("INSERT OR IGNORE INTO ") + QuoteName(counters)
                    + QStringLiteral(" (TableName, Counter) VALUES (?, 0)"),
                { table }, error))
            return false;
        const QString bump = QStringLiteral(" BEGIN UPDATE ") + QuoteName(counters)
            + QStringLiteral(" SET Counter = Counter + 1 WHERE TableName = ") + QuoteLiteral(table)
            + QStringLiteral("; END");
        const struct {
            const char* suffix;
            const char* event;
        } kinds[] = { { "_ins", "INSERT" }, { "_upd", "UPDATE" }, { "_del", "DELETE" } };
        for (const auto& kind : kinds) {
            const QString sql = QStringLiteral("CREATE TRIGGER IF NOT EXISTS ")
                + QuoteName(QStringLiteral("CC_") + table + QLatin1String(kind.suffix)) + QStringLiteral(" AFTER ")
                + QLatin1String(kind.event) + QStringLiteral(" ON ") + QuoteName(table) + bump;
            if (!ExecBound(query, sql, {}, error))
                return false;
        }
    }
    return true;
}

bool InstallChangeCounters(QSqlDatabase& db, QString* error)
{
    return Post(
        db, [&](QString* workError) { return InstallChangeCountersInTransaction(db, workError); }, error);
}

qint64 ReadChangeCounter(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT Counter FROM ") + QuoteName(QString::fromLatin1(kChangeCounterTable))
                + QStringLiteral(" WHERE TableName = ?"),
            { EngineName(db, table) })
        && query.next())
        return query.value(0).toLongLong();
    return -1;
}

qint64 DataVersion(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (IsPostgres(db)) {
        // The server has no data version: the sum of the change counters moves with
        // every row another workstation changes.
        if (ExecBound(query,
                QStringLiteral("SELECT coalesce(sum(Counter), 0) FROM ")
                    + QuoteName(QString::fromLatin1(kChangeCounterTable)))
            && query.next())
            return query.value(0).toLongLong();
        return -1;
    }
    if (query.exec(QStringLiteral("PRAGMA data_version")) && query.next())
        return query.value(0).toLongLong();
    return -1;
}

namespace {

QString RowChangeTriggerName(const QString& table)
{
    return table + QStringLiteral("_RowChangeCounter");
}

} // namespace

bool InstallRowChangeCounterInTransaction(
    QSqlDatabase& db, const QString& table, const QStringList& ignored, QString* error)
{
    const QString column = QStringLiteral("ChangeCounter");
    QStringList changes;
    for (const QString& name : ColumnNames(db, table)) {
        if (name.compare(column, Qt::CaseInsensitive) == 0 || ignored.contains(name, Qt::CaseInsensitive))
            continue;
        changes << QStringLiteral("NEW.") + QuoteName(name) + QStringLiteral(" IS NOT OLD.") + QuoteName(name);
    }
    if (changes.isEmpty()) {
        SetError(error, QStringLiteral("Table %1 has no columns to watch").arg(table));
        return false;
    }
    const QString name = RowChangeTriggerName(table);
    if (IsPostgres(db)) {
        // A trigger before the update raises the counter in the new row itself.
        const QString body = EngineSql(db,
            QStringLiteral(" BEGIN IF ")
                + changes.join(QStringLiteral(" OR "))
                      .replace(QStringLiteral(" IS NOT "), QStringLiteral(" IS DISTINCT FROM "))
                + QStringLiteral(" THEN NEW.") + QuoteName(column) + QStringLiteral(" := OLD.") + QuoteName(column)
                + QStringLiteral(" + 1; END IF; RETURN NEW; END "));
        // A trigger of the table that already runs this body stays (a table made anew
        // has lost its trigger, while the function stays).
        QSqlQuery query(db);
        if (ExecNative(query,
                QStringLiteral("SELECT p.prosrc FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid WHERE "
                               "t.tgrelid = to_regclass(?) AND t.tgname = ?"),
                { QuoteName(EngineName(db, table)), name })
            && query.next() && query.value(0).toString() == body)
            return true;
        return ExecBound(query,
                   QStringLiteral("CREATE OR REPLACE FUNCTION ") + QuoteName(name)
                       + QStringLiteral("() RETURNS trigger LANGUAGE plpgsql AS $$") + body + QStringLiteral("$$"),
                   {}, error)
            && ExecBound(query,
                QStringLiteral("CREATE OR REPLACE TRIGGER ") + QuoteName(name) + QStringLiteral(" BEFORE UPDATE ON ")
                    + QuoteName(table) + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + QuoteName(name)
                    + QStringLiteral("()"),
                {}, error);
    }
    const QString create = QStringLiteral("CREATE TRIGGER ") + QuoteName(name) + QStringLiteral(" AFTER UPDATE ON ")
        + QuoteName(table) + QStringLiteral(" WHEN ") + changes.join(QStringLiteral(" OR "))
        + QStringLiteral(" BEGIN UPDATE ") + QuoteName(table) + QStringLiteral(" SET ") + QuoteName(column)
        + QStringLiteral(" = OLD.") + QuoteName(column) + QStringLiteral(" + 1 WHERE rowid = NEW.rowid; END");
    QSqlQuery query(db);
    // A trigger that already watches exactly these columns stays: rebuilding it would
    // change the schema under every other connection for nothing.
    if (ExecBound(query, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), { name })
        && query.next() && query.value(0).toString() == create)
        return true;
    return ExecBound(query, QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(name), {}, error)
        && ExecBound(query, create, {}, error);
}

bool UpdateReturnsRowChangeCounter(const QSqlDatabase& db)
{
    return IsPostgres(db);
}

bool DropRowChangeCounterInTransaction(QSqlDatabase& db, const QString& table, QString* error)
{
    QSqlQuery query(db);
    if (IsPostgres(db))
        return ExecBound(query,
            QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(RowChangeTriggerName(table)) + QStringLiteral(" ON ")
                + QuoteName(table),
            {}, error);
    return ExecBound(
        query, QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(RowChangeTriggerName(table)), {}, error);
}

bool InstallRowChangeCounter(QSqlDatabase& db, const QString& table, const QStringList& ignored, QString* error)
{
    return Post(
        db, [&](QString* workError) { return InstallRowChangeCounterInTransaction(db, table, ignored, workError); },
        error);
}

namespace {

// A table of a source database with the statement that made it.
struct TTableToCopy {
    QString Name;
    QString Sql;
};

// The tables of the SQLite database Source (its schema named by SchemaPrefix, "source."
// for an attached one, empty for its own) that CopyMissingTables copies into Target:
// every table but SQLite's own and the change counters (made anew, not copied) that
// Target lacks (in any case) and, with Only not empty, that Only names; in name order.
bool ListTablesToCopy(QSqlDatabase& source, const QString& schemaPrefix, QSqlDatabase& target, const QStringList& only,
    QList<TTableToCopy>& tables, QString* error)
{
    const QStringList present = TableNames(target);
    QSqlQuery query(source);
    if (!ExecBound(query,
            QStringLiteral("SELECT name, sql FROM ") + schemaPrefix
                + QStringLiteral("sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND "
                                 "name <> ? ORDER BY name"),
            { QString::fromLatin1(kChangeCounterTable) }, error))
        return false;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (present.contains(name, Qt::CaseInsensitive)
            || (!only.isEmpty() && !only.contains(name, Qt::CaseInsensitive)))
            continue;
        tables.append({ name, query.value(1).toString() });
    }
    return true;
}

// PostgreSQL: the tables of the SQLite file SourcePath are made on the server in their
// PostgreSQL form, their rows copied, their identity counters set where the source's
// stopped and their indexes made; all in one post.
bool CopyMissingTablesToServer(
    QSqlDatabase& db, const QString& sourcePath, const QStringList& only, QStringList& done, QString* error)
{
    const QString connection = ThreadConnectionName(QStringLiteral("CopyMissingTablesSource"));
    bool ok = false;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(sourcePath);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!source.open()) {
            SetError(error, source.lastError().text());
        } else {
            ok = Post(
                db,
                [&](QString* workError) {
                    QList<TTableToCopy> tables;
                    if (!ListTablesToCopy(source, QString(), db, only, tables, workError))
                        return false;
                    for (const auto& [name, sql] : tables) {
                        QSqlQuery step(db);
                        if (!ExecBound(step, sql, {}, workError))
                            return false;
                        QSqlQuery rows(source);
                        if (!ExecBound(rows, QStringLiteral("SELECT * FROM ") + QuoteName(name), {}, workError))
                            return false;
                        const QSqlRecord record = rows.record();
                        QStringList columns, marks;
                        for (int c = 0; c < record.count(); ++c) {
                            columns << QuoteName(record.fieldName(c));
                            marks << QStringLiteral("?");
                        }
                        const QString insert = QStringLiteral("INSERT INTO ") + QuoteName(name) + QStringLiteral(" (")
                            + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                            + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
                        while (rows.next()) {
                            QVariantList values;
                            for (int c = 0; c < record.count(); ++c)
                                values << rows.value(c);
                            if (!ExecBound(step, insert, values, workError))
                                return false;
                        }
                        // The identity of the table goes on after the source's counter and
                        // the largest ID: IDs are never given twice.
                        QSqlQuery sequence(source);
                        qint64 seq = 0;
                        if (ExecBound(
                                sequence, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { name })
                            && sequence.next())
                            seq = sequence.value(0).toLongLong();
                        QSqlQuery identity(db);
                        if (!ExecNative(identity,
                                QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                               "AND attidentity <> '' AND NOT attisdropped"),
                                { QuoteName(EngineName(db, name)) }, workError))
                            return false;
                        if (identity.next()) {
                            const QString table = QuoteName(EngineName(db, name));
                            const QString column = identity.value(0).toString();
                            const QString largest = QStringLiteral("(SELECT coalesce(max(") + QuoteName(column)
                                + QStringLiteral("), 0) FROM ") + table + QLatin1Char(')');
                            if (!ExecNative(step,
                                    QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), greatest(?, ") + largest
                                        + QStringLiteral(", 1), greatest(?, ") + largest + QStringLiteral(") > 0)"),
                                    { table, column, seq, seq }, workError))
                                return false;
                        }
                        QSqlQuery extras(source);
                        if (!ExecBound(extras,
                                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                               "AND sql IS NOT NULL"),
                                { name }, workError))
                            return false;
                        while (extras.next())
                            if (!ExecBound(step, extras.value(0).toString(), {}, workError))
                                return false;
                        done << name;
                    }
                    return true;
                },
                error);
            source.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool CopyMissingTables(
    QSqlDatabase& db, const QString& sourcePath, const QStringList& only, QStringList* copied, QString* error)
{
    if (!QFileInfo::exists(sourcePath)) {
        SetError(error, QStringLiteral("Database file not found: %1").arg(sourcePath));
        return false;
    }
    if (IsPostgres(db)) {
        QStringList done;
        if (!CopyMissingTablesToServer(db, sourcePath, only, done, error))
            return false;
        if (copied)
            *copied = done;
        return done.isEmpty() || InstallChangeCounters(db, error);
    }
    QSqlQuery attach(db);
    if (!ExecBound(attach, QStringLiteral("ATTACH DATABASE ? AS source"), { sourcePath }, error))
        return false;
    QStringList done;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QList<TTableToCopy> tables;
            if (!ListTablesToCopy(db, QStringLiteral("source."), db, only, tables, workError))
                return false;
            for (const auto& [name, sql] : tables) {
                QSqlQuery step(db);
                if (!ExecBound(step, sql, {}, workError)
                    || !ExecBound(step,
                        QStringLiteral("INSERT INTO main.") + QuoteName(name) + QStringLiteral(" SELECT * FROM source.")
                            + QuoteName(name),
                        {}, workError))
                    return false;
                // Counters of the copied table go on where the source's stopped.
                if (ExecBound(step, QStringLiteral("SELECT seq FROM source.sqlite_sequence WHERE name = ?"), { name })
                    && step.next()) {
                    const qint64 seq = step.value(0).toLongLong();
                    if (!ExecBound(step, QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), { name },
                            workError)
                        || !ExecBound(step,
                            QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"), { name, seq },
                            workError))
                        return false;
                }
                if (!ExecBound(step,
                        QStringLiteral("SELECT sql FROM source.sqlite_master WHERE type IN ('index', 'trigger') "
                                       "AND tbl_name = ? AND sql IS NOT NULL AND name NOT LIKE 'CC!_%' ESCAPE '!'"),
                        { name }, workError))
                    return false;
                QStringList extras;
                while (step.next())
                    extras << step.value(0).toString();
                for (const QString& extra : extras)
                    if (!ExecBound(step, extra, {}, workError))
                        return false;
                done << name;
            }
            return true;
        },
        error);
    attach.exec(QStringLiteral("DETACH DATABASE source"));
    if (!ok)
        return false;
    if (copied)
        *copied = done;
    return done.isEmpty() || InstallChangeCounters(db, error);
}

void CloseConnectionsTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString suffix = ThreadConnectionName(QString());
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.endsWith(suffix))
            continue;
        bool match = false;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            match = QFileInfo(db.databaseName()).absoluteFilePath() == target;
            if (match)
                db.close();
        }
        if (match)
            QSqlDatabase::removeDatabase(name);
    }
}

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
            if (!progress(total - sqlite3_backup_remaining(copy), total)) {
                halted = true;
                break;
            }
        }
    }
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

void RemoveDatabaseFile(const QString& path)
{
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QString::fromLatin1(suffix));
}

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
        if (read == 0 || (read == 1 && first == 0))
            removed = QFile::remove(journal);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMs());
    return removed;
}

bool BackupDatabase(QSqlDatabase& db, const QString& targetPath, QString* error, const DatabaseCopyProgress& progress,
    const QString& spellingPath)
{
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
    if (!ok)
        RemoveDatabaseFile(targetPath);
    return ok;
}

} // namespace orvek
