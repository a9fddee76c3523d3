#pragma once
// The evaluation of a model: the working lists of quantities and sources that the
// evaluation, the reports and the sensitivity pass share, and the state of a run.
// The routines themselves are members of TCell (cell.h).

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace orvek {

class TCell;

// A working list outgrew its fixed size (2000 quantities, 100 inputs of an equation).
// The message is a text of the program's language that says which.
class EEvaluationRangeError : public std::range_error {
public:
    explicit EEvaluationRangeError(const QString& message)
        : std::range_error(message.toStdString())
    {
    }
};

// The error of a model with more quantities than the quantity list holds.
EEvaluationRangeError TooManyQuantitiesError();

// One quantity of the model-wide quantity list.
struct QuantityEntry {
    TCell* Cell = nullptr;
    QString ValueText;
    QString UncertaintyText;
    double Value = 0; // 0 when the text does not parse
    double Uncertainty = 0;
    double Sensitivity = 0; // from the sensitivity pass
    double Contribution = 0; // u x c; not filled by the evaluation
    quint8 IsZero = 0;
};

struct TInfo_o_bunkach_typu_velicina_2 {
    static constexpr int Capacity = 2000;
    int Count = 0;
    // 1..Count used; sized for the whole capacity when first used, so that a program
    // that evaluates no model does not pay for it at its start.
    std::vector<QuantityEntry> Items;

    QuantityEntry& operator[](int i)
    {
        if (Items.empty())
            Items.resize(size_t(Capacity) + 1);
        return Items[size_t(i)];
    }
    // Empties the list. The texts of the entries stay for the next fill, which keeps a
    // text that is still the same without taking it again; every other field is reset.
    void Clear()
    {
        for (int i = 1; i <= Count; ++i) {
            QuantityEntry& e = Items[size_t(i)];
            e.Cell = nullptr;
            e.Value = e.Uncertainty = e.Sensitivity = e.Contribution = 0;
            e.IsZero = 0;
        }
        Count = 0;
    }
};

// One source of the model-wide source list. Building the list writes over the entries
// of the last list and reads an entry's number of u again only when its source
// changed. What the sensitivity pass writes of a row (its cell, numbers and flags) lies
// on the row's first line of 64 bytes, which the row begins: at a thousand sources and
// more the rows are far from the caches, and the pass writes every row of a list it
// lists whole.
struct alignas(64) TInfo_o_bunkach_typu_neistota {
    TCell* Cell = nullptr;
    double UncertaintyValue = 0;
    double Contribution = 0; // u x c
    double Sensitivity = 0; // c
    // Whether the source has a text of u, known before the texts are: a source without
    // one contributes nothing.
    bool UncertaintyGiven = false;
    // The texts below are still to be taken from the cell (ListPendingSourceTexts).
    bool TextsPending = false;
    quint8 DistributionFlag = 0;
    QString CellName;
    QString UnitText;
    QString DegreesOfFreedom;
    QString Uncertainty;
    QString DistributionText;
};

inline TInfo_o_bunkach_typu_velicina_2 QuantityList;
// The rows of the source list as the evaluation writes them. The sensitivity pass
// lists each row's cell and numbers and leaves its texts to be taken when the list is
// read: after an edit nobody reads them until a report or a listing asks, and at a
// thousand sources copying them is a tenth of an evaluation from scratch. Read the
// list through UncertaintySourceList().
inline std::vector<TInfo_o_bunkach_typu_neistota> SourceListRows;
// The source list with every row's texts: those the pass left are taken from the
// cells now, as they stand since the pass (no calculation ran in between, or it
// listed them again).
const std::vector<TInfo_o_bunkach_typu_neistota>& UncertaintySourceList();

// How the evaluation computes. On (the program): sums of squares, roots, relative
// and expanded uncertainties and the derivatives are arithmetic on the numbers of
// the texts, rounded to 15 significant digits wherever a number becomes text, so
// the results are the texts the formula route gives. Off: every such step is built
// as a formula text and run through the expression evaluator; only tests and
// benchmarks switch it off, to compare the two.
inline bool NumericEvaluation = true;

// The equation cell the sensitivity pass is perturbing; null otherwise.
inline TCell* CurrentTargetCell = nullptr;
// The quantities missing a value, one line each, from the last CheckQuantityValues.
inline QString MissingValuesText;
// Whether the model-wide sensitivity pass runs (the windows set it).
inline bool SensitivityPassEnabled = false;

// The children of an equation cell that the rows and columns of its correlation
// matrix stand for: those that are not uncertainty cells, in child order (position
// 1 is the first). The evaluation, the report and the formula listing all use it.
std::vector<TCell*> CorrelationMatrixChildren(const TCell& equation);

// U text non-empty and not a zero text.
bool HasNonZeroUncertainty(const TCell& cell);

// Shows an error box (button Cancel) of the evaluation. Within one evaluation (the
// outermost TEvaluationScope) each text is shown once, however often the step that
// raises it runs.
void ShowEvaluationError(const QString& text);

class TEvaluationScope {
public:
    TEvaluationScope();
    ~TEvaluationScope();
    TEvaluationScope(const TEvaluationScope&) = delete;
    TEvaluationScope& operator=(const TEvaluationScope&) = delete;
};

// Evaluates a text to number text; any error gives an empty result (ParserErrorText
// tells a division by zero).
QString EvaluateQuietly(const QString& text);

// EvaluateExpression with its results remembered: a text evaluated before gives the
// same result text (and ParserErrorText) without being parsed again. A text that
// raises gives False with the error's text in the program's language (ErrorText).
// Texts with random functions are always evaluated.
bool EvaluateRemembered(const QString& text, QString& result, QString* error = nullptr);
// Forgets every remembered result.
void ForgetRememberedResults();

// A value text ready to stand in a formula: normalised, bracketed when negative.
QString FormulaOperand(const QString& valueText);

// The derivative evaluations of the last calculation of an equation on numbers in
// exact mode: with the inputs at Values, input j set to In[0][j] (x - h) and In[1][j]
// (x + h) gave Out[0][j] and Out[1][j], where Known[j]. The sensitivity pass takes
// them where it evaluates the same.
// Every list holds one entry an input, all in one buffer that stays while the count of
// inputs does, so that evaluating the cell again allocates nothing.
struct TDerivativeEvaluations {
    bool valid = false;
    std::span<long double> values;
    std::array<std::span<long double>, 2> in, out;
    std::span<char> known;
    // The steps of each input as the calculation last worked them out, with the value,
    // u and derivative mode they were worked out for.
    int stepMode = -1;
    std::span<long double> stepX, stepU, h, step, plus, minus;
    std::span<char> stepHasU;

    size_t Count() const { return values.size(); }
    // Makes every list COUNT entries long, each entry zero.
    void Resize(size_t count)
    {
        constexpr size_t kNumberLists = 11, kFlagLists = 2;
        const size_t flagWords = (kFlagLists * count + sizeof(long double) - 1) / sizeof(long double);
        buffer_ = std::make_unique<long double[]>(kNumberLists * count + flagWords);
        long double* next = buffer_.get();
        for (std::span<long double>* list :
            { &values, &in[0], &in[1], &out[0], &out[1], &stepX, &stepU, &h, &step, &plus, &minus }) {
            *list = { next, count };
            next += count;
        }
        char* flags = reinterpret_cast<char*>(next);
        known = { flags, count };
        stepHasU = { flags + count, count };
    }

private:
    std::unique_ptr<long double[]> buffer_;
};

// The entry of Cell (an active source or a quantity with a sum formula) in the source
// list, but for its coefficient and contribution: the number of its u and whether it
// has a text of u, with its texts left to be taken (ListSourceNumbers); its texts
// (ListSourceTexts).
void ListSourceNumbers(TCell& cell, TInfo_o_bunkach_typu_neistota& entry);
void ListSourceTexts(TCell& cell, TInfo_o_bunkach_typu_neistota& entry);
// Takes the texts of the rows the pass left without them, if any.
void ListPendingSourceTexts();
// Asks the processor, a few entries ahead of the listing, for the lines of Cell that
// ListSourceNumbers reads: without it each entry of a model far larger than the
// caches waits on every line in turn.
void PrefetchSourceCell(const TCell& cell);
// The same for an input of an equation calculated anew (CalculateEquation).
void PrefetchCalculatedCell(const TCell& cell);
// Makes the source list COUNT entries long for a listing that writes every entry
// whole: the entries of the list as it stands (or of the one last cleared) are
// written over rather than made anew.
void RewriteSourceList(size_t count);
// Counts every build and clearing of the source list, so that a list written
// elsewhere since is told from one that still stands.
quint64 SourceListWrites();

// The count of changes so far: every change of a cell's content or structure takes the
// next number (TCell::MarkContentChanged).
quint64 ChangeCount();
// Changes whenever the settings a calculation depends on change, so that every
// calculation made in other settings counts as not made.
quint64 CalculationEpoch();

// Makes the next Calculate of every cell calculate it, however little changed: for
// a change the calculation cannot see in the cells' fields and settings (a string
// table or a report setting shown in the hints).
void ForgetCalculations();

// The evaluation of a whole tree after a change (the root's hook).
void EvaluateTree(TCell& root);

} // namespace orvek
