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

std::int16_t GetAttributeCapOfKind(std::int32_t playerClass, const OBPlayerVarAttrAndPosition* record, int attribute)
{
    if (!record)
        return 99;
    switch (playerClass) {
    case 2:
        return 105;
    case 3:
    case 4:
        return 120;
    case 10:
    case 11:
        return GetSeasonAttributeCap(*record, attribute);
    default:
        return 99;
    }
}

std::int16_t COBPermanentData::GetAttributeCap(std::int32_t playerId, int attribute) const
{
    const OBPlayer* p = FindPlayer(playerId);
    if (!p)
        return 99;
    switch (p->playerClass) {
    case 2:
        return 105;
    case 3:
    case 4:
        return 120;
    case 10:
    case 11: {
        const OBPlayerVarAttrAndPosition* record = FindTeamPlayer(playerId, 1);
        return record ? GetSeasonAttributeCap(*record, attribute) : 0;
    }
    default:
        return 99;
    }
}
