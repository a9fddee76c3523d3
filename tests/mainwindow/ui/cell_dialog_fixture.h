#pragma once
// The program's cell tool with the real cell dialogs in its slots, on a small model:
// y = a*b with a from a group of two sources and b a value. Tests open a cell as the
// user does and drive the dialog that comes up.

#include "core/common_vars.h"
#include "core/settings.h"
#include "engine/cell.h"
#include "engine/evaluation.h"
#include "mainwindow/cell_tool_rules.h"
#include "mainwindow/ui/cell_tool_provider.h"
#include "mainwindow/ui/equation_cell_dialog.h"
#include "mainwindow/ui/quantity_cell_dialog.h"
#include "mainwindow/ui/uncertainty_cell_dialog.h"
#include "tests/support/cell_info.h"
#include "tests/support/dialog_script.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_env.h"
#include "tests/support/when_shown.h"

#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

class CellDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDir = TestProgramFolder();
        LanguageID = 0;
        SignificantDigits = 2;
        SetDefaultDiagramSettings();
        ScaleLayoutToZoom();
        ClearCellCommands();
        EditMode = 2;
        provider.Dialogs().MakeEquationDialog = [] { return std::make_unique<TfOrvek5>(); };
        provider.Dialogs().MakeQuantityDialog = [] { return std::make_unique<TfOrvek9>(); };
        provider.Dialogs().MakeUncertaintyCellDialog = [] { return std::make_unique<TfOrvek11>(); };

        root = std::make_unique<TCell>(nullptr, test::CellInfo(kEquationCell, "Result", "y"), 20, 20, nullptr);
        root->SetEquation("y = a*b");
        a = root->AddChild(test::CellInfo(kQuantityCell, "Length", "a"));
        a->SetValue("2");
        group = a->AddChild(test::CellInfo(kUncertaintyCell, "Group"));
        s1 = group->AddChild(test::CellInfo(kUncertaintyCell, "Scale"));
        Rectangular(*s1, "0.3");
        s2 = group->AddChild(test::CellInfo(kUncertaintyCell, "Drift"));
        Rectangular(*s2, "0.4");
        Rectangular(*a->AddChild(test::CellInfo(kUncertaintyCell, "Reading")), "0.1");
        b = root->AddChild(test::CellInfo(kQuantityCell, "Width", "b"));
        b->SetValueType(1);
        b->SetValue("3");
        EvaluateTree(*root);
    }
    void TearDown() override
    {
        root.reset();
        ClearCellCommands();
        EditMode = 0;
        EXPECT_TRUE(DialogScript::Instance().AllAnswered());
    }

    // A source with stated limits of a rectangular distribution and its u.
    static void Rectangular(TCell& source, const QString& u)
    {
        source.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.TSN = 1; });
        source.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.IS_2_1.Text = u; });
        source.EditUncertaintyInput([&](TVstupStandardnejNeistoty& in) { in.HSN = u; });
        source.SetCombinedUncertainty(u);
    }

    CellToolProvider provider;
    std::unique_ptr<TCell> root;
    TCell* a = nullptr;
    TCell* group = nullptr;
    TCell* s1 = nullptr;
    TCell* s2 = nullptr;
    TCell* b = nullptr;
};

} // namespace orvek::test
