// Player texts, the badge table and the name bars: on-pitch indices that
// skip substitutes, shirt numbers cut to three characters, an exhausted
// pool leaving slots empty, the rebuild that starts the pools again; the
// name bar's crest, fatigue, power gauge, name in one or two parts and
// card badges from the first name-bar indicator of each side.
#include "engine/hud/elements/namebar.h"

#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/playertexts.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/overlay/textshapes.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/indicators.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the real HUD on two made-up squads and checks its texts, badge table, name bars and queues.
// The fixture fills the squads and installs an observer that records each reported draw by name
// and place. Tests adjust squad data first and then call InitHUD themselves, because the texts and
// badges are built from the data as it stands at that moment. Frame clears the record and renders
// once, after which a test reads NameBar::State or the recorded draws.
struct BarDrawn {
    std::string what;
    float x, y;
};
// Draws since the last Frame, in drawing order. It is global because the observer is a plain
// function pointer and can carry no fixture.
std::vector<BarDrawn> g_barDrawn;
void RecordBarDraw(const char* what, float x, float y) { g_barDrawn.push_back({what, x, y}); }

// Gives the first draw of that name, or null. The pointer leads into the record, so it is valid
// until the next Frame clears it.
const BarDrawn* FindDrawn(const std::string& what)
{
    for (const BarDrawn& d : g_barDrawn)
        if (d.what == what) return &d;
    return nullptr;
}

// Team t: 14 listed players, the substitutes (position code 32 and 33) at
// list places 2, 6 and 9.
void FillTeam(std::int32_t t)
{
    TEAM_DATA_T& d = TEAM_getData(t);
    d.teamId = 100 + t;
    d.teamName = InlineString(t == 0 ? "Riverside" : "Harbour");
    d.playerCount = 14;
    // Counts the players on the pitch, apart from the list place i. List place 3 follows one
    // substitute, so it gets pitch index 2.
    std::int32_t c = 0;
    for (std::int32_t i = 0; i < 14; ++i) {
        PLAYER_DATA_T& p = d.players[i];
        const bool sub = i == 2 || i == 6 || i == 9;
        // The low bit of i picks the code: places 2 and 6 get 32, place 9 gets 33.
        p.slot = sub ? 32 + (i & 1) : i;
        char name[32];
        std::snprintf(name, sizeof name, "T%d List%d", t, i);
        p.names[0] = InlineString(name);
        p.names[2] = InlineString();
        p.cardKind = 0;
        p.twoLineName = 0;
        p.nameParts[0] = p.nameParts[1] = InlineString();
        // World players are indexed by pitch slot but numbered by list place: for team 1, list
        // place 3 writes entry 13 with shirt number 23.
        if (!sub) WV_world().player[t * 11 + c++].jerseyNumber = 20 + i;
    }
}

struct NameBarTest : ::testing::Test {
    TestSettingsStore store;
    // These states are global and outlive a test, so each test starts by putting them back.
    // InitHUD is left to the test body, which may change the squads before it.
    void SetUp() override
    {
        INDICATOR_resetForRestart();
        GAUGE_resetAll();
        GAME_flow().gameState = GS_IN_PLAY;
        RULES_state().shootout = ShootoutRecord{};
        WV_world().bShowClock = 1;
        FillTeam(0);
        FillTeam(1);
        RMHUD::SetHudDrawObserver(&RecordBarDraw);
    }
    // Runs even when an ASSERT ends the test early, so the HUD is released in that case too. Tests
    // that release the HUD themselves lead to a second ReleaseHUD here, which it has to tolerate.
    void TearDown() override
    {
        // Removed before the release, so nothing reported during it lands in the record.
        RMHUD::SetHudDrawObserver(nullptr);
        RMHUD::ReleaseHUD();
        INDICATOR_resetForRestart();
        GAUGE_resetAll();
        for (int t = 0; t < 2; ++t) TEAM_getData(t).playerCount = 0;
        GAME_flow().gameState = 0;
    }
    static void Frame()
    {
        g_barDrawn.clear();
        RMHUD::RenderHUD();
    }
};

TEST_F(NameBarTest, PitchIndicesCountOnlyThePlayersOnThePitch)
{
    ASSERT_TRUE(RMHUD::InitHUD());
    // List place for each pitch index, with the substitutes 2, 6 and 9 left out: index 2 is list
    // place 3, with shirt number 23.
    const std::int32_t listed[11] = {0, 1, 3, 4, 5, 7, 8, 10, 11, 12, 13};
    for (std::int32_t c = 0; c < 11; ++c) {
        const RenderManager::StringShape* name = RMHUD::HudText_nameText(1, c);
        ASSERT_NE(name, nullptr) << c;
        EXPECT_EQ(std::string(name->text.c_str()), "T1 List" + std::to_string(listed[c]));
        EXPECT_EQ(name->pointSize, 16);
        EXPECT_EQ(name->boxWidth, 160);
        const RenderManager::StringShape* number = RMHUD::HudText_numberText(1, c);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(std::string(number->text.c_str()), std::to_string(20 + listed[c]));
    }
    // One past the last index, then one past and one before the valid teams; each must give null
    // rather than a neighbour's text.
    EXPECT_EQ(RMHUD::HudText_nameText(1, 11), nullptr);
    EXPECT_EQ(RMHUD::HudText_nameText(2, 0), nullptr);
    EXPECT_EQ(RMHUD::HudText_nameText(-1, 0), nullptr);
    EXPECT_EQ(std::string(RMHUD::HudText_scoreboardName(1)->text.c_str()), "Harbour");
}

// A substitution (event 6) rewrites the side's slots from the squad as it
// stands: the player who came on shows in the slot of the one who left.
TEST_F(NameBarTest, ASubstitutionRefreshesTheSidesPitchSlots)
{
    EVENTBUS_clear();
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 1)->text.c_str()), "T0 List1");
    TEAM_DATA_T& d = TEAM_getData(0);
    // The two players trade places before the event is sent, because the refresh reads the squad
    // rather than taking names from the event.
    d.players[2].slot = d.players[1].slot;
    d.players[1].slot = 32;
    WV_world().player[1].jerseyNumber = 22;
    // Side first, then the list places of the player leaving and the one coming on.
    const std::int32_t sub[3] = {0, 1, 2};
    EVENTBUS_send(6, sub, sizeof sub);
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 1)->text.c_str()), "T0 List2");
    EXPECT_EQ(std::string(RMHUD::HudText_numberText(0, 1)->text.c_str()), "22");
    // The neighbouring slot and the other team are checked to show that the refresh moved nobody
    // else.
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 2)->text.c_str()), "T0 List3");
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(1, 1)->text.c_str()), "T1 List1");
    // A side outside 0..1 changes nothing.
    d.players[1].slot = 1;
    // The trade is undone in the squad first. Were the bad event to refresh side 0, slot 1 would
    // read List1 again, so List2 below proves it was ignored.
    d.players[2].slot = 32;
    const std::int32_t bad[3] = {2, 2, 1};
    EVENTBUS_send(6, bad, sizeof bad);
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 1)->text.c_str()), "T0 List2");
    EVENTBUS_clear();
}

TEST_F(NameBarTest, NumbersOfAThousandAndMoreAreCutAndTheDisplayNameWins)
{
    // Set before InitHUD, since the number text is built there: 1234 is cut to "123".
    WV_world().player[3].jerseyNumber = 1234;
    // Player 0 gets a display name and player 1 does not, so the test covers both the preferred
    // name and the fallback to names[0].
    TEAM_getData(0).players[0].names[2] = InlineString("Shown Name");
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(std::string(RMHUD::HudText_numberText(0, 3)->text.c_str()), "123");
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 0)->text.c_str()), "Shown Name");
    EXPECT_EQ(std::string(RMHUD::HudText_nameText(0, 1)->text.c_str()), "T0 List1");
}

TEST_F(NameBarTest, AnExhaustedPoolLeavesSlotsEmptyAndARebuildStartsAgain)
{
    ASSERT_TRUE(RMHUD::InitHUD());
    RenderManager::TextShapePool& general = RenderManager::TextShapes_generalPool();
    // The badge table took 2 team names and 2 parts a player (46), the name
    // texts 22 more.
    EXPECT_EQ(general.next, 46 + 22);
    EXPECT_EQ(RMHUD::HudText_pool()->next, 2 + 22);
    // Uses up the general pool until Acquire returns null, so the rebuild finds no shape for the
    // names.
    while (general.Acquire(1, 1)) {
    }
    // The rebuild alone resets the HUD pool but not the general one, so numbers come back while
    // names stay null. It takes a release and a new InitHUD to refill both.
    RMHUD::HudText_buildPlayerTexts();
    EXPECT_EQ(RMHUD::HudText_nameText(0, 0), nullptr) << "no shape left for the name";
    EXPECT_NE(RMHUD::HudText_numberText(0, 0), nullptr) << "the HUD pool was reset";
    RMHUD::ReleaseHUD();
    ASSERT_TRUE(RMHUD::InitHUD());
    EXPECT_EQ(general.next, 46 + 22) << "a new scene starts the pools again";
    EXPECT_NE(RMHUD::HudText_nameText(0, 0), nullptr);
}

TEST_F(NameBarTest, TheBadgeTableTakesCardKindsAndNameParts)
{
    struct Row {
        std::int32_t kind;
        std::uint32_t badges;  // legendary 1, world cup 2, world eleven 4, 2010 8, 2011 16
    } rows[] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {4, 4}, {5, 0}, {10, 8}, {11, 16}, {12, 0}};
    // Each row needs its own InitHUD, as the badge table is built there. FillTeam comes first to
    // restore the squad and InitHUD after the card kind is set, or the table would miss it.
    for (const Row& r : rows) {
        FillTeam(0);
        TEAM_getData(0).players[1].cardKind = r.kind;
        ASSERT_TRUE(RMHUD::InitHUD());
        INDICATOR_resetForRestart();
        INDICATOR_write(0, 1, 0, 60, 0.25f, 0, 0, 0);
        Frame();
        EXPECT_EQ(NameBar::State(0).badges, r.badges) << r.kind;
        RMHUD::ReleaseHUD();
    }
}

TEST_F(NameBarTest, ABarShowsTheFirstIndicatorsPlayerOfItsSide)
{
    TEAM_DATA_T& away = TEAM_getData(1);
    away.players[4].twoLineName = 1;
    away.players[4].nameParts[0] = InlineString("Kim.");
    away.players[4].nameParts[1] = InlineString("Minjun");
    ASSERT_TRUE(RMHUD::InitHUD());
    GAUGE_set(1, 0.5f);
    // Pitch index 3 is list place 4, the player given a two-part name above, because the
    // substitute at place 2 is skipped.
    INDICATOR_write(0, 11 + 3, 1, 60, 0.75f, 2.0f, 0, 0);  // away list place 4: pitch index 3
    // Has its own fatigue value, 0.10, so the 0.75 expected below shows that the earlier entry
    // won.
    INDICATOR_write(1, 11 + 5, 1, 60, 0.10f, 0, 0, 0);     // the same side: not drawn
    // Comes after both away entries, which is why the away bar is expected first in the drawing
    // order.
    INDICATOR_write(2, 2, 0, 60, 0.5f, 0, 0, 0);
    Frame();
    const NameBar::Shown away1 = NameBar::State(1);
    EXPECT_EQ(away1.crestId, 101);
    EXPECT_FLOAT_EQ(away1.fatigue, 0.75f);
    EXPECT_EQ(away1.powerTeam, 1);
    EXPECT_TRUE(away1.twoParts);
    const NameBar::Shown home = NameBar::State(0);
    EXPECT_EQ(home.crestId, 100);
    EXPECT_FALSE(home.twoParts);
    const HudScreenBox& box = HUD_screenBox();
    EXPECT_FLOAT_EQ(home.x, box.leftEdge2 + 19.0f);
    EXPECT_FLOAT_EQ(home.y, box.bottom - 111.0f);
    EXPECT_FLOAT_EQ(away1.x, box.rightEdge2 - 19.0f - 454.0f);
    // The pieces in their order and places.
    const std::vector<std::string> expected = {"nameBar1", "crest", "fatigueBar", "powerBackground", "powerBar",
                                               "namePart1", "namePart2", "nameBar0", "crest", "fatigueBar", "playerName"};
    std::vector<std::string> got;
    // Other HUD elements report draws as well, so the record is filtered down to the bar's own
    // names, keeping their order.
    for (const BarDrawn& d : g_barDrawn)
        for (const std::string& e : {"nameBar0", "nameBar1", "crest", "fatigueBar", "powerBackground", "powerBar",
                                     "namePart1", "namePart2", "playerName"})
            if (d.what == e) got.push_back(d.what);
    EXPECT_EQ(got, expected) << "only the away gauge is shown";
    const BarDrawn* part1 = FindDrawn("namePart1");
    ASSERT_NE(part1, nullptr);
    // 37 and 25 are the right side's name offsets from the plate's corner; the left side uses 146.
    EXPECT_FLOAT_EQ(part1->x, away1.x + 37.0f);
    EXPECT_FLOAT_EQ(part1->y, away1.y + 25.0f);
    const BarDrawn* power = FindDrawn("powerBar");
    // The gauge background sits at +8, -8 from the plate's corner, and the bar one unit further in
    // on both axes.
    EXPECT_FLOAT_EQ(power->x, away1.x + 8.0f + 1.0f);
    EXPECT_FLOAT_EQ(power->y, away1.y - 8.0f + 1.0f);
    // A bar follows its first indicator's player only.
    INDICATOR_resetForRestart();
    INDICATOR_write(0, 11 + 5, 1, 60, 0.10f, 0, 0, 0);
    Frame();
    EXPECT_FALSE(NameBar::State(1).twoParts);
    EXPECT_FLOAT_EQ(NameBar::State(1).fatigue, 0.10f);
}

TEST_F(NameBarTest, TheAnchorOfEachSide)
{
    ASSERT_TRUE(RMHUD::InitHUD());
    const HudScreenBox& box = HUD_screenBox();
    std::int32_t x = -7, y = -7;
    EXPECT_TRUE(NameBar::Anchor(0, &x, &y));
    EXPECT_EQ(x, std::int32_t(box.leftEdge2));
    EXPECT_EQ(y, std::int32_t(box.bottom - 111.0f));
    EXPECT_TRUE(NameBar::Anchor(1, &x, &y));
    EXPECT_EQ(x, std::int32_t(box.rightEdge2 - 473.0f));
    // Marker values, to show that a refused side leaves the outputs as they were.
    x = y = -7;
    EXPECT_FALSE(NameBar::Anchor(-1, &x, &y));
    EXPECT_EQ(x, -7);
    EXPECT_FLOAT_EQ(NameBar::Width(), 454.0f);
}

TEST_F(NameBarTest, TheQueuesHoldTheirCountsAndEmptyWhenDrawn)
{
    ASSERT_TRUE(RMHUD::InitHUD());
    // Filled exactly to capacity, so the next call must be refused. Lines and boxes are counted
    // apart: full lines do not stop the boxes from queuing.
    for (int i = 0; i < RMHUD::kHudTextLines; ++i) EXPECT_TRUE(RMHUD::HudText_queueLine({}));
    EXPECT_FALSE(RMHUD::HudText_queueLine({}));
    RMHUD::HudTextBox box;
    box.text = InlineString(std::string(80, 'x').c_str());
    for (int i = 0; i < RMHUD::kHudTextBoxes; ++i) EXPECT_TRUE(RMHUD::HudText_queueBox(box));
    EXPECT_FALSE(RMHUD::HudText_queueBox(box));
    Frame();
    EXPECT_EQ(RMHUD::HudText_queuedLines(), 0);
    EXPECT_EQ(RMHUD::HudText_queuedBoxes(), 0);
    int boxes = 0;
    // Adds 1 for each match, as a bool converts to 0 or 1. The total proves that the boxes were
    // drawn, not just dropped.
    for (const BarDrawn& d : g_barDrawn) boxes += d.what == "queuedBox";
    EXPECT_EQ(boxes, RMHUD::kHudTextBoxes);
    RMHUD::ReleaseHUD();
    EXPECT_FALSE(RMHUD::HudText_queueLine({})) << "no queue after the release";
}

}  // namespace
