#pragma once
// The one-two pass controller: a give-and-go from the first pass to the
// return. One controller serves the match (one one-two at a time): it is
// started by a ground pass marked as a one-two, picks and refreshes the
// runner's run target, orders the partner's return once his user or the
// virtual pad has asked for one (ground or lofted), and decides when the
// run is over. The match tick steps it once per tick.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

class OneTwoPassController {
 public:
  // States: waiting for the first pass to leave the runner's foot; running
  // for the return; played on by a third player; winding down; the return
  // played; ended (the next update resets).
  enum : std::uint32_t { WAIT_KICK = 0, RUNNING = 1, PLAYED_ON = 2, WIND_DOWN = 3, RETURNED = 4, ENDED = 5 };
  // Return kinds: none chosen, lofted through return, ground return.
  enum : std::int32_t { RETURN_NONE = 0, RETURN_LOFTED = 1, RETURN_GROUND = 2 };
  static constexpr float kBaseRunLength = 192;
  static constexpr float kSpeedRunLength = 384;
  static constexpr float kTimeout = 100;
  // The runner's speed factor in the winding down, by (150 - countdown) / 30.
  static const float kSpeedFactors[6];

  static OneTwoPassController* Get();
  static void Destroy();
  OneTwoPassController() { Clear(); }

  void Reset();
  void Start(Player* runner, std::int32_t returnKind);
  void Update();
  void UpdateRunTarget();
  // 0 the run goes on; 1, 2 or 3 the reason it ends (see the countdowns).
  std::int32_t CheckRunEnd() const;
  // The factor for a countdown, the table's index held to 0..5.
  static float SpeedFactor(std::int32_t countdown);

  Player* runner;
  Player* partner;
  const Player* lastController;
  std::int32_t returnKind;
  std::uint32_t state;
  COORD3 runTarget;
  float runHeading;
  float stateTick;
  std::int32_t kickStamp;
  bool returnPlayed;
  float timeout;
  bool expectingReturn;
  COORD3 returnFrom;
  COORD3 returnTo;
  std::int32_t countdown;
  float headingToGoal;
  float runnerSpeed;
  float runnerTopSpeed;
  float baseRunLength;
  float speedRunLength;
  COORD3 runnerPosition;
  std::int32_t runOptions[3];
  std::int32_t runOptionCount;
  bool runOptionsChosen;
  std::int32_t runningTicks;
  bool waitedForKick;

 private:
  void Clear();
  void ChooseRunOptions(const Player* controller);
  bool TryRunOption(std::int32_t option, float length, COORD3* out) const;
  bool Acceptable(const COORD3& point) const;
  void OrderReturn();
};

// The readers' queries: a one-two in state 0 or 1 still expecting its
// return (a return button press becomes its request); the request (1
// lofted, 2 ground) taken in those states; the player is the partner of a
// running one-two; the live one-two's state, runner, partner and target
// (false when none runs).
bool ONETWO_isAwaitingRequest();
void ONETWO_request(std::int32_t kind);
bool ONETWO_isPasserTurn(const Player* p);
bool ONETWO_current(std::uint32_t* state, const Player** runner, const Player** partner, COORD3* target);
// Starts a one-two for the runner of a pass marked as one (return kind 0).
void ONETWO_start(Player* runner);
// Who sends the runner on his run (player task 29); the players connect
// it. The positioning task (5) is the one a runner is sent from.
constexpr std::int32_t kOneTwoPositionTask = 5;
using OneTwoRunSender = void (*)(Player* runner, const COORD3* target);
void ONETWO_connectRunSender(OneTwoRunSender sender);
