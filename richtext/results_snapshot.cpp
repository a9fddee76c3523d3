/*
 * Saves the result fields of a cell and of every cell below it, and writes them back when the
 * snapshot is destroyed, so work done on the cells in between leaves their results as they were.
 * The constructor walks the tree depth-first and copies each cell's fields into a CellResults. The
 * destructor hands every copy back through the cell's setters.
 */
#include "richtext/results_snapshot.h"

#include "engine/cell.h"

#include <vector>

namespace orvek {

namespace {

// The fields of one cell that an evaluation or the sensitivity pass writes. The formula
// each source gets in the listing (FSheetFormula) is the listing's own result and stays.
struct CellResults {
    // Dereferenced in PutBack, so each saved cell must outlive the snapshot.
    TCell* cell = nullptr;
    TNumberRec value;
    TNumberRec coverageFactor;
    TVstupStandardnejNeistoty input;
    TCellNumber combined, relative, expanded, relativeExpanded, dof;
    TCellNumber numSensitivity, numContribution, sensitivity;
    QString errorText;
    std::array<quint32, 6> colors {};
    bool largest = false;

    explicit CellResults(TCell& c)
        : cell(&c)
        , value(c.FValue)
        , coverageFactor(c.FCoverageFactor)
        , input(c.FUncertaintyInput)
        , combined(c.FCombinedUncertainty)
        , relative(c.FRelativeUncertainty)
        , expanded(c.FExpandedUncertainty)
        , relativeExpanded(c.FRelativeExpandedUncertainty)
        , dof(c.FDegreesOfFreedom)
        , numSensitivity(c.FNumSensitivity)
        , numContribution(c.FNumContribution)
        , sensitivity(c.FSensitivity)
        , errorText(c.FErrorText)
        , colors(c.FColors)
        , largest(c.FLargestContribution)
    {
    }
    // UpdateHint runs only after every field of the cell has been set back.
    void PutBack() const
    {
        TCell& c = *cell;
        c.SetValue(value);
        c.SetCoverageFactor(coverageFactor);
        c.SetUncertaintyInput(input);
        c.SetCombinedUncertainty(combined);
        c.SetRelativeUncertainty(relative);
        c.SetExpandedUncertainty(expanded);
        c.SetRelativeExpandedUncertainty(relativeExpanded);
        c.SetDegreesOfFreedom(dof);
        c.SetNumSensitivity(numSensitivity);
        c.SetNumContribution(numContribution);
        c.SetSensitivity(sensitivity);
        c.SetErrorText(errorText);
        c.SetColors(colors);
        c.SetLargestContribution(largest);
        c.UpdateHint();
    }
};

// Counts the cell and all its descendants: a root with two children, one of which has a child,
// gives 1 + 1 + (1 + 1) = 4.
size_t CellCount(const TCell& cell)
{
    size_t count = 1;
    for (const auto& child : cell.FChildren)
        count += CellCount(*child);
    return count;
}

// Pre-order, root before its children; it visits exactly the cells CellCount counts, so the
// reserved room is never exceeded.
void Collect(TCell& cell, std::vector<CellResults>& out)
{
    out.emplace_back(cell);
    for (const auto& child : cell.FChildren)
        Collect(*child, out);
}

} // namespace

struct TResultsSnapshot::Saved {
    std::vector<CellResults> cells;
};

TResultsSnapshot::TResultsSnapshot(TCell& root)
    : saved_(std::make_unique<Saved>())
{
    // Room for every cell at once: a growing vector would copy the saved results.
    saved_->cells.reserve(CellCount(root));
    Collect(root, saved_->cells);
}

// Restores cells in the order they were collected, each parent before its children.
TResultsSnapshot::~TResultsSnapshot()
{
    for (const CellResults& c : saved_->cells)
        c.PutBack();
}

} // namespace orvek
