// The player render set-up: the ranges bound to the settings, each player's
// list entries, the close-up table and its restore, body-type scales and
// light rigs from their texts, the rig blend and the per-frame constants.
#include "engine/render/players/playersetup.h"

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shape/shape.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/world/worlddef.h"
#include "tools/shapewriter/shapewriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RenderManager;

struct Recorder : PlayerSetupNeighbours {
    std::int32_t kind = 0, gameType = 0;
    bool feetApart = false;
    std::int32_t GameType() override { return gameType; }
    // With feetApart the bind pose's feet stand apart: bone 25 at
    // (10, 5, 3), 29 at (-10, 5, 3) (the reference matrices are the
    // inverse binds).
    void ReferenceBones(float out[kRigBones][16]) override
    {
        PlayerSetupNeighbours::ReferenceBones(out);
        if (!feetApart) return;
        out[25][12] = -10, out[25][13] = -5, out[25][14] = -3;
        out[29][12] = 10, out[29][13] = -5, out[29][14] = -3;
    }
    // A pose of the caller's (bones' matrices in the model's space), when
    // one is set.
    std::vector<std::array<float, 16>> pose;
    int poseCount = 0;
    bool PoseMatrices(const WV_PLAYER_DEF&, int count, float (*out)[16]) override
    {
        poseCount = count;
        if (pose.empty()) return false;
        for (int b = 0; b < count; ++b) std::memcpy(out[b], pose[std::size_t(b)].data(), sizeof out[b]);
        return true;
    }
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
    std::unique_ptr<GWLAB::PlayerNode> node;
    void SetUp() override
    {
        WV_world() = WV_WORLD_DEF{};
        PlayerRendering() = PlayerRenderState{};
        SetPlayerSetupNeighbours(&recorder);
        // The configured ranges.
        const float values[18] = {-1, 100, 100, 50, 50, 20, 20, 0, -1, 200, 200, 80, 80, 0, -1, 300, 300, 0};
        for (int i = 0; i < 18; ++i) Settings::Instance().SetFloat(kPlayerLodKeys[i], values[i]);
        node = std::make_unique<GWLAB::PlayerNode>("Player(test)");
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
    SceneRenderItem item{};
    node->renderItem = &item;
    InitPlayer(0, node.get(), &player);
    // The player's drawing takes the slot's light: six registers from 2.
    EXPECT_EQ(item.constantBlockCount, 1);
    EXPECT_EQ(item.constantBlockData[0], s.slots[0].light);
    EXPECT_EQ(item.constantBlockFirst[0], 2);
    EXPECT_EQ(item.constantBlockCount4[0], 6);
    recorder.kind = 23;
    EXPECT_TRUE(SetupPlayerForFrame(node.get(), &player, 0));
    EXPECT_EQ(recorder.vs[49], (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(recorder.ps[11], (std::vector<float>{0.692f, 0.672f, 0.652f, 6.957f}));
    EXPECT_EQ(recorder.ps[12], (std::vector<float>{0.696f, 0, 0, 0}));
    EXPECT_EQ(s.slots[0].light[5], 5.0f) << "0.75 × 4 + 0.25 × 8";
    EXPECT_TRUE(s.closeUp);
    EXPECT_TRUE(s.slots[0].drawn);
    EXPECT_EQ(node->transform[5], 1.5f) << "the height factor scales the model";
    EXPECT_EQ(node->transform[15], 1.0f);
    recorder.kind = 1;
    SetupPlayerForFrame(node.get(), &player, 0);
    EXPECT_FALSE(s.closeUp);
    EXPECT_EQ(object.frameValue, -0.565f);
    object.visible = 0;
    object.frameValue = 1.0f;
    EXPECT_FALSE(SetupPlayerForFrame(node.get(), &player, 0));
    EXPECT_EQ(object.frameValue, -0.565f) << "written before the visibility test";
    EXPECT_FALSE(s.slots[0].drawn);
    EXPECT_FALSE(s.slots[0].bonesComputed);
    node->renderItem = nullptr;
}

// The players and the ball are lit by the coverage at their place: the
// lighting's coverage map gives the blend of each rig pair (1.0 on the
// map's smallest byte, 0.0 on its largest); the tunnel pair while the
// tunnel is lit.
TEST_F(Setup, PlayersAndTheBallTakeTheCoverageAtTheirPlace)
{
    EngineDataFolder folder;
    ASSERT_TRUE(folder.Open("ob2_playercov_"));
    // Column 0 (z far positive) open, column 1 covered.
    std::vector<std::uint8_t> const file = FSH_file({FSH_indexedImage("covm", 2, 1, {0, 200})});
    folder.Put("cov.fsh", std::string(file.begin(), file.end()));
    SHAPE* shape = SHAPE_loadfsh("cov.fsh", 0);
    ASSERT_TRUE(shape && GWLAB::SetCoverageMap(0, shape));
    WV_world().pitchLength = 100.0f, WV_world().pitchWidth = 60.0f;
    // The program's own blend; no device for the constants here.
    struct NoDevice : PlayerSetupNeighbours {
        void SetVertexConstant(int, const float*) override {}
        void SetPixelConstant(int, const float*) override {}
    } own;
    SetPlayerSetupNeighbours(&own);
    InitPlayerRendering();
    PlayerRenderState& s = PlayerRendering();
    const float rigValue[4] = {4.0f, 8.0f, 10.0f, 20.0f};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < kRigFloats; ++i) s.rigs[r][i] = rigValue[r];
    GWLAB::BallNode ball("Ball()");
    struct Case {
        float z;
        bool tunnel;
        float coverage, light;
    };
    for (Case c : {Case{1000, false, 1.0f, 8.0f}, Case{-1000, false, 0.0f, 4.0f}, Case{1000, true, 1.0f, 20.0f}}) {
        WV_world().bTunnelEnabled = c.tunnel;
        WV_RENDER_OBJECT object{};
        object.visible = 1;
        object.position[2] = c.z;
        WV_PLAYER_DEF player{};
        player.renderObject = &object;
        InitPlayer(0, node.get(), &player);
        SetupPlayerForFrame(node.get(), &player, 0);
        EXPECT_FLOAT_EQ(s.slots[0].blend, c.coverage) << c.z;
        EXPECT_FLOAT_EQ(s.slots[0].light[3], c.light) << c.z << c.tunnel;
        WV_world().ballPosition[2] = c.z;
        ball.Render();
        EXPECT_FLOAT_EQ(ball.coverage, c.coverage) << c.z;
        EXPECT_FLOAT_EQ(ball.lighting[23], c.light) << c.z << c.tunnel;
    }
    GWLAB::FreeCoverageMaps();
    GWLAB::SetBallLightingHook(nullptr);
    folder.Close();
}

// A player node's frame: its four shadow records take the lights' shadow
// colours; the sub-models drawn with a record's colour are on while their
// light casts a shadow stronger than 0.01, with the shadow's two values;
// the matrices flatten the player along the light; the bones take the
// match's body-type table (26 of them in game type 9), and the feet follow
// bones 25 and 29 through the model matrix. The sub-models' geometry masks
// come from their names.
TEST_F(Setup, APlayerNodesShadowsBonesAndFeet)
{
    GWLAB::ResetShadowConfig();
    GWLAB::ShadowState& shadows = GWLAB::TheShadows();
    const float colours[4][4] = {{0.1f, 0.2f, 0.3f, 0.5f}, {0, 0, 0, 0.005f}, {0, 0, 0, 0.8f}, {0, 0, 0, 0.8f}};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(shadows.config.hard[i].colour, colours[i], sizeof colours[i]);
        shadows.order[i] = i;
        shadows.hardOn[i] = false;
        shadows.recordHard[3][i] = i < 2;  // lights 2 and 3 cast no hard shadow
    }
    shadows.hardOn[0] = true;
    const float light[3] = {4000, 2500, 4000};
    std::memcpy(shadows.lights[0], light, sizeof light);
    shadows.pointLights = false;

    const char* names[] = {"data2/players/hibody.o", "data2/players/hibody.o", "data2/players/hibody.o",
                           "data2/players/medHair.o", "data2/players/boots.o"};
    std::vector<std::unique_ptr<GWLAB::SceneModelNode>> models;
    for (int i = 0; i < 5; ++i) {
        models.push_back(std::make_unique<GWLAB::SceneModelNode>());
        GWLAB::SceneModelNode& m = *models.back();
        std::snprintf(m.nameBuffer, sizeof m.nameBuffer, "%s", names[i]);
        m.parent = node.get();
        m.enabled = 1;
        if (i < 3) m.shadowColour = node->shadowColours[i == 2 ? 2 : i];
        node->children.push_back(&m);
    }
    recorder.feetApart = true;
    InitPlayerRendering();
    ParseBodyTypes("4 25 2 2 2\n", 11);
    WV_RENDER_OBJECT object{};
    object.visible = 1;
    WV_PLAYER_DEF player{};
    player.renderObject = &object;
    for (float& v : node->shadowColours[0]) v = 9.0f;
    InitPlayer(3, node.get(), &player);
    EXPECT_EQ(node->shadowColours[0][3], 0.0f) << "set-up clears the records";
    EXPECT_EQ(node->children[0]->boneMask, GWLAB::PlayerGeometryMask("hibody"));
    EXPECT_EQ(node->children[3]->boneMask, (std::uint64_t(1) << 0) | (std::uint64_t(1) << 5)) << "medHair";
    EXPECT_EQ(node->children[4]->boneMask, 0u) << "a name with no key";

    node->position[0] = 100, node->position[1] = 0, node->position[2] = -50;
    node->transform[12] = 100, node->transform[14] = -50;
    for (float& v : node->bones[40]) v = 7.0f;
    for (int gameType : {9, 0}) {
        recorder.gameType = gameType;
        SCOPED_TRACE(gameType);
        node->transform[0] = node->transform[5] = node->transform[10] = 1.0f;  // the node's own rebuild
        ASSERT_TRUE(SetupPlayerForFrame(node.get(), &player, 3));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(node->shadowColours[i][3], colours[i][3]) << i;
        EXPECT_TRUE(node->children[0]->enabled) << "light 0: alpha 0.5";
        EXPECT_EQ(node->children[0]->shadowValues[0], 0.5f);
        EXPECT_EQ(node->children[0]->shadowValues[1], kPlayerShadowDistance);
        EXPECT_FALSE(node->children[1]->enabled) << "light 1: alpha 0.005";
        EXPECT_FALSE(node->children[2]->enabled) << "light 2 casts no hard shadow";
        EXPECT_TRUE(node->children[3]->enabled) << "not a shadow model";
        // Light 0 at (4000, 2500, 4000): x and z shift by -1.6 per unit of
        // height; the anchor stays.
        const float* m = node->shadowMatrices[0];
        EXPECT_FLOAT_EQ(m[4], -1.6f);
        EXPECT_FLOAT_EQ(m[6], -1.6f);
        EXPECT_EQ(m[5], 0.0f);
        EXPECT_FLOAT_EQ(m[12], 100.0f);
        EXPECT_FLOAT_EQ(m[14], -50.0f);
        // Without a pose he stands in the bind pose turned from the
        // skeleton's +x to face +z: (x, y, z) goes to (-z, y, x). Bone 25:
        // the inverse bind by its scale, then the bind matrix and the turn;
        // the palette's column form has x of the result in its first row
        // and the translation in its fourth column: the doubled x lands on
        // z, and (1 - 2) × (10, 5, 3) turned moves it by (3, -5, -10).
        EXPECT_NEAR(node->bones[25][8], 2.0f, 1e-6f) << "the body-type scale";
        EXPECT_NEAR(node->bones[25][0], 0.0f, 1e-6f);
        const float moved[3] = {3.0f, -5.0f, -10.0f};
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(node->bones[25][4 * r + 3], moved[r], 1e-5f) << r;
        EXPECT_NEAR(node->bones[29][3], 0.0f, 1e-6f) << "an unscaled bone in its bind pose only turns";
        EXPECT_NEAR(node->bones[29][11], 0.0f, 1e-6f);
        if (gameType == 9)
            EXPECT_EQ(node->bones[40][0], 7.0f) << "game type 9 computes 26 bones";
        else
            EXPECT_NEAR(node->bones[40][8], 1.0f, 1e-6f) << "bone 40 turned as well";
        EXPECT_EQ(recorder.poseCount, gameType == 9 ? 26 : 51);
        // Bone 25 at (10, 5, 3) (its own scale does not move it), turned to
        // (-3, 5, 10), the model scaled 1.5 and moved to (100, 0, -50);
        // bone 29 at (-10, 5, 3), turned to (-3, 5, -10), also when game
        // type 9 did not compute it.
        const PlayerSlot& p = PlayerRendering().slots[3];
        ASSERT_TRUE(p.feetSet);
        const float left[3] = {95.5f, 7.5f, -35.0f};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.feet[0][k], left[k], 1e-4f) << k;
        const float right[3] = {95.5f, 7.5f, -65.0f};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.feet[1][k], right[k], 1e-4f) << k;
    }
    // The soft shadows take the kept feet; a person without them stands on
    // his place.
    WV_world().renderObjects[3].position[0] = 100, WV_world().renderObjects[3].position[2] = -50;
    WV_world().renderObjects[4].position[0] = 7;
    WV_world().renderObjects[3].visible = 1;
    GWLAB::SoftShadowPerson people[kPlayerSlots];
    ASSERT_EQ(SoftShadowPeople(people), kPlayerSlots);
    EXPECT_TRUE(people[3].drawn);
    EXPECT_FALSE(people[4].drawn);
    EXPECT_NEAR(people[3].feet[0][2], -35.0f, 1e-4f);
    EXPECT_NEAR(people[3].feet[1][2], -65.0f, 1e-4f);
    EXPECT_FLOAT_EQ(people[3].root[0], 100.0f);
    EXPECT_FLOAT_EQ(people[4].feet[0][0], 7.0f);
    EXPECT_EQ(people[4].record, 4);
    // With every player shadow off the feet are not kept.
    shadows.hardOn[0] = false;
    shadows.footBlobs = false;
    SetupPlayerForFrame(node.get(), &player, 3);
    EXPECT_FALSE(PlayerRendering().slots[3].feetSet);
    ASSERT_EQ(SoftShadowPeople(people), kPlayerSlots);
    EXPECT_FLOAT_EQ(people[3].feet[0][0], 100.0f);
    node->children.clear();
    GWLAB::ResetShadowConfig();
}

// The pose the player's animation gives him this frame reaches his bones:
// each bone's pose matrix after its body-type entry (the inverse bind and
// the bone's scale), in the palette's column form; a pose that moves
// between two frames moves the bones, and the feet follow it.
TEST_F(Setup, TheBonesTakeThePlayersPoseOfTheFrame)
{
    recorder.feetApart = true;
    InitPlayerRendering();
    ParseBodyTypes("4 25 2 1 1\n", 11);
    GWLAB::TheShadows().footBlobs = true;
    WV_RENDER_OBJECT object{};
    object.visible = 1;
    WV_PLAYER_DEF player{};
    player.renderObject = &object;
    InitPlayer(0, node.get(), &player);
    // Frame 1: the whole body turned a quarter about y (x → -z, z → x) and
    // moved 4 along z.
    std::array<float, 16> turn = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 4, 1};
    recorder.pose.assign(kRigBones, turn);
    const float bind25[4] = {10, 5, 3, 1};  // bone 25's bind place
    auto drawn = [&](const float p[4], float out[3]) {
        // What the shader makes of a point: three rows of the column form.
        for (int r = 0; r < 3; ++r) {
            const float* row = node->bones[25] + 4 * r;
            out[r] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3] * p[3];
        }
    };
    // The node rebuilds its model matrix each frame (the recorder's height
    // factor 1.5 then scales it).
    auto frame = [&] {
        for (int i = 0; i < 16; ++i) node->transform[i] = i % 5 == 0 ? 1.0f : 0.0f;
        return SetupPlayerForFrame(node.get(), &player, 0);
    };
    ASSERT_TRUE(frame());
    float at[3];
    drawn(bind25, at);
    // The bone's own origin: into bone space (0, 0, 0), scaled, posed: the
    // pose's translation.
    EXPECT_NEAR(at[0], 0.0f, 1e-5f);
    EXPECT_NEAR(at[1], 0.0f, 1e-5f);
    EXPECT_NEAR(at[2], 4.0f, 1e-5f);
    const float beside[4] = {11, 5, 3, 1};  // one along the bone's x, doubled by its scale, then turned to -z
    drawn(beside, at);
    EXPECT_NEAR(at[0], 0.0f, 1e-5f);
    EXPECT_NEAR(at[2], 2.0f, 1e-5f);
    EXPECT_NEAR(PlayerRendering().slots[0].feet[0][2], 6.0f, 1e-5f) << "the feet where the pose puts them";
    // Frame 2: the pose moved on; the drawn bone moves with it.
    for (auto& m : recorder.pose) m[12] = 7;
    ASSERT_TRUE(frame());
    drawn(bind25, at);
    EXPECT_NEAR(at[0], 7.0f, 1e-5f);
    EXPECT_NEAR(at[2], 4.0f, 1e-5f);
    EXPECT_NEAR(PlayerRendering().slots[0].feet[0][0], 10.5f, 1e-5f);
    // Without a pose of his own he stands in the bind pose, turned from
    // the skeleton's +x to face +z: the palette only turns an unscaled
    // bone's vertices, (x, y, z) to (-z, y, x).
    recorder.pose.clear();
    ASSERT_TRUE(frame());
    const float turned[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(node->bones[29][i], turned[i], 1e-6f) << i;
    GWLAB::ResetShadowConfig();
}

// Before the players: while a replay shows, the replay record's value is
// -0.565 in game type 9 with its second switch off, else 0; nothing is
// written without a replay.
TEST(PlayerFrame, TheReplayRecordsValue)
{
    struct Replay : PlayerSetupNeighbours {
        bool shown = false, second = false;
        std::int32_t type = 0;
        std::vector<float> written;
        std::int32_t GameType() override { return type; }
        bool ReplayShown() override { return shown; }
        bool ReplaySecondSwitch() override { return second; }
        void SetReplayFrameValue(float v) override { written.push_back(v); }
    } replay;
    SetPlayerSetupNeighbours(&replay);
    struct Case {
        bool shown, second;
        std::int32_t type;
        std::vector<float> want;
    };
    const Case cases[] = {
        {false, false, 9, {}},
        {true, false, 9, {-0.565f}},
        {true, true, 9, {0.0f}},
        {true, false, 8, {0.0f}},
    };
    for (const Case& c : cases) {
        replay.shown = c.shown, replay.second = c.second, replay.type = c.type;
        replay.written.clear();
        BeginPlayerFrame();
        EXPECT_EQ(replay.written, c.want) << c.shown << c.second << c.type;
    }
    SetPlayerSetupNeighbours(nullptr);
}

}  // namespace
