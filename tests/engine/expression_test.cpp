/*
 * Unit tests for the formula engine: typed expressions, equations evaluated with symbol values,
 * whole-word symbol replacement, text predicates and equation scanning. Each test feeds
 * table-driven inputs and compares the returned text, the return codes and the shared globals the
 * engine writes, namely ParserErrorText, SymbolReplaceCount and EquationScanError. Tests that
 * change process-wide settings (decimal separators, AppDir, LanguageID) set them first, and the
 * separator test sets its separators back at the end so later tests see the defaults.
 */
#include "engine/expression.h"

#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/parser.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace orvek {
namespace {

// Seeds the output with a sentinel, so a call that never writes its result shows up as "untouched"
// rather than passing as an empty string.
QString Evaluated(const QString& text)
{
    QString result = QStringLiteral("untouched");
    EvaluateExpression(text, result);
    return result;
}

TEST(Expression, EvaluatesTypedFormulas)
{
    // Input may use ',' as the decimal point and may start with "="; the result is written with
    // '.', and very small values use E notation. Minus runs fold by pairs, so "2---3" reads as 2-3
    // = -1. Blank or "=" alone gives "".
    const std::pair<const char*, const char*> cases[] = {
        { "=2,5*2", "5" },
        { "2 * 3", "6" },
        { "MAX(2;3)", "3" },
        { "max(2,5;1)", "2.5" },
        { "2--3", "5" },
        { "2---3", "-1" },
        { "2+-3", "-1" },
        { "2**3", "6" },
        { "0,1+0,2", "0.3" },
        { "1,5E-7", "1.5E-7" },
        { "2*10^-6", "2E-6" }, // the way a formula writes a small number
        { "2^0,5", "1.4142135623731" },
        { "", "" },
        { "=", "" },
        { "   ", "" },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Evaluated(QString::fromUtf8(text)), QString::fromLatin1(expected)) << text;
        // ParserErrorText is not cleared inside the loop, so a single case that sets it also fails
        // every later case.
        EXPECT_TRUE(ParserErrorText.isEmpty()) << text;
    }
}

TEST(Expression, ResultUsesTheOwnDecimalSeparator)
{
    // With ',' as the own separator, 1/4 comes back as "0,25", while "2,5" is still read as a
    // number.
    OwnDecimalSeparator = QLatin1Char(',');
    ForeignDecimalSeparator = QLatin1Char('.');
    EXPECT_EQ(Evaluated(QStringLiteral("1/4")), QStringLiteral("0,25"));
    EXPECT_EQ(Evaluated(QStringLiteral("2,5*2")), QStringLiteral("5"));
    // These are process-wide globals and the EXPECTs above do not abort the test, so this reset
    // always runs.
    OwnDecimalSeparator = QLatin1Char('.');
    ForeignDecimalSeparator = QLatin1Char(',');
}

TEST(Expression, DivisionByZeroGivesAnEmptyResultAndTheText)
{
    // GetString needs AppDir and LanguageID to find its string table. The ASSERT stops the test if
    // entry 328 is not the expected text, since the loop compares against it.
    AppDir = test::TestProgramFolder();
    LanguageID = 0;
    ASSERT_EQ(GetString(328), QStringLiteral("Division by zero."));
    for (const char* text : { "1/0", "5MOD0", "7DIV0", "LN(0)", "COTAN(0)", "0^-1" }) {
        // Presetting "stale" proves that each failing call overwrites the error text rather than
        // leaving an old one in place.
        ParserErrorText = QStringLiteral("stale");
        // Division by zero is not thrown: the result becomes an empty QString, replacing the
        // "untouched" sentinel.
        EXPECT_EQ(Evaluated(QString::fromLatin1(text)), QString()) << text;
        EXPECT_EQ(ParserErrorText, GetString(328)) << text;
    }
}

TEST(Expression, OtherErrorsReachTheCaller)
{
    QString result;
    // Apart from division by zero, errors propagate as exceptions: a chained power, SQRT of a
    // negative number and EXP overflow.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("2^3^2"), result), ESyntaxError);
    EXPECT_THROW(EvaluateExpression(QStringLiteral("SQRT(-1)"), result), EInvalidOp);
    EXPECT_THROW(EvaluateExpression(QStringLiteral("EXP(1E5)"), result), EOverflow);
    // A parser variable left in the text is an error, not a silent 0.
    for (const char* text : { "=X*0,01", "T", "A+1", "SIN(Y)", "2*E" })
        EXPECT_THROW(EvaluateExpression(QString::fromLatin1(text), result), ESyntaxError) << text;
    // "2E3" is taken as one number (2000), not as 2 times a variable E.
    EXPECT_EQ(Evaluated(QStringLiteral("2E3")), QStringLiteral("2000"));
}

TEST(Expression, EquationWithValues)
{
    // An empty expected string means the call must clear the result.
    struct Case {
        const char* equation;
        std::vector<std::pair<const char*, const char*>> pairs;
        const char* expected;
    };
    const Case cases[] = {
        { "Y=A^2", { { "A", "-2" } }, "4" },
        { "Y=B-A^2", { { "A", "-2" }, { "B", "10" } }, "6" },
        { "Y=B*A^2", { { "A", "-2" }, { "B", "3" } }, "12" },
        { "Y=A*B", { { "A", "2,5" }, { "B", "4" } }, "10" },
        { "Y=MAX(A;B)", { { "A", "2,5" }, { "B", "-4" } }, "2.5" },
        { "Y=A*X", { { "A", "2" }, { "X", "3" } }, "6" },
        { "Y=A*X", { { "A", "2" } }, "" }, // X is left over
        { "Y=A+Q", { { "A", "2" } }, "" }, // Q is no expression
        { "Y=1/A", { { "A", "0" } }, "" },
        { "Y=EXP(A)", { { "A", "1E5" } }, "" },
        { "Y=A", {}, "" },
        { "Mass=m1+m2", { { "m1", "1,5" }, { "m2", "-0,5" } }, "1" },
    };
    for (const Case& c : cases) {
        TSymbolValues pairs;
        int count = 0;
        // Pairs are stored from index 1, and count ends as the number of pairs passed.
        for (const auto& [symbol, value] : c.pairs)
            pairs[++count] = { QString::fromLatin1(symbol), QString::fromLatin1(value) };
        QString result = QStringLiteral("untouched");
        // Values go in with brackets, so "Y=B-A^2" with A=-2 becomes 10-(-2)^2 = 6 and not 10-4
        // evaluated as a negative square.
        EvaluateEquationWithValues(QString::fromLatin1(c.equation), count, pairs, result);
        EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.equation;
    }
    // More pairs than an equation can hold.
    TSymbolValues pairs;
    // Only indices 1..MaxEquationSymbols are filled.
    for (int i = 1; i <= MaxEquationSymbols; ++i)
        pairs[i] = { QStringLiteral("S%1").arg(i), QStringLiteral("1") };
    QString result;
    EvaluateEquationWithValues(QStringLiteral("Y=S1"), MaxEquationSymbols, pairs, result);
    EXPECT_EQ(result, QStringLiteral("1"));
    // A count one past the limit must yield an empty result even though "Y=S1" itself is valid.
    EvaluateEquationWithValues(QStringLiteral("Y=S1"), MaxEquationSymbols + 1, pairs, result);
    EXPECT_EQ(result, QString());
}

TEST(Expression, WholeWordReplacement)
{
    // Whole-word matching leaves "XX" alone, and SymbolReplaceCount records the 2 replacements.
    QString text = QStringLiteral("X+XX*X");
    ReplaceSymbol(text, QStringLiteral("X"), QStringLiteral("2"));
    EXPECT_EQ(text, QStringLiteral("2+XX*2"));
    EXPECT_EQ(SymbolReplaceCount, 2);
    EXPECT_EQ(CountSymbol(QStringLiteral("X+XX*X"), QStringLiteral("X")), 2);

    // The "A" left of "=" is kept; only the right-hand side is rewritten.
    text = QStringLiteral("A=AB+A^2");
    ReplaceSymbol(text, QStringLiteral("A"), QStringLiteral("Z"));
    EXPECT_EQ(text, QStringLiteral("A=AB+Z^2"));

    // Matching is case-sensitive: "x" stays as it is.
    text = QStringLiteral("x+X;(X)");
    ReplaceSymbol(text, QStringLiteral("X"), QStringLiteral("X1"));
    EXPECT_EQ(text, QStringLiteral("x+X1;(X1)"));

    // The scan goes on after the inserted text, which may hold the name.
    text = QStringLiteral("A+A");
    // The new text holds the name, yet the scan continues after it, so the result is finite and
    // the count stays 2.
    ReplaceSymbol(text, QStringLiteral("A"), QStringLiteral("(A+1)"));
    EXPECT_EQ(text, QStringLiteral("(A+1)+(A+1)"));
    EXPECT_EQ(SymbolReplaceCount, 2);

    text = QStringLiteral("A+B");
    // An empty name changes nothing and sets the count to 0.
    ReplaceSymbol(text, QString(), QStringLiteral("1"));
    EXPECT_EQ(text, QStringLiteral("A+B"));
    EXPECT_EQ(SymbolReplaceCount, 0);

    text = QStringLiteral("B-A^2");
    // The substituted value is wrapped in brackets so the sign binds before "^".
    SubstituteSymbolValue(text, QStringLiteral("A"), QStringLiteral("-2,5"));
    EXPECT_EQ(text, QStringLiteral("B-(-2,5)^2"));
    // Replacing B with itself still counts as 1 replacement.
    ReplaceSymbolCopy(text, QStringLiteral("B"), QStringLiteral("B"));
    EXPECT_EQ(SymbolReplaceCount, 1);
}

// One pass over a formula replaces its symbols as replacing each in turn does: over
// random formulas of symbols that are prefixes, suffixes and parts of one another,
// numbers, operators, brackets, blanks, "=" and other characters.
TEST(Expression, SymbolsReplacedInOnePassAsInTurn)
{
    // A fixed seed makes the 5000 random cases the same on every run.
    std::mt19937 random(4801);
    const QStringList pieces { "a", "ab", "b", "ba", "x1", "x12", "_y", "Q", "q", "1", "2.5", "E3", "Z" };
    const QStringList glue { "+", "-", "*", "/", "^", "(", ")", " ", "=", ",", ";", ".", "$", "", "" };
    std::vector<std::pair<QString, QStringList>> cases;
    for (int i = 0; i < 5000; ++i) {
        QString text;
        for (int k = 1 + int(random() % 9); k > 0; --k)
            text += pieces[qsizetype(random() % pieces.size())] + glue[qsizetype(random() % glue.size())];
        QStringList names;
        for (int k = 1 + int(random() % 4); k > 0; --k) {
            // Names come only from the first 8 pieces, so "Q", "q", the numbers, "E3" and "Z" stay
            // in the text as non-matching neighbours.
            const QString name = pieces[qsizetype(random() % 8)];
            if (!names.contains(name))
                names << name;
        }
        cases.emplace_back(text, names);
    }
    // Many names, of one length and last letter or of many, given twice or once: the
    // first of equal names takes every run equal to it, as in the turns.
    for (int i = 0; i < 300; ++i) {
        QStringList names;
        for (int k = 40 + int(random() % 60); k > 0; --k) {
            const int n = int(random() % 120);
            // Odd rounds build names like "17x" and even rounds names like "v17". Drawing from 120
            // values lets names repeat and share lengths and last characters.
            names << (i % 2 ? QString::number(n) + "x" : "v" + QString::number(n));
        }
        QString text = "y=";
        for (int k = 1 + int(random() % 80); k > 0; --k) {
            const int n = int(random() % 130);
            text += (i % 2 ? QString::number(n) + "x" : "v" + QString::number(n)) + glue[qsizetype(random() % 6)];
        }
        cases.emplace_back(text, names);
    }
    int replaced = 0;
    for (const auto& [text, names] : cases) {
        QString inTurn = text;
        for (qsizetype k = 0; k < names.size(); ++k)
            ReplaceSymbol(inTurn, names[k], "ZZQV" + QString::number(k));
        QString onePass = text;
        // These generated names must all be accepted by the one-pass version.
        ASSERT_TRUE(ReplaceSymbolsInTurn(onePass, names, "ZZQV")) << text.toStdString();
        ASSERT_EQ(onePass.toStdString(), inTurn.toStdString()) << names.join(' ').toStdString();
        replaced += onePass != text;
    }
    // Guards against a generator whose cases almost never contain a name, which would make the
    // equality check meaningless.
    EXPECT_GT(replaced, 1000);
    // Names the one pass cannot stand in for are left to the turns.
    QString text = "a.b+c";
    // A name holding a non-identifier character is refused.
    EXPECT_FALSE(ReplaceSymbolsInTurn(text, { "a.b" }, "ZZQV"));
    // A name equal to a generated placeholder ("ZZQV0") is refused, and so are an empty name and a
    // list of 1001 names below.
    EXPECT_FALSE(ReplaceSymbolsInTurn(text, { "c", "ZZQV0" }, "ZZQV"));
    EXPECT_FALSE(ReplaceSymbolsInTurn(text, { QString() }, "ZZQV"));
    QStringList many;
    for (int k = 0; k < 1001; ++k)
        many << "n" + QString::number(k);
    EXPECT_FALSE(ReplaceSymbolsInTurn(text, many, "ZZQV"));
    // Every refusal leaves the text unchanged.
    EXPECT_EQ(text, "a.b+c");
}

TEST(Expression, ReplaceAllAndSignFolding)
{
    QString text = QStringLiteral("a");
    // A replacement that contains the searched text returns false and leaves the text as it was.
    EXPECT_FALSE(ReplaceAll(QStringLiteral("a"), QStringLiteral("aa"), text));
    EXPECT_EQ(text, QStringLiteral("a"));
    EXPECT_FALSE(ReplaceAll(QString(), QStringLiteral("x"), text));

    text = QStringLiteral("abbb");
    // Replacing repeats until no match is left: abbb, abb, ab, a.
    EXPECT_TRUE(ReplaceAll(QStringLiteral("ab"), QStringLiteral("a"), text));
    EXPECT_EQ(text, QStringLiteral("a"));

    text = QStringLiteral("xaby");
    // A replacement equal to the search text apart from case counts as no change.
    EXPECT_FALSE(ReplaceAllNoCase(QStringLiteral("ab"), QStringLiteral("Ab"), text));
    EXPECT_EQ(text, QStringLiteral("xaby"));
    text = QStringLiteral("@Sin@@A@@sIN@");
    // Matching ignores case, so "@Sin@" and "@sIN@" both go.
    EXPECT_TRUE(ReplaceAllNoCase(QStringLiteral("@SIN@"), QStringLiteral("@"), text));
    EXPECT_EQ(text, QStringLiteral("@@A@@"));

    // Sign pairs fold one step at a time: "----" gives "+" and "---" gives "-". "*-" is kept as a
    // negative factor.
    const std::pair<const char*, const char*> folds[] = { { "a---b", "a-b" }, { "a----b", "a+b" }, { "a**b", "a*b" },
        { "a+*b", "a+b" }, { "a-*b", "a-b" }, { "a*+b", "a*b" }, { "a+-b", "a-b" }, { "a*-b", "a*-b" } };
    for (const auto& [in, out] : folds) {
        QString r;
        FoldSignPairs(QString::fromLatin1(in), r);
        EXPECT_EQ(r, QString::fromLatin1(out)) << in;
    }
}

TEST(Expression, TextTests)
{
    // Surrounding blanks and letter case are ignored, "LOG" is rewritten in place to "LOG10", and
    // text after the name, as in "logn(2", is accepted. "ABS" is not known.
    QString name = QStringLiteral(" sin ");
    EXPECT_TRUE(IsKnownFunctionName(name));
    name = QStringLiteral("LOG");
    EXPECT_TRUE(IsKnownFunctionName(name));
    EXPECT_EQ(name, QStringLiteral("LOG10"));
    name = QStringLiteral("logn(2");
    EXPECT_TRUE(IsKnownFunctionName(name));
    name = QStringLiteral("ABS");
    EXPECT_FALSE(IsKnownFunctionName(name));

    EXPECT_TRUE(ContainsBlank(QStringLiteral("a b")));
    EXPECT_FALSE(HasNonIdentifierChar(QStringLiteral("A_1z")));
    EXPECT_TRUE(HasNonIdentifierChar(QStringLiteral("A-1")));
    EXPECT_FALSE(HasNonIdentifierChar(QString()));
    // '=' counts as invalid inside an expression, as does a non-ASCII letter; empty text has no
    // invalid character.
    EXPECT_FALSE(HasInvalidEquationChar(QStringLiteral("A*(B+1);2,5^C_d/x - 1.")));
    EXPECT_TRUE(HasInvalidEquationChar(QStringLiteral("Y=A")));
    EXPECT_TRUE(HasInvalidEquationChar(QStringLiteral("\u00e4")));
    EXPECT_FALSE(HasInvalidEquationChar(QString()));
}

TEST(Expression, ScanEquationCodes)
{
    struct Case {
        const char* equation;
        int code;
        const char* error;
        QStringList symbols;
    };
    // Codes 0, 2 and 3 still list the symbols, in order of first appearance, case-sensitive and
    // without duplicates. Numbers and unknown function names are quoted whole, as typed, with a
    // leading blank.
    const Case cases[] = {
        { "Y=A*B", 0, "", { "A", "B" } },
        { "Y = A * B", 0, "", { "A", "B" } },
        { "Y=A*B=C", 3, "", { "A", "B", "C" } },
        { "A*B", 2, "", { "A", "B" } },
        { "Y=(A*B", 1, "", {} },
        { "Y=A*-B", 7, "\"*-\"", {} },
        { "Y=A%", 8, "\"%\"", {} },
        { "Y=A\u00b5", 8, "\"\u00b5\"", {} },
        { "Y=A'", 8, " \"A'\"", {} },
        { "Y=2X", 4, " \"2X\"", {} },
        { "Y=1E5", 4, " \"1E5\"", {} },
        // A number is named whole, as typed.
        { "Y=1.15e+1*L", 4, " \"1.15e+1\"", {} },
        { "Y=L*2,5E-6+M", 4, " \"2,5E-6\"", {} },
        { "Y = 2.5 X", 4, " \"2.5X\"", {} },
        { "Y=2,5*A", 0, "", { "A" } },
        { "Y=F(A)", 5, " \"F\"", {} },
        { "Y=LOG(A)", 5, " \"LOG\"", {} },
        { "Y=a/b+foo(c)", 5, " \"foo\"", {} },
        { "Y=a*my_Sin2(c)", 5, " \"my_Sin2\"", {} },
        { "Y=my_sin(c)", 5, " \"my_sin\"", {} },
        { "Y=(A)(B)", 9, " \"\"", {} },
        { "Y=A^(B+1)", 9, " \"\"", {} },
        { "Y=A^2", 0, "", { "A" } },
        { "Y=sin(A)+LOGN(2;B_1)", 0, "", { "A", "B_1" } },
        { "Y=A+a", 0, "", { "A", "a" } },
        { "Y=A+A", 0, "", { "A" } },
    };
    for (const Case& c : cases) {
        TInfo_o_bunkach_typu_velicina vars;
        // Count starts at 7 to show that ScanEquation resets it instead of adding to it.
        vars.Count = 7;
        EXPECT_EQ(ScanEquation(QString::fromUtf8(c.equation), vars), c.code) << c.equation;
        EXPECT_EQ(EquationScanError, QString::fromUtf8(c.error)) << c.equation;
        // Only these codes produce a symbol list worth checking.
        if (c.code == 0 || c.code == 2 || c.code == 3) {
            QStringList symbols;
            for (int i = 1; i <= vars.Count; ++i)
                symbols << vars[i].Symbol;
            EXPECT_EQ(symbols, c.symbols) << c.equation;
        }
    }

    // 100 quantities fit, the 101st does not.
    QString equation = QStringLiteral("Y=Q1");
    for (int i = 2; i <= 100; ++i)
        equation += QStringLiteral("+Q%1").arg(i);
    TInfo_o_bunkach_typu_velicina vars;
    EXPECT_EQ(ScanEquation(equation, vars), 0);
    EXPECT_EQ(vars.Count, 100);
    // The 101st distinct quantity gives code 10, and Count stays at the 100 already gathered.
    EXPECT_EQ(ScanEquation(equation + QStringLiteral("+Q1*Q101"), vars), 10);
    EXPECT_EQ(vars.Count, 100);
}

} // namespace
} // namespace orvek
