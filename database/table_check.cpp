// Table passwords, verification and rebuild of the data module.

#include "core/common_vars.h"
#include "core/hourglass.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/bde_util.h"
#include "database/data_module.h"
#include "database/server_faults.h"
#include "database/vx_table.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"
#include "platform/sql_engine.h"
#include "platform/table_repair.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>

namespace orvek {

namespace {

// Results of VerifyTable and RebuildTable when the operation itself failed.
constexpr int kOperationFailed = 999;
// VerifyAllTables: the folder lacks required tables.
constexpr int kFolderIncomplete = 99999;
// The caption of a server table's check, and why a server table is not rebuilt.
constexpr int kServerCheckingTableText = 24060;
constexpr int kServerNoRebuildText = 24061;
// A table the rebuild could not read to its end.
constexpr int kRestUnreadableText = 25620;

// Reads the name of main table N from Strings under the key MainTable[N]; the callers pass N from
// 1 to kMainTableCount.
QString MainTableName(const TSStrings& strings, int n)
{
    return strings.Value(QStringLiteral("MainTable[%1]").arg(n));
}

// Tables of Folder's database that are verified and rebuilt: all but main table 7.
QStringList CheckedTables(const TSStrings& strings, const QString& folder)
{
    // Lists the tables of the folder's database through a connection of its own; a folder that
    // does not open gives an empty list. The skipped table is removed by case-insensitive
    // comparison, so "Abc" and "ABC" both match.
    QStringList tables;
    const QString connection = QStringLiteral("CheckedTables");
    {
        QSqlDatabase db = OpenFolderDatabase(connection, folder, false);
        if (db.isOpen())
            tables = TableNames(db);
    }
    // Runs after the block, so no QSqlDatabase handle to the connection remains when it is closed.
    CloseFolderDatabase(connection);
    const QString skipped = MainTableName(strings, kUncheckedMainTable).toUpper();
    tables.erase(std::remove_if(tables.begin(), tables.end(), [&](const QString& t) { return t.toUpper() == skipped; }),
        tables.end());
    return tables;
}

} // namespace

// Maps each known verify status to its text; any other value, kOperationFailed included, gets text
// 512.
QString VerifyStatusText(int status)
{
    switch (status) {
    case kVerifyOk:
        return GetString(507);
    case kVerifyDataErrors:
        return GetString(508);
    case kVerifyUnreadable:
        return GetString(509);
    case kVerifyMissing:
        return GetString(510);
    case kVerifyBusy:
        return GetString(511);
    default:
        return GetString(512);
    }
}

// Registers each main table's password from MainStrings with the session, for tables 1 to
// kMainTableCount.
void TDataModule1::AddSessionPasswords()
{
    for (int n = 1; n <= kMainTableCount; ++n)
        session_->AddPassword(MainStrings.Value(QStringLiteral("TablePassword[%1]").arg(n)));
}

// Needs the table open in exclusive mode. The connection is taken before the table closes, because
// the password is set on the closed table. The password joins the session only after it was set,
// and the table is then reopened. If the set fails, the table stays closed.
bool TDataModule1::AddMasterPassword(TVxTable& table, const QString& password, QString* error)
{
    if (!table.Active() || !table.Exclusive) {
        if (error)
            *error = QStringLiteral("Table must be opened in exclusive mode to add passwords");
        return false;
    }
    QSqlDatabase db = table.Database(error);
    table.Close();
    if (!db.isOpen() || !SetTablePassword(db, table.TableName, password, error))
        return false;
    session_->AddPassword(password);
    return table.Open(error);
}

// Protects each existing main table in turn; missing tables are skipped. The first table that
// fails to open or take its password ends the loop. The progress window is hidden on every path.
void TDataModule1::ProtectMainTables()
{
    MessageWindowService* window = MessageWindow();
    if (window) {
        window->ShowBatch(QString(), false);
        window->SetupProgress(true, 1, kMainTableCount);
    }
    for (int n = 1; n <= kMainTableCount; ++n) {
        if (window)
            window->StepProgress(n);
        TVxTable test(session_.get());
        test.DatabaseName = AliasDB;
        test.TableName = MainTableName(MainStrings, n);
        test.Exclusive = true;
        if (!test.Exists())
            continue;
        QString error;
        if (!test.Open(&error)
            || !AddMasterPassword(test, MainStrings.Value(QStringLiteral("TablePassword[%1]").arg(n)), &error))
            break;
        // Releases the exclusive hold before the next table is opened.
        test.Close();
    }
    if (window)
        window->HideBatch();
}

// Returns the verify status, or kOperationFailed when a local folder is no directory.
// TableCheckReport holds the matching text either way. The progress callback is registered only
// around the check and unregistered on both paths.
int TDataModule1::VerifyTable(const QString& folder, const QString& tableName)
{
    int result = kOperationFailed;
    const bool server = IsServerLocation(folder);
    if (TableControlStatus* window = TableControlWindow())
        window->SetTableCaption(server ? GetString(kServerCheckingTableText, { tableName, ServerLabel(folder) })
                                       : GetString(505) + QLatin1Char(' ') + tableName + QLatin1Char(' '));
    TableCheckReport.clear();
    THourglass wait;
    if (BDEUtil)
        BDEUtil->RegisterProgressCallback();
    // A server location is not a directory, so only local folders are tested.
    if (!server && !QFileInfo(folder).isDir()) {
        // The check cannot run at all.
        TableCheckReport = GetString(506);
    } else {
        const int status = VerifyDatabaseTable(
            folder, tableName, nullptr, [this](int phase, int percent) { session_->ReportProgress(phase, percent); });
        TableCheckReport = VerifyStatusText(status);
        result = status;
    }
    if (BDEUtil)
        BDEUtil->UnregisterProgressCallback();
    return result;
}

// Rebuilds the whole database of Folder via TempDir and returns 0 on success. The report lists
// this table's lost rows, other tables' losses, unreadable rests and the backup path. On failure
// it gives kOperationFailed with the reason.
int TDataModule1::RebuildTable(const QString& folder, const QString& tableName)
{
    // A database server keeps its own files: the program copies and rebuilds none.
    if (IsServerLocation(folder)) {
        TableCheckReport = GetString(kServerNoRebuildText, { tableName, ServerLabel(folder) });
        return kOperationFailed;
    }
    THourglass wait;
    int result = kOperationFailed;
    if (BDEUtil)
        BDEUtil->RegisterProgressCallback();
    RebuildResult rebuilt;
    QString error;
    if (RebuildDatabase(folder, TempDir, &rebuilt, &error,
            [this](int phase, int percent) { session_->ReportProgress(phase, percent); })) {
        TableCheckReport = QStringLiteral("Rebuild was successful.");
        const qint64 lost = rebuilt.NotCarried(tableName);
        TableCheckReport += QStringLiteral(" Rows not carried over: %1.").arg(lost);
        // Other tables appear only when they lost rows or have an unreadable rest. For example,
        // problems 2 and unreadable 3 give "T: 5 rows not carried over."
        for (const RebuiltTable& t : rebuilt.tables)
            if (t.table != tableName && (t.problems + t.unreadable > 0 || t.unreadableRest))
                TableCheckReport
                    += QStringLiteral(" %1: %2 rows not carried over.").arg(t.table).arg(t.problems + t.unreadable);
        // Rows past a damage the rebuild could not step over are lost uncounted: the
        // counts above are then only the least that was lost.
        for (const RebuiltTable& t : rebuilt.tables)
            if (t.unreadableRest)
                TableCheckReport += QLatin1Char(' ') + GetString(kRestUnreadableText, { t.table });
        TableCheckReport += QStringLiteral(" The damaged database is kept as %1.").arg(rebuilt.backupPath);
        result = 0;
    } else {
        TableCheckReport = QStringLiteral("Rebuild was not successful.") + QLatin1Char(' ') + error;
    }
    if (BDEUtil)
        BDEUtil->UnregisterProgressCallback();
    return result;
}

// Returns kFolderIncomplete when required files are missing, otherwise the number of tables whose
// status is not 0. Each VerifyTable call overwrites TableCheckReport, so only the last table's
// text remains.
int TDataModule1::VerifyAllTables(const QString& folder)
{
    if (!CheckDatabaseFiles(folder))
        return kFolderIncomplete;
    TableControlStatus* window = TableControlWindow();
    if (window)
        window->ShowStatus();
    THourglass wait;
    int failures = 0;
    for (const QString& table : CheckedTables(MainStrings, folder))
        if (VerifyTable(folder, table) != 0)
            ++failures;
    if (window)
        window->HideStatus();
    return failures;
}

// Rebuilds each checked table that does not read whole. Successes are counted in RebuiltTableCount
// and failures in the result. Main tables are matched case-insensitively, and when any of them was
// rebuilt, ProtectMainTables runs after the status window is hidden.
int TDataModule1::RebuildAllTables(const QString& folder)
{
    TableControlStatus* window = TableControlWindow();
    if (window)
        window->ShowStatus();
    THourglass wait;
    int failures = 0;
    bool mainTableRebuilt = false;
    QStringList mainTables;
    for (int n = 1; n <= kMainTableCount; ++n)
        mainTables << MainTableName(MainStrings, n).toUpper();
    // One rebuild renews the whole file, so a later damaged table may read already.
    for (const QString& table : CheckedTables(MainStrings, folder)) {
        if (TableReadsWhole(folder, table))
            continue;
        if (RebuildTable(folder, table) == 0) {
            ++RebuiltTableCount;
            mainTableRebuilt = mainTableRebuilt || mainTables.contains(table.toUpper());
        } else {
            ++failures;
        }
    }
    if (window)
        window->HideStatus();
    if (mainTableRebuilt)
        ProtectMainTables();
    return failures;
}

} // namespace orvek
