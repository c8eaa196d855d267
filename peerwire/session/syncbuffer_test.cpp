#include "peerwire/session/syncbuffer.h"

#include "peerwire/net/ssaddress.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Ring : ::testing::Test {
  void SetUp() override {
    b.Create(16, 4, 1);
    for (int s = 0; s < 8; ++s) b.SetWaitedAll(s, true);
  }
  void StoreAll(std::uint32_t id, std::uint8_t v) {
    std::uint8_t in[16];
    std::memset(in, v, sizeof in);
    for (int s = 0; s < 8; ++s) ASSERT_EQ(b.Store(id, s, in), S_OK);
  }
  SSSyncBuffer b;
};

TEST_F(Ring, SlotsUpToTheFrameEndAreStoredAndComplete) {
  std::uint8_t in[16] = {7};
  EXPECT_NE(b.Store(0, 8, in), S_OK);   // would end past byte 128
  EXPECT_NE(b.Store(0, 32, in), S_OK);
  StoreAll(0, 1);
  EXPECT_TRUE(b.IsComplete(0));
  std::uint8_t out[16];
  EXPECT_EQ(b.CopySlot(0, 7, out, 16), 16);
  EXPECT_EQ(out[15], 1);
}

TEST_F(Ring, StoresOutsideTheWindowAreRefused) {
  StoreAll(3, 3);
  std::uint8_t in[16] = {9};
  // 515 shares frame 3's record, and frame 3 is still to be consumed.
  EXPECT_NE(b.Store(515, 0, in), S_OK);
  std::uint8_t out[16];
  ASSERT_EQ(b.CopySlot(3, 0, out, 16), 16);
  EXPECT_EQ(out[0], 3);
  // Once frames up to 3 are consumed, 515 may recycle it, and a late store
  // for 3 no longer lands in 515.
  b.syncId = 4;
  ASSERT_EQ(b.Store(515, 0, in), S_OK);
  std::uint8_t late[16] = {1};
  EXPECT_NE(b.Store(3, 1, late), S_OK);
  EXPECT_FALSE(b.HasSlot(515, 1));
}

TEST_F(Ring, NextDuringFillGivesNoFrameAndReadyCountsDown) {
  std::uint8_t frame[128];
  int length = 0;
  EXPECT_EQ(b.ReadyCount(), 4);
  EXPECT_EQ(b.Next(frame, sizeof frame, length), S_OK);
  EXPECT_EQ(length, -1);
  std::uint8_t in[16] = {};
  for (int k = 0; k < 5; ++k) b.StoreLocal(0, in);
  EXPECT_EQ(b.Buffered(), 4u);
  // Frame 0 waits for the seven other sessions.
  EXPECT_NE(b.Next(frame, sizeof frame, length), S_OK);
  for (int s = 1; s < 8; ++s) b.Store(0, s, in);
  EXPECT_EQ(b.Next(frame, sizeof frame, length), S_OK);
  EXPECT_EQ(length, 128);
  EXPECT_EQ(b.syncId.load(), 1u);
}

TEST_F(Ring, StepMovesOneFrameTowardTheTarget) {
  struct Case { std::uint32_t size, target; int result; std::uint32_t after; };
  for (Case c : {Case{4, 3, 2, 4}, Case{5, 4, 2, 4}, Case{4, 6, 1, 5}, Case{50, 60, 1, 50}, Case{7, 7, 0, 7}}) {
    b.bufferSize = c.size;
    b.targetSize = c.target;
    EXPECT_EQ(b.Step(), c.result);
    EXPECT_EQ(b.bufferSize.load(), c.after);
  }
  b.SetTarget(99);
  EXPECT_EQ(b.targetSize.load(), 50u);
}

TEST_F(Ring, UnwaitedSessionsCompleteAFrameAtOnce) {
  for (int s = 0; s < 8; ++s) b.SetWaitedAll(s, false);
  std::uint8_t in[16] = {};
  ASSERT_EQ(b.Store(0, 31 /* refused: past 128 */, in), SS_FAIL);
  ASSERT_EQ(b.Store(1, 0, in), S_OK);
  EXPECT_TRUE(b.IsComplete(1));
}

TEST_F(Ring, PollReportsAStallAtMostOnceEvery100Ms) {
  std::uint8_t in[16] = {};
  for (int k = 0; k < 5; ++k) b.StoreLocal(0, in);
  int missing = -1;
  b.lastConsumeTime = 0;
  EXPECT_EQ(b.WaitNext(missing, 0), 3);
  EXPECT_EQ(b.WaitNext(missing, 0), 2);
  EXPECT_EQ(b.MissingMask() & 0xFFu, 0xFEu);
}

}  // namespace
