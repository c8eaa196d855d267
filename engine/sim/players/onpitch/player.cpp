// The player pool, the players' set-up from the team data, the reset, and
// the per-tick passes that belong to the player himself: look and idles,
// animation, task and condition, touch snapshot and collisions.
#include <cstring>
#include <memory>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/bindings.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

Player g_pool[22];
std::unique_ptr<ORBAActor> g_actors[22];
std::int32_t g_filled[2];
Player* g_current = nullptr;
Player* g_remembered = nullptr;
const MOVERT::AnimBank* g_bankOverride = nullptr;
bool g_bankOverridden = false;
std::int32_t g_oneOnOne = 0;

constexpr float kLookLimit = 0.25f;
constexpr float kIdleBallDistanceSq = 230400.0f;  // 480 units
constexpr float kFastActivity = 6.0f;
// The keeper's throw or kick out of his hands.
constexpr std::int32_t kTaskKeeperDistribution = 20;

float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }

bool IsInjuryGroup(const MOVERT::MoveGroup* g) {
  return g && (g == PLAYERS_group(PG_INJURY_LOWER) || g == PLAYERS_group(PG_INJURY_UPPER));
}

float OwnGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  return (p->team && p->team->end == 1) ? half : -half;
}

void Park(Player* p) {
  if (!p || !p->actor) return;
  p->actor->SetPosition(COORD3{0, 0, 2 * OwnGoalZ(p)});
}

}  // namespace

Player* PLAYERS_pool() { return g_pool; }
Player* PLAYER_current() { return g_current; }
Player*& PLAYERS_rememberedPlayer() { return g_remembered; }

const MOVERT::AnimBank* PLAYERS_bank() { return g_bankOverridden ? g_bankOverride : MOVERT::MatchBank(); }
void PLAYERS_setBank(const MOVERT::AnimBank* bank) {
  g_bankOverride = bank;
  g_bankOverridden = bank != nullptr;
  // The idles come from the bank the players play.
  IDLES_buildTable(PLAYERS_bank());
}

Player* PLAYERS_player(std::int32_t team, std::int32_t i) {
  if (team < 0 || team > 1 || i < 0 || i > 10) return nullptr;
  return &g_pool[team * 11 + i];
}

namespace {
// The pool's n-th player gets an actor of its own that plays nothing yet.
bool PoolFreshActor(int n) {
  g_actors[n] = std::make_unique<ORBAActor>(PLAYERS_bank());
  if (!g_actors[n]->Channel()) {
    g_actors[n].reset();
    g_pool[n].actor = nullptr;
    return false;
  }
  g_pool[n].actor = g_actors[n].get();
  return true;
}

// The pool's n-th player as the pool makes him: his team and place, no data
// entry or slot yet, nothing pending; every other field zero.
void PoolFreshPlayer(int n) {
  ORBAActor* actor = g_pool[n].actor;
  g_pool[n] = Player{};
  g_pool[n].actor = actor;
  g_pool[n].team = &TEAM_getRecord(n / 11);
  g_pool[n].index = n % 11;
  g_pool[n].dataIndex = 0;
  g_pool[n].slot = kSlotNone;
  g_pool[n].timedCallbackTick = -1;
}
}  // namespace

void PLAYERS_releaseActors() {
  for (int n = 0; n < 22; ++n) {
    g_pool[n].actor = nullptr;
    g_actors[n].reset();
  }
}

bool PLAYERS_createPool() {
  for (auto& a : g_actors) a.reset();
  for (Player& p : g_pool) p = Player{};
  g_current = g_remembered = nullptr;
  for (int k = 0; k < 11; ++k) {
    for (int t = 0; t < 2; ++t) {
      const int n = t * 11 + k;
      TEAM_getRecord(t).players[k] = &g_pool[n];
      if (!PoolFreshActor(n)) return false;
      PoolFreshPlayer(n);
    }
  }
  return true;
}

// Engine set-up: the pool and the actors, once per loaded bank, and the
// live bindings of the ball, pitch and team AI to the players.
void PLAYERS_create() {
  Settings::Instance().BindInt("ONE_ON_ONE", &g_oneOnOne);
  PLAYERS_setupTables();
  PLAYERS_createPool();
  PLAYERS_connectBindings();
}

void PLAYERS_setupAttributeTables() { PLAYERS_setupTables(); }

void TEAM_setupPlayers(std::int32_t team, std::int32_t count, bool simple) {
  TEAM_DEF_T& r = TEAM_getRecord(team);
  TEAM_DATA_T& data = TEAM_getData(team);
  r.index = team;
  r.opponent = &TEAM_getRecord(1 - team);
  r.playerCount = count;
  r.sideTicks = 0;
  r.attackingTicks = -1;
  r.formationId = simple ? 0 : data.formationId;
  r.goalkeeper = nullptr;
  std::int32_t filled = 0;
  const std::int32_t entries = data.playerCount < kMaxSquad ? data.playerCount : kMaxSquad;
  for (std::int32_t e = 0; e < entries && filled < count && filled < 11; ++e) {
    const PLAYER_DATA_T& entry = data.players[e];
    if (simple ? false : entry.slot >= kSlotSubstitute) continue;
    Player* p = &g_pool[team * 11 + filled];
    // A new match: nothing of the last one's removals, injuries or roles.
    p->unavailable = p->hampered = p->excluded = p->teamFlag = 0;
    p->aiRole = 0;
    // Nor the keeper groups he last moved with: the keeper's update leaves
    // them as they are in his keeper task, the one he starts play in.
    p->keeperGroupsOn = 0;
    r.players[filled] = p;
    p->team = &r;
    p->index = filled;
    p->id = entry.key;
    p->dataIndex = e;
    p->slot = (entry.slot == 0) ? 0 : kSlotNone;
    if (entry.slot == 0) r.goalkeeper = p;
    ++filled;
  }
  g_filled[team] = filled;
  r.playerCount = filled < count ? filled : count;
  for (std::int32_t i = 0; i < r.playerCount; ++i) {
    Player* p = r.players[i];
    p->Reset(nullptr, 8, 0);
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  }
  MATCH_data().matchPhase = 1;
  if (simple) return;
  TEAMSHEET_repairMatchTeam(team, 0);
  // The repaired sheet's position codes are the players' formation slots
  // (the restart positions, the set plays and the searches go by them).
  for (std::int32_t i = 0; i < r.playerCount; ++i) {
    Player* p = r.players[i];
    const std::int32_t code = data.players[p->dataIndex].slot;
    if (code >= 0 && code < kSlotSubstitute) p->slot = code;
  }
}

void PLAYERS_setupTeams() {
  // The pooled actors would go on playing the sequence the last match left
  // them in (a kick-off taker walking in from where he stood at full time),
  // so a second match with the same seed would not replay the first.
  for (int n = 0; n < 22; ++n)
    if (g_actors[n]) PoolFreshActor(n);
  // Nor may the players keep what the last match stamped on them: ticks of
  // its clock (a keeper's next refresh, a touch plan, an appeal's end, the
  // attribute timer) lie ahead of the new match's tick 0 and would hold
  // their checks off, and its kick requests, shot plans and markers would
  // be taken up. Each match starts from the players the pool made.
  for (int n = 0; n < 22; ++n) PoolFreshPlayer(n);
  g_current = g_remembered = nullptr;
  const bool simple = false;
  for (int t = 0; t < 2; ++t) TEAM_setupPlayers(t, 11, simple);
}

Player* PLAYERS_get(std::int32_t team, std::int32_t i) {
  if (team < 0 || team > 1 || i < 0 || i >= g_filled[team]) return nullptr;
  return TEAM_getRecord(team).players[i];
}

std::int32_t PLAYER_team(const Player* p) { return (p && p->team) ? p->team->index : -1; }
std::int32_t PLAYER_index(const Player* p) { return p ? p->index : -1; }
std::int32_t PLAYER_formationSlot(const Player* p) { return p ? p->slot : -1; }
COORD3 PLAYER_actorPosition(const Player* p) { return (p && p->actor) ? p->actor->RootPosition() : COORD3{0, 0, 0}; }
float PLAYER_getAnimMotion(const Player* p) {
  if (!p || !p->actor) return 0;
  return p->actor->Channel() ? p->actor->Channel()->GetSpeed() : p->actor->speed;
}
std::int32_t PLAYER_animationGroundSpeed(const Player* p) {
  if (!p || !p->actor || !p->actor->Channel()) return 0;
  return SIM_floatToInt(PLAYER_getAnimMotion(p) * 65536.0f);
}

void PLAYER_advanceActor(Player* p, std::int32_t ticks) {
  if (!p || !p->actor) return;
  p->actor->PrepareStep(float(ticks));
  p->actor->Update(p->actor->FirstStep(), true);
}

void PLAYER_addTaskTicks(Player* p, std::int32_t ticks) {
  if (!p) return;
  p->taskTicks += ticks;
  p->busyTicks = p->busyTicks - ticks < 0 ? 0 : p->busyTicks - ticks;
}

void PLAYER_animate(Player* p) {
  if (!p) return;
  p->UpdateLookAndIdles();
  PLAYER_updateAnimation(p);
}

void PLAYER_runTask(Player* p) {
  if (!p) return;
  if (p->slot == 0) GK_update(p);
  else p->Update();
}

void PLAYER_snapshotTouch(Player* p) {
  if (p) p->SnapshotTouch();
}

void PLAYER_collide(Player* p) {
  if (!p) return;
  PLAYER_collideWithPlayers(p);
  PLAYER_collideWithFrames(p);
  p->HandleInAirCollisions();
}

void TEAM_resetPlayerForPeriod(Player* p, std::int32_t period, std::int32_t) {
  if (!p) return;
  if (period <= 1) {
    p->Reset(nullptr, 8, 1);
  } else {
    const COORD3 here = PLAYER_actorPosition(p);
    p->Reset(&here, 8, 1);
  }
}

void TEAM_setFlagAll(std::int32_t team, std::int32_t flag) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i]) t.players[i]->teamFlag = std::uint8_t(flag ? 1 : 0);
}

void TEAM_flagHumanOutfielders(std::int32_t team) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* p = t.players[i];
    if (p && p->controller && p->slot != 0) p->teamFlag = 1;
  }
}

namespace {

// A player's position code: his formation slot once the team sheet is
// applied, before that the code of his team-data entry (36: none).
std::int32_t SpawnCode(const Player* p) {
  if (p->slot >= 0 && p->slot < 32) return p->slot;
  const PLAYER_DATA_T* e = p->Data();
  return e && e->slot >= 0 && e->slot < 32 ? e->slot : kSlotNone;
}

// The spawn lines' depth from the centre as fractions of the half length:
// the back display row at 0.76, the front one at 0.12, so that a back four
// starts a sixth of the way out of its goal and the forwards stand just
// outside the centre circle (the kick-off pushes them out to it anyway).
constexpr float kSpawnBackDepth = 0.76f;
constexpr float kSpawnFrontDepth = 0.12f;

}  // namespace

// The spawn point of a player in the half his team defends: the goalkeeper
// on his goal line's centre; the others where the team's formation draws
// their position codes (the line-up display's layout over the team's list,
// with the name of the team's formation), rows mapped to depth toward the
// centre and display x kept as pitch x. The same for every spawn kind
// (8, a period's start; 6, the shoot-out keeper): the point depends on the
// formation only.
COORD3 FORMATION_spawnPosition(const Player* p, std::int32_t) {
  if (!p || !p->team) return COORD3{0, 0, 0};
  const TEAM_DEF_T& t = *p->team;
  const PitchConstants& k = PITCH_constants();
  const float own = t.end == 1 ? 1.0f : -1.0f;
  if (p->slot == 0 || SpawnCode(p) == 0) return COORD3{0, 0, own * k.halfLength};
  FORMATION_DEF f{};
  if (const FORMATION_DEF* named = FORMATION_findById(t.formationId)) std::memcpy(f.name, named->name, sizeof f.name);
  f.count = kFormationSlots;
  for (int i = 0; i < kFormationSlots; ++i) {
    const Player* q = i < t.playerCount ? t.players[i] : nullptr;
    f.codes[i] = q ? SpawnCode(q) : kSlotNone;
  }
  std::int32_t points[kFormationSlots][2];
  std::int32_t slotOf[kFormationSlots];
  FORMATION_layoutDefSlots(&f, points, nullptr, slotOf);
  // The drawn rows, from the back one to the front one, spread over the
  // spawn depths.
  std::int32_t back = 0, front = 0;
  bool any = false;
  for (int n = 1; n < kFormationSlots; ++n) {
    if (slotOf[n] < 0) continue;
    if (!any || points[n][1] < back) back = points[n][1];
    if (!any || points[n][1] > front) front = points[n][1];
    any = true;
  }
  for (int n = 1; n < kFormationSlots; ++n) {
    if (slotOf[n] != p->index) continue;
    const float row = front > back ? float(points[n][1] - back) / float(front - back) : 0.5f;
    const float depth = k.halfLength * (kSpawnBackDepth + row * (kSpawnFrontDepth - kSpawnBackDepth));
    const float edge = k.halfWidth - 96;
    // Mirrored for the team defending +z, as the line positioning mirrors
    // its lateral order, so that a side's left stays on its left.
    float x = t.end == 1 ? -float(points[n][0]) : float(points[n][0]);
    x = x < -edge ? -edge : (x > edge ? edge : x);
    return COORD3{x, 0, own * depth};
  }
  // No position code (a player the sheet leaves out): the centre of his half.
  return COORD3{0, 0, own * k.halfLength * 0.5f};
}

void Player::Reset(const COORD3* point, std::int32_t spawnSlot, std::int32_t resetFlag) {
  COORD3 at = point ? *point : FORMATION_spawnPosition(this, spawnSlot);
  if (!point) at.y = 0;
  PlaceAt(at);
  if (timedCallback && timedCallbackTick >= SIM_now()) PLAYER_lowerArm(this);
  for (std::uint8_t& b : workBlock) b = 0;
  timedCallback = nullptr;
  timedCallbackTick = -1;
  taskTicks = busyTicks = 0;
  clearedA = clearedB = clearedC = clearedD = 0;
  fallState = fallKind = 0;
  fallOther = nullptr;
  fallReport = 0;
  minus1000[0] = minus1000[1] = -1000;
  stamina = 1;
  conditionFactor = 1.0f;
  eighteen = 18;
  hundredA = hundredB = 100;
  minusOne = -1;
  for (std::uint8_t& b : taskState) b = 0;
  ClearMarkers();
  marking = secondMark = nullptr;
  if (resetFlag == 1) {
    hampered = 0;
    afterCondition = 0;
    ApplyMovementSetup();
    if (GAME_flow().period == 0) {
      hampered = 0;
      afterCondition = 0;
      InitFatigue();
    }
  }
  for (std::uint8_t& b : permissions) b = 1;
  PLAYER_setTask(this, PT_IDLE, false, 0, 0, nullptr);
  const PLAYER_DATA_T* e = Data();
  float c = (float(e ? e->height : 0) - 183.0f) * 0.005468f;
  c = c < -0.1f ? -0.1f : (c > 0.1f ? 0.1f : c);
  heightScale = 1 + c;
  baseMoveGroup = PLAYERS_group(PG_PHASE_07);
  if (actor) {
    actor->ResetLocomotion(true, baseMoveGroup);
    if (Settings::Instance().GetInt("DISABLE_HEAD_TRACKING") != 0) actor->headTracking = 0;
  }
}

void Player::PlaceAt(const COORD3& at) {
  if (!actor) return;
  actor->SetPosition(at);
  const float h = HeadingTo(at, BALL_state().position);
  actor->SetFacing(h);
  actor->targetFacing = h;
}

void Player::SetMoveTarget(const COORD3& point) {
  if (actor) actor->SetTargetPosition(point, 1);
}

void Player::SetSpeedLimit(float s) {
  if (actor) actor->SetSpeedLimit(s);
}

std::int32_t Player::SetTimedCallback(PlayerCallback fn, std::int32_t delayTicks) {
  timedCallback = fn;
  timedCallbackTick = SIM_now() + delayTicks;
  return timedCallbackTick;
}

void Player::RemoveFromMatch() {
  BALL_STATE_DEF& ball = BALL_state();
  if (ball.possessor == this) BALL_releasePossessor(this, false, false);
  if (ball.lastPossessor == this) ball.lastPossessor = nullptr;
  BALL_forgetPlayer(this);
  if (g_remembered == this) g_remembered = nullptr;
  if (team && team->setPiecePlayers[1] == this) team->setPiecePlayers[1] = nullptr;
  // Nothing updates a man behind the side's count again: he leaves whatever
  // he was doing (a reaction, a wall, a run) and stands far off the pitch,
  // out of every view and every distance test.
  PLAYER_setTask(this, PT_IDLE, false, 0, 0, nullptr);
  if (actor) actor->SetSpeedLimit(0);
  ParkOffPitch();
}

void Player::UpdateLookAndIdles() {
  if (!actor) return;
  const std::uint32_t flags = taskFlags;
  const BALL_STATE_DEF& ball = BALL_state();
  if (!(flags & TF_NO_LOOK) && !lookSuppressed && ((flags & TF_ALWAYS_LOOK) || ball.groundSpeed > 1))
    actor->LookAt(ball.position, (flags & TF_HEAD_BONE_LOOK) != 0, kLookLimit, kLookLimit);
  const std::int32_t state = GAME_flow().gameState;
  if ((flags & TF_NO_IDLES) && state != GS_PENALTY && state != GS_SHOOTOUT) {
    actor->idlesAllowed = 0;
    return;
  }
  actor->idlesAllowed = 1;
  SetIdleFlags();
  if (state == GS_IN_PLAY) {
    const COORD3 here = actor->RootPosition();
    if (COORD3_distanceSqXZ(&here, &ball.position) < kIdleBallDistanceSq) actor->idlesAllowed = 0;
  }
}

void PLAYER_updateAnimation(Player* p) {
  // Without a player: the referee's actor, which the referee module's own
  // per-tick step updates.
  if (!p) return;
  ORBAActor* a = p->actor;
  if (!a) return;
  if (const MOVERT::MoveGroup* group = a->CurrentMoveGroup()) {
    if (!p->hampered) {
      if (IsInjuryGroup(group) && PLAYERS_group(PG_WALK)) a->StartMoveGroup(PLAYERS_group(PG_WALK), 4);
      const std::int32_t now = SIM_now();
      const std::int32_t mine = ((p->index % 4) + 4) % 4;
      const std::int32_t tick = ((now % 4) + 4) % 4;
      if (mine == tick) p->SteerToMoveTarget();
    } else {
      const PLAYER_DATA_T* e = p->Data();
      const MOVERT::MoveGroup* injury = PLAYERS_group((e && e->injuredPart == 1) ? PG_INJURY_UPPER : PG_INJURY_LOWER);
      if (injury && group != injury && (group == p->baseMoveGroup || group == PLAYERS_group(PG_WALK)))
        a->StartMoveGroup(injury, 4);
    }
  }
  // Forward lean while the speed limit runs ahead of the speed.
  const std::uint32_t hash = a->CurrentInstance() ? a->CurrentInstance()->GetTypeHash() : 0;
  static const std::uint32_t kMarking = MOVERT::TypeHashOf("MarkingInstance");
  static const std::uint32_t kDribble = MOVERT::TypeHashOf("DribbleInstance");
  static const std::uint32_t kTargeting = MOVERT::TypeHashOf("PlayerTargeting");
  const bool leanKind = a->IsCurrentMoveGroup() || hash == kMarking || hash == kDribble || hash == kTargeting;
  float lean = 0;
  if (leanKind && !a->playingBodyAnim) {
    const float gap = a->speedLimit - a->speed;
    if (MATH_absWrappedTurns(a->direction - a->facing) <= 0.0625f && gap > 0.25f && a->speed < 7.25f) {
      lean = (gap - 0.25f) * 4;
      lean = (lean < 1 ? lean : 1) * 0.03125f;
    }
  }
  a->leanTarget = lean;
  bool snap = false;
  const std::int32_t state = GAME_flow().gameState;
  if (p->slot == 0) {
    const bool differs = (p->keeperGroupsOn != 0) != p->IsInKeeperGroup() || p->keeperGroup != p->GetKeeperStance();
    // His throw or kick out of his hands (task 20 with the ball held) plays
    // its own animation up to the release: the ball-carrying walk started
    // over it would end the task before the ball left him, and he would
    // hold it for good.
    const bool distributing = p->task == kTaskKeeperDistribution && GK_holdsBall(p);
    if (differs && !distributing && p->task != PT_DRIBBLE && p->task != PT_FIRST_TOUCH && state != GS_SHOOTOUT &&
        state != GS_PENALTY)
      p->UpdateKeeperGroup(p->keeperGroupsOn != 0);
    if (p->task == PT_PENALTY_KEEPER_WAIT) snap = true;
    a->lookEnable = 0;
  } else {
    a->lookEnable = 1;
  }
  a->snapToEndLine = snap ? 1 : 0;
  a->Update(a->SecondStep(), false);
}

void Player::Update() {
  g_current = this;
  const GameTunables& t = GAME_tunables();
  const std::int32_t state = GAME_flow().gameState;
  if (t.debugTask == 0 && g_oneOnOne == 1 && state == GS_IN_PLAY && index != 6) Park(this);
  if (t.debugTask != 0 && (!team || team->index != 0 || index != 6)) {
    Park(this);
    if (team) Park(TEAM_getGoalkeeper(team));
  }
  UpdateTask();
  UpdateCondition();
}

void Player::UpdateTask() {
  const GameFlow& g = GAME_flow();
  const bool presentation = (g.matchFlags & MF_PRESENTATION) != 0;
  if (taskTick && !presentation) taskTick(this);
  if (timedCallback && timedCallbackTick <= SIM_now()) {
    PlayerCallback fn = timedCallback;
    timedCallback = nullptr;
    timedCallbackTick = -1;
    fn(this);
  }
  if (!(taskFlags & TF_OWN_ACCELERATION) && actor) {
    actor->accelUp = PLAYER_getAcceleration(PLAYER_getAnimMotion(this), this);
  }
  if (g.gameState != GS_IN_PLAY && !presentation) KeepRestartDistance();
}

void Player::UpdateCondition() {
  std::int32_t activity = 0;
  const float s = PLAYER_getAnimMotion(this);
  if (PLAYER_isPlayingBall(this)) activity = 4;
  else if (s > kFastActivity) activity = DRIBBLE_isHolding(this) ? 2 : 1;
  UpdateStamina(activity);
  UpdateIndicators();
}

void Player::SnapshotTouch() {
  if (task == PT_DRIBBLE || task == PT_FIRST_TOUCH) {
    COORD3 point{0, 0, 0};
    std::int32_t tick = 0;
    std::uint8_t flag = 0;
    if (DRIBBLE_getTouchPlan(this, &point, &tick, &flag)) {
      touchPoint = point;
      touchTick = tick;
      touchFlag = flag;
    }
  } else if (task == PT_AFTER_KICK) {
    touchPoint = afterKickTouch.point;
    touchTick = afterKickTouch.tick;
    touchFlag = afterKickTouch.flag;
  }
}

void GK_update(Player* keeper) {
  if (!keeper) return;
  keeper->taskMark = 0;
  switch (keeper->task) {
    case PT_IDLE:
    case PT_SHOOTOUT_TAKER:
    case PT_OUT_OF_PLAY:
    case PT_FREEKICK_TAKER:
      keeper->keeperGroupsOn = 0;
      break;
    case PT_KEEPER:
    case PT_KEEPER_CHARGE:
      break;
    default:
      keeper->keeperGroupsOn = 1;
      break;
  }
  g_current = keeper;
  PLAYER_keeperTickFront(keeper);
  keeper->UpdateTask();
  keeper->UpdateCondition();
}
