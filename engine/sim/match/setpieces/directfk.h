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
