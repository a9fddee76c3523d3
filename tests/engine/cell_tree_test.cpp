/*
 * Checks how the cell tree lays out its boxes, what state they show, and how its timer work runs.
 * The fixture resets the diagram settings, commands, clock, hooks and global flags, and builds a
 * root equation box at (20, 20). Layout tests compare box tops in rows of kRow pixels, and check
 * that moving boxes step by step after adding, removing, collapsing and expanding agrees with a
 * fresh RelayoutTree. Poll tests drive TimerTick and PollShownCells against a MirrorHost to show
 * that changes climb one level per tick, that a tree at rest costs no ticks and tells the window
 * nothing, and that what it tells matches the cells. The last tests cover locked double clicks,
 * errors raised in handlers, events during evaluation, and the cost of sorting.
 */
#include "core/clock.h"
#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/cell_order.h"
#include "engine/diagram_host.h"
#include "engine/parser.h"
#include "tests/support/cell_info.h"
#include "tests/support/dialog_script.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace orvek {
namespace {

using test::CellInfo;
using test::DialogScript;

constexpr int kRow = 21; // cell height 18 + distance 3

class CellTree : public ::testing::Test {
protected:
    // Resets every global the tree reads, so no test depends on what an earlier one armed or
    // changed.
    void SetUp() override
    {
        SetDefaultDiagramSettings();
        ScaleLayoutToZoom();
        ClearCellCommands();
        EvaluateTreeHook = nullptr;
        // Drops any fixed clock an earlier test set.
        SetClock({});
        TreeEvaluationRunning = false;
        CellTreeChanged = false;
        HoveredCell = nullptr;
        CellIdCounter = 0;
        root = std::make_unique<TCell>(nullptr, CellInfo(kEquationCell, "R"), 20, 20, nullptr);
    }
    // The service doubles live on the tests' stacks, so the pointers to them are cleared before
    // those objects go away.
    void TearDown() override
    {
        SetClock({});
        SetTextWidthService(nullptr);
        SetRecordLockService(nullptr);
        SetCellToolService(nullptr);
    }
    std::unique_ptr<TCell> root;
};

int Top(const TCell* cell)
{
    return cell->FBox.Rect.top();
}

// A is in row 1 and its subtree fills rows 2 to 5, so D is in row 6. Adding E under A puts E in
// row 6, below C's shown children, and pushes D to row 7, while C1 stays in row 4.
TEST_F(CellTree, AddingBelowAnExpandedSubtreeMovesTheLaterRowsDown)
{
    TCell* a = root->AddChild(CellInfo(kQuantityCell, "A"));
    TCell* b = a->AddChild(CellInfo(kUncertaintyCell, "B"));
    TCell* c = a->AddChild(CellInfo(kUncertaintyCell, "C"));
    TCell* c1 = c->AddChild(CellInfo(kUncertaintyCell, "C1"));
    TCell* c2 = c->AddChild(CellInfo(kUncertaintyCell, "C2"));
    TCell* d = root->AddChild(CellInfo(kQuantityCell, "D"));
    EXPECT_EQ(Top(a), 20 + kRow);
    EXPECT_EQ(a->FBox.Rect.left(), 20 + 83 + 1 + 18 - 2);
    EXPECT_EQ(Top(b), 20 + 2 * kRow);
    EXPECT_EQ(Top(c2), 20 + 5 * kRow);
    EXPECT_EQ(Top(d), 20 + 6 * kRow);

    TCell* e = a->AddChild(CellInfo(kUncertaintyCell, "E"));
    EXPECT_EQ(Top(e), 20 + 6 * kRow);
    EXPECT_EQ(Top(d), 20 + 7 * kRow);
    EXPECT_EQ(Top(c1), 20 + 4 * kRow);
    // The vertical connector of A reaches E's horizontal connector.
    EXPECT_EQ(a->FVertLine.Rect.top() + a->FVertLine.Rect.height() - 1, e->FHorzLine.Rect.top());
    // With the counter reset to 0, the root takes id 0 and cells get ids in the order they are
    // made, so E, the eighth cell, has id 7.
    EXPECT_EQ(e->FId, 7);
    EXPECT_TRUE(a->FExpandButton.Visible);
    EXPECT_EQ(a->FExpandButton.Caption, "-");
}

// Collapsing C hides C1 and C2 and stops their timers, and moves E and D up two rows; a fresh
// layout agrees. Expanding C again restores every top.
TEST_F(CellTree, CollapseThenExpandRestoresPositionsAndMatchesAFreshLayout)
{
    TCell* a = root->AddChild(CellInfo(kQuantityCell, "A"));
    a->AddChild(CellInfo(kUncertaintyCell, "B"));
    TCell* c = a->AddChild(CellInfo(kUncertaintyCell, "C"));
    TCell* c1 = c->AddChild(CellInfo(kUncertaintyCell, "C1"));
    c->AddChild(CellInfo(kUncertaintyCell, "C2"));
    TCell* e = a->AddChild(CellInfo(kUncertaintyCell, "E"));
    TCell* d = root->AddChild(CellInfo(kQuantityCell, "D"));

    std::map<const TCell*, int> before;
    // Records every cell's top depth first before anything is collapsed.
    std::function<void(const TCell*)> record = [&](const TCell* cell) {
        before[cell] = Top(cell);
        for (const auto& child : cell->FChildren)
            record(child.get());
    };
    record(root.get());

    c->SetExpanded(false);
    EXPECT_FALSE(c1->IsVisible());
    EXPECT_FALSE(c1->TimerEnabled());
    EXPECT_EQ(Top(e), before[e] - 2 * kRow);
    EXPECT_EQ(Top(d), before[d] - 2 * kRow);
    EXPECT_EQ(c->FExpandButton.Caption, "+");

    // A fresh layout of the collapsed tree puts the shown boxes in the same rows.
    std::map<const TCell*, int> collapsed;
    for (TCell* cell : { root.get(), a, c, e, d })
        collapsed[cell] = Top(cell);
    root->RelayoutTree();
    for (auto [cell, top] : collapsed)
        EXPECT_EQ(Top(cell), top) << cell->FCellName.Text.toStdString();

    c->SetExpanded(true);
    std::function<void(const TCell*)> check = [&](const TCell* cell) {
        EXPECT_EQ(Top(cell), before[cell]) << cell->FCellName.Text.toStdString();
        EXPECT_TRUE(cell->IsVisible());
        for (const auto& child : cell->FChildren)
            check(child.get());
    };
    check(root.get());

    // Collapsing from the root down and then expanding C twice shows that a cell under collapsed
    // ancestors stays hidden, and that expanding twice does no more than once.
    root->SetExpanded(false);
    a->SetExpanded(false);
    c->SetExpanded(false);
    c->SetExpanded(true);
    c->SetExpanded(true);
    EXPECT_FALSE(c1->IsVisible()); // its ancestors are still collapsed
    root->ExpandAll();
    check(root.get());
}

// C3 is added while both C and its parent A are collapsed. Expanding A shows C but not C3, and D
// sits two rows up without C1 and C2. Expanding C then puts C3 three rows under C, after C1 and
// C2, and D one row below where it started.
TEST_F(CellTree, ChildAddedUnderACollapsedCellShowsInItsRowWhenExpanded)
{
    TCell* a = root->AddChild(CellInfo(kQuantityCell, "A"));
    TCell* c = a->AddChild(CellInfo(kUncertaintyCell, "C"));
    c->AddChild(CellInfo(kUncertaintyCell, "C1"));
    c->AddChild(CellInfo(kUncertaintyCell, "C2"));
    TCell* d = root->AddChild(CellInfo(kQuantityCell, "D"));
    const int dTop = Top(d);
    c->SetExpanded(false);
    a->SetExpanded(false);
    TCell* hidden = c->AddChild(CellInfo(kUncertaintyCell, "C3"));
    EXPECT_FALSE(hidden->IsVisible());
    a->SetExpanded(true); // C stays collapsed: C3 stays hidden
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_EQ(Top(d), dTop - 2 * kRow);
    c->SetExpanded(true);
    EXPECT_TRUE(hidden->IsVisible());
    EXPECT_EQ(Top(hidden), Top(c) + 3 * kRow);
    EXPECT_EQ(Top(d), dTop + kRow);
    std::map<const TCell*, int> tops;
    for (TCell* cell : { root.get(), a, c, hidden, d })
        tops[cell] = Top(cell);
    root->RelayoutTree();
    for (auto [cell, top] : tops)
        EXPECT_EQ(Top(cell), top) << cell->FCellName.Text.toStdString();
}

// Adding, removing, collapsing and expanding anywhere (under collapsed cells too) keep
// every box, shown or hidden, in the row a fresh layout gives it.
TEST_F(CellTree, RandomEditsKeepTheRowsOfAFreshLayout)
{
    // A fixed seed makes the 1500 steps the same on every run. Half the steps add a source, a
    // quarter remove a cell other than the root, and a quarter toggle a cell.
    std::mt19937 rng(77);
    std::vector<TCell*> cells { root.get() };
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    // Drops a cell and all its descendants from the list before RemoveChild, so no removed cell is
    // picked or read again.
    std::function<void(TCell*)> forget = [&](TCell* cell) {
        cells.erase(std::remove(cells.begin(), cells.end(), cell), cells.end());
        for (auto& child : cell->FChildren)
            forget(child.get());
    };
    for (int step = 0; step < 1500; ++step) {
        TCell* cell = cells[pick(cells.size())];
        const size_t op = pick(4);
        switch (op) {
        case 0:
        case 1:
            cells.push_back(cell->AddChild(CellInfo(kUncertaintyCell)));
            break;
        case 2:
            if (cell->FParent) {
                forget(cell);
                cell->FParent->RemoveChild(cell);
            }
            break;
        default:
            cell->SetExpanded(!cell->IsExpanded());
            break;
        }
        // Tops are recorded before RelayoutTree, so any row the step-by-step moves got wrong shows
        // as a difference.
        std::map<const TCell*, int> tops;
        for (TCell* c : cells)
            tops[c] = Top(c);
        root->RelayoutTree();
        for (TCell* c : cells)
            ASSERT_EQ(Top(c), tops[c]) << "step " << step;
        for (TCell* c : cells) {
            // A cell must be visible exactly when every ancestor up to the root is expanded.
            bool shown = true;
            for (TCell* a = c->FParent; a; a = a->FParent)
                shown = shown && a->IsExpanded();
            ASSERT_EQ(c->IsVisible(), shown) << "step " << step;
        }
    }
}

// C takes three rows with C1 and C2, so removing it moves E and D up three rows. It also clears
// HoveredCell, which pointed into the removed subtree.
TEST_F(CellTree, RemovingAShownSubtreeGivesBackItsRows)
{
    TCell* a = root->AddChild(CellInfo(kQuantityCell, "A"));
    TCell* c = a->AddChild(CellInfo(kUncertaintyCell, "C"));
    c->AddChild(CellInfo(kUncertaintyCell, "C1"));
    c->AddChild(CellInfo(kUncertaintyCell, "C2"));
    TCell* e = a->AddChild(CellInfo(kUncertaintyCell, "E"));
    TCell* d = root->AddChild(CellInfo(kQuantityCell, "D"));
    const int eTop = Top(e), dTop = Top(d);
    HoveredCell = c->Child(0);
    a->RemoveChild(c);
    EXPECT_EQ(HoveredCell, nullptr);
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(Top(e), eTop - 3 * kRow);
    EXPECT_EQ(Top(d), dTop - 3 * kRow);

    // Without children, A's vertical connector has zero height and its expand button is hidden.
    a->DeleteAllChildren();
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(a->FVertLine.Rect.height(), 0);
    EXPECT_FALSE(a->FExpandButton.Visible);
}

// Ten pixels per character make the fitting widths predictable.
class FixedWidths : public TextWidthService {
public:
    int MeasureTextWidth(const QString& text) override { return int(text.size()) * 10; }
};

TEST_F(CellTree, CaptionIsFittedAtWordBoundaries)
{
    FixedWidths widths;
    SetTextWidthService(&widths);
    struct Case {
        QString name;
        int fontSize;
        QString caption;
    };
    // The name is trimmed and shown after one leading space. A long name is cut after the last
    // whole word that fits and ends in "...", a single word too wide gives only "...", and font
    // size 0 gives a lone space.
    const Case cases[] = {
        { "  short ", 9, " short" },
        { "alpha beta gamma delta epsilon zeta", 9, " alpha beta gamma delta..." },
        { QString(30, 'w'), 9, "..." },
        { "anything at all", 0, " " },
    };
    for (const Case& c : cases) {
        DefaultFontSize = c.fontSize;
        root->SetCellName(c.name);
        root->FitCaption();
        EXPECT_EQ(root->FBox.Caption, c.caption) << c.name.toStdString();
    }
}

TEST_F(CellTree, ColoursFollowTheStateAndTheHighlightMode)
{
    // A fixed clock gives the expiry dates a known day to be compared with.
    SetClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 30)); });
    TCell* q = root->AddChild(CellInfo(kQuantityCell, "q"));
    TCell* yesterday = q->AddChild(CellInfo(kUncertaintyCell, "y"));
    yesterday->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = "D 9M 6Y2024"; });
    TCell* today = q->AddChild(CellInfo(kUncertaintyCell, "t"));
    today->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = "D10M 6Y2024"; });
    TCell* inactive = q->AddChild(CellInfo(kUncertaintyCell, "i"));
    inactive->SetActive(false);
    inactive->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = "D 1M 1Y2000"; });

    root->SetHighlightMode(0);
    EXPECT_EQ(root->FBox.Color, CellColorUnFilledVal);
    EXPECT_EQ(yesterday->FBox.Color, CellColorUnFilledNeistota); // no u yet
    EXPECT_EQ(inactive->FBox.Color, CellColorNeaktivnaNeistota);
    EXPECT_FALSE(inactive->FBox.InnerBevelLowered);
    // Filling the root's value and uncertainty fields and the source's HSN makes both count as
    // filled on the next SetHighlightMode(0).
    yesterday->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.HSN = "0.1"; });
    root->SetValue("1");
    root->SetCombinedUncertainty("1");
    root->SetExpandedUncertainty("1");
    root->SetDegreesOfFreedom("2");
    root->SetCoverageFactor("2");
    root->SetHighlightMode(0);
    EXPECT_EQ(root->FBox.Color, CellColorFilledVal);
    EXPECT_EQ(yesterday->FBox.Color, CellColorFilledNeistota);

    // Mode 1 marks in red what is missing, mode 2 marks expired sources in red, and mode 3 marks
    // the largest contribution in blue; in each mode, cells that are not marked are silver.
    root->SetHighlightMode(1);
    EXPECT_EQ(q->FBox.Color, kColorRed); // value type 0 without value
    EXPECT_EQ(today->FBox.Color, kColorRed);
    EXPECT_EQ(inactive->FBox.Color, kColorSilver);

    root->SetHighlightMode(2);
    EXPECT_EQ(yesterday->FBox.Color, kColorRed);
    EXPECT_EQ(today->FBox.Color, kColorSilver);
    EXPECT_EQ(inactive->FBox.Color, kColorSilver);
    EXPECT_EQ(root->FBox.Color, kColorSilver);

    today->SetLargestContribution(true);
    root->SetHighlightMode(3);
    EXPECT_EQ(today->FBox.Color, kColorBlue);
    EXPECT_EQ(yesterday->FBox.Color, kColorSilver);
}

TEST_F(CellTree, ExpiryStatesAroundToday)
{
    SetClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 30)); });
    TCell* s = root->AddChild(CellInfo(kUncertaintyCell, "s"));
    // States run from 0 for no date, through 1 for a passed date and 2 for the clock's own day, to
    // 3 and 4 for later dates. A text that reads as no valid date gives 1, the same as a passed
    // one.
    const std::pair<const char*, int> cases[] = {
        { "", 0 },
        { "D 9M 6Y2024", 1 },
        { "D10M 6Y2024", 2 },
        { "D11M 6Y2024", 3 },
        { "D10M 7Y2024", 3 },
        { "D11M 7Y2024", 4 },
        { "garbage", 1 },
        { "D31M 2Y2024", 1 },
    };
    for (auto [date, state] : cases) {
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = QString::fromLatin1(date); });
        EXPECT_EQ(s->GetExpiryState(), state) << date;
    }
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = "D 9M 6Y2024"; });
    // An active expired source makes HasExpiredSource true and sets CalculationAborted to 1; once
    // the source is inactive it no longer counts.
    EXPECT_TRUE(root->HasExpiredSource());
    EXPECT_EQ(CalculationAborted, 1);
    s->SetActive(false);
    EXPECT_FALSE(root->HasExpiredSource());
}

// A chain root -> e1 -> ... -> e(n-1) -> leaf at depth n.
std::vector<TCell*> Chain(TCell& root, int depth)
{
    // cells[i] is the cell at depth i: equations down to the last, which is a source.
    std::vector<TCell*> cells { &root };
    for (int i = 1; i <= depth; ++i)
        cells.push_back(cells.back()->AddChild(CellInfo(i < depth ? kEquationCell : kUncertaintyCell)));
    return cells;
}

// A global, so the hooks, which are lambdas without captures, can count the evaluations.
int g_evaluations = 0;

// Two reloaded leaves under the same parent meet on the way up. Each round ticks every cell once,
// and the flag climbs one level per round, so for five rounds nothing is evaluated and from then
// on the tree has been evaluated exactly once.
TEST_F(CellTree, ChangeReachesTheRootAfterOneTickPerLevelWithOneEvaluation)
{
    g_evaluations = 0;
    EvaluateTreeHook = [](TCell&) { ++g_evaluations; };
    const int depth = 5;
    std::vector<TCell*> cells = Chain(*root, depth);
    TCell* other = cells[depth - 1]->AddChild(CellInfo(kUncertaintyCell));
    cells.push_back(other);
    cells[depth]->FReloaded = true;
    other->FReloaded = true; // two changes meet on the way
    for (int round = 1; round <= 2 * depth; ++round) {
        for (TCell* cell : cells)
            cell->TimerTick();
        EXPECT_EQ(g_evaluations, round <= depth ? 0 : 1) << "round " << round;
    }
    EXPECT_TRUE(CellTreeChanged);
    EXPECT_EQ(CalculationAborted, 0);
}

// With an expired active source under it, the root's tick switches the tree to highlight mode 2
// instead of calling the evaluate hook.
TEST_F(CellTree, ExpiredSourceSwitchesToTheExpiredHighlightInsteadOfEvaluating)
{
    g_evaluations = 0;
    EvaluateTreeHook = [](TCell&) { ++g_evaluations; };
    SetClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 30)); });
    TCell* s = root->AddChild(CellInfo(kUncertaintyCell));
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = "D 1M 1Y2024"; });
    root->FReloaded = true;
    root->TimerTick();
    EXPECT_EQ(g_evaluations, 0);
    EXPECT_EQ(s->FHighlightMode, 2);
    EXPECT_EQ(s->FBox.Color, kColorRed);
    EXPECT_TRUE(CellTreeChanged);
}

// FPendingDelete names u's only source, and u's own tick removes it and clears the pointer. u is
// then left as a cell of its own uncertainty: coverage factor 2, coverage 3, method 0, no combined
// uncertainty, and q is marked reloaded.
TEST_F(CellTree, DeferredDeletionOfTheLastSourceMakesAnUncertaintyOnlyCell)
{
    TCell* q = root->AddChild(CellInfo(kQuantityCell));
    TCell* u = q->AddChild(CellInfo(kUncertaintyCell));
    u->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 6; });
    u->SetCombinedUncertainty("1");
    TCell* source = u->AddChild(CellInfo(kUncertaintyCell));
    u->FPendingDelete = source;
    u->TimerTick();
    EXPECT_EQ(u->ChildCount(), 0);
    EXPECT_EQ(u->FPendingDelete, nullptr);
    EXPECT_EQ(u->FCoverageFactor.Text, "2");
    EXPECT_EQ(u->FCoverage, 3);
    EXPECT_EQ(u->FUncertaintyInput.TSN, 0);
    EXPECT_TRUE(u->FCombinedUncertainty.isEmpty());
    EXPECT_TRUE(q->FReloaded);
}

// With deletion armed, only the source shows the hand; the equation root and the quantity show No.
// Turning an equation into a quantity is refused at the root, and once every command is cleared
// the next tick gives back the default cursor.
TEST_F(CellTree, CursorShowsWhereTheArmedCommandApplies)
{
    TCell* q = root->AddChild(CellInfo(kQuantityCell));
    TCell* u = q->AddChild(CellInfo(kUncertaintyCell));
    CmdDeleteCell = true;
    for (TCell* cell : { root.get(), q, u })
        cell->TimerTick();
    EXPECT_EQ(root->FBox.Cursor, TCellCursor::No);
    EXPECT_EQ(q->FBox.Cursor, TCellCursor::No);
    EXPECT_EQ(u->FBox.Cursor, TCellCursor::HandPoint);
    CmdDeleteCell = false;
    CmdEquationToQuantity = true;
    root->TimerTick();
    EXPECT_EQ(root->FBox.Cursor, TCellCursor::No); // the root has no parent
    ClearCellCommands();
    u->TimerTick();
    EXPECT_EQ(u->FBox.Cursor, TCellCursor::Default);
}

TEST_F(CellTree, HoverColourEndsOnTheNextTick)
{
    TCell* q = root->AddChild(CellInfo(kQuantityCell));
    // Turns on the hover colour, without which BoxMouseMove leaves the colour as it is.
    PovolenaZmenaFarbyOznacenejBunky = true;
    q->BoxMouseMove();
    EXPECT_EQ(q->FBox.Color, CellColorChecked);
    EXPECT_EQ(HoveredCell, q);
    // The mouse moves on to the root, so on q's next tick q goes back to its unfilled colour.
    root->BoxMouseMove();
    q->TimerTick();
    EXPECT_EQ(q->FBox.Color, CellColorUnFilledVal);
}

// What a window shows of a cell: the box data the tree tells its host.
struct ShownBox {
    QRect box, button, horz, vert;
    bool boxVisible, buttonVisible, horzVisible, vertVisible, bevel;
    QString caption, buttonCaption, hint;
    quint32 color;
    TCellCursor cursor;
    // The defaulted comparison covers every field, so any difference between the window's copy and
    // the cell fails the check.
    bool operator==(const ShownBox&) const = default;
};

ShownBox ShownOf(const TCell& c)
{
    // The values are given in the order of ShownBox's fields, since the aggregate is filled by
    // position.
    return { c.FBox.Rect, c.FExpandButton.Rect, c.FHorzLine.Rect, c.FVertLine.Rect, c.FBox.Visible,
        c.FExpandButton.Visible, c.FHorzLine.Visible, c.FVertLine.Visible, c.FBox.InnerBevelLowered, c.FBox.Caption,
        c.FExpandButton.Caption, c.FBox.Hint, c.FBox.Color, c.FBox.Cursor };
}

// A window double: keeps what it was last told of each cell and counts the changes.
class MirrorHost : public TDiagramHost {
public:
    void CellCreated(TCell* cell) override { shown[cell] = ShownOf(*cell); }
    // Each change the tree tells is counted and stored, so the tests can check both how many
    // changes were told and what each one was.
    void CellChanged(TCell* cell) override
    {
        ++changes;
        shown[cell] = ShownOf(*cell);
    }
    // Erasing keeps the map's size equal to the number of living cells.
    void CellDestroyed(TCell* cell) override { shown.erase(cell); }
    void BeginUpdate(bool) override { }
    void EndUpdate() override { }
    std::map<const TCell*, ShownBox> shown;
    int changes = 0;
};

class NameHints : public CellHintService {
public:
    // The hint depends on name and value, so changing either changes what the window shows.
    QString HintText(const TCell& cell) override { return cell.FCellName.Text + " = " + cell.FValue.Text; }
};

// Collects the cells depth first, the parent before its children.
void CollectCells(TCell& cell, std::vector<TCell*>& out)
{
    out.push_back(&cell);
    for (int i = 0; i < cell.ChildCount(); ++i)
        CollectCells(*cell.Child(i), out);
}

// A tree shown by Host: an equation over Quantities quantities with two sources each.
std::unique_ptr<TCell> ShownTree(TDiagramHost& host, int quantities)
{
    // The tree has 1 + 3 * quantities cells, all told to Host as they are made.
    auto tree = std::make_unique<TCell>(&host, CellInfo(kEquationCell, "y"), 20, 20, nullptr);
    for (int i = 0; i < quantities; ++i) {
        TCell* q = tree->AddChild(CellInfo(kQuantityCell, QString("x%1").arg(i)));
        q->AddChild(CellInfo(kUncertaintyCell, "calibration"));
        q->AddChild(CellInfo(kUncertaintyCell, "repeatability"));
    }
    return tree;
}

// One poll of the shown cells, as the cells' timer makes it.
void Poll(const std::vector<TCell*>& cells)
{
    // Only cells whose timer is on are ticked, so collapsed subtrees are skipped.
    for (TCell* cell : cells)
        if (cell->TimerEnabled())
            cell->TimerTick();
}

// While nothing happens, the cells' poll tells the window nothing, whatever the size of
// the tree and whatever state the diagram rests in: an armed command's cursors, a
// highlight mode, a cell under the mouse, a collapsed cell. Only a real change (here the
// end of a hover) tells it of the cell that changed.
TEST_F(CellTree, PollingAnUnchangedTreeTellsTheWindowNothingAtAnySize)
{
    NameHints hints;
    SetCellHintService(&hints);
    PovolenaZmenaFarbyOznacenejBunky = true;
    struct Rest {
        const char* name;
        std::function<void(std::vector<TCell*>&)> set;
    };
    const Rest rests[] = {
        { "nothing armed", [](std::vector<TCell*>&) {} },
        { "command armed", [](std::vector<TCell*>&) { CmdDeleteCell = true; } },
        { "highlight mode", [](std::vector<TCell*>& cells) { cells[0]->SetHighlightMode(1); } },
        { "hovered cell", [](std::vector<TCell*>& cells) { cells[2]->BoxMouseMove(); } },
        { "collapsed cell", [](std::vector<TCell*>& cells) { cells[1]->SetExpanded(false); } },
    };
    for (const Rest& rest : rests) {
        for (int quantities : { 10, 200 }) {
            SCOPED_TRACE(testing::Message() << rest.name << ", " << quantities << " quantities");
            MirrorHost host;
            auto tree = ShownTree(host, quantities);
            std::vector<TCell*> cells;
            CollectCells(*tree, cells);
            rest.set(cells);
            Poll(cells); // the first poll shows what the building and the state left
            // Counting starts after the first poll, so only changes on later polls are counted.
            host.changes = 0;
            for (int tick = 0; tick < 10; ++tick)
                Poll(cells);
            EXPECT_EQ(host.changes, 0);
            // Only the hovered rest leaves HoveredCell set.
            if (HoveredCell) {
                tree->BoxMouseMove(); // the mouse moves on to the root
                host.changes = 0;
                Poll(cells);
                EXPECT_EQ(host.changes, 1) << "the hover colour of the cell left ends, nothing else";
            }
            // Disarms the command and the hover, so the next rest starts from nothing.
            ClearCellCommands();
            HoveredCell = nullptr;
        }
    }
    SetCellHintService(nullptr);
}

// The poll of the shown cells ticks the cells that have work: a shown tree at rest costs
// no cell tick at all, whatever its size.
TEST_F(CellTree, ThePollTicksNoCellOfATreeAtRestAtAnySize)
{
    for (int quantities : { 10, 300 }) {
        SCOPED_TRACE(testing::Message() << quantities << " quantities");
        MirrorHost host;
        auto tree = ShownTree(host, quantities);
        // PolledCellTicks counts the ticks PollShownCells makes. The first poll ticks each new
        // cell once, 31 for 10 quantities; the ten polls after it tick none.
        quint64 ticks = PolledCellTicks();
        PollShownCells(); // each new cell looks at its state once
        EXPECT_EQ(PolledCellTicks() - ticks, quint64(1 + 3 * quantities));
        ticks = PolledCellTicks();
        host.changes = 0;
        for (int poll = 0; poll < 10; ++poll)
            PollShownCells();
        EXPECT_EQ(PolledCellTicks() - ticks, 0u);
        EXPECT_EQ(host.changes, 0);
    }
}

// What the cells' ticks do still happens through the poll, each on the poll after the
// cause, and a cell ticked for it leaves the poll again.
TEST_F(CellTree, ThePollServesEveryChangeOnTheNextPoll)
{
    g_evaluations = 0;
    EvaluateTreeHook = [](TCell&) { ++g_evaluations; };
    PovolenaZmenaFarbyOznacenejBunky = true;
    MirrorHost host;
    auto tree = std::make_unique<TCell>(&host, CellInfo(kEquationCell, "y"), 20, 20, nullptr);
    std::vector<TCell*> chain = Chain(*tree, 4);
    TCell* q = tree->AddChild(CellInfo(kQuantityCell, "q"));
    TCell* s1 = q->AddChild(CellInfo(kUncertaintyCell, "s1"));
    TCell* s2 = q->AddChild(CellInfo(kUncertaintyCell, "s2"));
    // Three polls give pending work time to finish before the next part.
    auto settle = [] {
        for (int poll = 0; poll < 3; ++poll)
            PollShownCells();
    };
    auto ticksOfOnePoll = [] {
        const quint64 before = PolledCellTicks();
        PollShownCells();
        return PolledCellTicks() - before;
    };
    settle();

    // A change four levels down climbs a level a poll; the fifth evaluates the tree once.
    chain[4]->FReloaded = true;
    for (int poll = 1; poll <= 5; ++poll) {
        EXPECT_EQ(ticksOfOnePoll(), 1u) << "poll " << poll;
        EXPECT_EQ(g_evaluations, poll < 5 ? 0 : 1) << "poll " << poll;
    }
    EXPECT_EQ(ticksOfOnePoll(), 0u);

    // A deletion left for the parent is served by the next poll.
    q->FPendingDelete = s2;
    PollShownCells();
    EXPECT_EQ(q->ChildCount(), 1);
    settle();

    // The hover colour stays while the mouse stays and ends on the poll after it left.
    s1->BoxMouseMove();
    settle();
    EXPECT_EQ(s1->FBox.Color, CellColorChecked);
    HoveredCell = nullptr;
    PollShownCells();
    EXPECT_NE(s1->FBox.Color, CellColorChecked);
    EXPECT_EQ(ticksOfOnePoll(), 0u);

    // Cursors follow an armed command on the next poll; every cell is ticked while it is
    // armed, none once it is disarmed and the cursors are back.
    const int shown = 1 + 4 + 2;
    CmdDeleteCell = true;
    EXPECT_EQ(ticksOfOnePoll(), quint64(shown));
    EXPECT_EQ(s1->FBox.Cursor, TCellCursor::HandPoint);
    EXPECT_EQ(q->FBox.Cursor, TCellCursor::No);
    ClearCellCommands();
    // Disarming takes one more poll of every cell to put the cursors back, and after that no cell
    // is ticked.
    EXPECT_EQ(ticksOfOnePoll(), quint64(shown));
    EXPECT_EQ(s1->FBox.Cursor, TCellCursor::Default);
    EXPECT_EQ(ticksOfOnePoll(), 0u);

    // A new cell colour recolours the boxes on the next poll.
    const quint32 saved = CellColorFilledNeistota;
    // A new filled colour is set and s1 is filled, so its next poll shows the new colour; the old
    // value is put back afterwards.
    CellColorFilledNeistota = 0x123456;
    s1->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.HSN = "0.1"; });
    s1->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.PSV_1.Text = "50"; });
    PollShownCells();
    EXPECT_EQ(s1->FBox.Color, 0x123456u);
    CellColorFilledNeistota = saved;
    settle();

    // Under a collapsed cell a change waits; once shown, the next poll passes it on, and
    // a button that changed while the cell was hidden shows.
    q->SetExpanded(false);
    settle();
    s1->FReloaded = true;
    s1->AddChild(CellInfo(kUncertaintyCell, "s11"));
    settle();
    EXPECT_TRUE(s1->FReloaded);
    EXPECT_FALSE(s1->FExpandButton.Visible);
    q->SetExpanded(true);
    PollShownCells();
    EXPECT_FALSE(s1->FReloaded);
    EXPECT_TRUE(q->FReloaded);
    EXPECT_TRUE(s1->FExpandButton.Visible);
    EXPECT_EQ(host.shown[s1], ShownOf(*s1));
    HoveredCell = nullptr;
}

// Whatever the tree does, every change of what a box shows is told to the window: after
// each step the window's copy of every cell is the cell's own.
TEST_F(CellTree, EveryChangeOfABoxIsToldToTheWindow)
{
    NameHints hints;
    SetCellHintService(&hints);
    PovolenaZmenaFarbyOznacenejBunky = true;
    MirrorHost host;
    auto tree = std::make_unique<TCell>(&host, CellInfo(kEquationCell, "y"), 20, 20, nullptr);
    std::vector<TCell*> cells { tree.get() };
    std::mt19937 rng(48);
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    // Each of the 600 seeded steps does one random change and one poll; the window must then hold
    // exactly the living cells, each as the cell shows itself.
    for (int step = 0; step < 600; ++step) {
        TCell* cell = cells[pick(cells.size())];
        switch (pick(10)) {
        case 0:
        case 1:
            cell->AddChild(CellInfo(pick(2) ? kQuantityCell : kUncertaintyCell, QString("cell %1").arg(step)));
            break;
        case 2:
            // A removal happens now or, half the time, through the parent's pending deletion on
            // the next poll.
            if (cell->FParent && pick(2))
                cell->FParent->RemoveChild(cell);
            else if (cell->FParent)
                cell->FParent->FPendingDelete = cell; // the parent's next poll removes it
            break;
        case 3:
            cell->ExpandButtonClick();
            break;
        case 4:
            cell->BoxMouseMove();
            break;
        case 5:
            cell->SetCellName(pick(2) ? QString("a rather long name that does not fit %1").arg(step) : "x");
            cell->SetValue(QString::number(step));
            cell->RefreshDisplay();
            break;
        case 6:
            tree->SetHighlightMode(quint8(pick(4)));
            break;
        case 7:
            CmdToggleActive = !CmdToggleActive;
            break;
        case 8:
            cell->SetActive(!cell->FActive);
            cell->ApplyHighlightColour();
            break;
        default:
            if (pick(4) == 0)
                tree->RelayoutTree();
            break;
        }
        PollShownCells();
        cells.clear();
        CollectCells(*tree, cells);
        ASSERT_EQ(host.shown.size(), cells.size()) << "step " << step;
        for (TCell* c : cells)
            ASSERT_TRUE(host.shown[c] == ShownOf(*c)) << "step " << step << ", cell " << c->FId;
    }
    ClearCellCommands();
    HoveredCell = nullptr;
    tree.reset();
    // Destroying the tree tells the window of every cell, which leaves its map empty.
    EXPECT_TRUE(host.shown.empty());
    SetCellHintService(nullptr);
}

// Counts the calls of each tool and records EditMode at the moment of viewing.
class ToolsDouble : public CellToolService {
public:
    void ClickAction(TCell*) override { ++clicks; }
    void ViewProperties(TCell*) override
    {
        ++views;
        modeDuringView = EditMode;
    }
    void EditProperties(TCell*) override { ++edits; }
    int clicks = 0, views = 0, edits = 0;
    int modeDuringView = -1;
};

class LocksDouble : public RecordLockService {
public:
    // Refusing the lock still sets owner 7 as the one who holds it, whose name the message then
    // shows.
    bool CanLockItem() override
    {
        DiagramLockOwnerID = 7;
        return canLock;
    }
    QString GetUserFullName(int userID) override { return userID == 7 ? "Jana Novak" : "?"; }
    bool canLock = false;
};

// In EditMode 2 with the lock refused, the user is told who holds the record and the cell is only
// viewed, with EditMode 0 during the view and 2 again after it. With the lock granted, the cell is
// edited; in EditMode 0, a double click only views.
TEST_F(CellTree, DoubleClickOnALockedRecordTellsWhoHoldsItAndOnlyShows)
{
    ToolsDouble tools;
    LocksDouble locks;
    SetCellToolService(&tools);
    SetRecordLockService(&locks);
    EditMode = 2;
    AppDir = test::TestProgramFolder(); // where the built string table lies
    LanguageID = 0;
    DialogScript::Instance().AnswerMessage(mrCancel);
    root->BoxDblClick();
    ASSERT_EQ(DialogScript::Instance().Shown().size(), 1);
    EXPECT_TRUE(DialogScript::Instance().Shown().first().contains("Jana Novak"));
    EXPECT_EQ(tools.views, 1);
    EXPECT_EQ(tools.modeDuringView, 0);
    EXPECT_EQ(tools.edits, 0);
    EXPECT_EQ(EditMode, 2);

    locks.canLock = true;
    root->BoxDblClick();
    EXPECT_EQ(tools.edits, 1);
    EditMode = 0;
    root->BoxDblClick();
    EXPECT_EQ(tools.views, 2);
}

// A box handler that raises: the box tells the error in the program's language and
// names the cell, or the diagram when the cell has no name.
TEST_F(CellTree, AnErrorInABoxHandlerIsToldInTheProgramsLanguageWithTheCell)
{
    class RaisingTools : public ToolsDouble {
    public:
        // Each call throws whatever the current raise function throws.
        void ClickAction(TCell*) override { raise(); }
        std::function<void()> raise;
    } tools;
    SetCellToolService(&tools);
    AppDir = test::TestProgramFolder(); // where the built string table lies
    TCell* unnamed = root->AddChild(CellInfo(kQuantityCell));
    // For each language, two messages are expected in the order of the clicks. The first is the
    // floating-point error on the root named R, the second the plain throw on the unnamed cell,
    // each built from strings read by id in that language.
    for (int language : { 0, 1, 2 }) {
        LanguageID = quint8(language);
        DialogScript::Instance().Reset();
        DialogScript::Instance().AnswerMessage(mrOk);
        DialogScript::Instance().AnswerMessage(mrOk);
        tools.raise = [] { throw EInvalidOp(QStringLiteral("Invalid floating point operation")); };
        root->BoxClick();
        tools.raise = [] { throw 1; };
        unnamed->BoxClick();
        const QStringList expected { Format(GetStringIn(25137, language), { "R", GetStringIn(25144, language) }),
            Format(GetStringIn(25138, language), { GetStringIn(25136, language) }) };
        EXPECT_EQ(DialogScript::Instance().Shown().join('\n').toStdString(), expected.join('\n').toStdString())
            << "language " << language;
    }
    // Puts the language back to the edition's own.
    LanguageID = EditionFlag;
}

// Globals, so the captureless evaluate hook can reach the tools and the quantity.
ToolsDouble* g_tools = nullptr;
TCell* g_other = nullptr;

TEST_F(CellTree, WhileTheTreeIsEvaluatedNoBoxEventOrTimerChangesIt)
{
    ToolsDouble tools;
    SetCellToolService(&tools);
    g_tools = &tools;
    TCell* q = root->AddChild(CellInfo(kQuantityCell));
    TCell* u = q->AddChild(CellInfo(kUncertaintyCell));
    g_other = q;
    q->FPendingDelete = u;
    // While the tree is being evaluated, the hook tries every box event, a tick and a paste. None
    // of them may act: no tool is called, q stays expanded, and its pending deletion waits.
    EvaluateTreeHook = [](TCell& r) {
        r.BoxClick();
        r.BoxDblClick();
        g_other->ExpandButtonClick();
        g_other->TimerTick();
        g_other->PasteAsChild();
    };
    root->FReloaded = true;
    root->TimerTick();
    EXPECT_EQ(tools.clicks, 0);
    EXPECT_EQ(tools.views + tools.edits, 0);
    EXPECT_TRUE(q->IsExpanded());
    EXPECT_EQ(q->ChildCount(), 1);
    EXPECT_FALSE(TreeEvaluationRunning);
    // Once evaluation is over, q's next tick removes u.
    q->TimerTick();
    EXPECT_EQ(q->ChildCount(), 0);
}

TEST_F(CellTree, TenThousandChildrenAreOrderedInLogLinearComparisons)
{
    for (int i = 0; i < 10000; ++i)
        root->AddChild(CellInfo(kUncertaintyCell));
    std::vector<TCell*> cells;
    // The children are given in reverse order, so the sort must reverse all of them.
    for (int i = 9999; i >= 0; --i)
        cells.push_back(root->Child(i));
    quint64 comparisons = 0;
    SortChildrenByTop(cells, &comparisons);
    EXPECT_LT(comparisons, 400000u); // n log n is about 140,000; n^2 / 2 is 50,000,000
    EXPECT_EQ(cells.front(), root->Child(0));
    root->RelayoutTree();
    // The root is in row 0 and its 10000 children fill rows 1 to 10000.
    EXPECT_EQ(Top(root->Child(9999)), 20 + 10000 * kRow);
}

} // namespace
} // namespace orvek
