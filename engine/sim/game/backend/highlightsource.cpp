// The highlight buffer's view of the running match.
#include "engine/sim/game/backend/highlightsource.h"

#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/wvroutines.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/posestate.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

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
// The render descriptor of actor 0..24: a player's is found by his
// identifier among his side's (the slots of the match and of the world view
// need not agree), an official's stands at his actor index.
WV_PLAYER_DEF* HlDescriptor(int actor) {
  if (actor < 0 || actor >= WV_PEOPLE) return nullptr;
  WV_WORLD_DEF& w = WV_world();
  if (const Player* p = HlSrcPlayer(actor)) {
    std::int32_t const e = WV_findPlayerSlot(actor / 11, p->id);
    if (e >= 0) return &w.player[e];
  }
  return &w.player[actor];
}

// A player's look as a kept copy holds it, one word each: his identifier,
// then the head and face, shirt number, build, accessories and collar and
// sock types.
struct LookWords {
  std::int32_t* at;
  int n;
};

template <typename F>
void ForEachLookField(WV_PLAYER_DEF& d, F&& f) {
  f(LookWords{&d.nDBID, 1});
  f(LookWords{d.head, 12});
  f(LookWords{d.dbHead, 7});
  f(LookWords{d.dbFace, 5});
  f(LookWords{&d.jerseyNumber, 1});
  f(LookWords{&d.nAssetID, 1});
  f(LookWords{&d.headKind, 1});
  f(LookWords{&d.nEyeColor, 1});
  f(LookWords{&d.nEyeBrowCode, 1});
  f(LookWords{&d.bGoalkeeper, 1});
  f(LookWords{&d.nAccsBraceletLColourAndEnable, 12});
  f(LookWords{&d.heightCm, 1});
  f(LookWords{&d.weightKg, 1});
  f(LookWords{reinterpret_cast<std::int32_t*>(&d.scaleVertical), 3});
  f(LookWords{&d.collarType, 1});
  f(LookWords{&d.sockType, 1});
}

void HlWriteLook(WV_PLAYER_DEF& d, std::uint8_t* out) {
  int word = 0;
  ForEachLookField(d, [&](LookWords l) {
    std::memcpy(out + 4 * word, l.at, 4 * std::size_t(l.n));
    word += l.n;
  });
}

// The look of a copy on a descriptor; the descriptor keeps its own
// identifier (the world view pairs descriptors with the line-up by it).
void HlReadLook(WV_PLAYER_DEF& d, const std::uint8_t* in) {
  int word = 0;
  ForEachLookField(d, [&](LookWords l) {
    if (word > 0) std::memcpy(l.at, in + 4 * word, 4 * std::size_t(l.n));
    word += l.n;
  });
  d.bDirty = 1;
}

class LiveHighlightActors final : public HighlightActors {
 public:
  void Appearance(int actor, std::uint32_t out[8]) const override {
    WV_PLAYER_DEF* d = HlDescriptor(actor);
    if (d) std::memcpy(out, d->dirt, sizeof d->dirt);
  }
  void SetAppearance(int actor, const std::uint32_t in[8]) override {
    WV_PLAYER_DEF* d = HlDescriptor(actor);
    if (d) std::memcpy(d->dirt, in, sizeof d->dirt);
  }
  std::int32_t LivePlayer(int slot) const override {
    const TEAM_DEF_T& t = TEAM_getRecord(slot / 11);
    const Player* p = slot % 11 < t.playerCount ? t.players[slot % 11] : nullptr;
    return p ? p->id : -1;
  }
  bool CopyPlayer(int team, std::int32_t playerId, std::uint8_t out[REPLAY_playerCopyBytes]) const override {
    std::int32_t const e = WV_findPlayerSlot(team, playerId);
    if (e < 0) return false;
    HlWriteLook(WV_world().player[e], out);
    return true;
  }
  void CopySlot(int slot, std::uint8_t out[REPLAY_playerCopyBytes]) const override {
    if (WV_PLAYER_DEF* d = HlDescriptor(slot)) HlWriteLook(*d, out);
  }
  void RestoreSlot(int slot, const std::uint8_t in[REPLAY_playerCopyBytes]) override {
    if (WV_PLAYER_DEF* d = HlDescriptor(slot)) HlReadLook(*d, in);
  }
};
LiveHighlightActors g_liveHighlightActors;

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

void LiveHighlightSource::ActorPose(int actor, std::uint32_t out[REPLAY_poseWords]) const {
  static_assert(REPLAY_poseWords == ANIM_stateWords);
  const Player* p = HlSrcPlayer(actor);
  if (p && p->actor) ANIM_saveState(p->actor, out);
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

namespace {
// The match's buffer, made or emptied, its highlights' players shown on the
// world's descriptors.
HighlightBuffer* EmptyHighlightBuffer(const HighlightSource* source) {
  HIGHLIGHTS_create();
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  if (hb->Playing()) hb->EndPlayback();
  hb->Reset();
  hb->DeleteAll();
  hb->SetSource(source);
  hb->SetActors(&g_liveHighlightActors);
  return hb;
}
}  // namespace

void GAME_startHighlights() {
  g_netTick = g_netKind = 0;
  EVENTBUS_register(65, 28, &OnNetStrike);
  EmptyHighlightBuffer(&g_liveHighlightSource);
}

void GAME_startSavedHighlightsPresentation() {
  // No match runs: the choreography, its pause requests and the camera read
  // none (the players of the match played last are let go).
  Choreo::SetMatchView(nullptr);
  Choreo::SetInputView(nullptr);
  CAMERA_setMatchView(nullptr);
  GAME_startReplayViews();
  Choreo::Init();
  // The saved data is played, nothing is recorded.
  EmptyHighlightBuffer(nullptr);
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
