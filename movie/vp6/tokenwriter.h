#pragma once
// Token paths, the writing side of the decoder's token trees: bool coded,
// the value tree below node 2 (DC and AC tokens alike) and the zero-run
// length tree; Huffman coded, the zero runs and the runs of blocks.
#include <cstdint>

#include "movie/vp6/boolwriter.h"
#include "movie/vp6/huffman.h"
#include "movie/vp6/tables.h"

namespace jx::vp6 {

// Category (0..5) of a magnitude of 5 or more.
inline int CategoryOf(int mag)
{
    int cat = 5;
    while (cat > 0 && mag < kCategories[cat].base)
        --cat;
    return cat;
}

// A magnitude of 1 or more (at most 67 + 2047) from node 2 on: `ctx` gives
// nodes 2..4 (the DC context for DC tokens), `p` the rest. The sign follows
// separately.
inline void WriteMagnitude(BoolEncoder& e, int mag, const std::uint8_t* ctx, const std::uint8_t* p)
{
    e.Encode(mag > 1, ctx[2]);
    if (mag == 1)
        return;
    e.Encode(mag > 4, ctx[3]);
    if (mag <= 4) {
        e.Encode(mag > 2, ctx[4]);
        if (mag > 2)
            e.Encode(mag == 4, p[5]);
        return;
    }
    const int cat = CategoryOf(mag);
    if (cat < 2) {
        e.Encode(0, p[6]);
        e.Encode(cat, p[7]);
    } else if (cat < 4) {
        e.Encode(1, p[6]);
        e.Encode(0, p[8]);
        e.Encode(cat - 2, p[9]);
    } else {
        e.Encode(1, p[6]);
        e.Encode(1, p[8]);
        e.Encode(cat - 4, p[10]);
    }
    const CategoryInfo& info = kCategories[cat];
    const int extra = mag - info.base;
    for (int i = 0; i < info.bits; ++i)
        e.Encode((extra >> (info.bits - 1 - i)) & 1, info.probs[i]);
}

// A zero run of 1..63 coefficients with the run nodes `z` of its set.
inline void WriteZeroRun(BoolEncoder& e, int run, const std::uint8_t* z)
{
    if (run <= 4) {
        e.Encode(0, z[0]);
        e.Encode(run > 2, z[1]);
        e.Encode((run - 1) & 1, run > 2 ? z[3] : z[2]);
    } else if (run <= 8) {
        e.Encode(1, z[0]);
        e.Encode(0, z[4]);
        e.Encode(run > 6, z[5]);
        e.Encode((run - 1) & 1, run > 6 ? z[7] : z[6]);
    } else {
        e.Encode(1, z[0]);
        e.Encode(1, z[4]);
        const int b = run - 9;
        for (int k = 0; k < 6; ++k)
            e.Encode((b >> k) & 1, z[8 + k]);
    }
}

// Huffman coded: a zero run of 1..63 coefficients with the codes of its set.
inline void PutZeroRun(RawWriter& w, int run, const HuffmanCode* runCodes)
{
    if (run <= 8) {
        w.Put(runCodes[run - 1].bits, runCodes[run - 1].length);
    } else {
        w.Put(runCodes[8].bits, runCodes[8].length);
        w.Put(static_cast<std::uint32_t>(run - 9), 6);
    }
}

// Huffman coded: how many blocks (0..73) of the plane follow the one that
// starts a zero-DC run or an end-of-block run and belong to it.
inline void PutBlockRun(RawWriter& w, std::uint32_t more)
{
    if (more < 2) {
        w.Put(more, 2);
    } else if (more < 6) {
        w.Put(2, 2);
        w.Put(more - 2, 2);
    } else if (more < 10) {
        w.Put(6, 3);
        w.Put(more - 6, 2);
    } else {
        w.Put(7, 3);
        w.Put(more - 10, 6);
    }
}

}  // namespace jx::vp6
