#pragma once
// What the calculation of the cells (evaluation.cpp) and the calculation cache
// (calculation_cache.cpp) share: which children a calculation calculates, and the
// count of the messages the evaluation asked to show.

#include <QtGlobal>

namespace orvek {

class TCell;

// Whether the calculation of Parent calculates Child, or only reads its fields.
bool CalculatedByParent(const TCell& parent, const TCell& child);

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
