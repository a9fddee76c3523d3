/*
 * Builds and runs TfOrvek9, the quantity-cell dialog, on top of the shared named-quantity dialog.
 * To the shared controls it adds the symbol, the value type, the panel with uncertainties and
 * degrees of freedom, the sum formula with its grid, and the parent's whole equation. Load clears
 * the controls, copies a TQuantityDialogData into the dialog's fields and calls LoadCellData.
 * LoadCellData fills the controls, lays them out for the value type, applies locks and read-only
 * colours, and only then turns on change tracking and the timer. The value type (0, 1 or 2)
 * decides which panels show and which field gets focus first. ReadBack returns the fields only
 * when editing was allowed.
 */
#include "mainwindow/ui/quantity_cell_dialog.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/grid_routines.h"
#include "database/ui/one_line_edit.h"
#include "mainwindow/ui/cell_dialog_widgets.h"
#include "mainwindow/ui/sum_formula_grid_delegate.h"
#include "platform/ui/label_column.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/source_page_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// Why a shown field takes no typing: the equation names the symbol, the equation is
// the cell above's, the uncertainties are computed.
constexpr int kComputedReasonText = 26302;
constexpr int kSymbolReasonText = 26303;
constexpr int kEquationReasonText = 26304;

} // namespace

// Order matters: the grid reset, the texts and the connections all use controls that BuildControls
// creates. ResetSumFormulaGrid also sets the column count that RefreshTexts' eight header labels
// fill.
TfOrvek9::TfOrvek9(QWidget* parent)
    : TNamedQuantityDialog(TCommentedCell::Quantity, parent)
{
    setObjectName(QStringLiteral("fOrvek9"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    ResetSumFormulaGrid();
    RefreshTexts();
    ConnectInputs();
}

TfOrvek9::~TfOrvek9() = default;

void TfOrvek9::BuildControls()
{
    Label1 = MakeLabel(this, "Label1");
    Edit_NazovBunky = MakeEdit(this, "Edit_NazovBunky");
    Edit_NazovBunky->setMaxLength(200);
    KeepOneLine(Edit_NazovBunky);
    Label9 = MakeLabel(this, "Label9");
    Edit_SymbolVeliciny = MakeEdit(this, "Edit_SymbolVeliciny", true);
    // The name and unit boxes take the cell-name edit's height, so their rows line up with the
    // one-line edits.
    BuildNameAndUnitControls(Edit_NazovBunky->sizeHint().height());

    Label10 = MakeLabel(this, "Label10");
    ComboBox_TypHodnoty = MakeList(this, "ComboBox_TypHodnoty");
    // One empty item per value type; RefreshSharedTexts names items 0 to 2, so the combo's index
    // equals the value type.
    ComboBox_TypHodnoty->addItems({ QString(), QString(), QString() });
    Label2 = MakeLabel(this, "Label2");
    Edit_HodnotaVeliciny = MakeEdit(this, "Edit_HodnotaVeliciny");
    KeepOneLine(Edit_HodnotaVeliciny);

    auto* upper = new QGridLayout;
    upper->addWidget(Label1, 0, 0);
    upper->addWidget(Edit_NazovBunky, 0, 1, 1, 3);
    upper->addWidget(Label9, 1, 0);
    upper->addWidget(Edit_SymbolVeliciny, 1, 1);
    // Rows 0 and 1 are filled here, rows 2 and 3 by the shared routine, and rows 4 and 5 again
    // here; column 2 takes the extra width.
    AddNameAndUnitRows(upper);
    upper->addWidget(Label10, 4, 0);
    upper->addWidget(ComboBox_TypHodnoty, 4, 1, 1, 2);
    upper->addWidget(Label2, 5, 0);
    upper->addWidget(Edit_HodnotaVeliciny, 5, 1, 1, 2);
    upper->setColumnStretch(2, 1);

    // The uncertainties (value types 0 and 2), the degrees of freedom (type 0) and the
    // sum formula with its grid (type 2).
    PageControl1 = new QWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Label3 = MakeLabel(PageControl1, "Label3");
    Edit_HodnotaKombinovanejStandardnejNeistoty
        = MakeEdit(PageControl1, "Edit_HodnotaKombinovanejStandardnejNeistoty", true);
    Label7 = MakeLabel(PageControl1, "Label7");
    Edit_HodnotaRelativnejStandardnejNeistoty
        = MakeEdit(PageControl1, "Edit_HodnotaRelativnejStandardnejNeistoty", true);
    Panel_Dof = new QWidget(PageControl1);
    Label11 = MakeLabel(Panel_Dof, "Label11");
    Edit_PocetStupnovVolnosti = MakeEdit(Panel_Dof, "Edit_PocetStupnovVolnosti", true);
    Panel_Nekonecno = MakeInfinityPanel(Panel_Dof, "Panel_Nekonecno");
    auto* dof = new QGridLayout(Panel_Dof);
    dof->setContentsMargins(0, 0, 0, 0);
    dof->addWidget(Label11, 0, 0);
    dof->addWidget(Edit_PocetStupnovVolnosti, 0, 1);
    // The degrees-of-freedom edit and the infinity panel share cell (0, 1);
    // ShowInfiniteDegreesOfFreedom makes only one of them visible.
    dof->addWidget(Panel_Nekonecno, 0, 1);
    dof->setColumnStretch(2, 1);

    Panel_SumFormula = new QWidget(PageControl1);
    Label15 = MakeLabel(Panel_SumFormula, "Label15");
    Edit_SumarnyVzorec = MakeEdit(Panel_SumFormula, "Edit_SumarnyVzorec");
    KeepOneLine(Edit_SumarnyVzorec);
    Button_Vypocet = new QPushButton(Panel_SumFormula);
    Button_Vypocet->setObjectName(QStringLiteral("Button_Vypocet"));
    Button_Vypocet->setAutoDefault(false);
    StringGrid_SumForm = new QTableWidget(Panel_SumFormula);
    StringGrid_SumForm->setObjectName(QStringLiteral("StringGrid_SumForm"));
    // The delegate asks at each edit whether both FGridEditable and FEditingAllowed hold, so
    // ApplyEditLevel can change the grid's editability without replacing the delegate.
    StringGrid_SumForm->setItemDelegate(
        new TSumFormulaGridDelegate([this] { return FGridEditable && FEditingAllowed; }, StringGrid_SumForm));
    StringGrid_SumForm->verticalHeader()->hide();
    StringGrid_SumForm->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_SumForm->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StringGrid_SumForm->setMinimumHeight(120);
    auto* sum = new QGridLayout(Panel_SumFormula);
    sum->setContentsMargins(0, 0, 0, 0);
    sum->addWidget(Label15, 0, 0);
    sum->addWidget(Edit_SumarnyVzorec, 0, 1);
    sum->addWidget(Button_Vypocet, 0, 2);
    sum->addWidget(StringGrid_SumForm, 1, 0, 1, 4);
    sum->setColumnStretch(3, 1);

    auto* page = new QGridLayout(PageControl1);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(Label3, 0, 0);
    page->addWidget(Edit_HodnotaKombinovanejStandardnejNeistoty, 0, 1);
    page->addWidget(Label7, 1, 0);
    page->addWidget(Edit_HodnotaRelativnejStandardnejNeistoty, 1, 1);
    page->addWidget(Panel_Dof, 2, 0, 1, 3);
    page->addWidget(Panel_SumFormula, 3, 0, 1, 3);
    page->setColumnStretch(2, 1);

    // The lower panel: the parent's equation and the comment.
    Label8 = MakeLabel(this, "Label8");
    Edit_CelaRovnica = MakeEdit(this, "Edit_CelaRovnica", true);
    QDialogButtonBox* buttons = BuildCommentAndButtons();
    // Because BuildCommentAndButtons turned autoDefault off, setting OK as default is what lets
    // Enter press OK.
    Button_OK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(PageControl1);
    auto* equation = new QHBoxLayout;
    equation->addWidget(Label8);
    equation->addWidget(Edit_CelaRovnica, 1);
    layout->addLayout(equation);
    layout->addWidget(Comment->Panel, 1);
    layout->addWidget(buttons);
    resize(640, 560);
}

void TfOrvek9::RefreshTexts()
{
    setWindowTitle(GetString(183));
    RefreshSharedTexts();
    Button_Vypocet->setText(GetString(291));
    Label8->setText(GetString(177));
    Label1->setText(GetString(167));
    Edit_NazovBunky->setToolTip(GetString(167));
    Label9->setText(GetString(99));
    // The fields that take no typing say why after what they hold.
    const auto withReason
        = [](int hint, int reason) { return GetString(hint) + QLatin1Char('\n') + GetString(reason); };
    Label9->setToolTip(GetString(169));
    Edit_SymbolVeliciny->setToolTip(withReason(169, kSymbolReasonText));
    Label10->setText(GetString(135));
    Label11->setText(GetString(289));
    Label15->setText(GetString(290));
    SpeedButton_EditVelicinaJednotka->setToolTip(GetString(171));
    Edit_CelaRovnica->setToolTip(withReason(86, kEquationReasonText));
    Edit_HodnotaVeliciny->setToolTip(GetString(178));
    Edit_HodnotaKombinovanejStandardnejNeistoty->setToolTip(withReason(96, kComputedReasonText));
    Edit_HodnotaRelativnejStandardnejNeistoty->setToolTip(withReason(97, kComputedReasonText));
    Edit_PocetStupnovVolnosti->setToolTip(withReason(289, kComputedReasonText));
    const QString lineBreak(QLatin1Char('\n'));
    QStringList headers { QString(), GetString(292), GetString(293) };
    // Texts 294 to 297 and 351 take a line break as their argument, so these headers can run to
    // two lines; ResetSumFormulaGrid makes the header two rows high. The first column's header
    // stays empty.
    for (int id : { 294, 295, 296, 297, 351 })
        headers << GetString(id, { lineBreak });
    StringGrid_SumForm->setHorizontalHeaderLabels(headers);
    FitColumnsToTitles(*StringGrid_SumForm);
    // The fields of the upper grid, of the uncertainty panel and the equation start at
    // one line.
    AlignLabelColumn({ Label1, Label9, Label5, Label6, Label10, Label2, Label3, Label7, Label11, Label8 });
}

void TfOrvek9::ResetSumFormulaGrid()
{
    // FFillingGrid stays true for the whole refill, so anything that checks it can tell this
    // refill from user edits.
    FFillingGrid = true;
    StringGrid_SumForm->clearContents();
    StringGrid_SumForm->setColumnCount(kSumColumnCount);
    StringGrid_SumForm->setRowCount(1);
    // Starting widths; the element and count columns are wide enough for their headers.
    const int widths[kSumColumnCount] = { 30, 62, 62, 72, 74, 91, 84, 100 };
    for (int c = 0; c < kSumColumnCount; ++c)
        StringGrid_SumForm->setColumnWidth(c, widths[c]);
    FitColumnsToTitles(*StringGrid_SumForm);
    StringGrid_SumForm->verticalHeader()->setDefaultSectionSize(DefaultRowHeight + 4);
    // The header is at least two grid rows high. For example, a DefaultRowHeight of 20 gives rows
    // of 24 pixels and a header of at least 48.
    StringGrid_SumForm->horizontalHeader()->setMinimumHeight(2 * (DefaultRowHeight + 4));
    // The grid ends with one empty row: setRowCount makes it, and SetGridRows fills it from a
    // single default TSumFormulaRow.
    SetGridRows({ TSumFormulaRow {} });
    FFillingGrid = false;
}

void TfOrvek9::ResetDialog()
{
    // Only the text edits, the two formatted boxes and the grid are cleared; the value-type combo
    // and the comment keep their state until LoadCellData sets them.
    for (QLineEdit* edit : { Edit_NazovBunky, Edit_SymbolVeliciny, Edit_HodnotaVeliciny, Edit_SumarnyVzorec,
             Edit_HodnotaKombinovanejStandardnejNeistoty, Edit_HodnotaRelativnejStandardnejNeistoty,
             Edit_PocetStupnovVolnosti })
        edit->clear();
    FQuantityNameBox->SetMarkupText(QString());
    FUnitBox->SetMarkupText(QString());
    ResetSumFormulaGrid();
}

void TfOrvek9::ShowValueAndUncertainty(const QString& value, const QString& u, const QString& relative)
{
    // With both a value and an uncertainty, they are formatted together. The relative uncertainty
    // is shown at SignificantDigits followed by " %", or as given with no percent sign when
    // formatting yields empty text.
    if (!value.isEmpty() && !u.isEmpty()) {
        QString v, w;
        FormatValueAndUncertainty(value, u, v, w);
        Edit_HodnotaVeliciny->setText(v);
        Edit_HodnotaKombinovanejStandardnejNeistoty->setText(w);
        const QString r = FormatSignificantText(SignificantDigits, relative);
        Edit_HodnotaRelativnejStandardnejNeistoty->setText(r.isEmpty() ? relative : r + QStringLiteral(" %"));
    } else if (!value.isEmpty()) {
        Edit_HodnotaVeliciny->setText(value);
    } else if (!u.isEmpty()) {
        Edit_HodnotaVeliciny->clear();
        Edit_HodnotaKombinovanejStandardnejNeistoty->setText(FormatSignificantText(SignificantDigits, u));
    }
}

void TfOrvek9::LoadCellData()
{
    // Tracking is off while loading, so the text set here is not counted by MarkModified.
    FTracking = false;
    // The button that picks name and unit from the list shows only when LanguageID is 1.
    SpeedButton_EditVelicinaJednotka->setVisible(LanguageID == 1);
    PageControl1->setEnabled(FEditingAllowed);
    FFormulaEdited = FGridEdited = FValueEdited = false;
    FLoading = true;

    Edit_NazovBunky->setText(FCellName);
    Edit_SymbolVeliciny->setText(FSymbol);

    Edit_HodnotaKombinovanejStandardnejNeistoty->clear();
    Edit_HodnotaRelativnejStandardnejNeistoty->clear();
    // For type 1 the value is shown as stored, with no uncertainty formatting; types 0 and 2 go
    // through ShowValueAndUncertainty.
    if (FValueType == 1)
        Edit_HodnotaVeliciny->setText(FValue);
    else
        ShowValueAndUncertainty(FValue, FCombinedUncertainty, FRelativeUncertainty);

    Comment->Load(FComment);

    ComboBox_TypHodnoty->blockSignals(true);
    // A stored type above 2 shows as type 0, while FValueType itself is left unchanged. Signals
    // are blocked so that setting the index does not reach anything connected to its change.
    ComboBox_TypHodnoty->setCurrentIndex(FValueType <= 2 ? FValueType : 0);
    ComboBox_TypHodnoty->blockSignals(false);
    FLoadedValueType = FValueType;
    FPreviousValueType = FValueType;
    // The loaded values are kept only for type 0. The degrees of freedom are read back from the
    // edit that Load filled before this call.
    if (FValueType == 0) {
        FLoadedValue = FValue;
        FLoadedUncertainty = FCombinedUncertainty;
        FLoadedRelativeUncertainty = FRelativeUncertainty;
        FLoadedDegreesOfFreedom = Edit_PocetStupnovVolnosti->text();
    }
    // The layout runs before the name and unit are written below. For type 2, the name and "g/mol"
    // preset by ApplyValueTypeLayout are therefore replaced by the cell's own.
    ApplyValueTypeLayout();

    FLoadedQuantityName = FQuantityName;
    FLoadedUnit = FUnit;
    FQuantityNameBox->SetMarkupText(FQuantityName);
    FUnitBox->SetMarkupText(FUnit);

    // Only type 2 loads the formula and its grid; other types empty both. Only type 0 checks for
    // infinite degrees of freedom.
    if (FValueType == 2) {
        Edit_SumarnyVzorec->setText(FSumFormula);
        LoadSumFormulaDetails(FSumFormulaDetails);
    } else {
        Edit_SumarnyVzorec->clear();
        ResetSumFormulaGrid();
        if (FValueType == 0)
            ShowInfiniteDegreesOfFreedom();
    }

    ApplyEditLevel();
    ApplyReadOnlyColors();
    // Loading may have marked the comment and the boxes as modified; these flags are cleared so
    // that only later edits count. OK starts disabled, with focus on Cancel.
    Comment->RichEdit_PopisBunky->SetModified(false);
    FCommentChanged = false;

    Button_Cancel->setFocus();
    Button_OK->setEnabled(false);
    FQuantityNameBox->SetModified(false);
    FUnitBox->SetModified(false);
    FFormulaEdited = FGridEdited = FModified = false;
    // Tracking and the timer start last, once every control holds its loaded value.
    FTracking = true;
    Timer1->start();
}

void TfOrvek9::ApplyValueTypeLayout()
{
    const int type = ComboBox_TypHodnoty->currentIndex();
    // Type 1 hides the whole lower page, type 0 shows the degrees-of-freedom panel, and type 2
    // shows the sum formula panel. Type 2 also presets the name and unit and moves the grid to the
    // atomic-weight column.
    PageControl1->setVisible(type != 1);
    Panel_Dof->setVisible(type == 0);
    Panel_SumFormula->setVisible(type == 2);
    if (type == 2) {
        FQuantityNameBox->SetMarkupText(GetString(306));
        FUnitBox->SetMarkupText(QStringLiteral("g/mol"));
        StringGrid_SumForm->setCurrentCell(0, kSumAtomicWeight);
    }
    // Focus moves only when editing is allowed.
    if (FEditingAllowed)
        FocusFirstInput();
    ColourByReadOnly(Edit_HodnotaVeliciny, Edit_HodnotaVeliciny->isReadOnly());
}

void TfOrvek9::FocusFirstInput()
{
    // Type 2 starts at the formula and other types at the value. If that field is read-only, focus
    // goes to OK when it is enabled, otherwise to Cancel.
    QLineEdit* input = ComboBox_TypHodnoty->currentIndex() == 2 ? Edit_SumarnyVzorec : Edit_HodnotaVeliciny;
    if (!input->isReadOnly())
        input->setFocus();
    else if (Button_OK->isEnabled())
        Button_OK->setFocus();
    else
        Button_Cancel->setFocus();
}

void TfOrvek9::ApplyEditLevel()
{
    const int type = ComboBox_TypHodnoty->currentIndex();
    const bool view = EditMode == 0;
    const bool locks = EditMode == 1;
    // EditMode 0 locks everything, and EditMode 1 locks each field whose lock byte is nonzero. Any
    // other mode ignores the lock bytes: with EditMode 2 and a lock of 3 the field stays editable.
    auto locked = [&](quint8 lock) { return view || (locks && lock != 0); };

    Edit_NazovBunky->setReadOnly(locked(FCellNameLock));
    Comment->SetLocked(locked(FCommentLock));
    // A cell becoming a quantity keeps its value type, quantity name and unit.
    ComboBox_TypHodnoty->setEnabled(!locked(FValueTypeLock) && !FConversionMode);
    const bool nameLocked = locked(FQuantityNameLock) || FConversionMode;
    const bool unitLocked = locked(FUnitLock) || FConversionMode;
    FQuantityNameBox->Edit->setReadOnly(nameLocked);
    SpeedButton_Velicina->setEnabled(!nameLocked);
    FUnitBox->Edit->setReadOnly(unitLocked);
    SpeedButton_Jednotka->setEnabled(!unitLocked);
    // The list of quantities is there only once the program offers it.
    SpeedButton_EditVelicinaJednotka->setEnabled(!nameLocked && !unitLocked && QuantityUnitList() != nullptr);
    // The value is read-only in view mode, for type 2, when FValueTransferred is nonzero, or when
    // its lock applies under EditMode 1.
    Edit_HodnotaVeliciny->setReadOnly(view || type == 2 || FValueTransferred != 0 || (locks && FValueLock != 0));
    Edit_SumarnyVzorec->setReadOnly(locked(FSumFormulaLock));
    // FGridEditable is what the grid's delegate checks, together with FEditingAllowed.
    FGridEditable = !view && !(locks && FSumFormulaDetailsLock != 0);
    Button_Vypocet->setEnabled(!view);
    SetGridRows(GridRows()); // item flags follow FGridEditable
}

void TfOrvek9::ApplyReadOnlyColors()
{
    // What the dialog only shows looks as read-only as what a lock makes so.
    for (QLineEdit* shown : { Edit_SymbolVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty,
             Edit_HodnotaRelativnejStandardnejNeistoty, Edit_PocetStupnovVolnosti, Edit_CelaRovnica })
        ColourByReadOnly(shown, true);
    // These colours follow the read-only states that ApplyEditLevel sets, so this method must run
    // after it, as LoadCellData does.
    ColourByReadOnly(Edit_NazovBunky, Edit_NazovBunky->isReadOnly());
    Comment->ApplyReadOnlyColor();
    ColourByReadOnly(FQuantityNameBox->Edit, FQuantityNameBox->Edit->isReadOnly());
    ColourByReadOnly(FUnitBox->Edit, FUnitBox->Edit->isReadOnly());
    ColourByReadOnly(Edit_HodnotaVeliciny, Edit_HodnotaVeliciny->isReadOnly());
    ColourByReadOnly(Edit_SumarnyVzorec, Edit_SumarnyVzorec->isReadOnly());
    QPalette p = ComboBox_TypHodnoty->palette();
    // The combo has no read-only state, so its background colour follows whether it is enabled.
    p.setColor(QPalette::Base, EnabledColor(ComboBox_TypHodnoty->isEnabled()));
    ComboBox_TypHodnoty->setPalette(p);
}

void TfOrvek9::Load(const TQuantityDialogData& data)
{
    ResetDialog();
    // The shared fields come in through TNamedQuantityFields' assignment, and the quantity fields
    // are copied one by one. ResetDialog runs first so nothing from an earlier cell remains.
    TNamedQuantityFields::operator=(data);
    FEditingAllowed = data.FEditingAllowed;
    FConversionMode = data.ConversionMode;
    FValueType = data.FValueType;
    FValueTypeLock = data.FValueTypeLock;
    FValueLock = data.FValueLock;
    FValueTransferred = data.FValueTransferred;
    FSumFormula = data.FSumFormula;
    FSumFormulaLock = data.FSumFormulaLock;
    FSumFormulaDetails = data.FSumFormulaDetails;
    FSumFormulaDetailsLock = data.FSumFormulaDetailsLock;
    Edit_CelaRovnica->setText(data.WholeEquation);
    // The degrees of freedom go straight to their edit before LoadCellData, which reads them back
    // from it for type 0.
    Edit_PocetStupnovVolnosti->setText(data.DegreesOfFreedom);
    LoadCellData();
}

int TfOrvek9::ShowModal()
{
    // Result 1 stays 1 and every other result becomes 2, so callers see only those two.
    return ExecRefusingNul(*this) == 1 ? 1 : 2;
}

void TfOrvek9::ReadBack(TQuantityDialogData& data)
{
    // Without editing rights, Data is left exactly as it was.
    if (!FEditingAllowed)
        return;
    ReadBackNamedFields(data);
    data.FValueType = FValueType;
    // The sum formula and its details are returned only for type 2; for other types Data keeps its
    // own.
    if (FValueType == 2) {
        data.FSumFormula = FSumFormula;
        data.FSumFormulaDetails = FSumFormulaDetails;
    }
}

} // namespace orvek
