// Task 4: an attacker without the ball makes a run into space ahead, along
// the offside line, into support near the next touch or wide away from the
// ball, ending it when it no longer makes sense.
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

using namespace offball;

namespace {

// One record per slot of the player pool, reached through ATTACK_fields. Records outlive the task
// and are cleared only by ATTACK_resetMatch.
AttackRunFields g_runs[kPool];
// Borrowed. While it is null ATTACK_contestDue answers false, which keeps StartContest from
// reading it.
const RunningContestTable* g_contests = nullptr;
constexpr const char* kAttackTag = SSRAND_TAG(PLAYERTASK_attack);
// In turns: 40 degrees.
constexpr float kContestAlign = 0.11111111f;
constexpr float kContestReach = 64;
// His own locomotion comes back over this many ticks when the contest ends.
constexpr float kContestEndBlend = 8;

bool OnMoveGroup(const Player* p) { return p->actor && p->actor->IsCurrentMoveGroup(); }

// Plays the contest pair on both; true when it started.
bool StartContest(Player* p, Player* o) {
  // Bearing of the opponent relative to the runner's direction of travel, wrapped so that 0 means
  // straight ahead.
  const float rel = MATH_wrapTurns(p->GetHeadingToPlayer(o) - p->actor->direction);
  const std::int32_t n = g_contests->classCount;
  if (n <= 0) return false;
  // Spreads -0.5 to 0.5 evenly over the classes: with 8 classes a bearing of 0.25 gives 0.75 * 8 =
  // 6. A bearing of exactly 0.5 would give 8, which the clamp below brings back to 7.
  std::int32_t cls = SIM_floatToInt((rel + 0.5f) * float(n));
  cls = cls < 0 ? 0 : (cls >= n ? n - 1 : cls);
  // Checked before the random draw, so an empty class neither divides by zero nor uses up a
  // number.
  const std::int32_t count = g_contests->pairCounts[cls];
  if (count <= 0) return false;
  const RunningContestPair& pair =
      g_contests->pairs[cls][SSRand::Next(kAttackTag, 677) % std::uint32_t(count)];
  const std::int32_t now = SIM_now();
  struct Side {
    Player* who;
    const MOVERT::CannedSequence* seq;
    std::uint8_t mirror;
  } sides[2] = {{p, pair.runner, pair.runnerMirror}, {o, pair.opponent, pair.opponentMirror}};
  for (const Side& s : sides) {
    AttackRunFields& f = ATTACK_fields(s.who);
    // Stamped even for a side that has no sequence, so both players wait out the gap before
    // another contest.
    f.lastContestTick = now;
    if (!s.seq) continue;
    s.who->actor->PlayCannedSequence(s.seq, s.who->actor->direction, 0, 1, 8, s.mirror != 0, nullptr, nullptr, 0, 0,
                                     0);
    // While this is set PLAYERTASK_attack does not steer the runner; it clears the flag once
    // contestEndTick is reached.
    f.contestWait = 1;
    f.contestEndTick = now + SIM_floatToInt(s.seq->GetDuration());
  }
  return true;
}
// Shared record for a null player or one outside the pool, so that ATTACK_fields can return a
// reference. Its contents belong to no player.
AttackRunFields g_spareRun;

// The run's tuning, bound to the engine's variables at start-up.
struct AttackSettings {
  float closeSupport, spaceMod, distanceMod, fosX, fosZ, fosAngle;
  float oflX, oflZ, oflBoxX, oflSafe, oflSpace, oflTowardGoal, oflAvail, oflBoxPostZ, wingX;
};

// Built afresh on each call, so a changed tunable counts from the next query. The values are
// matched to the struct's fields by position: reordering either list alone would mix them up.
AttackSettings Tuning() {
  const GameTunables& g = GAME_tunables();
  return AttackSettings{g.support[0], g.support[1], g.support[2], g.support[3], g.support[4], g.support[5],
                        g.ofl[0],     g.ofl[1],     g.ofl[2],     g.ofl[4],     g.ofl[6],     g.ofl[7],
                        g.ofl[8],     g.ofl[9],     g.support[6]};
}

// An angle in turns moved into [0, 1).
float UnitTurns(float a) {
  // For example -0.25 becomes 0.75. The fan search needs offsets that only grow from its starting
  // edge.
  const float w = MATH_wrapTurns(a);
  return w < 0 ? w + 1 : w;
}
int CompareFloats(float a, float b) { return a > b ? 1 : (a < b ? -1 : 0); }

bool OpenPlay() { return GAME_flow().gameState == GS_IN_PLAY; }

// The offside line the player's side runs against.
float OffsideLine(const Player* p) {
  // The line is kept on the opposing team's record. Without an opponent it is 0, the middle of the
  // pitch.
  const TEAM_DEF_T* other = p->team ? p->team->opponent : nullptr;
  return other ? other->offsideLine : 0.0f;
}

// The possessor comes before the controller; null when the ball has neither.
const Player* Carrier() {
  const BALL_STATE_DEF& b = BALL_state();
  return b.possessor ? b.possessor : b.controller;
}

bool ChosenReceiver(const Player* p) { return BALL_state().passReceiver == p; }

// The next touch (or, with none, the current pass's target and tick).
bool NextTouch(COORD3* point, std::int32_t* tick) {
  const Player* who = nullptr;
  if (BALL_getNextTouch(&who, tick, point, false)) return true;
  const BALL_STATE_DEF& b = BALL_state();
  // The kick must still be in flight for the receiver to count. His present position one tick
  // ahead then stands for the touch, which keeps the tick later than now for callers that divide
  // by the difference.
  if (b.passReceiver && (b.status & BALLSTATUS_KICK_IN_FLIGHT)) {
    *point = b.passReceiver->Position();
    *tick = SIM_now() + 1;
    return true;
  }
  return false;
}

// Acts only when the player is within 288 of the ball and his target is within 288 of it across
// the pitch. The target then moves 384 from the ball toward and past the middle: with the ball at
// x 100 it becomes -284.
void KeepLaneFromBall(Player* p, AttackRunFields& f) {
  const COORD3 ball = BALL_state().position;
  if (GroundDistanceSq(p->Position(), ball) <= 288.0f * 288.0f && Abs(f.runTarget.x - ball.x) <= 288) {
    f.runTarget.x = ball.x > 0 ? ball.x - 384 : (ball.x < 0 ? ball.x + 384 : ball.x);
  }
}

// Clearing runLeg makes the next called run count as a first leg again in PLAYER_noteCalledRunLeg.
void ToPositioning(Player* p, AttackRunFields& f) {
  f.runLeg = 0;
  f.runKind = 3;
  PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
}

// The order of the tests matters. Match state, possession and arrival can end a run at any time; a
// carrier who is holding the ball then keeps it alive, and only without one do the offside, pitch
// edge and collision tests count.
bool EndOfRun(Player* p, const AttackRunFields& f) {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* carrier = Carrier();
  if (!OpenPlay() || p->slot == 0 || p->controller) return true;
  if (carrier && carrier->slot == 0) return true;
  if (b.lastPossessionSide != p->Side()) return true;
  // Kinds 1, 5 and 6 go on while an opponent controls the ball, as long as this side was the last
  // in possession.
  if (f.runKind != 1 && f.runKind != 5 && f.runKind != 6 && b.controller && IsOpponent(b.controller, p)) return true;
  // The receiver of a pass on its way leaves the run to take it.
  if (!carrier && ChosenReceiver(p)) return true;
  // Kind 6 is left out because its target follows the next touch and is worked out again every
  // tick, so reaching it does not finish the run.
  if (f.runKind != 6 && GroundDistanceSq(p->Position(), f.runTarget) < 32.0f * 32.0f) return true;
  if (b.controller && DRIBBLE_isHolding(b.controller)) return false;
  if (!ChosenReceiver(p)) {
    // How far past the line he may stray: a fraction of 0.5 gives (48 + 24) / 2 = 36, and 18 for
    // kind 3. A fraction of 1 gives 12, one of 0 gives 60.
    float m = ClampTo((1 - p->GetAttributeFraction(32, false)) * 96 + 24, 24, 120) * 0.5f;
    if (f.runKind == 3) m *= 0.5f;
    // The attack sign makes "beyond the line" positive for either direction of play.
    if ((p->Position().z - OffsideLine(p)) * p->GetAttackSign() > m) return true;
  }
  const PitchConstants& k = PITCH_constants();
  const COORD3 at = p->Position();
  if (Abs(at.x) > k.halfWidth - 8 || Abs(at.z) > k.halfLength - 8) return true;
  // The zone in front of either goal: within 336 of the goal line and 288 of the middle.
  if (Abs(at.z) > k.halfLength - 336 && Abs(at.x) < 288) return true;
  const float n = float(p->taskTicks);
  switch (f.runKind) {
    // These kinds ignore a collision course for their first 51 ticks; the default kinds do so only
    // up to tick 6.
    case 1:
    case 2:
      return !(n < 51 || !ATTACK_isOnCollisionCourse(p));
    case 7:
      if (n > 6.25f && ATTACK_isOnCollisionCourse(p)) return true;
      return !ChosenReceiver(p);
    default:
      return !(n <= 6.25f || !ATTACK_isOnCollisionCourse(p));
  }
}

// Exit routine of task 4. It turns faceBall back on because a kind 2 run switches it off while the
// target is far away.
void AttackExit(Player* p) {
  if (p->actor) p->actor->faceBall = 1;
  ATTACK_fields(p).runState = 1;
}

}  // namespace

// The index is the player's offset in the pool, so the pointer must come from that pool or be
// null.
AttackRunFields& ATTACK_fields(const Player* p) {
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  return n >= 0 && n < kPool ? g_runs[n] : g_spareRun;
}

namespace {

constexpr std::int32_t kArmUpHoldTicks = 30;
constexpr float kArmUpBlend = 20;

void ArmUpCall(Player* p) {
  const MOVERT::MoveGroup* g = PLAYERS_group(PG_ARM_UP);
  if (!p || !p->actor || !g || !p->actor->IsCurrentMoveGroup() || p->actor->IsDribbling()) return;
  // The arm is tested again after the start, so lowering is scheduled only if it really went up.
  // With the arm already raised, the group is not restarted and only the lowering is scheduled.
  if (!PLAYER_isArmRaised(p)) p->actor->StartMoveGroup(g, kArmUpBlend);
  if (PLAYER_isArmRaised(p)) p->SetTimedCallback(&PLAYER_lowerArm, kArmUpHoldTicks);
}

}  // namespace

void ATTACK_armUp(Player* p, std::int32_t ticks) { PLAYER_raiseArm(p, ticks); }

// The conditions are tested when the callback fires, not now: a player who is dribbling by then
// does not raise his arm.
void ATTACK_scheduleArmUp(Player* p, std::int32_t ticks) {
  if (p) p->SetTimedCallback(&ArmUpCall, ticks);
}

void ATTACK_resetMatch() {
  for (AttackRunFields& f : g_runs) f = AttackRunFields{};
  g_spareRun = AttackRunFields{};
}

namespace offball {
void InstallAttackTask() {
  ATTACK_resetMatch();
  PLAYER_setTaskRoutines(kTaskAttack, PLAYERTASK_attack, AttackExit);
}
}  // namespace offball

// Keeps the pointer only, so the table must outlive its use here; null switches contests off.
void ATTACK_connectContestTable(const RunningContestTable* table) { g_contests = table; }

// Also guards StartContest: true implies a connected table and an actor on both players. The
// random test comes last, after the conditions on position and movement.
bool ATTACK_contestDue(const Player* p, const Player* o) {
  if (!g_contests || !p || !o || !p->actor || !o->actor) return false;
  const std::int32_t now = SIM_now();
  // Only in the attacking half.
  if (!OnMoveGroup(p) || p->Position().z * p->GetAttackSign() <= 0) return false;
  if (now - ATTACK_fields(p).lastContestTick < kContestGapTicks) return false;
  // The opponent must be positioning, on a move group and past his own gap since his last contest.
  if (o->task != kTaskPosition || !OnMoveGroup(o) || now - ATTACK_fields(o).lastContestTick < kContestGapTicks)
    return false;
  if (GroundDistanceSq(p->Position(), o->Position()) > kContestReach * kContestReach) return false;
  const ORBAActor* a = p->actor;
  const ORBAActor* b = o->actor;
  // Both must run roughly the way they face, and the third test wants them running the same way,
  // so an opponent coming toward him is ruled out.
  if (MATH_absWrappedTurns(a->direction - a->facing) > kContestAlign) return false;
  if (MATH_absWrappedTurns(b->direction - b->facing) > kContestAlign) return false;
  if (MATH_absWrappedTurns(a->direction - b->direction) > kContestAlign) return false;
  // The remainder must exceed the constant, so a larger constant means fewer contests.
  return SSRand::Stable(3).value % 100 > kContestPercentAbove;
}

namespace {
// Sets a computer player off on his run toward the run target: his own
// locomotion turned toward it unless he already runs, the kind and counter
// task 4 steers by, then task 4 and event 115.
void SetOffOnRun(Player* p) {
  AttackRunFields& f = ATTACK_fields(p);
  ORBAActor* a = p->actor;
  if (p->task != kTaskAttack) {
    // Prefers the player's base group and falls back to the one he is on; with neither, the
    // animation is left alone and the run still starts.
    const MOVERT::MoveGroup* own = p->baseMoveGroup ? p->baseMoveGroup : a->moveGroup;
    const float heading = p->GetHeadingTo(f.runTarget);
    const float speed = a->speed < kAfterPassStartSpeed ? kAfterPassStartSpeed : a->speed;
    if (own) {
      // The offset turns his travel toward the target while he keeps his facing, and the phase is
      // carried over so the stride goes on in step. A null instance leaves the old animation
      // playing.
      MOVERT::SeqInstPtr run =
          MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(own, MATH_wrapTurns(heading - a->facing), speed, a->phase);
      if (run) a->PlaySequence(run, a->facing, 8, nullptr, nullptr, 0, 0, 0);
    }
  }
  const std::int32_t reactions = p->GetAttribute(32, false);
  // runCounter is what the default branch of PLAYERTASK_attack spends, one per tick, while he
  // waits at the offside line. Kind 4 becomes kind 3 with a fixed count; the others take a share
  // of attribute 32.
  if (f.runKind == 4) {
    f.runKind = 3;
    f.runCounter = kAfterPassKind4Counter;
  } else {
    if (f.runKind != 5 && f.runKind != 6) f.runKind = 1;
    f.runCounter = reactions * kAfterPassCounterPercent / 100;
  }
  f.runActive = 1;
  if (p->task != kTaskAttack) PLAYER_setTask(p, kTaskAttack, false, 0, 0, nullptr);
  a->SetTargetPosition(f.runTarget, 1);
  const AfterPassRunFields notice{p, p->team ? p->team->index : 0};
  EVENTBUS_send(115, &notice, sizeof notice);
}
}  // namespace

// runTarget and runKind must be set beforehand, since SetOffOnRun reads both.
bool PLAYER_startAfterPassRun(Player* p) {
  if (!p || !p->actor) return false;
  AttackRunFields& f = ATTACK_fields(p);
  // Cleared before the refusals below, so a request that is turned down is still used up.
  f.postPass = 0;
  if (p->controller || p->task == kTaskInjured || p->taskCountdown > kAfterPassHoldLimit) return false;
  SetOffOnRun(p);
  return true;
}

// Calls during the same run alternate 1, 2, 1; a call outside task 4 gives 1.
void PLAYER_noteCalledRunLeg(Player* p) {
  if (!p) return;
  AttackRunFields& f = ATTACK_fields(p);
  f.runLeg = p->task == kTaskAttack && f.runLeg == 1 ? 2 : 1;
}

bool PLAYER_startCalledRun(Player* p, const COORD3& target) {
  if (!p || !p->actor) return false;
  // Must come before SetOffOnRun, which puts the player on task 4 and would make a first leg look
  // like a second.
  PLAYER_noteCalledRunLeg(p);
  ATTACK_fields(p).runTarget = target;
  SetOffOnRun(p);
  return true;
}

// Only notes the request: the run in progress and its target stay as they are, and a later call
// replaces an earlier one.
void PLAYER_markAttackRun(Player* p, const COORD3& target, std::int32_t kind) {
  if (!p) return;
  AttackRunFields& f = ATTACK_fields(p);
  f.pendingRun = 1;
  f.pendingTarget = target;
  f.pendingKind = kind;
}

void ATTACK_startRun(Player* p, const COORD3& point, std::int32_t, std::int32_t percent) {
  // These states would end the run again in EndOfRun, so it is not started.
  if (!p || !p->actor || !OpenPlay() || p->slot == 0 || p->controller) return;
  if (p->task == kTaskDribble || p->task == kTaskFirstTouch || p->taskCountdown > 0) return;
  if (INJURY_typeOf(p) == INJURY_INJURED) return;
  // Arrival counts at 32, so a target within 48 leaves hardly any run.
  if (GroundDistanceSq(p->Position(), point) <= 48.0f * 48.0f) return;
  AttackRunFields& f = ATTACK_fields(p);
  f.runActive = 1;
  f.runTarget = point;
  f.runKind = ChosenReceiver(p) ? 3 : 7;
  f.runCounter = percent * p->GetAttribute(32, false) / 100;
  PLAYER_setTask(p, kTaskAttack, false, 0, 0, nullptr);
  p->actor->SetTargetPosition(point, 1);
}

// Predicts from both present velocities whether the gap to the carrier falls to 160 within 25
// ticks. With the carrier 400 away and closing at 10 per tick, the closest approach is at tick 40
// and the gap reaches 160 at tick 24, so the answer is true.
bool ATTACK_isOnCollisionCourse(const Player* p) {
  const Player* c = Carrier();
  if (!p || !c || c == p || !p->actor || !c->actor) return false;
  const COORD3 a = p->Position(), b = c->Position();
  const float dx = a.x - b.x, dz = a.z - b.z;
  const float d2 = dx * dx + dz * dz;
  // 640 squared; farther pairs are not examined.
  if (d2 > 409600) return false;
  const COORD3 va = p->actor->ComputeVelocity(), vb = c->actor->ComputeVelocity();
  const float vx = va.x - vb.x, vz = va.z - vb.z;
  const float vv = vx * vx + vz * vz;
  const float dv = dx * vx + dz * vz;
  // Time of closest approach. With almost no relative movement it is set to 0, which the t > 0
  // test below turns into false.
  const float t = vv < 0.001f ? 0 : -dv / vv;
  const float cx = dx + t * vx, cz = dz + t * vz;
  if (!(cx * cx + cz * cz < 25600 && t > 0 && t < 200)) return false;
  // The earliest time the gap is 160.
  const float qa = vv, qb = 2 * dv, qc = d2 - 25600;
  const float disc = qb * qb - 4 * qa * qc;
  float hit = -1;
  if (qa > 0 && disc >= 0) {
    const float r = MATH_sqrtf(disc);
    const float t1 = (-qb - r) / (2 * qa), t2 = (-qb + r) / (2 * qa);
    // The smaller root is when the gap first shrinks to 160; it is negative if they are already
    // closer, and then the second root is used.
    hit = t1 >= 0 ? t1 : (t2 >= 0 ? t2 : -1);
  }
  return hit >= 0 && hit < 25;
}

// Looks from the point into a fan centred on heading, splits it at the bearings of nearby players
// from both teams and picks the middle of the best gap. With nobody in the fan it returns 0 and
// leaves out alone, so the caller needs its own fallback.
std::int32_t ATTACK_findFreeDirection(const Player* p, const COORD3& point, float heading, float* out) {
  const AttackSettings t = Tuning();
  const BALL_STATE_DEF& b = BALL_state();
  const float start = UnitTurns(heading - t.fosAngle);
  const float width = 2 * t.fosAngle;
  float angles[11];
  std::int32_t n = 0;
  for (int side = 0; side < 2; ++side) {
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      const Player* q = team.players[i];
      if (!q || q == p || q == b.possessor || q == b.controller || q->taskCountdown > 0) continue;
      const COORD3 at = q->Position();
      if (Abs(at.x - point.x) > t.fosX || Abs(at.z - point.z) > t.fosZ) continue;
      // Measured from the fan's starting edge. With heading 0 and a half angle of 0.1 the edge is
      // 0.9 and the width 0.2; a player at bearing 0.05 gets 0.15 and lies inside.
      const float rel = UnitTurns(MATH_atan2Turns(at.x - point.x, at.z - point.z) - start);
      if (rel > width) continue;
      bool merged = false;
      for (int k = 0; k < n; ++k)
        if (Abs(angles[k] - rel) < 0.0001f) merged = true;
      if (!merged && n < 11) angles[n++] = rel;
    }
  }
  if (n == 0) return 0;
  AI_insertionSort(angles, n, CompareFloats);
  float best = -1e30f, bestMid = heading;
  float prev = 0;
  // n bearings make n + 1 gaps; the last one ends at the far edge of the fan.
  for (int k = 0; k <= n; ++k) {
    const float next = k < n ? angles[k] : width;
    const float g = (next - prev) * 0.5f;
    const float mid = UnitTurns(start + prev + g);
    // The deviation is at most 0.5, so 0.51 minus it stays positive and shrinks as the gap lies
    // farther from the heading. Half the gap's width adds to the score; on a tie the earlier gap
    // stays.
    const float score = Abs(0.51f - MATH_absWrappedTurns(heading - mid)) * t.distanceMod + t.spaceMod * g;
    if (score > best) {
      best = score;
      bestMid = mid;
    }
    prev = next;
  }
  *out = bestMid;
  return 1;
}

// Picks the x in the middle of the best gap between players near the line, and a z on the line or
// somewhat behind it.
void ATTACK_offsideLineSpot(const Player* p, COORD3* out) {
  const AttackSettings t = Tuning();
  const PitchConstants& k = PITCH_constants();
  float z0 = OffsideLine(p);
  COORD3 P{0, 0, 0};
  std::int32_t tick = 0;
  const bool touch = NextTouch(&P, &tick);
  const COORD3 at = p->Position();
  const float sign = p->GetAttackSign();
  const float goalLine = sign * k.halfLength;
  float xLo, xHi, zLo, zHi;
  if (Abs(P.z) <= t.oflBoxPostZ || Abs(at.x) > t.wingX) {
    xLo = at.x - t.oflX, xHi = at.x + t.oflX;
    zLo = z0 - t.oflZ, zHi = z0 + t.oflZ;
  } else {
    xLo = -t.oflBoxX, xHi = t.oflBoxX;
    zLo = goalLine - 2 * t.oflZ, zHi = goalLine + 2 * t.oflZ;
    // Near goal the line may not lie closer than oflZ to the goal line; multiplying by sign makes
    // the test work at both ends.
    const float limit = goalLine - sign * t.oflZ;
    if ((z0 - limit) * sign > 0) z0 = limit;
  }
  // Drops him back by up to 80: a fraction of 0.5 gives 40.
  z0 -= sign * p->GetAttributeFraction(32, false) * 80;
  float xs[11];
  std::int32_t n = 0;
  for (int side = 0; side < 2; ++side) {
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      const Player* q = team.players[i];
      if (!q || q == p || q->taskCountdown > 0) continue;
      const COORD3 qa = q->Position();
      if (qa.x < xLo || qa.x > xHi || qa.z < Min(zLo, zHi) || qa.z > (zLo > zHi ? zLo : zHi)) continue;
      // Someone beyond the touchline counts as standing on it, so no gap gets a negative width.
      const float x = ClampTo(qa.x, -k.halfWidth, k.halfWidth);
      bool merged = false;
      for (int m = 0; m < n; ++m)
        if (Abs(xs[m] - x) < 0.0001f) merged = true;
      if (!merged && n < 11) xs[n++] = x;
    }
  }
  AI_insertionSort(xs, n, CompareFloats);
  const float width = 2 * k.halfWidth;
  // Ticks until the next touch; at zero or below only the space is scored.
  const std::int32_t c = touch ? tick - SIM_now() : 0;
  const float topSpeed = p->actor && p->actor->maxSpeed > 0 ? p->actor->maxSpeed : 1;
  float best = -1e30f, bestX = at.x;
  // The touchlines close the outer gaps. With nobody in the box there is one gap across the whole
  // pitch, and its middle is x 0.
  float prev = -k.halfWidth;
  for (int m = 0; m <= n; ++m) {
    const float next = m < n ? xs[m] : k.halfWidth;
    const float g = (next - prev) * 0.5f;
    const float x = prev + g;
    float score = t.oflSpace * g * t.oflSafe;
    if (c > 0) {
      // With the next touch out wide, spots far from the middle score higher; otherwise those near
      // the middle do.
      const float w = Abs(P.x) > t.wingX ? Abs(x) : width - Abs(x);
      score += w * t.oflTowardGoal / width;
      const float dist = MATH_sqrtf(GroundDistanceSq(at, COORD3{x, 0, z0}));
      const std::int32_t need = SIM_floatToInt(dist / topSpeed + 0.5f);
      // Rewards arriving early by the share of time left over: 20 ticks needed out of 50 gives 0.6
      // of oflAvail. A spot he can't reach in time gets nothing here.
      if (need < c) score += float(c - need) * t.oflAvail / float(c);
    }
    if (score > best) {
      best = score;
      bestX = x;
    }
    prev = next;
  }
  *out = COORD3{bestX, 0, z0};
}

// Returns 1 when it has handed the player to another task and 0 while he stays on the run. Taking
// the ball comes before a contest in progress, and the end of the run is tested before a new
// contest may start.
std::int32_t PLAYERTASK_attack(Player* p) {
  if (!p || !p->actor) return 0;
  ORBAActor* a = p->actor;
  AttackRunFields& f = ATTACK_fields(p);
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  const float line = OffsideLine(p);
  if (f.contestWait && now >= f.contestEndTick) {
    a->RestartLocomotion(kContestEndBlend);
    f.contestWait = 0;
  }
  // The chosen receiver of the last pass, and his side's designated taker
  // of a loose ball, leave the run to take the ball.
  if (ChosenReceiver(p) || LBE::DesignatedTaker(p->Side()) == p) {
    DRIBBLE_enterTouchState(p, 0);
    return 1;
  }
  if (f.contestWait) return 0;
  if (EndOfRun(p, f)) {
    ToPositioning(p, f);
    return 1;
  }
  // The tests run left to right, so a pair is drawn only when a contest is due.
  if (Player* o = PLAYER_findNearestOpponent(p); o && ATTACK_contestDue(p, o) && StartContest(p, o)) return 0;
  COORD3 T = f.runTarget;
  float accel = LOCO_getAcceleration(a->speed, p);
  float s = a->speedLimit;
  const float top = PLAYER_getMaxSpeed(p);
  switch (f.runKind) {
    case 1: {
      // Kind 1 lasts a single tick: it stretches the target to 1920 units along the present
      // heading and carries on as kind 2.
      f.runTarget = Along(p->Position(), 1920, p->GetHeadingTo(f.runTarget));
      s = top;
      f.runKind = 2;
      const bool near = GroundDistanceSq(p->Position(), f.runTarget) <= 144.0f * 144.0f;
      if (near || top < 6) {
        a->FaceTowards(b.position);
      } else {
        a->FaceTowards(f.runTarget);
      }
      T = f.runTarget;
      break;
    }
    case 2:
      KeepLaneFromBall(p, f);
      if (GroundDistanceSq(p->Position(), f.runTarget) <= 144.0f * 144.0f) {
        a->FaceTowards(b.position);
      } else {
        a->FaceTowards(f.runTarget);
        // Lets him run without watching the ball; AttackExit sets it again.
        a->faceBall = 0;
      }
      s = top;
      T = f.runTarget;
      break;
    case 5: {
      if (b.controller) a->FaceTowards(b.controller->Position());
      COORD3 P{0, 0, 0};
      std::int32_t t = 0;
      const bool touch = NextTouch(&P, &t);
      // The spot is worked out anew until 10 ticks before the touch, then the last one is kept.
      if (!touch || t - now > 10) {
        ATTACK_offsideLineSpot(p, &f.runTarget);
        T = f.runTarget;
        // The speed that gets him there together with the touch: 300 units in 60 ticks gives 5,
        // capped at his top speed.
        if (touch && t > now) s = Min(top, MATH_sqrtf(GroundDistanceSq(p->Position(), T)) / float(t - now));
      }
      break;
    }
    case 6: {
      COORD3 P{0, 0, 0};
      std::int32_t t = 0;
      NextTouch(&P, &t);
      // Also keeps the division below away from zero, since at least 5 ticks remain after this
      // return.
      if (t - now < 5) {
        ToPositioning(p, f);
        return 1;
      }
      if (b.controller) a->FaceTowards(b.controller->Position());
      const COORD3 here = p->Position();
      float h = AIMATH_headingBetween(&P, &here);
      // Starts at the direct heading from the touch to the player, which stays in use when no
      // direction is found.
      float free = h;
      if (ATTACK_findFreeDirection(p, P, h, &free)) h = free;
      f.runTarget = Along(P, Tuning().closeSupport, h);
      T = f.runTarget;
      if (t > 0) s = Min(top, MATH_sqrtf(GroundDistanceSq(p->Position(), T)) / float(t - now));
      break;
    }
    default: {
      const PitchConstants& k = PITCH_constants();
      // Keeps the target at least 288 short of either goal line.
      f.runTarget.z = ClampTo(f.runTarget.z, -(k.halfLength - 288), k.halfLength - 288);
      if (b.controller && !DRIBBLE_isHolding(b.controller)) KeepLaneFromBall(p, f);
      s = top;
      // Waits for the ball at the offside line: he drifts along it at 1.5 while the counter lasts,
      // then makes for the real target. Only the local T changes, so runTarget is still there
      // afterwards.
      if (b.passReceiver != p && Abs(p->Position().z - line) <= 48 && f.runCounter > 0) {
        a->FaceTowards(b.position);
        T.z = line;
        // Close to the waiting point, the target slips 64 sideways so that he keeps moving.
        if (GroundDistanceSq(p->Position(), T) <= 64.0f * 64.0f) T.x -= 64;
        s = 1.5f;
        --f.runCounter;
      } else if (GroundDistanceSq(p->Position(), T) <= 384.0f * 384.0f) {
        a->FaceTowards(b.position);
      } else {
        a->FaceTowards(T);
      }
      const float d2 = GroundDistanceSq(p->Position(), T);
      // Distant targets get a gentler build-up of speed: at most 0.05 beyond 1920 units and 0.1
      // beyond 960.
      if (d2 > 1920.0f * 1920.0f) {
        accel = Min(accel, 0.05f);
      } else if (d2 > 960.0f * 960.0f) {
        accel = Min(accel, 0.1f);
      }
      break;
    }
  }
  // Clamps the steering point only; the stored runTarget may still lie closer to the edge.
  PITCH_clampInside(&T.x, &T.z, 48);
  a->SetTargetPosition(T, 1);
  a->SetSpeedLimit(Min(a->maxSpeed, s));
  a->accelUp = accel;
  return 0;
}
