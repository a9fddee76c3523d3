/*
 * Writes to the TreeDB records table: appending a record after its texts are checked, editing a
 * record's head, and moving or deleting batches of records. A batch that passes its checks goes
 * through RunBatch, which prepares one statement and runs it for each ID inside one Post, binding
 * the shared values and then the ID, and counting rows written and rows already gone. Folder
 * column names are checked with IsFolderColumn, or taken from the table's own columns, before they
 * are spliced into SQL. BatchProgress shows and hides the batch window around a batch whose size
 * passes a threshold.
 */
#include "database/record_writes.h"

#include "core/clock.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/diagram_row_counters.h"
#include "database/field_limits.h"
#include "database/item_tables.h"
#include "database/template_query.h"
#include "engine/model_file.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <tuple>

namespace orvek {

namespace {

// The labels that name a record's fields in messages.
constexpr int kRecordNameLabelText = 359;
constexpr int kSampleIDLabelText = 765;
constexpr int kTemplateLabelText = 612;

// Shows the batch progress window for the life of a batch when it has more records
// than Threshold.
class BatchProgress {
public:
    // The window is taken only when Count exceeds Threshold; with a null window Step and the
    // destructor do nothing, so callers can step without checking.
    BatchProgress(int count, int threshold, const QString& caption)
        : window_(count > threshold ? MessageWindow() : nullptr)
    {
        if (!window_)
            return;
        window_->ShowBatch(caption, false);
        window_->SetupProgress(true, 0, count);
    }
    ~BatchProgress()
    {
        if (window_)
            window_->HideBatch();
    }
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;
    void Step(int done)
    {
        if (window_)
            window_->StepProgress(done);
    }

private:
    MessageWindowService* window_;
};

// Runs Statement once per ID in one post, with the ID bound last. Skip, when given,
// decides per record before the statement whether it is kept.
TRecordBatch RunBatch(QSqlDatabase& db, const QVector<qint64>& ids, const QString& statement,
    const QVariantList& values, int progressAbove, const QString& caption,
    const std::function<bool(QSqlQuery&, qint64)>& keep = {})
{
    TRecordBatch batch;
    // An empty ID list is reported as posted with zero counts, without a post or a progress
    // window.
    if (ids.isEmpty()) {
        batch.Posted = true;
        return batch;
    }
    BatchProgress progress(int(ids.size()), progressAbove, caption);
    batch.Posted = Post(
        db,
        [&](QString* error) {
            // The counters are zeroed at the start of the work so they describe this one pass over
            // the IDs.
            batch.Done = batch.Missing = batch.Locked = 0;
            QSqlQuery write(db), read(db);
            if (!PrepareQuery(write, statement)) {
                SetError(error, write.lastError().text());
                return false;
            }
            int step = 0;
            for (const qint64 id : ids) {
                progress.Step(++step);
                // A true from Keep passes the record over without counting it as done or missing;
                // the caller counts it itself, as DeleteRecordsForGood does for locks.
                if (keep && keep(read, id))
                    continue;
                for (int i = 0; i < values.size(); ++i)
                    write.bindValue(i, values.at(i));
                // The shared values take positions 0 to n-1 and the ID position n; with three
                // folder columns, for example, the deleted-folder value is bound at 0, 1 and 2 and
                // the ID at 3.
                write.bindValue(int(values.size()), id);
                if (!write.exec()) {
                    SetError(error, write.lastError().text());
                    return false;
                }
                // Zero affected rows is counted as missing and the batch goes on; only a failed
                // exec aborts the post.
                if (write.numRowsAffected() > 0)
                    ++batch.Done;
                else
                    ++batch.Missing;
            }
            return true;
        },
        &batch.Error);
    if (!batch.Posted)
        batch.Done = batch.Missing = batch.Locked = 0;
    return batch;
}

} // namespace

QString RecordTextsProblem(QSqlDatabase& db, const TNewRecord& record)
{
    // The author's name is checked first, then the three texts in the order listed; the first
    // problem found is returned and the rest are not checked.
    if (const QString author = AuthorNameProblem(record.UserName); !author.isEmpty())
        return author;
    const struct {
        const char* column;
        const QString& text;
        int label;
    } fields[] = {
        { "NazovMerania", record.RecordName, kRecordNameLabelText },
        { "SampleID", record.SampleID, kSampleIDLabelText },
        { "NazovVzoru", record.TemplateName, kTemplateLabelText },
    };
    for (const auto& field : fields)
        if (const QString problem = FieldTextProblem(
                db, kTreeTable, QString::fromLatin1(field.column), field.text, FieldLabelName(GetString(field.label)));
            !problem.isEmpty())
            return problem;
    return QString();
}

qint64 AppendRecord(QSqlDatabase& db, const TNewRecord& record, QString* error)
{
    // The folder column is spliced into the INSERT, so a name that is not a folder column is
    // refused before any text check or post.
    if (!IsFolderColumn(record.FolderColumn)) {
        SetError(error, QStringLiteral("%1 is not a folder column").arg(record.FolderColumn));
        return -1;
    }
    if (const QString problem = RecordTextsProblem(db, record); !problem.isEmpty()) {
        SetError(error, problem);
        return -1;
    }
    // Ten placeholders plus a literal 0 for Deleted; the value list below must keep the same
    // column order.
    const QString sql = QStringLiteral("INSERT INTO TreeDB (GroupID, ") + QuoteName(record.FolderColumn)
        + QStringLiteral(", MenoPracovnika, PracovnikID, FromTemplateID, SampleID, Deleted, Datum, NazovMerania, "
                         "NazovVzoru, Strom) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
    // The date is stored as yyyy-MM-dd text, the format ReadRecordHead parses back.
    const QVariantList values { record.GroupID,
        record.FolderID.isEmpty() ? QString::fromLatin1(kUnassignedFolder) : record.FolderID, record.UserName,
        record.UserID, record.FromTemplateID, record.SampleID, Today().toString(QStringLiteral("yyyy-MM-dd")),
        record.RecordName, record.TemplateName, record.Diagram };
    qint64 id = -1;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query, sql, values, workError))
                return false;
            id = LastInsertId(db, query).toLongLong();
            // An ID of 0 or less makes the work fail, so the caller gets -1 rather than an
            // unusable ID.
            return id > 0;
        },
        error);
    return ok ? id : -1;
}

qint64 AppendRecordFromFile(QSqlDatabase& db, const TNewRecord& record, const QString& fileName, QString* error)
{
    QString plainName;
    if (!UnscrambleModelFileToTemp(fileName, plainName, error))
        return -1;
    QFile plain(plainName);
    const bool read = plain.open(QIODevice::ReadOnly);
    TNewRecord withDiagram = record;
    if (read)
        withDiagram.Diagram = QString::fromUtf8(plain.readAll());
    else
        SetError(error, plain.errorString());
    // The unscrambled temporary file is closed and removed whether or not it could be read, before
    // the append runs.
    plain.close();
    plain.remove();
    return read ? AppendRecord(db, withDiagram, error) : -1;
}

QString CopyRecordName(const QString& name)
{
    return name + QStringLiteral(" (") + GetString(880) + QLatin1Char(')');
}

bool ReadRecordHead(QSqlDatabase& db, qint64 id, TRecordHead& head)
{
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("SELECT Datum, NazovMerania, SampleID, MenoPracovnika FROM TreeDB WHERE ID = ?"), { id })
        || !query.next())
        return false;
    // A stored date in another format gives an invalid QDate, not a failure.
    head.Datum = QDate::fromString(query.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
    head.NazovMerania = query.value(1).toString();
    head.SampleID = query.value(2).toString();
    head.MenoPracovnika = query.value(3).toString();
    return true;
}

THeadWrite WriteRecordHead(QSqlDatabase& db, qint64 id, const TRecordHead& head, QString* error)
{
    TRecordHead stored;
    if (!ReadRecordHead(db, id, stored)) {
        SetError(error, QStringLiteral("TreeDB has no record %1").arg(id));
        return THeadWrite::Failed;
    }
    // MenoPracovnika is neither compared nor written; two invalid dates compare equal, so
    // unreadable dates with matching texts count as unchanged.
    if (stored.Datum == head.Datum && stored.NazovMerania == head.NazovMerania && stored.SampleID == head.SampleID)
        return THeadWrite::Unchanged;
    // Only the two texts are checked against their columns; Datum is written as formatted text
    // without a check.
    for (const auto& [column, text, label] : { std::tuple { "NazovMerania", head.NazovMerania, kRecordNameLabelText },
             std::tuple { "SampleID", head.SampleID, kSampleIDLabelText } })
        if (const QString problem
            = FieldTextProblem(db, kTreeTable, QString::fromLatin1(column), text, FieldLabelName(GetString(label)));
            !problem.isEmpty()) {
            SetError(error, problem);
            return THeadWrite::Failed;
        }
    int rows = 0;
    if (!PostStatement(db, QStringLiteral("UPDATE TreeDB SET Datum = ?, NazovMerania = ?, SampleID = ? WHERE ID = ?"),
            { head.Datum.toString(QStringLiteral("yyyy-MM-dd")), head.NazovMerania, head.SampleID, id }, error, &rows))
        return THeadWrite::Failed;
    // A record deleted between the read above and this update affects no row and is reported as
    // failed.
    if (rows != 1) {
        SetError(error, QStringLiteral("TreeDB has no record %1").arg(id));
        return THeadWrite::Failed;
    }
    return THeadWrite::Written;
}

TRecordBatch MoveRecordsToFolder(
    QSqlDatabase& db, const QVector<qint64>& ids, const QString& folderColumn, const QString& folder)
{
    if (!IsFolderColumn(folderColumn)) {
        TRecordBatch refused;
        refused.Error = QStringLiteral("%1 is not a folder column").arg(folderColumn);
        return refused;
    }
    // The threshold equals the batch size, so Count never exceeds it and folder moves never show
    // the progress window.
    return RunBatch(db, ids,
        QStringLiteral("UPDATE TreeDB SET ") + QuoteName(folderColumn) + QStringLiteral(" = ? WHERE ID = ?"),
        { folder }, ids.size(), QString());
}

TRecordBatch MoveRecordsToDeletedFolder(QSqlDatabase& db, const QVector<qint64>& ids, const QString& caption)
{
    QStringList sets;
    QVariantList values;
    // Every folder column the table actually has is set, so the record lands in the deleted folder
    // under each of them; a table with none refuses the batch unposted.
    for (const QString& column : ColumnNames(db, kTreeTable))
        if (IsFolderColumn(column)) {
            sets << QuoteName(column) + QStringLiteral(" = ?");
            values << QString::fromLatin1(kDeletedFolder);
        }
    if (sets.isEmpty()) {
        TRecordBatch refused;
        refused.Error = QStringLiteral("TreeDB has no folder column");
        return refused;
    }
    return RunBatch(db, ids,
        QStringLiteral("UPDATE TreeDB SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"),
        values, kBinMoveProgressAbove, caption);
}

TRecordBatch DeleteRecordsForGood(
    QSqlDatabase& db, const QVector<qint64>& ids, int currentUserID, const QString& caption)
{
    int locked = 0;
    TRecordBatch batch = RunBatch(db, ids, QStringLiteral("DELETE FROM TreeDB WHERE ID = ?"), {}, kDeleteProgressAbove,
        caption, [&](QSqlQuery& read, qint64 id) {
            // A record that cannot be read is not kept back: the DELETE then runs, affects no row
            // and counts as missing.
            if (!ExecBound(read, QStringLiteral("SELECT OpenedByUserID FROM TreeDB WHERE ID = ?"), { id })
                || !read.next())
                return false;
            const int owner = read.value(0).toInt();
            read.finish();
            // Owner 0 means nobody holds the lock; the current user's own lock does not block the
            // deletion.
            if (owner == 0 || owner == currentUserID)
                return false;
            ++locked;
            return true;
        });
    // Locked is copied only for a posted batch, matching the zeroed counts of a failed one.
    if (batch.Posted)
        batch.Locked = locked;
    return batch;
}

} // namespace orvek
