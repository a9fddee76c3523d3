/*
 * Moves a cell's fields into the data records of the equation, quantity, uncertainty and source
 * dialogs, and writes the dialog results back into the cell. The hand-over functions always copy
 * texts and results, but copy lock flags only when editing, so a viewing dialog gets no locks from
 * the cell. The take-back functions go through the cell's setters. For an equation they also
 * update the child quantities from the dialog's rows, and for a source they move a series mean to
 * or from the owning quantity. RebuildAsEquation and RebuildAsQuantity change the cell's kind,
 * discarding its children and creating new ones from the dialog.
 */
#include "mainwindow/cell_hand_over.h"

#include "core/common_vars.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/diagram_host.h"
#include "engine/expression.h"
#include "mainwindow/cell_tool_rules.h"
#include "richtext/report_format.h"

#include <vector>

namespace orvek {

// True only for an active uncertainty cell whose parent is a quantity or uncertainty cell
// reporting exactly one active source; the dialog records below then leave the Active switch
// disabled.
bool IsSoleActiveSource(const TCell& cell)
{
    const TCell* parent = cell.FParent;
    // A root cell has no parent, and the parent test comes before any use of it, so the chain
    // stops there and returns false.
    return cell.FCellType == kUncertaintyCell && cell.FActive && parent
        && (parent->FCellType == kQuantityCell || parent->FCellType == kUncertaintyCell)
        && parent->ActiveSourceCount() == 1;
}

// ---------------------------------------------------------------------------------
// Hand-over

namespace {

// The equation dialog on Cell with the cell's texts, without locks.
TEquationDialogData EquationDialogTexts(TCell& cell, bool editing)
{
    // Shared start of EquationDialogDataFor and NewEquationDialogData: it sets the texts and the
    // edit flag but no lock field, which each caller fills as it needs.
    TEquationDialogData d;
    d.FCell = &cell;
    d.Editing = editing;
    d.Caption = GetString(236);
    d.FCellName = cell.FCellName.Text;
    d.FComment = cell.FCellComment.Text;
    d.FSymbol = cell.FSymbol.Text;
    d.FQuantityName = cell.FQuantityName.Text;
    d.FUnit = cell.FUnit.Text;
    return d;
}

} // namespace

// Results and texts are handed over in both modes; the typed equation and all locks go only when
// editing, while viewing gets the normalised equation instead.
TEquationDialogData EquationDialogDataFor(TCell& cell, bool editing)
{
    TEquationDialogData d = EquationDialogTexts(cell, editing);
    d.FCoverage = cell.FCoverage;
    d.FCoverageFactor = cell.FCoverageFactor.Text;
    d.FCorrelationMatrix = cell.FCorrelationMatrix.Text;
    d.FValue = cell.FValue.Text;
    d.FCombinedUncertainty = cell.FCombinedUncertainty;
    d.FRelativeUncertainty = cell.FRelativeUncertainty;
    d.FExpandedUncertainty = cell.FExpandedUncertainty;
    d.FRelativeExpandedUncertainty = cell.FRelativeExpandedUncertainty;
    // Degrees of freedom reach the dialog as the integer-part text of the stored value.
    d.DegreesOfFreedom = IntegerPartText(cell.FDegreesOfFreedom);
    if (editing) {
        d.FEquation = cell.FEquation;
        d.FCellNameLock = cell.FCellName.Lock;
        d.FCommentLock = cell.FCellComment.Lock;
        d.FSymbolLock = cell.FSymbol.Lock;
        d.FQuantityNameLock = cell.FQuantityName.Lock;
        d.FUnitLock = cell.FUnit.Lock;
        d.FEquationLock = cell.FEquationLock;
        d.FCoverageLock = cell.FCoverageLock;
        d.FCoverageFactorLock = cell.FCoverageFactor.Lock;
        d.FCorrelationMatrixLock = cell.FCorrelationMatrix.Lock;
    } else {
        // Viewing shows the normalised form of the equation, not the text the user typed.
        d.FEquation = cell.FNormalizedEquation;
    }
    // The variable list is built into the shared EquationVariables and copied from there, so this
    // call must come right before the copy or the dialog gets the list left by an earlier cell.
    cell.FillEquationVariableList();
    d.Quantities = EquationVariables;
    return d;
}

// Value type 2 adds the sum formula and its details; the parent's whole equation, without blanks,
// is shown for any cell that has a parent.
TQuantityDialogData QuantityDialogDataFor(const TCell& cell, bool editing)
{
    TQuantityDialogData d;
    d.FEditingAllowed = editing;
    d.FCellName = cell.FCellName.Text;
    d.FComment = cell.FCellComment.Text;
    d.FValueType = cell.FValueType;
    d.FSymbol = cell.FSymbol.Text;
    d.FQuantityName = cell.FQuantityName.Text;
    d.FUnit = cell.FUnit.Text;
    d.FValue = cell.FValue.Text;
    d.FValueTransferred = cell.FValueTransferred;
    d.FCombinedUncertainty = cell.FCombinedUncertainty;
    d.FRelativeUncertainty = cell.FRelativeUncertainty;
    // Other value types leave both sum formula fields at the record's defaults.
    if (cell.FValueType == 2) {
        d.FSumFormula = cell.FSumFormula.Text;
        d.FSumFormulaDetails = cell.FSumFormulaDetails.Text;
    }
    // Without editing no lock is copied; the sum formula locks follow only for value type 2, as
    // their texts do.
    if (editing) {
        d.FCellNameLock = cell.FCellName.Lock;
        d.FCommentLock = cell.FCellComment.Lock;
        d.FValueTypeLock = cell.FValueTypeLock;
        d.FQuantityNameLock = cell.FQuantityName.Lock;
        d.FUnitLock = cell.FUnit.Lock;
        d.FValueLock = cell.FValue.Lock;
        if (cell.FValueType == 2) {
            d.FSumFormulaLock = cell.FSumFormula.Lock;
            d.FSumFormulaDetailsLock = cell.FSumFormulaDetails.Lock;
        }
    }
    // The normalised equation already holds its left side; EquationLine writes it once.
    if (const TCell* parent = cell.FParent)
        d.WholeEquation = EquationLine(parent->FSymbol.Text, parent->FNormalizedEquation).remove(QLatin1Char(' '));
    d.DegreesOfFreedom = IntegerPartText(cell.FDegreesOfFreedom);
    return d;
}

// Name and comment locks follow only when editing; the Active switch is enabled only when editing
// and the cell is not its parent's one active source.
TUncertaintyCellDialogData UncertaintyCellDialogDataFor(const TCell& cell, bool editing)
{
    TUncertaintyCellDialogData d;
    d.FCellName = cell.FCellName.Text;
    d.FComment = cell.FCellComment.Text;
    if (editing) {
        d.FCellNameLock = cell.FCellName.Lock;
        d.FCommentLock = cell.FCellComment.Lock;
    }
    d.FUnit = cell.FUnit.Text;
    d.FDegreesOfFreedom = IntegerPartText(cell.FDegreesOfFreedom);
    d.FCombinedUncertainty = cell.FCombinedUncertainty;
    d.Active = cell.FActive;
    d.ActiveEnabled = editing && !IsSoleActiveSource(cell);
    return d;
}

TSourceDialogData SourceDialogDataFor(TCell& cell, bool editing)
{
    TSourceDialogData d;
    d.FOwnerCell = cell.FParent;
    // The owner is the parent of the source being opened, and 0 marks an existing source.
    d.FIsNewSource = 0;
    d.Editing = editing;
    d.FCellName = cell.FCellName.Text;
    d.FComment = cell.FCellComment.Text;
    if (editing) {
        d.FCellNameLock = cell.FCellName.Lock;
        d.FCommentLock = cell.FCellComment.Lock;
    }
    d.FUnit = cell.FUnit.Text;
    d.FInput = cell.FUncertaintyInput;
    d.Active = cell.FActive;
    // The Active switch needs editing, more than one active source under the parent, and no Active
    // lock on the cell.
    d.ActiveEnabled = editing && !IsSoleActiveSource(cell) && cell.FActiveLock == 0;
    return d;
}

// For a source still to be added under Cell, which is here the owner itself: the name is text 324
// followed by the owner's cell name, and the source starts active and editable.
TSourceDialogData NewSourceDialogData(TCell& cell)
{
    TSourceDialogData d;
    d.FOwnerCell = &cell;
    d.FIsNewSource = 1;
    d.Editing = true;
    d.FCellName = GetString(324) + QStringLiteral(" ") + cell.FCellName.Text;
    d.FUnit = cell.FUnit.Text;
    // The input is cleared before the method number is set, so the new source starts from an empty
    // record with method 1.
    ClearUncertaintyInput(d.FInput);
    d.FInput.TSN = 1;
    d.Active = true;
    d.ActiveEnabled = true;
    return d;
}

// Prepares the equation dialog for turning Cell into an equation: texts come from the cell, the
// symbol is locked, coverage starts at 3 with factor "2", and RowsAsNew is set.
TEquationDialogData NewEquationDialogData(TCell& cell, bool keepEquation)
{
    TEquationDialogData d = EquationDialogTexts(cell, true);
    d.FSymbolLock = 1;
    d.FCoverage = 3;
    d.FCoverageFactor = QStringLiteral("2");
    // With keepEquation the cell's equation and its expanded uncertainties go along; otherwise
    // they stay at the record's defaults.
    if (keepEquation) {
        d.FEquation = cell.FEquation;
        d.FExpandedUncertainty = cell.FExpandedUncertainty;
        d.FRelativeExpandedUncertainty = cell.FRelativeExpandedUncertainty;
    }
    d.RowsAsNew = true;
    return d;
}

// Conversion mode, editable, with value type 0, and with unit, quantity name and value type locked
// whatever the cell's own locks are.
TQuantityDialogData ConversionQuantityDialogData(const TCell& cell)
{
    TQuantityDialogData d;
    d.FEditingAllowed = true;
    d.ConversionMode = true;
    d.FCellName = cell.FCellName.Text;
    d.FComment = cell.FCellComment.Text;
    d.FValue = cell.FValue.Text;
    d.FSymbol = cell.FSymbol.Text;
    d.FUnit = cell.FUnit.Text;
    d.FUnitLock = 1;
    d.FQuantityName = cell.FQuantityName.Text;
    d.FQuantityNameLock = 1;
    d.FValueType = 0;
    d.FValueTypeLock = 1;
    return d;
}

// ---------------------------------------------------------------------------------
// Take-back

namespace {

void TakeComment(TCell& cell, bool changed, const QString& comment)
{
    // An untouched comment is not written back, so its record is left as it was.
    if (changed)
        cell.SetCellComment(comment);
}

// The child that row Row stands for: by cell number, then by symbol; never a child
// another row took.
TCell* MatchRow(
    const TInfo_o_bunke_typu_velicina& row, const std::vector<TCell*>& children, std::vector<bool>& used, bool bySymbol)
{
    // The first unused child that matches wins; with two children of one symbol, rows take them in
    // child order.
    for (size_t i = 0; i < children.size(); ++i) {
        if (used[i])
            continue;
        const bool match = bySymbol ? children[i]->FSymbol.Text == row.Symbol : children[i]->FId == row.CellId;
        if (match) {
            // Marking the child keeps a later row, or the symbol pass, from taking it again.
            used[i] = true;
            return children[i];
        }
    }
    return nullptr;
}

// Returns at once when symbol, unit, quantity name and, for a quantity cell, value type all match,
// so an unchanged child is neither written nor refreshed.
void ApplyRowToChild(const TInfo_o_bunke_typu_velicina& row, TCell& child)
{
    const bool isQuantity = child.FCellType == kQuantityCell;
    // Only a quantity cell can change its value type through a row.
    const bool typeChanges = isQuantity && row.ValueType != child.FValueType;
    if (!typeChanges && row.Symbol == child.FSymbol.Text && row.UnitText == child.FUnit.Text
        && row.QuantityName == child.FQuantityName.Text)
        return;
    // Symbol and unit are set before any source is added, so AddNewSource names the new source
    // after the new symbol and gives it the new unit.
    child.SetSymbol(row.Symbol);
    child.SetUnit(row.UnitText);
    child.SetQuantityName(row.QuantityName);
    // From type 1 or 2 to 0 a source is added; from 0 to another type the sources are deleted;
    // between 1 and 2 only the type changes. Example: child type 0, row type 2: all children go,
    // the transfer flag is cleared, then the type becomes 2.
    if (typeChanges) {
        if (row.ValueType == 0) {
            AddNewSource(child);
        } else if (child.FValueType == 0) {
            child.DeleteAllChildren();
            // Without sources no value can be transferred from one.
            child.SetValueTransferred(0);
        }
        // The type is stored last because the branch above reads the child's old type.
        child.SetValueType(row.ValueType);
    }
    child.RefreshDisplay();
    child.PropagateUnitToSources();
}

// Rows are numbered from 1 to Count, so matched has Count + 1 slots with slot 0 unused. Rows with
// no matching child and children with no row are left alone.
void ApplyQuantityRows(TCell& cell, const TInfo_o_bunkach_typu_velicina& rows)
{
    // Uncertainty children are no candidates; only the other children can stand for a row.
    std::vector<TCell*> children;
    for (int i = 0; i < cell.ChildCount(); ++i)
        if (cell.Child(i)->FCellType != kUncertaintyCell)
            children.push_back(cell.Child(i));
    std::vector<bool> used(children.size(), false);
    std::vector<TCell*> matched(size_t(rows.Count) + 1, nullptr);
    // The first pass matches only rows with a positive cell number, so such a row keeps its own
    // child even when an earlier row shares its symbol.
    for (int i = 1; i <= rows.Count; ++i)
        if (rows[i].CellId > 0)
            matched[size_t(i)] = MatchRow(rows[i], children, used, false);
    // Rows still unmatched then try by symbol among the children left. Example: row 1 without
    // number and symbol "x", row 2 with number 5: row 2 takes the child with FId 5 first, row 1
    // the first other child with symbol "x".
    for (int i = 1; i <= rows.Count; ++i)
        if (!matched[size_t(i)])
            matched[size_t(i)] = MatchRow(rows[i], children, used, true);
    // Children are changed only after both passes, so matching sees the symbols as they were
    // before any row is applied.
    for (int i = 1; i <= rows.Count; ++i)
        if (matched[size_t(i)])
            ApplyRowToChild(rows[i], *matched[size_t(i)]);
}

// Compares only method, HSN, degrees-of-freedom text and series mean; other input fields may
// differ without counting.
bool ResultsDiffer(const TVstupStandardnejNeistoty& a, const TVstupStandardnejNeistoty& b)
{
    return a.TSN != b.TSN || a.HSN != b.HSN || GetDegreesOfFreedomText(a) != GetDegreesOfFreedomText(b)
        || SeriesMean(a) != SeriesMean(b);
}

// A lock holds at level 1 only; level 2 edits templates, locks included.
bool MayChange(quint8 lock)
{
    return lock == 0 || EditMode == 2;
}

void ClearQuantityFields(TCell& cell)
{
    // Resets value type, transfer flag and both sum formula records, so the rebuilt kind keeps
    // none of the old kind's quantity data.
    cell.SetValueType(0);
    cell.SetValueTransferred(0);
    cell.SetSumFormula(TStringRec());
    cell.SetSumFormulaDetails(TStringRec());
}

} // namespace

// Every field is written whether or not it changed, except the comment, which follows its changed
// flag; the symbol is not taken back.
void TakeBackEquation(TCell& cell, const TEquationDialogData& data)
{
    cell.SetCellName(data.FCellName);
    TakeComment(cell, data.FCommentChanged, data.FComment);
    cell.SetEquation(data.FEquation);
    cell.SetCoverage(data.FCoverage);
    cell.SetCoverageFactor(data.FCoverageFactor);
    cell.SetCorrelationMatrix(data.FCorrelationMatrix);
    cell.SetExpandedUncertainty(data.FExpandedUncertainty);
    cell.SetUnit(data.FUnit);
    cell.SetQuantityName(data.FQuantityName);
    // The unit reaches the sources before the rows are applied; ApplyRowToChild then propagates
    // again for each child it changes.
    cell.PropagateUnitToSources();
    ApplyQuantityRows(cell, data.Quantities);
}

// Returns true when the values were taken or the cell has value type 2. Value, combined and
// relative uncertainty are taken together, and only when the type changes or the compared fields
// differ.
bool TakeBackQuantity(TCell& cell, const TQuantityDialogData& data)
{
    cell.SetCellName(data.FCellName);
    TakeComment(cell, data.FCommentChanged, data.FComment);
    cell.SetUnit(data.FUnit);
    cell.SetQuantityName(data.FQuantityName);
    bool changed = false;
    // takeValues sets changed, so the result tracks whether the values were written.
    auto takeValues = [&] {
        cell.SetValue(data.FValue);
        cell.SetCombinedUncertainty(data.FCombinedUncertainty);
        cell.SetRelativeUncertainty(data.FRelativeUncertainty);
        changed = true;
    };
    // The cell still has its old type here; SetValueType comes last. Example: old type 0, new type
    // 1: values taken, sources deleted, transfer flag cleared, type set to 1, result true.
    if (data.FValueType != cell.FValueType) {
        takeValues();
        if (cell.FValueType == 0) {
            cell.DeleteAllChildren();
            cell.SetValueTransferred(0);
        } else if (data.FValueType == 0) {
            // Going to type 0, the cell's own uncertainty input is cleared and a fresh source is
            // added under it.
            cell.EditUncertaintyInput([](TVstupStandardnejNeistoty& input) { ClearUncertaintyInput(input); });
            AddNewSource(cell);
        }
        cell.SetValueType(data.FValueType);
    } else if (cell.FValueType == 1) {
        if (data.FValue != cell.FValue.Text)
            takeValues();
    } else if (data.FValue != cell.FValue.Text || data.FCombinedUncertainty != cell.FCombinedUncertainty) {
        takeValues();
    }
    // Type 2 always writes both sum formula records and sets the degrees of freedom to the fixed
    // text, and so always reports a change.
    if (cell.FValueType == 2) {
        cell.SetSumFormula(data.FSumFormula);
        cell.SetSumFormulaDetails(data.FSumFormulaDetails);
        cell.SetDegreesOfFreedom(QStringLiteral("Nekonecno"));
        changed = true;
    }
    cell.PropagateUnitToSources();
    return changed;
}

// Each field is written only when its lock allows it in the current edit mode and the dialog's
// value differs; activeChanged reports the Active switch on its own, beside the overall result.
bool TakeBackUncertaintyCell(TCell& cell, const TUncertaintyCellDialogData& data, bool& activeChanged)
{
    bool changed = false;
    activeChanged = false;
    // Unlike the comment, the name needs no changed flag; a differing text is enough.
    if (MayChange(cell.FCellName.Lock) && cell.FCellName.Text != data.FCellName) {
        cell.SetCellName(data.FCellName);
        changed = true;
    }
    if (data.FCommentChanged && MayChange(cell.FCellComment.Lock) && cell.FCellComment.Text != data.FComment) {
        cell.SetCellComment(data.FComment);
        changed = true;
    }
    if (MayChange(cell.FActiveLock) && cell.FActive != data.Active) {
        cell.SetActive(data.Active);
        changed = activeChanged = true;
    }
    return changed;
}

// Returns true when the active state flips, the owning quantity's value or transfer flag changes,
// or the uncertainty results change for a source that is or was active.
bool TakeBackSource(TCell& cell, const TSourceDialogData& data)
{
    // The old state is saved before the setters run, since the comparisons below need both states.
    const bool wasActive = cell.FActive;
    const TVstupStandardnejNeistoty before = cell.FUncertaintyInput;
    cell.SetCellName(data.FCellName);
    TakeComment(cell, data.FCommentChanged, data.FComment);
    cell.SetActive(data.Active);
    cell.SetUncertaintyInput(data.FInput);
    bool changed = wasActive != data.Active;

    // The mean goes to the quantity the source belongs to, also from inside a group.
    if (TCell* owner = QuantityOwning(cell.FParent)) {
        const QString oldValue = owner->FValue.Text;
        const quint8 oldFlag = owner->FValueTransferred;
        // Three cases, in this order. If the source is active without handing on the mean, the
        // flag may be taken away. If it is active and hands the mean on to an unlocked value, the
        // mean becomes the value. If it was switched off while handing the mean on, value and flag
        // are cleared.
        if (data.Active && !data.FHandsMean && owner->FValueTransferred) {
            // Only a computation of a series source that gave no mean takes the flag
            // away; a comment-only OK ran none and another kind of source never
            // handed the mean on.
            const bool series = IsSeriesMethod(before.TSN) || IsSeriesMethod(data.FInput.TSN);
            if (series && ResultsDiffer(before, data.FInput))
                owner->SetValueTransferred(0);
        } else if (data.Active && data.FHandsMean && owner->FValue.Lock == 0) {
            owner->SetValue(data.FMeanText);
            owner->SetValueTransferred(data.FMeanText.isEmpty() ? 0 : 1);
        } else if (wasActive && !data.Active && data.FHandsMean && owner->FValue.Lock == 0) {
            owner->SetValue(QString());
            owner->SetValueTransferred(0);
        }
        // The change is judged against the saved values, so writing the same value back does not
        // count.
        if (owner->FValue.Text != oldValue || owner->FValueTransferred != oldFlag)
            changed = true;
    }

    const QString dof = GetDegreesOfFreedomText(data.FInput);
    // HSN and degrees of freedom are written together when either differs. Example: a source
    // inactive before and after gets its new HSN stored, but changed keeps its value.
    if (cell.FCombinedUncertainty != data.FInput.HSN || cell.FDegreesOfFreedom != dof) {
        cell.SetCombinedUncertainty(data.FInput.HSN);
        cell.SetDegreesOfFreedom(dof);
        if (wasActive || data.Active)
            changed = true;
    }
    return changed;
}

// Deletes the children, clears the quantity fields, writes the dialog texts and empties value and
// uncertainties. Then it creates one quantity child per dialog row, and each child of value type 0
// gets a new source.
void RebuildAsEquation(TCell& cell, const TEquationDialogData& data)
{
    // The TSuspendedUpdates object lives to the end of the function, around every change below.
    TSuspendedUpdates hidden(cell.Host(), true);
    cell.SetExpanded(true);
    cell.DeleteAllChildren();
    cell.SetCellType(kEquationCell);
    ClearQuantityFields(cell);
    cell.SetCellName(data.FCellName);
    TakeComment(cell, data.FCommentChanged, data.FComment);
    cell.SetQuantityName(data.FQuantityName);
    cell.SetUnit(data.FUnit);
    cell.SetSymbol(data.FSymbol);
    cell.SetEquation(data.FEquation);
    cell.SetCorrelationMatrix(data.FCorrelationMatrix);
    cell.SetCoverage(data.FCoverage);
    cell.SetCoverageFactor(data.FCoverageFactor);
    cell.SetValue(QString());
    cell.SetCombinedUncertainty(QString());
    cell.SetRelativeUncertainty(QString());
    const TInfo_o_bunkach_typu_velicina& rows = data.Quantities;
    for (int i = 1; i <= rows.Count; ++i) {
        const TInfo_o_bunke_typu_velicina& row = rows[i];
        // NewCellInfo is a shared global that AddNewSource also fills for the previous row's
        // source, so it is cleared again for each row.
        ClearNewCellInfo();
        NewCellInfo.CellType = kQuantityCell;
        // A row without a cell name uses its symbol: an empty name with symbol "m" gives a child
        // named "m".
        NewCellInfo.CellName = row.CellName.isEmpty() ? row.Symbol : row.CellName;
        NewCellInfo.CellComment = row.CellComment;
        NewCellInfo.Symbol = row.Symbol;
        NewCellInfo.QuantityName = row.QuantityName;
        NewCellInfo.UnitText = row.UnitText;
        NewCellInfo.ValueType = row.ValueType;
        NewCellInfo.Active = 1;
        TCell* quantity = cell.AddChild(NewCellInfo);
        // The type is read from the created child, and only type 0 gets a source.
        if (quantity->FValueType == 0)
            AddNewSource(*quantity);
    }
}

// Deletes the children, clears the quantity fields and takes the dialog's texts and value. It then
// empties the uncertainties and every field only an equation holds.
void RebuildAsQuantity(TCell& cell, const TQuantityDialogData& data)
{
    TSuspendedUpdates hidden(cell.Host(), true);
    cell.DeleteAllChildren();
    cell.SetCellType(kQuantityCell);
    ClearQuantityFields(cell);
    cell.SetCellName(data.FCellName);
    TakeComment(cell, data.FCommentChanged, data.FComment);
    cell.SetValue(data.FValue);
    cell.SetSymbol(data.FSymbol);
    cell.SetUnit(data.FUnit);
    cell.SetQuantityName(data.FQuantityName);
    cell.SetCombinedUncertainty(QString());
    cell.SetRelativeUncertainty(QString());
    // What only an equation cell holds goes with the kind.
    cell.SetEquation(QString());
    cell.SetCorrelationMatrix(TStringRec());
    cell.SetExpandedUncertainty(QString());
    cell.SetRelativeExpandedUncertainty(QString());
    cell.SetDegreesOfFreedom(QString());
    // The type is set after the other fields; type 2 then takes the sum formula, type 0 a new
    // source.
    cell.SetValueType(data.FValueType);
    if (cell.FValueType == 2) {
        cell.SetSumFormula(data.FSumFormula);
        cell.SetSumFormulaDetails(data.FSumFormulaDetails);
    }
    // The source is added after symbol and unit are set, so its name uses the new symbol and it
    // takes the new unit.
    if (cell.FValueType == 0)
        AddNewSource(cell);
}

} // namespace orvek
