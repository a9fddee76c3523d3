// Editing and viewing a cell in the dialog of its kind: the record lock, the timers,
// what each dialog is given and what is taken back.

#include "cell_tool_fixture.h"

#include <stdexcept>

namespace orvek::test {
namespace {

// ---------------------------------------------------------------------------------
// The record lock: a refused lock shows the cell read-only with the reason and takes
// nothing back.

struct LockCase {
    const char* name;
    bool viaEditCommand; // CanLockItem refuses before the dialog; otherwise LockItem refuses
    bool changedSinceLoaded;
    // Nonzero only in the cases whose message names the user holding the record.
    int holder;
    std::function<QString()> message;
    // Only ServerAway sets it, and the expected message is then GetString(22251), a blank line and
    // this text.
    const char* failureReason = "";
};

class LockRefusal : public CellToolTest, public ::testing::WithParamInterface<LockCase> { };

const LockCase kLockCases[] = {
    { "HeldByAnotherUserWhenArmed", true, false, 7, [] { return GetString(1102, { "Eva Nová" }); } },
    { "TakenByAnotherUserSinceTheCheck", false, false, 7, [] { return GetString(1102, { "Eva Nová" }); } },
    { "SavedOnAnotherWorkstation", false, true, 0, [] { return GetString(22250); } },
    { "DatabaseRefused", false, false, 0, [] { return GetString(22251); } },
    // The server of the record went away: the message names it and the cause.
    { "ServerAway", false, false, 0, [] { return GetString(22251) + "\n\nserver lab@host:5432/orvek, cause"; },
        "server lab@host:5432/orvek, cause" },
};

TEST_P(LockRefusal, ShowsTheReasonAndTheCellReadOnly)
{
    const LockCase& c = GetParam();
    record.holder = c.holder;
    record.changedSinceLoaded = c.changedSinceLoaded;
    record.failureReason = c.failureReason;
    (c.viaEditCommand ? record.canLock : record.lockTaken) = false;
    const QString model = root->SaveToText();
    // Starts at -1, so a dialog that never opens leaves a value that fails the check.
    int modeWhileShown = -1;
    // The reply changes HSN and Active; the cell is read-only, so the saved-model comparison shows
    // that none of it is taken back.
    dialogs.source.Answer([&](TSourceDialogData& d) {
        modeWhileShown = EditMode;
        d.FInput.HSN = "9";
        d.Active = false;
        return mrOk;
    });
    DialogScript::Instance().AnswerMessage(mrCancel);

    if (c.viaEditCommand) {
        CmdEditCell = true;
        tools.ClickAction(ua1);
        // When CanLockItem refuses up front, LockItem is never called.
        EXPECT_EQ(record.lockCalls, 0);
    } else {
        tools.EditProperties(ua1);
    }

    EXPECT_EQ(Shown(), QStringList { c.message() });
    ASSERT_EQ(dialogs.source.loaded.size(), 1u);
    // Loaded read-only, with EditMode 0 while shown and back at 1 afterwards.
    EXPECT_FALSE(dialogs.source.loaded[0].Editing);
    EXPECT_EQ(modeWhileShown, 0);
    EXPECT_EQ(EditMode, 1);
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_TRUE(record.history.empty());
    // No recalculation request and no tree change.
    EXPECT_FALSE(a->FReloaded || CellTreeChanged);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockRefusal, ::testing::ValuesIn(kLockCases),
    [](const ::testing::TestParamInfo<LockCase>& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------------
// Timers: stopped while a dialog is open and started again by the windows' rule on
// every way out, an error included.

struct TimerCase {
    const char* name;
    bool templateVisible;
    bool dialogThrows;
};

class Timers : public CellToolTest, public ::testing::WithParamInterface<TimerCase> { };

TEST_P(Timers, ArePausedForTheDialogAndStartedAgainByTheWindowsRule)
{
    const TimerCase& c = GetParam();
    FakeToolWindow templateWindow;
    templateWindow.visible = c.templateVisible;
    // Registered so the test can see whether the tools pause and restart this window's timer;
    // cleared again at the end.
    TemplateCellToolWindow = &templateWindow;
    ASSERT_TRUE(ua1->TimerEnabled());
    dialogs.source.Answer([&](TSourceDialogData&) -> int {
        // The main window, the template window and the cell's timers are all off while the dialog
        // runs.
        EXPECT_FALSE(mainWindow.timerEnabled);
        EXPECT_FALSE(templateWindow.timerEnabled);
        EXPECT_FALSE(ua1->TimerEnabled());
        // The throw escapes ClickAction, so the restarts checked below must also happen on this
        // path.
        if (c.dialogThrows)
            throw std::runtime_error("dialog failed");
        return mrCancel;
    });
    CmdEditCell = true;
    if (c.dialogThrows)
        EXPECT_THROW(tools.ClickAction(ua1), std::runtime_error);
    else
        tools.ClickAction(ua1);

    // Afterwards exactly one window timer runs: the template window's when it is visible,
    // otherwise the main window's.
    EXPECT_EQ(templateWindow.timerEnabled, c.templateVisible);
    EXPECT_EQ(mainWindow.timerEnabled, !c.templateVisible);
    EXPECT_TRUE(ua1->TimerEnabled());
    // Each window is cleared once, the failing dialog included.
    EXPECT_EQ(mainWindow.cleared, 1);
    EXPECT_EQ(templateWindow.cleared, 1);
    TemplateCellToolWindow = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, Timers,
    ::testing::Values(TimerCase { "TemplateWindowShown", true, false }, TimerCase { "MainWindowOnly", false, false },
        TimerCase { "DialogFails", false, true }),
    [](const ::testing::TestParamInfo<TimerCase>& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------------
// Sources

TEST_F(CellToolTest, UncheckingActiveRecalculatesAndWritesOneHistoryRow)
{
    // With ua2 active as well, ua1 is not the only active source, so Active can be edited
    // (contrast the next test).
    ua2->SetActive(true);
    const QString before = Before(*ua1);
    dialogs.source.Answer([&](TSourceDialogData& d) {
        EXPECT_EQ(d.FOwnerCell, a);
        EXPECT_EQ(d.FIsNewSource, 0);
        EXPECT_TRUE(d.Editing && d.ActiveEnabled && d.Active);
        // The "0.3" comes from the fixture.
        EXPECT_EQ(d.FInput.IS_2_1.Text, "0.3");
        d.Active = false;
        return mrOk;
    });
    tools.EditProperties(ua1);

    EXPECT_FALSE(ua1->FActive);
    EXPECT_TRUE(a->FReloaded);
    // Unchecking Active asks a to recalculate instead of only marking the tree changed, the
    // reverse of the comment-only case below.
    EXPECT_FALSE(CellTreeChanged);
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].original, before);
    // The row's changed text is DescribeOneCell, not a Headed text.
    EXPECT_EQ(record.history[0].changed, DescribeOneCell(*ua1));
}

TEST_F(CellToolTest, TheOnlyActiveSourceOpensWithActiveFixed)
{
    dialogs.source.Answer([](TSourceDialogData& d) {
        // ua2 is inactive in the fixture, so ua1 is the only active source and Active cannot be
        // changed.
        EXPECT_FALSE(d.ActiveEnabled);
        return mrCancel;
    });
    tools.EditProperties(ua1);
    EXPECT_TRUE(record.history.empty());
}

TEST_F(CellToolTest, CommentOnlyOkKeepsTheTransferredValueAndOnlyMarksTheDiagramModified)
{
    // ua1 becomes a series source whose mean is already in a and flagged as transferred.
    ua1->SetUncertaintyInput(SeriesRecord(6));
    ua1->SetCombinedUncertainty("0.1");
    ua1->SetDegreesOfFreedom("1");
    a->SetValue("10.2");
    a->SetValueTransferred(1);
    dialogs.source.Answer([](TSourceDialogData& d) {
        d.FComment = "checked";
        // Only the comment changes, and the flag reports that.
        d.FCommentChanged = true;
        return mrOk;
    });
    tools.EditProperties(ua1);

    EXPECT_EQ(ua1->FCellComment.Text, "checked");
    // The transferred mean and its flag survive, and no recalculation is requested.
    EXPECT_EQ(a->FValue.Text, "10.2");
    EXPECT_EQ(a->FValueTransferred, 1);
    EXPECT_FALSE(a->FReloaded);
    EXPECT_TRUE(CellTreeChanged);
    EXPECT_EQ(record.history.size(), 1u);
}

TEST_F(CellToolTest, MeanOfASourceInAGroupGoesToTheQuantity)
{
    TCell* group = AddCell(*a, kUncertaintyCell, "Readings");
    TCell* series = AddCell(*group, kUncertaintyCell, "Series");
    series->SetUncertaintyInput(SeriesRecord(6));
    dialogs.source.Answer([](TSourceDialogData& d) {
        // The dialog reports a mean through FHandsMean and FMeanText; AP_3 and HSN carry the
        // record.
        d.FInput.AP_3 = "10.25";
        d.FInput.HSN = "0.08";
        d.FHandsMean = true;
        d.FMeanText = "10.25";
        return mrOk;
    });
    tools.EditProperties(series);

    // The mean skips the group and goes to the quantity above it.
    EXPECT_EQ(a->FValue.Text, "10.25");
    EXPECT_EQ(a->FValueTransferred, 1);
    EXPECT_EQ(group->FValue.Text, "");
    EXPECT_EQ(series->FCombinedUncertainty, "0.08");
    // The recalculation request goes to the group, the series source's parent.
    EXPECT_TRUE(group->FReloaded);
}

TEST_F(CellToolTest, SeriesMethodChosenAfterTheDialogClosedIsRefusedAndNothingTakenBack)
{
    ua1->SetUncertaintyInput(SeriesRecord(6));
    // ua1 of method 6 already feeds a, and ua2 is active too.
    ua2->SetActive(true);
    const QString model = root->SaveToText();
    dialogs.source.Answer([](TSourceDialogData& d) {
        d.FInput = SeriesRecord(7); // a dialog that did not ask while open
        return mrOk;
    });
    DialogScript::Instance().AnswerMessage(mrCancel);
    tools.EditProperties(ua2);

    // The check after closing refuses with the same message the open dialog would show.
    EXPECT_EQ(Shown(), QStringList { GetString(1066, { GetEvaluationMethodName(7) }) });
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_TRUE(record.history.empty());
}

// ---------------------------------------------------------------------------------
// Quantities

struct ValueTypeCase {
    const char* name;
    int from, to;
    int sourcesAfter;
};

class QuantityValueType : public CellToolTest, public ::testing::WithParamInterface<ValueTypeCase> { };

TEST_P(QuantityValueType, ChangeAddsOrDeletesTheSources)
{
    const ValueTypeCase& c = GetParam();
    // A starting type of 0 uses a, which has sources; other types use b.
    TCell* q = c.from == 0 ? a : b;
    q->SetValueType(quint8(c.from));
    // a's flag starts at 1, so the check below shows that a value from the dialog clears it.
    q->SetValueTransferred(c.from == 0 ? 1 : 0);
    dialogs.quantity.Answer([&](TQuantityDialogData& d) {
        EXPECT_TRUE(d.FEditingAllowed);
        // The dialog is given the whole equation without spaces.
        EXPECT_EQ(d.WholeEquation, "y=a*b");
        d.FValueType = quint8(c.to);
        d.FValue = "5";
        return mrOk;
    });
    tools.EditProperties(q);

    EXPECT_EQ(q->FValueType, c.to);
    EXPECT_EQ(q->FValue.Text, "5");
    EXPECT_EQ(q->FValueTransferred, 0);
    ASSERT_EQ(q->ChildCount(), c.sourcesAfter);
    if (c.sourcesAfter == 1) {
        // Created sources are one default source named GetString(324), a space and the symbol, and
        // it is active.
        EXPECT_EQ(q->Child(0)->FCellName.Text, GetString(324) + " " + q->FSymbol.Text);
        EXPECT_TRUE(q->Child(0)->FActive);
    }
    EXPECT_TRUE(root->FReloaded);
    EXPECT_EQ(record.history.size(), 1u);
}

// Types as used by the case names: 0 with sources, 1 value only, 2 molar mass.
INSTANTIATE_TEST_SUITE_P(Cases, QuantityValueType,
    ::testing::Values(ValueTypeCase { "ValueOnlyToSources", 1, 0, 1 }, ValueTypeCase { "MolarMassToSources", 2, 0, 1 },
        ValueTypeCase { "SourcesToValueOnly", 0, 1, 0 }),
    [](const ::testing::TestParamInfo<ValueTypeCase>& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------------
// Equations

TEST_F(CellToolTest, EquationRowsAreMatchedByCellIdThenBySymbol)
{
    TCell* sub = AddCell(*root, kEquationCell, "Sub", "z");
    AddCell(*sub, kQuantityCell, "c", "c");
    dialogs.equation.Answer([&](TEquationDialogData& d) {
        EXPECT_EQ(d.Caption, GetString(236));
        EXPECT_EQ(d.FEquation, "y = a*b");
        EXPECT_FALSE(d.FIsNewCell);
        EXPECT_EQ(d.Quantities.Count, 3);
        TInfo_o_bunkach_typu_velicina& rows = d.Quantities;
        // Row 1 loses its CellId, so it is matched to a by the symbol "a".
        rows[1].CellId = 0; // a, found by its symbol
        rows[1].ValueType = 1;
        // Row 2 keeps b's CellId, so the rename to "w" still finds b.
        rows[2].Symbol = "w"; // b, found by its number, renamed and given sources
        rows[2].ValueType = 0;
        rows[3].ValueType = 1; // an equation child never changes kind here
        rows.Count = 4;
        rows[4].Symbol = "n"; // a row without a child
        return mrOk;
    });
    tools.EditProperties(root.get());

    EXPECT_EQ(a->FValueType, 1);
    // a, now of value type 1, loses its sources.
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(b->FSymbol.Text, "w");
    ASSERT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(b->Child(0)->FCellName.Text, GetString(324) + " w");
    EXPECT_EQ(sub->FCellType, kEquationCell);
    EXPECT_EQ(sub->ChildCount(), 1);
    // Still a, b and sub; the row "n" adds no child.
    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_TRUE(root->FReloaded);
}

TEST_F(CellToolTest, EquationOkWithoutChangesStillWritesAHistoryRowAndRecalculates)
{
    dialogs.equation.Answer([](TEquationDialogData&) { return mrOk; });
    const QString model = root->SaveToText();
    tools.EditProperties(root.get());
    // OK with untouched data leaves the model as it was, yet counts as a change.
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_EQ(record.history.size(), 1u);
    EXPECT_TRUE(root->FReloaded);
}

// ---------------------------------------------------------------------------------
// Uncertainty cells with sources

TEST_F(CellToolTest, GroupWritesAHistoryRowOnlyForAChangeAndRecalculatesForTheActiveFlag)
{
    TCell* group = AddCell(*a, kUncertaintyCell, "Group");
    AddCell(*group, kUncertaintyCell, "G1");
    // The group has one child, G1, yet Active is editable.
    dialogs.group.Answer([](TUncertaintyCellDialogData& d) {
        EXPECT_TRUE(d.ActiveEnabled);
        return mrOk;
    });
    tools.EditProperties(group);
    // An OK without changes writes no row and sets no change flags.
    EXPECT_TRUE(record.history.empty());
    EXPECT_FALSE(CellTreeChanged || a->FReloaded);

    dialogs.group.Answer([](TUncertaintyCellDialogData& d) {
        d.Active = false;
        return mrOk;
    });
    tools.EditProperties(group);
    EXPECT_FALSE(group->FActive);
    EXPECT_EQ(record.history.size(), 1u);
    // Only the change of the active flag asks the parent a to recalculate.
    EXPECT_TRUE(a->FReloaded);
}

// ---------------------------------------------------------------------------------
// Viewing

TEST_F(CellToolTest, ViewShowsReadOnlyAndTakesNothingBackAndNothingOpensWhileArmed)
{
    CmdDeleteCell = true;
    // With a command armed, viewing opens no dialog.
    tools.ViewProperties(a);
    EXPECT_TRUE(dialogs.quantity.loaded.empty());

    ClearCellCommands();
    // Set to 2 to show that viewing puts back whatever mode was set.
    EditMode = 2;
    // The value is locked, yet the view dialog is given FValueLock 0.
    a->SetValue(TStringRec { 1, a->FValue.Text });
    int modeWhileShown = -1;
    dialogs.quantity.Answer([&](TQuantityDialogData& d) {
        modeWhileShown = EditMode;
        EXPECT_FALSE(d.FEditingAllowed);
        EXPECT_EQ(d.FValueLock, 0);
        d.FValue = "99";
        return mrOk;
    });
    tools.ViewProperties(a);
    EXPECT_EQ(modeWhileShown, 0);
    EXPECT_EQ(EditMode, 2);
    // The reply's "99" is not taken back, so a keeps the fixture's "2".
    EXPECT_EQ(a->FValue.Text, "2");
    EXPECT_TRUE(record.history.empty());
}

// ---------------------------------------------------------------------------------
// An OK that changes nothing counts no change, so the last calculation stands and the
// next one calculates nothing again; a new name counts.

TEST_F(CellToolTest, AnOkThatChangesNothingLeavesTheCalculationStanding)
{
    // Run once for a and once for b, both through dialogs.quantity; the dialog parameter is
    // generic so other dialogs could be passed.
    const auto check = [&](const char* name, TCell* cell, auto& dialog) {
        SCOPED_TRACE(name);
        // The first calculation of the fixture also settles the shared state the next
        // one begins from; the second stands.
        root->Calculate();
        root->Calculate();
        ASSERT_TRUE(root->CalculationStands());
        // Answers with the loaded data unchanged.
        dialog.Answer([](auto&) { return mrOk; });
        tools.EditProperties(cell);
        EXPECT_TRUE(root->CalculationStands());
        // No recalculation request on the cell for an unchanged OK.
        EXPECT_FALSE(cell->FReloaded);

        // A new name alone is a change, so the next calculation no longer stands.
        dialog.Answer([](auto& d) {
            d.FCellName = "Renamed";
            return mrOk;
        });
        tools.EditProperties(cell);
        EXPECT_EQ(cell->FCellName.Text, "Renamed");
        EXPECT_FALSE(root->CalculationStands());
    };
    check("quantity from sources", a, dialogs.quantity);
    check("quantity with a value only", b, dialogs.quantity);
}

} // namespace
} // namespace orvek::test
