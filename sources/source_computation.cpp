/*
 * Computes the standard uncertainty HSN of a source record, choosing the rule by its method number
 * TSN. ComputeSourceRecord is the entry point. For methods that have a main input field (see
 * SourceMainInput), it classifies that input, records the kind in USType, refuses percent and
 * formula inputs when the owner value is itself an uncertainty, and hands accepted inputs to
 * EvaluateSourceRecord. Methods 6 and 7 compute series statistics in this file, and method 10
 * validates its trapezoid inputs first. Methods 9, 13 and 14 go straight to EvaluateSourceRecord,
 * while 11 and 12 are left untouched. IsEvaluableFormula tests whether a formula evaluates with
 * VAR taken as 1.
 */
#include "sources/source_computation.h"

#include "core/number_text.h"
#include "engine/cell_records.h"
#include "engine/expression.h"
#include "engine/percent_of_text.h"
#include "engine/source_uncertainty.h"

#include <cmath>
#include <exception>

namespace orvek {

namespace {

// Every result written into the record goes through FloatToGeneralText, so all result texts share
// one number format.
QString Num(long double x)
{
    return FloatToGeneralText(x);
}

// Blank or whitespace-only text is rejected before parsing. The value is meaningful only when the
// function returns true.
bool ReadsAsNumber(const QString& text, long double& value)
{
    return !text.trimmed().isEmpty() && TryStrToExtendedNeutral(text.trimmed(), value);
}

// Picks the label id that names the refused input field in the failure message. Methods 1 and 2
// share the half-width label, 0 and 8 have their own, and every other method gets the general
// uncertainty label.
int InputLabelText(int method)
{
    switch (method) {
    case 0:
        return kLabelEstimateText;
    case 1:
    case 2:
        return kLabelHalfWidthText;
    case 8:
        return kLabelGivenSDText;
    default:
        return kLabelUncertaintyText;
    }
}

// Own measurement I: mean, s and u = s / sqrt(n) of the readings.
void EvaluateSeriesMeanRecord(TVstupStandardnejNeistoty& rec)
{
    // All outputs are cleared first, so a failed SeriesStatistics leaves empty fields instead of
    // results from earlier readings; HSN has already been cleared by ComputeSourceRecord.
    rec.PSV_3.clear();
    rec.AP_3.clear();
    rec.SO_3.clear();
    rec.SOPr_3.clear();
    rec.RSOPr_3.clear();
    long double mean = 0, s = 0;
    // Deviations within the readings' own rounding noise count as none.
    if (!SeriesStatistics(rec.VM_3.Text, rec.PM_3, mean, s, true))
        return;
    // PM_3 is read only after SeriesStatistics has received it, and it is the n used both for the
    // degrees of freedom and for the square root.
    const int n = rec.PM_3;
    // Degrees of freedom are n - 1; for example, 5 readings store "4".
    rec.PSV_3 = QString::number(n - 1);
    rec.AP_3 = Num(mean);
    rec.SO_3 = Num(s);
    // For example, s = 0.3 and n = 9 give u = 0.3 / 3 = 0.1.
    rec.SOPr_3 = Num(s / std::sqrt(static_cast<long double>(n)));
    // A zero mean stores "0" rather than a percentage of zero; otherwise SOPr_3 is expressed as a
    // percent of AP_3.
    rec.RSOPr_3 = mean == 0 ? QStringLiteral("0") : PercentOfText(rec.SOPr_3, rec.AP_3);
    rec.HSN = rec.SOPr_3;
}

// Own measurement II: the mean of the readings and u = sigma / sqrt(n) of the given sigma.
void EvaluateKnownSigmaRecord(TVstupStandardnejNeistoty& rec)
{
    rec.AP_4.clear();
    rec.SOPr_4.clear();
    // The given sigma is trimmed in place, so the stored text carries no surrounding spaces
    // whether or not it parses.
    rec.SOP.Text = rec.SOP.Text.trimmed();
    long double mean = 0, s = 0;
    if (!SeriesStatistics(rec.VM_4.Text, rec.PM_4, mean, s))
        return;
    const int n = rec.PM_4;
    FillSeriesDegreesOfFreedom(rec.PSV_4.Text, n, false);
    rec.AP_4 = Num(mean);
    long double sigma = 0;
    // The mean is stored even without a usable sigma; SOPr_4 and HSN are set only when SOP reads
    // as a number. For example, sigma 0.6 with n = 4 gives 0.3.
    if (ReadsAsNumber(rec.SOP.Text, sigma)) {
        rec.SOPr_4 = Num(sigma / std::sqrt(static_cast<long double>(n)));
        rec.HSN = rec.SOPr_4;
    }
}

} // namespace

// Returns the field holding the main input for methods 0 to 5 and 8, and nullptr for any other
// method; ComputeSourceRecord handles those through its switch.
const QString* SourceMainInput(const TVstupStandardnejNeistoty& rec)
{
    switch (rec.TSN) {
    case 0:
        return &rec.KO.Text;
    case 1:
        return &rec.IS_2_1.Text;
    case 2:
        return &rec.IS_2_2.Text;
    case 3:
        return &rec.SO_2_3.Text;
    case 4:
        return &rec.IS_2_4.Text;
    case 5:
        return &rec.IS_2_5.Text;
    case 8:
        return &rec.SO_5.Text;
    default:
        return nullptr;
    }
}

QString* SourceMainInput(TVstupStandardnejNeistoty& rec)
{
    // Reuses the const overload; the const_cast only removes the const that this overload added
    // itself, since rec is non-const.
    return const_cast<QString*>(SourceMainInput(static_cast<const TVstupStandardnejNeistoty&>(rec)));
}

// The formula is upper-cased and a leading '=' is dropped, then VAR is replaced by 1 so it can be
// test-evaluated. Any std::exception makes the result false, and the computed result text is
// discarded.
bool IsEvaluableFormula(const QString& formula)
{
    QString text = formula.trimmed().toUpper();
    if (text.startsWith(QLatin1Char('=')))
        text.remove(0, 1);
    SubstituteSymbolValue(text, QStringLiteral("VAR"), QStringLiteral("1"));
    QString result;
    try {
        EvaluateExpression(text, result);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// HSN is cleared and USType set to number before validation. Non-numeric inputs or a beta outside
// [0, 1] (for example 1.2) return with HSN left empty. The inputs are trimmed only once they are
// valid, and an empty owner value is passed on.
void ComputeTrapezoidRecord(TVstupStandardnejNeistoty& rec)
{
    rec.HSN.clear();
    rec.USType = kInputNumber;
    long double a = 0, beta = 0;
    if (!ReadsAsNumber(rec.PD_2_6.Text, a) || !ReadsAsNumber(rec.TFa_2_6.Text, beta) || beta < 0 || beta > 1)
        return;
    rec.PD_2_6.Text = rec.PD_2_6.Text.trimmed();
    rec.TFa_2_6.Text = rec.TFa_2_6.Text.trimmed();
    EvaluateSourceRecord(rec, QString());
}

TSourceComputation ComputeSourceRecord(
    TVstupStandardnejNeistoty& rec, const QString& ownerValue, bool ownerIsUncertainty)
{
    TSourceComputation result;
    // Methods 11 and 12 return with HSN untouched and Failed false.
    if (rec.TSN == 11 || rec.TSN == 12)
        return result;
    // HSN is cleared here, so every later early return leaves it empty.
    rec.HSN.clear();

    if (const QString* input = SourceMainInput(rec)) {
        long double number = 0;
        quint8 kind = kInputInvalid;
        // USType keeps the classified kind even when the input is refused; NormalizeSourceRecord
        // later reads it to decide whether HSN depends on the owner value.
        ClassifyInputValue(*input, number, kind);
        rec.USType = kind;
        // Percent and formula inputs are refused against an owner that is an uncertainty; the
        // result carries the message together with the label of that method's input field.
        if ((kind == kInputPercent || kind == kInputFormula) && ownerIsUncertainty) {
            result.Failed = true;
            result.Message = kRefusedOwnerValueText;
            result.MessageLabel = InputLabelText(rec.TSN);
            return result;
        }
        const bool estimate = rec.TSN == 0;
        // A condition input is accepted only on the estimate page (TSN 0); number, percent and
        // formula inputs are accepted on every page.
        const bool accepted = kind == kInputNumber || kind == kInputPercent || kind == kInputFormula
            || (estimate && kind == kInputCondition);
        if (!accepted) {
            // The estimate leaves u empty for a kind without a rule; the other pages
            // cannot take such an input at all.
            result.Failed = !estimate;
            return result;
        }
        EvaluateSourceRecord(rec, ownerValue);
        return result;
    }

    // Only methods without a main input field reach this switch.
    switch (rec.TSN) {
    case 6:
        rec.USType = kInputNumber;
        EvaluateSeriesMeanRecord(rec);
        break;
    case 7:
        rec.USType = kInputNumber;
        EvaluateKnownSigmaRecord(rec);
        break;
    case 10:
        // The trapezoid routine sets USType itself and may stop before evaluating.
        ComputeTrapezoidRecord(rec);
        break;
    case 9:
    case 13:
    case 14:
        rec.USType = kInputNumber;
        EvaluateSourceRecord(rec, ownerValue);
        break;
    default:
        break;
    }
    return result;
}

} // namespace orvek
