// The results of a match back into the client's record: match-level
// results, the camera and sound settings the user may have changed, the
// statistics tables, each team's and player's statistics and flags, the
// input record and the final formations.
#include "engine/bridge/tarnsetup.h"

#include "engine/bridge/dakfactory.h"
#include "engine/bridge/dakmatch.h"
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/setupservices.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/match/rules/stats.h"

#include <cstddef>
#include <cstring>

namespace GWC {

// These offsets pin the byte layout of the record, so a moved or resized field stops the build
// instead of silently shifting the results. The numbers also fit together: seven 4-byte counts
// from 0x28554 end at 0x28570, where the single value starts.
static_assert(offsetof(Tarn::CParMatch, resultCounts) == 0x28554);
static_assert(offsetof(Tarn::CParMatch, resultValue) == 0x28570);
static_assert(offsetof(Tarn::CParMatch, resultStatistics) == 0x28574);
static_assert(offsetof(Tarn::CParMatch, resultEntryCount) == 0x2A6F0);
static_assert(offsetof(Tarn::CParMatch, resultItems) == 0x2A6F4);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.inputRecordPath) == 0x26614);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.bReportInputs) == 0x26613); // the mode byte
static_assert(offsetof(Tarn::CParMatch, mGameSettings.inputRecordFlag) == 0x26714);
static_assert(offsetof(Tarn::STeam, teamStats) == 0x11E08 && offsetof(Tarn::STeam, teamStatsExtra) == 0x11E6C);
// The team's last word is its final formation word, which the client reads
// as the index of the custom formation the team played most.
static_assert(offsetof(Tarn::STeam, matchResult) == 0x12304);

namespace {

// Where each statistics table sits in the record's result block.
constexpr std::size_t kListAOffset = 0;
// Each offset is the previous one plus the size of the table there. Table E, for instance, takes
// 4000 bytes from 4496, which leads to the shoot-out at 8496. If a table changes size, the offsets
// after it have to move too.
constexpr std::size_t kListBOffset = 1120;
constexpr std::size_t kTableCOffset = 1360;
constexpr std::size_t kListDOffset = 4240;
constexpr std::size_t kTableEOffset = 4496;
constexpr std::size_t kShootoutOffset = 8496;
static_assert(kShootoutOffset + 76 == sizeof(Tarn::CParMatch::resultStatistics));

// Returns the first of the side's first count players with this id, so of two equal ids the lower
// index wins. An unknown id gives player 0 rather than null, which is why MatchFinished uses the
// result without a check.
EnginePlayer const* FindEnginePlayer(std::int32_t side, std::int32_t count, std::int32_t dbId)
{
    MatchSetupState const& st = TheMatchSetup();
    for (std::int32_t i = 0; i < count; ++i)
        if (st.players[side][i].dbId == dbId)
            return &st.players[side][i];
    return &st.players[side][0];
}

// A path outranks the client's buffer: bReportInputs is looked at only when the path is empty.
// With a path, bReplayInputs decides between writing the recording just made and checking the one
// that was played back.
void HandOverInputRecord(Tarn::CParMatch& m)
{
    Tarn::SGameSettings& gs = m.mGameSettings;
    SetupServices& services = TheSetupServices();
    const bool hasPath = gs.inputRecordPath[0] != 0;
    if (hasPath && !gs.bReplayInputs) {
        if (IsSafeRecordPath(gs.inputRecordPath, sizeof gs.inputRecordPath))
            services.InputRecordSaveToFile(gs.inputRecordPath);
    } else if (hasPath) {
        if (gs.inputRecordFlag) {
            // The flag is both question and answer. Non-zero on entry asks for the check, and
            // afterwards it holds 1 for matching results or 0 for a difference. If it is already
            // 0, nothing is verified or released here.
            gs.inputRecordFlag = services.InputRecordVerifyResults() ? 1 : 0;
            services.InputRecordRelease();
        }
    } else if (gs.bReportInputs) {
        const std::uint32_t size = services.InputRecordSize();
        IDakCallbacks* callbacks = DakFactory::Instance().GetCallbacks();
        void* buffer = callbacks ? callbacks->OnRequestAllocateIRData(size) : nullptr;
        if (buffer && !gs.bReplayInputs && services.InputRecordSaveToMemory(buffer, size))
            callbacks->OnReleaseIRData();
    }
}

} // namespace

void CopyPlayerStatistics(PLAYER_DATA_T const& e, Tarn::SPlayerStats& out)
{
    out.numMinutesPlayed = e.minutesPlayed;
    out.numShotAttempts = e.stats[PS_SHOTS];
    out.numShotsOnGoal = e.stats[PS_SHOTS_ON_TARGET];
    out.numGoals = e.stats[PS_GOALS];
    out.numOwnGoals = e.stats[PS_OWN_GOALS];
    out.numAssists = e.stats[PS_ASSISTS];
    out.numPassAttempts = e.stats[PS_PASS_ATTEMPTS];
    out.numPasses = e.stats[PS_PASSES];
    out.numFouls = e.stats[PS_FOULS];
    out.numFoulsAgainst = e.stats[PS_FOULED];
    // The record holds a yes or no per card colour, so a booked value of 2 still gives one yellow
    // card.
    out.numYellowCards = e.booked > 0 ? 1 : 0;
    out.numRedCards = e.sentOff ? 1 : 0;
    out.numTackleAttempts = e.stats[PS_TACKLE_ATTEMPTS];
    out.numTackles = e.stats[PS_TACKLES];
    out.numSaves = e.stats[PS_SAVES];
    out.numGoalsConceded = e.stats[PS_CONCEDED_AS_KEEPER];
}

// Returns the index of the largest counter. The tests are strict and run from the last index down,
// so a tie goes to the lower index: {1, 2, 3, 3} fails d > 3, passes c > 2 and gives 2.
std::int32_t MostUsedFormation(std::int32_t const counters[4])
{
    // A negative first counter is lifted to -1, just below zero, so a zero in a later counter
    // still beats it.
    const std::int32_t a = counters[0] < 0 ? -1 : counters[0];
    const std::int32_t b = counters[1], c = counters[2], d = counters[3];
    const std::int32_t ab = a > b ? a : b;
    const std::int32_t abc = ab > c ? ab : c;
    if (d > abc)
        return 3;
    if (c > ab)
        return 2;
    if (b > a)
        return 1;
    return 0;
}

void ParvelTarnCallback::MatchFinished(MatchResultsState const& r)
{
    // Without a record there is nowhere to write, but the texture list is still emptied so that it
    // does not carry over to the next match.
    if (!m_record) {
        MatchTextures_Reset();
        return;
    }
    Tarn::CParMatch& m = *m_record;
    MatchSetupState& st = TheMatchSetup();

    // 1. Match-level results.
    m.isForfeited = r.forfeited;
    m.mGameTimeInSeconds = r.gameSeconds;
    m.mGameWentToExtraTime = r.extraTime;
    m.mGameWentToPenaltyKicks = r.penaltyKicks;
    std::memcpy(m.resultCounts, r.counters, sizeof m.resultCounts);
    // This word comes from the shared match description and not from r, so ApplySetup, which
    // resets the description, must not run for a new match before this copy.
    m.resultValue = st.description.extraWords[0];

    // 2. The match's textures go.
    MatchTextures_Reset();

    // 3. The settings the user may have changed during the match.
    Settings& s = Settings::Instance();
    Tarn::SGameSettings& gs = m.mGameSettings;
    // The reverse of ApplySetup, which put these values into the store. A camera that set-up did
    // not accept was replaced in the store only, so this is where the record receives the
    // replacement.
    gs.camera = s.GetInt("OPTIONS/CAMERA");
    gs.cameraHeight = s.GetInt("OPTIONS/CAMERA_HEIGHT");
    gs.cameraZoom = s.GetInt("OPTIONS/CAMERA_ZOOM");
    gs.commentaryVolume = s.GetInt("OPTIONS/COMMENTARYVOLUME");
    gs.sfxVolume = s.GetInt("OPTIONS/GAMESFXVOLUME");

    // 4. Statistics tables.
    std::uint8_t* block = m.resultStatistics;
    // The source array sets the length of each copy, so it has to fit the gap before the next
    // offset.
    std::memcpy(block + kListAOffset, r.listA, sizeof r.listA);
    std::memcpy(block + kListBOffset, r.listB, sizeof r.listB);
    std::memcpy(block + kTableCOffset, r.tableC, sizeof r.tableC);
    std::memcpy(block + kListDOffset, r.listD, sizeof r.listD);
    std::memcpy(block + kTableEOffset, r.tableE, sizeof r.tableE);
    std::memcpy(block + kShootoutOffset, r.shootout, sizeof r.shootout);
    m.resultEntryCount = r.listFCount;
    // The whole item array is copied whatever resultEntryCount says, so readers need the count to
    // know which entries are filled.
    std::memcpy(m.resultItems, r.listF, sizeof m.resultItems);

    // 5. Teams and players.
    for (int side = 0; side < 2; ++side) {
        Tarn::STeam& team = m.teams[side];
        TeamObject const& t = st.teams[side];
        std::memcpy(&team.teamStats, t.stats[0], sizeof team.teamStats);
        std::memcpy(team.teamStatsExtra, t.stats[1], sizeof team.teamStatsExtra);
        const std::int32_t count = t.playerCount < 0 ? 0 : t.playerCount > kMaxSquad ? kMaxSquad : t.playerCount;
        for (std::int32_t i = 0; i < count; ++i) {
            Tarn::SPlayer& slot = team.players[i];
            // The record's slots and the engine's players need not be in the same order, so the
            // match is made by id and not by index.
            EnginePlayer const* p = FindEnginePlayer(side, count, slot.dbId);
            slot.playerStats = p->stats;
            slot.isSuspended = p->suspended;
            slot.isEjected = p->ejected;
            slot.isInjured = p->injured;
            slot.injuredPart = p->injuredPart;
            slot.ejectedgametime = p->ejectedGameTime;
            slot.fatigue = p->fatigue;
            slot.morale = p->morale;
            slot.injurySeverity = p->injurySeverity;
        }
    }

    // 6. The input record.
    HandOverInputRecord(m);

    // 7. Final formations.
    for (int side = 0; side < 2; ++side) {
        std::int32_t counters[4];
        TheSetupServices().FormationCounters(side, counters);
        m.teams[side].matchResult = MostUsedFormation(counters);
    }
}

// The three arguments are not used. The results are collected from the engine's state and given to
// the overload above, and each call repeats the whole hand-over, the input record included.
void ParvelTarnCallback::MatchFinished(std::int32_t, std::int32_t, std::int32_t)
{
    MatchResultsState results;
    CollectMatchResults(results);
    MatchFinished(results);
}

void ParvelTarnCallback::ResultsFinished()
{
    MatchResultsState results;
    CollectMatchResults(results);
    MatchFinished(results);
}

std::int32_t ParvelTarnCallback::GetRecordInt(const char* name)
{
    return m_record ? RecordTeamProvider(m_record).GetRecordInt(name) : 0;
}

void ParvelTarnCallback::SetRecordInt(const char* name, std::int32_t value)
{
    if (m_record)
        RecordTeamProvider(m_record).SetRecordInt(name, value);
}

// Must run before the record is filled: besides out, it refreshes the shared teams and engine
// players that MatchFinished reads.
void CollectMatchResults(MatchResultsState& out)
{
    std::memset(&out, 0, sizeof out);
    MatchSetupState& st = TheMatchSetup();
    std::memcpy(out.shootout, st.shootout, sizeof out.shootout);
    const GameFlow& flow = GAME_flow();
    out.gameSeconds = flow.gameSecond;
    out.extraTime = flow.wentBeyondTwoHalves ? 1 : 0;
    const GAMEHALF_DEF* periods = GAME_periodTable();
    // The range test comes first because the period indexes the table, and && stops before an
    // index outside 0 to 6 is read.
    out.penaltyKicks = flow.period >= 0 && flow.period <= 6 && periods[flow.period].kind == PK_SHOOTOUT ? 1 : 0;
    for (int side = 0; side < 2; ++side) {
        TEAM_DATA_T const& block = TEAM_getData(side);
        // Either side's forfeit marks the match; the memset above gives this OR its zero start.
        out.forfeited |= block.forfeited;
        TeamObject& t = st.teams[side];
        static_assert(sizeof block.stats == sizeof t.stats[0]);
        std::memcpy(t.stats[0], block.stats, sizeof t.stats[0]);
        const std::int32_t count = t.playerCount < 0 ? 0 : t.playerCount > kMaxSquad ? kMaxSquad : t.playerCount;
        // Entries are paired by index here, so the loop ends at the shorter of the two squads.
        for (std::int32_t i = 0; i < count && i < block.playerCount; ++i) {
            PLAYER_DATA_T const& e = block.players[i];
            EnginePlayer& p = st.players[side][i];
            p.ejected = e.sentOff ? 1 : 0;
            p.injured = e.injuryFlag;
            p.fatigue = e.condition;
            CopyPlayerStatistics(e, p.stats);
        }
    }
}

} // namespace GWC
