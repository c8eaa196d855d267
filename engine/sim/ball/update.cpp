// The per-tick advance: extend the forecast, play one entry into the ball,
// turn the entry's bits into events and keep the predictions and the visual
// rotation current.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/matrix4.h"
#include "engine/sim/match/pitch.h"

namespace {
// Moves the ball through its precomputed path, one forecast entry per tick. The tick first extends
// the forecast ring, then copies the next entry's position and spin into the shared ball state,
// derives velocity from the move, and turns the entry's flag bits into events, status bits and
// updated apex and bounce predictions. The visual rotation follows from the resulting velocity and
// flags. A ball attached to a hand this tick skips all of this. Other systems read the same ball
// state, so the order of these steps decides which values they see.
constexpr int kExtendPerTick = 15;
constexpr float kLandingMarkerApex = 128;

// QUAT_fromAxisAngle takes turns, so angles in radians must come through here.
void Quat(const float* axis, float radians, float* out) { QUAT_fromAxisAngle(axis, radians / MATH_radiansPerTurn, out); }

bool GoalLineSituation(BallMatchFlow* flow) {
  int s = flow->Situation();
  return s == 9 || s == 5 || (s == 7 && flow->MatchMode() == 4);
}

// A bounce or the ball on the ground ends the timing of a header's contact
// on both sides.
void DropShotContactTicks() {
  for (int side = 0; side < 2; ++side)
    if (ShootingSys::Exists(side)) ShootingSys::Get(side).ClearContactTicks();
}

void PlayOne(BallMatchFlow* flow) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_FORECAST_DEF& fc = b.forecast;
  // The state from before the move is kept because several events below report it, after the
  // fields themselves have been overwritten.
  COORD3 before = b.position;
  COORD3 velocityBefore = b.velocity;
  float speedBefore = b.groundSpeed;
  std::uint32_t flags;
  b.previousPosition = b.position;
  if (fc.available > 0) {
    const BallForecastEntry& e = fc.entries[fc.playIndex];
    b.position = {e.x, e.y, e.z};
    b.backSpin = e.backSpin;
    flags = e.flags;
  } else {
    // Nothing computed: the ball stays where it is.
    flags = b.position.y <= 0 ? (BALLFC_AT_REST | BALLFC_ON_GROUND) : 0u;
  }
  // Velocity is the distance moved this tick, not a value stored in the entry, so an empty
  // forecast gives zero velocity.
  b.velocity = {b.position.x - before.x, b.position.y - before.y, b.position.z - before.z};
  b.groundSpeed = MATH_sqrt(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z);
  b.tickFlags = flags;

  if (flags & 0x700010) {
    if (GoalLineSituation(flow)) {
      flow->ClearGoalLineReferences();
      b.restartSpot = b.position;
      // Moves the spot one unit further from the halfway line: z = 500 becomes 501 and z = -500
      // becomes -501.
      b.restartSpot.z += b.position.z > 0 ? 1.0f : -1.0f;
      b.status &= ~BALLSTATUS_IN_HANDS;
      b.status |= BALLSTATUS_OVER_GOAL_LINE;
      if (fc.eventTicks[FCTICK_GOAL] >= 0) b.status |= BALLSTATUS_GOAL;
      const Player* who = b.possessor ? b.possessor : (b.lastPossessor ? b.lastPossessor : flow->GoalLineFallbackPlayer());
      BALL_sendEvent<57>(BallGoalLineFields{who, std::uint8_t(b.possessor != nullptr), b.position});
    }
  } else {
    b.status &= ~BALLSTATUS_OVER_GOAL_LINE;
  }

  if (flags & BALLFC_NET_MASK) {
    int code = 1;
    // The code is the position of the lowest set bit counted from 0x10000: 0x10000 gives 1,
    // 0x40000 gives 3. Nothing else ends the loop, so the mask's bits must lie at 0x10000 or
    // above.
    for (std::uint32_t bit = 0x10000; !(flags & bit); bit <<= 1) ++code;
    b.outOfPlayCode = code;
    // The state is set below, so these events go out on the first such tick and not again until a
    // tick without net bits has reset it.
    if (b.outOfPlayState == 0) {
      BALL_sendEvent<65>(BallOutFields{velocityBefore, b.position, code});
      BALL_sendEvent<66>(BallSpeedPositionFields{speedBefore, before});
    }
    b.handHolder = nullptr;
    BALL_releasePossessor(b.possessor, false, true);
    b.outOfPlayState = (flags & BALLFC_IN_NET) ? 2 : 1;
  } else {
    b.outOfPlayState = 0;
    b.outOfPlayCode = 0;
  }

  if (flags & (BALLFC_POST | BALLFC_CROSSBAR)) {
    if (fc.eventTicks[FCTICK_GOAL] < 0 && flow->MatchMode() != 4) {
      b.lastTouchKind = 64;
      b.lastTouchKickFlags = b.kickFlags;
    }
    int side = flow->CurrentKickSide();
    // Without a kicker for a valid side, neither the woodwork events nor the rumble happen.
    const Player* kicker = side == 0 || side == 1 ? b.lastKickerBySide[side] : nullptr;
    for (std::uint32_t bit : {BALLFC_POST, BALLFC_CROSSBAR}) {
      if (!(flags & bit) || !kicker) continue;
      int kside = BALL_players()->Side(kicker);
      BallWoodworkFields f{speedBefore, before, kside, BALL_players()->EndIndex(kside)};
      if (bit == BALLFC_POST)
        BALL_sendEvent<61>(f);
      else
        BALL_sendEvent<62>(f);
      BALL_woodworkRumble();
    }
  }
  if (flags & BALLFC_CONTACT_MASK) b.status &= ~BALLSTATUS_KICK_IN_FLIGHT;
  if (flags & BALLFC_CAUGHT) {
    b.handHolder = nullptr;
    b.status |= BALLSTATUS_CAUGHT;
    EVENTBUS_send(63);
  }
  if (flags & BALLFC_APEX) {
    // The front of the list is the apex just reached. Dropping it turns ticks 12, 40 into 40,
    // whose forecast height becomes the next apex height; if none is left, the old height stays.
    if (fc.apexCount > 0) {
      for (int i = 1; i < fc.apexCount; ++i) fc.apexTicks[i - 1] = fc.apexTicks[i];
      --fc.apexCount;
    }
    COORD3 at;
    int ahead;
    if (fc.apexCount > 0 && BALL_forecastGetEntry(fc.apexTicks[0], &at, &ahead, nullptr)) b.nextApexHeight = at.y;
  }
  if (flags & BALLFC_BOUNCE) {
    BALL_sendEvent<67>(BallVelocityPositionFields{b.velocity, b.position});
    BALL_sendEvent<64>(BallBounceFields{b.groundSpeed, std::uint8_t(b.possessor != nullptr), b.position});
    if (fc.bounceCount > 0) {
      for (int i = 1; i < fc.bounceCount; ++i) fc.bounceTicks[i - 1] = fc.bounceTicks[i];
      --fc.bounceCount;
    }
    COORD3 at;
    int ahead;
    // The landing point moves on to the next forecast bounce, except after a deflection.
    if (!(b.status & BALLSTATUS_DEFLECTION) && fc.bounceCount > 0 &&
        BALL_forecastGetEntry(fc.bounceTicks[0], &at, &ahead, nullptr))
      b.landingPoint = {at.x, 0, at.z};
    ++b.bouncesPlayed;
    b.descentEstimateTick = 0;
    DropShotContactTicks();
    // A negative height marks the first arc as over, which also stops the landing indicator in
    // BALL_update.
    b.firstApexHeight = -1;
  }
  // Runs after the bounce step, so a tick with both flags ends with a first apex height of 0, not
  // -1.
  if (flags & BALLFC_ON_GROUND) {
    b.nextApexHeight = 0;
    b.firstApexTick = 0;
    b.firstApexHeight = 0;
    b.descentEstimateTick = 0;
    DropShotContactTicks();
  }
  fc.playIndex = (fc.playIndex + 1) % kForecastEntries;
  // An empty forecast restarts the ring from its first slot, undoing the advance above. Otherwise
  // the played slot goes back to the budget, leaving budget plus available unchanged.
  if (fc.available < 1) {
    fc.writeIndex = -1;
    fc.playIndex = 0;
    fc.budget = kForecastEntries;
    fc.available = 0;
  } else {
    ++fc.budget;
    --fc.available;
  }
}
}  // namespace

void BALL_playForecast(int n) {
  BALL_STATE_DEF& b = BALL_state();
  BallMatchFlow* flow = BALL_flow();
  for (int i = 0; i < n; ++i) PlayOne(flow);
  b.ticksSinceLaunch += n;
  // Once the predicted landing has passed, the landing point follows the ball. A negative landing
  // tick means there is none to pass.
  if (b.landingTick >= 0 && b.ticksSinceLaunch > b.landingTick) b.landingPoint = b.position;
  BALL_updateRotation(n);
}

void BALL_update() {
  BALL_STATE_DEF& b = BALL_state();
  if (b.handAttachedThisTick) {
    b.attachedPlayer = b.handHolder;
    return;
  }
  b.attachedPlayer = nullptr;
  const int n = 1;
  // Extending comes before playing, so that new entries can be played in the same tick. Asking for
  // 15 while one is consumed lets the forecast run ahead.
  BALL_forecastStep(&b.forecast, kExtendPerTick * n);
  BALL_playForecast(n);
  b.travelHeading = MATH_atan2Turns(b.velocity.x, b.velocity.z);
  if (b.firstApexHeight > kLandingMarkerApex && b.landingTick >= 0 &&
      !BALL_isGoalFrameEventBefore(b.landingTick) && !BALL_isGoalBefore(b.landingTick))
    BALL_flow()->AddIndicator(19, 1, b.landingPoint);
}

// The match tick's ball step.
void BALLPLAY_tick() { BALL_update(); }

// Updates the per-tick spin quaternion, then applies it once to the orientation, whatever n is.
// The first matching case wins, so a ball moving below height 2 is treated as rolling even when it
// hits a post or the net.
void BALL_updateRotation(int n) {
  BALL_STATE_DEF& b = BALL_state();
  (void)n;
  if (b.status & BALLSTATUS_IN_HANDS) {
    QUAT_identity(b.spinRate);
  } else {
    float d[3] = {1, 0, 0};
    float len = MATH_sqrt(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z);
    if (len > 0) {
      d[0] = b.velocity.x / len;
      d[2] = b.velocity.z / len;
    }
    // The roll axis is level and at right angles to travel: moving along +z gives +x.
    const float a[3] = {d[2], 0, -d[0]};  // up x d
    float r = b.radius != 0 ? b.radius : kBallRadius;
    if (b.tickFlags & BALLFC_BUMPY_HOP) {
      float sq[4];
      QUAT_multiply(b.spinRate, b.spinRate, sq);
      // Blends towards twice the spin, by just under half when the upward speed equals its
      // maximum. The 0.01 prevents division by zero.
      QUAT_nlerp(b.velocity.y / (b.physics.bumpyMaxVelUp + 0.01f) / 2, b.spinRate, sq, b.spinRate);
    }
    if (b.groundSpeed != 0 && b.position.y < 2) {
      b.travelHeading = MATH_atan2Turns(b.velocity.x, b.velocity.z);
      // Top spin is capped at the rate of pure rolling, speed over radius. At speed 10 and radius
      // 5, a back spin of -3 gives 2 radians, while a back spin of 1 gives -1.
      float angle = -b.backSpin < b.groundSpeed / r ? -b.backSpin : b.groundSpeed / r;
      float target[4];
      Quat(a, -angle, target);
      float rate = Settings::Instance().GetFloatOr("BALL_ROTATION_BLENDRATE_WITH_GROUND", 0.5f);
      QUAT_nlerp(rate, b.spinRate, target, b.spinRate);
    } else if (b.groundSpeed != 0 && (b.tickFlags & (BALLFC_POST | BALLFC_CROSSBAR))) {
      COORD3 next;
      BALL_forecastGetStep(1, false, &next);
      float s[3] = {next.x, next.y, next.z}, v[3] = {b.velocity.x, b.velocity.y, b.velocity.z}, c[3];
      VEC3_cross(s, v, c);
      float cl = MATH_sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      // Nearly parallel vectors give no usable axis, so the old spin stays. The angle here is
      // already in turns: 0.05 is 18 degrees.
      if (cl > 0.1f) {
        c[0] /= cl;
        c[1] /= cl;
        c[2] /= cl;
        QUAT_fromAxisAngle(c, -0.05f, b.spinRate);
      }
    } else if (b.groundSpeed != 0 && (b.tickFlags & BALLFC_IN_NET)) {
      // Halved until it is at most 2 radians, so 5 becomes 1.25.
      float angle = b.groundSpeed / r;
      while (angle > 2) angle /= 2;
      float target[4];
      Quat(a, angle, target);
      QUAT_nlerp(0.2f, b.spinRate, target, b.spinRate);
    } else if (b.groundSpeed == 0) {
      // Without ground speed the spin stops. A ball moving through the air with no post, crossbar
      // or net flag keeps the spin it had.
      QUAT_identity(b.spinRate);
    }
  }
  float q[4];
  QUAT_multiply(b.orientation, b.spinRate, q);
  // Normalising each time stops rounding errors from building up over many ticks; a zero or
  // non-finite length falls back to no rotation.
  float l = MATH_sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (l > 0 && ball_isFinite(l)) {
    for (int i = 0; i < 4; ++i) b.orientation[i] = q[i] / l;
  } else {
    QUAT_identity(b.orientation);
  }
}

// Called while an entry is being played, so the ground speed is already that after the hit, while
// the heading and ticks since launch are still those of the previous tick. Speeds of 15 or less
// rumble only later than 30 ticks after launch: speed 10 at tick 40 gives strength 3.
void BALL_woodworkRumble() {
  BALL_STATE_DEF& b = BALL_state();
  BallMatchFlow* flow = BALL_flow();
  int s = flow->Situation();
  if (s != 6 && s != 7 && s != 9) return;
  int strength;
  if (b.groundSpeed > 25)
    strength = 5;
  else if (b.groundSpeed > 15)
    strength = 4;
  else if (b.ticksSinceLaunch > 30)
    strength = b.groundSpeed > 5 ? 3 : 2;
  else
    return;
  flow->VibratePads(strength, b.travelHeading, 15);
}

// End 1 is the positive z end, and any other value means the negative one. Points exactly on the
// lines count as inside.
bool BALL_isInPenaltyArea(int end, const COORD3& point) {
  const PitchConstants& k = PITCH_constants();
  if (MATH_abs(point.x) > k.boxHalfWidth) return false;
  return end == 1 ? point.z >= k.boxLine : point.z <= -k.boxLine;
}
