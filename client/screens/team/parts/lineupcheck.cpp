// The line-up check before a match.
#include "client/screens/team/parts/lineupcheck.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/data/rules/squadplayer.h"
#include "client/screens/team/parts/tmitemmarks.h"

#include <set>

namespace {

// Reduces each player to a small view, counts over those views and turns the counts into one
// result code. Team instances are converted by LineupCheckPlayersOf and SFormationIds and then go
// through the same checks as plain vectors. AreStartersReady looks at a set's starters only once
// ValidateTeamLineup has given kLineupValid. Nothing is stored between calls; free data 197 comes
// from CMyInfo and can lift only a kLineupStartersUnavailable result.
constexpr int kSubstituteCode = 32;

bool IsFitForSheet(SLineupCheckPlayer const& p)
{
    return p.warnings <= 1 && p.injuryDays == 0 && p.fatigue < kLineupExhaustedFatigue;
}

// Set 0 alone decides who is on the sheet: codes 0 to 32 count, a reserve's 33 or a negative code
// doesn't.
bool OnSheet(SLineupCheckPlayer const& p) { return p.codes[0] >= 0 && p.codes[0] <= kSubstituteCode; }

} // namespace

// The world-tour count replaces the ordinary one instead of adding to it: two ordinary warnings
// don't stop a player in a world-tour match.
bool IsLineupPlayerUnavailable(SLineupCheckPlayer const& p, bool worldTour)
{
    return (worldTour ? p.worldTourWarnings : p.warnings) >= 2 || p.injuryDays > 0 || p.fatigue >= kLineupExhaustedFatigue || p.codes[0] == 36 ||
           p.codes[0] == 37;
}

// Counts everything in one pass, then applies the rules. An empty team ends at kLineupNoKeeper,
// the last rule.
int ValidateTeamLineup(std::vector<SLineupCheckPlayer> const& players, int const (&formationIds)[4],
                       std::optional<std::int32_t> freeData197)
{
    int fieldPlayers = 0, available = 0, sheet = 0, inconsistencies = 0;
    bool hasKeeper = false, availableKeeper = false;
    std::set<int> taken[4];
    for (SLineupCheckPlayer const& p : players) {
        const bool unavailable = IsLineupPlayerUnavailable(p);
        // Counted by preferred position whether or not the player is available.
        if (p.preferredPosition >= 1 && p.preferredPosition <= 31)
            ++fieldPlayers;
        if (p.preferredPosition == 0) {
            hasKeeper = true;
            availableKeeper = availableKeeper || !unavailable;
        }
        available += unavailable ? 0 : 1;
        if (OnSheet(p) && IsFitForSheet(p))
            ++sheet;
        const int c = p.codes[0];
        // Reserves, locker and training players of set 0 may hold any code in the spare sets.
        if (c > kSubstituteCode)
            continue;
        for (int set = 1; set < 4; ++set) {
            // Formation id 0 marks a spare set that is not compared.
            if (formationIds[set] == 0)
                continue;
            const int s = p.codes[set];
            // A substitute of set 0 must be a substitute in each compared set; the first mismatch
            // ends the check of this player.
            if (c == kSubstituteCode) {
                if (s != kSubstituteCode) {
                    ++inconsistencies;
                    break;
                }
                continue;
            }
            if (s >= kSubstituteCode) {
                ++inconsistencies;
                break;
            }
            // The insert fails when an earlier starter already holds the place, so two starters on
            // code 5 in set 3 give one inconsistency.
            if (!taken[set].insert(s).second)
                ++inconsistencies;
        }
    }
    // Later rules overwrite earlier ones.
    int result = kLineupValid;
    // The order is the priority. Fifteen fit players with a keeper get 251 here, then 255, and end
    // at 254.
    if (sheet < kLineupMinSquad)
        result = kLineupStartersUnavailable;
    if (fieldPlayers < kLineupMinFieldPlayers)
        result = kLineupStartersUnavailable;
    // Exactly 16 available players give 255; it takes 17 to pass this rule.
    if (available < kLineupMinSquad + 1)
        result = kLineupSixteenPlayers;
    if (available < kLineupMinSquad)
        result = kLineupTooFewPlayers;
    if (inconsistencies)
        result = kLineupSpareTacticsDisagree;
    if (!availableKeeper)
        result = kLineupNoAvailableKeeper;
    if (!hasKeeper)
        result = kLineupNoKeeper;
    // Tested on the final result, so no other refusal can be lifted. Fatigue is not among the
    // blocking reasons below, and a run-out contract blocks only when the flag is set.
    if (result == kLineupStartersUnavailable && freeData197 && (*freeData197 == 1 || *freeData197 == 2)) {
        bool blocked = false;
        for (SLineupCheckPlayer const& p : players)
            if (OnSheet(p) && ((p.flag && p.contractMatchesLeft == 0) || p.warnings >= 2 || p.injuryDays != 0))
                blocked = true;
        if (!blocked)
            result = kLineupValid;
    }
    return result;
}

bool AreStartersReady(std::vector<SLineupCheckPlayer> const& players, int const (&formationIds)[4], int set,
                      bool worldTour, std::optional<std::int32_t> freeData197)
{
    // The range test comes first because `set` indexes the codes below. Any code but kLineupValid,
    // 255 included, means not ready.
    if (set < 0 || set > 3 || ValidateTeamLineup(players, formationIds, freeData197) != kLineupValid)
        return false;
    for (SLineupCheckPlayer const& p : players)
        if (p.codes[set] < kSubstituteCode &&
            (IsLineupPlayerUnavailable(p, worldTour) || p.contractMatchesLeft <= kTmContractWarningMatches))
            return false;
    return true;
}

std::u16string LineupRefusalText(int code)
{
    switch (code) {
    case kLineupSpareTacticsDisagree: return Localized(u"경기를 진행할 수 없습니다.");
    case kLineupStartersUnavailable: return Localized(u"주전 선수 중에 뛰지 못하는 선수가 있습니다.");
    case kLineupNoAvailableKeeper:
        return Localized(u"시합에 뛸 수 있는 골키퍼가 한명도 없어 경기를 진행할 수 없습니다.");
    case kLineupNoKeeper: return Localized(u"골키퍼가 한명도 없어 경기를 진행할 수 없습니다.");
    case kLineupTooFewPlayers:
        return Localized(u"경기에 뛸 수 있는 선수가 16명이 되지 않아 경기를 진행할 수 없습니다.");
    default: return {};
    }
}

std::vector<SLineupCheckPlayer> LineupCheckPlayersOf(INSTANTTEAM const& team)
{
    std::vector<SLineupCheckPlayer> out;
    for (auto const& entry : team.Players) {
        // Entries without a player are skipped, so the result can be shorter than the map.
        if (!entry.value)
            continue;
        out.push_back(LineupCheckPlayerOf(entry.value->value));
    }
    return out;
}

namespace {

// A template because the two player classes name their blocks differently while the blocks' fields
// match. `flag` is not filled, so it stays 0.
template <class Block, class Status, class Code>
// `codes` holds the four tactic sets' codes first.
SLineupCheckPlayer LineupViewOf(Block const& base, Status const& status, Code const* codes)
{
    SLineupCheckPlayer c;
    c.preferredPosition = base.preferredPosition;
    for (int set = 0; set < 4; ++set)
        c.codes[set] = static_cast<std::int16_t>(codes[set]);
    c.warnings = status.counters[4];
    c.worldTourWarnings = status.counters[5];
    c.injuryDays = status.injury;
    c.fatigue = status.fatigue;
    c.contractMatchesLeft = static_cast<std::int32_t>(base.termWord);
    return c;
}

} // namespace

SLineupCheckPlayer LineupCheckPlayerOf(INSTANTPLAYER const& p)
{
    return LineupViewOf(p.BaseStats, p.Status, p.PositionCodes);
}

SLineupCheckPlayer LineupCheckPlayerOf(OBMMPlayer const& p)
{
    return LineupViewOf(p.baseStats, p.status, p.positions);
}

namespace {

// Wraps the array so that a temporary can be passed where a reference to four ints is wanted; it
// lives until the call ends. kSets has to be 4 to fill it exactly.
struct SFormationIds {
    int ids[4];
    explicit SFormationIds(INSTANTTEAM const& team)
    {
        for (int set = 0; set < INSTANTTEAM::kSets; ++set)
            ids[set] = static_cast<int>(team.TacticSets[set].formationId);
    }
};

} // namespace

std::optional<std::int32_t> LineupFreeData()
{
    CMyInfo* info = CMyInfo::GetInstance();
    FreeData const* v = info ? info->FindFreeData(kLineupFreeDataKey) : nullptr;
    // No user info and no entry under the key both give nullopt, which lifts no refusal.
    if (!v)
        return std::nullopt;
    return v->m_nArg1;
}

int ValidateTeamInstance(INSTANTTEAM const& team, std::optional<std::int32_t> freeData197)
{
    return ValidateTeamLineup(LineupCheckPlayersOf(team), SFormationIds(team).ids, freeData197);
}

int ValidateTeamInstance(INSTANTTEAM const& team) { return ValidateTeamInstance(team, LineupFreeData()); }

bool AreTeamStartersReady(INSTANTTEAM const& team, int set, bool worldTour)
{
    return AreStartersReady(LineupCheckPlayersOf(team), SFormationIds(team).ids, set, worldTour, LineupFreeData());
}
