// The presentation scripts' staging reaches the renderer through the
// script engine's own host: the post-effect block set and blended, the
// luminosity state in the frame's post effects, the scene lighting's
// override set and cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/presentation/script/scriptengine.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/methods/quality.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/scriptlook.h"

using namespace GWLAB;

namespace {

float WordFloat(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Seven presets of three lines; the default host's emotional state is 3,
// whose preset gets contrast 90, saturation 80, brightness 70, weights
// 0.25, bloom switch 1 and intensity 0.75, threshold 0.4, blur 0.3, and a
// flash.
std::string PostFxText() {
    std::string fx;
    for (int p = 0; p < 7; ++p) {
        if (p == 3) fx += "90 80 70 0.25 0.25 0.25\n1 0.75 0.4 0.3\n1 2.5 0.5 7 9\n";
        else fx += "128 128 128 0.5 0.5 0.5\n0 0 0 0\n0 0 0 0 0\n";
    }
    return fx;
}

struct ScriptLook : ::testing::Test {
    void SetUp() override {
        SGR_resetParamSets();
        POSTFX_blend(false);
        POSTFX_flashOff();
        Quality().postEffectsDisabled = false;
        ScriptEngine::Create();
    }
    void TearDown() override {
        ScriptEngine::Destroy();
        SGR_resetParamSets();
        ClearIrradianceOverride();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) SGR_applyPostFxParams();
    }
};

TEST_F(ScriptLook, ApplyPostFxMakesThePresetTheTargetAndTheFramesBlendTowardsIt) {
    ScriptEngine* e = ScriptEngine::Get();
    const std::string fx = PostFxText();
    e->LoadPostFx(fx.data(), fx.size(), nullptr, 0);
    e->ApplyPostFX(false);

    const PostFxParams& base = SGR_paramSet(kParamSetA);
    const PostFxParams& target = SGR_paramSet(kParamSetB);
    const float want[11] = {90, 80, 70, 0.25f, 0.25f, 0.25f, 1, 0, 0.75f, 0.4f, 0.3f};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(target.v[i], want[i]) << "target value " << i;
    // The bloom tint values and the brightness offset stay the saved block's.
    for (int i = 11; i < 19; ++i) EXPECT_EQ(target.v[i], base.v[i]) << "target value " << i;
    EXPECT_TRUE(POSTFX_flashState().on);
    EXPECT_EQ(POSTFX_flashState().a, 2.5f);
    EXPECT_EQ(POSTFX_flashState().b, 0.5f);
    EXPECT_EQ(POSTFX_flashState().c, 9);
    EXPECT_EQ(POSTFX_flashState().d, 7.0f);

    // Half way after half the blend's frames, at the target after all.
    Frames(kPostFxBlendFrames / 2);
    const PostFxParams& cur = SGR_paramSet(kParamSetCurrent);
    EXPECT_NEAR(cur.v[3], 0.5f + (0.25f - 0.5f) * 0.5f, 1e-5f);
    EXPECT_EQ(cur.v[0], 109.0f);  // round(128 - 38 / 2)
    Frames(kPostFxBlendFrames / 2);
    for (int i : {0, 1, 2, 3, 8, 9, 10}) EXPECT_FLOAT_EQ(cur.v[i], want[i]) << "current value " << i;
    std::uint32_t words[19];
    POSTFX_getBlock(words);
    EXPECT_EQ(std::int32_t(words[0]), 90);
    EXPECT_EQ(WordFloat(words[9]), 0.4f);

    // Stopping: no blend, no flash, the saved block the target, the
    // picture back at the base.
    e->StopPostFX();
    EXPECT_FALSE(POSTFX_flashState().on);
    EXPECT_EQ(target.v[0], 128.0f);
    EXPECT_EQ(target.v[3], 0.5f);
    EXPECT_EQ(cur.v[0], 128.0f);
    EXPECT_EQ(cur.v[3], 0.5f);
    Frames(3);
    EXPECT_EQ(cur.v[3], 0.5f);
}

TEST_F(ScriptLook, PostEffectsDisabledByTheQualityNeverBlend) {
    Quality().postEffectsDisabled = true;
    ScriptEngine* e = ScriptEngine::Get();
    const std::string fx = PostFxText();
    e->LoadPostFx(fx.data(), fx.size(), nullptr, 0);
    e->ApplyPostFX(false);
    Frames(kPostFxBlendFrames);
    EXPECT_EQ(SGR_paramSet(kParamSetCurrent).v[0], 128.0f);
    Quality().postEffectsDisabled = false;
}

TEST_F(ScriptLook, LuminosityBytesReachTheFramesPostEffects) {
    ScriptEngineHost* host = ScriptEngine::Get()->Host();
    host->SetLuminosity(LuminosityBytes{51, 255, 128, 0, 60});
    PostFxFrame const& f = SGR_applyPostFxParams();
    EXPECT_EQ(f.luminosityBytes[0], 51);
    EXPECT_EQ(f.luminosityBytes[1], 255);
    EXPECT_EQ(f.luminosityBytes[2], 128);
    EXPECT_EQ(f.luminosityBytes[3], 0);
    // Nothing enables the luminosity switch: the bytes are kept and the
    // effect stays off.
    EXPECT_FALSE(f.luminosity);
}

TEST_F(ScriptLook, ALightingSetOverridesTheSceneLightingUntilCleared) {
    ScriptEngineHost* host = ScriptEngine::Get()->Host();
    struct Case {
        const char* name;
        int count;
        bool applied;
    } const cases[] = {{"forty numbers", 40, true}, {"more", 44, true}, {"too few", 39, false}};
    for (const Case& c : cases) {
        ClearIrradianceOverride();
        std::vector<float> numbers(std::size_t(c.count));
        for (int i = 0; i < c.count; ++i) numbers[std::size_t(i)] = float(i % 4 == 3 ? 0 : i + 1);
        host->ApplyLightingSet(numbers, false, 0.0f);
        EXPECT_EQ(CurrentLights().overrideOn, c.applied) << c.name;
        if (c.applied) {
            EXPECT_FLOAT_EQ(CurrentLights().irradianceOverride.row[0][0], 1.0f) << c.name;
            EXPECT_FLOAT_EQ(CurrentLights().irradianceOverride.row[0][1], 2.0f) << c.name;
        }
    }
    host->ClearSceneOverride();
    EXPECT_FALSE(CurrentLights().overrideOn);
}

}  // namespace
