// The evaluation of a tree of cells: values of the equations, uncertainties of the
// quantities and sources, the working lists and the predicates on a model.

#include "engine/evaluation.h"

#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "engine/calculation_cache.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/error_text.h"
#include "engine/evaluation_steps.h"
#include "engine/expression.h"
#include "engine/formula_arithmetic.h"
#include "engine/source_uncertainty.h"
#include "platform/dialogs.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <cmath>
#include <exception>

namespace orvek {

namespace {

int g_scopeDepth = 0;
// Counts the builds and clearings of the source list.
quint64 g_sourceListWrites = 0;
// Some row of the source list may wait for its texts (TInfo_o_bunkach_typu_neistota::TextsPending):
// set by every listing of a row's numbers, cleared once the rows are looked over.
bool g_sourceTextsPending = false;
QSet<QString> g_shownErrors;

struct RememberedResult {
    QString result;
    QString parserError;
    QString error;
    bool raised = false;
};
// Results by text; the number format and language the texts were made in are part of
// the key, so that a changed setting never gives an old text.
QHash<QString, RememberedResult> g_remembered;
constexpr qsizetype kMaxRemembered = 20000;

// The parent value of a source: the value of an equation or quantity parent.
QString ParentValueOf(const TCell& cell)
{
    if (!cell.FParent || IsUncertainty(*cell.FParent))
        return QString();
    return cell.FParent->FValue.Text;
}

// The mean a QuelvarMode equation takes from its last child, if any.
QString QuelvarMeanOf(const TCell& cell)
{
    if (!QuelvarMode || cell.ChildCount() == 0)
        return QString();
    const TCell& last = *cell.Child(cell.ChildCount() - 1);
    if (!IsUncertainty(last) || !last.FActive)
        return QString();
    const TVstupStandardnejNeistoty& u = last.FUncertaintyInput;
    switch (u.TSN) {
    case 6:
        return u.AP_3;
    case 7:
        return u.AP_4;
    case 13:
        return u.AP_9;
    case 14:
        return u.AP_10;
    default:
        return QString();
    }
}

constexpr int kTextTooManyQuantities = 25146;
constexpr int kTextTooManyInputs = 25147;

// Why the equation named Name is not evaluated: it has more inputs than an equation's
// input list holds.
QString TooManyInputsText(const QString& name)
{
    return GetString(kTextTooManyInputs, { name, TInfo_o_bunkach_typu_velicina::Capacity });
}

} // namespace

EEvaluationRangeError TooManyQuantitiesError()
{
    return EEvaluationRangeError(GetString(kTextTooManyQuantities, { TInfo_o_bunkach_typu_velicina_2::Capacity }));
}

// The coefficient the sources of one quantity take: its coefficient when that reads
// as a number, else 1. Read once for all of them (nothing that lists or updates the
// sources changes a quantity's coefficient).
struct TOwnerCoefficient {
    const TCell* owner = nullptr;
    bool read = false;
    bool valid = false;
    double value = 1.0;
};

// Building the source list: where the next entry goes and the coefficient of the cell
// whose sources are being listed.
struct TSourceListFill {
    size_t next = 0;
    TOwnerCoefficient owner;
};

namespace {

const TCellNumber kOneCoefficient(QStringLiteral("1.0"));

// A source takes the coefficient of the quantity it belongs to (also below an inner
// uncertainty cell), or 1 when that has none; returns it as a number.
double TakeOwnersSensitivity(TCell& source, TOwnerCoefficient& owner)
{
    if (!owner.read) {
        owner.read = true;
        double value = 1.0;
        owner.valid = owner.owner && owner.owner->FNumSensitivity.ReadDouble(value);
        owner.value = owner.valid ? value : 1.0;
    }
    source.TakeNumSensitivity(owner.valid ? owner.owner->FNumSensitivity : kOneCoefficient);
    return owner.value;
}

// The entries of the source list last cleared, for the next build to write over.
std::vector<TInfo_o_bunkach_typu_neistota>& SpareSourceEntries()
{
    static std::vector<TInfo_o_bunkach_typu_neistota> spare;
    return spare;
}

double ParsedOrZero(const QString& text)
{
    double v = 0;
    if (!ReadPlainNumber(QStringView(text), v) && !TryStrToFloatNeutral(text, v))
        v = 0;
    return v;
}

} // namespace

TEvaluationScope::TEvaluationScope()
{
    if (g_scopeDepth++ == 0)
        g_shownErrors.clear();
}

TEvaluationScope::~TEvaluationScope()
{
    --g_scopeDepth;
}

void ShowEvaluationError(const QString& text)
{
    CountEvaluationMessage();
    if (g_scopeDepth > 0) {
        if (g_shownErrors.contains(text))
            return;
        g_shownErrors.insert(text);
    }
    MessageDlg(text, TMsgDlgType::mtError, mbCancel);
}

QString EvaluateQuietly(const QString& text)
{
    QString result;
    if (!EvaluateRemembered(text, result))
        result.clear();
    return result;
}

bool EvaluateRemembered(const QString& text, QString& result, QString* error)
{
    if (text.contains(QLatin1String("RND"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("RANDOM"), Qt::CaseInsensitive)) {
        try {
            EvaluateExpression(text, result);
            return true;
        } catch (const std::exception&) {
            result.clear();
            if (error)
                *error = CaughtErrorText();
            return false;
        }
    }
    const QString key = QString(OwnDecimalSeparator) + QString::number(LanguageID) + QLatin1Char('|') + text;
    auto it = g_remembered.constFind(key);
    if (it == g_remembered.constEnd()) {
        RememberedResult r;
        try {
            EvaluateExpression(text, r.result);
            r.parserError = ParserErrorText;
        } catch (const std::exception&) {
            r.raised = true;
            r.error = CaughtErrorText();
            r.parserError = ParserErrorText;
        }
        if (g_remembered.size() >= kMaxRemembered)
            g_remembered.clear();
        it = g_remembered.insert(key, r);
    }
    ParserErrorText = it->parserError;
    result = it->result;
    if (it->raised && error)
        *error = it->error;
    return !it->raised;
}

void ForgetRememberedResults()
{
    g_remembered.clear();
}

QString FormulaOperand(const QString& valueText)
{
    const QString t = NormalizeNumberText(valueText);
    return t.startsWith(QLatin1Char('-')) ? "(" + t + ")" : t;
}

std::vector<TCell*> CorrelationMatrixChildren(const TCell& equation)
{
    std::vector<TCell*> children;
    children.reserve(equation.FChildren_.size());
    for (const auto& child : equation.FChildren_)
        if (!IsUncertainty(*child))
            children.push_back(child.get());
    return children;
}

bool HasNonZeroUncertainty(const TCell& cell)
{
    return !cell.FCombinedUncertainty.isEmpty() && !IsZeroText(cell.FCombinedUncertainty);
}

void EvaluateTree(TCell& root)
{
    root.Calculate();
}

// ---------------------------------------------------------------------------------
// Calculate

quint64 SourceListWrites()
{
    return g_sourceListWrites;
}

void TCell::CalculateEquation()
{
    const quint64 lastCalculation = TakeLastCalculation(*this);
    if (this == CurrentTargetCell) {
        if (!FValue_.Text.isEmpty())
            ComputeOutputUncertainty();
        if (!FCombinedUncertainty_.isEmpty())
            ComputeDegreesOfFreedom();
        return;
    }
    FRelativeUncertainty_.clear();
    FCombinedUncertainty_.clear();
    FExpandedUncertainty_.clear();
    FRelativeExpandedUncertainty_.clear();
    FDegreesOfFreedom_.clear();
    FErrorText_.clear();

    // A calculation made anew (a record just opened, a change of the settings) finds
    // the cells of a large model far from the processor: each input asks for the lines
    // of the next before it is calculated, so that they arrive while it is.
    const bool anew = lastCalculation == 0;
    bool allValues = true;
    for (auto it = FChildren_.begin(); it != FChildren_.end(); ++it) {
        auto& child = *it;
        if (IsUncertainty(*child))
            continue;
        if (anew && it + 1 != FChildren_.end())
            PrefetchCalculatedCell(**(it + 1));
        if (child.get() != CurrentTargetCell) {
            try {
                child->Calculate();
            } catch (const std::exception&) {
                // One input that fails keeps what it had; the others go on.
            }
        }
        if (CalculationAborted == 1)
            return;
        if (child->FValue_.Text.isEmpty())
            allValues = false;
    }

    if (allValues) {
        ComputeValueFromEquation();
        bool allSourcesHaveU = true;
        for (auto& child : FChildren_) {
            if (!IsUncertainty(*child) || !child->FActive_)
                continue;
            child->CalculateCell(ReadsParentValue(*child));
            if (CalculationAborted == 1)
                return;
            if (child->FCombinedUncertainty_.isEmpty())
                allSourcesHaveU = false;
        }
        if (allSourcesHaveU) {
            if (FValue_.Text.HoldsText(QLatin1String("NAN"))) {
                FErrorText_ = GetString(1177);
            } else {
                if (!FValue_.Text.isEmpty())
                    ComputeOutputUncertainty();
                if (!FCombinedUncertainty_.isEmpty())
                    ComputeDegreesOfFreedom();
            }
        }
    } else {
        FValue_.Text.clear();
        for (auto& child : FChildren_) {
            if (!IsUncertainty(*child))
                continue;
            child->CalculateCell(ReadsParentValue(*child));
            if (CalculationAborted == 1)
                return;
        }
    }
    ApplyQuelvarMean();
}

void TCell::TakeValueOnlyUncertainty()
{
    // The cell's own hint shows it: a cell that gets it anew is calculated again.
    static const TCellNumber zero(QStringLiteral("0"));
    if (FCombinedUncertainty_.IsTypedText(QLatin1String("0")))
        return;
    FCombinedUncertainty_ = zero;
    MarkContentChanged();
}

void TCell::TakeLargestContribution(bool value)
{
    if (FLargestContribution_ == value)
        return;
    FLargestContribution_ = value;
    // Only the colour of highlight mode 3 shows it, and a calculation sets the colour.
    if (FHighlightMode_ == 3)
        MarkContentChanged();
}

void TCell::ApplyQuelvarMean()
{
    const QString mean = QuelvarMeanOf(*this);
    if (!mean.isEmpty())
        FValue_.Text = mean;
}

void TCell::CalculateQuantity()
{
    const quint64 lastCalculation = TakeLastCalculation(*this);
    if (FValueType_ == 1)
        return;
    if (FValueType_ == 2) {
        FRelativeUncertainty_.clear();
        if (!FValue_.Text.isEmpty() && !FCombinedUncertainty_.isEmpty() && !FValue_.Text.IsZero())
            TakeRelativeUncertainty(
                FRelativeUncertainty_, FCombinedUncertainty_, FValue_.Text, TRelativeForm::Quantity);
        return;
    }
    // The degrees of freedom read u and the sources' u, degrees of freedom and
    // coefficients, never the value, and only a calculation writes them: while u is
    // the same and no source changed or was calculated since the last calculation
    // (nor can give another u on its own), they are those it found.
    const TCellNumber lastU = FCombinedUncertainty_;
    const TCellNumber lastDegreesOfFreedom = FDegreesOfFreedom_;
    bool sourcesKept = lastCalculation != 0 && FStructureChangedAt <= lastCalculation;
    FCombinedUncertainty_.clear();
    FRelativeUncertainty_.clear();
    FExpandedUncertainty_.clear();
    FDegreesOfFreedom_.clear();
    FCoverageFactor_.Text.clear();
    QVarLengthArray<const TCellNumber*, 16> terms;
    bool missing = false;
    for (auto& child : FChildren_) {
        const quint8 kind = child->FUncertaintyInput_.USType;
        sourcesKept = sourcesKept && child->FChangedAt <= lastCalculation && !child->FSensitivity_.isEmpty()
            && kind != 3 && kind != 4 && kind != 7;
        if (!IsUncertainty(*child) || !child->FActive_)
            continue;
        if (CalculatedByParent(*this, *child)) {
            sourcesKept = false;
            child->CalculateCell(ReadsParentValue(*child));
            if (CalculationAborted == 1)
                return;
        }
        const TCellNumber& cu = child->FCombinedUncertainty_;
        if (cu.isEmpty())
            missing = true;
        else if (!cu.HoldsText(QLatin1String("NAN")))
            terms.push_back(&cu);
    }
    if (missing || terms.empty())
        return;
    TakeRootOfSumOfSquares(FCombinedUncertainty_, terms.data(), size_t(terms.size()));
    if (FCombinedUncertainty_.isEmpty())
        return;
    if (FValue_.Text.isEmpty())
        FRelativeUncertainty_.clear();
    else if (FValue_.Text.IsZero())
        FRelativeUncertainty_ = InfiniteDegreesOfFreedomText;
    else
        TakeRelativeUncertainty(FRelativeUncertainty_, FCombinedUncertainty_, FValue_.Text, TRelativeForm::Quantity);
    if (sourcesKept && FCombinedUncertainty_.SameAs(lastU))
        FDegreesOfFreedom_ = lastDegreesOfFreedom;
    else
        ComputeDegreesOfFreedom();
}

void TCell::CalculateInnerSource()
{
    FDegreesOfFreedom_.clear();
    QVarLengthArray<const TCellNumber*, 16> terms;
    bool voided = false;
    for (auto& child : FChildren_) {
        if (!child->FActive)
            continue;
        CalculationAborted = GetExpiryState();
        if (CalculationAborted == 1)
            return;
        if (child->ChildCount() > 0) {
            child->Calculate();
            if (CalculationAborted == 1)
                return;
        }
        const TCellNumber& cu = child->FCombinedUncertainty_;
        if (cu.isEmpty())
            voided = true;
        else
            terms.push_back(&cu);
    }
    if (!voided && !terms.empty())
        TakeRootOfSumOfSquares(FCombinedUncertainty_, terms.data(), size_t(terms.size()));
    else
        FCombinedUncertainty_.clear();
    if (!FCombinedUncertainty_.isEmpty())
        ComputeDegreesOfFreedom();
}

void TCell::ComputeStandardUncertainty()
{
    if (!EvaluateSourceRecord(FUncertaintyInput_, ParentValueOf(*this)))
        return;
    FCombinedUncertainty_ = FUncertaintyInput_.HSN;
    FDegreesOfFreedom_ = GetDegreesOfFreedomText(FUncertaintyInput_);
}

void TCell::ComputeValueFromEquation()
{
    if (NumericEvaluation) {
        // The compiled equation on the numbers of the input texts; whatever it cannot
        // tell (a text that is not a plain number, an error, no finite value) the
        // equation text decides below, with its message.
        long double inputs[MaxEquationSymbols];
        int count = 0;
        bool plain = true;
        for (const auto& child : FChildren_) {
            if (IsUncertainty(*child))
                continue;
            if (count == MaxEquationSymbols || !child->FValue_.Text.Plain(inputs[count])) {
                plain = false;
                break;
            }
            ++count;
        }
        TCompiledEquation* program = plain ? CompiledProgram() : nullptr;
        long double value = 0;
        if (program && program->InputCount() == count && program->EvaluateNumbers(inputs, value)
            && std::isfinite(value)) {
            ParserErrorText.clear();
            FValue_.Text.SetNumber(value);
            return;
        }
    }
    TSymbolValues pairs;
    int count = 0;
    for (TCell* child : CorrelationMatrixChildren(*this)) {
        if (count == MaxEquationSymbols) {
            FValue_.Text.clear();
            FErrorText_ = TooManyInputsText(FCellName_.Text);
            return;
        }
        ++count;
        pairs[size_t(count)].Symbol = child->FSymbol.Text;
        pairs[size_t(count)].ValueText = NormalizeNumberText(child->FValue.Text.trimmed());
    }
    QString result;
    ParserErrorText.clear();
    EvaluateEquationWithValues(FNormalizedEquation_, count, pairs, result);
    FValue_.Text = result;
    if (result.isEmpty() && !ParserErrorText.isEmpty())
        ShowEvaluationError(ParserErrorText + "\r\r" + GetString(83) + " " + FCellName_.Text);
}

TCompiledEquation* TCell::CompiledProgram()
{
    if (!CompiledEvaluation)
        return nullptr;
    // Every change of the equation, of a symbol of an input or of the children is a
    // change of the structure: without one since the program was found to fit, it
    // still does.
    if (FProgramCheckedAt == FStructureChangedAt && FProgramGeneration == CompiledEquationGeneration())
        return FProgram;
    FProgramCheckedAt = FStructureChangedAt;
    bool valid = FProgramGeneration == CompiledEquationGeneration() && SameText(FProgramEquation, FNormalizedEquation_);
    qsizetype k = 0;
    for (auto it = FChildren_.begin(); valid && it != FChildren_.end(); ++it) {
        if (IsUncertainty(**it))
            continue;
        valid = k < FProgramSymbols.size() && SameText(FProgramSymbols[k], (*it)->FSymbol_.Text);
        ++k;
    }
    if (valid && k == FProgramSymbols.size())
        return FProgram;
    FProgramSymbols.clear();
    FProgramSymbols.reserve(qsizetype(FChildren_.size()));
    for (const auto& child : FChildren_)
        if (!IsUncertainty(*child))
            FProgramSymbols << child->FSymbol_.Text;
    FProgramEquation = FNormalizedEquation_;
    FProgram = CompiledEquationFor(FNormalizedEquation_, FProgramSymbols);
    FProgramGeneration = CompiledEquationGeneration();
    return FProgram;
}

void TCell::RecomputeValueQuietly(TCompiledEquation* program)
{
    const std::vector<TCell*> inputs = CorrelationMatrixChildren(*this);
    bool allValues = inputs.size() <= size_t(MaxEquationSymbols);
    QStringList values;
    for (TCell* child : inputs) {
        if (child->FValue_.Text.isEmpty())
            allValues = false;
        values << NormalizeNumberText(child->FValue.Text.trimmed());
    }
    QString result;
    if (allValues && program) {
        result = program->Evaluate(values);
    } else if (allValues) {
        TSymbolValues pairs;
        for (size_t i = 0; i < inputs.size(); ++i) {
            pairs[i + 1].Symbol = inputs[i]->FSymbol.Text;
            pairs[i + 1].ValueText = values[qsizetype(i)];
        }
        EvaluateEquationWithValues(FNormalizedEquation_, int(inputs.size()), pairs, result);
    }
    FValue_.Text = result;
    ApplyQuelvarMean();
}

// ---------------------------------------------------------------------------------
// Working lists

namespace {

// Whether the quantity list lists Cell, a child of a listed equation (or of the root).
bool ListedQuantity(const TCell& cell)
{
    return cell.FCellType == kQuantityCell || (cell.FCellType == kEquationCell && cell.ActiveSourceCount() > 0);
}

void AddToQuantityList(TCell& cell)
{
    if (QuantityList.Count >= TInfo_o_bunkach_typu_velicina_2::Capacity)
        throw TooManyQuantitiesError();
    QuantityEntry& e = QuantityList[++QuantityList.Count];
    e.Cell = &cell;
    e.ValueText = cell.FValue.Text;
    e.UncertaintyText = cell.FCombinedUncertainty;
    e.Value = cell.FValue.Text.DoubleOrZero();
    e.Uncertainty = cell.FCombinedUncertainty.DoubleOrZero();
    e.IsZero = cell.FValue.Text.IsZero() ? 1 : 0;
}

} // namespace

void TCell::BuildQuantityList()
{
    QuantityList.Clear();
    FillQuantityList();
}

void TCell::FillQuantityList()
{
    for (auto& child : FChildren_) {
        if (ListedQuantity(*child))
            AddToQuantityList(*child);
        // Every equation is descended into, with or without sources of its own: the
        // quantities of a sub-equation are inputs of the model like any other.
        if (child->FCellType == kEquationCell)
            child->FillQuantityList();
    }
}

void TCell::ClearSourceList()
{
    ++g_sourceListWrites;
    // The entries stay for the next build to write over, but not the texts they share
    // with the cells: those go now, with the cells or the results they were copied
    // from, rather than at the next listing, whose every entry would first release the
    // last owner of a text long out of the caches.
    for (TInfo_o_bunkach_typu_neistota& row : SourceListRows) {
        row.CellName.clear();
        row.UnitText.clear();
        row.DegreesOfFreedom.clear();
        row.Uncertainty.clear();
        row.DistributionText.clear();
    }
    std::vector<TInfo_o_bunkach_typu_neistota>& spare = SpareSourceEntries();
    if (SourceListRows.size() >= spare.size())
        spare.swap(SourceListRows);
    SourceListRows.clear();
}

namespace {

bool TreeHoldsCell(const TCell& root, const TCell* cell)
{
    if (&root == cell)
        return true;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (TreeHoldsCell(*root.Child(i), cell))
            return true;
    return false;
}

} // namespace

bool TCell::SourceListNamesTree() const
{
    for (const TInfo_o_bunkach_typu_neistota& row : SourceListRows)
        if (row.Cell)
            return TreeHoldsCell(*this, row.Cell);
    return false;
}

void RewriteSourceList(size_t count)
{
    ++g_sourceListWrites;
    if (SourceListRows.empty())
        SourceListRows.swap(SpareSourceEntries());
    SourceListRows.resize(count);
}

void TCell::BuildSourceList()
{
    ++g_sourceListWrites;
    // The rows' distribution texts are a few texts asked for once a row.
    StringLookupMemo texts;
    if (SourceListRows.empty())
        SourceListRows.swap(SpareSourceEntries());
    TSourceListFill fill;
    fill.owner.owner = OwnerOfChildren(*this);
    FillSourceList(fill);
    SourceListRows.erase(SourceListRows.begin() + qsizetype(fill.next), SourceListRows.end());
}

void TCell::FillSourceList(TSourceListFill& fill)
{
    // The sources below a quantity or an equation take its coefficient; those below
    // an inner uncertainty cell, that of the quantity above it.
    const bool owner = !IsUncertainty(*this);
    TOwnerCoefficient outer;
    if (owner) {
        outer = fill.owner;
        fill.owner = TOwnerCoefficient { this };
    }
    for (auto& child : FChildren_) {
        if (child->ChildCount() > 0)
            child->FillSourceList(fill);
        else if (child->FCellType == kQuantityCell) {
            if (child->FValueType == 2)
                child->AddToSourceList(fill);
        } else if (child->FCellType == kUncertaintyCell) {
            child->AddToSourceList(fill);
        }
    }
    if (owner)
        fill.owner = outer;
}

void ListSourceNumbers(TCell& cell, TInfo_o_bunkach_typu_neistota& e)
{
    e.TextsPending = true;
    g_sourceTextsPending = true;
    e.Cell = &cell;
    const TCellNumber& u = cell.FCombinedUncertainty_;
    if (cell.FCellType_ == kQuantityCell) {
        e.UncertaintyGiven = !u.isEmpty();
        e.UncertaintyValue = u.DoubleOrZero();
        return;
    }
    // The calculation took the record's u into the cell's, where it was read once.
    const QString& given = cell.FUncertaintyInput_.HSN;
    e.UncertaintyGiven = !given.isEmpty();
    e.UncertaintyValue = given.isEmpty() || u.IsTypedText(given) ? u.DoubleOrZero() : ParsedOrZero(given);
}

void ListSourceTexts(TCell& cell, TInfo_o_bunkach_typu_neistota& e)
{
    e.TextsPending = false;
    e.CellName = cell.FCellName_.Text;
    quint8 flag = 0;
    QString distribution;
    if (DistributionTextService* texts = DistributionTexts())
        texts->DistributionText(cell, flag, distribution);
    e.DistributionFlag = flag;
    e.DistributionText = std::move(distribution);
    if (cell.FCellType_ == kQuantityCell) {
        e.Uncertainty = cell.FCombinedUncertainty_;
        e.DegreesOfFreedom = cell.FDegreesOfFreedom_;
    } else {
        e.Uncertainty = cell.FUncertaintyInput_.HSN;
        e.DegreesOfFreedom = GetDegreesOfFreedomText(cell.FUncertaintyInput_);
    }
    e.UnitText = cell.FUnit_.Text;
}

void ListPendingSourceTexts()
{
    if (!g_sourceTextsPending)
        return;
    g_sourceTextsPending = false;
    // The rows' distribution texts are a few texts asked for once a row.
    StringLookupMemo texts;
    for (TInfo_o_bunkach_typu_neistota& row : SourceListRows)
        if (row.TextsPending && row.Cell)
            ListSourceTexts(*row.Cell, row);
}

const std::vector<TInfo_o_bunkach_typu_neistota>& UncertaintySourceList()
{
    ListPendingSourceTexts();
    return SourceListRows;
}

// The lines of an input that its calculation reads and writes: its kind and children,
// its counts of changes and colours, its results and value (both lines of a number that
// lies across two), and for a quantity the lines of its sources that the quantity's
// calculation reads and writes.
void PrefetchCalculatedCell(const TCell& cell)
{
    __builtin_prefetch(&cell);
    __builtin_prefetch(&cell.FChangedAt);
    __builtin_prefetch(&cell.FColors_);
    __builtin_prefetch(&cell.FBox.Color);
    __builtin_prefetch(&cell.FCombinedUncertainty_, 1);
    __builtin_prefetch(&cell.FDegreesOfFreedom_, 1);
    __builtin_prefetch(&cell.FSensitivity_, 1);
    __builtin_prefetch(&cell.FValue_.Text);
    __builtin_prefetch(reinterpret_cast<const char*>(&cell.FValue_.Text) + 63);
    __builtin_prefetch(&cell.FRelativeUncertainty_, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&cell.FRelativeUncertainty_) + 63, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&cell.FExpandedUncertainty_) + 63, 1);
    __builtin_prefetch(reinterpret_cast<const char*>(&cell.FCoverageFactor_.Text) + 63, 1);
    if (cell.FCellType_ != kQuantityCell)
        return;
    for (const auto& child : cell.FChildren_) {
        const TCell& c = *child;
        __builtin_prefetch(&c);
        __builtin_prefetch(&c.FCombinedUncertainty_, 1);
        __builtin_prefetch(&c.FDegreesOfFreedom_, 1);
        __builtin_prefetch(&c.FSensitivity_, 1);
        __builtin_prefetch(&c.FUncertaintyInput_);
    }
}

void PrefetchSourceCell(const TCell& cell)
{
    __builtin_prefetch(&cell);
    __builtin_prefetch(&cell.FCombinedUncertainty_);
    __builtin_prefetch(&cell.FNumSensitivity_, 1);
    __builtin_prefetch(&cell.FUncertaintyInput_.HSN);
}

void TakeSourceCoefficient(TInfo_o_bunkach_typu_neistota& e, TOwnerCoefficient& owner)
{
    TCell& cell = *e.Cell;
    e.Contribution = 0;
    if (cell.FCellType == kQuantityCell) {
        e.Sensitivity = cell.FNumSensitivity.DoubleOrZero();
        return;
    }
    e.Sensitivity = TakeOwnersSensitivity(cell, owner);
    if (e.UncertaintyGiven)
        e.Contribution = e.UncertaintyValue * e.Sensitivity;
}

void TCell::AddToSourceList(TSourceListFill& fill)
{
    const bool source = FCellType_ == kUncertaintyCell && FActive_;
    const bool sumFormula = FCellType_ == kQuantityCell && FValueType_ == 2;
    if (!source && !sumFormula)
        return;
    if (fill.next == SourceListRows.size())
        SourceListRows.emplace_back();
    TInfo_o_bunkach_typu_neistota& e = SourceListRows[fill.next++];
    ListSourceNumbers(*this, e);
    ListSourceTexts(*this, e);
    TakeSourceCoefficient(e, fill.owner);
}

void TCell::FillEquationVariableList()
{
    EquationVariables = TInfo_o_bunkach_typu_velicina();
    for (int i = 0; i < ChildCount(); ++i) {
        TCell* child = Child(i);
        if (IsUncertainty(*child))
            continue;
        if (EquationVariables.Count >= TInfo_o_bunkach_typu_velicina::Capacity)
            throw EEvaluationRangeError(TooManyInputsText(FCellName_.Text));
        TInfo_o_bunke_typu_velicina& v = EquationVariables[++EquationVariables.Count];
        v.ChildIndex = i;
        v.Cell = child;
        v.CellName = child->FCellName.Text;
        v.CellComment = child->FCellComment.Text;
        v.CellId = child->FId;
        v.ValueType = child->FValueType;
        v.Symbol = child->FSymbol.Text;
        v.QuantityName = child->FQuantityName.Text;
        v.UnitText = child->FUnit.Text;
        v.Value = child->FValue.Text;
        v.CombinedUncertainty = child->FCombinedUncertainty;
        v.DegreesOfFreedom = child->FDegreesOfFreedom;
        v.SumFormula = child->FSumFormula.Text;
        v.SumFormulaDetails = child->FSumFormulaDetails.Text;
        v.Occurrences = CountSymbol(FNormalizedEquation_, v.Symbol);
    }
}

bool TCell::CheckQuantityValues()
{
    // The text describes this check alone, so that a caller never shows an old list.
    MissingValuesText.clear();
    BuildQuantityList();
    bool complete = true;
    for (int i = 1; i <= QuantityList.Count; ++i) {
        const TCell* cell = QuantityList[i].Cell;
        if (cell->FCellType != kQuantityCell || !cell->FValue.Text.isEmpty())
            continue;
        if (!MissingValuesText.isEmpty())
            MissingValuesText += '\r';
        MissingValuesText += cell->FQuantityName.Text + " (" + cell->FCellName.Text + ")";
        complete = false;
    }
    QuantityList.Clear();
    return complete;
}

// ---------------------------------------------------------------------------------
// Predicates

bool TCell::IsComplete() const
{
    if (FCellType_ == kUncertaintyCell)
        return !FActive_ || !FCombinedUncertainty_.isEmpty();
    return !FValue_.Text.isEmpty() && !FCombinedUncertainty_.isEmpty();
}

bool TCell::HasUnfilledCells() const
{
    if (!IsComplete())
        return true;
    for (const auto& child : FChildren_)
        if (!child->IsComplete())
            return true;
    return false;
}

bool TCell::AllSourcesHaveUncertainty() const
{
    bool result = true;
    for (const auto& child : FChildren_) {
        if (IsUncertainty(*child)) {
            if (child->FActive && !HasNonZeroUncertainty(*child))
                return false;
            continue;
        }
        result = HasNonZeroUncertainty(*child);
    }
    return result;
}

int TCell::ActiveSourceCount() const
{
    int n = 0;
    for (const auto& child : FChildren_)
        if (IsUncertainty(*child) && child->FActive_)
            ++n;
    return n;
}

bool TCell::IsMethodAllowed(TCell* cell, int method)
{
    BuildSourceList();
    if (method != 6 && method != 7 && method != 13)
        return true;
    for (const TInfo_o_bunkach_typu_neistota& e : SourceListRows) {
        if (e.Cell == cell || !e.Cell || e.Cell->FCellType != kUncertaintyCell)
            continue;
        const int m = e.Cell->FUncertaintyInput.TSN;
        if (m == 6 || m == 7 || m == 13)
            return false;
    }
    return true;
}

} // namespace orvek
