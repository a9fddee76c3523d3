#pragma once
// The decimal digits of a number as its 15-significant-digit general text shows
// them. Every rounding of number text rounds these digits half away from zero,
// never the binary value: 2.675 is 2.67500000000000 here and rounds to 2.68.

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace orvek {

struct DecimalDigits {
    bool negative = false;
    bool zero = true;
    // Value = d0.d1d2...d14 x 10^exponent; 0 for zero.
    int exponent = 0;
    std::array<char, 15> digits { '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0' };
};

// X must be finite. Both routes round the exact binary value correctly to 15 digits:
// most numbers by one 128-bit scaling in whole numbers, the rest (near ties, far
// exponents, subnormal numbers) by to_chars.
// Rounded, when given, gets the number the digits stand for (RoundToGeneralDigits).
DecimalDigits DigitsOf(long double X, long double* Rounded = nullptr);

// The 15 digits of D as one whole number, d0d1...d14 (0 for zero).
unsigned long long MantissaOfDigits(const DecimalDigits& D);
// The 15 digits DigitsOf finds for X (finite), without writing them: Mantissa is
// MantissaOfDigits of them and Exponent their exponent, so that |X| is about
// Mantissa x 10^(Exponent - 14); 0 and 0 for zero.
void DigitsMantissa(long double X, unsigned long long& Mantissa, int& Exponent);

// X rounded to the 15 significant digits of its general text, as the long double
// that reading that text back gives (the correctly rounded value of the digits).
// The evaluation on numbers rounds here wherever the evaluation on texts writes a
// number as text and reads it again. X must be finite.
inline long double RoundToGeneralDigits(long double X);
// The same by the exact routes alone (the 128-bit scaling or to_chars), where the
// powers of ten of RoundToGeneralDigits leave the rounding open.
long double RoundToGeneralDigitsExactly(long double X);
// The same for digits already found: the long double the 15 digits stand for
// (infinite past the range, zero below it).
long double ValueOfDigits(const DecimalDigits& D);

// The value of an unsigned decimal mantissa Digits x 10^Exponent correctly rounded
// to long double, or False when that takes more than one exact operation (more
// than 19 digits, or a power of ten beyond 10^27).
bool ExactDecimalValue(unsigned long long Digits, int Exponent, long double& Value);

// The first Count significant digits of D rounded half away from zero (digits past
// the 15th are zeros), in Digits; Exponent is D's exponent, raised by one when the
// rounding carries into a new leading digit. Count >= 1.
void RoundedDigits(const DecimalDigits& D, int Count, std::string& Digits, int& Exponent);

// D rounded half away from zero to Decimals places after the point and written in
// fixed notation with Separator; no sign. Decimals >= 0.
std::string FixedDigitsText(const DecimalDigits& D, int Decimals, char Separator);

// Whether A and B are the same number bit for bit (so -0 is not 0), for the caches
// that keep what was worked out from a number: equal numbers other than zeros have
// the same bits, and a NaN is never the same as anything, so that it is worked out
// again. A number in a register is compared there, without being stored.
[[gnu::always_inline]] inline bool IdenticalLongDoubles(long double A, long double B)
{
    return A == B && (A != 0 || std::signbit(A) == std::signbit(B));
}

// The same for two numbers in memory: their bytes compared without loading them as
// numbers (every byte that carries the value, not the x87 format's padding after its
// ten bytes); a NaN is the same as a NaN of the same bits here.
[[gnu::always_inline]] inline bool IdenticalStoredLongDoubles(const long double& A, const long double& B)
{
    constexpr size_t bytes = std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);
    return std::memcmp(&A, &B, bytes) == 0;
}

// Appends the decimal text of Value ("-" only when negative, no leading zeros).
void AppendInteger(std::string& Text, int Value);

namespace digits_detail {

// 10^0 .. 10^27: every one is exact in a long double (5^27 < 2^64).
inline constexpr std::array<long double, 28> kPowersOfTen = [] {
    std::array<long double, 28> p {};
    long double v = 1;
    for (long double& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The binary exponent of X, which must be finite and nonzero, for |X| in [2^-40,
// 2^134); False outside it. It is read from X converted to double: the extended
// format's bits would be stored as ten bytes and read back in parts, which stalls
// the load on many processors, while a double passes whole. A significand that
// rounds up to the next power of two as a double is caught by comparing with it.
[[gnu::always_inline]] inline bool BinaryExponentInRange(long double X, int& Binary)
{
    const double d = static_cast<double>(X);
    unsigned long long bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    Binary = int((bits >> 52) & 0x7FF) - 1023;
    if ((bits & ((1ULL << 52) - 1)) == 0 && std::fabs(X) < std::fabs(static_cast<long double>(d)))
        --Binary;
    return Binary >= -40 && Binary <= 133;
}

// RoundToGeneralDigits by powers of ten for |X| from about 10^-12 to 10^40, where
// 10^(14 - e) and its inverse are exact: X scaled to 15 digits before the point with
// one rounding (an error below 2^-15 of a unit there), rounded to a whole number by
// adding and removing 1.5 x 2^63, and scaled back with one exact operation. False
// where the part rounded off lies within 2^-12 of one half, and outside that range:
// the exact routes decide there. The sign rides along: each step rounds X and -X to
// numbers of opposite sign.
[[gnu::always_inline]] inline bool RoundedByPowersOfTen(long double X, long double& Value)
{
    int binary = 0;
    if (!BinaryExponentInRange(X, binary))
        return false;
    int power = 14 - ((binary * 78913) >> 18); // e = floor(binary x log10(2)) or one less than the exponent
    auto scaled = [X](int p) { return p >= 0 ? X * kPowersOfTen[size_t(p)] : X / kPowersOfTen[size_t(-p)]; };
    long double m = scaled(power);
    if (std::fabs(m) >= 1e15L) {
        --power;
        m = scaled(power);
    }
    if (power < -27 || power > 27)
        return false;
    // The sum lies in [2^63, 2^64), where the unit is one, so it is m rounded.
    constexpr long double kWhole = 0x1.8p63L;
    const long double whole = (m + kWhole) - kWhole;
    const long double off = std::fabs(m - whole); // exact: both lie within one binade pair
    if (std::fabs(off - 0.5L) <= 0x1p-12L)
        return false;
    Value = power >= 0 ? whole / kPowersOfTen[size_t(power)] : whole * kPowersOfTen[size_t(-power)];
    return true;
}

} // namespace digits_detail

// Inline, so that X stays in a register: the common route takes a few operations,
// fewer than passing a long double through memory costs.
[[gnu::always_inline]] inline long double RoundToGeneralDigits(long double X)
{
    if constexpr (std::numeric_limits<long double>::digits == 64
        && std::numeric_limits<long double>::max_exponent == 16384) {
        long double value;
        if (digits_detail::RoundedByPowersOfTen(X, value))
            return value;
    }
    return RoundToGeneralDigitsExactly(X);
}

} // namespace orvek
