#pragma once
// The input box for a name the database keeps (a folder's, a group's): a name the
// database cannot keep is said, and the box asks again with the text as it was typed.

#include <QString>
#include <functional>

namespace orvek {

// Asks for Name in an input box titled Caption with Prompt. On OK the name is the typed
// text's first line, trimmed; while Problem gives a reason for it, the reason is shown
// and the box asks again with the text as it was typed. True with Name when a name
// passed; False on Cancel.
bool InputName(const QString& caption, const QString& prompt, QString& name,
    const std::function<QString(const QString& name)>& problem);
// A folder's name for the folder table FolderTable (the Description it holds), by the
// one rule of folder names (FolderNameProblem); NameRequired refuses an empty one.
bool InputFolderName(
    const QString& caption, const QString& prompt, const QString& folderTable, bool nameRequired, QString& name);
// A group's name (MeasureNameList), refused as CreateFolderGroup refuses it.
bool InputGroupName(const QString& caption, const QString& prompt, QString& name);

} // namespace orvek
