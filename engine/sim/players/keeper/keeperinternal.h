#pragma once
// What the keeper's sources share: the keeper's side, end and actor values,
// the ball's forecast and kick counter, the pitch sizes, the save
// animation's events, and the per-side back-pass flag.
#include <cstdint>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

// The team's back-pass flag: an outfield player of the side took possession
// (the keeper may then not pick a team mate's pass up).
void GOALIE_setBackPassFlag(std::int32_t side, bool on);
bool GOALIE_backPassFlag(std::int32_t side);
// The side gave the current kick up to its keeper.
void GOALIE_noteGivenUpKick(std::int32_t side, std::int32_t kick);
std::int32_t GOALIE_givenUpKick(std::int32_t side);
// The keeper dropped the ball to his feet (possession clears it).
void GOALIE_setBallDropped(bool on);
bool GOALIE_ballDropped();
// The shot reaction the delayed launch reaction runs.
void GK_reactToShotLaunch(const Player* kicker, float first, float backSpin, std::int32_t flags, float last);

// |x| < width / 2 and between the end's goal line and length in front of it.
bool GOALIE_inGoalBox(std::int32_t end, const COORD3& p, float width, float length);
// The match flow's save chance at a shot: the verdict, with the difficulty
// grade (0 to 100) written.
bool GAME_evaluateSaveChance(const Player* keeper, std::int32_t* difficulty);

namespace gkint {

constexpr float kPostX = 201.408f;
constexpr float kGoalWidth = 402.816f;
constexpr float kBarHeight = 136.96f;
constexpr float kCatchHeight = 144.0f;
// The rig's hand bones.
constexpr int kBoneLeftHand = 12;
constexpr int kBoneRightHand = 16;
// Canned-sequence event types of the keeper's animations.
constexpr int kEventHand = 25;
constexpr int kEventStripContact = 27;
constexpr int kEventBallContact = 28;
constexpr int kEventDeflect = 55;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline std::int32_t SideOf(const Player* p) { return p && p->team ? (p->team->index & 1) : 0; }
inline std::int32_t EndOf(const Player* p) { return p && p->team ? p->team->end : 0; }
inline COORD3 PosOf(const Player* p) { return p && p->actor ? p->actor->RootPosition() : COORD3{0, 0, 0}; }
inline float FacingOf(const Player* p) { return p && p->actor ? p->actor->facing : 0.0f; }
inline float DirectionOf(const Player* p) { return p && p->actor ? p->actor->direction : 0.0f; }
inline float SpeedOf(const Player* p) { return p && p->actor ? p->actor->speed : 0.0f; }
inline float ScaleOf(const Player* p) { return p && p->heightScale > 0 ? p->heightScale : 1.0f; }
inline std::int32_t KickCounter() { return BALL_state().motionSerial; }
inline std::int32_t PlayState() { return GAME_flow().gameState; }
inline float HalfLength() { return PITCH_constants().halfLength; }
inline float HalfWidth() { return PITCH_constants().halfWidth; }
// z of the keeper's own goal line.
inline float GoalLineZ(const Player* keeper) { return EndOf(keeper) == 1 ? HalfLength() : -HalfLength(); }
inline float HeadingXZ(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }
inline float SqXZ(const COORD3& a, const COORD3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}
inline std::int32_t SInt(const char* key) { return Settings::Instance().GetInt(key); }
// The actor plays a canned animation that still runs.
inline bool Busy(const Player* p) {
  if (!p || !p->actor) return false;
  const MOVERT::SeqInstPtr cur = p->actor->GetCurrentInstance();
  return cur && cur->GetSequenceKind() == MOVERT::kKindCanned && cur->GetRemainingTime() > 0;
}
inline float Attr(const Player* p, int index) { return p ? p->GetAttributeFraction(index, false) : 0.5f; }
// The forecast ball n ticks ahead.
inline COORD3 Ahead(std::int32_t n) {
  COORD3 p = BALL_state().position;
  BALL_forecastGetPosition(n < 0 ? 0 : n, true, &p, nullptr);
  return p;
}
// A forecast event (FCTICK_*) still ahead: its point and ticks.
inline bool ForecastEvent(int which, COORD3* point, std::int32_t* ahead) {
  const std::int32_t t = BALL_state().forecast.eventTicks[which];
  if (t < 0) return false;
  int a = 0;
  COORD3 p;
  if (!BALL_forecastGetEntry(t, &p, &a, nullptr)) return false;
  if (point) *point = p;
  if (ahead) *ahead = a;
  return true;
}
// The ball's keeper mark: the player holding it in his hands, set only for
// its possessor.
inline void MarkKeeperHold(const Player* keeper) {
  BALL_STATE_DEF& ball = BALL_state();
  if (keeper && ball.possessor == keeper) ball.handHolder = keeper;
}
// The canned sequence of the name in the players' bank, null when there is
// none or it is not canned.
const MOVERT::CannedSequence* FindCanned(const char* name);
// The n-th (from 0) event of the type, null when missing.
const MOVERT::SequenceTag* FindEventOfType(const MOVERT::Sequence* s, int type, int n);
// An event's tick.
inline float EventTime(const MOVERT::SequenceTag& t) { return float(static_cast<std::int16_t>(t.U16(2))); }

}  // namespace gkint
