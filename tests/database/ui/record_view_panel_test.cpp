/*
 * Drives RecordViewPanel against the RecordPanel fixture's database and main-window double,
 * checking what the grid, folder tree, record counter, actions and TreeDB rows show after each
 * user action. The tests share global state: LanguageID, CurrentGroupID, CurrentUserID and
 * MoreGroupsOfFolders are read by the panel, so a test that changes them sets them back where
 * later checks depend on it. Message and input answers go into the DialogScript singleton before
 * the action that shows the dialog. They are used up in order. Custom dialogs are handled by
 * WhenShown callbacks, which are also registered before the trigger, because the modal dialog runs
 * inside it.
 */
#include "database/ui/record_view_panel.h"

#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/record_writes.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/input_search_string.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/cell_records.h"
#include "platform/db_session.h"
#include "tests/database/ui/record_panel_fixture.h"
#include "tests/support/main_window_double.h"
#include "tests/support/sql_helpers.h"
#include "tests/support/user_database_fixture.h"
#include "tests/support/when_shown.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace orvek {
namespace {

TEST_F(RecordPanel, OpensOnTheLastRecordAndFollowsTheFolderTree)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.resize(420, 520);
    panel.show();
    panel.OpenMeasurementView(deep);
    // Opening on deep selects its folder node "4" and lists only that folder, so the counter reads
    // 1/1.
    EXPECT_EQ(panel.DBTreeView->GetNodeID(panel.DBTreeView->currentItem()), "4");
    EXPECT_EQ(Rows(panel), QList<int> { deep });
    EXPECT_EQ(panel.View().CurrentRowID(), deep);
    EXPECT_EQ(panel.Panel_RecNo->text(), "1/1");
    EXPECT_EQ(panel.ComboBox_MainID->count(), 1);
    EXPECT_EQ(panel.ActionShowDeleted->text(), GetString(885));
    // LanguageID is global. ApplyTexts re-reads action tips and grid header captions for it, and
    // the value is reset to 0 so later checks see the default texts.
    LanguageID = 1;
    panel.ApplyTexts();
    EXPECT_EQ(panel.ActionShowDeleted->toolTip(), "Vymazané záznamy");
    EXPECT_EQ(panel.DBGrid_Tree->model()->headerData(0, Qt::Horizontal).toString(), GetString(646));
    LanguageID = 0;

    // Choosing a folder in the tree lists its records, sorted by the first column.
    panel.DBTreeView->setCurrentItem(panel.DBTreeView->NodeByID("3"));
    // The grid refills after a tree change without the check waiting for it, so qWaitFor polls for
    // up to 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().RowCount() == 2; }, 5000));
    EXPECT_TRUE(window.ReloadRequested);
    EXPECT_EQ(panel.Panel_RecNo->text(), "1/2");

    // The whole group, then back to the folder of the current record.
    panel.ActionZobrazitVsetkyMerania->trigger();
    // The whole-group view lists group 1's four records whatever their folder and disables the
    // tree, since no folder filter applies.
    EXPECT_EQ(panel.View().RowCount(), 4);
    EXPECT_FALSE(panel.DBTreeView->isEnabled());
    panel.ActionShowUnassigned->trigger();
    EXPECT_TRUE(panel.DBTreeView->isEnabled());
    // The unassigned view lists nothing here. With no current record, the main window double is
    // asked to clear its diagram and the counter falls to 0/0.
    EXPECT_EQ(panel.View().RowCount(), 0);
    EXPECT_GE(window.Calls("ClearDiagram"), 1);
    EXPECT_EQ(panel.Panel_RecNo->text(), "0/0");
}

TEST_F(RecordPanel, SearchMultiSelectionAndMoveToTheDeletedFolder)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.resize(420, 520);
    panel.show();
    // The name first: the search works on the first column.
    panel.View().ColumnFields = QStringList { "NazovMerania", "SampleID", "MenoPracovnika", "Datum", "NazovVzoru" };
    panel.OpenMeasurementView(scale1);
    panel.DBTreeView->expandAll();
    ASSERT_TRUE(panel.ActionSearchMeasurement->isEnabled());

    // Registered before the trigger at the next step, because the search dialog is modal and runs
    // inside that trigger.
    test::WhenShown<TfInputSearchString1>([](TfInputSearchString1& dialog) {
        dialog.Edit_SearchString->setText("kalibrácia");
        // Searching all folders is why deep from folder "4" and scale1 from folder "3" both match.
        dialog.RadioButton_AllFolders->setChecked(true);
        dialog.Button_Search->click();
    });
    panel.ActionSearchMeasurement->trigger();
    EXPECT_TRUE(panel.ActionSearchMeasurement->isChecked());
    EXPECT_EQ(Rows(panel), (QList<int> { deep, scale1 })); // "teplomera" before "váh"
    // Like the whole-group view, search results disable the tree.
    EXPECT_FALSE(panel.DBTreeView->isEnabled());

    panel.ActionSelectAllRecords->trigger();
    EXPECT_TRUE(panel.ActionEnableDisableMultiselection->isChecked());
    // SelectedIds is filled from the grid selection only by CollectSelectedIds, so it is called
    // before the count is read.
    panel.FolderList->CollectSelectedIds();
    EXPECT_EQ(panel.FolderList->SelectedIds.size(), 2);

    // Out of the deleted folder, deleting moves to it without a question.
    panel.ActionDeleteRecord->trigger();
    EXPECT_TRUE(test::DialogScript::Instance().Shown().isEmpty());
    // Folder "1" is the deleted folder. Both selected records landed there, with no dialog
    // recorded.
    EXPECT_EQ(test::QueryColumn(db, "SELECT ID FROM TreeDB WHERE IDDB1 = '1' ORDER BY ID"),
        (QStringList { QString::number(scale1), QString::number(deep) }));

    // Search off: back to the folder view; the deleted folder asks before deleting for good.
    panel.ActionSearchMeasurement->trigger();
    EXPECT_FALSE(panel.ActionSearchMeasurement->isChecked());
    EXPECT_TRUE(panel.DBTreeView->isEnabled());
    panel.ActionShowDeleted->trigger();
    EXPECT_EQ(panel.View().RowCount(), 2);
    panel.ActionUnSelectAllRecords->trigger();
    // Queued before the trigger. After UnSelectAll only the current record goes, after question
    // 335, leaving three TreeDB rows.
    test::DialogScript::Instance().AnswerMessage(mrYes);
    panel.ActionDeleteRecord->trigger();
    EXPECT_EQ(test::DialogScript::Instance().Shown(), QStringList { GetString(335) });
    EXPECT_EQ(panel.View().RowCount(), 1);
    EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM TreeDB"), QStringList { "3" });
}

// A delete the database refuses (here a trigger of its own) is told, and the records
// stay where they were: in their folder when they would go to the deleted folder, and
// in the deleted folder when they would go for good.
TEST_F(RecordPanel, ADeleteTheDatabaseRefusesIsTold)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.show();
    panel.OpenMeasurementView(deep);
    auto& script = test::DialogScript::Instance();

    // The trigger aborts any change of IDDB1, so the move to the deleted folder fails. Its RAISE
    // text reaches the message box, answered with mrOk, and deep keeps folder "4".
    ASSERT_TRUE(PostStatement(db,
        "CREATE TRIGGER refuse_bin BEFORE UPDATE OF IDDB1 ON TreeDB BEGIN SELECT RAISE(ABORT, 'bin refused'); END"));
    script.AnswerMessage(mrOk);
    panel.ActionDeleteRecord->trigger();
    ASSERT_FALSE(script.Shown().isEmpty());
    EXPECT_TRUE(script.Shown().last().contains("bin refused")) << script.Shown().last().toStdString();
    EXPECT_EQ(test::QueryColumn(db, "SELECT IDDB1 FROM TreeDB WHERE ID = ?", { deep }), QStringList { "4" });
    // With the trigger dropped, the next delete moves deep to the deleted folder, which
    // ActionShowDeleted then lists.
    ASSERT_TRUE(PostStatement(db, "DROP TRIGGER refuse_bin"));

    panel.ActionDeleteRecord->trigger();
    panel.ActionShowDeleted->trigger();
    ASSERT_EQ(Rows(panel), QList<int> { deep });
    ASSERT_TRUE(PostStatement(
        db, "CREATE TRIGGER refuse_delete BEFORE DELETE ON TreeDB BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    // Answers are used in order: mrYes for the delete-for-good question, then mrOk for the error
    // box carrying the BEFORE DELETE trigger's text.
    script.AnswerMessage(mrYes); // delete for good?
    script.AnswerMessage(mrOk);
    panel.ActionDeleteRecord->trigger();
    EXPECT_TRUE(script.Shown().last().contains("delete refused")) << script.Shown().last().toStdString();
    EXPECT_EQ(Rows(panel), QList<int> { deep });
}

// Deleting a folder takes its sub-folders along and moves their records of this group
// to the deleted folder; the fixed folders stay; a new group becomes the current one.
TEST_F(RecordPanel, FolderAndGroupActions)
{
    TNewRecord other;
    other.GroupID = 9;
    other.FolderID = "3";
    other.RecordName = "other group";
    // A group-9 record in folder "3" checks that a folder delete moves only records of the current
    // group. It keeps IDDB1 "3" below.
    const qint64 otherGroup = AppendRecord(db, other);
    RecordViewPanel panel(&module->SessionOrvek());
    panel.show();
    panel.OpenMeasurementView(scale1);
    auto& script = test::DialogScript::Instance();

    // The input answer names the new sub-folder, created under the current folder "3".
    script.AnswerInput("Nový priečinok");
    panel.ActionInsertNewSub_folder->trigger();
    EXPECT_EQ(test::QueryColumn(db, "SELECT OwnerID FROM MeasureID1 WHERE Description = 'Nový priečinok'"),
        QStringList { "3" });

    panel.DBTreeView->setCurrentItem(panel.DBTreeView->NodeByID("1"));
    // Folder "1" is refused with message 835. The mrCancel answer only closes that box, and
    // nothing changes.
    script.AnswerMessage(mrCancel);
    panel.ActionDeleteFolder->trigger();
    EXPECT_EQ(script.Shown().last(), GetString(835));

    panel.DBTreeView->setCurrentItem(panel.DBTreeView->NodeByID("3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().RowCount() == 2; }, 5000));
    script.AnswerMessage(mrYes);
    panel.ActionDeleteFolder->trigger();
    // The question is string 874 with the folder name, two "\r", then string 877. After mrYes,
    // folder "3", its new sub-folder and "4" are gone, leaving folders 0, 1 and 2.
    EXPECT_EQ(script.Shown().last(), GetString(874, { "Váhy" }) + "\r\r" + GetString(877));
    EXPECT_EQ(test::QueryColumn(db, "SELECT ID FROM MeasureID1 ORDER BY ID"), (QStringList { "0", "1", "2" }));
    // Ordered by ID: lab stays in "2", scale1, scale2 and deep go to "1", and the other group's
    // record keeps "3".
    EXPECT_EQ(test::QueryColumn(db, "SELECT ID || ':' || IDDB1 FROM TreeDB ORDER BY ID"),
        (QStringList { QString("%1:2").arg(lab), QString("%1:1").arg(scale1), QString("%1:1").arg(scale2),
            QString("%1:1").arg(deep), QString("%1:3").arg(otherGroup) }));
    EXPECT_EQ(panel.DBTreeView->GetNodeID(panel.DBTreeView->currentItem()), "2");

    script.AnswerInput("Druhé laboratórium");
    panel.ActionNewGroupOfFolders->trigger();
    EXPECT_EQ(panel.ComboBox_MainID->count(), 2);
    EXPECT_EQ(panel.ComboBox_MainID->currentText(), "Druhé laboratórium");
    // The new group becomes current everywhere: the global CurrentGroupID, the combo's data and
    // the tree table name MeasureID<id>.
    EXPECT_EQ(CurrentGroupID, panel.ComboBox_MainID->currentData().toInt());
    EXPECT_EQ(panel.IDTable_Tree().TableName, "MeasureID" + QString::number(CurrentGroupID));
    EXPECT_EQ(panel.View().RowCount(), 0);

    script.AnswerMessage(mrYes);
    panel.ActionDeleteGroupOfFolders->trigger();
    EXPECT_EQ(panel.ComboBox_MainID->count(), 1);
    EXPECT_EQ(CurrentGroupID, 1);
    // AllAnswered confirms every queued answer in this test was used.
    EXPECT_TRUE(script.AllAnswered());
}

// The combo and the three group actions show only with more groups of folders; turning
// the setting off brings back the first group.
TEST_F(RecordPanel, TheGroupControlsFollowMoreGroupsOfFolders)
{
    int second = 0;
    // CreateFolderGroup writes the new group's id into second.
    ASSERT_TRUE(CreateFolderGroup(db, "Chémia", second));
    RecordViewPanel panel(&module->SessionOrvek());
    panel.show();
    panel.OpenMeasurementView(scale1);
    QAction* const groupActions[]
        = { panel.ActionNewGroupOfFolders, panel.ActionRenameGroupOfFolders, panel.ActionDeleteGroupOfFolders };
    // The true pass runs first so the combo can switch to the second group. The false pass then
    // shows ApplyFolderGroupsSetting falling back to group 1.
    for (const bool more : { true, false }) {
        SCOPED_TRACE(more);
        MoreGroupsOfFolders = more;
        if (more) {
            panel.FolderList->ApplyFolderGroupsSetting();
            panel.ComboBox_MainID->setCurrentIndex(panel.ComboBox_MainID->findData(second));
            ASSERT_EQ(CurrentGroupID, second);
            EXPECT_EQ(panel.View().RowCount(), 0);
        } else {
            panel.FolderList->ApplyFolderGroupsSetting();
            EXPECT_EQ(CurrentGroupID, 1);
            EXPECT_EQ(panel.IDTable_Tree().TableName, "MeasureID1");
        }
        EXPECT_EQ(panel.ComboBox_MainID->isVisible(), more);
        for (QAction* action : groupActions) {
            EXPECT_EQ(action->isVisible(), more) << action->objectName().toStdString();
            EXPECT_EQ(action->isEnabled(), more) << action->objectName().toStdString();
        }
    }
}

// A width the user gives a column stays with its field at every later rebuild (folder,
// whole group, moved column); "+" and "-" in the tree open and close every folder.
TEST_F(RecordPanel, ColumnWidthsTheUserSetsStayAndPlusMinusOpenOrCloseTheWholeTree)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.resize(420, 520);
    panel.show();
    panel.OpenMeasurementView(scale1);
    QHeaderView* header = panel.DBGrid_Tree->horizontalHeader();
    const auto widthOf
        = [&](const char* field) { return header->sectionSize(int(panel.View().ColumnFields.indexOf(field))); };
    // Datum is never resized, so its width stays the baseline checked after the move.
    const int defaultWidth = widthOf("Datum");
    header->resizeSection(int(panel.View().ColumnFields.indexOf("NazovMerania")), 177);
    panel.DBTreeView->setCurrentItem(panel.DBTreeView->NodeByID("4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().RowCount() == 1; }, 5000));
    EXPECT_EQ(widthOf("NazovMerania"), 177);
    panel.ActionZobrazitVsetkyMerania->trigger();
    EXPECT_EQ(widthOf("NazovMerania"), 177);
    // Dragging a header section reorders ColumnFields itself, as the next check shows.
    header->moveSection(int(panel.View().ColumnFields.indexOf("NazovMerania")), 0);
    EXPECT_EQ(panel.View().ColumnFields.value(0), "NazovMerania");
    EXPECT_EQ(widthOf("NazovMerania"), 177);
    EXPECT_EQ(widthOf("Datum"), defaultWidth);
    panel.ActionZobrazitVsetkyMerania->trigger();

    TDBTreeView& tree = *panel.DBTreeView;
    tree.setCurrentItem(tree.NodeByID("2"));
    tree.collapseAll();
    // Plus on node "2" expands nested "3" too. Minus on "4" collapses its ancestors "2" and "3".
    QTest::keyClick(&tree, Qt::Key_Plus);
    EXPECT_TRUE(tree.NodeByID("3")->isExpanded());
    tree.setCurrentItem(tree.NodeByID("4"));
    QTest::keyClick(&tree, Qt::Key_Minus);
    EXPECT_FALSE(tree.NodeByID("2")->isExpanded());
    EXPECT_FALSE(tree.NodeByID("3")->isExpanded());
}

TEST_F(RecordPanel, HeadEditCopyMoveAndExport)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.show();
    panel.OpenMeasurementView(scale2);
    ASSERT_EQ(panel.View().CurrentRowID(), scale2);

    // The head edit writes the current record only, which stays current.
    test::WhenShown<TfEditRecordHead>([](TfEditRecordHead& dialog) {
        EXPECT_EQ(dialog.windowTitle(), GetString(762));
        EXPECT_EQ(dialog.Edit_NazovMerania->text(), "Čistota závažia");
        dialog.Edit_NazovMerania->setText("Akosť závažia");
        // Button2 confirms. Only scale2's name changes, and scale1's comes first because the query
        // orders by ID.
        dialog.Button2->click();
    });
    panel.ActionEditRecord->trigger();
    EXPECT_EQ(test::QueryColumn(db, "SELECT NazovMerania FROM TreeDB WHERE IDDB1 = '3' ORDER BY ID"),
        (QStringList { "Kalibrácia váh A", "Akosť závažia" }));
    EXPECT_EQ(panel.View().CurrentRowID(), scale2);

    // A copy of the shown tree, named after the record.
    CellIdCounter = 1;
    ClearNewCellInfo();
    NewCellInfo.CellName = "Mass";
    TCell root(nullptr, NewCellInfo, 20, 20, nullptr);
    window.Root = &root;
    test::WhenShown<TfEditRecordHead>([](TfEditRecordHead& dialog) {
        EXPECT_EQ(dialog.windowTitle(), GetString(761));
        // The proposed copy name is the record name plus " (" + string 880 + ")".
        EXPECT_EQ(dialog.Edit_NazovMerania->text(), "Akosť závažia (" + GetString(880) + ")");
        dialog.Button2->click();
    });
    panel.ActionUrobitKopiuZaznamu->trigger();
    // root is a local, so the double must not keep pointing at it.
    window.Root = nullptr;
    const QStringList copy = test::QueryColumn(db,
        "SELECT IDDB1 || '|' || Datum || '|' || (instr(Strom, 'CellName=Mass;') > 0) FROM TreeDB WHERE "
        "NazovMerania LIKE 'Akos% (%'");
    EXPECT_EQ(copy, QStringList { "3|2026-03-09|1" });
    EXPECT_EQ(window.Calls("ActionSuhrnVelicinExecute"), 1);
    // scale1, scale2 and the new copy.
    EXPECT_EQ(panel.View().RowCount(), 3);

    // Two selected records move to the folder chosen in the picker; export wants one.
    panel.ActionSelectAllRecords->trigger();
    test::DialogScript::Instance().AnswerMessage(mrCancel);
    panel.ActionExportTreeToFileAs->trigger();
    // Export with two selected records stops at message 924 and never reaches the main window's
    // ExportTreeToFile.
    EXPECT_EQ(test::DialogScript::Instance().Shown().last(), GetString(924));
    EXPECT_EQ(window.Calls("ExportTreeToFile"), 0);
    test::WhenShown<TfListOfFolders>([](TfListOfFolders& picker) {
        EXPECT_EQ(picker.windowTitle(), GetString(866));
        picker.DBTemplateView->SelectNodeByID("2");
        picker.ButtonSelect->click();
    });
    panel.ActionMoveSelectedRecordTo->trigger();
    // The three moved records join lab, already in folder "2", so the count is 4 and folder "3" is
    // left empty.
    EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM TreeDB WHERE IDDB1 = '2'"), QStringList { "4" });
    EXPECT_EQ(panel.View().RowCount(), 0);
}

// Only the main administrator arms dragging, with exactly Shift and Ctrl held while the
// mouse is over the grid or the tree; a drop files the selected records in the folder.
TEST_F(RecordPanel, DragIsArmedOnlyByTheMainAdministrator)
{
    RecordViewPanel panel(&module->SessionOrvek());
    panel.resize(400, 500);
    panel.show();
    panel.OpenMeasurementView(scale1);
    const QPoint overGrid = panel.DBGrid_Tree->mapToGlobal(QPoint(5, 5));
    // rect().bottomRight() plus (1,1) lies one pixel beyond the grid's rect, yet the case expects
    // arming.
    const QPoint gridCorner = panel.DBGrid_Tree->mapToGlobal(panel.DBGrid_Tree->rect().bottomRight() + QPoint(1, 1));
    const QPoint outside = panel.mapToGlobal(QPoint(-50, -50));
    const auto both = Qt::ShiftModifier | Qt::ControlModifier;
    struct Case {
        const char* what;
        int user;
        Qt::KeyboardModifiers modifiers;
        QPoint cursor;
        bool armed;
    };
    const Case cases[] = {
        { "main administrator over the grid", 1, both, overGrid, true },
        { "edge of the grid counts", 1, both, gridCorner, true },
        { "not over grid or tree", 1, both, outside, false },
        { "with Alt too", 1, both | Qt::AltModifier, overGrid, false },
        { "another administrator", 2, both, overGrid, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CurrentUserID is global. User 1 arms and user 2 does not.
        CurrentUserID = c.user;
        // The cursor is in global coordinates. Arming sets DragEnabled, the grid's dragEnabled and
        // the tree's dtAutoDragMove together.
        panel.FolderList->FormKeyDown(Qt::Key_Control, c.modifiers, c.cursor);
        EXPECT_EQ(panel.FolderList->DragEnabled, c.armed);
        EXPECT_EQ(panel.DBGrid_Tree->dragEnabled(), c.armed);
        EXPECT_EQ(panel.DBTreeView->HasOption(dtAutoDragMove), c.armed);
        // Releasing Control with only Shift left disarms, so each case starts unarmed.
        panel.FolderList->FormKeyUp(Qt::Key_Control, Qt::ShiftModifier);
        EXPECT_FALSE(panel.FolderList->DragEnabled);
        EXPECT_FALSE(panel.DBTreeView->HasOption(dtAutoDragMove));
    }
    CurrentUserID = 1;
    panel.FolderList->TreeDragDrop(panel.DBGrid_Tree, panel.DBTreeView->NodeByID("0")); // not armed: nothing moves
    EXPECT_EQ(test::QueryColumn(db, "SELECT count(*) FROM TreeDB WHERE IDDB1 = '0'"), QStringList { "0" });
    panel.FolderList->FormKeyDown(Qt::Key_Shift, both, overGrid);
    // Armed now, the drop from the grid onto node "0" files the current record scale1 in folder
    // "0".
    panel.FolderList->TreeDragDrop(panel.DBGrid_Tree, panel.DBTreeView->NodeByID("0"));
    EXPECT_EQ(
        test::QueryColumn(db, "SELECT ID FROM TreeDB WHERE IDDB1 = '0'"), QStringList { QString::number(scale1) });
    // Any other key over the grid disarms.
    panel.FolderList->FormKeyDown(Qt::Key_A, Qt::NoModifier, overGrid);
    EXPECT_FALSE(panel.FolderList->DragEnabled);
}

} // namespace
} // namespace orvek
