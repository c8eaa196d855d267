// The presentation's answers to the loops: the function keys' camera
// choice reaches the match's camera, and the recorded highlights are saved
// to the save folder's path the back end spells with backslashes.
#include "engine/bridge/matchpresentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/bridge/stillball_testing.h"
#include "engine/presentation/replay/highlightbuffer.h"

namespace {


TEST(MatchPresentation, TheChosenCameraTakesOverAndHighlightsAreSavedAtTheNativePath)
{
    EngineDataFolder data;
    ASSERT_TRUE(data.Open("ob2_matchpresentation_"));
    MAIN_Presentation& p = GWC::MatchPresentation();
    CameraSystem::Create();
    Settings::Instance().SetInt("OPTIONS/CAMERA", 5);
    p.SwitchCamera();
    EXPECT_EQ(CAMERA_scheme(), 5);
    CameraSystem::Destroy();
    EXPECT_FALSE(p.CutSceneShowing());
    EXPECT_FALSE(p.HighlightPlaying());

    EXPECT_FALSE(p.SaveHighlights("Replay\\m.rep")) << "a match without highlights saves none";
    HIGHLIGHTS_create();
    StillBall ball;
    HighlightBuffer& b = *HIGHLIGHTS_buffer();
    b.SetSource(&ball);
    b.SetFrozen(false);
    for (ball.tick = 1; ball.tick <= 200; ++ball.tick) {
        b.Record();
        b.EndTick();
    }
    ASSERT_TRUE(b.SaveHighlight(100, 7, HighlightFacts {}));
    // The client names its highlights in a folder of the save folder that
    // does not exist before the first match.
    ASSERT_FALSE(std::filesystem::exists(data.Root() + "/Movie"));
    EXPECT_TRUE(p.SaveHighlights((data.Root() + "\\Movie/20270103010203.rep").c_str()));
    EXPECT_TRUE(std::filesystem::is_regular_file(data.Root() + "/Movie/20270103010203.rep"));
    HIGHLIGHTS_destroy();
    data.Close();
}

} // namespace
