// Holds, shields and dekes of the dribbler and the judgement of a deke.
#include "engine/sim/ball/control/dekes.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

// Longer than both the 15 ticks of turn intent and the longest wait of 40 in dribble_chooseTurn,
// so a hold backdated by it is past both from its first tick.
constexpr std::int32_t kHoldWithoutButton = 50;
constexpr std::int32_t kTurnIntentTicks = 15;
constexpr std::int32_t kSkillStickTurnAway = 25;
constexpr std::int32_t kSkillStickSkillTurn = 15;
constexpr std::int32_t kHoldControl = 13;
constexpr float kStopTurnStickSlack = 0.1875f;
constexpr float kTurnAwayReach = 480, kTurnAwayAhead = 80, kTurnAwayLimit = 0.375f;
constexpr float kSkillTurnFastSpeed = 7.5f;
// The largest finite float marks a snapshot taken without an opponent. It is compared for
// equality, so it must be stored unchanged.
constexpr float kNoOpponent = 3.4028235e38f;

float g_dekeMin = 0, g_dekeMax = 0;
// The two settings are read at the first need and then kept; a changed setting takes effect only
// after DRIBBLE_resetDekeSpeeds clears this.
bool g_dekeRead = false;

COORD3 AttackedGoal(const Player* p) {
  const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
  // The goal attacked is the one at the other side's end, so the index follows the ends when they
  // change. Without a binding side 0 and end 1 are assumed.
  const std::int32_t end = DRIBBLE_players() ? DRIBBLE_players()->EndIndex(1 - side) : 1;
  return PITCH_constants().goalCentres[end & 1];
}
float HeadingToGoal(const Player* p) { return LOCO_headingTo(Pos(p), AttackedGoal(p)); }

const MOVERT::CannedSequence* DekeCanned(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  // A missing sequence is noted by name and the result may be null, so a caller checks the move
  // before it plays it.
  if (!s) ANIM_noteMissingName(name);
  return SEQ_asCanned(s);
}

const Player* Nearest(const Player* p, float* distance) {
  return LOCO_players() ? LOCO_players()->NearestOpponent(p, distance) : nullptr;
}

}  // namespace

// With this default of 0 the skill stick does not block a turn intent, and dribble_wantsSkillTurn
// refuses, as it needs more than 15.
std::int32_t DribblePlayers::SkillStickValue(const Player*) { return 0; }

// --- holds ------------------------------------------------------------------------------

bool DRIBBLE_requestHold(Player* p, bool withButton, bool turn) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !InBallTask(p)) return false;
  // Read before the flag is set, because a repeated request must be told from a first one below.
  const bool wasActive = info->holdActive != 0;
  info->holdActive = 1;
  // Without the button the hold is dated 50 ticks back: requested at tick 300 it counts from 250.
  // A pending kick then overrides it at once in dribble_isTurnIntent.
  info->holdTick = SIM_now() - (withButton ? 0 : kHoldWithoutButton);
  info->holdTurns = turn || !withButton ? 1 : 0;
  // A repeated request renews the tick and the turn flag but keeps the direction of the first one.
  // True comes back only here, for a hold that was already active and is asked for with the
  // button.
  if (wasActive) return withButton;
  const float h = info->holdTurns ? HeadingToGoal(p) : Facing(p);
  // The direction snaps to eighths of a turn, so 0.30 becomes 0.25. The wrap comes last because
  // rounding can land on the half-turn edge.
  info->holdDirection = MATH_wrapTurns(MATH_roundToMultiple(h, 0.125f));
  return false;
}

void DRIBBLE_releaseHold(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !InBallTask(p)) return;
  // The hold's start tick stays as it was, so a short hold still counts as a turn intent until 15
  // ticks after its start.
  info->holdActive = 0;
  info->holdEndTick = SIM_now();
}

bool dribble_isTurnIntent(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !DRIBBLE_players()) return false;
  if (DRIBBLE_players()->SkillStickValue(p) > kSkillStickTurnAway) return false;
  // An active hold with no kick pending is an intent however old it is. Once a kick is pending or
  // the hold has ended, only the first 15 ticks after its start count: started at 300, it still
  // holds at 315 and not at 316.
  if ((info->kickPending || !info->holdActive) && SIM_now() - info->holdTick > kTurnIntentTicks) return false;
  return true;
}

// --- shields and deke targets --------------------------------------------------------------

bool dribble_chooseShield(const Player* p, const Player* opponent, const MOVERT::CannedSequence** a,
                          const MOVERT::CannedSequence** b) {
  if (!opponent || !ActorOf(opponent)) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  // An opponent whose travel points more than a third of a turn, 120 degrees, off the ball is no
  // reason to shield.
  if (MATH_absWrappedTurns(ActorTravel(opponent) - LOCO_headingTo(Pos(opponent), ball.position)) > 1.0f / 3)
    return false;
  // A ball more than 48 away that still rolls faster than 2 has left the dribbler. This is
  // reported as a loose ball, so the choice has an effect even though it returns false.
  if (MATH_distanceXZ(Pos(p), ball.position) > 48 && ball.groundSpeed > 2) {
    if (DRIBBLE_players()) DRIBBLE_players()->LooseBall(p);
    return false;
  }
  const COORD3 pp = Pos(p), op = Pos(opponent);
  const float d = MATH_approxLength2D(op.x - pp.x, op.z - pp.z);
  if (d > 288) return false;
  // An angle of 0 means the dribbler faces the opponent, and half a turn either way means the
  // opponent is behind him.
  const float angle = MATH_wrapTurns(Facing(p) - LOCO_headingTo(pp, op));
  const float v = ActorSpeed(opponent);
  // Estimated time to arrival. The divisor is at least 3, so a standing opponent gives a finite
  // value: 60 away at speed 0 counts as 20.
  const float t = d / (v > 3 ? v : 3.0f);
  const char* name = nullptr;
  if (SIM_abs(angle) > 0.375f) {
    if (t > 15) return false;
    name = "0SP_SHIELD_0";
  } else {
    // An opponent heading within a sixth of a turn of the ball is answered earlier. At distance 90
    // and speed 3 the time is 30, which passes the limit of 40 but not the 20 for one who runs
    // elsewhere.
    const bool onBall = MATH_absWrappedTurns(ActorTravel(opponent) - LOCO_headingTo(op, ball.position)) <= 1.0f / 6;
    if (t > (onBall ? 40.0f : 20.0f)) return false;
    // The sign picks the pair and 0.3125 the move within it: 0.2 plays 90L, 0.35 plays 45R, -0.2
    // plays 90R and -0.35 plays 45L. An angle of exactly 0 falls to the second pair and plays 90R.
    if (angle > 0)
      name = angle < 0.3125f ? "0SP_SHIELD_90L" : "0SP_SHIELD_45R";
    else
      name = angle > -0.3125f ? "0SP_SHIELD_90R" : "0SP_SHIELD_45L";
  }
  const MOVERT::CannedSequence* s = DekeCanned(name);
  if (!s) return false;
  *a = *b = s;
  return true;
}

float PLAYER_getBone3Height(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  // Without an actor the height is 0, which fails the test for more than 32 in
  // dribble_isDekeTarget.
  if (!a) return 0;
  const float origin[3] = {0, 0, 0};
  float out[3] = {0, 0, 0};
  a->QueryBones(3, origin, out, nullptr);
  return out[1];
}

bool PLAYER_isChargingTackler(const Player* tackler, const Player* p) {
  const DribblePlayerFields* f = Fields(tackler);
  // Only the first ticks of task 34 count, up to a counter of 8, and the dribbler himself must
  // move at 3 or more.
  if (Task(tackler) != 34 || !f || f->counter > 8 || ActorSpeed(p) < 3) return false;
  const float d = MATH_distanceXZ(Pos(p), Pos(tackler));
  if (d < 48 || d > 240) return false;
  // Either the tackler lies within 40 degrees of the dribbler's path, or the two directions of
  // travel differ by a quarter turn or more, which covers crossing and head-on runs.
  return MATH_absWrappedTurns(LOCO_headingTo(Pos(p), Pos(tackler)) - ActorTravel(p)) <= 1.0f / 9 ||
         MATH_absWrappedTurns(ActorTravel(tackler) - ActorTravel(p)) >= 0.25f;
}

bool dribble_isDekeTarget(const Player* p, const Player* opponent) {
  if (!opponent || !ActorOf(opponent) || !LOCO_players()) return false;
  const COORD3 pp = Pos(p), op = Pos(opponent);
  // Slot 0 is the opponent that dribble_dekeTryAutoAction answers with the keeper jumps, so it has
  // rules of its own; the rest are judged as charging tacklers.
  if (LOCO_players()->FormationSlot(opponent) == 0) {
    const std::int32_t task = Task(opponent);
    if (task != 16 && task != 17 && task != 21 && task != 34) return false;
    if (ActorSpeed(p) < 4.5f || !dribble_dekeIsGoodDribbler(p)) return false;
    const float dx = op.x - pp.x, dz = op.z - pp.z;
    // Compared as a square to spare the root; the reach is about 110.4.
    if (dx * dx + dz * dz > 12188.158f) return false;
    if (MATH_absWrappedTurns(LOCO_headingTo(pp, op) - Facing(p)) > 1.0f / 12) return false;
    // Facing him is not enough: either the paths differ by at least 30 degrees or his bone 3 is
    // higher than 32.
    return MATH_absWrappedTurns(ActorTravel(p) - ActorTravel(opponent)) >= 1.0f / 12 ||
           PLAYER_getBone3Height(opponent) > 32;
  }
  return dribble_dekeIsGoodDribbler(p) && MATH_distanceXZ(pp, op) <= 384 && PLAYER_isChargingTackler(opponent, p);
}

// --- playback rate and facing -----------------------------------------------------------------

void DRIBBLE_resetDekeSpeeds() { g_dekeRead = false; }

float DRIBBLE_dekeSpeed(const Player* p, const DEKE_INFO_DEF* deke) {
  // A pending skill with this flag is fitted to the dribbler's pace instead of his attribute. At
  // speed 6 with a nominal 5 the rate is 1.2; at speed 8 the ratio 1.6 is cut to 1.25. A nominal
  // of 0 or less gives 1, which avoids the division.
  if (deke && deke->pendingSkill && (deke->pendingSkill->flags & 0x08)) {
    const float nominal = deke->contactRecord.travelDistance;
    const float r = nominal > 0 ? ActorSpeed(p) / nominal : 1.0f;
    return r < 0.8f ? 0.8f : (r > 1.25f ? 1.25f : r);
  }
  if (!g_dekeRead) {
    g_dekeMin = Settings::Instance().GetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MIN");
    g_dekeMax = Settings::Instance().GetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MAX");
    g_dekeRead = true;
  }
  const float a = DRIBBLE_players() ? DRIBBLE_players()->AttributeFraction(p, 6) : 0.0f;
  // The attribute blends between the two settings: with 0.8 and 1.2, a fraction of 0.5 gives 1.0.
  // The clamp below keeps the rate within 0.5 to 1.5 whatever the settings hold.
  const float r = g_dekeMin + (g_dekeMax - g_dekeMin) * a;
  return r < 0.5f ? 0.5f : (r > 1.5f ? 1.5f : r);
}

float DRIBBLE_paceSpeed(const Player*) { return 1; }

float dribble_skillFacing(const Player* p, const MOVERT::CannedSequence* s, float offset, bool keepHold) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  // The hold direction replaces the facing and the offset is dropped. This needs a sequence: with
  // a null one keepHold has no effect and the facing is used.
  if (s && ((s->flags & 0x200) || keepHold) && info) return info->holdDirection;
  const float f = Facing(p) + offset;
  // These moves start on sixteenths of a turn, so 0.20 becomes 0.1875.
  if (s && (s->flags & 0x100000)) return MATH_wrapTurns(MATH_roundToMultiple(f, 0.0625f));
  return MATH_wrapTurns(f);
}

// --- deke judgement ---------------------------------------------------------------------------

void dribble_snapshotOpponent(const Player* p, DekeSnapshot* s) {
  *s = DekeSnapshot{Facing(p), 1, kNoOpponent, 1};
  float d = 0;
  const Player* o = Nearest(p, &d);
  // Leaving here keeps the no-opponent distance, which both dribble_isDekeAimed and
  // dribble_didDekeBeatOpponent refuse.
  if (!o || !ActorOf(o)) return;
  const COORD3 pp = Pos(p), op = Pos(o);
  s->opponentDistance = MATH_approxLength2D(op.x - pp.x, op.z - pp.z);
  s->startGoalHeading = MATH_wrapTurns(HeadingToGoal(p));
  s->opponentHeading = MATH_wrapTurns(LOCO_headingTo(pp, op));
}

bool dribble_isDekeAimed(const Player* p, const DekeSnapshot& s) {
  if (s.opponentDistance == kNoOpponent || s.opponentDistance > 288) return false;
  if (MATH_absWrappedTurns(Facing(p) - HeadingToGoal(p)) > 1.0f / 6) return false;
  // The facing is the present one but the opponent's heading is the one from the snapshot, so a
  // dribbler who has turned since is judged by where the opponent stood then.
  return MATH_absWrappedTurns(Facing(p) - s.opponentHeading) <= 0.125f;
}

bool dribble_didDekeBeatOpponent(const DekeSnapshot& s, const Player* p) {
  // How far off the dribbler's line the opponent was at the start; the end of the deke is measured
  // against it.
  const float b = MATH_absWrappedTurns(s.startFacing - s.opponentHeading);
  if (s.opponentDistance > 240) return false;
  // An opponent who already stood more than 60 degrees off the line is not beaten by a deke that
  // turned the dribbler less than a quarter turn.
  if (MATH_absWrappedTurns(Facing(p) - s.startFacing) < 0.25f && b > 1.0f / 6) return false;
  float d = 0;
  const Player* o = Nearest(p, &d);
  if (!o || !ActorOf(o)) return false;
  if (MATH_absWrappedTurns(Facing(p) - HeadingToGoal(p)) > 0.375f) return false;
  const float e = MATH_absWrappedTurns(Facing(p) - LOCO_headingTo(Pos(p), Pos(o)));
  // The opponent must now be at least 45 degrees off the facing, and that angle must have changed
  // by at least 30. Starting at 0.02 and ending at 0.20 passes; starting at 0.15 and ending at
  // 0.20 does not, as 0.05 is under a twelfth.
  return e >= 0.125f && MATH_absWrappedTurns(e - b) >= 1.0f / 12;
}

float dribble_headingToGoal(const Player* p) { return HeadingToGoal(p); }

bool dribble_inWindow(const MOVERT::CannedSequence* s, int tag, float angle) {
  const MOVERT::SequenceTag* t = s ? s->FindTag(tag) : nullptr;
  if (!t) return false;
  const float centre = t->F32(4);
  // The tag holds a centre and its extent to either side: centre 0.25 with 0.10 and 0.05 spans
  // 0.15 to 0.30. Both ends are wrapped, so a window may run across the half turn, where its upper
  // end becomes negative.
  return AIMATH_isAngleBeyond(angle, MATH_wrapTurns(centre - t->F32(8)), MATH_wrapTurns(centre + t->F32(12)));
}

// --- turn sequences -----------------------------------------------------------------------------

void DRIBBLE_noteTurnSequence(Player* p, const MOVERT::CannedSequence* s) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !s || Task(p) != TASK_DRIBBLE) return;
  // The end tick comes from the first branch of group 0, so a sequence without one leaves the
  // earlier note in place.
  if (s->GetBranchGroupCount() == 0 || s->GetBranchCount(0) == 0) return;
  const MOVERT::TransitionRecord* first = s->GetBranch(0, 0);
  if (!first) return;
  info->turnSequence = s;
  info->turnSequenceEnd = SIM_now() + first->time;
  info->turnFacing = Facing(p);
  info->turnDirection = info->direction;
}

void DRIBBLE_clearTurnSequence(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || Task(p) != TASK_DRIBBLE) return;
  info->turnSequenceEnd = 0;
  info->turnSequence = nullptr;
}

bool dribble_isNotedTurnPlaying(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  // True on a single tick, the one the first branch falls on, and only while the noted sequence
  // still plays. A caller that skips that tick misses the turn.
  return info && info->turnSequence && SIM_now() == info->turnSequenceEnd &&
         PLAYER_getCannedSequence(p) == info->turnSequence;
}

// --- hold turns -----------------------------------------------------------------------------------

namespace {

float WindowCentre(const MOVERT::CannedSequence* s, int tag) {
  const MOVERT::SequenceTag* t = s ? s->FindTag(tag) : nullptr;
  // Without the tag this gives 0, which is also a real centre, so dribble_startSkillTurn checks
  // for the tag separately.
  return t ? t->F32(4) : 0.0f;
}

// The actor's canned sequence and whether it has played to its length.
const MOVERT::CannedSequence* PlayingMove(const Player* p, bool* finished) {
  *finished = false;
  MOVERT::Actor* a = ActorOf(p);
  const MOVERT::CannedSequence* s = PLAYER_getCannedSequence(p);
  if (s && a->CurrentInstance()) *finished = a->CurrentInstance()->GetTime() >= s->GetDuration();
  return s;
}

}  // namespace

bool dribble_chooseTurn(Player* p, const MOVERT::CannedSequence** a, const MOVERT::CannedSequence** b,
                        float direction) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !DRIBBLE_players()) return false;
  const std::int32_t now = SIM_now();
  // A kick that is pending wins over a turn once the hold is older than 15 ticks.
  if (info->kickPending && now - info->holdTick > kTurnIntentTicks) return false;
  if (info->holdTurns) {
    const float off = MATH_wrapTurns(HeadingToGoal(p) - Facing(p));
    if (SIM_abs(off) > 0.0625f) {
      // A hold that turns to goal first brings the facing within a sixteenth of a turn. The stop
      // turn starts its own move, so false is returned to keep the caller from queuing another
      // over it.
      dribble_tryStopTurn(p, off);
      return false;
    }
  }
  bool finished = false;
  const MOVERT::CannedSequence* current = PlayingMove(p, &finished);
  // A move still running may be replaced only if it carries both flags, 0x200 and 0x400.
  if (current && !finished && (current->flags & 0x600) != 0x600) return false;
  // With no move playing the hold is anchored anew to the direction of travel. The direction
  // argument was passed by value, so the exit angle below still measures from this new anchor to
  // the direction asked for.
  if (!current && !info->holdTurns) info->holdDirection = ActorTravel(p);
  float turn = current ? MATH_wrapTurns(ActorTravel(p) - info->holdDirection) : 0.0f;
  float exit = MATH_wrapTurns(direction - info->holdDirection);
  if (current && (current->flags & 0x200) && ((current->flags & 0x400) || finished)) {
    // A pace move hands on where its exit window points.
    const float centre = WindowCentre(current, 21);
    turn = centre;
    // With the stick under half, the exit is measured from where the current move already points,
    // so its turn is not counted twice.
    if (DRIBBLE_players()->StickMagnitude(p) < 0.5f && (current->flags & 0x400))
      exit = MATH_wrapTurns(exit - centre);
  }
  // A poor dribbler waits before the turn follows the stick.
  const float raw = LOCO_players() ? LOCO_players()->RawAttributeFraction(p, 6) * 100 : 50.0f;
  // A raw value of 50 waits 22 ticks, 94 or more waits none, and 0 would give 47 but is capped at
  // 40.
  float wait = (100 - raw) / 2 - 3;
  if (wait > 40) wait = 40;
  if (wait < 0) wait = 0;
  // Once the wait is over or the move has finished, the exit takes the entry angle, so both
  // windows are tested with one value.
  if (static_cast<float>(now) >= static_cast<float>(info->holdTick) + wait || finished) exit = turn;
  if (!current && !info->holdTurns) turn = 0;
  const std::uint32_t want = DRIBBLE_players()->PadControlActive(p, kHoldControl) ? 0x4200u : 0x8200u;
  const MOVERT::CannedSequence* chosen = nullptr;
  const MOVERT::CannedSequence* nearest = nullptr;
  float nearestDistance = 10000;
  dribble_forEachMove(want, [&](const MOVERT::CannedSequence* s) {
    // The first move whose entry window 23 and exit window 21 both fit ends the search. Failing
    // that, the 0x400 move with the exit centre closest to the wanted angle is taken.
    if (dribble_inWindow(s, 23, turn) && dribble_inWindow(s, 21, exit)) {
      chosen = s;
      return false;
    }
    if (s->flags & 0x400) {
      const float d = MATH_absWrappedTurns(WindowCentre(s, 21) - exit);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = s;
      }
    }
    return true;
  });
  if (!chosen) chosen = nearest;
  // The move already playing is not chosen again, which would restart it.
  if (!chosen || chosen == current) return false;
  // Changing a move midway is put off for kTurnSwitchRetries + 1 calls that want it, so a brief
  // wish does not cut the move. The calls need not follow one another, as the count is cleared
  // only when a move is handed out.
  if (current && info->turnRetries <= kTurnSwitchRetries && !finished) {
    ++info->turnRetries;
    return false;
  }
  info->turnRetries = 0;
  *a = *b = chosen;
  return true;
}

// --- skill turns ----------------------------------------------------------------------------------

void dribble_startSkillTurn(Player* p, float angle, bool asPending, std::uint8_t keepOnFail) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return;
  const bool fast = ActorSpeed(p) > kSkillTurnFastSpeed;
  const MOVERT::CannedSequence* found = nullptr;
  const MOVERT::CannedSequence* nearest = nullptr;
  // Wrapped angles differ by half a turn at most, so 1 lets the first tagged move become the
  // nearest.
  float nearestDistance = 1;
  dribble_forEachMove(0x100, [&](const MOVERT::CannedSequence* s) {
    // Moves are taken only from the dribbler's own pace class, split at 7.5; exactly 7.5 counts as
    // slow for both.
    if ((SEQ_getMotion(s).speed > kSkillTurnFastSpeed) != fast) return true;
    if (dribble_inWindow(s, 23, angle)) {
      found = s;
      return false;
    }
    const float d = MATH_absWrappedTurns(WindowCentre(s, 23) - angle);
    if (s->FindTag(23) && d < nearestDistance) {
      nearestDistance = d;
      nearest = s;
    }
    return true;
  });
  if (!found) found = nearest;
  // With no move in the pace class nothing is started and the deke's fields keep their values.
  if (!found) return;
  if (asPending) {
    DRIBBLE_setPendingSkill(p, found);
    info->deke.playbackRate = 1;
    info->deke.queuedSequence = found;
    info->deke.userQueued = 0;
  } else {
    DRIBBLE_tryGestureSkill(p, Facing(p), true, found);
  }
  info->deke.keepOnFail = keepOnFail;
}

void dribble_turnAwayFromOpponent(Player* p, bool towardGoal, bool asPending) {
  // The opponent is sought around a point 80 in front of the ball, so one in the way counts before
  // one closer behind.
  const COORD3 ahead = LOCO_along(BALL_state().position, kTurnAwayAhead, Facing(p));
  float distance = 0;
  const Player* o = BALL_players() && DRIBBLE_players()
                        ? BALL_players()->NearestOutfield(1 - DRIBBLE_players()->Side(p), ahead, &distance)
                        : nullptr;
  float angle = 0;
  if (towardGoal) angle = MATH_wrapTurns(HeadingToGoal(p) - Facing(p));
  else if (o && MATH_distanceXZ(Pos(o), Pos(p)) <= kTurnAwayReach)
    angle = MATH_wrapTurns(LOCO_headingTo(Pos(o), Pos(p)) - Facing(p));
  // An opponent straight ahead asks for half a turn, which is cut to 0.375, or 135 degrees, on the
  // side of its sign.
  if (angle > kTurnAwayLimit) angle = kTurnAwayLimit;
  if (angle < -kTurnAwayLimit) angle = -kTurnAwayLimit;
  dribble_startSkillTurn(p, angle, asPending, 0);
}

void dribble_tryStopTurn(Player* p, float angle) {
  float stick = 0;
  const bool steered = DRIBBLE_players() && DRIBBLE_players()->StickDirection(p, &stick);
  // With no stick, or one within 67.5 degrees of the facing, the dribbler stops and turns by a
  // move whose window holds the angle; if none does, nothing happens. A stick further off gets a
  // skill turn by the negated angle instead.
  if (!steered || MATH_absWrappedTurns(stick - Facing(p)) <= kStopTurnStickSlack) {
    const MOVERT::CannedSequence* found = nullptr;
    dribble_forEachMove(0x100000, [&](const MOVERT::CannedSequence* s) {
      if (!dribble_inWindow(s, 23, angle)) return true;
      found = s;
      return false;
    });
    if (found) DRIBBLE_tryGestureSkill(p, Facing(p), true, found);
    return;
  }
  dribble_startSkillTurn(p, -angle, false, 0);
}

bool dribble_wantsSkillTurn(Player* p, const DRIBBLE_INFO_DEF* info) {
  if (!info || !DRIBBLE_players() || DRIBBLE_players()->SkillStickValue(p) <= kSkillStickSkillTurn) return false;
  // Both must be slow to refuse: a standing dribbler may still turn on a ball that rolls at 2 or
  // more.
  if (ActorSpeed(p) < 1 && BALL_state().groundSpeed < 2) return false;
  if (info->holdActive) return true;
  return DRIBBLE_players()->SprintHeld(p);
}

// --- the automatic deke ---------------------------------------------------------------------------

void dribble_dekeTryAutoAction(Player* p, DEKE_INFO_DEF* deke) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  if (!info || !f || !DRIBBLE_players() || !LOCO_players()) return;
  float distance = 0;
  const Player* opponent = Nearest(p, &distance);
  const std::int32_t now = SIM_now();
  const bool holdHeld = DRIBBLE_players()->PadControlActive(p, kHoldControl);
  // The hold is settled before the turn intent is tested, so a hold begun or released here already
  // counts on this tick. The age test keeps a new hold from following within 15 ticks of the last
  // one's start.
  if (!info->holdActive && DRIBBLE_players()->StickMagnitude(p) > 0.5f && holdHeld &&
      now - info->holdTick > kTurnIntentTicks)
    DRIBBLE_requestHold(p, true, true);
  // The hold the control entered ends when the control is let go; held on
  // it would turn the dribbler on the ball for the rest of his dribble.
  else if (info->holdActive && !holdHeld)
    DRIBBLE_releaseHold(p);
  const MOVERT::CannedSequence* move = nullptr;
  const MOVERT::CannedSequence* followOn = nullptr;
  bool shield = false;
  const BALL_STATE_DEF& ball = BALL_state();
  if (dribble_isTurnIntent(p)) {
    // A turn intent that finds no move ends the attempt; no deke or shield is tried in its place.
    if (!dribble_chooseTurn(p, &move, &followOn, info->holdDirection)) return;
  } else if (ball.groundSpeed > 6 || ActorSpeed(p) > 4) {
    if (!dribble_isDekeTarget(p, opponent)) return;
    if (LOCO_players()->FormationSlot(opponent) == 0) {
      // The low bit of one random draw picks between the two jumps. The draw is made only when a
      // jump is due, so the number of draws depends on play.
      const bool variation = SSRand::Next(SSRAND_TAG(dribble_dekeTryAutoAction), __LINE__) & 1;
      move = DekeCanned(variation ? "PLAYER_JUMP_KEEPER_A_VARIATION" : "PLAYER_JUMP_KEEPER_A");
      if (!move) return;
      // The jump's end is fixed when the move is chosen, from its nominal length.
      f->jumpEndTick = now + SIM_floatToInt(move->GetDuration());
    } else {
      move = DekeCanned("FLICK");
      followOn = DekeCanned("FLICK_JUMPOVER");
      if (!move) return;
    }
  } else if (info->speed <= 5.5f && ActorSpeed(p) < 1 && ball.groundSpeed < 1) {
    // Shields are for a dribbler and ball that both all but stand still. Speeds between this and
    // the deke's limits, such as 2 for the player and 3 for the ball, get no automatic action.
    if (!dribble_chooseShield(p, opponent, &move, &followOn)) return;
    shield = true;
  } else {
    return;
  }
  DRIBBLE_setPendingSkill(p, move);
  deke->playbackRate = 1;
  deke->userQueued = 1;
  deke->keepOnFail = 1;
  // The keeper jump has no follow-on, so null is stored here and replaces whatever was queued
  // before.
  deke->queuedSequence = followOn;
  if (shield) {
    deke->reportEnd = 1;
    const MOVERT::SequenceTag* t = move->FindTag(8);
    // A shield sequence without tag 8 gets 0 for both values, so nothing is left over from an
    // earlier shield.
    deke->shieldFrame = t ? t->U16(2) : 0;
    deke->shieldValue = t ? t->U16(4) : 0;
  }
}
