// Packed colours, the colour-correction start value and the frame timer.
#include "engine/render/device/rendersupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PackedColour, RoundsHalfToEven) {
  struct Case {
    char const* name;
    float a, r, g, b;
    std::uint32_t word;
  } const cases[] = {
      {"opaque black", 1, 0, 0, 0, 0xFF000000u},
      {"127.5 rounds to 128", 1, 0.5f, 0.25f, 0, 0xFF804000u},
      {"0.3 gives 76 (76.5 to even)", 1, 0.3f, 0, 0, 0xFF4C0000u},
      {"blur clear colour", 1, 0, 128 / 255.0f, 128 / 255.0f, 0xFF008080u},
      {"transparent white", 0, 1, 1, 1, 0x00FFFFFFu},
  };
  for (Case const& c : cases) {
    std::uint32_t w = 0;
    SGR_packColour(&w, c.a, c.r, c.g, c.b);
    EXPECT_EQ(w, c.word) << c.name;
  }
}

TEST(ColourConstants, StartWithTheIdentity) {
  ColourConstants& k = SGR_colourConstants();
  k[4][2] = 9.0f;
  SGR_initColourConstants();
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(k[r][c], r < 3 && r == c ? 1.0f : 0.0f) << r << "," << c;
}

TEST(FrameTimer, MeasuresWrappedCountsAndTrailsByOneTick) {
  FrameTimer t{};
  FrameTimerReset(t, 0xFFFFFF00u, 3000000000u);
  EXPECT_EQ(FrameTimerTick(t, 256), 512u);

  FrameTimerReset(t, 1000, 3000000000u);
  struct Step {
    std::uint32_t ticks;
    float seconds, fps;
  } const steps[] = {
      {30000000, 0.01f, 0.0f},  // the first tick after a reset has no frame before it
      {60000000, 0.02f, 100.0f},
      {30000000, 0.01f, 50.0f},
  };
  std::uint32_t stamp = 1000;
  for (Step const& s : steps) {
    stamp += s.ticks;
    EXPECT_EQ(FrameTimerTick(t, stamp), s.ticks);
    EXPECT_FLOAT_EQ(t.frameSeconds, s.seconds);
    EXPECT_FLOAT_EQ(t.framesPerSecond, s.fps) << s.ticks;
  }
  // A reset makes the next tick measure from it, not from the last tick.
  FrameTimerReset(t, stamp + 5000, 3000000000u);
  EXPECT_EQ(FrameTimerTick(t, stamp + 5300), 300u);
  EXPECT_EQ(t.framesPerSecond, 0.0f);
  EXPECT_EQ(t.sampleCount, 1u);
}

}  // namespace
