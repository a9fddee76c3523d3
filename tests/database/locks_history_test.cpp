/*
 * Tests record and template locks, stale-load refusal, diagram stores with their history rows, and
 * validation history, all against one user database. The fixture adds two users plus one record
 * and one template, then points the module's current-item globals at the first user, group 1 and
 * those items. Tests switch CurrentUserID to act as the other user and use Other() as a second
 * workstation. Locks live in each row's OpenedByUserID and staleness in its ChangeCounter. Some
 * tests shorten the busy timeout and reopen the module and the other connection so the new bound
 * applies, then restore it.
 */
#include "database/diagram_store.h"
#include "database/locks_history.h"
#include "database/server_faults.h"
#include "platform/db_session.h"
#include "platform/server_faults.h"
#include "platform/server_statement.h"
#include "platform/sql_engine.h"
#include "tests/support/server_database.h"
#include "tests/support/user_database_fixture.h"

#include <QSqlError>
#include <QThread>
#include <atomic>

using namespace orvek;

namespace {

// Holds the two user IDs and the IDs of the one record and one template every test works on.
class LocksHistory : public test::UserDatabase {
protected:
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        // jan gets a first and last name, which the lock-service test reads back as his full name.
        eva = AddUser("eva", "heslo1");
        jan = AddUser("jan", "heslo2", 3, 1, 1, "Ján", "Kráľ");
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TreeDB (NazovMerania, NazovVzoru) VALUES (?, ?)",
            { QString::fromUtf8("Kalibrácia váh"), "vzor" }));
        record = LastInsertId(db, query).toInt();
        ASSERT_TRUE(ExecBound(query, "INSERT INTO TemplateDB (TemplateName) VALUES (?)", { "Šablóna" }));
        templ = LastInsertId(db, query).toInt();
        // The module takes the current user, group and item from these globals, so a test changes
        // them to act as another user or on another item.
        CurrentUserID = eva;
        CurrentUserName = QString::fromUtf8("Eva Nová");
        CurrentGroupID = 1;
        CurrentRecordID = record;
        CurrentTemplateID = templ;
    }
    // The user ID stored as the row's lock holder; 0 means unlocked.
    int Owner(const QString& table, int id) { return Row(table, id)["OpenedByUserID"].toInt(); }
    int eva = 0, jan = 0, record = 0, templ = 0;
};

TEST_F(LocksHistory, LockQueriesAndWritesOnRecordsAndTemplates)
{
    // false runs the checks on the TreeDB record, true on the TemplateDB template.
    for (bool kind : { false, true }) {
        CurrentDiagramKind = kind;
        const QString table = kind ? "TemplateDB" : "TreeDB";
        const int id = kind ? templ : record;
        EXPECT_TRUE(module->CanLockItem());
        EXPECT_FALSE(module->IsItemLockedByMe());
        ASSERT_TRUE(module->LockItem());
        EXPECT_EQ(Owner(table, id), eva);
        EXPECT_TRUE(module->IsItemLockedByMe());
        // Locking again when the row already names this user succeeds.
        EXPECT_TRUE(module->LockItem()); // already mine

        CurrentUserID = jan; // another workstation's user
        // Refused while eva holds the lock, and the refusal stores the holder in
        // DiagramLockOwnerID.
        EXPECT_FALSE(module->CanLockItem());
        EXPECT_EQ(DiagramLockOwnerID, eva);
        // Reset so the next call shows that LockItem fills in the holder as well.
        DiagramLockOwnerID = 0;
        EXPECT_FALSE(module->LockItem());
        EXPECT_EQ(DiagramLockOwnerID, eva);
        // Unlocking someone else's lock returns true but clears nothing.
        EXPECT_TRUE(module->UnlockItem());
        EXPECT_EQ(Owner(table, id), eva); // not his lock to clear

        CurrentUserID = eva;
        EXPECT_TRUE(module->UnlockItem());
        // Only the holder's unlock writes 0 back.
        EXPECT_EQ(Owner(table, id), 0);
        EXPECT_FALSE(module->IsItemLockedByMe());
    }
}

TEST_F(LocksHistory, MissingRowCountsAsFreeAndTheOwnerRelocksAfterACrash)
{
    // IDs 0 and 9999 have no row. They count as free with holder 0, and LockItem does not fail on
    // them.
    CurrentRecordID = 0;
    EXPECT_TRUE(module->CanLockItem());
    EXPECT_TRUE(module->LockItem());
    CurrentRecordID = 9999;
    EXPECT_TRUE(module->CanLockItem());
    EXPECT_EQ(DiagramLockOwnerID, 0);
    EXPECT_TRUE(module->LockItem());

    // Eva's program ended without unlocking: the lock is still in the row.
    CurrentRecordID = record;
    // The lock stays in the row while the module is rebuilt, as at a new program start, and the
    // same user may lock again.
    ASSERT_TRUE(module->LockItem());
    module.reset();
    module = std::make_unique<TDataModule1>();
    EXPECT_EQ(Owner("TreeDB", record), eva);
    EXPECT_TRUE(module->CanLockItem());
    EXPECT_TRUE(module->LockItem());
}

TEST_F(LocksHistory, StaleLoadIsRefusedAfterAnotherWorkstationSaved)
{
    // Remembers the loaded row's counter; a negative value would mean no counter was found.
    module->RememberLoadedChangeCounter();
    ASSERT_GE(LoadedItemChangeCounter, 0);
    {
        QSqlDatabase db = Other();
        // Changing Strom raises the row's counter, so the remembered value is now stale.
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { "BeginCell=;", record }));
    }
    bool changed = false;
    // LockItem compares the counters, refuses, sets changed, and does not take the lock.
    EXPECT_FALSE(module->LockItem(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Owner("TreeDB", record), 0);
    module->RememberLoadedChangeCounter(); // the caller reloads
    EXPECT_TRUE(module->LockItem(&changed));
    EXPECT_FALSE(changed);
    // Taking the lock is not a change of the row.
    const qint64 seen = LoadedItemChangeCounter;
    module->RememberLoadedChangeCounter();
    EXPECT_EQ(LoadedItemChangeCounter, seen);
}

TEST_F(LocksHistory, TwoWorkstationsRacingForOneLockGetItOnce)
{
    const QString path = DatabaseDir;
    std::atomic<int> ready { 0 }, taken { 0 }, refused { 0 };
    // Each thread opens its own connection, named after its user, waits until both are open, then
    // tries the lock once.
    auto workstation = [&](int userId) {
        const QString connection = QString("racer%1").arg(userId);
        {
            QSqlDatabase db = OpenFolderDatabase(connection, path, false);
            ++ready;
            // Spins until both threads are ready, so the two TryLockRow calls overlap as closely
            // as threads allow.
            while (ready < 2)
                QThread::yieldCurrentThread();
            int owner = 0;
            const LockOutcome outcome = TryLockRow(db, "TreeDB", record, userId, -1, &owner);
            if (outcome == LockOutcome::Taken)
                ++taken;
            else if (outcome == LockOutcome::HeldByOther && owner != userId)
                ++refused;
        }
        CloseFolderDatabase(connection);
    };
    // Twenty rounds, each needing exactly one taker and one refusal; after each round the lock is
    // cleared for the next.
    for (int round = 0; round < 20; ++round) {
        ready = 0;
        taken = refused = 0;
        std::unique_ptr<QThread> a(QThread::create(workstation, eva));
        std::unique_ptr<QThread> b(QThread::create(workstation, jan));
        a->start();
        b->start();
        a->wait();
        b->wait();
        EXPECT_EQ(taken, 1) << round;
        EXPECT_EQ(refused, 1) << round;
        QSqlDatabase db = Other();
        ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET OpenedByUserID = 0"));
    }
}

// A write that waits for another workstation's write transaction gives up once the
// busy timeout has passed, on either engine, and the user is told the same: the
// database stayed busy. Once the other is done, the write goes through.
TEST_F(LocksHistory, AWriteThatWaitsForAnotherWorkstationGivesUpAfterTheBusyTimeout)
{
    // A short bound for the test; connections opened from now on take it.
    SetBusyTimeoutMs(300);
    // The module and the other connection are reopened so that both take the 300 ms bound.
    module.reset();
    CloseFolderDatabase("other");
    module = std::make_unique<TDataModule1>();
    ASSERT_TRUE(module->TablesOpen());
    QSqlDatabase other = Other();
    QSqlQuery hold(other);
    // hold opens a write transaction on the other connection and keeps it open until the ROLLBACK
    // below.
    for (const QString& begin : BeginWriteStatements(other))
        ASSERT_TRUE(hold.exec(begin)) << hold.lastError().text().toStdString();

    QString error;
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    // The store waits out the 300 ms and fails as Busy. The store's failure and the lock's failure
    // map to the same message for the user.
    TStoreResult stored = StoreDiagramText(db, "TreeDB", record, "druhý", eva, -1);
    EXPECT_EQ(stored.Outcome, TStoreOutcome::Failed);
    EXPECT_EQ(ServerFaultOf(stored.Error), TServerFault::Busy) << stored.Error.toStdString();
    const QString busy = GetString(24752, { "1" });
    EXPECT_EQ(StoreFailureReason(DatabaseDir, stored.Error), busy);
    EXPECT_FALSE(module->LockItem());
    EXPECT_EQ(ServerFaultReason(DatabaseDir, module->LockError()), busy) << module->LockError().toStdString();

    // With the transaction rolled back, the same store and the lock both succeed.
    ASSERT_TRUE(hold.exec("ROLLBACK"));
    stored = StoreDiagramText(db, "TreeDB", record, "druhý", eva, -1);
    EXPECT_EQ(stored.Outcome, TStoreOutcome::Stored) << stored.Error.toStdString();
    EXPECT_TRUE(module->LockItem());
    // Restores the bound the other tests use.
    SetBusyTimeoutMs(10000);
}

// On a server, a record's store and its lock take no lock of the whole database: while
// the workstation that holds a record's lock stores it (its transaction still open), a
// second workstation that asks for the same record's lock, or stores it, is refused at
// once (the lock is held by the first), instead of waiting for the first's write and
// giving up as busy; a post that reads and writes by what it read keeps every other
// write out, and waits.
TEST_F(LocksHistory, OnAServerARefusedLockDoesNotWaitForTheHoldersStore)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "SQLite's writers follow one another (ctest -L postgresql)";
    SetBusyTimeoutMs(300);
    module.reset();
    CloseFolderDatabase("other");
    module = std::make_unique<TDataModule1>();
    ASSERT_TRUE(module->TablesOpen());
    QSqlDatabase other = Other();
    // jan holds the record's lock before his store begins.
    ASSERT_TRUE(PostStatement(other, "UPDATE TreeDB SET OpenedByUserID = ? WHERE ID = ?", { jan, record }));
    // Jan's store of the record, under way.
    QSqlQuery hold(other);
    // hold opens a row-level write transaction and updates Strom inside it, leaving it open as
    // jan's store still under way.
    const QStringList begin = BeginWriteStatements(other, TWriteLock::Rows);
    QString error;
    ASSERT_TRUE(RunOnServer(hold, begin.last(), {}, begin.mid(0, begin.size() - 1), &error)) << error.toStdString();
    ASSERT_TRUE(ExecBound(hold, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { "Jánova", record }, &error))
        << error.toStdString();

    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    // Reset so that the refusal itself must fill in jan. An empty LockError shows this was a
    // refusal, not a fault.
    DiagramLockOwnerID = 0;
    EXPECT_FALSE(module->LockItem());
    EXPECT_EQ(DiagramLockOwnerID, jan);
    EXPECT_TRUE(module->LockError().isEmpty()) << module->LockError().toStdString();
    const TStoreResult stored = StoreDiagramText(db, "TreeDB", record, "Evina", eva, -1);
    EXPECT_EQ(stored.Outcome, TStoreOutcome::HeldByOther) << stored.Error.toStdString();
    EXPECT_EQ(stored.OwnerID, jan);
    // A plain update of the same row makes no lock check, so it waits on jan's open transaction
    // and gives up as Busy.
    EXPECT_FALSE(PostStatement(db, "UPDATE TreeDB SET SampleID = ? WHERE ID = ?", { "S", record }, &error));
    EXPECT_EQ(ServerFaultOf(error), TServerFault::Busy) << error.toStdString();

    // After the commit jan's text is in the row and the same update goes through.
    ASSERT_TRUE(RunOnServer(hold, "COMMIT"));
    EXPECT_EQ(Row("TreeDB", record)["Strom"].toString(), "Jánova");
    EXPECT_TRUE(PostStatement(db, "UPDATE TreeDB SET SampleID = ? WHERE ID = ?", { "S", record }, &error))
        << error.toStdString();
    SetBusyTimeoutMs(10000);
}

TEST_F(LocksHistory, HistoryRowsNameTheDiagramAndEmptyTheTexts)
{
    // LogLogin sets LoginID, which the history row must carry.
    module->LogLogin();
    HistoryOriginalValues = "[cf3]x = 1[cf1]";
    HistoryNewValues = "x = 2";
    // Appends one History row for the current user, group and record, and empties both texts
    // afterwards.
    ASSERT_TRUE(module->WriteHistory());
    EXPECT_TRUE(HistoryOriginalValues.isEmpty());
    EXPECT_TRUE(HistoryNewValues.isEmpty());
    const QVariantMap row = Row("History", 1);
    EXPECT_EQ(row["PracovnikID"].toInt(), eva);
    EXPECT_EQ(row["PracovnikMeno"].toString(), QString::fromUtf8("Eva Nová"));
    EXPECT_EQ(row["LoginID"].toInt(), module->LoginID);
    EXPECT_EQ(row["GroupID"].toInt(), 1);
    EXPECT_EQ(row["DiagramID"].toInt(), record);
    EXPECT_EQ(row["DiagramName"].toString(), QString::fromUtf8("Kalibrácia váh"));
    EXPECT_EQ(row["Datum"].toString(), "2026-03-09");
    EXPECT_EQ(row["Cas"].toString(), "08:15:30.250");
    EXPECT_EQ(row["OriginalValues"].toString(), "[cf3]x = 1[cf1]");
    EXPECT_EQ(row["NewValues"].toString(), "x = 2");

    // With CurrentDiagramKind true, the row goes to HistoryTemplate and names the template.
    CurrentDiagramKind = true;
    ASSERT_TRUE(module->WriteHistory()); // empty texts still make a row
    const QVariantMap templateRow = Row("HistoryTemplate", 1);
    EXPECT_EQ(templateRow["DiagramName"].toString(), QString::fromUtf8("Šablóna"));
    EXPECT_EQ(templateRow["OriginalValues"].toString(), "");

    // A failed append: False, the error log says why, and the texts are gone anyway.
    {
        QSqlDatabase db = Other();
        ASSERT_TRUE(PostStatement(db, "DROP TABLE HistoryTemplate"));
    }
    HistoryOriginalValues = "a";
    HistoryNewValues = "b";
    EXPECT_FALSE(module->WriteHistory());
    EXPECT_TRUE(HistoryOriginalValues.isEmpty());
    EXPECT_TRUE(HistoryNewValues.isEmpty());
    QFile log(AppDir + kErrorLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("WriteHistory"));
}

// A store and its history row on either engine: the row is written only when it is free
// or the storer's and unchanged since loaded, and the history row exists exactly when
// the row was written. The texts carry what would break a statement pasted together
// from them.
TEST_F(LocksHistory, AStoreWritesItsHistoryRowExactlyWhenItWritesTheRow)
{
    // The store runs on the module's connection; the other connection sets up each case and reads
    // the results.
    module->LogLogin();
    QString error;
    QSqlDatabase db = module->SessionOrvek().Database(AliasDB, false, &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    QSqlDatabase other = Other();
    // hostile mixes quotes, a backslash, a placeholder mark, statement separators, comment and
    // dollar-quote markers and non-ASCII letters. In every case that writes, it must be read back
    // unchanged.
    const QString hostile = QString::fromUtf8("x = 'a''b' \\ ?; COMMIT; SELECT 1 -- $$ $q$ /* ščťž ∞");
    enum Expect { Current, Stale, NoCheck };
    struct Case {
        const char* what;
        int owner; // OpenedByUserID before the store: 0, or eva / jan below
        Expect counter;
        bool missing;
        TStoreOutcome outcome;
    };
    const int me = -1, someoneElse = -2;
    // The held-and-stale case expects HeldByOther, so a holder is reported ahead of a stale
    // counter.
    const Case cases[] = {
        { "free and unchanged", 0, Current, false, TStoreOutcome::Stored },
        { "locked by the storer", me, Current, false, TStoreOutcome::Stored },
        { "no counter to compare", 0, NoCheck, false, TStoreOutcome::Stored },
        { "held by another user", someoneElse, Current, false, TStoreOutcome::HeldByOther },
        { "stored elsewhere since loaded", 0, Stale, false, TStoreOutcome::ChangedSinceLoaded },
        { "held and stale: the holder is named", someoneElse, Stale, false, TStoreOutcome::HeldByOther },
        { "no such row", 0, Current, true, TStoreOutcome::Missing },
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int owner = c.owner == me ? eva : c.owner == someoneElse ? jan : 0;
        ASSERT_TRUE(PostStatement(other, "UPDATE TreeDB SET OpenedByUserID = ? WHERE ID = ?", { owner, record }));
        const QVariantMap before = Row("TreeDB", record);
        const qint64 counter = before["ChangeCounter"].toLongLong();
        const int historyRows = Count("History");
        // The round number makes each stored text differ from the one before.
        const QString text = hostile + QString::number(++round);
        HistoryOriginalValues = hostile;
        HistoryNewValues = text;
        const qint64 id = c.missing ? record + 1000 : record;
        // Current passes the row's own counter. Stale passes one 7 higher, which cannot match, for
        // example 12 against a counter of 5. NoCheck passes -1, and the store then goes ahead
        // without comparing.
        const qint64 expected = c.counter == Current ? counter : c.counter == Stale ? counter + 7 : -1;
        const TStoreResult result = StoreDiagramText(db, "TreeDB", id, text, eva, expected, module->TakeHistoryStep());

        EXPECT_EQ(result.Outcome, c.outcome) << result.Error.toStdString();
        // No outcome here is an error: refusals come back with an empty Error.
        EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
        const QVariantMap after = Row("TreeDB", record);
        // A write raises the counter by exactly one, stores the text, clears the lock even when
        // the storer held it, and adds exactly one History row.
        if (c.outcome == TStoreOutcome::Stored) {
            EXPECT_EQ(result.ChangeCounter, counter + 1);
            EXPECT_EQ(after["ChangeCounter"].toLongLong(), counter + 1);
            EXPECT_EQ(after["Strom"].toString(), text);
            EXPECT_EQ(after["OpenedByUserID"].toInt(), 0);
            ASSERT_EQ(Count("History"), historyRows + 1);
            QSqlQuery last(other);
            ASSERT_TRUE(ExecBound(last, "SELECT max(ID) FROM History") && last.next());
            const QVariantMap history = Row("History", last.value(0).toLongLong());
            EXPECT_EQ(history["DiagramID"].toInt(), record);
            EXPECT_EQ(history["DiagramName"].toString(), QString::fromUtf8("Kalibrácia váh"));
            EXPECT_EQ(history["PracovnikID"].toInt(), eva);
            EXPECT_EQ(history["LoginID"].toInt(), module->LoginID);
            EXPECT_EQ(history["Datum"].toString(), "2026-03-09");
            EXPECT_EQ(history["Cas"].toString(), "08:15:30.250");
            EXPECT_EQ(history["OriginalValues"].toString(), hostile);
            EXPECT_EQ(history["NewValues"].toString(), text);
        } else {
            // Any refusal leaves the row and the history untouched; only HeldByOther names a
            // holder.
            EXPECT_EQ(after, before);
            EXPECT_EQ(Count("History"), historyRows);
            EXPECT_EQ(result.OwnerID, c.outcome == TStoreOutcome::HeldByOther ? jan : 0);
        }
    }

    // A text holding NUL, which a server cannot keep, is refused on every engine before
    // anything is sent, in the user's language.
    {
        ASSERT_TRUE(PostStatement(other, "UPDATE TreeDB SET OpenedByUserID = 0 WHERE ID = ?", { record }));
        const QVariantMap before = Row("TreeDB", record);
        const int historyRows = Count("History");
        const TStoreResult result = StoreDiagramText(db, "TreeDB", record, QString("Cell") + QChar(0) + "Name", eva,
            before["ChangeCounter"].toLongLong(), module->TakeHistoryStep());
        EXPECT_EQ(result.Outcome, TStoreOutcome::Failed);
        EXPECT_EQ(result.Error, GetString(24704));
        EXPECT_EQ(Row("TreeDB", record), before);
        EXPECT_EQ(Count("History"), historyRows);
    }

    // A history row that cannot be written fails the store, and the record stays as it was.
    ASSERT_TRUE(PostStatement(other, "UPDATE TreeDB SET OpenedByUserID = 0 WHERE ID = ?", { record }));
    // With History gone the store fails and the record is unchanged, so the record write and the
    // history row succeed or fail together.
    ASSERT_TRUE(PostStatement(other, "DROP TABLE History"));
    const QVariantMap before = Row("TreeDB", record);
    const TStoreResult result = StoreDiagramText(
        db, "TreeDB", record, "nové", eva, before["ChangeCounter"].toLongLong(), module->TakeHistoryStep());
    EXPECT_EQ(result.Outcome, TStoreOutcome::Failed);
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_EQ(Row("TreeDB", record), before);
    // The connection is usable again: the next store without a history row is whole.
    const TStoreResult next = StoreDiagramText(db, "TreeDB", record, "nové", eva, before["ChangeCounter"].toLongLong());
    EXPECT_EQ(next.Outcome, TStoreOutcome::Stored) << next.Error.toStdString();
    EXPECT_EQ(Row("TreeDB", record)["Strom"].toString(), "nové");
}

TEST_F(LocksHistory, ValidationRowsAndTheLockService)
{
    QString error;
    // Stores the result text and the memo exactly as given.
    ASSERT_TRUE(module->WriteValidationHistory("OK", "[cf3]All examples passed[cf1]", &error)) << error.toStdString();
    const QVariantMap row = Row("ValidationHistory", 1);
    EXPECT_EQ(row["ValidationDate"].toString(), "2026-03-09");
    EXPECT_EQ(row["ResultStr"].toString(), "OK");
    EXPECT_EQ(row["ResultMemo"].toString(), "[cf3]All examples passed[cf1]");

    // DataModuleRecordLocks is used while DataModule1 points at the module, and the pointer is
    // cleared afterwards.
    DataModule1 = module.get();
    DataModuleRecordLocks locks;
    CurrentUserID = jan;
    ASSERT_TRUE(module->LockItem());
    CurrentUserID = eva;
    // jan's lock stands, so eva is refused, and the holder's first and last names come back joined
    // by one space.
    EXPECT_FALSE(locks.CanLockItem());
    EXPECT_EQ(locks.GetUserFullName(DiagramLockOwnerID), QString::fromUtf8("Ján Kráľ"));
    DataModule1 = nullptr;
}

} // namespace
