// The contest code's per-player fields, its task routines and match hooks,
// the reports of tackles and foul contacts, and the least form of a fall
// (task 33) until the fallen-player task lands: the player lets go of the
// ball, lies for 20 ticks and goes back to positioning.
#include <cstring>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/ballcontact.h"
#include "engine/sim/players/tackle/boundaries.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

#define LEAST __attribute__((weak))

namespace {

constexpr std::int32_t kPool = 22;
TacklePlayerFields g_fields[kPool];
TacklePlayerFields g_spareFields;

// The least fall's length.
constexpr std::int32_t kFallTicks = 20;

std::int32_t FallenTask(Player* p);

// The least wait (task 6): the player stands for the task value's ticks
// (an animation's length), then goes back to positioning.
std::int32_t WaitTask(Player* p) {
  if (SIM_now() - p->taskStartTick < p->taskArg) return 0;
  PLAYER_setTask(p, tackle::kTaskPosition, false, 0, 0, nullptr);
  return 1;
}

}  // namespace

namespace tackle {

void SendTackleEvent(std::int32_t id, const Player* player, const Player* other, std::int32_t value,
                     std::int32_t result) {
  TackleEvent e{};
  e.player = player;
  e.other = other;
  e.value = value;
  e.result = result;
  e.kickFlags = BALL_state().kickFlags;
  EVENTBUS_send(id, &e, sizeof e);
}

bool IsOpponent(const Player* a, const Player* b) { return a && b && a->team && b->team && a->team != b->team; }
float Speed(const Player* p) { return p && p->actor ? p->actor->speed : 0.0f; }

// The sets between two human teams follow the five against the computer.
std::int32_t CpuLevel() { return DIFFICULTY_effectiveSet() % (kDifficultySets / 2); }

float ThreatRating(const Player* p) {
  AiPosition* ai = p ? AiPosition::Get() : nullptr;
  const AiPlayerBlock* b = ai ? ai->Block(p) : nullptr;
  return b ? b->threat : 0.0f;
}

float CoverRating(const Player* p) {
  AiPosition* ai = p ? AiPosition::Get() : nullptr;
  const AiPlayerBlock* b = ai ? ai->Block(p) : nullptr;
  return b ? b->coverWeight : 0.0f;
}
float Travel(const Player* p) { return p && p->actor ? p->actor->direction : 0.0f; }
float Facing(const Player* p) { return p && p->actor ? p->actor->facing : 0.0f; }
std::int32_t ControlValue(const Player* p) { return p ? static_cast<std::int8_t>(p->controlValue) : 0; }
void SetControlValue(Player* p, std::int32_t v) {
  if (p) p->controlValue = static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
}

}  // namespace tackle

using namespace tackle;

TacklePlayerFields& TACKLE_fields(const Player* p) {
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  if (n >= 0 && n < kPool) return g_fields[n];
  return g_spareFields;
}

void TACKLE_resetMatch() {
  for (TacklePlayerFields& f : g_fields) f = TacklePlayerFields{};
  g_spareFields = TacklePlayerFields{};
  TACKLE_resetContactRecords();
  TACKLE_resetCollideSettings();
  markball_resetMatch();
  // The contact table of this match's bank; the end of the last match freed
  // its table (`TACKLE_release`).
  CONTACT_createTable();
}

void TACKLE_connect() {
  TACKLE_resetMatch();
  COLLIDE_buildPitchLines();
  COLLIDE_buildStadiumLines();
  balltackle_BuildAnimationTables();
  if (!PLAYER_taskEntry(kTaskFallen)->tick) PLAYER_setTaskRoutines(kTaskFallen, FallenTask, nullptr);
  if (!PLAYER_taskEntry(kTaskWait)->tick) PLAYER_setTaskRoutines(kTaskWait, WaitTask, nullptr);
  PLAYER_setTaskRoutines(kTaskBallTackle, PLAYERTASK_balltackle, nullptr);
  POSITION_install();
  strip_install();
  markball_install();
}

void TACKLE_release() { CONTACT_destroyTable(); }

bool TACKLE_isAllowed(const Player* p) {
  if (!p) return false;
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& team = TEAM_getRecord(t);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      const Player* q = team.players[i];
      if (q && (q->task == 18 || q->task == 20 || q->task == 23 || q->task == 24)) return false;
    }
  }
  const Player* holder = BALL_state().possessor;
  if (holder && holder->task == kTaskStrip) return false;
  return !(p->taskFlags & TF_NO_TACKLE);
}

// The attempt is counted with its result (won or missed): counted here too
// it was every tackle twice. An attempt that gets no result is counted as
// tried when its task is left (`PLAYER_collideWithPlayers`), or here when
// the next one is announced first.
void TACKLE_reportAttempt(Player* tackler, const Player* target, std::int32_t value) {
  if (!tackler) return;
  TacklePlayerFields& f = TACKLE_fields(tackler);
  if (f.openAttemptTask >= 0) STATS_recordTackleAttempt(tackler->Side(), tackler->id);
  f.openAttemptTask = tackler->task;
  f.openAttemptStart = tackler->taskStartTick;
  SendTackleEvent(120, tackler, target, value, 0);
  SendTackleEvent(121, tackler, target, value, 0);
  if (value == 0) SendTackleEvent(129, tackler, target, value, 0);
}

void TACKLE_reportResult(Player* tackler, const Player* target, std::int32_t result, std::int32_t reportValue) {
  if (!tackler) return;
  if (reportValue) SendTackleEvent(22, tackler, target, reportValue, result);
  SendTackleEvent(122, tackler, target, reportValue, result);
  SendTackleEvent(125, tackler, target, reportValue, result);
  RULES_sendChallengeEnd(result, false);
  TACKLE_fields(tackler).openAttemptTask = -1;
  STATS_recordTackle(tackler->Side(), tackler->id, result == 6, false);
}

LEAST void PLAYER_startFall(Player* p, Player* tackler, std::int32_t kind, std::uint8_t, float, std::uint8_t) {
  if (!p || p->task == kTaskFallen || BALLCONTACT_isOnGround(p)) return;
  if (tackler && TACKLE_fields(tackler).opponent == p) TACKLE_fields(tackler).opponent = nullptr;
  PLAYER_setTask(p, kTaskFallen, false, 0, kind, tackler);
  const BALL_STATE_DEF& b = BALL_state();
  if (b.possessor == p) BALL_releasePossessor(p, true, true);
  if (b.controller == p) BALL_setController(nullptr);
  p->taskCountdown = kFallTicks;
  TACKLE_fields(p).avoidUntilTick = SIM_now() + kFallTicks;
  TACKLE_fields(p).recoveryTick = SIM_now() + kFallTicks + (100 - p->GetAttribute(17, false)) / 2;
}

namespace {

std::int32_t FallenTask(Player* p) {
  if (p->actor) p->actor->SetSpeedLimit(0);
  if (--p->taskCountdown > 0) return 0;
  PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  return 1;
}

}  // namespace

// The collision step of the player pass; the post-tackle lock runs out
// here, a tick at a time, and a challenge whose task ended without a result
// is counted as tried.
void PLAYER_collideWithPlayers(Player* p) {
  TacklePlayerFields& f = TACKLE_fields(p);
  if (f.postTackleCount > 0) --f.postTackleCount;
  if (f.openAttemptTask >= 0 && (p->task != f.openAttemptTask || p->taskStartTick != f.openAttemptStart)) {
    STATS_recordTackleAttempt(p->Side(), p->id);
    f.openAttemptTask = -1;
  }
  collidepp_processPlayer(p);
}

// A trap may slide the player to put the ball on the point only when no
// other player stands on it: nobody else's ground circle, the one the
// collision step keeps players apart by (20, 40 for a player lying or
// stretched out), covers the point. A slide onto someone there would only
// be pushed back off again by that collision step.
bool BALL_isTrapSpotFree(const COORD3& point, const Player* p) {
  for (int side = 0; side < 2; ++side) {
    TEAM_DEF_T& team = TEAM_getRecord(side);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      Player* q = team.players[i];
      if (!q || q == p || !q->actor || q->unavailable) continue;
      const float r = TACKLE_fields(q).collisionRadius;
      if (GroundDistanceSq(point, q->Position()) < r * r) return false;
    }
  }
  return true;
}
