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
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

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
    for (Case const& c : cases) {
        record->mGameType = c.gameType;
        flow.gameState = c.phase;
        EXPECT_EQ(live.GameType(), c.gameType);
        EXPECT_EQ(live.MatchPhase(), c.phase);
        wv_updateHighlightFlags();
        EXPECT_EQ(WV_world().bShowClock, c.shown) << "game type " << c.gameType << ", phase " << c.phase;
    }
    flow.gameState = savedState;
    MAIN_setMatchRecord(nullptr);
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
