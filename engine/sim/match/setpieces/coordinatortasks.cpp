// The set-play coordinator's template from the set-play catalogue and its
// task hand-out: the taker, the wall lined up on the near post, the runners
// sent on their routes and the keepers' tasks.
#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/setplays.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

SetPlayTemplate g_sptTemplate;
SetPlayRouteEntry g_sptRouteEnter = nullptr;
SetPlayRouteKickSerial g_sptRouteKickSerial = nullptr;
SetPlayRouteTrigger g_sptRouteTrigger = nullptr;
SetPlayRouteFixedEnd g_sptRouteFixedEnd = nullptr;

// A runner walks to the start of his route at this speed limit.
constexpr float kSptStartSpeed = 5.0f;
// Offsets turned toward the goal are kept this far inside the lines.
constexpr float kSptPitchMargin = 96.0f;
// The own-half taker is looked for within this distance of the spot.
constexpr float kSptOwnHalfTakerReach = 9600.0f;
constexpr float kSptOwnHalfDepth = 864.0f + 96.0f;
// The own-half taker's line search starts above the deepest line a team
// has (lines 0 to 4).
constexpr std::int32_t kSptLineSearchStart = 5;

enum : std::int32_t { kSptAnchorPitch = 0, kSptAnchorSpot = 1, kSptAnchorFacingGoal = 2 };

COORD3 SptAnchored(float x, float z, std::int32_t anchor, const COORD3& spot, float heading) {
  if (anchor == kSptAnchorSpot) return COORD3{spot.x + x, 0, spot.z + z};
  if (anchor != kSptAnchorFacingGoal) return COORD3{x, 0, z};
  // +z of the offset points at the goal, +x to its right.
  const float s = MATH_sinTurns(heading), c = MATH_cosTurns(heading);
  COORD3 out{spot.x + x * c + z * s, 0, spot.z - x * s + z * c};
  PITCH_clampInside(&out.x, &out.z, kSptPitchMargin);
  return out;
}

bool SptFirstOfTakerGroup(const SetPlayPair& p) {
  return p.slot && p.slot->group->type == SPG_TAKER && p.slot->indexInGroup == 0;
}

float SptSign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

void SETPLAY_connectRouteTask(SetPlayRouteEntry enter, SetPlayRouteKickSerial setKickSerial,
                              SetPlayRouteTrigger trigger, SetPlayRouteFixedEnd fixedEnd) {
  g_sptRouteEnter = enter;
  g_sptRouteKickSerial = setKickSerial;
  g_sptRouteTrigger = trigger;
  g_sptRouteFixedEnd = fixedEnd;
}

bool SETPLAY_routeHasFixedEnd(const Player* p) { return g_sptRouteFixedEnd && g_sptRouteFixedEnd(p); }

void SETPLAY_noteKickOnRoutes(std::int32_t serial) {
  if (!g_sptRouteKickSerial) return;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i)
      if (Player* p = PLAYERS_player(side, i); p && p->task == PT_ROUTE) g_sptRouteKickSerial(p, serial);
  // The ball is struck now: the final runs start from here.
  if (g_sptRouteTrigger) g_sptRouteTrigger(0, RULES_state().restartSpot);
}

void SETPLAY_triggerRoutes(std::int32_t ticksToKick, const COORD3& point) {
  if (g_sptRouteTrigger) g_sptRouteTrigger(ticksToKick, point);
}

bool SETPLAY_buildTemplate(const SetPlay& play, std::int32_t id, const COORD3& spot, bool mirrorX, bool mirrorZ,
                           SetPlayTemplate* out) {
  std::memset(out, 0, sizeof *out);
  out->id = id;
  out->kind = play.word1;
  const PitchConstants& k = PITCH_constants();
  // The spot in the frame the template is laid out in; placement mirrors
  // it back.
  const COORD3 c{mirrorX ? -spot.x : spot.x, 0, mirrorZ ? -spot.z : spot.z};
  const COORD3 goal{0, 0, k.halfLength};
  const float heading = AIMATH_headingBetween(&c, &goal);
  std::int32_t numbers[kSetPlayMaxGroups] = {};
  for (std::int32_t i = 0; i < play.playerCount; ++i) {
    const SetPlayPlayer* pl = play.players[i];
    if (!pl) continue;
    std::int32_t type = 0, number = -1 - i, anchor = kSptAnchorPitch, runStart = -1;
    const SetPlayStep* first = pl->stepCount > 0 ? pl->steps[0] : nullptr;
    if (first) {
      type = first->word0;
      number = first->word1;
      anchor = first->word2;
      runStart = first->word4;
    }
    int g = 0;
    while (g < out->groupCount && numbers[g] != number) ++g;
    if (g == out->groupCount) {
      if (g >= kSetPlayMaxGroups) continue;
      numbers[g] = number;
      out->groups[g].type = type;
      ++out->groupCount;
    }
    SetPlayGroup& group = out->groups[g];
    if (group.slotCount >= kSetPlayMaxGroupSlots) continue;
    SetPlaySlotDef& d = group.slots[group.slotCount++];
    d.side = pl->flag ? 1 : 0;
    d.orderKey = SIM_floatToInt(pl->value);
    d.runStart = runStart;
    auto add = [&](const COORD3& p, float speed, std::int32_t wait) {
      if (d.pointCount >= kSetPlayMaxPoints) return;
      const COORD3 at = SptAnchored(p.x, p.z, anchor, c, heading);
      float* q = d.points[d.pointCount++];
      q[0] = at.x, q[1] = 0, q[2] = at.z, q[3] = speed, q[4] = float(wait), q[5] = 0;
    };
    add(pl->position, kSptStartSpeed, 0);
    for (std::int32_t s = 0; s < pl->stepCount; ++s) {
      const SetPlayStep* st = pl->steps[s];
      for (std::int32_t n = 0; st && n < st->pointCount; ++n)
        add(st->points[n].position, st->points[n].value, st->points[n].word0);
    }
  }
  return out->groupCount > 0;
}

const SetPlayTemplate* SetPlayCoordinator::ChooseTemplate(std::int32_t variant, std::int32_t option) {
  const GameFlow& g = GAME_flow();
  const COORD3 spot = RULES_state().restartSpot;
  chosenTick = SIM_now();
  team = g.restartTeam & 1;
  const SetPlayZone* zone = SETPLAY_findZone(spot);
  zoneIndex = zone ? zone->index : 0;
  std::int32_t id = -1, location = -1;
  if (g.gameState == GS_CORNER) {
    id = SETPLAY_templateId(spot.x * spot.z < 0 ? 7 : 0, variant, option);
    location = 0;
  } else if (g.gameState == GS_FREEKICK) {
    const std::int32_t t = SETPLAY_getZoneType(spot);
    id = t < 20 ? SETPLAY_templateId(t, variant, option) : 0x10000;
    location = zoneIndex;
  }
  templateId = id;
  if (id < 0) return nullptr;
  const SetPlay* play = SETPLAY_catalogue().Find(id, location);
  const bool mx = spot.x < 0, mz = TEAM_getRecord(team).end == 1;
  if (!play || !SETPLAY_buildTemplate(*play, id, spot, mx, mz, &g_sptTemplate)) return nullptr;
  return &g_sptTemplate;
}

namespace {

// The own-half taker: the keeper deep on his own area's side; else, of the
// outfield players of one-slot groups on the lowest line of the team's
// current line positioning, the one whose restart spot is nearest the
// spot; else the second list entry.
Player* SptOwnHalfTaker(SetPlayCoordinator& co, std::int32_t a, const COORD3& spot) {
  TEAM_DEF_T& t = TEAM_getRecord(a);
  if (SETPLAY_keeperTakesOwnHalfKick(SETPLAY_getZoneType(spot), spot.z)) return TEAM_getGoalkeeper(&t);
  // A player the line positioning lists on no line (-1) is on none of its
  // lines and does not qualify.
  std::int32_t lowest = kSptLineSearchStart;
  for (int k = 0; k < co.pairCount[a]; ++k) {
    const SetPlayPair& p = co.pairs[a][k];
    if (!p.slot || p.slot->group->slotCount != 1) continue;
    const std::int32_t line = AI_getPlayerState(p.player);
    if (line >= 0 && line < lowest) lowest = line;
  }
  RestartPositions* store = FORMATION_getRestartPositions();
  Player* best = nullptr;
  float bestDistance = kSptOwnHalfTakerReach;
  for (int k = 0; k < co.pairCount[a]; ++k) {
    const SetPlayPair& p = co.pairs[a][k];
    if (!p.slot || p.slot->group->slotCount != 1 || AI_getPlayerState(p.player) != lowest) continue;
    COORD3 from;
    FORMATION_getPlayerRestartPosition(store, GAME_flow().restartKind, p.player, &from);
    const float d = MATH_distanceXZ(from, spot);
    if (d < bestDistance) bestDistance = d, best = p.player;
  }
  if (best) return best;
  return t.playerCount > 1 ? t.players[1] : TEAM_getGoalkeeper(&t);
}

}  // namespace

bool SetPlayCoordinator::SetPlayerTasks(bool restartTeamOnly) {
  const COORD3 spot = RULES_state().restartSpot;
  const std::int32_t a = GAME_flow().restartTeam & 1, d = a ^ 1;
  TEAM_DEF_T& teamA = TEAM_getRecord(a);

  // The taker.
  const bool ownHalf = teamA.end == (spot.z > 0 ? 1 : 0);
  if (ownHalf) {
    if (!restartTeamOnly) taker = SptOwnHalfTaker(*this, a, spot);
    SetPlayPair* mine = taker ? GetPlayerSlot(taker) : nullptr;
    if (taker && taker->slot != 0 && mine && mine->slot) {
      SetPlayPair* other = nullptr;
      for (int n = 0; n < pairCount[a] && !other; ++n)
        if (&pairs[a][n] != mine && SptFirstOfTakerGroup(pairs[a][n])) other = &pairs[a][n];
      if (other) {
        SetPlaySlot* s = mine->slot;
        mine->slot = other->slot;
        other->slot = s;
      } else {
        // The template is ours: its group becomes the taker's.
        const_cast<SetPlayGroup*>(mine->slot->group)->type = SPG_TAKER;
      }
    }
  } else {
    taker = nullptr;
    for (int n = 0; n < pairCount[a]; ++n)
      if (SptFirstOfTakerGroup(pairs[a][n])) taker = pairs[a][n].player;
  }

  // The wall, kept clear of the spot and shifted to cover the near post.
  float shift = 0, shiftHeading = 0;
  if (!restartTeamOnly) {
    const float postX = SptSign(spot.x) * 201.408f;
    SetPlaySlot* outer = nullptr;
    SetPlaySlot* inner = nullptr;
    for (int n = 0; n < pairCount[d]; ++n) {
      SetPlaySlot* s = pairs[d][n].slot;
      if (!s || s->group->type != SPG_WALL) continue;
      s->position = SETPLAY_wallSlotClear(spot, s->position);
      s->route[0] = s->position;
      if (s->routeCount <= 1) s->target = s->position;
      if (!outer || SIM_abs(s->position.x - postX) < SIM_abs(outer->position.x - postX)) outer = s;
      if (!inner || SIM_abs(s->position.x - postX) > SIM_abs(inner->position.x - postX)) inner = s;
    }
    if (outer && inner && outer != inner) {
      shift = SETPLAY_wallShift(spot, outer->position, inner->position);
      shiftHeading = AIMATH_headingBetween(&inner->position, &outer->position);
    }
  }

  // The tasks. Every taker-group player enters the taker's task; the
  // chosen taker enters last so that he is the one holding the ball, and a
  // team mate of his taker group who entered before him waits at his own
  // slot rather than at the run-up point.
  Player* others[10];
  std::int32_t otherCount = 0;
  for (int side = 0; side < 2; ++side) {
    const std::int32_t teamIndex = side == 0 ? a : d;
    if (restartTeamOnly && teamIndex != a) continue;
    for (int n = 0; n < pairCount[teamIndex]; ++n) {
      SetPlayPair& p = pairs[teamIndex][n];
      if (!p.slot || !p.player) continue;
      const std::int32_t type = p.slot->group->type;
      if (type == SPG_WALL && shift != 0) {
        AIMATH_offsetByHeading(&p.slot->position, shift, shiftHeading, &p.slot->position);
        p.slot->route[0] = p.slot->position;
      }
      if (type == SPG_WALL) {
        WALL_enter(p.player);
      } else if (type == SPG_TAKER) {
        if (p.player == taker) continue;
        DIRECTFK_enter(p.player, true);
        if (otherCount < 10) others[otherCount++] = p.player;
      } else if (!g_sptRouteEnter) {
        PLAYER_setTask(p.player, PT_POSITION, false, 0, 0, nullptr);
      } else if (type == SPG_SPECIAL_ROUTE) {
        g_sptRouteEnter(p.player, true, false);
      } else {
        g_sptRouteEnter(p.player, false, restartTeamOnly);
      }
    }
  }
  if (taker && taker->slot != 0) {
    const SetPlayPair* mine = GetPlayerSlot(taker);
    if (mine && mine->slot && mine->slot->group->type == SPG_TAKER) DIRECTFK_enter(taker, true);
  }
  for (std::int32_t n = 0; n < otherCount; ++n) {
    const SetPlayPair* p = GetPlayerSlot(others[n]);
    if (others[n] != SETPIECE_getCurrentTaker() && others[n]->actor && p && p->slot) {
      ORBAActor* actor = others[n]->actor;
      actor->SetSpeedLimit(actor->speedLimit < 0 ? actor->speedLimit : kSptStartSpeed);
      actor->SetTargetPosition(p->slot->position, 1);
    }
  }

  // The keepers.
  if (Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(d))) PLAYER_setTask(keeper, PT_POSITION, false, 0, 0, nullptr);
  if (Player* keeper = TEAM_getGoalkeeper(&teamA)) {
    if (taker == keeper) {
      DIRECTFK_enter(taker, false);
    } else {
      COORD3 target;
      if (keeper->actor && SETPLAY_keeperStepsOut(spot, keeper->actor->RootPosition(), teamA.end, &target)) {
        PLAYER_setTask(keeper, PT_RESTART_RUN, false, 0, 0, nullptr);
        keeper->actor->SetTargetPosition(target, 1);
      } else {
        PLAYER_setTask(keeper, PT_POSITION, false, 0, 0, nullptr);
      }
    }
  }

  // The wall's ends and middle for the wall and the free kick, from where
  // the wall players of either team stand.
  bool any = false;
  COORD3 hi{}, lo{};
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_player(side, i);
      if (!p || p->task != PT_WALL || !p->actor) continue;
      const COORD3 at = p->actor->RootPosition();
      if (!any || at.x > hi.x) hi = at;
      if (!any || at.x < lo.x) lo = at;
      any = true;
    }
  if (any) {
    WallState& w = WALL_state();
    w.ends[0] = hi;
    w.ends[1] = lo;
    w.centre = COORD3{(hi.x + lo.x) / 2, 0, (hi.z + lo.z) / 2};
    GAME_flow().wallMiddle = w.centre;
    GAME_flow().setPieceFlags |= 0x80u;
  }
  return taker != nullptr;
}
