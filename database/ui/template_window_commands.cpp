// The template window's commands on templates: new templates (from an equation, from
// model files, as a copy), the head, delete, export, history, the selection and moves,
// the hand-over to the main window, the validation examples, the report outputs and the
// cell-properties and summary-of-quantities dialogs. The rules live in the template
// storage, hand-over and report-output routines; the handlers ask the user, call them
// and show the result in the list.

#include "core/common_vars.h"
#include "core/dates.h"
#include "core/drawing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/folder_table_cursor.h"
#include "database/record_handover.h"
#include "database/template_document.h"
#include "database/template_handover.h"
#include "database/template_list.h"
#include "database/template_query.h"
#include "database/template_storage.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/diagram_pane.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/history_window.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/template_window.h"
#include "database/ui/vx_db_grid.h"
#include "database/validation_examples.h"
#include "engine/cell.h"
#include "engine/equation_info.h"
#include "engine/ui/diagram_view.h"
#include "platform/dialogs.h"
#include "platform/sql_database.h"
#include "platform/ui/access_keys.h"
#include "platform/ui/rich_edit98.h"
#include "richtext/report_output.h"
#include "richtext/ui/report_output.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace orvek {

namespace {

QDate DateOfField(const QVariant& value)
{
    // A date or date-time value is used as it is. Any other value is read by its first ten
    // characters as an ISO date, so a text of the form yyyy-MM-dd hh:mm keeps only its day part. A
    // null, empty or unreadable value gives today's date.
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return value.toDate();
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? date : QDate::currentDate();
}

// Stops the window's timer for the life of a command and starts it again after, when
// the window is shown.
class TimerPause {
public:
    explicit TimerPause(TfOrvekDB* window)
        : window_(window)
    {
        window_->Timer1->stop();
    }
    ~TimerPause()
    {
        // Visibility is checked when the command ends, so a window hidden or closed during the
        // command keeps its timer stopped.
        if (window_->isVisible())
            window_->Timer1->start();
    }

private:
    TfOrvekDB* window_;
};

} // namespace

// While the list shows a group's templates, new templates go to folder "0". Otherwise they go to
// the folder NewItemFolder gives for the current one.
TTemplateTarget TfOrvekDB::NewTemplateTarget() const
{
    TTemplateTarget target;
    target.GroupID = CurrentGroupID;
    target.UserID = CurrentUserID;
    target.FolderColumn = list_->FolderColumn;
    target.FolderID
        = list_->ViewMode == kTemplatesOfGroup ? QStringLiteral("0") : NewItemFolder(list_->CurrentFolderID);
    return target;
}

QVariant TfOrvekDB::CurrentRowField(int field)
{
    // Read from the table by the row's ID: the head as stored now, whatever the list's
    // answer holds.
    static const char* const columns[] = { nullptr, "ID", "CreatedBy", "TemplateName", "CreateDate", "MainEquation" };
    const int id = CurrentRowID();
    // Slot 0 of the columns is empty so that field numbers index directly: 2 is CreatedBy, 3
    // TemplateName, 4 CreateDate. No current row, a field outside 1 to 5, a failed query or a
    // missing row each give a null value, which callers turn into an empty text.
    if (id <= 0 || field < 1 || field > 5)
        return QVariant();
    QSqlDatabase db = RecordsDatabase();
    QSqlQuery query(db);
    return ExecBound(query,
               QStringLiteral("SELECT ") + QuoteName(QLatin1String(columns[field]))
                   + QStringLiteral(" FROM TemplateDB WHERE ID = ?"),
               { id })
            && query.next()
        ? query.value(0)
        : QVariant();
}

void TfOrvekDB::ShowTemplate(int templateId)
{
    // A new template made while the deleted ones are shown lies in another folder.
    if (list_->ViewMode == kTemplatesOfFolder)
        FolderList->SelectFolderOfItem(templateId);
    // The list is rebuilt from scratch so that a template just added or changed appears. It is
    // located only when the list has rows.
    BuildTemplateQuery();
    if (ListRowCount() > 0)
        RefreshGrid(templateId);
    CurrentTemplateID = 0; // the tick loads the current row
    UpdateActions();
}

void TfOrvekDB::ConnectTemplateCommands()
{
    // Binds an action to a member handler with the window as context, so the connection ends with
    // the window.
    const auto on = [this](QAction* action, void (TfOrvekDB::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(ActionCloseWindowandAddTemplateToDB, &TfOrvekDB::ActionCloseWindowandAddTemplateToDBExecute);
    on(ActionNewRecFromNewTree, &TfOrvekDB::ActionNewRecFromNewTreeExecute);
    on(ActionNewRecFromFileTree, &TfOrvekDB::ActionNewRecFromFileTreeExecute);
    on(ActionUrobitKopiuZaznamu, &TfOrvekDB::CopyTemplateAsNew);
    on(ActionEditRecord, &TfOrvekDB::ActionEditRecordExecute);
    on(ActionDeleteRecord, &TfOrvekDB::ActionDeleteRecordExecute);
    on(ActionExportTreeToFileAs, &TfOrvekDB::ActionExportTreeToFileAsExecute);
    on(ActionShowHistory, &TfOrvekDB::ActionShowHistoryExecute);
    on(ActionZobrazitVlastnostiBuniek, &TfOrvekDB::ActionZobrazitVlastnostiBuniekExecute);
    on(ActionSuhrnVelicin, &TfOrvekDB::ActionSuhrnVelicinExecute);
    connect(ActionVyberPreReport, &QAction::triggered, this,
        [this] { Pane->RunReportSelection(WithoutAccessKey(ActionVyberPreReport->text())); });
    // A double click in the list edits the template's head, when that is allowed.
    connect(DBGrid_Template, &QAbstractItemView::doubleClicked, this, [this] {
        // The action's enabled state already carries the rights and state checks, so a double
        // click can do no more than the menu entry.
        if (ActionEditRecord->isEnabled())
            ActionEditRecord->trigger();
    });

    Pane->ConnectOutputActions(
        { ActionCopyFullReport, ActionReportPrint, ActionReportPrintPreview, ActionFullReportSaveToFile },
        { ActionCopyShortReport, ActionShortReportPrint, ActionShortReportPrintPreview, ActionShortReportSaveToFile },
        { ActionCopyTemplate, ActionTemplatePrint, ActionTemplatePrintPreview, ActionTemplateSaveAs });

    TReportOutput::Hooks hooks;
    // The hooks read the row when a report is made, not when they are set. Each output therefore
    // carries the head of the template current at that moment.
    hooks.ShortHead = [this] {
        return TemplateShortReportHead(CurrentRowField(3).toString(), CurrentRowField(2).toString(),
            DateToShortText(DateOfField(CurrentRowField(4))));
    };
    hooks.FullHead = [this] {
        return TemplateFullReportHead(CurrentRowField(2).toString(), DateToShortText(DateOfField(CurrentRowField(4))),
            CurrentRowField(3).toString());
    };
    hooks.PreviewHeader = [this] { return CurrentRowField(3).toString(); };
    QFont footer(QStringLiteral("Arial"), 8);
    footer.setItalic(true);
    hooks.CopiedFullReportFooterFont = footer;
    Pane->CreateReportOutput(hooks);
}

// ---- Hand-over

void TfOrvekDB::ActionCloseWindowandAddTemplateToDBExecute()
{
    FolderList->CollectSelectedIds();
    // A first check on the number of selected templates, with no cell, can refuse before anything
    // is saved.
    if (CheckHandOver(static_cast<int>(FolderList->SelectedIds.size()), nullptr) == THandOverStep::Refused)
        return;
    // Reset so that any return before the hand-over completes leaves no template handed over.
    HandOverTemplateID = 0;
    // Unsaved changes to the diagram are stored before the hand-over.
    if (document_->TemplateModified)
        document_->SaveTemplateDiagram();
    TCell* root = document_->RootCell;
    if (!root)
        return;
    // The second check, on the root cell, picks the step: stay open, refuse, close with cancel, or
    // go on to ask for the record's head.
    switch (CheckHandOver(1, root)) {
    case THandOverStep::StayOpen:
    case THandOverStep::Refused:
        return;
    case THandOverStep::CancelPick:
        done(kTemplateWindowCancel);
        return;
    case THandOverStep::AskRecordHead:
        break;
    }
    // A record the user cannot be named the author of is refused before anything is
    // typed; the window stays open.
    if (const QString problem = AuthorNameProblem(CurrentUserName); !problem.isEmpty()) {
        MessageDlg(problem, TMsgDlgType::mtError, mbOK);
        return;
    }

    TimerPause pause(this);
    TfEditRecordHead dialog(this);
    dialog.setWindowTitle(GetString(761));
    // The date is today's and cannot be changed; the author is the current user.
    dialog.Edit_Datum->setDate(QDate::currentDate());
    dialog.Edit_Datum->setEnabled(false);
    dialog.Edit_Vytvoril->setText(CurrentUserName);
    dialog.Label_Nazov->setText(GetString(359));
    dialog.Edit_NazovMerania->clear();
    dialog.Edit_SampleID->clear();
    // Cleared so that a cancelled dialog leaves no name or sample from an earlier hand-over.
    HandOverRecordName.clear();
    HandOverSampleID.clear();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const THandOverHead head { dialog.Edit_Datum->date(), dialog.Edit_NazovMerania->text(),
        dialog.Edit_SampleID->text() };
    THandOverFields fields;
    if (!CompleteHandOver(*root, CurrentRowID(), CurrentRowField(3).toString(), head, fields))
        return; // the reason was shown; the window stays open
    // The window's own copies are set only after CompleteHandOver succeeds.
    HandOverTemplateID = fields.HandOverTemplateID;
    HandOverTemplateName = fields.HandOverTemplateName;
    HandOverRecordName = fields.HandOverRecordName;
    HandOverSampleID = fields.HandOverSampleID;
    HandOverDate = fields.HandOverDate;
    // The record list appends the new record with these values after the window closed.
    TemplateWindowHandOver = fields;
    done(kTemplateWindowOk);
}

// ---- New templates

void TfOrvekDB::ActionNewRecFromNewTreeExecute()
{
    EquationDialogService* equations = EquationDialog();
    // Edit rights are the levels 1 to 3, and the equation dialog service must be present.
    if (!equations || CurrentUserRights < 1 || CurrentUserRights > 3)
        return;
    TimerPause pause(this);
    // A new template is the user's to fill whole, whatever the template shown (one in
    // use is read-only): the dialog opens editable, and a cancel leaves the edit level
    // as it was.
    const int keptEditMode = EditMode;
    // EditMode stays 2 after an accepted dialog, even when building the records or storing the
    // tree fails afterwards.
    EditMode = 2;
    SaveAndResetUndo();
    TNewEquationDialogData data;
    // The equation cell's name is the template's name.
    data.CellNameMaxLength = FieldSize(QStringLiteral("TemplateDB"), QStringLiteral("TemplateName"));
    // The dialog can consult this check with what was typed. The database handle is taken at each
    // call.
    data.Refusal = [](const TNewEquationDialogData& typed) {
        QSqlDatabase db = RecordsDatabase();
        return NewTemplateTextsProblem(db, typed);
    };
    const QString caption
        = GetString(236) + QStringLiteral(" (") + WithoutAccessKey(ActionNewRecFromNewTree->text()) + QLatin1Char(')');
    if (!equations->RunNewEquationDialog(caption, data)) {
        EditMode = keptEditMode;
        return;
    }
    EditMode = 2;
    TPrenosInfoDoNovejBunky equationCell;
    TInfo_o_bunkach_typu_velicina quantities;
    // A false answer returns quietly. The template is added only when both the equation cell and
    // the quantities were built.
    if (!NewTemplateRecords(data, equationCell, quantities))
        return;
    // The tree is owned here and freed when the handler returns, after it was stored as a new
    // template.
    std::unique_ptr<TCell> tree = PrazdnyStrom(equationCell, quantities);
    QSqlDatabase db = RecordsDatabase();
    int newId = 0;
    QString error;
    if (!AddTreeAsTemplate(db, NewTemplateTarget(), *tree, newId, &error)) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    // Marked for backup only after the insert succeeded.
    DataChangedSinceBackup = true;
    ShowTemplate(newId);
}

void TfOrvekDB::ActionNewRecFromFileTreeExecute()
{
    if (CurrentUserRights < 1 || CurrentUserRights > 3)
        return;
    TimerPause pause(this);
    // An empty or missing folder falls back to the program's folder.
    if (TreesDir.isEmpty() || !QDir(TreesDir).exists())
        TreesDir = AppDir;
    FileDialogRequest request;
    request.caption = WithoutAccessKey(ActionNewRecFromFileTree->text());
    request.filter = DiagramFileFilter(QStringLiteral("stm"));
    request.initialDir = TreesDir;
    request.defaultExt = QStringLiteral("stm");
    if (!OpenFileDialog(request))
        return;
    // Several chosen files come one per line.
    const QStringList files = request.fileName.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (files.isEmpty())
        return;
    SaveAndResetUndo();
    EditMode = 2;
    // The next file dialog opens in the folder of the first chosen file.
    TreesDir = QFileInfo(files.first()).absolutePath();
    QSqlDatabase db = RecordsDatabase();
    const TImportResult result = ImportModelFiles(db, NewTemplateTarget(), CurrentUserName, files, request.caption);
    if (result.Added > 0)
        DataChangedSinceBackup = true;
    // The list is refreshed even when nothing was added. The message is a warning when any file
    // failed and information otherwise; an empty text shows nothing.
    ShowTemplate(result.FirstID);
    const QString message = result.MessageText();
    if (!message.isEmpty())
        MessageDlg(message, result.Failed.isEmpty() ? TMsgDlgType::mtInformation : TMsgDlgType::mtWarning, mbOK);
}

void TfOrvekDB::CopyTemplateAsNew()
{
    // The copy is made from the tree in memory. The author comes from the current row and can be
    // edited; the name comes from CopyNameProposal.
    TCell* root = document_->RootCell;
    if (!root || CurrentUserRights < 1 || CurrentUserRights > 3)
        return;
    TimerPause pause(this);
    TfEditRecordHead dialog(this);
    dialog.ForTemplate();
    dialog.setWindowTitle(GetString(906));
    dialog.Edit_Datum->setDate(QDate::currentDate());
    dialog.Edit_Datum->setEnabled(false);
    dialog.Edit_Vytvoril->setText(CurrentRowField(2).toString());
    dialog.Label_Nazov->setText(GetString(383));
    dialog.Edit_NazovMerania->setText(CopyNameProposal(CurrentRowField(3).toString()));
    dialog.Edit_SampleID->clear();
    dialog.Edit_SampleID->setVisible(false);
    dialog.Label_SampleID->setVisible(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QSqlDatabase db = RecordsDatabase();
    int newId = 0;
    QString error;
    // The orvek:: qualifier reaches the storage routine of the same name instead of this handler.
    if (!orvek::CopyTemplateAsNew(db, NewTemplateTarget(), *root, dialog.Edit_Vytvoril->text(),
            dialog.Edit_NazovMerania->text(), newId, &error)) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    DataChangedSinceBackup = true;
    SetStatusText(0, 0, QString());
    ShowTemplate(newId);
}

// ---- Head, delete, export, history

void TfOrvekDB::ActionEditRecordExecute()
{
    // Needs edit rights and a loaded template. The in-use check may then offer a copy instead.
    if (CurrentUserRights < 1 || CurrentUserRights > 3 || CurrentTemplateID <= 0)
        return;
    TimerPause pause(this);
    if (!MayChangeTemplate())
        return;
    const int id = CurrentTemplateID;
    const QString name = CurrentRowField(3).toString();
    const QDate date = DateOfField(CurrentRowField(4));
    TfEditRecordHead dialog(this);
    dialog.ForTemplate();
    dialog.setWindowTitle(GetString(905));
    dialog.Edit_Datum->setDate(date);
    dialog.Edit_Datum->setEnabled(false);
    dialog.Edit_Vytvoril->setText(CurrentRowField(2).toString());
    dialog.Label_Nazov->setText(GetString(383));
    dialog.Edit_NazovMerania->setText(name);
    dialog.Edit_SampleID->clear();
    dialog.Edit_SampleID->setVisible(false);
    dialog.Label_SampleID->setVisible(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An unchanged head writes nothing. Since the date field is disabled, in practice only a new
    // name gets through.
    if (dialog.Edit_Datum->date() == date && dialog.Edit_NazovMerania->text() == name)
        return;
    QSqlDatabase db = RecordsDatabase();
    QString error;
    // A template found in use at write time gets the same text as MayChangeTemplate, shown as
    // information. A missing row or a failed write shows the error text.
    switch (WriteTemplateHead(db, id, dialog.Edit_Datum->date(), dialog.Edit_NazovMerania->text(), &error)) {
    case THeadEditOutcome::Written:
        break;
    case THeadEditOutcome::InUse:
        MessageDlg(GetString(636), TMsgDlgType::mtInformation, mbOK);
        return;
    case THeadEditOutcome::Missing:
    case THeadEditOutcome::Failed:
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    // After a written head, the diagram is stored and the row shown again.
    document_->SaveTemplateDiagram();
    ShowTemplate(id);
}

void TfOrvekDB::ActionDeleteRecordExecute()
{
    if (CurrentUserRights < 1 || CurrentUserRights > 3)
        return;
    TimerPause pause(this);
    FolderList->CollectSelectedIds();
    const QVector<qint64>& selected = FolderList->SelectedIds;
    if (selected.isEmpty())
        return;
    // Templates are deleted for good only in the deleted folder outside the group view, and only
    // after the user confirms. Elsewhere the templates go to DeleteTemplates without a question.
    const bool inBin = list_->ViewMode != kTemplatesOfGroup && list_->CurrentFolderID == QLatin1String(kDeletedFolder);
    const int count = static_cast<int>(selected.size());
    if (inBin
        && MessageDlg(
               DeleteForGoodQuestion(count), count == 1 ? TMsgDlgType::mtConfirmation : TMsgDlgType::mtWarning, mbYesNo)
            != mrYes)
        return;
    // The row after the current one is shown afterwards.
    const int row = CurrentRow();
    // With five rows and row 2 current, this is the ID of row 3. With row 4 current it is also the
    // ID of row 3; with a single row it is 0.
    const int next = row + 1 < ListRowCount() ? ListRowID(row + 1) : (row > 0 ? ListRowID(row - 1) : 0);
    // The shown template is stored and this user's lock released before its row goes.
    document_->ClearDiagram();
    QSqlDatabase db = RecordsDatabase();
    const TDeleteResult result
        = DeleteTemplates(db, QList<int>(selected.begin(), selected.end()), inBin, list_->FolderColumn, CurrentUserID);
    if (!result.Ok) {
        MessageDlg(result.Error, TMsgDlgType::mtError, mbOK);
        // On failure, the first selected template is shown again.
        ShowTemplate(int(selected.value(0)));
        return;
    }
    if (result.Moved + result.Deleted > 0)
        DataChangedSinceBackup = true;
    // Kept templates matter only in the deleted folder; elsewhere the list is taken as empty.
    const QList<int> kept = inBin ? result.Kept : QList<int>();
    BuildTemplateQuery();
    // An emptied list clears the diagram and skips the grid refresh.
    if (ListRowCount() == 0) {
        ClearDiagram();
        return;
    }
    // The first kept template becomes current; otherwise the neighbour worked out before the
    // delete does.
    RefreshGrid(kept.isEmpty() ? next : kept.first());
    CurrentTemplateID = 0;
    if (!kept.isEmpty()) {
        MessageDlg(KeptTemplatesText(count, static_cast<int>(kept.size())), TMsgDlgType::mtWarning, mbCancel);
        // With several kept templates, multi-selection is switched on first, since several rows
        // cannot be selected without it.
        if (kept.size() > 1) {
            // The kept templates stay selected, so that the user sees which they are.
            if (!FolderList->MultiSelect)
                ActionEnableDisableMultiselection->trigger();
            QItemSelectionModel* selection = DBGrid_Template->selectionModel();
            selection->clearSelection();
            for (int r = 0; r < ListRowCount(); ++r)
                if (kept.contains(ListRowID(r)))
                    selection->select(
                        DBGrid_Template->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Read again so that SelectedIds, which the cell painter reads for its colours,
            // matches the new selection.
            FolderList->CollectSelectedIds();
        }
    }
    UpdateActions();
}

void TfOrvekDB::ActionExportTreeToFileAsExecute()
{
    FolderList->CollectSelectedIds();
    // Only one template can be exported at a time, because export works on the tree shown; more
    // selected rows are refused.
    if (FolderList->SelectedIds.size() > 1) {
        MessageDlg(GetString(924), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    TCell* root = document_->RootCell;
    if (!root)
        return;
    TimerPause pause(this);
    ExportTreeToFile(*root, CurrentRowField(3).toString(), WithoutAccessKey(ActionExportTreeToFileAs->text()));
}

void TfOrvekDB::ActionShowHistoryExecute()
{
    if (CurrentTemplateID <= 0)
        return;
    TimerPause pause(this);
    TfHistory1 history(this);
    // The template's ID is bound as the parameter, and entries come ordered by their Datum and Cas
    // columns.
    history.HistorySQL = QStringLiteral("SELECT * FROM HistoryTemplate WHERE DiagramID = ? ORDER BY Datum, Cas");
    history.HistoryValues = QVariantList { CurrentTemplateID };
    history.ShowHistory(0, CurrentTemplateID);
    history.exec();
}

// ---- Validation examples

void TfOrvekDB::LoadValidationExample(const QString& action)
{
    // An action with no example behind it does nothing.
    const TValidationExample* example = ValidationExampleOf(action);
    if (!example)
        return;
    TimerPause pause(this);
    SaveAndResetUndo();
    QSqlDatabase db = RecordsDatabase();
    const TExampleLookup found = FindOrImportValidationExample(
        db, NewTemplateTarget(), ValidationFolder(LanguageID), ValidationFileName(*example, LanguageID));
    // No ID means the example was neither found nor imported. An error is shown only when there is
    // text for it.
    if (found.TemplateID <= 0) {
        if (!found.Error.isEmpty())
            MessageDlg(found.Error, TMsgDlgType::mtError, mbOK);
        return;
    }
    if (found.Imported) {
        // The import may have made the examples' folder: the tree shows it too.
        DataChangedSinceBackup = true;
        IDTable_Template->Refresh();
        DBTemplateView->RebuildTree();
    }
    // The group view is switched to all folders so that the example's folder can be selected.
    if (list_->ViewMode == kTemplatesOfGroup)
        FolderList->ActionShowAllExecute();
    FolderList->SelectFolderOfItem(found.TemplateID);
    BuildTemplateQuery();
    if (ListRowCount() > 0)
        RefreshGrid(found.TemplateID);
    CurrentTemplateID = 0;
    // The structure page is brought forward to show the loaded example.
    Pane->PageControl1->setCurrentWidget(Pane->TabSheet_Struktura);
    UpdateActions();
}

// ---- Cell properties and the summary of quantities

void TfOrvekDB::ActionZobrazitVlastnostiBuniekExecute()
{
    ShowCellProperties();
}

void TfOrvekDB::ShowCellProperties()
{
    SettingsDialogService* settings = SettingsDialog();
    if (!settings)
        return;
    TimerPause pause(this);
    // The wait cursor covers the settings dialog and is restored before any return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The folder-groups setting is kept to see whether the dialog changes it. Only then do this
    // window and the main window apply it.
    const bool moreGroups = MoreGroupsOfFolders;
    const bool accepted = settings->ShowSettingsDialog();
    QApplication::restoreOverrideCursor();
    if (!accepted)
        return;
    Pane->SettingsChanged(settings->RecalculationNeeded());
    if (MoreGroupsOfFolders != moreGroups) {
        ApplyFolderGroupsSetting();
        if (MainWindowService* main = MainWindow())
            main->ApplyFolderGroupsSetting();
    }
}

void TfOrvekDB::ActionSuhrnVelicinExecute()
{
    TCell* root = document_->RootCell;
    // Needs a shown tree and the summary service, and a template in use is not changed.
    if (!root || !QuantitySummary())
        return;
    TimerPause pause(this);
    if (!MayChangeTemplate())
        return;
    // A changed value marks the tree changed: the tick stores it.
    if (RunQuantitySummary(*root))
        Pane->ShortReportStale = Pane->FormulaPageStale = true;
}

} // namespace orvek
