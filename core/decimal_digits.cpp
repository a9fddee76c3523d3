#include "core/decimal_digits.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace orvek {

namespace {

using WideUnsigned = unsigned __int128;

// Whether long double is the x87 extended format: a 64-bit significand with an explicit
// leading bit, then 15 exponent bits and the sign. The fast routes read its bits.
constexpr bool kExtendedFormat = std::numeric_limits<long double>::digits == 64
    && std::numeric_limits<long double>::max_exponent == 16384 && sizeof(long double) >= 10;

using digits_detail::kPowersOfTen;

// 10^k as Significand x 2^Shift with a 128-bit significand High:Low in [2^127, 2^128),
// for |k| <= kWidePowerLimit: the bits past the 128th are cut off, so it never lies
// above the power and below it by less than one unit of Low; exact for 0 <= k <= 55.
struct WidePower {
    unsigned long long high = 0, low = 0;
    int shift = 0;
};
constexpr int kWidePowerLimit = 80;
constexpr int kLastExactWidePower = 55; // 5^55 < 2^128 <= 5^56

constexpr std::array<WidePower, 2 * kWidePowerLimit + 1> kWidePowers = [] {
    std::array<WidePower, 2 * kWidePowerLimit + 1> powers {};
    // 10^k for k >= 0 as a whole number of five 64-bit limbs, lowest first (10^80 < 2^266).
    unsigned long long whole[5] = { 1, 0, 0, 0, 0 };
    for (int k = 0; k <= kWidePowerLimit; ++k) {
        int top = 4;
        while (whole[top] == 0)
            --top;
        const int bits = 64 * top + 64 - __builtin_clzll(whole[top]);
        unsigned long long leading[2] = {}; // its 128 leading bits, lowest limb first
        for (int i = 0; i < 128; ++i) {
            const int bit = bits - 128 + i;
            if (bit >= 0 && (whole[bit / 64] >> (bit % 64) & 1))
                leading[i / 64] |= 1ULL << (i % 64);
        }
        powers[size_t(kWidePowerLimit + k)] = { leading[1], leading[0], bits - 128 };
        unsigned long long carry = 0;
        for (unsigned long long& limb : whole) {
            const WideUnsigned product = WideUnsigned(limb) * 10 + carry;
            limb = static_cast<unsigned long long>(product);
            carry = static_cast<unsigned long long>(product >> 64);
        }
    }
    // 10^-k: a 256-bit fraction with its leading bit set, times 2^Exponent, divided by
    // ten k times, each remainder cut off (far below the 128th bit).
    unsigned long long fraction[4] = { 0, 0, 0, 1ULL << 63 }; // lowest limb first
    int exponent = -255;
    for (int k = 1; k <= kWidePowerLimit; ++k) {
        unsigned long long remainder = 0;
        for (int i = 3; i >= 0; --i) {
            const WideUnsigned part = WideUnsigned(remainder) << 64 | fraction[i];
            fraction[i] = static_cast<unsigned long long>(part / 10);
            remainder = static_cast<unsigned long long>(part % 10);
        }
        while (!(fraction[3] >> 63)) {
            for (int i = 3; i > 0; --i)
                fraction[i] = fraction[i] << 1 | fraction[i - 1] >> 63;
            fraction[0] <<= 1;
            --exponent;
        }
        powers[size_t(kWidePowerLimit - k)] = { fraction[3], fraction[2], exponent + 128 };
    }
    return powers;
}();

// X as Significand x 2^(Binary - 63) with the significand's leading bit set, read
// from the extended format; False for zero, subnormal and non-finite numbers.
bool SplitExtended(long double x, unsigned long long& significand, int& binary, bool& negative)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    std::memcpy(&significand, bytes, sizeof significand);
    const int signAndExponent = bytes[9] << 8 | bytes[8];
    negative = (signAndExponent >> 15) != 0;
    binary = (signAndExponent & 0x7FFF) - 16383;
    return (significand >> 63) != 0 && (signAndExponent & 0x7FFF) != 0x7FFF;
}

// The 15 leading digits of Significand x 2^(Binary - 63) rounded to nearest, as a
// whole number Mantissa in [10^14, 10^15) with the number ~ Mantissa x 10^(Exponent -
// 14). One 64 x 128-bit product scales the number by a power of ten into [10^14,
// 2 x 10^15); where the power is cut off the product lies below the exact one by less
// than 2^-75 of a unit of the last digit, so the rounding is certain unless the part
// rounded off lies within 2^-63 of one half. Then, and for |Binary| > 200, False: the
// caller asks to_chars, which also decides exact ties its own way.
bool ScaledDigits(unsigned long long significand, int binary, unsigned long long& mantissa, int& exponent)
{
    if (binary < -200 || binary > 200)
        return false;
    const int e = (binary * 78913) >> 18; // floor(binary x log10(2)) for |binary| < 1650
    const WidePower& p = kWidePowers[size_t(kWidePowerLimit + 14 - e)];
    const WideUnsigned low = WideUnsigned(significand) * p.low;
    const WideUnsigned high = WideUnsigned(significand) * p.high + (low >> 64);
    // The scaled number is the 192-bit product over 2^(128 + Shift), Shift in [11, 18].
    const int shift = 63 - binary - p.shift - 128;
    const auto top = static_cast<unsigned long long>(high >> 64);
    const auto middle = static_cast<unsigned long long>(high);
    const unsigned long long whole = top >> shift;
    const unsigned long long fraction = top << (64 - shift) | middle >> shift; // its first 64 bits
    constexpr unsigned long long kHalf = 1ULL << 63;
    unsigned long long m = whole;
    exponent = e;
    if (whole < 1000000000000000ULL) {
        if (fraction - (kHalf - 1) <= 1)
            return false;
        m += fraction >= kHalf;
    } else {
        // Sixteen digits: the last one and the fraction are rounded off together.
        m = whole / 10;
        const unsigned long long last = whole % 10;
        if ((last == 5 && fraction == 0) || (last == 4 && fraction == ~0ULL))
            return false;
        m += last >= 5;
        ++exponent;
    }
    if (m == 1000000000000000ULL) {
        m = 100000000000000ULL;
        ++exponent;
    }
    mantissa = m;
    return true;
}

// Mantissa x 10^Power for a Mantissa in [10^14, 10^15) and |Power| <= kWidePowerLimit,
// rounded to the extended format (to nearest, ties to even) from its 128-bit product;
// False near a tie where the power is cut off.
[[gnu::noinline]] bool WideScaledValue(unsigned long long mantissa, int power, bool negative, long double& value)
{
    const WidePower& p = kWidePowers[size_t(kWidePowerLimit + power)];
    const WideUnsigned low = WideUnsigned(mantissa) * p.low;
    const WideUnsigned high = WideUnsigned(mantissa) * p.high + (low >> 64);
    const auto r2 = static_cast<unsigned long long>(high >> 64);
    const auto r1 = static_cast<unsigned long long>(high);
    const auto r0 = static_cast<unsigned long long>(low);
    // R2 is at least 2^45 (10^14 x 2^127 / 2^128), so Zeros lies in [14, 18].
    const int zeros = __builtin_clzll(r2);
    unsigned long long significand = r2 << zeros | r1 >> (64 - zeros);
    const unsigned long long rest = r1 << zeros | r0 >> (64 - zeros);
    constexpr unsigned long long kHalf = 1ULL << 63;
    bool up = false;
    if (power >= 0 && power <= kLastExactWidePower) {
        up = rest > kHalf || (rest == kHalf && ((r0 << zeros) != 0 || (significand & 1)));
    } else {
        // The product lies below the exact one by less than 2^6 units of Rest.
        if (rest - (kHalf - 64) <= 128)
            return false;
        up = rest >= kHalf;
    }
    int binary = 191 - zeros + p.shift;
    if (up && ++significand == 0) {
        significand = kHalf;
        ++binary;
    }
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    const int signAndExponent = (negative ? 0x8000 : 0) | (binary + 16383);
    bytes[8] = static_cast<unsigned char>(signAndExponent);
    bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

// Mantissa x 10^(Exponent - 14) correctly rounded to long double for a Mantissa in
// [10^14, 10^15): one exact multiplication or division where the power of ten is
// exact in a long double, the 128-bit product further out; False near a tie there.
// Inlined, so that the common result stays in a register.
[[gnu::always_inline]] inline bool ScaledValue(
    unsigned long long mantissa, int exponent, bool negative, long double& value)
{
    const int power = exponent - 14;
    if (power >= -27 && power <= 27) {
        const auto m = static_cast<long double>(static_cast<long long>(mantissa));
        const long double v = power >= 0 ? m * kPowersOfTen[size_t(power)] : m / kPowersOfTen[size_t(-power)];
        value = negative ? -v : v;
        return true;
    }
    return power >= -kWidePowerLimit && power <= kWidePowerLimit && WideScaledValue(mantissa, power, negative, value);
}

// Reads "d.dddddddddddddde[+-]x..." as written by to_chars in scientific form.
DecimalDigits FromScientific(const char* text, const char* end)
{
    DecimalDigits d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && count < 15)
            d.digits[count++] = *p;
    int exponent = 0;
    if (p < end) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        std::from_chars(p, end, exponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    d.zero = d.digits[0] == '0';
    d.exponent = d.zero ? 0 : exponent;
    return d;
}

// The digits by to_chars: ties, far exponents, subnormal numbers and other formats.
DecimalDigits SlowDigitsOf(long double X)
{
    char buffer[64];
    std::to_chars_result r;
    const double asDouble = static_cast<double>(X);
    if (static_cast<long double>(asDouble) == X)
        r = std::to_chars(buffer, buffer + sizeof buffer, asDouble, std::chars_format::scientific, 14);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, X, std::chars_format::scientific, 14);
    DecimalDigits d = FromScientific(buffer, r.ptr);
    if (d.zero)
        d.negative = false;
    return d;
}

// "00" .. "99", so that digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs {};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// The 15 digits of Mantissa in [10^14, 10^15): two halves of 32-bit arithmetic.
void WriteDigits(unsigned long long mantissa, std::array<char, 15>& digits)
{
    auto high = static_cast<unsigned>(mantissa / 100000000); // 7 digits
    auto low = static_cast<unsigned>(mantissa % 100000000); // 8 digits
    for (int i = 13; i >= 7; i -= 2) {
        std::memcpy(&digits[size_t(i)], &kDigitPairs[2 * (low % 100)], 2);
        low /= 100;
    }
    for (int i = 5; i >= 1; i -= 2) {
        std::memcpy(&digits[size_t(i)], &kDigitPairs[2 * (high % 100)], 2);
        high /= 100;
    }
    digits[0] = char('0' + high);
}

} // namespace

DecimalDigits DigitsOf(long double X, long double* Rounded)
{
    if (X == 0) {
        if (Rounded)
            *Rounded = 0;
        return DecimalDigits();
    }
    if constexpr (kExtendedFormat) {
        unsigned long long significand = 0, mantissa = 0;
        int binary = 0, exponent = 0;
        bool negative = false;
        if (SplitExtended(X, significand, binary, negative) && ScaledDigits(significand, binary, mantissa, exponent)) {
            DecimalDigits d;
            d.negative = negative;
            d.zero = false;
            d.exponent = exponent;
            WriteDigits(mantissa, d.digits);
            if (Rounded && !ScaledValue(mantissa, exponent, negative, *Rounded))
                *Rounded = ValueOfDigits(d);
            return d;
        }
    }
    DecimalDigits d = SlowDigitsOf(X);
    if (Rounded)
        *Rounded = ValueOfDigits(d);
    return d;
}

void DigitsMantissa(long double X, unsigned long long& Mantissa, int& Exponent)
{
    if constexpr (kExtendedFormat) {
        unsigned long long significand = 0;
        int binary = 0;
        bool negative = false;
        if (SplitExtended(X, significand, binary, negative) && ScaledDigits(significand, binary, Mantissa, Exponent))
            return;
    }
    const DecimalDigits d = X == 0 ? DecimalDigits() : SlowDigitsOf(X);
    Mantissa = MantissaOfDigits(d);
    Exponent = d.exponent;
}

unsigned long long MantissaOfDigits(const DecimalDigits& D)
{
    if (D.zero)
        return 0;
    unsigned long long mantissa = 0;
    for (char c : D.digits)
        mantissa = mantissa * 10 + unsigned(c - '0');
    return mantissa;
}

bool ExactDecimalValue(unsigned long long Digits, int Exponent, long double& Value)
{
    if (Digits == 0) {
        Value = 0;
        return true;
    }
    if (Digits > 9999999999999999999ULL || Exponent > 27 || Exponent < -27)
        return false;
    // Both operands exact, so the one operation rounds correctly.
    const long double m = static_cast<long double>(Digits);
    Value = Exponent >= 0 ? m * kPowersOfTen[size_t(Exponent)] : m / kPowersOfTen[size_t(-Exponent)];
    return true;
}

// By the 15 digits, found by the 128-bit scaling or by to_chars.
long double RoundToGeneralDigitsExactly(long double X)
{
    if constexpr (kExtendedFormat) {
        unsigned long long significand = 0, mantissa = 0;
        int binary = 0, exponent = 0;
        bool negative = false;
        long double value = 0;
        if (SplitExtended(X, significand, binary, negative) && ScaledDigits(significand, binary, mantissa, exponent)
            && ScaledValue(mantissa, exponent, negative, value))
            return value;
    }
    if (X == 0)
        return 0;
    return ValueOfDigits(DigitsOf(X));
}

long double ValueOfDigits(const DecimalDigits& d)
{
    if (d.zero)
        return 0;
    long double value = 0;
    if (ExactDecimalValue(MantissaOfDigits(d), d.exponent - 14, value))
        return d.negative ? -value : value;
    char text[40];
    char* p = text;
    if (d.negative)
        *p++ = '-';
    for (char c : d.digits)
        *p++ = c;
    *p++ = 'e';
    const auto r = std::to_chars(p, text + sizeof text, d.exponent - 14);
    if (std::from_chars(text, r.ptr, value).ec == std::errc::result_out_of_range) {
        // Past the range the text does not read back as a number; below it, as zero.
        value = d.exponent > 0 ? HUGE_VALL : 0.0L;
        return d.negative ? -value : value;
    }
    return value;
}

void RoundedDigits(const DecimalDigits& D, int Count, std::string& Digits, int& Exponent)
{
    Exponent = D.exponent;
    Digits.assign(static_cast<size_t>(Count), '0');
    const int kept = Count < 15 ? Count : 15;
    for (int i = 0; i < kept; ++i)
        Digits[size_t(i)] = D.digits[size_t(i)];
    if (Count >= 15 || D.digits[size_t(Count)] < '5')
        return;
    int i = Count - 1;
    while (i >= 0 && Digits[size_t(i)] == '9')
        Digits[size_t(i--)] = '0';
    if (i >= 0) {
        ++Digits[size_t(i)];
    } else {
        // 9.99 rounded to two digits is 1.0 one decade up.
        Digits.insert(Digits.begin(), '1');
        Digits.pop_back();
        ++Exponent;
    }
}

std::string FixedDigitsText(const DecimalDigits& D, int Decimals, char Separator)
{
    // The digits kept reach from the leading one down to the last decimal place.
    std::string digits;
    int exponent = 0;
    const int count = D.zero ? 0 : D.exponent + 1 + Decimals;
    if (count >= 1) {
        RoundedDigits(D, count, digits, exponent);
    } else if (count == 0 && D.digits[0] >= '5') {
        // 0.006 to two decimals: nothing is kept but the first dropped digit rounds up.
        digits = "1";
        exponent = D.exponent + 1;
    }
    // digits[i] is the digit of the power exponent - i.
    auto digitAt = [&](int power) {
        const int i = exponent - power;
        return (!digits.empty() && i >= 0 && i < int(digits.size())) ? digits[size_t(i)] : '0';
    };
    std::string text;
    const int top = (!digits.empty() && exponent > 0) ? exponent : 0;
    text.reserve(size_t(top + Decimals + 2));
    for (int power = top; power >= 0; --power)
        text += digitAt(power);
    if (Decimals > 0) {
        text += Separator;
        for (int power = -1; power >= -Decimals; --power)
            text += digitAt(power);
    }
    return text;
}

void AppendInteger(std::string& Text, int Value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value);
    Text.append(buffer, r.ptr);
}

} // namespace orvek
