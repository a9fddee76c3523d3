// The law of propagation at an equation cell (numerical sensitivity coefficients,
// correlations, combined uncertainty), the effective degrees of freedom with the
// coverage factor and expanded uncertainty, and the model-wide sensitivity pass.

#include "core/common_vars.h"
#include "core/decimal_digits.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/student_t.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "engine/expression.h"
#include "engine/formula_arithmetic.h"
#include "engine/number_twin.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <unordered_map>

namespace orvek {

namespace {

QString Num(long double x)
{
    return TwinText(x);
}

bool ReadNumber(const QString& text, long double& value)
{
    // A plain number text (nearly every text here) is read at once; the same value.
    if (TwinNumber(text, value))
        return true;
    return !text.trimmed().isEmpty() && TryStrToExtendedNeutral(text.trimmed(), value);
}

const QString kInfinite = QStringLiteral("Nekonecno");

// The step of a numerical derivative at x: |x| / 10^7, and for x = 0 an absolute step
// from the input's standard uncertainty (u / 1000, or 1e-10 without u).
long double ExactStep(long double x, const QString& uText)
{
    if (x != 0)
        return std::fabs(x) / 1e7L;
    long double u = 0;
    if (ReadNumber(uText, u) && u != 0)
        return std::fabs(u) / 1000;
    return 1e-10L;
}

QString RightHandSide(const QString& equation)
{
    const qsizetype equals = equation.indexOf(QLatin1Char('='));
    return equals >= 0 ? equation.mid(equals + 1) : equation;
}

} // namespace

void TCell::ComputeOutputUncertainty()
{
    if (FCellType != kEquationCell || FValue.Text.isEmpty())
        return;
    FCombinedUncertainty.clear();
    FRelativeUncertainty.clear();
    FRelativeExpandedUncertainty.clear();

    for (const auto& child : FChildren) {
        const bool noU = child->FCombinedUncertainty.isEmpty();
        if (child->FCellType == kUncertaintyCell && child->FActive && noU)
            return;
        if (child->FCellType == kQuantityCell && (child->FValueType == 0 || child->FValueType == 2) && noU)
            return;
        if (child->FCellType == kEquationCell && noU)
            return;
    }

    const std::vector<TCell*> inputs = CorrelationMatrixChildren(*this);
    for (TCell* child : inputs)
        child->FSensitivity.clear();
    // The route on numbers writes nothing unless it succeeds.
    if (NumericEvaluation && ComputeOutputUncertaintyOnNumbers())
        return;
    const QString y = FormulaOperand(FValue.Text);
    const QString rhs = RightHandSide(FNormalizedEquation);

    // The derivatives come from the equation parsed once, with the same operations on
    // the same numbers as the derivative text; the text is evaluated where that fails.
    QStringList symbols, values;
    for (TCell* child : inputs) {
        symbols << child->FSymbol.Text;
        values << NormalizeNumberText(child->FValue.Text.trimmed());
    }
    TCompiledEquation* program = CompiledEvaluation ? CompiledEquationFor(FNormalizedEquation, symbols) : nullptr;
    long double yValue = 0;
    if (program && !ReadFormulaNumber(y, yValue))
        program = nullptr;

    QString sum;
    for (size_t j = 0; j < inputs.size(); ++j) {
        TCell* child = inputs[j];
        long double x = 0;
        if (!ReadNumber(child->FValue.Text, x)) {
            FErrorText = GetString(1177);
            return;
        }
        long double h = ExactStep(x, child->FCombinedUncertainty);
        long double u = 0;
        if (DerivativeMode == 1 && ReadNumber(child->FCombinedUncertainty, u) && u != 0)
            h = std::fabs(u);
        const QString H = Num(h);
        if (IsZeroText(H))
            continue;
        QString c;
        if (program) {
            QStringList plus = values, minus = values;
            plus[qsizetype(j)] = Num(x + h);
            minus[qsizetype(j)] = Num(x - h);
            long double fPlus = 0, fMinus = 0, step = 0;
            if (program->EvaluateValue(plus, fPlus) && (DerivativeMode == 1 || program->EvaluateValue(minus, fMinus))
                && ReadFormulaNumber(H, step) && step != 0) {
                const long double forward = (fPlus - yValue) / step;
                const long double d = DerivativeMode == 1 ? forward : (forward + (yValue - fMinus) / step) / 2.0L;
                if (std::isfinite(fPlus) && std::isfinite(fMinus) && std::isfinite(d))
                    c = Num(d);
            }
        }
        if (c.isEmpty()) {
            QString A = rhs, B = rhs;
            SubstituteSymbolValue(A, child->FSymbol.Text, Num(x + h));
            SubstituteSymbolValue(B, child->FSymbol.Text, Num(x - h));
            const QString F = "((" + A + ")-" + y + ")/" + H;
            const QString G = "(" + y + "-(" + B + "))/" + H;
            QString D = DerivativeMode == 1 ? F : "(" + F + "+" + G + ")/2.0";
            for (size_t k = 0; k < inputs.size(); ++k)
                if (k != j)
                    SubstituteSymbolValue(D, inputs[k]->FSymbol.Text, values[qsizetype(k)]);
            QString error;
            if (!EvaluateRemembered(D, c, &error)) {
                // A derivative the parser cannot take leaves the output without u.
                FErrorText = error;
                return;
            }
        }
        if (c.isEmpty()) {
            // Without its coefficient the input would silently drop out of u.
            if (!ParserErrorText.isEmpty())
                ShowEvaluationError(ParserErrorText);
            FErrorText = ParserErrorText.isEmpty() ? GetString(1177) : ParserErrorText;
            return;
        }
        child->FSensitivity = c;
        if (child->FCellType == kQuantityCell && child->FValueType == 1)
            child->FCombinedUncertainty = QStringLiteral("0");
        if (!sum.isEmpty())
            sum += '+';
        sum += "(" + c + ")^2*(" + child->FCombinedUncertainty + ")^2";
    }

    // Correlation terms, by the positions of the inputs in the matrix.
    long double R = 0;
    if (!FCorrelationMatrix.Text.isEmpty()) {
        auto matrix = std::make_unique<TCorrelationMatrix>();
        quint8 size = 0;
        ParseCorrelationMatrix(FCorrelationMatrix.Text, size, *matrix);
        const int n = std::min<int>(int(inputs.size()), 100);
        for (int j = 0; j < n; ++j) {
            long double cj = 0, uj = 0;
            if (!ReadNumber(inputs[size_t(j)]->FSensitivity, cj)
                || !ReadNumber(inputs[size_t(j)]->FCombinedUncertainty, uj))
                continue;
            for (int k = j + 1; k < n; ++k) {
                long double ck = 0, uk = 0;
                if (!ReadNumber(inputs[size_t(k)]->FSensitivity, ck)
                    || !ReadNumber(inputs[size_t(k)]->FCombinedUncertainty, uk))
                    continue;
                const double r = (*matrix)[size_t(j)][size_t(k)];
                if (r != 0)
                    R += 2 * cj * ck * uj * uk * r;
            }
        }
    }

    if (sum.isEmpty())
        return;
    sum = EvaluateQuietly(sum);
    if (sum.isEmpty()) {
        if (!ParserErrorText.isEmpty())
            ShowEvaluationError(ParserErrorText);
        return;
    }
    for (const auto& child : FChildren)
        if (child->FCellType == kUncertaintyCell && child->FActive)
            sum += "+(" + child->FCombinedUncertainty + ")^2";
    sum += "+(" + Num(R) + ")";
    const QString variance = EvaluateQuietly(sum);
    if (variance.isEmpty()) {
        if (!ParserErrorText.isEmpty())
            ShowEvaluationError(ParserErrorText);
        return;
    }
    if (variance.startsWith(QLatin1Char('-'))) {
        ShowEvaluationError(GetString(637));
        return;
    }
    long double v = 0;
    if (!ReadNumber(variance, v))
        return;
    FCombinedUncertainty = Num(std::sqrt(v));
    if (IsZeroText(FValue.Text))
        FRelativeUncertainty = kInfinite;
    else
        FRelativeUncertainty = EvaluateQuietly("Abs(100*" + FCombinedUncertainty + "/" + y + ")");
}

bool TCell::ComputeOutputUncertaintyOnNumbers()
{
    TCompiledEquation* program = CompiledProgram();
    long double y = 0;
    if (!program || !TwinNumber(FValue.Text, y))
        return false;
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(*this);
    const size_t n = inputs.size();
    if (program->InputCount() != int(n))
        return false;
    std::vector<long double> x(n), u(n), args(n);
    std::vector<char> hasU(n);
    for (size_t j = 0; j < n; ++j) {
        if (!TwinNumber(inputs[j]->FValue.Text, x[j]))
            return false;
        const QString& uText = inputs[j]->FCombinedUncertainty;
        hasU[j] = !uText.isEmpty();
        if (hasU[j] && !TwinNumber(uText, u[j]))
            return false;
    }

    // The coefficients: the quotients of the compiled equation at x +- h, h and every
    // perturbed input rounded as their texts are.
    std::vector<long double> c(n), derivative(n);
    std::vector<char> hasC(n);
    std::vector<long double> terms;
    terms.reserve(n);
    // Each quotient changes one input: only the steps depending on it run again.
    TCompiledEquation::KeptEvaluation kept;
    long double atX = 0;
    program->EvaluateAndKeep(x.data(), kept, atX);
    auto valueWith = [&](size_t j, long double xj, long double& f) {
        if (kept.ready)
            return program->EvaluateChanged(kept, int(j), xj, f);
        args = x;
        args[j] = xj;
        return program->EvaluateNumbers(args.data(), f);
    };
    for (size_t j = 0; j < n; ++j) {
        long double h = x[j] != 0 ? std::fabs(x[j]) / 1e7L : (hasU[j] && u[j] != 0 ? std::fabs(u[j]) / 1000 : 1e-10L);
        if (DerivativeMode == 1 && hasU[j] && u[j] != 0)
            h = std::fabs(u[j]);
        if (h == 0)
            continue;
        const long double step = AsText(h);
        if (step == 0)
            return false;
        long double fPlus = 0, fMinus = 0;
        if (!valueWith(j, AsText(x[j] + h), fPlus))
            return false;
        if (DerivativeMode != 1 && !valueWith(j, AsText(x[j] - h), fMinus))
            return false;
        const long double forward = (fPlus - y) / step;
        const long double d = DerivativeMode == 1 ? forward : (forward + (y - fMinus) / step) / 2.0L;
        if (!std::isfinite(fPlus) || !std::isfinite(fMinus) || !std::isfinite(d))
            return false;
        hasC[j] = 1;
        derivative[j] = d;
        c[j] = AsText(d);
        // A value-only input counts with u "0".
        if (inputs[j]->FCellType == kQuantityCell && inputs[j]->FValueType == 1) {
            hasU[j] = 1;
            u[j] = 0;
        }
        if (!hasU[j])
            return false;
        terms.push_back((c[j] * c[j]) * (u[j] * u[j]));
    }

    // Correlation terms, by the positions of the inputs in the matrix.
    long double R = 0;
    if (!FCorrelationMatrix.Text.isEmpty()) {
        auto matrix = std::make_unique<TCorrelationMatrix>();
        quint8 size = 0;
        ParseCorrelationMatrix(FCorrelationMatrix.Text, size, *matrix);
        const int m = std::min<int>(int(n), 100);
        for (int j = 0; j < m; ++j) {
            if (!hasC[size_t(j)] || !hasU[size_t(j)])
                continue;
            const long double cj = c[size_t(j)], uj = u[size_t(j)];
            for (int k = j + 1; k < m; ++k) {
                if (!hasC[size_t(k)] || !hasU[size_t(k)])
                    continue;
                const long double ck = c[size_t(k)], uk = u[size_t(k)];
                const double r = (*matrix)[size_t(j)][size_t(k)];
                if (r != 0)
                    R += 2 * cj * ck * uj * uk * r;
            }
        }
    }

    long double variance = 0;
    if (!terms.empty()) {
        long double sum = 0;
        if (!SumAsFormula(terms, sum) || !std::isfinite(R))
            return false;
        std::vector<long double> parts { AsText(sum) };
        for (const auto& child : FChildren) {
            if (child->FCellType != kUncertaintyCell || !child->FActive)
                continue;
            long double uc = 0;
            if (!TwinNumber(child->FCombinedUncertainty, uc))
                return false;
            parts.push_back(uc * uc);
        }
        parts.push_back(AsText(R));
        if (!SumAsFormula(parts, variance))
            return false;
    }

    // Every step went on numbers: the results are written.
    for (size_t j = 0; j < n; ++j) {
        if (!hasC[j])
            continue;
        inputs[j]->FSensitivity = Num(derivative[j]);
        if (inputs[j]->FCellType == kQuantityCell && inputs[j]->FValueType == 1)
            inputs[j]->FCombinedUncertainty = QStringLiteral("0");
    }
    if (terms.empty())
        return true;
    ParserErrorText.clear();
    if (variance < 0) {
        ShowEvaluationError(GetString(637));
        return true;
    }
    FCombinedUncertainty = Num(std::sqrt(AsText(variance)));
    if (IsZeroText(FValue.Text))
        FRelativeUncertainty = kInfinite;
    else
        FRelativeUncertainty = RelativeUncertaintyText(FCombinedUncertainty, FValue.Text, TRelativeForm::Equation);
    return true;
}

void TCell::ComputeDegreesOfFreedom()
{
    FDegreesOfFreedom.clear();
    long double uCell = 0;
    if (!ReadNumber(FCombinedUncertainty, uCell))
        return;
    try {
        // The u, degrees of freedom and coefficient a child counts with; False for a
        // child that does not count.
        // The texts are the child's own fields, read in place.
        auto counted = [](const TCell& c, const QString*& u, const QString*& nu) {
            if (c.FCellType == kEquationCell || (c.FCellType == kQuantityCell && c.FValueType == 0)
                || (c.FCellType == kUncertaintyCell && c.FActive && c.ChildCount() > 0)) {
                u = &c.FCombinedUncertainty;
                nu = &c.FDegreesOfFreedom;
                return true;
            }
            if (c.FCellType == kUncertaintyCell && c.FActive) {
                u = &c.FUncertaintyInput.HSN;
                nu = &GetDegreesOfFreedomText(c.FUncertaintyInput);
                return true;
            }
            return false;
        };

        if (!FChildren.empty()) {
            bool allInfinite = true;
            for (auto& child : FChildren) {
                const QString *u = nullptr, *nu = nullptr;
                if (!counted(*child, u, nu))
                    continue;
                if (nu->isEmpty())
                    return;
                if (*nu != kInfinite)
                    allInfinite = false;
            }
            if (allInfinite)
                FDegreesOfFreedom = kInfinite;
        }

        if (FDegreesOfFreedom != kInfinite) {
            long double sigma = 0;
            for (auto& child : FChildren) {
                if (child->FSensitivity.isEmpty())
                    child->FSensitivity = QStringLiteral("1");
                const QString *uOf = nullptr, *nuOf = nullptr;
                if (!counted(*child, uOf, nuOf))
                    continue;
                const QString& uText = *uOf;
                const QString& nuText = *nuOf;
                long double u = 0, c = 0, nu = 0;
                const bool finiteNu = !nuText.isEmpty() && nuText != QLatin1String("0") && nuText != kInfinite;
                if (!uText.isEmpty() && finiteNu && ReadNumber(uText, u) && ReadNumber(child->FSensitivity, c)
                    && ReadNumber(nuText, nu)) {
                    const long double uc = u * c;
                    sigma += uc * uc * uc * uc / nu;
                    continue;
                }
                const bool acceptable = !uText.isEmpty() && !nuText.isEmpty() && nuText != QLatin1String("0")
                    && ReadNumber(uText, u) && (nuText == kInfinite || ReadNumber(nuText, nu));
                if (!acceptable)
                    return;
            }
            if (sigma == 0) {
                FDegreesOfFreedom = kInfinite;
            } else {
                const long double nuEff = uCell * uCell * uCell * uCell / sigma;
                FDegreesOfFreedom = nuEff > 1e6L ? QStringLiteral("1000000") : Num(nuEff);
                if (FDegreesOfFreedom == QLatin1String("0"))
                    FDegreesOfFreedom.clear();
            }
        }

        if (FCellType != kEquationCell || FDegreesOfFreedom.isEmpty())
            return;
        if (FCoverage < 3) {
            // Fewer than one degree of freedom takes the first row of the table.
            QString dof = FDegreesOfFreedom;
            long double nu = 0;
            if (ReadNumber(dof, nu) && nu < 1)
                dof = QStringLiteral("1");
            FCoverageFactor.Text = StudentTFactorText(dof, FCoverage);
        }
        long double k = 0, u = 0;
        FExpandedUncertainty.clear();
        FRelativeExpandedUncertainty.clear();
        if (ReadNumber(FCoverageFactor.Text, k) && ReadNumber(FCombinedUncertainty, u)) {
            const QString k_ = NormalizeNumberText(FCoverageFactor.Text);
            auto product = [&k_](const QString& r) {
                return NumericEvaluation ? ProductText(k_, r) : EvaluateQuietly(k_ + "*" + r);
            };
            const QString rounded = FormatSignificantText(SignificantDigits, FCombinedUncertainty);
            if (!rounded.isEmpty())
                FExpandedUncertainty = product(rounded);
            const QString roundedRelative = FormatSignificantText(SignificantDigits, FRelativeUncertainty);
            if (!roundedRelative.isEmpty())
                FRelativeExpandedUncertainty = product(roundedRelative);
        }
    } catch (const std::exception&) {
        // Errors of these steps end the operation; what was set stays.
    }
}

// ---------------------------------------------------------------------------------
// The model-wide sensitivity pass

namespace {

// Clears the results of the sensitivity pass in a subtree, so that no report shows
// coefficients of an earlier state of the model.
void ClearSensitivityResults(TCell& cell)
{
    cell.FNumSensitivity.clear();
    cell.FNumContribution.clear();
    cell.FLargestContribution = false;
    for (const auto& child : cell.FChildren)
        ClearSensitivityResults(*child);
}

// The bytes of a long double that carry its value: all of them, but for the x87
// format's padding after its ten bytes. Numbers kept from an earlier pass count as
// the same only when every one of these bytes is (so -0 is not 0).
constexpr size_t kLongDoubleBytes = std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);

bool SameBits(long double a, long double b)
{
    if constexpr (kLongDoubleBytes == 10) {
        quint64 significandA = 0, significandB = 0;
        quint16 exponentA = 0, exponentB = 0;
        std::memcpy(&significandA, &a, 8);
        std::memcpy(&significandB, &b, 8);
        std::memcpy(&exponentA, reinterpret_cast<const char*>(&a) + 8, 2);
        std::memcpy(&exponentB, reinterpret_cast<const char*>(&b) + 8, 2);
        return significandA == significandB && exponentA == exponentB;
    } else {
        return std::memcmp(&a, &b, kLongDoubleBytes) == 0;
    }
}

// An equation on the path from a perturbed quantity to the root, as numbers: its
// compiled form, its inputs and the numbers of their value texts, with every step
// evaluated once at those numbers. Kept by equation cell from one pass to the next:
// while the program, the inputs and their numbers stay the same, the kept
// evaluation stands, and State names that sameness (a number never given before,
// each time any of it changes; 0 where no evaluation is kept). The program and the
// cells are only compared after the pass that found them, never followed.
struct PathEquation {
    TCompiledEquation* program = nullptr;
    quint64 generation = 0;
    std::vector<TCell*> inputs;
    std::vector<QString> valueTexts; // the texts Values were read from
    std::vector<long double> values;
    bool valuesRead = false; // every value text read as a plain number
    TCompiledEquation::KeptEvaluation kept; // at values
    bool usable = false;
    quint64 state = 0;
    quint64 checkedInPass = 0;
};

std::unordered_map<const TCell*, PathEquation>& KeptPaths()
{
    static std::unordered_map<const TCell*, PathEquation> kept;
    return kept;
}
constexpr size_t kMaxKeptPaths = 20000;
quint64 g_pathStates = 0;
quint64 g_passes = 0;

// Brings E, what the last pass kept for Equation, up to date for this pass: kept when
// the program, the inputs and their numbers are still the same, else evaluated again.
void RenewPathEquation(PathEquation& e, TCell& equation, TCompiledEquation* program, quint64 pass)
{
    e.checkedInPass = pass;
    bool same = e.state != 0 && e.program == program && e.generation == CompiledEquationGeneration();
    size_t k = 0;
    bool sameInputs = true;
    for (const auto& child : equation.FChildren) {
        if (child->FCellType == kUncertaintyCell)
            continue;
        if (k == e.inputs.size() || e.inputs[k] != child.get()) {
            sameInputs = false;
            break;
        }
        ++k;
    }
    if (!sameInputs || k != e.inputs.size()) {
        e.inputs = CorrelationMatrixChildren(equation);
        e.valueTexts.assign(e.inputs.size(), QString());
        e.valuesRead = false;
        same = false;
    }
    e.values.resize(e.inputs.size());
    e.program = program;
    e.generation = CompiledEquationGeneration();
    e.usable = program && program->InputCount() == int(e.inputs.size());
    // A value text that is still the text read last time has the number read then.
    const bool valuesRead = e.valuesRead;
    e.valuesRead = false;
    for (size_t i = 0; e.usable && i < e.inputs.size(); ++i) {
        const QString& text = e.inputs[i]->FValue.Text;
        if (valuesRead && SameStorage(e.valueTexts[i], text))
            continue;
        long double v = 0;
        e.valueTexts[i] = text;
        e.usable = TwinNumber(text, v);
        if (same && !SameBits(v, e.values[i]))
            same = false;
        e.values[i] = v;
    }
    e.valuesRead = e.usable;
    if (!e.usable) {
        e.kept.ready = false;
        e.state = 0;
        return;
    }
    if (same)
        return;
    long double unchanged = 0;
    program->EvaluateAndKeep(e.values.data(), e.kept, unchanged);
    e.state = e.kept.ready ? ++g_pathStates : 0;
}

// What one level of a path gave for the value that came up to it: the rounded value
// the next level reads, or none (no finite value, so none above either). Stands for
// the same input of an equation in the same State and the same incoming number.
struct PathStepResult {
    quint64 state = 0;
    size_t index = 0;
    long double in = 0;
    long double out = 0;
    bool evaluated = false;
};

// What the pass worked out for the quantity at one place of the quantity list, kept
// for the next pass: the two perturbed values of its number and step as their texts
// read, and for each the result of every level of its path. Every part is checked
// against the numbers it came from before it is used.
struct KeptQuantity {
    QString valueText; // the value text X was read from, with this separator
    QChar separator;
    bool read = false;
    long double x = 0, h = 0;
    bool started = false; // Start holds the perturbed values of X and H
    std::array<long double, 2> start {};
    // The coefficient and contribution texts last written, with the numbers they were
    // written for, the rounded numbers they stand for and the separator they were
    // written with.
    QString coefficientText, contributionText;
    long double coefficient = 0, contribution = 0;
    long double roundedCoefficient = 0, roundedContribution = 0;
    QChar textSeparator;
    std::array<std::vector<PathStepResult>, 2> levels;
};

std::vector<KeptQuantity>& KeptQuantities()
{
    static std::vector<KeptQuantity> kept;
    return kept;
}

// Events are let run at most this often while the pass works without a wait window.
constexpr qint64 kPumpIntervalMs = 50;

} // namespace

void TCell::ComputeSensitivityByDifference(TSensitivityRoute route, TPassStart start)
{
    if (!SensitivityPassEnabled)
        return;
    // The calculation the caller just made, when it began here and nothing calculated since.
    const quint32 generation = CalculationGeneration();
    const bool calculated = start == TPassStart::JustCalculated && CalculationGenerationRoot() == this
        && FCalculatedIn == generation && CalculationAborted != 1;
    TEvaluationScope scope;
    CurrentTargetCell = nullptr;
    // The source list is read after the pass, so the numeric route builds it once,
    // at the end; until then every source holds the coefficient the list would
    // give it now (given in the same walk as the quantity list).
    try {
        if (NumericEvaluation)
            BuildQuantityListTakingSensitivities(*this);
        else
            BuildQuantityList();
    } catch (const EEvaluationRangeError&) {
        // Without coefficients for every quantity none are given: the old ones would
        // describe another model.
        QuantityList.Clear();
        ClearSensitivityResults(*this);
        ShowEvaluationError(GetString(22900));
        return;
    }
    if (NumericEvaluation)
        ClearSourceList();
    else
        BuildSourceList();
    long double Y0 = 0;
    if (FValue.Text.isEmpty() || !ReadNumber(FValue.Text, Y0)) {
        if (NumericEvaluation)
            BuildSourceList();
        return;
    }

    // Whatever happens inside, every perturbed value, the target cell, the progress
    // counters and the tree's guard are put back.
    struct Restore {
        std::vector<std::pair<TCell*, QString>> values;
        bool running = TreeEvaluationRunning;
        bool active = WaitProgressActive;
        int total = WaitProgressTotal, position = WaitProgressPosition;
        WaitWindowService* wait = nullptr; // the wait window, while this pass shows it
        void PutValuesBack()
        {
            for (auto it = values.rbegin(); it != values.rend(); ++it)
                it->first->FValue.Text = it->second;
            values.clear();
        }
        ~Restore()
        {
            if (wait)
                wait->Hide();
            PutValuesBack();
            CurrentTargetCell = nullptr;
            TreeEvaluationRunning = running;
            WaitProgressActive = active;
            WaitProgressTotal = total;
            WaitProgressPosition = position;
        }
    } restore;
    TreeEvaluationRunning = true;

    const int n = QuantityList.Count;
    WaitProgressActive = true;
    WaitProgressTotal = 2 * n;
    WaitProgressPosition = 0;
    // From 16 quantities the pass takes long enough to show the wait window.
    if (n > 15 && WaitWindow()) {
        restore.wait = WaitWindow();
        restore.wait->Show(GetString(21711));
    }
    QElapsedTimer sincePump;
    sincePump.start();
    auto advance = [n, wait = restore.wait, &sincePump] {
        ++WaitProgressPosition;
        if (wait) {
            wait->Progress(WaitProgressPosition, WaitProgressTotal);
        } else if (n > 15 && WaitProgressPosition % 16 == 0 && sincePump.elapsed() >= kPumpIntervalMs) {
            QCoreApplication::processEvents();
            sincePump.restart();
        }
    };

    // Each equation is parsed once; one the compiled route cannot take is evaluated as text.
    std::unordered_map<TCell*, TCompiledEquation*> programs;
    auto programOf = [&programs](TCell* equation) -> TCompiledEquation* {
        if (!CompiledEvaluation)
            return nullptr;
        auto it = programs.find(equation);
        if (it == programs.end())
            it = programs.emplace(equation, equation->CompiledProgram()).first;
        return it->second;
    };

    // The root value with Cell's value set to X, as text; empty when there is none.
    auto rootValueWith = [&](TCell* cell, long double x) -> QString {
        cell->FValue.Text = Num(x);
        if (cell->FCellType == kEquationCell)
            CurrentTargetCell = cell;
        if (route == TSensitivityRoute::WholeTree) {
            try {
                Calculate();
            } catch (const std::exception&) {
                return QString();
            }
        } else {
            for (TCell* p = cell->FParent; p; p = p->FParent)
                if (p->FCellType == kEquationCell && p != CurrentTargetCell)
                    p->RecomputeValueQuietly(programOf(p));
        }
        return FValue.Text;
    };

    // The same on numbers along the path, with every value rounded as its text would
    // be: 1 with the root's number in Y, 0 when the root gets no number, -1 when the
    // numbers cannot tell (the text route decides then). V is the perturbed value as
    // its text reads; Kept holds what each level gave it in the last pass.
    const bool onNumbers = NumericEvaluation && route == TSensitivityRoute::Path && !QuelvarMode;
    const quint64 pass = ++g_passes;
    if (onNumbers && KeptPaths().size() >= kMaxKeptPaths)
        KeptPaths().clear();
    std::vector<long double> args;
    // The path of the quantity being perturbed: the equation and input position of
    // each level, as far as the numbers can tell (Resolved levels; Complete when they
    // reach the root). The quantities of one equation share every level above their
    // own, so a level found for the last quantity is not looked up again.
    struct PathLevel {
        TCell* child = nullptr;
        PathEquation* equation = nullptr;
        size_t index = 0;
    };
    std::vector<PathLevel> path;
    size_t resolved = 0;
    bool complete = false;
    TCell* lastEquationCell = nullptr;
    PathEquation* lastEquation = nullptr;
    auto resolvePath = [&](TCell* cell) {
        const size_t lastResolved = resolved;
        const bool lastComplete = complete;
        TCell* child = cell;
        size_t level = 0;
        for (TCell* p = cell->FParent; p; child = p, p = p->FParent, ++level) {
            if (level < lastResolved && path[level].child == child) {
                // The levels from here on are those of the last quantity.
                resolved = lastResolved;
                complete = lastComplete;
                return;
            }
            if (level == path.size())
                path.emplace_back();
            PathLevel& known = path[level];
            known = PathLevel();
            resolved = level;
            complete = false;
            if (p->FCellType != kEquationCell)
                return;
            // Siblings share their equation: it is looked up once for all of them.
            if (p != lastEquationCell) {
                lastEquationCell = p;
                lastEquation = &KeptPaths()[p];
            }
            PathEquation& e = *lastEquation;
            if (e.checkedInPass != pass)
                RenewPathEquation(e, *p, CompiledEvaluation ? p->CompiledProgram() : nullptr, pass);
            if (!e.usable)
                return;
            const auto at = std::find(e.inputs.begin(), e.inputs.end(), child);
            if (at == e.inputs.end())
                return;
            known = PathLevel { child, &e, size_t(at - e.inputs.begin()) };
            if (p == this) {
                ++level;
                break;
            }
        }
        resolved = level;
        complete = true;
    };
    auto rootNumberWith = [&](long double v, std::vector<PathStepResult>& kept, long double& y) -> int {
        if (kept.size() < resolved)
            kept.resize(resolved);
        for (size_t level = 0; level < resolved; ++level) {
            const PathLevel& known = path[level];
            PathEquation& e = *known.equation;
            PathStepResult& step = kept[level];
            if (e.state == 0 || step.state != e.state || step.index != known.index || !SameBits(step.in, v)) {
                long double r = 0;
                bool evaluated = false;
                if (e.kept.ready) {
                    evaluated = e.program->EvaluateChanged(e.kept, int(known.index), v, r);
                } else {
                    args = e.values;
                    args[known.index] = v;
                    evaluated = e.program->EvaluateNumbers(args.data(), r);
                }
                step.state = e.state;
                step.index = known.index;
                step.in = v;
                step.evaluated = evaluated && std::isfinite(r);
                step.out = step.evaluated ? AsText(r) : 0;
            }
            if (!step.evaluated)
                return 0; // no value here, so none above
            v = step.out;
        }
        if (!complete)
            return -1;
        y = v;
        return 1;
    };

    // The perturbed root value as a number; False when there is none. X is the
    // perturbed value, Start the same as its text reads.
    bool valuesRewritten = false;
    auto perturbed = [&](TCell* cell, long double x, long double startValue, std::vector<PathStepResult>& kept,
                         long double& y) -> bool {
        if (onNumbers) {
            const int found = rootNumberWith(startValue, kept, y);
            if (found >= 0)
                return found == 1;
        }
        // Remember the value of the cell and of every ancestor the path route rewrites.
        valuesRewritten = true;
        for (TCell* p = cell; p; p = p->FParent)
            restore.values.emplace_back(p, p->FValue.Text);
        const QString text = rootValueWith(cell, x);
        restore.PutValuesBack();
        CurrentTargetCell = nullptr;
        return ReadNumber(text, y);
    };

    std::vector<KeptQuantity>& keptQuantities = KeptQuantities();
    if (keptQuantities.size() < size_t(n))
        keptQuantities.resize(size_t(n));
    for (int i = 1; i <= n; ++i) {
        QuantityEntry& e = QuantityList[i];
        TCell* cell = e.Cell;
        advance();
        CurrentTargetCell = nullptr;
        KeptQuantity& kept = keptQuantities[size_t(i - 1)];
        if (!kept.read || !SameStorage(kept.valueText, e.ValueText) || kept.separator != OwnDecimalSeparator) {
            kept.valueText = e.ValueText;
            kept.separator = OwnDecimalSeparator;
            kept.read = ReadNumber(e.ValueText, kept.x);
            kept.started = false;
        }
        if (!kept.read) {
            cell->FNumSensitivity.clear();
            cell->FNumContribution.clear();
            advance();
            continue;
        }
        const long double x = kept.x;
        const long double h = ExactStep(x, e.UncertaintyText);
        if (onNumbers) {
            resolvePath(cell);
            if (!kept.started || !SameBits(kept.h, h)) {
                kept.h = h;
                kept.start = { AsText(x - h), AsText(x + h) };
                kept.started = true;
            }
        }
        long double v1 = 0, v2 = 0;
        bool has1 = false, has2 = false;
        try {
            has1 = perturbed(cell, x - h, kept.start[0], kept.levels[0], v1);
            advance();
            has2 = perturbed(cell, x + h, kept.start[1], kept.levels[1], v2);
        } catch (...) {
            // The quantity is left without results, as it is while it is perturbed.
            cell->FNumSensitivity.clear();
            cell->FNumContribution.clear();
            throw;
        }
        CurrentTargetCell = nullptr;
        if (!has1 || !has2) {
            cell->FNumSensitivity.clear();
            cell->FNumContribution.clear();
            continue;
        }
        const long double c = ((v2 - Y0) / h + (Y0 - v1) / h) / 2;
        e.Sensitivity = double(c);
        // Most passes give most quantities the texts they gave last time: those are
        // not written or looked up again.
        if (kept.textSeparator != OwnDecimalSeparator) {
            kept.textSeparator = OwnDecimalSeparator;
            kept.coefficientText.clear();
            kept.contributionText.clear();
        }
        // The same number gives the same text without rounding it again (the
        // quotients of rounded values repeat exactly from pass to pass).
        auto textOf = [](long double number, long double& keptNumber, long double& keptRounded,
                          QString& keptText) -> const QString& {
            if (!keptText.isEmpty() && SameBits(number, keptNumber))
                return keptText;
            const long double rounded = std::isfinite(number) ? RoundToGeneralDigits(number) : number;
            if (keptText.isEmpty() || !SameBits(rounded, keptRounded)) {
                keptText = TwinTextRounded(number, rounded);
                keptRounded = rounded;
            }
            keptNumber = number;
            return keptText;
        };
        KeepText(cell->FNumSensitivity, textOf(c, kept.coefficient, kept.roundedCoefficient, kept.coefficientText));
        if (!FCombinedUncertainty.isEmpty())
            KeepText(cell->FNumContribution,
                textOf(static_cast<long double>(e.Uncertainty) * c, kept.contribution, kept.roundedContribution,
                    kept.contributionText));
        else
            cell->FNumContribution.clear();
    }

    CurrentTargetCell = nullptr;
    // The numbers left every text as the caller's calculation wrote it: calculating
    // again would write the same texts, so only the colours and hints are refreshed,
    // and the source list prepared at the start has only its coefficients to take.
    const bool unchanged = calculated && onNumbers && !valuesRewritten && generation == CalculationGeneration();
    if (unchanged)
        RefreshCalculatedCells(generation);
    else
        Calculate();
    WaitProgressActive = false;

    QuantityList.Clear();
    if (unchanged)
        CompletePreparedSourceList();
    else
        BuildSourceList();
    double total = 0;
    for (const TInfo_o_bunkach_typu_neistota& s : UncertaintySourceList)
        total += std::fabs(s.UncertaintyValue * s.Sensitivity);
    if (total > 0) {
        TInfo_o_bunkach_typu_neistota* largest = nullptr;
        double largestValue = -1;
        for (TInfo_o_bunkach_typu_neistota& s : UncertaintySourceList) {
            s.Cell->FLargestContribution = false;
            s.Contribution = s.UncertaintyValue * s.Sensitivity;
            if (std::fabs(s.Contribution) > largestValue) {
                largestValue = std::fabs(s.Contribution);
                largest = &s;
            }
        }
        if (largest)
            largest->Cell->FLargestContribution = true;
    }
}

bool TCell::ApplyImportedChartData(
    int subgroupCount, const QString& subgroupSizes, const QString& values, const QString& dates)
{
    CurrentTargetCell = nullptr;
    BuildQuantityList();
    BuildSourceList();
    TCell* source = UncertaintySourceList.empty() ? nullptr : UncertaintySourceList.front().Cell;
    // The data go only into a subgroup chart whose values the template leaves open;
    // anything else would turn another method's source into a chart behind the user's back.
    int refusal = 0;
    if (!source || source->FCellType != kUncertaintyCell)
        refusal = 22811;
    else if (source->FUncertaintyInput.TSN != 12)
        refusal = 22812;
    else if (source->FUncertaintyInput.VM_8.Lock != 0)
        refusal = 22813;
    if (refusal != 0) {
        MessageDlg(GetString(refusal), TMsgDlgType::mtError, mbCancel);
        return false;
    }
    // The new points replace the old ones; the range, operators and date format of
    // the old points go with them. The method, the chart options and the locks stay.
    TVstupStandardnejNeistoty& rec = source->FUncertaintyInput;
    rec.PM_8 = subgroupCount;
    rec.PBM_8 = subgroupSizes;
    rec.VM_8.Text = values;
    rec.DM_8 = dates;
    rec.Meral_8 = QString("@").repeated(std::max(subgroupCount, 0));
    rec.UR_8 = 0;
    rec.R_OD_8 = 1;
    rec.R_DO_8 = 9999;
    rec.FD_8 = ShortDateFormatText();
    Calculate();
    NewCellInfo.CellType = 0;
    if (CellToolService* tools = CellTools())
        tools->EditProperties(source);
    return true;
}

} // namespace orvek
