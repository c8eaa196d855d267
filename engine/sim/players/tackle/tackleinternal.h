#pragma once
// The contest code's shared task numbers, event payload and small helpers.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/aimath.h"

struct Player;
namespace MOVERT {
class MoveGroup;
}

namespace tackle {

constexpr std::int32_t kTaskPosition = 5;
constexpr std::int32_t kTaskWait = 6;
constexpr std::int32_t kTaskStand = 1;
constexpr std::int32_t kTaskDribble = 26;
constexpr std::int32_t kTaskFirstTouch = 27;
constexpr std::int32_t kTaskFollowThrough = 28;
constexpr std::int32_t kTaskMarkBall = 31;
constexpr std::int32_t kTaskBallTackle = 32;
constexpr std::int32_t kTaskFallen = 33;
constexpr std::int32_t kTaskStrip = 34;
constexpr std::int32_t kTaskKeeperCharge = 19;

// The record sent with the tackle and contact events (the players, the
// value or result and the ball's kick flags).
struct TackleEvent {
  const Player* player;
  const Player* other;
  std::int32_t value;
  std::int32_t result;
  std::uint32_t kickFlags;
  std::int32_t pad[13];
};
void SendTackleEvent(std::int32_t id, const Player* player, const Player* other, std::int32_t value,
                     std::int32_t result);

inline float Dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline COORD3 Sub(const COORD3& a, const COORD3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline COORD3 Lerp(const COORD3& a, const COORD3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline float ClampTo(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
// The point d along heading h from a point.
inline COORD3 Along(const COORD3& from, float d, float h) {
  COORD3 out;
  AIMATH_offsetByHeading(&from, d, h, &out);
  return out;
}
inline float GroundDistanceSq(const COORD3& a, const COORD3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
bool IsOpponent(const Player* a, const Player* b);
// The actor's speed, direction of travel and facing (0 without an actor).
float Speed(const Player* p);
float Travel(const Player* p);
float Facing(const Player* p);
// The player's own locomotion: his base group, else the one his actor ran
// on last.
const MOVERT::MoveGroup* OwnGroup(const Player* p);
// The player's signed control value (-1: contesting the ball).
std::int32_t ControlValue(const Player* p);
void SetControlValue(Player* p, std::int32_t v);
// The computer's difficulty level (0 to 4) that picks a computer marker's
// row of reaction delays.
std::int32_t CpuLevel();
// The team AI's threat and cover ratings of a player, 0 to 1 (0 while the
// AI holds no record of him).
float ThreatRating(const Player* p);
// The current level's difficulty value of a row for the player's side (0
// while nothing answers them).
float Difficulty(const Player* p, std::int32_t index);
float CoverRating(const Player* p);

}  // namespace tackle

using tackle::kTaskFallen;
