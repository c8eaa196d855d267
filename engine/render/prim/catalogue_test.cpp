// The render method catalogue: each method's set-up of a primitive's block,
// and the draws its Apply issues for a model primitive on the stand-in
// (methods that draw nothing, the transparent Kel primitive, the crest
// without in-game adverts, the two-pass hair).
#include "engine/render/prim/catalogue.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/geoprim.h"

#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace GWLAB;

// Building a GeoPrim is enough to run its method's Setup, so this test needs no device: it
// constructs one primitive per name and compares its block with the table. Rows with preset -1
// skip the preset check, because their Setup does not choose one.
TEST(MethodCatalogue, SetupChangesTheBlockAsListed)
{
    RegisterCatalogueRenderMethods();
    struct Case {
        char const* method;
        int zWrite, alphaBlend, alphaTest, alphaRef, cull, zFunc, keepTextures, preset;
    } const cases[] = {
        // zWrite, blend, test, ref, cull, zFunc, keep, preset (-1: as made)
        {"ClipTextureNoalphablend", 1, 1, 1, 128, 1, D3DCMP_LESSEQUAL, 1, -1},
        {"ClipTextureNodepthwrite", 0, 0, 0, 16, 1, D3DCMP_LESSEQUAL, 1, -1},
        {"PitchLitMow", 0, 0, 0, 16, 1, D3DCMP_LESSEQUAL, 1, -1},
        {"ClipTextureNodepthwriteWithAlpha", 0, 1, 0, 16, 1, D3DCMP_LESSEQUAL, 1, 1},
        {"Gouraud_Skin", 1, 0, 0, 16, 0, D3DCMP_LESSEQUAL, 1, -1},
        {"LitTexture2x_Skin", 1, 0, 0, 16, 0, D3DCMP_LESSEQUAL, 1, -1},
        {"GouraudKel", 1, 1, 0, 16, 0, D3DCMP_ALWAYS, 0, 1},
        {"LitTexture2Hair_Skin", 1, 1, 1, 196, 0, D3DCMP_LESSEQUAL, 1, -1},
        {"LitTexture2Haircap_Skin", 1, 1, 1, 196, 0, D3DCMP_LESSEQUAL, 1, -1},
        {"LitTexture2x", 1, 0, 0, 16, 1, D3DCMP_LESSEQUAL, 1, 0},
        {"Crest", 1, 1, 0, 16, 0, D3DCMP_LESSEQUAL, 1, 1},
        {"TextureKel", 1, 1, 0, 16, 0, D3DCMP_LESSEQUAL, 1, 1},
        {"PlanarShadow", 0, 1, 0, 16, 0, D3DCMP_LESSEQUAL, 0, 1},
        {"PlanarShadow_Skin", 0, 1, 0, 16, 0, D3DCMP_LESSEQUAL, 0, 1},
        {"PostFX", 0, 0, 0, 16, 1, D3DCMP_ALWAYS, 1, 0},
        {"Texture2x", 1, 0, 0, 16, 1, D3DCMP_LESSEQUAL, 1, -1},
        {"LitTextureIrradEnvmap", 1, 0, 0, 16, 1, D3DCMP_LESSEQUAL, 1, -1},
    };
    for (Case const& c : cases) {
        GeoPrim p(c.method);
        // Stops the test when the name has no method, since the comparisons below would then say
        // nothing about its set-up.
        ASSERT_NE(p.method, nullptr) << c.method;
        RenderStates const& b = p.renderState;
        EXPECT_EQ(b.zWriteEnable, c.zWrite) << c.method;
        EXPECT_EQ(b.alphaBlendEnable, c.alphaBlend) << c.method;
        EXPECT_EQ(b.alphaTestEnable, c.alphaTest) << c.method;
        EXPECT_EQ(b.alphaRef, c.alphaRef) << c.method;
        EXPECT_EQ(b.cullEnable, c.cull) << c.method;
        EXPECT_EQ(b.zFunc, c.zFunc) << c.method;
        EXPECT_EQ(b.keepTextures, c.keepTextures) << c.method;
        if (c.preset >= 0)
            EXPECT_EQ(b.blendPreset, c.preset) << c.method;
    }
    // Every catalogued name has a class now.
    for (char const* n : kRenderMethodNames)
        EXPECT_NE(GetRenderMethod(n, RenderMethodHash(n)), nullptr) << n;
    // Removes the method objects made here, so they do not carry over into the next test.
    DestroyRenderMethods();
}

// Gives each test its own settings store, a 16 × 16 windowed device and one small model entry.
// MakeEntry must run before Draws, which points its primitive at that entry.
class MethodDraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first so that settings read during the test come from a fresh store; a key set by
        // one test is absent in the next.
        store_ = std::make_unique<TestSettingsStore>();
        D3D9TestSetAdapter({});
        ASSERT_EQ(CreateWindowedTestDevice(16, 16), D3D_OK);
        // Clears cached device state, which would otherwise describe the device of an earlier
        // test.
        GWGL::ResetStateCache();
        GWGL::RegisterBuiltInShaderPrograms();
        RegisterCatalogueRenderMethods();
        SetBufferManager(&buffers_);
    }
    void TearDown() override
    {
        DestroyRenderMethods();
        // Buffers are destroyed while the device still exists, and the manager is unhooked before
        // the device is released.
        buffers_.DestroyAll();
        SetBufferManager(nullptr);
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
        store_.reset();
    }
    // A triangle in the Gouraud layout, its first vertex's alpha given, and
    // a skinned stream 1.
    void MakeEntry(std::uint8_t alpha)
    {
        // Each vertex takes 16 bytes with the colour at byte 12, so the first vertex's alpha is
        // byte 15, the one GouraudKel tests. Alpha 255 gives 0xFFFF0000 and alpha 0 gives
        // 0x00FF0000.
        struct V {
            float x, y, z;
            std::uint32_t colour;
        } const v[3] = {{-1, -1, 0.5f, std::uint32_t(alpha) << 24 | 0xFF0000u}, {1, -1, 0.5f, 0xFF00FF00u},
                        {-1, 1, 0.5f, 0xFF0000FFu}};
        vertices_ = buffers_.GetVertexBuffer({v, sizeof v, sizeof v[0], nullptr});
        // Four words a vertex; 0x3F800000 is the bit pattern of 1.0f, so every vertex has a single
        // full weight.
        std::uint32_t const skin[12] = {0, 0x3F800000u, 0, 0, 0, 0x3F800000u, 0, 0, 0, 0x3F800000u, 0, 0};
        skin_ = buffers_.GetVertexBuffer({skin, sizeof skin, 16, nullptr});
        std::uint16_t const i[3] = {0, 1, 2};
        indices_ = buffers_.GetIndexBuffer({i, sizeof i, 0, nullptr});
        entry_ = ModelEntry {};
        entry_.stream0 = vertices_;
        entry_.stream1 = skin_;
        entry_.indices = indices_;
        entry_.primitiveType = D3DPT_TRIANGLELIST;
        entry_.vertexCount = 3;
        entry_.primitiveCount = 1;
        // Indices 0, 5, 10 and 15 are the diagonal, which makes both matrices the identity.
        for (int k = 0; k < 4; ++k)
            entry_.constants.modelViewProjection[5 * k] = entry_.constants.model[5 * k] = 1.0f;
    }
    // Builds a new primitive for each call, so block changes made by one draw, such as the hair's,
    // cannot reach the next. The counters are reset just before the draw, so the result covers
    // this primitive alone.
    std::uint32_t Draws(char const* method)
    {
        GeoPrim p(method);
        p.model = &entry_;
        GWGL::ResetFrameCounters();
        p.BindAndApply();
        return GWGL::GetDrawCounters().drawCalls;
    }
    std::unique_ptr<TestSettingsStore> store_;
    // Owns the buffers behind the raw pointers below, which are invalid after DestroyAll.
    BufferManager buffers_;
    VertexBuffer* vertices_ = nullptr;
    VertexBuffer* skin_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    ModelEntry entry_;
};

TEST_F(MethodDraws, WhatEachMethodDraws)
{
    // An opaque first vertex, so that GouraudKel is not skipped.
    MakeEntry(255);
    Settings::Instance().SetInt("USE_INGAME_AD", 1);
    // The bloom names expect 0 because Draws builds a plain GeoPrim, which their Apply refuses.
    // LitTexture2x expects 0 because its draw kind is Nothing, and the hair methods expect 2 for
    // their two passes.
    struct Case {
        char const* method;
        std::uint32_t draws;
    } const cases[] = {
        {"Gouraud", 1},      {"GouraudKel", 1},       {"Crest", 1},
        {"LitTexture2x", 0}, {"TextureBlur", 0},      {"BloomExtractHot", 0},
        {"BloomTint", 0},    {"LitTexture2Hair_Skin", 2}, {"LitTexture2Haircap_Skin", 2},
        {"Gouraud_Skin", 1}, {"PitchLitMow", 1},      {"PlanarShadow", 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Draws(c.method), c.draws) << c.method;
}

TEST_F(MethodDraws, TransparentKelAndCrestWithoutAdvertsDrawNothing)
{
    MakeEntry(0);
    EXPECT_EQ(Draws("GouraudKel"), 0u) << "first vertex fully transparent";
    EXPECT_EQ(Draws("TextureKel"), 1u) << "only the Gouraud Kel method looks at the first vertex";
    // This must come before the first SetInt below, since it covers the missing key; the next
    // check covers a key that is present but 0.
    EXPECT_EQ(Draws("Crest"), 0u) << "USE_INGAME_AD missing";
    Settings::Instance().SetInt("USE_INGAME_AD", 0);
    EXPECT_EQ(Draws("Crest"), 0u);
    // The same entry now draws, which shows that the setting alone held the crest back.
    Settings::Instance().SetInt("USE_INGAME_AD", 1);
    EXPECT_EQ(Draws("Crest"), 1u);
}

// The hair's first draw writes depth for alpha above the reference, the
// second blends the rest without depth.
TEST_F(MethodDraws, HairDrawsTwiceWithItsTwoAlphaTests)
{
    MakeEntry(255);
    // Built here instead of through Draws, because the block has to be inspected after the draw.
    GeoPrim p("LitTexture2Hair_Skin");
    p.model = &entry_;
    p.BindAndApply();
    // The block shows the state the second pass leaves behind. The reference of 196 comes from
    // Setup, while the comparison, depth write and preset come from Apply.
    EXPECT_EQ(p.renderState.alphaFunc, D3DCMP_LESSEQUAL);
    EXPECT_EQ(p.renderState.zWriteEnable, 0);
    EXPECT_EQ(p.renderState.alphaRef, 196);
    EXPECT_EQ(p.renderState.blendPreset, 1);
}

}  // namespace
