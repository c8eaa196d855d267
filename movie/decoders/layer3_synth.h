#pragma once
// The layer-3 hybrid filter bank and the polyphase synthesis: short-block
// reordering, alias reduction, IMDCT with overlap-add, frequency inversion,
// and the float synthesis of 18 x 32 samples per granule on the 16-bit
// scale.
#include <cstdint>

#include "movie/decoders/layer3.h"

namespace jx::layer3 {

// Floats of synthesis history per channel: 16 steps of 64 values for the
// fast path, 16 steps of 32 in the first half for the plain one.
constexpr std::uint32_t kSynthHistoryFloats = 1024;
// Floats of IMDCT overlap per channel (32 subbands x 18).
constexpr std::uint32_t kOverlapFloats = 576;

struct SynthState {
    float* history = nullptr;  // kSynthHistoryFloats, zeroed at stream start
    std::uint32_t position = 0;
};

// Turns one channel's spectrum (coded order, as DecodeSpectrum and
// JointStereo leave it; it is changed in place) into 576 samples.
void SynthesiseGranule(const Header& header, const ChannelSide& side, float* lines, float* overlap,
                       SynthState& synth, float* out);

// The hybrid filter bank alone: 18 samples of each of the 32 subbands, time
// order, odd subbands already frequency-inverted.
void HybridFilter(const Header& header, const ChannelSide& side, float* lines, float* overlap, float (*hybrid)[18]);

// The fast IMDCT and synthesis run compiled for the processor's 8-wide
// vector extension where it has one, else for the base instruction set,
// with the same bits; `false` selects the base compilation (tests compare
// the two). True when the 8-wide one is now selected.
bool SetWideVectors(bool wide);

// The polyphase synthesis alone: 32 subband samples in, 32 samples out.
void Polyphase(const float* subbands, SynthState& synth, float* out);

}  // namespace jx::layer3
