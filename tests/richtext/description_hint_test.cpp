/*
 * Checks the hover text that CellHintText builds for an equation, a quantity and an uncertainty
 * cell, and checks that a box's hint matches it after UpdateHint runs with a provider installed as
 * the service.
 */
#include "core/common_vars.h"
#include "core/string_table.h"
#include "report_fixtures.h"
#include "richtext/cell_hint.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

TEST(CellHint, TextByKind)
{
    ResetReportSettings();
    auto y = NewRoot(kEquationCell, "y");
    y->SetEquation("y=a+b");
    y->SetValue("1.23456");
    y->SetCombinedUncertainty("0.0123");
    // Here 1.23456 shows as 1.235 and 0.0123 shows as 0.012, both with three decimals.
    EXPECT_EQ(CellHintText(*y), "*** " + GetString(236) + " ***\ry=a+b\ry = 1.235\r" + GetString(238) + " = 0.012");
    y->SetErrorText("division by zero");
    EXPECT_TRUE(CellHintText(*y).endsWith("\rdivision by zero"));

    auto* a = AddCell(*y, kQuantityCell, "a");
    a->SetValue("2.5");
    EXPECT_EQ(CellHintText(*a), "*** " + GetString(237) + " a ***\ra = 2.5\r" + GetString(238) + " = ");
    auto* s = AddCell(*a, kUncertaintyCell, "s");
    s->SetCombinedUncertainty("0.123456");
    EXPECT_EQ(CellHintText(*s), "*** " + GetString(238) + " ***\r" + GetString(239) + " = 0.12");

    // Installed as the service, the boxes take it.
    CellHintProvider provider;
    SetCellHintService(&provider);
    s->UpdateHint();
    // The provider is removed at once, since it lives on this test's stack.
    SetCellHintService(nullptr);
    EXPECT_EQ(s->FBox.Hint, CellHintText(*s));
    LanguageID = EditionFlag;
}
