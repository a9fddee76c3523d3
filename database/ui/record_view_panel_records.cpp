/*
 * Handles the record actions of the record view: editing the head fields of the current record,
 * copying the current record into a new one, and exporting the folder tree. The edit reads the
 * head by the current row's ID, shows it in a TfEditRecordHead dialog, writes the changed fields
 * back and refreshes the grid on the same ID. The copy fills the same dialog from the current
 * row's fields. It then appends a new record in the shown folder, carrying the main window's
 * diagram, and moves the view and the grid to it. The export runs only when exactly one folder is
 * selected.
 */
#include "database/ui/record_view_panel.h"

#include "core/clock.h"
#include "core/common_vars.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/field_limits.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/record_writes.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/edit_record_head.h"
#include "database/ui/list_of_folders.h"
#include "database/ui/vx_db_grid.h"
#include "engine/cell.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>

namespace orvek {

void RecordViewPanel::ActionEditRecordExecute()
{
    // An ID of 0 means there is no current row; a failed head read also ends here without a
    // message.
    const int id = View().CurrentRowID();
    QSqlDatabase db = RecordsDatabase();
    TRecordHead head;
    if (id == 0 || !ReadRecordHead(db, id, head))
        return;
    TfEditRecordHead dialog(this);
    dialog.setWindowTitle(GetString(762));
    dialog.Edit_Datum->setDate(head.Datum);
    dialog.Edit_Vytvoril->setText(head.MenoPracovnika);
    dialog.Label_Nazov->setText(GetString(359));
    dialog.Edit_NazovMerania->setText(head.NazovMerania);
    dialog.Edit_SampleID->setText(head.SampleID);
    // The timer pause begins only after the dialog is accepted, so a cancel writes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    MainTimerPause pause;
    // Only the date, the name and the sample ID are taken back; the author shown in Edit_Vytvoril
    // is not written.
    head.Datum = dialog.Edit_Datum->date();
    head.NazovMerania = dialog.Edit_NazovMerania->text();
    head.SampleID = dialog.Edit_SampleID->text();
    QString error;
    // Only the Failed result stops here with the error; any other result goes on to the refresh.
    if (WriteRecordHead(db, id, head, &error) == THeadWrite::Failed) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    // A modified diagram is saved before the tree query runs again.
    if (MainWindow() && MainWindow()->FModified())
        MainWindow()->SaveRecordDiagram();
    // The edited record stays current.
    View().ApplyTreeQuery();
    RefreshGrid(id);
}

void RecordViewPanel::ActionUrobitKopiuZaznamuExecute()
{
    MainTimerPause pause;
    MainWindowService* window = MainWindow();
    // The summary window is closed through its toggle action, and only when it is shown.
    if (window && window->FSummaryShown())
        window->ActionShowHideSummaryWindowExecute();
    CopyRecord();
}

void RecordViewPanel::CopyRecord()
{
    MainWindowService* window = MainWindow();
    const int row = View().CurrentRow();
    // The copy needs the main window's root cell for its diagram and a current row; a row below 0
    // means none.
    if (!window || !window->FRootCell() || row < 0)
        return;
    // A record the user cannot be named the author of is refused before anything is typed.
    if (const QString problem = AuthorNameProblem(CurrentUserName); !problem.isEmpty()) {
        MessageDlg(problem, TMsgDlgType::mtError, mbOK);
        return;
    }
    TfEditRecordHead dialog(this);
    dialog.setWindowTitle(GetString(761));
    // The copy is dated today, not with the source's date, while the author, name and sample ID
    // start from the source row.
    dialog.Edit_Datum->setDate(Today());
    dialog.Edit_Vytvoril->setText(
        View().Field(row, RecordAnswerFieldNumber(QStringLiteral("MenoPracovnika"))).toString());
    dialog.Label_Nazov->setText(GetString(359));
    dialog.Edit_NazovMerania->setText(
        CopyRecordName(View().Field(row, RecordAnswerFieldNumber(QStringLiteral("NazovMerania"))).toString()));
    dialog.Edit_SampleID->setText(View().Field(row, RecordAnswerFieldNumber(QStringLiteral("SampleID"))).toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // These flags are set before the append and are not reset in this method.
    StoreCellComments = true;
    LoadValuesOnPaste = true;
    AskOnPaste = false;
    // The target is the shown folder; the template ID and the template name come from the source
    // row.
    TNewRecord record = NewRecordInShownFolder();
    record.FromTemplateID = View().Field(row, RecordAnswerFieldNumber(QStringLiteral("FromTemplateID"))).toInt();
    record.SampleID = dialog.Edit_SampleID->text();
    record.RecordName = dialog.Edit_NazovMerania->text();
    record.TemplateName = View().Field(row, RecordAnswerFieldNumber(QStringLiteral("NazovVzoru"))).toString();
    // The diagram is the text of the cell loaded in the main window, not a fresh read from the
    // database, with CRLF appended.
    record.Diagram = window->FRootCell()->SaveToText() + QStringLiteral("\r\n");
    QSqlDatabase db = RecordsDatabase();
    QString error;
    const qint64 id = AppendRecord(db, record, &error);
    // A negative ID means the append failed.
    if (id < 0) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    SelectFolderOfNewRecord(int(id), record.FolderID);
    RefreshRecordView();
    RefreshGrid(int(id));
    // The value 1 is the one given elsewhere when the view has rows.
    window->UpdateActions(1);
    window->ActionSuhrnVelicinExecute();
}

void RecordViewPanel::ActionExportTreeToFileAsExecute()
{
    // SelectedIds is collected again before it is counted: two or more give a warning, and none
    // does nothing.
    FolderList->CollectSelectedIds();
    if (FolderList->SelectedIds.size() > 1) {
        MessageDlg(GetString(924), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    if (FolderList->SelectedIds.size() == 1 && MainWindow())
        MainWindow()->ExportTreeToFile();
}

} // namespace orvek
