// The copy of missing tables from another database file into a database: on SQLite
// through an attached database, on a server through the program's own statements.

#include "platform/error_text.h"
#include "platform/sql_database.h"
#include "platform/sql_database_parts.h"
#include "platform/sql_engine.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvek {

namespace {

// A table of a source database with the statement that made it.
struct TTableToCopy {
    // The table's name as the source's schema spells it; it is quoted into every statement and
    // compared with the target's names without regard to case.
    QString Name;
    // The CREATE TABLE statement from the source's sqlite_master, run on the target unchanged; on
    // a server ExecBound hands it through EngineSql, so the server receives its PostgreSQL form.
    QString Sql;
};

// The tables of the SQLite database Source (its schema named by SchemaPrefix, "source."
// for an attached one, empty for its own) that CopyMissingTables copies into Target:
// every table but SQLite's own and the change counters (made anew, not copied) that
// Target lacks (in any case) and, with Only not empty, that Only names; in name order.
bool ListTablesToCopy(QSqlDatabase& source, const QString& schemaPrefix, QSqlDatabase& target, const QStringList& only,
    QList<TTableToCopy>& tables, QString* error)
{
    // Read once, before the source is listed: a table counts as present whatever the case of its
    // name, since SQLite matches names without regard to case.
    const QStringList present = TableNames(target);
    QSqlQuery query(source);
    // ESCAPE '!' makes the underscore literal, so only names that begin with sqlite_ (such as
    // sqlite_sequence) are left out, not every name that begins with sqlite and any one character;
    // the change counter table is left out by its exact name.
    if (!ExecBound(query,
            QStringLiteral("SELECT name, sql FROM ") + schemaPrefix
                + QStringLiteral("sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND "
                                 "name <> ? ORDER BY name"),
            { QString::fromLatin1(kChangeCounterTable) }, error))
        return false;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // A table is skipped when the target already has it, or when Only is given and does not
        // name it; an empty Only takes every table.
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
    // The source gets a connection of its own, so that it is read beside Db while Db's post runs.
    const QString connection = ThreadConnectionName(QStringLiteral("CopyMissingTablesSource"));
    bool ok = false;
    {
        // Made inside this block so that the QSqlDatabase object is gone before removeDatabase
        // below; Qt warns when a connection is removed while a handle to it still lives.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(sourcePath);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!source.open()) {
            SetError(error, source.lastError().text());
        } else {
            // The whole copy is one post: any step that returns false ends it, and Error receives
            // that step's message.
            ok = Post(
                db,
                [&](QString* workError) {
                    QList<TTableToCopy> tables;
                    // The empty prefix lists the source file's own schema against the server's
                    // tables.
                    if (!ListTablesToCopy(source, QString(), db, only, tables, workError))
                        return false;
                    for (const auto& [name, sql] : tables) {
                        QSqlQuery step(db);
                        if (!ExecBound(step, sql, {}, workError))
                            return false;
                        QSqlQuery rows(source);
                        if (!ExecBound(rows, QStringLiteral("SELECT * FROM ") + QuoteName(name), {}, workError))
                            return false;
                        // The columns and marks follow the order of the source's result, so each
                        // row's values bind to the insert by position.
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
                        // Seq stays 0 when the source keeps no counter for the table (no
                        // AUTOINCREMENT) or has no sqlite_sequence at all; that query runs without
                        // Error, so its failure is not the post's.
                        qint64 seq = 0;
                        if (ExecBound(
                                sequence, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { name })
                            && sequence.next())
                            seq = sequence.value(0).toLongLong();
                        QSqlQuery identity(db);
                        // to_regclass receives the name quoted in the server's spelling, so a
                        // table whose name has capitals resolves; only a column with an identity
                        // (attidentity not empty) is returned.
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
                            // The next ID follows the larger of Seq and the largest ID, never
                            // below 1. With Seq 40 and largest ID 55, setval(55, true) makes the
                            // next ID 56; for an empty table with no counter, setval(1, false)
                            // makes the next ID 1.
                            if (!ExecNative(step,
                                    QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), greatest(?, ") + largest
                                        + QStringLiteral(", 1), greatest(?, ") + largest + QStringLiteral(") > 0)"),
                                    { table, column, seq, seq }, workError))
                                return false;
                        }
                        // Only the table's indexes are made here, after its rows; an automatic
                        // index of a key or UNIQUE column has no SQL and is left out.
                        QSqlQuery extras(source);
                        if (!ExecBound(extras,
                                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                               "AND sql IS NOT NULL"),
                                { name }, workError))
                            return false;
                        while (extras.next())
                            if (!ExecBound(step, extras.value(0).toString(), {}, workError))
                                return false;
                        // A table is named in Done only after its rows, counter and indexes were
                        // all copied.
                        done << name;
                    }
                    return true;
                },
                error);
            source.close();
        }
    }
    // Removed after the block that held the source's QSqlDatabase, whether or not it opened.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

bool CopyMissingTables(
    QSqlDatabase& db, const QString& sourcePath, const QStringList& only, QStringList* copied, QString* error)
{
    // Checked before anything is attached or opened, so a missing file fails with its own message.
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
        // The change counters are installed again only when at least one table was copied; an
        // empty Done returns true.
        return done.isEmpty() || InstallChangeCounters(db, error);
    }
    QSqlQuery attach(db);
    // Attached outside the post.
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
                // INSERT ... SELECT * fills the table by column position; the table was made by
                // the source's own statement, so the columns of both lie in the same order.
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
                    // The insert above may already have given the table a counter row, and
                    // sqlite_sequence holds no unique name, so the old row goes before the
                    // source's value is written, leaving one row for the table.
                    if (!ExecBound(step, QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), { name },
                            workError)
                        || !ExecBound(step,
                            QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)"), { name, seq },
                            workError))
                        return false;
                }
                // Indexes and triggers whose names begin with CC_ are left out; the ESCAPE makes
                // that underscore literal.
                if (!ExecBound(step,
                        QStringLiteral("SELECT sql FROM source.sqlite_master WHERE type IN ('index', 'trigger') "
                                       "AND tbl_name = ? AND sql IS NOT NULL AND name NOT LIKE 'CC!_%' ESCAPE '!'"),
                        { name }, workError))
                    return false;
                // The statements are collected before any runs, because running one on Step would
                // discard the rest of this result.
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
    // Detached whether the post succeeded or failed, before its result is returned.
    attach.exec(QStringLiteral("DETACH DATABASE source"));
    if (!ok)
        return false;
    if (copied)
        *copied = done;
    return done.isEmpty() || InstallChangeCounters(db, error);
}

} // namespace orvek
