// The free-kick taker's small operations and aiming range.
#include "engine/sim/match/setpieces/directfk.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"

namespace {

constexpr float kMaxAimDeviation[4] = {0.06389f, 0.06944f, 0.08333f, 0.05f};  // 23, 25, 30, 18 degrees
constexpr std::int32_t kDecisionTicks = 750;
constexpr std::int32_t kDecisionTicksNoSetPlay = 1500;

float Clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }

}  // namespace

float DIRECTFK_inverseLerp(float a, float b, float x) {
  if (b == a) return 0;
  return Clamp01((x - a) / (b - a));
}

float DIRECTFK_lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float DIRECTFK_lerpTurns(float a, float b, float t) {
  a = MATH_wrapTurns(a);
  b = MATH_wrapTurns(b);
  if (b - a > 0.5f) a += 1;
  else if (a - b > 0.5f) b += 1;
  return MATH_wrapTurns(a + (b - a) * t);
}

std::uint32_t DIRECTFK_situationKickBits() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_CORNER ? 0x40000u : (s == GS_GOALKICK ? 0x100000u : 0x10000u);
}

std::int32_t DIRECTFK_kickEventId() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_CORNER ? 103 : (s == GS_GOALKICK ? 106 : 100);
}

COORD3 DIRECTFK_rotateYaw(float turns, const COORD3& v) {
  const float c = MATH_cosTurns(turns), s = MATH_sinTurns(turns);
  return COORD3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

float DIRECTFK_maxAimDeviation(std::int32_t situation) {
  return kMaxAimDeviation[situation < 0 ? 0 : (situation > 3 ? 3 : situation)];
}

float DIRECTFK_clampAim(float baseHeading, float aim, std::int32_t situation) {
  const float m = DIRECTFK_maxAimDeviation(situation);
  float d = MATH_wrapTurns(aim - baseHeading);
  d = d < -m ? -m : (d > m ? m : d);
  return MATH_wrapTurns(baseHeading + d);
}

std::int32_t DIRECTFK_decisionDeadline(std::int32_t now, bool setPlayFlag) {
  return now + (setPlayFlag ? kDecisionTicks : kDecisionTicksNoSetPlay);
}
