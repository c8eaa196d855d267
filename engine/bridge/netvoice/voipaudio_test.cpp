// The audio side: the "dvi " step table and code (checked against sox's
// measurements of tones it made), "lpcm", the mixer's two blocks and its
// scaling, the talker table, device listing and selection, and the talk
// switch on SDL's disk driver.
#include "engine/bridge/netvoice/voipaudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netvoice/voip_testing.h"

namespace {

const bool g_disk = voiptest::UseDiskDriver();

struct Codecs {
  Codecs() {
    VoipCodecRegister(NetFourCC("lpcm"), VoipCodecLpcm());
    VoipCodecRegister(NetFourCC("dvi "), VoipCodecDvi());
  }
  ~Codecs() { VoipCodecDestroy(-1); }
};

TEST(VoipDvi, TheStepTableFollowsItsRule) {
  const std::int16_t* t = VoipDviStepTable();
  const std::vector<int> head = {3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 22, 26};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(t[i], head[i]) << i;
  EXPECT_EQ(t[41], 6320);
  EXPECT_EQ(t[42], 7584);
  for (int i = 1; i < kVoipDviSteps; ++i) EXPECT_GT(t[i], t[i - 1]);
}

TEST(VoipDvi, FrameLengthsDecodeWholeSamplesOnly) {
  Codecs codecs;
  struct Case {
    const char* codec;
    int bytes;
    int samples;
  } cases[] = {
      {"dvi ", 424, 1120}, {"dvi ", 4, 0},       {"dvi ", 3, 0},       {"dvi ", 6, 5},
      {"dvi ", 7, 8},      {"dvi ", 900, 1120},  {"lpcm", 2240, 1120}, {"lpcm", 2241, 1120},
      {"lpcm", 3, 1},      {"lpcm", 1, 0},       {"lpcm", 4000, 1120},
  };
  std::vector<std::uint8_t> frame(4000, 0x5A);
  frame[0] = frame[1] = frame[2] = frame[3] = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(VoipCodecSelect(NetFourCC(reinterpret_cast<const char(&)[5]>(*c.codec)), 2), 0);
    std::vector<std::int32_t> acc(kVoipBlock + 8, 0);
    EXPECT_EQ(VoipCodecDecode(acc.data(), kVoipBlock, frame.data(), c.bytes), c.samples) << c.codec << " " << c.bytes;
    EXPECT_EQ(acc[kVoipBlock], 0) << "written past the block";
  }
  EXPECT_EQ(VoipCodecSelect(NetFourCC("none"), 2), -1);
  VoipCodecDestroy(-1);
  std::int32_t acc[8] = {};
  EXPECT_EQ(VoipCodecDecode(acc, 8, frame.data(), 424), 0);  // no codec: nothing decoded
  std::int16_t pcm[8] = {1000};
  std::uint8_t out[64];
  EXPECT_EQ(VoipCodecEncode(out, pcm, 8), 0);
}

TEST(VoipDvi, ANinthCodecIsIgnored) {
  for (int i = 0; i < 9; ++i) {
    char id[5] = {'c', 'o', 'd', char('0' + i), 0};
    VoipCodecRegister(NetFourCC(reinterpret_cast<const char(&)[5]>(*id)), VoipCodecLpcm());
  }
  EXPECT_EQ(VoipCodecSelect(NetFourCC("cod7"), 1), 0);
  EXPECT_EQ(VoipCodecSelect(NetFourCC("cod8"), 1), -1);
  VoipCodecDestroy(-1);
}

// Encodes and decodes a raw file block by block, as a capture would.
std::vector<std::int16_t> RoundTrip(const std::vector<std::int16_t>& in, int* frameBytes) {
  std::vector<std::int16_t> out;
  std::uint8_t frame[kVoipBlockBytes + 8];
  VoipCodecReset();
  for (std::size_t at = 0; at + kVoipBlock <= in.size(); at += kVoipBlock) {
    *frameBytes = VoipCodecEncode(frame, in.data() + at, kVoipBlock);
    std::int32_t acc[kVoipBlock] = {};
    EXPECT_EQ(VoipCodecDecode(acc, kVoipBlock, frame, *frameBytes), kVoipBlock);
    for (std::int32_t v : acc) out.push_back(std::int16_t(v));
  }
  return out;
}

TEST(VoipDvi, SoxTonesThroughTheCodes) {
  if (!voiptest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  Codecs codecs;
  struct Case {
    const char* name;
    const char* synth;
    double minSnr;
  } cases[] = {{"tone", "sine 1000 vol 0.5", 16}, {"sweep", "sine 100-3000 vol 0.5", 16}};
  for (const Case& c : cases) {
    const std::string in = voiptest::TempPath(std::string(c.name) + "-in.raw");
    const std::string out = voiptest::TempPath(std::string(c.name) + "-out.raw");
    const std::string diff = voiptest::TempPath(std::string(c.name) + "-diff.raw");
    voiptest::Run(std::string("sox -n ") + voiptest::kRaw + " " + in + " synth 2 " + c.synth);
    const std::vector<std::int16_t> samples = voiptest::ReadRaw(in);
    ASSERT_GE(samples.size(), 20000u) << c.name;
    int bytes = 0;
    ASSERT_EQ(VoipCodecSelect(NetFourCC("lpcm"), 1), 0);
    std::vector<std::int16_t> exact = RoundTrip(samples, &bytes);
    EXPECT_EQ(bytes, kVoipBlockBytes);
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), samples.begin())) << "lpcm is bit-exact";
    ASSERT_EQ(VoipCodecSelect(NetFourCC("dvi "), 1), 0);
    std::vector<std::int16_t> coded = RoundTrip(samples, &bytes);
    EXPECT_EQ(bytes, 424);
    voiptest::WriteRaw(out, coded);
    // Same length for the comparison: the whole blocks of the input.
    std::vector<std::int16_t> trimmed(samples.begin(), samples.begin() + long(coded.size()));
    voiptest::WriteRaw(in, trimmed);
    voiptest::Run(std::string("sox -m ") + voiptest::kRaw + " -v 1 " + in + " " + voiptest::kRaw + " -v -1 " + out +
                  " " + voiptest::kRaw + " " + diff);
    const double level = voiptest::SoxStat(out, "RMS lev dB");
    const double original = voiptest::SoxStat(in, "RMS lev dB");
    const double noise = voiptest::SoxStat(diff, "RMS lev dB");
    EXPECT_NEAR(level, original, 1.5) << c.name;
    EXPECT_GT(original - noise, c.minSnr) << c.name << ": signal " << original << " dB, error " << noise << " dB";
    std::printf("dvi %s: signal %.1f dB, decoded %.1f dB, signal-to-noise %.1f dB\n", c.name, original, level, original - noise);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(diff.c_str());
  }
}

std::vector<std::uint8_t> LpcmFrame(std::int16_t value, int samples = kVoipBlock) {
  std::vector<std::uint8_t> f(std::size_t(samples) * 2);
  for (int i = 0; i < samples; ++i) {
    f[std::size_t(2 * i)] = std::uint8_t(std::uint16_t(value) >> 8);
    f[std::size_t(2 * i + 1)] = std::uint8_t(value);
  }
  return f;
}

TEST(VoipMixer, ATalkersFramesFillBothBlocksThenDrop) {
  Codecs codecs;
  VoipCodecSelect(NetFourCC("lpcm"), 2);
  VoipMixer m;
  VoipMixerClear(&m);
  int block = 0;
  const std::vector<std::uint8_t> f = LpcmFrame(100);
  EXPECT_TRUE(VoipMixerAdd(&m, 3, &block, f.data(), int(f.size())));
  EXPECT_TRUE(VoipMixerAdd(&m, 3, &block, f.data(), int(f.size())));
  EXPECT_FALSE(VoipMixerAdd(&m, 3, &block, f.data(), int(f.size())));
  EXPECT_EQ(m.count[0], 1);
  EXPECT_EQ(m.count[1], 1);
  EXPECT_EQ(block, 0);  // the talker stays on the full block
  std::int16_t out[kVoipBlock];
  EXPECT_EQ(VoipMixerTake(&m, out), kVoipBlockBytes);
  EXPECT_EQ(out[0], 100);
  EXPECT_TRUE(VoipMixerAdd(&m, 3, &block, f.data(), int(f.size())));  // block 0 is free again
  EXPECT_EQ(VoipMixerTake(&m, out), kVoipBlockBytes);
  EXPECT_EQ(VoipMixerTake(&m, out), kVoipBlockBytes);
  EXPECT_EQ(VoipMixerTake(&m, out), 0);  // nothing left
}

TEST(VoipMixer, LoudBlocksAreScaledAbove32766) {
  Codecs codecs;
  VoipCodecSelect(NetFourCC("lpcm"), 2);
  struct Case {
    std::int16_t a, b;
    std::int16_t peak;  // the loudest sample played
    std::int16_t half;  // what a sample of half of a + b becomes
  } cases[] = {
      {16383, 16383, 32766, 16383},  // at the limit: as it is
      {16383, 16384, 32767, 16383},
      {30000, 30000, 32767, 16383},  // 60000 scaled down
      {0, 0, 0, 0},                  // a silent block divides by nothing
      {-30000, -30000, -32767, -16383},
  };
  for (const Case& c : cases) {
    VoipMixer m;
    VoipMixerClear(&m);
    int ba = 0, bb = 0;
    std::vector<std::uint8_t> fa = LpcmFrame(c.a), fb = LpcmFrame(c.b);
    // The second sample carries half the sum.
    std::vector<std::uint8_t> fh = LpcmFrame(std::int16_t((c.a + c.b) / 2), 2);
    fa[2] = fh[2], fa[3] = fh[3];
    fb[2] = fb[3] = 0;
    VoipMixerAdd(&m, 0, &ba, fa.data(), int(fa.size()));
    VoipMixerAdd(&m, 1, &bb, fb.data(), int(fb.size()));
    std::int16_t out[kVoipBlock];
    ASSERT_EQ(VoipMixerTake(&m, out), kVoipBlockBytes);
    EXPECT_EQ(out[0], c.peak) << c.a << "+" << c.b;
    EXPECT_EQ(out[1], c.half) << c.a << "+" << c.b;
  }
}

UINT FakeCount(bool) { return 3; }
MMRESULT FakeCaps(bool input, UINT device, WAVECAPS* caps) {
  std::snprintf(caps->szPname, sizeof caps->szPname, "%s %u", input ? "mic" : "speaker", device);
  // Device 1 takes only 44.1 kHz sound.
  caps->dwFormats = device == 1 ? WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16 : WAVE_FORMAT_1M16 | WAVE_FORMAT_4M16;
  return MMSYSERR_NOERROR;
}

TEST(VoipAudio, DevicesWithout11kHzMonoAreNotListed) {
  VoipAudioSetDeviceSource(&FakeCount, &FakeCaps);
  VoipAudio* a = VoipAudioCreate(4, nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(VoipAudioDeviceCount(a, true), 2);
  EXPECT_STREQ(VoipAudioDevice(a, true, 0)->szPname, "mic 0");
  EXPECT_STREQ(VoipAudioDevice(a, true, 1)->szPname, "mic 2");
  EXPECT_EQ(VoipAudioDeviceCount(a, false), 2);
  EXPECT_EQ(VoipAudioDevice(a, false, 2), nullptr);
  VoipAudioSetDeviceSource(nullptr, nullptr);
  VoipAudioControl(a, NetFourCC("edev"), 0);
  EXPECT_GE(VoipAudioDeviceCount(a, true), 1);  // SDL's disk driver
  VoipAudioDestroy(a);
  EXPECT_EQ(VoipAudioCreate(31, nullptr, nullptr), nullptr);
  a = VoipAudioCreate(30, nullptr, nullptr);
  EXPECT_NE(a, nullptr);
  VoipAudioDestroy(a);
}

TEST(VoipAudio, TheTalkerTable) {
  VoipAudio* a = VoipAudioCreate(2, nullptr, nullptr);
  VoipAudioTalker(a, "north", true);
  VoipAudioTalker(a, "south", true);
  VoipAudioTalker(a, "east", true);  // full
  const VoipTalkerTable* t = VoipAudioTalkers(a);
  EXPECT_STREQ(t->entries[0].name, "north");
  EXPECT_STREQ(t->entries[1].name, "south");
  VoipAudioTalker(a, "north", false);
  EXPECT_EQ(t->entries[0].name[0], 0);
  VoipAudioTalker(a, "a name longer than nineteen", true);
  EXPECT_STREQ(t->entries[0].name, "a name longer than ");
  EXPECT_EQ(VoipAudioControl(a, NetFourCC("what"), 0), -1);
  VoipAudioDestroy(a);
}

struct Captured {
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<int> sequences;
};
void Collect(const std::uint8_t* data, int length, void* context, int sequence) {
  Captured* c = static_cast<Captured*>(context);
  c->frames.emplace_back(data, data + length);
  c->sequences.push_back(sequence);
}

bool Until(const std::function<bool()>& done, int limitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(VoipAudio, TheTalkSwitchStartsAndStopsCapture) {
  if (!voiptest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const std::string in = voiptest::TempPath("talk-in.raw");
  voiptest::Run(std::string("sox -n ") + voiptest::kRaw + " " + in + " synth 5 sine 440 vol 0.3");
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  Codecs codecs;
  Captured got;
  VoipAudio* a = VoipAudioCreate(4, &Collect, &got);
  VoipAudioControl(a, NetFourCC("cdec"), int(NetFourCC("dvi ")));
  ASSERT_EQ(VoipAudioControl(a, NetFourCC("idev"), 0), 0);
  EXPECT_EQ(VoipAudioControl(a, NetFourCC("idev"), 0), -1);  // already selected: stays open
  VoipAudioUpdate(a, 1);
  EXPECT_FALSE(VoipAudioCapturing(a));  // the talk switch is off
  VoipAudioSetTalk(a, 1);
  VoipAudioUpdate(a, 2);
  EXPECT_TRUE(VoipAudioCapturing(a));
  EXPECT_TRUE(got.frames.empty());  // starting takes the whole update
  ASSERT_TRUE(Until([&] {
    VoipAudioUpdate(a, 3);
    return got.frames.size() >= 2;
  }));
  EXPECT_EQ(got.frames[0].size(), 424u);
  EXPECT_EQ(got.sequences[1], got.sequences[0] + 1);
  ASSERT_TRUE(Until([&] { return VoipAudioCaptureReady(a); }));
  const std::size_t before = got.frames.size();
  VoipAudioSetTalk(a, 0);
  VoipAudioUpdate(a, 4);
  EXPECT_FALSE(VoipAudioCapturing(a));
  EXPECT_EQ(got.frames.size(), before + 1);  // that update's buffer still went out
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  VoipAudioUpdate(a, 5);
  EXPECT_EQ(got.frames.size(), before + 1);
  EXPECT_EQ(VoipAudioCaptured(a), std::uint64_t(got.frames.size()) * kVoipBlockBytes);
  VoipAudioDestroy(a);
  std::remove(in.c_str());
}

// The loop flag: capture, code, mix and playback on one machine.
TEST(VoipAudio, TheLoopFlagPlaysWhatIsCaptured) {
  if (!voiptest::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const std::string in = voiptest::TempPath("loop-in.raw"), out = voiptest::TempPath("loop-out.raw");
  voiptest::Run(std::string("sox -n ") + voiptest::kRaw + " " + in + " synth 3 sine 700 vol 0.4");
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  Codecs codecs;
  // The tone as the code gives it back, at its own peak level.
  int bytes = 0;
  ASSERT_EQ(VoipCodecSelect(NetFourCC("dvi "), 4), 0);
  const std::string coded = voiptest::TempPath("loop-coded.raw");
  voiptest::WriteRaw(coded, RoundTrip(voiptest::ReadRaw(in), &bytes));
  const double codedPeak = voiptest::SoxStat(coded, "Pk lev dB");
  std::remove(coded.c_str());
  Captured got;
  VoipAudio* a = VoipAudioCreate(4, &Collect, &got);
  VoipAudioControl(a, NetFourCC("cdec"), int(NetFourCC("dvi ")));
  ASSERT_EQ(VoipAudioControl(a, NetFourCC("odev"), 0), 0);
  ASSERT_EQ(VoipAudioControl(a, NetFourCC("idev"), 0), 0);
  EXPECT_EQ(VoipAudioControl(a, NetFourCC("loop"), 1), 0);
  VoipAudioSetTalk(a, 1);
  ASSERT_TRUE(Until([&] {
    VoipAudioUpdate(a, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    return VoipAudioPlayed(a) >= 8 * kVoipBlockBytes;
  }));
  VoipAudioDestroy(a);
  EXPECT_TRUE(got.frames.empty());  // nothing went out
  // The tone reaches the speaker at 90 per cent of the level the code gives
  // back (-0.92 dB).
  const double played = voiptest::SoxStat(out, "Pk lev dB");
  EXPECT_NEAR(played, codedPeak + 20.0 * std::log10(0.9), 0.3) << "coded " << codedPeak << " dB";
  unsetenv("SDL_DISKAUDIOFILE");
  std::remove(in.c_str());
  std::remove(out.c_str());
}

}  // namespace
