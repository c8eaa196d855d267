#pragma once
// Shared between the ball's own files: the solver constants' rebuild from
// the current parameters and the forecast's contact resolution.
#include <cstdint>

#include "engine/sim/ball/ball.h"

// Rebuilds the solver constants from the ball's current parameters.
void ball_rebuildSolverConstants();
// The contact resolution of one integration tick: height crossings, ground
// bounce, lines, straddle, areas. True when a ground contact already applied
// friction this tick.
bool ball_resolveForecastContacts(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick);
bool ball_isFinite(float x);
