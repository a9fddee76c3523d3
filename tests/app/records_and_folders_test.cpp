// Records made from the validation examples, records dragged onto folders and folders
// moved in the main window's tree, driven through the composed program.

#include "core/settings.h"
#include "database/data_module.h"
#include "database/template_document.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/cell_records.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_language.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/table_quantities.h"
#include "platform/ui/window_placement.h"
#include "tests/app/program_fixture.h"
#include "tests/support/diagram_mouse.h"
#include "tests/support/qt_printers.h"
#include "tests/support/virtual_display.h"

#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

using namespace orvek;
using orvek::test::DialogScript;
using orvek::test::ProgramTest;
using orvek::test::WhenShown;

namespace {

// A one-cell model named Name, as the program writes a diagram.
QString OneCellModelText(const QString& name)
{
    CellIdCounter = 1;
    ClearNewCellInfo();
    NewCellInfo.CellName = name;
    TCell root(nullptr, NewCellInfo, DiagramOriginY, DiagramOriginX, nullptr);
    return root.SaveToText() + "\r\n";
}

// Posts Run each time Watched gets a child, while it lives.
class ChildWatch : public QObject {
public:
    ChildWatch(QObject* watched, std::function<void()> run)
        : watched_(watched)
        , run_(std::move(run))
    {
        watched_->installEventFilter(this);
    }
    ~ChildWatch() override { watched_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, run_, Qt::QueuedConnection);
        return false;
    }

private:
    QObject* watched_;
    std::function<void()> run_;
};

// Presses Row (a point of Window), drags past the drag distance and lets go over Target
// with Modifiers held, as a user drags a row of Grid onto a folder. A drag runs its own
// event loop from the move that starts it, so the rest of the gesture is posted as the
// grid makes its drag and comes from inside that loop. True when a drag ran.
bool DragRowOnto(
    QWindow* window, QAbstractItemView* grid, const QPoint& row, const QPoint& target, Qt::KeyboardModifiers modifiers)
{
    bool ended = false;
    ChildWatch watch(grid, [&] {
        if (ended || !grid->findChild<QDrag*>())
            return;
        QTest::mouseMove(window, target - QPoint(0, 2));
        QTest::mouseMove(window, target);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, target);
        ended = true;
    });
    QTest::mousePress(window, Qt::LeftButton, modifiers, row);
    QTest::mouseMove(window, row + QPoint(0, 3 * QApplication::startDragDistance()));
    if (!ended) {
        QTest::mouseMove(window, target);
        QTest::mouseRelease(window, Qt::LeftButton, modifiers, target);
    }
    return ended;
}

class ProgramRecords : public ProgramTest {
protected:
    RecordViewPanel& Panel() { return *Main().RecordPanel; }
    QAction* PanelAction(const char* name)
    {
        auto* action = Panel().findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // Waits in the template window until its current row's template is loaded.
    static int WaitForShownTemplate(TfOrvekDB& window)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window.CurrentRowID() > 0 && CurrentTemplateID == window.CurrentRowID(); }, 5000));
        return window.CurrentRowID();
    }
    // Hands the shown template over as a new record named Name.
    static void HandOver(TfOrvekDB& window, const QString& name)
    {
        ASSERT_NE(window.Document().RootCell, nullptr);
        if (window.Document().RootCell->HasExpiredSource())
            DialogScript::Instance().AnswerMessage(mrYes); // use it although a source expired?
        WhenShown<TfEditRecordHead>([name](TfEditRecordHead& head) {
            head.Edit_NazovMerania->setText(name);
            head.Button2->click();
        });
        window.ActionCloseWindowandAddTemplateToDB->trigger();
    }
    static QStringList RecordNamed(const QString& name)
    {
        return ColumnElsewhere(
            "SELECT FromTemplateID || '|' || NazovVzoru FROM TreeDB WHERE NazovMerania = ?", { name });
    }
    static QString TemplateRow(int id)
    {
        return QString::number(id) + "|"
            + ColumnElsewhere("SELECT TemplateName FROM TemplateDB WHERE ID = ?", { id }).value(0);
    }
    // Folder ID under OwnerID, as another workstation adds it before the log-in.
    static void AddFolder(const QString& id, const QString& owner, const QString& name)
    {
        ExecElsewhere("INSERT INTO MeasureID1 (ID, OwnerID, Description) VALUES (?, ?, ?)", { id, owner, name });
    }
    // Holds exactly Shift and Ctrl down with the mouse at Cursor, pressed in Control of a
    // window (by default the main window's diagram: the keys reach the window wherever
    // the focus is).
    void PressShiftCtrl(const QPoint& cursor, QWidget* control = nullptr)
    {
        QCursor::setPos(cursor);
        control = control ? control : Main().Pane->Diagram;
        QTest::keyPress(control, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(control, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    }
    void ReleaseShiftCtrl(QWidget* control = nullptr)
    {
        control = control ? control : Main().Pane->Diagram;
        QTest::keyRelease(control, Qt::Key_Control, Qt::ShiftModifier);
        QTest::keyRelease(control, Qt::Key_Shift, Qt::NoModifier);
    }
};

// The template the tree showed last lies elsewhere: the example's own template is shown
// and becomes the record's template.
TEST_F(ProgramRecords, AnExamplePickedInTheMainWindowBecomesARecordOfItsOwnTemplate)
{
    const qint64 own = ExecElsewhere("INSERT INTO TemplateDB (GroupID, CreatedBy, PracovnikID, CreateDate, "
                                     "TemplateName, MainEquation, Strom, IDDB1) VALUES (1, 'Administrator', 1, "
                                     "'2025-01-15', 'Hustota', '', ?, '0')",
        { OneCellModelText("Hustota") });
    StartAsAdministrator();

    // An ordinary pick shows the unassigned folder with the user's own template.
    bool shown = false;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        EXPECT_EQ(WaitForShownTemplate(window), own);
        shown = true;
        window.MenuExit->trigger();
    });
    PanelAction("ActionNewRecFromTemplateTree")->trigger();
    ASSERT_TRUE(shown);

    int example = 0;
    QString folder;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        example = WaitForShownTemplate(window);
        folder = window.DBTemplateView->GetNodeID(window.DBTemplateView->currentItem());
        HandOver(window, "Závažie 10 kg");
    });
    PanelAction("Action_S2")->trigger();
    ASSERT_GT(example, 0);
    EXPECT_NE(example, own);
    EXPECT_EQ(ColumnElsewhere("SELECT CreatedBy || '|' || IDDB1 FROM TemplateDB WHERE ID = ?", { example }),
        QStringList { "Validation|" + folder });
    EXPECT_EQ(RecordNamed("Závažie 10 kg"), QStringList { TemplateRow(example) });
    EXPECT_EQ(Panel().View().Field(Panel().View().CurrentRow(), 6).toString(), "Závažie 10 kg");
}

// A record made from an example, opened as a user opens it: its equation dialog lists
// the equation's quantities and their correlation matrix.
TEST_F(ProgramRecords, TheEquationDialogOfARecordMadeFromAnExampleShowsItsQuantitiesAndMatrix)
{
    StartAsAdministrator();
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        WaitForShownTemplate(window);
        HandOver(window, "Závažie 10 kg");
    });
    PanelAction("Action_S2")->trigger();
    // The main window loads the new record once it is active again.
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().FRootCell() && Main().FRootCell()->ChildCount() > 1; }, 5000));
    TCell* root = Main().FRootCell();
    QStringList symbols;
    for (int i = 0; i < root->ChildCount(); ++i)
        symbols << root->Child(i)->FSymbol.Text;

    QStringList listed, matrixTitles;
    int matrixSize = 0;
    WhenShown<TfOrvek5>([&](TfOrvek5& dialog) {
        QTableWidget* grid = dialog.StringGrid_ZoznamVelicin_v_Rovnici;
        for (int row = 0; row < grid->rowCount(); ++row)
            listed << (grid->item(row, 0) ? grid->item(row, 0)->text() : QString());
        QTableWidget* matrix = dialog.StringGrid_CorrelationMatrix;
        matrixSize = matrix->rowCount();
        for (int column = 0; column < matrix->columnCount(); ++column)
            matrixTitles << (matrix->horizontalHeaderItem(column) ? matrix->horizontalHeaderItem(column)->text()
                                                                  : QString());
        dialog.reject();
    });
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    TDiagramView& view = *Main().Pane->Diagram;
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::BoxShown(view, root); }, 5000));
    test::DoubleClickBox(view, root);
    EXPECT_EQ(listed, symbols);
    EXPECT_EQ(matrixSize, symbols.size());
    EXPECT_EQ(matrixTitles, symbols);
}

// The tools of Window's tool bars that can be used (actions and drop-down buttons), by
// name.
QStringList EnabledTools(QWidget& window)
{
    QStringList enabled;
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (bar->window() != &window || !bar->isVisible())
            continue;
        for (QAction* action : bar->actions()) {
            QWidget* shown = bar->widgetForAction(action);
            if (action->isSeparator() || !action->isVisible() || !shown || !shown->isEnabled())
                continue;
            enabled << (action->objectName().isEmpty() ? shown->objectName() : action->objectName());
        }
    }
    return enabled;
}

// While nobody is logged in (at the first log-in, and after a log-out with a record
// shown) the main window's tool bars offer nothing, as its menus do not.
TEST_F(ProgramRecords, WithNobodyLoggedInTheToolBarsOfferNothing)
{
    QStringList atLogIn = { "not asked" };
    StartAsAdministrator([&] {
        // The tool bars as the window shows them behind the waiting log-in.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Main().ContentBuilt(); }, 5000));
        atLogIn = EnabledTools(Main());
    });
    EXPECT_EQ(atLogIn.join(QStringLiteral(", ")).toStdString(), "");
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        WaitForShownTemplate(window);
        HandOver(window, "Závažie 10 kg");
    });
    PanelAction("Action_S2")->trigger();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().FRootCell() && Main().FRootCell()->ChildCount() > 1; }, 5000));
    ASSERT_TRUE(EnabledTools(Main()).contains("ActionSuhrnVelicin"));

    DialogScript::Instance().AnswerMessage(mrYes); // log out the current user?
    Main().findChild<QAction*>("aOdhlasenieUzivatela")->trigger();
    ASSERT_EQ(CurrentUserID, 0);
    QTest::qWait(300); // the main window's timer runs meanwhile
    EXPECT_EQ(EnabledTools(Main()).join(QStringLiteral(", ")).toStdString(), "");
}

// Made while the deleted records are shown, from a template or as a copy, a record is
// filed with the records of no folder, and the list moves there and shows it.
TEST_F(ProgramRecords, ANewRecordNeverLandsInTheDeletedFolder)
{
    ExecElsewhere("INSERT INTO TemplateDB (GroupID, CreatedBy, PracovnikID, CreateDate, TemplateName, MainEquation, "
                  "Strom, IDDB1) VALUES (1, 'Administrator', 1, '2025-01-15', 'Hustota', '', ?, '0')",
        { OneCellModelText("Hustota") });
    const qint64 deleted = ExecElsewhere("INSERT INTO TreeDB (SampleID, GroupID, FromTemplateID, PracovnikID, "
                                         "MenoPracovnika, Datum, NazovVzoru, NazovMerania, Strom, IDDB1) VALUES ("
                                         "'S-1', 1, 0, 1, 'Administrator', '2025-01-15', '', 'Stará', ?, '1')",
        { OneCellModelText("Stará") });
    StartAsAdministrator();
    RecordViewPanel& panel = Panel();
    const auto showDeleted = [&] {
        PanelAction("ActionShowDeleted")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().CurrentRowID() == deleted; }, 5000));
    };
    const auto shownFolder = [&] { return panel.DBTreeView->GetNodeID(panel.DBTreeView->currentItem()); };
    const auto closeSummary
        = [] { WhenShown<TfTableQuantites>([](TfTableQuantites& summary) { summary.CancelButton->click(); }); };
    // The record Name lies in folder "0", which the tree shows, with the record current.
    const auto shownInNoFolder = [&](const char* name) {
        const QStringList made = ColumnElsewhere(
            "SELECT ID || '|' || IDDB1 FROM TreeDB WHERE NazovMerania = ?", { QString::fromUtf8(name) });
        ASSERT_EQ(made.size(), 1) << name;
        EXPECT_TRUE(made[0].endsWith("|0")) << made[0].toStdString();
        EXPECT_EQ(shownFolder(), "0");
        EXPECT_EQ(QString::number(panel.View().CurrentRowID()) + "|0", made[0]);
    };

    showDeleted();
    WhenShown<TfOrvekDB>([](TfOrvekDB& window) {
        WaitForShownTemplate(window);
        HandOver(window, "Nová");
    });
    closeSummary();
    PanelAction("ActionNewRecFromTemplateTree")->trigger();
    shownInNoFolder("Nová");
    EXPECT_EQ(CurrentRecordID, panel.View().CurrentRowID());

    showDeleted();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == deleted && Main().FRootCell(); }, 5000));
    WhenShown<TfEditRecordHead>([](TfEditRecordHead& head) {
        head.Edit_NazovMerania->setText("Kópia");
        head.Button2->click();
    });
    closeSummary();
    Action("ActionUrobitKopiuZaznamu")->trigger();
    shownInNoFolder("Kópia");
    EXPECT_EQ(ColumnElsewhere("SELECT IDDB1 FROM TreeDB WHERE ID = ?", { deleted }), QStringList { "1" });
}

// In the template window likewise: a copy of a deleted template is filed with the
// templates of no folder, and the window shows it there.
TEST_F(ProgramRecords, ANewTemplateNeverLandsInTheDeletedFolder)
{
    const qint64 deleted = ExecElsewhere("INSERT INTO TemplateDB (GroupID, CreatedBy, PracovnikID, CreateDate, "
                                         "TemplateName, MainEquation, Strom, IDDB1) VALUES (1, 'Administrator', 1, "
                                         "'2025-01-15', 'Stará', '', ?, '1')",
        { OneCellModelText("Stará") });
    StartAsAdministrator();
    QStringList copy;
    QString folder;
    int shown = 0;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        window.ActionShowDeleted->trigger();
        ASSERT_EQ(WaitForShownTemplate(window), deleted);
        WhenShown<TfEditRecordHead>([](TfEditRecordHead& head) {
            head.Edit_NazovMerania->setText("Kópia");
            head.Button2->click();
        });
        window.ActionUrobitKopiuZaznamu->trigger();
        copy = ColumnElsewhere("SELECT ID || '|' || IDDB1 FROM TemplateDB WHERE TemplateName = 'Kópia'");
        folder = window.DBTemplateView->GetNodeID(window.DBTemplateView->currentItem());
        window.activateWindow(); // the window's timer loads the list's template while it is active
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        shown = WaitForShownTemplate(window);
        window.MenuExit->trigger();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(copy[0], QString::number(shown) + "|0");
    EXPECT_EQ(folder, "0");
}

TEST_F(ProgramRecords, TheTemplateWindowsValidationSubmenuImportsAnExample)
{
    StartAsAdministrator();
    int first = 0, second = 0;
    bool offered = false;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        first = WaitForShownTemplate(window);
        offered = window.menuValidation_in_Orvek2000->menuAction()->isVisible()
            && window.menuValidacia->actions().contains(window.menuValidation_in_Orvek2000->menuAction());
        QAction* s3 = nullptr;
        for (QAction* item : window.menuValidation_in_Orvek2000->actions())
            if (item->objectName() == "Action_S3")
                s3 = item;
        ASSERT_NE(s3, nullptr);
        ASSERT_TRUE(s3->isEnabled());
        s3->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentTemplateID > 0 && CurrentTemplateID != first; }, 5000));
        second = WaitForShownTemplate(window);
        HandOver(window, "Odpor 10 kOhm");
    });
    PanelAction("Action_S2")->trigger();
    EXPECT_TRUE(offered);
    ASSERT_GT(second, first);
    EXPECT_EQ(ColumnElsewhere("SELECT count(*) FROM TemplateDB WHERE CreatedBy = 'Validation'"), QStringList { "2" });
    EXPECT_TRUE(TemplateRow(second).contains("S3 ")) << TemplateRow(second).toStdString();
    EXPECT_EQ(RecordNamed("Odpor 10 kOhm"), QStringList { TemplateRow(second) });
}

TEST_F(ProgramRecords, ShiftCtrlThenADragFilesTheRecordInAFolder)
{
    AddFolder("2", "", "Váhy");
    const qint64 record = ExecElsewhere("INSERT INTO TreeDB (SampleID, GroupID, FromTemplateID, PracovnikID, "
                                        "MenoPracovnika, Datum, NazovVzoru, NazovMerania, Strom, IDDB1) VALUES ("
                                        "'S-1', 1, 0, 1, 'Administrator', '2025-01-15', '', 'Hustota vody', ?, '0')",
        { OneCellModelText("Hustota") });
    StartAsAdministrator();
    RecordViewPanel& panel = Panel();
    panel.DBTreeView->SelectNodeByID("0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().CurrentRowID() == record; }, 5000));
    QTreeWidgetItem* scales = panel.DBTreeView->NodeByID("2");
    ASSERT_NE(scales, nullptr);
    EXPECT_FALSE(panel.DBTreeView->OnDragOver(panel.DBGrid_Tree, scales));

    PressShiftCtrl(panel.DBGrid_Tree->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(panel.FolderList->DragEnabled);
    EXPECT_TRUE(panel.DBGrid_Tree->dragEnabled());
    ASSERT_TRUE(panel.DBTreeView->OnDragOver(panel.DBGrid_Tree, scales));
    panel.DBTreeView->OnDragDrop(panel.DBGrid_Tree, scales);
    EXPECT_EQ(ColumnElsewhere("SELECT IDDB1 FROM TreeDB WHERE ID = ?", { record }), QStringList { "2" });
    EXPECT_EQ(panel.View().RowCount(), 0);
    ReleaseShiftCtrl();
    EXPECT_FALSE(panel.FolderList->DragEnabled);
    EXPECT_FALSE(panel.DBGrid_Tree->dragEnabled());

    // Letting go of the mouse in the grid disarms too.
    PressShiftCtrl(panel.DBGrid_Tree->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(panel.FolderList->DragEnabled);
    QTest::mousePress(
        panel.DBGrid_Tree->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 5));
    EXPECT_TRUE(panel.FolderList->MouseDownInGrid);
    QTest::mouseRelease(
        panel.DBGrid_Tree->viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(panel.FolderList->MouseDownInGrid);
    EXPECT_FALSE(panel.FolderList->DragEnabled);
    ReleaseShiftCtrl();
}

// The same gesture as the user makes it: Shift and Ctrl held, the record's row pressed
// and dragged onto the folder, the mouse let go there. The offscreen platform cannot
// drag, so the test runs itself again on a virtual X display, whose platform can.
TEST_F(ProgramRecords, TheUserDragsARecordOntoAFolderWithShiftAndCtrlHeld)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
        const QString why = test::RunOnVirtualDisplay(QString::fromLatin1(self.test_suite_name()) + '.' + self.name());
        if (why.startsWith(QLatin1String("skip: ")))
            GTEST_SKIP() << why.mid(6).toStdString();
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return;
    }
    AddFolder("2", "", "Váhy");
    const qint64 record = ExecElsewhere("INSERT INTO TreeDB (SampleID, GroupID, FromTemplateID, PracovnikID, "
                                        "MenoPracovnika, Datum, NazovVzoru, NazovMerania, Strom, IDDB1) VALUES ("
                                        "'S-1', 1, 0, 1, 'Administrator', '2025-01-15', '', 'Hustota vody', ?, '0')",
        { OneCellModelText("Hustota") });
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    RecordViewPanel& panel = Panel();
    panel.DBTreeView->SelectNodeByID("0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.View().CurrentRowID() == record; }, 5000));
    QTreeWidgetItem* scales = panel.DBTreeView->NodeByID("2");
    ASSERT_NE(scales, nullptr);
    QWindow* window = Main().windowHandle();
    QAbstractItemView* grid = panel.DBGrid_Tree;
    const QPoint row = grid->viewport()->mapTo(&Main(), grid->visualRect(grid->currentIndex()).center());
    const QPoint folder
        = panel.DBTreeView->viewport()->mapTo(&Main(), panel.DBTreeView->visualItemRect(scales).center());
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    const auto drag
        = [&](Qt::KeyboardModifiers modifiers) { return DragRowOnto(window, grid, row, folder, modifiers); };
    // The pointer rests over the grid, where the keys arm the drag.
    QCursor::setPos(grid->mapToGlobal(QPoint(5, 5)));
    QTest::qWait(100);

    // Without the keys no drag starts and nothing moves.
    EXPECT_FALSE(drag(Qt::NoModifier));
    EXPECT_EQ(ColumnElsewhere("SELECT IDDB1 FROM TreeDB WHERE ID = ?", { record }), QStringList { "0" });

    // Held over the grid, Shift and Ctrl arm it: the record lands in the folder.
    QTest::keyPress(Main().Pane->Diagram, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyPress(Main().Pane->Diagram, Qt::Key_Control, shiftCtrl);
    ASSERT_TRUE(panel.FolderList->DragEnabled);
    EXPECT_TRUE(drag(shiftCtrl));
    EXPECT_EQ(ColumnElsewhere("SELECT IDDB1 FROM TreeDB WHERE ID = ?", { record }), QStringList { "2" });
    EXPECT_EQ(panel.View().RowCount(), 0);
    ReleaseShiftCtrl();
    EXPECT_FALSE(panel.FolderList->DragEnabled);
}

// The two lists of folders the program shows: the records of the main window and the
// templates of the template window.
struct FolderListCase {
    const char* name;
    const char* itemTable;
    const char* folderTable;
};

class ProgramFolderLists : public ProgramRecords, public ::testing::WithParamInterface<FolderListCase> {
protected:
    // The item of the case's table, filed in the unassigned folder, and the folder
    // "Váhy" beside it.
    qint64 AddItemAndFolder()
    {
        const QString folders = QString::fromLatin1(GetParam().folderTable);
        ExecElsewhere("INSERT INTO " + folders + " (ID, OwnerID, Description) VALUES ('2', '', 'Váhy')", {});
        if (QLatin1String(GetParam().itemTable) == QLatin1String("TreeDB"))
            return ExecElsewhere("INSERT INTO TreeDB (SampleID, GroupID, FromTemplateID, PracovnikID, MenoPracovnika, "
                                 "Datum, NazovVzoru, NazovMerania, Strom, IDDB1) VALUES ('S-1', 1, 0, 1, "
                                 "'Administrator', '2025-01-15', '', 'Hustota vody', ?, '0')",
                { OneCellModelText("Hustota") });
        return ExecElsewhere("INSERT INTO TemplateDB (GroupID, CreatedBy, PracovnikID, CreateDate, TemplateName, "
                             "MainEquation, Strom, IDDB1) VALUES (1, 'Administrator', 1, '2025-01-15', "
                             "'Hustota vody', '', ?, '0')",
            { OneCellModelText("Hustota") });
    }
    QStringList FolderOf(qint64 item)
    {
        return ColumnElsewhere(QStringLiteral("SELECT IDDB1 FROM %1 WHERE ID = ?").arg(GetParam().itemTable), { item });
    }
    // Runs Work on the case's list once the program shows it: the main window's at once,
    // the template window's while the user picks a template.
    void InTheList(const std::function<void(TFolderListPanel&)>& work)
    {
        if (QLatin1String(GetParam().itemTable) == QLatin1String("TreeDB")) {
            work(*Panel().FolderList);
            return;
        }
        bool ran = false;
        WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
            WaitForShownTemplate(window);
            work(*window.FolderList);
            ran = true;
            window.MenuExit->trigger();
        });
        PanelAction("ActionNewRecFromTemplateTree")->trigger();
        EXPECT_TRUE(ran);
    }
};

// A move the database refuses (here a trigger of its own) moves nothing and is told, in
// both windows, whether the user moves the item through the folder picker or drags it
// onto the folder with Shift and Ctrl held. The drag needs a platform that can drag: the
// test runs itself again on a virtual X display.
TEST_P(ProgramFolderLists, AMoveTheDatabaseRefusesIsToldAndMovesNothing)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
        const QString why = test::RunOnVirtualDisplay(QString::fromLatin1(self.test_suite_name()) + '.' + self.name());
        if (why.startsWith(QLatin1String("skip: ")))
            GTEST_SKIP() << why.mid(6).toStdString();
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return;
    }
    const qint64 item = AddItemAndFolder();
    ExecElsewhere(QStringLiteral("CREATE TRIGGER refuse_move BEFORE UPDATE OF IDDB1 ON %1 BEGIN SELECT "
                                 "RAISE(ABORT, 'moves refused'); END")
                      .arg(GetParam().itemTable),
        {});
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    const QString refused = GetString(26100, { QStringLiteral("moves refused") }).section('(', 0, 0);
    const auto toldRefused = [&] {
        return !Shown().isEmpty() && Shown().last().startsWith(refused) && Shown().last().contains("moves refused");
    };

    InTheList([&](TFolderListPanel& list) {
        list.Tree->SelectNodeByID("0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.CurrentItemID() == item; }, 5000));
        QWidget& window = *list.window();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // Through the folder picker.
        WhenShown<TfListOfFolders>([](TfListOfFolders& picker) {
            picker.DBTemplateView->SelectNodeByID("2");
            picker.ButtonSelect->click();
        });
        DialogScript::Instance().AnswerMessage(mrOk);
        list.ActionMoveSelectedRecordTo->trigger();
        EXPECT_TRUE(toldRefused()) << Shown().join(" | ").toStdString();
        EXPECT_EQ(FolderOf(item), QStringList { "0" });

        // By dragging the row onto the folder.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.CurrentItemID() == item; }, 5000));
        QTreeWidgetItem* scales = list.Tree->NodeByID("2");
        ASSERT_NE(scales, nullptr);
        QAbstractItemView* grid = list.Grid;
        const QPoint row = grid->viewport()->mapTo(&window, grid->visualRect(grid->currentIndex()).center());
        const QPoint folder = list.Tree->viewport()->mapTo(&window, list.Tree->visualItemRect(scales).center());
        QCursor::setPos(grid->mapToGlobal(QPoint(5, 5)));
        QTest::qWait(100);
        // Without the keys no drag starts.
        EXPECT_FALSE(DragRowOnto(window.windowHandle(), grid, row, folder, Qt::NoModifier));
        PressShiftCtrl(grid->mapToGlobal(QPoint(5, 5)), grid);
        ASSERT_TRUE(list.DragEnabled);
        const int told = int(Shown().size());
        DialogScript::Instance().AnswerMessage(mrOk);
        EXPECT_TRUE(DragRowOnto(window.windowHandle(), grid, row, folder, Qt::ShiftModifier | Qt::ControlModifier));
        ReleaseShiftCtrl(grid);
        EXPECT_EQ(int(Shown().size()), told + 1);
        EXPECT_TRUE(toldRefused()) << Shown().join(" | ").toStdString();
        EXPECT_EQ(FolderOf(item), QStringList { "0" });
    });
}

INSTANTIATE_TEST_SUITE_P(Lists, ProgramFolderLists,
    ::testing::Values(FolderListCase { "Records", "TreeDB", "MeasureID1" },
        FolderListCase { "Templates", "TemplateDB", "TemplateID1" }),
    [](const ::testing::TestParamInfo<FolderListCase>& list) { return std::string(list.param.name); });

TEST_F(ProgramRecords, OnlyTheArmedMainAdministratorMovesFoldersAndTheFixedFoldersNeverMove)
{
    AddFolder("2", "", "Váhy");
    AddFolder("3", "", "Teplomery");
    StartAsAdministrator();
    const int eva = AddUser("eva", "abc123");
    RecordViewPanel& panel = Panel();
    TDBTreeView& tree = *panel.DBTreeView;
    const auto owner = [](const QString& id) {
        return ColumnElsewhere("SELECT coalesce(OwnerID, '') FROM MeasureID1 WHERE ID = ?", { id }).value(0);
    };
    const QPoint overTree = tree.mapToGlobal(QPoint(5, 5));

    // A group user cannot arm dragging: folders stay put.
    DialogScript::Instance().AnswerMessage(mrYes); // log the administrator out?
    AnswerLogin("eva", "abc123");
    Action("aLogInNewUser")->trigger();
    ASSERT_EQ(CurrentUserID, eva);
    PressShiftCtrl(overTree);
    EXPECT_FALSE(panel.FolderList->DragEnabled);
    EXPECT_FALSE(tree.HasOption(dtAutoDragMove));
    EXPECT_FALSE(tree.OnDragOver(&tree, tree.NodeByID("3")));
    ReleaseShiftCtrl();

    // The main administrator arms it; "0" and "1" neither move nor take a folder.
    DialogScript::Instance().AnswerMessage(mrYes);
    AnswerLogin("admin", "heslo1");
    Action("aLogInNewUser")->trigger();
    ASSERT_EQ(CurrentUserID, 1);
    EXPECT_FALSE(tree.HasOption(dtAutoDragMove));
    PressShiftCtrl(overTree);
    ASSERT_TRUE(panel.FolderList->DragEnabled);
    EXPECT_TRUE(tree.HasOption(dtAutoDragMove));
    for (const char* fixed : { "0", "1" }) {
        SCOPED_TRACE(fixed);
        QTreeWidgetItem* node = tree.NodeByID(fixed);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(tree.CanMoveNode(node));
        EXPECT_FALSE(tree.MoveNode(node, tree.NodeByID("3"), TNodeAttachMode::naAddChild));
        EXPECT_EQ(owner(fixed), "");
        EXPECT_FALSE(tree.OnDragOver(&tree, node));
    }
    EXPECT_TRUE(tree.CanMoveNode(tree.NodeByID("2")));
    ASSERT_TRUE(tree.OnDragOver(&tree, tree.NodeByID("3")));
    EXPECT_TRUE(tree.MoveNode(tree.NodeByID("2"), tree.NodeByID("3"), TNodeAttachMode::naAddChild));
    EXPECT_EQ(owner("2"), "3");
    ReleaseShiftCtrl();
    EXPECT_FALSE(tree.HasOption(dtAutoDragMove));
}

// A database made in Slovak, used in English and Czech: the program's own folders and the
// first group show in the program's language in every window, their rows stay as stored.
TEST_F(ProgramRecords, TheProgramsOwnFoldersAndFirstGroupShowInTheProgramsLanguage)
{
    ExecElsewhere("UPDATE MeasureNameList SET Description = 'Skupina 1' WHERE ID = 1");
    for (const char* table : { "MeasureID1", "TemplateID1" }) {
        ExecElsewhere(QStringLiteral("UPDATE %1 SET Description = 'Nezaradené' WHERE ID = '0'").arg(table));
        ExecElsewhere(QStringLiteral("UPDATE %1 SET Description = 'Vymazané' WHERE ID = '1'").arg(table));
    }
    AddFolder("2", "", "Váhy");
    const qint64 record = ExecElsewhere(
        "INSERT INTO TreeDB (GroupID, IDDB1, NazovMerania, PracovnikID, Strom) VALUES (1, '0', 'M', 1, ?)",
        { OneCellModelText("M") });
    StartAsAdministrator();
    ASSERT_EQ(LanguageID, 0);
    const auto shown = [](TDBTreeView& tree) {
        QStringList texts;
        for (const char* id : { "0", "1", "2" })
            texts << (tree.NodeByID(id) ? tree.NodeByID(id)->text(0) : QStringLiteral("(none)"));
        return texts;
    };
    const auto expected = [] { return QStringList { GetString(832), GetString(878), "Váhy" }; };

    EXPECT_EQ(shown(*Panel().DBTreeView), expected());
    EXPECT_EQ(Panel().ComboBox_MainID->itemText(0), GetString(838));
    EXPECT_EQ(CurrentGroupName, GetString(838));
    // The template window and the folder picker.
    QStringList templateTree, pickerTree;
    WhenShown<TfOrvekDB>([&](TfOrvekDB& window) {
        templateTree = shown(*window.DBTemplateView);
        templateTree << window.ComboBox_MainID->itemText(0);
        window.reject();
    });
    Action("ActionNewRecFromTemplateTree")->trigger();
    EXPECT_EQ(templateTree, QStringList({ GetString(832), GetString(878), "(none)", GetString(838) }));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Panel().DBGrid_Tree->setCurrentIndex(Panel().DBGrid_Tree->model()->index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == record; }, 5000));
    WhenShown<TfListOfFolders>([&](TfListOfFolders& picker) {
        pickerTree = shown(*picker.DBTemplateView);
        picker.reject();
    });
    PanelAction("ActionMoveSelectedRecordTo")->trigger();
    EXPECT_EQ(pickerTree, expected());

    // A change of language shows them in the new one.
    SwitchProgramLanguage(2);
    Main().RefreshTexts();
    EXPECT_EQ(shown(*Panel().DBTreeView), expected());
    EXPECT_EQ(GetString(832), QStringLiteral("Nezařazené"));
    EXPECT_EQ(Panel().ComboBox_MainID->itemText(0), GetString(838));
    EXPECT_EQ(CurrentGroupName, GetString(838));

    // What is stored stays as the database was made.
    EXPECT_EQ(ColumnElsewhere("SELECT Description FROM MeasureID1 WHERE ID IN ('0', '1') ORDER BY ID"),
        QStringList({ "Nezaradené", "Vymazané" }));
    EXPECT_EQ(ColumnElsewhere("SELECT Description FROM TemplateID1 WHERE ID IN ('0', '1') ORDER BY ID"),
        QStringList({ "Nezaradené", "Vymazané" }));
    EXPECT_EQ(ColumnElsewhere("SELECT Description FROM MeasureNameList WHERE ID = 1"), QStringList { "Skupina 1" });

    // A group the user named keeps that name.
    ExecElsewhere("UPDATE MeasureNameList SET Description = 'Kalibrácie' WHERE ID = 1");
    Panel().FolderList->FillFolderGroupCombo(1);
    EXPECT_EQ(Panel().ComboBox_MainID->itemText(0), "Kalibrácie");
    SwitchProgramLanguage(0);
    Main().RefreshTexts();
}

// The move dialog is shown as narrow as its tree needs; the window manager shows its
// title whole all the same, in each language.
TEST_F(ProgramRecords, TheMoveDialogShowsItsTitleWholeInEveryLanguage)
{
    const qint64 record = ExecElsewhere(
        "INSERT INTO TreeDB (GroupID, IDDB1, NazovMerania, PracovnikID, Strom) VALUES (1, '0', 'M', 1, ?)",
        { OneCellModelText("M") });
    StartAsAdministrator();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Panel().DBGrid_Tree->setCurrentIndex(Panel().DBGrid_Tree->model()->index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentRecordID == record; }, 5000));
    for (const int language : { 0, 1, 2 }) {
        SwitchProgramLanguage(language);
        Main().RefreshTexts();
        QString title;
        int width = 0, needed = 0;
        WhenShown<TfListOfFolders>([&](TfListOfFolders& picker) {
            if (QTest::qWaitForWindowExposed(&picker)) {
                title = picker.windowTitle();
                width = picker.width();
                needed = std::min(TitleBarWidth(title), WindowRoom(&picker).width());
            }
            picker.reject();
        });
        PanelAction("ActionMoveSelectedRecordTo")->trigger();
        EXPECT_FALSE(title.isEmpty()) << language;
        EXPECT_GE(width, needed) << language << ": " << title.toStdString();
    }
    SwitchProgramLanguage(0);
    Main().RefreshTexts();
}

} // namespace
