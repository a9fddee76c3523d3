/*
 * Computes root sums of squares, relative uncertainties and products either directly on long
 * double numbers or by building a formula text and evaluating it with EvaluateQuietly. The numeric
 * path is taken only where every input reads as a plain number and the result is finite. It sums
 * in the order the parser's formula would, so both paths give the same number. On that path
 * ParserErrorText is cleared. Any other case builds the formula, so the parser decides the result
 * or the error.
 */
#include "engine/formula_arithmetic.h"

#include "core/decimal_digits.h"
#include "core/number_text.h"
#include "engine/cell_number.h"
#include "engine/evaluation.h"
#include "engine/expression.h"

#include <cmath>

namespace orvek {

bool SumAsFormula(const std::vector<long double>& Terms, long double& Sum)
{
    // Starts from the last term and adds leftward, so {a,b,c} gives a+(b+c), not (a+b)+c.
    long double sum = Terms.back();
    for (size_t i = Terms.size() - 1; i-- > 0;)
        sum = Terms[i] + sum;
    // An overflowing sum returns false, so the caller falls back to the formula text.
    if (!std::isfinite(sum))
        return false;
    Sum = sum;
    return true;
}

bool RootSumOfSquares(const std::vector<QString>& Texts, long double& Root)
{
    std::vector<long double> values;
    values.reserve(Texts.size());
    for (const QString& text : Texts) {
        long double u = 0;
        // One text that is not a plain number abandons the numeric path for all of them.
        if (!ReadPlainNumber(QStringView(text), u))
            return false;
        values.push_back(u);
    }
    return RootSumOfSquares(values, Root);
}

bool RootSumOfSquares(std::vector<long double>& Values, long double& Root)
{
    // Squares the caller's vector in place; the texts overload passes its own local vector.
    for (long double& u : Values)
        u = u * u;
    long double sum = 0;
    if (!SumAsFormula(Values, sum))
        return false;
    Root = std::sqrt(sum);
    return true;
}

QString SumOfSquaresText(const std::vector<QString>& Texts)
{
    QString sum;
    for (const QString& text : Texts)
        sum += (sum.isEmpty() ? "(" : "+(") + text + ")^2";
    return sum;
}

bool RelativeUncertaintyNumber(long double U, long double Value, long double& Relative)
{
    // A zero value goes to the formula path, so the parser's evaluation decides the division by
    // zero.
    if (Value == 0)
        return false;
    // For U = 0.02 and Value = 4 this gives 100*|0.005| = 0.5.
    const long double r = 100 * std::fabs(U / Value);
    if (!std::isfinite(r))
        return false;
    Relative = r;
    return true;
}

QString RelativeUncertaintyText(const QString& U, const QString& Value, TRelativeForm Form)
{
    long double u = 0, v = 0, r = 0;
    if (ReadPlainNumber(QStringView(U), u) && ReadPlainNumber(QStringView(Value), v)
        && RelativeUncertaintyNumber(u, v, r)) {
        ParserErrorText.clear();
        return FloatToGeneralText(r);
    }
    return RelativeUncertaintyFormula(U, Value, Form);
}

QString RelativeUncertaintyFormula(const QString& U, const QString& Value, TRelativeForm Form)
{
    if (Form == TRelativeForm::Quantity)
        return EvaluateQuietly("100*Abs(" + U + "/" + FormulaOperand(Value) + ")");
    return EvaluateQuietly("Abs(100*" + U + "/" + FormulaOperand(Value) + ")");
}

QString ProductText(const QString& K, const QString& R)
{
    long double k = 0, r = 0;
    // The product is checked for finiteness before use; an overflow falls to the formula "K*R".
    if (ReadPlainNumber(QStringView(K), k) && ReadPlainNumber(QStringView(R), r) && std::isfinite(k * r)) {
        ParserErrorText.clear();
        return FloatToGeneralText(k * r);
    }
    return EvaluateQuietly(K + "*" + R);
}

// The u of a cell from the u of its parts: the root of the sum of squares, on their
// numbers where every part is a plain number, else as its formula.
void TakeRootOfSumOfSquares(TCellNumber& u, const TCellNumber* const* terms, size_t count)
{
    if (NumericEvaluation && count > 0) {
        // Summed from the right, as the formula's sum is.
        long double sum = 0, value = 0;
        bool plain = true;
        // Runs from the last term to the first, so for three terms sum becomes v0²+(v1²+v2²). The
        // loop stops after the first term that is not plain.
        for (size_t i = count; plain && i-- > 0;) {
            plain = terms[i]->Plain(value);
            // The last term starts the sum; each earlier one is added on its left.
            sum = i + 1 == count ? value * value : value * value + sum;
        }
        if (plain && std::isfinite(sum)) {
            ParserErrorText.clear();
            u.SetNumber(std::sqrt(sum));
            return;
        }
    }
    std::vector<QString> texts;
    texts.reserve(count);
    for (size_t i = 0; i < count; ++i)
        texts.push_back(terms[i]->Text());
    // Only the texts of the parts reach the formula, so the numbers read above are not reused.
    u = EvaluateQuietly("SQRT(" + SumOfSquaresText(texts) + ")");
}

// The relative uncertainty of U at Value: on their numbers where both are plain numbers
// and the numbers tell it, else as its formula.
void TakeRelativeUncertainty(TCellNumber& relative, const TCellNumber& u, const TCellNumber& value, TRelativeForm form)
{
    long double a = 0, b = 0, r = 0;
    // All three conditions must hold; a zero or non-finite case goes to the formula.
    if (NumericEvaluation && u.Plain(a) && value.Plain(b) && RelativeUncertaintyNumber(a, b, r)) {
        ParserErrorText.clear();
        relative.SetNumber(r);
        return;
    }
    relative = RelativeUncertaintyFormula(u, value, form);
}

} // namespace orvek
