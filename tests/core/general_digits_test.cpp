// The fast digit routines against the conversions they stand in for: to_chars for
// the 15 digits of a number, and reading the general text back for its rounding.

#include "core/decimal_digits.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/settings.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace orvek {
namespace {

// The digits as to_chars writes them, read as the slow route reads them: any
// character but a digit is passed over and a leading "0" means zero (so "inf" and
// "nan" give zero digits there too).
DecimalDigits ToCharsDigits(long double x)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    DecimalDigits d;
    const char* p = buffer;
    d.negative = *p == '-';
    int count = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && count < 15)
            d.digits[size_t(count++)] = *p;
    if (p < r.ptr)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.exponent);
    d.zero = d.digits[0] == '0';
    if (d.zero) {
        d.negative = false;
        d.exponent = 0;
    }
    return d;
}

// Numbers of every kind the evaluation meets: doubles and extended values over a
// wide range, and values whose 16th digit is a 5 (ties and near-ties).
std::vector<long double> SampleNumbers()
{
    std::mt19937_64 random(20261211);
    std::vector<long double> numbers;
    std::uniform_real_distribution<double> unit(1, 10);
    std::uniform_int_distribution<int> power(-40, 45);
    for (int i = 0; i < 100000; ++i) {
        const long double scale = std::pow(10.0L, power(random));
        const long double x = unit(random) * scale;
        numbers.push_back(i % 2 ? x : -x);
        numbers.push_back(static_cast<double>(x)); // a double
        numbers.push_back(x * (1 + 0x1p-60L)); // not a double
    }
    for (int i = 0; i < 20000; ++i) {
        // d.dddddddddddddd5 x 10^e and its neighbours.
        const long double mantissa = 100000000000000.0L + (random() % 900000000000000ULL);
        const int e = power(random) / 2;
        const long double tie = (mantissa + 0.5L) * std::pow(10.0L, e - 14);
        numbers.push_back(tie);
        numbers.push_back(std::nextafter(tie, 0.0L));
        numbers.push_back(std::nextafter(tie, 1e300L));
        numbers.push_back(static_cast<double>(tie));
    }
    for (long double x : { 1.0L, 0.1L, 1e15L, 999999999999999.5L, 9.999999999999995L, 1e-6L, 123456789012345678.0L,
             5e-324L, 1.7976931348623157e308L, 1e-4000L, 1e4000L })
        numbers.push_back(x);
    return numbers;
}

TEST(GeneralDigits, FastRoutesAgreeWithToCharsAndTheTextReadBack)
{
    for (long double x : SampleNumbers()) {
        const DecimalDigits fast = DigitsOf(x);
        const DecimalDigits reference = ToCharsDigits(x);
        ASSERT_EQ(std::string(fast.digits.begin(), fast.digits.end()),
            std::string(reference.digits.begin(), reference.digits.end()))
            << double(x);
        ASSERT_EQ(fast.exponent, reference.exponent) << double(x);
        ASSERT_EQ(fast.negative, reference.negative);

        const QString text = FloatToGeneralText(x);
        long double back = 0;
        if (TryStrToExtendedNeutral(text, back))
            ASSERT_EQ(RoundToGeneralDigits(x), back) << text.toStdString();
        else
            ASSERT_FALSE(std::isfinite(RoundToGeneralDigits(x))) << text.toStdString();
    }
    EXPECT_EQ(RoundToGeneralDigits(0.0L), 0.0L);
    EXPECT_EQ(FloatToGeneralText(-0.0L), "0");
}

// The ten bytes of an extended number that carry its value (so -0 differs from 0).
std::string ValueBytes(long double x)
{
    char bytes[sizeof x] = {};
    std::memcpy(bytes, &x, sizeof x);
    return std::string(bytes, std::numeric_limits<long double>::digits == 64 ? 10 : sizeof x);
}

long double ExtendedFromBits(bool negative, int biasedExponent, unsigned long long significand)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "the x87 extended format");
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    const int top = (negative ? 0x8000 : 0) | biasedExponent;
    bytes[8] = static_cast<unsigned char>(top);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double x = 0;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

// Every kind of extended number: random ones over the whole exponent range (most
// near the range the 128-bit route takes, |binary exponent| <= 200, and past it),
// random doubles, exact ties at the 16th digit (whole numbers and binary fractions)
// with their neighbours, powers of ten and of two with their neighbours, subnormal numbers, the
// limits of the range, signed zeros, infinities and NaN.
std::vector<long double> WholeRangeNumbers()
{
    std::mt19937_64 random(4611);
    std::vector<long double> numbers;
    auto withNeighbours = [&numbers](long double x) {
        for (long double v : { x, std::nextafter(x, 0.0L), std::nextafter(x, HUGE_VALL) })
            for (long double s : { v, -v })
                numbers.push_back(s);
    };
    const unsigned long long top = 1ULL << 63;
    for (int i = 0; i < 300000; ++i) {
        const int binary = i % 10 == 0 ? int(random() % 32766) + 1 - 16383 : int(random() % 521) - 260;
        numbers.push_back(ExtendedFromBits(random() % 2, binary + 16383, top | random()));
    }
    for (int i = 0; i < 50000; ++i) {
        const unsigned long long bits = (random() & ~(0x7FFULL << 52)) | (random() % 2046 + 1) << 52;
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        numbers.push_back(d);
    }
    // A x 2^-j with A odd is exact, and its decimal digits are those of A x 5^j: 16 of
    // them ending in 5 are a tie at the 15th.
    unsigned long long five = 1;
    for (int j = 1; j <= 22; ++j) {
        five *= 5;
        const unsigned long long low = 1000000000000000ULL / five + 1, high = 10000000000000000ULL / five;
        for (int i = 0; i < 300 && low < high; ++i) {
            const unsigned long long a = (low + random() % (high - low)) | 1;
            if (a * five >= 1000000000000000ULL && a * five < 10000000000000000ULL)
                withNeighbours(std::ldexp(static_cast<long double>(a), -j));
        }
    }
    // Whole numbers d.dddddddddddddd5 x 10^(15 + q).
    for (int i = 0; i < 3000; ++i) {
        unsigned long long tie = (100000000000000ULL + random() % 900000000000000ULL) * 10 + 5;
        for (int q = int(random() % 4); q > 0; --q)
            tie *= 10;
        withNeighbours(static_cast<long double>(tie));
    }
    for (int k = -4950; k <= 4932; ++k) {
        long double power = 0;
        const std::string text = "1e" + std::to_string(k);
        std::from_chars(text.data(), text.data() + text.size(), power);
        withNeighbours(power);
    }
    // Powers of two: the number just below one rounds up to it as a double, from which
    // the exponent of the rounding by powers of ten is read.
    for (int k = -64; k <= 160; ++k)
        withNeighbours(std::ldexp(1.0L, k));
    for (int i = 0; i < 5000; ++i)
        numbers.push_back(ExtendedFromBits(random() % 2, 0, random() >> (random() % 64)));
    for (long double x : { std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::min(),
             std::numeric_limits<long double>::max(), static_cast<long double>(std::numeric_limits<double>::max()),
             static_cast<long double>(std::numeric_limits<double>::min()), 0x1p200L, 0x1p-200L, 0x1p201L, 0x1p-201L })
        withNeighbours(x);
    for (long double x : { 0.0L, -0.0L, HUGE_VALL, -HUGE_VALL, std::numeric_limits<long double>::quiet_NaN() })
        numbers.push_back(x);
    return numbers;
}

TEST(GeneralDigits, FastRoutesGiveTheBytesOfToCharsOverTheWholeRange)
{
    for (long double x : WholeRangeNumbers()) {
        const DecimalDigits reference = ToCharsDigits(x);
        long double rounded = 0;
        const DecimalDigits d = DigitsOf(x, &rounded);
        ASSERT_EQ(std::string(d.digits.begin(), d.digits.end()),
            std::string(reference.digits.begin(), reference.digits.end()))
            << ValueOfDigits(reference);
        ASSERT_EQ(d.exponent, reference.exponent) << ValueOfDigits(reference);
        ASSERT_EQ(d.negative, reference.negative) << ValueOfDigits(reference);
        ASSERT_EQ(d.zero, reference.zero);
        if (!std::isfinite(x))
            continue;
        // The rounded number as reading the digits back gives it, bit for bit.
        const std::string expected = ValueBytes(ValueOfDigits(reference));
        ASSERT_EQ(ValueBytes(rounded), expected) << double(x);
        ASSERT_EQ(ValueBytes(RoundToGeneralDigits(x)), expected) << double(x);
    }
    EXPECT_EQ(FloatToGeneralText(HUGE_VALL), "INF");
    EXPECT_EQ(FloatToGeneralText(-HUGE_VALL), "-INF");
    EXPECT_EQ(FloatToGeneralText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToGeneralText(std::numeric_limits<long double>::denorm_min()), "3.64519953188247E-4951");
}

// Where the rounding scales by powers of ten (about 10^-12 to 10^40): numbers whose part
// past the 15th digit lies just inside and just outside the margin around one half
// that it leaves to the exact routes, and at the decade where the scaling is retried.
TEST(GeneralDigits, RoundingByPowersOfTenNearTiesAndDecades)
{
    std::mt19937_64 random(2606);
    for (int e = -14; e <= 42; ++e) {
        const long double unit = std::pow(10.0L, e - 14);
        for (int i = 0; i < 60; ++i) {
            const long double mantissa = 100000000000000.0L + static_cast<long double>(random() % 900000000000000ULL);
            for (long double part : { 0.5L, 0.5L + 0x1p-11L, 0.5L - 0x1p-11L, 0.5L + 0x1p-13L, 0.5L - 0x1p-13L,
                     0.5L + 0x1p-17L, 0.5L - 0x1p-17L, 0.5L + 0x1p-20L, 0.999999L, 0.000001L })
                for (long double x : { (mantissa + part) * unit, 999999999999999.0L * unit + part * unit,
                         1e15L * unit - part * unit * 1e-3L })
                    for (long double v : { x, -x, std::nextafter(x, 0.0L), std::nextafter(x, HUGE_VALL) }) {
                        ASSERT_EQ(ValueBytes(RoundToGeneralDigits(v)), ValueBytes(ValueOfDigits(ToCharsDigits(v))))
                            << double(v);
                    }
        }
    }
}

TEST(GeneralDigits, GeneralTextForms)
{
    const struct {
        long double x;
        const char* text;
    } cases[] = { { 0.1L, "0.1" }, { -2.5L, "-2.5" }, { 1e15L, "1E15" }, { 123456789012345.0L, "123456789012345" },
        { 0.00001L, "0.00001" }, { 0.000001L, "1E-6" }, { 1.5e-7L, "1.5E-7" }, { 2.0L / 3, "0.666666666666667" },
        { 100.0L, "100" }, { 9.9999999999999999L, "10" }, { -1234.5678L, "-1234.5678" } };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToGeneralText(c.x), c.text);
}

TEST(GeneralDigits, PlainNumbersReadAsTheGeneralReaderReadsThem)
{
    std::mt19937_64 random(7);
    const char* const separators[] = { ".", "," };
    for (int i = 0; i < 50000; ++i) {
        QString text = random() % 3 == 0 ? "-" : "";
        const int whole = 1 + int(random() % 22), decimals = int(random() % 24);
        for (int k = 0; k < whole; ++k)
            text += QChar('0' + int(random() % 10));
        if (decimals > 0) {
            text += separators[random() % 2];
            for (int k = 0; k < decimals; ++k)
                text += QChar('0' + int(random() % 10));
        }
        if (random() % 3 == 0)
            text += QStringLiteral("E%1").arg(int(random() % 80) - 40);
        long double fast = 0, reference = 0;
        ASSERT_TRUE(ReadPlainNumber(text, fast)) << text.toStdString();
        ASSERT_TRUE(TryStrToExtendedNeutral(text, reference)) << text.toStdString();
        ASSERT_EQ(fast, reference) << text.toStdString();
        double fastDouble = 0, referenceDouble = 0;
        ASSERT_TRUE(ReadPlainNumber(text, fastDouble));
        ASSERT_TRUE(TryStrToFloatNeutral(text, referenceDouble));
        ASSERT_EQ(fastDouble, referenceDouble) << text.toStdString();
    }
    // Leading zeros before and after the separator, mantissas past 19 digits with and
    // without non-zero digits beyond, signed exponents.
    for (const char* text : { "0", "-0", "000.000123", "0,000000000000000000000000123", "007", "1E+5", "-1,5E-5",
             "12345678901234567890000", "1234567890123456789.5", "0.12345678901234567890123E+10",
             "99999999999999999999E-20", "1.00000000000000000001", "100000000000000000000.000000001", "0.0E7" }) {
        long double fast = 0, reference = 0;
        ASSERT_TRUE(ReadPlainNumber(QString::fromLatin1(text), fast)) << text;
        ASSERT_TRUE(TryStrToExtendedNeutral(QString::fromLatin1(text), reference)) << text;
        EXPECT_EQ(fast, reference) << text;
        double fastDouble = 0, referenceDouble = 0;
        ASSERT_TRUE(ReadPlainNumber(QString::fromLatin1(text), fastDouble)) << text;
        ASSERT_TRUE(TryStrToFloatNeutral(QString::fromLatin1(text), referenceDouble)) << text;
        EXPECT_EQ(fastDouble, referenceDouble) << text;
    }
    // Texts the reader leaves to the general one.
    for (const char* text : { "", "-", "1.", ".5", "+1", " 1", "1 ", "1e5", "1E", "1E+", "NAN", "INF", "1,2,3", "1.2.3",
             "--1", "2*3", "Nekonecno", "1E99999" }) {
        long double v = 0;
        EXPECT_FALSE(ReadPlainNumber(QString::fromLatin1(text), v)) << text;
    }
    long double v = 1;
    EXPECT_TRUE(ReadPlainNumber(QStringLiteral("-0.000"), v));
    EXPECT_FALSE(std::signbit(v));
    EXPECT_EQ(v, 0);
}

// Rounding a text again gives what the settings of the moment give, not an older result.
TEST(GeneralDigits, SignificantTextFollowsTheSettings)
{
    const double above = ExponentAboveLimit;
    EXPECT_EQ(FormatSignificantText(2, "12345.678"), "12000");
    EXPECT_EQ(FormatSignificantText(3, "12345.678"), "12300");
    ExponentAboveLimit = 1000;
    EXPECT_EQ(FormatSignificantText(2, "12345.678"), "0.12E5");
    ExponentAboveLimit = above;
    OwnDecimalSeparator = QChar(',');
    ForeignDecimalSeparator = QChar('.');
    EXPECT_EQ(FormatSignificantText(2, "0.012345"), "0,012");
    OwnDecimalSeparator = QChar('.');
    ForeignDecimalSeparator = QChar(',');
    EXPECT_EQ(FormatSignificantText(2, "0.012345"), "0.012");
}

// The number a rounded uncertainty text reads as, worked out without the text, is the
// number reading FormatSignificantText's text gives: over the sample numbers as the
// evaluation writes them, at every number of significant digits, with either
// separator, and over numbers whose rounding carries into a new decade or turns on
// a first dropped digit of 5 (or of 4 followed by nines) at every number of digits;
// where it cannot tell, it says so.
TEST(GeneralDigits, SignificantNumbersReadAsTheirTextsRead)
{
    const std::vector<long double> numbers = SampleNumbers();
    int told = 0;
    auto expectAsTextReads = [&told](long double written, int digits) {
        const QString text = FloatToGeneralText(written);
        double x = 0;
        long double number = 0;
        if (!ReadPlainNumber(QStringView(text), x) || !SignificantNumber(digits, x, number))
            return true;
        ++told;
        const QString rounded = FormatSignificantText(digits, text);
        long double read = 0;
        EXPECT_TRUE(ReadPlainNumber(QStringView(rounded), read)) << rounded.toStdString();
        const bool same
            = std::memcmp(&number, &read, std::numeric_limits<long double>::digits == 64 ? 10 : sizeof read) == 0;
        EXPECT_TRUE(same) << text.toStdString() << " " << digits << " " << rounded.toStdString();
        return same;
    };
    for (const QChar separator : { QChar('.'), QChar(',') }) {
        OwnDecimalSeparator = separator;
        ForeignDecimalSeparator = QChar(separator == QChar('.') ? ',' : '.');
        for (size_t i = 0; i < numbers.size(); i += 3)
            if (!expectAsTextReads(numbers[i], 1 + int((i / 3) % 15)))
                break;
        for (const long double x :
            { 9.95L, 9.949999999999999L, 0.0995L, 99999.5L, 999999999999999.0L, 0.000999999999999999L, 1.5L, 2.5L,
                0.95L, -0.95L, -9.96L, 5e-7L, 4.999999999999999e-7L, 123456789012345.0L, 1.00000000005e-16L,
                9.99999999994e-17L, 1e27L, 9.9999999999999e26L, 1e-27L, 9.9999e-30L, 1.7e308L, 4.9e-324L })
            for (int digits = 0; digits <= 16; ++digits)
                expectAsTextReads(x, digits);
    }
    OwnDecimalSeparator = QChar('.');
    ForeignDecimalSeparator = QChar(',');
    EXPECT_GT(told, int(numbers.size() / 3));
    long double number = 0;
    EXPECT_FALSE(SignificantNumber(2, 0.0, number));
    // Numerical noise, a number whose eleven leading digits round to 1.0000000000E-16,
    // counts as no uncertainty.
    const struct {
        double x;
        bool noise;
    } noise[]
        = { { 1e-16, true }, { 1.00000000004e-16, true }, { 1.00000000005e-16, false }, { 9.99999999995e-17, true },
              { 9.99999999994e-17, false }, { -1e-16, true }, { 1e-17, false }, { 1.1e-16, false }, { 1e-15, false } };
    for (const auto& n : noise)
        EXPECT_EQ(SignificantNumber(2, n.x, number), !n.noise) << n.x;
}

// The caches that keep what was worked out from a number take a number for the same
// one only by its bits: -0 is not 0, neighbours differ, and a NaN is worked out again
// (in registers; in memory a NaN of the same bits is the same).
TEST(GeneralDigits, IdenticalLongDoublesTellNumbersByTheirBits)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case {
        long double a, b;
        bool identical, stored;
    } cases[] = {
        { 1.5L, 1.5L, true, true },
        { 0.0L, 0.0L, true, true },
        { -0.0L, -0.0L, true, true },
        { 0.0L, -0.0L, false, false },
        { -0.0L, 0.0L, false, false },
        { 1.0L, std::nextafter(1.0L, 2.0L), false, false },
        { -3e-4000L, -3e-4000L, true, true },
        { std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::denorm_min(), true, true },
        { std::numeric_limits<long double>::denorm_min(), 0.0L, false, false },
        { HUGE_VALL, HUGE_VALL, true, true },
        { HUGE_VALL, -HUGE_VALL, false, false },
        { nan, nan, false, true },
        { nan, 1.0L, false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdenticalLongDoubles(c.a, c.b), c.identical) << double(c.a) << " " << double(c.b);
        EXPECT_EQ(IdenticalStoredLongDoubles(c.a, c.b), c.stored) << double(c.a) << " " << double(c.b);
    }
}

} // namespace
} // namespace orvek
