#pragma once
// The pass evaluation modules' shared small maths: the clamped range map,
// a clamp, the ground point at a distance along a heading, and the heading
// of the goal line a passer attacks along the pitch axis (0 or 0.5).
#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/services/services.h"

namespace passeval {

inline float Map(float x, float x0, float x1, float y0, float y1) { return AIMATH_mapRangeClamped(x, x0, x1, y0, y1); }
inline float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline COORD3 Along(const COORD3& from, float d, float h) {
  COORD3 out;
  AIMATH_offsetByHeading(&from, d, h, &out);
  out.y = 0;
  return out;
}
// The player's position the ticks ahead at his speed along his move
// direction, on the ground.
inline COORD3 Predicted(const Player* p, float ticks) {
  COORD3 at = AI_players()->Position(p);
  const COORD3 v = AI_players()->Velocity(p);
  at.x += v.x * ticks;
  at.z += v.z * ticks;
  at.y = 0;
  return at;
}
// He is playing the ball: dribbling or on his first touch.
inline bool PlayingBall(const Player* p) {
  const std::int32_t t = AI_players()->Task(p);
  return t == PTASK_DRIBBLE || t == PTASK_FIRST_TOUCH;
}
inline float AttackHeading(const Player* passer) {
  const COORD3 at = AI_players()->Position(passer);
  return MATH_atan2Turns(0, TEAM_attackedGoalLineZ(AI_players()->Side(passer) & 1) - at.z);
}

}  // namespace passeval
