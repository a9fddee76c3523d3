/*
 * Builds, labels, resets and loads the equation cell dialog, and passes its data to and from the
 * cell tool. The constructor builds the controls and empties the grids. Load resets everything,
 * copies the hand-over into the data fields (keeping only the right-hand side of the equation) and
 * calls LoadCellData. LoadCellData fills the controls from those fields and then applies the edit
 * level and the read-only colours, in that order, because the colours read the read-only states
 * the edit level sets. ReadBack writes the fields back and rebuilds the whole equation from the
 * symbol and the right-hand side.
 */
#include "mainwindow/ui/equation_cell_dialog.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/number_format.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/grid_routines.h"
#include "database/ui/one_line_edit.h"
#include "engine/cell.h"
#include "engine/expression.h"
#include "mainwindow/ui/cell_dialog_widgets.h"
#include "platform/ui/label_column.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/markup_read.h"
#include "richtext/ui/edit_text98.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/source_page_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

// BuildControls must run first, because every later step here works on the widgets it creates.
// ConnectInputs comes last, so none of the clearing and hiding done above reaches a handler
// connected there.
TfOrvek5::TfOrvek5(QWidget* parent)
    : TNamedQuantityDialog(TCommentedCell::Equation, parent)
{
    setObjectName(QStringLiteral("fOrvek5"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    BuildControls();
    ResetQuantityGrid();
    ResetCorrelationGrid();
    RichEdit_PravaStranaRovnice->Clear();
    FEquationText.clear();
    // The value-type combo and the rename button lie on the quantity grid's viewport and start
    // hidden.
    ComboBox_TypHodnoty->hide();
    Button_RenameVariable->hide();
    RefreshTexts();
    ApplyEquationWordWrap();
    ConnectInputs();
}

TfOrvek5::~TfOrvek5()
{
    // The preview copy made by PreviewCell is freed together with the dialog.
    FreeCellTree(FPreview);
}

// Creates the controls and lays them out in four parts: the name and equation grid, the results
// grid, the two-tab grid page, and the comment with the buttons. The name edit's height hint is
// the unit for the other sizes.
void TfOrvek5::BuildControls()
{
    Label1 = MakeLabel(this, "Label1");
    Edit_NazovBunky = MakeEdit(this, "Edit_NazovBunky");
    Edit_NazovBunky->setMaxLength(200);
    KeepOneLine(Edit_NazovBunky);
    const int lineHeight = Edit_NazovBunky->sizeHint().height();
    Edit_SymbolVeliciny = MakeEdit(this, "Edit_SymbolVeliciny");
    // A symbol is limited to 8 characters and the edit to 90 pixels, so the equation box next to
    // it takes the rest of the row.
    Edit_SymbolVeliciny->setMaxLength(8);
    Edit_SymbolVeliciny->setMaximumWidth(90);
    KeepOneLine(Edit_SymbolVeliciny);
    auto* equals = new QLabel(QStringLiteral("="), this);
    Label9 = MakeLabel(this, "Label9");
    RichEdit_PravaStranaRovnice = new TRichEdit98(this);
    RichEdit_PravaStranaRovnice->setObjectName(QStringLiteral("RichEdit_PravaStranaRovnice"));
    RichEdit_PravaStranaRovnice->setAcceptRichText(false);
    // An equation has no tabs: Tab moves on to the next field.
    RichEdit_PravaStranaRovnice->setTabChangesFocus(true);
    // The equation box is three lines of the name edit's height.
    RichEdit_PravaStranaRovnice->setFixedHeight(3 * lineHeight);
    SpeedButton_StartAnalyzyRovnice
        = MakePictureButton(this, "SpeedButton_StartAnalyzyRovnice", QStringLiteral("checkmark"));
    CheckBox_ZalomitText = new QCheckBox(this);
    CheckBox_ZalomitText->setObjectName(QStringLiteral("CheckBox_ZalomitText"));
    CheckBox_ZalomitText->setChecked(true);

    // The shared base builds the quantity-name and unit controls; AddNameAndUnitRows below puts
    // them into this grid.
    BuildNameAndUnitControls(lineHeight);

    auto* top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(Edit_NazovBunky, 0, 1, 1, 4);
    top->addWidget(Label9, 1, 0);
    auto* equation = new QHBoxLayout;
    equation->addWidget(Edit_SymbolVeliciny);
    equation->addWidget(equals);
    equation->addWidget(RichEdit_PravaStranaRovnice, 1);
    auto* analyse = new QVBoxLayout;
    analyse->addWidget(SpeedButton_StartAnalyzyRovnice);
    analyse->addWidget(CheckBox_ZalomitText);
    analyse->addStretch(1);
    equation->addLayout(analyse);
    top->addLayout(equation, 1, 1, 1, 4);
    AddNameAndUnitRows(top);
    // Only column 2 stretches, so the label column keeps its width when the dialog is resized.
    top->setColumnStretch(2, 1);

    // The results.
    Label2 = MakeLabel(this, "Label2");
    Edit_HodnotaVeliciny = MakeEdit(this, "Edit_HodnotaVeliciny", true);
    auto* plusMinus = new QLabel(QStringLiteral("\u00B1"), this);
    Edit_RozsirenaStdNeistota = MakeEdit(this, "Edit_RozsirenaStdNeistota", true);
    Label8 = MakeLabel(this, "Label8");
    Label3 = MakeLabel(this, "Label3");
    Edit_HodnotaKombinovanejStandardnejNeistoty = MakeEdit(this, "Edit_HodnotaKombinovanejStandardnejNeistoty", true);
    Label7 = MakeLabel(this, "Label7");
    Edit_HodnotaRelativnejStandardnejNeistoty = MakeEdit(this, "Edit_HodnotaRelativnejStandardnejNeistoty", true);
    Panel_NekonecnoPreRel = MakeInfinityPanel(this, "Panel_NekonecnoPreRel");
    Label_Relativna_rozsirena_neistota = MakeLabel(this, "Label_Relativna_rozsirena_neistota");
    Edit_HodnotaRelativnejRozsirenejNeistoty = MakeEdit(this, "Edit_HodnotaRelativnejRozsirenejNeistoty", true);
    Label12 = MakeLabel(this, "Label12");
    Edit_PocetStupnovVolnosti = MakeEdit(this, "Edit_PocetStupnovVolnosti", true);
    Panel_Nekonecno = MakeInfinityPanel(this, "Panel_Nekonecno");
    Label10 = MakeLabel(this, "Label10");
    Edit_ExpanznyKoeficient = MakeEdit(this, "Edit_ExpanznyKoeficient");
    KeepOneLine(Edit_ExpanznyKoeficient);
    ComboBox_Coverage = MakeList(this, "ComboBox_Coverage");
    // Four items with empty texts, filled by RefreshTexts. ApplyEditLevel treats index 3 as the
    // typed coverage factor: only there does the factor edit become editable.
    ComboBox_Coverage->addItems({ QString(), QString(), QString(), QString() });

    auto* results = new QGridLayout;
    results->addWidget(Label2, 0, 0);
    results->addWidget(Edit_HodnotaVeliciny, 0, 1);
    results->addWidget(plusMinus, 0, 2);
    results->addWidget(Edit_RozsirenaStdNeistota, 0, 3);
    results->addWidget(Label8, 0, 4);
    results->addWidget(Label3, 1, 0);
    results->addWidget(Edit_HodnotaKombinovanejStandardnejNeistoty, 1, 1);
    results->addWidget(Label7, 1, 2, 1, 2, Qt::AlignRight);
    results->addWidget(Edit_HodnotaRelativnejStandardnejNeistoty, 1, 4);
    // The infinity panel shares its grid cell with the relative standard uncertainty edit.
    // Panel_Nekonecno shares its cell with the degrees-of-freedom edit. Each pair overlaps in one
    // place.
    results->addWidget(Panel_NekonecnoPreRel, 1, 4);
    results->addWidget(Label12, 2, 0);
    results->addWidget(Edit_PocetStupnovVolnosti, 2, 1);
    results->addWidget(Panel_Nekonecno, 2, 1);
    results->addWidget(Label_Relativna_rozsirena_neistota, 2, 2, 1, 2, Qt::AlignRight);
    results->addWidget(Edit_HodnotaRelativnejRozsirenejNeistoty, 2, 4);
    results->addWidget(Label10, 3, 0);
    results->addWidget(Edit_ExpanznyKoeficient, 3, 1);
    results->addWidget(ComboBox_Coverage, 3, 2, 1, 3);

    // The two grids.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet_Veliciny = new QWidget;
    TabSheet_Veliciny->setObjectName(QStringLiteral("TabSheet_Veliciny"));
    TabSheet_CorrelationMatrix = new QWidget;
    TabSheet_CorrelationMatrix->setObjectName(QStringLiteral("TabSheet_CorrelationMatrix"));
    PageControl1->addTab(TabSheet_Veliciny, QString());
    PageControl1->addTab(TabSheet_CorrelationMatrix, QString());
    StringGrid_ZoznamVelicin_v_Rovnici = new QTableWidget(TabSheet_Veliciny);
    StringGrid_ZoznamVelicin_v_Rovnici->setObjectName(QStringLiteral("StringGrid_ZoznamVelicin_v_Rovnici"));
    StringGrid_ZoznamVelicin_v_Rovnici->verticalHeader()->hide();
    StringGrid_ZoznamVelicin_v_Rovnici->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_ZoznamVelicin_v_Rovnici->setMouseTracking(true);
    // The combo and the rename button are children of the viewport, so they are placed in viewport
    // coordinates over the grid's cells. The combo has three value-type items.
    ComboBox_TypHodnoty = MakeList(StringGrid_ZoznamVelicin_v_Rovnici->viewport(), "ComboBox_TypHodnoty");
    ComboBox_TypHodnoty->addItems({ QString(), QString(), QString() });
    Button_RenameVariable = new QPushButton(QStringLiteral(">"), StringGrid_ZoznamVelicin_v_Rovnici->viewport());
    Button_RenameVariable->setObjectName(QStringLiteral("Button_RenameVariable"));
    // Without autoDefault, pressing Enter in the dialog never triggers this button, even after it
    // had focus.
    Button_RenameVariable->setAutoDefault(false);
    // Rows take the combo's height so the combo fits over a cell. The rename button is a square of
    // the same height, and the matrix grid uses the same row height.
    const int rowHeight = ComboBox_TypHodnoty->sizeHint().height();
    StringGrid_ZoznamVelicin_v_Rovnici->verticalHeader()->setDefaultSectionSize(rowHeight);
    Button_RenameVariable->setFixedSize(rowHeight, rowHeight);
    InstallQuantityGridDelegate();
    auto* quantities = new QVBoxLayout(TabSheet_Veliciny);
    quantities->addWidget(StringGrid_ZoznamVelicin_v_Rovnici);
    StringGrid_CorrelationMatrix = new QTableWidget(TabSheet_CorrelationMatrix);
    StringGrid_CorrelationMatrix->setObjectName(QStringLiteral("StringGrid_CorrelationMatrix"));
    StringGrid_CorrelationMatrix->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_CorrelationMatrix->verticalHeader()->setDefaultSectionSize(rowHeight);
    Button_Recalculate = new QPushButton(TabSheet_CorrelationMatrix);
    Button_Recalculate->setObjectName(QStringLiteral("Button_Recalculate"));
    Button_Recalculate->setAutoDefault(false);
    auto* matrix = new QVBoxLayout(TabSheet_CorrelationMatrix);
    matrix->addWidget(StringGrid_CorrelationMatrix);
    matrix->addWidget(Button_Recalculate, 0, Qt::AlignRight);
    PageControl1->setMinimumHeight(180);

    // This also creates Comment, whose panel is added to the layout below, so it must come before
    // that.
    QDialogButtonBox* buttons = BuildCommentAndButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(results);
    // The tabs get twice the stretch of the comment panel when the dialog grows.
    layout->addWidget(PageControl1, 2);
    layout->addWidget(Comment->Panel, 1);
    layout->addWidget(buttons);
    resize(700, 720);
}

// Sets every visible text from the string table by number. Labels and tooltips are set from the
// number pairs below, and the coverage texts get "%" as their argument.
void TfOrvek5::RefreshTexts()
{
    setWindowTitle(GetString(104));
    RefreshSharedTexts();
    Button_Recalculate->setText(GetString(266));
    Button_Recalculate->setToolTip(GetString(323));
    SpeedButton_StartAnalyzyRovnice->setToolTip(GetString(139));
    const std::pair<QLabel*, int> labels[] = { { Label1, 83 }, { Label8, 355 }, { Label9, 86 }, { Label10, 312 },
        { Label12, 289 }, { Label_Relativna_rozsirena_neistota, 1001 } };
    for (const auto& [label, id] : labels)
        label->setText(GetString(id));
    Label9->setToolTip(GetString(85));
    SpeedButton_EditVelicinaJednotka->setToolTip(GetString(138));
    const std::pair<QWidget*, int> hints[] = { { RichEdit_PravaStranaRovnice, 98 }, { Edit_SymbolVeliciny, 92 },
        { Edit_HodnotaVeliciny, 93 }, { Edit_NazovBunky, 94 }, { Edit_HodnotaKombinovanejStandardnejNeistoty, 96 },
        { Edit_HodnotaRelativnejStandardnejNeistoty, 97 }, { Edit_PocetStupnovVolnosti, 1075 },
        { Edit_ExpanznyKoeficient, 1076 }, { Edit_RozsirenaStdNeistota, 1077 } };
    for (const auto& [widget, id] : hints)
        widget->setToolTip(GetString(id));
    StringGrid_ZoznamVelicin_v_Rovnici->setHorizontalHeaderLabels(
        { GetString(132), GetString(133), GetString(134), GetString(135) });
    // Column widths are fitted after the new titles are in, so they follow the titles' length.
    FitColumnsToTitles(*StringGrid_ZoznamVelicin_v_Rovnici);
    const QString percent(QLatin1Char('%'));
    ComboBox_Coverage->setItemText(0, GetString(321, { percent }));
    ComboBox_Coverage->setItemText(1, GetString(310, { percent }));
    ComboBox_Coverage->setItemText(2, GetString(311, { percent }));
    // The typed-factor item at index 3 takes no percent argument.
    ComboBox_Coverage->setItemText(3, GetString(322));
    PageControl1->setTabText(0, GetString(353));
    PageControl1->setTabText(1, GetString(354));
    CheckBox_ZalomitText->setText(GetString(1092));
    // The fields of the upper grid and of the results start at one line.
    AlignLabelColumn({ Label1, Label9, Label5, Label6, Label2, Label3, Label12, Label10 });
}

// Brings every control and data field back to its empty, unlocked state. Load runs this before
// taking a hand-over, so nothing from an earlier cell stays.
void TfOrvek5::ResetDialog()
{
    ResetQuantityGrid();
    ResetCorrelationGrid();
    FQuantityNameBox->SetMarkupText(QString());
    FUnitBox->SetMarkupText(QString());
    for (QLineEdit* edit :
        { Edit_HodnotaVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty, Edit_HodnotaRelativnejStandardnejNeistoty,
            Edit_RozsirenaStdNeistota, Edit_HodnotaRelativnejRozsirenejNeistoty, Edit_PocetStupnovVolnosti,
            Edit_ExpanznyKoeficient, Edit_NazovBunky, Edit_SymbolVeliciny }) {
        edit->clear();
        // Read-only is lifted here and set again by ApplyEditLevel once a cell is loaded.
        edit->setReadOnly(false);
    }
    FEquationText.clear();
    RichEdit_PravaStranaRovnice->setReadOnly(false);
    FGridEditable = FMatrixEditable = true;
    FSymbol.clear();
    FQuantityName.clear();
    FUnit.clear();
    FComment.clear();
    FCellName.clear();
    FCoverageFactor.clear();
    FSymbolLock = FQuantityNameLock = FUnitLock = FCommentLock = FCellNameLock = FCoverageFactorLock = 0;
    // Coverage index 1 is the default; LoadCellData shows it in the combo.
    FCoverage = 1;
    FCoverageLock = 0;
    FCorrelationMatrix.clear();
    FCorrelationMatrixLock = 0;
    FEquation.clear();
    FEquationLock = 0;
    FValue.clear();
    FCombinedUncertainty.clear();
    FRelativeUncertainty.clear();
    FExpandedUncertainty.clear();
    FEquationAtLoad.clear();
    FPendingEquation.clear();
    FLastAnalysedEquation.clear();
    Comment->RichEdit_PopisBunky->Clear();
}

// Fills the controls from the data fields that Load or the caller set. FTracking is false while
// filling and is set true again near the end, before FModified and the change count are set.
void TfOrvek5::LoadCellData()
{
    FTracking = false;
    SpeedButton_EditVelicinaJednotka->setVisible(LanguageID == 1);
    FLoading = true;
    // A stored equation loses a leading "=", which would print as "Y = =a+b".
    if (FEquation.startsWith(QLatin1Char('=')))
        FEquation.remove(0, 1);
    RemoveBlanks(FEquation, FEquationAtLoadNoBlanks);
    ShowResults();

    Edit_NazovBunky->setText(FCellName);
    Edit_NazovBunky->setReadOnly(FCellNameLock != 0);
    Edit_SymbolVeliciny->setText(FSymbol);
    Edit_SymbolVeliciny->setReadOnly(FSymbolLock != 0);
    FUnitBox->SetMarkupText(FUnit);
    FQuantityNameBox->SetMarkupText(FQuantityName);

    FEquationText = FEquation;
    ShowEquationText(FEquationText);
    FEquationAtLoad = FEquation;
    FLastAnalysedEquation = FEquation;
    FLastAcceptedEquation = FilterEquationText(FEquation);
    // The equation counts as analysed only if it has text and the grid already has quantity rows.
    // For example, a new cell with an empty equation starts unanalysed.
    FAnalysed = !FEquation.isEmpty() && CountQuantityRows() > 0;

    // A new cell starts with coverage index 3, the typed factor, set to "2". It also starts with
    // an empty comment, and recalculation allowed.
    if (FIsNewCell) {
        FCoverage = 3;
        FCoverageFactor = QStringLiteral("2");
        Comment->RichEdit_PopisBunky->Clear();
        FRecalculateAllowed = true;
    }
    Edit_ExpanznyKoeficient->setText(FormatSignificantText(4, FCoverageFactor));
    ComboBox_Coverage->blockSignals(true);
    // An index above 3 falls back to 1; for example, a stored 5 shows item 1. Signals are blocked
    // so setting the index fires no change handler, and ApplyCoverage is called explicitly
    // instead.
    ComboBox_Coverage->setCurrentIndex(FCoverage <= 3 ? FCoverage : 1);
    ComboBox_Coverage->blockSignals(false);
    ApplyCoverage();

    ShowInfiniteDegreesOfFreedom();
    // Keeps the degrees-of-freedom text as shown after the infinity check.
    FDegreesOfFreedomText = Edit_PocetStupnovVolnosti->text();

    // A new cell ignores any FComment it was given.
    Comment->Load(FIsNewCell ? QString() : FComment);

    // A quantity list handed in without its matrix is dropped and built anew by the
    // analysis.
    if (FCorrelationMatrix.isEmpty()) {
        ResetQuantityGrid();
        ResetCorrelationGrid();
        FAnalysed = false;
    } else {
        InitCorrelationGrid();
        LoadCorrelationMatrix();
        // Row 0, column 1 is selected once the matrix is loaded.
        StringGrid_ZoznamVelicin_v_Rovnici->setCurrentCell(0, 1);
    }
    if (!FEquationText.isEmpty())
        FEquationSymbols = AnalyseEquationText(FEquationText).Symbols;

    // This must follow the coverage setup, because the factor edit's read-only state depends on
    // the combo's current index.
    ApplyEditLevel();
    ApplyReadOnlyColors();
    Comment->RichEdit_PopisBunky->SetModified(false);
    FCommentChanged = false;
    PageControl1->setCurrentWidget(TabSheet_Veliciny);

    // OK and Recalculate start disabled even when ApplyEditLevel enabled Recalculate.
    Button_OK->setEnabled(false);
    Button_Recalculate->setEnabled(false);
    FTracking = true;
    // FModified starts as FIsNewCell, and the change count starts at zero.
    FModified = FIsNewCell;
    FChangeCount = 0;
    FQuantityNameBox->SetModified(false);
    FUnitBox->SetModified(false);
    if (FIsNewCell)
        RichEdit_PravaStranaRovnice->setFocus();
    // The timer starts only after every field and flag above is set.
    Timer1->start();
}

// The result edits are always read-only. Level 0 (view) makes everything read-only. Level 1 locks
// each field whose lock byte is non-zero. Level 2 unlocks all fields except the symbol, which
// becomes read-only once it has text. Above 2 the method returns early, so the other controls keep
// the states LoadCellData gave them.
void TfOrvek5::ApplyEditLevel()
{
    for (QLineEdit* edit :
        { Edit_HodnotaVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty, Edit_HodnotaRelativnejStandardnejNeistoty,
            Edit_RozsirenaStdNeistota, Edit_HodnotaRelativnejRozsirenejNeistoty, Edit_PocetStupnovVolnosti })
        edit->setReadOnly(true);
    const int level = EffectiveEditLevel();
    if (level > 2)
        return;
    const bool view = level == 0;
    const bool locks = level == 1;
    auto locked = [&](quint8 lock) { return view || (locks && lock != 0); };

    Edit_NazovBunky->setReadOnly(locked(FCellNameLock));
    if (view || locks)
        Edit_SymbolVeliciny->setReadOnly(locked(FSymbolLock));
    else
        Edit_SymbolVeliciny->setReadOnly(!Edit_SymbolVeliciny->text().isEmpty());
    FUnitBox->Edit->setReadOnly(locked(FUnitLock));
    SpeedButton_Jednotka->setEnabled(!locked(FUnitLock));
    FQuantityNameBox->Edit->setReadOnly(locked(FQuantityNameLock));
    SpeedButton_Velicina->setEnabled(!locked(FQuantityNameLock));
    SpeedButton_EditVelicinaJednotka->setEnabled(
        SpeedButton_Jednotka->isEnabled() && SpeedButton_Velicina->isEnabled() && QuantityUnitList() != nullptr);
    RichEdit_PravaStranaRovnice->setReadOnly(view || FEquationLock != 0);
    const bool equationTools = !view && !(locks && FEquationLock != 0);
    SpeedButton_StartAnalyzyRovnice->setEnabled(equationTools);
    Button_RenameVariable->setEnabled(equationTools);
    // The quantity grid follows the equation's lock, not a lock of its own.
    FGridEditable = !view && !(locks && FEquationLock != 0);
    FMatrixEditable = FRecalculateAllowed = !view && !(locks && FCorrelationMatrixLock != 0);
    const bool typedK = ComboBox_Coverage->currentIndex() == 3;
    // Example: at level 2 with combo index 1, the factor is still read-only; at index 3 it can be
    // edited.
    Edit_ExpanznyKoeficient->setReadOnly(view || (locks && FCoverageFactorLock != 0) || !typedK);
    ComboBox_Coverage->setEnabled(!locked(FCoverageLock));
    Comment->SetLocked(locked(FCommentLock));
    Button_Recalculate->setEnabled(!view && FMatrixEditable);
    // Edit triggers are chosen per grid, so a locked grid accepts no editing by any key or click.
    StringGrid_ZoznamVelicin_v_Rovnici->setEditTriggers(FGridEditable
            ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
            : QAbstractItemView::NoEditTriggers);
    StringGrid_CorrelationMatrix->setEditTriggers(FMatrixEditable
            ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
            : QAbstractItemView::NoEditTriggers);
}

// Colours each control by its current read-only or enabled state, so it must run after
// ApplyEditLevel.
void TfOrvek5::ApplyReadOnlyColors()
{
    for (QLineEdit* edit :
        { Edit_NazovBunky, Edit_SymbolVeliciny, Edit_HodnotaVeliciny, Edit_HodnotaKombinovanejStandardnejNeistoty,
            Edit_HodnotaRelativnejStandardnejNeistoty, Edit_RozsirenaStdNeistota,
            Edit_HodnotaRelativnejRozsirenejNeistoty, Edit_ExpanznyKoeficient, Edit_PocetStupnovVolnosti })
        ColourByReadOnly(edit, edit->isReadOnly());
    ColourByReadOnly(FQuantityNameBox->Edit, FQuantityNameBox->Edit->isReadOnly());
    ColourByReadOnly(FUnitBox->Edit, FUnitBox->Edit->isReadOnly());
    ColourByReadOnly(RichEdit_PravaStranaRovnice, RichEdit_PravaStranaRovnice->isReadOnly());
    Comment->ApplyReadOnlyColor();
    ColourByEnabled(StringGrid_ZoznamVelicin_v_Rovnici, FGridEditable);
    ColourByEnabled(StringGrid_CorrelationMatrix, FMatrixEditable);
    ColourByEnabled(ComboBox_Coverage, ComboBox_Coverage->isEnabled());
}

// Takes the cell tool's hand-over into the data fields and grid, then shows it through
// LoadCellData.
void TfOrvek5::Load(const TEquationDialogData& data)
{
    ResetDialog();
    // The fields shared with the quantity dialog are copied through the base class's assignment.
    TNamedQuantityFields::operator=(data);
    FCell = data.FCell;
    FIsNewCell = data.FIsNewCell;
    FSymbolLock = data.FSymbolLock;
    // The hand-over holds the whole equation; the dialog edits its right-hand side.
    QString equation = data.FEquation;
    // Everything up to and including the first "=" is dropped and the rest trimmed. For example,
    // "Y = a*b" becomes "a*b", and a text without "=" is kept whole.
    const qsizetype equals = equation.indexOf(QLatin1Char('='));
    if (equals >= 0)
        equation = equation.mid(equals + 1).trimmed();
    FEquation = equation;
    FEquationLock = data.FEquationLock;
    FCoverage = data.FCoverage;
    FCoverageLock = data.FCoverageLock;
    FCoverageFactor = data.FCoverageFactor;
    FCoverageFactorLock = data.FCoverageFactorLock;
    FCorrelationMatrix = data.FCorrelationMatrix;
    FCorrelationMatrixLock = data.FCorrelationMatrixLock;
    FExpandedUncertainty = data.FExpandedUncertainty;
    FRelativeExpandedUncertainty = data.FRelativeExpandedUncertainty;
    if (!data.Caption.isEmpty())
        setWindowTitle(data.Caption);
    Edit_PocetStupnovVolnosti->setText(data.DegreesOfFreedom);
    // The rows are read back as new when the hand-over asks for it or the cell is new.
    FRowsAsNew = data.RowsAsNew || data.FIsNewCell;
    FEquationChildIds.clear();
    FEquationChildSymbols.clear();
    // The quantity list is indexed from 1 to Count.
    for (int i = 1; i <= data.Quantities.Count; ++i) {
        const TInfo_o_bunke_typu_velicina& v = data.Quantities[i];
        const TCell* child = v.Cell;
        // A row without a cell pointer is matched to a child of FCell by a positive CellId.
        if (!child && FCell)
            for (int c = 0; c < FCell->ChildCount() && !child; ++c)
                if (v.CellId > 0 && FCell->Child(c)->FId == v.CellId)
                    child = FCell->Child(c);
        // Children that are equation cells are recorded by id and by symbol; the symbol covers
        // rows that have no id yet.
        if (child && child->FCellType == kEquationCell) {
            FEquationChildIds << v.CellId;
            FEquationChildSymbols << v.Symbol;
        }
    }
    // The grid is filled before LoadCellData, which empties it again when no correlation matrix
    // came with it.
    FillQuantityGrid(QuantityRowsFrom(data.Quantities));
    // Viewing makes EffectiveEditLevel 0, whatever EditMode says.
    FViewOnly = !data.Editing;
    LoadCellData();
}

int TfOrvek5::ShowModal()
{
    // Any result other than 1, such as 0 from closing the window, is reported as 2 (Cancel).
    return ExecRefusingNul(*this) == 1 ? 1 : 2;
}

// Writes the dialog's fields back into the hand-over for the cell tool.
void TfOrvek5::ReadBack(TEquationDialogData& data)
{
    ReadBackNamedFields(data);
    data.FSymbol = FSymbol;
    // The whole equation is rebuilt, for example "Y" and "a*b" give "Y = a*b", which Load splits
    // again at the "=".
    data.FEquation = FSymbol + QStringLiteral(" = ") + FEquation;
    data.FCoverage = FCoverage;
    data.FCoverageFactor = FCoverageFactor;
    data.FCorrelationMatrix = FCorrelationMatrix;
    data.FExpandedUncertainty = FExpandedUncertainty;
    data.FRelativeExpandedUncertainty = FRelativeExpandedUncertainty;
    data.RowsAsNew = FRowsAsNew;
    // The flag chosen in Load decides how the grid rows are written back.
    if (FRowsAsNew)
        ReadQuantityGridAsNew(QuantityRows(), data.Quantities);
    else
        ReadQuantityGrid(QuantityRows(), data.Quantities);
}

} // namespace orvek
