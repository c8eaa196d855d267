// The first touch (task 27): entering the touch state, the per-tick update
// with its sub-states, the trap chooser's fixed order of records, the try
// of one record and the launch of a trap as a trap instance, the end of the
// trap animation into the dribble and the stumble.
#include "engine/sim/ball/control/firsttouch.h"

#include <cmath>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/control/contest.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/strike.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/ball/control/trap.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/platform/settings/settings.h"

namespace {

using namespace dribblecontrol;

// The kick attempt's bits that mean a first-time kick was played, and the
// bits of a kick attempt that keep the trap choice going.
constexpr std::uint32_t kKickPlayedBits = 0x20001;
constexpr std::uint32_t kKickGoOnBits = 0x8400;
constexpr std::int32_t kControlAttribute = 4;
// The sliding trap: the ball out within 20 ticks; without a goal coming, a
// deep player needs the nearest opponent farther than 192.
constexpr std::int32_t kSlidingTrapOutTicks = 20;
constexpr float kSlidingTrapClearSq = 36864;
// The slide block: the ball out within 30 ticks, below 32.
constexpr std::int32_t kSlideBlockOutTicks = 30;
constexpr float kSlideBlockBallHeight = 32;
// The waiting computer receiver: slow below this speed, facing the ball
// within 5 degrees, a touch turning him more than 100 degrees, a ready tick
// more than this far ahead; his speed below his top by pressure class.
constexpr float kWaitSlowSpeed = 6.5f;
constexpr float kWaitFacingBall = 0.01388889f;
constexpr float kWaitFarTurn = 0.27777779f;
constexpr std::int32_t kWaitLongBefore = 35;
constexpr float kWaitSpeedBelowTop[3] = {2, 1.5f, 0};
// The stands: a ground ball faster than this may run past the foot stand;
// a first-time kick within this many ticks of the ready tick (foot stand)
// or of a ball above this height (close stand).
constexpr float kDummyBallSpeed = 6;
constexpr std::int32_t kStandKickWindow = 20;
constexpr float kHighKickBall = 48;
// The stand's first-time strike: the side's next touch more than 3 ticks
// ahead of the other side's, the player slower than 1.
constexpr float kStrikeRaceLead = -3;
constexpr float kStrikeStandSpeed = 1;
// The jostled receiver waits while the opponent's ball player is this near.
constexpr float kRetargetNear = 144;
// The task of a player who never takes the loose ball.
constexpr std::int32_t kStandTask = 1;

// Per side: the motion serial of the ball a user gave up (-1 none).
std::int32_t g_releasedSerial[2] = {-1, -1};

TrapReceiverRecord* Recv(const Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  return info ? &info->receiver : nullptr;
}

std::int32_t SubState(const Player* p) {
  const DribblePlayerFields* f = Fields(p);
  return f ? f->subState : -1;
}
void SetSub(Player* p, std::int32_t s) {
  if (DribblePlayerFields* f = Fields(p)) {
    f->subState = s;
    f->counter = 0;
  }
}

// The queued first-time kick; contested lets a near miss with the head be
// played as it is.
bool FirstTimeKickPlayed(Player* p, bool contested = false) {
  return (dribble_tryKick(p, nullptr, contested) & kKickPlayedBits) != 0;
}

bool UserRequested(const Player* p) {
  const TrapReceiverRecord* r = Recv(p);
  return r && r->requestFlag;
}

float WantedHeading(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return 0;
  if (info->receiver.requestFlag) return info->receiver.requestHeading;
  return MATH_wrapTurns(static_cast<float>(trap_octant(info->direction)) * 0.125f);
}

bool StickIdle(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return info && info->receiver.stickDeflection < 1 && !info->receiver.requestFlag && !info->holdActive;
}

// Tries one record; true when it launched.
bool Try(Player* p, const AnimData& record, bool contested) {
  return record.sequence && trap_tryAnim(p, record, contested, nullptr, false) == TRAPTRY_LAUNCHED;
}

// A first-time strike on the incoming ball for the queued kick: above this
// height the strike the chooser picks, else a strike struck off the trap.
bool FirstTimeStrikePlayed(Player* p) {
  return BALL_state().position.y > kHighKickBall ? DRIBBLE_chooseFirstTimeStrike(p) : DRIBBLE_tryFirstTimeTrap(p);
}

// The kick the player has queued after its attempt answered r: whether the
// chooser stops before trapping.
bool QueuedKickBlocks(const Player* p, std::uint32_t r) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return true;
  return info->kickPending && !info->kickStarted && !(r & kKickGoOnBits);
}

// Ends the first touch of every team mate of the player.
void CancelTeamTraps(Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return;
  const std::int32_t side = w->Side(p);
  for (std::int32_t i = 0; i < 11; ++i) {
    Player* q = w->PlayerAt(side, i);
    if (q && q != p && Task(q) == TASK_FIRST_TOUCH) DRIBBLE_exit(q, true);
  }
}

bool TryChestAnims(Player* p, std::int32_t c, const AnimData& last, bool contested) {
  const TrapTables& t = trap_tables();
  const AnimData* F = &t.chest[0];
  const AnimData* Bk = &t.chest[1];
  const AnimData* L = &t.chest[2];
  const AnimData* R = &t.chest[3];
  const AnimData* order[5];
  switch (c) {
    case 1: order[0] = Bk, order[1] = L, order[2] = R, order[3] = &last, order[4] = F; break;
    case 2: order[0] = L, order[1] = &last, order[2] = Bk, order[3] = F, order[4] = R; break;
    case 3: order[0] = R, order[1] = &last, order[2] = Bk, order[3] = F, order[4] = L; break;
    default: order[0] = F, order[1] = &last, order[2] = R, order[3] = L, order[4] = Bk; break;
  }
  for (const AnimData* a : order)
    if (Try(p, *a, contested)) return true;
  return false;
}

bool TryStandingAnims(Player* p, std::int32_t c, std::int32_t variant, bool contested) {
  const TrapTables& t = trap_tables();
  if (c == 0 || c == 1)
    return Try(p, t.standingGround[variant], contested) || Try(p, t.runningFoot[0][variant], contested);
  const AnimData* side = c == 2 ? t.sideStepLeft : t.sideStepRight;
  if (Try(p, side[0], contested) || Try(p, side[1], contested)) return true;
  if (ActorSpeed(p) < 3)
    return Try(p, t.standingGround[variant], contested) || Try(p, t.runningFoot[0][variant], contested);
  return false;
}

bool TryOverheadAnims(Player* p, float turn, bool contested) {
  const BALL_STATE_DEF& b = BALL_state();
  if (MATH_absWrappedTurns(b.travelHeading - Facing(p)) > 0.125f) return false;
  if (BALL_getHeightMax() < 8 || b.groundSpeed < ActorSpeed(p)) return false;
  return Try(p, trap_tables().overhead[turn > 0 ? 0 : 1], contested);
}

const MOVERT::Sequence* BankSequence(const char* name) {
  const MOVERT::AnimBank* bank = MOVERT::MatchBank();
  return bank ? bank->FindSequence(name) : nullptr;
}

}  // namespace

// A ball heading out within 30 ticks while the forecast has it entering the
// goal, low, with the player deep: a slide across its path, on the right
// within 60 degrees (the mirrored straight slide) or within 120 (the 90
// degree one); false when none plays.
bool trap_trySlideBlock(Player* p, bool) {
  const std::int32_t out = REACH_outOfPlayTick();
  if (out < 0 || out > kSlideBlockOutTicks || !BALL_isGoalPredicted()) return false;
  const COORD3 at = Pos(p);
  if (!PITCH_isOnPitch(&at, 0) || trap_depthTest(p) != 1 || BALL_state().position.y >= kSlideBlockBallHeight)
    return false;
  const float side = MATH_wrapTurns(LOCO_headingTo(at, BALL_state().position) - Facing(p));
  const char* name = nullptr;
  bool mirror = false;
  if (side > -0.16666667f && side < 0) {
    name = "6SP_SLIDETACKLE_0";
    mirror = true;
  } else if (side > -0.33333334f && side <= -0.16666667f) {
    name = "6SP_SLIDETACKLE_90L";
  }
  const MOVERT::Sequence* s = name ? BankSequence(name) : nullptr;
  MOVERT::Actor* a = ActorOf(p);
  if (!a || !s || s->GetKind() != MOVERT::kKindCanned) return false;
  MOVERT::SeqInstPtr inst =
      MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(static_cast<const MOVERT::CannedSequence*>(s), 1.0f, 0.0f, mirror);
  if (!inst) return false;
  const bool resume = SubState(p) != 0;
  a->PlaySequence(inst, Facing(p), SEQ_getBlendTimeOf(s), resume ? trap_onApproachResume : nullptr,
                  resume ? p : nullptr, 0, SEQ_getBlendModeOf(s), 0);
  if (resume) SetSub(p, 0);
  return true;
}

namespace {

bool TrySlidingTrap(Player* p, std::int32_t side, bool contested) {
  const std::int32_t out = REACH_outOfPlayTick();
  if (out < 0 || out > kSlidingTrapOutTicks) return false;
  const bool deep = trap_depthTest(p) == 1;
  if (!BALL_isGoalPredicted() || !deep) {
    const Player* toucher = BALL_getToucher();
    DribblePlayers* w = DRIBBLE_players();
    if (!toucher || !w || w->Side(toucher) != w->Side(p)) return false;
    if (LOCO_players()->RawAttributeFraction(p, 6) < 0.9f) return false;
    const COORD3 at = Pos(p);
    if (PITCH_isInPenaltyAreaOfEnd(w->EndIndex(w->Side(p)), &at, 0)) return false;
    if (deep) {
      float distance = 0;
      if (LOCO_players()->NearestOpponent(p, &distance) && distance * distance <= kSlidingTrapClearSq) return false;
    }
  }
  return Try(p, trap_tables().sliding[side], contested);
}

bool TryGridAnims(Player* p, std::int32_t side, std::int32_t fine, std::int32_t variant, bool contested) {
  const TrapTables& t = trap_tables();
  const float v = ActorSpeed(p);
  if (v > 5) {
    if (fine == 0 || fine == 1) {
      if (Try(p, t.behind[fine], contested)) return true;
    } else if (v > 7 && TrySlidingTrap(p, side, contested)) {
      return true;
    }
    if (trap_trySlideBlock(p, contested)) return true;
    return Try(p, t.standingFoot[side][variant], contested) || Try(p, t.runningFoot[side][variant], contested);
  }
  if (trap_trySlideBlock(p, contested)) return true;
  return Try(p, t.runningFoot[side][variant], contested) || Try(p, t.standingFoot[side][variant], contested);
}

// The trap the pending record names, when it was deferred to this tick.
bool TryPending(Player* p, bool contested) {
  TrapReceiverRecord* r = Recv(p);
  if (!r || !r->pendingRecord || r->pendingStamp != SIM_now()) return false;
  const AnimData* rec = r->pendingRecord;
  return trap_tryAnim(p, *rec, contested, nullptr, false) == TRAPTRY_LAUNCHED;
}


// Whether the trap instance is the actor's current instance.
MOVERT::TrapInstance* TrapOf(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  if (!a || !a->CurrentInstance()) return nullptr;
  if (a->CurrentInstance()->GetTypeHash() != MOVERT::TrapInstance::TypeHash()) return nullptr;
  return static_cast<MOVERT::TrapInstance*>(a->CurrentInstance().get());
}

// The opposing side's ball player.
Player* Opponent(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  return w ? TEAM_findBallPlayer(1 - w->Side(p)) : nullptr;
}

bool InApproachRun(const Player* p) {
  return p && Task(p) == TASK_FIRST_TOUCH && SubState(p) == TRAP_SUB_APPROACH && TARGETING_of(p);
}

// The player's offsets from a point along and across a unit ground direction.
void OffsetsFrom(const COORD3& at, const COORD3& point, float nx, float nz, float* along, float* across) {
  const float dx = at.x - point.x, dz = at.z - point.z;
  *along = dx * nx + dz * nz;
  *across = SIM_abs(dx * nz - dz * nx);
}

}  // namespace

// The contest's jostle group by d = wrap(facing - heading to the partner):
// beyond 3/8 turn in size the back group, above 1/8 the right one, at or
// below -1/8 the left one, else the forward one.
const char* trap_contestJostleGroup(float d) {
  d = MATH_wrapTurns(d);
  if (SIM_abs(d) > 0.375f) return "SLOW_MARKING_JOSTLE_BACK_MG";
  if (d > 0.125f) return "SLOW_MARKING_JOSTLE_RIGHT_MG";
  if (d <= -0.125f) return "SLOW_MARKING_JOSTLE_LEFT_MG";
  return "SLOW_MARKING_JOSTLE_FWD_MG";
}

namespace {

// The contest sub-state: a trap ends it, so does a partner who left the
// first touch or a claim that has passed.
void StateContest(DRIBBLE_INFO_DEF* info, Player* p) {
  if (trap_chooseAnim(info, p, trap_isContested(p))) {
    Player* q = info->partner;
    if (q && InBallTask(q) && Info(q)) Info(q)->partner = nullptr;
    info->partner = nullptr;
    return;
  }
  Player* q = info->partner;
  std::int32_t claim = 0;
  const bool claimed = DRIBBLE_getOwnClaim(p, &claim, nullptr);
  if (!q || Task(q) != TASK_FIRST_TOUCH || (claimed && info->receiver.readyTick != 0 && claim < SIM_now())) {
    trap_endContest(p, info);
    DRIBBLE_enterTouchState(p, 0);
    return;
  }
  // Shoulder to shoulder: the jostle group by the side the partner is on,
  // pushed where the offset movement pushes him, else at the partner.
  const TrapReceiverRecord& rr = info->receiver;
  const float toPartner = LOCO_headingTo(Pos(p), Pos(q));
  const float d = MATH_wrapTurns(Facing(p) - toPartner);
  const float pushHeading = rr.pushForce > 0 ? rr.pushDirection : toPartner;
  const float pushAmount = rr.pushForce > 0.5f ? rr.pushForce : 0.5f;
  DRIBBLE_players()->PlayContestJostle(p, trap_contestJostleGroup(d), rr.contestHeading, pushHeading, pushAmount,
                                       rr.pushForce > 0 ? rr.pushForce : 0.0f);
}

// --- sub-states ---------------------------------------------------------------------------

void StateApproach(DRIBBLE_INFO_DEF* info, Player* p, bool contested) {
  if (MOVERT::PlayerTargeting* run = TARGETING_of(p)) {
    if (trap_userRunOnStart(info, p) || trap_userCutBack(info, p)) return;
    // Shoulder to shoulder with the other side's ball player: the defensive
    // jostle, when one fits, takes both off their runs for a while.
    if (Player* o = Opponent(p); o && info->receiver.contestByte && trap_launchOffballJostle(p, o)) return;
    const float toBall = run->GetTicksToTarget();
    if (toBall < 1e6f) {
      const std::int32_t at = SIM_now() + SIM_floatToInt(toBall);
      NEXTTOUCH_claim(p, at, run->GetTarget(), 0);
    }
    run->SetSpeedCap(PLAYER_getMaxSpeed(p));
    trap_chooseAnim(info, p, contested);
    return;
  }
  if (MOVERT::TrapInstance* trap = TrapOf(p)) {
    if (trap->IsJustStarted()) {
      if (FirstTimeKickPlayed(p)) return;
      if (info->receiver.requestFlag) trap->RaiseRequestValue(info->receiver.requestValue);
    }
    return;
  }
  // Back on a plain run group with neither a targeting run nor a trap (the
  // targeting run ended short of the ball, or none could be made): the
  // approach is planned again; left so, he stood on the run group at the
  // brake's limit of 0 beside the ball he had claimed.
  MOVERT::Actor* actor = ActorOf(p);
  if (actor && MOVERT::AsMoveGroupInstance(actor->CurrentInstance().get())) trap_approachRun(info, p);
}

void StateReceive(DRIBBLE_INFO_DEF* info, Player* p, bool contested) {
  if (SIM_now() < info->receiver.readyTick) return;
  if (trap_receivePass(info, p) || trap_chooseAnim(info, p, contested)) return;
  trap_approachRun(info, p);
}

void StateStand(DRIBBLE_INFO_DEF* info, Player* p) {
  if (info->receiver.touchMode == 1) {
    DRIBBLE_enterTouchState(p, 0);
    return;
  }
  if (trap_otherTouchesFirst(p) || SIM_now() < info->receiver.readyTick) return;
  if (info->receiver.standKind == 2) SetSub(p, TRAP_SUB_FOOT_STAND);
  else if (info->receiver.standKind == 4) SetSub(p, TRAP_SUB_CLOSE_STAND);
  const MOVERT::Sequence* s = BankSequence("TRAP_STAND");
  MOVERT::Actor* a = ActorOf(p);
  if (a && s && s->GetKind() == MOVERT::kKindCanned) {
    MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
        static_cast<const MOVERT::CannedSequence*>(s), 1.0f, 0.0f, false);
    if (inst) a->PlaySequence(inst, Facing(p), 4, nullptr, nullptr, 0, 0, 0);
  }
  // The close or foot stand it became acts in the same tick.
  if (SubState(p) != TRAP_SUB_STAND) trap_update(p);
}

// The turning trap toward the side the desired direction lies on, launched
// without an evaluation.
bool TryTurnTrap(Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return false;
  const bool left = MATH_wrapTurns(info->direction - Facing(p)) > 0;
  return _launchTrap(p, trap_tables().turning[left ? 0 : 1]);
}

// Sub-states 3 and 4: standing ready for the close trap (3) or the
// standing ground trap (4). A ground ball that may run past is the dummy
// trap's (4); a first-time kick the dribble code plays takes the ball, a
// high one from the close stand, from the foot stand within 20 ticks of the
// ready tick. A player holding the ball turns with it at the ready tick.
void StateStandTrap(DRIBBLE_INFO_DEF* info, Player* p, const AnimData& record, bool foot) {
  TrapReceiverRecord& r = info->receiver;
  if (trap_userRunOnStart(info, p)) return;
  if (foot && r.receptionMode == 1 && BALL_state().groundSpeed > kDummyBallSpeed &&
      trap_checkForGroundDummyTrap(info, p))
    return;
  if (r.touchMode == 1) {
    DRIBBLE_enterTouchState(p, 0);
    return;
  }
  if (trap_otherTouchesFirst(p)) return;
  const std::int32_t now = SIM_now();
  const bool kickNow = foot ? r.readyTick - now <= kStandKickWindow : BALL_state().position.y > kHighKickBall;
  if (kickNow && FirstTimeStrikePlayed(p)) return;
  if (now < r.readyTick) return;
  if (info->holdActive && TryTurnTrap(p)) return;
  _launchTrap(p, record);
}

// After a defensive jostle: the jostle animation plays out while the
// opponent's ball player stays within 144, then the run onto the ball
// restarts.
void StateRetarget(DRIBBLE_INFO_DEF* info, Player* p) {
  const Player* o = Opponent(p);
  MOVERT::Actor* a = ActorOf(p);
  const bool canned = a && a->CurrentInstance() &&
                      a->CurrentInstance()->GetTypeHash() == MOVERT::CannedSequenceInstance::TypeHash();
  if (o && canned && MATH_distanceXZ(Pos(p), Pos(o)) <= kRetargetNear) return;
  trap_restartTargeting(p, 0);
  info->receiver.standKind = 1;
}

// A computer receiver waiting for the ball: he gives up waiting for a
// touch that turns him far or that he stands ready for long before it, and
// runs below his top speed by how little the touch is pressed.
void StateWait(DRIBBLE_INFO_DEF* info, Player* p, bool contested) {
  if (trap_chooseAnim(info, p, contested) || trap_otherTouchesFirst(p)) return;
  const std::int32_t now = SIM_now();
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  if (info->receiver.touchMode == 1) {
    const float d = MATH_absWrappedTurns(info->direction - ActorTravel(p));
    const bool slowFacing = ActorSpeed(p) < kWaitSlowSpeed && (!st || st->speedLimit < kWaitSlowSpeed) &&
                            MATH_absWrappedTurns(LOCO_headingTo(Pos(p), BALL_state().position) - Facing(p)) <
                                kWaitFacingBall;
    if ((d > kWaitFarTurn || slowFacing) && info->receiver.readyTick - now > kWaitLongBefore) {
      DRIBBLE_enterTouchState(p, 0);
      return;
    }
  }
  if (st) st->speedLimit = PLAYER_getMaxSpeed(p) - kWaitSpeedBelowTop[trap_pressureClass(p)];
  if (now >= info->receiver.readyTick) DRIBBLE_enterTouchState(p, 0);
}

// The user's run on with the ball: his own move group at his speed and
// direction, sub-state 11.
void StartRunOn(Player* p) {
  MOVERT::Actor* actor = ActorOf(p);
  const MOVERT::Sequence* g = DRIBBLE_players()->OwnMoveGroup(p);
  if (actor && g && g->GetKind() == MOVERT::kKindMoveGroup) {
    MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        static_cast<const MOVERT::MoveGroup*>(g), MATH_wrapTurns(ActorTravel(p) - Facing(p)), ActorSpeed(p), 0.0f);
    if (run) actor->PlaySequence(run, Facing(p), 10, nullptr, nullptr, 0, 0, 0);
  }
  SetSub(p, TRAP_SUB_RUN_ON);
}

}  // namespace

std::int32_t DribblePlayers::AttributeGrade(const Player* p, std::int32_t index) {
  const float v = AttributeFraction(p, index) * 100;
  const Settings& s = Settings::Instance();
  if (v >= static_cast<float>(s.GetIntOr("ATTRIBUTE_EX", 95))) return 3;
  if (v >= static_cast<float>(s.GetIntOr("ATTRIBUTE_GOOD", 90))) return 2;
  if (v >= static_cast<float>(s.GetIntOr("ATTRIBUTE_AVG", 60))) return 1;
  return 0;
}

float trap_sequenceTurn(const MOVERT::Sequence* s) {
  const MOVERT::SequenceTag* t = s ? s->FindWindowTag() : nullptr;
  return t ? t->F32(4) : 0.0f;
}

// --- task 27 ---------------------------------------------------------------------------------

void trap_enterTask(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayers* w = DRIBBLE_players();
  if (!info || !w) return;
  const std::int32_t task = Task(p);
  if (task == TASK_DRIBBLE) {
    const DRIBBLE_INFO_DEF saved = *info;
    w->SetTask(p, TASK_FIRST_TOUCH, 0, false);
    *info = saved;
    info->trapLaunched = 0;
  } else if (task == TASK_FIRST_TOUCH) {
    // Entered again: the task's enter hands his animation over once more.
    DRIBBLE_taskEnter(p);
  } else {
    w->SetTask(p, TASK_FIRST_TOUCH, 0, false);
    info->exitRequested = 0;
    // A let-run armed for an earlier ball does not carry over.
    if (info->receiver.letRunArmed) info->receiver.receptionMode = 0;
    info->receiver.letRunArmed = 0;
    info->deke.lastStickDirection = -50.0f;
    // His last kick's request (started, so locked) must not refuse the
    // kicks he asks for at this ball.
    if (KickRequestSlot* slot = KICKREQ_getSlot(p)) slot->Reset();
  }
  info->startTick = SIM_now();
  BALL_state().touchPending = 1;
  if (!BALL_state().controller) BALL_setController(p);
}

namespace {
// An animation the touch state cuts short: category 41, or category 1 with
// flag bit 20 or 22 in its first 9 ticks or last 3.
constexpr std::int32_t kCutShortCategory = 41;
constexpr std::uint32_t kCutShortFlags = 0x500000;
constexpr float kCutShortLeft = 3, kCutShortPlayed = 9;
}  // namespace

std::int32_t DRIBBLE_enterTouchState(Player* p, std::int32_t delay) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !ActorOf(p)) return delay;
  CancelTeamTraps(p);
  trap_enterTask(p);
  info = Info(p);
  TrapReceiverRecord& r = info->receiver;
  r.restart = 0;
  MOVERT::Actor* a = ActorOf(p);
  const MOVERT::SeqInstPtr& n = a->CurrentInstance();
  r.readyTick = SIM_now();
  // Whatever the animation's end handler would have started belongs to the
  // task he leaves: it is taken off unless a move group just runs on.
  const std::uint32_t kind = n ? n->GetTypeHash() : 0;
  const MOVERT::Sequence* s = n ? n->GetSequence() : nullptr;
  const bool canned = kind == MOVERT::CannedSequenceInstance::TypeHash();
  const bool freshOrEnding = n && (n->GetRemainingTime() < kCutShortLeft || n->GetTime() < kCutShortPlayed);
  // A flagged category-1 animation near either end is cut short whatever
  // instance plays it; category 41 only as a canned one.
  if (s && ((canned && s->category == kCutShortCategory) ||
            (freshOrEnding && s->category == 1 && (s->flags & kCutShortFlags)))) {
    a->SetEndHandler(nullptr, nullptr);
    r.restart = 1;
  } else if (n && n->GetTime() > 0 && s && s->category != 16 && s != BankSequence("TRAP_STAND") &&
             (canned || kind == MOVERT::ContactPoleInstance::TypeHash())) {
    // It plays out: he may take the ball from its end on.
    a->SetEndHandler(nullptr, nullptr);
    const float left = n->GetRemainingTime();
    if (left < 1e6f) r.readyTick = SIM_now() + SIM_floatToInt(left);
  } else if (kind != MOVERT::MoveGroupInstance::TypeHash()) {
    a->SetEndHandler(nullptr, nullptr);
    r.restart = 1;
  }
  if (DribblePlayers* w = DRIBBLE_players()) {
    const std::int32_t side = w->Side(p);
    if (side == 0 || side == 1) g_releasedSerial[side] = -1;
  }
  // The trap-active flag stays: a receiver whose launched trap is entered
  // again (his own run met the ball first) is still trapping until his first
  // touch ends.
  r.touchValue = 0;
  r.pendingRecord = nullptr;
  r.requestClosed = 0;
  r.runGroupPending = 1;
  SetSub(p, TRAP_SUB_RECEIVE);
  if (DribblePlayerFields* f = Fields(p)) f->touchSerial = BALL_state().motionSerial;
  info->ballSerial = BALL_state().motionSerial;
  info->touchStateDeadline = SIM_now() + delay;
  return delay;
}

void trap_update(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  if (!info || !f) return;
  trap_planIntercept(p, info);
  const BALL_STATE_DEF& ball = BALL_state();
  if (info->ballSerial != ball.motionSerial) {
    const float vy = ball.velocity.y < 0 ? -ball.velocity.y : ball.velocity.y;
    if (BALL_getToucher() == p && vy < 8) DRIBBLE_enterTouchState(p, 0);
    else DRIBBLE_exit(p, true);
    return;
  }
  if (dribble_runExitTimer(p)) return;
  trap_autoSwitchCheck(p, info);
  // The dribble's arbitration sends a challenger and takes the stick (or,
  // without one, the run's own heading) as the desired direction; turning
  // it to the ball instead aimed a computer receiver's touch back along the
  // ball's path.
  if (!dribble_arbitrate(p)) return;
  if (info->holdActive) info->direction = info->holdDirection;
  info->receiver.stickDeflection = DRIBBLE_players()->StickMagnitude(p);
  // Contest detection: two opponents meeting the ball together are linked.
  const bool sameTime = trap_isContestSameTime(p);
  if (!sameTime) info->receiver.contestByte = trap_isShoulderContest(p, info) ? 1 : 0;
  if (!info->receiver.contestByte && sameTime) {
    if (!info->partner) trap_startContest(info, p);
    else if (f->subState == TRAP_SUB_CONTEST) trap_staticJostle(p);
  } else if (info->partner && f->subState == TRAP_SUB_CONTEST) {
    trap_staticJostle(p);
  }
  DRIBBLE_stickTick(p);
  info->receiver.touchline = trap_nearTouchline(p, info->receiver.requestFlag != 0) ? 1 : 0;
  const bool contested = f->subState == TRAP_SUB_APPROACH ? trap_isContested(p) : false;
  switch (f->subState) {
    case TRAP_SUB_APPROACH: StateApproach(info, p, contested); break;
    case TRAP_SUB_STAND: StateStand(info, p); break;
    case TRAP_SUB_CLOSE_STAND: StateStandTrap(info, p, trap_tables().closeTrap[0], false); break;
    case TRAP_SUB_FOOT_STAND:
      StateStandTrap(info, p, trap_tables().standingGround[UserRequested(p) ? 1 : 0], true);
      break;
    case TRAP_SUB_RECEIVE: StateReceive(info, p, contested); break;
    case TRAP_SUB_WAIT: StateWait(info, p, contested); break;
    case TRAP_SUB_CONTEST: StateContest(info, p); break;
    case TRAP_SUB_STUMBLE: trap_stateStumble(info, p); break;
    case TRAP_SUB_RETARGET: StateRetarget(info, p); break;
    case TRAP_SUB_RUN_ON: trap_stateRunOn(info, p); break;
    default: break;
  }
  ++f->counter;
}

std::int32_t TRAP_touchDelayLeft(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || Task(p) != TASK_FIRST_TOUCH) return 0;
  const std::int32_t left = info->touchStateDeadline - SIM_now();
  return left > 0 ? left : 0;
}

bool TRAP_isStandingTouch(const Player* p) {
  const MOVERT::Actor* a = ActorOf(p);
  const MOVERT::Sequence* stand = BankSequence("TRAP_STAND");
  return a && stand && a->CurrentInstance() && a->CurrentInstance()->GetSequence() == stand;
}

bool trap_otherTouchesFirst(Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return false;
  // A pass of kind 2 to a runner faster than 7 is his to take.
  if (b.passKind == 2 && b.passSerial == b.motionSerial && ActorSpeed(p) > 7) return false;
  const Player* who = nullptr;
  std::int32_t tick = 0;
  if (!BALL_getNextTouch(&who, &tick, nullptr, false) || !who || who == p) return false;
  std::int32_t own = 0;
  if (!DRIBBLE_getOwnClaim(p, &own, nullptr)) return false;
  if (tick > own - 6) return false;
  DRIBBLE_enterTouchState(p, 0);
  return true;
}

void trap_requestDirection(Player* p, float heading, std::int32_t value) {
  TrapReceiverRecord* r = Recv(p);
  if (!r || Task(p) != TASK_FIRST_TOUCH || r->requestClosed) return;
  if (r->requestFlag && SIM_now() - r->requestTick < 3 &&
      MATH_absWrappedTurns(heading - r->requestHeading) > 0.25f)
    return;
  r->requestHeading = MATH_wrapTurns(heading);
  r->requestFlag = 1;
  r->requestTick = SIM_now();
  r->requestValue = value;
  trap_checkRequestTurn(p);
}

std::int32_t trap_sideOf(const Player* p, const Player* other) {
  const float d = MATH_wrapTurns(LOCO_headingTo(Pos(p), Pos(other)) - Facing(p));
  if (d > 0.375f || d < -0.375f) return 1;
  if (d > 0.125f) return 3;
  if (d < -0.125f) return 2;
  return 0;
}

void trap_checkRequestTurn(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || info->receiver.requestHandled || !info->partner || trap_sideOf(p, info->partner) == 0) return;
  info->receiver.requestHandled = 1;
  DRIBBLE_stopPartner(p);
}

const MOVERT::Sequence* DribblePlayers::OwnMoveGroup(const Player*) { return nullptr; }
void DribblePlayers::RunOnToForecast(Player* p) {
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  if (!st) return;
  float speed = 0, heading = 0;
  trap_userMovement(p, &speed, &heading);
  st->moveTarget = speed > 0 ? LOCO_along(Pos(p), kRunOnCarrot, heading) : Pos(p);
  st->hasMoveTarget = 1;
  st->speedLimit = speed > 0 ? (speed < st->maxSpeed ? speed : st->maxSpeed) : 0;
}

bool trap_padTowardBall(const Player* p) {
  const COORD3 ball = BALL_state().position;
  float stick = 0;
  if (MATH_distanceXZ(Pos(p), ball) > kRunOnTowardBallReach || !DRIBBLE_players()->StickDirection(p, &stick))
    return false;
  return MATH_absWrappedTurns(LOCO_headingTo(Pos(p), ball) - stick) <= kRunOnTowardBall;
}

bool trap_userRunOnStart(DRIBBLE_INFO_DEF* record, Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  float stick = 0;
  // A centred stick asks for nothing: the run onto the ball goes on.
  if (!record || !w || !w->IsUser(p) || !w->StickDirection(p, &stick) || trap_padTowardBall(p)) return false;
  StartRunOn(p);
  return true;
}

bool trap_userCutBack(DRIBBLE_INFO_DEF* record, Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!record || !w || !w->IsUser(p)) return false;
  const std::int32_t side = w->Side(p);
  if (w->TeamInPhaseZero(side)) return false;
  const std::int32_t now = SIM_now();
  if (now - record->receiver.requestTick < kCutBackRequestGap) return false;
  COORD3 touch{0, 0, 0};
  if (!DRIBBLE_getOwnClaim(p, nullptr, &touch)) return false;
  const COORD3 at = Pos(p);
  const float toTouch = MATH_wrapTurns(record->direction - LOCO_headingTo(at, touch));
  const float toBall = MATH_wrapTurns(record->direction - LOCO_headingTo(at, BALL_state().position));
  if (SIM_abs(toTouch) <= kCutBackStraight && SIM_abs(toBall) <= kCutBackStraight) return false;
  if (trap_raceRatio(p) < kCutBackRaceRatio) {
    trap_releaseBallForSide(side, record->ballSerial);
    record->ballSerial = -1;
    return true;
  }
  const std::int32_t out = REACH_outOfPlayTick();
  if (out < 0 || out > kCutBackOutOfPlay || SIM_abs(toTouch) <= kCutBackTurn) return false;
  const BALL_STATE_DEF& b = BALL_state();
  auto theirs = [&](const Player* q) { return q && w->Side(q) != side; };
  if (!theirs(b.possessor) && !theirs(b.lastPossessor) && !theirs(b.lastKicker)) return false;
  StartRunOn(p);
  return true;
}

void trap_steerRunOn(Player* p) {
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  if (!st) return;
  const COORD3 at = Pos(p);
  float stick = 0;
  if (!DRIBBLE_players()->StickDirection(p, &stick) ||
      MATH_absWrappedTurns(LOCO_headingTo(at, BALL_state().position) - stick) > kRunOnStopTurn) {
    st->speedLimit = 0;
    return;
  }
  float speed = 0, heading = 0;
  trap_userMovement(p, &speed, &heading);
  st->moveTarget = LOCO_along(at, kRunOnCarrot, heading);
  st->hasMoveTarget = 1;
  st->targetFacing = heading;
  st->speedLimit = speed < st->maxSpeed ? speed : st->maxSpeed;
}

void trap_stateRunOn(DRIBBLE_INFO_DEF* record, Player* p) {
  if (trap_chooseAnim(record, p, false)) return;
  DribblePlayers* w = DRIBBLE_players();
  if (!w->IsUser(p) || trap_padTowardBall(p)) {
    DRIBBLE_enterTouchState(p, 0);
    return;
  }
  record->receiver.runOnValue += kRunOnGrowth;
  const DribblePlayerFields* f = Fields(p);
  if (f && f->counter < kRunOnSteerSteps) trap_steerRunOn(p);
  else w->RunOnToForecast(p);
}

std::int32_t DribblePlayers::SideControllerCount(std::int32_t) { return 0; }
bool DribblePlayers::FirstUserAutoSwitchLevel(std::int32_t, float*) { return false; }
bool DribblePlayers::PassEstimate(const Player*, float*, bool*, float*) { return false; }
void DribblePlayers::AutoSwitchTo(Player*) {}

void trap_autoSwitchCheck(Player* p, const DRIBBLE_INFO_DEF* record) {
  DribblePlayers* w = DRIBBLE_players();
  const DribblePlayerFields* f = Fields(p);
  if (!w || !record || !f || w->IsUser(p) || record->ballSerial != BALL_state().motionSerial) return;
  const std::int32_t side = w->Side(p);
  const std::int32_t controllers = w->SideControllerCount(side);
  if (controllers < 1) return;
  float c = kAutoSwitchDefault, level = 0;
  if (controllers == 1 && w->FirstUserAutoSwitchLevel(side, &level)) c = 100 * level;
  float r = 0, b = 0;
  bool success = false;
  bool toHim = false;
  if (w->PassEstimate(p, &r, &success, &b)) {
    if (success)
      toHim = r < c + kAutoSwitchReachSlack && (r <= b || (b > 0 && c / 10 >= (r - b) / b));
    else
      toHim = f->counter > kAutoSwitchFlaglessWait || c + kAutoSwitchFlaglessSlack > r;
  } else {
    const float wait = kAutoSwitchWaitBase - c > kAutoSwitchWaitMin ? kAutoSwitchWaitBase - c : kAutoSwitchWaitMin;
    toHim = static_cast<float>(f->counter) > wait;
  }
  if (toHim) w->AutoSwitchTo(p);
}

MOVERT::SeqInstPtrRet trap_onAnimEnd(MOVERT::Actor*, const MOVERT::SeqInstPtr& current, float* facing, float*,
                                     int*, void**, void* handlerData) {
  Player* p = static_cast<Player*>(handlerData);
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!p || !info) return MOVERT::SeqInstPtrRet();
  const bool isTrap = current && current->GetTypeHash() == MOVERT::TrapInstance::TypeHash();
  auto* trap = isTrap ? static_cast<MOVERT::TrapInstance*>(current.get()) : nullptr;
  const MOVERT::Sequence* s = current ? current->GetSequence() : nullptr;
  const bool noFollow = s && s->category == 28 && (s->flags & 0x2);
  if (trap && trap->IsOnBallLine() && info->ballSerial == BALL_state().motionSerial && !noFollow &&
      InBallTask(p)) {
    // The dribble takes over: its instance is played once this handler
    // returns, on the trap's follow-on group, after its extra ticks; a
    // user's trap runs on at his full speed.
    dribble_startRun(p, dribble_followOnGroup(s), 0, static_cast<float>(trap->ExtraTicks()), trap->UserDirected());
    BALL_state().touchPending = 0;
    return MOVERT::SeqInstPtrRet();
  }
  if (facing) *facing = Facing(p);
  MOVERT::SeqInstPtrRet next = current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
  if (InBallTask(p)) {
    DRIBBLE_enterTouchState(p, 0);
    info->receiver.requestFlag = 0;
    info->receiver.requestClosed = 1;
  }
  return next;
}

// --- the chooser -----------------------------------------------------------------------------

bool trap_chooseAnim(DRIBBLE_INFO_DEF* info, Player* p, bool contested) {
  if (!info || !ActorOf(p)) return false;
  const TrapTables& t = trap_tables();
  const BALL_STATE_DEF& ball = BALL_state();
  TrapReceiverRecord& r = info->receiver;
  // A ball that may run on is handed on to the touch state; a ground ball
  // the receiver lets run is the dummy trap's.
  if (r.receptionMode == 2 && !r.handOn) {
    r.handOn = 1;
    info->partner = nullptr;
    DRIBBLE_enterTouchState(p, kHandOnDelay);
    return false;
  }
  if (r.receptionMode == 1 && ball.groundSpeed > 6) {
    r.dummy = 0;
    return trap_checkForGroundDummyTrap(info, p);
  }
  if (!r.requestFlag && !r.handOn && trap_shouldLetRun(p)) {
    r.dummy = 0;
    return trap_checkForGroundDummyTrap(info, p);
  }
  COORD3 F8 = ball.position;
  BALL_forecastGetPosition(8, true, &F8, nullptr);
  const COORD3 at = Pos(p);
  const float d8 = MATH_distanceXZ(at, F8);
  trap_aimInsidePitch(p);
  const std::int32_t variant = UserRequested(p) ? 1 : 0;
  const float v = ActorSpeed(p);
  bool launched = false;
  if (v < 3) {
    // Well ahead of the other side in the race to the ball, a player at a
    // stand strikes it first time.
    DribblePlayers* w = DRIBBLE_players();
    if (w && w->BallRaceMargin(w->Side(p)) < kStrikeRaceLead && v < kStrikeStandSpeed && FirstTimeStrikePlayed(p))
      return true;
    const std::uint32_t kick = dribble_tryKick(p, nullptr, false);
    if (kick & kKickPlayedBits) return true;
    if (QueuedKickBlocks(p, kick) || trap_isPathBlocked(p) || d8 > 240) return false;
    const std::int32_t c = trap_facingClass(p);
    if (TryStandingAnims(p, c, variant, contested)) return true;
    const AnimData& last = StickIdle(p) ? t.deadBall : t.closeTrap[variant];
    launched = TryChestAnims(p, c, last, contested);
  } else {
    const std::uint32_t kick = dribble_tryKick(p, nullptr, false);
    if (kick & kKickPlayedBits) return true;
    if (QueuedKickBlocks(p, kick) || trap_isPathBlocked(p) || d8 > 240) return false;
    const std::int32_t c = trap_facingClass(p);
    float dist = 0;
    const Player* o = LOCO_players() ? LOCO_players()->NearestOpponent(p, &dist) : nullptr;
    if (c == 1) {
      launched = Try(p, t.backPedal, contested);
    } else if (c == 2 || c == 3) {
      const AnimData* side = c == 2 ? t.sideStepLeft : t.sideStepRight;
      launched = Try(p, side[2], contested) || Try(p, side[3], contested) || Try(p, side[4], contested) ||
                 Try(p, side[0], contested) || Try(p, side[1], contested);
    } else {
      if (o) {
        const COORD3 op = Pos(o);
        if (MATH_absWrappedTurns(LOCO_headingTo(op, F8) - LOCO_headingTo(op, at)) > 0.33333334f) return false;
      }
      std::int32_t side = 0, fine = 2;
      trap_ballSide(p, &side, &fine);
      launched = TryOverheadAnims(p, MATH_wrapTurns(LOCO_headingTo(at, ball.position) - Facing(p)), contested);
      if (!launched && fine == 2 && BALL_getHeightMax() > 8) {
        const AnimData* order[4];
        if (v > 5) {
          order[0] = &t.loftedA[side][variant], order[1] = &t.loftedB[side][variant];
          order[2] = &t.loftedC[side][variant], order[3] = &t.loftedD[side][variant];
        } else {
          order[0] = &t.loftedC[side][variant], order[1] = &t.loftedD[side][variant];
          order[2] = &t.loftedA[side][variant], order[3] = &t.loftedB[side][variant];
        }
        for (const AnimData* a : order)
          if (!launched) launched = Try(p, *a, contested);
      }
      if (!launched) launched = TryGridAnims(p, side, fine, variant, contested);
    }
  }
  if (launched) return true;
  const float hmax = BALL_getHeightMax();
  if (ball.groundSpeed > 10 || (v < 3 && hmax > 32 && (ball.groundSpeed > 10 || hmax < 64))) {
    if (Try(p, t.tight[variant], contested) || Try(p, t.closeGround, contested)) return true;
  }
  return TryPending(p, contested);
}

std::int32_t trap_tryAnim(Player* p, const AnimData& record, bool contested, float* excess, bool checkDirection) {
  TrapReceiverRecord* r = Recv(p);
  if (!r) return TRAPTRY_FAILED;
  if (r->pendingRecord && r->pendingStamp == SIM_now() + 1) return TRAPTRY_OTHER_PENDING;
  TrapEval e;
  const std::int32_t fit = trap_evaluate(p, record, false, &e, 0);
  if (excess) *excess = e.excess;
  if (fit != TRAPEVAL_FITS) {
    if (r->pendingRecord == &record) r->pendingRecord = nullptr;
    return fit;
  }
  if (checkDirection && !trap_turnFits(p, record, e.heightRatio)) return TRAPTRY_TURN_MISMATCH;
  if (SubState(p) != TRAP_SUB_RECEIVE) {
    TrapEval later;
    if (trap_evaluate(p, record, false, &later, 1) == TRAPEVAL_FITS &&
        SIM_abs(later.angleError) <= SIM_abs(e.angleError) && SIM_abs(later.reach) < SIM_abs(e.reach)) {
      r->pendingRecord = &record;
      r->pendingStamp = SIM_now() + 1;
      return TRAPTRY_DEFERRED;
    }
  }
  if (trap_isHeaderBlip(p)) {
    r->blip = 1;
    DRIBBLE_enterTouchState(p, 20);
    return TRAPTRY_BLIP;
  }
  if (FirstTimeKickPlayed(p, contested) || _launchTrap(p, record)) return TRAPTRY_LAUNCHED;
  return TRAPTRY_FAILED;
}

bool trap_turnFits(const Player* p, const AnimData& record, float heightRatio) {
  if (record.animKind != ANIMKIND_COMPOSITE_LIST) return true;
  const float turn = MATH_wrapTurns(WantedHeading(p) - trap_recordHeading(p, record));
  return CONTACT_playedSequence(record, heightRatio, turn) != nullptr;
}

const MOVERT::Sequence* trap_pickListMember(const AnimData& record, float turn, float, bool stickIdle) {
  const MOVERT::Sequence* s = record.sequence;
  if (!s || s->GetKind() != MOVERT::kKindList) return s;
  const auto* list = static_cast<const MOVERT::SequenceList*>(s);
  const MOVERT::Sequence* best = nullptr;
  float bestError = 0.125f;
  for (int i = 0; i < list->memberCount; ++i) {
    const MOVERT::Sequence* m = list->members[i];
    if (!m) continue;
    if (m->category == 5 && (m->flags & 0x100)) {
      if (stickIdle) return m;
      continue;
    }
    const float err = SIM_abs(MATH_wrapTurns(trap_sequenceTurn(m) - turn));
    if (err < bestError) {
      bestError = err;
      best = m;
    }
  }
  return best;
}

std::int32_t trap_depthTest(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return -1;
  const std::int32_t side = w->Side(p);
  float line = 0, otherSign = 0;
  if (!w->OffsideLine(1 - side, &line, &otherSign)) return -1;
  return (w->EndIndex(side) == 1) == (Pos(p).z >= line) ? 1 : 0;
}

std::int32_t trap_earliestOtherClaim(Player* p, std::int32_t tick) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return -1;
  const std::int32_t now = SIM_now();
  for (std::int32_t side = 0; side < 2; ++side) {
    for (std::int32_t i = 0; i < 11; ++i) {
      Player* q = w->PlayerAt(side, i);
      if (!q || q == p) continue;
      std::int32_t claim = 0;
      const DRIBBLE_INFO_DEF* qi = Info(q);
      if (Task(q) == TASK_DRIBBLE) {
        if (!DRIBBLE_getOwnClaim(q, &claim, nullptr)) claim = 0;
      } else if (Task(q) == TASK_FIRST_TOUCH && qi && qi->trapLaunched) {
        claim = qi->receiver.readyTick;
      } else {
        continue;
      }
      if (claim >= now && claim <= tick) return tick - claim;
      if (claim > 0 && claim < now) DRIBBLE_exit(q, true);
    }
  }
  return -1;
}

std::int32_t trap_opponentSide(const Player* p, float heading) {
  float dist = 0;
  const Player* o = LOCO_players() ? LOCO_players()->NearestOpponent(p, &dist) : nullptr;
  if (!o || dist > 320) return 0;
  const float d = MATH_wrapTurns(LOCO_headingTo(Pos(p), Pos(o)) - heading);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

bool trap_isPathBlocked(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return false;
  const COORD3 a = Pos(p), b = BALL_state().position;
  const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
  if (len2 <= 0) return false;
  for (std::int32_t side = 0; side < 2; ++side) {
    for (std::int32_t i = 0; i < 11; ++i) {
      const Player* q = w->PlayerAt(side, i);
      if (!q || q == p || !ActorOf(q)) continue;
      const COORD3 c = Pos(q);
      if (SIM_abs(c.x - a.x) > 64 || SIM_abs(c.z - a.z) > 64) continue;
      const float u = ((c.x - a.x) * dx + (c.z - a.z) * dz) / len2;
      if (u <= 0 || u >= 1) continue;
      const float px = a.x + u * dx - c.x, pz = a.z + u * dz - c.z;
      if (px * px + pz * pz < 24.0f * 24.0f) return true;
    }
  }
  return false;
}

bool trap_shouldLetRun(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!w || !info || w->IsUser(p) || w->AttributeFraction(p, kControlAttribute) < 0.9f) return false;
  const BALL_STATE_DEF& b = BALL_state();
  if (BALL_getHeightMax() > 28 || b.groundSpeed < 6 || b.groundSpeed > 8) return false;
  const COORD3 at = Pos(p);
  if (PITCH_isInAnyPenaltyArea(&at)) return false;
  const std::int32_t out = REACH_outOfPlayTick();
  if (out >= 0 && out <= 60) return false;
  COORD3 F40{};
  if (!BALL_forecastGetPosition(40, true, &F40, nullptr)) return false;
  const float wanted = MATH_wrapTurns(static_cast<float>(trap_octant(info->direction)) * 0.125f);
  if (MATH_absWrappedTurns(b.travelHeading - wanted) > 0.06944445f) return false;
  if (MATH_absWrappedTurns(b.travelHeading - Facing(p)) < 0.22222222f) return false;
  const std::int32_t other = 1 - w->Side(p);
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* o = w->PlayerAt(other, i);
    if (!o || !ActorOf(o)) continue;
    const COORD3 q = Pos(o);
    if (SIM_abs(q.x - F40.x) < 312 && SIM_abs(q.z - F40.z) < 312) return false;
  }
  return true;
}

void TRAP_armSpecialTouch(Player* p) {
  TrapReceiverRecord* r = Recv(p);
  if (!r || Task(p) != TASK_FIRST_TOUCH) return;
  r->receptionMode = BALL_state().position.y > kLetRunHighBall ? 2 : 1;
  r->letRunArmed = 1;
  r->letRunTick = SIM_now();
}

void TRAP_cancelSpecialTouch(Player* p) {
  TrapReceiverRecord* r = Recv(p);
  if (!r || Task(p) != TASK_FIRST_TOUCH || !r->letRunArmed) return;
  if (SIM_now() - r->letRunTick >= kLetRunCancelTicks) return;
  r->receptionMode = 0;
  r->letRunArmed = 0;
}

void trap_checkBallPassed(DRIBBLE_INFO_DEF* info, Player* p) {
  COORD3 F9 = BALL_state().position, F10 = F9;
  BALL_forecastGetPosition(9, true, &F9, nullptr);
  BALL_forecastGetPosition(10, true, &F10, nullptr);
  const COORD3 at = Pos(p);
  if (!(MATH_distanceXZ(at, F9) < MATH_distanceXZ(at, F10))) return;
  info->receiver.handOn = 1;
  info->touchStateDeadline = SIM_now() + kHandOnDelay;
  info->partner = nullptr;
  DRIBBLE_enterTouchState(p, kHandOnDelay);
}

bool trap_checkForGroundDummyTrap(DRIBBLE_INFO_DEF* info, Player* p) {
  if (!info) return false;
  COORD3 F9 = BALL_state().position;
  BALL_forecastGetPosition(9, true, &F9, nullptr);
  const COORD3 at = Pos(p);
  if (MATH_distanceXZ(at, F9) > 160) return false;
  // The dummy animations are picked by a sub-category and variant the bank
  // records do not carry, so no dummy animation is played: the ball runs
  // past the receiver on the pass line, else is handed on once it goes away.
  const BALL_STATE_DEF& b = BALL_state();
  const COORD3 K = b.forecast.launchPosition, B = b.position;
  const float lx = B.x - K.x, lz = B.z - K.z, len2 = lx * lx + lz * lz;
  const float t = len2 > 0 ? ((at.x - K.x) * lx + (at.z - K.z) * lz) / len2 : 0.0f;
  if (t > 0 && t < 1) info->receiver.receptionMode = 0;
  else trap_checkBallPassed(info, p);
  return false;
}

namespace {
// Within [-0.25, 0.25): a facing taken modulo a half turn.
float FoldHalfTurn(float t) { return t - 0.5f * std::floor((t + 0.25f) / 0.5f); }
float Max0(float x) { return x > 0 ? x : 0.0f; }
constexpr float kAltSequenceSpread = 0.125f;
constexpr float kMemberEase = 0.125f;
constexpr std::int32_t kSprintControl = 11;
}  // namespace

bool _launchTrap(Player* p, const AnimData& rec) {
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::Actor* actor = ActorOf(p);
  if (!info || !actor || !rec.sequence || !rec.contactTag) return false;
  TrapReceiverRecord& r = info->receiver;
  float W = WantedHeading(p);
  const float H0 = trap_recordHeading(p, rec);
  bool keep = false;
  if (!r.requestFlag && rec.animKind == ANIMKIND_COMPOSITE_LIST && rec.travelDistance > 8 &&
      BALL_state().groundSpeed > 9) {
    W = H0;
    keep = true;
  }
  float T = MATH_wrapTurns(W - H0);
  const ContactTagValues tag = ANIMDATA_contact(rec);
  const std::int32_t d = tag.ticks > 0 ? tag.ticks : 0;
  COORD3 B = BALL_state().position;
  BALL_forecastGetPosition(d, true, &B, nullptr);
  const MOVERT::Sequence* played = rec.sequence;
  if (rec.animKind == ANIMKIND_LIST) {
    if (SIM_abs(T) > 0.44444445f) {
      const std::int32_t side = trap_opponentSide(p, H0);
      if (side != 0) T = side > 0 ? -SIM_abs(T) : SIM_abs(T);
    }
    played = trap_pickListMember(rec, T, 0, StickIdle(p));
    if (!played) return false;
  } else if (rec.animKind == ANIMKIND_COMPOSITE_LIST) {
    // The other leg's (or the mirrored) sequence when the facing he wants
    // and the record's own, both taken modulo a half turn, lie apart.
    AnimData use = rec;
    const LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
    if (rec.altSequence && st &&
        SIM_abs(FoldHalfTurn(FoldHalfTurn(st->targetFacing) - FoldHalfTurn(rec.endFacing))) > kAltSequenceSpread)
      use.sequence = rec.altSequence;
    TrapEval e;
    trap_evaluate(p, use, true, &e, 0);
    played = CONTACT_playedSequence(use, e.heightRatio, T);
    // A phase-matched member turns too far: the pole's turn comes an eighth
    // of a turn nearer straight on and its member is taken instead.
    if (played && played->category == 6 && (played->flags & 0x100)) {
      const float eased = T > 0 ? Max0(T - kMemberEase) : -Max0(-T - kMemberEase);
      played = CONTACT_playedSequence(use, e.heightRatio, eased);
    }
    if (!played) return false;
  } else if (rec.animKind == ANIMKIND_BLENDED) {
    played = CONTACT_playedSequence(rec, 0, T);
  }
  if (!played || played->GetKind() != MOVERT::kKindCanned) return false;
  if (trap_earliestOtherClaim(p, d + SIM_now() + 2) > 3) return false;
  // The root that puts the ball on the contact tag; the player's root is
  // brought there over the ticks to the contact.
  const COORD3 R = LOCO_along(B, -tag.distance, tag.heading + H0);
  B = DRIBBLE_players()->AlignRootToBall(p, d, B.x - R.x, B.z - R.z, false);
  info->receiver.readyTick = SIM_now() + d;
  r.pendingRecord = nullptr;
  info->trapLaunched = 1;
  // Held, or neither sprinting nor steering hard: the ball keeps its line.
  if (info->holdActive || (!DRIBBLE_players()->PadControlActive(p, kSprintControl) && r.stickDeflection < 0.5f))
    keep = true;
  NEXTTOUCH_claim(p, SIM_now() + d, B, 0);
  info->claimTick = SIM_now() + d;
  info->touchPoint = B;
  MOVERT::SeqInstPtr inner = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
      static_cast<const MOVERT::CannedSequence*>(played), 1.0f, 0.0f, false);
  if (!inner) return false;
  MOVERT::SeqInstPtr trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(inner, played, &trap_onTouch, p, W,
                                                                      r.requestFlag != 0, r.requestValue, keep);
  if (!trap) return false;
  // The played sequence's bank entry gives the blend time and curve.
  actor->PlaySequence(trap, H0, SEQ_getBlendTimeOf(played), &trap_onAnimEnd, p, 0, SEQ_getBlendModeOf(played), 0);
  if (DribblePlayerFields* f = Fields(p)) f->touchSerial = BALL_state().motionSerial;
  std::int32_t sub = TRAP_SUB_APPROACH;
  if (rec.animKind == ANIMKIND_COMPOSITE_LIST && r.requestFlag && SIM_abs(trap_sequenceTurn(played)) > 0.27777779f) {
    static const char* const kClass[4] = {"TRAP_FTSTUMBLE_RATE_POOR", "TRAP_FTSTUMBLE_RATE_AVG",
                                          "TRAP_FTSTUMBLE_RATE_GOOD", "TRAP_FTSTUMBLE_RATE_EX"};
    static const float kStartUp[4] = {0.1f, 0.05f, 0.0f, 0.0f};
    const std::int32_t cls = DRIBBLE_players()->AttributeGrade(p, kControlAttribute) & 3;
    const float rate = Settings::Instance().GetFloatOr(kClass[cls], kStartUp[cls]);
    if (rate > SSRand::NextUnit(SSRAND_TAG(_launchTrap), __LINE__)) {
      info->receiver.readyTick += kStumbleDelay;
      sub = TRAP_SUB_STUMBLE;
    }
  }
  SetSub(p, sub);
  r.requestHandled = 1;
  DRIBBLE_players()->SuppressLook(p);
  return true;
}

void trap_stateStumble(DRIBBLE_INFO_DEF* info, Player* p) {
  if (SIM_now() < info->receiver.readyTick) return;
  const std::uint32_t roll = SSRand::Next(SSRAND_TAG(trap_stateStumble), __LINE__);
  const bool stumble = static_cast<float>(roll & 0xffff) < 0.8f * 65535;
  const bool slow = ActorSpeed(p) < 1.5f;
  const char* name = slow ? (stumble ? "0SP_FT_STUMBLE" : "0SP_FT_FALL") : (stumble ? "3SP_FT_STUMBLE" : "3SP_FT_FALL");
  const MOVERT::Sequence* s = BankSequence(name);
  if (s && s->GetKind() == MOVERT::kKindList) {
    const auto* list = static_cast<const MOVERT::SequenceList*>(s);
    if (list->memberCount > 0) {
      const std::uint32_t k = SSRand::Next(SSRAND_TAG(trap_stateStumble), __LINE__) % list->memberCount;
      s = list->members[k];
    }
  }
  MOVERT::Actor* a = ActorOf(p);
  if (a && s && s->GetKind() == MOVERT::kKindCanned) {
    MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
        static_cast<const MOVERT::CannedSequence*>(s), 1.0f, 0.0f, false);
    if (inst) a->PlaySequence(inst, slow ? Facing(p) : ActorTravel(p), 10, nullptr, nullptr, 0, 0, 0);
  }
  DRIBBLE_exit(p, false);
}

// --- contests --------------------------------------------------------------------------------

bool trap_isContestSameTime(Player* p) {
  Player* o = Opponent(p);
  if (!InApproachRun(p) || !InApproachRun(o)) return false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  const COORD3 v = info->receiver.intercept.velocity;
  if (SIM_abs(v.x) < 1 && SIM_abs(v.z) < 1) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  for (const Player* q : {static_cast<const Player*>(p), static_cast<const Player*>(o)})
    if (MATH_absWrappedTurns(LOCO_headingTo(Pos(q), ball.position) - ball.travelHeading) < 0.25f) return false;
  float T = TARGETING_of(p)->GetTicksToTarget();
  if (T < 0) T = TARGETING_of(p)->GetPlayerTicks();
  if (T > 479) T = 479;
  COORD3 B = ball.position;
  BALL_forecastGetPosition(SIM_floatToInt(T > 0 ? T : 0.0f), true, &B, nullptr);
  const float len = MATH_sqrtf(v.x * v.x + v.z * v.z);
  const float nx = v.x / len, nz = v.z / len;
  float along = 0, across = 0, alongO = 0, acrossO = 0;
  OffsetsFrom(Pos(p), B, nx, nz, &along, &across);
  OffsetsFrom(Pos(o), B, nx, nz, &alongO, &acrossO);
  // A bounce still to come after T carries the ball on: the limit ahead
  // grows by how far it has gone 5 ticks after that bounce.
  float L = 48;
  for (int i = 0; i < ball.forecast.bounceCount; ++i) {
    const int ahead = ball.forecast.bounceTicks[i] - ball.ticksSinceLaunch;
    if (static_cast<float>(ahead) <= T) continue;
    COORD3 after = B;
    BALL_forecastGetPosition(ahead + 5, true, &after, nullptr);
    L += MATH_distanceXZ(B, after);
    break;
  }
  if (along < -48 || along > L || across > 48) return false;
  return across <= 24 || acrossO <= 24;
}

bool trap_isShoulderContest(Player* p, DRIBBLE_INFO_DEF* record) {
  Player* o = Opponent(p);
  if (!record || !InApproachRun(p) || !InApproachRun(o)) return false;
  const DRIBBLE_INFO_DEF* oi = Info(o);
  const std::int32_t now = SIM_now();
  if (now - record->receiver.lastContestTick < 60 || now - oi->receiver.lastContestTick < 60) return false;
  const float vp = ActorSpeed(p), vo = ActorSpeed(o);
  if (vp > 4 && MATH_absWrappedTurns(Facing(p) - ActorTravel(p)) > 0.33333334f) return false;
  const float d = MATH_distanceXZ(Pos(p), Pos(o));
  if (d > kShoulderContestDistance) return false;
  if (record->receiver.intercept.slack < 10 || oi->receiver.intercept.slack < 10) return false;
  MOVERT::PlayerTargeting* run = TARGETING_of(p);
  if (run->GetTicksToTarget() < 35 || MATH_distanceXZ(Pos(p), BALL_state().position) > 1920) return false;
  if (vp > 4 && vo > 4 &&
      (MATH_absWrappedTurns(ActorTravel(p) - ActorTravel(o)) > 0.11111111f ||
       MATH_absWrappedTurns(Facing(p) - Facing(o)) > 0.19444445f))
    return false;
  COORD3 F10 = BALL_state().position;
  BALL_forecastGetPosition(10, true, &F10, nullptr);
  if (!PITCH_isOnPitch(&F10, 0)) return false;
  if ((vp < 4 || vo < 4) && d > 36.8f) return false;
  const std::int32_t budget = SIM_floatToInt(run->GetTicksToTarget());
  record->receiver.contestBudget = budget;
  Info(o)->receiver.contestBudget = budget;
  return true;
}

bool trap_startContest(DRIBBLE_INFO_DEF* record, Player* p) {
  std::int32_t claim = 0;
  if (!record || !DRIBBLE_getOwnClaim(p, &claim, nullptr) || SubState(p) == TRAP_SUB_RETARGET ||
      record->trapLaunched)
    return false;
  Player* o = Opponent(p);
  if (!o || !ActorOf(o)) return false;
  DRIBBLE_INFO_DEF* oi = Info(o);
  if (!oi || trap_isTrapping(o) || (Task(o) == TASK_DRIBBLE && DRIBBLE_getOwnClaim(o, nullptr, nullptr))) return false;
  if (ActorSpeed(p) > 5 && ActorSpeed(o) > 5) return false;
  // Two receivers running for the ball contest it only when their runs
  // end together, and not while both are still far from their ends.
  if (Task(o) != TASK_DRIBBLE && LOCO_players()) {
    const LocoActorState* sp = LOCO_players()->ActorState(p);
    const LocoActorState* so = LOCO_players()->ActorState(o);
    if (sp && so) {
      if (MATH_distanceXZ(sp->moveTarget, so->moveTarget) > 80) return false;
      if (MATH_distanceXZ(Pos(p), sp->moveTarget) > 144 && MATH_distanceXZ(Pos(o), so->moveTarget) > 144)
        return false;
    }
  }
  if (MATH_distanceXZ(Pos(p), Pos(o)) > 48) return false;
  const COORD3 ball = BALL_state().position;
  const float hp = LOCO_headingTo(Pos(p), ball), ho = LOCO_headingTo(Pos(o), ball);
  const float heading = MATH_wrapTurns(ho + 0.5f * MATH_wrapTurns(hp - ho));
  if (Task(o) != TASK_FIRST_TOUCH) {
    oi->kickPending = 0;
    DRIBBLE_enterTouchState(o, 0);
    oi = Info(o);
  }
  const std::int32_t ready = claim - 30;
  for (Player* q : {p, o}) {
    DRIBBLE_INFO_DEF* qi = Info(q);
    qi->partner = q == p ? o : p;
    qi->receiver.contestHeading = heading;
    qi->receiver.readyTick = ready;
    qi->receiver.touchPriority = 0;
    qi->receiver.contestAccumulators[0] = qi->receiver.contestAccumulators[1] = 0;
    SetSub(q, TRAP_SUB_CONTEST);
  }
  trap_checkRequestTurn(p);
  trap_checkRequestTurn(o);
  return true;
}

bool trap_isContested(const Player* p) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.groundSpeed > 3 && BALL_getHeightMax() > 16 &&
      MATH_absWrappedTurns(ball.travelHeading - LOCO_headingTo(Pos(p), ball.position)) <= 0.19444445f)
    return false;
  const Player* o = Opponent(p);
  if (o) {
    const DRIBBLE_INFO_DEF* oi = Info(o);
    COORD3 point{0, 0, 0};
    std::int32_t tick = 0;
    const bool active = (Task(o) == TASK_DRIBBLE && DRIBBLE_getOwnClaim(o, &tick, &point)) ||
                        (Task(o) == TASK_FIRST_TOUCH && oi && oi->trapLaunched && DRIBBLE_getOwnClaim(o, &tick, &point));
    const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f;
    if (active && point.y > 96 * scale) return true;
  }
  MOVERT::PlayerTargeting* run = TARGETING_of(p);
  if (!run) return false;
  if (MOVERT::PlayerTargeting* other = o ? TARGETING_of(o) : nullptr) {
    const float mine = run->GetTicksToTarget(), theirs = other->GetTicksToTarget();
    return theirs <= (mine > 30 ? mine - 5 : mine);
  }
  return run->GetTicksToTarget() < 1e6f;
}

// --- set pieces and small queries -----------------------------------------------------------------

MOVERT::SeqInstPtrRet trap_startSetPieceReception(Player* p, MOVERT::SequenceEndHandler* endCallback) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !ActorOf(p)) return MOVERT::SeqInstPtrRet();
  trap_enterTask(p);
  info = Info(p);
  const std::int32_t serial = BALL_state().motionSerial;
  info->ballSerial = serial;
  if (DribblePlayerFields* f = Fields(p)) f->touchSerial = serial;
  info->receiver.standKind = 0;
  float heading = 0;
  if (DRIBBLE_players()->StickDirection(p, &heading)) {
    info->direction = heading;
  } else {
    info->direction = Facing(p);
    info->receiver.stickDeflection = 0;
  }
  const float T = MATH_wrapTurns(info->direction - Facing(p));
  const AnimData& rec = trap_tables().standingGround[0];
  const MOVERT::Sequence* member = trap_pickListMember(rec, T, 0, StickIdle(p));
  if (!member || member->GetKind() != MOVERT::kKindCanned) return MOVERT::SeqInstPtrRet();
  if (endCallback) *endCallback = &trap_onAnimEnd;
  SetSub(p, TRAP_SUB_APPROACH);
  AnimData d;
  d.contactTag = member->FindContactTag();
  const ContactTagValues tag = d.contactTag ? ANIMDATA_contact(d) : ContactTagValues{};
  const std::int32_t ticks = tag.ticks > 0 ? tag.ticks : 0;
  info->receiver.readyTick = SIM_now() + tag.ticks;
  // His root is brought to where the member meets the ball, as a launched
  // trap's is; the member plays on his facing.
  if (d.contactTag) {
    COORD3 B = BALL_state().position;
    BALL_forecastGetPosition(ticks, true, &B, nullptr);
    const COORD3 R = LOCO_along(B, -tag.distance, tag.heading + Facing(p));
    DRIBBLE_players()->AlignRootToBall(p, ticks, B.x - R.x, B.z - R.z, false);
  }
  MOVERT::SeqInstPtrImpl<MOVERT::TrapInstance> trap =
      MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), member, &trap_onTouch, p, info->direction,
                                                 false, 0, false);
  return MOVERT::SeqInstPtrRet(trap);
}

bool trap_nearTouchline(const Player* p, bool wide) {
  COORD3 point{0, 0, 0};
  if (!DRIBBLE_getOwnClaim(p, nullptr, &point)) return false;
  const float m = wide ? 720.0f : 216.0f;
  const float hl = PITCH_constants().halfLength, hw = PITCH_constants().halfWidth;
  if (SIM_abs(point.z) < hl - m && SIM_abs(point.x) < hw - m) return false;
  const COORD3 beyond = LOCO_along(point, m, LOCO_headingTo(Pos(p), point));
  return SIM_abs(beyond.z) > hl || SIM_abs(beyond.x) > hw;
}

void trap_noteHeaderBall(Player* p) {
  TrapReceiverRecord* r = Recv(p);
  if (!r || !ActorOf(p)) return;
  r->headerTick = SIM_now();
  r->headerKind = BALL_getHeightMax() > 48 ? 2 : 1;
  r->headerByte = 1;
}

void trap_clearHeaderBall(Player* p) {
  TrapReceiverRecord* r = Recv(p);
  if (r && ActorOf(p) && Task(p) == TASK_FIRST_TOUCH && SIM_now() - r->headerTick < 12) r->headerByte = 0;
}

// --- queries for the other subsystems ------------------------------------------------------

bool trap_isEarlyTouch(const Player* p) {
  if (Task(p) != TASK_FIRST_TOUCH) return false;
  const Player* c = BALL_state().controller;
  if (!c || c == p || Task(c) != TASK_FIRST_TOUCH) return true;
  std::int32_t his = 0, mine = 0;
  if (!DRIBBLE_getOwnClaim(c, &his, nullptr)) return true;
  if (!DRIBBLE_getOwnClaim(p, &mine, nullptr)) return false;
  return mine - his < kEarlyTouchLead;
}

std::int32_t trap_getTouchValue(const Player* p) {
  const DRIBBLE_INFO_DEF* info = InBallTask(p) ? Info(p) : nullptr;
  return info ? info->receiver.touchValue : 0;
}

bool DRIBBLE_setAction(Player* p, std::int32_t value) {
  DRIBBLE_INFO_DEF* info = InBallTask(p) ? Info(p) : nullptr;
  if (!info || !(info->chargeActive || info->trapLaunched)) return false;
  // The byte holds 0 to 255: a larger action is kept as 255 and one below
  // 1 as none, so that "positive" and "non-zero" still read it right.
  info->receiver.touchValue = static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
  return true;
}

bool trap_notReleasedBySide(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w || !p || Task(p) == kStandTask) return false;
  const std::int32_t side = w->Side(p);
  return side < 0 || side > 1 || g_releasedSerial[side] != BALL_state().motionSerial;
}

std::int32_t trap_releasedSerial(std::int32_t side) { return side == 0 || side == 1 ? g_releasedSerial[side] : -1; }

void trap_releaseBallForSide(std::int32_t side, std::int32_t serial) {
  if (side == 0 || side == 1) g_releasedSerial[side] = serial;
}

void trap_resetReleasedSerials() { g_releasedSerial[0] = g_releasedSerial[1] = -1; }

bool trap_targetingFlag(const Player* p) {
  const MOVERT::PlayerTargeting* run = TARGETING_of(p);
  return run && run->TookOverTarget();
}

bool trap_isHighTouch(const Player* p) {
  const DRIBBLE_INFO_DEF* info = InBallTask(p) ? Info(p) : nullptr;
  if (!info || !(info->chargeActive || info->trapLaunched)) return false;
  return info->touchPoint.y >= (info->kickPending ? kHighTouchHeightKick : kHighTouchHeight);
}

void trap_aimInsidePitch(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayers* w = DRIBBLE_players();
  if (!info || !w) return;
  const PitchConstants& k = PITCH_constants();
  const COORD3 ball = BALL_state().position;
  const bool ownBox = PITCH_isInPenaltyAreaOfEnd(w->EndIndex(w->Side(p)), &ball, 0);
  // Wide: farther across than half the pitch's width.
  if (!ownBox && SIM_abs(ball.x) <= k.width * 0.5f) return;
  const float ahead = ActorSpeed(p) < kAimSlowSpeed && !info->sprinting ? kAimAheadSlow : kAimAheadRun;
  COORD3 q = LOCO_along(ball, ahead, info->direction);
  if (PITCH_isOnPitch(&q, 0)) return;
  const float toTouch = k.halfWidth - SIM_abs(ball.x);
  const float toGoal = k.halfLength - SIM_abs(ball.z);
  if (toTouch <= 2 * toGoal) q.x = kAimLineFraction * (ball.x < 0 ? -k.halfWidth : k.halfWidth);
  else q.z = kAimLineFraction * (ball.z < 0 ? -k.halfLength : k.halfLength);
  info->direction = LOCO_headingTo(ball, q);
}
