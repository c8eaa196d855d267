#pragma once
// Everything the team AI uses of the engine's other subsystems, one header
// per neighbour:
//   platform.h     the settings store, turn trigonometry, float rules, the
//                  seeded generator and the AI maths helpers;
//   match.h        the tick, play states, score, clock, pitch and the team
//                  records (the match's own records, read directly);
//   players.h      the players, their actors and tasks (AiPlayers);
//   ballcontrol.h  the ball's state and forecast (read directly), ball
//                  control and the kick requests (AiBallControl);
//   scene.h        whether the world has changing weather.
// The live bindings (services.cpp) answer from the real subsystems where
// they exist; the AI scene (engine/sim/ai/scene) connects its own.
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ai/services/scene.h"
