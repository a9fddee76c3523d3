// Whether two number fields hold the same text: computed numbers are compared without
// making their texts, and must give exactly the answer that comparing the texts gives;
// and the double a field reads as, which it takes from its number where it can.

#include "core/number_text.h"
#include "engine/cell_number.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace orvek {
namespace {

// Restores the decimal separator a test changed.
struct SeparatorRestore {
    QChar own = OwnDecimalSeparator;
    ~SeparatorRestore() { OwnDecimalSeparator = own; }
};

// A field as the evaluation fills it: the number, or the number and its rounding given.
TCellNumber Computed(long double x, bool withRounding)
{
    TCellNumber field;
    if (withRounding) {
        long double rounded = 0;
        FloatToGeneralText(x, rounded);
        field.SetNumber(x, rounded);
    } else {
        field.SetNumber(x);
    }
    return field;
}

// Pairs of numbers whose texts are the same or differ in the last of 15 digits, near
// ties of the 16th, further apart, at both ends of the range, past it, and zeros of
// both signs.
std::vector<std::pair<long double, long double>> NumberPairs()
{
    std::vector<std::pair<long double, long double>> pairs;
    std::mt19937_64 random(60);
    for (int i = 0; i < 5000; ++i) {
        const long double x
            = std::ldexp(1.0L + static_cast<long double>(random() >> 11) * 0x1p-53L, int(random() % 32000) - 16000);
        const long double signedX = i % 3 ? x : -x;
        // One unit of the 64-bit significand up, one of the 15th digit, a 16th digit of 5.
        pairs.push_back({ signedX, std::nextafter(signedX, HUGE_VALL) });
        pairs.push_back({ signedX, signedX * (1 + 1e-15L) });
        pairs.push_back({ signedX, signedX * (1 + 5e-16L) });
        pairs.push_back({ signedX, signedX * (1 + 1e-17L) });
        // Further apart than any two numbers with the same 15 digits, and of both signs.
        pairs.push_back({ signedX, signedX * (1 + 2.1e-14L) });
        pairs.push_back({ signedX, signedX * (1 - 1e-12L) });
        pairs.push_back({ signedX, -signedX });
    }
    for (long double m : { 1.0L, 1.23456789012345L, 9.99999999999999L, 2.675L }) {
        for (int e : { -4951, -4940, -4931, -4900, -308, -1, 0, 15, 308, 4900, 4931, 4932 }) {
            const long double x = m * std::pow(10.0L, e);
            const long double half = x * (1 + 0.5e-14L); // a tie of the 16th digit
            pairs.push_back({ x, half });
            pairs.push_back({ x, std::nextafter(half, 0.0L) });
            pairs.push_back({ x, std::nextafter(half, HUGE_VALL) });
            pairs.push_back({ -x, -half });
        }
    }
    const long double smallest = std::numeric_limits<long double>::denorm_min();
    for (long double x : { 0.0L, -0.0L, smallest, 2 * smallest, -smallest, std::numeric_limits<long double>::min(),
             std::numeric_limits<long double>::max(), -std::numeric_limits<long double>::max(), 1e-4950L })
        for (long double y : { 0.0L, -0.0L, smallest, 3 * smallest, 1e-4950L, std::numeric_limits<long double>::max() })
            pairs.push_back({ x, y });
    return pairs;
}

TEST(NumberFields, ComputedNumbersAreTheSameExactlyWhereTheirTextsAre)
{
    int same = 0;
    for (const auto& [x, y] : NumberPairs()) {
        for (int way = 0; way < 4; ++way) {
            const TCellNumber a = Computed(x, way & 1), b = Computed(y, way & 2);
            // Compared before either text is made, and once more after.
            const bool sameAsBefore = a.SameAs(b);
            const bool sameTexts = a.Text() == b.Text();
            ASSERT_EQ(sameAsBefore, sameTexts) << a.Text().toStdString() << " " << b.Text().toStdString();
            ASSERT_EQ(a.SameAs(b), sameTexts);
            same += sameTexts;
        }
    }
    EXPECT_GT(same, 1000); // the table holds pairs of both answers
}

TEST(NumberFields, SameNumbersDifferInTheirSeparatorAndFromTypedTexts)
{
    SeparatorRestore restore;
    OwnDecimalSeparator = QChar('.');
    TCellNumber point, pointInteger, typed(QStringLiteral("0.25"));
    point.SetNumber(0.25L);
    pointInteger.SetNumber(2);
    OwnDecimalSeparator = QChar(',');
    TCellNumber comma, commaInteger;
    comma.SetNumber(0.25L);
    commaInteger.SetNumber(2);
    EXPECT_FALSE(point.SameAs(comma));
    EXPECT_TRUE(pointInteger.SameAs(commaInteger)); // "2" either way
    EXPECT_FALSE(point.SameAs(typed));
    EXPECT_FALSE(typed.SameAs(point));
    EXPECT_TRUE(typed.SameAs(TCellNumber(QStringLiteral("0.25"))));
    TCellNumber notFinite;
    notFinite.SetNumber(std::numeric_limits<long double>::infinity());
    EXPECT_FALSE(notFinite.SameAs(point));
    EXPECT_TRUE(notFinite.SameAs(TCellNumber(QStringLiteral("INF"))));
}

// The double a number field reads as must be the double of its text, bit for bit,
// however the field reaches it without reading the text again.
TEST(NumberFields, ReadDoubleGivesTheDoubleOfTheText)
{
    std::vector<QString> texts = { QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("0.000"),
        QStringLiteral("-0,0"), QStringLiteral("0.01"), QStringLiteral("0,02"), QStringLiteral("-2.5"),
        QStringLiteral("1E-5"), QStringLiteral("2.5E300"), QStringLiteral("1E-400"), QStringLiteral("1E-5000"),
        QStringLiteral("1E5000"), QStringLiteral("1.7976931348623157E308"), QStringLiteral("4.9E-324"),
        QStringLiteral("0.0000000000000001"), QStringLiteral("1234567890123456789"),
        QStringLiteral("12345678901234567890"), QStringLiteral("9999999999999999999.5"), QStringLiteral("1e5"),
        QStringLiteral(" 1.5"), QStringLiteral("Nekonecno"), QStringLiteral("1+2") };
    // Integers at and beside the midpoints between neighbouring doubles, up to 19 digits.
    for (int a = 53; a <= 62; ++a) {
        const unsigned long long midpoint = (1ULL << a) + (1ULL << (a - 53));
        for (unsigned long long n : { midpoint - 1, midpoint, midpoint + 1, midpoint + (1ULL << (a - 52)) })
            texts.push_back(QString::number(n));
        texts.push_back(QString::number(midpoint) + QStringLiteral(".5"));
    }
    // Plain numbers of 1 to 22 digits with the point anywhere, of both signs and separators.
    std::mt19937_64 random(68);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(random() % 22);
        const int point = int(random() % (digits + 1));
        QString text = random() % 2 ? QStringLiteral("-") : QString();
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += random() % 4 ? QChar('.') : QChar(',');
            text += QChar('0' + int(random() % 10));
        }
        texts.push_back(text);
    }
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const QString& text : texts) {
        double expected = 0;
        const bool readable = ReadPlainNumber(QStringView(text), expected) || TryStrToFloatNeutral(text, expected);
        const TCellNumber field(text);
        double value = 0;
        ASSERT_EQ(field.ReadDouble(value), readable) << text.toStdString();
        if (readable) {
            ASSERT_TRUE(same(value, expected)) << text.toStdString() << " " << value << " " << expected;
        }
    }
    // Computed numbers, zeros of both signs among them, read as their texts do.
    for (long double x : { 0.0L, -0.0L, 1e-4950L, -1e-4950L, 0.1L, -2.675L, 1e300L, 1e-310L }) {
        TCellNumber field;
        field.SetNumber(x);
        double value = 0, expected = 0;
        ASSERT_TRUE(field.ReadDouble(value));
        ASSERT_TRUE(ReadPlainNumber(QStringView(field.Text()), expected)) << field.Text().toStdString();
        EXPECT_TRUE(same(value, expected)) << field.Text().toStdString();
    }
}

} // namespace
} // namespace orvek
