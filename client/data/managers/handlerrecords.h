#pragma once
// Small records that several message handlers read and screens share: the
// world-tour formation records by formation pair, and the lookups over a
// schedule day's matches and keyed lists.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"

#include <cstdint>

class CInPacket;

// The matches between two formations on the world tour (88 bytes): the
// formation, the one played against, nineteen statistics and a last value.
struct SFormationWorldTourRecord
{
    std::uint32_t formationId = 0;
    std::uint32_t againstId = 0;
    std::uint32_t stats[19] = {};
    std::uint32_t last = 0;

    void Init() { *this = SFormationWorldTourRecord {}; }
    // u32, u32, 19 x u32, u32.
    void Read(CInPacket& in);
};
static_assert(sizeof(SFormationWorldTourRecord) == 88);

using FormationRecordMap = ZMap<int, SFormationWorldTourRecord, int>;
using FormationRecordMaps = ZMap<int, FormationRecordMap, int>;
// The inner map of the formation (created empty when missing) and the
// record of the pair in it (created zero when missing).
FormationRecordMap& GetFormationRecordMap(FormationRecordMaps& maps, int formationId);
SFormationWorldTourRecord& GetFormationRecord(FormationRecordMap& map, int againstId);

// The first entry of the list whose first u32 equals the key's, or null.
template <class T>
T* FindListEntryByKey(ZList<T>& list, const T& key)
{
    for (T& e : list)
        if (e.Key() == key.Key())
            return &e;
    return nullptr;
}
