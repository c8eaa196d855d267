// The lobby entry's own records: daily stamp, world-tour histories and
// formation records.
#include "client/data/managers/lobbyentry.h"

#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

// Reads the lobby entry's records from a message into the caller's stamp or list, or into the
// formation maps, and holds the running world-tour season. Both list readers check the count
// against the message before reading entries. Formation records pass through Keep, which files
// only pairs known to the static data.
void ReadDailyStamp(CInPacket& in, OBDailyStamp& stamp)
{
    stamp.first = in.ReadU8();
    // The array sizes are part of the wire layout: 1 + 8 + 8 + 16 + 16 + 14 + 4 = 67 bytes.
    in.ReadBytes(stamp.blockA, sizeof stamp.blockA);
    in.ReadBytes(stamp.blockB, sizeof stamp.blockB);
    stamp.start = ReadSystemTime(in);
    stamp.second = ReadSystemTime(in);
    in.ReadBytes(stamp.stamps, sizeof stamp.stamps);
    stamp.last = static_cast<std::int32_t>(in.ReadU32());
}

void ReadWorldTourUserHistories(CInPacket& in, ZList<SWorldTourUserHistory>& list)
{
    // Emptied before the count is checked, so a rejected count leaves an empty list.
    list.RemoveAll();
    // u32, an empty string and the fourteen values at least.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + 2 + 4 * SWorldTourUserHistory::kValues);
    for (std::uint32_t i = 0; i < n; ++i) {
        SWorldTourUserHistory& h = *list.AddTailNew();
        h.key = in.ReadU32();
        h.name = in.ReadString();
        for (std::uint32_t& v : h.values)
            v = in.ReadU32();
    }
}

bool CWorldTourFormationRecords::Keep(const SFormationWorldTourRecord& record, const COBPermanentData* data)
{
    if (!data)
        data = COBPermanentData::Published();
    // Checked before the maps are touched, so an unknown formation leaves no trace in them.
    if (!data || !data->FindFormation(static_cast<std::int32_t>(record.formationId)) ||
        !data->FindFormation(static_cast<std::int32_t>(record.againstId)))
        return false;
    FormationRecordMap& map = GetFormationRecordMap(m_maps, static_cast<int>(record.formationId));
    GetFormationRecord(map, static_cast<int>(record.againstId)) = record;
    return true;
}

void CWorldTourFormationRecords::ReadAll(CInPacket& in, const COBPermanentData* data)
{
    ReadRecords(in, true, data);
}

void CWorldTourFormationRecords::ReadMore(CInPacket& in, const COBPermanentData* data)
{
    ReadRecords(in, false, data);
}

void CWorldTourFormationRecords::ReadRecords(CInPacket& in, bool replace, const COBPermanentData* data)
{
    // Read before the clearing below, so a rejected count leaves the old records. Three records,
    // for example, need 3 x 88 = 264 bytes.
    const std::uint32_t n = in.ReadBoundedCount(4, sizeof(SFormationWorldTourRecord));
    if (replace)
        m_maps.RemoveAll();
    for (std::uint32_t i = 0; i < n; ++i) {
        SFormationWorldTourRecord record;
        record.Read(in);
        // A dropped record has already been read off the message, so the next one still starts at
        // its own first byte.
        Keep(record, data);
    }
}

SWorldTourSeason& CurrentWorldTourSeason()
{
    // One instance for the whole process, created on the first call; callers share and change it
    // through the reference.
    static SWorldTourSeason season;
    return season;
}
