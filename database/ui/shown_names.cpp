/*
 * Maps the IDs of the program's own folders and of group 1 to string-table texts in the current
 * language, falling back to the stored name when the table gives an empty text. ShowGroupNames
 * applies the group mapping to a combo's items, and ShowProgramFolders gives a folder tree the
 * folder mapping.
 */
#include "database/ui/shown_names.h"

#include "core/string_table.h"
#include "database/data_module.h"
#include "database/template_query.h"
#include "database/ui/db_tree_view.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace orvek {

namespace {

constexpr int kUnassignedFolderText = 832;
constexpr int kDeletedFolderText = 878;
constexpr int kFirstGroupText = 838;

// Text when the string table has it, else Stored (a table that cannot be read).
QString OrStored(const QString& text, const QString& stored)
{
    return text.isEmpty() ? stored : text;
}

} // namespace

QString ShownFolderName(const QString& id, const QString& stored)
{
    if (id == QLatin1String(kUnassignedFolder))
        return OrStored(GetString(kUnassignedFolderText), stored);
    if (id == QLatin1String(kDeletedFolder))
        return OrStored(GetString(kDeletedFolderText), stored);
    return stored;
}

QString ShownGroupName(int id, const QString& stored)
{
    // Only group 1 can carry a program-given name, so any other ID returns its stored text
    // unchanged.
    if (id != 1)
        return stored;
    bool given = stored == QLatin1String("1");
    // The stored name counts as program-given when it is "1" or equals the first-group text in
    // language 0, 1 or 2. The loop stops at the first match.
    for (int language = 0; language <= 2 && !given; ++language)
        given = stored == GetStringIn(kFirstGroupText, language);
    return given ? OrStored(GetString(kFirstGroupText), stored) : stored;
}

QString ShownGroupName(int id)
{
    QString stored;
    GetGroupName(id, stored);
    return ShownGroupName(id, stored);
}

void ShowGroupNames(QComboBox& groups)
{
    // Signals stay blocked while the items are renamed, so no connected slot sees the renaming.
    const QSignalBlocker blocker(&groups);
    for (int i = 0; i < groups.count(); ++i)
        groups.setItemText(i, ShownGroupName(groups.itemData(i).toInt()));
}

void ShowProgramFolders(TDBTreeView& tree)
{
    // The tree gets both fixed folder IDs and ShownFolderName as its text function.
    tree.FixedIDs = { QString::fromLatin1(kUnassignedFolder), QString::fromLatin1(kDeletedFolder) };
    tree.ShownText = &ShownFolderName;
}

} // namespace orvek
