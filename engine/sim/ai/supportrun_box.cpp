// Support attack runs into the box while the side crosses (kinds 2 to 6)
// and behind the defence into a gap of the last line (kinds 7 to 11).
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr const char* kOffsetTag = "?OffsetRandomizedCoordinates@SupportAttackCross@@AAEXPAUCOORD3@@@Z";
constexpr const char* kSwitchTag = "?CheckCanSwitch@SupportAttackCross@@AAE_NXZ";
constexpr const char* kShuffleTag = "?ShuffleList@@YAXPAHH@Z";

// The hold state's delay factor by kind 2 to 6.
constexpr float kCrossHoldFactor[5] = {1.0f, 1.083f, 0.75f, 0.5f, 0.4166f};
// The offset headings for draws 1 to 8 (0: no offset).
constexpr float kOffsetHeadings[9] = {0, 0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f};
constexpr float kOffsetDistance = 144;
constexpr float kCrossSlotReachedSq = 1024;   // 32 squared
constexpr float kCrossApproachSq = 20736;     // 144 squared
constexpr float kCrossSettledSq = 256;        // 16 squared
constexpr float kCrossOutOfSlotSq = 230400;   // 480 squared
constexpr float kCrossWalkSq = 9216;          // 96 squared
// The hold state ends the run as soon as the ball's |z| drops below this.
constexpr float kCrossHoldBallZ = 1840;
// Weights of Order's smoothing, adding up to 1: with the target at rest, movePoint covers 7% of
// the remaining way per order. From 100 away it is 93 away after one order and about 48 after ten.
constexpr float kMoveKeep = 0.93f, kMoveTake = 0.07f;

constexpr float kReleaseGoalMargin = 480;
constexpr float kReleaseSpotReach = 960;
// Measured from the run's current target, while the reach of 960 is the sideways distance from the
// runner himself.
constexpr float kReleaseTargetReachSq = 2073600;  // 1440 squared
constexpr float kReleaseLaneRadius = 336;
constexpr float kReleaseMinScore = 240;
constexpr float kReleaseFarSq = 102400;  // 320 squared
// Calling for the ball: the arm held up this long; lowered beyond 32 of
// the slot; no call with a marker within 240; the release runner calls
// within 720 of his target and more than 960 from the man on the ball.
constexpr std::int32_t kCallForBallTicks = 45;
constexpr float kArmDownSq = 1024;            // 32 squared
constexpr float kMarkerNearSq = 57600;        // 240 squared
constexpr float kReleaseArmNearSq = 518400;   // 720 squared
constexpr float kReleaseArmFarSq = 921600;    // 960 squared

float BoxSqXZ(const COORD3& a, const COORD3& b) { return COORD3_distanceSqXZ(&a, &b); }

// The kind test must come before the cast, as nothing else tells the run classes apart here. It
// holds after a slot swap too, because the new kind is a slot from 0 to 4 plus 2. Null for a null
// player or a run of another kind.
SupportAttackCross* CrossRunOf(const Player* p) {
  AiAttackSupport* s = AIATK_get();
  SupportAttack* run = s && p ? s->RunOf(p) : nullptr;
  return run && run->kind >= 2 && run->kind <= 6 ? static_cast<SupportAttackCross*>(run) : nullptr;
}

}  // namespace

// --- The cross runs ---------------------------------------------------------------------

bool SupportAttackCross::Allowed() const {
  // Kind 6 may go on only under tacticSlot3; kinds 2 to 5 may do so either way.
  const AiAttackSupport* s = AIATK_get();
  return (s && s->tacticSlot3) || (kind >= 2 && kind <= 5);
}

bool SupportAttackCross::NearPostCase() const {
  const AiAttackSupport* s = AIATK_get();
  return s && s->crossHold && !s->tacticSlot3 && (kind == 2 || kind == 3);
}

// Moving movePoint along with the target restarts the smoothing at the new slot; otherwise the
// order would creep there from the old one. Without a support play the target stays as it is.
void SupportAttackCross::RefreshSlotTarget() {
  if (const AiAttackSupport* s = AIATK_get()) s->FindWidestGap(AI_players()->Side(player), kind, &target);
  movePoint = target;
}

// Takes x from the widest gap but fixes z at the near-post depth on the attacked side. The stand
// time shrinks with the distance: 90 ticks at the spot, 45 at 400 away, none from 800 on, so a
// runner who is already close sets off later. Order counts it down in state 3.
void SupportAttackCross::NearPostTarget() {
  COORD3 o{0, 0, 0};
  if (const AiAttackSupport* s = AIATK_get()) s->FindWidestGap(AI_players()->Side(player), kind, &o);
  o.z = SUPPORT_forward(player) * kNearPostZ;
  target = o;
  float d = MATH_distanceXZ(AI_players()->Position(player), o);
  d = d < 0 ? 0 : (d > 800 ? 800 : d);
  standTicks = 90 - SIM_floatToInt(d / 800 * 90);
}

void SupportAttackCross::OffsetRandomizedCoordinates(COORD3* t) const {
  // Draw 0 leaves the point alone. Draw 3 has heading 0.25 turns and adds 144 to x; draw 1 has
  // heading 0 and adds 144 to z, so z 2900 becomes 3044 and is cut back to 2960.
  const std::uint32_t r = SSRand::Next(kOffsetTag, 0) % 9u;
  if (r != 0) {
    t->x += kOffsetDistance * MATH_sinTurns(kOffsetHeadings[r]);
    t->z += kOffsetDistance * MATH_cosTurns(kOffsetHeadings[r]);
  }
  if (SIM_abs(t->z) > kNearPostZ) t->z = t->z < 0 ? -kNearPostZ : kNearPostZ;
}

bool SupportAttackCross::CheckCanSwitch() {
  AiAttackSupport* s = AIATK_get();
  const bool slot3 = s && s->tacticSlot3;
  // Drawn before the test for a missing support play, so the random sequence moves on by one in
  // either case. One remainder in 100 passes, or one in 800 under tacticSlot3; the shuffle's
  // further draws follow only then.
  const std::uint32_t r = SSRand::Next(kSwitchTag, 0);
  if (!s || r % (slot3 ? 800u : 100u) != 0) return false;
  std::int32_t list[5];
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < 5; ++i) {
    const Player* q = s->crossRunners[i];
    const SupportAttackCross* run = CrossRunOf(q);
    // An empty slot gives a null run and is dropped before its task is read. The others count only
    // while they wait in their slot (state 6) and were within 16 of it when last checked.
    if (!run || AI_players()->Task(q) != kRunTask || run->state != 6 || !run->settled) continue;
    // Without tacticSlot3 the runners of kinds 4 and 5 keep their slots.
    if (!slot3 && (run->kind == 4 || run->kind == 5)) continue;
    list[n++] = i;
  }
  if (n < 2) return false;
  // Swaps two random places n times, so three candidates cost six draws. The two draws are
  // separate statements to fix their order, and equal places leave the list unchanged.
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint32_t a = SSRand::Next(kShuffleTag, 0);
    const std::uint32_t b = SSRand::Next(kShuffleTag, 0);
    const std::int32_t t = list[a % std::uint32_t(n)];
    list[a % std::uint32_t(n)] = list[b % std::uint32_t(n)];
    list[b % std::uint32_t(n)] = t;
  }
  const std::int32_t s0 = list[0], s1 = list[1];
  // Both players and both runs are read before a slot is rewritten; otherwise the second
  // SetCrossRunner could work from an entry the first had replaced.
  const Player* A = s->crossRunners[s0];
  const Player* B = s->crossRunners[s1];
  SupportAttackCross* ra = CrossRunOf(A);
  SupportAttackCross* rb = CrossRunOf(B);
  // The kind follows the slot: with slots 0 and 1, A becomes kind 3 and B kind 2. It has to be set
  // before the refresh, which looks up the gap by kind.
  ra->kind = s1 + 2;
  ra->RefreshSlotTarget();
  rb->kind = s0 + 2;
  rb->RefreshSlotTarget();
  s->SetCrossRunner(s0, B);
  s->SetCrossRunner(s1, A);
  return true;
}

std::int32_t SupportAttackCross::Prepare() {
  const AiAttackSupport* s = AIATK_get();
  if (!Allowed() || !s || !s->crossActive) {
    // The hold state shares this counter. Starting it at 0 gives that state its first offset and
    // its full delay.
    counter = 0;
    return 4;
  }
  // The slot is picked once, on the first tick; after that the delay has moved the counter off 0.
  if (counter == 0) RefreshSlotTarget();
  return DelayPassed(kPrepareCurve) ? 3 : 0;
}

std::int32_t SupportAttackCross::GoToSlot() {
  if (NearPostCase()) {
    NearPostTarget();
    return 3;
  }
  const AiAttackSupport* s = AIATK_get();
  if (!Allowed() || !s || !s->crossActive) {
    counter = 0;
    return 4;
  }
  // Arrival is measured to movePoint, the smoothed point he is being sent to, not to the slot
  // target itself.
  return BoxSqXZ(AI_players()->Position(player), movePoint) < kCrossSlotReachedSq ? 6 : 2;
}

std::int32_t SupportAttackCross::Approach() {
  const AiAttackSupport* s = AIATK_get();
  if (BoxSqXZ(AI_players()->Position(player), target) < kCrossApproachSq) {
    // Close to the spot with no cross hold on, he takes a fresh slot and runs on in state 2, which
    // tests on the next tick whether the cross phase still lasts.
    if (!s || !s->crossHold) {
      RefreshSlotTarget();
      return 2;
    }
    // On the sixth tick within 144 of the target he gets a new gap. Clearing standTicks lets him
    // move there at once.
    if (++counter > 5) {
      RefreshSlotTarget();
      counter = 0;
      standTicks = 0;
    }
  }
  if (!Allowed() || !s || !s->crossActive) {
    counter = 0;
    return 4;
  }
  return 3;
}

std::int32_t SupportAttackCross::Hold() {
  if (NearPostCase()) {
    NearPostTarget();
    return 3;
  }
  if (SIM_abs(BALL_state().position.z) < kCrossHoldBallZ) return kStateOver;
  // Applied at counter 0, 45, 90 and so on. It changes the target itself, so successive offsets
  // add up.
  if (counter % kOffsetEvery == 0) OffsetRandomizedCoordinates(&target);
  const float fraction = AI_players()->Attribute(player, 32) / 100.0f;
  const float f = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
  // The curve value at attribute 32, taken as a fraction from 0 to 1, is scaled by kind. With a
  // delay of 10 he holds for ten ticks and the run is over on the eleventh.
  const std::int32_t delay = SIM_floatToInt(CURVE_eval(kHoldCurve, f) * kCrossHoldFactor[(kind - 2) % 5]);
  ++counter;
  return counter > delay ? kStateOver : 4;
}

std::int32_t SupportAttackCross::SwitchWait() {
  const AiAttackSupport* s = AIATK_get();
  if (s && s->crossHold && !s->tacticSlot3) {
    NearPostTarget();
    return 3;
  }
  if (!Allowed() || !s || !s->crossActive) return 4;
  if (BoxSqXZ(AI_players()->Position(player), target) >= kCrossSlotReachedSq) return 5;
  // Counts the ticks within 32 of the target, not necessarily in a row; the 61st puts him back to
  // waiting in the slot.
  if (++counter > 60) {
    counter = 0;
    return 6;
  }
  return 5;
}

std::int32_t SupportAttackCross::WaitInSlot() {
  if (NearPostCase()) {
    NearPostTarget();
    return 3;
  }
  const AiAttackSupport* s = AIATK_get();
  if (!Allowed() || !s || !s->crossActive) {
    counter = 0;
    return 4;
  }
  const float d2 = BoxSqXZ(AI_players()->Position(player), movePoint);
  // More than 480 from the point he runs to the slot again, before a switch is even drawn for.
  if (d2 > kCrossOutOfSlotSq) return 2;
  if (CheckCanSwitch()) return 5;
  if (d2 < kCrossSlotReachedSq && ++counter > 45) {
    RefreshSlotTarget();
    counter = 0;
  }
  // Read by CheckCanSwitch on later ticks, from whichever runner's call it comes.
  settled = d2 < kCrossSettledSq;
  return 6;
}

void SupportAttackCross::CallForBall() const {
  AiPlayers& players = *AI_players();
  const AiAttackSupport* s = AIATK_get();
  if (players.ArmRaised(player) || !s || !s->analysisReady || !BALL_state().possessor) return;
  const COORD3 at = players.Position(player);
  // One marker within 240 is enough to keep the arm down. List index 0 is not looked at, and
  // without a positioning manager the marker test is skipped.
  if (AiPosition* a = AiPosition::Get()) {
    const std::int32_t other = 1 - players.Side(player);
    for (int i = 1; i < 11; ++i) {
      const Player* q = TEAM_listPlayer(other, i);
      const AiPlayerBlock* b = q ? a->Block(q) : nullptr;
      if (b && b->markTarget == player && BoxSqXZ(players.Position(q), at) < kMarkerNearSq) return;
    }
  }
  players.RaiseArm(player, kCallForBallTicks);
}

void SupportAttackCross::Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  // Clamped on a copy: the offside line can move from tick to tick, and the target must keep the
  // real slot for when the line gives way.
  COORD3 t = target;
  ClampToOffsideLine(&t);
  movePoint = {kMoveTake * t.x + kMoveKeep * movePoint.x, kMoveTake * t.y + kMoveKeep * movePoint.y,
               kMoveTake * t.z + kMoveKeep * movePoint.z};
  const COORD3 ball = BALL_state().position;
  const COORD3 at = players.Position(player);
  *valid = true;
  *lookTarget = ball;
  *orderTarget = movePoint;
  std::int32_t s = state;
  if (s == 3) {
    // He is ordered to his own position while the stand time runs. movePoint has already been
    // advanced above, so the smoothing goes on meanwhile.
    if (standTicks > 0) {
      --standTicks;
      *orderTarget = at;
      *speed = 3.0f;
      return;
    }
    // Changes the local copy only: once the stand is over state 3 moves like state 2, while the
    // run itself stays in state 3.
    s = 2;
  }
  const AiAttackSupport* support = AIATK_get();
  const bool mayCall = !(support && support->tacticSlot3) && kind != 4 && kind != 5;
  switch (s) {
    case 0: *speed = 4.5f; break;
    case 2: {
      const float d2 = BoxSqXZ(at, target);
      if (d2 > kArmDownSq) players.LowerArm(player);
      else if (mayCall) CallForBall();
      // Speed by distance to the target: 4.5 within 96, 6 up to 480, then flat out with his eyes
      // on the target instead of the ball. At 100 away he moves at 6.
      if (d2 < kCrossWalkSq) {
        *speed = 4.5f;
      } else if (d2 < kCrossOutOfSlotSq) {
        *speed = 6.0f;
      } else {
        *lookTarget = target;
        *speed = players.MaxSpeed(player);
      }
      break;
    }
    case 5:
    case 6:
      if (BoxSqXZ(at, movePoint) > kArmDownSq) players.LowerArm(player);
      else if (mayCall) CallForBall();
      *speed = 4.5f;
      break;
    default:
      players.LowerArm(player);
      *speed = 3.0f;
      break;
  }
}

bool SupportAttackCross::GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  // Returns before Order, so the caller's outputs stay untouched when the run is stopped here.
  if (ShouldStop()) return true;
  // The state steps first and the order is filled from the new state. A handler that returns
  // kStateOver still answers false for that tick, with one more order; the next call reports the
  // end.
  switch (state) {
    case 0: state = Prepare(); break;
    case 2: state = GoToSlot(); break;
    case 3: state = Approach(); break;
    case 4: state = Hold(); break;
    case 5: state = SwitchWait(); break;
    case 6: state = WaitInSlot(); break;
    default:
      Order(orderTarget, lookTarget, speed, valid);
      return true;
  }
  Order(orderTarget, lookTarget, speed, valid);
  return false;
}

// --- The release runs -------------------------------------------------------------------

SupportAttack3rdManRelease::SupportAttack3rdManRelease() : lastSearchTick(MATCH_tick()) {}

bool SupportAttack3rdManRelease::ShouldAbort() const {
  if (BeyondOffsideLine()) return true;
  AiPlayers& players = *AI_players();
  const float G = TEAM_attackedGoalLineZ(players.Side(player));
  return SIM_abs(players.Position(player).z) > SIM_abs(G) - kReleaseGoalMargin;
}

bool SupportAttack3rdManRelease::IsRunAligned() const {
  const AiAttackSupport* s = AIATK_get();
  // Too slow a ball player counts as not aligned, whatever his direction.
  if (!s || s->speedNorm <= 0.6f) return false;
  const COORD3 at = AI_players()->Position(player);
  const float dx = target.x - at.x, dz = target.z - at.z;
  const float d = MATH_approxLength2D(dx, dz);
  const float v = MATH_approxLength2D(s->smoothedVelocity.x, s->smoothedVelocity.z);
  // Guards the division below when the runner is on his target or the velocity is zero.
  if (d <= 0 || v <= 0) return false;
  // A cosine above 0.5: the way to the target and the smoothed velocity lie within about 60
  // degrees of each other.
  return (dx * s->smoothedVelocity.x + dz * s->smoothedVelocity.z) / (d * v) > 0.5f;
}

bool SupportAttack3rdManRelease::FindSpace() {
  const std::int32_t now = MATCH_tick();
  // After a search at tick 100 the answer is true without searching up to tick 110, and the last
  // target stands; tick 111 searches again. The constructor sets the tick, so a new run waits just
  // as long for its first search.
  if (lastSearchTick + 10 >= now) return true;
  lastSearchTick = now;
  AiAttackSupport* s = AIATK_get();
  if (!s) return false;
  AiPlayers& players = *AI_players();
  const Player* K = AI_playerInControl();
  COORD3 Q{0, 0, 0};
  if (K) {
    const COORD3 kp = players.Position(K);
    // Where the man in control would be after 15 steps of the smoothed velocity. With nobody in
    // control Q is not used.
    Q = {kp.x + 15 * s->smoothedVelocity.x, 0, kp.z + 15 * s->smoothedVelocity.z};
  }
  const COORD3 at = players.Position(player);
  const SpaceEntry* best = nullptr;
  float bestScore = -1;
  for (int i = 0; i < s->spaceInfo.count; ++i) {
    const SpaceEntry& e = s->spaceInfo.entries[i];
    // A score of exactly 240 is accepted, and of equal scores the first entry wins.
    if (e.score < kReleaseMinScore || !(e.score > bestScore)) continue;
    if (SIM_abs(e.point.x - at.x) > kReleaseSpotReach || BoxSqXZ(e.point, target) > kReleaseTargetReachSq) continue;
    if (!s->IsSpotUnclaimed(player, e.point) || s->overlapRunners.Conflicts(player, e.point)) continue;
    if (K && AiAttackSupport::IsLaneBlocked(at, e.point, Q, kReleaseLaneRadius)) continue;
    best = &e;
    bestScore = e.score;
  }
  if (best) {
    target = best->point;
  } else {
    // With no gap found he keeps his x and aims 96 past the offside line: for a side attacking +z
    // and a line at 1500, z is 1596.
    target.z = TEAM_getOffsideLine(players.Side(player)) + 96 * SUPPORT_forward(player);
  }
  // This fallback point has not passed the claim and lane tests yet, so they run on the final
  // target; failing either one ends the run phase.
  if (!s->IsSpotUnclaimed(player, target)) return false;
  return !(K && AiAttackSupport::IsLaneBlocked(at, target, Q, kReleaseLaneRadius));
}

std::int32_t SupportAttack3rdManRelease::Wait() {
  if (ShouldAbort()) {
    counter = 0;
    return kStateOver;
  }
  if (!DelayPassed(kWaitCurve)) return 0;
  movePoint = AI_players()->Position(player);
  return 3;
}

std::int32_t SupportAttack3rdManRelease::Run() {
  // FindSpace may move the target, so it has to run before the distance to it is measured.
  if (!ShouldAbort() && FindSpace()) {
    if (BoxSqXZ(AI_players()->Position(player), target) >= kReleaseFarSq && IsRunAligned()) return 3;
    // Ticks count when he is within 320 of the target or not aligned; a far, aligned run goes on
    // uncounted. The 181st counted tick sends him to the hold state.
    if (++counter <= kRunTicks) return 3;
  }
  counter = 0;
  return 4;
}

std::int32_t SupportAttack3rdManRelease::Hold() { return DelayPassed(kHoldCurve) ? kStateOver : 4; }

void SupportAttack3rdManRelease::Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  const COORD3 ball = BALL_state().position;
  const COORD3 at = players.Position(player);
  const float top = players.MaxSpeed(player);
  movePoint = target;
  *orderTarget = target;
  *lookTarget = ball;
  *valid = true;
  switch (state) {
    // Keeps his present speed while he waits, but at least 3.
    case 0: *speed = players.Speed(player) > 3.0f ? players.Speed(player) : 3.0f; break;
    case 3: {
      const float G = TEAM_attackedGoalLineZ(players.Side(player));
      const float d2 = BoxSqXZ(at, target);
      std::int32_t tick = 0;
      COORD3 point{0, 0, 0};
      const bool pending = startController && AI_ballControl()->TouchClaim(startController, &tick, &point);
      // Nearly there and well ahead of the ball, he eases off. With him 500 from the goal line and
      // the ball 700 from it, 700 exceeds 644 and he slows, unless the starting controller has a
      // touch claim. This branch leaves the order valid and his eyes on the ball.
      if (SIM_abs(G - ball.z) > SIM_abs(G - at.z) + 144 && d2 < kCrossApproachSq && !pending) {
        *speed = 4.5f;
        break;
      }
      *speed = top;
      if (const Player* K = AI_playerInControl()) {
        const COORD3 kp = players.Position(K);
        // 0 when the man in control faces the runner directly, 0.25 when the runner is square to
        // him, 0.5 when he is right behind.
        const float t = MATH_absWrappedTurns(players.Facing(K) - AIMATH_headingBetween(&kp, &at));
        // Seen by the man on the ball, near his target and far from him.
        if (!armRaised && t < 0.25f && d2 < kReleaseArmNearSq && BoxSqXZ(at, kp) > kReleaseArmFarSq) {
          armRaised = true;
          players.RaiseArm(player, kCallForBallTicks);
        }
        // Applies while the runner is at most about 144 farther from the target's depth than the
        // man in control; one farther back keeps top speed to catch up.
        if (SIM_abs(target.z - at.z) < SIM_abs(target.z - kp.z) + 144) {
          // How far the ball lies behind the man in control in depth, or 0 when it is nearer the
          // goal line than he is.
          const float P = SIM_abs(G - ball.z) < SIM_abs(G - kp.z) ? 0 : SIM_abs(ball.z - kp.z);
          const float a = AIMATH_mapRangeClamped(t, 0.25f, 0.5f, 8.75f, 4.5f);
          const float b = AIMATH_mapRangeClamped(t, 0.25f, 0.5f, 6.0f, 4.5f);
          *speed = AIMATH_mapRangeClamped(P, 240, 720, a, b);
        }
      }
      // Shifts his gaze from the ball at speed 4.5 to the target at 8.75. It uses the speed before
      // the cap below: at 8.75 he looks fully at the target even if his own top speed is lower.
      const float u = (*speed - 4.5f) / 4.25f;
      *lookTarget = {ball.x + (target.x - ball.x) * u, ball.y + (target.y - ball.y) * u, ball.z + (target.z - ball.z) * u};
      *valid = false;
      break;
    }
    case 4: *speed = 4.5f; break;
    default: *speed = 3.0f; break;
  }
  if (*speed > top) *speed = top;
}

bool SupportAttack3rdManRelease::GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  if (ShouldStop()) return true;
  switch (state) {
    case 0: state = Wait(); break;
    case 3: state = Run(); break;
    case 4: state = Hold(); break;
    default:
      Order(orderTarget, lookTarget, speed, valid);
      return true;
  }
  Order(orderTarget, lookTarget, speed, valid);
  return false;
}
