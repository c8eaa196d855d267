// The chat manager: own lines through the word check, the packet form and
// its UTF-8 cut (checked by Python's codecs), recipients and team-only,
// quick chat, reading the peers' packets, commands, notices and the
// open/close rules.
#include "engine/hud/elements/chatmanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/hud/elements/chat_testing.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/sim/match/eventbus.h"
#include "platform/base/utf.h"
#include "platform/testing/tempname.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"

namespace {

using ChatSystem::ChatManager;

// The clock and pause state are globals because Services holds plain function pointers, which
// cannot carry a fixture.
double g_seconds = 100.0;
bool g_paused = false;

// The id is part of the text so a test can tell which notice was posted. The empty answer for one
// id exercises the path where ShowNotice posts nothing.
std::string LangText(std::int32_t id) {
  if (id == ChatSystem::kChatTextHelp2) return "";  // missing from the database
  return "notice " + std::to_string(id);
}

// The texts are copied out in list order, so callers compare plain strings and do not hold the
// view while they go on using the manager.
std::vector<std::u16string> Lines(int side) {
  std::vector<std::u16string> out;
  ChatLists::View v = ChatLists::Get().Lock(side);
  for (int i = 0; i < v->count; ++i) out.push_back(v->lines[i].text);
  return out;
}

// An empty list gives 0, which differs from both chat colours.
std::uint32_t LastColour(int side) {
  ChatLists::View v = ChatLists::Get().Lock(side);
  return v->count ? v->lines[v->count - 1].colour : 0;
}

struct Telemetry : SoccerNet::ChatCommandTarget {
  bool ChatEnabled() const override { return true; }
  void SetChatEnabled(bool) override {}
  void ShowSystemText(std::int32_t, std::uint32_t) override {}
  bool TelemetryExists() const override { return true; }
  bool TelemetryPermitted() const override { return true; }
  void SetTelemetrySaveFile(bool on) override { saveFile = on ? 1 : 0; }
  // -1 means the switch was never called, which keeps "not reached" apart from "switched off".
  int saveFile = -1;
};

struct Notes : ChatSystem::ChatNotifications {
  // 1 is a beginning and 2 an end, in call order, so one vector checks both pairing and sequence.
  std::vector<int> calls;
  void InputBegins() override { calls.push_back(1); }
  void InputEnds() override { calls.push_back(2); }
};

// The host is on side 0 and the guest, peer 7, on side 1. Own lines and notices are therefore
// expected in list 0, and the guest's lines in list 1.
struct ChatManagerTest : ::testing::Test {
  chattest::ScopedInput input;
  chattest::FakeChat chat;
  ChatSystem::QuickChatTable quick;
  Notes notes;
  std::unique_ptr<ChatManager> m;

  void SetUp() override {
    // The input-method state, message lists, event bus and services outlive a single manager, so
    // each test starts by resetting them.
    ChatSystem::ResetImeStateForTesting();
    platform::ImeResetForTesting();
    ChatLists::Get().Clear();
    EVENTBUS_clear();
    RMHUD::HUD_setLanguageText(&LangText);
    g_seconds = 100.0;
    g_paused = false;
    ChatManager::Engine().seconds = [] { return g_seconds; };
    ChatManager::Engine().pauseMenuShown = [] { return g_paused; };
    // The table counts from 0 and the packet from 1: this is phrase 3 of slot 2, the pair used as
    // Quick(3, 2).
    quick.text[1][2] = u"Nice one!";
    m = std::make_unique<ChatManager>(&chat);
    m->Setup("host", 0);
    m->AddRecipient("guest", 7, 1);
    m->SetQuickChatTable(&quick);
    m->SetNotifications(&notes);
  }
  void TearDown() override {
    // The manager goes first, while the lists and the fakes it points to still exist.
    m.reset();
    RMHUD::HUD_setLanguageText(nullptr);
    ChatLists::Get().Clear();
    EVENTBUS_clear();
    ChatSystem::ResetImeStateForTesting();
  }
  // Messages go through the window dispatcher instead of straight to HandleMessage, so the tests
  // also cover the routing to the manager.
  static void Send(UINT m, WPARAM w, LPARAM l = 0) { ChatSystem::DispatchWindowMessage(m, w, l); }
  // Opens, types and submits; the client's check accepts what it was given.
  void SayApproved(const std::u16string& text) {
    Send(WM_KEYDOWN, VK_RETURN);
    for (char16_t c : text) Send(WM_CHAR, c);
    Send(WM_KEYDOWN, VK_RETURN);
    if (chat.submitted.empty()) return;
    const std::u16string line = chat.submitted.back();
    // HandleMessage releases the line with delete[], so it must come from new[]. A submitted line
    // has at most 63 characters, and the zeroed 64 leave room for the terminator.
    auto* copy = new char16_t[64]();
    std::copy(line.begin(), line.end(), copy);
    Send(ChatSystem::kApprovedLineMessage, WPARAM(copy));
  }
  // This calls PostLine directly, without the entry box or the client's check.
  void Quick(std::uint16_t number, std::uint16_t slot) {
    const char16_t line[4] = {ChatSystem::kQuickLineKind, char16_t(number), char16_t(slot), 0};
    m->PostLine(line);
  }
  // The result is always 127 bytes, with the body starting at byte 3 and cut at 124. A body of
  // exactly 124 bytes leaves no terminator, which one test relies on.
  static std::vector<std::uint8_t> Packet(std::uint8_t audience, const char* kind, const std::string& body) {
    std::vector<std::uint8_t> p(127, 0);
    p[0] = audience;
    p[1] = std::uint8_t(kind[0]);
    p[2] = std::uint8_t(kind[1]);
    std::copy(body.begin(), body.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(body.size()), 124), p.begin() + 3);
    return p;
  }
  // The search for the terminator stops at 124 bytes, since a full text has none.
  static std::string PacketText(const std::vector<std::uint8_t>& p) {
    const char* t = reinterpret_cast<const char*>(p.data() + 3);
    return std::string(t, strnlen(t, 124));
  }
};

// Python's codecs write the fixtures (as UTF-16LE hex) and read back every
// packet text strictly as UTF-8.
std::vector<std::u16string> PythonFixtures() {
  // The lines probe different cuts. The first is 62 three-byte characters, 186 bytes. The fourth
  // is 63 ASCII characters, one more than a line holds. The last is 31 four-byte characters, which
  // are 62 UTF-16 units and exactly 124 bytes, so it fits uncut.
  const char* script =
      "import sys\n"
      "lines = ['\\uac00' * 62, 'Kim ' + '\\ud55c\\uae00' * 30, '\\u0e2a\\u0e27\\u0e31\\u0e2a\\u0e14\\u0e35' * 12,\n"
      "         'abc' * 21, '\\U0001F600' * 31]\n"
      "for l in lines: print(l.encode('utf-16-le').hex())\n";
  const std::filesystem::path py = UniqueTempPath("ob2_chat_fixtures", ".py");
  std::ofstream(py) << script;
  std::vector<std::u16string> out;
  FILE* f = popen(("/usr/bin/python3 '" + py.string() + "'").c_str(), "r");
  char buf[2048];
  while (f && std::fgets(buf, sizeof buf, f)) {
    std::string hex(buf);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.pop_back();
    std::u16string s;
    // Each character is four hex digits, low byte first, so the pairs are swapped before parsing:
    // "00ac" becomes "ac00", the syllable U+AC00.
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4)
      s.push_back(char16_t(std::stoi(hex.substr(i + 2, 2) + hex.substr(i, 2), nullptr, 16)));
    out.push_back(s);
  }
  if (f) pclose(f);
  std::filesystem::remove(py);
  return out;
}

// Strict decoding raises an exception on a split character, which makes Python exit with a nonzero
// status and the function return false.
bool PythonReadsAsUtf8(const std::vector<std::string>& texts) {
  const std::filesystem::path data = UniqueTempPath("ob2_chat_packets", ".bin");
  {
    // The inner block closes the stream, so the data is on disk before Python opens the file.
    std::ofstream out(data, std::ios::binary);
    // Each text is preceded by its byte length in hex and a space, so 123 bytes are written after
    // "7b ". The reader needs no separator that could also occur inside a text.
    for (const std::string& t : texts) out << std::hex << t.size() << ' ' << t;
  }
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys\n"
      "b = open(sys.argv[1], 'rb').read()\n"
      "i = 0\n"
      "while i < len(b):\n"
      "  j = b.index(b' ', i); n = int(b[i:j], 16); b[j + 1:j + 1 + n].decode('utf-8', 'strict'); i = j + 1 + n\n"
      "\" '" + data.string() + "'";
  const int rc = std::system(cmd.c_str());
  std::filesystem::remove(data);
  return rc == 0;
}

TEST_F(ChatManagerTest, OwnLineGoesThroughTheCheckAndIsShownAndSentWithItsFirst62Characters) {
  // 70 characters are typed so that the limit of 62 shows in the submitted line, the packet and
  // the list alike.
  const std::u16string typed(70, u'a');
  SayApproved(typed);
  ASSERT_EQ(chat.submitted.size(), 1u);
  EXPECT_EQ(chat.submitted[0], u"\x6969" + std::u16string(62, u'a'));
  ASSERT_EQ(chat.sent.size(), 1u);
  EXPECT_EQ(chat.sent[0].first, 7);
  ASSERT_EQ(chat.sent[0].second.size(), 127u);
  EXPECT_EQ(chat.sent[0].second[0], 1);
  EXPECT_EQ(PacketText(chat.sent[0].second), std::string(62, 'a'));
  EXPECT_EQ(Lines(0), std::vector<std::u16string>{u"host: " + std::u16string(62, u'a')});
  EXPECT_EQ(LastColour(0), ChatSystem::kChatColourAll);
  // One opening and one closing, in that order; the approved line coming back adds no
  // notification.
  EXPECT_EQ(notes.calls, (std::vector<int>{1, 2}));
  // An empty box submits nothing; a refused line never comes back.
  Send(WM_KEYDOWN, VK_RETURN);
  // The first Enter opened the line and this one closes it with no text, so Close skips
  // SubmitLine.
  Send(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(chat.submitted.size(), 1u);
  Send(WM_KEYDOWN, VK_RETURN);
  Send(WM_CHAR, u'x');
  Send(WM_KEYDOWN, VK_RETURN);
  // The line reached the client's check, but no approval message is posted back, so the sent
  // packets and the list below stay as they were.
  EXPECT_EQ(chat.submitted.size(), 2u);
  EXPECT_EQ(chat.sent.size(), 1u);
  EXPECT_EQ(Lines(0).size(), 1u);
}

TEST_F(ChatManagerTest, PacketTextsAreCutAtACharacterBoundaryAndShownWholeLocally) {
  const std::vector<std::u16string> fixtures = PythonFixtures();
  ASSERT_EQ(fixtures.size(), 5u) << "python3 wrote the fixtures";
  std::vector<std::string> texts;
  for (const std::u16string& line : fixtures) {
    chat.sent.clear();
    ChatLists::Get().Clear();
    std::u16string own = u"\x6969" + line.substr(0, 62);
    // The line goes straight to PostLine, so the cut is tested without the entry box.
    m->PostLine(own.c_str());
    ASSERT_EQ(chat.sent.size(), 1u);
    const std::string t = PacketText(chat.sent[0].second);
    const std::string whole = platform::Utf16ToUtf8(line.substr(0, 62));
    EXPECT_LE(t.size(), 124u);
    // The packet text must be a prefix of the full UTF-8 form: shortened, but otherwise unchanged.
    EXPECT_EQ(whole.compare(0, t.size(), t), 0);
    EXPECT_EQ(platform::Utf8ToUtf16(t).find(u'\xfffd'), std::u16string::npos);
    // A shorter text must be followed by a zero byte. At 124 bytes the text fills the packet and
    // there is nothing to check.
    if (t.size() < 124) EXPECT_EQ(chat.sent[0].second[3 + t.size()], 0);
    EXPECT_EQ(Lines(0).back(), u"host: " + line.substr(0, 62));
    texts.push_back(t);
  }
  // 62 syllables are 186 bytes: 41 of them (123 bytes) travel.
  EXPECT_EQ(texts[0].size(), 123u);
  EXPECT_TRUE(PythonReadsAsUtf8(texts));
}

TEST_F(ChatManagerTest, TeamOnlySkipsTheOtherSideAndCtrlTNeedsMoreThanTwoPlayers) {
  m->SetTeamToggleAllowed(true);
  chattest::Held().insert(VK_CONTROL);
  // One recipient plus the local player makes two, and the toggle needs more than two.
  Send(WM_KEYDOWN, 84);
  EXPECT_FALSE(m->TeamOnly()) << "two players";
  m->AddRecipient("mate", 8, 0);
  m->AddRecipient("rival", 9, 1);
  // The guest, the mate and the rival already fill the three places, so this one is ignored.
  m->AddRecipient("fourth", 10, 1);
  EXPECT_EQ(m->RecipientCount(), 3);
  Send(WM_KEYDOWN, 84);
  chattest::Held().clear();
  ASSERT_TRUE(m->TeamOnly());
  const char16_t line[] = u"\x6969go left";
  m->PostLine(line);
  // Of the three recipients only the mate, peer 8, shares side 0 with the host.
  ASSERT_EQ(chat.sent.size(), 1u);
  EXPECT_EQ(chat.sent[0].first, 8);
  EXPECT_EQ(chat.sent[0].second[0], 0);
  EXPECT_EQ(LastColour(0), ChatSystem::kChatColourTeam);
  m->SetTeamToggleAllowed(false);
  chattest::Held().insert(VK_CONTROL);
  Send(WM_KEYDOWN, 84);
  // Withdrawing the permission blocks the key but does not reset the mode already chosen.
  EXPECT_TRUE(m->TeamOnly()) << "not allowed: unchanged";
  chattest::Held().clear();
  chat.sent.clear();
  // Everyone: three packets.
  ChatManager all(&chat);
  all.Setup("host", 0);
  // The sides are 0, 1 and 0, so a team-only manager would send two packets. This new one starts
  // with everyone as its audience, although the fixture's manager is still team-only.
  for (int i = 0; i < 3; ++i) all.AddRecipient("p", 20 + i, i % 2);
  all.PostLine(line);
  EXPECT_EQ(chat.sent.size(), 3u);
}

TEST_F(ChatManagerTest, QuickChatAtMostOnceASecond) {
  Quick(3, 2);
  // 100.5 is only half a second after the accepted phrase, so the second try is dropped.
  g_seconds += 0.5;
  Quick(3, 2);
  ASSERT_EQ(chat.sent.size(), 1u);
  const auto& p = chat.sent[0].second;
  EXPECT_EQ(p[1], 'p');
  EXPECT_EQ(p[3] | (p[4] << 8), 3);
  EXPECT_EQ(p[5] | (p[6] << 8), 2);
  EXPECT_EQ(Lines(0), std::vector<std::u16string>{u"host: Nice one!"});
  // The clock now reads 101.1, which is 1.1 seconds after the accepted phrase. The dropped try at
  // 100.5 did not restart the wait.
  g_seconds += 0.6;
  Quick(3, 2);
  EXPECT_EQ(chat.sent.size(), 2u);
  // The long pause makes sure that the ranges, not the time limit, refuse the next two phrases.
  g_seconds += 5;
  Quick(11, 2);
  Quick(3, 5);
  EXPECT_EQ(chat.sent.size(), 2u) << "numbers outside their ranges";
}

TEST_F(ChatManagerTest, PeerPacketsAreReadOnlyFromRecipientsAndNeverRunAsCommands) {
  // The fake's inbox is keyed by peer id, and 7 is the guest.
  auto& in = chat.inbox[7];
  in.push_back(Packet(1, "xx", "ignored kind"));
  in.push_back(Packet(1, "ii", "/chat off"));
  in.push_back(Packet(0, "ii", "team line"));
  in.push_back(Packet(1, "ii", std::string(124, 'z')));            // no NUL
  in.push_back(Packet(1, "ii", std::string("bad \xff\xfe end", 10)));  // invalid UTF-8
  // The body is phrase 3 and slot 2, each low byte first. It is built from a list of characters
  // because the zero bytes would end a string literal early.
  std::string pp = {char(3), 0, char(2), 0};
  in.push_back(Packet(1, "pp", pp));
  std::string badPp = {char(11), 0, char(2), 0};
  in.push_back(Packet(1, "pp", badPp));
  std::string badSlot = {char(3), 0, char(5), 0};
  in.push_back(Packet(1, "pp", badSlot));
  chat.inbox[99].push_back(Packet(1, "ii", "stranger"));
  // Eight packets wait and each poll takes one from the guest, so eight polls are needed. The
  // unknown kind and the two bad numbers are skipped, which leaves five lines.
  for (int i = 0; i < 8; ++i) m->PollIncoming();
  const std::vector<std::u16string> got = Lines(1);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], u"guest: /chat off");
  // PollIncoming never passes text to the command handler, so the guest's "/chat off" did not
  // switch receiving off.
  EXPECT_TRUE(m->Receiving()) << "a peer's line is text";
  EXPECT_EQ(got[1], u"guest: team line");
  // 7 + 124 bytes: cut at 127.
  EXPECT_EQ(got[2], u"guest: " + std::u16string(120, u'z'));
  // Each of the two invalid bytes turns into one replacement character, and the text around them
  // survives.
  EXPECT_EQ(got[3], u"guest: bad \xfffd\xfffd end");
  EXPECT_EQ(got[4], u"guest: Nice one!");
  // Peer 99 is not a recipient, so its inbox is never asked and the packet stays there.
  EXPECT_EQ(chat.inbox[99].size(), 1u);
  ChatLists::View v = ChatLists::Get().Lock(1);
  EXPECT_EQ(v->lines[1].colour, ChatSystem::kChatColourTeam);
  EXPECT_EQ(v->lines[0].colour, ChatSystem::kChatColourAll);
}

TEST_F(ChatManagerTest, AKoreanPeerLineIsCutAtACharacterBoundaryAt127Bytes) {
  // One byte plus 41 syllables of three bytes fill the packet text exactly, so any cut seen here
  // comes from adding the name.
  const std::string text = "a" + platform::Utf16ToUtf8(std::u16string(41, u'가'));  // 124 bytes
  chat.inbox[7].push_back(Packet(1, "ii", text));
  m->PollIncoming();
  // "guest: a" is 8 bytes: 39 syllables (117 bytes) fit in 127, the 40th
  // would end at 128.
  EXPECT_EQ(Lines(1), std::vector<std::u16string>{u"guest: a" + std::u16string(39, u'가')});
}

TEST_F(ChatManagerTest, CommandsBlockAndUnblockAndReachTheTelemetry) {
  // The kind character is put in front, as Close does, and the line goes directly to PostLine.
  auto say = [&](const char16_t* t) { m->PostLine((u"\x6969" + std::u16string(t)).c_str()); };
  say(u"/차단해제");
  EXPECT_EQ(Lines(0), std::vector<std::u16string>{u"host: /차단해제"}) << "shown, no notice while receiving";
  say(u"/chat off");
  EXPECT_FALSE(m->Receiving());
  // The notice comes after the command's own line because PostLine lists the line before running
  // it.
  EXPECT_EQ(Lines(0).back(), u"notice 5000006");
  const std::size_t n = Lines(0).size();
  say(u"/chat off");
  EXPECT_EQ(Lines(0).size(), n + 1) << "only the line: nothing more while blocked";
  say(u"hello");
  // While blocked, the typed line is still listed locally, then this notice follows and nothing is
  // sent.
  EXPECT_EQ(Lines(0).back(), u"notice 5000007");
  chat.inbox[7].push_back(Packet(1, "ii", "unseen"));
  m->PollIncoming();
  // The guest's packet was polled while receiving was off, so it is not listed.
  EXPECT_TRUE(Lines(1).empty());
  say(u"/chat on");
  EXPECT_EQ(Lines(0).back(), u"notice 5000008");
  EXPECT_TRUE(chat.sent.empty()) << "commands are never sent, nor lines while blocked";
  Telemetry t;
  m->SetTelemetry(&t);
  say(u"/telelog");
  // Without an argument the command leaves the save-file switch untouched, so the value is still
  // -1.
  EXPECT_EQ(t.saveFile, -1);
  say(u"/telelog savefile");
  EXPECT_EQ(t.saveFile, 1);
}

TEST_F(ChatManagerTest, EventNoticesAndMissingTextsAddNoEmptyLines) {
  EVENTBUS_send(ChatSystem::kChatEventHelp);
  // Sending the event only stores its id; the notice appears with the next poll.
  m->PollIncoming();
  // Two help notices are asked for, but the second has no text in the fake database and adds no
  // line.
  EXPECT_EQ(Lines(0), std::vector<std::u16string>{u"notice 5000004"});
  EVENTBUS_send(ChatSystem::kChatEventHelp);
  m->PollIncoming();
  EXPECT_EQ(Lines(0).size(), 1u) << "only the first event 8";
  // The contents do not matter, because StoreEvent keeps the id and ignores the payload.
  const int payload[4] = {};
  EVENTBUS_send(195, payload, sizeof payload);
  m->PollIncoming();
  EXPECT_EQ(Lines(0).back(), u"notice 5000055");
  EVENTBUS_send(196, payload, sizeof payload);
  m->PollIncoming();
  EXPECT_EQ(Lines(0).back(), u"notice 5000056");
}

// The session makes the chat before the match's screen is set up: the
// entry line is placed on the screen it is drawn on, at its bottom left
// (the right for the right-hand side), whatever size the screen had then.
TEST_F(ChatManagerTest, TheEntryLineIsPlacedOnTheScreenItIsDrawnOn) {
  chat.width = 0;
  chat.height = 0;
  // Setup places the box while the screen size is still 0, which gives a position above the screen
  // that Layout has to correct.
  m->Setup("host", 0);
  chat.width = 1024;
  chat.height = 768;
  m->Layout(0);
  EXPECT_FLOAT_EQ(m->Box()->x, 19.0f);
  EXPECT_FLOAT_EQ(m->Box()->y, 768.0f - 146.0f);
  // The size is unchanged here, so the new side alone must move the box.
  m->Layout(1);
  EXPECT_FLOAT_EQ(m->Box()->x, 1024.0f - 480.0f);
  // Now only the height changes, which must be enough to place the box again.
  chat.height = 1200;
  m->Layout(1);
  EXPECT_FLOAT_EQ(m->Box()->y, 1200.0f - 146.0f);
}

TEST_F(ChatManagerTest, OpenCloseRulesWithAndWithoutThePauseMenu) {
  Send(WM_KEYDOWN, VK_TAB);
  EXPECT_TRUE(m->IsOpen());
  Send(WM_CHAR, u'q');
  // Escape closes on release, so the test sends a key-up and not a key-down.
  Send(WM_KEYUP, VK_ESCAPE);
  EXPECT_FALSE(m->IsOpen());
  EXPECT_TRUE(chat.submitted.empty()) << "Escape does not submit";
  g_paused = true;
  Send(WM_KEYDOWN, VK_RETURN);
  EXPECT_FALSE(m->IsOpen()) << "not opened under the pause menu";
  g_paused = false;
  Send(WM_KEYDOWN, VK_RETURN);
  Send(WM_CHAR, u'w');
  g_paused = true;
  // With the pause menu up, the press is not acted on; the line closes and submits only at the
  // release below.
  Send(WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(m->IsOpen());
  Send(WM_KEYUP, VK_RETURN);
  EXPECT_FALSE(m->IsOpen());
  EXPECT_EQ(chat.submitted.size(), 1u);
  g_paused = false;
  Send(WM_KEYDOWN, VK_RETURN);
  Send(WM_CHAR, u'e');
  // The line is open with one character typed, and disabling the chat must throw that away.
  m->SetChatEnabled(false);
  EXPECT_FALSE(m->IsOpen());
  EXPECT_EQ(chat.submitted.size(), 1u) << "disabling closes without submitting";
  Send(WM_KEYDOWN, VK_RETURN);
  EXPECT_FALSE(m->IsOpen());
  m->SetChatEnabled(true);
  // The box goes to the other side's place when the side changes.
  m->Layout(1);
  // The fake screen is 1600 by 1200 here, so side 1 puts the box at x 1120 and y 1054.
  EXPECT_FLOAT_EQ(m->Box()->x, 1600.0f - 480.0f);
  EXPECT_FLOAT_EQ(m->Box()->y, 1200.0f - 146.0f);
  m->Shutdown();
  EXPECT_EQ(m->Box(), nullptr);
}

}  // namespace

namespace {

TEST_F(ChatManagerTest, TheFrameDrainOpensTheChatWithEnterAndDropsOtherKeyDowns) {
  EXPECT_FALSE(ChatSystem::DrainFrameMessages()) << "no input-method thread record";
  ChatSystem::ImeThreadStart(GetCurrentThreadId());
  const DWORD self = GetCurrentThreadId();
  // The scan code sits in bits 16 to 23 of lParam and the repeat count in the low word. This 'A'
  // arrives while the line is closed and must neither open it nor stay in the queue.
  PostThreadMessageW(self, WM_KEYDOWN, 'A', 0x1e0001);
  PostThreadMessageW(self, WM_KEYDOWN, VK_RETURN, 0x1c0001);
  EXPECT_TRUE(ChatSystem::DrainFrameMessages());
  EXPECT_TRUE(m->IsOpen());
  EXPECT_TRUE(ChatSystem::ImeThreadRecord()->focus) << "the entry line has the focus";
  // With the focus the keys go to the line; a character without its scan
  // code does not.
  PostThreadMessageW(self, WM_CHAR, u'k', 0x250001);
  // An lParam of 1 is a repeat count with scan code 0, so this character must not reach the line.
  PostThreadMessageW(self, WM_CHAR, u'x', 1);
  PostThreadMessageW(self, WM_KEYDOWN, VK_RETURN, 0x1c0001);
  ChatSystem::DrainFrameMessages();
  EXPECT_FALSE(m->IsOpen());
  ASSERT_EQ(chat.submitted.size(), 1u);
  // Only the kind character and 'k' were submitted, which shows that neither 'A' nor 'x' entered
  // the text.
  EXPECT_EQ(chat.submitted[0], u"\x6969k");
  MSG left;
  EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) << "the drain took every message";
  ChatSystem::ImeThreadStop();
  ShowCursor(1);
}

}  // namespace
