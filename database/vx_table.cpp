/*
 * Wraps one named table of a session's database. Open checks that the table exists and may be
 * opened, then sets active_, which Append, Update, Delete and Row all require before they touch
 * the database. Each call asks the session for the connection by DatabaseName again rather than
 * keeping one. Writes go through Post or PostStatement with ? placeholders bound from a
 * QVariantMap whose keys become the quoted column names, and FlushTable commits a transaction left
 * open on the SQLite connection.
 */
#include "database/vx_table.h"

#include "platform/db_session.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace orvek {

// Without a session this returns a default QSqlDatabase, which is not open, so the isOpen checks
// of Exists, Open and FlushTable fail.
QSqlDatabase TVxTable::Database(QString* error)
{
    if (!session_) {
        SetError(error, QStringLiteral("The table %1 has no session").arg(TableName));
        return QSqlDatabase();
    }
    return session_->Database(DatabaseName, false, error);
}

bool TVxTable::Exists()
{
    QSqlDatabase db = Database();
    return db.isOpen() && TableExists(db, TableName);
}

bool TVxTable::Open(QString* error)
{
    // Cleared first, so a failed Open leaves the table closed even when an earlier Open succeeded.
    active_ = false;
    QSqlDatabase db = Database(error);
    if (!db.isOpen())
        return false;
    if (!TableExists(db, TableName)) {
        SetError(error, QStringLiteral("Table %1 does not exist").arg(TableName));
        return false;
    }
    if (!session_->MayOpenTable(db, TableName)) {
        SetError(error, QStringLiteral("The password of table %1 is not known").arg(TableName));
        return false;
    }
    active_ = true;
    return true;
}

// Returns the new row's ID, or -1 when the table is not open or the insert fails. A QVariantMap
// iterates in key order, so columns and bound values stay paired: for {Name: "x", Age: 3} the
// statement lists Age then Name and binds 3 then "x". An empty map inserts a row of defaults.
qint64 TVxTable::Append(const QVariantMap& values, QString* error)
{
    if (!active_) {
        SetError(error, QStringLiteral("Table %1 is not open").arg(TableName));
        return -1;
    }
    QSqlDatabase db = Database(error);
    QStringList columns, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << QuoteName(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO ") + QuoteName(TableName) + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT INTO ") + QuoteName(TableName) + QStringLiteral(" (")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
            + QLatin1Char(')');
    qint64 id = -1;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query, sql, bound, workError))
                return false;
            // Read inside the work, right after this statement, so the ID is this insert's own
            // row.
            id = LastInsertId(db, query).toLongLong();
            return true;
        },
        error);
    return ok ? id : -1;
}

bool TVxTable::Update(qint64 id, const QVariantMap& values, QString* error)
{
    if (!active_) {
        SetError(error, QStringLiteral("Table %1 is not open").arg(TableName));
        return false;
    }
    // Nothing to write counts as success without checking that the row exists.
    if (values.isEmpty())
        return true;
    QSqlDatabase db = Database(error);
    QStringList sets;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << QuoteName(it.key()) + QStringLiteral(" = ?");
        bound << it.value();
    }
    // Bound last, to match the trailing WHERE placeholder after the SET values.
    bound << id;
    int rows = 0;
    if (!PostStatement(db,
            QStringLiteral("UPDATE ") + QuoteName(TableName) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ID = ?"),
            bound, error, &rows))
        return false;
    // An unknown ID updates 0 rows and is reported as an error rather than as success.
    if (rows != 1) {
        SetError(error, QStringLiteral("Table %1 has no row %2").arg(TableName).arg(id));
        return false;
    }
    return true;
}

bool TVxTable::Delete(qint64 id, QString* error)
{
    if (!active_) {
        SetError(error, QStringLiteral("Table %1 is not open").arg(TableName));
        return false;
    }
    QSqlDatabase db = Database(error);
    // Unlike Update, no row count is asked for, so the result says only whether the statement ran.
    return PostStatement(
        db, QStringLiteral("DELETE FROM ") + QuoteName(TableName) + QStringLiteral(" WHERE ID = ?"), { id }, error);
}

// Returns an empty map when the table is not open, has no columns, the query fails or no row has
// the ID; the keys are the record's field names.
QVariantMap TVxTable::Row(qint64 id)
{
    QVariantMap row;
    if (!active_)
        return row;
    QSqlDatabase db = Database();
    // The columns are named, never "*": when another connection adds a column, SQLite
    // prepares a "*" statement again with more columns than the driver allotted for it.
    QStringList columns;
    for (const QString& column : ColumnNames(db, TableName))
        columns << QuoteName(column);
    if (columns.isEmpty())
        return row;
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                + QuoteName(TableName) + QStringLiteral(" WHERE ID = ?"),
            { id })
        && query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
    }
    return row;
}

// sqlite3_get_autocommit returns 0 while a transaction is open on the connection, and only then is
// COMMIT sent. With no SQLite handle, or in autocommit, nothing is done and true is returned.
bool FlushTable(TVxTable& table, QString* error)
{
    QSqlDatabase db = table.Database(error);
    if (!db.isOpen())
        return false;
    sqlite3* handle = SqliteHandleOf(db);
    if (handle && sqlite3_get_autocommit(handle) == 0) {
        QSqlQuery commit(db);
        if (!ExecBound(commit, QStringLiteral("COMMIT"), {}, error))
            return false;
    }
    return true;
}

} // namespace orvek
