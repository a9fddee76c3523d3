/*
 * Prompt-and-write routines for folders and for groups of folders. Each asks a name through the
 * name dialogs, writes it through the tree's folder table or the group functions, and on failure
 * shows the reason in a message. Each returns true only when the write went through. A new folder
 * is made by handing the typed name to the tree and letting InsertNode open the insert row, which
 * is then posted here.
 */
#include "database/ui/folder_actions.h"

#include "core/string_table.h"
#include "database/folder_groups.h"
#include "database/folder_table_cursor.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"
#include "database/ui/folder_texts.h"
#include "database/ui/name_input.h"
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QTreeWidgetItem>

namespace orvek {

namespace {

// Text numbers for GetString; the rename prompt is shared by folder and group renames.
constexpr int kNewFolderCaption = 816, kNewSubfolderCaption = 817, kRenameCaption = 818;
constexpr int kNewFolderPrompt = 829, kNewSubfolderPrompt = 830, kRenamePrompt = 842;
constexpr int kNewFolderName = 828, kNewSubfolderName = 881;
constexpr int kFixedFolderKeepsItsName = 875;
constexpr int kNewGroupCaption = 822, kNewGroupPrompt = 833, kNewGroupName = 834, kRenameGroupCaption = 824;

// The name typed into the prompt (Name proposed), by the folder name rule (NeedsName:
// an empty name is refused); False when the prompt was cancelled. A refused name is said
// and asked again.
bool AskFolderName(const TDBTreeView& tree, int caption, int prompt, bool needsName, QString& name)
{
    // Without a folder table no prompt is shown and the result is false.
    const FolderTableCursor* table = tree.DataSource();
    return table && InputFolderName(GetString(caption), GetString(prompt), table->TableName, needsName, name);
}

void ShowNotSaved(FolderTableCursor& table, const QString& error)
{
    // Cancel drops the pending insert or edit, so a failed post does not leave the table in insert
    // or edit state.
    table.Cancel();
    MessageDlg(GetString(kTextFolderNotSaved, { error }), TMsgDlgType::mtError, mbOK);
}

} // namespace

bool InsertFolderByPrompt(TDBTreeView& tree, bool asChild, TFolderTreeKind kind)
{
    FolderTableCursor* table = tree.DataSource();
    if (!table)
        return false;
    const bool picker = kind == TFolderTreeKind::FolderPicker;
    // Worked cases: a database window's sub-folder proposes text 881 and needs a name; a picker's
    // top-level folder proposes 828 and may stay unnamed; a picker's sub-folder proposes 828 and
    // needs a name.
    QString name = GetString(asChild && !picker ? kNewSubfolderName : kNewFolderName);
    const bool needsName = asChild || !picker;
    if (!AskFolderName(tree, asChild ? kNewSubfolderCaption : kNewFolderCaption,
            asChild ? kNewSubfolderPrompt : kNewFolderPrompt, needsName, name))
        return false;
    // The typed name reaches the new node through DefaultNewName, so it must be set before
    // InsertNode.
    tree.DefaultNewName = name;
    tree.InsertNode(asChild);
    // Nothing is posted unless InsertNode left the table in insert state.
    if (table->State() != TDataSetState::dsInsert)
        return false; // the tree said why
    QString error;
    if (!table->Post(&error)) {
        ShowNotSaved(*table, error);
        return false;
    }
    return true;
}

bool RenameFolderByPrompt(TDBTreeView& tree, QTreeWidgetItem* node, TFolderTreeKind kind)
{
    FolderTableCursor* table = tree.DataSource();
    if (!table || !node)
        return false;
    const QString id = tree.GetNodeID(node);
    if (IsFixedFolder(id)) {
        MessageDlg(GetString(kFixedFolderKeepsItsName), TMsgDlgType::mtWarning, mbCancel);
        return false;
    }
    QString name = node->text(0);
    // A name is required on rename only in the folder picker.
    if (!AskFolderName(tree, kRenameCaption, kRenamePrompt, kind == TFolderTreeKind::FolderPicker, name))
        return false;
    QString error;
    // The steps run in order and stop at the first failure; any failure cancels the pending edit.
    if (!table->FindKey(id) || !table->Edit(&error) || !table->SetFieldValue(QStringLiteral("Description"), name)
        || !table->Post(&error)) {
        ShowNotSaved(*table, error);
        return false;
    }
    return true;
}

bool NewGroupByPrompt(QSqlDatabase& db, int& newId)
{
    QString name = GetString(kNewGroupName);
    if (!InputGroupName(GetString(kNewGroupCaption), GetString(kNewGroupPrompt), name))
        return false;
    QString reason;
    // On success CreateFolderGroup gives the group's ID in newId; on failure its reason is shown
    // as a warning.
    if (!CreateFolderGroup(db, name, newId, &reason)) {
        MessageDlg(reason, TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    return true;
}

bool RenameGroupByPrompt(QSqlDatabase& db, int groupId, const QString& shownName)
{
    // The shown name is proposed, and the dialog edits it in place.
    QString name = shownName;
    if (!InputGroupName(GetString(kRenameGroupCaption), GetString(kRenamePrompt), name))
        return false;
    QString reason;
    if (!RenameFolderGroup(db, groupId, name, &reason)) {
        MessageDlg(reason, TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    return true;
}

} // namespace orvek
