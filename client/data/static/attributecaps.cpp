#include "client/data/static/attributecaps.h"

#include "client/data/static/permanentdata.h"

std::int16_t GetSeasonAttributeCap(const OBPlayerVarAttrAndPosition& record, int attribute)
{
    if (attribute < 0 || attribute >= 23)
        return 99;
    // The lowest base value of each cap from 100 to 120.
    static constexpr std::int16_t kFirstOfCap[] = {0,  40, 45, 50, 54, 58, 62, 66, 70, 74, 77,
                                                   80, 83, 86, 89, 91, 93, 95, 97, 98, 99};
    const std::int16_t b = record.block.attr[attribute];
    if (b < 0 || b >= 160)
        return 99;
    std::int16_t cap = 99;
    for (std::int16_t first : kFirstOfCap)
        if (b >= first)
            ++cap;
    return cap;
}

namespace {

bool IsSeasonClass(std::int32_t playerClass) { return playerClass == 10 || playerClass == 11; }

// The cap of the classes whose cap does not depend on the attribute.
std::int16_t FixedCap(std::int32_t playerClass)
{
    return playerClass == 2 ? 105 : playerClass == 3 || playerClass == 4 ? 120 : 99;
}

} // namespace

std::int16_t GetAttributeCapOfKind(std::int32_t playerClass, const OBPlayerVarAttrAndPosition* record, int attribute)
{
    if (!record)
        return 99;
    return IsSeasonClass(playerClass) ? GetSeasonAttributeCap(*record, attribute) : FixedCap(playerClass);
}

std::int16_t COBPermanentData::GetAttributeCap(std::int32_t playerId, int attribute) const
{
    const OBPlayer* p = FindPlayer(playerId);
    if (!p)
        return 99;
    if (!IsSeasonClass(p->playerClass))
        return FixedCap(p->playerClass);
    // A season player without his team block has no cap to raise to.
    const OBPlayerVarAttrAndPosition* record = FindTeamPlayer(playerId, 1);
    return record ? GetSeasonAttributeCap(*record, attribute) : 0;
}
