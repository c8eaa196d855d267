#pragma once
// The random VP6 streams the tests decode, shared with the benchmark.
#include <ostream>
#include <cstdint>
#include <random>
#include <vector>

#include "movie/testing/vp6_random.h"

namespace jx::vp6::testing {

struct StreamCase {
    const char* name;
    bool huffman;
    int mbCols;
    int mbRows;
    int frames;
    int keyEvery;
    unsigned seed;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<std::vector<std::uint8_t>> RandomStream(const StreamCase& c)
{
    std::mt19937 rng(c.seed);
    RandomOptions o;
    o.mbCols = c.mbCols;
    o.mbRows = c.mbRows;
    o.huffman = c.huffman;
    // Huffman streams keep bands 4 and 5 like band 3, so that ffmpeg reads
    // them the same way.
    RandomUpdates updates(rng, 0.15, o.huffman);
    StreamWriter writer;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < c.frames; ++i) {
        const bool key = i % c.keyEvery == 0;
        frames.push_back(writer.WriteFrame(RandomFrame(rng, o, key, &updates)));
    }
    return frames;
}

// The largest stream of the tests: the recorder's 640 x 480.
inline StreamCase LargestStream() { return StreamCase{"Recorder640x480", false, 40, 30, 30, 30, 6}; }

}  // namespace jx::vp6::testing
