#include "engine/cell_number.h"

#include "core/decimal_digits.h"
#include "core/number_text.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orvek {

namespace {

// The double a number text reads as (ReadPlainNumber: its digits D rounded to the
// nearest double), from Rounded, the extended number nearest to D: rounding
// Rounded to a double gives the same unless Rounded lies exactly halfway between two
// doubles (D may lie on either side of that midpoint) or outside the range of normal
// doubles. False then, and the text is read.
bool DoubleOfRounded(long double Rounded, double& Value)
{
    if constexpr (std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10) {
        unsigned long long significand = 0;
        unsigned short exponent = 0;
        std::memcpy(&significand, &Rounded, sizeof significand);
        std::memcpy(&exponent, reinterpret_cast<const char*>(&Rounded) + sizeof significand, sizeof exponent);
        const int binary = (exponent & 0x7FFF) - 16383;
        // The eleven bits a double does not keep: 1 and ten zeros is the midpoint.
        if (binary < -1022 || binary > 1022 || (significand & 0x7FF) == 0x400)
            return false;
        Value = static_cast<double>(Rounded);
        return true;
    } else {
        return false;
    }
}

// Whether a plain number text is short enough that its extended number is the one
// nearest to its digits: without an exponent and with at most 19 characters, all its
// digits fit the 64-bit significand and one exact power of ten scales them. Such a
// text reads as a double (ReadPlainNumber) exactly as its extended number rounds to one.
bool NearestExtendedOfText(const QString& Text)
{
    if (Text.size() > 19)
        return false;
    for (const QChar c : Text)
        if (c == u'E')
            return false;
    return true;
}

} // namespace

void TCellNumber::SetText(const QString& text)
{
    text_ = text;
    textMade_ = true;
    rounded_ = true;
    computed_ = false;
    if (text.isEmpty())
        kind_ = Kind::Empty;
    else
        kind_ = ReadPlainNumber(QStringView(text), number_) ? Kind::Number : Kind::Other;
    nearest_ = kind_ == Kind::Number && NearestExtendedOfText(text);
}

void TCellNumber::Round() const
{
    rounded_ = true;
    number_ = RoundToGeneralDigits(given_);
    if (std::isfinite(number_))
        return;
    // Past the range once rounded: the text of its digits reads as no number.
    Text();
    kind_ = Kind::Other;
    computed_ = false;
}

void TCellNumber::SetTextOf(long double x)
{
    SetText(FloatToGeneralText(x));
}

void TCellNumber::MakeText() const
{
    text_ = FloatToGeneralText(given_, separator_);
    textMade_ = true;
}

bool TCellNumber::SameAs(const TCellNumber& other) const
{
    if (computed_ != other.computed_)
        return false;
    if (computed_ && separator_ == other.separator_) {
        // The text is that of the given number with the separator, so the same given
        // number needs no rounding to tell (a number rounded past the range is no
        // longer computed, and the same given number is rounded so on both sides).
        if (IdenticalStoredLongDoubles(given_, other.given_))
            return true;
        // Two numbers that round to the same 15 digits lie within one unit of the
        // 15th digit of each other, less than 10^-14 of either; twice that apart,
        // within the range where no rounding leaves it, their texts differ.
        const long double a = std::fabs(given_), b = std::fabs(other.given_);
        const long double larger = a > b ? a : b;
        if (a >= 1e-4900L && b >= 1e-4900L && larger <= 1e4900L && std::fabs(given_ - other.given_) > 2e-14L * larger)
            return false;
    }
    if (computed_) {
        if (!rounded_)
            Round();
        if (!other.rounded_)
            other.Round();
    }
    // Rounding may have turned a computed number into a text.
    if (computed_ && other.computed_ && separator_ == other.separator_) {
        // Between these bounds two texts of 15 digits read as two numbers at least
        // 10^-15 apart relatively, which no two neighbouring long doubles are (2^-63):
        // the texts are the same exactly where the numbers they read as are. Outside
        // them the texts decide.
        auto normal = [](long double x) {
            const long double a = std::fabs(x);
            return a >= 1e-4900L && a <= 1e4900L;
        };
        if (normal(number_) && normal(other.number_))
            return number_ == other.number_;
    }
    return Text() == other.Text();
}

bool TCellNumber::ReadText(long double& value) const
{
    if (kind_ != Kind::Other)
        return false;
    const QString trimmed = text_.trimmed();
    return !trimmed.isEmpty() && TryStrToExtendedNeutral(trimmed, value);
}

bool TCellNumber::ReadDouble(double& value) const
{
    if (!rounded_)
        Round();
    if (kind_ == Kind::Empty)
        return false;
    if (kind_ == Kind::Number) {
        // A text whose number is zero (a zero of either sign, or a magnitude below the
        // range) reads as +0, computed or typed.
        if (number_ == 0) {
            value = 0;
            return true;
        }
        if ((computed_ || nearest_) && DoubleOfRounded(number_, value))
            return true;
    }
    return ReadPlainNumber(QStringView(Text()), value) || TryStrToFloatNeutral(Text(), value);
}

} // namespace orvek
