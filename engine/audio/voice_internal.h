#pragma once
// What the voice table and the mixer share (not for other modules).
#include <cstdint>

#include "engine/audio/mixer.h"

constexpr int MIX_MAX_BUSES = 1;

struct MixerState {
  int count;  // channels, one per voice slot
  MixChannel* channels;
  std::uint8_t* pan;  // MIX_MAX_OUTPUTS tables of 256 bytes
  float* acc;         // MIX_MAX_OUTPUTS + MIX_MAX_BUSES accumulators of one block, 64-byte aligned
  float* scratch;     // one block pulled from a chain
  void* block;        // the heap block holding acc and scratch
  float tails[MIX_MAX_OUTPUTS + MIX_MAX_BUSES];
  int layout, outputs, buses, mixRate;
};
MixerState& MIX_state();

bool MIX_startChannels(int count);
void MIX_freeChannels();
// Sets a channel's target gains (outputs and buses) and marks them changed.
void MIX_setTargets(int slot, const float* gains, const float* sendGains);
// Starts a prepared channel at its targets.
void MIX_play(int slot);

// The mixer reports that a slot's channel ended.
void VOICE_channelEnded(int slot);
