// The chart windows' work and handlers: checking, reading and computing the point
// table, drawing the chart, the statistics page, the evaluated range, the table's
// events, the options, the copies to the clipboard, help and the out-of-control panel.

#include "sources/ui/chart_detail_window.h"

#include "core/common_vars.h"
#include "core/hourglass.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "platform/dialogs.h"
#include "platform/rtf_writer.h"
#include "platform/ui/chart.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/window_placement.h"
#include "richtext/report_table.h"
#include "richtext/ui/markup_rich_edit.h"
#include "sources/chart_data.h"
#include "sources/chart_plot.h"
#include "sources/chart_rules.h"
#include "sources/chart_tables.h"
#include "sources/chart_window_grid.h"
#include "sources/source_help.h"
#include "sources/ui/cell_comment_box.h"
#include "sources/ui/orvek_message.h"
#include "sources/ui/source_dialog_chart_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

// Why a chart gives no result: its given parameters are missing, or it has fewer than
// 3 points.
constexpr int kGivenParametersMissingText = 13008;
constexpr int kTooFewPointsText = 26301;

// A check's message with its arguments.
QString FaultText(const TChartGridFault& Fault)
{
    const QStringList& a = Fault.Arguments;
    // GetString is called with as many arguments as the fault carries; a fault with more than two
    // arguments passes only its first two.
    switch (a.size()) {
    case 0:
        return GetString(Fault.Message);
    case 1:
        return GetString(Fault.Message, { a[0] });
    default:
        return GetString(Fault.Message, { a[0], a[1] });
    }
}

} // namespace

// Wires the grid's callbacks and the widgets' signals to the handlers. The loading_ checks keep
// the window's own filling of controls from marking it modified or starting a recomputation, while
// FGridEdited records a user edit so that the date check boxes commit and recompute before they
// read the chart data.
void TChartDetailForm::Connect()
{
    Grid->OnStartEdit = [this](bool&) {
        FModified = true;
        FGridEdited = true;
    };
    Grid->OnEndEdit = [this](QString& Text, bool& Cancel) { Table_EndEdit(Text, Cancel); };
    Grid->OnModified = [this] {
        if (!loading_)
            FModified = true;
    };
    Grid->OnStartRecalc = [this] {
        if (!loading_)
            FModified = true;
    };
    Grid->OnKeyDown = [this](int Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Delete)
            FModified = true;
    };
    // Pasted cells go through AcceptPastedPointCell before the grid takes them.
    Grid->OnPasteCell = &AcceptPastedPointCell;

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(SpeedButton_NovyRozsah, &QToolButton::clicked, this, [this] { SpeedButton_NovyRozsahClick(); });
    connect(SpeedButton_CelyRozsah, &QToolButton::clicked, this, [this] { SpeedButton_CelyRozsahClick(); });
    connect(SpeedButton_Prepocitat, &QToolButton::clicked, this, [this] { SpeedButton_PrepocitatClick(); });
    // Option changes recompute at once, but not while loading_ is set, so that filling the combo
    // boxes never triggers a computation.
    connect(ComboBox_TypDiagramu_X_R, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ComboBox_TypDiagramu_X_RChange();
    });
    connect(ComboBox_Standardna_neisota_sa_rovna, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ComboBox_Standardna_neisota_sa_rovnaChange();
    });
    connect(Edit_N_pre_priemer, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            Edit_N_pre_priemerChange();
    });
    connect(
        RadioButton_RegulacneParametre_Zadane, &QRadioButton::clicked, this, [this] { RegulacneParametreClick(true); });
    connect(RadioButton_RegulacneParametre_Pocitane, &QRadioButton::clicked, this,
        [this] { RegulacneParametreClick(false); });
    // The given centre line and s only mark the window modified; they take effect at the next
    // recomputation.
    for (QLineEdit* edit : { Edit_CentralnaLinia_X, Edit_StandardnaOdchylka })
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!loading_)
                FModified = true;
        });
    connect(CheckBox_ShowDateMeasurement, &QCheckBox::clicked, this, [this] { CheckBox_ShowDateMeasurementClick(); });
    connect(CheckBox_DeleniePodlaDatumu, &QCheckBox::clicked, this, [this] { CheckBox_DeleniePodlaDatumuClick(); });
    // Stored straight in the chart data, where ShowStatistics reads it to decide whether the
    // out-of-control panel appears on its own.
    connect(cbAutoShowErrors, &QCheckBox::clicked, this,
        [this] { ChartData.ChartAutoShowErrors = cbAutoShowErrors->isChecked(); });
    connect(SpeedButton_Hide_Show, &QToolButton::clicked, this, [this] { SpeedButton_Hide_ShowClick(); });
    connect(SpeedButton_CopyFromTable, &QToolButton::clicked, this, [this] { SpeedButton_CopyFromTableClick(); });
    connect(SpeedButton_CutFromTable, &QToolButton::clicked, this, [this] { SpeedButton_CutFromTableClick(); });
    connect(SpeedButton_PasteToTable, &QToolButton::clicked, this, [this] { SpeedButton_PasteToTableClick(); });
    connect(RichEdit_PopisBunky, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            FModified = true;
    });
    connect(SpeedButton_CopyGraph, &QToolButton::clicked, this, [this] { SpeedButton_CopyGraphClick(); });
    connect(SpeedButton_CopyStatistika, &QToolButton::clicked, this, [this] { SpeedButton_CopyStatistikaClick(); });
    connect(Button_FullReportToClipboard, &QPushButton::clicked, this, [this] { Button_FullReportToClipboardClick(); });
    connect(SpeedButton_Help, &QToolButton::clicked, this, [this] { SpeedButton_HelpClick(); });
    connect(Panel_ShowErrorStatistics, &QPushButton::clicked, this, [this] { Panel_ShowErrorStatisticsClick(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    // Cancel leaves without storing the comment that OK writes to DetailComment.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// --- checking and computing ---

void TChartDetailForm::RefuseCell(const QString& Message, int Row, int Col)
{
    // Read by CommitAndCompute, to show no chart notice since the dialog has said why, and by the
    // new-range button, to leave the refused cell selected.
    cellRefused_ = true;
    MessageDlg(Message, TMsgDlgType::mtError, mbRetry);
    Grid->setFocus();
    Grid->SetSelection(Row, Col, Row, Col);
}

// Three checks in order, each stopping the rest: given parameters present when RPSS() is 1, the
// table check, then at least 3 points. Only the table check shows a dialog; the other two leave
// their reason in computeReason_ for the chart notice.
bool TChartDetailForm::ValidateGrid()
{
    if (RPSS() == 1
        && (Edit_CentralnaLinia_X->text().trimmed().isEmpty() || Edit_StandardnaOdchylka->text().trimmed().isEmpty())) {
        computeReason_ = GetString(kGivenParametersMissingText);
        return false;
    }
    TF1BookTable table(*Grid);
    const TChartGridFault fault = CheckAndCompactChartTable(table, methodText_);
    if (fault) {
        RefuseCell(FaultText(fault), fault.Row, fault.Col);
        return false;
    }
    // ReadGrid fills FInput and ChartData and returns the number of points; with 2 points the
    // computation is refused with the too-few-points text.
    if (ReadGrid() < 3) {
        computeReason_ = GetString(kTooFewPointsText);
        return false;
    }
    return true;
}

// Reads the evaluated range and checks its rows; the last argument is true for the subgroup
// window.
bool TChartDetailForm::CheckEvaluatedRange()
{
    int first = 0, last = 0;
    EvaluatedRange(first, last);
    // The individuals window keeps the range, and its intermediate-results page builds from these
    // two fields.
    if (Individuals()) {
        IndividualsRangeFirst = first;
        IndividualsRangeLast = last;
    }
    const TChartGridFault fault = CheckEvaluatedRows(TF1BookCells(*Grid), first, last, !Individuals());
    if (!fault)
        return true;
    RefuseCell(FaultText(fault), fault.Row, fault.Col);
    return false;
}

void TChartDetailForm::Recompute()
{
    // HSN is emptied first so ComputeFromGrid can tell success from its being filled again.
    THourglass hourglass;
    FInput.HSN.clear();
    RichEdit_RD_Statistika->Clear();
    // Too few points or a refused range returns with an empty statistics page; ValidateGrid has
    // already recorded why.
    if (ReadGrid() < 3)
        return;
    if (!CheckEvaluatedRange())
        return;
    computeReason_.clear();
    if (!ComputeChart()) {
        // No result: the statistics page says why instead of staying empty. The limits
        // may be known all the same (only u could not be taken from them).
        RichEdit_RD_Statistika->setPlainText(computeReason_);
        // Limits count as computed when any point was used, so the chart can still be drawn
        // without a result.
        limitsComputed_ = ChartData.ChartUsedCount > 0;
        return;
    }
    // The rule check runs only after a successful computation, and ShowStatistics then reads its
    // out-of-control flag.
    CheckChartRules(ChartData, OV(), method_);
    ShowStatistics();
    ShowIntermediateResults();
}

bool TChartDetailForm::ComputeFromGrid()
{
    FInput.HSN.clear();
    Recompute();
    FInput.USType = 1;
    // Success is judged by HSN alone; USType is set to 1 whatever the outcome.
    return !FInput.HSN.isEmpty();
}

bool TChartDetailForm::CommitAndCompute()
{
    // Closing the open cell edit first puts its text into the grid before the check reads it; the
    // flags are reset so they describe this pass only.
    Grid->EndEdit();
    FGridEdited = false;
    cellRefused_ = false;
    computeReason_.clear();
    limitsComputed_ = false;
    // ComputeFromGrid runs only when ValidateGrid passes, by short-circuit.
    const bool computed = ValidateGrid() && ComputeFromGrid();
    // Points and limits computed without a u (a relative u of a quantity without value)
    // are drawn as the source dialog's chart page draws them.
    chartCurrent_ = computed || limitsComputed_;
    // The fill of a sub-range follows the points it reaches.
    if (chartCurrent_ && UR() == 1)
        ShowEvaluatedRows();
    // The chart says why there is no result; a refused cell has said it in its message.
    RegulacnyDiagram->SetNotice(computed || cellRefused_ ? QString() : computeReason_);
    // Returns true only for a full result, even when chartCurrent_ allows drawing.
    return computed;
}

void TChartDetailForm::DrawChart()
{
    // With nothing current the previous drawing stays on screen.
    if (!chartCurrent_)
        return;
    THourglass hourglass;
    TChartPlotOptions options;
    options.Method = method_;
    options.UncertaintyOption = OV();
    options.DetailWindow = true;
    DrawOptions(options);
    const TChartPlot plot = BuildChartPlot(ChartData, options);
    ShowChartPlot(*RegulacnyDiagram, plot);
    ShowChartBottomAxis(*RegulacnyDiagram, plot);
    // The legend names the centre line and the limits only.
    QLegend* legend = RegulacnyDiagram->chart()->legend();
    // Series 1 to 3 keep a legend marker, and only while active; series 0 and any from 4 on are
    // left out of the legend.
    for (int i = 0; i < RegulacnyDiagram->SeriesCount(); ++i)
        for (QLegendMarker* marker : legend->markers(RegulacnyDiagram->Series(i)))
            marker->setVisible(i >= 1 && i <= 3 && RegulacnyDiagram->SeriesActive(i));
    AfterDraw();
}

void TChartDetailForm::ShowMarkup(TRichEdit98& Box, const QString& Markup, int Caret)
{
    const bool readOnly = Box.isReadOnly();
    // The box is made writable for rendering and then given back its former read-only state.
    Box.setReadOnly(false);
    try {
        RenderMarkupToRichEdit(ReportFontSize, ReportFontName, false, Box, Markup);
    } catch (const std::exception&) {
        // A text that cannot be rendered leaves the page empty rather than half filled.
        Box.Clear();
    }
    Box.setReadOnly(readOnly);
    QTextCursor caret = Box.textCursor();
    caret.movePosition(QTextCursor::Start);
    // Caret counts characters from the start; 0 or less leaves the cursor at the start.
    if (Caret > 0)
        caret.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, Caret);
    Box.setTextCursor(caret);
}

void TChartDetailForm::ShowStatistics()
{
    ReportTableOwner owner;
    // Cleared so the panel's message reflects only this computation's violations.
    ChartData.ChartRuleMessage.clear();
    QString markup;
    if (Individuals())
        BuildIndividualsStatisticsTable(ChartData, FInput, markup);
    else
        BuildSubgroupStatisticsTable(ChartData, FInput, markup);
    BuildRuleTestTable(ChartData, markup);
    if (ChartData.ChartOutOfControl) {
        BuildRuleTestMessage(ChartData, ChartData.ChartRuleMessage);
        // The panel appears by itself only when the window always shows it or automatic showing is
        // checked; otherwise it stays as it was.
        if (ShowsPanelAlways() || ChartData.ChartAutoShowErrors) {
            Panel_ShowErrorStatistics->show();
            Panel_ShowErrorStatistics->raise();
        }
        Timer2->start();
    } else {
        // Nothing violated: an indicator left from an earlier computation would point
        // at rules that now hold.
        HideErrorPanel();
    }
    ShowMarkup(*RichEdit_RD_Statistika, markup, StatisticsCaret());
}

void TChartDetailForm::RefreshNumberMask()
{
    // Only the mask's length is compared: a mask of equal length but other digits reformats
    // nothing, while the value axis format is refreshed every time.
    const QString mask = LongestValueMask(TF1BookCells(*Grid));
    if (mask.size() != ChartData.ChartNumberMask.size()) {
        ChartData.ChartNumberMask = mask;
        FormatAllValues();
    }
    SetValueAxisFormat();
}

void TChartDetailForm::ShowParameterGroups(QGroupBox* MethodGroup, bool MethodGroupShown)
{
    // RPSS() is set from the radio button here, so a caller's earlier setting of it is replaced by
    // what the button shows.
    const bool given = RadioButton_RegulacneParametre_Zadane->isChecked();
    RPSS() = given ? 1 : 0;
    GroupBox_Parametre_Zadane->setVisible(given);
    if (given) {
        MethodGroup->hide();
        // The edits are prefilled from the computed centre line and s only when both are empty, so
        // values the user typed are kept.
        if (Edit_CentralnaLinia_X->text().isEmpty() && Edit_StandardnaOdchylka->text().isEmpty()) {
            QString cl, s;
            FormatValueAndUncertainty(
                Individuals() ? FInput.CLX_7 : FInput.CLX_8, Individuals() ? FInput.SO_7 : FInput.SO_8, cl, s);
            Edit_CentralnaLinia_X->setText(cl);
            Edit_StandardnaOdchylka->setText(s);
        }
    } else {
        // In computed mode the method group is shown only when the caller allows it.
        MethodGroup->setVisible(MethodGroupShown);
    }
    FModified = true;
}

// --- the evaluated range ---

void TChartDetailForm::SpeedButton_NovyRozsahClick()
{
    THourglass hourglass;
    Grid->EndEdit();
    // Rows below the last value hold no point: the range ends at the data.
    const int r1 = Grid->SelStartRow();
    const int selectedLast = Grid->SelEndRow();
    // The range is clipped to the last row with a value, so selecting rows 3 to 20 with values up
    // to row 10 gives rows 3 to 10, 8 rows, which passes the 5-row minimum; rows 3 to 6 give 4
    // rows and are refused.
    const int r2 = std::min(selectedLast, LastUsedValueRow(TF1BookCells(*Grid)));
    if (r2 - r1 + 1 >= 5) {
        // UR(), R_OD() and R_DO() are set before RecomputeAndDraw so that the computation uses the
        // new range.
        UR() = 1;
        R_OD() = r1;
        R_DO() = r2;
        RecomputeAndDraw();
        ShowEvaluatedRows();
        // A refused cell stays selected, so that the user sees what to mend.
        if (!cellRefused_)
            Grid->SetSelection(R_OD(), 1, R_OD(), 1);
        FModified = true;
    } else if (r1 == selectedLast && UR() == 1) {
        RecomputeAndDraw();
    } else {
        MessageDlg(GetString(978), TMsgDlgType::mtError, mbRetry);
    }
}

void TChartDetailForm::SpeedButton_CelyRozsahClick()
{
    THourglass hourglass;
    const bool subRange = UR() == 1;
    UR() = 0;
    R_OD() = 1;
    // 99999 stands as an open end: the range runs from row 1 to the last point.
    R_DO() = 99999;
    // The row shading and selection are reset only when a sub-range was shown.
    if (subRange) {
        ShowEvaluatedRows();
        Grid->SetSelection(1, 1, 1, 1);
    }
    RecomputeAndDraw();
    FModified = true;
}

void TChartDetailForm::SpeedButton_PrepocitatClick()
{
    Button_OK->setFocus();
    Grid->EndEdit();
    THourglass hourglass;
    RecomputeAndDraw();
}

// --- the table ---

bool TChartDetailForm::ComputeChart()
{
    // ChartData is reloaded from FInput first; the given s and centre line are passed as trimmed
    // text and any failure leaves its reason in computeReason_.
    if (!ReloadChartDataFromInput(ChartData, FInput, computeReason_))
        return false;
    const QString s = Edit_StandardnaOdchylka->text().trimmed();
    const QString center = Edit_CentralnaLinia_X->text().trimmed();
    return Individuals() ? ComputeIndividualsChart(ChartData, s, center, FInput, computeReason_)
                         : ComputeSubgroupChart(ChartData, s, center, FInput, computeReason_);
}

void TChartDetailForm::Table_EndEdit(QString& Text, bool& Cancel)
{
    // When TakeEditedPointCell does not take the text, neither the mask nor the axis format is
    // touched.
    if (!TakeEditedPointCell(*Grid, Text, Cancel))
        return;
    ValueEdited(Text);
    SetValueAxisFormat();
}

void TChartDetailForm::SpeedButton_Hide_ShowClick()
{
    const bool hidden = SpeedButton_Hide_Show->isChecked();
    // Columns 1 and 2 are hidden or shown together, and the intermediate results are rebuilt with
    // the same choice.
    Grid->SetColHidden(1, hidden);
    Grid->SetColHidden(2, hidden);
    ShowIntermediateResults();
}

void TChartDetailForm::SpeedButton_CopyFromTableClick()
{
    // Copying changes nothing, so it alone of the three table buttons leaves the modified flags
    // alone.
    Grid->EditCopy();
}

void TChartDetailForm::SpeedButton_CutFromTableClick()
{
    Grid->EditCut();
    FModified = true;
    FGridEdited = true;
}

void TChartDetailForm::SpeedButton_PasteToTableClick()
{
    // A paste the grid turns down leaves the flags and the mask unchanged; a taken one may bring
    // longer numbers, hence the mask refresh.
    if (!Grid->EditPaste())
        return;
    RefreshNumberMask();
    FModified = true;
    FGridEdited = true;
}

// --- options ---

void TChartDetailForm::ComboBox_Standardna_neisota_sa_rovnaChange()
{
    const int item = ComboBox_Standardna_neisota_sa_rovna->currentIndex();
    // A negative index means no selection and is ignored.
    if (item < 0)
        return;
    OV() = item;
    // Items 2 and 3 take a count for the mean; the others force it to 1 and lock the edit.
    if (item == 2 || item == 3) {
        Edit_N_pre_priemer->setEnabled(true);
        Edit_N_pre_priemer->setFocus();
    } else {
        // Writing only on a difference avoids a textChanged signal, and with it
        // Edit_N_pre_priemerChange, when the count is already 1.
        if (Edit_N_pre_priemer->text() != QLatin1String("1"))
            Edit_N_pre_priemer->setText(QStringLiteral("1"));
        Edit_N_pre_priemer->setEnabled(false);
    }
    RecomputeAndDraw();
    FModified = true;
}

void TChartDetailForm::Edit_N_pre_priemerChange()
{
    TakeMeanCount(Edit_N_pre_priemer, NPP(), [this] { ApplyParameterMode(); });
}

void TChartDetailForm::RegulacneParametreClick(bool Given)
{
    // ApplyParameterMode sets RPSS() again from the radio buttons through ShowParameterGroups.
    RPSS() = Given ? 1 : 0;
    ApplyParameterMode();
}

void TChartDetailForm::CheckBox_ShowDateMeasurementClick()
{
    Grid->EndEdit();
    // Pending edits are committed first so ChartAllDated describes the current table.
    if (FGridEdited)
        CommitAndCompute();
    if (!CheckBox_ShowDateMeasurement->isChecked()) {
        ChartData.ChartDateLabels = false;
    } else if (ChartData.ChartAllDated) {
        ChartData.ChartDateLabels = true;
    } else {
        MessageDlg(GetString(997), TMsgDlgType::mtError, mbRetry);
        CheckBox_ShowDateMeasurement->setChecked(false);
        ChartData.ChartDateLabels = false;
    }
    // The stored option follows what was applied, so a refused request is saved as off.
    ZDM() = ChartData.ChartDateLabels ? 1 : 0;
    DrawChart();
    FModified = true;
}

void TChartDetailForm::CheckBox_DeleniePodlaDatumuClick()
{
    Grid->EndEdit();
    if (FGridEdited)
        CommitAndCompute();
    // Spacing by date is allowed only when every point is dated; otherwise both date boxes end
    // unchecked.
    if (ChartData.ChartAllDated) {
        ChartData.ChartDivideByDate = CheckBox_DeleniePodlaDatumu->isChecked();
        DrawChart();
        // Spacing by date labels the points by date from now on, also once unchecked;
        // the date box says so.
        ChartData.ChartDateLabels = true;
        CheckBox_ShowDateMeasurement->setChecked(true);
        FModified = true;
    } else {
        MessageDlg(GetString(997), TMsgDlgType::mtError, mbRetry);
        CheckBox_DeleniePodlaDatumu->setChecked(false);
        ChartData.ChartDateLabels = false;
        CheckBox_ShowDateMeasurement->setChecked(false);
    }
    // Both options are stored from the chart data, so the saved settings match what is drawn.
    DPD() = ChartData.ChartDivideByDate ? 1 : 0;
    ZDM() = ChartData.ChartDateLabels ? 1 : 0;
    DrawChart();
}

// --- copies, help and the panel ---

void TChartDetailForm::SpeedButton_CopyGraphClick()
{
    RegulacnyDiagram->CopyToClipboard();
}

void TChartDetailForm::SpeedButton_CopyStatistikaClick()
{
    TRichEdit98& box = *RichEdit_RD_Statistika;
    // With a selection only it is copied; otherwise the whole page is copied and the caret returns
    // to the start, clearing the selection.
    if (box.textCursor().hasSelection()) {
        box.copy();
        return;
    }
    box.selectAll();
    box.copy();
    QTextCursor start = box.textCursor();
    start.movePosition(QTextCursor::Start);
    box.setTextCursor(start);
}

void TChartDetailForm::Button_FullReportToClipboardClick()
{
    // The report is assembled as a document of its own: the user's clipboard is not
    // used on the way, only given the result.
    QTextDocument report;
    report.setDefaultFont(QFont(QStringLiteral("Arial")));
    QTextCursor cursor(&report);
    const std::pair<int, TRichEdit98*> pages[]
        = { { 0, RichEdit_RD_Statistika }, { 1, RichEdit_SDi_Ri }, { 2, RichEdit_PopisBunky } };
    // Each page adds its tab title, a line holding a single space and then the page's own
    // formatted contents.
    for (const auto& [index, box] : pages) {
        cursor.insertText(PageControl1->tabText(index));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral(" "));
        cursor.insertBlock();
        cursor.insertFragment(QTextDocumentFragment(box->document()));
        cursor.insertBlock();
    }
    const QImage picture = RegulacnyDiagram->Picture();
    const QUrl name(QStringLiteral("orvek-chart.png"));
    // The chart image is registered as a resource under this name and inserted at its own pixel
    // size.
    report.addResource(QTextDocument::ImageResource, name, picture);
    QTextImageFormat image;
    image.setName(name.toString());
    image.setWidth(picture.width());
    image.setHeight(picture.height());
    cursor.insertImage(image);

    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), WriteRtf(&report));
    data->setText(report.toPlainText());
    // The clipboard takes ownership of the mime data, which holds RTF and a plain-text copy.
    QApplication::clipboard()->setMimeData(data);
}

void TChartDetailForm::SpeedButton_HelpClick()
{
    ShowSourceHelp(method_);
}

void TChartDetailForm::Panel_ShowErrorStatisticsClick()
{
    std::unique_ptr<TfOrvekMessage> own;
    TfOrvekMessage* box = fOrvekMessage;
    // The shared message box is used when it exists; otherwise a box of its own is made and
    // destroyed when the handler returns.
    if (!box) {
        own = std::make_unique<TfOrvekMessage>(this);
        box = own.get();
    }
    box->ShowMarkupMessage(ChartData.ChartRuleMessage);
    const OpenedFrom opened(box, this);
    box->exec();
    // The panel is hidden once the message has been read.
    HideErrorPanel();
}

void TChartDetailForm::Button_OKClick()
{
    // With editLevel_ at 0 the button does nothing and the window stays open.
    if (editLevel_ == 0)
        return;
    // The comment is stored as whole RTF before the window closes.
    DetailComment() = WholeRtf(*RichEdit_PopisBunky);
    accept();
}

} // namespace orvek
