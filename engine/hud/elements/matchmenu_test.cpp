// The match menus' script functions (bad arguments refused with no
// change) and the taker choice: open, wrap 1 <-> count - 1, the lit arrow,
// confirm and close, and a slot that is not a candidate refused.
#include "engine/hud/elements/matchmenu.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/kicktaker.h"

#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/sim/players/onpitch/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the taker choice through real bus events on a four-player team, and calls the menu
// functions directly with good and bad texts. The fixture rebuilds the bus, the holder and the
// choice for each of its tests, because all of them are globals that outlive a test. A recording
// listener catches the confirmed player, and a draw observer collects the names of the pieces the
// chooser draws. Tests that alter the team records or the substitution queue share that data with
// the others, so several put values back at their end.
const Player* g_chosen = nullptr;
int g_chosenCount = 0;
void RecordChosen(std::int32_t, const void* payload)
{
    // Unpacks the address of a Player pointer, the form in which confirm sends its choice.
    g_chosen = *static_cast<const Player* const*>(payload);
    ++g_chosenCount;
}

struct TakerChoiceTest : ::testing::Test {
    std::unique_ptr<Player[]> players{new Player[4]()};
    void SetUp() override
    {
        EVENTBUS_clear();
        TakerChoice_deleteHolder();
        // The reset clears listenersRegistered; without it TakerChoice_init would return early and
        // the cleared bus would stay without the choice's listeners.
        TakerChoice_state() = TakerChoiceState{};
        TakerChoice_createHolder();
        TakerChoice_init();
        EVENTBUS_register(207, 0, &RecordChosen);
        g_chosen = nullptr;
        g_chosenCount = 0;
        TEAM_DEF_T& t = TEAM_getRecord(1);
        t.index = 1;
        // Four players give the candidates 1 to 3, small enough to reach both wraps in one step.
        t.playerCount = 4;
        for (int i = 0; i < 4; ++i) {
            // Opening reads both the index and the team from the player, so each needs them set.
            players[i].index = i;
            players[i].team = &t;
            t.players[i] = &players[i];
        }
    }
    void TearDown() override
    {
        // The team record outlives the test while the players array does not, so its count and
        // pointers are cleared here.
        TEAM_getRecord(1).playerCount = 0;
        for (auto& p : TEAM_getRecord(1).players) p = nullptr;
        // The choice and its window would still hold this test's players.
        TakerChoice_state().active = false;
        KickTaker_window() = KickTakerWindow{};
        EVENTBUS_clear();
    }
    // Sends the address of the parameter, so Open(nullptr) still has a payload, one that holds a
    // null player.
    void Open(Player* taker) { EVENTBUS_send(202, &taker, sizeof taker); }
};

TEST_F(TakerChoiceTest, InitStartsAtTakerEightBrowsedNine)
{
    EXPECT_TRUE(TakerChoice_state().listenersRegistered);
    EXPECT_EQ(TakerChoice_state().currentTaker, 8);
    EXPECT_EQ(TakerChoice_state().browsed, 9);
    EXPECT_FALSE(TakerChoice_state().active);
}

TEST_F(TakerChoiceTest, BrowsingWrapsBetweenOneAndCountLessOne)
{
    // Opens on the last candidate, so the first step on has to wrap.
    Open(&players[3]);
    ASSERT_TRUE(TakerChoice_state().active);
    EXPECT_EQ(TakerChoice_state().team, 1);
    EXPECT_EQ(TakerChoice_state().currentTaker, 3);
    EXPECT_TRUE(KickTaker_window().visible);
    EVENTBUS_send(204);
    EXPECT_EQ(TakerChoice_state().browsed, 1);  // not 0: the keeper is never offered
    EXPECT_EQ(KickTaker_window().direction, 0);
    EXPECT_EQ(KickTaker_window().flashCount, 5);
    EXPECT_EQ(KickTaker_window().shown, &players[1]);
    EVENTBUS_send(205);
    EXPECT_EQ(TakerChoice_state().browsed, 3);
    EXPECT_EQ(KickTaker_window().direction, 1);
    EXPECT_EQ(KickTaker_window().browsedIndex, 3);
    // Takes the same path as event 205, from 3 to 2.
    TakerChoice_step(1);
    EXPECT_EQ(TakerChoice_state().browsed, 2);
    TakerChoice_step(7);  // ignored
    EXPECT_EQ(TakerChoice_state().browsed, 2);
    // A second open while one is open changes nothing.
    Open(&players[1]);
    EXPECT_EQ(TakerChoice_state().currentTaker, 3);
    EVENTBUS_send(206);
    EXPECT_EQ(g_chosenCount, 1);
    // The browsed player, not the taker the choice was opened with.
    EXPECT_EQ(g_chosen, &players[2]);
    EXPECT_FALSE(TakerChoice_state().active);
    EXPECT_FALSE(KickTaker_window().visible);
}

TEST_F(TakerChoiceTest, ClosedChoiceIgnoresStepsAndConfirm)
{
    EVENTBUS_send(206);
    EVENTBUS_send(204);
    EXPECT_EQ(g_chosenCount, 0);
    // Still the starting value: a step on a closed choice does not move the index.
    EXPECT_EQ(TakerChoice_state().browsed, 9);
    Open(nullptr);
    EXPECT_FALSE(TakerChoice_state().active);
    // A slot that is no candidate index (the keeper's 0, or beyond the count).
    Open(&players[0]);
    EXPECT_FALSE(TakerChoice_state().active);
    // Beyond the count of 4, so the open is refused although the player and his team are valid.
    players[2].index = 11;
    Open(&players[2]);
    EXPECT_FALSE(TakerChoice_state().active);
    // With his index restored the same player is accepted, which shows that the index alone caused
    // the refusal.
    players[2].index = 2;
    Open(&players[2]);
    EXPECT_TRUE(TakerChoice_state().active);
    EXPECT_FALSE(TakerChoice_cancel());
    EXPECT_FALSE(TakerChoice_state().active);
}

TEST(MatchMenu, ShootoutKickersBoundedAndNumeric)
{
    TEAM_DATA_T& d = TEAM_getData(0);
    // Distinct values in every slot, so that any write, even a partial one, shows.
    for (int i = 0; i < kShootoutSlots; ++i) d.shootoutOrder[i] = 100 + i;
    EXPECT_TRUE(GuiSetPKShootoutKickers("0", {"7", "10"}));
    EXPECT_EQ(d.shootoutOrder[0], 7);
    EXPECT_EQ(d.shootoutOrder[1], 10);
    // A list shorter than the order leaves the rest as it was.
    EXPECT_EQ(d.shootoutOrder[2], 102);
    struct Case {
        const char* team;
        // Three bad teams, then a bad second item, an empty item, trailing text and a list one
        // longer than the order. The bad second items follow a good first one, which must not be
        // written either.
        std::vector<std::string> list;
    } refused[] = {{"2", {"1"}}, {"-1", {"1"}}, {"x", {"1"}}, {"0", {"1", "two"}}, {"0", {"5", ""}}, {"0", {"3x"}},
                   {"0", std::vector<std::string>(kShootoutSlots + 1, "1")}};
    for (const Case& c : refused) {
        EXPECT_FALSE(GuiSetPKShootoutKickers(c.team, c.list)) << c.team << " " << c.list.size();
        EXPECT_EQ(d.shootoutOrder[0], 7);
        EXPECT_EQ(d.shootoutOrder[1], 10);
        EXPECT_EQ(d.shootoutOrder[10], 110);
    }
    // A list exactly as long as the order is still taken.
    EXPECT_TRUE(GuiSetPKShootoutKickers("0", std::vector<std::string>(kShootoutSlots, "4")));
    EXPECT_EQ(d.shootoutOrder[10], 4);
}

TEST(MatchMenu, MarkingAssignmentFallsBackToTheFirstRecord)
{
    TEAM_DATA_T& d = TEAM_getData(1);
    d.playerCount = 3;
    for (int i = 0; i < 3; ++i) d.players[i].key = 500 + i, d.players[i].assignedOpponentKey = 0;
    EXPECT_EQ(GuiSetMarkingAssignment("1", "502", "77"), &d.players[2]);
    EXPECT_EQ(d.players[2].assignedOpponentKey, 77);
    // No record has key 999, so the value lands in the first record.
    EXPECT_EQ(GuiSetMarkingAssignment("1", "999", "12"), &d.players[0]);
    EXPECT_EQ(d.players[0].assignedOpponentKey, 12);
    EXPECT_EQ(GuiSetMarkingAssignment("3", "502", "1"), nullptr);
    EXPECT_EQ(GuiSetMarkingAssignment("1", "502", "lots"), nullptr);
    // The refused calls named this record's key or a bad value for it, and its 77 has to survive
    // them.
    EXPECT_EQ(d.players[2].assignedOpponentKey, 77);
}

TEST(MatchMenu, TeamSideAndCancelSub)
{
    // The ends differ from the team numbers, so giving back the team number itself would fail.
    TEAM_getRecord(0).end = 1;
    TEAM_getRecord(1).end = 0;
    EXPECT_EQ(GuiGetTeamSide("0"), 1);
    EXPECT_EQ(GuiGetTeamSide("1"), 0);
    EXPECT_EQ(GuiGetTeamSide("5"), 0);
    TEAM_getRecord(0).end = 0;

    SubsState& s = SUBS_state();
    s = SubsState{};
    s.subsLeft[0] = 1;
    // Two entries for side 0 and a later one for side 1: the search must pass over 7 and stop at
    // 5.
    s.pending[2] = SubsQueueEntry{1, 0, 11, 21};
    s.pending[5] = SubsQueueEntry{1, 0, 12, 22};
    s.pending[7] = SubsQueueEntry{1, 1, 13, 23};
    EXPECT_FALSE(GuiCancelSub("2"));
    EXPECT_TRUE(GuiCancelSub("0"));
    EXPECT_TRUE(s.pending[2].active);
    EXPECT_FALSE(s.pending[5].active);  // the later one
    EXPECT_TRUE(s.pending[7].active);
    // Cancelling gives the substitution back, from 1 to 2.
    EXPECT_EQ(s.subsLeft[0], 2);
    s = SubsState{};
    EXPECT_FALSE(GuiCancelSub("0"));
}

TEST(MatchMenu, PositionCategories)
{
    struct Case {
        // The first and last slot of the bounded ranges, where a shifted limit would show.
        std::int32_t slot, category;
    } cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {25, 2}, {26, 3}, {31, 3}, {32, 4}, {40, 4}};
    for (const Case& c : cases) EXPECT_EQ(POPUP_positionCategory(c.slot), c.category) << c.slot;
}

}  // namespace

namespace {

std::vector<std::string> g_chooserDrawn;
void RecordChooserDraw(const char* what, float, float) { g_chooserDrawn.emplace_back(what); }
int ChooserCount(const char* what)
{
    int n = 0;
    // Compares whole names, so "up" does not count "upLit".
    for (const std::string& s : g_chooserDrawn) n += s == what;
    return n;
}

TEST_F(TakerChoiceTest, TheChooserLightsTheSteppedArrowFiveFramesAndKeepsTheTakersChart)
{
    KickTaker::Load();
    RMHUD::SetHudDrawObserver(&RecordChooserDraw);
    Open(&players[2]);
    // Moves from 2 to 3, away from the taker, so that both charts are drawn.
    EVENTBUS_send(204);
    for (int frame = 0; frame < 6; ++frame) {
        // Cleared for each frame, so the counts are those of one Draw.
        g_chooserDrawn.clear();
        KickTaker::Draw();
        // Frames 0 to 4 find counts 5 down to 1 and are lit; frame 5 finds 0 and draws the plain
        // arrow.
        EXPECT_EQ(ChooserCount("upLit"), frame < 5 ? 1 : 0) << frame;
        EXPECT_EQ(ChooserCount("up"), frame < 5 ? 0 : 1) << frame;
        EXPECT_EQ(ChooserCount("down"), 1) << frame;
        EXPECT_EQ(ChooserCount("window5"), 1);
        // Browsed away: the taker's dim chart under the browsed one's.
        EXPECT_EQ(ChooserCount("chartDim"), 1);
        EXPECT_EQ(ChooserCount("chart"), 1);
        // The lit icons belong to the current taker even while his chart is dim.
        EXPECT_EQ(ChooserCount("cornerLit"), 4);
        EXPECT_EQ(ChooserCount("corner"), 4);
    }
    EVENTBUS_send(205);  // back to the taker
    g_chooserDrawn.clear();
    // Browsed and taker are both 2 again, so the second chart is left out and the taker's is
    // bright.
    KickTaker::Draw();
    EXPECT_EQ(ChooserCount("downLit"), 1);
    EXPECT_EQ(ChooserCount("chartDim"), 0);
    EXPECT_EQ(ChooserCount("chart"), 1) << "one bright chart";
    RMHUD::SetHudDrawObserver(nullptr);
    KickTaker::Release();
}

}  // namespace

TEST(MatchMenu, ScriptFunctionsAreRegistered)
{
    // Returns at once when the functions are already registered, so the test does not depend on
    // what ran before.
    HUD_registerMenuFunctions();
    for (const char* name : {"GuiCancelSub", "GuiGetTeamSide", "GuiSetMarkingAssignment", "GuiSetPKShootoutKickers"})
        EXPECT_TRUE(GuiIsRegistered(name)) << name;
    TEAM_getRecord(0).end = 1;
    TEAM_getRecord(1).end = 0;
    // The dispatcher gives the number back as text, and the end of 1 tells a real answer from the
    // neutral 0 on the next line.
    EXPECT_EQ(GuiDispatch("GuiGetTeamSide?team=0"), "1");
    EXPECT_EQ(GuiDispatch("GuiGetTeamSide?team=7"), "0");
    TEAM_getRecord(0).end = 0;
}
