// The match frame's screen-effect pass reads the presentation from the
// choreography: the sequence it plays is the presentation state, and its
// number decides whether the frame blooms (held in plain play, in the
// resume-play sequences, while a direct free kick waits for its touch and
// while the shoot-out camera waits) and whether the post effects run.
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/platform/xml/config.h"
#include "engine/render/post/postparams.h"

#include <cstdlib>

namespace {

using namespace matchscene_testing;

class MatchSceneLookTest : public MatchSceneTest {
protected:
    // The match's end as the back end runs it: the scene released, the
    // event bus cleared (the choreography's start registered the replay
    // intake and its listeners), then the choreography stopped.
    void TearDown() override
    {
        GWLAB::SGR_resetParamSets();
        MatchSceneTest::TearDown();
        EVENTBUS_clear();
        Choreo::Shutdown();
    }
    // One frame with the bloom on in the current set; what its post-effect
    // step asked for.
    GWLAB::PostFxFrame BloomFrame()
    {
        GWLAB::PostFxParams& p = GWLAB::SGR_paramSet(GWLAB::kParamSetCurrent);
        p.v[6] = 1, p.v[8] = 0.8f, p.v[9] = 0.5f, p.v[11] = 0;
        Frame();
        GWLAB::PostFxFrame const f = GWLAB::SGR_lastPostFxFrame();
        SGR_endFrame();
        EXPECT_EQ(p.v[6], 1.0f) << "the set's switch back after the pass";
        return f;
    }
};

TEST_F(MatchSceneLookTest, TheChoreographysSequenceDecidesWhetherTheFrameBlooms)
{
    Start();
    // Before the presentation starts there is no state machine.
    ASSERT_FALSE(PRES_stateMachineExists());
    EXPECT_FLOAT_EQ(BloomFrame().bloomIntensity, 0.0f);

    Choreo::Init();
    ASSERT_TRUE(PRES_stateMachineExists());
    EXPECT_EQ(PRES_currentStateKind(), 0) << "queue 0 idle: plain play";
    EXPECT_FLOAT_EQ(BloomFrame().bloomIntensity, 0.0f);

    struct Case {
        int sequence;
        bool blooms;
        bool postFx;
    };
    // 0, 2, 3 resume play; 29 waits for the free kick's touch; 32 the
    // shoot-out camera's wait. 4 to 7: the substitution scene, two
    // cut-scenes and the replay of the newest highlight; 23 after a
    // shoot-out goal; 70 the highlight reel; 8 a plain wait.
    Case const cases[] = {{0, false, false},  {2, false, false},  {3, false, false}, {29, false, false},
                          {32, false, false}, {4, true, true},    {5, true, true},   {6, true, true},
                          {7, true, true},    {8, true, false},   {23, true, false}, {70, true, false}};
    for (Case const& c : cases) {
        Choreo::Queue(0) = Choreo::ChoreoQueue{};
        ASSERT_EQ(Choreo::Push(c.sequence), 1);
        ASSERT_EQ(PRES_currentStateKind(), c.sequence);
        GWLAB::PostFxFrame const f = BloomFrame();
        EXPECT_FLOAT_EQ(f.bloomIntensity, c.blooms ? 0.8f : 0.0f) << "sequence " << c.sequence;
        EXPECT_FLOAT_EQ(f.bloomThreshold, 0.5f) << "sequence " << c.sequence;
        EXPECT_EQ(GWLAB::SGR_postFxSwitch(), c.postFx) << "sequence " << c.sequence;
    }
    // Queue 1's camera sequences run during play: not the presentation's
    // state.
    Choreo::Queue(0) = Choreo::ChoreoQueue{};
    ASSERT_EQ(Choreo::Push(25, 1), 1);
    EXPECT_EQ(PRES_currentStateKind(), 0);
    EXPECT_FLOAT_EQ(BloomFrame().bloomIntensity, 0.0f);
}

// The highlight reel turns the post effects on in plain play while it runs
// with a highlight in the buffer; an empty reel does not.
TEST_F(MatchSceneLookTest, TheReelWithAHighlightTurnsThePostEffectsOn)
{
    Start();
    Choreo::Init();
    HIGHLIGHTS_create();
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    ASSERT_NE(hb, nullptr);
    Choreo::Replays().reelRunning = true;
    EXPECT_FALSE(REPLAY_isPlayingHighlights()) << "an empty reel";
    BloomFrame();
    EXPECT_FALSE(GWLAB::SGR_postFxSwitch());

    for (int t = 0; t < 120; ++t) {
        hb->Record();
        hb->EndTick();
    }
    ASSERT_TRUE(hb->SaveHighlight(100, 10, HighlightFacts{}));
    EXPECT_TRUE(REPLAY_isPlayingHighlights());
    EXPECT_FALSE(REPLAY_isPlaying()) << "nothing plays back yet";
    BloomFrame();
    EXPECT_TRUE(GWLAB::SGR_postFxSwitch());

    Choreo::Replays().reelRunning = false;
    EXPECT_FALSE(REPLAY_isPlayingHighlights());
    BloomFrame();
    EXPECT_FALSE(GWLAB::SGR_postFxSwitch());
    HIGHLIGHTS_destroy();
}

// The sample's screen-effect files, read by the match scene's start: the
// bloom is on in the sets, held in plain play and drawn in the replay of
// the newest highlight, whose post effects take the replay's saturation;
// the tunnel's set glows more. With OB2_SCENE_LOOK_SHOT set the replay's
// frame is also written to that file (a BMP picture).
TEST_F(MatchSceneLookTest, TheSampleScreenEffectsBloomInAReplay)
{
    fs::create_directories(fs::path(data_.Root()) / "data2/fx");
    for (char const* name : {"screen_normal.xml", "screen_tunnel.xml"})
        fs::copy_file(fs::path(OB2_TEST_SOURCE_DIR) / "data/sample/engine/data2/fx" / name,
                      fs::path(data_.Root()) / "data2/fx" / name, fs::copy_options::overwrite_existing);
    UseSampleConfiguration(data_);
    Start();
    GWLAB::PostFxParams const current = GWLAB::SGR_paramSet(GWLAB::kParamSetCurrent);
    GWLAB::PostFxParams const tunnel = GWLAB::SGR_paramSet(GWLAB::kParamSetOverride);
    EXPECT_EQ(current.v[6], 1.0f);
    EXPECT_FLOAT_EQ(current.v[8], 0.5f);
    EXPECT_FLOAT_EQ(current.v[9], 0.6f);
    EXPECT_EQ(current.v[11], 0.0f);
    EXPECT_EQ(current.v[1], 136.0f);
    EXPECT_FLOAT_EQ(current.v[3], 0.333f) << "every line of the file read";
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().fileValues[6], 3.5f) << "the depth-of-field line read";
    EXPECT_FLOAT_EQ(tunnel.v[8], 0.6f);
    EXPECT_EQ(tunnel.v[1], 128.0f);

    Choreo::Init();
    Frame();
    EXPECT_FLOAT_EQ(GWLAB::SGR_lastPostFxFrame().bloomIntensity, 0.0f) << "plain play";
    EXPECT_FALSE(GWLAB::SGR_postFxSwitch());
    SGR_endFrame();
    ASSERT_EQ(Choreo::Push(6), 1);
    Frame();
    GWLAB::PostFxFrame const f = GWLAB::SGR_lastPostFxFrame();
    if (char const* shot = std::getenv("OB2_SCENE_LOOK_SHOT"))
        SaveShot(shot);
    SGR_endFrame();
    EXPECT_FLOAT_EQ(f.bloomIntensity, 0.5f);
    EXPECT_FLOAT_EQ(f.bloomThreshold, 0.6f);
    EXPECT_TRUE(GWLAB::SGR_postFxSwitch());
    EXPECT_EQ(f.saturation, 136);
    EXPECT_EQ(f.contrast, 128);
    GWLAB::Config::Instance().Clear();
}

}  // namespace
