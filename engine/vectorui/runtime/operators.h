#pragma once
// The operator opcodes' shared pieces: the runtime's random generator (also
// Math.random's) and the two equality tests.
#include <cstdint>

#include "engine/vectorui/runtime/actions.h"
#include "engine/vectorui/runtime/kelapi.h"

class KelValue;

// MT19937 seeded by multiplication: word 0 = seed | 1, each next word the
// one before times 69069. A generator never seeded acts as seeded with 4357.
KEL_API void KelRandomSeed(std::uint32_t seed);
KEL_API std::uint32_t KelRandomNext();
// Back to the never-seeded state (tests).
KEL_API void KelRandomForget();

// Equals2 and StrictEquals of a (the top) and b.
KEL_API bool KelLooseEquals(KelValue* a, KelValue* b);
KEL_API bool KelStrictEquals(KelValue* a, KelValue* b);

void KelInstallOperatorOps(KelOpHandler* table);
