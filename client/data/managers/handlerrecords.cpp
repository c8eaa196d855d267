// The world-tour formation records.
#include "client/data/managers/handlerrecords.h"

#include "client/net/packet.h"

void SFormationWorldTourRecord::Read(CInPacket& in)
{
    formationId = in.ReadU32();
    againstId = in.ReadU32();
    for (std::uint32_t& s : stats)
        s = in.ReadU32();
    last = in.ReadU32();
}

FormationRecordMap& GetFormationRecordMap(FormationRecordMaps& maps, int formationId)
{
    return maps.GetOrAdd(formationId);
}

SFormationWorldTourRecord& GetFormationRecord(FormationRecordMap& map, int againstId)
{
    return map.GetOrAdd(againstId);
}
