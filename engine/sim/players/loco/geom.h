#pragma once
// Player speed and small geometry shared by the marking, targeting, run and
// collision code: the maximum running speed, a quadratic solver, a moving
// point against a cylinder, the penalty-box angle window, the situation
// mode's restart spots, and the pitch zones of a point with the incident
// point the presentation reads.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// The attribute curves of the running speed: sprint speed and stamina.
inline constexpr int kSprintSpeedCurve = 126;
inline constexpr int kStaminaSpeedCurve = 127;
inline constexpr float kSlowedSpeed = 6.75f;

float PLAYER_getMaxSpeed(const Player* player);
float PLAYER_getCurveSpeed(const Player* player, float base, int curve);

int MATH_solveQuadratic(float a, float b, float c, float* t1, float* t2);
bool MATH_rayCylinder(const COORD3& origin, const COORD3& direction, const COORD3& axisPoint, const COORD3& axis,
                      float radius, float* tEnter, float* tExit, float* tMid, COORD3* nEnter, COORD3* nExit);
bool PITCH_isHeadingInBoxWindow(const COORD3& point, float heading, int end);

enum class SituationSpotTable { ThrowIn, FreeKick, FreeKickNearBox };
COORD3 SITUATION_getSpot(SituationSpotTable table, int index);

// Zone flags of a point for a team.
enum : std::uint32_t {
  ZONE_OWN_BOX = 1,
  ZONE_OPPOSING_BOX = 2,
  ZONE_OWN_THIRD = 4,
  ZONE_ATTACKING_THIRD = 8,
  ZONE_OWN_HALF = 16,
  ZONE_OPPONENTS_HALF = 32,
  ZONE_OWN_BOX_EDGE = 64,
  ZONE_OWN_DEEP_WIDE = 128,
  ZONE_OPPOSING_BOX_EDGE = 256,
  ZONE_OPPOSING_DEEP_WIDE = 512,
};
// For the team whose own goal is at end index `end`.
std::uint32_t PITCH_getZoneFlagsForEnd(int end, const COORD3& point);
std::uint32_t PITCH_getZoneFlags(const Player* player, const COORD3& point);
bool PITCH_isAroundBoxEdge(const COORD3& point);
void PITCH_setIncidentPoint(const COORD3& point);
COORD3 PITCH_getIncidentPoint();
