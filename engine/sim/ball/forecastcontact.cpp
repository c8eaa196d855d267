// What the forecast ball meets during one integration tick: the height-120
// crossings with the descent estimate, the ground with its bounce, the lines
// and the straddle mark, the penalty and goal areas.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"

namespace {
constexpr float kCrossHeight = 120;
constexpr int kOpenPlayState = 9;

void HeightCrossing(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  float y = fc->position.y, prev = fc->previousPosition.y;
  if (!((prev < kCrossHeight && y >= kCrossHeight) || (prev > kCrossHeight && y < kCrossHeight))) return;
  *flags |= BALLFC_HEIGHT_120;
  int index = fc->heightCrossCount;
  if (index < kForecastListMax) fc->heightCrossTicks[fc->heightCrossCount++] = std::int16_t(tick);
  if (index < 2 && y < prev) {
    b.descentPoint = fc->position;
    b.descentTick = tick;
    int d = tick - b.firstApexTick;
    int k = b.nextApexHeight > 384 ? 6 : 8;
    float rate = Settings::Instance().GetFloatOr("SHOT_BEST_CONTACT_RANGE_RATE", 0);
    b.descentEstimateTick = b.firstApexTick + d / k + SIM_floatToInt(2 * float(d) * rate);
  }
}

bool Ground(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  const BallPhysics& p = b.physics;
  if (!(fc->position.y < 0)) return false;
  bool contact = false;
  float lo = 4.5f, hi = 5.12f;
  if (!(fc->backSpin <= 0 || b.possessor)) lo = 1.125f, hi = 1.28f;
  float& vx = fc->velocity.x;
  float& vy = fc->velocity.y;
  float& vz = fc->velocity.z;
  fc->position.y = 0;
  if (p.useSlidingFriction && MATH_abs(vy) > p.groundThreshold && (vx != 0 || vz != 0)) {
    BALL_bounceHorizontal(&vx, &vz, vy, &fc->backSpin, &fc->curl, 1);
    contact = true;
  }
  if (vy != 0) BALL_bounceVertical(&fc->position.y, &vy);
  float e = vy * vy - 2 * p.gravity * fc->position.y;
  bool marked = false;
  if (e > lo) {
    float strength = e <= hi ? (e - lo) / (hi - lo) : 1;
    if (!p.useSlidingFriction) BALL_bounceHorizontal(&vx, &vz, vy, &fc->backSpin, &fc->curl, strength);
    *flags |= BALLFC_BOUNCE;
    marked = true;
    ++fc->bounceCountTotal;
    if (fc->bounceCount < kForecastListMax) {
      if (fc->bounceCount == 0) {
        fc->eventTicks[FCTICK_FIRST_BOUNCE] = std::int16_t(tick);
        if (!(b.status & BALLSTATUS_DEFLECTION)) {
          b.landingPoint = {fc->position.x, 0, fc->position.z};
          b.landingTick = tick;
          float dx = b.landingPoint.x - b.position.x, dz = b.landingPoint.z - b.position.z;
          float ax = MATH_abs(dx), az = MATH_abs(dz);
          b.landingOffset = ax + az - (ax < az ? ax : az) / 2;
          b.landingOffsetX = dx;
          b.landingOffsetZ = dz;
        }
      }
      fc->bounceTicks[fc->bounceCount++] = std::int16_t(tick);
    }
  }
  if (!marked && fc->bounceCountTotal == 0 && vy != 0) {
    *flags |= BALLFC_BOUNCE;
    ++fc->bounceCountTotal;
  }
  return contact;
}
}  // namespace

bool ball_resolveForecastContacts(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  const PitchConstants& pitch = PITCH_constants();
  const float r = kBallRadius;
  HeightCrossing(fc, flags, tick);
  bool groundContact = Ground(fc, flags, tick);
  float ax = MATH_abs(fc->position.x), az = MATH_abs(fc->position.z);
  fc->absX = ax;
  fc->absZ = az;
  float W2 = pitch.halfWidth, L2 = pitch.halfLength;
  BallMatchFlow* flow = BALL_flow();
  if (flow && flow->PlayState() == kOpenPlayState) {
    if ((az > L2 && az < L2 + r) || (ax > W2 && ax < W2 + r)) *flags |= BALLFC_STRADDLE;
  }
  if (az > L2 + r) {
    if (fc->eventTicks[FCTICK_GOAL_LINE] < 0) fc->eventTicks[FCTICK_GOAL_LINE] = std::int16_t(tick);
    *flags |= BALLFC_OUT_OF_LINES;
    if (fc->eventTicks[FCTICK_GOAL] >= 0) *flags |= BALLFC_OUT_AFTER_GOAL;
  } else if (ax > W2 + r) {
    if (fc->eventTicks[FCTICK_GOAL_LINE] < 0) fc->eventTicks[FCTICK_GOAL_LINE] = std::int16_t(tick);
    *flags |= BALLFC_OUT_OF_LINES;
  }
  if (az > L2 - pitch.boxDepth && ax < pitch.boxHalfWidth) {
    *flags |= BALLFC_PENALTY_AREA;
    if (fc->eventTicks[FCTICK_PENALTY_AREA] < 0) fc->eventTicks[FCTICK_PENALTY_AREA] = std::int16_t(tick);
  }
  if (az > L2 - pitch.goalAreaDepth && ax <= pitch.goalAreaHalfWidth) {
    *flags |= BALLFC_GOAL_AREA;
    if (fc->eventTicks[FCTICK_GOAL_AREA] < 0) fc->eventTicks[FCTICK_GOAL_AREA] = std::int16_t(tick);
  }
  if (fc->goalState == 0) {
    fc->contactLatch = *flags;
  } else {
    if (*flags & BALLFC_NET_MASK)
      fc->contactLatch = *flags;
    else
      *flags |= fc->contactLatch & BALLFC_NET_MASK;
    if (fc->goalState == 2) {
      *flags |= BALLFC_IN_NET;
      fc->contactLatch |= BALLFC_IN_NET;
    }
  }
  return groundContact;
}
