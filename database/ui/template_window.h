#pragma once
// The template database window (fOrvekDB): a folder tree of the current group of
// folders, the list of the templates filed there, and the shown template's diagram with
// its report pages and equations. The window owns one template document (the tree of
// cells and its undo history), one template list and one timer loop; the rules of
// loading, storing, listing and the tick live in those logic classes and the window
// forwards to them.
//
// The diagram with its zoom, highlight, report pages and equations is the diagram pane
// (TDiagramPane) that the main window shows too, with this window's names, rounded zoom
// steps and the equations in a panel below the pages.
//
// The code is split by concern: template_window.cpp builds the window and runs its life
// cycle and UpdateActions; template_window_language.cpp its texts;
// template_window_timer.cpp the tick and what the tick and the pane read from the
// window; template_window_undo.cpp the undo history; template_window_actions.cpp the
// cell and help commands; template_window_list.cpp the list, the search, the folders and
// the groups of folders; template_pick.cpp the preparation of a pick.

#include "database/template_layout.h"
#include "database/template_tick.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/folder_list_panel.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QSqlDatabase;
class QStatusBar;
class QTimer;
class QToolBar;

namespace orvek {

class FolderTableCursor;
class QueryRowsModel;
class TCell;
class TDBNavigator;
class TDBTreeView;
class TTemplateDocument;
class TTemplateList;
class TTemplateListModel;
class TVxDBGrid;

// Modal results of the window, as the caller reads them.
inline constexpr int kTemplateWindowOk = 1;
inline constexpr int kTemplateWindowCancel = 2;

struct TTemplateTarget;

class TfOrvekDB : public QDialog, public TDiagramPaneHost, public TFolderListHost {
    Q_OBJECT
public:
    explicit TfOrvekDB(QWidget* parent = nullptr);
    ~TfOrvekDB() override;

    // ---- Controls, named as the rest of the program names them.
    QMenuBar* MainMenu = nullptr;
    QMenu *MenuFile = nullptr, *MenuNastroje = nullptr, *menuTemplate = nullptr, *menuAdministrator = nullptr,
          *MenuZobrazenie = nullptr, *menuValidacia = nullptr, *MenuPomocnik = nullptr, *menuService = nullptr;
    QMenu *menuSaveToFile = nullptr, *menuPrintPreview = nullptr, *menuPrint = nullptr, *menuCopy = nullptr,
          *MenuZoom = nullptr, *MenuZoom2 = nullptr, *menuValidation_in_Orvek2000 = nullptr;
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenu_DBTemplate = nullptr;
    QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr;
    QSplitter* Splitter_Panels = nullptr;
    QWidget *Panel_TemplateTree = nullptr, *Panel_TemplateDB = nullptr, *Panel_Group_of_Folders = nullptr;
    QComboBox* ComboBox_MainID = nullptr;
    TDBTreeView* DBTemplateView = nullptr;
    TVxDBGrid* DBGrid_Template = nullptr;
    QLabel* Panel_Template_RecNo = nullptr;
    TDBNavigator* DBNavigator_Template = nullptr;
    // Right of the list (Panel_Stromy): the shown template's diagram (ScrollBox_Template)
    // with its zoom and highlight, its short report, its formula page and the service
    // page, above its equations (Panel_Equation).
    TDiagramPane* Pane = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanels[4] = {};
    QTimer* Timer1 = nullptr;
    // The folder-list panel (the group, the folder tree, the list and their actions),
    // whose controls are held here under their names too; the folder table of the shown
    // group (TemplateID<g>) is its.
    TFolderListPanel* FolderList = nullptr;
    FolderTableCursor* IDTable_Template = nullptr;

    // ---- Actions.
    QAction *ActionNewRecFromNewTree = nullptr, *ActionNewRecFromFileTree = nullptr,
            *ActionUrobitKopiuZaznamu = nullptr, *ActionUndo = nullptr, *ActionRedo = nullptr,
            *ActionVyberPreReport = nullptr, *ActionZobrazitVlastnostiBuniek = nullptr, *ActionHelpContents = nullptr,
            *ActionHelpGlossary = nullptr;
    QAction *ActionEditovatObsahBunky = nullptr, *ActionPozrietBunku = nullptr, *ActionNeistotaNova = nullptr,
            *ActionNeistotaVymazat = nullptr, *ActionNeistotaAnoNie = nullptr, *ActionRovnicaNaVelicinu = nullptr,
            *ActionRovnicaNaInuRovnicuNovu = nullptr, *ActionVelicinaNaRovnicuNovu = nullptr,
            *ActionSuhrnVelicin = nullptr;
    QAction *ActionShowAllTemplates = nullptr, *ActionSearchTemplates = nullptr, *ActionShowUnassigned = nullptr,
            *ActionShowDeleted = nullptr;
    QAction *ActionExportTreeToFileAs = nullptr, *ActionShortReportSaveToFile = nullptr,
            *ActionFullReportSaveToFile = nullptr, *ActionTemplateSaveAs = nullptr,
            *ActionShortReportPrintPreview = nullptr, *ActionReportPrintPreview = nullptr,
            *ActionTemplatePrintPreview = nullptr, *ActionShortReportPrint = nullptr, *ActionReportPrint = nullptr,
            *ActionTemplatePrint = nullptr, *ActionCopyShortReport = nullptr, *ActionCopyFullReport = nullptr,
            *ActionCopyTemplate = nullptr;
    QAction *ActionCloseWindowandAddTemplateToDB = nullptr, *MenuExit = nullptr;
    QAction *ActionSelectAllRecords = nullptr, *ActionUnSelectAllRecords = nullptr,
            *ActionMoveSelectedRecordTo = nullptr, *ActionEnableDisableMultiselection = nullptr;
    QAction *ActionRenameFolder = nullptr, *ActionDeleteFolder = nullptr, *ActionInsertNewFolder = nullptr,
            *ActionInsertNewSub_folder = nullptr, *ActionCollapseFolderStructure = nullptr,
            *ActionExpandFolderStructure = nullptr;
    QAction *ActionNewGroupOfFolders = nullptr, *ActionDeleteGroupOfFolders = nullptr,
            *ActionRenameGroupOfFolders = nullptr;
    QAction *ActionDeleteRecord = nullptr, *ActionEditRecord = nullptr, *ActionShowHistory = nullptr;
    QAction *ActionKestravaTechnicalSupport = nullptr, *ActionBrantel_HomePage = nullptr, *ActionAboutProgram = nullptr;
    QList<QAction*> ExampleActions; // Action_S2 ... Action_PSV
    // Items of the diagram's pop-up menu.
    QAction *Editovaobsahbunky2 = nullptr, *RovnicuZmenitNaVelicinu = nullptr, *RovnicuZmenitNaNovuRovnicu = nullptr,
            *VelicinuZmenitNaNovuRovnicu = nullptr, *Vymazaoznaen1 = nullptr, *ZablokovaOdblokovaoznaen1 = nullptr,
            *PridatNovuNeistotuMainMenu = nullptr, *N1 = nullptr, *N4 = nullptr, *N10 = nullptr, *N12 = nullptr,
            *N32 = nullptr;

    // ---- State. What the list shows (the folder or the group, the search) is the
    // list's (List()).
    bool Closing = false;
    bool RelayoutPending = true;
    bool WindowReady = false;
    // Target of a diagram pop-up command.
    TCell* ClickedCell = nullptr;
    int TemplateCount = 0;
    int PickTemplateID = 0;
    QString CaptionBase;
    TTemplateGridDescriptors TemplateGridDescriptors;

    TTemplateDocument& Document() { return *document_; }
    TTemplateList& List() { return *list_; }
    TTemplateTick& Tick() { return *tick_; }

    // ---- Life cycle and state (template_window.cpp).
    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    // ModalResult 0 closes without a result: the tables stay open.
    void FormClose(int modalResult);
    void FormDestroy();
    void UpdateActions() override;
    void SaveAndResetUndo();
    void ClearDiagram();
    void LoadCurrentTemplate();
    void SetStatusText(int style, quint32 color, const QString& text);
    void PageControl1Change();

    // ---- Texts (template_window_language.cpp).
    void ApplyTextsOrvekDB();
    void RefreshTexts();

    // ---- Timer loop (template_window_timer.cpp).
    void Timer1Timer();

    // ---- Undo history (template_window_undo.cpp).
    void EmptyRedoUndo();
    void TempSaveChanges();
    void Undo();
    void Redo();
    // One step back (Redo false) or forward through the history.
    void Step(bool redo);
    void ActionUndoExecute() { Undo(); }
    void ActionRedoExecute() { Redo(); }
    void UpdateUndoActions();

    // ---- What the diagram pane reads from the window (template_window_timer.cpp).
    TCell* ShownRoot() override;
    QString CaptionBeforeZoom() override { return CaptionBase; }
    bool PauseTimer() override;
    void ResumeTimer(bool running) override;
    bool TimerRunning() override;
    void DiagramBackgroundClicked() override { ScrollBox_TemplateClick(); }
    int SelectedItemCount() override;

    // ---- Cell and help commands (template_window_actions.cpp).
    void ClearCellCommands() override;
    void ArmCellCommand(QAction* action, bool* command, bool toggleOnly);
    void ArmConversion(QAction* action, bool* command);
    void ActionEditovatObsahBunkyExecute();
    void ActionNeistotaNovaExecute();
    void ActionNeistotaVymazatExecute();
    void ActionNeistotaAnoNieExecute();
    void ActionRovnicaNaVelicinuExecute();
    void ActionRovnicaNaInuRovnicuNovuExecute();
    void ActionVelicinaNaRovnicuNovuExecute();
    // The diagram pop-up's items run their command at once on the cell under the mouse.
    void Editovaobsahbunky2Click();
    void RovnicuZmenitNaVelicinuClick();
    void RovnicuZmenitNaNovuRovnicuClick();
    void VelicinuZmenitNaNovuRovnicuClick();
    void PridatNovuNeistotuMainMenuClick();
    void Vymazaoznaen1Click();
    void ZablokovaOdblokovaoznaen1Click();
    void PopupMenu1Popup();
    void RunPopupCommand(bool* command);
    void MenuExitClick();
    void ServiceQueryRefresh();
    // Runs the armed command at once on ClickedCell (cleared), then disarms every command.
    void RunCellCommand();
    // A click on the diagram outside the cells: no target cell, no armed command.
    void ScrollBox_TemplateClick();
    // The product's web page for the current language; the mail to the support address.
    void ActionBrantel_HomePageExecute();
    void ActionKestravaTechnicalSupportExecute();

    // ---- Service tools (template_window_service.cpp): model files to plain text and back.
    void SpeedButton5Click(bool down);
    void SpeedButton6Click();
    void LoadSTMfileandsavetodecrypted1Click();
    void Lo1Click();
    QAction *LoadSTMfileandsavetodecrypted1 = nullptr, *Lo1 = nullptr;

    // ---- The list (template_window_list.cpp): the statement of the panel's state, run
    // and sorted by the shown columns, and the rows of the grid.
    void BuildTemplateQuery();
    void OpenFolderAndQuery(const QString& folderId);
    void RefreshGrid(int templateId);
    void RequeryTemplates();
    // What the folder-list panel asks of the window besides its timer.
    void SaveShownItem() override;
    void RequeryList(int templateId, bool reload = false) override;
    QString FolderOfItem(int templateId) override;
    int ListRowCount() const { return FolderList->RowCount(); }
    int ListRowID(int row) const { return FolderList->RowID(row); }
    int CurrentRow() const { return FolderList->CurrentRow(); }
    int CurrentRowID() const { return FolderList->CurrentItemID(); }
    // The folder table and its tree show group GroupID's folders; the combo lists the
    // groups of MeasureNameList.
    void PrepareFolderGroups();
    void ApplyFolderGroupsSetting();
    // The column titles by field name, in the current language.
    void RefreshColumnTitles();

    // ---- The pick (template_pick.cpp).
    void PrepareTemplatePick(int templateId, const QString& text);
    // Prepares the pick of a validation example: the example's template of the current
    // group, imported from Folder + FileName on first use, becomes current. False when
    // there is none (folder or file missing, or a failed import that was shown).
    bool PrepareExamplePick(const QString& text, const QString& folder, const QString& fileName);

    // ---- Commands on templates (template_window_commands.cpp).
    // Valid after the window closed with OK: the handed-over template and the head the
    // user typed for the new record; the tree is in the transfer file.
    int HandOverTemplateID = 0;
    QString HandOverTemplateName;
    QString HandOverRecordName;
    QString HandOverSampleID;
    QDate HandOverDate;
    void ActionCloseWindowandAddTemplateToDBExecute();
    void ActionNewRecFromNewTreeExecute();
    void ActionNewRecFromFileTreeExecute();
    void CopyTemplateAsNew();
    void ActionEditRecordExecute();
    void ActionDeleteRecordExecute();
    void ActionExportTreeToFileAsExecute();
    void ActionShowHistoryExecute();
    // Shows the validation example of the named action, importing its model file on
    // first use.
    void LoadValidationExample(const QString& action);
    void ActionZobrazitVlastnostiBuniekExecute();
    // The cell-properties and settings dialog; on OK the diagram is laid out (and
    // recalculated when the dialog asks) in the new settings.
    void ShowCellProperties();
    void ActionSuhrnVelicinExecute();
    // Binds the four output buttons to the short report's outputs.
    void ShowShortReportButtons();

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the tick reads and does, on this window (template_window_timer.cpp).
    class TickHost;
    friend class TickHost;
    void StartTickLoop();
    void StopTickLoop();
    void LoadTemplate(int id);
    void StoreTreeChange();

    static QSqlDatabase RecordsDatabase(QString* error = nullptr);
    // The grid shows the list's rows again (after the list was opened, sorted or closed).
    void ResetListModel();
    // Connects the help, web and about commands.
    void ConnectHelpActions();
    // True when the shown template may be changed; for a template in use it offers the
    // copy instead (text 636).
    bool MayChangeTemplate();
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildPanels();
    void BuildGridColumns();
    void RestorePanelSizes();
    void StoreLayout();
    void ConnectTemplateCommands();
    // Connects the service page and the service menu's file tools.
    void ConnectServiceTools();
    // What every pick preparation ends with: the colours, page, focus and zoom, and the
    // current row to be loaded by the tick.
    void FinishPickPreparation();
    // Where a new template of this window goes: the shown folder, or "0" while all the
    // group's templates are listed.
    TTemplateTarget NewTemplateTarget() const;
    // Field (as the grid descriptors number them) of the template of the list's current
    // row.
    QVariant CurrentRowField(int field);
    // Lists the folder's templates again with TemplateID current; the tick loads it.
    void ShowTemplate(int templateId);

    std::unique_ptr<TTemplateDocument> document_;
    std::unique_ptr<TTemplateList> list_;
    TickHost* tickHost_ = nullptr; // StartTickLoop makes it, StopTickLoop frees it
    std::unique_ptr<TTemplateTick> tick_;
    TTemplateListModel* model_ = nullptr;
    QueryRowsModel* serviceModel_ = nullptr;
    bool closingByResult_ = false;
    bool deactivated_ = true;
};

inline TfOrvekDB* fOrvekDB = nullptr;

} // namespace orvek
