#pragma once
// The lobby entry's records that have no reader elsewhere: the daily stamp
// card, the user's world-tour histories and the world-tour formation
// records the entry keeps.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/handlerrecords.h"
#include "client/data/managers/playtime.h"

#include <cstdint>

class CInPacket;
class COBPermanentData;

// u8, 8 and 8 raw bytes, two 16-byte times, the 14 stamps, u32 (76 bytes
// held, 67 on the wire). A short message throws 38.
void ReadDailyStamp(CInPacket& in, OBDailyStamp& stamp);

struct SWorldTourUserHistory
{
    static constexpr int kValues = 14;
    std::uint32_t key = 0;
    ZXStringW name;
    std::uint32_t values[kValues] = {};
};

class CWorldTourUserHistories : public TAutoSingleton<CWorldTourUserHistories>
{
public:
    CWorldTourUserHistories() = default;
    virtual ~CWorldTourUserHistories() = default;
    ZList<SWorldTourUserHistory> m_list;
};

// The list is emptied; u32 count; per history u32, string, 14 x u32.
void ReadWorldTourUserHistories(CInPacket& in, ZList<SWorldTourUserHistory>& list);

// The formation records of the world tour, by formation and the formation
// played against.
class CWorldTourFormationRecords : public TAutoSingleton<CWorldTourFormationRecords>
{
public:
    CWorldTourFormationRecords() = default;
    virtual ~CWorldTourFormationRecords() = default;
    // Stores the record under its pair when both formations exist in the
    // static data (null: the process's); false when it was dropped.
    bool Keep(const SFormationWorldTourRecord& record, const COBPermanentData* data = nullptr);
    // Replaces the whole map: u32 count, then the 88-byte records, each kept
    // as Keep keeps it. A count the message cannot hold throws 38 before the
    // map is touched.
    void ReadAll(CInPacket& in, const COBPermanentData* data = nullptr);
    // As ReadAll, but adds to what the map holds (the lobby entry's list).
    void ReadMore(CInPacket& in, const COBPermanentData* data = nullptr);
    FormationRecordMaps m_maps;

private:
    void ReadRecords(CInPacket& in, bool replace, const COBPermanentData* data);
};

// The running world-tour season as the world-tour lobby learns it; number
// -1 while there is none.
struct SWorldTourSeason
{
    std::int32_t number = -1;
    ZXStringW name;
};
SWorldTourSeason& CurrentWorldTourSeason();
