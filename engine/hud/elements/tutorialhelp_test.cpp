// The tutorial clock, the basic-control line's rows and runs, the help
// pages, and the beginner help's routing, titles, fades and lit keys.
#include "engine/hud/elements/tutorialhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"

namespace {

using namespace TutorialHud;

struct TutDraw {
  std::string what;
  float x, y;
};
std::vector<TutDraw> g_tut;
struct ClientCall {
  std::int32_t item, group, count;
};
std::vector<ClientCall> g_client;
std::int32_t g_mode = 30, g_play = 0, g_ball = 0;
bool g_attacking = false, g_mouse = false, g_keyS = false;

std::vector<TutDraw> TutDrawn(const char* what) {
  std::vector<TutDraw> out;
  for (const TutDraw& d : g_tut)
    if (d.what == what) out.push_back(d);
  return out;
}

struct TutorialHelpTest : ::testing::Test {
  void SetUp() override {
    g_tut.clear();
    g_client.clear();
    g_mode = 30, g_play = 0, g_ball = 0;
    g_attacking = g_mouse = g_keyS = false;
    HUD_updateScreenBox();
    RMHUD::SetHudDrawObserver([](const char* what, float x, float y) { g_tut.push_back({what, x, y}); });
    RMHUD::HUD_setClientSpriteDraw([](std::int32_t item, std::int32_t group, float, float, float, std::int32_t count) {
      g_client.push_back({item, group, count});
    });
    Services& s = TutorialServices();
    s = Services();
    s.practiceMode = [] { return g_mode; };
    RMHUD::HUD_setLanguageText([](std::int32_t id) { return "T" + std::to_string(id); });
    s.beginnerHelp = [] { return true; };
    s.localTeam = [] { return std::int32_t(0); };
    s.playState = [] { return g_play; };
    s.attacking = [](std::int32_t) { return g_attacking; };
    s.ballControl = [](std::int32_t) { return g_ball; };
    s.directionFlag = [](std::int32_t) { return std::int32_t(1); };
    s.controlledPlayer = [] { return true; };
    s.mouseMode = [] { return g_mouse; };
    s.keyHeld = [](std::int32_t code) { return code == 18 && g_keyS; };
    Messages() = PracticeMessageTable();
    TimerText() = TutorialTimerText();
    TimerLoad();
    HelpLoad();
    BasicControlReset();
    BeginnerLoad();
  }
  void TearDown() override {
    TimerRelease();
    HelpRelease();
    BasicControlRelease();
    BeginnerRelease();
    TutorialServices() = Services();
    RMHUD::SetHudDrawObserver(nullptr);
    RMHUD::HUD_setClientSpriteDraw(nullptr);
    RMHUD::HUD_setLanguageText(nullptr);
  }
};

TEST_F(TutorialHelpTest, PanelRowsFollowTheLastRunAndKeepTheirHeightWhenEmpty) {
  struct Case {
    std::int32_t lastRow, rows;
  } const cases[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {5, 6}};
  for (const Case& c : cases) {
    PracticeMessageTable& t = Messages();
    t.runs[0].values[4] = 0;
    t.runs[1].values[4] = c.lastRow;
    t.last = 1;
    EXPECT_EQ(RowCount(), c.rows) << c.lastRow;
  }
  Messages().last = -1;
  EXPECT_EQ(RowCount(), 6);  // the row seen last
  BasicControlReset();
  EXPECT_EQ(RowCount(), 4);
}

TEST_F(TutorialHelpTest, RunsOfOneRowFollowEachOtherAndANewRowStartsAgain) {
  PracticeMessageTable& t = Messages();
  t.runs[0] = {u"Press", {0, 0, 0, 0, 0}, 0xffffff};
  t.runs[1] = {u"S", {0, 0, 0, 0, 0}, 0xffff00};
  t.runs[2] = {u"again", {0, 0, 0, 0, 1}, 0xffffff};
  t.last = 2;
  BasicControlDraw();
  ASSERT_EQ(g_client.size(), 1u);
  EXPECT_EQ(g_client[0].item, 1);
  EXPECT_EQ(g_client[0].count, 4);
  const auto runs = TutDrawn("practiceRun");
  ASSERT_EQ(runs.size(), 3u);
  const float left = float(std::int32_t(HUD_screenBox().centreX - 572.0f)) + 291.0f;
  EXPECT_FLOAT_EQ(runs[0].x, left);
  EXPECT_FLOAT_EQ(runs[2].x, left);  // a new row starts at the left again
  EXPECT_FLOAT_EQ(runs[2].y, 61.0f);
  g_mode = 12;  // outside the tutorial modes
  g_tut.clear();
  BasicControlDraw();
  EXPECT_TRUE(g_tut.empty());
}

TEST_F(TutorialHelpTest, ClockOnlyInTheTutorialModesWithAText) {
  TimerText().text = "12";
  TimerText().anchorX = 900, TimerText().anchorY = 20;
  TimerDraw();
  EXPECT_EQ(TutDrawn("tutorialClockText").size(), 1u);
  g_mode = 29;
  g_tut.clear();
  TimerDraw();
  EXPECT_TRUE(g_tut.empty());
}

TEST_F(TutorialHelpTest, HelpPagesByTheirTileItems) {
  EXPECT_EQ(HelpItem(0), 13);
  EXPECT_EQ(HelpItem(1), 37);
  EXPECT_EQ(HelpItem(2), 61);
  EXPECT_EQ(HelpItem(3), 85);
  EXPECT_EQ(HelpItem(4), 0);
  static std::int32_t page = 3;
  TutorialServices().helpShown = [] { return true; };
  TutorialServices().helpPage = [] { return page; };
  HelpDraw();
  ASSERT_EQ(g_client.size(), 1u);
  EXPECT_EQ(g_client[0].item, 85);
  EXPECT_TRUE(TutDrawn("helpTitle").empty());  // page 3 has no title image
}

TEST_F(TutorialHelpTest, KickOffOfADefendingTeamPutsSetOneOppositeItsDirection) {
  g_play = 0;
  g_attacking = false;
  BeginnerFrame();
  EXPECT_EQ(Panel(0).set, 1);  // direction flag 1: panel 1 - 1
  EXPECT_EQ(Panel(1).set, -1);
  EXPECT_EQ(Panel(0).titleId, 886);
  // Keyboard mode: the title ends with " (F1)".
  auto* title = static_cast<GWLAB::StringSprite*>(Panel(0).sprites[0].get());
  EXPECT_EQ(title->Text(), u"T886 (F1)");
  // Attacking with the ball loose: set 0 on panel 1, and panel 0 fades.
  g_attacking = true;
  g_ball = 0;
  BeginnerFrame();
  EXPECT_EQ(Panel(1).set, 0);
  EXPECT_TRUE(Panel(0).fading);
}

// The corner (play state 2) sets both panels' alternative-title flag: its
// set 6 is titled 762; a free kick's set 6 (play state 5) clears it: 892.
TEST_F(TutorialHelpTest, TheCornersSetSixTakesTheAlternativeTitle) {
  g_attacking = true;
  g_play = 2;
  BeginnerFrame();
  EXPECT_TRUE(Panel(0).altTitle);
  EXPECT_TRUE(Panel(1).altTitle);
  EXPECT_EQ(Panel(1).set, 6);  // direction flag 1
  EXPECT_EQ(Panel(1).titleId, 762);
  g_play = 5;
  Panel(1).Show(-1);  // let set 6 be shown anew
  BeginnerFrame();
  EXPECT_FALSE(Panel(0).altTitle);
  EXPECT_FALSE(Panel(1).altTitle);
  EXPECT_EQ(Panel(1).titleId, 892);
}

TEST_F(TutorialHelpTest, MouseTitleHasNoKeyAndAHeldKeyLightsUp) {
  g_mouse = true;
  Panel(0).Show(2);
  auto* title = static_cast<GWLAB::StringSprite*>(Panel(0).sprites[0].get());
  EXPECT_EQ(title->Text(), u"T5000030");
  g_mouse = false;
  Panel(1).Show(6);
  ASSERT_GE(Panel(1).rows[0], 0);
  auto& key = static_cast<GWLAB::StringSprite&>(*Panel(1).sprites[std::size_t(Panel(1).rows[0])]);
  EXPECT_EQ(key.Text(), u"S");
  g_keyS = true;
  Panel(1).Draw();
  EXPECT_EQ(key.textColour & 0xffffffu, 0x0000a8ffu);
  EXPECT_FLOAT_EQ(key.scaleX, 1.3f);
  g_keyS = false;
  Panel(1).Draw();
  EXPECT_EQ(key.textColour & 0xffffffu, 0x009fe871u);
  EXPECT_FLOAT_EQ(key.scaleX, 1.0f);
}

TEST_F(TutorialHelpTest, TitlesByHelpSet) {
  EXPECT_EQ(TitleId(1, false), 886);
  EXPECT_EQ(TitleId(2, false), 5000030);
  EXPECT_EQ(TitleId(6, true), 762);
  EXPECT_EQ(TitleId(6, false), 892);
  EXPECT_EQ(TitleId(7, false), 5000029);
  EXPECT_EQ(TitleId(0, false), 870);
  EXPECT_EQ(HelpKey(1, 7, 1).code, 5);
  EXPECT_EQ(HelpKey(0, 1, 4).textId, 5000021);
  EXPECT_EQ(HelpKey(0, 4, 1).code, -1);
}

}  // namespace
