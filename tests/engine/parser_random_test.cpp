/*
 * Generates random and mutated expression texts and checks that TParser's own evaluation agrees
 * with test::ReferenceEvaluate on each one. Generator builds the texts from a seeded mt19937_64.
 * Capture runs one evaluation with the parser's random source reseeded and turns its value or
 * EEvaluationError into an Outcome. AgreesWithTheLiteralRules evaluates one text both ways and
 * reports any difference. The first two tests also count the texts that gave a value, so the
 * corpus cannot drift into all errors or all values.
 */
#include "engine/parser.h"
#include "tests/engine/reference_parser.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <typeinfo>

// The fast split search against the literal one, on generated and mutated text: the
// same value (to the bit), or the same exception class with the same message. The
// parser object is reused throughout, so a failure must leave it usable.

namespace orvek {
namespace {

// Every choice comes from one seeded engine, so a given seed yields the same texts on every run
// and a failing text can be reproduced.
class Generator {
public:
    explicit Generator(std::uint64_t seed)
        : rng(seed)
    {
    }

    // Uniform over 0 to n - 1; n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Chance(15) is true when Pick(100) gives 0 to 14, that is 15 draws in 100 on average.
    bool Chance(int percent) { return Pick(100) < percent; }

    QString Expression(int depth)
    {
        static const char* const numbers[] = { "0", "1", "2", "3", "4", "5", "2.5", ".5", "7.", "1E3", "1E-3", "2.5E+2",
            "123", "0.1", "64", "1E30", "PI", "-PI", "1E4000" };
        static const char* const variables[] = { "A", "B", "C", "D", "E", "X", "Y", "T", "Z", "AB", "x" };
        // "+", "-" and "*" appear twice, so they come up twice as often as the others.
        static const char* const operators[] = { "+", "-", "*", "/", "^", "DIV", "MOD", "+", "-", "*" };
        static const char* const functions1[] = { "SIN", "COS", "TAN", "COTAN", "EXP", "LN", "LOG2", "LOG10", "SQR",
            "SQRT", "ABS", "TRUNC", "INT", "CEIL", "FLOOR", "HEAV", "SIGN", "ZERO", "PH", "SINH", "COSH", "ARCTAN",
            "RND", "RANDOM", "LOG", "F" };
        static const char* const functions2[] = { "MAX", "MIN", "POWER", "INTPOWER", "LOGN", "ARG", "G" };
        // At depth 0 only cases 0 to 2 (a number or a variable) can be picked, which ends the
        // recursion; above it, three picks in ten make a binary operation.
        const int choice = depth <= 0 ? Pick(3) : Pick(10);
        switch (choice) {
        case 0: {
            QString n = QLatin1String(numbers[Pick(std::size(numbers))]);
            // A sign goes in front of a number only 15 percent of the time, "+" or "-" with even
            // odds.
            if (Chance(15))
                n.prepend(Chance(50) ? QLatin1Char('-') : QLatin1Char('+'));
            return n;
        }
        case 1:
        case 2:
            return QLatin1String(variables[Pick(std::size(variables))]);
        case 3:
            return QLatin1Char('(') + Expression(depth - 1) + QLatin1Char(')');
        case 4:
            return QLatin1Char('-') + Expression(depth - 1);
        case 5:
            return QLatin1String(functions1[Pick(std::size(functions1))]) + QLatin1Char('(') + Expression(depth - 1)
                + QLatin1Char(')');
        case 6:
            return QLatin1String(functions2[Pick(std::size(functions2))]) + QLatin1Char('(') + Expression(depth - 1)
                + QLatin1Char(',') + Expression(depth - 1) + QLatin1Char(')');
        // Picks 7 to 9 land here.
        default:
            return Expression(depth - 1) + QLatin1String(operators[Pick(std::size(operators))]) + Expression(depth - 1);
        }
    }

    // Names and numbers joined by "+", "-", "*", "/" and "^", in brackets at will: the
    // form the parser reads in one pass. Some terms are no variable or number, and some
    // numbers carry an exponent sign, which the pass must keep inside the number.
    QString SimpleExpression(int depth)
    {
        static const char* const terms[] = { "A", "B", "C", "X", "Y", "T", "E", "PI", "0", "1", "2", "3", "4", "0.5",
            ".5", "7.", "1E3", "1E-3", "2.5E+2", "2E-3", "1.E+2", "4E-1", "1E4000", "2E", "1E-3E-4", "AB", "E1", "X2" };
        static const char* const operators[] = { "+", "-", "*", "/", "^", "+", "-", "*" };
        // A bare term at depth 0 and for a quarter of the other calls, which keeps texts short.
        if (depth <= 0 || Chance(25))
            return QLatin1String(terms[Pick(std::size(terms))]);
        if (Chance(20))
            return QLatin1Char('(') + SimpleExpression(depth - 1) + QLatin1Char(')');
        return SimpleExpression(depth - 1) + QLatin1String(operators[Pick(std::size(operators))])
            + SimpleExpression(depth - 1);
    }

    QString Mutate(QString s)
    {
        // Besides expression characters the alphabet holds a blank, a tab, a semicolon, an
        // underscore and three non-ASCII letters, so mutations also produce characters outside the
        // grammar.
        static const QString alphabet
            = QStringLiteral("+-*/^(),.0123456789ABCDEXYTPIMODVNSQRLG e\t;_\u00df\u00b5\u0131");
        // One to three edits, each at a random position.
        const int edits = 1 + Pick(3);
        for (int i = 0; i < edits; ++i) {
            // On an empty text every edit works at 0, and only an insertion then changes anything.
            const int at = s.isEmpty() ? 0 : Pick(int(s.size()));
            const QChar c = alphabet[Pick(int(alphabet.size()))];
            switch (Pick(5)) {
            case 0:
                if (!s.isEmpty())
                    s.remove(at, 1);
                break;
            case 1:
                s.insert(at, c);
                break;
            case 2:
                if (!s.isEmpty())
                    s[at] = c;
                break;
            case 3:
                // Duplicates a run of one to four characters starting at the position; mid clips
                // the run at the end of the text.
                if (!s.isEmpty())
                    s.insert(at, s.mid(at, 1 + Pick(4)));
                break;
            default:
                // Swaps a character with its right neighbour, when there is one.
                if (at + 1 < s.size())
                    std::swap(s[at], s[at + 1]);
                break;
            }
        }
        return s;
    }

    std::mt19937_64 rng;
};

// The result of one evaluation: an error string, or a value when the string is empty.
struct Outcome {
    QString error; // exception class and message, empty for a value
    long double value = 0;

    bool operator==(const Outcome& o) const
    {
        if (error != o.error)
            return false;
        // Two NaNs count as equal whatever their bits; otherwise the first 10 bytes of the long
        // doubles are compared, so 0 and -0 differ and any bytes past the tenth play no part.
        return (std::isnan(value) && std::isnan(o.value)) || std::memcmp(&value, &o.value, 10) == 0;
    }
};

template <typename F> Outcome Capture(F f)
{
    Outcome o;
    try {
        // Reseeding before each run gives RND and RANDOM the same draws on the fast and the
        // literal path.
        SeedParserRandom(7);
        o.value = f();
    } catch (const EEvaluationError& e) {
        // typeid gives the dynamic class, so two errors with the same message but different
        // classes still compare unequal.
        o.error = QString::fromLatin1(typeid(e).name()) + QLatin1Char(':') + e.Message();
    }
    return o;
}

// Text through the parser and through the literal rules: the same value or the same
// error, or a failure of the test that names both. GaveValue tells that the parser
// gave a value.
bool AgreesWithTheLiteralRules(TParser& parser, const QString& text, bool& gaveValue)
{
    const Outcome fast = Capture([&] {
        parser.SetExpression(text);
        return parser.Value();
    });
    // The reference gets the same parser object, so it sees the same variable values.
    const Outcome literal = Capture([&] { return test::ReferenceEvaluate(parser, text); });
    // Set from the fast path only, whatever the reference gives.
    gaveValue = fast.error.isEmpty();
    if (fast == literal)
        return true;
    // Values print as double, so a difference in the low bits of the extended type may show as two
    // equal numbers.
    ADD_FAILURE() << "text " << text.toStdString() << "\n fast: " << fast.error.toStdString() << " "
                  << double(fast.value) << "\n literal: " << literal.error.toStdString() << " "
                  << double(literal.value);
    return false;
}

TEST(ParserRandom, FastSearchMatchesTheLiteralRules)
{
#if defined(__SANITIZE_ADDRESS__)
    // Fewer texts under AddressSanitizer, which slows each evaluation.
    const int count = 20000;
#else
    const int count = 40000;
#endif
    // Texts at the edges of the rules, mutated like the generated ones.
    static const char* const seeds[] = { "A+-X*Y", "1E+5+2", "XDIVSIN(Y)", "-3^2*4", "-+3^2", "A*-X*Y", "A--X*Y-Z",
        "2E-3-1", "X*E-3", "MAX(1,-X)", "-(A)^2", "-SIN(X)^2", "((A))+((B))", "ADIV-3", "XMOD-2^2", "1.E+2*3", "A^-2*B",
        "-PI^2", "SIN(X)(Y)", "(A)(B)", "2^-3^2", "A/-X*Y", "AMODE+5", "X-2E-3-1", "A*B/C-D/E*X", "-X-Y+-T*A",
        "LOGN(2,X)^-2", "((X)*(Y))^(2)", "EMODE-EDIVE", "-(-(-X))", "X^+3" };
    // A fixed seed, so every run tries the same texts.
    Generator g(20261210);
    TParser parser;
    // The order is A, B, C, D, E, X, Y, T, so index 5 is X.
    long double* const variables[]
        = { &parser.A, &parser.B, &parser.C, &parser.D, &parser.E, &parser.X, &parser.Y, &parser.T };
    const long double values[] = { 0, 1, -1, 2, 0.5L, -2.5L, 3, 1e-3L, 10 };
    int mismatches = 0, parsed = 0;
    for (int i = 0; i < count && mismatches < 10; ++i) {
        // One text in ten comes from the hand-picked seeds, the rest from Expression with depth 1
        // to 7.
        QString text = g.Chance(10) ? QLatin1String(seeds[g.Pick(std::size(seeds))]) : g.Expression(1 + g.Pick(7));
        // 60 percent of texts are mutated, seeds included.
        if (g.Chance(60))
            text = g.Mutate(text);
        // Fresh variable values for each text, drawn from a set that holds 0, negatives and a
        // small fraction.
        for (long double* v : variables)
            *v = values[g.Pick(std::size(values))];
        bool gaveValue = false;
        // A false return counts one mismatch; the loop stops at ten.
        mismatches += !AgreesWithTheLiteralRules(parser, text, gaveValue);
        parsed += gaveValue;
        // The parser stays usable whatever came before.
        if (i % 97 == 0) {
            parser.SetExpression(QStringLiteral("X*2+1"));
            ASSERT_EQ(parser.Value(), *variables[5] * 2 + 1) << "after " << text.toStdString();
        }
    }
    // The corpus must exercise both outcomes.
    EXPECT_GT(parsed, count / 5);
    EXPECT_LT(parsed, count * 4 / 5);
}

TEST(ParserRandom, CommonFormMatchesTheLiteralRules)
{
    Generator g(6006);
    TParser parser;
    // D is left out here and keeps whatever value it has.
    long double* const variables[] = { &parser.A, &parser.B, &parser.C, &parser.E, &parser.X, &parser.Y, &parser.T };
    const long double values[] = { 0, 1, -1, 2, 0.5L, -2.5L, 3, 1e-3L };
    int mismatches = 0, parsed = 0;
    const int count = 20000;
    for (int i = 0; i < count && mismatches < 10; ++i) {
        // Depth 1 to 6, and only one text in five is mutated, so most texts keep the simple form.
        QString text = g.SimpleExpression(1 + g.Pick(6));
        if (g.Chance(20))
            text = g.Mutate(text);
        for (long double* v : variables)
            *v = values[g.Pick(std::size(values))];
        bool gaveValue = false;
        mismatches += !AgreesWithTheLiteralRules(parser, text, gaveValue);
        parsed += gaveValue;
    }
    // More than a quarter of the texts, 5000 of 20000, must give a value.
    EXPECT_GT(parsed, count / 4);
}

// Without the Pascal number format a German locale makes "," the decimal point, which
// then also separates function arguments.
TEST(ParserRandom, LocaleNumberFormatMatchesTheLiteralRules)
{
    // Holds the current default locale so it can be put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Generator g(7);
    TParser parser;
    // With the Pascal format off, numbers follow the default locale set above.
    parser.PascalNumberformat = false;
    parser.X = 2;
    int mismatches = 0;
    for (int i = 0; i < 5000 && mismatches < 10; ++i) {
        // Every point in a generated text becomes a comma, so numbers take the German form.
        QString text = g.Expression(1 + g.Pick(4)).replace(QLatin1Char('.'), QLatin1Char(','));
        if (g.Chance(50))
            text = g.Mutate(text);
        bool gaveValue = false;
        mismatches += !AgreesWithTheLiteralRules(parser, text, gaveValue);
    }
    // "2,5" reads as the number 2.5, so the call has two arguments and gives MAX(2.5, X = 2) =
    // 2.5.
    parser.SetExpression(QStringLiteral("MAX(2,5,X)"));
    EXPECT_EQ(parser.Value(), 2.5L);
    // Reached even after failed EXPECTs, which do not stop the test.
    QLocale::setDefault(saved);
}

} // namespace
} // namespace orvek
