/*
 * Checks and tidies the point grid of a chart window, and builds the intermediate tables shown for
 * its evaluated points. CheckAndCompactChartTable validates every value cell before it moves any
 * row, then closes up the rows without values. CheckEvaluatedRows checks only the evaluated rows
 * and, for subgroups, also their sizes. Faults come back as a TChartGridFault that names a message
 * id, a cell and the message's arguments; a default fault means the table passed. The markup
 * builders read computed series from TChartData, clamp the requested range to the loaded points
 * and round each number to the chart's decimals.
 */
#include "sources/chart_window_grid.h"

#include "core/decimal_digits.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "richtext/report_format.h"
#include "richtext/report_table.h"
#include "sources/chart_data.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvek {

namespace {

// Ids of the GetString texts for the grid's messages and its table headings.
enum GridText {
    TextNotANumber = 179,
    TextSingleValue = 950,
    TextSubgroupSingleValue = 987,
    TextSubgroupNoValue = 988,
    TextReadingValue = 686,
    TextGridValueHeading = 952,
    TextGridDateHeading = 953,
    TextSubgroupRange = 1080,
    TextSubgroupMean = 1086,
};

bool RowHasValue(const TChartCellSource& table, int row)
{
    // Only the value columns count: a row holding just a date or an operator has no value.
    for (int col = kChartFirstValueColumn; col <= table.MaxCol(); ++col)
        if (!table.CellText(row, col).trimmed().isEmpty())
            return true;
    return false;
}

TChartGridFault Fault(int message, int row, int col, const QStringList& arguments)
{
    TChartGridFault fault;
    fault.Message = message;
    fault.Row = row;
    fault.Col = col;
    fault.Arguments = arguments;
    return fault;
}

quint8 Decimals(const TChartData& d)
{
    return quint8(std::clamp(d.ChartValueDecimals, 0, 255));
}

// The general text of a number rounded to the chart's decimals.
QString GeneralRounded(const TChartData& d, double value)
{
    return RoundDecimalsText(FloatToGeneralText(value), Decimals(d));
}

// Fixed-point text with 10 decimals of the number's 15 significant digits, rounded to
// the chart's decimals: a subgroup's numbers never show in exponent form.
QString FixedRounded(const TChartData& d, double value)
{
    // A value that is not finite has no fixed digits, so it keeps its general text.
    if (!std::isfinite(value))
        return FloatToGeneralText(value);
    const DecimalDigits digits = DigitsOf(value);
    const std::string fixed = FixedDigitsText(digits, 10, char(OwnDecimalSeparator.unicode()));
    // The minus sign is added only when a non-zero digit remains, so a tiny negative number shown
    // as all zeros carries no sign.
    const bool shownNegative = digits.negative && fixed.find_first_of("123456789") != std::string::npos;
    const QString text = (shownNegative ? QStringLiteral("-") : QString()) + QString::fromStdString(fixed);
    return RoundDecimalsText(text, Decimals(d));
}

// The evaluated points First..Last cut to the points loaded; Last < First when none.
void ClampRange(const TChartData& d, int& first, int& last)
{
    // First and Last are the caller's copies. A Last below First leaves the builders' loops with
    // no rows.
    first = std::max(first, 1);
    last = std::min(last, d.ChartPointCount);
}

} // namespace

int LastUsedValueRow(const TChartCellSource& Table)
{
    // The scan runs upward from the bottom. It returns 0 when no row holds a value, and the check
    // and compaction below then do nothing.
    for (int row = Table.MaxRow(); row >= 1; --row)
        if (RowHasValue(Table, row))
            return row;
    return 0;
}

TChartGridFault CheckAndCompactChartTable(TChartCellTable& Table, const QString& MethodText)
{
    const int last = LastUsedValueRow(Table);
    const int maxCol = Table.MaxCol();

    // The check comes first and changes nothing, so that the cell a message names is
    // where the user left it.
    int numbers = 0;
    int singleRow = 0, singleCol = 0;
    for (int row = 1; row <= last; ++row)
        for (int col = kChartFirstValueColumn; col <= maxCol; ++col) {
            const QString text = Table.CellText(row, col);
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty())
                continue;
            long double value = 0;
            // The first cell that is not a number stops the check, and the message quotes that
            // cell untrimmed, as typed.
            if (!TryStrToExtendedNeutral(trimmed, value))
                return Fault(TextNotANumber, row, col, { text });
            if (++numbers == 1) {
                singleRow = row;
                singleCol = col;
            }
        }
    // A single number in the whole table is refused at its own cell, while a table with no numbers
    // at all passes here.
    if (numbers == 1)
        return Fault(TextSingleValue, singleRow, singleCol, { QStringLiteral(" "), MethodText });

    // Rows without values go; every row below moves up once, to the next free row,
    // written whole so that no date or operator of a removed row stays behind.
    int target = 1;
    for (int row = 1; row <= last; ++row) {
        if (!RowHasValue(Table, row))
            continue;
        // A row already at its target stays untouched and untrimmed. A moved row is copied across
        // all columns, each cell trimmed. Example: with values only in rows 1 and 3, row 3 is
        // copied to row 2 and then cleared below.
        if (row != target)
            for (int col = 1; col <= maxCol; ++col)
                Table.SetCellText(target, col, Table.CellText(row, col).trimmed());
        ++target;
    }
    // The freed rows target..last are emptied, and cells that are already empty are not rewritten.
    // Rows below last are left as they are.
    for (int row = target; row <= last; ++row)
        for (int col = 1; col <= maxCol; ++col)
            if (!Table.CellText(row, col).isEmpty())
                Table.SetCellText(row, col, QString());
    return {};
}

TChartGridFault CheckEvaluatedRows(const TChartCellSource& Table, int First, int Last, bool Subgroups)
{
    // The range is clamped to 1..MaxRow. Rows are checked in order, and the first fault found is
    // returned.
    const int last = std::min(Last, Table.MaxRow());
    for (int row = std::max(First, 1); row <= last; ++row) {
        int values = 0;
        for (int col = kChartFirstValueColumn; col <= Table.MaxCol(); ++col) {
            const QString text = Table.CellText(row, col);
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty())
                continue;
            double value = 0;
            // Unlike the compaction's check, these cells are parsed as double.
            if (!TryStrToFloatNeutral(trimmed, value))
                return Fault(TextNotANumber, row, col, { text });
            ++values;
        }
        if (!Subgroups)
            continue;
        // A subgroup needs at least two values. With none, the message points at the first value
        // column; with one, it points at the column beside it, where the second value would go.
        if (values == 0)
            return Fault(TextSubgroupNoValue, row, kChartFirstValueColumn, { QString::number(row) });
        if (values == 1)
            return Fault(TextSubgroupSingleValue, row, kChartFirstValueColumn + 1, { QString::number(row) });
    }
    return {};
}

QString BuildIndividualsIntermediateMarkup(
    const TChartData& Data, const TChartCellSource& Table, int First, int Last, bool DatesHidden)
{
    ClampRange(Data, First, Last);
    ReportTableOwner owner;
    TStringTable& table = owner.Table();
    table.Clear();
    table.ColCount = DatesHidden ? 3 : 4;
    int col = 1;
    table.Cells(col++, 1) = QStringLiteral("[cf3]i[cf1]");
    if (!DatesHidden)
        table.Cells(col++, 1) = BoldCell(GetString(TextGridDateHeading));
    table.Cells(col++, 1) = BoldCell(GetString(TextReadingValue)) + QStringLiteral("[cf3][cf15]i[cf1]");
    table.Cells(col, 1) = QStringLiteral("[cf3]R[cf1][cf3][cf15]i[cf1]");
    int row = 1;
    for (int p = First; p <= Last; ++p) {
        ++row;
        col = 1;
        // Rows carry the point's own number, not a count from 1 within the range, and the date is
        // taken from the grid's date cell as typed.
        table.Cells(col++, row) = QString::number(p) + QLatin1Char('.');
        if (!DatesHidden)
            table.Cells(col++, row) = Table.CellText(p, kChartDateColumn);
        table.Cells(col++, row) = GeneralRounded(Data, Data.ChartPointValues[size_t(p)][0]);
        table.Cells(col, row) = GeneralRounded(Data, Data.ChartRangeSeries[size_t(p)]);
    }
    table.RowCount = row;
    QString text;
    BuildTableMarkup(true, 0, Data.ReportTableFontSize, text, 50);
    // The table is followed by the definition of the moving range it lists.
    return text + QStringLiteral("\r\rR[cf15]i[cf1] = X[cf15]i+1[cf1] - X[cf15]i[cf1]");
}

QString BuildSubgroupIntermediateMarkup(
    TChartData& Data, const TChartCellSource& Table, int First, int Last, bool DatesHidden)
{
    ClampRange(Data, First, Last);
    // The clamped range is written back into Data, so later builders use the range shown here.
    Data.ChartRangeFirst = First;
    Data.ChartRangeLast = Last;
    int largest = 0;
    for (int p = First; p <= Last; ++p)
        largest = std::max(largest, std::min(Data.ChartSubgroupSizes[size_t(p)], MaxChartSubgroupSize));

    ReportTableOwner owner;
    TStringTable& table = owner.Table();
    table.Clear();
    // Example: a widest subgroup of 4 with dates shown gives 4 + 5 = 9 columns, for the index, the
    // date, the values, the mean, the range and the relative range.
    table.ColCount = largest + (DatesHidden ? 4 : 5);
    int col = 1;
    table.Cells(col++, 1) = QStringLiteral("[cf3]i[cf1]");
    if (!DatesHidden)
        table.Cells(col++, 1) = BoldCell(GetString(TextGridDateHeading));
    for (int k = 1; k <= largest; ++k)
        table.Cells(col++, 1) = BoldCell(GetString(TextGridValueHeading, { QString::number(k) }));
    table.Cells(col++, 1) = BoldCell(GetString(TextSubgroupMean));
    table.Cells(col++, 1)
        = QStringLiteral("[cf3]") + GetString(TextSubgroupRange) + QStringLiteral(" R[cf1][cf3][cf15]i[cf1]");
    table.Cells(col, 1) = QStringLiteral("[cf3]R[cf1][cf3][cf15]i[cf1] (%)");
    int row = 1;
    for (int p = First; p <= Last; ++p) {
        ++row;
        col = 1;
        table.Cells(col++, row) = QString::number(p) + QLatin1Char('.');
        if (!DatesHidden)
            table.Cells(col++, row) = Table.CellText(p, kChartDateColumn);
        const int size = std::min(Data.ChartSubgroupSizes[size_t(p)], MaxChartSubgroupSize);
        // A smaller subgroup leaves its surplus value cells empty, while the column still
        // advances, so the mean lands in the same column on every row.
        for (int k = 0; k < largest; ++k, ++col)
            if (k < size)
                table.Cells(col, row) = FixedRounded(Data, Data.ChartPointValues[size_t(p)][size_t(k)]);
        table.Cells(col++, row) = FixedRounded(Data, Data.ChartXSeries[size_t(p)]);
        table.Cells(col++, row) = FixedRounded(Data, Data.ChartRangeSeries[size_t(p)]);
        table.Cells(col, row) = FixedRounded(Data, Data.ChartRelativeRanges[size_t(p)]);
    }
    table.RowCount = row;
    QString text;
    BuildTableMarkup(true, 0, Data.ReportTableFontSize, text, 50);
    return text;
}

} // namespace orvek
