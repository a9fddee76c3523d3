#pragma once
// The folder actions that every folder tree of the program offers: a new folder beside
// the selected one, a new sub-folder below it, and renaming it. One routine for the
// record panel, the template window and the folder picker: the prompt, the one rule of
// what a folder's name may be (FolderNameProblem: a refused name is said and asked
// again), the insert or rename through the tree and its folder table (each post
// committed at once, so other workstations see it), and the message in the program's
// language when something fails. The
// caller checks the user's rights and pauses its timer before, and lists the folder's
// items again after a new folder. The same for the groups of folders of both database
// windows: a new group and a new name for one.

class QSqlDatabase;
class QString;
class QTreeWidgetItem;

namespace orvek {

class TDBTreeView;

// Where a folder tree stands, for the one place where the trees name folders apart.
// The database windows ask a name of every new folder, propose text 881 for a
// sub-folder, and let a rename clear a name. The folder picker lets a new top-level
// folder go without a name, asks one of a sub-folder and of a rename, and proposes a
// new folder's name (828) for a sub-folder too.
enum class TFolderTreeKind { DatabaseWindow, FolderPicker };

// Asks the name of a new folder (AsChild: a sub-folder of the selected folder) and
// makes it; the new folder is then selected. True when it was made.
bool InsertFolderByPrompt(TDBTreeView& tree, bool asChild, TFolderTreeKind kind = TFolderTreeKind::DatabaseWindow);

// Asks Node's new name and writes it; the fixed folders keep theirs (text 875). True
// when the name was written.
bool RenameFolderByPrompt(
    TDBTreeView& tree, QTreeWidgetItem* node, TFolderTreeKind kind = TFolderTreeKind::DatabaseWindow);

// Asks the name of a new group of folders and makes the group (NewID). True when it was
// made.
bool NewGroupByPrompt(QSqlDatabase& db, int& newId);

// Asks a new name for group GroupID, proposing ShownName, and writes it. True when it
// was written.
bool RenameGroupByPrompt(QSqlDatabase& db, int groupId, const QString& shownName);

} // namespace orvek
