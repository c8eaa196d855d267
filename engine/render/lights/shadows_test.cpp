// Tests of the shadows: the configuration file, the strength by distance,
// the planar projection against GLM, the soft-shadow quads and the batch's
// capacity.
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/world/worlddef.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace GWLAB;

namespace {

// Exercises the shadow code through its global state, with a generated configuration text as input
// for the parser. The fixture puts the defaults and switches back before each test, since the
// state outlives a test. Expected strengths and projections are worked out independently in the
// tests, by summing over the lights and with GLM vectors, and then compared. The remaining tests
// set flags, styles or settings directly and read the results from the state, the world record or
// the batch.
std::string FullConfig(bool ball)
{
    std::string t =
        "Num_Hard_Shadows 3\nNum_Soft_Shadows 2\nDynamic_Alpha 1\nBlend_Slope 2.5\nBlend_Cutoff 3000\n"
        "Alpha_Slope 5000\nAlpha_Intersect 1.1\nDraw_Soft_Foot_Shadow 1\n";
    for (int i = 0; i < 4; ++i)
        t += "LightSource_" + std::to_string(i) + "_PosXYZ " + std::to_string(100 * (i + 1)) + " 2000 " +
             std::to_string(-50 * i) + "\nLightSource_" + std::to_string(i) + "_Enable 1\n";
    t += "Soft_Shadow_Min_Dist_Alpha 1\nSoft_Shadow_Max_Dist_Alpha 2\nFoot_Shadow_Min_Distance 5\n"
         "Foot_Shadow_Max_Distance 50\nFoot_Shadow_Min_Distance_Alpha 40\nFoot_Shadow_Max_Distance_Alpha 4\n"
         "Foot_Shadow_Min_Distance_Size 6\nFoot_Shadow_Max_Distance_Size 40\n";
    for (int i = 0; i < 4; ++i)
        t += "Hard_Shadow_" + std::to_string(i) + "_Col_rgba 0.1 0.2 0.3 0." + std::to_string(i + 5) +
             "\nHard_Shadow_" + std::to_string(i) + "_Toe_a 0.9\nHard_Shadow_" + std::to_string(i) + "_Fade 10\n";
    for (int i = 0; i < 4; ++i)
        t += "Soft_Shadow_" + std::to_string(i) + "_Enable " + std::to_string(i & 1) + "\nSoft_Shadow_" +
             std::to_string(i) + "_h_mult 1.5\nSoft_Shadow_" + std::to_string(i) + "_v_mult 1\nSoft_Shadow_" +
             std::to_string(i) + "_adj 0.5\n";
    if (ball)
        t += "Ball_Soft_Shadow_Min_Distance 11\nBall_Soft_Shadow_Max_Distance 111\n"
             "Ball_Soft_Shadow_Min_Distance_Alpha 150\nBall_Soft_Shadow_Max_Distance_Alpha 5\n"
             "Ball_Soft_Shadow_Min_Distance_Size 10\nBall_Soft_Shadow_Max_Distance_Size 20\n";
    return t;
}

// The fixture resets configuration, light order and switches, but not the recorded colours, the
// blob flag or the batch. A test that relies on one of those sets it up itself.
class ShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShadowConfig();
        SETTINGS_setInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 1);
        TheShadows().pointLights = false;
        TheShadows().lightingSwitched = false;
        // ResetShadowConfig leaves these flags alone, so without the loop a test would inherit
        // them from the one before.
        for (int i = 0; i < 4; ++i)
            TheShadows().hardOn[i] = TheShadows().softOn[i] = false;
    }
    // As a member, the store is constructed before SetUp runs, which already writes a setting.
    TestSettingsStore store;
};

}  // namespace

TEST_F(ShadowTest, ConfigurationFileInOrder)
{
    std::string const t = FullConfig(true);
    ASSERT_TRUE(ParseShadowConfig(t.data(), t.size()));
    // The generated values differ by light where the index matters: light i has x = 100(i + 1) and
    // z = -50i, so light 2 gives 300 and light 3 gives -150. A block read into the wrong slot
    // would show up here.
    ShadowConfig const& c = TheShadows().config;
    EXPECT_EQ(c.numHardShadows, 3);
    EXPECT_EQ(c.dynamicAlpha, 1);
    EXPECT_FLOAT_EQ(c.alphaIntersect, 1.1f);
    EXPECT_FLOAT_EQ(c.lightPos[2][0], 300.0f);
    EXPECT_FLOAT_EQ(c.lightPos[3][2], -150.0f);
    EXPECT_FLOAT_EQ(TheShadows().lights[3][2], -150.0f);  // applied
    EXPECT_FLOAT_EQ(c.footMaxAlpha, 4.0f);
    EXPECT_FLOAT_EQ(c.hard[2].colour[3], 0.7f);
    EXPECT_FLOAT_EQ(c.hard[1].fade, 10.0f);
    // The text enables i & 1, so lights 1 and 3 are on and 0 and 2 off.
    EXPECT_FALSE(c.soft[0].enabled);
    EXPECT_TRUE(c.soft[1].enabled);
    EXPECT_FLOAT_EQ(c.soft[3].hMult, 1.5f);
    EXPECT_FLOAT_EQ(c.ballMaxDistance, 111.0f);
    EXPECT_FLOAT_EQ(c.ballMaxSize, 20.0f);
}

TEST_F(ShadowTest, ConfigurationThatStopsEarlyKeepsLaterDefaults)
{
    struct Case {
        char const* name;
        // Without the ball block the text has 52 lines: 8 globals, 8 for the lights, 8 for
        // distances and feet, 12 hard and 16 soft. Keeping 12 stops after the second light.
        std::size_t keep;  // lines kept
        bool applied;
    } const cases[] = {{"after the globals", 8, false}, {"mid lights", 12, false}, {"no ball block", 52, true}};
    std::string const full = FullConfig(false);
    for (Case const& c : cases) {
        ResetShadowConfig();
        std::size_t cut = 0;
        // Each step moves cut just past the next line feed, so after n steps the prefix holds n
        // complete lines.
        for (std::size_t n = 0; n < c.keep; ++n)
            cut = full.find('\n', cut) + 1;
        // The line after the kept ones lacks its feed: reading stops there.
        std::string const text = full.substr(0, cut) + "Foot_Shadow_Min_Distance 99";
        // A marker that ApplyShadowConfig overwrites from lightPos; if it is still -1 afterwards,
        // the configuration was not applied.
        TheShadows().lights[0][0] = -1;
        EXPECT_EQ(ParseShadowConfig(text.data(), text.size()), c.applied) << c.name;
        EXPECT_EQ(TheShadows().lights[0][0] == -1, !c.applied) << c.name;
        EXPECT_EQ(TheShadows().config.numHardShadows, 3) << c.name;
        // The key is the 19th line, so only the 52-line case reads its 5. The unfinished line's 99
        // must never appear, and the shorter cases keep the default 7.4.
        EXPECT_FLOAT_EQ(TheShadows().config.footMinDistance, c.keep > 26 ? 5.0f : 7.4f) << c.name;
        EXPECT_FLOAT_EQ(TheShadows().config.ballMinDistance, 10.0f) << c.name;
    }
}

TEST_F(ShadowTest, SettingsChooseTheShadowKinds)
{
    // The first three numbers are the settings; the flags are what lights 0 and 1 and the blobs
    // should be after applying. Low-end leaves the hard flag on and adds soft light 0.
    struct Case {
        char const* name;
        int enabled, lowEnd, replace;
        bool hard0, soft0, soft1, blobs;
    } const cases[] = {
        {"off", 0, 0, 0, false, false, false, false},
        {"low end", 1, 1, 0, true, true, false, true},
        {"replace hard with soft", 1, 0, 1, false, true, true, true},
        {"plain", 1, 0, 0, true, false, false, false},
    };
    for (Case const& c : cases) {
        SETTINGS_setInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", c.enabled);
        SETTINGS_setInt("RMCONFIG_DATA/PLAYERSHADOW_USELOWENDSOFTSHADOWS", c.lowEnd);
        SETTINGS_setInt("RMCONFIG_DATA/PLAYERSHADOW_REPLACEHARDWITHSOFT", c.replace);
        TheShadows().config.numHardShadows = 2;
        // With no soft shadows configured, the blobs in the replace case can only come from the
        // hard count of 2.
        TheShadows().config.numSoftShadows = 0;
        for (int i = 0; i < 4; ++i) {
            // Set again for each case, because applying changes these flags and the replace case
            // takes hardOn as its input.
            TheShadows().hardOn[i] = i < 2;
            TheShadows().softOn[i] = false;
        }
        ApplyShadowConfig();
        EXPECT_EQ(TheShadows().hardOn[0], c.hard0) << c.name;
        EXPECT_EQ(TheShadows().softOn[0], c.soft0) << c.name;
        EXPECT_EQ(TheShadows().softOn[1], c.soft1) << c.name;
        EXPECT_EQ(TheShadows().footBlobs, c.blobs) << c.name;
        // In the low-end case light 0 is both hard and soft, and the ball's hard shadow must then
        // be off.
        EXPECT_EQ(WV_world().ballDrawShadow[0], c.hard0 && !c.soft0 ? 1 : 0) << c.name;
    }
    // The last case left hardOn[0] true, so the zeros checked below come from the lighting switch
    // alone.
    SetLightingSwitched(true);
    EXPECT_EQ(WV_world().ballDrawShadow[0], 0);
    EXPECT_FALSE(TheShadows().recordHard[3][0]);
}

TEST_F(ShadowTest, ShadowColoursWithAndWithoutDynamicAlpha)
{
    ShadowConfig& c = TheShadows().config;
    for (int i = 0; i < 4; ++i) {
        float const col[4] = {0.1f * i, 0.2f, 0.3f, 0.5f + 0.1f * i};
        std::memcpy(c.hard[i].colour, col, sizeof col);
    }
    float out[4][4];
    // So far out that a distance-based strength would differ; with dynamic alpha off the
    // configured alphas must come back untouched.
    float const far[3] = {100000, 0, 100000};
    c.dynamicAlpha = 0;
    ComputeShadowColours(out, far, 3, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(out[i][3], 0.5f + 0.1f * i);

    c.dynamicAlpha = 1;
    float const p[3] = {1000, 0, 500};
    ComputeShadowColours(out, p, 3, 0);
    // The sum over the other lights of clamp(1.2 - d / 6500, 0, 1), capped.
    float const lights[4][3] = {{4000, 2500, 4000}, {-4000, 2500, 4000}, {-4000, 2500, -4000}, {4000, 2500, -4000}};
    float d[4];
    // From here the distances are about 5244, 6595, 7176 and 5958. Light 0 is dimmed by 0.185 +
    // 0.096 + 0.283 = 0.565, which leaves about 0.218 of its 0.5.
    for (int k = 0; k < 4; ++k)
        d[k] = std::hypot(std::hypot(p[0] - lights[k][0], p[1] - lights[k][1]), p[2] - lights[k][2]);
    for (int i = 0; i < 4; ++i) {
        double s = 0;
        for (int k = 0; k < 4; ++k)
            if (k != i)
                s += std::clamp(1.2 - d[k] / 6500.0, 0.0, 1.0);
        s = std::min(s, 1.0);
        EXPECT_NEAR(out[i][3], (1 - s) * (0.5 + 0.1 * i), 1e-5) << i;
        EXPECT_FLOAT_EQ(TheShadows().colours[3][i][3], out[i][3]);
    }
    // The order sorted by distance: light 0 (4000, 4000) is nearest here.
    EXPECT_EQ(TheShadows().order[0], 0);
    // Light 2 is the far corner, opposite light 0.
    EXPECT_EQ(TheShadows().order[3], 2);

    // The ball near its nearest light: the blend moves alpha to output 0.
    float const nearLight[3] = {3900, 0, 3900};
    ComputeShadowColours(out, nearLight, kBallShadowRecord, 1);
    float const dn = std::hypot(std::hypot(100.0f, 2500.0f), 100.0f);
    // About 1.68. The other three lights are too far away to dim light 0, so its alpha is still
    // 0.5 when the blend compares it with q.
    float const q = (4000 - dn) / 4000 * 4.5f;
    float const b0 = TheShadows().colours[kBallShadowRecord][0][3];
    // Here q is large, so the record's alpha goes to 0 and output 0 keeps b.
    ASSERT_GT(q, 0.5f);
    EXPECT_EQ(b0, 0.0f);
    EXPECT_GT(out[0][3], 0.0f);
}

TEST_F(ShadowTest, ProjectionDropsPointsAlongTheLightWithGlm)
{
    struct Case {
        bool pointLights;
        float anchor[3];
    } const cases[] = {{false, {10, 0, 20}}, {true, {-300, 12, 40}}};
    // The order is still the identity from SetUp, so position 1 means light 1, the same position
    // as the light vector below.
    for (Case const& c : cases) {
        TheShadows().pointLights = c.pointLights;
        float m[16];
        ShadowProjection(1, c.anchor, m);
        // The matrix takes a model's own coordinates (the anchor is its
        // origin) and lays each point onto y = 0 along the light's
        // direction: the position for a directional light, from the anchor
        // to the light for a point light.
        glm::mat4 mt;  // GLM's columns are our rows: v × M = transpose(M) v
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                mt[col][r] = m[col * 4 + r];
        glm::vec3 const light(-4000, 2500, 4000);
        glm::vec3 const anchor(c.anchor[0], c.anchor[1], c.anchor[2]);
        glm::vec3 const dir = c.pointLights ? light - anchor : light;
        for (float h : {0.0f, 30.0f, 72.0f}) {
            glm::vec3 const local(5, h, -7);
            glm::vec4 const res = mt * glm::vec4(local, 1.0f);
            glm::vec3 const world = anchor + local;
            // Slides the point along the light's direction until its height is 0. In the
            // directional case at h = 72 the shift is 72 / 2500 × 4000 = 115.2, so x = 15 + 115.2
            // = 130.2 and z = 13 - 115.2 = -102.2.
            glm::vec3 const want = world - dir * (world.y / dir.y);
            EXPECT_NEAR(res.x, want.x, 1e-2f) << h;
            EXPECT_NEAR(res.y, 0.0f, 1e-6f);
            EXPECT_NEAR(res.z, want.z, 1e-2f) << h;
            EXPECT_FLOAT_EQ(res.w, 1.0f);
        }
    }
}

TEST_F(ShadowTest, ElongatedQuadsAndBlobs)
{
    ShadowConfig& c = TheShadows().config;
    // Written straight into the style, whose light position AddElongatedShadow reads, so nothing
    // needs applying. The light stands directly over the origin, 1000 high.
    c.soft[0] = {true, 1.0f, 1.0f, 0.5f, {0, 1000, 0}};
    ClearSoftShadowBatch();
    float const root[3] = {100, 0, 0};
    float const head[3] = {100, 100, 0};
    ASSERT_TRUE(AddElongatedShadow(0, head, root, 0.5f));
    SoftShadowBatch const& b = TheSoftShadowBatch();
    ASSERT_EQ(b.quads, 1);
    // The head lands at x = 100 × 1000 / 900; C = 11.11, along +x.
    float const len = 100000.0f / 900.0f - 100.0f;
    // Half the width with hMult 1. The shadow runs along +x, so the width lies entirely in z:
    // corner a at +w, corner d at -w.
    float const w = 1.2f * len * 0.5f * 48 / 71;
    EXPECT_EQ(b.alpha[0], 127);  // 0.5 × 255 × 2 × 0.5 = 127.5, truncated
    EXPECT_NEAR(b.position[0][0], 100 - 0.1f * len, 1e-3f);  // A = G - j - h
    EXPECT_NEAR(b.position[0][2], w, 1e-3f);
    // Vertex 5 is corner d, the last of the second triangle; vertex 0 is corner a.
    EXPECT_NEAR(b.position[5][0], 100 + len + 0.1f * len, 1e-3f);  // D = F + j + h
    EXPECT_NEAR(b.position[5][2], -w, 1e-3f);
    EXPECT_EQ(b.position[3][1], 0.0f);
    EXPECT_EQ(b.uv[5][0], 1.0f);
    EXPECT_EQ(b.uv[2][1], 1.0f);
    // Head and feet on one ground point: no quad.
    float const straight[3] = {0, 100, 0}, under[3] = {0, 0, 0};
    EXPECT_FALSE(AddElongatedShadow(0, straight, under, 1.0f));

    // The limits 8 and 72 put a height of 40 exactly halfway: alpha 42 / 2 = 21 and half side (6.4
    // + 48) / 4 = 13.6. Height 0 is clamped to the minimum, and at 72 the alpha is 0 and no quad
    // is added.
    c.footMinDistance = 8;
    c.footMaxDistance = 72;
    struct Blob {
        float height;
        int alpha;
        float half;
    } const blobs[] = {{0, 42, 3.2f}, {72, 0, 0}, {40, 21, (6.4f + 48.0f) / 4}};
    for (Blob const& blob : blobs) {
        // Cleared for each case so that quad 0 is the one just added.
        ClearSoftShadowBatch();
        float const p[3] = {10, blob.height, 20};
        EXPECT_EQ(AddFootBlob(p), blob.alpha > 0) << blob.height;
        if (blob.alpha > 0) {
            EXPECT_EQ(b.alpha[0], blob.alpha) << blob.height;
            EXPECT_NEAR(b.position[0][0], 10 - blob.half, 1e-4f);
            EXPECT_NEAR(b.position[5][2], 20 + blob.half, 1e-4f);
        }
    }
}

TEST_F(ShadowTest, BatchDropsQuadsPastItsCapacity)
{
    ClearSoftShadowBatch();
    TheShadows().footBlobs = true;
    // Zeroed, so every foot is at height 0 and gives a visible blob. The soft lights are off from
    // SetUp, which leaves the feet as the only source of quads.
    SoftShadowPerson people[25] = {};
    for (int i = 0; i < 25; ++i) {
        people[i].drawn = true;
        people[i].record = i;
        people[i].feet[0][0] = float(i);
    }
    // 25 people × 2 feet = 50 blobs a frame; four frames' worth overflow.
    for (int frame = 0; frame < 4; ++frame)
        for (int i = 0; i < 25; ++i)
            for (auto const& foot : people[i].feet)
                AddFootBlob(foot);
    EXPECT_EQ(TheSoftShadowBatch().quads, 156);
    // Of 200 attempts, 156 fit and the other 44 are counted.
    EXPECT_EQ(TheSoftShadowBatch().dropped, 200 - 156);
    // The batch is still full at this point; getting exactly 50 shows that building clears it
    // first. A null ball adds nothing.
    BuildSoftShadows(people, 25, nullptr, 0);
    EXPECT_EQ(TheSoftShadowBatch().quads, 50);
    SetLightingSwitched(true);
    BuildSoftShadows(people, 25, nullptr, 0);
    // The blobs are still enabled, so an empty batch shows that the lighting switch overrides them
    // and that the previous 50 quads are gone.
    EXPECT_EQ(TheSoftShadowBatch().quads, 0);
    SetLightingSwitched(false);
}
