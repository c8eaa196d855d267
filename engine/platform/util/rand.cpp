#include "engine/platform/util/rand.h"

#include <cmath>

#include "engine/platform/util/engmath.h"

namespace {
AddCarryRandom g_rand;
AddCarryRandom g_presentation[PRES_STREAM_COUNT];
std::int32_t g_presentationDraws[PRES_STREAM_COUNT] = {};

int StreamIndex(PresentationStream stream) {
  return int(stream) >= 0 && int(stream) < PRES_STREAM_COUNT ? int(stream) : int(PRES_FRAME);
}
constexpr float kInvTwoPi = 0.15915494f;
}  // namespace

void AddCarryRandom::Seed(std::uint32_t s) {
  w[0] = s - 231928234u;
  w[1] = s - 2010044695u;
  w[2] = s - 970662609u;
  w[3] = s + 117621916u;
  w[4] = s - 1640677507u;
  w[5] = s + 1876900708u;
}

std::uint32_t AddCarryRandom::Next() {
  // Each carry compares the new sum with the old word only, so a carry into
  // a sum that comes out equal to the old word is dropped; peers rely on it.
  std::uint32_t s4 = w[4] + w[5];
  std::uint32_t k = s4 < w[4];
  std::uint32_t s3 = s4 + k + w[3];
  k = s3 < w[3];
  std::uint32_t s2 = s3 + k + w[2];
  k = s2 < w[2];
  std::uint32_t s1 = s2 + k + w[1];
  k = s1 < w[1];
  std::uint32_t s0 = s1 + k + w[0];
  w[4] = s4;
  w[3] = s3;
  w[2] = s2;
  w[1] = s1;
  w[0] = s0;
  // The counter ripples upward only through words that wrap to zero.
  for (int i = 5; i >= 0; --i)
    if (++w[i] != 0) break;
  return w[0];
}

void RAND_seed(std::uint32_t s) { g_rand.Seed(s); }
std::uint32_t RAND_next() { return g_rand.Next(); }

void RAND_getState(std::uint32_t out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = g_rand.w[i];
}

void RAND_setState(const std::uint32_t in[6]) {
  for (int i = 0; i < 6; ++i) g_rand.w[i] = in[i];
}

namespace {
// Each stream its own offset of the seed, so no two run the same sequence.
constexpr std::uint32_t kPresentationOffsets[PRES_STREAM_COUNT] = {0x57a1d000u, 0x5e9c0000u, 0xf4a3e000u};
}  // namespace

void PRES_seed(std::uint32_t matchSeed) {
  for (int i = 0; i < PRES_STREAM_COUNT; ++i) PRES_seedStream(PresentationStream(i), matchSeed);
}

void PRES_seedStream(PresentationStream stream, std::uint32_t matchSeed) {
  const int i = StreamIndex(stream);
  g_presentation[i].Seed(matchSeed ^ kPresentationOffsets[i]);
  g_presentationDraws[i] = 0;
}

std::uint32_t PRES_next(PresentationStream stream) {
  const int i = StreamIndex(stream);
  ++g_presentationDraws[i];
  return g_presentation[i].Next();
}

AddCarryRandom& PRES_generator(PresentationStream stream) { return g_presentation[StreamIndex(stream)]; }
std::int32_t PRES_drawCount(PresentationStream stream) { return g_presentationDraws[StreamIndex(stream)]; }

float MATH_sqrt(float x) { return std::sqrt(x); }

// The turn-to-radian product is a float product.
float MATH_sinTurns(float x) { return float(std::sin(double(x * MATH_radiansPerTurn))); }
float MATH_cosTurns(float x) { return float(std::cos(double(x * MATH_radiansPerTurn))); }
float MATH_tanTurns(float x) { return float(std::tan(double(x * MATH_radiansPerTurn))); }

void MATH_sinCosTurns(float x, float* s, float* c) {
  if (s) *s = MATH_sinTurns(x);
  if (c) *c = MATH_cosTurns(x);
}

// The angle is rounded to float before the scaling, so that every peer gets
// the same bits; atan2(0, -1) then comes out at exactly 0.5.
float MATH_atan2Turns(float a, float b) { return float(std::atan2(double(a), double(b))) * kInvTwoPi; }
