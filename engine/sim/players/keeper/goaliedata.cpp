// The keeper records of both sides and their computed operations: the
// movement-sector history, the average shot speed, the attackers near the
// goal, the vision factor, the delayed shot reaction, the save animation's
// event ticks and hand path, and the handling and next-touch views.
#include <cstdio>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/keeper/keeperinternal.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

namespace {

// Keeps one record per side and derives the keeper's decisions from it, together with the ball
// state, the ball forecast and the animation tags. Records are reached by side, not by player, so
// a replacement keeper inherits the values and an outfield player passed in reaches his own
// keeper's record. Save tasks fill in the animation fields first, and the event-tick and hand-path
// builders then read them. Delayed reactions and retry stamps carry the kick counter, so they
// lapse once it moves on. Clearing sets everything to zero, including fields whose neutral value
// is something else, such as the vision factor at 1.
GOALIEDATA_DEF g_goalie[2];
// One value shared by both sides, unlike the records: the latest write wins whichever keeper made
// it.
std::int32_t g_saveDifficulty = 0;
// The keepers' shot log (the save kind of the shot last alerted, pending
// until its outcome is written) and, per side, the ball motion the keeper
// was last alerted to.
struct ShotLog {
  std::int32_t kind;
  std::uint8_t pending;
};
ShotLog g_shotLog{};
std::int32_t g_alertSerial[2] = {};

constexpr const char* kCommunicateTag = "?GOALIEDATA_ResetCommunicateTimer@@YAXPAVPlayer@@@Z";
// A twenty-fourth of a turn, or 15 degrees. It equals the widest blocking angle UpdateVisionFactor
// can compute (0.0361 + 0.0056), so rejecting players beyond it loses no blocker.
constexpr float kVisionCone = 0.041666668f;

// The halfway line itself, z = 0, counts as the side of end 1 only.
bool OnKeeperSide(const Player* keeper, float z) { return (z >= 0) == (EndOf(keeper) == 1); }

// Tasks whose players no longer threaten: sent off, fallen, in the wall.
bool IsOutOfPlayTask(std::int32_t task) { return task == 6 || task == 7 || task == 33 || task == 37; }

}  // namespace

// Hands out a writable reference even for a const player, which is how the setters taking a const
// keeper can change his record.
GOALIEDATA_DEF& GOALIEDATA_record(const Player* keeper) { return g_goalie[SideOf(keeper)]; }

GOALIEDATA_DEF& GK_noteAction(const Player* keeper, std::int32_t action) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // Only repeats are counted, not the first note: changing to action 5 and noting it three times
  // in all leaves the counter at 2.
  if (r.notedAction == action) {
    ++r.notedActionRepeats;
  } else {
    r.notedAction = action;
    r.notedActionRepeats = 0;
  }
  return r;
}

void GOALIEDATA_ClearAll() {
  std::memset(g_goalie, 0, sizeof(g_goalie));
  g_saveDifficulty = 0;
  g_shotLog = ShotLog{};
  g_alertSerial[0] = g_alertSerial[1] = 0;
  // The back-pass flags live in the team records, so the memset above does not reach them.
  TEAM_getRecord(0).backPass = TEAM_getRecord(1).backPass = 0;
}

void GK_resetShotLog() { g_shotLog = ShotLog{}; }
void GK_logShotKind(std::int32_t kind) {
  g_shotLog.kind = kind;
  g_shotLog.pending = 1;
}
bool GK_shotLogPending(std::int32_t* kind) {
  // The kind is written even when nothing is pending, so callers must go by the return value
  // before using it. A null pointer asks for the pending state alone.
  if (kind) *kind = g_shotLog.kind;
  return g_shotLog.pending != 0;
}

namespace {
std::FILE* g_shotLogFile = nullptr;
}  // namespace

bool GoalkeeperShotLog::Open(const char* path) {
  // Closing first keeps a second Open from leaking the earlier file. A null path therefore just
  // ends logging and returns false.
  Close();
  g_shotLogFile = path ? std::fopen(path, "w") : nullptr;
  return g_shotLogFile != nullptr;
}

void GoalkeeperShotLog::Close() {
  if (g_shotLogFile) std::fclose(g_shotLogFile);
  g_shotLogFile = nullptr;
}

// Reads the pending mark without clearing it; only GK_resetShotLog and GOALIEDATA_ClearAll do
// that. Without an open file the call does nothing.
void GoalkeeperShotLog::Note(std::int32_t outcome) {
  if (!g_shotLogFile) return;
  if (outcome == 0) {
    if (g_shotLog.pending)
      std::fputs("Goal, ", g_shotLogFile);
    else
      std::fprintf(g_shotLogFile, "GarbageGoal: %d", SIM_now());
  } else {
    std::fputs("Stoppage, ", g_shotLogFile);
  }
  // Flushed after each note so the log is already handed to the system if the program ends
  // abruptly.
  std::fflush(g_shotLogFile);
}
void GK_setAlertSerial(const Player* keeper, std::int32_t serial) { g_alertSerial[SideOf(keeper)] = serial; }
std::int32_t GK_getAlertSerial(const Player* keeper) { return g_alertSerial[SideOf(keeper)]; }

// The match start and every period start: the records cleared and the
// keeper's tasks (re)installed over what the restarts installed before.
void GK_resetRecords() {
  // The clearing comes first, so anything the installation stores in the records is not wiped.
  GOALIEDATA_ClearAll();
  GOALIE_installTasks();
}

// The engine set-up: the save table is built once.
namespace {
std::int32_t GoalieContactTick(const Player* keeper) { return GOALIEDATA_record(keeper).contactTick; }
}  // namespace

// The engine's start: the save table, and the loose-ball search asks the
// keeper records who plays with his feet and when a keeper meets the ball.
void GK_setupData() {
  GGETSAVE_table();
  LBE::ConnectKeepers(GOALIEDATA_MustPlayWithFeet, GoalieContactTick);
}

// The keeper's per-tick front, on the ticks his update is due.
void GK_refreshRecords(Player* keeper) { GOALIEDATA_KeeperTick(keeper); }

void GOALIE_setBackPassFlag(std::int32_t side, bool on) { TEAM_getRecord(side & 1).backPass = on ? 1 : 0; }
bool GOALIE_backPassFlag(std::int32_t side) { return TEAM_getRecord(side & 1).backPass != 0; }

void GOALIEDATA_SetNoChanceSave(const Player* keeper, std::int32_t on) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.noChanceSave = on;
  // Switching the reaction on leaves the start tick alone; it has its own setter, and -1 marks
  // that none is running.
  if (!on) r.noChanceStartTick = -1;
}

std::int32_t GOALIEDATA_GetEventTick(const Player* keeper, std::int32_t i) {
  const GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // Entries past the count may be left over from an earlier save, because clearing resets only the
  // count. The bound hides them.
  return i >= 0 && i < r.eventTickCount ? r.eventTicks[i] : -1;
}

void GOALIEDATA_AddHandPathPoint(const Player* keeper, std::int32_t tick, const COORD3& position) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  if (r.handPathCount >= kGoalieMaxEvents) return;
  r.handPath[r.handPathCount++] = GoalieHandPoint{tick, position};
}

void GOALIEDATA_SetPendingCommand(const Player* keeper, const ControllerSlot* command) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  if (!command) {
    r.pendingCommand = nullptr;
    return;
  }
  // A command refused here leaves an earlier pending one in place; only null removes it. The
  // record keeps the pointer, not a copy, so the slot must outlive it.
  if (OnKeeperSide(keeper, BALL_state().position.z) && OnKeeperSide(keeper, PosOf(keeper).z)) r.pendingCommand = command;
}

void GOALIEDATA_SetPositionCorrection(const Player* keeper, const COORD3& a, const COORD3& b, std::int32_t frames) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // The vector leading from b to a: with a.x = 10 and b.x = 4 it stores 6. FillHandPath adds it to
  // the animation origin.
  r.positionCorrection = COORD3{a.x - b.x, a.y - b.y, a.z - b.z};
  r.correctionFrames = frames;
}

void GOALIEDATA_TickCooldown(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  if (r.actionCooldown > 0) --r.actionCooldown;
}

void GOALIEDATA_ResetCommunicateTimer(const Player* keeper) {
  GOALIEDATA_record(keeper).communicateTimer = 300 + std::int32_t(SSRand::Next(kCommunicateTag, 0) % 300u);
}

void GOALIEDATA_TickCommunicateTimer(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // Stops at 0 and stays there until it is reset. KeeperTick does not run this countdown, so it
  // needs its own call each tick.
  if (r.communicateTimer > 0) --r.communicateTimer;
}

float GOALIEDATA_GetBlipSpeed(const Player* keeper) { return GOALIEDATA_record(keeper).blipSpeed * 1.55f; }

void GOALIEDATA_SetRetryStamp(const Player* keeper, std::int32_t tick) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.retryKick = KickCounter();
  r.retryTick = tick;
}

void GOALIEDATA_ClearRetryStamp(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.retryKick = 0;
  r.retryTick = 0;
}

bool GOALIEDATA_IsRetryDue(const Player* keeper) {
  const GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // True during exactly one tick: a check that comes late misses the retry for good, as does a
  // change of the kick counter. Tick 0 stands for no stamp, so a retry cannot be set for it.
  return r.retryTick != 0 && r.retryTick == SIM_now() && r.retryKick == KickCounter();
}

void GOALIEDATA_ResetSaveDifficulty() { g_saveDifficulty = 0; }
void GOALIEDATA_SetSaveDifficulty(std::int32_t value) { g_saveDifficulty = value; }
std::int32_t GOALIEDATA_GetSaveDifficulty() { return g_saveDifficulty; }

std::int32_t GOALIEDATA_SaveDifficultyClass(std::int32_t d) {
  // The upper bounds are uneven: 9 gives class 0, 10 and 29 give 1, 30 gives 2, 60 gives 3, and 95
  // or more gives 4.
  if (d <= 9) return 0;
  if (d < 30) return 1;
  if (d < 60) return 2;
  if (d < 95) return 3;
  return 4;
}

void GOALIEDATA_NoteShotSector(const Player* keeper, std::int32_t sector) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  if (sector == r.shotSector) {
    ++r.shotSectorRepeats;
  } else {
    r.shotSector = sector;
    r.shotSectorRepeats = 0;
  }
}

std::int32_t GOALIEDATA_GetRepeatedShotSector(const Player* keeper) {
  // Penalties and shootouts ignore the history and answer 1, the same value that stands for no
  // clear habit.
  const std::int32_t state = PlayState();
  if (state == GS_PENALTY || state == GS_SHOOTOUT) return 1;
  const GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // The first note of a new sector counts as zero repeats, so it takes nine in a row to reach 8.
  // One different sector starts the run again.
  return r.shotSectorRepeats >= 8 ? r.shotSector : 1;
}

void GOALIEDATA_AddShotSpeed(const Player* keeper, float speed) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  ++r.shotSpeedCount;
  r.shotSpeedSum += speed;
}

float GOALIEDATA_GetAverageShotSpeed(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // This getter changes the record: the seed is stored as a first shot and keeps its weight
  // afterwards. With seed 25 and then a shot of 35, the average is 60 / 2 = 30. If a shot is added
  // before the first read, the seed never enters.
  if (r.shotSpeedCount == 0) {
    float seed = Settings::Instance().GetFloatOr("GK_INITIAL_ANTICIPATED_SHOT_SPEED", 25);
    // A non-positive seed would make the anticipation divide by zero or
    // run backwards: the default stands in for it.
    if (!(seed > 0)) seed = 25;
    r.shotSpeedCount = 1;
    r.shotSpeedSum += seed;
  }
  return r.shotSpeedSum / float(r.shotSpeedCount);
}

// Counts the opponents who threaten the goal, measured from the middle of a goal line, and stores
// the number in the record. If a team or opponent is missing, the previous count stays.
void GOALIEDATA_CountNearbyAttackers(const Player* keeper) {
  if (!keeper || !keeper->team || !keeper->team->opponent) return;
  const TEAM_DEF_T* opp = keeper->team->opponent;
  const float L = HalfLength();
  const COORD3 ref{0, 0, opp->index == 1 ? L : -L};
  const BALL_STATE_DEF& ball = BALL_state();
  std::int32_t count = 0;
  // Starts at 1 to leave out slot 0, the goalkeeper's, and looks at no slot beyond 10.
  for (int i = 1; i < opp->playerCount && i < 11; ++i) {
    const Player* q = opp->players[i];
    if (!q || IsOutOfPlayTask(q->task)) continue;
    const COORD3 P = PosOf(q);
    const float d = MATH_distanceXZ(P, ref);
    if (d >= 2304) continue;
    // The man on the ball, or anyone close and central, counts at once, even with a marker beside
    // him.
    if (ball.possessor == q || (d < 1056 && SIM_abs(P.x) < 960)) {
      ++count;
      continue;
    }
    // Drops a player only when he is both more than 864 from the goal line and more than 192
    // farther upfield than the ball. With L = 2600 and the ball at z = 2000, a player at 1700 is
    // dropped (below 1736 and 1808), while one at 1750 stays in.
    if (SIM_abs(P.z) < L - 864 && SIM_abs(P.z) < SIM_abs(ball.position.z) - 192) continue;
    if (SIM_abs(P.x) > 960) continue;
    const Player* n = PLAYER_findNearestOpponent(q);
    // A marker within 192 and nearer the goal line cancels the attacker, unless that marker is
    // himself out of play.
    if (n && MATH_distanceXZ(PosOf(n), P) < 192 && SIM_abs(PosOf(n).z) > SIM_abs(P.z)) {
      if (IsOutOfPlayTask(n->task)) ++count;
      continue;
    }
    ++count;
  }
  GOALIEDATA_record(keeper).nearbyAttackerCount = count;
}

// Starts at a clear view of 1 and multiplies in a share for each player of either team standing
// between ball and keeper. Two players who each halve the view leave 0.25, and one exactly on the
// line brings it to 0.
void GOALIEDATA_UpdateVisionFactor(const Player* keeper) {
  const COORD3 B = BALL_state().position;
  const COORD3 K = PosOf(keeper);
  const float E = (K.x - B.x) * (K.x - B.x) + (K.z - B.z) * (K.z - B.z);
  float factor = 1.0f;
  // With the ball on the keeper nobody can stand between them; the
  // distance ratio below would divide by zero.
  if (E > 0) {
    const float h = MATH_atan2Turns(K.x - B.x, K.z - B.z);
    for (int t = 0; t < 2; ++t) {
      const TEAM_DEF_T& team = TEAM_getRecord(t);
      for (int i = 1; i < team.playerCount && i < 11; ++i) {
        const Player* q = team.players[i];
        if (!q || q == keeper) continue;
        const COORD3 P = PosOf(q);
        // Looks only at players in the keeper's half, with the halfway line included.
        if (!(P.z == 0 || (P.z > 0) == (K.z > 0))) continue;
        const float a = MATH_absWrappedTurns(MATH_atan2Turns(P.x - B.x, P.z - B.z) - h);
        const float d2 = (P.x - B.x) * (P.x - B.x) + (P.z - B.z) * (P.z - B.z);
        if (a > kVisionCone || !(d2 < E)) continue;
        // The blocker's place along the line: 0 at the ball, 1 at the keeper.
        const float v = Clamp(MATH_sqrt(d2 / E), 0, 1);
        // A body near the ball hides more, so the blocking angle shrinks from 15 degrees at the
        // ball to 2 at the keeper. Halfway, w = 0.0181 + 0.0056 = 0.0236 turns, and a blocker
        // 0.0118 off the line halves the factor.
        const float w = (1 - v) * 0.036111113f + 0.0055555557f;
        if (a < w) factor *= a / w;
      }
    }
  }
  GOALIEDATA_record(keeper).visionFactor = factor;
}

void GOALIEDATA_ScheduleLaunchReaction(const Player* keeper, const Player* kicker, float first, std::int32_t flags,
                                       float last, std::int32_t ticks) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.delayedKicker = kicker;
  r.delayedParamFirst = first;
  r.delayedFlags = flags;
  r.delayedParamLast = last;
  // The extra one makes up for UpdateLaunchReaction counting down before it tests: 0 ticks fires
  // on the next update and 3 on the fourth. There is one slot per side, so scheduling again
  // replaces a waiting reaction.
  r.delayedCountdown = ticks + 1;
  r.delayedKick = KickCounter();
}

void GOALIEDATA_UpdateLaunchReaction(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  if (r.delayedCountdown < 1) return;
  // A changed kick counter means the awaited shot is out of date, so the reaction is dropped
  // without firing.
  if (r.delayedKick != KickCounter()) {
    r.delayedCountdown = 0;
    return;
  }
  // The countdown is already 0 when the reaction runs, so it no longer reads as pending, and a new
  // one scheduled from inside it is not overwritten.
  if (--r.delayedCountdown == 0) GK_reactToShotLaunch(r.delayedKicker, r.delayedParamFirst, 0, r.delayedFlags,
                                                      r.delayedParamLast);
}

bool GOALIEDATA_IsLaunchReactionPending(const Player* keeper) {
  return GOALIEDATA_record(keeper).delayedCountdown > 0;
}

void GOALIEDATA_FillEventTicks(const Player* keeper, const char* animName, std::int32_t contactOffset) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  // Emptied before the lookups, so an unknown animation or one without a ball contact leaves no
  // ticks from an earlier save.
  r.eventTickCount = 0;
  const MOVERT::CannedSequence* s = FindCanned(animName);
  if (!s) return;
  const MOVERT::SequenceTag* ref = FindEventOfType(s, kEventBallContact, 0);
  if (!ref) return;
  const float t0 = EventTime(*ref);
  // A rate that was never set is 0 and would divide by zero, so normal speed is used. The rate
  // must be stored before this call to take effect.
  const float rate = r.animRate > 0 ? r.animRate : 1.0f;
  for (int i = 0; i < kGoalieMaxEvents; ++i) {
    const MOVERT::SequenceTag* e = FindEventOfType(s, kEventBallContact, i);
    if (!e) break;
    // Ticks are relative to the first contact, which falls contactOffset from now. With contacts
    // at 10 and 16, rate 2, tick 100 and offset 5, the results are 105 and 108.
    r.eventTicks[r.eventTickCount++] = SIM_floatToInt((EventTime(*e) - t0) / rate) + SIM_now() + contactOffset;
  }
}

// The animation name, origin, heading, rate and position correction must already be in the record.
// Event times run from the animation's start, taken to be the current tick, so a later call shifts
// the whole path.
void GOALIEDATA_FillHandPath(const Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.handPathCount = 0;
  const MOVERT::CannedSequence* s = FindCanned(r.saveAnimName);
  if (!s || s->GetKind() == 34 || (keeper && keeper->task == 17)) return;
  const float rate = r.animRate > 0 ? r.animRate : 1.0f;
  const COORD3 origin{r.animOrigin.x + r.positionCorrection.x, r.animOrigin.y + r.positionCorrection.y,
                      r.animOrigin.z + r.positionCorrection.z};
  auto add = [&](const MOVERT::SequenceTag& e) {
    const float t = EventTime(e);
    const MOVERT::Motion m = s->RootMotionBetween(0, t, 0, false);
    COORD3 at;
    // Each point is the root motion up to the event, turned by the animation heading and laid off
    // from the corrected origin. No hand bone is read.
    AIMATH_offsetByHeading(&origin, m.distance, r.animHeading + m.angle, &at);
    GOALIEDATA_AddHandPathPoint(keeper, SIM_floatToInt(t / rate) + SIM_now(), at);
  };
  // An animation without hand events still gets one point, from its first deflection event if it
  // has one.
  if (!FindEventOfType(s, kEventHand, 0)) {
    if (const MOVERT::SequenceTag* e = FindEventOfType(s, kEventDeflect, 0)) add(*e);
    return;
  }
  for (int i = 0; i < kGoalieMaxEvents; ++i) {
    const MOVERT::SequenceTag* e = FindEventOfType(s, kEventHand, i);
    if (!e) break;
    add(*e);
  }
}

bool GOALIEDATA_IsHandlingBarred(const Player* keeper) {
  if (!keeper) return false;
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t kind = b.lastTouchKind;
  const Player* k = b.lastKicker;
  // The keeper may not pick up a ball he last kicked himself in one of these two tasks, whatever
  // the back-pass flag says.
  if (k == keeper && (b.lastKickerTask == 26 || b.lastKickerTask == 27)) return true;
  // With the flag set, a last kick from his own side bars his hands, but only for these two touch
  // kinds.
  if (k && SideOf(k) == SideOf(keeper) && GOALIE_backPassFlag(SideOf(keeper)) && (kind == 30 || kind == 256))
    return true;
  // Covers a ball with no recorded kicker: the side last in possession decides instead, and the
  // flag is not consulted.
  return !k && b.lastPossessionSide == SideOf(keeper) && kind == 30;
}

bool GOALIEDATA_MustPlayWithFeet(const Player* player) {
  if (!player) return false;
  // Outfield players are always bound to their feet; for slot 0 it depends on the last touch.
  return player->slot != 0 || GOALIEDATA_IsHandlingBarred(player);
}

bool GOALIEDATA_IsFlamboyant(const Player* keeper) {
  return Settings::Instance().GetInt(SideOf(keeper) == 0 ? "HOME_GOALIE_FLAMBOYANT" : "AWAY_GOALIE_FLAMBOYANT") != 0;
}

bool GOALIEDATA_IsBallBehindDaZuri(const Player* keeper, const COORD3& p) {
  if (!keeper || keeper->slot != 0) return false;
  // The ball must be low, between the posts and within 32 of the goal line on either side of it,
  // with the keeper farther upfield. Absolute values make the test serve both goals.
  return SIM_abs(SIM_abs(p.z) - HalfLength()) < 32 && SIM_abs(p.x) < kPostX && p.y < 32 &&
         SIM_abs(PosOf(keeper).z) < SIM_abs(p.z);
}

bool GOALIEDATA_AreHandsAtBall(const Player* keeper) {
  if (!keeper || !keeper->actor) return false;
  // The hand bones are read from the pose; the ball attachment point is
  // where the ball is held.
  float left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
  const float zero[3] = {0, 0, 0};
  keeper->actor->QueryBones(kBoneLeftHand, zero, left, nullptr);
  keeper->actor->QueryBones(kBoneRightHand, zero, right, nullptr);
  const COORD3 B = BALL_state().position;
  auto near = [&](const float* h) {
    const float dx = h[0] - B.x, dz = h[2] - B.z;
    // Distance is measured on the ground plane only. Height is checked for the hand, which must be
    // below 24, and not for the ball.
    return dx * dx + dz * dz < 32 * 32 && h[1] < 24;
  };
  return near(left) && near(right);
}

bool GOALIEDATA_HasNextTouchBeforeGoal() {
  const Player* p = nullptr;
  std::int32_t tick = 0;
  COORD3 at{0, 0, 0};
  if (!BALL_getNextTouch(&p, &tick, &at, false)) return false;
  const BALL_STATE_DEF& b = BALL_state();
  // The last possessor already playing the ball is continuing his own touch, so it does not count
  // as the next one.
  if (p && p == b.lastPossessor && PLAYER_isPlayingBall(p)) return false;
  const std::int32_t g = b.forecast.eventTicks[FCTICK_GOAL];
  if (g >= 0 && g > b.forecast.launchTick) {
    COORD3 gp;
    int ahead = 0;
    // Allows 15 ticks of slack after the forecast goal: if the ball is in after 20 ticks, a touch
    // 35 ticks away still counts and one 36 away does not.
    if (BALL_forecastGetEntry(g, &gp, &ahead, nullptr) && tick - SIM_now() > ahead + 15) return false;
  }
  // A touch up to 160 beyond the goal line is still accepted.
  return SIM_abs(at.z) <= HalfLength() + 160;
}

const Player* GOALIEDATA_GetNextTouchPlayer() {
  const Player* p = nullptr;
  return BALL_getNextTouch(&p, nullptr, nullptr, false) ? p : nullptr;
}

bool GOALIEDATA_GetNextTouchPosition(COORD3* out) { return BALL_getNextTouch(nullptr, nullptr, out, false); }

std::int32_t GOALIEDATA_GetNextTouchTick() {
  std::int32_t tick = -1;
  return BALL_getNextTouch(nullptr, &tick, nullptr, false) ? tick : -1;
}

// Compares the ball's direction of travel with the direction from the ball to the opposing keeper:
// under 5 degrees gives 0 (straight at him), over 20 gives 2 (well wide), and anything between
// gives 1. A missing team or keeper also gives 1.
std::int32_t GOALIEDATA_GetBallLineClass(const Player* player) {
  if (!player || !player->team || !player->team->opponent) return 1;
  const Player* keeper = TEAM_getGoalkeeper(player->team->opponent);
  if (!keeper) return 1;
  const COORD3 B = BALL_state().position;
  const COORD3 F = Ahead(10);
  const float c = MATH_absWrappedTurns(HeadingXZ(B, F) - HeadingXZ(B, PosOf(keeper)));
  if (c > 0.055555556f) return 2;
  if (c < 0.013888889f) return 0;
  return 1;
}

// Must run once per tick, since both countdowns are measured in calls.
void GOALIEDATA_KeeperTick(const Player* keeper) {
  GOALIEDATA_TickCooldown(keeper);
  GOALIEDATA_UpdateLaunchReaction(keeper);
  // The factor lasts only until the next run of this front, so UpdateVisionFactor has to be called
  // after it for the result to be seen.
  GOALIEDATA_ResetVisionFactor(keeper);
}

namespace gkint {

const MOVERT::CannedSequence* FindCanned(const char* name) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  if (!bank || !name) return nullptr;
  const MOVERT::Sequence* s = bank->FindSequence(name);
  // The kind is checked before the cast, because the bank also hands out sequences of other kinds,
  // for which the downcast would be invalid.
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

const MOVERT::SequenceTag* FindEventOfType(const MOVERT::Sequence* s, int type, int n) {
  if (!s) return nullptr;
  for (int i = 0; i < s->tagCount; ++i)
    if (s->tags[i].id() == type && n-- == 0) return &s->tags[i];
  return nullptr;
}

}  // namespace gkint

const MOVERT::CannedSequence* ANIM_findCanned(const char* name) { return gkint::FindCanned(name); }

// The goalkeeper holds the ball while his side's record says so: set when
// he takes it in his hands, cleared when he lets it go.
bool GK_holdsBall(const Player* keeper) {
  // The slot test matters because the record belongs to the side: without it, every teammate would
  // seem to hold the ball.
  return keeper && keeper->slot == 0 && GOALIEDATA_record(keeper).ballInHands != 0;
}

void GK_clearHoldMark(std::int32_t side) { g_goalie[side & 1].ballInHands = 0; }

void GK_clearDribbleWarnings() { g_goalie[0].dribbleThreat = g_goalie[1].dribbleThreat = 0; }

// A negative team means nobody. It has to be ruled out first, because -1 & 1 is 1 and would read
// the second side's record.
bool GK_teamHoldsBall(std::int32_t team) { return team >= 0 && g_goalie[team & 1].ballInHands != 0; }

void GK_startGoalKick(Player* keeper) {
  if (!keeper) return;
  // Possession is given before the task, so whatever the task change reads already finds him on
  // the ball.
  BALL_setPossessor(keeper, 0);
  PLAYER_setTask(keeper, 20, false, 0, 0, nullptr);
}
