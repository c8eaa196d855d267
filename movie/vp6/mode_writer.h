#pragma once
// Writing macroblock modes and vector components, the partners of the
// decoder's readers. Each writer takes any sink with Encode(bit, prob): the
// bool encoder writes, a CostCounter adds up what the bits would cost.
#include <cstdint>
#include <cstdlib>

#include "movie/vp6/tables.h"
#include "movie/vp6/tokens.h"

namespace jx::vp6 {

// The cost of decisions in 1/256 bit, for the cost tables of the search.
struct CostCounter {
    std::uint32_t total = 0;
    void Encode(int bit, unsigned prob) { total += static_cast<std::uint32_t>(Cost(bit ? 255 - prob : prob)); }
};

// One vector component delta (|d| at most 255).
template <class Sink>
void WriteVectorComponent(Sink& e, int d, const VectorProbs& p)
{
    const int r = std::abs(d);
    if (r > 7) {
        e.Encode(1, p.isShort);
        for (int bit = 0; bit < 3; ++bit)
            e.Encode((r >> bit) & 1, p.longBits[bit]);
        for (int bit = 7; bit >= 4; --bit)
            e.Encode((r >> bit) & 1, p.longBits[bit]);
        if (r > 15)
            e.Encode((r >> 3) & 1, p.longBits[3]);
    } else {
        e.Encode(0, p.isShort);
        const std::uint8_t* s = p.shortTree;
        if (r < 4) {
            e.Encode(0, s[0]);
            e.Encode(r >= 2, s[1]);
            e.Encode(r & 1, r >= 2 ? s[3] : s[2]);
        } else {
            e.Encode(1, s[0]);
            e.Encode(r >= 6, s[4]);
            e.Encode(r & 1, r >= 6 ? s[6] : s[5]);
        }
    }
    if (r)
        e.Encode(d < 0, p.sign);
}

// The tree path of a mode that differs from the previous macroblock's.
template <class Sink>
void WriteModeTree(Sink& e, int mode, const std::uint8_t t[9])
{
    switch (mode) {
    case kInterNoVector:
    case kInterDelta:
        e.Encode(0, t[0]);
        e.Encode(0, t[1]);
        e.Encode(mode == kInterDelta, t[3]);
        break;
    case kInterNearest:
    case kInterNear:
        e.Encode(0, t[0]);
        e.Encode(1, t[1]);
        e.Encode(mode == kInterNear, t[4]);
        break;
    case kIntra:
    case kInterFourVectors:
        e.Encode(1, t[0]);
        e.Encode(0, t[2]);
        e.Encode(mode == kInterFourVectors, t[5]);
        break;
    case kGoldenNoVector:
    case kGoldenDelta:
        e.Encode(1, t[0]);
        e.Encode(1, t[2]);
        e.Encode(0, t[6]);
        e.Encode(mode == kGoldenDelta, t[7]);
        break;
    default:
        e.Encode(1, t[0]);
        e.Encode(1, t[2]);
        e.Encode(1, t[6]);
        e.Encode(mode == kGoldenNear, t[8]);
        break;
    }
}

// A mode after a macroblock of mode `previous` in mode context `context`.
template <class Sink>
void WriteMode(Sink& e, int mode, int previous, int context, const std::uint8_t sameAsPrevious[3][10],
               const std::uint8_t modeTree[3][10][9])
{
    e.Encode(mode == previous, sameAsPrevious[context][previous]);
    if (mode != previous)
        WriteModeTree(e, mode, modeTree[context][previous]);
}

// A change of a mode-statistics weight: a multiple of 4, |d| at most 508.
template <class Sink>
void WriteModeStatDelta(Sink& e, int d)
{
    e.Encode(d != 0, 205);
    if (!d)
        return;
    const int a = std::abs(d);
    e.Encode(d < 0, 128);
    if (a <= 11) {
        e.Encode(0, 171);
        e.Encode(a == 4, 83);
    } else if (a > 27) {
        e.Encode(1, 171);
        e.Encode(1, 199);
        for (int i = 6; i >= 0; --i)
            e.Encode(((a / 4) >> i) & 1, 128);
    } else {
        e.Encode(1, 171);
        e.Encode(0, 199);
        e.Encode(a == 12, 140);
        if (a > 12) {
            e.Encode(a == 16, 125);
            if (a > 16)
                e.Encode(a == 20, 104);
        }
    }
}

}  // namespace jx::vp6
