// Record locks, the change history of records and templates, and the validation history.

#include "database/locks_history.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/logs.h"
#include "database/data_module.h"
#include "database/diagram_change_texts.h"
#include "platform/db_session.h"
#include "platform/error_text.h"
#include "platform/sql_database.h"
#include "platform/write_ahead_log.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace orvek {

namespace {

// CurrentDiagramKind true means a template and false a record. ItemTable and ItemID therefore name
// the item the globals point at when each lock or history call runs.
QString ItemTable()
{
    return CurrentDiagramKind ? QStringLiteral("TemplateDB") : QStringLiteral("TreeDB");
}

int ItemID()
{
    return CurrentDiagramKind ? CurrentTemplateID : CurrentRecordID;
}

// OpenedByUserID of the current diagram's row: 0 when free or missing.
int ReadLockOwner(DatabaseSession& session)
{
    QSqlDatabase db = session.Database(AliasDB, false);
    if (!db.isOpen())
        return 0;
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT OpenedByUserID FROM ") + QuoteName(ItemTable()) + QStringLiteral(" WHERE ID = ?"),
            { ItemID() })
        && query.next())
        return query.value(0).toInt();
    // A closed database or a failed query also reads as 0.
    return 0;
}

} // namespace

// Takes the lock with one conditional UPDATE that succeeds only if the row is free or already held
// by this user. When expectedCounter is 0 or more, ChangeCounter must also still equal it; a
// negative expectedCounter skips that check. When no row changed, a second read finds out why.
LockOutcome TryLockRow(
    QSqlDatabase& db, const QString& table, qint64 id, int userId, qint64 expectedCounter, int* ownerId, QString* error)
{
    if (ownerId)
        *ownerId = 0;
    int rows = 0;
    QString sql = QStringLiteral("UPDATE ") + QuoteName(table)
        + QStringLiteral(" SET OpenedByUserID = ? WHERE ID = ? AND (OpenedByUserID = 0 OR OpenedByUserID IS NULL OR "
                         "OpenedByUserID = ?)");
    QVariantList values { userId, id, userId };
    if (expectedCounter >= 0) {
        sql += QStringLiteral(" AND ChangeCounter = ?");
        values << expectedCounter;
    }
    // One statement on one row: it needs no lock of the database beyond that row's.
    if (!PostLockStatement(db, sql, values, error, &rows, TWriteLock::Rows))
        return LockOutcome::Failed;
    if (rows == 1)
        return LockOutcome::Taken;
    QSqlQuery query(db);
    if (!ExecBound(query,
            QStringLiteral("SELECT OpenedByUserID, ChangeCounter FROM ") + QuoteName(table)
                + QStringLiteral(" WHERE ID = ?"),
            { id }, error))
        return LockOutcome::Failed;
    // No row with this ID.
    if (!query.next())
        return LockOutcome::Missing;
    const int owner = query.value(0).toInt();
    // For example, userId 3 against a row held by 7 gives HeldByOther with *ownerId set to 7.
    if (owner != 0 && owner != userId) {
        if (ownerId)
            *ownerId = owner;
        return LockOutcome::HeldByOther;
    }
    // The row is free or ours but its counter differs: it was saved after the caller loaded it.
    if (expectedCounter >= 0 && query.value(1).toLongLong() != expectedCounter)
        return LockOutcome::ChangedSinceLoaded;
    // Freed or changed between the statement and the read: the caller may try again.
    SetError(error, QStringLiteral("The lock of %1 %2 changed while it was taken").arg(table).arg(id));
    return LockOutcome::Failed;
}

bool TDataModule1::CanLockItem()
{
    // Also stores the owner in DiagramLockOwnerID, so the caller can name who holds the item. Free
    // (0) and held by us both count as lockable.
    DiagramLockOwnerID = ReadLockOwner(*session_);
    return DiagramLockOwnerID == 0 || DiagramLockOwnerID == CurrentUserID;
}

bool TDataModule1::IsItemLockedByMe()
{
    DiagramLockOwnerID = ReadLockOwner(*session_);
    // Requires a positive owner, so a CurrentUserID of 0 never matches a free row.
    return DiagramLockOwnerID > 0 && DiagramLockOwnerID == CurrentUserID;
}

bool TDataModule1::LockItem(bool* changedSinceLoaded)
{
    if (changedSinceLoaded)
        *changedSinceLoaded = false;
    lockError_.clear();
    // An item without a stored row (ID 0 or less) needs no lock and counts as locked. Without a
    // positive CurrentUserID, no lock can be taken.
    if (ItemID() <= 0)
        return true;
    if (CurrentUserID <= 0)
        return false;
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    if (!db.isOpen()) {
        lockError_ = error;
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("LockItem: ") + error);
        return false;
    }
    int owner = 0;
    // The counter remembered at load refuses the lock if the row was saved since. A value of -1,
    // left when the counter could not be read, skips that check.
    switch (TryLockRow(db, ItemTable(), ItemID(), CurrentUserID, LoadedItemChangeCounter, &owner, &error)) {
    case LockOutcome::Taken:
    // A row that no longer exists counts as success, so the caller carries on.
    case LockOutcome::Missing:
        return true;
    case LockOutcome::HeldByOther:
        DiagramLockOwnerID = owner;
        return false;
    case LockOutcome::ChangedSinceLoaded:
        if (changedSinceLoaded)
            *changedSinceLoaded = true;
        return false;
    case LockOutcome::Failed:
        break;
    }
    // Only failures are logged and stored in lockError_. Refusals are reported through
    // DiagramLockOwnerID and changedSinceLoaded.
    lockError_ = error;
    AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("LockItem: ") + error);
    return false;
}

bool TDataModule1::UnlockItem()
{
    if (ItemID() <= 0)
        return true;
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    // Only the user's own lock is cleared: another user's lock stays.
    const bool ok = db.isOpen()
        && PostLockStatement(db,
            QStringLiteral("UPDATE ") + QuoteName(ItemTable())
                + QStringLiteral(" SET OpenedByUserID = 0 WHERE ID = ? AND OpenedByUserID = ?"),
            { ItemID(), CurrentUserID }, &error, nullptr, TWriteLock::Rows);
    if (!ok)
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("UnlockItem: ") + error);
    return ok;
}

void TDataModule1::RememberLoadedChangeCounter()
{
    // Reset first, so a failed read leaves -1 rather than a counter from an earlier item.
    LoadedItemChangeCounter = -1;
    QSqlDatabase db = session_->Database(AliasDB, false);
    if (!db.isOpen() || ItemID() <= 0)
        return;
    QSqlQuery query(db);
    if (ExecBound(query,
            QStringLiteral("SELECT ChangeCounter FROM ") + QuoteName(ItemTable()) + QStringLiteral(" WHERE ID = ?"),
            { ItemID() })
        && query.next())
        LoadedItemChangeCounter = query.value(0).toLongLong();
}

// Builds, but does not run, one insert of a History or HistoryTemplate row for the current item
// and the pending HistoryOriginalValues and HistoryNewValues.
TStoreRowInsert TDataModule1::TakeHistoryStep()
{
    const QString original = HistoryOriginalValues, changed = HistoryNewValues;
    // The texts go whatever happens: a lost row is not written twice.
    HistoryOriginalValues.clear();
    HistoryNewValues.clear();
    const QString nameColumn = CurrentDiagramKind ? QStringLiteral("TemplateName") : QStringLiteral("NazovMerania");
    const int itemID = ItemID();
    const QDateTime now = Now();
    TStoreRowInsert row;
    row.Table = CurrentDiagramKind ? QStringLiteral("HistoryTemplate") : QStringLiteral("History");
    row.RowCount = 1;
    row.Columns = QStringList { QStringLiteral("GroupID"), QStringLiteral("PracovnikID"), QStringLiteral("LoginID"),
        QStringLiteral("DiagramID"), QStringLiteral("Datum"), QStringLiteral("Cas"), QStringLiteral("OriginalValues"),
        QStringLiteral("NewValues"), QStringLiteral("PracovnikMeno"), QStringLiteral("DiagramName") };
    // The diagram's name is read by the insert itself (none when the row is missing):
    // no round trip of its own on a server.
    row.Select = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT ") + QuoteName(nameColumn)
        + QStringLiteral(" FROM ") + QuoteName(ItemTable()) + QStringLiteral(" WHERE ID = ?)");
    // The row names who made the change as the globals say now.
    row.Values = QVariantList { CurrentGroupID, CurrentUserID, LoginID, itemID,
        now.date().toString(QStringLiteral("yyyy-MM-dd")), now.time().toString(QStringLiteral("HH:mm:ss.zzz")),
        original, changed, CurrentUserName, itemID };
    return row;
}

void TDataModule1::KeepHistory()
{
    // Steps are collected per kind (0 records, 1 templates) instead of written, and are later
    // taken out with TakeKeptHistory.
    const int kind = CurrentDiagramKind ? 1 : 0;
    // Rows left by a diagram that was left without a store tell nothing of this one.
    if (keptItem_[kind] != ItemID())
        keptHistory_[kind] = TStoreRowInsert {};
    keptItem_[kind] = ItemID();
    keptHistory_[kind].Append(TakeHistoryStep());
    ++historyKeeps_;
}

TStoreRowInsert TDataModule1::TakeKeptHistory(bool templates)
{
    const int kind = templates ? 1 : 0;
    TStoreRowInsert taken;
    // The kept rows are taken out either way. They are returned only if they belong to the item
    // now current; otherwise they are dropped.
    std::swap(taken, keptHistory_[kind]);
    if (keptItem_[kind] != (templates ? CurrentTemplateID : CurrentRecordID))
        return TStoreRowInsert {};
    return taken;
}

// Puts rows back, such as after a store that failed. The returned rows go first and rows kept
// meanwhile for the same item follow, so their order is kept. Rows kept for another item are
// replaced.
void TDataModule1::ReturnKeptHistory(bool templates, const TStoreRowInsert& rows)
{
    const int kind = templates ? 1 : 0;
    if (rows.IsEmpty())
        return;
    TStoreRowInsert kept = rows;
    if (keptItem_[kind] == (templates ? CurrentTemplateID : CurrentRecordID))
        kept.Append(keptHistory_[kind]);
    keptHistory_[kind] = kept;
    keptItem_[kind] = templates ? CurrentTemplateID : CurrentRecordID;
}

void TDataModule1::KeepDiagramChange(bool templates, const QString& stored, const QString& shown)
{
    // Whatever was kept is replaced by one step describing how the shown text differs from the
    // stored one. When DescribeDiagramChange finds no difference, nothing stays kept.
    DropKeptHistory(templates);
    QString before, after;
    if (!DescribeDiagramChange(stored, shown, before, after))
        return;
    const bool kind = CurrentDiagramKind;
    const QString original = HistoryOriginalValues, changed = HistoryNewValues;
    // The globals are switched for the call because KeepHistory and TakeHistoryStep read them, and
    // are restored after it.
    CurrentDiagramKind = templates;
    HistoryOriginalValues = before;
    HistoryNewValues = after;
    KeepHistory();
    CurrentDiagramKind = kind;
    HistoryOriginalValues = original;
    HistoryNewValues = changed;
}

void TDataModule1::DropKeptHistory(bool templates)
{
    keptHistory_[templates ? 1 : 0] = TStoreRowInsert {};
}

bool TDataModule1::WriteHistory()
{
    // One step is written at once in its own Post. Failures are only logged, and TakeHistoryStep
    // has already cleared the pending texts either way.
    const auto step = TakeHistoryStep();
    QString error;
    QSqlDatabase db = session_->Database(AliasDB, false, &error);
    const bool ok = db.isOpen()
        && Post(
            db, [&](QString* workError) { return step(db, workError); }, &error);
    if (!ok)
        AppendLogBlock(QString::fromLatin1(kErrorLogFile), QStringLiteral("WriteHistory: ") + error);
    return ok;
}

bool TDataModule1::WriteDatabaseHistory(const QString& originalValues, const QString& newValues)
{
    const bool kind = CurrentDiagramKind;
    const int record = CurrentRecordID;
    // The step is tied to no diagram: for the call, the globals name a record with ID 0, so
    // DiagramID is 0 and the name subquery looks up ID 0 in TreeDB. Any pending history texts are
    // replaced and consumed.
    CurrentDiagramKind = false;
    CurrentRecordID = 0;
    HistoryOriginalValues = originalValues;
    HistoryNewValues = newValues;
    const bool ok = WriteHistory();
    CurrentDiagramKind = kind;
    CurrentRecordID = record;
    return ok;
}

bool TDataModule1::WriteValidationHistory(const QString& resultStr, const QString& resultMemo, QString* error)
{
    QSqlDatabase db = session_->Database(AliasDB, false, error);
    const QDateTime now = Now();
    // ResultStr is cut to its first 20 characters; ResultMemo is stored whole.
    return db.isOpen()
        && PostStatement(db,
            QStringLiteral("INSERT INTO ValidationHistory (ValidationDate, ValidationTime, ResultStr, ResultMemo) "
                           "VALUES (?, ?, ?, ?)"),
            { now.date().toString(QStringLiteral("yyyy-MM-dd")), now.time().toString(QStringLiteral("HH:mm:ss.zzz")),
                resultStr.left(20), resultMemo },
            error);
}

bool DataModuleRecordLocks::CanLockItem()
{
    // Without DataModule1, nothing can be locked.
    return DataModule1 && DataModule1->CanLockItem();
}

QString DataModuleRecordLocks::GetUserFullName(int userID)
{
    QString name;
    if (DataModule1)
        DataModule1->GetUserFullName(userID, name);
    // Empty when there is no DataModule1 or the lookup fills in nothing.
    return name;
}

} // namespace orvek
