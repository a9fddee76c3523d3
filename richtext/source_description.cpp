// The rows of a leaf uncertainty source by its evaluation method.

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/text_pieces.h"
#include "engine/cell.h"
#include "engine/expression.h"
#include "engine/limit_methods.h"
#include "engine/uncertainty_condition.h"
#include "richtext/cell_description.h"
#include "richtext/report_format.h"
#include "richtext/report_table.h"
#include "richtext/report_texts.h"

namespace orvek {

namespace {

// Label and value rows of one two-column table.
class RowTable {
public:
    // Clears the shared table and fixes it at two columns. Cells takes the column first and then
    // the row, so each label goes in column 1 and its value in column 2.
    explicit RowTable(TStringTable& t)
        : t_(t)
    {
        t_.Clear();
        t_.ColCount = 2;
    }
    // A value that is a number typed with the other decimal separator shows with the
    // results' one.
    void Add(int label, const QString& value)
    {
        // Increments before writing, so the first row added is row 1.
        ++r_;
        t_.Cells(1, r_) = BoldCell(GetString(label));
        t_.Cells(2, r_) = ShownNumberText(value);
    }
    QString Markup()
    {
        // The row count is set only here, from the rows added so far. Every Add must therefore
        // come before Markup.
        t_.RowCount = r_;
        QString table;
        BuildTableMarkup(true, 1, ReportTableFontSize, table, 50);
        return table;
    }

private:
    TStringTable& t_;
    int r_ = 0;
};

// The VAR placeholder in a typed text becomes the parent cell's symbol. Text without the
// placeholder comes back unchanged.
QString WithVarReplaced(QString text, const QString& symbol)
{
    if (text.contains(QLatin1String("VAR")))
        ReplaceSymbol(text, QStringLiteral("VAR"), symbol);
    return text;
}

// What each describer needs from one source: the cell, its uncertainty input record, the cell's
// unit text, and the parent's symbol. The symbol is empty when the cell has no parent.
struct Context {
    const TCell& cell;
    const TVstupStandardnejNeistoty& rec;
    QString unit;
    QString parentSymbol;
};

// Rules A to D of the typed input value.
QString TypedValue(const Context& x, QString text, char rule)
{
    // An empty input stays empty, so nothing is added to it: no unit, no sign and no replaced
    // symbol.
    if (text.isEmpty())
        return text;
    // A typed number, or percentage, shows with the results' decimal separator.
    text = text.toUpper();
    // For a percentage only the number before the % is reformatted, in place. For example, "1,5 %"
    // is chopped to "1,5 " and trimmed to "1,5". That substring, found at index 0, is replaced by
    // its shown form, and " %" stays.
    if (text.endsWith(QLatin1Char('%'))) {
        const QString number = text.chopped(1).trimmed();
        text.replace(text.indexOf(number), number.size(), ShownNumberText(number));
    } else
        text = ShownNumberText(text);
    // USType picks the form within each rule. Kind 3 swaps VAR for the parent symbol under every
    // rule. The unit is appended for kind 1 under B, C and D, and under A for every kind except 3
    // and 7. For example, rule B with kind 1 and "2.5" gives the markup of the shown number, a
    // space, then the unit.
    const quint8 kind = x.rec.USType;
    switch (rule) {
    case 'A':
        if (kind == 3)
            return WithVarReplaced(text, x.parentSymbol);
        // Under rule A, kind 7 shows a fixed string in place of the typed value.
        if (kind == 7)
            return GetString(1074);
        return ExponentToMarkup(text) + QLatin1Char(' ') + x.unit;
    case 'B':
        if (kind == 1)
            return ExponentToMarkup(text) + QLatin1Char(' ') + x.unit;
        if (kind == 3)
            return WithVarReplaced(text, x.parentSymbol);
        return text;
    case 'C':
        if (kind == 1)
            return QStringLiteral(";pm") + ExponentToMarkup(text) + QLatin1Char(' ') + x.unit;
        if (kind == 2)
            return QStringLiteral(";pm") + text;
        if (kind == 3)
            return WithVarReplaced(text, x.parentSymbol);
        return text;
    // Any rule character other than A, B or C takes this branch.
    default: // D
        if (kind == 1)
            return ExponentToMarkup(SignificantText(text)) + QLatin1Char(' ') + x.unit;
        if (kind == 3)
            return WithVarReplaced(text, x.parentSymbol);
        return text;
    }
}

// Rules F1 to F3 of the degrees of freedom of the distribution methods.
void DofRows(RowTable& rows, const QString& dof, quint8 option, int rule, const QString& reliability = QString())
{
    // An empty degrees-of-freedom text gives a single fixed row, whatever the option and rule.
    if (dof.isEmpty()) {
        rows.Add(289, GetString(593));
        return;
    }
    // Option 0 shows the typed value. Option 1 depends on the rule: rule 1 gives infinity, rule 2
    // the fixed " 50", and rule 3 a reliability row followed by the typed value. Option 2 adds
    // infinity only under rule 3. Any other pair of option and rule adds no row.
    if (option == 0) {
        rows.Add(289, dof);
    } else if (option == 1) {
        if (rule == 1)
            rows.Add(289, InfinityCode);
        else if (rule == 2)
            rows.Add(289, QStringLiteral(" 50"));
        else {
            // The reliability row is still added when its text is empty, with an empty value and
            // no % sign.
            rows.Add(598, reliability.isEmpty() ? QString() : reliability + QLatin1Char('%'));
            rows.Add(289, dof);
        }
    } else if (option == 2 && rule == 3) {
        rows.Add(289, InfinityCode);
    }
}

// Mean and s rows of the series methods.
void SeriesRows(const Context& x, RowTable& rows, const QString& mean, const QString& s, const QString& dof)
{
    // Mean and s go through PairTexts together before either is shown. The rows come out as
    // degrees of freedom, mean, then s, each number followed by the unit.
    QString m, sd;
    PairTexts(mean, s, m, sd);
    rows.Add(289, dof);
    rows.Add(315, ExponentToMarkup(m) + QLatin1Char(' ') + x.unit);
    rows.Add(357, ExponentToMarkup(sd) + QLatin1Char(' ') + x.unit);
}

// The readings of a series, at most 8 to a table.
void ReadingsTables(int count, QString list, int caption, bool withUncertainty, QString& text)
{
    // A count of zero or less gives a single tab-indented line in place of any table.
    if (count <= 0) {
        text += QStringLiteral("\t") + GetString(774) + LineEnd;
        return;
    }
    text += LineEnd + GetString(caption);
    TStringTable& t = *ReportTable;
    // One label row is for the reading number and one for the value, plus a third for
    // uncertainties when they are listed.
    const int rows = withUncertainty ? 3 : 2;
    // Resets the shared table to a single column of row labels. Each reading then adds one column.
    auto start = [&] {
        t.Clear();
        t.RowCount = rows;
        t.ColCount = 1;
        t.Cells(1, 1) = GetString(685);
        t.Cells(1, 2) = GetString(686);
        if (withUncertainty)
            t.Cells(1, 3) = GetString(683);
    };
    auto flush = [&] {
        QString table;
        BuildTableMarkup(true, 1, ReportTableFontSize, table, 50);
        text += table;
    };
    start();
    // Stops at Count or when the list runs out, whichever comes first. Readings are numbered from
    // 1.
    for (int i = 1; i <= count && !list.isEmpty(); ++i) {
        // Column 1 holds the labels, so a table is full at 9 columns, which is 8 readings. For
        // example, 20 readings give tables of 8, 8 and 4.
        if (t.ColCount == 9) {
            flush();
            start();
        }
        QString value, uncertainty;
        if (withUncertainty) {
            const qsizetype hash = list.indexOf(QLatin1Char('#'));
            value = hash < 0 ? list : list.left(hash);
            list = hash < 0 ? QString() : list.mid(hash + 1);
        }
        const qsizetype at = list.indexOf(QLatin1Char('@'));
        const QString item = at < 0 ? list : list.left(at);
        list = at < 0 ? QString() : list.mid(at + 1);
        if (withUncertainty)
            uncertainty = item;
        else
            value = item;
        // ColCount is raised first, so c is the new column for this reading.
        const int c = ++t.ColCount;
        t.Cells(c, 1) = QString::number(i) + QLatin1Char('.');
        t.Cells(c, 2) = ShownNumberText(value);
        if (withUncertainty)
            t.Cells(c, 3) = ShownNumberText(uncertainty);
    }
    // Emits the last table, which may hold fewer than 8 readings.
    flush();
}

// A header row comes first. When the condition text parses, each entry of ConditionRows from 1 to
// ConditionRowCount adds a row of bold symbol, operator and bound, plus an optional "and" part,
// beside its expression. When parsing fails, only the header row is shown.
void ConditionTable(const Context& x, QString& text)
{
    TStringTable& t = *ReportTable;
    t.Clear();
    t.ColCount = 2;
    t.Cells(1, 1) = BoldCell(GetString(1071));
    t.Cells(2, 1) = BoldCell(GetString(288));
    int r = 1;
    if (ParseUncertaintyCondition(x.rec.KO.Text)) {
        for (int i = 1; i <= ConditionRowCount; ++i) {
            const T_u_conditionRecord& c = ConditionRows[size_t(i)];
            QString condition = BoldCell(x.parentSymbol) + QLatin1Char(' ') + c.Op1 + QLatin1Char(' ') + c.Bound1Text;
            if (!c.Op2.isEmpty())
                condition += QStringLiteral(" and ") + c.Op2 + QLatin1Char(' ') + c.Bound2Text;
            ++r;
            t.Cells(1, r) = condition;
            t.Cells(2, r) = c.UExpression;
        }
    }
    t.RowCount = r;
    QString table;
    BuildTableMarkup(true, 0, ReportTableFontSize, table, 50);
    text += BoldCell(GetString(1073)) + table;
}

// Methods 11 and 12: the chart tables, computed on a copy of the record so that a
// report leaves the model as it was.
void ChartTables(const Context& x, QString& text)
{
    // The two line breaks are appended even when no chart service exists, in which case nothing
    // follows them.
    text += LineBreaks(2);
    ChartReportService* charts = ChartReports();
    if (!charts)
        return;
    TVstupStandardnejNeistoty copy = x.rec;
    const TCell* parent = x.cell.FParent;
    // The parent's value text is passed only when there is a parent that is not itself an
    // uncertainty cell. Otherwise it is empty.
    const QString quantityValue
        = parent && parent->FCellType != kUncertaintyCell ? parent->FValue.Text.Text() : QString();
    const ChartReport report = charts->DescribeChart(copy, quantityValue, x.unit, SignificantDigits);
    // When the chart is not computed, its reason is shown on a line of its own.
    if (report.Computed)
        text += report.Markup;
    else
        text += report.Reason + LineEnd;
}

// The rows every table method starts with: u, the validity, the kind of evaluation
// and, for a limit method, its distribution.
void SourceHeadRows(const Context& x, RowTable& rows)
{
    const TVstupStandardnejNeistoty& rec = x.rec;
    // The u row is left empty when HSN is empty. Otherwise it shows HSN cut to significant digits,
    // followed by the unit.
    rows.Add(
        157, rec.HSN.isEmpty() ? QString() : ExponentToMarkup(SignificantText(rec.HSN)) + QLatin1Char(' ') + x.unit);
    // Without a date a fixed string is shown. A DMY date text is reshown in the short date format,
    // and if conversion throws a std::exception the raw text is shown.
    QString validity = GetString(595);
    if (!rec.EDate.isEmpty()) {
        try {
            validity = DMYTextToDate(rec.EDate).toString(ShortDateFormatText());
        } catch (const std::exception&) {
            validity = rec.EDate;
        }
    }
    rows.Add(400, validity);
    // A non-negative index both names the distribution row and, for methods not listed below, the
    // kind row's default label. With a negative index, the kind row stays empty and no
    // distribution row is added.
    const int limit = LimitMethodIndex(rec.TSN);
    int kind = 0;
    switch (rec.TSN) {
    case 0:
        kind = 253;
        break;
    case 6:
        kind = 255;
        break;
    case 7:
        kind = 256;
        break;
    case 8:
        kind = 736;
        break;
    case 9:
        kind = 756;
        break;
    case 13:
        kind = 1014;
        break;
    default:
        kind = limit >= 0 ? 254 : 0;
        break;
    }
    rows.Add(265, kind ? GetString(kind) : QString());
    if (limit >= 0)
        rows.Add(356, GetString(LimitMethods[size_t(limit)].DistributionText));
}

// Method 0: the estimate, and the table of its conditions when it is one.
void DescribeEstimateSource(const Context& x, RowTable& rows, QString& text)
{
    const TVstupStandardnejNeistoty& rec = x.rec;
    // The typed value follows rule A. An empty degrees-of-freedom text is shown as a fixed string.
    rows.Add(288, TypedValue(x, rec.KO.Text, 'A'));
    rows.Add(289, rec.PSV_1.Text.isEmpty() ? GetString(593) : rec.PSV_1.Text);
    rows.Add(356, DistributionText(x.cell));
    text += rows.Markup();
    // Kind 7 adds the conditions table after the row table, as separate markup.
    if (rec.USType == 7)
        ConditionTable(x, text);
}

// Methods 1 to 5 and 10: the limits and the degrees of freedom of the distribution.
void DescribeLimitSource(const Context& x, RowTable& rows, QString& text)
{
    const TVstupStandardnejNeistoty& rec = x.rec;
    // Each method reads its own set of fields. Methods 3 and 4 pass rule 2 to DofRows, and method
    // 5 passes rule 3 with its reliability text. Method 10 shows its two fields as typed, without
    // any rule.
    switch (rec.TSN) {
    case 1:
        rows.Add(270, TypedValue(x, rec.IS_2_1.Text, 'B'));
        DofRows(rows, rec.PSV_2_1.Text, rec.ZPSV_2_1, 1);
        break;
    case 2:
        rows.Add(270, TypedValue(x, rec.IS_2_2.Text, 'B'));
        DofRows(rows, rec.PSV_2_2.Text, rec.ZPSV_2_2, 1);
        break;
    case 3:
        rows.Add(272, TypedValue(x, rec.SO_2_3.Text, 'B'));
        DofRows(rows, rec.PSV_2_3.Text, rec.ZPSV_2_3, 2);
        break;
    case 4:
        rows.Add(687, TypedValue(x, rec.IS_2_4.Text, 'C'));
        rows.Add(271, CoverageLevelText(rec.HS));
        DofRows(rows, rec.PSV_2_4.Text, rec.ZPSV_2_4, 2);
        break;
    case 5:
        rows.Add(270, TypedValue(x, rec.IS_2_5.Text, 'B'));
        DofRows(rows, rec.PSV_2_5.Text, rec.ZPSV_2_5, 3, rec.RN_2_5.Text);
        break;
    default: // 10
        rows.Add(949, rec.TFa_2_6.Text);
        rows.Add(948, rec.PD_2_6.Text);
        DofRows(rows, rec.PSV_2_6.Text, rec.ZPSV_2_6, 1);
        break;
    }
    text += rows.Markup();
}

// Method 8: a given standard deviation, after a line that says so.
void DescribeGivenDeviationSource(const Context& x, RowTable& rows, QString& text)
{
    rows.Add(737, TypedValue(x, x.rec.SO_5.Text, 'D'));
    rows.Add(738, x.rec.PSV_5.Text);
    // The explanatory line comes before the whole table, head rows included, since those are in
    // the same RowTable.
    text += LineEnd + GetString(855) + LineEnd + rows.Markup();
}

// Methods 6, 7, 9, 13 and 14: the results of the readings, then the readings.
void DescribeReadingsSource(const Context& x, RowTable& rows, QString& text)
{
    const TVstupStandardnejNeistoty& rec = x.rec;
    // Every branch closes the row table before its readings tables. Method 14 is the only one
    // whose readings carry uncertainties. Methods 6, 9 and 13 add a relative deviation row ending
    // in %.
    switch (rec.TSN) {
    case 6: {
        QString mean, sm;
        PairTexts(rec.AP_3, rec.SOPr_3, mean, sm);
        rows.Add(289, rec.PSV_3);
        rows.Add(315, ExponentToMarkup(mean) + QLatin1Char(' ') + x.unit);
        rows.Add(269, ExponentToMarkup(sm) + QLatin1Char(' ') + x.unit);
        rows.Add(1003, ExponentToMarkup(SignificantText(rec.RSOPr_3)) + QStringLiteral(" %"));
        rows.Add(357, ExponentToMarkup(SignificantText(rec.SO_3)) + QLatin1Char(' ') + x.unit);
        text += rows.Markup();
        ReadingsTables(rec.PM_3, rec.VM_3.Text, 853, false, text);
        break;
    }
    case 7: {
        QString mean, sm;
        PairTexts(rec.AP_4, rec.SOPr_4, mean, sm);
        rows.Add(289, rec.PSV_4.Text);
        rows.Add(315, ExponentToMarkup(mean) + QLatin1Char(' ') + x.unit);
        rows.Add(269, ExponentToMarkup(sm) + QLatin1Char(' ') + x.unit);
        rows.Add(268, ExponentToMarkup(rec.SOP.Text));
        text += rows.Markup();
        ReadingsTables(rec.PM_4, rec.VM_4.Text, 854, false, text);
        break;
    }
    case 9:
        SeriesRows(x, rows, rec.AP_6, rec.SO_6, rec.PSV_6.Text);
        rows.Add(1002, SignificantText(rec.RSO_6) + QStringLiteral(" %"));
        text += rows.Markup();
        ReadingsTables(rec.PM_6, rec.VM_6.Text, 856, false, text);
        break;
    case 13:
        SeriesRows(x, rows, rec.AP_9, rec.SO_9, rec.PSV_9.Text);
        rows.Add(1002, SignificantText(rec.RSO_9) + QStringLiteral(" %"));
        text += rows.Markup();
        ReadingsTables(rec.PM_9, rec.VM_9.Text, 856, false, text);
        break;
    default: // 14
        SeriesRows(x, rows, rec.AP_10, rec.SO_10, rec.PSV_10);
        text += rows.Markup();
        ReadingsTables(rec.PM_10, rec.VM_10.Text, 856, true, text);
        break;
    }
}

} // namespace

void DescribeSourceByMethod(const TCell& cell, QString& text)
{
    const TVstupStandardnejNeistoty& rec = cell.FUncertaintyInput;
    // A cell without a parent gets an empty parent symbol. VAR replacement and condition rows then
    // use that empty text.
    const Context x { cell, rec, cell.FUnit.Text, cell.FParent ? cell.FParent->FSymbol.Text : QString() };
    const int method = rec.TSN;
    // Chart methods append no head rows and no row table, only the chart output.
    if (method == 11 || method == 12) {
        ChartTables(x, text);
        return;
    }
    // Methods above 14 add nothing at all.
    if (method > 14)
        return;
    ReportTableOwner owner;
    // The head rows and the method's rows share one RowTable, so they come out as one two-column
    // table when the method calls Markup.
    RowTable rows(owner.Table());
    SourceHeadRows(x, rows);
    if (method == 0)
        DescribeEstimateSource(x, rows, text);
    else if (IsLimitMethod(method))
        DescribeLimitSource(x, rows, text);
    else if (method == 8)
        DescribeGivenDeviationSource(x, rows, text);
    else
        DescribeReadingsSource(x, rows, text);
}

} // namespace orvek
