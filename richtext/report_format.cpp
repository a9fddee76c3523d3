/*
 * Turns stored number texts into report strings and wraps pieces in the [cfN] run codes that the
 * mark-up renderer reads. Rounding is left to the core number formatters. These functions only fix
 * the digit count, the infinity code, the decimal separator and the cell runs.
 */
#include "richtext/report_format.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"

namespace orvek {

QString SignificantText(const QString& text)
{
    return FormatSignificantText(SignificantDigits, text);
}

void PairTexts(const QString& value, const QString& unc, QString& valueOut, QString& uncOut)
{
    FormatValueAndUncertainty(value, unc, valueOut, uncOut);
}

QString DofText(const QString& text)
{
    return text == InfiniteText ? InfinityCode : IntegerPartText(text);
}

QString EquationLine(const QString& symbol, const QString& normalizedEquation)
{
    QString right = normalizedEquation;
    const qsizetype equals = right.indexOf(QLatin1Char('='));
    // The left side is dropped only when the text before the first '=' matches the symbol after
    // trimming. With symbol "l", "l=ls+d" gives "l = ls+d", but "y=ls+d" stays whole as "l =
    // y=ls+d".
    if (equals >= 0 && right.left(equals).trimmed() == symbol.trimmed())
        right = right.mid(equals + 1);
    return symbol + QStringLiteral(" = ") + right;
}

QString BoldCell(const QString& text)
{
    return QStringLiteral("[cf3]") + text + QStringLiteral("[cf1]");
}

QString BoldCellWithIndex(const QString& text, const QString& before, const QString& index, const QString& after)
{
    return BoldCell(text + before) + QStringLiteral("[cf3][cf15]") + index + QStringLiteral("[cf1]")
        + (after.isEmpty() ? QString() : BoldCell(after));
}

QString WithUnit(const QString& text, const QString& unit)
{
    return text.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString CoverageLevelText(quint8 hs)
{
    static const char* levels[] = { "68.27 %", "90 %", "95 %", "95.45 %", "99 %", "99.73 %" };
    // The index is unsigned, so only an upper bound is checked. An index of 6 or more gives an
    // empty text.
    return hs <= 5 ? ToLocalDecimalSeparator(QString::fromLatin1(levels[hs])) : QString();
}

} // namespace orvek
