/*
 * Checks the main window's pure helpers without showing a window. MainActionStates turns a
 * TMainActionInputs snapshot into per-action enabled and visible states, and a table of cases
 * checks them. MainWindowTexts, GetString and the record grid descriptors are checked to give a
 * non-empty text in languages 0 to 2. The record grid layout is checked through a stored
 * TTableInfo, through its byte form and back. MainPanelWidth is checked with saved panel widths
 * that fit, are too small or are too wide.
 */
#include "database/record_query.h"
#include "mainwindow/main_actions.h"
#include "mainwindow/main_texts.h"

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The enabled or visible state of Name; -1 when not governed.
int StateOf(const QVector<TActionState>& states, const char* name, bool visible = false)
{
    // An action missing from the list gives -2, so it can be told apart from one that is listed
    // with the asked-for state left unset.
    const TActionState* state = FindActionState(states, name);
    if (!state)
        return -2;
    // Visible and Enabled are optional, so one action can govern only its visibility or only its
    // enabled state.
    const std::optional<bool>& value = visible ? state->Visible : state->Enabled;
    // A set state gives 0 or 1 and an unset one gives -1, so the tables below can expect "not
    // governed" as -1.
    return value ? int(*value) : -1;
}

TEST(MainActions, EnablingByRightsModeRowsAndSelection)
{
    // Each row is one input snapshot with its expected states. A -1 expects the action to have no
    // enabled state in that snapshot, as for the copy action in mode 2.
    const struct {
        int rights, mode, rows, selected;
        bool moreGroups, showAll;
        // expected: diagram actions, copy record, folder work, move records, user menus,
        // administrator menu visible, program strings visible, search
        int diagram, copy, folders, move, user, adminMenu, strings, search;
    } cases[] = {
        { 1, 1, 5, 1, false, false, 1, 1, 1, 1, 1, 1, 1, 1 },
        { 2, 1, 5, 3, true, false, 1, 0, 1, 1, 1, 1, 0, 1 },
        { 2, 1, 5, 1, true, true, 1, 1, 0, 0, 1, 1, 0, 1 },
        { 3, 1, 5, 1, false, false, 1, 1, 0, 0, 1, 0, 0, 1 },
        { 3, 2, 5, 1, false, false, 1, -1, 0, 0, 1, 0, 0, 1 },
        { 3, 0, 5, 1, false, false, 0, 0, 0, 0, 1, 0, 0, 1 },
        { 1, 1, 0, 0, false, false, 0, 0, 1, 0, 1, 1, 1, 0 },
        { 0, 0, 0, 0, false, false, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 4, 1, 5, 1, false, false, 1, 1, 0, 0, 0, 0, 0, 1 },
    };
    // Every row reuses the same query-open flag. Rows with zero rows expect the diagram, copy,
    // move and search actions off, while folder work stays on with rights 1.
    for (const auto& c : cases) {
        // The trace names the row by its first four inputs only, so rows that differ only in
        // moreGroups or showAll read alike in a failure.
        SCOPED_TRACE(QString("rights %1 mode %2 rows %3 selected %4")
                         .arg(c.rights)
                         .arg(c.mode)
                         .arg(c.rows)
                         .arg(c.selected)
                         .toStdString());
        TMainActionInputs in;
        in.Rights = c.rights;
        in.Mode = c.mode;
        in.QueryOpen = true;
        in.RowCount = c.rows;
        in.SelectedCount = c.selected;
        in.MoreGroupsOfFolders = c.moreGroups;
        in.ShowAllRecords = c.showAll;
        const QVector<TActionState> s = MainActionStates(in);
        // These seven actions are expected to share one enabled state in every row.
        for (const char* name : { "ActionEditovatObsahBunky", "ActionStromZmensit", "ComboBox_Zoom", "RichEdit_Rovnice",
                 "menuCopy", "ToolButton_PrintPreview", "ActionExportTreeToFileAs" })
            EXPECT_EQ(StateOf(s, name), c.diagram) << name;
        EXPECT_EQ(StateOf(s, "ActionUrobitKopiuZaznamu"), c.copy);
        EXPECT_EQ(StateOf(s, "ActionInsertNewFolder"), c.folders);
        // Multiselection is expected to follow the same rule as inserting a folder.
        EXPECT_EQ(StateOf(s, "ActionEnableDisableMultiselection"), c.folders);
        EXPECT_EQ(StateOf(s, "ActionMoveSelectedRecordTo"), c.move);
        EXPECT_EQ(StateOf(s, "aOdhlasenieUzivatela"), c.user);
        EXPECT_EQ(StateOf(s, "aChangeUserPassword"), c.user);
        EXPECT_EQ(StateOf(s, "MenuPomocnik"), 1);
        EXPECT_EQ(StateOf(s, "menuAdministrator"), c.user);
        // The administrator menu's enabled state follows the user actions, but its visibility has
        // its own column.
        EXPECT_EQ(StateOf(s, "menuAdministrator", true), c.adminMenu);
        EXPECT_EQ(StateOf(s, "aHistory", true), c.adminMenu);
        // aHistory takes its visibility from the administrator menu and its enabled state from the
        // diagram actions.
        EXPECT_EQ(StateOf(s, "aHistory"), c.diagram);
        EXPECT_EQ(StateOf(s, "ActionProgramoveStringy", true), c.strings);
        EXPECT_EQ(StateOf(s, "ActionSearchMeasurement"), c.search);
        // The folder-group panel is shown exactly when MoreGroupsOfFolders is set.
        EXPECT_EQ(StateOf(s, "Panel_Group_of_Folders", true), int(c.moreGroups));
        // The source template, undo and redo, the weighing imports.
        EXPECT_EQ(StateOf(s, "ActionShowSourceTemplateFromDB"), 0);
        EXPECT_EQ(StateOf(s, "ActionUndo"), 0);
        EXPECT_EQ(StateOf(s, "ActionImportDataForRegulationDiagram_Au", true), 0);
    }

    // A second snapshot turns on the template, Ostrevin mode and an open undo table of 3 rows,
    // leaving Mode at its default.
    TMainActionInputs in;
    in.Rights = 3;
    in.QueryOpen = true;
    in.RowCount = 1;
    in.FromTemplateID = 4;
    in.OstrevinMode = true;
    in.UndoTableOpen = true;
    in.UndoRowCount = 3;
    const struct {
        int recNo, undo, redo;
    } undoCases[] = { { 3, 1, 0 }, { 2, 1, 1 }, { 1, 1, 1 } };
    for (const auto& u : undoCases) {
        in.UndoRecNo = u.recNo;
        const QVector<TActionState> s = MainActionStates(in);
        EXPECT_EQ(StateOf(s, "ActionUndo"), u.undo) << u.recNo;
        EXPECT_EQ(StateOf(s, "ActionRedo"), u.redo) << u.recNo;
        // A non-zero FromTemplateID enables the source template, and OstrevinMode shows the Ag
        // import.
        EXPECT_EQ(StateOf(s, "ActionShowSourceTemplateFromDB"), 1);
        EXPECT_EQ(StateOf(s, "ActionImportDataForRegulationDiagram_Ag", true), 1);
    }
    // A closed undo table turns redo off even though the last position, record 1, had later rows.
    in.UndoTableOpen = false;
    EXPECT_EQ(StateOf(MainActionStates(in), "ActionRedo"), 0);
}

// Each test runs between CommonInit and CommonDone.
class MainTexts : public ::testing::Test {
protected:
    void SetUp() override { CommonInit(); }
    void TearDown() override
    {
        // Tests switch LanguageID, so it is put back to EditionFlag before CommonDone runs.
        LanguageID = EditionFlag;
        CommonDone();
    }
};

TEST_F(MainTexts, EveryObjectHasItsTextInEveryLanguage)
{
    // The list gathers every string id the main window uses. Each one must give a non-empty text
    // in every language.
    QVector<int> numbers { 336, 337, 338, 339 }; // the record navigator's hints
    numbers << kMainWindowCaptionText << 263 << 262 << 264 << 707 << 609 << 405 << 399 << 829;
    for (int id : { 115, 605, 648, 652, 708, 883, 668, 669, 670, 635, 344, 1102 })
        numbers << id;
    for (int id = 22100; id <= 22103; ++id)
        numbers << id;
    // A duplicate object name in MainWindowTexts fails here.
    QSet<QString> names;
    for (const TWindowText& entry : MainWindowTexts()) {
        EXPECT_FALSE(names.contains(entry.ObjectName)) << entry.ObjectName;
        names.insert(entry.ObjectName);
        // An id of 0 marks an entry with no caption or hint, so it is left out.
        for (int id : { entry.Caption, entry.Hint })
            if (id)
                numbers << id;
    }
    TRecordGridDescriptors descriptors = MakeRecordGridDescriptors();
    for (quint8 language : { 0, 1, 2 }) {
        LanguageID = language;
        for (int id : numbers)
            EXPECT_FALSE(GetString(id).isEmpty()) << "text " << id << " in language " << int(language);
        // Titles are set again for each language, and descriptors 3 to 7 must all get one.
        SetRecordGridTitles(descriptors);
        for (int d = 3; d <= 7; ++d)
            EXPECT_FALSE(descriptors[size_t(d)].Title.isEmpty()) << d;
    }
    LanguageID = 0;
    for (const TWindowText& entry : MainWindowTexts()) {
        const QString name = entry.ObjectName;
        if (name == "ActionKestravaTechnicalSupport") {
            // Two entries have composed texts: the support hint is ProgramName, a space and text
            // 771, and the about caption is text 408, a space and ProgramName.
            EXPECT_EQ(WindowTextHint(entry), ProgramName + " " + GetString(771));
        } else if (name == "ActionAboutProgram") {
            EXPECT_EQ(WindowTextCaption(entry), GetString(408) + " " + ProgramName);
        }
    }
    // The report filter is text 707 followed by the "|*.rtf" pattern.
    EXPECT_EQ(MainDialogTexts().ReportFilter, GetString(707) + "|*.rtf");
}

using MainLayout = MainTexts;

TEST_F(MainLayout, StoredColumnOrderWidthsTitlesAndSortFlags)
{
    LanguageID = 0;
    TTableInfo info;
    // order lists descriptor indexes 3 to 7 by position, and width gives each position its width.
    info.order = { 3, 6, 5, 4, 7 };
    info.width = { 111, 150, 60, 80, 90 };
    TRecordGridDescriptors descriptors = MakeRecordGridDescriptors();
    // Passing the descriptors writes each position's stored width into its descriptor, which the
    // Width check on first relies on.
    const TRecordGridColumns columns = RecordColumnsFromLayout(info, &descriptors);
    SetRecordGridTitles(descriptors);
    // Descriptor 3 in position 1: the first column shows SampleID under text 646, with
    // the stored width of position 1.
    const TDefaultFieldRec& first = descriptors[size_t(columns.Order[0])];
    EXPECT_EQ(first.FieldName, "SampleID");
    EXPECT_EQ(first.Title, GetString(646));
    EXPECT_EQ(columns.Widths[0], 111);
    EXPECT_EQ(first.Width, 111);
    EXPECT_EQ(RecordColumnTitle(descriptors, "NazovMerania"), GetString(333));
    // ID is not among the titled columns, so its title is empty.
    EXPECT_TRUE(RecordColumnTitle(descriptors, "ID").isEmpty());

    const TRecordSortFlags flags = BuildSortFlags(descriptors, { 3, 6, 5, 4, 7 });
    EXPECT_EQ(flags.Directions, QVector<int>({ 0, 0, 0, 0, 0 }));
    // Only descriptor 3, the first in the sort order, gets case flag 0, and the other four get -1.
    EXPECT_EQ(flags.CaseFlags, QVector<int>({ 0, -1, -1, -1, -1 }));

    // A column moved by the user, and the layout stored back.
    EXPECT_EQ(RecordSortFieldsFromColumnFields(
                  descriptors, { "NazovMerania", "SampleID", "Datum", "MenoPracovnika", "NazovVzoru" }),
        QVector<int>({ 6, 3, 5, 4, 7 }));
    TTableInfo stored;
    StoreRecordColumns(columns, stored);
    // The columns go through the byte form and back, and the read layout must carry the current
    // tag with the original order and widths.
    const TTableInfo read = TTableInfo::FromBytes(stored.ToBytes());
    EXPECT_TRUE(read.HasCurrentTag());
    EXPECT_EQ(read.order, info.order);
    EXPECT_EQ(read.width, info.width);

    // A layout naming a descriptor twice or one outside 3 to 7 gives the default.
    for (const std::array<qint32, 5> order : { std::array<qint32, 5> { 3, 3, 5, 4, 7 }, { 2, 6, 5, 4, 7 } }) {
        info.order = order;
        const TRecordGridColumns fallback = RecordColumnsFromLayout(info);
        EXPECT_EQ(fallback.Order, (std::array<int, 5> { 6, 3, 5, 4, 7 }));
        EXPECT_EQ(fallback.Widths, (std::array<int, 5> { 69, 45, 58, 70, 50 }));
    }
}

TEST(MainPanels, WidthFallsBackToTheRoundedMinimum)
{
    // The expected fallbacks are the minimum times 1.2, rounded: 150 gives 180, 83 gives 99.6 and
    // so 100, and 142 gives 170.4 and so 170.
    const struct {
        int saved, minimum, current, neighbour, expected;
    } cases[] = {
        { 200, 150, 180, 400, 200 }, // fits
        { 100, 150, 180, 400, 180 }, // below the minimum
        { 700, 150, 180, 400, 180 }, // wider than the panel and its neighbour
        { 50, 83, 180, 400, 100 }, // 99.6 rounds up
        { 0, 142, 180, 400, 170 }, // 170.4 rounds down
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainPanelWidth(c.saved, c.minimum, c.current, c.neighbour), c.expected) << c.saved;
}

} // namespace
