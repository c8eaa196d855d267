#pragma once
// What the team AI uses of the ball. The ball itself is the engine's one
// ball: its state record (BALL_state) and its forecast (BALL_forecastGet*)
// are read directly. Ball control and the kick requests are reached through
// AiBallControl: the next-touch claims of the dribblers and first-touch
// players, the kick actions the virtual pad's buttons fire, the dribble
// direction and kick power the pad hands its player, and the kick gauge.
// The live binding asks ball control for its predicted touch
// (BALLPLAY_predictedTouch) and files the pad's kicks as the dribble's kick
// requests.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"

struct Player;

class AiBallControl {
 public:
  virtual ~AiBallControl() = default;
  // `PLAYER_getTouchClaim`: the player's planned next touch (task 26 or
  // 27) when it is not in the past.
  virtual bool TouchClaim(const Player* p, std::int32_t* tick, COORD3* point) = 0;
  // `PLAYER_isDribblingBall`: a dribbler (task 26) whose dribble carries
  // the ball (`DRIBBLE_hasBall`: the ball's motion is his last touch's and
  // nothing has struck it since). The default carries nothing.
  virtual bool CarriesBall(const Player*) { return false; }
  // The timing of a ball player's next touch (task 26 or 27,
  // `DRIBBLE_getClaimTimes`): the earliest of his touches still pending and
  // the tick of his claim; false without a claim still ahead. The default
  // has the claim alone, for both.
  virtual bool TouchTiming(const Player* p, std::int32_t* earliest, std::int32_t* claim) {
    std::int32_t tick = 0;
    if (!TouchClaim(p, &tick, nullptr)) return false;
    *earliest = *claim = tick;
    return true;
  }
  // The match's pending touch: the engine-wide next-touch record (the
  // earliest touch claimed by either side's ball player) while one stands
  // and its tick is not past. The default has none.
  virtual bool PendingTouch(std::int32_t*, COORD3*) { return false; }
  // `BALL_lobFlightTicks`: whole ticks of a lofted flight from one point to
  // another whose highest point is the apex (an apex below the start is
  // raised to 4 above it).
  virtual std::int32_t LobFlightTicks(const COORD3& from, const COORD3& to, float apex) = 0;
  // The shooting system's power-up rate of the player (the power rule's
  // rate for shot buttons).
  virtual std::int32_t ShotPowerRate(const Player* p) = 0;

  // The kick actions of the pad's buttons: d is the stick heading, power
  // 0 to 1, final 1 at the button's release and 0 at its press.
  virtual void Pass(Player* p, float d, float power, std::int32_t flags, std::int32_t final) = 0;
  virtual void ThroughPass(Player* p, float d, float power, std::int32_t final) = 0;
  virtual void Lob(Player* p, float d, float power, std::int32_t final) = 0;
  virtual void LobThrough(Player* p, float d, float power, std::int32_t final) = 0;
  // kind: 0 cross, 1 early cross, 2 ground cross, 3 ground early cross.
  virtual void Cross(Player* p, std::int32_t kind, float d, float power, float extra, std::int32_t final) = 0;
  virtual void Shot(Player* p, float d, float power, float magnitude, std::int32_t modA, std::int32_t modB,
                    std::int32_t final) = 0;
  virtual void Clearance(Player* p, float d) = 0;
  // `KICK_requestLobToPoint`: a lofted pass to the point in the ticks
  // (the one-two's lofted return); a and b the request's two values. The
  // default files nothing.
  virtual void LobToPoint(Player*, const COORD3&, std::int32_t, float, float) {}
  // The one-two controller in state 0 or 1 gets the request (1 or 2).
  virtual void OneTwoRequest(Player* p, std::int32_t request) = 0;

  // A dribbler (task 26) or first-touch player (27) is handed the pad's
  // stick heading, and while a powered button is held its power.
  virtual void SetDribbleDirection(Player* p, float heading) = 0;
  virtual void SetPlacedKickPower(Player* p, float power) = 0;
  // The dribble's stop touch, shielding and stop (`DRIBBLE_isStopTouchActive`,
  // `DRIBBLE_requestStopTouch`, `DRIBBLE_startShield`, `DRIBBLE_endShield`,
  // `DRIBBLE_stopIfMoving`). The defaults do nothing.
  virtual bool StopTouchActive(const Player*) { return false; }
  // `DRIBBLE_isShielding`.
  virtual bool IsShielding(const Player*) { return false; }
  virtual void RequestStopTouch(Player*, std::int32_t) {}
  virtual void StartShield(Player*, bool, bool) {}
  virtual void EndShield(Player*) {}
  virtual void StopIfMoving(Player*) {}
  // `TRAP_armSpecialTouch` and `TRAP_cancelSpecialTouch`: a first-touch
  // player's let-run touch armed for now, or dropped while still fresh.
  virtual void ArmLetRun(Player*) {}
  virtual void CancelLetRun(Player*) {}
  // `DRIBBLE_requestTurn`: the carrier turns toward the headings (a first
  // touch toward the second) with the sprint flag and the pad's turn timing.
  virtual void RequestTurn(Player*, float, float, bool, std::int32_t) {}
  // `GAUGE_setKickKind` and `GAUGE_set` of the side.
  virtual void SetGaugeKickKind(std::int32_t side, std::int32_t kind) = 0;
  virtual void SetGauge(std::int32_t side, float value) = 0;
};

AiBallControl* AI_ballControl();
// Null puts the live binding back.
void AI_connectBallControl(AiBallControl* control);

// The player in control of the ball: the possessor, or the last possessor
// while the ball travels from his kick; null for none.
inline Player* AI_playerInControl() { return const_cast<Player*>(BALL_state().controller); }
inline Player* AI_ballPossessor() { return const_cast<Player*>(BALL_state().possessor); }
// The ball's kick counter, raised at every motion start.
inline std::int32_t AI_kickCounter() { return BALL_state().motionSerial; }
