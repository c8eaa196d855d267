// The world-tour formation records, the candidate lists, the guide list and
// the pre-season event match.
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

void STierItemList::Resize(int n)
{
    m_items.clear();
    for (int i = 0; i < n; ++i)
        m_items.push_back(ZRef<STierItem>(new STierItem()));
}

void STierItemList::Read(CInPacket& in)
{
    m_items.clear();
    Resize(int(in.ReadBoundedCount(1, 8)));
    for (const ZRef<STierItem>& item : m_items) {
        item->id = in.ReadU32();
        item->value = in.ReadU32();
    }
}

void STierItemList::ReadThree(CInPacket& in)
{
    while (GetCount() < kThree)
        m_items.push_back(ZRef<STierItem>(new STierItem()));
    for (int i = 0; i < kThree; ++i) {
        m_items[std::size_t(i)]->id = in.ReadU32();
        m_items[std::size_t(i)]->value = in.ReadU32();
    }
}

void ReadGuideList(CInPacket& in, std::vector<SGuideListEntry>& list)
{
    list.clear();
    // An entry holds at least its two bytes, two text counts and two u32.
    list.resize(in.ReadBoundedCount(4, 2 + 2 * 2 + 8));
    for (SGuideListEntry& e : list) {
        e.kind = in.ReadU8();
        e.flag = in.ReadU8();
        e.title = in.ReadString();
        e.text = in.ReadString();
        e.values[0] = in.ReadU32();
        e.values[1] = in.ReadU32();
    }
}

void SWorldTourPreSeasonEventMatch::Read(CInPacket& in)
{
    for (std::int32_t& v : values)
        v = static_cast<std::int32_t>(in.ReadU32());
}
