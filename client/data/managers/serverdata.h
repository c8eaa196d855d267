#pragma once
// Process-wide objects that message handlers fill and screens read later,
// which have no manager of their own: the weekly leader state, the box-item
// map and the three tournament history lists with their records and
// readers.
#include "client/core/app/appservices.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>

class CInPacket;

// Names of other users (histories, friends, requests, team slots) keep at
// most 14 characters (ReadShortName, friendrecords.h).
using ShortNameField = char16_t[kShortNameLength + 1];

// Message 185's state: seven values and two texts.
class CWeeklyLeaderBoardMgr : public TAutoSingleton<CWeeklyLeaderBoardMgr>
{
public:
    static constexpr int kValues = 7;
    struct SState
    {
        std::int32_t values[kValues] = {0, 0, 0, 0, -1, -1, -1};
        ZXStringW texts[2];
    };
    CWeeklyLeaderBoardMgr() = default;
    virtual ~CWeeklyLeaderBoardMgr() = default;
    void SetState(const SState& state) { m_state = state; }
    const SState& GetState() const { return m_state; }

private:
    SState m_state;
};

// A ratio pair of an item box.
struct SBoxRatioPair : ZRefCounted
{
    std::int32_t first = 0;
    std::int32_t second = 0;
};

// An item box: the item codes it holds and its two ratio lists.
struct CBoxitem : ZRefCounted
{
    ZList<long> itemCodes;
    ZList<ZRef<SBoxRatioPair>> ratiosA, ratiosB;
};

// A level's reward box. No message fills the level list yet; it stays
// empty.
struct CRewardBoxPerLevel : ZRefCounted
{
};

// The box items by box item code (a map of 31 buckets at load factor 100,
// so it grows past 24 boxes) and the level reward boxes; both empty at
// creation.
class CBoxItemMap : public TAutoSingleton<CBoxItemMap>
{
public:
    CBoxItemMap() = default;
    virtual ~CBoxItemMap() = default;
    ZMap<long, ZRef<CBoxitem>, long> m_boxes;
    ZList<ZRef<CRewardBoxPerLevel>> m_levelRewards;
};

// One world-cup PvP match of a user's history.
struct OBWorldCupPVPHistory
{
    std::uint32_t a = 0;
    std::uint16_t b = 0;
    std::uint32_t values[5] = {};
    std::uint8_t flag = 1;
    ShortNameField name = {};

    // The list is emptied; u32 count; per entry u32, u16, five u32, u8,
    // string.
    static void ReadList(CInPacket& in, ZList<OBWorldCupPVPHistory>& list);
};

class CWorldCupPVPHistories : public TAutoSingleton<CWorldCupPVPHistories>
{
public:
    CWorldCupPVPHistories() = default;
    virtual ~CWorldCupPVPHistories() = default;
    ZList<OBWorldCupPVPHistory> m_list;
};

struct OBSuperTournamentHistory
{
    virtual ~OBSuperTournamentHistory() = default;
    std::uint32_t a = 0;
    std::uint8_t b = 0;
    std::uint32_t c = 0;
    ShortNameField name = {};
    std::uint32_t values[4] = {};
    std::uint8_t flag = 1;

    // u32, u8, u32, string, four u32, u8.
    void Read(CInPacket& in);
};

class OBSuperTournamentHistories : public TAutoSingleton<OBSuperTournamentHistories>
{
public:
    OBSuperTournamentHistories() = default;
    // The third field (c) of the latest entry; 0 without entries.
    std::uint32_t GetLatestValue() const;
    // Whether the latest entry's fourth field (its name) is set; false
    // without entries.
    bool IsLatestFlagSet() const;
    // The second value is tested before the loser popup shows.
    std::uint32_t m_values[2] = {};
    ZList<OBSuperTournamentHistory> m_list;
};

// The list is emptied; u32 count; that many histories.
void ReadSuperTournamentHistories(CInPacket& in, ZList<OBSuperTournamentHistory>& list);

namespace Euro2012 {

// One opponent of the user's current special-event tournament (message
// 351's state block; room user records read it too).
struct OBTournamentHistory
{
    virtual ~OBTournamentHistory() = default;
    std::uint32_t Value1 = 0;
    std::uint8_t Byte1 = 1;
    std::uint32_t UserSerial = 0;
    ShortNameField Name = {};
    std::uint32_t TeamId = 0;
    std::uint32_t Value2 = 0;
    std::uint32_t Value3 = 0;
    std::uint8_t Byte2 = 1;
    // The fields the client does not use keep their constructor values.
    void Read(CInPacket& in);
};

struct OBTournamentHistories : ZList<OBTournamentHistory>
{
    // Empties the list, then a u32 count and that many entries.
    void Read(CInPacket& in);
};

} // namespace Euro2012
