/*
 * Tests DescribeDiagramChange, which compares two model texts, writes a before text and an after
 * text naming the cells that changed, came or went, and returns whether there is anything to
 * record. Three cases built with SumModelText cover a changed value, an added source and a removed
 * source. Each case checks the strings the texts must hold or lack, and that describing leaves
 * CellIdCounter and CellTreeChanged as they were.
 */
#include "database/diagram_change_texts.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"
#include "tests/support/model_fixtures.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

TEST(DiagramChangeTexts, NameEveryCellThatChangedCameOrWent)
{
    // This is the line that names a cell: string 83 between the [cf3] and [cf1] marks, followed by
    // the cell's name.
    const QString nameLine = "[cf3]" + GetString(83) + ":[cf1] ";
    struct Case {
        const char* change;
        QString from, to;
        QStringList beforeHas, afterHas, neither;
    };
    const Case cases[] = {
        { "a value", test::SumModelText("1"), test::SumModelText("5"), { nameLine + "a\r", "1" }, { "5" },
            { nameLine + "b" } },
        { "a source added", test::SumModelText("1", 1), test::SumModelText("1", 2),
            { nameLine + "source of b\r" + GetString(25603) }, { nameLine + "source of b\r", "27" },
            { nameLine + "a" } },
        { "a source removed", test::SumModelText("1", 2), test::SumModelText("1", 1),
            { nameLine + "source of b\r", "27" }, { nameLine + "source of b\r" + GetString(25602) },
            { nameLine + "a" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QString before, after;
        // The counter is saved to show that reading both models numbers no cells globally.
        const int idCounter = CellIdCounter;
        ASSERT_TRUE(DescribeDiagramChange(c.from, c.to, before, after));
        EXPECT_EQ(CellIdCounter, idCounter);
        EXPECT_FALSE(CellTreeChanged);
        EXPECT_TRUE(after.startsWith(GetString(25601) + "\r\r")) << after.toStdString();
        for (const QString& text : c.beforeHas)
            EXPECT_TRUE(before.contains(text)) << before.toStdString() << "\n-- lacks: " << text.toStdString();
        for (const QString& text : c.afterHas)
            EXPECT_TRUE(after.contains(text)) << after.toStdString() << "\n-- lacks: " << text.toStdString();
        for (const QString& text : c.neither)
            EXPECT_FALSE(before.contains(text) || after.contains(text)) << text.toStdString();
    }
    // The same model written twice (its cells numbered anew): no row.
    QString before = "x", after = "x";
    // Identical models give false and clear both texts, even though both were set to "x"
    // beforehand.
    EXPECT_FALSE(DescribeDiagramChange(test::SumModelText("1", 1), test::SumModelText("1", 1), before, after));
    EXPECT_TRUE(before.isEmpty() && after.isEmpty());
}

} // namespace
