// The highlight buffer's view of the running match.
#include "engine/sim/game/backend/highlightsource.h"

#include "engine/presentation/camera/camerasystem.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"

#include <cstring>

namespace {
LiveHighlightSource g_liveHighlightSource;
std::uint32_t g_netTick = 0, g_netKind = 0;

// Event 65: the strike's kind in the word at byte 24 of its 28 bytes.
void OnNetStrike(std::int32_t, const void* payload) {
  if (!payload) return;
  std::int32_t kind = 0;
  std::memcpy(&kind, static_cast<const std::uint8_t*>(payload) + 24, sizeof kind);
  if (kind < 1 || kind > 8) return;
  g_netTick = std::uint32_t(GAME_flow().tick);
  g_netKind = std::uint32_t(kind);
}

const Player* HlSrcPlayer(int actor) {
  if (actor < 0 || actor >= 22) return nullptr;
  return TEAM_getRecord(actor / 11).players[actor % 11];
}
}  // namespace

std::uint32_t LiveHighlightSource::Tick() const { return std::uint32_t(GAME_flow().tick); }

int LiveHighlightSource::OnPitch(int team) const {
  int n = TEAM_getRecord(team & 1).playerCount;
  return n < 0 ? 0 : n > 11 ? 11 : n;
}

bool LiveHighlightSource::Possessor(std::uint16_t* slotValue, bool* firstTeam) const {
  const Player* p = BALL_state().possessor;
  if (!p) return false;
  std::int32_t const slot = TEAM_playerSlot(p);
  if (slot < 0) return false;
  *slotValue = std::uint16_t(slot);
  *firstTeam = slot < 11;
  return true;
}

bool LiveHighlightSource::ActorPosition(int actor, float out[3]) const {
  // The officials are not part of the simulation's actors yet.
  const Player* p = HlSrcPlayer(actor);
  if (!p) return false;
  COORD3 const c = PLAYER_actorPosition(p);
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
  return true;
}

void LiveHighlightSource::Ball(float position[3], float quaternion[4]) const {
  const BALL_STATE_DEF& b = BALL_state();
  position[0] = b.position.x;
  position[1] = b.position.y;
  position[2] = b.position.z;
  for (int i = 0; i < 4; ++i) quaternion[i] = b.orientation[i];
}

BasicCamera LiveHighlightSource::Camera() const {
  if (const BasicCamera* c = CAMERA_outputCamera()) return *c;
  BasicCamera d;
  d.SetDefault();
  return d;
}

void LiveHighlightSource::GoalNet(std::uint32_t* tick, std::uint32_t* kind) const {
  *tick = g_netTick;
  *kind = g_netKind;
}

void GAME_startHighlights() {
  g_netTick = g_netKind = 0;
  EVENTBUS_register(65, 28, &OnNetStrike);
  HIGHLIGHTS_create();
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  if (hb->Playing()) hb->EndPlayback();
  hb->Reset();
  hb->DeleteAll();
  hb->SetSource(&g_liveHighlightSource);
}

void GAME_recordHighlights() {
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  if (!hb || hb->Playing()) return;
  // The choreography freezes recording while play stops (the frozen pair
  // holds the picture); once the ball is in play again the ring records.
  if (GAME_flow().gameState == GS_IN_PLAY) hb->SetFrozen(false);
  hb->Record();
  hb->EndTick();
}
