#pragma once
// The tempo stage: changes a channel's speed without changing its pitch by
// playing grains of its input as they are, repeating or skipping a stretch
// chosen by analysis data prepared with the sound, and crossfading the
// joins. It sits before the decoder and pulls from `next`.
#include <cstdint>

#include "engine/audio/stage.h"

// The stage over an analysis record of `bytes` bytes (1 byte, 1 byte h with
// grain length 2h, a big-endian 32-bit input sample count, one byte per
// grain), from the engine heap. Null when the record is too short, its
// grain length is 0, or the heap is full: the channel then plays without it.
// Tempo 4096 is normal speed, held to 2048..8192 (also through the stage's
// setTempo).
SndStage* SND_createTempoStage(const std::uint8_t* record, std::uint32_t bytes, int tempo);
