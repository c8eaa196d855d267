// The fixed-function state blocks on the Direct3D stand-in: what reaches
// the device, counted by the device itself and read back from it.
#include "engine/render/geometry/stateblocks.h"

#include "engine/render/device/devicecaps.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"

#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace GWLAB;

// Takes the capabilities of adapter 0 and replaces just the number of blend stages, so the rest of
// the record stays consistent. The Direct3D object is needed only for the query and is released
// here.
D3DCAPS9 CapsWithBlendStages(DWORD stages)
{
    D3DCAPS9 caps {};
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    d3d->Release();
    caps.MaxTextureBlendStages = stages;
    return caps;
}

class StateBlocks : public ::testing::Test {
protected:
    // The order matters: the adapter profile has to be in place before the device is created, and
    // old caps records have to be dropped so that this profile's are read. An ASSERT in here ends
    // Open but not the calling test.
    void Open(DWORD blendStages)
    {
        D3D9TestAdapter profile;
        profile.caps = CapsWithBlendStages(blendStages);
        D3D9TestSetAdapter(profile);
        GWGL::ForgetCapsRecords();
        ASSERT_EQ(CreateWindowedTestDevice(16, 16), D3D_OK);
        // ResetTextureStages treats a missing record as 0 blend stages, so the record has to exist
        // before the reset below.
        ASSERT_NE(GWGL::GetCapsRecord(GWGL::CurrentCapsContext()), nullptr);
        GWGL::ResetStateCache();
        ResetTextureStages();
    }
    // The reset test also calls this by hand after each case, so on its last case it runs twice in
    // a row and has to cope with a device that is already gone.
    void TearDown() override
    {
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
    }

    // Reads from the device itself and not from the stage cache, so a value that was cached but
    // not sent is found out. The start value makes a read that wrote nothing show up as a
    // mismatch.
    static DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD v = 0xDEADBEEF;
        GWGL::GetDeviceHolder().Device()->GetTextureStageState(stage, type, &v);
        return v;
    }
    static DWORD State(D3DRENDERSTATETYPE type)
    {
        DWORD v = 0xDEADBEEF;
        GWGL::GetDeviceHolder().GetRenderState(type, &v);
        return v;
    }
};

TEST_F(StateBlocks, TheSameTextureStageBlockTwiceSendsNothing)
{
    Open(8);
    TextureStages block;
    InitTextureStages(block);
    // Stage 1 is now driven, but it differs from the initial block in two values only: the colour
    // operation, DISABLE to ADD, and the coordinate index, 1 to 0. Stages 2 to 7 are already off,
    // so they add no calls.
    block.lastStage = 1;
    block.values[kColourOp][1] = D3DTOP_ADD;
    block.values[kTexCoordIndex][1] = 0;
    unsigned const before = D3D9TestStateCallCount();
    ApplyTextureStages(block);
    EXPECT_EQ(D3D9TestStateCallCount() - before, 2u) << "only the two changed states";
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_ADD));
    EXPECT_EQ(Stage(1, D3DTSS_TEXCOORDINDEX), 0u);
    unsigned const again = D3D9TestStateCallCount();
    ApplyTextureStages(block);
    EXPECT_EQ(D3D9TestStateCallCount(), again);
}

TEST_F(StateBlocks, AShorterBlockDisablesTheStagesAfterIt)
{
    Open(8);
    TextureStages wide;
    InitTextureStages(wide);
    wide.lastStage = 2;
    // These are the four states that ApplyTextureStages restores on stages past lastStage. Each is
    // given a value unlike its initial one, so each must cause a call later: 2 stages times 4
    // states is 8.
    for (int s = 1; s <= 2; ++s) {
        wide.values[kColourOp][s] = D3DTOP_MODULATE;
        wide.values[kAlphaOp][s] = D3DTOP_MODULATE;
        wide.values[kTexCoordIndex][s] = 0;
        wide.values[kTransformFlags][s] = 2;
    }
    ApplyTextureStages(wide);
    TextureStages narrow;
    InitTextureStages(narrow);
    ASSERT_EQ(narrow.lastStage, 0);
    unsigned const before = D3D9TestStateCallCount();
    ApplyTextureStages(narrow);
    EXPECT_EQ(D3D9TestStateCallCount() - before, 8u) << "four states on each of stages 1 and 2";
    for (DWORD s = 1; s <= 2; ++s) {
        EXPECT_EQ(Stage(s, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE)) << s;
        EXPECT_EQ(Stage(s, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE)) << s;
        // The coordinate index goes back to the stage's own number, not to 0.
        EXPECT_EQ(Stage(s, D3DTSS_TEXCOORDINDEX), s) << s;
        EXPECT_EQ(Stage(s, D3DTSS_TEXTURETRANSFORMFLAGS), 0u) << s;
    }
}

TEST_F(StateBlocks, ResetSendsTheFullListOnlyForTheDevicesBlendStages)
{
    // Stages the device has get the full 17 states and the remaining ones up to 8 get three: 80
    // calls for 4 blend stages, 136 for 8, and 38 for 1. A count of 12 is held to 8 and gives 136
    // again.
    struct Case {
        DWORD blendStages;
        unsigned calls;
    } const cases[] = {
        {4, 4 * 17 + 4 * 3},
        {8, 8 * 17},
        {1, 1 * 17 + 7 * 3},
        {12, 8 * 17},
    };
    for (auto const& c : cases) {
        Open(c.blendStages);
        // A stage past the device's count that was driven before.
        GWGL::GetDeviceHolder().SetTextureStageState(5, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        // Counted from here because Open has already run one reset, and the direct call above
        // counts as well.
        unsigned const before = D3D9TestStateCallCount();
        ResetTextureStages();
        EXPECT_EQ(D3D9TestStateCallCount() - before, c.calls) << c.blendStages;
        DWORD const partial = std::min<DWORD>(c.blendStages, 8);
        for (DWORD s = 0; s < 8; ++s) {
            EXPECT_EQ(Stage(s, D3DTSS_TEXCOORDINDEX), s);
            if (s >= partial) {
                EXPECT_EQ(Stage(s, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE)) << c.blendStages << " " << s;
            }
        }
        // The argument is part of the full list but not of the short one. With 8 or 12 blend
        // stages the reset restores it; with 4 or 1, stage 5 keeps what was set by hand.
        EXPECT_EQ(Stage(5, D3DTSS_COLORARG1), partial > 5 ? D3DTA_TEXTURE : D3DTA_TFACTOR) << c.blendStages;
        // The next case opens a device with other capabilities, so this one has to be closed
        // first.
        TearDown();
    }
}

TEST_F(StateBlocks, TextureStagesWaitWhileAPixelShaderIsBound)
{
    Open(8);
    // The address of this record is passed where Direct3D expects shader byte code; the program is
    // chosen by name.
    D3D9ShaderFunction function;
    function.program = "fixed_function";
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(GWGL::GetDeviceHolder().CreatePixelShader(reinterpret_cast<DWORD const*>(&function), &shader), D3D_OK);
    TextureStages block;
    InitTextureStages(block);
    block.values[kColourOp][0] = D3DTOP_ADD;
    GWGL::BindPixelProgram(shader);
    unsigned const before = D3D9TestStateCallCount();
    ApplyTextureStages(block);
    EXPECT_EQ(D3D9TestStateCallCount(), before);
    GWGL::UnbindPixelShader();
    // The very block that was held back now goes through, which shows that the cache was not
    // updated while the shader was bound.
    ApplyTextureStages(block);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_ADD));
    // Comes after the unbinding, when the shader is no longer in use.
    shader->Release();
}

TEST_F(StateBlocks, SelectingDiffuseColourUnbindsTheStagesTexture)
{
    Open(8);
    // The texture goes only when diffuse is the argument that the operation selects. Diffuse in
    // the other argument, or an operation that combines both, leaves it bound.
    struct Case {
        char const* name;
        std::int32_t op, arg1, arg2;
        bool unbound;
    } const cases[] = {
        {"select 1, diffuse", D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, true},
        {"select 2, diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, true},
        {"select 1, diffuse in 2", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, false},
        {"select 2, diffuse in 1", D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TEXTURE, false},
        {"modulate, diffuse", D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_DIFFUSE, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(GWGL::GetDeviceHolder().CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                        nullptr),
                  D3D_OK);
        GWGL::GetDeviceHolder().SetTexture(0, texture);
        // The unbinding follows a change of the colour operation: each case
        // starts from the initial stages.
        TextureStages initial;
        InitTextureStages(initial);
        ApplyTextureStages(initial);
        // Bound again after the return to the initial stages, so that only the apply under test
        // can account for a missing texture.
        GWGL::GetDeviceHolder().SetTexture(0, texture);
        TextureStages block;
        InitTextureStages(block);
        block.values[kColourOp][0] = c.op;
        block.values[kColourArg1][0] = c.arg1;
        block.values[kColourArg2][0] = c.arg2;
        ApplyTextureStages(block);
        IDirect3DBaseTexture9* bound = nullptr;
        GWGL::GetDeviceHolder().Device()->GetTexture(0, &bound);
        EXPECT_EQ(bound == nullptr, c.unbound);
        // GetTexture adds a reference to the texture it returns; without this release the texture
        // would outlive the test case.
        if (bound)
            bound->Release();
        // Unbound before the last release, so the device does not hold the texture into the next
        // case.
        GWGL::GetDeviceHolder().SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST_F(StateBlocks, ExtendedBlockAppliesItsStatesAndLeavesWhatItMustNot)
{
    Open(8);
    RenderStates2 block;
    InitRenderStates2(block);
    auto& h = GWGL::GetDeviceHolder();

    // Blending obeys 0 and 1, while 2 keeps either previous state. Culling with enable 0 gives
    // none although the order is 1, and the unknown order 7 keeps the clockwise mode set before.
    struct Case {
        char const* name;
        std::int32_t alphaBlendEnable;
        DWORD blendBefore, blendAfter;
        std::int32_t cullEnable, cullOrder;
        DWORD cullBefore, cullAfter;
    } const cases[] = {
        {"blend 1 sets it", 1, FALSE, TRUE, 0, 1, D3DCULL_CCW, D3DCULL_NONE},
        {"blend 0 clears it", 0, TRUE, FALSE, 1, 0, D3DCULL_NONE, D3DCULL_CW},
        {"blend 2 leaves it on", 2, TRUE, TRUE, 1, 1, D3DCULL_NONE, D3DCULL_CCW},
        {"blend 2 leaves it off", 2, FALSE, FALSE, 1, 7, D3DCULL_CW, D3DCULL_CW},
    };
    for (auto const& c : cases) {
        // Set straight on the device so that each case starts from a known state. Where a change
        // is expected, the start differs from the result.
        h.SetRenderState(D3DRS_ALPHABLENDENABLE, c.blendBefore);
        h.SetRenderState(D3DRS_CULLMODE, c.cullBefore);
        block.alphaBlendEnable = c.alphaBlendEnable;
        block.cullEnable = c.cullEnable;
        block.cullOrder = c.cullOrder;
        ApplyRenderStates2(block);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), c.blendAfter) << c.name;
        EXPECT_EQ(State(D3DRS_CULLMODE), c.cullAfter) << c.name;
    }
    EXPECT_EQ(GWGL::PrimitiveType(), D3DPT_TRIANGLELIST);
    EXPECT_EQ(State(D3DRS_ALPHAREF), 16u);
    EXPECT_EQ(State(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(State(D3DRS_SHADEMODE), static_cast<DWORD>(D3DSHADE_GOURAUD));
}

TEST_F(StateBlocks, DepthWriteMinusOneTakesTheCurrentContextsSetting)
{
    Open(8);
    GWGL::RenderSystem system;
    system.Init();
    GWGL::RenderContext* screen = system.CreateScreenContext();
    RenderStates2 block;
    InitRenderStates2(block);
    ASSERT_EQ(block.zWriteEnable, -1);
    // Both settings, and a return to the first, show that the context is asked at each apply and
    // not remembered in the block.
    for (bool contextWrites : {false, true, false}) {
        screen->Display().depthWrite = contextWrites;
        // The device is first given the opposite value, so a match can only come from the apply.
        GWGL::GetDeviceHolder().SetRenderState(D3DRS_ZWRITEENABLE, contextWrites ? FALSE : TRUE);
        ApplyRenderStates2(block);
        EXPECT_EQ(State(D3DRS_ZWRITEENABLE), contextWrites ? 1u : 0u);
    }
    // The stored 0 replaces -1, and the context is set to true so that the two disagree.
    SetZWrite(block, 0);
    screen->Display().depthWrite = true;
    ApplyRenderStates2(block);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u) << "an explicit value wins";
    // The screen context takes the device with it.
    system.DestroyContext(screen);
}

TEST(StateBlockPresets, BlendPresetsAndTheirLimit)
{
    struct Case {
        std::int32_t preset;
        bool ok;
        std::int32_t src, dest, op;
    } const cases[] = {
        {0, true, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {1, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {2, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {3, true, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {4, true, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
        {5, true, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
        {6, false, 0, 0, 0},
        {-1, false, 0, 0, 0},
    };
    for (auto const& c : cases) {
        RenderStates2 block;
        InitRenderStates2(block);
        // Zero factors and the number 99 match none of the presets, so the rejected 6 and -1 can
        // be seen to leave every blend word alone.
        block.srcBlend = block.destBlend = block.blendOp = 0;
        block.blendPreset = 99;
        EXPECT_EQ(SetBlendPreset(block, c.preset), c.ok) << c.preset;
        EXPECT_EQ(block.srcBlend, c.src) << c.preset;
        EXPECT_EQ(block.destBlend, c.dest) << c.preset;
        EXPECT_EQ(block.blendOp, c.op) << c.preset;
        EXPECT_EQ(block.blendPreset, c.ok ? c.preset : 99) << c.preset;
    }
}

TEST(StateBlockPresets, InitialValues)
{
    RenderStates2 block;
    InitRenderStates2(block);
    // The first 15 words are compared by position, which pins the field order as well as the
    // values: 4 is the triangle list, 16 the alpha reference, and 5 and 6 at the end the two blend
    // factors. The sixteenth word is a float and is checked by name.
    std::int32_t const want[] = {4, 1, 0, 1, 4, 0, 1, 16, 5, 1, 0, 3, 1, 5, 6};
    auto const* words = reinterpret_cast<std::int32_t const*>(&block);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(words[i], want[i]) << "word " << i;
    EXPECT_EQ(block.nPatchSegments, 1.0f);
    EXPECT_EQ(block.zWriteEnable, -1);

    TextureStages stages;
    InitTextureStages(stages);
    EXPECT_EQ(stages.lastStage, 0);
    EXPECT_EQ(stages.values[kColourOp][0], D3DTOP_MODULATE);
    EXPECT_EQ(stages.values[kAlphaOp][0], D3DTOP_SELECTARG1);
    for (int s = 1; s < kTextureStages; ++s) {
        EXPECT_EQ(stages.values[kColourOp][s], D3DTOP_DISABLE);
        EXPECT_EQ(stages.values[kAlphaOp][s], D3DTOP_DISABLE);
        EXPECT_EQ(stages.values[kTexCoordIndex][s], s);
    }
}

}  // namespace
