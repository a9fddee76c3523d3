#include "engine/result_warnings.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "core/text_pieces.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvek {

namespace {

constexpr int kTextSharedInputs = 25800;
constexpr int kTextSharedInputsOf = 25801;
constexpr int kTextDofWithCorrelations = 25802;
constexpr int kTextDofWithCorrelationsTypedK = 25803;

bool HasSubEquation(const TCell& equation)
{
    for (const auto& child : equation.FChildren)
        if (child->FCellType == kEquationCell)
            return true;
    return false;
}

void CollectCorrelations(const TCell& equation, TCorrelationMatrix& matrix, std::vector<TEnteredCorrelation>& out)
{
    if (!equation.FCorrelationMatrix.Text.isEmpty()) {
        quint8 size = 0;
        ParseCorrelationMatrix(equation.FCorrelationMatrix.Text, size, matrix);
        const std::vector<TCell*> inputs = CorrelationMatrixChildren(equation);
        const size_t n = std::min<size_t>(inputs.size(), 100);
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = j + 1; k < n; ++k) {
                // The cell of row k + 1, column j + 1: the one the calculation reads.
                const double r = matrix[j][k];
                if (r == 0)
                    continue;
                TEnteredCorrelation e;
                e.Equation = &equation;
                e.First = inputs[j];
                e.Second = inputs[k];
                e.Coefficient = r;
                long double cj = 0, ck = 0, uj = 0, uk = 0;
                e.HasTerm = inputs[j]->FSensitivity.Read(cj) && inputs[k]->FSensitivity.Read(ck)
                    && inputs[j]->FCombinedUncertainty.Read(uj) && inputs[k]->FCombinedUncertainty.Read(uk);
                if (e.HasTerm)
                    e.Term = 2 * cj * ck * uj * uk * r;
                out.push_back(e);
            }
        }
    }
    for (const auto& child : equation.FChildren)
        if (child->FCellType == kEquationCell)
            CollectCorrelations(*child, matrix, out);
}

// The quantities that stand in more than one cell of a model: a cell of a quantity with
// the same symbol, value and standard uncertainty as another is taken for the same
// quantity. Each such quantity is a component, numbered from 0.
struct Components {
    QHash<const TCell*, int> of; // the component of a quantity cell
    QStringList symbols; // by component
    // Correlations entered between two cells of different components, by component.
    struct Pair {
        int first = 0, second = 0;
        double r = 0;
    };
    std::vector<Pair> correlated;
    // The coefficient entered between two inputs, by their cells.
    QHash<std::pair<const TCell*, const TCell*>, double> entered;
};

struct QuantityCell {
    const TCell* cell = nullptr;
    long double value = 0, u = 0;
};

// The quantity cells with an uncertainty below Equation, in tree order, with the count
// of the cells of each symbol.
void CollectQuantities(const TCell& equation, std::vector<QuantityCell>& cells, QHash<QString, int>& count)
{
    for (const auto& child : equation.FChildren) {
        if (child->FCellType == kEquationCell) {
            CollectQuantities(*child, cells, count);
        } else if (child->FCellType == kQuantityCell) {
            QuantityCell q;
            q.cell = child.get();
            if (!child->FValue.Text.Read(q.value) || !child->FCombinedUncertainty.Read(q.u) || q.u == 0)
                continue;
            cells.push_back(q);
            ++count[child->FSymbol.Text];
        }
    }
}

void FindComponents(const TCell& root, Components& components)
{
    std::vector<QuantityCell> cells;
    QHash<QString, int> count;
    CollectQuantities(root, cells, count);
    // The cells of the symbols that stand more than once, by symbol in tree order.
    QHash<QString, int> groupOf;
    std::vector<std::vector<QuantityCell>> groups;
    for (const QuantityCell& q : cells) {
        const QString& symbol = q.cell->FSymbol.Text;
        if (count.value(symbol) < 2)
            continue;
        const auto found = groupOf.constFind(symbol);
        const int group = found == groupOf.constEnd() ? int(groups.size()) : *found;
        if (group == int(groups.size())) {
            groupOf.insert(symbol, group);
            groups.emplace_back();
        }
        groups[size_t(group)].push_back(q);
    }
    for (const std::vector<QuantityCell>& group : groups) {
        std::vector<int> component(group.size(), -1);
        for (size_t i = 0; i < group.size(); ++i) {
            if (component[i] >= 0)
                continue;
            int id = -1;
            for (size_t j = i + 1; j < group.size(); ++j) {
                if (component[j] >= 0 || group[j].value != group[i].value || group[j].u != group[i].u)
                    continue;
                if (id < 0) {
                    id = int(components.symbols.size());
                    components.symbols << group[i].cell->FSymbol.Text;
                    component[i] = id;
                    components.of.insert(group[i].cell, id);
                }
                component[j] = id;
                components.of.insert(group[j].cell, id);
            }
        }
    }
}

// What an input brings to the uncertainty of the equations above it: its variance, and
// how much of each shared quantity it carries (the quantity's u times the product of
// the coefficients from the quantity up to the input; empty for none).
struct Spread {
    long double variance = 0;
    std::vector<long double> loads;
};

long double Covariance(const Spread& a, const Spread& b, const Components& components)
{
    if (a.loads.empty() || b.loads.empty())
        return 0;
    long double sum = 0;
    for (size_t s = 0; s < a.loads.size(); ++s)
        sum += a.loads[s] * b.loads[s];
    for (const Components::Pair& p : components.correlated)
        sum += p.r
            * (a.loads[size_t(p.first)] * b.loads[size_t(p.second)]
                + a.loads[size_t(p.second)] * b.loads[size_t(p.first)]);
    return sum;
}

// Marks the shared quantities through which A and B are correlated.
void MarkSharedQuantities(const Spread& a, const Spread& b, const Components& components, std::vector<char>& marks)
{
    for (size_t s = 0; s < a.loads.size(); ++s)
        if (a.loads[s] != 0 && b.loads[s] != 0)
            marks[s] = 1;
    for (const Components::Pair& p : components.correlated) {
        const size_t f = size_t(p.first), g = size_t(p.second);
        if ((a.loads[f] != 0 && b.loads[g] != 0) || (a.loads[g] != 0 && b.loads[f] != 0))
            marks[f] = marks[g] = 1;
    }
}

// The coefficients of the inputs of Equation: those its calculation wrote, or, for a
// model shown with its stored results (the coefficients are not stored), central
// differences of the equation at the values the cells hold. False where an input has
// neither.
bool InputCoefficients(const TCell& equation, const std::vector<TCell*>& inputs, std::vector<long double>& c)
{
    const size_t n = inputs.size();
    c.assign(n, 0);
    std::vector<long double> x(n, 0);
    bool computed = true;
    for (size_t k = 0; k < n; ++k) {
        if (!inputs[k]->FSensitivity.Read(c[k]))
            computed = false;
        if (!inputs[k]->FValue.Text.Read(x[k]))
            return false;
    }
    if (computed)
        return true;
    QStringList symbols;
    for (const TCell* input : inputs)
        symbols << input->FSymbol.Text;
    TCompiledEquation* program = CompiledEquationFor(equation.FNormalizedEquation, symbols);
    if (!program || program->InputCount() != int(n))
        return false;
    std::vector<long double> args = x;
    for (size_t k = 0; k < n; ++k) {
        if (inputs[k]->FSensitivity.Read(c[k]))
            continue;
        long double u = 0;
        inputs[k]->FCombinedUncertainty.Read(u);
        const long double h = x[k] != 0 ? std::fabs(x[k]) / 1e7L : (u != 0 ? std::fabs(u) / 1000 : 1e-10L);
        long double plus = 0, minus = 0;
        args[k] = x[k] + h;
        const bool up = program->EvaluateNumbers(args.data(), plus);
        args[k] = x[k] - h;
        const bool down = program->EvaluateNumbers(args.data(), minus);
        args[k] = x[k];
        if (!up || !down || !std::isfinite(plus) || !std::isfinite(minus))
            return false;
        c[k] = (plus - minus) / (2 * h);
    }
    return true;
}

// The variance of Cell as its calculation takes it (each input with the u it shows,
// correlated only where a correlation is entered); False where some number the
// calculation used does not read.
bool EnteredVariance(const TCell& cell, const Components& components, long double& variance)
{
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(cell);
    std::vector<long double> c, u(inputs.size(), 0);
    if (!InputCoefficients(cell, inputs, c))
        return false;
    variance = 0;
    for (size_t k = 0; k < inputs.size(); ++k) {
        if (!inputs[k]->FCombinedUncertainty.Read(u[k]))
            return false;
        variance += c[k] * c[k] * u[k] * u[k];
        for (size_t j = 0; j < k; ++j) {
            const auto entered = components.entered.constFind({ inputs[j], inputs[k] });
            if (entered != components.entered.constEnd())
                variance += 2 * c[j] * c[k] * u[j] * u[k] * *entered;
        }
    }
    for (const auto& child : cell.FChildren) {
        long double s = 0;
        if (child->FCellType != kUncertaintyCell || !child->FActive)
            continue;
        if (!child->FCombinedUncertainty.Read(s))
            return false;
        variance += s * s;
    }
    return true;
}

// The spread of Cell with the shared quantities counted once; False where some
// uncertainty or coefficient the calculation used does not read as a number.
bool Propagate(const TCell& cell, const Components& components, Spread& out, TSharedInputs& result)
{
    const size_t m = size_t(components.symbols.size());
    out.variance = 0;
    out.loads.clear();
    if (cell.FCellType == kQuantityCell) {
        long double u = 0;
        if (!cell.FCombinedUncertainty.Read(u))
            return false;
        out.variance = u * u;
        const auto it = components.of.constFind(&cell);
        if (it != components.of.constEnd()) {
            out.loads.assign(m, 0);
            out.loads[size_t(*it)] = u;
        }
        return true;
    }
    if (cell.FCellType != kEquationCell)
        return false;
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(cell);
    const size_t n = inputs.size();
    std::vector<Spread> spreads(n);
    std::vector<long double> c;
    if (!InputCoefficients(cell, inputs, c))
        return false;
    for (size_t k = 0; k < n; ++k)
        if (!Propagate(*inputs[k], components, spreads[k], result))
            return false;
    for (const auto& child : cell.FChildren) {
        if (child->FCellType != kUncertaintyCell || !child->FActive)
            continue;
        long double u = 0;
        if (!child->FCombinedUncertainty.Read(u))
            return false;
        out.variance += u * u;
    }
    std::vector<char> meetingInputs(n, 0), meetingQuantities(m, 0);
    bool met = false;
    for (size_t k = 0; k < n; ++k) {
        out.variance += c[k] * c[k] * spreads[k].variance;
        if (!spreads[k].loads.empty()) {
            out.loads.resize(m, 0);
            for (size_t s = 0; s < m; ++s)
                out.loads[s] += c[k] * spreads[k].loads[s];
        }
        for (size_t l = k + 1; l < n; ++l) {
            long double covariance = 0;
            const auto entered = components.entered.constFind({ inputs[k], inputs[l] });
            if (entered != components.entered.constEnd()) {
                covariance = *entered * std::sqrt(spreads[k].variance * spreads[l].variance);
            } else {
                covariance = Covariance(spreads[k], spreads[l], components);
                if (covariance != 0) {
                    met = true;
                    meetingInputs[k] = meetingInputs[l] = 1;
                    MarkSharedQuantities(spreads[k], spreads[l], components, meetingQuantities);
                }
            }
            out.variance += 2 * c[k] * c[l] * covariance;
        }
    }
    if (met) {
        TSharedInputs::Meeting meeting;
        meeting.Equation = &cell;
        for (size_t k = 0; k < n; ++k)
            if (meetingInputs[k])
                meeting.Inputs << inputs[k]->FSymbol.Text;
        for (size_t s = 0; s < m; ++s)
            if (meetingQuantities[s] && !meeting.Quantities.contains(components.symbols[qsizetype(s)]))
                meeting.Quantities << components.symbols[qsizetype(s)];
        result.Meetings.push_back(meeting);
    }
    return true;
}

TSharedInputs SharedInputsWith(
    const TCell& root, const std::vector<TEnteredCorrelation>* known, std::vector<TEnteredCorrelation>& own)
{
    TSharedInputs result;
    // Inputs of one equation are different quantities; only sub-equations can share.
    if (root.FCellType != kEquationCell || !HasSubEquation(root))
        return result;
    Components components;
    FindComponents(root, components);
    if (components.symbols.isEmpty())
        return result;
    if (!known) {
        own = EnteredCorrelations(root);
        known = &own;
    }
    for (const TEnteredCorrelation& e : *known) {
        components.entered.insert({ e.First, e.Second }, e.Coefficient);
        const auto first = components.of.constFind(e.First), second = components.of.constFind(e.Second);
        if (first != components.of.constEnd() && second != components.of.constEnd() && *first != *second)
            components.correlated.push_back({ *first, *second, e.Coefficient });
    }
    Spread spread;
    long double entered = 0;
    if (!Propagate(root, components, spread, result) || !(spread.variance >= 0)
        || !EnteredVariance(root, components, entered) || !(entered >= 0)) {
        result.Meetings.clear();
        return result;
    }
    result.Shared = true;
    result.Counted = std::sqrt(spread.variance);
    result.AsEntered = std::sqrt(entered);
    // Nested equations report before the ones above them; the list reads from the top.
    std::reverse(result.Meetings.begin(), result.Meetings.end());
    return result;
}

// Whether U2 differs from U in the digits the results show of U: their texts differ and
// by at least half a unit of U's last shown digit, so that no rounding of equal numbers
// counts.
bool DiffersInShownDigits(long double u, long double u2)
{
    const int digits = std::clamp<int>(SignificantDigits, 1, 15);
    if (FormatSignificantText(digits, FloatToGeneralText(u)) == FormatSignificantText(digits, FloatToGeneralText(u2)))
        return false;
    if (!(u > 0))
        return true;
    const long double unit = std::pow(10.0L, std::floor(std::log10(u)) - digits + 1);
    return std::fabs(u - u2) >= unit / 2;
}

// A tooltip shows a line of plain text as long as it is: a warning is broken at blanks
// into lines of about this many characters.
constexpr qsizetype kHintLineWidth = 72;

QString WrappedHintLines(const QString& text)
{
    QString wrapped;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > kHintLineWidth) {
            wrapped += LineEnd;
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += QLatin1Char(' ');
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

} // namespace

std::vector<TEnteredCorrelation> EnteredCorrelations(const TCell& root)
{
    std::vector<TEnteredCorrelation> out;
    if (root.FCellType != kEquationCell)
        return out;
    auto matrix = std::make_unique<TCorrelationMatrix>();
    CollectCorrelations(root, *matrix, out);
    return out;
}

TSharedInputs SharedInputs(const TCell& root)
{
    std::vector<TEnteredCorrelation> own;
    return SharedInputsWith(root, nullptr, own);
}

QStringList ResultWarnings(const TCell& root)
{
    QStringList warnings;
    if (root.FCellType != kEquationCell)
        return warnings;
    const bool finiteDof = !root.FDegreesOfFreedom.isEmpty() && !root.FDegreesOfFreedom.IsInfinite();
    std::vector<TEnteredCorrelation> correlations;
    if (finiteDof)
        correlations = EnteredCorrelations(root);

    long double u = 0;
    if (root.FCombinedUncertainty.Read(u)) {
        std::vector<TEnteredCorrelation> own;
        const TSharedInputs shared = SharedInputsWith(root, finiteDof ? &correlations : nullptr, own);
        if (shared.Shared && !shared.Meetings.empty() && DiffersInShownDigits(shared.AsEntered, shared.Counted)) {
            QStringList meetings;
            for (const TSharedInputs::Meeting& m : shared.Meetings)
                meetings << GetString(kTextSharedInputsOf,
                    { m.Inputs.join(QStringLiteral(", ")), m.Equation->FSymbol.Text,
                        m.Quantities.join(QStringLiteral(", ")) });
            warnings << GetString(kTextSharedInputs,
                { meetings.join(QStringLiteral("; ")), root.FSymbol.Text,
                    FormatSignificantText(SignificantDigits, root.FCombinedUncertainty),
                    FormatSignificantText(SignificantDigits, FloatToGeneralText(shared.Counted)) });
        }
    }

    if (finiteDof) {
        QStringList equations;
        // A correlation counts between two inputs that both have an uncertainty (the
        // coefficients are not stored with a model).
        for (const TEnteredCorrelation& e : correlations) {
            long double first = 0, second = 0;
            if (e.First->FCombinedUncertainty.Read(first) && e.Second->FCombinedUncertainty.Read(second) && first != 0
                && second != 0 && !equations.contains(e.Equation->FSymbol.Text))
                equations << e.Equation->FSymbol.Text;
        }
        if (!equations.isEmpty()) {
            const QString dof = IntegerPartText(root.FDegreesOfFreedom);
            const QString where = equations.join(QStringLiteral(", "));
            if (root.FCoverage < 3)
                warnings << GetString(
                    kTextDofWithCorrelations, { dof, FormatSignificantText(4, root.FCoverageFactor.Text), where });
            else
                warnings << GetString(kTextDofWithCorrelationsTypedK, { dof, where });
        }
    }
    return warnings;
}

QString ResultWarningsHint(const TCell& cell)
{
    QString hint;
    if (cell.FParent || cell.FCellType != kEquationCell)
        return hint;
    for (const QString& warning : ResultWarnings(cell))
        hint += LineEnd + WrappedHintLines(warning);
    return hint;
}

} // namespace orvek
