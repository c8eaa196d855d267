// The penalty goalkeeper: his wait on the line (task 24) while the kicker
// prepares, the save decision at the strike and the dive (task 23). The
// dive is picked from the save catalogue's penalty rows by where the ball's
// forecast crosses the goal line; a dive that reaches has the ball re-aimed
// at his hands for the contact tick.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/penalty.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr const char* kKeeperTag = "?PKGK_calcSaveSeq@@YAXPAUPlayer@@@Z";
constexpr float kKeeperTopSpeed = 8.75f;
constexpr float kNearDive = 384;
constexpr float kFastDive = 0.85f, kLateDiveCap = 1.15f;
constexpr std::uint32_t kCrossingFlags = 0x3030;
constexpr float kGoalHalfWidth = 201.408f;
constexpr std::int32_t kSaveBlend = 5;
constexpr std::int32_t kGetUpTask = 21;

constexpr std::int32_t kTauntStar = 44897;
constexpr float kTauntReach = 64;
constexpr float kStepRepeatTicks = 11;
constexpr float kIdleAfterTauntBlend = 30;

PenaltyShotNote g_shot{};
PenaltySavePlan g_plan{};
PenaltyRunUp g_runUp{};
const MOVERT::Sequence* g_dive = nullptr;
// The tick the dive has played once through: a dive without a follow-on
// loops in the bank, so its playing on says nothing about its end.
std::int32_t g_diveEnd = 0;
// The taunt playing (the keeper waits in sub-state 3 until it ends) and
// whether the quick jump before the kick has been played.
const MOVERT::Sequence* g_taunt = nullptr;
bool g_jumped = false;
// The computer keeper has had his chance to taunt at this run-up's start
// (he may be updated before the kicker within the tick it starts).
bool g_runUpSeen = false;

// The dive's ball event: from its animation (kinds 25, 0, 55 for the reach,
// 55 first for the contact), else from the catalogue row's geometry.
bool DiveEvent(const char* name, bool contact, GoalieBallEvent* out) {
  if (const MOVERT::CannedSequence* s = ANIM_findCanned(name)) {
    const std::int32_t reachOrder[3] = {25, 0, 55}, contactOrder[3] = {55, 25, 0};
    for (std::int32_t kind : contact ? contactOrder : reachOrder)
      if (ANIM_findEvent(s, kind, out) && (out->distance > 0 || out->height > 0)) return true;
  }
  const std::int32_t row = GGETSAVE_findRow(name);
  if (row < 0) return false;
  const SAVE_TABLE_INFOdef& r = *GGETSAVE_row(row);
  *out = GoalieBallEvent{55, r.contactFrame, r.contactHeading, r.contactDistance, r.contactHeight, 0};
  return true;
}

// The dive's end: a dive with a follow-up event (kind 3) gets the keeper up
// from the stance the dive's catalogue row leaves him in, in play (or while
// a shoot-out kick still goes) into the get-up task, else out of play. A
// dive without one leaves him lying in the save task.
constexpr std::int32_t kFollowUpEvent = 3;
MOVERT::SeqInstPtrRet KeeperSaveReactionHandler(MOVERT::Actor*, const MOVERT::SeqInstPtr&, float*, float*, int*,
                                                void** nextHandler, void* handlerData) {
  *nextHandler = nullptr;
  auto* keeper = static_cast<Player*>(handlerData);
  if (!keeper || !keeper->actor || keeper->task != PT_PENALTY_KEEPER || !g_dive ||
      !ANIM_findEvent(g_dive, kFollowUpEvent, nullptr))
    return MOVERT::SeqInstPtrRet();
  if (const std::int32_t row = GGETSAVE_findRow(g_plan.anim); row >= 0)
    GOALIEDATA_record(keeper).getUpPosture = GGETSAVE_row(row)->getUpPosture;
  const std::int32_t state = GAME_flow().gameState;
  const bool inPlay = state == GS_IN_PLAY || (state == 7 && PK_shotStillGoing());
  const MOVERT::CannedSequence* getUp = goalie_getGetupSequence(keeper, nullptr, true);
  if (getUp)
    keeper->actor->PlayCannedSequence(getUp, keeper->actor->facing, 0, 1, kSaveBlend, false, nullptr, nullptr, 0, 0,
                                      0);
  PLAYER_setTask(keeper, inPlay ? kGetUpTask : PT_OUT_OF_PLAY, true, 0, 0, nullptr);
  return MOVERT::SeqInstPtrRet();
}

float Length2(float x, float y) { return MATH_sqrtf(x * x + y * y); }

float GoalLineZ(const Player* keeper) {
  const float half = PITCH_constants().halfLength;
  return keeper && keeper->team && keeper->team->end == 1 ? half : -half;
}


void MissPlan(std::int32_t shotZone) {
  const char* miss = PK_missAnimName(shotZone < 0 ? PKZ_CENTRE_LOW : shotZone,
                                     g_plan.keeperZone < 0 ? PKZ_CENTRE_LOW : g_plan.keeperZone);
  std::snprintf(g_plan.anim, sizeof g_plan.anim, "%s", miss ? miss : "");
  g_plan.rate = 1;
  g_plan.delay = 0;
  g_plan.result = kPenaltyMissResult;
  g_plan.saveTick = -1;
}

// The hands meet the ball: a parry out from the goal toward the dive's
// side, as hard as the dive's strength allows.
void TouchBall(Player* keeper) {
  BALL_STATE_DEF& ball = BALL_state();
  const float v = g_plan.strength;
  float lo = 2 - 0.1f * v;
  lo = lo < 1 ? 1.0f : (lo > 2 ? 2.0f : lo);
  float speed = v * lo;
  speed = speed > 20 ? 20.0f : (speed < 4 ? 4.0f : speed);
  const float side = g_plan.keeperZone >= PKZ_RIGHT_HIGH ? -1.0f : (g_plan.keeperZone <= PKZ_LEFT_LOW ? 1.0f : 0.0f);
  const float h = MATH_wrapTurns(g_plan.facing + side * 0.125f);
  const COORD3 out{MATH_sinTurns(h) * speed * 0.5f, 2.0f, MATH_cosTurns(h) * speed * 0.5f};
  const float shotSpeed = Length2(Length2(ball.velocity.x, ball.velocity.z), ball.velocity.y);
  BALL_setPossessor(keeper, 0);
  BALL_releasePossessor(keeper, false, false);
  BALL_launch(keeper, out, 0, 0, 0, 0);
  // The layout of every save's record: the result, the match's flags, the
  // penalty's 8192, the kind (3) and the dive's side.
  GkSaveCountEvent e{keeper, g_plan.result, GAME_flow().matchFlags, 8192, 3,
                     g_plan.keeperZone >= PKZ_RIGHT_HIGH ? 1 : 0, shotSpeed, ball.position};
  EVENTBUS_send(85, &e, sizeof e);
  EVENTBUS_send(86, &e, sizeof e);
  if (keeper->controller) PAD_vibrate(keeper->controller, 4, 0, 5);
}

// The end of the waiting keeper's idle, step, taunt and anticipation: the
// next idle (variant 1 or 2 before the run-up, 3 during it), and a keeper
// still waiting may taunt or step again.
MOVERT::SeqInstPtrRet KeeperIdleHandler(MOVERT::Actor* actor, const MOVERT::SeqInstPtr&, float*, float* blendTime, int*,
                                        void** nextHandler, void* handlerData) {
  auto* a = static_cast<ORBAActor*>(actor);
  Player* keeper = static_cast<Player*>(handlerData);
  *blendTime = kIdleAfterTauntBlend;
  *nextHandler = reinterpret_cast<void*>(&KeeperIdleHandler);
  g_taunt = nullptr;
  if (keeper && keeper->task == PT_PENALTY_KEEPER_WAIT) keeper->subState = 2;
  const std::int32_t variant = g_runUp.startTick < 0 ? SSRand::NextInRange(1, 2, kKeeperTag, 5) : 3;
  return a->PickIdleForCategory(variant);
}

// What the waiting keeper plays in sub-state 2: a taunt (then he waits in
// sub-state 3 until it is over), a step along his line (again once fewer
// than 11 ticks of it remain), back to his idle once he stops stepping, or,
// once the run-up has started, his anticipation until the quick jump that
// ends just as the ball is struck.
void KeeperStance(Player* keeper, std::int32_t taunt, std::int32_t step, float signedX, bool star) {
  ORBAActor* a = keeper->actor;
  const MOVERT::Sequence* current = a->GetCurrentSequence();
  const float facing = a->targetFacing;
  const auto play = [&](const MOVERT::CannedSequence* s, float from, float blend) {
    a->PlayCannedSequence(s, facing, from, 1, blend, false, &KeeperIdleHandler, keeper, 0, 0, 0);
  };
  if (keeper->subState == 3) {
    // The taunt's end handler brings him back; so does anything else that
    // took its place.
    if (!g_taunt || current != g_taunt) keeper->subState = 2;
    return;
  }
  if (keeper->subState != 2) return;
  const MOVERT::CannedSequence* stepLeft = ANIM_findCanned("PK_KEEPER_STEP_LEFT");
  const MOVERT::CannedSequence* stepRight = ANIM_findCanned("PK_KEEPER_STEP_RIGHT");
  if (taunt) {
    const char* name = PK_tauntAnimName(taunt, signedX, star);
    if (const MOVERT::CannedSequence* s = name ? ANIM_findCanned(name) : nullptr) {
      play(s, 2, 6);
      g_taunt = s;
      keeper->subState = 3;
    }
    return;
  }
  if (step != 0) {
    const MOVERT::CannedSequence* s = step > 0 ? stepLeft : stepRight;
    if (!s) return;
    if (current != s) play(s, 2, 8);
    else if (s->GetDuration() - a->GetCurrentSequenceTime() < kStepRepeatTicks) play(s, 2, 6);
    return;
  }
  if (current && (current == stepLeft || current == stepRight)) {
    const MOVERT::SeqInstPtr idle = a->PickIdleForCategory(0);
    if (idle) a->PlaySequence(idle, facing, 10, &KeeperIdleHandler, keeper, 0, 0, 0);
    return;
  }
  if (g_runUp.startTick < 0) return;
  const MOVERT::CannedSequence* loop = ANIM_findCanned("PK_KEEPER_ANTICIPATION_LOOP");
  const MOVERT::CannedSequence* jump = ANIM_findCanned("PK_KEEPER_QUICK_JUMP_BEFORE_KICK");
  const std::int32_t jumpAt = g_runUp.startTick + g_runUp.ticks - (jump ? std::int32_t(jump->GetDuration()) : 0);
  if (GAME_flow().tick < jumpAt) {
    if (loop && current != loop) play(loop, 0, 25);
  } else if (jump && !g_jumped) {
    play(jump, 0, 10);
    g_jumped = true;
  }
}

}  // namespace

PenaltyShotNote& PK_shotNote() { return g_shot; }
PenaltyRunUp& PK_runUp() { return g_runUp; }

bool PK_isEventReached() {
  for (std::int32_t side = 0; side < 2; ++side) {
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    for (std::int32_t i = 0; i < team.playerCount && i < 11; ++i) {
      const ORBAActor* a = team.players[i] ? team.players[i]->actor : nullptr;
      const MOVERT::Sequence* s = a ? a->GetCurrentSequence() : nullptr;
      const MOVERT::SequenceTag* t = s && s->GetKind() == MOVERT::kKindCanned ? s->FindTag(32) : nullptr;
      if (t && a->GetCurrentSequenceTime() >= float(std::int16_t(t->U16(2)))) return true;
    }
  }
  return false;
}

std::int32_t PK_tauntFromStick(float w) {
  if (w > -0.375f && w < -0.125f) return 8;
  if (w > 0.125f && w < 0.375f) return 1;
  if (w > -0.125f && w < 0.125f) return 4;
  if (w > 0.375f || w < -0.375f) return 2;
  return 0;
}

const char* PK_tauntAnimName(std::int32_t flag, float signedX, bool star) {
  switch (flag) {
    case 1: return "PK_KEEPER_STAND_WAVE_ARMS";
    case 2: return signedX < kTauntReach ? "PK_KEEPER_JUMPING_JACKS_RIGHT" : nullptr;
    case 4: return signedX > -kTauntReach ? "PK_KEEPER_JUMPING_JACKS_LEFT" : nullptr;
    case 8: return star ? "PK_KEEPER_CRAZY_LEGS" : "PK_KEEPER_CROUCH_DOWN";
    default: return nullptr;
  }
}
PenaltySavePlan& PK_savePlan() { return g_plan; }

std::int32_t PK_chooseSave(const PenaltySaveTable& table, std::int32_t keeperZone, bool anyEntry, const float q[2],
                           bool* reaches) {
  std::int32_t best = -1;
  bool bestReaches = false;
  float bestDistance = 0;
  for (std::int32_t i = 0; i < table.count; ++i) {
    const PenaltySave& e = table.entries[i];
    if (!anyEntry && (keeperZone < 0 || keeperZone > 5 || !e.covers[keeperZone])) continue;
    const float delta[2] = {q[0] - e.reach[0], q[1] - e.reach[1]};
    const float d = Length2(delta[0], delta[1]);
    if (PK_canReach(delta, q)) {
      if (bestReaches && d >= bestDistance) continue;
      bestReaches = true;
    } else if (bestReaches || d > kNearDive || (best >= 0 && d >= bestDistance)) {
      continue;
    }
    best = i;
    bestDistance = d;
  }
  if (reaches) *reaches = bestReaches;
  return best;
}

bool PK_diveTiming(std::int32_t contactTick, std::int32_t ticks, float attribute35, float draw, float* rate,
                   std::int32_t* delay) {
  const float s = float(contactTick) / float(ticks);
  *rate = 1;
  *delay = 0;
  if (s < kFastDive) {
    *delay = ticks - contactTick;
    return true;
  }
  if (s > 1 && draw > PK_lateDiveSaveChance(s, attribute35)) return false;
  *rate = s > kLateDiveCap ? kLateDiveCap : s;
  return true;
}

void PK_buildSaveTable(PenaltySaveTable* table) {
  table->count = 0;
  for (std::int32_t i = GGETSAVE_PenaltyRowFirst(); i < GGETSAVE_PenaltyRowEnd(); ++i) {
    const char* name = GGETSAVE_PenaltyRowName(i);
    GoalieBallEvent e;
    if (!name || !DiveEvent(name, false, &e)) continue;
    const float reach[3] = {MATH_sinTurns(e.angle) * e.distance, e.height, MATH_cosTurns(e.angle) * e.distance};
    if (!PK_addSave(table, name, reach)) break;
  }
}

bool PK_findBallCrossing(COORD3* point, std::int32_t* ticks) {
  const BALL_STATE_DEF& b = BALL_state();
  const BALL_FORECAST_DEF& fc = b.forecast;
  const auto at = [&](std::int32_t tick) {
    COORD3 p;
    std::int32_t ahead = 0;
    if (!BALL_forecastGetEntry(tick, &p, &ahead, nullptr)) return false;
    *point = p;
    *ticks = ahead;
    return true;
  };
  // The forecast's own marks first: the first object the ball meets (the
  // frame or the net) while it or the goal is still ahead.
  if ((BALL_isForecastEventAhead(FCTICK_FIRST_OBJECT) || BALL_isGoalPredicted()) &&
      fc.eventTicks[FCTICK_FIRST_OBJECT] >= 0 && at(fc.eventTicks[FCTICK_FIRST_OBJECT]))
    return true;
  for (std::int32_t n = 1; n < kForecastEntries; ++n) {
    COORD3 p;
    std::uint32_t flags = 0;
    if (BALL_forecastGetPosition(n, true, &p, &flags) != 2) break;
    if (flags & kCrossingFlags) {
      *point = p;
      *ticks = n;
      return true;
    }
  }
  // A ball that comes to rest before it meets the goal or a line: where it
  // stops. (The forecast is built as the ball flies, so its rest is known
  // only once the scan above has run it on.)
  return BALL_isForecastEventAhead(FCTICK_REST) && at(fc.eventTicks[FCTICK_REST]);
}

void PKGK_calcSaveSeq(Player* keeper) {
  static PenaltySaveTable table;
  PK_buildSaveTable(&table);
  const COORD3 k = keeper->Position();
  COORD3 c{k.x, 0, GoalLineZ(keeper)};
  std::int32_t ticks = 0;
  if (!PK_findBallCrossing(&c, &ticks) || ticks <= 0) {
    MissPlan(g_shot.zone);
    return;
  }
  float q[2] = {c.x - k.x, c.y};
  if (k.z > 0) q[0] = -q[0];
  const bool central = g_plan.keeperZone == PKZ_CENTRE_HIGH || g_plan.keeperZone == PKZ_CENTRE_LOW;
  bool reaches = false;
  const std::int32_t i = PK_chooseSave(table, g_plan.keeperZone, g_shot.shotType == PKS_CHIP && central, q, &reaches);
  GoalieBallEvent contact;
  if (i < 0 || (!reaches && PK_isKeeperBeaten(g_plan.keeperZone, g_shot.zone)) ||
      !DiveEvent(table.entries[i].name, true, &contact)) {
    MissPlan(g_shot.zone);
    return;
  }
  std::snprintf(g_plan.anim, sizeof g_plan.anim, "%s", table.entries[i].name);
  g_plan.facing = keeper->actor ? keeper->actor->facing : 0.0f;
  g_plan.contactTick = contact.tick;
  g_plan.contactAngle = contact.angle;
  g_plan.contactDistance = contact.distance;
  g_plan.contactHeight = contact.height;
  g_plan.strength = contact.height;
  g_plan.result = kPenaltySaveResult;
  g_plan.saveTick = -1;
  // Only a dive later than the ball draws.
  const float draw = contact.tick > ticks ? SSRand::NextUnit(kKeeperTag, 0) : 0.0f;
  if (!PK_diveTiming(contact.tick, ticks, keeper->GetAttributeFraction(35, false), draw, &g_plan.rate,
                     &g_plan.delay))
    return;  // late: the dive plays in full but the ball is not his
  if (!reaches) return;
  const float h = MATH_wrapTurns(g_plan.facing + contact.angle);
  const COORD3 hands{k.x + MATH_sinTurns(h) * contact.distance, contact.height,
                     k.z + MATH_cosTurns(h) * contact.distance};
  const std::int32_t travel = g_plan.delay + std::int32_t(float(contact.tick) / g_plan.rate);
  g_plan.saveTick = GAME_flow().tick + travel;
  BALL_launchToTarget(g_shot.kicker, hands, travel > 0 ? travel : 1, g_shot.sideSpin, g_shot.verticalSpin,
                      kPenaltyKickFlags, false, false);
}

std::int32_t PLAYERTASK_penalty_kick_GK_position(Player* keeper) {
  ORBAActor* a = keeper->actor;
  if (!a || !keeper->team) return 0;
  a->SetSpeedLimit(0);
  a->maxSpeed = kKeeperTopSpeed;
  if (BALL_state().possessor != keeper) GOALIEDATA_SetBallInHands(keeper, 0);
  if (keeper->subState == 0) {
    keeper->keeperGroupsOn = 1;
    g_plan = PenaltySavePlan{};
    g_plan.keeperZone = -1;
    g_plan.saveTick = -1;
    // The kicker's set-up owns the rest of the record (the run-up's length).
    g_runUp.startTick = -1;
    g_taunt = nullptr;
    g_jumped = false;
    g_runUpSeen = false;
    keeper->subState = 1;
  }
  if (keeper->subState == 1) {
    const MOVERT::SeqInstPtr idle = a->PickIdleForCategory(SSRand::NextInRange(0, 2, kKeeperTag, 1));
    if (idle) a->PlaySequence(idle, a->facing, 8, &KeeperIdleHandler, keeper, 0, 0, 0);
    keeper->subState = 2;
  }
  TEAM_DEF_T& team = *keeper->team;
  if (team.humanControllers > 0 && !keeper->controller) PAD_giveToPlayer(team.setPieceIndex++, keeper);
  if (team.humanControllers <= 0 || keeper->controller) GOALIEDATA_SetPenaltyChoice(keeper, PK_getPenaltyKickTarget(keeper, false));
  COORD3 target{keeper->Position().x, 0, GoalLineZ(keeper)};
  // A user's keeper steps along his line with the stick, never beyond a
  // third of the goal's half-width.
  float d = 0;
  const float sign = team.end == 1 ? -1.0f : 1.0f;
  std::int32_t step = 0, taunt = 0;
  if (keeper->controller && PAD_getStickDirection(keeper->controller, &d)) {
    const float x = target.x;
    if (d > 0.1f && d < 0.4f && x < kGoalHalfWidth / 3) step = 1;
    else if (d < -0.1f && d > -0.4f && x > -kGoalHalfWidth / 3) step = -1;
    // The stick steps him along the line in x (the bound above is in x);
    // at the end-1 goal he faces the other way, so his step clip is the
    // other side's.
    target.x += float(step) * 16;
    if (team.end == 1) step = -step;
  }
  // Taunts: a user's from his second stick, the computer's by chance on
  // the first tick he sees the kicker on his run-up.
  const bool star = keeper->IsStar(kTauntStar);
  float w = 0;
  if (keeper->controller) {
    if (PAD_getSecondStickHeading(keeper->controller, &w)) taunt = PK_tauntFromStick(w);
  } else if (g_runUp.startTick >= 0 && !g_runUpSeen) {
    g_runUpSeen = true;
    const std::int32_t state = GAME_flow().gameState;
    const bool shootout = state == GS_SHOOTOUT || state == 7;
    if (star && (!shootout || SSRand::NextUnit(kKeeperTag, 2) < 0.33f)) taunt = 8;
    else if (SSRand::NextUnit(kKeeperTag, 3) < 0.5f) taunt = SSRand::NextUnit(kKeeperTag, 4) < 0.5f ? 1 : 8;
  }
  a->FaceTowards(BALL_state().position);
  GOALIEDATA_SetSaveHeading(keeper, a->targetFacing);
  GOALIEDATA_SetBallInHands(keeper, 0);
  KeeperStance(keeper, taunt, step, sign * keeper->Position().x, star);
  keeper->keeperGroup = 3;
  keeper->SetMoveTarget(target);
  // He waits on his line: action 1.
  GK_noteAction(keeper, 1);
  return 0;
}

std::int32_t PLAYERTASK_penalty_kick_GK_save(Player* keeper) {
  TEAM_DEF_T* team = keeper->team;
  if (keeper->subState <= 1 && team && team->humanControllers > 0 && !keeper->controller)
    PAD_giveToPlayer(RULES_state().shootout.kickNumber, keeper);
  switch (keeper->subState) {
    case 0:
      g_plan.keeperZone = GOALIEDATA_GetPenaltyChoice(keeper);
      PKGK_calcSaveSeq(keeper);
      keeper->subState = 1;
      [[fallthrough]];
    case 1:
      if (g_plan.delay > 0) {
        --g_plan.delay;
        return 0;
      }
      // A bank without the dive leaves the keeper standing; the save is
      // made all the same.
      g_dive = nullptr;
      if (const MOVERT::CannedSequence* s = ANIM_findCanned(g_plan.anim); s && keeper->actor) {
        keeper->actor->PlayCannedSequence(s, g_plan.facing, 0, g_plan.rate, kSaveBlend, false,
                                          &KeeperSaveReactionHandler, keeper, 0, 0, 0);
        g_dive = s;
        const float rate = g_plan.rate > 0 ? g_plan.rate : 1.0f;
        g_diveEnd = GAME_flow().tick + std::int32_t(std::ceil(s->GetDuration() / rate));
      }
      keeper->subState = 2;
      return 0;
    case 2:
      if (g_plan.saveTick <= 0) {
        keeper->subState = 3;
        return 0;
      }
      if (GAME_flow().tick < g_plan.saveTick) return 0;
      TouchBall(keeper);
      keeper->subState = 3;
      return 1;
    default:
      // A dive without its follow-up (or a bank without the dive) ends
      // here: in play he must not stay lying in this task.
      // One with a follow-up is ended by its end handler.
      if (g_dive && keeper->actor && keeper->actor->GetCurrentSequence() == g_dive &&
          (GAME_flow().tick < g_diveEnd || ANIM_findEvent(g_dive, kFollowUpEvent, nullptr)))
        return 0;
      if (GAME_flow().gameState == GS_IN_PLAY) PLAYER_setTask(keeper, kGetUpTask, true, 0, 0, nullptr);
      else PLAYER_setTask(keeper, PT_OUT_OF_PLAY, true, 0, 0, nullptr);
      return 0;
  }
}
