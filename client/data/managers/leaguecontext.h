#pragma once
// COBLeagueContext: the user's career league as the server keeps it (team
// block, squad, computer teams, schedules, results, standings, the Asian
// champions-league record, free data), its reader and repair, the league
// restore through the static data, the queries the screens ask, and the
// season restores of the cups and the Asian champions league.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leagueplayerrecord.h"
#include "client/data/managers/userbaseinfo.h"
#include "client/data/managers/userrecords.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/leaguerecords.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CInPacket;
class CCardPool;
class COBPermanentData;
struct SCoopInstanceRecords;

// The user's cup schedule: round -> group -> the group's days (as the
// session's accessors name it).
using OBCupRound = ZMap<std::int32_t, ZArray<OBDayMatchInfo>, std::int32_t>;
using OBCupSchedule = ZMap<std::int32_t, OBCupRound, std::int32_t>;

// Fields of a computer team's 34-byte player entry.
struct SComPlayerFields
{
    static constexpr int kIdAt = 0, kValue46At = 4, kPositionAt = 8, kNaturalAt = 12, kFlagAt = 16,
                         kRawAt = 17, kAgeAt = 32;
    static std::int32_t Get32(const OBMMComPlayer& p, int at);
    static void Set32(OBMMComPlayer& p, int at, std::int32_t v);
    static std::int16_t Age(const OBMMComPlayer& p);
    static void SetAge(OBMMComPlayer& p, std::int16_t age);
};

// Group standings: group -> team id -> entry.
using OBGroupStandings = ZMap<std::int32_t, ZMap<std::int32_t, OBMMTeamStats, std::int32_t>, std::int32_t>;
// A round's teams: group key -> team ids in the order sent.
using OBRoundTeams = ZMap<std::int32_t, ZMap<std::int32_t, ZArray<std::int32_t>, std::int32_t>, std::int32_t>;
// Played results: round -> group -> day -> 8-byte results.
struct OBCupResult
{
    std::uint16_t unused = 0;
    std::int16_t matchIndex = 0;
    std::uint8_t homeGoals = 0, awayGoals = 0, homePenalties = 0, awayPenalties = 0;
};
using OBResultDays = ZMap<std::int32_t, ZArray<OBCupResult>, std::int32_t>;
using OBResultGroups = ZMap<std::int32_t, OBResultDays, std::int32_t>;
using OBResultTree = ZMap<std::int32_t, OBResultGroups, std::int32_t>;

// The reader's forms of those two trees: counts checked against the bytes
// left; a short message throws 38.
void ReadResultTree(CInPacket& in, OBResultTree& tree);
// Rounds are keyed 0, 1, ... in the order read; each group's ids are
// appended. Each id read is also passed to onTeam (round, group key, id)
// when given.
using RoundTeamVisit = void (*)(void* context, std::int32_t round, std::int32_t group, std::int32_t teamId);
void ReadRoundTeams(CInPacket& in, OBRoundTeams& teams, RoundTeamVisit onTeam = nullptr, void* context = nullptr);

// 1 + the teams of the table with more points (3 a win, 1 a draw), or
// equal points and a larger goal difference; 0 when the team is absent.
// With strict, a team equal in both makes it 0. With goalsFor, equal
// points and difference and more goals for also count as better.
int RankInTable(const ZMap<std::int32_t, OBMMTeamStats, std::int32_t>& table, std::int32_t team, bool strict,
                bool goalsFor = false);
// The smallest group key of the round whose days list the team as home
// or away side; -1 when none does.
std::int32_t FindGroupListingTeam(const OBCupSchedule& schedule, std::int32_t round, std::int32_t team);
// A two-legged tie level on points and goal difference: the side with more
// goals in the last leg's shoot-out, else by away goals (the first leg's
// away side against the last leg's); 0 when that leaves it level or the
// tie lacks a leg.
std::int32_t SecondLegTieWinner(const OBCupSchedule& schedule, std::int32_t round, std::int32_t group);
// Standings of one round of a schedule: with zero, every scheduled team
// at zero from round 0; otherwise the played matches (both goals >= 0).
void BuildGroupTable(const OBCupSchedule& schedule, std::int32_t round, bool zero, OBGroupStandings& out);

// What a squad player's training record holds for the trainee count:
// byte 2 the kind (0 counted in matches, otherwise timed), bytes 3-6 the
// matches left, bytes 12-27 the end time by the server's clock.
struct STrainingProgress
{
    static constexpr int kKindAt = 2, kRemainingAt = 3, kEndAt = 12;
    bool timed = false;
    std::uint32_t remaining = 0;
    SYSTEMTIME end {};
    explicit STrainingProgress(const OBTrainingRecord& record);
    // Timed: the server time has reached the end; otherwise no match left.
    bool IsOver(const SYSTEMTIME& serverNow) const;
};
// The player's record of his current training region (the region id is
// the squad record's word sent just before the training records), or null.
const OBTrainingRecord* FindCurrentTraining(const OBMMPlayer& player);

// The starting stat total of a squad: the stat sums of the players on the
// pitch of tactic set 0 (goalkeeper to attack), as 16 bits.
int SumStartingStats(ZList<OBMMPlayer> const& squad);

class COBLeagueContext
{
public:
    static constexpr int kTacticBlocks = 12;
    static constexpr int kAfcTeams = 10;
    static constexpr std::int32_t kFeature34 = 34;
    static constexpr std::int32_t kAfsFreeData = 8000;
    static constexpr std::int32_t kCode1103 = 1103;
    // Stat sums of the two player classes CountClassPlayers counts.
    static constexpr int kTopClassSum = 1500, kSecondClassSum = 1400;
    // Team block offsets.
    static constexpr int kCsnAt = 0, kExperienceAt = 34, kTeamIdAt = 38, kTeamNameAt = 42, kCustomTeamAt = 77,
                         kRoundAt = 501, kCupKindAt = 504, kCupRoundsAt = 506, kCupGroupAt = 508, kCupDayAt = 510, kLimitCountAt = 518,
                         kLimitKindAt = 527;

    struct SAfc
    {
        std::uint8_t state = 0;
        std::uint32_t id = 0;
        std::uint32_t season = 0;
        std::int16_t values[4] = {}; // group, round, day, tournament-table entry
        std::uint32_t teams[kAfcTeams] = {};
        SFormationSlots tactics;
        std::uint8_t tail[30] = {};
    };

    COBLeagueContext();
    ~COBLeagueContext();
    COBLeagueContext(const COBLeagueContext&) = delete;
    COBLeagueContext& operator=(const COBLeagueContext&) = delete;

    // Clears, reads the members in their order, then repairs computer
    // teams. A short message throws 38 with what was read kept.
    void Read(CInPacket& in, bool feature34, const COBPermanentData* data = nullptr);
    void Read(CInPacket& in);
    void Clear();
    // The league schedule and standings from the static data; 0 on failure.
    int RestoreLeague(const COBPermanentData* data = nullptr);

    // Team block fields.
    std::uint32_t GetCsn() const { return m_teamBlock.U32(kCsnAt); }
    std::int32_t GetTeamId() const { return static_cast<std::int32_t>(m_teamBlock.U32(kTeamIdAt)); }
    // A word of the team block at byte `at`.
    std::uint32_t TeamBlockU32(int at) const { return m_teamBlock.U32(at); }
    std::int16_t GetS16(int at) const;
    std::int16_t GetCurrentRound() const { return GetS16(kRoundAt); }
    std::int16_t GetCupKind() const { return GetS16(kCupKindAt); }
    std::int16_t GetCupRounds() const { return GetS16(kCupRoundsAt); }
    void SetCupRounds(std::int16_t n);
    std::int16_t GetCupDay() const { return GetS16(kCupDayAt); }
    // The user's group in the current cup round (1-based, 0 outside a cup).
    std::int16_t GetCupGroup() const { return GetS16(kCupGroupAt); }

    // Queries.
    int GetFreeData(std::int32_t key, FreeData& out) const;
    float GetAFSPenalty() const;
    float GetAFSPenalty(int nation) const;
    int GetTeamRank(std::int32_t teamId) const;
    // The team's row of the league standings; null when it holds none.
    const OBMMTeamStats* FindTeamStats(std::int32_t teamId) const;
    bool IsSeasonOver() const;
    const OBMMPlayer* FindPlayer(std::uint32_t playerId) const;
    const OBMMPlayer* FindAFCPlayer(std::uint32_t playerId) const;
    ZXStringW GetPlayerOwnName(std::uint32_t playerId) const;
    std::int32_t FindPlayerTeam(std::uint32_t playerId) const;
    bool IsPlayerInLeague(std::uint32_t playerId) const;
    void GetPlayerTeamInfo(std::uint32_t playerId, std::int32_t* teamId, ZXStringW* name,
                           const COBPermanentData* data = nullptr) const;
    bool GetPlayerVarAttr(std::int32_t teamId, std::uint32_t playerId, OBPlayerVarAttrAndPosition& out,
                          const COBPermanentData* data = nullptr) const;
    bool IsUserInCurrentRound() const;
    void GetTopScorer(std::int32_t* value, std::uint32_t* playerId) const;
    float GetAverageRating(int matches, bool flag) const;
    void GetFeature34List(ZArray<std::uint32_t>& list, std::uint8_t& flag) const;
    bool HasCode1103() const;
    int CountLockedPlayers() const;
    // Squad players in training (code 37) whose current training is over,
    // by the server's clock.
    int CountReturnedTrainees() const;
    int CountReturnedTrainees(const SYSTEMTIME& serverNow) const;
    std::uint32_t GetTeamValue() const { return m_teamBlock.teamPoints; }
    // A copy of the manager's introduction text (the team block's text at
    // byte 1166).
    ZXStringW GetManagerIntro() const { return m_teamBlock.GetText1166(); }
    bool HasCardsForSquad(CCardPool* cardPool) const;
    void CountClassPlayers(CCardPool* cardPool, int* top, int* second, bool includeLocked, std::uint32_t option,
                           const SInstantPlayerSources& sources = {}) const;
    int GetTacticSlotIndex(std::uint32_t playerId, int block, const COBPermanentData* data = nullptr) const;
    void GetTacticSlotValues(int block, std::uint32_t playerId, std::uint32_t& a, std::uint32_t& b,
                             const COBPermanentData* data = nullptr) const;

    // Season restores and group tables.
    bool BuildAFCTeamTable(const COBPermanentData* data = nullptr);
    void InitCupGroupTable() { BuildGroupTable(m_cupSchedule, 0, true, m_cupStandings); }
    void InitAFCGroupTable() { BuildGroupTable(m_afcSchedule, 0, true, m_afcStandings); }
    void BuildCupGroupTable(std::int32_t round) { BuildGroupTable(m_cupSchedule, round, false, m_cupStandings); }
    void BuildAFCGroupTable(std::int32_t round) { BuildGroupTable(m_afcSchedule, round, false, m_afcStandings); }
    int GetCupGroupRank(std::int32_t group, std::int32_t team, bool strict) const;
    int GetAFCGroupRank(std::int32_t group, std::int32_t team, bool strict) const;
    int GetCupTieRank(std::int32_t round, std::int32_t group, std::int32_t team) const;
    int FindCupTeamGroup(std::int32_t team, std::int32_t round) const;
    int GetCupTeamPlacement(int current, std::int32_t team, std::int32_t round);
    bool IsAFCFinalFirstDay() const { return m_afc.values[1] == 4 && m_afc.values[2] == 1; }
    bool HasNoAFCMatch() const;

    // The members, in the reader's order.
    SUserBaseInfo m_teamBlock;
    ZList<OBMMPlayer> m_squad;
    SFormationSlots m_tactics[kTacticBlocks];
    using SLeaguePlayerRecord = OBPlayerLeagueRecord;
    ZMap<std::uint32_t, SLeaguePlayerRecord, std::uint32_t> m_playerRecords;
    std::uint8_t m_teamStats[79] = {};
    ZMap<std::int32_t, QuestRecord, std::int32_t> m_quests;
    ZMap<long, FreeData, long> m_freeData;
    ZArray<std::uint32_t> m_codes;
    ZList<OBMMComTeam> m_comTeams;
    ZArray<OBMMMatchRecord> m_matchRecords;
    ZMap<std::int16_t, float, std::int16_t> m_ratings;
    ZMap<std::int16_t, std::int16_t, std::int16_t> m_matchValues;
    ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t> m_pastFormations;
    OBResultTree m_cupResults;
    OBRoundTeams m_cupRoundTeams;
    SAfc m_afc;
    struct SAfcResult
    {
        std::int16_t index = 0; // entry of the AFC tournament table
        std::uint16_t unused = 0;
        std::uint8_t homeGoals = 0, awayGoals = 0, homePenalties = 0, awayPenalties = 0;
    };
    ZArray<SAfcResult> m_afcRecords;
    OBResultTree m_afcResults;
    OBRoundTeams m_afcRoundTeams;
    ZList<OBMMPlayer> m_afcSquad;
    struct SRecord57
    {
        std::uint8_t bytes[57] = {};
    };
    ZArray<SRecord57> m_records57;
    std::unique_ptr<SCoopInstanceRecords> m_record22; // kept as sent
    ZArray<std::uint32_t> m_feature34List;
    std::uint8_t m_feature34Flag = 0;

    // Not on the wire.
    ZArray<OBDayMatchInfo> m_schedule;
    ZList<OBMMTeamStats> m_standings;
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> m_formationRecords;
    OBCupSchedule m_cupSchedule;
    OBGroupStandings m_cupStandings;
    OBCupSchedule m_afcSchedule;
    OBGroupStandings m_afcStandings;
    ZArray<OBMatchEntry> m_afcTable;
    std::int32_t m_afsPercent[2] = {};

private:
    void RepairComTeams(const COBPermanentData* data);
    const OBMMComTeam* FindComTeam(std::int32_t teamId) const;
};

// The season restores: 1 on success, 0 on failure (logged).
int RestoreCupSeason(COBLeagueContext& context, const COBPermanentData* data = nullptr);
int RestoreAFCSeason(COBLeagueContext& context, const COBPermanentData* data = nullptr);
// Final round of the cup kind (4 for kind 1, 2 for kind 2) and value 2.
bool IsCupFinalRound(int cupKind, std::int32_t round, int value);
struct STeamSlot
{
    std::uint32_t group = 0;
    std::uint32_t teamId = 0;
};
void AppendTeamSlot(ZArray<STeamSlot>& slots, const STeamSlot& slot);

// A static round table: group index -> {group key, index} entries, in
// group-index order.
struct STableEntry
{
    std::int32_t group = 0;
    std::int32_t index = 0;
};
using SRoundTable = std::map<std::int32_t, std::vector<STableEntry>>;

// What the common restore works on: the round teams and results, the
// schedule it builds, the static round table and legs of a round, and the
// log lines of its variant.
struct SSeasonRestore
{
    const char* name = "";
    const OBRoundTeams* roundTeams = nullptr;
    const OBResultTree* results = nullptr;
    OBCupSchedule* schedule = nullptr;
    std::int32_t lastRound = -1; // rounds 0 .. lastRound
    std::uint32_t csn = 0;
    // The round's static table; false (after logging the miss) when absent.
    std::function<bool(std::int32_t round, SRoundTable& out)> roundTable;
    std::function<int(std::int32_t round)> legs;
    // The day index of every leg on which home and away swap; -1: they
    // swap on odd legs instead.
    int swapDay = -1;
    bool emptyGroupFails = false;
    // Called when a round's teams are missing, before the restore fails.
    std::function<void(std::int32_t round)> onMissingRound;
};
// 1 on success, 0 on failure (logged).
int RestoreSeason(const SSeasonRestore& r, const COBPermanentData* data);
