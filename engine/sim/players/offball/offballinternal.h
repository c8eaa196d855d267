#pragma once
// What the off-the-ball tasks share: the task numbers, the per-player
// records that outlive a task switch, and small helpers.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/tackle/tackleinternal.h"

struct Player;
struct OopMatchView;

namespace offball {

using tackle::Along;
using tackle::ClampTo;
using tackle::GroundDistanceSq;
using tackle::IsOpponent;

using tackle::kTaskPosition;
constexpr std::int32_t kTaskAttack = 4;
constexpr std::int32_t kTaskInjured = 6;
constexpr std::int32_t kTaskInjuredTimed = 7;
constexpr std::int32_t kTaskKeeper = 13;
// The keeper's approach to a save under way.
constexpr std::int32_t kTaskKeeperApproach = 15;
using tackle::kTaskKeeperCharge;
constexpr std::int32_t kTaskOutOfPlay = 25;
using tackle::kTaskDribble;
using tackle::kTaskFirstTouch;
constexpr std::int32_t kTaskAfterKick = 28;
constexpr std::int32_t kTaskOneTwoRun = 29;
using tackle::kTaskFallen;
constexpr std::int32_t kTaskWallCharge = 39;
constexpr std::int32_t kTaskRestartWait = 40;

constexpr std::ptrdiff_t kPool = 22;
inline float Abs(float x) { return x < 0 ? -x : x; }
inline float Min(float a, float b) { return a < b ? a : b; }

// Per player, kept across task switches and cleared at each match.
struct OffBallFields {
  std::int32_t restartAcceleration = 0;  // hundredths, for task 40
};
OffBallFields& Fields(const Player* p);
void ResetFields();

// The restart march of the match flow; off until a march walks the players
// to their restart spots.
bool MarchFlag();
std::int32_t RestartWaitAcceleration(const Player* p);

// Task-0 and task-1 helpers.
void PlayStand(Player* p);
void HoldStill(Player* p);
COORD3 StickPoint(const Player* p);
COORD3 FormationPoint(const Player* p);
void MoveTo(Player* p, const COORD3& point);

// Open play (or a situation below 8, where the injured and the fallen go
// back to positioning rather than to the out-of-play reactions).
bool BackToPositioning();
// Lets go of the ball: possession, control and the hands.
void GiveUpBall(Player* p);

void InstallInjuryTasks();
void InstallAttackTask();
void InstallFollowThrough();
void InstallFallTasks();
void InstallKeeperCharge();
void ResetOutOfPlay();
void InstallRouteTask();
void ConnectSetPlayRoutes();
void InstallOutOfPlayTask();

// The out-of-play choosers' players are the pool's indices (team x 11 +
// index), -1 none; their view of the live match.
std::int32_t OopHandle(const Player* p);
const OopMatchView& OopLiveView();

}  // namespace offball
