/*
 * Checks the record helpers of a cell. These cover clearing an uncertainty input to its defaults,
 * the degrees-of-freedom text and output choice that each method (TSN) gives, clearing the global
 * new-cell info, and a cell's ClearFields. The lock tests show which fields MarkAsTemplate fixes,
 * depending on the value type and on StoreCellComments, and that ClearTemplateMarks undoes them. A
 * last test checks PercentOfText on pairs of number texts.
 */
#include "core/common_vars.h"
#include "engine/cell.h"
#include "engine/cell_records.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

using test::CellInfo;

// Fields set away from their defaults beforehand show that ClearUncertaintyInput resets them
// rather than leaving them alone.
TEST(CellRecords, FreshSourceHasTheDefaultsOfEveryMethod)
{
    TVstupStandardnejNeistoty rec;
    rec.KO.Text = "1";
    rec.TSN = 7;
    rec.OV_6 = 1;
    ClearUncertaintyInput(rec);
    EXPECT_EQ(rec.USType, 1);
    EXPECT_TRUE(rec.KO.Text.isEmpty());
    EXPECT_EQ(rec.TSN, 0);
    for (quint8 option :
        { rec.ZPSV_1, rec.ZPSV_2_1, rec.ZPSV_2_2, rec.ZPSV_2_3, rec.ZPSV_2_4, rec.ZPSV_2_5, rec.ZPSV_2_6 })
        EXPECT_EQ(option, 2);
    EXPECT_EQ(rec.TR_1, 4);
    EXPECT_EQ(rec.HS, 2);
    EXPECT_EQ(rec.R_OD_7, 1);
    EXPECT_EQ(rec.R_DO_7, 9999);
    EXPECT_EQ(rec.R_OD_8, 1);
    EXPECT_EQ(rec.R_DO_8, 9999);
    EXPECT_EQ(rec.NPP_7, 1);
    EXPECT_EQ(rec.NPP_8, 1);
    // Both degrees-of-freedom option texts get the same non-empty default.
    EXPECT_FALSE(rec.FD_7.isEmpty());
    EXPECT_EQ(rec.FD_7, rec.FD_8);

    // Degrees of freedom of each method of a fresh record.
    const char* expected[15]
        = { "50", "Nekonecno", "Nekonecno", "50", "50", "Nekonecno", "", "", "", "", "Nekonecno", "", "", "", "" };
    for (int method = 0; method < 15; ++method) {
        rec.TSN = quint8(method);
        EXPECT_EQ(GetDegreesOfFreedomText(rec), QString::fromLatin1(expected[method])) << "method " << method;
    }
    // A method number past the table gives an empty text.
    rec.TSN = 200;
    EXPECT_TRUE(GetDegreesOfFreedomText(rec).isEmpty());
}

// Methods 6 to 9 take their degrees of freedom from PSV_3 to PSV_6 in turn, so method 8 reads
// PSV_5 and gives "8". The output choice comes from OV_6 to OV_10 for methods 9 and 11 to 14, so
// method 11 reads OV_7 and gives 3; every other method listed gives 0.
TEST(CellRecords, DegreesOfFreedomAndOutputChoiceFollowTheMethod)
{
    TVstupStandardnejNeistoty rec;
    rec.PSV_3 = "6";
    rec.PSV_4.Text = "7";
    rec.PSV_5.Text = "8";
    rec.PSV_6.Text = "9";
    rec.PSV_7 = "11";
    rec.PSV_8 = "12";
    rec.PSV_9.Text = "13";
    rec.PSV_10 = "14";
    rec.OV_6 = 1;
    rec.OV_7 = 3;
    rec.OV_8 = 2;
    rec.OV_9 = 1;
    rec.OV_10 = 5;
    const QString dof[] = { "6", "7", "8", "9" };
    for (int m = 6; m <= 9; ++m) {
        rec.TSN = quint8(m);
        EXPECT_EQ(GetDegreesOfFreedomText(rec), dof[m - 6]);
    }
    const std::pair<int, int> choices[] = { { 9, 1 }, { 11, 3 }, { 12, 2 }, { 13, 1 }, { 14, 5 } };
    for (auto [method, choice] : choices) {
        rec.TSN = quint8(method);
        EXPECT_EQ(GetOutputChoice(rec), choice) << "method " << method;
    }
    for (int method : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10 }) {
        rec.TSN = quint8(method);
        EXPECT_EQ(GetOutputChoice(rec), 0) << "method " << method;
    }
}

// Non-default values set beforehand show that ClearNewCellInfo resets the global info the next new
// cell is built from.
TEST(CellRecords, ClearNewCellInfoStartsAQuantityOfValueTypeZeroWith95Percent)
{
    NewCellInfo.CellName = "x";
    NewCellInfo.Coverage = 3;
    NewCellInfo.ValueType = 2;
    NewCellInfo.ValueTransferred = 1;
    ClearNewCellInfo();
    EXPECT_TRUE(NewCellInfo.CellName.isEmpty());
    EXPECT_EQ(NewCellInfo.Coverage, 1);
    EXPECT_EQ(NewCellInfo.ValueType, 0);
    EXPECT_EQ(NewCellInfo.ValueTransferred, 0);
    EXPECT_EQ(NewCellInfo.UncertaintyInput.PSV_1.Text, "50");
}

// ClearFields empties the name, value, locks, uncertainty and sensitivity texts and the method. It
// keeps the kind, value type, coverage, equation, error text and active flag.
TEST(CellModel, ClearFieldsKeepsKindValueTypeCoverageEquationActiveAndError)
{
    TCell cell(nullptr, CellInfo(kEquationCell, "Model"), 0, 0, nullptr);
    cell.SetValueType(2);
    cell.SetCoverage(3);
    cell.SetEquation("Y = X");
    cell.SetErrorText("failed");
    cell.SetValue(TStringRec { 1, "3" });
    // The lock is set to 1 so its return to 0 shows it is cleared too.
    cell.SetCellTypeLock(1);
    cell.SetCombinedUncertainty("0.1");
    cell.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 6; });
    cell.SetNumSensitivity("2");
    cell.ClearFields();
    EXPECT_EQ(cell.FCellType, kEquationCell);
    EXPECT_EQ(cell.FValueType, 2);
    EXPECT_EQ(cell.FCoverage, 3);
    EXPECT_EQ(cell.FEquation, "Y = X");
    EXPECT_EQ(cell.FErrorText, "failed");
    EXPECT_TRUE(cell.FActive);
    EXPECT_TRUE(cell.FCellName.Text.isEmpty());
    EXPECT_EQ(cell.FValue.Lock, 0);
    EXPECT_TRUE(cell.FValue.Text.isEmpty());
    EXPECT_EQ(cell.FCellTypeLock, 0);
    EXPECT_TRUE(cell.FCombinedUncertainty.isEmpty());
    EXPECT_TRUE(cell.FNumSensitivity.isEmpty());
    EXPECT_EQ(cell.FUncertaintyInput.TSN, 0);
}

TEST(CellModel, MarkAsTemplateLocksWhatATemplateFixes)
{
    // With comments not stored, marking leaves the comment unlocked; the second half turns the
    // switch on to compare.
    StoreCellComments = false;
    TCell root(nullptr, CellInfo(kEquationCell, "Y"), 0, 0, nullptr);
    root.SetUnit("m");
    root.SetCoverageFactor("2");
    TCell* q = root.AddChild(CellInfo(kQuantityCell, "X"));
    q->SetValueType(2);
    q->SetSumFormula("H2O");
    TCell* s = q->AddChild(CellInfo(kUncertaintyCell, "u"));
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 4; });
    s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_4.Text = "0.1"; });

    // Marking the root also marks q and s below it.
    root.MarkAsTemplate();
    EXPECT_EQ(root.FCellTypeLock, 1);
    EXPECT_EQ(root.FEquationLock, 1);
    EXPECT_EQ(root.FCoverageLock, 1);
    EXPECT_EQ(root.FUnit.Lock, 1);
    EXPECT_EQ(root.FQuantityName.Lock, 0);
    EXPECT_EQ(root.FValue.Lock, 0);
    EXPECT_EQ(root.FCoverageFactor.Lock, 1);
    EXPECT_EQ(root.FCorrelationMatrix.Lock, 1);
    EXPECT_EQ(q->FValueTypeLock, 1);
    EXPECT_EQ(q->FValue.Lock, 1); // value type 2 always locks the value
    EXPECT_EQ(q->FSumFormula.Lock, 1);
    // Unlike the sum formula, its details stay editable.
    EXPECT_EQ(q->FSumFormulaDetails.Lock, 0);
    // Without stored values a source locks only its kind, name, symbol, active flag,
    // method and degrees-of-freedom option (and confidence index for method 4).
    EXPECT_EQ(s->FCellTypeLock, 1);
    EXPECT_EQ(s->FCellName.Lock, 1);
    EXPECT_EQ(s->FSymbol.Lock, 1);
    EXPECT_EQ(s->FActiveLock, 1);
    EXPECT_EQ(s->FCellComment.Lock, 0);
    EXPECT_EQ(s->FUncertaintyInput.TSNLock, 1);
    EXPECT_EQ(s->FUncertaintyInput.ZPSV_2_4Lock, 1);
    EXPECT_EQ(s->FUncertaintyInput.HSLock, 1);
    EXPECT_EQ(s->FUncertaintyInput.IS_2_4.Lock, 0);

    // With comments stored, marking s again also locks its comment and the stored input IS_2_4 and
    // PSV_2_4 of method 4, while RN_2_4 stays free.
    StoreCellComments = true;
    s->SetCellComment("note");
    s->MarkAsTemplate();
    EXPECT_EQ(s->FCellComment.Lock, 1);
    EXPECT_EQ(s->FUncertaintyInput.IS_2_4.Lock, 1);
    EXPECT_EQ(s->FUncertaintyInput.PSV_2_4.Lock, 1);
    EXPECT_EQ(s->FUncertaintyInput.RN_2_4.Lock, 0);

    // Clearing the root's marks resets the locks set above.
    root.ClearTemplateMarks();
    EXPECT_EQ(root.FCellTypeLock, 0);
    EXPECT_EQ(root.FEquationLock, 0);
    EXPECT_EQ(root.FUnit.Lock, 0);
    // SetEquationTemplateFlag stores the given value, 3 here, in this cell's equation lock, while
    // the child q's stays 0.
    root.SetEquationTemplateFlag(3);
    EXPECT_EQ(root.FEquationLock, 3);
    EXPECT_EQ(q->FEquationLock, 0);
}

} // namespace
} // namespace orvek

#include "core/number_text.h"
#include "engine/percent_of_text.h"
#include "tests/support/cell_info.h"

namespace orvek {
namespace {

// PercentOfText gives a over b times 100 without sign, so "1" over "-8" gives 12.5 and "-0.5" over
// "2" gives 25. It reads either separator and ignores surrounding spaces, and gives an empty text
// for a zero divisor or any unreadable or empty input.
TEST(PercentOfText, RelativeValueOfTwoNumbersOrEmpty)
{
    // With '.' as the own separator and ',' as the foreign one, " 0,5 " reads as 0.5 and results
    // are written with '.'.
    OwnDecimalSeparator = '.';
    ForeignDecimalSeparator = ',';
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        { "1", "4", "25" },
        { " 0,5 ", "2", "25" },
        { "1", "3", "33.3333333333333" },
        { "1E-8", "1", "1E-6" },
        { "-1", "-4", "25" },
        { "1", "-8", "12.5" },
        { "-0.5", "2", "25" },
        { "1", "0", "" },
        { "x", "1", "" },
        { "1", "", "" },
        { "", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentOfText(c.a, c.b), QString::fromLatin1(c.expected)) << c.a << " / " << c.b;
}

} // namespace
} // namespace orvek
