// What the main window offers the rest of the program (MainWindowService): the shown
// record and its tree, its store, the view state, the summary actions, the service page
// and the status bar.

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/ui/db_navigator.h"
#include "database/data_module.h"
#include "database/record_load.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/ui/main_window.h"
#include "platform/db_session.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTextEdit>

namespace orvek {

void TfOrvek1::RestoreAndActivate()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TfOrvek1::LoadShownRecord(int id, QString* reason, QString* treeText)
{
    if (!DataModule1)
        return false;
    QSqlDatabase db = DataModule1->SessionOrvek().Database(AliasDB);
    return LoadRecordDiagram(db, id, reason, treeText) == TRecordLoad::Loaded;
}

bool TfOrvek1::SaveRecordDiagram()
{
    return document_->SaveRecordDiagram();
}

void TfOrvek1::ShowNoDiagram()
{
    RecordPanel->DBNavigator_Tree->ShowRecordNumber(0, 0);
    Pane->ShowNoDiagram();
    RestoreViewState();
}

void TfOrvek1::ClearDiagram()
{
    document_->ClearDiagram();
    ShowNoDiagram();
}

void TfOrvek1::RestoreViewState()
{
    SensitivityPassEnabled = true;
    EditMode = 1;
    // Each database window keeps its own zoom although the zoom globals are shared.
    Pane->RestoreOwnZoom();
    UpdateActions(1);
}

void TfOrvek1::RefreshReportPages()
{
    Pane->MarkReportPagesStale();
}

void TfOrvek1::ExportTreeToFile()
{
    // The export dialog is one of the tool actions, filled in with them.
    if (ExportTreeToFileHandler)
        ExportTreeToFileHandler();
}

TCell* TfOrvek1::FRootCell()
{
    return document_->RootCell;
}

void TfOrvek1::SetRootCell(TCell* root)
{
    document_->RootCell = root;
    // A tree loaded while nothing was shown (the first record of a new database) shows.
    if (root)
        Pane->Diagram->setVisible(true);
}

TDiagramHost* TfOrvek1::DiagramHost()
{
    return Pane->Diagram;
}

bool TfOrvek1::FModified()
{
    return document_->FModified;
}

void TfOrvek1::SetModified(bool modified)
{
    document_->FModified = modified;
}

bool TfOrvek1::FLoadedFromTemplate()
{
    return document_->FLoadedFromTemplate;
}

void TfOrvek1::SetLoadedFromTemplate(bool loaded)
{
    document_->FLoadedFromTemplate = loaded;
}

void TfOrvek1::ActionSuhrnVelicinExecute()
{
    ActionSuhrnVelicin->trigger();
}

void TfOrvek1::ActionShowHideSummaryWindowExecute()
{
    Pane->ActionShowHideSummaryWindow->trigger();
}

bool TfOrvek1::FSummaryShown()
{
    return Pane->SummaryShown;
}

void TfOrvek1::ApplyFolderGroupsSetting()
{
    RecordPanel->FolderList->ApplyFolderGroupsSetting();
}

void TfOrvek1::ShowServicePage(bool shown)
{
    Pane->PageControl1->setTabVisible(Pane->PageControl1->indexOf(Pane->TabSheet_Service), shown);
    menuService->menuAction()->setVisible(shown);
}

void TfOrvek1::SetStatusBarTexts(const QStringList& texts)
{
    for (int i = 0; i < 4; ++i)
        StatusPanels[i]->setText(texts.value(i));
}

} // namespace orvek
