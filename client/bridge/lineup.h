#pragma once
// Lineup rules of a side: who may take a position and how well, the
// automatic choice of the eleven and the five substitutes, and the five
// special takers.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Position codes: below 32 a field position of the formation (0 the
// goalkeeper's), then substitute, reserve, locked and under transfer.
constexpr int kPositionSubstitute = 32;
constexpr int kPositionReserve = 33;
constexpr int kPositionLocked = 36;
constexpr int kPositionTransfer = 37;

// One player of a side as the rules read it.
struct SLineupPlayer {
    std::int32_t id = 0;
    std::int32_t basePlayerId = 0;
    std::int16_t codes[4] = {kPositionReserve, kPositionReserve, kPositionReserve, kPositionReserve};
    std::int16_t mainPosition = 0; // main position code, 0 a goalkeeper's
    int kind = 0;                  // position kind, 0 a goalkeeper
    bool availableA = true, availableB = true; // the two availability tests
    int rating = 0;                            // rating for its kind
    int stat9 = 0, stat14 = 0, stat22 = 0, statSum = 0;
};

// What the rules read of the game data.
struct SLineupData {
    // The line of a position code; -1 for codes that are not field positions.
    std::function<int(int code)> line;
    // The fitness of a kind for a position (1 - 0.02 a - 0.06 b).
    std::function<double(int kind, int position)> fitness;
    // The eleven position codes of a formation, the goalkeeper's first;
    // false when the game data has no such formation.
    std::function<bool(int formationId, int (&codes)[11])> formation;
};

// Whether a player may take a position: available (both tests, or only
// the second in a room with a mode), not locked or under transfer in set 0,
// and a goalkeeper in goal only, a field player out of it.
bool MayTakePosition(SLineupPlayer const& p, int position, bool roomMode);
// Fitness score for a position, -1 when the player may not take it.
double ScorePlayerForPosition(SLineupPlayer const& p, int position, SLineupData const& data, bool roomMode);

// A card record as the rules read it: the kind and rating of the player it
// stands for. A card has no state of its own, so only the goalkeeper rule
// bars it from a position.
struct SLineupCard {
    int kind = 0; // position kind, 0 a goalkeeper
    int rating = 0;
};
// The same fitness score for a card record, -1 when it may not take the
// position.
double ScoreCardForPosition(SLineupCard const& card, int position, SLineupData const& data);

struct SAutoAssignment {
    std::map<std::int32_t, int> codes; // player id -> position code (field or 32)
    double total = 0;
    double swaps = 0;
};
// Eleven field positions of `formation` (goalkeeper's first) and up to five
// substitutes; false when the goalkeeper's position stays open.
bool AutoAssignPositions(std::vector<SLineupPlayer> const& players, int const (&formation)[11],
                         SLineupData const& data, bool roomMode, bool uniquePlayers, SAutoAssignment& out);

// Repairs the lineup of tactic set `set` against formation `formationId`:
// misplaced players to the bench, unavailable ones to reserve, open
// positions filled from the same line, five substitutes; locked and
// transferred players keep their codes. 0 when the formation is unknown.
// The other sets follow: a player who took a position of `set` takes the
// codes of the player he displaced in the other sets (both ranked by main
// position code, highest first); newcomers beyond the displaced take the
// other sets' open positions 1 to 10 where they sit on the bench or in
// reserve. `setFormations` (the four sets' formation ids, absent to leave
// the other sets' open positions alone) gets 0 for a set whose formation
// the game data lack.
int RepairLineup(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                 SLineupData const& data, bool roomMode, std::int32_t (*setFormations)[4] = nullptr);

// The automatic assignment written into tactic set `set` (position 0 and
// bench codes in every set); the rest below locked go to reserve; takers
// off the field are replaced. False unless it yields sixteen and the
// formation id lies in 1 to formationCount.
bool AutoArrangeTeam(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                     int formationCount, SLineupData const& data, bool roomMode,
                     std::int32_t (*setFormations)[4] = nullptr);
// Writes an assignment into the players: field codes into the set (the
// goalkeeper's and bench codes into all four), reserve for the others
// below locked.
void ApplyAssignment(std::vector<SLineupPlayer>& players, SAutoAssignment const& a, int set);

// Checks a set's lineup before a match: a keeper in goal (the first
// available reserve keeper when none stands on the formation), eleven and
// five by the automatic assignment when the count is not 16. 0 completed,
// 1 no single keeper in goal, 2 fewer than 16 after the assignment, 3 an
// unknown formation or a failed assignment.
int CheckLineup(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                SLineupData const& data, bool roomMode);

// The five special takers of a side's first tactic block: ids already set
// stay; the fourth and fifth stand in for each other.
void PickSetPieceTakers(std::int32_t (&takers)[5], std::vector<SLineupPlayer> const& players);
