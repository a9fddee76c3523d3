#pragma once
// The split search of the parser: which form a term has, where it splits, and the tree
// of terms that the operation list is built from. Internal to the parser and its checks.

#include "engine/parser.h"

#include <vector>

namespace orvek {

// The forms a term (or a side of an operator) can take.
enum TermKind : qint8 {
    tkNone = 0, // fits no form
    tkVariable,
    tkNumber,
    tkBracket, // "(" + valid expression + ")"; only as a side
    tkMinus, // unary minus
    tkAdd,
    tkSubtract,
    tkMultiply,
    tkDiv, // DIV
    tkMod, // MOD
    tkDivide, // /
    tkPower,
    tkFunction1,
    tkFunction2,
};

constexpr quint32 KindBit(TermKind k)
{
    return 1u << k;
}
constexpr quint32 OperandKinds = KindBit(tkVariable) | KindBit(tkNumber) | KindBit(tkBracket);
constexpr quint32 FunctionKinds = KindBit(tkFunction1) | KindBit(tkFunction2);
constexpr quint32 DivisionKinds = KindBit(tkDiv) | KindBit(tkMod) | KindBit(tkDivide);

// The forms each side of a binary operator may have.
struct SideRule {
    TermKind Kind;
    const char* Operator;
    quint32 Left;
    quint32 Right;
};
// In the order the operators are tried.
inline constexpr SideRule SideRules[] = {
    { tkAdd, "+",
        OperandKinds | KindBit(tkMinus) | KindBit(tkSubtract) | KindBit(tkMultiply) | DivisionKinds | KindBit(tkPower)
            | FunctionKinds,
        OperandKinds | KindBit(tkAdd) | KindBit(tkSubtract) | KindBit(tkMultiply) | DivisionKinds | KindBit(tkPower)
            | FunctionKinds },
    { tkSubtract, "-",
        OperandKinds | KindBit(tkMinus) | KindBit(tkSubtract) | KindBit(tkMultiply) | DivisionKinds | KindBit(tkPower)
            | FunctionKinds,
        OperandKinds | KindBit(tkMultiply) | DivisionKinds | KindBit(tkPower) | FunctionKinds },
    { tkMultiply, "*", OperandKinds | KindBit(tkMinus) | DivisionKinds | KindBit(tkPower) | FunctionKinds,
        OperandKinds | KindBit(tkMultiply) | DivisionKinds | KindBit(tkPower) | FunctionKinds },
    { tkDiv, "DIV", OperandKinds | KindBit(tkMinus) | DivisionKinds | KindBit(tkPower) | FunctionKinds,
        OperandKinds | KindBit(tkPower) | FunctionKinds },
    { tkMod, "MOD", OperandKinds | KindBit(tkMinus) | DivisionKinds | KindBit(tkPower) | FunctionKinds,
        OperandKinds | KindBit(tkPower) | FunctionKinds },
    { tkDivide, "/", OperandKinds | KindBit(tkMinus) | DivisionKinds | KindBit(tkPower) | FunctionKinds,
        OperandKinds | KindBit(tkPower) | FunctionKinds },
    { tkPower, "^", OperandKinds | FunctionKinds, OperandKinds | FunctionKinds },
};
// What may follow a leading "-" for the term to be a unary minus.
constexpr quint32 MinusOperandKinds = KindBit(tkBracket) | KindBit(tkVariable) | KindBit(tkPower) | FunctionKinds;

struct ParserTreeNode {
    OperationKind Kind = okConstant;
    int Child[2] = { -1, -1 };
    long double Constant = 0;
    long double* Variable = nullptr;
    OperationRoutine Function = nullptr; // kinds 14 and 15
};

// Nodes[0] is the root, and the nodes lie in breadth-first order, so that each level is
// one stretch of them: level L holds the nodes from LevelStart[L] to before
// LevelStart[L + 1] (the last entry is the number of nodes).
struct ParserTree {
    std::vector<ParserTreeNode> Nodes;
    std::vector<int> LevelStart;
};

// The kind of an operator term and of a power by its right side.
OperationKind OperationKindOf(TermKind kind);
OperationKind PowerKind(bool rightIsNumber, long double rightValue);

// Checks the nesting and the operations of each level, in level order: a term below
// level MaxParserLevel raises ETooManyNestings, a level with more than
// MaxOperationsPerLevel operations EExpressionTooComplex.
void CheckLevels(const ParserTree& tree);

// The split search over a prepared text. The form of a term and of its sides follows
// the rules above; it is memoised per stretch of text, and positions that cannot give a
// valid split are skipped on structural grounds (see parser_split.cpp).
class SplitSearch {
public:
    SplitSearch(const QString& text, const TCustomParser& parser);
    // The tree of the whole text into Tree (empty, its storage reused); raises
    // ESyntaxError when it is no expression.
    void Run(ParserTree& tree);

private:
    // The phases of Run, in order. The brackets: the matching bracket of each; raises
    // ESyntaxError when they do not match, answers the deepest level.
    int MatchBrackets();
    // The types of each position: signs, binary-like signs, operators, commas.
    void MarkPositionTypes();
    // The bracket level of each position, and the next and previous position of each
    // type at the same bracket level, within the same brackets.
    void IndexPositions(int maxLevel);
    // The tree of the term from A to B, breadth first.
    void BuildTree(ParserTree& tree, int a, int b);
    ESyntaxError SyntaxError() const;

    struct Info {
        TermKind Kind = tkNone;
        // The operator's position, "(" of a function, a number's place in Numbers, or a
        // variable's in the parser's Variables().
        int Split = -1;
        int Aux = -1; // the "," of two arguments
    };
    // The classification of a text in the common form (names and numbers joined by
    // "+", "-", "*", "/" and a single "^" per bracket level, in brackets at will), read
    // in one pass: every term the tree will ask for goes into the memo with the form the
    // rules give it. False, with the memo partly filled, for any other text.
    bool ClassifySimple(int a, int b);
    bool ClassifySimpleSide(int a, int b);
    bool ClassifySimpleOperand(int a, int b);
    Info Classify(int a, int b);
    Info Compute(int a, int b);
    TermKind SideKind(int a, int b);
    void Peel(int& a, int& b) const;
    bool TrySplit(int a, int b, int p, const SideRule& rule);
    int NextAt(int type, int from) const;
    int NextAfter(int type, int a) const;
    int PrevAt(int type, int at) const;

    // The memo: open addressing over (a, b) + 1 as the key. A slot is taken when it
    // carries the stamp of the present search, so that a new search empties the memo
    // by taking the next stamp instead of writing every slot.
    struct MemoSlot {
        quint64 Key = 0;
        quint32 Stamp = 0;
        Info Value;
    };
    // Empties the memo, with at least Slots slots (a power of two).
    void ClearMemo(size_t slots);
    const Info* FindMemo(quint64 key) const;
    void AddMemo(quint64 key, const Info& info);
    void GrowMemo(); // twice the slots, those taken kept

public:
    // A term still to be put into the tree.
    struct Pending {
        int a, b, level, node;
    };
    // The working storage of a search. Each thread keeps one between parses, so that a
    // long text does not map and fault in fresh memory at every parse.
    struct Scratch {
        std::vector<int> Match, Next, Prev, Level, Cursor;
        std::vector<quint16> Types;
        std::vector<MemoSlot> Memo;
        quint32 MemoStamp = 0; // of the present search; never 0
        std::vector<long double> Numbers; // the values of the number terms found
        std::vector<Pending> Queue;
        bool InUse = false;
    };

private:
    const QString& FText;
    const QChar* s;
    int n;
    const TCustomParser& FParser;
    int FMaxVariableLength = 0;
    char16_t FPoint = u'.'; // the decimal point of numbers
    Scratch* FScratch = nullptr;
    const int* FMatch = nullptr; // the matching bracket of each bracket
    const int* FNext = nullptr; // per type and position
    const int* FPrev = nullptr;
    size_t FMemoCount = 0;
};

} // namespace orvek
