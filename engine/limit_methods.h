#pragma once
// The limit methods: u from the limits of a distribution (methods 1 to 5 and 10). They
// share one page of the source dialog, one sub-page each in the order of its
// distribution list, and each keeps a degrees-of-freedom option and value of its own.

#include "engine/cell_records.h"

#include <array>

namespace orvek {

struct TLimitMethod {
    int Method; // TSN
    int DistributionText; // string-table number of the distribution's name
    quint8 TVstupStandardnejNeistoty::*DofOption;
    TStringRec TVstupStandardnejNeistoty::*DegreesOfFreedom;
};

// In the order of the distribution list and of the sub-pages of the limit page.
inline constexpr std::array<TLimitMethod, 6> LimitMethods { {
    { 1, 277, &TVstupStandardnejNeistoty::ZPSV_2_1, &TVstupStandardnejNeistoty::PSV_2_1 },
    { 2, 278, &TVstupStandardnejNeistoty::ZPSV_2_2, &TVstupStandardnejNeistoty::PSV_2_2 },
    { 3, 279, &TVstupStandardnejNeistoty::ZPSV_2_3, &TVstupStandardnejNeistoty::PSV_2_3 },
    { 4, 280, &TVstupStandardnejNeistoty::ZPSV_2_4, &TVstupStandardnejNeistoty::PSV_2_4 },
    { 5, 739, &TVstupStandardnejNeistoty::ZPSV_2_5, &TVstupStandardnejNeistoty::PSV_2_5 },
    { 10, 947, &TVstupStandardnejNeistoty::ZPSV_2_6, &TVstupStandardnejNeistoty::PSV_2_6 },
} };

// The position of Method in LimitMethods (its sub-page and distribution item); -1 for
// a method that is no limit method.
constexpr int LimitMethodIndex(int method)
{
    for (int i = 0; i < int(LimitMethods.size()); ++i)
        if (LimitMethods[size_t(i)].Method == method)
            return i;
    return -1;
}

constexpr bool IsLimitMethod(int method)
{
    return LimitMethodIndex(method) >= 0;
}

} // namespace orvek
