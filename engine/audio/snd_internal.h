#pragma once
// State the engine core and its output share (not for other modules).
#include <cstdint>

#include "engine/audio/snd.h"

struct SndEngine {
  SndConfig config;  // for the next start-up
  SndConfig active;  // what the running engine started with
  bool configured;  // the defaults are set and the device was probed
  int probeResult;
  bool applied;     // a configuration was applied since the last start
  bool running;
  void* heapBlock;
  std::size_t heapSize;
  SndState state;
  SndVoiceSeam voices;
  // The mixer's scratch: one tick of interleaved float frames, from the
  // engine heap.
  float* mixBuffer;
  // The bank slot table (bankCount entries of 16 bytes), from the engine heap.
  void* bankSlots;
  std::uint32_t mixBufferFrames;
  // Tick clock.
  std::uint32_t tickFramesLeft;
  std::uint32_t tickFramesTotal;
  double updateAccumulator;
};
SndEngine& SND_engine();

// The frames of the tick numbered `tickCount` (from 1) given `total` frames
// handed to earlier ticks.
std::uint32_t SND_tickFrames(std::uint32_t mixRate, std::uint32_t tickCount, std::uint32_t total);
