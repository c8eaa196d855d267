// The session's chat face between two engines in one process over
// loopback: the chat made at kick-off with its recipients, an own line
// through the word check to the other engine, a quick-chat phrase back,
// the tutorial lines, the pause hiding the chat and the disabled chat still
// receiving.
#include "engine/bridge/sessionchat.h"

#include <gtest/gtest.h>

#include "engine/bridge/net/session_testing.h"
#include "engine/platform/notice/chatlists.h"
#include "platform/window/window.h"
#include "platform/base/threads.h"

namespace {

using MPPS::SessionChat;

struct Posted {
  std::vector<char16_t*> lines;
  ~Posted() {
    for (char16_t* l : lines) delete[] l;
  }
};

SessionChat::Services TestServices(Posted* posted) {
  SessionChat::Services s;
  s.displayWidth = [] { return 1600.5f; };
  s.displayHeight = [] { return 1200.0f; };
  s.window = [] { return static_cast<HWND>(nullptr); };
  // Half the point size a character, an "i" a ninth of that.
  s.measure = [](std::int32_t, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h) {
    std::int32_t ninths = 0;
    for (const char16_t* c = text; *c; ++c) ninths += *c == u'i' ? 1 : 9;
    *w = ninths * size / 18;
    *h = size;
  };
  s.fillRect = [](std::uint32_t, float, float, float, float) {};
  // The client accepts every line but one.
  s.wordCheck = [](const char16_t* text, void (*routine)(bool, const char16_t*)) {
    routine(std::u16string(text).find(u"bad") == std::u16string::npos, text);
    return true;
  };
  s.drawHud = [] {};
  s.post = [posted](UINT m, WPARAM w, LPARAM) {
    if (m == ChatSystem::kApprovedLineMessage) posted->lines.push_back(reinterpret_cast<char16_t*>(w));
  };
  return s;
}

std::vector<std::u16string> Lines(int side) {
  std::vector<std::u16string> out;
  ChatLists::View v = ChatLists::Get().Lock(side);
  for (int i = 0; i < v->count; ++i) out.push_back(v->lines[i].text);
  return out;
}

void Key(ChatSystem::ChatManager* m, UINT message, WPARAM w) {
  bool handled = false;
  m->HandleMessage(message, w, 0, &handled);
}

// Runs both cores (as the online module does each frame) and the
// receiver's session until its side's list holds `count` lines (the packet
// crosses real sockets), at most 5 s.
bool WaitForLines(sessiontest::Pair& pair, sessiontest::Engine& e, int side, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    pair.a.core.Update();
    pair.b.core.Update();
    e.session->Update(1000);
    if (Lines(side).size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct SessionChatTest : ::testing::Test {
  sessiontest::Pair pair{{"host", "guest"}, {0, 1}};
  Posted postedA, postedB;
  std::unique_ptr<SessionChat> a, b;
  void SetUp() override {
    ChatLists::Get().Clear();
    ASSERT_GT(pair.port, 0);
    for (Tarn::CParMatch* m : {pair.ra.get(), pair.rb.get()}) {
      m->mGameSetup.enableChatSystem = 1;
      std::strcpy(m->users[1].chatMacros[0], "Good game");
      // The records' digests must agree: both carry the tutorial text.
      m->existTutorialGoalMsg = 1;
      std::strcpy(m->tutorialGoalMsg, "Score first\nThen defend");
    }
    a = std::make_unique<SessionChat>(*pair.a.session, TestServices(&postedA));
    b = std::make_unique<SessionChat>(*pair.b.session, TestServices(&postedB));
    // The match factory fits the phrases before the match's loop.
    a->PrepareQuickChatTexts(*pair.ra);
    b->PrepareQuickChatTexts(*pair.rb);
    a->Install();  // B's chat is made below, on this thread
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(pair.Kickoff());
    b->Install();
    b->CreateChat();
    ChatLists::Get().Clear();  // B's tutorial lines
  }
  void TearDown() override {
    a.reset();
    b.reset();
    ChatLists::Get().Clear();
  }
  // What the game window's queue hands the manager: each approved line.
  void Deliver(Posted& posted, SessionChat& chat) {
    for (char16_t* line : posted.lines) chat.Manager()->PostLine(line);
  }
};

TEST_F(SessionChatTest, AHostLineReachesTheGuestAndAQuickPhraseComesBack) {
  ChatSystem::ChatManager* m = a->Manager();
  ASSERT_NE(m, nullptr) << "made at kick-off";
  ASSERT_EQ(m->RecipientCount(), 1);
  EXPECT_STREQ(m->RecipientAt(0).name, "guest");
  EXPECT_EQ(m->RecipientAt(0).side, 1);
  EXPECT_EQ(m->RecipientAt(0).peerId, pair.a.session->Peer(1).connectionId);
  ChatLists::Get().Clear();
  a->DestroyChat();
  a->PrepareQuickChatTexts(*pair.ra);
  a->CreateChat();
  EXPECT_EQ(Lines(0), (std::vector<std::u16string>{u"Score first", u"Then defend"}));
  m = a->Manager();
  {
    ChatLists::View v = ChatLists::Get().Lock(0);
    EXPECT_EQ(v->lines[0].life, kPermanentLine);
    EXPECT_EQ(v->lines[0].colour, ChatSystem::kChatColourTeam);
  }
  ChatLists::Get().Clear();
  EXPECT_EQ(a->ScreenWidth(), 1600) << "truncated toward zero";
  Key(m, WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(m->IsOpen());
  EXPECT_EQ(pair.a.fetcher.calls.back(), "masked");
  for (char16_t c : std::u16string(u"hi 안녕")) Key(m, WM_CHAR, c);
  Key(m, WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(pair.a.fetcher.calls.back(), "unmasked");
  ASSERT_EQ(postedA.lines.size(), 1u);
  Deliver(postedA, *a);
  EXPECT_EQ(Lines(0), std::vector<std::u16string>{u"host: hi 안녕"});
  ASSERT_TRUE(WaitForLines(pair, pair.b, 0, 2)) << "the guest's engine shows the host's line";
  EXPECT_EQ(Lines(0)[1], u"host: hi 안녕");
  // A refused line comes back to nobody.
  Key(m, WM_KEYDOWN, VK_RETURN);
  for (char16_t c : std::u16string(u"bad")) Key(m, WM_CHAR, c);
  Key(m, WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(postedA.lines.size(), 1u);
  // The guest's quick-chat phrase 1 (its own slot's text).
  EXPECT_TRUE(b->QuickChatReady(0));
  EXPECT_FALSE(b->QuickChatReady(1));
  b->SendQuickChat(1);
  EXPECT_EQ(Lines(1), std::vector<std::u16string>{u"guest: Good game"});
  ASSERT_TRUE(WaitForLines(pair, pair.a, 1, 2)) << "the host's engine shows the guest's phrase";
}

// The client writes every user's phrases into the record at the match's
// set-up, after the peers were added: the phrases come from the record,
// read again for each match (the last match's end emptied them).
TEST_F(SessionChatTest, QuickPhrasesComeFromTheRecordsUsers) {
  for (Tarn::CParMatch* m : {pair.ra.get(), pair.rb.get()}) std::strcpy(m->users[1].chatMacros[1], "Well played");
  a->DestroyChat();
  b->DestroyChat();
  EXPECT_FALSE(b->QuickChatReady(0)) << "the match's end empties the phrases";
  a->PrepareQuickChatTexts(*pair.ra);
  b->PrepareQuickChatTexts(*pair.rb);
  a->CreateChat();
  b->CreateChat();
  ChatLists::Get().Clear();
  ASSERT_TRUE(b->QuickChatReady(1));
  b->SendQuickChat(2);
  EXPECT_EQ(Lines(1), std::vector<std::u16string>{u"guest: Well played"});
  ASSERT_TRUE(WaitForLines(pair, pair.a, 1, 2)) << "the host's engine shows the guest's second phrase";
  EXPECT_EQ(Lines(1)[1], u"guest: Well played");
}

TEST_F(SessionChatTest, APauseHidesTheChatAndADisabledChatStillReceives) {
  ChatSystem::ChatManager* m = a->Manager();
  EXPECT_FALSE(m->TeamToggleAllowed()) << "the room gave no advanced chat";
  b->DestroyChat();
  pair.rb->mGameSetup.enableAdvChat = 1;
  b->CreateChat();
  EXPECT_TRUE(b->Manager()->TeamToggleAllowed()) << "chat on, advanced chat on";
  Key(m, WM_KEYDOWN, VK_RETURN);
  ASSERT_TRUE(m->IsOpen());
  ChatSystem::ImeThreadStart(GetCurrentThreadId());
  pair.a.session->ShowChat(false);
  EXPECT_FALSE(m->IsOpen());
  EXPECT_FALSE(m->Enabled());
  EXPECT_TRUE(ChatSystem::ImeThreadRecord()->pause) << "the input-method record is paused with the match";
  Key(m, WM_KEYDOWN, VK_RETURN);
  EXPECT_FALSE(m->IsOpen());
  pair.a.session->ShowChat(true);
  EXPECT_TRUE(m->Enabled());
  EXPECT_FALSE(ChatSystem::ImeThreadRecord()->pause);
  ChatSystem::ImeThreadStop();
  // Chat off for the match: the window stays hidden, lines still come in.
  ChatLists::Get().Clear();
  b->DestroyChat();
  pair.rb->mGameSetup.enableChatSystem = 0;
  pair.rb->mGameSetup.enableAdvChat = 1;
  b->CreateChat();
  EXPECT_FALSE(b->Manager()->Enabled());
  EXPECT_FALSE(b->Manager()->TeamToggleAllowed()) << "no advanced chat without chat";
  pair.b.session->ShowChat(true);
  EXPECT_FALSE(b->Manager()->Enabled()) << "the end of a pause does not enable it";
  Key(b->Manager(), WM_KEYDOWN, VK_RETURN);
  EXPECT_FALSE(b->Manager()->IsOpen());
  const char16_t line[] = u"\x6969still there?";
  m->PostLine(line);
  ASSERT_TRUE(WaitForLines(pair, pair.b, 0, 2));
  EXPECT_EQ(Lines(0)[1], u"host: still there?");
  EXPECT_TRUE(b->Manager()->Box() && !b->Manager()->Box()->IsVisible());
}

// The phrases are fitted in chat font 1 at 1200 / 640 x 10 = 18 points
// (9 pixels a character here, an "i" 1) within 1200 / 640 x 200 = 375
// pixels less the local name's width and 16: for "guest" (45) 314 pixels,
// 34 characters and 8 "i".
TEST_F(SessionChatTest, PhrasesAreCutToTheLineBesideTheLocalNameAndIllFormedOnesLeftOut) {
  Tarn::CParMatch& r = *pair.rb;
  auto& macros = r.users[1].chatMacros;
  std::strcpy(macros[2], (std::string(34, 'x') + std::string(10, 'i')).c_str());
  // A surrogate pair at the cut goes whole: 33 + 2 code units measure 315.
  std::strcpy(macros[3], (std::string(33, 'y') + "\xF0\x9F\x98\x80").c_str());
  std::strcpy(macros[4], "caf\xC3(");  // ill-formed: left out
  std::memset(macros[5], 'z', sizeof macros[5]);  // no terminator
  std::strcpy(r.users[3].chatMacros[0], std::string(34, 'w').c_str());
  b->DestroyChat();
  b->PrepareQuickChatTexts(r);
  const ChatSystem::QuickChatTable& t = b->QuickTexts();
  EXPECT_EQ(t.text[1][0], u"Good game");
  EXPECT_EQ(t.text[1][2], std::u16string(34, u'x') + std::u16string(8, u'i'));
  EXPECT_EQ(t.text[1][3], std::u16string(33, u'y'));
  EXPECT_TRUE(t.text[1][4].empty());
  EXPECT_EQ(macros[5][sizeof macros[5] - 1], '\0') << "the record's last byte is forced to 0";
  EXPECT_EQ(t.text[1][5], std::u16string(34, u'z'));
  EXPECT_EQ(t.text[3][0], std::u16string(34, u'w')) << "users 0 to 3, whatever the user count";
  // The host's own name is shorter: 4 x 9 + 16 leaves 323 pixels, 35.
  a->DestroyChat();
  a->PrepareQuickChatTexts(*pair.ra);
  std::strcpy(pair.ra->users[1].chatMacros[2], std::string(40, 'x').c_str());
  a->PrepareQuickChatTexts(*pair.ra);
  EXPECT_EQ(a->QuickTexts().text[1][2], std::u16string(35, u'x'));
}

TEST_F(SessionChatTest, TheLineFitsWhileNameAndTextMeasureUnder200Pixels) {
  // Chat font 1 at size 10 measures 5 pixels a character here: "host: " is
  // 6 characters, so 33 more fit (195) and 34 do not (200).
  EXPECT_TRUE(a->LineFits(std::u16string(33, u'x').c_str()));
  EXPECT_FALSE(a->LineFits(std::u16string(34, u'x').c_str()));
  ChatSystem::ChatRect r{10, 20, 0, 0};
  a->MeasureText(1, u"abcd", 12, &r, true);
  // 12 x 1600 / 1200 = 16: 4 characters of 8 pixels.
  EXPECT_FLOAT_EQ(r.right, 42);
  EXPECT_FLOAT_EQ(r.bottom, 36);
  ChatSystem::ChatRect e{5, 5, 9, 9};
  a->MeasureText(1, u"", 12, &e, true);
  EXPECT_FLOAT_EQ(e.right, 5);
  EXPECT_FLOAT_EQ(e.bottom, 5);
}

}  // namespace
