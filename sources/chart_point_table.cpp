/*
 * Reads a grid of chart cells into the chart state and into a record's "@"-separated point lists.
 * ReadIndividualsTable takes one value per row and ReadSubgroupTable up to 20 per row. Both size
 * the state on first use, clear the points, and number points densely from 1, skipping rows
 * without a readable value. Rows are read from 1, and reading stops at 1000 points. OpenPoint
 * writes each point's operator and date, and the helpers format value texts and derive decimal
 * masks.
 */
#include "sources/chart_point_table.h"

#include "core/number_format.h"
#include "core/number_text.h"
#include "engine/cell_records.h"
#include "sources/chart_data.h"

#include <QRegularExpression>
#include <algorithm>

namespace orvek {

namespace {

bool ReadValue(const TChartCellSource& table, int row, int col, double& value)
{
    // A cell counts only when its trimmed text is non-empty and parses as a number in the neutral
    // format.
    const QString text = table.CellText(row, col).trimmed();
    return !text.isEmpty() && TryStrToFloatNeutral(text, value);
}

void ClearPoints(TChartData& d)
{
    // Keeps every array at its size and empties only the point data; statistics and inputs are
    // left as they were.
    std::fill(d.ChartSubgroupSizes.begin(), d.ChartSubgroupSizes.end(), 0);
    std::fill(d.ChartDates.begin(), d.ChartDates.end(), QDate());
    std::fill(d.ChartDateTexts.begin(), d.ChartDateTexts.end(), QString());
    for (auto& values : d.ChartPointValues)
        values.fill(0.0);
    for (auto& texts : d.ChartPointValueTexts)
        texts.fill(QString());
    std::fill(d.ChartOperators.begin(), d.ChartOperators.end(), QString());
    d.ChartPointCount = 0;
    d.ChartAllDated = false;
}

// Opens point P from a table row: its operator and date go to the lists and the state.
void OpenPoint(const TChartCellSource& table, int row, int p, const QString& dateFormat, QString& dates,
    QString& operators, TChartData& d, int& dated)
{
    const QString date = table.CellText(row, kChartDateColumn);
    const QString op = table.CellText(row, kChartOperatorColumn);
    // The lists get the raw cell text even when the date is unreadable, so the record keeps what
    // was typed. The state gets a date only when it parses.
    operators += op + QLatin1Char('@');
    dates += date + QLatin1Char('@');
    d.ChartOperators[size_t(p)] = op;
    if (!date.trimmed().isEmpty()) {
        const QDate value = ReadChartDate(date, dateFormat);
        if (value.isValid()) {
            d.ChartDates[size_t(p)] = value;
            d.ChartDateTexts[size_t(p)] = date;
            ++dated;
        }
    }
    // The count follows the last opened point, so callers pass p as the current count plus one.
    d.ChartPointCount = p;
}

} // namespace

QString FormatPointText(const QString& text, const QString& format)
{
    // An empty format falls back to the general shown form of the number.
    if (format.isEmpty())
        return ShownNumberText(text);
    // Accepts "0" or "0" with "." or "," followed by zeros; the zero count is the decimals. For
    // example, "0.000" with "1.23456" rounds to 3 decimals, and "0" rounds to none.
    static const QRegularExpression mask(QStringLiteral("^0([.,](0+))?$"));
    const QRegularExpressionMatch m = mask.match(format);
    double value = 0;
    // An unmatched mask or an unparsable text returns the text unchanged.
    if (!m.hasMatch() || !TryStrToFloatNeutral(text.trimmed(), value))
        return text;
    // Exponent forms are normalized but not rounded.
    if (text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return NormalizeNumberText(text.trimmed());
    return RoundDecimalsText(NormalizeNumberText(text), quint8(m.captured(2).size()));
}

bool FitsPointList(const QString& text)
{
    // "@" separates list items and line breaks would split the stored list, so text holding any of
    // these cannot be stored as a point.
    return !text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

QString PointValueMask(const QString& Text)
{
    const QString t = Text.trimmed();
    // An exponent form has no fixed decimals, so its mask is the plain "0".
    if (t.contains(QLatin1Char('E'), Qt::CaseInsensitive))
        return QStringLiteral("0");
    return DecimalMaskOfNumber(t);
}

int ReadIndividualsTable(
    const TChartCellSource& Table, const QString& DateFormat, TVstupStandardnejNeistoty& Rec, TChartData& Data)
{
    // The shared state is built without arrays, so the first read sizes it.
    if (Data.ChartSubgroupSizes.empty())
        AllocateChartData(Data);
    ClearPoints(Data);
    Rec.PM_7 = 0;
    for (QString* list : { &Rec.VM_7.Text, &Rec.DM_7, &Rec.Meral_7, &Rec.SO_7, &Rec.CLX_7, &Rec.CLR_7, &Rec.UCL_7,
             &Rec.LCL_7, &Rec.UWL_7, &Rec.LWL_7 })
        list->clear();
    int dated = 0;
    for (int row = 1; row <= Table.MaxRow() && Data.ChartPointCount < MaxChartPoints; ++row) {
        double value = 0;
        // Rows whose first value cell is empty or non-numeric are skipped without taking a point
        // number.
        if (!ReadValue(Table, row, kChartFirstValueColumn, value))
            continue;
        const int p = Data.ChartPointCount + 1;
        OpenPoint(Table, row, p, DateFormat, Rec.DM_7, Rec.Meral_7, Data, dated);
        Data.ChartSubgroupSizes[size_t(p)] = 1;
        Data.ChartPointValues[size_t(p)][0] = value;
        const QString shown = Table.ShownText(row, kChartFirstValueColumn);
        Data.ChartPointValueTexts[size_t(p)][0] = shown;
        Rec.VM_7.Text += shown + QLatin1Char('@');
    }
    Rec.PM_7 = Data.ChartPointCount;
    // Also true with no points at all, since 0 equals 0.
    Data.ChartAllDated = dated == Data.ChartPointCount;
    return Data.ChartPointCount;
}

int ReadSubgroupTable(
    const TChartCellSource& Table, const QString& DateFormat, TVstupStandardnejNeistoty& Rec, TChartData& Data)
{
    if (Data.ChartSubgroupSizes.empty())
        AllocateChartData(Data);
    ClearPoints(Data);
    Rec.PM_8 = 0;
    for (QString* list : { &Rec.PBM_8, &Rec.VM_8.Text, &Rec.DM_8, &Rec.Meral_8, &Rec.SO_8, &Rec.CLX_8, &Rec.CLR_8,
             &Rec.UCL_8, &Rec.LCL_8, &Rec.UWL_8, &Rec.LWL_8 })
        list->clear();
    int dated = 0;
    // At most 20 value columns are read, even if the table is wider.
    const int lastColumn = std::min(Table.MaxCol(), kChartFirstValueColumn + MaxChartSubgroupSize - 1);
    for (int row = 1; row <= Table.MaxRow() && Data.ChartPointCount < MaxChartPoints; ++row) {
        int count = 0;
        // p is fixed before the columns are scanned; a row with no readable value never opens it,
        // so the next row reuses the number.
        const int p = Data.ChartPointCount + 1;
        for (int col = kChartFirstValueColumn; col <= lastColumn; ++col) {
            double value = 0;
            if (!ReadValue(Table, row, col, value))
                continue;
            // The point opens at the first readable value, so its date and operator are read once
            // per row.
            if (count == 0)
                OpenPoint(Table, row, p, DateFormat, Rec.DM_8, Rec.Meral_8, Data, dated);
            const QString shown = Table.ShownText(row, col);
            // Empty cells are skipped and values are packed: readable values in the first and
            // third columns are stored at indexes 0 and 1, with size 2.
            Data.ChartPointValues[size_t(p)][size_t(count)] = value;
            Data.ChartPointValueTexts[size_t(p)][size_t(count)] = shown;
            Rec.VM_8.Text += shown + QLatin1Char('@');
            Data.ChartSubgroupSizes[size_t(p)] = ++count;
        }
        // Each subgroup's size goes to its own list, in point order, matching the values appended
        // above.
        if (count > 0)
            Rec.PBM_8 += QString::number(count) + QLatin1Char('@');
    }
    Rec.PM_8 = Data.ChartPointCount;
    Data.ChartAllDated = dated == Data.ChartPointCount;
    return Data.ChartPointCount;
}

QString LongestValueMask(const TChartCellSource& Table)
{
    QString longest;
    for (int row = 1; row <= Table.MaxRow(); ++row)
        for (int col = kChartFirstValueColumn; col <= Table.MaxCol(); ++col) {
            const QString text = Table.CellText(row, col).trimmed();
            double value = 0;
            if (text.isEmpty() || !TryStrToFloatNeutral(text, value))
                continue;
            const QString mask = PointValueMask(text);
            // Length decides; on a tie the first mask found stays.
            if (mask.size() > longest.size())
                longest = mask;
        }
    // A table without a numeric value yields "0".
    return longest.isEmpty() ? QStringLiteral("0") : longest;
}

} // namespace orvek
