/*
 * Turns the answers of the equation-cell dialog into the data of a new equation.
 * RunNewEquationDialog opens the dialog as a new, editable cell, can let the caller's Refusal
 * check each attempt to accept, and copies the typed values into the caller's data only after the
 * dialog returns 1.
 */
#include "mainwindow/ui/equation_dialog_provider.h"

#include "mainwindow/cell_dialogs.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace orvek {

// Rebuilds To from scratch: copies the cell fields and appends one row per entry of
// From.Quantities.
void NewEquationFromDialog(const TEquationDialogData& from, TNewEquationDialogData& to)
{
    // Resetting first also clears CellNameMaxLength and Refusal, which is why RunNewEquationDialog
    // restores Refusal afterwards.
    to = TNewEquationDialogData();
    to.CellName = from.FCellName;
    to.CellComment = from.FComment;
    to.Symbol = from.FSymbol;
    to.QuantityName = from.FQuantityName;
    to.UnitText = from.FUnit;
    to.Coverage = from.FCoverage;
    to.CoverageFactor = from.FCoverageFactor;
    to.Equation = from.FEquation;
    to.CorrelationMatrix = from.FCorrelationMatrix;
    // Quantities is indexed from 1 to Count inclusive; with Count 0 no rows are added.
    for (int i = 1; i <= from.Quantities.Count; ++i) {
        const auto& row = from.Quantities[i];
        to.Rows.append({ row.Symbol, row.UnitText, row.QuantityName, row.ValueType });
    }
}

bool EquationDialogProvider::RunNewEquationDialog(const QString& caption, TNewEquationDialogData& data)
{
    TEquationDialogData dialogData;
    dialogData.FIsNewCell = true;
    dialogData.Editing = true;
    dialogData.RowsAsNew = true;
    dialogData.Caption = caption;
    TfOrvek5 dialog(AskingWindow());
    dialog.Load(dialogData);
    // A limit of 0 or less leaves the field's own maximum; otherwise the smaller of the two is
    // kept.
    if (data.CellNameMaxLength > 0)
        dialog.Edit_NazovBunky->setMaxLength(std::min(dialog.Edit_NazovBunky->maxLength(), data.CellNameMaxLength));
    // Kept in a local because NewEquationFromDialog resets Data, Refusal included.
    const auto refusal = data.Refusal;
    if (refusal)
        dialog.FAcceptResult = [&dialog, &dialogData, &refusal] {
            TEquationDialogData typed = dialogData;
            dialog.ReadBack(typed);
            TNewEquationDialogData result;
            NewEquationFromDialog(typed, result);
            return refusal(result);
        };
    // Any result other than 1 leaves Data untouched.
    if (dialog.ShowModal() != 1)
        return false;
    dialog.ReadBack(dialogData);
    NewEquationFromDialog(dialogData, data);
    data.Refusal = refusal;
    return true;
}

} // namespace orvek
