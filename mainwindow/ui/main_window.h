#pragma once
// The program's main window: the record view (folder tree, record grid) on the left,
// the diagram of the shown record with its report, equation and formula pages on the
// right, the menus and tool bars of every window of the program, and the 100 ms timer
// that loads the grid's current record, stores each change of its tree and serves the
// display requests. The record and its undo history are TMainDocument; the timer's
// decisions are TMainTick.

#include "core/services.h"
#include "database/ui/diagram_pane.h"
#include "mainwindow/main_texts.h"
#include "richtext/report_output.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QSqlQueryModel;
class QTimer;
class QToolBar;

namespace orvek {

class RecordViewPanel;
class TCell;
class TDiagramView;
class TMainDocument;
class TMainTick;
class TMainTickHost;

class TfOrvek1 : public QMainWindow, public MainWindowService, public TDiagramPaneHost {
    Q_OBJECT
public:
    // When the window's content (menus, tool bars, panels, pages, the record and its
    // timer) is built: with the window, or once the first activation's log-in has
    // painted, so that the log-in shows without waiting for it.
    enum class TContentBuild { WithWindow, AfterLoginPainted };
    // Clock gives the timer's millisecond tick count (a steady clock when empty).
    explicit TfOrvek1(QWidget* parent = nullptr, std::function<quint32()> clock = {},
        TContentBuild build = TContentBuild::WithWindow);
    ~TfOrvek1() override;

    // ---- Menus, tool bars and pop-ups.
    QMenu *MenuFile = nullptr, *MenuNastroje = nullptr, *MenuZobrazenie = nullptr, *MenuZoom = nullptr,
          *MenuPomocnik = nullptr, *menuAdministrator = nullptr, *menuMeasurement = nullptr, *menuValidacia = nullptr,
          *menuValidation_in_Orvek2000 = nullptr, *menuService = nullptr, *menuLanguage = nullptr;
    QMenu *menuSaveToFile = nullptr, *menuPrintPreview = nullptr, *menuPrint = nullptr, *menuCopy = nullptr;
    // The diagram's context menu, with its zoom sub-menu.
    QMenu *PopupMenu1 = nullptr, *MenuZoom2 = nullptr;
    QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr, *ToolBar_SpecialEdit = nullptr;

    // ---- Panels and pages.
    QSplitter* Splitter_Panels = nullptr;
    QWidget *Panel_MeasurementTree = nullptr, *Panel_MeasurementDB = nullptr;
    RecordViewPanel* RecordPanel = nullptr;
    // Right of the list (Panel1): the diagram of the shown record with its zoom and
    // highlight, the short report, the equations, the formula page and the service
    // page, whose grid shows the record locks over Query1.
    TDiagramPane* Pane = nullptr;
    QSqlQueryModel* Query1 = nullptr;
    // The 100 ms timer, and the one that runs the first activation when no window
    // manager activated the window.
    QTimer *Timer1 = nullptr, *FirstActivationTimer = nullptr;
    QLabel* StatusPanels[4] = {};

    // ---- Actions of the window (the record panel's own actions are RecordPanel's).
    QAction *ActionFileExit = nullptr, *MenuExit = nullptr, *ActionUndo = nullptr, *ActionRedo = nullptr;
    // The diagram pop-up's edit item and the separator below it show only over a cell.
    QAction *ActionEditovatObsahBunky = nullptr, *Editovaobsahbunky2 = nullptr, *PopupEditSeparator = nullptr,
            *ActionZobrazitVlastnostiBuniek = nullptr, *ActionVypocetDerivacie_PresnyVypocet = nullptr,
            *ActionVypocetDerivacie_Diferencia = nullptr;
    QAction *ActionSuhrnVelicin = nullptr, *ActionProgramoveStringy = nullptr;
    // Reports and the diagram picture: the thirteen outputs and the section dialog.
    QAction *ActionVyberPreReport = nullptr, *ActionReportPrintPreview = nullptr, *ActionReportPrint = nullptr,
            *ActionFullReportSaveToFile = nullptr, *ActionCopyFullReport = nullptr,
            *ActionShortReportPrintPreview = nullptr, *ActionShortReportPrint = nullptr,
            *ActionShortReportSaveToFile = nullptr, *ActionCopyShortReport = nullptr, *ActionCopyDiagram = nullptr,
            *ActionDiagramPrintPreview = nullptr, *ActionDiagramPrint = nullptr, *ActionDiagramSaveToFile = nullptr;
    // Users and the database (administrator menu).
    QAction *aLogInNewUser = nullptr, *aOdhlasenieUzivatela = nullptr, *aDBBackup = nullptr, *aDBRestore = nullptr,
            *aZoznamUzivatelov = nullptr, *aPrave_prihlaseni_uzivatelia = nullptr, *aEvidenciaPrihlasovania = nullptr,
            *aHistory = nullptr;
    // Validation and the sources' menu items; the examples' items are the record panel's
    // (ExampleActions).
    QAction *Action_ValidacnyProtokolOrvek = nullptr, *ActionStartValidation = nullptr,
            *ActionImportDataForRegulationDiagram_Ag = nullptr, *ActionImportDataForRegulationDiagram_Au = nullptr;
    // Help, links, languages and the service login's menu.
    QAction *ActionHelpContents = nullptr, *ActionHelpGlossary = nullptr, *ActionBrantel_HomePage = nullptr,
            *ActionKestravaTechnicalSupport = nullptr, *ActionAboutProgram = nullptr;
    QAction *ActionLanguageEnglish = nullptr, *ActionLanguageSlovak = nullptr;
    QAction *ActionMergeOldTreeDB = nullptr, *ActionMergeOldTemplateDB = nullptr;

    // ---- State.
    bool FFirstActivation = true;
    TCell* FPopupCell = nullptr;
    bool FClosing = false;
    bool FSessionOpen = false;
    QString FTitleText;
    QString FDiagramFileName;
    bool FShowDeleted = false;
    int FRecordsOfUserID = 0;
    // Titles and filters of the window's file dialogs in the current language.
    TMainDialogTexts DialogTexts;
    TRecordGridColumns GridColumns;
    // Per grid position the sort direction and case flag of its descriptor.
    QVector<int> SortDirections, SortCaseFlags;
    std::function<bool()> ActiveWindowProbe;

    TMainDocument& Document() { return *document_; }
    TMainTick& Tick() { return *tick_; }

    // Filled by the tool handlers: the cell-box settings dialog the timer opens on
    // CellPropertiesRequest, and the export of the tree to a model file.
    std::function<void()> ShowCellPropertiesHandler;
    std::function<void()> ExportTreeToFileHandler;
    // Runs when the first activation's log-in has ended (answered, cancelled or not
    // asked), before the session opens: the composition makes the windows it left for
    // the time the log-in window waits for the user.
    std::function<void()> LoginEnded;

    // ---- Life cycle (main_window.cpp).
    // Builds the content when it is not built yet; every path that needs it before the
    // log-in has painted calls it.
    void BuildContent();
    bool ContentBuilt() const { return contentBuilt_; }
    void FormCreate();
    void FormActivate();
    // True when the window may close.
    bool FormClose();
    void FormDestroy();
    void ShowGridColumns();
    // The widths of the folder-tree and record-list panels from WindowSizeOrvek1.
    void RestorePanelWidths();
    void StoreLayout();
    void UpdateActions(int mode) override;

    // ---- Texts (main_window_texts.cpp).
    void ApplyTextsOrvek1();
    void RefreshTexts();
    void SetGridColumnTitles();
    void BuildSortFlags();
    void BindShortReportButtons();
    void UpdateCaptionZoom();

    // ---- Timer (main_window_timer.cpp).
    void Timer1Timer();
    void ClearCellCommands() override;

    // ---- Undo (main_window_undo.cpp).
    void UndoStep();
    void RedoStep();
    void UpdateUndoActions();
    void Step(bool redo);
    // Reads record ID into the diagram; False with the reader's reason when it did not
    // load whole.
    bool LoadShownRecord(int id, QString* reason, QString* treeText = nullptr);
    // The window's part of clearing the diagram: "0/0", the diagram hidden, the report
    // and equation pages emptied, the view state restored.
    void ShowNoDiagram();

    // ---- Actions defined with the report, tool and language handlers.
    void ConnectToolActions();
    void ConnectReportActions();
    void ConnectLanguageActions();
    // The weighing imports (main_window_import.cpp) and their pictures.
    void ConnectImportActions();
    void SetImportPictures();

    // ---- Tool, report and language handlers (main_window_actions.cpp,
    // main_window_reports.cpp, main_window_language.cpp).
    void ClearCellCommandsInWindows();
    void PopupMenu1Popup();
    void RunCellCommand();
    void ActionEditovatObsahBunkyExecute();
    void ShowCellProperties();
    void ExportDiagramToFile();
    void ActionProgramoveStringyExecute();
    void SetDerivativeMode(int mode);
    void ServiceQueryOpen(bool open);
    void MergeOldDatabase(bool records);
    QList<TReportHeadLine> RecordReportHead(bool full);
    void SummaryOfQuantities();
    void SwitchToEnglish();
    void SwitchToSlovak();
    void SyncLanguageItems();

    // ---- MainWindowService (main_window_service.cpp).
    void RestoreAndActivate() override;
    bool StopMainTimer() override;
    void RestoreMainTimer(bool running) override;
    bool SaveRecordDiagram() override;
    void ResetUndo() override;
    void PushUndoSnapshot() override;
    void RefreshEquationsPage() override;
    void RefreshReportPages() override;
    void RestoreViewState() override;
    void ExportTreeToFile() override;
    void ClearDiagram() override;
    void RequestRecordReload() override;
    TCell* FRootCell() override;
    void SetRootCell(TCell* root) override;
    TDiagramHost* DiagramHost() override;
    bool FModified() override;
    void SetModified(bool modified) override;
    bool FLoadedFromTemplate() override;
    void SetLoadedFromTemplate(bool loaded) override;
    int FLastRecNo() override;
    void SetLastRecNo(int row) override;
    bool FSummaryShown() override;
    void ActionSuhrnVelicinExecute() override;
    void ActionShowHideSummaryWindowExecute() override;
    void ApplyFolderGroupsSetting() override;
    bool CreateUndoTable() override;
    void DropUndoTable() override;
    void ShowServicePage(bool shown) override;
    void SetStatusBarTexts(const QStringList& texts) override;

    // ---- TDiagramPaneHost (main_window_timer.cpp).
    TCell* ShownRoot() override;
    QString CaptionBeforeZoom() override { return FTitleText; }
    bool PauseTimer() override { return StopMainTimer(); }
    void ResumeTimer(bool running) override { RestoreMainTimer(running); }
    bool TimerRunning() override;
    void DiagramBackgroundClicked() override;
    int SelectedItemCount() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TickHost;
    void StartTimerLoop(std::function<quint32()> clock);
    void CreateMenus();
    void SetToolPictures();
    void CreatePages();
    void CreateRecordPanel();
    void OpenUserSession();
    void CloseUserSession();
    void ShowStatusBar();
    void QueueFirstActivation();
    void CloseSplash();
    void PaintOnceLoginShown();
    void ReleaseFirstPaint();
    void UpgradeDatabase();

    // The timer's clock until the content's timer loop takes it.
    std::function<quint32()> clock_;
    bool contentBuilt_ = false;
    std::unique_ptr<TMainDocument> document_;
    std::unique_ptr<TMainTickHost> tickHost_;
    std::unique_ptr<TMainTick> tick_;
    bool firstActivationQueued_ = false;
    // The first paint waits for the log-in (see showEvent); the watch of the log-in's
    // first paint while it waits.
    bool firstPaintHeld_ = false;
    bool firstPaintDone_ = false;
    QObject* loginPaintWatch_ = nullptr;
};

// The program's single main window while it exists.
inline TfOrvek1* fOrvek1 = nullptr;

} // namespace orvek
