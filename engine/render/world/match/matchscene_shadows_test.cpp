// The shadows of the sample match: the stand's shade along one touchline,
// drawn by the stadium-shadow node, and the players' hard shadows, drawn
// into the screen copy that the pitch then reads; each against the same
// frame without them. With OB2_SCENE_SHADOWS_SHOT set the frame with both
// is also written to that file (a BMP picture).
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/platform/xml/config.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/methods/quality.h"
#include "engine/render/post/stadiumnodes.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/prim/geoprim.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"

namespace {

using namespace matchscene_testing;

class MatchSceneShadowsTest : public MatchSceneTest {
protected:
    void SetUp() override
    {
        MatchSceneTest::SetUp();
        UseSampleConfiguration(data_);
        Settings::Instance().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 1);
    }
    void TearDown() override
    {
        MatchSceneTest::TearDown();
        GWLAB::Config::Instance().Clear();
    }
    // What moves from frame to frame stays out of the comparisons: the
    // stadium effects (flashes drawn at random) and the nets' cloth (stepped
    // by the clock).
    void StartStill()
    {
        Start();
        GWLAB::NodeFactory::Disable("Effects0(");
        GWLAB::NodeFactory::Disable("Effects1(");
        GWLAB::NodeFactory::Disable("Net_Backing(");
    }
    std::vector<std::uint32_t> Shot()
    {
        Frame();
        return ReadBackBuffer();
    }
};

int Sum(std::uint32_t c) { return int(c >> 16 & 255) + int(c >> 8 & 255) + int(c & 255); }

struct Change {
    int darker = 0;    // pixels darker by 30 or more (the three channels' sum)
    int brighter = 0;  // pixels brighter by more than 6
    int minX = 640, maxX = -1;
};
Change Compare(std::vector<std::uint32_t> const& with, std::vector<std::uint32_t> const& without)
{
    Change c;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            int const d = Sum(At(without, x, y)) - Sum(At(with, x, y));
            if (d >= 30) {
                ++c.darker;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
            }
            if (d < -6)
                ++c.brighter;
        }
    return c;
}

// The stadium's shadow model is drawn by its node alone (the passes skip
// it) and shades a band of the pitch: without the node that band is
// brighter and nothing else changes.
TEST_F(MatchSceneShadowsTest, TheStandsShadeFallsOnOneSideOfThePitch)
{
    Settings::Instance().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 0);
    StartStill();
    GWLAB::SceneObjectNode* model = GWLAB::TheStadiumShadow().model;
    ASSERT_NE(model, nullptr) << "the sample scene's stadium_shadow object";
    EXPECT_EQ(model->enabled, 0) << "left out of its pass";
    std::vector<std::uint32_t> const with = Shot();
    GWLAB::NodeFactory::Disable("StadiumShadow_RenderGEO(");
    std::vector<std::uint32_t> const without = Shot();
    Change const c = Compare(with, without);
    EXPECT_GT(c.darker, 4000) << "the shaded band";
    EXPECT_EQ(c.brighter, 0);
    // One touchline's side: the band stays within one half of the picture.
    EXPECT_TRUE(c.maxX < 320 || c.minX >= 320) << c.minX << " to " << c.maxX;
}

// The ball's shadow model: drawn while its light casts a hard shadow, with
// the light's alpha (on the ground: the light's toe alpha) and the shadow
// distance.
GWLAB::SceneModelNode* BallShadowModel()
{
    for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes)
        if (dynamic_cast<GWLAB::BallNode*>(n))
            for (GWLAB::SceneModelNode* m : n->children)
                if (m->shadowColour)
                    return m;
    return nullptr;
}

// The players' hard shadows: each player's flattened body darkens the
// pitch beside his feet, away from the first floodlight; with the shadows
// switched off the pitch there is as bright as elsewhere. The shadow
// models take their person's shadow colour (the sample's light 0: black at
// 0.45) and mark the stencil so each pixel is shaded once. The ball casts
// one too.
TEST_F(MatchSceneShadowsTest, PlayersCastTheirShadowsOnThePitch)
{
    StartStill();
    GWLAB::Quality().stencilAvailable = true;
    GWLAB::ShadowState const& s = GWLAB::TheShadows();
    ASSERT_TRUE(s.hardOn[0]) << "the sample configuration's first light casts hard shadows";
    EXPECT_FALSE(s.hardOn[1]);
    std::vector<std::uint32_t> const with = Shot();
    float const* block = GWLAB::TheMethodConstants().planarShadow;
    EXPECT_FLOAT_EQ(block[3], 0.45f) << "the last shadow model's colour";
    EXPECT_FLOAT_EQ(block[6], 1.0f / 1000.0f) << "the shadow distance as the inverse density";
    GWLAB::SceneModelNode* ball = BallShadowModel();
    ASSERT_NE(ball, nullptr) << "the sample ball's shadow model";
    ASSERT_NE(ball->instance, nullptr);
    EXPECT_EQ(ball->instance->LastPrimitiveDraws(), 1);
    EXPECT_FLOAT_EQ(ball->shadowValues[0], 0.45f);
    EXPECT_FLOAT_EQ(ball->shadowValues[1], GWLAB::kBallShadowDistance);
    if (char const* shot = std::getenv("OB2_SCENE_SHADOWS_SHOT"))
        SaveShot(shot);
    Settings::Instance().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 0);
    GWLAB::ApplyShadowConfig();
    std::vector<std::uint32_t> const without = Shot();
    EXPECT_EQ(WV_world().ballDrawShadow[0], 0);
    Change const c = Compare(with, without);
    EXPECT_GT(c.darker, 150) << "the players' shadows";
    EXPECT_EQ(c.brighter, 0);
}

// Each player's hard shadow is his posed body: the shadow model's skinned
// primitive takes the player's bones of the frame through the fixed table
// of bone combinations (two entries mixing a shoulder with the chest, the
// rest one bone each), so the shadow moves as he does.
TEST_F(MatchSceneShadowsTest, EachPlayersHardShadowTakesHisBonesOfTheFrame)
{
    StartStill();
    Frame();
    struct Entry {
        int palette, bone;
        float weight;
        int second;
        float secondWeight;
    } const entries[] = {{0, 12, 0.66f, 3, 0.34f}, {1, 6, 0.68f, 3, 0.32f}, {2, 0, 1, -1, 0},
                         {4, 3, 1, -1, 0},         {5, 4, 1, -1, 0},          {12, 18, 1, -1, 0},
                         {14, 20, 1, -1, 0},       {17, 24, 1, -1, 0}};
    int players = 0;
    for (GWLAB::SceneObjectNode* node : GWLAB::TheSceneGraph().nodes) {
        auto* player = dynamic_cast<GWLAB::PlayerNode*>(node);
        if (!player || player->playerIndex >= 22)
            continue;
        for (GWLAB::SceneModelNode* m : player->children) {
            if (!m->shadowColour || !m->instance || m->instance->LastPrimitiveDraws() == 0)
                continue;
            ASSERT_STREQ(m->instance->GetModelFileName(), "m41__.tagged.o");
            GWLAB::SkinPalette const* palette = nullptr;
            for (GWLAB::MeshPrimitives* g : m->instance->groups)
                for (auto const& prim : g->primitives)
                    if (prim->skinPalette)
                        palette = prim->skinPalette;
            ASSERT_NE(palette, nullptr) << "player " << player->playerIndex << ": the shadow is not skinned";
            ++players;
            for (Entry const& e : entries)
                for (int k = 0; k < 16; ++k) {
                    float want = e.weight * player->bones[e.bone][k];
                    if (e.second >= 0)
                        want += e.secondWeight * player->bones[e.second][k];
                    EXPECT_NEAR(palette->matrices[e.palette][k], want, 1e-2f * (1.0f + std::fabs(want)))
                        << "player " << player->playerIndex << " entry " << e.palette << " [" << k << "]";
                }
        }
    }
    EXPECT_GT(players, 10) << "the players whose shadows the frame drew";
}

// A model's fog: with stencil available the screen's stencil passes a pixel
// only once; the record's colour and the start, range and inverse density
// become the planar-shadow block. Without a distance only the start.
TEST_F(MatchSceneShadowsTest, AModelsFogMarksTheStencilAndSetsTheShadowBlock)
{
    Start();
    GWLAB::Quality().stencilAvailable = true;
    float const record[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    GWLAB::SGR_setFog(record, 0.25f, 1000.0f);
    float const* block = GWLAB::TheMethodConstants().planarShadow;
    float const expected[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.25f, 0.15f, 0.001f, 0.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(block[i], expected[i]) << i;
    IDirect3DDevice9* d = GWGL::GetDeviceHolder().Device();
    DWORD v = 0;
    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } const states[] = {{D3DRS_STENCILENABLE, TRUE},          {D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL},
                        {D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},    {D3DRS_STENCILREF, 1},
                        {D3DRS_STENCILMASK, 1},                    {D3DRS_STENCILWRITEMASK, 1}};
    for (State const& st : states) {
        d->GetRenderState(st.state, &v);
        EXPECT_EQ(v, st.value) << st.state;
    }
    GWLAB::SGR_setFog(record, 0.0f, 1000.0f);
    float const start[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(block[i], start[i]) << i;
}

}  // namespace
