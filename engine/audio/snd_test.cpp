// The audio engine core: configuration clamps, ticks, heap, output schedule,
// stall recovery, and its PCM checked by sox, ffprobe and Python.
#include "engine/audio/snd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/audio/dsout.h"
#include "engine/audio/snd_internal.h"
#include "engine/audio/snd_testing.h"
#include "platform/audio_out/ringout.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("ob2-snd-" + std::to_string(std::rand()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0; }

double g_now = 0;
double TestClock() { return g_now; }

// ---- configuration -------------------------------------------------------------

TEST(SndConfigTest, ChannelsAndLowFrequency) {
  struct Case {
    const char* name;
    int channels, lfe, wantChannels, wantLfe;
  } cases[] = {{"six become five and low frequencies", 6, 0, 5, 1},
               {"two clear the low-frequency flag", 2, 1, 2, 0},
               {"four clear the low-frequency flag", 4, 1, 4, 0},
               {"five keep it", 5, 1, 5, 1}};
  platform::RingOutSelect(platform::RingOutBackend::Null);
  SndConfig base{};
  ASSERT_EQ(SND_getConfig(&base), 0);
  ASSERT_EQ(base.maxChannels, 5);  // the null device takes six channels
  for (const Case& c : cases) {
    SndConfig want = base;
    want.outputChannels = std::uint8_t(c.channels);
    want.lfe = std::uint8_t(c.lfe);
    SND_setConfig(&want);
    SndConfig got{};
    SND_getConfig(&got);
    EXPECT_EQ(got.outputChannels, c.wantChannels) << c.name;
    EXPECT_EQ(got.lfe, c.wantLfe) << c.name;
  }
  SND_setConfig(&base);
}

TEST(SndConfigTest, UpdatePeriods) {
  struct Case {
    float asked, period;
  } cases[] = {{-1, 20}, {5, 10}, {500, 100}, {50, 50}};
  SndConfig base{};
  SND_getConfig(&base);
  for (const Case& c : cases) {
    SndConfig want = base;
    want.updatePeriodMs = c.asked;
    SND_setConfig(&want);
    SndConfig got{};
    SND_getConfig(&got);
    EXPECT_EQ(got.updatePeriodMs, c.period) << c.asked;
    EXPECT_EQ(SND_state().updateStep, 10.0f / c.period) << c.asked;
  }
  SND_setConfig(&base);
}

TEST(SndConfigTest, FlaggedSettingsAreRefused) {
  SndConfig before{};
  SND_getConfig(&before);
  int block = 0;
  EXPECT_EQ(SND_setHeap(1, &block, sizeof block), SND_ERR_REFUSED);
  EXPECT_EQ(SND_setVoiceCount(1, 7), SND_ERR_REFUSED);
  SndConfig after{};
  SND_getConfig(&after);
  EXPECT_EQ(after.voiceCount, before.voiceCount);
  EXPECT_EQ(SND_shutdown(), 0);
  EXPECT_EQ(SND_shutdown(), 0);
  EXPECT_EQ(SND_stopEngine(), SND_ERR_STOPPED);
  // A stopped engine has let go of its heap.
  EXPECT_EQ(SND_alloc(16), nullptr);
  EXPECT_EQ(SND_heapPeakPercent(), SND_ERR_NOTRUNNING);
}

TEST(SndConfigTest, SettingsMadeWhileRunningWaitForTheNextStart) {
  EngineRun run;
  ASSERT_TRUE(run.Start(platform::RingOutBackend::Null, {}, 2, 44100, true));
  const SndConfig running = SND_engine().active;
  SND_setVoiceCount(0, 7);
  SND_setBankCount(3);
  SndConfig asked = running;
  asked.mixRate = 22050;
  asked.resamplerQuality = 60;
  SND_setConfig(&asked);
  EXPECT_EQ(SND_engine().active.voiceCount, running.voiceCount);
  EXPECT_EQ(SND_engine().active.bankCount, running.bankCount);
  EXPECT_EQ(SND_engine().active.mixRate, running.mixRate);
  EXPECT_EQ(SND_engine().active.resamplerQuality, 60);  // the one that takes effect
  SndConfig next{};
  SND_getConfig(&next);
  EXPECT_EQ(next.mixRate, running.mixRate);
  SND_setVoiceCount(0, running.voiceCount);
  SND_setBankCount(running.bankCount);
}

// ---- ticks ---------------------------------------------------------------------------

TEST(SndTicksTest, FramesPerTickStayOnSixteenFrameBoundaries) {
  struct Case {
    std::uint32_t rate;
    std::vector<std::uint32_t> frames;
  } cases[] = {{44100, {432, 448, 432, 448, 432, 448, 432, 448, 448, 432}},
               {11025, {96, 112, 112, 112, 112, 112, 112, 112, 112, 96}}};
  for (const Case& c : cases) {
    std::uint32_t total = 0;
    for (std::uint32_t tick = 1; tick <= c.frames.size(); ++tick) {
      const std::uint32_t n = SND_tickFrames(c.rate, tick, total);
      EXPECT_EQ(n, c.frames[tick - 1]) << c.rate << " Hz, tick " << tick;
      total += n;
    }
  }
}

// ---- heap ----------------------------------------------------------------------------

TEST(SndHeapTest, FitsAtTheLimitAndNotOneByteOver) {
  // The data starts 32 bytes in and must end 47 bytes before the block's
  // end: a 1103-byte block holds 1024 bytes.
  alignas(16) static std::uint8_t block[1103];
  SND_initHeap(block, sizeof block);
  EXPECT_NE(SND_alloc(1024), nullptr);
  SND_initHeap(block, sizeof block);
  EXPECT_EQ(SND_alloc(1025), nullptr);

  SND_initHeap(block, sizeof block);
  void* a = SND_alloc(16);
  void* b = SND_alloc(100);
  void* c = SND_alloc(16);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(SND_free(b), 1);
  EXPECT_EQ(SND_free(b), -1);  // not a live block any more
  EXPECT_EQ(SND_alloc(112), b);  // the first gap that holds it
  EXPECT_GT(SND_heapPeakPercent(), 0);
}

TEST(SndHeapTest, AHeapTooSmallLeavesTheEngineStopped) {
  EngineRun run;
  EXPECT_FALSE(run.Start(platform::RingOutBackend::Null, {}, 2, 44100, true, 1024));
  EXPECT_EQ(SND_isRunning(), 0);
}

// ---- output schedule --------------------------------------------------------------------

TEST(SndOutputTest, WritesAheadOfTheCursorAndFollowsThePassTimes) {
  TempFolder dir;
  EngineRun run;
  g_now = 1000;
  DSOUT_setClockForTesting(&TestClock);
  ASSERT_TRUE(run.Start(platform::RingOutBackend::WavFile, dir / "out.wav", 2, 44100, true));
  DSOUT_pass();
  // Cursor 0, 30 ms base and 15 ms jitter: 1984.5 frames, cut to 16.
  EXPECT_EQ(DSOUT_state().lastWriteFrame, 1984u);
  struct Case {
    double gapMs, jitterMs;
  } cases[] = {{10, 15}, {60, 60}, {400, 60}, {10, 60}, {250, 200}};
  for (const Case& c : cases) {
    g_now += c.gapMs;
    DSOUT_deviceForTesting()->StepForTesting(441);
    DSOUT_pass();
    EXPECT_EQ(DSOUT_state().jitterMs, c.jitterMs) << "after a gap of " << c.gapMs;
  }
}

TEST(SndOutputTest, AStandingCursorReopensTheOutputAtFiveHundredPasses) {
  EngineRun run;
  ASSERT_TRUE(run.Start(platform::RingOutBackend::WavFile, {}, 2, 44100, true));
  DSOUT_pass();  // the cursor is seen for the first time
  const int created = platform::RingOutDevice::CreatedCountForTesting();
  for (int i = 0; i < 499; ++i) DSOUT_pass();
  EXPECT_EQ(platform::RingOutDevice::CreatedCountForTesting(), created) << "499 passes";
  DSOUT_pass();
  EXPECT_EQ(platform::RingOutDevice::CreatedCountForTesting(), created + 1) << "the 500th pass";
  // The new ring's cursor stands where the old one stood: one more try per
  // pass, never a loop within one.
  DSOUT_pass();
  EXPECT_EQ(platform::RingOutDevice::CreatedCountForTesting(), created + 2);
  DSOUT_deviceForTesting()->StepForTesting(441);
  DSOUT_pass();
  EXPECT_EQ(platform::RingOutDevice::CreatedCountForTesting(), created + 2);
  EXPECT_EQ(DSOUT_state().stallCount, 0);
  EXPECT_EQ(SND_isRunning(), 1);
}

TEST(SndOutputTest, ALostRingIsRestoredAndPlaysAgain) {
  EngineRun run;
  ASSERT_TRUE(run.Start(platform::RingOutBackend::WavFile, {}, 2, 44100, true));
  DSOUT_deviceForTesting()->LoseForTesting();
  DSOUT_pass();
  EXPECT_EQ(DSOUT_deviceForTesting()->Status() & platform::RINGOUT_LOST, 0u);
  DSOUT_pass();
  EXPECT_NE(DSOUT_deviceForTesting()->Status() & platform::RINGOUT_PLAYING, 0u);
}

TEST(SndOutputTest, TickCountersRestartAfterThirtyThousandTicksWithoutAGap) {
  EngineRun run;
  ASSERT_TRUE(run.Start(platform::RingOutBackend::Null, {}, 1, 44100, true));
  SndEngine& e = SND_engine();
  std::vector<std::int16_t> chunk(441);
  std::uint64_t frames = 0;
  std::uint32_t previous = 0;
  while (e.state.ticks >= previous) {
    previous = e.state.ticks;
    MIX_renderFrames(chunk.data(), 441);
    frames += 441;
    ASSERT_LT(frames, 441ull * 30100) << "the counters never restarted";
  }
  // Ticks 1 to 30001 hand out 441 frames each on average, cut to 16; then
  // the count starts again at 1 with 432.
  const std::uint64_t restarted = e.state.ticks == 1 ? 432 : 0;
  EXPECT_LE(e.state.ticks, 1u);
  EXPECT_EQ(frames + e.tickFramesLeft, 44100ull * 30001 / 100 / 16 * 16 + restarted);
  // Every frame handed out was mixed: no gap at the restart.
  EXPECT_EQ(run.source.next, frames);
}

// ---- the output against sox, ffprobe and Python -------------------------------------------

struct Layout {
  int channels;
  const char* ffprobeLayout;  // the speaker mask's name, for four and six
};

// A layout prints its channel count: its raw bytes (a pointer, padding)
// would give the test another name at every build.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.channels << " channels"; }

class SndRealOutputTest : public ::testing::TestWithParam<Layout> {};

TEST_P(SndRealOutputTest, TheWavFileHoldsTheClampedSignalWithoutGapsAcrossTicksAndWraps) {
  if (!Have("sox") || !Have("ffprobe") || !Have("python3")) GTEST_SKIP() << "sox, ffprobe or python3 missing";
  const Layout layout = GetParam();
  TempFolder dir;
  const std::string wav = dir / "out.wav";
  std::uint64_t played = 0;
  {
    EngineRun run;
    g_now = 0;
    DSOUT_setClockForTesting(&TestClock);
    ASSERT_TRUE(run.Start(platform::RingOutBackend::WavFile, wav, layout.channels, 44100, true));
    ASSERT_EQ(SND_state().outputChannels, layout.channels);
    // Three times round the half-second ring, 10 ms a pass; now and then a
    // short or a long step, as a real card's cursor moves.
    for (int pass = 0; pass < 160; ++pass) {
      DSOUT_pass();
      const std::uint32_t step = pass % 7 == 3 ? 300 : pass % 11 == 5 ? 600 : 441;
      DSOUT_deviceForTesting()->StepForTesting(step);
      played += step;
      g_now += 10;
    }
    EXPECT_EQ(DSOUT_state().underruns, 0u);
  }
  std::ofstream(dir / "expect.py") << TestSignalPython();
  ASSERT_EQ(std::system(("python3 " + dir / "expect.py" + " " + std::to_string(played) + " " +
                         std::to_string(layout.channels) + " " + dir / "expect.raw")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("sox " + wav + " -t raw -e signed-integer -b 16 -L " + dir / "sox.raw").c_str()), 0);
  ASSERT_EQ(std::system(("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,channel_layout "
                         "-of default=nw=1 " + wav + " > " + dir / "probe.txt")
                            .c_str()),
            0);
  const std::string probe = Slurp(dir / "probe.txt");
  EXPECT_NE(probe.find("codec_name=pcm_s16le"), std::string::npos) << probe;
  EXPECT_NE(probe.find("sample_rate=44100"), std::string::npos) << probe;
  EXPECT_NE(probe.find("channels=" + std::to_string(layout.channels) + "\n"), std::string::npos) << probe;
  // One and two channels are plain PCM, without a speaker mask.
  if (layout.ffprobeLayout) {
    EXPECT_NE(probe.find(std::string("channel_layout=") + layout.ffprobeLayout + "\n"), std::string::npos) << probe;
  }
  const std::string got = Slurp(dir / "sox.raw"), want = Slurp(dir / "expect.raw");
  ASSERT_EQ(got.size(), want.size());
  const std::size_t frameBytes = 2u * std::size_t(layout.channels);
  for (std::size_t i = 0; i < got.size(); i += 2)
    if (got[i] != want[i] || got[i + 1] != want[i + 1]) {
      ADD_FAILURE() << "first difference at frame " << i / frameBytes << " channel " << i % frameBytes / 2;
      break;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SndRealOutputTest,
                         ::testing::Values(Layout{1, nullptr}, Layout{2, nullptr}, Layout{4, "quad"},
                                           Layout{6, "5.1"}),
                         [](const auto& info) { return std::to_string(info.param.channels) + "channels"; });

class SndSdlOutputTest : public ::testing::TestWithParam<int> {};

TEST_P(SndSdlOutputTest, SdlsDiskDriverWritesTheSignalInOrder) {
  const int channels = GetParam();
  const auto ch = std::size_t(channels);
  TempFolder dir;
  const std::string raw = dir / "disk.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  // The disk driver writes as fast as it is let: each of its buffers is
  // pulled when the test says, and the mixer's passes run on the test's
  // clock, as a sound card's cursor and the mixer thread would take turns.
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  platform::RingOutGateSdlPullsForTesting(true);
  std::uint64_t mixed = 0, pulledBytes = 0;
  {
    EngineRun run;
    g_now = 0;
    DSOUT_setClockForTesting(&TestClock);
    ASSERT_TRUE(run.Start(platform::RingOutBackend::Sdl, {}, channels, 44100, true));
    // Half a second, several times round the ring's write-ahead.
    const std::uint64_t wanted = 44100u / 2 * ch * 2;
    while (pulledBytes < wanted) {
      DSOUT_pass();
      const std::uint32_t bytes = DSOUT_deviceForTesting()->PullForTesting();
      ASSERT_GT(bytes, 0u) << "SDL's callback was not gated";
      ASSERT_EQ(bytes % (2 * ch), 0u);
      pulledBytes += bytes;
      g_now += double(bytes / (2 * ch)) * 1000.0 / 44100.0;
    }
    SND_lock();
    mixed = run.source.next;
    SND_unlock();
  }
  platform::RingOutGateSdlPullsForTesting(false);
  // The counts stay after the stop, so they cover the run's last passes too.
  const DsoutState state = DSOUT_state();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  const std::string bytes = Slurp(raw);
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  const std::size_t frames = out.size() / ch;
  ASSERT_GE(bytes.size(), pulledBytes) << "the driver wrote less than its callback took";
  EXPECT_EQ(state.underruns, 0u);
  auto expect = [](std::uint64_t n, int c) {
    const float v = TestSignal(n, c);
    return std::int16_t(std::lrintf(v > 32767 ? 32767.0f : v < -32768 ? -32768.0f : v));
  };
  auto at = [&](std::size_t frame, std::size_t c) { return out[frame * ch + c]; };
  std::size_t z = 0;
  while (z < frames && at(z, 0) == 0 && at(z, ch - 1) == 0) ++z;
  ASSERT_LT(z + 1, frames);
  // The first frames may have played as silence before the first write:
  // find where in the signal the sound starts, then it must run on unbroken.
  std::uint64_t start = 0;
  while (start < 44100 && (expect(start, 0) != at(z, 0) || expect(start, channels - 1) != at(z, ch - 1) ||
                           expect(start + 1, 0) != at(z + 1, 0)))
    ++start;
  ASSERT_LT(start, 44100u);
  // After the stop the driver may still play a few buffers of the ring as it
  // stands: only what was mixed before the stop began is the signal.
  ASSERT_GT(mixed, start);
  const std::size_t end = std::min<std::size_t>(frames, z + std::size_t(mixed - start));
  ASSERT_GT(end, z + 44100u / 8) << "too little of the signal reached the driver before the stop";
  for (std::size_t f = z; f < end; ++f)
    for (int c = 0; c < channels; ++c)
      if (at(f, std::size_t(c)) != expect(start + (f - z), c)) {
        FAIL() << "gap or repeat at frame " << f << " of " << frames << ", channel " << c << " (longest gap between passes "
               << state.longestGapMs << " ms, " << state.passes << " passes, write-ahead " << state.writeAheadMs
               << " ms)";
      }
}

INSTANTIATE_TEST_SUITE_P(Channels, SndSdlOutputTest, ::testing::Values(1, 2, 4, 6),
                         [](const auto& info) { return std::to_string(info.param) + "channels"; });

}  // namespace
