#pragma once
// The adaptive probability models that VP6 frames carry from frame to frame,
// their key-frame defaults, and the derivations both the decoder and a
// writer of VP6 frames need (mode probabilities, scan order, DC contexts).
#include <cstdint>

#include "movie/vp6/tables.h"

namespace jx::vp6 {

class BoolDecoder;

struct Models {
    // Per mode context and mode: {repeat weight, choose weight}.
    std::uint8_t modeStats[3][10][2];
    // Derived from the statistics on every inter frame.
    std::uint8_t sameAsPrevious[3][10];
    std::uint8_t modeTree[3][10][9];
    VectorProbs vector[2];
    std::uint8_t dcNodes[2][11];
    std::uint8_t dcContext[2][3][5];
    std::uint8_t acNodes[2][3][6][11];  // [plane][prevClass][band][node]
    std::uint8_t runNodes[2][14];
    std::uint8_t scanBand[64];          // band of each zigzag index 1..63
    std::uint8_t scan[64];              // scan position -> zigzag index
    std::uint8_t lastToSize[64];        // 1 + largest zigzag index up to a position
};

// What a key frame resets: mode statistics, vector probabilities, the scan
// (interlaced or progressive) and the zero-run probabilities.
void ResetModelsForKeyFrame(Models& m, bool interlaced);
void ComputeModeProbabilities(Models& m);
void BuildScanOrder(Models& m);
void ComputeDcContext(Models& m);

// A new probability from a 7-bit literal x: 2x, or 1 when x is 0.
inline std::uint8_t ProbabilityFromLiteral(unsigned x) { return x ? static_cast<std::uint8_t>(2 * x) : 1; }

// The model pass of partition 1 after the coded header (everything but the
// Huffman tables and the interlace probability).
void ReadInterModelUpdates(BoolDecoder& bd, Models& m);
void ReadCoefficientUpdates(BoolDecoder& bd, Models& m, bool keyFrame);

// The magnitudes a mode-statistics delta can take, in the order of its tree.
int ReadModeStatDelta(BoolDecoder& bd);

}  // namespace jx::vp6
