#pragma once
// What the team AI uses of the engine platform: the settings store
// (Settings::Instance, read where each algorithm says), the turn
// trigonometry and roots (MATH_*Turns, MATH_sqrt: the one set every build
// and peer computes alike), the simulation's float rules and seeded
// generator, and the AI maths helpers. The virtual pad (AIPadEmulater)
// lives beside the team AI manager that owns it, in aipad.h.
#include <new>
#include <utility>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

// The tick increment of the running tick (1 at normal speed).
std::int32_t AI_tickIncrement();
// False for NaN and the infinities.
inline bool AI_isFinite(float x) { return x - x == 0.0f; }
inline bool AI_isFinite(const COORD3& p) { return AI_isFinite(p.x) && AI_isFinite(p.y) && AI_isFinite(p.z); }

// A heap object, or null when the allocation fails (the owners carry on
// without it).
template <class T, class... Args>
T* AI_newOrNull(Args&&... args) {
  try {
    return new T(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
template <class T>
T* AI_newArrayOrNull(std::size_t n) {
  try {
    return new T[n];
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
