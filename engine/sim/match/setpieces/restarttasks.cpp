// The kick-off and throw-in decisions.
#include "engine/sim/match/setpieces/restarttasks.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/match/pitch.h"

namespace {

// Makes the decisions of a kick-off or throw-in as free functions that keep no state of their own
// between calls. Timing comes from the tick passed in, limits from Settings, the pitch constants
// and the values above each group, and chance from SSRand or a draw handed in. For the throw, a
// receiver becomes a target point through THROWIN_getTarget, which uses THROWIN_pullTarget and
// THROWIN_flightTicks; separate functions turn a distance into the final flight time and the clip.
// THROWIN_randomMove, THROWIN_keepMarkersGoalSide and THROWIN_faceTargets act on the actors
// directly, while the others just return an answer.
constexpr float kKickOffFacing = -0.194444f;
constexpr std::int32_t kKickOffUserTicks = 500;
constexpr std::int32_t kKickOffUserTicksNoSetPlay = 1500;
constexpr std::int32_t kKickOffComputerTicks = 250;
constexpr std::int32_t kThrowInMaxMissing = 30;
constexpr float kUnitsPerYard = 48;
constexpr float kThrowShortest = 576;
constexpr float kThrowNearGoalLongest = 2160;
constexpr float kThrowLongest = 1440;
constexpr float kBoxDepth = 864;
constexpr float kLeadSpeedCap = 6.5f;
constexpr float kStandingReceiverSpeed = 6;

}  // namespace

float KICKOFF_facing(std::int32_t end) { return MATH_wrapTurns(kKickOffFacing + (end == 1 ? 0.5f : 0.0f)); }

std::int32_t KICKOFF_waitTicks(bool controlled, bool setPlayFlag) {
  if (!controlled) return kKickOffComputerTicks;
  return setPlayFlag ? kKickOffUserTicks : kKickOffUserTicksNoSetPlay;
}

Player* KICKOFF_findPartner(const Player* taker) {
  if (!taker || !taker->team) return nullptr;
  const TEAM_DEF_T& t = *taker->team;
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i] && t.players[i] != taker && t.players[i]->task == PT_KICKOFF_PARTNER) return t.players[i];
  return nullptr;
}

// The offset from the ball is scaled by limit / d: with a limit of 30 yards (1440) and a target
// 1920 away, f is 0.75, so an offset of (-1152, 1536) becomes (-864, 1152). The height stays the
// target's own.
COORD3 THROWIN_pullTarget(const COORD3& ball, const COORD3& target) {
  const float limit = float(Settings::Instance().GetIntOr("THROW_IN_MAX", kThrowInMaxMissing)) * kUnitsPerYard;
  const float d = MATH_distanceXZ(ball, target);
  // The d <= 0 test also keeps the division below from meeting a zero distance.
  if (d <= limit || d <= 0) return target;
  const float f = limit / d;
  return COORD3{ball.x + (target.x - ball.x) * f, target.y, ball.z + (target.z - ball.z) * f};
}

namespace {

constexpr const char* kRandomMoveTag = "?throwin_doRandomMove@@YAXPAUPlayer@@PAU_THROWIN_INFO@@@Z";
constexpr std::int32_t kRandomMovePeriod = 45;
constexpr std::int32_t kRandomMoveStagger = 15;
constexpr float kRandomMoveStep = 120;
constexpr float kRandomMoveInset = 144;
constexpr float kRandomMoveNearest = 480;
constexpr float kRandomMoveFarthest = 1920;
constexpr float kRandomMoveLeash = 288;
constexpr float kRandomMoveFast = 4.5f;
constexpr float kRandomMoveSlow = 1.5f;
// The stable draw that changes every 100 ticks.
constexpr int kStable100Slot = 2;

}  // namespace

void THROWIN_randomMove(const Player* taker, Player* const receivers[3], const COORD3 spots[3], std::int32_t planned,
                        std::int32_t now) {
  // A negative tick would give a negative remainder and so a negative index into the receivers:
  // -15 would make k -1.
  if (!taker || now < 0) return;
  const std::int32_t phase = now % kRandomMovePeriod;
  if (phase % kRandomMoveStagger != 0) return;
  // Phases 0, 15 and 30 give k 0, 1 and 2; tick 60 has phase 15 and so moves receiver 1.
  const std::int32_t k = phase / kRandomMoveStagger;
  Player* r = receivers[k];
  if (!r || !r->actor) return;
  const std::uint32_t d = SSRand::Next(kRandomMoveTag, 0);
  // Maps the draw to -0.5 up to 0.499 of a turn; a remainder of 750 gives 0.25, a step straight
  // along +x.
  const float heading = float(d % 1000u) / 1000 - 0.5f;
  const COORD3 at = r->Position();
  const PitchConstants& pc = PITCH_constants();
  COORD3 to{at.x + kRandomMoveStep * MATH_sinTurns(heading), 0, at.z + kRandomMoveStep * MATH_cosTurns(heading)};
  const float maxX = pc.halfWidth - kRandomMoveInset, maxZ = pc.halfLength - kRandomMoveInset;
  // Clamping comes before the distance checks, so they judge the point he would really run to;
  // beside a line the step can be shorter than 120.
  to.x = to.x < -maxX ? -maxX : (to.x > maxX ? maxX : to.x);
  to.z = to.z < -maxZ ? -maxZ : (to.z > maxZ ? maxZ : to.z);
  const float fromTaker = MATH_distanceXZ(to, taker->Position());
  // A rejected step leaves his earlier target and speed limit as they were; he tries again 45
  // ticks later.
  if (fromTaker < kRandomMoveNearest || fromTaker > kRandomMoveFarthest) return;
  // Measured from his restart spot and not from where he is now, so repeated steps cannot add up
  // to a long drift.
  if (MATH_distanceXZ(to, spots[k]) > kRandomMoveLeash) return;
  bool fast = k == planned || k == 1;
  // Receivers 0 and 2 read the same stable value, so while it holds exactly one of them is fast:
  // an even value picks 2, an odd one picks 0.
  if (planned == 1 && k != 1) fast = k == ((SSRand::Stable(kStable100Slot).value % 2 == 0) ? 2 : 0);
  r->actor->SetTargetPosition(to, 1);
  r->actor->SetSpeedLimit(fast ? kRandomMoveFast : kRandomMoveSlow);
}

// With r spread evenly over 0-99 the shares are 70, 25 and 5 percent in the attacking half, and
// 50, 35 and 15 elsewhere.
std::int32_t THROWIN_plannedReceiver(std::int32_t r, bool attackingHalf) {
  if (attackingHalf) return r < 70 ? 0 : (r < 95 ? 1 : 2);
  return r < 50 ? 0 : (r < 85 ? 1 : 2);
}

Player* THROWIN_chooseReceiver(Player* taker, Player* planned) {
  if (!taker || !taker->team) return nullptr;
  TEAM_DEF_T& t = *taker->team;
  const COORD3 at = taker->Position();
  Player* best = nullptr;
  float bestD = 0;
  Player* last = nullptr;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    if (!q || q == taker) continue;
    last = q;
    if (!q->controller) continue;
    const COORD3 p = q->Position();
    const float d = MATH_approxLength2D(p.x - at.x, p.z - at.z);
    // The strict comparison lets the earlier player in the list win a tie.
    if (!best || d < bestD) {
      best = q;
      bestD = d;
    }
  }
  if (best) return best;
  if (planned) return planned;
  if (last) return last;
  // Reached only when the list holds nobody but the taker.
  return t.opponent ? TEAM_findNearestPlayerAny(t.opponent, at, -1, nullptr) : nullptr;
}

std::int32_t THROWIN_flightTicks(float distance) {
  return BALL_lobTicksByApex(COORD3{0, 0, 0}, COORD3{0, 0, distance}, distance / 10 + 48);
}

COORD3 THROWIN_getTarget(const Player* receiver, const COORD3& ball, bool lead, const COORD3* heldTarget,
                         std::int32_t* ticks) {
  // A held target replaces the receiver's position, but any lead below still follows the
  // receiver's own speed and direction. With neither, the ball's own spot is used.
  COORD3 at = heldTarget ? *heldTarget : (receiver ? receiver->Position() : ball);
  at = THROWIN_pullTarget(ball, at);
  const float d = MATH_distanceXZ(ball, at);
  const std::int32_t n = THROWIN_flightTicks(d);
  // The ticks belong to the pulled-in point, before any lead is added, because the lead itself
  // depends on this flight time.
  if (ticks) *ticks = n;
  const float speed = receiver && receiver->actor ? receiver->actor->speed : 0.0f;
  if (!receiver || !receiver->actor || (!lead && speed < kStandingReceiverSpeed)) return at;
  float run = 0, end = 0;
  PLAYER_accelerateTo(receiver, float(n), speed < kLeadSpeedCap ? speed : kLeadSpeedCap, &run, &end);
  // For a throw of 1000, a run of 700 is cut to 500, and then to 250 without lead.
  if (run > d / 2) run = d / 2;
  if (!lead) run /= 2;
  const float h = receiver->actor->GetMoveDirection();
  return COORD3{at.x + run * MATH_sinTurns(h), at.y, at.z + run * MATH_cosTurns(h)};
}

// The shortest and longest cases ignore targetTicks. A distance of 1800 near the goal takes the
// smaller of 1.25 times its own flight and targetTicks; elsewhere it gets the flight time of 1440.
std::int32_t THROWIN_throwTicks(float d, bool nearGoal, std::int32_t targetTicks) {
  if (d < kThrowShortest) return THROWIN_flightTicks(kThrowShortest);
  const float longest = nearGoal ? kThrowNearGoalLongest : kThrowLongest;
  if (d > longest) return THROWIN_flightTicks(longest);
  const std::int32_t own = SIM_floatToInt(1.25f * float(THROWIN_flightTicks(d)));
  return own < targetTicks ? own : targetTicks;
}

bool THROWIN_isNearGoal(const COORD3& ball, float goalZ) {
  // Positive inside the pitch for either goal: with goalZ 3000, a ball at z 2137 is 863 from the
  // line and counts, one at 2136 is 864 and does not.
  const float fromLine = goalZ > 0 ? goalZ - ball.z : ball.z - goalZ;
  return (goalZ > 0) == (ball.z > 0) && fromLine < kBoxDepth;
}

namespace {

constexpr float kMarkNearAttacking = 96;
constexpr float kMarkNearDefending = 240;
constexpr float kMarkGoalSide = 96;
constexpr float kMarkStep = 144;
constexpr float kMarkSpeed = 4.5f;
constexpr std::int32_t kMarkPeriod = 37;
constexpr float kWatchRunSpeed = 4.5f;
constexpr float kRunTowardGoalBeyond = 1200;
constexpr float kRunTowardGoal = 960;
constexpr float kRunTowardTakerBeyond = 480;

// The goal z a player attacks (a team defending end 1, at +z, attacks -z).
float ThrowAttackedGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  // A missing player or team falls back to the +z goal.
  return p && p->team && p->team->end == 1 ? -half : half;
}

}  // namespace

ThrowClipChoice THROWIN_throwClip(float d) {
  Settings& s = Settings::Instance();
  // With 15 and 25 yards set, the limits are 720 and 1200, so 1000 is a medium throw. If both keys
  // are missing both limits are 0, and every throw is long with whatever delay is set.
  if (d < float(s.GetIntOr("THROW_IN_SHORT", 0)) * kUnitsPerYard) return {"KI_THROW_IN", false, 0};
  if (d >= float(s.GetIntOr("THROW_IN_LONG", 0)) * kUnitsPerYard)
    return {"THROW_IN_LONG", true, s.GetIntOr("LONG_THROW_IN_DELAY", 0)};
  return {"THROW_IN_MED", true, s.GetIntOr("MED_THROW_IN_DELAY", 0)};
}

float THROWIN_markingDistance(bool receiverInAttackingHalf) {
  return receiverInAttackingHalf ? kMarkNearAttacking : kMarkNearDefending;
}

bool THROWIN_markerOutOfPlace(const COORD3& markerTarget, bool markerOnPitch, const COORD3& receiver, float goalZ,
                              bool receiverInAttackingHalf) {
  if (!markerOnPitch) return true;
  if (MATH_distanceXZ(markerTarget, receiver) > THROWIN_markingDistance(receiverInAttackingHalf)) return true;
  const float mine = goalZ - markerTarget.z, theirs = goalZ - receiver.z;
  // Compares depth along z only. With the goal at 2000 and the receiver at 1000, a marker's target
  // at 1096 leaves 904, which just passes; 1095 leaves 905 and fails.
  return (mine < 0 ? -mine : mine) > (theirs < 0 ? -theirs : theirs) - kMarkGoalSide;
}

// The step of 144 lies within the 240 marking distance but beyond the 96 one, so the marker of a
// receiver standing still in his attacking half is sent again at each check.
COORD3 THROWIN_markerSpot(const COORD3& receiverTarget, float goalZ) {
  const float half = PITCH_constants().halfLength;
  // Aiming 144 short of the goal line keeps the spot on the pitch side of it: a receiver 44 short
  // of this point sends his marker 100 past it, still 44 from the line.
  const COORD3 aim{0, 0, goalZ < 0 ? -(half - kMarkStep) : half - kMarkStep};
  const float d = MATH_distanceXZ(receiverTarget, aim);
  if (d <= 0) return COORD3{receiverTarget.x, 0, receiverTarget.z};
  const float f = kMarkStep / d;
  return COORD3{receiverTarget.x + (aim.x - receiverTarget.x) * f, 0, receiverTarget.z + (aim.z - receiverTarget.z) * f};
}

void THROWIN_keepMarkersGoalSide(Player* const markers[3], Player* const receivers[3], std::int32_t now) {
  if (now % kMarkPeriod != 0) return;
  const PitchConstants& pc = PITCH_constants();
  for (int k = 0; k < 3; ++k) {
    Player* m = markers[k];
    const Player* r = receivers[k];
    if (!m || !r || !m->actor || !r->actor || m->controller) continue;
    const float goalZ = ThrowAttackedGoalZ(r);
    const COORD3 rp = r->Position(), mp = m->Position();
    const bool attacking = (goalZ > 0) == (rp.z > 0);
    const bool onPitch = (mp.x < 0 ? -mp.x : mp.x) <= pc.halfWidth && (mp.z < 0 ? -mp.z : mp.z) <= pc.halfLength;
    // Judges the point the marker is heading for, not where he stands, so one already on his way
    // to a good place is not interrupted.
    if (!THROWIN_markerOutOfPlace(m->actor->targetPoint, onPitch, rp, goalZ, attacking)) continue;
    PLAYER_setTask(m, PT_POSITION, false, 0, 0, nullptr);
    // Built from the receiver's target, so the marker runs to where his man is going.
    m->actor->SetTargetPosition(THROWIN_markerSpot(r->actor->targetPoint, goalZ), 1);
    m->actor->SetSpeedLimit(kMarkSpeed);
  }
}

void THROWIN_faceTargets(Player* const players[3], const COORD3& takerTarget) {
  for (int k = 0; k < 3; ++k) {
    ORBAActor* a = players[k] ? players[k]->actor : nullptr;
    if (!a) continue;
    // At exactly 4.5 he still watches the taker's target.
    a->FaceTowards(a->speed > kWatchRunSpeed ? a->targetPoint : takerTarget);
  }
}

bool THROWIN_runTowardGoal(const COORD3& at, float goalZ, COORD3* run) {
  const COORD3 goal{0, 0, goalZ};
  // Distance is to the goal's centre, so width counts: from (1500, 2000) with goalZ 3000 it is
  // about 1803, and the run ends near (701, 2533). When the answer is false, run is left
  // unwritten.
  const float d = MATH_distanceXZ(at, goal);
  if (d <= kRunTowardGoalBeyond) return false;
  const float f = kRunTowardGoal / d;
  *run = COORD3{at.x + (goal.x - at.x) * f, 0, at.z + (goal.z - at.z) * f};
  return true;
}

bool THROWIN_runTowardTaker(const COORD3& at, const COORD3& taker, COORD3* run) {
  // From 1000 away the run is 250 long; at exactly 480 there is none and run stays unwritten.
  if (MATH_distanceXZ(at, taker) <= kRunTowardTakerBeyond) return false;
  *run = COORD3{at.x + (taker.x - at.x) / 4, 0, at.z + (taker.z - at.z) / 4};
  return true;
}
