// Tasks 0 to 3 and 40: a player held still, facing the ball or waiting at a
// restart, handed to positioning (task 5) once play needs him.
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace offball {

// Restarts nothing while the stand loop is already the actor's current sequence, so the idle and
// stand tasks can call it on each run.
void PlayStand(Player* p) {
  ORBAActor* a = p->actor;
  if (!a) return;
  const MOVERT::AnimBank* bank = a->Bank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence("M_STAND") : nullptr;
  // The kind check has to come before the static_cast below, which would misread a sequence of
  // another kind.
  if (!s || s->GetKind() != MOVERT::kKindCanned) return;
  // Played once: asking every tick would restart the loop each tick.
  if (a->GetCurrentSequence() == s) return;
  a->PlayCannedSequence(static_cast<const MOVERT::CannedSequence*>(s), a->facing, 0, 1, 8, false, nullptr, nullptr, 0,
                        0, 0);
}

void HoldStill(Player* p) {
  ORBAActor* a = p->actor;
  if (!a) return;
  // The target becomes his own root position, so an older target no longer pulls him away.
  a->SetTargetPosition(a->RootPosition(), 1);
  a->SetSpeedLimit(a->maxSpeed < 0 ? a->maxSpeed : 0);
}

COORD3 StickPoint(const Player* p) { return p->GetStickPoint(); }

COORD3 FormationPoint(const Player* p) {
  // His spot in the current restart positions.
  COORD3 at = FORMATION_getSlotPosition(p, RK_NONE);
  // Height is dropped and the spot is kept 48 units inside the lines: with a halfWidth of 1000, x
  // stays within -952 to 952.
  at.y = 0;
  const PitchConstants& k = PITCH_constants();
  at.x = ClampTo(at.x, -(k.halfWidth - 48), k.halfWidth - 48);
  at.z = ClampTo(at.z, -(k.halfLength - 48), k.halfLength - 48);
  return at;
}

void MoveTo(Player* p, const COORD3& point) {
  if (p->actor) p->actor->SetTargetPosition(point, 1);
}

}  // namespace offball

using namespace offball;

std::int32_t PLAYERTASK_idle(Player* p) {
  if (!p) return 0;
  const std::int32_t side = p->Side();
  // "STUPID_TEAM": bit value side + 1 freezes that side (3 both).
  if (GAME_tunables().stupidTeam & (side + 1)) {
    HoldStill(p);
    PlayStand(p);
  }
  const GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState;
  // A controlled player follows the stick here, except in states 3, 4, 6 and 10, where his target
  // is left alone.
  if (p->controller && state != 3 && state != 4 && state != 6 && state != 10) MoveTo(p, StickPoint(p));
  if (state == GS_IN_PLAY) {
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    return 1;
  }
  if (MarchFlag() || state == 1 || (state == 2 && p->controller)) return PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
  // Only an uncontrolled player outside kickoff gets past this line and is sent to his formation
  // spot.
  if (state == GS_KICKOFF || p->controller) return 0;
  MoveTo(p, FormationPoint(p));
  return 0;
}

// Never changes the task itself. HoldStill must run first: MoveTo then replaces the target it set,
// while in the reverse order his own position would overwrite the stick or formation point.
std::int32_t PLAYERTASK_stand(Player* p) {
  if (!p) return 0;
  HoldStill(p);
  PlayStand(p);
  const std::int32_t state = GAME_flow().gameState;
  if (p->controller) {
    if (state != GS_IN_PLAY) MoveTo(p, StickPoint(p));
    return 0;
  }
  if (state != 1) MoveTo(p, FormationPoint(p));
  return 0;
}

std::int32_t PLAYERTASK_faceBall(Player* p) {
  if (!p) return 0;
  if (p->actor) p->actor->FaceTowards(BALL_state().position);
  const std::int32_t state = GAME_flow().gameState;
  if (p->controller && state != 4 && state != 6 && state != 10) MoveTo(p, StickPoint(p));
  // Tested before the timeout, so positioning wins over idle when both are due on the same tick.
  if (state == 1) return PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
  if (SIM_now() - p->taskStartTick >= kFaceBallTicks) return PLAYER_setTask(p, PT_IDLE, true, 0, 0, nullptr);
  return 0;
}

std::int32_t PLAYERTASK_restartWait(Player* p) {
  if (!p) return 0;
  const std::int32_t state = GAME_flow().gameState;
  if (state == GS_IN_PLAY) {
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    return 1;
  }
  if (MarchFlag()) return PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
  // In other states the countdown is not stepped, so it resumes where it stopped.
  if (state != 2 && state != 3) return 0;
  ORBAActor* a = p->actor;
  if (!a) return 0;
  // The wait countdown (the word after the task's other player) steps
  // toward 0 from either side.
  std::int32_t& wait = p->taskCountdown;
  // A wait of 3 gives three runs at speed limit 0 (3 to 2, 1, 0); the fourth releases him with
  // taskArg in hundredths, so 250 becomes 2.5. A wait of -2 takes two runs.
  if (wait != 0) {
    wait += wait > 0 ? -1 : 1;
    a->SetSpeedLimit(0);
  } else {
    a->SetSpeedLimit(float(p->taskArg) / 100);
    a->accelUp = float(RestartWaitAcceleration(p)) / 100;
  }
  a->FaceTowards(BALL_state().position);
  return 0;
}
