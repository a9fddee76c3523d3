/*
 * Decides which highlight mode results from pressing one of the three highlight actions, from
 * facts about the model.
 */
#include "database/highlight_modes.h"

namespace orvek {

THighlightOutcome PressHighlight(
    quint8 pressed, quint8 currentMode, const THighlightFacts& facts, const std::function<bool()>& askHighlightUnfilled)
{
    THighlightOutcome out;
    // Pressing the mode already on, or any press without a model, yields mode none with no
    // message.
    if (pressed == currentMode || !facts.HasModel)
        return out;
    switch (pressed) {
    case kHighlightUnfilled:
        if (facts.HasUnfilledCells)
            out.Mode = kHighlightUnfilled;
        else
            out.Message = 708;
        break;
    case kHighlightExpired:
        if (facts.HasExpiredSource)
            out.Mode = kHighlightExpired;
        else
            out.Message = 652;
        break;
    case kHighlightLargest:
        if (facts.HasUnfilledCells) {
            // Without every value the contributions cannot be compared: offer the
            // cells that still lack one.
            if (askHighlightUnfilled && askHighlightUnfilled())
                out.Mode = kHighlightUnfilled;
        } else {
            // With every cell filled, mode 3 is chosen directly. A No, or no question at all,
            // leaves mode none.
            out.Mode = kHighlightLargest;
            out.ComputeSensitivity = true;
        }
        break;
    // An unknown action yields mode none with no message.
    default:
        break;
    }
    return out;
}

} // namespace orvek
