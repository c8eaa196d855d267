#pragma once
// A source stage over float samples the caller holds (16-bit full scale),
// played once or looping: what a tool or a test plays through a voice
// without a bank.
#include <cstdint>

#include "engine/audio/stage.h"

// From the engine heap; null when it is full. The samples must outlive the
// stage. Once: after the last sample the rest of that pull is silence and
// the next pull ends the sound. Looping: from `loopStart` again after the
// last sample, for ever.
SndStage* SND_makeFloatSource(const float* samples, std::int32_t count, bool loop, std::int32_t loopStart = 0);

struct SndPlayParams;
// Starts `samples` at `rate` Hz on one voice, at the parameters' volume,
// velocity, channel volume, send level, pan angle, pitch (key 60 plays at
// the data's rate, each key a semitone), tempo and cutoffs; answers the
// voice's handle or an engine code.
std::int32_t SND_playFloatSource(const float* samples, std::int32_t count, int rate, bool loop,
                                 const SndPlayParams& params, int priority);
