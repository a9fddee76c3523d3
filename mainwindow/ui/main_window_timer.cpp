// The main window's 100 ms timer: what the tick (TMainTick) reads from the window and
// does on it (the display requests are the diagram pane's), and what the pane reads
// from the window.

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/ui/db_navigator.h"
#include "core/ui/hidden_while_rebuilt.h"
#include "database/record_view.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/record_view_panel.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "engine/ui/diagram_view.h"
#include "mainwindow/main_document.h"
#include "mainwindow/main_tick.h"
#include "mainwindow/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

namespace orvek {

// TickHost adapts the window to the interface that TMainTick drives. Each override either reads
// the record view, folder list, grid selection or pane, or forwards an action to them. It holds a
// reference to the window, and the destructor resets it only after the tick that uses it.
class TfOrvek1::TickHost : public TMainTickHost {
public:
    explicit TickHost(TfOrvek1& window)
        : w(window)
    {
    }

    bool IsActiveWindow() override
    {
        // A probe set on the window replaces the focus test. Without one, the window counts as
        // active only while it is visible and active.
        if (w.ActiveWindowProbe)
            return w.ActiveWindowProbe();
        return w.isVisible() && w.isActiveWindow();
    }
    bool RecordQueryOpen() override { return w.RecordPanel->View().Active(); }
    int RowCount() override { return w.RecordPanel->View().RowCount(); }
    int CurrentRowID() override { return w.RecordPanel->View().CurrentRowID(); }
    // The view's row index is zero-based, so index 4 reports as row 5, and a current row of -1
    // reports as 0.
    int CurrentRowNo() override { return w.RecordPanel->View().CurrentRow() + 1; }
    int CurrentRowFromTemplateID() override
    {
        TRecordView& view = w.RecordPanel->View();
        // With no current row there is no field to read, so the template id is 0.
        if (view.CurrentRow() < 0)
            return 0;
        return view.Field(view.CurrentRow(), RecordAnswerFieldNumber(QStringLiteral("FromTemplateID"))).toInt();
    }
    int SelectedCount() override
    {
        // Without multi-select, one record counts as selected whenever the view has rows. With
        // multi-select the grid's selected rows are counted, or 0 if it has no selection model.
        if (!w.RecordPanel->FolderList->MultiSelect)
            return RowCount() > 0 ? 1 : 0;
        const QItemSelectionModel* selection = w.RecordPanel->DBGrid_Tree->selectionModel();
        return selection ? int(selection->selectedRows().size()) : 0;
    }
    bool MultiSelectMode() override { return w.RecordPanel->FolderList->MultiSelect; }
    bool SummaryClosedByUser() override { return w.Pane->SummaryClosedByUser(); }

    void SetTimerRunning(bool running) override
    {
        if (running)
            w.Timer1->start();
        else
            w.Timer1->stop();
    }
    void UncheckSummary() override { w.Pane->UncheckSummary(); }
    void TidyRecordView(bool oneRowSelected) override
    {
        w.RecordPanel->DBTreeView->setRootIsDecorated(true);
        // The copy action is only switched on here, never off, and only when exactly one row is
        // selected.
        if (oneRowSelected && !w.RecordPanel->ActionUrobitKopiuZaznamu->isEnabled())
            w.RecordPanel->ActionUrobitKopiuZaznamu->setEnabled(true);
    }
    void ShowNoDiagram() override { w.ShowNoDiagram(); }
    void ShowRecordNumber(int rowNo, int rowCount) override
    {
        w.RecordPanel->DBNavigator_Tree->ShowRecordNumber(rowNo, rowCount);
    }
    TShownRecordLoad LoadRecordDiagram(int id) override
    {
        TShownRecordLoad load;
        // The diagram is made visible before loading, so a tree loaded into a hidden diagram
        // shows. Loaded is true only when LoadShownRecord succeeds, and that call writes the error
        // and tree texts.
        w.Pane->Diagram->setVisible(true);
        load.Loaded = w.LoadShownRecord(id, &load.Error, &load.TreeText);
        return load;
    }
    void RefreshSummary() override { w.Pane->RefreshSummary(); }
    void EnableSourceTemplateAction(bool enabled) override
    {
        w.RecordPanel->ActionShowSourceTemplateFromDB->setEnabled(enabled);
    }
    void MoveGridToRow(int rowNo) override
    {
        // rowNo is one-based, as CurrentRowNo gives it, so row 5 reads the id of view row 4;
        // locating that id in the folder list moves the grid.
        int id = w.RecordPanel->View().RowID(rowNo - 1);
        w.RecordPanel->FolderList->LocateItem(id);
    }
    void SetPickCursor(bool help) override
    {
        TDiagramView* diagram = w.Pane->Diagram;
        // Only the what's-this cursor is removed; any other cursor on the diagram stays.
        if (help)
            diagram->setCursor(Qt::WhatsThisCursor);
        else if (diagram->cursor().shape() == Qt::WhatsThisCursor)
            diagram->unsetCursor();
    }
    void TreeChangedPages() override
    {
        // A changed tree marks the data as changed since the last backup, marks the short report
        // and formula page stale, and refreshes the equations page at once.
        DataChangedSinceBackup = true;
        w.Pane->ShortReportStale = w.Pane->FormulaPageStale = true;
        w.Pane->RefreshEquationsPage();
    }
    void RunDisplayRequest(TDisplayRequest request) override { w.Pane->RunDisplayRequest(request); }
    void ShowCellProperties() override
    {
        if (w.ShowCellPropertiesHandler)
            w.ShowCellPropertiesHandler();
    }

private:
    TfOrvek1& w;
};

TCell* TfOrvek1::ShownRoot()
{
    return document_ ? document_->RootCell : nullptr;
}

bool TfOrvek1::TimerRunning()
{
    return Timer1->isActive();
}

void TfOrvek1::DiagramBackgroundClicked()
{
    FPopupCell = nullptr;
    ClearCellCommands();
}

int TfOrvek1::SelectedItemCount()
{
    // The ids are collected afresh before counting, so the count matches the grid at the moment of
    // the call.
    RecordPanel->FolderList->CollectSelectedIds();
    return int(RecordPanel->FolderList->SelectedIds.size());
}

void TfOrvek1::StartTimerLoop(std::function<quint32()> clock)
{
    // This must run before Timer1 first fires, because Timer1Timer uses tick_ without checking it.
    // The clock supplies the tick's time.
    tickHost_ = std::make_unique<TickHost>(*this);
    tick_ = std::make_unique<TMainTick>(*tickHost_, *document_, std::move(clock));
    connect(Timer1, &QTimer::timeout, this, &TfOrvek1::Timer1Timer);
}

TfOrvek1::~TfOrvek1()
{
    // The timer stops first so no tick runs during teardown. The tick is reset before its host
    // because the tick holds a reference to the host.
    Timer1->stop();
    FormDestroy();
    if (contentBuilt_) {
        Pane->DetachHost();
        // The record list stands in a panel of the window but belongs to the record
        // panel, which still uses it while it is destroyed: it goes with it.
        RecordPanel->Panel_RecordList->setParent(RecordPanel->FolderList);
    }
    tick_.reset();
    tickHost_.reset();
    // The global pointer is cleared only when it points to this window.
    if (fOrvek1 == this)
        fOrvek1 = nullptr;
}

void TfOrvek1::Timer1Timer()
{
    tick_->Timer1Timer();
    // The undo actions are updated after every tick, so Undo and Redo follow whatever the tick did
    // to the document.
    UpdateUndoActions();
}

bool TfOrvek1::StopMainTimer()
{
    // Returns whether the timer was running, for a later RestoreMainTimer, as the undo step does
    // around its rebuild.
    const bool running = Timer1->isActive();
    Timer1->stop();
    return running;
}

void TfOrvek1::RestoreMainTimer(bool running)
{
    // Only a timer that was running restarts, and never before the first activation or while
    // closing.
    if (running && !FFirstActivation && !FClosing)
        Timer1->start();
}

void TfOrvek1::RequestRecordReload()
{
    tick_->RequestReload();
}

int TfOrvek1::FLastRecNo()
{
    // The last record number is held by the tick, not by the window; these accessors need
    // StartTimerLoop to have run.
    return tick_->FLastRecNo;
}

void TfOrvek1::SetLastRecNo(int row)
{
    tick_->FLastRecNo = row;
}

} // namespace orvek
