// The HUD manager: the show flags from the live indicators and the
// options, the first name-bar indicator per side, the replay and pause
// gates, the penalty board replacing the scoreboard, the side predicates,
// and the team-name fit.
#include "engine/hud/elements/hudmanager.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/hud/overlay/textshapes.h"

#include "engine/hud/elements/dazuri.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/indicators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs whole HUD frames and judges them by what two observers report. A fixture test sets
// indicators, settings or game state, calls Frame, then reads the dispatch list, the draw list and
// the visibility flags. A dispatch carries the indicator's type and slot, while a draw is kept by
// name alone, so the scoreboard is recognised by its background piece and the shoot-out board by
// its footer. The text-fit tests need no frame and plug in a measure with simple arithmetic
// instead. Match, indicator and observer state is global, so the fixture resets it around each
// test.
struct Dispatched {
    std::string element;
    std::int32_t type, slot;
};
// The observers are plain function pointers and cannot carry state, so what they see lands in
// globals that Frame empties.
std::vector<Dispatched> g_dispatched;
std::vector<std::string> g_hudDrawn;
void RecordDispatch(const char* e, std::int32_t type, std::int32_t slot) { g_dispatched.push_back({e, type, slot}); }
void RecordHudDraw(const char* what, float, float) { g_hudDrawn.emplace_back(what); }
bool g_replay = false;
bool ReplayShowing() { return g_replay; }

// Counts exact name matches in the last frame only, so 0 means the piece was not drawn in that
// frame.
int DrawnCount(const std::string& what)
{
    int n = 0;
    for (const std::string& s : g_hudDrawn) n += s == what;
    return n;
}

struct HudManagerTest : ::testing::Test {
    TestSettingsStore store;
    void SetUp() override
    {
        // Indicators and the shoot-out record outlive a test, so both are cleared before the first
        // frame; a leftover indicator would be dispatched again.
        INDICATOR_resetForRestart();
        GAME_flow().gameState = GS_IN_PLAY;
        GAME_flow().period = 0;
        RULES_state().shootout = ShootoutRecord{};
        RULES_state().shootoutFinished = 0;
        WV_world().bShowClock = 1;
        WV_world().bShowRadarClock = 1;
        g_replay = false;
        RMHUD::HudSources sources;
        sources.replayShowing = &ReplayShowing;
        // Only the replay source is set. The others stay null and read as false or 0, so g_replay
        // alone decides whether a replay shows.
        RMHUD::SetHudSources(sources);
        ASSERT_TRUE(RMHUD::InitHUD());
        RMHUD::SetDispatchObserver(&RecordDispatch);
        RMHUD::SetHudDrawObserver(&RecordHudDraw);
        // One frame runs before the test body, so the visibility flags already reflect the state
        // set above.
        Frame();
    }
    void TearDown() override
    {
        // The observers go first, so nothing done while releasing the HUD is recorded.
        RMHUD::SetDispatchObserver(nullptr);
        RMHUD::SetHudDrawObserver(nullptr);
        RMHUD::ReleaseHUD();
        RMHUD::SetHudSources({});
        INDICATOR_resetForRestart();
        GAME_flow().gameState = 0;
    }
    // Empties both lists before rendering, which makes every count below a count for one frame.
    // Without this the checks for exactly 1 would add up over frames.
    static void Frame()
    {
        g_dispatched.clear();
        g_hudDrawn.clear();
        RMHUD::RenderHUD();
    }
    static int Dispatches(const std::string& element)
    {
        int n = 0;
        for (const Dispatched& d : g_dispatched) n += d.element == element;
        return n;
    }
};

TEST_F(HudManagerTest, TheFirstNameBarIndicatorOfASideWins)
{
    // The first argument is the indicator's entry, the second its slot and the third its type.
    // Entries 0 and 1 both ask for side 0's bar, with slots 3 and 5, so exactly one dispatch with
    // slot 3 must come out. Entry 2 asks for side 1's bar and must not be affected.
    INDICATOR_write(0, 3, 0, 60, 0, 0, 0, 0);
    INDICATOR_write(1, 5, 0, 60, 0, 0, 0, 0);
    INDICATOR_write(2, 14, 1, 60, 0, 0, 0, 0);
    Frame();
    ASSERT_EQ(Dispatches("nameBar0"), 1);
    ASSERT_EQ(Dispatches("nameBar1"), 1);
    for (const Dispatched& d : g_dispatched)
        if (d.element == "nameBar0") EXPECT_EQ(d.slot, 3) << "the first indicator found is drawn";
    EXPECT_TRUE(RMHUD::Visibility().nameBars);
    EXPECT_FALSE(RMHUD::Visibility().nameBarPending[0]) << "cleared once drawn";
}

TEST_F(HudManagerTest, OptionsGateTheIndicatorElementsOnly)
{
    INDICATOR_write(0, 3, 0, 60, 0, 0, 0, 0);
    // Type 11 drives the keeper watch. It stays live through the test to show that the name-bar
    // option leaves other indicator elements alone.
    INDICATOR_write(1, -1, 11, 60, 0, 0, 0, 0);
    Settings::Instance().SetInt("OPTIONS/AWAY_PLAYER_NAMEBAR", 0);
    Frame();
    EXPECT_EQ(Dispatches("nameBar0"), 1) << "the away option changes nothing";
    Settings::Instance().SetInt("OPTIONS/HOME_PLAYER_NAMEBAR", 0);
    Frame();
    EXPECT_EQ(Dispatches("nameBar0"), 0) << "the home option hides both sides";
    EXPECT_EQ(Dispatches("keeperWatch"), 1);
    // The wider switch stops every indicator dispatch, the keeper watch included, though both
    // indicators are still live.
    Settings::Instance().SetInt("OPTIONS/VISUALINDICATORS", 0);
    Frame();
    EXPECT_TRUE(g_dispatched.empty());
    EXPECT_GT(DrawnCount("background"), 0) << "the scoreboard and radar still follow their own flags";
    EXPECT_TRUE(RMHUD::Visibility().scoreboard);
    EXPECT_TRUE(RMHUD::Visibility().radar);
}

TEST_F(HudManagerTest, TacticsAndSkillFlagsFollowThePlayStateAndTheLastIndicator)
{
    // Each row pairs a game state with an indicator type. Type 13 appears both shown in play and
    // hidden at a penalty, and type 29 both shown at a throw-in and hidden on a dead ball, so
    // those rows prove that the state decides and not the type alone.
    struct Row {
        std::int32_t state, type;
        bool shown;
    } const rows[] = {{GS_IN_PLAY, 13, true}, {GS_KICKOFF, 17, true}, {GS_FREEKICK, 22, true},
                      {GS_PENALTY, 13, false}, {GS_DEAD_BALL, 29, false}, {GS_THROWIN, 29, true}};
    for (const Row& r : rows) {
        // Drops the previous row's indicator, so the flag read below can come only from this row.
        INDICATOR_resetForRestart();
        INDICATOR_write(0, -1, r.type, 60, 0, 0, 0, 0);
        GAME_flow().gameState = r.state;
        Frame();
        const RMHUD::HUDVisibility& v = RMHUD::Visibility();
        // Picks the flag that belongs to the row's type: 13 the tactics mode menu, 17 the tactic
        // icons, 22 the skill moves, and 29, the one left over, the kick-off skill moves.
        const bool flag = r.type == 13 ? v.tacticsModeMenu : r.type == 17 ? v.tacticIcons
                          : r.type == 22 ? v.skillMoves : v.kickoffSkillMoves;
        EXPECT_EQ(flag, r.shown) << r.state << " " << r.type;
    }
}

TEST_F(HudManagerTest, AddedTimeHidesTheAdvantageMark)
{
    INDICATOR_write(0, -1, 8, 60, 0, 0, 0, 0);
    Frame();
    EXPECT_EQ(Dispatches("refAdvantage"), 1);
    // The advantage indicator in entry 0 is still live, so its missing dispatch is due to the
    // added time in entry 1.
    INDICATOR_write(1, -1, 10, 60, 0, 0, 0, 0);
    Frame();
    EXPECT_EQ(Dispatches("refAdvantage"), 0);
    EXPECT_TRUE(RMHUD::Visibility().addedTime);
}

TEST_F(HudManagerTest, AReplayOrAnOpenMenuStopsTheHudGroups)
{
    // Written once and kept for the whole test. The last check finds its bar again, which shows
    // that the replay and the pause only hold the elements back and do not remove the indicator.
    INDICATOR_write(0, 3, 0, 60, 0, 0, 0, 0);
    g_replay = true;
    Frame();
    EXPECT_TRUE(g_dispatched.empty());
    EXPECT_TRUE(RMHUD::Visibility().replayLogo);
    EXPECT_EQ(DrawnCount("background"), 0) << "no scoreboard while not playing saved highlights";
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
    Frame();
    EXPECT_GT(DrawnCount("background"), 0) << "the saved highlights' scoreboard";
    // Replay and saved highlights are both switched off before the pause, so an empty dispatch
    // list can come only from event 177. Event 178 lifts the pause.
    g_replay = false;
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
    EVENTBUS_send(177, nullptr, 0);
    Frame();
    EXPECT_TRUE(g_dispatched.empty()) << "paused";
    EVENTBUS_send(178, nullptr, 0);
    Frame();
    EXPECT_EQ(Dispatches("nameBar0"), 1);
}

TEST_F(HudManagerTest, TheShootoutBoardReplacesTheScoreboard)
{
    GAME_flow().gameState = GS_SHOOTOUT;
    Frame();
    EXPECT_TRUE(RMHUD::Visibility().penaltyBoard);
    EXPECT_FALSE(RMHUD::Visibility().scoreboard);
    EXPECT_EQ(DrawnCount("footer0"), 1);
    EXPECT_EQ(DrawnCount("background"), 0);
    // The game state stays at the shoot-out, so the finished flag alone takes the board down and
    // brings the scoreboard back.
    RULES_state().shootoutFinished = 1;
    Frame();
    EXPECT_FALSE(RMHUD::Visibility().penaltyBoard);
    EXPECT_EQ(DrawnCount("background"), 1);
}

TEST_F(HudManagerTest, SidesOnTheScreen)
{
    // Outside the shoot-out the side whose end is 0 is on the right. Both arrangements are tried
    // so that a fixed answer per side would fail.
    TEAM_getRecord(0).end = 1;
    TEAM_getRecord(1).end = 0;
    EXPECT_FALSE(RMHUD::IsRightSide(0));
    EXPECT_TRUE(RMHUD::IsRightSide(1));
    TEAM_getRecord(0).end = 0;
    TEAM_getRecord(1).end = 1;
    EXPECT_TRUE(RMHUD::IsRightSide(0));
    EXPECT_FALSE(RMHUD::IsRightSide(1));
    // The ends still put side 0 on the right here, so the two answers below show that the
    // shoot-out overrides them.
    GAME_flow().gameState = GS_SHOOTOUT;
    EXPECT_FALSE(RMHUD::IsRightSide(0)) << "in the shoot-out side 1 is right";
    EXPECT_TRUE(RMHUD::IsRightSide(1));
    Indicator none{};
    // A slot of -1 belongs to no side, and the answer is -1 rather than 0 or 1. Slot 13 counts as
    // side 1, which is right during the shoot-out.
    none.slot = -1;
    EXPECT_EQ(RMHUD::IsIndicatorOnRight(none), -1);
    Indicator away{};
    away.slot = 13;
    EXPECT_EQ(RMHUD::IsIndicatorOnRight(away), 1);
}

// A stand-in measure: 10 units of width and 3 of height a point, so a
// text fits at size 10 (width 100, height 30 > 29 at 10 -> 9).
void FakeMeasure(std::int32_t, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h)
{
    std::int32_t n = 0;
    while (text[n]) ++n;
    *w = n * size;
    *h = size * 3;
}

TEST(TeamNameFit, ShrinksUntilItFitsAndEndsAtOne)
{
    TestSettingsStore store;
    RMHUD::SetTextMeasure(&FakeMeasure);
    const std::u16string tooLong(200, u'x');
    struct Row {
        const char16_t* text;
        std::int32_t start, size, offset;
    } const rows[] = {
        {u"ABCDEFGHIJ", 30, 9, 1},   // width 90 and height 27 at 9
        {u"AB", 8, 8, 2},
        {u"ABCDEFGHIJKLMNOPQ", 6, 6, 5},  // width exactly 102 fits            // fits at once: (29 - 24) / 2 = 2
        {u"A", 2, 2, 11},            // height 6: (29 - 6) / 2
        {tooLong.c_str(), 30, 1, 11},  // still too wide at 2: 1, offset from the size-2 measure
    };
    for (const Row& r : rows) {
        // The offset starts at a value no row expects, so a fit that forgot to write it would
        // fail. For ten letters from size 30, size 10 gives 100 x 30, one too high; size 9 gives
        // 90 x 27, and the offset is (29 - 27) / 2 = 1.
        std::int32_t size = r.start, offset = -99;
        RMHUD::FitTeamNameSize(&size, &offset, r.text);
        EXPECT_EQ(size, r.size) << r.start;
        EXPECT_EQ(offset, r.offset) << r.start;
    }
    RMHUD::SetTextMeasure(nullptr);
}

// Keeps the font of the last measure call; -1 means that nothing was measured.
std::int32_t g_measuredFont = -1;
void FontRecordingMeasure(std::int32_t font, const char16_t* text, std::int32_t size, std::int32_t* w, std::int32_t* h)
{
    g_measuredFont = font;
    FakeMeasure(font, text, size, w, h);
}

TEST(TeamNameFit, MeasuresWithTheBodyFontOnlyInTheEnglishBuildsFirstLanguage)
{
    TestSettingsStore store;
    RMHUD::SetTextMeasure(&FontRecordingMeasure);
    // Font 0 is expected only for "na" together with language 0. The second row changes just the
    // language and the later rows just the region, so each condition is tested alone.
    struct Row {
        const char* iso;
        std::int32_t langUi, font;
    } const rows[] = {{"na", 0, 0}, {"na", 1, 1}, {"kor", 0, 1}, {"chi", 0, 1}, {"eng", 0, 1}};
    for (const Row& r : rows) {
        Settings::Instance().SetString("ISO_TYPE", r.iso);
        Settings::Instance().SetInt("LANG_UI", r.langUi);
        std::int32_t size = 30, offset = 0;
        // Reset for each row, so a fit that never measured cannot pass on the font left by the row
        // before.
        g_measuredFont = -1;
        RMHUD::FitTeamNameSize(&size, &offset, u"AB");
        EXPECT_EQ(g_measuredFont, r.font) << r.iso << " " << r.langUi;
    }
    RMHUD::SetTextMeasure(nullptr);
}

TEST_F(HudManagerTest, TheOnlineMessageTakesThePenaltyBoardsPlace)
{
    GAME_flow().gameState = GS_SHOOTOUT;
    RULES_state().shootoutFinished = 0;
    Frame();
    EXPECT_GT(DrawnCount("footer0"), 0) << "the shoot-out board";
    // The shoot-out is still running, so the waiting message alone pushes the board out.
    Choreo::Message().waiting = true;
    Choreo::Message().line1 = "waiting";
    Frame();
    EXPECT_EQ(DrawnCount("footer0"), 0) << "the board gives way to the online message";
    EXPECT_GT(DrawnCount("onlineMessageBox"), 0);
    // Assigning a fresh message clears the waiting flag and the text together, and the board
    // returns in the next frame.
    Choreo::Message() = Choreo::OnlineMessage();
    Frame();
    EXPECT_GT(DrawnCount("footer0"), 0);
    GAME_flow().gameState = GS_IN_PLAY;
}

// A global, so the drawer below can count without capturing anything.
std::int32_t g_queuedDrawn = 0;

TEST_F(HudManagerTest, TheChatOverlayDrawsTheQueuedTexts)
{
    RenderManager::TextShapes_setQueueDrawer([](const RenderManager::QueuedText&, float, float) { ++g_queuedDrawn; });
    g_queuedDrawn = 0;
    ASSERT_TRUE(RenderManager::TextShapes_queue(10, 20, 0xffffffffu, "queued"));
    RMHUD::RenderChatOverlay();
    EXPECT_EQ(g_queuedDrawn, 1);
    // Rendering also empties the queue, so a text is drawn once and must be queued again to appear
    // in another frame.
    EXPECT_EQ(RenderManager::TextShapes_queued(), 0);
    RenderManager::TextShapes_setQueueDrawer(nullptr);
}

TEST_F(HudManagerTest, ThePingMeterDrawsWithTheNameBarsOutsideReplays)
{
    // The peer services are one shared object, so the test replaces its entries in place and puts
    // a default one back at the end.
    DazuriHud::PeerServices& p = DazuriHud::Peer();
    p.exists = [] { return true; };
    p.entryCount = [] { return std::int32_t(2); };
    p.entry = [](std::int32_t i, DazuriHud::PeerEntry* out) {
        *out = i == 0 ? DazuriHud::PeerEntry{"me", 0, true, 50, true} : DazuriHud::PeerEntry{"you", 1, true, 250, false};
        return true;
    };
    p.setupMode = [] { return std::int32_t(1); };
    // Loaded again here because the fixture brought the HUD up before these services were set.
    DazuriHud::Load();
    Frame();
    EXPECT_EQ(DrawnCount("pingName"), 0) << "no name bar live";
    INDICATOR_write(0, 3, 0, 60, 0, 0, 0, 0);
    Frame();
    // One name for each of the two peer entries.
    EXPECT_EQ(DrawnCount("pingName"), 2);
    g_replay = true;
    Frame();
    EXPECT_EQ(DrawnCount("pingName"), 0) << "not over a replay";
    DazuriHud::Release();
    DazuriHud::Peer() = DazuriHud::PeerServices();
}

}  // namespace
