// The chart windows' frame: the controls and their layout, the texts, the exchange with
// the source dialog (loading its record and table, handing them back), the timers and
// closing.

#include "sources/ui/chart_detail_window.h"
#include "core/ui/grid_routines.h"

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "platform/dialogs.h"
#include "platform/ui/chart.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/f1_book.h"
#include "platform/ui/rich_edit98.h"
#include "sources/chart_data.h"
#include "sources/ui/source_dialog_chart_view.h"
#include "sources/ui/source_page_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvek {

namespace {

// Appends the constructor's Suffix, so each chart window's widgets get distinct object names.
QString Named(const char* name, const char* suffix)
{
    return QLatin1String(name) + QLatin1String(suffix);
}

// The page's layout holds only the edit with no margins, so the edit fills the page.
TRichEdit98* MakePageEdit(QWidget* page, const QString& name, bool readOnly)
{
    auto* edit = new TRichEdit98(page);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    return edit;
}

QToolButton* MakeTextButton(QWidget* parent, const char* name)
{
    // The button shows only its text, which RefreshTexts sets.
    QToolButton* button = MakeButton(parent, name, QString());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

TChartDetailForm::TChartDetailForm(int Method, const char* Suffix, QWidget* Parent)
    : QDialog(Parent)
    , method_(Method)
{
    // Suffix-named objects include the window itself, the grid, the statistics edit and the chart.
    setObjectName(Named("fRegulacnyDiagramDetail", Suffix));
    setSizeGripEnabled(true);
    BuildLayout(Suffix);
    // Timer1 ticks every 100 ms and Timer2 every 500 ms. Neither is started here: showEvent starts
    // Timer1, and Timer2 is stopped until the error panel blinks.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    // What the window starts with, before the dialog loads it.
    for (int text : { 1011, 1012, 1090, 1091 })
        ComboBox_Standardna_neisota_sa_rovna->addItem(GetString(text));
    ComboBox_TypDiagramu_X_R->addItems({ QStringLiteral("X - Diagram"), QStringLiteral("R - Diagram") });
    // The lists are filled before Connect, so the index change Qt signals on a first added item
    // reaches no handler connected there.
    Connect();
    // The error panel is given its red phase and then hidden; it appears only when shown later.
    ShowPanelPhase(true);
    Panel_ShowErrorStatistics->hide();
    Timer2->stop();
    FModified = false;
    // This size applies only to a window that is not maximized; Execute maximizes it.
    resize(1000, 700);
}

TChartDetailForm::~TChartDetailForm() = default;

void TChartDetailForm::BuildLayout(const char* Suffix)
{
    auto* main = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    main->addWidget(Splitter1, 1);

    // Left: the point table with its tool bar over the pages.
    auto* left = new QSplitter(Qt::Vertical, Splitter1);
    left->setObjectName(QStringLiteral("Splitter2"));
    left->setChildrenCollapsible(false);
    // This minimum is raised in RefreshTexts when the translated tool bar needs more width.
    left->setMinimumWidth(342);
    // leftPanel_ and tableTools_ are kept so RefreshTexts can resize them after the texts change.
    leftPanel_ = left;
    auto* tablePanel = new QWidget(left);
    auto* tableLayout = new QVBoxLayout(tablePanel);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    tableTools_ = tools;
    SpeedButton_Hide_Show
        = MakePictureButton(tablePanel, "SpeedButton_Hide_Show", QStringLiteral("hide_table_column"), true);
    SpeedButton_CopyFromTable = MakeCopyButton(tablePanel, "SpeedButton_CopyFromTable");
    SpeedButton_PasteToTable = MakePasteButton(tablePanel, "SpeedButton_PasteToTable");
    SpeedButton_CutFromTable = MakeButton(tablePanel, "SpeedButton_CutFromTable", QString());
    SpeedButton_CutFromTable->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    SpeedButton_NovyRozsah = MakeTextButton(tablePanel, "SpeedButton_NovyRozsah");
    SpeedButton_CelyRozsah = MakeTextButton(tablePanel, "SpeedButton_CelyRozsah");
    SpeedButton_Prepocitat = MakeTextButton(tablePanel, "SpeedButton_Prepocitat");
    for (QToolButton* b : { SpeedButton_Hide_Show, SpeedButton_CopyFromTable, SpeedButton_PasteToTable,
             SpeedButton_CutFromTable, SpeedButton_NovyRozsah, SpeedButton_CelyRozsah, SpeedButton_Prepocitat })
        tools->addWidget(b);
    tools->addStretch(1);
    tableLayout->addLayout(tools);
    Grid = new TF1Book(tablePanel);
    Grid->setObjectName(Named("Table", Suffix));
    tableLayout->addWidget(Grid, 1);

    auto* pagesPanel = new QWidget(left);
    auto* pagesLayout = new QVBoxLayout(pagesPanel);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(pagesPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // The statistics and SDi pages are read-only, and only the comment page is editable.
    RichEdit_RD_Statistika = MakePageEdit(TabSheet1, Named("RichEdit_RD_Statistika", Suffix), true);
    RichEdit_SDi_Ri = MakePageEdit(TabSheet2, QStringLiteral("RichEdit_SDi_Ri"), true);
    RichEdit_PopisBunky = MakePageEdit(TabSheet3, QStringLiteral("RichEdit_PopisBunky"), false);
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());
    PageControl1->addTab(TabSheet3, QString());
    pagesLayout->addWidget(PageControl1, 1);
    auto* pageTools = new QHBoxLayout;
    SpeedButton_CopyStatistika = MakeCopyButton(pagesPanel, "SpeedButton_CopyStatistika");
    SpeedButton_Help = MakePictureButton(pagesPanel, "SpeedButton_Help", QStringLiteral("help-contextual"));
    pageTools->addWidget(SpeedButton_CopyStatistika);
    pageTools->addWidget(SpeedButton_Help);
    pageTools->addStretch(1);
    pagesLayout->addLayout(pageTools);
    left->addWidget(tablePanel);
    left->addWidget(pagesPanel);
    // The table takes three parts of the height and the pages two.
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);

    // Right: the parameter panel over the chart.
    auto* right = new QWidget(Splitter1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(right);
    panel->setObjectName(QStringLiteral("Panel_Parametre"));
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Label48 = MakeLabel(panel, "Label48");
    ComboBox_Standardna_neisota_sa_rovna = MakeList(panel, "ComboBox_Standardna_neisota_sa_rovna");
    // The uncertainty list uses an 8-point copy of its own font.
    QFont small = ComboBox_Standardna_neisota_sa_rovna->font();
    small.setPointSize(8);
    ComboBox_Standardna_neisota_sa_rovna->setFont(small);
    Label1 = MakeLabel(panel, "Label1");
    ComboBox_TypDiagramu_X_R = MakeList(panel, "ComboBox_TypDiagramu_X_R");
    CheckBox_ShowDateMeasurement = new QCheckBox(panel);
    CheckBox_ShowDateMeasurement->setObjectName(QStringLiteral("CheckBox_ShowDateMeasurement"));
    CheckBox_DeleniePodlaDatumu = new QCheckBox(panel);
    CheckBox_DeleniePodlaDatumu->setObjectName(QStringLiteral("CheckBox_DeleniePodlaDatumu"));
    panelLayout->addWidget(Label48, 0, 0);
    panelLayout->addWidget(ComboBox_Standardna_neisota_sa_rovna, 0, 1);
    panelLayout->addWidget(Label1, 1, 0);
    panelLayout->addWidget(ComboBox_TypDiagramu_X_R, 1, 1);
    panelLayout->addWidget(CheckBox_ShowDateMeasurement, 2, 0, 1, 2);
    panelLayout->addWidget(CheckBox_DeleniePodlaDatumu, 3, 0, 1, 2);

    GroupBox2 = new QGroupBox(panel);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* modeLayout = new QVBoxLayout(GroupBox2);
    RadioButton_RegulacneParametre_Zadane = new QRadioButton(GroupBox2);
    RadioButton_RegulacneParametre_Zadane->setObjectName(QStringLiteral("RadioButton_RegulacneParametre_Zadane"));
    RadioButton_RegulacneParametre_Pocitane = new QRadioButton(GroupBox2);
    RadioButton_RegulacneParametre_Pocitane->setObjectName(QStringLiteral("RadioButton_RegulacneParametre_Pocitane"));
    RadioButton_RegulacneParametre_Pocitane->setChecked(true);
    modeLayout->addWidget(RadioButton_RegulacneParametre_Zadane);
    modeLayout->addWidget(RadioButton_RegulacneParametre_Pocitane);
    // The groups stand in two columns beside the lists, so that the chart keeps the
    // width of a 1280-pixel screen in every language.
    panelLayout->addWidget(GroupBox2, 0, 2, 2, 1);

    // The given parameters and the window's own group share one place.
    methodPanel_ = new QWidget(panel);
    auto* methodLayout = new QVBoxLayout(methodPanel_);
    methodLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox_Parametre_Zadane = new QGroupBox(methodPanel_);
    GroupBox_Parametre_Zadane->setObjectName(QStringLiteral("GroupBox_Parametre_Zadane"));
    auto* givenLayout = new QGridLayout(GroupBox_Parametre_Zadane);
    Label33 = MakeLabel(GroupBox_Parametre_Zadane, "Label33");
    Edit_CentralnaLinia_X = MakeEdit(GroupBox_Parametre_Zadane, "Edit_CentralnaLinia_X");
    Label39 = MakeLabel(GroupBox_Parametre_Zadane, "Label39");
    Edit_StandardnaOdchylka = MakeEdit(GroupBox_Parametre_Zadane, "Edit_StandardnaOdchylka");
    AddRow(givenLayout, Label33, Edit_CentralnaLinia_X);
    AddRow(givenLayout, Label39, Edit_StandardnaOdchylka);
    methodLayout->addWidget(GroupBox_Parametre_Zadane);
    // methodPanel_ spans rows 2 to 4 of column 2 and is aligned to the top, so groups added by
    // AddMethodGroup stack under the given parameters.
    panelLayout->addWidget(methodPanel_, 2, 2, 3, 1, Qt::AlignTop);

    GroupBox_Priemer_N = new QGroupBox(panel);
    GroupBox_Priemer_N->setObjectName(QStringLiteral("GroupBox_Priemer_N"));
    auto* meanLayout = new QHBoxLayout(GroupBox_Priemer_N);
    auto* meanLabel = MakeLabel(GroupBox_Priemer_N, "Label_N");
    meanLabel->setText(QStringLiteral("N = "));
    Edit_N_pre_priemer = MakeEdit(GroupBox_Priemer_N, "Edit_N_pre_priemer");
    // The averaging count starts at 1; LoadFromSourceGrid overwrites it from NPP().
    Edit_N_pre_priemer->setText(QStringLiteral("1"));
    Edit_N_pre_priemer->setMaximumWidth(60);
    meanLayout->addWidget(meanLabel);
    meanLayout->addWidget(Edit_N_pre_priemer);
    meanLayout->addStretch(1);
    panelLayout->addWidget(GroupBox_Priemer_N, 4, 0, 1, 2, Qt::AlignTop);
    // Column 3 absorbs any extra width, so the list and group columns keep their natural widths.
    panelLayout->setColumnStretch(3, 1);
    rightLayout->addWidget(panel);

    RegulacnyDiagram = new TChart(right);
    RegulacnyDiagram->setObjectName(Named("RegulacnyDiagram", Suffix));
    rightLayout->addWidget(RegulacnyDiagram, 1);
    // The error button is a child of the chart, sits at (4, 4) over the plot, and is not placed in
    // any layout.
    Panel_ShowErrorStatistics = new QPushButton(RegulacnyDiagram);
    Panel_ShowErrorStatistics->setObjectName(QStringLiteral("Panel_ShowErrorStatistics"));
    Panel_ShowErrorStatistics->setCursor(Qt::PointingHandCursor);
    Panel_ShowErrorStatistics->move(4, 4);
    RegulacnyDiagram->chart()->legend()->setAlignment(Qt::AlignTop);
    RegulacnyDiagram->chart()->legend()->show();
    // Until the chart is drawn its legend names nothing.
    for (QLegendMarker* marker : RegulacnyDiagram->chart()->legend()->markers())
        marker->setVisible(false);
    auto* chartTools = new QHBoxLayout;
    SpeedButton_CopyGraph = MakeCopyButton(right, "SpeedButton_CopyGraph");
    chartTools->addWidget(SpeedButton_CopyGraph);
    chartTools->addStretch(1);
    rightLayout->addLayout(chartTools);
    Splitter1->addWidget(left);
    Splitter1->addWidget(right);
    // When the window resizes, the chart side takes the change and the table side keeps its width.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    // Bottom bar.
    auto* bottom = new QHBoxLayout;
    cbAutoShowErrors = new QCheckBox(this);
    cbAutoShowErrors->setObjectName(QStringLiteral("cbAutoShowErrors"));
    Button_FullReportToClipboard = new QPushButton(this);
    Button_FullReportToClipboard->setObjectName(QStringLiteral("Button_FullReportToClipboard"));
    // OkCancelButtons fills Button_OK and Button_Cancel. With auto-default off, Enter in an edit
    // triggers neither button.
    QDialogButtonBox* box = OkCancelButtons(this, Button_OK, "Button_OK", Button_Cancel, "Button_Cancel");
    Button_OK->setAutoDefault(false);
    Button_Cancel->setAutoDefault(false);
    bottom->addWidget(cbAutoShowErrors);
    bottom->addWidget(Button_FullReportToClipboard);
    bottom->addWidget(box, 1);
    bottom->setSpacing(2);
    main->addLayout(bottom);
}

void TChartDetailForm::AddMethodGroup(QGroupBox* Group)
{
    // Adds a group to methodPanel_ below the given-parameters group.
    methodPanel_->layout()->addWidget(Group);
}

void TChartDetailForm::RefreshTexts()
{
    // Every visible text comes from the string table, so Prepare can call this again before each
    // use.
    setWindowTitle(GetString(956));
    Button_Cancel->setText(GetString(4));
    RegulacnyDiagram->SetLeftAxisTitle(GetString(960));
    RegulacnyDiagram->SetBottomAxisTitle(GetString(959));
    cbAutoShowErrors->setText(GetString(1178));
    Label48->setText(GetString(1016));
    Label1->setText(GetString(1050));
    GroupBox2->setTitle(GetString(1018));
    RadioButton_RegulacneParametre_Zadane->setText(GetString(1019));
    RadioButton_RegulacneParametre_Pocitane->setText(GetString(1020));
    CheckBox_ShowDateMeasurement->setText(GetString(1025));
    CheckBox_DeleniePodlaDatumu->setText(GetString(1026));
    // Each tool button gets its text id and tooltip id from one pair.
    const std::pair<QToolButton*, std::pair<int, int>> buttons[] = {
        { SpeedButton_NovyRozsah, { 1030, 1051 } },
        { SpeedButton_CelyRozsah, { 1031, 1052 } },
        { SpeedButton_Prepocitat, { 1032, 1053 } },
    };
    for (const auto& [button, texts] : buttons) {
        button->setText(GetString(texts.first));
        button->setToolTip(GetString(texts.second));
    }
    SpeedButton_CopyStatistika->setToolTip(GetString(1039));
    SpeedButton_CopyGraph->setToolTip(GetString(1042));
    SpeedButton_Hide_Show->setToolTip(GetString(981));
    SpeedButton_CopyFromTable->setToolTip(GetString(1056));
    SpeedButton_PasteToTable->setToolTip(GetString(1055));
    SpeedButton_CutFromTable->setToolTip(GetString(1054));
    SpeedButton_Help->setToolTip(GetString(81));
    GroupBox_Parametre_Zadane->setTitle(GetString(1043));
    Label33->setText(GetString(1036) + QStringLiteral(" ="));
    Label39->setText(GetString(1044) + QStringLiteral(" ="));
    PageControl1->setTabText(0, GetString(1033));
    PageControl1->setTabText(1, GetString(1034));
    PageControl1->setTabText(2, GetString(156));
    Panel_ShowErrorStatistics->setText(GetString(1087));
    Panel_ShowErrorStatistics->adjustSize();
    GroupBox_Priemer_N->setTitle(QLatin1Char(' ') + GetString(1089) + QLatin1Char(' '));
    Button_FullReportToClipboard->setText(GetString(1118));
    // The table's tool bar stays whole in every language.
    tableTools_->invalidate();
    // The left side keeps at least 342 pixels, or the tool bar's size hint if that is larger; for
    // example, a hint of 380 gives 380.
    leftPanel_->setMinimumWidth(std::max(342, tableTools_->sizeHint().width()));
    // The current index is saved and the list's signals blocked while items are renamed, so no
    // handler runs; only existing items up to four are renamed.
    const int option = ComboBox_Standardna_neisota_sa_rovna->currentIndex();
    const QSignalBlocker block(ComboBox_Standardna_neisota_sa_rovna);
    const int texts[] = { 1011, 1012, 1090, 1091 };
    for (int i = 0; i < 4 && i < ComboBox_Standardna_neisota_sa_rovna->count(); ++i)
        ComboBox_Standardna_neisota_sa_rovna->setItemText(i, GetString(texts[i]));
    ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(option);
}

QString TChartDetailForm::PointDateFormat() const
{
    // Individuals chooses FD_7 or FD_8, and an empty format falls back to the short date format.
    const QString& format = Individuals() ? FInput.FD_7 : FInput.FD_8;
    return format.isEmpty() ? ShortDateFormatText() : format;
}

// --- the dialog's side ---

void TChartDetailForm::Prepare(
    const TVstupStandardnejNeistoty& Input, const TChartDetailSettings& Settings, const TF1Book& Table)
{
    // loading_ stays true until Prepare ends; LoadFromSourceGrid saves and restores it rather than
    // clearing it.
    loading_ = true;
    RefreshTexts();
    // FInput is the window's own copy of the record; EvaluatedRange and PointDateFormat read from
    // it.
    FInput = Input;
    RichEdit_PopisBunky->Clear();
    RichEdit_PopisBunky->SetRTFText(Settings.CommentRtf);
    RichEdit_PopisBunky->moveCursor(QTextCursor::Start);
    // The comment loaded from Settings does not count as a change.
    RichEdit_PopisBunky->SetModified(false);
    (Settings.GivenParameters ? RadioButton_RegulacneParametre_Zadane : RadioButton_RegulacneParametre_Pocitane)
        ->setChecked(true);
    ShowSettings(Settings);
    Edit_CentralnaLinia_X->setText(Settings.CenterLineText);
    Edit_StandardnaOdchylka->setText(Settings.SText);
    CheckBox_DeleniePodlaDatumu->setChecked(Settings.DivideByDate);
    CheckBox_ShowDateMeasurement->setChecked(Settings.ShowDates);
    // Auto-show comes from ChartData, not from Settings; Settings() returns it as AutoShowErrors.
    cbAutoShowErrors->setChecked(ChartData.ChartAutoShowErrors);
    // The dialog's computation before opening marks a fully dated chart as spaced by
    // date; the window starts from the choice the dialog shows.
    ChartData.ChartDivideByDate = Settings.DivideByDate;
    LoadFromSourceGrid(Table);
    // As the dialog's own table: view only, or a value list the template locks, keeps
    // the points as they are; the range and the options stay free to look at them.
    editLevel_ = Settings.EditLevel;
    // For example, level 0 protects the table, while level 1 protects it only when ValuesLocked is
    // set.
    Grid->SetEnableProtection(editLevel_ == 0 || (editLevel_ == 1 && Settings.ValuesLocked));
    loading_ = false;
}

void TChartDetailForm::Compute()
{
    // FModified is cleared after the computation, so the opening computation does not enable OK
    // through Timer1Timer.
    RecomputeAndDraw();
    FModified = false;
}

bool TChartDetailForm::Execute()
{
    // The window opens maximized and modal; the return is true only on accept.
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted;
}

TChartDetailSettings TChartDetailForm::Settings() const
{
    TChartDetailSettings settings;
    // The comment comes from IndividualsDetailComment or SubgroupDetailComment, not from the edit
    // box; ReadSettings then adds the subclass's own fields.
    settings.CommentRtf = Individuals() ? IndividualsDetailComment : SubgroupDetailComment;
    settings.GivenParameters = RadioButton_RegulacneParametre_Zadane->isChecked();
    settings.CenterLineText = Edit_CentralnaLinia_X->text();
    settings.SText = Edit_StandardnaOdchylka->text();
    settings.DivideByDate = CheckBox_DeleniePodlaDatumu->isChecked();
    settings.ShowDates = CheckBox_ShowDateMeasurement->isChecked();
    settings.AutoShowErrors = cbAutoShowErrors->isChecked();
    ReadSettings(settings);
    return settings;
}

void TChartDetailForm::LoadFromSourceGrid(const TF1Book& SourceGrid)
{
    // The previous loading_ value is restored at the end, so a call from Prepare keeps Prepare's
    // flag.
    const bool wasLoading = loading_;
    loading_ = true;
    // DetailComment() gives a reference, so this empties the stored comment itself.
    DetailComment().clear();
    ApplyParameterMode();
    {
        const QSignalBlocker b1(ComboBox_Standardna_neisota_sa_rovna);
        const QSignalBlocker b2(Edit_N_pre_priemer);
        const QSignalBlocker b3(ComboBox_TypDiagramu_X_R);
        // OV is clamped to the four list items, so 5 selects index 3. The N edit is enabled only
        // for options 2 and 3, and the blockers keep these settings from reaching handlers.
        ComboBox_Standardna_neisota_sa_rovna->setCurrentIndex(std::clamp(OV(), 0, 3));
        Edit_N_pre_priemer->setText(QString::number(NPP()));
        Edit_N_pre_priemer->setEnabled(OV() == 2 || OV() == 3);
        // A ChartType of 1 selects the R chart, and any other value selects X.
        ComboBox_TypDiagramu_X_R->setCurrentIndex(ChartData.ChartType == 1 ? 1 : 0);
    }
    CheckBox_DeleniePodlaDatumu->setChecked(ChartData.ChartDivideByDate);
    CheckBox_ShowDateMeasurement->setChecked(ChartData.ChartDateLabels);

    // The table's layout: the source's rows, this window's value columns.
    const int cols = 2 + ValueColumns(SourceGrid);
    Grid->SetMaxCol(cols);
    Grid->SetMaxRow(SourceGrid.MaxRow());
    Grid->SetColText(1, GetString(953));
    Grid->SetColText(2, GetString(954));
    for (int c = 3; c <= cols; ++c) {
        Grid->SetColText(c, GetString(952, { QString::number(c - 2) }));
        Grid->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Widths are copied only for columns both tables have, and titles may widen them afterwards.
    for (int c = 1; c <= cols && c <= SourceGrid.MaxCol(); ++c)
        Grid->SetColWidth(c, SourceGrid.ColWidth(c));
    FitColumnsToTitles(*Grid);
    Grid->SetColHidden(1, SourceGrid.ColHidden(1));
    Grid->SetColHidden(2, SourceGrid.ColHidden(2));
    // The hide/show button's checked state mirrors whether source column 2 is hidden.
    SpeedButton_Hide_Show->setChecked(SourceGrid.ColHidden(2));

    // Every row up to the source's last used one, so that rows after a gap are kept.
    int lastUsed = 0;
    // The search runs from the bottom and stops at the first row with any text. An empty source
    // leaves lastUsed at 0 and copies nothing.
    for (int r = SourceGrid.MaxRow(); r >= 1 && lastUsed == 0; --r)
        for (int c = 1; c <= SourceGrid.MaxCol(); ++c)
            if (!SourceGrid.TextRC(r, c).isEmpty()) {
                lastUsed = r;
                break;
            }
    // Source columns beyond cols are not copied.
    for (int r = 1; r <= lastUsed; ++r)
        for (int c = 1; c <= cols && c <= SourceGrid.MaxCol(); ++c)
            Grid->SetTextRC(r, c, SourceGrid.TextRC(r, c));
    if (Grid->MaxRow() >= 1)
        Grid->SetNumberFormatRange(
            1, 1, Grid->MaxRow(), 1, ShortDateFormat.isEmpty() ? QStringLiteral("d.M.yyyy") : ShortDateFormat);
    FormatAllValues();
    SetValueAxisFormat();

    PageControl1->setCurrentWidget(TabSheet1);
    ShowEvaluatedRows();
    Grid->SetSelection(1, 1, 1, 1);
    loading_ = wasLoading;
}

void TChartDetailForm::FormatAllValues()
{
    // Only value columns, from 3 to the last column, take ChartNumberMask.
    if (Grid->MaxRow() >= 1 && Grid->MaxCol() >= 3)
        Grid->SetNumberFormatRange(1, 3, Grid->MaxRow(), Grid->MaxCol(), ChartData.ChartNumberMask);
}

void TChartDetailForm::SetValueAxisFormat()
{
    // The axis format is a thousands-grouped pattern ending in ChartNumberMask.
    RegulacnyDiagram->SetValueFormat(QStringLiteral("#,##0.") + ChartData.ChartNumberMask);
}

void TChartDetailForm::EvaluatedRange(int& First, int& Last) const
{
    const bool subRange = (Individuals() ? FInput.UR_7 : FInput.UR_8) == 1;
    // With UR 1, First is R_OD raised to at least 1 and Last is R_DO capped at ChartPointCount;
    // otherwise the range is 1 to ChartPointCount. For example, R_OD 0, R_DO 50 and 30 points give
    // 1 to 30.
    First = subRange ? std::max(1, Individuals() ? FInput.R_OD_7 : FInput.R_OD_8) : 1;
    Last = std::min(subRange ? (Individuals() ? FInput.R_DO_7 : FInput.R_DO_8) : ChartData.ChartPointCount,
        ChartData.ChartPointCount);
}

void TChartDetailForm::ShowEvaluatedRows()
{
    if (Grid->MaxRow() < 1 || Grid->MaxCol() < 1)
        return;
    // The fill goes through the selection: the user's selection and current cell are
    // given back afterwards.
    const int row = Grid->Row(), col = Grid->Col();
    const int selRow1 = Grid->SelStartRow(), selCol1 = Grid->SelStartCol();
    const int selRow2 = Grid->SelEndRow(), selCol2 = Grid->SelEndCol();
    // The whole grid loses its pattern first, so a range shown earlier does not stay coloured.
    Grid->SetSelection(1, 1, Grid->MaxRow(), Grid->MaxCol());
    Grid->SetPattern(0);
    int first = 0, last = 0;
    EvaluatedRange(first, last);
    // Last is clipped to the grid's rows; an empty range colours nothing.
    last = std::min(last, Grid->MaxRow());
    if (UR() == 1 && first <= last) {
        Grid->SetSelection(first, 1, last, Grid->MaxCol());
        Grid->SetPattern(1, Qt::cyan);
    }
    Grid->SetSelection(selRow1, selCol1, selRow2, selCol2);
    // Qt cell indices are zero-based, hence the minus 1. NoUpdate moves the current cell without
    // replacing the restored selection, and this happens only when the selection step moved it.
    if (row >= 1 && col >= 1 && (row != Grid->Row() || col != Grid->Col()))
        Grid->setCurrentCell(row - 1, col - 1, QItemSelectionModel::NoUpdate);
}

// --- timers and closing ---

void TChartDetailForm::Timer1Timer()
{
    // Polled every 100 ms: OK is enabled only when something changed and the edit level is not 0.
    Button_OK->setEnabled(FModified && editLevel_ != 0);
}

void TChartDetailForm::Timer2Timer()
{
    // Phases alternate only while the error panel is visible; Timer2 runs every 500 ms.
    if (Panel_ShowErrorStatistics->isHidden())
        return;
    FBlinkOn = !FBlinkOn;
    ShowPanelPhase(FBlinkOn);
}

void TChartDetailForm::ShowPanelPhase(bool Red)
{
    // The red phase uses a red background with white text; the other phase uses the palette's
    // button colour with black text.
    const QString background = Red ? QStringLiteral("red") : palette().color(QPalette::Button).name();
    Panel_ShowErrorStatistics->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; font-weight: bold; border: 1px solid gray;"
                       " padding: 3px 8px; }")
            .arg(background, Red ? QStringLiteral("white") : QStringLiteral("black")));
}

void TChartDetailForm::HideErrorPanel()
{
    Panel_ShowErrorStatistics->hide();
    // Hiding the panel also stops its blink timer.
    Timer2->stop();
}

void TChartDetailForm::StopTimers()
{
    Timer1->stop();
    Timer2->stop();
}

void TChartDetailForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);

    // Called once at once, so OK has the right state before the first 100 ms tick.
    Timer1Timer();
    Timer1->start();
}

void TChartDetailForm::done(int Result)
{
    // Only closing without accept after a change asks for confirmation. Any answer other than Yes
    // keeps the window open with Timer1 started again.
    if (Result != QDialog::Accepted && FModified) {
        if (MessageDlg(GetString(955), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) {
            Timer1->start();
            return;
        }
    }
    // Both timers stop and the error panel hides before the dialog closes.
    StopTimers();
    HideErrorPanel();
    QDialog::done(Result);
}

// --- the factory ---

std::unique_ptr<TChartDetailWindow> MakeChartDetailWindow(int Method, QWidget* Parent)
{
    // Method 11 gets the _7 window and 12 the _8 window, the two methods ComputeSourceRecord
    // leaves untouched; any other method gets nullptr.
    if (Method == 11)
        return std::make_unique<TfRegulacnyDiagramDetail_7>(Parent);
    if (Method == 12)
        return std::make_unique<TfRegulacnyDiagramDetail_8>(Parent);
    return nullptr;
}

} // namespace orvek
