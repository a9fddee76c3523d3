// The law of propagation at an equation cell (numerical sensitivity coefficients,
// correlations, combined uncertainty), the effective degrees of freedom with the
// coverage factor and expanded uncertainty (the model-wide pass: sensitivity_pass.cpp).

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
#include "engine/evaluation_steps.h"
#include "engine/expression.h"
#include "engine/formula_arithmetic.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace orvek {

namespace {

// A number text as a typed number reads: a plain number, else the general reading of
// the trimmed text.
bool ReadNumber(const QString& text, long double& value)
{
    if (ReadPlainNumber(QStringView(text), value))
        return true;
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && TryStrToExtendedNeutral(trimmed, value);
}

bool ReadNumber(const TCellNumber& field, long double& value)
{
    return field.Read(value);
}

const QString kInfinite = QStringLiteral("Nekonecno");

QString RightHandSide(const QString& equation)
{
    const qsizetype equals = equation.indexOf(QLatin1Char('='));
    return equals >= 0 ? equation.mid(equals + 1) : equation;
}

// The step of the derivative of an input with value X and u (where HasU): in
// derivative mode 1 the u when it is not 0, else the exact step.
long double DerivativeStep(long double x, bool hasU, long double u)
{
    if (DerivativeMode == 1 && hasU && u != 0)
        return std::fabs(u);
    return ExactStep(x, hasU, u);
}

// The derivative from the values F+ at x + h and F- at x - h, with Y at x and Step
// (h as its text reads): the central difference, or the forward one in derivative
// mode 1, where F- is not taken. It counts only where the values and it are finite.
long double DifferenceQuotient(long double fPlus, long double fMinus, long double y, long double step)
{
    const long double forward = (fPlus - y) / step;
    return DerivativeMode == 1 ? forward : (forward + (y - fMinus) / step) / 2.0L;
}

// The steps of the law of propagation that both routes take, input after input: the
// value and u of input j (Route.Input), its coefficient by a difference quotient with
// the step of DerivativeStep and its term of the sum of squares (Route.Coefficient);
// then the correlation terms R, by the positions of the inputs in the matrix, of those
// with c and u (Route.Counted). False when the route stopped at an input. The route
// carries each step out, on the numbers of the texts or as formula texts.
template <class Route>
bool PropagateInputs(Route& route, size_t count, const QString& correlationMatrix, long double& R)
{
    for (size_t j = 0; j < count; ++j) {
        long double x = 0, u = 0;
        bool hasU = false;
        if (!route.Input(j, x, hasU, u) || !route.Coefficient(j, x, hasU, u))
            return false;
    }
    R = 0;
    if (!correlationMatrix.isEmpty()) {
        auto matrix = std::make_unique<TCorrelationMatrix>();
        quint8 size = 0;
        ParseCorrelationMatrix(correlationMatrix, size, *matrix);
        const int n = std::min<int>(int(count), 100);
        for (int j = 0; j < n; ++j) {
            long double cj = 0, uj = 0;
            if (!route.Counted(size_t(j), cj, uj))
                continue;
            for (int k = j + 1; k < n; ++k) {
                long double ck = 0, uk = 0;
                if (!route.Counted(size_t(k), ck, uk))
                    continue;
                const double r = (*matrix)[size_t(j)][size_t(k)];
                if (r != 0)
                    R += 2 * cj * ck * uj * uk * r;
            }
        }
    }
    return true;
}

} // namespace

// The steps of the propagation on formula texts (PropagateInputs): each coefficient is
// written into its input's cell as it is taken.
struct TCell::TTextsRoute {
    TCell& cell;
    const std::vector<TCell*>& inputs;
    const QStringList& values;
    const QString &y, &rhs;
    TCompiledEquation* program;
    const long double yValue;
    QString sum;

    bool Input(size_t j, long double& x, bool& hasU, long double& u)
    {
        TCell* child = inputs[j];
        if (!ReadNumber(child->FValue.Text, x)) {
            cell.FErrorText_ = GetString(1177);
            return false;
        }
        hasU = ReadNumber(child->FCombinedUncertainty, u);
        return true;
    }

    bool Coefficient(size_t j, long double x, bool hasU, long double u)
    {
        TCell* child = inputs[j];
        const long double h = DerivativeStep(x, hasU, u);
        const QString H = ExtendedText(h);
        if (IsZeroText(H))
            return true;
        QString c;
        if (program) {
            QStringList plus = values, minus = values;
            plus[qsizetype(j)] = ExtendedText(x + h);
            minus[qsizetype(j)] = ExtendedText(x - h);
            long double fPlus = 0, fMinus = 0, step = 0;
            if (program->EvaluateValue(plus, fPlus) && (DerivativeMode == 1 || program->EvaluateValue(minus, fMinus))
                && ReadFormulaNumber(H, step) && step != 0) {
                const long double d = DifferenceQuotient(fPlus, fMinus, yValue, step);
                if (std::isfinite(fPlus) && std::isfinite(fMinus) && std::isfinite(d))
                    c = ExtendedText(d);
            }
        }
        if (c.isEmpty()) {
            QString A = rhs, B = rhs;
            SubstituteSymbolValue(A, child->FSymbol.Text, ExtendedText(x + h));
            SubstituteSymbolValue(B, child->FSymbol.Text, ExtendedText(x - h));
            const QString F = "((" + A + ")-" + y + ")/" + H;
            const QString G = "(" + y + "-(" + B + "))/" + H;
            QString D = DerivativeMode == 1 ? F : "(" + F + "+" + G + ")/2.0";
            for (size_t k = 0; k < inputs.size(); ++k)
                if (k != j)
                    SubstituteSymbolValue(D, inputs[k]->FSymbol.Text, values[qsizetype(k)]);
            QString error;
            if (!EvaluateRemembered(D, c, &error)) {
                // A derivative the parser cannot take leaves the output without u.
                cell.FErrorText_ = error;
                return false;
            }
        }
        if (c.isEmpty()) {
            // Without its coefficient the input would silently drop out of u.
            if (!ParserErrorText.isEmpty())
                ShowEvaluationError(ParserErrorText);
            cell.FErrorText_ = ParserErrorText.isEmpty() ? GetString(1177) : ParserErrorText;
            return false;
        }
        child->FSensitivity_ = c;
        if (child->FCellType == kQuantityCell && child->FValueType == 1)
            child->TakeValueOnlyUncertainty();
        if (!sum.isEmpty())
            sum += '+';
        sum += "(" + c + ")^2*(" + child->FCombinedUncertainty + ")^2";
        return true;
    }

    // The coefficient and u as the cells hold them.
    bool Counted(size_t j, long double& c, long double& u) const
    {
        return ReadNumber(inputs[j]->FSensitivity, c) && ReadNumber(inputs[j]->FCombinedUncertainty, u);
    }
};

void TCell::ComputeOutputUncertainty()
{
    if (FCellType_ != kEquationCell || FValue_.Text.isEmpty())
        return;
    FCombinedUncertainty_.clear();
    FRelativeUncertainty_.clear();
    FRelativeExpandedUncertainty_.clear();

    // A child that must have u and has none (an active source, a quantity of value
    // type 0 or 2, an equation) leaves the cell without u.
    for (const auto& child : FChildren_) {
        if (!child->FCombinedUncertainty_.isEmpty())
            continue;
        const quint8 type = child->FCellType_;
        if ((type == kUncertaintyCell && child->FActive_)
            || (type == kQuantityCell && (child->FValueType_ == 0 || child->FValueType_ == 2)) || type == kEquationCell)
            return;
    }

    for (const auto& child : FChildren_)
        if (child->FCellType_ != kUncertaintyCell)
            child->FSensitivity_.clear();
    if (FDerivatives)
        FDerivatives->valid = false;
    // The route on numbers writes nothing unless it succeeds.
    if (NumericEvaluation && ComputeOutputUncertaintyOnNumbers())
        return;
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(*this);
    const QString y = FormulaOperand(FValue_.Text);
    const QString rhs = RightHandSide(FNormalizedEquation_);

    // The derivatives come from the equation parsed once, with the same operations on
    // the same numbers as the derivative text; the text is evaluated where that fails.
    QStringList symbols, values;
    for (TCell* child : inputs) {
        symbols << child->FSymbol.Text;
        values << NormalizeNumberText(child->FValue.Text.trimmed());
    }
    TCompiledEquation* program = CompiledEvaluation ? CompiledEquationFor(FNormalizedEquation_, symbols) : nullptr;
    long double yValue = 0;
    if (program && !ReadFormulaNumber(y, yValue))
        program = nullptr;

    TTextsRoute route { *this, inputs, values, y, rhs, program, yValue, {} };
    long double R = 0;
    if (!PropagateInputs(route, inputs.size(), FCorrelationMatrix_.Text, R))
        return;
    QString& sum = route.sum;

    if (sum.isEmpty())
        return;
    sum = EvaluateQuietly(sum);
    if (sum.isEmpty()) {
        if (!ParserErrorText.isEmpty())
            ShowEvaluationError(ParserErrorText);
        return;
    }
    for (const auto& child : FChildren_)
        if (child->FCellType == kUncertaintyCell && child->FActive)
            sum += "+(" + child->FCombinedUncertainty + ")^2";
    sum += "+(" + ExtendedText(R) + ")";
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
    FCombinedUncertainty_ = ExtendedText(std::sqrt(v));
    if (IsZeroText(FValue_.Text))
        FRelativeUncertainty_ = kInfinite;
    else
        FRelativeUncertainty_ = EvaluateQuietly("Abs(100*" + FCombinedUncertainty_ + "/" + y + ")");
}

namespace {

// AsText of the numbers last rounded: a coefficient's quotient is
// mostly the very number of the calculation before (an edit moves few of them), and
// is then not rounded again. An entry holds a number and its rounding (at first 0 and
// 0), so any number found in it is a number rounded before.
class TRoundingMemo {
public:
    long double AsText(long double x)
    {
        // Hashed by the bits of the number as a double: read from a register, where the
        // extended format's ten bytes would be stored and read back in parts.
        const double near = static_cast<double>(x);
        unsigned long long bits = 0;
        std::memcpy(&bits, &near, sizeof bits);
        Entry& entry = entries_[size_t((bits * 0x9E3779B97F4A7C15ULL) >> 58)];
        if (!IdenticalLongDoubles(entry.x, x))
            entry = { x, orvek::AsText(x) };
        return entry.rounded;
    }

private:
    struct Entry {
        long double x = 0, rounded = 0;
    };
    std::array<Entry, 64> entries_ {};
};

// The working storage of the propagation on numbers, kept from call to call; a call
// inside another (none is expected) takes storage of its own.
struct TPropagationScratch {
    std::vector<TCell*> inputs;
    std::vector<long double> x, u, args, c, derivative, terms, parts;
    std::vector<char> hasU, hasC;
    // Whether each input is a quantity given by its value only.
    std::vector<char> valueOnly;
    TCompiledEquation::KeptEvaluation kept;
    TRoundingMemo coefficients;
    bool inUse = false;
};

// The steps of the propagation on numbers (PropagateInputs), each rounded where its
// formula text holds a number as text. They write no result into the cells, so that
// the formula texts still decide when some step cannot go on numbers.
struct TNumbersRoute {
    TCompiledEquation* program;
    TPropagationScratch& w;
    TDerivativeEvaluations& made;
    const long double y;
    const bool record;
    // The scratch by the names the steps use.
    std::vector<TCell*>& inputs = w.inputs;
    std::vector<long double>&x = w.x, &u = w.u, &args = w.args, &c = w.c, &derivative = w.derivative, &terms = w.terms;
    std::vector<char>&hasU = w.hasU, &hasC = w.hasC, &valueOnly = w.valueOnly;
    TCompiledEquation::KeptEvaluation& kept = w.kept;

    bool ValueWith(size_t j, long double xj, long double& f)
    {
        if (kept.ready)
            return program->EvaluateChanged(kept, int(j), xj, f);
        args = x;
        args[j] = xj;
        return program->EvaluateNumbers(args.data(), f);
    }

    // The values F[0] with input j at Plus and F[1] at Minus (0 in derivative mode 1,
    // where it is not taken): on kept steps both go through the input's operations in
    // one call. Plus and Minus are stored numbers (the steps of the input), copied by
    // their bytes.
    bool ValuesWith(size_t j, const long double& plus, const long double& minus, long double (&f)[2])
    {
        if (DerivativeMode == 1) {
            f[1] = 0;
            return ValueWith(j, plus, f[0]);
        }
        if (!kept.ready)
            return ValueWith(j, plus, f[0]) && ValueWith(j, minus, f[1]);
        long double at[2];
        std::memcpy(&at[0], &plus, sizeof at[0]);
        std::memcpy(&at[1], &minus, sizeof at[1]);
        bool ok[2] = { false, false };
        program->EvaluateChangedMany(kept, int(j), at, 2, f, ok);
        return ok[0] && ok[1];
    }

    // The value and u of each input were read before the steps, and Coefficient takes
    // them from x, hasU and u where it uses them.
    bool Input(size_t, long double&, bool&, long double&) const { return true; }

    // The value of input j is x[j], its u u[j] where hasU[j]; its step is worked out
    // only when they are not those its steps were taken for.
    bool Coefficient(size_t j, long double, bool, long double)
    {
        if (made.stepHasU[j] != hasU[j] || !IdenticalStoredLongDoubles(made.stepX[j], x[j])
            || !IdenticalStoredLongDoubles(made.stepU[j], u[j])) {
            const long double h = DerivativeStep(x[j], hasU[j], u[j]);
            made.stepHasU[j] = hasU[j];
            made.stepX[j] = x[j];
            made.stepU[j] = u[j];
            made.h[j] = h;
            made.step[j] = h == 0 ? 0 : AsText(h);
            made.plus[j] = h == 0 ? 0 : AsText(x[j] + h);
            made.minus[j] = h == 0 ? 0 : AsText(x[j] - h);
        }
        if (made.h[j] == 0)
            return true;
        const long double step = made.step[j];
        if (step == 0)
            return false;
        long double f[2];
        if (!ValuesWith(j, made.plus[j], made.minus[j], f))
            return false;
        const long double fPlus = f[0], fMinus = f[1];
        const bool finite = std::isfinite(fPlus) && std::isfinite(fMinus);
        if (record && finite) {
            std::memcpy(&made.in[0][j], &made.minus[j], sizeof(long double));
            std::memcpy(&made.in[1][j], &made.plus[j], sizeof(long double));
            made.out[0][j] = fMinus;
            made.out[1][j] = fPlus;
            made.known[j] = 1;
        }
        const long double d = DifferenceQuotient(fPlus, fMinus, y, step);
        if (!finite || !std::isfinite(d))
            return false;
        hasC[j] = 1;
        derivative[j] = d;
        c[j] = w.coefficients.AsText(d);
        // A value-only input counts with u "0".
        if (valueOnly[j]) {
            hasU[j] = 1;
            u[j] = 0;
        }
        if (!hasU[j])
            return false;
        terms.push_back((c[j] * c[j]) * (u[j] * u[j]));
        return true;
    }

    bool Counted(size_t j, long double& cj, long double& uj) const
    {
        if (!hasC[j] || !hasU[j])
            return false;
        cj = c[j];
        uj = u[j];
        return true;
    }
};

} // namespace

bool TCell::ComputeOutputUncertaintyOnNumbers()
{
    TCompiledEquation* program = CompiledProgram();
    long double y = 0;
    if (!program || !FValue_.Text.Plain(y))
        return false;
    static TPropagationScratch shared;
    std::unique_ptr<TPropagationScratch> own;
    TPropagationScratch& w = shared.inUse ? *(own = std::make_unique<TPropagationScratch>()) : shared;
    struct Release {
        TPropagationScratch& w;
        ~Release() { w.inUse = false; }
    } release { w };
    w.inUse = true;
    std::vector<TCell*>& inputs = w.inputs;
    inputs.clear();
    for (const auto& child : FChildren_)
        if (child->FCellType_ != kUncertaintyCell)
            inputs.push_back(child.get());
    const size_t n = inputs.size();
    if (program->InputCount() != int(n))
        return false;
    std::vector<long double>&x = w.x, &u = w.u, &args = w.args;
    std::vector<char>&hasU = w.hasU, &valueOnly = w.valueOnly;
    x.resize(n);
    u.resize(n);
    args.resize(n);
    hasU.assign(n, 0);
    valueOnly.resize(n);
    for (size_t j = 0; j < n; ++j) {
        if (!inputs[j]->FValue_.Text.Plain(x[j]))
            return false;
        valueOnly[j] = inputs[j]->FCellType_ == kQuantityCell && inputs[j]->FValueType_ == 1;
        const TCellNumber& uField = inputs[j]->FCombinedUncertainty_;
        hasU[j] = !uField.isEmpty();
        if (!hasU[j])
            u[j] = 0;
        else if (!uField.Plain(u[j]))
            return false;
    }

    // The coefficients: the quotients of the compiled equation at x +- h, h and every
    // perturbed input rounded as their texts are.
    std::vector<long double>&c = w.c, &derivative = w.derivative, &terms = w.terms;
    std::vector<char>& hasC = w.hasC;
    // A coefficient and its quotient are read only where HasC says they were taken.
    c.resize(n);
    derivative.resize(n);
    hasC.assign(n, 0);
    terms.clear();
    // The steps of each input, kept with the evaluations: an input whose value and u
    // are those of the last calculation has the same steps.
    if (!FDerivatives)
        FDerivatives = std::make_unique<TDerivativeEvaluations>();
    TDerivativeEvaluations& made = *FDerivatives;
    if (made.Count() != n) {
        made.Resize(n);
        made.stepMode = -1;
    }
    if (made.stepMode != DerivativeMode) {
        made.stepMode = DerivativeMode;
        for (std::span<long double> list : { made.stepX, made.stepU, made.h, made.step, made.plus, made.minus })
            std::fill(list.begin(), list.end(), 0);
        std::fill(made.stepHasU.begin(), made.stepHasU.end(), 2);
    }
    // The evaluations of the central differences are kept for the sensitivity pass.
    const bool record = DerivativeMode != 1;
    made.valid = record;
    if (record) {
        std::copy(x.begin(), x.end(), made.values.begin());
        std::fill(made.known.begin(), made.known.end(), 0);
    }
    // Each quotient changes one input: only the steps depending on it run again.
    TCompiledEquation::KeptEvaluation& kept = w.kept;
    long double atX = 0;
    program->EvaluateAndKeep(x.data(), kept, atX);
    TNumbersRoute route { program, w, made, y, record };
    long double R = 0;
    if (!PropagateInputs(route, n, FCorrelationMatrix_.Text, R))
        return false;

    long double variance = 0;
    if (!terms.empty()) {
        long double sum = 0;
        if (!SumAsFormula(terms, sum) || !std::isfinite(R))
            return false;
        std::vector<long double>& parts = w.parts;
        parts.assign(1, AsText(sum));
        for (const auto& child : FChildren_) {
            if (child->FCellType_ != kUncertaintyCell || !child->FActive_)
                continue;
            long double uc = 0;
            if (!child->FCombinedUncertainty_.Plain(uc))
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
        inputs[j]->FSensitivity_.SetNumber(derivative[j], c[j]);
        if (valueOnly[j])
            inputs[j]->TakeValueOnlyUncertainty();
    }
    if (terms.empty())
        return true;
    ParserErrorText.clear();
    if (variance < 0) {
        ShowEvaluationError(GetString(637));
        return true;
    }
    FCombinedUncertainty_.SetNumber(std::sqrt(AsText(variance)));
    if (FValue_.Text.IsZero())
        FRelativeUncertainty_ = kInfinite;
    else
        TakeRelativeUncertainty(FRelativeUncertainty_, FCombinedUncertainty_, FValue_.Text, TRelativeForm::Equation);
    return true;
}

namespace {

// The u and the degrees of freedom one input counts with in the effective degrees of
// freedom, read as their texts read.
struct TDofInput {
    bool uSet = false, uRead = false;
    long double u = 0;
    bool nuSet = false, nuZero = false, nuInfinite = false, nuRead = false;
    long double nu = 0;
};

// From two fields of a cell: a computed number is "0" only as zero.
void ReadDofInput(const TCellNumber& u, const TCellNumber& nu, TDofInput& in)
{
    // Two plain numbers, the second not zero, tell everything by their numbers.
    if (u.Plain(in.u) && nu.Plain(in.nu) && in.nu != 0) {
        in.uSet = in.uRead = in.nuSet = in.nuRead = true;
        in.nuZero = in.nuInfinite = false;
        return;
    }
    in.uSet = !u.isEmpty();
    in.uRead = in.uSet && u.Read(in.u);
    in.nuSet = !nu.isEmpty();
    in.nuInfinite = nu.IsInfinite();
    in.nuRead = in.nuSet && !in.nuInfinite && nu.Read(in.nu);
    long double zero = 1;
    in.nuZero = nu.Plain(zero) && zero == 0 && nu.Text() == QLatin1String("0");
}

// ReadNumber of a record's text. Degrees of freedom are mostly typed as whole numbers,
// which read as their exact value (at most 18 digits are exact in a long double).
bool ReadRecordNumber(const QString& text, long double& value)
{
    const qsizetype n = text.size();
    if (n > 0 && n <= 18) {
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
        unsigned long long whole = 0;
        qsizetype i = 0;
        for (; i < n && chars[i] >= u'0' && chars[i] <= u'9'; ++i)
            whole = whole * 10 + unsigned(chars[i] - u'0');
        if (i == n) {
            value = static_cast<long double>(whole);
            return true;
        }
    }
    return ReadNumber(text, value);
}

// From the texts of a source record. A text that one of the cell's own fields holds as
// the very same text (the u a source copies from its record) is taken as that field's
// number, read when it was set, rather than read again.
void ReadDofInput(
    const QString& u, const QString& nu, const TCellNumber& uField, const TCellNumber& nuField, TDofInput& in)
{
    in.uSet = !u.isEmpty();
    in.uRead = in.uSet && (SameText(uField.Text(), u) ? uField.Read(in.u) : ReadRecordNumber(u, in.u));
    in.nuSet = !nu.isEmpty();
    in.nuInfinite = nu == kInfinite;
    in.nuRead = in.nuSet && !in.nuInfinite
        && (SameText(nuField.Text(), nu) ? nuField.Read(in.nu) : ReadRecordNumber(nu, in.nu));
    in.nuZero = nu == QLatin1String("0");
}

} // namespace

void TCell::ComputeDegreesOfFreedom()
{
    FDegreesOfFreedom_.clear();
    long double uCell = 0;
    if (!ReadNumber(FCombinedUncertainty_, uCell))
        return;
    try {
        // One pass reads what each child counts with, once, and sums the terms of the
        // counted children in order up to the first that cannot count (Stop). A counted
        // child without degrees of freedom leaves the cell without them before anything
        // is written.
        const size_t n = FChildren_.size();
        size_t stop = n;
        bool allInfinite = true;
        long double sigma = 0;
        for (size_t i = 0; i < n; ++i) {
            // What the child counts with: an equation, a quantity with u from its
            // sources or a source with parts by their own fields, another active
            // source by its record; nothing else counts.
            const TCell& child = *FChildren_[i];
            const quint8 type = child.FCellType_;
            TDofInput in;
            if (type == kEquationCell || (type == kQuantityCell && child.FValueType_ == 0)
                || (type == kUncertaintyCell && child.FActive_ && !child.FChildren_.empty()))
                ReadDofInput(child.FCombinedUncertainty_, child.FDegreesOfFreedom_, in);
            else if (type == kUncertaintyCell && child.FActive_)
                ReadDofInput(child.FUncertaintyInput_.HSN, GetDegreesOfFreedomText(child.FUncertaintyInput_),
                    child.FCombinedUncertainty_, child.FDegreesOfFreedom_, in);
            else
                continue;
            if (!in.nuSet)
                return;
            if (!in.nuInfinite)
                allInfinite = false;
            if (stop < n)
                continue;
            // A child without a coefficient counts with 1, which it is given below.
            long double c = 1;
            const bool finiteNu = !in.nuZero && !in.nuInfinite;
            if (in.uSet && finiteNu && in.uRead && (child.FSensitivity_.isEmpty() || child.FSensitivity_.Read(c))
                && in.nuRead) {
                const long double uc = in.u * c;
                sigma += uc * uc * uc * uc / in.nu;
                continue;
            }
            const bool acceptable = in.uSet && !in.nuZero && in.uRead && (in.nuInfinite || in.nuRead);
            if (!acceptable)
                stop = i;
        }
        const bool infinite = n > 0 && allInfinite;
        if (infinite)
            FDegreesOfFreedom_ = kInfinite;

        if (!infinite) {
            // The children up to the one that cannot count take the coefficient 1 where
            // they have none; that one leaves the cell without degrees of freedom.
            static const TCellNumber one(QStringLiteral("1"));
            for (size_t i = 0; i < n && i <= stop; ++i)
                if (FChildren_[i]->FSensitivity_.isEmpty())
                    FChildren_[i]->FSensitivity_ = one;
            if (stop < n)
                return;
            if (sigma == 0) {
                FDegreesOfFreedom_ = kInfinite;
            } else {
                const long double nuEff = uCell * uCell * uCell * uCell / sigma;
                if (nuEff > 1e6L)
                    FDegreesOfFreedom_ = QStringLiteral("1000000");
                else
                    FDegreesOfFreedom_.SetNumber(nuEff);
                if (FDegreesOfFreedom_.IsZero() && FDegreesOfFreedom_ == QLatin1String("0"))
                    FDegreesOfFreedom_.clear();
            }
        }

        if (FCellType_ != kEquationCell || FDegreesOfFreedom_.isEmpty())
            return;
        if (FCoverage_ < 3) {
            // Fewer than one degree of freedom takes the first row of the table.
            long double nu = 0;
            const bool read = FDegreesOfFreedom_.Read(nu);
            double factor = 0;
            if (!NumericEvaluation) {
                FCoverageFactor_.Text
                    = StudentTFactorText(read && nu < 1 ? QStringLiteral("1") : FDegreesOfFreedom_.Text(), FCoverage_);
            } else if (FDegreesOfFreedom_.IsInfinite()) {
                FCoverageFactor_.Text.SetNumber(StudentTFactorOfWhole(INT_MAX, FCoverage_, factor) ? factor : 0);
            } else if (read && nu < 1) {
                FCoverageFactor_.Text.SetNumber(StudentTFactorOfWhole(1, FCoverage_, factor) ? factor : 0);
            } else if (read && FDegreesOfFreedom_.Plain(nu) && nu <= 1e6L) {
                // The whole number of a plain text of at most 1,000,000 is its number cut.
                if (StudentTFactorOfWhole(int(std::floor(nu)), FCoverage_, factor))
                    FCoverageFactor_.Text.SetNumber(factor);
                else
                    FCoverageFactor_.Text.clear();
            } else {
                FCoverageFactor_.Text = StudentTFactorText(FDegreesOfFreedom_.Text(), FCoverage_);
            }
        }
        long double k = 0, u = 0;
        FExpandedUncertainty_.clear();
        FRelativeExpandedUncertainty_.clear();
        if (FCoverageFactor_.Text.Read(k) && FCombinedUncertainty_.Read(u)) {
            // The factor as the product's formula holds it: its text normalised, which
            // reads as the field's own number when that is a plain number.
            QString k_;
            auto factorText = [&]() -> const QString& {
                if (k_.isEmpty())
                    k_ = NormalizeNumberText(FCoverageFactor_.Text);
                return k_;
            };
            long double kNumber = 0;
            const bool kPlain
                = FCoverageFactor_.Text.Plain(kNumber) || ReadPlainNumber(QStringView(factorText()), kNumber);
            // K x the field rounded to the significant digits shown, as "K*R" of the
            // rounded text evaluates. On numbers the rounded number is worked out
            // without its text where the number tells it.
            auto product = [&](const TCellNumber& field, TCellNumber& result) {
                long double r = 0;
                if (NumericEvaluation && kPlain && field.Plain(r)) {
                    double x = 0;
                    const bool rounded = field.IsZero()
                        ? (r = 0, true)
                        : field.ReadDouble(x) && SignificantNumber(SignificantDigits, x, r);
                    if (rounded && std::isfinite(kNumber * r)) {
                        ParserErrorText.clear();
                        result.SetNumber(kNumber * r);
                        return;
                    }
                }
                const QString rounded = FormatSignificantText(SignificantDigits, field);
                if (rounded.isEmpty())
                    return;
                if (NumericEvaluation && kPlain && ReadPlainNumber(QStringView(rounded), r)
                    && std::isfinite(kNumber * r)) {
                    ParserErrorText.clear();
                    result.SetNumber(kNumber * r);
                } else {
                    result = EvaluateQuietly(factorText() + "*" + rounded);
                }
            };
            product(FCombinedUncertainty_, FExpandedUncertainty_);
            product(FRelativeUncertainty_, FRelativeExpandedUncertainty_);
        }
    } catch (const std::exception&) {
        // Errors of these steps end the operation; what was set stays.
    }
}

bool TCell::ApplyImportedChartData(
    int subgroupCount, const QString& subgroupSizes, const QString& values, const QString& dates)
{
    CurrentTargetCell = nullptr;
    BuildQuantityList();
    BuildSourceList();
    TCell* source = SourceListRows.empty() ? nullptr : SourceListRows.front().Cell;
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
    TVstupStandardnejNeistoty& rec = source->FUncertaintyInput_;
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
