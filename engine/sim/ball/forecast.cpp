// The forecast: a launch integrates the flight ahead into a ring of 480
// entries, extended lazily, and every question about the flight to come is
// answered from it.
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/match/matrix4.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
// The number of ticks computed at once when a launch passes -1 for its tick count; the rest of the
// flight is added on demand.
constexpr int kLaunchTicks = 25;


// The remainder of a negative number is negative in C++, so the ring size is added before the
// second remainder. With 480 entries, -1 becomes 479: the slot before slot 0.
int Wrap(int index) { return ((index % kForecastEntries) + kForecastEntries) % kForecastEntries; }

// Looks at the state that is carried into the next tick. One bad value here would spread to the
// positions after it, so a single failure is enough to reject the state.
bool FiniteState(const BALL_FORECAST_DEF* fc) {
  const float v[] = {fc->position.x, fc->position.y, fc->position.z, fc->velocity.x, fc->velocity.y,
                     fc->velocity.z, fc->curl, fc->backSpin};
  for (float x : v)
    if (!ball_isFinite(x)) return false;
  return true;
}

// Compares what is requested with what is applied, and acts only where they differ. Special
// physics left on by an earlier launch are removed here if this launch does not request them.
void ApplySpecialPhysicsAtLaunch() {
  BallPhysics& p = BALL_state().physics;
  if (p.specialRequested && !p.specialApplied)
    BALL_setSpecialPhysics(p.specialAirY, p.specialAirXZ, p.specialGravity);
  else if (p.specialApplied && !p.specialRequested)
    BALL_restorePhysics();
}

void SetLaunchSpin(float vx, float vy, float vz, float curl, float backSpin) {
  BALL_STATE_DEF& b = BALL_state();
  // A ball launched straight up has no horizontal direction; the tiny x keeps the length below
  // from being zero, and the direction then becomes +x.
  float ux = vx == 0 ? 0.0000001f : vx, uz = vz;
  float axis[3];
  float turns = 0;
  if (vy > 0 || b.position.y > 16) {
    float len = MATH_sqrt(ux * ux + uz * uz);
    ux /= len;
    uz /= len;
    // A tiny back spin stands in for zero, so the axis keeps a length even without curl and can be
    // normalised.
    float s = backSpin == 0 ? 0.00001f : backSpin;
    // up x u = (uz, 0, -ux)
    axis[0] = s * uz;
    axis[1] = -curl;
    axis[2] = -s * ux;
    float angle = MATH_sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (angle != 0) {
      axis[0] /= angle;
      axis[1] /= angle;
      axis[2] /= angle;
    }
    turns = angle / MATH_radiansPerTurn;
  } else {
    // Without horizontal speed there is nothing to normalise, so +x is taken as the direction and
    // a division by zero is avoided.
    if (vx == 0 && vz == 0) {
      ux = 1;
      uz = 0;
    } else {
      float len = MATH_sqrt(vx * vx + vz * vz);
      ux = vx / len;
      uz = vz / len;
    }
    axis[0] = uz;
    axis[1] = 0;
    axis[2] = -ux;
  }
  QUAT_fromAxisAngle(axis, turns, b.spinRate);
}

// A working state that is no longer finite ends the flight where the ball
// last was, at rest, so no NaN reaches the played position.
void EndAtRest(BALL_FORECAST_DEF* fc, BallForecastEntry* out, int tick) {
  PRINT_printf(PRINT_GENERAL, "Ball forecast: the flight left finite numbers at tick %d; the ball rests\n", tick);
  // The position before this tick's move was the result of an earlier tick that passed the finite
  // check, or the launch position. If even that is not finite, the played position is used.
  fc->position = fc->previousPosition;
  if (!ball_isFinite(fc->position.x) || !ball_isFinite(fc->position.y) || !ball_isFinite(fc->position.z))
    fc->position = BALL_state().position;
  fc->velocity = {0, 0, 0};
  fc->curl = fc->backSpin = 0;
  // An earlier rest tick is kept. Unlike an ordinary rest, atRest is set below whatever the goal
  // state is, so no further step is computed.
  if (fc->eventTicks[FCTICK_REST] < 0) fc->eventTicks[FCTICK_REST] = std::int16_t(tick);
  fc->atRest = 1;
  *out = BallForecastEntry{fc->position.x, fc->position.y, fc->position.z, 0,
                           BALLFC_AT_REST | (fc->position.y <= 0 ? BALLFC_ON_GROUND : 0u)};
}

// The bounce before a redirect's tick aims the rest of the flight at the
// redirect's target: the horizontal speed that covers the distance left in
// the ticks left, the bounce's vertical speed kept. It is used once.
void ApplyRedirect(BALL_FORECAST_DEF* fc, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  // Entry k holds the position k + 1 ticks after the launch.
  int left = b.redirect.tick - 1 - tick;
  // Entry 24 is 25 ticks after the launch, so with a redirect tick of 40 there are 40 - 1 - 24 =
  // 15 ticks left. The caller's test already gives at least 1; the clamp keeps zero and negative
  // counts out of the speed lookup.
  if (left < 1) left = 1;
  float dx = b.redirect.target.x - fc->position.x, dz = b.redirect.target.z - fc->position.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  float s;
  if (b.physics.useSquareResistance) {
    s = BALL_squareSpeedForDistance(d, float(left));
  } else {
    // Longer times use the table's last entry. Entries are speeds per unit of distance scaled by
    // 65536: an entry of 6554 gives about a tenth of the distance per tick.
    int n = left < kTrajectoryTicks ? left : kTrajectoryTicks - 1;
    s = float(BALL_tables().passSpeedTable[n]) * d / 65536;
  }
  float sn, cs;
  // Headings are measured from +z towards +x, which is why dx is the first argument and the sine
  // goes to x.
  MATH_sinCosTurns(MATH_atan2Turns(dx, dz), &sn, &cs);
  fc->velocity.x = s * sn;
  fc->velocity.z = s * cs;
  // A negative tick can never pass the caller's test, so later bounces of this flight keep their
  // own direction.
  b.redirect.tick = -1;
}

// Must run after each move and before the contacts are resolved, or the absolute values would
// belong to the tick before.
void Abs(BALL_FORECAST_DEF* fc) {
  fc->absX = MATH_abs(fc->position.x);
  fc->absZ = MATH_abs(fc->position.z);
  fc->absPrevX = MATH_abs(fc->previousPosition.x);
  fc->absPrevZ = MATH_abs(fc->previousPosition.z);
}
}  // namespace

// Advances the working state by one tick and describes it in an entry. The ball first moves with
// the velocity left by the previous tick; contacts and the net then correct it, and friction or
// air resistance prepares the velocity for the next tick. The caller must raise writeIndex and
// length afterwards, since both are read here as they stood before this entry.
void BALL_integrateTick(BALL_FORECAST_DEF* fc, BallForecastEntry* out) {
  BALL_STATE_DEF& b = BALL_state();
  const BallPhysics& p = b.physics;
  int tick = fc->length;
  std::uint32_t flags = 0;
  // Judged before the move. The carry flag passes from entry to entry while the ball is in the air
  // and is dropped once a tick starts on the ground; right after a launch writeIndex is -1 and
  // there is no entry to inherit from.
  bool airborne0 = fc->position.y > 0 || fc->velocity.y != 0;
  if (airborne0 && fc->writeIndex >= 0 && (fc->entries[fc->writeIndex].flags & BALLFC_AIRBORNE_CARRY))
    flags |= BALLFC_AIRBORNE_CARRY;
  fc->previousPosition = fc->position;
  fc->position.x += fc->velocity.x;
  fc->position.y += fc->velocity.y;
  fc->position.z += fc->velocity.z;
  Abs(fc);
  bool groundContact = ball_resolveForecastContacts(fc, &flags, tick);
  // The timer counts down only in goal state 1. A timer of 1 runs out in this tick, and the ball
  // is treated as outside the goal from here on.
  if (fc->goalState == 1 && --fc->releaseTimer <= 0) {
    fc->goalState = 0;
    fc->netSubState = 0;
  }
  if (fc->goalState == 2) BALL_updateInNet(fc);
  // Taken after contacts and net, so the apex test below sees the upward speed of a fresh bounce
  // and reacts only to the change made by the air step.
  float vyBefore = fc->velocity.y;
  float& vx = fc->velocity.x;
  float& vy = fc->velocity.y;
  float& vz = fc->velocity.z;
  if (fc->position.y > 0 || MATH_abs(vy) > p.groundThreshold) {
    float y = fc->position.y;
    // Height and vertical speed are combined into one squared speed. Below the limit the hop is so
    // small that the ball is slowed as if rolling and loses its curl. With bumpyMaxVelUp at 1 and
    // the ball at height 0, that means vertical speeds under about 1.41. Sliding friction turns
    // this shortcut off.
    if (vy * vy - 2 * y * p.gravity < 2 * p.bumpyMaxVelUp * p.bumpyMaxVelUp && !p.useSlidingFriction) {
      flags |= BALLFC_ON_GROUND;
      BALL_groundFriction(&vx, &vz, vy, &fc->backSpin, 1);
      fc->curl = 0;
    } else {
      BALL_airStepHorizontal(&vx, &vz, vy, &fc->curl, 1);
    }
    // Runs after the horizontal step because it takes the horizontal speeds already reduced for
    // this tick.
    BALL_airStepVertical(&vy, vx, vz, 1);
  } else {
    flags |= BALLFC_ON_GROUND;
    // Rest needs both horizontal speeds to be exactly zero. In the goal the rest tick is noted but
    // atRest stays clear, so the net state can still go on being stepped.
    if (vx == 0 && vz == 0) {
      flags |= BALLFC_AT_REST;
      if (fc->eventTicks[FCTICK_REST] < 0) fc->eventTicks[FCTICK_REST] = std::int16_t(tick);
      if (fc->goalState == 0) fc->atRest = 1;
    } else {
      if (fc->eventTicks[FCTICK_ROLL_START] < 0) fc->eventTicks[FCTICK_ROLL_START] = std::int16_t(tick);
      if (!groundContact) BALL_groundFriction(&vx, &vz, vy, &fc->backSpin, 1);
    }
  }
  // Zero counts as descending, so a rolling ball carries this flag too. An apex also needs upward
  // speed before the air step.
  if (vy <= 0) {
    flags |= BALLFC_DESCENDING;
    if (vyBefore > 0) {
      flags |= BALLFC_APEX;
      // Apexes beyond the list's size are not recorded, but their entries still get the flag.
      if (fc->apexCount < kForecastListMax) fc->apexTicks[fc->apexCount++] = std::int16_t(tick);
      // Set once per launch: the launch puts -1 here, and later apexes leave the first one's
      // height and tick alone.
      if (b.firstApexTick < 0) {
        b.nextApexHeight = b.firstApexHeight = fc->position.y;
        b.firstApexTick = tick;
      }
    }
  }
  // Checked last, after everything that can change the state, because the resting entry replaces
  // whatever was gathered for this tick.
  if (!FiniteState(fc)) {
    EndAtRest(fc, out, tick);
    return;
  }
  *out = BallForecastEntry{fc->position.x, fc->position.y, fc->position.z, fc->backSpin, flags};
}

// Starts a new flight from the ball's current position: settles the physics, clears what the last
// flight recorded, and computes the first stretch. Old entries stay in memory but count for
// nothing, since available and length return to 0.
void BALL_forecastInitiateMotion(BALL_FORECAST_DEF* fc, float vx, float vy, float vz, float curl, float backSpin,
                                 int ticks, float facing) {
  BALL_STATE_DEF& b = BALL_state();
  (void)facing;
  // Has to come before the first steps, which read these physics values.
  ApplySpecialPhysicsAtLaunch();
  BALL_checkPhysics();
  // A redirect remembers the serial it was made for, so raising the number makes one from an
  // earlier launch ineffective.
  ++b.motionSerial;
  b.launchDraw = std::int32_t(SSRand::Next(SSRAND_TAG(BALL_forecastInitiateMotion), __LINE__));
  b.nextApexHeight = b.firstApexHeight = -1;
  b.ticksSinceLaunch = 0;
  b.bouncesPlayed = 0;
  // -1 means not found yet; BALL_forecastWaitPoint keeps stepping as long as it sees that value.
  b.firstApexTick = b.landingTick = b.descentTick = b.descentEstimateTick = -1;
  b.status &= ~(BALLSTATUS_GOAL_AT_ATTACKED_END | BALLSTATUS_KICK_IN_FLIGHT);
  // Launch values that are not finite would only carry NaN into the ring.
  const float in[] = {vx, vy, vz, curl, backSpin};
  for (float x : in)
    if (!ball_isFinite(x)) {
      PRINT_printf(PRINT_GENERAL, "Ball launch with a value that is not finite: the ball stays at rest\n");
      // One bad value cancels the whole launch, not just its own component. A ball above the
      // ground is still stepped afterwards, so it can fall.
      vx = vy = vz = curl = backSpin = 0;
      break;
    }
  fc->netReturning = fc->netReflected = fc->netSpinDamped = 0;
  fc->netPoint = fc->netEntryPoint = {0, 0, 0};
  fc->launchPosition = fc->position = fc->previousPosition = b.position;
  b.velocity = fc->launchVelocity = fc->velocity = {vx, vy, vz};
  b.groundSpeed = MATH_sqrt(vx * vx + vz * vz);
  SetLaunchSpin(vx, vy, vz, curl, backSpin);
  b.curl = fc->launchCurl = fc->curl = curl;
  b.backSpin = fc->launchBackSpin = fc->backSpin = backSpin;
  fc->launchTick = SIM_now();
  fc->apexCount = fc->bounceCount = fc->heightCrossCount = 0;
  for (std::int16_t& t : fc->eventTicks) t = -1;
  fc->firstContactTick = -1;
  fc->goalState = fc->releaseTimer = fc->netSubState = fc->previousNetSubState = 0;
  fc->bounceCountTotal = 0;
  fc->contactLatch = 0;
  fc->playIndex = 0;
  // One before the first slot, so the first step writes slot 0, where playIndex already points.
  fc->writeIndex = -1;
  fc->budget = kForecastEntries;
  fc->available = 0;
  fc->length = 0;
  Abs(fc);
  // A ball lying on the ground without speed gets no entries; queries then answer with its current
  // position.
  if (vx == 0 && vy == 0 && vz == 0 && b.position.y == 0) {
    fc->atRest = 1;
    return;
  }
  fc->atRest = 0;
  int n = ticks == -1 ? kLaunchTicks : ticks;
  if (n > kForecastEntries) n = kForecastEntries;
  BALL_forecastStep(fc, n);
}

// Appends up to n entries and returns how many were added. Fewer than n means that the ball came
// to rest or the budget ran out. The budget keeps the writer from running over entries that are
// still to be played.
int BALL_forecastStep(BALL_FORECAST_DEF* fc, int n) {
  BALL_STATE_DEF& b = BALL_state();
  int done = 0;
  while (done < n && fc->budget > 0 && !fc->atRest) {
    int index = Wrap(fc->writeIndex + 1);
    int tick = fc->length;
    BallForecastEntry e;
    BALL_integrateTick(fc, &e);
    fc->entries[index] = e;
    fc->writeIndex = index;
    ++fc->available;
    ++fc->length;
    --fc->budget;
    if (e.flags & BALLFC_CONTACT_MASK) {
      // Counted in ticks after the launch, so it is one more than the entry's index.
      if (fc->firstContactTick < 0) fc->firstContactTick = tick + 1;
      b.redirect.tick = -1;
    }
    // Tested after the contact check, so a contact in the same tick cancels the redirect. With a
    // redirect tick of 25, a bounce in entry 24 is too late, as that entry is already 25 ticks
    // after launch. The entry is stored by now, so the new speed shows from the next one on.
    if ((e.flags & BALLFC_BOUNCE) && b.redirect.tick > tick + 1 && b.redirect.serial == b.motionSerial &&
        fc == &b.forecast)
      ApplyRedirect(fc, tick);
    // Special physics last until the first bounce or contact that is computed, which may be well
    // before the ball is played that far.
    if ((e.flags & (BALLFC_BOUNCE | BALLFC_CONTACT_MASK)) && b.physics.specialApplied) BALL_restorePhysics();
    ++done;
  }
  return done;
}

// Turns a lead in ticks into a ring slot: 1 is the next entry to be played, 0 the slot just before
// it. Leads that are negative or beyond the computed entries give -1.
int BALL_forecastGetIndex(const BALL_FORECAST_DEF* fc, int ticksAhead) {
  if (ticksAhead < 0 || ticksAhead > fc->available) return -1;
  return Wrap(fc->playIndex + ticksAhead - 1);
}

// Takes an entry index counted from the launch, not a lead. After 7 played ticks, index 7 is the
// next entry and ticksAhead is 0, while BALL_forecastGetPosition calls the same entry 1. Played
// and uncomputed ticks return false, leaving the outputs alone.
bool BALL_forecastGetEntry(int tick, COORD3* position, int* ticksAhead, std::uint32_t* flags) {
  const BALL_STATE_DEF& b = BALL_state();
  if (tick < 0 || tick < b.ticksSinceLaunch || tick >= b.forecast.length) return false;
  const BallForecastEntry& e = b.forecast.entries[tick % kForecastEntries];
  if (ticksAhead) *ticksAhead = tick - b.ticksSinceLaunch;
  if (position) *position = {e.x, e.y, e.z};
  if (flags) *flags = e.flags;
  return true;
}

namespace {
// Returns 2 for an answered query. It returns 0 when there is no such entry, and then hands out
// the current position with no flags.
int GetPosition(int n, bool extend, COORD3* position, std::uint32_t* flags) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_FORECAST_DEF& fc = b.forecast;
  // A forecast that has come to rest is not extended: beyond its last entry
  // the ball lies where that entry left it. The cap is taken again after an
  // extension that found the rest, so the first query past it agrees with
  // the later ones.
  auto capAtRest = [&] {
    int rest = fc.eventTicks[FCTICK_REST];
    bool restAhead = rest >= 0 && rest >= b.ticksSinceLaunch && rest < fc.length;
    bool lying = b.position.y == 0 && b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0;
    if ((restAhead || lying || fc.atRest) && n > fc.available) n = fc.available;
  };
  // Comes before the tests on n because it can lower n to 0: a lying ball with an empty ring then
  // answers with its current position and still returns 2.
  capAtRest();
  if (n < 0) {
    if (position) *position = b.position;
    if (flags) *flags = 0;
    return 0;
  }
  if (n == 0) {
    if (position) *position = b.position;
    if (flags) *flags = b.tickFlags;
    return 2;
  }
  if (n > fc.available) {
    // Leads longer than the ring are never computed, and an extension can stop short when the
    // budget is spent; both end in the fallback below.
    if (extend && n <= kForecastEntries) {
      BALL_forecastStep(&fc, n - fc.available);
      capAtRest();
    }
    if (n > fc.available) {
      if (position) *position = b.position;
      if (flags) *flags = 0;
      return 0;
    }
  }
  const BallForecastEntry& e = fc.entries[Wrap(fc.playIndex + n - 1)];
  if (position) *position = {e.x, e.y, e.z};
  if (flags) *flags = e.flags;
  return 2;
}
}  // namespace

// Asking for more than 480 ticks gives the answer for 480. The unclamped version reports 0
// instead, unless a rest shortens the lead.
int BALL_forecastGetPosition(int n, bool extend, COORD3* position, std::uint32_t* flags) {
  if (n > kForecastEntries) n = kForecastEntries;
  return GetPosition(n, extend, position, flags);
}

int BALL_forecastGetPositionUnclamped(int n, bool extend, COORD3* position, std::uint32_t* flags) {
  return GetPosition(n, extend, position, flags);
}

// The movement during the nth tick ahead, as the difference of two positions; for n = 1 the start
// is the current position. The farther point is asked for first, so the ring already reaches the
// nearer one. Past the rest the step is zero.
int BALL_forecastGetStep(int n, bool extend, COORD3* step) {
  const BALL_STATE_DEF& b = BALL_state();
  if (n <= 0) {
    *step = b.velocity;
    return 2;
  }
  COORD3 p1, p0 = b.position;
  int r = BALL_forecastGetPosition(n, extend, &p1, nullptr);
  if (n > 1) BALL_forecastGetPosition(n - 1, extend, &p0, nullptr);
  *step = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  return r;
}

// Steps the forecast in batches of 15 until the wanted tick is known: 0 for the descent, 1 for the
// landing. A short batch means nothing more can be computed, and the result is then -1 unless that
// last batch found it.
int BALL_forecastWaitPoint(int which) {
  BALL_STATE_DEF& b = BALL_state();
  if (which != 0 && which != 1) return -1;
  std::int32_t* tick = which == 0 ? &b.descentTick : &b.landingTick;
  while (*tick == -1 && BALL_forecastStep(&b.forecast, 15) == 15) {
  }
  return *tick;
}

int BALL_firstReceptionTick() { return BALL_forecastWaitPoint(0); }

// Does not step the forecast. The point belongs to this flight only once BALL_forecastWaitPoint
// has returned a tick for it.
const COORD3* BALL_forecastGetPoint(int which) {
  BALL_STATE_DEF& b = BALL_state();
  if (which == 0) return &b.descentPoint;
  if (which == 1) return &b.landingPoint;
  return nullptr;
}

int BALL_getBounceCountAhead(int ticks) {
  const BALL_STATE_DEF& b = BALL_state();
  int count = b.bouncesPlayed;
  // Looks only at bounces already computed, so the forecast must be extended far enough
  // beforehand.
  for (int i = 0; i < b.forecast.bounceCount; ++i)
    if (b.forecast.bounceTicks[i] < b.ticksSinceLaunch + ticks) ++count;
  return count;
}

namespace {
bool EventBefore(int eventTick, int tick) {
  const BALL_STATE_DEF& b = BALL_state();
  // An event that was not recorded, was already played or lies outside the computed entries is not
  // ahead.
  if (eventTick < 0 || eventTick < b.ticksSinceLaunch || eventTick >= b.forecast.length) return false;
  return eventTick % kForecastEntries < tick;
}
}  // namespace

bool BALL_isGoalFrameEventBefore(int tick) {
  return EventBefore(BALL_state().forecast.eventTicks[FCTICK_GOAL_EVENT3], tick);
}

bool BALL_isGoalBefore(int tick) {
  const BALL_FORECAST_DEF& fc = BALL_state().forecast;
  // A recorded goal tick decides alone, even if it has been played; the second event is consulted
  // only when there is none.
  if (fc.eventTicks[FCTICK_GOAL] >= 0) return EventBefore(fc.eventTicks[FCTICK_GOAL], tick);
  return EventBefore(fc.eventTicks[FCTICK_GOAL_EVENT2], tick);
}

// Bends the next n entries towards a point shifted by dx and dz, within limits on turn and
// distance. The result holds the last slot above the low byte and 1 in that byte if no limit was
// hit: slot 9 without a limit gives 2305. It returns 0, with the entries' positions unchanged,
// when an event is in the way or the flight is too short.
int BALL_forecastBend(float dx, float dz, int n, COORD3* target) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_FORECAST_DEF& fc = b.forecast;
  // Two entries are the least that give an end velocity from bent points; the upper bound leaves
  // room for entry n + 1.
  if (n < 2) n = 2;
  if (n > kForecastEntries - 1) n = kForecastEntries - 1;
  if (fc.available < n + 1) BALL_forecastStep(&fc, n + 1 - fc.available);
  int hard = fc.eventTicks[FCTICK_GOAL_EVENT3];
  if (hard >= 0 && hard >= b.ticksSinceLaunch) return 0;
  if (fc.available < n) return 0;
  COORD3 P;
  BALL_forecastGetPosition(n, false, &P, nullptr);
  COORD3 T = {P.x + dx, P.y, P.z + dz};
  bool high = b.position.y > 16;
  // The turn limit is 10 degrees for a ball above height 16 and 25 degrees for a lower one.
  float maxTurn = high ? 0.027777778f : 0.06944445f;
  float minScale = high ? 0.9f : 0.7f, maxScale = 1.1f;
  std::uint8_t ok = 1;
  float hp = MATH_atan2Turns(P.x - b.position.x, P.z - b.position.z);
  float ht = MATH_atan2Turns(T.x - b.position.x, T.z - b.position.z);
  // Wrapping compares the headings the short way round, also across the half turn.
  float turn = MATH_wrapTurns(ht - hp);
  // A limit shortens the bend instead of refusing it: 30 degrees on a low ball become 25, and ok
  // drops to 0.
  if (turn > maxTurn) turn = maxTurn, ok = 0;
  if (turn < -maxTurn) turn = -maxTurn, ok = 0;
  float dp = MATH_distanceXZ(b.position, P), dt = MATH_distanceXZ(b.position, T);
  if (dt > dp * maxScale) dt = dp * maxScale, ok = 0;
  if (dt < dp * minScale) dt = dp * minScale, ok = 0;
  float h = hp + turn;
  COORD3 Q = {b.position.x + dt * MATH_sinTurns(h), P.y, b.position.z + dt * MATH_cosTurns(h)};
  if (target) *target = Q;
  float vl = MATH_sqrt(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z);
  COORD3 d = vl > 0 ? COORD3{b.velocity.x / vl, 0, b.velocity.z / vl} : COORD3{0, 0, 0};
  // The curve's middle point lies on the current direction of travel, half as far as the target
  // reaches along it. For a ball at the origin moving along +z and a target at x 20, z 100, it is
  // x 0, z 50.
  float qd = (Q.x - b.position.x) * d.x + (Q.z - b.position.z) * d.z;
  COORD3 C = {b.position.x + d.x * qd / 2, 0, b.position.z + d.z * qd / 2};
  COORD3 A = {b.position.x, 0, b.position.z}, Bq = {Q.x, 0, Q.z};
  int last = fc.playIndex;
  for (int i = 1; i <= n; ++i) {
    COORD3 q;
    AIMATH_quadraticPoint(&A, &C, &Bq, float(i) / float(n), &q);
    last = Wrap(fc.playIndex + i - 1);
    // Heights and flags stay as computed; only the ground track moves. The last step has parameter
    // 1 and ends on the target.
    fc.entries[last].x = q.x;
    fc.entries[last].z = q.z;
  }
  // Entries beyond n followed the old track, so they are dropped by moving the counts back; the
  // next step continues from entry n.
  fc.budget = kForecastEntries - n;
  fc.available = n;
  fc.length = b.ticksSinceLaunch + n;
  b.outOfPlayState = 0;
  b.outOfPlayCode = 0;
  fc.curl = 0;
  fc.atRest = 0;
  fc.writeIndex = last;
  const BallForecastEntry& e = fc.entries[last];
  const BallForecastEntry& before = fc.entries[Wrap(last - 1)];
  fc.position = {e.x, e.y, e.z};
  fc.previousPosition = {before.x, before.y, before.z};
  // The later flight carries on from the last two bent entries, with curl cleared above so it does
  // not swerve further.
  fc.velocity = {e.x - before.x, e.y - before.y, e.z - before.z};
  return (last << 8) | ok;
}
