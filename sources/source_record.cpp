/*
 * Brings a loaded source record into a consistent state and reads and builds its list fields.
 * NormalizeSourceRecord checks the date, drops an owner-dependent HSN when the owner has no value,
 * replaces unknown method numbers with 1, settles degree-of-freedom options for limit methods and
 * caps reading lists, noting each change in TSourceLoadNotes. Lists are stored as items that each
 * end with '@', and pair items as value '#' uncertainty; SourceListItems, SplitSourcePair,
 * SourceReadingsList and SourcePairsList read and write that form. SourceResultTexts formats each
 * method's results for display.
 */
#include "sources/source_record.h"

#include "core/dates.h"
#include "core/number_format.h"
#include "engine/cell_records.h"
#include "engine/limit_methods.h"
#include "engine/source_uncertainty.h"

namespace orvek {

namespace {

// Degree-of-freedom text for infinite. SettleLimitOptions writes it, and NormalizeSourceRecord
// replaces it with 100000 on method 0.
const QString kInfinite = QStringLiteral("Nekonecno");

// ZPSV_1 is set to 2 first. Every LimitMethods entry other than TSN's own gets option 2. TSN's own
// entry keeps option 2, or option 0 when TSN is 3 or 4; any other option is forced to 2 and its
// degrees-of-freedom text is rewritten.
void SettleLimitOptions(TVstupStandardnejNeistoty& rec)
{
    rec.ZPSV_1 = 2;
    for (const TLimitMethod& d : LimitMethods) {
        quint8& option = rec.*d.DofOption;
        if (d.Method != rec.TSN) {
            option = 2;
            continue;
        }
        // The t and normal distributions take given degrees of freedom (0) or the
        // fixed 50 (2); the others always have infinite degrees of freedom.
        const bool givenAllowed = rec.TSN == 3 || rec.TSN == 4;
        if (option == 2 || (givenAllowed && option == 0))
            continue;
        option = 2;
        (rec.*d.DegreesOfFreedom).Text = givenAllowed ? QStringLiteral("50") : kInfinite;
    }
}

// Cuts a list to its first MaxSourceReadings items; the number cut goes to Cut.
void CapList(QString& list, int& count, int& cut)
{
    if (count <= MaxSourceReadings)
        return;
    // Cut accumulates; for example, MaxSourceReadings + 5 items add 5.
    cut += count - MaxSourceReadings;
    // The first MaxSourceReadings items are rebuilt into the stored form, each ending with '@'.
    const QStringList items = SourceListItems(list, MaxSourceReadings);
    list.clear();
    for (const QString& item : items)
        list += item + QLatin1Char('@');
    count = MaxSourceReadings;
}

} // namespace

void NormalizeSourceRecord(TVstupStandardnejNeistoty& rec, bool ownerHasValue, TSourceLoadNotes& notes)
{
    // Notes are reset, so they report only this call.
    notes = TSourceLoadNotes();
    if (!rec.EDate.isEmpty()) {
        try {
            // The converted date is discarded; the call only tests whether the text parses, and an
            // unreadable date is cleared and noted.
            DMYTextToDate(rec.EDate);
        } catch (const EDateConversion&) {
            rec.EDate.clear();
            notes.DateDropped = true;
        }
    }
    // Percent, formula and condition inputs are computed from the owner value, so their stored HSN
    // is not kept when the owner has none.
    const bool dependsOnOwner
        = rec.USType == kInputPercent || rec.USType == kInputFormula || rec.USType == kInputCondition;
    if (dependsOnOwner && !ownerHasValue && !rec.HSN.isEmpty()) {
        rec.HSN.clear();
        notes.UncertaintyDropped = true;
    }
    // Any method number from 15 up becomes 1, and this is noted.
    if (rec.TSN >= 15) {
        rec.TSN = 1;
        notes.MethodReplaced = true;
    }
    // Limit methods return after settling their options; their lists are not capped.
    if (IsLimitMethod(rec.TSN)) {
        SettleLimitOptions(rec);
        return;
    }
    switch (rec.TSN) {
    case 0:
        // Method 0 stores 100000 in place of the infinite text.
        if (rec.PSV_1.Text == kInfinite)
            rec.PSV_1.Text = QStringLiteral("100000");
        break;
    case 6:
        CapList(rec.VM_3.Text, rec.PM_3, notes.ReadingsCut);
        break;
    case 7:
        CapList(rec.VM_4.Text, rec.PM_4, notes.ReadingsCut);
        break;
    case 9:
        CapList(rec.VM_6.Text, rec.PM_6, notes.ReadingsCut);
        break;
    case 13:
        CapList(rec.VM_9.Text, rec.PM_9, notes.ReadingsCut);
        break;
    case 14:
        CapList(rec.VM_10.Text, rec.PM_10, notes.ReadingsCut);
        // Method 14 also resets OV_10 to 0.
        rec.OV_10 = 0;
        break;
    default:
        break;
    }
}

QStringList SourceListItems(const QString& list, int count)
{
    // Splitting after a final '@' yields an empty last item; the result always holds exactly count
    // items, padded with empty strings. For example, "1@2@" with count 3 gives "1", "2", "".
    const QStringList items = list.split(QLatin1Char('@'));
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << (i < items.size() ? items[i] : QString());
    return result;
}

void SplitSourcePair(const QString& item, QString& value, QString& uncertainty)
{
    // The item splits at its first '#'. Without a '#', the whole item is the value and the
    // uncertainty is empty; for example, "5#0.1" gives 5 and 0.1.
    const qsizetype hash = item.indexOf(QLatin1Char('#'));
    value = hash < 0 ? item : item.left(hash);
    uncertainty = hash < 0 ? QString() : item.mid(hash + 1);
}

void SourceReadingsList(const QStringList& cells, QString& list, int& count)
{
    list.clear();
    count = 0;
    for (const QString& cell : cells) {
        const QString t = cell.trimmed();
        // Blank cells are skipped, and count covers only the kept ones; for example, "1", " ", "2"
        // give "1@2@" and 2.
        if (t.isEmpty())
            continue;
        list += t + QLatin1Char('@');
        ++count;
    }
}

void SourcePairsList(const QStringList& values, const QStringList& uncertainties, QString& list, int& count)
{
    list.clear();
    count = 0;
    for (int i = 0; i < values.size(); ++i) {
        const QString v = values[i].trimmed();
        // A blank value drops its uncertainty too.
        if (v.isEmpty())
            continue;
        QString u = i < uncertainties.size() ? uncertainties[i].trimmed() : QString();
        // A missing or blank uncertainty becomes "0"; for example, values {"3"} with no
        // uncertainties give "3#0@".
        if (u.isEmpty())
            u = QStringLiteral("0");
        list += v + QLatin1Char('#') + u + QLatin1Char('@');
        ++count;
    }
}

TSourceResultTexts SourceResultTexts(const TVstupStandardnejNeistoty& rec, int digits)
{
    TSourceResultTexts t;
    // The mean and its uncertainty are formatted together, and only when the mean is not empty, so
    // an empty mean leaves both texts empty.
    auto pair = [&t](const QString& mean, const QString& u) {
        if (mean.isEmpty())
            return;
        FormatValueAndUncertainty(mean, u, t.Mean, t.MeanUncertainty);
    };
    auto relative = [digits](const QString& r) {
        return r.isEmpty() ? QString() : FormatSignificantText(digits, r) + QStringLiteral(" %");
    };
    switch (rec.TSN) {
    case 6:
        pair(rec.AP_3, rec.SOPr_3);
        t.StandardDeviation = FormatSignificantText(digits, rec.SO_3);
        t.Relative = relative(rec.RSOPr_3);
        t.DegreesOfFreedom = rec.PSV_3;
        break;
    case 7:
        pair(rec.AP_4, rec.SOPr_4);
        t.DegreesOfFreedom = rec.PSV_4.Text;
        break;
    case 9:
        pair(rec.AP_6, rec.SO_6);
        // For methods 9 and 13, the shown standard deviation is the uncertainty text just
        // formatted by pair.
        t.StandardDeviation = t.MeanUncertainty;
        t.Relative = relative(rec.RSO_6);
        t.DegreesOfFreedom = rec.PSV_6.Text;
        break;
    case 13:
        pair(rec.AP_9, rec.SO_9);
        t.StandardDeviation = t.MeanUncertainty;
        t.Relative = relative(rec.RSO_9);
        t.DegreesOfFreedom = rec.PSV_9.Text;
        break;
    case 14:
        pair(rec.AP_10, rec.SO_10);
        t.DegreesOfFreedom = rec.PSV_10;
        break;
    default:
        break;
    }
    return t;
}

QString SourceMeanText(const TVstupStandardnejNeistoty& rec, int digits)
{
    // Only methods 6, 7, 13 and 14 give a mean text; method 9 gives none, although
    // SourceResultTexts formats it.
    if (rec.TSN != 6 && rec.TSN != 7 && rec.TSN != 13 && rec.TSN != 14)
        return QString();
    return SourceResultTexts(rec, digits).Mean.trimmed();
}

} // namespace orvek
