#pragma once
// Loose-ball evaluation: when nobody controls the ball, who of each side
// reaches it first, who goes for it, how long a player needs to react, and
// whether a player can keep going for it without a rival interfering. It
// works on the ball forecast with a cheap reach test (8.75 units a tick
// plus 48 of reach) and refines the best candidates with the interception
// solver. The reaction and contest margins follow the difficulty level.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

namespace LBE {

// The reach test of the coarse scan: units a player covers per tick and
// his reach around him.
inline constexpr float kScanSpeed = 8.75f;
inline constexpr float kScanReach = 48;
// The forecast height up to which the scan places candidates.
inline constexpr float kScanHeight = 112;
// The longest horizon of a search.
inline constexpr float kHorizon = 200;
inline constexpr float kNoTicks = 3.4028235e38f;

void Init();
// The goalkeeping's answers: whether a player must play the ball with his
// feet (outfield players and a keeper barred from handling) and a keeper's
// planned contact tick. Null puts the defaults back (every outfield player,
// no contact).
void ConnectKeepers(bool (*mustPlayWithFeet)(const Player*), std::int32_t (*contactTick)(const Player*));
// The strip tackle's answer: the tick a player's lunge at the ball
// carrier's feet (task 34) ends, 0 outside one. Null puts the default back
// (no lunge).
void ConnectStrips(std::int32_t (*animationEnd)(const Player*));
void SetReactionMargin(std::int32_t level);
void ResetReactionMargin();
void SetContestMargin(std::int32_t level);
void ResetContestMargin();
float ReactionMargin();
float ContestMargin();

// Ticks until the side's ball player's next-touch claim; false without
// a ball player or a claim.
bool GetSideBallPlayerTicks(std::int32_t side, float* ticks);
// 0 to 25: ticks the player needs before he reacts to a loose ball.
std::int32_t GetReactionTicks(const Player* p);
// The player's two interception times (first the earlier): for a ball
// player (task 26 or 27) carrying the ball both are his run to his next
// touch, else his touch timing (the earliest touch still pending, then his
// claim; false without one); anyone else's come from the interception
// solver.
bool GetTicksToBallPair(const Player* p, float* first, float* second);
float GetTicksToBall(const Player* p);
bool GetTicksToBallBothSides(const Player* p, float* own, const Player** rival, float* rivalTicks);

Player* FindFirstPlayer(bool* hasClaim, float* ticks, float* ticks2, COORD3* point);
// The side's first player at the ball. The taker of the current set piece
// is no candidate: he may not play the ball again before another player has.
// The nearest candidates are timed by the interception solver; the bonus
// goes to a first-touching player less the delay he still waits for his
// touch, and a player lunging at the carrier's feet loses the ticks his
// lunge still runs. ticks is when he meets the ball, ticks2 the run he
// needs.
Player* FindFirstToBall(std::int32_t side, float maxTicks, float bonus, float* ticks, float* ticks2, COORD3* point,
                        bool fallbackToNearest);
// sides 0 or 1, or -1 for both; the faster side wins, ties go to side 1.
Player* FindFirstToBallAnySide(float maxTicks, float* ticks, std::int32_t sides);
Player* FindFirstToBallMarked(float maxTicks, float* ticks, std::int32_t side);
// Whether the side's search of this kick was made (FindFirstToBallMarked
// and ChooseLooseBallPlayer mark it).
bool SideSearched(std::int32_t side);

Player* ChooseLooseBallPlayer(std::int32_t side);
bool ShouldTeammateContest(const Player* p, float ticks, float otherTicks);
bool shouldClosestPlayerAttemptTrap(const Player* p, float a, float b, const Player* rival, float c,
                                    const COORD3& point);
void SendOpponentToBall(const Player* p);
bool IsBallSafe(const Player* p, bool hurry);

struct Candidate {
  const Player* player;
  float x, z;
  float ticks;  // kNoTicks: not placed
  float distanceSq;
};
// Ticks ascending, then squared distance ascending.
std::int32_t CompareCandidates(const Candidate& a, const Candidate& b);

// The side's player who goes for the loose ball this tick (the choice is
// made once a tick and kept); null while the side holds the ball or nobody
// should go.
Player* DesignatedTaker(std::int32_t side);

// The tick and heading of the last user switch the control switch keeps.
void ResetUserDirectionStamp();
std::int32_t UserDirectionTick();
float UserDirectionHeading();
void SetUserDirectionStamp(std::int32_t tick, float heading);

}  // namespace LBE
