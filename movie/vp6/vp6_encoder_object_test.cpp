// The VP6 video encoder object: size checks and their messages, frames
// through the converter and the core, and what the data callback receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/yv12.h"
#include "movie/testing/heap_count.h"
#include "movie/testing/vp6_compare.h"
#include "movie/vp6/pipeline.h"
#include "movie/vp6/vp6_encoder.h"

namespace jx::vp6 {
namespace {

struct Sink {
    std::vector<std::string> errors;
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<int> deltas;
    std::vector<unsigned> indices;
    static void Error(const char* text, void* user) { static_cast<Sink*>(user)->errors.emplace_back(text); }
    static int Data(const void* data, unsigned size, unsigned index, int delta, void* user)
    {
        auto* s = static_cast<Sink*>(user);
        const auto* p = static_cast<const std::uint8_t*>(data);
        s->frames.emplace_back(p, p + size);
        s->deltas.push_back(delta);
        s->indices.push_back(index);
        return 0;
    }
};

TEST(VideoEncoderVp6, SizeChecksReportAndAllocateNothing)
{
    TrackingAllocator allocator("test");
    Sink sink;
    VideoEncoder_Vp6 enc(18, 0);
    enc.SetErrorCallback(&Sink::Error, &sink);
    enc.SetDataCallback(&Sink::Data, &sink);
    enc.SetWidth(630);
    enc.SetHeight(470);
    EXPECT_EQ(enc.GetWidth(), 630u);
    EXPECT_EQ(enc.GetHeight(), 470u);
    ASSERT_EQ(sink.errors.size(), 2u);
    EXPECT_EQ(sink.errors[0], "Frame width must be a non-zero multiple of 32 pixels.");
    EXPECT_EQ(sink.errors[1], "Frame height must be a non-zero multiple of 16 pixels.");
    enc.SetAllocator(nullptr);
    EXPECT_EQ(sink.errors.back(), "VideoEncoder_Vp6: Allocator can not be NULL.");
    enc.SetAllocator(&allocator);
    EXPECT_EQ(sink.errors.back().rfind("VideoEncoder_Vp6: Frame must have non-zero width", 0), 0u);
    EXPECT_EQ(allocator.OutstandingCount(), 0);
    std::vector<std::uint32_t> pixels(630 * 470);
    const VideoFrame right{630, 470, 630 * 4, pixels.data()};
    const std::size_t before = sink.errors.size();
    enc.Encode(&right);  // nothing prepared: silent
    EXPECT_EQ(sink.errors.size(), before);
    EXPECT_TRUE(sink.frames.empty());
    const VideoFrame wrong{64, 48, 64 * 4, pixels.data()};
    enc.Encode(&wrong);
    EXPECT_EQ(sink.errors.back(), "VideoEncoder_Vp6: the supplied VideoFrame object has the wrong dimensions.");
}

// Setting the encoder up takes nothing from the heap: the core instance and
// everything it builds are blocks of the core allocator, and they all go
// back at Release.
TEST(VideoEncoderVp6, TheCoreInstanceAndItsBuffersComeFromTheCoreAllocator)
{
    TrackingAllocator objects("objects");
    TrackingAllocator core("VP6 Allocator");
    VideoEncoder_Vp6 enc(18, 0);
    enc.SetWidth(320);
    enc.SetHeight(240);
    enc.SetFrameRate(30.0f);
    enc.SetBitRate(400 << 13);
    enc.SetQuality(7500);
    enc.SetCoreAllocator(&core);
    jx::testing::g_heapCalls = 0;
    jx::testing::g_countHeap = true;
    enc.SetAllocator(&objects);
    jx::testing::g_countHeap = false;
    ASSERT_NE(enc.Pipeline(), nullptr);
    EXPECT_EQ(jx::testing::g_heapCalls.load(), 0);
    // The instance, its rate control and input copy besides the pictures.
    const std::size_t input = 320 * 240 * 3 / 2;
    EXPECT_GT(static_cast<std::size_t>(core.CurrentBytes()), sizeof(FramePipeline) + input);
    enc.Release();
    EXPECT_EQ(core.OutstandingCount(), 0);
    EXPECT_EQ(objects.OutstandingCount(), 0);
}

// Coding frames takes nothing from the heap either: the coded bytes, the
// frame header and the trial writes of the Huffman choice are blocks of the
// core allocator, kept from frame to frame.
TEST(VideoEncoderVp6, CodingFramesTakesNothingFromTheHeap)
{
    constexpr int kW = 96, kH = 64;
    TrackingAllocator objects("objects");
    TrackingAllocator core("VP6 Allocator");
    long heapCalls = 0;
    std::size_t coded = 0;
    {
        VideoEncoder_Vp6 enc(18, 0);
        enc.SetWidth(kW);
        enc.SetHeight(kH);
        enc.SetFrameRate(30.0f);
        enc.SetQuality(7500);
        enc.SetCoreAllocator(&core);
        enc.SetAllocator(&objects);
        std::size_t bytes = 0;
        enc.SetDataCallback(
            [](const void*, unsigned size, unsigned, int, void* user) {
                *static_cast<std::size_t*>(user) += size;
                return 0;
            },
            &bytes);
        enc.Begin();
        std::vector<std::uint32_t> pixels(kW * kH);
        for (int f = 0; f < 5; ++f) {
            for (int i = 0; i < kW * kH; ++i)
                pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 7 + f * 31) & 0xFFFFFF);
            const VideoFrame frame{kW, kH, kW * 4, pixels.data()};
            jx::testing::g_heapCalls = 0;
            jx::testing::g_countHeap = true;
            enc.Encode(&frame);
            jx::testing::g_countHeap = false;
            heapCalls += jx::testing::g_heapCalls.load();
        }
        coded = bytes;
        enc.Release();
    }
    EXPECT_GT(coded, 0u);
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(core.OutstandingCount(), 0);
    EXPECT_EQ(objects.OutstandingCount(), 0);
}

TEST(VideoEncoderVp6, FramesDecodeAsTheConverterSawThem)
{
    constexpr int kW = 96, kH = 64;
    TrackingAllocator allocator("test");
    Sink sink;
    std::vector<std::uint8_t> lastLuma;  // the converter's luma of the last frame, top row first
    {
        VideoEncoder_Vp6 enc(18, 0);
        enc.SetErrorCallback(&Sink::Error, &sink);
        enc.SetDataCallback(&Sink::Data, &sink);
        enc.SetWidth(kW);
        enc.SetHeight(kH);
        enc.SetFrameRate(29.97f);
        enc.SetQuality(7500);
        enc.SetAllocator(&allocator);
        EXPECT_EQ(enc.Parameters().minQuantiser, 47);
        EXPECT_DOUBLE_EQ(enc.Parameters().frameRate, 30);
        enc.Begin();
        std::vector<std::uint32_t> pixels(kW * kH);
        for (int f = 0; f < 3; ++f) {
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    pixels[y * kW + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 2 + f * 20) & 255) << 16 |
                                         static_cast<std::uint32_t>(y * 3) << 8 | static_cast<std::uint32_t>(x + y);
            const VideoFrame frame{kW, kH, kW * 4, pixels.data()};
            enc.Encode(&frame);
            Argb32ToYv12 reference(&allocator, kW, kH);
            reference.Convert(&frame);
            lastLuma.clear();
            for (int y = kH - 1; y >= 0; --y)
                lastLuma.insert(lastLuma.end(), reference.Y() + y * kW, reference.Y() + (y + 1) * kW);
        }
        enc.End();
        enc.Release();
        EXPECT_EQ(allocator.OutstandingCount(), 0);
    }
    EXPECT_TRUE(sink.errors.empty());
    ASSERT_EQ(sink.frames.size(), 3u);
    EXPECT_EQ(sink.indices, (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(sink.deltas, (std::vector<int>{0, 1, 1}));  // a key frame, then inter frames
    const auto ours = jx::testing::DecodeWithLibrary(kW, kH, sink.frames);
    ASSERT_EQ(ours.size(), 3u);
    // The picture comes back close to what the converter made of it, the
    // right way up.
    EXPECT_NE(ours[0], ours[1]);
    double se = 0;
    for (int i = 0; i < kW * kH; ++i)
        se += (ours[2][i] - lastLuma[i]) * (ours[2][i] - lastLuma[i]);
    const double psnr = 10 * std::log10(255.0 * 255.0 * kW * kH / std::max(se, 1.0));
    EXPECT_GT(psnr, 35.0);
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    jx::testing::TempDir dir;
    std::string log;
    const auto theirs = jx::testing::DecodeWithFfmpeg(dir, kW, kH, sink.frames, &log);
    ASSERT_EQ(theirs.size(), 3u) << log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(jx::testing::FirstDifference(ours[i], theirs[i], kW, kH), "") << i;
}

}  // namespace
}  // namespace jx::vp6
