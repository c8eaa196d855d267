#pragma once
// Motion-vector candidates and DC prediction: the neighbourhood rules that
// whoever reads or writes VP6 macroblocks must apply identically.
#include <cstdint>

#include "movie/vp6/frame.h"
#include "movie/vp6/tables.h"

namespace jx::vp6 {

struct Candidates {
    MotionVector nearest{0, 0};
    MotionVector near{0, 0};
    int nearestIndex = 12;  // 12: none found
    bool foundNear = false;

    // The mode context of a search for the previous frame.
    int ModeContext() const { return foundNear ? 0 : (nearestIndex < 12 ? 2 : 1); }
    // The predictor of a coded vector delta.
    MotionVector DeltaPredictor() const { return nearestIndex <= 1 ? nearest : MotionVector{0, 0}; }
};

// Searches the twelve neighbours of map cell `cell` for vectors of macroblocks
// predicted from `ref`.
inline Candidates FindCandidates(const FrameState& f, int cell, Reference ref)
{
    Candidates r;
    for (int i = 0; i < 12; ++i) {
        const int at = cell + f.geo.candidate[i];
        if (ReferenceOf(f.modes[at]) != ref)
            continue;
        const MotionVector v = f.vectors[at];
        if (v.x == 0 && v.y == 0)
            continue;
        if (r.nearestIndex == 12) {
            r.nearest = v;
            r.nearestIndex = i;
        } else if (!(v == r.nearest)) {
            r.near = v;
            r.foundNear = true;
            break;
        }
    }
    return r;
}

// Average of four luma vector components for the chroma blocks; halves go
// away from zero.
inline std::int16_t AverageOfFour(int sum)
{
    return static_cast<std::int16_t>(sum >= 0 ? (sum + 2) >> 2 : (sum + 1) >> 2);
}

// The DC predicted for a block from its left and above entries, or the
// plane's last DC for the reference when neither matches.
inline std::int16_t PredictedDc(const BlockContext& above, const BlockContext& left, Reference ref,
                                std::int16_t lastDcForRef)
{
    int count = 0;
    std::int16_t sum = 0;
    if (left.ref == ref) {
        sum = static_cast<std::int16_t>(sum + left.dc);
        ++count;
    }
    if (above.ref == ref) {
        sum = static_cast<std::int16_t>(sum + above.dc);
        ++count;
    }
    if (count == 1)
        return sum;
    if (count == 2)
        return static_cast<std::int16_t>((sum + ((sum >> 15) & 1)) >> 1);
    return lastDcForRef;
}

// Records a block's final DC in its contexts and the plane's last DC.
inline void RecordDc(BlockContext& above, BlockContext& left, Reference ref, std::int16_t dc, std::int16_t& lastDcForRef)
{
    lastDcForRef = dc;
    above.ref = left.ref = ref;
    above.dc = left.dc = dc;
}

}  // namespace jx::vp6
