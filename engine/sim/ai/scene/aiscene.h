#pragma once
// The AI scene: a scripted match for the team AI's tests and benchmarks.
// It fills the match's own records (the pitch, both team records and data
// blocks, the match flow's play state, tick and clock, the ball with a
// scripted 480-entry forecast and its kick counter) and stands behind the
// AI's player and ball-control services with 22 scripted players. It keeps
// an in-memory settings store, records every event the bus sends on the ids
// it watches and every draw of the seeded generator (the hash of its tag,
// as the generator's trace carries it, and its value).
//
// One scene at a time; it connects itself on construction and puts the live
// bindings back when it goes.
#include <cstdint>
#include <memory>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/ssrand.h"

// A scripted player. Positions and motion are what the actor would report.
struct Player {
  std::int32_t side = 0;
  std::int32_t index = 0;
  std::int32_t id = 0;
  std::int32_t formationSlot = 0;
  std::int32_t positionCode = 0;
  COORD3 position{0, 0, 0};
  float facing = 0;
  float moveDirection = 0;
  float speed = 0;
  float maxSpeed = 7.25f;
  COORD3 velocity{0, 0, 0};
  std::int32_t task = 0;
  float attributes[40] = {};
  bool unavailable = false;
  bool human = false;
  // Marking the carrier in task 31, committed to him.
  bool committedTackle = false;
  // The control his controller holds (-1 none).
  std::int32_t heldControl = -1;
  bool goalThreat = false;
  // He takes the current set piece.
  bool setPieceTaker = false;
  std::int32_t cautions = 0;
  float condition = 1;
  std::int32_t lineKind = -1;
  std::int32_t lineRole = -1;
  // The kind of his last kick request.
  std::int32_t kickRequestKind = 0;
  // The kind of his active kick request (14 none, -1 not known).
  std::int32_t activeKickKind = -1;
  // The arm-up call: raised (and the ticks asked), how often, lowered.
  bool armUp = false;
  std::int32_t armTicks = 0, armRaises = 0, armLowers = 0;
  // The next touch claim (ball control), the earliest of his touches still
  // pending (0: the claim's) and whether his dribble carries the ball.
  bool hasTouch = false;
  std::int32_t touchTick = 0;
  COORD3 touchPoint{0, 0, 0};
  std::int32_t touchEarliest = 0;
  bool carriesBall = false;
  // The ball task's sub-state (-1: 1 in the dribble, 0 in the first
  // touch), a touch under way and the dribble's kick begun.
  std::int32_t ballSubState = -1;
  bool touchUnderWay = false;
  bool kickStarted = false;
};

// What the pad's buttons and the ball-control services were asked to do.
struct SceneKickLog {
  static constexpr int kMax = 256;
  struct Call {
    char what[16];
    const Player* player;
    float heading, power, extra;
    std::int32_t a, b;
  };
  Call calls[kMax];
  int count = 0;
  int Count(const char* what) const;
  const Call* Last(const char* what) const;
};

// Each draw of the generator: the tag's hash and the value, in order.
class SceneDrawTrace final : public RandomTrace {
 public:
  static constexpr int kMax = 1 << 16;
  struct Draw {
    std::uint32_t tagHash;
    std::uint32_t value;
  };
  void TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawCount) override;
  void ClearTrace() override { count_ = 0; }
  int Count() const { return count_; }
  int Dropped() const { return dropped_; }
  const Draw& At(int i) const { return draws_[i]; }
  // Draws with the tag (its hash).
  int CountTag(const char* tag) const;
  bool SameAs(const SceneDrawTrace& other) const;

 private:
  std::unique_ptr<Draw[]> draws_{new Draw[kMax]};
  int count_ = 0;
  int dropped_ = 0;
};

struct SceneEventLog {
  static constexpr int kMax = 1024;
  std::int16_t ids[kMax];
  int count = 0;
  int Count(int id) const;
};

class AiScene final : public AiPlayers, public AiBallControl, public PitchPlayers {
 public:
  static constexpr float kPitchWidth = 3360;
  static constexpr float kPitchLength = 5040;

  explicit AiScene(std::int32_t seed = 1234);
  ~AiScene() override;
  AiScene(const AiScene&) = delete;
  AiScene& operator=(const AiScene&) = delete;

  Player& P(int side, int index) { return players_[side & 1][index]; }
  // Both sides in a 4-4-2 at kick-off shape, side 0 defending -z; every
  // player standing, facing up the pitch, in task 0.
  void LineUp();
  // The side's list in the team record: its first count players (the
  // record's count may be set past 11 or entries nulled directly).
  void SetList(int side, int count);
  void SetHumanControllers(int side, int count);

  // Play state change at the current tick, as the match flow makes it.
  void SetPlayState(std::int32_t state);
  void SetScore(std::int32_t goals0, std::int32_t goals1);
  // Played seconds and the half's length in seconds.
  void SetClock(std::int32_t playedSeconds, std::int32_t halfSeconds);
  void SetMentality(int side, std::int32_t mentality);
  // The difficulty's dynamic parameters the AI reads, the same for both
  // sides: a ball release after 4 updates, a dribble target kept 10 ticks,
  // full shot skill and everything else 0 until set.
  void SetDifficulty(std::int32_t param, std::int32_t value);
  std::int32_t Difficulty(std::int32_t param) const;

  // The ball at rest at the point, nobody in control.
  void PlaceBall(const COORD3& at);
  // The player possesses the ball (and is in control of it) at his feet.
  void GiveBall(Player* p);
  // The ball flies from its position, entry k of the forecast at
  // from + (k + 1) x step; the kick counter is raised.
  void Kick(const COORD3& step, const Player* kicker);
  // The forecast from an explicit table of 480 points.
  void ScriptForecast(const COORD3* points);
  std::int32_t KickCounter() const;

  // The tick advances by one: the match tick, the clock's tick counter and
  // the AI's own order: tactic prediction with budget 1, then both sides'
  // team AI managers.
  void Tick();
  // The tick advances without running the AI.
  void Advance();
  std::int32_t Now() const;

  // A scripted stretch of play, the same on every run: the players drift,
  // the carrier dribbles and passes every 40 ticks, possession changes
  // sides every 500 ticks, and a throw-in stops play for 50 ticks in every
  // 1500. Starts from a kick-off on its first call.
  void PlayScript(int ticks);

  // The bus ids the scene watches (all of them unless told otherwise).
  void WatchEvents(const int* ids, int count);

  SceneKickLog kicks;
  SceneDrawTrace draws;
  SceneEventLog events;
  std::int32_t lobTicks = 40;
  std::int32_t shotRate = 25;

  // AiPlayers.
  std::int32_t Id(const Player* p) override { return p->id; }
  std::int32_t Side(const Player* p) override { return p->side; }
  std::int32_t Index(const Player* p) override { return p->index; }
  std::int32_t FormationSlot(const Player* p) override { return p->formationSlot; }
  std::int32_t PositionCode(const Player* p) override { return p->positionCode; }
  COORD3 Position(const Player* p) override { return p->position; }
  float Facing(const Player* p) override { return p->facing; }
  float MoveDirection(const Player* p) override { return p->moveDirection; }
  float Speed(const Player* p) override { return p->speed; }
  float MaxSpeed(const Player* p) override { return p->maxSpeed; }
  COORD3 Velocity(const Player* p) override { return p->velocity; }
  std::int32_t Task(const Player* p) override { return p->task; }
  bool IsUnavailable(const Player* p) override { return p->unavailable; }
  bool IsHumanControlled(const Player* p) override { return p->human; }
  bool IsCommittedToTackle(const Player* p) override { return p->committedTackle; }
  bool ControlHeld(const Player* p, std::int32_t c) override { return p->human && c >= 0 && c == p->heldControl; }
  bool IsGoalThreat(const Player* p) override { return p->goalThreat; }
  bool IsSetPieceTaker(const Player* p) override { return p->setPieceTaker; }
  std::int32_t Cautions(const Player* p) override { return p->cautions; }
  float Condition(const Player* p) override { return p->condition; }
  float Attribute(const Player* p, std::int32_t i) override { return i >= 0 && i < 40 ? p->attributes[i] : 0; }
  std::int32_t TargetLineKind(const Player* p) override { return p->lineKind; }
  std::int32_t TargetLineRole(const Player* p) override { return p->lineRole; }
  std::int32_t LastKickRequestKind(const Player* p) override { return p->kickRequestKind; }
  std::int32_t ActiveKickRequestKind(const Player* p) override { return p->activeKickKind; }
  void SetPositioningTask(const Player* p) override { const_cast<Player*>(p)->task = 5; }
  void RaiseArm(const Player* p, std::int32_t ticks) override {
    Player* q = const_cast<Player*>(p);
    q->armUp = true, q->armTicks = ticks, ++q->armRaises;
  }
  void LowerArm(const Player* p) override {
    Player* q = const_cast<Player*>(p);
    if (q->armUp) ++q->armLowers;
    q->armUp = false;
  }
  bool ArmRaised(const Player* p) override { return p->armUp; }
  std::int32_t BallTaskStep(const Player* p, bool* touchUnderWay, bool* kickStarted) override {
    *touchUnderWay = p->touchUnderWay;
    *kickStarted = p->kickStarted;
    return p->ballSubState >= 0 ? p->ballSubState : (p->task == 26 ? 1 : 0);
  }

  // AiBallControl.
  bool TouchClaim(const Player* p, std::int32_t* tick, COORD3* point) override;
  bool CarriesBall(const Player* p) override { return p->carriesBall; }
  bool TouchTiming(const Player* p, std::int32_t* earliest, std::int32_t* claim) override;
  // The match's pending touch (the next-touch record) the test sets.
  bool pendingTouch = false;
  std::int32_t pendingTouchTick = 0;
  COORD3 pendingTouchPoint{0, 0, 0};
  bool PendingTouch(std::int32_t* tick, COORD3* point) override {
    if (!pendingTouch) return false;
    if (tick) *tick = pendingTouchTick;
    if (point) *point = pendingTouchPoint;
    return true;
  }
  std::int32_t LobFlightTicks(const COORD3&, const COORD3&, float apex) override;
  std::int32_t ShotPowerRate(const Player*) override { return shotRate; }
  void Pass(Player* p, float d, float power, std::int32_t flags, std::int32_t final) override;
  void ThroughPass(Player* p, float d, float power, std::int32_t final) override;
  void Lob(Player* p, float d, float power, std::int32_t final) override;
  void LobThrough(Player* p, float d, float power, std::int32_t final) override;
  void Cross(Player* p, std::int32_t kind, float d, float power, float extra, std::int32_t final) override;
  void Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
            std::int32_t final) override;
  void Clearance(Player* p, float d) override;
  // Logged as "lobpoint": heading and power carry the target's x and z, a
  // the ticks.
  void LobToPoint(Player* p, const COORD3& target, std::int32_t ticks, float a, float b) override;
  void OneTwoRequest(Player* p, std::int32_t request) override;
  void SetDribbleDirection(Player* p, float heading) override;
  void SetPlacedKickPower(Player* p, float power) override;
  void SetGaugeKickKind(std::int32_t side, std::int32_t kind) override;
  void SetGauge(std::int32_t side, float value) override;
  // Logged as "stoptouch", "shield" (a: the in-dribble flag), "endshield"
  // and "stop"; a stop touch counts as active while stopTouchActive is set.
  bool StopTouchActive(const Player*) override { return stopTouchActive; }
  bool IsShielding(const Player*) override { return shielding; }
  void RequestStopTouch(Player* p, std::int32_t value) override { Log("stoptouch", p, 0, 0, 0, value, 0); }
  void StartShield(Player* p, bool inDribble, bool value) override { Log("shield", p, 0, 0, 0, inDribble, value); }
  void EndShield(Player* p) override { Log("endshield", p, 0, 0, 0, 0, 0); }
  void StopIfMoving(Player* p) override { Log("stop", p, 0, 0, 0, 0, 0); }
  // Logged as "letrun", "cancelrun" and "turn" (heading and power carry
  // the two headings, a the sprint flag, b the turn timing).
  void ArmLetRun(Player* p) override { Log("letrun", p, 0, 0, 0, 0, 0); }
  void CancelLetRun(Player* p) override { Log("cancelrun", p, 0, 0, 0, 0, 0); }
  void RequestTurn(Player* p, float from, float to, bool sprint, std::int32_t timing) override {
    Log("turn", p, from, to, 0, sprint, timing);
  }
  bool stopTouchActive = false;
  bool shielding = false;
  float lastApex = 0;

  // PitchPlayers.
  COORD3 ActorPosition(const Player* p) override { return p->position; }
  int OpponentEnd(const Player* p) override;
  COORD3 ActorVelocity(const Player* p) override { return p->velocity; }
  float ActorMaxSpeed(const Player* p) override { return p->maxSpeed; }
  COORD3 RestartReferencePoint() override { return {0, 0, 0}; }

 private:
  void Log(const char* what, const Player* p, float heading, float power, float extra, std::int32_t a,
           std::int32_t b);

  Player players_[2][11];
  int scriptTick_ = 0;
  Player* carrier_ = nullptr;
  Player* receiver_ = nullptr;
  std::unique_ptr<std::uint64_t[]> settingsBlock_;
  std::int32_t difficulty_[64] = {};
  std::int32_t (*savedDifficulty_)(std::int32_t, std::int32_t) = nullptr;
};
