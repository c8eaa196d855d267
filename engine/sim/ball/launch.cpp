// Launches: the kick registration, the launch with a given velocity, the
// launches through the contact model (contact, body knock, surface test) and
// the aimed launches (ground pass, pass to a point at a tick, given vertical
// speed, pretty pass).
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/deflect.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Compared with the whole flags word, not tested as a bit: a kick that carries 0x2000 together
// with other bits does not count as this touch.
constexpr std::uint32_t kKeepKindTouch = 0x2000;
// A mask of five bits: any one of them in the flags keeps SecondTouchReport from being called.
constexpr std::uint32_t kNoSecondTouchReport = 0x1d0100;
constexpr float kOpponentCloseDistance = 80;
// The match state while the ball is out, before its restart is set up.
constexpr int kKickDeadBallState = 8;

float FacingOf(const Player* kicker) { return kicker ? BALL_players()->Facing(kicker) : 0; }
}  // namespace

// Records who kicked and with which flags; a null kicker changes nothing. The launches here store
// b.kickVariant after this call, so the variant read below is still that of the launch before.
void BALL_registerKick(const Player* kicker, std::uint32_t flags) {
  BALL_STATE_DEF& b = BALL_state();
  BallPlayers* players = BALL_players();
  BallMatchFlow* flow = BALL_flow();
  if (!kicker) return;
  // A dead ball knocked by a body beyond the line keeps its restart's taker,
  // or the restart would have none.
  if (flow->RestartTaker() != kicker && flow->Situation() != kKickDeadBallState) flow->ClearRestartTaker();
  if (!(flags & kNoSecondTouchReport)) flow->SecondTouchReport(kicker);
  int side = players->Side(kicker);
  b.lastKicker = kicker;
  // The keeper's deflection of a save is launched in the tick of the save.
  if (b.saveToucher && (b.saveToucher != kicker || b.saveTouchTick != SIM_now())) b.saveToucher = nullptr;
  // A side other than 0 or 1 leaves both per-side records as they were.
  if (side == 0 || side == 1) b.lastKickerBySide[side] = kicker;
  // Has to run before lastKickerOfMotion is overwritten. A repeated touch by the same kicker with
  // flags 0 keeps the task recorded at his earlier touch.
  if (kicker != b.lastKickerOfMotion || flags != 0) b.lastKickerTask = players->TaskId(kicker);
  b.lastKickerOfMotion = kicker;
  // After a kick with flags 0x4, a 0x2000 touch stores 0x4 as the previous flags. A second 0x2000
  // touch finds kickFlags already 0x2000 and leaves 0x4 standing, so a run of such touches does
  // not wipe out the kick that began it.
  if (flags == kKeepKindTouch || b.kickVariant == 1) {
    if (b.kickFlags != kKeepKindTouch) b.previousKickFlags = b.kickFlags;
  } else {
    // For an ordinary kick both fields end up with the new flags.
    b.previousKickFlags = flags;
  }
  b.kickFlags = flags;
  // In play state 8 opponentCloseAtKick keeps its earlier value.
  if (flow->PlayState() != 8) {
    float distance = 0;
    const Player* nearest = players->NearestOutfield(1 - side, b.position, &distance);
    // No opponent found counts as not close, and a distance of exactly 80 is not close either.
    b.opponentCloseAtKick = nearest && distance < kOpponentCloseDistance;
  }
  flow->RecordKick(kicker, flags);
}

// Launches from where the ball is, with the velocity and spins as given. The ball is placed first,
// so that the status, velocity and spins written afterwards are the ones that stand.
void BALL_launch(const Player* kicker, const COORD3& velocity, float curl, float backSpin, int kickVariant,
                 std::uint32_t flags) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_placeAt(b.position, false);
  // Flag bit 0x2 decides the deflection status both ways, so a mark left by an earlier launch is
  // cleared by a kick without the bit.
  if (flags & 0x2)
    b.status |= BALLSTATUS_DEFLECTION;
  else
    b.status &= ~BALLSTATUS_DEFLECTION;
  b.velocity = velocity;
  b.curl = curl;
  b.backSpin = backSpin;
  b.status &= ~BALLSTATUS_IN_HANDS;
  b.groundSpeed = MATH_approxLength2D(velocity.x, velocity.z);
  if (kicker) {
    // Registering comes before the variant is stored, because it still reads the old variant to
    // choose the previous flags.
    BALL_registerKick(kicker, flags);
    b.kickVariant = kickVariant;
  }
  BALL_forecastInitiateMotion(&b.forecast, velocity.x, velocity.y, velocity.z, curl, backSpin, -1, FacingOf(kicker));
  b.groundSpeed = MATH_approxLength2D(b.velocity.x, b.velocity.z);
}

// Lets the contact model turn a surface into a velocity and spins. When the model refuses, the
// save plans are reset and false is returned, with the ball's spins and kicker records untouched.
// A null kicker still launches the ball but registers nothing.
bool BALL_launchByContact(const Player* kicker, const ContactSurface& surface, float yaw, float speedScale,
                          bool mirror, bool headingOverride, float overrideHeading, float maxSpeed, float pitch,
                          float minSpeed) {
  BALL_STATE_DEF& b = BALL_state();
  ContactParams prm;
  prm.yaw = yaw;
  prm.speedScale = speedScale;
  prm.mirror = mirror;
  prm.headingOverride = headingOverride;
  prm.overrideHeading = overrideHeading;
  prm.pitch = pitch;
  prm.minSpeed = minSpeed;
  prm.maxSpeed = maxSpeed;
  COORD3 v;
  float curl, back;
  if (!BALL_resolveContactOnBall(surface, &v, &curl, &back, prm)) {
    BALL_flow()->ResetSavePlans();
    return false;
  }
  b.curl = curl;
  b.backSpin = back;
  if (kicker) {
    BALL_registerKick(kicker, 0);
    b.kickVariant = 1;
  }
  float speed = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A maxSpeed of 0 or less means no cap here. A result of 44 under a cap of 22 gives k = 0.5;
  // scaling all three components keeps the direction.
  if (maxSpeed > 0 && speed > maxSpeed) {
    float k = maxSpeed / speed;
    v = {v.x * k, v.y * k, v.z * k};
  }
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, curl, back, -1, FacingOf(kicker));
  return true;
}

// A body's knock is a contact launch with no yaw, no mirroring and a speed scale of 1. Task 25
// gets the slower range, 3 to 15 units per tick, and other players, or no player, 4.5 to 22.
bool BALL_knockByBody(const Player* player, const BallContactRecord& record, float restitution,
                      const COORD3* bodyVelocity) {
  ContactSurface surface;
  BALL_makeContactSurface(&surface, record.normal, restitution, bodyVelocity);
  bool slide = player && BALL_players()->TaskId(player) == 25;
  return BALL_launchByContact(player, surface, 0, 1, false, false, 0, slide ? 15.0f : 22.0f, 0,
                              slide ? 3.0f : 4.5f);
}

// Asks the contact model the same question without launching: the velocity and spins it works out
// are dropped, no kick is registered and a refusal leaves the save plans alone.
bool BALL_testSurfaceContact(const BallContactRecord& record, float restitution, const COORD3* surfaceVelocity) {
  ContactSurface surface;
  BALL_makeContactSurface(&surface, record.normal, restitution, surfaceVelocity);
  ContactParams prm;
  prm.maxSpeed = 10000;
  COORD3 v;
  float curl, back;
  return BALL_resolveContactOnBall(surface, &v, &curl, &back, prm);
}

// --- Aimed launches ----------------------------------------------------------
namespace {
// Lies far outside any angle in turns, so it can't be mistaken for a facing, as the 0 from
// FacingOf could.
constexpr float kNoFacing = -999.9f;
// Misses up to this many units are left uncorrected by BALL_launchToTarget.
constexpr float kAimTolerance = 1.6f;
constexpr float kPrettyTolerance = 8;
constexpr int kCorrectionTicks = 30;
// The arrival-in-time try of a launch with a given vertical speed takes any
// arrival speed: only its tolerance and vertical limit matter.
constexpr float kAnyArrivalSpeed = 1e9f;

float FacingOrNone(const Player* kicker) { return kicker ? BALL_players()->Facing(kicker) : kNoFacing; }

float ExactGroundSpeed(const COORD3& v) { return MATH_sqrt(v.x * v.x + v.z * v.z); }

// Whether the forecast flies freely up to tick n (no goal and no exit from
// the lines at or before it), so that its position at n can be trusted.
bool FreeUpTo(int n) {
  // The stop tick itself is not free: with a stop at 40, tick 39 passes and tick 40 does not.
  int stop = ball_forecastStopTick();
  return stop == -1 || stop > n;
}

// Starts the forecast again with a corrected velocity but does not register the kick a second
// time. It takes curl and back spin from the ball's state, so a caller must have stored both there
// first.
void Restart(const COORD3& v, int ticks, const Player* kicker) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, b.curl, b.backSpin, ticks, FacingOrNone(kicker));
}
}  // namespace

// Sends the ball along the ground to reach the target at tick n. A hop of 1 reverses the spin from
// -0.1 to 0.1 and adds a small lift.
void BALL_launchAlongGround(const Player* kicker, const COORD3& target, int n, std::uint32_t flags, int hop) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_placeAt(b.position, false);
  float spin = hop == 1 ? 0.1f : -0.1f;
  COORD3 v;
  BALL_solveGroundPass(b.position, target, n, 2 * b.physics.maxVelocityXZ, spin, &v);
  // The lift is set after the solve, so the ground speed is the one found for a pass without it.
  if (hop == 1) v.y = 0.5f;
  b.status &= ~BALLSTATUS_IN_HANDS;
  b.groundSpeed = MATH_approxLength2D(v.x, v.z);
  if (kicker) {
    BALL_registerKick(kicker, flags);
    b.kickVariant = 0;
  }
  b.landingPoint = {target.x, 0, target.z};
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, 0, spin, -1, FacingOrNone(kicker));
  b.groundSpeed = MATH_approxLength2D(v.x, v.z);
}

// Solves a velocity for the target, starts the forecast, then looks where the ball would be at
// tick n and corrects the velocity once. The corrected flight is not measured again.
void BALL_launchToTarget(const Player* kicker, const COORD3& target, int n, float curl, float backSpin,
                         std::uint32_t flags, bool bounce, bool correct) {
  BALL_STATE_DEF& b = BALL_state();
  // The curl is dropped even when the bounce solve then fails and the plain aim solve takes over.
  if (bounce) curl = 0;
  BALL_placeAt(b.position, false);
  b.curl = curl;
  b.backSpin = backSpin;
  COORD3 v;
  if (!bounce || !BALL_solveBouncePass(b.position, target, n, &v)) BALL_solveAim(b.position, target, curl, backSpin, n, &v);
  b.status &= ~BALLSTATUS_IN_HANDS;
  if (kicker) {
    BALL_registerKick(kicker, flags);
    b.kickVariant = 0;
  }
  int ticks = n < 0 ? -1 : n;
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, curl, backSpin, ticks, FacingOrNone(kicker));
  // If the forecast found no landing for a target on the ground, the target and its tick are
  // recorded as the landing.
  if (!bounce && target.y <= 0 && b.landingTick == -1) {
    b.landingTick = n;
    b.landingPoint = target;
  }
  if (correct && FreeUpTo(n)) {
    COORD3 P;
    BALL_forecastGetPosition(n, true, &P, nullptr);
    const COORD3& at = b.position;
    float dp = MATH_distanceXZ(at, P), dt = MATH_distanceXZ(at, target);
    float miss = MATH_distanceXZ(P, target);
    // Besides the tolerance, dp must be positive because it divides below. With the target 100
    // units ahead and the forecast 80 ahead on the same line, the miss is 20, the turn 0 and k =
    // 1.25; the vertical speed stays as solved.
    if (miss > kAimTolerance && dp > 0) {
      float turn = MATH_wrapTurns(MATH_atan2Turns(target.x - at.x, target.z - at.z) -
                                  MATH_atan2Turns(P.x - at.x, P.z - at.z));
      float sn, cs;
      MATH_sinCosTurns(turn, &sn, &cs);
      float k = dt / dp;
      // A turn by +h moves a heading measured from +z toward +x.
      COORD3 w = {(v.x * cs + v.z * sn) * k, v.y, (v.z * cs - v.x * sn) * k};
      Restart(w, kCorrectionTicks, kicker);
      v = w;
    }
  }
  b.groundSpeed = ExactGroundSpeed(b.velocity);
}

// The vertical speed is given and the ground velocity is sought that covers the distance in n
// ticks. A slow ball on the ground rolls, a small vertical speed first tries the arrival solve,
// and the rest comes from the resistance formulas. The forecast then corrects the length once.
void BALL_launchWithVerticalSpeed(const Player* kicker, float a, const COORD3& target, int n, std::uint32_t flags,
                                  float backSpin, float tol) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_placeAt(b.position, false);
  b.status &= ~BALLSTATUS_IN_HANDS;
  if (kicker) {
    BALL_registerKick(kicker, flags);
    b.kickVariant = 0;
  }
  const COORD3 at = b.position;
  float dx = target.x - at.x, dz = target.z - at.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  float h = MATH_atan2Turns(dx, dz);
  float sn, cs;
  MATH_sinCosTurns(h, &sn, &cs);
  // A ball lying on the ground can't be sent downwards.
  if (at.y == 0 && a < 0) a = 0;
  // At least one tick, since the tick count divides below.
  int ticks = n < 1 ? 1 : n;
  COORD3 v = {0, 0, 0};
  if (MATH_abs(a) <= b.physics.groundThreshold && at.y == 0) {
    float speed = BALL_rollSpeedForDistance(d, float(ticks), backSpin);
    v = {speed * sn, 0, speed * cs};
  } else if (!(MATH_abs(a) < 2 && BALL_solveArrivalInTime(at, target, ticks, 0, kAnyArrivalSpeed, 4, a, &v))) {
    if (b.physics.useSquareResistance) {
      float speed = BALL_squareSpeedForDistance(d, float(ticks));
      v = {speed * sn, a, speed * cs};
    } else {
      // Raises the mean speed to make up for linear air resistance. Over 20 ticks with a
      // resistance of 0.01, k = 1.2 / 20 = 0.06, so 100 units need 6 units per tick instead of 5.
      float k = (1 + float(ticks) * b.physics.airResistanceXZ) / float(ticks);
      v = {k * dx, a, k * dz};
    }
  }
  // Both spins must be stored before the correction, because Restart reads them from the state.
  b.curl = 0;
  b.backSpin = backSpin;
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, 0, backSpin, ticks, FacingOrNone(kicker));
  if (FreeUpTo(ticks)) {
    COORD3 P;
    BALL_forecastGetPosition(ticks, true, &P, nullptr);
    float dp = MATH_distanceXZ(at, P);
    if (dp > 0) {
      // With no curl the ball is sent straight at the target, so the correction changes the length
      // and not the heading. It at most doubles the speed, and a ratio within tol of 1 is left
      // alone.
      float r = MATH_distanceXZ(at, target) / dp;
      if (r > 2) r = 2;
      if (r > 1 + tol || r < 1 - tol) {
        v.x *= r;
        v.z *= r;
        Restart(v, ticks, kicker);
      }
    }
  }
  b.groundSpeed = ExactGroundSpeed(b.velocity);
}

// The solve is not given the back spin, so the forecast, which does get it, shows how far the ball
// really goes and the ground speed is scaled to match. A flight that stops at or before tick n is
// left as solved.
void BALL_launchPrettyPass(const Player* kicker, const COORD3& target, int n, float curl, float backSpin,
                           std::uint32_t flags, bool groundAllowed) {
  BALL_STATE_DEF& b = BALL_state();
  COORD3 v;
  BALL_solvePrettyPass(b.position, target, n, curl, groundAllowed, &v);
  b.landingPoint = {target.x, 0, target.z};
  b.status &= ~BALLSTATUS_IN_HANDS;
  b.curl = curl;
  b.backSpin = backSpin;
  b.groundSpeed = MATH_approxLength2D(v.x, v.z);
  if (kicker) {
    BALL_registerKick(kicker, flags);
    b.kickVariant = 0;
  }
  bool simplified = flags == kKeepKindTouch;
  // For flags of exactly 0x2000 the first forecast is a simplified one, needed just to measure the
  // distance.
  if (simplified) ball_setSimplifiedForecast(true);
  const COORD3 at = b.position;
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, curl, backSpin, -1, FacingOrNone(kicker));
  if (FreeUpTo(n)) {
    COORD3 P;
    BALL_forecastGetPosition(n, true, &P, nullptr);
    // Must be switched off before Restart, so that the forecast which replaces the simplified one
    // is a full one.
    if (simplified) ball_setSimplifiedForecast(false);
    float dp = MATH_distanceXZ(at, P);
    // A simplified forecast is replaced even when it lands within the tolerance, provided the ball
    // moved at all.
    if ((simplified || MATH_distanceXZ(P, target) > kPrettyTolerance) && dp > 0) {
      float k = MATH_distanceXZ(at, target) / dp;
      v.x *= k;
      v.z *= k;
      Restart(v, kCorrectionTicks, kicker);
    }
  }
  // Also covers the path where the flight was not free up to tick n and the switch above was not
  // reached.
  if (simplified) ball_setSimplifiedForecast(false);
  b.groundSpeed = MATH_approxLength2D(b.velocity.x, b.velocity.z);
}

// --- The parry ------------------------------------------------------------
// The save clip's deflection event turned into the ball's velocity and
// spins, refused when it would put the ball in a goal.

namespace {

constexpr float kDeflectPostX = 201.408f;
constexpr float kDeflectBarHeight = 136.96f;

// Whether the flight from the point reaches the goal line of its half
// within the limit (ground distance) between the posts and under the bar.
// The drag-free ground track reaches the line earlier than the ball, so the
// height is taken at that earlier time: a rising parry it counts as under
// the bar is under it.
bool FlightEntersGoal(const COORD3& from, const COORD3& v, float limit) {
  const float L = PITCH_constants().halfLength;
  const float line = from.z < 0 ? -L : L;
  const float ground = MATH_sqrtf(v.x * v.x + v.z * v.z);
  // Rejects a ball without ground speed, one heading away from the line and one already past it.
  // It also rules out v.z = 0 before the division below.
  if (!(ground > 0) || !((line - from.z) * v.z > 0)) return false;
  const float t = (line - from.z) / v.z;
  // From 100 units short of the line with a ground velocity of (3, 4), t = 25 and the way is 125
  // units, so a limit of 120 rejects it.
  if (t * ground > limit) return false;
  const float x = from.x + v.x * t;
  const float y = BALL_heightAtTime(from.y, v.y, t);
  return SIM_abs(x) < kDeflectPostX && y < kDeflectBarHeight;
}

// Splits a speed into its rise and its ground part. A rise of 30 degrees is 1/12 turn: a speed of
// 10 gives 5 upwards and about 8.66 along the heading, where heading 0 points to +z.
COORD3 VelocityAlong(float heading, float riseDegrees, float speed) {
  const float rise = riseDegrees / 360.0f;
  const float ground = speed * MATH_cosTurns(rise);
  return COORD3{MATH_sinTurns(heading) * ground, speed * MATH_sinTurns(rise), MATH_cosTurns(heading) * ground};
}

}  // namespace

// Mirroring swings the event's heading to the other side of the facing: with facing 0.25 and
// offset 0.1 the result is 0.35, mirrored 0.15.
float BALL_deflectionHeading(const BallDeflectionEvent& event, float facing, bool mirror) {
  const float offset = event.heading;
  return MATH_wrapTurns(facing + (mirror ? -offset : offset));
}

// Mode 1 refuses a velocity that would enter the goal within the limit; other modes skip the test
// and ignore the limit. Either output may be null, and a refusal writes neither.
bool BALL_solveDeflection(const BallDeflectionEvent& event, COORD3* velocity, COORD3* spins, float facing,
                          std::int32_t mode, bool mirror, float limit, float speed) {
  const BallDeflectionEvent& d = event;
  const COORD3 v = VelocityAlong(BALL_deflectionHeading(event, facing, mirror), d.riseDegrees, speed);
  if (mode == 1 && FlightEntersGoal(BALL_state().position, v, limit)) return false;
  if (velocity) *velocity = v;
  // A mirrored clip spins the ball the other way round.
  if (spins) *spins = COORD3{mirror ? -d.sideSpin : d.sideSpin, d.backSpin, 0};
  return true;
}

// Uses the event's rise and spins but the caller's heading. The solve runs in mode 0 for the
// spins, its velocity is dropped, and the goal test is made on the new velocity instead. A refusal
// leaves the ball's motion untouched.
bool BALL_deflectAlongHeading(const Player* keeper, const BallDeflectionEvent& event, float facing, bool mirror,
                              float heading, float speed) {
  COORD3 spins{};
  if (!BALL_solveDeflection(event, nullptr, &spins, facing, 0, mirror, 0, speed)) return false;
  const COORD3 v = VelocityAlong(heading, event.riseDegrees, speed);
  if (FlightEntersGoal(BALL_state().position, v, 10000)) return false;
  BALL_launch(keeper, v, spins.x, spins.y, 0, 0);
  return true;
}
