// The shell's match cursor over the client's match record.
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/factory_testing.h"
#include "engine/bridge/dakmatch.h"
#include "engine/bridge/matchcursor.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/shell/cursor.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/math/quatmath.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worldsetup.h"
#include "engine/sim/match/pitch.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MatchCursor, LocalUsersMouseByteOfTheRecord)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    record->users[2].useMouse = 1;
    record->users[5].useMouse = 7;
    struct Row {
        const char* name;
        std::int32_t local;
        int want;
    } const rows[] = {
        {"first user, no mouse", 0, 0},
        {"third user plays with the mouse", 2, 1},
        {"any non-zero byte", 5, 1},
        {"index below the users", -1, -1},
        {"index past the six users", 6, -1},
    };
    for (Row const& r : rows) {
        record->mGameSetup.localUserIndex = r.local;
        EXPECT_EQ(GWC::LocalUserUsesMouse(record.get()), r.want) << r.name;
    }
    EXPECT_EQ(GWC::LocalUserUsesMouse(nullptr), -1);
}

// The factory makes the shell ask its current match.
TEST(MatchCursor, FactoryAnswersTheShellFromTheCurrentMatch)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    auto record = std::make_unique<Tarn::CParMatch>();
    record->mGameSetup.userCount = 2;
    record->mGameSetup.localUserIndex = 1;
    record->users[1].useMouse = 1;
    GWC::DakMatchFactory::Instance().SetMatch(record.get(), 0, 0);
    ASSERT_EQ(GWC::DakMatchFactory::Instance().Current(), record.get());
    SHELL_showCursor(0);
    SHELL_applyMatchCursor();
    EXPECT_EQ(SHELL_cursorWanted(), 1);
    record->users[1].useMouse = 0;
    SHELL_applyMatchCursor();
    EXPECT_EQ(SHELL_cursorWanted(), 0);
    // The keyboard played as a pad reads the same user: its mouse byte, and
    // its team-leader byte, without which the pad's leader actions are
    // cleared.
    OrbaInput::KBMousePadContext& pad = OrbaInput::KBMousePadContext::Current();
    EXPECT_TRUE(pad.HasMatchRecord());
    EXPECT_FALSE(pad.LocalPadUsesMouse());
    record->users[1].useMouse = 1;
    EXPECT_TRUE(pad.LocalPadUsesMouse());
    EXPECT_FALSE(pad.LocalTeamLeader());
    record->users[1].teamLeader = 1;
    EXPECT_TRUE(pad.LocalTeamLeader());
    g_mainFrontEnd = 1;
    EXPECT_TRUE(pad.FrontEnd());
    g_mainFrontEnd = 0;
    EXPECT_FALSE(pad.FrontEnd()) << "a match owns the window";
    GWC::DakMatchFactory::Instance().ResetForTesting();
    f.Shutdown();
}

// In a match the keyboard pad's ground point is the pitch point that the
// frame shows under the pointer; with no player on the pad it does not
// steer.
TEST(MatchCursor, TheKeyboardPadsGroundPointIsWhereTheFrameShowsIt)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    PITCH_setup(3360, 5040, 0, 0);
    WV_CAMERA camera {{600.0f, 1500.0f, -4000.0f}, {-200.0f, 0.0f, 300.0f}, {0, 0, 0}, 1.1f, 10.0f, 30000.0f};
    WV_aimCamera(&camera);
    // The match frame's camera, as its draw sets it up.
    float const degrees = 180.0f / 3.14159f;
    SGR_beginFrame(true);
    DEBUGCAM_setviewmatrix(-camera.rotation[1] * degrees, -camera.rotation[0] * degrees,
                           -camera.rotation[2] * degrees, camera.position[0], camera.position[1], camera.position[2]);
    SGR_setViewMatrix(DEBUGCAM_viewmatrix());
    SGR_setPerspective(camera.fov * degrees, 10.0f, 30000.0f);
    SGR_updateProjection();
    SGR_setMatchCamera(MATCHSCENE_cameraRecord(camera));
    OrbaInput::KBMousePadContext& pad = OrbaInput::KBMousePadContext::Current();
    float const points[][3] = {{-200, 0, 300}, {700, 0, -1500}, {-1200, 0, 1800}};
    for (auto const& p : points) {
        float screen[4];
        SGR_worldToScreen(p, screen);
        float gx = 0, gz = 0;
        ASSERT_TRUE(pad.ProjectToGround(screen[0], screen[1], gx, gz));
        EXPECT_NEAR(gx, p[0], 2.0f);
        EXPECT_NEAR(gz, p[2], 2.0f);
    }
    SGR_endFrame();
    EXPECT_FLOAT_EQ(pad.PitchHalfLength(), PITCH_constants().halfLength);
    EXPECT_FLOAT_EQ(pad.PitchHalfWidth(), PITCH_constants().halfWidth);
    float sx = 0, sy = 0;
    EXPECT_FALSE(pad.ControlledPlayerOnScreen(sx, sy)) << "no match: no player on the pad";
    EXPECT_FALSE(pad.TakerIsTeammate());
    f.Shutdown();
    float gx = 7, gz = 7;
    EXPECT_FALSE(pad.ProjectToGround(100, 100, gx, gz)) << "no view: no ground point";
    EXPECT_EQ(gx, 7);
}

// The window closing under a match that is not over: the match record
// says the local user left and the loop finishes; once the game is over
// the record keeps its outcome.
TEST(MatchCursor, TheWindowClosingUnderAMatchLeavesIt)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    auto record = std::make_unique<Tarn::CParMatch>();
    record->mGameSetup.userCount = 1;
    ASSERT_EQ(GWC::DakMatchFactory::Instance().SetMatch(record.get(), 0, 0), GWC::kSessionReady);
    record->eState = 6;
    record->mGameSetup.sessionAborted = 1;
    g_mainLoopState = 0;
    SHELL_windowProc(SHELL_mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(record->eState, 1);
    EXPECT_EQ(record->mGameSetup.sessionAborted, 0);
    EXPECT_EQ(g_mainLoopState, 4);

    record->eState = 0;
    g_mainLoopState = 0;
    Settings::Instance().SetInt("DAZURI_GAME_OVER", 1);
    SHELL_windowProc(SHELL_mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(record->eState, 0) << "the game was over: its outcome stays";
    EXPECT_EQ(g_mainLoopState, 4);
    Settings::Instance().SetInt("DAZURI_GAME_OVER", 0);
    g_mainLoopState = 0;
    g_mainQuitRequested = 0;
    GWC::DakMatchFactory::Instance().ResetForTesting();
    f.Shutdown();
}

}  // namespace
