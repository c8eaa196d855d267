// Stream channels against ffmpeg and sox: sample-exact PCM, big-endian
// items, adaptive PCM within its bound, fades and pre-buffering, item
// queues, format changes and bad chunks; and the stream records.
#include "engine/audio/stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/astrm.h"
#include "engine/audio/chain_testing.h"
#include "engine/audio/decode_testing.h"
#include "engine/audio/voice.h"
#include "engine/platform/sys/filesys.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "tools/astbuild/astwriter.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Channel c steps its phase by 0.031 + 0.017c per frame and starts at phase c, so swapped or
// repeated channels do not match the source. At frame 0 channel 0 equals the offset, so the
// default 1000 makes the first sample non-zero, which FirstSound looks for. Offset plus amplitude
// must stay within 16 bits: the defaults span -7000 to 9000.
WavData Tone(int rate, int channels, int frames, double amplitude = 8000, int offset = 1000) {
  WavData w;
  w.rate = rate;
  w.channels = channels;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      w.samples.push_back(std::int16_t(offset + amplitude * std::sin(f * (0.031 + 0.017 * c) + c)));
  return w;
}

// Builds a stream image of exactly one item. The default of 2016 frames per data chunk is also the
// amount the bad-chunk test expects to lose, so the two change together.
std::vector<std::uint8_t> Ast(const WavData& w, int format = SND_FMT_PCM16, bool gstr = false,
                              std::uint32_t chunk = 2016) {
  ast::Item item;
  item.wav = w;
  item.format = format;
  item.gstr = gstr;
  item.chunkFrames = chunk;
  return ast::Write({item});
}

// Writes the 44-byte PCM header and the samples in host byte order, so a little-endian host is
// needed. The RIFF size is 36 + bytes because it counts everything after its own field: 4 for
// "WAVE", 24 for the format chunk and 8 for the data chunk's header.
void WriteWav(const std::string& path, const Samples& s, int rate, int channels) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = std::uint32_t(s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(std::uint16_t(channels));
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate * channels * 2));
  u16(std::uint16_t(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
}

// Each test gets a fresh chain, folder and file system. A test usually calls Open once, queues
// images on stream_ and pulls output through Render; the record test leaves stream_ at -1 and
// opens its own stream instead.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FILESYS_init(0, 0, 0);
    ASSERT_TRUE(chain_.Start());
    dir_ = CreateTemporaryFolder("ob2-stream-");
    ASSERT_FALSE(dir_.empty());
  }
  // The stream goes first, while memory_, which it was laid into, still exists and the file system
  // is still up. The error_code form of remove_all keeps a failed deletion from throwing out of
  // the teardown.
  void TearDown() override {
    if (stream_ >= 0) Snd::STRM_destroy(stream_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    FILESYS_shutdown();
  }
  // To be called once per test: a second call would refill memory_ under a live stream, and
  // TearDown destroys just the stream last stored in stream_. The ring size is what the reader
  // gets beyond the stream's own records.
  int Open(int volume = 127, int items = 4, std::size_t ring = 1 << 20) {
    SndPlayParams p{};
    SND_initPlayParams(&p);
    p.volume = std::uint8_t(volume);
    const std::size_t size = Snd::STRM_memoryNeeded(items, 45) + ring;
    // 64-bit elements give 8-byte alignment. The + 2 covers the bytes lost in the division: a size
    // of 1001 gives 127 elements, which is 1016 bytes.
    memory_.assign(size / 8 + 2, 0);
    stream_ = Snd::STRM_create(&p, items, 45, memory_.data(), size, nullptr, false);
    return stream_;
  }
  // `ms` of output, the stream service run every 10 ms.
  Samples Render(int ms) {
    // Output is interleaved stereo: 441 frames are 10 ms at 44100 Hz, so each step appends 882
    // samples. A length that is no multiple of 10 is rounded up, 25 ms rendering 30.
    Samples out;
    for (int t = 0; t < ms; t += 10) {
      Snd::STRM_service();
      const auto piece = chain_.Engine().Render(441);
      out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
  }
  static std::size_t FirstSound(const Samples& s) {
    // Rounds down to the left sample of the frame, so index 7 gives 6 and callers can add 2 *
    // frame to the result. An all-zero or empty output gives its size, which callers test for
    // before indexing.
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i]) return i / 2 * 2;
    return s.size();
  }
  // Runs the stream service, without rendering, until `item` has reached
  // `state`: a file's chunks come from the file device's thread. The bound
  // only keeps a fault from hanging the test.
  static bool Await(std::int32_t item, int state) {
    // Each try sleeps at least 1 ms, so the limit is five seconds or more. As nothing is rendered
    // meanwhile, an item that starts playing is not consumed between two polls.
    for (int i = 0; i < 5000; ++i) {
      Snd::STRM_service();
      Snd::StreamItemStatus st{};
      if (Snd::STRM_itemStatus(item, &st) >= 0 && st.state == state) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // sox's RMS level in dB of a window of a rendered stereo output.
  double Rms(const Samples& out, double from, double length) {
    const std::string wav = Path("window.wav");
    WriteWav(wav, out, 44100, 2);
    // sox prints its statistics to the error stream, hence the redirection into the captured
    // output.
    const std::string report =
        CommandOutput("sox " + wav + " -n trim " + std::to_string(from) + " " + std::to_string(length) + " stats 2>&1");
    const std::size_t at = report.find("RMS lev dB");
    // Without a report, for example when sox is not installed, the huge level makes the
    // comparisons in the fade test fail instead of passing by accident.
    if (at == std::string::npos) return 1e9;
    // The label is 10 characters long and the first figure after it is the level over both
    // channels. Digital silence is printed as "-inf" and becomes -1000, so that it still compares
    // as a very low level.
    const std::string value = report.substr(at + 10, 12);
    return value.find("-inf") != std::string::npos ? -1000 : std::stod(value);
  }
  AudioChain chain_;
  std::string dir_;
  std::vector<std::uint64_t> memory_;
  int stream_ = -1;
};

TEST_F(StreamTest, PcmAtTheMixRateRendersTheSamplesFfmpegDecodes) {
  const WavData src = Tone(44100, 2, 30000);
  WriteWav(Path("src.wav"), src.samples, 44100, 2);
  // The reference is ffmpeg's raw little-endian output, copied straight into 16-bit samples below.
  // The size check before the copy catches a missing or failing ffmpeg.
  const std::string raw = CommandOutput("ffmpeg -v quiet -i " + Path("src.wav") + " -f s16le -acodec pcm_s16le -");
  ASSERT_EQ(raw.size(), src.samples.size() * 2) << "ffmpeg's decode";
  Samples reference(raw.size() / 2);
  std::memcpy(reference.data(), raw.data(), raw.size());
  const auto data = Ast(src);
  const auto gstr = Ast(src, SND_FMT_PCM16, true);
  ASSERT_GE(Open(), 0);
  ASSERT_GE(Snd::STRM_queueMemory(stream_, 0, data.data(), std::uint32_t(data.size())), 0);
  // 30000 frames last about 680 ms, so 900 ms leave room for the start delay and the end of the
  // item.
  const Samples out = Render(900);
  const std::size_t start = FirstSound(out);
  ASSERT_LT(start, out.size());
  // After the mixer's 16-sample gain ramp every sample is the source's.
  std::size_t compared = 0;
  // The index counts samples, not frames: 32 skips the 16 stereo frames of the ramp. The loop also
  // stops when the output ends, so the count checked after it is what proves that nothing was cut
  // off.
  for (std::size_t i = 32; start + i < out.size() && i < reference.size(); ++i, ++compared)
    ASSERT_EQ(out[start + i], reference[i]) << "sample " << i;
  EXPECT_EQ(compared, reference.size() - 32) << "the whole source was rendered";
  // The same data in a big-endian item give the same output.
  Snd::STRM_stop(stream_);
  ASSERT_GE(Snd::STRM_queueMemory(stream_, 0, gstr.data(), std::uint32_t(gstr.size())), 0);
  // The start is searched for again because the second item need not begin at the same place
  // within its rendering.
  const Samples again = Render(900);
  const std::size_t start2 = FirstSound(again);
  ASSERT_LT(start2, again.size());
  for (std::size_t i = 32; start2 + i < again.size() && i < reference.size(); ++i)
    ASSERT_EQ(again[start2 + i], reference[i]) << "big-endian item, sample " << i;
}

TEST_F(StreamTest, AdaptivePcmStaysWithinTheDecodersBound) {
  const WavData src = Tone(44100, 1, 30000, 9000, 0);
  const auto data = Ast(src, SND_FMT_ADPCM);
  ASSERT_GE(Open(), 0);
  ASSERT_GE(Snd::STRM_queueMemory(stream_, 0, data.data(), std::uint32_t(data.size())), 0);
  const Samples out = Render(800);
  // Mono in the centre: each side carries the signal at the pan law's gain.
  std::size_t start = FirstSound(out);
  ASSERT_LT(start, out.size());
  // Align on the best gain: the left channel against the source.
  double sxy = 0, sxx = 0;
  // 25000 of the 30000 source frames are compared, which keeps the window clear of the item's end,
  // and starting at frame 64 keeps it clear of the gain ramp.
  const std::size_t n = 25000;
  for (std::size_t i = 64; i < n; ++i) {
    sxy += double(out[start + 2 * i]) * src.samples[i];
    sxx += double(src.samples[i]) * src.samples[i];
  }
  // This is the least-squares gain, the factor that makes the summed squared difference between
  // output and scaled source smallest. What remains after scaling counts as coding noise, so the
  // test needs no knowledge of the pan law's value.
  const double gain = sxy / sxx;
  double signal = 0, noise = 0;
  for (std::size_t i = 64; i < n; ++i) {
    const double want = gain * src.samples[i];
    signal += want * want;
    noise += std::pow(out[start + 2 * i] - want, 2);
  }
  EXPECT_GT(10 * std::log10(signal / noise), kAdpcmMinSnrDb);
}

TEST_F(StreamTest, AFadeReachesItsTargetAtItsTime) {
  // Three seconds of source against two rendered: silence at the end can come only from the fade,
  // not from the item running out.
  const WavData src = Tone(44100, 2, 44100 * 3, 12000, 0);
  const auto data = Ast(src);
  ASSERT_GE(Open(), 0);
  Snd::STRM_queueMemory(stream_, 0, data.data(), std::uint32_t(data.size()));
  Samples out = Render(500);
  ASSERT_EQ(Snd::STRM_fadeVolume(stream_, 1000, 0), 0);
  const Samples fade = Render(1500);
  out.insert(out.end(), fade.begin(), fade.end());
  // The fade runs from 0.5 s to 1.5 s of the joined output, and this window is the last 200 ms
  // before it.
  const double before = Rms(out, 0.3, 0.2);
  const double half = Rms(out, 0.95, 0.1);   // half way: half the amplitude
  const double end = Rms(out, 1.45, 0.05);   // the last 50 ms of the fade
  const double after = Rms(out, 1.52, 0.4);  // at its target
  // Half the amplitude is 20 * log10(0.5), about -6.02 dB. In the last 50 ms a linear fade falls
  // from 5% to 0, an RMS of about 2.9% or -31 dB, well under the -20 asked for next.
  EXPECT_NEAR(half - before, -6.0, 1.0);
  EXPECT_LT(end - before, -20.0);
  EXPECT_LT(after, -90.0);
  EXPECT_EQ(Snd::STRM_getVolume(stream_), 0);
  // A time below 1 sets the volume at once.
  ASSERT_EQ(Snd::STRM_fadeVolume(stream_, 0, 100), 0);
  EXPECT_EQ(Snd::STRM_getVolume(stream_), 100);
}

TEST_F(StreamTest, ItemsOfOneFormatContinueOnTheSameVoicesAndAnotherFormatWaitsForThem) {
  const auto a = Ast(Tone(44100, 1, 8000, 5000, 2000));
  const auto b = Ast(Tone(44100, 1, 8000, 5000, 2000));
  const auto stereo = Ast(Tone(44100, 2, 8000, 5000, 2000));
  ASSERT_GE(Open(), 0);
  const std::int32_t ia = Snd::STRM_queueMemory(stream_, 0, a.data(), std::uint32_t(a.size()));
  const std::int32_t ib = Snd::STRM_queueMemory(stream_, 0, b.data(), std::uint32_t(b.size()));
  ASSERT_GE(ia, 0);
  ASSERT_GE(ib, 0);
  EXPECT_NE(ia, ib);
  EXPECT_EQ(ia & 0xFF, stream_);
  // Lists the handles of the voices in use with the given channel count. The test compares these
  // lists over time to see whether a stream kept its voice or took a new one.
  auto streamVoices = [](int channels) {
    std::vector<std::int32_t> handles;
    for (int s = 0; s < VOICE_count(); ++s)
      if (VOICE_table()[s].state != VOICE_FREE && VOICE_table()[s].masterSlot < 0 &&
          VOICE_table()[s].channelCount == channels)
        handles.push_back(VOICE_table()[s].handle);
    return handles;
  };
  Samples out = Render(100);
  const auto first = streamVoices(1);
  ASSERT_EQ(first.size(), 1u);
  // 270 ms in: the first item (181 ms) is over, the second plays.
  const Samples middle = Render(170);
  out.insert(out.end(), middle.begin(), middle.end());
  Snd::StreamItemStatus st{};
  Snd::STRM_itemStatus(ia, &st);
  EXPECT_EQ(st.state, Snd::STRM_ITEM_NONE) << "an item no longer queued";
  Snd::STRM_itemStatus(ib, &st);
  EXPECT_EQ(st.state, Snd::STRM_ITEM_PLAYING);
  EXPECT_EQ(VOICE_isStopped(first[0]), 0) << "the second item plays on the first item's voice";
  EXPECT_EQ(streamVoices(1), first);
  // With this the output is 570 ms long, enough for both items of about 181 ms each and the start
  // delay.
  const Samples rest = Render(300);
  out.insert(out.end(), rest.begin(), rest.end());
  // No gap: from the first sound, every frame of both items is non-zero.
  const std::size_t start = FirstSound(out);
  // 15900 of the 16000 frames are checked, leaving out the very end. The signal spans -3000 to
  // 7000 and so crosses zero, but it moves by about 142 per frame there and steps over the value 0
  // itself.
  for (std::size_t f = 0; f < 15900; ++f) ASSERT_NE(out[start + 2 * f], 0) << "frame " << f;
  // A two-channel item after a one-channel one gets new voices only once
  // the old ones have drained.
  Snd::STRM_stop(stream_);
  Render(20);
  Snd::STRM_queueMemory(stream_, 0, a.data(), std::uint32_t(a.size()));
  Snd::STRM_queueMemory(stream_, 0, stereo.data(), std::uint32_t(stereo.size()));
  // 60 ms is well inside the first item's 181 ms, so the stereo item is queued but must not have a
  // voice yet.
  Render(60);
  const auto mono = streamVoices(1);
  ASSERT_EQ(mono.size(), 1u);
  EXPECT_TRUE(streamVoices(2).empty());
  bool sawStereo = false;
  // Polls in steps of 10 ms and checks at the first step where a stereo voice exists. Longer steps
  // could let the mono voice finish unseen after the stereo one had started.
  for (int t = 0; t < 400 && !sawStereo; t += 10) {
    Render(10);
    const auto two = streamVoices(2);
    if (two.empty()) continue;
    sawStereo = true;
    EXPECT_EQ(two.size(), 1u);
    EXPECT_EQ(VOICE_isStopped(mono[0]), 1) << "the stereo voice started before the mono one drained";
  }
  EXPECT_TRUE(sawStereo);
}

TEST_F(StreamTest, BadHeadersAndChunksAreSkippedAndAMissingFileIsRefused) {
  ASSERT_GE(Open(), 0);
  // A file that does not exist is refused by the queue call itself and takes no item, whereas the
  // bad headers below are accepted and dropped later.
  EXPECT_EQ(Snd::STRM_queueFile(stream_, 0, Path("missing.ast").c_str(), 0), SND_ERR_DEVICE);
  struct Case {
    const char* name;
    int channels, rate;
  } headers[] = {{"no channels", 0, 44100}, {"seven channels", 7, 44100}, {"rate 0", 1, 0}};
  // 4000 frames make two data chunks, one of 2016 frames and one of 1984.
  const auto good = Ast(Tone(44100, 1, 4000, 5000, 2000));
  for (const Case& c : headers) {
    Snd::STRM_stop(stream_);
    std::vector<std::uint8_t> bad = good;
    // The header's tags: channels (130) and rate (132) follow "PT" and two bytes.
    BankTagReader r{bad.data() + 12, bad.data() + 64};
    BankTag t{};
    while (r.Next(t) == 1) {
      auto* p = const_cast<std::uint8_t*>(t.data);
      if (t.tag == BTAG_CHANNELS) p[0] = std::uint8_t(c.channels);
      // The whole rate field is cleared first, so that the second pass needs to write just its
      // last two bytes. 44100 is 0xAC44 and goes in as AC 44, big-endian; for "rate 0" the zeros
      // stay.
      if (t.tag == BTAG_RATE) std::memset(p, 0, t.length);
    }
    if (c.rate) {
      // The first reader has been used up, so a new one walks the tags again. In the channel cases
      // this puts the original rate back, leaving the channel count as the only error.
      r = BankTagReader{bad.data() + 12, bad.data() + 64};
      while (r.Next(t) == 1)
        if (t.tag == BTAG_RATE) {
          auto* p = const_cast<std::uint8_t*>(t.data);
          p[t.length - 2] = std::uint8_t(c.rate >> 8);
          p[t.length - 1] = std::uint8_t(c.rate);
        }
    }
    const std::int32_t skipped = Snd::STRM_queueMemory(stream_, 0, bad.data(), std::uint32_t(bad.size()));
    ASSERT_GE(Snd::STRM_queueMemory(stream_, 0, good.data(), std::uint32_t(good.size())), 0);
    ASSERT_GE(skipped, 0) << c.name;
    const Samples out = Render(300);
    std::size_t sounding = 0;
    // One sample per frame is counted, the left one. The tolerance of 40 frames allows for the
    // gain ramp and for samples that happen to be 0.
    for (std::size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0;
    EXPECT_NEAR(double(sounding), 4000.0, 40.0) << c.name << ": only the good item sounds";
    Snd::StreamItemStatus st{};
    Snd::STRM_itemStatus(skipped, &st);
    EXPECT_EQ(st.state, Snd::STRM_ITEM_NONE) << c.name;
  }
  // A data chunk whose channel offset points past the chunk is released
  // unread: the item plays one chunk short.
  Snd::STRM_stop(stream_);
  std::vector<std::uint8_t> bad = good;
  std::size_t at = 0, data = 0;
  // Walks the chunks by the low 24 bits of their size word, which include the 8-byte chunk header.
  // A size of 0 would never advance, so this works only on images from the writer. Just the first
  // data chunk is changed.
  while (at + 8 <= bad.size()) {
    std::uint32_t size;
    std::memcpy(&size, bad.data() + at + 4, 4);
    if (std::memcmp(bad.data() + at, "SCDl", 4) == 0 && ++data == 1) {
      const std::uint32_t past = 0xFFFF;
      std::memcpy(bad.data() + at + 12, &past, 4);
    }
    at += size & 0xFFFFFF;
  }
  Snd::STRM_queueMemory(stream_, 0, bad.data(), std::uint32_t(bad.size()));
  const Samples out = Render(300);
  std::size_t sounding = 0;
  for (std::size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0;
  // The damaged chunk held 2016 frames, so 1984 are left to sound.
  EXPECT_NEAR(double(sounding), 4000.0 - 2016.0, 40.0);
}

TEST_F(StreamTest, PreBufferingWaitsWhileTheReaderIsStillReading) {
  // The threshold is exact: at 88200 bytes per second 2000 ms are 176400 bytes, and 1999 ms give
  // 176311, which still waits. A reader that is idle or stalled ends the wait even with nothing
  // buffered; otherwise an item shorter than its pre-buffer time would never start.
  struct Case {
    std::uint32_t bufferedMs;
    int state;
    bool wait;
  } cases[] = {{1999, STRM_READING, true}, {2000, STRM_READING, false}, {0, STRM_IDLE, false},
               {500, STRM_STALLED, false}};
  const std::uint32_t byteRate = 88200;
  for (const Case& c : cases)
    EXPECT_EQ(Snd::STRM_holdForPreBuffer(2000, std::uint64_t(c.bufferedMs) * byteRate / 1000, byteRate, c.state), c.wait)
        << c.bufferedMs << " ms, reader state " << c.state;
  // From a file: nothing sounds before two seconds are buffered (or the
  // file is read), and then it all plays.
  const auto data = Ast(Tone(44100, 1, 44100 * 3, 5000, 2000));
  std::ofstream(Path("long.ast"), std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  // The three seconds take about 265 KB and the ring holds 1 MB, so the two seconds asked for fit
  // into it.
  ASSERT_GE(Open(127, 4, 1 << 20), 0);
  ASSERT_GE(Snd::STRM_queueFile(stream_, 2000, Path("long.ast").c_str(), 0), 0);
  Samples out;
  // An empty output counts as silent, since FirstSound then returns 0, its size; that lets the
  // loop begin. It gives up after 400 steps, four seconds of output.
  for (int i = 0; i < 400 && FirstSound(out) == out.size(); ++i) {
    const Samples piece = Render(10);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  EXPECT_LT(FirstSound(out), out.size()) << "the item sounds once buffered";
}

// ---- stream records -------------------------------------------------------------------

TEST_F(StreamTest, StreamRecords) {
  // The record opens a stream of its own and stream_ stays -1, so TearDown has nothing to destroy
  // and the test must close the record itself.
  AudioStream s;
  // A closed record touches nothing and freezes at volume 0.
  ASTRM_setVolume(100, &s, 0);
  ASTRM_freeze(&s);
  EXPECT_EQ(s.frozenVolume, 0);
  EXPECT_TRUE(ASTRM_isEmpty(&s));
  EXPECT_LT(ASTRM_playFile("x.ast", &s, 0), 0);
  ASTRM_open(&s, 4, 45, 256 << 10);
  ASSERT_TRUE(ASTRM_isOpen(&s));
  EXPECT_EQ(ASTRM_getVolume(&s), 0) << "nothing plays";
  const auto data = Ast(Tone(44100, 1, 44100, 5000, 2000));
  std::ofstream(Path("one.ast"), std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  const std::int32_t item = ASTRM_playFile(Path("one.ast").c_str(), &s, 0);
  ASSERT_GE(item, 0);
  // The volume reads as 0 while nothing plays, so the checks below make sense only once the item
  // has started.
  ASSERT_TRUE(Await(item, Snd::STRM_ITEM_PLAYING));
  ASTRM_setVolume(300, &s, 0);
  EXPECT_EQ(ASTRM_getVolume(&s), 127) << "300 is capped";
  ASTRM_setVolume(90, &s, 0);
  ASTRM_freeze(&s);
  EXPECT_EQ(ASTRM_getVolume(&s), 0);
  ASTRM_unfreeze(&s);
  EXPECT_EQ(ASTRM_getVolume(&s), 90) << "unfreeze restores the volume before the freeze";
  // Play the one-second item to its end: almost idle once under 500 ms remain.
  bool sawBusy = false, sawIdle = false;
  // 1600 ms for a one-second item leaves time for the voice to drain and the queue to empty.
  for (int t = 0; t < 1600; t += 10) {
    Render(10);
    Snd::StreamItemStatus st{};
    Snd::STRM_itemStatus(item, &st);
    const bool almost = ASTRM_isAlmostIdle(&s);
    if (st.state == Snd::STRM_ITEM_PLAYING) {
      EXPECT_EQ(almost, st.remainingMs < 500) << st.remainingMs << " ms left";
      EXPECT_EQ(ASTRM_itemNearEnd(300, item), st.remainingMs < 300);
      sawBusy = sawBusy || !almost;
      sawIdle = sawIdle || almost;
    }
  }
  EXPECT_TRUE(sawBusy);
  EXPECT_TRUE(sawIdle);
  EXPECT_TRUE(ASTRM_isEmpty(&s));
  EXPECT_TRUE(ASTRM_itemNearEnd(300, item)) << "an item no longer found";
  ASTRM_close(&s);
  EXPECT_FALSE(ASTRM_isOpen(&s));
  EXPECT_EQ(s.buffer, nullptr);
}

}  // namespace
