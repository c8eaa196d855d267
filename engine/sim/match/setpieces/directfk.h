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
