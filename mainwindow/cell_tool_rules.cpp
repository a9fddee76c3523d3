/*
 * Helpers the cell dialogs share: finding the quantity a source belongs to and reading the mean of
 * a series source. They also move that mean to or from the quantity, check a method against the
 * owner and add a default source. Others collect before-and-after texts for the change history and
 * switch EditMode for one scope. The mean helpers write the quantity only when its value is
 * unlocked.
 */
#include "mainwindow/cell_tool_rules.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/string_table.h"
#include "database/diagram_change_texts.h"
#include "engine/cell.h"
#include "platform/dialogs.h"
#include "richtext/cell_description.h"
#include "richtext/report_texts.h"

namespace orvek {

// Climbs past nested uncertainty cells to the first other ancestor; a cell of another kind is
// returned as is, and a chain of uncertainty cells with no other ancestor gives null.
TCell* QuantityOwning(TCell* cell)
{
    while (cell && cell->FCellType == kUncertaintyCell)
        cell = cell->FParent;
    return cell;
}

// Exactly the methods for which SeriesMeanAndUncertainty reads a mean.
bool IsSeriesMethod(int method)
{
    return method == 6 || method == 7 || method == 13 || method == 14;
}

namespace {

// The mean of a series record and the uncertainty the dialog shows it with.
bool SeriesMeanAndUncertainty(const TVstupStandardnejNeistoty& rec, QString& mean, QString& u)
{
    switch (rec.TSN) {
    case 6:
        mean = rec.AP_3;
        u = rec.SOPr_3;
        return true;
    case 7:
        mean = rec.AP_4;
        u = rec.SOPr_4;
        return true;
    case 13:
        mean = rec.AP_9;
        u = rec.SO_9;
        return true;
    case 14:
        mean = rec.AP_10;
        u = rec.SO_10;
        return true;
    default:
        return false;
    }
}

} // namespace

// Empty for any other method, as the mean is then never assigned.
QString SeriesMean(const TVstupStandardnejNeistoty& rec)
{
    QString mean, u;
    SeriesMeanAndUncertainty(rec, mean, u);
    return mean;
}

bool TransferSeriesMean(TCell& quantity, const TVstupStandardnejNeistoty& rec)
{
    const QString mean = SeriesMean(rec);
    // An empty mean (no readings yet) never wipes the value the quantity holds.
    if (mean.isEmpty() || quantity.FValue.Lock != 0)
        return false;
    quantity.SetValue(mean);
    quantity.SetValueTransferred(1);
    return true;
}

// Clears the value only when the series mean is non-empty and the value came by transfer. It must
// also be unlocked and equal either the stored mean or the mean as displayed.
bool ClearSeriesMean(TCell& quantity, const TVstupStandardnejNeistoty& rec)
{
    QString mean, u;
    if (!SeriesMeanAndUncertainty(rec, mean, u) || mean.isEmpty())
        return false;
    if (quantity.FValueTransferred == 0 || quantity.FValue.Lock != 0)
        return false;
    // The source dialog hands on the mean as it displays it, rounded to the digits of
    // its uncertainty; the cell commands hand on the stored mean.
    QString shown, shownU;
    FormatValueAndUncertainty(mean, u, shown, shownU);
    const QString& value = quantity.FValue.Text;
    if (value != mean && value != shown)
        return false;
    quantity.SetValue(QString());
    quantity.SetValueTransferred(0);
    return true;
}

// Without an owner every method is allowed; a refused method shows error 1066 with the method's
// name and returns false.
bool CheckMethodAllowed(TCell* owner, TCell* source, int method)
{
    if (!owner || owner->IsMethodAllowed(source, method))
        return true;
    MessageDlg(GetString(1066, { GetEvaluationMethodName(method) }), TMsgDlgType::mtError, mbCancel);
    return false;
}

// The new source is named with text 324 and the quantity's symbol, takes its unit, starts active
// with a cleared input, and is returned as added.
TCell* AddNewSource(TCell& quantity)
{
    ClearNewCellInfo();
    NewCellInfo.CellType = kUncertaintyCell;
    NewCellInfo.CellName = GetString(324) + QStringLiteral(" ") + quantity.FSymbol.Text;
    NewCellInfo.UnitText = quantity.FUnit.Text;
    ClearUncertaintyInput(NewCellInfo.UncertaintyInput);
    NewCellInfo.Active = 1;
    return quantity.AddChild(NewCellInfo);
}

// Only the first call per cell records its before text, so later calls in the same batch keep the
// earliest state.
void TValuesChangeHistory::Before(TCell& cell)
{
    if (cells_.contains(&cell))
        return;
    cells_ << &cell;
    before_ << HistoryBeforeText(cell);
}

// The after texts describe the cells as they are now; both lists are then emptied so the next
// batch starts fresh. With nothing recorded the history texts are left untouched.
bool TValuesChangeHistory::Take(const QString& heading)
{
    if (cells_.isEmpty())
        return false;
    QStringList after;
    for (TCell* cell : std::as_const(cells_))
        after << DescribeOneCell(*cell);
    // Blocks are separated by "\r\r", and the heading leads only the new values.
    HistoryOriginalValues = before_.join(QStringLiteral("\r\r"));
    HistoryNewValues = heading + QStringLiteral("\r\r") + after.join(QStringLiteral("\r\r"));
    cells_.clear();
    before_.clear();
    return true;
}

// Saves EditMode and sets Mode; the destructor restores the saved value, so nested scopes unwind
// in reverse order.
TEditModeScope::TEditModeScope(quint8 mode)
    : saved_(EditMode)
{
    EditMode = mode;
}

TEditModeScope::~TEditModeScope()
{
    EditMode = saved_;
}

} // namespace orvek
