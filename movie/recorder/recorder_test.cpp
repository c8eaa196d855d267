// The recorder behind the exports, in process: header values, the order of
// the allocator reports, audio chunks, and how errors end a recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "movie/codec/avi_writer.h"
#include "movie/recorder/recorder.h"
#include "movie/recorder/test_scene.h"
#include "movie/testing/support.h"
#include "movie/vp6/vp6_encoder.h"

namespace jx::recorder {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;
using testing::AviContents;
using testing::ReadAvi;
using testing::ReadFile;
using testing::ReadMainHeader;

// The smallest convenient size the encoder takes: the width must be a multiple of 32 and the
// height of 16.
constexpr int kW = 64, kH = 48;

// Records `frames` frames (and, with `audio`, a tone block after each).
void Record(int frames, bool audio)
{
    // Works on the recording that is open at the moment, so the caller must have called Initialize
    // first.
    testing::Scene scene;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < frames; ++i) {
        scene.Render(i, kW, kH, kW, pixels);
        ASSERT_EQ(AddFrameData(pixels.data(), kW, kH, kW), 0);
        if (audio) {
            // 22050 / 30 = 735 samples per channel last one frame, and block i starts at sample i
            // * 735, so the tone runs on without a jump.
            const auto tone = testing::Tone(22050, 2, i * 735, 735);
            ASSERT_EQ(AddAudioSamples(tone.data(), 2, 735, 22050), 0);
        }
    }
}

std::string ProbeErrors(const std::string& path)
{
    return RunCommand("ffprobe -v error " + Quote(path) + " 2>&1").Text();
}

TEST(Recorder, CallsWithoutRecordingDoNothing)
{
    // The recorder is global to the process, so this holds only if each test that ran before has
    // ended its recording.
    ASSERT_EQ(Current(), nullptr);
    const short samples[4] = {};
    std::uint32_t pixel = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(AddFrameData(&pixel, 1, 1, 1), 0);
    EXPECT_EQ(AddAudioSamples(samples, 2, 2, 44100), 0);
    EXPECT_EQ(Shutdown(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Current(), nullptr);
}

TEST(Recorder, SettingsReachTheEncoderAndTheHeader)
{
    struct Case {
        bool audio;
        std::uint32_t flags, streams;
    };
    // The two expected flag values differ by 0x100, which is set when the file has sound.
    for (const Case c : {Case{false, 0x20010, 1}, Case{true, 0x20110, 2}}) {
        TempDir dir;
        const std::string path = dir.File("movie.avi");
        ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 1.0f, 18), 0);
        ASSERT_NE(Current(), nullptr);
        // Points into the open recording and dies with it, so it is read before Shutdown and not
        // after.
        vp6::VideoEncoder_Vp6* video = Current()->Video();
        // 400 KiB per second is 400 * 1024 * 8 = 3,276,800 bits per second.
        EXPECT_EQ(video->GetBitRate(), 3276800u);
        EXPECT_EQ(video->Parameters().rate, 3276800.0);
        EXPECT_EQ(video->GetQuality(), 10000u);
        EXPECT_EQ(video->Parameters().mode, 0);
        // Initialize was given speed 18, and the encoder is expected to hold level 16 for it.
        EXPECT_EQ(video->Parameters().cpuLevel, 16);
        Record(4, c.audio);
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(Shutdown(), 0);
        const std::string reports = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(reports.find("Memory leak"), std::string::npos) << reports;

        const auto file = ReadFile(path);
        const auto h = ReadMainHeader(file);
        EXPECT_EQ(h.flags, c.flags);
        EXPECT_EQ(h.streams, c.streams);
        // 1,000,000 / 30 is 33,333.3, stored without its fraction.
        EXPECT_EQ(h.microsecondsPerFrame, 33333u);
        // Counts pictures only; the four sound blocks of the second case do not add to it.
        EXPECT_EQ(h.totalFrames, 4u);
        EXPECT_EQ(h.width, static_cast<std::uint32_t>(kW));
        if (jx::testing::HaveFfmpeg()) {
            EXPECT_EQ(ProbeErrors(path), "");
        }
    }
}

TEST(Recorder, QualityIsTruncatedToTenThousandths)
{
    TempDir dir;
    const std::string path = dir.File("q.avi");
    ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 0.75f, 18), 0);
    // 0.75 has an exact float value, so the product is exactly 7500 with no rounding in play.
    EXPECT_EQ(Current()->Video()->GetQuality(), 7500u);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Shutdown(), 0);
    ::testing::internal::GetCapturedStdout();
}

TEST(Recorder, ShutdownReportsTheSixAllocatorsInOrder)
{
    TempDir dir;
    const std::string path = dir.File("movie.avi");
    ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 0.75f, 18), 0);
    Record(2, true);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(Shutdown(), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Each search starts at the previous hit, so a report printed too early is not found and the
    // test fails.
    std::size_t at = 0;
    for (const char* name : {"Encoding Classes Allocator", "Video Allocator", "Movie Allocator", "VP6 Allocator",
                             "Client Structure Allocator", "Audio Allocator"}) {
        const std::size_t found = out.find(std::string(name) + ": High-water-mark", at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order in:\n" << out;
        at = found;
    }
    // The allocators nothing allocates from report no allocations.
    EXPECT_NE(out.find("Client Structure Allocator: Total allocations  - 0"), std::string::npos);
    // Holds although sound was recorded: the PCM encoder object itself takes its block from the
    // classes allocator.
    EXPECT_NE(out.find("Audio Allocator: Total allocations  - 0"), std::string::npos);
    EXPECT_EQ(out.find("Memory leak"), std::string::npos) << out;
}

TEST(Recorder, EmptyAudioCallWritesAnEmptyChunkAndItsIndexEntry)
{
    TempDir dir;
    const std::string path = dir.File("movie.avi");
    ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 0.75f, 18), 0);
    Record(1, false);
    // A null pointer is accepted here because the argument check refuses it only when the count is
    // above zero.
    ASSERT_EQ(AddAudioSamples(nullptr, 2, 0, 44100), 0);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(Shutdown(), 0);
    ::testing::internal::GetCapturedStdout();

    const AviContents avi = ReadAvi(ReadFile(path));
    ASSERT_TRUE(avi.ok);
    int audioChunks = 0, audioEntries = 0;
    for (const auto& c : avi.chunks)
        if (c.id == "01wb") {
            ++audioChunks;
            EXPECT_TRUE(c.data.empty());
        }
    for (const auto& e : avi.index)
        if (e.id == "01wb") {
            ++audioEntries;
            // An AVI index entry holds the id, flags, offset and length in four bytes each, so the
            // length of the chunk starts at byte 12.
            EXPECT_EQ(testing::Le32(&e.data[12]), 0u);
        }
    EXPECT_EQ(audioChunks, 1);
    EXPECT_EQ(audioEntries, 1);
    // The empty chunk alone is enough for the header to declare the sound stream.
    EXPECT_EQ(ReadMainHeader(ReadFile(path)).streams, 2u);
}

TEST(Recorder, WrongFrameSizeEndsTheRecordingWithAFinishedFile)
{
    TempDir dir;
    const std::string path = dir.File("movie.avi");
    ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 0.75f, 18), 0);
    Record(3, true);
    // 96 by 48 is a size the encoder could code, so the call fails for differing from 64 by 48 and
    // nothing else. The buffer is also large enough for the later calls at the normal size.
    std::vector<std::uint32_t> big(static_cast<std::size_t>(kW + 32) * kH);
    ::testing::internal::CaptureStdout();
    EXPECT_NE(AddFrameData(big.data(), kW + 32, kH, kW + 32), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The failing call tears the recording down itself, so allocator reports follow in the same
    // capture; the error has to come before them.
    EXPECT_EQ(out.rfind("VideoEncoder_Vp6: the supplied VideoFrame object has the wrong dimensions.\n", 0), 0u) << out;
    EXPECT_EQ(out.find("Memory leak"), std::string::npos) << out;
    EXPECT_EQ(Current(), nullptr);

    // Later calls report the failed recording until Shutdown; then a new
    // recording can start.
    const short tone[2] = {};
    ::testing::internal::CaptureStdout();
    // This frame has the right size; it is refused because the failure is remembered, and without
    // printing anything again.
    EXPECT_NE(AddFrameData(big.data(), kW, kH, kW), 0);
    EXPECT_NE(AddAudioSamples(tone, 2, 1, 22050), 0);
    EXPECT_NE(Shutdown(), 0);
    // The first Shutdown returned the failure and cleared it, so the second one finds nothing to
    // report.
    EXPECT_EQ(Shutdown(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    const auto file = ReadFile(path);
    // The three good frames count; the refused one never reached the writer.
    EXPECT_EQ(ReadMainHeader(file).totalFrames, 3u);
    const AviContents avi = ReadAvi(file);
    ASSERT_TRUE(avi.ok);
    // Three video and three audio chunks make six index entries.
    EXPECT_EQ(avi.index.size(), 6u);
    if (jx::testing::HaveFfmpeg()) {
        EXPECT_EQ(ProbeErrors(path), "");
    }
}

TEST(Recorder, BadArgumentsFailTheRecordingWithTheirMessage)
{
    struct Case {
        const char* name;
        int width, height;
        bool goodPath;
        const char* firstLine;
    };
    // 630 leaves 22 when divided by 32, and 470 leaves 6 when divided by 16. The path case uses a
    // good size, so its message can come only from opening the file.
    const Case cases[] = {
        {"width", 630, 48, true, "Frame width must be a non-zero multiple of 32 pixels.\n"},
        {"height", 64, 470, true, "Frame height must be a non-zero multiple of 16 pixels.\n"},
        {"path", 64, 48, false, "Recorder: unable to open the movie file.\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // fopen creates no folders, so a path through a missing one cannot be opened.
        const std::string path = c.goodPath ? dir.File("movie.avi") : dir.File("missing/folder/movie.avi");
        ::testing::internal::CaptureStdout();
        EXPECT_NE(Initialize(c.width, c.height, path.c_str(), 400, 30.0f, 0.75f, 18), 0) << c.name;
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind(c.firstLine, 0), 0u) << c.name << ":\n" << out;
        EXPECT_EQ(out.find("Memory leak"), std::string::npos) << out;
        EXPECT_EQ(Current(), nullptr);
        // A failed Initialize leaves no recorder, yet its failure is kept for the next Shutdown to
        // return and clear.
        EXPECT_NE(Shutdown(), 0) << c.name;
        EXPECT_EQ(Shutdown(), 0) << c.name;
    }
}

TEST(Recorder, BadAudioAndFrameArgumentsEndTheRecording)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
    const short tone[4] = {};
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    // Each case breaks one condition and leaves the other arguments good. The lambdas hold
    // references to the buffers above and run later, inside the loop, while a recording is open.
    const Case cases[] = {
        {"no channels", [&] { return AddAudioSamples(tone, 0, 2, 22050); }},
        {"negative count", [&] { return AddAudioSamples(tone, 2, -1, 22050); }},
        {"no samples", [&] { return AddAudioSamples(nullptr, 2, 2, 22050); }},
        {"no rate", [&] { return AddAudioSamples(tone, 2, 2, 0); }},
        {"no pixels", [&] { return AddFrameData(nullptr, kW, kH, kW); }},
        {"short pitch", [&] { return AddFrameData(pixels.data(), kW, kH, kW - 1); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("movie.avi");
        ASSERT_EQ(Initialize(kW, kH, path.c_str(), 400, 30.0f, 0.75f, 18), 0);
        // Puts a frame and a sound block into the file first, so there is something to finish when
        // the bad call ends the recording.
        Record(1, true);
        ::testing::internal::CaptureStdout();
        EXPECT_NE(c.call(), 0) << c.name;
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The prefix shows that the recorder refused the arguments itself, before a codec saw
        // them.
        EXPECT_EQ(out.rfind("Recorder: ", 0), 0u) << c.name << ":\n" << out;
        EXPECT_EQ(Current(), nullptr) << c.name;
        EXPECT_NE(Shutdown(), 0);
        // The file must be readable after each of these errors, not merely closed.
        if (jx::testing::HaveFfmpeg()) {
            EXPECT_EQ(ProbeErrors(path), "") << c.name;
        }
    }
}

TEST(Recorder, InitializeFinishesARecordingStillOpen)
{
    TempDir dir;
    const std::string first = dir.File("first.avi"), second = dir.File("second.avi");
    ASSERT_EQ(Initialize(kW, kH, first.c_str(), 400, 30.0f, 0.75f, 18), 0);
    Record(2, false);
    ::testing::internal::CaptureStdout();
    // This call shuts the first recording down, which prints its allocator reports; the capture
    // starts earlier so that the leak check covers both recordings.
    ASSERT_EQ(Initialize(kW, kH, second.c_str(), 400, 30.0f, 0.75f, 18), 0);
    Record(1, false);
    ASSERT_EQ(Shutdown(), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Memory leak"), std::string::npos) << out;
    // Two frames in the first file and one in the second show that the first was finished properly
    // and that the later frame went to the new recording.
    EXPECT_EQ(ReadMainHeader(ReadFile(first)).totalFrames, 2u);
    EXPECT_EQ(ReadMainHeader(ReadFile(second)).totalFrames, 1u);
}

}  // namespace
}  // namespace jx::recorder
