// The visual world fed from the live match: the sides' team ids (which
// choose their kits) and names, the score and the clock reach the world
// record the scoreboard and the stadium clock read, with the engine's own
// option defaults.
#include "engine/bridge/matchview.h"

#include "engine/bridge/dakfactory.h"
#include "engine/bridge/factory_testing.h"
#include "engine/main/services.h"
#include "platform/d3d9/d3d9test.h"

#include "engine/interface/parmatch.h"
#include "engine/main/defaults.h"
#include "engine/main/gameloop.h"
#include "engine/main/startup.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/render/periphery/savedhighlight.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/paths.h"
#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"
#include "engine/render/frame/capture.h"
#include "engine/platform/settings/settings.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/methods/quality.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/overlay.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/device/devicestate.h"
#include "engine/main/framestats.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/util/rand.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

// A scripted match for the highlight buffer, filmed by the default camera.
struct DefaultCameraSource : HighlightSource {
    std::uint32_t tick = 0;
    std::uint32_t Tick() const override { return tick; }
    BasicCamera Camera() const override
    {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
};

// The match's buffer recording the scripted match, a tick at a time, up
// to the tick given.
HighlightBuffer& RecordUpTo(DefaultCameraSource& match, std::uint32_t last)
{
    HIGHLIGHTS_create();
    HighlightBuffer& hb = *HIGHLIGHTS_buffer();
    hb.SetSource(&match);
    while (match.tick < last) {
        ++match.tick;
        hb.Record();
        hb.EndTick();
    }
    return hb;
}

struct LiveTeams {
    TEAM_DATA_T saved[2];
    LiveTeams()
    {
        for (int side = 0; side < 2; ++side)
            saved[side] = TEAM_getData(side);
    }
    ~LiveTeams()
    {
        for (int side = 0; side < 2; ++side)
            TEAM_getData(side) = saved[side];
        WV_setServices(nullptr);
    }
};

// The frame the back-end loop draws asks the device: a lost device is not
// drawn to, and one that can be reset again is (its frame resets it).
TEST(MatchView, ALostDeviceIsNotDrawnToUntilItCanBeReset)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    MAIN_RenderHost& host = MATCHVIEW_renderHost();
    EXPECT_FALSE(host.DeviceLost());
    D3D9TestSetDeviceLost(true);
    EXPECT_TRUE(host.DeviceLost());
    D3D9TestSetDeviceLost(false);
    EXPECT_FALSE(host.DeviceLost()) << "lost no longer: it waits for its reset";
    EXPECT_FALSE(host.MovieRecording());
    f.Shutdown();
}

TEST(MatchView, TheWorldReadsTheSidesScoreAndClockOfTheMatch)
{
    TestSettingsStore store;
    MAIN_setGameDefaults();
    LiveTeams teams;
    TEAM_DATA_T& home = TEAM_getData(0);
    TEAM_DATA_T& away = TEAM_getData(1);
    home.teamId = 20, away.teamId = 0, away.resultTeamId = 21;
    home.teamName = InlineString("서울 타이거즈");
    away.teamName = InlineString("");
    home.stats[TS_GOALS] = 2, away.stats[TS_GOALS] = 1;
    WV_Services& live = MATCHVIEW_liveWorld();
    EXPECT_EQ(live.TeamId(0), 20);
    EXPECT_EQ(live.TeamId(1), 21) << "the result's team id when the set-up left none";
    EXPECT_EQ(std::string(live.TeamName(0)), "서울 타이거즈");
    EXPECT_EQ(std::string(live.TeamName(1)), "Away") << "an unnamed side keeps the world's default name";

    // Into the world record the scoreboard and the stadium clock read: the
    // engine's defaults show the clock.
    std::int32_t time = 0, excess = 0;
    CLOCK_getMatchTime(&time, &excess);
    WV_setServices(&live);
    wv_updateHighlightFlags();
    WV_WORLD_DEF const& w = WV_world();
    EXPECT_EQ(w.bShowClock, 1);
    EXPECT_EQ(w.side[0].score, 2);
    EXPECT_EQ(w.side[1].score, 1);
    EXPECT_EQ(w.clockSeconds, time);
    GWLAB::stadiumclock_init();
    GWLAB::stadiumclock_update();
    EXPECT_STREQ(GWLAB::TheStadiumClock().home, "2");
    EXPECT_STREQ(GWLAB::TheStadiumClock().away, "1");
}

// A replay draws what was recorded, where the replay camera looks: the
// players and the ball at the replay's clock; live play draws the live
// ball again. (The live positions were drawn throughout a replay before.)
TEST(MatchView, AReplayDrawsTheRecordedPlayersAndBall)
{
    struct Moving : DefaultCameraSource {
        int OnPitch(int) const override { return 11; }
        bool ActorPosition(int actor, float out[3]) const override
        {
            out[0] = float(10 * actor), out[1] = 0, out[2] = float(tick);
            return true;
        }
        void Ball(float p[3], float q[4]) const override
        {
            p[0] = 5, p[1] = 20, p[2] = float(2 * tick);
            q[0] = q[1] = q[2] = 0, q[3] = zeroTurn ? 0.0f : 1.0f;
        }
        bool zeroTurn = false;
    } match;
    TestSettingsStore store;
    MAIN_setGameDefaults();
    LiveTeams teams;
    BALL_state().position = COORD3{-300, 0, 0};
    WV_Services& live = MATCHVIEW_liveWorld();
    HighlightBuffer& hb = RecordUpTo(match, 300);
    float people[WV_PEOPLE][3], ball[3], q[4];
    hb.StartPlayback();
    hb.Seek(100.0f);
    live.FramePositions(people, ball, q);
    EXPECT_NEAR(ball[2], 200.0f, 0.5f) << "the ball at the replay's clock";
    EXPECT_NEAR(ball[0], 5.0f, 0.5f);
    EXPECT_NEAR(people[14][0], 140.0f, 0.5f) << "an away player where he was recorded";
    EXPECT_NEAR(people[14][2], 100.0f, 0.5f);
    EXPECT_FLOAT_EQ(q[3], 1.0f) << "the recorded upright ball";
    // A recording whose ball has no turn at all still draws a whole ball.
    match.zeroTurn = true;
    hb.EndPlayback();
    RecordUpTo(match, 400);
    hb.StartPlayback();
    hb.Seek(350.0f);
    live.FramePositions(people, ball, q);
    EXPECT_NEAR(ball[2], 700.0f, 0.5f);
    EXPECT_FLOAT_EQ(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f);
    hb.EndPlayback();
    live.FramePositions(people, ball, q);
    EXPECT_FLOAT_EQ(ball[0], -300.0f) << "the live ball once the replay is over";
    HIGHLIGHTS_destroy();
    BALL_state().position = COORD3{0, 0, 0};
}

// The record's game type and the play state reach the world: the clock
// shows up to phase 10 and hides past it, and game types 1, 4 and 6 never
// show it.
TEST(MatchView, TheClockFollowsTheRecordsGameTypeAndTheMatchPhase)
{
    TestSettingsStore store;
    MAIN_setGameDefaults();
    LiveTeams teams;
    auto record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    GameFlow& flow = GAME_flow();
    std::int32_t const savedState = flow.gameState;
    WV_Services& live = MATCHVIEW_liveWorld();
    WV_setServices(&live);
    struct Case {
        std::int32_t gameType, phase, shown;
    } const cases[] = {
        {0, GS_IN_PLAY, 1}, {0, 10, 1}, {0, 11, 0}, {0, GS_PERIOD_OVER, 0}, {9, GS_KICKOFF, 1},
        {1, GS_IN_PLAY, 0}, {4, GS_IN_PLAY, 0}, {6, GS_IN_PLAY, 0},       {8, GS_IN_PLAY, 0},
    };
    MATCHVIEW_install();
    for (Case const& c : cases) {
        record->mGameType = c.gameType;
        flow.gameState = c.phase;
        EXPECT_EQ(live.GameType(), c.gameType);
        EXPECT_EQ(matchscene_neighbours().GameType(), c.gameType) << "the match scene reads it too";
        EXPECT_EQ(live.MatchPhase(), c.phase);
        wv_updateHighlightFlags();
        EXPECT_EQ(WV_world().bShowClock, c.shown) << "game type " << c.gameType << ", phase " << c.phase;
    }
    flow.gameState = savedState;
    MAIN_setMatchRecord(nullptr);
}

// An online match's saved highlight played back: the stadium clock shows
// the highlight's own moment, its seconds and both scores, and the world
// record keeps them; outside an online match, or with no highlight
// playing, the live clock and score stand.
TEST(MatchView, AnOnlineHighlightShowsItsOwnClockAndScore)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    struct Scripted : DefaultCameraSource {
        int OnPitch(int) const override { return 11; }
        bool ActorPosition(int, float out[3]) const override
        {
            out[0] = out[1] = out[2] = 0;
            return true;
        }
        void Ball(float p[3], float q[4]) const override
        {
            p[0] = p[1] = p[2] = 0;
            q[0] = q[1] = q[2] = 0, q[3] = 1;
        }
    } match;
    TestSettingsStore store;
    MAIN_setGameDefaults();
    LiveTeams teams;
    TEAM_getData(0).stats[TS_GOALS] = 4, TEAM_getData(1).stats[TS_GOALS] = 4;
    auto record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    WV_Services& live = MATCHVIEW_liveWorld();
    WV_setServices(&live);
    HighlightBuffer& hb = RecordUpTo(match, 300);
    HighlightFacts facts;
    facts.clockSeconds = 754, facts.scoreFirst = 2, facts.scoreSecond = 1;
    ASSERT_TRUE(hb.SaveHighlight(100, 7, facts));
    hb.ResetCurrent();
    ASSERT_TRUE(hb.LoadHighlight());

    struct Case {
        std::int32_t mode;
        bool playing;
        bool replayClock;
        char const* home;
    } const cases[] = {{1, true, true, "2"}, {0, true, false, "4"}, {1, false, false, "4"}};
    for (Case const& c : cases) {
        record->mGameSetup.mode = c.mode;
        if (!c.playing)
            hb.EndPlayback();
        wv_updateHighlightFlags();
        std::int32_t const liveSeconds = WV_world().clockSeconds;
        GWLAB::stadiumclock_init();
        GWLAB::stadiumclock_update();
        EXPECT_STREQ(GWLAB::TheStadiumClock().home, c.home) << c.mode << c.playing;
        if (c.replayClock) {
            // The language database of the started engine has no text
            // 23026: the separator stays ':' (the shell's "not installed"
            // line is no separator).
            EXPECT_STREQ(GWLAB::TheStadiumClock().time, "12:34");
            EXPECT_STREQ(GWLAB::TheStadiumClock().away, "1");
            EXPECT_EQ(WV_world().clockSeconds, 754) << "written back into the world";
            EXPECT_EQ(WV_world().side[0].score, 2);
        } else {
            EXPECT_EQ(WV_world().clockSeconds, liveSeconds);
            EXPECT_EQ(WV_world().side[1].score, 4);
        }
    }
    HIGHLIGHTS_destroy();
    MAIN_setMatchRecord(nullptr);
    f.Shutdown();
}

// The world's set-up runs before the match seeds its generators: its draws
// (the officials' kit among them) come from the record's seed, so every
// match of a seed wears the same kits whatever the process drew before.
TEST(MatchView, TheOfficialsKitFollowsTheRecordsSeedNotWhatCameBefore)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    setenv("OB2_DRAW_HEADLESS_MATCH", "1", 1);
    TestSettingsStore store;
    MAIN_setGameDefaults();
    LiveTeams teams;
    auto record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    MATCHVIEW_install();
    auto kitAfter = [&](std::uint32_t seed, int drawsBefore) {
        record->simEngineRandomSeed = seed;
        for (int i = 0; i < drawsBefore; ++i)
            PRES_next(PRES_WORLD);
        MAIN_callSeam("visual world set-up");
        std::int32_t const kit = WV_world().kit[WV_KIT_LINESMEN].kitID;
        MAIN_callSeam("match render objects release");
        return kit;
    };
    std::int32_t const first = kitAfter(12, 0);
    EXPECT_GE(first, 6004);
    EXPECT_LE(first, 6012);
    for (int draws : {1, 2, 5, 8})
        EXPECT_EQ(kitAfter(12, draws), first) << draws << " draws before";
    std::set<std::int32_t> kits;
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
        kits.insert(kitAfter(seed, 3));
    EXPECT_GT(kits.size(), 1u) << "the seed chooses the kit";
    unsetenv("OB2_DRAW_HEADLESS_MATCH");
    MAIN_setMatchRecord(nullptr);
    f.Shutdown();
}

// While the highlights are buffered, the match's frame puts a frame into the
// highlight capture now and then: up to the capture's count, one per
// interval.
TEST(MatchView, TheFrameCapturesHighlightFramesWhileTheyAreBuffered)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    TestSettingsStore store;
    SGR_CaptureRequest request;
    request.maxFrames = 2;
    request.intervalMs = 0;
    request.baseName = "match";
    SGR_setupMovieCapture(request);
    MAIN_RenderHost& host = MATCHVIEW_renderHost();
    int const before = SGR_highlightFramesCaptured();
    host.DrawScene();
    EXPECT_EQ(SGR_highlightFramesCaptured(), before) << "no highlights buffered: no capture";
    HIGHLIGHTS_create();
    for (int i = 0; i < 4; ++i)
        host.DrawScene();
    EXPECT_EQ(SGR_highlightFramesCaptured(), before + 2) << "the capture's count bounds it";
    HIGHLIGHTS_destroy();
    SGR_stopMovieCapture();
    f.Shutdown();
}

// The post effects' full-screen quad has its vertex buffer from the match's
// loading to its end: the second match makes it anew.
TEST(MatchView, TheFullScreenQuadLivesFromTheMatchsLoadingToItsEnd)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    MATCHVIEW_install();
    for (int match = 0; match < 2; ++match) {
        EXPECT_FALSE(SGR_hasQuadBuffer()) << match;
        MAIN_callSeam("back buffer and shared vertex buffer");
        EXPECT_TRUE(SGR_hasQuadBuffer()) << match;
        MAIN_callSeam("match render objects release");
    }
    EXPECT_FALSE(SGR_hasQuadBuffer());
    f.Shutdown();
}

// The match frame's timing statistics are the engine's rolling render
// statistics, fed the device layer's counters of the frame drawn last; the
// render metrics are their four overlay lines at the screen's right.
TEST(MatchView, TheFramesStatisticsTakeTheDrawCountersOfTheFrameDrawnLast)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    MATCHVIEW_install();
    // The scene's finish makes the match view the engine's render host.
    MAIN_setRenderHost(&MATCHVIEW_renderHost());
    STATS_resetForTesting();
    MatchSceneNeighbours& n = matchscene_neighbours();
    SGR_beginFrame(true);
    SGR_beginPrimitive(2);
    for (float const* p : {std::array<float, 3>{0, 0, 0}.data(), std::array<float, 3>{1, 0, 0}.data(),
                           std::array<float, 3>{0, 1, 0}.data()})
        SGR_vertex(p);
    SGR_endPrimitive();
    SGR_endFrame();
    GWGL::DrawCounters const drawn = GWGL::GetDrawCounters();
    ASSERT_GT(drawn.drawCalls, 0u);
    n.FrameTimingStats();
    EXPECT_FLOAT_EQ(STATS_get(10), float(drawn.drawCalls)) << "PRIM: the draws of the frame drawn last";
    EXPECT_FLOAT_EQ(STATS_get(4), float(drawn.vertices)) << "VERT";
    EXPECT_FLOAT_EQ(STATS_get(7), float(drawn.primitives)) << "POLY";
    int const before = SGR_queuedTextCount();
    n.ShowRenderMetrics();
    ASSERT_EQ(SGR_queuedTextCount(), before + 4);
    SGR_QueuedText const& fps = SGR_queuedText(before);
    EXPECT_EQ(std::string(fps.text).rfind("FPS ", 0), 0u) << fps.text;
    EXPECT_FLOAT_EQ(fps.x, 800.0f - 155.0f);
    EXPECT_FLOAT_EQ(fps.y, 50.0f);
    EXPECT_EQ(std::string(SGR_queuedText(before + 2).text).rfind("POLY ", 0), 0u);
    MAIN_setRenderHost(nullptr);
    f.Shutdown();
}

// The engine's start chooses the render quality from the video memory when
// no card row knows the adapter: 200 MiB is the medium tier, with the
// medium shader variants and no display modes from 1680 x 1050 on.
TEST(MatchView, TheEnginesStartChoosesTheQualityTheVideoMemoryAffords)
{
    struct Case {
        std::uint64_t mebibytes;
        int shaderQuality;
        char const* variant;
        bool mode12Off;
    } const cases[] = {{200, 1, "medium", true}, {512, 0, "default", false}, {64, 2, "low", true}};
    for (Case const& c : cases) {
        D3D9TestAdapter a;
        a.description = "Sample Adapter 3D";
        a.videoMemory = c.mebibytes << 20;
        D3D9TestSetAdapter(a);
        GWGL::ForgetCapsRecords();
        GWC::DakFactory& f = GWC::DakFactory::Instance();
        ASSERT_TRUE(StartFactoryWindowed(f, 800, 600)) << c.mebibytes;
        EXPECT_FALSE(GWLAB::Quality().cardMatched);
        EXPECT_EQ(Settings::Instance().GetInt("PCSHADERQUALITY"), c.shaderQuality) << c.mebibytes;
        EXPECT_STREQ(GWLAB::ShaderVariantName(), c.variant) << c.mebibytes;
        EXPECT_EQ(GWLAB::Quality().displayModeDisabled[12], c.mode12Off) << c.mebibytes;
        f.Shutdown();
    }
    D3D9TestSetAdapter({});
    GWGL::ForgetCapsRecords();
}

// A record that loads saved highlights: the back end's start reads the file
// its replay name gives in the save folder, restores the world from the
// file's header and keeps the rest as the highlight data; a name that
// leaves the save folder loads nothing.
TEST(MatchView, ASavedHighlightsFileRestoresTheWorld)
{
    // The started engine's file layer reads the file.
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    TestSettingsStore store;
    namespace fs = std::filesystem;
    fs::path const docs = UniqueTempPath("ob2-docs");
    ScopedEnv env("OB2_DOCUMENTS_DIR", docs.string());
    SHELL_forgetSaveFolder();
    fs::path const folder = platform::NativePathUtf8(SHELL_getSaveFolder());
    fs::create_directories(folder);
    WV_WORLD_DEF& w = WV_world();
    w.nGameNumber = 77;
    std::string header(kSavedHighlightHeaderBytes, '\0');
    WV_writeSavedHighlight(reinterpret_cast<std::uint8_t*>(header.data()), header.size());
    ASSERT_TRUE(SaveHighlights((folder / "hl.rep").string().c_str(), header, "data"));
    w.nGameNumber = 0;
    auto record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    MATCHVIEW_install();
    std::snprintf(record->mGameSettings.replayFilePath, sizeof record->mGameSettings.replayFilePath, "%s",
                  "..\\hl.rep");
    MAIN_callSeam("saved highlight load");
    EXPECT_EQ(Settings::Instance().GetIntOr("PLAYING_SAVED_HIGHLIGHTS", 0), 0) << "outside the save folder";
    std::snprintf(record->mGameSettings.replayFilePath, sizeof record->mGameSettings.replayFilePath, "%s",
                  "hl.rep");
    MAIN_callSeam("saved highlight load");
    EXPECT_EQ(Settings::Instance().GetIntOr("PLAYING_SAVED_HIGHLIGHTS", 0), 1);
    EXPECT_EQ(w.nGameNumber, 77) << "the world from the header";
    EXPECT_EQ(GuiSavedHighlightsBuffer(), "data");
    GuiSavedHighlightsBuffer().clear();
    MAIN_setMatchRecord(nullptr);
    SHELL_forgetSaveFolder();
    fs::remove_all(docs);
    f.Shutdown();
}

}  // namespace

// The end-of-frame step "pitch rebuild unscaled" undoes a replay's scaling
// of the pitch to the field's size.
TEST(MatchView, ThePitchRebuildLeavesThePitchUnscaled)
{
    TestSettingsStore store;
    WV_WORLD_DEF& w = WV_world();
    w.pitchWidth = 6800.0f, w.pitchLength = 10500.0f;
    Settings::Instance().SetFloat("ORBA06_FIELD_WIDTH", 7480.0f);
    Settings::Instance().SetFloat("ORBA06_FIELD_LENGTH", 11550.0f);
    wv_setPitchScaling(true);
    ASSERT_FLOAT_EQ(w.pitchTransform[0], 1.1f);
    MATCHVIEW_install();
    MAIN_callSeam("pitch rebuild unscaled");
    EXPECT_FLOAT_EQ(w.pitchTransform[0], 1.0f);
    EXPECT_FLOAT_EQ(w.pitchTransform[10], 1.0f);
}
