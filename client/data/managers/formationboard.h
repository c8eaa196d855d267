#pragma once
// Where the formation boards draw a player from his position code, the
// formation of the tactic set and the offsets the tactic block stores; and
// the test that refuses a drop too close to another player. The vertical
// coordinate grows from the goalkeeper (34) towards attack; the horizontal
// one is centred on kBoardCentreX.
#include <cstdint>

class COBLeagueContext;
class COBPermanentData;

constexpr int kBoardCentreX = 181;
constexpr int kBoardWidth = 363;
constexpr int kBoardColumnStep = 60;
constexpr int kBoardKeeperY = 34;
constexpr int kBoardSweeperY = 101;
constexpr int kBoardRowStep = 67;
constexpr int kBoardFirstRowY = 168;

// 1-8 -> 0, 9-13 -> 1, 14-20 -> 2, 21-25 -> 3, 26-28 -> 4, 29-31 -> 5,
// else -1.
int GetBoardRow(int code);
// 0, 1 or 2 by the code's place across the field (0 above 31).
int GetBoardSide(int code);
// -1 off the field (32 and above); 34 the keeper, 101 the sweeper, else
// the row class's line.
int GetBoardY(int code);
// -1 when the code cannot be placed in that formation.
int GetBoardX(int formationId, int code, const COBPermanentData* data = nullptr);
// Whether the player, moved by (dy, dx), comes too close to another field
// player of the same tactic set: mode 2 by distance, mode 0 a player below
// him (mode 1 above) within 20 across and distance along. True for a set
// outside 0..3 or without a context; false when he is not in the squad.
bool IsPlayerCrowded(const COBLeagueContext* context, std::uint32_t playerId, int set, int mode, int distance,
                     int dy, int dx, const COBPermanentData* data = nullptr);
