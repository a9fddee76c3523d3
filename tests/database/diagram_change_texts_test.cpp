#include "database/diagram_change_texts.h"

#include "core/common_vars.h"
#include "core/string_table.h"
#include "engine/cell.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// y = a + b with a = A; with Sources, input b carries that many uncertainty sources.
QString ChangeModel(const QString& a, int sources = 0)
{
    TPrenosInfoDoNovejBunky info;
    info.CellType = kEquationCell;
    info.CellName = info.Symbol = "y";
    info.Equation = "y = a + b";
    info.NormalizedEquation = "y=a+b";
    TCell root(nullptr, info, 0, 0, nullptr);
    for (const auto& [symbol, value] : { std::pair { QString("a"), a }, std::pair { QString("b"), QString("2") } }) {
        TPrenosInfoDoNovejBunky q;
        q.CellType = kQuantityCell;
        q.CellName = q.Symbol = q.QuantityName = symbol;
        q.Value = value;
        TCell* quantity = root.AddChild(q);
        for (int n = 0; symbol == "b" && n < sources; ++n) {
            TPrenosInfoDoNovejBunky s;
            s.CellType = kUncertaintyCell;
            s.CellName = "source of b";
            s.Active = 1;
            s.UncertaintyInput.TSN = 3;
            s.UncertaintyInput.SO_2_3.Text = QString::number(n + 1) + "7";
            s.UncertaintyInput.HSN = QString::number(n + 1) + "7";
            quantity->AddChild(s);
        }
    }
    StoreCellComments = true;
    return root.SaveToText() + "\r\n";
}

TEST(DiagramChangeTexts, NameEveryCellThatChangedCameOrWent)
{
    const QString nameLine = "[cf3]" + GetString(83) + ":[cf1] ";
    struct Case {
        const char* change;
        QString from, to;
        QStringList beforeHas, afterHas, neither;
    };
    const Case cases[] = {
        { "a value", ChangeModel("1"), ChangeModel("5"), { nameLine + "a\r", "1" }, { "5" }, { nameLine + "b" } },
        { "a source added", ChangeModel("1", 1), ChangeModel("1", 2), { nameLine + "source of b\r" + GetString(25603) },
            { nameLine + "source of b\r", "27" }, { nameLine + "a" } },
        { "a source removed", ChangeModel("1", 2), ChangeModel("1", 1), { nameLine + "source of b\r", "27" },
            { nameLine + "source of b\r" + GetString(25602) }, { nameLine + "a" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QString before, after;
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
    EXPECT_FALSE(DescribeDiagramChange(ChangeModel("1", 1), ChangeModel("1", 1), before, after));
    EXPECT_TRUE(before.isEmpty() && after.isEmpty());
}

} // namespace
