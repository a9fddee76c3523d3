// The main window on records of 1,000 inputs, run offscreen: opening a record (the grid
// moves to another row and the timer loads it: the last record's lock let go, diagram
// text read and parsed, tree built, undo history restarted), saving it after an edit
// (the timer stores the changed tree: undo snapshot, store, history row) and taking its
// lock again as a cell dialog does, each with its time and its fsync/fdatasync calls.
//   record_save_bench [rounds] [--drain]
#include "bench/bench_database.h"
#include "bench/generated_model.h"
#include "bench/started_window.h"
#include "bench/sync_count.h"
#include "core/common_vars.h"
#include "database/data_module.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "database/users.h"
#include "engine/cell.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/main_window.h"
#include "platform/sql_database.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvek;

namespace {

constexpr int kRecords = 20;
constexpr int kInputs = 1000;

struct Figures {
    std::vector<double> ms;
    std::vector<int> syncs;
    void Print(const char* what) const
    {
        std::vector<double> t = ms;
        std::vector<int> s = syncs;
        std::sort(t.begin(), t.end());
        std::sort(s.begin(), s.end());
        std::printf("%s, %zu rounds: min %.1f ms, median %.1f ms; syncs min %d median %d max %d\n", what, t.size(),
            t.front(), t[t.size() / 2], s.front(), s[s.size() / 2], s.back());
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    // With --drain the events the last step posted are handled before the next one, as
    // the program's event loop does between two user actions; without it, a record's
    // widgets are freed while the previous load's events still wait, which Qt pays for
    // per freed widget.
    const bool drain = argc > 2 && qstrcmp(argv[2], "--drain") == 0;
    const auto drainEvents = [drain] {
        if (drain)
            QCoreApplication::processEvents();
    };

    bench::TBenchFolders folders;
    CommonInit();
    {
        bench::TBenchLogin login;
        TDataModule1 module;
        {
            const QString text = bench::StoredModelText(kInputs);
            QSqlDatabase db = OpenFolderDatabase(QStringLiteral("fill"), DatabaseDir, false);
            bench::AddUserAndRecords(db, kRecords, text);
            std::printf("model text: %lld characters\n", static_cast<long long>(text.size()));
        }
        CloseFolderDatabase(QStringLiteral("fill"));
        DataModule1 = &module;
        SetLoginPrompt(&login);
        quint32 now = 100000;
        QElapsedTimer startClock;
        startClock.start();
        const int startSyncs = bench::SyncCalls;
        auto window = bench::StartMainWindow(now);

        std::printf("start (window, log-in, session, first record of %d): %.1f ms, %d syncs\n", kRecords,
            startClock.nsecsElapsed() / 1e6, bench::SyncCalls - startSyncs);
        TVxDBGrid* grid = window->RecordPanel->DBGrid_Tree;
        Figures open, lock, save;
        QElapsedTimer clock;
        const int roundsSyncs = bench::SyncCalls;
        for (int round = 0; round < rounds; ++round) {
            // Open the next record.
            grid->setCurrentIndex(grid->model()->index((round + 1) % kRecords, 0));
            now += 600;
            drainEvents();
            int syncs = bench::SyncCalls;
            clock.start();
            window->Timer1Timer();
            open.ms.push_back(clock.nsecsElapsed() / 1e6);
            open.syncs.push_back(bench::SyncCalls - syncs);
            window->Timer1->stop();
            TCell* tree = window->FRootCell();
            std::vector<TCell*> quantities;
            if (tree)
                bench::CollectQuantities(*tree, quantities);
            if (int(quantities.size()) != kInputs || CurrentRecordID != window->RecordPanel->View().CurrentRowID()) {
                std::fprintf(stderr, "the record was not opened\n");
                return 1;
            }
            // Edit one input's value; the next tick stores the record with its history row.
            TCell* input = quantities[size_t(round * 37 % kInputs)];
            input->SetValue(QStringLiteral("2.%1").arg(round + 1));
            HistoryOriginalValues = QStringLiteral("x = 1.5");
            HistoryNewValues = QStringLiteral("x = ") + input->FValue.Text;
            CellTreeChanged = true;
            now += 50;
            drainEvents();
            syncs = bench::SyncCalls;
            clock.start();
            window->Timer1Timer();
            save.ms.push_back(clock.nsecsElapsed() / 1e6);
            save.syncs.push_back(bench::SyncCalls - syncs);
            window->Timer1->stop();
            if (window->Document().FModified || window->Document().LastSave != TRecordSaveOutcome::Stored) {
                std::fprintf(stderr, "the edit was not stored\n");
                return 1;
            }
            // A cell dialog opened after the store takes the record's lock again, which
            // the next switch lets go of.
            drainEvents();
            syncs = bench::SyncCalls;
            clock.start();
            if (!DataModule1->LockItem()) {
                std::fprintf(stderr, "the record was not locked\n");
                return 1;
            }
            lock.ms.push_back(clock.nsecsElapsed() / 1e6);
            lock.syncs.push_back(bench::SyncCalls - syncs);
        }
        open.Print("open a record of 1,000 inputs (the switch lets go of the last record's lock)");
        lock.Print("lock the record (a cell dialog opens)");
        // Between the steps the event loop may copy the log into the database.
        std::printf("every sync of the rounds, the log's copies between the steps included: %.1f a round\n",
            double(bench::SyncCalls - roundsSyncs) / rounds);
        save.Print("save after an edit (timer: undo snapshot, store, history row)");
        window->Document().DropUndoTable();
        SetMainWindowService(nullptr);
        window.reset();
        SetLoginPrompt(nullptr);
        DataModule1 = nullptr;
    }
    CommonDone();
    return 0;
}
