// A host of the built library: loads jxmovie.so by file name, binds the four
// exports by name and records at the host's settings; ffprobe and ffmpeg
// then check the file, and the decoded pictures are compared with the
// source and with the library's own decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "movie/codec/allocator.h"
#include "movie/codec/yv12.h"
#include "movie/recorder/test_scene.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_compare.h"
#include "movie/vp6/decoder.h"
#include "platform/base/utf.h"
#include "platform/library/library.h"

namespace jx::recorder {
namespace {

using jx::testing::CommandResult;
using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

using InitializeFn = int (*)(int, int, const char*, int, float, float, int);
using AddFrameDataFn = int (*)(const void*, int, int, int);
using AddAudioSamplesFn = int (*)(const short*, int, int, int);
using ShutdownFn = int (*)();

// The data rate is in KiB per second: 400 becomes 400 * 8192 = 3,276,800 bits per second inside
// the recorder.
constexpr int kWidth = 640, kHeight = 480, kDataRate = 400, kSpeed = 18;
constexpr float kFps = 30.0f, kQuality = 0.75f;
constexpr int kAudioRate = 44100, kAudioChannels = 2;

// Owns the loaded library and the four function pointers taken from it. The pointers are valid
// only while this object lives, because the destructor unloads the code they point into.
class Host {
public:
    Host()
    {
        const char* dir = std::getenv("OB2_BINARY_DIR");
        path_ = std::string(dir ? dir : ".") + "/jxmovie.so";
        // A path with a separator is loaded as given.
        handle_ = LoadLibraryW(platform::Utf8ToUtf16(path_).c_str());
        if (!handle_) {
            // The constructor ends early here with all four pointers still null, so Ok() turns
            // false and Error() gives this text instead of the one about a missing export.
            error_ = GetLastLibraryError();
            return;
        }
        // The casts are unchecked: each alias above must match its export's parameter list
        // exactly, since neither compiler nor loader notices a difference.
        initialize = reinterpret_cast<InitializeFn>(GetProcAddress(handle_, "Initialize"));
        addFrameData = reinterpret_cast<AddFrameDataFn>(GetProcAddress(handle_, "AddFrameData"));
        addAudioSamples = reinterpret_cast<AddAudioSamplesFn>(GetProcAddress(handle_, "AddAudioSamples"));
        shutdown = reinterpret_cast<ShutdownFn>(GetProcAddress(handle_, "Shutdown"));
    }
    ~Host()
    {
        if (handle_)
            FreeLibrary(handle_);
    }
    bool Ok() const { return initialize && addFrameData && addAudioSamples && shutdown; }
    std::string Error() const { return path_ + ": " + (handle_ ? "an export is missing" : error_); }

    InitializeFn initialize = nullptr;
    AddFrameDataFn addFrameData = nullptr;
    AddAudioSamplesFn addAudioSamples = nullptr;
    ShutdownFn shutdown = nullptr;

private:
    std::string path_;
    std::string error_;
    HMODULE handle_ = nullptr;
};

// Records `frames` frames of the scene through the host's functions, with
// a tone block after every frame when `audio` is set.
void Record(Host& host, const std::string& path, int frames, bool audio)
{
    // A failed ASSERT leaves just this function, not the test that called it, so callers that go
    // on to use the file test HasFatalFailure() first.
    ASSERT_EQ(host.initialize(kWidth, kHeight, path.c_str(), kDataRate, kFps, kQuality, kSpeed), 0);
    testing::Scene scene;
    std::vector<std::uint32_t> pixels;
    // Samples per channel that last one picture: 44100 / 30 = 1470. The division must come out
    // even, or sound and picture would drift apart.
    const int block = kAudioRate / static_cast<int>(kFps);
    for (int i = 0; i < frames; ++i) {
        scene.Render(i, kWidth, kHeight, kWidth, pixels);
        ASSERT_EQ(host.addFrameData(pixels.data(), kWidth, kHeight, kWidth), 0) << "frame " << i;
        if (audio) {
            // The start sample i * block continues the tone where the last block stopped: frame 2
            // starts at sample 2940.
            const auto tone = testing::Tone(kAudioRate, kAudioChannels, i * block, block);
            ASSERT_EQ(host.addAudioSamples(tone.data(), kAudioChannels, block, kAudioRate), 0);
        }
    }
    ::testing::internal::CaptureStdout();
    // Shutdown prints the allocator reports, so the output is captured around it and searched for
    // leaks. The capture works on the process's standard output and so includes what the loaded
    // library prints.
    const int shutdown = host.shutdown();
    const std::string reports = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(shutdown, 0) << reports;
    EXPECT_EQ(reports.find("Memory leak"), std::string::npos) << reports;
}

std::string Streams(const std::string& path)
{
    // Gives one codec name per line in stream order. Error output is merged in, so a complaint
    // from ffprobe also breaks the comparison with the expected names.
    return RunCommand("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + Quote(path) + " 2>&1").Text();
}

std::string Silent(const std::string& command) { return RunCommand(command + " 2>&1").Text(); }

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running. The host member is built before this
        // point, so the library is loaded even for a skipped test.
        if (!jx::testing::HaveFfmpeg())
            GTEST_SKIP() << "ffmpeg not installed";
        ASSERT_TRUE(host.Ok()) << host.Error();
    }
    Host host;
    TempDir dir;
};

TEST_F(HostTest, TenSecondsWithAToneDecodeCleanlyAndStayCloseToTheSource)
{
    constexpr int kFrames = 300;
    const std::string path = dir.File("host.avi");
    Record(host, path, kFrames, true);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(Silent("ffprobe -v error " + Quote(path)), "");
    EXPECT_EQ(Streams(path), "vp6\npcm_s16le\n");
    EXPECT_EQ(Silent("ffmpeg -nostdin -v error -i " + Quote(path) + " -f null -"), "");

    // Rate: the video chunks against the asked 400 KiB/s.
    const auto file = testing::ReadFile(path);
    const testing::AviContents avi = testing::ReadAvi(file);
    ASSERT_TRUE(avi.ok);
    std::vector<std::vector<std::uint8_t>> video;
    std::size_t audioBytes = 0;
    for (const auto& c : avi.chunks) {
        // AVI chunk ids start with the stream number: 00dc is compressed video of stream 0, 01wb
        // is audio of stream 1.
        if (c.id == "00dc")
            video.push_back(c.data);
        else if (c.id == "01wb")
            audioBytes += c.data.size();
    }
    ASSERT_EQ(video.size(), static_cast<std::size_t>(kFrames));
    // 300 frames * 1470 samples * 2 channels * 2 bytes = 1,764,000 bytes of sound.
    EXPECT_EQ(audioBytes, static_cast<std::size_t>(kFrames) * (kAudioRate / 30) * kAudioChannels * 2);
    double bits = 0;
    for (const auto& f : video)
        bits += 8.0 * static_cast<double>(f.size());
    // 400 * 8192 / 30 is about 109,227 bits per frame. With the 10 % tolerance the mean may lie
    // between about 98,304 and 120,149.
    const double asked = kDataRate * 8192.0 / kFps;
    const double perFrame = bits / kFrames;
    EXPECT_NEAR(perFrame / asked, 1.0, 0.10) << "bits per frame " << perFrame << ", asked " << asked;

    // ffmpeg's pictures equal the library decoder's, frame by frame.
    const std::string raw = dir.File("frames.yuv");
    // Passthrough writes each decoded picture once, with none repeated or dropped to even out the
    // timing. The size check and the frame offsets below depend on that.
    ASSERT_EQ(Silent("ffmpeg -nostdin -v error -threads 1 -i " + Quote(path) +
                     " -f rawvideo -pix_fmt yuv420p -fps_mode passthrough -y " + Quote(raw)),
              "");
    const auto decoded = testing::ReadFile(raw);
    const std::size_t lumaBytes = static_cast<std::size_t>(kWidth) * kHeight;
    // In yuv420p the two chroma planes have a quarter of the luma size each: 307,200 luma bytes
    // make a frame of 460,800.
    const std::size_t frameBytes = lumaBytes * 3 / 2;
    ASSERT_EQ(decoded.size(), frameBytes * kFrames);
    vp6::FrameContext* ours = vp6::CreateSimple(kWidth, kHeight, false);
    ASSERT_NE(ours, nullptr);

    // The source as the encoder sees it, turned top row first.
    DefaultAllocator allocator;
    Argb32ToYv12 converter(&allocator, kWidth, kHeight);
    testing::Scene scene;
    std::vector<std::uint32_t> pixels;
    double worst = 99.0, total = 0;
    std::vector<std::uint8_t> sourceLuma(lumaBytes);
    for (int i = 0; i < kFrames; ++i) {
        // The chunks must be decoded in file order with one context, because a VP6 inter frame
        // builds on the pictures before it.
        ASSERT_EQ(vp6::DecodeSimple(ours, video[i].data(), video[i].size()), 0) << "frame " << i;
        const std::uint8_t* theirs = &decoded[frameBytes * static_cast<std::size_t>(i)];
        const jx::testing::Picture picture = jx::testing::TopDown(vp6::Describe(ours));
        ASSERT_EQ(jx::testing::FirstDifference(picture, jx::testing::Picture(theirs, theirs + frameBytes), kWidth,
                                               kHeight),
                  "")
            << "frame " << i;

        scene.Render(i, kWidth, kHeight, kWidth, pixels);
        // The third field is the row length in bytes, 640 * 4 = 2560, while the exports take the
        // pitch in pixels.
        const VideoFrame frame{kWidth, kHeight, kWidth * 4, pixels.data()};
        converter.Convert(&frame);
        // The converter's luma has the bottom row first, while ffmpeg's output has the top row
        // first. Row y is therefore taken from row 479 - y: output row 0 comes from converter row
        // 479.
        for (int y = 0; y < kHeight; ++y)
            std::copy(converter.Y() + static_cast<std::ptrdiff_t>(kHeight - 1 - y) * kWidth,
                      converter.Y() + static_cast<std::ptrdiff_t>(kHeight - y) * kWidth,
                      &sourceLuma[static_cast<std::size_t>(y) * kWidth]);
        const double psnr = testing::Psnr(theirs, sourceLuma.data(), lumaBytes);
        worst = std::min(worst, psnr);
        total += psnr;
    }
    vp6::DestroySimple(ours);
    // The mean guards the overall quality; the separate limit on the worst frame catches a single
    // bad picture that 299 good ones would hide.
    EXPECT_GT(total / kFrames, 30.0);
    EXPECT_GT(worst, 25.0);
    std::printf("bits per frame %.0f of %.0f asked (%.1f %%); luma PSNR mean %.2f dB, worst %.2f dB\n", perFrame, asked,
                100.0 * perFrame / asked, total / kFrames, worst);
}

TEST_F(HostTest, WithoutAudioTheFileHasOneStream)
{
    const std::string path = dir.File("silent.avi");
    // The recorder creates its audio encoder at the first audio call, so a recording without one
    // must not declare a sound stream.
    Record(host, path, 10, false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Silent("ffprobe -v error " + Quote(path)), "");
    EXPECT_EQ(Streams(path), "vp6\n");
    EXPECT_EQ(Silent("ffmpeg -nostdin -v error -i " + Quote(path) + " -f null -"), "");
}

TEST_F(HostTest, AWrongFrameSizeEndsTheRecordingAndTheHostKeepsRunning)
{
    const std::string path = dir.File("wrong.avi");
    ASSERT_EQ(host.initialize(kWidth, kHeight, path.c_str(), kDataRate, kFps, kQuality, kSpeed), 0);
    testing::Scene scene;
    std::vector<std::uint32_t> pixels;
    scene.Render(0, kWidth, kHeight, kWidth, pixels);
    ASSERT_EQ(host.addFrameData(pixels.data(), kWidth, kHeight, kWidth), 0);
    ::testing::internal::CaptureStdout();
    // The width is 608 and still a multiple of 32, and the pitch of 640 still covers it. The call
    // fails purely because the size differs from the one given at the start.
    const int wrong = host.addFrameData(pixels.data(), kWidth - 32, kHeight, kWidth);
    // The failing call has already closed the file. This Shutdown finds no open recording and
    // returns the remembered failure, which also clears it.
    const int shutdown = host.shutdown();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(wrong, 0);
    EXPECT_NE(shutdown, 0);
    // rfind with position 0 is a test for a prefix: the error must be printed before the allocator
    // reports of the teardown that follows it.
    EXPECT_EQ(out.rfind("VideoEncoder_Vp6: the supplied VideoFrame object has the wrong dimensions.\n", 0), 0u) << out;
    // The one good frame recorded before the error must still make a valid file.
    EXPECT_EQ(Silent("ffprobe -v error " + Quote(path)), "");
    EXPECT_EQ(Streams(path), "vp6\n");
    // The library is usable again.
    const std::string again = dir.File("again.avi");
    Record(host, again, 2, false);
}

}  // namespace
}  // namespace jx::recorder
