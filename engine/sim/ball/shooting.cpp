// The shooting system's record and lifecycle: the attribute reading, the
// set-up of a shot and of a one-timer, the ideal shot's preparation, the
// strike at the ball contact, the shot animation class and the services
// other code asks of it.
#include "engine/sim/ball/shooting.h"

#include <memory>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/players/simfloat.h"

using namespace kicksys;

namespace {
// One system for each side, made on first use by Get and kept until Destroy.
std::unique_ptr<ShootingSys> g_shooting[2];

// Attribute indexes.
constexpr int kHeading = 7, kFinishing = 13, kShotPower = 14, kStrength = 16, kLongShots = 33, kWeakFoot = 36;
constexpr int kTaskDribble = 26, kTaskFirstTouch = 27;
// Dribble-instance values when the shooter plays none.
constexpr int kNone = 1000;
// A one-timer becomes a header when the ball's maximum height is above this.
constexpr float kHeaderHeight = 64;
constexpr float kRaisedBall = 8;

const char* const kDribbleInstance = "DribbleInstance";

// The settings the system reads once per match.
struct OnceSettings {
  bool read = false;
  float lowPowerMaxSpeed = 0;
};
// Shared by both sides, so a Reset of either makes the next reader fetch the setting again.
OnceSettings g_once;
}  // namespace

ShootingSys& ShootingSys::Get(int side) {
  std::unique_ptr<ShootingSys>& slot = g_shooting[side & 1];
  if (!slot) {
    slot.reset(new ShootingSys());
    // Reset runs before the side is stored and would keep the default side, so the real one is
    // written afterwards.
    slot->Reset();
    slot->side = side & 1;
  }
  return *slot;
}

void ShootingSys::Destroy(int side) { g_shooting[side & 1].reset(); }
bool ShootingSys::Exists(int side) { return g_shooting[side & 1] != nullptr; }

void ShootingSys::Reset() {
  // The assignment wipes the whole record, so the side is carried over it by hand. Without this,
  // side 1 would start aiming at side 0's goal.
  std::int32_t keptSide = side;
  *this = ShootingSys{};
  side = keptSide & 1;
  // Zero would mean a dribble begun this very tick; the large value stands for no dribble.
  dribbleTicks = kNone;
  g_once = OnceSettings{};
  KICKSYS_resetAimSettings();
}

float ShootingSys::GoalLineZ() const { return AttackedGoalZ(side); }

// Grows evenly with distance up to 2400 units and then stays at 1: a target 1200 away gives 25 /
// 50 = 0.5.
float ShootingSys::DistanceFraction() const { return Min(targetDistance / 48, 50) / 50; }

void ShootingSys::SetGoalCentreTarget() {
  target = {0, 0, GoalLineZ()};
  toTarget = {target.x - shooterPos.x, target.y - shooterPos.y, target.z - shooterPos.z};
  targetDistance = GroundLength(toTarget);
}

// Works from state set earlier: the shooter, targetDistance, header, requestPower and weakFoot
// must be current before the call. Each value is read afresh, so repeated calls don't pile up the
// weak-foot penalty.
void ShootingSys::ReadAttributes() {
  KickWorld& w = W();
  power = w.AttributeFraction(shooter, kShotPower, true);
  // Rescales the fraction for use as the curves' input: 0.6 becomes 12.2.
  weakFootFactor = (w.AttributeFraction(shooter, kWeakFoot, true) + 0.01f) / 0.05f;
  float finishing = w.AttributeFraction(shooter, kFinishing, true);
  float longShots = w.AttributeFraction(shooter, kLongShots, true);
  if (header) {
    // A header's accuracy is his heading: the reading that follows the
    // one-timer's header test keeps it.
    accuracy = w.AttributeFraction(shooter, kHeading, false) * 0.7f;
  } else if (targetDistance <= 480) {
    accuracy = finishing;
  } else if (targetDistance >= 864) {
    accuracy = longShots;
  } else {
    // Between the two distances the attributes blend, meeting finishing at 480 and long shots at
    // 864 without a jump. At 672, t is 0.5 and both count half.
    float t = (864 - targetDistance) / 384;
    accuracy = (1 - t) * longShots + t * finishing;
  }
  Settings& st = Settings::Instance();
  // Only a request of exactly 1 gets the modifier; 0.99 doesn't.
  if (requestPower == 1.0f) accuracy += st.GetFloatOr("PARVEL/SHOTACCURACY_MODIFIER_WHEN_MAXPOWER", 0);
  // Composure is copied before the debug overrides, so SHOT_DEBUG_ACCURACY alone leaves it
  // unchanged.
  composure = accuracy;
  if (st.Exists("SHOT_DEBUG_ACCURACY")) accuracy = st.GetFloat("SHOT_DEBUG_ACCURACY");
  if (st.Exists("SHOT_DEBUG_POWER")) power = st.GetFloat("SHOT_DEBUG_POWER");
  if (st.Exists("SHOT_DEBUG_COMPOSURE")) composure = st.GetFloat("SHOT_DEBUG_COMPOSURE");
  // The penalty comes last and so also scales values forced by the debug settings.
  if (weakFoot) ApplyWeakFootPenalty();
}

void ShootingSys::ApplyWeakFootPenalty() {
  accuracy *= Curve(162, weakFootFactor);
  power *= Curve(163, weakFootFactor);
  composure *= Curve(164, weakFootFactor);
}

void ShootingSys::Setup(const Player* player, float direction, bool chipShot, bool finesseShot) {
  if (!player) return;
  shooter = player;
  shooterPos = PositionOf(player);
  requestDirection = MATH_wrapTurns(direction);
  finesse = finesseShot;
  // Assigned here but only ORed in Begin and Prepare, so a chip asked for at any stage lasts until
  // the next Setup or Reset.
  chip = chipShot;
  // Has to come before ReadAttributes, which picks between finishing and long shots by the
  // distance set here.
  SetGoalCentreTarget();
  ReadAttributes();
  pressure = W().Pressure(player, 0);
  gaugeRate = 35;
  contested = 0;
  topSpin = sideSpin = 0;
  keeperCoverage = blockerFactor = 0.5f;
}

void ShootingSys::Begin(const Player* player, float direction, float shotPower, bool oneTimerShot, bool chipShot,
                        bool finesseShot) {
  if (!player) return;
  shooter = player;
  shooterPos = PositionOf(player);
  SetGoalCentreTarget();
  ReadAttributes();
  chip |= chipShot;
  sideSpin = topSpin = 0;
  launchKick = 0;
  keeperCoverage = blockerFactor = 0.5f;
  header = 0;
  footShot = 1;
  contested = 0;
  // Decided before Prepare, whose ReadAttributes call takes the accuracy from heading once header
  // is set.
  if (oneTimerShot && BALL_getHeightMax() > kHeaderHeight) {
    footShot = 0;
    header = 1;
    accuracy = W().AttributeFraction(shooter, kHeading, false) * 0.7f;
  }
  finesse = finesseShot;
  Prepare(direction, shotPower, oneTimerShot, chipShot);
}

void ShootingSys::Prepare(float direction, float shotPower, bool oneTimerShot, bool chipShot) {
  if (!HasShooter()) return;
  KickWorld& w = W();
  const BALL_STATE_DEF& b = Ball();
  std::int32_t now = SIM_now();
  facing = BP().Facing(shooter);
  shooterPos = PositionOf(shooter);
  requestDirection = MATH_wrapTurns(direction);
  chip |= chipShot;
  requestPower = shotPower;
  ballVelocity = b.velocity;
  ballPosition = b.position;
  shooterVelocity = w.Velocity(shooter);
  // Ticks since something that hasn't happened are set to 1000, so the absence of a dribble or
  // first touch looks like one long over.
  dribbleTicks = dribbleState = firstTouchTicks = kNone;
  dribbleTurn = dribbleSpeed = 0;
  int task = BP().TaskId(shooter);
  if (task == kTaskFirstTouch) firstTouchTicks = now - w.TaskStartTick(shooter);
  std::int32_t actionTick = 0;
  float actionValue = 0;
  // The return value is ignored; with no tick written, the initial 0 makes the last action as old
  // as the clock.
  w.LastAction(shooter, &actionTick, &actionValue);
  sinceLastAction = now - actionTick;
  lastActionValue = actionValue;
  DribbleInstanceInfo dribble{};
  if (w.DribbleInstance(shooter, &dribble)) {
    dribbleTicks = now - dribble.startTick;
    dribbleTurn = dribble.turn;
    dribbleSpeed = dribble.speed;
    dribbleState = dribble.state;
  }
  SetIdealShotTarget();
  ReadAttributes();
  SetIdealVelocity();
  // The signed turn from his facing to the shot, within half a turn either way. SetFootFlags reads
  // it, so it has to be known first.
  turnAngle = MATH_wrapTurns(shotHeading - MATH_wrapTurns(BP().Facing(shooter)));
  SetFootFlags(finesse, oneTimerShot);
  pressure = w.Pressure(shooter, 0);
  contested = w.ShotContested(shooter);
  UpdateBlockerFactor();
  SlowPlacedShot();
  // A one-timer is measured from the shooter, any other shot from the ball.
  const COORD3 from = oneTimerShot ? shooterPos : b.position;
  crossingX = SHOT_getGoalLineCrossingX(from.x, from.z, shotHeading);
  // This is the distance to the middle of the goal line, not to the point where the shot crosses
  // it.
  goalDistance = MATH_distanceXZ(from, COORD3{0, 0, GoalLineZ()});
  UpdatePreparation();
}

void ShootingSys::SetFootFlags(bool finesseShot, bool oneTimerShot) {
  bool left = W().IsLeftFooted(shooter);
  leftFoot = left;
  acrossBody = 1;
  // A right-footer turning by a positive angle shoots across his body and by a negative one
  // doesn't; for a left-footer it is the other way round, with zero counted as positive.
  if ((turnAngle >= 0 && left) || (turnAngle < 0 && !left)) acrossBody = 0;
  // A zero velocity means no shot has been worked out yet, so its heading can't be compared with
  // the ball's.
  if (oneTimerShot && (velocity.x != 0 || velocity.y != 0 || velocity.z != 0)) {
    const BALL_STATE_DEF& b = Ball();
    float toBall = HeadingXZ(PositionOf(shooter), b.position);
    // When the shot leaves more than 60 degrees off the line to the ball, the foot follows from
    // the ball's travel and the half it is in, not from the preferred foot.
    if (MATH_absWrappedTurns(shotHeading - toBall) > 0.1666667f) {
      leftFoot = b.position.z < 0 ? b.travelHeading >= 0 : b.travelHeading < 0;
      acrossBody = finesseShot;
    }
  }
}

// Builds the class as a sum of bits: foot (16 left, 32 right), body side (128 across, 256 not),
// 0x40 for finesse, then 8 for fast or 4 for slow. A fast finesse shot with the right foot across
// the body gives 32 + 128 + 0x48 = 232. The one-timer flag is stored even without a shooter, and
// Strike reads it later.
std::int32_t ShootingSys::GetShotAnimClass(float shotPower, bool oneTimerShot) {
  (void)shotPower;
  oneTimer = oneTimerShot;
  if (!HasShooter()) return 0;
  SetFootFlags(finesse, oneTimerShot);
  std::int32_t c = leftFoot ? 16 : 32;
  c += acrossBody ? 128 : 256;
  float s = Length(velocity);
  if (finesse) {
    if (s > KICKSYS_float("SHOT_HIGH_POWER_FINESSE_ANIM_MIN_SPEED"))
      c += 0x48;
    else if (s < KICKSYS_float("SHOT_NORMAL_POWER_FINESSE_ANIM_MIN_SPEED"))
      c += 0x44;
    else
      c += 0x40;
  } else {
    if (s > KICKSYS_float("SHOT_HIGH_POWER_ANIM_MIN_SPEED"))
      c += 8;
    else if (s < KICKSYS_float("SHOT_NORMAL_POWER_ANIM_MIN_SPEED"))
      c += 4;
    // A chip gives up the fast bit for its own value: a fast right-foot shot not across the body
    // goes from 296 to 294.
    if (chip) c = (c & ~0x48) + 6;
  }
  return c;
}

bool ShootingSys::IsLowPowerShot() const {
  // The threshold is fetched once and kept until a Reset, so changing the setting in between has
  // no effect.
  if (!g_once.read) {
    g_once.read = true;
    g_once.lowPowerMaxSpeed = KICKSYS_float("SHOT_LOW_POWER_ANIM_MAX_SPEED");
  }
  return Length(velocity) <= g_once.lowPowerMaxSpeed;
}

float ShootingSys::GetShotDifficulty() const {
  // Turning weighs 0.45 at 0.375 turns and being unprepared 0.55. A turn of 0.1875 with
  // unpreparedness 0.4 gives 0.225 + 0.22 = 0.445. Turns beyond 0.375 add more than 0.45.
  return 0.45f * MATH_abs(turnAngle) / 0.375f + 0.55f * unpreparedness;
}

// Turns the prepared shot into a launch: the contact settles foot and direction, the shot is
// refreshed and given its errors, the ball is launched, and the outcome is recorded. It uses up
// the shooter, so a second call does nothing until Setup or Begin names one.
void ShootingSys::Strike(const ShotContact& contact) {
  if (!HasShooter()) return;
  KickWorld& w = W();
  BALL_STATE_DEF& b = Ball();
  animFlags = contact.animFlags;
  animKind = contact.animKind;
  bool leftFooted = w.IsLeftFooted(shooter);
  leftFoot = leftFooted;
  bool test;
  // For this kind the foot isn't taken from the flags. It is the preferred foot, unless he turns
  // between 45 and 135 degrees, where the sign of the turn chooses it.
  if (animKind == 6) {
    slideShot = (animFlags & 0x200) != 0;
    stretchShot = 0;
    test = !leftFooted;
    float a = MATH_abs(turnAngle);
    if (a >= 0.125f && a <= 0.375f) {
      leftFoot = turnAngle < 0;
      test = turnAngle > 0;
    }
  } else {
    acrossBody = (animFlags & 0x10000) != 0;
    stretchShot = (animFlags & 0x10) != 0;
    leftFoot = (animFlags & 0x4000) != 0;
    slideShot = (animFlags & 0x1000) != 0;
    test = (animFlags & 0x4000) == 0;
  }
  // Here test means the right foot struck the ball. A right-footer hitting with flag 0x4000 set
  // has test false, so the weak foot is noted.
  weakFoot = !leftFooted ? !test : !leftFoot;
  animDirection = MATH_wrapTurns(contact.animDirection);
  // The limits are wrapped separately, so the maximum can be numerically below the minimum: 0.45
  // plus a tolerance of 0.1 becomes -0.45.
  animHeadingMax = MATH_wrapTurns(contact.animDirection + contact.rightTolerance);
  animHeadingMin = MATH_wrapTurns(contact.animDirection - contact.leftTolerance);
  ballRaised = b.position.y >= kRaisedBall;
  if (oneTimer && BALL_getHeightMax() > kHeaderHeight) header = 1;
  bool head = (contact.flags & kShotContactHead) != 0;
  float strikePower = contact.power;
  // The power goes in by address, so the quality of the header can alter what the refresh and
  // launch below use.
  if (head) GetHeaderContactQuality(&strikePower);
  contactCount = contactTick = 0;
  RefreshAtContact(contact.direction, strikePower, contact.animDirection);
  UpdateBlockerFactor();
  UpdateKeeperCoverage();
  // A nonzero setting skips the errors, leaving the refreshed shot as it was computed.
  if (KICKSYS_int("SHOT_FORCE_HIT_POST") == 0) {
    if (chip)
      ApplyChipShotErrors();
    else
      ApplyShotErrors();
  }
  std::uint32_t flags;
  if (!head) {
    flags = 4;
    BALL_launch(shooter, velocity, sideSpin, topSpin, 0, flags);
  } else {
    flags = 12;
    LaunchHeader(strikePower);
  }
  // Read after the launch, so that it holds the serial of the motion this strike began.
  launchKick = b.motionSerial;
  // The forecast is requested after the launch because the goal event read next must belong to the
  // struck ball. A tick of zero or more counts as on target.
  BALL_forecastGetPosition(90, true, nullptr, nullptr);
  bool onTarget = b.forecast.eventTicks[FCTICK_GOAL] >= 0;
  w.RecordShot(side, shooter, onTarget, 0, flags);
  shooter = nullptr;
}

// --- Services ------------------------------------------------------------------

float SHOT_getGoalLineCrossingX(float x, float z, float heading) {
  float L = PITCH_constants().halfLength;
  // Keeps the start at least 16 units inside both goal lines, so the distance to either is never
  // zero or negative.
  z = Clamp(z, 16 - L, L - 16);
  float e = MATH_abs(heading) > 0.25f ? -L - z : L - z;
  // The tangent grows without bound at a quarter turn, so headings very close to it are moved just
  // past it to keep the crossing finite.
  if (heading > 0.249f && heading < 0.251f) heading = 0.251f;
  if (heading > -0.251f && heading < -0.249f) heading = -0.251f;
  // From x = 0 and z = 1520 with the line at 2520, a heading of 0.125 has tangent 1 and crosses at
  // x = 1000.
  return x + MATH_tanTurns(heading) * e;
}

// Too far per tick is refused and very near is accepted outright; only the cases between draw a
// random number, so the generator advances only for them. With n = 10, t = 19 and five events, c
// is 0.5 and the chance 0.0625 * 50, about 3 in 100. A count below 1 is treated as 1 to protect
// the division.
bool SHOT_shouldDoRandomSave(float d, std::int32_t n, float t) {
  float m = float(n > 1 ? n : 1);
  if (d / m > 15) return false;
  if (d / m < 2 && d < 96) return true;
  float c = Min(1, m / (t + 1));
  float k = Min(10 * float(W().EventListCount()), 50);
  float h = c * c * c * c * k;
  std::int32_t r = SSRand::NextInRange(0, 100, SSRAND_TAG(SHOT_shouldDoRandomSave), __LINE__);
  return float(r) < h;
}

float SHOT_getKeeperSaveSkill(const Player* keeper) {
  KickWorld& w = W();
  int team = SideOf(keeper);
  float skill;
  if (w.UserCount(team) <= 0) {
    skill = float(w.CpuSetting(0));
  } else {
    skill = float(w.CpuSetting(37));
    if (w.UserCount(1 - team) <= 0) {
      // Only a higher level on the other side raises the factor, from 0.4 at no lead to 0.8 at
      // four levels or more. A lead of 2 gives 0.6.
      float c = Clamp(float(w.LevelValue(1 - team) - w.LevelValue(team)), 0, 4);
      skill *= 0.4f + 0.1f * c;
    }
  }
  int other = 1 - team;
  // Tested first because Get would create the system merely by being asked.
  if (ShootingSys::Exists(other)) {
    const ShootingSys& s = ShootingSys::Get(other);
    if (s.shooter && SHOT_isTightAngle(s.shooter)) skill *= 0.65f;
  }
  return Clamp(skill, 1, 99);
}

bool SHOT_isTightAngle(const Player* player) {
  COORD3 p = PositionOf(player);
  // Past a 45-degree line running out from the post: 300 units from the goal line, he must be more
  // than 300 wide of the post. Absolute values make it hold at both ends.
  return MATH_abs(p.x) > kPostX + (PITCH_constants().halfLength - MATH_abs(p.z));
}

const Player* TEAM_getGoalkeeper(int side) {
  KickWorld& w = W();
  int n = w.PlayerCount(side);
  for (int i = 0; i < n; ++i) {
    const Player* p = w.PlayerAt(side, i);
    if (p && BP().IsGoalkeeper(p)) return p;
  }
  return nullptr;
}

float COORD3_dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void COORD3_rotateY(COORD3* v, float a) {
  float sn, cs;
  MATH_sinCosTurns(a, &sn, &cs);
  // Both results are computed before either is stored, since each needs the old x and z. A
  // positive angle lowers the heading: a quarter turn takes (0, 0, 1) to (-1, 0, 0).
  float x = v->x * cs - v->z * sn;
  float z = v->x * sn + v->z * cs;
  v->x = x;
  v->z = z;
}

// Tilts the vector up or down without changing its length or its vertical plane. A positive angle
// lowers it: a quarter turn takes (0, 0, 1) to (0, -1, 0). A purely vertical vector has no
// horizontal direction to build the axis from and is returned unchanged.
void COORD3_pitch(COORD3* v, float a) {
  float h = GroundLength(*v);
  if (a == 0 || h == 0) return;
  // The axis up x (unit horizontal direction) = (dz, 0, -dx); the rotation
  // by a turns about it as a unit quaternion (half angle), applied as its
  // matrix.
  float ax = v->z / h, az = -v->x / h;
  float s, c;
  MATH_sinCosTurns(a * 0.5f, &s, &c);
  float qx = ax * s, qz = az * s, qw = c;
  float m00 = 1 - 2 * qz * qz, m01 = -2 * qw * qz, m02 = 2 * qx * qz;
  float m10 = 2 * qw * qz, m11 = 1 - 2 * (qx * qx + qz * qz), m12 = -2 * qw * qx;
  float m20 = 2 * qx * qz, m21 = 2 * qw * qx, m22 = 1 - 2 * qx * qx;
  COORD3 r = {m00 * v->x + m01 * v->y + m02 * v->z, m10 * v->x + m11 * v->y + m12 * v->z,
              m20 * v->x + m21 * v->y + m22 * v->z};
  *v = r;
}

int MATH_compareTurns(float a, float b) {
  float d = MATH_wrapTurns(a - b);
  if (d == 0 || d == 0.5f || d == -0.5f) return 1;
  return d > 0 ? 2 : 0;
}

// Gives 1 for equal headings, 2 for a gap up to and including the limit, and 0 beyond it. The
// direction of the gap is ignored.
int MATH_classifyTurnGap(float a, float b, float limit) {
  float d = MATH_absWrappedTurns(a - b);
  if (d == 0) return 1;
  return d > limit ? 0 : 2;
}
