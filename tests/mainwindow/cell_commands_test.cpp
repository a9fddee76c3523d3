// The cell commands a click runs: their guards, deferred deletion, switching sources
// on and off, adding sources and the conversions of cell kinds.

#include "cell_tool_fixture.h"

#include "engine/cell_records.h"

namespace orvek::test {
namespace {

// ---------------------------------------------------------------------------------
// Guards: each refusal shows its message and leaves the model, the history and the
// armed command as they were.

struct GuardCase {
    // Serves both as the instance name of the test and as the key ArmGuard branches on; a name
    // that matches no branch falls through to the last, series setup.
    const char* name;
    // A function rather than a string, so GetString runs when the test body calls it, not while
    // the static table is being built.
    std::function<QString()> message;
    int answer; // to the message box
};

// Parameterized over kGuards; the CellToolTest fixture supplies the model and the a, ua1, ua2, b
// and root pointers that ArmGuard receives.
class CellGuards : public CellToolTest, public ::testing::WithParamInterface<GuardCase> { };

// A group under Quantity: G1 active and, with Second, G2 active or not.
TCell* MakeGroup(TCell& quantity, bool second, bool secondActive = false)
{
    // The group is itself an uncertainty cell under the quantity, so G1 and G2 are sources of the
    // group, not direct sources of the quantity.
    TCell* group = AddCell(quantity, kUncertaintyCell, "Group");
    AddCell(*group, kUncertaintyCell, "G1");
    // G1 is added first, so Child(0) is always G1 and Child(1), when present, is G2; with
    // secondActive left false, G1 is the group's only active child.
    if (second)
        AddCell(*group, kUncertaintyCell, "G2")->SetActive(secondActive);
    return group;
}

// Each row pairs a scenario built by ArmGuard with the one message it must show and the reply
// queued for the message box; the reply is mrCancel or mrNo, and the test expects every case to
// change nothing.
const GuardCase kGuards[] = {
    { "AddToValueOnlyQuantity", [] { return GetString(309); }, mrCancel },
    { "AddToMolarMass", [] { return GetString(309); }, mrCancel },
    { "DeleteLastActiveSourceOfQuantity", [] { return GetString(247); }, mrCancel },
    { "DeleteActiveSourceOfGroupWithOneActive", [] { return GetString(247); }, mrCancel },
    { "DeleteInactiveSourceOfGroupWithOneActive", [] { return GetString(247); }, mrCancel },
    { "SwitchOffLastActiveSource", [] { return GetString(249); }, mrCancel },
    { "DeleteOnlySourceOfGroupCancelled",
        [] {
            // The list is filled into the message; it must match what the command passes, or the
            // QStringList comparison in the test fails.
            return GetString(329, { "\r", "\r\r" });
        },
        mrCancel },
    { "DeleteSeriesSourceAnsweredNo", [] { return GetString(248); }, mrNo },
    { "EquationToQuantityAnsweredNo",
        [] {
            return GetString(246, { "\r\r", "\r\r" });
        },
        mrNo },
    { "SecondSeriesSourceSwitchedOn", [] { return GetString(1066, { GetEvaluationMethodName(13) }); }, mrCancel },
};

// The cell each case clicks, on the fixture's model (y = a*b; a with ua1 active, ua2
// inactive; b a value only).
TCell* ArmGuard(const std::string& name, TCell* a, TCell* ua1, TCell* ua2, TCell* b, TCell* root)
{
    // Each branch arms exactly one command flag for the next ClickAction and returns the cell to
    // click; some branches also change the model first, which is why the test saves the model text
    // only after calling ArmGuard.
    if (name == "AddToValueOnlyQuantity") {
        CmdAddUncertainty = true;
        return b;
    }
    if (name == "AddToMolarMass") {
        // Replaces b's value-only type with type 2, the kind the case name calls a molar mass; it
        // is refused with the same message as the value-only case.
        b->SetValueType(2);
        CmdAddUncertainty = true;
        return b;
    }
    if (name == "DeleteLastActiveSourceOfQuantity") {
        CmdDeleteCell = true;
        // ua2 is inactive in the fixture, so ua1 is a's only active source.
        return ua1;
    }
    if (name == "DeleteActiveSourceOfGroupWithOneActive") {
        CmdDeleteCell = true;
        // Child(0) is the active G1, and G2 stays inactive.
        return MakeGroup(*a, true)->Child(0);
    }
    if (name == "DeleteInactiveSourceOfGroupWithOneActive") {
        CmdDeleteCell = true;
        // Child(1) is the inactive G2; the same message is still expected, even though G1 would
        // stay active.
        return MakeGroup(*a, true)->Child(1);
    }
    if (name == "SwitchOffLastActiveSource") {
        CmdToggleActive = true;
        // The same last-active source as the deletion case, reached through the switch instead.
        return ua1;
    }
    if (name == "DeleteOnlySourceOfGroupCancelled") {
        CmdDeleteCell = true;
        // With second false the group holds only G1, so the click reaches the confirmation asked
        // before deleting a group's only source, and mrCancel withdraws.
        return MakeGroup(*a, false)->Child(0);
    }
    if (name == "DeleteSeriesSourceAnsweredNo") {
        // The series source handed its mean to a; No keeps it.
        ua2->SetActive(true);
        // Together with the next lines: an active series source whose mean sits in a and is
        // flagged as transferred, which is the state a confirmed deletion clears in the
        // deferred-deletion test below.
        ua2->SetUncertaintyInput(SeriesRecord(6));
        a->SetValue("10.2");
        a->SetValueTransferred(1);
        CmdDeleteCell = true;
        return ua2;
    }
    if (name == "EquationToQuantityAnsweredNo") {
        // The sub-equation and its quantity child are what the conversion would replace; answering
        // No to the confirmation keeps them.
        TCell* sub = AddCell(*root, kEquationCell, "Sub", "z");
        AddCell(*sub, kQuantityCell, "c", "c");
        CmdEquationToQuantity = true;
        return sub;
    }
    // SecondSeriesSourceSwitchedOn: ua1 already feeds a from a series.
    ua1->SetUncertaintyInput(SeriesRecord(6));
    // ua2 stays inactive, so the toggle would switch on a second series source while ua1's series
    // already feeds a; the message names method 13, as kGuards expects.
    ua2->SetUncertaintyInput(SeriesRecord(13));
    CmdToggleActive = true;
    return ua2;
}

TEST_P(CellGuards, RefusalShowsItsMessageAndChangesNothing)
{
    const GuardCase& c = GetParam();
    TCell* clicked = ArmGuard(c.name, a, ua1, ua2, b, root.get());
    // Saved after ArmGuard so the setup's own changes are in the baseline and only the click's
    // effects are compared.
    const QString model = root->SaveToText();
    // Queued before the click because the message box opens inside ClickAction.
    DialogScript::Instance().AnswerMessage(c.answer);

    tools.ClickAction(clicked);

    // A list of exactly one element, so an extra or a missing message also fails.
    EXPECT_EQ(Shown(), QStringList { c.message() });
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_TRUE(record.history.empty());
    EXPECT_TRUE(dialogs.source.loaded.empty() && dialogs.quantity.loaded.empty());
    // No deletion was handed to the parent's timer.
    EXPECT_EQ(clicked->FParent->FPendingDelete, nullptr);
    EXPECT_FALSE(clicked->FParent->FReloaded);
    // A refusal leaves the command armed, whereas a confirmed deletion below makes
    // IsCellCommandPending false.
    EXPECT_TRUE(IsCellCommandPending());
    // A confirmed deletion raises this counter to 1; a refusal leaves it at 0.
    EXPECT_EQ(mainWindow.cleared, 0);
}

// Each instance is named after GuardCase::name, so the names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Table, CellGuards, ::testing::ValuesIn(kGuards),
    [](const ::testing::TestParamInfo<GuardCase>& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------------
// Deleting

TEST_F(CellToolTest, ConfirmedDeletionIsDeferredToTheParentsTimerAndTakesTheTransferredMean)
{
    // The same series setup as the DeleteSeriesSourceAnsweredNo guard, this time confirmed with
    // mrYes.
    ua2->SetActive(true);
    ua2->SetUncertaintyInput(SeriesRecord(6));
    a->SetValue("10.2");
    a->SetValueTransferred(1);
    // Built before the click, while ua2 is still in the tree and can be described.
    const QString after = Headed(615, *ua2);
    CmdDeleteCell = true;
    DialogScript::Instance().AnswerMessage(mrYes);

    tools.ClickAction(ua2);

    EXPECT_EQ(Shown(), QStringList { GetString(248) });
    ASSERT_EQ(record.history.size(), 1u);
    // The deletion row has an empty original; only its changed text carries the description.
    EXPECT_EQ(record.history[0].original, "");
    EXPECT_EQ(record.history[0].changed, after);
    // ua2 is not removed yet but waits in its parent's FPendingDelete, while the mean it handed on
    // is cleared from a at once.
    EXPECT_EQ(a->FPendingDelete, ua2);
    EXPECT_TRUE(a->FReloaded);
    EXPECT_EQ(a->FValue.Text, "");
    EXPECT_EQ(a->FValueTransferred, 0);
    EXPECT_FALSE(IsCellCommandPending());
    EXPECT_EQ(mainWindow.cleared, 1);

    // One tick of the parent carries out the deletion: a keeps only ua1, and the recalculation
    // request moves up to root.
    a->TimerTick();
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_TRUE(root->FReloaded);
}

TEST_F(CellToolTest, DeletingTheOnlySourceOfAGroupAsksFirstAndAnEarlierPendingChildIsNotForgotten)
{
    TCell* group = AddCell(*a, kUncertaintyCell, "Group");
    TCell* only = AddCell(*group, kUncertaintyCell, "Only");
    // a's single pending slot is now taken before the clicks below.
    a->FPendingDelete = ua2; // waiting for a tick that has not come yet

    CmdDeleteCell = true;
    DialogScript::Instance().AnswerMessage(mrYes);
    tools.ClickAction(only);
    EXPECT_EQ(Shown(), QStringList { GetString(329, { "\r", "\r\r" }) });
    // The group holds this deletion itself, so a's pending ua2 is untouched.
    EXPECT_EQ(group->FPendingDelete, only);

    // A second deletion under the same parent before its tick.
    CmdDeleteCell = true;
    DialogScript::Instance().AnswerMessage(mrYes);
    // The group's parent is a, whose slot already holds ua2; the checks below show that the
    // earlier deletion is completed rather than lost.
    tools.ClickAction(group);
    EXPECT_EQ(a->FPendingDelete, group);
    EXPECT_EQ(a->ChildCount(), 2); // ua2 went at once, the group waits
    // One history row for each confirmed deletion.
    EXPECT_EQ(record.history.size(), 2u);
}

// ---------------------------------------------------------------------------------
// Switching on and off

TEST_F(CellToolTest, SwitchingASeriesSourceOnAndOffMovesItsMeanAndAsksForARecalculation)
{
    // The second argument is the mean that appears in a once the source is switched on.
    ua2->SetUncertaintyInput(SeriesRecord(7, "4.5"));
    // Built before the toggle, while ua2 is still inactive.
    const QString switchedOn = Headed(617, *ua2);

    CmdToggleActive = true;
    tools.ClickAction(ua2);
    // Switching on hands the record's mean to a and flags it as transferred.
    EXPECT_TRUE(ua2->FActive);
    EXPECT_EQ(a->FValue.Text, "4.5");
    EXPECT_EQ(a->FValueTransferred, 1);
    // The request of the switched source goes to its parent at once.
    EXPECT_FALSE(ua2->FReloaded);
    EXPECT_TRUE(a->FReloaded);
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].changed, switchedOn);

    const QString switchedOff = Headed(616, *ua2);
    // Reset so the next FReloaded check proves that the switch-off made its own request.
    a->FReloaded = false;
    CmdToggleActive = true;
    tools.ClickAction(ua2);
    EXPECT_FALSE(ua2->FActive);
    // The mean had been transferred, so switching off clears it.
    EXPECT_EQ(a->FValue.Text, "");
    EXPECT_EQ(a->FValueTransferred, 0);
    EXPECT_TRUE(a->FReloaded);
    ASSERT_EQ(record.history.size(), 2u);
    EXPECT_EQ(record.history[1].changed, switchedOff);
}

TEST_F(CellToolTest, SwitchingOffClearsAMeanTheDialogHandedOnAsDisplayed)
{
    ua2->SetActive(true);
    ua2->SetUncertaintyInput(SeriesRecord(6, "10.2345"));
    // The source dialog displays the mean to the digits of its uncertainty 0.1.
    a->SetValue("10.23");
    a->SetValueTransferred(1);
    CmdToggleActive = true;
    tools.ClickAction(ua2);
    EXPECT_EQ(a->FValue.Text, "");

    // A value typed by the user (no transferred flag) stays, even when it equals the mean.
    ua2->SetActive(true);
    // The switch-off above left the transferred flag at 0 and it is not set again, so this value
    // counts as typed.
    a->SetValue("10.2345");
    CmdToggleActive = true;
    tools.ClickAction(ua2);
    EXPECT_FALSE(ua2->FActive);
    EXPECT_EQ(a->FValue.Text, "10.2345");
}

// ---------------------------------------------------------------------------------
// Adding

TEST_F(CellToolTest, AddedSourceTakesTheDialogsRecordAndWritesOneHistoryRow)
{
    // Collapsed first, so the expanded check afterwards shows that adding opens the owner.
    a->SetExpanded(false);
    // The history row's original is a's description before the add.
    const QString before = Before(*a);
    // The scripted reply changes the data; the dialog is loaded with TSN 1 (checked below) and
    // returns TSN 3, and the new cell must take the returned data.
    dialogs.source.Answer([](TSourceDialogData& d) {
        d.FInput.TSN = 3;
        d.FInput.SO_2_3.Text = "0.05";
        d.FInput.HSN = "0.05";
        d.FCellName = "Reference";
        return mrOk;
    });
    CmdAddUncertainty = true;
    tools.ClickAction(a);

    ASSERT_EQ(dialogs.source.loaded.size(), 1u);
    const TSourceDialogData& shown = dialogs.source.loaded[0];
    // The data loaded: a new source owned by a, named GetString(324) followed by a's name
    // "Length", starting from TSN 1 and open for editing.
    EXPECT_EQ(shown.FIsNewSource, 1);
    EXPECT_EQ(shown.FOwnerCell, a);
    EXPECT_EQ(shown.FCellName, GetString(324) + " Length");
    EXPECT_EQ(shown.FInput.TSN, 1);
    EXPECT_TRUE(shown.Active && shown.Editing);
    // One load, with the loading depth back at 0 once the click ends.
    EXPECT_EQ(dialogs.loadings, 1);
    EXPECT_EQ(dialogs.loadingDepth, 0);

    EXPECT_TRUE(a->IsExpanded());
    // The new source is appended after ua1 and ua2, hence index 2.
    ASSERT_EQ(a->ChildCount(), 3);
    TCell* added = a->Child(2);
    EXPECT_EQ(added->FCellName.Text, "Reference");
    EXPECT_EQ(added->FUncertaintyInput.SO_2_3.Text, "0.05");
    EXPECT_EQ(added->FCombinedUncertainty, "0.05");
    EXPECT_TRUE(added->FActive);
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].original, before);
    EXPECT_EQ(record.history[0].changed, Headed(614, *added));
    // The request stays on the cell the source was added to.
    EXPECT_TRUE(a->FReloaded);
    // The root gets no request of its own.
    EXPECT_FALSE(root->FReloaded);
}

// Two groups under one quantity: a series source in one group already feeds the
// quantity, so a second source of method 6, 7 or 13 in the other group is refused while
// the dialog stays open; method 14 is accepted and hands its mean to the quantity.
struct SeriesCase {
    // Passed to both AcceptMethod and SeriesRecord.
    int method;
    // Whether AcceptMethod accepts the first pick.
    bool allowed;
};

class SecondSeriesSource : public CellToolTest, public ::testing::WithParamInterface<SeriesCase> { };

TEST_P(SecondSeriesSource, IsRefusedWhileTheDialogStaysOpenUnlessItIsAWeightedMean)
{
    const SeriesCase c = GetParam();
    TCell* groupA = AddCell(*a, kUncertaintyCell, "Readings");
    // groupA's series source of method 6 is the one already feeding a.
    AddCell(*groupA, kUncertaintyCell, "Series")->SetUncertaintyInput(SeriesRecord(6));
    TCell* groupB = AddCell(*a, kUncertaintyCell, "Others");
    // groupB starts with one plain source, so the added one becomes its Child(1).
    AddCell(*groupB, kUncertaintyCell, "Other");

    bool firstAnswer = true;
    dialogs.source.Answer([&](TSourceDialogData& d) {
        // The check runs while the dialog is still open; on a refusal the lambda goes on in the
        // same dialog instead of returning.
        firstAnswer = d.AcceptMethod(c.method);
        if (firstAnswer) {
            d.FInput = SeriesRecord(c.method, "7.5");
            return mrOk;
        }
        // Still open: the user picks a method that may be used.
        d.FInput = RectangularRecord("1", "0.577350269189626");
        EXPECT_TRUE(d.AcceptMethod(1));
        return mrOk;
    });
    // A reply is queued only when a refusal message is expected.
    if (!c.allowed)
        DialogScript::Instance().AnswerMessage(mrCancel);
    CmdAddUncertainty = true;
    tools.ClickAction(groupB);

    EXPECT_EQ(firstAnswer, c.allowed);
    // Either way one source is added, so groupB ends with two children.
    ASSERT_EQ(groupB->ChildCount(), 2);
    if (c.allowed) {
        EXPECT_TRUE(Shown().isEmpty());
        EXPECT_EQ(groupB->Child(1)->FUncertaintyInput.TSN, c.method);
        // The mean goes to the quantity, not to the group.
        EXPECT_EQ(a->FValue.Text, "7.5");
        EXPECT_EQ(a->FValueTransferred, 1);
    } else {
        EXPECT_EQ(Shown(), QStringList { GetString(1066, { GetEvaluationMethodName(c.method) }) });
        EXPECT_EQ(groupB->Child(1)->FUncertaintyInput.TSN, 1);
        // "2" is a's value from the fixture, untouched by the rectangular source.
        EXPECT_EQ(a->FValue.Text, "2");
    }
    // One history row for the add, on both paths.
    EXPECT_EQ(record.history.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Methods, SecondSeriesSource,
    ::testing::Values(
        SeriesCase { 6, false }, SeriesCase { 7, false }, SeriesCase { 13, false }, SeriesCase { 14, true }),
    [](const ::testing::TestParamInfo<SeriesCase>& testCase) {
        // Gives instance names such as Method6.
        return "Method" + std::to_string(testCase.param.method);
    });

// ---------------------------------------------------------------------------------
// Conversions of cell kinds

TEST_F(CellToolTest, QuantityBecomesANewEquationWithNewQuantitiesAndOneHistoryRow)
{
    // A name lock of 1 is the mark that the conversion clears (Lock 0 is checked below) and that a
    // cancelled conversion keeps.
    a->SetCellName(TStringRec { 1, a->FCellName.Text });
    const QString before = Before(*a);
    dialogs.equation.Answer([](TEquationDialogData& d) {
        // The dialog opens with the symbol locked, no equation and its rows flagged as new.
        EXPECT_EQ(d.FSymbolLock, 1);
        EXPECT_EQ(d.FEquation, "");
        EXPECT_TRUE(d.RowsAsNew);
        d.FEquation = "a = p/q";
        // Rows are indexed from 1 to Count.
        d.Quantities.Count = 2;
        d.Quantities[1].Symbol = "p";
        d.Quantities[1].UnitText = "g";
        d.Quantities[2].Symbol = "q";
        // q gets a name and ValueType 1; p keeps the default type and gets a unit.
        d.Quantities[2].CellName = "Volume";
        d.Quantities[2].ValueType = 1;
        return mrOk;
    });
    CmdQuantityToNewEquation = true;
    tools.ClickAction(a);

    EXPECT_EQ(a->FCellType, kEquationCell);
    // Spaces are dropped: "a = p/q" becomes "a=p/q".
    EXPECT_EQ(a->FNormalizedEquation, "a=p/q");
    EXPECT_EQ(a->FCellName.Lock, 0);
    EXPECT_EQ(a->FValue.Text, "");
    ASSERT_EQ(a->ChildCount(), 2);
    TCell* p = a->Child(0);
    EXPECT_EQ(p->FCellName.Text, "p");
    ASSERT_EQ(p->ChildCount(), 1);
    // p, of the default type, gets one source named GetString(324) plus its symbol, which carries
    // the unit.
    EXPECT_EQ(p->Child(0)->FCellName.Text, GetString(324) + " p");
    EXPECT_EQ(p->Child(0)->FUnit.Text, "g");
    EXPECT_EQ(a->Child(1)->FCellName.Text, "Volume");
    // q, of ValueType 1, gets no source.
    EXPECT_EQ(a->Child(1)->ChildCount(), 0);
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].original, before);
    EXPECT_EQ(record.history[0].changed, Headed(618, *a));
    EXPECT_TRUE(root->FReloaded);
}

TEST_F(CellToolTest, EquationBecomesAQuantityWithOneNewSource)
{
    TCell* sub = AddCell(*root, kEquationCell, "Sub", "z");
    sub->SetEquation("z = c + d");
    // sub holds z = c + d with only quantity c, which has a source uc.
    AddCell(*AddCell(*sub, kQuantityCell, "c", "c"), kUncertaintyCell, "uc");
    dialogs.quantity.Answer([](TQuantityDialogData& d) {
        // In conversion mode the value type and unit arrive locked.
        EXPECT_TRUE(d.ConversionMode);
        EXPECT_EQ(d.FValueTypeLock, 1);
        EXPECT_EQ(d.FUnitLock, 1);
        d.FValue = "12";
        return mrOk;
    });
    // Answers the confirmation that the EquationToQuantityAnsweredNo guard refuses.
    DialogScript::Instance().AnswerMessage(mrYes);
    CmdEquationToQuantity = true;
    tools.ClickAction(sub);

    EXPECT_EQ(sub->FCellType, kQuantityCell);
    EXPECT_EQ(sub->FValue.Text, "12");
    EXPECT_EQ(sub->FEquation, "");
    // c and its source uc are replaced by one new source named after the symbol z.
    ASSERT_EQ(sub->ChildCount(), 1);
    EXPECT_EQ(sub->Child(0)->FCellName.Text, GetString(324) + " z");
    ASSERT_EQ(record.history.size(), 1u);
    EXPECT_EQ(record.history[0].changed, Headed(619, *sub));
    EXPECT_TRUE(root->FReloaded);
}

TEST_F(CellToolTest, EquationBuiltAnewWritesNoHistoryRow)
{
    dialogs.equation.Answer([](TEquationDialogData& d) {
        // The dialog is loaded with the root's current equation and the fixture's coverage
        // settings.
        EXPECT_EQ(d.FEquation, "y = a*b");
        EXPECT_EQ(d.FCoverage, 3);
        EXPECT_EQ(d.FCoverageFactor, "2");
        d.FEquation = "y = m";
        d.Quantities.Count = 1;
        d.Quantities[1].Symbol = "m";
        return mrOk;
    });
    CmdEquationToNewEquation = true;
    tools.ClickAction(root.get());
    ASSERT_EQ(root->ChildCount(), 1);
    // The root's children a and b are replaced by the single row m.
    EXPECT_EQ(root->Child(0)->FSymbol.Text, "m");
    // m, a row of default type, gets one source.
    EXPECT_EQ(root->Child(0)->ChildCount(), 1);
    EXPECT_TRUE(record.history.empty());
    EXPECT_TRUE(root->FReloaded); // the root keeps its own request
}

TEST_F(CellToolTest, CancelledConversionsKeepTheTemplateMarks)
{
    TCell* sub = AddCell(*root, kEquationCell, "Sub", "z");
    // A name lock of 1 on all three cells; the saved model includes these marks.
    for (TCell* cell : { root.get(), a, sub })
        cell->SetCellName(TStringRec { 1, cell->FCellName.Text });
    // The equation replies are used in order: the first by the root's rebuild, the second by a's
    // conversion; the quantity reply is used by sub's conversion.
    dialogs.equation.Answer([](TEquationDialogData&) { return mrCancel; });
    dialogs.equation.Answer([](TEquationDialogData&) { return mrCancel; });
    dialogs.quantity.Answer([](TQuantityDialogData&) { return mrCancel; });
    // Lets sub's conversion get past its confirmation, so the quantity dialog opens and cancels.
    DialogScript::Instance().AnswerMessage(mrYes);
    const QString model = root->SaveToText();

    CmdEquationToNewEquation = true;
    tools.ClickAction(root.get());
    CmdQuantityToNewEquation = true;
    tools.ClickAction(a);
    CmdEquationToQuantity = true;
    tools.ClickAction(sub);

    // None of the three cancelled conversions changes the model, name locks included.
    EXPECT_EQ(root->SaveToText(), model);
    EXPECT_TRUE(record.history.empty());
}

} // namespace
} // namespace orvek::test
