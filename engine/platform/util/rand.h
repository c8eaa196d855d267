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

// The presentation's generators, apart from the simulation's two (SSRand and
// RAND_next): the camera, the effects, the kits, the popups, the scripts and
// the replays draw only from these, so that a match drawn at any frame rate
// plays tick for tick as it does headless. They are seeded from the match
// seed wherever the simulation's generators are, so a drawn match repeats.
enum PresentationStream {
  // The world's set-up: kits, referee and linesmen, the closed roof's
  // weather. Both peers of a match seed it alike and draw it in the same
  // order, so both show the same kits.
  PRES_WORLD,
  // The choreography's choices, made tick by tick: scripts and their cast,
  // replay sequences, highlights, popups.
  PRES_SEQUENCE,
  // What is drawn per rendered frame or only for its look: the camera's
  // shake, effects, weather particles, dirt, a recording's sound sample.
  PRES_FRAME,
  PRES_STREAM_COUNT
};
void PRES_seed(std::uint32_t matchSeed);
// One stream seeded as PRES_seed seeds it: the world's set-up, which runs
// before the match seeds its generators, seeds its own stream first.
void PRES_seedStream(PresentationStream stream, std::uint32_t matchSeed);
std::uint32_t PRES_next(PresentationStream stream);
// The stream's generator, to save and put back its state; setting it leaves
// the draw count alone.
AddCarryRandom& PRES_generator(PresentationStream stream);
// The draws taken from the stream since its seeding.
std::int32_t PRES_drawCount(PresentationStream stream);

float MATH_sqrt(float x);
float MATH_sinTurns(float x);
float MATH_cosTurns(float x);
float MATH_tanTurns(float x);
void MATH_sinCosTurns(float x, float* s, float* c);
// atan2(a, b) in turns, in [-0.5, 0.5].
float MATH_atan2Turns(float a, float b);
