/*
 * Reads for database tests that answer the same way on SQLite and on a PostgreSQL server. Each
 * reader checks IsPostgres, runs the matching catalog query and returns the first column of its
 * rows as text. CatalogColumn runs catalog queries as written, while QueryColumn hands the
 * caller's statement to ExecBound. StatementLog registers an SQLite trace callback on the
 * connection's raw handle for as long as the log lives. Writes then filters the collected text by
 * its leading verb. Failures are recorded with EXPECT, so the test goes on with whatever rows came
 * back.
 */
#include "tests/support/sql_helpers.h"

#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orvek::test {

namespace {

// A statement on the engine's own catalog, run as written.
QStringList CatalogColumn(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    // With no values the statement is run at once. Otherwise it is only prepared here, bound, and
    // run at the second step, so ok carries the first failure through both steps.
    bool ok = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    for (int i = 0; ok && i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    ok = ok && (values.isEmpty() || query.exec());
    // A failure is a nonfatal expectation: the function still returns the rows the query produced,
    // usually none.
    EXPECT_TRUE(ok) << query.lastError().text().toStdString();
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}

} // namespace

QStringList QueryColumn(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    QString error;
    // Unlike CatalogColumn, this goes through ExecBound, and the error text it writes out becomes
    // the failure message.
    EXPECT_TRUE(ExecBound(query, sql, values, &error)) << error.toStdString();
    QStringList out;
    while (query.next())
        out << query.value(0).toString();
    return out;
}

QStringList SchemaLines(QSqlDatabase& db)
{
    // On SQLite there is one line per sqlite_master entry, as "type name: sql". An entry whose sql
    // is NULL, such as an automatic index, ends with an empty text instead of making the whole
    // line NULL.
    if (!IsPostgres(db))
        return CatalogColumn(
            db, "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master ORDER BY type, name");
    // On a server three catalog reads are joined in a fixed order: columns by table and position,
    // then index definitions by name, then non-internal triggers with their function source. The
    // coalesce calls keep a NULL length or default from turning the whole line NULL.
    return CatalogColumn(db,
               "SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type || coalesce('(' || "
               "character_maximum_length || ')', '') || ' ' || is_nullable || ' ' || coalesce(column_default, '') || "
               "' ' || is_identity FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY "
               "table_name, ordinal_position")
        + CatalogColumn(
            db, "SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY indexname")
        + CatalogColumn(db,
            "SELECT 'trigger ' || pg_get_triggerdef(t.oid) || ': ' || p.prosrc FROM pg_trigger t JOIN pg_proc p "
            "ON p.oid = t.tgfoid JOIN pg_class c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal AND "
            "c.relnamespace = current_schema()::regnamespace ORDER BY c.relname, t.tgname");
}

QStringList IndexNames(QSqlDatabase& db, const QString& table)
{
    if (!IsPostgres(db))
        return CatalogColumn(db,
            "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name",
            { table });
    // to_regclass yields NULL for a name it cannot resolve, so an unknown table gives an empty
    // list rather than an error. indisprimary leaves out the key's own index.
    return CatalogColumn(db,
        "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid = to_regclass(?) "
        "AND NOT i.indisprimary ORDER BY c.relname",
        { QuoteName(EngineName(db, table)) });
}

QString QueryPlan(QSqlDatabase& db, const QString& sql)
{
    if (!IsPostgres(db)) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec("EXPLAIN QUERY PLAN " + sql)) << query.lastError().text().toStdString();
        QStringList steps;
        while (query.next())
            steps << query.value(3).toString();
        return steps.join('\n');
    }
    QSqlQuery query(db);
    // With sequential scans off, the planner takes an index wherever one applies. The setting is
    // reset afterwards, so later statements on this connection plan normally.
    EXPECT_TRUE(query.exec("SET enable_seqscan = off"));
    const QString plan = CatalogColumn(db, "EXPLAIN " + EngineSql(db, sql)).join('\n');
    query.exec("RESET enable_seqscan");
    return plan;
}

StatementLog::StatementLog(QSqlDatabase& db)
    : handle_(SqliteHandleOf(db))
{
    EXPECT_NE(handle_, nullptr) << "not an SQLite connection";
    if (!handle_)
        return;
    // SQLITE_TRACE_STMT fires as each statement starts, passing this log as the context and the
    // unexpanded SQL as the last argument. Bound values therefore show as placeholders.
    sqlite3_trace_v2(
        static_cast<sqlite3*>(handle_), SQLITE_TRACE_STMT,
        [](unsigned, void* log, void*, void* text) {
            const QString sql = QString::fromUtf8(static_cast<const char*>(text));
            // SQLite reports the statements run inside a trigger as text starting with "--", so
            // this filter keeps only top-level statements.
            if (!sql.startsWith(QLatin1String("--")))
                static_cast<StatementLog*>(log)->Statements << sql;
            return 0;
        },
        this);
}

StatementLog::~StatementLog()
{
    // A zero mask removes the callback, so SQLite never calls into a destroyed log. Copying is
    // deleted for the same reason, since the callback holds this pointer.
    if (handle_)
        sqlite3_trace_v2(static_cast<sqlite3*>(handle_), 0, nullptr, nullptr);
}

QStringList StatementLog::Writes() const
{
    QStringList writes;
    for (const QString& sql : Statements) {
        // The verb is the first space-separated word in upper case. For example, "  insert into T
        // values (?)" is trimmed and yields "INSERT".
        const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        for (const char* write : { "BEGIN", "INSERT", "UPDATE", "DELETE", "REPLACE", "CREATE", "DROP", "ALTER" })
            if (verb == QLatin1String(write))
                writes << sql;
    }
    return writes;
}

} // namespace orvek::test
