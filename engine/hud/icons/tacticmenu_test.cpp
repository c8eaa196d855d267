// The tactic indicator menu: timing from SetShow, the layout, which icons
// draw by mode and finished shows, the indicator forwarder and the release
// order; the icons' fade sequence.
#include "engine/hud/icons/tacticmenu.h"

#include "engine/sim/match/setpieces/indicators.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace RenderManager::RMHUD;

// Checks the menu's timing, layout, drawing and release by driving real icons and watching them
// through the draw observer. Record appends each drawn icon and its alpha to two parallel vectors,
// which sit outside the fixture because the observer is a plain function pointer. SetUp empties
// them and installs Record, and TearDown removes it. A test that draws repeatedly clears the
// vector it reads before the next draw.
std::vector<const Icon*> g_drawn;
std::vector<std::int32_t> g_alphas;
void Record(const Icon* icon, std::int32_t alpha)
{
    g_drawn.push_back(icon);
    g_alphas.push_back(alpha);
}

struct TacticMenu : ::testing::Test {
    TacticalMenu menu;
    void SetUp() override
    {
        g_drawn.clear();
        g_alphas.clear();
        SetIconDrawObserver(&Record);
    }
    void TearDown() override { SetIconDrawObserver(nullptr); }
};

TEST_F(TacticMenu, SetShowTimesEveryIcon)
{
    struct Case {
        std::int32_t elapsed, duration;
        // still is the hold's length after the clamp to 1: a duration of 20 leaves 20 - 0 - 20 = 0
        // frames, so 1 is expected.
        std::int32_t current, fadeOut, still;
    } cases[] = {
        {0, 100, 0, 30, 70}, {0, 20, 0, 20, 1}, {-3, 100, 0, 30, 70}, {150, 100, 100, 30, 70}, {99, 100, 99, 30, 70},
        {10, 30, 10, 30, 1},
    };
    for (const Case& c : cases) {
        menu.SetShow(c.elapsed, c.duration);
        for (Icon* icon : menu.icons) {
            EXPECT_EQ(icon->totalFrames, c.duration);
            EXPECT_EQ(icon->currentFrame, c.current) << c.elapsed << "/" << c.duration;
            EXPECT_EQ(icon->fadeIn.duration, 1);  // a fade-in of 0 frames lasts one
            EXPECT_EQ(icon->fadeInEnd, -1);
            EXPECT_EQ(icon->fadeOut.duration, c.fadeOut);
            EXPECT_EQ(icon->hold.duration, c.still);
            EXPECT_EQ(icon->fadeOutStart, c.duration - c.fadeOut - 1);
        }
    }
}

TEST_F(TacticMenu, LayoutPlacesPanelLabelAndNames)
{
    // The label lands at 100 + 5 and 907 + 11. The names share one place, 100 + 65 on the same
    // row, since a draw shows at most one of them.
    menu.Layout(100, 907);
    EXPECT_EQ(menu.icons[0]->x, 100.0f);
    EXPECT_EQ(menu.icons[0]->y, 907.0f);
    EXPECT_EQ(menu.icons[1]->x, 105.0f);
    EXPECT_EQ(menu.icons[1]->y, 918.0f);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(menu.icons[i]->x, 165.0f);
        EXPECT_EQ(menu.icons[i]->y, 918.0f);
    }
}

TEST_F(TacticMenu, DrawShowsPanelLabelAndTheModesName)
{
    struct Case {
        std::int32_t mode;
        std::vector<int> icons;
    } cases[] = {{0, {0, 1, 2}}, {1, {0, 1, 3}}, {2, {0, 1, 4}}, {3, {0, 1}}, {-1, {0, 1}}};
    for (const Case& c : cases) {
        g_drawn.clear();
        menu.mode = c.mode;
        // Frame 0 has alpha 0 yet still counts as drawn: Draw skips an icon by its frame, not its
        // alpha, so the observer sees it.
        menu.SetShow(0, 100);
        menu.Draw();
        ASSERT_EQ(g_drawn.size(), c.icons.size()) << c.mode;
        for (std::size_t i = 0; i < c.icons.size(); ++i) EXPECT_EQ(g_drawn[i], menu.icons[c.icons[i]]);
    }
    // A finished show draws nothing.
    g_drawn.clear();
    menu.SetShow(150, 100);
    menu.Draw();
    EXPECT_TRUE(g_drawn.empty());
}

TEST_F(TacticMenu, TheShowFadesOutOverTheLastThirtyFrames)
{
    menu.mode = 0;
    struct Case {
        std::int32_t elapsed;
        std::int32_t alpha;
    } cases[] = {{0, 0}, {1, 255}, {69, 255}, {70, 255}, {71, 255}, {99, 17}};
    // The fade-in of 0 frames lasts one (its first frame shows alpha 0); the
    // fade-out runs over the last 30 frames of the 101 the sequence spans.
    for (const Case& c : cases) {
        g_alphas.clear();
        menu.SetShow(c.elapsed, 100);
        menu.Draw();
        ASSERT_EQ(g_alphas.size(), 3u);
        // Frame 99 is 28 frames into a fade-out that starts at 71, so alpha is 255 * 2 / 30 = 17.
        // The tolerance of 1 allows for the cut from float to integer.
        EXPECT_NEAR(g_alphas[0], c.alpha, 1) << c.elapsed;
    }
    g_alphas.clear();
    // 14 of the 30 fade-out frames have passed here, for an alpha near 136.
    menu.SetShow(85, 100);
    menu.Draw();
    EXPECT_GT(g_alphas[0], 0);
    EXPECT_LT(g_alphas[0], 255);
}

// Works on the static menus from TacticalMenus, not the fixture's own, so the frames set here
// outlast the test.
TEST_F(TacticMenu, TheIndicatorTimesItsSidesMenu)
{
    Indicator ind{};
    ind.values[0] = 1.0f;
    ind.duration = 100;
    ind.remaining = 100;
    UpdateTacticalMenu(ind);
    EXPECT_EQ(TacticalMenus()[1].icons[0]->currentFrame, 0);
    EXPECT_EQ(TacticalMenus()[1].icons[0]->totalFrames, 100);
    ind.remaining = 1;
    UpdateTacticalMenu(ind);
    EXPECT_EQ(TacticalMenus()[1].icons[4]->currentFrame, 99);
    ind.values[0] = 0.0f;
    ind.remaining = 60;
    UpdateTacticalMenu(ind);
    EXPECT_EQ(TacticalMenus()[0].icons[2]->currentFrame, 40);
    // Side 1 keeps frame 99 from the earlier update, which shows that an indicator for side 0
    // leaves the other menu alone.
    EXPECT_EQ(TacticalMenus()[1].icons[2]->currentFrame, 99);
}

TEST_F(TacticMenu, ReleaseEmptiesTheSequences)
{
    // Frame 10 lies in the hold, so current is 1 and time 10 before the release; the zeros below
    // then come from Clear.
    menu.SetShow(10, 100);
    menu.Release();
    for (Icon* icon : menu.icons) {
        EXPECT_EQ(icon->sequence.count, 0);
        EXPECT_EQ(icon->sequence.current, 0);
        EXPECT_EQ(icon->sequence.time, 0);
        EXPECT_EQ(icon->image.texture, nullptr);
    }
    // The next set-up fills them again, with the show finished.
    menu.Setup();
    EXPECT_EQ(menu.icons[0]->sequence.count, 3);
    g_drawn.clear();
    menu.Draw();
    EXPECT_TRUE(g_drawn.empty());
}

}  // namespace
