#pragma once
// Shared by the tests of the squad panes and their hosts: a 4-4-2 record
// whose positions the mini pitch draws.
#include "client/data/static/records.h"

#include <algorithm>
#include <iterator>

inline OBFormation SquadTest442()
{
    OBFormation f;
    f.name = ZXStringW(u"4-4-2");
    const std::int16_t codes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    std::copy(std::begin(codes), std::end(codes), f.positions);
    return f;
}
