// The small HUD boxes: the fatigue bar's cut, the watch by its phase, the
// distance text and its re-rendering, the ability icons' count and
// direction, the world-eleven badge.
#include "engine/hud/elements/smallboxes.h"
#include "engine/hud/elements/playertexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/indicators.h"

namespace {

// Tests the small HUD pieces by recording what they draw instead of looking at pixels. The fixture
// installs a draw observer that fills g_boxes and a client-sprite callback that fills
// g_clientItems, and both lists are emptied before each test. The pieces, the hooks and the
// service table outlive a single test, so TearDown resets them. Tests feed hand-made indicators to
// the pieces and compare names, positions and counts.
struct BoxDraw {
  std::string what;
  float x, y;
};
std::vector<BoxDraw> g_boxes;
std::vector<std::int32_t> g_clientItems;

struct SmallBoxesTest : ::testing::Test {
  void SetUp() override {
    g_boxes.clear();
    g_clientItems.clear();
    // The pieces read the screen box and layout when they draw, so both are computed before any
    // test body runs.
    HUD_updateScreenBox();
    HUD_updateLayout();
    RMHUD::SetHudDrawObserver([](const char* what, float x, float y) { g_boxes.push_back({what, x, y}); });
    SmallBoxes::Services& s = SmallBoxes::BoxServices();
    s = SmallBoxes::Services();
    // Stub texts with a bare template and a unit, so the expected strings depend only on the
    // digits; other ids give an empty text.
    RMHUD::HUD_setLanguageText([](std::int32_t id) -> std::string { return id == 5426 ? "{0}.{1}" : id == 10029 ? " m" : ""; });
    RMHUD::HUD_setClientSpriteDraw([](std::int32_t item, std::int32_t, float, float, float, std::int32_t) {
      g_clientItems.push_back(item);
    });
  }
  void TearDown() override {
    RMHUD::SetHudDrawObserver(nullptr);
    RMHUD::HUD_setClientSpriteDraw(nullptr);
    RMHUD::HUD_setLanguageText(nullptr);
    SmallBoxes::BoxServices() = SmallBoxes::Services();
    SmallBoxes::Logo().Release();
    SmallBoxes::Watch().Release();
    SmallBoxes::Distance().Release();
  }
};

// The default slot of -1 suits pieces that ignore it; only the first value and the slot matter to
// the pieces tested here.
Indicator BoxIndicator(std::int32_t type, float a, std::int8_t slot = -1) {
  Indicator e{};
  e.type = type, e.slot = slot, e.duration = 100, e.remaining = 50;
  e.values[0] = a;
  return e;
}

TEST_F(SmallBoxesTest, DistanceIsInMetresAndRerenderedOnlyWhenTheBallMoves) {
  // 1000 * 0.01905 is 19.05: whole 19, tenth 190 - 190 = 0.
  EXPECT_EQ(SmallBoxes::DistanceText(1000.0f), "19.0 m");
  EXPECT_EQ(SmallBoxes::DistanceText(1100.0f), "20.9 m");
  SmallBoxes::DistanceBox& d = SmallBoxes::Distance();
  d.Load();
  PITCH_setup(3200.0f, 5000.0f, 0, 0);
  // With x at 0 the distance is the z difference alone, 1000 units.
  BALL_state().position = COORD3{0.0f, 0.0f, PITCH_constants().goalLineZ[1] - 1000.0f};
  d.Draw(BoxIndicator(12, 1.0f));
  EXPECT_EQ(d.text, "19.0 m");
  const std::int32_t renders = d.renders;
  d.Draw(BoxIndicator(12, 1.0f));
  EXPECT_EQ(d.renders, renders);  // still ball: the text stays
  // Moves the ball away from the goal, to 1100 units, so the distance differs and one more text is
  // set.
  BALL_state().position.z -= 100.0f;
  d.Draw(BoxIndicator(12, 1.0f));
  EXPECT_EQ(d.renders, renders + 1);
  EXPECT_EQ(d.text, "20.9 m");
}

TEST_F(SmallBoxesTest, FatigueBarShowsItsLeftPartAtNaturalSize) {
  SmallBoxes::FatigueBar bar;
  bar.Load(10, 20);
  bar.SetValue(0.5f);
  bar.Draw();
  EXPECT_FLOAT_EQ(bar.image.texRight, 0.5f);
  EXPECT_FLOAT_EQ(bar.image.scaleX, 0.5f);
  EXPECT_FLOAT_EQ(bar.image.scaleY, 1.0f);
  bar.SetValue(0.0f);
  bar.Draw();
  EXPECT_FLOAT_EQ(bar.image.scaleX, 0.0f);
}

TEST_F(SmallBoxesTest, WatchRestartsFromPhaseThreeAndDrawsBelowIt) {
  SmallBoxes::KeeperWatch& w = SmallBoxes::Watch();
  w.Load();
  // Phase 3 returns before either draw call, hence the empty list.
  w.Draw(BoxIndicator(11, 3.0f));
  EXPECT_TRUE(g_boxes.empty());
  for (float phase : {0.0f, 1.0f, 2.0f}) w.Draw(BoxIndicator(11, phase));
  // Three phases with two draws each, image before text, so entry 1 is the text of the first
  // phase.
  ASSERT_EQ(g_boxes.size(), 6u);
  EXPECT_EQ(g_boxes[0].what, "keeperWatch");
  EXPECT_FLOAT_EQ(g_boxes[1].y, HUD_screenBox().midTop + 113.0f);
  EXPECT_EQ(w.text.Text(), u"6");
}

TEST_F(SmallBoxesTest, AtMostFiveAbilityIconsRunningAwayFromTheSideEdge) {
  // Offers 7 ids, more than the row shows but within the 8 allowed, so the last one drawn is 104.
  SmallBoxes::BoxServices().abilities = [](std::int32_t, std::int32_t, std::int32_t* ids, std::int32_t max) {
    for (std::int32_t i = 0; i < 7 && i < max; ++i) ids[i] = 100 + i;
    return std::int32_t(7);
  };
  TEAM_getRecord(0).end = 1;  // team 0 on the left
  TEAM_getRecord(1).end = 0;
  SmallBoxes::AbilityIcons& a = SmallBoxes::Abilities();
  a.SetIndicator(BoxIndicator(0, 0.5f, 3));
  a.Draw();
  ASSERT_EQ(g_clientItems.size(), 5u);
  EXPECT_EQ(g_clientItems[4], 104);
  ASSERT_EQ(g_boxes.size(), 5u);
  // Each icon also reaches the draw observer, which is how the spacing can be checked.
  EXPECT_EQ(g_boxes[0].what, "clientSprite");
  EXPECT_FLOAT_EQ(g_boxes[1].x - g_boxes[0].x, 22.0f);
  g_boxes.clear();
  // Slot 14 belongs to team 1, since 14 / 11 is 1; its row on the right steps by -22.
  a.SetIndicator(BoxIndicator(1, 0.5f, 14));
  a.Draw();
  ASSERT_EQ(g_boxes.size(), 5u);
  EXPECT_FLOAT_EQ(g_boxes[1].x - g_boxes[0].x, -22.0f);
  EXPECT_EQ(a.team, 1);
}

TEST_F(SmallBoxesTest, WorldElevenBadgeOnlyForMarkedPlayers) {
  // The badge table marks away slot 2 (pitch slot 13) as a world-eleven card.
  RMHUD::PlayerBadges(13).worldEleven = 1;
  RMHUD::PlayerBadges(2).worldEleven = 0;
  SmallBoxes::WorldXIPlayer badge;
  badge.Load(5, 6);
  badge.SetPlayer(1, 2);
  badge.Draw();
  // Side 0, slot 2 reads entry 2, which is unmarked, so the second Draw adds no record.
  badge.SetPlayer(0, 2);
  badge.Draw();
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].what, "worldEleven");
  // The badge table is shared, so the mark is taken back for later tests.
  RMHUD::PlayerBadges(13).worldEleven = 0;
}

}  // namespace
