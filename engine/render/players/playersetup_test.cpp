// The player render set-up: the ranges bound to the settings, each player's
// list entries, the close-up table and its restore, body-type scales and
// light rigs from their texts, the rig blend and the per-frame constants.
#include "engine/render/players/playersetup.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/world/worlddef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RenderManager;

struct Recorder : PlayerSetupNeighbours {
    std::int32_t kind = 0;
    std::map<int, std::vector<float>> vs, ps;
    std::int32_t CameraKind() override { return kind; }
    bool HeightScaling() override { return true; }
    float HeightFactor(const WV_PLAYER_DEF&) override { return 1.5f; }
    void CameraPosition(float out[3]) override { out[0] = 1, out[1] = 2, out[2] = 3; }
    float LightBlend(const WV_PLAYER_DEF&) override { return 0.25f; }
    void SetVertexConstant(int i, const float v[4]) override { vs[i].assign(v, v + 4); }
    void SetPixelConstant(int i, const float v[4]) override { ps[i].assign(v, v + 4); }
};

struct Setup : ::testing::Test {
    TestSettingsStore settings;
    Recorder recorder;
    std::vector<std::unique_ptr<GWLAB::LodRange>> store;
    std::unique_ptr<GWLAB::SceneObjectNode> node;
    void SetUp() override
    {
        WV_world() = WV_WORLD_DEF{};
        PlayerRendering() = PlayerRenderState{};
        SetPlayerSetupNeighbours(&recorder);
        // The configured ranges.
        const float values[18] = {-1, 100, 100, 50, 50, 20, 20, 0, -1, 200, 200, 80, 80, 0, -1, 300, 300, 0};
        for (int i = 0; i < 18; ++i) Settings::Instance().SetFloat(kPlayerLodKeys[i], values[i]);
        node = std::make_unique<GWLAB::SceneObjectNode>("Player(test)");
        // Body list: HIGH twice (the first wins), MED, LOW, SLOW; head list;
        // shadow list: a first entry and the head HIGH range.
        AddRange(kLodSetBody, -1, 100);
        AddRange(kLodSetBody, -1, 100);
        AddRange(kLodSetBody, 100, 50);
        AddRange(kLodSetBody, 50, 20);
        AddRange(kLodSetBody, 20, 0);
        AddRange(kLodSetHead, -1, 200);
        AddRange(kLodSetHead, 200, 80);
        AddRange(kLodSetHead, 80, 0);
        AddRange(kLodSetShadow, 7, 7);
        AddRange(kLodSetShadow, -1, 200);
    }
    void TearDown() override { SetPlayerSetupNeighbours(nullptr); }
    void AddRange(int set, float n, float f)
    {
        store.push_back(std::make_unique<GWLAB::LodRange>(GWLAB::LodRange{n, f}));
        node->lodSets[set].ranges.push_back(store.back().get());
    }
    GWLAB::LodRange& At(int set, int i) { return *node->lodSets[set].ranges[std::size_t(i)]; }
};

TEST_F(Setup, RangesFindTheirEntriesAndTheCloseUpTableRestores)
{
    InitPlayerRendering();
    EXPECT_EQ(WV_world().lodHigh.fFar, 100.0f) << "the binding writes the world record";
    WV_PLAYER_DEF player{};
    InitPlayer(4, node.get(), &player);
    const PlayerSlot& p = PlayerRendering().slots[4];
    EXPECT_EQ(std::vector<int>(p.bodyLod, p.bodyLod + 4), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(p.headLod, p.headLod + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(p.shadowLod, 1);
    // A later settings change reaches the bound storage.
    Settings::Instance().SetFloat("RMCONFIG_DATA/PLAYERHEAD_LOD_MED_NEAR", 210.0f);
    EXPECT_EQ(WV_world().lodHeadMedium.fNear, 210.0f);
    node->lodSets[0].selected = 3;
    ApplyCloseUpTable(true);
    EXPECT_EQ(At(kLodSetBody, 0).farSize, 0.002f);
    EXPECT_EQ(At(kLodSetBody, 2).nearSize, 0.0025f);
    EXPECT_EQ(At(kLodSetHead, 0).farSize, 0.002f);
    EXPECT_EQ(At(kLodSetShadow, 1).farSize, 0.002f);
    EXPECT_EQ(At(kLodSetShadow, 0).nearSize, 0.0025f) << "(head MED near, body SLOW far)";
    EXPECT_EQ(node->lodSets[0].selected, -1) << "the node chooses again";
    EXPECT_EQ(At(kLodSetBody, 1).farSize, 100.0f) << "the duplicate entry is not written";
    // Back: body as at initialisation, head and shadow as when the table came.
    Settings::Instance().SetFloat("RMCONFIG_DATA/PLAYER_LOD_HIGH_FAR", 999.0f);
    ApplyCloseUpTable(false);
    EXPECT_EQ(At(kLodSetBody, 0).farSize, 100.0f);
    EXPECT_EQ(At(kLodSetHead, 1).nearSize, 210.0f);
    EXPECT_EQ(At(kLodSetShadow, 1).farSize, 200.0f);
    EXPECT_EQ(WV_world().lodHigh.fFar, 100.0f);
}

TEST_F(Setup, BodyTypesScaleTheirBones)
{
    InitPlayerRendering();
    const std::string text =
        "0 0 1 1 1\n"
        "2 7 2 3 4\n"
        "5 0 9 9 9\n"   // body type out of range
        "1 51 9 9 9\n"  // bone out of range
        "1 3 2\n"       // too few values
        "junk\n";
    ParseBodyTypes(text.c_str(), text.size());
    const auto& t = PlayerRendering().bodyTables;
    for (int b = 0; b < kRigBones; ++b)
        for (int i = 0; i < 16; ++i) ASSERT_EQ(t[0][b][i], i % 5 == 0 ? 1.0f : 0.0f) << b;
    EXPECT_EQ(t[2][7][0], 2.0f);
    EXPECT_EQ(t[2][7][5], 3.0f);
    EXPECT_EQ(t[2][7][10], 4.0f);
    EXPECT_EQ(t[2][7][15], 1.0f);
    EXPECT_EQ(t[1][3][0], 1.0f);
}

TEST_F(Setup, ALightRigLineFillsItsRecord)
{
    float rig[kRigFloats];
    for (float& v : rig) v = -7.0f;
    std::string line;
    for (int n = 1; n <= 22; ++n) line += std::to_string(n) + (n < 22 ? " " : "\n");
    ParseLightRig(line.c_str(), line.size(), rig);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rig[i], float(i + 1));
    EXPECT_EQ(rig[7], 21.0f);
    EXPECT_FLOAT_EQ(rig[8], -std::sin(8.0f) * std::cos(9.0f));
    EXPECT_FLOAT_EQ(rig[9], std::sin(9.0f));
    EXPECT_FLOAT_EQ(rig[10], std::cos(8.0f) * std::cos(9.0f));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rig[11 + i], float(10 + i));
    EXPECT_EQ(rig[18], 0.672f);
    EXPECT_EQ(rig[19], 17.0f);
    EXPECT_FLOAT_EQ(rig[20], std::sin(18.0f * 3.1415926f / 180.0f));
    EXPECT_FLOAT_EQ(rig[21], std::cos(18.0f * 3.1415926f / 180.0f));
    EXPECT_EQ(rig[22], 19.0f);
    EXPECT_EQ(rig[23], 20.0f);
    // A short line: only the values whose numbers it holds change.
    float partial[kRigFloats];
    for (float& v : partial) v = -7.0f;
    ParseLightRig("1 2 3 4 5 6 7 8\n", 16, partial);
    EXPECT_EQ(partial[6], 7.0f);
    EXPECT_EQ(partial[7], -7.0f) << "number 21 was not read";
    EXPECT_EQ(partial[8], -7.0f) << "the direction needs numbers 8 and 9";
    EXPECT_EQ(partial[23], -7.0f);
}

TEST_F(Setup, TheFrameSetsConstantsBlendsTheRigsAndFollowsTheCamera)
{
    InitPlayerRendering();
    PlayerRenderState& s = PlayerRendering();
    for (int i = 0; i < kRigFloats; ++i) s.rigs[kRigPitch][i] = 4.0f, s.rigs[kRigPitchShadow][i] = 8.0f;
    WV_RENDER_OBJECT object{};
    object.visible = 1;
    object.matrix[0] = object.matrix[5] = object.matrix[10] = object.matrix[15] = 1.0f;
    WV_PLAYER_DEF player{};
    player.renderObject = &object;
    InitPlayer(0, node.get(), &player);
    recorder.kind = 23;
    EXPECT_TRUE(SetupPlayerForFrame(node.get(), &player, 0));
    EXPECT_EQ(recorder.vs[49], (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(recorder.ps[11], (std::vector<float>{0.692f, 0.672f, 0.652f, 6.957f}));
    EXPECT_EQ(recorder.ps[12], (std::vector<float>{0.696f, 0, 0, 0}));
    EXPECT_EQ(s.slots[0].light[5], 5.0f) << "0.75 × 4 + 0.25 × 8";
    EXPECT_TRUE(s.closeUp);
    EXPECT_TRUE(s.slots[0].drawn);
    EXPECT_EQ(object.matrix[5], 1.5f) << "the height factor scales the model";
    EXPECT_EQ(object.matrix[15], 1.0f);
    recorder.kind = 1;
    SetupPlayerForFrame(node.get(), &player, 0);
    EXPECT_FALSE(s.closeUp);
    object.visible = 0;
    EXPECT_FALSE(SetupPlayerForFrame(node.get(), &player, 0));
    EXPECT_FALSE(s.slots[0].drawn);
    EXPECT_FALSE(s.slots[0].bonesComputed);
}

}  // namespace
