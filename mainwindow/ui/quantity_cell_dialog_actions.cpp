// TfOrvek9: OK, the value-type switch, the molar mass and its grid, the quantity name
// and unit, and the timer.

#include "mainwindow/ui/quantity_cell_dialog.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/string_table.h"
#include "platform/dialogs.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

// Shows the text in an error box with a Retry button; each failed check on OK, in the calculation
// and in the grid goes through here.
void ShowError(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbRetry);
}

// Rounds the percentage to SignificantDigits significant digits and appends " %"; if the formatter
// returns an empty string, the text is shown as it came.
QString Percent(const QString& relative)
{
    const QString r = FormatSignificantText(SignificantDigits, relative);
    return r.isEmpty() ? relative : r + QStringLiteral(" %");
}

// The relative standard uncertainty in percent as the evaluation writes it: infinite
// for a zero value, empty when a number is missing.
QString RelativeUncertaintyText(const QString& value, const QString& u)
{
    // A blank value, or either text not being a number, gives an empty result.
    double v = 0, w = 0;
    if (value.trimmed().isEmpty() || !TryStrToFloatNeutral(u, w) || !TryStrToFloatNeutral(value, v))
        return QString();
    // A zero value is caught by its text before the division, so it never divides by zero.
    if (IsZeroText(value))
        return QStringLiteral("Nekonecno");
    // Works in long double and takes the absolute quotient: value 2.5 and u 0.05 give 100 × 0.05 /
    // 2.5 = 2; value -4 and u 0.2 give 5.
    return FloatToGeneralText(100.0L * std::abs(static_cast<long double>(w) / v));
}

} // namespace

void TfOrvek9::ConnectInputs()
{
    // The controls shared with the equation-cell dialog are wired first, then this dialog's own
    // controls.
    ConnectSharedInputs();
    connect(Button_OK, &QPushButton::clicked, this, &TfOrvek9::Button_OKClick);
    connect(Button_Vypocet, &QPushButton::clicked, this, &TfOrvek9::Button_VypocetClick);
    connect(ComboBox_TypHodnoty, &QComboBox::currentIndexChanged, this, &TfOrvek9::ComboBox_TypHodnotyChange);
    connect(SpeedButton_EditVelicinaJednotka, &QToolButton::clicked, this,
        &TfOrvek9::SpeedButton_EditVelicinaJednotkaClick);
    connect(Timer1, &QTimer::timeout, this, &TfOrvek9::Timer1Timer);

    connect(Edit_NazovBunky, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Changes made while loading are ignored; FCellName follows the edit only while this
        // dialog is the active window, but any tracked change marks the dialog modified.
        if (!FTracking)
            return;
        if (isActiveWindow())
            FCellName = text.trimmed();
        MarkModified();
    });
    // textEdited fires only for typing, not for setText, so FValueEdited means the user typed a
    // value; OK uses it to decide whether the unrounded loaded texts stay.
    connect(Edit_HodnotaVeliciny, &QLineEdit::textEdited, this, [this] {
        FValueEdited = true;
        MarkModified();
    });
    // A changed formula or grid entry is a change to keep, so it enables OK as well as
    // the calculation.
    connect(Edit_SumarnyVzorec, &QLineEdit::textEdited, this, [this] {
        // The calculation is offered only in a non-zero EditMode.
        Button_Vypocet->setEnabled(EditMode != 0);
        FFormulaEdited = true;
        MarkModified();
    });
    connect(StringGrid_SumForm, &QTableWidget::itemChanged, this, [this] {
        // SetGridRows sets FFillingGrid, so filling the grid is not counted as a user edit.
        if (FFillingGrid)
            return;
        Button_Vypocet->setEnabled(EditMode != 0);
        FGridEdited = true;
        MarkModified();
    });
    // Key presses in the grid reach eventFilter and then SumFormulaGridKey.
    StringGrid_SumForm->installEventFilter(this);
}

void TfOrvek9::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // When editing is allowed, a writable value edit takes the focus; for a molar mass (type 2)
    // the grid's current cell becomes the first row's atomic weight.
    if (FEditingAllowed) {
        if (Edit_HodnotaVeliciny->isEnabled() && !Edit_HodnotaVeliciny->isReadOnly())
            Edit_HodnotaVeliciny->setFocus();
        if (ComboBox_TypHodnoty->currentIndex() == 2)
            StringGrid_SumForm->setCurrentCell(0, kSumAtomicWeight);
    }
    // FLoading is cleared only after the base show handling, once the dialog is on screen.
    FLoading = false;
}

// ---------------------------------------------------------------------------------
// The grid

void TfOrvek9::SetGridRows(const QList<TSumFormulaRow>& rows)
{
    // The old flag is saved and restored rather than reset, so a call made during another fill
    // does not end that fill's guard early.
    const bool filling = FFillingGrid;
    FFillingGrid = true;
    // Resizing the row count and calling setItem for every cell replaces the whole grid contents.
    StringGrid_SumForm->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kSumColumnCount; ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // Only the atomic weight and its uncertainty can be selected; they become editable
            // only when the grid is editable and editing is allowed; all other columns take no
            // flags.
            Qt::ItemFlags flags = Qt::NoItemFlags;
            if (c == kSumAtomicWeight || c == kSumWeightUncertainty) {
                flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                if (FGridEditable && FEditingAllowed)
                    flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
            StringGrid_SumForm->setItem(r, c, item);
        }
    }
    FFillingGrid = filling;
}

QList<TSumFormulaRow> TfOrvek9::GridRows() const
{
    QList<TSumFormulaRow> rows;
    for (int r = 0; r < StringGrid_SumForm->rowCount(); ++r) {
        TSumFormulaRow row;
        // A cell that has no item leaves that field as in a default-constructed row.
        for (int c = 0; c < kSumColumnCount; ++c)
            if (const QTableWidgetItem* item = StringGrid_SumForm->item(r, c))
                row[c] = item->text();
        rows.append(row);
    }
    return rows;
}

QString TfOrvek9::BuildSumFormulaDetails() const
{
    // The qualifier is needed because the member of the same name hides the namespace function;
    // without it the method would call itself.
    return orvek::BuildSumFormulaDetails(GridRows());
}

void TfOrvek9::LoadSumFormulaDetails(const QString& Details)
{
    // The grid is emptied first, so the parsed rows replace the old ones instead of adding to
    // them.
    ResetSumFormulaGrid();
    SetGridRows(ParseSumFormulaDetails(Details));
}

bool TfOrvek9::SumFormulaGridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Returning false leaves the key to the grid's own handling; this applies to Shift
    // combinations and to a dialog that cannot be edited.
    if (!FEditingAllowed || (modifiers & Qt::ShiftModifier))
        return false;
    const int rows = StringGrid_SumForm->rowCount();
    // An empty grid is left alone, which also keeps wrap below from taking a modulo of zero.
    if (rows == 0)
        return false;
    // Without a current cell (row -1) the cursor starts at row 0; a column other than the two
    // weight columns becomes the atomic weight.
    int row = std::max(0, StringGrid_SumForm->currentRow());
    int column = StringGrid_SumForm->currentColumn();
    if (column != kSumAtomicWeight && column != kSumWeightUncertainty)
        column = kSumAtomicWeight;
    // An open in-place editor is a child of the grid's viewport and has the focus.
    const QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && focus->parentWidget() == StringGrid_SumForm->viewport();
    // Wraps one step past either end: with 3 rows, wrap(-1) = (-1 + 3) % 3 = 2 and wrap(3) = 0.
    auto wrap = [rows](int r) { return (r + rows) % rows; };
    switch (key) {
    case Qt::Key_Left:
        // While an editor is open the arrow keys belong to it; Return and Enter still move the
        // cursor.
        if (editing)
            return false;
        if (column == kSumWeightUncertainty)
            column = kSumAtomicWeight;
        else {
            column = kSumWeightUncertainty;
            row = wrap(row - 1);
        }
        break;
    case Qt::Key_Right:
        if (editing)
            return false;
        if (column == kSumAtomicWeight)
            column = kSumWeightUncertainty;
        else {
            column = kSumAtomicWeight;
            row = wrap(row + 1);
        }
        break;
    case Qt::Key_Up:
        if (editing)
            return false;
        row = wrap(row - 1);
        break;
    case Qt::Key_Down:
        if (editing)
            return false;
        row = wrap(row + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        row = wrap(row + 1);
        break;
    default:
        return false;
    }
    // Moving the current cell commits an open editor first.
    StringGrid_SumForm->setCurrentCell(row, column);
    StringGrid_SumForm->setFocus();
    return true;
}

bool TfOrvek9::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key counts as a grid key when it reaches the grid itself or any widget whose parent is
        // the grid's viewport, which is where an open editor sits.
        const bool inGrid = watched == StringGrid_SumForm
            || (watched->isWidgetType()
                && static_cast<QWidget*>(watched)->parentWidget() == StringGrid_SumForm->viewport());
        if (inGrid && SumFormulaGridKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Value type

void TfOrvek9::ComboBox_TypHodnotyChange()
{
    const int type = ComboBox_TypHodnoty->currentIndex();
    // currentIndex is -1 when the combo has no selection; that case changes nothing.
    if (type < 0)
        return;
    FValueType = quint8(type);
    // Going back to the loaded type brings back the loaded quantity name and unit.
    if (FValueType == FLoadedValueType) {
        FQuantityNameBox->SetMarkupText(FLoadedQuantityName);
        FUnitBox->SetMarkupText(FLoadedUnit);
    }
    // The value, uncertainties and degrees of freedom are cleared on every switch except a return
    // to a loaded type 0, whose loaded values are shown again below.
    if (FValueType != FLoadedValueType || FValueType != 0) {
        for (QLineEdit* edit : { Edit_HodnotaKombinovanejStandardnejNeistoty, Edit_HodnotaRelativnejStandardnejNeistoty,
                 Edit_HodnotaVeliciny, Edit_PocetStupnovVolnosti })
            edit->clear();
        Panel_Nekonecno->hide();
        Edit_PocetStupnovVolnosti->show();
        if (FValueType == 2) {
            StringGrid_SumForm->setCurrentCell(0, kSumAtomicWeight);
        } else if (FPreviousValueType == 2) {
            FQuantityNameBox->SetMarkupText(QString());
            FUnitBox->SetMarkupText(QString());
        }
    }
    if (FValueType == 0 && FValueType == FLoadedValueType) {
        ShowValueAndUncertainty(FLoadedValue, FLoadedUncertainty, FLoadedRelativeUncertainty);
        Edit_PocetStupnovVolnosti->setText(FLoadedDegreesOfFreedom);
        ShowInfiniteDegreesOfFreedom();
        // The loaded texts are on screen again, so OK treats the value as not typed and keeps the
        // unrounded texts.
        FValueEdited = false;
    }
    // Only a change away from the loaded type marks the dialog modified; switching back does not
    // undo an earlier mark.
    if (FValueType != FLoadedValueType)
        MarkModified();
    FPreviousValueType = FValueType;
    // The value edit follows the edit level for the new type (read-only for a molar
    // mass), so a return to the loaded type makes it writable again.
    ApplyEditLevel();
    ApplyReadOnlyColors();
    ApplyValueTypeLayout();
}

// ---------------------------------------------------------------------------------
// Molar mass

int TfOrvek9::ComputeMolarMass()
{
    // The button is disabled after a successful calculation and re-enabled by edits, so a disabled
    // button leaves the current result as it is; that is why OK can always call this.
    if (!Button_Vypocet->isEnabled())
        return 0;
    for (QLineEdit* edit : { Edit_HodnotaVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty,
             Edit_HodnotaRelativnejStandardnejNeistoty })
        edit->clear();
    // The old result is cleared before any check, so a failed calculation leaves no stale value to
    // read back.
    FValue.clear();
    FCombinedUncertainty.clear();
    FRelativeUncertainty.clear();

    const QString formula = Edit_SumarnyVzorec->text();
    if (formula.trimmed().isEmpty()) {
        ResetSumFormulaGrid();
        return 1;
    }
    QList<TSumFormulaRow> rows = GridRows();
    // True when no row has an element symbol, meaning there is nothing to compute from.
    const bool noElements
        = std::none_of(rows.begin(), rows.end(), [](const TSumFormulaRow& row) { return !row[kSumSymbol].isEmpty(); });
    TMolarMass mass;
    // A changed formula, or a grid with no elements, is analysed again from scratch; otherwise
    // only the typed weights are recomputed.
    if (FFormulaEdited || noElements) {
        ResetSumFormulaGrid();
        if (!AnalyseSumFormulaRows(formula, rows, mass, FAnalyserMessage)) {
            ShowError(FAnalyserMessage.isEmpty() ? GetString(308) : FAnalyserMessage);
            Edit_SumarnyVzorec->setFocus();
            return 2;
        }
        StringGrid_SumForm->setEnabled(true);
        SetGridRows(rows);
    } else {
        int badRow = 0, badColumn = 0;
        // The rows are copied before computing because the rows written back to the grid may
        // differ; the error message quotes the cell as the user typed it.
        const QList<TSumFormulaRow> typed = rows;
        const bool ok = orvek::ComputeMolarMass(rows, mass, badRow, badColumn);
        SetGridRows(rows);
        if (!ok) {
            ShowError(GetString(179, { typed[badRow][badColumn] }));
            StringGrid_SumForm->setCurrentCell(badRow, badColumn);
            StringGrid_SumForm->setFocus();
            return 3;
        }
    }
    // The button is disabled and the edit flags cleared only here, once the result is on screen.
    FValue = mass.Value;
    FCombinedUncertainty = mass.Uncertainty;
    FRelativeUncertainty = mass.Relative;
    ShowValueAndUncertainty(FValue, FCombinedUncertainty, FRelativeUncertainty);
    Button_Vypocet->setEnabled(false);
    FFormulaEdited = FGridEdited = false;
    return 0;
}

void TfOrvek9::Button_VypocetClick()
{
    // Results 2 and 3 have already shown their own error; only an empty formula gets its message
    // here.
    if (ComputeMolarMass() == 1)
        ShowError(GetString(308));
}

// ---------------------------------------------------------------------------------
// OK

void TfOrvek9::Button_OKClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every return, including the early returns after a
    // failed check.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // If editing is not allowed, no field is read back; the dialog just closes with 1.
    if (FEditingAllowed) {
        const int type = ComboBox_TypHodnoty->currentIndex();
        if (type == 0) {
            const QString value = Edit_HodnotaVeliciny->text().trimmed();
            double x = 0;
            // A blank value is accepted; only text that is not a number is rejected.
            if (!value.isEmpty() && !TryStrToFloatNeutral(value, x)) {
                ShowError(GetString(179, { value }));
                Edit_HodnotaVeliciny->setFocus();
                return;
            }
            // The edits show the loaded value and u rounded; unless the value was typed,
            // the unrounded texts stay.
            if (FValueEdited || FLoadedValueType != 0) {
                Edit_HodnotaVeliciny->setText(value);
                if (FLoadedValueType != 0) {
                    FCombinedUncertainty.clear();
                    FRelativeUncertainty.clear();
                }
                FValue = value;
                FRelativeUncertainty = RelativeUncertaintyText(FValue, FCombinedUncertainty);
                Edit_HodnotaRelativnejStandardnejNeistoty->setText(Percent(FRelativeUncertainty));
            }
        } else if (type == 1) {
            for (QLineEdit* edit : { Edit_HodnotaKombinovanejStandardnejNeistoty,
                     Edit_HodnotaRelativnejStandardnejNeistoty, Edit_PocetStupnovVolnosti })
                edit->clear();
            FValue.clear();
            FCombinedUncertainty.clear();
            FRelativeUncertainty.clear();
            // Only the check and the message use the trimmed text; the stored value is the text as
            // typed.
            const QString value = Edit_HodnotaVeliciny->text();
            double x = 0;
            if (!value.trimmed().isEmpty() && !TryStrToFloatNeutral(value, x)) {
                ShowError(GetString(179, { value.trimmed() }));
                Edit_HodnotaVeliciny->setFocus();
                return;
            }
            FValue = value;
        } else {
            const int result = ComputeMolarMass();
            // 0 stores the formula and the grid details; 1 (an empty formula) clears both; 2 or 3
            // keeps the dialog open.
            if (result == 0) {
                FSumFormula = Edit_SumarnyVzorec->text();
                FSumFormulaDetails = BuildSumFormulaDetails();
            } else if (result == 1) {
                FSumFormula.clear();
                FSumFormulaDetails.clear();
            } else {
                return;
            }
        }
        if (!Edit_NazovBunky->isReadOnly())
            FCellName = Edit_NazovBunky->text().trimmed();
        // A blank cell name falls back to the plain text of the quantity name.
        if (Edit_NazovBunky->text().trimmed().isEmpty()) {
            QString plain;
            FQuantityNameBox->GetPlainText(plain);
            Edit_NazovBunky->setText(plain);
            FCellName = plain;
        }
        // The comment is read only when it has been modified and is writable; FCommentChanged
        // tells the caller to take it.
        if (Comment->RichEdit_PopisBunky->Modified() && !Comment->RichEdit_PopisBunky->isReadOnly()) {
            FComment = Comment->ReadRtf();
            FCommentChanged = true;
        }
        FQuantityNameBox->GetMarkupText(FQuantityName);
        FUnitBox->GetMarkupText(FUnit);
    }
    done(1);
}

// ---------------------------------------------------------------------------------
// Quantity name and unit

void TfOrvek9::FormattedTextAccepted(TEditText98* box, const QString& before, const QString& after)
{
    // Accepting unchanged text neither sets the text again nor marks a change.
    if (after == before)
        return;
    box->SetMarkupText(after);
    box->Edit->setFocus();
    MarkModified();
}

void TfOrvek9::SpeedButton_EditVelicinaJednotkaClick()
{
    QuantityListService* list = QuantityUnitList();
    if (!FEditingAllowed || !list)
        return;
    // The timer is stopped while the picker is open and restarted on every path that gets this
    // far.
    Timer1->stop();
    QString name, unit;
    if (list->PickQuantity(name, unit)) {
        QString currentName, currentUnit;
        FQuantityNameBox->GetMarkupText(currentName);
        FUnitBox->GetMarkupText(currentUnit);
        // Picking the same name and unit changes nothing; a different pair is stored in the fields
        // at once.
        if (name != currentName || unit != currentUnit) {
            FQuantityNameBox->SetMarkupText(name);
            FUnitBox->SetMarkupText(unit);
            FQuantityName = name;
            FUnit = unit;
            // An empty cell name is filled from the plain quantity name.
            if (Edit_NazovBunky->text().isEmpty()) {
                QString plain;
                FQuantityNameBox->GetPlainText(plain);
                Edit_NazovBunky->setText(plain);
            }
            FQuantityNameBox->Edit->setFocus();
            MarkModified();
        }
    }
    Timer1->start();
}

// ---------------------------------------------------------------------------------
// Timer

void TfOrvek9::Timer1Timer()
{
    if (!FTracking)
        return;
    // In the molar mass type, with an editable grid, the grid is usable only while the formula
    // edit has text.
    if (ComboBox_TypHodnoty->currentIndex() == 2 && FGridEditable)
        StringGrid_SumForm->setEnabled(!Edit_SumarnyVzorec->text().isEmpty());
    // The two boxes are polled on each tick; any change either reports marks the dialog modified.
    if (FQuantityNameBox->GetModified() || FUnitBox->GetModified())
        MarkModified();
    // OK stays disabled until something has been modified.
    Button_OK->setEnabled(FModified);
}

} // namespace orvek
