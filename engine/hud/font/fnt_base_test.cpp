// Tests of the font engine's memory contexts, streams and fixed point.
#include "engine/hud/font/fnt_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/hud/font/fonthost.h"

namespace {

// Counts live hook blocks so that a test sees what a context gives back.
int g_live = 0;
// The count rises on each request, so a g_live of 0 at a test's end means the context gave back
// its own storage as well as its blocks.
void* CountingAlloc(std::size_t n) {
  ++g_live;
  return FontAllocHook(n);
}
void CountingFree(void* p) {
  if (p) --g_live;
  FontFreeHook(p);
}
void* CountingRealloc(void* p, std::size_t n) { return FontReallocHook(p, n); }

class FntBase : public ::testing::Test {
 protected:
  void SetUp() override {
    g_live = 0;
    FNT_setMemoryHooks(CountingAlloc, CountingFree, CountingRealloc);
  }
  void TearDown() override { FNT_setMemoryHooks(nullptr, nullptr, nullptr); }
};

// The pointer is dropped because the context still owns the block and FNT_freeContextAll returns
// it; 0 means that nothing was raised.
std::int32_t Raised(FNT_Context* c, std::size_t size) {
  try {
    FNT_alloc(c, size);
  } catch (const FNT_Raise& e) {
    return e.code;
  }
  return 0;
}

TEST_F(FntBase, TheFiveHundredFirstLiveBlockFailsWithTableFull) {
  std::int32_t e = -1;
  FNT_Context* c = FNT_newContext(&e);
  ASSERT_EQ(e, 0);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(Raised(c, 8), 0) << i;
  // With 500 blocks live, the next request must raise and leave liveCount as it was.
  EXPECT_EQ(Raised(c, 8), FNT_ERR_TABLE_FULL);
  EXPECT_EQ(c->liveCount, 500);
  FNT_freeContextAll(c);
  EXPECT_EQ(g_live, 0);
}

TEST_F(FntBase, DamagedGuardBytesAreRefusedOnFree) {
  FNT_Context* c = FNT_newContext(nullptr);
  auto* p = static_cast<std::uint8_t*>(FNT_alloc(c, 10));
  // The request covers indexes 0 to 9, so index 10 lies just past the caller's part.
  p[10] = 0;  // the first guard byte
  std::int32_t code = 0;
  try {
    FNT_free(c, p);
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BLOCK_DAMAGED);
  EXPECT_EQ(c->stateMarker, FNT_CONTEXT_RAISED);
  // A context marked as raised must still be freeable, because FNT_guard frees it after a throw.
  FNT_freeContextAll(c);
  EXPECT_EQ(g_live, 0);
}

TEST_F(FntBase, AllocationsFailCleanlyWithoutHooks) {
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  std::int32_t e = 0;
  EXPECT_EQ(FNT_newContext(&e), nullptr);
  EXPECT_EQ(e, FNT_ERR_NO_MEMORY);
  EXPECT_EQ(Raised(nullptr, 4), FNT_ERR_NO_CONTEXT);
}

TEST_F(FntBase, ReallocationKeepsTheContentsAndTheSlot) {
  FNT_Context* c = FNT_newContext(nullptr);
  auto* p = static_cast<std::uint8_t*>(FNT_alloc(c, 4));
  std::memcpy(p, "abcd", 4);
  // Growing from 4 to 4000 bytes may move the block, so only q is used from here on.
  auto* q = static_cast<std::uint8_t*>(FNT_realloc(c, p, 4000));
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  EXPECT_EQ(c->liveCount, 1);
  FNT_free(c, q);
  EXPECT_EQ(c->liveCount, 0);
  FNT_destroyContext(c);
  EXPECT_EQ(g_live, 0);
}

TEST_F(FntBase, AScratchBufferInUseHandsOutAPlainBlock) {
  FNT_Context* c = FNT_newContext(nullptr);
  void* a = FNT_scratch(c, 64, FNT_SCRATCH_BITMAP);
  // The first call still holds this index's buffer, so b is a plain block. Releasing b frees it,
  // while releasing a only makes the 64 bytes available again, enough for the 32 asked for later.
  void* b = FNT_scratch(c, 64, FNT_SCRATCH_BITMAP);
  EXPECT_NE(a, b);
  FNT_releaseScratchArea(c, b, FNT_SCRATCH_BITMAP);
  FNT_releaseScratchArea(c, a, FNT_SCRATCH_BITMAP);
  EXPECT_EQ(FNT_scratch(c, 32, FNT_SCRATCH_BITMAP), a);  // large enough: reused
  FNT_destroyContext(c);
  EXPECT_EQ(g_live, 0);
}

TEST_F(FntBase, ATenByteReadFromASixByteStreamGivesSixBytesAndFourZeros) {
  FNT_Context* c = FNT_newContext(nullptr);
  const std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  FNT_Stream* s = FNT_openMemoryStream(data, c, 6, nullptr);
  std::uint8_t out[10];
  // The 0xEE fill proves that the zeros in the last four bytes were written by the read.
  std::memset(out, 0xEE, sizeof out);
  FNT_readBytes(s, out, 10);
  const std::uint8_t want[10] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, want, 10), 0);
  std::int32_t code = 0;
  try {
    // A byte read that begins before the end is padded, but one that begins at the end raises at
    // once, without FNT_checkStream.
    FNT_readBytes(s, out, 1);  // starts at the end
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BAD_FONT);
  FNT_freeContextAll(c);
}

TEST_F(FntBase, ReadsPastTheEndGiveZerosAndTheNextCheckRaises) {
  FNT_Context* c = FNT_newContext(nullptr);
  const std::uint8_t data[3] = {0x12, 0x34, 0x56};
  FNT_Stream* s = FNT_openMemoryStream(data, c, 3, nullptr);
  EXPECT_EQ(FNT_readU32(s), 0x12345600u);
  EXPECT_EQ(FNT_readU16(s), 0u);
  std::int32_t code = 0;
  try {
    FNT_checkStream(s);
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BAD_FONT);
  // A sub-stream that leaves its parent is refused.
  code = 0;
  try {
    // The window would end at 2 + 2 = 4, past the parent's 3 bytes.
    FNT_openSubStream(s, 2, 2, false);
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BAD_FONT);
  FNT_freeContextAll(c);
}

TEST_F(FntBase, VarUIntReadsSevenBitGroupsLowFirst) {
  FNT_Context* c = FNT_newContext(nullptr);
  // 0x96 carries the continuation bit and the group 22; 0x01 adds 1 << 7, so 22 + 128 = 150. 0x7F
  // stands alone as 127. The rest runs past the five groups that a 32-bit value can need.
  const std::uint8_t data[] = {0x96, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  FNT_Stream* s = FNT_openMemoryStream(data, c, sizeof data, nullptr);
  EXPECT_EQ(FNT_readVarUInt(s), 150u);
  EXPECT_EQ(FNT_readVarUInt(s), 127u);
  std::int32_t code = 0;
  try {
    FNT_readVarUInt(s);  // six groups
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BAD_FONT);
  FNT_freeContextAll(c);
}

TEST(FntFixed, SineOfDegrees) {
  // Exact values pin the approximation's own results: 30 degrees gives 32767, one below a true
  // half, and 91 degrees gives the full 65536.
  EXPECT_EQ(FNT_fixSinDeg(30 * 65536), 32767);
  EXPECT_EQ(FNT_fixSinDeg(90 * 65536), 65536);
  EXPECT_EQ(FNT_fixSinDeg(91 * 65536), 65536);
  EXPECT_EQ(FNT_fixSinDeg(-1), 2);
  for (int d = 0; d <= 90; d += 5)
    EXPECT_NEAR(FNT_fixSinDeg(d * 65536) / 65536.0, std::sin(d * M_PI / 180), 0.001) << d;
}

TEST(FntFixed, ProductsAndQuotients) {
  // The third case divides 1 by -3: -21845.33 in units of 1/65536 becomes -21845, so quotients are
  // cut toward zero.
  struct Case {
    FNT_Fixed a, b, mul, div;
  } cases[] = {
      {3 * 65536, 2 * 65536, 6 * 65536, 98304},
      {-3 * 65536, 2 * 65536, -6 * 65536, -98304},
      {65536, -3 * 65536, -3 * 65536, -21845},
      {1, 1, 0, 65536},
      {-1, 65536, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FNT_fixMul(c.a, c.b), c.mul) << c.a << " " << c.b;
    EXPECT_EQ(FNT_fixDiv(c.a, c.b), c.div) << c.a << " " << c.b;
  }
  // In 26.6, 128 is 2.0 and -96 is -1.5, so the product -3.0 is -192. In the 2.14 factors below,
  // 0x4000 is 1.0.
  EXPECT_EQ(FNT_mul26Dot6(128, -96), -192);
  EXPECT_EQ(FNT_mul2Dot14(1000, 0x4000), 1000);
  EXPECT_EQ(FNT_mul2Dot14(1000, -0x2000), -500);
  EXPECT_EQ(FNT_mul2Dot14(3 << 16, 0x2000), 3 << 15);
  std::int32_t code = 0;
  try {
    FNT_fixDiv(1, 0);
  } catch (const FNT_Raise& e) {
    code = e.code;
  }
  EXPECT_EQ(code, FNT_ERR_BAD_FONT);
}

TEST(FntFixed, LengthsAndIntersections) {
  // Three steps of the iteration, truncating: within a few 1/65536.
  EXPECT_NEAR(FNT_vectorLength(3 * 65536, -4 * 65536), 5 * 65536, 4);
  EXPECT_EQ(FNT_vectorLength(0, -7), 7);
  EXPECT_NEAR(FNT_vectorLength(65536, 65536), 92682, 2);
  std::int32_t x = 0, y = 0;
  FNT_intersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0}, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // The midpoint of (10, 0) and (0, 4) is (5, 2).
  FNT_intersectLines({0, 0}, {10, 0}, {0, 4}, {10, 4}, &x, &y);  // parallel: midpoint of p2 and p3
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
}

}  // namespace
