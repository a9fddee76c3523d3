/*
 * Tests how the record panel turns a template pick into a new record, moves to an import's target
 * record, and accepts grid rows dropped onto folders. Each test opens a RecordViewPanel on a
 * record of the fixture's database. Where a pick is involved, it swaps TemplatePicker for a lambda
 * that checks the shared flags during the pick, writes the transfer file and fills the hand-over
 * fields. Afterwards it checks the TreeDB rows, the panel's current row and the call counts of the
 * main-window double. TempDir points at a per-test temporary folder, and the window's cell tree is
 * freed after each test.
 */
#include "core/settings.h"
#include "core/string_table.h"
#include "database/template_handover.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/cell_records.h"
#include "tests/database/ui/record_panel_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace orvek {
namespace {

// The record panel with a temporary folder for the transfer file and a shown tree that
// is freed after each test.
class NewRecords : public RecordPanel {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database and the window double exist before the
        // globals below are changed.
        RecordPanel::SetUp();
        // TempDir is a process-wide global, so its old value is kept here and put back in TearDown
        // for later tests.
        savedTempDir = TempDir;
        TempDir = temp.path() + "/";
        // Each test starts from highlight mode 0, so a change made by the pick shows up as a
        // difference.
        HighlightMode = 0;
    }
    void TearDown() override
    {
        // Root is detached from the window before the tree is freed, so the window never points
        // into a tree being destroyed.
        TCell* root = window.Root;
        window.Root = nullptr;
        FreeCellTree(root);
        // The global is restored before the base teardown, in the reverse order of SetUp.
        TempDir = savedTempDir;
        RecordPanel::TearDown();
    }

    // A one-cell model named Name as the template window writes it.
    static QString ModelText(const QString& name)
    {
        // Resetting the id counter and the new-cell info makes the text the same on every call,
        // whatever cells earlier code created.
        CellIdCounter = 1;
        ClearNewCellInfo();
        NewCellInfo.CellName = name;
        // The root lives only for this call; only its saved text, with a CRLF appended, leaves the
        // helper.
        TCell root(nullptr, NewCellInfo, DiagramOriginY, DiagramOriginX, nullptr);
        return root.SaveToText() + "\r\n";
    }
    static void WriteTransferFile(const QString& text)
    {
        // Opening WriteOnly truncates an existing file, so a stale transfer file is replaced. A
        // failed ASSERT_TRUE returns only from this helper, and the test's later checks then fail.
        QFile file(TransferFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    std::unique_ptr<RecordViewPanel> OpenPanel(int recordID)
    {
        auto panel = std::make_unique<RecordViewPanel>(&module->SessionOrvek());
        // The panel is sized and shown so its grid and tree have real geometry; the drag test maps
        // a grid point to screen coordinates.
        panel->resize(420, 520);
        panel->show();
        panel->OpenMeasurementView(recordID);
        return panel;
    }

    // The folder is deleted with the fixture, together with any transfer file a test left behind.
    QTemporaryDir temp;
    QString savedTempDir;
};

// A confirmed pick appends the handed-over template as a new record of the shown folder,
// makes it current and shows it; the source-template action opens the window on the
// template the current record came from.
TEST_F(NewRecords, ConfirmedPickAppendsAndShowsTheRecord)
{
    // Giving scale1 a source template makes the source-template action ask for template 7, which
    // the first request is checked against.
    ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET FromTemplateID = 7 WHERE ID = ?", { scale1 }));
    auto panel = OpenPanel(scale1);
    // With Modified set, the panel has to save the shown diagram before the pick (one
    // SaveRecordDiagram call). SummaryShown is expected to be turned off.
    window.Modified = true;
    window.SummaryShown = true;
    QList<TTemplatePickRequest> requests;
    // The picker runs in the middle of the action, so its checks see the state at that moment: the
    // tree-load flag is set, the timer is stopped, and the stale file is already deleted.
    panel->TemplatePicker = [&](const TTemplatePickRequest& request, THandOverFields& fields) {
        requests << request;
        EXPECT_TRUE(TreeLoadInProgress);
        EXPECT_FALSE(window.TimerRunning);
        EXPECT_FALSE(QFile::exists(TransferFileName())); // an older transfer file is gone
        WriteTransferFile(ModelText("Mass"));
        fields.HandOverTemplateID = 7;
        fields.HandOverTemplateName = "Váženie";
        fields.HandOverRecordName = "Kalibrácia 'B' 100%";
        fields.HandOverSampleID = "V-1";
        return true;
    };
    // An empty stale transfer file is created before the trigger; the panel must delete it before
    // it calls the picker.
    QFile stale(TransferFileName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    panel->ActionShowSourceTemplateFromDB->trigger();

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Source, TNewRecordSource::SourceTemplate);
    EXPECT_EQ(requests[0].TemplateID, 7);
    EXPECT_EQ(requests[0].Caption, GetString(392));
    EXPECT_EQ(window.Calls("SaveRecordDiagram"), 1); // the modified diagram was kept
    EXPECT_FALSE(window.SummaryShown);
    // Joining the columns with '|' gives one string per row, so one comparison covers every field.
    // Rows above deep are the ones this test creates.
    const QStringList rows = test::QueryColumn(db,
        "SELECT ID || '|' || IDDB1 || '|' || FromTemplateID || '|' || NazovVzoru || '|' || NazovMerania || '|' || "
        "SampleID || '|' || PracovnikID || '|' || Datum FROM TreeDB WHERE ID > ?",
        { deep });
    ASSERT_EQ(rows.size(), 1);
    // section('|', 0, 0) yields the new ID and section('|', 1) the rest. For example,
    // "12|3|7|Váženie|…" gives 12 and "3|7|Váženie|…". The apostrophe and the percent sign in the
    // record name must reach the table unchanged.
    const int created = rows[0].section('|', 0, 0).toInt();
    EXPECT_EQ(rows[0].section('|', 1), "3|7|Váženie|Kalibrácia 'B' 100%|V-1|1|2026-03-09");
    // The transfer file is consumed once its model is loaded.
    EXPECT_FALSE(QFile::exists(TransferFileName()));
    EXPECT_EQ(panel->View().CurrentRowID(), created);
    EXPECT_EQ(CurrentRecordID, created);
    // LastRecNo is one-based, while the view's CurrentRow is zero-based.
    EXPECT_EQ(window.LastRecNo, panel->View().CurrentRow() + 1);
    EXPECT_TRUE(window.LoadedFromTemplate);
    ASSERT_NE(window.Root, nullptr);
    EXPECT_EQ(window.Root->FCellName.Text, "Mass");
    // The action stays enabled because the new record carries FromTemplateID 7.
    EXPECT_TRUE(panel->ActionShowSourceTemplateFromDB->isEnabled());
    EXPECT_EQ(window.Calls("PushUndoSnapshot"), 1);
    EXPECT_EQ(window.Calls("ActionSuhrnVelicinExecute"), 1);
    EXPECT_EQ(window.LastUpdateMode, 1);
    // After the action, the load flag is cleared and the timer restarted, unlike during the pick.
    EXPECT_FALSE(TreeLoadInProgress);
    EXPECT_TRUE(window.TimerRunning);

    // A new record from any template starts on the first template.
    panel->ActionNewRecFromTemplateTree->trigger();
    // The second pick asks for template 0 with a different caption. The picker still returns true
    // and writes the file, so a second record is added, which makes the count 2.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].Source, TNewRecordSource::Template);
    EXPECT_EQ(requests[1].TemplateID, 0);
    EXPECT_EQ(requests[1].Caption, GetString(342));
    EXPECT_EQ(test::QueryColumn(db, "SELECT COUNT(*) FROM TreeDB WHERE ID > ?", { deep }), QStringList { "2" });
}

// Whatever the template window did to the shared highlight mode and zoom is undone when
// no record comes of the pick, and nothing is written.
TEST_F(NewRecords, PickWithoutARecordRestoresTheViewAndCreatesNothing)
{
    // None of the three cases may create a record: a cancel, a cancel after the file was written,
    // and OK with no file.
    struct Case {
        const char* what;
        bool ok;
        bool writesFile;
    };
    const Case cases[] = { { "cancelled", false, false }, { "cancelled after writing", false, true },
        { "OK without a transfer file", true, false } };
    auto panel = OpenPanel(scale1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These values are set before every case; the picker changes them, and each must come
        // back.
        HighlightMode = 2;
        ZoomPresetIndex = 3;
        ZoomCoefficient = 1.0;
        window.TimerRunning = true;
        // RestoreViewState calls add up across the cases, so the count is compared against its
        // value before this case.
        const int restores = window.Calls("RestoreViewState");
        panel->TemplatePicker = [&](const TTemplatePickRequest&, THandOverFields& fields) {
            HighlightMode = 0;
            ZoomPresetIndex = 0;
            ZoomCoefficient = 0.5;
            if (c.writesFile)
                WriteTransferFile(ModelText("Mass"));
            fields.HandOverRecordName = "nothing";
            return c.ok;
        };
        panel->ActionNewRecFromTemplateTree->trigger();
        // The count stays at the fixture's four rows, so no case appended anything.
        EXPECT_EQ(test::QueryColumn(db, "SELECT COUNT(*) FROM TreeDB"), QStringList { "4" });
        EXPECT_EQ(HighlightMode, 2);
        EXPECT_EQ(ZoomPresetIndex, 3);
        EXPECT_EQ(ZoomCoefficient, 1.0);
        EXPECT_FALSE(TreeLoadInProgress);
        EXPECT_TRUE(window.TimerRunning);
        EXPECT_EQ(window.Calls("RestoreViewState"), restores + 1);
        EXPECT_EQ(panel->View().CurrentRowID(), scale1);
        // No case pushed an undo snapshot, so the count is still zero after all three cases.
        EXPECT_EQ(window.Calls("PushUndoSnapshot"), 0);
        // The file written in the "cancelled after writing" case is removed, so the next case
        // starts without it.
        QFile::remove(TransferFileName());
    }
}

// An example becomes a record that the main timer loads: the shown record is left through
// the reload request, not by forgetting it.
TEST_F(NewRecords, ExampleRecordIsLoadedByTheTick)
{
    auto panel = OpenPanel(lab);
    // CurrentRecordID is set to lab so the test can show that importing an example leaves it
    // unchanged.
    CurrentRecordID = lab;
    window.SummaryShown = true;
    TTemplatePickRequest seen;
    panel->TemplatePicker = [&](const TTemplatePickRequest& request, THandOverFields& fields) {
        seen = request;
        // Unlike a template pick, an example pick runs without the tree-load flag set.
        EXPECT_FALSE(TreeLoadInProgress);
        WriteTransferFile(ModelText("Density"));
        fields.HandOverTemplateID = 3;
        fields.HandOverRecordName = "Hustota - validácia";
        return true;
    };
    // Clearing the flag makes the true value checked later come from this import.
    window.ReloadRequested = false;
    panel->ImportExampleAsRecord("/examples/", "Hustota_vody.STM");
    EXPECT_EQ(seen.Source, TNewRecordSource::Example);
    EXPECT_EQ(seen.Folder, "/examples/");
    EXPECT_EQ(seen.FileName, "Hustota_vody.STM");
    EXPECT_TRUE(window.SummaryShown); // an example leaves the summary window alone
    // The new ID is unknown, so the row is found by its record name. value(0) gives an empty
    // string when there is no row, which the ASSERT then catches.
    const QString created
        = test::QueryColumn(db, "SELECT ID FROM TreeDB WHERE NazovMerania = ?", { "Hustota - validácia" }).value(0);
    ASSERT_FALSE(created.isEmpty());
    EXPECT_EQ(panel->View().CurrentRowID(), created.toInt());
    EXPECT_EQ(CurrentRecordID, lab);
    EXPECT_TRUE(window.ReloadRequested);
    EXPECT_TRUE(window.LoadedFromTemplate);
    // The window's tree stays empty, because loading the new record is left to the timer through
    // ReloadRequested.
    EXPECT_EQ(window.Root, nullptr);
    EXPECT_EQ(window.Calls("ActionSuhrnVelicinExecute"), 0);
}

// The import's target record is brought up (its folder selected) unless the user keeps
// the modified shown diagram, and the imported data go only into a record of that name.
TEST_F(NewRecords, GoToRecordFollowsTheSaveQuestionAndTheName)
{
    struct Case {
        const char* what;
        int shown;
        QString targetName;
        int answer; // to text 115; 0: not asked
        bool saves;
        int expectedRow; // record current afterwards
        bool applied;
        int message; // a further text shown, 0 none
    };
    // In "save failed", the diagram is modified, the answer is Yes and the save fails, so the
    // panel stays on start, applies nothing and shows text 648 after the question. In "already
    // shown, renamed", the target is already shown under a different name, so text 1100 names both
    // and nothing is applied.
    const Case cases[] = {
        { "unmodified", 0, "Kalibrácia teplomera", 0, true, 0, true, 0 },
        { "discarded", 0, "Kalibrácia teplomera", mrNo, true, 0, true, 0 },
        { "saved", 0, "Kalibrácia teplomera", mrYes, true, 0, true, 0 },
        { "save failed", 0, "Kalibrácia teplomera", mrYes, false, 1, false, 648 },
        { "cancelled", 0, "Kalibrácia teplomera", mrCancel, true, 1, false, 0 },
        { "already shown", 1, "Kalibrácia teplomera", 0, true, 1, true, 0 },
        { "already shown, renamed", 1, "Teplomer", 0, true, 1, false, 1100 },
    };
    // The target's Strom column gets a one-cell model, so there is a stored diagram to go to.
    ASSERT_TRUE(PostStatement(db, "UPDATE TreeDB SET Strom = ? WHERE ID = ?", { ModelText("Mass"), deep }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int target = deep;
        // The "already shown" cases start on the target itself; the others start on scale2.
        const int start = c.shown ? deep : scale2;
        auto panel = OpenPanel(start);
        ASSERT_EQ(panel->View().CurrentRowID(), start);
        window.LastRecNo = panel->View().CurrentRow() + 1;
        CellIdCounter = 1;
        ClearNewCellInfo();
        // A root with one child gives the window a diagram to keep or drop. It is freed at the end
        // of each case.
        window.Root = new TCell(nullptr, NewCellInfo, DiagramOriginY, DiagramOriginX, nullptr);
        window.Root->AddChild(NewCellInfo);
        // Modified is set only when an answer is scripted, so the save question is asked exactly
        // in those cases.
        window.Modified = c.answer != 0;
        window.SaveSucceeds = c.saves;
        test::DialogScript::Instance().Reset();
        if (c.answer)
            test::DialogScript::Instance().AnswerMessage(c.answer);
        // A further text is an information message that needs one OK answered.
        if (c.message)
            test::DialogScript::Instance().AnswerMessage(mrOk);
        int applied = 0;
        // The callback counts its calls and returns true, so applied shows whether the imported
        // data reached a record.
        panel->GoToRecord(target, c.targetName, [&](TCell&) { return ++applied > 0; });
        EXPECT_TRUE(test::DialogScript::Instance().AllAnswered());
        if (c.message == 1100) {
            // Without a save question, text 1100 is the first shown text. Text 648 follows the
            // question, so it is second.
            EXPECT_EQ(test::DialogScript::Instance().Shown().value(0),
                GetString(1100, { "Kalibrácia teplomera", "Teplomer" }));
        }
        if (c.message == 648) {
            EXPECT_EQ(test::DialogScript::Instance().Shown().value(1), GetString(648));
        }
        // expectedRow 1 means the panel stays on start; 0 means it moved to the target.
        EXPECT_EQ(panel->View().CurrentRowID(), c.expectedRow ? start : target);
        EXPECT_EQ(applied, c.applied ? 1 : 0);
        if (!c.shown && !c.expectedRow) {
            // Moving to the target also selects its folder in the tree and makes it the current
            // record loaded from the database, not from a template.
            EXPECT_EQ(panel->DBTreeView->GetNodeID(panel->DBTreeView->currentItem()), "4");
            EXPECT_EQ(CurrentRecordID, target);
            EXPECT_FALSE(window.LoadedFromTemplate);
        }
        // Modified stays true when data were applied, or when the user held on to the modified
        // diagram (cancel or failed save).
        EXPECT_EQ(window.Modified, c.applied || (c.answer != 0 && c.expectedRow));
        EXPECT_TRUE(window.TimerRunning);
        TCell* root = window.Root;
        window.Root = nullptr;
        FreeCellTree(root);
    }
}

// Records dragged from the grid land in the folder they are dropped on, only while the
// main administrator holds Shift and Ctrl; other sources are refused.
TEST_F(NewRecords, GridRecordsDropOntoFoldersWhileArmed)
{
    auto panel = OpenPanel(scale1);
    // The node with ID 1 is the drop target for the checks below.
    QTreeWidgetItem* deleted = panel->DBTreeView->NodeByID("1");
    ASSERT_NE(deleted, nullptr);
    // The drop is refused before the key press arms dragging.
    EXPECT_FALSE(panel->DBTreeView->OnDragOver(panel->DBGrid_Tree, deleted));
    const QPoint overGrid = panel->DBGrid_Tree->mapToGlobal(QPoint(5, 5));
    // A Control key press with Shift and Ctrl held, at a point over the grid, arms dragging.
    panel->FolderList->FormKeyDown(Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier, overGrid);
    ASSERT_TRUE(panel->FolderList->DragEnabled);
    // Once armed, the grid's rows report themselves as draggable.
    EXPECT_TRUE(panel->DBGrid_Tree->model()->flags(panel->DBGrid_Tree->model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(panel->DBTreeView->OnDragOver(panel->DBGrid_Tree, deleted));
    // Only the grid is accepted as a source, and only with a target node.
    EXPECT_FALSE(panel->DBTreeView->OnDragOver(panel->DBTreeView, deleted));
    EXPECT_FALSE(panel->DBTreeView->OnDragOver(panel->DBGrid_Tree, nullptr));
    // A drop whose source is the tree leaves scale1 in folder 3.
    panel->DBTreeView->OnDragDrop(panel->DBTreeView, deleted); // not from the grid: nothing
    EXPECT_EQ(test::QueryColumn(db, "SELECT IDDB1 FROM TreeDB WHERE ID = ?", { scale1 }), QStringList { "3" });
    // The drop from the grid moves scale1 to folder 1, while scale2, also in folder 3, stays where
    // it was.
    panel->DBTreeView->OnDragDrop(panel->DBGrid_Tree, deleted);
    EXPECT_EQ(test::QueryColumn(db, "SELECT IDDB1 FROM TreeDB WHERE ID = ?", { scale1 }), QStringList { "1" });
    EXPECT_EQ(test::QueryColumn(db, "SELECT IDDB1 FROM TreeDB WHERE ID = ?", { scale2 }), QStringList { "3" });
}

} // namespace
} // namespace orvek
