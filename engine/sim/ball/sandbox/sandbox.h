#pragma once
// The ball's headless sandbox: everything the ball needs around it, with
// stand-in players and a match flow that records what the ball tells it.
#include <cstdint>
#include <memory>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kick.h"

struct Player {
  int side = 0;
  int index = 0;
  COORD3 position{0, 0, 0};
  float facing = 0;
  int task = 0;
  bool goalThreat = false;
};

class SandboxPlayers final : public BallPlayers {
 public:
  Player players[2][11];
  int ends[2] = {0, 1};

  int Side(const Player* player) override { return player->side; }
  int Index(const Player* player) override { return player->index; }
  int EndIndex(int side) override { return ends[side & 1]; }
  COORD3 ActorPosition(const Player* player) override { return player->position; }
  bool IsGoalkeeper(const Player* player) override { return player->index == 0; }
  bool IsGoalThreat(const Player* player) override { return player->goalThreat; }
  int TaskId(const Player* player) override { return player->task; }
  float Facing(const Player* player) override { return player->facing; }
  const Player* NearestOutfield(int side, const COORD3& point, float* distance) override;
};

class SandboxFlow final : public BallMatchFlow {
 public:
  static constexpr int kStatKinds = 12;
  int situation = 9;
  int playState = 9;
  int matchMode = 0;
  float rain = 0;
  int currentKickSide = 0;
  const Player* restartTaker = nullptr;
  COORD3 kickOffSpot{0, 0, 0};

  // What the ball reported.
  int stats[kStatKinds] = {};
  const Player* lastStatPlayer[kStatKinds] = {};
  int possessionHooks = 0;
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
  bool CurrentKickIsFreeKick() override { return false; }
  bool SetPiecePending() override { return false; }
  void ClearKeeperBallHeld() override {}
  void ClearKeeperHoldMark(int) override {}
  void ZeroSideRunCounter() override {}
  void ZeroSecondRunCounter() override {}
  void SetBallHolder(int side, const Player* player) override { ballHolder[side & 1] = player; }
  void ClearBallHolder(const Player* player) override {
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
  PassPlan plans[13];
  PassPlan refined;
  bool refineSets = false;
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

  int setups = 0, steers = 0, refines = 0, begins = 0, shotSetups = 0, prepares = 0, oneTwoStarts = 0,
      effectsCleared = 0, reachLimits = 0, scores = 0;
  int lastPassKind = -1;
  float lastDirection = 0, lastPower = 0;

  void ShotRecordContactTick(const Player*) override {}
  void ShotSetup(const Player*, float, bool, bool) override { ++shotSetups; }
  void ShotBegin(const Player*, float direction, float, float, bool, bool, bool, std::int32_t) override {
    ++begins;
    lastDirection = direction;
  }
  bool ShotInOneTimer(const Player*) override { return inOneTimer; }
  void ShotPrepare(const Player*, float, float, bool, bool, std::int32_t) override { ++prepares; }
  bool ShotIsShooter(const Player*) override { return true; }
  COORD3 ShotVelocity(const Player*) override { return shotVelocity; }
  float ShotHeading(const Player*) override { return shotHeading; }
  std::int32_t ShotAnimClass(const Player*, float, bool oneTimer) override { return oneTimer ? 2 : 1; }
  float ShotGoalLineX(const Player*) override { return shotGoalLineX; }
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
    if (oneTwoRunning) *heading = oneTwoHeading;
    return oneTwoRunning;
  }
  void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) override;
  float ScorePassTarget(const Player*, const Player*, const COORD3& target, std::int32_t, float) override {
    ++scores;
    return -MATH_distanceXZ(target, bestTarget);
  }
  bool InTeamZone(const Player*, const COORD3&) override { return inZone; }
  bool PassTargetLocked(const Player*) override { return targetLocked; }
  std::int32_t PadMode(const Player*) override { return padMode; }
  float AnimationSpeed(const Player*) override { return 1; }
  float Attribute(const Player*, std::int32_t index) override { return index == 8 ? longPassing : 50; }
  const Player* NearestTeamMate(const Player* p, const COORD3& point) override;
  bool HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) override;

  SandboxPlayers* players = nullptr;
};

// Sets up the settings store (with the ball's start-up values plus any the
// caller sets before Start), the pitch, the event bus, the generator and the
// ball. One sandbox at a time.
class BallSandbox {
 public:
  BallSandbox();
  ~BallSandbox();
  BallSandbox(const BallSandbox&) = delete;
  BallSandbox& operator=(const BallSandbox&) = delete;

  // Binds the physics, clears what the flow recorded and starts the ball at
  // the centre spot.
  void Start();
  // One match tick: the clock advances and the ball updates.
  void Tick();
  Player* player(int side, int index) { return &players.players[side][index]; }

  SandboxPlayers players;
  SandboxFlow flow;
  SandboxKick kick;

 private:
  std::unique_ptr<std::uint64_t[]> settingsBlock_;
};
