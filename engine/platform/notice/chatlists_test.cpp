// The chat message pool: life, permanent lines, the sixth line and ageing
// under the view.
#include "engine/platform/notice/chatlists.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The pool is one process-wide object, so it is emptied both before and after each test to keep
// lines from leaking between them.
class ChatListsTest : public ::testing::Test {
 protected:
  void SetUp() override { ChatLists::Get().Clear(); }
  void TearDown() override { ChatLists::Get().Clear(); }
  // Counting takes a view and so costs the side one tick, which the tests below include in their
  // sums. The temporary view is gone on return, leaving the side unlocked.
  static std::int32_t Count(int side) { return ChatLists::Get().Lock(side)->count; }
};

TEST_F(ChatListsTest, ALineLivesFourHundredFiftyTicksAndAPermanentOneStays) {
  ChatLists& p = ChatLists::Get();
  p.Post(0, u"short", 0xffeeeeee);
  p.Post(0, u"stays", 0x80ffdc00, true);
  for (int i = 0; i < 449; ++i) p.Age();
  {
    // The enclosing block drops this view before Clear, which needs the same lock.
    ChatLists::View v = p.Lock(0);  // tick 450: the short line's last
    ASSERT_EQ(v->count, 1);
    EXPECT_EQ(v->lines[0].text, u"stays");
    EXPECT_EQ(v->lines[0].life, kPermanentLine);
    EXPECT_EQ(v->lines[0].colour, 0x80ffdc00u);
  }
  p.Clear();
  p.Post(0, u"short", 0xffeeeeee);
  // 448 ticks leave a life of 2. The first Count lowers it to 1 and still sees the line; the
  // second removes it.
  for (int i = 0; i < 448; ++i) p.Age();
  EXPECT_EQ(Count(0), 1) << "shown in the 449th view";
  EXPECT_EQ(Count(0), 0) << "gone at the 450th tick";
}

TEST_F(ChatListsTest, ASixthLineDropsTheOldestAndTheNewOldestGoesWithinTenTicksEvenWhenPermanent) {
  ChatLists& p = ChatLists::Get();
  p.Post(1, u"0", 0xffeeeeee);
  p.Post(1, u"1 permanent", 0xffeeeeee, true);
  // Posts "2" to "5". The last is the sixth line, so it pushes out "0" and cuts the permanent line
  // to 10 ticks.
  for (int i = 2; i < 6; ++i) p.Post(1, std::u16string(1, char16_t(u'0' + i)), 0xffeeeeee);
  {
    ChatLists::View v = p.Lock(1);
    ASSERT_EQ(v->count, 5);
    EXPECT_EQ(v->lines[0].text, u"1 permanent");
    // Taking the view has already used one of the ten ticks.
    EXPECT_EQ(v->lines[0].life, kChatLineShortLife - 1);
    EXPECT_EQ(v->lines[4].text, u"5");
  }
  // Seven more ticks bring the life from 9 to 2, so the next Count is the ninth tick and the one
  // after it the tenth.
  for (int i = 0; i < 7; ++i) p.Age();
  EXPECT_EQ(Count(1), 5);  // the tenth tick takes it
  EXPECT_EQ(Count(1), 4);
  EXPECT_EQ(ChatLists::Get().Lock(1)->lines[0].text, u"2");
  EXPECT_EQ(Count(0), 0);
}

TEST_F(ChatListsTest, TextsAreKeptWholeAndUtf8IsReadWithItsInvalidBytesReplaced) {
  ChatLists& p = ChatLists::Get();
  const std::u16string longLine = u"이름: " + std::u16string(62, u'가');
  p.Post(0, longLine, 0xffeeeeee);
  // The explicit length takes in both bad bytes: 0xFF can't occur in UTF-8, and 0xC3 starts a
  // sequence that ends too early. Each becomes its own U+FFFD.
  p.Add(0, std::string("ok \xff\xc3", 5), 0xffeeeeee);
  ChatLists::View v = p.Lock(0);
  ASSERT_EQ(v->count, 2);
  EXPECT_EQ(v->lines[0].text, longLine);
  EXPECT_EQ(v->lines[1].text, u"ok \xfffd\xfffd");
  // Taking this view was the line's first tick.
  EXPECT_EQ(v->lines[1].age, 1);
}

TEST_F(ChatListsTest, ViewHoldsTheSideUntilItsLastCopyGoes) {
  ChatLists::View v = ChatLists::Get().Lock(0);
  ChatLists::View copy = v;
  // The copy still holds side 0 after this.
  v.reset();
  std::thread other([] { ChatLists::Get().Post(1, u"other side", 0xffffffff); });
  // The join would hang if posting to side 1 needed side 0's lock.
  other.join();  // side 1 is free while side 0 is held
  // Must come before the test ends, since TearDown clears both sides and would wait for side 0.
  copy.reset();
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(ChatLists::Get().Lock(2), nullptr);
}

}  // namespace

#include "engine/platform/notice/onscreenmessage.h"

namespace {

TEST(OnScreenMessage, SetWithoutTextHidesItAndClearZeroes) {
  OnScreenMessage& m = OnScreenMessage::Instance();
  EXPECT_TRUE(m.Set("Half time", 3, 0xffffffffu));
  m.SetPosition(600, 300);
  EXPECT_EQ(m.Kind(), 3);
  EXPECT_EQ(m.Text(), "Half time");
  // Without a text, the kind and colour passed along are not taken over: the kind reads 0 and the
  // earlier colour remains until Clear.
  EXPECT_FALSE(m.Set(nullptr, 5, 0x10101010u));
  EXPECT_EQ(m.Kind(), 0);
  EXPECT_TRUE(m.Text().empty());
  EXPECT_EQ(m.Colour(), 0xffffffffu) << "the colour stays";
  m.Clear();
  EXPECT_EQ(m.Colour(), 0u);
  EXPECT_EQ(m.X(), 0.0f);
}

}  // namespace
