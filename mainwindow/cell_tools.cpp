// The cell commands that a click on a cell box runs.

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

// The tool keeps references to the dialog factory and to the record access, so both must outlive
// it. Commands open their dialogs through the first and take the lock, look up user names and keep
// the history through the second.
TCellTools::TCellTools(TCellDialogFactory& dialogs, TCellRecordAccess& record)
    : dialogs_(dialogs)
    , record_(record)
{
}

// A null cell does nothing. Otherwise the paused timer object lives until the function returns, so
// the cell's timer stays off through the whole command and through the reload hand-over at the
// end.
void TCellTools::ClickAction(TCell* cell)
{
    if (!cell)
        return;
    TCellTimerOff paused(*cell);
    bool adding = false;
    // The command flags are tested in a fixed order and only the first one set runs. With several
    // flags set, edit wins over view, view over adding a source, and so on down the chain.
    if (CmdEditCell) {
        EditCommand(*cell);
    } else if (CmdViewCell) {
        ViewCommand(*cell);
    } else if (CmdAddUncertainty) {
        adding = true;
        AddUncertainty(*cell);
    } else if (CmdDeleteCell) {
        DeleteSource(*cell);
    } else if (CmdToggleActive) {
        ToggleActive(*cell);
    } else if (CmdEquationToNewEquation) {
        EquationToNewEquation(*cell);
    } else if (CmdQuantityToNewEquation) {
        QuantityToNewEquation(*cell);
    } else if (CmdEquationToQuantity) {
        EquationToQuantity(*cell);
    }
    // The clicked cell's timer is stopped, so its request goes up at once. A new source's
    // request stays on the cell it was added to.
    if (!adding && cell->FReloaded && cell->FParent) {
        cell->FReloaded = false;
        cell->FParent->FReloaded = true;
    }
}

// Editing needs the record's lock. When it cannot be taken, message 1102 names the user holding
// the diagram's lock, and the cell's properties open for viewing instead of editing.
void TCellTools::EditCommand(TCell& cell)
{
    ClearCellCommandsInWindows();
    if (record_.CanLockItem()) {
        EditProperties(&cell);
        return;
    }
    MessageDlg(GetString(1102, { record_.GetUserFullName(DiagramLockOwnerID) }), TMsgDlgType::mtInformation, mbCancel);
    ViewProperties(&cell);
}

void TCellTools::ViewCommand(TCell& cell)
{
    ClearCellCommandsInWindows();
    ViewProperties(&cell);
}

void TCellTools::AddUncertainty(TCell& cell)
{
    // A quantity cell of value type 1 or 2 takes no uncertainty sources, so message 309 ends the
    // command before any dialog opens.
    if (cell.FCellType == kQuantityCell && (cell.FValueType == 1 || cell.FValueType == 2)) {
        MessageDlg(GetString(309), TMsgDlgType::mtError, mbCancel);
        return;
    }
    ClearCellCommandsInWindows();
    if (cell.ChildCount() > 0 && !cell.IsExpanded())
        cell.SetExpanded(true);
    TSourceDialogData data = NewSourceDialogData(cell);
    TCell* owner = QuantityOwning(&cell);
    // The dialog refuses a method while it is being chosen, checked against the sources of the
    // owning quantity. After OK the chosen method is checked once more before anything in the tree
    // changes.
    data.AcceptMethod = [owner](int method) { return CheckMethodAllowed(owner, nullptr, method); };
    // Cancelling the dialog, or EditMode being 0 after it closes, ends the command with the tree
    // unchanged.
    if (!RunCellDialog(dialogs_, dialogs_.CreateSourceDialog(), data) || EditMode == 0)
        return;
    const TVstupStandardnejNeistoty& rec = data.FInput;
    if (!CheckMethodAllowed(owner, nullptr, rec.TSN))
        return;

    // The before text must be taken before AddChild changes the cell. The after text is taken from
    // the new source under heading 614.
    HistoryOriginalValues = HistoryBeforeText(cell);
    // NewCellInfo is a shared record, so it is cleared first to keep fields left over from an
    // earlier addition out of this cell.
    ClearNewCellInfo();
    NewCellInfo.CellType = kUncertaintyCell;
    NewCellInfo.CellName = data.FCellName;
    NewCellInfo.CellComment = data.FComment;
    NewCellInfo.UnitText = cell.FUnit.Text;
    NewCellInfo.CombinedUncertainty = rec.HSN;
    NewCellInfo.Active = data.Active ? 1 : 0;
    NewCellInfo.UncertaintyInput = rec;
    TCell* source = cell.AddChild(NewCellInfo);
    HistoryNewValues = HistoryHeadedText(GetString(614), *source);
    record_.KeepHistory();

    // An uncertainty cell with a source below it is a group: its u comes from them.
    if (cell.FCellType == kUncertaintyCell) {
        cell.SetCombinedUncertainty(QString());
        cell.SetRelativeUncertainty(QString());
    }
    // Only a series method hands its mean on. An active new source transfers it to the owner. An
    // inactive one clears any mean of this record the owner may already hold.
    if (owner && IsSeriesMethod(rec.TSN)) {
        if (source->FActive)
            TransferSeriesMean(*owner, rec);
        else
            ClearSeriesMean(*owner, rec);
    }
    cell.FReloaded = true;
}

void TCellTools::DeleteSource(TCell& cell)
{
    // Only an uncertainty cell with a parent can be deleted. For example, a quantity with two
    // sources, one of them active, refuses deletion of the active one with 247 but lets the
    // inactive one go.
    if (cell.FCellType != kUncertaintyCell || !cell.FParent)
        return;
    TCell& parent = *cell.FParent;
    const int activeSources = parent.ActiveSourceCount();
    const bool lastActiveOfQuantity = parent.FCellType == kQuantityCell && activeSources == 1 && cell.FActive;
    const bool groupWithOneActive
        = parent.FCellType == kUncertaintyCell && parent.ChildCount() > 1 && activeSources == 1;
    if (lastActiveOfQuantity || groupWithOneActive) {
        MessageDlg(GetString(247), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    // When the cell is the only child of a group, the confirmation is 329 with line breaks filled
    // in. In every other case it is 248. Any answer but Yes ends the command unchanged.
    if (parent.FCellType == kUncertaintyCell && parent.ChildCount() == 1) {
        if (MessageDlg(GetString(329, { QStringLiteral("\r"), QStringLiteral("\r\r") }), TMsgDlgType::mtConfirmation,
                mbYes | mbCancel)
            != mrYes)
            return;
    } else if (MessageDlg(GetString(248), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
        return;
    }

    ClearCellCommandsInWindows();
    // The after text is taken while the cell is still in the tree, since the actual removal is
    // left to the parent.
    HistoryNewValues = HistoryHeadedText(GetString(615), cell);
    record_.KeepHistory();
    // An active series source takes the mean it handed to its quantity with it; an
    // inactive one never handed one on.
    if (cell.FActive && cell.ChildCount() == 0)
        if (TCell* owner = QuantityOwning(&parent))
            ClearSeriesMean(*owner, cell.FUncertaintyInput);
    // The parent's timer removes one pending child a tick; an earlier one still waiting
    // goes now, so that it is never forgotten.
    if (parent.FPendingDelete && parent.FPendingDelete != &cell)
        parent.RemoveChild(parent.FPendingDelete);
    parent.FPendingDelete = &cell;
    parent.FReloaded = true;
}

void TCellTools::ToggleActive(TCell& cell)
{
    if (cell.FCellType != kUncertaintyCell || !cell.FParent)
        return;
    // The sole active source cannot be switched off (249).
    if (IsSoleActiveSource(cell)) {
        MessageDlg(GetString(249), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    const bool leaf = cell.ChildCount() == 0;
    const TVstupStandardnejNeistoty& rec = cell.FUncertaintyInput;
    TCell* owner = QuantityOwning(cell.FParent);
    // A series source switched on must be the only one feeding its quantity.
    if (!cell.FActive && leaf && !CheckMethodAllowed(owner, &cell, rec.TSN))
        return;

    ClearCellCommandsInWindows();
    // The heading is chosen from the state before SetActive flips it: 616 when switching off, 617
    // when switching on.
    HistoryNewValues = HistoryHeadedText(cell.FActive ? GetString(616) : GetString(617), cell);
    record_.KeepHistory();
    cell.SetActive(!cell.FActive);
    // A group (a cell with children) is switched without any method check or mean transfer. Only a
    // leaf's own record takes part in those.
    if (leaf && owner && IsSeriesMethod(rec.TSN)) {
        if (cell.FActive)
            TransferSeriesMean(*owner, rec);
        else
            ClearSeriesMean(*owner, rec);
    }
    cell.FReloaded = true;
    cell.RefreshDisplay();
}

void TCellTools::EquationToNewEquation(TCell& cell)
{
    if (cell.FCellType != kEquationCell)
        return;
    ClearCellCommandsInWindows();
    // The dialog is opened with the equation's own data (second argument true). The template marks
    // and the rebuild follow only after OK with EditMode non-zero.
    TEquationDialogData data = NewEquationDialogData(cell, true);
    if (!RunCellDialog(dialogs_, dialogs_.CreateEquationDialog(), data) || EditMode == 0)
        return;
    // The template marks go only when the conversion is confirmed.
    cell.ClearTemplateMarks();
    RebuildAsEquation(cell, data);
    cell.FReloaded = true;
}

void TCellTools::QuantityToNewEquation(TCell& cell)
{
    if (cell.FCellType != kQuantityCell)
        return;
    ClearCellCommandsInWindows();
    TEquationDialogData data = NewEquationDialogData(cell, false);
    if (!RunCellDialog(dialogs_, dialogs_.CreateEquationDialog(), data) || EditMode == 0)
        return;
    // The before text must be taken before ClearTemplateMarks and RebuildAsEquation change the
    // cell. The after text then describes the new equation under heading 618.
    HistoryOriginalValues = HistoryBeforeText(cell);
    cell.ClearTemplateMarks();
    RebuildAsEquation(cell, data);
    HistoryNewValues = HistoryHeadedText(GetString(618), cell);
    record_.KeepHistory();
    cell.FReloaded = true;
    cell.RefreshDisplay();
}

void TCellTools::EquationToQuantity(TCell& cell)
{
    if (cell.FCellType != kEquationCell || !cell.FParent)
        return;
    // The conversion is confirmed (246) before the quantity dialog opens. Declining or cancelling
    // leaves the equation as it was. Once converted, the reload request goes straight to the
    // parent.
    if (MessageDlg(
            GetString(246, { QStringLiteral("\r\r"), QStringLiteral("\r\r") }), TMsgDlgType::mtConfirmation, mbYesNo)
        != mrYes)
        return;
    ClearCellCommandsInWindows();
    TQuantityDialogData data = ConversionQuantityDialogData(cell);
    if (!RunCellDialog(dialogs_, dialogs_.CreateQuantityDialog(), data) || EditMode == 0)
        return;
    HistoryOriginalValues = HistoryBeforeText(cell);
    cell.ClearTemplateMarks();
    RebuildAsQuantity(cell, data);
    HistoryNewValues = HistoryHeadedText(GetString(619), cell);
    record_.KeepHistory();
    cell.FParent->FReloaded = true;
    cell.RefreshDisplay();
}

} // namespace orvek
