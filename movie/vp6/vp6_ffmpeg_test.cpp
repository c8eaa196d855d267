// The simple decoder against ffmpeg's vp6 decoder, bit for bit, on streams
// written by the test writer: every mode, vector kind, token class and model
// update.
#include <gtest/gtest.h>

#include <random>

#include "movie/testing/vp6_compare.h"
#include "movie/testing/vp6_streams.h"

namespace jx::vp6 {
namespace {

using jx::testing::DecodeWithFfmpeg;
using jx::testing::DecodeWithLibrary;
using jx::testing::FirstDifference;
using jx::testing::TempDir;
using testing::RandomStream;
using testing::StreamCase;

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
                         ::testing::Values(StreamCase{"BoolKeyFrames", false, 5, 4, 4, 1, 1},
                                           StreamCase{"BoolInterFrames", false, 6, 5, 12, 6, 2},
                                           StreamCase{"BoolWide", false, 20, 3, 8, 4, 3},
                                           StreamCase{"HuffmanKeyFrames", true, 5, 4, 4, 1, 4},
                                           StreamCase{"HuffmanInterFrames", true, 6, 5, 12, 6, 5},
                                           StreamCase{"HuffmanLongRun", true, 8, 6, 24, 12, 7},
                                           testing::LargestStream()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jx::vp6
