// What a user pays the disk for while working on records: the syncs (fsync and
// fdatasync, counted by standing in for the C library's two functions) of taking a
// record's lock, of moving to another record and of storing a change.

#include "bench/sync_count.h"
#include "database/record_view.h"
#include "database/record_writes.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "tests/app/model_text.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"

#include <QPushButton>

namespace orvek::test {
namespace {

class RecordSyncs : public ProgramTest {
protected:
    TCell* Root() { return Main().FRootCell(); }
    // A record of this user's group, appended as another workstation appends one.
    static int AppendRecordElsewhere(const QString& name)
    {
        TNewRecord record;
        record.GroupID = 1;
        record.RecordName = name;
        record.UserID = 1;
        record.Diagram = test::ModelText("y = a + b", "1");
        QString error;
        int id = 0;
        {
            QSqlDatabase db = OpenFolderDatabase(QStringLiteral("records-elsewhere"), DatabaseDir, false, &error);
            id = int(AppendRecord(db, record, &error));
        }
        CloseFolderDatabase(QStringLiteral("records-elsewhere"));
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
    // The record grid moves to record ID and the timer shows it.
    void Show(int id)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        TRecordView& view = Main().RecordPanel->View();
        int row = -1;
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.RowID(r) == id)
                row = r;
        ASSERT_GE(row, 0) << id;
        Main().RecordPanel->DBGrid_Tree->setCurrentIndex(Main().RecordPanel->DBGrid_Tree->model()->index(row, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == id && Root(); }, 5000)) << id;
    }
    // A double click on a's box opens its dialog, which is left with Cancel.
    void OpenAndCancel()
    {
        TDiagramView& view = *Main().Pane->Diagram;
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, Root()->Child(0)); }, 5000));
        bool shown = false;
        WhenShown<TfOrvek9>([&shown](TfOrvek9& dialog) {
            shown = true;
            dialog.Button_Cancel->click();
        });
        test::DoubleClickBox(view, Root()->Child(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
    }
    // A's value changed; the timer stores the record.
    void EditAndStore(const QString& value)
    {
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        Main().Document().LastSave = TRecordSaveOutcome::NothingToStore;
        Root()->Child(0)->SetValue(value);
        CellTreeChanged = true;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Main().Document().LastSave == TRecordSaveOutcome::Stored && !Main().Document().FModified; },
            5000));
    }
};

// A lock and a move to another record (which lets go of the lock) each cost at most
// one sync, a store at most two, round after round.
TEST_F(RecordSyncs, ALockAndARecordSwitchCostOneSyncAtMostAndAStoreTwo)
{
    const int ids[2] = { AppendRecordElsewhere("first"), AppendRecordElsewhere("second") };
    StartAsAdministrator();
    Show(ids[0]);
    struct Step {
        const char* what;
        int most;
        std::function<void()> run;
    };
    int round = 0;
    const Step steps[] = {
        { "lock (a cell dialog left with Cancel)", 1, [&] { OpenAndCancel(); } },
        { "move to the other record", 1, [&] { Show(ids[1]); } },
        { "lock of the other record", 1, [&] { OpenAndCancel(); } },
        { "store of a change", 2, [&] { EditAndStore(QString::number(round + 2)); } },
        { "move back", 1, [&] { Show(ids[0]); } },
    };
    for (round = 0; round < 3; ++round)
        for (const Step& step : steps) {
            const int before = bench::SyncCalls;
            step.run();
            EXPECT_LE(bench::SyncCalls - before, step.most) << step.what << ", round " << round;
        }
}

} // namespace
} // namespace orvek::test
