// Set-piece taker selection and the set-piece player queries.
#include "engine/sim/match/setpieces/takersel.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The one taker of the set piece in progress, read by the pad, the HUD and
// every set-piece task.
Player* g_currentTaker = nullptr;

Player* g_designatedTaker = nullptr;

// The selector's events: opened (with the taker), closed, cursor up and
// down, confirmed.
constexpr std::int32_t kSelectorOpen = 202;
constexpr std::int32_t kSelectorClose = 203;
constexpr std::int32_t kSelectorUp = 204;
constexpr std::int32_t kSelectorDown = 205;
constexpr std::int32_t kSelectorConfirm = 206;
// Ticks in the aiming state before the selector may open.
constexpr std::int32_t kSelectorOpenAfter = 25;
constexpr std::int32_t kSelectorPause = 10;
constexpr std::int32_t kSelectorRepeat = 8;
constexpr float kSelectorDeflection = 0.1f;
// 10 and 170 degrees from the screen's up direction, in turns.
constexpr float kSelectorNear = 1.0f / 36;
constexpr float kSelectorFar = 17.0f / 36;
constexpr float kNearestBound = 5.76e10f;
// The pass a set piece's taker would play to his mate: along his facing at
// half power.
constexpr float kFindPassMatePower = 0.5f;

// Task data: byte 0 the selector flag, word 1 its next-allowed tick.
constexpr std::size_t kSelectorFlagByte = 0;
constexpr std::size_t kSelectorTickByte = 4;

bool TakerRestartKind() {
  const std::int32_t k = GAME_playKind();
  return k >= PLAY_CORNER && k <= PLAY_THROWIN;
}

bool TakerTask(std::int32_t task) {
  return task == PT_PENALTY_TAKER || task == PT_SHOOTOUT_TAKER || task == PT_FREEKICK_TAKER;
}

// The selector's flag and next-allowed tick: a free-kick taker keeps them
// in his record (his task data's first bytes are its aim), the penalty
// takers at the front of their task data.
std::uint8_t* SelectorFlag(Player* p) {
  if (DirectFKTask* t = p->task == PT_FREEKICK_TAKER ? DIRECTFK_record(p) : nullptr) return &t->paused;
  return reinterpret_cast<std::uint8_t*>(p->taskData + kSelectorFlagByte);
}

void SelectorSet(Player* p, bool open, std::int32_t next) {
  *SelectorFlag(p) = open ? 1 : 0;
  if (DirectFKTask* t = p->task == PT_FREEKICK_TAKER ? DIRECTFK_record(p) : nullptr) t->pauseTimer = next;
  else std::memcpy(p->taskData + kSelectorTickByte, &next, sizeof next);
}

void SelectorSend(std::int32_t id, Player* p) {
  if (p) EVENTBUS_send(id, &p, sizeof p);
  else EVENTBUS_send(id);
}

// No lay-off man in his task, or he has waited long enough in state 1.
bool TakerMayAct(const Player* p) {
  const TEAM_DEF_T* t = p->team;
  if (!t) return true;
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    const Player* m = t->players[i];
    if (!m || m == p || m->task != PT_LAYOFF) continue;
    return DIRECTFK_isLayoffReady(m);
  }
  return true;
}

bool IsStar(const Player* p, std::int32_t id) {
  const std::int32_t forced = Settings::Instance().GetIntOr("FORCE_TO_PLAY_LIKE_STAR_DBID", 0);
  return forced != 0 ? forced == id : p->id == id;
}

}  // namespace

void SETPIECE_setCurrentTaker(Player* p) { g_currentTaker = p; }
Player* SETPIECE_getCurrentTaker() { return g_currentTaker; }

void SETPIECE_setDesignatedTaker(Player* p) { g_designatedTaker = p; }
Player* SETPIECE_getDesignatedTaker() { return g_designatedTaker; }

void SETPIECE_resetTakersForMatch() { g_currentTaker = g_designatedTaker = nullptr; }

std::int32_t SETPIECE_makePenaltyTaker(Player* p) {
  if (!p) return 0;
  g_designatedTaker = p;
  const std::int32_t result = PLAYER_setTask(p, PT_PENALTY_TAKER, true, 0, 0, nullptr);
  SelectorSet(p, false, 0);
  return result;
}

bool SETPIECE_chooseTaker(Player* p) {
  if (!TakerRestartKind()) return false;
  const bool changed = p != g_designatedTaker;
  g_designatedTaker = p;
  return changed;
}

bool SETPIECE_isSelectorOpen(const Player* p) { return p && *SelectorFlag(const_cast<Player*>(p)) != 0; }

std::int32_t SETPIECE_selectorNextTick(const Player* p) {
  std::int32_t t = 0;
  if (!p) return t;
  if (const DirectFKTask* r = p->task == PT_FREEKICK_TAKER ? DIRECTFK_record(const_cast<Player*>(p)) : nullptr)
    return r->pauseTimer;
  std::memcpy(&t, p->taskData + kSelectorTickByte, sizeof t);
  return t;
}

void SETPIECE_cancelTakerSelection() {
  Player* taker = SETPIECE_getCurrentTaker();
  if (!taker || (taker->task != PT_FREEKICK_TAKER && taker->task != PT_PENALTY_TAKER)) return;
  if (SETPIECE_isSelectorOpen(taker)) SelectorSend(kSelectorClose, nullptr);
  *SelectorFlag(taker) = 0;
}

bool SETPIECE_isOtherTakerPending() {
  if (!TakerRestartKind()) return false;
  const Player* taker = SETPIECE_getCurrentTaker();
  const TEAM_DEF_T* t = taker ? taker->team : nullptr;
  if (!t) return false;
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    const Player* m = t->players[i];
    if (!m || !TakerTask(m->task)) continue;
    if (m != g_designatedTaker || SETPIECE_isSelectorOpen(m)) return true;
  }
  return false;
}

void SETPIECE_updateTakerSelection(Player* p) {
  if (!p) return;
  const std::int32_t now = SIM_now();
  const bool open = SETPIECE_isSelectorOpen(p);
  if (!PAD_isAction11Active(p)) {
    if (open) SelectorSend(kSelectorConfirm, nullptr);
    SelectorSet(p, false, now + kSelectorPause);
    return;
  }
  if (now >= p->taskArg) {
    if (open) SelectorSend(kSelectorClose, nullptr);
    SelectorSet(p, false, now + kSelectorPause);
    return;
  }
  if (p->taskTicks > kSelectorOpenAfter && !open && (p->task != PT_FREEKICK_TAKER || TakerMayAct(p))) {
    SelectorSet(p, true, now + kSelectorPause);
    SelectorSend(kSelectorOpen, p);
  }
  if (!(SETPIECE_selectorNextTick(p) < now) || !SETPIECE_isSelectorOpen(p)) return;
  if (!(PAD_getStickDeflection(p->controller) > kSelectorDeflection)) return;
  // The cursor follows the stick as the screen shows it, whatever the
  // camera's turn.
  float a = 0;
  if (!PAD_getRawStickAngle(p->controller, &a)) return;
  std::int32_t id = 0;
  if (a > -kSelectorFar && a < -kSelectorNear) id = kSelectorDown;
  else if (a > kSelectorNear && a < kSelectorFar) id = kSelectorUp;
  if (!id) return;
  SelectorSend(id, nullptr);
  SelectorSet(p, true, now + kSelectorRepeat);
}

Player* SETPIECE_findNearestMate(const Player* p) {
  if (!p || !p->team) return nullptr;
  const COORD3 spot = BALL_state().position;
  const TEAM_DEF_T& t = *p->team;
  for (int pass = 0; pass < 3; ++pass) {
    Player* best = nullptr;
    float bound = kNearestBound;
    for (int i = 0; i < t.playerCount && i < 11; ++i) {
      Player* m = t.players[i];
      if (!m || m == p || m->slot == 0 || m->hampered || m->unavailable) continue;
      const COORD3 at = m->Position();
      const bool farSide = spot.x > 0 ? at.x >= spot.x : at.x < spot.x;
      const bool notUpfield = SIM_abs(at.z) <= SIM_abs(spot.z);
      if ((pass == 0 && !(farSide && notUpfield)) || (pass == 1 && !notUpfield) || (pass == 2 && !farSide)) continue;
      const float dx = at.x - spot.x, dz = at.z - spot.z;
      const float d = dx * dx + dz * dz;
      if (d < bound) {
        bound = d;
        best = m;
      }
    }
    if (best) return best;
  }
  return nullptr;
}

Player* SETPIECE_findPassMate(const Player* p) {
  if (!p || !p->team || !p->actor) return nullptr;
  // The query sets the side's pass record up as a pass would: it is put
  // back, so that a pass in preparation keeps its own.
  PassingSys& pass = PassingSys::Get(p->team->index);
  const PassingSys kept = pass;
  const Player* mate = pass.PickGroundReceiver(p, p->actor->facing, kFindPassMatePower);
  pass = kept;
  return const_cast<Player*>(mate);
}

void PLAYER_stopAt(Player* p, COORD3 point) {
  ORBAActor* a = p ? p->actor : nullptr;
  if (!a) return;
  point.y = 0;
  a->SetPosition(point);
  a->SetSpeedLimit(0);
  a->SetTargetPosition(point, 1);
  const float h = p->GetHeadingToBall();
  a->SetFacing(h);
  a->targetFacing = h;
}

Player* FREEKICK_getTaker() {
  if (Player* taker = SETPIECE_getCurrentTaker()) return taker;
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < t.playerCount && i < 11; ++i)
      if (t.players[i] && t.players[i]->task == PT_FREEKICK_TAKER) return t.players[i];
  }
  return nullptr;
}

float FREEKICK_getAimValue(const Player* p, int word) {
  if (!p) p = FREEKICK_getTaker();
  if (!p || p->task != PT_FREEKICK_TAKER || word < 8 || word > 11) return 0;
  float v = 0;
  std::memcpy(&v, p->taskData + 4 * word, sizeof v);
  return v;
}

std::int32_t FREEKICK_getStarTakerValue(const Player* p) {
  if (!p) return 0;
  if (IsStar(p, 28130) || IsStar(p, 250)) return 240;
  if (IsStar(p, 1040)) return 480;
  if (IsStar(p, 5471) || IsStar(p, 48752)) return 240;
  return 0;
}

namespace {

// A route runner goes for the set piece's ball when he meets it between 10
// ticks early and 20 late; an earlier one wins by more than 20.
constexpr float kRouteRunSpeed = 8.75f;
constexpr float kRouteNearEarly = -10.0f, kRouteNearLate = 20.0f;
constexpr float kRoutePreferEarly = 20.0f;
constexpr std::int32_t kRouteQuietTicks = 25;
constexpr float kRouteQuickestTicks = 150.0f;
// A runner whose route ends in a scripted run meets the ball only this close.
constexpr float kRouteFixedEndReach = 144.0f;
// The interception query of a runner: top speed, height, first point.
constexpr float kRouteInterceptSpeed = 6.0f, kRouteInterceptHeight = 96.0f;

REACH_RESULT RouteIntercept(const Player* p) {
  REACH_QUERY q = REACH_QUERY::Init(p, kRouteInterceptSpeed, kRouteInterceptHeight, 0, true, 0);
  REACH_RESULT r;
  REACH_interceptBall(q, &r);
  return r;
}

void RouteChooseForTeam(std::int32_t side, TEAM_DEF_T& t) {
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t since = ball.ticksSinceLaunch;
  std::int32_t ahead = BALL_firstReceptionTick() - since;
  if (ahead < 0) ahead = 0;
  COORD3 at = ball.position;
  BALL_forecastGetPosition(ahead, true, &at, nullptr);
  Player* near = nullptr;
  Player* early = nullptr;
  float nearE = 0, earlyE = 0;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* m = t.players[i];
    if (!m || m->task != PT_ROUTE) continue;
    const float d = MATH_distanceXZ(m->Position(), at) / kRouteRunSpeed;
    if (d > float(ahead)) continue;
    const REACH_RESULT r = RouteIntercept(m);
    if (SETPLAY_routeHasFixedEnd(m) && MATH_distanceXZ(m->Position(), r.point) > kRouteFixedEndReach) continue;
    const float e = r.tick - float(ahead);
    if (e > kRouteNearEarly && e < kRouteNearLate) {
      if (!near || e < nearE) {
        near = m;
        nearE = e;
      }
    } else if (e < 0 && (!early || e < earlyE)) {
      early = m;
      earlyE = e;
    }
  }
  Player* chosen = near;
  if (near && early && nearE - earlyE > kRoutePreferEarly) chosen = early;
  if (!chosen) chosen = early;
  // The team's first at the ball: outfield players (a keeper only when he
  // may not handle), never the taker nor a wall member.
  if (!chosen && since > kRouteQuietTicks)
    chosen = LBE::FindFirstToBall(side, kRouteQuickestTicks, 0, nullptr, nullptr, nullptr, false);
  if (chosen) DRIBBLE_enterTouchState(chosen, 0);
}

}  // namespace

void ROUTE_chooseBallRunner() {
  if ((GAME_flow().flowFlags & FF_MATCH_STOPPED) || GAME_playKind() != PLAY_IN_PLAY) return;
  for (int side = 0; side < 2; ++side)
    if (!TEAM_findBallPlayer(side)) RouteChooseForTeam(side, TEAM_getRecord(side));
}

void CONTROL_setPieceUpdate() { ROUTE_chooseBallRunner(); }

void SETPIECE_resetFreeKickTakers() {
  for (int team = 0; team < 2; ++team) {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    for (int i = 0; i < t.playerCount && i < 11; ++i) {
      Player* m = t.players[i];
      if (!m || m->task != PT_FREEKICK_TAKER) continue;
      GAUGE_clearFillRate(m);
      // The after-touch gathered on the old pad goes with it.
      DIRECTFK_resetAfterTouch(m);
    }
  }
}

// The match tick's step after a controller moved during the tick: a
// free-kick charge of the old pad stops.
void CONTROL_refreshAssignment() { SETPIECE_resetFreeKickTakers(); }

void SETPIECE_applyDesignatedTaker() {
  if (!TakerRestartKind() || !g_designatedTaker || !g_designatedTaker->team) return;
  // The restart requested again below is the match's own kind (a throw-in
  // is 1 there); corners, goal kicks and free kicks are the same numbers.
  const std::int32_t kind = GAME_flow().restartKind;
  Player* old = SETPIECE_getCurrentTaker();
  const std::int32_t deadline = old ? old->taskArg : 0;
  Player* taker = g_designatedTaker;
  const std::int32_t team = taker->team->index;
  SETPIECE_setCurrentTaker(taker);
  RULES_state().restartTaker = taker;
  if (kind == 2 || kind == 3 || kind == 5) {
    if (kind == 2) {
      // The corner's spot goes by the taker's foot: the rules place it again
      // for him, and the ball is put there at rest.
      RULES_setRestartKind(kind);
      BALL_state().restartSpot = RULES_state().restartSpot;
      BALL_placeAt(RULES_state().restartSpot, false);
    }
    SetPlayCoordinator& c = SETPLAY_coordinator();
    if (c.tmpl) {
      // The set play is laid out again around the chosen man: he takes a
      // taker's slot and the restart team alone is re-tasked (the wall and
      // the defenders keep theirs).
      c.taker = taker;
      c.AssignSlots(team, taker);
      c.SetPlayerTasks(true);
    } else {
      // No set play covers this restart (a direct free kick outside the
      // set-play zones, a goal kick): the old taker steps back to stand
      // with the rest and the chosen man takes the kick himself.
      if (old && old != taker && old->team && old->task == PT_FREEKICK_TAKER)
        PLAYER_setTask(old, old->slot == 0 ? PT_KEEPER : PT_IDLE, false, 0, 0, nullptr);
      DIRECTFK_enter(taker, false);
    }
  } else {
    // The penalty and the shoot-out kick: the restart is requested again for
    // him, both sides are set up for it (the old taker back to his place),
    // and requested once more with the sides in place.
    GAME_setState(kind, team, taker);
    for (int t = 0; t < 2; ++t) TEAM_placeForRestart(t, kind, false);
    for (int t = 0; t < 2; ++t) TEAM_playRestartStance(t);
    GAME_setState(kind, team, taker);
    SETPIECE_setCurrentTaker(taker);
  }
  taker->taskArg = deadline;
}
