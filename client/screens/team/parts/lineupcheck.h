#pragma once
// The line-up check before a match: a goalkeeper who can play, enough
// available players, enough players on the team sheet, and spare tactics
// that agree with the main one. ValidateTeamLineup answers 1 (the team may
// play) or the code of the first refusal a screen shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the check reads of one player.
struct SLineupCheckPlayer {
    // Preferred position: 0 a goalkeeper, 1 to 31 a field position.
    int preferredPosition = 1;
    // Position code in each tactic set: 0-31 starting, 32 substitute,
    // 33-35 reserve, 36 locker, 37 training.
    std::int16_t codes[4] = {33, 33, 33, 33};
    // Ordinary and world-tour warnings (2 or more: suspended).
    int warnings = 0, worldTourWarnings = 0;
    int injuryDays = 0;
    int fatigue = 0; // 80 or more: exhausted
    int contractMatchesLeft = 1;
    std::uint8_t flag = 0;
};

// Result codes.
enum : int {
    kLineupValid = 1,
    kLineupSpareTacticsDisagree = 250,
    kLineupStartersUnavailable = 251,
    kLineupNoAvailableKeeper = 252,
    kLineupNoKeeper = 253,
    kLineupTooFewPlayers = 254,
    kLineupSixteenPlayers = 255,
};
// The least players a squad and a team sheet need.
constexpr int kLineupMinSquad = 16;
constexpr int kLineupMinFieldPlayers = 10;
constexpr int kLineupExhaustedFatigue = 80;

// Unavailable: suspended, injured, exhausted, or in the locker or training
// in set 0. In world-tour matches the world-tour warnings suspend instead.
bool IsLineupPlayerUnavailable(SLineupCheckPlayer const& p, bool worldTour = false);

// `formationIds` are the four tactic blocks' formation ids (set 0 first);
// `freeData197` the first value of the server's free data under key 197,
// when the league context holds it.
int ValidateTeamLineup(std::vector<SLineupCheckPlayer> const& players, int const (&formationIds)[4],
                       std::optional<std::int32_t> freeData197 = std::nullopt);

// The formation screen's stricter check behind its warning mark: the
// line-up check gives 1, and nobody starting in tactic set `set` (0-3) is
// unavailable or near the end of his contract (kTmContractWarningMatches
// or fewer matches left).
bool AreStartersReady(std::vector<SLineupCheckPlayer> const& players, int const (&formationIds)[4], int set,
                      bool worldTour, std::optional<std::int32_t> freeData197 = std::nullopt);
// The league context's free data whose first value the check reads.
constexpr std::int32_t kLineupFreeDataKey = 197;
// That first value from the user's league context (none without it).
std::optional<std::int32_t> LineupFreeData();

class INSTANTTEAM;
class INSTANTPLAYER;
class OBMMPlayer;
// The check's view of a team instance's players (the flag byte, which only
// the free-data rule reads, stays at its default) and its four tactic sets'
// formation ids.
std::vector<SLineupCheckPlayer> LineupCheckPlayersOf(INSTANTTEAM const& team);
// One player's view: his preferred position, four codes, both warning
// counts, injury, fatigue and contract matches left.
SLineupCheckPlayer LineupCheckPlayerOf(INSTANTPLAYER const& p);
SLineupCheckPlayer LineupCheckPlayerOf(OBMMPlayer const& p);
// The team instance's check with the user's league context's free data.
int ValidateTeamInstance(INSTANTTEAM const& team);
int ValidateTeamInstance(INSTANTTEAM const& team, std::optional<std::int32_t> freeData197);
bool AreTeamStartersReady(INSTANTTEAM const& team, int set, bool worldTour);

// The text the team management screen's ready button shows for a code;
// empty for 1 and 255.
std::u16string LineupRefusalText(int code);
