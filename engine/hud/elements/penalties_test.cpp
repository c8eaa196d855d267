// The penalty board and the radar: the marks and counts of the kicks, the
// long footer's offset, the display record from the rules' shoot-out
// record; the radar's dot places in both layouts, the ball's box and the
// held ball.
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/penalties.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/screenspace.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"

#include "engine/presentation/camera/camerasystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Draws the penalty board from hand-made records and compares where each part landed with
// worked-out places. The fixture installs an observer that appends the tag and position of the HUD
// draws it is told of to one shared list, and the tests then look up tags in that list. Expected
// places are computed from the current screen box rather than fixed, so the box is refreshed
// before each test. The record and radar tests leave the list aside and check returned values
// directly.
struct PkDrawn {
    std::string what;
    float x, y;
};
std::vector<PkDrawn> g_pkDrawn;
void RecordPk(const char* what, float x, float y) { g_pkDrawn.push_back({what, x, y}); }

// Keeps draw order, which the goal checks rely on: home marks come first, so the first away goal
// follows the last home goal.
std::vector<PkDrawn> AllOf(const std::string& what)
{
    std::vector<PkDrawn> out;
    for (const PkDrawn& d : g_pkDrawn)
        if (d.what == what) out.push_back(d);
    return out;
}
// The pointer leads into the shared list, so it holds only until the next recorded draw or clear.
const PkDrawn* FirstOf(const std::string& what)
{
    for (const PkDrawn& d : g_pkDrawn)
        if (d.what == what) return &d;
    return nullptr;
}

struct PenaltyBoardTest : ::testing::Test {
    TestSettingsStore store;
    void SetUp() override
    {
        HUD_updateLayout();
        HUD_updateScreenBox();
        RMHUD::SetHudDrawObserver(&RecordPk);
        g_pkDrawn.clear();
    }
    void TearDown() override
    {
        // The observer writes to a global list, so it is taken out before later tests draw
        // anything.
        RMHUD::SetHudDrawObserver(nullptr);
        Penalties::Release();
    }
};

TEST_F(PenaltyBoardTest, ThreeGoalsAndTwoMisses)
{
    Penalties::Load();
    Penalties::Display d;
    d.phase = 1;
    // Home has three 1s and two 2s. Away has two 1s, two kicks not taken and a 7, which is neither
    // a goal nor a miss. That makes 3 + 2 = 5 circles and 2 crosses, both crosses being home's.
    const std::int32_t home[5] = {1, 2, 1, 1, 2}, away[5] = {1, 1, 0, 0, 7};
    for (int k = 0; k < 5; ++k) d.kicks[0][k] = home[k], d.kicks[1][k] = away[k];
    Penalties::DrawDisplay(d);
    EXPECT_EQ(Penalties::ShownGoals(0), 3);
    EXPECT_EQ(Penalties::ShownGoals(1), 2) << "a result other than 0, 1 or 2 is not counted";
    const auto goals = AllOf("goalMark"), misses = AllOf("missMark");
    ASSERT_EQ(goals.size(), 5u);
    ASSERT_EQ(misses.size(), 2u) << "7 draws no mark";
    // x0 already contains the long footer's shift of 80, as in the second row of the next test:
    // 599 - 80 puts it 519 left of centre.
    const float x0 = HUD_screenBox().centreX - 599.0f + 80.0f, y0 = HUD_screenBox().midTop + 29.0f;
    EXPECT_FLOAT_EQ(goals[0].x, x0 + 119.0f);
    // Marks stand 41 apart. Home missed kicks 1 and 4 counting from 0, so the crosses are at 119 +
    // 41 = 160 and 119 + 164 = 283.
    EXPECT_FLOAT_EQ(misses[0].x, x0 + 119.0f + 41.0f);
    EXPECT_FLOAT_EQ(misses[1].x, x0 + 119.0f + 4 * 41.0f);
    EXPECT_FLOAT_EQ(goals[0].y, y0 + 14.0f);
    // Team 1's first kick is the rightmost.
    EXPECT_FLOAT_EQ(goals[3].x, x0 + 887.0f);
    // Away marks run leftwards: the second kick is at 887 - 41 = 846.
    EXPECT_FLOAT_EQ(goals[4].x, x0 + 887.0f - 41.0f);
}

TEST_F(PenaltyBoardTest, TheLongFooterMovesEverythingAfterTheHomeName)
{
    struct Row {
        const char* iso;
        bool shortFooter;
        float left, shift;
    } const rows[] = {{"kor", true, 519.0f, 0.0f}, {"na", false, 599.0f, 80.0f}};
    for (const Row& r : rows) {
        Settings::Instance().SetString("ISO_TYPE", r.iso);
        Penalties::Load();
        // Emptied for each row, since FirstOf would otherwise return the previous row's draw.
        g_pkDrawn.clear();
        Penalties::DrawDisplay(Penalties::Display{1, {}});
        EXPECT_EQ(Penalties::ShortFooter(), r.shortFooter);
        const float x0 = HUD_screenBox().centreX - r.left;
        ASSERT_NE(FirstOf("homeName"), nullptr);
        EXPECT_FLOAT_EQ(FirstOf("footer0")->x, x0) << r.iso;
        EXPECT_FLOAT_EQ(FirstOf("homeName")->x, x0 + 27.0f) << r.iso;
        // The shift cancels the wider left part: 925 - 519 and 80 + 925 - 599 both give 406 right
        // of centre. The away side therefore stays put on screen, while the footer's start and the
        // home name move 80 to the left.
        EXPECT_FLOAT_EQ(FirstOf("awayName")->x, x0 + r.shift + 925.0f) << r.iso;
        EXPECT_FLOAT_EQ(FirstOf("logo")->x, x0 + r.shift + 472.0f) << r.iso;
        EXPECT_FLOAT_EQ(FirstOf("homeScore")->x, x0 + r.shift + 317.0f) << r.iso;
        EXPECT_FLOAT_EQ(FirstOf("awayBox")->x, x0 + r.shift + 718.0f) << r.iso;
        EXPECT_TRUE(AllOf("goalMark").empty());
        EXPECT_EQ(Penalties::ShownGoals(0), 0);
    }
}

TEST_F(PenaltyBoardTest, TheDisplayRecordFromTheShootoutRecord)
{
    RulesState& r = RULES_state();
    // The rules state is shared by the whole program, so the record is cleared here and again at
    // the end.
    r.shootout = ShootoutRecord{};
    const std::int32_t slots[5] = {2, 1, 3, 0, 2};
    for (int k = 0; k < 5; ++k) r.shootout.slots[1][k] = slots[k];
    r.shootoutFinished = 0;
    GAME_flow().gameState = GS_SHOOTOUT;
    Penalties::Display d = Penalties::GatherDisplay();
    EXPECT_EQ(d.phase, 1);
    // Scored and missed swap numbers between the two records, and a 3 shows as 0, just like a kick
    // not yet reached.
    const std::int32_t shown[5] = {1, 2, 0, 0, 1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(d.kicks[1][k], shown[k]) << k;
    GAME_flow().gameState = GS_IN_PLAY;
    // The slots are still filled here, so the phase must come from the game state and not from the
    // record.
    EXPECT_EQ(Penalties::GatherDisplay().phase, 0);
    r.shootout = ShootoutRecord{};
}

TEST_F(PenaltyBoardTest, RadarDotsInBothLayouts)
{
    Radar::Load();
    const PitchConstants& pitch = PITCH_constants();
    const Radar::Layout& l = Radar::CurrentLayout();
    const HudScreenBox& box = HUD_screenBox();
    // The pitch fills 0.948 of the background's width and 0.94 of its
    // height (a 250 by 125 image at scale 0.8), centred.
    const Radar::Layout sized = Radar::LayoutFor(250.0f, 125.0f, 10.0f, 12.0f, 8.0f);
    // 250 * 0.8 = 200 wide, of which 0.948 is 189.6, leaving (200 - 189.6) / 2 = 5.2 on either
    // side. Likewise 125 * 0.8 = 100 high gives 94 and a margin of 3.
    EXPECT_FLOAT_EQ(sized.width, 200.0f);
    EXPECT_FLOAT_EQ(sized.innerWidth, 189.6f);
    EXPECT_FLOAT_EQ(sized.innerHeight, 94.0f);
    EXPECT_NEAR(sized.marginX, 5.2f, 1e-4f);
    EXPECT_NEAR(sized.marginY, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(sized.halfBall, -4.0f);
    float x = 0, y = 0;
    // A player on the +z goal line sits at the left inner edge, the radar
    // drawn 44 above its box.
    Radar::DotPlace(0.0f, pitch.halfLength, 0.0f, &x, &y);
    EXPECT_FLOAT_EQ(x, l.x0 + l.marginX);
    // World x 0 is the middle of the pitch, hence half the width, scaled, in from the edge.
    EXPECT_FLOAT_EQ(y, l.y0 + l.scaleAcross * pitch.halfWidth + l.marginY - 44.0f);
    EXPECT_EQ(l.dotNumber[0], 4) << "no side: team 0 shows dot file 5";
    EXPECT_EQ(l.dotNumber[1], 3);
    // The camera system's current level on the Overhead scheme.
    CameraSystem::Create();
    CAMERA_system()->Current()->scheme = 12;
    // Draw runs between writing the scheme and reading the layout, so the checks see the layout as
    // drawn.
    Radar::Draw();
    EXPECT_EQ(Radar::CurrentLayout().vertical, 1);
    float y1 = 0, y2 = 0;
    Radar::DotPlace(0.0f, 0.0f, 0.0f, &x, &y1);
    Radar::DotPlace(0.0f, -100.0f, 0.0f, &x, &y2);
    EXPECT_FLOAT_EQ(x, box.bottomCentreX - l.height * 0.5f + l.scaleAcross * pitch.halfWidth + l.marginY);
    EXPECT_LE(y2, y1) << "a player advancing towards -z moves up";
    CAMERA_system()->Current()->scheme = 5;
    Radar::Draw();
    EXPECT_EQ(Radar::CurrentLayout().vertical, 0) << "the default scheme lies";
    CameraSystem::Destroy();
    EXPECT_TRUE(Radar::IsVerticalScheme(2) && Radar::IsVerticalScheme(11) && Radar::IsVerticalScheme(12));
    EXPECT_FALSE(Radar::IsVerticalScheme(0) || Radar::IsVerticalScheme(10));
    Radar::Release();
}

}  // namespace
