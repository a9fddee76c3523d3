// The warnings on a model's result: inputs that share quantities but count as
// independent, and effective degrees of freedom taken as if entered correlations were
// not there. Worked examples with known results: a difference of two readings corrected
// by the same calibration, the perimeter of a right triangle with the hypotenuse as a
// sub-equation, and the GUM's H.3 (calibration of a thermometer); the published examples
// kept in tests/ give no warning of shared inputs.

#include "../support/dialog_script.h"
#include "../support/test_env.h"
#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/model_file.h"
#include "engine/result_warnings.h"

#include <QBuffer>
#include <QDirIterator>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orvek {
namespace {

double ShownNumber(const QString& text)
{
    double v = std::nan("");
    EXPECT_TRUE(TryStrToFloatNeutral(text, v)) << "not a number: '" << text.toStdString() << "'";
    return v;
}

class UntrustedResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DialogScript::Instance().Reset();
        AppDir = test::TestProgramFolder(); // where the built string table lies
        CalculationAborted = 0;
        CurrentTargetCell = nullptr;
        DerivativeMode = 0;
        ZeroToCalculations = false;
        SignificantDigits = 2;
        QuelvarMode = false;
        LanguageID = 0;
    }
    void TearDown() override
    {
        LanguageID = 0;
        EXPECT_TRUE(test::DialogScript::Instance().AllAnswered());
    }

    static std::unique_ptr<TCell> Load(const QString& path)
    {
        auto root = std::make_unique<TCell>(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        QString error;
        EXPECT_TRUE(LoadModelFile(*root, path, &error)) << path.toStdString() << ": " << error.toStdString();
        root->Calculate();
        return root;
    }
    static std::unique_ptr<TCell> Model(const char* name)
    {
        return Load(QStringLiteral(ORVEK_TEST_DATA_DIR "/models/") + name);
    }

    static TPrenosInfoDoNovejBunky EquationInfo(const QString& symbol, const QString& equation)
    {
        TPrenosInfoDoNovejBunky info;
        info.CellType = kEquationCell;
        info.CellName = info.Symbol = symbol;
        info.Equation = equation;
        info.NormalizedEquation = QString(equation).remove(' ');
        info.Coverage = 1;
        return info;
    }
    static TCell* SubEquation(TCell& parent, const QString& symbol, const QString& equation)
    {
        return parent.AddChild(EquationInfo(symbol, equation));
    }
    // A quantity with one source of standard uncertainty U (method 3).
    static TCell* Quantity(TCell& parent, const QString& symbol, const QString& value, const QString& u,
        const QString& dof = QStringLiteral("Nekonecno"))
    {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.QuantityName = q.Symbol = symbol;
        q.Value = value;
        TCell* cell = parent.AddChild(q);
        TPrenosInfoDoNovejBunky s;
        s.CellType = kUncertaintyCell;
        s.CellName = "source of " + symbol;
        s.Active = 1;
        s.UncertaintyInput.TSN = 3;
        s.UncertaintyInput.SO_2_3.Text = u;
        s.UncertaintyInput.PSV_2_3.Text = dof;
        s.UncertaintyInput.HSN = u;
        cell->AddChild(s);
        return cell;
    }
};

TEST_F(UntrustedResults, SubEquationsThatShareAQuantityWarnWithTheUOfTheModel)
{
    // y = y1 - y2 with y1 = r1 + b and y2 = r2 + b: the correction b cancels, so
    // u(y) = sqrt(0.1^2 + 0.05^2) = 0.1118; counted twice it gives 0.2398.
    auto y = Model("shared_difference.txt");
    EXPECT_NEAR(ShownNumber(y->FCombinedUncertainty), 0.23979, 0.00001);
    const TSharedInputs shared = SharedInputs(*y);
    ASSERT_TRUE(shared.Shared);
    EXPECT_NEAR(double(shared.Counted), 0.11180, 0.00001);
    ASSERT_EQ(shared.Meetings.size(), 1u);
    EXPECT_EQ(shared.Meetings[0].Equation, y.get());
    EXPECT_EQ(shared.Meetings[0].Inputs, QStringList({ "y1", "y2" }));
    EXPECT_EQ(shared.Meetings[0].Quantities, QStringList({ "b" }));
    ASSERT_FALSE(GetString(25800).isEmpty());
    EXPECT_EQ(ResultWarnings(*y),
        QStringList(GetString(
            25800, { GetString(25801, { "y1, y2", "y", "b" }), "y", QStringLiteral("0.24"), QStringLiteral("0.11") })));

    // The correlation of the two sub-equations entered: r = u(b)^2 / (u(y1) u(y2)).
    y->SetCorrelationMatrix("1#0.789352217376326@0.789352217376326#1@");
    y->Calculate();
    EXPECT_NEAR(ShownNumber(y->FCombinedUncertainty), 0.11180, 0.00001);
    EXPECT_TRUE(ResultWarnings(*y).isEmpty());
}

TEST_F(UntrustedResults, ASubEquationAndAnInputOfItsParentThatShareQuantities)
{
    // P = a + b + c with c = sqrt(a^2 + b^2), a = 3(0.3), b = 4(0.4): 0.620 as entered,
    // 0.865 with dP/da = 1 + a/c and dP/db = 1 + b/c.
    SignificantDigits = 3;
    auto p = Model("triangle_perimeter.txt");
    EXPECT_EQ(FormatSignificantText(3, p->FCombinedUncertainty), "0.620");
    const TSharedInputs shared = SharedInputs(*p);
    EXPECT_NEAR(double(shared.Counted), 0.86533, 0.00001);
    ASSERT_EQ(shared.Meetings.size(), 1u);
    EXPECT_EQ(shared.Meetings[0].Inputs, QStringList({ "a", "b", "c" }));
    EXPECT_EQ(shared.Meetings[0].Quantities, QStringList({ "a", "b" }));
    const QStringList warnings = ResultWarnings(*p);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("u(P) = 0.620") && warnings[0].contains(" 0.865 ")) << warnings[0].toStdString();

    // Read again with its results, which hold no coefficients: the same warning.
    {
        QByteArray text = p->SaveToText().toUtf8();
        QBuffer device(&text);
        device.open(QIODevice::ReadOnly);
        TCell stored(nullptr, TPrenosInfoDoNovejBunky(), 0, 0, nullptr);
        ASSERT_TRUE(stored.LoadFromDevice(device));
        ASSERT_TRUE(stored.Child(0)->FSensitivity.isEmpty());
        EXPECT_EQ(ResultWarnings(stored), warnings);
    }

    // Each language words it.
    for (int language : { 1, 2 }) {
        LanguageID = quint8(language);
        const QStringList translated = ResultWarnings(*p);
        ASSERT_EQ(translated.size(), 1);
        EXPECT_NE(translated[0], warnings[0]);
        EXPECT_TRUE(translated[0].contains("u(P) = 0.620")) << translated[0].toStdString();
    }
    LanguageID = 0;

    // Their correlations entered in P, r(a, c) = (a/c) u(a) / u(c) and r(b, c) likewise:
    // no warning.
    p->SetCorrelationMatrix("1#0#0.490261239632559@0#1#0.871575537124549@0.490261239632559#0.871575537124549#1@");
    p->Calculate();
    EXPECT_EQ(FormatSignificantText(3, p->FCombinedUncertainty), "0.865");
    EXPECT_TRUE(ResultWarnings(*p).isEmpty());
}

TEST_F(UntrustedResults, ModelsWhoseInputsAreDifferentQuantitiesDoNotWarn)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TCell>()> make;
    };
    const Case cases[] = {
        { "the split model written as one equation",
            [] {
                auto y = std::make_unique<TCell>(nullptr, EquationInfo("y", "y = (r1 + b) - (r2 + b)"), 0, 0, nullptr);
                Quantity(*y, "b", "0.3", "0.15");
                Quantity(*y, "r1", "20.4", "0.1");
                Quantity(*y, "r2", "18.1", "0.05");
                return y;
            } },
        { "one symbol for two quantities of different values",
            [] {
                auto y = std::make_unique<TCell>(nullptr, EquationInfo("y", "y = y1 - y2"), 0, 0, nullptr);
                TCell* y1 = SubEquation(*y, "y1", "y1 = r + t");
                Quantity(*y1, "r", "20.4", "0.1");
                Quantity(*y1, "t", "0.3", "0.15");
                TCell* y2 = SubEquation(*y, "y2", "y2 = r + t");
                Quantity(*y2, "r", "18.1", "0.05");
                Quantity(*y2, "t", "0.5", "0.15");
                return y;
            } },
    };
    for (const Case& c : cases) {
        auto y = c.make();
        y->Calculate();
        ASSERT_FALSE(y->FCombinedUncertainty.isEmpty()) << c.name;
        EXPECT_TRUE(SharedInputs(*y).Meetings.empty()) << c.name;
        EXPECT_TRUE(ResultWarnings(*y).isEmpty()) << c.name;
    }

    // The GUM's H.1 with its thermal correction as a sub-equation of other quantities
    // than the root's: the published u = 32 nm, as written in one equation.
    auto nested = Model("gum_h1_end_gauge_nested.txt");
    ASSERT_EQ(nested->Child(2)->FCellType, kEquationCell);
    EXPECT_EQ(FormatSignificantText(2, nested->FCombinedUncertainty), "0.000032");
    EXPECT_NEAR(ShownNumber(nested->FCombinedUncertainty),
        ShownNumber(Model("gum_h1_end_gauge.txt")->FCombinedUncertainty), 1e-12);
    EXPECT_TRUE(ResultWarnings(*nested).isEmpty());

    // The published examples: the GUM's H.1 and H.2, the validation and demonstration
    // models that ship.
    QStringList files;
    for (const char* folder : { ORVEK_TEST_DATA_DIR "/models", ORVEK_TEST_DATA_DIR "/shipped_models" }) {
        QDirIterator it(
            QString::fromUtf8(folder), { QStringLiteral("*.txt") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    int examples = 0;
    for (const QString& file : files) {
        if (file.contains("shared_difference") || file.contains("triangle_perimeter"))
            continue;
        auto root = Load(file);
        if (root->FCellType != kEquationCell || root->FCombinedUncertainty.isEmpty())
            continue;
        ++examples;
        EXPECT_TRUE(SharedInputs(*root).Meetings.empty()) << file.toStdString();
    }
    EXPECT_GE(examples, 14);
}

TEST_F(UntrustedResults, EffectiveDegreesOfFreedomWithCorrelationsEntered)
{
    // GUM H.3: b(30 degC) = y1 + y2 (t - t0) with r(y1, y2) = -0.930; nu_eff = 1.27, so
    // k = t95(1) = 12.71 and U = 0.052 degC.
    auto b = Model("gum_h3_thermometer.txt");
    EXPECT_EQ(FormatSignificantText(4, b->FValue.Text), "-0.1494");
    EXPECT_EQ(FormatSignificantText(2, b->FCombinedUncertainty), "0.0041");
    EXPECT_NEAR(ShownNumber(b->FDegreesOfFreedom), 1.27, 0.01);
    EXPECT_EQ(b->FCoverageFactor.Text, "12.71");
    const std::vector<TEnteredCorrelation> entered = EnteredCorrelations(*b);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].First->FSymbol.Text, "y1");
    EXPECT_EQ(entered[0].Second->FSymbol.Text, "y2");
    EXPECT_NEAR(double(entered[0].Term), 2 * 1 * 10 * 0.0029 * 0.00067 * -0.930, 1e-12);
    EXPECT_EQ(ResultWarnings(*b), QStringList(GetString(25802, { "1", "12.71", "b" })));

    // A coverage factor typed: only the degrees of freedom are named.
    b->SetCoverage(3);
    b->SetCoverageFactor("2");
    b->Calculate();
    EXPECT_EQ(ResultWarnings(*b), QStringList(GetString(25803, { "1", "b" })));

    // Without the correlation the formula holds: no warning.
    b->SetCoverage(1);
    b->SetCorrelationMatrix("1#0#0#0@0#1#0#0@0#0#1#0@0#0#0#1@");
    b->Calculate();
    EXPECT_TRUE(EnteredCorrelations(*b).empty());
    EXPECT_TRUE(ResultWarnings(*b).isEmpty());
}

} // namespace
} // namespace orvek
