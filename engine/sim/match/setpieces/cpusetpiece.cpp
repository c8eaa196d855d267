// The computer taker's set-piece choices.
#include "engine/sim/match/setpieces/cpusetpiece.h"

#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"

namespace {

constexpr float kCpuSkillNoise = 0.05f;
constexpr float kCpuSkillFloor = 0.2f;
constexpr float kCpuDifficultyCut[3] = {0.2f, 0.15f, 0.1f};
constexpr float kBoxDepth = 864.0f;
constexpr std::int32_t kCrossFromDistance = 5;  // of 0..100, short of the box line
constexpr std::int32_t kShotFromLevel = 80;     // of 0..100, level with it or nearer

float CpuClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

float CPUSP_skill(float attribute, std::int32_t level) {
  const float n = AIMATH_gaussianRandNum(attribute, kCpuSkillNoise, nullptr);
  // A level outside 0 to 2 takes no cut, and the range test also keeps the index inside the
  // three-entry table.
  const float cut = level >= 0 && level < 3 ? kCpuDifficultyCut[level] : 0.0f;
  // The cut comes before the clamp, so the floor holds at every level: a noised 0.1 at level 0
  // falls to 0.08 and comes back as 0.2.
  return CpuClamp(n * (1 - cut), kCpuSkillFloor, 1);
}

bool CPUSP_isCross(float ballZ, float goalLineZ, std::int32_t draw) {
  // Absolute values let one test serve both ends. A goal line at 2520 puts the box line at 1656,
  // and a ball at exactly 1656 counts as level with it.
  const bool shortOfBox = SIM_abs(ballZ) < SIM_abs(goalLineZ) - kBoxDepth;
  return shortOfBox ? draw < kCrossFromDistance : draw < kShotFromLevel;
}

LoftRange CPUSP_loftRange(std::int32_t caller) {
  switch (caller) {
    case LOFT_HUMAN_LAYOFF: return LoftRange{720, 2160, 160, 288};
    case LOFT_CPU_NONATTACKING: return LoftRange{960, 3360, 120, 576};
    case LOFT_CPU_GOALKICK: return LoftRange{1440, 3360, 128, 608};
    case LOFT_HUMAN:
    case LOFT_CPU_ATTACKING:
    default: return LoftRange{720, 2400, 176, 320};
  }
}

float CPUSP_powerForDistance(float d, float minD, float maxD) {
  // Negating the comparison makes an empty, reversed or NaN range return 0 before the division.
  if (!(maxD > minD)) return 0;
  return CpuClamp((d - minD) / (maxD - minD), 0.2f, 1);
}

COORD3 CPUSP_crossTarget(float ballX, float penaltySpotZ, float uPost, float u1, float u2) {
  const float side = ballX < 0 ? -1.0f : 1.0f;
  float cx, cz, spread;
  if (uPost >= 0.85f) {
    cx = 144 * side;
    cz = penaltySpotZ * 1.1f;
    spread = 96;
  } else {
    // For a ball at positive x the far-post area runs from -528 to -144, while the near-post one
    // runs from 48 to 240 on the ball's own side.
    cx = -336 * side;
    cz = penaltySpotZ * (SIM_abs(ballX) > 864 ? 1.13f : 1.15f);
    spread = 192;
  }
  return COORD3{cx + (2 * u1 - 1) * spread, 0, cz + (2 * u2 - 1) * 144};
}

COORD3 CPUSP_boxTarget(bool corner, float ballX, float penaltySpotZ, float u1, float u2) {
  // The sign is the reverse of the cross's side, so the area is centred across the goal from the
  // ball.
  const float away = ballX < 0 ? 1.0f : -1.0f;
  const float cx = (corner ? 336.0f : 144.0f) * away;
  return COORD3{cx + (2 * u1 - 1) * 576, 0, penaltySpotZ * 1.05f + (2 * u2 - 1) * 144};
}

float CPUSP_passPower(float distance) { return CpuClamp((distance - 144) / 1920, 0, 1); }

std::int32_t CPUSP_passTicks(float power) { return SIM_floatToInt(30 + 60 * power); }
