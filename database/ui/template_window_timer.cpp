// The template window's timer loop: what the tick reads from the window and does on it
// (the display requests are the diagram pane's), and what the pane reads from the
// window.

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/ui/hidden_while_rebuilt.h"
#include "database/template_document.h"
#include "database/template_list.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTimer>
#include <cmath>

namespace orvek {

class TfOrvekDB::TickHost : public TTemplateTickHost {
public:
    explicit TickHost(TfOrvekDB& window)
        : w(window)
    {
    }

    bool IsActiveWindow() override { return w.isVisible() && w.isActiveWindow(); }
    bool ListOpen() override { return w.list_->Active(); }
    int RowCount() override { return w.ListRowCount(); }
    int CurrentRowID() override { return w.CurrentRowID(); }
    int SelectedCount() override
    {
        if (!w.FolderList->MultiSelect)
            return w.ListRowCount() > 0 ? 1 : 0;
        const QItemSelectionModel* selection = w.DBGrid_Template->selectionModel();
        return selection ? int(selection->selectedRows().size()) : 0;
    }
    bool MultiSelectMode() override { return w.FolderList->MultiSelect; }
    bool SummaryClosedByUser() override { return w.Pane->SummaryClosedByUser(); }

    void UncheckSummary() override { w.Pane->UncheckSummary(); }
    void ClearDiagram() override { w.ClearDiagram(); }
    void EnableCopyAction() override
    {
        w.ActionUrobitKopiuZaznamu->setEnabled(CurrentUserRights >= 1 && CurrentUserRights <= 3);
    }
    void LoadTemplate(int id) override { w.LoadTemplate(id); }
    void ShowDiagram(bool helpCursor) override
    {
        TDiagramView* diagram = w.Pane->Diagram;
        diagram->setVisible(true);
        if (helpCursor)
            diagram->setCursor(Qt::WhatsThisCursor);
        else if (diagram->cursor().shape() == Qt::WhatsThisCursor)
            diagram->unsetCursor();
    }
    void StoreTreeChange() override { w.StoreTreeChange(); }
    void RunDisplayRequest(TDisplayRequest request) override { w.Pane->RunDisplayRequest(request); }

private:
    TfOrvekDB& w;
};

void TfOrvekDB::StartTickLoop()
{
    tickHost_ = new TickHost(*this);
    tick_ = std::make_unique<TTemplateTick>(*tickHost_);
}

void TfOrvekDB::StopTickLoop()
{
    tick_.reset();
    delete tickHost_;
    tickHost_ = nullptr;
}

void TfOrvekDB::Timer1Timer()
{
    // No tick overlaps another: the timer stays off while one runs.
    Timer1->stop();
    try {
        tick_->Timer1Timer();
    } catch (const std::exception&) {
        // A failing step of one tick is not repeated in a loop of message boxes; the
        // next tick starts afresh.
    }
    if (isVisible())
        Timer1->start();
}

void TfOrvekDB::LoadTemplate(int)
{
    Pane->Diagram->setVisible(true);
    LoadCurrentTemplate();
    UpdateActions();
    Pane->RefreshSummary();
}

void TfOrvekDB::StoreTreeChange()
{
    const bool wasReadOnly = document_->TemplateReadOnly;
    // The new state is pushed to the undo history and stored at once.
    document_->TreeChanged();
    Pane->TreeRebuilt();
    UpdateUndoActions();
    // A refused store leaves the template read-only: its editing commands go.
    if (document_->TemplateReadOnly != wasReadOnly)
        UpdateActions();
}

TCell* TfOrvekDB::ShownRoot()
{
    return document_ ? document_->RootCell : nullptr;
}

bool TfOrvekDB::PauseTimer()
{
    const bool running = Timer1->isActive();
    Timer1->stop();
    return running;
}

void TfOrvekDB::ResumeTimer(bool running)
{
    if (running && isVisible())
        Timer1->start();
}

bool TfOrvekDB::TimerRunning()
{
    return Timer1->isActive();
}

int TfOrvekDB::SelectedItemCount()
{
    FolderList->CollectSelectedIds();
    return int(FolderList->SelectedIds.size());
}

} // namespace orvek
