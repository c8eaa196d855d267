// The simple decoder against ffmpeg's vp6 decoder, bit for bit, on streams
// written by the test writer: every mode, vector kind, token class and model
// update.
#include <gtest/gtest.h>

#include <random>

#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_random.h"

namespace jx::vp6 {
namespace {

using jx::testing::DecodeWithFfmpeg;
using jx::testing::DecodeWithLibrary;
using jx::testing::FirstDifference;
using jx::testing::TempDir;
using testing::RandomOptions;
using testing::RandomUpdates;
using testing::StreamWriter;

struct StreamCase {
    const char* name;
    bool huffman;
    bool interlaced;
    int mbCols;
    int mbRows;
    int frames;
    int keyEvery;
    unsigned seed;
};

std::vector<std::vector<std::uint8_t>> RandomStream(const StreamCase& c)
{
    std::mt19937 rng(c.seed);
    RandomOptions o;
    o.mbCols = c.mbCols;
    o.mbRows = c.mbRows;
    o.huffman = c.huffman;
    o.interlaced = c.interlaced;
    RandomUpdates updates(rng, 0.15, o.huffman);
    StreamWriter writer;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < c.frames; ++i) {
        const bool key = i % c.keyEvery == 0;
        frames.push_back(writer.WriteFrame(testing::RandomFrame(rng, o, key, &updates)));
    }
    return frames;
}

class AgainstFfmpeg : public ::testing::TestWithParam<StreamCase> {};

TEST_P(AgainstFfmpeg, EveryFrameMatchesBitForBit)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    const StreamCase& c = GetParam();
    const auto frames = RandomStream(c);
    const int w = 16 * c.mbCols, h = 16 * c.mbRows;
    const auto ours = DecodeWithLibrary(w, h, frames);
    ASSERT_EQ(ours.size(), frames.size()) << "a frame failed to decode";
    TempDir dir;
    std::string log;
    const auto theirs = DecodeWithFfmpeg(dir, w, h, frames, &log);
    ASSERT_EQ(theirs.size(), frames.size()) << log;
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(FirstDifference(ours[i], theirs[i], w, h), "") << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Streams, AgainstFfmpeg,
                         ::testing::Values(StreamCase{"BoolKeyFrames", false, false, 5, 4, 4, 1, 1},
                                           StreamCase{"BoolInterFrames", false, false, 6, 5, 12, 6, 2},
                                           StreamCase{"BoolWide", false, false, 20, 3, 8, 4, 3},
                                           StreamCase{"HuffmanKeyFrames", true, false, 5, 4, 4, 1, 4},
                                           StreamCase{"HuffmanInterFrames", true, false, 6, 5, 12, 6, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jx::vp6
