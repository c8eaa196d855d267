#pragma once
// Small routines the frame core uses: packed colours, the start value of
// the colour-correction constants and the frame timer over the processor's
// time-stamp counter. Main thread only.
#include <cstdint>

// Alpha, red, green and blue from 0 to 1, each times 255 rounded to nearest
// (ties to even) into the Direct3D colour layout.
void SGR_packColour(std::uint32_t* out, float alpha, float red, float green, float blue);

// Seven rows of four floats: the 3 × 3 colour matrix in rows 0 to 2, then
// four vectors. Holds the identity matrix and zeros until the render
// start-up writes it.
using ColourConstants = float[7][4];
ColourConstants& SGR_initColourConstants();
ColourConstants& SGR_colourConstants();

struct FrameTimer {
  std::uint32_t clockHz;
  std::uint32_t lastStamp;
  float frameSeconds;
  float window[1];
  std::uint32_t sampleCount;
  std::uint32_t writeIndex;
  float framesPerSecond;
};

// Restarts the timer from the stamp; the next tick measures from here.
void FrameTimerReset(FrameTimer& timer, std::uint32_t stamp, std::uint32_t clockHz);
// Measures the frame that ends at the stamp and returns its ticks (the
// counter may have wrapped). The rate shown is that of the frame before,
// so it trails the measurement by one tick; the first tick after a reset
// has no frame before it and shows 0.
std::uint32_t FrameTimerTick(FrameTimer& timer, std::uint32_t stamp);

// The process's frame timer on the time-stamp counter.
const FrameTimer& SGR_frameTimer();
void SGR_resetFrameTimer();
std::uint32_t SGR_tickFrameTimer();
