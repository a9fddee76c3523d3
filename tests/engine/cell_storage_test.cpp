#include "engine/cell.h"
#include "engine/cell_storage.h"
#include "tests/support/cell_info.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <set>

namespace orvek {
namespace {

using test::CellInfo;

// A tree of Count quantities under one equation, each cell named by its place.
std::unique_ptr<TCell> Tree(int count)
{
    auto root = std::make_unique<TCell>(
        nullptr, CellInfo(kEquationCell, QStringLiteral("root"), QStringLiteral("y")), 0, 0, nullptr);
    for (int i = 0; i < count; ++i)
        root->AddChild(CellInfo(kQuantityCell, QStringLiteral("q%1").arg(i), QStringLiteral("x%1").arg(i)));
    return root;
}

// Cells of trees made and dropped in turn: each cell has room of its own (no two
// overlap, and the contents of every cell stay as written while others come and go),
// the blocks of a large tree go back to the system once it is gone except for the few
// kept, and a tree made again takes those instead of new ones.
TEST(CellStorage, CellsKeepTheirOwnRoomAndBlocksGoBack)
{
    const TCellStorageCounts before = CellStorageCounts();
    constexpr int kLarge = 4000; // about 9 blocks of 2 MB
    auto large = Tree(kLarge);
    auto small = Tree(10);
    const TCellStorageCounts full = CellStorageCounts();
    const bool pooled = full.Cells > before.Cells;

    std::set<std::uintptr_t> places;
    for (TCell* tree : { large.get(), small.get() })
        for (int i = 0; i < tree->ChildCount(); ++i) {
            const auto place = reinterpret_cast<std::uintptr_t>(tree->Child(i));
            EXPECT_EQ(place % alignof(TCell), 0u);
            places.insert(place);
            ASSERT_EQ(tree->Child(i)->FSymbol.Text, QStringLiteral("x%1").arg(i));
        }
    for (auto it = places.begin(); std::next(it) != places.end(); ++it)
        ASSERT_GE(*std::next(it) - *it, sizeof(TCell));

    large.reset();
    // The small tree's cells, among those freed around them, are untouched.
    for (int i = 0; i < small->ChildCount(); ++i)
        ASSERT_EQ(small->Child(i)->FCellName.Text, QStringLiteral("q%1").arg(i));
    if (!pooled)
        GTEST_SKIP() << "cells come from the general allocator in this build";
    const TCellStorageCounts dropped = CellStorageCounts();
    EXPECT_EQ(dropped.Cells, before.Cells + 11);
    EXPECT_LT(dropped.Blocks, full.Blocks - 3);
    EXPECT_LE(dropped.EmptyBlocks, 4u);

    // A model about as large as a block's worth of cells fits in the blocks kept.
    auto again = Tree(400);
    EXPECT_EQ(CellStorageCounts().Blocks, dropped.Blocks);
    again.reset();
    small.reset();
    EXPECT_EQ(CellStorageCounts().Cells, before.Cells);
}

} // namespace
} // namespace orvek
