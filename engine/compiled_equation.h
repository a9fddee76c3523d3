#pragma once
// An equation parsed once and evaluated for many sets of input values, giving the
// same text as EvaluateEquationWithValues gives for the same values. The sensitivity
// pass evaluates each equation hundreds of times with one input changed.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace orvek {

struct OperationRecord;

class TCompiledEquation {
public:
    TCompiledEquation();
    ~TCompiledEquation();
    TCompiledEquation(const TCompiledEquation&) = delete;
    TCompiledEquation& operator=(const TCompiledEquation&) = delete;

    // Parses the right side of Equation with the symbols as its inputs, in the order
    // their values will be given. False when the text route must be used instead: a
    // text that does not parse, a symbol that could mean something else to the parser
    // (a function name, PI, a symbol differing from another only in case), or a name
    // left over that the text route would refuse.
    bool Compile(const QString& Equation, const QStringList& Symbols);
    // The same for the text the parser reads, made ready with Count inputs named by
    // the placeholder names.
    bool CompilePrepared(const QString& Text, int Count);

    // The value for these value texts (normalised as EvaluateEquationWithValues gets
    // them): the general number text, empty where the text route gives empty.
    QString Evaluate(const QStringList& ValueTexts);
    // The same as a number: False where the text route gives no value or raises.
    bool EvaluateValue(const QStringList& ValueTexts, long double& Value);
    // The same for input values given as numbers (one per input, in order).
    bool EvaluateNumbers(const long double* Values, long double& Value);
    int InputCount() const { return int(inputs_.size()); }

    // The value of every step of one evaluation, kept by a caller that evaluates the
    // equation again and again with one input changed at a time (the derivatives).
    struct KeptEvaluation {
        std::vector<long double> base; // every slot at the kept inputs
        // The same, but for the input Changed and the slots of the steps depending on
        // it, which hold the last change of that input (-1: none).
        std::vector<long double> work;
        int changed = -1;
        bool ready = false;
    };
    // EvaluateNumbers, keeping every step's value in Kept. Kept is not ready where the
    // value is no finite number or the steps must all run every time (random values).
    bool EvaluateAndKeep(const long double* Values, KeptEvaluation& Kept, long double& Value);
    // The value with input Index set to X and every other input as kept: only the
    // steps that depend on that input run, on the kept values of the others, so the
    // value and its failures are those of EvaluateNumbers. Kept must be ready.
    bool EvaluateChanged(KeptEvaluation& Kept, int Index, long double X, long double& Value);
    // EvaluateChanged for Count values of input Index: Ok[k] and Value[k] as
    // EvaluateChanged gives them for X[k]. Where the change runs on the running value
    // alone, the values go through its operations one after another without the
    // preparations of a call each.
    void EvaluateChangedMany(
        KeptEvaluation& Kept, int Index, const long double* X, size_t Count, long double* Value, bool* Ok);

    class Parser;

private:
    // One operation over value slots: the inputs first, then constants and results.
    struct Step {
        quint16 a = 0, b = 0, result = 0;
        quint8 kind = 0;
        bool hasB = false;
        bool check = false; // a result that is no finite number fails here
        void (*routine)(OperationRecord&) = nullptr;
    };
    void BuildSteps();
    // Evaluates on these slots where OnSlots (the steps are flat and every value is a
    // finite number), else on the parser's storage.
    bool RunOn(const long double* Values, long double* Slots, long double& Value, bool OnSlots);

    std::unique_ptr<Parser> parser_;
    std::vector<long double> inputs_;
    std::vector<Step> steps_;
    std::vector<long double> slots_; // the constants in place; the rest written per run
    // Whether slots_ hold every step's value of the last whole evaluation on numbers,
    // its inputs in the first slots: the same inputs again take its values from there.
    bool slotsHold_ = false;
    bool HoldsEvaluationOf(const long double* Values) const;
    quint16 resultSlot_ = 0;
    bool flat_ = false; // the steps stand for the parser's operation list
    bool random_ = false; // a step gives another value on every run
    // What a change of one input runs: the steps depending on it, in order, as
    // operations on a running value, the result of the operation before (the input
    // for the first). An operation that takes that result as an operand takes it from
    // the running value, and a result is written to its slot only where a later
    // operation reads it from there, or it is the equation's; consecutive sums or
    // products of the running value and kept slots run as one operation. Input i's
    // operations are changeOps_[changeStart_[i] .. changeStart_[i + 1]).
    struct ChangeOp {
        quint32 at = 0; // the other operand's slot, the step (kSlotStep), or the first of runSlots_ (a run)
        quint16 result = 0; // the slot written, kNoSlot where none
        quint16 count = 1; // the operations of a run
        quint8 code = 0;
        bool check = false; // a result that is no finite number fails here
        // On the first operation of an input: its operations run on the running value
        // alone, writing only the equation's result, by the last (EvaluateChangedMany).
        bool runningOnly = false;
    };
    // Puts back the slots the last change wrote where input Index is to change now.
    inline void StartChange(KeptEvaluation& Kept, int Index);
    // The running value R after operation Op, any but a step on the slots.
    [[gnu::always_inline]] inline long double OnRunningValue(
        const ChangeOp& Op, long double R, const long double* Slots) const;
    // Appends input Input's operations for its dependent steps, using Ops (room for
    // Count) and Marks (one a slot, left from the inputs before) as working storage.
    void AppendChangeRun(size_t Input, const quint32* Dependents, size_t Count, ChangeOp* Ops, quint32* Marks);
    std::vector<ChangeOp> changeOps_;
    std::vector<quint32> changeStart_;
    std::vector<quint16> runSlots_; // the kept operands of the runs, in order
};

// A number text as the parser reads it in a formula (either separator; a leading "+"
// or brackets around a negative number are allowed). False for anything else.
bool ReadFormulaNumber(const QString& Text, long double& Value);

// The compiled form of an equation with these inputs, kept for later calls; null when
// the equation must be evaluated as text.
TCompiledEquation* CompiledEquationFor(const QString& Equation, const QStringList& Symbols);

// Forgets every kept compiled equation.
void ForgetCompiledEquations();
// Changes whenever kept compiled equations are forgotten, so that a pointer kept
// elsewhere is known to be stale.
quint64 CompiledEquationGeneration();

// Whether compiled equations may stand in for the text route (tests compare both).
inline bool CompiledEvaluation = true;

} // namespace orvek
