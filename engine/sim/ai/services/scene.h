#pragma once
// What the team AI uses of the rendering and scene: whether the world is set
// up with changing weather. The engine-wide query is WEATHER_isActive
// (engine/sim/game/subsystems.h), defined with the weather timeline.
#include "engine/sim/game/subsystems.h"

inline bool WORLD_hasChangingWeather() { return WEATHER_isActive(); }
