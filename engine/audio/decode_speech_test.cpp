// The speech codec: its bit layout and both excitation codes (written here
// by a small encoder of the code tables), half-band frames, pitch
// prediction, markers and patches, its three modes, and the synthesis
// filter's lattice and direct forms against each other and scipy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/decode_testing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes bits least significant first; fields go in value order (first
// bit = lowest).
class BitWriter {
 public:
  // Bits of value above the given width are dropped. Put(6, 4) writes 0, 1, 1, 0 in stream order.
  void Put(unsigned value, int bits) {
    for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
  }
  // Bits in reading order, e.g. "1101".
  void Code(const char* bits) {
    for (; *bits; ++bits) Bit(*bits == '1');
  }
  void Bit(unsigned b) {
    // A fresh zero byte is added when the position is a multiple of 8, and later bits are OR-ed
    // into it. Bits that Align skips therefore stay 0.
    if (n_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= std::uint8_t(b << (n_ % 8));
    ++n_;
  }
  // Moves the position up to the next multiple of 8 without adding a byte: 13 becomes 16, and 16
  // stays 16. The next Bit call then starts the new byte.
  void Align() { n_ = (n_ + 7) & ~std::size_t(7); }
  // For marker bytes, which sit on byte boundaries between the bit-packed frames.
  void Byte(unsigned b) {
    Align();
    Put(b, 8);
  }
  Bytes bytes_;

 private:
  std::size_t n_ = 0;
};

struct Header {
  // The base gain is (u + 1) * 8 and each gain index step multiplies it by 1.04 + 0.001 * v. t
  // sets the limit for the first reflection index that picks the excitation code. With all four at
  // 0 a gain index of 0 means a gain of exactly 8.
  int halfBand = 0, t = 0, u = 0, v = 0;
};
// The four fields take 15 bits with no padding, so the frame that follows starts in the last bit
// of the second byte.
void PutHeader(BitWriter& w, const Header& h) {
  w.Put(unsigned(h.halfBand), 1);
  w.Put(unsigned(h.t), 4);
  w.Put(unsigned(h.u), 4);
  w.Put(unsigned(h.v), 6);
}

// Reflection indexes that all mean 0.0: 32 in the first table, 16 in the second.
void PutZeroCoefficients(BitWriter& w, int index0 = 32) {
  w.Put(unsigned(index0), 6);
  for (int i = 1; i < 4; ++i) w.Put(32, 6);
  for (int i = 4; i < 12; ++i) w.Put(16, 5);
}

void PutOnes(BitWriter& w, int n) {
  for (int i = 0; i < n; ++i) w.Bit(1);
}

// Values in the prefix code with its two states.
void PutCoded(BitWriter& w, const std::vector<int>& values) {
  // State 1 means the value just written had a magnitude of 2 or more. The code for large values
  // is then one bit shorter, while that for 1 and -1 is one bit longer.
  int state = 0;
  for (std::size_t i = 0; i < values.size();) {
    // The cap of 70 comes from the count field: 6 bits hold at most 63, and the field stores the
    // run less 7. A longer stretch of zeros is split, so 77 zeros become a run of 70 and one of 7.
    std::size_t run = 0;
    while (i + run < values.size() && values[i + run] == 0 && run < 70) ++run;
    // Runs shorter than 7 have no run code. Their zeros go out one at a time as "00" through the
    // branch below.
    if (run >= 7) {
      // One more leading 1 than the code for magnitudes from 7 up, in either state, so the two
      // cannot be confused.
      PutOnes(w, state == 0 ? 8 : 7);
      w.Put(unsigned(run - 7), 6);
      state = 0;
      i += run;
      continue;
    }
    // v keeps the sign and m selects the branch. i moves on here, while the run branch above
    // advances it by the whole run.
    const int v = values[i++], m = std::abs(v);
    if (m == 0) {
      // Zero has the same code in both states, unlike the other values.
      w.Code("00");
      state = 0;
    } else if (m == 1) {
      // In state 1 a single leading 1 already starts a value of magnitude 2 or more, so 1 and -1
      // need the longer codes that begin with 01.
      w.Code(state == 0 ? (v < 0 ? "01" : "10") : (v < 0 ? "010" : "011"));
      state = 0;
    } else if (m <= 6) {
      // A count of ones, a closing 0, then the sign bit. From state 0 the values 2, -3 give 1101
      // and then, now in state 1, 1100.
      PutOnes(w, state == 0 ? m : m - 1);
      w.Bit(0);
      w.Bit(v > 0);
      state = 1;
    } else {
      // The escape for magnitudes of 7 and up: a fixed number of ones and a 0, then m - 7 more
      // ones, a 0 and the sign. In state 0, 9 is written as 1111111 0 11 0 1.
      PutOnes(w, state == 0 ? 7 : 6);
      w.Bit(0);
      PutOnes(w, m - 7);
      w.Bit(0);
      w.Bit(v > 0);
      state = 1;
    }
  }
}

// This code has just three values, 0, -2 and 2, so any other magnitude would be read back as 2.
// The tests pass only 0 and those two.
void PutPlain(BitWriter& w, const std::vector<int>& values) {
  for (int v : values) w.Code(v == 0 ? "0" : v < 0 ? "10" : "11");
}

struct Subframe {
  // pitchGain is an index from 0 to 15, where 0 switches prediction off and 15 is a gain of
  // exactly 1. gainIndex is the exponent of the header's ratio.
  int lag = 0, pitchGain = 0, gainIndex = 0;
  std::vector<int> values;  // 108, or 54 with the half-band flag
  // Both are written only for half-band frames. phase selects even or odd positions for the 54
  // values. zeroOthers leaves 0 between them, and without it the gaps are interpolated and the
  // gain is halved.
  int phase = 0, zeroOthers = 1;
};

// Writes no header: the caller puts one before the first frame, and later frames follow directly.
// The caller must pass four subframes whose values match the halfBand flag in the header, as
// nothing here checks the counts.
void PutFrame(BitWriter& w, const std::vector<Subframe>& subframes, bool coded, bool halfBand = false) {
  // Index 0 lies below the mode limit and selects the prefix code, while 32 lies above it. Both
  // have to mean a coefficient of 0.0, since tests using either expect the bare excitation as
  // output.
  PutZeroCoefficients(w, coded ? 0 : 32);
  for (const Subframe& s : subframes) {
    w.Put(unsigned(s.lag), 8);
    w.Put(unsigned(s.pitchGain), 4);
    w.Put(unsigned(s.gainIndex), 6);
    if (halfBand) {
      w.Put(unsigned(s.phase), 1);
      w.Put(unsigned(s.zeroOthers), 1);
    }
    (coded ? PutCoded : PutPlain)(w, s.values);
  }
}

std::vector<Subframe> Silent(int values = 108) {
  // With a pitch gain of 0 the lag has no effect, so a test changes only the subframe it is
  // interested in.
  return std::vector<Subframe>(4, Subframe{0, 0, 0, std::vector<int>(std::size_t(values), 0)});
}

std::vector<float> DecodeOnce(const Bytes& data, int length, int option = 0) {
  SndDecoderArgs a = Args(data, length);
  a.option = option;
  Stage s(SND_createDecoder(SND_FMT_SPEECH, a));
  return s.PullAll(length, 256);
}

TEST(SpeechCodec, BothExcitationCodesReadBackTheirValues) {
  EngineHeap heap;
  std::vector<int> coded;
  // Covers both signs of 1 to 7, the escape with several lengths, and 1 right after 30, which
  // needs the longer code of state 1.
  for (int v : {0, -1, 1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 9, -12, 30, 1, 0, -1}) coded.push_back(v);
  coded.insert(coded.end(), 9, 0);    // a zero run
  coded.push_back(-1);                // state 0 again after the run
  coded.insert(coded.end(), 70, 0);   // the longest run
  // The list has 101 values by now, so this adds 7 zeros. The encoder turns the 77 zeros at the
  // end into a run of 70 and a run of 7, the largest and smallest counts the field can hold.
  coded.resize(108, 0);
  std::vector<int> plain;
  for (int i = 0; i < 108; ++i) plain.push_back(i % 3 == 0 ? 0 : i % 3 == 1 ? 2 : -2);
  struct Case {
    const char* name;
    bool coded;
    std::vector<int> values;
  } cases[] = {{"prefix code (first index below the mode limit)", true, coded},
               {"three-value code (first index at the limit)", false, plain}};
  for (const Case& c : cases) {
    BitWriter w;
    PutHeader(w, {});
    auto sub = Silent();
    // Subframes 1 and 3 stay silent, so a decoder that read one bit too many or too few in
    // subframe 0 would show up in the later ones.
    sub[0].values = c.values;
    sub[2].values = c.values;
    PutFrame(w, sub, c.coded);
    const std::vector<float> out = DecodeOnce(w.bytes_, 432);
    ASSERT_EQ(out.size(), 432u) << c.name;
    // All coefficients 0: the output is the excitation, gain 8 (base of u = 0).
    for (int i = 0; i < 108; ++i) {
      ASSERT_EQ(out[std::size_t(i)], 8.0f * float(c.values[std::size_t(i)])) << c.name << " value " << i;
      ASSERT_EQ(out[std::size_t(216 + i)], 8.0f * float(c.values[std::size_t(i)])) << c.name << " value " << i;
      ASSERT_EQ(out[std::size_t(108 + i)], 0.0f) << c.name;
    }
  }
}

TEST(SpeechCodec, ModeLimitComesFromTheHeader) {
  EngineHeap heap;
  // t = 15 gives the limit 17: index 16 still codes, index 17 does not.
  for (int index0 : {16, 17}) {
    BitWriter w;
    PutHeader(w, {0, 15, 0, 0});
    w.Put(unsigned(index0), 6);
    for (int i = 1; i < 4; ++i) w.Put(32, 6);
    for (int i = 4; i < 12; ++i) w.Put(16, 5);
    for (int s = 0; s < 4; ++s) {
      // Lag, pitch gain and gain index are all 0, so one 18-bit field stands for the three.
      w.Put(0, 8 + 4 + 6);
      w.Code(index0 == 16 ? "10" : "11");  // +1 in the prefix code, +2 in the other
      for (int i = 1; i < 108; ++i) w.Code(index0 == 16 ? "00" : "0");
    }
    // Indexes 16 and 17 need not mean a zero coefficient, so samples after the first may carry a
    // filter tail and are left unchecked.
    const std::vector<float> out = DecodeOnce(w.bytes_, 432);
    ASSERT_EQ(out.size(), 432u);
    // The first output is the excitation whatever the coefficients.
    EXPECT_EQ(out[0], index0 == 16 ? 8.0f : 16.0f) << index0;
  }
}

TEST(SpeechCodec, ZeroRunStopsAtTheSubframesEnd) {
  EngineHeap heap;
  BitWriter w;
  PutHeader(w, {});
  PutZeroCoefficients(w, 0);
  // Subframe 0: 105 ones, then a run of 17 zeros where 3 fit.
  w.Put(0, 18);
  for (int i = 0; i < 105; ++i) w.Code("10");
  PutOnes(w, 8);
  // The field stores the run less 7, so 10 means 17 zeros.
  w.Put(10, 6);
  // Subframe 1 starts fresh in state 0: -1 then zeros.
  w.Put(0, 18);
  w.Code("01");
  for (int i = 1; i < 108; ++i) w.Code("00");
  for (int s = 2; s < 4; ++s) {
    w.Put(0, 18);
    for (int i = 0; i < 108; ++i) w.Code("00");
  }
  const std::vector<float> out = DecodeOnce(w.bytes_, 432);
  ASSERT_EQ(out.size(), 432u);
  EXPECT_EQ(out[104], 8.0f);
  EXPECT_EQ(out[105], 0.0f);
  EXPECT_EQ(out[107], 0.0f);
  // Were the 14 surplus zeros carried over, the -1 would not land on the first sample of subframe
  // 1.
  EXPECT_EQ(out[108], -8.0f);
}

TEST(SpeechCodec, GainsFollowTheHeadersBaseAndRatio) {
  EngineHeap heap;
  struct Case {
    int u, v, index;
  } cases[] = {{0, 0, 0}, {3, 20, 63}, {15, 63, 40}, {7, 0, 10}};
  for (const Case& c : cases) {
    BitWriter w;
    PutHeader(w, {0, 0, c.u, c.v});
    auto sub = Silent();
    sub[0].gainIndex = c.index;
    sub[0].values[0] = 2;
    PutFrame(w, sub, false);
    const std::vector<float> out = DecodeOnce(w.bytes_, 432);
    ASSERT_EQ(out.size(), 432u);
    // The leading 2 is the value itself, the one nonzero magnitude of the plain code. For u = 7, v
    // = 0, index 10 this is 2 * 64 * 1.04^10, about 189.5. The bound is relative because the
    // results differ widely in size.
    const double want = 2 * (c.u + 1) * 8.0 * std::pow(1.04 + 0.001 * c.v, c.index);
    EXPECT_NEAR(out[0], want, want * 1e-5) << c.u << " " << c.v << " " << c.index;
  }
}

TEST(SpeechCodec, PitchPredictionRepeatsTheExcitationAtTheLag) {
  EngineHeap heap;
  struct Case {
    const char* name;
    int lag, pitchGain;
    std::vector<int> pulses;  // where the excitation of gain 1 x 8 lands
  } cases[] = {
      {"lag 20, gain 1", 20, 15, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 360, 380, 400, 420}},
      {"lag 100 crosses into the next subframe", 100, 15, {0, 100, 200, 300, 400}},
      {"gain 0 repeats nothing", 50, 0, {0}},
  };
  for (const Case& c : cases) {
    BitWriter w;
    PutHeader(w, {});
    auto sub = Silent();
    // Each subframe carries its own lag, so all four need it for the repeats to run on through the
    // frame.
    for (auto& s : sub) {
      s.lag = c.lag;
      s.pitchGain = c.pitchGain;
    }
    // A single pulse. With lag 20 its later copies come from earlier copies in the same subframe,
    // so prediction has to read values it has just produced.
    sub[0].values[0] = 2;
    PutFrame(w, sub, false);
    const std::vector<float> out = DecodeOnce(w.bytes_, 432);
    ASSERT_EQ(out.size(), 432u);
    std::vector<int> got;
    for (int i = 0; i < 432; ++i)
      if (out[std::size_t(i)] != 0.0f) {
        got.push_back(i);
        // Exactly 16 at each repeat shows that pitch gain index 15 loses nothing from copy to
        // copy.
        EXPECT_EQ(out[std::size_t(i)], 16.0f) << c.name << " at " << i;
      }
    EXPECT_EQ(got, c.pulses) << c.name;
  }
  // A lag beyond the history plays as the longest the history holds.
  std::vector<float> outs[2];
  for (int k = 0; k < 2; ++k) {
    BitWriter w;
    PutHeader(w, {});
    for (int f = 0; f < 2; ++f) {
      auto sub = Silent();
      for (auto& s : sub) s.values[5] = 2;
      // Subframe 0 starts at index 216 of the history, so 216 is the longest lag that stays inside
      // it. A lag of 255 would start 39 values before its beginning.
      sub[0].lag = k == 0 ? 255 : 216;
      sub[0].pitchGain = 15;
      PutFrame(w, sub, false);
    }
    outs[k] = DecodeOnce(w.bytes_, 864);
  }
  EXPECT_EQ(outs[0], outs[1]);
}

// The next frame's pitch prediction reaches back into the 324 values the
// frame before left at the front of the history: a pulse at position 234 of
// one frame (index 450 of the history) lies at index 126 afterwards, so a
// lag of 100 brings it back at position 10.
TEST(SpeechCodec, NextFrameSeesTheMovedExcitation) {
  EngineHeap heap;
  BitWriter w;
  PutHeader(w, {});
  auto first = Silent();
  // Subframe 2, value 18: 2 * 108 + 18 = 234.
  first[2].values[18] = 2;
  PutFrame(w, first, false);
  auto second = Silent();
  second[0].lag = 100;
  second[0].pitchGain = 15;
  PutFrame(w, second, false);
  const std::vector<float> out = DecodeOnce(w.bytes_, 864);
  ASSERT_EQ(out.size(), 864u);
  EXPECT_EQ(out[234], 16.0f);
  std::vector<int> pulses;
  // Just the first subframe of the second frame is scanned, as it is the one with a pitch gain.
  for (int i = 432; i < 540; ++i)
    if (out[std::size_t(i)] != 0.0f) pulses.push_back(i - 432);
  EXPECT_EQ(pulses, std::vector<int>{10});
}

TEST(SpeechCodec, HalfBandFrames) {
  EngineHeap heap;
  std::vector<int> half(54, 0);
  half[10] = 2;
  half[11] = -2;
  for (int zeroOthers : {1, 0})
    for (int phase : {0, 1}) {
      BitWriter w;
      PutHeader(w, {1, 0, 0, 0});
      auto sub = Silent(54);
      // Subframe 1 has full subframes on both sides, and values 10 and 11 lie far enough in for
      // the interpolation to see only zeros beyond them.
      sub[1].values = half;
      sub[1].phase = phase;
      sub[1].zeroOthers = zeroOthers;
      PutFrame(w, sub, false, true);
      const std::vector<float> out = DecodeOnce(w.bytes_, 432);
      ASSERT_EQ(out.size(), 432u);
      const float* x = out.data() + 108;
      // Interpolated subframes play at half the gain, so the placed values come out as 8 and -8
      // instead of 16 and -16.
      const float gain = zeroOthers ? 8.0f : 4.0f;
      const std::string name = "phase " + std::to_string(phase) + (zeroOthers ? " zeroed" : " interpolated");
      // Value i lands at 2 * i + phase, so values 10 and 11 are at 20 and 22, or at 21 and 23.
      EXPECT_EQ(x[20 + phase], 2 * gain) << name;
      EXPECT_EQ(x[22 + phase], -2 * gain) << name;
      const int between = 21 + phase;  // between the two placed values
      if (zeroOthers) {
        EXPECT_EQ(x[between], 0.0f) << name;
      } else {
        // The weights are 0.597, -0.115 and 0.018 for placed values 1, 3 and 5 positions away on
        // either side. Midway between 2 and -2 they cancel.
        EXPECT_NEAR(x[between], gain * 0.59738594f * (2 - 2), 1e-4) << name;
        // Here 2 is one position away and -2 three away. The negative second weight turns that -2
        // into a positive share: 4 * (1.1948 + 0.2292), about 5.70.
        EXPECT_NEAR(x[between - 2], gain * (0.59738594f * 2 + 0.11459156f * 2), 1e-4) << name;
        EXPECT_NEAR(x[between + 2], gain * (-0.59738594f * 2 - 0.11459156f * 2), 1e-4) << name;
        EXPECT_NEAR(x[between - 4], gain * (-0.11459156f * 2 - 0.01803268f * 2), 1e-4) << name;
      }
    }
}

TEST(SpeechCodec, MarkersAndPatches) {
  EngineHeap heap;
  BitWriter w;
  // With option 2 a marker byte comes before each frame. This value announces a patch after the
  // frame, and 0 announces none.
  w.Byte(kAdpcmRawMark);
  PutHeader(w, {});
  auto sub = Silent();
  sub[0].values[12] = 2;
  PutFrame(w, sub, false);
  // The patch is byte-aligned, unlike the frame before it: a 16-bit start, a 16-bit count, then
  // the samples, high byte first.
  w.Align();
  w.Put(0, 8);
  w.Put(10, 8);  // start 10, big-endian
  w.Put(0, 8);
  w.Put(2, 8);   // count 2
  for (int v : {1000, -3}) {
    w.Put(unsigned(v >> 8) & 0xFF, 8);
    w.Put(unsigned(v) & 0xFF, 8);
  }
  w.Byte(0);  // a plain marker, then the next frame
  // No second header is written, because the one after the first marker serves the following
  // frames too.
  auto sub2 = Silent();
  sub2[3].values[0] = -2;
  PutFrame(w, sub2, false);
  const std::vector<float> out = DecodeOnce(w.bytes_, 864, 2);
  ASSERT_EQ(out.size(), 864u);
  EXPECT_EQ(out[10], 1000.0f);
  EXPECT_EQ(out[11], -3.0f);
  // The excitation's own pulse, just past the two patched samples, must survive.
  EXPECT_EQ(out[12], 16.0f);
  EXPECT_EQ(out[432 + 324], -16.0f);
}

TEST(SpeechCodec, DataEndingEarlyGiveSilenceThenTheEnd) {
  EngineHeap heap;
  BitWriter w;
  PutHeader(w, {});
  auto sub = Silent();
  sub[0].values[0] = 2;
  PutFrame(w, sub, false);
  // The length promises far more than the one frame of 432 samples that the data hold.
  SndDecoderArgs a = Args(w.bytes_, 5000);
  Stage s(SND_createDecoder(SND_FMT_SPEECH, a));
  std::vector<float> out(256);
  EXPECT_EQ(s.Pull(out.data(), 256), 256);
  EXPECT_EQ(out[0], 16.0f);
  EXPECT_EQ(s.Pull(out.data(), 256), 256);
  // The second pull covers samples 256 to 511, so the frame ends after index 175. The silence
  // fills only this block, and the next pull reports the end although 5000 samples were announced.
  EXPECT_EQ(out[175], 0.0f);
  EXPECT_EQ(out[176], 0.0f) << "past the one frame";
  EXPECT_EQ(s.Pull(out.data(), 256), -1);
}

TEST(SpeechCodec, LoopPlaysTheHeadThenTheBodyForEver) {
  EngineHeap heap;
  BitWriter head, body;
  head.Byte(0);
  PutHeader(head, {});
  auto a = Silent();
  a[0].values[3] = 2;
  PutFrame(head, a, false);
  body.Byte(0);
  PutHeader(body, {});
  auto b = Silent();
  b[0].values[7] = -2;
  b[0].lag = 1;
  b[0].pitchGain = 7;  // a decaying tail that a fresh header restarts
  PutFrame(body, b, false);
  SndDecoderArgs args = Args(head.bytes_, 2000);
  args.data2 = body.bytes_.data();
  args.data2End = body.bytes_.data() + body.bytes_.size();
  args.loopStart = 100;
  // loopEnd is inclusive, so the body is 432 samples, exactly one frame. The head plays only its
  // first 100 samples, though its frame decodes to 432.
  args.loopEnd = 100 + 431;
  Stage s(SND_createDecoder(SND_FMT_SPEECH, args));
  const std::vector<float> out = s.PullAll(100 + 432 * 3, 200);
  ASSERT_EQ(out.size(), std::size_t(100 + 432 * 3));
  EXPECT_EQ(out[3], 16.0f);
  // Sample 7 of the body, which starts at output 100.
  EXPECT_EQ(out[107], -16.0f);
  for (int pass = 1; pass < 3; ++pass)
    for (int i = 0; i < 432; ++i)
      ASSERT_EQ(out[std::size_t(100 + 432 * pass + i)], out[std::size_t(100 + i)]) << "pass " << pass << " " << i;
}

TEST(SpeechCodec, StreamBuffersSkipTheirFirstByteAndContinue) {
  EngineHeap heap;
  BitWriter first, more;
  first.Byte(0x77);  // skipped
  // u = 1 doubles the base gain to 16, so the pulse of 2 comes out as 32. The second buffer has no
  // header, so this gain has to carry over.
  PutHeader(first, {0, 0, 1, 0});
  auto a = Silent();
  a[0].values[0] = 2;
  for (auto& s : a) {
    s.lag = 50;
    s.pitchGain = 15;
  }
  PutFrame(first, a, false);
  more.Byte(0x77);
  auto b = Silent();
  for (auto& s : b) {
    s.lag = 50;
    s.pitchGain = 15;
  }
  PutFrame(more, b, false);
  SndStreamQueue q;
  SND_streamQueueInit(&q);
  SND_streamQueuePush(&q, first.bytes_.data(), std::uint32_t(first.bytes_.size()), false);
  SND_streamQueuePush(&q, more.bytes_.data(), std::uint32_t(more.bytes_.size()), true);
  SndDecoderArgs args = Args({}, 0);
  args.stream = &q;
  Stage s(SND_createDecoder(SND_FMT_SPEECH, args));
  std::vector<float> out;
  // Four requests of 256 exceed the 864 samples of the two frames, so the last one returns less
  // and only r samples are kept.
  for (int i = 0; i < 4; ++i) {
    std::vector<float> block(256);
    const int r = s.Pull(block.data(), 256);
    ASSERT_GE(r, 0);
    out.insert(out.end(), block.begin(), block.begin() + r);
  }
  ASSERT_EQ(out.size(), 864u);
  // The pulse repeats every 50 samples, on into the continuation buffer
  // (the excitation history of a frame keeps what it moved).
  EXPECT_EQ(out[0], 32.0f);
  EXPECT_EQ(out[400], 32.0f);
  EXPECT_NE(std::count(out.begin() + 432, out.end(), 32.0f), 0);
  std::vector<float> idle(16, 1.0f);
  EXPECT_EQ(s.Pull(idle.data(), 16), 0) << "no buffer waiting: nothing, no end";
}

// ---- synthesis forms -------------------------------------------------------------------------

TEST(SpeechSynthesis, LatticeDirectFormAndScipyAgree) {
  std::mt19937 rng(7);
  // Reflection coefficients below 1 in magnitude keep the filter stable, so the 600 outputs stay
  // bounded.
  std::uniform_real_distribution<float> kd(-0.9f, 0.9f), ed(-1000.0f, 1000.0f);
  float k[kSpeechOrder];
  for (float& x : k) x = kd(rng);
  std::vector<float> e(600);
  for (float& x : e) x = ed(rng);
  std::vector<float> direct(600), lattice(600);
  float memory[kSpeechOrder] = {}, b[kSpeechOrder + 1] = {};
  SpeechSynthDirect(k, e.data(), direct.data(), 300, memory);  // in two calls: the memory carries
  SpeechSynthDirect(k, e.data() + 300, direct.data() + 300, 300, memory);
  SpeechSynthLattice(k, e.data(), lattice.data(), 600, b);
  // The two float forms round differently, so the bound scales with the loudest output rather than
  // with each sample.
  double peak = 0;
  for (float y : lattice) peak = std::max(peak, double(std::fabs(y)));
  for (int i = 0; i < 600; ++i) ASSERT_NEAR(direct[std::size_t(i)], lattice[std::size_t(i)], peak * 1e-4) << i;

  // Placed after the first comparison, so the two forms are checked against each other even on a
  // machine without scipy.
  if (std::system("/usr/bin/python3 -c 'import scipy.signal' 2>/dev/null") != 0) GTEST_SKIP() << "scipy missing";
  TempDir dir;
  {
    // The inner block closes the file before Python reads it. The default stream precision is six
    // significant digits, so scipy works on slightly rounded input and the comparison needs a
    // tolerance.
    std::ofstream f(dir / "in.txt");
    for (float x : k) f << x << " ";
    f << "\n";
    for (float x : e) f << x << " ";
    f << "\n";
  }
  // scipy filters with coefficients that Python derives from the reflection
  // coefficients on its own (the step-up recursion in double precision).
  const std::string script =
      "import sys, numpy as np\n"
      "from scipy.signal import lfilter\n"
      "lines = open(sys.argv[1]).read().split('\\n')\n"
      "k = [float(x) for x in lines[0].split()]\n"
      "e = np.array([float(x) for x in lines[1].split()])\n"
      "a = [k[0]]\n"
      "for m in range(2, 13):\n"
      "    a = [a[j] + k[m-1] * a[m-2-j] for j in range(m-1)] + [k[m-1]]\n"
      "y = lfilter([1.0], [1.0] + a, e)\n"
      "open(sys.argv[2], 'w').write(' '.join(repr(v) for v in y))\n";
  {
    // The recursion in the script is written out for order 12 and must change together with
    // kSpeechOrder. With k = 0.5, 0.2 its first step gives a = 0.5 + 0.2 * 0.5 = 0.6, then 0.2.
    // The temporary stream closes the file at the end of the statement.
    std::ofstream(dir / "f.py") << script;
  }
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "f.py") + "' '" + (dir / "in.txt") + "' '" +
                         (dir / "out.txt") + "'")
                            .c_str()),
            0);
  std::ifstream f(dir / "out.txt");
  std::vector<double> ref;
  for (double v; f >> v;) ref.push_back(v);
  ASSERT_EQ(ref.size(), 600u);
  for (int i = 0; i < 600; ++i) ASSERT_NEAR(lattice[std::size_t(i)], ref[std::size_t(i)], peak * 1e-4) << i;
}

}  // namespace
