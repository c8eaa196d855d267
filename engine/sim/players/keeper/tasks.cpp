// The keeper's tasks: guarding the goal (13), the save approach (14, 15)
// and dive (16, 17) with the contacts, the catch, parry or block and the
// save count, the get-up (21) and the hand-over to the dribble touch (22);
// the communicate gesture, the threat level and the strips.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/deflect.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

#define WEAK __attribute__((weak))

namespace {

constexpr const char* kGetUpTag = "?goalie_getGetupSequence@@YAPAVCannedSequence@MOVERT@@PAVPlayer@@PAD_N@Z";
constexpr std::int32_t kTaskIdle = 25;

bool PlaysCanned(const Player* p) {
  if (!p || !p->actor) return false;
  const MOVERT::SeqInstPtr cur = p->actor->GetCurrentInstance();
  return cur && cur->GetSequenceKind() == MOVERT::kKindCanned;
}

void SetTarget(Player* p, const COORD3& t) {
  if (p->actor) p->actor->SetTargetPosition(t, 1);
}

void Stop(Player* p) {
  SetTarget(p, PosOf(p));
  if (p->actor) p->actor->SetSpeedLimit(0);
}

void ClearSave(Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.saveChosen = r.saveInProgress = r.saveDeferred = 0;
}

// An instance of the move group at the actor's speed (scaled) and facing
// offset; empty without a group or a free pool slot.
MOVERT::SeqInstPtrRet MoveGroupNow(const ORBAActor* a, const MOVERT::MoveGroup* g, float speedScale = 1.0f) {
  if (!g || !a) return {};
  return MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(g, a->GetMoveDirectionRelative(), a->speed * speedScale,
                                                         a->phase);
}

// The keeper's move group after an animation: the ball-holding group with
// the ball in his hands, else his standard locomotion.
MOVERT::SeqInstPtrRet NextLocomotion(const Player* keeper, bool holding) {
  const MOVERT::MoveGroup* g = holding ? PLAYERS_group(PG_KEEPER_WITH_BALL) : keeper->GetKeeperGroupFor(0);
  return MoveGroupNow(keeper->actor, g ? g : keeper->baseMoveGroup);
}

// The end of every keeper animation: the hand-ball rule, and the instance
// he plays next.
MOVERT::SeqInstPtrRet OnAnimEnd(MOVERT::Actor*, const MOVERT::SeqInstPtr&, float* facing, float* blendTime, int*,
                                void** nextHandler, void* data) {
  auto* keeper = static_cast<Player*>(data);
  *blendTime = 6;
  *nextHandler = nullptr;
  if (!keeper) return {};
  if (keeper->actor) *facing = keeper->actor->facing;
  // At a restart the ball is the taker's: a save or catch that ends while
  // the keeper walks to his goal kick (the ball placed at his feet) leaves
  // him in the restart's task, or the goal kick is never taken. (Penalty
  // saves are made while their restart state lasts.)
  const std::int32_t state = PlayState();
  const bool restart =
      state == GS_KICKOFF || state == GS_THROWIN || state == GS_CORNER || state == GS_GOALKICK || state == GS_FREEKICK;
  if (!restart && BALL_state().possessor == keeper) {
    // A computer keeper of a side with users takes the controller of the
    // farthest team mate holding one.
    PLAYER_giveControlFromFarthest(keeper, nullptr);
    USERKICK_resetTeamInput(SideOf(keeper), false);
    const bool hands = gtask_mayPickUp(keeper);
    PLAYER_setTask(keeper, 18, false, 0, 0, nullptr);
    GOALIEDATA_SetDropPending(keeper, 0);
    if (hands) {
      MarkKeeperHold(keeper);
      BALL_setHeldInHands(true);
      GOALIEDATA_SetBallInHands(keeper, 1);
      if (keeper->actor) keeper->actor->targetFacing = HeadingXZ(PosOf(keeper), COORD3{0, 0, 0});
    } else {
      BALL_setHeldInHands(false);
      GOALIEDATA_SetBallInHands(keeper, 0);
    }
    return NextLocomotion(keeper, hands);
  }
  return NextLocomotion(keeper, GOALIEDATA_GetBallInHands(keeper) != 0);
}

void PlayCanned(Player* p, const MOVERT::CannedSequence* s, float facing, float rate, float blend, bool mirror = false) {
  if (!p || !p->actor || !s) return;
  p->actor->PlayCannedSequence(s, facing, 0, rate, blend, mirror, &OnAnimEnd, p, 0, 0, 0);
}

bool IsOutOfPlay(std::int32_t state) { return state != 7 && state != GS_IN_PLAY && state != 11; }

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Starts the save animation chosen in the record at the heading.
bool StartSaveAnimation(Player* keeper, float heading, float rate, float blend) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const MOVERT::CannedSequence* s = FindCanned(r.saveAnimName);
  if (!s) return false;
  PlayCanned(keeper, s, heading, rate, blend);
  return true;
}

// At a free kick the keeper covers the part of his goal that his wall
// leaves open: the lines from the ball past the wall's two ends (its
// outermost members across the pitch) are cut with his goal line, and he
// stands halfway between the open post and the cut on the open side, never
// more than a third of the goal's half width off its centre; a wall that
// covers both posts, neither, or the middle only, and a wall of more than
// four, leave him in the centre.
float WallCoverX(const Player* keeper, const COORD3& ball) {
  constexpr float h = kPostX, margin = 2 * kPostX / 3;
  const TEAM_DEF_T* team = keeper->team;
  if (!team) return 0;
  const Player* ends[2] = {nullptr, nullptr};
  std::int32_t inWall = 0;
  for (const Player* p : team->players) {
    if (!p || p == keeper || p->task != PT_WALL) continue;
    ++inWall;
    if (!ends[0] || PosOf(p).x < PosOf(ends[0]).x) ends[0] = p;
    if (!ends[1] || PosOf(p).x > PosOf(ends[1]).x) ends[1] = p;
  }
  if (inWall > 4 || !ends[0]) return 0;
  const float zg = GoalLineZ(keeper), W = HalfWidth();
  float cut[2];
  for (int i = 0; i < 2; ++i) {
    const COORD3 e = PosOf(ends[i]);
    const float dz = e.z - ball.z;
    // A wall end level with the ball (or behind it) throws no line at the goal.
    if (dz * (zg - ball.z) <= 0) return 0;
    cut[i] = Clamp(ball.x + (e.x - ball.x) * (zg - ball.z) / dz, -W, W);
  }
  const float lo = Min(cut[0], cut[1]), hi = Max(cut[0], cut[1]);
  float x = 0;
  const bool loIn = SIM_abs(lo) < h, hiIn = SIM_abs(hi) < h;
  if (loIn && !hiIn && hi >= h) x = (-h + lo) / 2;        // covers the +x post: open towards -x
  else if (hiIn && !loIn && lo <= -h) x = (h + hi) / 2;  // covers the -x post: open towards +x
  return Clamp(x, -(h - margin), h - margin);
}

// The hands guide no ball.
void ClearHandling(Player* keeper) {
  keeper->handlingUntilTick = -1;
  keeper->handlingKick = 0;
}

// The keeper's move group of a locomotion set: the two alert sets 3 and 4,
// and for 0 to 2 the standard one.
const MOVERT::MoveGroup* LocomotionGroup(const Player* keeper) {
  const std::int32_t set = keeper->keeperGroup == 3 || keeper->keeperGroup == 4 ? keeper->keeperGroup : 0;
  const MOVERT::MoveGroup* g = keeper->GetKeeperGroupFor(set);
  return g ? g : keeper->baseMoveGroup;
}

// A dribbler (task 26) whose dribble carries the ball.
bool IsDribblingBall(const Player* p) { return p && p->task == PT_DRIBBLE && DRIBBLE_hasBall(p); }

// A ball player (task 26 or 27) with a ball touch under way.
bool IsTouchPending(const Player* p) {
  if (!p || (p->task != PT_DRIBBLE && p->task != PT_FIRST_TOUCH)) return false;
  bool underWay = false, kick = false;
  DRIBBLE_ballTaskStep(p, &underWay, &kick);
  return underWay;
}

// Someone holds the ball since before the current kick (the possession's
// kick stamp is not the kick counter's).
bool HeldSinceAnEarlierKick() {
  const BALL_STATE_DEF& ball = BALL_state();
  return ball.possessor && ball.possessionTick < ball.forecast.launchTick;
}

// A ball player of the side planning a touch: his next planned touch and
// its tick (task 26 or 27, not in the past).
bool OwnTouchClaim(const Player* p, std::int32_t* tick, COORD3* point) {
  return p && (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) && DRIBBLE_getOwnClaim(p, tick, point) &&
         *tick >= SIM_now();
}

}  // namespace

// The set-piece outcome of a keeper's catch or smother from a restart:
// kinds 1, 2, 13 and 14 are counted as A, kinds 3 to 8 and 15 to 26 as B,
// per match.
namespace {
std::int32_t g_setPieceSaveNotes[2] = {0, 0};
}  // namespace
void SETPIECE_noteKeeperSaveA(std::int32_t n) { g_setPieceSaveNotes[0] += n; }
void SETPIECE_noteKeeperSaveB(std::int32_t n) { g_setPieceSaveNotes[1] += n; }
std::int32_t SETPIECE_keeperSaveNotes(std::int32_t which) { return g_setPieceSaveNotes[which & 1]; }
void SETPIECE_resetKeeperSaveNotes() { g_setPieceSaveNotes[0] = g_setPieceSaveNotes[1] = 0; }

bool gtask_alignLocomotionFacing(Player* keeper) {
  ORBAActor* a = keeper ? keeper->actor : nullptr;
  if (!a || !a->IsCurrentMoveGroup() || a->speed > 2) return false;
  a->CurrentInstance()->SetFacing(a->facing);
  return true;
}

bool gtask_faceMoveTarget(Player* keeper) {
  ORBAActor* a = keeper ? keeper->actor : nullptr;
  if (!a || !a->IsCurrentMoveGroup()) return false;
  a->CurrentInstance()->SetFacing(HeadingXZ(PosOf(keeper), a->targetPoint));
  return true;
}

bool gtask_turnTowardMoveTarget(Player* keeper) {
  ORBAActor* a = keeper ? keeper->actor : nullptr;
  if (!a || !a->IsCurrentMoveGroup()) return false;
  auto* g = static_cast<MOVERT::MoveGroupInstance*>(a->CurrentInstance().get());
  const float h = HeadingXZ(PosOf(keeper), a->targetPoint);
  const float diff = MATH_wrapTurns(h - a->direction);
  if (SIM_abs(diff) <= 1.0f / 12) {
    g->SetFacing(h);
    return true;
  }
  const float step = diff / 8;
  if (SIM_abs(step) <= LOCO_getTurnRate(a->speed)) return false;
  // The group holds the direction of travel on the pitch (the actor's
  // update reads it back as his direction), not one relative to his facing.
  a->direction = MATH_wrapTurns(a->direction + step);
  g->SetMoveDirection(a->direction);
  return true;
}

void gtask_startLocomotion(Player* keeper) {
  ORBAActor* a = keeper ? keeper->actor : nullptr;
  if (!a || a->IsCurrentMoveGroup()) return;
  if (MOVERT::SeqInstPtr next = MoveGroupNow(a, LocomotionGroup(keeper), 0.5f))
    a->PlaySequence(next, a->facing, 6, nullptr, nullptr, 0, 0, 0);
}

void gtask_blendToLocomotion(Player* keeper, float blend) {
  ORBAActor* a = keeper ? keeper->actor : nullptr;
  if (!a || a->IsCurrentMoveGroup()) return;
  MOVERT::SeqInstPtr next = MoveGroupNow(a, LocomotionGroup(keeper));
  if (!next) return;
  // Still in the transition out of the locomotion: fade back into it.
  const MOVERT::SequenceChannel* ch = a->Channel();
  if (a->IsBlending() && ch && ch->Previous().instance &&
      ch->Previous().instance->GetTypeHash() == MOVERT::MoveGroupInstance::TypeHash()) {
    a->CrossfadeBack(next, 0.15f, nullptr, nullptr, 0);
    return;
  }
  const MOVERT::SeqInstPtr& cur = a->CurrentInstance();
  if (cur) {
    const float left = cur->GetRemainingTime() + cur->GetBlendOutTime();
    if (left >= 0 && left < blend) blend = left;
  }
  if (keeper->task == 21) GOALIEDATA_record(keeper).getUpFrame = keeper->taskTicks + SIM_floatToInt(blend / 2 + 0.5f);
  a->PlaySequence(next, a->facing, blend, nullptr, nullptr, 0, 0, 0);
}

// A user's keeper hands his controller to the team mate nearest the
// restart spot: users guard with their outfield players.
void PLAYER_handControlFromKeeper(Player* keeper) {
  if (!keeper || !keeper->controller || !keeper->team) return;
  if (Player* mate = TEAM_findNearestPlayer(keeper->team, BALL_state().restartSpot, 0, nullptr))
    PLAYER_switchUserControl(keeper, mate, 1, 0, -1);
}

// The position task's touch decision; without the players' tasks nobody is
// sent to a loose ball.
WEAK bool POSITION_shouldTouchLooseBall(const Player*) { return false; }

const MOVERT::CannedSequence* ANIM_findSequenceByFlags(std::int32_t group, std::uint32_t flags) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  if (!bank) return nullptr;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!s || s->GetKind() != MOVERT::kKindCanned || s->category != group) continue;
    if ((s->flags & flags) == flags) return static_cast<const MOVERT::CannedSequence*>(s);
  }
  return nullptr;
}

bool ANIM_findEvent(const MOVERT::Sequence* anim, std::int32_t tag, GoalieBallEvent* out) {
  const MOVERT::SequenceTag* t = FindEventOfType(anim, tag, 0);
  if (!t) return false;
  if (out) {
    *out = GoalieBallEvent{tag, static_cast<std::int16_t>(t->U16(2)), 0, 0, 0, 0};
    const int layout = MOVERT::TagLayout(tag);
    if (layout == 1 || layout == 2) {
      out->angle = t->F32(4);
      out->distance = float(t->U16(8));
      out->height = float(t->U16(10));
    }
    if (layout == 1) out->duration = t->I32(12);
  }
  return true;
}

std::int32_t ANIM_getReleaseFrame(const MOVERT::Sequence* anim) {
  GoalieBallEvent e;
  if (ANIM_findEvent(anim, 12, &e) || ANIM_findEvent(anim, 1, &e)) return e.tick;
  return 0;
}

std::int32_t ANIM_getCarryFrame(const MOVERT::Sequence* anim) {
  GoalieBallEvent e;
  if (ANIM_findEvent(anim, 18, &e) || ANIM_findEvent(anim, 0, &e) || ANIM_findEvent(anim, 25, &e)) return e.tick;
  return 0;
}

bool ANIM_hasCarryEvent(const MOVERT::Sequence* anim) {
  return ANIM_findEvent(anim, 18, nullptr) || ANIM_findEvent(anim, 0, nullptr) || ANIM_findEvent(anim, 25, nullptr);
}

bool GOALIE_stripEvent(std::int32_t* tick, float* angle, float* distance) {
  const MOVERT::CannedSequence* s = ANIM_findSequenceByFlags(10, 1);
  GoalieBallEvent e;
  if (!s || !ANIM_findEvent(s, kEventStripContact, &e)) return false;
  if (tick) *tick = e.tick;
  if (angle) *angle = e.angle;
  if (distance) *distance = e.distance;
  return true;
}

// A dribbler preparing a kick (its kick and strike steps, the kick armed
// and started): the contact tick, the aim and the kick's class (4 a shot).
bool GOALIE_pendingKick(const Player* p, std::int32_t* tick, float* aimHeading, std::int32_t* kickClass) {
  return p && DRIBBLE_getKickAim(p, tick, aimHeading, kickClass);
}

// Where a player aims: a user's stick, a computer player's kick being
// prepared.
bool GOALIE_aimHeading(const Player* p, float* out) {
  if (!p) return false;
  if (p->controller) return PAD_getStickDirection(p->controller, out);
  return DRIBBLE_getKickAim(p, nullptr, out, nullptr);
}

bool GOALIE_isShootingAnimationStart(const Player* p) {
  if (!p || !p->actor) return false;
  const MOVERT::Sequence* s = p->actor->GetCurrentSequence();
  return s && s->GetKind() == MOVERT::kKindCanned && s->category == 26 && (s->flags & 0x200000u) &&
         p->actor->GetCurrentSequenceTime() == 0;
}

bool GOALIE_isShotLofted(const Player* keeper) {
  const std::int32_t shooter = 1 - SideOf(keeper);
  return ShootingSys::Exists(shooter) && ShootingSys::Get(shooter).chip;
}

std::int32_t gtask_getThreatLevel(const Player* keeper) {
  const BALL_STATE_DEF& ball = BALL_state();
  const float L = HalfLength();
  const bool inHalf = (ball.position.z >= 0) == (EndOf(keeper) == 1);
  if (!inHalf || SIM_abs(ball.position.z) <= 2 * L / 6) return 0;
  if (GOALIEDATA_GetDribbleThreat(keeper)) return 4;
  const Player* holder = ball.possessor;
  if (!holder || SideOf(holder) == SideOf(keeper)) return 2;
  const float d = MATH_distanceXZ(PosOf(keeper), ball.position);
  if (d >= 3 * kGoalWidth || GOALIEDATA_GetNearbyAttackerCount(keeper) <= 0) return 2;
  const COORD3 goal{0, 0, GoalLineZ(keeper)};
  if (MATH_absWrappedTurns(FacingOf(holder) - HeadingXZ(PosOf(holder), goal)) >= 0.25f) return 2;
  if (d >= 1.25f * kGoalWidth) return 3;
  return SIM_abs(ball.position.z) < SIM_abs(PosOf(keeper).z) ? 4 : 3;
}

bool gtask_isNearerGoal(const Player* keeper, const Player* other) {
  const COORD3 goal{0, 0, GoalLineZ(keeper)};
  return SqXZ(PosOf(other), goal) < SqXZ(PosOf(keeper), goal);
}

void gtask_cancelNoChanceSave(Player* keeper) {
  if (GOALIEDATA_GetNoChanceSave(keeper)) GOALIEDATA_SetNoChanceSave(keeper, 0);
}

void gtask_returnToGuard(Player* keeper) {
  if (GOALIEDATA_GetSaveInProgress(keeper)) gtask_endSave(true, keeper);
  else PLAYER_setTask(keeper, PT_KEEPER, true, 0, 0, nullptr);
  gtask_cancelNoChanceSave(keeper);
}

void gtask_communicate(Player* keeper) {
  const std::int32_t state = PlayState();
  if (SInt("GK_DISABLE_COMMUNICATE") || (state != GS_FREEKICK && state != GS_CORNER)) return;
  if (GOALIEDATA_GetCommunicateTimer(keeper) >= 1) {
    GOALIEDATA_TickCommunicateTimer(keeper);
    return;
  }
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 K = PosOf(keeper);
  const float L = HalfLength();
  const bool ballInHalf = EndOf(keeper) == 0 ? ball.position.z < 0 : ball.position.z >= 0;
  if (Busy(keeper) || !ballInHalf || SpeedOf(keeper) >= 3 || !ball.lastPossessor ||
      SideOf(ball.lastPossessor) == SideOf(keeper) || !(SIM_abs(K.z) > L - 480) || !(SIM_abs(K.x) < 480) ||
      PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &ball.position, 0) || BALL_getNextTouch(nullptr, nullptr, nullptr, false) ||
      GOALIE_pendingKick(ball.lastPossessor, nullptr, nullptr, nullptr))
    return;
  const Player* mate = keeper->team ? TEAM_findNearestPlayer(keeper->team, K, 0, nullptr) : nullptr;
  if (!mate) return;
  const float side = (ball.position.x - K.x) * (PosOf(mate).z - K.z) - (ball.position.z - K.z) * (PosOf(mate).x - K.x);
  const MOVERT::CannedSequence* s = ANIM_findSequenceByFlags(39, side <= 0 ? 1 : 2);
  if (!s) return;
  PlayCanned(keeper, s, MATH_wrapTurns(HeadingXZ(K, PosOf(mate))), 1.0f, 6);
  GOALIEDATA_ResetCommunicateTimer(keeper);
}

// The charge's sprint start: a keeper who has only just set off towards a
// target more than 384 away, not yet running and free of a clip, sprints
// out.
void gtask_sprintForward(Player* keeper) {
  if (!keeper || !keeper->actor) return;
  const COORD3 target = keeper->actor->targetPoint;
  if (GOALIEDATA_record(keeper).settledTicks != 0 || Busy(keeper) || SqXZ(PosOf(keeper), target) <= 147456 ||
      SpeedOf(keeper) >= 3)
    return;
  if (const MOVERT::CannedSequence* s = FindCanned("KEEPER_ANTICIPATION_SPRINT_FWD"))
    PlayCanned(keeper, s, MATH_wrapTurns(HeadingXZ(PosOf(keeper), target)), 1.0f, 6);
}

std::int32_t GOALIETASK_guard(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  ORBAActor* a = keeper->actor;
  const BALL_STATE_DEF& ball = BALL_state();
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const std::int32_t now = SIM_now();
  COORD3 look{0, 0, 0};
  float speed = 4.5f;
  std::int32_t mode = 0;
  if (ball.possessor != keeper) r.ballInHands = 0;
  PLAYER_handControlFromKeeper(keeper);
  a->maxSpeed = 8.75f;
  if (keeper->taskTicks == 0) keeper->keeperGroupsOn = 1;
  // 2. The ball is his.
  if (ball.possessor == keeper) {
    keeper->keeperGroupsOn = 1;
    USERKICK_resetTeamInput(SideOf(keeper), false);
    PLAYER_setTask(keeper, 18, true, 0, 0, nullptr);
    GOALIEDATA_SetDropPending(keeper, 0);
    return 1;
  }
  // 3. A decided save: prepare the dive path and dive.
  if (r.saveInProgress) {
    keeper->keeperGroupsOn = 1;
    // A save row whose animation the bank lacks: nothing plays and he
    // guards on.
    if (!FindCanned(r.saveAnimName)) {
      ClearSave(keeper);
      GOALIEDATA_SetNoChanceSave(keeper, 0);
      return 0;
    }
    if (r.saveKind == GKSAVE_SLIGHT_MISS) {
      GOALIEDATA_ClearPositionCorrection(keeper);
    } else {
      COORD3 start;
      AIMATH_offsetByHeading(&a->RootPosition(), r.contactDistance, r.contactHeading, &start);
      COORD3 off{r.contactBallPosition.x - start.x, 0, r.contactBallPosition.z - start.z};
      const float len = MATH_sqrt(off.x * off.x + off.z * off.z);
      const float cap = GOALIEDATA_GetBlipSpeed(keeper) * float(r.contactFrame > 0 ? r.contactFrame : 1);
      if (len > cap && len > 0) off.x *= cap / len, off.z *= cap / len;
      const COORD3 zero{0, 0, 0};
      GOALIEDATA_SetPositionCorrection(keeper, off, zero, r.contactFrame);
    }
    GOALIEDATA_FillHandPath(keeper);
    PLAYER_setTask(keeper, 16, true, 0, 0, nullptr);
    return 1;
  }
  const std::int32_t state = PlayState();
  if (state == GS_PENALTY || state == GS_SHOOTOUT) {
    const Player* taker = SETPIECE_getCurrentTaker();
    if (taker && SideOf(taker) == SideOf(keeper)) {
      SetTarget(keeper, PosOf(keeper));
      return 0;
    }
  } else if (state != 7 && state != GS_IN_PLAY) {
    GOALIEDATA_SetPenaltyChoice(keeper, 3);
  }
  // 5. The stupid keeper stands (team ids outside 0..31 never match).
  const std::int32_t id = keeper->team ? keeper->team->index : 0;
  if (id >= 0 && id < 32 && (std::uint32_t(SInt("STUPID_GOALIE")) >> id) & 1u) {
    Stop(keeper);
    if (const MOVERT::CannedSequence* s = FindCanned("G_STAND"))
      if (!PlaysCanned(keeper)) PlayCanned(keeper, s, a->facing, 1.0f, 8);
    return 0;
  }
  gtask_communicate(keeper);
  if (state != GS_FREEKICK && state != 7 && state != GS_IN_PLAY && state != 11) {
    gtask_cancelNoChanceSave(keeper);
    ClearSave(keeper);
  }
  // 8. A chosen save or a scheduled no-chance reaction.
  const bool teamHolds = ball.possessor && SideOf(ball.possessor) == SideOf(keeper);
  if (r.saveChosen && !r.saveInProgress && !teamHolds) {
    if (!r.noChanceSave) {
      r.saveInProgress = 1;
      const std::int32_t left = r.contactTick - now;
      const float blend = left > 9 ? 10.0f : float(left < 0 ? 0 : left);
      const float heading = (r.saveKind == GKSAVE_NO_CHANCE || r.saveKind == GKSAVE_ANTICIPATION) ? r.saveHeading
                                                                                                   : r.targetHeading;
      if (!StartSaveAnimation(keeper, heading, r.animRate > 0 ? r.animRate : 1.0f, blend)) {
        // A save animation the bank lacks: nothing plays and he guards on.
        ClearSave(keeper);
        return 0;
      }
      r.animHeading = r.targetHeading;
      r.animOrigin = a->RootPosition();
      return 1;
    }
    std::int32_t claim = 0;
    std::int32_t goal = 0;
    const bool hasGoal = ForecastEvent(FCTICK_GOAL, nullptr, &goal);
    if ((BALL_getNextTouch(nullptr, &claim, nullptr, false) && claim < now + (hasGoal ? goal : 0)) ||
        KickCounter() != r.noChanceKick) {
      r.saveChosen = 0;
      GOALIEDATA_SetNoChanceSave(keeper, 0);
      return 0;
    }
    if (now >= r.noChanceStartTick) {
      r.saveInProgress = 1;
      GOALIEDATA_SetNoChanceSave(keeper, 0);
      if (!StartSaveAnimation(keeper, a->facing, 1.0f, 10)) {
        ClearSave(keeper);
        return 0;
      }
      r.animHeading = a->facing;
      r.decisionKick = KickCounter();
      return 1;
    }
  }
  if (gtask_tryAnticipation(keeper)) return 1;
  // 10. The save-decision retry.
  if (GOALIEDATA_IsRetryDue(keeper)) {
    GOALIEDATA_ClearRetryStamp(keeper);
    GGETSAVE_FreeSave(keeper, true);
    if (r.saveInProgress) {
      gtask_alignLocomotionFacing(keeper);
      gtask_startLocomotion(keeper);
      PLAYER_setTask(keeper, 15, true, 0, 0, nullptr);
      return 1;
    }
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    if (GGETSAVE_GetBestSave(keeper, SAVESPEED_SHOT, MISS_SLIGHTLY, SAVESTYLE_DEFLECT, 0, 0, 0, 0, flag, point, value)) {
      r.decisionKick = KickCounter();
      gtask_startLocomotion(keeper);
      PLAYER_setTask(keeper, 14, false, 0, 0, nullptr);
    }
    return 1;
  }
  // 11. The free-save scan after the reaction delay.
  if ((!ball.possessor || ball.possessionTick >= ball.forecast.launchTick) &&
      (!Busy(keeper) || GOALIEDATA_AreHandsAtBall(keeper)) &&
      !GOALIEDATA_IsLaunchReactionPending(keeper) && (KickCounter() != 0 || ball.bouncesPlayed > 0)) {
    const std::int32_t c = (FREEKICK_isCurrentKick() || (GAME_flow().matchFlags & 0x20000u))
                               ? 20 - keeper->GetAttribute(12, false) * 10 / 100
                               : 5;
    if (c < ball.ticksSinceLaunch) {
      GGETSAVE_FreeSave(keeper, true);
      if (r.saveInProgress && r.saveDeferred) {
        PLAYER_setTask(keeper, 15, true, 0, 0, nullptr);
        return 1;
      }
    }
  }
  // A keeper who may not take the ball into his hands is, for a loose ball,
  // one more player who must play it with his feet: the side's loose-ball
  // search counts him among its men and may name him the one to go. The
  // save scan sends him to the ball with his feet only for another's kick,
  // so after a parry of his own that came to rest in his area nobody else
  // would ever go: he takes the position task's touch decision here.
  if (state == GS_IN_PLAY && !ball.possessor && GOALIEDATA_MustPlayWithFeet(keeper) &&
      trap_notReleasedBySide(keeper) && POSITION_shouldTouchLooseBall(keeper)) {
    PLAYER_setTask(keeper, 22, true, 0, 0, nullptr);
    return 1;
  }
  const float L = HalfLength();
  COORD3 target = PosOf(keeper);
  const bool sameHalf = (PosOf(keeper).z >= 0) == (ball.position.z >= 0);
  if (state == GS_CORNER && sameHalf) {
    target = COORD3{ball.position.x > 0 ? -96.0f : 96.0f, 0, GoalLineZ(keeper) - Sign(GoalLineZ(keeper)) * 64};
    look = ball.position;
  } else if (state == GS_FREEKICK && sameHalf) {
    a->maxSpeed = 7.5f;
    target = COORD3{0, 0, GoalLineZ(keeper)};
    const Player* holder = ball.possessor;
    if (holder && SideOf(holder) != SideOf(keeper)) {
      target.x = WallCoverX(keeper, ball.position);
      const float d = MATH_distanceXZ(ball.position, target);
      target = d > 96 ? COORD3{ball.position.x + (target.x - ball.position.x) * (d - 96) / d, 0,
                               ball.position.z + (target.z - ball.position.z) * (d - 96) / d}
                      : target;
      look = ball.position;
    } else {
      a->SetPosition(target);
      a->lookSet = 1;
      return 0;
    }
  } else if (state == GS_IN_PLAY || state == 11) {
    float margin = 0;
    if (gtask_canStrip(keeper, &margin) && gtask_tryStrip(keeper, &margin)) return 1;
    GKBALLTARGET bt;
    gtask_getBallTarget(&bt, keeper);
    const bool ownSide = (PosOf(keeper).z >= 0) == (EndOf(keeper) == 1);
    if (ownSide && SIM_abs(bt.point.z) > L) bt.point.z = Sign(bt.point.z) * (L - 16);
    mode = gtask_choosePosition(&bt, keeper, &target);
    switch (mode) {
      case 0: speed = 4.5f; break;
      case 1: speed = 1.5f; break;
      case 2: speed = 6; break;
      case 5:
      case 6:
        // Coming off the line is the rush-out task's; without it installed
        // he runs for the point himself.
        if (const PlayerTaskEntry* e = PLAYER_taskEntry(PT_KEEPER_CHARGE); e && e->tick) {
          PLAYER_setTask(keeper, PT_KEEPER_CHARGE, false, 0, mode, nullptr);
          gtask_alignLocomotionFacing(keeper);
          return 1;
        }
        speed = 8.75f;
        break;
      default: speed = 8.75f; break;
    }
    look = bt.point;
  } else {
    a->lookSet = 1;
    if (state == GS_DEAD_BALL || state == 10 || state == 11 || state == 13) {
      Stop(keeper);
      PLAYER_setTask(keeper, kTaskIdle, true, 0, 0, nullptr);
    }
    return 0;
  }
  // 13. Movement. A run onto the ball left over from a touch he played
  // never ends by itself and steers only after the ball, not to his target:
  // kept, it took him after the ball over the whole pitch. He goes back to
  // his locomotion.
  if (const MOVERT::SeqInstPtr& cur = a->CurrentInstance();
      cur && cur->GetTypeHash() == MOVERT::PlayerTargeting::TypeHash())
    gtask_startLocomotion(keeper);
  a->SetSpeedLimit(Min(speed, a->maxSpeed));
  SetTarget(keeper, target);
  a->targetFacing = mode == 4 ? HeadingXZ(PosOf(keeper), target) : HeadingXZ(PosOf(keeper), look);
  r.targetHeading = GOALIEDATA_IsLaunchReactionPending(keeper) ? HeadingXZ(PosOf(keeper), ball.position)
                                                               : HeadingXZ(PosOf(keeper), look);
  // 14. The ready stance near the ball, and the alert set by the threat.
  if (SpeedOf(keeper) < 3) {
    const float db = SqXZ(PosOf(keeper), ball.position);
    const bool own = teamHolds;
    const float off = own ? 1440.0f : 2880.0f, on = own ? 1200.0f : 2640.0f;
    if (keeper->keeperGroupsOn && db > off * off) keeper->keeperGroupsOn = 0;
    else if (!keeper->keeperGroupsOn && db < on * on) keeper->keeperGroupsOn = 1;
    keeper->keeperGroup = (!ball.possessor || teamHolds || gtask_isNearerGoal(keeper, ball.possessor))
                              ? 0
                              : gtask_getThreatLevel(keeper);
  }
  // 15.
  if (state == GS_FREEKICK) keeper->keeperGroup = 2;
  else if (state == 11) keeper->keeperGroup = 0;
  const float d2 = SqXZ(PosOf(keeper), target);
  std::int32_t sector = 1;
  if (d2 >= 1600) {
    float t = MATH_wrapTurns(HeadingXZ(PosOf(keeper), target) - a->facing);
    if (t < 0) t += 1;
    sector = (t > 0.125f && t <= 0.375f) ? 4 : (t > 0.375f && t <= 0.625f) ? 0x10 : (t > 0.625f && t <= 0.875f) ? 2 : 8;
  }
  GOALIEDATA_NoteShotSector(keeper, sector);
  return 0;
}

std::int32_t GOALIETASK_touchBall(Player* keeper) { return DRIBBLE_enterTouchState(keeper, 0); }

bool gtask_isTeammateTouchingFirst(Player* keeper, bool checkDive, std::int32_t ticks) {
  Player* mate = TEAM_findBallPlayer(SideOf(keeper));
  if (!mate) return false;
  const std::int32_t now = SIM_now();
  if (ticks >= 1 && ticks <= 11 && !IsTouchPending(mate)) {
    // His own touch would come within three ticks of the keeper's contact:
    // he stops and leaves the ball to the keeper.
    std::int32_t own = 0;
    COORD3 at;
    if (checkDive && OwnTouchClaim(mate, &own, &at) && own - now > ticks - 3 && own - now < ticks + 3) {
      if (mate->actor) mate->actor->SetSpeedLimit(0);
      PLAYER_setTask(mate, 6, false, 0, ticks + 10, nullptr);
      GOALIE_noteGivenUpKick(SideOf(mate), KickCounter());
      return false;
    }
  }
  const Player* c = nullptr;
  std::int32_t claim = 0;
  if (!BALL_getNextTouch(&c, &claim, nullptr, false) || claim - now >= ticks - 3) return false;
  if (checkDive && !GOALIEDATA_GetAnticipationDive(keeper)) return true;
  return claim - now > 4;
}

bool gtask_endSave(bool blend, Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  ORBAActor* a = keeper->actor;
  if (blend && GOALIEDATA_AreHandsAtBall(keeper) && a && !a->IsCurrentMoveGroup()) {
    keeper->keeperGroup = 0;
    if (MOVERT::SeqInstPtr next = MoveGroupNow(a, LocomotionGroup(keeper)))
      a->PlaySequence(next, a->facing, 6, nullptr, nullptr, 0, 0, 0);
    return true;
  }
  r.saveChosen = r.saveInProgress = r.saveDeferred = r.ballInHands = 0;
  ClearHandling(keeper);
  if (BALL_state().possessor == keeper) BALL_releasePossessor(keeper, false, false);
  if (keeper->task == 14 || keeper->task == 15) PLAYER_setTask(keeper, PT_KEEPER, true, 0, 0, nullptr);
  return true;
}

bool gtask_isBallLeavingKeeper(const Player* keeper) {
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 K = PosOf(keeper), B = ball.position;
  const float dx = B.x - K.x, dy = B.y - K.y, dz = B.z - K.z;
  if (!(MATH_distanceXZ(K, B) < 144) || !(dx * dx + dy * dy + dz * dz < 288 * 288)) return false;
  if (!ForecastEvent(FCTICK_PENALTY_AREA, nullptr, nullptr)) return false;
  const float z = GoalLineZ(keeper);
  const float h = HeadingXZ(K, B);
  if (MATH_absWrappedTurns(h - HeadingXZ(K, COORD3{kPostX, 0, z})) < 0.25f &&
      MATH_absWrappedTurns(h - HeadingXZ(K, COORD3{-kPostX, 0, z})) < 0.25f)
    return false;
  return SqXZ(Ahead(5), K) > SqXZ(B, K);
}

std::int32_t GOALIETASK_approachSave(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  ORBAActor* a = keeper->actor;
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t now = SIM_now();
  const std::int32_t task = keeper->task;
  // 1. The anticipated save runs on the intense alert set.
  keeper->keeperGroup = task == 14 ? 4 : 0;
  const COORD3 target = r.plannedOrigin;
  keeper->keeperGroupsOn = 1;
  SetTarget(keeper, target);
  // 2. A slow keeper facing away from his start point turns to it; a
  // faster one only when it lies within a third of a turn.
  if (a->speed < 4.5f) {
    const float off = MATH_absWrappedTurns(HeadingXZ(PosOf(keeper), target) - a->direction);
    if (off > 1.0f / 12 && (a->speed < 3 || off < 1.0f / 3)) gtask_turnTowardMoveTarget(keeper);
  }
  // 3.
  a->lookSet = 0;
  a->faceBall = 1;
  // 4. The approach speed: faster when late, slower when early.
  const std::int32_t lead = r.contactFrame;
  float s = r.approachSpeed;
  const float t = GOALIE_runTime(keeper, MATH_distanceXZ(PosOf(keeper), target), HeadingXZ(PosOf(keeper), target),
                                 s > 0 ? s : 1.0f);
  const float v = float(r.contactTick - lead - now);
  if (v > 0) {
    if (v < t) s = Min(s + AIMATH_mapRangeClamped((t - v) / v, 0, 0.2f, 0, 0.5f), 8.75f);
    else s = Max(s - AIMATH_mapRangeClamped((v - t) / v, 0, 0.3f, 0, 0.5f), 0);
  }
  r.approachSpeed = s;
  a->SetSpeedLimit(Min(a->maxSpeed, s));
  gtask_cancelNoChanceSave(keeper);
  // 5.
  if (IsOutOfPlay(PlayState())) PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
  // 6. Someone plays the ball first.
  bool abortA = false;
  const Player* c = nullptr;
  std::int32_t claim = 0;
  COORD3 claimP{0, 0, 0};
  const bool hasClaim = BALL_getNextTouch(&c, &claim, &claimP, false);
  if (task == 15) {
    // A high free kick is the keeper's unless it is one he gave up.
    const std::int32_t e = (FREEKICK_isCurrentKick() && BALL_getHeightMax() > 96 && KickCounter() != r.noSaveKick) ? 0 : 3;
    if (hasClaim && c && SideOf(c) != SideOf(keeper) && claim > now && claim < r.contactTick + e && claimP.y < 128)
      abortA = true;
  } else if (task == 14 && !r.anticipationDive) {
    if (hasClaim && claim > now && claim < r.contactTick) abortA = true;
    COORD3 E;
    const COORD3 K = PosOf(keeper);
    AIMATH_offsetByHeading(&K, r.contactDistance, r.contactHeading, &E);
    if (BALL_isGoalPredicted() && SIM_abs(E.z) > HalfLength()) abortA = true;
  }
  if (gtask_isTeammateTouchingFirst(keeper, true, r.contactTick - now)) abortA = true;
  // 7. The situation changed (ignored while the ball runs away from him).
  const Player* last = ball.lastPossessor;
  const bool lastDribbles = IsDribblingBall(last);
  const bool abortB = !r.anticipationDive && !gtask_isBallLeavingKeeper(keeper) &&
                      ((task == 15 && !r.saveDeferred) || KickCounter() != r.decisionKick || HeldSinceAnEarlierKick() ||
                       lastDribbles);
  // 8.
  if (abortA || abortB) {
    ClearSave(keeper);
    const bool forecast = ForecastEvent(FCTICK_GOAL, nullptr, nullptr) || ForecastEvent(FCTICK_PENALTY_AREA, nullptr, nullptr);
    if (abortB && ((task == 14 && forecast) || lastDribbles)) {
      if (lastDribbles && gtask_tryAnticipation(keeper)) return 1;
      // The shot is looked at again from its new kicker.
      const Player* again = last ? last : ball.possessor;
      if (again) {
        PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
        GK_reactToShotLaunch(again, 0, 0, 4, 0);
        return 0;
      }
    }
    gtask_blendToLocomotion(keeper, 6);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  // 9.1 A free kick that someone plays before the contact is not his.
  if (FREEKICK_isCurrentKick() && BALL_getSpeed() > 0 && hasClaim && claim < r.contactTick) {
    ClearSave(keeper);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  // 9.2
  if (r.saveKind == GKSAVE_SLIGHT_MISS || r.saveKind == GKSAVE_NO_CHANCE || r.saveKind == GKSAVE_ANTICIPATION)
    ClearHandling(keeper);
  else
    keeper->handlingKick = KickCounter();
  // 9.3 Not due yet.
  if (now + lead < r.contactTick) {
    a->targetFacing = MATH_distanceXZ(PosOf(keeper), target) < 400 ? HeadingXZ(PosOf(keeper), BALL_state().position)
                                                                     : HeadingXZ(PosOf(keeper), target);
    return 0;
  }
  // 9.4 The animation starts. A team mate who had the ball and will touch
  // it again before the contact blocks the save.
  bool blocked = false;
  if (last && last != keeper && SideOf(last) == SideOf(keeper) && last->task != PT_POSITION && !IsTouchPending(last) &&
      hasClaim && c == last && claim < r.contactTick)
    blocked = true;
  r.saveDeferred = 0;
  r.saveChosen = 0;
  float b = GOALIEDATA_GetBlipSpeed(keeper);
  const COORD3 K = PosOf(keeper);
  COORD3 off{r.plannedOrigin.x - K.x, 0, r.plannedOrigin.z - K.z};
  if (task == 14) {
    // From where he stands the hands would meet the ball at E: the slide
    // takes them to the ball's point, with more room when that point lies
    // in the direction he reaches and nearer him than his hands, less the
    // more it lies off that direction.
    COORD3 E;
    AIMATH_offsetByHeading(&K, r.contactDistance, r.contactHeading, &E);
    const COORD3 C = r.contactBallPosition;
    off = COORD3{C.x - E.x, 0, C.z - E.z};
    const float P = MATH_absWrappedTurns(HeadingXZ(K, E) - HeadingXZ(K, C));
    if (P > 0.125f) b *= 1.125f - P;
    if (SqXZ(K, C) < SqXZ(K, E) && r.saveKind != GKSAVE_SLIGHT_MISS) b *= 1.5f;
  }
  // Only the anticipated save keeps the dive's own motion for a miss, a
  // no-chance reaction or an anticipation dive; the decided save must reach
  // its start point whatever its kind.
  const bool keptMotion = task == 14 && (r.saveKind == GKSAVE_SLIGHT_MISS || r.saveKind == GKSAVE_NO_CHANCE ||
                                         r.saveKind == GKSAVE_ANTICIPATION);
  const float len = MATH_sqrt(off.x * off.x + off.z * off.z);
  if (!keptMotion && (lead < 1 || len > 200 || b < len / float(lead) || blocked)) {
    r.saveInProgress = 0;
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    if (!gtask_startSaveFromGround(keeper, 2)) {
      r.saveKind = GKSAVE_SLIGHT_MISS;
      ClearHandling(keeper);
    }
    return 0;
  }
  if (!StartSaveAnimation(keeper, r.saveHeading, 1.0f, float(lead < 16 ? lead : 16))) {
    ClearSave(keeper);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  if (r.saveKind != GKSAVE_NO_CHANCE && lead > 0) {
    float f = (r.saveKind == GKSAVE_SLIGHT_MISS || r.saveKind == GKSAVE_ANTICIPATION) ? 0.75f : 1.0f;
    if (len * f / float(lead) > b && len > 0) f = b * float(lead) / len;
    a->StartSlide(off.x * f, off.z * f, lead, false);
  }
  r.animHeading = r.saveHeading;
  r.animOrigin = a->RootPosition();
  GOALIEDATA_SetPositionCorrection(keeper, COORD3{0, 0, 0}, COORD3{0, 0, 0}, lead);
  GOALIEDATA_FillHandPath(keeper);
  PLAYER_setTask(keeper, task == 14 ? 16 : 17, true, 0, 0, nullptr);
  return 1;
}

bool gtask_startSaveFromGround(Player* keeper, std::int32_t mode) {
  float s1 = 0, s2 = 0, md = 0;
  std::int32_t t1 = 0, t2 = 0;
  if (!GGETSAVE_ComputeShotTiming(keeper, &s1, &t1, &s2, &t2, &md, 0)) return false;
  bool flag = false;
  std::int32_t value = 0;
  COORD3 point{0, 0, 0};
  // A save started from the ground is a re-decision on the ball's forecast;
  // the mode is the miss factor it searches with (a save from the get-up,
  // a miss from a given-up approach).
  if (!GGETSAVE_GetBestSave(keeper, SAVESPEED_REDECIDE, MISS_FACTOR(mode), SAVESTYLE_DECIDE, s1, t1, s2, t2, flag, point,
                            value))
    return false;
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  r.decisionKick = KickCounter();
  if (r.saveKind == GKSAVE_SLIGHT_MISS || r.saveKind == GKSAVE_NO_CHANCE || r.saveKind == GKSAVE_ANTICIPATION)
    ClearHandling(keeper);
  if (keeper->task == 21) {
    r.saveInProgress = 1;
    const std::int32_t left = r.contactTick - SIM_now();
    if (!StartSaveAnimation(keeper, r.targetHeading, r.animRate, float(left < 10 ? left : 10))) return false;
    r.animOrigin = PosOf(keeper);
    r.animHeading = r.targetHeading;
    GOALIEDATA_FillHandPath(keeper);
    if (!r.saveDeferred) {
      PLAYER_setTask(keeper, 16, true, 0, 0, nullptr);
      return true;
    }
  } else if (r.noChanceSave) {
    return true;
  }
  // He runs to the save's start on his locomotion, whatever clip (a get-up,
  // the deferred save's own) he was playing.
  gtask_startLocomotion(keeper);
  PLAYER_setTask(keeper, 14, keeper->task == 21, 0, 0, nullptr);
  return true;
}

// The deflection event's fields (tag 55, after its id): the frame (16
// bits), the heading offset from the facing (a float, turns), the rise
// (16 bits, degrees), the reference speed (16 bits), two pad bytes, the
// side spin and the back spin (floats).
namespace {
BallDeflectionEvent ReadDeflectionEvent(const MOVERT::SequenceTag& e) {
  BallDeflectionEvent d{};
  d.frame = static_cast<std::int16_t>(e.U16(2));
  d.heading = e.F32(4);
  d.riseDegrees = float(e.U16(8));
  d.referenceSpeed = float(e.U16(10));
  d.sideSpin = e.F32(14);
  d.backSpin = e.F32(18);
  return d;
}
}  // namespace

void gtask_deflectBall(Player* keeper) {
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const MOVERT::CannedSequence* s = FindCanned(r.saveAnimName);
  const MOVERT::SequenceTag* tag = s ? FindEventOfType(s, kEventDeflect, 0) : nullptr;
  if (!tag || !keeper->actor) return;
  const BallDeflectionEvent event = ReadDeflectionEvent(*tag);
  const BallDeflectionEvent* e = &event;
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 in = ball.velocity;
  const float a = MATH_sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
  const float b = e->referenceSpeed;
  const float ceiling = Max(b * 0.5f, a * 0.75f);
  const float c = Clamp(2 - b * 0.1f, 1, 2);
  const float base = Min(Min(b * c, ceiling), 20);
  const float facing = FacingOf(keeper);
  const bool mirror = keeper->actor->IsCurrentCannedMirrored();
  // The ball's flight heading as it meets him (the travel heading the
  // ball's update keeps lags a launch of this tick).
  const float flight = in.x != 0 || in.z != 0 ? MATH_atan2Turns(in.x, in.z) : ball.travelHeading;
  COORD3 v{}, spins{};
  if (!BALL_solveDeflection(*e, &v, &spins, facing, 1, mirror, 10000, base)) {
    // Once more an eighth of a turn further round, on the side of the
    // ball's flight the event sends it to.
    const float d = MATH_wrapTurns(BALL_deflectionHeading(*e, facing, mirror) - flight);
    const float turn = d > 0 ? 0.125f : (d < 0 ? -0.125f : 0.0f);
    if (!BALL_solveDeflection(*e, &v, &spins, MATH_wrapTurns(facing + turn), 1, mirror, 10000, base)) return;
  }
  const float scale = r.saveKind == GKSAVE_FREE_BLOCK ? 1.25f : 0.5f;
  v.x *= scale, v.y *= scale, v.z *= scale;
  const std::int32_t now = SIM_now();
  if (a > 10 && r.saveKind != GKSAVE_FREE_BLOCK && r.saveKind != GKSAVE_FREE_DIVING_BLOCK) {
    // A fast, fresh shot is not parried cleanly: the error turns the ball
    // back along its path, keeps more of its rise and more of its pace.
    const float h = MATH_atan2Turns(v.x, v.z);
    const float u = MATH_wrapTurns(h - flight) * 0.85f;
    const float skill = Settings::Instance().GetFloatOr("GK_DEFLECT_SKILL", Attr(keeper, 30));
    const float err = BALANCE_GK_deflectionErrorCalc(skill, a, ball.ticksSinceLaunch);
    const float turned = MATH_wrapTurns(h + err * u);
    const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
    v = COORD3{MATH_sinTurns(turned) * ground, v.y - (v.y - in.y) * err, MATH_cosTurns(turned) * ground};
    const float len = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (len > 0) {
      const float k = Max(len + (ceiling - len) * err, 0) / len;
      v.x *= k, v.y *= k, v.z *= k;
    }
  } else if (GOALIEDATA_IsBallBehindDaZuri(keeper, ball.position)) {
    // On the line behind him: a parry towards his own goal is turned ten
    // degrees past sideways, away from it. (The goal behind him is his
    // end's, whichever half the side started in; for the goal at +z the
    // turn away from it widens the heading, for the goal at -z it narrows
    // it.)
    float h = MATH_atan2Turns(v.x, v.z);
    const float B = 0.25f - SIM_abs(h);
    const float sign = h < 0 ? -1.0f : 1.0f;
    if (EndOf(keeper) == 0 ? B < 0 : B > 0)
      h = MATH_wrapTurns(h + (EndOf(keeper) == 0 ? -sign : sign) * (SIM_abs(B) + 0.02778f));
    BALL_deflectAlongHeading(keeper, *e, facing, mirror, h, MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    keeper->handlingUntilTick = now + 3;
    return;
  }
  // The dive's contact has marked the ball as touched by the keeper; he is
  // its kicker and it flies on from where he met it.
  BALL_launch(keeper, v, spins.x, spins.y, 0, 0);
  keeper->handlingUntilTick = now + 3;
}

std::int32_t GOALIETASK_dive(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t now = SIM_now();
  if (r.saveInProgress && !FindCanned(r.saveAnimName)) {
    gtask_endSave(false, keeper);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  if (keeper->task == 16) {
    if (r.saveInProgress && r.correctionFrames >= 0) {
      const float k = 1.0f / float(r.correctionFrames + 1);
      COORD3 p = keeper->actor->RootPosition();
      p.x += r.positionCorrection.x * k;
      p.z += r.positionCorrection.z * k;
      p.y = 0;
      keeper->actor->SetPosition(p);
    }
    GOALIEDATA_SetDribbleThreat(keeper, 0);
  }
  // 1. Someone else played the ball since the save was decided.
  const bool notHis = ball.possessor ? ball.possessor != keeper : ball.lastPossessor != keeper;
  if (notHis && KickCounter() != r.decisionKick && !r.anticipationDive && gtask_endSave(true, keeper)) {
    BALL_releasePossessor(keeper, false, false);
    r.ballInHands = 0;
    PLAYER_setTask(keeper, PT_KEEPER, true, 0, 0, nullptr);
    return 1;
  }
  // 2. He keeps choosing his place for where the ball is now.
  {
    GKBALLTARGET bt{ball.possessor, ball.position, 0};
    COORD3 t = PosOf(keeper);
    gtask_choosePosition(&bt, keeper, &t);
    SetTarget(keeper, t);
  }
  // 3. The get-up.
  if (!r.ballInHands && r.getUpFrame > 0 && keeper->taskTicks >= r.getUpFrame) {
    r.getUpFrame = 0;
    gtask_getUp(keeper, nullptr);
    if (keeper->task == 21) return 1;
  }
  // 4. Guided contacts at the animation's ball events. A slight miss, a
  // no-chance reaction and an anticipation dive handle no ball (their
  // handling fields stay clear): their hands pass where the ball is not,
  // and pulling it in would fly it, from wherever it is, into them.
  const bool handles = r.saveKind != GKSAVE_SLIGHT_MISS && r.saveKind != GKSAVE_NO_CHANCE &&
                       r.saveKind != GKSAVE_ANTICIPATION;
  if (!r.saveDeferred && handles) {
    const MOVERT::CannedSequence* s = FindCanned(r.saveAnimName);
    for (int i = 0; i < r.eventTickCount; ++i) {
      if (r.eventTicks[i] != now || !s) continue;
      const MOVERT::SequenceTag* e = FindEventOfType(s, kEventBallContact, i);
      if (!e) break;
      COORD3 origin{r.animOrigin.x + r.positionCorrection.x, 0, r.animOrigin.z + r.positionCorrection.z};
      COORD3 hand;
      AIMATH_offsetByHeading(&origin, e->F32(8), r.animHeading + e->F32(4), &hand);
      hand.y = e->F32(12);
      // Out of reach: the ball was touched since the save was chosen, or it
      // travels away from the hand (a save chosen for a team mate's kick
      // out of the area); pulling it in would fly it through the air back
      // to him, and on past his hands into his own goal.
      const bool away = (hand.x - ball.position.x) * ball.velocity.x + (hand.z - ball.position.z) * ball.velocity.z <= 0;
      const bool miss = (KickCounter() != r.decisionKick || away) && MATH_distanceXZ(ball.position, hand) >= 80;
      const bool post = SIM_abs(hand.z) > HalfLength() - 8 && SIM_abs(SIM_abs(hand.x) - kPostX) < 12;
      if (miss || post) {
        gtask_endSave(false, keeper);
        BALL_releasePossessor(keeper, false, false);
        r.ballInHands = 0;
        return 0;
      }
      const std::int32_t duration = static_cast<std::int16_t>(e->U16(16)) - static_cast<std::int16_t>(e->U16(2));
      const Player* shooter = ball.possessor ? ball.possessor : (ball.lastPossessor ? ball.lastPossessor : ball.lastKicker);
      const bool saving = ball.saveToucher == keeper;
      KICK_launchBallToPoint(keeper, hand, duration);
      keeper->handlingUntilTick = now + duration + 1;
      keeper->handlingKick = KickCounter();
      // Taking an opponent's ball into his hands is a save touch, and so is
      // each later touch of the same save: a catch that still carries the
      // ball over his line is the shooter's goal.
      if (saving || (shooter && SideOf(shooter) != SideOf(keeper))) BALL_noteKeeperTouch(keeper, true);
      r.decisionKick = KickCounter();
      if (i == r.eventTickCount - 1) {
        BALL_setPossessor(keeper, 1);
        MarkKeeperHold(keeper);
        r.ballInHands = 1;
        BALL_setHeldInHands(true);
      }
    }
  }
  // 5. The save at its contact tick.
  if (r.saveInProgress) {
    const float radius2 = r.saveKind == GKSAVE_CATCH ? 1024.0f : 144.0f;
    // 5.2 The ball was played since the save was decided.
    if (KickCounter() != r.decisionKick && ball.possessor != keeper) {
      const Player* prev = ball.lastPossessor;
      if (r.anticipationDive) {
        r.anticipationDive = 0;
        r.decisionKick = KickCounter();
      } else if (prev && prev != keeper) {
        // The shot is looked at again from its kicker.
        BALL_releasePossessor(keeper, false, false);
        r.ballInHands = 0;
        if (gtask_endSave(true, keeper)) {
          ClearSave(keeper);
          GK_reactToShotLaunch(prev, 0, 0, 4, 0);
        }
        return 0;
      } else if (SqXZ(ball.position, r.contactBallPosition) >= radius2) {
        ClearSave(keeper);
        if (keeper->task == 17) {
          ORBAActor* a = keeper->actor;
          const MOVERT::MoveGroup* g = keeper->GetKeeperGroupFor(3);
          if (g && a->CurrentMoveGroup() != g) a->StartMoveGroup(g, 4);
        }
        return 0;
      }
    }
    // 5.3 A deferred save: team mates about to touch the ball at his
    // contact point leave it, and he runs on to it.
    if (r.saveDeferred) {
      const Player* c = nullptr;
      COORD3 at{0, 0, 0};
      if (BALL_getNextTouch(&c, nullptr, &at, false) && c && c != keeper && SideOf(c) == SideOf(keeper) &&
          c->task == PT_DRIBBLE && SqXZ(at, r.contactBallPosition) < 48 * 48)
        NEXTTOUCH_release(const_cast<Player*>(c));
      gtask_alignLocomotionFacing(keeper);
      gtask_startLocomotion(keeper);
      PLAYER_setTask(keeper, 15, true, 0, 0, nullptr);
      return 1;
    }
    // 5.4 A team mate who had the ball goes back to his place.
    if (Player* mate = const_cast<Player*>(ball.lastPossessor);
        mate && mate != keeper && SideOf(mate) == SideOf(keeper) && PlayState() == GS_IN_PLAY &&
        r.saveKind != GKSAVE_NO_CHANCE && r.saveKind != GKSAVE_ANTICIPATION && mate->task != PT_POSITION &&
        !IsTouchPending(mate))
      PLAYER_setTask(mate, PT_POSITION, false, 0, 0, nullptr);
    if (r.contactTick == now) {
      if (keeper->task == 16 && r.saveKind == GKSAVE_ANTICIPATION && !ball.possessor)
        GOALIEDATA_AddShotSpeed(keeper, BALL_getSpeed());
      const float shotSpeed = BALL_getSpeed();
      const bool goal = BALL_isGoalPredicted();
      const Player* shooter = ball.possessor ? ball.possessor : (ball.lastPossessor ? ball.lastPossessor : ball.lastKicker);
      const bool within = SqXZ(ball.position, r.contactBallPosition) < radius2 || ball.possessor == keeper;
      if (within) {
        // A catch, parry or block of an opponent's ball is a save even when
        // the guided contacts before it have already turned the forecast
        // away from the goal; a slight miss only when the ball was going in.
        const bool handled = r.saveKind == GKSAVE_CATCH || r.saveKind == GKSAVE_DEFLECT ||
                             r.saveKind == GKSAVE_FREE_NO_HANDS || r.saveKind == GKSAVE_FREE_BLOCK ||
                             r.saveKind == GKSAVE_FREE_DIVING_BLOCK;
        // A touch of the ball he is already saving (a rebound of his own
        // parry, the ball his guided contacts took) stays a save touch.
        BALL_noteKeeperTouch(keeper, ball.saveToucher == keeper ||
                                         ((goal || handled) && shooter && SideOf(shooter) != SideOf(keeper)));
        if (r.saveKind != GKSAVE_SLIGHT_MISS) {
          const struct {
            const Player* keeper;
            std::uint32_t flags;
          } e135{keeper, GAME_flow().matchFlags};
          EVENTBUS_send(135, &e135, sizeof e135);
        }
        switch (r.saveKind) {
          case GKSAVE_DEFLECT:
          case GKSAVE_FREE_BLOCK:
          case GKSAVE_FREE_DIVING_BLOCK:
            BALL_setPossessor(keeper, 1);
            BALL_releasePossessor(keeper, false, false);
            gtask_deflectBall(keeper);
            break;
          case GKSAVE_FREE_NO_HANDS:
            BALL_setPossessor(keeper, 0);
            MarkKeeperHold(keeper);
            BALL_placeAt(r.contactBallPosition, true);
            r.ballInHands = 0;
            break;
          case GKSAVE_CATCH:
            // The guided contacts of a save with several took the ball into
            // his hands already; a contact they missed is made here.
            if (r.eventTickCount <= 1 || ball.possessor != keeper) {
              if (ball.possessor != keeper) BALL_placeAt(r.contactBallPosition, false);
              BALL_setPossessor(keeper, 1);
              MarkKeeperHold(keeper);
              BALL_setHeldInHands(true);
            }
            r.ballInHands = 1;
            break;
          default:
            break;
        }
        // A save is a shot that was going in when he chose the save and
        // is no longer after his contact: a caught cross, a pass running
        // on into his goal or a shot going wide is no save, and the saves
        // never outnumber the shots on target.
        const bool counts = r.saveOnGoal && ((r.saveKind == GKSAVE_SLIGHT_MISS && shooter &&
                                              SideOf(shooter) != SideOf(keeper)) ||
                                             r.saveKind == GKSAVE_CATCH || r.saveKind == GKSAVE_DEFLECT ||
                                             r.saveKind == GKSAVE_FREE_NO_HANDS || r.saveKind == GKSAVE_FREE_BLOCK ||
                                             r.saveKind == GKSAVE_FREE_DIVING_BLOCK);
        // Only an opponent's ball is a save: the keeper's own ball (his
        // drop) or a team mate's is counted for nobody, neither for his
        // side nor, as the side other than the shooter's, for the
        // opponents. His guided contacts make him the ball's holder and
        // kicker before the contact: the save touch noted above still
        // tells an opponent's shot.
        const bool opponentsBall = ball.saveToucher == keeper || (shooter && SideOf(shooter) != SideOf(keeper));
        if (counts && !BALL_isGoalPredicted() && GAME_flow().practiceMode != 4 && shooter && opponentsBall)
          STATS_recordSaveOfBall(SideOf(keeper), keeper->id);
        if (r.saveKind != GKSAVE_SLIGHT_MISS && r.saveKind != GKSAVE_NO_CHANCE) {
          const std::int32_t state = PlayState();
          GkSaveCountEvent e{keeper,
                             GOALIEDATA_SaveDifficultyClass(GOALIEDATA_GetSaveDifficulty()),
                             GAME_flow().matchFlags,
                             (state == GS_PENALTY || state == GS_SHOOTOUT || state == 7) ? 8192 : 0,
                             r.saveEventCategory,
                             (r.saveEventFlags >> 1) & 1,
                             shotSpeed,
                             ball.position};
          EVENTBUS_send(85, &e, sizeof e);
          EVENTBUS_send(86, &e, sizeof e);
        }
        if (r.saveKind == GKSAVE_CATCH || r.saveKind == GKSAVE_FREE_NO_HANDS) {
          const std::int32_t k = GAME_flow().restartKind;
          if ((k == 1 || k == 2 || k == 13 || k == 14) && !(ball.outOfPlayState != 0 || goal))
            SETPIECE_noteKeeperSaveA(1);
          else if ((k >= 3 && k <= 8) || (k >= 15 && k <= 26))
            SETPIECE_noteKeeperSaveB(1);
        }
      }
      r.saveChosen = r.saveInProgress = 0;
    }
  }
  // 6. Back to guarding once the animation has ended.
  if (!r.saveInProgress && !Busy(keeper)) {
    if (ball.possessor == keeper) PLAYER_setTask(keeper, 18, true, 0, 0, nullptr);
    else PLAYER_setTask(keeper, PT_KEEPER, true, 0, 0, nullptr);
    return 1;
  }
  return 0;
}

// --- strips and get-up ---------------------------------------------------------------

bool gtask_canStrip(Player* keeper, float* margin) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (SInt("GK_DISABLE_STRIP") || GOALIEDATA_GetSaveInProgress(keeper) || GOALIEDATA_IsHandlingBarred(keeper))
    return false;
  if (ball.possessor && SideOf(ball.possessor) == SideOf(keeper)) return false;
  if (margin && *margin < 0) *margin = 0;
  const Player* S = ball.lastPossessor;
  std::int32_t kickTick = 0, kickClass = 0;
  float aim = 0;
  const bool pending = S && S != keeper && GOALIE_pendingKick(S, &kickTick, &aim, &kickClass);
  const float aimOffset = pending ? MATH_wrapTurns(aim - HeadingXZ(PosOf(S), PosOf(keeper))) : 0.0f;
  if (!ball.possessor && S == keeper && keeper->previousTask != 21) return false;
  if (GOALIEDATA_IsLaunchReactionPending(keeper)) return false;
  std::int32_t t = 0;
  float angle = 0, dist = 0;
  if (!GOALIE_stripEvent(&t, &angle, &dist)) return false;
  const COORD3 F = Ahead(t);
  const COORD3 K = PosOf(keeper);
  COORD3 C;
  AIMATH_offsetByHeading(&K, dist, FacingOf(keeper) + angle, &C);
  const float tol = Attr(keeper, 2) * 32;
  const float h = SqXZ(C, F), b = SqXZ(K, ball.position), f = SqXZ(K, F), c = SqXZ(K, C);
  if (!(F.y < 24)) return false;
  if (h < 16 || c > f || (b < 4096 && h < 4096)) return true;
  if (!pending || GOALIE_isShotLofted(keeper) || h >= 14400) return false;
  if (kickTick - SIM_now() >= 3) return false;
  if (SIM_abs(aimOffset) >= 1.0f / 12 && kickClass != 4) return false;
  return SIM_abs(C.z) < SIM_abs(K.z) + tol;
}

bool gtask_tryStrip(Player* keeper, const float* margin) {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* S = ball.lastPossessor;
  const float L = HalfLength();
  COORD3 P = ball.position;
  std::int32_t t = 0;
  if (GOALIE_stripEvent(&t, nullptr, nullptr)) P = Ahead(t);
  bool attacker = S && SideOf(S) != SideOf(keeper);
  if (S && !attacker) {
    COORD3 next;
    if (GOALIEDATA_GetNextTouchPosition(&next) && SIM_abs(next.z) >= L - 64 &&
        (SIM_abs(next.z) > L + kBallRadius || SIM_abs(next.z) >= SIM_abs(PosOf(S).z) + 48))
      attacker = true;
  }
  const bool inner = PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &P, 64);
  if (ball.possessor) {
    if (!attacker || !S) return false;
    const float tolerance =
        Min(float(SInt("CHARGE_STRIP_ANGLE")) / 360 * (Attr(S, 4) / Max(Attr(keeper, 31), 0.01f)), 0.25f);
    const float a = MATH_absWrappedTurns(HeadingXZ(PosOf(S), ball.position) - FacingOf(keeper));
    const float d1 = SqXZ(ball.position, PosOf(S)) + (margin ? *margin : 0), d2 = SqXZ(ball.position, PosOf(keeper));
    if (a > tolerance || d1 > d2) {
      // Whether the charge started is the answer: a keeper left without a
      // charge must still get his movement order this tick.
      return GOALIE_StartCharge(keeper, inner ? 5 : 1);
    }
    return false;
  }
  if (!(ball.position.y < 160)) return false;
  if (inner) {
    if (MATH_absWrappedTurns(FacingOf(keeper) - HeadingXZ(PosOf(keeper), ball.position)) <
        float(SInt("CHARGE_STRIP_ANGLE")) / 360)
      return GOALIE_StartCharge(keeper, 5);
    return false;
  }
  return gtask_findStripAnimation(keeper);
}

bool gtask_findStripAnimation(Player* keeper) {
  const MOVERT::AnimBank* bank = PLAYERS_bank();
  if (!bank || !keeper || !keeper->actor) return false;
  const COORD3 K = PosOf(keeper);
  const float facing = FacingOf(keeper);
  const MOVERT::CannedSequence* best = nullptr;
  bool bestMirror = false;
  COORD3 bestF{0, 0, 0}, bestC{0, 0, 0};
  std::int32_t bestT = 0;
  float bestY = 0;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!s || s->GetKind() != MOVERT::kKindCanned || s->category != 12) continue;
    GoalieBallEvent e;
    if (!ANIM_findEvent(s, kEventStripContact, &e)) continue;
    const COORD3 F = Ahead(e.tick);
    for (int m = 0; m < 2; ++m) {
      const float dir = facing + (m ? -e.angle : e.angle);
      // The contact points out of the goal he defends: his end's goal,
      // which changes with the periods (0 the goal at -z, so out of it is
      // heading 0).
      const float h = MATH_absWrappedTurns(dir);
      if (EndOf(keeper) == 0 ? !(h < 0.30556f) : !(h > 0.19444f)) continue;
      COORD3 C;
      AIMATH_offsetByHeading(&K, e.distance, dir, &C);
      C.y = e.height;
      if (MATH_distanceXZ(F, C) + 10 * SIM_abs(F.y - C.y) < 295.76f) {
        best = static_cast<const MOVERT::CannedSequence*>(s);
        bestMirror = m != 0;
        bestF = F, bestC = C, bestT = e.tick, bestY = e.height;
      }
    }
  }
  if (!best || SIM_abs(bestF.y - bestC.y) >= 16 || MATH_distanceXZ(bestF, bestC) >= 96) return false;
  BALL_setPossessor(keeper, 0);
  MarkKeeperHold(keeper);
  PlayCanned(keeper, best, facing, 1.0f, 8, bestMirror);
  if (PlayState() != 11) keeper->actor->StartSlide(bestF.x - bestC.x, bestF.z - bestC.z, bestT > 0 ? bestT : 1, false);
  GOALIEDATA_SetDistributionType(keeper, ScaleOf(keeper) * bestY > 80 ? 13 : 12);
  PLAYER_setTask(keeper, 20, false, 0, SIM_floatToInt(facing * 1024), nullptr);
  return true;
}

namespace {
std::uint32_t PostureBit(std::int32_t posture) {
  switch (posture) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 8;
    case 3: return 4;
    default: return 0;
  }
}
}  // namespace

const MOVERT::CannedSequence* goalie_getGetupSequence(Player* keeper, const char* postureName, bool forceMood) {
  if (postureName) GOALIEDATA_SetGetUpPosture(keeper, GGETSAVE_PostureIndex(postureName));
  const std::uint32_t bit = PostureBit(GOALIEDATA_GetGetUpPosture(keeper));
  if (!bit) return nullptr;
  const std::int32_t state = PlayState();
  std::uint32_t mood = 0x8000;
  if (state == 13) {
    mood = 0x2000;
  } else if (state == GS_DEAD_BALL) {
    if (forceMood || float(SSRand::Next(kGetUpTag, 0)) / 65535 < 0.3f) {
      const std::int32_t side = GAME_flow().restartTeam;
      mood = (side == 2 || side == SideOf(keeper)) ? 0x4000 : 0x2000;
    }
  }
  const MOVERT::CannedSequence* s = ANIM_findSequenceByFlags(32, mood | 0x10 | bit);
  return s ? s : ANIM_findSequenceByFlags(32, 0x10 | bit);
}

const MOVERT::CannedSequence* gtask_getTurnSequence(const Player* keeper, const COORD3& point) {
  const std::int32_t posture = GOALIEDATA_GetGetUpPosture(keeper);
  const std::uint32_t bit = PostureBit(posture);
  if (!bit || posture == 2) return nullptr;
  const float s = MATH_wrapTurns(HeadingXZ(PosOf(keeper), point) - FacingOf(keeper));
  const float a = SIM_abs(s);
  std::uint32_t turn;
  if (a > 0.4375f) turn = 0x200;
  else if (a > 0.3125f) turn = s >= 0 ? 0x100 : 0x1000;
  else if (a > 0.1875f) turn = s >= 0 ? 0x80 : 0x800;
  else if (a > 0.0625f) turn = s >= 0 ? 0x40 : 0x400;
  else turn = 0x20;
  return ANIM_findSequenceByFlags(32, bit | turn);
}

bool gtask_getUpToPosition(const char* postureName, Player* keeper) {
  if (PlayState() != GS_IN_PLAY) return false;
  if (postureName) GOALIEDATA_SetGetUpPosture(keeper, GGETSAVE_PostureIndex(postureName));
  const COORD3 B = BALL_state().position;
  const float w = float(SInt("CHARGE_STRIP_BOX_WIDTH")) * 16, l = float(SInt("CHARGE_STRIP_BOX_LENGTH")) * 16;
  if (!GOALIE_inGoalBox(EndOf(keeper), B, w, l)) return false;
  GKBALLTARGET bt;
  gtask_getBallTarget(&bt, keeper);
  const float L = HalfLength();
  const COORD3 K = PosOf(keeper);
  if ((K.z >= 0) == (EndOf(keeper) == 1) && SIM_abs(bt.point.z) > L) bt.point.z = Sign(bt.point.z) * (L - 16);
  COORD3 target;
  gtask_choosePosition(&bt, keeper, &target);
  // He goes for the ball itself when he gets there well first: a loose
  // ball 15 ticks before the nearest opponent, a ball on its way to a
  // player 15 ticks before it arrives.
  const float mine = GOALIE_runTime(keeper, MATH_distanceXZ(K, bt.point), HeadingXZ(K, bt.point), 6);
  if (bt.ticks == 0 && !bt.player) {
    const Player* opp = keeper->team && keeper->team->opponent
                            ? TEAM_findNearestPlayer(keeper->team->opponent, K, -1, nullptr)
                            : nullptr;
    const COORD3 O = PosOf(opp);
    if (opp && mine + 15 < GOALIE_runTime(opp, MATH_distanceXZ(O, bt.point), HeadingXZ(O, bt.point), 6.5f))
      target = bt.point;
  } else if (bt.ticks != 0 && bt.player && mine < float(bt.ticks - 15)) {
    target = bt.point;
  }
  if (MATH_distanceXZ(K, target) <= 48) return false;
  const MOVERT::CannedSequence* s = gtask_getTurnSequence(keeper, target);
  if (!s) return false;
  gtask_endSave(true, keeper);
  PlayCanned(keeper, s, FacingOf(keeper), 1.0f, 8);
  PLAYER_setTask(keeper, 21, true, 0, 0, nullptr);
  GOALIEDATA_StartCooldown(keeper);
  return true;
}

void gtask_getUp(Player* keeper, const char* postureName) {
  if (postureName) GOALIEDATA_SetGetUpPosture(keeper, GGETSAVE_PostureIndex(postureName));
  keeper->keeperGroup = 0;
  if (!gtask_getUpToPosition(nullptr, keeper)) {
    const MOVERT::CannedSequence* s = goalie_getGetupSequence(keeper, nullptr, false);
    if (s) {
      PlayCanned(keeper, s, FacingOf(keeper), PlayState() == 13 ? 1.0f : 0.8f, 12);
      PLAYER_setTask(keeper, 21, true, 0, 0, nullptr);
    }
  }
}

bool gtask_chooseAfterLanding(Player* keeper, std::int32_t* next) {
  if (PlayState() != GS_IN_PLAY || !keeper->actor) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 K = PosOf(keeper);
  const float hb = HeadingXZ(K, ball.position);
  if (MATH_absWrappedTurns(hb - FacingOf(keeper)) >= 1.0f / 3) return false;
  if (SpeedOf(keeper) > 4.5f && MATH_absWrappedTurns(hb - DirectionOf(keeper)) >= 1.0f / 6) return false;
  const MOVERT::Sequence* s = keeper->actor->GetCurrentSequence();
  GoalieBallEvent e;
  const float time = keeper->actor->GetCurrentSequenceTime();
  if (!s || !((ANIM_findEvent(s, 30, &e) && time >= float(e.tick)) || (ANIM_findEvent(s, 31, &e) && time >= float(e.tick))))
    return false;
  COORD3 cross;
  if (GOALIEDATA_GetShotDuringTaskEnd(keeper) && ForecastEvent(FCTICK_GOAL_LINE, &cross, nullptr) &&
      SIM_abs(cross.x) < 2 * kGoalWidth) {
    *next = 16;
    return true;
  }
  const float d2 = SqXZ(K, ball.position);
  if (ball.lastPossessor && GOALIE_pendingKick(ball.lastPossessor, nullptr, nullptr, nullptr) && d2 < 25600) {
    *next = 13;
    return true;
  }
  if (!PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &ball.position, 0) || ball.possessor) return false;
  if (d2 >= 25600) {
    const Player* c = GOALIEDATA_GetNextTouchPlayer();
    if (!GOALIEDATA_HasNextTouchBeforeGoal() || d2 >= 57600 || !c || SideOf(c) == SideOf(keeper) ||
        GOALIEDATA_GetNextTouchTick() - SIM_now() >= 40)
      return false;
  }
  GGETSAVE_FreeSave(keeper, false);
  GOALIEDATA_StartCooldown(keeper);
  if (GOALIEDATA_GetSaveInProgress(keeper)) {
    *next = 15;
    return true;
  }
  return false;
}

std::int32_t GOALIETASK_getUp(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  GOALIEDATA_SetAnticipationDive(keeper, 0);
  if (Busy(keeper)) {
    std::int32_t next = 13;
    if (gtask_chooseAfterLanding(keeper, &next)) {
      if (next == 16) {
        if (!gtask_startSaveFromGround(keeper, 0)) GOALIEDATA_SetNoSaveKick(keeper, KickCounter());
      } else {
        PLAYER_setTask(keeper, next, false, 0, 0, nullptr);
      }
    }
  } else {
    const std::int32_t state = PlayState();
    if (state == GS_DEAD_BALL || state == 10 || state == 13) {
      Stop(keeper);
      PLAYER_setTask(keeper, kTaskIdle, true, 0, 0, nullptr);
    } else {
      PLAYER_setTask(keeper, PT_KEEPER, true, 0, 0, nullptr);
    }
  }
  GOALIEDATA_SetTargetHeading(keeper, HeadingXZ(PosOf(keeper), BALL_state().position));
  return 0;
}
