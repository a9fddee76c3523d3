#pragma once
// The diagram pane that both database windows build and drive: the page control with
// the diagram of the shown record or template, its short report, its formula page, its
// equations (a page of their own, or a panel below the pages) and the service login's
// page; the zoom and its controls, the highlight of cells, the display requests the
// window's timer serves, the report pages' pop-up and the summary window. One copy of
// each rule: what the two windows do differently is an option (TDiagramPaneOptions),
// and what belongs to the window (its tree, its timer, its cell commands, its caption)
// it gives through TDiagramPaneHost.
//
// The controls keep the names the rest of the program and the tests find them by; the
// windows hold them under the same names.

#include "database/diagram_zoom.h"
#include "database/template_tick.h"
#include "database/ui/timer_pause.h"
#include "richtext/ui/report_output.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;

namespace orvek {

class TCell;
class TDBNavigator;
class TDiagramView;
class TPreviewPrinter;
class TRichEdit98;

// What a report output of a window gives out.
enum class TReportKind { Full, Short, Diagram };

// What the pane needs of the window it stands in.
class TDiagramPaneHost {
public:
    virtual ~TDiagramPaneHost() = default;
    // The root of the tree shown; null without one.
    virtual TCell* ShownRoot() = 0;
    // The window's caption before " (zoom %)".
    virtual QString CaptionBeforeZoom() = 0;
    // Stops the window's timer; True when it ran. ResumeTimer(True) starts it again.
    virtual bool PauseTimer() = 0;
    virtual void ResumeTimer(bool running) = 0;
    virtual bool TimerRunning() = 0;
    // Disarms every cell command and unchecks the window's cell actions.
    virtual void ClearCellCommands() = 0;
    // A click on the diagram outside every box: no cell is the pop-up's target any more
    // and no command stays armed.
    virtual void DiagramBackgroundClicked() = 0;
    // The records or templates selected for an output (collected now); print, preview
    // and save need exactly one.
    virtual int SelectedItemCount() = 0;
};

struct TDiagramPaneOptions {
    // Names of the pane (the panel right of the list), its diagram, its short-report
    // edit, its equations edit and the report pages' pop-up.
    const char* PanelName = "Panel1";
    const char* DiagramName = "ScrollBox2";
    const char* ShortReportName = "RichEdit_ShortReport";
    const char* EquationsName = "RichEdit_Rovnice";
    const char* ReportMenuName = "PopupMenu_Report";
    TZoomStepping Stepping = TZoomStepping::Exact;
    // True: the equations are a page (TabSheet_Rovnice) between the short report and
    // the formula page, filled when shown, focused when the mouse moves over them, with
    // both scroll bars while not wrapped. False: a panel below the pages
    // (Panel_Equation, under Label_Rovnice, in the vertical splitter Splitter_Equation),
    // always filled, with only the horizontal scroll bar while not wrapped.
    bool EquationsPage = true;
};

// The panes of the two windows: the main window's (these defaults) and the template
// window's (its own names, rounded zoom steps, the equations in a panel).
TDiagramPaneOptions MainWindowPaneOptions();
TDiagramPaneOptions TemplateWindowPaneOptions();

// The four outputs of one report kind: copy, print, preview, save.
struct TOutputActions {
    QAction *Copy = nullptr, *Print = nullptr, *Preview = nullptr, *Save = nullptr;
};

class TDiagramPane : public QWidget {
    Q_OBJECT
public:
    TDiagramPane(TDiagramPaneHost& host, const TDiagramPaneOptions& options, QWidget* parent = nullptr);
    ~TDiagramPane() override;

    // ---- Pages, and the preview printer that prints and previews them.
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet_Struktura = nullptr, *TabSheet_Poznamky = nullptr, *TabSheet_Rovnice = nullptr,
            *TabSheet_VzorecPreNeistotu = nullptr, *TabSheet_Service = nullptr;
    TDiagramView* Diagram = nullptr;
    TRichEdit98 *ShortReport = nullptr, *RichEdit981 = nullptr;
    QTextEdit* Equations = nullptr;
    QCheckBox* CheckBox_ZalomitText = nullptr;
    // The equations' panel, its title and the splitter above it (null on a page).
    QWidget* Panel_Equation = nullptr;
    QLabel* Label_Rovnice = nullptr;
    QSplitter* Splitter_Equation = nullptr;
    // The service login's page: a grid with its navigator and two buttons above it. The
    // window fills the grid and sets the navigator to it whenever the grid gets a model.
    QTableView* DBGrid_Service = nullptr;
    TDBNavigator* DBNavigator_Service = nullptr;
    QToolButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    // The report pages' pop-up: copy, and the page in a window of its own.
    QMenu* ReportMenu = nullptr;
    QAction *menuCopyToClipboard = nullptr, *dosamostatnhookna1 = nullptr;
    TPreviewPrinter* PreviewPrinter1 = nullptr;

    // ---- Zoom, highlight, expand and summary: actions for the window's menus and bars,
    // and the zoom choice, which the window puts into a tool bar.
    QComboBox* ComboBox_Zoom = nullptr;
    QAction *ActionStromZvacsit = nullptr, *ActionStromZmensit = nullptr, *ActionStromRozbalit = nullptr;
    QAction *ActionZoom_50 = nullptr, *ActionZoom_85 = nullptr, *ActionZoom_100 = nullptr, *ActionZoom_150 = nullptr,
            *ActionZoom_200 = nullptr;
    QActionGroup* ZoomPresetActions = nullptr;
    QAction *ActionZvyraznitLenNenaplnene = nullptr, *ActionZvyraznitLenExpirovane = nullptr,
            *ActionShowMaxUncertainty = nullptr;
    QAction* ActionShowHideSummaryWindow = nullptr;

    // ---- The report output buttons of the window's tool bar (copy, save, preview,
    // print): each drops down its menu and repeats the output last run in its mode.
    QToolButton *ToolButton_Copy = nullptr, *ToolButton_SaveToFile = nullptr, *ToolButton_PrintPreview = nullptr,
                *ToolButton_Print = nullptr;
    QToolButton* OutputButton(int mode) const;
    void SetOutputMenus(QMenu* copy, QMenu* save, QMenu* preview, QMenu* print);
    // Makes Action the one the button of Mode repeats; the button's hint stays its menu's.
    void RememberOutputAction(int mode, QAction* action);
    // The buttons repeat the short report's outputs.
    void BindOutputButtons(QAction* copy, QAction* save, QAction* preview, QAction* print);
    // The buttons' hints: their menus' titles (after a change of language).
    void ShowOutputHints();

    // ---- State.
    TDiagramZoom Zoom;
    bool ShortReportStale = true, FormulaPageStale = true, EquationsStale = true;
    // The summary window is switched on and follows the tree.
    bool SummaryShown = false;
    const TDiagramPaneOptions& Options() const { return options_; }

    // ---- The pages' first state: the zoom presets in the combo, the diagram's colour,
    // no equations, the diagram page in front.
    void ResetView();
    // The diagram takes BackgroundColor.
    void ApplyBackgroundColor();
    // The preview printer's footer and page numbers in the current language.
    void ApplyPrinterTexts();
    // Nothing shown: the diagram hidden, the short report and the equations empty.
    void ShowNoDiagram();

    // ---- Zoom. The window's own zoom comes back when it becomes current (the other
    // window may have changed the shared one), and so does the scale of the layout.
    void RestoreOwnZoom();
    void SyncZoomControls();
    void UpdateCaptionZoom();
    void RelayoutToZoom();
    void ZoomIn();
    void ZoomOut();
    void ApplyZoomPreset();

    // ---- The display request a tick of the window's timer serves.
    void RunDisplayRequest(TDisplayRequest request);

    // ---- Highlight: the press of the action of mode Pressed (1, 2 or 3).
    void PressHighlight(quint8 pressed);

    // ---- Report pages and equations.
    // The report output of the window over the two report pages.
    void CreateReportOutput(TReportOutput::Hooks hooks);
    TReportOutput* ReportOutput() const { return reportOutput_; }
    // The output of Kind by Mode after the selection check; the button of Mode repeats
    // Action from now on. The edit level stays as it was.
    void RunReportOutput(TReportKind kind, int mode, QAction* action);
    // Each of the window's twelve output actions runs its output.
    void ConnectOutputActions(
        const TOutputActions& full, const TOutputActions& shortReport, const TOutputActions& diagram);
    // The report-section dialog, then the report chosen there.
    void RunReportSelection(const QString& caption);
    // The tree changed or another was loaded: both report pages are built again when
    // next shown; the one shown now at once.
    void MarkReportPagesStale();
    void RebuildShownReportPage();
    // The equations follow the tree: at once where they show, else when next shown.
    void RefreshEquationsPage();
    void FillEquationsPage();
    void ApplyEquationWrap();
    // The equations' first line, for the formula page.
    QString FirstEquationLine();
    // The tree was rebuilt (undo, redo): the equations, the report pages and the
    // summary window follow.
    void TreeRebuilt();
    // The cell-box settings were changed: the tree is laid out (and recalculated when
    // Recalculate) in them, the diagram takes the background colour, the short report
    // follows.
    void SettingsChanged(bool recalculate);

    // ---- The summary window.
    void ToggleSummaryWindow();
    void RefreshSummary();
    // The summary is kept shown but the user closed its window.
    bool SummaryClosedByUser() const;
    void UncheckSummary();

    // ---- Mouse: the pop-up menu of the diagram, and the controls that take the focus
    // when the mouse moves over them (the diagram and the report pages always).
    void SetDiagramMenu(QMenu* menu) { diagramMenu_ = menu; }
    void AddHoverFocus(QWidget* control);

    // The window is going: the pane follows the mouse no more and asks its host nothing.
    void DetachHost();

    // Tab goes through the pane's controls right after Previous (the window's list).
    void FollowInTabOrder(QWidget* previous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The host's tree; null without one or once the host is detached.
    TCell* ShownRoot() const { return host_ ? host_->ShownRoot() : nullptr; }
    void BuildPages();
    void BuildEquations(QWidget* parent);
    void BuildActions();
    void ConnectActions();
    TRichEdit98* ReportEdit(QWidget* page, const char* name);
    // The report page in front; null on another page.
    TRichEdit98* ShownReportPage() const;
    QString ShownPageCaption() const;
    void CheckZoomPresetAction(int preset);

    TDiagramPaneHost* host_;
    TDiagramPaneOptions options_;
    TReportOutput* reportOutput_ = nullptr;
    QMenu* diagramMenu_ = nullptr;
    std::vector<QWidget*> hoverFocus_;
};

} // namespace orvek
