// The kick world of a match: what the shooting and passing systems ask of
// the players, teams and match flow, answered from the pool's players and
// their actors. The receivers and targets of every pass kind (ground,
// through, lofted, crosses) are the team AI's pass evaluation. The keepers'
// shot timing, save check and decision are the goalkeeping's.
#include "engine/sim/players/live/live.h"

#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/cross.h"
#include "engine/sim/ai/finalthird.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/lobpass.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/throughpass.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/kicksystems.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

ORBAActor* LiveActor(const Player* p) { return p ? p->actor : nullptr; }

class LiveKickWorld final : public KickWorld {
 public:
  float AttributeFraction(const Player* p, std::int32_t index, bool unaffected) override {
    return p ? p->GetAttributeFraction(index, unaffected) : 0.5f;
  }
  bool IsLeftFooted(const Player* p) override { return p && p->GetFootFlag() != 0; }
  COORD3 Velocity(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a ? a->ComputeVelocity() : COORD3{0, 0, 0};
  }
  float MoveDirection(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a ? a->direction : 0.0f;
  }
  float AnimationSpeed(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a ? a->speed : 0.0f;
  }
  // The shot reads the pressure table's first context, the pass blend and
  // the clearance test its second.
  float Pressure(const Player* p, std::int32_t mode) override {
    return PLAYER_getPressure(p, mode, nullptr, nullptr);
  }
  std::int32_t TaskStartTick(const Player* p) override { return p ? p->taskStartTick : 0; }
  // The player's last recorded action is his last first touch: its tick
  // and the turn the ball left along, from the facing the trap started
  // from (a shot soon after a turning touch is the less prepared).
  bool LastAction(const Player* p, std::int32_t* tick, float* value) override {
    *tick = 0;
    *value = 0;
    const DribblePlayerFields* f = p && DRIBBLE_players() ? DRIBBLE_players()->Fields(p) : nullptr;
    if (!f || f->trapTouchTick <= 0) return false;
    *tick = f->trapTouchTick;
    *value = f->trapTurn;
    return true;
  }
  bool DribbleInstance(const Player* p, DribbleInstanceInfo* out) override {
    const MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p);
    if (!d) return false;
    out->startTick = d->touchEnd.startTick;
    out->turn = d->touchEnd.rootTurn;
    out->speed = d->touchEnd.speed;
    out->state = d->touchCount;
    return true;
  }
  // The shot's contest: the dribbler shielding, the marker in body contact,
  // the first touch linked to its contest partner.
  bool ShotContested(const Player* p) override { return p && PLAYER_isInBodyContact(p); }
  bool InContestedDribble(const Player* p) override {
    return p && p->task == TASK_DRIBBLE && PLAYER_isInBodyContact(p);
  }
  // The carrier's challenger (the marker who took him on) is himself in
  // body contact.
  bool ContesterContested(const Player* p) override {
    const Player* c = p ? TACKLE_fields(p).challenger : nullptr;
    return c && PLAYER_isInBodyContact(c);
  }
  bool PadController(const Player* p, PadControllerInfo* out) override {
    if (!p || !p->controller) return false;
    out->a = PAD_getStickDeflection(p->controller);
    out->b = 0;
    out->stickDirection = 0;
    PAD_getStickDirection(p->controller, &out->stickDirection);
    return true;
  }
  bool InFlaggedDribble(const Player*) override { return false; }
  std::int32_t TouchValue(const Player* p) override { return trap_getTouchValue(p); }
  // The kind a set-piece taker's task data records: his kick's situation
  // (0 attacking free kick, 1 other free kick, 2 goal kick, 3 corner); none
  // (-1) for any other player.
  std::int32_t TaskDataKind(const Player* p) override {
    const DirectFKTask* t = DIRECTFK_record(const_cast<Player*>(p));
    return t ? t->info.situation : -1;
  }
  float BodyHeightFactor(const Player* p) override { return p && p->heightScale > 0 ? p->heightScale : 1.0f; }
  float TurnStillToMake(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a ? MATH_wrapTurns(a->targetFacing - a->facing) : 0.0f;
  }
  bool AnimMotion(const Player* p, AnimMotionInfo* out) override {
    ORBAActor* a = LiveActor(p);
    MOVERT::SequenceInstance* s = a ? a->CurrentInstance().get() : nullptr;
    if (!s) return false;
    *out = AnimMotionInfo{};
    out->typeHash = s->GetTypeHash();
    out->remaining = s->GetRemainingTime();
    out->facing = s->GetFacing();
    out->channelSpeed = s->GetSpeed();
    // The root motion still to come: a canned instance's own sequence, a
    // branching touch's touch sequence, a contact pole's chosen member,
    // from the instance's time to the sequence's end.
    const MOVERT::CannedSequence* seq = nullptr;
    bool mirror = false;
    const std::uint32_t type = out->typeHash;
    if (type == MOVERT::CannedSequenceInstance::TypeHash()) {
      auto* c = static_cast<MOVERT::CannedSequenceInstance*>(s);
      seq = c->Canned();
      mirror = c->Mirror();
    } else if (type == MOVERT::BranchingTouch::TypeHash()) {
      seq = static_cast<const MOVERT::CannedSequence*>(s->GetSequence());
    } else if (type == MOVERT::ContactPoleInstance::TypeHash()) {
      auto* c = static_cast<MOVERT::ContactPoleInstance*>(s);
      seq = c->GetChosenMember();
      mirror = c->Mirror();
    }
    if (seq) {
      const float t = s->GetTime(), end = seq->GetDuration();
      const MOVERT::Motion m = seq->RootMotionBetween(t, end, t, mirror);
      out->rootDistance = m.distance;
      out->rootHeading = m.angle;
      // A sequence of at least one tick has a speed of its own at its end.
      out->hasEndSpeed = end >= 1;
      if (out->hasEndSpeed) out->endSpeed = seq->GetSpeedAt(end);
    }
    return true;
  }
  float SpeedValue(const Player* p) override { return PLAYER_getTopSpeed(p); }
  float ReachTicks(const Player* p, const COORD3& point) override {
    const float v = PLAYER_getTopSpeed(p);
    return p && v > 0 ? MATH_distanceXZ(p->Position(), point) / v : 0.0f;
  }
  float RunTicks(const Player* p, float distance, float) override {
    const float v = PLAYER_getTopSpeed(p);
    return v > 0 ? distance / v : 0.0f;
  }
  bool PlaysContactSequence(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a && a->canned;
  }
  bool PlaysMoveGroup(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    return a && a->IsCurrentMoveGroup();
  }
  // The keeper alerted to a shot while playing a clip starts his marking
  // locomotion at his speed and travel, so that his save approach can move
  // him at all.
  void PlayMarkingMove(const Player* p) override {
    ORBAActor* a = LiveActor(p);
    if (a) a->StartMoveGroup(PLAYERS_group(PG_MARKING_07), 6);
  }
  void SetTask(const Player* p, std::int32_t task) override {
    if (p) PLAYER_setTask(const_cast<Player*>(p), task, false, 0, 0, nullptr);
  }
  bool PassTargetLocked(const Player*) override { return false; }
  bool NextTouchPoint(COORD3* point) override {
    const Player* p = nullptr;
    std::int32_t tick = 0;
    return BALL_getNextTouch(&p, &tick, point, false);
  }
  std::int32_t PadMode(const Player* p) override { return p && p->controller ? 0 : -1; }

  std::int32_t PlayerCount(std::int32_t side) override {
    const std::int32_t n = TEAM_getRecord(side & 1).playerCount;
    return n < 11 ? n : 11;
  }
  const Player* PlayerAt(std::int32_t side, std::int32_t i) override {
    const TEAM_DEF_T& t = TEAM_getRecord(side & 1);
    return i >= 0 && i < t.playerCount && i < 11 ? t.players[i] : nullptr;
  }
  std::int32_t UserCount(std::int32_t side) override {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < PlayerCount(side); ++i)
      if (const Player* q = PlayerAt(side, i); q && q->controller) ++n;
    return n;
  }
  std::int32_t LevelValue(std::int32_t) override { return 0; }
  bool BackPassFlag(std::int32_t side) override { return TEAM_getRecord(side & 1).backPass != 0; }
  const Player* BallHolder(std::int32_t side) override { return TEAM_getRecord(side & 1).ballHolder; }
  const Player* DesignatedPlayer(std::int32_t) override { return nullptr; }

  std::int32_t CpuSetting(std::int32_t index) override { return DIFFICULTY_get(index); }
  // The keeper's random save grows with the match's shot list (shots on and
  // off target and the dribble's shot-like events so far, at most 120): the
  // list of the match events that the save chance reads.
  std::int32_t EventListCount() override { return STATS_lists().shotCount; }
  void RecordShot(std::int32_t side, const Player* p, bool onTarget, std::int32_t, std::uint32_t flags) override {
    if (p) STATS_recordShotAttempt(side, p->id, onTarget, false, flags);
  }
  bool PracticeModes30To34() override {
    const std::int32_t m = GAME_flow().practiceMode;
    return m >= 30 && m <= 34;
  }

  const Player* PickPassReceiver(PassingSys* pass, std::int32_t first, std::int32_t second, std::int32_t excluded,
                                 const Player** secondCandidate) override {
    if (secondCandidate) *secondCandidate = nullptr;
    return GROUNDPASS_findReceiver(pass, first != 0, second != 0, excluded);
  }
  const Player* PickLobReceiver(PassingSys* pass) override { return LOBPASS_findReceiver(pass); }
  std::int32_t GroundPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool applyError) override {
    return GROUNDPASS_calcTarget(pass, target, ticks, applyError);
  }
  std::int32_t ThroughPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool applyError) override {
    return THROUGHPASS_calcTarget(pass, target, ticks, applyError);
  }
  void CrossTarget(PassingSys* pass, bool ground, bool applyError, CrossTargetAnswer* out) override {
    *out = CrossTargetAnswer{};
    std::int32_t zero = 0;
    if (ground) {
      bool curled = false;
      GROUNDCROSS_calcTarget(pass, &out->target, &out->ticks, &zero, &out->a, &out->b, &curled, applyError);
      out->flag = curled ? 1 : 0;
    } else {
      CROSS_calcTarget(pass, &out->target, &out->ticks, &zero, &out->a, &out->b, applyError);
    }
    out->second = out->target;
  }
  void LobTarget(PassingSys* pass, bool through, bool applyError, LobTargetAnswer* out) override {
    *out = LobTargetAnswer{};
    if (through) LOBTHROUGH_calcTarget(pass, &out->target, &out->ticks, &out->c, &out->a, &out->b, applyError);
    else LOBPASS_calcTarget(pass, &out->target, &out->ticks, &out->c, &out->a, &out->b, applyError);
  }
  bool OneTwo(OneTwoInfo* out) override {
    std::uint32_t state = 0;
    const Player *runner = nullptr, *partner = nullptr;
    COORD3 target{};
    if (!ONETWO_current(&state, &runner, &partner, &target)) return false;
    if (out) *out = OneTwoInfo{std::int32_t(state), partner, runner, target};
    return true;
  }
  void StartOneTwo(const Player* p) override { ONETWO_start(const_cast<Player*>(p)); }
  // The global occupancy map around the player in control: the players of
  // the group within the radius, nearest first, each with his heading off
  // the map's line toward the goal its side attacks.
  std::int32_t CollectRelations(RelationEntry* out, std::int32_t max, std::int32_t kind, float radius) override {
    const PolarOccupancyMap* map = AI_globalMap();
    if (!map || !out || max <= 0) return 0;
    SortedEntry sorted[PolarOccupancyMap::kGroupSize];
    const int n = SORTEDLIST_byDistance(sorted, map, kind, radius, nullptr, nullptr);
    std::int32_t count = 0;
    for (int i = 0; i < n && count < max; ++i) {
      const PolarOccupancyMap::Record* r = sorted[i].record;
      if (r) out[count++] = RelationEntry{r->player, r->relHeading, r->distance};
    }
    return count;
  }
  // A lofted ball of a reach kind is brought back along its line to the
  // kind's reach, with the flight ticks of the kind's apex.
  void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) override {
    if (target) KICK_capLoftedTarget(nullptr, reachKind, target, ticks);
  }
  float ScorePassTarget(const Player* passer, const COORD3& point, std::int32_t, const Player* receiver, float,
                        bool flag) override {
    if (!passer || !receiver) return 0;
    PassingSys& s = PassingSys::Get(passer->Side() & 1);
    const COORD3 kept = s.origin;
    s.origin = passer->Position();
    const float score = s.ScorePassTarget(point, receiver->Position(), flag);
    s.origin = kept;
    return score;
  }
  // The side's cross zone and its wide deep zone at the end it attacks.
  bool InTeamZone(const Player* p, const COORD3& point) override {
    const FinalThirdZones* zones = p ? AI_finalThirdZones(p->Side() & 1) : nullptr;
    return zones && (zones->IsInCrossZone(&point) || zones->IsInWideDeepZone(&point));
  }

  bool CanBreakOffMove(const Player*) override { return false; }
  // A kick that finds the keeper getting up or turning after a save (task
  // 21) is remembered in his record: his get-up answers such a shot, one
  // crossing the goal line within two goal widths, with a save (task 16).
  void SetAlertedFlag(const Player* k, std::int32_t value) override {
    if (k) GOALIEDATA_SetShotDuringTaskEnd(k, value != 0 ? 1 : 0);
  }
  void ClearSaveRoll() override {}
  void ResetShotLog() override { GK_resetShotLog(); }
  void SetBallHeldMark(const Player*, std::int32_t) override {}
  void DeferAlert(const Player* k, const Player* kicker, float curl, std::int32_t flags, float factor,
                  std::int32_t ticks) override {
    GK_deferShotReaction(k, kicker, curl, flags, factor, ticks);
  }
  bool PlanInterception(const Player* k, KeeperPlan* plan, float fraction) override {
    return GK_planShot(k, plan, fraction);
  }
  bool RollSave(const Player* k) override { return GK_rollSave(k); }
  void LogShotKind(std::int32_t kind) override { GK_logShotKind(kind); }
  bool DecideSave(const Player* k, std::int32_t kind, const KeeperPlan& plan, bool* reaim, COORD3* point,
                  std::int32_t* ticks) override {
    *reaim = false;
    return GK_decideSave(k, kind, plan, point, ticks);
  }
  std::int32_t ActionState(const Player*) override { return 0; }
  void ClearActionPlan(const Player*) override {}
  void SetAlertSerial(const Player* k, std::int32_t serial) override {
    if (k) GK_setAlertSerial(k, serial);
  }

};

LiveKickWorld g_kickWorld;

}  // namespace

__attribute__((weak)) bool GK_planShot(const Player*, KeeperPlan*, float) { return false; }
__attribute__((weak)) bool GK_rollSave(const Player*) { return false; }
__attribute__((weak)) bool GK_decideSave(const Player*, std::int32_t, const KeeperPlan&, COORD3*, std::int32_t*) {
  return false;
}
__attribute__((weak)) void GK_deferShotReaction(const Player*, const Player*, float, std::int32_t, float,
                                                std::int32_t) {}

void KICK_connectLive() {
  KICKSYS_connect(&g_kickWorld);
  KICK_connect(&KICKSYS_services());
}
