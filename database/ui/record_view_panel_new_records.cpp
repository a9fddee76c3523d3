/*
 * Makes records from templates. The three entry actions each build a TTemplatePickRequest, and
 * NewRecordFromTemplate runs TemplatePicker. The picker returns the hand-over fields, and the
 * record is appended from the transfer file. The panel then selects the new record's folder,
 * rebuilds the list, and either shows the record or leaves the loading to the main window.
 * TPickScope restores the shared zoom and highlight values on every exit. GoToRecord brings up a
 * record that an import filled and applies the import to its tree.
 */
#include "database/ui/record_view_panel.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/record_handover.h"
#include "database/record_load.h"
#include "database/record_writes.h"
#include "database/template_storage.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/template_pick.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"
#include "platform/ui/access_keys.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>

namespace orvek {

bool PickTemplateForRecord(const TTemplatePickRequest& request, THandOverFields& fields)
{
    // An example's template is shown in its own folder; without it there is nothing to
    // pick: another template must not pass for the example.
    const int result = request.Source == TNewRecordSource::Example
        ? PickExample(request.Caption, request.Folder, request.FileName)
        : PickTemplate(request.TemplateID, request.Caption);
    // Fields are copied from TemplateWindowHandOver only when the window closed with OK.
    if (result != kTemplateWindowOk)
        return false;
    fields = TemplateWindowHandOver;
    return true;
}

namespace {

// Keeps what the template window changes while it is open for a pick (the shared zoom,
// the highlight mode, the load flag) and puts it back on every exit path.
class TPickScope {
public:
    // The values are captured at construction. TreeLoadInProgress is raised only for non-example
    // picks, and only those lower it again.
    explicit TPickScope(bool example)
        : example_(example)
        , highlight_(HighlightMode)
        , zoomPreset_(ZoomPresetIndex)
        , zoom_(ZoomCoefficient)
    {
        if (!example_)
            TreeLoadInProgress = true;
    }
    ~TPickScope()
    {
        HighlightMode = highlight_;
        ZoomPresetIndex = zoomPreset_;
        ZoomCoefficient = zoom_;
        if (!example_)
            TreeLoadInProgress = false;
    }
    // Copying is disabled, so the restore runs exactly once.
    TPickScope(const TPickScope&) = delete;
    TPickScope& operator=(const TPickScope&) = delete;

private:
    bool example_;
    quint8 highlight_;
    int zoomPreset_;
    double zoom_;
};

} // namespace

void RecordViewPanel::ActionNewRecFromTemplateTreeExecute()
{
    TTemplatePickRequest request;
    request.Caption = WithoutAccessKey(ActionNewRecFromTemplateTree->text());
    NewRecordFromTemplate(request);
}

void RecordViewPanel::ActionShowSourceTemplateFromDBExecute()
{
    const int row = View().CurrentRow();
    // Without a current row there is no source template to show.
    if (row < 0)
        return;
    TTemplatePickRequest request;
    request.Source = TNewRecordSource::SourceTemplate;
    // A record without a source template gives 0, which makes the picker start on its first row.
    request.TemplateID = View().Field(row, RecordAnswerFieldNumber(QStringLiteral("FromTemplateID"))).toInt();
    request.Caption = WithoutAccessKey(ActionShowSourceTemplateFromDB->text());
    NewRecordFromTemplate(request);
}

void RecordViewPanel::ImportExampleAsRecord(const QString& folder, const QString& fileName)
{
    TTemplatePickRequest request;
    request.Source = TNewRecordSource::Example;
    request.Caption = WithoutAccessKey(ActionNewRecFromTemplateTree->text());
    request.Folder = folder;
    request.FileName = fileName;
    NewRecordFromTemplate(request);
}

void RecordViewPanel::NewRecordFromTemplate(const TTemplatePickRequest& request)
{
    const bool example = request.Source == TNewRecordSource::Example;
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    if (!example && window && window->FSummaryShown())
        window->ActionShowHideSummaryWindowExecute();
    // The scope lives until the function returns, so the shared values come back only after the
    // record is shown.
    const TPickScope scope(example);
    if (window) {
        if (window->FModified())
            window->SaveRecordDiagram();
        window->ResetUndo();
    }
    const QString transferFile = TransferFileName();
    // A stale transfer file is removed, so a file that exists after the pick can only come from
    // this pick.
    QFile::remove(transferFile);

    THandOverFields fields;
    // An empty picker counts as no pick.
    const bool picked = TemplatePicker && TemplatePicker(request, fields);
    // The window used the shared view switches; the main window takes its own back.
    const auto restoreView = [window] {
        if (window)
            window->RestoreViewState();
    };
    // Both an OK and a written transfer file are required.
    if (!picked || !QFile::exists(transferFile)) {
        restoreView();
        return;
    }

    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TNewRecord record = NewRecordInShownFolder();
    record.FromTemplateID = fields.HandOverTemplateID;
    record.TemplateName = fields.HandOverTemplateName;
    record.RecordName = fields.HandOverRecordName;
    record.SampleID = fields.HandOverSampleID;
    QSqlDatabase db = RecordsDatabase();
    QString error;
    // A negative ID means failure, with the reason in error; the transfer file is removed either
    // way.
    const qint64 id = AppendRecordFromFile(db, record, transferFile, &error);
    QFile::remove(transferFile);
    QApplication::restoreOverrideCursor();
    if (id < 0) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        restoreView();
        return;
    }
    // The folder is selected before the query is rebuilt, so the new record is in the list that
    // RefreshGrid searches.
    SelectFolderOfNewRecord(int(id), record.FolderID);
    View().CurrentFolderID = FolderList->SelectedFolderID();
    View().BuildTreeQuery();
    View().ApplyTreeQuery();
    RefreshGrid(int(id));
    // An example record is not loaded here. The main window's reload request picks up the grid's
    // new current row.
    if (example) {
        // The tick leaves the shown record through its record-change path and loads the
        // new row, which is current in the grid now.
        if (window) {
            window->RequestRecordReload();
            window->RestoreViewState();
            window->UpdateActions(1);
            window->SetLoadedFromTemplate(true);
        }
        return;
    }
    // Any other new record is loaded here and marked as made from a template, and then the summary
    // action runs.
    ShowCurrentRecord(true);
    if (window) {
        window->RestoreViewState();
        window->UpdateActions(1);
        window->ActionSuhrnVelicinExecute();
    }
}

void RecordViewPanel::SelectFolderOfNewRecord(int recordID, const QString& folderId)
{
    // Only the folder view needs a change of folder, and only when the record lies outside the
    // shown folder.
    if (View().ViewMode == kItemsOfFolder && folderId != View().CurrentFolderID)
        FolderList->SelectFolderOfItem(recordID);
}

void RecordViewPanel::ShowCurrentRecord(bool fromTemplate)
{
    const int row = View().CurrentRow();
    if (row < 0)
        return;
    // The record number is the row plus one: row 0 is record 1.
    CurrentRecordID = View().RowID(row);
    MainWindowService* window = MainWindow();
    if (window) {
        window->SetLastRecNo(row + 1);
        window->SetLoadedFromTemplate(fromTemplate);
    }
    QSqlDatabase db = RecordsDatabase();
    // The load comes before the undo reset and snapshot, so the first undo state is the loaded
    // record.
    LoadRecordDiagram(db, CurrentRecordID);
    ActionShowSourceTemplateFromDB->setEnabled(
        View().Field(row, RecordAnswerFieldNumber(QStringLiteral("FromTemplateID"))).toInt() > 0);
    if (window) {
        window->ResetUndo();
        window->PushUndoSnapshot();
    }
}

void RecordViewPanel::GoToRecord(
    int targetID, const QString& targetName, const std::function<bool(TCell& root)>& applyImport)
{
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    const int nameField = RecordAnswerFieldNumber(QStringLiteral("NazovMerania"));
    const auto currentName = [this, nameField] { return View().Field(View().CurrentRow(), nameField).toString(); };

    // When the target is already current, nothing is reloaded; a name that differs only produces
    // warning 1100.
    if (View().CurrentRow() >= 0 && View().CurrentRowID() == targetID) {
        if (currentName() != targetName)
            MessageDlg(GetString(1100, { currentName(), targetName }), TMsgDlgType::mtWarning, mbCancel);
    } else {
        FolderList->ShowRecordNumber();
        bool stopped = false;
        TCell* root = window ? window->FRootCell() : nullptr;
        // The question is asked only for a changed diagram with at least one child cell. Yes saves
        // and stops if the save fails; No drops the modified flag; Cancel stops.
        if (window && window->FModified() && root && root->ChildCount() > 0) {
            const int answer = MessageDlg(GetString(115), TMsgDlgType::mtConfirmation, mbYesNoCancel);
            if (answer == mrYes) {
                if (!window->SaveRecordDiagram()) {
                    MessageDlg(GetString(648), TMsgDlgType::mtError, mbOK);
                    stopped = true;
                }
            } else if (answer == mrNo) {
                window->SetModified(false);
            } else {
                stopped = true;
            }
        }
        if (!stopped) {
            FolderList->SelectFolderOfItem(targetID);
            View().CurrentFolderID = FolderList->SelectedFolderID();
            View().BuildTreeQuery();
            View().ApplyTreeQuery();
            RefreshGrid(targetID);
            DBGrid_Tree->setFocus();
            ShowCurrentRecord(false);
        } else if (window && window->FLastRecNo() > 0) {
            // When stopped, the grid goes back to the shown record: FLastRecNo is 1-based, so
            // number 5 selects row 4.
            View().SetCurrentRow(window->FLastRecNo() - 1);
            SyncGridToView();
        }
        if (window)
            window->UpdateActions(View().RowCount() > 0 ? 1 : 0);
    }

    TCell* root = window ? window->FRootCell() : nullptr;
    // The import is applied only when the target is now current under the expected name and the
    // callback reports a change; that change then becomes an undo step and marks the diagram
    // modified.
    if (root && View().CurrentRow() >= 0 && View().CurrentRowID() == targetID && currentName() == targetName
        && applyImport && applyImport(*root)) {
        window->PushUndoSnapshot();
        window->SetModified(true);
    }
}

} // namespace orvek
