#include "../support/dialog_script.h"
#include "core/clock.h"
#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "engine/model_file.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvek {
namespace {

double Number(const QString& text)
{
    double v = std::nan("");
    EXPECT_TRUE(TryStrToFloatNeutral(text, v)) << "not a number: '" << text.toStdString() << "'";
    return v;
}

class Evaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DialogScript::Instance().Reset();
        CalculationAborted = 0;
        CurrentTargetCell = nullptr;
        DerivativeMode = 0;
        ZeroToCalculations = false;
        SensitivityPassEnabled = true;
        SignificantDigits = 2;
        QuelvarMode = false;
        SetClock({});
    }
    void TearDown() override { EXPECT_TRUE(test::DialogScript::Instance().AllAnswered()); }

    // An equation cell; coverage 1 is 95 %.
    std::unique_ptr<TCell> Equation(const QString& equation, const QString& matrix = {})
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = "y";
        info.Symbol = "y";
        info.Equation = equation;
        info.NormalizedEquation = QString(equation).remove(' ');
        info.CorrelationMatrix = matrix;
        info.Coverage = 1;
        return std::make_unique<TCell>(nullptr, info, 0, 0, nullptr);
    }
    static TCell* Quantity(TCell& parent, const QString& symbol, const QString& value, quint8 valueType = 0)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kQuantityCell;
        info.CellName = symbol;
        info.QuantityName = symbol;
        info.Symbol = symbol;
        info.Value = value;
        info.ValueType = valueType;
        return parent.AddChild(info);
    }
    static TCell* SubEquation(TCell& parent, const QString& symbol, const QString& equation)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = symbol;
        info.Symbol = symbol;
        info.Equation = equation;
        info.NormalizedEquation = QString(equation).remove(' ');
        info.Coverage = 1;
        return parent.AddChild(info);
    }
    // A source whose standard uncertainty is given (method 3).
    static TCell* Source(TCell& parent, const QString& u, const QString& dof = "Nekonecno", bool active = true)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kUncertaintyCell;
        info.CellName = "source of " + parent.FSymbol.Text;
        info.Active = active ? 1 : 0;
        info.UncertaintyInput.TSN = 3;
        info.UncertaintyInput.SO_2_3.Text = u;
        info.UncertaintyInput.PSV_2_3.Text = dof;
        info.UncertaintyInput.HSN = u;
        return parent.AddChild(info);
    }
};

TEST_F(Evaluation, SumAndProductFollowTheLawOfPropagation)
{
    auto sum = Equation("y = a + b");
    Source(*Quantity(*sum, "a", "1"), "0.1");
    Source(*Quantity(*sum, "b", "2"), "0.2");
    sum->Calculate();
    EXPECT_EQ(sum->FValue.Text, "3");
    EXPECT_NEAR(Number(sum->FCombinedUncertainty), std::sqrt(0.05), 1e-12);
    EXPECT_EQ(sum->FDegreesOfFreedom, "Nekonecno");
    EXPECT_EQ(sum->FCoverageFactor.Text, "1.96");
    EXPECT_NEAR(Number(sum->FExpandedUncertainty), 1.96 * 0.22, 1e-12); // k times the rounded u

    auto product = Equation("y = a*b");
    TCell* a = Quantity(*product, "a", "2");
    TCell* b = Quantity(*product, "b", "-3");
    Source(*a, "0.1");
    Source(*b, "0.2");
    product->Calculate();
    EXPECT_EQ(product->FValue.Text, "-6");
    EXPECT_NEAR(Number(a->FSensitivity), -3, 1e-9);
    EXPECT_NEAR(Number(b->FSensitivity), 2, 1e-9);
    EXPECT_NEAR(Number(product->FCombinedUncertainty), 0.5, 1e-12);
    EXPECT_NEAR(Number(product->FRelativeUncertainty), 100 * 0.5 / 6, 1e-10);
}

TEST_F(Evaluation, CorrelationsAddTheirTerms)
{
    const struct {
        const char* matrix;
        double u;
    } cases[]
        = { { "1#1@1#1@", 0.3 }, { "1#-1@-1#1@", 0.1 }, { "1#0@0#1@", std::sqrt(0.05) }, { "", std::sqrt(0.05) } };
    for (const auto& c : cases) {
        auto y = Equation("y = a + b", c.matrix);
        Source(*Quantity(*y, "a", "1"), "0.1");
        Source(*Quantity(*y, "b", "2"), "0.2");
        y->Calculate();
        EXPECT_NEAR(Number(y->FCombinedUncertainty), c.u, 1e-12) << c.matrix;
    }

    // The matrix positions count only the inputs: a source standing first moves nothing.
    auto y = Equation("y = a + b", "1#1@1#1@");
    Source(*y, "0");
    Source(*Quantity(*y, "a", "1"), "0.1");
    Source(*Quantity(*y, "b", "2"), "0.2");
    y->Calculate();
    EXPECT_NEAR(Number(y->FCombinedUncertainty), 0.3, 1e-12);
}

TEST_F(Evaluation, InconsistentCorrelationsGiveMessage637Once)
{
    auto y = Equation("y = a + b + c", "1#-0.9#-0.9@-0.9#1#-0.9@-0.9#-0.9#1@");
    for (const char* s : { "a", "b", "c" })
        Source(*Quantity(*y, s, "1"), "1");
    test::DialogScript::Instance().AnswerMessage(mrCancel);
    y->Calculate();
    EXPECT_TRUE(y->FCombinedUncertainty.isEmpty());
    ASSERT_EQ(test::DialogScript::Instance().Shown().size(), 1);
    EXPECT_EQ(test::DialogScript::Instance().Shown().front(), GetString(637));
}

TEST_F(Evaluation, DegreesOfFreedomAndCoverage)
{
    // u^2 = 1 + 0.25, nu_eff = 1.25^2 / (1/5) = 7.8125, k(95 %, 7) = 2.36.
    auto mixed = Equation("y = a + b");
    Source(*Quantity(*mixed, "a", "1"), "1", "5");
    Source(*Quantity(*mixed, "b", "1"), "0.5");
    mixed->Calculate();
    EXPECT_NEAR(Number(mixed->FDegreesOfFreedom), 7.8125, 1e-6);
    EXPECT_EQ(mixed->FCoverageFactor.Text, "2.36");

    // Below one degree of freedom the first row of the table applies.
    auto few = Equation("y = a");
    Source(*Quantity(*few, "a", "1"), "1", "0.5");
    few->Calculate();
    EXPECT_EQ(few->FDegreesOfFreedom, "0.5");
    EXPECT_EQ(few->FCoverageFactor.Text, "12.71");

    // A typed coverage factor is kept.
    auto typed = Equation("y = a");
    typed->SetCoverage(3);
    typed->SetCoverageFactor("2");
    Source(*Quantity(*typed, "a", "1"), "0.123", "3");
    typed->Calculate();
    EXPECT_EQ(typed->FCoverageFactor.Text, "2");
    EXPECT_EQ(typed->FExpandedUncertainty, "0.24");

    // A source without degrees of freedom leaves the output without them.
    auto missing = Equation("y = a");
    Source(*Quantity(*missing, "a", "1"), "1", "");
    missing->Calculate();
    EXPECT_FALSE(missing->FCombinedUncertainty.isEmpty());
    EXPECT_TRUE(missing->FDegreesOfFreedom.isEmpty());
    EXPECT_TRUE(missing->FExpandedUncertainty.isEmpty());
}

// A source's degrees of freedom are read from its record text as a typed number reads,
// whole numbers (with leading zeros, short and long texts) and other number texts
// alike: a quantity with two equal sources has twice as many (below the cap of 10^6).
TEST_F(Evaluation, DegreesOfFreedomOfSourceTextsReadAsTypedNumbers)
{
    const struct {
        const char* dof;
        long double expected;
    } cases[] = {
        { "20", 40 },
        { "007", 14 },
        { "2.5", 5 },
        { "2,5", 5 },
        { "1E3", 2000 },
        { " 9", 18 },
        { "000000000000400000", 800000 },
        { "0000000000000000000400000", 800000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dof);
        auto y = Equation("y = a");
        TCell* a = Quantity(*y, "a", "1");
        Source(*a, "0.1", c.dof);
        Source(*a, "0.1", c.dof);
        y->Calculate();
        long double nu = 0;
        ASSERT_TRUE(a->FDegreesOfFreedom.Read(nu)) << a->FDegreesOfFreedom.Text().toStdString();
        EXPECT_NEAR(double(nu / c.expected), 1.0, 1e-12);
    }
}

// The equation's own sources take the coefficient 1 where the effective degrees of
// freedom are worked out: none where a counted input has no degrees of freedom (even
// one after an input that cannot count) or where all are infinite, and up to the
// first input that cannot count (zero degrees of freedom), which leaves the output
// without them.
TEST_F(Evaluation, OwnSourcesTakeCoefficientOneUpToTheFirstThatCannotCount)
{
    const struct {
        const char* dof[3];
        const char* outputDof; // "number" for a finite number
        const char* coefficients[3];
    } cases[] = {
        { { "5", "5", "5" }, "number", { "1", "1", "1" } },
        { { "5", "0", "5" }, "", { "1", "1", "" } },
        { { "5", "", "5" }, "", { "", "", "" } },
        { { "0", "5", "" }, "", { "", "", "" } },
        { { "Nekonecno", "Nekonecno", "Nekonecno" }, "Nekonecno", { "", "", "" } },
    };
    for (const auto& c : cases) {
        auto y = Equation("y = a");
        Source(*Quantity(*y, "a", "1"), "0.1");
        TCell* sources[3];
        for (int i = 0; i < 3; ++i)
            sources[i] = Source(*y, "0.2", c.dof[i]);
        y->Calculate();
        const QString dof = y->FDegreesOfFreedom;
        const std::string label = QStringList { c.dof[0], c.dof[1], c.dof[2] }.join('/').toStdString();
        EXPECT_FALSE(y->FCombinedUncertainty.isEmpty()) << label;
        if (QLatin1String(c.outputDof) == QLatin1String("number"))
            EXPECT_GT(Number(dof), 0) << label;
        else
            EXPECT_EQ(dof, QLatin1String(c.outputDof)) << label;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sources[i]->FSensitivity.Text(), QLatin1String(c.coefficients[i])) << label << " source " << i;
    }
}

TEST_F(Evaluation, ZeroAndNegativeInputsContribute)
{
    for (int mode : { 0, 1 }) {
        DerivativeMode = mode;
        for (bool zeroSetting : { false, true }) {
            ZeroToCalculations = zeroSetting;
            auto y = Equation("y = 5 + a + b^2");
            Source(*Quantity(*y, "a", "0"), "0.3");
            TCell* b = Quantity(*y, "b", "-2");
            Source(*b, "0.1");
            y->Calculate();
            EXPECT_EQ(y->FValue.Text, "9");
            // c_a = 1, c_b = 2b = -4 (the difference mode's one-sided step adds u(b)).
            const double cb = mode == 0 ? -4 : -4 + 0.1;
            EXPECT_NEAR(Number(b->FSensitivity), cb, 1e-6) << mode;
            EXPECT_NEAR(Number(y->FCombinedUncertainty), std::sqrt(0.09 + cb * cb * 0.01), 1e-6) << mode;
        }
    }
}

TEST_F(Evaluation, QuantityRules)
{
    auto y = Equation("y = a + b");
    TCell* a = Quantity(*y, "a", "0");
    Source(*a, "0.3");
    Source(*a, "0.4");
    Source(*a, "5", "Nekonecno", false); // inactive: never counts
    TCell* b = Quantity(*y, "b", "2");
    Source(*b, "0.1");
    Source(*b, "");
    y->Calculate();
    EXPECT_EQ(a->FCombinedUncertainty, "0.5");
    EXPECT_EQ(a->FRelativeUncertainty, "Nekonecno");
    // One active source without u: no u and no relative u for the quantity.
    EXPECT_TRUE(b->FCombinedUncertainty.isEmpty());
    EXPECT_TRUE(b->FRelativeUncertainty.isEmpty());
    EXPECT_TRUE(y->FCombinedUncertainty.isEmpty());
    EXPECT_EQ(y->FValue.Text, "2");
    EXPECT_TRUE(y->HasUnfilledCells());
    EXPECT_FALSE(y->AllSourcesHaveUncertainty());

    // A value-only quantity keeps its texts and gets u 0 in the equation.
    auto z = Equation("z = a*k");
    Source(*Quantity(*z, "a", "2"), "0.1");
    TCell* k = Quantity(*z, "k", "3", 1);
    k->SetRelativeUncertainty("kept");
    z->Calculate();
    EXPECT_EQ(k->FRelativeUncertainty, "kept");
    EXPECT_EQ(k->FCombinedUncertainty, "0");
    EXPECT_NEAR(Number(z->FCombinedUncertainty), 0.3, 1e-12);

    // An input without value clears the equation's value.
    auto w = Equation("w = a + b");
    Quantity(*w, "a", "1");
    Quantity(*w, "b", "");
    w->SetValue("old");
    w->Calculate();
    EXPECT_TRUE(w->FValue.Text.isEmpty());
    EXPECT_FALSE(w->CheckQuantityValues());
    EXPECT_EQ(MissingValuesText, "b (b)");
}

TEST_F(Evaluation, ValueDependentSourcesFollowTheValue)
{
    auto y = Equation("y = 2*a");
    TCell* a = Quantity(*y, "a", "-50");
    TPrenosInfoDoNovejBunky info;
    info.CellType = kUncertaintyCell;
    info.Active = 1;
    info.UncertaintyInput.TSN = 1;
    info.UncertaintyInput.IS_2_1.Text = "2 %";
    info.UncertaintyInput.USType = 2;
    a->AddChild(info);
    y->Calculate();
    EXPECT_NEAR(Number(a->FCombinedUncertainty), 1 / std::sqrt(3.0), 1e-12);
    a->SetValue("100");
    y->Calculate();
    EXPECT_NEAR(Number(a->FCombinedUncertainty), 2 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(Number(y->FCombinedUncertainty), 4 / std::sqrt(3.0), 1e-9);
}

TEST_F(Evaluation, ExpiredSourceStopsTheEvaluation)
{
    SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(12, 0)); });
    for (const auto& [date, stops] : { std::pair { "D10M 3Y2026", false }, std::pair { "D 9M 3Y2026", true } }) {
        auto y = Equation("y = a");
        TCell* a = Quantity(*y, "a", "1");
        // A source that depends on the value is evaluated with its quantity.
        TCell* s = Source(*a, "10 %");
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.USType = 2; });
        s->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.EDate = date; });
        CalculationAborted = 0;
        y->Calculate();
        EXPECT_EQ(y->FCombinedUncertainty.isEmpty(), stops) << date;
        EXPECT_EQ(CalculationAborted == 1, stops) << date;
    }
}

TEST_F(Evaluation, WorkingLists)
{
    auto y = Equation("y = a + b");
    TCell* a = Quantity(*y, "a", "1");
    TCell* s1 = Source(*a, "0.1");
    Source(*a, "0.2", "Nekonecno", false);
    TCell* b = SubEquation(*y, "b", "b = c*2");
    TCell* c = Quantity(*b, "c", "3");
    TPrenosInfoDoNovejBunky inner;
    inner.CellType = kUncertaintyCell;
    inner.Active = 1;
    TCell* group = c->AddChild(inner);
    TCell* s2 = Source(*group, "0.3");
    TCell* s3 = Source(*b, "0.05");
    y->Calculate();
    EXPECT_EQ(b->FValue.Text, "6");
    EXPECT_EQ(group->FCombinedUncertainty, "0.3");
    EXPECT_NEAR(Number(y->FCombinedUncertainty), std::sqrt(0.01 + 0.36 + 0.0025), 1e-12);

    y->BuildSourceList();
    ASSERT_EQ(UncertaintySourceList().size(), 3u);
    EXPECT_EQ(UncertaintySourceList()[0].Cell, s1);
    EXPECT_EQ(UncertaintySourceList()[1].Cell, s2);
    EXPECT_EQ(UncertaintySourceList()[2].Cell, s3);

    y->ComputeSensitivityByDifference();
    EXPECT_NEAR(Number(c->FNumSensitivity), 2, 1e-6);
    // A source below an inner uncertainty cell counts with its quantity's coefficient.
    EXPECT_NEAR(UncertaintySourceList()[1].Sensitivity, 2, 1e-6);
    EXPECT_NEAR(UncertaintySourceList()[1].Contribution, 0.6, 1e-6);
    EXPECT_TRUE(s2->FLargestContribution);
    EXPECT_FALSE(s1->FLargestContribution);
    EXPECT_EQ(b->FValue.Text, "6");
    EXPECT_EQ(CurrentTargetCell, nullptr);

    y->FillEquationVariableList();
    ASSERT_EQ(EquationVariables.Count, 2);
    EXPECT_EQ(EquationVariables[2].Cell, b);
    EXPECT_EQ(EquationVariables[2].Occurrences, 1);
}

// A pass that lists every source anew marks the largest contribution from the rows
// it writes: the mark leaves the cell that held it for the largest, and each row's
// contribution is its u c.
TEST_F(Evaluation, AFreshListingMovesTheMarkToTheLargestContribution)
{
    auto y = Equation("y = a + 3*b");
    TCell* a = Quantity(*y, "a", "1");
    TCell* s1 = Source(*a, "0.1");
    TCell* b = Quantity(*y, "b", "2");
    TCell* s2 = Source(*b, "0.1");
    TCell* s3 = Source(*b, "0.05");
    s1->SetLargestContribution(true);
    y->Calculate();
    y->ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::JustCalculated);
    ASSERT_EQ(UncertaintySourceList().size(), 3u);
    EXPECT_FALSE(s1->FLargestContribution);
    EXPECT_TRUE(s2->FLargestContribution);
    EXPECT_FALSE(s3->FLargestContribution);
    for (const auto& row : UncertaintySourceList())
        EXPECT_EQ(row.Contribution, row.UncertaintyValue * row.Sensitivity) << row.Cell->FSymbol.Text.toStdString();
    EXPECT_NEAR(UncertaintySourceList()[1].Contribution, 0.3, 1e-9);
}

// The pass leaves the rows' texts to be read from the cells when the list is read:
// a part of the tree that goes before that leaves its rows their texts, and the list
// reads no cell that is gone (the address sanitizer's build would stop there).
TEST_F(Evaluation, TheListKeepsTheTextsOfSourcesRemovedAfterThePass)
{
    auto y = Equation("y = a + b");
    TCell* a = Quantity(*y, "a", "1");
    TCell* b = Quantity(*y, "b", "2");
    Source(*a, "0.1");
    Source(*b, "0.2", "12")->SetUnit(QStringLiteral("mm"));
    Source(*b, "0.3");
    y->Calculate();
    y->ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::JustCalculated);
    y->RemoveChild(b);
    const auto& list = UncertaintySourceList();
    ASSERT_EQ(list.size(), 3u);
    const QStringList expected[] = { { "source of a", "0.1", "Nekonecno", "" }, { "source of b", "0.2", "12", "mm" },
        { "source of b", "0.3", "Nekonecno", "" } };
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ((QStringList { list[i].CellName, list[i].Uncertainty, list[i].DegreesOfFreedom, list[i].UnitText }),
            expected[i])
            << i;
    EXPECT_NEAR(list[2].Contribution, 0.3, 1e-12);
}

TEST_F(Evaluation, SensitivityRoutesAgreeOnGeneratedModels)
{
    for (int seed = 1; seed <= 40; ++seed) {
        DerivativeMode = seed % 4 == 3 ? 1 : 0;
        const int n = 3 + seed % 8;
        QString rhs;
        for (int i = 0; i < n; ++i) {
            const QString s = QStringLiteral("x%1").arg(i);
            const char* shapes[] = { "%1", "%1^2", "SQRT(ABS(%1))", "EXP(%1/10)", "1/(%1+100)", "(-%1^3)",
                "POWER(%1;2)", "%1*1E-3", "LN(ABS(%1)+1)", "%1/(1+%1^2)" };
            // Some models begin with a unary minus ("-x0^2").
            rhs += (i ? (i % 3 ? "+" : "*") : (seed % 3 ? "" : "-")) + QString(shapes[(i * 3 + seed) % 10]).arg(s);
        }
        rhs += "+z";
        auto build = [&] {
            auto y = Equation("y = " + rhs);
            for (int i = 0; i < n; ++i) {
                const QString value = QString::number((i % 2 ? -1 : 1) * (0.5 + i * 1.37 + seed), 'g', 12);
                Source(*Quantity(*y, QStringLiteral("x%1").arg(i), i == 2 ? "0" : value), "0.01");
            }
            // "p" and "P" differ only in case: this equation takes the text route.
            TCell* z = SubEquation(*y, "z", seed % 2 ? "z = p*q" : "z = p*q+P");
            Source(*Quantity(*z, "p", "1.5"), "0.1");
            Source(*Quantity(*z, "q", "-2.5"), "0.2");
            if (seed % 2 == 0)
                Source(*Quantity(*z, "P", "0"), "0.3");
            Source(*z, "0.01");
            return y;
        };
        // The program's route (equations parsed once, the pass along the path) against
        // the text route with the whole tree evaluated for every step.
        auto path = build();
        auto whole = build();
        CompiledEvaluation = true;
        ForgetRememberedResults();
        path->Calculate();
        path->ComputeSensitivityByDifference(TSensitivityRoute::Path);
        CompiledEvaluation = false;
        ForgetRememberedResults();
        whole->Calculate();
        whole->ComputeSensitivityByDifference(TSensitivityRoute::WholeTree);
        CompiledEvaluation = true;
        ASSERT_FALSE(path->FCombinedUncertainty.isEmpty())
            << seed << " " << rhs.toStdString() << " v=" << path->FValue.Text.toStdString()
            << " e=" << path->FErrorText.toStdString();
        std::function<void(TCell&, TCell&)> compare = [&](TCell& p, TCell& w) {
            EXPECT_EQ(p.FNumSensitivity, w.FNumSensitivity) << p.FCellName.Text.toStdString();
            EXPECT_EQ(p.FNumContribution, w.FNumContribution);
            EXPECT_EQ(p.FValue.Text, w.FValue.Text);
            EXPECT_EQ(p.FCombinedUncertainty, w.FCombinedUncertainty);
            EXPECT_EQ(p.FSensitivity, w.FSensitivity);
            EXPECT_EQ(p.FDegreesOfFreedom, w.FDegreesOfFreedom);
            EXPECT_EQ(p.FExpandedUncertainty, w.FExpandedUncertainty);
            EXPECT_EQ(p.FLargestContribution, w.FLargestContribution);
            for (int i = 0; i < p.ChildCount(); ++i)
                compare(*p.Child(i), *w.Child(i));
        };
        compare(*path, *whole);
    }
}

TEST_F(Evaluation, CompiledEquationsStandInOnlyWhereTheyMeanTheSame)
{
    TCompiledEquation* sum = CompiledEquationFor("y=a+b^2", { "a", "b" });
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Evaluate({ "1", "-3" }), "10");
    EXPECT_EQ(sum->Evaluate({ "1", "x" }), "");
    EXPECT_EQ(CompiledEquationFor("y=1/a", { "a" })->Evaluate({ "0" }), "");
    // Symbols the parser would read otherwise, or a name the text route leaves in place.
    EXPECT_EQ(CompiledEquationFor("y=p*P", { "p", "P" }), nullptr);
    EXPECT_EQ(CompiledEquationFor("y=EXP+1", { "EXP" }), nullptr);
    EXPECT_EQ(CompiledEquationFor("y=a+B", { "a" }), nullptr);
    EXPECT_EQ(CompiledEquationFor("y=a+", { "a" }), nullptr);
}

// A kept program is found by the whole equation and the whole list of symbols: the same
// text over other symbols, the same symbols in another order or an equation edited and
// edited back each get the program that means what they say.
TEST_F(Evaluation, CompiledEquationsAreKeptByEquationAndSymbols)
{
    ForgetCompiledEquations();
    const struct {
        const char* equation;
        QStringList symbols;
        QStringList values;
        const char* value;
    } cases[] = {
        { "y=a-b", { "a", "b" }, { "5", "3" }, "2" },
        { "y=a-b", { "b", "a" }, { "5", "3" }, "-2" },
        { "y=c-d", { "c", "d" }, { "7", "3" }, "4" },
        { "y=a-b", { "a", "b", "c" }, { "5", "3", "1" }, "2" },
        { "y=a+b", { "a", "b" }, { "5", "3" }, "8" },
        { "y=a-b", { "a", "b" }, { "9", "3" }, "6" },
        { "y=ab-c", { "ab", "c" }, { "5", "3" }, "2" },
        { "y=ab-c", { "a", "bc" }, { "5", "3" }, nullptr },
        { "y=a-bc", { "a", "bc" }, { "5", "3" }, "2" },
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.equation) + " over " + c.symbols.join(' ').toStdString());
            TCompiledEquation* program = CompiledEquationFor(c.equation, c.symbols);
            if (!c.value) {
                EXPECT_EQ(program, nullptr);
                continue;
            }
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(program->InputCount(), c.symbols.size());
            EXPECT_EQ(program->Evaluate(c.values), c.value);
        }

    // A cell's equation edited back and forth, and an input renamed, over programs kept
    // from before.
    auto y = Equation("y=a-b");
    TCell* a = Quantity(*y, "a", "5");
    Quantity(*y, "b", "3");
    for (const auto& [equation, value] : { std::pair { "y=a+b", "8" }, { "y=a-b", "2" }, { "y=a+b", "8" } }) {
        y->SetEquation(equation);
        y->Calculate();
        EXPECT_EQ(y->FValue.Text, value) << equation;
    }
    a->SetSymbol(QString("c"));
    y->SetEquation("y=c-b");
    y->Calculate();
    EXPECT_EQ(y->FValue.Text, "2");
}

// A write counts a change only when it changes the field, and then as the kind of
// change it is: the written cell and its path to the root, the structure only where the
// working lists are built from the field. An equation retyped with other blanks is the
// same equation to the evaluation.
TEST_F(Evaluation, AWriteCountsOnlyWhatItChanges)
{
    auto y = Equation("y = a*b");
    TCell* a = Quantity(*y, "a", "2");
    TCell* s = Source(*a, "0.1");
    Quantity(*y, "b", "3", 1);
    enum Counts { Nothing, Content, Structure };
    const struct {
        const char* name;
        TCell* cell;
        std::function<bool(TCell&)> write;
        bool changes;
        Counts counts;
    } cases[] = {
        { "same value", a, [](TCell& c) { return c.SetValue(QString("2")); }, false, Nothing },
        { "new value", a, [](TCell& c) { return c.SetValue(QString("2.5")); }, true, Content },
        { "same symbol", a, [](TCell& c) { return c.SetSymbol(QString("a")); }, false, Nothing },
        { "value lock", a,
            [](TCell& c) {
                return c.SetValue(TStringRec { 1, "2.5" });
            },
            true, Content },
        { "same source", s, [](TCell& c) { return c.EditUncertaintyInput([](TVstupStandardnejNeistoty&) {}); }, false,
            Nothing },
        { "source edited", s,
            [](TCell& c) {
                return c.EditUncertaintyInput([](TVstupStandardnejNeistoty& in) { in.PSV_2_3.Text = "9"; });
            },
            true, Content },
        { "source switched off", s, [](TCell& c) { return c.SetActive(false); }, true, Structure },
        { "equation with other blanks", y.get(), [](TCell& c) { return c.SetEquation("y = a * b"); }, true, Nothing },
        { "equation changed", y.get(), [](TCell& c) { return c.SetEquation("y = a + b"); }, true, Structure },
        { "comment", a, [](TCell& c) { return c.SetCellComment(QString("note")); }, true, Nothing },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 cellAt = c.cell->ChangedAt(), rootAt = y->ChangedAt(), structureAt = y->StructureChangedAt();
        EXPECT_EQ(c.write(*c.cell), c.changes);
        EXPECT_EQ(c.cell->ChangedAt() != cellAt, c.counts != Nothing);
        EXPECT_EQ(y->ChangedAt() != rootAt, c.counts != Nothing);
        EXPECT_EQ(y->StructureChangedAt() != structureAt, c.counts == Structure);
    }
    EXPECT_EQ(y->FNormalizedEquation, "y=a+b");
    EXPECT_EQ(y->FEquation, "y = a + b");
}

TEST_F(Evaluation, RootHookEvaluatesTheTree)
{
    auto y = Equation("y = a*3");
    Source(*Quantity(*y, "a", "2"), "0.1");
    ASSERT_NE(EvaluateTreeHook, nullptr);
    EvaluateTreeHook(*y);
    EXPECT_EQ(y->FValue.Text, "6");
    EXPECT_NEAR(Number(y->FCombinedUncertainty), 0.3, 1e-12);
}

TEST_F(Evaluation, SensitivityPassPutsEverythingBackWhenAnEvaluationRaises)
{
    // A hint that fails on the final evaluation of the pass.
    struct FailingHints : CellHintService {
        QString HintText(const TCell&) override
        {
            if (CurrentTargetCell == nullptr && TreeEvaluationRunning)
                throw std::runtime_error("hint failed");
            return {};
        }
    } hints;
    auto y = Equation("y = a*b");
    TCell* a = Quantity(*y, "a", "2");
    TCell* b = SubEquation(*y, "b", "b = c + 1");
    Source(*a, "0.1");
    Source(*Quantity(*b, "c", "4"), "0.2");
    y->Calculate();
    WaitProgressActive = false;
    WaitProgressTotal = 7;
    WaitProgressPosition = 3;
    SetCellHintService(&hints);
    EXPECT_THROW(y->ComputeSensitivityByDifference(), std::runtime_error);
    SetCellHintService(nullptr);
    EXPECT_EQ(a->FValue.Text, "2");
    EXPECT_EQ(b->FValue.Text, "5");
    EXPECT_EQ(y->FValue.Text, "10");
    EXPECT_EQ(CurrentTargetCell, nullptr);
    EXPECT_FALSE(TreeEvaluationRunning);
    EXPECT_FALSE(WaitProgressActive);
    EXPECT_EQ(WaitProgressTotal, 7);
    EXPECT_EQ(WaitProgressPosition, 3);
}

TEST_F(Evaluation, ImportedChartDataGoesToTheFirstSource)
{
    struct Tools : CellToolService {
        TCell* edited = nullptr;
        void ClickAction(TCell*) override { }
        void ViewProperties(TCell*) override { }
        void EditProperties(TCell* cell) override { edited = cell; }
    } tools;
    auto y = Equation("y = a");
    TCell* a = Quantity(*y, "a", "2");
    TCell* first = Source(*a, "0.1");
    first->EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 12; });
    Source(*a, "0.2");
    NewCellInfo.CellType = kUncertaintyCell;
    SetCellToolService(&tools);
    y->ApplyImportedChartData(2, "3@3@", "1@2@3@4@5@6@", "D 1M 1Y2026@D 2M 1Y2026@");
    SetCellToolService(nullptr);
    EXPECT_EQ(tools.edited, first);
    EXPECT_EQ(first->FUncertaintyInput.PM_8, 2);
    EXPECT_EQ(first->FUncertaintyInput.PBM_8, "3@3@");
    EXPECT_EQ(first->FUncertaintyInput.VM_8.Text, "1@2@3@4@5@6@");
    EXPECT_EQ(first->FUncertaintyInput.DM_8, "D 1M 1Y2026@D 2M 1Y2026@");
    EXPECT_EQ(NewCellInfo.CellType, kEquationCell);
    EXPECT_FALSE(y->FCombinedUncertainty.isEmpty());
}

// ---------------------------------------------------------------------------------
// Published worked examples

std::unique_ptr<TCell> LoadModel(const char* name)
{
    auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
    QString error;
    EXPECT_TRUE(LoadModelFile(*root, QStringLiteral(ORVEK_TEST_DATA_DIR "/models/") + name, &error))
        << error.toStdString();
    return root;
}

TEST_F(Evaluation, EndGaugeCalibration)
{
    auto l = LoadModel("gum_h1_end_gauge.txt");
    l->Calculate();
    EXPECT_EQ(l->FValue.Text, "50.000838");
    EXPECT_NEAR(Number(l->FCombinedUncertainty), 0.0000317, 0.00000005);
    EXPECT_NEAR(Number(l->FDegreesOfFreedom), 16.75, 0.02);
    EXPECT_EQ(l->FCoverageFactor.Text, "2.12");
    QString value, expanded;
    FormatValueAndUncertainty(l->FValue.Text, l->FExpandedUncertainty, value, expanded);
    EXPECT_EQ(value, "50.000838");
    EXPECT_EQ(expanded, "0.000068");
    QString u;
    FormatValueAndUncertainty(l->FValue.Text, l->FCombinedUncertainty, value, u);
    EXPECT_EQ(u, "0.000032");
}

TEST_F(Evaluation, ResistanceReactanceImpedance)
{
    // Propagation from the means with the u's and correlation coefficients of the five
    // readings gives 0.07107, 0.29558 and 0.23634 ohm (published: 0.071, 0.295, 0.236;
    // the 0.295 comes from the rounded coefficients and is 0.2956 with the readings).
    SignificantDigits = 3;
    const struct {
        const char* file;
        const char* value;
        const char* u;
        double published;
    } cases[] = {
        { "gum_h2_resistance.txt", "127.7322", "0.0711", 0.071 },
        { "gum_h2_reactance.txt", "219.847", "0.296", 0.295 },
        { "gum_h2_impedance.txt", "254.260", "0.236", 0.236 },
    };
    for (const auto& c : cases) {
        auto y = LoadModel(c.file);
        y->Calculate();
        QString value, u;
        FormatValueAndUncertainty(y->FValue.Text, y->FCombinedUncertainty, value, u);
        EXPECT_EQ(value, c.value) << c.file;
        EXPECT_EQ(u, c.u) << c.file;
        EXPECT_NEAR(Number(y->FCombinedUncertainty), c.published, 0.001) << c.file;
    }
}

} // namespace
} // namespace orvek
