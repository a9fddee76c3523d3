/*
 * Runs one SELECT into an answer table in a folder's local database, reads the whole answer into
 * memory, and can sort those rows and rewrite the table in the new order without running the
 * SELECT again. Open takes one of two paths. On a local source it attaches the answer database and
 * creates the table straight from the statement. On a Postgres source CopyServerAnswer copies the
 * rows over. Both end in OpenCursor, which fills columns_, rows_ and rowids_ and sets active_.
 * Field, RowCount and SortAnswerTable work only on that state, so Open must succeed first; Close
 * clears it and may drop the table.
 */
#include "database/sortable_query.h"

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "platform/collation.h"
#include "platform/db_session.h"
#include "platform/error_text.h"
#include "platform/server_faults.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <vector>

namespace orvek {

TSortableQuery::~TSortableQuery()
{
    // Closing here drops the answer table when AnswerDelete is set and the query is still open; a
    // query never opened leaves its table alone.
    Close();
}

void TSortableQuery::UsePrivateAnswerFolder(const QString& folder)
{
    // The folder lies under TempDir and is created if missing, so that AnswerDatabase can create
    // its database file on the next line.
    AnswerDirectory = QDir(TempDir).filePath(folder);
    QDir().mkpath(AnswerDirectory);
    // UniqueFileName only guarantees a name no file in TempDir has; the loop draws again while a
    // table of that name already exists in the answer database. When that database did not open,
    // the first name is taken.
    QSqlDatabase db = AnswerDatabase(true);
    QString name;
    do
        name = UniqueFileName(TempDir, QStringLiteral("Answer"), QStringLiteral("db"));
    while (db.isOpen() && TableExists(db, name));
    AnswerTableName = name;
}

QString TSortableQuery::AnswerTable() const
{
    // Either kind of separator counts, whichever comes last; "C:\tmp/Answer7.db" yields
    // "Answer7.db" and then "Answer7". With no separator, lastIndexOf gives -1 and mid(0) keeps
    // the whole name.
    const qsizetype separator
        = std::max(AnswerTableName.lastIndexOf(QLatin1Char('\\')), AnswerTableName.lastIndexOf(QLatin1Char('/')));
    QString name = AnswerTableName.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 is not an extension: ".db" stays ".db".
    return dot > 0 ? name.left(dot) : name;
}

QString TSortableQuery::DriverName() const
{
    // Only ttDBase maps to DBASE; ttDefault, ttParadox and ttASCII all report PARADOX.
    return AnswerTableType == TTableType::ttDBase ? QStringLiteral("DBASE") : QStringLiteral("PARADOX");
}

QString TSortableQuery::AnswerConnection() const
{
    // The connection name comes from the folder's absolute path, so two queries answering into the
    // same folder share one connection name.
    return QStringLiteral("Answer:") + QDir(AnswerDirectory).absolutePath();
}

QSqlDatabase TSortableQuery::AnswerDatabase(bool createMissing, QString* error) const
{
    // The answers are thrown away with the list: written without syncs to disk.
    return OpenFolderDatabase(AnswerConnection(), AnswerDirectory, createMissing, error, TDurability::Scratch);
}

bool TSortableQuery::Open(QString* error)
{
    // An open query is not run again; Reopen is the way to refresh the rows.
    if (active_)
        return true;
    if (RequestLive) {
        SetError(error, QString::fromLatin1(kRequestLiveText));
        return false;
    }
    if (!session_) {
        SetError(error, QStringLiteral("The query has no session"));
        return false;
    }
    QSqlDatabase source = session_->Database(DatabaseName, false, error);
    if (!source.isOpen())
        return false;
    // A Postgres source cannot attach a local file, so its rows are copied over; every other
    // source is treated as SQLite below.
    if (IsPostgres(source))
        return CopyServerAnswer(source, error) && OpenCursor(error);
    QSqlQuery query(source);
    const QString answer = QuoteName(AnswerTable());
    // The answer folder's database is attached to the source connection itself, so CREATE TABLE AS
    // can fill it in one statement.
    if (!ExecBound(
            query, QStringLiteral("ATTACH DATABASE ? AS answer"), { FolderDatabasePath(AnswerDirectory) }, error))
        return false;
    ExecBound(query, QStringLiteral("PRAGMA answer.synchronous=OFF"));
    // The answer table is private to this process: writing it needs no lock on the
    // shared database, which is only read, and no sync to disk, since it is thrown
    // away with the list.
    bool ok = true;
    // With AnswerOverwrite false, an existing table of the answer's name is an error rather than
    // being replaced.
    if (!AnswerOverwrite
        && ExecBound(query, QStringLiteral("SELECT 1 FROM answer.sqlite_master WHERE type = 'table' AND name = ?"),
            { AnswerTable() })
        && query.next()) {
        SetError(error, QStringLiteral("The answer table %1 exists").arg(AnswerTable()));
        ok = false;
    }
    ok = ok && ExecBound(query, QStringLiteral("DROP TABLE IF EXISTS answer.") + answer, {}, error)
        && ExecBound(
            query, QStringLiteral("CREATE TABLE answer.") + answer + QStringLiteral(" AS ") + SQL, Params, error);
    // The statement is finished before DETACH, because SQLite refuses to detach a database while a
    // statement on the connection is still active. DETACH runs on failure too, so the source
    // connection never keeps the attachment.
    query.finish();
    ExecBound(query, QStringLiteral("DETACH DATABASE answer"));
    if (!ok)
        return false;
    return OpenCursor(error);
}

namespace {

// The declared type of an answer column that holds values of Type.
QString AnswerColumnType(QMetaType type)
{
    // The declared type begins with its own space so that it can be appended to a quoted name.
    // Types outside the list give an empty string, and the column is declared without a type. Bool
    // is stored as INTEGER.
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral(" INTEGER");
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral(" REAL");
    case QMetaType::QByteArray:
        return QStringLiteral(" BLOB");
    case QMetaType::QString:
        return QStringLiteral(" TEXT");
    default:
        return QString();
    }
}

} // namespace

bool TSortableQuery::Reopen(QString* error, bool* kept)
{
    // Kept is reset first, so it is true only on the outage path below.
    if (kept)
        *kept = false;
    // Only an open query on a server database is refreshed in place; any other query is closed
    // (its table possibly dropped) and opened again from scratch.
    if (active_ && session_ && !RequestLive && IsServerLocation(session_->AliasFolder(DatabaseName))) {
        QString why;
        QSqlDatabase source = session_->Database(DatabaseName, false, &why);
        bool written = false;
        // A source that does not open leaves Written false, so its connection fault keeps the old
        // rows as well.
        if (source.isOpen() && CopyServerAnswer(source, &why, &written)) {
            rows_.clear();
            rowids_.clear();
            return OpenCursor(error);
        }
        SetError(error, why);
        // Rows survive only when the answer table was untouched and the failure is a connection
        // fault. Once writing began, the table no longer matches rows_, so the query is closed.
        if (!written && IsConnectionFault(why)) {
            if (kept)
                *kept = true;
            return false;
        }
        Close();
        return false;
    }
    Close();
    return Open(error);
}

bool TSortableQuery::CopyServerAnswer(QSqlDatabase& source, QString* error, bool* written)
{
    if (written)
        *written = false;
    QSqlDatabase answers = AnswerDatabase(true, error);
    if (!answers.isOpen())
        return false;
    if (!AnswerOverwrite && TableExists(answers, AnswerTable())) {
        SetError(error, QStringLiteral("The answer table %1 exists").arg(AnswerTable()));
        return false;
    }
    QSqlQuery query(source);
    // Forward only: each server row is read once, inside the write loop.
    query.setForwardOnly(true);
    if (!ExecBound(query, SQL, Params, error))
        return false;
    // The answer's columns, a repeated name numbered as SQLite numbers it ("ID:1").
    const QSqlRecord record = query.record();
    QStringList columns, marks;
    QSet<QString> taken;
    // Names are compared case-insensitively and numbered until free. For fields ID, ID and id the
    // columns become "ID", "ID:1" and "id:2", because "id" and "id:1" are both taken by then. Each
    // column's type comes from the server field's meta type.
    for (int c = 0; c < record.count(); ++c) {
        QString name = record.fieldName(c);
        for (int n = 1; taken.contains(name.toLower()); ++n)
            name = record.fieldName(c) + QLatin1Char(':') + QString::number(n);
        taken << name.toLower();
        columns << QuoteName(name) + AnswerColumnType(record.field(c).metaType());
        marks << QStringLiteral("?");
    }
    const QString table = QuoteName(AnswerTable());
    // Written turns true only after the server has run the statement; a failure while writing
    // locally still counts as written, so Reopen then closes the query.
    if (written)
        *written = true;
    // Post receives the whole write: drop, create, then one prepared INSERT bound by column
    // position for each server row. Any step's error goes to workError and stops the work.
    return Post(
        answers,
        [&](QString* workError) {
            QSqlQuery write(answers);
            if (!ExecBound(write, QStringLiteral("DROP TABLE IF EXISTS ") + table, {}, workError)
                || !ExecBound(write,
                    QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                        + QLatin1Char(')'),
                    {}, workError))
                return false;
            if (!PrepareQuery(write,
                    QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (")
                        + marks.join(QStringLiteral(", ")) + QLatin1Char(')'))) {
                SetError(workError, write.lastError().text());
                return false;
            }
            while (query.next()) {
                for (int c = 0; c < record.count(); ++c)
                    write.bindValue(c, query.value(c));
                if (!write.exec()) {
                    SetError(workError, write.lastError().text());
                    return false;
                }
            }
            return true;
        },
        error);
}

bool TSortableQuery::OpenCursor(QString* error)
{
    QSqlDatabase db = AnswerDatabase(true, error);
    if (!db.isOpen())
        return false;
    QSqlQuery cursor(db);
    cursor.setForwardOnly(true);
    // rowid is selected as column 0 and ORDER BY rowid gives the stored order, which
    // SortAnswerTable rewrites.
    if (!ExecBound(cursor,
            QStringLiteral("SELECT rowid, * FROM ") + QuoteName(AnswerTable()) + QStringLiteral(" ORDER BY rowid"), {},
            error))
        return false;
    columns_ = cursor.record();
    // The rowid column is removed, so columns_ and each row hold only the answer's own columns and
    // Field's numbers match them.
    columns_.remove(0);
    rows_.clear();
    rowids_.clear();
    const int count = columns_.count();
    while (cursor.next()) {
        rowids_.push_back(cursor.value(0).toLongLong());
        QVector<QVariant> row(count);
        for (int field = 0; field < count; ++field)
            row[field] = cursor.value(field + 1);
        rows_.push_back(std::move(row));
    }
    cursor.finish();
    // active_ is set only after every row has been read; a failure above leaves the query closed.
    active_ = true;
    return true;
}

QVariant TSortableQuery::Field(int row, int field) const
{
    // Field(0, 1) returns rows_[0][0]; a closed query or an out-of-range row or field gives an
    // empty QVariant.
    if (!active_ || row < 0 || row >= rows_.size() || field < 1 || field > columns_.count())
        return QVariant();
    return rows_[row][field - 1];
}

void TSortableQuery::Close()
{
    // An inactive query returns at once, so a second Close drops nothing.
    if (!active_)
        return;
    rows_.clear();
    rowids_.clear();
    columns_ = QSqlRecord();
    active_ = false;
    if (AnswerDelete) {
        // createMissing is false, so closing never creates the answer database file just to drop a
        // table in it.
        QSqlDatabase db = AnswerDatabase(false);
        if (db.isOpen())
            PostStatement(db, QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(AnswerTable()));
    }
}

namespace {

// A value's place in the answer's sort, as SQLite orders skcz_key(value): NULL first,
// then numbers by value (integers and reals compared exactly), then texts by their
// Slovak/Czech key, then blobs by their bytes.
struct SortValue {
    // The rank order is Null < Number < Bytes. Texts and blobs share Bytes and are told apart by
    // the first byte, so every text sorts before every blob.
    enum Rank { Null, Number, Bytes } rank = Null;
    bool integer = false;
    qint64 i = 0;
    double d = 0;
    QByteArray bytes; // a text: "\0" + its key; a blob: "\1" + its bytes
};

int CompareNumbers(const SortValue& a, const SortValue& b)
{
    if (a.integer && b.integer)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    // Mixed integer and real values are compared as long double: 3 against 2.5 gives 1.
    const long double x = a.integer ? static_cast<long double>(a.i) : static_cast<long double>(a.d);
    const long double y = b.integer ? static_cast<long double>(b.i) : static_cast<long double>(b.d);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareSortValues(const SortValue& a, const SortValue& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == SortValue::Number)
        return CompareNumbers(a, b);
    if (a.rank == SortValue::Bytes)
        return a.bytes.compare(b.bytes) < 0 ? -1 : (a.bytes == b.bytes ? 0 : 1);
    // Two NULLs are equal and fall through to the next sort field.
    return 0;
}

} // namespace

bool TSortableQuery::SortAnswerTable(int fieldCount, const QVector<int>& fieldNumbers, const QVector<int>& sortOrders,
    const QVector<bool>& caseInsensitive, int& recordsSorted, QString* error)
{
    if (!active_) {
        SetError(error, QStringLiteral("The query is not open"));
        return false;
    }
    QVector<int> fields;
    for (int i = 0; i < fieldCount; ++i) {
        // A missing entry in fieldNumbers reads as 0, which gives the error for field 0. Field 3
        // of a two-column answer is refused as "No field 3".
        const int field = fieldNumbers.value(i) - 1;
        if (field < 0 || field >= columns_.count()) {
            SetError(error, QStringLiteral("No field %1 in the answer table").arg(field + 1));
            return false;
        }
        fields << field;
    }
    // The rows are in memory in the answer's order: each row's keys are computed once
    // (a text's key once per distinct text of its column), the rows are sorted stably
    // (ties keep the answer's order), and the answer table is written again in the new
    // order, as sorting it in place would leave it.
    const qsizetype count = rows_.size();
    std::vector<std::vector<SortValue>> keys(
        static_cast<size_t>(count), std::vector<SortValue>(static_cast<size_t>(fieldCount)));
    for (int k = 0; k < fieldCount; ++k) {
        const bool fold = caseInsensitive.value(k);
        QHash<QString, QByteArray> textKeys;
        for (qsizetype row = 0; row < count; ++row) {
            const QVariant& value = rows_[row][fields[k]];
            SortValue& key = keys[size_t(row)][size_t(k)];
            // A NULL keeps the default Null rank and sorts first.
            if (value.isNull())
                continue;
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                key.rank = SortValue::Number;
                key.integer = true;
                key.i = value.toLongLong();
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                key.rank = SortValue::Number;
                key.d = value.toDouble();
                break;
            case QMetaType::QByteArray:
                key.rank = SortValue::Bytes;
                key.bytes = QByteArray(1, '\1') + value.toByteArray();
                break;
            default: {
                key.rank = SortValue::Bytes;
                const QString text = value.toString();
                auto found = textKeys.constFind(text);
                if (found == textKeys.constEnd())
                    found = textKeys.insert(text, QByteArray(1, '\0') + SlovakSortKey(fold ? text.toUpper() : text));
                key.bytes = *found;
                break;
            }
            }
        }
    }
    std::vector<qsizetype> order(static_cast<size_t>(count));
    for (qsizetype row = 0; row < count; ++row)
        order[size_t(row)] = row;
    // The comparator stops at the first sort field that differs. An order of 1 sorts that field
    // descending; any other value sorts ascending. Returning false for rows equal on every field
    // keeps them in their old order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (int k = 0; k < fieldCount; ++k) {
            const int c = CompareSortValues(keys[size_t(a)][size_t(k)], keys[size_t(b)][size_t(k)]);
            if (c != 0)
                return sortOrders.value(k) == 1 ? c > 0 : c < 0;
        }
        return false;
    });
    // The rowids of the answer in the new order, as a JSON array for one statement.
    QByteArray rowids = "[";
    for (qsizetype row = 0; row < count; ++row) {
        if (row)
            rowids += ',';
        // The array lists the old rowids in the new order: rowids 1, 2, 3 with order [2, 0, 1]
        // give "[3,1,2]".
        rowids += QByteArray::number(rowids_[order[size_t(row)]]);
    }
    rowids += ']';
    bool ok = false;
    {
        // createMissing is false: an open query's database already exists.
        QSqlDatabase db = AnswerDatabase(false, error);
        const QString table = QuoteName(AnswerTable());
        const QString sorted = QuoteName(AnswerTable() + QStringLiteral("_sorted"));
        ok = db.isOpen()
            && Post(
                db,
                [&](QString* workError) {
                    QSqlQuery query(db);
                    // CREATE … AS SELECT … WHERE 0 copies the columns without rows. json_each's
                    // key is the array index, so rows are inserted in the new order; the old table
                    // is then dropped and the sorted one takes its name.
                    return ExecBound(query, QStringLiteral("DROP TABLE IF EXISTS ") + sorted, {}, workError)
                        && ExecBound(query,
                            QStringLiteral("CREATE TABLE ") + sorted + QStringLiteral(" AS SELECT * FROM ") + table
                                + QStringLiteral(" WHERE 0"),
                            {}, workError)
                        && ExecBound(query,
                            QStringLiteral("INSERT INTO ") + sorted
                                + QStringLiteral(" SELECT t.* FROM json_each(?) AS j ") + QStringLiteral("JOIN ")
                                + table + QStringLiteral(" AS t ON t.rowid = j.value ORDER BY j.key"),
                            { QString::fromLatin1(rowids) }, workError)
                        && ExecBound(query, QStringLiteral("DROP TABLE ") + table, {}, workError)
                        && ExecBound(query,
                            QStringLiteral("ALTER TABLE ") + sorted + QStringLiteral(" RENAME TO ") + table, {},
                            workError);
                },
                error);
    }
    // On failure rows_ keep their old order and the query stays open.
    if (!ok)
        return false;
    // The new table numbers its rows from 1 in the new order.
    QVector<QVector<QVariant>> rows;
    rows.reserve(count);
    for (qsizetype row : order)
        rows.push_back(std::move(rows_[row]));
    rows_ = std::move(rows);
    for (qsizetype row = 0; row < count; ++row)
        rowids_[row] = row + 1;
    recordsSorted = int(count);
    return true;
}

} // namespace orvek
