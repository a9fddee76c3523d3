/*
 * Builds a measurement report as mark-up text: numbered equations, tables of input quantities,
 * uncertainty budgets, correlations and results, with result warnings in between. FullReportText
 * and ShortReportText hold a TResultsSnapshot and a ReportScope for the whole run. The scope
 * resets the shared state (BudgetRows, EquationCounter, LastDescribedCellType) and owns the one
 * report table, so each table builder's own ReportTableOwner only borrows it. PrepareSources
 * refreshes the uncertainty source list, and CollectBudgetRows fills BudgetRows, which
 * InputQuantityTable and BuildBudgetTable read, so it must run before them. Each table builder
 * clears the table with Start, appends data rows by incrementing RowCount, and turns the table
 * into a block with BuildTableMarkup.
 */
#include "richtext/report_texts.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/result_warnings.h"
#include "richtext/cell_description.h"
#include "richtext/report_format.h"
#include "richtext/report_table.h"
#include "richtext/results_snapshot.h"

#include <QRegularExpression>

namespace orvek {

namespace {

const QString CR = QStringLiteral("\r");
const QString CRLF = QStringLiteral("\r\n");

// "0," and "0." as a rounding leaves them read "0".
QString PlainZero(const QString& text)
{
    return (text == QLatin1String("0,") || text == QLatin1String("0.")) ? QStringLiteral("0") : text;
}

QString HeaderCell(int id, const char* suffix = "")
{
    // The label is string id with the suffix appended, all of it bold; for example HeaderCell(356,
    // " d") is string 356 followed by " d".
    return BoldCell(GetString(id) + QString::fromLatin1(suffix));
}

// The combined text of the active uncertainty children of Cell.
void CombinedDistribution(const TCell& cell, quint8& flag, QString& text)
{
    // Only active uncertainty children count; inactive ones and children of other types are
    // ignored.
    std::vector<const TCell*> active;
    for (const auto& child : cell.FChildren)
        if (child->FCellType == kUncertaintyCell && child->FActive)
            active.push_back(child.get());
    // With no active child, flag and text stay as the caller set them, which DistributionText
    // clears beforehand.
    if (active.empty())
        return;
    if (active.size() == 1) {
        DistributionText(*active.front(), flag, text);
        return;
    }
    // With several children the children's flags are discarded: the result is string 931 only when
    // every child's text equals it, and the first child that differs gives string 932 with flag 0.
    const QString normal = GetString(931);
    for (const TCell* child : active) {
        quint8 f = 0;
        QString t;
        DistributionText(*child, f, t);
        if (t != normal) {
            flag = 0;
            text = GetString(932);
            return;
        }
    }
    text = normal;
}

void SourceDistribution(const TVstupStandardnejNeistoty& rec, quint8& flag, QString& text)
{
    // Indexed by distribution code 1 to 6; element 0 is never read.
    static const int byDistribution[] = { 0, 277, 278, 279, 280, 739, 947 };
    switch (rec.TSN) {
    case 0:
        // Code 0 takes the distribution from TR_1: the flag is copied even when it is out of
        // range, but a text is set only for 1 to 6.
        flag = rec.TR_1;
        if (rec.TR_1 >= 1 && rec.TR_1 <= 6)
            text = GetString(byDistribution[rec.TR_1]);
        break;
    case 1:
    case 2:
    case 3:
    case 5:
        flag = rec.TSN;
        text = GetString(byDistribution[rec.TSN]);
        break;
    // Codes 6 to 9, 11 and 12 show string 931 but leave the flag 0; codes outside 0 to 13 leave
    // both empty.
    case 4:
        flag = 4;
        text = GetString(931);
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
        text = GetString(931);
        break;
    case 10:
        flag = 6;
        text = GetString(947);
        break;
    case 13:
        flag = 7;
        text = GetString(1015);
        break;
    default:
        break;
    }
}

} // namespace

void DistributionText(const TCell& cell, quint8& Flag, QString& Text)
{
    // Resetting first means every path that sets nothing returns flag 0 and an empty text.
    Flag = 0;
    Text.clear();
    if (cell.FCellType_ == kQuantityCell) {
        // Value type 2 shows string 931 without looking at the children; a single child passes its
        // own result through by recursion.
        if (cell.FValueType_ == 2)
            Text = GetString(931);
        else if (cell.ChildCount() == 1)
            DistributionText(*cell.Child(0), Flag, Text);
        else
            CombinedDistribution(cell, Flag, Text);
    } else if (cell.FCellType_ == kUncertaintyCell) {
        // An uncertainty cell with children combines them; a leaf reads its own input record.
        if (cell.ChildCount() > 0)
            CombinedDistribution(cell, Flag, Text);
        else
            SourceDistribution(cell.FUncertaintyInput_, Flag, Text);
    }
}

void DistributionTextProvider::DistributionText(const TCell& cell, quint8& flag, QString& text)
{
    // Qualified, because an unqualified call here would find this member and call itself.
    orvek::DistributionText(cell, flag, text);
}

QString DistributionText(const TCell& cell)
{
    quint8 flag = 0;
    QString text;
    DistributionText(cell, flag, text);
    return text;
}

QString QuantityNameText(const TCell& cell)
{
    // The trimmed text only decides which name is used; the quantity name is returned untrimmed.
    return cell.FQuantityName.Text.trimmed().isEmpty() ? cell.FCellName.Text : cell.FQuantityName.Text;
}

QString EquationsText(const TCell& cell)
{
    // Each recursive call has its own try, so a child whose line throws adds CRLF and an empty
    // line; only a throw for this cell's own line empties the whole result.
    try {
        QString text = EquationLine(cell.FSymbol.Text, cell.FNormalizedEquation);
        for (const auto& child : cell.FChildren)
            if (child->FCellType == kEquationCell)
                text += CRLF + EquationsText(*child);
        return text;
    } catch (const std::exception&) {
        return QString();
    }
}

QString NumberedEquationsText(const TCell& cell)
{
    // Numbers come from the shared EquationCounter in depth-first order, parent before children;
    // after a reset to 0 the first is 1. Nothing here catches a throw from EquationLine.
    const int n = ++EquationCounter;
    QString text = HeadingMarkupSmall + QString::number(n) + QStringLiteral(". ") + GetString(901)
        + QStringLiteral(":  ") + HeadingMarkupSmall + EquationLine(cell.FSymbol.Text, cell.FNormalizedEquation)
        + QStringLiteral("[cf1]");
    for (const auto& child : cell.FChildren)
        if (child->FCellType == kEquationCell)
            text += CR + NumberedEquationsText(*child);
    return text;
}

void CollectBudgetRows(TCell& cell)
{
    // Adds one row per cell in pre-order and never clears BudgetRows. The cell itself is always
    // added, but only equation and quantity children are followed, so uncertainty children never
    // get rows.
    TBudgetRow row;
    row.Cell = &cell;
    row.Symbol = cell.FSymbol.Text;
    row.CellType = cell.FCellType;
    row.ValueType = cell.FValueType;
    row.UnitText = cell.FUnit.Text;
    row.QuantityName = QuantityNameText(cell);
    // Typed numbers show with the results' decimal separator.
    row.Value = ShownNumberText(cell.FValue.Text);
    row.Uncertainty = ShownNumberText(cell.FCombinedUncertainty);
    // Infinite degrees of freedom keep their text; any other value keeps only its integer part.
    row.DegreesOfFreedom = cell.FDegreesOfFreedom == InfiniteText ? cell.FDegreesOfFreedom.Text()
                                                                  : IntegerPartText(cell.FDegreesOfFreedom);
    row.Sensitivity = cell.FNumSensitivity;
    row.Contribution = cell.FNumContribution;
    BudgetRows.push_back(row);
    for (const auto& child : cell.FChildren)
        if (child->FCellType == kEquationCell || child->FCellType == kQuantityCell)
            CollectBudgetRows(*child);
}

QString InputQuantityTable()
{
    // Inside a ReportScope a table already exists, so this owner borrows it; Start then clears it
    // and leaves just the header row.
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    t.Start(4, 1);
    // Fixed widths in twips, not estimated; BuildTableMarkup still widens columns to their widest
    // word and narrows them to the page.
    const int widths[] = { 1200, 1800, 1200, 5000 };
    const int headers[] = { 304, 239, 89, 90 };
    for (int c = 1; c <= 4; ++c) {
        t.ColWidths[size_t(c)] = widths[c - 1];
        t.Cells(c, 1) = HeaderCell(headers[c - 1]);
    }
    for (const TBudgetRow& row : BudgetRows) {
        if (row.CellType == kUncertaintyCell)
            continue;
        QString value = row.Value;
        // Only quantity cells of value type 0 and equation cells are rounded with their
        // uncertainty; the uncertainty text PairTexts returns is not used here.
        const bool rounded = (row.CellType == kQuantityCell && row.ValueType == 0) || row.CellType == kEquationCell;
        if (rounded && !row.Value.isEmpty() && !row.Uncertainty.isEmpty()) {
            QString unc;
            PairTexts(row.Value, row.Uncertainty, value, unc);
        }
        // Cells throws EReportTableFull once a row index passes MaxRows, which allows at most 1999
        // data rows.
        const int r = ++t.RowCount;
        t.Cells(1, r) = row.Symbol;
        t.Cells(2, r) = ExponentToMarkup(PlainZero(value));
        t.Cells(3, r) = row.UnitText;
        t.Cells(4, r) = row.QuantityName;
    }
    QString table;
    // Left is 50 twips, so the columns are fitted to the body width less 50.
    BuildTableMarkup(false, 0, ReportTableFontSize, table, 50);
    return HeadingMarkup + GetString(601) + QStringLiteral(":[cf1]") + table;
}

QString BuildBudgetTable(bool WithDof)
{
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    t.Start(WithDof ? 7 : 6, 1);
    const QString i = QStringLiteral("i");
    t.Cells(1, 1) = BoldCellWithIndex(GetString(132), QStringLiteral(" x"), i);
    t.Cells(2, 1) = BoldCellWithIndex(GetString(1096), QStringLiteral(" x"), i);
    t.Cells(3, 1) = BoldCellWithIndex(GetString(677), QStringLiteral(" u(x"), i, QStringLiteral(")"));
    t.Cells(4, 1) = HeaderCell(356, " d");
    t.Cells(5, 1) = BoldCellWithIndex(GetString(674), QStringLiteral(" c"), i);
    t.Cells(6, 1) = HeaderCell(1097, " u(y)");
    if (WithDof)
        t.Cells(7, 1) = HeaderCell(676);
    for (const TBudgetRow& row : BudgetRows) {
        if (row.CellType == kUncertaintyCell)
            continue;
        QString value, unc;
        // When both texts exist they are rounded as a pair and each gets the unit after a space;
        // otherwise each is shown on its own through WithUnit.
        if (!row.Value.isEmpty() && !row.Uncertainty.isEmpty()) {
            PairTexts(row.Value, row.Uncertainty, value, unc);
            value += QLatin1Char(' ') + row.UnitText;
            unc += QLatin1Char(' ') + row.UnitText;
        } else {
            value = WithUnit(SignificantText(row.Value), row.UnitText);
            unc = WithUnit(SignificantText(row.Uncertainty), row.UnitText);
        }
        const QString dof = row.DegreesOfFreedom == InfiniteText ? InfinityCode : row.DegreesOfFreedom;
        QString ci, uy;
        // Without the sensitivity pass the coefficient and contribution columns stay empty.
        if (SensitivityPassEnabled) {
            ci = FormatSignificantText(3, row.Sensitivity);
            // Only quantity cells show a contribution; every other row shows string 857.
            uy = row.CellType == kQuantityCell ? FormatSignificantText(3, row.Contribution) : GetString(857);
        }
        const int r = ++t.RowCount;
        t.Cells(1, r) = row.Symbol;
        t.Cells(2, r) = ExponentToMarkup(value);
        t.Cells(3, r) = ExponentToMarkup(unc);
        t.Cells(4, r) = row.Cell ? DistributionText(*row.Cell) : QString();
        t.Cells(5, r) = ExponentToMarkup(ci);
        t.Cells(6, r) = ExponentToMarkup(uy);
        if (WithDof)
            t.Cells(7, r) = ExponentToMarkup(dof);
    }
    QString table;
    // Mode 0 of AutoSizeTableColumns caps each column, at a narrower width when its header is the
    // widest cell.
    BuildTableMarkup(true, 0, ReportTableFontSize, table, 50);
    return HeadingMarkup + GetString(602) + QStringLiteral(":[cf1]") + table;
}

QString BuildSourceBudgetTable()
{
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    t.Start(7, 1);
    const int widths[] = { 2500, 1200, 1550, 1400, 1200, 1000, 1500 };
    const int headers[] = { 843, 304, 677, 675, 674, 676, 356 };
    for (int c = 1; c <= 7; ++c) {
        t.ColWidths[size_t(c)] = widths[c - 1];
        t.Cells(c, 1) = HeaderCell(headers[c - 1]);
    }
    for (const TInfo_o_bunkach_typu_neistota& source : UncertaintySourceList()) {
        const QString u = WithUnit(SignificantText(source.Uncertainty), source.UnitText);
        const QString dof = source.DegreesOfFreedom == InfiniteText ? InfinityCode : source.DegreesOfFreedom;
        QString ci, contribution;
        if (SensitivityPassEnabled) {
            // Formatted from the number's full digits: a fixed number of decimals would
            // lose the digits of a small coefficient.
            ci = FormatSignificantText(3, QString::number(source.Sensitivity, 'g', 17));
            contribution = FormatSignificantText(3, QString::number(source.Contribution, 'g', 17));
            // A contribution that formats as zero is shown as a plain "0".
            if (IsZeroText(contribution))
                contribution = QStringLiteral("0");
        }
        const int r = ++t.RowCount;
        t.Cells(1, r) = source.CellName;
        // Column 2 holds the symbol of the source's parent cell; it is empty when the source has
        // no cell or the cell has no parent.
        t.Cells(2, r) = source.Cell && source.Cell->FParent ? source.Cell->FParent->FSymbol.Text : QString();
        t.Cells(3, r) = ExponentToMarkup(u);
        t.Cells(4, r) = ExponentToMarkup(contribution);
        t.Cells(5, r) = ExponentToMarkup(ci);
        t.Cells(6, r) = ExponentToMarkup(dof);
        // Without a cell, the distribution text stored in the source list is used.
        t.Cells(7, r) = source.Cell ? DistributionText(*source.Cell) : source.DistributionText;
    }
    QString table;
    BuildTableMarkup(false, 0, ReportTableFontSize, table, 50);
    return HeadingMarkup + GetString(814) + QStringLiteral(":[cf1]") + table;
}

QString CorrelationTable(const TCell& root)
{
    const std::vector<TEnteredCorrelation> correlations = EnteredCorrelations(root);
    // Without entered correlations the chapter is left out entirely and no table is touched.
    if (correlations.empty())
        return QString();
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    t.Start(5, 1);
    const QString i = QStringLiteral("i"), j = QStringLiteral("j");
    t.Cells(1, 1) = HeaderCell(901);
    t.Cells(2, 1) = BoldCellWithIndex(GetString(132), QStringLiteral(" x"), i);
    t.Cells(3, 1) = BoldCellWithIndex(GetString(132), QStringLiteral(" x"), j);
    t.Cells(4, 1) = BoldCellWithIndex(GetString(25805), QStringLiteral(" r(x"), i)
        + BoldCellWithIndex(QString(), QStringLiteral(", x"), j, QStringLiteral(")"));
    t.Cells(5, 1) = BoldCellWithIndex(GetString(25806), QStringLiteral(" 2 c"), i)
        + BoldCellWithIndex(QString(), QStringLiteral(" c"), j)
        + BoldCellWithIndex(QString(), QStringLiteral(" u(x"), i)
        + BoldCellWithIndex(QString(), QStringLiteral(") u(x"), j, QStringLiteral(") r"));
    for (const TEnteredCorrelation& e : correlations) {
        const int r = ++t.RowCount;
        t.Cells(1, r) = e.Equation->FSymbol.Text;
        t.Cells(2, r) = e.First->FSymbol.Text;
        t.Cells(3, r) = e.Second->FSymbol.Text;
        t.Cells(4, r) = FormatSignificantText(3, QString::number(e.Coefficient, 'g', 17));
        // Column 5 stays empty unless the correlation has a term and the sensitivity pass is on.
        if (e.HasTerm && SensitivityPassEnabled)
            t.Cells(5, r) = ExponentToMarkup(FormatSignificantText(3, FloatToGeneralText(e.Term)));
    }
    QString table;
    BuildTableMarkup(true, 0, ReportTableFontSize, table, 50);
    return HeadingMarkup + GetString(25804) + QStringLiteral(":[cf1]") + table;
}

QString ResultWarningsText(const TCell& root)
{
    QString text;
    // Each warning is one line in the [cf3] code, closed by [cf1] and a CR.
    for (const QString& warning : ResultWarnings(root))
        text += QStringLiteral("[cf3]") + warning + QStringLiteral("[cf1]") + CR;
    return text;
}

QString ResultTable(const TCell& cell)
{
    ReportTableOwner owner;
    TStringTable& t = owner.Table();
    // A fixed layout of 2 columns by 9 rows: labels in column 1, values in column 2.
    t.Start(2, 9);
    // Row 4 is the relative standard uncertainty, named as in the description tables.
    const int labels[] = { 132, 239, 87, 88, 355, 1001, 312, 271, 289 };
    for (int r = 1; r <= 9; ++r)
        t.Cells(1, r) = HeaderCell(labels[r - 1]);
    const QString unit = cell.FUnit.Text;
    QString value, u, relative, expanded, relativeExpanded;
    // The value is rounded together with the expanded uncertainty, not the combined one; the
    // relative and expanded rows are filled only in this branch and stay empty otherwise.
    if (!cell.FValue.Text.isEmpty() && !cell.FCombinedUncertainty.isEmpty()) {
        QString U;
        PairTexts(cell.FValue.Text, cell.FExpandedUncertainty, value, U);
        value = ExponentToMarkup(value) + QLatin1Char(' ') + unit;
        expanded = QStringLiteral(";pm") + ExponentToMarkup(U) + QLatin1Char(' ') + unit;
        // Exponents as mark-up here too, so that no "E" form reaches the page.
        u = ExponentToMarkup(SignificantText(cell.FCombinedUncertainty)) + QLatin1Char(' ') + unit;
        relative = ExponentToMarkup(SignificantText(cell.FRelativeUncertainty)) + QStringLiteral(" %");
        relativeExpanded = ExponentToMarkup(SignificantText(cell.FRelativeExpandedUncertainty)) + QStringLiteral(" %");
    } else {
        value = WithUnit(ExponentToMarkup(SignificantText(cell.FValue.Text)), unit);
        u = WithUnit(ExponentToMarkup(SignificantText(cell.FCombinedUncertainty)), unit);
    }
    QString probability;
    // Coverage codes 0 to 2 give fixed probabilities, 3 derives one from k and the degrees of
    // freedom, and any other code leaves row 8 empty.
    switch (cell.FCoverage) {
    case 0:
        probability = QStringLiteral("90%");
        break;
    case 1:
        probability = QStringLiteral("95%");
        break;
    case 2:
        probability = QStringLiteral("99%");
        break;
    case 3:
        // For example k = 2 with 40 degrees of freedom gives 95.45%, but with 20 it gives string
        // 322. A degrees-of-freedom text that is not a number counts as 0, and a coverage factor
        // that does not parse leaves k at 0, which also gives string 322.
        if (!cell.FDegreesOfFreedom.isEmpty()) {
            bool ok = false;
            int d = IntegerPartText(cell.FDegreesOfFreedom).toInt(&ok);
            if (!ok)
                d = 0;
            const bool infinite = cell.FDegreesOfFreedom == InfiniteText;
            double k = 0;
            TryStrToFloatNeutral(cell.FCoverageFactor.Text, k);
            if (k == 1 && (d > 13 || infinite))
                probability = ToLocalDecimalSeparator(QStringLiteral("68.27%"));
            else if (k == 2 && (d > 30 || infinite))
                probability = ToLocalDecimalSeparator(QStringLiteral("95.45%"));
            else if (k == 3 && (d > 50 || infinite))
                probability = ToLocalDecimalSeparator(QStringLiteral("99.73%"));
            else
                probability = GetString(322);
        }
        break;
    default:
        break;
    }
    t.Cells(2, 1) = cell.FSymbol.Text;
    t.Cells(2, 2) = value;
    t.Cells(2, 3) = u;
    t.Cells(2, 4) = relative;
    t.Cells(2, 5) = expanded;
    t.Cells(2, 6) = relativeExpanded;
    t.Cells(2, 7) = ShownNumberText(cell.FCoverageFactor.Text);
    t.Cells(2, 8) = probability;
    t.Cells(2, 9) = DofText(cell.FDegreesOfFreedom);
    QString table;
    // Mode 1 widens the first column by a factor of 1.3 in AutoSizeTableColumns.
    BuildTableMarkup(true, 1, ReportTableFontSize, table, 50);
    return HeadingMarkup + GetString(603) + QStringLiteral(":[cf1] ") + table;
}

namespace {

// Clears the report state when a report ends, also when an error passes.
struct ReportScope {
    // This owner allocates the table that every builder of the report borrows, and frees it when
    // the scope ends, also during an exception.
    ReportTableOwner table;
    ReportScope()
    {
        // Only BudgetRows is cleared again at the end; the counters keep their last values.
        BudgetRows.clear();
        EquationCounter = 0;
        LastDescribedCellType = 3;
    }
    ~ReportScope() { BudgetRows.clear(); }
};

QString EquationsChapter(const TCell& root)
{
    // The counter is reset before numbering and again afterwards, so a later description starts
    // from zero. Line feeds are removed, leaving CR as the only line break.
    EquationCounter = 0;
    QString equations = NumberedEquationsText(root);
    equations.remove(QLatin1Char('\n'));
    EquationCounter = 0;
    LastDescribedCellType = 3;
    return HeadingMarkup + GetString(600) + QStringLiteral(":[cf1]") + CR + CR + HeadingMarkup + equations
        + QStringLiteral("[cf1] ") + CR + CR;
}

// The sensitivity pass refreshes the source list; without it the list is rebuilt here,
// so that the source budget always lists the sources of this model. The pass takes the
// tree's last calculation where it still stands, and calculates it otherwise.
void PrepareSources(TCell& root)
{
    // The pass computes sensitivities by differences and refreshes the source list; without it
    // only the source list is rebuilt.
    if (SensitivityPassEnabled)
        root.ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::JustCalculated);
    else
        root.BuildSourceList();
}

// Appends a chapter that begins with its heading; after a table it is set off by the
// space of one empty line, as every chapter is.
void AppendChapter(QString& text, const QString& chapter)
{
    // A table block ends with ":TABLE_END" and no line end, so a CR is added before the next
    // chapter.
    if (text.endsWith(QLatin1String(":TABLE_END")))
        text += CR;
    text += chapter;
}

} // namespace

QString FullReportText(TCell& root)
{
    // The sensitivity pass evaluates the model again; the report leaves it as it was.
    TResultsSnapshot results(root);
    // Declared after the snapshot, so the scope, with its table and BudgetRows, ends before the
    // snapshot restores the results.
    ReportScope scope;
    PrepareSources(root);
    // Must follow PrepareSources and come before the tables that read BudgetRows.
    CollectBudgetRows(root);
    QString text;
    // Each bit of ReportSections selects one chapter; the chapters always appear in this order,
    // whatever the bits' values.
    if (ReportSections & 0x01)
        text += EquationsChapter(root);
    if (ReportSections & 0x20)
        text += HeadingMarkup + GetString(776) + QStringLiteral(":") + CR + CR + DiagramPlaceholder + CR + CR;
    if (ReportSections & 0x04) {
        // DescribeCell numbers with the same shared counter, so it is reset here.
        EquationCounter = 0;
        LastDescribedCellType = 3;
        text += DescribeCell(root);
    }
    if (ReportSections & 0x02)
        AppendChapter(text, InputQuantityTable());
    if (ReportSections & 0x08) {
        AppendChapter(text, BuildSourceBudgetTable());
        AppendChapter(text, BuildBudgetTable(true));
        if (const QString correlations = CorrelationTable(root); !correlations.isEmpty())
            AppendChapter(text, correlations);
        // The warnings are set off from the next chapter by an empty line.
        if (const QString warnings = ResultWarningsText(root); !warnings.isEmpty())
            AppendChapter(text, warnings + CR);
    }
    if (ReportSections & 0x10)
        AppendChapter(text, ResultTable(root));
    return text;
}

QString ShortReportText(TCell& root)
{
    TResultsSnapshot results(root);
    ReportScope scope;
    PrepareSources(root);
    // The short report ignores ReportSections and always writes every chapter, each ended by a CR
    // rather than joined by AppendChapter. The equations come first because they do not read
    // BudgetRows.
    QString text = EquationsChapter(root) + CR;
    CollectBudgetRows(root);
    text += InputQuantityTable() + CR;
    // Without the degrees-of-freedom column.
    text += BuildBudgetTable(false) + CR;
    if (const QString correlations = CorrelationTable(root); !correlations.isEmpty())
        text += correlations + CR;
    if (const QString warnings = ResultWarningsText(root); !warnings.isEmpty())
        text += warnings + CR;
    text += ResultTable(root);
    return text;
}

} // namespace orvek
