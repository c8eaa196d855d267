// The HUD's sources over the client's match record: the users' names of
// the name tags (the count bounded, unnamed users' entries inactive), the
// local user and his mouse, and the beginner help's inputs.
#include "engine/bridge/hudsources.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/matchhooks.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/bridge/net/session_testing.h"
#include "engine/hud/elements/onfield.h"
#include "engine/hud/elements/playermarks.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/tutorialhelp.h"
#include "engine/hud/popup/popup.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/loading.h"
#include "engine/main/matchstep.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<Tarn::CParMatch> ThreeUsers()
{
    auto m = std::make_unique<Tarn::CParMatch>();
    std::strcpy(m->users[0].name, "alice");
    std::strcpy(m->users[1].name, "bob");
    m->users[1].useMouse = 1;
    std::strcpy(m->users[3].name, "dora");
    m->mGameSetup.userCount = 4;
    m->mGameSetup.localUserIndex = 1;
    return m;
}

TEST(HudSources, TheRecordsUsersAreTheNameTagsUsersAndEntries)
{
    const auto m = ThreeUsers();
    EXPECT_EQ(GWC::HudUserCount(m.get()), 4);
    EXPECT_EQ(GWC::HudSessionEntries(m.get()), 4);
    EXPECT_STREQ(GWC::HudUserName(m.get(), 1), "bob");
    struct Case {
        std::int32_t entry;
        bool active;
    } const cases[] = {{0, true}, {1, true}, {2, false}, {3, true}, {4, false}, {-1, false}};
    for (const Case& c : cases) EXPECT_EQ(GWC::HudEntryActive(m.get(), c.entry), c.active) << c.entry;
    EXPECT_EQ(GWC::HudUserName(m.get(), 4), nullptr);
    EXPECT_EQ(GWC::HudUserName(m.get(), -1), nullptr);
    // A count from the client outside 0..6 is bounded; the session has at
    // most four entries.
    m->mGameSetup.userCount = 9;
    EXPECT_EQ(GWC::HudUserCount(m.get()), 6);
    EXPECT_EQ(GWC::HudSessionEntries(m.get()), 4);
    m->mGameSetup.userCount = -2;
    EXPECT_EQ(GWC::HudUserCount(m.get()), 0);
    EXPECT_FALSE(GWC::HudEntryActive(m.get(), 0));
    EXPECT_EQ(GWC::HudUserCount(nullptr), 0);
    EXPECT_EQ(GWC::HudUserName(nullptr, 0), nullptr);
}

// The sources installed over the match factory holding three users.
class InstalledSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        GWC::DakMatchFactory& f = GWC::DakMatchFactory::Instance();
        f.ResetForTesting();
        // Four users offline start no session, but the factory holds the
        // record the sources read.
        EXPECT_EQ(f.SetMatch(m.get(), 0, 0), GWC::kSessionFailed);
        ASSERT_EQ(f.Current(), m.get());
        GWC::InstallHudMatchSources();
    }
    TestSettingsStore store;
    std::unique_ptr<Tarn::CParMatch> m = ThreeUsers();
};

TEST_F(InstalledSources, TheInstalledSourcesReadTheMatchFactorysRecord)
{
    GWC::DakMatchFactory& f = GWC::DakMatchFactory::Instance();
    // The name tags' table is built at load from the session's entries.
    PlayerMarks::Load();
    EXPECT_STREQ(PlayerMarks::UserNameEntry(0), "alice");
    EXPECT_STREQ(PlayerMarks::UserNameEntry(1), "bob");
    EXPECT_STREQ(PlayerMarks::UserNameEntry(2), "");
    EXPECT_STREQ(PlayerMarks::UserNameEntry(3), "dora");
    EXPECT_EQ(Radar::LocalController(), 1);
    // Mouse control is the pad flag of the player the local user (1)
    // drives, not his record's flag: none while he drives no player.
    ASSERT_NE(OnField::CurrentSources().mouseControl, nullptr);
    for (int i = 0; i < 24; ++i) CONTROL_slot(i).player = nullptr;
    EXPECT_FALSE(OnField::CurrentSources().mouseControl()) << "the record's flag is set, but no player";
    static Player player;
    ControllerSlot& slot = CONTROL_slot(7);
    player.controller = &slot;
    slot.player = &player;
    PadState* pad = PAD_state(&slot);
    ASSERT_NE(pad, nullptr);
    pad->useMouse = 0;
    EXPECT_FALSE(OnField::CurrentSources().mouseControl());
    pad->useMouse = 1;
    m->users[1].useMouse = 0;
    EXPECT_TRUE(OnField::CurrentSources().mouseControl());
    EXPECT_TRUE(TutorialHud::TutorialServices().mouseMode()) << "the beginner help's mode reads the same flag";
    pad->useMouse = 0;
    slot.player = nullptr;
    player.controller = nullptr;
    EXPECT_FALSE(OnField::CurrentSources().action7Active(nullptr));
    // The beginner help reads the record's flag and the local user's side,
    // and the live match's state, attack and direction flags and ball.
    m->isBeginnerMatch = 1;
    m->users[1].sideAssignment = 1;
    const TutorialHud::Services& t = TutorialHud::TutorialServices();
    ASSERT_NE(t.localTeam, nullptr);
    EXPECT_TRUE(t.beginnerHelp());
    EXPECT_EQ(t.localTeam(), 1);
    m->users[1].sideAssignment = 2;
    EXPECT_EQ(t.localTeam(), -1) << "a user of no side";
    GAME_flow().gameState = GS_IN_PLAY;
    EXPECT_EQ(t.playState(), GS_IN_PLAY);
    TEAM_DEF_T& away = TEAM_getRecord(1);
    away.attacking = 1;
    away.end = 1;
    EXPECT_TRUE(t.attacking(1));
    EXPECT_FALSE(t.attacking(2));
    EXPECT_EQ(t.directionFlag(1), 0) << "defending +z, it plays towards -z";
    away.end = 0;
    EXPECT_EQ(t.directionFlag(1), 1);
    BALL_state().possessor = nullptr;
    EXPECT_EQ(t.ballControl(1), 0);
    away.attacking = 0;
    // The back end's run state: the beginner help rests while it holds,
    // plays back or replays.
    ASSERT_NE(t.runState, nullptr);
    g_backEnd.mode = MAIN_MODE_REPLAY;
    EXPECT_EQ(t.runState(), 3);
    g_backEnd.mode = MAIN_MODE_PLAY;
    EXPECT_EQ(t.runState(), 0);
    PlayerMarks::Release();
    f.ResetForTesting();
    EXPECT_EQ(Radar::LocalController(), -1);
    PlayerMarks::SetUserNameSource({});
}

// The name tags follow the record's mode as the client set it, and the
// match's name-tag key steps that mode down, from 0 back to 4.
TEST_F(InstalledSources, TheNameTagsFollowTheRecordsModeAndItsKey)
{
    m->mGameSettings.playerDisplayMode = 3;
    EXPECT_EQ(PlayerMarks::NameTagMode(), 3) << "the client's mode for a room of several users";
    PlayerMarks::SetNameTagMode(1);
    EXPECT_EQ(PlayerMarks::NameTagMode(), 3) << "the record's mode, not the element's own";
    MAIN_setMatchRecord(m.get());
    std::uint8_t pressed[256] = {}, held[256] = {};
    pressed[57] = 1;
    std::vector<std::int32_t> modes;
    for (int i = 0; i < 5; ++i) {
        MAIN_functionKeys(pressed, held, 0);
        modes.push_back(PlayerMarks::NameTagMode());
    }
    EXPECT_EQ(modes, (std::vector<std::int32_t>{2, 1, 0, 4, 3}));
    MAIN_setMatchRecord(nullptr);
    GWC::DakMatchFactory::Instance().ResetForTesting();
    EXPECT_EQ(PlayerMarks::NameTagMode(), 4) << "no record: the possessor's name";
    PlayerMarks::SetUserNameSource({});
    EXPECT_EQ(PlayerMarks::NameTagMode(), 1) << "no source: the element's own";
    PlayerMarks::SetNameTagMode(4);
}

// The match's developer key combination (8 with 65 and 54 held) toggles
// the player marks' hop slots: off when on, else reset and on again.
TEST_F(InstalledSources, TheDeveloperKeyTogglesTheMarksHopSlots)
{
    ASSERT_TRUE(HUD_anchorSlotsEnabled());
    std::uint8_t pressed[256] = {}, held[256] = {};
    pressed[8] = 1;
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_TRUE(HUD_anchorSlotsEnabled()) << "without the two held keys";
    held[65] = held[54] = 1;
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_FALSE(HUD_anchorSlotsEnabled());
    PlayerMarks::Slot(0, 3) = PlayerMarks::ControlSlot{1, 1, 7};
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_TRUE(HUD_anchorSlotsEnabled());
    EXPECT_EQ(PlayerMarks::Slot(0, 3).previous, -1) << "reset as it is enabled";
    EXPECT_EQ(PlayerMarks::Slot(0, 3).countdown, 0);
    GWC::DakMatchFactory::Instance().ResetForTesting();
}

// The beginner help lights the keys held in the last keyboard state and
// shows only while the local user drives a player (record user 1: slots
// 6 to 11).
TEST_F(InstalledSources, TheBeginnerHelpReadsTheKeyboardAndTheLocalUsersPlayer)
{
    GWC::DakMatchFactory& f = GWC::DakMatchFactory::Instance();
    const TutorialHud::Services& t = TutorialHud::TutorialServices();
    ASSERT_NE(t.keyHeld, nullptr);
    ASSERT_NE(t.controlledPlayer, nullptr);
    using OrbaInput::g_lastKeyboardState;
    using OrbaInput::kKeySlots;
    const OrbaInput::KeyboardState saved = g_lastKeyboardState;
    g_lastKeyboardState = OrbaInput::KeyboardState{};
    g_lastKeyboardState.keys[3] = 0x80 | 'd';
    g_lastKeyboardState.keys[kKeySlots - 1] = 0x80;
    g_lastKeyboardState.keys[4] = 'e';  // the character without the down bit
    struct Case {
        std::int32_t code;
        bool held;
    } const cases[] = {{3, true}, {4, false}, {0, false}, {kKeySlots - 1, true}, {kKeySlots, false}, {-2, false}};
    for (const Case& c : cases) EXPECT_EQ(t.keyHeld(c.code), c.held) << c.code;
    g_lastKeyboardState = saved;

    static Player player;
    Player* p = &player;
    for (int i = 0; i < 24; ++i) CONTROL_slot(i).player = nullptr;
    EXPECT_FALSE(t.controlledPlayer());
    CONTROL_slot(0).player = p;  // another user's slot
    EXPECT_FALSE(t.controlledPlayer());
    CONTROL_slot(11).player = p;
    EXPECT_TRUE(t.controlledPlayer());
    CONTROL_slot(0).player = CONTROL_slot(11).player = nullptr;
    m->mGameSetup.localUserIndex = -1;
    EXPECT_FALSE(t.controlledPlayer()) << "no local user";
    f.ResetForTesting();
}

// In mouse mode the beginner help lights a row while its button is down in
// the last mouse state polled: 0 left, 1 right, 2 middle, 5 the wheel turned.
TEST_F(InstalledSources, TheBeginnerHelpReadsTheMouseButtons)
{
    const TutorialHud::Services& t = TutorialHud::TutorialServices();
    ASSERT_NE(t.mouseButton, nullptr);
    using OrbaInput::g_lastMouseState;
    const OrbaInput::MouseState saved = g_lastMouseState;
    struct Case {
        const char* name;
        std::uint8_t buttons[6];
        std::int32_t wheel;
        bool pressed[7];  // codes 0..5 and 6
    } const cases[] = {
        {"nothing", {0, 0, 0, 0, 0, 0}, 0, {false, false, false, false, false, false, false}},
        {"left", {1, 0, 0, 0, 0, 0}, 0, {true, false, false, false, false, false, false}},
        {"right", {0, 0x80, 0, 0, 0, 0}, 0, {false, true, false, false, false, false, false}},
        {"middle", {0, 0, 1, 0, 0, 0}, 0, {false, false, true, false, false, false, false}},
        {"wheel turned", {0, 0, 0, 0, 0, 0}, -120, {false, false, false, false, false, true, false}},
        {"latch and trailing bytes are no buttons", {0, 0, 0, 1, 1, 1}, 0,
         {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        g_lastMouseState = OrbaInput::MouseState{};
        for (int b = 0; b < 6; ++b) g_lastMouseState.buttons[b] = c.buttons[b];
        g_lastMouseState.wheel = c.wheel;
        for (std::int32_t code = 0; code <= 6; ++code) EXPECT_EQ(t.mouseButton(code), c.pressed[code]) << c.name << " " << code;
        EXPECT_FALSE(t.mouseButton(-1)) << c.name;
    }
    g_lastMouseState = saved;
}

// The popups read the loading screen and the screen's shape of the engine:
// an interrupt waits while the loading screen is up, and the stage's width
// (1600 on 4:3 screens) places the emblems.
TEST(HudSources, ThePopupsReadTheLoadingScreenAndTheWidescreenSetting)
{
    TestSettingsStore store;
    POPUP_movieServices() = PopupMovieServices();
    GWC::InstallHudMatchSources();
    const PopupMovieServices& m = POPUP_movieServices();
    ASSERT_NE(m.loadingScreenUp, nullptr);
    ASSERT_NE(m.widescreen, nullptr);
    const std::uint8_t was = g_loading.active;
    g_loading.active = 1;
    EXPECT_TRUE(m.loadingScreenUp());
    g_loading.active = 0;
    EXPECT_FALSE(m.loadingScreenUp());
    g_loading.active = was;
    Settings::Instance().SetInt("OPTIONS/WIDESCREEN", 0);
    EXPECT_FALSE(m.widescreen());
    Settings::Instance().SetInt("OPTIONS/WIDESCREEN", 2);
    EXPECT_TRUE(m.widescreen());
    POPUP_movieServices() = PopupMovieServices();
}

// The help overlay follows the match's peer session, which the help keys
// drive as the match loop's key handling does: a page's key shows it, the
// same key again hides it and selects none.
TEST(HudSources, TheHelpOverlayShowsThePageTheHelpKeysChose)
{
    TestSettingsStore store;
    GWC::InstallHudMatchSources();
    const TutorialHud::Services& t = TutorialHud::TutorialServices();
    ASSERT_NE(t.helpShown, nullptr);
    ASSERT_NE(t.helpPage, nullptr);
    MAIN_PeerSession& peer = GWC::MatchPeerSession();
    auto helpKey = [&peer](std::int32_t page) {
        const std::int32_t selected = peer.OverlaySelection();
        if (selected != page && selected != -1) {
            peer.SetOverlaySelection(page);
            return;
        }
        peer.SetOverlaySelection(peer.ToggleOverlay() ? page : -1);
    };
    EXPECT_FALSE(t.helpShown());
    EXPECT_EQ(t.helpPage(), -1);
    static std::vector<std::int32_t> items;
    items.clear();
    RMHUD::HUD_setClientSpriteDraw(
        [](std::int32_t item, std::int32_t, float, float, float, std::int32_t) { items.push_back(item); });
    helpKey(1);
    EXPECT_TRUE(t.helpShown());
    EXPECT_EQ(t.helpPage(), 1);
    TutorialHud::HelpDraw();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], 37) << "page 1's tiles";
    helpKey(2);
    EXPECT_EQ(t.helpPage(), 2) << "another page's key switches";
    helpKey(2);
    EXPECT_FALSE(t.helpShown());
    EXPECT_EQ(t.helpPage(), -1);
    items.clear();
    TutorialHud::HelpDraw();
    EXPECT_TRUE(items.empty());
    RMHUD::HUD_setClientSpriteDraw(nullptr);
}

// The exit hint's early-exit time is the tick at which the session's quit
// timer, run by the session's own update, reached the record's wait time;
// before that it lies ahead by what is left.
TEST(HudSources, TheExitHintsTimeIsWhenTheQuitTimerReachedItsLimit)
{
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_GT(pair.port, 0);
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(pair.Kickoff());
    MPPS::DakMppsImpl& a = *pair.a.session;
    const std::uint32_t limit = a.QuitTimerLimit();
    ASSERT_EQ(limit, 30000u) << "the record's wait time";
    a.Update(100000);
    EXPECT_EQ(GWC::HudEarlyExitTime(a, 100000), 100000 + limit) << "nothing counted yet";
    a.Update(110000);
    EXPECT_EQ(GWC::HudEarlyExitTime(a, 110000), 110000 + limit - 10000);
    a.Update(129999);
    EXPECT_GT(GWC::HudEarlyExitTime(a, 129999), 129999u) << "one millisecond early";
    a.Update(130000);
    EXPECT_EQ(GWC::HudEarlyExitTime(a, 130000), 130000u);
    a.Update(160000);
    EXPECT_EQ(GWC::HudEarlyExitTime(a, 160000), 130000u) << "the time it was reached stays";
}

// The exit hint and the ticker read the session and the pause notices.
TEST(HudSources, TheExitHintAndTickerSourcesAreInstalled)
{
    TestSettingsStore store;
    GWC::InstallHudMatchSources();
    const DazuriHud::PeerServices& p = DazuriHud::Peer();
    ASSERT_NE(p.earlyExitTime, nullptr);
    ASSERT_NE(p.noPausesLeft, nullptr);
    ASSERT_NE(p.gameMode, nullptr);
    Choreo::Notice().noPausesLeft = true;
    EXPECT_TRUE(p.noPausesLeft()) << "a pause asked for with none left";
    Choreo::Notice().noPausesLeft = false;
    EXPECT_FALSE(p.noPausesLeft());
    EXPECT_EQ(p.gameMode(), 0) << "no record";
}

// The online overlays read the session's peers in order: the local one,
// then the other as connected while present; offline there is no session
// to show.
TEST(HudSources, TheOnlineOverlaysSeeTheSessionsPeers)
{
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_GT(pair.port, 0);
    MPPS::DakMppsImpl& a = *pair.a.session;
    DazuriHud::PeerEntry e;
    EXPECT_FALSE(GWC::HudOnlineSession(a)) << "no record yet";
    ASSERT_TRUE(pair.Connect());
    ASSERT_TRUE(GWC::HudOnlineSession(a));
    ASSERT_TRUE(GWC::HudPeerEntry(a, 0, &e));
    EXPECT_EQ(e.name, "host");
    EXPECT_EQ(e.side, 0);
    EXPECT_TRUE(e.local);
    EXPECT_TRUE(e.connected);
    ASSERT_TRUE(GWC::HudPeerEntry(a, 1, &e));
    EXPECT_EQ(e.name, "guest");
    EXPECT_EQ(e.side, 1);
    EXPECT_FALSE(e.local);
    EXPECT_TRUE(e.connected);
    EXPECT_GE(e.ping, 0) << "no average yet reads as 0, never negative";
    EXPECT_FALSE(GWC::HudPeerEntry(a, 2, &e));
    EXPECT_FALSE(GWC::HudPeerEntry(a, -1, &e));
    a.DropPeer(1);
    ASSERT_TRUE(GWC::HudPeerEntry(a, 1, &e));
    EXPECT_FALSE(e.connected) << "a peer gone";
    // One engine alone: nothing online to show.
    sessiontest::Engine alone(5);
    auto offline = sessiontest::Record({"solo"}, {0}, 0);
    offline->mGameSetup.mode = 0;
    ASSERT_EQ(alone.session->BeginSession(offline.get(), MPPS::kSessionOffline, 1), MPPS::kPeerConnected);
    EXPECT_FALSE(GWC::HudOnlineSession(*alone.session));
    EXPECT_FALSE(GWC::HudPeerEntry(*alone.session, 0, &e));
}

}  // namespace
