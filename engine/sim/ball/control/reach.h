#pragma once
// Reach time and interception: how many ticks a player needs to get
// somewhere (speed bands with their accelerations, a turning penalty and the
// contact allowance that lets him play the ball before he stands on the
// spot), the ball interception along the forecast with its refinement, and
// the interception of a moving target. All of it is a pure computation on
// the player's state and the ball forecast, except that a receiver in the
// first-touch task claims the point the interception finds.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// The running model's constants.
inline constexpr float kReachDeceleration = -0.33333334f;
inline constexpr float kReachBrakeSpeed = 1.6f;
inline constexpr float kReachTurnRate = 0.015f;
inline constexpr float kReachFreeTurn = 0.097222224f;
inline constexpr float kReachContactAcceleration = 0.2f;
// The forecast's last tick the interception looks at and its iterations.
inline constexpr std::int32_t kReachLastTick = 479;
inline constexpr std::int32_t kReachIterations = 24;
// "Not found" of the earliest in-time tick.
inline constexpr float kReachNone = 3.4028235e38f;

struct REACH_QUERY {
  float maxSpeed = 0;
  float heightLimit = 0;
  // 0 the first point in time, 1 the quickest, 2 the quickest or a later one
  // within 30 ticks of it.
  std::int32_t mode = 0;
  std::uint8_t fullModel = 0;
  std::int32_t minTick = 0;
  std::int32_t extraTicks = 0;
  COORD3 startPosition{0, 0, 0};
  float facing = 0, travelHeading = 0;
  float speed = 0;
  float rating = 1;
  float heightScale = 1;
  const Player* player = nullptr;

  static REACH_QUERY Init(const Player* player, float maxSpeed, float heightLimit, std::int32_t mode,
                          bool fullModel, std::int32_t minTick);
  // Starts the query n ticks later: the player's motion predicted ahead.
  void Advance(std::int32_t n);
};

struct REACH_RESULT {
  COORD3 point{0, 0, 0};
  float tick = 0;
  float time = 0;
  std::uint8_t crossesLine = 0;
  float earliestTick = kReachNone;
};

// Algorithms of the speed change: ticks of a change from s toward w at a
// (decelerating at 1/3 when s > w), or to cover D if that comes first; and
// the distance of the change within T. The remainder goes out.
float REACH_speedChangeTime(float s, float D, float w, float a, float* remaining);
float REACH_speedChangeDistance(float s, float T, float w, float a, float* remaining);
float REACH_timeToCover(float s, float D, float top, float rating);
float REACH_distanceInTime(float s, float T, float top, float rating);
// The contact allowance of a squared speed.
float REACH_contactReach(float u);
void REACH_contactReachByFacing(const Player* p, float speed, float* allowance, float* ticks);
void REACH_arrivalReach(float s, float D, float top, float* allowance, float* ticks);
float REACH_timeWithTurn(float A, float v, float D, float top, float rating, bool noAllowance);
float REACH_timeToReach(float F, float C, float v, float rating, float top, float D, float H);
// The receiver's turning test (speed s, turn b, distance c).
bool trap_turningTest(float s, float b, float c);

void REACH_forecastBearing(const COORD3& from, std::int32_t tick, float* distance, float* heading, COORD3* point);
std::int32_t REACH_nearestLowPoint(const Player* p, float heightLimit, COORD3* point, float* distance,
                                   float* heading);
void REACH_interceptBall(const REACH_QUERY& query, REACH_RESULT* result);
void REACH_refineIntercept(const REACH_QUERY& query, float* time, float* tick, COORD3* point,
                           std::uint8_t* crossesLine, float* earliestTick);
void REACH_movingTargetPoint(const COORD3& P, const COORD3& V, const COORD3& from, float t, float* distance,
                             float* heading, COORD3* point);
void REACH_interceptMovingTarget(const Player* p, const COORD3& P, const COORD3& V, float top, COORD3* point,
                                 float* time);

// Wrappers on the player's current state.
float REACH_timeAlongTravel(const Player* p, float D, float H, float top, bool noAllowance);
// The same run for the players' code: its last argument non-zero leaves the
// arrival allowance out.
float PLAYER_estimateRunTime(const Player* p, float distance, float heading, float top, float noAllowance);
float REACH_timeAfterAnimation(const Player* p, const COORD3& target, bool keepSpeed);
float REACH_timeForPlayer(const Player* p, float D, float H, float top);
bool REACH_areFeetDown(const Player* p);
// The forecast tick (ticks ahead) at which the ball next leaves the field of
// play, or -1 when it stays in.
std::int32_t REACH_outOfPlayTick();
