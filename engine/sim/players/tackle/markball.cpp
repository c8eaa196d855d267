// Marking the ball carrier (task 31): the defender closes down and
// contains the carrier from the goal side, and each tick decides whether to
// tackle now, to take a ball the carrier has lost or to keep containing.
// The marker's record (marking.h) keeps his guard station, cover point,
// contact with his man and press decision; the commands it yields steer the
// actor: the jockey target, the goal-line mode, or the contain approach
// toward the point in front of the carrier at the approach speed of the
// marking timing, facing the ball.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/mark.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/markinginst.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

constexpr std::int32_t kPadTackle = 7;
constexpr std::int32_t kPadPress = 11;
constexpr std::int32_t kPadBlock = 13;
// The computer marker's press decision holds for the task's first ticks.
constexpr std::int32_t kPressHoldTicks = 30;
// A user's stick pushed this recently counts as steering the marker.
constexpr std::int32_t kRecentStickTicks = 15;
// The cover point's distance from the man.
constexpr float kCoverDistance = 220;
// The carrier's distance within which a pressing marker jockeys.
constexpr float kJockeyRange = 144;
constexpr const char* kJostleTag = SSRAND_TAG(markball_updateJostling);
constexpr const char* kResolveTag = SSRAND_TAG(markball_resolveJostling);

// The carrier's last announcements: the touch he plans and the skill move
// he starts (one record a match, cleared at match load).
struct MarkBallAnnouncement {
  std::int32_t moveAnnounced = 0;
  std::int32_t moveTick = -1000, touchTick = -1000;
  COORD3 ballAtAnnouncement{0, 0, 0};
  float moveDirection = 0, touchHeading = 0;
  COORD3 touchPoint{0, 0, 0};
};
MarkBallAnnouncement g_announcement;

// A user's marker helped by the block control runs at this.
constexpr float kAssistSpeed = 6;
// A user's run within this of the ball's course takes the course.
constexpr float kBallCourseSnap = 0.027777778f;
// "MOVE_FACING_BALL_SPEED_MAX", read at match load: at or below it a
// user's marker on his own faces the ball.
float g_facingBallSpeedMax = 0;

// A committed shot block needs the stable draw's hundredths above this.
constexpr std::int32_t kShotBlockDrawAbove = 49;

// A loose-ball race the marker would lose holds him off it this long.
constexpr std::int32_t kLostRaceTicks = 5;

// Task 31's record in the player's task data block.
struct MarkBallTask {
  std::uint8_t committed, press;
  // The ball's controller plays a skill move; he strikes the ball at the
  // marker.
  std::uint8_t carrierInSkillMove, kickAtMarker;
  Player* man;
  MarkContainState contain;
  // The marking state of the last tick: 1 in the goal-line mode.
  std::int32_t markingState;
  MarkingState marking;
};
static_assert(sizeof(MarkBallTask) <= kTaskDataBytes, "the marking record outgrows the task data block");
MarkBallTask* Mark(Player* p) { return reinterpret_cast<MarkBallTask*>(p->taskData); }

bool Pad(const Player* p, std::int32_t control) {
  return p->controller && PAD_getControl(p->controller, control) != 0;
}

// Whether the marker stands goal-side of the carrier (the possessor, else
// the controller): seen from the carrier, within a quarter turn of the
// goal the carrier attacks.
bool IsGoalSideOf(const Player* marker) {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* c = b.possessor ? b.possessor : b.controller;
  if (!c || c == marker) return true;
  const COORD3 goal{0, 0, marker->GetOwnGoalLineZ()};
  return MATH_absWrappedTurns(c->GetHeadingToPlayer(marker) - c->GetHeadingTo(goal)) <= 0.25f;
}

// The man the marker takes on; a man without a challenger takes him as
// his, and a man he leaves is no longer his.
void TakeOnMan(Player* p, Player* man) {
  MarkBallTask* m = Mark(p);
  if (m->man && m->man != man && TACKLE_fields(m->man).challenger == p) TACKLE_fields(m->man).challenger = nullptr;
  m->man = man;
  if (man && !TACKLE_fields(man).challenger) TACKLE_fields(man).challenger = p;
}

}  // namespace

bool markball_carrierInSkillMove(const Player* c) {
  if (!c || c->task != kTaskDribble || !DRIBBLE_players()) return false;
  const DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(c);
  return info && info->deke.skillActive;
}

bool markball_kickAtMarker(const Player* c, const Player* marker) {
  if (!c || !c->actor || !marker || c == marker) return false;
  const float g = c->GetHeadingToOpponentGoal(), b = c->GetHeadingToBall(), m = c->GetHeadingToPlayer(marker);
  constexpr float kLine = 1.0f / 12;
  if (MATH_absWrappedTurns(g - b) > kLine || MATH_absWrappedTurns(b - m) > kLine || MATH_absWrappedTurns(g - m) > kLine)
    return false;
  const MOVERT::Sequence* s = c->actor->GetCurrentSequence();
  if (!s || s->GetKind() != MOVERT::kKindCanned || !(s->flags & 0x200800u)) return false;
  const float t = c->actor->GetCurrentSequenceTime();
  return t > 4 && t < 8;
}

namespace {

bool Check(Player* p) {
  if (p->task != kTaskMarkBall) return false;
  const BALL_STATE_DEF& b = BALL_state();
  if (b.possessor && !IsOpponent(b.possessor, p)) return false;
  MarkBallTask* m = Mark(p);
  m->carrierInSkillMove = markball_carrierInSkillMove(b.controller) ? 1 : 0;
  m->kickAtMarker = markball_kickAtMarker(b.controller, p) ? 1 : 0;
  TakeOnMan(p, const_cast<Player*>(b.possessor));
  if (p->controller) {
    // A user's marker leaves when his side has the ball.
    if (p->team && p->team->possessionSide == 1) return false;
    m->press = Pad(p, kPadPress) ? 1 : 0;
    // A user marker who has steered lately presses when the carrier has
    // got goal-side of him.
    const PadState* pad = PAD_state(p->controller);
    if (!m->press && pad && pad->ticksWithoutStick < kRecentStickTicks) m->press = IsGoalSideOf(p) ? 0 : 1;
    return TACKLE_isAllowed(p) && !m->committed;
  }
  // A computer marker of the side the match counts as attacking leaves the
  // carrier to positioning.
  if (p->team && TEAM_isAttacking(p->team->index)) return false;
  m->committed = m->press = 0;
  const bool keep = p->taskTicks < kPressHoldTicks || m->markingState == 1 || m->markingState == 2 ||
                    (!b.possessor && b.ticksSinceLaunch < 5);
  // Until his instance has him in the guard cone he presses.
  if (MARKINST_of(p) && m->marking.live && !m->marking.reactionPending) m->press = m->marking.inGuardCone ? 0 : 1;
  if (MARKING_sprintPress(p, SIM_now())) m->press = 1;
  if (m->marking.live && MARKING_transitionPress(&m->marking, p)) m->press = 1;
  // Committed to the carrier, he presses him.
  if (m->markingState == 2) m->committed = m->press = 1;
  return keep;
}

// Whether the marker races for the ball: he is nearer to it than his man
// (or, without a man, his side's chaser of a ball motion the side has not
// searched yet), his lost-race hold is over and the carrier's touch is due
// or heads where he runs; then the loose-ball timing of both sides decides.
// 2 take the lost ball, 3 go for the loose ball, 0 no race.
std::int32_t LooseBallRace(Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  MarkBallTask* m = Mark(p);
  TacklePlayerFields& f = TACKLE_fields(p);
  if (m->man) {
    const float mine = p->GetDistanceToBall(), his = m->man->GetDistanceToBall();
    if (!(his >= mine + 16) || MATH_absWrappedTurns(Facing(p) - p->GetHeadingToBall()) >= 0.125f) return 0;
  } else {
    if (!p->team || p->team->ballChaser != p || LBE::SideSearched(p->team->index)) return 0;
  }
  if (f.postTackleCount >= 1) return 0;
  const MarkBallAnnouncement& a = g_announcement;
  if (!(SIM_now() >= a.touchTick || MATH_absWrappedTurns(a.touchHeading - a.moveDirection) < 0.0625f ||
        b.ticksSinceLaunch > 9))
    return 0;
  float own = 0, rivalTicks = 0;
  const Player* rival = nullptr;
  if (!LBE::GetTicksToBallBothSides(p, &own, &rival, &rivalTicks)) return 0;
  if (!rival || rivalTicks > own) return m->man ? 2 : 3;
  f.postTackleCount = kLostRaceTicks;
  return 0;
}

// 1 tackle, 2 take the lost ball, 3 enter the touch state, 0 contain.
std::int32_t Decide(Player* p) {
  if (const MOVERT::MarkingInstance* inst = MARKINST_of(p); inst && inst->ShieldPlaying()) return 0;
  const BALL_STATE_DEF& b = BALL_state();
  const Player* c = b.controller;
  // A team-mate due on the ball plays it.
  if (!Mark(p)->man && c && !IsOpponent(c, p)) return 0;
  if (const std::int32_t race = LooseBallRace(p)) return race;
  if (c && IsOpponent(c, p) && SIM_now() >= TACKLE_fields(p).recoveryTick) {
    // The reach now and at the carrier's next touch together: a ball he
    // cannot reach now is no tackle yet, one that leaves his reach before
    // the next touch is a tackle on the next touch.
    const std::int32_t outcome =
        TACKLE_CombineReach(balltackle_CheckReachNow(p, c), balltackle_CheckReachSoon(p, c));
    if (outcome == TACKLE_CLEAR) return 1;
    if (outcome == TACKLE_NEXT_TOUCH && p->controller && Pad(p, kPadTackle)) return 1;
    // A computer marker goes in on the next touch when the team AI agrees.
    if (outcome == TACKLE_NEXT_TOUCH && !p->controller) {
      AiPosition* ai = AiPosition::Get();
      if (ai && ai->IsShouldDoTackle(p, c, true, TACKLE_NEXT_TOUCH)) return 1;
    }
  }
  return 0;
}

// The carrier lost the ball ahead of the marker: he takes it, unless his
// side already has a player on the ball. True when he did.
bool TakeLostBall(Player* p) {
  Player* carrier = const_cast<Player*>(BALL_state().possessor);
  if (!carrier || !p->team || TEAM_findBallPlayer(p->team->index)) return false;
  DRIBBLE_enterTouchState(p, 0);
  DRIBBLE_exit(carrier, true);
  return true;
}

// Hands the record's commands to the actor, kept on the pitch.
void SteerByCommands(Player* p, const COORD3& point) {
  MarkingState& st = Mark(p)->marking;
  ORBAActor* a = p->actor;
  float speed = st.targetSpeed, direction = st.targetDirection;
  MARKING_keepOnPitch(p->Position(), &speed, &direction);
  a->SetTargetPosition(speed == st.targetSpeed ? point : Along(p->Position(), 160, direction), 1);
  a->SetSpeedLimit(speed < a->maxSpeed ? speed : a->maxSpeed);
  a->FaceTowards(Along(p->Position(), 160, st.targetFacing));
}

// Guarding the carrier: the contain approach when the task offers one;
// closing down (mode 3) a computer marker follows his station, a user's
// marker runs straight at the ball, faster the farther it is.
void Contain(Player* p) {
  ORBAActor* a = p->actor;
  MarkBallTask* m = Mark(p);
  COORD3 P;
  float speed = 0, facing = 0;
  const bool offered = MARK_containApproach(p, &m->contain, &P, &speed, &facing);
  if (!offered && m->marking.live && (!p->controller || Pad(p, kPadTackle))) {
    SteerByCommands(p, MARKING_guardFollower(&m->marking, p));
    if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->TryShieldMove();
    return;
  }
  const COORD3 at = p->Position();
  if (!offered) {
    P = BALL_state().position;
    speed = AIMATH_mapRangeClamped(MATH_sqrt(GroundDistanceSq(at, P)), 96, 288, 4.5f, 8.75f);
    facing = p->GetHeadingTo(P);
  }
  // Off the pitch the run outward is damped, or stopped.
  float direction = p->GetHeadingTo(P);
  const float wanted = speed;
  MARKING_keepOnPitch(at, &speed, &direction);
  if (speed != wanted) P = Along(at, 160, direction);
  a->SetTargetPosition(P, 1);
  a->SetSpeedLimit(speed);
  a->FaceTowards(Along(at, 160, facing));
  if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->TryShieldMove();
}

// Tells the man's dribble, when he dribbles, that a marker's body contact
// began or ended.
void TellDribbleOfContact(Player* man, bool contact) {
  if (!man || !man->actor) return;
  const MOVERT::SeqInstPtr d = man->actor->GetDribbleInstance();
  if (d) static_cast<MOVERT::DribbleInstance*>(d.get())->inContact = contact ? 1 : 0;
}

// A user's marker helped by the block control: he runs where his stick
// points at 6, facing the ball, and stands while it is centred.
void StickAssist(Player* p) {
  MarkingState& st = Mark(p)->marking;
  if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->TryShieldMove();
  st.targetFacing = p->GetHeadingToBall();
  float stick = 0;
  if (PAD_getStickDirection(p->controller, &stick)) {
    st.targetSpeed = kAssistSpeed;
    st.targetDirection = stick;
  } else {
    st.targetSpeed = 0;
    st.targetDirection = Travel(p);
  }
  SteerByCommands(p, Along(p->Position(), 160, st.targetDirection));
}

// A user's marker on his own: his stick steers him (snapped onto the
// ball's course when it points within 10 degrees of it); slow, he strafes
// facing the ball.
void FreeMode(Player* p) {
  ORBAActor* a = p->actor;
  MarkingState& st = Mark(p)->marking;
  const BALL_STATE_DEF& b = BALL_state();
  float direction = Travel(p), speed = 0;
  if (LOCO_players()) LOCO_getUserMoveInput(p, &direction, &speed);
  if (b.possessor) {
    COORD3 ahead = b.position;
    BALL_forecastGetPosition(4, true, &ahead, nullptr);
    const float toBall = p->GetHeadingTo(ahead);
    if (MATH_absWrappedTurns(toBall - direction) <= kBallCourseSnap) direction = toBall;
  }
  st.targetDirection = direction;
  st.targetSpeed = speed;
  MOVERT::MarkingInstance* inst = MARKINST_of(p);
  if (inst) inst->TryShieldMove();
  const COORD3 root = p->Position();
  const COORD3 point = Along(root, 160, direction);
  a->SetTargetPosition(point, 1);
  a->SetSpeedLimit(speed < a->maxSpeed ? speed : a->maxSpeed);
  // A pass reaction the computer started for him ends where its turn
  // window lets his stick take over, and with it the late reaction.
  if (inst && inst->TryCutCannedMove(direction)) st.reactionDelay = 0;
  const bool slow = Speed(p) <= g_facingBallSpeedMax;
  a->faceBall = slow ? 1 : 0;
  st.targetFacing = slow ? p->GetHeadingToBall() : direction;
  a->FaceTowards(slow ? b.position : point);
}

// The record's tick: the man, the guard station and cover, the contact,
// the press decision, then the mode that steers the marker.
void UpdateMarking(Player* p) {
  MarkBallTask* m = Mark(p);
  MarkingState& st = m->marking;
  if (!st.live) MARKING_init(&st, p);
  if (st.man != m->man && st.inContact) TellDribbleOfContact(st.man, false);
  MARKING_setMarkedPlayer(&st, p, m->man);
  st.coverDistance = kCoverDistance;
  st.urgent = m->committed != 0 || m->press != 0;
  const float pull = m->press ? 5.0f : MARK_markingSpeed(p);
  st.approachSpeed = st.coverSpeed = m->committed ? 7.0f : (pull > 1.5f ? pull : 1.5f);
  if (st.targetRefreshCounter > 0) --st.targetRefreshCounter;
  MARKING_refreshGuardPoint(&st, p, false);
  MARKING_updateCover(&st, p);
  const bool sprinting = markball_isSprinting(p);
  MARKING_updateControl(&st, sprinting, p->controller != nullptr, Pad(p, kPadTackle), Pad(p, kPadBlock));
  const bool cpuControl = st.cpuControl, stickAssist = st.stickAssist;
  if (!sprinting) st.pressMarking = p->controller ? Pad(p, kPadTackle) : MARKING_pressRule(p);
  const Player* carrier = BALL_state().possessor;
  // A delayed pass reaction falls due: a computer marker who does not
  // press may react with a move onto the pass, and then does nothing else.
  if (st.reactionPending && SIM_now() >= st.reactionTick) {
    st.reactionPending = false;
    MOVERT::MarkingInstance* inst = MARKINST_of(p);
    if (cpuControl && !st.pressMarking && inst && inst->TryPassReactionMove()) return;
  }
  m->markingState = 0;
  MOVERT::MarkSteer steer = MOVERT::MarkSteer::kGuard;
  if (cpuControl && stickAssist && MARKING_goalLineTest(p)) {
    steer = MOVERT::MarkSteer::kNone;
    st.targetMode = 0;
    m->markingState = 1;
    if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->TryShieldMove();
    SteerByCommands(p, MARKING_goalLineMode(&st, p));
  } else if (cpuControl && st.pressMarking && carrier) {
    steer = MOVERT::MarkSteer::kPress;
    // Pressing: jockey a carrier close by who runs back at the marker,
    // else the press target; no steering while a tackle is on right now.
    const bool jockey = GroundDistanceSq(p->Position(), carrier->Position()) < kJockeyRange * kJockeyRange &&
                        MARKING_jockeyTarget(&st, p, carrier);
    if (!jockey) MARKING_pressTarget(&st, p, carrier);
    if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->TryShieldMove();
    if (balltackle_CheckReachNow(p, carrier) != TACKLE_CLEAR)
      SteerByCommands(p, jockey ? st.jockeyPoint : Along(p->Position(), 160, st.targetDirection));
  } else if (cpuControl && st.pressMarking && !BALL_state().possessor) {
    steer = MOVERT::MarkSteer::kPress;
    // A loose ball: the chase, once the marker's wait after the launch is over.
    if (MARKING_chaseTarget(&st, p)) SteerByCommands(p, Along(p->Position(), 160, st.targetDirection));
  } else if (!cpuControl && stickAssist) {
    steer = MOVERT::MarkSteer::kStick;
    st.targetMode = 0;
    m->markingState = 1;
    StickAssist(p);
  } else if (!cpuControl) {
    steer = MOVERT::MarkSteer::kFree;
    st.targetMode = 0;
    FreeMode(p);
  } else {
    st.targetMode = 0;
    Contain(p);
  }
  if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) {
    inst->steerMode = steer;
    inst->steerStrafe = Speed(p) <= g_facingBallSpeedMax;
  }
  if (MARKING_updateContact(&st, p)) TellDribbleOfContact(st.man, st.inContact);
}

// Every marker of the side opposing the ball's controller.
template <typename Fn>
void ForEachMarker(Fn fn) {
  const Player* c = BALL_state().controller;
  if (!c) return;
  for (int side = 0; side < 2; ++side) {
    TEAM_DEF_T& team = TEAM_getRecord(side);
    for (Player* q : team.players)
      if (q && q->task == kTaskMarkBall && MARKINST_of(q) && IsOpponent(q, c)) {
        MarkingState& st = Mark(q)->marking;
        if (!st.live) MARKING_init(&st, q);
        fn(q, st);
      }
  }
}

// The marker moves on a marking instance of his own (not while he lies on
// the ground); it gets his man, the record's urgency and the block control.
// The end of the animation a marker lay on the ground in: he marks on a
// fresh instance from there (from the group's own locomotion when that was
// a move group), unless he has left the task meanwhile.
MOVERT::SeqInstPtrRet OnAnimationEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float*, float*, int*,
                                     void**, void* data) {
  auto* p = static_cast<Player*>(data);
  if (!p || p->task != kTaskMarkBall) return current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
  p->subState = 0;
  p->taskCountdown = 0;
  auto* a = static_cast<ORBAActor*>(actor);
  if (current && current->GetSequenceKind() == MOVERT::kKindMoveGroup)
    return MARKINST_build(p, MATH_wrapTurns(current->GetMoveDirection() - current->GetFacing()), current->GetSpeed(),
                          current->GetPhase());
  return MARKINST_build(p, MATH_wrapTurns(a->direction - a->facing), a->speed, a->phase);
}

void ConfigureInstance(Player* p) {
  MOVERT::MarkingInstance* inst = MARKINST_of(p);
  float facing = 0;
  if (const MOVERT::Sequence* move = inst ? inst->TakeTransition(&facing) : nullptr) {
    // The stop or turn his locomotion chose plays on the actor, which
    // leaves the instance for a copy of its locomotion first; he marks on
    // a fresh instance once it has played.
    const MOVERT::SeqInstPtr copy = inst->SnapshotLocomotion();
    if (copy) p->actor->PlaySequence(copy, p->actor->facing, 0, nullptr, nullptr, 0, 0, 0);
    inst = nullptr;
    if (LOCO_playTransition(p, facing, move)) {
      p->actor->SetEndHandler(&OnAnimationEnd, p);
      p->subState = 1;
      p->taskCountdown = 0;
      return;
    }
  }
  const MOVERT::Sequence* playing = p->actor->GetCurrentSequence();
  const bool inMove = p->subState == 1 && playing && playing->GetKind() == MOVERT::kKindCanned;
  if (!inst && (BALLCONTACT_isOnGround(p) || inMove)) {
    // Lying on the ground, or in the stop or turn: the instance comes
    // when he is up, or when it has played.
    p->actor->SetEndHandler(&OnAnimationEnd, p);
    if (p->subState != 1) {
      p->subState = 1;
      p->taskCountdown = 0;
    }
    return;
  }
  const bool fresh = !inst;
  if (!inst) inst = MARKINST_play(p);
  if (!inst) return;
  MarkBallTask* m = Mark(p);
  if (fresh && m->marking.live) {
    // A new instance starts from the ball's next touch, with fresh
    // snapshots.
    const Player* next = nullptr;
    std::int32_t tick = 0;
    COORD3 point{0, 0, 0};
    const bool touch = BALL_getNextTouch(&next, &tick, &point, false);
    m->marking.ballDeadlineTick = touch ? tick : 0;
    if (touch) m->marking.ballTarget = point;
    MARKING_refreshGuardPoint(&m->marking, p, true);
  }
  inst->urgent = m->committed != 0 || m->press != 0;
  inst->stickAssist = p->controller && Pad(p, kPadBlock);
  inst->SetMarkedPlayer(m->man);
}

std::int32_t MarkBallUpdate(Player* p) {
  if (!p || !p->actor) return 0;
  if (!Check(p)) {
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    return 1;
  }
  ConfigureInstance(p);
  switch (Decide(p)) {
    case 1: {
      if (balltackle_Start(p, markball_autoTackle(p))) return 1;
      // No tackle fits the ball this tick: his marking goes on as it
      // steers him.
      UpdateMarking(p);
      return 0;
    }
    case 2:
      if (TakeLostBall(p)) return 1;
      UpdateMarking(p);
      return 0;
    case 3:
      DRIBBLE_enterTouchState(p, 0);
      return 1;
    default: {
      MarkBallTask* m = Mark(p);
      if (m->carrierInSkillMove || m->kickAtMarker) {
        // He commits to the block only in his own half, a user's marker
        // only on the tackle control, and then on half the stable draws.
        const bool ownHalf = p->Position().z * p->GetOwnGoalLineZ() > 0;
        const bool allowed = !p->controller || Pad(p, kPadTackle);
        const bool commit = ownHalf && allowed && SSRand::Stable(3).value % 100 > kShotBlockDrawAbove && m->kickAtMarker;
        return balltackle_TryShotBlock(p, commit) ? 1 : 0;
      }
      if (balltackle_PlayBlock(p, balltackle_ChooseBlockAnimation(p))) return 1;
      UpdateMarking(p);
      markball_updateJostling(p, m->man, m->marking.inContact ? m->marking.contactTicks : 0);
      return 0;
    }
  }
}

}  // namespace

void markball_resolveJostling(Player* marker, std::int32_t outcome, Player* man) {
  auto ready = [](const Player* q, std::int32_t task) {
    return q && q->task == task && !BALLCONTACT_isOnGround(q) && q->task != kTaskFallen;
  };
  switch (outcome) {
    case 1:
      if (ready(man, kTaskDribble)) PLAYER_startFall(man, marker, 1, 1, 0, 0);
      break;
    case 2:
      if (ready(marker, kTaskMarkBall)) PLAYER_startFall(marker, man, 6, 1, 0, 0);
      break;
    case 3:
      if (ready(man, kTaskDribble))
        PLAYER_startFall(man, nullptr, SSRand::NextUnit(kResolveTag, 2228) < 0.5f ? 7 : 3, 1, Travel(man), 0);
      break;
    case 4:
      if (ready(man, kTaskDribble)) PLAYER_startFall(man, nullptr, 3, 1, Travel(man), 1);
      break;
    case 5:
      if (ready(man, kTaskDribble)) PLAYER_startFall(man, marker, 3, 1, 0, 0);
      break;
    default:
      break;
  }
}

std::int32_t markball_updateJostling(Player* marker, Player* man, std::int32_t contactCount) {
  if (!marker || !man || marker->task != kTaskMarkBall || !(Speed(marker) > 4.5f)) return -1;
  const bool push = markball_wantsToPush(marker);
  if (contactCount >= 3 && contactCount <= 6) {
    std::int32_t outcome = 0;
    if (GroundDistanceSq(marker->Position(), man->Position()) < 48 * 48) {
      std::int32_t markerGrade = 0, manGrade = 0;
      IMPACT_getGrades(marker, man, &markerGrade, &manGrade);
      if (manGrade >= 2) outcome = push ? 5 : 1;
    }
    markball_resolveJostling(marker, outcome, man);
    // A marker who shoves is reported whatever the shove did: the referee
    // weighs it (a push is of the kind most easily let go).
    if (push) MATCHREPORT_Challenge(marker, man, 6, 0, 0, 0, 2);
    return outcome;
  }
  if (contactCount > 100) {
    const float r = SSRand::NextFloatInRange(0, 100, kJostleTag, 2344);
    if (SIM_floatToInt(r) >= contactCount - 100) return -1;
    std::int32_t outcome = 2;
    if (Speed(man) < Speed(marker) && push) {
      const float h = marker->GetHeadingToPlayer(man);
      outcome = SIM_abs(h) > 0.2777778f && GroundDistanceSq(marker->Position(), man->Position()) < 48 * 48 ? 3 : 4;
      MATCHREPORT_Challenge(marker, man, 6, 0, 0, 0, 2);
    }
    markball_resolveJostling(marker, outcome, man);
    return outcome;
  }
  return -1;
}

void markball_restart(Player* p) {
  if (!p || p->task == kTaskMarkBall) return;
  const MarkBallAnnouncement& a = g_announcement;
  const std::int32_t now = SIM_now();
  PLAYER_setTask(p, kTaskMarkBall, false, 0, 0, nullptr);
  MarkBallTask* m = Mark(p);
  m->contain = MarkContainState{};
  MARKING_init(&m->marking, p);
  m->marking.coverDistance = kCoverDistance;
  if (a.moveTick == now || a.touchTick >= now) {
    // A move or touch of the carrier is under way: the marker takes it up
    // late, by his reaction delay, and runs from the next tick.
    if (!Check(p)) return;
    TakeOnMan(p, const_cast<Player*>(BALL_state().possessor));
    ConfigureInstance(p);
    MARKING_setMarkedPlayer(&m->marking, p, m->man);
    m->marking.urgent = m->committed != 0 || m->press != 0;
    MARKING_refreshGuardPoint(&m->marking, p, true);
    // The instance's first advance takes its control mode, which the late
    // reaction asks for.
    MARKING_updateControl(&m->marking, markball_isSprinting(p), p->controller != nullptr, Pad(p, kPadTackle),
                          Pad(p, kPadBlock));
    MARKING_reactToBallEvent(&m->marking, p, false, a.moveDirection, CpuLevel());
    MARKING_setBallDeadline(&m->marking, p, a.touchTick - now, a.touchPoint);
    return;
  }
  MarkBallUpdate(p);
}

bool markball_autoTackle(const Player* p) {
  return p && p->team && p->team->humanControllers > 0 && !Pad(p, kPadTackle) && !Pad(p, kPadBlock);
}

bool markball_wantsToPush(const Player* p) {
  if (!p) return false;
  if (p->controller) return Pad(p, kPadTackle);
  return p->GetAttributeFraction(9, false) >= 0.5f;
}

bool markball_isInContact(const Player* p) {
  if (!p || p->task != kTaskMarkBall || !MARKINST_of(p)) return false;
  const MarkingState& st = Mark(const_cast<Player*>(p))->marking;
  return st.live && st.inContact;
}

void markball_setInstanceSpeed(Player* p, float speed) {
  if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) inst->SetSpeed(speed);
}

bool markball_isCommitted(const Player* p) { return p && p->task == kTaskMarkBall && Mark(const_cast<Player*>(p))->committed; }
bool markball_isSprinting(const Player* p) { return markball_isCommitted(p); }

void markball_announceTouch(std::int32_t ticks, const COORD3& point) {
  const BALL_STATE_DEF& b = BALL_state();
  if (!b.controller) return;
  MarkBallAnnouncement& a = g_announcement;
  a.touchTick = SIM_now() + ticks;
  a.ballAtAnnouncement = b.position;
  a.moveAnnounced = 0;
  a.touchPoint = point;
  float distance = 0;
  AIMATH_distanceAndHeading(&b.position, &point, &distance, &a.touchHeading);
  ForEachMarker([&](Player* q, MarkingState& st) { MARKING_setBallDeadline(&st, q, ticks, point); });
}

void markball_announceMove(std::int32_t ticks, bool force) {
  const Player* c = BALL_state().controller;
  if (!c) return;
  MarkBallAnnouncement& a = g_announcement;
  a.moveAnnounced = 1;
  a.moveTick = SIM_now() + ticks;
  a.moveDirection = Travel(c);
  ForEachMarker([&](Player* q, MarkingState& st) { MARKING_reactToBallEvent(&st, q, force, a.moveDirection, CpuLevel()); });
}

void markball_resetMatch() {
  g_announcement = MarkBallAnnouncement{};
  g_facingBallSpeedMax = ClampTo(Settings::Instance().GetFloat("MOVE_FACING_BALL_SPEED_MAX"), 0, 8.75f);
}

const MarkingState* markball_marking(const Player* p) {
  return p && p->task == kTaskMarkBall ? &Mark(const_cast<Player*>(p))->marking : nullptr;
}

namespace {
// Leaving the task ends the body contact the man's dribble knows of.
void MarkBallExit(Player* p) {
  if (!p) return;
  MarkingState& st = Mark(p)->marking;
  if (st.live && st.inContact) TellDribbleOfContact(st.man, false);
  st.inContact = false;
  TakeOnMan(p, nullptr);
  // The actor goes on with a copy of the instance's locomotion: left on
  // the instance, outside the task nothing would steer him.
  if (MOVERT::MarkingInstance* inst = MARKINST_of(p)) {
    inst->inContact = false;
    const MOVERT::SeqInstPtr next = inst->SnapshotLocomotion();
    if (next && next->GetTypeHash() != MOVERT::SequenceChannel::TypeHash()) {
      p->actor->PlaySequence(next, next->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
    } else if (const MOVERT::MoveGroup* group = OwnGroup(p)) {
      ORBAActor* a = p->actor;
      const MOVERT::SeqInstPtr own = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
          group, MATH_wrapTurns(a->direction - a->facing), a->speed, a->phase);
      if (own) a->PlaySequence(own, a->facing, 0, nullptr, nullptr, 0, 0, 0);
    }
  }
}
}  // namespace

void markball_install() {
  PLAYER_setTaskRoutines(kTaskMarkBall, MarkBallUpdate, MarkBallExit);
  PLAYER_setCommittedToTackleQuery(markball_isCommitted);
}
