#pragma once
// The free-kick taker's small operations, shared with the ball, dribbling,
// throw-in and out-of-play code, and the aiming range and decision
// deadline of the set-piece taker.
#include <cstdint>

#include "engine/platform/util/engmath.h"

// (x - a) / (b - a) clamped to [0, 1]; 0 when a equals b.
float DIRECTFK_inverseLerp(float a, float b, float x);
float DIRECTFK_lerp(float a, float b, float t);
// Interpolation of two headings (turns) the short way round.
float DIRECTFK_lerpTurns(float a, float b, float t);
// 0x40000 in a corner (game state 2), 0x100000 in a goal kick (3), else
// 0x10000.
std::uint32_t DIRECTFK_situationKickBits();
// 103 corner, 106 goal kick, else 100.
std::int32_t DIRECTFK_kickEventId();
COORD3 DIRECTFK_rotateYaw(float turns, const COORD3& v);
// Situations: 0 attacking free kick, 1 other free kick, 2 goal kick, 3
// corner. How far the aim may turn from the base heading (turns).
float DIRECTFK_maxAimDeviation(std::int32_t situation);
// The aim kept within the base heading plus or minus that range.
float DIRECTFK_clampAim(float baseHeading, float aim, std::int32_t situation);
// The tick by which a human taker must decide: 750 ticks on, 1500 without
// the engine's set-play flag.
std::int32_t DIRECTFK_decisionDeadline(std::int32_t now, bool setPlayFlag);

struct Player;

// The free-kick taker's record, the fields the aiming, spin and launch
// numbers work on (the taker's task keeps it in his task data).
struct DirectFKInfo {
  float aimHeading, baseHeading, maxAimDeviation, elevation;
  COORD3 target;
  std::int32_t situation;  // 0 attacking free kick, 1 other free kick, 2 goal kick, 3 corner
  std::uint32_t kickFlags;
  std::int32_t kickType;
  std::int32_t layoffMode;
  float power;
  std::uint8_t leftFooted;
  float sidespin, verticalSpin;  // vertical: negative top spin, positive back spin
  float stickTime, stickX, stickY;
  COORD3 launchVelocity;
  COORD3 passTarget;
  std::int32_t passTicks;
  Player* receiver;
  std::uint8_t cpuTaker;
};

// A human taker's aim turned by the stick (x beyond 0.707, raw values over
// 1 scaled by 1/128) a quarter degree per tick at full deflection, kept
// within the base heading plus or minus the deviation.
void DIRECTFK_aimStep(DirectFKInfo* info, float x, float y);
// One tick of the after-touch: the stick's sine and cosine past 0.1 steer
// stickX and stickY by up to one per tick.
void DIRECTFK_afterTouchStep(DirectFKInfo* info, bool hasPad, float angle, float magnitude);
// The spins the after-touch asks for, scaled by a random factor that a
// better free-kick attribute (0..1) keeps nearer the request.
float directfk_calculateTopspinAccordingToPad(const DirectFKInfo* info, float freeKicks, float maxBack, float maxTop);
float directfk_calculateSidespinAccordingToPad(const DirectFKInfo* info, float freeKicks, float natural, float opposite,
                                               float byDefault);
// Shot speed and elevation by power through the response curves, the
// requested vertical spin and its drift with power.
void directfk_calculateShotVelocity(DirectFKInfo* info, float freeKicks, COORD3* velocity, float maxBack, float maxTop);
// The error (0..1) of a kick by accuracy and power.
float directfk_calcKickError(float accuracy, float power);
// The kick's error on the velocity (5 degrees at most, the corner settings
// for a full-power corner) and the top spin's cap.
void directfk_applyKickError(const DirectFKInfo* info, float freeKicks, COORD3* velocity, float* verticalSpin,
                             float topLimit);
// The computer's driven shot speed: 25 + 10 x shot power at a run-up angle
// of 20 degrees, down to 87.5 percent of it 55 degrees away.
float DIRECTFK_computerDrivenSpeed(float shotPower, float runUpAngle);
// A pass more than 100 degrees off the heading to the attacked goal is
// mirrored across the halfway line and loses its receiver; true then.
bool DIRECTFK_mirrorWidePass(DirectFKInfo* info, const COORD3& taker, float attackedGoalZ);

// --- The set-piece taker's task (task 35) -----------------------------------

namespace MOVERT {
class CannedSequence;
}

// The taker's whole record in his task data: the launch numbers' view
// first, then the task's own timing, animations and partner.
struct DirectFKTask {
  DirectFKInfo info;
  std::uint8_t paused;
  std::int32_t pauseTimer;
  const MOVERT::CannedSequence* kickAnim;
  const MOVERT::CannedSequence* compositeAnim;
  const MOVERT::CannedSequence* stanceLoop;
  const MOVERT::CannedSequence* setupAnim;
  COORD3 runUpPoint;
  float kickFacing;
  float initialAim;
  std::int32_t setPieceKickNumber;
  std::uint8_t layoffSide;
  std::uint8_t fromCoordinator;
  std::uint8_t setupDone;
  std::uint8_t kickDecided;
  std::uint8_t mirrored;
  std::uint8_t hasPartner;
  std::uint8_t aimingPhase;  // the human's decision step has started
  float penaltySpotHeading;
  float runUpAngle, runUpAngleAbs;
  float aimNoise;
  float placementDistance;  // the run-up point's distance from the ball
  float placementAngle;     // the ball's offset from his facing at the contact
  std::int32_t contactTicks;  // from the kick's start to the foot's contact
  std::int32_t contactTick;
  std::int32_t waitTicks;
  std::int32_t runUpStartTick;
  Player* partner;
};

// Null for a player not in task 35.
DirectFKTask* DIRECTFK_record(Player* p);
// Makes the player the set-piece taker and starts task 35: the situation,
// aim range, run-up angle, partner and deadline of his kick, the ready
// event 92 and the task's first tick.
void DIRECTFK_enter(Player* p, bool fromCoordinator);
// Task 35's tick: set-up, aiming, run-up, kick animation, strike and
// follow-through.
std::int32_t DIRECTFK_update(Player* p);
// The current taker and his lay-off man put at once where they wait: the
// man at his point, ready, the taker at his run-up point facing his kick
// (when a cut-scene has held the players).
void DIRECTFK_snapToSetup();
// The taker stops where he stands and goes to the out-of-play reaction, or
// to positioning when the ball is in play.
void DIRECTFK_endTask(Player* p);
// The run-up point behind the ball along the aim and the kick's facing.
void DIRECTFK_placeTaker(Player* p);
// The kick commands of the set-piece buttons (power 0 to 1). Each but the
// lay-off pass is ignored once the kick is decided.
void DIRECTFK_commandDrivenShot(Player* p, float power);
void DIRECTFK_commandFinesseShot(Player* p, float power);
void DIRECTFK_commandLob(Player* p, float power);
void DIRECTFK_commandPass(Player* p, float power);
void DIRECTFK_commandDummyRun(Player* p, float power, bool driven);
// The lay-off man's kicks: without a partner the shots are the plain ones;
// the lay-off pass and lobs only with a ready lay-off man.
void DIRECTFK_commandDrivenShotWithLayoff(Player* p, float power);
void DIRECTFK_commandFinesseShotWithLayoff(Player* p, float power);
void DIRECTFK_commandLayoffPass(Player* p, float power);
void DIRECTFK_commandLayoffLob(Player* p, float power);
void DIRECTFK_commandDummyLayoffLob(Player* p, float power);
// The short pass the passing system finds from the taker along the
// heading with the power: receiver, target and flight time into the
// record; false without a receiver. A human's pass command then plays to
// the mate nearest the point the power reaches along the heading.
bool DIRECTFK_askSetPiecePass(Player* p, float heading, float power);
// The computer's short pass: one try at a corner toward the mate nearest
// the ball, else up to ten off the base heading; true once a receiver's
// ball would arrive within 300 ticks.
bool DIRECTFK_searchForPassReceiver(Player* p);
// The best mate for a long ball along the ground: within 30 degrees of
// the line to the attacked penalty spot and 144 to 2064 away (the larger
// axis plus half the smaller), by the pass-space score, returned with it.
Player* DIRECTFK_findLongBallReceiver(Player* p, float* score);
// The computer's lofted ball from deep: to a forward mate 960 to 3360 away
// (1440 to 3360 x 0.7..1.1 by shot power at a goal kick), at once to one
// free of opponents in the far third of that range, else drawn by heading
// and height; without one down the pitch. Lofted above power 0.35, else
// along the ground.
void DIRECTFK_setupBestCPPUDefensiveLob(Player* p);
// The long kick to an area (goal kicks and other free kicks): 1440 (960)
// to 3360 along the aim by the power and the shot-power attribute, moved
// by the kick's accuracy, kept 48 inside the lines; the mate nearest it is
// the receiver. Decides the kick.
void DIRECTFK_longKickToArea(Player* p, float power);
// The pass to the mate whose run ends nearest the point 144 to 2064 along
// the aim, among those within 75 degrees of the taker's facing; to his
// run's end. Nothing once the kick is decided.
void DIRECTFK_passToMate(Player* p, float power);
// The computer shot's target: the aim point turned about the ball by the
// sideways miss Z (side +1 or -1; 18 degrees at Z = 1 for a driven shot,
// 11.5 for a finesse one) at the height the miss A gives (a driven shot
// from 24 or 96, low or not, plus 96 A; a finesse one from the aim's
// height plus 72 A), at least 16.
COORD3 DIRECTFK_shotMiss(const COORD3& ball, const COORD3& aim, float side, float Z, float A, bool driven, bool low);
// The computer's choice at tick 170 of the aiming sub-state.
void DIRECTFK_computerDecision(Player* p);

void DIRECTFK_applyAfterTouch(Player* p);
// Clears the after-touch and stops the side's power gauge at 0.
void DIRECTFK_resetAfterTouch(Player* p);

// The aim shared with the input and the HUD: phase 0 at entry, 1 while a
// human aims, 4 once his kick is decided; the point aimed at.
struct SetPieceAim {
  std::int32_t phase;
  COORD3 point;
};
SetPieceAim& DIRECTFK_aim();

// Events of the set piece's stages: ready, run-up, kick (free kick,
// corner, goal kick).
std::int32_t DIRECTFK_readyEventId();
std::int32_t DIRECTFK_runUpEventId();

