// Change counters kept by triggers: a counter per table, raised on every inserted,
// updated and deleted row, and the row change counter of a table whose rows a save
// checks for changes made elsewhere since they were loaded.

#include "platform/error_text.h"
#include "platform/sql_database.h"
#include "platform/sql_database_parts.h"
#include "platform/sql_engine.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

QString QuoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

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

bool ChangeCountersComplete(QSqlDatabase& db)
{
    if (IsPostgres(db))
        return false;
    const QString counters = QString::fromLatin1(kChangeCounterTable);
    // Trigger names are compared as SQLite does: blind to the case of ASCII letters.
    const auto fold = [](QString name) {
        for (QChar& c : name)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + ('a' - 'A'));
        return name;
    };
    QSet<QString> triggers, rows;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!TableExists(db, counters)
        || !ExecBound(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
        return false;
    while (query.next())
        triggers.insert(fold(query.value(0).toString()));
    if (!ExecBound(query, QStringLiteral("SELECT TableName FROM ") + QuoteName(counters)))
        return false;
    while (query.next())
        rows.insert(query.value(0).toString());
    for (const QString& table : TableNames(db)) {
        if (table == counters)
            continue;
        if (!rows.contains(table))
            return false;
        for (const char* suffix : { "_ins", "_upd", "_del" })
            if (!triggers.contains(fold(QStringLiteral("CC_") + table + QLatin1String(suffix))))
                return false;
    }
    return true;
}

bool InstallChangeCounters(QSqlDatabase& db, QString* error)
{
    // Found complete, the counters cost a few reads instead of a write transaction of
    // four statements a table.
    if (ChangeCountersComplete(db))
        return true;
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

namespace {

// The conditions "NEW.x IS NOT OLD.x" of every column of Table a row change counter
// watches: all but ChangeCounter and those in Ignored.
QStringList WatchedChanges(QSqlDatabase& db, const QString& table, const QStringList& ignored)
{
    const QString column = QStringLiteral("ChangeCounter");
    QStringList changes;
    for (const QString& name : ColumnNames(db, table)) {
        if (name.compare(column, Qt::CaseInsensitive) == 0 || ignored.contains(name, Qt::CaseInsensitive))
            continue;
        changes << QStringLiteral("NEW.") + QuoteName(name) + QStringLiteral(" IS NOT OLD.") + QuoteName(name);
    }
    return changes;
}

// SQLite's row change counter of Table over Changes, as its CREATE statement.
QString SqliteRowChangeTrigger(const QString& table, const QStringList& changes)
{
    const QString column = QStringLiteral("ChangeCounter");
    return QStringLiteral("CREATE TRIGGER ") + QuoteName(RowChangeTriggerName(table))
        + QStringLiteral(" AFTER UPDATE ON ") + QuoteName(table) + QStringLiteral(" WHEN ")
        + changes.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN UPDATE ") + QuoteName(table)
        + QStringLiteral(" SET ") + QuoteName(column) + QStringLiteral(" = OLD.") + QuoteName(column)
        + QStringLiteral(" + 1 WHERE rowid = NEW.rowid; END");
}

// The text of SQLite's trigger Name, empty when there is none.
QString StoredTriggerSql(QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    if (ExecBound(query, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), { name })
        && query.next())
        return query.value(0).toString();
    return QString();
}

} // namespace

bool RowChangeCounterCurrent(QSqlDatabase& db, const QString& table, const QStringList& ignored)
{
    if (IsPostgres(db))
        return false;
    const QStringList changes = WatchedChanges(db, table, ignored);
    return !changes.isEmpty()
        && StoredTriggerSql(db, RowChangeTriggerName(table)) == SqliteRowChangeTrigger(table, changes);
}

bool InstallRowChangeCounterInTransaction(
    QSqlDatabase& db, const QString& table, const QStringList& ignored, QString* error)
{
    const QString column = QStringLiteral("ChangeCounter");
    const QStringList changes = WatchedChanges(db, table, ignored);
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
    const QString create = SqliteRowChangeTrigger(table, changes);
    // A trigger that already watches exactly these columns stays: rebuilding it would
    // change the schema under every other connection for nothing.
    if (StoredTriggerSql(db, name) == create)
        return true;
    QSqlQuery query(db);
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

} // namespace orvek
