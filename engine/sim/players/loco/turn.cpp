// Turn instances, owner-advanced move groups and instance copies.
#include "engine/sim/players/loco/turn.h"

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace MOVERT {

TurnInstance::TurnInstance(const TurnTableEntry& entry, float targetFacing, float rate, float startTime, bool mirror)
    : CannedSequenceInstance(entry.sequence, rate, startTime, mirror), entry_(entry), targetFacing_(targetFacing) {}

void TurnInstance::Start(const COORD3& root, float facing) {
  CannedSequenceInstance::Start(root, facing);
  const float remaining = GetRemainingTime();
  // The clip's own turn less the turn needed from this facing. For a clip of 0.5 started at facing
  // 0 with target 0.45 the surplus is 0.05; with 20 left to play the correction is 0.0025.
  const float wanted = MATH_wrapTurns(entry_.totalTurn - MATH_wrapTurns(targetFacing_ - facing));
  // A clip with no time left, or one that never ends, gives nothing to spread the surplus over, so
  // it plays uncorrected.
  correction_ = remaining > 0 && remaining < kNeverEnds ? wanted / remaining : 0.0f;
}

void TurnInstance::Advance(float dt) {
  CannedSequenceInstance::Advance(dt);
  SetFacing(MATH_wrapTurns(GetFacing() - correction_));
}

}  // namespace MOVERT

// Filters the turn table by the caller's error limits, then keeps the entry that best matches the
// turn and exit direction. An empty result means no turn is needed or none fits, and the caller
// must handle both.
MOVERT::SeqInstPtr TURN_chooseSequence(MOVERT::Actor* actor, const LocoActorState* state, float targetFacing,
                                       float targetDirection, float exitSpeed, float maxStartDirError,
                                       float maxEndDirError, float maxTurnError, float maxSpeedError,
                                       float maxExitSpeedError, float threshold) {
  const std::vector<TurnTableEntry>& table = ANIM_turnTable();
  if (!actor || table.empty()) return {};
  MOVERT::SequenceChannel* ch = actor->Channel();
  const float facing = actor->GetFacing();
  // Angles are made relative so they compare with the table: m is the turn wanted, o the exit
  // travel against the new facing, t the present travel against the present facing. Facing 0.1,
  // target 0.4, exit direction 0.45 and travel 0.1 give 0.3, 0.05 and 0.
  const float m = MATH_wrapTurns(targetFacing - facing);
  const float o = MATH_wrapTurns(targetDirection - targetFacing);
  const float travel = ch ? ch->GetMoveDirection() : facing;
  const float t = MATH_wrapTurns(travel - facing);
  const float v = ch ? ch->GetSpeed() : 0.0f;
  // A turn is worth playing if the body must turn, or if the travel must change its angle to the
  // body, by more than the threshold.
  if (!(SIM_abs(m) > threshold || MATH_absWrappedTurns(o - t) > threshold)) return {};
  constexpr float kBig = 3.4028235e38f;
  // In turns, 4 degrees: differences up to this count as equal.
  constexpr float kAngleMargin = 0.011111111f;
  const TurnTableEntry* best = nullptr;
  float bestG = kBig, bestH = kBig, bestSpeed = kBig, bestExit = kBig;
  const bool allowFlagged = state && state->allowFlaggedTurns;
  for (const TurnTableEntry& e : table) {
    const float speedError = SIM_abs(e.speed - v);
    const float exitError = SIM_abs(e.endSpeed - exitSpeed);
    if (speedError > maxSpeedError || exitError > maxExitSpeedError) continue;
    // Without a state the flagged turns are excluded as well.
    if ((e.sequence->flags & (1u << 10)) && !allowFlagged) continue;
    // At speed 1 or below the travel direction says little, so the entry is judged by how near its
    // start is to straight ahead.
    const float startError = v > 1 ? MATH_absWrappedTurns(e.startDirection - t) : SIM_abs(e.startDirection);
    if (startError > maxStartDirError) continue;
    const float G = MATH_absWrappedTurns(e.totalTurn - m);
    const float H = MATH_absWrappedTurns(e.endDirection - o);
    if (G > maxTurnError || H > maxEndDirError) continue;
    // An entry must win on both angles by the margin. When both are level, speed and then exit
    // speed decide, each by more than 0.25. An entry better on one angle and worse on the other
    // does not replace the best, so table order matters.
    bool better = G < bestG - kAngleMargin && H < bestH - kAngleMargin;
    if (!better && SIM_abs(G - bestG) <= kAngleMargin && SIM_abs(H - bestH) <= kAngleMargin) {
      if (speedError < bestSpeed - 0.25f) better = true;
      else if (SIM_abs(speedError - bestSpeed) <= 0.25f && exitError < bestExit - 0.25f) better = true;
    }
    // The first qualifying entry always beats the start at the largest float.
    if (better) {
      best = &e;
      bestG = G;
      bestH = H;
      bestSpeed = speedError;
      bestExit = exitError;
    }
  }
  if (!best) return {};
  // Works on a copy, so swapping in the member that suits the gait phase leaves the shared table
  // unchanged.
  TurnTableEntry chosen = *best;
  chosen.sequence = LOCO_chooseMemberByPhase(best->sequence, state ? state->gaitPhase : 0.0f);
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::TurnInstance>(chosen, targetFacing, 1.0f, 0.0f, false);
  return inst;
}

// Rebuilds an instance at the same point of its play, rooted at startRoot. The type hash must
// match one of the cases exactly; other types return an empty pointer, which callers must expect.
MOVERT::SeqInstPtr SEQ_cloneInstance(MOVERT::SequenceInstance* in, const COORD3& startRoot) {
  if (!in) return {};
  MOVERT::SeqInstPtr out;
  const std::uint32_t hash = in->GetTypeHash();
  if (hash == MOVERT::MoveGroupInstance::TypeHash()) {
    auto* mg = static_cast<MOVERT::MoveGroupInstance*>(in);
    // The constructor takes travel relative to the facing while the getter gives it absolute:
    // direction 0.3 at facing 0.2 is passed as 0.1.
    out = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        mg->Group(), MATH_wrapTurns(mg->GetMoveDirection() - mg->GetFacing()), mg->GetSpeed(), mg->GetPhase());
  } else if (hash == MOVERT::CannedSequenceInstance::TypeHash()) {
    auto* c = static_cast<MOVERT::CannedSequenceInstance*>(in);
    out = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(c->Canned(), c->GetRate(), c->GetTime(), c->Mirror());
  } else if (hash == MOVERT::BranchingTouch::TypeHash()) {
    // A branching touch is copied as a plain canned clip, unmirrored, so the copy cannot branch;
    // without a canned sequence nothing is made.
    const MOVERT::CannedSequence* s = SEQ_asCanned(in->GetSequence());
    if (s) out = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(s, in->GetRate(), in->GetTime(), false);
  } else if (hash == MOVERT::ContactPoleInstance::TypeHash()) {
    auto* c = static_cast<MOVERT::ContactPoleInstance*>(in);
    out = MOVERT::MakeInstance<MOVERT::ContactPoleInstance>(c->Pole(), c->Parameter(), c->Direction(), c->GetRate(),
                                                            c->GetTime(), c->Mirror());
  }
  // Facing comes from the source and the root from the caller, so the copy may stand elsewhere but
  // looks the same way.
  if (out) out->Start(startRoot, in->GetFacing());
  return out;
}

MOVERT::SeqInstPtr SEQ_getChannelCurrent(MOVERT::SequenceChannel* channel) {
  return channel ? channel->Current().instance : MOVERT::SeqInstPtr{};
}

// No instance reads as blend time 0, and as mode 0 in the function below.
float SEQ_getBlendTime(MOVERT::SequenceInstance* in) { return in ? SEQ_getBlendTimeOf(in->GetSequence()) : 0.0f; }
int SEQ_getBlendMode(MOVERT::SequenceInstance* in) { return in ? SEQ_getBlendModeOf(in->GetSequence()) : 0; }

// The rate steps down above 4 with no ramp: exactly 4 still gives 0.0625 (22.5 degrees), anything
// faster 0.02 (7.2 degrees).
float LOCO_getPlannedTurnRate(float speed) { return speed > 4 ? 0.02f : 0.0625f; }
