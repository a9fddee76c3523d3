/*
 * Manages folder groups. Each group is a MeasureNameList row with two folder tables, MeasureID<g>
 * and TemplateID<g>, and a column IDDB<g> in TreeDB and TemplateDB. Create, delete and rename
 * first check the name or the group's use, change rows and schema through Post or PostStatement,
 * then refresh the globals GroupList and GroupCount with ReadGroupList.
 * PrepareTemplateFolderTables adds template folder tables that are missing. CollectSubfolderIds
 * walks a folder table's OwnerID links.
 */
#include "database/folder_groups.h"

#include "core/string_table.h"
#include "core/text_pieces.h"
#include "database/data_module.h"
#include "database/diagram_row_counters.h"
#include "database/field_limits.h"
#include "platform/sql_database.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// The name as it is stored, or empty with Reason when it cannot be: the size is the
// one MeasureNameList.Description declares in Db.
QString CheckedGroupName(QSqlDatabase& db, const QString& name, QString* reason)
{
    // Only the name's first line is used, trimmed: "  Lab\nx" gives "Lab". The size falls back to
    // kGroupNameSize when the schema declares none.
    const QString trimmed = FirstLineOf(name).trimmed();
    const int declared = FieldSize(db, QStringLiteral("MeasureNameList"), QStringLiteral("Description"));
    const int size = declared > 0 ? declared : kGroupNameSize;
    // Checks run in order: empty, too long, then NUL. An empty return is the refusal, so callers
    // test the result, not Reason.
    if (trimmed.isEmpty())
        SetReason(reason, GetString(21700));
    else if (trimmed.size() > size)
        SetReason(reason, GetString(21701, { size }));
    else if (const QString nul = NulTextProblem(trimmed, FieldLabelName(GetString(833))); !nul.isEmpty())
        SetReason(reason, nul);
    else
        return trimmed;
    return QString();
}

constexpr int kFolderNameEmptyText = 21600;

// A database refusal as the user reads it.
QString FailureText(const QString& error)
{
    return GetString(21702, { error });
}

const char* const kDiagramTables[] = { "TreeDB", "TemplateDB" };

bool CreateFolderTable(QSqlQuery& query, const QString& table, QString* error)
{
    // CREATE IF NOT EXISTS and INSERT OR IGNORE let this run on a table that already exists
    // without failing on its root rows.
    const QString insert = QStringLiteral("INSERT OR IGNORE INTO ") + QuoteName(table)
        + QStringLiteral(" (ID, OwnerID, Description) VALUES (?, '', ?)");
    return ExecBound(query,
               QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(table)
                   + QStringLiteral(
                       " (ID VARCHAR(5) NOT NULL PRIMARY KEY, OwnerID VARCHAR(5), Description VARCHAR(100))"),
               {}, error)
        && ExecBound(query, insert, { QStringLiteral("0"), GetString(832) }, error)
        && ExecBound(query, insert, { QStringLiteral("1"), GetString(878) }, error);
}

int CountRows(QSqlQuery& query, const QString& sql, int groupId, bool& ok, QString* error)
{
    // Ok is shared across chained counts: after the first failure the remaining counts are skipped
    // and give 0, so the caller checks Ok once.
    if (!ok)
        return 0;
    // A query that returns no row counts as a failure.
    ok = ExecBound(query, sql, { groupId }, error) && query.next();
    return ok ? query.value(0).toInt() : 0;
}

} // namespace

QString RecordFolderTable(int groupId)
{
    return QStringLiteral("MeasureID%1").arg(groupId);
}

QString TemplateFolderTable(int groupId)
{
    return QStringLiteral("TemplateID%1").arg(groupId);
}

QString GroupFolderColumn(int groupId)
{
    return QStringLiteral("IDDB%1").arg(groupId);
}

QString GroupNameProblem(QSqlDatabase& db, const QString& name)
{
    QString reason;
    CheckedGroupName(db, name, &reason);
    return reason;
}

QString FolderNameProblem(
    QSqlDatabase& db, const QString& folderTable, const QString& name, bool nameRequired, const QString& label)
{
    if (nameRequired && name.isEmpty())
        return GetString(kFolderNameEmptyText);
    return FieldTextProblem(db, folderTable, QStringLiteral("Description"), name, label);
}

bool CreateFolderGroup(QSqlDatabase& db, const QString& name, int& newId, QString* reason)
{
    // NewId stays 0 on every failure.
    newId = 0;
    const QString description = CheckedGroupName(db, name, reason);
    if (description.isEmpty())
        return false;
    int id = 0;
    QString error;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            if (!ExecBound(query, QStringLiteral("INSERT INTO MeasureNameList (Description) VALUES (?)"),
                    { description }, workError))
                return false;
            id = LastInsertId(db, query).toInt();
            // An ID of 0 or less from LastInsertId aborts the whole work.
            if (id <= 0) {
                *workError = QStringLiteral("MeasureNameList gave no ID");
                return false;
            }
            if (!CreateFolderTable(query, RecordFolderTable(id), workError)
                || !CreateFolderTable(query, TemplateFolderTable(id), workError))
                return false;
            const QString column = GroupFolderColumn(id);
            for (const char* table : kDiagramTables) {
                const QString tableName = QString::fromLatin1(table);
                // The column is added only when missing, compared without case. NOT NULL DEFAULT
                // '0' gives existing rows the value '0'.
                if (ColumnNames(db, tableName).contains(column, Qt::CaseInsensitive))
                    continue;
                if (!ExecBound(query,
                        QStringLiteral("ALTER TABLE ") + QuoteName(tableName) + QStringLiteral(" ADD COLUMN ")
                            + QuoteName(column) + QStringLiteral(" VARCHAR(5) NOT NULL DEFAULT '0'"),
                        {}, workError))
                    return false;
            }
            // The counters are installed once the new tables and columns exist, within the same
            // work.
            return InstallDiagramRowCountersInTransaction(db, workError)
                && InstallChangeCountersInTransaction(db, workError);
        },
        &error);
    if (!ok) {
        SetReason(reason, FailureText(error));
        return false;
    }
    newId = id;
    // The list is refreshed after the store; a failed read here does not undo the new group.
    ReadGroupList(db);
    return true;
}

bool DeleteFolderGroup(QSqlDatabase& db, int groupId, QString* reason)
{
    QString refusal, error;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            bool read = true;
            // Groups counts every group except this one, so 0 means this is the last group.
            const int groups = CountRows(
                query, QStringLiteral("SELECT count(*) FROM MeasureNameList WHERE ID <> ?"), groupId, read, workError);
            const int users = CountRows(query,
                QStringLiteral("SELECT count(*) FROM Administration WHERE UserGroup = ?"), groupId, read, workError);
            const int records = CountRows(
                query, QStringLiteral("SELECT count(*) FROM TreeDB WHERE GroupID = ?"), groupId, read, workError);
            const int templates = CountRows(
                query, QStringLiteral("SELECT count(*) FROM TemplateDB WHERE GroupID = ?"), groupId, read, workError);
            if (!read)
                return false;
            // The last group is refused first, then group 1, then a group in use. With 2 users, 0
            // records and 3 templates, text 21704 gets 2, 0 and 3.
            if (groups == 0)
                refusal = GetString(826);
            else if (groupId == 1)
                refusal = GetString(21703);
            else if (users + records + templates > 0)
                refusal = GetString(21704, { users, records, templates });
            // A refusal ends the work as a failure, and the refusal text is then given instead of
            // the database error.
            if (!refusal.isEmpty())
                return false;
            if (!ExecBound(query, QStringLiteral("DELETE FROM MeasureNameList WHERE ID = ?"), { groupId }, workError))
                return false;
            // When no row was deleted, text 21705 is given instead of going on with the drops.
            if (query.numRowsAffected() != 1) {
                refusal = GetString(21705);
                return false;
            }
            // Both folder tables are dropped, and their rows in the change counter table are
            // removed.
            for (const QString& table : { RecordFolderTable(groupId), TemplateFolderTable(groupId) })
                if (!ExecBound(query, QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(table), {}, workError)
                    || !ExecBound(query,
                        QStringLiteral("DELETE FROM ") + QuoteName(QString::fromLatin1(kChangeCounterTable))
                            + QStringLiteral(" WHERE TableName = ?"),
                        { table }, workError))
                    return false;
            // The row change trigger names the columns it watches, and SQLite refuses to
            // drop a column a trigger names: the triggers go first and come back after.
            const QString column = GroupFolderColumn(groupId);
            // The counter of each diagram table is dropped even when the column is absent, and it
            // is reinstalled below either way.
            for (const char* table : kDiagramTables) {
                const QString name = QString::fromLatin1(table);
                if (!DropRowChangeCounterInTransaction(db, name, workError))
                    return false;
                if (ColumnNames(db, name).contains(column, Qt::CaseInsensitive)
                    && !ExecBound(query,
                        QStringLiteral("ALTER TABLE ") + QuoteName(name) + QStringLiteral(" DROP COLUMN ")
                            + QuoteName(column),
                        {}, workError))
                    return false;
            }
            return InstallDiagramRowCountersInTransaction(db, workError);
        },
        &error);
    if (!ok) {
        SetReason(reason, refusal.isEmpty() ? FailureText(error) : refusal);
        return false;
    }
    ReadGroupList(db);
    return true;
}

bool RenameFolderGroup(QSqlDatabase& db, int groupId, const QString& name, QString* reason)
{
    const QString description = CheckedGroupName(db, name, reason);
    if (description.isEmpty())
        return false;
    QString error;
    int rows = 0;
    // Rows receives the number of rows changed. The list is refreshed even when no row was
    // changed, so it matches the database.
    if (!PostStatement(db, QStringLiteral("UPDATE MeasureNameList SET Description = ? WHERE ID = ?"),
            { description, groupId }, &error, &rows)) {
        SetReason(reason, FailureText(error));
        return false;
    }
    ReadGroupList(db);
    if (rows != 1) {
        SetReason(reason, GetString(21705));
        return false;
    }
    return true;
}

int PrepareTemplateFolderTables(QSqlDatabase& db)
{
    QList<int> groups;
    {
        QSqlQuery query(db);
        // When the read fails, the list stays empty and only the columns are counted.
        if (ExecBound(query, QStringLiteral("SELECT ID FROM MeasureNameList ORDER BY ID")))
            while (query.next())
                groups << query.value(0).toInt();
    }
    for (const int id : groups) {
        if (TableExists(db, TemplateFolderTable(id)))
            continue;
        // Each missing table gets its own Post, and its result is not checked.
        Post(db, [&](QString* error) {
            QSqlQuery query(db);
            return CreateFolderTable(query, TemplateFolderTable(id), error)
                && InstallChangeCountersInTransaction(db, error);
        });
    }
    // The result counts TemplateDB's folder columns, as IsFolderColumn decides, whether or not the
    // tables were created.
    int columns = 0;
    for (const QString& column : ColumnNames(db, QStringLiteral("TemplateDB")))
        if (IsFolderColumn(column))
            ++columns;
    return columns;
}

bool ReadGroupList(QSqlDatabase& db, QString* error)
{
    QSqlQuery query(db);
    if (!ExecBound(query, QStringLiteral("SELECT ID, Description FROM MeasureNameList ORDER BY ID"), {}, error))
        return false;
    QVector<TGroupEntry> groups;
    while (query.next())
        groups.append({ query.value(0).toInt(), query.value(1).toString() });
    // The globals are replaced only after a complete read; when the query fails they keep their
    // old values.
    GroupList = groups;
    GroupCount = int(groups.size());
    return true;
}

int GroupIndexOf(int groupId)
{
    // The loop is bounded by both GroupCount and the list's size.
    for (int i = 0; i < GroupCount && i < GroupList.size(); ++i)
        if (GroupList.at(i).ID == groupId)
            return i;
    return -1;
}

QStringList CollectSubfolderIds(QSqlDatabase& db, const QString& folderTable, const QString& folderId)
{
    // Children are grouped by OwnerID, in ID order.
    QHash<QString, QStringList> children;
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT ID, OwnerID FROM ") + QuoteName(folderTable) + QStringLiteral(" ORDER BY ID")))
        while (query.next())
            children[query.value(1).toString()] << query.value(0).toString();
    QStringList ids;
    QSet<QString> seen;
    // Depth first with an explicit stack: a deep folder tree cannot exhaust the stack.
    QStringList stack { folderId };
    while (!stack.isEmpty()) {
        const QString id = stack.takeLast();
        // Seen skips an ID reached twice, so a loop among OwnerID links cannot repeat forever.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        ids << id;
        const QStringList below = children.value(id);
        // Children are pushed in reverse so they are taken in ID order: 1 with children 2 and 5
        // gives 1, 2 and 2's subtree, then 5. FolderId is always first, even when the table lacks
        // it.
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            stack << *it;
    }
    return ids;
}

} // namespace orvek
