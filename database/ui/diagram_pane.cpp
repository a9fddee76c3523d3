/*
 * Builds the diagram pane: tabbed pages for the diagram, the short report, the equations (as a
 * tab, or as a panel under the tabs in a splitter), the formula page and the service grid, plus
 * the zoom, highlight, summary and report-output actions. Zoom steps, presets and tree expansion
 * only set request flags, which a later tick serves through RunDisplayRequest. Report pages and
 * the equations page are rebuilt lazily: stale flags are set on change, and a page is filled when
 * it is shown. An event filter moves the focus to the control under the mouse and reports presses
 * off every cell box to the host, until DetachHost clears the host.
 */
#include "database/ui/diagram_pane.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/hidden_while_rebuilt.h"
#include "database/highlight_modes.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/ui/diagram_view.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/named_action.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_output.h"
#include "richtext/report_texts.h"
#include "richtext/ui/preview_printer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// String-table IDs passed to GetString: the caption of the separate-window menu item, the
// page-number text and the question asked before highlighting.
constexpr int kSeparateWindowText = 943;
constexpr int kPageNumberText = 609;
constexpr int kAskHighlightUnfilledText = 883;
// The drop-down output buttons are as wide as one picture and the arrow of its menu.
constexpr int kOutputButtonWidth = 44;

// The page is created without a parent; addTab later reparents it into PageControl1.
QWidget* PageWidget(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

// Installs a vertical layout on the widget with the same margin on every side: 0 by default, 2 for
// the equations.
QVBoxLayout* TightLayout(QWidget* widget, int margin = 0)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

} // namespace

// The main window's pane takes every option at its default.
TDiagramPaneOptions MainWindowPaneOptions()
{
    return TDiagramPaneOptions();
}

// The template window's pane differs in its object names and its rounded zoom stepping. With
// EquationsPage false, BuildPages puts the equations in Panel_Equation under the tabs instead of
// on a tab.
TDiagramPaneOptions TemplateWindowPaneOptions()
{
    TDiagramPaneOptions options;
    options.PanelName = "Panel_Stromy";
    options.DiagramName = "ScrollBox_Template";
    options.ShortReportName = "RichEdit_ShortReport_Template";
    options.EquationsName = "RichEdit_Rovnice_Template";
    options.ReportMenuName = "PopupMenu3";
    options.Stepping = TZoomStepping::Rounded;
    options.EquationsPage = false;
    return options;
}

// The order matters. ConnectActions wires widgets made by both BuildActions and BuildPages.
// ApplyEquationWrap reads the check box and the memo that BuildPages creates, so it runs last.
TDiagramPane::TDiagramPane(TDiagramPaneHost& host, const TDiagramPaneOptions& options, QWidget* parent)
    : QWidget(parent)
    , Zoom(options.Stepping)
    , host_(&host)
    , options_(options)
{
    setObjectName(QString::fromLatin1(options_.PanelName));
    PreviewPrinter1 = new TPreviewPrinter(this);
    PreviewPrinter1->setObjectName(QStringLiteral("PreviewPrinter1"));
    BuildActions();
    BuildPages();
    ConnectActions();
    ApplyEquationWrap();
}

TDiagramPane::~TDiagramPane() = default;

TRichEdit98* TDiagramPane::ReportEdit(QWidget* page, const char* name)
{
    // Rich-edit controls: the report outputs render into and print from them.
    auto* edit = new TRichEdit98(page);
    // The report's context menu is ReportMenu, popped up at the click. For a scroll area the
    // requested position is in viewport coordinates, hence the mapping through the viewport.
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
        [this, edit](const QPoint& pos) { ReportMenu->popup(edit->viewport()->mapToGlobal(pos)); });
    TightLayout(page)->addWidget(edit);
    return edit;
}

void TDiagramPane::BuildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // The diagram's pop-up shows only once diagramMenu_ has been set; until then a right click
    // does nothing.
    TabSheet_Struktura = PageWidget("TabSheet_Struktura");
    Diagram = new TDiagramView(TabSheet_Struktura);
    Diagram->setObjectName(QString::fromLatin1(options_.DiagramName));
    Diagram->setContextMenuPolicy(Qt::CustomContextMenu);
    TightLayout(TabSheet_Struktura)->addWidget(Diagram);
    connect(Diagram, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (diagramMenu_)
            diagramMenu_->popup(Diagram->viewport()->mapToGlobal(pos));
    });

    // The pages in the order of their tabs, the equations' panel below them: the order
    // in which Tab goes through them.
    TabSheet_Poznamky = PageWidget("TabSheet_Poznamky");
    ShortReport = ReportEdit(TabSheet_Poznamky, options_.ShortReportName);
    // EquationsPage decides where the equations live: on a tab of their own here, or in
    // Panel_Equation built below.
    if (options_.EquationsPage) {
        TabSheet_Rovnice = PageWidget("TabSheet_Rovnice");
        BuildEquations(TabSheet_Rovnice);
    }
    TabSheet_VzorecPreNeistotu = PageWidget("TabSheet_VzorecPreNeistotu");
    RichEdit981 = ReportEdit(TabSheet_VzorecPreNeistotu, "RichEdit981");

    // The service login's page: who holds which record or template.
    TabSheet_Service = PageWidget("TabSheet_Service");
    DBGrid_Service = new QTableView(TabSheet_Service);
    DBGrid_Service->setObjectName(QStringLiteral("DBGrid_Service"));
    DBGrid_Service->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpeedButton5 = new QToolButton(TabSheet_Service);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setCheckable(true);
    SpeedButton6 = new QToolButton(TabSheet_Service);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    DBNavigator_Service = new TDBNavigator(TabSheet_Service);
    DBNavigator_Service->setObjectName(QStringLiteral("DBNavigator_Service"));
    DBNavigator_Service->SetCountRows(true);
    auto* serviceLayout = new QVBoxLayout(TabSheet_Service);
    // The navigator and the two buttons sit in one row above the grid; the grid takes all
    // remaining height (stretch 1).
    serviceLayout->addLayout(NavigatorRow(DBNavigator_Service, { SpeedButton5, SpeedButton6 }));
    serviceLayout->addWidget(DBGrid_Service, 1);

    // Tabs start with empty captions. The equations tab is added only when it was built, so tab
    // indexes differ between the two option sets.
    PageControl1->addTab(TabSheet_Struktura, QString());
    PageControl1->addTab(TabSheet_Poznamky, QString());
    if (TabSheet_Rovnice)
        PageControl1->addTab(TabSheet_Rovnice, QString());
    PageControl1->addTab(TabSheet_VzorecPreNeistotu, QString());
    PageControl1->addTab(TabSheet_Service, QString());

    if (!options_.EquationsPage) {
        Panel_Equation = new QWidget(this);
        Panel_Equation->setObjectName(QStringLiteral("Panel_Equation"));
        Panel_Equation->setMinimumHeight(70);
        BuildEquations(Panel_Equation);
    }

    QVBoxLayout* paneLayout = TightLayout(this);
    if (Panel_Equation) {
        // Stretch factor 1 on the tabs and none on the panel: on resize the tabs grow and the
        // panel keeps its height. The panel starts at 110 pixels, with the tabs at 520.
        Splitter_Equation = new QSplitter(Qt::Vertical, this);
        Splitter_Equation->setObjectName(QStringLiteral("Splitter_Equation"));
        Splitter_Equation->addWidget(PageControl1);
        Splitter_Equation->addWidget(Panel_Equation);
        Splitter_Equation->setStretchFactor(0, 1);
        Splitter_Equation->setSizes({ 520, 110 });
        paneLayout->addWidget(Splitter_Equation);
    } else {
        paneLayout->addWidget(PageControl1);
    }

    // The mouse over the diagram and the report pages.
    Diagram->Canvas()->setMouseTracking(true);
    Diagram->viewport()->setMouseTracking(true);
    Diagram->Canvas()->installEventFilter(this);
    Diagram->viewport()->installEventFilter(this);
    // In the panel case Equations is not registered for hover focus; only the tab version is.
    AddHoverFocus(Diagram);
    AddHoverFocus(ShortReport);
    AddHoverFocus(RichEdit981);
    if (options_.EquationsPage)
        AddHoverFocus(Equations);
}

// Called once, with either the equations tab or Panel_Equation. When called for the tab,
// Panel_Equation is still null, so the comparison below picks the page layout.
void TDiagramPane::BuildEquations(QWidget* parent)
{
    // The memo and its word-wrap check box; in the panel under a title.
    CheckBox_ZalomitText = new QCheckBox(parent);
    CheckBox_ZalomitText->setObjectName(QStringLiteral("CheckBox_ZalomitText"));
    Equations = new QTextEdit(parent);
    Equations->setObjectName(QString::fromLatin1(options_.EquationsName));
    Equations->setReadOnly(true);
    Equations->setAcceptRichText(false);
    QVBoxLayout* layout = TightLayout(parent, 2);
    // In the panel, a title row holds the label on the left and the wrap check box on the right.
    // On a page the check box sits alone above the memo.
    if (parent == Panel_Equation) {
        Label_Rovnice = new QLabel(Panel_Equation);
        Label_Rovnice->setObjectName(QStringLiteral("Label_Rovnice"));
        auto* title = new QHBoxLayout;
        title->addWidget(Label_Rovnice);
        title->addStretch();
        title->addWidget(CheckBox_ZalomitText);
        layout->addLayout(title);
    } else {
        layout->addWidget(CheckBox_ZalomitText);
    }
    layout->addWidget(Equations, 1);
}

void TDiagramPane::FollowInTabOrder(QWidget* previous)
{
    // The pane's own order stays: its controls as a block, after Previous.
    QList<QWidget*> controls;
    // Collects the pane's descendants that accept Tab focus, in their current chain order,
    // stopping at the first widget outside the pane. They are collected first because setTabOrder
    // rewires the chain being walked.
    for (QWidget* w = nextInFocusChain(); w != this && isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            controls << w;
    for (QWidget* control : controls) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void TDiagramPane::BuildActions()
{
    ActionStromZvacsit = NamedAction(this, "ActionStromZvacsit");
    ActionStromZmensit = NamedAction(this, "ActionStromZmensit");
    ActionStromRozbalit = NamedAction(this, "ActionStromRozbalit");
    // One preset at a time; none while the zoom is a free value.
    ZoomPresetActions = new QActionGroup(this);
    ZoomPresetActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction** presets[] = { &ActionZoom_50, &ActionZoom_85, &ActionZoom_100, &ActionZoom_150, &ActionZoom_200 };
    const char* presetNames[]
        = { "ActionZoom_50", "ActionZoom_85", "ActionZoom_100", "ActionZoom_150", "ActionZoom_200" };
    // Preset i takes text i + 1 of ZoomPresetTexts, since entry 0 is the free value. For example,
    // ActionZoom_50 at i = 0 shows text 1.
    for (int i = 0; i < 5; ++i) {
        *presets[i] = NamedAction(this, presetNames[i], true);
        (*presets[i])->setText(ZoomPresetTexts[size_t(i + 1)].trimmed());
        ZoomPresetActions->addAction(*presets[i]);
    }
    ComboBox_Zoom = new QComboBox(this);
    ComboBox_Zoom->setObjectName(QStringLiteral("ComboBox_Zoom"));

    ActionZvyraznitLenNenaplnene = NamedAction(this, "ActionZvyraznitLenNenaplnene", true);
    ActionZvyraznitLenExpirovane = NamedAction(this, "ActionZvyraznitLenExpirovane", true);
    ActionShowMaxUncertainty = NamedAction(this, "ActionShowMaxUncertainty", true);
    ActionShowHideSummaryWindow = NamedAction(this, "ActionShowHideSummaryWindow", true);

    // Both items start with empty text. The separate-window item gets its caption each time the
    // menu is about to show.
    ReportMenu = new QMenu(this);
    ReportMenu->setObjectName(QString::fromLatin1(options_.ReportMenuName));
    menuCopyToClipboard = ReportMenu->addAction(QString());
    menuCopyToClipboard->setObjectName(QStringLiteral("menuCopyToClipboard"));
    dosamostatnhookna1 = ReportMenu->addAction(QString());
    dosamostatnhookna1->setObjectName(QStringLiteral("dosamostatnhookna1"));

    // With MenuButtonPopup, the button face runs its default action and the arrow opens its menu.
    // The fixed width fits one icon and the arrow.
    const auto outputButton = [this](const char* name) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAutoRaise(true);
        button->setFixedWidth(kOutputButtonWidth);
        return button;
    };
    ToolButton_Copy = outputButton("ToolButton_Copy");
    ToolButton_SaveToFile = outputButton("ToolButton_SaveToFile");
    ToolButton_PrintPreview = outputButton("ToolButton_PrintPreview");
    ToolButton_Print = outputButton("ToolButton_Print");
}

void TDiagramPane::ConnectActions()
{
    // Zoom: the presets and the combo are served by the next tick, as are the two steps
    // and the expansion, which disarm the cell commands first.
    QAction* presets[] = { ActionZoom_50, ActionZoom_85, ActionZoom_100, ActionZoom_150, ActionZoom_200 };
    // Preset i stores index i + 1, so the index matches both the combo entry and ZoomPresetTexts.
    // ZoomPresetRequest leaves applying the zoom to the tick.
    for (int i = 0; i < 5; ++i)
        connect(presets[i], &QAction::triggered, this, [this, i] {
            ZoomPresetIndex = quint8(i + 1);
            ZoomPresetRequest = true;
            SyncZoomControls();
        });
    // Only indexes 0 to 5 are taken; any other entry is ignored.
    connect(ComboBox_Zoom, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index < 0 || index > 5)
            return;
        ZoomPresetRequest = true;
        ZoomPresetIndex = quint8(index);
        // Only the check marks follow: entry 0 keeps the last free value, which the
        // tick then applies.
        CheckZoomPresetAction(index);
    });
    // The flag is captured by reference. It is always a member of this pane, so it lives as long
    // as the connection.
    const auto request = [this](QAction* action, bool& flag) {
        connect(action, &QAction::triggered, this, [this, &flag] {
            host_->ClearCellCommands();
            flag = true;
        });
    };
    request(ActionStromZvacsit, ZoomInRequest);
    request(ActionStromZmensit, ZoomOutRequest);
    request(ActionStromRozbalit, ExpandTreeRequest);

    // All three highlight actions go through PressHighlight, which decides the new mode and
    // corrects every check mark.
    connect(ActionZvyraznitLenNenaplnene, &QAction::triggered, this, [this] { PressHighlight(kHighlightUnfilled); });
    connect(ActionZvyraznitLenExpirovane, &QAction::triggered, this, [this] { PressHighlight(kHighlightExpired); });
    connect(ActionShowMaxUncertainty, &QAction::triggered, this, [this] { PressHighlight(kHighlightLargest); });
    connect(ActionShowHideSummaryWindow, &QAction::triggered, this, &TDiagramPane::ToggleSummaryWindow);

    connect(CheckBox_ZalomitText, &QCheckBox::toggled, this, &TDiagramPane::ApplyEquationWrap);
    // On a tab switch, a stale equations tab is filled before any stale report page is rebuilt;
    // RebuildShownReportPage builds only the page now shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheet_Rovnice && EquationsStale)
            FillEquationsPage();
        RebuildShownReportPage();
    });

    // The report pages' pop-up names the page it opens in a window of its own.
    connect(ReportMenu, &QMenu::aboutToShow, this,
        [this] { dosamostatnhookna1->setText(GetString(kSeparateWindowText, { ShownPageCaption() })); });
    // Both items act only on a report page, since ShownReportPage is null elsewhere, and only
    // after CreateReportOutput has run.
    connect(menuCopyToClipboard, &QAction::triggered, this, [this] {
        if (TRichEdit98* page = ShownReportPage(); page && reportOutput_)
            reportOutput_->CopyPage(*page);
    });
    connect(dosamostatnhookna1, &QAction::triggered, this, [this] {
        if (TRichEdit98* page = ShownReportPage(); page && reportOutput_)
            reportOutput_->ShowInSeparateWindow(*page, ShownPageCaption());
    });
}

// ---- Output buttons

QToolButton* TDiagramPane::OutputButton(int mode) const
{
    // Maps a report mode to its button. An unknown mode gives null, which RememberOutputAction
    // ignores.
    switch (mode) {
    case kReportCopy:
        return ToolButton_Copy;
    case kReportPrint:
        return ToolButton_Print;
    case kReportPreview:
        return ToolButton_PrintPreview;
    case kReportSave:
        return ToolButton_SaveToFile;
    default:
        return nullptr;
    }
}

void TDiagramPane::SetOutputMenus(QMenu* copy, QMenu* save, QMenu* preview, QMenu* print)
{
    ToolButton_Copy->setMenu(copy);
    ToolButton_SaveToFile->setMenu(save);
    ToolButton_PrintPreview->setMenu(preview);
    ToolButton_Print->setMenu(print);
}

// A button repeats the last output run for its mode by making that action its default; the same
// action again returns early. setDefaultAction takes over the action's tooltip, so ShowOutputHints
// puts the menu title back. Icon-only keeps the button within its fixed width.
void TDiagramPane::RememberOutputAction(int mode, QAction* action)
{
    QToolButton* button = OutputButton(mode);
    if (!button || button->defaultAction() == action)
        return;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ShowOutputHints();
}

void TDiagramPane::BindOutputButtons(QAction* copy, QAction* save, QAction* preview, QAction* print)
{
    // Sets the initial action each button repeats before any output has run.
    RememberOutputAction(kReportCopy, copy);
    RememberOutputAction(kReportSave, save);
    RememberOutputAction(kReportPreview, preview);
    RememberOutputAction(kReportPrint, print);
}

// A button without a menu keeps whatever tooltip it has.
void TDiagramPane::ShowOutputHints()
{
    // A button's hint names its menu, not the output it repeats.
    for (QToolButton* button : { ToolButton_Copy, ToolButton_SaveToFile, ToolButton_PrintPreview, ToolButton_Print })
        if (button->menu())
            button->setToolTip(button->menu()->title());
}

// ---- View

void TDiagramPane::ResetView()
{
    {
        // Signals are blocked while the combo is refilled from ZoomPresetTexts and set to
        // ZoomPresetIndex, so the refill reaches no listener.
        const QSignalBlocker blocker(ComboBox_Zoom);
        ComboBox_Zoom->clear();
        for (const QString& text : ZoomPresetTexts)
            ComboBox_Zoom->addItem(text);
        ComboBox_Zoom->setCurrentIndex(ZoomPresetIndex);
    }
    Zoom.Remember();
    Equations->clear();
    // Cleared and marked stale, so the next show or FirstEquationLine refills the equations.
    EquationsStale = true;
    ApplyBackgroundColor();
    // Page numbers are aligned right, and the footer margin comes from PreviewFooterMargin.
    PreviewPrinter1->TextOptions.PageNumAlign = taRightJustify;
    PreviewPrinter1->TextOptions.FooterMargin = PreviewFooterMargin;
    PageControl1->setCurrentWidget(TabSheet_Struktura);
}

void TDiagramPane::ApplyBackgroundColor()
{
    // The palette's Window role colours the diagram background; update repaints it at once.
    QPalette palette = Diagram->palette();
    palette.setColor(QPalette::Window, ColorFromBgr(BackgroundColor));
    Diagram->setPalette(palette);
    Diagram->update();
}

void TDiagramPane::ApplyPrinterTexts()
{
    UpdatePreviewFooterVersion();
    PreviewPrinter1->TextOptions.Footer = PreviewFooterText();
    // " %d" is appended to the translated page-number text as the slot for the number.
    PreviewPrinter1->TextOptions.PageNumText = GetString(kPageNumberText) + QStringLiteral(" %d");
}

void TDiagramPane::ShowNoDiagram()
{
    // Hides the diagram and empties the short report and the equations. The formula page is not
    // cleared here.
    Diagram->setVisible(false);
    ShortReport->clear();
    Equations->clear();
}

// ---- Zoom

void TDiagramPane::RestoreOwnZoom()
{
    // The preset check marks and the combo are touched only when restoring actually changed this
    // pane's zoom.
    if (Zoom.RestoreOwnZoom())
        SyncZoomControls();
    // The other window may have laid its diagram out in its own zoom: the layout scale is
    // shared, and the shown tree follows it when it was not this window's.
    const int height = ZoomedCellHeight, width = ZoomedCellWidth, font = DefaultFontSize;
    ScaleLayoutToZoom();
    // Relayout runs only when the scaling changed the cell height, the cell width or the font
    // size. With all three unchanged, the tree keeps its layout.
    if (height != ZoomedCellHeight || width != ZoomedCellWidth || font != DefaultFontSize)
        if (TCell* root = ShownRoot())
            root->RelayoutTree();
    UpdateCaptionZoom();
}

// All five checks are cleared first. Only a preset from 1 to 5 gets a check, so index 0 (free
// zoom) leaves all unchecked.
void TDiagramPane::CheckZoomPresetAction(int preset)
{
    QAction* presets[] = { ActionZoom_50, ActionZoom_85, ActionZoom_100, ActionZoom_150, ActionZoom_200 };
    for (QAction* action : presets)
        action->setChecked(false);
    if (preset >= 1 && preset <= 5)
        presets[preset - 1]->setChecked(true);
}

// For a free zoom, combo entry 0 is refreshed from ZoomPresetTexts[0] after UpdateZoomPresetText.
// Signals are blocked only around selecting the entry.
void TDiagramPane::SyncZoomControls()
{
    CheckZoomPresetAction(ZoomPresetIndex);
    if (ZoomPresetIndex == 0) {
        UpdateZoomPresetText();
        ComboBox_Zoom->setItemText(0, ZoomPresetTexts[0]);
    }
    const QSignalBlocker blocker(ComboBox_Zoom);
    ComboBox_Zoom->setCurrentIndex(ZoomPresetIndex);
}

void TDiagramPane::UpdateCaptionZoom()
{
    // window() returns the pane itself when it is top-level; the title is set only when the pane
    // sits inside another window.
    if (QWidget* shownIn = window(); shownIn && shownIn != this)
        shownIn->setWindowTitle(ZoomCaption(host_->CaptionBeforeZoom()));
}

void TDiagramPane::RelayoutToZoom()
{
    ScaleLayoutToZoom();
    if (TCell* root = ShownRoot())
        root->RelayoutTree();
}

void TDiagramPane::ZoomIn()
{
    // One step in always leaves room for a step out, so zoom-out is enabled before stepping.
    // Relayout and the caption follow only when the zoom really changed.
    ActionStromZmensit->setEnabled(true);
    if (Zoom.ZoomIn()) {
        SyncZoomControls();
        RelayoutToZoom();
        UpdateCaptionZoom();
    }
    ActionStromZvacsit->setEnabled(Zoom.CanZoomIn());
}

void TDiagramPane::ZoomOut()
{
    // Mirror of ZoomIn: zoom-in is re-enabled, and zoom-out is disabled when no smaller step
    // remains.
    ActionStromZvacsit->setEnabled(true);
    if (Zoom.ZoomOut()) {
        SyncZoomControls();
        RelayoutToZoom();
        UpdateCaptionZoom();
    }
    ActionStromZmensit->setEnabled(Zoom.CanZoomOut());
}

void TDiagramPane::ApplyZoomPreset()
{
    // The preset chosen through the actions or the combo is applied, then the tree is laid out and
    // the title updated to the new zoom.
    Zoom.ApplyPreset();
    RelayoutToZoom();
    UpdateCaptionZoom();
}

// ---- Display requests and highlight

void TDiagramPane::RunDisplayRequest(TDisplayRequest request)
{
    // Serves one flag request from the tick. Highlight and expansion need a shown tree and hide
    // the diagram while it is rebuilt.
    TCell* root = ShownRoot();
    switch (request) {
    case TDisplayRequest::Highlight:
        if (root) {
            HiddenWhileRebuilt hidden(Diagram);
            // The largest-contribution colours need the sensitivities; the pass shows
            // the wait window itself when the model is large. The tree was calculated
            // as it changed: the pass takes that calculation where it still stands.
            if (HighlightMode == kHighlightLargest)
                root->ComputeSensitivityByDifference(TSensitivityRoute::Path, TPassStart::JustCalculated);
            root->SetHighlightMode(HighlightMode);
        }
        break;
    case TDisplayRequest::ExpandTree:
        if (root) {
            HiddenWhileRebuilt hidden(Diagram);
            root->ExpandAll();
        }
        break;
    case TDisplayRequest::ZoomOut:
        ZoomOut();
        break;
    case TDisplayRequest::ZoomIn:
        ZoomIn();
        break;
    case TDisplayRequest::ZoomPreset:
        ApplyZoomPreset();
        break;
    case TDisplayRequest::None:
        break;
    }
}

void TDiagramPane::PressHighlight(quint8 pressed)
{
    // The host's timer is paused for the whole press. The question callback drops the wait cursor
    // before its dialog and sets it again after, so the set and restore calls stay paired and the
    // dialog shows the normal cursor.
    TTimerPause<TDiagramPaneHost> pause(*host_);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCell* root = ShownRoot();
    THighlightFacts facts;
    facts.HasModel = root != nullptr;
    facts.HasUnfilledCells = root && root->HasUnfilledCells();
    facts.HasExpiredSource = root && root->HasExpiredSource();
    const THighlightOutcome outcome = orvek::PressHighlight(pressed, HighlightMode, facts, [] {
        QApplication::restoreOverrideCursor();
        const bool yes = MessageDlg(GetString(kAskHighlightUnfilledText), TMsgDlgType::mtWarning, mbYesNo) == mrYes;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    });
    // The check marks of all three actions follow the decided mode, so a refused or toggled press
    // unchecks the right ones.
    HighlightMode = outcome.Mode;
    ActionZvyraznitLenNenaplnene->setChecked(HighlightChecked(kHighlightUnfilled, HighlightMode));
    ActionZvyraznitLenExpirovane->setChecked(HighlightChecked(kHighlightExpired, HighlightMode));
    ActionShowMaxUncertainty->setChecked(HighlightChecked(kHighlightLargest, HighlightMode));
    QApplication::restoreOverrideCursor();
    // The information message appears only after the wait cursor is gone.
    if (outcome.Message)
        MessageDlg(GetString(outcome.Message), TMsgDlgType::mtInformation, mbYes);
    // The redraw computes the sensitivities of the largest-contribution mode.
    HighlightRequest = true;
}

// ---- Report pages and equations

void TDiagramPane::CreateReportOutput(TReportOutput::Hooks hooks)
{
    // Root and FirstEquationLine are always bound to this pane, replacing any the caller filled
    // in.
    hooks.Root = [this] { return ShownRoot(); };
    hooks.FirstEquationLine = [this] { return FirstEquationLine(); };
    reportOutput_ = new TReportOutput(this, ShortReport, RichEdit981, PreviewPrinter1, std::move(hooks));
}

void TDiagramPane::RunReportOutput(TReportKind kind, int mode, QAction* action)
{
    // The action is remembered even when the output is then refused, so the button repeats it next
    // time. Output needs a shown tree, a report output and a selection count accepted for the
    // mode.
    RememberOutputAction(mode, action);
    if (!ShownRoot() || !reportOutput_)
        return;
    if (!OutputSelectionAllows(mode, host_->SelectedItemCount()))
        return;
    TTimerPause<TDiagramPaneHost> pause(*host_);
    const int editMode = EditMode;
    // The action's text without its access key becomes the output's caption.
    const QString caption = WithoutAccessKey(action->text());
    switch (kind) {
    case TReportKind::Full:
        reportOutput_->OutputFullReport(mode, caption);
        break;
    case TReportKind::Short:
        reportOutput_->OutputShortReport(caption, mode);
        break;
    case TReportKind::Diagram:
        reportOutput_->OutputDiagram(caption, mode);
        break;
    }
    // An output never changes whether the record or template may be edited.
    EditMode = editMode;
}

void TDiagramPane::ConnectOutputActions(
    const TOutputActions& full, const TOutputActions& shortReport, const TOutputActions& diagram)
{
    // Wires every non-null action of three kinds by four modes. Init-captures copy the bound kind,
    // mode and action into each lambda.
    const std::pair<TReportKind, const TOutputActions*> kinds[]
        = { { TReportKind::Full, &full }, { TReportKind::Short, &shortReport }, { TReportKind::Diagram, &diagram } };
    for (const auto& [kind, actions] : kinds) {
        const std::pair<int, QAction*> modes[] = { { kReportCopy, actions->Copy }, { kReportPrint, actions->Print },
            { kReportPreview, actions->Preview }, { kReportSave, actions->Save } };
        for (const auto& [mode, action] : modes)
            if (action)
                connect(action, &QAction::triggered, this,
                    [this, kind = kind, mode = mode, action = action] { RunReportOutput(kind, mode, action); });
    }
}

// Like RunReportOutput, but with no selection check; EditMode is kept across the report.
void TDiagramPane::RunReportSelection(const QString& caption)
{
    if (!ShownRoot() || !reportOutput_)
        return;
    host_->SelectedItemCount();
    TTimerPause<TDiagramPaneHost> pause(*host_);
    const int editMode = EditMode;
    reportOutput_->ReportSelection(caption);
    EditMode = editMode;
}

void TDiagramPane::MarkReportPagesStale()
{
    // Both pages are marked stale, but only the one shown is rebuilt now. The other waits for its
    // tab to become current.
    ShortReportStale = FormulaPageStale = true;
    RebuildShownReportPage();
}

void TDiagramPane::RebuildShownReportPage()
{
    // At most one page is built per call, with the host's timer paused; a page's flag is cleared
    // only after it was built.
    if (!reportOutput_ || !ShownRoot())
        return;
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet_Poznamky && ShortReportStale) {
        TTimerPause<TDiagramPaneHost> pause(*host_);
        reportOutput_->BuildShortReport(ShownPageCaption());
        ShortReportStale = false;
    } else if (page == TabSheet_VzorecPreNeistotu && FormulaPageStale) {
        TTimerPause<TDiagramPaneHost> pause(*host_);
        reportOutput_->BuildFormulaPage();
        FormulaPageStale = false;
    }
}

void TDiagramPane::RefreshEquationsPage()
{
    // Laying out the equations of a large model costs as much as reading it: a page of
    // their own is filled when it is shown, and marked stale while another page is.
    EquationsStale = true;
    // The panel is always in view, so it is filled at once; a tab is filled only while it is
    // current.
    if (Panel_Equation || PageControl1->currentWidget() == TabSheet_Rovnice)
        FillEquationsPage();
}

void TDiagramPane::FillEquationsPage()
{
    // The flag is cleared even when no tree is shown; the memo then stays empty.
    EquationsStale = false;
    Equations->clear();
    if (TCell* root = ShownRoot())
        Equations->setPlainText(EquationsText(*root));
}

void TDiagramPane::ApplyEquationWrap()
{
    // Checked: wrap at the widget width with no horizontal bar. Unchecked: no wrap with a
    // horizontal bar as needed. In the panel, the vertical bar is also hidden while not wrapping.
    const bool wrap = CheckBox_ZalomitText->isChecked();
    Equations->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    Equations->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (Panel_Equation)
        Equations->setVerticalScrollBarPolicy(wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QString TDiagramPane::FirstEquationLine()
{
    if (EquationsStale)
        FillEquationsPage();
    // Text up to the first line break, or the whole text when it has none. A stale page is filled
    // first so the line is current.
    return Equations->toPlainText().section(QLatin1Char('\n'), 0, 0);
}

void TDiagramPane::TreeRebuilt()
{
    // Unlike MarkReportPagesStale, the report pages are only marked stale here, not rebuilt, even
    // when one is shown.
    RefreshEquationsPage();
    ShortReportStale = FormulaPageStale = true;
    RefreshSummary();
}

void TDiagramPane::SettingsChanged(bool recalculate)
{
    // The tree is laid out again for every settings change. Recalculation also forgets earlier
    // calculations, so the new settings reach every result.
    TCell* root = ShownRoot();
    if (root)
        root->RelayoutTree();
    ApplyBackgroundColor();
    if (root && recalculate) {
        // Settings reach the hints and texts beyond what the calculation compares.
        ForgetCalculations();
        root->Calculate();
    }
    ShortReportStale = FormulaPageStale = true;
    // Only the short report is rebuilt at once, and only when it is shown; the formula page waits
    // for its tab.
    if (PageControl1->currentWidget() == TabSheet_Poznamky)
        RebuildShownReportPage();
}

TRichEdit98* TDiagramPane::ShownReportPage() const
{
    // Null on every tab other than the two report pages.
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet_Poznamky)
        return ShortReport;
    if (page == TabSheet_VzorecPreNeistotu)
        return RichEdit981;
    return nullptr;
}

QString TDiagramPane::ShownPageCaption() const
{
    return PageControl1->tabText(PageControl1->currentIndex());
}

// ---- Summary window

void TDiagramPane::ToggleSummaryWindow()
{
    ResultSummaryService* summary = ResultSummary();
    // The flag flips but stays false without a summary service. For example, off with no service
    // gives off, and the check mark follows.
    SummaryShown = !SummaryShown && summary;
    ActionShowHideSummaryWindow->setChecked(SummaryShown);
    if (!summary)
        return;
    if (!SummaryShown) {
        summary->Hide();
        return;
    }
    summary->ShowAsToolOf(this);
    if (TCell* root = ShownRoot())
        summary->ShowCellSummary(root);
}

void TDiagramPane::RefreshSummary()
{
    TCell* root = ShownRoot();
    // Refreshed only while the summary is meant to be shown and is still visible.
    if (SummaryShown && root && ResultSummary() && ResultSummary()->IsVisible())
        ResultSummary()->ShowCellSummary(root);
}

bool TDiagramPane::SummaryClosedByUser() const
{
    // The pane means to show the summary, but its window is no longer visible.
    return SummaryShown && ResultSummary() && !ResultSummary()->IsVisible();
}

void TDiagramPane::UncheckSummary()
{
    SummaryShown = false;
    ActionShowHideSummaryWindow->setChecked(false);
}

// ---- Mouse

void TDiagramPane::AddHoverFocus(QWidget* control)
{
    // Null controls are skipped. A scroll area's viewport is filtered too, since mouse events go
    // to the viewport, not the frame.
    if (!control)
        return;
    hoverFocus_.push_back(control);
    control->setMouseTracking(true);
    control->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

void TDiagramPane::DetachHost()
{
    // Removes every filter installed through AddHoverFocus and on the canvas. With host_ null,
    // eventFilter returns at once for anything still arriving.
    for (QWidget* control : hoverFocus_) {
        control->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->removeEventFilter(this);
    }
    Diagram->Canvas()->removeEventFilter(this);
    hoverFocus_.clear();
    host_ = nullptr;
}

bool TDiagramPane::eventFilter(QObject* watched, QEvent* event)
{
    // The filter never consumes an event; every path returns false.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !host_)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        // The mouse gives the focus to the control it moves over, so that the wheel
        // scrolls that control.
        for (QWidget* control : hoverFocus_) {
            // A control matches when the event's widget is the control itself or one of its
            // descendants, such as its viewport.
            if (control != widget && !control->isAncestorOf(widget))
                continue;
            if (!control->hasFocus() && control->isEnabled() && control->isVisible())
                control->setFocus(Qt::MouseFocusReason);
            // Over the diagram but off every cell box: no cell is under the mouse.
            if (control == Diagram && host_->TimerRunning())
                HoveredCell = nullptr;
            break;
        }
        break;
    case QEvent::MouseButtonPress: {
        // A press on a cell box is its cell's; one off every box, with either button, is
        // the window's.
        // (A press the canvas leaves passes on to the viewport: it counts once.)
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A canvas press counts when CellAt finds no cell box at the point. A viewport press
        // counts only outside the canvas geometry, so a press forwarded from the canvas is not
        // reported twice.
        if ((widget == Diagram->Canvas() && !Diagram->CellAt(at))
            || (widget == Diagram->viewport() && !Diagram->Canvas()->geometry().contains(at)))
            host_->DiagramBackgroundClicked();
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace orvek
