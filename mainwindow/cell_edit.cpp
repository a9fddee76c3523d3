// Viewing and editing one cell in the dialog of its kind.

#include "mainwindow/cell_tools.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "mainwindow/cell_dialogs.h"
#include "mainwindow/cell_hand_over.h"
#include "mainwindow/cell_record_access.h"
#include "mainwindow/cell_tool_rules.h"
#include "mainwindow/cell_tool_windows.h"
#include "platform/dialogs.h"

namespace orvek {

void TCellTools::ViewProperties(TCell* cell)
{
    // Without a cell, or while a cell command is pending, no dialog opens.
    if (!cell || IsCellCommandPending())
        return;
    // Viewing changes nothing, so every dialog shows its inputs read-only.
    TEditModeScope viewOnly(0);
    // The kind is chosen in the same order as in EditProperties: equation and quantity cells by
    // type, then any other cell with children as an uncertainty cell, and a childless one as a
    // source. What the dialog returns is ignored, so nothing is taken back.
    if (cell->FCellType == kEquationCell) {
        TEquationDialogData data = EquationDialogDataFor(*cell, false);
        RunCellDialog(dialogs_, dialogs_.CreateEquationDialog(), data);
    } else if (cell->FCellType == kQuantityCell) {
        TQuantityDialogData data = QuantityDialogDataFor(*cell, false);
        RunCellDialog(dialogs_, dialogs_.CreateQuantityDialog(), data);
    } else if (cell->ChildCount() > 0) {
        TUncertaintyCellDialogData data = UncertaintyCellDialogDataFor(*cell, false);
        RunCellDialog(dialogs_, dialogs_.CreateUncertaintyCellDialog(), data);
    } else {
        TSourceDialogData data = SourceDialogDataFor(*cell, false);
        RunCellDialog(dialogs_, dialogs_.CreateSourceDialog(), data);
    }
}

void TCellTools::EditProperties(TCell* cell)
{
    if (!cell)
        return;
    // ShowLockedCell reads DiagramLockOwnerID after LockItem to name the user holding the lock
    // (above 0), so it is cleared first and an id left from an earlier attempt cannot be shown.
    DiagramLockOwnerID = 0;
    bool changedSinceLoaded = false;
    const bool locked = record_.LockItem(&changedSinceLoaded);
    if (IsCellCommandPending())
        return;
    // A refused lock gives a message and then the read-only view of the same cell.
    if (!locked) {
        ShowLockedCell(*cell, changedSinceLoaded);
        return;
    }
    TWindowTimersOff timersOff;
    if (cell->FCellType == kEquationCell)
        EditEquation(*cell);
    else if (cell->FCellType == kQuantityCell)
        EditQuantity(*cell);
    else if (cell->ChildCount() > 0)
        EditUncertaintyCell(*cell);
    else
        EditSource(*cell);
    // The display is refreshed on every path past the lock, also after Cancel.
    cell->RefreshDisplay();
}

void TCellTools::ShowLockedCell(TCell& cell, bool changedSinceLoaded)
{
    QString text;
    // A change since loading takes precedence over a known lock owner. Only the general text, with
    // neither case, gets the lock's failure reason added when that reason is not empty.
    if (changedSinceLoaded)
        text = GetString(22250);
    else if (DiagramLockOwnerID > 0)
        text = GetString(1102, { record_.GetUserFullName(DiagramLockOwnerID) });
    else
        text = GetString(22251);
    if (!changedSinceLoaded && DiagramLockOwnerID <= 0)
        if (const QString reason = record_.LockFailureReason(); !reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
    MessageDlg(text, TMsgDlgType::mtInformation, mbCancel);
    ViewProperties(&cell);
}

void TCellTools::EditEquation(TCell& cell)
{
    TEquationDialogData data = EquationDialogDataFor(cell, true);
    // Nothing is taken back after Cancel, without a dialog, or when EditMode is 0.
    if (!RunCellDialog(dialogs_, dialogs_.CreateEquationDialog(), data) || EditMode == 0)
        return;
    // The before-text is taken after OK but before TakeBackEquation changes the cell.
    HistoryOriginalValues = HistoryBeforeText(cell);
    TakeBackEquation(cell, data);
    // The rows may have changed the children, so the equation is always recalculated.
    FinishEdit(cell, true);
}

void TCellTools::EditQuantity(TCell& cell)
{
    TQuantityDialogData data = QuantityDialogDataFor(cell, true);
    if (!RunCellDialog(dialogs_, dialogs_.CreateQuantityDialog(), data) || EditMode == 0)
        return;
    HistoryOriginalValues = HistoryBeforeText(cell);
    FinishEdit(cell, TakeBackQuantity(cell, data));
}

void TCellTools::EditUncertaintyCell(TCell& cell)
{
    TUncertaintyCellDialogData data = UncertaintyCellDialogDataFor(cell, true);
    if (!RunCellDialog(dialogs_, dialogs_.CreateUncertaintyCellDialog(), data) || EditMode == 0)
        return;
    // The before-text is read before the take-back, but it is kept as history only when the
    // take-back succeeds. A failed one ends with no history and no recalculation.
    const QString before = HistoryBeforeText(cell);
    bool activeChanged = false;
    if (!TakeBackUncertaintyCell(cell, data, activeChanged))
        return;
    HistoryOriginalValues = before;
    FinishEdit(cell, activeChanged);
}

void TCellTools::EditSource(TCell& cell)
{
    TSourceDialogData data = SourceDialogDataFor(cell, true);
    TCell* owner = QuantityOwning(cell.FParent);
    TCell* source = &cell;
    // Both pointers are captured by value, so the dialog can ask on OK whether the method is
    // allowed for this source under its owning quantity.
    data.AcceptMethod = [owner, source](int method) { return CheckMethodAllowed(owner, source, method); };
    if (!RunCellDialog(dialogs_, dialogs_.CreateSourceDialog(), data) || EditMode == 0)
        return;
    // A dialog that did not ask while it was open is checked now; refused, nothing
    // is taken back.
    if (!CheckMethodAllowed(owner, source, data.FInput.TSN))
        return;
    HistoryOriginalValues = HistoryBeforeText(cell);
    FinishEdit(cell, TakeBackSource(cell, data));
}

void TCellTools::FinishEdit(TCell& cell, bool changed)
{
    // History is written on both paths. Only a change asks for recalculation; otherwise only
    // CellTreeChanged is set.
    HistoryNewValues = DescribeOneCell(cell);
    record_.KeepHistory();
    if (changed)
        RequestRecalculation(cell);
    else
        CellTreeChanged = true;
}

// The parent is marked reloaded, or the cell itself when it has no parent. For example, editing a
// quantity's child marks that quantity.
void TCellTools::RequestRecalculation(TCell& cell)
{
    (cell.FParent ? cell.FParent : &cell)->FReloaded = true;
}

} // namespace orvek
