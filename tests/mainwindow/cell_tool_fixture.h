/*
 * Shared fixture for the cell tool tests. It builds an in-memory model y = a*b, where quantity a
 * has an active rectangular source and an inactive one and quantity b is a plain value. It wires
 * the cell tool to scripted dialogs, a scripted record and a fake main window, and resets every
 * global the tool reads before each test. TearDown fails the test if any scripted answer was left
 * unused. The helpers rebuild the texts the tool writes around a one-cell description.
 */
#pragma once
// A model in memory, the cell tool on scripted dialogs, a scripted record and a main
// window double, with the real string table in English.

#include "core/common_vars.h"
#include "core/settings.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "mainwindow/cell_tool_rules.h"
#include "mainwindow/cell_tools.h"
#include "richtext/cell_description.h"
#include "tests/support/cell_info.h"
#include "tests/support/cell_tool_doubles.h"
#include "tests/support/dialog_script.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

// Every cell added here is active. The symbol defaults to empty, which is how the source cells
// below are made.
inline TCell* AddCell(TCell& parent, quint8 kind, const QString& name, const QString& symbol = {})
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kind;
    info.CellName = name;
    info.Symbol = symbol;
    info.Active = 1;
    return parent.AddChild(info);
}

// A method-6 record of two readings with its stored results.
inline TVstupStandardnejNeistoty SeriesRecord(int method = 6, const QString& mean = "10.2")
{
    // Fills four parallel field sets with the same count 2, the given mean and a spread of 0.1.
    // Both reading lists get 10.1 and 10.3, each value ended by @. The method number goes into
    // TSN.
    TVstupStandardnejNeistoty rec;
    rec.TSN = quint8(method);
    rec.HSN = "0.1";
    rec.PM_3 = rec.PM_4 = rec.PM_9 = rec.PM_10 = 2;
    rec.AP_3 = rec.AP_4 = rec.AP_9 = rec.AP_10 = mean;
    rec.SOPr_3 = rec.SOPr_4 = rec.SO_9 = rec.SO_10 = "0.1";
    rec.VM_3.Text = rec.VM_4.Text = "10.1@10.3@";
    rec.PSV_3 = "1";
    return rec;
}

inline TVstupStandardnejNeistoty RectangularRecord(const QString& limit, const QString& u)
{
    // Method 1 with the given limit and u. In SetUp, 0.3 pairs with 0.173205080756888, which is
    // 0.3/√3.
    TVstupStandardnejNeistoty rec;
    rec.TSN = 1;
    rec.IS_2_1.Text = limit;
    rec.HSN = u;
    return rec;
}

class CellToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = TestProgramFolder();
        LanguageID = 0;
        SignificantDigits = 2;
        SetDefaultDiagramSettings();
        // Runs after the diagram defaults, so the zoomed sizes are derived from the default ones.
        ScaleLayoutToZoom();
        ClearCellCommands();
        EvaluateTreeHook = nullptr;
        CellTreeChanged = false;
        CellIdCounter = 0;
        EditMode = 1;
        DescribeSubtree = true;
        HistoryOriginalValues.clear();
        HistoryNewValues.clear();
        DiagramLockOwnerID = 0;
        // Points at the fixture's own fake window. TearDown sets it back to nullptr so that no
        // global outlives the member.
        MainCellToolWindow = &mainWindow;
        TemplateCellToolWindow = nullptr;
        // Gives the scripted record a user name under id 7.
        record.names.insert(7, "Eva Nová");

        // y = a*b; a from two sources (ua1 active rectangular, ua2 inactive), b a value.
        root = std::make_unique<TCell>(nullptr, test::CellInfo(kEquationCell, "Result", "y"), 20, 20, nullptr);
        root->SetEquation("y = a*b");
        a = AddCell(*root, kQuantityCell, "Length", "a");
        a->SetValue("2");
        ua1 = AddCell(*a, kUncertaintyCell, "Scale");
        ua1->SetUncertaintyInput(RectangularRecord("0.3", "0.173205080756888"));
        // ua1's combined uncertainty is taken from its input's HSN, so it carries the 0.1732
        // value.
        ua1->SetCombinedUncertainty(ua1->FUncertaintyInput.HSN);
        ua2 = AddCell(*a, kUncertaintyCell, "Drift");
        ua2->SetActive(false);
        b = AddCell(*root, kQuantityCell, "Width", "b");
        b->SetValueType(1);
        b->SetValue("3");
    }
    void TearDown() override
    {
        root.reset();
        MainCellToolWindow = nullptr;
        TemplateCellToolWindow = nullptr;
        ClearCellCommands();
        EditMode = 0;
        // Puts the real evaluation back, because SetUp clears the hook for these tests.
        EvaluateTreeHook = &EvaluateTree;
        LanguageID = EditionFlag;
        EXPECT_TRUE(dialogs.AllAnswered());
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
        // A test that turns DescribeSubtree off must turn it back on before it ends.
        EXPECT_TRUE(DescribeSubtree);
    }

    // The before and after texts the cell tool writes around a one-cell description.
    static QString Before(TCell& cell)
    {
        // Header text, a colon and the cell name, then a \r and the cell's description.
        return "[cf3]" + GetString(83) + ":[cf1] " + cell.FCellName.Text + "\r" + DescribeOneCell(cell);
    }
    // The given string-table text, two \r, then the description.
    static QString Headed(int textId, TCell& cell) { return GetString(textId) + "\r\r" + DescribeOneCell(cell); }
    QStringList Shown() const { return DialogScript::Instance().Shown(); }

    ScriptedCellDialogs dialogs;
    ScriptedCellRecord record;
    FakeToolWindow mainWindow;
    // Built from dialogs and record, so both must stay declared above it: members are initialised
    // in declaration order.
    TCellTools tools { dialogs, record };
    // Owns the whole tree. a, ua1, ua2 and b point into it and become invalid after root.reset().
    std::unique_ptr<TCell> root;
    TCell* a = nullptr;
    TCell* ua1 = nullptr;
    TCell* ua2 = nullptr;
    TCell* b = nullptr;
};

} // namespace orvek::test
