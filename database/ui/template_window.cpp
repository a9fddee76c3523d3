/*
 * A modal dialog for browsing and picking templates: a folder tree and a template grid, both
 * belonging to the folder-list panel, beside a diagram pane. The constructor builds the actions
 * before the panels, menus and toolbars that place them, and lays these out only afterwards.
 * FormCreate then needs Timer1 and the named separators. Each activation runs UpdateActions, which
 * enables actions from the user's rights and the list's rows and restarts Timer1. Closing passes
 * through done or hideEvent into FormClose, and FormDestroy then removes the document, the folder
 * panel and the list in that order.
 */
#include "database/ui/template_window.h"
#include "core/ui/tool_icons.h"

#include "core/common_vars.h"
#include "core/drawing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "database/data_module.h"
#include "database/folder_table_cursor.h"
#include "database/template_document.h"
#include "database/template_list.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/shown_names.h"
#include "database/ui/validation_example_actions.h"
#include "database/ui/vx_db_grid.h"
#include "database/undo_table.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/ui/diagram_view.h"
#include "platform/db_session.h"
#include "platform/sql_database.h"
#include "platform/ui/named_action.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/ui/preview_printer.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvek {

namespace {

// The service login sees the service page and menu.
const QString kServiceUser = QStringLiteral("Tulkarn");

// Makes an auto-raised, icon-only button that shows and triggers the given action, so enabling the
// action also enables the button.
QToolButton* SpeedButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// With no data module this returns an invalid QSqlDatabase and writes the reason to error when one
// is given, so callers test isOpen before querying.
QSqlDatabase TfOrvekDB::RecordsDatabase(QString* error)
{
    if (!DataModule1) {
        if (error)
            *error = QStringLiteral("The data module does not exist");
        return QSqlDatabase();
    }
    return DataModule1->SessionOrvek().Database(AliasDB, false, error);
}

TfOrvekDB::TfOrvekDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrvekDB"));
    // No minimize button: the window is shown modally over the main window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    Pane = new TDiagramPane(*this, TemplateWindowPaneOptions(), this);
    // The list and the folder panel use the data module's session, or none while the data module
    // is missing.
    list_ = std::make_unique<TTemplateList>(DataModule1 ? &DataModule1->SessionOrvek() : nullptr);
    // The folder panel gets the list together with WindowReady and Closing, flags this window sets
    // during a pick and while closing.
    FolderList = new TFolderListPanel(*this, *list_, WindowReady, Closing, TemplateListOptions(),
        DataModule1 ? &DataModule1->SessionOrvek() : nullptr, this);
    // This order matters: the panels, menus and toolbars place the actions made in BuildActions,
    // and BuildToolBars hands the pane the menus made in BuildMenus.
    BuildActions();
    ConnectHelpActions();
    BuildPanels();
    BuildMenus();
    BuildToolBars();
    // Tab goes from the folders through the list to the pages.
    Pane->FollowInTabOrder(findChild<QWidget*>(QStringLiteral("SpeedButton_ChooseTemplate")));

    // The layout comes after every builder because it places the menu bar, both toolbars, the
    // splitter and the status bar they made; only the splitter row stretches.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(ToolBar1);
    bars->addWidget(ToolBar2);
    bars->addStretch();
    layout->addLayout(bars);
    layout->addWidget(Splitter_Panels, 1);
    layout->addWidget(StatusBar1);
    // A width of 1180 matches the splitter's starting widths, 250 + 380 + 550.
    resize(1180, 760);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 ticks every 100 ms into Timer1Timer. It must exist before FormCreate, which stops it.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfOrvekDB::Timer1Timer);

    ConnectTemplateCommands();
    ConnectServiceTools();
    FormCreate();
}

TfOrvekDB::~TfOrvekDB()
{
    FormDestroy();
}

void TfOrvekDB::BuildActions()
{
    // Actions whose work belongs to the template records, report and validation
    // commands exist with their texts; those commands connect to them.
    ActionNewRecFromNewTree = NamedAction(this, "ActionNewRecFromNewTree");
    ActionNewRecFromFileTree = NamedAction(this, "ActionNewRecFromFileTree");
    ActionUrobitKopiuZaznamu = NamedAction(this, "ActionUrobitKopiuZaznamu");
    // Undo and Redo take the platform's standard undo and redo key sequences.
    ActionUndo = NamedAction(this, "ActionUndo", &TfOrvekDB::ActionUndoExecute);
    ActionRedo = NamedAction(this, "ActionRedo", &TfOrvekDB::ActionRedoExecute);
    ActionUndo->setShortcut(QKeySequence::Undo);
    ActionRedo->setShortcut(QKeySequence::Redo);
    ActionVyberPreReport = NamedAction(this, "ActionVyberPreReport");
    ActionZobrazitVlastnostiBuniek = NamedAction(this, "ActionZobrazitVlastnostiBuniek");
    ActionHelpContents = NamedAction(this, "ActionHelpContents");
    ActionHelpGlossary = NamedAction(this, "ActionHelpGlossary");

    ActionEditovatObsahBunky
        = NamedAction(this, "ActionEditovatObsahBunky", &TfOrvekDB::ActionEditovatObsahBunkyExecute);
    ActionPozrietBunku = NamedAction(this, "ActionPozrietBunku");
    ActionNeistotaNova = NamedAction(this, "ActionNeistotaNova", &TfOrvekDB::ActionNeistotaNovaExecute);
    ActionNeistotaVymazat = NamedAction(this, "ActionNeistotaVymazat", &TfOrvekDB::ActionNeistotaVymazatExecute);
    ActionNeistotaAnoNie = NamedAction(this, "ActionNeistotaAnoNie", &TfOrvekDB::ActionNeistotaAnoNieExecute);
    ActionRovnicaNaVelicinu = NamedAction(this, "ActionRovnicaNaVelicinu", &TfOrvekDB::ActionRovnicaNaVelicinuExecute);
    ActionRovnicaNaInuRovnicuNovu
        = NamedAction(this, "ActionRovnicaNaInuRovnicuNovu", &TfOrvekDB::ActionRovnicaNaInuRovnicuNovuExecute);
    ActionVelicinaNaRovnicuNovu
        = NamedAction(this, "ActionVelicinaNaRovnicuNovu", &TfOrvekDB::ActionVelicinaNaRovnicuNovuExecute);
    // The cell-editing actions are checkable, so each shows a pressed state while it is on.
    for (QAction* action :
        { ActionEditovatObsahBunky, ActionPozrietBunku, ActionNeistotaNova, ActionNeistotaVymazat, ActionNeistotaAnoNie,
            ActionRovnicaNaVelicinu, ActionRovnicaNaInuRovnicuNovu, ActionVelicinaNaRovnicuNovu })
        action->setCheckable(true);
    ActionSuhrnVelicin = NamedAction(this, "ActionSuhrnVelicin");

    // The list's actions are the folder-list panel's.
    TFolderListPanel& list = *FolderList;
    // These fields hold the panel's own QAction objects, so enabling one here also enables the
    // panel's buttons and menus.
    ActionShowAllTemplates = list.ActionShowAll;
    ActionSearchTemplates = list.ActionSearch;
    ActionShowUnassigned = list.ActionShowUnassigned;
    ActionShowDeleted = list.ActionShowDeleted;
    ActionSelectAllRecords = list.ActionSelectAllRecords;
    // Ctrl+A selects every record of the list.
    ActionSelectAllRecords->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ActionUnSelectAllRecords = list.ActionUnSelectAllRecords;
    ActionMoveSelectedRecordTo = list.ActionMoveSelectedRecordTo;
    ActionEnableDisableMultiselection = list.ActionEnableDisableMultiselection;
    ActionRenameFolder = list.ActionRenameFolder;
    ActionDeleteFolder = list.ActionDeleteFolder;
    ActionInsertNewFolder = list.ActionInsertNewFolder;
    ActionInsertNewSub_folder = list.ActionInsertNewSub_folder;
    ActionCollapseFolderStructure = list.ActionCollapseFolderStructure;
    ActionExpandFolderStructure = list.ActionExpandFolderStructure;
    ActionNewGroupOfFolders = list.ActionNewGroupOfFolders;
    ActionDeleteGroupOfFolders = list.ActionDeleteGroupOfFolders;
    ActionRenameGroupOfFolders = list.ActionRenameGroupOfFolders;

    ActionExportTreeToFileAs = NamedAction(this, "ActionExportTreeToFileAs");
    ActionShortReportSaveToFile = NamedAction(this, "ActionShortReportSaveToFile");
    ActionFullReportSaveToFile = NamedAction(this, "ActionFullReportSaveToFile");
    ActionTemplateSaveAs = NamedAction(this, "ActionTemplateSaveAs");
    ActionShortReportPrintPreview = NamedAction(this, "ActionShortReportPrintPreview");
    ActionReportPrintPreview = NamedAction(this, "ActionReportPrintPreview");
    ActionTemplatePrintPreview = NamedAction(this, "ActionTemplatePrintPreview");
    ActionShortReportPrint = NamedAction(this, "ActionShortReportPrint");
    ActionReportPrint = NamedAction(this, "ActionReportPrint");
    ActionTemplatePrint = NamedAction(this, "ActionTemplatePrint");
    ActionCopyShortReport = NamedAction(this, "ActionCopyShortReport");
    ActionCopyFullReport = NamedAction(this, "ActionCopyFullReport");
    ActionCopyTemplate = NamedAction(this, "ActionCopyTemplate");
    ActionCloseWindowandAddTemplateToDB = NamedAction(this, "ActionCloseWindowandAddTemplateToDB");
    MenuExit = NamedAction(this, "MenuExit", &TfOrvekDB::MenuExitClick);

    ActionDeleteRecord = NamedAction(this, "ActionDeleteRecord");
    ActionEditRecord = NamedAction(this, "ActionEditRecord");
    ActionShowHistory = NamedAction(this, "ActionShowHistory");

    ActionKestravaTechnicalSupport = NamedAction(this, "ActionKestravaTechnicalSupport");
    ActionBrantel_HomePage = NamedAction(this, "ActionBrantel_HomePage");
    ActionAboutProgram = NamedAction(this, "ActionAboutProgram");
    // One lambda serves every example action, passing on the string the factory gives it to
    // LoadValidationExample.
    ExampleActions
        = MakeValidationExampleActions(this, [this](const QString& action) { LoadValidationExample(action); });

    Editovaobsahbunky2 = NamedAction(this, "Editovaobsahbunky2", &TfOrvekDB::Editovaobsahbunky2Click);
    RovnicuZmenitNaVelicinu = NamedAction(this, "RovnicuZmenitNaVelicinu", &TfOrvekDB::RovnicuZmenitNaVelicinuClick);
    RovnicuZmenitNaNovuRovnicu
        = NamedAction(this, "RovnicuZmenitNaNovuRovnicu", &TfOrvekDB::RovnicuZmenitNaNovuRovnicuClick);
    VelicinuZmenitNaNovuRovnicu
        = NamedAction(this, "VelicinuZmenitNaNovuRovnicu", &TfOrvekDB::VelicinuZmenitNaNovuRovnicuClick);
    Vymazaoznaen1 = NamedAction(this, "Vymazaoznaen1", &TfOrvekDB::Vymazaoznaen1Click);
    ZablokovaOdblokovaoznaen1
        = NamedAction(this, "ZablokovaOdblokovaoznaen1", &TfOrvekDB::ZablokovaOdblokovaoznaen1Click);
    PridatNovuNeistotuMainMenu
        = NamedAction(this, "PridatNovuNeistotuMainMenu", &TfOrvekDB::PridatNovuNeistotuMainMenuClick);

    // Runs last, once every action of this window exists.
    SetToolIcons(this);
}

void TfOrvekDB::BuildPanels()
{
    // The folders of the group.
    Panel_TemplateTree = new QWidget(this);
    Panel_TemplateTree->setObjectName(QStringLiteral("Panel_TemplateTree"));
    // Minimum widths of 170 and 300 keep the tree and the list from being dragged shut;
    // RestorePanelSizes passes them on when restoring widths.
    Panel_TemplateTree->setMinimumWidth(170);
    TFolderListPanel& list = *FolderList;
    Panel_Group_of_Folders = list.Panel_Group_of_Folders;
    ComboBox_MainID = list.ComboBox_MainID;
    // The three group buttons are appended to the panel's group row.
    list.GroupRow->addWidget(
        SpeedButton(Panel_Group_of_Folders, "SpeedButton_NoveRozdelenie", ActionNewGroupOfFolders));
    list.GroupRow->addWidget(
        SpeedButton(Panel_Group_of_Folders, "SpeedButton_RenameGroup", ActionRenameGroupOfFolders));
    list.GroupRow->addWidget(
        SpeedButton(Panel_Group_of_Folders, "SpeedButton_VymazatRozdelenie", ActionDeleteGroupOfFolders));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(SpeedButton(Panel_TemplateTree, "SpeedButton1", ActionInsertNewFolder));
    folderRow->addWidget(SpeedButton(Panel_TemplateTree, "SpeedButton2", ActionInsertNewSub_folder));
    folderRow->addWidget(SpeedButton(Panel_TemplateTree, "SpeedButton3", ActionRenameFolder));
    folderRow->addWidget(SpeedButton(Panel_TemplateTree, "SpeedButton4", ActionDeleteFolder));
    folderRow->addStretch();
    // Index 1 places the folder buttons second in the panel's folder layout, after its first item.
    list.FolderLayout->insertLayout(1, folderRow);
    // The table, tree, grid and navigator are the panel's own objects under this window's names.
    IDTable_Template = list.Folders;
    IDTable_Template->setObjectName(QStringLiteral("IDTable_Template"));
    DBTemplateView = list.Tree;
    // A mouse over the tree makes it the active control.
    DBTemplateView->setMouseTracking(true);
    // Focus moves only while this window is active and the tree lacks it, so hovering never pulls
    // focus away from another window.
    DBTemplateView->OnMouseMove = [this](QMouseEvent*) {
        if (isActiveWindow() && !DBTemplateView->hasFocus())
            DBTemplateView->setFocus();
    };
    auto* treeLayout = new QVBoxLayout(Panel_TemplateTree);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    treeLayout->addWidget(FolderList, 1);

    // The templates of the folder.
    Panel_TemplateDB = new QWidget(this);
    Panel_TemplateDB->setObjectName(QStringLiteral("Panel_TemplateDB"));
    Panel_TemplateDB->setMinimumWidth(300);
    DBGrid_Template = list.Grid;
    // The grid is read-only; records change only through the edit and delete actions.
    DBGrid_Template->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are six pixels taller than a line of the grid's font, for example 20 px for a 14 px
    // font height.
    DBGrid_Template->verticalHeader()->setDefaultSectionSize(DBGrid_Template->fontMetrics().height() + 6);
    DBNavigator_Template = list.Navigator;
    Panel_Template_RecNo = list.Panel_RecNo;
    // The template buttons stand beside the navigator, before the row's stretch.
    list.NavigatorLayout->insertSpacing(list.NavigatorLayout->count() - 1, 8);
    for (QWidget* button : { SpeedButton(Panel_TemplateDB, "SpeedButton_EditData", ActionEditRecord),
             SpeedButton(Panel_TemplateDB, "SpeedButton_VymazatZaznam", ActionDeleteRecord),
             SpeedButton(Panel_TemplateDB, "SpeedButton_MoveRecord", ActionMoveSelectedRecordTo) })
        list.NavigatorLayout->insertWidget(list.NavigatorLayout->count() - 1, button);
    // Unlike the other icon-only buttons, the choose button shows its text beside the icon, and it
    // is appended last to the list layout.
    auto* choose = SpeedButton(Panel_TemplateDB, "SpeedButton_ChooseTemplate", ActionCloseWindowandAddTemplateToDB);
    choose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    list.ListLayout->addWidget(choose);
    auto* listLayout = new QVBoxLayout(Panel_TemplateDB);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(list.Panel_List, 1);

    // The shown template's service page: who holds which template.
    Pane->SpeedButton5->setText(QStringLiteral("Query"));
    Pane->SpeedButton6->setText(QStringLiteral("Refresh"));
    Pane->PageControl1->setTabText(Pane->PageControl1->indexOf(Pane->TabSheet_Service), QStringLiteral("Service"));
    // Every page switch runs PageControl1Change.
    connect(Pane->PageControl1, &QTabWidget::currentChanged, this, &TfOrvekDB::PageControl1Change);

    Splitter_Panels = new QSplitter(Qt::Horizontal, this);
    Splitter_Panels->setObjectName(QStringLiteral("Splitter_Panels"));
    Splitter_Panels->addWidget(Panel_TemplateTree);
    Splitter_Panels->addWidget(Panel_TemplateDB);
    Splitter_Panels->addWidget(Pane);
    // Only the pane, at index 2, takes the extra width when the window grows.
    Splitter_Panels->setStretchFactor(2, 1);
    // RestorePanelSizes replaces these starting sizes during FormCreate.
    Splitter_Panels->setSizes({ 250, 380, 550 });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 stretches, so its width entry of 0 is not used; panels 1 to 3 are permanent with
    // minimum widths of 200, 60 and 90 px.
    const int widths[] = { 0, 200, 60, 90 };
    for (int panel = 0; panel < 4; ++panel) {
        StatusPanels[panel] = new QLabel(StatusBar1);
        StatusPanels[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        // A normal status-bar widget can be covered by a temporary message, while the permanent
        // ones at the right stay visible.
        if (panel == 0)
            StatusBar1->addWidget(StatusPanels[panel], 1);
        else {
            StatusPanels[panel]->setMinimumWidth(widths[panel]);
            StatusBar1->addPermanentWidget(StatusPanels[panel]);
        }
    }
}

void TfOrvekDB::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Every menu is made with an object name and with its tool tips shown.
    const auto menu = [this](QWidget* parent, const char* name) {
        auto* m = new QMenu(parent);
        m->setObjectName(QString::fromLatin1(name));
        m->setToolTipsVisible(true);
        return m;
    };
    // The four output submenus are parented to the window: MenuFile and MenuNastroje hold them,
    // and BuildToolBars also hands them to the pane.
    menuSaveToFile = menu(this, "menuSaveToFile");
    menuSaveToFile->addActions(
        { ActionExportTreeToFileAs, ActionShortReportSaveToFile, ActionFullReportSaveToFile, ActionTemplateSaveAs });
    menuPrintPreview = menu(this, "menuPrintPreview");
    menuPrintPreview->addActions(
        { ActionShortReportPrintPreview, ActionReportPrintPreview, ActionTemplatePrintPreview });
    menuPrint = menu(this, "menuPrint");
    menuPrint->addActions({ ActionShortReportPrint, ActionReportPrint, ActionTemplatePrint });
    menuCopy = menu(this, "menuCopy");
    menuCopy->addActions({ ActionCopyShortReport, ActionCopyFullReport, ActionCopyTemplate });

    MenuFile = menu(MainMenu, "MenuFile");
    MenuFile->addActions({ ActionNewRecFromNewTree, ActionNewRecFromFileTree });
    MenuFile->addSeparator();
    MenuFile->addMenu(menuSaveToFile);
    MenuFile->addMenu(menuPrintPreview);
    MenuFile->addMenu(menuPrint);
    MenuFile->addSeparator();
    MenuFile->addAction(ActionVyberPreReport);
    MenuFile->addSeparator();
    MenuFile->addAction(ActionCloseWindowandAddTemplateToDB);
    MenuFile->addAction(MenuExit);

    MenuNastroje = menu(MainMenu, "MenuNastroje");
    MenuNastroje->addActions({ ActionUndo, ActionRedo });
    MenuNastroje->addSeparator();
    MenuNastroje->addMenu(menuCopy);
    MenuNastroje->addSeparator();
    MenuNastroje->addActions({ ActionSelectAllRecords, ActionUnSelectAllRecords, ActionMoveSelectedRecordTo });
    MenuNastroje->addAction(ActionEnableDisableMultiselection);
    MenuNastroje->addSeparator();
    MenuNastroje->addActions(
        { ActionRenameFolder, ActionDeleteFolder, ActionInsertNewFolder, ActionInsertNewSub_folder });
    N32 = MenuNastroje->addSeparator();
    N32->setObjectName(QStringLiteral("N32"));
    MenuNastroje->addActions({ ActionNewGroupOfFolders, ActionDeleteGroupOfFolders, ActionRenameGroupOfFolders });
    MenuNastroje->addSeparator();
    MenuNastroje->addAction(ActionZobrazitVlastnostiBuniek);
    // Maintaining the catalogue of quantities and units; text and availability follow
    // the language and the installed list each time the menu opens.
    QAction* listOfQuantities = MenuNastroje->addAction(GetString(224));
    listOfQuantities->setObjectName(QStringLiteral("ActionListOfQuantities"));
    connect(listOfQuantities, &QAction::triggered, this, [] {
        if (QuantityListService* list = QuantityUnitList())
            list->MaintainQuantityList();
    });
    // With the action as context, the connection ends when the action is destroyed.
    connect(MenuNastroje, &QMenu::aboutToShow, listOfQuantities, [listOfQuantities] {
        listOfQuantities->setText(GetString(224));
        listOfQuantities->setEnabled(QuantityUnitList() != nullptr);
    });

    menuTemplate = menu(MainMenu, "menuTemplate");
    menuTemplate->addAction(ActionUrobitKopiuZaznamu);
    menuTemplate->addSeparator();
    menuTemplate->addActions({ ActionEditovatObsahBunky, ActionSuhrnVelicin });
    menuTemplate->addSeparator();
    menuTemplate->addActions({ ActionDeleteRecord, ActionEditRecord });
    menuTemplate->addSeparator();
    menuTemplate->addActions({ ActionRovnicaNaVelicinu, ActionRovnicaNaInuRovnicuNovu });
    menuTemplate->addSeparator();
    menuTemplate->addAction(ActionVelicinaNaRovnicuNovu);
    menuTemplate->addSeparator();
    menuTemplate->addActions({ ActionNeistotaNova, ActionNeistotaVymazat, ActionNeistotaAnoNie });

    menuAdministrator = menu(MainMenu, "menuAdministrator");
    menuAdministrator->addAction(ActionShowHistory);

    TDiagramPane& pane = *Pane;
    MenuZoom = menu(MainMenu, "MenuZoom");
    // MenuZoom and MenuZoom2 hold the same preset QAction objects, so a preset's state is shared
    // by the main menu and the pop-up.
    MenuZoom->addActions(pane.ZoomPresetActions->actions());
    MenuZobrazenie = menu(MainMenu, "MenuZobrazenie");
    MenuZobrazenie->addActions({ ActionShowAllTemplates, ActionSearchTemplates });
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions({ ActionShowUnassigned, ActionShowDeleted });
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addAction(pane.ActionShowHideSummaryWindow);
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions({ pane.ActionStromZvacsit, pane.ActionStromZmensit });
    MenuZobrazenie->addMenu(MenuZoom);
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions(
        { pane.ActionZvyraznitLenNenaplnene, pane.ActionZvyraznitLenExpirovane, pane.ActionShowMaxUncertainty });
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addActions({ ActionCollapseFolderStructure, ActionExpandFolderStructure });
    MenuZobrazenie->addSeparator();
    MenuZobrazenie->addAction(pane.ActionStromRozbalit);

    menuValidacia = menu(MainMenu, "menuValidacia");
    menuValidation_in_Orvek2000 = menu(menuValidacia, "menuValidation_in_Orvek2000");
    menuValidation_in_Orvek2000->addActions(ExampleActions);
    menuValidacia->addMenu(menuValidation_in_Orvek2000);
    // The examples are offered once a validation example has been picked.
    menuValidation_in_Orvek2000->menuAction()->setVisible(false);

    MenuPomocnik = menu(MainMenu, "MenuPomocnik");
    MenuPomocnik->addActions({ ActionHelpContents, ActionHelpGlossary });
    MenuPomocnik->addSeparator();
    MenuPomocnik->addActions({ ActionKestravaTechnicalSupport, ActionBrantel_HomePage });
    MenuPomocnik->addSeparator();
    MenuPomocnik->addAction(ActionAboutProgram);

    menuService = menu(MainMenu, "menuService");
    // The service menu stays hidden until UpdateActions finds the service login.
    menuService->setTitle(QStringLiteral("Service"));

    // The top menus enter the bar in this order; MenuZoom is reached only through MenuZobrazenie.
    for (QMenu* m : { MenuFile, MenuNastroje, menuTemplate, menuAdministrator, MenuZobrazenie, menuValidacia,
             MenuPomocnik, menuService })
        MainMenu->addMenu(m);

    // The diagram's pop-up menu.
    PopupMenu1 = menu(this, "PopupMenu1");
    PopupMenu1->addAction(Editovaobsahbunky2);
    // N4, N1, N10 and N12 are named separators; FormCreate hides N10 and N12.
    N4 = PopupMenu1->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addActions({ RovnicuZmenitNaVelicinu, RovnicuZmenitNaNovuRovnicu, VelicinuZmenitNaNovuRovnicu });
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addActions({ PridatNovuNeistotuMainMenu, Vymazaoznaen1, ZablokovaOdblokovaoznaen1 });
    N10 = PopupMenu1->addSeparator();
    N10->setObjectName(QStringLiteral("N10"));
    MenuZoom2 = menu(PopupMenu1, "MenuZoom2");
    MenuZoom2->addActions(pane.ZoomPresetActions->actions());
    PopupMenu1->addActions({ pane.ActionStromZvacsit, pane.ActionStromZmensit });
    PopupMenu1->addMenu(MenuZoom2);
    N12 = PopupMenu1->addSeparator();
    N12->setObjectName(QStringLiteral("N12"));
    PopupMenu1->addActions({ pane.ActionZvyraznitLenNenaplnene, pane.ActionZvyraznitLenExpirovane,
        pane.ActionShowMaxUncertainty, pane.ActionStromRozbalit, ActionZobrazitVlastnostiBuniek });
    // PopupMenu1Popup runs just before each showing of the diagram menu.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TfOrvekDB::PopupMenu1Popup);
    // The pop-up is offered to rights 1 to 3 only (UpdateActions).
    pane.SetDiagramMenu(PopupMenu1);

    // The grid's and the folder tree's pop-up menus.
    PopupMenu2 = menu(this, "PopupMenu2");
    PopupMenu2->addAction(ActionUrobitKopiuZaznamu);
    PopupMenu2->addSeparator();
    PopupMenu2->addActions({ ActionShowAllTemplates, ActionSearchTemplates });
    PopupMenu2->addSeparator();
    PopupMenu2->addActions({ ActionShowUnassigned, ActionShowDeleted });
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(ActionEnableDisableMultiselection);
    PopupMenu2->addActions({ ActionSelectAllRecords, ActionUnSelectAllRecords });
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(ActionMoveSelectedRecordTo);
    // A scroll area reports the request position in viewport coordinates, so the position is
    // mapped from the viewport to open the menu at the cursor.
    DBGrid_Template->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid_Template, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu2->popup(DBGrid_Template->viewport()->mapToGlobal(pos)); });
    PopupMenu_DBTemplate = menu(this, "PopupMenu_DBTemplate");
    PopupMenu_DBTemplate->addAction(ActionRenameFolder);
    PopupMenu_DBTemplate->addSeparator();
    PopupMenu_DBTemplate->addAction(ActionDeleteFolder);
    PopupMenu_DBTemplate->addSeparator();
    PopupMenu_DBTemplate->addActions({ ActionInsertNewFolder, ActionInsertNewSub_folder });
    PopupMenu_DBTemplate->addSeparator();
    PopupMenu_DBTemplate->addActions({ ActionCollapseFolderStructure, ActionExpandFolderStructure });
    PopupMenu_DBTemplate->addSeparator();
    PopupMenu_DBTemplate->addActions({ ActionShowUnassigned, ActionShowDeleted });
    DBTemplateView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBTemplateView, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu_DBTemplate->popup(DBTemplateView->viewport()->mapToGlobal(pos)); });
}

void TfOrvekDB::BuildToolBars()
{
    TDiagramPane& pane = *Pane;
    // Each output button repeats the output last run in its mode, at first the short
    // report's.
    pane.SetOutputMenus(menuCopy, menuSaveToFile, menuPrintPreview, menuPrint);
    ShowShortReportButtons();

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->addActions({ ActionNewRecFromNewTree, ActionNewRecFromFileTree, ActionUrobitKopiuZaznamu });
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActionUndo, ActionRedo });
    ToolBar1->addSeparator();
    // The pane's four output buttons sit in ToolBar1 as widgets, and UpdateActions enables them
    // together with the report actions.
    for (QToolButton* button :
        { pane.ToolButton_Copy, pane.ToolButton_SaveToFile, pane.ToolButton_PrintPreview, pane.ToolButton_Print })
        ToolBar1->addWidget(button);
    ToolBar1->addSeparator();
    ToolBar1->addActions({ ActionVyberPreReport, ActionZobrazitVlastnostiBuniek, ActionHelpContents });

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setIconSize(QSize(20, 20));
    ToolBar2->addActions(
        { pane.ActionZvyraznitLenNenaplnene, pane.ActionZvyraznitLenExpirovane, pane.ActionShowMaxUncertainty });
    ToolBar2->addSeparator();
    ToolBar2->addAction(pane.ActionStromRozbalit);
    ToolBar2->addSeparator();
    ToolBar2->addActions({ pane.ActionStromZvacsit, pane.ActionStromZmensit });
    ToolBar2->addSeparator();
    ToolBar2->addActions({ ActionEditovatObsahBunky, ActionNeistotaNova, ActionNeistotaVymazat, ActionNeistotaAnoNie });
    ToolBar2->addSeparator();
    ToolBar2->addAction(ActionSuhrnVelicin);
    // The pane's zoom combo sits between the summary action and the summary-window toggle.
    ToolBar2->addWidget(pane.ComboBox_Zoom);
    ToolBar2->addAction(pane.ActionShowHideSummaryWindow);
    ToolBar2->addSeparator();
    ToolBar2->addActions({ ActionShowAllTemplates, ActionSearchTemplates });
}

void TfOrvekDB::FormCreate()
{
    // The service page and menu are the service login's only.
    Pane->PageControl1->setTabVisible(Pane->PageControl1->indexOf(Pane->TabSheet_Service), false);
    menuService->menuAction()->setVisible(false);
    Timer1->stop();

    // The undo history has a file of its own, as the main window's has: the record and
    // template lists keep read cursors open on the temporary folder's shared file.
    document_ = std::make_unique<TTemplateDocument>(
        Pane->Diagram, [] { return WindowUndoDatabase(QStringLiteral("TemplateUndo")); });
    StartTickLoop();

    DBTemplateView->DefaultNewName = GetString(828);

    PrepareFolderGroups();
    BuildGridColumns();

    // A value of 0 lets the next tick load the current row, as the picks rely on.
    CurrentTemplateID = 0;
    N10->setVisible(false);
    N12->setVisible(false);
    // The zoom presets, the diagram's colour, no equations, the diagram page in front.
    Pane->ResetView();

    RefreshTexts();
    Pane->ApplyEquationWrap();
    // RestorePanelSizes overrides the splitter sizes set in BuildPanels.
    RestorePanelSizes();
    UpdateUndoActions();
    // WindowReady stays false until a pick finishes its preparation, so until then hideEvent does
    // not run FormClose.
    WindowReady = false;
}

void TfOrvekDB::RestorePanelSizes()
{
    // The panels' starting sizes, before the window was ever laid out.
    constexpr int kTreeWidth = 250, kListWidth = 400, kDiagramWidth = 530;
    constexpr int kPagesHeight = 540, kEquationHeight = 110;
    const int tree = RestoredPanelWidth(
        WindowSizeOrvekDB[0], Panel_TemplateTree->minimumWidth(), kTreeWidth, kListWidth + kDiagramWidth);
    const int list
        = RestoredPanelWidth(WindowSizeOrvekDB[1], Panel_TemplateDB->minimumWidth(), kListWidth, kDiagramWidth);
    // The defaults add up to 1180, the window's starting width.
    const int total = kTreeWidth + kListWidth + kDiagramWidth;
    // The pane takes whatever the tree and the list leave of 1180, but at least 200: a tree of 300
    // and a list of 500 leave 380, while 600 and 500 would leave 80, which is raised to 200.
    Splitter_Panels->setSizes({ tree, list, std::max(total - tree - list, 200) });
    const int equation = RestoredPanelHeight(
        WindowSizeOrvekDB[2], Pane->Panel_Equation->minimumHeight(), kEquationHeight, kPagesHeight);
    // The pages get 650 minus the equation height, but at least 200: an equation height of 150
    // gives pages of 500.
    Pane->Splitter_Equation->setSizes({ std::max(kPagesHeight + kEquationHeight - equation, 200), equation });
}

void TfOrvekDB::StoreLayout()
{
    TTemplateGridColumns columns;
    const QHeaderView* header = DBGrid_Template->horizontalHeader();
    QStringList fields;
    // Each column's UserRole header data holds its field name; the names are collected in visual
    // order, the order the user dragged the columns into.
    for (int visual = 0; visual < header->count(); ++visual)
        fields << DBGrid_Template->model()
                      ->headerData(header->logicalIndex(visual), Qt::Horizontal, Qt::UserRole)
                      .toString();
    const QVector<int> order = SortFieldsFromColumnFields(fields);
    // Columns are stored only when the mapping yields exactly TemplateGridSortCount fields;
    // otherwise the saved columns stay as they were.
    if (order.size() == TemplateGridSortCount) {
        for (int j = 0; j < TemplateGridSortCount; ++j) {
            columns.Fields[size_t(j)] = order[j];
            // The width is that of the j-th visual column, matching order[j].
            columns.Widths[size_t(j)] = header->sectionSize(header->logicalIndex(j));
        }
        StoreTemplateColumns(columns, OrvekDBTableInfo);
    }
    const QList<int> sizes = Splitter_Panels->sizes();
    // QList::value gives 0 for a missing index, so a splitter with fewer panes stores 0.
    WindowSizeOrvekDB[0] = sizes.value(0);
    WindowSizeOrvekDB[1] = sizes.value(1);
    WindowSizeOrvekDB[2] = Pane->Splitter_Equation->sizes().value(1);
}

bool TfOrvekDB::event(QEvent* event)
{
    // Activation counts only while the window is visible. Clearing deactivated_ lets the next hide
    // save the undo history again.
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        deactivated_ = false;
        FormActivate();
    }
    return QDialog::event(event);
}

void TfOrvekDB::FormActivate()
{
    UpdateActions();
}

void TfOrvekDB::hideEvent(QHideEvent* event)
{
    FolderList->DisarmDragging();
    // Hiding without a result (not through OK or Cancel) still stores what was changed.
    if (!closingByResult_ && WindowReady && !Closing)
        FormClose(0);
    // The flag covers one hide only, so the next hide without a result runs FormClose again.
    closingByResult_ = false;
    // FormDeactivate runs on every hide, after FormClose when that ran.
    FormDeactivate();
    QDialog::hideEvent(event);
}

void TfOrvekDB::FormDeactivate()
{
    // The window's own dialogs and message boxes do not count: this runs when the
    // window is hidden, so an edit in a cell dialog keeps its undo history.
    Timer1->stop();
    // deactivated_ makes the save run once per activation, however often the window is hidden.
    if (deactivated_)
        return;
    deactivated_ = true;
    SaveAndResetUndo();
    UpdateUndoActions();
}

void TfOrvekDB::keyPressEvent(QKeyEvent* event)
{
    // The window holds a user's work as the main window does: a stray Escape (one meant
    // for a menu or an editor already closed) does not close it. Its File menu's Close,
    // the close box and the hand-over do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only a plain Escape is swallowed; with a modifier held, it reaches QDialog as usual.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfOrvekDB::done(int result)
{
    // Rejected is 0, which FormClose treats as a hide without a result, so it becomes
    // kTemplateWindowCancel; any other result passes unchanged.
    const int modalResult = result == QDialog::Rejected ? kTemplateWindowCancel : result;
    // Set before QDialog::done hides the window, so the hideEvent that follows does not run
    // FormClose a second time.
    closingByResult_ = true;
    FormClose(modalResult);
    QDialog::done(modalResult);
}

void TfOrvekDB::FormClose(int modalResult)
{
    Timer1->stop();
    Closing = true;
    Pane->RichEdit981->clear();
    // The layout and the settings are saved while the grid and the splitters still hold the user's
    // sizes.
    StoreLayout();
    SaveSettings();
    // A pending change is stored before the tables close; the lock is released.
    document_->CloseTemplate();
    UpdateUndoActions();
    // A result closes the list and resets its model. A result of 0, a hide without a result,
    // resets Closing so the window can be shown and used again.
    if (modalResult != 0) {
        ClearCellCommands();
        DBTemplateView->SetOption(dtFocusOnEdit, false);
        list_->Close();
        ResetListModel();
    } else {
        Closing = false;
    }
    // In both cases the summary window is hidden if it is showing.
    if (ResultSummary() && ResultSummary()->IsVisible())
        ResultSummary()->Hide();
}

void TfOrvekDB::FormDestroy()
{
    // Folder-tree and group changes are ignored from here on.
    Closing = true;
    Pane->DetachHost();
    if (Timer1)
        Timer1->stop();
    StopTickLoop();
    // The tree, then the undo table and the answer table of the list go.
    document_.reset();
    // The list with its grid stands in a panel of the window but belongs to the
    // folder-list panel, which goes before the list it shows.
    if (FolderList) {
        // Reparenting the list panel to FolderList makes deleting FolderList remove the list panel
        // and its grid too, before list_ goes.
        FolderList->Panel_List->setParent(FolderList);
        delete FolderList;
        FolderList = nullptr;
    }
    list_.reset();
    // The global is cleared only while it still points to this window.
    if (fOrvekDB == this)
        fOrvekDB = nullptr;
}

void TfOrvekDB::UpdateActions()
{
    // The service page and menu follow the login on each activation.
    const bool service = CurrentUserName == kServiceUser;
    Pane->PageControl1->setTabVisible(Pane->PageControl1->indexOf(Pane->TabSheet_Service), service);
    menuService->menuAction()->setVisible(service);

    CurrentDiagramKind = true;
    // Timer1 stays stopped while the flags and the enablement below change, and it restarts at the
    // end.
    Timer1->stop();
    SensitivityPassEnabled = true;
    DBTemplateView->SetOption(dtFocusOnEdit, true);

    TemplateCount = 0;
    {
        QSqlDatabase db = RecordsDatabase();
        QSqlQuery query(db);
        // The count covers all template rows each time. It stays 0 when the database is closed or
        // the query fails, which disables showing all templates and searching.
        if (db.isOpen() && ExecBound(query, QStringLiteral("SELECT count(*) FROM TemplateDB")) && query.next())
            TemplateCount = query.value(0).toInt();
    }
    // Each window keeps its own zoom although the zoom globals are shared.
    Pane->RestoreOwnZoom();

    // Rights 1 and 2 may change folders and see the administrator menu, and rights 1 to 3 may
    // output and edit. For example, rights 3 can print and edit cells but not rename a folder,
    // while rights 0 or 4 only get the viewing actions.
    const bool r12 = CurrentUserRights == 1 || CurrentUserRights == 2;
    const bool r123 = CurrentUserRights >= 1 && CurrentUserRights <= 3;
    const bool rows = list_->Active() && ListRowCount() > 0;
    // Editing also needs rows and a template that the document does not hold read-only.
    const bool editable = rows && r123 && !document_->TemplateReadOnly;
    const bool folderMode = list_->ViewMode == kItemsOfFolder;
    // firstField is the field name of the first visual column, or empty without a model; it
    // decides whether searching is offered.
    const QString firstField = DBGrid_Template->model()
        ? DBGrid_Template->model()
              ->headerData(DBGrid_Template->horizontalHeader()->logicalIndex(0), Qt::Horizontal, Qt::UserRole)
              .toString()
        : QString();

    for (QAction* action : { ActionCollapseFolderStructure, ActionExpandFolderStructure })
        action->setEnabled(true);
    // Folder changes are possible only while the list shows the items of one folder.
    for (QAction* action : { ActionInsertNewFolder, ActionInsertNewSub_folder, ActionRenameFolder, ActionDeleteFolder })
        action->setEnabled(r12 && folderMode);
    ActionShowAllTemplates->setEnabled(TemplateCount > 0);
    ActionSearchTemplates->setEnabled(TemplateCount > 0 && TemplateSearchAllowed(firstField));
    menuAdministrator->menuAction()->setVisible(r12);
    // A new template from an equation needs the equation dialog, the cell properties
    // the settings dialog and the summary its window: without them they stay disabled.
    ActionNewRecFromNewTree->setEnabled(r123 && EquationDialog() != nullptr);
    ActionNewRecFromFileTree->setEnabled(r123);
    ActionZobrazitVlastnostiBuniek->setEnabled(SettingsDialog() != nullptr);
    for (QAction* action : { ActionSelectAllRecords, ActionUnSelectAllRecords })
        action->setEnabled(rows);
    for (QAction* action : { ActionMoveSelectedRecordTo, ActionUrobitKopiuZaznamu, ActionExportTreeToFileAs,
             ActionVyberPreReport, ActionFullReportSaveToFile, ActionCopyFullReport, ActionReportPrintPreview,
             ActionReportPrint, ActionCopyShortReport, ActionShortReportPrintPreview, ActionShortReportPrint,
             ActionShortReportSaveToFile, menuSaveToFile->menuAction(), menuPrintPreview->menuAction(),
             menuPrint->menuAction(), menuCopy->menuAction() })
        action->setEnabled(rows && r123);
    for (QToolButton* button :
        { Pane->ToolButton_Copy, Pane->ToolButton_SaveToFile, Pane->ToolButton_PrintPreview, Pane->ToolButton_Print })
        button->setEnabled(rows && r123);
    for (QAction* action : { ActionEditovatObsahBunky, ActionNeistotaNova, ActionNeistotaVymazat, ActionNeistotaAnoNie,
             ActionEditRecord, ActionRovnicaNaVelicinu, ActionRovnicaNaInuRovnicuNovu, ActionVelicinaNaRovnicuNovu,
             ActionSuhrnVelicin, Editovaobsahbunky2, RovnicuZmenitNaVelicinu, RovnicuZmenitNaNovuRovnicu,
             VelicinuZmenitNaNovuRovnicu, Vymazaoznaen1, ZablokovaOdblokovaoznaen1, PridatNovuNeistotuMainMenu })
        action->setEnabled(editable);
    // This overrides the value set by the loop above, so it must come after it: the summary also
    // needs its window.
    ActionSuhrnVelicin->setEnabled(editable && QuantitySummary() != nullptr);
    // A template that is in use cannot be deleted.
    ActionDeleteRecord->setEnabled(rows && r123 && !document_->TemplateInUse);
    // The history is the shown template's: none while several are selected and none is shown.
    ActionShowHistory->setEnabled(rows && r12 && CurrentTemplateID > 0);
    for (QAction* action : { Pane->ActionShowMaxUncertainty, Pane->ActionStromZvacsit, Pane->ActionStromZmensit,
             Pane->ActionZvyraznitLenExpirovane, Pane->ActionZvyraznitLenNenaplnene, Pane->ActionStromRozbalit,
             MenuZoom->menuAction(), MenuZoom2->menuAction(), ActionCloseWindowandAddTemplateToDB })
        action->setEnabled(rows);
    // Without the summary window the summary cannot be shown.
    Pane->ActionShowHideSummaryWindow->setEnabled(rows && ResultSummary() != nullptr);
    Pane->ComboBox_Zoom->setEnabled(rows);

    // Rights outside 1 to 3 get no diagram pop-up.
    Pane->Diagram->setContextMenuPolicy(r123 ? Qt::CustomContextMenu : Qt::NoContextMenu);
    tick_->RestartLoadDelay();
    Timer1->start();
}

void TfOrvekDB::SaveAndResetUndo()
{
    document_->SaveAndResetUndo();
}

void TfOrvekDB::ClearDiagram()
{
    document_->ClearDiagram();
    // The navigator shows record 0 of 0, and the status bar is emptied with normal style and
    // colour 0.
    DBNavigator_Template->ShowRecordNumber(0, 0);
    Pane->ShowNoDiagram();
    SetStatusText(0, 0, QString());
    UpdateUndoActions();
    // UpdateActions runs last so the actions reflect the cleared document.
    UpdateActions();
}

void TfOrvekDB::LoadCurrentTemplate()
{
    // Timer1 stays stopped while the row loads.
    Timer1->stop();
    FolderList->ShowRecordNumber();
    const TTemplateLoadStatus status = document_->LoadCurrentTemplate(CurrentRowID());
    // The load status selects bold or normal text; the colour passed is 0.
    SetStatusText(status.Bold ? 1 : 0, 0, status.Text);
    // RelayoutPending is a one-shot flag set by the picks: only the first load after a pick relays
    // the diagram to the zoom.
    if (RelayoutPending) {
        RelayoutPending = false;
        Pane->RelayoutToZoom();
        Pane->UpdateCaptionZoom();
    }
    // The equations follow the new template, then the report pages: the one shown now,
    // the others when they are shown.
    Pane->RefreshEquationsPage();
    // With the notes page in front, the copy action stays disabled even after a load.
    if (Pane->PageControl1->currentWidget() == Pane->TabSheet_Poznamky)
        ActionUrobitKopiuZaznamu->setEnabled(false);
    Pane->MarkReportPagesStale();
    UpdateUndoActions();
}

void TfOrvekDB::SetStatusText(int style, quint32 color, const QString& text)
{
    QFont font = StatusBar1->font();
    // Style 1 gives bold text, and any other value gives normal text.
    font.setBold(style == 1);
    const QString colour = ColorFromBgr(color).name();
    for (QLabel* panel : StatusPanels) {
        panel->setFont(font);
        // Font and colour go to all four panels so that they read alike.
        panel->setStyleSheet(QStringLiteral("color: %1").arg(colour));
    }
    // Panel 0 gets the text after one space, panel 1 the group name and panel 3 the mode.
    StatusPanels[0]->setText(QStringLiteral(" ") + text);
    StatusPanels[1]->setText(CurrentGroupName);
    QString mode;
    if (QuelvarMode)
        mode = QStringLiteral(" Quelvar");
    // Ostrevin is tested last, so it wins when both modes are on.
    if (OstrevinMode)
        mode = QStringLiteral(" Ostrevin");
    StatusPanels[3]->setText(mode);
}

void TfOrvekDB::PageControl1Change()
{
    // The pane has built a stale report page chosen; the copy of a template is offered
    // from the diagram page only.
    QWidget* page = Pane->PageControl1->currentWidget();
    // Switching to the diagram page refreshes every action, which re-enables the copy that the
    // notes page disabled whenever rows and rights allow it.
    if (page == Pane->TabSheet_Struktura)
        UpdateActions();
    else if (page == Pane->TabSheet_Poznamky)
        ActionUrobitKopiuZaznamu->setEnabled(false);
}

} // namespace orvek
