// Packed colours, the colour-correction start value and the frame timer.
#include "engine/render/device/rendersupport.h"

#include "engine/platform/sys/cpu.h"
#include "platform/base/sysinfo.h"

#include <cmath>

void SGR_packColour(std::uint32_t* out, float alpha, float red, float green, float blue) {
  // The product is taken to single precision first: 0.3 × 255 is 76.5 there
  // and goes to the even 76.
  auto component = [](float v) {
    // A component must lie from 0 to 1. A larger one reaches into the channel above: 1.01 gives
    // 258, whose bit 8 falls outside its own byte.
    float const scaled = v * 255.0f;
    return static_cast<std::uint32_t>(std::nearbyint(scaled));
  };
  *out = component(alpha) << 24 | component(red) << 16 | component(green) << 8 | component(blue);
}

namespace {

ColourConstants g_colour;
FrameTimer g_timer;

}  // namespace

ColourConstants& SGR_initColourConstants() {
  for (auto& row : g_colour)
    for (float& f : row) f = 0.0f;
  for (int i = 0; i < 3; ++i) g_colour[i][i] = 1.0f;
  return g_colour;
}

ColourConstants& SGR_colourConstants() {
  // The initialiser runs on the first call only, so values written through the reference survive
  // later calls.
  static bool const once = (SGR_initColourConstants(), true);
  (void)once;
  return g_colour;
}

void FrameTimerReset(FrameTimer& timer, std::uint32_t stamp, std::uint32_t clockHz) {
  timer.lastStamp = stamp;
  timer.clockHz = clockHz;
  timer.frameSeconds = 0.0f;
  timer.window[0] = 0.0f;
  timer.writeIndex = 0;
}

std::uint32_t FrameTimerTick(FrameTimer& timer, std::uint32_t stamp) {
  // Unsigned subtraction stays right across one wrap: 256 - 0xFFFFFF00 gives 512. A frame must
  // stay under 2^32 ticks, about 1.4 seconds at 3 GHz.
  std::uint32_t const ticks = stamp - timer.lastStamp;
  timer.lastStamp = stamp;
  // Stores the previous frame's seconds before they are overwritten below; this order makes the
  // rate trail by one tick.
  if (timer.sampleCount < 1)
    timer.window[timer.sampleCount++] = timer.frameSeconds;
  else
    timer.window[timer.writeIndex] = timer.frameSeconds;
  timer.writeIndex = 0;
  float const mean = timer.window[0];
  // A zero mean is the empty frame a reset leaves.
  timer.framesPerSecond = mean > 0.0f ? 1.0f / mean : 0.0f;
  // A clock rate of 0 gives 0 seconds instead of a division by zero.
  timer.frameSeconds =
      timer.clockHz ? static_cast<float>(static_cast<double>(ticks) / static_cast<double>(timer.clockHz)) : 0.0f;
  return ticks;
}

const FrameTimer& SGR_frameTimer() { return g_timer; }

void SGR_resetFrameTimer() {
  FrameTimerReset(g_timer, static_cast<std::uint32_t>(platform::ReadTimeStampCounter()), CPU_detect());
}

std::uint32_t SGR_tickFrameTimer() {
  return FrameTimerTick(g_timer, static_cast<std::uint32_t>(platform::ReadTimeStampCounter()));
}
