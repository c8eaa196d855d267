// Locomotion steering, stops and turns.
#include "engine/sim/players/loco/loco.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Not owned here. While it is null, ActorOf and StateOf return null, and most entry points then do
// nothing.
LocoPlayers* g_players = nullptr;
// Filled by LOCO_initTurnRecords. A record without a family makes LOCO_chooseTurn return null, so
// no turn is played from it.
LocoTurnRecord g_turnRecords[kTurnRecordCount];
// While no source is set, LOCO_getUserMoveInput keeps the current direction and asks for speed 0.
LocoDribbleDirectionFn g_dribbleDirection = nullptr;

// The top values apply at blend factor 1 and the bottom values at 0.
struct SpeedBand {
  float boundTop, boundBottom, accelTop, accelBottom;
};
// Rows must stay in rising order of bound, because LOCO_getSpeedBand takes the first one that
// reaches the speed. At factor 0.5 the first row has bound 5.4 and acceleration 0.3.
constexpr SpeedBand kBands[3] = {
    {6.0f, 4.8f, 0.35f, 0.25f},
    {7.54f, 6.525f, 0.08f, 0.04f},
    {8.75f, 8.75f, 0.02f, 0.008f},
};

constexpr float kEighth = 0.125f;

float Blend(float top, float bottom, float f) { return bottom + f * (top - bottom); }

MOVERT::Actor* ActorOf(const Player* p) { return g_players && p ? g_players->Actor(p) : nullptr; }
LocoActorState* StateOf(const Player* p) { return g_players && p ? g_players->ActorState(p) : nullptr; }


COORD3 ActorPosition(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a ? a->RootPosition() : COORD3{0, 0, 0};
}

// approach(v, target) of the steering: down by at most 1/3, up by the
// player's acceleration at v.
float Approach(const Player* p, float v, float target) {
  return LOCO_approach(v, target, kLocoMaxDeceleration, LOCO_getAcceleration(v, p));
}

// The lean of the run steering; true when its sign reversed.
bool UpdateLean(const Player* p, LocoActorState* st, float delta, float limit) {
  // These values bring the lean back to upright when the turn is within 0.01.
  float target = 0, rate = 0.004f;
  if (SIM_abs(delta) > 0.01f) {
    target = delta > 0 ? -limit : limit;
    const bool differs = (st->lean > 0 && target < 0) || (st->lean < 0 && target > 0);
    // The lean moves twice as fast while it still has the wrong sign, so it crosses upright
    // quickly.
    rate = differs ? 0.005f : 0.0025f;
  }
  const float old = st->lean;
  st->lean = LOCO_turnToward(st->lean, target, rate);
  st->leanUpdated = 1;
  g_players->SetTurnLean(p, st->lean);
  // A lean that lands exactly on zero is no reversal. From 0.002 with a negative target, a step of
  // 0.005 gives -0.003, and that is one; LOCO_steerRun then holds the travel direction for the
  // tick.
  return (old > 0 && st->lean < 0) || (old < 0 && st->lean > 0);
}

const MOVERT::Sequence* FindInBank(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  // The missing name is noted on each failed lookup, including when no bank is loaded.
  if (!s) ANIM_noteMissingName(name);
  return s;
}

// The members of a turn family: a list's members, or a single canned
// sequence.
int FamilyCount(const MOVERT::Sequence* f) {
  if (!f) return 0;
  if (f->GetKind() == MOVERT::kKindList) return static_cast<const MOVERT::SequenceList*>(f)->memberCount;
  return f->GetKind() == MOVERT::kKindCanned ? 1 : 0;
}
// The index is not checked, so callers take it from FamilyCount. The result can be null for a list
// member that is not canned.
const MOVERT::CannedSequence* FamilyMember(const MOVERT::Sequence* f, int i) {
  if (f->GetKind() == MOVERT::kKindList) return SEQ_asCanned(static_cast<const MOVERT::SequenceList*>(f)->members[i]);
  return SEQ_asCanned(f);
}

// The heading of a sequence's root at half its length, relative to its start.
float HalfwayHeading(const MOVERT::CannedSequence* s) {
  const COORD3 o = s->RootOffsetAt(s->GetDuration() * 0.5f, false);
  // x goes first so that 0 is along +z, the convention of the other headings.
  return MATH_atan2Turns(o.x, o.z);
}

}  // namespace

// The order is the index order of g_turnRecords. The four strafe families follow the stop kinds 0
// to 3, because LOCO_steerStrafe adds the kind to kTurnRecordStrafe.
const char* const kLocoTurnFamilies[kTurnRecordCount] = {"0SP_FWD_TURN", "5SP_STRAFE_FWD_TURN_07",
                                                        "5SP_STRAFE_BP_TURN_07", "5SP_STRAFE_SSL_TURN_07",
                                                        "5SP_STRAFE_SSR_TURN_07"};
// The first three must stay in the order of stop kinds 1 to 3, as LOCO_chooseStopByIndex indexes
// by kind - 1. The others repeat the names written out in LOCO_chooseForwardStop, so a renamed
// stop has to change in both places.
const char* const kLocoStopNames[kLocoStopNameCount] = {
    "5SP_BP_STOP",      "5SP_SSL_STOP",     "5SP_SSR_STOP",     "5SP_FWD_STOP",     "9SP_FWD_0_STOP",
    "6SP_TO_STAND_0",   "9SP_TO_STAND_90L", "6SP_TO_STAND_90L", "9SP_TO_STAND_90R", "6SP_TO_STAND_90R"};

// The lookups are made for their side effect: FindInBank notes each name the bank lacks.
void LOCO_checkBankNames() {
  for (const char* n : kLocoStopNames) FindInBank(n);
  for (const char* n : kLocoTurnFamilies) FindInBank(n);
}

LocoPlayers* LOCO_players() { return g_players; }
void LOCO_connect(LocoPlayers* players) { g_players = players; }
void LOCO_setDribbleDirectionSource(LocoDribbleDirectionFn fn) { g_dribbleDirection = fn; }

// --- rates ----------------------------------------------------------------------

float LOCO_approach(float v, float t, float down, float up) {
  // The limits are signed steps, so down has to be negative. From 5 toward 3 with down at -1/3 the
  // result is 4.667; a target within both limits is returned exactly, so the speed never
  // overshoots.
  const float d = t - v;
  if (d < down) return v + down;
  if (d > up) return v + up;
  return t;
}

float LOCO_turnToward(float angle, float target, float maxStep) {
  // Wrapping the difference takes the shorter way round. From 0.45 to -0.45 the difference of -0.9
  // becomes 0.1, and a step of 0.025 gives 0.475.
  float d = MATH_wrapTurns(target - angle);
  if (d < -maxStep) d = -maxStep;
  if (d > maxStep) d = maxStep;
  return MATH_wrapTurns(angle + d);
}

float LOCO_bandSpeedBound(int row, float f) {
  row = row < 0 ? 0 : row > 2 ? 2 : row;
  return Blend(kBands[row].boundTop, kBands[row].boundBottom, f);
}
float LOCO_bandAcceleration(int row, float f) {
  row = row < 0 ? 0 : row > 2 ? 2 : row;
  return Blend(kBands[row].accelTop, kBands[row].accelBottom, f);
}

// The same speed can fall in different bands: 5 is in row 0 at factor 1 (bound 6) but in row 1 at
// factor 0 (bound 4.8). Speeds above the last bound stay in row 2.
int LOCO_getSpeedBand(float speed, float f) {
  for (int row = 0; row < 3; ++row)
    if (LOCO_bandSpeedBound(row, f) >= speed) return row;
  return 2;
}

float LOCO_getAcceleration(float speed, const Player* p) {
  float f = 1;
  // Without a player or a connected source the factor stays 1, the quickest acceleration.
  if (p && g_players) f = CURVE_eval(kLocoAccelerationCurve, g_players->AttributeFraction(p, 1));
  const float a = LOCO_bandAcceleration(LOCO_getSpeedBand(speed, f), f);
  return a < kLocoMinAcceleration ? kLocoMinAcceleration : a;
}

// The largest turn per tick, in turns: 15 degrees up to speed 1.5, 9 degrees up to 6, then falling
// in a straight line to 5 degrees at the run cap and 2.5 degrees at 8.75. The pieces meet at 6 and
// at the cap; the step at 1.5 is a jump.
float LOCO_getTurnRate(float speed) {
  const float r = kLocoRunSpeedCap;
  if (speed >= r) return 0.013888889f - (speed - r) * 0.0069444446f / (8.75f - r);
  if (speed >= 6.0f) return 0.025f - (speed - 6.0f) * 0.011111111f / (r - 6.0f);
  if (speed > 1.5f) return 0.025f;
  return 0.041666668f;
}

void LOCO_approachSpeed(const Player* p, float* speed, float target) { *speed = Approach(p, *speed, target); }

// Works both ways: a speed below the cap is raised toward it. The acceleration handed out, if
// asked for, is the one at the speed before the step.
void LOCO_capRunSpeed(const Player* p, float* speed, float* acceleration) {
  const float a = LOCO_getAcceleration(*speed, p);
  if (acceleration) *acceleration = a;
  *speed = LOCO_approach(*speed, kLocoRunSpeedCap, kLocoMaxDeceleration, a);
}

// Assumes the speed holds for the whole turn: a quarter turn at speed 4 takes 0.25 / 0.025 = 10
// ticks.
float LOCO_getTurnTicks(float speed, float angle) { return SIM_abs(angle) / LOCO_getTurnRate(speed); }

// --- choosers -----------------------------------------------------------------------

int LOCO_getStopKind(const Player* p) {
  LocoActorState* st = StateOf(p);
  MOVERT::Actor* actor = ActorOf(p);
  if (!st || !actor) return 0;
  // Sorts travel relative to facing into quarters: 0 within 45 degrees of forward, 1 beyond 135
  // degrees, 2 and 3 for the positive and negative sides. The numbers serve as indexes into the
  // stop names and the strafe records.
  const float a = MATH_wrapTurns(st->cachedTravelDirection - actor->GetFacing());
  if (SIM_abs(a) > 0.375f) return 1;
  if (SIM_abs(a) > 0.125f) return a > 0 ? 2 : 3;
  return 0;
}

void LOCO_chooseForwardStop(const MOVERT::Sequence** out, float speed, const Player* p) {
  *out = nullptr;
  MOVERT::Actor* actor = ActorOf(p);
  if (!actor) return;
  const COORD3 pos = actor->RootPosition();
  const float facing = actor->GetFacing();
  const float b = MATH_wrapTurns(LOCO_headingTo(pos, BALL_state().position) - facing);
  // Preset to the ball's present position, so the angle below has a defined value even if the
  // forecast writes nothing.
  COORD3 ahead = BALL_state().position;
  BALL_forecastGetPosition(5, true, &ahead, nullptr);
  const float f = MATH_wrapTurns(LOCO_headingTo(pos, ahead) - facing);
  // The middle of the ball's angle now and its forecast angle, taken through the wrapped
  // difference. For 0.45 and -0.45 that is half a turn, straight behind, where a plain average
  // would give 0, straight ahead.
  float e = MATH_wrapTurns(b + 0.5f * MATH_wrapTurns(f - b));
  const float m = SIM_abs(e);
  const char* name;
  if (m <= 0.125f) {
    name = speed < 5.5f ? "5SP_FWD_STOP" : speed > 7.25f ? "9SP_FWD_0_STOP" : "6SP_TO_STAND_0";
  } else {
    float stick = 0;
    // With the ball within 20 degrees of straight behind, left or right hardly matters for it, so
    // a held stick decides. The stick changes the sign of e alone; m and the choice of a turning
    // stop stand.
    if (g_players && g_players->HasPad(p) && m >= 0.44444445f && g_players->PadStickHeading(p, &stick))
      e = MATH_wrapTurns(stick - facing);
    if (e >= 0) name = speed > 7.25f ? "9SP_TO_STAND_90L" : "6SP_TO_STAND_90L";
    else name = speed > 7.25f ? "9SP_TO_STAND_90R" : "6SP_TO_STAND_90R";
  }
  *out = FindInBank(name);
  // The stop itself is played; its phase child is looked up all the same,
  // since a tie there draws from the simulation generator.
  const LocoActorState* st = StateOf(p);
  AITOOLS_getBestPhaseInChildren(*out, st ? st->gaitPhase : 0.0f);
}

void LOCO_chooseStopByIndex(const MOVERT::Sequence** out, int kind) {
  *out = nullptr;
  // Kind 0 and unknown kinds leave the output null; the forward stop has its own chooser.
  if (kind < 1 || kind > 3) return;
  *out = FindInBank(kLocoStopNames[kind - 1]);
  // The result is dropped here too; the call is kept for the same possible draw from the generator
  // as in the forward stop.
  AITOOLS_getBestPhaseInChildren(*out, 0.0f);
}

void LOCO_chooseStop(const Player* p, const MOVERT::Sequence** out) {
  const int k = LOCO_getStopKind(p);
  if (k == 0) {
    MOVERT::Actor* actor = ActorOf(p);
    // With no running instance the speed counts as 0, which leads to the slow forward stop.
    float v = actor && actor->CurrentInstance() ? actor->CurrentInstance()->GetSpeed() : 0.0f;
    LOCO_chooseForwardStop(out, v, p);
  } else {
    LOCO_chooseStopByIndex(out, k);
  }
}

// Phases half a cycle apart count as equal: 0 and 0.5 give distance 0, while 0.1 and 0.4 give 0.2.
// The largest possible distance is 0.25.
float LOCO_halfCyclePhaseDistance(float a, float b) {
  // The difference wrapped into [-0.25, 0.25).
  return SIM_abs(MATH_wrapTurns(2.0f * (a - b)) * 0.5f);
}

const MOVERT::CannedSequence* LOCO_chooseMemberByPhase(const MOVERT::CannedSequence* s, float phase) {
  if (!s) return nullptr;
  // The sequence itself is the first candidate, so a non-null input never gives null, and a tie
  // keeps the earlier choice.
  const MOVERT::CannedSequence* best = s;
  float bestDistance = LOCO_halfCyclePhaseDistance(SEQ_getMotion(s).phase, phase);
  const std::uint32_t n = s->GetVariantCount();
  for (std::uint32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* m = s->GetVariant(i);
    if (!m || !ANIM_membersCompatible(s, m)) continue;
    const float d = LOCO_halfCyclePhaseDistance(SEQ_getMotion(m).phase, phase);
    if (d < bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

// Runs two contests in one pass: the nearest phase among compatible variants, and the smallest
// error between halfway heading and ball among all variants. The phase winner is returned unless
// it faces badly away from the ball and the other does not.
const MOVERT::CannedSequence* LOCO_chooseMemberByPhaseAndBall(const MOVERT::CannedSequence* s, float phase,
                                                              const Player* p, float startFacing) {
  if (!s) return nullptr;
  const float toBall = LOCO_headingTo(ActorPosition(p), BALL_state().position);
  auto ballError = [&](const MOVERT::CannedSequence* m) {
    return MATH_absWrappedTurns(startFacing + HalfwayHeading(m) - toBall);
  };
  const MOVERT::CannedSequence* phaseBest = s;
  float phaseDistance = LOCO_halfCyclePhaseDistance(SEQ_getMotion(s).phase, phase);
  // Starts at the worst possible error; the ball error of s itself is not measured. If no variant
  // beats s on phase, any variant within a quarter turn of the ball therefore wins.
  float phaseBallError = 0.5f;
  const MOVERT::CannedSequence* ballBest = s;
  float ballBestError = 0.5f;
  const std::uint32_t n = s->GetVariantCount();
  for (std::uint32_t i = 0; i < n; ++i) {
    const MOVERT::CannedSequence* m = s->GetVariant(i);
    if (!m) continue;
    // Measured before the compatibility test, so an incompatible variant can still win on the
    // ball.
    const float be = ballError(m);
    if (be < ballBestError) {
      ballBestError = be;
      ballBest = m;
    }
    if (!ANIM_membersCompatible(s, m)) continue;
    const float d = LOCO_halfCyclePhaseDistance(SEQ_getMotion(m).phase, phase);
    if (d < phaseDistance) {
      phaseDistance = d;
      phaseBest = m;
      phaseBallError = be;
    }
  }
  // A phase winner at 0.3 loses to a ball winner at 0.1, but one at 0.2 stays even though the
  // other is closer.
  if (ballBestError < 0.25f && phaseBallError > 0.25f) return ballBest;
  return phaseBest;
}

const MOVERT::Sequence* LOCO_chooseTurn(const LocoTurnRecord& record, float w, float phase, int memberFlags,
                                        const Player* p, float startFacing) {
  const int count = FamilyCount(record.family);
  if (count == 0) return nullptr;
  // The wanted end heading, relative to the start facing: the record's own travel direction plus
  // the turn asked for.
  const float t = MATH_wrapTurns(record.direction + w);
  auto endError = [&](const MOVERT::CannedSequence* m) {
    return MATH_absWrappedTurns(SEQ_getParams(m).facingOffset + SEQ_getTotalTurn(m) - t);
  };
  const MOVERT::CannedSequence* best = nullptr;
  float bestError = 0;
  // A value of -1 skips the flagged pass; otherwise a member must carry all the bits asked for.
  if (memberFlags != -1) {
    const auto want = static_cast<std::uint32_t>(memberFlags);
    for (int i = 0; i < count; ++i) {
      const MOVERT::CannedSequence* m = FamilyMember(record.family, i);
      if (!m || (m->flags & want) != want) continue;
      const float e = endError(m);
      if (!best || e < bestError) {
        best = m;
        bestError = e;
      }
    }
  }
  // A flagged member more than 23 degrees off is dropped and the search starts afresh over members
  // without bit 24, so the result may lack the flags asked for.
  if (!best || bestError > 0.06388889f) {
    best = nullptr;
    for (int i = 0; i < count; ++i) {
      const MOVERT::CannedSequence* m = FamilyMember(record.family, i);
      if (!m || (m->flags & (1u << 24))) continue;
      const float e = endError(m);
      if (!best || e < bestError) {
        best = m;
        bestError = e;
      }
    }
  }
  if (!best) return nullptr;
  // The family search settles the angle; this last step picks among the winner's variants by
  // phase, and by the ball as well when a player is given.
  return p ? LOCO_chooseMemberByPhaseAndBall(best, phase, p, startFacing) : LOCO_chooseMemberByPhase(best, phase);
}

// --- steering -----------------------------------------------------------------------

bool LOCO_steerRun(Player* p, MOVERT::SequenceInstance* inst, float d, float wanted, bool snap,
                   const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags) {
  *outSequence = nullptr;
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = StateOf(p);
  MOVERT::MoveGroupInstance* mg = MOVERT::AsMoveGroupInstance(inst);
  if (!actor || !st || !mg) return false;
  const float s = wanted < st->topSpeed ? wanted : st->topSpeed;
  const float v = inst->GetSpeed();
  float n = Approach(p, v, s);
  const float c = inst->GetMoveDirection();
  const float r = LOCO_getTurnRate(v);
  // The facing turns toward the wish as given; the snap shapes only the
  // direction of travel.
  const float F = LOCO_turnToward(actor->GetFacing(), d, r);
  if (snap) {
    const float cs = MATH_roundToMultiple(c, kEighth);
    // Keeps the current eighth until the wish is more than 0.09375 away from it, so a stick near a
    // boundary does not flicker. From 0, a wish of 0.08 stays at 0 although it rounds to 0.125; a
    // wish of 0.1 moves over.
    d = SIM_abs(d - cs) > 0.75f * kEighth ? MATH_roundToMultiple(d, kEighth) : cs;
  }
  const float delta = MATH_wrapTurns(d - c);
  bool transition = false, brake = false;
  // Nearly standing: a wish more than 67.5 degrees from the new facing is met with a turn on the
  // spot.
  if (n < 2) {
    const float turn = MATH_wrapTurns(d - F);
    if (SIM_abs(turn) > 0.1875f) {
      *outSequence = LOCO_chooseTurn(g_turnRecords[kTurnRecordSpot], turn, st->gaitPhase, memberFlags, nullptr, 0);
      *outFacing = F;
    }
  } else if (SIM_abs(delta) > 0.3125f) {
    if (n < 4.5f) {
      // Too slow for a stop sequence: the player sheds a third from the current speed and keeps
      // direction and facing until the speed allows a turn.
      brake = true;
      n = v - 0.33333334f;
    } else {
      // At 4.5 or more the sharp change goes through a stop sequence. The forward stop starts from
      // the travel direction, the others from the new facing.
      const int k = LOCO_getStopKind(p);
      if (k == 0) {
        LOCO_chooseForwardStop(outSequence, v, p);
        *outFacing = c;
      } else {
        LOCO_chooseStopByIndex(outSequence, k);
        *outFacing = F;
      }
    }
  }
  transition = *outSequence != nullptr;
  const float limit = n > 7.25f ? 0.041666668f : 0.022222223f;
  // Called in every case, so the lean keeps moving even on ticks where the direction is held.
  const bool reversed = UpdateLean(p, st, delta, limit);
  float direction = c;
  if (!transition && !brake && !reversed) {
    // A snapped turn of half a degree or more at or above the run cap pulls the speed back to the
    // cap, replacing the step toward the wished speed.
    if (snap && SIM_abs(delta) >= 0.0013888889f && v >= kLocoRunSpeedCap) n = Approach(p, v, kLocoRunSpeedCap);
    direction = LOCO_turnToward(c, d, r);
  }
  // Facing is also left alone for task 31 in marking contact; speed and direction are still
  // written.
  if (!brake && !(g_players->Task(p) == 31 && g_players->InMarkingContact(p))) mg->SetFacing(F);
  mg->SetMoveDirection(direction);
  mg->SetSpeed(n);
  return transition;
}

bool LOCO_steerStrafe(Player* p, MOVERT::SequenceInstance* inst, float d, float wanted, bool snap,
                      const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags) {
  *outSequence = nullptr;
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = StateOf(p);
  MOVERT::MoveGroupInstance* mg = MOVERT::AsMoveGroupInstance(inst);
  if (!actor || !st || !mg) return false;
  const float v = inst->GetSpeed();
  const float c = inst->GetMoveDirection();
  const float delta = MATH_wrapTurns(d - c);
  const bool sharp = SIM_abs(delta) > 0.1875f;
  // Above speed 6 strafing gives way to the run steering, unless the turn is sharp and the wished
  // speed is 7.25 or less. The run steering then sets facing by its own rules.
  if (v > 6.0f && (wanted > 7.25f || !sharp))
    return LOCO_steerRun(p, inst, d, wanted, snap, outSequence, outFacing, memberFlags);
  const COORD3 pos = actor->RootPosition();
  const float T = st->faceBall ? LOCO_headingTo(pos, BALL_state().position) : st->targetFacing;
  const float F = LOCO_turnToward(actor->GetFacing(), T, 0.027777778f);
  float n = v;
  bool turnDirection = false;
  // Slow movement, or a wish of 3 or less, needs no sequence: speed and direction simply follow
  // the wish.
  if (v < 1.5f || (sharp && v <= 3.0f) || wanted <= 3.0f) {
    n = Approach(p, v, wanted);
    turnDirection = true;
  } else if (sharp && v > 3.0f && v <= 6.0f && MATH_absWrappedTurns(T - F) < 0.16666667f) {
    const int k = LOCO_getStopKind(p);
    // Between 67.5 and 100 degrees a strafe turn is tried; beyond 100 degrees the player stops
    // first.
    if (SIM_abs(delta) > 0.27777778f) {
      if (k == 0) LOCO_chooseForwardStop(outSequence, v, p);
      else LOCO_chooseStopByIndex(outSequence, k);
      *outFacing = F;
    } else {
      const LocoTurnRecord& rec = g_turnRecords[kTurnRecordStrafe + k];
      *outSequence = LOCO_chooseTurn(rec, delta, st->gaitPhase, memberFlags, nullptr, 0);
      // The start facing that makes the sequence's own travel direction line up with the current
      // one, so the movement runs on without a jump.
      const float S = MATH_wrapTurns(c - rec.direction);
      // A turn that would start more than 45 degrees from the wanted facing is refused. Speed and
      // direction then stay as they are for this tick.
      if (*outSequence && MATH_absWrappedTurns(T - S) > 0.125f) *outSequence = nullptr;
      *outFacing = S;
    }
  } else if (sharp) {
    // A sharp change while the facing is still far off, or above speed 6: the player slows with
    // the direction held. If the move group can't reach 3 at this angle the target is a
    // standstill, otherwise the strafe record's speed.
    const float maxSpeed = mg->GetMaxSpeed(MATH_wrapTurns(F - c));
    const float target = (maxSpeed < 3.0f || v < 2.0f) ? 0.0f : g_turnRecords[kTurnRecordStrafe].speed;
    n = Approach(p, v, target);
  } else {
    n = Approach(p, v, wanted);
    turnDirection = true;
  }
  // Plain rounding, without the hold on the current eighth that the run steering has, and after
  // the sharpness test has used the unrounded wish.
  if (snap) d = MATH_roundToMultiple(d, kEighth);
  float direction = c;
  if (turnDirection) direction = LOCO_turnToward(c, d, LOCO_getTurnRate(v));
  mg->SetFacing(F);
  // Until the hold tick arrives only the direction is frozen; facing and speed still change.
  if (SIM_now() >= g_players->DirectionHoldTick(p)) mg->SetMoveDirection(direction);
  mg->SetSpeed(n);
  return *outSequence != nullptr;
}

void LOCO_steerScripted(Player* p, MOVERT::SequenceInstance* inst, float d, float wanted, bool snap) {
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = StateOf(p);
  MOVERT::MoveGroupInstance* mg = MOVERT::AsMoveGroupInstance(inst);
  if (!actor || !st || !mg) return;
  const float s = wanted < st->topSpeed ? wanted : st->topSpeed;
  const float v = inst->GetSpeed();
  const float c = inst->GetMoveDirection();
  // 2 degrees per tick for a slow reaction, otherwise 6.
  const float rate = g_players->ReactionSlowTurn(p) ? 0.0055555557f : 0.016666668f;
  const float F = LOCO_turnToward(inst->GetFacing(), st->targetFacing, rate);
  const float n = LOCO_approach(v, s, g_players->ReactionDecelerationLimit(p), LOCO_getAcceleration(v, p));
  // Tested on the wish before rounding: at speed 2 or more, a change over 60 degrees holds the
  // direction while the speed goes on toward its target. No stop or turn sequence is ever chosen
  // here.
  bool hard = n >= 2.0f && MATH_absWrappedTurns(d - c) > 0.16666667f;
  if (snap && n < 8.0f) d = MATH_roundToMultiple(d, kEighth);
  // The lean leans one degree against the turn.
  const float delta = MATH_wrapTurns(d - c);
  float target = 0, leanRate = 0.004f;
  if (SIM_abs(delta) > 0.01f) {
    target = delta > 0 ? -0.0027777778f : 0.0027777778f;
    const bool differs = (st->lean > 0 && target < 0) || (st->lean < 0 && target > 0);
    leanRate = differs ? 0.005f : 0.0025f;
  }
  const float old = st->lean;
  st->lean = LOCO_turnToward(st->lean, target, leanRate);
  st->leanUpdated = 1;
  g_players->SetTurnLean(p, st->lean);
  if ((old > 0 && st->lean < 0) || (old < 0 && st->lean > 0)) hard = true;
  float direction = c;
  // 20 degrees per tick below speed 2 and 2 degrees from there on, so a scripted run bends gently.
  if (!hard) direction = LOCO_turnToward(c, d, v < 2.0f ? 0.055555556f : 0.0055555557f);
  if (!(g_players->Task(p) == 31 && g_players->InMarkingContact(p))) mg->SetFacing(F);
  mg->SetMoveDirection(direction);
  mg->SetSpeed(n);
}

bool LOCO_steer(Player* p, MOVERT::SequenceInstance* inst, float d, float s, bool strafe, bool snap,
                const MOVERT::Sequence** outSequence, float* outFacing, int memberFlags) {
  return strafe ? LOCO_steerStrafe(p, inst, d, s, snap, outSequence, outFacing, memberFlags)
                : LOCO_steerRun(p, inst, d, s, snap, outSequence, outFacing, memberFlags);
}

MOVERT::SequenceInstance* LOCO_playTransition(Player* p, float facing, const MOVERT::Sequence* sequence) {
  MOVERT::Actor* actor = ActorOf(p);
  const MOVERT::CannedSequence* canned = SEQ_asCanned(sequence);
  if (!actor || !canned) return nullptr;
  float rate = CURVE_eval(kLocoTransitionRateCurve, g_players->AttributeFraction(p, 0));
  // Holds the playback rate within 0.75 to 1.5 whatever the curve returns.
  rate = rate < 0.75f ? 0.75f : rate > 1.5f ? 1.5f : rate;
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(canned, rate, 0.0f, false);
  if (!inst) return nullptr;
  actor->PlaySequence(inst, facing, SEQ_getBlendTimeOf(canned), nullptr, nullptr, 0, SEQ_getBlendModeOf(canned), 0);
  if (LocoActorState* st = StateOf(p)) {
    // Keeps phase and travel direction in step with the new sequence; the next LOCO_getStopKind
    // and phase choices read them.
    st->gaitPhase = SEQ_getMotion(canned).phase;
    st->cachedTravelDirection = inst->GetMoveDirection();
  }
  // The local pointer ends here, so the raw one returned is usable just as long as the actor holds
  // the instance.
  return inst.get();
}

void LOCO_update(Player* p, float d, float s, bool strafe, bool snap, int memberFlags) {
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = StateOf(p);
  if (!actor || !st) return;
  MOVERT::SeqInstPtr held = actor->CurrentInstance();
  // Only a move group is steered. While a stop or turn plays, this returns early and leaves the
  // sequence to run.
  if (!held || held->GetTypeHash() != MOVERT::MoveGroupInstance::TypeHash()) return;
  st->steeredThisTick = 1;
  const MOVERT::Sequence* chosen = nullptr;
  float facing = 0;
  // The scripted steering has no sequence output, so task 25 never starts a transition here.
  if (g_players->Task(p) == 25) LOCO_steerScripted(p, held.get(), d, s, snap);
  else LOCO_steer(p, held.get(), d, s, strafe, snap, &chosen, &facing, memberFlags);
  if (chosen) LOCO_playTransition(p, facing, chosen);
}

// --- user input and turn windows -----------------------------------------------------

void LOCO_getUserMoveInput(Player* p, float* outDirection, float* outSpeed) {
  MOVERT::Actor* actor = ActorOf(p);
  float direction = actor && actor->CurrentInstance() ? actor->CurrentInstance()->GetMoveDirection() : 0.0f;
  float speed = 0;
  float stick = 0;
  if (g_dribbleDirection && g_dribbleDirection(p, &stick)) {
    direction = MATH_roundToMultiple(stick, kEighth);
    speed = g_players->PadSprint(p) ? 8.75f : 6.0f;
  }
  // The tracker gets the direction as asked for, before the two limits below can bend it.
  if (HeadingStabilityTracker* t = g_players->InputTracker(p)) t->Update(direction);
  LOCO_keepRestartDistance(p, &direction, &speed);
  LOCO_keepInsidePitch(p, &direction, &speed, 32);
  if (outDirection) *outDirection = direction;
  if (outSpeed) *outSpeed = speed;
}

void LOCO_keepRestartDistance(const Player* p, float* direction, float* speed) {
  if (!g_players) return;
  const int state = g_players->PlayState();
  if (state != 2 && state != 5) return;
  if (g_players->Side(p) == g_players->RestartSide()) return;
  const COORD3 spot = BALL_state().deadBallPoint;
  float radius = 576;
  COORD3 wall;
  if (state == 5 && (g_players->SetPieceFlags() & 0x80) && g_players->WallReference(&wall)) {
    // The wall's distance from the spot plus 48, kept within 576 to 864: a wall at 700 gives 748,
    // one at 500 gives 576.
    radius = MATH_distanceXZ(wall, spot) + 48;
    radius = radius < 576 ? 576 : radius > 864 ? 864 : radius;
  }
  const COORD3 pos = ActorPosition(p);
  if (MATH_distanceXZ(pos, spot) >= radius) return;
  const float m = LOCO_headingTo(pos, spot);
  const float o = MATH_wrapTurns(*direction - m);
  // Headings 135 degrees or more away from the spot lead out of the circle and stay free.
  if (SIM_abs(o) >= 0.375f) return;
  *speed = 0;
  // Within 50 degrees of the spot the player just halts. Between 50 and 135 degrees he halts too,
  // but the direction is turned out to 135 degrees on the same side.
  if (SIM_abs(o) > 0.1388889f) *direction = MATH_wrapTurns(o >= 0 ? m + 0.375f : m - 0.375f);
}

void LOCO_keepInsidePitch(Player* p, float* direction, float* speed, float margin) {
  if (!g_players) return;
  if (g_players->FormationSlot(p) != 0) *direction = MATH_roundToMultiple(*direction, 0.0625f);
  const PitchConstants& pc = PITCH_constants();
  MOVERT::Actor* actor = ActorOf(p);
  if (!actor) return;
  COORD3 pos = actor->RootPosition();
  float sn, cs;
  MATH_sinCosTurns(*direction, &sn, &cs);
  // A probe 160 ahead tells outward movement from inward, so a player already over the limit can
  // still come back.
  const float aheadX = pos.x + 160 * sn, aheadZ = pos.z + 160 * cs;
  if (SIM_abs(pos.x) > pc.halfWidth - margin && SIM_abs(aheadX) > SIM_abs(pos.x)) *speed = 0;
  if (SIM_abs(pos.z) > pc.halfLength - margin && SIM_abs(aheadZ) > SIM_abs(pos.z)) *speed = 0;
  // In play state 1 a speed of 0, including one that came in as 0, also moves the actor back
  // inside the pitch.
  if (g_players->PlayState() == 1 && *speed == 0) {
    PITCH_clampInside(&pos.x, &pos.z, 48);
    actor->SetPosition(pos);
  }
}

bool LOCO_findTurnWindowTag(const MOVERT::Sequence* s, std::int16_t* start, std::int16_t* end, int after) {
  if (!s) return false;
  for (int i = 0; i < s->tagCount; ++i) {
    const MOVERT::SequenceTag& t = s->tags[i];
    if (t.id() != 8) continue;
    const auto a = static_cast<std::int16_t>(t.U16(2));
    // Strictly later than after, so passing the last start found moves on to the next window. The
    // outputs are untouched when nothing is found.
    if (a > after) {
      *start = a;
      *end = static_cast<std::int16_t>(t.U16(4));
      return true;
    }
  }
  return false;
}

bool LOCO_isInTurnWindow(const Player* p, float heading) {
  if (!g_players) return false;
  std::int32_t* returnTick = g_players->ReturnTick(p);
  float* returnHeading = g_players->ReturnHeading(p);
  if (!returnTick || !returnHeading) return false;
  // The heading must be at least 45 degrees from the return heading, and the tick of the last
  // success plus 50 must have come.
  if (MATH_absWrappedTurns(heading - *returnHeading) < 0.125f || SIM_now() < *returnTick) return false;
  MOVERT::Actor* actor = ActorOf(p);
  if (!actor || !actor->CurrentInstance()) return false;
  MOVERT::SequenceInstance* inst = actor->CurrentInstance().get();
  const MOVERT::Sequence* s = inst->GetSequence();
  if (!SEQ_asCanned(s)) return false;
  const float time = inst->GetTime();
  std::int16_t start = 0, end = 0;
  int after = 0;
  // Each search starts after the previous tag's start; starts only grow,
  // so the walk ends within the tag count.
  for (int guard = 0; guard <= s->tagCount && LOCO_findTurnWindowTag(s, &start, &end, after); ++guard) {
    // Both ends count as inside. A success writes the return tick, so asking again within 50 ticks
    // gives false; this is not a pure query.
    if (time >= start && time <= end) {
      *returnTick = SIM_now() + 50;
      return true;
    }
    after = start;
  }
  return false;
}

bool LOCO_initTurnRecord(const char* name, LocoTurnRecord* out) {
  *out = LocoTurnRecord{};
  out->family = FindInBank(name);
  if (!out->family || FamilyCount(out->family) == 0) return false;
  const MOVERT::CannedSequence* first = FamilyMember(out->family, 0);
  // A family whose first member is not canned still counts as found, with speed and direction left
  // at their defaults.
  if (!first) return true;
  const SeqMotion m = SEQ_getMotion(first);
  out->speed = m.speed;
  // Without speed the direction has no meaning, so it is set to 0 and LOCO_chooseTurn adds nothing
  // to the turn.
  out->direction = m.speed > 0 ? m.direction : 0.0f;
  out->firstParameter = SEQ_getParams(first).first;
  return true;
}

// Reads the loaded match bank, so it has to run after the bank is there; the records keep pointers
// to its sequences.
void LOCO_initTurnRecords() {
  for (int i = 0; i < kTurnRecordCount; ++i) LOCO_initTurnRecord(kLocoTurnFamilies[i], &g_turnRecords[i]);
}

void LOCO_clearTurnRecords() {
  for (LocoTurnRecord& r : g_turnRecords) r = LocoTurnRecord{};
}

const LocoTurnRecord& LOCO_turnRecord(int index) {
  // An index out of range gets this shared empty record, so callers always have a valid reference.
  static const LocoTurnRecord kNone{};
  return index >= 0 && index < kTurnRecordCount ? g_turnRecords[index] : kNone;
}
