/*
 * Works out, from one snapshot of the main window's state, which named actions, menus and controls
 * are enabled. For some of them it also decides a second flag. The list is built in one pass from
 * a few derived conditions: rows shown, a diagram mode, administrator rights, user rights and work
 * within one folder. Each entry names an object with two optional flags, the first being its
 * enabled state, and an empty optional sets nothing. The caller looks entries up by object name.
 */
#include "mainwindow/main_actions.h"

namespace orvek {

namespace {

// Enabled iff the query is open with rows and Mode <> 0: whatever shows or acts on the
// shown diagram.
const char* const kDiagramObjects[] = { "ActionEditovatObsahBunky", "ActionStromRozbalit",
    "ActionZvyraznitLenNenaplnene", "ActionZvyraznitLenExpirovane", "ActionShowMaxUncertainty",
    "ActionShowHideSummaryWindow", "ActionEditRecord", "ActionDeleteRecord", "ActionSuhrnVelicin",
    "ActionVyberPreReport", "ActionReportPrintPreview", "ActionReportPrint", "ActionFullReportSaveToFile",
    "ActionCopyFullReport", "ActionCopyShortReport", "ActionShortReportPrint", "ActionShortReportPrintPreview",
    "ActionShortReportSaveToFile", "menuSaveToFile", "menuPrintPreview", "menuPrint", "menuCopy", "ToolButton_Copy",
    "ToolButton_Print", "ToolButton_PrintPreview", "ToolButton_SaveToFile", "ActionExportTreeToFileAs",
    "RichEdit_Rovnice", "MenuZoom2", "ComboBox_Zoom", "ActionStromZvacsit", "ActionStromZmensit", "MenuZoom" };

// Enabled iff a user with rights 1 to 3 is logged in.
const char* const kUserObjects[] = { "ActionNewRecFromTemplateTree", "aOdhlasenieUzivatela", "aChangeUserPassword",
    "ActionCollapseFolderStructure", "ActionExpandFolderStructure", "ActionShowUnassigned", "ActionShowDeleted",
    "ActionStartValidation", "menuValidation_in_Orvek2000", "ActionZobrazitVlastnostiBuniek", "MenuZobrazenie",
    "menuMeasurement", "MenuNastroje" };

// Enabled iff an administrator (rights 1 or 2) works in one folder (not all records).
const char* const kFolderObjects[] = { "ActionInsertNewFolder", "ActionInsertNewSub_folder", "ActionRenameFolder",
    "ActionDeleteFolder", "ActionSelectAllRecords", "ActionUnSelectAllRecords", "ActionEnableDisableMultiselection" };

} // namespace

QVector<TActionState> MainActionStates(const TMainActionInputs& in)
{
    const bool hasRows = in.QueryOpen && in.RowCount > 0;
    const bool diagram = hasRows && in.Mode != 0;
    // For example, Rights 3 is a user but not an administrator. The folder objects are then
    // disabled, and menuAdministrator is enabled with its second flag false. Rights 0 enables none
    // of the user objects.
    const bool admin = in.Rights == 1 || in.Rights == 2;
    const bool user = in.Rights >= 1 && in.Rights <= 3;
    const bool folderWork = admin && !in.ShowAllRecords;

    QVector<TActionState> states;
    states.append({ "Panel_Group_of_Folders", std::nullopt, in.MoreGroupsOfFolders });

    // A Mode other than 0 or 1 leaves the copy state empty, so that entry does not set enabling.
    // With several folder groups, copying also needs at most one selected record.
    std::optional<bool> copy;
    if (in.Mode == 0)
        copy = false;
    else if (in.Mode == 1)
        copy = in.MoreGroupsOfFolders ? hasRows && in.SelectedCount <= 1 : hasRows;
    states.append({ "ActionUrobitKopiuZaznamu", copy, std::nullopt });

    for (const char* name : kFolderObjects)
        states.append({ name, folderWork, std::nullopt });
    states.append({ "ActionMoveSelectedRecordTo", folderWork && hasRows, std::nullopt });

    for (const char* name : kDiagramObjects)
        states.append({ name, diagram, std::nullopt });

    states.append({ "ActionSearchMeasurement", hasRows, std::nullopt });
    states.append({ "ActionZobrazitVsetkyMerania", hasRows, std::nullopt });

    // Undo needs more than one row in the undo table. Redo also needs the current record number to
    // be below the row count: with 5 rows, record 3 enables both, while record 5 leaves Redo off.
    states.append({ "ActionUndo", in.UndoTableOpen && in.UndoRowCount > 1, std::nullopt });
    states.append(
        { "ActionRedo", in.UndoTableOpen && in.UndoRowCount > 1 && in.UndoRecNo < in.UndoRowCount, std::nullopt });

    states.append({ "menuAdministrator", user, admin });
    states.append({ "ActionShowSourceTemplateFromDB", diagram && in.FromTemplateID > 0, std::nullopt });

    for (const char* name : kUserObjects)
        states.append({ name, user, std::nullopt });

    // Help needs nobody logged in.
    states.append({ "MenuPomocnik", true, std::nullopt });
    states.append({ "ActionProgramoveStringy", std::nullopt, in.Rights == 1 });
    // The change history is the shown record's: without one there is none to show.
    states.append({ "aHistory", diagram, admin });
    // The two import entries share one condition, which needs both a user and OstrevinMode.
    const bool imports = user && in.OstrevinMode;
    states.append({ "ActionImportDataForRegulationDiagram_Ag", std::nullopt, imports });
    states.append({ "ActionImportDataForRegulationDiagram_Au", std::nullopt, imports });
    return states;
}

const TActionState* FindActionState(const QVector<TActionState>& states, const QString& objectName)
{
    // The search is linear by object name and returns the first match, or null when there is none.
    // The pointer points into states and is valid only while that vector is unchanged.
    for (const TActionState& state : states)
        if (objectName == QLatin1String(state.ObjectName))
            return &state;
    return nullptr;
}

} // namespace orvek
