// The marker's targets: guard stations with their lagging snapshots, the
// cover point and guard cone, the body contact with the man, the press
// rule, the jockey target, the goal-line mode and the pitch edge.
#include "engine/sim/players/tackle/marking.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/mark.h"
#include "engine/sim/players/tackle/markinginst.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// The stations lie 48 from the centre. Headings in this code are fractions of a full turn, so the
// side angle below, 0.2083, is 75 degrees.
constexpr float kStationRadius = 48;
constexpr float kStationSide = 0.20833334f;
// How much nearer, in distance, another station must be before the marker changes to it.
constexpr float kStationHysteresis = 16;
// 5 degrees. The cone tests widen or narrow by this much so that their flags don't flicker at the
// edge, and the jockey reads a smaller angle than this as no clear side.
constexpr float kConeBand = 0.0138889f;
constexpr std::int32_t kPadPushAction = 7;
// Difficulty rows, numbered as the contain distance's row.
constexpr std::int32_t kPressNormalDistIndex = 22;
constexpr std::int32_t kPressTacticsDistIndex = 23;
constexpr std::int32_t kMinThreatPressIndex = 26;
constexpr std::int32_t kTransitionPressureIndex = 35;
// "CPU_NORMAL_SPRINT_PERCENT".
constexpr std::int32_t kNormalSprintPercentIndex = 7;
constexpr std::int32_t kMaxNonSprintSpeedIndex = 25;
// The guard follower's speed before its cap, and what urgency adds.
constexpr float kFollowerBaseSpeed = 5;
constexpr float kFollowerUrgentExtra = 2.5f;
// A touched ball's velocity counts for no more than this.
constexpr float kTouchedBallSpeedCap = 9;
// A user's stick adds this much toward where it points.
constexpr float kStickPull = 4;
// The jockey's turn-back and the chase's wait read the stable slot that
// changes every 200 ticks, so that markers deciding in one period agree.
constexpr int kStableSlot = 3;
float StableFraction() { return float(SSRand::Stable(kStableSlot).value) / 65535.0f; }
// The press target's search along the carrier's course.
constexpr float kSearchStart = 48;
constexpr std::int32_t kSearchSteps = 10;


COORD3 GroundVelocity(const Player* p) {
  COORD3 v{0, 0, 0};
  const COORD3 o{0, 0, 0};
  AIMATH_offsetByHeading(&o, Speed(p), Travel(p), &v);
  return v;
}

// Height is left out, so a bouncing ball counts with its speed over the ground alone.
float GroundLength(const COORD3& v) { return MATH_sqrt(v.x * v.x + v.z * v.z); }

// The own goal point seen from the ball: the marker's goal line, x within
// the goal mouth.
COORD3 OwnGoalPoint(const Player* marker) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 b = BALL_state().position;
  return {ClampTo(b.x, -k.goalHalfWidth, k.goalHalfWidth), 0, marker->GetOwnGoalLineZ()};
}

// Offers three points on a circle round the centre: 75 degrees to either side of the heading
// (stations 1 and 2) and straight along it (station 3). The station held so far goes into the
// choice, so a caller that wants the plain nearest one sets it to 0 first.
void ChooseStation(MarkingState* s, const Player* marker, const COORD3& centre, float heading) {
  const COORD3 at = marker->Position();
  const COORD3 c1 = Along(centre, kStationRadius, MATH_wrapTurns(heading + kStationSide));
  const COORD3 c2 = Along(centre, kStationRadius, MATH_wrapTurns(heading - kStationSide));
  const COORD3 c3 = Along(centre, kStationRadius, heading);
  s->station = MARKING_nextStation(s->station, MATH_sqrt(GroundDistanceSq(at, c1)), MATH_sqrt(GroundDistanceSq(at, c2)),
                                   MATH_sqrt(GroundDistanceSq(at, c3)));
  s->guardPoint = s->station == 1 ? c1 : (s->station == 2 ? c2 : c3);
}

// Replaces the guard point and reference velocity that a station choice may just have written, but
// leaves the station number alone. The hysteresis therefore carries on from it once the ball is no
// longer the target.
void GuardTheBall(MarkingState* s) {
  s->guardBall = true;
  s->guardPoint = BALL_state().position;
  s->referenceVelocity = BALL_state().velocity;
}

}  // namespace

// Keeps the current station unless another is more than 16 nearer than both of the others. With
// station 1 held and distances 50, 40 and 60, 40 + 16 is not below 50, so he stays; at 50, 30 and
// 60 he changes to 2. Without the margin he would swing between two points that are almost equally
// far.
std::int32_t MARKING_nextStation(std::int32_t current, float d1, float d2, float d3) {
  const float h = kStationHysteresis;
  switch (current) {
    case 1:
      if (d2 + h < d1 && d2 + h < d3) return 2;
      if (d3 + h < d1 && d3 + h < d2) return 3;
      return 1;
    case 2:
      if (d1 + h < d2 && d1 + h < d3) return 1;
      if (d3 + h < d2 && d3 + h < d1) return 3;
      return 2;
    case 3:
      if (d1 + h < d3 && d1 + h < d2) return 1;
      if (d2 + h < d3 && d2 + h < d1) return 2;
      return 3;
    // No station held yet (0): the strictly nearest wins with no margin, and a tie for nearest
    // falls to station 3.
    default:
      if (d1 < d2 && d1 < d3) return 1;
      if (d2 < d1 && d2 < d3) return 2;
      return 3;
  }
}

void MARKING_init(MarkingState* s, const Player* marker) {
  *s = MarkingState{};
  s->live = true;
  // Only a marker with a controller can start in press marking; a null marker is accepted and gets
  // it switched off.
  s->pressMarking = marker && marker->controller && Settings::Instance().GetInt("PRESSMARKING") == 1;
}

// Decides for this tick who steers the marker. The hold counter runs down before the modes are
// worked out, so a hold started in this call keeps its full length until the next one.
void MARKING_updateControl(MarkingState* s, bool sprinting, bool hasController, bool tackleHeld, bool blockHeld) {
  if (s->cpuHoldCounter > 0) --s->cpuHoldCounter;
  // Sprinting gives computer control without starting a hold. The tick after the sprint can thus
  // hand control straight back, unless an earlier hold is still running or the tackle control is
  // down. Press marking ends here and is not switched on again by this method.
  if (sprinting) {
    s->cpuControl = true;
    s->stickAssist = false;
    s->pressMarking = false;
    return;
  }
  const bool cpu = !hasController || tackleHeld;
  // A tap of the tackle control hands him to the computer for a while, so
  // that one press does not flip the modes tick by tick.
  if (cpu && !s->cpuControl) s->cpuHoldCounter = kCpuHoldTicks;
  s->cpuControl = cpu || s->cpuHoldCounter > 0;
  s->stickAssist = hasController && blockHeld;
}

// Freezes what the marker knows of the ball, the carrier and his man. During a reaction delay the
// other methods work from these values instead of the live ones, which is what makes him late.
void MARKING_takeSnapshots(MarkingState* s) {
  const BALL_STATE_DEF& b = BALL_state();
  s->ballPosition = b.position;
  s->ballHeading = b.travelHeading;
  s->ballSpeed = b.groundSpeed;
  // With nobody in possession the carrier fields below keep their old values, so this flag has to
  // be tested before they are read.
  s->carrierTaken = b.possessor != nullptr;
  if (b.possessor) {
    s->carrierPosition = b.possessor->Position();
    s->carrierSpeed = Speed(b.possessor);
    s->carrierDirection = Travel(b.possessor);
  }
  if (s->man) {
    s->manPosition = s->man->Position();
    s->manSpeed = Speed(s->man);
    // The man is read as pointing where he faces while he has the ball, and toward the ball
    // otherwise. This heading later places the stations round him.
    s->manHeading = b.possessor == s->man ? Facing(s->man) : s->man->GetHeadingToBall();
  }
  s->snapshotTick = SIM_now();
}

// Gives the carrier as the marker believes him to be. While the delay lasts, the snapshot is run
// on in a straight line: speed 5 and 6 ticks elapsed put him 30 further along his old direction,
// whatever he has really done since. On false the output is not written, so a caller can fill in a
// fallback beforehand.
bool MARKING_carrierSeen(const MarkingState* s, COORD3* out) {
  if (!s->carrierTaken) return false;
  *out = s->carrierPosition;
  const float elapsed = float(SIM_now() - s->snapshotTick);
  if (s->reactionDelay > 0 && SIM_now() < s->snapshotTick + s->reactionDelay && s->carrierSpeed * elapsed > 1)
    *out = Along(s->carrierPosition, s->carrierSpeed * elapsed, s->carrierDirection);
  return true;
}

// Setting the same man again changes nothing, which preserves his contact count and station. A new
// man, or null for none, starts with no contact and station 0, so the first station is the nearest
// one without hysteresis.
void MARKING_setMarkedPlayer(MarkingState* s, const Player* marker, Player* man) {
  if (s->man == man) return;
  s->man = man;
  s->inContact = false;
  s->contactTicks = 0;
  s->station = 0;
  MARKING_takeSnapshots(s);
  MARKING_refreshGuardPoint(s, marker, true);
}

// Works out the point to guard and the velocity to match, in this order: his man, else the player
// controlling the ball, else the ball itself. `fresh` makes this one call see the live state but
// does not end a reaction delay that is running.
void MARKING_refreshGuardPoint(MarkingState* s, const Player* marker, bool fresh) {
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  s->guardBall = false;
  s->manActive = false;
  // An expired delay is cleared before the lag is judged, so the first call at or after the end of
  // the delay takes a new snapshot.
  if (s->reactionDelay > 0 && now >= s->snapshotTick + s->reactionDelay) s->reactionDelay = 0;
  const bool lagging = s->reactionDelay > 0 && !fresh;
  if (!lagging) MARKING_takeSnapshots(s);
  if (!s->man) {
    const Player* c = b.controller;
    // A marker who controls the ball himself has no opponent to stand by, so the ball is guarded,
    // as it is when nobody controls it. The station is dropped as well.
    if (!c || c == marker) {
      s->station = 0;
      GuardTheBall(s);
    } else {
      // At a speed of 3 or less the stations are laid out by the way he faces, above that by the
      // way he runs.
      const float h = Speed(c) <= 3 ? Facing(c) : Travel(c);
      ChooseStation(s, marker, c->Position(), h);
      s->referenceVelocity = GroundVelocity(c);
      const Player* next = nullptr;
      std::int32_t tick = 0;
      // The station round the controller stands only if a next touch can be found; without one the
      // ball takes over as the guard point.
      if (!BALL_getNextTouch(&next, &tick, nullptr, false)) GuardTheBall(s);
    }
  } else {
    COORD3 centre = s->manPosition;
    const float elapsed = float(now - s->snapshotTick);
    // The lagging snapshot runs on along the heading it was taken with.
    if (lagging && s->manSpeed * elapsed > 1) centre = Along(s->manPosition, s->manSpeed * elapsed, s->manHeading);
    ChooseStation(s, marker, centre, s->manHeading);
    // A ball the man's trap or canned touch has just sent on is watched
    // itself, at no more than 9 a tick.
    s->manActive = !DRIBBLE_isMotionTouched();
    // The station above is still chosen in this case, though its point is replaced by the ball;
    // that keeps the station number current for the moment the man counts again.
    if (!s->manActive) {
      GuardTheBall(s);
      const float v = GroundLength(s->referenceVelocity);
      // Scales both parts by the same factor, so the direction is kept: a ball going at 12 is
      // multiplied by 0.75 and counts as 9. The length is above 9 here, so the division cannot be
      // by zero.
      if (v > kTouchedBallSpeedCap) {
        s->referenceVelocity.x *= kTouchedBallSpeedCap / v;
        s->referenceVelocity.z *= kTouchedBallSpeedCap / v;
      }
      s->referenceVelocity.y = 0;
    } else if (s->reactionDelay == 0 && now >= s->ballDeadlineTick) {
      s->referenceVelocity = GroundVelocity(s->man);
      // A man who is almost standing still gives way to the ball as target if the marker sees both
      // within 110 degrees of each other, or has already come within 32 of the guard point.
      if (GroundLength(s->referenceVelocity) < 3) {
        const float toMan = marker->GetHeadingToPlayer(s->man);
        const bool besideBall = MATH_absWrappedTurns(toMan - marker->GetHeadingToBall()) < 0.30555556f;
        if (besideBall || GroundDistanceSq(marker->Position(), s->guardPoint) < 32 * 32) GuardTheBall(s);
      }
    } else {
      // During a reaction delay, or before the ball deadline, his velocity is assumed from the
      // snapshot: the old speed along the old heading, not his live movement.
      const COORD3 o{0, 0, 0};
      AIMATH_offsetByHeading(&o, s->manSpeed, s->manHeading, &s->referenceVelocity);
    }
  }
  s->guardPoint.y = 0;
  // Measured last, because the branches above may have swapped the station for the ball. The event
  // reaction and the guard speed both rely on this distance.
  s->guardDistance = MATH_sqrt(GroundDistanceSq(marker->Position(), s->guardPoint));
}

// Puts the cover point at the cover distance from the man, in the direction from the guard point
// to the own goal, then tests whether the marker stands in the narrow and the wide cone that open
// from the man toward it. The guard point must be up to date before this runs.
void MARKING_updateCover(MarkingState* s, const Player* marker) {
  const COORD3 goal = OwnGoalPoint(marker);
  const COORD3 from = s->man ? s->man->Position() : s->guardPoint;
  s->coverPoint = Along(from, s->coverDistance, AIMATH_headingBetween(&s->guardPoint, &goal));
  if (!s->man) {
    // Clearing the offset's valid flag lets the next man's offset start at its own value instead
    // of creeping over from the last one's.
    s->inGuardCone = s->inWideCone = s->facingOffsetValid = false;
    return;
  }
  const COORD3 man = s->man->Position();
  const float toCover = AIMATH_headingBetween(&man, &s->coverPoint);
  // How far the man's line to the ball turns away from the line to the cover point. More than a
  // quarter turn counts as none; otherwise it is limited to an eighth of a turn.
  float raw = MATH_wrapTurns(s->man->GetHeadingToBall() - toCover);
  raw = SIM_abs(raw) > 0.25f ? 0.0f : ClampTo(raw, -0.125f, 0.125f);
  // The offset moves by at most 0.01 a call, so going from 0 to the full 0.125 takes 13 calls.
  // This keeps the cone from jumping when the ball changes sides.
  if (s->facingOffsetValid) s->facingOffset += ClampTo(raw - s->facingOffset, -0.01f, 0.01f);
  else s->facingOffset = raw;
  s->facingOffsetValid = true;
  const COORD3 at = marker->Position();
  const float g = MATH_sqrt(GroundDistanceSq(at, man));
  // The marker's angle off the cone's axis, seen from the man.
  const float u = MATH_absWrappedTurns(AIMATH_headingBetween(&man, &at) - (toCover + s->facingOffset));
  // Half width of the narrow cone: 45 degrees at a distance of 32, shrinking evenly to 25 at the
  // cover distance and beyond. With a cover distance of 132 and the marker 82 away it is 0.0972,
  // or 35 degrees. The last case is reached only when the cover distance is above 32, so its
  // divisor is positive.
  float tight;
  if (g < 32) tight = 0;
  else if (g >= s->coverDistance) tight = 0.06944445f;
  else tight = 0.125f - (g - 32) / (s->coverDistance - 32) * 0.05555556f;
  // Entering takes 5 degrees less than the width, leaving 5 more. Nearer than 32 the width is 0,
  // so a marker cannot enter either cone there, but one already inside stays while he is within 5
  // degrees of the axis.
  s->inGuardCone = u < tight + (s->inGuardCone ? kConeBand : -kConeBand);
  s->inWideCone = u < (g < 32 ? 0.0f : 0.16666667f) + (s->inWideCone ? kConeBand : -kConeBand);
}

// Updates the body contact and returns true only in the call where it begins or ends, not while it
// lasts.
bool MARKING_updateContact(MarkingState* s, const Player* marker) {
  const bool was = s->inContact;
  if (!s->man) {
    s->inContact = false;
  } else {
    const bool reach = marker->controller ? PAD_getControl(marker->controller, kPadPushAction) != 0
                                          : marker->GetAttributeFraction(9, false) >= 0.5f;
    // An arm's reach extends contact from 48 to 76.8. A user gets it from the pad action, a
    // computer marker from an attribute of at least one half.
    const float contact = reach ? 76.8f : 48.0f;
    const float d = MATH_sqrt(GroundDistanceSq(marker->Position(), s->man->Position()));
    if (s->inContact) {
      // Once in contact, distance alone decides; the angle matters only for getting into it.
      s->inContact = d <= contact;
    } else {
      const float a = MATH_absWrappedTurns(marker->GetHeadingToPlayer(s->man) - Facing(marker));
      // Within 48 contact is certain. Beyond that, the extra reach fades from 28.8 straight ahead
      // to nothing at 135 degrees. At a distance of 60 he needs 12 of it: at an angle of 0.1 turn
      // he has about 21 and makes contact, at 0.3 only about 5.8 and doesn't.
      s->inContact = d <= 48 || (d < contact && a < 0.375f && (0.375f - a) * 2.6666667f * (contact - 48) >= d - 48);
    }
  }
  s->contactTicks = s->inContact ? s->contactTicks + 1 : 0;
  return was != s->inContact;
}

// Starts a new reaction delay after something has happened to the ball. Returns false with nothing
// changed if the marker is committed, or if he is under neither computer control nor press marking
// and the call is not forced.
bool MARKING_reactToBallEvent(MarkingState* s, const Player* marker, bool force, float ballDirection,
                              std::int32_t level) {
  if (markball_isCommitted(marker)) return false;
  if (!force && !s->cpuControl && !s->pressMarking) return false;
  MARKING_takeSnapshots(s);
  // The refresh comes before the new delay is set: the guard distance tested below belongs to this
  // moment, and later refreshes then lag behind this same picture.
  MARKING_refreshGuardPoint(s, marker, true);
  // Asks the next setBallDeadline call to consider a reaction move. The test has to wait until
  // then because it needs the ball's target.
  s->passCheckPending = true;
  if (s->guardDistance < 360) {
    if (Speed(marker) > 7.5f && s->targetSpeed > 7) s->targetSpeed = 7;
    s->ballDirection = ballDirection;
  }
  s->reactionDelay = MARK_reactionDelay(marker, s->man, s->pressMarking, level);
  s->snapshotTick = SIM_now();
  return true;
}

// True if a marker near his guard point is being played past. The point must be within 96 and 120
// degrees of his front, the ball's course must have turned by more than 22.5 degrees from the
// stored direction, and he must be moving within 60 degrees of where he faces.
bool MARKING_passReactionTest(const MarkingState* s, const Player* marker) {
  const COORD3 at = marker->Position();
  const float facing = Facing(marker);
  if (!(GroundDistanceSq(at, s->guardPoint) < 96 * 96)) return false;
  if (MATH_absWrappedTurns(marker->GetHeadingTo(s->guardPoint) - facing) > 0.33333334f) return false;
  const COORD3 ball = BALL_state().position;
  const float toTarget = AIMATH_headingBetween(&ball, &s->ballTarget);
  const COORD3 ahead = Along(at, 160, facing), ballAhead = Along(ball, 160, toTarget);
  COORD3 cross;
  // If his own path and the ball's cross within 160 he needs no reaction move, as he is already
  // heading across its line.
  if (AIMATH_segmentIntersection(&at, &ahead, &ball, &ballAhead, &cross)) return false;
  if (!(MATH_absWrappedTurns(toTarget - s->ballDirection) > 0.0625f)) return false;
  return MATH_absWrappedTurns(Travel(marker) - facing) <= 0.16666667f;
}

// Stores when and where the ball is expected. The target has to be written before the reaction
// test, which reads it.
void MARKING_setBallDeadline(MarkingState* s, const Player* marker, std::int32_t ticks, const COORD3& point) {
  s->ballDeadlineTick = SIM_now() + ticks;
  s->ballTarget = point;
  // The reaction is a move that takes over from his locomotion's move
  // group: none while a canned move (a shielding step, a reaction) plays.
  const MOVERT::MarkingInstance* inst = MARKINST_of(marker);
  const bool onMoveGroup = inst && inst->MoveInstance();
  if (s->passCheckPending && onMoveGroup && MARKING_passReactionTest(s, marker)) {
    s->reactionPending = true;
    // One tick before the delay runs out: a snapshot at tick 100 with a delay of 12 gives 111.
    s->reactionTick = s->snapshotTick + s->reactionDelay - 1;
  }
  // Cleared whether or not the test passed, so one ball event leads to at most one test.
  s->passCheckPending = false;
}

// Decides whether this marker should press the player controlling the ball. A dangerous carrier is
// settled in the first block alone; otherwise a recent change of possession, or a ball near the
// marker's own formation slot, can call for it.
bool MARKING_pressRule(const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* c = b.controller;
  if (!c || !marker->team) return false;
  const float v = ThreatRating(c), u = CoverRating(marker);
  const float m = GroundDistanceSq(c->Position(), marker->Position());
  // The difficulty value is a percentage, hence the division by 100. The marker must also be good
  // enough at covering or be within 96 (9216 is its square).
  if (v >= Difficulty(marker, kMinThreatPressIndex) / 100 && (u >= 0.5f || m <= 9216)) {
    const COORD3 goal = OwnGoalPoint(marker);
    const float toGoal = c->GetHeadingTo(goal);
    if (MATH_absWrappedTurns(Facing(c) - toGoal) <= 0.25f) return true;
    // A carrier turned away from the goal is pressed only from his front: the marker's heading to
    // him must oppose the way he faces by at least 135 degrees.
    return MATH_absWrappedTurns(marker->GetHeadingToPlayer(c) - Facing(c)) >= 0.375f;
  }
  const COORD3 at = marker->Position();
  // The product is positive only when the marker and his goal line are on the same side of the
  // halfway line; standing exactly on it does not count. The press then holds for 250 ticks after
  // the change and within 960 of the carrier.
  const bool ownHalf = at.z * marker->GetOwnGoalLineZ() > 0;
  if (ownHalf && SIM_now() - b.possessionChangeTick <= 250 && m <= 921600 &&
      Difficulty(marker, kTransitionPressureIndex) != 0)
    return true;
  const bool pressTactic = marker->team->pressFlag != 0;
  // The difficulty row gives a radius in units of 48, so a value of 10 means the ball may be up to
  // 480 from his slot.
  const float r = 48 * Difficulty(marker, pressTactic ? kPressTacticsDistIndex : kPressNormalDistIndex);
  const COORD3 home = FORMATION_getSlotPosition(marker, RK_NONE);
  return GroundDistanceSq(b.position, home) <= r * r && v <= 0.6f;
}

// Asks for a press when the marker is within 48 of his guard point and faces more than a quarter
// turn away from the carrier's facing. Needs a player in actual possession, not just in control.
bool MARKING_transitionPress(const MarkingState* s, const Player* marker) {
  const Player* carrier = BALL_state().possessor;
  if (!carrier || Difficulty(marker, kTransitionPressureIndex) == 0) return false;
  if (!(GroundDistanceSq(marker->Position(), s->guardPoint) <= 48 * 48)) return false;
  return MATH_absWrappedTurns(Facing(marker) - Facing(carrier)) > 0.25f;
}

// Lets a marker who is far from the ball sprint for a share of each cycle: with 25 percent, the
// first quarter of it. The share is rounded down to whole counts.
bool MARKING_sprintPress(const Player* marker, std::int32_t counter) {
  if (!marker) return false;
  if (!(GroundDistanceSq(marker->Position(), BALL_state().position) > kSprintPressReach * kSprintPressReach)) return false;
  const std::int32_t percent = SIM_floatToInt(Difficulty(marker, kNormalSprintPercentIndex));
  const std::int32_t turn = counter % kSprintPressCycle;
  // The remainder of a negative counter is negative in C++, so it is lifted back into the cycle;
  // otherwise negative counts would pass the test.
  return (turn < 0 ? turn + kSprintPressCycle : turn) < percent * kSprintPressCycle / 100;
}

// Sets a target for shadowing a carrier who is moving away from the goal he attacks. On false the
// targets are left as they were, so the caller has to choose something else.
bool MARKING_jockeyTarget(MarkingState* s, const Player* marker, const Player* carrier) {
  if (!carrier) return false;
  const float f = Facing(carrier), m = Travel(carrier);
  // Halfway between his facing and his travel, rounded to a quarter turn: facing 0.05 and
  // travelling 0.25 gives 0.15, which becomes 0.25. Small wobbles of his body thus don't move the
  // target.
  const float e = MATH_wrapTurns(MATH_roundToMultiple(f + MATH_wrapTurns(m - f) * 0.5f, 0.25f));
  const float toBall = marker->GetHeadingToBall();
  const float d = MATH_wrapTurns(e - toBall);
  // The marker must see the ball within 60 degrees of that course, and the course must point more
  // than 150 degrees away from the goal the carrier attacks.
  if (!(SIM_abs(d) < 0.16666667f) || !(MATH_absWrappedTurns(e - carrier->GetHeadingToOpponentGoal()) > 0.41666667f))
    return false;
  float side;
  if (SIM_abs(d) >= kConeBand) {
    side = d < 0 ? -1.0f : 1.0f;
  } else {
    const COORD3 goal = OwnGoalPoint(marker);
    // Almost straight behind, the sign of the angle would flip from tick to tick, so the side
    // toward the own goal is taken instead.
    side = MATH_wrapTurns(marker->GetHeadingTo(goal) - e) < 0 ? -1.0f : 1.0f;
  }
  const bool mode = s->targetMode != 2;
  if (mode || s->targetRefreshCounter <= 0) {
    float heading = e + side * 0.16666667f;
    // With the ball nearly still, an urgent marker or a faster one is more likely to go to the
    // carrier's rear: the chance is 0 at speed 3 and one half at 5.5. Half a turn either way is
    // the same heading, so the side no longer matters.
    if (BALL_state().groundSpeed < 1 &&
        (s->urgent || StableFraction() < ClampTo((Speed(marker) - 3) / 5, 0, 1)))
      heading = e + side * 0.5f;
    s->jockeyPoint = Along(carrier->Position(), 32, MATH_wrapTurns(heading));
    s->targetRefreshCounter = s->urgent ? 2 : 1;
    s->targetMode = 2;
  }
  // The point may be an old one, but the heading to it is worked out on each call because the
  // marker has moved.
  s->targetDirection = s->targetFacing = marker->GetHeadingTo(s->jockeyPoint);
  const float top = marker->actor ? marker->actor->maxSpeed : 8.75f;
  const float want = s->urgent ? 8.75f : 7.0f;
  s->targetSpeed = want < top ? want : top;
  return true;
}

// Ticks the carrier needs for a distance x: he speeds up from v to the useful speed and then holds
// it. If he is already that fast he is timed at the useful speed throughout, so 72 at 7.8 takes
// about 9.2 ticks, and a useful speed of 0 gives 0 instead of a division by zero.
float MARKING_carrierTicks(float x, float v, float useful) {
  const float a = kMarkAcceleration;
  if (useful <= v) return useful > 0 ? x / useful : 0.0f;
  // The distance covered while speeding up. If x ends before that, the whole run is accelerated
  // and the constant part drops out.
  const float run = (useful * useful - v * v) / (2 * a);
  if (x < run) return MARK_accelerateTicks(x, v, a);
  return (useful - v) / a + (x - run) / useful;
}

// Finds the first tried point on the carrier's course that the marker reaches in time. A positive
// margin asks him to be early; a negative one allows him to be late. On false neither the point
// nor the speed is written.
bool MARKING_interceptAlongCourse(const Player* marker, const COORD3& P, float course, float v, float useful,
                                  float lead, float offset, float margin, COORD3* point, float* speed) {
  const float top = PLAYER_getMaxSpeed(marker);
  const COORD3 at = marker->Position();
  // The lead is a stretch of the carrier's run: the marker must be on the
  // point before the carrier is `lead` beyond it, so it counts in the
  // carrier's ticks, not as a distance added to them.
  float x = kSearchStart, step = kSearchStart;
  for (std::int32_t i = 0; i < kSearchSteps; ++i, x += step, step *= 2) {
    const COORD3 q = Along(P, x, course);
    float mine = 0;
    const float T = MARK_timeToReach(marker, MATH_sqrt(GroundDistanceSq(at, q)), AIMATH_headingBetween(&at, &q), top,
                                     false, true, &mine);
    // Equal times count as too late. With a margin of -5, a marker who needs 24 ticks against the
    // carrier's 20 still gets the point.
    if (MARKING_carrierTicks(x + lead, v, useful) - (T + margin) <= 0) continue;
    *point = Along(P, x + offset, course);
    *speed = mine;
    return true;
  }
  return false;
}

// Picks a point ahead of the carrier to cut him off, or the ball itself, and holds it until the
// refresh counter runs out. Direction and facing are renewed on each call.
void MARKING_pressTarget(MarkingState* s, const Player* marker, const Player* carrier) {
  const BALL_STATE_DEF& b = BALL_state();
  const COORD3 at = marker->Position();
  const float toBall = marker->GetHeadingToBall();
  const float ballDistance = marker->GetDistanceToBall();
  const float travel = Travel(carrier), v = Speed(carrier);
  // The carrier's expected position and his course toward the goal he
  // attacks, the marker's own (aimed halfway in from where he is).
  COORD3 P = b.position;
  BALL_forecastGetPosition(4, true, &P, nullptr);
  const COORD3 goal{P.x * 0.5f, 0, marker->GetOwnGoalLineZ()};
  const float course = AIMATH_headingBetween(&P, &goal);
  // A carrier who needs more than 10 ticks to turn onto his course is taken to start 48 further
  // along it.
  if (MARK_turnDelayTicks(carrier, course) > 10) P = Along(P, 48, course);
  const float turned = MATH_absWrappedTurns(course - travel);
  // The part of his speed along the course (a heading's z is its cosine).
  float useful = v * Along(COORD3{0, 0, 0}, 1, turned).z;
  // Raises or lowers the speed to one of three steps: 2 becomes 3.3, 5 becomes 7.3 and 8.5 becomes
  // 7.8. A carrier running away from the goal has a negative part and also gets 3.3, so the
  // searches below never see zero.
  useful = useful < 3.3f ? 3.3f : (useful < 7.3f ? 7.3f : 7.8f);
  float lead = b.groundSpeed < 1 ? 16.0f : 72.0f;
  // The marker is already on the goal side, within 35 degrees of the course and 240 of the
  // carrier, who is moving more than 135 degrees away from it. An urgent marker can then close
  // right up; another stands off by a lead of 144.
  const bool close = MATH_absWrappedTurns(AIMATH_headingBetween(&P, &at) - course) < 0.09722222f &&
                     GroundDistanceSq(at, P) < 240 * 240 && turned > 0.375f;
  if (close) lead = s->urgent ? 0.0f : 144.0f;
  float tolerance = 0.125f;
  // An urgent marker comes at the ball ever more directly as he nears it: the allowed angle is 45
  // degrees from 384 out, 22.5 at 216 and none at 48.
  if (s->urgent && turned < 0.25f) tolerance = AIMATH_mapRangeClamped(ballDistance, 48, 384, 0, 0.125f);
  if (s->targetMode != 1 || s->targetRefreshCounter <= 0) {
    // Beaten or nearer the ball than the carrier as he saw him last.
    COORD3 c = carrier->Position();
    // The live position is only the fallback; if a carrier was seen, the lagging picture
    // overwrites it, so a late marker also misjudges who is nearer.
    MARKING_carrierSeen(s, &c);
    const float carrierToBall = MATH_sqrt(GroundDistanceSq(c, b.position));
    const float behind = MATH_absWrappedTurns(AIMATH_headingBetween(&b.position, &at) -
                                              AIMATH_headingBetween(&b.position, &c));
    // Go for the ball itself when he is nearer to it than the carrier, or when the two are on
    // different sides of it and he is close: within 72 at a quarter turn apart, within 144 when
    // directly opposite.
    if (ballDistance < carrierToBall ||
        (behind >= 0.25f && ballDistance < AIMATH_mapRangeClamped(behind, 0.25f, 0.5f, 72, 144))) {
      s->pressPoint = b.position;
      // He slows as he arrives: 8.75 from 288 out, 6.625 at 192 and 4.5 from 96 in.
      s->pressSpeed = AIMATH_mapRangeClamped(ballDistance, 96, 288, 4.5f, 8.75f);
    } else if (!MARKING_interceptAlongCourse(marker, P, course, v, useful, lead, 0, 0, &s->pressPoint,
                                             &s->pressSpeed) &&
               !MARKING_interceptAlongCourse(marker, P, course, v, useful, 0, 0, -5, &s->pressPoint,
                                             &s->pressSpeed)) {
      // Nowhere ahead of him: straight at where he will be.
      s->pressPoint = P;
      s->pressSpeed = PLAYER_getMaxSpeed(marker);
    }
    s->targetRefreshCounter = s->urgent ? 30 : 15;
    s->targetMode = 1;
  }
  // The point can be up to a whole refresh period old, so the heading is taken again from where
  // the marker is now.
  float direction = marker->GetHeadingTo(s->pressPoint);
  const float off = MATH_wrapTurns(direction - toBall);
  const float far = s->urgent ? 16.0f : 96.0f;
  // Unless he is right at the carrier, his run is held near the ball's direction: a point 0.2 of a
  // turn off with a tolerance of 0.125 is run at 0.125 off, on the same side.
  if (SIM_abs(off) > tolerance && GroundDistanceSq(at, carrier->Position()) > far * far)
    direction = MATH_wrapTurns(toBall + (off < 0 ? -tolerance : tolerance));
  s->targetDirection = direction;
  s->targetSpeed = s->urgent && lead == 0 && close ? 8.75f : s->pressSpeed;
  // From speed 5 up he faces where he runs; slower, he can watch the ball.
  s->targetFacing = s->targetSpeed >= 5 ? s->targetDirection : toBall;
}

// Sends the marker to a free ball, or to where its controller will have it if that comes first. On
// false he is still waiting and the targets are unchanged.
bool MARKING_chaseTarget(MarkingState* s, const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  // A random wait after the launch, longer the weaker the marker.
  const std::int32_t c = SIM_floatToInt((1 - marker->GetAttributeFraction(9, false)) * -12);
  // An attribute fraction of 1 makes the divisor 5, so the wait is 0 to 4 ticks; a fraction of 0
  // makes it 17 and the wait up to 16.
  const std::int32_t wait = SSRand::Stable(kStableSlot).value % (5 - c);
  if (b.ticksSinceLaunch < wait) return false;
  const float top = PLAYER_getMaxSpeed(marker);
  REACH_QUERY q = REACH_QUERY::Init(marker, top, 112, 0, true, 0);
  q.player = nullptr;  // an estimate: the marker claims nothing
  REACH_RESULT mine;
  REACH_interceptBall(q, &mine);
  COORD3 point = mine.point;
  const float T = mine.tick;
  const Player* other = b.controller && b.controller != marker ? b.controller : nullptr;
  float speed = s->urgent ? 8.75f : 6.0f;
  if (other) {
    std::int32_t claim = 0;
    const bool claimed = NEXTTOUCH_findEarliest(nullptr, &claim, nullptr, nullptr, nullptr);
    // The other player's expected touch is looked at only if the earliest claim is no later than
    // the marker's own arrival, or if there is no claim at all.
    if (!claimed || float(claim - SIM_now()) <= T) {
      // Where he will have the ball: at the end of his trap move while he
      // plays one, else at his own interception. His trap flag does not say
      // so: it outlives the trap's animation when his touch state is entered
      // again, and a run's instance never ends.
      COORD3 his = b.position;
      float ticks;
      const MOVERT::SeqInstPtr cur = other->actor ? other->actor->GetCurrentInstance() : MOVERT::SeqInstPtr{};
      if (cur && cur->GetTypeHash() == MOVERT::TrapInstance::TypeHash()) {
        ticks = cur->GetRemainingTime();
        BALL_forecastGetPosition(SIM_floatToInt(ticks), true, &his, nullptr);
      } else {
        REACH_QUERY o = REACH_QUERY::Init(other, PLAYER_getMaxSpeed(other), 112, 0, true, 0);
        o.player = nullptr;
        REACH_RESULT r;
        REACH_interceptBall(o, &r);
        his = r.point;
        ticks = r.tick;
      }
      // His point replaces the marker's unless he gets there later; on equal ticks the marker goes
      // to his.
      if (!(ticks > T)) point = his;
    }
    speed = s->urgent ? top : 6.0f;
  }
  s->targetDirection = s->targetFacing = marker->GetHeadingTo(point);
  s->targetSpeed = speed < top ? speed : top;
  // Leaving modes 1 and 2 makes the press and the jockey choose a new point the next time they
  // run, whatever their counter says.
  s->targetMode = 0;
  return true;
}

// True when a possessed ball is within 480 of the marker and he stands within 30 degrees of its
// direction, both seen from the middle of his goal line.
bool MARKING_goalLineTest(const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  if (!b.possessor || marker->GetDistanceToBall() > 480) return false;
  const COORD3 ref{0, 0, marker->GetOwnGoalLineZ()};
  const COORD3 at = marker->Position();
  return MATH_absWrappedTurns(AIMATH_headingBetween(&ref, &b.position) - AIMATH_headingBetween(&ref, &at)) <
         0.08333334f;
}

// Puts the marker between the ball's position 6 ticks ahead and the middle of his goal. The
// further he is off that line the faster he runs; once on it, he closes in on the ball a little
// with each call.
COORD3 MARKING_goalLineMode(MarkingState* s, const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  s->targetFacing = marker->GetHeadingToBall();
  COORD3 F = b.position;
  BALL_forecastGetPosition(6, true, &F, nullptr);
  const COORD3 goal{0, 0, marker->GetOwnGoalLineZ()};
  const COORD3 point = Along(F, s->lineDistance, AIMATH_headingBetween(&F, &goal));
  s->targetDirection = marker->GetHeadingTo(point);
  const COORD3 at = marker->Position();
  const float lx = goal.x - F.x, lz = goal.z - F.z;
  const float len = MATH_sqrt(lx * lx + lz * lz);
  // The cross product divided by the line's length is his distance square to the line. If the ball
  // is forecast exactly on the goal's middle there is no line, and the plain distance is used.
  const float D = len > 0 ? SIM_abs((at.x - F.x) * lz - (at.z - F.z) * lx) / len : MATH_sqrt(GroundDistanceSq(at, F));
  if (D > 240) s->targetSpeed = 8;
  else if (D > 144) s->targetSpeed = 6;
  else if (D > 48) s->targetSpeed = 4;
  else {
    // Against a moving ball his speed falls with the distance to the point: 4 from 144 out, 2 at
    // 72. Against a still one he keeps going at 4.
    s->targetSpeed = b.groundSpeed < 1 ? 4.0f : 4 * ClampTo(MATH_sqrt(GroundDistanceSq(at, point)) / 144, 0, 1);
    const float toBall = marker->GetDistanceToBall();
    // Shrinks by 1.6 a call, or at once to his distance from the ball if that is less, but not
    // below 16; from 80 that is about 40 calls. The point was worked out before this, so the
    // change shows in the next call.
    s->lineDistance = toBall < s->lineDistance ? toBall : s->lineDistance - 1.6f;
    if (s->lineDistance < 16) s->lineDistance = 16;
  }
  return point;
}

namespace {

// A user's deflected stick (null when centred or for a computer marker).
const PadState* DeflectedStick(const Player* marker) {
  const PadState* pad = marker->controller ? PAD_state(marker->controller) : nullptr;
  return pad && pad->stickDeflection > 0 ? pad : nullptr;
}

void AddAlong(COORD3* v, float length, float heading) {
  const COORD3 o{0, 0, 0};
  COORD3 d{0, 0, 0};
  AIMATH_offsetByHeading(&o, length, heading, &d);
  v->x += d.x;
  v->z += d.z;
}

// The guard cone's direction: from the man to the cover point, turned by
// the facing offset.
float GuardDirection(const MarkingState* s) {
  const COORD3 man = s->man ? s->man->Position() : s->guardPoint;
  return MATH_wrapTurns(AIMATH_headingBetween(&man, &s->coverPoint) + s->facingOffset);
}

}  // namespace

// Adds up the velocities the marker wants and returns only a speed. The target direction must be
// set before the call, because the last step measures the sum against it.
float MARKING_guardSpeed(const MarkingState* s, const Player* marker) {
  const COORD3 at = marker->Position();
  const float top = PLAYER_getMaxSpeed(marker);
  COORD3 v = s->referenceVelocity;
  v.y = 0;
  AddAlong(&v, s->approachSpeed, AIMATH_headingBetween(&at, &s->guardPoint));
  if (const PadState* pad = DeflectedStick(marker)) AddAlong(&v, kStickPull, pad->stickHeading);
  // The pull toward cover applies only while he is out of the cone, out of contact and guarding an
  // active man. It fades near the point: with a cover speed of 3 it is full from 48 out and 1.5 at
  // 24. The test for a positive cover speed also protects the division.
  if (!s->inContact && !s->inGuardCone && !s->guardBall && s->manActive && s->coverSpeed > 0) {
    const float h = MATH_wrapTurns(AIMATH_headingBetween(&s->guardPoint, &s->coverPoint) + s->facingOffset);
    const COORD3 c = Along(s->guardPoint, s->coverDistance, h);
    const float d = MATH_sqrt(GroundDistanceSq(at, c));
    AddAlong(&v, s->coverSpeed * ClampTo(d / (s->coverSpeed * 16), 0, 1), AIMATH_headingBetween(&at, &c));
  }
  float speed = ClampTo(GroundLength(v), 0, top);
  const bool sidePresses = marker->team && marker->team->ballPresser;
  // With no ball presser on his side the marker is held to the non-sprint limit, unless urgent.
  // With one, only a marker in the wide cone who would run at the man against the guard direction
  // is slowed.
  if (!sidePresses) {
    const float cap = Difficulty(marker, kMaxNonSprintSpeedIndex);
    if (!s->urgent && speed > cap) speed = cap;
  } else if (!s->urgent && s->inWideCone && s->man && speed > 5 &&
             MATH_absWrappedTurns(marker->GetHeadingToPlayer(s->man) - GuardDirection(s)) > 0.33333334f) {
    speed = 5;
  }
  if (s->guardBall) {
    // Near the ball he settles to its own speed: at a distance of 0 he matches it, at 48 he takes
    // the mean of the two, from 96 he keeps his own. The blend can only lower his speed.
    const float f = ClampTo(s->guardDistance / 96, 0, 1);
    const float blend = (1 - f) * GroundLength(s->referenceVelocity) + f * speed;
    if (speed > blend) speed = blend;
  }
  if (s->manActive && s->guardDistance < 720 && speed > 0) {
    const COORD3 o{0, 0, 0};
    // Keeps the part of the wanted velocity that points along the target direction: half of it at
    // 60 degrees off, nothing from 90. The factor turns a fraction of a turn into radians.
    const float along = MATH_cosf(6.2831853f * MATH_wrapTurns(AIMATH_headingBetween(&o, &v) - s->targetDirection));
    speed = speed * along > 0 ? speed * along : 0.0f;
  }
  return ClampTo(speed, 0, top);
}

// The normal guarding run: aims to meet the moving guard point, bends that aim back behind the man
// if needed, then sets direction, speed and facing, in that order.
COORD3 MARKING_guardFollower(MarkingState* s, const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  const COORD3 at = marker->Position();
  const float top = PLAYER_getMaxSpeed(marker);
  float limit = kFollowerBaseSpeed + (s->urgent ? kFollowerUrgentExtra : 0.0f);
  if (limit > top) limit = top;
  // The guard point is led by 10 ticks of its velocity before the interception is worked out.
  const COORD3 moving{s->guardPoint.x + 10 * s->referenceVelocity.x, 0, s->guardPoint.z + 10 * s->referenceVelocity.z};
  COORD3 aim = moving;
  float ticks = 0;
  REACH_interceptMovingTarget(marker, moving, s->referenceVelocity, limit, &aim, &ticks);
  aim.y = 0;
  const float toAim = AIMATH_headingBetween(&at, &aim);
  const PadState* stick = DeflectedStick(marker);
  COORD3 point = aim;
  const bool ownHalf = marker->team && ((at.z >= 0) == (marker->team->end == 1));
  // Makes the comparison below mean the same at both ends: a positive result is further from the
  // own goal than the man, or than the ball if there is no man.
  const float sideSign = marker->team && marker->team->end == 1 ? -1.0f : 1.0f;
  const float manZ = s->man ? s->man->Position().z : b.position.z;
  // An urgent user whose stick agrees within 60 degrees, or a marker who has hardly started to
  // move, goes straight for the aim without being bent back toward cover.
  if ((stick && s->urgent && MATH_absWrappedTurns(stick->stickHeading - toAim) <= 0.16666667f) || Speed(marker) <= 1.5f) {
    point = aim;
  } else if (ownHalf && sideSign * (aim.z - manZ) > 0) {
    // Upfield of his man: back onto the line from the man to the cover
    // point, where it passes nearest to him.
    const COORD3 from = s->man ? s->man->Position() : s->guardPoint;
    float t = 0, d = 0;
    AIMATH_projectDaZuri(&from, &s->coverPoint, &at, &t, &d);
    // Outside the stretch between man and cover point, the cover point itself is used, so he is
    // not sent to the man or beyond him.
    point = t > 0 && t < 1 ? Lerp(from, s->coverPoint, t) : s->coverPoint;
    point.y = 0;
  }
  s->targetDirection = AIMATH_headingBetween(&at, &point);
  s->targetFacing = marker->GetHeadingToBall();
  // Has to follow the target direction above, which the speed is projected on.
  s->targetSpeed = MARKING_guardSpeed(s, marker);
  const Player* carrier = b.possessor;
  // Without urgency he does not rush a man who has the ball and can be challenged.
  if (s->man && s->man == carrier && !s->urgent && PLAYER_CanBeChallenged(carrier) && s->targetSpeed > 5)
    s->targetSpeed = 5;
  // At such speeds he has to turn into his run; otherwise he keeps facing the ball as set above.
  if (s->targetSpeed > 8 || (s->manActive && !s->inWideCone && s->targetSpeed > 5)) s->targetFacing = s->targetDirection;
  // His direction filter follows where he is sent, as a dribbler's follows
  // his stick.
  if (HeadingStabilityTracker* t = LOCO_players() ? LOCO_players()->InputTracker(marker) : nullptr)
    t->Update(s->targetDirection);
  s->targetMode = 0;
  return point;
}

// Brakes a marker who is off the pitch and moving further out, each axis on its own; one on the
// pitch is left alone.
void MARKING_keepOnPitch(const COORD3& at, float* speed, float* direction) {
  if (PITCH_isOnPitch(&at, 0)) return;
  const PitchConstants& k = PITCH_constants();
  COORD3 v{0, 0, 0};
  const COORD3 o{0, 0, 0};
  AIMATH_offsetByHeading(&o, *speed, *direction, &v);
  bool damped = false;
  float back = 0;
  auto damp = [&](float c, float* part, float half, float inward) {
    // Only the part that leads away from the pitch on this axis is cut, and only beyond its line;
    // coming back in is not slowed. At 20 outside and moving out at 4, the next step is 24 out, so
    // half of that part is left, and from 48 none.
    if (SIM_abs(c) <= half || c * *part <= 0) return;
    *part *= 1 - ClampTo((SIM_abs(c + *part) - half) / 48, 0, 1);
    damped = true;
    back = inward;
  };
  const COORD3 xIn{at.x > 0 ? -1.0f : 1.0f, 0, 0}, zIn{0, 0, at.z > 0 ? -1.0f : 1.0f};
  damp(at.x, &v.x, k.halfWidth, AIMATH_headingBetween(&o, &xIn));
  // The lambda writes to shared variables, so the results for x are saved before the call for z
  // can replace them.
  const bool xDamped = damped;
  const float xBack = back;
  damped = false;
  damp(at.z, &v.z, k.halfLength, AIMATH_headingBetween(&o, &zIn));
  const bool zDamped = damped;
  *speed = GroundLength(v);
  // With no speed left there is no direction to read, so the old one is kept.
  if (*speed > 0) *direction = AIMATH_headingBetween(&o, &v);
  // After braking, he may go on only if what is left points within 46 degrees of straight back in;
  // otherwise he would drift along outside the line, so he stops.
  if ((xDamped && MATH_absWrappedTurns(*direction - xBack) > 0.12777778f) ||
      (zDamped && MATH_absWrappedTurns(*direction - back) > 0.12777778f))
    *speed = 0;
}
