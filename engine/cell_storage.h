#pragma once
// The memory of the cells. The evaluation and the model-wide pass read every cell of a
// model several times; a cell takes more than 4 KB, so a model of a thousand inputs
// spans thousands of small memory pages, more than the processor's address cache
// holds, and every pass pays for looking them up again. Cells are therefore kept
// together in 2 MB blocks that the system is asked to back with large pages (where it
// offers them; otherwise they are ordinary memory). A block goes back to the system
// once its last cell is gone, except for a few kept empty for the next model.
// Sanitizer builds take each cell from the general allocator, so that a cell read
// after its deletion is still caught.

#include <cstddef>

namespace orvek {

struct TCellStorageCounts {
    std::size_t Blocks = 0; // blocks held, empty ones included
    std::size_t EmptyBlocks = 0; // of those, the ones kept without cells
    std::size_t Cells = 0; // cells living in blocks
};
TCellStorageCounts CellStorageCounts();

} // namespace orvek
