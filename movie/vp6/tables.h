#pragma once
// Constant tables of the VP6 format. Probabilities are the chance of a 0
// bit in 256ths.
#include <cstdint>

namespace jx::vp6 {

// Probabilities of one motion-vector component.
struct VectorProbs {
    std::uint8_t isShort;  // chance that the delta is short (0..7)
    std::uint8_t sign;
    std::uint8_t shortTree[7];
    std::uint8_t longBits[8];
};

struct QuantEntry {
    std::uint8_t acStep;
    std::uint8_t dcStep;
    std::uint8_t acBias;
    std::uint16_t acThreshold;
    std::uint8_t dcBias;
    std::uint8_t dcThreshold;
};

// Macroblock modes.
enum Mode : std::uint8_t {
    kInterNoVector = 0,
    kIntra = 1,
    kInterDelta = 2,
    kInterNearest = 3,
    kInterNear = 4,
    kGoldenNoVector = 5,
    kGoldenDelta = 6,
    kInterFourVectors = 7,
    kGoldenNearest = 8,
    kGoldenNear = 9,
};

// Reference codes: what a mode predicts from; kNoBlock only in block contexts.
enum Reference : std::int16_t { kRefNone = 0, kRefPrevious = 1, kRefGolden = 2, kRefNoBlock = 4 };

constexpr Reference ReferenceOf(std::uint8_t mode)
{
    constexpr Reference table[10] = {kRefPrevious, kRefNone,     kRefPrevious, kRefPrevious, kRefPrevious,
                                     kRefGolden,   kRefGolden,   kRefPrevious, kRefGolden,   kRefGolden};
    return mode < 10 ? table[mode] : kRefNone;
}

// Coefficient tokens.
enum Token : std::uint8_t {
    kZero = 0,
    kOne = 1,
    kTwo = 2,
    kThree = 3,
    kFour = 4,
    kCat1 = 5,
    kCat2 = 6,
    kCat3 = 7,
    kCat4 = 8,
    kCat5 = 9,
    kCat6 = 10,
    kEndOfBlock = 11,
};

// Category tokens: smallest value, number of extra bits and, for the bool
// coder, the probability of each extra bit (first-read bit first).
struct CategoryInfo {
    std::uint16_t base;
    std::uint8_t bits;
    std::uint8_t probs[11];
};
inline constexpr CategoryInfo kCategories[6] = {
    {5, 1, {159}},
    {7, 2, {165, 145}},
    {11, 3, {173, 148, 140}},
    {19, 4, {176, 155, 140, 135}},
    {35, 5, {180, 157, 141, 134, 130}},
    {67, 11, {254, 254, 243, 230, 196, 177, 153, 140, 133, 130, 129}},
};

// The probability band (0..5) of each scan position 1..63.
inline constexpr std::uint8_t kPositionBand[64] = {
    0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
};

extern const std::uint8_t kModeStatsDefault[3][10][2];
extern const std::uint8_t kModeStatsVectors[3][16][10][2];
extern const VectorProbs kVectorDefaults[2];
extern const VectorProbs kVectorUpdateProbs[2];
extern const std::uint8_t kRunDefaults[2][14];
extern const std::uint8_t kRunUpdateProbs[2][14];
extern const std::uint8_t kDcUpdateProbs[2][11];
extern const std::uint8_t kScanBandsProgressive[64];
extern const std::uint8_t kScanBandsInterlaced[64];
extern const std::uint8_t kScanBandUpdateProbs[64];
// [prevClass][plane][band][node]
extern const std::uint8_t kAcUpdateProbs[3][2][6][11];
// [node][context] = {multiplier, addend}
extern const std::int16_t kDcContextLinear[5][3][2];
extern const QuantEntry kQuant[64];
// Zigzag index -> natural position (row-major 8 x 8).
extern const std::uint8_t kZigzag[64];

// The twelve macroblocks searched for vector candidates, as (row, column)
// offsets from the current one.
inline constexpr std::int8_t kCandidateOffsets[12][2] = {
    {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {-2, 0}, {0, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}, {-2, -2}, {-2, 2},
};

}  // namespace jx::vp6
