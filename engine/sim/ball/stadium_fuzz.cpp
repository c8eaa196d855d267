// Takes arbitrary bytes as a stadium collision file over to the ball and
// sweeps balls through every region: quad indices past the vertex list,
// degenerate faces and counts that lie must all be survived.
#include <cstddef>
#include <cstdint>

#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/sandbox/sandbox.h"
#include "engine/sim/match/pitch.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BallSandbox* sandbox = [] {
    auto* s = new BallSandbox;
    s->Start();
    return s;
  }();
  (void)sandbox;
  if (PITCH_parseCollision(data, size)) FuzzReached();
  BALL_takeOverStadium();
  const PitchConstants& k = PITCH_constants();
  for (int i = 0; i < 9; ++i) {
    float x = float(i % 3 - 1) * (k.halfWidth + 300), z = float(i / 3 - 1) * (k.halfLength + 300);
    float f;
    COORD3 n;
    BALL_sweepStadium({x * 0.9f, 40, z * 0.9f}, {x * 1.1f, 10, z * 1.1f}, &f, &n);
  }
  return 0;
}
