// The online overlays against a scripted play session, the notice board and
// the chat lists: ping balls and places, name shortening, the chat block's
// scrolling, the notices' choice, the exit hint's blink and the wait box.
#include "engine/hud/elements/dazuri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/font/fonthost.h"
#include "engine/platform/notice/chatlists.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/sim/game/teams.h"
#include "platform/testing/ftreference.h"

namespace {

// Runs the overlays against scripted state and checks where each piece lands. The fixture installs
// a made-up session in Peer(), gives the session and the notice board the same clock, and sets an
// observer that appends each reported draw to g_dz, which DrawnAs filters by label. Time moves
// when a test changes g_now, while slides and blinks step with the draw calls, so a loop of draws
// stands for that many frames. SetUp empties g_dz, but draws do not, so counts add up within a
// test unless it clears the list. The last test stands apart and compares the chat fit check with
// FreeType's measurements.
struct DazuriDraw {
  std::string what;
  float x, y;
};
std::vector<DazuriDraw> g_dz;
void DazuriObserve(const char* what, float x, float y) { g_dz.push_back({what, x, y}); }

// Globals because the session services are plain function pointers: a lambda converts to one only
// when it captures nothing, so the scripted answers have to come from here.
std::vector<DazuriHud::PeerEntry> g_entries;
std::uint32_t g_now = 100000, g_exitAt = 0;

std::vector<DazuriDraw> DrawnAs(const char* what) {
  std::vector<DazuriDraw> out;
  for (const DazuriDraw& d : g_dz)
    if (d.what == what) out.push_back(d);
  return out;
}

// The services, the notice board and the chat lists outlive a fixture object, so they are reset
// both before and after a test; otherwise one test's posts or clock would reach the next.
struct DazuriTest : ::testing::Test {
  void SetUp() override {
    g_dz.clear();
    g_entries.clear();
    g_now = 100000;
    g_exitAt = 0;
    TEAM_getRecord(0).end = 1;
    TEAM_getRecord(1).end = 0;
    HUD_updateScreenBox();
    DazuriHud::PeerServices& p = DazuriHud::Peer();
    // Starting from a fresh record drops pointers an earlier test set. Those not assigned below,
    // such as gameMode and connectionType, stay null for the test.
    p = DazuriHud::PeerServices();
    p.exists = [] { return true; };
    p.entryCount = [] { return std::int32_t(g_entries.size()); };
    p.entry = [](std::int32_t i, DazuriHud::PeerEntry* out) {
      *out = g_entries[std::size_t(i)];
      return true;
    };
    p.setupMode = [] { return std::int32_t(1); };
    p.now = [] { return g_now; };
    p.earlyExitTime = [] { return g_exitAt; };
    NoticeBoard::Get().Clear();
    NoticeBoard::Get().SetClock([] { return g_now; });
    ChatLists::Get().Clear();
    RMHUD::SetHudDrawObserver(&DazuriObserve);
  }
  void TearDown() override {
    RMHUD::SetHudDrawObserver(nullptr);
    DazuriHud::Release();
    DazuriHud::Peer() = DazuriHud::PeerServices();
    NoticeBoard::Get().SetClock(nullptr);
    NoticeBoard::Get().Clear();
    ChatLists::Get().Clear();
  }
};

TEST_F(DazuriTest, PingBallsByTheirBounds) {
  // Both sides of each bound are covered: 199 and 200, 399 and 400. The bound itself already
  // belongs to the slower ball.
  struct Case {
    std::int32_t ping, ball;
  } const cases[] = {{0, 1}, {199, 1}, {200, 2}, {399, 2}, {400, 3}, {5000, 3}};
  for (const Case& c : cases) EXPECT_EQ(DazuriHud::PingBall(c.ping), c.ball) << c.ping;
}

TEST_F(DazuriTest, PlacesOfCrowdedSidesAndOfOneOrTwoUsers) {
  const float r = HUD_screenBox().rightEdge2;
  // For index 1 the ball sits at 14 plus 179 with three users on the side but 14 plus 134 with
  // four, so a fuller side is set closer together.
  EXPECT_FLOAT_EQ(DazuriHud::PingPlacesFor(1, false, false, 3, false).ball, 179 + 14);
  EXPECT_FLOAT_EQ(DazuriHud::PingPlacesFor(1, false, false, 4, false).ball, 134 + 14);
  EXPECT_FLOAT_EQ(DazuriHud::PingPlacesFor(2, true, false, 3, true).name, r - 452 + 358 - 34);
  EXPECT_FLOAT_EQ(DazuriHud::PingPlacesFor(0, false, true, 2, false).ping, 38);
  EXPECT_FLOAT_EQ(DazuriHud::PingPlacesFor(1, true, false, 2, false).ball, r - 211);
}

TEST_F(DazuriTest, LongNamesOnCrowdedSidesAreShortened) {
  EXPECT_EQ(DazuriHud::PingName("abcdefghijkl", true), "abcdefghij...");
  EXPECT_EQ(DazuriHud::PingName("abcdefghijkl", false), "abcdefghijkl");
  // Nine ASCII bytes then a two-byte character: the eleventh byte is taken.
  EXPECT_EQ(DazuriHud::PingName("abcdefghi\xc3\xa9xyz", true), "abcdefghi\xc3\xa9...");
}

TEST_F(DazuriTest, MeterDrawsConnectedUsersWithTheLocalUsersOwnPingLeftOut) {
  // One user for each case: the local one gets a name without a ball, the connected remote one
  // gets both and the disconnected one neither, hence two names and one ball.
  g_entries = {{"me", 0, true, 50, true}, {"you", 1, true, 250, false}, {"gone", 1, false, 10, false}};
  DazuriHud::Load();
  DazuriHud::DrawPingMeter();
  EXPECT_EQ(DrawnAs("pingName").size(), 2u);
  const auto balls = DrawnAs("pingBall");
  ASSERT_EQ(balls.size(), 1u);  // the local user's ping is not shown
  EXPECT_FLOAT_EQ(balls[0].x, HUD_screenBox().rightEdge2 - 422);
  EXPECT_FLOAT_EQ(balls[0].y, 1168);
  // Offline: nothing.
  g_dz.clear();
  DazuriHud::Peer().setupMode = [] { return std::int32_t(0); };
  DazuriHud::DrawPingMeter();
  EXPECT_TRUE(g_dz.empty());
}

TEST_F(DazuriTest, ChatBlockKeepsItsPlaceWhenTheOldestLeavesAndSlidesUpForNewLines) {
  DazuriHud::Load();
  // Cut to a whole unit because the scroll offset is an integer; a fractional screen edge would
  // otherwise make the comparisons below miss.
  const float bottom = float(std::int32_t(HUD_screenBox().bottomEdge2 - 171.0f));
  ChatLists::Get().Post(0, u"one", 0xffffff);
  DazuriHud::DrawChat();
  auto lines = DrawnAs("chatLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].y, bottom);
  EXPECT_FLOAT_EQ(lines[0].x, 19.0f);
  ChatLists::Get().Post(0, u"two", 0xffffff);
  // The new line does not fit: the block slides up 2 units a frame.
  g_dz.clear();
  DazuriHud::DrawChat();
  EXPECT_EQ(DrawnAs("chatLine").size(), 1u);
  EXPECT_EQ(DazuriHud::ChatOffset(0), std::int32_t(bottom) - 2);
  // With the frame before, 21 frames at 2 units would give 42. The offset ends at 24 instead, so
  // the slide stops after 12 frames, when the second line has its room.
  for (int f = 0; f < 20; ++f) DazuriHud::DrawChat();
  EXPECT_EQ(DazuriHud::ChatOffset(0), std::int32_t(bottom) - 24);
  g_dz.clear();
  DazuriHud::DrawChat();
  lines = DrawnAs("chatLine");
  ASSERT_EQ(lines.size(), 2u);
  const float second = lines[1].y;
  ChatLists::Get().DropOldest(0);
  g_dz.clear();
  DazuriHud::DrawChat();
  lines = DrawnAs("chatLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].y, second);  // "two" stays where it was
}

TEST_F(DazuriTest, TopNoticeWithoutEndStaysAndTheFallbackOnlyWithoutEnd) {
  DazuriHud::Load();
  // A duration of -1 means no end, so the notice must still be drawn a minute later.
  NoticeBoard::Get().SetMessage("lasting", -1, 0);
  g_now += 60000;
  DazuriHud::DrawAnnouncements(false);
  EXPECT_EQ(DrawnAs("topNotice").size(), 1u);
  NoticeBoard::Get().Clear();
  NoticeBoard::Get().SetMessage("brief", 1000, 0);
  DazuriHud::DrawAnnouncements(false);
  // The total is cumulative: one draw from the lasting notice and one from the brief one.
  EXPECT_EQ(DrawnAs("topNotice").size(), 2u);
  // One millisecond past the notice's 1000, so a further draw must leave the total at 2.
  g_now += 1001;
  DazuriHud::DrawAnnouncements(false);
  EXPECT_EQ(DrawnAs("topNotice").size(), 2u);  // expired, no lasting fallback
}

TEST_F(DazuriTest, CentreMessageAndTickerStopWhilePaused) {
  DazuriHud::Load();
  NoticeBoard::Get().SetNotice("centre", 5000);
  NoticeBoard::Get().SetTwoLine("Sender", "a message");
  DazuriHud::DrawAnnouncements(true);
  EXPECT_TRUE(DrawnAs("centreMessage").empty());
  DazuriHud::DrawAnnouncements(false);
  EXPECT_EQ(DrawnAs("centreMessage").size(), 1u);
  // The list was not cleared after the paused draw, so finding exactly one name also shows that
  // the paused call drew none.
  const auto name = DrawnAs("tickerName");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_FLOAT_EQ(name[0].x, 26.0f);  // left 22 + 4 outside game mode 1
}

TEST_F(DazuriTest, ExitHintBlinksForFiveSecondsThenStays) {
  DazuriHud::Load();
  g_exitAt = g_now + 1000;  // not yet allowed
  DazuriHud::DrawExitHint(false);
  EXPECT_TRUE(DrawnAs("exitKey").empty());
  g_now = g_exitAt + 1;
  DazuriHud::DrawExitHint(false);
  EXPECT_EQ(DazuriHud::ExitBlink(), 12);
  // The blink moves 12 a frame: 12 plus 21 steps would be 264 and is held at 255. The next frame
  // turns it round, giving 255 - 12 = 243.
  for (int i = 0; i < 21; ++i) DazuriHud::DrawExitHint(false);
  EXPECT_EQ(DazuriHud::ExitBlink(), 255);
  DazuriHud::DrawExitHint(false);
  EXPECT_EQ(DazuriHud::ExitBlink(), 243);
  // More than five seconds after g_exitAt the value is fixed at 255, whatever point the blink had
  // reached.
  g_now = g_exitAt + 6000;
  DazuriHud::DrawExitHint(false);
  EXPECT_EQ(DazuriHud::ExitBlink(), 255);
  const auto keys = DrawnAs("exitKey");
  ASSERT_FALSE(keys.empty());
  EXPECT_FLOAT_EQ(keys.back().x, HUD_screenBox().bottomCentreX - 60.0f);
}

TEST_F(DazuriTest, WaitBoxBallAdvancesEveryFortyFiveFrames) {
  DazuriHud::Load();
  // Load starts on ball 1 and the 45th draw makes the switch, so 44 draws must not. The 135 draws
  // further down are three more switches, to 3, 4 and back to 1.
  for (int f = 0; f < 44; ++f) DazuriHud::DrawWaitBox();
  EXPECT_EQ(DazuriHud::WaitBall(), 1);
  DazuriHud::DrawWaitBox();
  EXPECT_EQ(DazuriHud::WaitBall(), 2);
  for (int f = 0; f < 45 * 3; ++f) DazuriHud::DrawWaitBox();
  EXPECT_EQ(DazuriHud::WaitBall(), 1);  // after 4 comes 1
  const auto box = DrawnAs("waitBox");
  EXPECT_FLOAT_EQ(box.back().x, HUD_screenBox().centreX - 403.0f);
}

TEST_F(DazuriTest, NoSessionDrawsNoMeterChatOrHint) {
  DazuriHud::Peer().exists = nullptr;
  ChatLists::Get().Post(1, u"x", 0xff0000);
  DazuriHud::Load();
  // Thirty frames rather than one, so an overlay that needs a few frames to slide or blink into
  // view would be caught too.
  for (int f = 0; f < 30; ++f) {
    DazuriHud::DrawPingMeter();
    DazuriHud::DrawChat();
    DazuriHud::DrawExitHint(false);
  }
  EXPECT_TRUE(g_dz.empty());
}

}  // namespace

// The chat fit check measures in the regional face (font 1, here the bold
// face) at size 10: the longest run of a letter that fits is the one whose
// width, by FreeType's own advances of that face, stays under 200 pixels.
TEST(DazuriChatFit, ALineFitsWhileFontOneMeasuresItNarrowerThan200AtSize10) {
  std::vector<std::uint8_t> regular = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  std::vector<std::uint8_t> bold = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  ASSERT_FALSE(regular.empty());
  ASSERT_FALSE(bold.empty());
  // The entries point into the two vectors, which stay alive until after FontHostStop. The bold
  // face comes second and so is font 1, the one the fit check measures in.
  const FontTableEntry table[2] = {{regular.data(), regular.size()}, {bold.data(), bold.size()}};
  FontHostStart(table, 2);
  auto ft = platform::testing::FtReference::Open(bold);
  ASSERT_TRUE(ft);
  // FreeType's hinted advance of the letter at 10 pixels per em.
  platform::testing::FtBitmap m;
  ASSERT_TRUE(ft->Render(ft->CharIndex(u'n'), 10, platform::testing::FtHinting::Instructions, &m));
  // FreeType counts advances in 64ths of a pixel.
  const double advance = double(m.advanceX) / 64.0;
  // This also keeps the cap of 60 letters out of play: at more than 5 pixels each, 60 letters span
  // over 295 pixels, so a correct fit check ends the loop first.
  ASSERT_GT(advance, 5.0);
  std::u16string text;
  std::int32_t longest = 0;
  for (std::int32_t n = 1; n <= 60; ++n) {
    text += u'n';
    if (!DazuriHud::FitsChatLine(text.c_str())) break;
    longest = n;
  }
  FontHostStop();
  // n letters span n - 1 advances and the last one's ink: the longest run
  // that fits is the last whose span stays below 200 pixels.
  std::int32_t expected = 0;
  while ((expected) * advance + m.left + m.width < 200.0) ++expected;
  // The loop above tests the advances before the last letter, so its final value is already a
  // letter count. With an advance of 7, a left of 1 and a width of 5, 27 advances give 195 and
  // pass, 28 give 202 and fail, and expected ends at 28.
  EXPECT_GT(longest, 0);
  EXPECT_EQ(longest, expected) << "advance " << advance;
}
