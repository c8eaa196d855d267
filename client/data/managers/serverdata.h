#pragma once
// Process-wide objects that message handlers fill and screens read later,
// which have no manager of their own: the weekly leader state and the
// three tournament history lists with their records and readers.
#include "client/core/app/appservices.h"
#include "client/core/framework/zlist.h"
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

struct OBTournamentHistory
{
    virtual ~OBTournamentHistory() = default;
    std::uint32_t a = 0;
    std::uint32_t b = 1;
    std::uint32_t c = 0;
    ShortNameField name = {};
    std::uint32_t d = 0, e = 0, f = 0;
    std::uint32_t g = 1;
};

struct OBTournamentHistories
{
    ZList<OBTournamentHistory> m_list;
};

} // namespace Euro2012
