/*
 * Drives the main window end to end over a three-record database. SetUp builds the records and
 * creates the window with a test-owned clock and activity probe, then registers it as the
 * main-window service. Start runs the first activation, which logs Eva in through the scripted
 * prompt. After that, tests call the tick handler directly through Tick, so loading and saving
 * happen only when the test advances the clock. Answers to messages are queued on DialogScript
 * before the action that asks, and TearDown fails the test if any are left over. Process-wide
 * globals such as DataModule1, CellTreeChanged and Orvek1TableInfo are set before each test and
 * cleared after it.
 */
#include "database/ui/diagram_pane.h"
#include "mainwindow/ui/main_window.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/splash_window.h"
#include "database/record_writes.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/main_tick.h"
#include "tests/mainwindow/main_record_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

using namespace orvek;
using orvek::test::DialogScript;

namespace {

// The main window on a database of three records of y = a + b (a = 1, 10, 100), with
// Eva (rights 3) answering the log-in, the timer's clock in the test's hand and the
// window counted as active.
class MainWindow : public test::UserDatabase {
protected:
    // Each record's diagram is built by SumModelText from its own a, so ShownA and StoredA can
    // tell which record is loaded or written. ids keeps the appended record IDs in append order.
    void SetUp() override
    {
        test::UserDatabase::SetUp();
        // The global module pointer is set to the fixture's module for the whole test; TearDown
        // sets it back to null.
        DataModule1 = module.get();
        eva = AddUser("eva", "heslo1", 3);
        QSqlDatabase db = module->SessionOrvek().Database(AliasDB);
        for (const char* a : { "1", "10", "100" }) {
            TNewRecord record;
            record.GroupID = 1;
            record.RecordName = QStringLiteral("meranie %1").arg(a);
            record.UserID = eva;
            record.SampleID = QStringLiteral("S%1").arg(a);
            record.Diagram = test::SumModelText(a);
            ids << int(AppendRecord(db, record));
        }
        // Answers and shown messages are cleared before the window exists, so nothing queued
        // earlier can be taken by its construction.
        DialogScript::Instance().Reset();
        // The stored grid layout is emptied here; a test that wants a layout sets Orvek1TableInfo
        // and then calls MakeWindow again.
        Orvek1TableInfo = TTableInfo();
        MakeWindow();
    }
    void TearDown() override
    {
        window.reset();
        SetMainWindowService(nullptr);
        // Fails the test when a queued answer was never asked for.
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        DialogScript::Instance().Reset();
        DataModule1 = nullptr;
        // These flags are process-wide, so a change flagged in one test would otherwise reach the
        // next.
        CellTreeChanged = TreeLoadInProgress = false;
        test::UserDatabase::TearDown();
    }
    void MakeWindow()
    {
        // The clock lambda returns the fixture's now, so elapsed time moves only when Tick adds to
        // it.
        window = std::make_unique<TfOrvek1>(nullptr, [this] { return now; });
        // The probe returns the fixture's active flag, which lets a test pretend that the window
        // has lost the focus.
        window->ActiveWindowProbe = [this] { return active; };
        SetMainWindowService(window.get());
    }
    // The first activation, as it runs without a window manager, with Eva logging in.
    void Start()
    {
        // The credentials are queued on the fixture's scripted prompt, which the activation
        // consumes.
        prompt.logins.push_back({ "eva", "heslo1" });
        // A zero interval fires the first-activation handler on the next turn of the event loop,
        // as an activation by a window manager would.
        window->FirstActivationTimer->start(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->FFirstActivation; }, 5000));
        // The periodic timer is stopped so that only Tick runs the tick handler from here on.
        window->Timer1->stop();
    }
    // One tick, Ms milliseconds after the last; the timer is then left off so that only
    // the test's ticks run.
    void Tick(quint32 ms = 0)
    {
        now += ms;
        // Calls the handler directly instead of waiting for the timer; the clock has already moved
        // by ms.
        window->Timer1Timer();
        window->Timer1->stop();
    }
    void MoveGrid(int row)
    {
        RecordViewPanel& panel = *window->RecordPanel;
        // Setting the current index is what a click on that row does; the record itself is loaded
        // by a later tick.
        panel.DBGrid_Tree->setCurrentIndex(panel.DBGrid_Tree->model()->index(row, 0));
    }
    TCell* Root() { return window->Document().RootCell; }
    // Gives an empty string when nothing is loaded or the root has no children; otherwise it gives
    // the text of the first child, input a.
    QString ShownA() { return Root() && Root()->ChildCount() ? Root()->Child(0)->FValue.Text.Text() : QString(); }
    // A change of the user's: input a gets Value, the tick stores it.
    void Change(const QString& value)
    {
        Root()->Child(0)->SetValue(value);
        // The tick stores the tree only while this global flag is set.
        CellTreeChanged = true;
        Tick(10);
    }
    static void Exec(const QString& sql, const QVariantList& values)
    {
        // Other() is a connection other than the window's session.
        QSqlDatabase db = Other();
        QSqlQuery query(db);
        ASSERT_TRUE(ExecBound(query, sql, values));
    }
    // Reads column Strom of the record's TreeDB row and extracts a from that diagram text.
    static QString StoredA(int id) { return test::ValueOfA(Row("TreeDB", id)["Strom"].toString()); }

    std::unique_ptr<TfOrvek1> window;
    QVector<int> ids;
    int eva = 0;
    quint32 now = 100000;
    bool active = true;
};

TEST_F(MainWindow, FirstActivationWithoutAWindowManagerLogsInAndShowsTheFirstRecord)
{
    // A load window exists before the activation, so the test can check that the activation
    // deletes it and nulls the pointer.
    fOrvekLoad = new TfOrvekLoad;
    Start();
    EXPECT_EQ(fOrvekLoad, nullptr);
    EXPECT_EQ(CurrentUserID, eva);
    EXPECT_TRUE(window->FSessionOpen);
    EXPECT_EQ(window->RecordPanel->View().RowCount(), 3);
    EXPECT_FALSE(window->findChild<QLabel*>("StatusPanel0")->text().isEmpty());

    // The first record is loaded on the first tick once 500 ms have passed since the
    // activation.
    Tick(100);
    // At this point 100 ms have passed since the activation, which is under 500, so nothing is
    // loaded yet.
    EXPECT_EQ(Root(), nullptr);
    // The clock is now 600 ms past the activation (100 + 500), so this tick loads the current grid
    // row.
    Tick(500);
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(CurrentRecordID, window->RecordPanel->View().CurrentRowID());
    // The label reads as the position of the current row over the row count.
    EXPECT_EQ(window->RecordPanel->Panel_RecNo->text(), "1/3");
    // The equations page is filled when it is shown.
    window->Pane->PageControl1->setCurrentWidget(window->Pane->TabSheet_Rovnice);
    EXPECT_FALSE(window->Pane->Equations->toPlainText().isEmpty());
    // The title ends with the zoom in use.
    EXPECT_TRUE(window->windowTitle().endsWith("(100%)"));

    // A later activation changes only the diagram kind.
    CurrentDiagramKind = true;
    window->FormActivate();
    EXPECT_FALSE(CurrentDiagramKind);
    // The only queued log-in was consumed by Start, and the queue is still empty after the second
    // activation.
    EXPECT_EQ(prompt.logins.size(), 0u);
}

// A log-in that shows a modal window and, while it is open, reads what the main window
// has painted behind it.
class WindowLoginPrompt : public LoginPrompt {
public:
    // Called from inside the dialog's modal loop, while the dialog is open.
    std::function<void(QDialog&)> whileShown;
    bool AskLogin(const QStringList&, int, QString& userName, QString& password) override
    {
        QDialog dialog;
        dialog.resize(200, 100);
        // A zero single-shot on the dialog fires only after exec has started its loop, so
        // whileShown sees a shown dialog. accept then ends exec with Accepted.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            whileShown(dialog);
            dialog.accept();
        });
        // The credentials are always Eva's, whatever the prompt is given.
        userName = QStringLiteral("eva");
        password = QStringLiteral("heslo1");
        return dialog.exec() == QDialog::Accepted;
    }
    // Never supplies a new password.
    bool AskNewPassword(const QString&, QString&, const QString&, bool) override { return false; }
};

TEST_F(MainWindow, TheWindowPaintsBehindTheLogInOnceTheLogInHasPainted)
{
    // Shown before its first activation, the window waits to paint and to read its
    // pictures: the log-in is the first window to draw.
    window->show();
    // Before the first activation, painting is held and no icon has been read yet.
    EXPECT_FALSE(window->updatesEnabled());
    EXPECT_TRUE(window->ActionUndo->icon().isNull());

    bool heldWhileLogInShows = false, paintedBehindLogIn = false;
    WindowLoginPrompt login;
    login.whileShown = [&](QDialog& dialog) {
        heldWhileLogInShows = !window->updatesEnabled();
        // Waits up to 3 s, while the log-in dialog stays open, for the window to start painting
        // again.
        paintedBehindLogIn = QTest::qWaitFor([&] { return window->updatesEnabled(); }, 3000);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(window->ActionUndo->icon().isNull());
    };
    // The previous prompt is kept and put back after the activation, so the fixture's scripted
    // prompt serves the rest of the test.
    LoginPrompt* previous = SetLoginPrompt(&login);
    window->FirstActivationTimer->start(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->FFirstActivation; }, 5000));
    window->Timer1->stop();
    SetLoginPrompt(previous);
    EXPECT_TRUE(heldWhileLogInShows);
    EXPECT_TRUE(paintedBehindLogIn);
    EXPECT_EQ(CurrentUserID, eva);
}

TEST_F(MainWindow, ALogInThatDrawsNothingLeavesTheWindowPaintingWhenItEnds)
{
    window->show();
    // The fixture's prompt shows no window, yet painting and the icons are restored when the
    // activation ends.
    Start();
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_FALSE(window->ActionUndo->icon().isNull());
    // A later show holds nothing.
    window->hide();
    window->show();
    EXPECT_TRUE(window->updatesEnabled());
}

TEST_F(MainWindow, TheTimerOnlyLoadsWhileTheWindowIsActive)
{
    Start();
    active = false;
    // 1000 ms have passed, but an inactive window loads nothing.
    Tick(1000);
    EXPECT_EQ(Root(), nullptr);
    active = true;
    // The 500 ms wait is already over, so 10 ms more is enough once the window is active again.
    Tick(10);
    EXPECT_NE(Root(), nullptr);
}

TEST_F(MainWindow, UndoAndRedoFollowTheStoredStatesAndAGridMoveSavesTheShownRecord)
{
    Start();
    Tick(1000);
    const int first = CurrentRecordID;
    EXPECT_FALSE(window->ActionUndo->isEnabled());
    // Change stores the edit, which gives the record one stored state to undo to.
    Change("5");
    EXPECT_EQ(StoredA(first), "5");
    EXPECT_TRUE(window->ActionUndo->isEnabled());
    EXPECT_FALSE(window->ActionRedo->isEnabled());

    // Undo shows the earlier a = 1 while 5 stays stored, so the window counts as modified.
    window->ActionUndo->trigger();
    EXPECT_EQ(ShownA(), "1");
    EXPECT_TRUE(window->FModified());
    EXPECT_FALSE(window->ActionUndo->isEnabled());
    EXPECT_TRUE(window->ActionRedo->isEnabled());
    window->ActionRedo->trigger();
    EXPECT_EQ(ShownA(), "5");
    // Redo shows the stored state again, so nothing is modified.
    EXPECT_FALSE(window->FModified());
    // The window is left modified, showing a = 1 with 5 stored, for the grid move that follows.
    window->ActionUndo->trigger();

    // A grid move asks 115; Yes stores the undone state into the record shown, not into
    // the row the grid moved to.
    DialogScript::Instance().AnswerMessage(mrYes);
    MoveGrid(1);
    const int second = window->RecordPanel->View().CurrentRowID();
    Tick(600);
    // Exactly one message is shown, and it is string 115.
    EXPECT_EQ(DialogScript::Instance().Shown(), QStringList { GetString(115) });
    EXPECT_EQ(StoredA(first), "1");
    EXPECT_EQ(StoredA(second), "10");
    EXPECT_EQ(CurrentRecordID, second);
    EXPECT_EQ(ShownA(), "10");
    // The undo history starts empty for the newly loaded record.
    EXPECT_FALSE(window->ActionUndo->isEnabled());
}

TEST_F(MainWindow, AReloadOrAMultiSelectionSavesTheModifiedDiagramWithoutAsking)
{
    for (const bool multiSelection : { false, true }) {
        SCOPED_TRACE(multiSelection ? "multi-selection" : "reload");
        // Each pass builds a fresh window; the assignment in MakeWindow destroys the previous one.
        MakeWindow();
        Start();
        Tick(1000);
        const int shown = CurrentRecordID;
        Change("7");
        window->ActionUndo->trigger();
        ASSERT_TRUE(window->FModified());
        // Precondition: the shown record can still be locked.
        ASSERT_TRUE(module->CanLockItem());
        if (multiSelection) {
            window->RecordPanel->FolderList->MultiSelect = true;
            window->RecordPanel->DBGrid_Tree->setSelectionMode(QAbstractItemView::MultiSelection);
            // Multi-select on the folder list, a multi-selection mode and a selection of all rows
            // together make several records selected at once.
            window->RecordPanel->DBGrid_Tree->selectAll();
            Tick(10);
            // With several rows selected, no record is shown and the counter reads 0/0.
            EXPECT_EQ(Root(), nullptr);
            EXPECT_EQ(CurrentRecordID, 0);
            EXPECT_EQ(window->RecordPanel->Panel_RecNo->text(), "0/0");
        } else {
            // The reload is served at once, without the 500 ms wait.
            window->RequestRecordReload();
            Tick(10);
            EXPECT_EQ(CurrentRecordID, shown);
            EXPECT_EQ(ShownA(), "1");
            EXPECT_FALSE(window->FModified());
        }
        EXPECT_EQ(StoredA(shown), "1");
        // The save also releases the record: OpenedByUserID is back to 0.
        EXPECT_EQ(Row("TreeDB", shown)["OpenedByUserID"].toInt(), 0);
        EXPECT_TRUE(DialogScript::Instance().Shown().isEmpty());
        // Each pass queues its own log-in and expects no messages, so the script is emptied
        // between passes.
        DialogScript::Instance().Reset();
        window->RecordPanel->FolderList->MultiSelect = false;
    }
}

TEST_F(MainWindow, CloseAsksAndStaysOpenOnNoCancelOrAFailedSave)
{
    // answers are consumed in order by the messages close() shows, and messages is how many of
    // them must have appeared.
    const struct {
        const char* name;
        QVector<int> answers;
        bool storedElsewhere;
        bool closes;
        int messages;
    } cases[] = {
        { "no to closing", { mrNo }, false, false, 1 },
        { "cancel to saving", { mrYes, mrCancel }, false, false, 2 },
        { "save refused", { mrYes, mrYes, mrCancel }, true, false, 3 },
        { "saved", { mrYes, mrYes }, false, true, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindow();
        Start();
        Tick(1000);
        const int shown = CurrentRecordID;
        const QString loaded = ShownA();
        Change("3");
        window->ActionUndo->trigger();
        if (c.storedElsewhere)
            Exec("UPDATE TreeDB SET Strom = ? WHERE ID = ?", { test::SumModelText("9"), shown });
        DialogScript::Instance().Reset();
        for (int answer : c.answers)
            DialogScript::Instance().AnswerMessage(answer);
        // close() reports whether the window actually closed.
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(DialogScript::Instance().Shown().size(), c.messages);
        // The timer keeps running only when the window stays open.
        EXPECT_EQ(window->Timer1->isActive(), !c.closes);
        EXPECT_EQ(window->FClosing, c.closes);
        if (c.closes) {
            // The state saved on close is the undone one, so the stored a is back to the value
            // first loaded.
            EXPECT_EQ(StoredA(shown), loaded);
            EXPECT_FALSE(window->Document().UndoTable().Exists());
        }
        // Stopped so that the next pass starts with no timer from this window.
        window->Timer1->stop();
    }
}

TEST_F(MainWindow, TheGridColumnsComeFromAndGoBackToTheStoredLayout)
{
    // Position 1 shows descriptor 3 (SampleID) with the width stored for position 1.
    TTableInfo info;
    TRecordGridColumns columns;
    // Order lists a descriptor for each position and Widths a width for each position, so position
    // 0 shows descriptor 3 at 91 pixels.
    columns.Order = { 3, 6, 5, 4, 7 };
    columns.Widths = { 91, 92, 93, 94, 95 };
    StoreRecordColumns(columns, info);
    // Set before MakeWindow so that the new window reads this layout.
    Orvek1TableInfo = info;
    MakeWindow();
    Start();
    TVxDBGrid* grid = window->RecordPanel->DBGrid_Tree;
    EXPECT_EQ(window->RecordPanel->View().ColumnFields.value(0), "SampleID");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), GetString(646));
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 91);

    grid->horizontalHeader()->resizeSection(1, 120);
    // Cleared, so any layout found after the close can only have been written by the close.
    Orvek1TableInfo = TTableInfo();
    // Answers the question that close asks.
    DialogScript::Instance().AnswerMessage(mrYes);
    EXPECT_TRUE(window->close());
    // The order comes back unchanged, and only the width of position 1 reflects the resize.
    const TRecordGridColumns stored = RecordColumnsFromLayout(Orvek1TableInfo);
    EXPECT_EQ(stored.Order, columns.Order);
    EXPECT_EQ(stored.Widths[1], 120);
}

TEST_F(MainWindow, ActionsFollowRightsAndRows)
{
    Start();
    Tick(1000);
    const struct {
        int rights;
        bool administrator, strings, diagram;
    } cases[] = {
        { 1, true, true, true },
        { 3, false, false, true },
        { 0, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        // Rights are set directly instead of logging in again.
        CurrentUserRights = c.rights;
        window->UpdateActions(1);
        EXPECT_EQ(window->menuAdministrator->menuAction()->isVisible(), c.administrator);
        // Every user logs in again, logs out and changes the own password from the File
        // menu, which everybody sees; after a failed log-in only the log-in is offered.
        for (QAction* action :
            { window->aLogInNewUser, window->aOdhlasenieUzivatela, window->RecordPanel->aChangeUserPassword }) {
            EXPECT_TRUE(window->MenuFile->actions().contains(action));
            EXPECT_FALSE(window->menuAdministrator->actions().contains(action));
        }
        EXPECT_TRUE(window->aLogInNewUser->isEnabled());
        EXPECT_EQ(window->aOdhlasenieUzivatela->isEnabled(), c.rights >= 1);
        EXPECT_EQ(window->RecordPanel->aChangeUserPassword->isEnabled(), c.rights >= 1);
        EXPECT_EQ(window->ActionProgramoveStringy->isVisible(), c.strings);
        EXPECT_EQ(window->Pane->ActionStromZvacsit->isEnabled(), c.diagram);
        EXPECT_EQ(window->RecordPanel->ActionNewRecFromTemplateTree->isEnabled(), c.rights >= 1);
    }
    // With 0, the zoom action and the zoom box are disabled whatever the rights.
    window->UpdateActions(0);
    EXPECT_FALSE(window->Pane->ActionStromZvacsit->isEnabled());
    EXPECT_FALSE(window->Pane->ComboBox_Zoom->isEnabled());
}

TEST_F(MainWindow, TheWeighingImportsAreTheLastButtonsOfTheSecondToolBarInTheWeighingEdition)
{
    Start();
    Tick(1000);
    const QList<QAction*> tools = window->ToolBar2->actions();
    ASSERT_GE(tools.size(), 2);
    EXPECT_EQ(tools[tools.size() - 2], window->ActionImportDataForRegulationDiagram_Au);
    EXPECT_EQ(tools.back(), window->ActionImportDataForRegulationDiagram_Ag);

    // The edition flag is saved here and restored before the test ends, because it is
    // process-wide.
    const bool edition = OstrevinMode;
    OstrevinMode = true;
    window->UpdateActions(1);
    EXPECT_TRUE(window->ActionImportDataForRegulationDiagram_Au->isVisible());
    // Declining the question imports nothing and leaves the timer as it was.
    window->Timer1->start();
    DialogScript::Instance().AnswerMessage(mrNo);
    window->ActionImportDataForRegulationDiagram_Au->trigger();
    // Only the question is shown; nothing follows the No.
    EXPECT_EQ(DialogScript::Instance().Shown().size(), 1);
    EXPECT_TRUE(window->Timer1->isActive());
    window->Timer1->stop();
    OstrevinMode = edition;
    window->UpdateActions(1);
    EXPECT_FALSE(window->ActionImportDataForRegulationDiagram_Ag->isVisible());
}

TEST_F(MainWindow, ASecondStartBringsTheWindowToTheFront)
{
    Start();
    window->showMinimized();
    // Window state changes arrive asynchronously, so each state is waited for for up to 2 s.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->isMinimized(); }, 2000));
    window->RestoreAndActivate();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->isVisible() && !window->isMinimized(); }, 2000));
}

} // namespace

namespace {

// Pictures of the main window with a loaded model for looking at them: written only
// when ORVEK_SHOTS names a folder (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(MainWindow, Screenshots)
{
    const QString folder = qEnvironmentVariable("ORVEK_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ORVEK_SHOTS is not set";
    window->resize(1200, 760);
    window->show();
    Start();
    Tick(1000);
    ASSERT_NE(Root(), nullptr);
    // Language 0 is saved under "en" and 1 under "sk"; preset 3 is saved as "100" and preset 1 as
    // "50".
    for (const int language : { 0, 1 }) {
        LanguageID = language;
        window->RefreshTexts();
        for (const int preset : { 3, 1 }) {
            ZoomPresetIndex = preset;
            // The tick applies the requested preset, and the 200 ms wait lets the window repaint
            // before the grab.
            ZoomPresetRequest = true;
            Tick(10);
            QTest::qWait(200);
            window->grab().save(QStringLiteral("%1/main_window_%2_%3.png")
                                    .arg(folder, language ? "sk" : "en", preset == 3 ? "100" : "50"));
        }
    }
    // The second tool bar of the weighing edition, with its two import buttons.
    const bool edition = OstrevinMode;
    OstrevinMode = true;
    window->UpdateActions(1);
    window->resize(1900, 760);
    QTest::qWait(200);
    window->ToolBar2->grab().save(folder + "/main_window_toolbar2_weighing.png");
    // Restores the process-wide edition flag.
    OstrevinMode = edition;
}

} // namespace
