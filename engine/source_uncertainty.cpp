/*
 * Works out a source's standard uncertainty as text from what the user entered for it.
 * ClassifyInputValue sorts an entry into number, percent, formula, range, condition, expression or
 * invalid, and EvaluateSourceRecord uses that kind to pick how a method's input becomes the
 * record's HSN. The input can be limits divided by a divisor, a series of readings, pooled
 * variances, value#uncertainty pairs, or a percentage of the value PV. Statistics the series
 * methods derive are written back into the record's own fields. The record's USType is read as a
 * gate first and then overwritten with the kind that was found.
 */
#include "engine/source_uncertainty.h"

#include "core/number_text.h"
#include "engine/cell_records.h"
#include "engine/evaluation_steps.h"
#include "engine/expression.h"
#include "engine/percent_of_text.h"
#include "engine/uncertainty_condition.h"
#include "engine/weighted_mean.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>

namespace orvek {

namespace {

// An uncertainty is a magnitude: a negative value or formula result gives its absolute value.
QString Magnitude(const QString& text)
{
    // Only one leading minus is dropped, so "-3" gives "3". Formula text that is not a number
    // passes through unchanged apart from trimming.
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
}

bool ReadGeneralNumber(const QString& text, long double& value)
{
    // Blank text fails before parsing, so an empty PV or list item never reads as zero.
    return !text.trimmed().isEmpty() && TryStrToExtendedNeutral(text.trimmed(), value);
}

// Evaluates a text; any failure gives an empty result.
QString QuietEvaluation(const QString& text)
{
    // Evaluation errors that are not std::exception still propagate from here.
    QString result;
    try {
        EvaluateExpression(text, result);
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}

// The first Count items of an "@"-ended list; False when there are fewer.
bool ListItems(const QString& list, int count, QStringList& items)
{
    // With "1@2@3@" the split gives four items, the last one empty; a count of 3 keeps "1", "2"
    // and "3", so the trailing empty item is ignored.
    items = list.split(QLatin1Char('@'));
    if (count < 0 || items.size() < count)
        return false;
    // Items beyond Count are dropped and never parsed.
    items = items.mid(0, count);
    return true;
}

QString WithoutLeadingEquals(const QString& text)
{
    // Trimming comes before the check, so " =2*VAR" also loses its '='.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('=')))
        t.remove(0, 1);
    return t;
}

// Methods 1 to 5, 3 and 8: an input of limits (or a standard uncertainty) divided by
// the distribution's divisor. DivisorText empty means no divisor.
QString LimitRule(const QString& input, const QString& PV, long double divisor, const QString& divisorText, quint8& K)
{
    // K reports the input's kind to the caller, whatever the result turns out to be.
    long double L = 0;
    quint8 V = 0;
    ClassifyInputValue(input, L, V);
    K = V;
    long double pv = 0;
    switch (V) {
    case kInputNumber:
        // Limits are a half-width: "-3" stands for the same interval as "3".
        return Magnitude(ExtendedText(L / divisor));
    case kInputPercent:
        if (ReadGeneralNumber(PV, pv))
            return Magnitude(ExtendedText(pv * L / 100 / divisor));
        return QString();
    case kInputFormula: {
        const QString f = WithoutLeadingEquals(input);
        // The divisor goes into the formula as text, so "=VAR*0.01" with "SQRT(3)" becomes
        // "(VAR*0.01)/SQRT(3)". An empty divisor text leaves the formula unchanged.
        const QString text = divisorText.isEmpty() ? f : "(" + f + ")/" + divisorText;
        return Magnitude(EvaluateVarFormula(text, PV));
    }
    default:
        // Ranges, conditions, expressions and invalid input give no value here.
        return QString();
    }
}

} // namespace

void ClassifyInputValue(const QString& Text, long double& Value, quint8& Kind)
{
    // The text is upper-cased, so every keyword test below ignores case. The order of the tests
    // decides the kind when an entry could match more than one.
    QString T = Text.trimmed().toUpper();
    Kind = kInputInvalid;
    Value = 0;
    if (T.isEmpty()) {
        // Empty input counts as the number 0.
        Kind = kInputNumber;
        return;
    }
    if (T.startsWith(QLatin1String("CONDITION"))) {
        Kind = kInputCondition;
        return;
    }
    if (T.startsWith(QLatin1String("RANGE"))) {
        Kind = kInputRange;
        // A range whose text, with VAR set to 1, evaluates is treated as a formula instead;
        // otherwise it stays a range.
        ReplaceSymbol(T, QStringLiteral("VAR"), QStringLiteral("1"));
        if (!QuietEvaluation(T).isEmpty())
            Kind = kInputFormula;
        return;
    }
    if (T.startsWith(QLatin1Char('='))) {
        Kind = kInputFormula;
        return;
    }
    if (T.contains(QLatin1Char('%'))) {
        // Only the first '%' is removed. When the rest is not a number, the kind stays invalid.
        T.remove(T.indexOf(QLatin1Char('%')), 1);
        T = T.trimmed();
        long double v = 0;
        if (ReadGeneralNumber(T, v)) {
            Kind = kInputPercent;
            Value = v;
        }
        return;
    }
    if (T.contains(QLatin1String("VAR"))) {
        // An entry containing VAR that does not evaluate with VAR = 1 stays invalid.
        ReplaceSymbol(T, QStringLiteral("VAR"), QStringLiteral("1"));
        if (!QuietEvaluation(T).isEmpty())
            Kind = kInputFormula;
        return;
    }
    if (HasOnlyNumberChars(T)) {
        long double v = 0;
        if (TryStrToExtendedNeutral(T, v)) {
            Kind = kInputNumber;
            Value = v;
        }
        return;
    }
    try {
        TInfo_o_bunkach_typu_velicina vars;
        const int scan = ScanEquation(T, vars);
        // Only scan results 0 and 2 are accepted. Named variables make it an expression; otherwise
        // it must evaluate to be a formula.
        if (scan == 0 || scan == 2) {
            if (vars.Count > 0)
                Kind = kInputExpression;
            else if (!QuietEvaluation(T).isEmpty())
                Kind = kInputFormula;
        }
    } catch (const std::exception&) {
        Kind = kInputInvalid;
    }
}

QString EvaluateVarFormula(const QString& Formula, const QString& PV)
{
    // An empty formula gives an empty result without being evaluated.
    if (Formula.isEmpty())
        return QString();
    QString t = Formula.toUpper();
    if (CountSymbol(t, QStringLiteral("VAR")) > 0) {
        // A formula that uses VAR needs a value for it; a blank PV gives an empty result.
        if (PV.trimmed().isEmpty())
            return QString();
        SubstituteSymbolValue(t, QStringLiteral("VAR"), NormalizeNumberText(PV));
    }
    return QuietEvaluation(t);
}

bool SeriesStatistics(const QString& List, int Count, long double& Mean, long double& StdDev, bool ZeroCutOff)
{
    QStringList items;
    // The standard deviation uses Count − 1, so at least two readings are needed.
    if (Count < 2 || !ListItems(List, Count, items))
        return false;
    std::vector<long double> x;
    long double sum = 0, largest = 0;
    for (const QString& item : items) {
        long double v = 0;
        if (!ReadGeneralNumber(item, v))
            return false;
        x.push_back(v);
        sum += v;
        largest = std::max(largest, std::fabs(v));
    }
    const long double m = sum / Count;
    // With ZeroCutOff, deviations no larger than 1e-12 times the largest |reading| count as zero,
    // so rounding noise in equal readings gives exactly 0. Without it the cutoff is −1 and every
    // deviation counts.
    const long double cutOff = ZeroCutOff ? 1e-12L * largest : -1;
    long double squares = 0;
    for (long double v : x) {
        const long double d = v - m;
        if (std::fabs(d) > cutOff)
            squares += d * d;
    }
    Mean = m;
    // Readings 1, 2, 3 give mean 2, squares 2, and 2/(3−1) = 1, so StdDev is 1.
    StdDev = std::sqrt(squares / (Count - 1));
    return true;
}

bool PooledVarianceStatistics(const QString& List, int Count, long double& MeanVariance, long double& StdDev)
{
    QStringList items;
    if (Count < 1 || !ListItems(List, Count, items))
        return false;
    long double sum = 0;
    for (const QString& item : items) {
        long double v = 0;
        if (!ReadGeneralNumber(item, v))
            return false;
        sum += v;
    }
    // The items are variances. Their mean is the pooled variance, and its root is the standard
    // deviation: 4 and 16 give 10 and about 3.162.
    const long double m = sum / Count;
    if (m < 0)
        return false;
    MeanVariance = m;
    StdDev = std::sqrt(m);
    return true;
}

bool WeightedMeanOfPairs(const QString& List, int Count, double& Mean, double& UMean)
{
    QStringList items;
    // Each item is "value#uncertainty"; an item without '#', or with either side not a number,
    // fails the whole list.
    if (Count > MaxWeightedMeanResults || !ListItems(List, Count, items))
        return false;
    std::vector<double> x, u;
    for (const QString& item : items) {
        const qsizetype hash = item.indexOf(QLatin1Char('#'));
        double v = 0, w = 0;
        if (hash < 0 || !TryStrToFloatNeutral(item.left(hash).trimmed(), v)
            || !TryStrToFloatNeutral(item.mid(hash + 1).trimmed(), w))
            return false;
        x.push_back(v);
        u.push_back(w);
    }
    // ComputeWeightedMean takes the uncertainty output before the mean.
    return ComputeWeightedMean(Count, x, u, UMean, Mean);
}

void FillSeriesDegreesOfFreedom(QString& Field, int Count, bool PooledVariances)
{
    // A degrees-of-freedom value the user entered is never overwritten.
    if (!Field.trimmed().isEmpty())
        return;
    // A count of one with pooled variances gets 50. Any other count below two leaves the field
    // blank.
    if (Count >= 2)
        Field = QString::number(Count - 1);
    else if (Count == 1 && PooledVariances)
        Field = QStringLiteral("50");
}

bool EvaluateSourceRecord(TVstupStandardnejNeistoty& rec, const QString& PV)
{
    const quint8 stored = rec.USType;
    // Only records whose stored USType is 1, 2, 3 or 7 are evaluated. A false return leaves the
    // record unchanged.
    if (stored != 1 && stored != 2 && stored != 3 && stored != 7)
        return false;
    if (rec.TSN == 6 || rec.TSN == 7)
        return false;
    if (rec.TSN == 11 && (rec.OV_7 == 0 || rec.OV_7 == 2))
        return false;
    if (rec.TSN == 12 && (rec.OV_8 == 0 || rec.OV_8 == 2))
        return false;

    QString& HSN = rec.HSN;
    // HSN is cleared first, so any method whose input fails leaves it empty while the function
    // still returns true.
    HSN.clear();
    // Only method 0 and the limit methods set K. Every other method stores 1 in USType.
    quint8 K = 1;
    long double pv = 0;
    const bool havePV = ReadGeneralNumber(PV, pv);
    // HS picks one of these six divisors, given both as a number and as the text the formula path
    // puts into the expression.
    static const long double kDivisors[] = { 1.0L, 1.645L, 1.96L, 2.0L, 2.576L, 3.0L };
    static const char* const kDivisorTexts[] = { "1.0", "1.645", "1.960", "2.0", "2.576", "3.0" };

    switch (rec.TSN) {
    case 0: {
        const QString& ko = rec.KO.Text;
        // An empty entry keeps the record from being evaluated further, and HSN stays empty.
        if (ko.isEmpty())
            break;
        long double L = 0;
        quint8 V = 0;
        ClassifyInputValue(ko, L, V);
        // K keeps the first kind found, so a condition stays a condition even after its branch is
        // classified below.
        K = V;
        QString input = ko;
        if (V == kInputCondition) {
            if (!havePV)
                break;
            // The chosen branch is evaluated; the source stays a condition so that it
            // follows later changes of the value.
            EvaluateUncertaintyCondition(PV, ko, input);
            // The chosen branch is classified again to decide how it is turned into a value. An
            // empty branch counts as the number 0.
            ClassifyInputValue(input, L, V);
        }
        switch (V) {
        case kInputNumber:
            // A plain number is taken as entered, trimmed; it does not pass through Magnitude.
            HSN = input.trimmed();
            break;
        case kInputPercent:
            if (havePV)
                HSN = Magnitude(ExtendedText(pv * L / 100));
            break;
        case kInputFormula:
            HSN = Magnitude(EvaluateVarFormula(input, PV));
            break;
        default:
            break;
        }
        break;
    }
    case 1:
        HSN = LimitRule(rec.IS_2_1.Text, PV, std::sqrt(3.0L), QStringLiteral("SQRT(3)"), K);
        break;
    case 2:
        HSN = LimitRule(rec.IS_2_2.Text, PV, std::sqrt(6.0L), QStringLiteral("SQRT(6)"), K);
        break;
    case 3:
        HSN = LimitRule(rec.SO_2_3.Text, PV, 1.0L, QString(), K);
        break;
    case 4:
        if (rec.HS <= 5)
            HSN = LimitRule(rec.IS_2_4.Text, PV, kDivisors[rec.HS], QLatin1String(kDivisorTexts[rec.HS]), K);
        break;
    case 5:
        HSN = LimitRule(rec.IS_2_5.Text, PV, std::sqrt(2.0L), QStringLiteral("SQRT(2)"), K);
        break;
    case 8:
        HSN = LimitRule(rec.SO_5.Text, PV, 1.0L, QString(), K);
        break;
    case 9:
        if (rec.PM_6 >= 1) {
            // False passes the default for a series: n − 1 degrees of freedom once there are two
            // readings.
            FillSeriesDegreesOfFreedom(rec.PSV_6.Text, rec.PM_6, false);
            long double m = 0, s = 0;
            if (SeriesStatistics(rec.VM_6.Text, rec.PM_6, m, s)) {
                // The derived mean, deviation and relative deviation are stored in the record; a
                // failed series clears all three.
                rec.AP_6 = ExtendedText(m);
                rec.SO_6 = ExtendedText(s);
                rec.RSO_6 = PercentOfText(rec.SO_6, rec.AP_6);
            } else {
                rec.AP_6.clear();
                rec.SO_6.clear();
                rec.RSO_6.clear();
            }
            long double r = 0;
            // OV_6 picks the absolute deviation (0) or the relative deviation applied to PV (1).
            // Any other value leaves HSN empty.
            if (rec.OV_6 == 0)
                HSN = rec.SO_6;
            else if (rec.OV_6 == 1 && havePV && ReadGeneralNumber(rec.RSO_6, r))
                HSN = Magnitude(ExtendedText(pv * r / 100));
        }
        break;
    case 10: {
        long double a = 0, beta = 0;
        if (ReadGeneralNumber(rec.PD_2_6.Text, a) && ReadGeneralNumber(rec.TFa_2_6.Text, beta))
            HSN = ExtendedText(std::sqrt(a * a * (1 + beta * beta) / 6));
        break;
    }
    case 11:
    case 12: {
        const QString& relative = rec.TSN == 11 ? rec.RSO_7 : rec.RSO_8;
        const int groups = rec.TSN == 11 ? rec.NPP_7 : rec.NPP_8;
        long double r = 0;
        // The relative value is a percentage of PV; when there are at least two groups it is
        // divided by their square root. For example, PV 50 with 2% gives 1, and 4 groups then give
        // 0.5.
        if (havePV && ReadGeneralNumber(relative, r)) {
            HSN = Magnitude(ExtendedText(pv * r / 100));
            long double h = 0;
            if (groups >= 2 && ReadGeneralNumber(HSN, h))
                HSN = ExtendedText(h / std::sqrt(static_cast<long double>(groups)));
        }
        break;
    }
    case 13:
        if (rec.PM_9 >= 1) {
            FillSeriesDegreesOfFreedom(rec.PSV_9.Text, rec.PM_9, true);
            long double m = 0, s = 0;
            if (PooledVarianceStatistics(rec.VM_9.Text, rec.PM_9, m, s)) {
                rec.AP_9 = ExtendedText(m);
                rec.SO_9 = ExtendedText(s);
                rec.RSO_9 = PercentOfText(rec.SO_9, rec.AP_9);
            } else {
                rec.AP_9.clear();
                rec.SO_9.clear();
                rec.RSO_9.clear();
            }
            long double r = 0;
            if (rec.OV_9 == 0)
                HSN = rec.SO_9;
            else if (rec.OV_9 == 1 && havePV && ReadGeneralNumber(rec.RSO_9, r))
                HSN = Magnitude(ExtendedText(pv * r / 100));
        }
        break;
    case 14:
        if (rec.PM_10 >= 1) {
            // Unlike the other series methods, this one always overwrites the degrees of freedom
            // with n − 1.
            rec.PSV_10 = QString::number(rec.PM_10 - 1);
            double mean = 0, u = 0;
            if (WeightedMeanOfPairs(rec.VM_10.Text, rec.PM_10, mean, u)) {
                rec.AP_10 = ExtendedText(mean);
                rec.SO_10 = ExtendedText(u);
            } else {
                rec.AP_10.clear();
                rec.SO_10.clear();
            }
            // HSN follows SO_10 even when the pairs failed and it was cleared.
            HSN = rec.SO_10;
        }
        break;
    default:
        break;
    }
    // The kind found replaces the gate value read at the start.
    rec.USType = K;
    return true;
}

} // namespace orvek
