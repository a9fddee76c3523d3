#include "database/diagram_store.h"

#include "core/string_table.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

constexpr int kDiagramHoldsNulText = 24704;

// The conditional update of a store: the row is written only when it is free or locked
// by UserID and, with ExpectedCounter >= 0, unchanged since it was loaded.
QString StoreUpdateSql(const QString& table, qint64 expectedCounter)
{
    QString sql = QStringLiteral("UPDATE ") + QuoteName(table)
        + QStringLiteral(" SET Strom = ?, OpenedByUserID = 0 WHERE ID = ? AND (OpenedByUserID = 0 OR "
                         "OpenedByUserID IS NULL OR OpenedByUserID = ?)");
    if (expectedCounter >= 0)
        sql += QStringLiteral(" AND ChangeCounter = ?");
    return sql;
}

QVariantList StoreUpdateValues(qint64 id, const QString& text, int userId, qint64 expectedCounter)
{
    QVariantList values { text, id, userId };
    if (expectedCounter >= 0)
        values << expectedCounter;
    return values;
}

// Why a store wrote nothing, from the row as the store found it.
void SetRefusal(TStoreResult& result, bool found, int owner, int userId)
{
    if (!found) {
        result.Outcome = TStoreOutcome::Missing;
    } else if (owner != 0 && owner != userId) {
        result.Outcome = TStoreOutcome::HeldByOther;
        result.OwnerID = owner;
    } else {
        result.Outcome = TStoreOutcome::ChangedSinceLoaded;
    }
}

// The store on a server as one statement with its write lock, one round trip: the
// update gives back the row's new counter, the history row is inserted from that
// answer (so only when the update wrote), and the row as the statement found it before
// the update (none when missing) tells why a refused store wrote nothing.
TStoreResult StoreOnServer(QSqlDatabase& db, const QString& table, qint64 id, const QString& text, int userId,
    qint64 expectedCounter, const TStoreRowInsert* alsoStored)
{
    QString sql = QStringLiteral("WITH stored_row AS (") + StoreUpdateSql(table, expectedCounter)
        + QStringLiteral(" RETURNING ChangeCounter)");
    QVariantList values = StoreUpdateValues(id, text, userId, expectedCounter);
    if (alsoStored) {
        // One insert per row, each reading the one before it: the rows are inserted in
        // their order, and each takes its values in the types of its columns (a union
        // of the rows would make them texts).
        QString previous = QStringLiteral("stored_row");
        for (int row = 0; row < alsoStored->RowCount; ++row) {
            const QString inserted = QStringLiteral("inserted_row_%1").arg(row);
            sql += QStringLiteral(", ") + inserted + QStringLiteral(" AS (") + alsoStored->Head()
                + QStringLiteral("SELECT ") + alsoStored->Select + QStringLiteral(" FROM ") + previous
                + QStringLiteral(" RETURNING 1)");
            previous = inserted;
        }
        values += alsoStored->Values;
    }
    sql += QStringLiteral(" SELECT (SELECT ChangeCounter FROM stored_row), OpenedByUserID FROM ") + QuoteName(table)
        + QStringLiteral(" WHERE ID = ?");
    values << id;

    TStoreResult result;
    QList<QVariantList> rows;
    // The statement writes the one row it names (and appends history rows): the
    // server's lock of that row orders it with other writes of the same row.
    if (!PostReadingRows(db, sql, values, rows, &result.Error, TWriteLock::Rows)) {
        result.Outcome = TStoreOutcome::Failed;
        return result;
    }
    result.Error.clear();
    if (!rows.isEmpty() && !rows.first().at(0).isNull()) {
        result.Outcome = TStoreOutcome::Stored;
        result.ChangeCounter = rows.first().at(0).toLongLong();
    } else {
        SetRefusal(result, !rows.isEmpty(), rows.isEmpty() ? 0 : rows.first().at(1).toInt(), userId);
    }
    return result;
}

} // namespace

QString TStoreRowInsert::Head() const
{
    return QStringLiteral("INSERT INTO ") + QuoteName(Table) + QStringLiteral(" (") + Columns.join(QStringLiteral(", "))
        + QStringLiteral(") ");
}

void TStoreRowInsert::Append(const TStoreRowInsert& other)
{
    if (other.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    Values += other.Values;
    RowCount += other.RowCount;
}

bool TStoreRowInsert::operator()(QSqlDatabase& db, QString* error) const
{
    if (IsEmpty())
        return true;
    QStringList rows;
    for (int row = 0; row < RowCount; ++row)
        rows << QStringLiteral("(") + Select + QStringLiteral(")");
    QSqlQuery query(db);
    return ExecBound(query, Head() + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", ")), Values, error);
}

TStoreResult StoreDiagramText(QSqlDatabase& db, const QString& table, qint64 id, const QString& text, int userId,
    qint64 expectedCounter, const std::function<bool(QSqlDatabase& db, QString* error)>& alsoStored)
{
    // A server cannot keep the character NUL: it is refused on every engine, in the
    // user's language, before anything is sent.
    if (text.contains(QChar(0))) {
        TStoreResult refused;
        refused.Error = GetString(kDiagramHoldsNulText);
        return refused;
    }
    const TStoreRowInsert* rowInsert = alsoStored ? alsoStored.target<TStoreRowInsert>() : nullptr;
    if (IsPostgres(db) && (!alsoStored || rowInsert))
        return StoreOnServer(db, table, id, text, userId, expectedCounter, rowInsert);

    TStoreResult result;
    QString refusalError;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            QString sql = StoreUpdateSql(table, expectedCounter);
            const bool returning = UpdateReturnsRowChangeCounter(db);
            if (returning)
                sql += QStringLiteral(" RETURNING OpenedByUserID, ChangeCounter");
            if (!ExecBound(query, sql, StoreUpdateValues(id, text, userId, expectedCounter), workError))
                return false;
            // The row as the update left it: given back by the update where it holds the
            // new counter, read again otherwise, and on a refusal to tell why.
            bool written = true, found = true;
            if (!returning || !query.next()) {
                written = !returning && query.numRowsAffected() == 1;
                if (!ExecBound(query,
                        QStringLiteral("SELECT OpenedByUserID, ChangeCounter FROM ") + QuoteName(table)
                            + QStringLiteral(" WHERE ID = ?"),
                        { id }, workError))
                    return false;
                found = query.next();
            }
            if (found && written) {
                result.Outcome = TStoreOutcome::Stored;
                result.ChangeCounter = query.value(1).toLongLong();
                if (alsoStored && !alsoStored(db, workError)) {
                    result.Outcome = TStoreOutcome::Failed;
                    result.ChangeCounter = -1;
                    return false;
                }
                return true;
            }
            SetRefusal(result, found, found ? query.value(0).toInt() : 0, userId);
            // Nothing was written; the transaction ends without a change.
            *workError = refusalError = QStringLiteral("refused");
            return false;
        },
        &result.Error);
    if (ok)
        result.Error.clear();
    else if (!refusalError.isEmpty())
        result.Error.clear();
    else
        result.Outcome = TStoreOutcome::Failed;
    return result;
}

bool ReadDiagramText(
    QSqlDatabase& db, const QString& table, qint64 id, QString& text, qint64& changeCounter, QString* error)
{
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("SELECT Strom, ChangeCounter FROM ") + QuoteName(table) + QStringLiteral(" WHERE ID = ?"),
            { id }, error))
        return false;
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("%1 has no row %2").arg(table).arg(id);
        return false;
    }
    text = query.value(0).toString();
    changeCounter = query.value(1).isNull() ? 0 : query.value(1).toLongLong();
    return true;
}

bool IsTemplateUsedByRecords(QSqlDatabase& db, qint64 templateId)
{
    QSqlQuery query(db);
    return ExecBound(query, QStringLiteral("SELECT 1 FROM TreeDB WHERE FromTemplateID = ? LIMIT 1"), { templateId })
        && query.next();
}

} // namespace orvek
