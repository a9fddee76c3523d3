#pragma once
// Names the program gives its own folders and its first group, as the windows show them.
// The rows store the name in the language the database was made in, and other
// workstations may read them in theirs: the stored text stays, and every window shows
// these names in the program's current language.

#include <QString>

class QComboBox;

namespace orvek {

class TDBTreeView;

// Folder "0" (unassigned items) and folder "1" (deleted items) of any folder table by
// their texts in the current language; any other folder by its stored Description.
QString ShownFolderName(const QString& id, const QString& stored);

// Group 1 while it keeps the name the program gave it (text 838 in any language, or the
// empty database's "1") by text 838 in the current language; any other name as stored.
QString ShownGroupName(int id, const QString& stored);
// The shown name of group ID of the group list.
QString ShownGroupName(int id);

// The items of a combo of groups (their IDs as item data) by ShownGroupName, for a
// change of language.
void ShowGroupNames(QComboBox& groups);

// Tree shows a folder table: the program's own folders keep their place and show by
// ShownFolderName.
void ShowProgramFolders(TDBTreeView& tree);

} // namespace orvek
