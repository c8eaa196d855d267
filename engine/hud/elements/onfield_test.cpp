// On-field markers: the offside line of a team (second-last player or the
// ball), the offside lines' ramps and the positions they keep, the landing
// spot, the ground marker's gates, the aimed-target line, cross and circle,
// and the anchor slots' toggle.
#include "engine/hud/elements/onfield.h"

#include "engine/hud/elements/hudshapes_testing.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgrview.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/playermarks.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/render/world/worlddef.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include "engine/render/frame/immediate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps its own copy of label and quad, so an entry stays readable after the observer call that
// delivered them has returned.
struct Seen {
    std::string what;
    OnField::GroundQuad quad;
};
// Filled in draw order, which the landing-spot test relies on when it indexes entries 0 and 1. The
// fixture's Draw() empties it first, so counts are per frame.
std::vector<Seen> g_seen;
// Labels from the HUD draw observer; the two floats that come with each are dropped. The tests'
// own counting lambdas clear it before drawing.
std::vector<std::string> g_reported;
void RecordGround(const char* what, const OnField::GroundQuad& q) { g_seen.push_back({what, q}); }
void RecordReport(const char* what, float, float) { g_reported.emplace_back(what); }

int SeenCount(const std::string& what)
{
    int n = 0;
    for (const Seen& s : g_seen) n += s.what == what;
    return n;
}
// The pointer leads into g_seen and dies at the next Draw(), which clears the vector. Look the
// entry up again after each draw, and check for null when the label may be absent.
const Seen* FirstSeen(const std::string& what)
{
    for (const Seen& s : g_seen)
        if (s.what == what) return &s;
    return nullptr;
}

// OnField::Sources holds plain function pointers, which cannot carry captured state, so the fake
// sources read these globals. SetUp puts the clock, the replay flag and the aimer back for each
// test.
float g_clock = 0.0f;
float Clock() { return g_clock; }
bool g_replay = false;
bool Replaying() { return g_replay; }
COORD3 g_target{};
const Player* g_aimer = nullptr;
// Gives a target to one player, g_aimer. For anyone else it returns false and leaves *out
// untouched; with g_aimer null no fixture player aims.
bool AimOf(const Player* p, COORD3* out)
{
    if (p != g_aimer) return false;
    *out = g_target;
    return true;
}

// Builds two full teams on a known pitch under an identity camera. The engine's records are
// global, so SetUp and TearDown reset the shared ones, and a test that changes another global has
// to restore it itself.
struct OnFieldTest : ::testing::Test {
    TestSettingsStore store;
    EngineDataFolder data;
    TestScreen screen;
    // Owns the actors; each Player holds only a raw pointer to its own. Declared before players,
    // so the actors are destroyed after them.
    std::vector<std::unique_ptr<ORBAActor>> actors;
    // One flat array for both teams, indexed team * 11 + player: P(1, 2) is element 13.
    // WV_world().player is indexed the same way in the tests below.
    std::unique_ptr<Player[]> players{new Player[22]()};
    void SetUp() override
    {
        ASSERT_TRUE(data.Open("ob2_onfield_"));
        // The sizes matter: the aim test expects a circle 40 wide and a cross 30 wide, taken from
        // these shapes.
        data.Put("data2/gui/hud/Indicator/whitecircle.fsh", HudFixtureShape(40, 40, 0xffffffffu, "whit"));
        data.Put("data2/gui/hud/Indicator/redcircle.fsh", HudFixtureShape(40, 40, 0xffff0000u, "redc"));
        data.Put("data2/gui/hud/Indicator/whitex.fsh", HudFixtureShape(30, 30, 0xffffffffu, "whit"));
        data.Put("data2/gui/hud/Indicator/redx.fsh", HudFixtureShape(30, 30, 0xffff0000u, "redx"));
        ASSERT_TRUE(screen.Open(640, 480));
        // The width of 3200 fixes the offside lines' geometry: they start at x = -1600 and are cut
        // into ten quads of 320.
        PITCH_setup(3200.0f, 5000.0f, 0, 0);
        // Indicators and offside ramps live outside the fixture, so whatever an earlier test left
        // would otherwise be drawn here.
        INDICATOR_resetForRestart();
        OnField::ResetOffside();
        OnField::SetGroundObserver(&RecordGround);
        RMHUD::SetHudDrawObserver(&RecordReport);
        OnField::Sources s;
        s.playbackClock = &Clock;
        s.replayPlaying = &Replaying;
        s.aimTarget = &AimOf;
        OnField::SetSources(s);
        for (int t = 0; t < 2; ++t) {
            TEAM_DEF_T& team = TEAM_getRecord(t);
            team.index = t;
            team.playerCount = 11;
            for (int i = 0; i < 11; ++i) {
                Player& p = players[t * 11 + i];
                p.index = i;
                p.team = &team;
                actors.push_back(std::make_unique<ORBAActor>(nullptr));
                p.actor = actors.back().get();
                team.players[i] = &p;
                // Player i stands at z = -2000 + 100 * i, so player 0 is at -2000 and player 10 at
                // -1000. Both teams get the same places, and the offside numbers in the tests
                // follow from them.
                Place(t, i, 0.0f, -2000.0f + 100.0f * float(i));
            }
        }
        BALL_state().position = COORD3{0, 0, 0};
        BALL_state().possessor = nullptr;
        g_clock = 0.0f, g_replay = false, g_aimer = nullptr;
        // A camera that keeps points where they are: the pitch point (0, 0,
        // 0) lands in the middle of the HUD screen.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        HudFrameInputs in{{0, 0, 640, 480}, {0, 0, 640, 480}, identity, identity, 0, 60, false};
        HUD_fillView(HUD_view(), in);
        HUD_updateScreenBox();
    }
    void TearDown() override
    {
        // The team records outlive the fixture, which frees its players right after this, so the
        // pointers have to go. The counts are zeroed with them so that no count covers a null
        // entry.
        for (int t = 0; t < 2; ++t)
            for (auto& p : TEAM_getRecord(t).players) p = nullptr;
        TEAM_getRecord(0).playerCount = TEAM_getRecord(1).playerCount = 0;
        INDICATOR_resetForRestart();
        OnField::SetGroundObserver(nullptr);
        RMHUD::SetHudDrawObserver(nullptr);
        OnField::SetSources({});
        GAME_flow().gameState = 0;
        screen.Close();
        data.Close();
    }
    Player& P(int t, int i) { return players[t * 11 + i]; }
    void Place(int t, int i, float x, float z) { P(t, i).actor->SetPosition(COORD3{x, 0, z}); }
    // Draws one whole frame of the on-field indicators. Both logs are cleared first, so what they
    // hold afterwards belongs to this frame alone.
    static void Draw()
    {
        g_seen.clear();
        g_reported.clear();
        SGR_beginFrame(true);
        HUD_drawOnfieldIndicators();
        SGR_endFrame();
    }
};

TEST_F(OnFieldTest, TheOffsideLineIsTheSecondLastPlayerOrTheBall)
{
    // Team 1 players from z = -2000 to -1000 (step 100); with its goal at
    // -z (direction word 0) its last two are at -2000 and -1900.
    TEAM_getRecord(1).end = 0;
    // With the goal at -z the smaller z wins: the second-last player at -1900 against the ball at
    // 0.
    EXPECT_FLOAT_EQ(HUD_offsideLineZ(1), -1900.0f);
    BALL_state().position.z = -1950.0f;
    EXPECT_FLOAT_EQ(HUD_offsideLineZ(1), -1950.0f) << "the ball nearer the goal line";
    BALL_state().position.z = 0.0f;
    // Goal at +z: the two largest z, -1000 and -1100.
    TEAM_getRecord(1).end = 1;
    BALL_state().position.z = -1500.0f;
    // At the other end the larger z wins, so the ball at -1500 loses to the second-last player at
    // -1100.
    EXPECT_FLOAT_EQ(HUD_offsideLineZ(1), -1100.0f);
    BALL_state().position.z = -1050.0f;
    EXPECT_FLOAT_EQ(HUD_offsideLineZ(1), -1050.0f);
    // Unavailable players are left out of the count.
    P(1, 10).unavailable = 1;  // -1000 leaves: the last two are -1100 and -1200
    BALL_state().position.z = -1500.0f;
    EXPECT_FLOAT_EQ(HUD_offsideLineZ(1), -1200.0f);
    P(1, 10).unavailable = 0;
    // Neither SetUp nor TearDown touches the direction word, so it is put back here.
    TEAM_getRecord(1).end = 0;
}

TEST_F(OnFieldTest, TheOffsideLinesRampAndKeepTheirPlaces)
{
    TEAM_getRecord(1).end = 0;
    Place(0, 9, 0.0f, -1800.0f);
    // The 100 is the mark compared with the playback clock, and the closing 1.0 is the restart
    // flag that sends the ramps back to zero.
    INDICATOR_write(0, 9, 5, 60, 100.0f, 0, 0, 1.0f);  // player slot 9 of team 0, restart
    g_clock = 50.0f;
    Draw();
    EXPECT_FLOAT_EQ(OnField::Offside().defenderRamp, 0.0f);
    // A line is centred on its player: -1800 less half the depth of 16 gives -1808. The defenders'
    // line comes from the second-last man of team 1, -1900 - 8 = -1908.
    EXPECT_FLOAT_EQ(OnField::Offside().attackerZ, -1808.0f);
    EXPECT_FLOAT_EQ(OnField::Offside().defenderZ, -1908.0f);
    EXPECT_EQ(SeenCount("defenderLine"), 10);
    EXPECT_EQ(SeenCount("attackerLine"), 10);
    const Seen* first = FirstSeen("defenderLine");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->quad.x, -1600.0f);
    EXPECT_FLOAT_EQ(first->quad.width, 320.0f);
    EXPECT_FLOAT_EQ(first->quad.depth, 16.0f);
    // The colour's top byte is the ramp, so a line at ramp 0 is still drawn and reported, fully
    // transparent.
    EXPECT_EQ(first->quad.colour, 0x00ffc104u);
    // The restart flag is consumed; the ramps climb 1.72 and 2 a frame to
    // 86 and 100.
    for (int k = 0; k < 60; ++k) Draw();
    // Both ramps need 50 frames, 50 * 1.72 = 86 and 50 * 2 = 100. The ten further draws show that
    // they stop at the top.
    EXPECT_FLOAT_EQ(OnField::Offside().defenderRamp, 86.0f);
    EXPECT_FLOAT_EQ(OnField::Offside().attackerRamp, 100.0f);
    // 0x56 is 86 and 0x64 is 100, the two ramp tops written into the top byte.
    EXPECT_EQ(FirstSeen("defenderLine")->quad.colour, 0x56ffc104u);
    EXPECT_EQ(FirstSeen("attackerLine")->quad.colour, 0x64ff5050u);
    // Value a unchanged and below the replay clock: the places stay.
    g_clock = 150.0f;
    Place(0, 9, 0.0f, -500.0f);
    Draw();
    EXPECT_FLOAT_EQ(OnField::Offside().attackerZ, -1808.0f);
    // Once the clock is back at the mark they follow the player again.
    g_clock = 100.0f;
    Draw();
    // The move to -500 made while the places were held shows up now, again less half the depth:
    // -508.
    EXPECT_FLOAT_EQ(OnField::Offside().attackerZ, -508.0f);
    // The lines switch depth testing off and back on only when it was on.
    SGR_setDepthTest(true);
    Draw();
    EXPECT_TRUE(SGR_getDepthTest());
    SGR_setDepthTest(false);
    Draw();
    EXPECT_FALSE(SGR_getDepthTest()) << "depth testing switched on that was off";
    SGR_setDepthTest(true);
}

TEST_F(OnFieldTest, LandingSpotsInTheirTwoColours)
{
    // The player slot is -1 because a landing spot belongs to no player; 120 and -340 are its x
    // and z.
    INDICATOR_write(0, -1, 19, 60, 120.0f, -340.0f, 0, 0);
    INDICATOR_write(1, -1, 20, 60, 10.0f, 20.0f, 0, 0);
    Draw();
    // An ASSERT, because the lines below index g_seen directly and would read past its end with
    // fewer entries.
    ASSERT_EQ(SeenCount("landingSpot"), 2);
    // Both spots share the colour ffc104 and differ in the top byte: 0x66 is 102, 0x33 is 51, half
    // as opaque.
    EXPECT_EQ(g_seen[0].quad.colour, 0x66ffc104u);
    EXPECT_FLOAT_EQ(g_seen[0].quad.x, 120.0f);
    EXPECT_FLOAT_EQ(g_seen[0].quad.z, -340.0f);
    EXPECT_FLOAT_EQ(g_seen[0].quad.width, 16.0f);
    EXPECT_EQ(g_seen[1].quad.colour, 0x33ffc104u);
}

TEST_F(OnFieldTest, TheGroundMarkerIsGatedByReplayOptionAndSide)
{
    INDICATOR_write(0, -1, 9, 60, 0.25f, 10.0f, 0.0f, 20.0f);
    // The marker is a model, not a ground quad, so it is counted through the HUD draw reports in
    // g_reported and not through g_seen.
    auto scene = [] {
        g_reported.clear();
        SGR_beginFrame(true);
        HUD_drawSceneIndicators();
        SGR_endFrame();
        int n = 0;
        for (const std::string& s : g_reported) n += s == "groundMarker";
        return n;
    };
    EXPECT_EQ(scene(), 1) << "a watcher with no side sees it";
    g_replay = true;
    EXPECT_EQ(scene(), 0);
    g_replay = false;
    Settings::Instance().SetInt("OPTIONS/VISUALINDICATORS", 0);
    EXPECT_EQ(scene(), 0);
    Settings::Instance().SetInt("OPTIONS/VISUALINDICATORS", 1);
    // The local user (controller 0) on side 1: only while side 1 restarts.
    CONTROL_slot(0).side = 1;
    GAME_flow().restartTeam = 0;
    EXPECT_EQ(scene(), 0);
    GAME_flow().restartTeam = 1;
    EXPECT_EQ(scene(), 1);
    // Side 2 matches neither team, so the restart gate is open again whichever team restarts.
    CONTROL_slot(0).side = 2;
    GAME_flow().restartTeam = 0;
    // The HUD's replay source stops it too.
    RMHUD::HudSources hud;
    hud.replayShowing = &Replaying;
    RMHUD::SetHudSources(hud);
    g_replay = true;
    EXPECT_EQ(scene(), 0);
    g_replay = false;
    EXPECT_EQ(scene(), 1);
    // TearDown resets the OnField sources but not the HUD's own, so they are cleared here.
    RMHUD::SetHudSources({});
}

TEST_F(OnFieldTest, AnAimedTargetDrawsItsLineCrossAndTheNearestPlayersCircle)
{
    SGR_beginFrame(true);
    HUD_loadMarkerTextures(1);
    SGR_endFrame();
    EXPECT_EQ(HUD_markerLoadFlag(), 1);
    GAME_flow().gameState = 1;
    P(0, 5).controller = &CONTROL_slot(0);  // user 0, the local user
    g_aimer = &P(0, 5);
    Place(0, 5, 0.0f, 0.0f);
    g_target = COORD3{0.0f, 0.0f, 40.0f};
    // Within the circle's reach of 120, so two players qualify and the choice of the nearest is
    // really exercised.
    Place(0, 6, 80.0f, 80.0f);  // 89 from the target
    Draw();
    // A dash of 12 and a gap of 10 repeat every 22 units, so dashes start at 0 and 22; the next
    // would start at 44, past the end at 40.
    EXPECT_EQ(SeenCount("dash"), 2) << "0 to 12 and 22 to 34 of 40";
    const Seen* cross = FirstSeen("cross");
    ASSERT_NE(cross, nullptr);
    EXPECT_FLOAT_EQ(cross->quad.z, 40.0f) << "centred at the target";
    EXPECT_FLOAT_EQ(cross->quad.width, 30.0f) << "as wide as the white cross";
    const Seen* circle = FirstSeen("circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->quad.x, 0.0f) << "the aimer himself is the nearest (40 from the target)";
    EXPECT_FLOAT_EQ(circle->quad.width, 40.0f);
    // Closer on the screen than the minimum: no line and no cross, still
    // the circle.
    OnField::Sources s;
    s.aimTarget = &AimOf;
    // SetSources replaces the whole set, which is why aimTarget is given again. No line on a 640
    // by 480 screen reaches this length.
    s.minimumAimLength = 1e9f;
    OnField::SetSources(s);
    Draw();
    EXPECT_EQ(SeenCount("dash"), 0);
    EXPECT_EQ(SeenCount("cross"), 0);
    EXPECT_EQ(SeenCount("circle"), 1);
    // Nobody within 120 of the target: no circle.
    g_target = COORD3{1000.0f, 0.0f, 1000.0f};
    Draw();
    EXPECT_EQ(SeenCount("circle"), 0);
    g_target = COORD3{0.0f, 0.0f, 40.0f};
    P(0, 5).controller = nullptr;
    Draw();
    EXPECT_EQ(SeenCount("dash"), 0) << "not a player of the local user";
    GAME_flow().gameState = 4;
    P(0, 5).controller = &CONTROL_slot(0);
    Draw();
    EXPECT_EQ(SeenCount("dash"), 0) << "not in this play state";
    P(0, 5).controller = nullptr;
    HUD_releaseMarkerTextures();
    EXPECT_EQ(HUD_markerLoadFlag(), 0);
}

TEST_F(OnFieldTest, TheAnchorSlotsToggle)
{
    // Enabling first fixes the starting state, so the first toggle must disable and the second
    // enable, whatever ran before.
    HUD_enableAnchorSlots();
    EXPECT_TRUE(HUD_anchorSlotsEnabled());
    HUD_toggleAnchorSlots();
    EXPECT_FALSE(HUD_anchorSlotsEnabled());
    HUD_toggleAnchorSlots();
    EXPECT_TRUE(HUD_anchorSlotsEnabled());
}

TEST_F(OnFieldTest, NameTagsOfModeOneAddTheShirtNumberAndModeThreeShowsNone)
{
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) {
            // The origin lands mid-screen under the fixture's camera, so visibility alone
            // separates the players, not their position.
            Place(t, i, 0.0f, 0.0f);
            WV_world().player[t * 11 + i].bVisible = t == 0 && i == 3;
        }
    auto tags = [](const char* what) {
        g_reported.clear();
        PlayerMarks::Draw();
        int n = 0;
        for (const std::string& s : g_reported) n += s == what;
        return n;
    };
    PlayerMarks::SetNameTagMode(1);
    EXPECT_EQ(tags("name0"), 1) << "only the visible player";
    EXPECT_EQ(tags("number0"), 1);
    PlayerMarks::SetNameTagMode(2);
    EXPECT_EQ(tags("name0"), 1);
    EXPECT_EQ(tags("number0"), 0);
    PlayerMarks::SetNameTagMode(3);
    EXPECT_EQ(tags("name0"), 0);
    PlayerMarks::SetNameTagMode(4);
    EXPECT_EQ(tags("name0"), 0) << "nobody holds the ball";
    // The world records are global and the fixture does not reset them.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) WV_world().player[t * 11 + i].bVisible = 0;
}

bool MouseOn() { return true; }

TEST_F(OnFieldTest, ThePenaltyAimCursorShowsTheKeepersOrTheKickersImage)
{
    OnField::Sources s;
    s.mouseControl = &MouseOn;
    OnField::SetSources(s);
    GAME_flow().gameState = 4;
    CONTROL_slot(0).player = &P(0, 0);
    // The same player is keeper and, further down, kicker; his task and the restart taker decide
    // which image appears.
    TEAM_getRecord(0).goalkeeper = &P(0, 0);
    auto drawn = [](const char* what) {
        g_reported.clear();
        PlayerMarks::Draw();
        int n = 0;
        for (const std::string& r : g_reported) n += r == what;
        return n;
    };
    P(0, 0).task = 24;
    EXPECT_EQ(drawn("keeperAim"), 1);
    EXPECT_EQ(drawn("kickerAim"), 0);
    P(0, 0).task = 0;
    EXPECT_EQ(drawn("keeperAim"), 0) << "a keeper not facing the kick";
    RULES_state().restartTaker = &P(0, 0);
    EXPECT_EQ(drawn("kickerAim"), 1);
    GAME_flow().gameState = 9;
    EXPECT_EQ(drawn("kickerAim"), 0) << "only in play states 4 and 6";
    // Back to a state in which the cursor may appear, so the missing mouse source accounts for the
    // zero.
    GAME_flow().gameState = 6;
    OnField::SetSources({});
    EXPECT_EQ(drawn("kickerAim"), 0) << "only with mouse control";
    // The rules, team and control records keep raw pointers into the fixture's players, and
    // TearDown does not clear these three.
    RULES_state().restartTaker = nullptr;
    TEAM_getRecord(0).goalkeeper = nullptr;
    CONTROL_slot(0).player = nullptr;
}

bool PressingHeld(const Player*) { return true; }

TEST_F(OnFieldTest, TeamMatesPressingTheBallCarrierShowThePressingMarks)
{
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) Place(t, i, 0.0f, 0.0f);
    OnField::Sources s;
    s.mouseControl = &MouseOn;
    s.action7Active = &PressingHeld;
    OnField::SetSources(s);
    PlayerMarks::SetNameTagMode(0);
    GAME_flow().gameState = 9;
    // The link is set both ways: the slot names its player and, on the next line, the player names
    // his slot.
    CONTROL_slot(0).player = &P(0, 0);
    P(0, 0).controller = &CONTROL_slot(0);
    // Each user has six controllers, so slot 6 is the first one of user 1.
    P(0, 4).controller = &CONTROL_slot(6);  // a team-mate user
    BALL_state().possessor = &P(1, 2);
    auto drawn = [](const char* what) {
        g_reported.clear();
        PlayerMarks::Draw();
        int n = 0;
        for (const std::string& r : g_reported) n += r == what;
        return n;
    };
    EXPECT_EQ(drawn("pressLeft"), 2) << "the local user's player and his team-mate user";
    EXPECT_EQ(drawn("pressRight"), 2);
    EXPECT_EQ(drawn("controlMark"), 2);
    BALL_state().lastPossessor = &P(0, 4);
    EXPECT_EQ(drawn("pressLeft"), 1) << "not the last possessor";
    BALL_state().lastPossessor = nullptr;
    BALL_state().possessor = &P(0, 7);
    EXPECT_EQ(drawn("pressLeft"), 0) << "the ball with his own team";
    // The opponent gets the ball back first, so only the play state differs in the next check.
    BALL_state().possessor = &P(1, 2);
    GAME_flow().gameState = 1;
    EXPECT_EQ(drawn("pressLeft"), 0) << "only in play state 9";
    BALL_state().possessor = nullptr;
    P(0, 0).controller = P(0, 4).controller = nullptr;
    CONTROL_slot(0).player = nullptr;
    // The tag mode outlives the fixture; the tests here that change it leave it at 4.
    PlayerMarks::SetNameTagMode(4);
}

bool g_entryActive[3] = {true, true, true};
// The third name has 38 characters, so the cut at 32 falls just after the space before the last
// word.
const char* const kUserNamesSeen[3] = {"Ann", "Bo", "A name of forty characters, and beyond"};
std::int32_t ThreeUsers() { return 3; }
const char* UserNamed(std::int32_t u) { return u >= 0 && u < 3 ? kUserNamesSeen[u] : nullptr; }
bool EntryActive(std::int32_t e) { return e >= 0 && e < 3 && g_entryActive[e]; }

TEST_F(OnFieldTest, ModeThreeTagsTheControllingUsersByName)
{
    PlayerMarks::UserNameSource users;
    users.userCount = &ThreeUsers;
    users.userName = &UserNamed;
    users.sessionEntries = &ThreeUsers;
    users.entryActive = &EntryActive;
    PlayerMarks::SetUserNameSource(users);
    // Load fills the name table from the source, so the source has to be set before it.
    PlayerMarks::Load();
    EXPECT_STREQ(PlayerMarks::UserNameEntry(0), "Ann");
    EXPECT_STREQ(PlayerMarks::UserNameEntry(2), "A name of forty characters, and ") << "32 characters";
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) Place(t, i, 0.0f, 0.0f);
    P(0, 3).controller = &CONTROL_slot(0);   // user 0
    // Slot 12 divided by six controllers a user gives user 2.
    P(1, 8).controller = &CONTROL_slot(12);  // user 2
    PlayerMarks::SetNameTagMode(3);
    auto drawn = [](const char* what) {
        g_reported.clear();
        PlayerMarks::Draw();
        int n = 0;
        for (const std::string& r : g_reported) n += r == what;
        return n;
    };
    EXPECT_EQ(drawn("user0"), 1);
    // The digit in the label is the team, not the user: user 2 plays for team 1 and is reported as
    // user1.
    EXPECT_EQ(drawn("user1"), 1);
    // Entry 1 leaves: the table is rebuilt from the active entries.
    g_entryActive[1] = false;
    // Drawing alone rebuilds the table, without another Load. Entries 0 and 2 remain and close up,
    // so the long name moves from index 2 to 1 and index 2 becomes empty.
    PlayerMarks::Draw();
    EXPECT_STREQ(PlayerMarks::UserNameEntry(1), "A name of forty characters, and ");
    EXPECT_STREQ(PlayerMarks::UserNameEntry(2), "");
    g_entryActive[1] = true;
    P(0, 3).controller = P(1, 8).controller = nullptr;
    PlayerMarks::SetUserNameSource({});
    PlayerMarks::SetNameTagMode(4);
}

}  // namespace
