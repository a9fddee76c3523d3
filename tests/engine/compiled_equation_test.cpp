// The steps of a compiled equation against the parser they stand in for: the same
// value to the last bit and the same failures, for whole evaluations and for
// evaluations with one input changed on kept values.

#include "engine/compiled_equation.h"
#include "engine/expression.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace orvek {
namespace {

struct EquationCase {
    const char* equation;
    QStringList symbols;
    QStringList values; // the kept inputs
    QStringList others; // each input changed to these in turn
};

// The parser's value for these texts, or nothing.
bool ParserValue(TCompiledEquation& program, const QStringList& texts, long double& value)
{
    return program.EvaluateValue(texts, value);
}

std::vector<long double> Numbers(const QStringList& texts)
{
    std::vector<long double> numbers;
    for (const QString& t : texts) {
        long double v = 0;
        EXPECT_TRUE(ReadFormulaNumber(t, v)) << t.toStdString();
        numbers.push_back(v);
    }
    return numbers;
}

// The same bits, or both failed.
void ExpectSame(bool parserOk, long double parser, bool stepsOk, long double steps, const std::string& where)
{
    ASSERT_EQ(parserOk, stepsOk) << where;
    if (parserOk) {
        EXPECT_EQ(std::memcmp(&parser, &steps, 10), 0) << where << ": " << double(parser) << " vs " << double(steps);
    }
}

TEST(CompiledEquation, StepsGiveTheParsersValuesAndFailures)
{
    const EquationCase cases[] = {
        { "y=a+b+0.5*c^2-d/e", { "a", "b", "c", "d", "e" }, { "1.5", "-2", "3.25", "7", "3" },
            { "0", "1E-300", "-1E300", "0.1" } },
        { "y=-a^3+a^4*b-(b-a)^2", { "a", "b" }, { "1.1", "2.2" }, { "-0", "1E200", "0.7" } },
        { "y=1/(a-b)", { "a", "b" }, { "2", "1" }, { "1", "2", "3.5" } },
        { "y=a^2.5+b^(-2)+a^b", { "a", "b" }, { "2", "3" }, { "0", "-1.5", "4000", "0.5" } },
        { "y=SQRT(a)+LN(b)*SIN(a)+EXP(b/100)", { "a", "b" }, { "4", "2" }, { "-1", "0", "1E6" } },
        { "y=MAX(a;b)*MIN(a;3)+LOGN(b;a)", { "a", "b" }, { "5", "2" }, { "1", "0", "-3" } },
        { "y=a MOD b + a DIV b", { "a", "b" }, { "17", "5" }, { "0", "1E30", "-4" } },
        { "y=a", { "a" }, { "3" }, { "-7" } },
        { "y=2.5", { "a" }, { "3" }, { "-7" } },
        { "y=a*1E300*b", { "a", "b" }, { "1", "1" }, { "1E10", "0" } },
        // An overflow on the way that a division or a function would turn finite again.
        { "y=1/(a*a*a*a)+b", { "a", "b" }, { "2", "1" }, { "1E1300", "1E-1300", "-1E1300" } },
        { "y=b-ARCTAN(a^4*b)", { "a", "b" }, { "2", "1" }, { "1E1300", "1E-1300", "-1E1300" } },
        // A change runs on the running value from either side of a difference or a
        // quotient, and an input that two steps read is read from its slot by the second.
        { "y=c-a*b+d/(a+b)-(e-a)^3", { "a", "b", "c", "d", "e" }, { "2", "3", "10", "4", "1" },
            { "0", "-3", "-2", "1E2000", "-0" } },
        // Long sums and products of kept values, with overflow and signed zeros.
        { "y=a*b*c*d*e*2", { "a", "b", "c", "d", "e" }, { "1E1000", "3", "-1", "0.5", "7" },
            { "1E4000", "-0", "1E-4000" } },
        { "y=a+b+c+d+e+f+g-h", { "a", "b", "c", "d", "e", "f", "g", "h" }, { "0", "0", "-0", "0", "1", "-1", "0", "0" },
            { "-0", "0", "1E4000", "-1E4000", "1E-4000" } },
        { "y=(a+1)/(b+c)+a*a", { "a", "b", "c" }, { "2", "1", "-2" }, { "-1", "0", "2", "1E3000" } },
        // A change on the running value alone that reads the input again from its slot.
        { "y=a+a*b-c", { "a", "b", "c" }, { "2", "3", "1" }, { "0", "-1.5", "1E4000", "7" } },
    };
    for (const EquationCase& c : cases) {
        const std::string name = c.equation;
        TCompiledEquation program;
        ASSERT_TRUE(program.Compile(QString::fromLatin1(c.equation), c.symbols)) << name;
        long double parser = 0, steps = 0;
        const bool parserOk = ParserValue(program, c.values, parser);
        const std::vector<long double> kept = Numbers(c.values);
        bool stepsOk = program.EvaluateNumbers(kept.data(), steps);
        ExpectSame(parserOk, parser, stepsOk, steps, name);

        TCompiledEquation::KeptEvaluation evaluation;
        stepsOk = program.EvaluateAndKeep(kept.data(), evaluation, steps);
        ExpectSame(parserOk, parser, stepsOk, steps, name + " kept");
        ASSERT_TRUE(evaluation.ready) << name;
        // Every input changed to every other value, failures among them, in turn: a
        // change leaves the kept values as they were for the next one. Then all the
        // values of the input at once, between the changes of the others.
        for (int i = 0; i < c.symbols.size(); ++i) {
            std::vector<long double> xs, expected;
            std::vector<char> expectedOk;
            for (const QString& other : c.others) {
                QStringList texts = c.values;
                texts[i] = other;
                long double x = 0;
                ASSERT_TRUE(ReadFormulaNumber(other, x));
                const bool ok = ParserValue(program, texts, parser);
                const std::string where = name + " with " + c.symbols[i].toStdString() + "=" + other.toStdString();
                stepsOk = program.EvaluateChanged(evaluation, i, x, steps);
                ExpectSame(ok, parser, stepsOk, steps, where);
                const std::vector<long double> all = Numbers(texts);
                stepsOk = program.EvaluateNumbers(all.data(), steps);
                ExpectSame(ok, parser, stepsOk, steps, where + " whole");
                xs.push_back(x);
                expected.push_back(parser);
                expectedOk.push_back(ok);
            }
            std::vector<long double> values(xs.size(), -1);
            std::unique_ptr<bool[]> oks(new bool[xs.size()]);
            program.EvaluateChangedMany(evaluation, i, xs.data(), xs.size(), values.data(), oks.get());
            for (size_t k = 0; k < xs.size(); ++k)
                ExpectSame(expectedOk[k], expected[k], oks[k], values[k],
                    name + " with " + c.symbols[i].toStdString() + "=" + c.others[qsizetype(k)].toStdString()
                        + " among all");
        }
    }
}

TEST(CompiledEquation, ValuesThatAreNoFiniteNumberGoThroughTheParser)
{
    // An infinite input is no failure by itself: 1/a gives 0 as the parser gives it.
    TCompiledEquation program;
    ASSERT_TRUE(program.Compile("y=1/a+b", { "a", "b" }));
    const long double values[] = { HUGE_VALL, 2 };
    long double value = -1;
    ASSERT_TRUE(program.EvaluateNumbers(values, value));
    EXPECT_EQ(value, 2);
    // The same values again are no evaluation to keep: the parser gives the value.
    TCompiledEquation::KeptEvaluation kept;
    value = -1;
    ASSERT_TRUE(program.EvaluateAndKeep(values, kept, value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(kept.ready);
    const long double finite[] = { 4, 2 };
    ASSERT_TRUE(program.EvaluateAndKeep(finite, kept, value));
    ASSERT_TRUE(program.EvaluateChanged(kept, 0, HUGE_VALL, value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(program.EvaluateChanged(kept, 1, 3, value));
    EXPECT_EQ(value, 3.25L);
    // An infinite value among finite ones of the same input.
    const long double xs[] = { 8, HUGE_VALL, 1 };
    long double results[3] = {};
    bool oks[3] = {};
    program.EvaluateChangedMany(kept, 0, xs, 3, results, oks);
    EXPECT_TRUE(oks[0] && oks[1] && oks[2]);
    EXPECT_EQ(results[0], 2.125L);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 3);
}

// Symbols the compiled route cannot name apart from the parser's own names, in any
// case and in other scripts, are refused, so that the text route decides; others are
// taken.
TEST(CompiledEquation, SymbolsThatClashWithTheParsersNamesAreRefused)
{
    const struct {
        QStringList symbols;
        bool taken;
    } cases[] = {
        { { "a", "b" }, true },
        { { "x1", "_y", "\u00e9t\u00e9" }, true },
        { { "a", "A" }, false },
        { { "\u00e4", "\u00c4" }, false },
        { { "a", "pI" }, false },
        { { "sin" }, false },
        { { "a", "Sqrt" }, false },
        { { "logN" }, false },
        { { "mAx" }, false },
        { { "zzqv1" }, false },
        { { "1a" }, false },
        { { "" }, false },
    };
    for (const auto& c : cases) {
        QString rhs;
        for (const QString& symbol : c.symbols)
            rhs += (rhs.isEmpty() ? "" : "+") + symbol;
        TCompiledEquation program;
        EXPECT_EQ(program.Compile("y=" + rhs, c.symbols), c.taken) << c.symbols.join(' ').toStdString();
    }
}

// A right side that holds the name the compiled route gives an input, in any case and
// at any place, is refused; parts of that name are symbols like any other.
TEST(CompiledEquation, ARightSideHoldingTheNameOfAnInputIsRefused)
{
    const struct {
        QStringList symbols;
        const char* rhs;
        bool taken;
    } cases[] = {
        { { "a" }, "ZZQV0+a", false },
        { { "a" }, "a+zzqV0", false },
        { { "a" }, "a*(zZqv0-1)", false },
        { { "q", "zzq" }, "q+zzq", true },
        { { "qv", "zq" }, "qv*zq", true },
        { { "zzq", "v" }, "zzq+v", true },
    };
    for (const auto& c : cases) {
        TCompiledEquation program;
        EXPECT_EQ(program.Compile(QStringLiteral("y=") + c.rhs, c.symbols), c.taken) << c.rhs;
    }
}

// An equation as it is typed (blanks, doubled signs, decimal commas, semicolons between
// arguments, a second "=") is made ready as the text route makes it: it compiles, and
// gives the text route's text.
TEST(CompiledEquation, TypedEquationsAreMadeReadyAsTheTextRouteMakesThem)
{
    const char* const equations[] = {
        "y = a + b * c",
        "y=a+-b--c",
        "y=a + -b - -c",
        "y=a**b+c",
        "y=2,5*a+MAX(a;b)-c",
        "y = POWER( a ; 2 ) + 0,5",
        "y==a-b",
    };
    const QStringList symbols = { "a", "b", "c" };
    const QStringList values = { "1.5", "-2", "3" };
    TSymbolValues pairs;
    for (int i = 0; i < symbols.size(); ++i)
        pairs[size_t(i + 1)] = { symbols[i], values[i] };
    for (const char* equation : equations) {
        QString text;
        EvaluateEquationWithValues(QLatin1String(equation), int(symbols.size()), pairs, text);
        TCompiledEquation program;
        ASSERT_TRUE(program.Compile(QLatin1String(equation), symbols)) << equation;
        EXPECT_EQ(program.Evaluate(values), text) << equation;
        const std::vector<long double> numbers = Numbers(values);
        long double parser = 0, steps = 0;
        const bool parserOk = ParserValue(program, values, parser);
        const bool stepsOk = program.EvaluateNumbers(numbers.data(), steps);
        ExpectSame(parserOk, parser, stepsOk, steps, equation);
    }
}

TEST(CompiledEquation, RandomValuesAreNeverKept)
{
    TCompiledEquation program;
    ASSERT_TRUE(program.Compile("y=a*RANDOM(1)", { "a" }));
    const long double values[] = { 2 };
    TCompiledEquation::KeptEvaluation kept;
    long double value = 0;
    EXPECT_TRUE(program.EvaluateAndKeep(values, kept, value));
    EXPECT_FALSE(kept.ready);
}

} // namespace
} // namespace orvek
