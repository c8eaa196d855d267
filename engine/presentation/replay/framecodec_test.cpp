// Tests of the highlight ring's frame codec.
#include "engine/presentation/replay/framecodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/util/rand.h"

namespace {

// Round-trips pairs of packed snapshots through the frame codec and checks both the symbols chosen
// and the words that come back. Each test encodes a difference, then counts its symbols or applies
// the frame to a copy of the starting words, and two of them also undo it. The last test damages a
// good frame in one way at a time and expects a refusal that leaves the words as they were. Words
// supplies the equal-valued starting snapshots.
std::vector<std::uint32_t> Words(std::uint32_t fill) { return std::vector<std::uint32_t>(REPLAY_packedWords, fill); }

}  // namespace

TEST(FrameCodecTest, AllUnchangedIsThreeRunsOf255AndOneOf212) {
  auto const a = Words(7);
  std::uint8_t frame[REPLAY_maxFrameBytes];
  int const len = REPLAY_encodeFrame(a.data(), a.data(), frame);
  ReplaySymbolCount c;
  ASSERT_TRUE(REPLAY_countSymbols(frame, std::size_t(len), &c));
  // 977 unchanged words split into full runs first: 3 * 255 = 765, which leaves 212 for the
  // fourth.
  ASSERT_EQ(c.runCount, 4);
  EXPECT_EQ(c.runs[0], 255);
  EXPECT_EQ(c.runs[1], 255);
  EXPECT_EQ(c.runs[2], 255);
  EXPECT_EQ(c.runs[3], 212);
  EXPECT_EQ(len % 2, 0);
}

TEST(FrameCodecTest, SymbolBoundaries) {
  // Each pair sits on an edge between two symbols: 254 is the last difference coded as 2 and 255
  // the first coded as 3. The negative classes reach one further, so -256 is still symbol 5.
  struct Case {
    std::int32_t d;
    int symbol;
  } const cases[] = {{1, 2},      {254, 2},       {255, 3},      {65534, 3},     {65535, 4},
                     {16777215, 4}, {16777216, 8}, {-1, 5},      {-256, 5},      {-257, 6},
                     {-65536, 6},  {-65537, 7},    {-16777216, 7}, {-16777217, 8}, {INT32_MIN, 8}};
  for (const Case& k : cases) {
    auto const a = Words(1000);
    auto b = a;
    // The unsigned addition wraps, so INT32_MIN is as valid a difference as 1.
    b[500] = a[500] + std::uint32_t(k.d);
    std::uint8_t frame[REPLAY_maxFrameBytes];
    int const len = REPLAY_encodeFrame(a.data(), b.data(), frame);
    ReplaySymbolCount c;
    ASSERT_TRUE(REPLAY_countSymbols(frame, std::size_t(len), &c)) << k.d;
    EXPECT_EQ(c.counts[k.symbol], 1) << k.d;
    auto w = a;
    ASSERT_TRUE(REPLAY_decodeFrame(frame, std::size_t(len), w.data(), false));
    EXPECT_EQ(w, b) << k.d;
    ASSERT_TRUE(REPLAY_decodeFrame(frame, std::size_t(len), w.data(), true));
    EXPECT_EQ(w, a) << k.d;
  }
}

TEST(FrameCodecTest, RandomFramesRoundTripBothWays) {
  AddCarryRandom r;
  r.Seed(99);
  std::vector<std::uint32_t> snap = Words(0);
  std::vector<std::vector<std::uint32_t>> history {snap};
  std::vector<std::vector<std::uint8_t>> frames;
  for (int f = 0; f < 200; ++f) {
    auto next = snap;
    int const changes = int(r.Next() % 300);
    for (int k = 0; k < changes; ++k) {
      std::uint32_t const i = r.Next() % REPLAY_packedWords;
      // A random power of two sets the size of the change, so small and large difference classes
      // all turn up. With scale 256 the change lies in -128..127, and with scale 1 it is zero.
      std::uint32_t const scale = 1u << (r.Next() % 32);
      next[i] += r.Next() % scale - scale / 2;
    }
    std::vector<std::uint8_t> frame(REPLAY_maxFrameBytes);
    int const len = REPLAY_encodeFrame(snap.data(), next.data(), frame.data());
    ASSERT_LE(len, REPLAY_maxFrameBytes);
    frame.resize(std::size_t(len));
    frames.push_back(frame);
    history.push_back(next);
    snap = next;
  }
  auto w = history[0];
  for (std::size_t f = 0; f < frames.size(); ++f) {
    ASSERT_TRUE(REPLAY_decodeFrame(frames[f].data(), frames[f].size(), w.data(), false));
    ASSERT_EQ(w, history[f + 1]) << f;
  }
  // Undoing must run newest first, since each frame holds only the difference to the snapshot just
  // before it.
  for (std::size_t f = frames.size(); f-- > 0;) {
    ASSERT_TRUE(REPLAY_decodeFrame(frames[f].data(), frames[f].size(), w.data(), true));
    ASSERT_EQ(w, history[f]) << f;
  }
  // The largest frame: every word changes by a whole-word difference.
  auto a = Words(0), b = Words(0x80000000u);
  std::vector<std::uint8_t> big(REPLAY_maxFrameBytes);
  EXPECT_LE(REPLAY_encodeFrame(a.data(), b.data(), big.data()), REPLAY_maxFrameBytes);
}

TEST(FrameCodecTest, InconsistentFramesAreRefusedAndChangeNothing) {
  auto const a = Words(5);
  auto b = a;
  // Every third word changes by a multiple of 977, up to 975 * 977 = 952575; word 0 gets a zero
  // change and stays equal.
  for (int i = 0; i < REPLAY_packedWords; i += 3) b[std::size_t(i)] += std::uint32_t(i * 977);
  std::vector<std::uint8_t> good(REPLAY_maxFrameBytes);
  int const len = REPLAY_encodeFrame(a.data(), b.data(), good.data());
  good.resize(std::size_t(len));
  struct Case {
    const char* what;
    void (*spoil)(std::vector<std::uint8_t>&);
  } const cases[] = {
      {"length past the bytes given", [](std::vector<std::uint8_t>& f) { f[0] = std::uint8_t(f[0] + 2); }},
      {"odd length", [](std::vector<std::uint8_t>& f) { f[0] |= 1; }},
      {"code offset past the end", [](std::vector<std::uint8_t>& f) { f[2] = 0xfe, f[3] = 0x7f; }},
      {"code offset below the header", [](std::vector<std::uint8_t>& f) { f[2] = 2, f[3] = 0; }},
      {"back link differs", [](std::vector<std::uint8_t>& f) { f[f.size() - 2] ^= 2; }},
      {"codes cut short", [](std::vector<std::uint8_t>& f) {
         // Both copies of the length are rewritten to the shorter value, so the length and back
         // link checks pass and the refusal has to come from the codes.
         int const L = int(f.size()) - 40;
         f[0] = std::uint8_t(L & 0xff), f[1] = std::uint8_t(L >> 8);
         f[std::size_t(L - 2)] = f[0], f[std::size_t(L - 1)] = f[1];
       }},
      {"a code offset that starves the values", [](std::vector<std::uint8_t>& f) { f[2] = 8, f[3] = 0; }},
  };
  for (const Case& c : cases) {
    auto frame = good;
    c.spoil(frame);
    auto w = a;
    EXPECT_FALSE(REPLAY_decodeFrame(frame.data(), frame.size(), w.data(), false)) << c.what;
    EXPECT_EQ(w, a) << c.what;
  }
  // A run that would pass the last word.
  auto all = Words(1);
  std::uint8_t frame[REPLAY_maxFrameBytes];
  int const n = REPLAY_encodeFrame(all.data(), all.data(), frame);
  // Value bytes start at 4 and each run takes one, so byte 7 is the fourth run. 765 + 213 = 978
  // would pass the last word by one.
  frame[4 + 3] = 213;  // the last run: 212 -> 213
  auto w = all;
  EXPECT_FALSE(REPLAY_decodeFrame(frame, std::size_t(n), w.data(), false));
  EXPECT_FALSE(REPLAY_decodeFrame(frame, 7, w.data(), false));
  EXPECT_FALSE(REPLAY_decodeFrame(nullptr, 100, w.data(), false));
}
