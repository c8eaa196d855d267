// The fellowship member's regional total.
#include "client/data/managers/fellowshipmember.h"

std::uint32_t Fellowship::Member::GetRegionTotal() const
{
    std::uint32_t total = 0;
    for (std::uint32_t v : statistics.groups[0])
        total += v;
    return total;
}
