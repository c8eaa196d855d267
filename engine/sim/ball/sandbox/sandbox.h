/*
 * Surrounds the ball with just enough of a match to run it alone: two sides of eleven plain
 * players, and recorders that answer the ball's and kick code's questions from public fields.
 * BallSandbox owns them all and connects them by pointer to the global ball and kick code. A run
 * goes through construction, Start, setting of answers, then repeated Tick calls, after which the
 * recorded fields are read. Kick requests go to SandboxKick at first; after UseKickSystems the
 * shooting and passing systems handle them and put their questions to SandboxKickWorld. Both draw
 * on the same SandboxPlayers, so a changed player field shows up everywhere at once.
 */
#pragma once
// The ball's headless sandbox: everything the ball needs around it, with
// stand-in players and a match flow that records what the ball tells it.
#include <cstdint>
#include <memory>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/kickworld.h"

// The interfaces pass players as const pointers and ask for each property through a call, so plain
// fields are enough and a test can write them directly. Side and index must match the slot in
// SandboxPlayers: team mates and opponents are looked up by side, and the goalkeeper by index.
struct Player {
  int side = 0;
  int index = 0;
  COORD3 position{0, 0, 0};
  // Facing, like the other headings here, is in turns: 0.25 is a quarter turn.
  float facing = 0;
  int task = 0;
  bool goalThreat = false;

  // What the shooting and passing systems read of him. Attributes are
  // fractions; the unaffected reading takes the same values.
  float attributes[37] = {};
  bool leftFooted = false;
  COORD3 velocity{0, 0, 0};
  float moveDirection = 0;
  float animSpeed = 0;
  float pressure = 0;
  int taskStartTick = 0;
  bool lastActionFlag = false;
  // Far enough back that at time 0 the last action is already 1000 ticks old.
  int lastActionTick = -1000;
  float lastActionValue = 0;
  // The record that follows is handed out only while this flag is on; hasPad and hasAnim guard
  // theirs in the same way.
  bool dribbling = false;
  DribbleInstanceInfo dribble{};
  bool contested = false;
  bool contestedDribble = false;
  bool contesterContested = false;
  bool hasPad = false;
  PadControllerInfo pad{};
  int padMode = -1;
  bool flaggedDribble = false;
  int touchValue = -1;
  int taskDataKind = 0;
  float bodyHeight = 1;
  float turnToMake = 0;
  bool hasAnim = false;
  AnimMotionInfo anim{};
  // Units covered per tick. Both ReachTicks and RunTicks divide by it, so it must not be zero.
  float speedValue = 6;
  bool targetLocked = false;
  bool contactSequence = false;
  bool moveGroup = false;
  // Counts the marking moves played by this player. Start doesn't clear it, nor the rest of the
  // player's fields.
  int markingMoves = 0;
};

// Answers the ball's questions about players straight from their fields. The side and index
// queries need a non-null player, since each one is dereferenced unchecked.
class SandboxPlayers final : public BallPlayers {
 public:
  Player players[2][11];
  // The end each side defends. Swapping the values turns the attacking directions round but moves
  // nobody, so a test that swaps them must place the players itself.
  int ends[2] = {0, 1};
  // A side without a player in formation slot 0.
  bool keeperless[2] = {false, false};

  int Side(const Player* player) override { return player->side; }
  int Index(const Player* player) override { return player->index; }
  // Masking with 1 keeps the index inside the array whatever side is passed: 2 reads side 0 and -1
  // reads side 1. The other side lookups do the same.
  int EndIndex(int side) override { return ends[side & 1]; }
  COORD3 ActorPosition(const Player* player) override { return player->position; }
  // Being goalkeeper is a matter of slot, not of a player field. With keeperless set, slot 0 is
  // still there but nobody on that side counts as goalkeeper, and TEAM_getGoalkeeper returns null.
  bool IsGoalkeeper(const Player* player) override { return player->index == 0 && !keeperless[player->side & 1]; }
  bool IsGoalThreat(const Player* player) override { return player->goalThreat; }
  int TaskId(const Player* player) override { return player->task; }
  float Facing(const Player* player) override { return player->facing; }
  const Player* NearestOutfield(int side, const COORD3& point, float* distance) override;
};

// The fields down to kickOffSpot are inputs the ball reads; those after them record what it
// reports. Overrides with an empty body accept the call and leave no trace, so a test can't
// observe them.
class SandboxFlow final : public BallMatchFlow {
 public:
  // The array size relies on CompletedGroundPass being the highest BallStat value. A stat placed
  // after it would be counted past the end of both arrays.
  static constexpr int kStatKinds = int(BallStat::CompletedGroundPass) + 1;
  int situation = 9;
  int playState = 9;
  int matchMode = 0;
  float rain = 0;
  int currentKickSide = 0;
  // The ball can clear this through ClearRestartTaker, so it has to be set again for each restart
  // that needs a taker.
  const Player* restartTaker = nullptr;
  COORD3 kickOffSpot{0, 0, 0};

  // What the ball reported.
  int stats[kStatKinds] = {};
  // The player given with the latest count of each stat; null until the stat has been counted.
  const Player* lastStatPlayer[kStatKinds] = {};
  int possessionHooks = 0;
  // Set one side at a time by SetPossessionMark, and cleared for both sides together when the ball
  // is released with a header.
  bool possessionMarks[2] = {};
  const Player* ballHolder[2] = {};
  int indicators = 0;
  COORD3 lastIndicator{0, 0, 0};
  int vibrations = 0;
  int lastVibrationStrength = 0;
  int kicksRecorded = 0;
  std::uint32_t lastKickFlags = 0;
  int secondTouchReports = 0;
  int savePlanResets = 0;
  int goalLineClears = 0;

  int Situation() override { return situation; }
  int PlayState() override { return playState; }
  int MatchMode() override { return matchMode; }
  float ThirdLineZ(int end) override;
  void CountStat(BallStat stat, const Player* player) override;
  void FlushPossessionTrace() override {}
  void PossessionHook(const Player*) override { ++possessionHooks; }
  void ClearPassTargetReferences(bool, bool) override {}
  // Fixed at false, as is the set-piece answer below, so neither can be switched on through a
  // field.
  bool CurrentKickIsFreeKick() override { return false; }
  bool SetPiecePending() override { return false; }
  void ClearKeeperBallHeld() override {}
  void ClearKeeperHoldMark(int) override {}
  void ZeroSideRunCounter() override {}
  void ZeroSecondRunCounter() override {}
  void SetBallHolder(int side, const Player* player) override { ballHolder[side & 1] = player; }
  void ClearBallHolder(const Player* player) override {
    // Both sides are searched because the caller names only the player. A player who holds nothing
    // changes nothing.
    for (const Player*& h : ballHolder)
      if (h == player) h = nullptr;
  }
  void ZeroShotPressure() override {}
  void SetPossessionMark(int side, bool on) override { possessionMarks[side & 1] = on; }
  void UpdatePossessionMarksOnRelease(const Player*, bool header) override;
  void StampReleaseTimes() override {}
  const Player* RestartTaker() override { return restartTaker; }
  void ClearRestartTaker() override { restartTaker = nullptr; }
  void SecondTouchReport(const Player*) override { ++secondTouchReports; }
  void RecordKick(const Player*, std::uint32_t flags) override;
  void ClearGoalLineReferences() override { ++goalLineClears; }
  const Player* GoalLineFallbackPlayer() override { return nullptr; }
  int CurrentKickSide() override { return currentKickSide; }
  void ResetSavePlans() override { ++savePlanResets; }
  void AddIndicator(int type, int ticks, const COORD3& point) override;
  void VibratePads(int strength, float heading, int ticks) override;
  float RainAmount() override { return rain; }
  COORD3 KickOffSpot() override { return kickOffSpot; }
};

// The shooting and passing systems and team AI the kick actions consult:
// answers set by the test, calls counted.
class SandboxKick final : public KickServices {
 public:
  // One plan for each pass kind from 0 to 12. PassPlanFor answers any kind outside that range with
  // the first plan.
  PassPlan plans[13];
  PassPlan refined;
  // While this is off, PassRefine counts the call but leaves the caller's plan as it came; when
  // on, refined replaces the whole plan.
  bool refineSets = false;
  // The default rises at 8 and travels at 25 along positive z, towards the goal attacked by a side
  // that defends end 0.
  COORD3 shotVelocity{0, 8, 25};
  float shotHeading = 0;
  float shotGoalLineX = 40;
  bool inOneTimer = false;
  bool targetLocked = false;
  int padMode = -1;
  int passKind = 0;
  bool oneTwoRunning = false;
  float oneTwoHeading = 0;
  bool inZone = false;
  float longPassing = 50;
  // The open pass's evaluation: the score falls with the distance from here.
  COORD3 bestTarget{0, 0, 0};

  // These count calls by kind and go back to zero at Start, when the whole object is replaced.
  int setups = 0, steers = 0, refines = 0, begins = 0, shotSetups = 0, prepares = 0, oneTwoStarts = 0,
      effectsCleared = 0, reachLimits = 0, scores = 0;
  int lastPassKind = -1;
  // Shots and passes share lastDirection: ShotBegin, PassSetup and PassSteer all write it, so it
  // holds whichever came last. Only the two pass calls write lastPower.
  float lastDirection = 0, lastPower = 0;
  int strikes = 0;
  ShotContact lastStrike{};

  void ShotRecordContactTick(const Player*) override {}
  void ShotSetup(const Player*, float, bool, bool) override { ++shotSetups; }
  void ShotBegin(const Player*, float direction, float, float, bool, bool, bool, std::int32_t) override {
    ++begins;
    lastDirection = direction;
  }
  bool ShotInOneTimer(const Player*) override { return inOneTimer; }
  void ShotPrepare(const Player*, float, float, bool, bool, std::int32_t) override { ++prepares; }
  // Anyone asked about is the shooter, so a test needn't go through ShotBegin first.
  bool ShotIsShooter(const Player*) override { return true; }
  COORD3 ShotVelocity(const Player*) override { return shotVelocity; }
  float ShotHeading(const Player*) override { return shotHeading; }
  // Two simple values tell a one-timer (2) from an ordinary shot (1); the bit layout built by
  // ShootingSys::GetShotAnimClass isn't imitated.
  std::int32_t ShotAnimClass(const Player*, float, bool oneTimer) override { return oneTimer ? 2 : 1; }
  float ShotGoalLineX(const Player*) override { return shotGoalLineX; }
  // The strike launches the ball on the shot velocity.
  void ShotStrike(const Player* p, const ShotContact& contact) override;
  void PassSetup(const Player*, std::int32_t kind, float direction, float power) override {
    ++setups;
    lastPassKind = kind;
    lastDirection = direction;
    lastPower = power;
  }
  void PassSteer(const Player*, float direction, float power) override {
    ++steers;
    lastDirection = direction;
    lastPower = power;
  }
  PassPlan PassPlanFor(const Player*, std::int32_t kind) override { return plans[kind >= 0 && kind < 13 ? kind : 0]; }
  void PassRefine(const Player*, std::int32_t, PassPlan* plan) override {
    ++refines;
    if (refineSets) *plan = refined;
  }
  std::int32_t PassKind(const Player*) override { return passKind; }
  void ClearEffectsPending(const Player*) override { ++effectsCleared; }
  void StartOneTwo(const Player*) override { ++oneTwoStarts; }
  bool OneTwoRunHeading(const Player*, float* heading) override {
    // The caller's heading is left alone unless the run is on, so it is meaningful only with a
    // true answer.
    if (oneTwoRunning) *heading = oneTwoHeading;
    return oneTwoRunning;
  }
  void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) override;
  float ScorePassTarget(const Player*, const Player*, const COORD3& target, std::int32_t, float) override {
    ++scores;
    // The negated distance makes the nearest target the highest score: 0 on bestTarget itself and
    // -300 at 300 units away. Height plays no part.
    return -MATH_distanceXZ(target, bestTarget);
  }
  bool InTeamZone(const Player*, const COORD3&) override { return inZone; }
  bool PassTargetLocked(const Player*) override { return targetLocked; }
  std::int32_t PadMode(const Player*) override { return padMode; }
  float AnimationSpeed(const Player*) override { return 1; }
  // Only index 8 can be set by a test; the others read 50. These values are on a different scale
  // from the fractions in Player::attributes.
  float Attribute(const Player*, std::int32_t index) override { return index == 8 ? longPassing : 50; }
  const Player* NearestTeamMate(const Player* p, const COORD3& point) override;
  bool HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) override;

  // Null until BallSandbox fills it in. NearestTeamMate can't work without it.
  SandboxPlayers* players = nullptr;
};

// The players, team AI, goalkeepers and match flow the shooting and passing
// systems ask: the players' own fields, simple team-AI choices (the team
// mate nearest the pass line, his position as the target), goalkeeper
// answers set by the test, and every call counted.
class SandboxKickWorld final : public KickWorld {
 public:
  // Must be set before the receiver picks, PlayerAt or CollectRelations are used; the BallSandbox
  // constructor leaves that to Start.
  SandboxPlayers* players = nullptr;
  // Decides which setting SHOT_getKeeperSaveSkill starts from: index 0 when the keeper's side has
  // no users, index 37 when it has some. With the defaults the setting is 0 and the skill is
  // raised to its floor of 1.
  int userCount[2] = {0, 0};
  // Compared between the sides only when the keeper's side has users and the other has none.
  int levelValue[2] = {0, 0};
  bool backPass[2] = {false, false};
  const Player* ballHolder[2] = {nullptr, nullptr};
  const Player* designated[2] = {nullptr, nullptr};
  // Indexes outside 0 to 38 read as 0 through CpuSetting.
  int cpuSettings[39] = {};
  // Feeds the chance in SHOT_shouldDoRandomSave at 10 per event up to 50. At the default of 0 the
  // chance is nil, though a very close ball still passes.
  int eventListCount = 0;
  bool practice30To34 = false;
  // Gates nextTouch: while it is off, NextTouchPoint answers false and leaves the caller's point
  // alone.
  bool hasNextTouch = false;
  COORD3 nextTouch{0, 0, 0};
  bool inZone = false;
  // The one-two controller.
  bool oneTwoActive = false;
  // Handed out only while oneTwoActive is on. StartOneTwo merely counts the call and doesn't
  // switch the flag.
  OneTwoInfo oneTwo{};
  int oneTwoStarts = 0;
  // The relation record is built around this player (the shooter's
  // positioning record): the opponents within the radius, nearest first,
  // each with his angle off the line to the goal the owner attacks.
  const Player* relationOwner = nullptr;
  // The cross and lob targets handed back.
  CrossTargetAnswer cross{};
  // LobTarget copies this to the caller whole, whatever pass and flags it is given, so a test
  // fills in each field it cares about.
  LobTargetAnswer lob{};
  // Goalkeepers.
  KeeperPlan plan{0, 0, 0, 0, 1e9f};
  // Only with this on does PlanInterception overwrite the caller's plan; it answers true either
  // way.
  bool planSet = false;
  bool rollSave = false;
  // The answer of DecideSave. The aim flag, point and ticks below are handed over even when it is
  // false.
  bool decideSave = false;
  bool reaim = false;
  COORD3 savePoint{0, 0, 0};
  int saveTicks = 0;
  int actionState = 0;
  bool canBreakOff = false;

  int shotsRecorded = 0;
  bool lastOnTarget = false;
  std::uint32_t lastShotFlags = 0;
  int receiverPicks = 0, lobPicks = 0, groundTargets = 0, throughTargets = 0;
  // The two selectors of the latest PickPassReceiver call. They are recorded but have no effect on
  // who is picked.
  int lastPickFirst = -1, lastPickSecond = -1;
  int alertedFlagSets = 0, lastAlertedFlag = -1, saveRollClears = 0, shotLogResets = 0, deferrals = 0;
  int deferredTicks = 0;
  float deferredFactor = 0;
  // loggedKind keeps only the latest shot kind, with -1 meaning none has been logged; the others
  // in this row are counts.
  int plans = 0, loggedKind = -1, decisions = 0, actionPlanClears = 0, alertSerials = 0;
  // The keeper passed to the latest DecideSave call, whatever the decision was.
  const Player* alertedKeeper = nullptr;

  float AttributeFraction(const Player* p, std::int32_t index, bool) override;
  bool IsLeftFooted(const Player* p) override { return p->leftFooted; }
  COORD3 Velocity(const Player* p) override { return p->velocity; }
  float MoveDirection(const Player* p) override { return p->moveDirection; }
  float AnimationSpeed(const Player* p) override { return p->animSpeed; }
  float Pressure(const Player* p, std::int32_t) override { return p->pressure; }
  std::int32_t TaskStartTick(const Player* p) override { return p->taskStartTick; }
  bool LastAction(const Player* p, std::int32_t* tick, float* value) override;
  bool DribbleInstance(const Player* p, DribbleInstanceInfo* out) override;
  bool ShotContested(const Player* p) override { return p->contested; }
  bool InContestedDribble(const Player* p) override { return p->contestedDribble; }
  bool ContesterContested(const Player* p) override { return p->contesterContested; }
  bool PadController(const Player* p, PadControllerInfo* out) override;
  // The sandbox's players have no pads.
  bool ManualAimPoint(const Player*, COORD3*) override { return false; }
  bool InFlaggedDribble(const Player* p) override { return p->flaggedDribble; }
  std::int32_t TouchValue(const Player* p) override { return p->touchValue; }
  std::int32_t TaskDataKind(const Player* p) override { return p->taskDataKind; }
  float BodyHeightFactor(const Player* p) override { return p->bodyHeight; }
  float TurnStillToMake(const Player* p) override { return p->turnToMake; }
  bool AnimMotion(const Player* p, AnimMotionInfo* out) override;
  float SpeedValue(const Player* p) override { return p->speedValue; }
  float ReachTicks(const Player* p, const COORD3& point) override;
  // Uses the distance as given, with no time for acceleration or turning: 300 units at the default
  // speed of 6 take 50 ticks.
  float RunTicks(const Player* p, float distance, float) override { return distance / p->speedValue; }
  bool PlaysContactSequence(const Player* p) override { return p->contactSequence; }
  bool PlaysMoveGroup(const Player* p) override { return p->moveGroup; }
  void PlayMarkingMove(const Player* p) override;
  void SetTask(const Player* p, std::int32_t task) override;
  bool PassTargetLocked(const Player* p) override { return p->targetLocked; }
  bool NextTouchPoint(COORD3* point) override;
  std::int32_t PadMode(const Player* p) override { return p->padMode; }
  // Matches the slots 0 to 10 that PlayerAt accepts, so a loop over the count never gets null. A
  // keeperless side still counts eleven.
  std::int32_t PlayerCount(std::int32_t) override { return 11; }
  const Player* PlayerAt(std::int32_t side, std::int32_t i) override;
  std::int32_t UserCount(std::int32_t side) override { return userCount[side & 1]; }
  std::int32_t LevelValue(std::int32_t side) override { return levelValue[side & 1]; }
  bool BackPassFlag(std::int32_t side) override { return backPass[side & 1]; }
  // A separate field from the holder that SandboxFlow records. The ball reporting a holder there
  // doesn't change the answer here.
  const Player* BallHolder(std::int32_t side) override { return ballHolder[side & 1]; }
  const Player* DesignatedPlayer(std::int32_t side) override { return designated[side & 1]; }
  std::int32_t CpuSetting(std::int32_t index) override { return index >= 0 && index < 39 ? cpuSettings[index] : 0; }
  std::int32_t EventListCount() override { return eventListCount; }
  void RecordShot(std::int32_t, const Player*, bool onTarget, std::int32_t, std::uint32_t flags) override;
  bool PracticeModes30To34() override { return practice30To34; }
  const Player* PickPassReceiver(PassingSys* pass, std::int32_t first, std::int32_t second, std::int32_t excluded,
                                 const Player** secondCandidate) override;
  const Player* PickLobReceiver(PassingSys* pass) override;
  std::int32_t GroundPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool flag) override;
  std::int32_t ThroughPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool flag) override;
  // The answer doesn't depend on the pass, and the call leaves no count behind.
  void CrossTarget(PassingSys*, bool, bool, CrossTargetAnswer* out) override { *out = cross; }
  void LobTarget(PassingSys*, bool, bool, LobTargetAnswer* out) override { *out = lob; }
  bool OneTwo(OneTwoInfo* out) override;
  void StartOneTwo(const Player*) override { ++oneTwoStarts; }
  std::int32_t CollectRelations(RelationEntry* out, std::int32_t max, std::int32_t kind, float radius) override;
  void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) override;
  float ScorePassTarget(const Player* passer, const COORD3& point, std::int32_t ticks, const Player* receiver,
                        float weight, bool flag) override;
  // One flag stands for every player and point, so a test can't have some points inside the zone
  // and others outside at once.
  bool InTeamZone(const Player*, const COORD3&) override { return inZone; }
  bool CanBreakOffMove(const Player*) override { return canBreakOff; }
  void SetAlertedFlag(const Player* keeper, std::int32_t value) override;
  void ClearSaveRoll() override { ++saveRollClears; }
  void ResetShotLog() override { ++shotLogResets; }
  void SetBallHeldMark(const Player*, std::int32_t) override {}
  void DeferAlert(const Player*, const Player*, float, std::int32_t, float factor, std::int32_t ticks) override;
  bool PlanInterception(const Player* keeper, KeeperPlan* out, float fraction) override;
  bool RollSave(const Player*) override { return rollSave; }
  void LogShotKind(std::int32_t kind) override { loggedKind = kind; }
  bool DecideSave(const Player* keeper, std::int32_t kind, const KeeperPlan& plan, bool* reaim, COORD3* savePoint,
                  std::int32_t* ticks) override;
  std::int32_t ActionState(const Player*) override { return actionState; }
  void ClearActionPlan(const Player*) override { ++actionPlanClears; }
  void SetAlertSerial(const Player*, std::int32_t) override { ++alertSerials; }
};

// Sets up the settings store (with the ball's start-up values plus any the
// caller sets before Start), the pitch, the event bus, the generator and the
// ball. One sandbox at a time.
class BallSandbox {
 public:
  // Leaves the kick systems connected but world still without its players; Start completes that
  // link and must run before the first Tick.
  BallSandbox();
  ~BallSandbox();
  // The global code keeps addresses of this object's members, so a copy would not be the one
  // connected. Deleting the copy operations also rules out moves.
  BallSandbox(const BallSandbox&) = delete;
  BallSandbox& operator=(const BallSandbox&) = delete;

  // Binds the physics, clears what the flow recorded and starts the ball at
  // the centre spot.
  void Start();
  // One match tick: the clock advances and the ball updates.
  void Tick();
  // The kick actions ask the shooting and passing systems themselves, in
  // place of the canned answers of kick.
  void UseKickSystems();
  // Indexes the array directly: side must be 0 or 1 and index 0 to 10. The pointer stays good for
  // the sandbox's lifetime, across Start calls too.
  Player* player(int side, int index) { return &players.players[side][index]; }

  SandboxPlayers players;
  SandboxFlow flow;
  SandboxKick kick;
  SandboxKickWorld world;

 private:
  // The memory the settings store works in. It has to outlive the store's use of it, which the
  // destructor ends by shutting the store down.
  std::unique_ptr<std::uint64_t[]> settingsBlock_;
};
