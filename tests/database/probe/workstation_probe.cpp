// Second process for the workstation tests: one workstation of a lab, on the shared
// database the test made, doing what the program does when its user edits one record
// that other workstations edit at the same time.
//   workstation_probe LOCATION USER PASSWORD SYMBOL RECORD ROUNDS SEED
// It logs USER in through the login routine and prints "login <LoginID> <UserID>", then
// waits for a line "go" on its input. Each of ROUNDS rounds loads record RECORD as the
// record view does (its text and change counter), asks the table watcher whether
// another workstation changed TreeDB, raises the value of input SYMBOL by one and
// stores the tree as the main window's timer does (undo snapshot, store with its
// history row). Odd rounds take the record lock first, as the cell dialogs do, and
// print "hold <start> <end>" (steady-clock nanoseconds) for the time they held it
// before the store; even rounds store without it, as a change made while nobody asked
// for the lock. At the end it prints
//   "done stored=S locked=L lock_held=H lock_stale=C store_stale=T store_held=O
//    others_saves=N missed=M ms=D"
// logs out and prints "logout". Anything the program would not do prints
// "fault <what>" and the process ends with 1.
#include "core/common_vars.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/diagram_store.h"
#include "database/undo_table.h"
#include "database/users.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QThread>
#include <chrono>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

using namespace orvek;

namespace {

class AnswerLogin : public LoginPrompt {
public:
    AnswerLogin(QString name, QString password)
        : name_(std::move(name))
        , password_(std::move(password))
    {
    }
    bool AskLogin(const QStringList&, int, QString& userName, QString& password) override
    {
        userName = name_;
        password = password_;
        return true;
    }
    bool AskNewPassword(const QString&, QString&, const QString&, bool) override { return false; }

private:
    QString name_, password_;
};

qint64 SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int g_faults = 0;

void Fault(const QString& what)
{
    ++g_faults;
    std::printf("fault %s\n", qPrintable(what));
    std::fflush(stdout);
}

TCell* InputCell(TCell* root, const QString& symbol)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (root->Child(i)->FSymbol.Text == symbol)
            return root->Child(i);
    return nullptr;
}

// Symbol's value raised by one, with the texts of the change's history row.
bool RaiseInput(TMainDocument& document, const QString& symbol)
{
    TCell* cell = InputCell(document.RootCell, symbol);
    if (!cell) {
        Fault(QStringLiteral("no input %1 in the loaded record").arg(symbol));
        return false;
    }
    const QString before = cell->FValue.Text;
    cell->SetValue(QString::number(before.toLongLong() + 1));
    HistoryOriginalValues = symbol + QStringLiteral(" = ") + before;
    HistoryNewValues = symbol + QStringLiteral(" = ") + cell->FValue.Text;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 8)
        return 2;
    const QString location = QString::fromLocal8Bit(argv[1]);
    const QString user = QString::fromLocal8Bit(argv[2]);
    const QString password = QString::fromLocal8Bit(argv[3]);
    const QString symbol = QString::fromLocal8Bit(argv[4]);
    const int record = QByteArray(argv[5]).toInt();
    const int rounds = QByteArray(argv[6]).toInt();
    QRandomGenerator random(QByteArray(argv[7]).toUInt());

    CommonInit();
    LanguageID = 0;
    DatabaseDir = location;
    int status = 0;
    {
        TDataModule1 module;
        DataModule1 = &module;
        AnswerLogin login(user, password);
        SetLoginPrompt(&login);
        if (!module.TablesOpen() || !module.LoginDialog()) {
            std::printf("fault the tables did not open or %s was not logged in\n", qPrintable(user));
            std::fflush(stdout);
            DataModule1 = nullptr;
            return 1;
        }
        std::printf("login %d %d\n", module.LoginID, CurrentUserID);
        std::fflush(stdout);
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin) || qstrncmp(line, "go", 2) != 0) {
            DataModule1 = nullptr;
            return 1;
        }

        DatabaseSession& session = module.SessionOrvek();
        QSqlDatabase db = session.Database(AliasDB);
        TableChangeWatcher watcher(db.connectionName(), { QStringLiteral("TreeDB") }, 0);
        TMainDocument document(nullptr, [] { return WindowUndoDatabase(QStringLiteral("MainUndo")); });
        if (!document.CreateUndoTable())
            Fault(QStringLiteral("no undo table"));
        int stored = 0, locked = 0, lockHeld = 0, lockStale = 0, storeStale = 0, storeHeld = 0;
        int othersSaves = 0, missed = 0;
        // The row's counter as this workstation last knew it, and whether the watcher's
        // last answer told of a change of TreeDB.
        qint64 known = -1;
        bool noticed = false;
        QElapsedTimer clock;
        clock.start();
        for (int round = 1; round <= rounds; ++round) {
            CurrentRecordID = record;
            CurrentDiagramKind = false;
            QString text, error;
            qint64 counter = -1;
            if (!ReadDiagramText(db, QStringLiteral("TreeDB"), record, text, counter, &error)) {
                Fault(QStringLiteral("load: ") + error);
                continue;
            }
            // The watcher asked after the load has seen every store the load sees.
            const bool noticedNow = watcher.Poll().contains(QStringLiteral("TreeDB"));
            if (known >= 0 && counter != known) {
                // Another workstation stored the record since this one last knew it:
                // the watcher must have told, now at the latest.
                ++othersSaves;
                if (!noticed && !noticedNow)
                    ++missed;
            }
            known = counter;
            // That answer may already cover stores made after the load.
            noticed = noticedNow;
            LoadedItemChangeCounter = counter;
            if (!document.LoadText(text, &error)) {
                Fault(QStringLiteral("read: ") + error);
                continue;
            }
            document.RecordLoaded(true);
            // The user looks at the record a moment before the edit.
            QThread::usleep(random.bounded(2000));

            if (round % 2 == 1) {
                DiagramLockOwnerID = 0;
                bool changedSinceLoaded = false;
                if (!module.LockItem(&changedSinceLoaded)) {
                    if (changedSinceLoaded)
                        ++lockStale;
                    else if (DiagramLockOwnerID > 0 && DiagramLockOwnerID != CurrentUserID)
                        ++lockHeld;
                    else
                        Fault(QStringLiteral("the lock was refused without a reason"));
                    continue;
                }
                ++locked;
                const qint64 start = SteadyNanoseconds();
                if (!module.IsItemLockedByMe())
                    Fault(QStringLiteral("the lock taken is not in the row"));
                if (!RaiseInput(document, symbol))
                    continue;
                QThread::usleep(500 + random.bounded(1500));
                const qint64 end = SteadyNanoseconds();
                std::printf("hold %lld %lld\n", static_cast<long long>(start), static_cast<long long>(end));
                if (!document.StoreTreeChange(module.TakeHistoryStep()))
                    Fault(QStringLiteral("a store under the lock was refused: ") + document.LastSaveReason);
                else
                    ++stored;
            } else {
                if (!RaiseInput(document, symbol))
                    continue;
                if (document.StoreTreeChange(module.TakeHistoryStep())) {
                    ++stored;
                } else if (document.LastSave == TRecordSaveOutcome::ChangedSinceLoaded
                    && document.LastSaveReason == GetString(22100)) {
                    ++storeStale;
                } else if (document.LastSave == TRecordSaveOutcome::HeldByOther) {
                    ++storeHeld;
                } else {
                    Fault(QStringLiteral("store: ") + document.LastSaveReason);
                }
            }
            if (document.LastSave == TRecordSaveOutcome::Stored)
                known = LoadedItemChangeCounter;
        }
        const qint64 ms = clock.elapsed();
        document.DropUndoTable();
        std::printf("done stored=%d locked=%d lock_held=%d lock_stale=%d store_stale=%d store_held=%d "
                    "others_saves=%d missed=%d ms=%lld\n",
            stored, locked, lockHeld, lockStale, storeStale, storeHeld, othersSaves, missed,
            static_cast<long long>(ms));
        module.LogLogout();
        std::printf("logout\n");
        std::fflush(stdout);
        SetLoginPrompt(nullptr);
        DataModule1 = nullptr;
        status = g_faults > 0 ? 1 : 0;
    }
    CommonDone();
    return status;
}
