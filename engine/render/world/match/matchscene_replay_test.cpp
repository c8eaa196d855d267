// Replays in the match scene: while the highlight buffer plays back, the
// goal net follows the replay's clock (a recorded strike shakes it again,
// a rewind puts it back at rest) and the effects run on the replay clock.
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/effects/effects.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/post/postparams.h"

namespace {

using namespace matchscene_testing;

// A recording with a strike on the net from inside the goal at tick 1000.
struct NetStrikeRecording final : HighlightSource {
    std::uint32_t tick = 0;
    std::uint32_t Tick() const override { return tick; }
    int OnPitch(int) const override { return 0; }
    bool ActorPosition(int, float*) const override { return false; }
    void Ball(float position[3], float q[4]) const override
    {
        position[0] = 0.0f, position[1] = 60.0f, position[2] = 2950.0f;
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    }
    BasicCamera Camera() const override
    {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
    void GoalNet(std::uint32_t* t, std::uint32_t* kind) const override
    {
        *t = tick >= 1000 ? 1000 : 0;
        *kind = tick >= 1000 ? 6 : 0;
    }
};

TEST_F(MatchSceneTest, AReplayShakesTheNetAgainAndARewindPutsItBack)
{
    Start();
    Frame();
    RenderManager::Effects::NetState const& net = RenderManager::Effects::Net();
    ASSERT_TRUE(net.live);
    NetStrikeRecording recording;
    HIGHLIGHTS_create();
    HighlightBuffer& buffer = *HIGHLIGHTS_buffer();
    buffer.SetSource(&recording);
    buffer.SetFrozen(false);
    for (recording.tick = 900; recording.tick <= 1300; ++recording.tick) {
        buffer.Record();
        buffer.EndTick();
    }
    buffer.StartPlayback();
    // The replay's look: depth of field focused at 500 with the replay's
    // ranges (the test display is windowed, so the effect stays off).
    Settings::Instance().SetInt("OPTIONS/DEPTH_OF_FIELD", 1);
    ASSERT_FALSE(buffer.Seek(950.0f));
    Frame();
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().focus, 500.0f);
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().nearRange, 240.0f);
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().blur, 500.0f);
    struct Step {
        float tick;
        bool shaking;
        char const* what;
    } const steps[] = {
        {950.0f, false, "before the strike"},
        {1010.0f, true, "the recorded strike replayed"},
        {1030.0f, true, "still shaking"},
        {960.0f, false, "rewound before it: at rest"},
        {1012.0f, true, "replayed once more"},
    };
    for (Step const& s : steps) {
        ASSERT_FALSE(buffer.Seek(s.tick)) << "inside the recording: " << s.what;
        Frame();
        EXPECT_EQ(net.shakeTimer > 0.0f, s.shaking) << s.what;
        EXPECT_EQ(net.hitReplayed, s.shaking) << s.what;
        EXPECT_EQ(net.sim.current != net.mesh.positions, s.shaking) << s.what;
        EXPECT_FLOAT_EQ(RenderManager::Effects::Registry().lastUpdateTime, buffer.Clock() / 50.0f)
            << "the effects' clock is the replay's, in seconds: " << s.what;
    }
    // Back to the live match: its clock again.
    buffer.EndPlayback();
    GAME_flow().tick = 1400;
    Frame();
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().nearRange, 0.0f) << "off again in play";
    Settings::Instance().SetInt("OPTIONS/DEPTH_OF_FIELD", 0);
    EXPECT_FLOAT_EQ(RenderManager::Effects::Registry().lastUpdateTime, 1400.0f / 50.0f);
    HIGHLIGHTS_destroy();
    GAME_flow().tick = 0;
    // The match ends while its net still shakes; the next one's net is at
    // rest, and its first frame shows the static nets.
    ASSERT_GT(net.shakeTimer, 0.0f);
    matchscene_shutdown();
    Start();
    ASSERT_TRUE(net.live);
    Frame();
    EXPECT_EQ(net.draws, 0);
}

// The largest step of blue between neighbouring rows of a column over
// [y0, y1): the edges between the stands' tiers.
int TierEdges(std::vector<std::uint32_t> const& px, int x, int y0, int y1)
{
    int most = 0;
    for (int y = y0; y + 1 < y1; ++y)
        most = std::max(most, std::abs(int(At(px, x, y) & 255) - int(At(px, x, y + 1) & 255)));
    return most;
}

// A replay on a full-screen display: depth of field, on by the options,
// blurs the far stands (beyond its sharp zone, from the screen-effect
// defaults) and leaves the near pitch as it was.
TEST_F(MatchSceneTest, AReplayOnAFullScreenDisplayBlursTheFarStands)
{
    Start();
    Frame();
    std::vector<std::uint32_t> const live = ReadBackBuffer();
    ASSERT_EQ(live.size(), 640u * 480u);
    NetStrikeRecording recording;
    HIGHLIGHTS_create();
    HighlightBuffer& buffer = *HIGHLIGHTS_buffer();
    buffer.SetSource(&recording);
    buffer.SetFrozen(false);
    for (recording.tick = 900; recording.tick <= 960; ++recording.tick) {
        buffer.Record();
        buffer.EndTick();
    }
    buffer.StartPlayback();
    Settings& st = Settings::Instance();
    st.SetInt("OPTIONS/DEPTH_OF_FIELD", 1);
    st.SetInt("PCSHADERQUALITY", 0);
    std::int32_t const windowed = SGR_display().windowed;
    SGR_display().windowed = 0;
    ASSERT_FALSE(buffer.Seek(950.0f));
    Frame();  // turns depth of field on
    Frame();  // drawn with the depth target from its start
    std::vector<std::uint32_t> const replay = ReadBackBuffer();
    buffer.EndPlayback();
    Frame();
    SGR_display().windowed = windowed;
    st.SetInt("OPTIONS/DEPTH_OF_FIELD", 0);
    HIGHLIGHTS_destroy();
    EXPECT_EQ(GWLAB::SGR_dof().strength, 0.0f) << "off again in play";
    ASSERT_EQ(replay.size(), live.size());
    int const sharp = TierEdges(live, 200, 90, 135), soft = TierEdges(replay, 200, 90, 135);
    EXPECT_GT(sharp, 20) << "the stands' tiers have edges";
    EXPECT_LT(soft * 2, sharp) << "the far stands blurred";
    EXPECT_TRUE(Near(At(replay, 320, 440), At(live, 320, 440), 8)) << "the near pitch";
    EXPECT_TRUE(Near(At(replay, 120, 420), At(live, 120, 420), 8)) << "the near pitch";
}

}  // namespace
