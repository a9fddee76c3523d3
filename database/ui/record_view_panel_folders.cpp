/*
 * Folder and folder-group actions of the record panel. Each one checks the user's rights through
 * MayChangeFolders, pauses the main timer, runs a prompt helper, and then rebuilds the tree, the
 * group combo or the record list. Deleting a folder moves its records to the deleted-records
 * folder. The new and deleted group actions go through ComboBox_MainIDChange to show the chosen
 * group.
 */
#include "database/ui/record_view_panel.h"

#include "core/common_vars.h"
#include "core/services.h"
#include "core/string_table.h"
#include "database/data_module.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_actions.h"
#include "database/ui/folder_texts.h"
#include "platform/db_session.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

namespace orvek {

bool RecordViewPanel::MayChangeFolders() const
{
    // Rights 1 and 2 may change folders. Any other value shows the warning here, so callers only
    // need to return.
    if (CurrentUserRights == 1 || CurrentUserRights == 2)
        return true;
    MessageDlg(GetString(kTextFolderRightsNeeded), TMsgDlgType::mtWarning, mbOK);
    return false;
}

// Returns null when nothing is selected, the rights are missing, or the folder is fixed;
// fixedFolderText is the string number of that last warning.
QTreeWidgetItem* RecordViewPanel::ChangeableSelectedFolder(int fixedFolderText) const
{
    QTreeWidgetItem* node = DBTreeView->currentItem();
    if (!node || !MayChangeFolders())
        return nullptr;
    if (IsFixedFolder(DBTreeView->GetNodeID(node))) {
        MessageDlg(GetString(fixedFolderText), TMsgDlgType::mtWarning, mbCancel);
        return nullptr;
    }
    return node;
}

void RecordViewPanel::InsertFolder(bool asChild)
{
    if (!MayChangeFolders())
        return;
    MainTimerPause pause;
    // The list is refreshed only when a folder was actually inserted.
    if (InsertFolderByPrompt(*DBTreeView, asChild))
        RefreshRecordView();
}

void RecordViewPanel::ActionInsertNewFolderExecute()
{
    InsertFolder(false);
}

void RecordViewPanel::ActionInsertNewSub_folderExecute()
{
    InsertFolder(true);
}

void RecordViewPanel::ActionRenameFolderExecute()
{
    QTreeWidgetItem* node = DBTreeView->currentItem();
    // Renaming checks rights but not whether the folder is fixed, and does not refresh the list.
    if (!node || !MayChangeFolders())
        return;
    MainTimerPause pause;
    RenameFolderByPrompt(*DBTreeView, node);
}

void RecordViewPanel::ActionDeleteFolderExecute()
{
    QTreeWidgetItem* node = ChangeableSelectedFolder(835);
    if (!node)
        return;
    MainTimerPause pause;
    // Text 877 is appended only while the folder's list shows records.
    const QString question = View().RowCount() > 0
        ? GetString(874, { node->text(0) }) + QStringLiteral("\r\r") + GetString(877)
        : GetString(874, { node->text(0) });
    if (MessageDlg(question, TMsgDlgType::mtWarning, mbYesNo) != mrYes)
        return;
    // The diagram is saved before its record can move to the deleted folder.
    if (MainWindow() && MainWindow()->FModified())
        MainWindow()->SaveRecordDiagram();
    // The folder and its sub-folders go, and the current group's records filed in them
    // move to the deleted-records folder, in one post.
    const QStringList ids = DBTreeView->SubtreeIDs(node);
    // The parent's ID is read before the tree is rebuilt. A top-level folder has a null parent,
    // which gives an empty ID, so the unassigned folder is selected instead.
    const QString parentId = DBTreeView->GetNodeID(node->parent());
    if (!MoveFoldersToDeleted(
            QStringLiteral("TreeDB"), View().FolderColumn, ids, CurrentGroupID, IDTable_Tree().TableName)) {
        MessageDlg(GetString(kTextFolderNotDeleted), TMsgDlgType::mtError, mbOK);
        return;
    }
    IDTable_Tree().Refresh();
    const bool open = View().RecordViewOpen;
    // With the view marked closed, rebuilding the tree and selecting a node do not requery. The
    // previous value is restored before the single refresh.
    View().RecordViewOpen = false;
    DBTreeView->RebuildTree();
    DBTreeView->SelectNodeByID(parentId.isEmpty() ? QString::fromLatin1(kUnassignedFolder) : parentId);
    View().RecordViewOpen = open;
    RefreshRecordView();
}

void RecordViewPanel::ActionNewGroupOfFoldersExecute()
{
    if (!MayChangeFolders())
        return;
    MainTimerPause pause;
    QSqlDatabase db = RecordsDatabase();
    int id = 0;
    if (!NewGroupByPrompt(db, id))
        return;
    // The new group becomes the current one.
    View().RecordViewOpen = true;
    FillFolderGroupCombo(id);
    ComboBox_MainIDChange();
}

void RecordViewPanel::ActionRenameGroupOfFoldersExecute()
{
    if (!MayChangeFolders())
        return;
    MainTimerPause pause;
    const int groupId = ComboBox_MainID->currentData().toInt();
    QSqlDatabase db = RecordsDatabase();
    if (RenameGroupByPrompt(db, groupId, ComboBox_MainID->currentText()))
        FillFolderGroupCombo(groupId);
}

void RecordViewPanel::ActionDeleteGroupOfFoldersExecute()
{
    if (!MayChangeFolders())
        return;
    MainTimerPause pause;
    // The last remaining group cannot be deleted.
    if (GroupCount <= 1) {
        MessageDlg(GetString(826), TMsgDlgType::mtWarning, mbCancel);
        return;
    }
    if (MessageDlg(GetString(827), TMsgDlgType::mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    const int groupId = ComboBox_MainID->currentData().toInt();
    QSqlDatabase db = RecordsDatabase();
    QString reason;
    // When the group's folder table is the bound one, it is closed before the delete and bound
    // again if the delete fails, so the tree keeps a table.
    const bool wasShown = folders_->TableName == RecordFolderTable(groupId);
    if (wasShown)
        folders_->Close();
    if (!DeleteFolderGroup(db, groupId, &reason)) {
        if (wasShown)
            BindFolderTable(groupId);
        MessageDlg(reason, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // The first group becomes current.
    FillFolderGroupCombo(0);
    View().RecordViewOpen = true;
    ComboBox_MainIDChange();
}

void RecordViewPanel::ApplyFolderGroupsSetting()
{
    ComboBox_MainID->setVisible(MoreGroupsOfFolders);
    for (QAction* action : { ActionNewGroupOfFolders, ActionRenameGroupOfFolders, ActionDeleteGroupOfFolders }) {
        action->setVisible(MoreGroupsOfFolders);
        action->setEnabled(MoreGroupsOfFolders);
    }
    // The combo's change shows the first group's folders and records.
    if (!MoreGroupsOfFolders && ComboBox_MainID->count() > 0 && ComboBox_MainID->currentIndex() != 0)
        ComboBox_MainID->setCurrentIndex(0);
}

} // namespace orvek
