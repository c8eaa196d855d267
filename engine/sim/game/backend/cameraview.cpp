// The camera's view of the running match, read live from the simulation.
#include "engine/sim/game/backend/cameraview.h"

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/scriptengine.h"

namespace {

LiveCameraView g_liveCameraView;

void CamViewCopy(const COORD3& c, float out[3]) {
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
}

// The side a player plays for, -1 for none.
int CamViewSide(const Player* p) {
  const std::int32_t slot = p ? TEAM_playerSlot(p) : -1;
  return slot < 0 ? -1 : slot / 11;
}

// A team's playing-direction flag: 1 when it attacks towards positive z
// (it defends the goal at negative z).
int CamViewDirection(int side) { return TEAM_getRecord(side).end == 1 ? 0 : 1; }

bool CamViewInRestart() {
  const std::int32_t state = GAME_flow().gameState;
  return state >= GS_KICKOFF && state <= GS_SHOOTOUT;
}

}  // namespace

const LiveCameraView& GAME_liveCameraView() { return g_liveCameraView; }

void LiveCameraView::BallPosition(float out[3]) const { CamViewCopy(BALL_state().position, out); }

void LiveCameraView::BallVelocity(float out[3]) const { CamViewCopy(BALL_state().velocity, out); }

float LiveCameraView::BallFlightPeak() const {
  const BALL_STATE_DEF& b = BALL_state();
  // No apex ahead or behind: the ball is on the ground.
  return b.firstApexHeight > 0.0f ? b.firstApexHeight : 0.0f;
}

void LiveCameraView::BallFlight(CameraBallFlight* out) const {
  const BALL_STATE_DEF& b = BALL_state();
  out->peak = BallFlightPeak();
  out->ticksSinceKick = b.ticksSinceLaunch > 0 ? b.ticksSinceLaunch : 0;
  out->ticksToApex = b.firstApexTick > 0 ? b.firstApexTick : 0;
  CamViewCopy(b.landingPoint, out->landing);
  out->verticalVelocity = b.velocity.y;
}

bool LiveCameraView::Possessor(float position[3], float velocity[3], int* id, bool* firstTouch) const {
  const Player* p = BALL_state().possessor;
  if (!p) return false;
  CamViewCopy(PLAYER_actorPosition(p), position);
  const COORD3 v = p->actor ? p->actor->ComputeVelocity() : COORD3{0, 0, 0};
  CamViewCopy(v, velocity);
  velocity[1] = 0.0f;
  *id = TEAM_playerSlot(p);
  *firstTouch = p->task == PT_FIRST_TOUCH;
  return true;
}

bool LiveCameraView::LastPossessor(float position[3]) const {
  const Player* p = BALL_state().lastPossessor;
  if (!p) return false;
  CamViewCopy(PLAYER_actorPosition(p), position);
  return true;
}

namespace {
// A mode parameter is only an address: it counts when it is one of the
// match's players.
Player* CamViewPlayerAt(std::intptr_t player) {
  for (int side = 0; side < 2; ++side)
    for (Player* p : TEAM_getRecord(side).players)
      if (p && reinterpret_cast<std::intptr_t>(p) == player) return p;
  return nullptr;
}

std::intptr_t CamViewAddress(const Player* p) { return reinterpret_cast<std::intptr_t>(p); }

const Player* CamViewKeeper(int side) {
  for (int i = 0; i < 11; ++i)
    if (const Player* p = PLAYERS_get(side & 1, i); p && p->slot == 0) return p;
  return nullptr;
}
}  // namespace

bool LiveCameraView::PlayerPosition(std::intptr_t player, float out[3]) const {
  const Player* p = CamViewPlayerAt(player);
  if (!p) return false;
  CamViewCopy(PLAYER_actorPosition(p), out);
  return true;
}

// No match here keeps a situation record's players or a kick-at-goal duel
// record: the goalkeeper is side 0's, and variants 3 to 5 follow nobody.
std::intptr_t LiveCameraView::FollowTarget(int variant) const {
  const BALL_STATE_DEF& b = BALL_state();
  switch (variant) {
    case 1:
      return CamViewAddress(CamViewKeeper(0));
    case 2:
      return CamViewAddress(b.lastKicker ? b.lastKicker : b.possessor ? b.possessor : b.lastPossessor);
    case 6: {
      const ScriptEngine* e = ScriptEngine::Get();
      const std::int32_t who = e ? const_cast<ScriptEngine*>(e)->GetFeaturedPlayer() : -1;
      return who >= 0 && who < 22 ? CamViewAddress(PLAYERS_get(who / 11, who % 11)) : 0;
    }
    default:
      return 0;
  }
}

bool LiveCameraView::PlayerBone(std::intptr_t player, int bone, float out[3]) const {
  const Player* p = CamViewPlayerAt(player);
  Skeleton s;
  if (!p || bone < 0 || bone >= kSkeletonBones || !IMPACT_skeletonOf(p, &s)) return false;
  CamViewCopy(s.bones[bone], out);
  return true;
}

float LiveCameraView::PlayerAnimationRemaining(std::intptr_t player) const {
  const Player* p = CamViewPlayerAt(player);
  const MOVERT::SeqInstPtr current = p && p->actor ? p->actor->GetCurrentInstance() : MOVERT::SeqInstPtr{};
  return current ? current->GetRemainingTime() : 0.0f;
}

// Off the pitch and out of play: task 6, placed far beyond the stands with
// the movement target there too.
void LiveCameraView::SendOthersOff(std::intptr_t player) const {
  const COORD3 away{14000.0f, 0.0f, 14000.0f};
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_get(side, i);
      if (!p || CamViewAddress(p) == player) continue;
      PLAYER_setTask(p, 6, false, 0, 0, nullptr);
      if (p->actor) {
        p->actor->SetPosition(away);
        p->actor->SetTargetPosition(away, 1);
      }
    }
}

void LiveCameraView::MarkCameraCut() const { HIGHLIGHTS_markCameraCut(); }

int LiveCameraView::AttackingSide() const {
  const BALL_STATE_DEF& b = BALL_state();
  int side = CamViewSide(b.possessor);
  if (side < 0) side = CamViewSide(b.lastKicker);
  return side < 0 ? -1 : CamViewDirection(side);
}

int LiveCameraView::RestartType() const {
  // In play (and between restarts) the camera sees "play on".
  return CamViewInRestart() ? GAME_flow().gameState : 9;
}

int LiveCameraView::RestartState() const { return CamViewInRestart() && RULES_state().restartTaker ? 2 : 0; }

bool LiveCameraView::RestartTaker(float position[3], int* side, bool* preferredFootFlag) const {
  const Player* taker = CamViewInRestart() ? RULES_state().restartTaker : nullptr;
  if (!taker) return false;
  CamViewCopy(PLAYER_actorPosition(taker), position);
  *side = CamViewDirection(CamViewSide(taker) < 0 ? 0 : CamViewSide(taker));
  const PLAYER_DATA_T* data = taker->Data();
  *preferredFootFlag = data && data->footFlag != 0;
  return true;
}

void LiveCameraView::RestartSpot(float out[3]) const { CamViewCopy(RULES_state().restartSpot, out); }

// The aim values live in the taker's free-kick task; outside it (he walks
// up, another task) they are 0.
bool LiveCameraView::TakerAimHeading(float* heading) const {
  Player* taker = CamViewInRestart() ? const_cast<Player*>(RULES_state().restartTaker) : nullptr;
  const DirectFKTask* t = DIRECTFK_record(taker);
  if (!t) return false;
  *heading = t->info.aimHeading;
  return true;
}

bool LiveCameraView::TakerAim(CameraTakerAim* out) const {
  *out = CameraTakerAim{};
  Player* taker = CamViewInRestart() ? const_cast<Player*>(RULES_state().restartTaker) : nullptr;
  if (!taker) return false;
  if (const DirectFKTask* t = DIRECTFK_record(taker)) {
    out->startAim = t->initialAim;
    out->aim = t->info.aimHeading;
    const COORD3 ball = BALL_state().restartSpot;
    out->targetAim = MATH_wrapTurns(AIMATH_headingBetween(&ball, &t->info.target));
    out->elevation = t->info.elevation;
  }
  out->cameraDistance = FREEKICK_getStarTakerValue(taker);
  // The first stick's vertical axis, -128 (down) .. 128 (up), as the pad
  // reports it relative to the screen.
  if (taker->controller) {
    out->hasStick = true;
    float angle = 0.0f;
    if (PAD_getRawStickAngle(taker->controller, &angle))
      out->stickY = 128.0f * PAD_getStickDeflection(taker->controller) * MATH_cosTurns(angle);
  }
  return true;
}

int LiveCameraView::PreviousRestartType() const {
  const std::int32_t state = GAME_flow().previousGameState;
  return state >= GS_KICKOFF && state <= GS_SHOOTOUT ? state : 9;
}

int LiveCameraView::MatchTick() const { return GAME_flow().tick; }

float LiveCameraView::PitchHalfWidth() const { return PITCH_constants().halfWidth; }

float LiveCameraView::PitchHalfLength() const { return PITCH_constants().halfLength; }
