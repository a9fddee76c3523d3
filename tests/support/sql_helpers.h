#pragma once
// Small reads for database tests.

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace orvek::test {

// The first column of every row Sql returns, as text; a failing statement fails the test.
QStringList QueryColumn(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The structure of the database, one line per table column, index and trigger (and on
// a server each trigger function's body), in a fixed order: equal lists mean that
// nothing in the structure changed.
QStringList SchemaLines(QSqlDatabase& db);

// The indexes Table has beside its key, in name order.
QStringList IndexNames(QSqlDatabase& db, const QString& table);

// The engine's plan for Sql (no bound values), one line per step. A server plans as if
// its tables were large (no sequential scan where an index serves).
QString QueryPlan(QSqlDatabase& db, const QString& sql);

// The statements an SQLite connection runs while the log lives, as they were prepared
// (bound values not filled in), triggers' bodies left out.
class StatementLog {
public:
    explicit StatementLog(QSqlDatabase& db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Those that change the database or take its write lock: BEGIN, INSERT, UPDATE,
    // DELETE, REPLACE, CREATE, DROP, ALTER.
    QStringList Writes() const;

    QStringList Statements;

private:
    void* handle_ = nullptr;
};

} // namespace orvek::test
