#pragma once
// The engine's process-wide random generator, seeded identically on every
// peer of a match, and trigonometry on angles in turns (1.0 = full circle).
#include <cstdint>

// The six-word add-with-carry generator. The match's synchronised generator
// is one instance; the audio and its mixer keep instances of their own, so
// that what they draw never moves the match's sequence.
struct AddCarryRandom {
  std::uint32_t w[6] = {};
  void Seed(std::uint32_t s);
  std::uint32_t Next();
};

void RAND_seed(std::uint32_t s);
std::uint32_t RAND_next();
// The generator's six state words, for saving and checking peer agreement.
void RAND_getState(std::uint32_t out[6]);
void RAND_setState(const std::uint32_t in[6]);

float MATH_sqrt(float x);
float MATH_sinTurns(float x);
float MATH_cosTurns(float x);
float MATH_tanTurns(float x);
void MATH_sinCosTurns(float x, float* s, float* c);
// atan2(a, b) in turns, in [-0.5, 0.5].
float MATH_atan2Turns(float a, float b);
