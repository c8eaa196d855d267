// The ball-possessor AI: situation, plan, the seven actions and the
// decision loop that picks and plays one of them on the virtual pad.
#include "engine/sim/ai/possessor.h"

#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/aimath.h"

namespace {

// A kick waits for the carrier to reach the ball until his next touch is at
// most this many ticks away.
constexpr std::int32_t kPossessorKickLead = 23;

float PossessorClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

float PossessorGround(const COORD3& a, const COORD3& b) {
  float d = 0, h = 0;
  AIMATH_distanceAndHeading(&a, &b, &d, &h);
  return d;
}

bool PossessorInTask(const AIBallPossessorData& d) { return d.task == PTASK_DRIBBLE || d.task == PTASK_FIRST_TOUCH; }

float PossessorWaitHeading(const AIBallPossessorData& d) {
  return d.dribbleTargetSet ? d.dribbleTargetHeading : d.approachHeading;
}

}  // namespace

// ---------------------------------------------------------------- actions

void PossessorKickAction::Reset() {
  score = 0;
  kickHeading = power = 0;
  released = false;
  heldTicks = 0;
}

bool PossessorKickAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  if (continuing) {
    kickHeading = d.targetHeading;
    return true;
  }
  score = 0;
  if (!PossessorInTask(d)) return false;
  const bool lob = kickKind == 8;
  bool wanted = d.targetKind == planKind || d.actionKind == planKind;
  if (planKind == PLAN_PASS) {
    const bool far = d.targetDistance >= BallPossessorAI::kLobMin;
    wanted = (wanted && far == lob) || (!lob && d.forcedPass);
    // A fresh carrier looks up before he passes.
    if (wanted && !d.forcedPass && d.updateCount <= d.releaseTicks) return false;
  }
  if (!wanted) return false;
  // Already kicking: the touch under way is this action's.
  if (d.touchPending && d.dribbleTouch && d.pendingKickKind == kickKind) return false;
  kickHeading = d.targetHeading;
  score = 1;
  return true;
}

void PossessorKickAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  released = false;
  heldTicks = 0;
  kickHeading = d.targetHeading;
  switch (planKind) {
    case PLAN_SHOT: power = 0.9f; break;
    case PLAN_CROSS: power = 0.7f; break;
    case PLAN_CLEARANCE: power = 1; break;
    default:
      power = kickKind == 8 ? PossessorClamp(d.targetDistance / 3600, 0.3f, 1) : PossessorClamp(d.targetDistance / 2400, 0.2f, 1);
      break;
  }
}

void PossessorKickAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) {
  const std::int32_t ahead = d.nextTouchTick - MATCH_tick();
  if (kickKind != d.pendingKickKind && (!d.nextTouchKnown || ahead > kPossessorKickLead)) {
    pad.SetStick1(PossessorWaitHeading(d), 1);
    return;
  }
  pad.SetStick1(kickHeading, 1);
  if (released) return;
  const float charge = pad.previous[button] ? pad.power : 0;
  const float want = PossessorClamp(power, 0.01f, 1);
  // A button without a charge fires at its press: one press is the kick.
  if (heldTicks > 0 && (charge > want - pad.powerPerTick[button] || pad.powerPerTick[button] <= 0 || charge >= 1)) {
    released = true;
    return;
  }
  pad.Press(button, 1);
  ++heldTicks;
  d.pendingKickKind = kickKind;
}

bool PossessorDribbleAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  heading = d.dribbleTargetSet ? d.dribbleTargetHeading : d.approachHeading;
  if (continuing) return true;
  score = 0;
  if (d.task != PTASK_DRIBBLE) return false;
  score = d.targetKind == PLAN_DRIBBLE ? 0.6f : 0.3f;
  return true;
}

void PossessorDribbleAction::Execute(AIBallPossessorData&, AIPadEmulater& pad) { pad.SetStick1(heading, 1); }

bool PossessorTrapAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  heading = d.approachHeading;
  if (continuing) return true;
  score = 0;
  if (d.task != PTASK_FIRST_TOUCH) return false;
  score = 0.5f;
  return true;
}

void PossessorTrapAction::Execute(AIBallPossessorData&, AIPadEmulater& pad) { pad.SetStick1(heading, 0.5f); }

// ---------------------------------------------------------------- the AI

BallPossessorAI::BallPossessorAI(std::int32_t side, AITacticsManager* tactics, AIPadEmulater* p)
    : pad(p), tacticPrediction(tactics), actions{&shot, &groundPass, &lobPass, &dribble, &trap, &cross, &clearance} {
  data.side = side & 1;
  ResetForCarrier(nullptr);
}

void BallPossessorAI::Reset() { ResetForCarrier(nullptr); }

void BallPossessorAI::ResetForCarrier(const Player* p) {
  const std::int32_t side = data.side;
  data = AIBallPossessorData{};
  data.side = side;
  data.carrier = p;
  data.releaseTicks = kReleaseTicks;
  lastUpdateTick = -1;
  for (AIBallPossessorActionBase* a : actions) a->Reset();
  // A button the last carrier held must not fire its release for the next.
  if (pad) pad->Reset(p);
}

bool BallPossessorAI::PadBusy() const {
  for (int i = 0; i < AIPadEmulater::kButtons; ++i)
    if (pad->previous[i]) return true;
  return false;
}

void BallPossessorAI::UpdateCarrierFlags() {
  AiPlayers& players = *AI_players();
  data.task = players.Task(data.carrier);
  const bool inTask = PossessorInTask(data);
  COORD3 touch{};
  std::int32_t tick = 0;
  data.nextTouchKnown = inTask && AI_ballControl()->TouchClaim(data.carrier, &tick, &touch);
  data.nextTouchTick = data.nextTouchKnown ? tick : 0;
  data.touchPending = data.nextTouchKnown;
  data.canAct = !inTask || !data.touchPending;
  data.dribbleTouch = data.touchPending && data.task == PTASK_DRIBBLE;
}

void BallPossessorAI::UpdateSituation() {
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(data.carrier);
  data.carrierPosition = at;
  data.attackedGoalZ = TEAM_attackedGoalLineZ(data.side);
  data.ownGoalZ = TEAM_ownGoalLineZ(data.side);
  const COORD3 goal{0, 0, data.attackedGoalZ};
  AIMATH_distanceAndHeading(&at, &goal, &data.goalDistance, &data.goalHeading);
  const float toOwn = at.z - data.ownGoalZ;
  data.nearOwnGoal = (toOwn < 0 ? -toOwn : toOwn) < kOwnGoalClearance;
  data.nearestOpponentDistance = 1e9f;
  for (int i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(1 - data.side, i);
    if (!o || players.IsUnavailable(o)) continue;
    const float d = PossessorGround(at, players.Position(o));
    if (d < data.nearestOpponentDistance) data.nearestOpponentDistance = d;
  }
  data.approachHeading = data.goalHeading;
}

void BallPossessorAI::ChooseTarget() {
  AiPlayers& players = *AI_players();
  const COORD3 at = data.carrierPosition;
  data.receiver = nullptr;
  if (data.goalDistance < kShotRange) {
    data.targetKind = PLAN_SHOT;
    data.targetHeading = data.goalHeading;
    data.targetDistance = data.goalDistance;
    return;
  }
  if (data.ballInAir && data.nearOwnGoal) {
    data.targetKind = PLAN_CLEARANCE;
    data.targetHeading = data.goalHeading;
    data.targetDistance = data.goalDistance;
    return;
  }
  const PitchConstants& k = PITCH_constants();
  const float toGoalLine = data.attackedGoalZ - at.z;
  const float forward = toGoalLine < 0 ? -1.0f : 1.0f;
  if ((at.x < 0 ? -at.x : at.x) > k.halfWidth * 0.55f && toGoalLine * forward < 1200) {
    const COORD3 spot{0, 0, data.attackedGoalZ - forward * 500};
    AIMATH_distanceAndHeading(&at, &spot, &data.targetDistance, &data.targetHeading);
    data.targetKind = PLAN_CROSS;
    return;
  }
  // The most forward free team mate in reach.
  const bool pressed = data.nearestOpponentDistance < kPressure;
  float bestGain = pressed ? -400.0f : 300.0f;
  for (int i = 0; i < 11; ++i) {
    const Player* m = TEAM_listPlayer(data.side, i);
    if (!m || m == data.carrier || players.IsUnavailable(m)) continue;
    const COORD3 q = players.Position(m);
    const float d = PossessorGround(at, q);
    if (d < kPassMin || d > kPassMax * 1.5f) continue;
    float free = 1e9f;
    for (int j = 0; j < 11; ++j) {
      const Player* o = TEAM_listPlayer(1 - data.side, j);
      if (!o || players.IsUnavailable(o)) continue;
      const float od = PossessorGround(q, players.Position(o));
      if (od < free) free = od;
    }
    if (free < 200) continue;
    const float gain = (q.z - at.z) * forward;
    if (gain <= bestGain) continue;
    bestGain = gain;
    data.receiver = m;
  }
  if (data.receiver) {
    const COORD3 q = players.Position(data.receiver);
    AIMATH_distanceAndHeading(&at, &q, &data.targetDistance, &data.targetHeading);
    data.targetKind = PLAN_PASS;
    return;
  }
  data.targetKind = PLAN_DRIBBLE;
  data.targetHeading = data.goalHeading;
  data.targetDistance = data.goalDistance;
}

void BallPossessorAI::UpdateDribbleTarget() {
  if (data.dribbleTargetSet && MATCH_tick() - data.dribbleTargetTick < kDribbleTargetHold) return;
  data.dribbleTargetSet = true;
  data.dribbleTargetTick = MATCH_tick();
  data.dribbleTargetHeading = data.goalHeading;
}

std::int32_t BallPossessorAI::PickBestAction() const {
  // Highest score first; scores within 0.001 tie and keep table order, so
  // every peer picks the same action.
  int order[kActions];
  for (int i = 0; i < kActions; ++i) {
    int j = i;
    while (j > 0 && std::int32_t((actions[i]->score - actions[order[j - 1]]->score) * 1000) > 0) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = i;
  }
  return actions[order[0]]->score == 0 ? AIBallPossessorData::kNoAction : order[0];
}

void BallPossessorAI::Update(Player* key, AIManager& manager) {
  if (!pad) pad = manager.pad.get();
  Update(key, &manager.strategy);
}

void BallPossessorAI::Update(const Player* carrier, const AIManager::AIStrategyData*) {
  if (carrier != data.carrier) ResetForCarrier(carrier);
  if (!data.carrier || !pad) return;
  const auto& ball = BALL_state();
  data.ballInAir = ball.position.y > 40;
  UpdateCarrierFlags();
  ++data.updateCount;
  UpdateSituation();
  const std::int32_t running = data.chosenAction;
  if (running == AIBallPossessorData::kNoAction || !PadBusy()) {
    ChooseTarget();
    UpdateDribbleTarget();
    data.actionKind = data.targetKind;
    bool refused[kActions];
    for (int i = 0; i < kActions; ++i) refused[i] = !actions[i]->Evaluate(data, *pad, false);
    std::int32_t best = PickBestAction();
    if (best == AIBallPossessorData::kNoAction && data.ballInAir) {
      if (data.nearOwnGoal) {
        best = 6;
      } else {
        data.forcedPass = true;
        refused[1] = !groundPass.Evaluate(data, *pad, false);
        best = 1;
      }
    }
    if (best != data.chosenAction) {
      data.chosenAction = best;
      if (best != AIBallPossessorData::kNoAction) actions[best]->SetupToExecute(data, *pad);
    }
    if (data.chosenAction == AIBallPossessorData::kNoAction) {
      data.chosenRefused = false;
    } else {
      actions[data.chosenAction]->Execute(data, *pad);
      data.chosenRefused = refused[data.chosenAction];
    }
  } else {
    data.forcedPass = false;
    UpdateDribbleTarget();
    AIBallPossessorActionBase* a = actions[running];
    data.chosenRefused = !a->Evaluate(data, *pad, true);
    a->Execute(data, *pad);
  }
  lastUpdateTick = MATCH_tick();
}
