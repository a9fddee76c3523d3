// Whether two number fields hold the same text: computed numbers are compared without
// making their texts, and must give exactly the answer that comparing the texts gives.

#include "core/number_text.h"
#include "engine/cell_number.h"

#include <QString>
#include <cmath>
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

} // namespace
} // namespace orvek
