// The live bindings: the ball, the pitch helpers and the team AI read the
// players through these, answered from the pool, the actors, the team
// records and the match flow.
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/onpitch/bindings.h"

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"

namespace {

Player* Mutable(const Player* p) { return const_cast<Player*>(p); }

class LiveBallPlayers final : public BallPlayers {
 public:
  int Side(const Player* p) override { return p ? p->Side() : 0; }
  int Index(const Player* p) override { return p ? p->index : 0; }
  int EndIndex(int side) override { return TEAM_getRecord(side & 1).end; }
  COORD3 ActorPosition(const Player* p) override { return p ? p->Position() : COORD3{0, 0, 0}; }
  bool IsGoalkeeper(const Player* p) override { return p && p->slot == 0; }
  bool IsGoalThreat(const Player* p) override { return PLAYER_isGoalThreat(p); }
  int TaskId(const Player* p) override { return p ? p->task : 0; }
  float Facing(const Player* p) override { return (p && p->actor) ? p->actor->facing : 0.0f; }
  const Player* NearestOutfield(int side, const COORD3& point, float* distance) override {
    return TEAM_findNearestPlayerAny(&TEAM_getRecord(side & 1), point, 0, distance);
  }
};

class LiveBallFlow final : public BallMatchFlow {
 public:
  int Situation() override { return GAME_flow().gameState; }
  int PlayState() override { return GAME_flow().gameState; }
  int MatchMode() override { return GAME_flow().periodKind; }
  float ThirdLineZ(int end) override {
    const float l6 = PITCH_constants().fractions[1];
    return end ? l6 : -l6;
  }
  void CountStat(BallStat stat, const Player* p) override {
    if (!p) return;
    const std::int32_t team = p->Side();
    switch (stat) {
      case BallStat::KeeperCollection:
      case BallStat::KeeperCollectionInMode4:
        STATS_recordKeeperCollection(team, p->id, stat == BallStat::KeeperCollectionInMode4);
        break;
      case BallStat::InterceptionCredited:
      case BallStat::Interception:
        STATS_recordBallWon(team, p->id, stat == BallStat::InterceptionCredited);
        break;
      case BallStat::CompletedHeader:
      case BallStat::CompletedCross:
      case BallStat::CompletedLob:
      case BallStat::CompletedGroundPass:
        STATS_recordPassCompleted(team, p->id, BALL_state().kickFlags);
        break;
      case BallStat::LostHeader:
      case BallStat::LostCross:
      case BallStat::LostLob:
      case BallStat::LostGroundPass:
        STATS_recordPassAttempt(team, p->id, BALL_state().kickFlags);
        break;
      default:
        break;
    }
  }
  void FlushPossessionTrace() override {}
  void PossessionHook(const Player* p) override { RULES_checkPossession(Mutable(p)); }
  void ClearPassTargetReferences(bool, bool) override {}
  bool CurrentKickIsFreeKick() override { return GAME_flow().gameState == GS_FREEKICK; }
  bool SetPiecePending() override { return GAME_flow().gameState <= GS_FREEKICK; }
  // A change of possession ends both keepers' warning of a dribbler's
  // coming touch.
  void ClearKeeperBallHeld() override { GK_clearDribbleWarnings(); }
  void ClearKeeperHoldMark(int side) override { GK_clearHoldMark(side); }
  // The match flow's two possession counters: the ticks the possessor has
  // held the ball, and the part of them he held it steady.
  void ZeroSideRunCounter() override { GAME_flow().possessionTicks = 0; }
  void ZeroSecondRunCounter() override { GAME_flow().steadyPossessionTicks = 0; }
  void SetBallHolder(int side, const Player* p) override { TEAM_getRecord(side & 1).ballHolder = Mutable(p); }
  void ClearBallHolder(const Player* p) override {
    TEAM_DEF_T* t = p ? p->team : nullptr;
    if (t && t->ballHolder == p) t->ballHolder = nullptr;
  }
  void ZeroShotPressure() override {}
  void SetPossessionMark(int side, bool on) override { TEAM_getRecord(side & 1).backPass = on ? 1 : 0; }
  // A header leaves neither side a back-pass mark; a keeper who held the
  // ball more than 50 ticks of his task gives his own side one as he lets
  // it go, so that he may not take it back into his hands.
  void UpdatePossessionMarksOnRelease(const Player* p, bool header) override {
    if (header) {
      SetPossessionMark(0, false);
      SetPossessionMark(1, false);
    } else if (p && p->slot == 0 && p->taskTicks > 50) {
      SetPossessionMark(p->Side(), true);
    }
  }
  void StampReleaseTimes() override {}
  const Player* RestartTaker() override { return RULES_currentRestartTaker(); }
  void ClearRestartTaker() override { RULES_clearRestartTaker(); }
  // A set piece's taker touching the ball again before anyone else.
  void SecondTouchReport(const Player* p) override { RULES_reportHandBall(p); }
  void RecordKick(const Player* p, std::uint32_t flags) override {
    RULES_recordOffsideCandidates(p);
    STATS_recordPossession(p, flags);
  }
  void ClearGoalLineReferences() override {}
  const Player* GoalLineFallbackPlayer() override { return nullptr; }
  int CurrentKickSide() override {
    const Player* k = BALL_state().lastKicker;
    return k ? k->Side() : -1;
  }
  void ResetSavePlans() override {}
  // A pitch marker of no player: the HUD draws it at (first, second) value
  // as ground x and z.
  void AddIndicator(int type, int ticks, const COORD3& point) override {
    INDICATOR_add(nullptr, type, ticks, point.x, point.z, 0, 0);
  }
  void VibratePads(int strength, float heading, int ticks) override {
    for (int i = 0; i < kControllerSlots; ++i)
      if (CONTROL_slot(i).player) PAD_vibrate(&CONTROL_slot(i), strength, heading, ticks);
  }
  float RainAmount() override { return 2 * AiWeather::Current().level; }
  COORD3 KickOffSpot() override { return PITCH_constants().centreSpot; }
};

class LivePitchPlayers final : public PitchPlayers {
 public:
  COORD3 Position(const Player* p) override { return p ? p->Position() : COORD3{0, 0, 0}; }
  int OpponentEnd(const Player* p) override {
    return (p && p->team && p->team->opponent) ? p->team->opponent->end : 0;
  }
  COORD3 ActorPosition(const Player* p) override { return Position(p); }
  COORD3 ActorVelocity(const Player* p) override {
    return (p && p->actor) ? p->actor->ComputeVelocity() : COORD3{0, 0, 0};
  }
  float ActorMaxSpeed(const Player* p) override { return (p && p->actor) ? p->actor->maxSpeed : 0.0f; }
  COORD3 RestartReferencePoint() override { return RULES_restartReference(); }
};

class LiveAiPlayers final : public AiPlayers {
 public:
  std::int32_t Id(const Player* p) override { return p ? p->id : 0; }
  std::int32_t Side(const Player* p) override { return p ? p->Side() : 0; }
  std::int32_t Index(const Player* p) override { return p ? p->index : 0; }
  std::int32_t FormationSlot(const Player* p) override { return p ? p->slot : 0; }
  std::int32_t PositionCode(const Player* p) override {
    const PLAYER_DATA_T* e = p ? p->Data() : nullptr;
    return e ? e->slot : 0;
  }
  COORD3 Position(const Player* p) override { return p ? p->Position() : COORD3{0, 0, 0}; }
  float Facing(const Player* p) override { return (p && p->actor) ? p->actor->facing : 0.0f; }
  float MoveDirection(const Player* p) override { return (p && p->actor) ? p->actor->direction : 0.0f; }
  float Speed(const Player* p) override { return (p && p->actor) ? p->actor->speed : 0.0f; }
  float MaxSpeed(const Player* p) override { return (p && p->actor) ? p->actor->maxSpeed : 0.0f; }
  COORD3 Velocity(const Player* p) override {
    return (p && p->actor) ? Mutable(p)->actor->ComputeVelocity() : COORD3{0, 0, 0};
  }
  std::int32_t Task(const Player* p) override { return p ? p->task : 0; }
  bool IsUnavailable(const Player* p) override { return p && p->unavailable; }
  bool IsHumanControlled(const Player* p) override { return p && p->controller; }
  bool IsCommittedToTackle(const Player* p) override { return PLAYER_isCommittedToTackle(p); }
  bool ControlHeld(const Player* p, std::int32_t control) override {
    return p && p->controller && PAD_getControl(p->controller, control) != 0;
  }
  bool IsGoalThreat(const Player* p) override { return PLAYER_isGoalThreat(p); }
  bool IsSetPieceTaker(const Player* p) override { return p && p == RULES_currentRestartTaker(); }
  float Condition(const Player* p) override { return p ? p->stamina : 1.0f; }
  std::int32_t Cautions(const Player* p) override {
    const PLAYER_DATA_T* e = p ? p->Data() : nullptr;
    return e ? e->booked : 0;
  }
  float Attribute(const Player* p, std::int32_t index) override {
    return p ? float(p->GetAttribute(index, false)) : 0.0f;
  }
  std::int32_t AttributeRating(const Player* p, std::int32_t index) override {
    return p ? p->GetAttributeGrade(index) : 0;
  }
  std::int32_t TargetLineKind(const Player* p) override { return AIPOS_getLineKind(p); }
  std::int32_t TargetLineRole(const Player* p) override { return AIPOS_getLineRole(p); }
  // His own acceleration band and turn rate, as his locomotion runs them.
  float Acceleration(const Player* p, float speed) override { return LOCO_getAcceleration(speed, p); }
  float TurnTicks(const Player* p, float angle) override {
    return LOCO_getTurnTicks((p && p->actor) ? p->actor->speed : 0.0f, angle);
  }
  std::int32_t LastKickRequestKind(const Player* p) override {
    const KickRequestSlot* s = KICKREQ_getSlot(p);
    return s ? s->kickType : 0;
  }
  std::int32_t ActiveKickRequestKind(const Player* p) override {
    const KickRequestSlot* s = KICKREQ_getSlot(p);
    return s && s->active ? s->kickType : 14;
  }
  void SetPositioningTask(const Player* p) override {
    if (p) PLAYER_setTask(Mutable(p), PT_POSITION, false, 0, 0, nullptr);
  }
  void RaiseArm(const Player* p, std::int32_t ticks) override { PLAYER_raiseArm(Mutable(p), ticks); }
  void LowerArm(const Player* p) override { PLAYER_lowerArm(Mutable(p)); }
  bool ArmRaised(const Player* p) override { return PLAYER_isArmRaised(p); }
  std::int32_t BallTaskStep(const Player* p, bool* touchUnderWay, bool* kickStarted) override {
    const std::int32_t s = DRIBBLE_ballTaskStep(p, touchUnderWay, kickStarted);
    return s < 0 ? 0 : s;
  }
};

LiveBallPlayers g_ballPlayers;
LiveBallFlow g_ballFlow;
LivePitchPlayers g_pitchPlayers;
LiveAiPlayers g_aiPlayers;

}  // namespace

void PLAYERS_connectBindings() {
  BALL_connect(&g_ballPlayers, &g_ballFlow);
  PITCH_connectPlayers(&g_pitchPlayers);
  AI_connectPlayers(&g_aiPlayers);
}

// The kick the after-shot difficulty step looks at is the one a goalkeeper
// was alerted to face, while it is still the ball's kick: the facing player
// is that keeper, the last kicker the ball's, and the outcome code the save
// kind his alert logged (0 to 3). Code 2 is the kick he cannot stop at a
// penalty or a shoot-out kick (his save roll failed there): with an
// excellent taker (attribute 11) against an excellent keeper (13) the
// keeper's side counts as one level stronger.
bool BALLPLAY_lastFacedKick(DifficultyKick* out) {
  const BALL_STATE_DEF& ball = BALL_state();
  const BallFacedKick& f = ball.facedKick;
  const Player* kicker = ball.lastKicker;
  if (!out || !kicker || !f.keeper || f.kick != ball.motionSerial) return false;
  out->number = f.kick;
  out->outcome = f.kind;
  out->kickerTeam = kicker->Side();
  out->facingTeam = f.keeper->Side();
  out->bothExcellent = kicker->GetAttributeGrade(11) == 3 && f.keeper->GetAttributeGrade(13) == 3;
  return true;
}
