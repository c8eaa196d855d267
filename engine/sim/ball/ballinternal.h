#pragma once
// Shared between the ball's own files: the solver constants' rebuild from
// the current parameters, the forecast's contact resolution with its goal
// frame, net and stadium parts, and the writable trajectory tables.
#include <cstddef>
#include <cstdint>

#include "engine/sim/ball/ball.h"

struct BALL_TRAJECTORY_TABLES;

// Rebuilds the solver constants from the ball's current parameters.
void ball_rebuildSolverConstants();
// The contact resolution of one integration tick: height crossings, ground
// bounce, walls, corner flags, goal frame and net, lines, straddle, stadium,
// areas. True when a ground contact already applied friction this tick.
bool ball_resolveForecastContacts(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick);
bool ball_isFinite(float x);

// One slab of a line clip: narrows [t0, t1] to where p + t d lies in
// [lo, hi]; false once the range is empty (a line along the slab and
// outside it is never inside).
bool ball_clipSlab(float p, float d, float lo, float hi, float* t0, float* t1);

// The start-up values of tuning keys: a key the store lacks gets its value.
struct BallFloatKey {
  const char* key;
  float value;
};
struct BallIntKey {
  const char* key;
  std::int32_t value;
};
void ball_registerDefaults(const BallFloatKey* floats, std::size_t floatCount, const BallIntKey* ints,
                           std::size_t intCount);

BALL_TRAJECTORY_TABLES& ball_tables();

// The simplified forecast skips the corner flags, goal frame, net and
// stadium (reference launches and some pretty passes fly without them).
void ball_setSimplifiedForecast(bool on);
bool ball_simplifiedForecast();

// The forecast tick at which the flight stops counting as a free flight (out
// of the lines or a goal); -1 when none is forecast.
int ball_forecastStopTick();
