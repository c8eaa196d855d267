/*
 * Pins the simulation's random generator to fixed numbers, so that a change in its arithmetic, its
 * tag hashing or its count of draws shows up as a wrong value. The generator's state is shared by
 * the whole process, so a test that draws seeds it first and the draws are then determined.
 * Expected values come from worked constants or from a separate 64-bit model of the steps. The
 * last tests attach trace rings to see what a draw reports, and check that the camera shake leaves
 * the simulation's state alone.
 */
#include "engine/sim/players/ssrand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/util/perf.h"
#include "engine/platform/util/rand.h"

namespace {

TEST(SSRandTest, SeedZeroWorkedValuesAndState) {
  SSRand::Seed(0);
  std::uint32_t st[6];
  SSRand::GetState(st);
  const std::uint32_t seeded[6] = {65, 114, 67, 97, 68, 101};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(st[i], seeded[i]) << i;
  // With no carries a draw is the sum of the six words: 65 + 114 + 67 + 97 + 68 + 101 = 512, then
  // 512 + 447 + 333 + 266 + 169 + 102 = 1829.
  const std::uint32_t draws[8] = {512, 1829, 4927, 11195, 22605, 41818, 6755, 52849};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SSRand::Next("?t", 1), draws[i]) << "draw " << i;
  SSRand::GetState(st);
  // W0 is the last draw; W5 is only counted up, 101 + 8 = 109.
  const std::uint32_t after[6] = {52849, 46094, 15621, 4361, 904, 109};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(st[i], after[i]) << i;
  EXPECT_EQ(SSRand::DrawCount(), 8);
  EXPECT_EQ(SSRand::LastValue(), 52849);
}

TEST(SSRandTest, Seed12345WorkedValues) {
  SSRand::Seed(12345);
  // The seeded words add up to 6 * 12345 + 512 = 74582; the carry out of W0 is dropped, leaving
  // 9046.
  const std::uint32_t draws[4] = {9046, 64468, 40893, 59350};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SSRand::Next("?t", 1), draws[i]) << "draw " << i;
}

// A plain 64-bit model of the steps: any slip in the carries shows here,
// where seeds near 2^32 make the first carries exceed 1.
std::vector<std::uint32_t> ModelDraws(std::uint32_t s, int n) {
  std::uint64_t w[6] = {std::uint64_t{std::uint32_t(s + 65)}, std::uint32_t(s + 114), std::uint32_t(s + 67),
                        std::uint32_t(s + 97), std::uint32_t(s + 68), std::uint32_t(s + 101)};
  std::vector<std::uint32_t> out;
  for (int k = 0; k < n; ++k) {
    // The mask repeats the generator's 32-bit wrap. Seed 0x80000000 gives 0x1000000A9 here, which
    // must become 0xA9 with no carry.
    std::uint64_t t = (w[4] + w[5]) & 0xFFFFFFFFu;
    w[4] = t % 65536;
    std::uint64_t c = t / 65536;
    for (int i = 3; i >= 0; --i) {
      t = (w[i] + c + w[i + 1]) & 0xFFFFFFFFu;
      w[i] = t % 65536;
      c = t / 65536;
    }
    // Counts up like an odometer: the next higher word moves only when this one wraps to 0.
    int i = 5;
    while (i >= 0 && (w[i] = (w[i] + 1) % 65536) == 0) --i;
    out.push_back(static_cast<std::uint32_t>(w[0]));
  }
  return out;
}

TEST(SSRandTest, SeedsNearTopWrapAndFollowTheSteps) {
  for (std::uint32_t s : {0xFFFFFFFFu, 0xFFFFFFC0u, 0xFFFFFF9Bu, 0x80000000u, 0xDEADBEEFu}) {
    SSRand::Seed(static_cast<std::int32_t>(s));
    std::uint32_t st[6];
    SSRand::GetState(st);
    // Seeding keeps the full 32-bit sums; the first draw cuts the words to 16 bits.
    EXPECT_EQ(st[0], s + 65u) << s;
    const auto want = ModelDraws(s, 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(SSRand::Next("?t", 0), want[i]) << "seed " << s << " draw " << i;
  }
}

TEST(SSRandTest, TagHash) {
  struct Case { const char* tag; std::uint32_t hash; };
  const Case cases[] = {
      {"abc", 0x67743u},
      {"abc@@YAHPAHH@Z", 0x67743u},
      {"abc@@", 0x67743u},
  };
  // The first character starts the hash and is also mixed in: 0x61, 0x671, 0x6772, 0x67743.
  for (const auto& c : cases) EXPECT_EQ(SSRand::TagHash(c.tag), c.hash) << c.tag;
  EXPECT_EQ(SSRand::TagHash("?PickFromRandTable@@YAHPAHH@Z"), SSRand::TagHash(SSRAND_TAG(PickFromRandTable)));
  // A single "@" does not end the name.
  EXPECT_NE(SSRand::TagHash("abc"), SSRand::TagHash("abc@d"));
  // A high-bit character widens with its sign.
  EXPECT_EQ(SSRand::TagHash("\xff"), 0xFFFFFFFFu ^ ((0xFFFFFFFFu << 4) | 0xFu));
}

TEST(SSRandTest, SameSeedSameDrawsWhateverTheTags) {
  SSRand::Seed(777);
  std::vector<std::uint32_t> a;
  for (int i = 0; i < 50; ++i) a.push_back(SSRand::Next("?One", i));
  SSRand::Seed(777);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(SSRand::Next("?Other@@Z", 0), a[i]) << i;
}

TEST(SSRandTest, EmptyRangeGivesItsMinimumWithoutADraw) {
  SSRand::Seed(3);
  // Here max is min - 1, the case whose span would be 0.
  EXPECT_EQ(SSRand::NextInRange(5, 4, "?t", 0), 5);
  EXPECT_EQ(SSRand::NextInRange(100, -100, "?t", 0), 100);
  EXPECT_EQ(SSRand::DrawCount(), 0);
}

TEST(SSRandTest, Conveniences) {
  SSRand::Seed(5);
  for (int i = 0; i < 1000; ++i) {
    const int v = SSRand::NextInRange(0, 2, "?t", 0);
    ASSERT_TRUE(v >= 0 && v <= 2) << v;
  }
  SSRand::Seed(0);
  EXPECT_EQ(SSRand::NextInRange(7, 7, "?t", 0), 7);
  EXPECT_EQ(SSRand::DrawCount(), 1);  // min = max still draws
  // The second draw of seed 0, so the one-value range did use up 512.
  EXPECT_EQ(SSRand::Next("?t", 0), 1829u);
  SSRand::Seed(0);
  // The span is 21 and 512 % 21 = 8, so the result is -2.
  EXPECT_EQ(SSRand::NextInRange(-10, 10, "?t", 0), -10 + 512 % 21);
  SSRand::Seed(0);
  // The span wraps to 0, so the draw is added to the minimum without a modulus.
  EXPECT_EQ(SSRand::NextInRange(INT32_MIN, INT32_MAX, "?t", 0), INT32_MIN + 512);

  // NextUnit reaches both ends: find draws of 0 and 65535.
  bool sawZero = false, sawOne = false;
  SSRand::Seed(1);
  for (int i = 0; i < 2000000 && !(sawZero && sawOne); ++i) {
    const float u = SSRand::NextUnit("?t", 0);
    ASSERT_TRUE(u >= 0.0f && u <= 1.0f);
    const std::int32_t raw = SSRand::LastValue();
    if (raw == 0) { EXPECT_EQ(u, 0.0f); sawZero = true; }
    if (raw == 65535) { EXPECT_EQ(u, 1.0f); sawOne = true; }
  }
  EXPECT_TRUE(sawZero && sawOne);

  SSRand::Seed(0);
  // The bounds may descend: the difference is then negative and the result moves down from 10.
  EXPECT_EQ(SSRand::NextFloatInRange(10.0f, 0.0f, "?t", 0), 10.0f + (-10.0f * static_cast<float>(512 / 65535.0)));
}

TEST(SSRandTest, TraceReportsHashValueAndCountAndSeedClearsIt) {
  auto rings = std::make_unique<RandomTraceRings>();
  SSRand::SetTrace(rings.get());
  SSRand::Seed(0);
  SSRand::Next("abc@@x", 0);
  SSRand::Next("?t", 0);
  EXPECT_EQ(rings->Entry(0, 0), 0x67743u);
  // The rings hold tag hash, drawn value and the count before the draw, so the first count is 0.
  EXPECT_EQ(rings->Entry(1, 0), 512u);
  EXPECT_EQ(rings->Entry(2, 0), 0u);
  EXPECT_EQ(rings->Entry(1, 1), 1829u);
  EXPECT_EQ(rings->Entry(2, 1), 1u);
  EXPECT_EQ(rings->Position(0), 2);
  SSRand::Seed(0);
  EXPECT_EQ(rings->Entry(1, 0), 0u);
  EXPECT_EQ(rings->Position(1), 2);  // positions survive seeding
  rings->SetDesynced(true);
  SSRand::Next("?t", 0);
  EXPECT_EQ(rings->Position(1), 2);
  // Tracing must be on again, or the position would stay at 2 without a single write.
  rings->SetDesynced(false);
  for (int i = 0; i < RandomTraceRings::kEntries; ++i) SSRand::Next("?t", 0);
  EXPECT_EQ(rings->Position(2), 2);  // wrapped
  // Detached before the rings are destroyed, as the generator keeps only a raw pointer to them.
  SSRand::SetTrace(nullptr);
}

// The shake is presentation: it repeats from the match seed but never takes
// a draw of the simulation's, however often the camera shakes.
TEST(SSRandTest, CameraShakeDrawsFromThePresentationNotTheSimulation) {
  CameraShake::SetRandom(nullptr);
  SSRand::Seed(4242);
  RAND_seed(4242);
  std::uint32_t simBefore[6], randBefore[6];
  SSRand::GetState(simBefore);
  RAND_getState(randBefore);
  // Only the presentation seed differs between runs, so a changed direction can come from nothing
  // else.
  auto run = [](std::uint32_t seed) {
    PRES_seed(seed);
    CameraShake::Configure(1.0f, 2.0f, 3.0f, 4.0f);
    CameraShake::Init(2.0f);
    return CameraShake::Get();
  };
  const auto a = run(4242);
  const auto b = run(4242);
  EXPECT_EQ(a.directionX, b.directionX);
  EXPECT_EQ(a.directionY, b.directionY);
  const auto c = run(4243);
  EXPECT_TRUE(c.directionX != a.directionX || c.directionY != a.directionY) << "the seed moves the shake";
  std::uint32_t simAfter[6], randAfter[6];
  SSRand::GetState(simAfter);
  RAND_getState(randAfter);
  EXPECT_EQ(SSRand::DrawCount(), 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(simAfter[i], simBefore[i]) << i;
    EXPECT_EQ(randAfter[i], randBefore[i]) << i;
  }
}

}  // namespace
