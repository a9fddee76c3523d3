#pragma once
// Helpers that the evaluation's routes share: the text of an extended number, the step
// of a numerical derivative, the cell whose sensitivity coefficient a source takes,
// the test for an uncertainty cell and the comparison of kept texts.

#include "core/number_text.h"
#include "engine/cell.h"
#include "engine/cell_number.h"

#include <cmath>

namespace orvek {

// X in the general format of the cells' number texts.
inline QString ExtendedText(long double x)
{
    return FloatToGeneralText(x);
}

// The step of a numerical derivative at x: |x| / 10^7, and for x = 0 an absolute step
// from the input's standard uncertainty (u / 1000, or 1e-10 without u).
inline long double ExactStep(long double x, bool hasU, long double u)
{
    if (x != 0)
        return std::fabs(x) / 1e7L;
    if (hasU && u != 0)
        return std::fabs(u) / 1000;
    return 1e-10L;
}

// The same with the u of a field, read only for x = 0.
inline long double ExactStep(long double x, const TCellNumber& uField)
{
    long double u = 0;
    const bool hasU = x == 0 && uField.Read(u);
    return ExactStep(x, hasU, u);
}

// The cell whose coefficient the sources among the children of Cell take: Cell itself,
// or for an uncertainty cell the quantity or equation above it.
inline const TCell* OwnerOfChildren(const TCell& cell)
{
    const TCell* owner = &cell;
    while (owner && owner->FCellType == kUncertaintyCell)
        owner = owner->FParent;
    return owner;
}

inline bool IsUncertainty(const TCell& cell)
{
    return cell.FCellType_ == kUncertaintyCell;
}

// Texts are compared by content; the common case, a text that is still the very text
// kept (the same storage and length), costs no more than comparing two pointers.
[[gnu::always_inline]] inline bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.data_ptr().data() == b.data_ptr().data() || a == b);
}

} // namespace orvek
