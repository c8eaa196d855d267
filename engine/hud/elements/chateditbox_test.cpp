// The chat entry line: editing, overwrite, the fit rule, caret keys, the
// Thai rule, the clipboard, text growth, the handler list and the frame
// drain's rules.
#include "engine/hud/elements/chateditbox.h"

#include <gtest/gtest.h>

#include "engine/hud/elements/chat_testing.h"
#include "engine/hud/elements/hudobserve.h"
#include "platform/window/window.h"

namespace {

using ChatSystem::EditBox;

// Exercises the edit box through the same two entry points the game uses, characters as WM_CHAR
// and caret keys as WM_KEYDOWN, with a fake chat deciding what fits and a scripted clock, keyboard
// and clipboard. The later tests cover the handler list and the drain, whose state is global: they
// start from an empty list and from no input-method record, and put both back at the end. Within
// the fixture the chat is declared before the box, because the box keeps using it until it is
// destroyed.
struct EditBoxTest : ::testing::Test {
  chattest::ScopedInput input;
  chattest::FakeChat chat;
  EditBox box{&chat};
  void SetUp() override {
    box.x = 19;
    box.y = 1054;
    box.width = 433;
    box.height = 39;
    box.UpdateLayout();
  }
  void Type(const std::u16string& s) {
    for (char16_t c : s) box.HandleWindowMessage(WM_CHAR, c, 0);
  }
  void Key(int vk) { box.HandleKey(WM_KEYDOWN, WPARAM(vk), 0); }
  std::u16string Text() const { return box.Text().Str(); }
};

TEST_F(EditBoxTest, OverwriteReplacesInsideAndAppendsAtTheEnd) {
  Type(u"abcd");
  Key(VK_HOME);
  Key(VK_RIGHT);
  EXPECT_FALSE(box.HandleKey(WM_KEYDOWN, VK_INSERT, 0));  // toggles, not handled
  EXPECT_FALSE(box.InsertMode());
  // The caret stands after the a, so X and Y replace b and c one by one and the length stays 4.
  Type(u"XY");
  EXPECT_EQ(Text(), u"aXYd");
  Key(VK_END);
  Type(u"Z");
  EXPECT_EQ(Text(), u"aXYdZ");
  EXPECT_EQ(box.Caret(), 5);
}

TEST_F(EditBoxTest, ALineThatNoLongerFitsLeavesTheTextAndCaret) {
  // The fourth character is inserted, refused by the fit rule and removed again, and so is the
  // fifth.
  chat.fitChars = 3;
  Type(u"abcde");
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(box.Caret(), 3);
}

TEST_F(EditBoxTest, CaretKeysAndSelection) {
  Type(u"hello");
  chattest::Held().insert(VK_CONTROL);
  Key(VK_LEFT);
  EXPECT_EQ(box.Caret(), 5) << "Ctrl+Left leaves the caret";
  chattest::Held().clear();
  chattest::Held().insert(VK_SHIFT);
  // Shift leaves the selection's start at 5 while the caret goes to 3, so the cut below takes the
  // last two letters.
  Key(VK_LEFT);
  Key(VK_LEFT);
  chattest::Held().clear();
  EXPECT_EQ(box.Caret(), 3);
  EXPECT_EQ(box.SelectionStart(), 5);
  box.HandleWindowMessage(WM_CHAR, 24, 0);  // Ctrl+X
  EXPECT_EQ(Text(), u"hel");
  EXPECT_EQ(chattest::Clipboard(), u"lo");
  box.HandleWindowMessage(WM_CHAR, 8, 0);  // Backspace
  EXPECT_EQ(Text(), u"he");
  EXPECT_TRUE(box.HandleWindowMessage(WM_CHAR, 13, 0)) << "Enter's character is taken, not typed";
  EXPECT_TRUE(box.HandleWindowMessage(WM_CHAR, 9, 0));
  EXPECT_EQ(Text(), u"he");
  box.HandleWindowMessage(WM_CHAR, 1, 0);  // Ctrl+A
  EXPECT_EQ(box.SelectionStart(), 0);
  EXPECT_EQ(box.Caret(), 2);
  // Ctrl+A has just selected both letters; Delete removes the selection rather than the character
  // at the caret.
  Key(VK_DELETE);
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(box.HandleKey(WM_KEYDOWN, VK_TAB, 0));
  EXPECT_FALSE(box.HandleKey(WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_TRUE(box.HandleKey(WM_KEYDOWN, VK_UP, 0));
}

TEST_F(EditBoxTest, PasteInsertsOnlyWhatTheLineCanHoldAndAtMost255InAll) {
  Type(u"ab");
  chattest::ClipboardFull() = true;
  struct Case {
    std::u16string clip;
    std::size_t fit;
    std::u16string expect;
  } cases[] = {
      {u"XY", 1000, u"abXY"},
      {std::u16string(254, u'x'), 1000, u"ab"},  // 256 in all
      {std::u16string(253, u'x'), 1000, u"ab" + std::u16string(253, u'x')},
      {u"XYZ", 4, u"ab"},  // the line cannot hold it
  };
  for (const Case& c : cases) {
    // Starts each case from the same two letters with the caret behind them, so the clip lands at
    // the end.
    box.SetText(u"ab");
    chattest::Clipboard() = c.clip;
    chat.fitChars = c.fit;
    box.HandleWindowMessage(WM_CHAR, 22, 0);
    EXPECT_EQ(Text(), c.expect) << c.clip.size();
  }
}

TEST_F(EditBoxTest, ThaiFollowKeysTypeNothingInAnEmptyLine) {
  chattest::Layout() = 0x041e041eu;
  ChatSystem::ChatInput().keyChar = [](WPARAM key, LPARAM) -> char16_t { return key == 'H' ? u'\u0e49' : u'\u0e01'; };
  // H is a follow key and the line is empty, so nothing is typed, but the character is marked
  // pending.
  EXPECT_FALSE(box.HandleWindowMessage(WM_KEYDOWN, 'H', 0));
  EXPECT_EQ(Text(), u"");
  EXPECT_FALSE(box.HandleWindowMessage(WM_CHAR, 0x0e49, 0)) << "the pending character's WM_CHAR is not typed again";
  EXPECT_EQ(Text(), u"");
  // D is no follow key and types at once from its key-down. The line is then no longer empty,
  // which lets the following H type its character too.
  box.HandleWindowMessage(WM_KEYDOWN, 'D', 0);
  box.HandleWindowMessage(WM_CHAR, 0x0e01, 0);
  box.HandleWindowMessage(WM_KEYDOWN, 'H', 0);
  EXPECT_EQ(Text(), u"\u0e01\u0e49");
}

TEST_F(EditBoxTest, TextGrowsByDoublingAndAFailedGrowthLeavesItUnchanged) {
  ChatSystem::EditText t;
  ASSERT_TRUE(t.InsertChar(0, u'a'));
  EXPECT_EQ(t.Capacity(), 256);
  const std::u16string more(300, u'b');
  // 301 characters and the terminator need 302, so one doubling of 256 is enough.
  ASSERT_TRUE(t.Insert(1, more.data(), std::int32_t(more.size())));
  EXPECT_EQ(t.Capacity(), 512);
  ChatSystem::EditText::SetAllocator([](std::size_t) -> char16_t* { return nullptr; });
  const std::u16string big(300, u'c');
  // 601 characters would need 602, more than the 512 held, so the failing allocator is really
  // asked.
  EXPECT_FALSE(t.Insert(0, big.data(), std::int32_t(big.size())));
  // The allocator is shared by every EditText, so it must be put back before the next test.
  ChatSystem::EditText::SetAllocator(nullptr);
  EXPECT_EQ(t.Str(), u"a" + more);
}

TEST_F(EditBoxTest, CaretBlinksAtTheSettingPeriod) {
  EXPECT_EQ(ChatSystem::CaretBlinkTime(), 530u);
  EditBox b{&chat};
  b.GainFocus();
  ASSERT_TRUE(b.CaretOn());
  // Drawing after 529 ms neither toggles the caret nor moves the time stamp, so 1 ms more
  // completes the period of 530.
  chattest::Now() += 529;
  b.Render();
  EXPECT_TRUE(b.CaretOn());
  chattest::Now() += 1;
  b.Render();
  EXPECT_FALSE(b.CaretOn());
}

TEST_F(EditBoxTest, CaretPlacementScrollsTheFirstVisibleCharacter) {
  // A text area of 433 - 110 = 323 pixels holds 32 characters.
  chat.fitChars = 1000;
  Type(std::u16string(40, u'w'));
  // 40 typed characters less the 32 that fit leave 8 scrolled off to the left.
  EXPECT_EQ(box.FirstVisible(), 8);
  Key(VK_HOME);
  EXPECT_EQ(box.FirstVisible(), 0);
}

struct Counting : ChatSystem::WinMsgHandler {
  int calls = 0;
  bool answer = false;
  void HandleMessage(UINT, WPARAM, LPARAM, bool* handled) override {
    ++calls;
    *handled = answer;
  }
};

TEST(ChatHandlers, TheTwentyFirstIsNotListedAndTheHookComesFirst) {
  const int before = ChatSystem::WinMsgHandlerCount();
  // The counts below hold only if no earlier test left a handler listed.
  ASSERT_EQ(before, 0);
  {
    std::vector<std::unique_ptr<Counting>> list;
    for (int i = 0; i < 21; ++i) list.push_back(std::make_unique<Counting>());
    EXPECT_EQ(ChatSystem::WinMsgHandlerCount(), 20);
    // One handler says yes, yet all twenty must be called: a handled message doesn't stop the
    // walk, only the hook does.
    list[3]->answer = true;
    EXPECT_TRUE(ChatSystem::DispatchWindowMessage(WM_KEYDOWN, 65, 0));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(list[std::size_t(i)]->calls, 1) << i;
    EXPECT_EQ(list[20]->calls, 0);
    list[20].reset();  // never listed: the others stay
    EXPECT_EQ(ChatSystem::WinMsgHandlerCount(), 20);
    list[0].reset();
    EXPECT_EQ(ChatSystem::WinMsgHandlerCount(), 19);
    ChatSystem::SetImeMessageHook([](UINT m, WPARAM, LPARAM) { return m == WM_CHAR; });
    EXPECT_TRUE(ChatSystem::DispatchWindowMessage(WM_CHAR, 65, 0));
    // Still 1 from the first dispatch. The second handler is looked at because the first has been
    // destroyed.
    EXPECT_EQ(list[1]->calls, 1) << "the hook answered handled";
    ChatSystem::SetImeMessageHook(nullptr);
    list[3]->answer = false;
    EXPECT_FALSE(ChatSystem::DispatchWindowMessage(WM_KEYUP, 65, 0));
  }
  // The handlers went out of scope with the block, and each destructor took its own entry out.
  EXPECT_EQ(ChatSystem::WinMsgHandlerCount(), 0);
}

// Keeps a copy of each message and always answers false, so what the drain returns never comes
// from the handler.
struct Recorder : ChatSystem::WinMsgHandler {
  std::vector<MSG> got;
  void HandleMessage(UINT m, WPARAM w, LPARAM l, bool* handled) override {
    got.push_back(MSG{nullptr, m, w, l, 0, {0, 0}});
    *handled = false;
  }
};

TEST(ChatDrain, ShiftsRepostsBackKeepsEnterAndDropsSynthesizedCharacters) {
  // Being constructed is enough to be listed, so every dispatch below ends up in got.
  Recorder r;
  EXPECT_FALSE(ChatSystem::DrainMessage(MSG{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}})) << "no thread";
  ChatSystem::ImeThreadStart(1);
  ChatSystem::ImeThread* t = ChatSystem::ImeThreadRecord();
  ASSERT_TRUE(t && t->running);
  // A second start must neither replace the record nor change its owner.
  ChatSystem::ImeThreadStart(2);
  EXPECT_EQ(ChatSystem::ImeThreadRecord()->ownerThreadId, 1u) << "one thread record";
  auto drain = [](UINT m, WPARAM w, LPARAM l) { return ChatSystem::DrainMessage(MSG{nullptr, m, w, l, 0, {0, 0}}); };
  EXPECT_TRUE(drain(WM_KEYDOWN, 'A', 0)) << "a key-down without the chat's focus is dropped";
  // Without focus Enter is the only key-down passed to the handlers, so got holds one message, not
  // two.
  EXPECT_TRUE(drain(WM_KEYDOWN, VK_RETURN, 0x1c0001));
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].message, WM_KEYDOWN);
  EXPECT_EQ(r.got[0].wParam, WPARAM(VK_RETURN));
  t->pause = true;
  EXPECT_FALSE(drain(WM_KEYDOWN, VK_RETURN, 0)) << "paused: dispatched as usual";
  t->pause = false;
  t->focus = true;
  EXPECT_TRUE(drain(WM_CHAR, u'a', 1)) << "no scan code: not passed on";
  // 30 << 16 is 1966080, above the limit of 65536, so the character counts as typed; the lParam of
  // 1 before it did not.
  EXPECT_TRUE(drain(WM_CHAR, u'a', 30 << 16));
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[1].message, WM_CHAR);
  // The handlers see the number with the shift taken off, while the false answer lets the original
  // go on to dispatch.
  EXPECT_FALSE(drain(WM_KEYDOWN + ChatSystem::kImeMessageShift, 'B', 0));
  ASSERT_EQ(r.got.size(), 3u);
  EXPECT_EQ(r.got[2].message, WM_KEYDOWN);
  ChatSystem::ImeThreadStop();
  EXPECT_EQ(ChatSystem::ImeThreadRecord(), nullptr);
}

}  // namespace
