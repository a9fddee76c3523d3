// SQL routines of the data module: one bound statement, the temporary table of folder
// IDs, re-filing items of deleted folders and the transfer from an older database.

#include "core/common_vars.h"
#include "core/file_utils.h"
#include "database/data_module.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvek {

namespace {

// The temporary ID table: its name, and whether it is open for appending.
QString g_tempIdTable;
// Set only after a successful CREATE in CreateTempIdTable. It is cleared by CloseTempIdTable,
// DropTempIdTable or the start of another create. AddTempId appends only while it is true. The
// name outlives the flag, so a closed table can still be read by UnassignFoldersInTempTable.
bool g_tempIdTableOpen = false;

// Builds the bound-parameter marks of an IN list: a count of 3 gives "?, ?, ?", and a count of 0
// gives an empty string. RefileFolders calls it only with a non-empty list.
QString Placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

// Without a data module, Error is set and a default QSqlDatabase is returned, which is not open.
// Callers therefore test isOpen on the result rather than a separate flag.
QSqlDatabase RecordsDatabase(QString* error)
{
    if (!DataModule1) {
        SetError(error, QStringLiteral("The data module does not exist"));
        return QSqlDatabase();
    }
    return DataModule1->SessionOrvek().Database(AliasDB, false, error);
}

// Uses the session's temporary alias when the session is active and knows it. Otherwise it opens
// the database in TempDir under the connection name AliasTemp, which also covers the case where
// DataModule1 does not exist.
QSqlDatabase TemporaryDatabase()
{
    if (DataModule1 && DataModule1->SessionOrvek().Active() && DataModule1->SessionOrvek().IsAlias(AliasTempName))
        return DataModule1->SessionOrvek().Database(AliasTempName, true);
    return OpenFolderDatabase(QStringLiteral("AliasTemp"), TempDir, true);
}

// Runs one statement with bound values on the records database. It gives false when the connection
// is not open or PostStatement fails.
bool TDataModule1::ExecSQL(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlDatabase db = session_->Database(AliasDB, false, error);
    return db.isOpen() && PostStatement(db, sql, values, error);
}

QString TempIdTableName()
{
    return g_tempIdTable;
}

// Generates names in TempDir until one names no table of the temporary database, then creates a
// one-column table of VARCHAR(5) IDs. If the create fails, the open flag stays false and any
// previously recorded name is left as it was.
bool CreateTempIdTable()
{
    g_tempIdTableOpen = false;
    QSqlDatabase db = TemporaryDatabase();
    if (!db.isOpen())
        return false;
    QString name;
    do
        name = UniqueFileName(TempDir, QStringLiteral("Temp"), QStringLiteral("db"));
    while (TableExists(db, name));
    if (!PostStatement(db, QStringLiteral("CREATE TABLE ") + QuoteName(name) + QStringLiteral(" (ID VARCHAR(5))")))
        return false;
    // Name and flag are set only after the CREATE succeeded, so AddTempId only ever inserts into a
    // table that was created.
    g_tempIdTable = name;
    g_tempIdTableOpen = true;
    return true;
}

// Does nothing unless a created table is still open for appending. Each call posts one INSERT on
// the temporary database, and its outcome is not returned to the caller.
void AddTempId(const QString& id)
{
    if (g_tempIdTable.isEmpty() || !g_tempIdTableOpen)
        return;
    QSqlDatabase db = TemporaryDatabase();
    if (db.isOpen())
        PostStatement(
            db, QStringLiteral("INSERT INTO ") + QuoteName(g_tempIdTable) + QStringLiteral(" (ID) VALUES (?)"), { id });
}

// Stops further appends but keeps the table and its name. Its IDs can still be read by
// UnassignFoldersInTempTable and later removed by DropTempIdTable.
void CloseTempIdTable()
{
    g_tempIdTableOpen = false;
}

// Clears the open flag first; with no recorded name there is nothing to drop. The name is cleared
// even when the database does not open or the DROP fails, so a later call does not try that table
// again.
void DropTempIdTable()
{
    g_tempIdTableOpen = false;
    if (g_tempIdTable.isEmpty())
        return;
    QSqlDatabase db = TemporaryDatabase();
    if (db.isOpen())
        PostStatement(db, QStringLiteral("DROP TABLE IF EXISTS ") + QuoteName(g_tempIdTable));
    g_tempIdTable.clear();
}

namespace {

// Items of group GroupID filed in one of the folders Ids go to folder Target, and with
// FolderTable the listed folders (never the fixed "0" and "1") are deleted from it, in
// one post.
bool RefileFolders(const QString& table, const QString& folderColumn, const QStringList& ids, int groupId,
    const QString& target, const QString& folderTable)
{
    // An empty list counts as success and touches no database, so no statement with an empty IN ()
    // is ever built.
    if (ids.isEmpty())
        return true;
    QSqlDatabase db = RecordsDatabase();
    if (!db.isOpen())
        return false;
    // The IDs become bound values in the order of Ids, matching the placeholders of both
    // statements below.
    QVariantList folderIds;
    for (const QString& id : ids)
        folderIds << id;
    // Both statements run inside one Post call on the records database. The UPDATE comes first, so
    // items leave a folder before its row is deleted, and a failed UPDATE skips the DELETE.
    return Post(db, [&](QString* error) {
        QSqlQuery query(db);
        if (!ExecBound(query,
                QStringLiteral("UPDATE ") + QuoteName(table) + QStringLiteral(" SET ") + QuoteName(folderColumn)
                    + QStringLiteral(" = ? WHERE ") + QuoteName(folderColumn) + QStringLiteral(" IN (")
                    + Placeholders(ids.size()) + QStringLiteral(") AND GroupID = ?"),
                QVariantList { target } + folderIds + QVariantList { groupId }, error))
            return false;
        // With an empty FolderTable only the items are refiled and the folder rows stay. The fixed
        // folders '0' and '1' are excluded even when they are listed.
        return folderTable.isEmpty()
            || ExecBound(query,
                QStringLiteral("DELETE FROM ") + QuoteName(folderTable) + QStringLiteral(" WHERE ID IN (")
                    + Placeholders(ids.size()) + QStringLiteral(") AND ID NOT IN ('0', '1')"),
                folderIds, error);
    });
}

} // namespace

// Items of group GroupID in the folders collected in the temporary table go to folder "0". It
// checks only the recorded name, not the open flag, so it works after CloseTempIdTable. It gives
// false without a recorded table, or when the temporary database or its SELECT fails.
bool UnassignFoldersInTempTable(
    const QString& table, const QString& folderColumn, int groupId, const QString& folderTable)
{
    if (g_tempIdTable.isEmpty())
        return false;
    QStringList ids;
    {
        // The query and connection handle belong to this block and end before the records database
        // is changed.
        QSqlDatabase temp = TemporaryDatabase();
        QSqlQuery query(temp);
        if (!temp.isOpen() || !ExecBound(query, QStringLiteral("SELECT ID FROM ") + QuoteName(g_tempIdTable)))
            return false;
        while (query.next())
            ids << query.value(0).toString();
    }
    return RefileFolders(table, folderColumn, ids, groupId, QStringLiteral("0"), folderTable);
}

// The same refile with an explicit ID list and target folder "1". An empty list succeeds without
// opening the database.
bool MoveFoldersToDeleted(
    const QString& table, const QString& folderColumn, const QStringList& ids, int groupId, const QString& folderTable)
{
    return RefileFolders(table, folderColumn, ids, groupId, QStringLiteral("1"), folderTable);
}

namespace {

// Reads every row of Table in the older database of OldFolder.
bool ReadOldRows(const QString& oldFolder, const QString& table, QList<QVariantMap>& rows, QString* error)
{
    // The older database gets a connection name of its own. The block ends the query and database
    // handle before CloseFolderDatabase, which runs on every path. Rows are ordered by ID, and
    // each is a map from column name to value, so callers read columns by name whatever the older
    // table's column order. Rows are appended to the caller's list.
    const QString connection = QStringLiteral("OldDatabase");
    bool ok = false;
    {
        QSqlDatabase old = OpenFolderDatabase(connection, oldFolder, false, error);
        QSqlQuery query(old);
        ok = old.isOpen()
            && ExecBound(
                query, QStringLiteral("SELECT * FROM ") + QuoteName(table) + QStringLiteral(" ORDER BY ID"), {}, error);
        while (ok && query.next()) {
            QVariantMap row;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), query.value(i));
            rows.append(row);
        }
    }
    CloseFolderDatabase(connection);
    return ok;
}

// The folder of an old item in the current group: its IDDB1 when the current group's
// folder table knows that ID, otherwise "0" (not assigned).
QString TargetFolder(QSqlDatabase& db, const QString& folderTable, const QVariant& oldFolder)
{
    // A failing query also gives "0". For example, an old IDDB1 of "4" stays "4" for group 2 only
    // when TemplateID2 has a row with ID "4".
    QSqlQuery query(db);
    if (ExecBound(query, QStringLiteral("SELECT 1 FROM ") + QuoteName(folderTable) + QStringLiteral(" WHERE ID = ?"),
            { oldFolder.toString() })
        && query.next())
        return oldFolder.toString();
    return QStringLiteral("0");
}

} // namespace

// Copies every old TemplateDB row into the current group. GroupID is the current group,
// OpenedByUserID 0 and PracovnikID 1 are fixed, and the old IDDB1 folder goes into the group's own
// IDDB column. Each old ID is mapped to its new ID and name, which MergeOldTreeDB uses to relink
// tree rows, so templates must be merged first.
bool TDataModule1::MergeOldTemplateDB(const QString& oldFolder, QString* error)
{
    QList<QVariantMap> rows;
    if (!ReadOldRows(oldFolder, QStringLiteral("TemplateDB"), rows, error))
        return false;
    QSqlDatabase db = session_->Database(AliasDB, false, error);
    if (!db.isOpen())
        return false;
    // A group ID of 0 or below falls back to 1. For example, group 3 uses column IDDB3 and folder
    // table TemplateID3.
    const int group = CurrentGroupID > 0 ? CurrentGroupID : 1;
    const QString folderColumn = QStringLiteral("IDDB%1").arg(group);
    const QString folderTable = QStringLiteral("TemplateID%1").arg(group);
    // Filled locally and assigned to OldTemplateMap only after the whole Post succeeds, so a
    // failed merge leaves the previous map unchanged.
    QHash<qint64, OldTemplate> map;
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            for (const QVariantMap& row : rows) {
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO TemplateDB (GroupID, CreatedBy, CreateDate, TemplateName, "
                                       "MainEquation, Poznamky, Strom, OpenedByUserID, PracovnikID, ")
                            + QuoteName(folderColumn) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1, ?)"),
                        { group, row.value(QStringLiteral("CreatedBy")), row.value(QStringLiteral("CreateDate")),
                            row.value(QStringLiteral("TemplateName")), row.value(QStringLiteral("MainEquation")),
                            row.value(QStringLiteral("Poznamky")), row.value(QStringLiteral("Strom")),
                            TargetFolder(db, folderTable, row.value(QStringLiteral("IDDB1"))) },
                        workError))
                    return false;
                // The new ID is read right after each INSERT on the same query, before the next
                // row is inserted.
                map.insert(row.value(QStringLiteral("ID")).toLongLong(),
                    { LastInsertId(db, query).toLongLong(), row.value(QStringLiteral("TemplateName")).toString() });
            }
            return true;
        },
        error);
    if (!ok)
        return false;
    OldTemplateMap = map;
    ShowMessage(QStringLiteral("Koniec"));
    return true;
}

// Copies old TreeDB rows the same way, with the group's IDDB column and MeasureID folder table.
// FromTemplateID becomes the new ID of the source template and NazovVzoru gets its name, both
// taken from OldTemplateMap.
bool TDataModule1::MergeOldTreeDB(const QString& oldFolder, QString* error)
{
    QList<QVariantMap> rows;
    if (!ReadOldRows(oldFolder, QStringLiteral("TreeDB"), rows, error))
        return false;
    QSqlDatabase db = session_->Database(AliasDB, false, error);
    if (!db.isOpen())
        return false;
    const int group = CurrentGroupID > 0 ? CurrentGroupID : 1;
    const QString folderColumn = QStringLiteral("IDDB%1").arg(group);
    const QString folderTable = QStringLiteral("MeasureID%1").arg(group);
    const bool ok = Post(
        db,
        [&](QString* workError) {
            QSqlQuery query(db);
            for (const QVariantMap& row : rows) {
                // The source template's new ID and name when it was transferred; empty otherwise.
                QVariant fromTemplate, templateName;
                const auto found = OldTemplateMap.constFind(row.value(QStringLiteral("FromTemplateID")).toLongLong());
                // A null link is tested separately because a null value converts to 0 and could
                // match a mapped old ID of 0. Rows without a match bind null values for both
                // columns.
                if (!row.value(QStringLiteral("FromTemplateID")).isNull() && found != OldTemplateMap.cend()) {
                    fromTemplate = found->newId;
                    templateName = found->name;
                }
                if (!ExecBound(query,
                        QStringLiteral("INSERT INTO TreeDB (SampleID, Deleted, PracovnikID, MenoPracovnika, Datum, "
                                       "NazovMerania, Poznamky, Strom, GroupID, OpenedByUserID, FromTemplateID, "
                                       "NazovVzoru, ")
                            + QuoteName(folderColumn)
                            + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                        { row.value(QStringLiteral("SampleID")), row.value(QStringLiteral("Deleted")),
                            row.value(QStringLiteral("PracovnikID")), row.value(QStringLiteral("MenoPracovnika")),
                            row.value(QStringLiteral("Datum")), row.value(QStringLiteral("NazovMerania")),
                            row.value(QStringLiteral("Poznamky")), row.value(QStringLiteral("Strom")), group,
                            fromTemplate, templateName,
                            TargetFolder(db, folderTable, row.value(QStringLiteral("IDDB1"))) },
                        workError))
                    return false;
            }
            return true;
        },
        error);
    if (!ok)
        return false;
    ShowMessage(QStringLiteral("Koniec"));
    return true;
}

} // namespace orvek
