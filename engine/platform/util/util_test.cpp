#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/util/allocator.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/util/strings.h"

namespace {

TEST(Rand, SeedZeroGivesFixedSequence) {
  // Values computed from the generator's definition by an independent model.
  RAND_seed(0);
  EXPECT_EQ(RAND_next(), 0x559a51edu);
  EXPECT_EQ(RAND_next(), 0x274ea7f5u);
  EXPECT_EQ(RAND_next(), 0xe827f7e0u);
  RAND_seed(12345);
  EXPECT_EQ(RAND_next(), 0x559b7343u);
  EXPECT_EQ(RAND_next(), 0x27529ca2u);
}

TEST(Rand, CountRipplesOnlyThroughWrappedWords) {
  const std::uint32_t start[6] = {1, 2, 3, 5, 0xffffffffu, 0xffffffffu};
  RAND_setState(start);
  EXPECT_EQ(RAND_next(), 0xbu);
  std::uint32_t w[6];
  RAND_getState(w);
  const std::uint32_t expect[6] = {0xb, 0xa, 0x8, 0x4, 0xffffffffu, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], expect[i]) << i;
}

TEST(TurnTrig, KnownAngles) {
  EXPECT_EQ(MATH_atan2Turns(0, -1), 0.5f);
  EXPECT_EQ(MATH_atan2Turns(1, 0), 0.25f);
  EXPECT_EQ(MATH_atan2Turns(0, 1), 0.0f);
  EXPECT_EQ(MATH_atan2Turns(-1, 0), -0.25f);
  EXPECT_NEAR(MATH_sinTurns(0.25f), 1.0f, 1e-7);
  EXPECT_NEAR(MATH_cosTurns(0.5f), -1.0f, 1e-7);
  EXPECT_NEAR(MATH_tanTurns(0.125f), 1.0f, 1e-6);
  float s, c;
  MATH_sinCosTurns(1.0f / 12, &s, &c);
  EXPECT_NEAR(s, 0.5f, 1e-6);
  EXPECT_NEAR(c, std::sqrt(3.0f) / 2, 1e-6);
  EXPECT_EQ(MATH_sqrt(16.0f), 4.0f);
}

TEST(EngMath, TurnsAndRounding) {
  struct {
    float in, wrap;
  } wraps[] = {{0.5f, -0.5f}, {-0.5f, -0.5f}, {1.25f, 0.25f}, {-1.75f, 0.25f}, {0.49f, 0.49f}, {3.0f, 0.0f}};
  for (auto& c : wraps) EXPECT_EQ(MATH_wrapTurns(c.in), c.wrap) << c.in;
  EXPECT_EQ(MATH_absWrappedTurns(0.75f), 0.25f);
  EXPECT_EQ(MATH_absWrappedTurns(-0.5f), 0.5f);
  EXPECT_EQ(MATH_absWrappedTurns(-1.25f), 0.25f);
  EXPECT_EQ(MATH_roundToMultiple(-2.5f, 1), -3.0f);
  EXPECT_EQ(MATH_roundToMultiple(0.24f, 0.5f), 0.0f);
  EXPECT_EQ(MATH_roundToMultiple(0.25f, 0.5f), 0.5f);
  EXPECT_EQ(MATH_roundToMultiple(0.0f, 0.5f), 0.0f);
  EXPECT_EQ(MATH_approxLength2D(3, -4), 5.5f);
  EXPECT_EQ(MATH_abs(-2.0f), 2.0f);
  EXPECT_EQ(MATH_distanceXZ({0, 100, 0}, {3, -7, 4}), 5.0f);
  EXPECT_EQ(MATH_length2(3, -4), 5.0f);
  // A step toward the target, at most maxStep, never past it.
  EXPECT_EQ(MATH_stepTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(MATH_stepTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(MATH_stepTowards(0, 2, 3), 2.0f);
  EXPECT_EQ(MATH_stepTowards(5, 5, 3), 5.0f);
  COORD3 v{3, 0, 4};
  v.SetLength(10);
  EXPECT_FLOAT_EQ(v.x, 6);
  EXPECT_FLOAT_EQ(v.z, 8);
}

template <typename S, typename Ch>
void CheckInlineLimit(int inlineMax) {
  std::basic_string<Ch> fits(std::size_t(inlineMax), Ch('a'));
  std::basic_string<Ch> over(std::size_t(inlineMax) + 1, Ch('b'));
  S a(fits.c_str()), b(over.c_str());
  EXPECT_TRUE(a.IsInline());
  EXPECT_FALSE(b.IsInline());
  EXPECT_EQ(a.capacity(), inlineMax);
  EXPECT_EQ(b.size(), inlineMax + 1);
  // Swapping inline with heap: each keeps a valid pointer of its own.
  a.Swap(b);
  EXPECT_FALSE(a.IsInline());
  EXPECT_TRUE(b.IsInline());
  EXPECT_EQ(std::basic_string<Ch>(a.c_str()), over);
  EXPECT_EQ(std::basic_string<Ch>(b.c_str()), fits);
  S c;
  c.Assign(a);
  EXPECT_EQ(std::basic_string<Ch>(c.c_str()), over);
  c.Assign(b);
  EXPECT_TRUE(c.IsInline());
  S d(c);
  S e(std::move(d));
  EXPECT_EQ(std::basic_string<Ch>(e.c_str()), fits);
}

TEST(InlineStrings, InlineUpToTheBufferThenHeap) {
  CheckInlineLimit<InlineString, char>(63);
  CheckInlineLimit<InlineWString, char16_t>(63);
  CheckInlineLimit<ShortString, char>(15);
  InlineString empty;
  EXPECT_EQ(empty.capacity(), 63);
  ShortString none(nullptr);
  EXPECT_EQ(none.size(), 0);
  EXPECT_EQ(none.capacity(), 0);
  ShortString defaulted;
  EXPECT_EQ(defaulted.capacity(), 15) << "the default holds its inline room";
  EXPECT_TRUE(defaulted.IsInline());
  // Up to its capacity a default string takes text without growing.
  const char* fifteen = "abcdefghijklmno";
  defaulted.Append(fifteen, fifteen + 15);
  EXPECT_EQ(defaulted.capacity(), 15);
  EXPECT_TRUE(defaulted.IsInline());
}

TEST(InlineStrings, EraseMovesTailAndZeroesTheRest) {
  InlineWString w(u"hello world");
  const char16_t* at = w.Erase(5, 11);
  EXPECT_EQ(at, w.c_str() + 5);
  EXPECT_EQ(std::u16string(w.c_str()), u"hello");
  EXPECT_EQ(w.size(), 5);
  w.Erase(0, 1);
  EXPECT_EQ(std::u16string(w.c_str()), u"ello");
  EXPECT_EQ(w.c_str()[4], 0);
  w.Erase(3, 100);  // clamped
  EXPECT_EQ(std::u16string(w.c_str()), u"ell");
  w.Clear();
  EXPECT_EQ(w.size(), 0);
}

TEST(StringFormat, BoundedDestinations) {
  char d[256];
  std::memset(d, 'z', sizeof(d));
  STR_format25(d, "%s", std::string(100, 'x').c_str());
  EXPECT_EQ(std::strlen(d), 24u);
  EXPECT_EQ(d[25], 'z');
  STR_format64(d, "%d-%s", 7, "ok");
  EXPECT_STREQ(d, "7-ok");
  STR_copy256(d, std::string(300, 'y').c_str());
  EXPECT_EQ(std::strlen(d), 255u);
}

TEST(Allocators, ReferenceCountsAndNames) {
  GW::Allocator::AudioAllocator audio;
  GW::Allocator::Attribute tag{GW::Allocator::ATTRIBUTE_NAME, "Bank", nullptr};
  GW::Allocator::Attribute other{7, nullptr, &tag};
  void* p = audio.Alloc(32, &other);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(audio.LastName(), "Bank");
  audio.Free(p);
  EXPECT_EQ(audio.AddRef(), 1);
  EXPECT_EQ(audio.Release(), 0);
  EXPECT_EQ(audio.Release(), -1);  // never destroys itself

  auto* heap = new OrbaZorvakAllocator;  // starts with one reference
  EXPECT_EQ(heap->AddRef(), 2);
  EXPECT_EQ(heap->Release(), 1);
  EXPECT_EQ(heap->Release(), 0);  // destroyed here (LeakSanitizer checks)
  OrbaZorvakAllocator& s = OrbaZorvakAllocator::Static();
  s.AddRef();
  s.Release();
  s.Release();  // the static one survives
  EXPECT_EQ(&s, &OrbaZorvakAllocator::Static());
}

}  // namespace

#include "engine/platform/util/perf.h"

namespace {

std::int64_t StuckCounter() { return 42; }

TEST(Perf, CounterWaitsAndGivesUpOnAStuckCounter) {
  EXPECT_GT(PERF_frequency(), 0);
  std::int64_t a = PERF_counter();
  std::uint32_t waited = PERF_waitTicks(std::uint32_t(PERF_frequency() / 1000), 0);  // 1 ms
  EXPECT_GE(waited, std::uint32_t(PERF_frequency() / 1000));
  EXPECT_GT(PERF_counter(), a);
  PERF_setCounterForTesting(StuckCounter);
  EXPECT_EQ(PERF_waitTicks(100, 0), 0u);  // returns after a million equal readings
  PERF_setCounterForTesting(nullptr);
}

std::uint32_t g_draws[2];
int g_drawCount = 0;
std::uint32_t FakeRandom(const char*) { return g_draws[g_drawCount++ % 2]; }

TEST(CameraShakeTest, ConfigureInitAndApply) {
  const auto& s = CameraShake::Get();
  std::uint32_t bits;
  std::memcpy(&bits, &s.startAmplitude, 4);
  EXPECT_EQ(bits, 0x3CF5CF26u);
  EXPECT_EQ(s.startFrequency, 1.0f);
  EXPECT_EQ(s.endFrequency, 30.0f);
  CameraShake::SetRandom(FakeRandom);
  g_draws[0] = 1000;  // x = 0 -> 0.1
  g_draws[1] = 1500;  // y = 0.5
  CameraShake::Init(2.0f);
  EXPECT_FLOAT_EQ(s.startAmplitude, 0.36f);
  EXPECT_FLOAT_EQ(s.directionX * s.directionX + s.directionY * s.directionY, 1.0f);
  EXPECT_FLOAT_EQ(s.directionY / s.directionX, 5.0f);
  float camera[12] = {};
  CameraShake::Apply(camera, 0.5f, 1.0f);
  float f = 1.0f * 0.5f + 30.0f * 0.5f, a = 0.36f * 0.5f;
  EXPECT_FLOAT_EQ(s.offset, std::sin(0.5f * f) * a);
  EXPECT_FLOAT_EQ(camera[10], s.offset * s.directionX);
  EXPECT_FLOAT_EQ(camera[11], s.offset * s.directionY);
  CameraShake::Configure(1.0f, 30.0f, 0.030006003f, 0.0f);
  CameraShake::SetRandom(nullptr);
}

}  // namespace
