#include "engine/cell_storage.h"

#include "engine/cell.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace orvek {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kBlockSize = std::size_t(2) << 20; // one large page
constexpr std::size_t kSlotAlign = 64; // a cache line
constexpr std::size_t kSlotSize = (sizeof(TCell) + kSlotAlign - 1) & ~(kSlotAlign - 1);
constexpr std::size_t kKeptEmptyBlocks = 4;

// A block begins with a header of one cache line; its cell slots follow, each on a
// cache line.
constexpr std::size_t kHeaderSize = kSlotAlign;
constexpr std::size_t kSlotsPerBlock = (kBlockSize - kHeaderSize) / kSlotSize;
static_assert(kSlotsPerBlock >= 64, "a block holds a useful number of cells");

struct Block {
    void* freeSlots = nullptr; // slots given back, chained through their first word
    std::size_t used = 0; // slots ever handed out from the top
    std::size_t live = 0; // cells in the block now; none: an empty block kept
};

// Whether a block has a slot to hand out, and so stands in the list of blocks with room.
bool HasRoom(const Block& block)
{
    return block.freeSlots || block.used < kSlotsPerBlock;
}
static_assert(sizeof(Block) <= kHeaderSize, "the header fits its cache line");

// Never destroyed: cells may still go at the end of the process.
struct Storage {
    std::mutex lock;
    std::vector<Block*> withRoom; // blocks with a free slot, the newest last
    std::size_t blocks = 0, emptyBlocks = 0, cells = 0;
};
Storage& TheStorage()
{
    static Storage* storage = new Storage;
    return *storage;
}

Block* BlockOf(void* cell)
{
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(cell) & ~std::uintptr_t(kBlockSize - 1));
}

// A new block, aligned to its size so that the system can back it with one large page
// and a cell finds its block from its address; null when the system refuses.
Block* NewBlock(Storage& s)
{
    void* raw = mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~std::uintptr_t(kBlockSize - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + 2 * kBlockSize - (aligned + kBlockSize))
        munmap(reinterpret_cast<void*>(aligned + kBlockSize), tail);
    madvise(reinterpret_cast<void*>(aligned), kBlockSize, MADV_HUGEPAGE);
    ++s.blocks;
    return new (reinterpret_cast<void*>(aligned)) Block;
}

} // namespace

TCellStorageCounts CellStorageCounts()
{
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> hold(s.lock);
    return { s.blocks, s.emptyBlocks, s.cells };
}

void* TCell::operator new(std::size_t size)
{
    if (!kPooled || size != sizeof(TCell))
        return ::operator new(size);
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.withRoom.empty()) {
        Block* block = NewBlock(s);
        if (!block)
            throw std::bad_alloc();
        s.withRoom.push_back(block);
    }
    Block* block = s.withRoom.back();
    if (block->live == 0 && block->used > 0)
        --s.emptyBlocks; // an empty block kept from before is in use again
    void* slot;
    if (block->freeSlots) {
        slot = block->freeSlots;
        block->freeSlots = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(block) + kHeaderSize + block->used * kSlotSize;
        ++block->used;
    }
    ++block->live;
    ++s.cells;
    if (!HasRoom(*block))
        s.withRoom.pop_back();
    return slot;
}

void TCell::operator delete(void* cell, std::size_t size) noexcept
{
    if (!cell)
        return;
    if (!kPooled || size != sizeof(TCell)) {
        ::operator delete(cell);
        return;
    }
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> hold(s.lock);
    Block* block = BlockOf(cell);
    if (!HasRoom(*block))
        s.withRoom.push_back(block);
    *static_cast<void**>(cell) = block->freeSlots;
    block->freeSlots = cell;
    --s.cells;
    if (--block->live > 0)
        return;
    if (s.emptyBlocks < kKeptEmptyBlocks) {
        ++s.emptyBlocks;
        return;
    }
    // Empty, and enough are kept: back to the system.
    for (auto it = s.withRoom.begin(); it != s.withRoom.end(); ++it)
        if (*it == block) {
            s.withRoom.erase(it);
            break;
        }
    --s.blocks;
    block->~Block();
    munmap(block, kBlockSize);
}

} // namespace orvek
