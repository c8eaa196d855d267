// The first touch's push: direction, distance, ticks until the player meets
// the ball again, and the touch weight.
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The distance run in t ticks from a speed with the player's acceleration
// up to his top speed.
float RunDistance(const Player* p, float speed, float ticks) {
  const float top = PLAYER_getTopSpeed(p);
  float d = 0, v = speed;
  // Whole ticks only; a count of zero or less covers no distance.
  for (std::int32_t i = 0; i < SIM_floatToInt(ticks); ++i) {
    const float a = PLAYER_getAcceleration(v, p);
    // The speed rises before the tick's distance is added: from 10, with an acceleration of 2 and
    // a top of 13, three ticks cover 12 + 13 + 13 = 38.
    v = v + a > top ? top : v + a;
    d += v;
  }
  return d;
}

}  // namespace

// The angle is in turns: beyond 160 degrees the weight is 0, and within 15 degrees it is half as
// much again. At distance 400, 0.02 turns gives 3 * 1.5 = 4.5 and 0.1 turns gives 3.
float TRAP_pushWeight(float angle, float distance) {
  const float a = SIM_abs(angle);
  if (a > 0.4444f) return 0;
  const float f = a < 0.041667f ? 1.5f : 1.0f;
  if (distance < 192) return 0;
  if (distance < 384) return 1.5f * f;
  if (distance < 768) return 3 * f;
  return 4 * f;
}

void TRAP_calcPushTarget(const Player* p, float heading, float a, float b, const COORD3& target, float c,
                         float* outHeading, float* outDistance, float* outTicks, float* outWeight, bool knockOn,
                         bool longKnockOn) {
  *outHeading = heading;
  // longKnockOn counts only together with knockOn, so this test must precede the plain one.
  if (knockOn && longKnockOn) {
    *outDistance = 384;
    *outTicks = 60;
    *outWeight = 7.5f;
    return;
  }
  if (knockOn) {
    *outDistance = 288;
    *outTicks = a + 10;
    *outWeight = 3.5f;
    return;
  }
  float o = b / 25;
  o = o < 0 ? 0 : (o > 1.5f ? 1.5f : o);
  // With a = 12 and b = 50, o is capped at 1.5 and ticks = 30 + 4 + 40 = 74, leaving a run of 62.
  const float ticks = o * 20 + (a - 8 > 0 ? a - 8 : 0) + 40;
  const COORD3 at = (p && p->actor) ? p->Position() : COORD3{0, 0, 0};
  const float run = RunDistance(p, c, ticks - a);
  const float distance = run + MATH_distanceXZ(at, target);
  *outTicks = ticks;
  *outDistance = distance;
  const float facing = (p && p->actor) ? p->actor->facing : 0.0f;
  *outWeight = TRAP_pushWeight(MATH_wrapTurns(facing - heading), distance);
}
