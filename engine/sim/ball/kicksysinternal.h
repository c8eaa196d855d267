#pragma once
// Shared by the shooting and passing systems' files: the worlds they ask,
// curve reads with the input clamped, and small ground-plane helpers.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace kicksys {

inline KickWorld& W() { return *KICKSYS_world(); }
inline BallPlayers& BP() { return *BALL_players(); }
inline BALL_STATE_DEF& Ball() { return BALL_state(); }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Every caller clamps a curve's input to [0, 1].
inline float Curve(int k, float x) { return CURVE_eval(k, Clamp(x, 0, 1)); }

inline float HeadingXZ(const COORD3& from, const COORD3& to) {
  return MATH_atan2Turns(to.x - from.x, to.z - from.z);
}
inline COORD3 Offset(const COORD3& from, float heading, float distance) {
  COORD3 out;
  AIMATH_offsetByHeading(&from, distance, heading, &out);
  return out;
}
inline float MapClamped(float x, float x0, float x1, float y0, float y1) {
  return AIMATH_mapRangeClamped(x, x0, x1, y0, y1);
}
inline float SqXZ(const COORD3& a, const COORD3& b) { return COORD3_distanceSqXZ(&a, &b); }
inline float GroundLength(const COORD3& v) { return MATH_sqrt(v.x * v.x + v.z * v.z); }
inline float Length(const COORD3& v) { return MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline int SideOf(const Player* p) { return BP().Side(p) & 1; }
inline COORD3 PositionOf(const Player* p) { return BP().ActorPosition(p); }
// z of the goal line the side's team defends, and of the one it attacks.
inline float OwnGoalZ(int side) {
  float L = PITCH_constants().halfLength;
  return BP().EndIndex(side & 1) == 0 ? -L : L;
}
inline float AttackedGoalZ(int side) { return -OwnGoalZ(side); }

constexpr float kPostX = 201.408f;
constexpr float kBarHeight = 136.96f;
constexpr float kKeeperAngle = 0.1388889f;

}  // namespace kicksys

// Forgets the aiming settings the shooting system read once (match start).
void KICKSYS_resetAimSettings();
