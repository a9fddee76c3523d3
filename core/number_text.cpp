/*
 * Reads and writes the number texts that users type and the program shows, using the own decimal
 * separator and the foreign one that InitDecimalSeparators sets from the regional locale; most
 * routines read that pair, so they follow whatever it last set. A typed text is trimmed and tested
 * for a zero text. It is then normalised (upper case, foreign separator swapped, inner blanks
 * dropped, a bare exponent letter given a 1), checked against a strict grammar and converted by
 * std::from_chars; ConvertTyped holds these steps for the float, extended and checked-text entry
 * points. Output goes through DigitsOf and GeneralTextOfDigits with 15 significant digits.
 * ReadPlainNumber reads program-written texts exactly where it can, and the remaining routines
 * swap separators, classify zero texts and map the infinity words of degrees of freedom.
 */
#include "core/number_text.h"

#include "core/ascii_chars.h"
#include "core/decimal_digits.h"
#include "core/string_table.h"
#include "platform/regional_locale.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace orvek {

namespace {

// Blanks and control characters (everything up to U+0020) off both ends.
QStringView Trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Checks the strict number grammar on a normalised text and copies it as ASCII
// with "." for the own separator and without a leading "+" (std::from_chars takes
// neither). DecimalMagnitude is the power of ten of the leading non-zero digit,
// saturated; AllZero tells that the mantissa has no non-zero digit.
bool ScanNumber(QStringView text, std::string& ascii, long long& decimalMagnitude, bool& allZero)
{
    const char16_t own = OwnDecimalSeparator.unicode();
    ascii.clear();
    ascii.reserve(size_t(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A leading "+" is accepted but not copied; a "-" is copied for from_chars.
    if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) {
        if (text[i] == QChar('-'))
            ascii += '-';
        ++i;
    }
    int digits = 0, separators = 0;
    long long integerDigits = 0, leadingZeros = 0;
    bool seenNonZero = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (IsAsciiDigit(c)) {
            ++digits;
            if (c != QChar('0'))
                seenNonZero = true;
            // integerDigits counts integer digits from the first non-zero one, leadingZeros the
            // zeros between the separator and the first non-zero digit: "0.00123" gives 0 and 2,
            // "120.5" gives 3 and 0.
            if (separators == 0 && seenNonZero)
                ++integerDigits;
            else if (separators == 1 && !seenNonZero)
                ++leadingZeros;
            ascii += char(c.unicode());
        } else if (c.unicode() == own && separators == 0) {
            ++separators;
            ascii += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    long long exponent = 0;
    if (i < n) {
        // Anything after the mantissa must be an exponent, and only upper-case "E" is taken
        // because NormalizeView upper-cases first.
        if (text[i] != QChar('E'))
            return false;
        ascii += 'e';
        ++i;
        bool negative = false;
        if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) {
            negative = text[i] == QChar('-');
            ascii += negative ? '-' : '+';
            ++i;
        }
        // An "E" or sign without exponent digits is refused.
        if (i == n)
            return false;
        for (; i < n; ++i) {
            if (!IsAsciiDigit(text[i]))
                return false;
            ascii += char(text[i].unicode());
            // Every exponent digit goes into the ASCII text, but the value stops growing once it
            // reaches 10^9, so it cannot overflow; decimalMagnitude only needs its sign and rough
            // size.
            if (exponent < 1000000000)
                exponent = exponent * 10 + (text[i].unicode() - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    allZero = !seenNonZero;
    // Worked: "0.00123" gives -(2 + 1) = -3, and "120.5E-1" gives 2 - 1 = 1, the places of 1.23E-3
    // and 1.205E1.
    decimalMagnitude = (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
    return true;
}

// Converts a normalised text to Float; false for a text outside the grammar, an overflow or a
// non-finite result.
template <typename Float> bool ConvertStrict(QStringView normalized, Float& value)
{
    std::string ascii;
    long long magnitude = 0;
    bool allZero = false;
    if (!ScanNumber(normalized, ascii, magnitude, allZero))
        return false;
    const bool negative = !ascii.empty() && ascii[0] == '-';
    // An all-zero mantissa is a signed zero whatever its exponent, so "0E99999" never reaches the
    // range check of from_chars.
    if (allZero) {
        value = negative ? -Float(0) : Float(0);
        return true;
    }
    Float result {};
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result, std::chars_format::general);
    // On out_of_range, from_chars leaves result as it was, so the sign of the leading place
    // decides between failure and zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Too large for the type fails; too small is zero.
        if (magnitude >= 0)
            return false;
        result = negative ? -Float(0) : Float(0);
    } else if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) {
        return false;
    }
    if (!std::isfinite(result))
        return false;
    value = result;
    return true;
}

// An exponent letter counts only after a digit of the mantissa: "E" and "-E" alone
// would be normalised to "1E" and "-1E", which no conversion reads, and "E0" stands
// for 1E0. The characters "+", "-", "." and "," alone stay zero texts.
bool IsZeroView(QStringView text)
{
    if (Trimmed(text).isEmpty())
        return false;
    // Only "0", signs, both separators and an "E" after a zero are allowed; a lower-case "e" makes
    // the text non-zero.
    bool digitSeen = false;
    for (QChar c : text) {
        if (c == QChar('E')) {
            if (!digitSeen)
                return false;
            continue;
        }
        if (c == QChar('+') || c == QChar('-') || c == QChar('.') || c == QChar(','))
            continue;
        if (c != QChar('0'))
            return false;
        digitSeen = true;
    }
    return true;
}

// Puts a text into the form ScanNumber reads: trimmed, upper case, own separator, no inner blanks
// or tabs, "5," completed to "5,0" (with "," own), "E5" to "1E5" and "-E5" to "-1E5". A blank text
// gives an empty result.
QString NormalizeView(QStringView text)
{
    const QStringView trimmed = Trimmed(text);
    QString result;
    if (trimmed.isEmpty())
        return result;
    result.reserve(trimmed.size() + 2);
    for (QChar c : trimmed) {
        c = c.toUpper();
        // Swapping first makes "1.5" and "1,5" normalise alike; a text holding both separators
        // ends with two own separators, which ScanNumber refuses.
        if (c == ForeignDecimalSeparator)
            c = OwnDecimalSeparator;
        if (c == QChar(' ') || c == QChar('\t'))
            continue;
        result += c;
    }
    if (result.endsWith(OwnDecimalSeparator))
        result += QChar('0');
    if (result.contains(QChar('E'))) {
        if (result[0] == QChar('E'))
            result.prepend(QChar('1'));
        else if (result.size() > 1 && result[1] == QChar('E') && result[0] == QChar('-'))
            result.replace(0, 1, QStringLiteral("-1"));
    }
    return result;
}

// The common steps of the conversions: 1 zero text, 0 not a number, 2 converted.
template <typename Float> int ConvertTyped(const QString& text, Float& value, QString* normalized)
{
    // Zero texts are answered before normalisation, so "+", "," or "0E7" give 0 without conversion
    // and leave *normalized untouched.
    const QStringView trimmed = Trimmed(text);
    if (IsZeroView(trimmed)) {
        value = 0;
        return 1;
    }
    // An empty text or a single non-digit character that is not a zero text is not a number.
    if (trimmed.isEmpty() || (trimmed.size() == 1 && !IsAsciiDigit(trimmed[0])))
        return 0;
    QString canonical = NormalizeView(trimmed);
    if (!ConvertStrict(QStringView(canonical), value))
        return 0;
    // The canonical text is handed out only on success, for CheckedNumberText.
    if (normalized)
        *normalized = std::move(canonical);
    return 2;
}

// The general text of the 15 digits of a finite number.
QString GeneralTextOfDigits(const DecimalDigits& d, QChar separatorChar = OwnDecimalSeparator)
{
    if (d.zero)
        return QStringLiteral("0");
    int significant = 15;
    // Only the decimal part loses trailing zeros, and one digit always stays: "120000000000000"
    // with exponent 4 writes "12000".
    while (significant > 1 && d.digits[size_t(significant - 1)] == '0')
        --significant;
    const char separator = char(separatorChar.unicode());
    // The 15 digits need no further rounding: the text shows them all, in exponent
    // form or in plain form with as many decimals as there are digits after the point.
    char text[40];
    char* p = text;
    if (d.negative)
        *p++ = '-';
    // Plain form covers leading places -5 to 14: exponent 15 gives "1.23E15", -6 gives "1.23E-6"
    // and -5 gives "0.0000123".
    if (d.exponent < -5 || d.exponent >= 15) {
        *p++ = d.digits[0];
        if (significant > 1) {
            *p++ = separator;
            for (int i = 1; i < significant; ++i)
                *p++ = d.digits[size_t(i)];
        }
        *p++ = 'E';
        p = std::to_chars(p, text + sizeof text, d.exponent).ptr;
    } else if (d.exponent >= 0) {
        for (int i = 0; i <= d.exponent; ++i)
            *p++ = d.digits[size_t(i)];
        if (significant > d.exponent + 1) {
            *p++ = separator;
            for (int i = d.exponent + 1; i < significant; ++i)
                *p++ = d.digits[size_t(i)];
        }
    } else {
        *p++ = '0';
        *p++ = separator;
        // For exponent -3, two zeros follow "0." before the digits, giving "0.00123".
        for (int i = -1; i > d.exponent; --i)
            *p++ = '0';
        for (int i = 0; i < significant; ++i)
            *p++ = d.digits[size_t(i)];
    }
    return QString::fromLatin1(text, qsizetype(p - text));
}

} // namespace

void InitDecimalSeparators()
{
    // A locale point of "." keeps "." as own; any other point makes "," the own separator, and the
    // remaining character becomes foreign.
    const QString point = RegionalLocale().decimalPoint();
    if (point == QLatin1String(".")) {
        OwnDecimalSeparator = QChar('.');
        ForeignDecimalSeparator = QChar(',');
    } else {
        OwnDecimalSeparator = QChar(',');
        ForeignDecimalSeparator = QChar('.');
    }
}

QString NormalizeNumberText(const QString& Text)
{
    return NormalizeView(Text);
}

bool TryStrToFloatNeutral(const QString& Text, double& Value)
{
    // Zero texts count as success with 0, so "+" or "," alone reads as 0.
    return ConvertTyped(Text, Value, nullptr) != 0;
}

bool TryStrToExtendedNeutral(const QString& Text, long double& Value)
{
    return ConvertTyped(Text, Value, nullptr) != 0;
}

QString CheckedNumberText(const QString& Text)
{
    long double value = 0;
    QString normalized;
    // A readable text comes back normalised ("1.5e3" as "1,5E3" where "," is own), a zero text as
    // "0", and anything else unchanged.
    switch (ConvertTyped(Text, value, &normalized)) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return normalized;
    default:
        return Text;
    }
}

bool TryStrToIntNeutral(const QString& Text, int& Value)
{
    const QString normalized = NormalizeNumberText(Text);
    // Only the part before the own separator is read, and the digits after it are not checked, so
    // "12,7" gives 12 where "," is own.
    const qsizetype cut = normalized.indexOf(OwnDecimalSeparator);
    const QStringView part = QStringView(normalized).left(cut < 0 ? normalized.size() : cut);
    qsizetype i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == QChar('+') || part[i] == QChar('-'))) {
        negative = part[i] == QChar('-');
        ++i;
    }
    if (i == part.size())
        return false;
    long long value = 0;
    for (; i < part.size(); ++i) {
        if (!IsAsciiDigit(part[i]))
            return false;
        value = value * 10 + (part[i].unicode() - '0');
        // The running value may reach 2147483648 so that "-2147483648" fits; the same value
        // positive is refused below, and an "E" fails as a non-digit.
        if (value > 2147483648LL)
            return false;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return false;
    Value = int(value);
    return true;
}

QString IntegerPartText(const QString& Text)
{
    // A comma is searched before a point, whatever the own separator: "1.5,2" gives "1.5" and
    // "3.25" gives "3"; the text is neither trimmed nor checked.
    qsizetype cut = Text.indexOf(QChar(','));
    if (cut < 0)
        cut = Text.indexOf(QChar('.'));
    return cut < 0 ? Text : Text.left(cut);
}

bool HasOnlyNumberChars(const QString& Text)
{
    // Only the characters are checked, not their order: "1-+.,2" passes, and a blank text returns
    // true.
    bool digitSeen = false, exponentSeen = false;
    for (QChar c : Trimmed(Text)) {
        if (IsAsciiDigit(c)) {
            digitSeen = true;
            continue;
        }
        if (c == QChar('+') || c == QChar(',') || c == QChar('-') || c == QChar('.'))
            continue;
        // One exponent letter, after a digit of the mantissa: "E5" stays a name.
        if ((c == QChar('E') || c == QChar('e')) && digitSeen && !exponentSeen) {
            exponentSeen = true;
            continue;
        }
        return false;
    }
    return true;
}

namespace {

// Key of the editable infinity word in the string table read through GetString.
constexpr int kInfinityWordText = 23750;

// The program's words of the three languages as shipped; a word edited in the string
// browser is taken through InfinityWord.
const char16_t* const kInfinityWords[]
    = { u"inf", u"infinity", u"\u221E", u"+\u221E", u"Nekonecno", u"Nekone\u010Dno" };

} // namespace

bool IsInfinityText(const QString& Text)
{
    const QStringView t = Trimmed(Text);
    if (t.isEmpty())
        return false;
    // Case is ignored, so "INF" and "Infinity" match; the edited word is trimmed and, when empty,
    // matches nothing.
    for (const char16_t* word : kInfinityWords)
        if (t.compare(QStringView(word), Qt::CaseInsensitive) == 0)
            return true;
    const QString own = GetString(kInfinityWordText).trimmed();
    return !own.isEmpty() && t.compare(own, Qt::CaseInsensitive) == 0;
}

QString InfinityWord()
{
    const QString word = GetString(kInfinityWordText);
    // An empty table entry falls back to InfiniteDegreesOfFreedomText, so ShownDegreesOfFreedom
    // then shows the stored form itself.
    return word.isEmpty() ? InfiniteDegreesOfFreedomText : word;
}

QString StoredDegreesOfFreedom(const QString& Typed)
{
    // Every infinity word is stored as InfiniteDegreesOfFreedomText, which ShownDegreesOfFreedom
    // turns back into the current word, so the stored form depends on neither language nor edits;
    // other texts are only trimmed.
    return IsInfinityText(Typed) ? InfiniteDegreesOfFreedomText : Typed.trimmed();
}

QString ShownDegreesOfFreedom(const QString& Stored)
{
    return Stored == InfiniteDegreesOfFreedomText ? InfinityWord() : Stored;
}

bool IsZeroText(const QString& Text)
{
    return IsZeroView(Text);
}

bool IsZeroPercentText(const QString& Text)
{
    QString rest = Text;
    // Only the first "%" is removed: "0 %" is a zero text, "0%%" is not.
    const qsizetype percent = rest.indexOf(QChar('%'));
    if (percent >= 0)
        rest.remove(percent, 1);
    return IsZeroText(Trimmed(rest).toString());
}

QString FloatToGeneralText(long double X)
{
    // Non-finite values are written as "NAN", "INF" or "-INF", the words FormatSignificantText
    // tests for.
    if (std::isnan(X))
        return QStringLiteral("NAN");
    if (std::isinf(X))
        return X < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return GeneralTextOfDigits(DigitsOf(X));
}

QString FloatToGeneralText(long double X, QChar Separator)
{
    if (!std::isfinite(X))
        return FloatToGeneralText(X);
    return GeneralTextOfDigits(DigitsOf(X), Separator);
}

QString FloatToGeneralText(long double X, long double& Rounded)
{
    // A non-finite X is passed to Rounded unchanged; otherwise DigitsOf sets it alongside the
    // digits.
    if (!std::isfinite(X)) {
        Rounded = X;
        return FloatToGeneralText(X);
    }
    return GeneralTextOfDigits(DigitsOf(X, &Rounded));
}

namespace {

// A plain number text scanned into Digits x 10^Exponent (Kept significant digits,
// at most 19); Exact is False when non-zero digits beyond the 19th were dropped.
struct PlainNumber {
    bool negative = false;
    unsigned long long digits = 0;
    int kept = 0;
    int exponent = 0;
    bool exact = true;
};

// Accepts only an optional "-", integer digits, optionally "." or "," with at least one digit, and
// optionally "E" with sign and digits, with nothing else: ".5", "+1", "1." and "1e5" fail.
bool ScanPlainNumber(QStringView Text, PlainNumber& number)
{
    const char16_t* p = Text.utf16();
    const char16_t* const end = p + Text.size();
    // The unsigned subtraction wraps for characters below "0", so one comparison with 10 tests the
    // digit range.
    auto digitAt = [&end](const char16_t* at, unsigned& d) { return at < end && (d = unsigned(*at) - '0') < 10; };
    if (p < end && *p == u'-') {
        number.negative = true;
        ++p;
    }
    // Leading zeros are skipped (a zero after the point lowers the exponent); then up to
    // 19 digits go into the mantissa, and past them only zeros keep the value exact.
    unsigned long long digits = 0;
    int kept = 0, exponent = 0;
    bool exact = true;
    unsigned d = 0;
    const char16_t* const integerStart = p;
    while (p < end && *p == u'0')
        ++p;
    for (; digitAt(p, d); ++p) {
        if (kept < 19) {
            digits = digits * 10 + d;
            ++kept;
        } else {
            // A dropped integer digit still raises the scale by one place; a dropped fraction
            // digit does not.
            exact = exact && d == 0;
            ++exponent;
        }
    }
    // At least one integer digit, a zero included, is required.
    if (p == integerStart)
        return false;
    if (p < end && (*p == u'.' || *p == u',')) {
        const char16_t* const fractionStart = ++p;
        // Zeros right after the point only lower the exponent while no significant digit is kept:
        // "0.00120" gives 120 x 10^-5 with kept 3.
        if (kept == 0)
            for (; p < end && *p == u'0'; ++p)
                --exponent;
        for (; digitAt(p, d); ++p) {
            if (kept < 19) {
                digits = digits * 10 + d;
                ++kept;
                --exponent;
            } else {
                exact = exact && d == 0;
            }
        }
        if (p == fractionStart)
            return false;
    }
    if (p < end && *p == u'E') {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == u'+' || *p == u'-'))
            negativeExponent = *p++ == u'-';
        const char16_t* const exponentStart = p;
        int written = 0;
        for (; digitAt(p, d); ++p)
            if (written < 100000)
                written = written * 10 + int(d);
        if (p == exponentStart)
            return false;
        exponent += negativeExponent ? -written : written;
    }
    number.digits = digits;
    number.kept = kept;
    number.exponent = exponent;
    number.exact = exact;
    // The fields are filled even when characters remain; only the result tells the caller to
    // ignore them.
    return p == end;
}

// 10^0 .. 10^22, exact in a double.
constexpr double kDoublePowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
    1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

} // namespace

bool ReadPlainNumber(QStringView Text, long double& Value)
{
    PlainNumber number;
    if (!ScanPlainNumber(Text, number))
        return false;
    long double value = 0;
    // Dropped non-zero digits, or a value ExactDecimalValue refuses, go through the strict
    // conversion; its sign is dropped and the scanned sign applied.
    if (!number.exact || !ExactDecimalValue(number.digits, number.exponent, value)) {
        if (!TryStrToExtendedNeutral(Text.toString(), value))
            return false;
        value = std::fabs(value);
    }
    // A "-0" text gives +0, since the sign is applied only to a non-zero value.
    Value = number.negative && value != 0 ? -value : value;
    return true;
}

bool ReadPlainNumber(QStringView Text, double& Value)
{
    PlainNumber number;
    if (!ScanPlainNumber(Text, number))
        return false;
    double value = 0;
    // Up to 15 digits (below 2^53) and 10^22 both operands are exact, so the one
    // operation rounds correctly.
    if (number.exact && number.kept <= 15 && number.exponent >= -22 && number.exponent <= 22) {
        // Worked: "0.0012" scans as 12 with exponent -4 and gives 12 / 1e4.
        const double m = double(number.digits);
        value
            = number.exponent >= 0 ? m * kDoublePowersOfTen[number.exponent] : m / kDoublePowersOfTen[-number.exponent];
    } else {
        if (!TryStrToFloatNeutral(Text.toString(), value))
            return false;
        value = std::fabs(value);
    }
    Value = number.negative && value != 0 ? -value : value;
    return true;
}

QString ToLocalDecimalSeparator(const QString& Text)
{
    QString result = Text;
    // Every foreign separator is replaced, also ones that are not decimal points, unlike in
    // NumbersWithOwnSeparator.
    result.replace(ForeignDecimalSeparator, OwnDecimalSeparator);
    return result;
}

QString NumbersWithOwnSeparator(const QString& Text)
{
    QString result = Text;
    const auto isDigit = [&result](qsizetype i) { return i >= 0 && i < result.size() && IsAsciiDigit(result[i]); };
    const auto isSeparator
        = [&result](qsizetype i) { return i >= 0 && i < result.size() && (result[i] == u'.' || result[i] == u','); };
    // Only a foreign separator with a digit on each side can change, so the scan skips the first
    // and last characters.
    for (qsizetype i = 1; i + 1 < result.size(); ++i) {
        if (result[i] != ForeignDecimalSeparator || !isDigit(i - 1) || !isDigit(i + 1))
            continue;
        // The runs of digits on either side end in no other separator before a digit.
        qsizetype left = i - 1, right = i + 1;
        while (isDigit(left - 1))
            --left;
        while (isDigit(right + 1))
            ++right;
        // With "," own, "x=1.5" becomes "x=1,5", but both points of "1.2.3" stay, since each digit
        // run meets another separator followed by a digit.
        if ((isSeparator(left - 1) && isDigit(left - 2)) || (isSeparator(right + 1) && isDigit(right + 2)))
            continue;
        result[i] = OwnDecimalSeparator;
    }
    return result;
}

QString ShownNumberText(const QString& Text)
{
    double value = 0;
    // Converted only with exactly one foreign separator, no own one and a readable value: with ","
    // own, "2.5" becomes "2,5" while "1.2.3", "1,000.5" and "a.b" stay.
    if (Text.count(ForeignDecimalSeparator) != 1 || Text.contains(OwnDecimalSeparator)
        || !TryStrToFloatNeutral(Text, value))
        return Text;
    return ToLocalDecimalSeparator(Text);
}

QString DecimalMaskOfNumber(const QString& Text)
{
    const QString normalized = NormalizeNumberText(Text);
    const qsizetype separator = normalized.indexOf(OwnDecimalSeparator);
    // Every character after the separator counts as a decimal place: with "," own, "3.25" and
    // "3,25" give "0,00", and "7" gives "0".
    const qsizetype decimals = separator < 0 ? 0 : normalized.size() - separator - 1;
    if (decimals <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0") + OwnDecimalSeparator + QString(decimals, QChar('0'));
}

quint8 ClassifyZeroText(const QString& Text)
{
    // Returns 1 for a blank text, 3 for one of only zeros, commas and points ("0,00", ",", ".."),
    // and 2 for anything else, signs included.
    const QStringView trimmed = Trimmed(Text);
    if (trimmed.isEmpty())
        return 1;
    for (QChar c : trimmed)
        if (c != QChar('0') && c != QChar(',') && c != QChar('.'))
            return 2;
    return 3;
}

} // namespace orvek
