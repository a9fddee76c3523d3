#include "engine/compiled_equation.h"

#include "core/decimal_digits.h"
#include "core/number_text.h"
#include "engine/expression.h"
#include "engine/parser.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace orvek {

namespace {

// Stands for input i in the prepared text; a text holding it already is not compiled.
const QString kPlaceholder = QStringLiteral("ZZQV");

// The kind of a step that calls the parser's routine (functions, MOD, DIV, powers).
constexpr quint8 kCallRoutine = 255;

// The operations a change of one input runs (TCompiledEquation::ChangeOp), on the
// running value R and the slot S of the other operand: R + S, R - S, S - R, R * S,
// R / S, S / R, -R, R^2, R^3, R^4, the sum R + S1 + S2 ... or the product R * S1 * S2
// ... in that order, or the step itself on the slots.
enum TChangeCode : quint8 {
    kChainAdd,
    kChainSubtract,
    kChainSubtractFrom,
    kChainMultiply,
    kChainDivide,
    kChainDivideInto,
    kChainMinus,
    kChainSquare,
    kChainCube,
    kChainFourthPower,
    kAddRun,
    kMultiplyRun,
    kSlotStep,
};
// No slot: the result is only the running value.
constexpr quint16 kNoSlot = 0xFFFF;

// The operation on the running value that stands for a step of each kind (see
// TCompiledEquation::Step), where its first operand is the running value and where its
// second is (kSlotStep: none); a unary step reads its first alone.
struct TChainCodes {
    quint8 firstRuns;
    quint8 secondRuns;
    bool unary;
};
constexpr auto kChainCodes = [] {
    std::array<TChainCodes, 256> codes;
    codes.fill({ kSlotStep, kSlotStep, false });
    codes[okAdd] = { kChainAdd, kChainAdd, false }; // the same sum in either order
    codes[okMultiply] = { kChainMultiply, kChainMultiply, false }; // the same product in either order
    codes[okSubtract] = { kChainSubtract, kChainSubtractFrom, false };
    codes[okDivide] = { kChainDivide, kChainDivideInto, false };
    codes[okMinus] = { kChainMinus, kSlotStep, true };
    codes[okSquare] = { kChainSquare, kSlotStep, true };
    codes[okCube] = { kChainCube, kSlotStep, true };
    codes[okFourthPower] = { kChainFourthPower, kSlotStep, true };
    return codes;
}();

bool AllFinite(const long double* Values, size_t Count)
{
    for (size_t i = 0; i < Count; ++i)
        if (!std::isfinite(Values[i]))
            return false;
    return true;
}

// Runs one step on the slots. With finite operands the parser's routines raise
// exactly where a result would not be finite, so a failure is a result that is not
// finite; the functions and the rarer operators run the parser's routine, which
// raises as it does in the parser. Every operation is the parser's, in its order.
// A value that is no finite number stays so through the common operators, so it
// is looked for only where it could be lost: at a divisor, at an operand of a
// routine and at the end.
template <typename S> [[gnu::always_inline]] inline bool RunStep(const S& Step, long double* Slots)
{
    const long double a = Slots[Step.a];
    long double r;
    switch (Step.kind) {
    case okMinus:
        r = -a;
        break;
    case okAdd:
        r = a + Slots[Step.b];
        break;
    case okSubtract:
        r = a - Slots[Step.b];
        break;
    case okMultiply:
        r = a * Slots[Step.b];
        break;
    case okDivide:
        r = a / Slots[Step.b]; // a zero divisor gives no finite value
        break;
    case okSquare:
        r = a * a;
        break;
    case okCube:
        r = a * a * a;
        break;
    case okFourthPower:
        r = (a * a) * (a * a);
        break;
    default: {
        OperationRecord record;
        record.Operand1 = &Slots[Step.a];
        record.Operand2 = Step.hasB ? &Slots[Step.b] : nullptr;
        record.Result = &Slots[Step.result];
        Step.routine(record);
        r = Slots[Step.result];
        break;
    }
    }
    if (Step.check && !std::isfinite(r))
        return false;
    Slots[Step.result] = r;
    return true;
}

template <typename S> [[gnu::noinline]] bool RunStepOutOfLine(const S& Step, long double* Slots)
{
    return RunStep(Step, Slots);
}

// R + S1 + S2 ... and R * S1 * S2 ... over the slots of a run, in that order (out of
// line, so that the running value stays in a register through the loop).
[[gnu::noinline]] long double SumOnSlots(long double R, const long double* Slots, const quint16* S, quint16 Count)
{
    for (const quint16* end = S + Count; S != end; ++S)
        R = R + Slots[*S];
    return R;
}
[[gnu::noinline]] long double ProductOnSlots(long double R, const long double* Slots, const quint16* S, quint16 Count)
{
    for (const quint16* end = S + Count; S != end; ++S)
        R = R * Slots[*S];
    return R;
}

} // namespace

class TCompiledEquation::Parser : public TParser {
public:
    using TCustomParser::DefineVariable;
    using TCustomParser::FindFunction1;
    using TCustomParser::FindFunction2;
    using TCustomParser::Functions1;
    using TCustomParser::Functions2;
    using TCustomParser::ParseExpression;
};

TCompiledEquation::TCompiledEquation() = default;
TCompiledEquation::~TCompiledEquation() = default;

namespace {

// Whether Text holds the placeholder name in any case (only "Z", "Q" and "V" and their
// small letters fold to its letters).
bool HoldsPlaceholder(QStringView text)
{
    // Setting the bit of small letters folds just the letter's two cases together; the
    // "Q" is looked for first: it is the rarest of the letters.
    auto is = [](char16_t c, char16_t small) { return char16_t(c | 0x20) == small; };
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i + 4 <= text.size(); ++i)
        if (is(chars[i + 2], u'q') && is(chars[i], u'z') && is(chars[i + 1], u'z') && is(chars[i + 3], u'v'))
            return true;
    return false;
}

// What the steps after the symbols' replacement have to do, read from the right side
// of an equation in one look at each character. Whole names replaced by names keep
// every other character, and which of them stand side by side, so that what holds for
// the right side holds for the replaced text too.
struct TRightSideTraits {
    bool placeholder = false; // the placeholder name in any case (see HoldsPlaceholder)
    bool blank = false;
    bool signPair = false; // two of "+", "-" and "*" side by side
    bool comma = false;
    bool semicolon = false;
};
// The characters ReadRightSideTraits looks at, by class: any other is of none.
enum TTraitClass : quint8 { kTraitBlank = 1, kTraitComma = 2, kTraitSemicolon = 4, kTraitSign = 8, kTraitQ = 16 };
constexpr auto kTraitClasses = [] {
    std::array<quint8, 128> classes {};
    classes[' '] = kTraitBlank;
    classes[','] = kTraitComma;
    classes[';'] = kTraitSemicolon;
    classes['+'] = classes['-'] = classes['*'] = kTraitSign;
    classes['q'] = classes['Q'] = kTraitQ;
    return classes;
}();

TRightSideTraits ReadRightSideTraits(QStringView text)
{
    // The classes met are gathered without a branch a character; the placeholder, whose
    // letter Q is rare, is looked for only where one was met.
    const char16_t* chars = text.utf16();
    const qsizetype n = text.size();
    quint8 seen = 0, previous = 0, pairs = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        const quint8 found = c < 128 ? kTraitClasses[c] : quint8(0);
        seen |= found;
        pairs |= found & previous;
        previous = found;
    }
    TRightSideTraits traits;
    traits.blank = (seen & kTraitBlank) != 0;
    traits.comma = (seen & kTraitComma) != 0;
    traits.semicolon = (seen & kTraitSemicolon) != 0;
    traits.signPair = (pairs & kTraitSign) != 0;
    traits.placeholder = (seen & kTraitQ) != 0 && HoldsPlaceholder(text);
    return traits;
}

// The text the parser reads for Equation with these inputs: the right side with every
// symbol replaced by the name of its input (input i by kPlaceholder and i), made ready
// as the text route makes a formula ready. False for symbols or a text the compiled
// route cannot take.
bool PreparedEquationText(const QString& Equation, const QStringList& Symbols, QString& Text)
{
    const qsizetype equals = Equation.indexOf(QLatin1Char('='));
    const QStringView right = equals >= 0 ? QStringView(Equation).mid(equals + 1) : QStringView(Equation);
    const int count = int(Symbols.size());
    const TRightSideTraits traits = ReadRightSideTraits(right);
    if (count <= 0 || count > MaxEquationSymbols || traits.placeholder)
        return false;
    static TCompiledEquation::Parser names;
    // The lengths and first letters of the parser's function names, so that most
    // symbols are told apart from every function name without a look-up.
    static const auto functionShapes = [] {
        std::array<quint32, 32> shapes {};
        for (const auto* list : { &names.Functions1(), &names.Functions2() })
            for (const auto& entry : *list) {
                const QString& name = entry.first;
                if (!name.isEmpty() && name.size() < qsizetype(shapes.size()) && name[0] >= u'A' && name[0] <= u'Z')
                    shapes[size_t(name.size())] |= 1u << (name[0].unicode() - u'A');
                else if (!name.isEmpty())
                    shapes[0] = ~0u; // any other name: every symbol is looked up
            }
        return shapes;
    }();
    auto mayBeFunction = [](QStringView upper) {
        if (functionShapes[0] != 0 || upper.size() >= qsizetype(functionShapes.size()))
            return true;
        const char16_t first = upper[0].unicode();
        return first < u'A' || first > u'Z' || (functionShapes[size_t(upper.size())] >> (first - u'A') & 1u) != 0;
    };
    // The symbols in capitals, as the parser names them, one after another in one
    // buffer (an ASCII symbol is put in capitals letter by letter, without a text of
    // its own): none may be another's, "PI" or a function's name.
    QVarLengthArray<char16_t, 256> capitals;
    QVarLengthArray<qsizetype, MaxEquationSymbols + 1> starts { 0 };
    for (const QString& symbol : Symbols) {
        if (symbol.isEmpty() || symbol[0].isDigit() || HoldsPlaceholder(symbol))
            return false;
        if (std::all_of(symbol.begin(), symbol.end(), [](QChar c) { return c.unicode() < 128; })) {
            for (const QChar c : symbol) {
                const char16_t u = c.unicode();
                capitals.push_back(u >= 'a' && u <= 'z' ? char16_t(u - 32) : u);
            }
        } else {
            const QString upper = symbol.toUpper();
            capitals.append(reinterpret_cast<const char16_t*>(upper.constData()), upper.size());
        }
        starts.push_back(capitals.size());
        auto capital = [&](qsizetype k) { return QStringView(capitals.data() + starts[k], starts[k + 1] - starts[k]); };
        const qsizetype last = starts.size() - 2;
        const QStringView upper = capital(last);
        if (upper == u"PI" || (mayBeFunction(upper) && (names.FindFunction1(upper) || names.FindFunction2(upper))))
            return false;
        // Symbols of one equation often differ only in their last character.
        const char16_t* const end = upper.utf16() + upper.size();
        for (qsizetype k = 0; k < last; ++k) {
            const QStringView other = capital(k);
            if (other.size() == upper.size() && other.utf16()[other.size() - 1] == end[-1]
                && std::equal(upper.utf16(), end - 1, other.utf16()))
                return false;
        }
    }
    // The same replacements the text route makes, with names in place of values.
    QString text;
    const bool inTurn = ReplaceSymbolsInTurn(right, Symbols, kPlaceholder, text);
    if (!inTurn) {
        text = right.toString();
        for (int i = 0; i < count; ++i)
            ReplaceSymbol(text, Symbols[i], kPlaceholder + QString::number(i));
    }
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    // The text route's steps, each where it has something to change; the turns one by
    // one may have put in or taken out any character, so their text is looked at again.
    if (!inTurn || traits.blank || traits.signPair) {
        if (text.contains(QLatin1Char(' ')))
            RemoveBlanks(text, text);
        FoldSignPairs(text, text);
    }
    if (inTurn ? traits.comma : text.contains(QLatin1Char(',')))
        CommaToPoint(text, text);
    if (inTurn ? traits.semicolon : text.contains(QLatin1Char(';')))
        SemicolonToComma(text, text);
    if (text.isEmpty())
        return false;
    Text = text;
    return true;
}

} // namespace

bool TCompiledEquation::Compile(const QString& Equation, const QStringList& Symbols)
{
    parser_.reset();
    QString text;
    return PreparedEquationText(Equation, Symbols, text) && CompilePrepared(text, int(Symbols.size()));
}

bool TCompiledEquation::CompilePrepared(const QString& text, int count)
{
    parser_.reset();
    auto parser = std::make_unique<Parser>();
    inputs_.assign(size_t(count), 0.0L);
    // The names of the inputs, made once.
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        for (int i = 0; i < MaxEquationSymbols; ++i)
            all.push_back(kPlaceholder + QString::number(i));
        return all;
    }();
    for (int i = 0; i < count; ++i)
        parser->DefineVariable(
            i < int(names.size()) ? names[size_t(i)] : kPlaceholder + QString::number(i), &inputs_[size_t(i)]);
    try {
        parser->ParseExpression(text);
    } catch (const std::exception&) {
        return false;
    }
    // A name the text route leaves in place (a parser variable) is refused there. The
    // only variables are the inputs and the parser's own, so a cell that is neither an
    // input nor a constant or result in the parser's storage is a parser variable.
    const long double* storage = parser->StorageBegin();
    const long double* storageEnd = storage + parser->StorageSize();
    const long double* inputs = inputs_.data();
    const long double* inputsEnd = inputs + count;
    auto isOther = [&](const long double* cell) {
        const std::less<const long double*> before;
        return cell && (before(cell, storage) || !before(cell, storageEnd))
            && (before(cell, inputs) || !before(cell, inputsEnd));
    };
    for (const OperationRecord& r : parser->Operations())
        if (isOther(r.Operand1) || isOther(r.Operand2) || (r.Kind == okVariable && isOther(r.Result)))
            return false;
    parser_ = std::move(parser);
    BuildSteps();
    return true;
}

namespace {

// The inputs a value depends on, a bit each.
struct TInputSet {
    std::array<quint64, (MaxEquationSymbols + 63) / 64> words;
    void Set(size_t i) { words[i / 64] |= quint64(1) << (i % 64); }
    TInputSet& operator|=(const TInputSet& other)
    {
        for (size_t w = 0; w < words.size(); ++w)
            words[w] |= other.words[w];
        return *this;
    }
    // Calls Visit for each input in the set, in ascending order.
    template <typename F> void ForEach(F Visit) const
    {
        for (size_t w = 0; w < words.size(); ++w)
            for (quint64 bits = words[w]; bits != 0; bits &= bits - 1)
                Visit(w * 64 + size_t(std::countr_zero(bits)));
    }
};

} // namespace

void TCompiledEquation::BuildSteps()
{
    slotsHold_ = false;
    steps_.clear();
    changeOps_.clear();
    changeStart_.clear();
    runSlots_.clear();
    flat_ = false;
    random_ = false;
    const size_t n = inputs_.size();
    const std::vector<OperationRecord>& operations = parser_->Operations();
    if (n > size_t(MaxEquationSymbols) || operations.empty())
        return;
    // Every parser reads its functions from the same shared tables.
    static const OperationRoutine rnd = parser_->FindFunction1(u"RND");
    static const OperationRoutine random = parser_->FindFunction1(u"RANDOM");
    // Slots: the inputs, then every constant and result cell of the parser in order of
    // use. The parser's cells lie in one array, so each is found by its place there.
    const long double* storage = parser_->StorageBegin();
    const size_t storageSize = size_t(parser_->StorageSize());
    QVarLengthArray<int, 256> storageSlots(parser_->StorageSize());
    std::fill(storageSlots.begin(), storageSlots.end(), -1);
    std::vector<const long double*> otherCells; // any other cell, looked up one by one
    std::vector<size_t> otherSlots;
    slots_.reserve(n + storageSize);
    slots_.assign(n, 0.0L);
    steps_.reserve(operations.size());
    // The place of a cell in an array of cells, as an address difference: a cell before
    // the array or after it (another object) is at a place beyond its count.
    auto place = [](const long double* cell, const long double* begin) {
        return (reinterpret_cast<std::uintptr_t>(cell) - reinterpret_cast<std::uintptr_t>(begin)) / sizeof(long double);
    };
    auto slot = [&](const long double* cell) __attribute__((always_inline))
    {
        const size_t input = place(cell, inputs_.data());
        if (input < n)
            return input;
        int* known = nullptr;
        const size_t cellPlace = place(cell, storage);
        if (cellPlace < storageSize) {
            known = &storageSlots[qsizetype(cellPlace)];
            if (*known >= 0)
                return size_t(*known);
        } else {
            const auto at = std::find(otherCells.begin(), otherCells.end(), cell);
            if (at != otherCells.end())
                return otherSlots[size_t(at - otherCells.begin())];
            otherCells.push_back(cell);
            otherSlots.push_back(slots_.size());
        }
        if (known)
            *known = int(slots_.size());
        slots_.push_back(*cell); // a constant keeps its value; a result is written before it is read
        return slots_.size() - 1;
    };
    // The inputs each slot's value depends on, and each step's.
    QVarLengthArray<TInputSet, 128> slotInputs(qsizetype(n + storageSize));
    std::fill(slotInputs.begin(), slotInputs.end(), TInputSet {});
    QVarLengthArray<TInputSet, 128> stepInputs;
    stepInputs.reserve(qsizetype(operations.size()));
    auto inputsOf = [&](size_t s) {
        TInputSet inputs = s < size_t(slotInputs.size()) ? slotInputs[qsizetype(s)] : TInputSet {};
        if (s < n)
            inputs.Set(s);
        return inputs;
    };
    size_t result = 0;
    for (const OperationRecord& r : operations) {
        if (r.Kind == okVariable || r.Kind == okConstant) {
            result = slot(r.Result); // the whole expression is one name or number
            continue;
        }
        if (!r.Operand1 || !r.Result || !r.Routine)
            return; // the parser runs what this evaluator does not know
        bool inlined = false;
        switch (r.Kind) {
        case okMinus:
        case okSquare:
        case okCube:
        case okFourthPower:
            inlined = true;
            break;
        case okAdd:
        case okSubtract:
        case okMultiply:
        case okDivide:
            inlined = r.Operand2 != nullptr;
            break;
        default:
            break;
        }
        Step step;
        step.kind = inlined && r.Routine == RoutineOfKind(r.Kind) ? quint8(r.Kind) : kCallRoutine;
        step.routine = r.Routine;
        const size_t a = slot(r.Operand1);
        const size_t b = r.Operand2 ? slot(r.Operand2) : a;
        result = slot(r.Result);
        if (slots_.size() > 0xFFFF) {
            steps_.clear();
            return;
        }
        step.a = quint16(a);
        step.b = quint16(b);
        step.hasB = r.Operand2 != nullptr;
        step.result = quint16(result);
        if (r.Routine == rnd || r.Routine == random)
            random_ = true;
        TInputSet inputs = inputsOf(a);
        if (step.hasB)
            inputs |= inputsOf(b);
        if (size_t(slotInputs.size()) <= result)
            slotInputs.resize(qsizetype(slots_.size()), TInputSet {});
        slotInputs[qsizetype(result)] = inputs;
        stepInputs.push_back(inputs);
        steps_.push_back(step);
    }
    resultSlot_ = quint16(result);
    // The steps whose results are checked (see RunStep).
    QVarLengthArray<int, 256> producer(qsizetype(slots_.size()));
    std::fill(producer.begin(), producer.end(), -1);
    for (size_t k = 0; k < steps_.size(); ++k)
        producer[steps_[k].result] = int(k);
    auto check = [&](size_t s) {
        if (producer[qsizetype(s)] >= 0)
            steps_[size_t(producer[qsizetype(s)])].check = true;
    };
    for (const Step& step : steps_) {
        if (step.kind == kCallRoutine) {
            check(step.a);
            if (step.hasB)
                check(step.b);
        } else if (step.kind == okDivide) {
            check(step.b);
        }
    }
    check(resultSlot_);
    // The steps depending on each input, in order: input i's are
    // dependents[firstDependent[i] .. firstDependent[i + 1]).
    QVarLengthArray<quint32, MaxEquationSymbols + 1> firstDependent(qsizetype(n + 1));
    std::fill(firstDependent.begin(), firstDependent.end(), 0);
    for (const TInputSet& inputs : stepInputs)
        inputs.ForEach([&](size_t i) { ++firstDependent[qsizetype(i + 1)]; });
    for (size_t i = 0; i < n; ++i)
        firstDependent[qsizetype(i + 1)] += firstDependent[qsizetype(i)];
    const qsizetype total = firstDependent[qsizetype(n)];
    QVarLengthArray<quint32, 256> dependents(total);
    {
        QVarLengthArray<quint32, MaxEquationSymbols> nextOf(firstDependent.begin(), firstDependent.end() - 1);
        for (size_t k = 0; k < size_t(stepInputs.size()); ++k)
            stepInputs[qsizetype(k)].ForEach(
                [&](size_t i) { dependents[qsizetype(nextOf[qsizetype(i)]++)] = quint32(k); });
    }
    // At most one operation and one run slot for each dependent step.
    changeOps_.reserve(size_t(total));
    runSlots_.reserve(size_t(total));
    changeStart_.reserve(n + 1);
    changeStart_.push_back(0);
    // The operations of one input at a time, and the marks of the slots (see
    // AppendChangeRun).
    QVarLengthArray<ChangeOp, 128> ops(qsizetype(steps_.size()));
    QVarLengthArray<quint32, 256> marks(qsizetype(slots_.size()));
    std::fill(marks.begin(), marks.end(), 0);
    for (size_t i = 0; i < n; ++i) {
        AppendChangeRun(i, dependents.data() + firstDependent[qsizetype(i)],
            firstDependent[qsizetype(i + 1)] - firstDependent[qsizetype(i)], ops.data(), marks.data());
        changeStart_.push_back(quint32(changeOps_.size()));
    }
    flat_ = true;
}

void TCompiledEquation::AppendChangeRun(
    size_t input, const quint32* dependents, size_t m, ChangeOp* ops, quint32* marks)
{
    // The operations from the last to the first: each one's running value is the result
    // of the step before it (the input for the first), and a result is written where it
    // is the equation's or a later operation reads it from its slot before another
    // writes there; a step run on the slots writes its own. Read backwards, a slot's
    // mark tells what the operations after the present one do with it first: read it
    // (the input's read mark), or write it or nothing (any other mark, those of earlier
    // inputs included).
    const quint32 written = 2 * quint32(input) + 2, read = written + 1;
    for (size_t j = m; j-- > 0;) {
        const Step& s = steps_[dependents[j]];
        const size_t running = j == 0 ? input : steps_[dependents[j - 1]].result;
        const bool aRuns = s.a == running;
        const bool bRuns = s.hasB && s.b == running;
        quint8 code = kSlotStep;
        quint32 at = dependents[j];
        // A power or a minus reads its first operand alone (a power of a constant
        // exponent keeps it as the second). Where both operands of another step are
        // the running value, or neither, the step runs on the slots.
        const TChainCodes& codes = kChainCodes[s.kind];
        if (codes.unary) {
            if (aRuns) {
                code = codes.firstRuns;
                at = 0;
            }
        } else if (aRuns != bRuns) {
            const quint8 chain = aRuns ? codes.firstRuns : codes.secondRuns;
            if (chain != kSlotStep) {
                code = chain;
                at = aRuns ? s.b : s.a;
            }
        }
        ChangeOp& op = ops[j];
        op.check = s.check;
        op.runningOnly = false;
        op.count = 1;
        op.code = code;
        op.at = at;
        op.result = code != kSlotStep && s.result != resultSlot_ && marks[s.result] != read ? kNoSlot : s.result;
        // The slots an operation reads: the other operand of a running operation, both of
        // a step run on the slots. A read by the same operation comes before its write.
        marks[s.result] = written;
        if (code == kSlotStep) {
            marks[s.a] = read;
            if (s.hasB)
                marks[s.b] = read;
        } else if (code <= kChainDivideInto) {
            marks[at] = read;
        }
    }
    const size_t first = changeOps_.size();
    for (size_t j = 0; j < m;) {
        const quint8 code = ops[j].code;
        size_t end = j + 1;
        if (code == kChainAdd || code == kChainMultiply)
            while (end < m && end - j < 0xFFFF && ops[end].code == code && !ops[end - 1].check
                && ops[end - 1].result == kNoSlot)
                ++end;
        if (end - j == 1) {
            changeOps_.push_back(ops[j]);
        } else {
            ChangeOp run;
            run.at = quint32(runSlots_.size());
            run.result = ops[end - 1].result;
            run.count = quint16(end - j);
            run.code = code == kChainAdd ? kAddRun : kMultiplyRun;
            run.check = ops[end - 1].check;
            for (size_t k = j; k < end; ++k)
                runSlots_.push_back(quint16(ops[k].at));
            changeOps_.push_back(run);
        }
        j = end;
    }
    // Whether the operations run on the running value alone: no step runs on the slots
    // and every result but the equation's, by the last, stays in the running value.
    if (first == changeOps_.size())
        return;
    bool runningOnly = changeOps_.back().result == resultSlot_;
    for (size_t k = first; runningOnly && k < changeOps_.size(); ++k)
        runningOnly
            = changeOps_[k].code != kSlotStep && (k + 1 == changeOps_.size() || changeOps_[k].result == kNoSlot);
    changeOps_[first].runningOnly = runningOnly;
}

bool TCompiledEquation::RunOn(const long double* Values, long double* Slots, long double& Value, bool OnSlots)
{
    const size_t n = inputs_.size();
    if (!OnSlots) {
        // The parser itself, where a value that is no finite number may pass through.
        std::copy(Values, Values + n, inputs_.begin());
        try {
            Value = parser_->Value();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    std::copy(Values, Values + n, Slots);
    try {
        for (const Step& step : steps_)
            if (!RunStep(step, Slots))
                return false;
    } catch (const std::exception&) {
        return false;
    }
    Value = Slots[resultSlot_];
    return true;
}

bool ReadFormulaNumber(const QString& Text, long double& Value)
{
    QString t = Text;
    t.remove(QLatin1Char(' '));
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    return !t.isEmpty() && parser_text::ParseNumber(t.constData(), int(t.size()), true, Value);
}

bool TCompiledEquation::EvaluateValue(const QStringList& ValueTexts, long double& Value)
{
    if (!parser_ || ValueTexts.size() != qsizetype(inputs_.size()))
        return false;
    for (size_t i = 0; i < inputs_.size(); ++i)
        if (!ReadFormulaNumber(ValueTexts[qsizetype(i)], inputs_[i]))
            return false;
    try {
        Value = parser_->Value();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TCompiledEquation::HoldsEvaluationOf(const long double* Values) const
{
    if (!slotsHold_)
        return false;
    for (size_t i = 0; i < inputs_.size(); ++i)
        if (!IdenticalLongDoubles(slots_[i], Values[i]))
            return false;
    return true;
}

bool TCompiledEquation::EvaluateNumbers(const long double* Values, long double& Value)
{
    if (!parser_)
        return false;
    if (HoldsEvaluationOf(Values)) {
        Value = slots_[resultSlot_];
        return true;
    }
    slotsHold_ = false;
    const bool onSlots = flat_ && AllFinite(Values, inputs_.size());
    if (!RunOn(Values, slots_.data(), Value, onSlots))
        return false;
    // The steps ran on the slots, the inputs first, and gave a finite number.
    slotsHold_ = onSlots && !random_;
    return true;
}

bool TCompiledEquation::EvaluateAndKeep(const long double* Values, KeptEvaluation& Kept, long double& Value)
{
    Kept.ready = false;
    if (!parser_)
        return false;
    // Slots that hold an evaluation hold one of flat steps without random values, on
    // finite inputs: the same inputs need no other look.
    if (HoldsEvaluationOf(Values)) {
        Kept.base = slots_;
        Value = slots_[resultSlot_];
    } else {
        if (!flat_ || random_ || !AllFinite(Values, inputs_.size()))
            return EvaluateNumbers(Values, Value);
        Kept.base = slots_;
        if (!RunOn(Values, Kept.base.data(), Value, true))
            return false;
        slots_ = Kept.base;
        slotsHold_ = true;
    }
    Kept.work = Kept.base;
    Kept.changed = -1;
    Kept.ready = true;
    return true;
}

inline long double TCompiledEquation::OnRunningValue(const ChangeOp& Op, long double R, const long double* Slots) const
{
    switch (Op.code) {
    case kChainAdd:
        return R + Slots[Op.at];
    case kChainSubtract:
        return R - Slots[Op.at];
    case kChainSubtractFrom:
        return Slots[Op.at] - R;
    case kChainMultiply:
        return R * Slots[Op.at];
    case kChainDivide:
        return R / Slots[Op.at];
    case kChainDivideInto:
        return Slots[Op.at] / R;
    case kChainMinus:
        return -R;
    case kChainSquare:
        return R * R;
    case kChainCube:
        return R * R * R;
    case kChainFourthPower:
        return (R * R) * (R * R);
    case kAddRun:
        return SumOnSlots(R, Slots, runSlots_.data() + Op.at, Op.count);
    default: // kMultiplyRun
        return ProductOnSlots(R, Slots, runSlots_.data() + Op.at, Op.count);
    }
}

inline void TCompiledEquation::StartChange(KeptEvaluation& Kept, int Index)
{
    // The operations of one input read only the kept values of the others and what
    // operations of this input before them wrote in this run, so a change of the same
    // input as last time runs on the slots as they are; another input first gets the
    // kept values back wherever the last change wrote.
    if (Kept.changed == Index)
        return;
    if (Kept.changed >= 0) {
        long double* slots = Kept.work.data();
        const ChangeOp* from = changeOps_.data() + changeStart_[size_t(Kept.changed)];
        const ChangeOp* to = changeOps_.data() + changeStart_[size_t(Kept.changed) + 1];
        slots[Kept.changed] = Kept.base[size_t(Kept.changed)];
        for (const ChangeOp* op = from; op != to; ++op)
            if (op->result != kNoSlot)
                slots[op->result] = Kept.base[op->result];
    }
    Kept.changed = Index;
}

bool TCompiledEquation::EvaluateChanged(KeptEvaluation& Kept, int Index, long double X, long double& Value)
{
    const size_t n = inputs_.size();
    if (!Kept.ready || Index < 0 || size_t(Index) >= n)
        return false;
    if (!std::isfinite(X)) {
        std::vector<long double> values(Kept.base.begin(), Kept.base.begin() + qsizetype(n));
        values[size_t(Index)] = X;
        return EvaluateNumbers(values.data(), Value);
    }
    StartChange(Kept, Index);
    long double* slots = Kept.work.data();
    const ChangeOp* first = changeOps_.data() + changeStart_[size_t(Index)];
    const ChangeOp* last = changeOps_.data() + changeStart_[size_t(Index) + 1];
    slots[Index] = X;
    long double r = X;
    try {
        for (const ChangeOp* op = first; op != last; ++op) {
            if (op->code == kSlotStep) {
                const Step& step = steps_[op->at];
                if (!RunStepOutOfLine(step, slots))
                    return false;
                r = slots[step.result];
                continue;
            }
            r = OnRunningValue(*op, r, slots);
            if (op->check && !std::isfinite(r))
                return false;
            if (op->result != kNoSlot)
                slots[op->result] = r;
        }
    } catch (const std::exception&) {
        return false;
    }
    Value = slots[resultSlot_];
    return true;
}

void TCompiledEquation::EvaluateChangedMany(
    KeptEvaluation& Kept, int Index, const long double* X, size_t Count, long double* Value, bool* Ok)
{
    const ChangeOp* first = nullptr;
    const ChangeOp* last = nullptr;
    if (Kept.ready && Index >= 0 && size_t(Index) < inputs_.size()) {
        first = changeOps_.data() + changeStart_[size_t(Index)];
        last = changeOps_.data() + changeStart_[size_t(Index) + 1];
    }
    if (first == last || !first->runningOnly) {
        for (size_t k = 0; k < Count; ++k)
            Ok[k] = EvaluateChanged(Kept, Index, X[k], Value[k]);
        return;
    }
    StartChange(Kept, Index);
    long double* slots = Kept.work.data();
    // The operations read the other operands from the kept slots and the input from its
    // own; no step runs on the slots, so nothing raises. A check that fails ends that
    // value's run.
    for (size_t k = 0; k < Count; ++k) {
        long double r = X[k];
        if (!std::isfinite(r)) {
            Ok[k] = EvaluateChanged(Kept, Index, r, Value[k]);
            continue;
        }
        slots[Index] = r;
        bool ok = true;
        for (const ChangeOp* op = first; op != last && ok; ++op) {
            r = OnRunningValue(*op, r, slots);
            ok = !op->check || std::isfinite(r);
        }
        Ok[k] = ok;
        if (ok)
            Value[k] = r;
    }
}

QString TCompiledEquation::Evaluate(const QStringList& ValueTexts)
{
    long double v = 0;
    if (!EvaluateValue(ValueTexts, v))
        return QString();
    const QString result = FloatToGeneralText(v);
    return result == QLatin1String("INF") ? QString() : result;
}

namespace {
// The keys below are hashed by their characters with the standard library's hash of a
// text, which takes a fraction of the instructions of Qt's seeded hash: a model opened
// looks up each of its equations, and the keys are as long as the equations. A key
// that collides with another costs a comparison, never a wrong program.
struct TTextHash {
    size_t operator()(const QString& text) const noexcept
    {
        return std::hash<std::u16string_view> {}(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())));
    }
};
// The programs by equation and symbols; each stands in the shapes, the programs by the
// text the parser reads, where equations that differ only in their symbols share one.
std::unordered_map<QString, TCompiledEquation*, TTextHash>& Programs()
{
    static std::unordered_map<QString, TCompiledEquation*, TTextHash> programs;
    return programs;
}
// A shape: the number of inputs (a text may leave one unused) and the text the parser reads.
struct TShapeKey {
    int inputs = 0;
    QString text;
    bool operator==(const TShapeKey&) const = default;
};
struct TShapeKeyHash {
    size_t operator()(const TShapeKey& key) const noexcept { return TTextHash {}(key.text) ^ size_t(key.inputs); }
};
std::unordered_map<TShapeKey, std::unique_ptr<TCompiledEquation>, TShapeKeyHash>& Shapes()
{
    static std::unordered_map<TShapeKey, std::unique_ptr<TCompiledEquation>, TShapeKeyHash> shapes;
    return shapes;
}
quint64 g_generation = 1;
} // namespace

void ForgetCompiledEquations()
{
    Programs().clear();
    Shapes().clear();
    ++g_generation;
}

quint64 CompiledEquationGeneration()
{
    return g_generation;
}

TCompiledEquation* CompiledEquationFor(const QString& Equation, const QStringList& Symbols)
{
    auto& programs = Programs();
    constexpr size_t kMaxPrograms = 5000;
    // The symbols, one blank between two, "|" and the equation, written in one pass.
    qsizetype length = Equation.size() + 1;
    for (const QString& symbol : Symbols)
        length += symbol.size() + 1;
    QString key(Symbols.isEmpty() ? length : length - 1, Qt::Uninitialized);
    QChar* to = key.data();
    for (qsizetype i = 0; i < Symbols.size(); ++i) {
        if (i > 0)
            *to++ = QLatin1Char(' ');
        to = std::copy(Symbols[i].begin(), Symbols[i].end(), to);
    }
    *to++ = QLatin1Char('|');
    std::copy(Equation.begin(), Equation.end(), to);
    if (programs.size() >= kMaxPrograms) {
        const auto known = programs.find(key);
        if (known != programs.end())
            return known->second;
        ForgetCompiledEquations();
    }
    // Taken as text until compiled below; each key is looked up once.
    const auto [entry, added] = programs.try_emplace(std::move(key), nullptr);
    if (!added)
        return entry->second;
    QString text;
    if (PreparedEquationText(Equation, Symbols, text)) {
        const int inputs = int(Symbols.size());
        const auto [found, compile] = Shapes().try_emplace(TShapeKey { inputs, text }, nullptr);
        if (compile) {
            auto compiled = std::make_unique<TCompiledEquation>();
            if (compiled->CompilePrepared(text, inputs))
                found->second = std::move(compiled);
        }
        entry->second = found->second.get();
    }
    return entry->second;
}

} // namespace orvek
