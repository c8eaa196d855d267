#pragma once
// World-cup data: the fixed team table, groups and pots, the single-player
// (PvE) draws and season, the reward table and the status record, and the
// readers of the world-cup messages.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/criticalsection.h"

#include <cstdint>
#include <functional>
#include <map>

class CInPacket;

struct SWorldcupTeam
{
    std::int32_t zone = 0;     // 1 to 6
    std::int32_t teamId = 0;
    std::int32_t countryId = 0; // 1 to 215
    std::int32_t head = 0;     // heads a fixed group
    std::int32_t finalist = 0; // one of the 32 teams of the fixed groups
};
using SWorldcupGroups = ZMap<std::int32_t, ZArray<SWorldcupTeam>, std::int32_t>;

struct SWorldCupRewardData
{
    std::int32_t itemCode = 0;
    std::int32_t secondItemCode = 0;
    std::int16_t index = 0;
    ZXStringW description;
    ZXStringW usage;
};

struct SWorldCupUserRank
{
    static constexpr int kNameChars = 14;
    std::int32_t a = 0, b = 0;
    std::int16_t c = 0;
    ZXStringW name;
    bool operator==(const SWorldCupUserRank& o) const { return a == o.a && b == o.b && c == o.c; }
};

// The reward table and the status record.
class CWorldCupRewardInfo : public TAutoSingleton<CWorldCupRewardInfo>
{
public:
    static constexpr int kRewards = 11;
    static constexpr int kFilledRewards = 10;
    CWorldCupRewardInfo();

    std::int32_t m_value = 0;
    SWorldCupRewardData m_rewards[kRewards];
    struct SStatus
    {
        std::uint8_t blockA[16] = {};
        std::uint8_t blockB[16] = {};
        std::int32_t values[6] = {}; // [2] the PvP step
        std::int32_t choice = 0;     // the PvP team selection's choice, not sent
        // The PvE season record.
        std::int32_t pveTeam = 0, pveDay = 0, pveGroup = 0, pveRound = 0;
        SFormationSlots pveTactics;
    } m_status;
};

// The world-cup model's records of messages 200 and 202.
struct OBWorldCupLobbySchedule
{
    std::int16_t s[4] = {};
    std::int32_t v[4] = {};
    std::uint8_t raw[16] = {};
};
struct OBWorldCupLobbyRank
{
    std::int16_t s[7] = {};
    std::int32_t v = 0;
};
// The real tournament's schedules and tables (200) and the users' ranking
// (202), one per process. A reply replaces its containers whole, and only
// once it has been read to its end: a reply cut short leaves the previous
// one in place. The screens read on the main thread without the lock.
class CWorldCupInfo : public TAutoSingleton<CWorldCupInfo>
{
public:
    CCriticalSectionOwner m_lock;
    // stage -> group (stage 0) or tie (knock-out stages) -> matches
    ZMap<std::int32_t, ZMap<std::int32_t, ZArray<OBWorldCupLobbySchedule>, std::int32_t>, std::int32_t> m_schedules;
    ZMap<std::int32_t, ZArray<OBWorldCupLobbyRank>, std::int32_t> m_ranks;
    ZArray<SWorldCupUserRank> m_userRanks;
};

class CWorldCupTeamData : public TAutoSingleton<CWorldCupTeamData>
{
public:
    static constexpr int kGroups = 8;
    static constexpr int kGroupSize = 4;
    static constexpr int kPots = 4;
    static constexpr std::int32_t kApartTeam = 1111099; // drawn into group 0 apart from the pots
    static constexpr int kAllZones = 7;
    static constexpr int kMaxRandomDraws = 1000;
    static constexpr int kMaxPlaceDraws = 10000;

    // The team table from the packs' "db\WorldCupTeam.db".
    CWorldCupTeamData();
    // The team table from a table text (zone|team|country|head|finalist).
    explicit CWorldCupTeamData(const char16_t* tableText);

    std::int32_t m_userTeam = 0;
    std::int32_t m_userGroup = -1;
    ZMap<std::int32_t, SWorldcupTeam, std::int32_t> m_teams;
    SWorldcupGroups m_fixedGroups;
    SWorldcupGroups m_pveGroups;
    SWorldcupGroups m_pots;
    std::map<std::int32_t, SRoundTable> m_scheduleByGroup;
    ZList<OBMMPlayer> m_pveSquad;
    OBResultTree m_pveResults;
    OBRoundTeams m_pveRoundTeams;
    OBCupSchedule m_pveSchedule;
    OBGroupStandings m_pveStandings;
    CWorldCupRewardInfo* m_reward = nullptr;
    // Draws take their numbers here: base + a value below range.
    std::function<std::int32_t(std::uint32_t range, std::int32_t base)> m_random;

    // The copy of a team-table row (an empty row for an unknown team).
    SWorldcupTeam GetTeam(std::int32_t teamId) const;
    std::int32_t GetWorldCupTeamCountry(std::int32_t teamId) const;
    void CollectWorldCupTeamsOfZone(int zone, ZArray<std::int32_t>& teamIds, ZArray<std::int32_t>& countryIds) const;
    void GetWorldCupFixedGroupTeams(int group, ZArray<std::int32_t>& teamIds, ZArray<std::int32_t>& countryIds) const;
    void GetWorldCupGroupTeams(int group, ZArray<std::int32_t>& teamIds, ZArray<std::int32_t>& countryIds) const;
    // The team pickers' choice: the 32 finalists (the eight fixed groups,
    // the season's draw not being made yet), or the teams of one zone.
    void CollectWorldCupTeamsOfChoice(bool finalists, int zone, ZArray<std::int32_t>& teamIds,
                                      ZArray<std::int32_t>& countryIds) const;
    const OBMMPlayer* FindWorldCupPvePlayer(std::uint32_t playerId) const;
    void InitWorldCupPveGroupTable() { BuildGroupTable(m_pveSchedule, 0, true, m_pveStandings); }
    void BuildWorldCupPveGroupTable(std::int32_t round) { BuildGroupTable(m_pveSchedule, round, false, m_pveStandings); }
    int GetWorldCupPveGroupRank(std::int32_t group, std::int32_t team) const;
    bool HasNoWorldCupPveMatch() const;
    bool IsWorldCupPveKnockoutStarted() const;
    std::int16_t FindWorldCupPveTeamGroup(std::int32_t team) const;

    void DrawWorldCupPveGroup();
    void DrawWorldCupPveGroupsRandom();

private:
    void LoadTeamTable(const char16_t* text);
    void LoadFixedGroups();
    void BuildScheduleByGroup();
    void FillGroups(SWorldcupGroups& out, const std::int32_t (*ids)[kGroupSize], int groups);
    std::int32_t Random(std::uint32_t range, std::int32_t base) const;
    bool DrawRandomOnce();
};

// Readers (each empties what it fills first; a short message throws 38).
void ReadWorldCupStatus(CInPacket& in, CWorldCupRewardInfo& reward);
void ReadWorldCupPveSeason(CWorldCupTeamData& data, CInPacket& in);
void ReadWorldCupLobby(CInPacket& in, CWorldCupInfo& model);
void ReadWorldCupUserRanks(CInPacket& in, CWorldCupInfo& model);
// One entry of a final-tournament room's bracket as the server sends it:
// u32 team id, then two u32 values (the score shown is the second when it
// is non-zero, else the first).
struct SWorldCupPlayOffTeam
{
    std::uint8_t bytes[12] = {};
    std::uint32_t Word(int i) const
    {
        return std::uint32_t(bytes[4 * i]) | std::uint32_t(bytes[4 * i + 1]) << 8 | std::uint32_t(bytes[4 * i + 2]) << 16 |
               std::uint32_t(bytes[4 * i + 3]) << 24;
    }
    std::uint32_t TeamId() const { return Word(0); }
    std::uint32_t Value1() const { return Word(1); }
    std::uint32_t Value2() const { return Word(2); }
};
// A room's bracket: slot to entry.
using SWorldCupPlayOffRoomInfos = ZMap<std::uint8_t, SWorldCupPlayOffTeam, std::uint8_t>;
void ReadWorldCupPlayOff(CInPacket& in, SWorldCupPlayOffRoomInfos& map);

int RestoreWorldcupPveSeason(CWorldCupTeamData& data, std::uint32_t csn, const COBPermanentData* store = nullptr);

// A copy of the reward of index 0 to 9; an empty record otherwise.
void GetWorldCupReward(int index, SWorldCupRewardData& out, const CWorldCupRewardInfo* info = nullptr);
// 300, 600, 900, 1100, 1200, 1300, 1400, 1400, 1400 for steps 0 to 8; 0
// for any other step.
std::int32_t GetWorldCupPvpTargetScore(const CWorldCupRewardInfo& info);
float GetWorldCupPvpTeamFactor(std::int32_t value);
