// The tactics displays and the skill-move cool-down list: the key events,
// the option, the preset names, the frames from their indicators, which
// icons draw and where; the skill-move entries by slot, their bar sweep and
// fades, the kick-off list and the reset events.
#include "engine/hud/elements/dekeicons.h"
#include "engine/hud/elements/tactics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/icons/tacticmenu.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/indicators.h"

namespace {

using RenderManager::RMHUD::Icon;

// Filled through the icon draw observer, in draw order. The pointers are compared with the
// addresses of the groups' own icons, so a test can check which icon was drawn and when.
std::vector<const Icon*> g_tacticsDrawn;
void TacticsRecord(const Icon* icon, std::int32_t) { g_tacticsDrawn.push_back(icon); }

// The displays count frames up from duration minus remaining: 100 and 60 give frame 40. Both
// narrow to 16 bits, and the side travels as a float in values[0].
Indicator TacticsIndicator(std::int32_t type, std::int32_t duration, std::int32_t remaining, float side) {
  Indicator e{};
  e.slot = -1;
  e.type = type;
  e.duration = std::int16_t(duration);
  e.remaining = std::int16_t(remaining);
  e.values[0] = side;
  return e;
}

// The draw observer, the HUD sources and the team records outlive a test, so SetUp sets them again
// and TearDown takes the observer and sources back out.
struct TacticsHudTest : ::testing::Test {
  void SetUp() override {
    g_tacticsDrawn.clear();
    RenderManager::RMHUD::SetIconDrawObserver(&TacticsRecord);
    TEAM_getRecord(0).end = 1;  // side 0 on the left
    TEAM_getRecord(1).end = 0;
    // The expected places in the tests are worked out from this box, so it is brought up to date
    // before anything is loaded or placed.
    HUD_updateScreenBox();
    // No local user: every side's displays are shown.
    RMHUD::HudSources sources;
    sources.localController = [] { return std::int32_t(-1); };
    RMHUD::SetHudSources(sources);
    TacticsHud::Load();
  }
  void TearDown() override {
    TacticsHud::Release();
    RMHUD::SetHudSources(RMHUD::HudSources());
    RenderManager::RMHUD::SetIconDrawObserver(nullptr);
  }
  TestSettingsStore settings_;
};

TEST_F(TacticsHudTest, KeyEventPicksTheKeySetAndLightsTilesByTheirBytes) {
  std::uint8_t payload[12] = {};
  payload[4] = 1;  // modifier held
  payload[5] = 1;  // key 8
  payload[8] = 1;  // key 4 follows byte 8
  EVENTBUS_send(190, payload, sizeof payload);
  TacticsHud::TacticIconsGroup& g = TacticsHud::IconsGroup(0);
  EXPECT_EQ(g.keySet, 1);
  // The payload and the icon arrays order the last two keys differently: byte 8 lights index 2 and
  // byte 7 lights index 3.
  const std::int32_t want[4] = {224, 168, 224, 168};  // keys 8, 2, 4, 6
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(g.labels[1][k].peakAlpha, want[k]) << k;
    EXPECT_EQ(g.names[1][k].peakAlpha, want[k]) << k;
    // The set that the modifier did not choose stays at the dim 168, even for the keys that are
    // down.
    EXPECT_EQ(g.labels[0][k].peakAlpha, 168) << k;
  }
  EXPECT_EQ(g.labels[1][0].text.Text(), u"Q+8");
  payload[4] = 0;
  payload[8] = 0;
  payload[7] = 1;  // key 6 follows byte 7
  EVENTBUS_send(190, payload, sizeof payload);
  EXPECT_EQ(g.keySet, 0);
  EXPECT_EQ(g.labels[0][3].peakAlpha, 224);
  EXPECT_EQ(g.labels[0][2].peakAlpha, 168);
}

TEST_F(TacticsHudTest, IconsDrawTilesThenTheLabelsAndNamesOfTheKeySetAtTheirPlaces) {
  const Indicator e = TacticsIndicator(17, 120, 100, 0.0f);
  TacticsHud::DrawIndicator(e);
  TacticsHud::TacticIconsGroup& g = TacticsHud::IconsGroup(0);
  // Four tiles, then a label and a name for each of the four keys of the current set: 4 + 4 + 4.
  ASSERT_EQ(g_tacticsDrawn.size(), 12u);
  // Tiles 1 and 2 swap places in the draw order, so this list must not be simplified to index
  // order.
  const Icon* order[4] = {&g.tiles[0], &g.tiles[2], &g.tiles[1], &g.tiles[3]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_tacticsDrawn[i], order[i]) << i;
  EXPECT_EQ(g_tacticsDrawn[4], &g.labels[0][0]);
  EXPECT_EQ(g_tacticsDrawn[5], &g.names[0][0]);
  std::int32_t x = 0, y = 0;
  TacticsHud::Placement(0, 17, &x, &y);
  const HudScreenBox& b = HUD_screenBox();
  // Placement hands out whole units, so the expected sums are cut to integers in the same way
  // before they are compared.
  EXPECT_EQ(x, std::int32_t(b.leftEdge2 + 32.0f));
  EXPECT_EQ(y, std::int32_t(b.bottom - 145.0f));
  EXPECT_EQ(g.tiles[0].y, float(y - 111));
  EXPECT_EQ(g.tiles[1].y, float(y));
  EXPECT_EQ(g.labels[0][2].y, float(y - 26));
  // Key set 1 is not drawn here, yet its name has its place: drawing positions both sets, not just
  // the current one.
  EXPECT_EQ(g.names[1][3].x, float(x + 65));
  // The right side starts 315 units left of the right edge.
  TacticsHud::Placement(1, 13, &x, &y);
  EXPECT_EQ(x, std::int32_t(b.rightEdge2 - 315.0f));
  EXPECT_EQ(y, std::int32_t(b.bottom - 293.0f));
}

TEST_F(TacticsHudTest, OptionOffDrawsNothingButTheFramesAdvance) {
  Settings::Instance().SetInt("OPTIONS/TACTICSINDICATOR", 0);
  // One type for each display: 13 reaches the tactical menu, 15 the preset group and 17 the icons
  // group. All three must stand at frame 100 - 60 = 40 although nothing was drawn.
  for (std::int32_t type : {13, 15, 17}) TacticsHud::DrawIndicator(TacticsIndicator(type, 100, 60, 0.0f));
  EXPECT_TRUE(g_tacticsDrawn.empty());
  EXPECT_EQ(TacticsHud::IconsGroup(0).tiles[0].currentFrame, 40);
  EXPECT_EQ(TacticsHud::PresetGroup(0).tile.currentFrame, 40);
  EXPECT_EQ(RenderManager::RMHUD::TacticalMenus()[0].icons[0]->currentFrame, 40);
}

TEST_F(TacticsHudTest, ShortIndicatorFadesOverItsWholeLength) {
  TacticsHud::DrawIndicator(TacticsIndicator(15, 10, 10, 1.0f));
  const Icon& tile = TacticsHud::PresetGroup(1).tile;
  EXPECT_EQ(tile.totalFrames, 10);
  EXPECT_EQ(tile.fadeOutStart, -1);  // fade-out capped at the total
  TacticsHud::DrawIndicator(TacticsIndicator(15, 100, 100, 1.0f));
  // The fade-out takes 30 frames and starts at 100 - 30 - 1 = 69. With a total of 10 it is capped
  // at 10, which gives 10 - 10 - 1 = -1 above.
  EXPECT_EQ(tile.fadeOutStart, 69);
}

TEST_F(TacticsHudTest, PresetNamesFromTheTeamsTacticsAndOutOfRangePresets) {
  TeamTacticSets* sets = FORMATION_getTeamSets();
  sets->Reset();
  std::strcpy(sets->sets[0][0].name, "Press");
  std::strcpy(sets->sets[0][1].name, "Counter");
  // With a count of two, the third and fourth names fall back to DEFAULT3 and DEFAULT4.
  sets->setCount[0] = 2;
  // SetUp has loaded once already, before these names were written, so a second load is needed to
  // pick them up.
  TacticsHud::Load();
  const TacticsHud::PresetMenuGroup& g = TacticsHud::PresetGroup(0);
  EXPECT_EQ(g.presetNames[0], "Press");
  EXPECT_EQ(g.presetNames[1], "Counter");
  EXPECT_EQ(g.presetNames[2], "DEFAULT3");
  EXPECT_EQ(g.presetNames[3], "DEFAULT4");
  // The first word is the side and the third the preset, counted from 1: preset 3 draws names[2].
  std::int32_t words[3] = {0, 0, 3};
  EVENTBUS_send(192, words, sizeof words);
  TacticsHud::DrawIndicator(TacticsIndicator(15, 100, 50, 0.0f));
  ASSERT_EQ(g_tacticsDrawn.size(), 3u);
  EXPECT_EQ(g_tacticsDrawn[2], &g.names[2]);
  EXPECT_EQ(g.label.peakAlpha, 224);
  g_tacticsDrawn.clear();
  // Preset 7 lies beyond the four names, so no name is drawn and the count falls from three icons
  // to two.
  words[2] = 7;
  EVENTBUS_send(192, words, sizeof words);
  TacticsHud::DrawIndicator(TacticsIndicator(15, 100, 50, 0.0f));
  EXPECT_EQ(g_tacticsDrawn.size(), 2u);  // tile and the label "0"
  // The team sets are shared by the whole process, and the names written here must not reach the
  // next test.
  sets->Reset();
}

TEST_F(TacticsHudTest, ModeEventLightsTheTileAndPicksTheStateName) {
  // Side 1 and mode 2. The mode lights icons[1] and makes icons[4] the state name; mode 0 dims
  // icons[1] again.
  std::int32_t words[3] = {1, 0, 2};
  EVENTBUS_send(191, words, sizeof words);
  auto& m = RenderManager::RMHUD::TacticalMenus()[1];
  EXPECT_EQ(m.mode, 2);
  EXPECT_EQ(m.icons[1]->peakAlpha, 224);
  TacticsHud::DrawIndicator(TacticsIndicator(14, 100, 50, 1.0f));
  ASSERT_EQ(g_tacticsDrawn.size(), 3u);
  EXPECT_EQ(g_tacticsDrawn[2], m.icons[4]);
  words[2] = 0;
  EVENTBUS_send(191, words, sizeof words);
  EXPECT_EQ(m.icons[1]->peakAlpha, 168);
}

TEST_F(TacticsHudTest, AdvantageMarkFadesByItsIndicatorsFloats) {
  Indicator e = TacticsIndicator(8, 120, 120, 0.0f);
  // For this type the first two floats are the fade lengths and not a side: the fade-in ends at 30
  // - 1 = 29 and the fade-out starts at 120 - 20 - 1 = 99.
  e.values[0] = 30.0f, e.values[1] = 20.0f;
  TacticsHud::DrawAdvantage(e);
  ASSERT_EQ(g_tacticsDrawn.size(), 1u);
  const Icon& mark = TacticsHud::AdvantageIcon();
  EXPECT_EQ(mark.x, 20.0f);
  EXPECT_EQ(mark.y, 194.0f);
  EXPECT_EQ(mark.fadeInEnd, 29);
  EXPECT_EQ(mark.fadeOutStart, 99);
  e.remaining = 0;
  TacticsHud::DrawAdvantage(e);
  EXPECT_EQ(g_tacticsDrawn.size(), 1u);  // its show is over
}

// ---- skill moves ------------------------------------------------------------

std::int32_t g_dekeIds[2][4];
// The masks keep the index inside the 2 by 4 table whatever is asked for. An id of 0 stands for a
// slot without a move.
std::int32_t DekeTestIds(std::int32_t side, std::int32_t slot) { return g_dekeIds[side & 1][slot & 3]; }

// The id source has to be in place before DekeIcons::Load builds the entries from it. TearDown
// undoes the steps in reverse and leaves the base fixture for last.
struct DekeIconsTest : TacticsHudTest {
  void SetUp() override {
    TacticsHudTest::SetUp();
    std::memset(g_dekeIds, 0, sizeof g_dekeIds);
    g_dekeIds[0][1] = 5000040;  // slot 2
    g_dekeIds[0][3] = 5000041;  // slot 4
    g_dekeIds[1][0] = 5000038;
    DekeIcons::SetSlotIdSource(&DekeTestIds);
    DekeIcons::Load();
  }
  void TearDown() override {
    DekeIcons::Release();
    DekeIcons::SetSlotIdSource(nullptr);
    TacticsHudTest::TearDown();
  }
};

TEST_F(DekeIconsTest, EntriesFollowTheTeamsMovesInSlotOrder) {
  const DekeIcons::SkillMoveGroup& g = DekeIcons::Group(0);
  EXPECT_EQ(g.count, 2);
  // slotMap holds the entry number plus one, with 0 for an empty slot: slot index 3 maps to 2,
  // which is entry 1.
  EXPECT_EQ(g.slotMap[0], 0);
  EXPECT_EQ(g.slotMap[1], 1);
  EXPECT_EQ(g.slotMap[3], 2);
  EXPECT_EQ(g.numbers[0].text.Text(), u"2");
  EXPECT_EQ(g.numbers[1].text.Text(), u"4");
  EXPECT_EQ(g.bars[1].y, 84.0f);
}

TEST_F(DekeIconsTest, AnIndicatorDrawsItsSlotWithTheBarShrinking) {
  // For side 0 the slot index is the type minus 21, so 22 gives index 1. The bar's scale is the
  // share that remains, 75 / 100 = 0.75.
  const Indicator e = TacticsIndicator(22, 100, 75, 0.0f);  // slot 1: entry 0
  DekeIcons::SetFrames(e);
  DekeIcons::Draw(e);
  const DekeIcons::SkillMoveGroup& g = DekeIcons::Group(0);
  ASSERT_EQ(g_tacticsDrawn.size(), 3u);
  EXPECT_EQ(g_tacticsDrawn[0], &g.bars[0]);
  EXPECT_FLOAT_EQ(g.bars[0].image.scaleX, 0.75f);
  const HudScreenBox& b = HUD_screenBox();
  EXPECT_EQ(g.bars[0].x, b.left + 28.0f);
  EXPECT_EQ(g.names[0].x, b.left + 93.0f);
  EXPECT_EQ(g.bars[0].fadeOutStart, 69);
  // A slot the team has no move in draws nothing.
  g_tacticsDrawn.clear();
  const Indicator none = TacticsIndicator(21, 100, 75, 0.0f);
  DekeIcons::SetFrames(none);
  DekeIcons::Draw(none);
  EXPECT_TRUE(g_tacticsDrawn.empty());
}

TEST_F(DekeIconsTest, FirstTickIsFrameOneAndShortCoolDownsFadeThroughout) {
  // No time has passed at 20 of 20, yet the frame is 1 and not 0. Type 24 is slot index 3, hence
  // entry 1.
  DekeIcons::SetFrames(TacticsIndicator(24, 20, 20, 0.0f));
  const DekeIcons::SkillMoveGroup& g = DekeIcons::Group(0);
  EXPECT_EQ(g.bars[1].currentFrame, 1);
  EXPECT_EQ(g.bars[1].fadeOutStart, -1);
}

TEST_F(DekeIconsTest, RightSideAndTheKickOffListWithFullBars) {
  // The kick-off list is the local user's team's.
  RMHUD::HudSources sources;
  sources.localController = [] { return std::int32_t(0); };
  RMHUD::SetHudSources(sources);
  // The control slot is global, so its side is kept here and put back after the kick-off part.
  const std::int32_t savedSide = CONTROL_slot(0).side;
  CONTROL_slot(0).side = 0;
  DekeIcons::SetFrames(TacticsIndicator(29, 100, 90, 0.0f));
  DekeIcons::Draw(TacticsIndicator(29, 100, 90, 0.0f));
  const DekeIcons::SkillMoveGroup& g = DekeIcons::Group(0);
  // Two moves with a bar, a number and a name each. The bars stay at full scale although only 90
  // of 100 frames remain.
  ASSERT_EQ(g_tacticsDrawn.size(), 6u);
  EXPECT_FLOAT_EQ(g.bars[0].image.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(g.bars[1].image.scaleX, 1.0f);
  g_tacticsDrawn.clear();
  CONTROL_slot(0).side = savedSide;
  sources.localController = [] { return std::int32_t(-1); };
  RMHUD::SetHudSources(sources);
  const Indicator right = TacticsIndicator(25, 100, 50, 1.0f);
  DekeIcons::SetFrames(right);
  DekeIcons::Draw(right);
  EXPECT_EQ(g_tacticsDrawn.size(), 3u);
  EXPECT_EQ(DekeIcons::Group(1).bars[0].x, HUD_screenBox().rightEdge - 298.0f);
}

TEST_F(DekeIconsTest, ResetClearsTheBarsFixedAlphaOnlyWithoutASelectedSlot) {
  DekeIcons::SkillMoveGroup& g = DekeIcons::Group(0);
  g.bars[0].fixedAlpha = 99;
  // Event 194 notes slot 2 for side 0. The first 193 after it only drops that note, back to -1,
  // and the second one, with nothing noted, clears the fixed alpha.
  EVENTBUS_send<194>(HudSlotFields{0, 2});
  EVENTBUS_send<193>(HudSideFields{0});
  EXPECT_EQ(g.bars[0].fixedAlpha, 99);
  EXPECT_EQ(HUD_notedSkillSlot(0), -1);
  EVENTBUS_send<193>(HudSideFields{0});
  EXPECT_EQ(g.bars[0].fixedAlpha, 0);
}

}  // namespace
