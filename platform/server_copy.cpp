/*
 * Copies a database between a PostgreSQL server and SQLite files, in both directions. A snapshot
 * (SnapshotServerDatabase) holds a read-only repeatable-read transaction on the server and, in one
 * SQLite transaction, walks the server's tables. For each table it reads the columns and indexes
 * from the catalogs, creates the SQLite table, streams the rows through a server cursor, then adds
 * the indexes and the identity counters. A restore (ReplaceServerTablesInTransaction) runs on the
 * caller's server transaction: it drops the tables being replaced, replays each SQLite CREATE
 * statement, copies the rows and sets the identity sequences. Both paths end by installing the
 * change counters and copying the user version. TFolderNameSpelling supplies the letter case of
 * names, taken from an existing SQLite file, so that a snapshot keeps the spelling that file used.
 */
#include "platform/server_copy.h"

#include "platform/collation.h"
#include "platform/error_text.h"
#include "platform/server_statement.h"
#include "platform/sql_engine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvek {

namespace {

// Rows read from the server per fetch of the snapshot's cursor: a table of long
// diagrams is never held whole in memory.
constexpr int kFetchRows = 200;
// Each table's copy declares this cursor and closes it again before the next table starts, so one
// name serves every table in turn.
constexpr const char* kSnapshotCursor = "orvek_snapshot";

// Strips trailing digits from a name: "Orders12" gives "Orders", "Orders" stays as it is, and
// "123" gives an empty string.
QString StemOf(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    return name.left(end);
}

// One column of a server table in the form SQLite is given.
struct TColumn {
    // Only for the server: it names the column in the SELECT of the copy and in
    // pg_get_serial_sequence.
    QString name; // as the server names it
    // The name as TFolderNameSpelling spells it. The SQLite table, its indexes and its inserts use
    // this form.
    QString spelled;
    QString type; // INTEGER, VARCHAR(n), TEXT, REAL, BLOB ...
    bool notNull = false;
    // Comes from information_schema's is_identity. With a single INTEGER key, SqliteCreateTable
    // turns it into AUTOINCREMENT, and WriteSnapshot carries its counter over.
    bool identity = false;
    QString defaultValue; // an SQL literal, or empty
    QString collation; // SKCZ, or empty
};

// A server table as ReadServerTable collects it, ready for SqliteCreateTable, CopyServerRows and
// WriteSnapshot.
struct TServerTable {
    QString name;
    QString spelled;
    QList<TColumn> columns;
    QStringList primaryKey; // server names, in key order
    QStringList indexes; // CREATE INDEX statements for SQLite, names spelled
};

// Maps information_schema.columns data_type to an SQLite type. "character varying" with length 40
// gives VARCHAR(40); a null length gives plain VARCHAR; numeric becomes REAL. Any type not listed
// here (dates, timestamps, uuid and so on) becomes TEXT.
QString SqliteType(const QString& dataType, const QVariant& length)
{
    const QString type = dataType.toLower();
    if (type == QLatin1String("integer") || type == QLatin1String("bigint") || type == QLatin1String("smallint")
        || type == QLatin1String("boolean"))
        return QStringLiteral("INTEGER");
    if (type == QLatin1String("character varying"))
        return length.isNull() ? QStringLiteral("VARCHAR") : QStringLiteral("VARCHAR(%1)").arg(length.toInt());
    if (type == QLatin1String("character"))
        return length.isNull() ? QStringLiteral("CHAR") : QStringLiteral("CHAR(%1)").arg(length.toInt());
    if (type == QLatin1String("double precision") || type == QLatin1String("real") || type == QLatin1String("numeric"))
        return QStringLiteral("REAL");
    if (type == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    return QStringLiteral("TEXT");
}

// A server default ("0", "'0'::character varying") as an SQLite literal; empty when it
// is no plain number or text.
QString DefaultLiteral(const QString& serverDefault)
{
    // The loop removes trailing casts one at a time, so that "'0'::character varying" gives "'0'"
    // and chained casts all go. The optional "(n)" also matches a cast that carries a length.
    static const QRegularExpression cast(QStringLiteral("::[a-z ]+(\\(\\d+\\))?$"));
    static const QRegularExpression plain(QStringLiteral("^(-?\\d+(\\.\\d+)?|'([^']|'')*')$"));
    QString value = serverDefault.trimmed();
    while (value.contains(cast))
        value.remove(cast);
    // Parentheses that enclose the whole value are stripped, so that "(-1)::integer" ends as -1.
    if (value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
        value = value.mid(1, value.size() - 2).trimmed();
    // Only a signed decimal number, or single-quoted text with doubled quotes inside, passes.
    // Function defaults such as nextval(...) or now() give an empty result, which means no
    // DEFAULT.
    return plain.match(value).hasMatch() ? value : QString();
}

// Words of Expression that name a column of Table, spelled; everything else as it is.
QString SpellColumnsIn(const QString& expression, const TServerTable& table)
{
    // Tokens are double-quoted identifiers, single-quoted literals, or bare words. Literals are
    // matched so that words inside them are never respelled. Text between tokens (operators,
    // spaces, numbers) is copied unchanged.
    static const QRegularExpression word(QStringLiteral("\"[^\"]*\"|'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*"));
    QString out;
    qsizetype at = 0;
    for (auto it = word.globalMatch(expression); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += expression.mid(at, m.capturedStart() - at);
        QString token = m.captured();
        // A quoted identifier is compared without its quotes. A word that matches a column
        // case-insensitively is written back quoted in the column's spelling; keywords such as AND
        // or false stay as they are.
        const QString bare = token.startsWith(QLatin1Char('"')) ? token.mid(1, token.size() - 2) : token;
        if (!token.startsWith(QLatin1Char('\'')))
            for (const TColumn& column : table.columns)
                if (column.name.compare(bare, Qt::CaseInsensitive) == 0)
                    token = QuoteName(column.spelled);
        out += token;
        at = m.capturedEnd();
    }
    return out + expression.mid(at);
}

// Fills Table from the server catalogs of the current schema. The columns come in ordinal order
// and the indexes in name order. Returns false when either catalog query fails; by then Table may
// be partly filled.
bool ReadServerTable(
    QSqlDatabase& db, const QString& name, const TFolderNameSpelling& spelling, TServerTable& table, QString* error)
{
    table = TServerTable {};
    table.name = name;
    table.spelled = spelling.Spelled(name);
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_nullable, column_default, "
                           "is_identity, collation_name FROM information_schema.columns WHERE table_schema = "
                           "current_schema() AND table_name = ? ORDER BY ordinal_position"),
            { name }, error))
        return false;
    while (query.next()) {
        TColumn column;
        column.name = query.value(0).toString();
        column.spelled = spelling.Spelled(column.name);
        column.type = SqliteType(query.value(1).toString(), query.value(2));
        column.notNull = query.value(3).toString() == QLatin1String("NO");
        column.defaultValue = query.value(4).isNull() ? QString() : DefaultLiteral(query.value(4).toString());
        column.identity = query.value(5).toString() == QLatin1String("YES");
        // Only the server's Slovak collation is carried over, as the SQLite collation that
        // RegisterSlovakFunctions provides. Any other collation leaves the column with SQLite's
        // default.
        if (query.value(6).toString() == QLatin1String(kPostgresSlovakCollation))
            column.collation = QString::fromLatin1(kSlovakCollation);
        table.columns << column;
    }
    // The key and the other indexes, with the names of their columns in key order.
    if (!ExecBound(query,
            QStringLiteral(
                "SELECT ic.relname, i.indisprimary, i.indisunique, pg_get_expr(i.indpred, i.indrelid), "
                "(SELECT string_agg(a.attname, ',' ORDER BY k.o) FROM unnest(i.indkey) WITH ORDINALITY AS k(n, o) "
                "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.n), "
                "(SELECT count(*) FROM unnest(i.indkey) AS k(n) WHERE k.n = 0) "
                "FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid "
                "WHERE t.relname = ? AND t.relnamespace = to_regnamespace(current_schema()) ORDER BY ic.relname"),
            { name }, error))
        return false;
    // Result columns: 0 is the index name, 1 marks the primary key, 2 marks a unique index, 3 is
    // the partial-index predicate or null, and 4 lists the column names in key order. Column 5
    // counts key entries equal to 0, which pg_index uses for expression columns.
    while (query.next()) {
        const QStringList columns = query.value(4).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The primary key index becomes no CREATE INDEX; SqliteCreateTable declares the key in the
        // table itself.
        if (query.value(1).toBool()) {
            table.primaryKey = columns;
            continue;
        }
        // An index on an expression has no plain column list to carry over.
        if (query.value(5).toInt() > 0 || columns.isEmpty())
            continue;
        QStringList spelled;
        for (const QString& column : columns)
            spelled << QuoteName(spelling.Spelled(column));
        // For example, a unique index orders_no on column no becomes CREATE UNIQUE INDEX on the
        // spelled table with the spelled column. Index, table and column names all pass through
        // the spelling and QuoteName.
        QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(query.value(2).toBool() ? QStringLiteral("UNIQUE ") : QString(),
                              QuoteName(spelling.Spelled(query.value(0).toString())), QuoteName(table.spelled),
                              spelled.join(QStringLiteral(", ")));
        // A partial index keeps its predicate as pg_get_expr prints it, with the column names
        // respelled for SQLite.
        if (!query.value(3).isNull())
            sql += QStringLiteral(" WHERE ") + SpellColumnsIn(query.value(3).toString(), table);
        table.indexes << sql;
    }
    return true;
}

// Builds the SQLite CREATE TABLE. A single-column key is declared on its column, and a composite
// key becomes a table constraint.
QString SqliteCreateTable(const TServerTable& table)
{
    QStringList definitions;
    // Checking for exactly one key column also keeps first() from running on an empty key list.
    const bool singleKey = table.primaryKey.size() == 1;
    for (const TColumn& column : table.columns) {
        const bool key = singleKey && table.primaryKey.first() == column.name;
        QString definition = QuoteName(column.spelled) + QLatin1Char(' ');
        // An INTEGER identity key becomes INTEGER PRIMARY KEY AUTOINCREMENT, which makes SQLite
        // keep the sqlite_sequence row that WriteSnapshot then sets. NOT NULL, DEFAULT and COLLATE
        // are not added to this column.
        if (key && column.identity && column.type == QLatin1String("INTEGER")) {
            definitions << definition + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            continue;
        }
        definition += column.type;
        if (column.notNull)
            definition += QStringLiteral(" NOT NULL");
        if (!column.defaultValue.isEmpty())
            definition += QStringLiteral(" DEFAULT ") + column.defaultValue;
        if (key)
            definition += QStringLiteral(" PRIMARY KEY");
        if (!column.collation.isEmpty())
            definition += QStringLiteral(" COLLATE ") + column.collation;
        definitions << definition;
    }
    // Columns are listed in key order. A key name that matches no column exactly
    // (case-sensitively) is left out.
    if (table.primaryKey.size() > 1) {
        QStringList key;
        for (const QString& name : table.primaryKey)
            for (const TColumn& column : table.columns)
                if (column.name == name)
                    key << QuoteName(column.spelled);
        definitions << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE ") + QuoteName(table.spelled) + QStringLiteral(" (")
        + definitions.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The last value the server gave the identity of Column (0 when none), or at least the
// largest value in the table: the snapshot's counter goes on after both.
bool ServerIdentityCounter(
    QSqlDatabase& db, const TServerTable& table, const TColumn& column, qint64& value, QString* error)
{
    // pg_get_serial_sequence takes the table as a quoted identifier but the column as a bare name,
    // hence the different arguments. A never-used or absent sequence gives null, which coalesce
    // turns into 0. With a sequence last value of 50 and a largest ID of 70, the result is 70.
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral(
                "SELECT greatest(coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, ?)::regclass), 0), "
                "(SELECT coalesce(max(%1), 0) FROM %2))")
                .arg(QuoteName(column.name), QuoteName(table.name)),
            { QuoteName(table.name), column.name }, error)
        || !query.next())
        return false;
    value = query.value(0).toLongLong();
    return true;
}

// Copies the rows of Table from the server (inside its snapshot transaction) into the
// SQLite target, a batch of rows per fetch.
bool CopyServerRows(QSqlDatabase& db, QSqlDatabase& target, const TServerTable& table, QString* error)
{
    // The three lists share one order, so the read value c binds to placeholder c of the insert.
    QStringList sourceColumns, targetColumns, marks;
    for (const TColumn& column : table.columns) {
        sourceColumns << QuoteName(column.name);
        targetColumns << QuoteName(column.spelled);
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(target);
    if (!insert.prepare(QStringLiteral("INSERT INTO ") + QuoteName(table.spelled) + QStringLiteral(" (")
            + targetColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
            + QLatin1Char(')'))) {
        SetError(error, insert.lastError().text());
        return false;
    }
    // A PostgreSQL cursor declared without WITH HOLD exists only inside a transaction; here the
    // snapshot transaction opened by SnapshotServerDatabase provides it.
    QSqlQuery read(db);
    read.setForwardOnly(true);
    const QString cursor = QString::fromLatin1(kSnapshotCursor);
    if (!ExecBound(read,
            QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR SELECT %2 FROM %3")
                .arg(cursor, sourceColumns.join(QStringLiteral(", ")), QuoteName(table.name)),
            {}, error))
        return false;
    bool ok = true;
    // The loop starts with fetched equal to kFetchRows so that the first FETCH runs. It stops
    // after a short batch: 450 rows take fetches of 200, 200 and 50, while 400 rows take 200, 200
    // and then an empty fetch.
    for (int fetched = kFetchRows; ok && fetched == kFetchRows;) {
        fetched = 0;
        if (!ExecBound(read, QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kFetchRows).arg(cursor), {}, error)) {
            ok = false;
            break;
        }
        while (read.next()) {
            ++fetched;
            for (int c = 0; c < table.columns.size(); ++c)
                insert.bindValue(c, read.value(c));
            if (!insert.exec()) {
                SetError(error, QStringLiteral("%1: %2").arg(table.spelled, insert.lastError().text()));
                ok = false;
                // This break leaves only the row loop; the cleared ok then ends the fetch loop.
                break;
            }
        }
    }
    QSqlQuery close(db);
    // After a failure the cursor stays open until the server transaction ends, which the ROLLBACK
    // in SnapshotServerDatabase does.
    if (ok)
        RunOnServer(close, QStringLiteral("CLOSE ") + cursor);
    return ok;
}

// Every table except the change counters (compared case-insensitively) goes through schema, rows,
// indexes and counters. The indexes are created only once the rows are in.
bool WriteSnapshot(QSqlDatabase& db, QSqlDatabase& target, const TFolderNameSpelling& spelling,
    const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    const QString counters = QString::fromLatin1(kChangeCounterTable);
    QStringList names;
    for (const QString& name : TableNames(db))
        if (name.compare(counters, Qt::CaseInsensitive) != 0)
            names << name;
    int done = 0;
    for (const QString& name : std::as_const(names)) {
        TServerTable table;
        if (!ReadServerTable(db, name, spelling, table, error))
            return false;
        QSqlQuery step(target);
        if (!ExecBound(step, SqliteCreateTable(table), {}, error) || !CopyServerRows(db, target, table, error))
            return false;
        for (const QString& index : std::as_const(table.indexes))
            if (!ExecBound(step, index, {}, error))
                return false;
        for (const TColumn& column : std::as_const(table.columns)) {
            if (!column.identity)
                continue;
            qint64 counter = 0;
            if (!ServerIdentityCounter(db, table, column, counter, error))
                return false;
            // Any old sqlite_sequence row for the table is deleted before the new one is inserted,
            // because that table does not keep names unique. A counter of 0 leaves no row behind.
            if (counter > 0
                && (!ExecBound(
                        step, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), { table.spelled }, error)
                    || !ExecBound(step, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                        { table.spelled, counter }, error)))
                return false;
        }
        ++done;
        // Progress receives the count of tables done and the total after each table. Returning
        // false stops the copy, sets Stopped, and fails, so the caller removes the file.
        if (progress && !progress(done, int(names.size()))) {
            if (stopped)
                *stopped = true;
            SetError(error, QStringLiteral("The backup was stopped"));
            return false;
        }
    }
    qint64 version = 0;
    // Runs after all tables, inside the same SQLite transaction. The target gets its own change
    // counters and the server's user version.
    return InstallChangeCountersInTransaction(target, error) && ReadUserVersion(db, version, error)
        && WriteUserVersion(target, version, error);
}

} // namespace

// Collects the table, index and column names of an existing SQLite file and maps each lower-cased
// name to its spelling. Names that end in digits also add their stem. A missing file or a failed
// open leaves both maps empty, and Spelled then returns every name as given.
TFolderNameSpelling::TFolderNameSpelling(const QString& sqlitePath)
{
    const QString connection = ThreadConnectionName(QStringLiteral("NameSpelling"));
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(sqlitePath);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (QFileInfo::exists(sqlitePath) && source.open()) {
            QStringList spelled;
            QSqlQuery query(source);
            // The '!' escape makes '_' a literal character, so only SQLite's internal sqlite_
            // objects are excluded.
            if (query.exec(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'index') "
                                          "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'")))
                while (query.next()) {
                    spelled << query.value(0).toString();
                    if (query.value(1).toString() == QLatin1String("table")) {
                        QSqlQuery columns(source);
                        if (columns.exec(QStringLiteral("PRAGMA table_info(") + QuoteName(query.value(0).toString())
                                + QLatin1Char(')')))
                            while (columns.next())
                                spelled << columns.value(1).toString();
                    }
                }
            for (const QString& name : std::as_const(spelled)) {
                names_.insert(name.toLower(), name);
                const QString stem = StemOf(name);
                // "Table12" adds stem "Table". A name made only of digits adds nothing, so stems_
                // never holds an empty key.
                if (stem.size() < name.size() && !stem.isEmpty())
                    stems_.insert(stem.toLower(), stem);
            }
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// An exact case-insensitive match wins. Otherwise a name that ends in digits takes its stem's
// spelling and keeps its own digits: with stem "Table" known, "table7" gives "Table7". Any other
// name comes back unchanged.
QString TFolderNameSpelling::Spelled(const QString& name) const
{
    const QString lower = name.toLower();
    if (const auto known = names_.constFind(lower); known != names_.constEnd())
        return *known;
    const QString stem = StemOf(lower);
    if (stem.size() < lower.size())
        if (const auto known = stems_.constFind(stem); known != stems_.constEnd())
            return *known + name.mid(stem.size());
    return name;
}

// Writes a new SQLite file at TargetPath from the open server database. On any failure, including
// a stop, the file is removed and the result is false.
bool SnapshotServerDatabase(QSqlDatabase& db, const QString& targetPath, const TFolderNameSpelling& spelling,
    const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    if (stopped)
        *stopped = false;
    if (!db.isOpen() || !IsPostgres(db)) {
        SetError(error, QStringLiteral("The server database is not open"));
        return false;
    }
    // A journal left beside an earlier copy would be played back into the new one.
    RemoveDatabaseFile(targetPath);
    const QString connection = ThreadConnectionName(QStringLiteral("ServerSnapshot"));
    bool ok = false;
    {
        QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        target.setDatabaseName(targetPath);
        if (!target.open()) {
            SetError(error, target.lastError().text());
        } else {
            SetDatabaseFileMode(targetPath);
            RegisterSlovakFunctions(SqliteHandleOf(target));
            QSqlQuery control(db), local(target);
            // The local BEGIN makes the whole snapshot one SQLite transaction. The server
            // transaction is REPEATABLE READ, so every table is read from the same snapshot of the
            // data.
            ok = local.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                && local.exec(QStringLiteral("PRAGMA synchronous=FULL"))
                && local.exec(QStringLiteral("BEGIN"))
                // Its tables are read whole, which may take longer than a statement of the
                // program otherwise may.
                && RunOnServer(control, QStringLiteral("SET LOCAL statement_timeout = 0"), {},
                    { QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") });
            if (!ok)
                SetError(error, control.lastError().isValid() ? control.lastError().text() : local.lastError().text());
            ok = ok && WriteSnapshot(db, target, spelling, progress, stopped, error);
            // The read transaction only read: its end changes nothing on the server.
            if (db.isOpen())
                RunOnServer(control, QStringLiteral("ROLLBACK"));
            // COMMIT runs only when everything succeeded; any other outcome rolls back and then
            // deletes the file below.
            if (ok && !local.exec(QStringLiteral("COMMIT"))) {
                SetError(error, local.lastError().text());
                ok = false;
            }
            if (!ok)
                local.exec(QStringLiteral("ROLLBACK"));
        }
        target.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        RemoveDatabaseFile(targetPath);
    return ok;
}

namespace {

// The SQLite tables of Source that are the program's (the counters table left out; a
// backup an earlier version took may hold another program's table too) with their
// statements, in name order.
bool SourceTables(QSqlDatabase& source, QList<std::pair<QString, QString>>& tables, QString* error)
{
    // Each entry pairs a table name with the CREATE statement SQLite stored for it; CopyIntoServer
    // replays that statement on the server unchanged. The name order fixes the order of the
    // restore and of its progress.
    QSqlQuery query(source);
    if (!ExecBound(query,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                           "ESCAPE '!' AND name <> ? ORDER BY name"),
            { QString::fromLatin1(kChangeCounterTable) }, error))
        return false;
    const QSet<int> groups = ProgramGroups(source);
    while (query.next())
        if (IsProgramTable(query.value(0).toString(), groups))
            tables.append({ query.value(0).toString(), query.value(1).toString() });
    return true;
}

// Copies the rows of Table from the SQLite source into the server table just made.
bool CopySourceRows(QSqlDatabase& source, QSqlDatabase& db, const QString& table, QString* error)
{
    // The column names come from the SELECT's own record, so the insert lists the same columns in
    // the same order and binds by position. An empty table prepares the insert but inserts
    // nothing.
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!ExecBound(read, QStringLiteral("SELECT * FROM ") + QuoteName(table), {}, error))
        return false;
    const QSqlRecord record = read.record();
    QStringList columns, marks;
    for (int c = 0; c < record.count(); ++c) {
        columns << QuoteName(record.fieldName(c));
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(db);
    if (!PrepareQuery(insert,
            QStringLiteral("INSERT INTO ") + QuoteName(table) + QStringLiteral(" (")
                + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
                + QLatin1Char(')'))) {
        SetError(error, QStringLiteral("%1: %2").arg(table, insert.lastError().text()));
        return false;
    }
    while (read.next()) {
        for (int c = 0; c < record.count(); ++c)
            insert.bindValue(c, read.value(c));
        if (!insert.exec()) {
            SetError(error, QStringLiteral("%1: %2").arg(table, insert.lastError().text()));
            return false;
        }
    }
    return true;
}

// Sets the identity of Table's autoinc key past the source's counter and largest ID.
bool SetServerIdentity(QSqlDatabase& source, QSqlDatabase& db, const QString& table, QString* error)
{
    QSqlQuery query(source);
    QString key;
    if (ExecBound(query, QStringLiteral("PRAGMA table_info(") + QuoteName(table) + QLatin1Char(')')))
        while (query.next())
            if (query.value(5).toInt() == 1
                && query.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                key = query.value(1).toString();
    if (key.isEmpty())
        return true;
    qint64 counter = 0;
    if (ExecBound(query, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), { table }) && query.next())
        counter = query.value(0).toLongLong();
    QSqlQuery set(db);
    // The third argument of setval is true when the counter or the largest ID is above 0, so the
    // next value follows it: counter 40 and largest ID 35 set 40, and the next ID is 41. With both
    // at 0, it sets 1 as not yet used, so the next ID is 1.
    return ExecBound(set,
        QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), greatest(?, (SELECT coalesce(max(%1), 0) FROM "
                       "%2), 1), greatest(?, (SELECT coalesce(max(%1), 0) FROM %2)) > 0)")
            .arg(QuoteName(key), QuoteName(table)),
        { QuoteName(table), key, counter, counter }, error);
}

// SET LOCAL lasts only until the current server transaction ends. The drops, creates and inserts
// all run in that caller's transaction, which this function neither begins nor ends.
bool CopyIntoServer(QSqlDatabase& source, QSqlDatabase& db, const QStringList& replaced,
    const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    // Whole tables are written and indexed, which may take longer than a statement of
    // the program otherwise may.
    QSqlQuery unbounded(db);
    if (!RunOnServer(unbounded, QStringLiteral("SET LOCAL statement_timeout = 0"), {}, {}, error))
        return false;
    QList<std::pair<QString, QString>> tables;
    if (!SourceTables(source, tables, error))
        return false;
    // Dropped are the tables named in Replaced and those the source brings, compared
    // case-insensitively on the server; the counters table is never dropped here.
    QStringList gone = replaced;
    for (const auto& table : std::as_const(tables))
        gone << table.first;
    const QString counters = QString::fromLatin1(kChangeCounterTable);
    QSqlQuery step(db);
    for (const QString& present : TableNames(db)) {
        if (present.compare(counters, Qt::CaseInsensitive) == 0 || !gone.contains(present, Qt::CaseInsensitive))
            continue;
        if (!ExecBound(step, QStringLiteral("DROP TABLE ") + QuoteName(present), {}, error))
            return false;
    }
    int done = 0;
    for (const auto& [name, sql] : std::as_const(tables)) {
        if (!ExecBound(step, sql, {}, error) || !CopySourceRows(source, db, name, error)
            || !SetServerIdentity(source, db, name, error))
            return false;
        QSqlQuery indexes(source);
        // sql IS NOT NULL leaves out the indexes SQLite makes by itself for PRIMARY KEY and UNIQUE
        // constraints; the replayed CREATE TABLE already carries those.
        if (!ExecBound(indexes,
                QStringLiteral(
                    "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                { name }, error))
            return false;
        while (indexes.next())
            if (!ExecBound(step, indexes.value(0).toString(), {}, error))
                return false;
        ++done;
        if (progress && !progress(done, int(tables.size()))) {
            if (stopped)
                *stopped = true;
            SetError(error, QStringLiteral("The restore was stopped; the database is unchanged"));
            return false;
        }
    }
    qint64 version = 0;
    // The counters are installed first, then every counter row goes up by one, then the user
    // version is copied from the source file.
    return InstallChangeCountersInTransaction(db, error)
        && ExecBound(step,
            QStringLiteral("UPDATE ") + QuoteName(counters) + QStringLiteral(" SET Counter = Counter + 1"), {}, error)
        && ReadUserVersion(source, version, error) && WriteUserVersion(db, version, error);
}

} // namespace

// Checks that Db is PostgreSQL and that the file exists, opens the file read-only on a connection
// of its own, and removes that connection again when done.
bool ReplaceServerTablesInTransaction(QSqlDatabase& db, const QString& sourcePath, const QStringList& replaced,
    const DatabaseCopyProgress& progress, bool* stopped, QString* error)
{
    if (stopped)
        *stopped = false;
    if (!IsPostgres(db)) {
        SetError(error, QStringLiteral("The database is no server database"));
        return false;
    }
    if (!QFileInfo::exists(sourcePath)) {
        SetError(error, QStringLiteral("Database file not found: %1").arg(sourcePath));
        return false;
    }
    const QString connection = ThreadConnectionName(QStringLiteral("ServerRestoreSource"));
    bool ok = false;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        source.setDatabaseName(sourcePath);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!source.open())
            SetError(error, source.lastError().text());
        else
            ok = CopyIntoServer(source, db, replaced, progress, stopped, error);
        source.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Sums pg_total_relation_size (table, indexes and TOAST data) over the ordinary tables of the
// current schema that TableNames lists, with one placeholder per name. A failed query gives 0.
qint64 ServerTablesSize(QSqlDatabase& db)
{
    const QStringList tables = TableNames(db);
    // An empty list returns before any query, which would otherwise contain an empty IN () that
    // PostgreSQL rejects.
    if (tables.isEmpty())
        return 0;
    QStringList marks;
    QVariantList names;
    for (const QString& table : tables) {
        marks << QStringLiteral("?");
        names << table;
    }
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0) FROM pg_class c WHERE c.relkind = "
                           "'r' AND c.relnamespace = to_regnamespace(current_schema()) AND c.relname IN (")
                + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
            names)
        && query.next())
        return query.value(0).toLongLong();
    return 0;
}

} // namespace orvek
