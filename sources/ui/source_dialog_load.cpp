// The load of a source record into the dialog: the owner quantity, the presets, the
// comment and caption, the validity, u, the page of the method with every field of
// its record, and the states the edit level gives.

#include "sources/ui/source_dialog.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "engine/limit_methods.h"
#include "platform/dialogs.h"
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/edit_text98.h"
#include "sources/source_owner.h"
#include "sources/source_record.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/reading_grid.h"

#include "sources/chart_data.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

// Text of ours: a stored list longer than the grid.
constexpr int kReadingsCutText = 22201;
// The u-choice list's first entry for a chart: u = relative s x value.
constexpr int kUncertaintyChoicePreset = 1;

// Any index outside 0..count-1 clears the selection to -1 rather than picking an entry. For
// example, a stored 5 on a three-entry list leaves nothing chosen.
void SetIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// The steps run in a fixed order. Flags are reset first so list handlers stay inert, the presets
// go in before the record overwrites them, and FinishLoad re-enables the handlers last.
void TfOrvek6::LoadUncertaintyInput()
{
    ResetLoadState();
    TakeOwnerQuantity();
    ShowPresets();
    // The caller decides whether the active flag may change (the last active source
    // of a quantity may not be switched off); the load keeps that decision.
    FEditable = EditMode == 1 || EditMode == 2;
    // Read before ApplyEditLevel, which may change the checkbox's state. The checkbox is later
    // left enabled only if both the caller and the edit level allow it.
    const bool activeMayChange = CheckBox_Aktivita->isEnabled();
    LoadCommentAndCaption();

    // The record as stored may need mending before it is shown.
    TSourceLoadNotes notes;
    // TakeOwnerQuantity clears SourceQuantityValue for an uncertainty-cell owner, so the
    // normalisation is told whether the owner has a value. The notes collect what was mended;
    // readings cut are reported at the end.
    NormalizeSourceRecord(FInput, !SourceQuantityValue.isEmpty(), notes);
    LoadCommonFields();
    // Read after the normalisation, so the page shown matches the mended record.
    const int method = FInput.TSN;
    LoadMethodPage(method);
    ResetChartPages(method);
    SetIndex(Page2.ComboBox_KonfidencnaPravdepodobnost, FInput.HS);

    ArrangeCommentPanel();
    // Only method 0 and the limit methods have degrees-of-freedom option lists. Their option is
    // applied here because the list changes during the load were ignored while FLoaded was false.
    if (method == 0)
        ApplyDofOption1();
    else if (IsLimitMethod(method))
        ApplyLimitDofOption(LimitMethodIndex(method));
    ApplyEditLevel();
    CheckBox_Aktivita->setEnabled(activeMayChange && CheckBox_Aktivita->isEnabled());
    ColourInputs();
    if (FEditable)
        FocusFirstInput();
    // FinishLoad runs before the warning, so the dialog is fully set up when the message appears.
    FinishLoad();

    // ReadingsCut counts stored readings beyond MaxSourceReadings. The message receives the
    // maximum and the number dropped.
    if (notes.ReadingsCut > 0)
        ShowMessageOnce(GetString(kReadingsCutText, { MaxSourceReadings, notes.ReadingsCut }));
}

// Clears everything the previous source left behind. FLoaded goes false first, and both charts
// return to four decimal places.
void TfOrvek6::ResetLoadState()
{
    FLoaded = false;
    FChartDataValid = false;
    FChartNeedsRecalc = false;
    FHandsMean = false;
    FMeanText.clear();
    FParentIsEquation = false;
    FComputed = false;
    Page7.RegulacnyDiagram_7->SetValueFormat(QStringLiteral("#,##0.0000"));
    Page8.RegulacnyDiagram_8->SetValueFormat(QStringLiteral("#,##0.0000"));
}

// An uncertainty-cell owner gives no value or symbol. For any other owner, the value text is
// parsed after trimming, so "12.5 " gives 12.5. Text that does not parse leaves FParentValue at 0.
void TfOrvek6::TakeOwnerQuantity()
{
    // The owner quantity's value, unit and symbol for the computations.
    FParentCell = FOwnerCell;
    FParentValue = 0;
    if (FOwnerCell && FOwnerCell->FCellType != kUncertaintyCell) {
        SourceQuantityValue = FOwnerCell->FValue.Text;
        SourceQuantitySymbol = FOwnerCell->FSymbol.Text;
        long double value = 0;
        if (TryStrToExtendedNeutral(SourceQuantityValue.trimmed(), value))
            FParentValue = value;
    } else {
        SourceQuantityValue.clear();
        SourceQuantitySymbol.clear();
    }
    // Used by the method list to refuse the series-of-readings methods for an equation owner.
    FParentIsEquation = FOwnerCell && FOwnerCell->FCellType == kEquationCell;
}

// Defaults for every list, set before the record is read. The page loaders and the HS index later
// override those the record holds, such as options 2_3 and 2_4 from the ZPSV flags.
void TfOrvek6::ShowPresets()
{
    SetIndex(Page1.ComboBox_Moznosti_1, 1);
    SetIndex(Page2.ComboBox_Moznosti_2_1, 0);
    SetIndex(Page2.ComboBox_Moznosti_2_2, 0);
    SetIndex(Page2.ComboBox_Moznosti_2_3, 1);
    SetIndex(Page2.ComboBox_Moznosti_2_4, 1);
    SetIndex(Page2.ComboBox_Moznosti_2_5, 0);
    SetIndex(Page2.ComboBox_Moznosti_2_6, 0);
    SetIndex(Page1.ComboBox_Rozdelenie_1, 3);
    SetIndex(Page2.ComboBox_KonfidencnaPravdepodobnost, 2);
    SetIndex(ChartShared.ComboBox_Standardna_neisota_sa_rovna, kUncertaintyChoicePreset);
    Page7.Edit_N_pre_priemer_7->setText(QStringLiteral("1"));
    Page8.Edit_N_pre_priemer_8->setText(QStringLiteral("1"));
    for (QCheckBox* box : { Page7.CheckBox_DeleniePodlaDatumu_7, Page7.CheckBox_ShowDateMeasurement_7,
             Page8.CheckBox_DeleniePodlaDatumu_8, Page8.CheckBox_ShowDateMeasurement_8 })
        box->setChecked(false);
}

// FIsNewSource == 0 marks an existing source: its stored comment is loaded and the caption text
// differs from a new source's.
void TfOrvek6::LoadCommentAndCaption()
{
    // A new source starts with an empty comment in the cell font.
    Comment->Load(FIsNewSource == 0 ? FComment : QString());
    setWindowTitle(GetString(FIsNewSource == 0 ? 165 : 164));
}

void TfOrvek6::LoadCommonFields()
{
    // The inputs are unlocked before any field is written. ApplyEditLevel sets their final state
    // later.
    UnlockInputs();
    Edit_NazovBunky->setText(FCellName);
    FUnitBox->SetMarkupText(FUnit);
    SourceQuantityUnit = FUnit;
    ChartData.ChartNumberMask.clear();
    FInputKind = FInput.USType;

    // A non-empty EDate means the source has a validity limit. The date is read from its
    // day-month-year text only in that case.
    const bool limited = !FInput.EDate.isEmpty();
    Label_PlatnostDo->setChecked(limited);
    if (limited)
        Edit_ExpirationDate->setDate(DMYTextToDate(FInput.EDate));
    ShowValidity(limited);

    // An empty HSN stays empty instead of being formatted. Otherwise it is shown to
    // SignificantDigits significant digits.
    Edit_HodnotaNeistoty->setText(
        FInput.HSN.isEmpty() ? QString() : FormatSignificantText(SignificantDigits, FInput.HSN));
}

void TfOrvek6::LoadMethodPage(int method)
{
    // ResetChartPages compares against FMethodOnLoad to keep the settings of the chart method
    // being loaded.
    FMethodOnLoad = quint8(method);
    PageControl1->setCurrentWidget(PageOfMethod(method));
    SetIndex(ComboBox_VstupStandardnejNeistoty, MethodListItem(method));
    // Limit methods are 1 to 5 and 10. LoadLimitPage fills them, and the switch below handles the
    // rest. An unknown method only gets its page and list item.
    if (IsLimitMethod(method)) {
        LoadLimitPage(method);
        return;
    }
    switch (method) {
    case 0:
        LoadEstimatePage();
        break;
    case 6:
        LoadSeriesMeanPage();
        break;
    case 7:
        LoadKnownSigmaPage();
        break;
    case 8:
        LoadGivenDeviationPage();
        break;
    case 9:
        LoadRelativeSeriesPage();
        break;
    case 11:
    case 12:
        LoadChartPage(method);
        break;
    case 13:
        LoadVariancesPage();
        break;
    case 14:
        LoadWeightedPairsPage();
        break;
    default:
        break;
    }
}

// ChartType values of 2 or more are set back to the X chart, with both chart buttons matching.
void TfOrvek6::ResetChartPages(int method)
{
    // The chart type of a chart that is neither X nor R is the X chart.
    if (ChartType >= 2) {
        ChartType = 0;
        ChartData.ChartType = 0;
        ChartShared.SpeedButton_X_Diagram->setChecked(true);
        ChartShared.SpeedButton_R_Diagram->setChecked(false);
    }

    // The date options belong to the chart shown: a source without one starts with
    // them off, whatever the chart last shown had.
    if (method != 11 && method != 12) {
        ChartData.ChartDivideByDate = false;
        ChartData.ChartDateLabels = false;
    }

    // The chart pages of other methods start on their settings. The record holds
    // what the pages show, so that a chart made from here stores the choices it showed:
    // the preset u choice with N 1, and the first s estimate.
    if (FMethodOnLoad != 11) {
        Page7.PageControl_7->setCurrentWidget(Page7.TabSheet_7_0);
        ChartShared.SpeedButton_Hide_Show->setChecked(true);
        FInput.RPSS_7 = 0;
        Page7.RadioButton_RegulacneParametre_Pocitane_7->setChecked(true);
        FInput.OSO_7 = 0;
        Page7.RadioButton_s_0_8869xMR->setChecked(true);
        FInput.OV_7 = kUncertaintyChoicePreset;
        FInput.NPP_7 = 1;
        FChartSheet7 = Page7.TabSheet_7_0;
    }
    if (FMethodOnLoad != 12) {
        FInput.OV_8 = kUncertaintyChoicePreset;
        FInput.NPP_8 = 1;
        Page8.PageControl_8->setCurrentWidget(Page8.TabSheet_8_0);
        FInput.RPSS_8 = 0;
        Page8.RadioButton_RegulacneParametre_Pocitane_8->setChecked(true);
        FInput.SV_UCL_LCL_8 = 0;
        Page8.SpeedButton_A2xR->setChecked(true);
        PlaceUclLclMarker(Page8.SpeedButton_A2xR);
        FChartSheet8 = Page8.TabSheet_8_0;
    }

    // Dates and operators of both point tables.
    const bool hide = ChartShared.SpeedButton_Hide_Show->isChecked();
    for (TF1Book* table : { Page7.Table_7, Page8.Table_8 }) {
        table->SetColHidden(1, hide);
        table->SetColHidden(2, hide);
    }
}

// OK and Recalculate start disabled. FOKAllowed starts true only for a new source; for an existing
// one, change handlers such as ExportStandardDeviation set it.
void TfOrvek6::FinishLoad()
{
    RichEdit_PopisBunky->SetModified(false);
    Button_OK->setEnabled(false);
    Button_Recalculate->setEnabled(false);
    FLoaded = true;
    FOKAllowed = FIsNewSource != 0;
    FCommentChanged = false;
    FChartTableEdited = false;
    Timer1->start();
}

// Shows the text as a warning with a single OK button.
void TfOrvek6::ShowMessageOnce(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

void TfOrvek6::LoadEstimatePage()
{
    Page1.Edit_KvalifikovanyOdhad->setText(FInput.KO.Text);
    Page1.Edit_PocetStupnovVolnosti_1->setText(ShownDegreesOfFreedom(FInput.PSV_1.Text));
    Page1.Edit_RelNeistota_1->setText(FInput.RN_1.Text);
    // TR_1 is stored 1-based and clamped into the list's six entries: TR_1 = 0 gives index 0, and
    // TR_1 = 9 gives index 5.
    SetIndex(Page1.ComboBox_Rozdelenie_1, std::clamp(int(FInput.TR_1) - 1, 0, 5));
}

// Only the loaded method's fields are filled. Methods 3 and 4 restore their option from the ZPSV
// flag (0 gives item 0, any other value item 1). The other limit methods use item 0, overriding
// the presets.
void TfOrvek6::LoadLimitPage(int method)
{
    // The sub-page and the distribution list, then the method's fields.
    const int sub = LimitMethodIndex(method);
    Page2.PageControl2->setCurrentIndex(sub);
    SetIndex(Page2.ComboBox_Rozdelenie, sub);
    switch (method) {
    case 1:
        Page2.Edit_IntervalSpolahlivosti_2_1->setText(FInput.IS_2_1.Text);
        Page2.Edit_PocetStupnovVolnosti_2_1->setText(ShownDegreesOfFreedom(FInput.PSV_2_1.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_1, 0);
        break;
    case 2:
        Page2.Edit_IntervalSpolahlivosti_2_2->setText(FInput.IS_2_2.Text);
        Page2.Edit_PocetStupnovVolnosti_2_2->setText(ShownDegreesOfFreedom(FInput.PSV_2_2.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_2, 0);
        break;
    case 3:
        Page2.Edit_StandardnaNeistota_2_3->setText(FInput.SO_2_3.Text);
        Page2.Edit_PocetStupnovVolnosti_2_3->setText(ShownDegreesOfFreedom(FInput.PSV_2_3.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_3, FInput.ZPSV_2_3 == 0 ? 0 : 1);
        break;
    case 4:
        Page2.Edit_RozsirenaNeistota_2_4->setText(FInput.IS_2_4.Text);
        Page2.Edit_PocetStupnovVolnosti_2_4->setText(ShownDegreesOfFreedom(FInput.PSV_2_4.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_4, FInput.ZPSV_2_4 == 0 ? 0 : 1);
        break;
    case 5:
        Page2.Edit_IntervalSpolahlivosti_2_5->setText(FInput.IS_2_5.Text);
        Page2.Edit_PocetStupnovVolnosti_2_5->setText(ShownDegreesOfFreedom(FInput.PSV_2_5.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_5, 0);
        break;
    case 10:
        Page2.Edit_TvarovyFaktor->setText(FInput.TFa_2_6.Text);
        Page2.Edit_PolosirkaDistribucie->setText(FInput.PD_2_6.Text);
        Page2.Edit_PocetStupnovVolnosti_2_6->setText(ShownDegreesOfFreedom(FInput.PSV_2_6.Text));
        SetIndex(Page2.ComboBox_Moznosti_2_6, 0);
        break;
    default:
        break;
    }
}

void TfOrvek6::LoadSeriesMeanPage()
{
    LoadReadings(*Page3.StringGrid_VlastneMeranie_3, FInput.VM_3.Text, FInput.PM_3);
    ShowSeriesResults();
}

void TfOrvek6::LoadKnownSigmaPage()
{
    LoadReadings(*Page4.StringGrid_VlastneMeranie_4, FInput.VM_4.Text, FInput.PM_4);
    Page4.Edit_StandardnaOdchylkaPopulacie->setText(FInput.SOP.Text);
    Page4.Edit_PocetstupnovVolnosti_4->setText(ShownDegreesOfFreedom(FInput.PSV_4.Text));
    ShowSeriesResults();
}

void TfOrvek6::LoadGivenDeviationPage()
{
    Page5.Edit_StandardnaOdchylka_5->setText(FInput.SO_5.Text);
    Page5.Edit_PocetStupnovVolnosti_5->setText(ShownDegreesOfFreedom(FInput.PSV_5.Text));
}

void TfOrvek6::LoadRelativeSeriesPage()
{
    LoadReadings(*Page6.StringGrid_VlastneMeranie_6, FInput.VM_6.Text, FInput.PM_6);
    Page6.Edit_PocetstupnovVolnosti_6->setText(ShownDegreesOfFreedom(FInput.PSV_6.Text));
    (FInput.OV_6 == 1 ? Page6.RadioButton_Export_RelSD_6 : Page6.RadioButton_Export_SD_6)->setChecked(true);
    ShowSeriesResults();
}

void TfOrvek6::LoadVariancesPage()
{
    LoadReadings(*Page9.StringGrid_VlastneMeranie_9, FInput.VM_9.Text, FInput.PM_9);
    Page9.Edit_PocetstupnovVolnosti_9->setText(ShownDegreesOfFreedom(FInput.PSV_9.Text));
    (FInput.OV_9 == 1 ? Page9.RadioButton_Export_RelSD_9 : Page9.RadioButton_Export_SD_9)->setChecked(true);
    ShowSeriesResults();
}

void TfOrvek6::LoadWeightedPairsPage()
{
    LoadPairs();
    ShowSeriesResults();
}

// The count is capped at MaxSourceReadings: a stored count of 120 with a maximum of 100 loads the
// first 100 items. Item i goes to position (1, i + 1).
void TfOrvek6::LoadReadings(QTableWidget& grid, const QString& list, int count)
{
    const QStringList items = SourceListItems(list, std::min(count, MaxSourceReadings));
    for (int i = 0; i < items.size(); ++i)
        SetGridCell(grid, 1, i + 1, items[i]);
}

// Each stored item holds a value and its u. SplitSourcePair separates them into positions 1 and 2
// of the same index, with the same cap as LoadReadings.
void TfOrvek6::LoadPairs()
{
    QTableWidget& grid = *Page10.StringGrid_VlastneMeranie_10;
    const QStringList items = SourceListItems(FInput.VM_10.Text, std::min(FInput.PM_10, MaxSourceReadings));
    for (int i = 0; i < items.size(); ++i) {
        QString value, u;
        SplitSourcePair(items[i], value, u);
        SetGridCell(grid, 1, i + 1, value);
        SetGridCell(grid, 2, i + 1, u);
    }
}

// Computes the result texts once from FInput and fills only the page of FInput.TSN. Method 7 shows
// just the mean and its uncertainty. Method 14 puts MeanUncertainty into its standard-deviation
// field. Any other method shows nothing here.
void TfOrvek6::ShowSeriesResults()
{
    const TSourceResultTexts t = SourceResultTexts(FInput, SignificantDigits);
    switch (FInput.TSN) {
    case 6:
        Page3.Edit_AritmetickyPriemer_3->setText(t.Mean);
        Page3.Edit_StandardnaOdchylkaPriemeru_3->setText(t.MeanUncertainty);
        Page3.Edit_StandardnaOdchylka_3->setText(t.StandardDeviation);
        Page3.Edit_RelStandardnaOdchylkaPriemeru_3->setText(t.Relative);
        Page3.Edit_PocetstupnovVolnosti_3->setText(t.DegreesOfFreedom);
        break;
    case 7:
        Page4.Edit_AritmetickyPriemer_4->setText(t.Mean);
        Page4.Edit_StandardnaOdchylkaPriemeru_4->setText(t.MeanUncertainty);
        break;
    case 9:
        Page6.Edit_AritmetickyPriemer_6->setText(t.Mean);
        Page6.Edit_StandardnaOdchylka_6->setText(t.StandardDeviation);
        Page6.Edit_RelStandardnaOdchylka_6->setText(t.Relative);
        break;
    case 13:
        Page9.Edit_AritmetickyPriemer_9->setText(t.Mean);
        Page9.Edit_StandardnaOdchylka_9->setText(t.StandardDeviation);
        Page9.Edit_RelStandardnaOdchylka_9->setText(t.Relative);
        break;
    case 14:
        Page10.Edit_AritmetickyPriemer_10->setText(t.Mean);
        Page10.Edit_StandardnaOdchylka_10->setText(t.MeanUncertainty);
        Page10.Edit_PocetstupnovVolnosti_10->setText(t.DegreesOfFreedom);
        break;
    default:
        break;
    }
}

} // namespace orvek
