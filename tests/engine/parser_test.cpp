/*
 * Unit tests of TParser: a table of texts with their expected value or error class, the operation
 * records that parsing builds, names added by a subclass, error messages and the error handler,
 * limits on nesting and size, and bit-exact reading of numbers by parser_text::ParseNumber.
 * Evaluate and Classify map each text to a ParseOutcome, so one table can state errors and values
 * alike. Each Evaluate call builds a new parser, while the tests that reuse one parser check that
 * a failure leaves nothing behind that changes later results.
 */
#include "engine/parser.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

namespace orvek {
namespace {

// Pi to more digits than long double holds, used for expected values.
constexpr long double Pi = 3.141592653589793238462643383279502884L;

// One value for each error class the parser throws, plus Value for a result.
enum class ParseOutcome {
    Value,
    Syntax,
    Blanks,
    Brackets,
    Nesting,
    Complex,
    ZeroDivide,
    DivByZero,
    Overflow,
    InvalidOp
};

// One row of the table; value matters only when outcome is Value.
struct ParseCase {
    const char* text;
    ParseOutcome outcome;
    // Left at 0 for error rows.
    long double value = 0;
};

// Each exception class is tried in turn with dynamic_cast; the order matters only where one of
// these classes derives from another.
ParseOutcome Classify(const std::exception& e)
{
    if (dynamic_cast<const ESyntaxError*>(&e))
        return ParseOutcome::Syntax;
    if (dynamic_cast<const EExpressionHasBlanks*>(&e))
        return ParseOutcome::Blanks;
    if (dynamic_cast<const EMissMatchingBracket*>(&e))
        return ParseOutcome::Brackets;
    if (dynamic_cast<const ETooManyNestings*>(&e))
        return ParseOutcome::Nesting;
    if (dynamic_cast<const EExpressionTooComplex*>(&e))
        return ParseOutcome::Complex;
    if (dynamic_cast<const EZeroDivide*>(&e))
        return ParseOutcome::ZeroDivide;
    if (dynamic_cast<const EDivByZero*>(&e))
        return ParseOutcome::DivByZero;
    if (dynamic_cast<const EOverflow*>(&e))
        return ParseOutcome::Overflow;
    if (dynamic_cast<const EInvalidOp*>(&e))
        return ParseOutcome::InvalidOp;
    // Any other exception fails the test and returns Value, so the row's outcome check also fails
    // unless the row expected a value.
    ADD_FAILURE() << "unexpected exception " << typeid(e).name() << ": " << e.what();
    return ParseOutcome::Value;
}

// Parses and evaluates with X = 1.5 and Y = -2; the other variables are 0.
std::pair<ParseOutcome, long double> Evaluate(const QString& text)
{
    // A new parser for each text, so no row depends on another.
    TParser p;
    p.X = 1.5;
    p.Y = -2;
    try {
        p.SetExpression(text);
        // Value runs only after SetExpression returned, so an error from either one lands in the
        // catch.
        return { ParseOutcome::Value, p.Value() };
    } catch (const std::exception& e) {
        // The value is 0 for every error.
        return { Classify(e), 0 };
    }
}

TEST(Parser, TableOfExpressions)
{
    // With X = 1.5 and Y = -2: -X^2 is -(1.5^2) = -2.25, -X*2 is -3 and x*y is 1.5 * -2 = -3,
    // lower-case names being read as capitals. 2*-3 gives a value, yet 2*-X is a syntax error.
    // 7.9DIV2 gives 3 and -7DIV2 gives -3, and -7MOD3 gives -1. An empty text gives 0, and 1E-6000
    // reads as 0 while 1E6000 is a syntax error.
    const ParseCase cases[] = {
        // Grouping and the quirks of the split rules.
        { "1+2*3", ParseOutcome::Value, 7 },
        { "8-3-2", ParseOutcome::Value, 3 },
        { "8/4/2", ParseOutcome::Value, 1 },
        { "2^3^2", ParseOutcome::Syntax },
        { "(2^3)^2", ParseOutcome::Value, 64 },
        { "2^(3^2)", ParseOutcome::Value, 512 },
        { "-2^2", ParseOutcome::Value, -4 },
        { "-X^2", ParseOutcome::Value, -2.25L },
        { "2*-3", ParseOutcome::Value, -6 },
        { "2*-X", ParseOutcome::Syntax },
        { "-X*2", ParseOutcome::Value, -3 },
        { "2--3", ParseOutcome::Value, 5 },
        { "7 MOD 3", ParseOutcome::Blanks },
        { "(1 +2", ParseOutcome::Blanks }, // a blank is told before a missing bracket
        { "  7MOD3  ", ParseOutcome::Value, 1 },
        { "7.9DIV2", ParseOutcome::Value, 3 },
        { "-7MOD3", ParseOutcome::Value, -1 },
        { "-7DIV2", ParseOutcome::Value, -3 },
        { "((1+2))", ParseOutcome::Value, 3 },
        { ")1+2(", ParseOutcome::Syntax },
        { "(1+2", ParseOutcome::Brackets },
        { "pi*2", ParseOutcome::Value, 2 * Pi },
        { "-PI", ParseOutcome::Value, -Pi },
        { "1E-3*2", ParseOutcome::Value, 0.002L },
        { "1E-6000", ParseOutcome::Value, 0 },
        { "1E6000", ParseOutcome::Syntax },
        { "2.*.5", ParseOutcome::Value, 1 },
        { "+3*-2", ParseOutcome::Value, -6 },
        { "x*y", ParseOutcome::Value, -3 },
        { "1+", ParseOutcome::Syntax },
        { "F(1)", ParseOutcome::Syntax },
        { "LOG(1)", ParseOutcome::Syntax },
        { "MAX(1,2,3)", ParseOutcome::Syntax },
        { "2X", ParseOutcome::Syntax },
        { "", ParseOutcome::Value, 0 },
        // Functions.
        { "ARG(-1,0)", ParseOutcome::Value, Pi },
        { "ARG(0,-1)", ParseOutcome::Value, -Pi / 2 },
        { "ARG(0,0)", ParseOutcome::Value, -Pi / 2 },
        { "ARG(0,2)", ParseOutcome::Value, Pi / 2 },
        { "ARG(-1,-1)", ParseOutcome::Value, std::atan(1.0L) + Pi },
        { "ARG(1,1)", ParseOutcome::Value, std::atan(1.0L) },
        { "CEIL(1.5)", ParseOutcome::Value, 2 },
        { "CEIL(-1.5)", ParseOutcome::Value, -1 },
        { "CEIL(2)", ParseOutcome::Value, 2 },
        { "FLOOR(1.5)", ParseOutcome::Value, 1 },
        { "FLOOR(-1.5)", ParseOutcome::Value, -2 },
        { "TRUNC(-1.7)", ParseOutcome::Value, -1 },
        { "INT(1.7)", ParseOutcome::Value, 1 },
        { "HEAV(0)", ParseOutcome::Value, 1 },
        { "HEAV(-0.1)", ParseOutcome::Value, 0 },
        { "SIGN(-3)", ParseOutcome::Value, -1 },
        { "SIGN(0)", ParseOutcome::Value, 0 },
        { "ZERO(0)", ParseOutcome::Value, 0 },
        { "ZERO(3)", ParseOutcome::Value, 1 },
        { "PH(1)", ParseOutcome::Value, (1 / 0.6366197723675813431L - 2) * 2 * Pi },
        { "PH(0.5)", ParseOutcome::Value, (0.5L / 0.6366197723675813431L - 1) * 2 * Pi },
        { "MAX(2,3)", ParseOutcome::Value, 3 },
        { "MIN(2,3)", ParseOutcome::Value, 2 },
        { "LOGN(2,8)", ParseOutcome::Value, ::logl(8) / ::logl(2) },
        { "SQR(3)", ParseOutcome::Value, 9 },
        { "SQRT(16)", ParseOutcome::Value, 4 },
        { "ABS(-2)", ParseOutcome::Value, 2 },
        { "SINH(1)", ParseOutcome::Value, (std::exp(1.0L) - std::exp(-1.0L)) * 0.5L },
        { "COSH(0)", ParseOutcome::Value, 1 },
        { "LOG2(8)", ParseOutcome::Value, 3 },
        { "LOG10(1000)", ParseOutcome::Value, 3 },
        { "POWER(2,0.5)", ParseOutcome::Value, std::sqrt(2.0L) },
        { "INTPOWER(2,-3)", ParseOutcome::Value, 0.125L },
        { "SIN(X)^2+COS(X)^2", ParseOutcome::Value, std::sin(1.5L) * std::sin(1.5L) + std::cos(1.5L) * std::cos(1.5L) },
        // Integer powers: reciprocal for negative exponents, squaring for large ones.
        { "2^-2", ParseOutcome::Value, 0.25L },
        { "2^10", ParseOutcome::Value, 1024 },
        { "2^100", ParseOutcome::Value, 1267650600228229401496703205376.0L },
        { "2^-100", ParseOutcome::Value, 1 / 1267650600228229401496703205376.0L },
        { "(-1)^1000001", ParseOutcome::Value, -1 },
        { "1^1E18", ParseOutcome::Value, 1 },
        { "0^0", ParseOutcome::Value, 1 },
        { "2^1E18", ParseOutcome::Overflow },
        { "INTPOWER(2,1E30)", ParseOutcome::Overflow },
        { "0.5^1E30", ParseOutcome::Value, 0 },
        // Poles and other arithmetic errors.
        { "1/0", ParseOutcome::ZeroDivide },
        { "0/0", ParseOutcome::ZeroDivide },
        { "LN(0)", ParseOutcome::ZeroDivide },
        { "LOG10(0)", ParseOutcome::ZeroDivide },
        { "LOG2(0)", ParseOutcome::ZeroDivide },
        { "COTAN(0)", ParseOutcome::ZeroDivide },
        { "0^-1", ParseOutcome::ZeroDivide },
        { "0^-2.5", ParseOutcome::ZeroDivide },
        { "POWER(0,-1)", ParseOutcome::ZeroDivide },
        { "LOGN(1,5)", ParseOutcome::ZeroDivide },
        { "5MOD0", ParseOutcome::DivByZero },
        { "5DIV0.5", ParseOutcome::DivByZero },
        { "1E30MOD2", ParseOutcome::InvalidOp },
        { "EXP(100000)", ParseOutcome::Overflow },
        { "SINH(-20000)", ParseOutcome::Overflow },
        { "10^5000", ParseOutcome::Overflow },
        { "1E4000*1E4000", ParseOutcome::Overflow },
        { "SQRT(-1)", ParseOutcome::InvalidOp },
        { "LN(-1)", ParseOutcome::InvalidOp },
        { "(-8)^(1/3)", ParseOutcome::InvalidOp },
    };
    // SCOPED_TRACE adds the text to every failure inside the loop; outcomes are compared as ints
    // so a mismatch prints numbers.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [outcome, value] = Evaluate(QString::fromLatin1(c.text));
        EXPECT_EQ(int(outcome), int(c.outcome));
        if (c.outcome == ParseOutcome::Value && outcome == ParseOutcome::Value) {
            // A relative tolerance of 1e-15 with 1 as the smallest scale; for 2^100 that allows
            // about 1.3e15 in absolute terms. Values are compared only when both sides are Value,
            // since otherwise the outcome check has already failed.
            EXPECT_NEAR(double(value), double(c.value), 1e-15 * std::max(1.0, std::fabs(double(c.value))));
        }
    }
}

TEST(Parser, OperationKindsAndGrouping)
{
    TParser p;
    // Sets the expression on p and lists the Kind of each record in the order Operations() returns
    // them.
    const auto kinds = [&](const char* text) {
        p.SetExpression(QString::fromLatin1(text));
        std::vector<int> k;
        for (const OperationRecord& r : p.Operations())
            k.push_back(r.Kind);
        return k;
    };
    // Powers 2, 3 and 4 get kinds of their own; 5 and -2 fall to okIntPower, and a fractional,
    // variable or bracketed exponent to okPower.
    EXPECT_EQ(kinds("X^2"), std::vector<int> { okSquare });
    EXPECT_EQ(kinds("X^3"), std::vector<int> { okCube });
    EXPECT_EQ(kinds("X^4"), std::vector<int> { okFourthPower });
    EXPECT_EQ(kinds("X^5"), std::vector<int> { okIntPower });
    EXPECT_EQ(kinds("X^-2"), std::vector<int> { okIntPower });
    EXPECT_EQ(kinds("X^2.5"), std::vector<int> { okPower });
    EXPECT_EQ(kinds("X^Y"), std::vector<int> { okPower });
    EXPECT_EQ(kinds("X^(2)"), std::vector<int> { okPower });
    // A lone variable or constant still makes one record.
    EXPECT_EQ(kinds("X"), std::vector<int> { okVariable });
    EXPECT_EQ(kinds("5"), std::vector<int> { okConstant });
    // The minus record comes before the multiplication, so the minus takes A alone: (-A)*B.
    EXPECT_EQ(kinds("-A*B"), (std::vector<int> { okMinus, okMultiply }));
    // Both calls are recorded before the addition that uses their results.
    EXPECT_EQ(kinds("SIN(X)+MAX(X,Y)"), (std::vector<int> { okFunction1, okFunction2, okAdd }));

    // a*b/c is a*(b/c): the division takes B and C; a/b*c is (a/b)*c.
    kinds("A*B/C");
    // Two records, the first being the inner operation; its operands point straight at the
    // parser's variables.
    ASSERT_EQ(p.Operations().size(), 2u);
    EXPECT_EQ(p.Operations()[0].Kind, okDivide);
    EXPECT_EQ(p.Operations()[0].Operand1, &p.B);
    EXPECT_EQ(p.Operations()[0].Operand2, &p.C);
    kinds("A/B*C");
    EXPECT_EQ(p.Operations()[0].Operand1, &p.A);
    EXPECT_EQ(p.Operations()[0].Operand2, &p.B);
    // a-b-c is (a-b)-c; a+b+c is a+(b+c).
    kinds("A-B-C");
    // The first record of A-B-C subtracts from A.
    EXPECT_EQ(p.Operations()[0].Operand1, &p.A);
    kinds("A+B+C");
    // The first record of A+B+C takes B, the inner sum.
    EXPECT_EQ(p.Operations()[0].Operand1, &p.B);
}

// A parser with variables and a function of its own beside TParser's.
class NamedParser : public TParser {
public:
    // Registers variables under a lower-case name, a non-ASCII name, a name starting with "_" and
    // a digit-first name, then one function of its own.
    NamedParser()
    {
        DefineVariable(QStringLiteral("alpha"), &Alpha);
        DefineVariable(QStringLiteral("\u017Eb"), &Zb); // "žb", read as "ŽB"
        DefineVariable(QStringLiteral("_k9"), &K9);
        DefineVariable(QStringLiteral("2W"), &W2); // a name that starts as a number does
        // ALPHA is already taken as alpha's capital form, so FindVariable("ALPHA") still returns
        // &Alpha.
        DefineVariable(QStringLiteral("ALPHA"), &Zb); // a duplicate is ignored
        // A one-argument function that writes twice its operand into the record's result.
        DefineFunction1(QStringLiteral("twice"), [](OperationRecord& r) { *r.Result = 2 * *r.Operand1; });
    }
    // Start values read by the test below: 5 * 7 + 2 * 3 = 41.
    long double Alpha = 3, Zb = 5, K9 = 7, W2 = 11;
};

// Names are found in capitals, whatever their first character; a name that is no
// variable (a number, a prefix or an extension of one) is not; a function a parser
// defines is its own and leaves the table the other parsers share as it was.
TEST(Parser, VariablesAndFunctionsAreFoundByTheirNamesInCapitals)
{
    NamedParser p;
    // Each name with the storage it must find, or nullptr when it must not be found.
    const struct {
        const char16_t* name;
        const long double* storage;
    } cases[] = { { u"ALPHA", &p.Alpha }, { u"\u017DB", &p.Zb }, { u"_K9", &p.K9 }, { u"2W", &p.W2 }, { u"X", &p.X },
        { u"T", &p.T }, { u"alpha", nullptr }, { u"ALPH", nullptr }, { u"ALPHAS", nullptr }, { u"2", nullptr },
        { u"0.5", nullptr }, { u"\u017D", nullptr }, { u"", nullptr }, { u"Z", nullptr } };
    for (const auto& c : cases) {
        // Lookups take the name as given: lower-case "alpha" is not found, so callers pass
        // capitals, while expression text may be in any case.
        EXPECT_EQ(p.FindVariable(QStringView(c.name)), c.storage) << QString::fromUtf16(c.name).toStdString();
        // VariableIndex gives an index into Variables(), whose second member is the storage; a
        // negative index means not found.
        const int at = p.VariableIndex(QStringView(c.name));
        EXPECT_EQ(at >= 0 ? p.Variables()[size_t(at)].second : nullptr, c.storage);
    }
    // ŽB = 5 times _K9 = 7 gives 35, twice(alpha) adds 6 and Sin(0) subtracts 0: 41.
    p.SetExpression(QStringLiteral("\u017Eb*_k9+twice(alpha)-Sin(0)"));
    EXPECT_EQ(p.Value(), 5 * 7 + 2 * 3);
    // The function is found under its name in capitals.
    EXPECT_NE(p.FindFunction1(u"TWICE"), nullptr);
    TParser other;
    // A second parser does not know TWICE, and its built-in SIN and COS still work.
    EXPECT_THROW(other.SetExpression(QStringLiteral("TWICE(1)")), ESyntaxError);
    other.SetExpression(QStringLiteral("SIN(0)+COS(0)"));
    EXPECT_EQ(other.Value(), 1);
}

TEST(Parser, ValueFollowsTheVariablesAndAnErrorLeavesNoList)
{
    TParser p;
    // Value reads the variables at each call, not when the text was set: 3 * 2 + 0 = 6, then 4 * 2
    // + 1 = 9.
    p.SetExpression("X*2+Y");
    p.X = 3;
    EXPECT_EQ(p.Value(), 6);
    p.X = 4;
    p.Y = 1;
    EXPECT_EQ(p.Value(), 9);
    // After a throwing parse, ParseError is set and Value gives 0 until a later text parses.
    EXPECT_THROW(p.SetExpression("X*"), ESyntaxError);
    EXPECT_TRUE(p.ParseError());
    EXPECT_EQ(p.Value(), 0);
    p.SetExpression("X+1");
    EXPECT_FALSE(p.ParseError());
    // X is still 4, so X+1 gives 5.
    EXPECT_EQ(p.Value(), 5);

    int calls = 0;
    QString message;
    // With a handler set, SetExpression reports the error through it instead of throwing, once for
    // the failed parse.
    p.OnParserError = [&](TCustomParser* sender, const EMathParserError& e) {
        EXPECT_EQ(sender, &p);
        ++calls;
        message = e.Message();
    };
    // 2^3^2 is a syntax error, as in the table.
    EXPECT_NO_THROW(p.SetExpression("2^3^2"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(p.ParseError());
    EXPECT_EQ(message, QStringLiteral("Error parsing expression:\r2\r3^2"));
    // The failed parse leaves no list, so Value again gives 0.
    EXPECT_EQ(p.Value(), 0);
}

TEST(Parser, ErrorMessages)
{
    // A syntax message shows the text in capitals, while the blank and bracket errors have fixed
    // messages.
    const std::pair<const char*, const char*> cases[] = {
        { "xyz", "Error parsing expression:\rXYZ" },
        { "1+2+", "Error parsing expression:\r1\r2+" },
        { ")1+2(", "Error parsing expression:\r)1+2(" },
        { "1 + 2", "Expression has blanks" },
        { "((1)", "Missing brackets in expression" },
    };
    for (const auto& [text, message] : cases) {
        // A new parser for each case.
        TParser p;
        try {
            p.SetExpression(QString::fromLatin1(text));
            // Reached only when the text parsed, which no case here may do.
            ADD_FAILURE() << text << " parsed";
        } catch (const EMathParserError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(message)) << text;
        }
    }
}

// A sum of n ones groups to the right, so n additions reach level n - 1 and the ones
// of the last one level n.
QString Ones(int n)
{
    QString s = QStringLiteral("1");
    // Each round appends "+1", so Ones(3) is "1+1+1+1", worth 4.
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("+1");
    return s;
}

// A balanced tree of sums, 7 levels deep, whose 128 leaves at level 7 are "-X" (an
// operation) for the first `minus` of them and "X" for the rest.
QString Balanced(int depth, int& minus)
{
    // Leaves are taken left to right, so the leftmost leaves become "-X" while the count lasts.
    if (depth == 0)
        return minus-- > 0 ? QStringLiteral("-X") : QStringLiteral("X");
    // The left half is built first, so it uses up the minus count before the right half.
    const QString left = Balanced(depth - 1, minus);
    return QStringLiteral("(") + left + QStringLiteral(")+(") + Balanced(depth - 1, minus) + QStringLiteral(")");
}

TEST(Parser, NestingAndOperationLimits)
{
    // 80 additions are accepted with value 81; one more exceeds the nesting limit.
    EXPECT_EQ(Evaluate(Ones(80)), std::make_pair(ParseOutcome::Value, 81.0L));
    EXPECT_EQ(Evaluate(Ones(81)).first, ParseOutcome::Nesting);
    // The same limit holds for 80 nested function calls.
    EXPECT_EQ(Evaluate(QStringLiteral("SIN(").repeated(80) + "0" + QStringLiteral(")").repeated(80)).first,
        ParseOutcome::Value);
    EXPECT_EQ(Evaluate(QStringLiteral("SIN(").repeated(81) + "0" + QStringLiteral(")").repeated(81)).first,
        ParseOutcome::Nesting);
    // Brackets alone add no level.
    EXPECT_EQ(Evaluate(QStringLiteral("(").repeated(500) + Ones(80) + QStringLiteral(")").repeated(500)).second, 81.0L);
    // 1001 bracket pairs are too complex, although they add no level.
    EXPECT_EQ(Evaluate(QStringLiteral("(").repeated(1001) + "1" + QStringLiteral(")").repeated(1001)).first,
        ParseOutcome::Complex);

    int minus = 100;
    // With 100 minus leaves the sum is -100 * 1.5 + 28 * 1.5 = -108.
    EXPECT_EQ(Evaluate(Balanced(7, minus)), std::make_pair(ParseOutcome::Value, -100 * 1.5L + 28 * 1.5L));
    minus = 101;
    // One more minus leaves the depth unchanged but makes the text too complex.
    EXPECT_EQ(Evaluate(Balanced(7, minus)).first, ParseOutcome::Complex);
    // A syntax error anywhere wins over the limits.
    EXPECT_EQ(Evaluate(Ones(200) + "+").first, ParseOutcome::Syntax);
    // Long chains are searched quickly and without exhausting the stack.
    EXPECT_EQ(Evaluate("1" + QStringLiteral("-1").repeated(2900)).first, ParseOutcome::Nesting);
    // 1000 nested minus-and-SIN pairs give Nesting as well.
    EXPECT_EQ(Evaluate(QStringLiteral("-SIN(").repeated(1000) + "1" + QStringLiteral(")").repeated(1000)).first,
        ParseOutcome::Nesting);
    // 19000 subtractions still end in Nesting.
    EXPECT_EQ(Evaluate("1" + QStringLiteral("-1").repeated(19000)).first, ParseOutcome::Nesting);
    // A syntax error at the end of 19000 additions is still found.
    EXPECT_EQ(Evaluate("1" + QStringLiteral("+1").repeated(19000) + "+*1").first, ParseOutcome::Syntax);
    // 20001 multiplications are too complex.
    EXPECT_EQ(Evaluate("1" + QStringLiteral("*1").repeated(20001)).first, ParseOutcome::Complex);
}

TEST(Parser, RandomFunctionsStayInRange)
{
    TParser p;
    // RANDOM(5)*0 adds 0, so every value comes from RND(10) alone.
    p.SetExpression("RND(10)+RANDOM(5)*0");
    // 100 calls of Value, each of which must lie in [0, 10).
    for (int i = 0; i < 100; ++i) {
        const long double v = p.Value();
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
}

} // namespace
} // namespace orvek

namespace orvek {
namespace {

// The value of a number text as the full conversion reads it: the text with "e" for
// "E" and without a leading "+", through std::from_chars.
bool FullConversion(const QString& text, long double& value)
{
    std::string buffer;
    // A leading "+" is skipped because std::from_chars does not take one.
    for (qsizetype k = text.startsWith('+') ? 1 : 0; k < text.size(); ++k)
        buffer.push_back(text[k] == 'E' ? 'e' : char(text[k].unicode()));
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // True only when the conversion succeeded and used every character; an out-of-range text such
    // as 1E1000 gives an error and false.
    return error == std::errc() && end == buffer.data() + buffer.size();
}

} // namespace

// Short decimals are read without the full conversion; every value must be the same to
// the last bit of the extended type, on both sides of the short path's limits (19
// digits, powers of ten up to 27) and at ties of the rounding.
TEST(Parser, NumbersReadToTheLastBit)
{
    // Hand-picked texts around the limits: signed zeros, ties, numbers of 18 to 20 digits, leading
    // zeros and very long fractions.
    QStringList texts { "0", "-0", "+0", "0.0", ".5", "5.", "1.25", "-3.75", "0.1", "0.2", "0.3", "1E-5", "2E-6",
        "1.15E-5", "123456789012345678", "1234567890123456789", "12345678901234567890", "9999999999999999999",
        "18446744073709551615", "0.000000000000000000000000001", "1E27", "1E28", "1E-27", "1E-28", "3E27", "7E-28",
        "9007199254740993", "9223372036854775809", "4.9406564584124654E-324", "1.7976931348623157E308",
        "00000000000000000000001.5", "1.000000000000000000000000000000001", "2.5E+3", "2.5E-0", "0.30000000000000004",
        "123.456E-20", "98765.4321E+22", "1E1000", "1E-1000" };
    // Random digits, points and exponents, the same every run.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    // One xorshift64 step, the result reduced modulo bound.
    const auto next = [&seed](int bound) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return int(seed % std::uint64_t(bound));
    };
    for (int i = 0; i < 20000; ++i) {
        // One text in four is negative.
        QString t = next(4) == 0 ? "-" : "";
        // 1 to 24 digits.
        const int digits = 1 + next(24);
        // A point index of digits or digits + 1 never matches d, so those texts get no point.
        const int point = next(digits + 2);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            t += QChar('0' + next(10));
        }
        // Half the texts get an exponent from -35 to 34.
        if (next(2))
            t += QString("E%1").arg(next(70) - 35);
        texts << t;
    }
    for (const QString& text : texts) {
        long double read = 0, expected = 0;
        const bool ok = parser_text::ParseNumber(text.constData(), int(text.size()), true, read);
        const bool expectedOk = FullConversion(text, expected);
        // When the full conversion fails, ParseNumber may fail too or give 0 or an infinity, but
        // never a finite nonzero number.
        if (!expectedOk) {
            EXPECT_FALSE(ok && std::isfinite(read) && read != 0) << text.toStdString();
            continue;
        }
        // Otherwise ParseNumber must succeed.
        ASSERT_TRUE(ok) << text.toStdString();
        // The first 10 bytes must match, so even the sign of zero counts: "-0" has to read as -0.
        EXPECT_EQ(std::memcmp(&read, &expected, 10), 0)
            << text.toStdString() << ": " << double(read) << " against " << double(expected);
    }
}

} // namespace orvek
