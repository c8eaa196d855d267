#pragma once
// The mixer's own stages (resampler and filters), made in the engine heap.
// Null when the heap cannot hold one: the voice then plays without it.
#include <cstdint>

#include "engine/audio/stage.h"

SndStage* MIX_makeResampler(bool cubic);
void MIX_resamplerSetStep(SndStage* stage, std::uint32_t step);
std::uint32_t MIX_resamplerStep(const SndStage* stage);
SndStage* MIX_makeLowPass();
void MIX_lowPassSet(SndStage* stage, int hz, int mixRate);
SndStage* MIX_makeHighPass();
void MIX_highPassSet(SndStage* stage, int hz, int mixRate);
