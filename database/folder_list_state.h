#pragma once
// What the list of a database window shows: the items (records or templates) of the
// folder selected in the tree or of the whole group, narrowed by the search in force.

#include "database/search_pattern.h"

#include <QString>

namespace orvek {

// The view: the items of the selected folder, or all of the group.
inline constexpr int kItemsOfFolder = 0;
inline constexpr int kItemsOfGroup = 1;

struct TFolderListState {
    // The column of the item table that holds an item's folder.
    QString FolderColumn = QStringLiteral("IDDB1");
    // The folder selected in the tree; "0" when none can be read.
    QString CurrentFolderID;
    int ViewMode = kItemsOfFolder;
    // The search in force: the text as typed, where it stands and the searched column.
    bool SearchActive = false;
    TSearchKind SearchKind = TSearchKind::Substring;
    QString SearchText;
    QString SearchField;
};

} // namespace orvek
