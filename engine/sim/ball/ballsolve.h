#pragma once
// Closed-form answers about a flight before it happens, from the same drag,
// gravity and friction the per-tick steps use: speeds for heights and
// distances, heights and speeds at a time, crossing and apex times. Every
// solver answers a fixed failure value (15, -1, 0 or false) where its formula
// has no real answer, never NaN.
#include "engine/platform/util/engmath.h"

struct BALL_SOLVER_CONSTANTS {
  // Linear drag.
  float a, g, k, L, V, invA, gOverA2, aOverG, invL, invG, E, ELOverA, minusELOverG, minusLAOverG;
  // Quadratic drag.
  float aq, cq, G, w, lnAG, g2, curlConstant;
  // Ground roll: C = 1 - R, ln R (K with the sliding model), 1 / C, 1 / ln R.
  float C, lnR, invC, invLnR;
  float mus, mur, r;
};

constexpr int kLambertTableSize = 512;

const BALL_SOLVER_CONSTANTS& BALL_solverConstants();
void BALL_computeSolverConstants(float a, float c, float g, float C, float curlConstant, float mus, float mur,
                                 float gamma, float r);
// The tabulated branches: W0 and W-1 at -(j + 513) / (1024 e), j = 0 .. 511.
const float* BALL_lambertW0Table();
const float* BALL_lambertWm1Table();
bool BALL_lambertWLower(float x, float* w);
bool BALL_lambertWBoth(float x, float* w0, float* wm1);

float BALL_riseSpeedForApexTime(float t);
float BALL_heightAtTime(float y0, float u, float t);
float BALL_verticalSpeedAtTime(float u, float t);
float BALL_verticalSpeedForHeight(float y0, float y1, float t);
bool BALL_timesAtHeight(float y0, float y1, float u, float* first, float* second);
float BALL_riseTimeToApex(float y0, float h);
float BALL_rollSpeedForDistance(float d, float t, float s);
// The whole ticks a ground ball started at the speed needs to roll the
// distance (the first tick whose needed start speed is at most the speed);
// the limit when it does not get there within it.
int BALL_rollTicksForDistance(float d, float speed, int limit);
float BALL_squareSpeedForDistance(float d, float t);
float BALL_squareArrivalSpeed(float d, float t);
float BALL_squareSpeedAtTime(float u, float t);
float BALL_squareDistanceAtTime(float u, float t);
int BALL_ticksToCover(const COORD3& from, const COORD3& to, float v);
