// The notice board on a clock of the test's own: slots, busy notices, the
// expiry boundary, the unsigned comparison and clearing on read.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/notice/noticeboard.h"

namespace {

std::uint32_t g_noticeNow = 0;
std::uint32_t NoticeTestClock() { return g_noticeNow; }

std::u16string NoticeText(const InlineWString& s) { return std::u16string(s.c_str(), std::size_t(s.size())); }

class notice_board_Slots : public ::testing::Test {
 protected:
  NoticeBoard& board = NoticeBoard::Get();
  void SetUp() override {
    g_noticeNow = 5000;
    board.SetClock(NoticeTestClock);
    board.Clear();
  }
  void TearDown() override {
    board.Clear();
    board.SetClock(nullptr);
  }
};

TEST_F(notice_board_Slots, ANoticeOf1000MsIsCurrentAtItsEndAndGoneAMillisecondLater) {
  ASSERT_TRUE(board.SetNotice("saved", 1000));
  g_noticeNow = 6000;
  const NoticeSlot* c = board.CurrentC();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(NoticeText(c->first), u"saved");
  EXPECT_EQ(c->words[0], -1);
  g_noticeNow = 6001;
  EXPECT_EQ(board.CurrentC(), nullptr);
  // The reader cleared it: a new notice is taken.
  EXPECT_TRUE(board.SetNotice("again", 1000));
}

TEST_F(notice_board_Slots, ASecondNoticeWhileOneIsShownIsRefused) {
  ASSERT_TRUE(board.SetNotice("first", 1000));
  g_noticeNow = 5500;
  EXPECT_FALSE(board.SetNotice("second", 1000));
  EXPECT_EQ(NoticeText(board.CurrentC()->first), u"first");
  // Busy until a reader finds it expired, even past its time.
  g_noticeNow = 9000;
  EXPECT_FALSE(board.SetNotice("third", 1000));
  EXPECT_EQ(board.CurrentC(), nullptr);
  EXPECT_TRUE(board.SetNotice("third", 1000));
}

TEST_F(notice_board_Slots, TheTimedMessageFallsBackToTheStandingOne) {
  EXPECT_EQ(board.CurrentA(), nullptr);
  ASSERT_TRUE(board.SetMessage("standing", -1, 7));
  ASSERT_TRUE(board.SetMessage("timed \xED\x95\x9C", 200, 3));
  const NoticeSlot* a = board.CurrentA();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(NoticeText(a->first), u"timed \uD55C") << "UTF-8 stored as UTF-16";
  EXPECT_EQ(a->extra, 3);
  EXPECT_EQ(a->image, 1);
  g_noticeNow = 5201;
  a = board.CurrentA();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(NoticeText(a->first), u"standing");
  EXPECT_EQ(a->image, 0);
  g_noticeNow = 900000;
  EXPECT_EQ(NoticeText(board.CurrentA()->first), u"standing") << "stays until replaced";
  // No text empties the slot and answers false.
  EXPECT_FALSE(board.SetMessage(nullptr, -1, 0));
  EXPECT_EQ(board.CurrentA(), nullptr);
  EXPECT_FALSE(board.SetMessage(nullptr, 100, 0));
}

TEST_F(notice_board_Slots, TheTwoLineNoticeStays9Seconds) {
  board.SetTwoLine("one", "two");
  g_noticeNow = 5000 + 9000;
  const NoticeSlot* d = board.CurrentD();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(NoticeText(d->second), u"two");
  g_noticeNow = 5000 + 9001;
  EXPECT_EQ(board.CurrentD(), nullptr);
}

TEST_F(notice_board_Slots, TheExpiryComparisonIsUnsigned32Bit) {
  // Set just before the counter wraps: start + duration wraps to a small
  // value, which the unsigned comparison finds below now.
  g_noticeNow = 0xFFFFFF00u;
  ASSERT_TRUE(board.SetNotice("wrap", 0x200));
  EXPECT_EQ(board.CurrentC(), nullptr);
  g_noticeNow = 0x80000000u;
  ASSERT_TRUE(board.SetNotice("late", 0x100));
  EXPECT_NE(board.CurrentC(), nullptr);
}

}  // namespace
