// The match input record: the start's choice, recording and playback, the
// record format (checked by an independent Python reader), the files it
// refuses, drift, the rings' excerpt and a block that cannot be allocated.
#include "engine/bridge/net/inputrecord.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/net/peersession.h"
#include "platform/testing/tempname.h"

namespace {

using namespace MPPS;
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(fs::path const& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(fs::path const& p, std::vector<std::uint8_t> const& bytes)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint32_t Get32(std::vector<std::uint8_t> const& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// A slot's package of a frame: a few bytes that change with the frame and
// the slot, mostly zeros, the frame number in its last word.
std::array<std::uint8_t, kSlotPackageBytes> Package(std::uint32_t frame, int slot, bool noisy = false)
{
    std::array<std::uint8_t, kSlotPackageBytes> p {};
    p[slot * 7] = std::uint8_t(frame * 3 + slot + 1);
    p[100 + (frame % 50)] = std::uint8_t(slot + 1);
    if (noisy)
        for (std::size_t i = 0; i + 4 < p.size(); ++i)
            p[i] = std::uint8_t((frame * 131 + slot * 17 + i * 7) | 1);
    for (int i = 0; i < 4; ++i)
        p[kSlotPackageBytes - 4 + i] = std::uint8_t(frame >> (8 * i));
    return p;
}

class InputRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*record);
        recorder = std::make_unique<InputRecorder>();
        InputRecordHooks h;
        h.sessionState = [] { return std::int32_t(kPeerStarted); };
        h.peerDropped = [this] { return dropped; };
        h.frameSyncValue = [this] { return sync; };
        h.endMatch = [this] { ++ends; };
        h.gameMode = [this](std::int32_t mode) { handedMode = mode; };
        recorder->SetHooks(h);
        recorder->SetMatchRecord(record.get());
        folder = UniqueTempPath("ob2-inputrecord");
        fs::create_directories(folder);
        SetInputRecordPathCheck([this](const char* path, std::size_t) {
            return fs::path(path).parent_path() == folder;
        });
    }
    void TearDown() override
    {
        SetInputRecordPathCheck(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void SetPath(std::string const& p, std::uint8_t modeByte, std::uint8_t replay)
    {
        Tarn::SGameSettings& gs = record->mGameSettings;
        std::memset(gs.inputRecordPath, 0, sizeof gs.inputRecordPath);
        std::strncpy(gs.inputRecordPath, p.c_str(), sizeof gs.inputRecordPath - 1);
        gs.bReportInputs = modeByte;
        gs.bReplayInputs = replay;
    }
    // Records `frames` frames, one mark each, the sync value the frame's.
    void RecordFrames(std::uint32_t frames, bool noisy = false)
    {
        for (std::uint32_t f = 0; f < frames; ++f) {
            sync = 1000 + f;
            for (int s = 0; s < kRecordSlots; ++s)
                recorder->CapturePackage(f, s, Package(f, s, noisy).data());
            recorder->MarkFrame();
        }
    }
    // A recorded match of `frames` frames written to a file.
    fs::path RecordedFile(std::uint32_t frames, std::string const& name = "match.ird")
    {
        const fs::path p = folder / name;
        Tarn::InitParMatch(*record);
        SetPath(p.string(), 0, 0);
        recorder->Start();
        EXPECT_EQ(recorder->Mode(), kRecordRecording);
        recorder->MatchSeed(0xC0FFEEu);
        RecordFrames(frames);
        record->resultValue = 77;
        EXPECT_TRUE(recorder->SaveToFile(p.c_str()));
        return p;
    }
    std::string Python(fs::path const& file, std::string const& extra = "")
    {
        const std::string cmd = "python3 " OB2_SOURCE_DIR "/tools/irdread/irdread.py '" + file.string() + "' " +
                                extra + " 2>&1";
        std::string out;
        if (std::FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pythonStatus = pclose(p);
        }
        return out;
    }

    std::unique_ptr<Tarn::CParMatch> record;
    std::unique_ptr<InputRecorder> recorder;
    fs::path folder;
    bool dropped = false;
    std::uint32_t sync = 1;
    int ends = 0;
    std::int32_t handedMode = -1;
    int pythonStatus = -1;
};

TEST_F(InputRecordTest, StartRecordsPlaysOrStaysOffByPathModeByteAndReplayFlag)
{
    struct Case {
        const char* path;  // "@" the test's folder
        std::uint8_t modeByte, replay;
        std::int32_t mode;
        bool pathKept;
    } const cases[] = {
        {"", 0, 0, kRecordOff, true},
        {"", 1, 0, kRecordRecording, true},
        {"", 0, 1, kRecordOff, true},
        {"@/a.ird", 0, 0, kRecordRecording, true},
        {"@/a.ird", 1, 1, kRecordRecording, true},
        {"@/a.ird", 2, 0, kRecordOff, true},
        // Playing back a file that is not there: played live, path emptied.
        {"@/missing.ird", 0, 1, kRecordOff, false},
        // Outside the allowed folders: as no path.
        {"/etc/passwd", 0, 0, kRecordOff, false},
        {"/etc/passwd", 0, 1, kRecordOff, false},
        {"/etc/passwd", 1, 0, kRecordRecording, false},
    };
    for (Case const& c : cases) {
        std::string p = c.path;
        if (!p.empty() && p[0] == '@')
            p = folder.string() + p.substr(1);
        SetPath(p, c.modeByte, c.replay);
        recorder->Start();
        EXPECT_EQ(recorder->Mode(), c.mode) << c.path << " " << int(c.modeByte) << int(c.replay);
        EXPECT_EQ(record->mGameSettings.inputRecordPath == p, c.pathKept) << c.path;
        // A file refused for playback: played live, the replay flag cleared.
        if (p.find("missing") != std::string::npos)
            EXPECT_EQ(record->mGameSettings.bReplayInputs, 0) << c.path;
    }
}

TEST(InputRecordCoder, AllZeroFrameCodesToNineFullPairsAndOneOf207)
{
    std::uint8_t frame[kFrameBytes] = {};
    std::uint8_t out[4 + kFrameBytes];
    ASSERT_EQ(CodeFrame(frame, out), 4u + 20u);
    EXPECT_EQ(out[0], 20);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[4 + 2 * i], 0);
        EXPECT_EQ(out[5 + 2 * i], 255);
    }
    EXPECT_EQ(out[4 + 18], 0);
    EXPECT_EQ(out[4 + 19], 207);
    std::uint8_t back[kFrameBytes];
    std::memset(back, 0xAA, sizeof back);
    ASSERT_TRUE(DecodeFrame(out + 4, 20, back));
    EXPECT_EQ(std::memcmp(back, frame, sizeof frame), 0);
}

TEST(InputRecordCoder, AFrameThatDoesNotShrinkByTwoBytesIsStoredAsItIsWithCountOfAFrame)
{
    // A frame without zeros but for one run at its start: a run of n zeros
    // codes to two bytes, so the frame shrinks by n - 2.
    for (std::size_t run : {0u, 1u, 2u, 3u, 4u, 5u}) {
        std::uint8_t frame[kFrameBytes];
        for (std::size_t i = 0; i < kFrameBytes; ++i)
            frame[i] = i < run ? 0 : std::uint8_t(i % 251 + 1);
        std::uint8_t out[4 + kFrameBytes];
        const std::size_t n = CodeFrame(frame, out);
        const std::uint32_t count = std::uint32_t(out[0] | out[1] << 8);
        const bool raw = run < 4;
        EXPECT_EQ(count, raw ? kFrameBytes : kFrameBytes + 2 - run) << run;
        EXPECT_EQ(n, 4 + count);
        std::uint8_t back[kFrameBytes] = {};
        ASSERT_TRUE(DecodeFrame(out + 4, count, back));
        EXPECT_EQ(std::memcmp(back, frame, sizeof frame), 0) << run;
    }
    // Coded bytes that expand past a frame are refused.
    std::uint8_t big[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    std::uint8_t back[kFrameBytes];
    EXPECT_FALSE(DecodeFrame(big, sizeof big, back));
}

TEST(InputRecordScrambler, ScrambleAndUnscrambleUndoEachOtherAndFollowTheRandRecurrence)
{
    std::uint8_t block[kSystemBlockBytes] = {};
    ScrambleSystemBlock(block, sizeof block);
    // The first two states of the recurrence from the fixed seed.
    std::uint32_t s = kScramblerSeed * 214013u + 2531011u;
    EXPECT_EQ(block[0], std::uint8_t(s >> 16));
    s = s * 214013u + 2531011u;
    EXPECT_EQ(block[1], std::uint8_t(0 - std::uint8_t(s >> 16)));
    UnscrambleSystemBlock(block, sizeof block);
    for (std::uint8_t b : block)
        ASSERT_EQ(b, 0);
}

TEST_F(InputRecordTest, RecordedMatchWritesTheLayoutThePythonReaderChecksAndPlaysBackFrameByFrame)
{
    SetPath("", 1, 0);
    recorder->Start();
    ASSERT_EQ(recorder->Mode(), kRecordRecording);
    recorder->MatchSeed(4242);
    for (int i = 0; i < 100; ++i)
        recorder->LogRandomDraw(0x1000u + i, 0x2000u + i, i);
    RecordFrames(300);
    EXPECT_EQ(recorder->Frames(), 300u);
    EXPECT_EQ(recorder->MarkCount(), 300u);
    EXPECT_EQ(recorder->Status() & 0xFFFFFFu, 299u);
    const std::uint32_t size = recorder->Size();
    // Memory and file give the same bytes; two identical runs the same file.
    std::vector<std::uint8_t> memory(size + 16, 0xEE);
    ASSERT_TRUE(recorder->SaveToMemory(memory.data(), size));
    EXPECT_EQ(memory[size], 0xEE);
    memory.resize(size);
    EXPECT_EQ(recorder->Mode(), kRecordOff);

    // Two identical runs write the same record; only the system block
    // (the machine's free memory) may differ.
    const fs::path a = RecordedFile(300, "a.ird");
    fs::copy_file(a, folder / "first.ird");
    RecordedFile(300, "a.ird");
    const std::string cmp = "cmp -i 7257 '" + a.string() + "' '" + (folder / "first.ird").string() + "'";
    EXPECT_EQ(std::system(cmp.c_str()), 0) << cmp;
    EXPECT_EQ(ReadAll(a).size(), kRecordFixedBytes + 4 * 300 + 8 + Get32(ReadAll(a), 358793 + 4 * 300));
    EXPECT_EQ(std::memcmp(memory.data(), "IRDV1", 5), 0);
    EXPECT_EQ(Get32(memory, 5), 3u);
    EXPECT_EQ(Get32(memory, 358761), 4242u);
    EXPECT_EQ(Get32(memory, 358765), 300u);
    EXPECT_EQ(Get32(memory, 358769), 1u);
    // Ring position 100: entries 0 to 99, then those from 24676 on (zeros).
    const std::size_t rings = size - 3 * 4 * kRingExcerpt;
    EXPECT_EQ(Get32(memory, rings), 0x1000u);
    EXPECT_EQ(Get32(memory, rings + 4 * 99), 0x1000u + 99);
    EXPECT_EQ(Get32(memory, rings + 4 * 100), 0u);
    EXPECT_EQ(Get32(memory, rings + 4 * kRingExcerpt + 4 * 99), 0x2000u + 99);

    const std::string json = Python(a);
    ASSERT_EQ(pythonStatus, 0) << json;
    for (const char* want : {"\"initial_at\": 7257", "\"final_at\": 183009", "\"frames\": 300",
                             "\"decoded_frames\": 300", "\"seed\": 12648430", "\"reserved\": [2, 2, 2, 2]"})
        EXPECT_NE(json.find(want), std::string::npos) << want << " in " << json;

    // Playback hands back every slot's package, frame by frame.
    SetPath(a.string(), 0, 1);
    record->resultValue = 0;
    std::strcpy(record->teams[0].teamName, "Local Name");
    recorder->Start();
    ASSERT_EQ(recorder->Mode(), kRecordPlaying);
    EXPECT_EQ(record->mGameSettings.bReplayInputs, 1);
    EXPECT_STREQ(record->teams[0].teamName, "Local Name");
    EXPECT_STREQ(record->mGameSettings.inputRecordPath, a.c_str());
    EXPECT_EQ(handedMode, record->mGameSetup.mode);
    // The recorded seed is the match's; the drawn one does not replace it.
    EXPECT_EQ(recorder->MatchSeed(99), 0xC0FFEEu);
    EXPECT_EQ(recorder->Seed(), 0xC0FFEEu);
    EXPECT_EQ(recorder->Size(), 0u);
    for (std::uint32_t f = 0; f < 300; ++f) {
        for (int s = 0; s < kRecordSlots; ++s) {
            const auto want = Package(f, s);
            ASSERT_EQ(std::memcmp(recorder->SlotPackage(s), want.data(), want.size()), 0) << f << " " << s;
        }
        sync = 1000 + f;
        recorder->MarkFrame();
        if (f + 1 < 300)
            ASSERT_TRUE(recorder->ReadFrame()) << f;
    }
    EXPECT_EQ(ends, 0);
    record->resultValue = 77;
    EXPECT_TRUE(recorder->VerifyResults());
    record->resultValue = 78;
    EXPECT_FALSE(recorder->VerifyResults());
    record->resultValue = 77;
    // The frames run out: the last one read is still played; when the
    // match runs past the recorded marks, playback ends and the match with
    // it (end code 2), and nothing is saved or loaded again in this run.
    EXPECT_FALSE(recorder->ReadFrame());
    EXPECT_TRUE(recorder->FramesOut());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(recorder->Mode(), kRecordPlaying);
    recorder->MarkFrame();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(recorder->PlaybackEnded());
    EXPECT_EQ(record->eState, 2);
    EXPECT_FALSE(recorder->VerifyResults());
    EXPECT_FALSE(recorder->SaveToFile((folder / "c.ird").c_str()));
    EXPECT_FALSE(recorder->LoadFile(a.c_str()));
}

TEST_F(InputRecordTest, PlaybackDriftOfOneContinuesAndOfTwoEndsTheMatch)
{
    const fs::path p = RecordedFile(20);
    for (std::int32_t drift : {1, -1, 2, -2}) {
        SetPath(p.string(), 0, 1);
        ends = 0;
        recorder->Start();
        ASSERT_EQ(recorder->Mode(), kRecordPlaying);
        record->eState = 6;
        for (std::uint32_t f = 0; f < 5; ++f) {
            sync = 1000 + f + (f == 3 ? std::uint32_t(drift) : 0);
            recorder->MarkFrame();
            recorder->ReadFrame();
        }
        const bool stops = drift >= 2 || drift <= -2;
        EXPECT_EQ(ends, stops ? 1 : 0) << drift;
        EXPECT_EQ(recorder->Mode(), stops ? kRecordOff : kRecordPlaying) << drift;
        EXPECT_EQ(record->eState, stops ? 2 : 6) << drift;
        EXPECT_EQ(record->mGameSettings.inputRecordFlag, stops ? 0 : 1) << drift;
    }
}

// The match wants a frame the recording cannot give (the fetcher has
// handed every frame it could on and the match has played them): the
// recording ran out, or its next frame is not the next tick's. Playback
// ends and the match with it, end code 2, once.
TEST_F(InputRecordTest, PlaybackThatCannotGoOnEndsTheMatchWithCodeTwo)
{
    const fs::path p = RecordedFile(20);
    for (bool const ranOut : {true, false}) {
        SetPath(p.string(), 0, 1);
        ends = 0;
        recorder->Start();
        ASSERT_EQ(recorder->Mode(), kRecordPlaying);
        record->eState = 6;
        const std::uint32_t read = ranOut ? 19 : 7;
        for (std::uint32_t f = 0; f < read; ++f)
            ASSERT_TRUE(recorder->ReadFrame()) << f;
        EXPECT_EQ(recorder->ReadFrame(), !ranOut);
        EXPECT_EQ(recorder->FramesOut(), ranOut);
        recorder->PlaybackStalled();
        EXPECT_EQ(ends, 1) << ranOut;
        EXPECT_TRUE(recorder->PlaybackEnded()) << ranOut;
        EXPECT_EQ(recorder->Mode(), kRecordOff) << ranOut;
        EXPECT_EQ(record->eState, 2) << ranOut;
        EXPECT_EQ(record->mGameSettings.inputRecordFlag, 0) << ranOut;
        EXPECT_FALSE(recorder->VerifyResults()) << ranOut;
        recorder->PlaybackStalled();
        EXPECT_EQ(ends, 1) << ranOut;
        // The next run may load again.
        recorder->Release();
        recorder->Reset();
    }
}

TEST_F(InputRecordTest, DamagedFilesAreRefusedAndTheMatchPlaysLiveWithoutRecording)
{
    const fs::path good = RecordedFile(30);
    const std::vector<std::uint8_t> bytes = ReadAll(good);
    const std::size_t marks = 358789, blocks = 358793 + 4 * 30;
    const std::uint32_t used = Get32(bytes, blocks);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } const cases[] = {
        {"wrong magic", [](auto& b) { b[4] = '2'; }},
        {"version 2", [](auto& b) { Put32(b, 5, 2); }},
        {"short read", [](auto& b) { b.resize(b.size() - 1); }},
        {"cut in the records", [](auto& b) { b.resize(100000); }},
        {"too many marks", [&](auto& b) { Put32(b, marks, 1048577); }},
        {"block above 1 MB", [&](auto& b) { Put32(b, blocks, 1048577); }},
        {"more blocks than present", [](auto& b) { Put32(b, 358769, 3); }},
        {"frame past its block", [&](auto& b) { Put32(b, blocks + 8, used); }},
        {"frame count differs", [&](auto& b) { Put32(b, blocks + 4, 31); }},
        {"frame decodes past 2512 bytes",
         [&](auto& b) {
             // The first frame's coded bytes turned into long zero runs.
             const std::uint32_t c = Get32(b, blocks + 8);
             for (std::uint32_t i = 0; i + 1 < c; i += 2) {
                 b[blocks + 12 + i] = 0;
                 b[blocks + 12 + i + 1] = 255;
             }
         }},
    };
    for (Case const& c : cases) {
        std::vector<std::uint8_t> bad = bytes;
        c.damage(bad);
        const fs::path p = folder / "bad.ird";
        WriteAll(p, bad);
        EXPECT_FALSE(recorder->LoadFile(p.c_str())) << c.what;
        EXPECT_NE(Python(p), "") << c.what;
        EXPECT_NE(pythonStatus, 0) << c.what;
        SetPath(p.string(), 0, 1);
        recorder->Start();
        EXPECT_EQ(recorder->Mode(), kRecordOff) << c.what;
        EXPECT_EQ(record->mGameSettings.inputRecordPath[0], 0) << c.what;
        EXPECT_EQ(record->mGameSettings.bReplayInputs, 0) << c.what;
        EXPECT_EQ(record->mGameSettings.inputRecordFlag, 0) << c.what;
    }
    EXPECT_TRUE(recorder->LoadFile(good.c_str()));
}

TEST_F(InputRecordTest, ABlockThatCannotBeAllocatedStopsTheRecordingAndTheFileCountsOnlyRealBlocks)
{
    const fs::path p = folder / "full.ird";
    SetPath(p.string(), 0, 0);
    recorder->Start();
    recorder->SetBlockLimitForTesting(0);
    // Noisy frames hardly shrink: about 420 fill a block. The recording's
    // cost per frame (four copies, the XOR, the coding) is printed.
    const auto start = std::chrono::steady_clock::now();
    RecordFrames(500, true);
    std::printf("recording: %.2f us per frame\n",
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 500);
    EXPECT_TRUE(recorder->BlockFailed());
    EXPECT_EQ(recorder->BlockCount(), 1u);
    const std::uint32_t frames = recorder->Frames();
    EXPECT_GT(frames, 400u);
    EXPECT_LT(frames, 500u);
    ASSERT_TRUE(recorder->SaveToFile(p.c_str()));
    const std::string json = Python(p);
    ASSERT_EQ(pythonStatus, 0) << json;
    EXPECT_NE(json.find("\"decoded_frames\": " + std::to_string(frames) + ","), std::string::npos) << json;
    EXPECT_NE(json.find("\"frames\": " + std::to_string(frames) + ","), std::string::npos) << json;
    EXPECT_TRUE(recorder->LoadFile(p.c_str()));

    // With memory, the recording goes on into a second block.
    InputRecorder second;
    second.SetHooks(InputRecordHooks {[] { return std::int32_t(kPeerStarted); }, [] { return false; },
                                      [] { return 5u; }, nullptr, nullptr, nullptr, nullptr});
    second.SetMatchRecord(record.get());
    SetPath("", 1, 0);
    second.Start();
    for (std::uint32_t f = 0; f < 500; ++f)
        for (int s = 0; s < kRecordSlots; ++s)
            second.CapturePackage(f, s, Package(f, s, true).data());
    EXPECT_EQ(second.BlockCount(), 2u);
    EXPECT_EQ(second.Frames(), 500u);
}

TEST_F(InputRecordTest, PackagesOfAnotherFrameOrWithoutASyncValueAreNotCaptured)
{
    SetPath("", 1, 0);
    recorder->Start();
    sync = 0;
    for (int s = 0; s < kRecordSlots; ++s)
        recorder->CapturePackage(0, s, Package(0, s).data());
    EXPECT_EQ(recorder->Frames(), 0u);
    sync = 7;
    for (int s = 0; s < kRecordSlots; ++s)
        recorder->CapturePackage(1, s, Package(s == 2 ? 5 : 1, s).data());
    EXPECT_EQ(recorder->Frames(), 0u);
    EXPECT_EQ(recorder->Status() >> 24, 0xBu);
    recorder->CapturePackage(1, 2, Package(1, 2).data());
    EXPECT_EQ(recorder->Frames(), 1u);
    EXPECT_EQ(recorder->Status() >> 24, 0u);
    // Once the match runs, a frame whose sync value happens to be 0 is
    // recorded like the others: without it playback would stop there.
    sync = 0;
    for (int s = 0; s < kRecordSlots; ++s)
        recorder->CapturePackage(2, s, Package(2, s).data());
    EXPECT_EQ(recorder->Frames(), 2u);
    // A new recording waits for its match again.
    recorder->Start();
    for (int s = 0; s < kRecordSlots; ++s)
        recorder->CapturePackage(0, s, Package(0, s).data());
    EXPECT_EQ(recorder->Frames(), 0u);
    // A peer dropped out: the draws are no longer logged.
    recorder->LogRandomDraw(1, 2, 3);
    dropped = true;
    recorder->LogRandomDraw(4, 5, 6);
    EXPECT_EQ(recorder->RingPosition(0), 1);
}

}  // namespace
