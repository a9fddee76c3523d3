#pragma once
// What the calculation of the cells (evaluation.cpp) and the calculation cache
// (calculation_cache.cpp) share: which children a calculation calculates, and the
// count of the messages the evaluation asked to show.

#include "engine/cell.h"
#include "engine/cell_records.h"

#include <QtGlobal>

namespace orvek {

// Whether the calculation of Parent calculates Child, or only reads its fields.
// (Inline: every calculation asks it for every child.)
inline bool CalculatedByParent(const TCell& parent, const TCell& child)
{
    switch (parent.FCellType_) {
    case kEquationCell:
        return true;
    case kQuantityCell: {
        if (parent.FValueType_ != 0 || child.FCellType_ != kUncertaintyCell || !child.FActive_)
            return false;
        const TVstupStandardnejNeistoty& u = child.FUncertaintyInput_;
        if (child.ChildCount() > 0 || u.USType == 2 || u.USType == 3 || u.USType == 7)
            return true;
        return (u.TSN == 9 || u.TSN == 11 || u.TSN == 12 || u.TSN == 13) && GetOutputChoice(u) == 1;
    }
    case kUncertaintyCell:
        return child.FActive_ && child.ChildCount() > 0;
    default:
        return false;
    }
}

// Whether the u of a leaf source is computed from the value of its parent, so that it
// is calculated again whenever the parent is.
bool ReadsParentValue(const TCell& source);

// The count at the end of the last calculation of Cell, when it was kept in the
// current settings, else 0: read by the step of Cell's calculation, before it
// calculates anything else (0 anywhere else).
quint64 TakeLastCalculation(const TCell& cell);

// Counts a message the evaluation asked to show: a calculation during which one was
// asked for is never kept, so that calculating it again shows the message again.
void CountEvaluationMessage();

} // namespace orvek
