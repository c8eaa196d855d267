// The live bindings of locomotion and dribbling to the players of a match:
// the player records of the pool with their actors, pads, teams and the
// match flow. The dribble record lies in the player's task data block; the
// steering's marks and the dribble's fields outside the record are kept per
// pool slot here. Task 26 is entered and updated through the task table;
// the actors turn on the spot with the turns of the turn table, and a
// player steered toward his move target runs, leans, stops and turns by the
// locomotion steering.
// The first touch (task 27) is entered and updated through the task table
// too. The team AI answers the dribble's two questions: the side's chaser
// of a ball the dribbler may lose, and the opponents' reaction to him.
#include "engine/sim/players/live/live.h"

#include <cstring>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

static_assert(sizeof(DRIBBLE_INFO_DEF) <= kTaskDataBytes, "the dribble record outgrows the task data block");

namespace {

constexpr std::int32_t kPoolSize = 22;
// The pad's sprint control.
constexpr std::int32_t kSprintControl = 11;

std::int32_t Slot(const Player* p) {
  const std::ptrdiff_t n = p - PLAYERS_pool();
  return (n >= 0 && n < kPoolSize) ? static_cast<std::int32_t>(n) : -1;
}

struct PerPlayer {
  LocoActorState loco;
  DribblePlayerFields fields;
  std::int32_t returnTick = 0;
  float returnHeading = 0;
  // The task start the fields belong to: a new task of the player starts
  // them afresh.
  std::int32_t taskStart = -1;
  std::int32_t task = -1;
};
PerPlayer g_per[kPoolSize];
PerPlayer g_spare;

PerPlayer& Per(const Player* p) {
  const std::int32_t n = p ? Slot(p) : -1;
  if (n < 0) return g_spare;
  PerPlayer& e = g_per[n];
  if (e.task != p->task || e.taskStart != p->taskStartTick) {
    // The sub-state and its counter belong to the task; the rest outlives it.
    e.fields.subState = 0;
    e.fields.counter = 0;
    e.task = p->task;
    e.taskStart = p->taskStartTick;
  }
  return e;
}

const PadState* Pad(const Player* p) { return p && p->controller ? PAD_state(p->controller) : nullptr; }

class LiveLocoPlayers final : public LocoPlayers {
 public:
  MOVERT::Actor* Actor(const Player* p) override { return p ? p->actor : nullptr; }
  // What the steering reads of the body is the actor's own: his top speed
  // by his ratings and stamina, the actor's maximum speed, the phase and
  // travel direction of what he plays and the lean his body holds.
  LocoActorState* ActorState(const Player* p) override {
    LocoActorState& st = Per(p).loco;
    if (const ORBAActor* a = p ? p->actor : nullptr) {
      st.topSpeed = PLAYER_getMaxSpeed(p);
      st.maxSpeed = a->maxSpeed;
      st.gaitPhase = a->phase;
      st.cachedTravelDirection = a->direction;
      st.lean = a->turnLean;
    }
    return &st;
  }
  void SetTurnLean(const Player* p, float lean) override {
    if (ORBAActor* a = p ? p->actor : nullptr) {
      a->turnLean = lean;
      a->turnLeanHeld = 1;
    }
  }
  void SetSpeedLimit(const Player* p, float limit) override {
    if (ORBAActor* a = p ? p->actor : nullptr) a->SetSpeedLimit(limit);
  }
  std::int32_t Task(const Player* p) override { return p ? p->task : -1; }
  std::int32_t Side(const Player* p) override { return p ? p->Side() : 0; }
  std::int32_t FormationSlot(const Player* p) override { return p ? p->slot : kSlotNone; }
  float AttributeFraction(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeFraction(index, false) : 0.5f;
  }
  float RawAttributeFraction(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeFraction(index, true) : 0.5f;
  }
  bool Slowed(const Player* p) override { return p && p->hampered; }
  float Stamina(const Player* p) override { return p ? p->stamina : 1.0f; }
  bool HasPad(const Player* p) override { return p && p->controller; }
  bool PadStickHeading(const Player* p, float* heading) override {
    return p && p->controller && PAD_getStickDirection(p->controller, heading);
  }
  float PadStickMagnitude(const Player* p) override {
    return p && p->controller ? PAD_getStickDeflection(p->controller) : 0.0f;
  }
  bool PadSprint(const Player* p) override {
    return p && p->controller && PAD_getControl(p->controller, kSprintControl) != 0;
  }
  HeadingStabilityTracker* InputTracker(const Player* p) override {
    return p && p->actor ? &p->actor->headingTracker : &g_tracker;
  }
  std::int32_t DirectionHoldTick(const Player*) override { return 0; }
  std::int32_t* ReturnTick(const Player* p) override { return &Per(p).returnTick; }
  float* ReturnHeading(const Player* p) override { return &Per(p).returnHeading; }
  const Player* NearestOpponent(const Player* p, float* distance) override {
    const Player* o = p ? PLAYER_findNearestOpponent(p) : nullptr;
    if (distance) *distance = o ? MATH_distanceXZ(p->Position(), o->Position()) : 0.0f;
    return o;
  }
  const Player* Challenger(const Player* p) override { return p ? TACKLE_fields(p).challenger : nullptr; }
  bool InMarkingContact(const Player* p) override { return markball_isInContact(p); }
  // A reacting player (task 25) turns at the slow rate while his current
  // reaction item is a move that ends in a celebration, and slows by his
  // reaction list's turn bias: what each item sets it to is how hard he
  // may brake toward the speed that item wants (-0.03 while he is nearly
  // at a reaction's entry speed, -0.25 to stop short of a line).
  bool ReactionSlowTurn(const Player* p) override { return OOP_isCelebrationRun(p); }
  float ReactionDecelerationLimit(const Player* p) override {
    const float bias = OOP_turnBias(p);
    return bias < 0 ? bias : kReactionStartBias;
  }
  std::int32_t RestartSide() override { return GAME_flow().restartTeam; }
  bool WallReference(COORD3* point) override {
    if (!(GAME_flow().setPieceFlags & 0x80u)) return false;
    if (point) *point = GAME_flow().wallMiddle;
    return true;
  }
  std::uint32_t SetPieceFlags() override { return GAME_flow().setPieceFlags; }
  std::int32_t PlayState() override { return GAME_flow().gameState; }
  bool IsUserControlled(const Player* p) override { return p && p->controller; }

 private:
  HeadingStabilityTracker g_tracker{};
  // A list not yet started brakes as every list starts.
  static constexpr float kReactionStartBias = -0.1f;
};

// A computer side plays its ball carrier through its virtual pad: the pad
// of the side's manager while the player is its key player, the side has no
// human controller and he has no pad of his own.
const AIPadEmulater* LiveComputerPad(const Player* p) {
  if (!p || p->controller) return nullptr;
  const std::int32_t side = p->Side();
  if (TEAM_getRecord(side & 1).humanControllers > 0) return nullptr;
  const AIManager* m = AI_manager(side);
  return m && m->pad && m->keyPlayer == p ? m->pad.get() : nullptr;
}

class LiveDribblePlayers final : public DribblePlayers {
 public:
  DRIBBLE_INFO_DEF* Info(const Player* p) override {
    return p ? reinterpret_cast<DRIBBLE_INFO_DEF*>(const_cast<Player*>(p)->taskData) : nullptr;
  }
  DribblePlayerFields* Fields(const Player* p) override { return &Per(p).fields; }
  void SetTask(Player* p, std::int32_t task, std::int32_t argument, bool enter) override {
    PLAYER_setTask(p, task, false, 0, argument, nullptr);
    if (enter && task == TASK_DRIBBLE) DRIBBLE_taskEnter(p);
  }
  std::int32_t Side(const Player* p) override { return p ? p->Side() : 0; }
  // The current level's value for the player's side (blended toward the
  // next level by the side's dynamic factor).
  float DifficultyValue(const Player* p, std::int32_t index) override {
    return float(DIFFICULTY_getDynamic(index, Side(p)));
  }
  std::int32_t EndIndex(std::int32_t side) override { return TEAM_getRecord(side & 1).end; }
  Player* PlayerAt(std::int32_t side, std::int32_t index) override {
    TEAM_DEF_T& t = TEAM_getRecord(side & 1);
    return (index >= 0 && index < t.playerCount && index < 11) ? t.players[index] : nullptr;
  }
  bool TeamInPhaseZero(std::int32_t) override { return false; }
  bool StickDirection(const Player* p, float* heading) override {
    if (const AIPadEmulater* pad = LiveComputerPad(p)) {
      if (pad->stick1Out <= 0) return false;
      *heading = pad->stick1OutAngle;
      return true;
    }
    return p && p->controller && PAD_getStickDirection(p->controller, heading);
  }
  float StickMagnitude(const Player* p) override {
    if (const AIPadEmulater* pad = LiveComputerPad(p)) return pad->stick1Out;
    return p && p->controller ? PAD_getStickDeflection(p->controller) : 0.0f;
  }
  float KickPowerGauge(const Player* p) override { return GAME_kickPowerBar(p ? p->Side() : 0).power; }
  bool SprintHeld(const Player* p) override {
    if (const AIPadEmulater* pad = LiveComputerPad(p)) return pad->sprint != 0;
    return p && p->controller && PAD_getControl(p->controller, kSprintControl) != 0;
  }
  bool IsUser(const Player* p) override { return p && p->controller; }
  // A pad control held: a user's pad, else the computer pad's hold control
  // (13) that the dribble's hold reads.
  bool PadControlActive(const Player* p, std::int32_t control) override {
    if (const AIPadEmulater* pad = LiveComputerPad(p)) return control == 13 && pad->control13 != 0;
    return p && p->controller && PAD_getControl(p->controller, control) != 0;
  }
  // The skill-stick value: the ticks a user has held his second stick
  // pushed, else the computer pad's value.
  std::int32_t SkillStickValue(const Player* p) override {
    if (const AIPadEmulater* pad = LiveComputerPad(p)) return pad->skillStick;
    const PadState* s = Pad(p);
    return s ? s->stickBHoldCount : 0;
  }
  // A ball the dribbler may lose goes to the side's chosen chaser, the man
  // the team update keeps on the ball (he changes only for one more than
  // 128 away). Only in open play and only a man free of the restart: the
  // chaser is as often as not the restart's taker or the kick-off's
  // partner, and sent to the ball he would leave his part in it undone.
  Player* ChooseBallChaser(std::int32_t side, const Player*) override {
    if ((side != 0 && side != 1) || GAME_flow().gameState != GS_IN_PLAY) return nullptr;
    // A practice's men play its drill: a chaser of the team AI's own would
    // take the ball off the drill's taker between its checkpoints.
    if (GAME_flow().practiceMode != 0) return nullptr;
    Player* c = TEAM_getRecord(side).ballChaser;
    if (!c || c->unavailable) return nullptr;
    static constexpr std::int32_t kRestartTasks[] = {PT_KICKOFF_TAKER, PT_KICKOFF_PARTNER, PT_THROWIN_TAKER,
                                                     PT_PENALTY_TAKER, PT_SHOOTOUT_TAKER, PT_FREEKICK_TAKER,
                                                     PT_LAYOFF, PT_WALL, PT_WALL_CHARGE, PT_RESTART_RUN};
    for (const std::int32_t t : kRestartTasks)
      if (c->task == t) return nullptr;
    return c;
  }
  // The dribbler's opponents send their first man to a ball he has pushed
  // clearly out of his own reach.
  void ReactToDribbler(std::int32_t side, const Player* dribbler) override {
    if (dribbler && dribbler->team && dribbler->team->index != side) LBE::SendOpponentToBall(dribbler);
  }
  void EnterTouchState(Player* p, std::int32_t ticks) override {
    if (p) DRIBBLE_enterTouchState(p, ticks);
  }
  float TrapTouchValue(const Player* p) override { return static_cast<float>(trap_getTouchValue(p)); }
  std::int32_t ReachTicks(const Player* p) override {
    if (!p || !p->actor) return 0;
    REACH_QUERY q = REACH_QUERY::Init(p, PLAYER_getMaxSpeed(p), 80, 0, true, 0);
    q.player = nullptr;  // an estimate: no claim
    REACH_RESULT r;
    REACH_interceptBall(q, &r);
    return SIM_floatToInt(r.tick);
  }
  const Player* FindLookPartner(const Player* p, float direction) override {
    return p ? p->PickFacingTarget(direction) : nullptr;
  }
  void SuppressLook(Player* p) override {
    if (p) p->lookSuppressed = 1;
  }
  void RefreshTouchPlan(Player* p) override {
    if (p) p->SnapshotTouch();
  }
  COORD3 AlignRootToBall(Player* p, std::int32_t ticks, float dx, float dz, bool decay) override {
    COORD3 at = BALL_state().position;
    if (p) p->ComputeTrapSlide(&at, &dx, &dz, ticks, decay);
    return at;
  }
  void LookAt(const Player* p, const COORD3& point) override {
    if (p && p->actor) p->actor->LookAt(point, false, 0.25f, 0.25f);
  }
  void AnnounceTouch(const Player*, std::int32_t ticks, const COORD3& point) override {
    markball_announceTouch(ticks, point);
  }
  void AnnounceMove(const Player*, std::int32_t ticks, bool force) override {
    markball_announceMove(ticks, force);
  }
  void ForgetFreeKick() override { FREEKICK_clearKickNumber(); }
  void CountSkillMove(const Player* p) override {
    if (p) STATS_recordDribbleEvent(p->Side(), p->id, true);
  }
  void LooseBall(const Player* p) override {
    if (p) LBE::SendOpponentToBall(p);
  }
  void WarnOpposingKeeper(const Player* p) override {
    if (p && p->team && p->team->opponent)
      if (const Player* k = TEAM_getGoalkeeper(p->team->opponent)) GOALIEDATA_SetDribbleThreat(k, 1);
  }
  // The side's next touch minus the other side's: negative while it is
  // ahead in the race to the ball.
  float BallRaceMargin(std::int32_t side) override { return TEAM_touchTimeLead(side & 1); }
  bool OffsideLine(std::int32_t side, float* lineZ, float* attackSign) override {
    *lineZ = TEAM_getOffsideLine(side);
    *attackSign = TEAM_attackedGoalLineZ(side) > 0 ? 1.0f : -1.0f;
    return true;
  }
  std::int32_t OneTwoRunnerState(const Player* p) override {
    std::uint32_t state = 0;
    const Player* runner = nullptr;
    return ONETWO_current(&state, &runner, nullptr, nullptr) && runner == p ? static_cast<std::int32_t>(state) : -1;
  }
  std::int32_t PreviousTask(const Player* p) override { return p ? p->previousTask : -1; }
  bool SideHasUsers(std::int32_t side) override { return TEAM_getRecord(side & 1).humanControllers > 0; }
  std::int32_t SideControllerCount(std::int32_t side) override { return TEAM_getRecord(side & 1).humanControllers; }
  bool FirstUserAutoSwitchLevel(std::int32_t side, float* level) override {
    const Player* user = TEAM_findHumanPlayer(&TEAM_getRecord(side & 1));
    const PadState* pad = Pad(user);
    if (!pad) return false;
    *level = pad->autoSwitchLevel;
    return true;
  }
  const MOVERT::Sequence* OwnMoveGroup(const Player* p) override {
    if (!p) return nullptr;
    if (p->baseMoveGroup) return p->baseMoveGroup;
    return p->actor ? p->actor->moveGroup : nullptr;
  }
  void RunOnToForecast(Player* p) override { trap_runToForecast(p, false, 0); }
  // The user control moves to the receiver unless the ball's last kicker is
  // a team mate and the side has two or more controllers.
  void AutoSwitchTo(Player* p) override {
    if (!p) return;
    const Player* kicker = BALL_state().lastKicker;
    if (kicker && kicker->Side() == p->Side() && TEAM_getRecord(p->Side() & 1).humanControllers >= 2) return;
    PLAYER_giveControlFromFarthest(p, kicker);
  }
  void ReportDribbleLength(const Player* p, std::int32_t ticks) override {
    if (p && ticks > 0) STATS_addHoldTime(p->Side(), p->id, ticks);
  }
  bool OneTwoPasserTurn(const Player* p) override { return ONETWO_isPasserTurn(p); }
  void StartAttackRun(const Player* receiver, const COORD3& target, std::int32_t) override {
    ATTACK_startRun(const_cast<Player*>(receiver), target, 0, 1);
  }
  void CountClearance(const Player*, bool) override {}
  bool LeftFooted(const Player* p) override { return p && p->GetFootFlag() != 0; }
  float AttributeFraction(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeFraction(index, false) : 0.5f;
  }
  std::int32_t AttributeGrade(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeGrade(index) : 0;
  }
  void EnterFollowThrough(Player* p, const MOVERT::CannedSequence* sequence, bool kickPending, std::int32_t claimTick,
                          const COORD3& touchPoint) override {
    if (p) KICK_enterFollowThrough(p, true, sequence, kickPending ? 1 : 0, 0, touchPoint, claimTick);
  }
  std::int32_t Situation() override { return GAME_flow().gameState; }
  // The shooting system recorded the shot as it struck it; this record of
  // the same kick, from the same spot, is dropped by the statistics unless
  // the strike recorded none (counted through STATS_recordShot it was every
  // dribbled shot twice, the second always off target).
  void RecordShot(const Player* p) override {
    if (p) STATS_recordShotAttempt(p->Side(), p->id, BALL_isGoalPredicted(), false, BALL_state().kickFlags);
  }
  void NotifyShotComing(const Player*) override {}
  std::int32_t ShotLineClass(const Player* p) override { return GOALIEDATA_GetBallLineClass(p); }
  float HeightScale(const Player* p) override { return p && p->heightScale > 0 ? p->heightScale : 1.0f; }
  void PlayContestJostle(Player* p, const char* name, float contestHeading, float pushHeading, float pushAmount,
                         float pushValue) override {
    ORBAActor* a = p ? p->actor : nullptr;
    const MOVERT::AnimBank* bank = a ? a->Bank() : nullptr;
    if (!bank) return;
    const MOVERT::Sequence* group = bank->FindSequence(name);
    MOVERT::SequenceInstance* current = a->CurrentInstance().get();
    auto* jostle = current && current->GetTypeHash() == MOVERT::JostleInstance::TypeHash() &&
                           current->GetSequence() == group
                       ? static_cast<MOVERT::JostleInstance*>(current)
                       : nullptr;
    if (!jostle) {
      void* graph = a->Channel() ? a->Channel()->GraphContext() : nullptr;
      MOVERT::SeqInstPtr made = JOSTLE_create(bank, name, graph, a, contestHeading, pushHeading, pushAmount, a->speed);
      if (!made) return;
      a->PlaySequence(made, contestHeading, 6, nullptr, nullptr, 0, 0, 0);
      jostle = static_cast<MOVERT::JostleInstance*>(made.get());
    }
    // Turned off the push by more than 30 degrees while still moving, it
    // keeps its own direction, pushing at least at half a unit.
    if (MATH_absWrappedTurns(jostle->GetMoveDirection() - pushHeading) > 0.08333334f && jostle->CurrentSpeed() > 0.2f) {
      pushHeading = jostle->GetMoveDirection();
      if (pushAmount < 0.5f) pushAmount = 0.5f;
    }
    const float speed = jostle->CurrentSpeed();
    const float step = pushAmount - speed;
    jostle->SetSpeed(speed + (step > 0.25f ? 0.25f : (step < -0.25f ? -0.25f : step)));
    jostle->SetMoveDirection(pushHeading);
    jostle->SetFacing(contestHeading);
    jostle->SetReportedSpeed(pushValue);
  }
  void PredictMotion(const Player* p, float n, COORD3* point, float* speed, float* facing, float* travel) override {
    if (!p || !p->actor) return DribblePlayers::PredictMotion(p, n, point, speed, facing, travel);
    p->actor->PredictInstanceMotion(n, point, speed, facing, travel, MOVERT::SeqInstPtr());
  }
};

LiveLocoPlayers g_loco;
LiveDribblePlayers g_dribble;

// The skill moves' reads of a match's players: their star ids and
// attribute grades, the skill moves their team brought (the team block's
// slots, cost and cool-down), their controller's four countdowns as the
// slots' cool-downs and their stamina as the energy a move costs, and their
// side's passing system. No session plays another machine's pads here, so
// every controller is this machine's; the pads' refusal message words have
// no writer and stay 0 (no message). The side's emotion is the team
// emotion's, read through the source the back end sets.
float (*g_emotionSource)(int side) = nullptr;

class LiveSkillPlayers final : public SkillMovePlayers {
 public:
  bool HasDatabaseId(const Player* p, std::int32_t id) override { return p && p->IsStar(id); }
  std::int32_t AttributeClass(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeGrade(index) : 0;
  }
  float Energy(const Player* p) override { return p ? p->stamina : 0.0f; }
  void SetEnergy(Player* p, float energy) override {
    if (p) p->stamina = energy;
  }
  std::int32_t SlotSkillId(std::int32_t side, std::int32_t slot) override {
    return slot >= 0 && slot < kSkillSlots ? TEAM_getData(side & 1).skillSlots[slot] : 0;
  }
  std::int32_t SkillCost(std::int32_t side) override { return TEAM_getData(side & 1).skillCost; }
  std::int32_t SlotCoolDownSeconds(std::int32_t side) override { return TEAM_getData(side & 1).skillCoolDown; }
  std::int32_t* PadCoolDown(const Player* p, std::int32_t slot) override {
    if (!p || !p->controller || slot < 0 || slot >= kSkillSlots) return nullptr;
    return &p->controller->timers[slot];
  }
  std::int32_t* PadMessageWord(const Player* p, std::int32_t slot) override {
    const std::int32_t pad = p ? PAD_index(p->controller) : -1;
    if (pad < 0 || pad >= kControllerSlots || slot < 0 || slot >= kSkillSlots) return nullptr;
    return &messageWords[pad][p->Side() & 1][slot];
  }
  bool IsLocalController(const Player* p) override { return p && p->controller; }
  float EmotionLevel(std::int32_t side) override { return g_emotionSource ? g_emotionSource(side & 1) : 0.0f; }
  std::int32_t PassType(std::int32_t side) override { return PassingSys::Get(side & 1).type; }
  // The slot's cool-down indicator (21 + slot for side 0, 25 + slot for
  // side 1) for its ticks, and the player's energy gauge for a tick. The
  // gauge's boost, flag and level values have no source here (0).
  void ShowSlotCoolDown(const Player* p, std::int32_t slot, std::int32_t ticks) override {
    const std::int32_t side = p->Side() & 1;
    INDICATOR_set(p, (side == 0 ? kSlotIndicatorSide0 : kSlotIndicatorSide1) + slot, ticks, float(side), 0, 0, 0);
  }
  void ShowEnergyGauge(const Player* p) override { INDICATOR_set(p, p->Side() & 1, 1, p->stamina, 0, 0, 0); }
  void Reset() { std::memset(messageWords, 0, sizeof messageWords); }

 private:
  static constexpr std::int32_t kControllerSlots = 25;
  static constexpr std::int32_t kSlotIndicatorSide0 = 21, kSlotIndicatorSide1 = 25;
  std::int32_t messageWords[kControllerSlots][2][kSkillSlots] = {};
};
LiveSkillPlayers g_skill;

// The actor's turn on the spot: a turn of the turn table that fits the
// wanted facing and direction at the speed limit, with its bank timing.
MOVERT::SeqInstPtr SelectTurn(ORBAActor* actor, float facing, float direction, float speedLimit) {
  const LocoActorState* state = nullptr;
  for (std::int32_t i = 0; i < kPoolSize; ++i)
    if (PLAYERS_pool()[i].actor == actor) state = &g_per[i].loco;
  return TURN_chooseSequence(actor, state, facing, direction, speedLimit, kTurnStartDirError, kTurnEndDirError,
                             kTurnTurnError, kTurnSpeedError, kTurnExitSpeedError, kTurnThreshold);
}
float TurnBlendTime(const MOVERT::SeqInstPtr& turn) { return SEQ_getBlendTime(turn.get()); }
int TurnCurve(const MOVERT::SeqInstPtr& turn) { return SEQ_getBlendMode(turn.get()); }

std::int32_t DribbleTask(Player* p) {
  DRIBBLE_update(p);
  return 0;
}
// The first touch steers its receiver through the loco record: the run's
// movement target, the speed limit and the facing it wants. The actor does
// the running, so what an update wrote there is handed on to it; left in
// the record it moved nobody (a receiver sent after a pass that had passed
// him stood still on his claim, and no one else went for the ball). A new
// task sets its own limit.
void HandLocoStateToActor(Player* p, const LocoActorState& before) {
  ORBAActor* a = p ? p->actor : nullptr;
  if (!a) return;
  const LocoActorState& st = Per(p).loco;
  if (st.hasMoveTarget) a->SetTargetPosition(st.moveTarget, st.moveTargetStop);
  if (st.speedLimit != before.speedLimit) a->SetSpeedLimit(st.speedLimit);
  if (st.targetFacing != before.targetFacing) a->facingRequest = st.targetFacing;
  if (st.resetSteering) {
    a->facingFilter.Reset();
    a->directionFilter.Reset();
  }
}

std::int32_t FirstTouchTask(Player* p) {
  // Only a target set in this update is handed on; the record's limit
  // starts as the actor's, so that a brake's 0 written again while the
  // actor runs at the limit a new task gave him reaches him too.
  LocoActorState& st = Per(p).loco;
  st.hasMoveTarget = 0;
  st.moveTargetStop = 1;
  st.resetSteering = 0;
  if (p->actor) st.speedLimit = p->actor->speedLimit;
  const LocoActorState before = st;
  trap_update(p);
  // The update may have ended the task; the new task steers itself.
  if (p->task == TASK_FIRST_TOUCH) HandLocoStateToActor(p, before);
  return 0;
}

}  // namespace

// A player on the ball lets it go when play stops: his ball task's release
// byte, which ends his dribble before his next touch.
void BALL_requestRelease(Player* p) { DRIBBLE_requestExit(p); }

namespace {
// A called run that waits for the runner's pass: the kick's follow-through
// starts it (PLAYER_startAfterPassRun).
void MarkRunAfterPass(Player* r, const COORD3& target) {
  PLAYER_noteCalledRunLeg(r);
  AttackRunFields& f = ATTACK_fields(r);
  f.runTarget = target;
  f.postPass = 1;
}
}  // namespace

void LIVE_resetMatch() {
  for (PerPlayer& e : g_per) e = PerPlayer{};
  g_skill.Reset();
  g_spare = PerPlayer{};
}

void LIVE_setEmotionSource(float (*source)(int side)) { g_emotionSource = source; }

void DRIBBLE_connectLive() {
  LIVE_resetMatch();
  LOCO_connect(&g_loco);
  DRIBBLE_connect(&g_dribble);
  SKILL_connect(&g_skill);
  KICK_connectLive();
  PLAYER_setTaskRoutines(TASK_DRIBBLE, DribbleTask, nullptr);
  PLAYER_setTaskRoutines(TASK_FIRST_TOUCH, FirstTouchTask, nullptr);
  ONETWO_installRunTask();
  USER_setPostPassHook(&MarkRunAfterPass);
  USER_setCalledRunHook(&PLAYER_startCalledRun);
  ActorTurnHooks turns;
  turns.select = SelectTurn;
  turns.blendTime = TurnBlendTime;
  turns.curve = TurnCurve;
  ORBAACTOR_setTurnHooks(turns);
}

// The player code's acceleration is the steering's speed-band acceleration.
float PLAYER_getAcceleration(float speed, const Player* p) { return LOCO_getAcceleration(speed, p); }

// The steering of a player toward his move target: while he runs a move
// group, the locomotion steering plans and plays this tick's movement (a
// stop or turn animation where it calls for one) in place of the actor's
// own steering.
void PLAYER_requestLocomotion(Player* p, float heading, float speed, bool, std::int32_t, std::int32_t memberFlags) {
  ORBAActor* actor = p ? p->actor : nullptr;
  if (!actor || !actor->IsCurrentMoveGroup()) return;
  actor->skipSteering = 1;
  // The reaction steering (task 25) turns him toward the facing his
  // reaction gave the actor.
  if (p->task == PT_OUT_OF_PLAY) Per(p).loco.targetFacing = actor->targetFacing;
  LOCO_update(p, heading, speed, false, false, memberFlags);
}
