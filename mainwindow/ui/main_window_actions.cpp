// The main window's tool actions: zoom, highlight, cell tool, derivative mode, help,
// links and the service page.

#include "core/common_vars.h"
#include "core/help.h"
#include "core/services.h"
#include "core/string_table.h"
#include "core/ui/db_navigator.h"
#include "core/ui/string_browser.h"
#include "database/data_module.h"
#include "database/record_query.h"
#include "database/record_view.h"
#include "database/template_storage.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/main_language.h"
#include "mainwindow/ui/main_window.h"
#include "platform/db_session.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/ui/access_keys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

// The edit tool chosen while another user holds the record.
constexpr int kRecordHeldToolOffText = 25604;

// The measurement's name of the grid's current record; empty without one.
QString CurrentMeasurementName(RecordViewPanel* panel)
{
    if (!panel)
        return QString();
    TRecordView& view = panel->View();
    if (!view.Active() || view.CurrentRow() < 0)
        return QString();
    return view.Field(view.CurrentRow(), RecordAnswerFieldNumber(QStringLiteral("NazovMerania"))).toString();
}

} // namespace

void TfOrvek1::ClearCellCommands()
{
    orvek::ClearCellCommands();
    ActionEditovatObsahBunky->setChecked(false);
}

void TfOrvek1::ClearCellCommandsInWindows()
{
    ClearCellCommands();
    if (fOrvekDB)
        fOrvekDB->ClearCellCommands();
}

void TfOrvek1::PopupMenu1Popup()
{
    FPopupCell = HoveredCell;
    Editovaobsahbunky2->setVisible(FPopupCell != nullptr);
    PopupEditSeparator->setVisible(FPopupCell != nullptr);
}

void TfOrvek1::RunCellCommand()
{
    if (!FPopupCell)
        return;
    MainTimerPause pause;
    TCell* cell = FPopupCell;
    FPopupCell = nullptr;
    // Errors of the command are its own to show; the commands are disarmed in any case.
    try {
        if (CellToolService* tools = CellTools())
            tools->ClickAction(cell);
    } catch (...) {
    }
    ClearCellCommands();
}

void TfOrvek1::ActionEditovatObsahBunkyExecute()
{
    // The action toggled itself; its state before is the opposite.
    const bool wasChecked = !ActionEditovatObsahBunky->isChecked();
    ActionEditovatObsahBunky->setChecked(wasChecked);
    if (!DataModule1 || !DataModule1->CanLockItem()) {
        QString holder;
        if (DataModule1)
            DataModule1->GetUserFullName(DiagramLockOwnerID, holder);
        // No cell is chosen yet: the text says that the tool stays off and how a cell
        // is still seen.
        MessageDlg(GetString(kRecordHeldToolOffText, { holder }), TMsgDlgType::mtInformation, mbCancel);
        return;
    }
    if (!wasChecked)
        ClearCellCommands();
    ActionEditovatObsahBunky->setChecked(!wasChecked);
    CmdEditCell = !wasChecked;
}

void TfOrvek1::ShowCellProperties()
{
    SettingsDialogService* settings = SettingsDialog();
    if (!settings)
        return;
    MainTimerPause pause;
    const bool moreGroups = MoreGroupsOfFolders;
    if (settings->ShowSettingsDialog()) {
        Pane->SettingsChanged(settings->RecalculationNeeded());
        if (MoreGroupsOfFolders != moreGroups)
            ApplyFolderGroupsSetting();
    }
}

void TfOrvek1::ExportDiagramToFile()
{
    TCell* root = document_->RootCell;
    if (!root)
        return;
    MainTimerPause pause;
    QString name = CurrentMeasurementName(RecordPanel);
    if (name.isEmpty())
        name = root->FCellName.Text;
    QString file;
    // The file is complete before its history row is written; a refused or failed
    // export writes none and changes nothing.
    // The window's save dialog: its filter, titled like the export action.
    if (!orvek::ExportTreeToFile(*root, name, GetString(344), &file, DialogTexts.SaveFilter))
        return;
    FDiagramFileName = file;
    HistoryOriginalValues = GetString(635) + QLatin1Char(' ') + file;
    if (DataModule1)
        DataModule1->WriteHistory();
}

void TfOrvek1::ActionProgramoveStringyExecute()
{
    MainTimerPause pause;
    if (FModified())
        SaveRecordDiagram();
    TfOrvek2 strings(this);
    strings.ActionCaption = WithoutAccessKey(ActionProgramoveStringy->text());
    strings.OpenStringList(0);
    strings.exec();
    if (strings.StringsChanged)
        RefreshTexts();
}

void TfOrvek1::SetDerivativeMode(int mode)
{
    ActionVypocetDerivacie_PresnyVypocet->setChecked(mode == 0);
    ActionVypocetDerivacie_Diferencia->setChecked(mode == 1);
    DerivativeMode = mode;
    if (TCell* root = document_->RootCell)
        root->Calculate();
}

void TfOrvek1::ServiceQueryOpen(bool open)
{
    if (!open) {
        Query1->clear();
        return;
    }
    // The record locks: who holds which record.
    QSqlDatabase db = RecordsDatabase();
    QSqlQuery query(db);
    ExecBound(
        query, QStringLiteral("select ID, OpenedByUserID, NazovMerania, Datum from TreeDB order by OpenedByUserID"));
    Query1->setQuery(std::move(query));
    Pane->DBGrid_Service->setModel(Query1);
    Pane->DBNavigator_Service->SetView(Pane->DBGrid_Service);
}

void TfOrvek1::MergeOldDatabase(bool records)
{
    if (!DataModule1)
        return;
    QString folder;
    if (!SelectFolderDialog(records ? WithoutAccessKey(ActionMergeOldTreeDB->text())
                                    : WithoutAccessKey(ActionMergeOldTemplateDB->text()),
            folder)
        || folder.isEmpty())
        return;
    MainTimerPause pause;
    QString error;
    const bool ok
        = records ? DataModule1->MergeOldTreeDB(folder, &error) : DataModule1->MergeOldTemplateDB(folder, &error);
    if (!ok) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    if (records)
        RequestRecordReload();
}

void TfOrvek1::ConnectToolActions()
{
    // The cell tool and the diagram's pop-up.
    connect(ActionEditovatObsahBunky, &QAction::triggered, this, &TfOrvek1::ActionEditovatObsahBunkyExecute);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TfOrvek1::PopupMenu1Popup);
    connect(Editovaobsahbunky2, &QAction::triggered, this, [this] {
        if (!FPopupCell)
            return;
        CmdEditCell = true;
        RunCellCommand();
    });
    connect(ActionZobrazitVlastnostiBuniek, &QAction::triggered, this, [] { CellPropertiesRequest = true; });
    ShowCellPropertiesHandler = [this] { ShowCellProperties(); };

    // Derivative mode.
    connect(ActionVypocetDerivacie_PresnyVypocet, &QAction::triggered, this, [this] { SetDerivativeMode(0); });
    connect(ActionVypocetDerivacie_Diferencia, &QAction::triggered, this, [this] { SetDerivativeMode(1); });
    ActionVypocetDerivacie_PresnyVypocet->setChecked(DerivativeMode == 0);
    ActionVypocetDerivacie_Diferencia->setChecked(DerivativeMode == 1);

    connect(ActionProgramoveStringy, &QAction::triggered, this, &TfOrvek1::ActionProgramoveStringyExecute);
    ExportTreeToFileHandler = [this] { ExportDiagramToFile(); };

    // A double click on a record edits its head, when that is allowed.
    connect(RecordPanel->DBGrid_Tree, &QAbstractItemView::doubleClicked, this, [this] {
        if (FSessionOpen && RecordPanel->ActionEditRecord->isEnabled())
            RecordPanel->ActionEditRecord->trigger();
    });

    // Help, the product page and the support mail.
    connect(ActionHelpContents, &QAction::triggered, this, [] { ShowHelpContents(); });
    connect(ActionHelpGlossary, &QAction::triggered, this, [] { ShowHelpGlossary(); });
    connect(ActionBrantel_HomePage, &QAction::triggered, this, [] { OpenWebAddress(ProductPageAddress(LanguageID)); });
    connect(ActionKestravaTechnicalSupport, &QAction::triggered, this,
        [] { OpenWebAddress(QUrl(QStringLiteral("mailto:") + SupportEMail)); });

    // The service login's page and menu.
    connect(Pane->SpeedButton5, &QToolButton::toggled, this, &TfOrvek1::ServiceQueryOpen);
    connect(Pane->SpeedButton6, &QToolButton::clicked, this, [this] {
        ServiceQueryOpen(false);
        ServiceQueryOpen(true);
    });
    connect(ActionMergeOldTreeDB, &QAction::triggered, this, [this] { MergeOldDatabase(true); });
    connect(ActionMergeOldTemplateDB, &QAction::triggered, this, [this] { MergeOldDatabase(false); });

    // The mouse gives the focus to the folder tree too, besides the pane's controls.
    Pane->AddHoverFocus(RecordPanel->DBTreeView);
}

} // namespace orvek
