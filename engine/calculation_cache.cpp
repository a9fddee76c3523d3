// The calculation cache: calculating what changed.
//
// A calculation of a cell writes its results from what it reads: its own fields,
// some fields of its children, the parent value (a source), the settings and the
// date. Every change of a cell's content goes through its setters, which count it in
// the cell and in each ancestor (MarkContentChanged). A calculation that may be repeated
// without running it keeps the count at its end; while nothing in the subtree
// changed after that, and the settings and the shared state it begins from are the
// same, calculating the cell again would write what it holds, so it is kept.

#include "engine/calculation_cache.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/services.h"
#include "engine/cell.h"
#include "engine/compiled_equation.h"
#include "engine/evaluation.h"
#include "engine/evaluation_steps.h"
#include "engine/expression.h"

#include <QDate>

namespace orvek {

namespace {

// Nesting of Calculate calls.
int g_calculateDepth = 0;
// Counts the messages the evaluation asked to show: a calculation that showed one
// must show it again, so it is never kept.
quint64 g_messageRequests = 0;

// The count of changes so far; each change takes the next number.
quint64 g_changeCount = 0;

// The settings and the date the texts of a calculation depend on.
struct CalculationSettings {
    int derivativeMode = 0;
    bool quelvarMode = false;
    quint8 significantDigits = 0;
    QChar ownSeparator, foreignSeparator;
    quint8 languageId = 0;
    bool zeroToCalculations = false;
    bool compiled = false;
    QDate today;
    const void* hints = nullptr;
    bool operator==(const CalculationSettings&) const = default;
};

CalculationSettings CurrentCalculationSettings()
{
    CalculationSettings s;
    s.derivativeMode = DerivativeMode;
    s.quelvarMode = QuelvarMode;
    s.significantDigits = SignificantDigits;
    s.ownSeparator = OwnDecimalSeparator;
    s.foreignSeparator = ForeignDecimalSeparator;
    s.languageId = LanguageID;
    s.zeroToCalculations = ZeroToCalculations;
    s.compiled = CompiledEvaluation;
    s.today = Today();
    s.hints = CellHints();
    return s;
}

// Calculations of an older epoch are never kept; a changed setting starts a new one.
quint64 g_calculationEpoch = 1;
CalculationSettings g_epochSettings;
// Whether the running outermost calculation keeps calculations that stand: only on
// numbers and never while the sensitivity pass perturbs an equation.
bool g_keepingCalculations = false;
// TakeLastCalculation of the cell whose calculation began last.
const TCell* g_lastCalculated = nullptr;
quint64 g_lastCalculation = 0;

} // namespace

bool ReadsParentValue(const TCell& source)
{
    if (!IsUncertainty(source) || source.ChildCount() > 0 || !source.FParent_ || IsUncertainty(*source.FParent_))
        return false;
    const TVstupStandardnejNeistoty& u = source.FUncertaintyInput_;
    return u.USType == 2 || u.USType == 3 || u.USType == 7
        || ((u.TSN == 9 || u.TSN == 11 || u.TSN == 12 || u.TSN == 13) && GetOutputChoice(u) == 1);
}

namespace {

// Random functions in an equation text: "RND" or "RANDOM" in any case (only their
// own small letters fold to their letters; "RANDOM" holds no "RND"). Setting bit 0x20
// folds a capital to its small letter and nothing else onto a small letter, so a
// character is one of a word's letters exactly where it folds to the small one. Both
// words begin with R: only the places of an R or r are looked at further.
bool HasRandomFunctions(const QString& equation)
{
    const QChar* text = equation.constData();
    const qsizetype size = equation.size();
    auto at = [text](qsizetype i, const char* word) {
        for (qsizetype k = 0; word[k]; ++k)
            if ((text[i + k].unicode() | 0x20) != char16_t(word[k] + 32))
                return false;
        return true;
    };
    for (qsizetype i = 0; i + 3 <= size; ++i)
        if ((text[i].unicode() | 0x20) == u'r' && (at(i, "RND") || (i + 6 <= size && at(i, "RANDOM"))))
            return true;
    return false;
}

} // namespace

void TCell::MarkContentChanged()
{
    const quint64 now = ++g_changeCount;
    for (TCell* cell = this; cell; cell = cell->FParent_)
        cell->FChangedAt = now;
}

void TCell::MarkStructureChanged()
{
    const quint64 now = ++g_changeCount;
    for (TCell* cell = this; cell; cell = cell->FParent_)
        cell->FChangedAt = cell->FStructureChangedAt = now;
}

quint64 TakeLastCalculation(const TCell& cell)
{
    const quint64 last = g_lastCalculated == &cell ? g_lastCalculation : 0;
    g_lastCalculated = nullptr;
    return last;
}

void CountEvaluationMessage()
{
    ++g_messageRequests;
}

void ForgetCalculations()
{
    ++g_calculationEpoch;
}

quint64 ChangeCount()
{
    return g_changeCount;
}

quint64 CalculationEpoch()
{
    return g_calculationEpoch;
}

bool TCell::CalculationStands() const
{
    return FCalculatedAt != 0 && FCalculatedEpoch == g_calculationEpoch && FChangedAt <= FCalculatedAt;
}

bool TCell::VariesByRun()
{
    if (FCellType_ == kEquationCell) {
        // The equation is looked at again only after a change of the structure, which
        // every change of an equation text is.
        if (FRandomCheckedAt != FStructureChangedAt) {
            FRandomCheckedAt = FStructureChangedAt;
            FRandom = HasRandomFunctions(FNormalizedEquation_);
        }
        return FRandom;
    }
    if (FCellType_ == kUncertaintyCell) {
        const quint8 kind = FUncertaintyInput_.USType;
        return kind == 3 || kind == 4 || kind == 7;
    }
    return false;
}

// Inline: every calculation within a running one asks it first (only this file
// calls it).
[[gnu::always_inline]] inline bool TCell::CalculationIsCurrent() const
{
    return FCalculatedAt != 0 && FCalculatedEpoch == g_calculationEpoch && FChangedAt <= FCalculatedAt
        && FAbortedBefore == CalculationAborted && SameText(FParserErrorBefore, ParserErrorText);
}

bool TCell::CalculatedChildrenCurrent() const
{
    const quint64 epoch = g_calculationEpoch;
    const auto stands = [epoch](const TCell& c) {
        return c.FCalculatedAt != 0 && c.FCalculatedEpoch == epoch && c.FChangedAt <= c.FCalculatedAt;
    };
    if (FCellType_ == kEquationCell) {
        // An equation calculates each of its children.
        for (const auto& child : FChildren_)
            if (!stands(*child) && !(IsUncertainty(*child) && !child->FActive_))
                return false;
        return true;
    }
    for (const auto& child : FChildren_) {
        if (!CalculatedByParent(*this, *child) || (IsUncertainty(*child) && !child->FActive_))
            continue;
        if (!stands(*child))
            return false;
    }
    return true;
}

namespace {

// Whether two texts are the very same storage: a text that was kept unchanged.
[[gnu::always_inline]] inline bool SameTextStorage(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.data_ptr().data() == b.data_ptr().data();
}

// Out of line, so that the common case (the text held already) saves no registers.
[[gnu::noinline]] void TakeKeptErrorText(const QString& text)
{
    ParserErrorText = text;
}

} // namespace

[[gnu::always_inline]] inline void TCell::TakeKeptCalculation() const
{
    CalculationAborted = FAbortedAfter;
    // Mostly the text it holds already (most often none).
    if (!SameTextStorage(ParserErrorText, FParserErrorAfter))
        TakeKeptErrorText(FParserErrorAfter);
}

void TCell::Calculate()
{
    // Within a running calculation the scope and the settings are already the outer
    // one's, so a kept calculation only gives back what it ended with. Here the error
    // text is compared by its storage alone; CalculateCell compares it by content.
    if (g_calculateDepth > 0 && g_keepingCalculations && CalculationAborted != 1 && FCalculatedAt != 0
        && FCalculatedEpoch == g_calculationEpoch && FChangedAt <= FCalculatedAt && FAbortedBefore == CalculationAborted
        && SameTextStorage(FParserErrorBefore, ParserErrorText)) {
        TakeKeptCalculation();
        return;
    }
    CalculateCell(false);
}

void TCell::CalculateCell(bool force)
{
    if (CalculationAborted == 1)
        return;
    TEvaluationScope scope;
    if (g_calculateDepth == 0) {
        g_keepingCalculations = NumericEvaluation && !CurrentTargetCell;
        if (g_keepingCalculations) {
            const CalculationSettings settings = CurrentCalculationSettings();
            if (!(settings == g_epochSettings)) {
                g_epochSettings = settings;
                ForgetCalculations();
            }
        }
    }
    if (g_keepingCalculations && !force && CalculationIsCurrent()) {
        TakeKeptCalculation();
        return;
    }
    g_lastCalculated = this;
    g_lastCalculation = g_keepingCalculations && FCalculatedEpoch == g_calculationEpoch ? FCalculatedAt : 0;
    // Until this calculation ends normally, nothing of the last one stands.
    FCalculatedAt = 0;
    const QString parserErrorBefore = ParserErrorText;
    const quint8 abortedBefore = CalculationAborted;
    const quint64 messagesBefore = g_messageRequests;
    struct Depth {
        Depth() { ++g_calculateDepth; }
        ~Depth() { --g_calculateDepth; }
    } depth;
    switch (FCellType_) {
    case kEquationCell:
        CalculateEquation();
        break;
    case kQuantityCell:
        CalculateQuantity();
        break;
    case kUncertaintyCell:
        if (!FChildren_.empty()) {
            CalculateInnerSource();
        } else if (FActive_) {
            CalculationAborted = GetExpiryState();
            if (CalculationAborted != 1)
                ComputeStandardUncertainty();
        }
        break;
    default:
        break;
    }
    if (CalculationAborted != 1) {
        ApplyHighlightColour();
        UpdateHint();
        if (g_keepingCalculations && messagesBefore == g_messageRequests && !VariesByRun()
            && CalculatedChildrenCurrent()) {
            FCalculatedAt = g_changeCount;
            FCalculatedEpoch = g_calculationEpoch;
            FParserErrorBefore = parserErrorBefore;
            FParserErrorAfter = ParserErrorText;
            FAbortedBefore = abortedBefore;
            FAbortedAfter = CalculationAborted;
        }
    }
}

} // namespace orvek
