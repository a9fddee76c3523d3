// The control-chart pages' handlers: the point tables' edits, keys and paste, the page
// settings (what u equals, the N of the mean, given or computed parameters, the s
// estimate, the limit method, the date options), the X and R buttons, the copies to
// the clipboard and the exchange with the chart detail windows.

#include "sources/ui/source_dialog.h"

#include "core/common_vars.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "platform/dialogs.h"
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "sources/chart_data.h"
#include "sources/chart_plot.h"
#include "sources/chart_rules.h"
#include "sources/chart_tables.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/chart_detail_window.h"
#include "sources/ui/source_dialog_chart_detail.h"
#include "sources/ui/source_dialog_chart_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

// Indexes into the string table read by GetString. 997 is the error shown when a date option is
// chosen but not every point has a date. 952 to 954 are the column headings that TakeChartTable
// sets: value columns (numbered through an argument), column 1 and column 2.
constexpr int kNotAllDatedText = 997;
constexpr int kValueHeadingText = 952;
constexpr int kDateHeadingText = 953;
constexpr int kOperatorHeadingText = 954;

// Formats every value cell of the loaded points with the mask: rows 1..Count, and in
// each row the columns of its values.
void FormatLoadedValues(TF1Book& table, int count, bool subgroups, const QString& mask)
{
    // Rows are 1-based and stop at the smaller of Count and the table's last row. Values start at
    // column 3 because columns 1 and 2 hold the date and the operator. For example, a subgroup of
    // size 5 formats columns 3..7. A size of 0 or less still formats one column, through the max
    // with 1.
    for (int i = 1; i <= count && i <= table.MaxRow(); ++i) {
        const int values = subgroups ? std::max(1, ChartData.ChartSubgroupSizes[size_t(i)]) : 1;
        table.SetNumberFormatRange(i, 3, i, values + 2, mask);
    }
}

// After a detail window was cancelled the shared chart state holds the window's
// points and results: it is computed again from the dialog's own record and page
// settings, quietly, on a copy of the record so that the record stays as it was.
void ReloadChartAfterDetail(TfOrvek6& d, int page)
{
    // Page 7 is the individuals chart and every other page number is treated as subgroups.
    const bool individuals = page == 7;
    // The load and the computation write into this copy, so d.FInput keeps the values it had when
    // the window was cancelled.
    TVstupStandardnejNeistoty scratch = d.FInput;
    QString reason;
    // The message is cleared first, so it stays empty when a later step stops early or the points
    // are in control.
    ChartData.ChartRuleMessage.clear();
    // A failed load or computation ends here quietly: the reason is dropped and no message is
    // shown.
    if (!LoadChartDataFromInput(ChartData, scratch, reason))
        return;
    // The s and centre-line texts come from the dialog's own edits, trimmed. They are the values
    // restored before the window opened, not the window's.
    const QString sText
        = (individuals ? d.Page7.EditStandardnaOdchylka_7 : d.Page8.EditStandardnaOdchylka_8)->text().trimmed();
    const QString clText
        = (individuals ? d.Page7.Edit_CentralnaLinia_7 : d.Page8.Edit_CentralnaLinia_8)->text().trimmed();
    const bool computed = individuals ? ComputeIndividualsChart(ChartData, sText, clText, scratch, reason)
                                      : ComputeSubgroupChart(ChartData, sText, clText, scratch, reason);
    if (!computed)
        return;
    // The rules are tested with the page's 'u equals' choice (OV_7 or OV_8) and the method number,
    // 11 or 12. The rule message is built only when a point is out of control.
    CheckChartRules(ChartData, individuals ? scratch.OV_7 : scratch.OV_8, individuals ? 11 : 12);
    if (ChartData.ChartOutOfControl)
        BuildRuleTestMessage(ChartData, ChartData.ChartRuleMessage);
}

} // namespace

// The answer depends only on which widget PageControl1 shows. Any page that is not a chart page
// gives 0.
int TfOrvek6::ActiveChartPage() const
{
    if (PageControl1->currentWidget() == Page7.TabSheet_7)
        return 7;
    if (PageControl1->currentWidget() == Page8.TabSheet_8)
        return 8;
    return 0;
}

// Returns null when no chart page is shown; each caller below checks for null before using the
// table.
TF1Book* TfOrvek6::ActiveChartTable() const
{
    switch (ActiveChartPage()) {
    case 7:
        return Page7.Table_7;
    case 8:
        return Page8.Table_8;
    default:
        return nullptr;
    }
}

void TfOrvek6::ConnectChartPages()
{
    // Wraps a handler so it runs only once FLoaded is set. Signals raised while the load fills the
    // controls therefore do not mark the record as changed.
    const auto loaded = [this](auto handler) {
        return [this, handler] {
            if (FLoaded)
                (this->*handler)();
        };
    };
    // Both tables get the same callbacks, and `individuals` picks the page's handler. Only
    // OnModified is gated by FLoaded; end edit, key and start edit always run.
    for (TF1Book* table : { Page7.Table_7, Page8.Table_8 }) {
        const bool individuals = table == Page7.Table_7;
        table->OnEndEdit = [this, individuals](QString& text, bool& cancel) {
            individuals ? Table_7EndEdit(text, cancel) : Table_8EndEdit(text, cancel);
        };
        table->OnKeyDown = [this, individuals](int key, Qt::KeyboardModifiers) {
            individuals ? Table_7KeyDown(key) : Table_8KeyDown(key);
        };
        // The bool that OnStartEdit passes is ignored, so a start of editing is never refused.
        table->OnStartEdit = [this, individuals](bool&) { individuals ? Table_7StartEdit() : Table_8StartEdit(); };
        table->OnModified = [this, individuals] {
            if (FLoaded)
                individuals ? Table_7Modified() : Table_8Modified();
        };
        // Every pasted cell goes through AcceptPastedPointCell, the same for both pages.
        table->OnPasteCell = &AcceptPastedPointCell;
    }
    connect(ChartShared.ComboBox_Standardna_neisota_sa_rovna, &QComboBox::currentIndexChanged, this,
        loaded(&TfOrvek6::ComboBox_Standardna_neisota_sa_rovnaChange));
    connect(Page7.Edit_N_pre_priemer_7, &QLineEdit::textChanged, this, loaded(&TfOrvek6::Edit_N_pre_priemer_7Change));
    connect(Page8.Edit_N_pre_priemer_8, &QLineEdit::textChanged, this, loaded(&TfOrvek6::Edit_N_pre_priemer_8Change));
    for (QLineEdit* edit : { Page7.Edit_CentralnaLinia_7, Page7.EditStandardnaOdchylka_7, Page8.Edit_CentralnaLinia_8,
             Page8.EditStandardnaOdchylka_8 })
        connect(edit, &QLineEdit::textChanged, this, loaded(&TfOrvek6::ChartParameterEditChange));
    connect(ChartShared.SpeedButton_X_Diagram, &QToolButton::clicked, this, [this] { SpeedButton_X_DiagramClick(); });
    connect(ChartShared.SpeedButton_R_Diagram, &QToolButton::clicked, this, [this] { SpeedButton_R_DiagramClick(); });
    connect(ChartShared.SpeedButton_DataToWindow, &QToolButton::clicked, this, [this] { OpenChartDetail(); });
    connect(ChartShared.SpeedButton_Hide_Show, &QToolButton::clicked, this, [this] { SpeedButton_Hide_ShowClick(); });
    connect(ChartShared.SpeedButton_CopyFromTable, &QToolButton::clicked, this,
        [this] { SpeedButton_CopyFromTableClick(); });
    connect(
        ChartShared.SpeedButton_PasteToTable, &QToolButton::clicked, this, [this] { SpeedButton_PasteToTableClick(); });
    connect(ChartShared.SpeedButton_CopyStatistika, &QToolButton::clicked, this,
        [this] { SpeedButton_CopyStatistikaClick(); });
    connect(ChartShared.SpeedButton_CopyGraph, &QToolButton::clicked, this, [this] { SpeedButton_CopyGraphClick(); });
    connect(Page7.RadioButton_RegulacneParametre_Pocitane_7, &QRadioButton::clicked, this,
        [this] { ChartParametersClick(7, false); });
    connect(Page7.RadioButton_RegulacneParametre_Zadane_7, &QRadioButton::clicked, this,
        [this] { ChartParametersClick(7, true); });
    connect(Page8.RadioButton_RegulacneParametre_Pocitane_8, &QRadioButton::clicked, this,
        [this] { ChartParametersClick(8, false); });
    connect(Page8.RadioButton_RegulacneParametre_Zadane_8, &QRadioButton::clicked, this,
        [this] { ChartParametersClick(8, true); });
    // The array order is the value stored in OSO_7 (0, 1, 2). OpenChartDetail builds the same
    // array to set the button back, so both must keep this order.
    const QRadioButton* estimates[]
        = { Page7.RadioButton_s_0_8869xMR, Page7.RadioButton_s_svyp_div_C4, Page7.RadioButton_s_svyp };
    for (int i = 0; i < 3; ++i)
        connect(estimates[i], &QRadioButton::clicked, this, [this, i] { ChartEstimateClick(i); });
    // The index is the value stored in SV_UCL_LCL_8. ChartLimitMethodClick and TakeChartTable
    // index the same order to place the marker.
    const QToolButton* limits[] = { Page8.SpeedButton_A2xR, Page8.SpeedButton_A3xs, Page8.SpeedButton_3xs };
    for (int i = 0; i < 3; ++i)
        connect(limits[i], &QToolButton::clicked, this, [this, i] { ChartLimitMethodClick(i); });
    connect(Page7.CheckBox_ShowDateMeasurement_7, &QCheckBox::clicked, this,
        [this] { CheckBox_ShowDateMeasurementClick(7); });
    connect(Page8.CheckBox_ShowDateMeasurement_8, &QCheckBox::clicked, this,
        [this] { CheckBox_ShowDateMeasurementClick(8); });
    connect(Page7.CheckBox_DeleniePodlaDatumu_7, &QCheckBox::clicked, this,
        [this] { CheckBox_DeleniePodlaDatumuClick(7); });
    connect(Page8.CheckBox_DeleniePodlaDatumu_8, &QCheckBox::clicked, this,
        [this] { CheckBox_DeleniePodlaDatumuClick(8); });
}

// --- point tables ---

int TfOrvek6::ReadIndividualsTable()
{
    // EndEdit commits a cell still being typed, so the reader sees it. The date format is the
    // record's FD_7, or the short date format when that is empty.
    Page7.Table_7->EndEdit();
    const QString format = FInput.FD_7.isEmpty() ? ShortDateFormatText() : FInput.FD_7;
    return orvek::ReadIndividualsTable(TF1BookCells(*Page7.Table_7), format, FInput, ChartData);
}

int TfOrvek6::ReadSubgroupTable()
{
    // Same steps as ReadIndividualsTable, with page 8's table and FD_8.
    Page8.Table_8->EndEdit();
    const QString format = FInput.FD_8.isEmpty() ? ShortDateFormatText() : FInput.FD_8;
    return orvek::ReadSubgroupTable(TF1BookCells(*Page8.Table_8), format, FInput, ChartData);
}

void TfOrvek6::ApplyNumberFormatMask(TF1Book& Table)
{
    // Only the mask's length is compared. For example, a stored "0.00" (4) against a new "0.000"
    // (5) applies the new mask, while a different mask of equal length is not applied.
    const QString mask = LongestValueMask(TF1BookCells(Table));
    if (mask.size() == ChartData.ChartNumberMask.size())
        return;
    ChartData.ChartNumberMask = mask;
    // The mask covers every value column (3 onward) of every row, empty rows included, so later
    // typing gets the same format.
    Table.SetNumberFormatRange(1, 3, Table.MaxRow(), Table.MaxCol(), mask);
}

void TfOrvek6::ReadChartTableForCheck()
{
    // Only methods 11 and 12 have a point table; any other method reads nothing here.
    if (FInput.TSN == 11) {
        ApplyNumberFormatMask(*Page7.Table_7);
        ReadIndividualsTable();
    } else if (FInput.TSN == 12) {
        ApplyNumberFormatMask(*Page8.Table_8);
        ReadSubgroupTable();
    }
}

void TfOrvek6::Table_7EndEdit(QString& Text, bool& Cancel)
{
    TF1Book& table = *Page7.Table_7;
    // When TakeEditedPointCell refuses the text, the mask and format stay as they were.
    if (!TakeEditedPointCell(table, Text, Cancel))
        return;
    // The shared mask only grows. A longer mask from the edit replaces it and reformats the values
    // of the loaded points; a shorter one leaves the mask alone.
    if (ChartData.ChartLastEditMask.size() > ChartData.ChartNumberMask.size()) {
        ChartData.ChartNumberMask = ChartData.ChartLastEditMask;
        FormatLoadedValues(table, ChartData.ChartPointCount, false, ChartData.ChartNumberMask);
    }
    table.SetNumberFormat(ChartData.ChartNumberMask);
}

void TfOrvek6::Table_8EndEdit(QString& Text, bool& Cancel)
{
    TF1Book& table = *Page8.Table_8;
    if (!TakeEditedPointCell(table, Text, Cancel))
        return;
    // Unlike page 7, the table's format is set only when the lengths differ; equal lengths leave
    // it untouched.
    if (ChartData.ChartLastEditMask.size() > ChartData.ChartNumberMask.size()) {
        ChartData.ChartNumberMask = ChartData.ChartLastEditMask;
        FormatLoadedValues(table, ChartData.ChartPointCount, true, ChartData.ChartNumberMask);
        table.SetNumberFormat(ChartData.ChartNumberMask);
    } else if (ChartData.ChartLastEditMask.size() < ChartData.ChartNumberMask.size()) {
        table.SetNumberFormat(ChartData.ChartNumberMask);
    }
}

// Both pages share one key handler.
void TfOrvek6::Table_7KeyDown(int Key)
{
    Table_8KeyDown(Key);
}

void TfOrvek6::Table_8KeyDown(int Key)
{
    // Delete is the only key with an effect. It clears cells without a start of editing, so it
    // marks the chart data stale and enables OK and Recalculate itself.
    if (Key != Qt::Key_Delete)
        return;
    Button_Recalculate->setEnabled(true);
    FOKAllowed = true;
    FChartDataValid = false;
    FChartNeedsRecalc = true;
}

// Unlike Table_8Modified, this handler leaves FChartNeedsRecalc as it is.
void TfOrvek6::Table_7Modified()
{
    FChartDataValid = false;
    FOKAllowed = true;
}

void TfOrvek6::Table_8Modified()
{
    FChartDataValid = false;
    FChartNeedsRecalc = true;
    FOKAllowed = true;
}

// Sets FChartTableEdited, which makes the date check boxes recalculate before they read the
// points.
void TfOrvek6::Table_7StartEdit()
{
    Button_Recalculate->setEnabled(true);
    FOKAllowed = true;
    FChartNeedsRecalc = true;
    FChartTableEdited = true;
    FChartDataValid = false;
}

void TfOrvek6::Table_8StartEdit()
{
    Table_7StartEdit();
}

// --- page settings ---

void TfOrvek6::ComboBox_Standardna_neisota_sa_rovnaChange()
{
    // The list is shared by both chart pages, so the value goes to the record field of the page
    // shown. No chart page or no selection (-1) stores nothing.
    const int page = ActiveChartPage();
    const int index = ChartShared.ComboBox_Standardna_neisota_sa_rovna->currentIndex();
    if (page == 0 || index < 0)
        return;
    (page == 7 ? FInput.OV_7 : FInput.OV_8) = index;
    QLineEdit* count = page == 7 ? Page7.Edit_N_pre_priemer_7 : Page8.Edit_N_pre_priemer_8;
    // Choices 2 and 3 open the N edit for typing. Any other choice forces N to "1" and disables
    // the edit; setText raises textChanged, so the page's N handler takes the 1.
    if (index == 2 || index == 3) {
        count->setEnabled(true);
        count->setFocus();
    } else {
        if (count->text() != QLatin1String("1"))
            count->setText(QStringLiteral("1"));
        count->setEnabled(false);
    }
    FOKAllowed = true;
    FChartNeedsRecalc = true;
    Button_Recalculate->setEnabled(true);
}

void TfOrvek6::Edit_N_pre_priemer_7Change()
{
    // TakeMeanCount receives the edit, the record's NPP_7 and a refresh of the individuals
    // parameters to run.
    TakeMeanCount(Page7.Edit_N_pre_priemer_7, FInput.NPP_7, [this] { ShowIndividualsParameters(); });
}

void TfOrvek6::Edit_N_pre_priemer_8Change()
{
    TakeMeanCount(Page8.Edit_N_pre_priemer_8, FInput.NPP_8, [this] { ShowSubgroupParameters(); });
}

// RPSS is 1 for given parameters and 0 for computed ones. The page's parameter view is redrawn
// after the record changes.
void TfOrvek6::ChartParametersClick(int Page, bool Given)
{
    if (Page == 7) {
        FInput.RPSS_7 = Given ? 1 : 0;
        ShowIndividualsParameters();
    } else {
        FInput.RPSS_8 = Given ? 1 : 0;
        ShowSubgroupParameters();
    }
}

// The estimate is stored in OSO_7 alone; only page 7 has these buttons.
void TfOrvek6::ChartEstimateClick(int Choice)
{
    FInput.OSO_7 = Choice;
    FOKAllowed = true;
    FChartNeedsRecalc = true;
    Button_Recalculate->setEnabled(true);
}

void TfOrvek6::ChartLimitMethodClick(int Choice)
{
    FInput.SV_UCL_LCL_8 = Choice;
    QToolButton* buttons[] = { Page8.SpeedButton_A2xR, Page8.SpeedButton_A3xs, Page8.SpeedButton_3xs };
    // The clamp keeps the marker's index inside the three buttons, whatever the stored choice.
    PlaceUclLclMarker(buttons[std::clamp(Choice, 0, 2)]);
    FOKAllowed = true;
    FChartNeedsRecalc = true;
}

void TfOrvek6::ChartParameterEditChange()
{
    FOKAllowed = true;
    FChartNeedsRecalc = true;
}

// The X chart sets both the global ChartType and ChartData's copy, so the two agree. The page's
// estimate or limit-method box shows only while the parameters are computed (RPSS 0).
void TfOrvek6::SpeedButton_X_DiagramClick()
{
    const int page = ActiveChartPage();
    ChartType = 0;
    ChartData.ChartType = 0;
    ChartShared.SpeedButton_X_Diagram->setChecked(true);
    ChartShared.SpeedButton_R_Diagram->setChecked(false);
    if (page == 7) {
        FInput.DD_7 = 0;
        Page7.GroupBox_OdhadStandardnejOdchylky_7->setVisible(FInput.RPSS_7 == 0);
    } else if (page == 8) {
        FInput.DD_8 = 0;
        Page8.GroupBox_Vypocet_UCL_LCL->setVisible(FInput.RPSS_8 == 0);
    }
    // The click recalculates at once, so the chart follows the new type without a Recalculate
    // press.
    Button_RecalculateClick();
}

void TfOrvek6::SpeedButton_R_DiagramClick()
{
    const int page = ActiveChartPage();
    ChartType = 1;
    ChartData.ChartType = 1;
    ChartShared.SpeedButton_X_Diagram->setChecked(false);
    ChartShared.SpeedButton_R_Diagram->setChecked(true);
    if (page == 7) {
        FInput.DD_7 = 1;
        // For the R chart the box is hidden whatever RPSS holds.
        Page7.GroupBox_OdhadStandardnejOdchylky_7->hide();
    } else if (page == 8) {
        FInput.DD_8 = 1;
        Page8.GroupBox_Vypocet_UCL_LCL->hide();
    }
    Button_RecalculateClick();
}

void TfOrvek6::CheckBox_ShowDateMeasurementClick(int Page)
{
    QCheckBox* box = Page == 7 ? Page7.CheckBox_ShowDateMeasurement_7 : Page8.CheckBox_ShowDateMeasurement_8;
    (Page == 7 ? Page7.Table_7 : Page8.Table_8)->EndEdit();
    if (FChartTableEdited)
        Button_RecalculateClick();
    (Page == 7 ? FInput.ZDM_7 : FInput.ZDM_8) = box->isChecked() ? 1 : 0;
    // Date labels are turned on only when every point has a date. Otherwise the error is shown and
    // the box, the record field and the labels are all set back to off.
    if (box->isChecked()) {
        if (ChartData.ChartAllDated) {
            ChartData.ChartDateLabels = true;
        } else {
            MessageDlg(GetString(kNotAllDatedText), TMsgDlgType::mtError, mbRetry);
            box->setChecked(false);
            (Page == 7 ? FInput.ZDM_7 : FInput.ZDM_8) = 0;
            ChartData.ChartDateLabels = false;
        }
    } else {
        ChartData.ChartDateLabels = false;
    }
    FOKAllowed = true;
    DrawChart();
}

void TfOrvek6::CheckBox_DeleniePodlaDatumuClick(int Page)
{
    QCheckBox* box = Page == 7 ? Page7.CheckBox_DeleniePodlaDatumu_7 : Page8.CheckBox_DeleniePodlaDatumu_8;
    FOKAllowed = true;
    (Page == 7 ? Page7.Table_7 : Page8.Table_8)->EndEdit();
    if (FChartTableEdited)
        Button_RecalculateClick();
    (Page == 7 ? FInput.DPD_7 : FInput.DPD_8) = box->isChecked() ? 1 : 0;
    // The all-dated test runs whether the box was just checked or cleared. With undated points the
    // message appears and the box and DPD end cleared.
    if (ChartData.ChartAllDated) {
        ChartData.ChartDivideByDate = box->isChecked();
        DrawChart();
        ChartData.ChartDateLabels = true;
    } else {
        MessageDlg(GetString(kNotAllDatedText), TMsgDlgType::mtError, mbRetry);
        box->setChecked(false);
        (Page == 7 ? FInput.DPD_7 : FInput.DPD_8) = 0;
        ChartData.ChartDateLabels = false;
    }
}

// --- points sheet, copies ---

void TfOrvek6::SpeedButton_Hide_ShowClick()
{
    // The date and operator columns (1 and 2) hide and show together with the button's checked
    // state.
    TF1Book* table = ActiveChartTable();
    if (!table)
        return;
    const bool hidden = ChartShared.SpeedButton_Hide_Show->isChecked();
    table->SetColHidden(1, hidden);
    table->SetColHidden(2, hidden);
}

void TfOrvek6::SpeedButton_CopyFromTableClick()
{
    if (TF1Book* table = ActiveChartTable())
        table->EditCopy();
}

void TfOrvek6::SpeedButton_PasteToTableClick()
{
    // Nothing changes when there is no chart table or EditPaste reports failure. After a paste,
    // the mask is refitted to the longest value and the chart is marked stale.
    TF1Book* table = ActiveChartTable();
    if (!table || !table->EditPaste())
        return;
    ApplyNumberFormatMask(*table);
    FChartDataValid = false;
    FChartNeedsRecalc = true;
    FOKAllowed = true;
    Button_Recalculate->setEnabled(true);
}

void TfOrvek6::SpeedButton_CopyStatistikaClick()
{
    // Page 8 uses its own statistics box, and any other page uses page 7's. With a selection only
    // that part is copied. Otherwise all is copied and the caret goes back to the start, so no
    // whole-text selection stays.
    TRichEdit98* box = ActiveChartPage() == 8 ? Page8.RichEdit_RD_Statistika_8 : Page7.RichEdit_RD_Statistika_7;
    if (box->textCursor().hasSelection()) {
        box->copy();
        return;
    }
    box->selectAll();
    box->copy();
    QTextCursor start = box->textCursor();
    start.movePosition(QTextCursor::Start);
    box->setTextCursor(start);
}

void TfOrvek6::SpeedButton_CopyGraphClick()
{
    (ActiveChartPage() == 8 ? Page8.RegulacnyDiagram_8 : Page7.RegulacnyDiagram_7)->CopyToClipboard();
}

// --- detail window ---

void TfOrvek6::OpenChartDetail()
{
    // Nothing opens without a chart page or a registered factory.
    const int page = ActiveChartPage();
    if (page == 0 || !ChartDetailFactory)
        return;
    // Timer1 stays stopped while the modal window runs and restarts after the window is destroyed.
    Timer1->stop();
    // Pending changes are computed first, so the window starts from current results. Recalculate
    // stays enabled when either the computation or the degrees of freedom failed.
    if (FOKAllowed || FChartDataValid || FChartNeedsRecalc) {
        bool failed = false, dofFailed = false;
        const bool computed = ComputeUncertainty(failed);
        const bool collected = CollectDegreesOfFreedom(dofFailed);
        DrawChart();
        Button_Recalculate->setEnabled(!(computed && collected));
    }
    // The mask is saved so that Cancel, and TakeChartTable after OK, can go back to it.
    FSavedNumberMask = ChartData.ChartNumberMask;
    // The factory gets the method number (11 or 12). The unique_ptr owns the window until reset
    // below.
    std::unique_ptr<TChartDetailWindow> window = ChartDetailFactory(page == 7 ? 11 : 12, this);
    // Only a TChartDetailForm receives the method list's text.
    if (auto* form = dynamic_cast<TChartDetailForm*>(window.get()))
        form->SetMethodText(ComboBox_VstupStandardnejNeistoty->currentText());
    TChartDetailSettings settings;
    // The whole comment, not only a selection.
    const QString comment = WholeRtf(*RichEdit_PopisBunky);
    settings.CommentRtf = comment;
    settings.GivenParameters = (page == 7 ? FInput.RPSS_7 : FInput.RPSS_8) == 1;
    // The estimate always comes from OSO_7, also when page 8 is shown.
    settings.Estimate = FInput.OSO_7;
    settings.CenterLineText = (page == 7 ? Page7.Edit_CentralnaLinia_7 : Page8.Edit_CentralnaLinia_8)->text();
    settings.SText = (page == 7 ? Page7.EditStandardnaOdchylka_7 : Page8.EditStandardnaOdchylka_8)->text();
    settings.DivideByDate
        = (page == 7 ? Page7.CheckBox_DeleniePodlaDatumu_7 : Page8.CheckBox_DeleniePodlaDatumu_8)->isChecked();
    settings.ShowDates
        = (page == 7 ? Page7.CheckBox_ShowDateMeasurement_7 : Page8.CheckBox_ShowDateMeasurement_8)->isChecked();
    settings.AutoShowErrors = ChartData.ChartAutoShowErrors;
    settings.EditLevel = EditMode;
    settings.ValuesLocked = (page == 7 ? FInput.VM_7.Lock : FInput.VM_8.Lock) != 0;
    // What the window may change in the shared chart state and Cancel gives back.
    const quint8 savedType = ChartType;
    const bool savedDivide = ChartData.ChartDivideByDate;
    const bool savedDateLabels = ChartData.ChartDateLabels;
    // ActiveChartTable is not null here, because page is 7 or 8.
    window->Prepare(FInput, settings, *ActiveChartTable());
    window->Compute();
    if (window->Execute()) {
        FOKAllowed = true;
        const TChartDetailSettings back = window->Settings();
        // The comment is replaced only when the window changed it, and the caret returns to the
        // start.
        if (back.CommentRtf != comment) {
            RichEdit_PopisBunky->clear();
            RichEdit_PopisBunky->SetRTFText(back.CommentRtf);
            RichEdit_PopisBunky->moveCursor(QTextCursor::Start);
        }
        if (page == 7) {
            // The window's record replaces the whole FInput, not single fields.
            FInput = window->Input();
            (back.GivenParameters ? Page7.RadioButton_RegulacneParametre_Zadane_7
                                  : Page7.RadioButton_RegulacneParametre_Pocitane_7)
                ->setChecked(true);
            QRadioButton* estimates[]
                = { Page7.RadioButton_s_0_8869xMR, Page7.RadioButton_s_svyp_div_C4, Page7.RadioButton_s_svyp };
            // setChecked does not emit clicked, so ChartEstimateClick and ChartParametersClick do
            // not run for these buttons.
            estimates[std::clamp(back.Estimate, 0, 2)]->setChecked(true);
        } else {
            FInput = window->Input();
            (back.GivenParameters ? Page8.RadioButton_RegulacneParametre_Zadane_8
                                  : Page8.RadioButton_RegulacneParametre_Pocitane_8)
                ->setChecked(true);
        }
        {
            // The blockers keep ChartParameterEditChange from running while the window's texts are
            // put back.
            const QSignalBlocker b1(page == 7 ? Page7.Edit_CentralnaLinia_7 : Page8.Edit_CentralnaLinia_8);
            const QSignalBlocker b2(page == 7 ? Page7.EditStandardnaOdchylka_7 : Page8.EditStandardnaOdchylka_8);
            (page == 7 ? Page7.Edit_CentralnaLinia_7 : Page8.Edit_CentralnaLinia_8)->setText(back.CenterLineText);
            (page == 7 ? Page7.EditStandardnaOdchylka_7 : Page8.EditStandardnaOdchylka_8)->setText(back.SText);
        }
        (page == 7 ? Page7.CheckBox_DeleniePodlaDatumu_7 : Page8.CheckBox_DeleniePodlaDatumu_8)
            ->setChecked(back.DivideByDate);
        (page == 7 ? Page7.CheckBox_ShowDateMeasurement_7 : Page8.CheckBox_ShowDateMeasurement_8)
            ->setChecked(back.ShowDates);
        // The window's table replaces the page's table before the checks read it.
        TakeChartTable(window->Table());
        // The checks run without messages. On failure the result stays as it was and Recalculate
        // keeps its state.
        if (CheckRequiredInputs(false) && CheckInputValues()) {
            bool failed = false, dofFailed = false;
            const bool computed = ComputeUncertainty(failed);
            const bool collected = CollectDegreesOfFreedom(dofFailed);
            Button_Recalculate->setEnabled(!(computed && collected));
        }
        DrawChart();
        (page == 7 ? Page7.PageControl_7 : Page8.PageControl_8)
            ->setCurrentWidget(page == 7 ? Page7.TabSheet_7_3 : Page8.TabSheet_8_3);
        ArrangeChartPage();
    } else {
        // Cancel restores the mask and the chart type, then recomputes the shared chart from the
        // dialog's record.
        ChartData.ChartNumberMask = FSavedNumberMask;
        ChartType = savedType;
        ChartData.ChartType = savedType;
        ReloadChartAfterDetail(*this, page);
        // The date flags are restored after the reload, so the saved values win over anything the
        // reload set.
        ChartData.ChartDivideByDate = savedDivide;
        ChartData.ChartDateLabels = savedDateLabels;
        DrawChart();
    }
    // The window is destroyed before the timer runs again.
    window.reset();
    Timer1->start();
}

void TfOrvek6::TakeChartTable(TF1Book& Book)
{
    // Any page other than 8 is treated as the individuals page.
    const bool individuals = ActiveChartPage() != 8;
    TF1Book& table = individuals ? *Page7.Table_7 : *Page8.Table_8;
    ShowUncertaintyChoice(individuals);

    // The table takes the book's size. Value column c is headed with c - 2: column 5, for example,
    // gets "3".
    table.SetMaxCol(Book.MaxCol());
    table.SetMaxRow(Book.MaxRow());
    table.SetColText(1, GetString(kDateHeadingText));
    table.SetColText(2, GetString(kOperatorHeadingText));
    for (int c = 3; c <= Book.MaxCol(); ++c)
        table.SetColText(c, GetString(kValueHeadingText, { QString::number(c - 2) }));
    // Widths are copied from column 2 on; column 1 keeps its own width.
    for (int c = 2; c <= Book.MaxCol(); ++c)
        table.SetColWidth(c, Book.ColWidth(c));
    table.SetColHidden(1, Book.ColHidden(1));
    table.SetColHidden(2, Book.ColHidden(2));
    // The hide button follows column 2's hidden state, matching SpeedButton_Hide_ShowClick, which
    // hides both columns together.
    ChartShared.SpeedButton_Hide_Show->setChecked(Book.ColHidden(2));
    {
        QCheckBox* divide = individuals ? Page7.CheckBox_DeleniePodlaDatumu_7 : Page8.CheckBox_DeleniePodlaDatumu_8;
        QCheckBox* show = individuals ? Page7.CheckBox_ShowDateMeasurement_7 : Page8.CheckBox_ShowDateMeasurement_8;
        // The boxes show ChartData's flags as the window left them. setChecked emits no clicked,
        // so the date handlers do not run.
        divide->setChecked(ChartData.ChartDivideByDate);
        show->setChecked(ChartData.ChartDateLabels);
    }

    // Every row up to the book's last used one, so that rows after a gap are kept.
    int lastUsed = 0;
    // Scans from the bottom for the last row with any text. For example, rows 1..3 and 6 filled in
    // a 10-row book give lastUsed 6: rows 4 and 5 are copied empty and rows 7 onward are cleared.
    for (int r = Book.MaxRow(); r >= 1 && lastUsed == 0; --r)
        for (int c = 1; c <= Book.MaxCol(); ++c)
            if (!Book.TextRC(r, c).isEmpty()) {
                lastUsed = r;
                break;
            }
    for (int r = 1; r <= table.MaxRow(); ++r)
        for (int c = 1; c <= table.MaxCol(); ++c) {
            const QString text = r <= lastUsed ? Book.TextRC(r, c) : QString();
            // Only cells whose text differs are written.
            if (table.TextRC(r, c) != text)
                table.SetTextRC(r, c, text);
        }

    // The whole table loses its pattern, and then the evaluated range, when UR is 1, is shaded
    // cyan.
    table.SetSelection(1, 1, table.MaxRow(), table.MaxCol());
    table.SetPattern(0);
    const int evaluated = individuals ? FInput.UR_7 : FInput.UR_8;
    if (evaluated == 1) {
        // The stored range may reach past the points (a whole range stores 99999).
        const int first = std::max(1, individuals ? FInput.R_OD_7 : FInput.R_OD_8);
        // For example, R_OD 0 and R_DO 99999 with 25 points shade rows 1..25. A range with first >
        // last shades nothing.
        const int last = std::min(individuals ? FInput.R_DO_7 : FInput.R_DO_8, ChartData.ChartPointCount);
        if (first <= last) {
            table.SetSelection(first, 1, last, table.MaxCol());
            table.SetPattern(1, Qt::cyan);
        }
    }
    // The selection returns to the first cell, so the shading stays visible.
    table.SetSelection(1, 1, 1, 1);
    // When the window left a different mask, the saved one is put back and then refitted to the
    // table's longest value.
    if (FSavedNumberMask != ChartData.ChartNumberMask) {
        ChartData.ChartNumberMask = FSavedNumberMask;
        ApplyNumberFormatMask(table);
    }
    // The individuals page has no X or R buttons, limit buttons or text reset to show, so it stops
    // after its parameters.
    if (individuals) {
        ShowIndividualsParameters();
        return;
    }
    ChartShared.SpeedButton_X_Diagram->setChecked(ChartData.ChartType == 0);
    ChartShared.SpeedButton_R_Diagram->setChecked(ChartData.ChartType == 1);
    (FInput.RPSS_8 == 1 ? Page8.RadioButton_RegulacneParametre_Zadane_8
                        : Page8.RadioButton_RegulacneParametre_Pocitane_8)
        ->setChecked(true);
    {
        // The blockers keep clearing the two edits from running ChartParameterEditChange.
        const QSignalBlocker b1(Page8.Edit_CentralnaLinia_8);
        const QSignalBlocker b2(Page8.EditStandardnaOdchylka_8);
        Page8.Edit_CentralnaLinia_8->clear();
        Page8.EditStandardnaOdchylka_8->clear();
    }
    ShowSubgroupParameters();
    // The marker goes to the button of the record's limit method, clamped to the three buttons.
    QToolButton* limits[] = { Page8.SpeedButton_A2xR, Page8.SpeedButton_A3xs, Page8.SpeedButton_3xs };
    PlaceUclLclMarker(limits[std::clamp(FInput.SV_UCL_LCL_8, 0, 2)]);
}

} // namespace orvek
