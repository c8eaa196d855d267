#pragma once
// Small records that several message handlers read and screens share: the
// world-tour formation records by formation pair, the reward candidate
// lists, the guide list entries, the pre-season event match, and the
// lookups over a schedule day's matches and keyed lists.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>
#include <vector>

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

// The rows of a popup that offers candidates to choose from (the reward
// lists of message 172, the daily bonus screen). Its item is not the static
// data's tier reward: this one is a list row with an id and a value.
class STierItemList
{
public:
    struct STierItem : CTRLDATA
    {
        std::uint32_t id = 0;
        std::uint32_t value = 0;
    };
    static constexpr int kThree = 3;

    // u8 n, then n x {u32 id, u32 value} into n new items. The count is
    // bounded by the bytes left, so a bad count cannot create a run of items
    // the message does not hold.
    void Read(CInPacket& in);
    // 3 x {u32 id, u32 value} into the first three items (made when missing).
    void ReadThree(CInPacket& in);
    // Frees the items, then makes n new ones.
    void Resize(int n);
    int GetCount() const { return int(m_items.size()); }
    STierItem* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_items[std::size_t(i)].get() : nullptr; }

private:
    std::vector<ZRef<STierItem>> m_items;
};

// One entry of the guide list of message 151 (u8 kind, u8 flag, title, text,
// two u32). A new entry is of kind 18.
struct SGuideListEntry
{
    static constexpr std::uint8_t kNewKind = 18;
    std::uint8_t kind = kNewKind;
    std::uint8_t flag = 0;
    ZXStringW title, text;
    std::uint32_t values[2] = {};
};
// Replaces the list with the message's entries: u32 n (bounded by the bytes
// left), then n entries. The list is sized to n new entries before they are
// read, so a short message leaves the unread ones new.
void ReadGuideList(CInPacket& in, std::vector<SGuideListEntry>& list);

// The pre-season event match of the world tour (message 281 carries its five
// values). A new record holds 5, 0, 0, 0 and 7.
struct SWorldTourPreSeasonEventMatch : CTRLDATA
{
    std::int32_t values[5] = {5, 0, 0, 0, 7};
    void Read(CInPacket& in);
};

// A parameter record without fields that message 350's handler keeps on
// the stack around its call into the deck system.
struct SBaseAbilityParam
{
    virtual ~SBaseAbilityParam() = default;
};
