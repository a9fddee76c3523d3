#include "mainwindow/ui/main_window.h"
#include "core/ui/tool_icons.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/logs.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/splash_window.h"
#include "database/backups.h"
#include "database/damage_repair.h"
#include "database/data_module.h"
#include "database/record_query.h"
#include "database/status_bar_texts.h"
#include "database/table_set.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "database/undo_table.h"
#include "database/upgrade.h"
#include "database/users.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_actions.h"
#include "mainwindow/main_document.h"
#include "mainwindow/main_tick.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"
#include "platform/ui/children_by_name.h"
#include "platform/ui/named_action.h"
#include "platform/ui/rich_edit98.h"
#include "platform/ui/style_pictures.h"
#include "richtext/ui/preview_printer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace orvek {

namespace {

// Without a window manager no activation may come: the first activation then runs
// after this wait.
constexpr int kFirstActivationFallbackMs = 4000;

// The narrowest the folder-tree and record-list panels may become.
constexpr int kTreePanelMinimumWidth = 150;
constexpr int kRecordPanelMinimumWidth = 260;

void Trace(const char* text)
{
    if (TraceSteps)
        AppendErrFile(QString::fromLatin1(text));
}

// Calls Painted once, from the event loop, after the first paint of a modal window
// other than Main (the log-in, or a message before it).
class TModalPaintWatch : public QObject {
public:
    TModalPaintWatch(QWidget* main, std::function<void()> painted)
        : QObject(main)
        , main_(main)
        , painted_(std::move(painted))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window != main_ && window->isModal()) {
                qApp->removeEventFilter(this);
                QTimer::singleShot(0, main_, std::exchange(painted_, nullptr));
            }
        }
        return false;
    }

private:
    QWidget* main_;
    std::function<void()> painted_;
};

QMenu* MakeMenu(QWidget* parent, const char* name)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

TfOrvek1::TfOrvek1(QWidget* parent, std::function<quint32()> clock, TContentBuild build)
    : QMainWindow(parent)
    , clock_(std::move(clock))
{
    setObjectName(QStringLiteral("fOrvek1"));
    resize(1100, 720);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    FirstActivationTimer = new QTimer(this);
    FirstActivationTimer->setObjectName(QStringLiteral("FirstActivationTimer"));
    FirstActivationTimer->setSingleShot(true);
    FirstActivationTimer->setInterval(kFirstActivationFallbackMs);
    connect(FirstActivationTimer, &QTimer::timeout, this, [this] {
        if (FFirstActivation)
            QueueFirstActivation();
        else
            CloseSplash();
    });
    FirstActivationTimer->start();

    // The log-in reads the users' table: the database has the current structure first.
    UpgradeDatabase();
    if (build == TContentBuild::WithWindow)
        BuildContent();
}

void TfOrvek1::BuildContent()
{
    if (contentBuilt_)
        return;
    contentBuilt_ = true;
    CreatePages();
    CreateMenus();
    CreateRecordPanel();
    // Tab goes from the tool bar's output buttons and zoom choice to the pages, then to
    // the folders and the list.
    Pane->FollowInTabOrder(Pane->ComboBox_Zoom);
    SetToolPictures();
    document_
        = std::make_unique<TMainDocument>(Pane->Diagram, [] { return WindowUndoDatabase(QStringLiteral("MainUndo")); });
    StartTimerLoop(std::move(clock_));
    FormCreate();
    ConnectToolActions();
    ConnectReportActions();
    ConnectLanguageActions();
    ConnectImportActions();
    if (isVisible()) {
        // Built into the shown window: its menu bar, tool bars, status bar and panels
        // show now, as they would have with the window (the layout would show them
        // only a turn of the event loop later, after the window's first paint).
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
    }
}

void TfOrvek1::UpgradeDatabase()
{
    // The database is brought to the current structure before anything reads it; the
    // undo table is the session's (OpenUserSession).
    if (DataModule1) {
        QSqlDatabase db = DataModule1->SessionOrvek().Database(AliasDB);
        if (db.isOpen())
            UpgradeDatabaseStructure(db);
    }
}

void TfOrvek1::CreateMenus()
{
    // The window's own actions.
    ActionFileExit = NamedAction(this, "ActionFileExit");
    MenuExit = ActionFileExit;
    ActionUndo = NamedAction(this, "ActionUndo");
    ActionUndo->setShortcut(QKeySequence::Undo);
    ActionRedo = NamedAction(this, "ActionRedo");
    ActionRedo->setShortcut(QKeySequence::Redo);
    connect(ActionUndo, &QAction::triggered, this, &TfOrvek1::UndoStep);
    connect(ActionRedo, &QAction::triggered, this, &TfOrvek1::RedoStep);
    connect(ActionFileExit, &QAction::triggered, this, &QWidget::close);
    ActionEditovatObsahBunky = NamedAction(this, "ActionEditovatObsahBunky", true);
    Editovaobsahbunky2 = NamedAction(this, "Editovaobsahbunky2");
    ActionZobrazitVlastnostiBuniek = NamedAction(this, "ActionZobrazitVlastnostiBuniek");
    ActionVypocetDerivacie_PresnyVypocet = NamedAction(this, "ActionVypocetDerivacie_PresnyVypocet", true);
    ActionVypocetDerivacie_Diferencia = NamedAction(this, "ActionVypocetDerivacie_Diferencia", true);
    ActionSuhrnVelicin = NamedAction(this, "ActionSuhrnVelicin");
    ActionProgramoveStringy = NamedAction(this, "ActionProgramoveStringy");
    ActionVyberPreReport = NamedAction(this, "ActionVyberPreReport");
    ActionReportPrintPreview = NamedAction(this, "ActionReportPrintPreview");
    ActionReportPrint = NamedAction(this, "ActionReportPrint");
    ActionFullReportSaveToFile = NamedAction(this, "ActionFullReportSaveToFile");
    ActionCopyFullReport = NamedAction(this, "ActionCopyFullReport");
    ActionShortReportPrintPreview = NamedAction(this, "ActionShortReportPrintPreview");
    ActionShortReportPrint = NamedAction(this, "ActionShortReportPrint");
    ActionShortReportSaveToFile = NamedAction(this, "ActionShortReportSaveToFile");
    ActionCopyShortReport = NamedAction(this, "ActionCopyShortReport");
    ActionCopyDiagram = NamedAction(this, "ActionCopyDiagram");
    ActionDiagramPrintPreview = NamedAction(this, "ActionDiagramPrintPreview");
    ActionDiagramPrint = NamedAction(this, "ActionDiagramPrint");
    ActionDiagramSaveToFile = NamedAction(this, "ActionDiagramSaveToFile");
    aLogInNewUser = NamedAction(this, "aLogInNewUser");
    aOdhlasenieUzivatela = NamedAction(this, "aOdhlasenieUzivatela");
    aDBBackup = NamedAction(this, "aDBBackup");
    aDBRestore = NamedAction(this, "aDBRestore");
    aZoznamUzivatelov = NamedAction(this, "aZoznamUzivatelov");
    aPrave_prihlaseni_uzivatelia = NamedAction(this, "aPrave_prihlaseni_uzivatelia");
    aEvidenciaPrihlasovania = NamedAction(this, "aEvidenciaPrihlasovania");
    aHistory = NamedAction(this, "aHistory");
    Action_ValidacnyProtokolOrvek = NamedAction(this, "Action_ValidacnyProtokolOrvek");
    ActionStartValidation = NamedAction(this, "ActionStartValidation");
    ActionImportDataForRegulationDiagram_Ag = NamedAction(this, "ActionImportDataForRegulationDiagram_Ag");
    ActionImportDataForRegulationDiagram_Au = NamedAction(this, "ActionImportDataForRegulationDiagram_Au");
    ActionHelpContents = NamedAction(this, "ActionHelpContents");
    ActionHelpContents->setShortcut(QKeySequence::HelpContents);
    ActionHelpGlossary = NamedAction(this, "ActionHelpGlossary");
    ActionBrantel_HomePage = NamedAction(this, "ActionBrantel_HomePage");
    ActionKestravaTechnicalSupport = NamedAction(this, "ActionKestravaTechnicalSupport");
    ActionAboutProgram = NamedAction(this, "ActionAboutProgram");
    ActionLanguageEnglish = NamedAction(this, "ActionLanguageEnglish", true);
    ActionLanguageEnglish->setText(QStringLiteral("English"));
    ActionLanguageSlovak = NamedAction(this, "ActionLanguageSlovak", true);
    ActionLanguageSlovak->setText(QStringLiteral("Slovensky"));
    ActionMergeOldTreeDB = NamedAction(this, "ActionMergeOldTreeDB");
    ActionMergeOldTemplateDB = NamedAction(this, "ActionMergeOldTemplateDB");

    // The output sub-menus of the report pages and the diagram.
    menuSaveToFile = MakeMenu(this, "menuSaveToFile");
    menuSaveToFile->addActions({ ActionFullReportSaveToFile, ActionShortReportSaveToFile, ActionDiagramSaveToFile });
    menuPrintPreview = MakeMenu(this, "menuPrintPreview");
    menuPrintPreview->addActions(
        { ActionReportPrintPreview, ActionShortReportPrintPreview, ActionDiagramPrintPreview });
    menuPrint = MakeMenu(this, "menuPrint");
    menuPrint->addActions({ ActionReportPrint, ActionShortReportPrint, ActionDiagramPrint });
    menuCopy = MakeMenu(this, "menuCopy");
    menuCopy->addActions({ ActionCopyFullReport, ActionCopyShortReport, ActionCopyDiagram });

    QMenuBar* bar = menuBar();
    MenuFile = MakeMenu(this, "MenuFile");
    bar->addMenu(MenuFile);
    menuMeasurement = MakeMenu(this, "menuMeasurement");
    bar->addMenu(menuMeasurement);
    MenuZobrazenie = MakeMenu(this, "MenuZobrazenie");
    bar->addMenu(MenuZobrazenie);
    MenuNastroje = MakeMenu(this, "MenuNastroje");
    bar->addMenu(MenuNastroje);
    menuValidacia = MakeMenu(this, "menuValidacia");
    bar->addMenu(menuValidacia);
    menuAdministrator = MakeMenu(this, "menuAdministrator");
    bar->addMenu(menuAdministrator);
    menuService = MakeMenu(this, "menuService");
    bar->addMenu(menuService);
    MenuPomocnik = MakeMenu(this, "MenuPomocnik");
    bar->addMenu(MenuPomocnik);

    MenuFile->addMenu(menuSaveToFile);
    MenuFile->addMenu(menuPrintPreview);
    MenuFile->addMenu(menuPrint);
    MenuFile->addMenu(menuCopy);
    MenuFile->addAction(ActionVyberPreReport);
    // The user's own session: every user sees the File menu, so logging in again after
    // a log-out or a failed log-in and changing the own password are always reachable.
    MenuFile->addSeparator();
    MenuFile->addActions({ aLogInNewUser, aOdhlasenieUzivatela });
    MenuFile->addSeparator();
    MenuFile->addAction(ActionFileExit);

    TDiagramPane& pane = *Pane;
    MenuZoom = MakeMenu(this, "MenuZoom");
    MenuZoom->addActions({ pane.ActionStromZvacsit, pane.ActionStromZmensit });
    MenuZoom->addSeparator();
    MenuZoom->addActions(pane.ZoomPresetActions->actions());
    MenuZobrazenie->addMenu(MenuZoom);
    MenuZobrazenie->addAction(pane.ActionStromRozbalit);
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions(
        { pane.ActionZvyraznitLenNenaplnene, pane.ActionZvyraznitLenExpirovane, pane.ActionShowMaxUncertainty });
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions({ ActionSuhrnVelicin, pane.ActionShowHideSummaryWindow });

    MenuNastroje->addActions({ ActionUndo, ActionRedo });
    MenuNastroje->addSeparator();
    MenuNastroje->addActions({ ActionEditovatObsahBunky, ActionZobrazitVlastnostiBuniek });
    MenuNastroje->addSeparator();
    MenuNastroje->addActions({ ActionVypocetDerivacie_PresnyVypocet, ActionVypocetDerivacie_Diferencia });
    MenuNastroje->addSeparator();
    MenuNastroje->addAction(ActionProgramoveStringy);
    menuLanguage = MakeMenu(this, "menuLanguage");
    menuLanguage->addActions({ ActionLanguageEnglish, ActionLanguageSlovak });
    MenuNastroje->addMenu(menuLanguage);

    // The examples are the record panel's actions (CreateRecordPanel).
    menuValidation_in_Orvek2000 = MakeMenu(this, "menuValidation_in_Orvek2000");
    menuValidacia->addAction(ActionStartValidation);
    menuValidacia->addMenu(menuValidation_in_Orvek2000);
    menuValidacia->addAction(Action_ValidacnyProtokolOrvek);

    menuAdministrator->addActions(
        { aZoznamUzivatelov, aPrave_prihlaseni_uzivatelia, aEvidenciaPrihlasovania, aHistory });
    menuAdministrator->addSeparator();
    menuAdministrator->addActions({ aDBBackup, aDBRestore });
    menuService->addActions({ ActionMergeOldTreeDB, ActionMergeOldTemplateDB });

    MenuPomocnik->addActions({ ActionHelpContents, ActionHelpGlossary });
    MenuPomocnik->addSeparator();
    MenuPomocnik->addActions({ ActionBrantel_HomePage, ActionKestravaTechnicalSupport });
    MenuPomocnik->addSeparator();
    MenuPomocnik->addAction(ActionAboutProgram);

    // The diagram's context menu.
    PopupMenu1 = MakeMenu(this, "PopupMenu1");
    PopupMenu1->addAction(Editovaobsahbunky2);
    PopupEditSeparator = PopupMenu1->addSeparator();
    PopupEditSeparator->setObjectName(QStringLiteral("PopupEditSeparator"));
    MenuZoom2 = MakeMenu(this, "MenuZoom2");
    MenuZoom2->addActions({ pane.ActionStromZvacsit, pane.ActionStromZmensit });
    MenuZoom2->addSeparator();
    MenuZoom2->addActions(pane.ZoomPresetActions->actions());
    PopupMenu1->addMenu(MenuZoom2);
    PopupMenu1->addActions({ pane.ActionStromRozbalit, ActionZobrazitVlastnostiBuniek });
    pane.SetDiagramMenu(PopupMenu1);

    // Tool bars: the record and diagram tools, the report outputs.
    ToolBar1 = addToolBar(QString());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // The summaries share the first row with the record tools, so that the second row
    // fits the width of a 1280-pixel screen without an overflow button.
    auto* summaries = addToolBar(QString());
    summaries->setObjectName(QStringLiteral("ToolBar_Summaries"));
    summaries->setMovable(false);
    addToolBarBreak();
    ToolBar2 = addToolBar(QString());
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    pane.SetOutputMenus(menuCopy, menuSaveToFile, menuPrintPreview, menuPrint);
    for (QToolButton* button :
        { pane.ToolButton_Copy, pane.ToolButton_SaveToFile, pane.ToolButton_PrintPreview, pane.ToolButton_Print })
        ToolBar2->addWidget(button);
    ToolBar2->addSeparator();
    ToolBar2->addActions({ ActionUndo, ActionRedo, ActionEditovatObsahBunky });
    ToolBar2->addSeparator();
    ToolBar2->addActions({ pane.ActionZvyraznitLenNenaplnene, pane.ActionZvyraznitLenExpirovane,
        pane.ActionShowMaxUncertainty, pane.ActionStromRozbalit, pane.ActionStromZmensit, pane.ActionStromZvacsit });
    ToolBar2->addWidget(pane.ComboBox_Zoom);
    summaries->addActions({ ActionSuhrnVelicin, pane.ActionShowHideSummaryWindow });
    ToolBar_SpecialEdit = new QToolBar(this);
    ToolBar_SpecialEdit->setObjectName(QStringLiteral("ToolBar_SpecialEdit"));
    addToolBarBreak();
    addToolBar(ToolBar_SpecialEdit);
    ToolBar_SpecialEdit->hide();
}

void TfOrvek1::SetToolPictures()
{
    // The tools show their pictures (set when the window first paints,
    // ReleaseFirstPaint); the text stays in the tool tip.
    for (QToolBar* bar : { ToolBar1, ToolBar2, findChild<QToolBar*>(QStringLiteral("ToolBar_Summaries")) }) {
        bar->setIconSize(QSize(22, 22));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void TfOrvek1::CreatePages()
{
    Pane = new TDiagramPane(*this, MainWindowPaneOptions(), this);
    Query1 = new QSqlQueryModel(this);
    Query1->setObjectName(QStringLiteral("Query1"));

    // The status bar: four bold panels.
    const int widths[4] = { 250, 250, 200, 50 };
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        QFont font = StatusPanels[i]->font();
        font.setBold(true);
        StatusPanels[i]->setFont(font);
        statusBar()->addWidget(StatusPanels[i], i == 3 ? 1 : 0);
    }
}

void TfOrvek1::CreateRecordPanel()
{
    // Three columns side by side, each as wide as the user leaves it: the folder tree
    // (with the group choice above it), the record list (with its navigator above
    // it) and the pages.
    Panel_MeasurementTree = new QWidget(this);
    Panel_MeasurementTree->setObjectName(QStringLiteral("Panel_MeasurementTree"));
    Panel_MeasurementTree->setMinimumWidth(kTreePanelMinimumWidth);
    RecordPanel = new RecordViewPanel(DataModule1 ? &DataModule1->SessionOrvek() : nullptr, Panel_MeasurementTree);
    auto* panelLayout = new QVBoxLayout(Panel_MeasurementTree);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(RecordPanel);
    Panel_MeasurementDB = new QWidget(this);
    Panel_MeasurementDB->setObjectName(QStringLiteral("Panel_MeasurementDB"));
    Panel_MeasurementDB->setMinimumWidth(kRecordPanelMinimumWidth);
    auto* listLayout = new QVBoxLayout(Panel_MeasurementDB);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(RecordPanel->Panel_RecordList, 1);

    Splitter_Panels = new QSplitter(Qt::Horizontal, this);
    Splitter_Panels->setObjectName(QStringLiteral("Splitter_Panels"));
    Splitter_Panels->addWidget(Panel_MeasurementTree);
    Splitter_Panels->addWidget(Panel_MeasurementDB);
    Splitter_Panels->addWidget(Pane);
    Splitter_Panels->setStretchFactor(0, 0);
    Splitter_Panels->setStretchFactor(1, 0);
    Splitter_Panels->setStretchFactor(2, 1);
    setCentralWidget(Splitter_Panels);

    // The panel's actions in the window's menus and tool bars.
    RecordViewPanel& p = *RecordPanel;
    menuMeasurement->addActions({ p.ActionNewRecFromTemplateTree, p.ActionShowSourceTemplateFromDB,
        p.ActionUrobitKopiuZaznamu, p.ActionEditRecord, p.ActionDeleteRecord, p.ActionMoveSelectedRecordTo });
    menuMeasurement->addSeparator();
    menuMeasurement->addActions({ p.ActionExportTreeToFileAs });
    menuMeasurement->addSeparator();
    menuMeasurement->addActions({ p.ActionSearchMeasurement, p.ActionZobrazitVsetkyMerania, p.ActionShowUnassigned,
        p.ActionShowDeleted, p.aShowAllUsers });
    menuMeasurement->addSeparator();
    menuMeasurement->addActions(
        { p.ActionEnableDisableMultiselection, p.ActionSelectAllRecords, p.ActionUnSelectAllRecords });
    menuMeasurement->addSeparator();
    menuMeasurement->addActions({ p.ActionInsertNewFolder, p.ActionInsertNewSub_folder, p.ActionRenameFolder,
        p.ActionDeleteFolder, p.ActionCollapseFolderStructure, p.ActionExpandFolderStructure });
    menuMeasurement->addSeparator();
    menuMeasurement->addActions(
        { p.ActionNewGroupOfFolders, p.ActionRenameGroupOfFolders, p.ActionDeleteGroupOfFolders });
    ToolBar1->addActions({ p.ActionNewRecFromTemplateTree, p.ActionEditRecord, p.ActionDeleteRecord,
        p.ActionSearchMeasurement, p.ActionZobrazitVsetkyMerania });

    // The session, user and validation actions are the panel's: its actions take the
    // places the menus keep for them, and the window's stand-ins go.
    auto adopt = [](QAction*& mine, QAction* panels) {
        for (QObject* owner : mine->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(owner)) {
                widget->insertAction(mine, panels);
                widget->removeAction(mine);
            }
        delete mine;
        mine = panels;
    };
    adopt(aLogInNewUser, p.aLogInNewUser);
    adopt(aOdhlasenieUzivatela, p.aOdhlasenieUzivatela);
    adopt(aDBBackup, p.aDBBackup);
    adopt(aDBRestore, p.aDBRestore);
    adopt(aZoznamUzivatelov, p.aZoznamUzivatelov);
    adopt(aEvidenciaPrihlasovania, p.aEvidenciaPrihlasovania);
    adopt(aHistory, p.aHistory);
    adopt(ActionStartValidation, p.ActionStartValidation);
    adopt(Action_ValidacnyProtokolOrvek, p.Action_ValidacnyProtokolOrvek);
    menuValidation_in_Orvek2000->addActions(p.ExampleActions);
    const QList<QAction*> fileItems = MenuFile->actions();
    MenuFile->insertAction(fileItems.value(fileItems.indexOf(aOdhlasenieUzivatela) + 1), p.aChangeUserPassword);
}

void TfOrvek1::FormCreate()
{
    // The service page and menu are the service login's only; the timer waits for the
    // first activation.
    ShowServicePage(false);
    Timer1->stop();
    FSessionOpen = false;

    // Built after the first activation began (the log-in), the timer learns so.
    Tick().FFirstActivation = FFirstActivation;
    document_->RootCell = nullptr;
    Pane->ShortReportStale = Pane->FormulaPageStale = true;
    Pane->SummaryShown = false;
    RecordPanel->FolderList->MultiSelect = false;
    Tick().FEmptyGridTicks = 0;

    // The stored grid layout: five descriptors with their widths.
    GridColumns = RecordColumnsFromLayout(Orvek1TableInfo, &RecordPanel->View().RecordGridDescriptors);
    ShowGridColumns();
    ApplyTextsOrvek1();
    SetGridColumnTitles();

    // The zoom presets, the diagram's colour, no equations, the diagram page in front.
    Pane->ResetView();
    FDiagramFileName.clear();
    FPopupCell = nullptr;
    CurrentRecordID = 0;
    document_->FLoadedFromTemplate = false;
    FShowDeleted = false;
    FRecordsOfUserID = 0;

    aPrave_prihlaseni_uzivatelia->setVisible(false);
    Pane->ApplyEquationWrap();

    RestorePanelWidths();
    ApplyFolderGroupsSetting();
    FSessionOpen = false;
    UpdateCaptionZoom();
    // Nobody is logged in yet: the menus and tools offer only what needs no user.
    UpdateActions(0);
}

void TfOrvek1::RestorePanelWidths()
{
    // Each stored width is taken when it is at least the panel's minimum and fits into
    // the panel's starting width and the width of everything right of it; otherwise the
    // panel gets 1.2 x its minimum. The folder tree comes first; the record list then
    // shares what the tree left with the pages.
    const int total = std::max(0, width() - 2 * Splitter_Panels->handleWidth());
    // The record list's minimum is a fifth less than its five columns take as they start
    // (their titles in the language, a whole date), so that its starting width shows
    // them all.
    RecordPanel->ApplyColumnWidths();
    const QTableView* grid = RecordPanel->DBGrid_Tree;
    const int columns = grid->horizontalHeader()->length() + grid->verticalHeader()->sizeHint().width()
        + 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        + Panel_MeasurementDB->layout()->contentsMargins().left()
        + Panel_MeasurementDB->layout()->contentsMargins().right();
    Panel_MeasurementDB->setMinimumWidth(std::max(kRecordPanelMinimumWidth, int(std::ceil(columns / 1.2))));
    const auto starting = [](QWidget* panel) { return int(std::nearbyint(panel->minimumWidth() * 1.2)); };
    int list = starting(Panel_MeasurementDB);
    int tree = starting(Panel_MeasurementTree);
    tree = MainPanelWidth(WindowSizeOrvek1[0], Panel_MeasurementTree->minimumWidth(), tree, total - tree);
    const int pages = std::max(0, total - tree - list);
    list = MainPanelWidth(WindowSizeOrvek1[1], Panel_MeasurementDB->minimumWidth(), list, pages);
    Splitter_Panels->setSizes({ tree, list, std::max(1, total - tree - list) });
}

void TfOrvek1::ShowGridColumns()
{
    TRecordView& view = RecordPanel->View();
    QStringList fields;
    for (int descriptor : GridColumns.Order)
        fields << view.RecordGridDescriptors[size_t(descriptor)].FieldName;
    view.ColumnFields = fields;
    QHeaderView* header = RecordPanel->DBGrid_Tree->horizontalHeader();
    for (int p = 0; p < RecordGridColumnCount && p < header->count(); ++p)
        header->resizeSection(p, GridColumns.Widths[size_t(p)]);
}

void TfOrvek1::StoreLayout()
{
    // The grid's columns as the user left them: order by field name, widths by position.
    QHeaderView* header = RecordPanel->DBGrid_Tree->horizontalHeader();
    const TRecordView& view = RecordPanel->View();
    const QVector<int> order = RecordSortFieldsFromColumnFields(view.RecordGridDescriptors, view.ColumnFields);
    if (order.size() == RecordGridColumnCount) {
        for (int p = 0; p < RecordGridColumnCount; ++p) {
            GridColumns.Order[size_t(p)] = order[p];
            if (p < header->count())
                GridColumns.Widths[size_t(p)] = header->sectionSize(header->logicalIndex(p));
        }
    }
    StoreRecordColumns(GridColumns, Orvek1TableInfo);
    WindowSizeOrvek1[0] = Panel_MeasurementTree->width();
    WindowSizeOrvek1[1] = Panel_MeasurementDB->width();
    MainWindowMaximized = isMaximized();
}

void TfOrvek1::UpdateActions(int mode)
{
    TMainActionInputs in;
    in.Rights = CurrentUserRights;
    in.Mode = mode;
    TRecordView& view = RecordPanel->View();
    in.QueryOpen = view.Active();
    in.RowCount = in.QueryOpen ? view.RowCount() : 0;
    in.SelectedCount = RecordPanel->DBGrid_Tree->selectionModel()
        ? int(RecordPanel->DBGrid_Tree->selectionModel()->selectedRows().size())
        : 0;
    in.ShowAllRecords = view.ViewMode != kRecordsOfFolder;
    in.MoreGroupsOfFolders = MoreGroupsOfFolders;
    in.FromTemplateID = in.RowCount > 0 && view.CurrentRow() >= 0
        ? view.Field(view.CurrentRow(), RecordAnswerFieldNumber(QStringLiteral("FromTemplateID"))).toInt()
        : 0;
    in.OstrevinMode = OstrevinMode;
    in.UndoTableOpen = document_->UndoTable().Exists();
    in.UndoRowCount = document_->UndoTable().RowCount();
    in.UndoRecNo = document_->UndoTable().RecNo();
    const QHash<QString, QObject*> children = ChildrenByName(*this);
    for (const TActionState& state : MainActionStates(in)) {
        QObject* object = children.value(QString::fromLatin1(state.ObjectName));
        QAction* action = qobject_cast<QAction*>(object);
        if (auto* menu = qobject_cast<QMenu*>(object))
            action = menu->menuAction();
        if (action) {
            if (state.Enabled)
                action->setEnabled(*state.Enabled);
            if (state.Visible)
                action->setVisible(*state.Visible);
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            if (state.Enabled)
                widget->setEnabled(*state.Enabled);
            if (state.Visible)
                widget->setVisible(*state.Visible);
        }
    }
}

bool TfOrvek1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The main window's diagram is the record's on every activation, with the
        // record's change counter back in place of a template's.
        if (document_)
            document_->MakeCurrent();
        if (FFirstActivation)
            QueueFirstActivation();
    }
    return QMainWindow::event(event);
}

void TfOrvek1::showEvent(QShowEvent* event)
{
    // Until the first activation has shown the log-in, the window is not painted: the
    // log-in comes first, and the window paints behind it once the log-in has painted
    // (PaintOnceLoginShown), or when the first activation ends.
    if (FFirstActivation && !firstPaintDone_ && !firstPaintHeld_) {
        firstPaintHeld_ = true;
        setUpdatesEnabled(false);
    }
    QMainWindow::showEvent(event);
}

void TfOrvek1::PaintOnceLoginShown()
{
    if (firstPaintHeld_ && !loginPaintWatch_)
        loginPaintWatch_ = new TModalPaintWatch(this, [this] { ReleaseFirstPaint(); });
}

void TfOrvek1::ReleaseFirstPaint()
{
    BuildContent();
    // The pictures of the tools and menu items are read when they are first drawn.
    if (!firstPaintDone_) {
        SetToolIcons(this);
        SetImportPictures();
        LoadStylePictures();
        // The tool bars lay their buttons out for the pictures before anything reads a
        // place in the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    firstPaintDone_ = true;
    delete std::exchange(loginPaintWatch_, nullptr);
    if (firstPaintHeld_) {
        // The region the window system exposed meanwhile is dirty already, and no update
        // is pending for it: the window paints now.
        firstPaintHeld_ = false;
        setUpdatesEnabled(true);
        repaint();
    }
}

void TfOrvek1::QueueFirstActivation()
{
    // The log-in runs once the activation has been handled, so that its modal loop
    // does not nest inside the activation event.
    if (firstActivationQueued_)
        return;
    firstActivationQueued_ = true;
    QTimer::singleShot(0, this, &TfOrvek1::FormActivate);
}

void TfOrvek1::CloseSplash()
{
    if (!fOrvekLoad)
        return;
    Delay(300);
    fOrvekLoad->hide();
    fOrvekLoad->deleteLater();
    fOrvekLoad = nullptr;
}

void TfOrvek1::FormActivate()
{
    if (document_)
        document_->MakeCurrent();
    if (!FFirstActivation) {
        Trace("fOrvek1.FormActivate 20 End of Procedure");
        return;
    }
    TableCheckReport.clear();
    PaintOnceLoginShown();
    CloseSplash();
    FFirstActivation = false;
    if (tick_)
        Tick().FFirstActivation = false;

    // A database that failed its check at the start is told, and its repair offered,
    // before anyone logs in; the repair works on the whole window.
    if (DataModule1 && !DataModule1->Damage().IsEmpty()) {
        BuildContent();
        OfferStartRepair(*DataModule1);
    }
    if (DataModule1 && DataModule1->LoginDialog())
        Delay(200);
    ReleaseFirstPaint();
    document_->MakeCurrent();
    if (DerivativeMode == 0)
        ActionVypocetDerivacie_PresnyVypocet->trigger();
    else if (DerivativeMode == 1)
        ActionVypocetDerivacie_Diferencia->trigger();
    if (LoginEnded)
        LoginEnded();
    if (CurrentUserRights >= 1 && CurrentUserRights <= 3) {
        Trace("fOrvek1.FormActivate 1 Begin of Procedure");
        Trace("fOrvek1.FormActivate 2 DatabaseIsValid");
        // A working backup when there is none yet, or when the last one lacks every
        // required table.
        QString lastBackup;
        GetLastBackupDir(lastBackup);
        Trace("fOrvek1.FormActivate 3");
        if (DataModule1
            && (lastBackup.isEmpty()
                || DataModule1->CountMissingDatabaseFiles(lastBackup) == int(RequiredTables().size())))
            DataModule1->MakeWorkingBackup();
        if (TraceSteps)
            AppendErrFile(QStringLiteral("fOrvek1.FormActivate 4 LastBackupDir=") + lastBackup + QStringLiteral("<"));
        FRecordsOfUserID = CurrentUserRights == 1 ? 0 : CurrentUserID;
        FShowDeleted = false;
        OpenUserSession();
    } else {
        CloseUserSession();
    }
    Trace("fOrvek1.FormActivate 11");
    Tick().RestartLoadDelay();
    Trace("fOrvek1.FormActivate 12");
    RestoreViewState();
    Trace("fOrvek1.FormActivate 13");
    RefreshTexts();
    Trace("fOrvek1.FormActivate 14");
    BindShortReportButtons();
    Trace("fOrvek1.FormActivate 15");
    ResetUndo();
    Trace("fOrvek1.FormActivate 16");
    Timer1->start();
    Trace("fOrvek1.FormActivate 19");
    Trace("fOrvek1.FormActivate 20 End of Procedure");
}

// The user's session: the record panel opens it (undo table, folder groups, the
// template window's folders), then the record view and the status bar.
void TfOrvek1::OpenUserSession()
{
    RecordPanel->View().ShownOwnerID = FRecordsOfUserID;
    RecordPanel->OpenSession();
    RecordPanel->OpenMeasurementView();
    FSessionOpen = true;
    RecordPanel->UpdateStatusBar();
}

void TfOrvek1::CloseUserSession()
{
    RecordPanel->CloseSession();
    FSessionOpen = false;
}

void TfOrvek1::ShowStatusBar()
{
    RecordPanel->UpdateStatusBar();
}

bool TfOrvek1::FormClose()
{
    Query1->clear();
    FClosing = true;
    RecordPanel->FClosing = true;
    FPopupCell = nullptr;
    Timer1->stop();

    StoreLayout();
    if (CurrentUserRights >= 1 && CurrentUserRights <= 3)
        SaveLastRecordOfUser(CurrentUserID, RecordPanel->View().CurrentRowID());
    SaveSettings();

    // Lock released, 605 asked, and 115 when the diagram is modified; a failed save
    // keeps the window open.
    const bool closes = document_->ConfirmClose();
    if (closes) {
        document_->CloseRecord();
        RecordPanel->View().Close();
        if (DataChangedSinceBackup && DataModule1)
            DataModule1->MakeWorkingBackup();
        Pane->RichEdit981->clear();
    } else {
        if (Tick().FLastRecNo > 0 && Tick().FLastRecNo <= RecordPanel->View().RowCount())
            RecordPanel->RefreshGrid(RecordPanel->View().RowID(Tick().FLastRecNo - 1));
        Timer1->start();
    }
    FClosing = closes;
    RecordPanel->FClosing = closes;
    return closes;
}

void TfOrvek1::closeEvent(QCloseEvent* event)
{
    // The close asks about and stores what the content holds.
    BuildContent();
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TfOrvek1::FormDestroy()
{
    // The tree goes before the window's widgets, whose boxes it would otherwise outlive.
    if (document_) {
        TCell* root = document_->RootCell;
        document_->RootCell = nullptr;
        FreeCellTree(root);
    }
}

} // namespace orvek
