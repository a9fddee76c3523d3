#pragma once

#include <cmath>

namespace orvek {

// The nearest integer, halves to the even neighbour: how every zoomed or scaled length
// in pixels is rounded.
inline int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace orvek
