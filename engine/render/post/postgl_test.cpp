// The post effects drawn on the Direct3D stand-in (llvmpipe): texture
// render contexts into render-target textures and across a lost device,
// the bloom's passes over a scene, the fade and the vignette read back
// pixel by pixel, and a three-frame capture read back by Pillow and
// ImageMagick.
#include "engine/platform/shell/shell.h"
#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/capture.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/post/depthoffield.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/postpasses.h"
#include "engine/render/post/screenfx.h"
#include "engine/render/post/softshadowdraw.h"
#include "engine/render/post/colourcorrect.h"
#include "engine/render/post/grab.h"
#include "engine/render/post/looknodes.h"
#include "engine/render/post/stadiumnodes.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/streampacker.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/post/posteffects.h"
#include "engine/render/post/texturecontext.h"
#include "engine/render/prim/texture.h"
#include "engine/render/shapetex/texturehandle.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class PostGl : public SmallScreenTest {
protected:
    static GWGL::RenderSystem* System() { return GWGL::GetRenderSystem(); }
    // A frame cleared grey with a white triangle over its upper left half.
    static void GreyScene()
    {
        SGR_setClearColour(0.5f, 0.5f, 0.5f);
        SGR_beginFrame(true);
        SGR_setProjectionMode(kSGRPixelProjection);
        SGR_setTexture(nullptr);
        SGR_setBlendMode(3);
        SGR_setDepthTest(false);
        SGR_setColour(0xffffffffu);
        SGR_beginPrimitive(2);
        SGR_vertex(0, 0, 0, 1);
        SGR_vertex(16, 0, 0, 1);
        SGR_vertex(0, 16, 0, 1);
        SGR_endPrimitive();
    }
};

// The pixels of a render-target texture's level 0.
std::vector<std::uint32_t> ReadTarget(GWGL::TextureHandle const* target)
{
    IDirect3DSurface9* level = nullptr;
    if (!GWGL::GetSurface(target, 0, &level) || !level)
        return {};
    std::vector<std::uint32_t> out = ReadSurfacePixels(level);
    level->Release();
    return out;
}

bool Uniform(std::vector<std::uint32_t> const& px, std::uint32_t value)
{
    for (std::uint32_t p : px)
        if (p != value)
            return false;
    return !px.empty();
}

}  // namespace

TEST_F(PostGl, TextureContextDrawsIntoItsTextureAndComesBackAfterAReset)
{
    GWGL::TextureRenderContext* c = GWGL::CreateTextureContext(System());
    GWGL::TextureHandle* t = GWGL::CreateRenderTarget(32, 32, 32);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(c->SetTargets(t, nullptr), 1);
    EXPECT_EQ(c->SetTargets(t, nullptr), 1);
    EXPECT_EQ(GWGL::TextureRenderContext::ColourEntries(c), 1);
    EXPECT_EQ(GWGL::TextureRenderContext::DepthEntries(c), 1);
    EXPECT_EQ(c->DepthSurface(), nullptr);
    float w = 0, h = 0;
    c->GetSize(&w, &h);
    EXPECT_EQ(w, 32.0f);
    GWGL::View* v = c->CreateView();
    v->SetViewport(0, 0, 32, 32, 0, 1);
    auto paint = [&](std::uint32_t colour) {
        v->SetClearColour(colour);
        c->Activate();
        EXPECT_EQ(System()->CurrentContext(), c);
        v->Begin();
        v->Clear(D3DCLEAR_TARGET);
        v->End();
        c->PresentFrame();
        EXPECT_EQ(System()->CurrentContext(), System()->ScreenContext());
    };
    paint(0xff204080u);
    EXPECT_TRUE(Uniform(ReadTarget(t), 0xff204080u));

    // A lost device: the texture is made again by the reset and the context
    // draws into the new one without a call from its owner.
    GWGL::ShaderProgram* program = GWGL::FindShaderProgram("DAGouraud");
    ASSERT_NE(program, nullptr);
    int const held = program->vertexCount;
    SGR_beginFrame(true);
    D3D9TestSetDeviceLost(true);
    SGR_endFrame();
    D3D9TestSetDeviceLost(false);
    SGR_beginFrame(true);
    SGR_endFrame();
    ASSERT_NE(t->resource->texture, nullptr);
    ASSERT_GT(held, 0);
    EXPECT_EQ(program->vertexSaved, held) << "the device was reset";
    EXPECT_EQ(program->vertexCount, held) << "the program keeps its holders";
    ASSERT_NE(c->ColourSurface(), nullptr);
    EXPECT_EQ(GWGL::TextureRenderContext::DepthEntries(c), 1) << "the entry without a texture survives";
    paint(0xff80ff00u);
    EXPECT_TRUE(Uniform(ReadTarget(t), 0xff80ff00u));

    GWGL::TextureRenderContext* other = GWGL::CreateTextureContext(System());
    other->SetTargets(t, nullptr);
    GWGL::DestroyTextureContext(c);
    EXPECT_EQ(GWGL::TextureRenderContext::ColourEntries(c), 0);
    EXPECT_EQ(GWGL::TextureRenderContext::ColourEntries(other), 1);
    GWGL::DestroyTextureContext(other);
    t->Release();
    delete t;
}

namespace {

// The bloom on a 256 x 256 screen: the scene copy is then as large as the
// screen, and a spread of a few texels is a spread of as many pixels.
class BloomGl : public SmallScreenTest {
protected:
    BloomGl() : SmallScreenTest(256) {}
    static constexpr int kSize = 256;
    // A frame cleared to grey level g with a white square from (40, 40) to
    // (48, 48), when asked for.
    static void Scene(float grey, bool square)
    {
        SGR_setClearColour(grey, grey, grey);
        SGR_beginFrame(true);
        SGR_setProjectionMode(kSGRPixelProjection);
        if (!square)
            return;
        SGR_setTexture(nullptr);
        SGR_setBlendMode(3);
        SGR_setDepthTest(false);
        SGR_setColour(0xffffffffu);
        SGR_beginPrimitive(3);
        SGR_vertex(40, 40, 0, 1);
        SGR_vertex(48, 40, 0, 1);
        SGR_vertex(40, 48, 0, 1);
        SGR_vertex(48, 48, 0, 1);
        SGR_endPrimitive();
    }
    static int Red(std::vector<std::uint32_t> const& px, int x, int y) { return int((px[std::size_t(y * kSize + x)] >> 16) & 0xff); }
};

}  // namespace

TEST_F(BloomGl, ABrightSpotSpreadsAtTheStrengthsAlphaAndItsPlacesStay)
{
    GWLAB::cSGR_BloomTint bloom(GWGL::GetRenderSystem());
    Scene(0, true);
    std::vector<std::uint32_t> const scene = ReadBackBuffer();
    ASSERT_EQ(scene.size(), std::size_t(kSize * kSize));
    ASSERT_EQ(Red(scene, 44, 44), 255);
    ASSERT_EQ(Red(scene, 38, 44), 0);
    GWGL::View* drawing = SGR_currentView();
    bloom.Render(1.0f, 0.5f, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(SGR_getScreenContext()->GetBegunView(), drawing) << "the frame's view is begun again";
    std::vector<std::uint32_t> const full = ReadBackBuffer();
    EXPECT_EQ(bloom.ImageDraws(), 1);
    EXPECT_EQ(bloom.CopiesAsked(), 1);
    EXPECT_EQ(Red(full, 44, 44), 255);
    // Beside the square, left and below: brighter; far away and at the
    // square's mirror places: as dark as before (the copy and the passes
    // keep the picture's way up).
    int const beside = Red(full, 38, 44);

    EXPECT_GT(beside, 8);
    EXPECT_EQ(Red(full, 49, 44), beside) << "as far on the right";
    EXPECT_GT(Red(full, 44, 50), 8);
    EXPECT_EQ(Red(full, 44, kSize - 1 - 44), 0);
    EXPECT_EQ(Red(full, kSize - 1 - 44, 44), 0);
    EXPECT_EQ(Red(full, 128, 128), 0);
    EXPECT_EQ(Red(full, 5, 5), 0);
    SGR_endFrame();

    // Half the strength adds half as much.
    Scene(0, true);
    bloom.Render(0.5f, 0.5f, 1, 1, 1, 0, 0, 0);
    int const half = Red(ReadBackBuffer(), 38, 44);
    EXPECT_NEAR(half, beside / 2, 2);
    SGR_endFrame();

    // The tint colours the bloom (red only), the additive colour is added
    // to it everywhere.
    Scene(0, true);
    bloom.Render(1.0f, 0.5f, 1, 0, 0, 0, 0, 0);
    std::vector<std::uint32_t> const tinted = ReadBackBuffer();
    EXPECT_GT(Red(tinted, 38, 44), 8);
    EXPECT_EQ((tinted[38 + 44 * kSize] >> 8) & 0xff, 0u) << "green taken out by the tint";
    EXPECT_EQ(bloom.Pass(3).QuadColour(), 0xFFFF0000u);
    SGR_endFrame();
    Scene(0, false);
    bloom.Render(1.0f, 0.5f, 1, 1, 1, 0.25f, 0.25f, 0.25f);
    EXPECT_NEAR(Red(ReadBackBuffer(), 128, 128), 63, 2);
    SGR_endFrame();

    // Through a lost device the passes and their quads come back.
    SGR_beginFrame(true);
    D3D9TestSetDeviceLost(true);
    SGR_endFrame();
    D3D9TestSetDeviceLost(false);
    SGR_beginFrame(true);
    SGR_endFrame();
    Scene(0, true);
    bloom.Render(1.0f, 0.5f, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(Red(ReadBackBuffer(), 38, 44), beside) << "after a reset";
    SGR_endFrame();
}

TEST_F(BloomGl, WhatEachStrengthAndFrameDraws)
{
    GWLAB::cSGR_BloomTint bloom(GWGL::GetRenderSystem());
    struct Case {
        char const* name;
        float grey;
        bool square;
        float strength, threshold;
        bool postFxDisabled;
        int images, colours;
    } const cases[] = {
        {"strength 0", 0, true, 0.0f, 0.5f, false, 0, 0},
        {"negative", 0, true, -1.0f, 0.5f, false, 0, 0},
        {"NaN", 0, true, std::nanf(""), 0.5f, false, 0, 0},
        {"too faint: the white colour quad", 0, true, 0.005f, 0.5f, false, 0, 1},
        {"0.01 is too faint", 0, true, 0.01f, 0.5f, false, 0, 1},
        {"post effects off", 0, true, 1.0f, 0.5f, true, 0, 1},
        {"a grey frame below the threshold", 0.4f, false, 1.0f, 0.5f, false, 1, 0},
        {"a dark frame", 0, false, 1.0f, 0.0f, false, 1, 0},
        {"threshold 1 or more takes nothing", 0.9f, true, 1.0f, 1.0f, false, 1, 0},
    };
    for (Case const& c : cases) {
        Scene(c.grey, c.square);
        std::vector<std::uint32_t> const before = ReadBackBuffer();
        int const images = bloom.ImageDraws(), colours = bloom.ColourDraws(), copies = bloom.CopiesAsked();
        GWLAB::Quality().postEffectsDisabled = c.postFxDisabled;
        bloom.Render(c.strength, c.threshold, 1, 1, 1, 0, 0, 0);
        GWLAB::Quality().postEffectsDisabled = false;
        EXPECT_EQ(bloom.ImageDraws() - images, c.images) << c.name;
        EXPECT_EQ(bloom.ColourDraws() - colours, c.colours) << c.name;
        EXPECT_EQ(bloom.CopiesAsked() - copies, c.images) << c.name << ": a copy only for the passes";
        EXPECT_EQ(ReadBackBuffer(), before) << c.name << " changed the picture";
        SGR_endFrame();
    }
    // Just above the limit the passes run.
    Scene(0, true);
    bloom.Render(0.0101f, 0.5f, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(bloom.ImageDraws(), 4);
    SGR_endFrame();
    // The bright pass's scale: 2 for threshold 0.5, 0 from 1 on.
    bloom.Pass(0).RunExtractHot(0.5f, nullptr);
    EXPECT_FLOAT_EQ(bloom.Pass(0).Constant(1)[0], 2.0f);
    EXPECT_FLOAT_EQ(bloom.Pass(0).Constant(0)[2], 0.5f);
    EXPECT_FLOAT_EQ(bloom.Pass(0).Constant(1)[3], 1.0f);
    bloom.Pass(0).RunExtractHot(1.0f, nullptr);
    EXPECT_FLOAT_EQ(bloom.Pass(0).Constant(1)[0], 0.0f);
}

TEST_F(BloomGl, ANewScreenSizeReachesTheViewBeforeTheBloomDraws)
{
    GWLAB::cSGR_BloomTint bloom(GWGL::GetRenderSystem());
    EXPECT_EQ(bloom.Width(), kSize);
    SGR_setDisplayMode(200, 160, 1, 24, 32);
    Scene(0, true);
    bloom.Render(0.0f, 0.5f, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(bloom.Width(), kSize) << "strength 0 does not look";
    bloom.Render(1.0f, 0.5f, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(bloom.Width(), 200);
    EXPECT_EQ(bloom.Height(), 160);
    EXPECT_EQ(bloom.ScreenView()->viewport.width, 200);
    EXPECT_EQ(bloom.ScreenView()->viewport.height, 160);
    SGR_endFrame();
}

// The frame's post-effect step draws the bloom from the current set: on
// while the hold (value 11) is 0, with the switch (value 6) on, at the
// intensity (value 8) over the threshold (value 9).
TEST_F(BloomGl, ThePostEffectStepBloomsFromTheCurrentSet)
{
    GWLAB::SGR_resetParamSets();
    GWLAB::InstallPostFxDrawer();
    GWLAB::SGR_setPostFxSwitch(false);
    struct Case {
        char const* name;
        float on, intensity, hold;
        bool spreads;
    } const cases[] = {
        {"on", 1, 1.0f, 0, true},
        {"switch off", 0, 1.0f, 0, false},
        {"held", 1, 1.0f, 1, false},
    };
    for (Case const& c : cases) {
        GWLAB::PostFxParams& p = GWLAB::SGR_paramSet(GWLAB::kParamSetCurrent);
        p.v[6] = c.on, p.v[8] = c.intensity, p.v[9] = 0.5f, p.v[11] = c.hold;
        Scene(0, true);
        GWLAB::SGR_applyPostFxParams();
        EXPECT_EQ(Red(ReadBackBuffer(), 38, 44) > 8, c.spreads) << c.name;
        SGR_endFrame();
    }
    EXPECT_NE(GWLAB::SGR_bloomObject(), nullptr);
    GWLAB::ReleasePostFxDrawer();
    EXPECT_EQ(GWLAB::SGR_bloomObject(), nullptr);
    GWLAB::SGR_resetParamSets();
}

TEST_F(PostGl, FadeOverTheScene)
{
    struct Case {
        float level;
        int grey;  // the grey pixel after the fade
        int white;  // the white pixel after the fade
    } const cases[] = {
        // -0.5: alpha 127 of black over grey 128 and white 255.
        {-0.5f, int(128 * (1 - 127 / 255.0) + 0.5), int(255 * (1 - 127 / 255.0) + 0.5)},
        {1.0f, 255, 255},
        {0.005f, 128, 255},  // below 3 of 255: nothing
    };
    for (Case const& c : cases) {
        GreyScene();
        GWLAB::DrawFade(c.level, 16, 16);
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        SGR_endFrame();
        ASSERT_EQ(px.size(), 256u);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(int(px[14 * 16 + 14] >> (8 * ch) & 255), c.grey, 1) << c.level;
            EXPECT_NEAR(int(px[1 * 16 + 1] >> (8 * ch) & 255), c.white, 1) << c.level;
        }
    }
}

// The fade amount that the transitions set is drawn by frame end once the
// post effects are installed: a full black fade leaves a black picture, and
// the projection mode is the one the frame's passes left.
TEST_F(PostGl, FrameEndDrawsTheScreenFade)
{
    GWLAB::InstallPostFxDrawer();
    struct Case {
        float level;
        int grey;
    } const cases[] = {{-1.0f, 0}, {1.0f, 255}, {0.0f, 128}};
    for (Case const& c : cases) {
        SGR_setFade(c.level);
        GreyScene();
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        SGR_endFrame();
        EXPECT_EQ(SGR_getProjectionMode(), kSGRPerspectiveProjection) << c.level;
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        ASSERT_EQ(px.size(), 256u);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(int(px[14 * 16 + 14] >> (8 * ch) & 255), c.grey, 1) << c.level;
    }
    SGR_setFade(0.0f);
    GWLAB::ReleasePostFxDrawer();
}

// The installed drawer runs the colour correction only while the engine's
// front-end flag is clear: not while the client owns the window.
TEST_F(PostGl, TheColourCorrectionWaitsWhileTheClientOwnsTheWindow)
{
    GWLAB::InstallPostFxDrawer();
    std::int32_t const saved = g_mainFrontEnd;
    for (std::int32_t frontEnd : {1, 0}) {
        g_mainFrontEnd = frontEnd;
        SGR_beginFrame(true);
        EXPECT_EQ(GWLAB::SGR_applyPostFxParams().colourCorrection, frontEnd == 0) << frontEnd;
        SGR_endFrame();
    }
    g_mainFrontEnd = saved;
    GWLAB::ReleasePostFxDrawer();
}

namespace {

struct VignetteTexture : GWLAB::TextureBase {
    explicit VignetteTexture(IDirect3DTexture9* t) : texture(t) {}
    ~VignetteTexture() override { texture->Release(); }
    std::int32_t Release() override { return 1; }
    void Bind(int) override {}
    long Create(void const*, std::size_t) override { return 0; }
    IDirect3DTexture9* DeviceTexture() const override { return texture; }
    IDirect3DTexture9* texture;
};

}  // namespace

TEST_F(PostGl, VignetteDarkensTheCornersSymmetrically)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(GWGL::GetDeviceHolder().CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    std::vector<std::uint32_t> texels(64 * 64);
    GWLAB::MakeVignetteTexels(texels.data(), 0.9f, 1.1f, 0, 255);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 64; ++y)
        std::memcpy(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch, &texels[std::size_t(y) * 64], 256);
    t->UnlockRect(0);
    VignetteTexture texture(t);
    t->AddRef();
    SGR_setClearColour(1, 1, 1);
    SGR_beginFrame(true);
    GWLAB::DrawVignette(&texture, 16, 16);
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    SGR_endFrame();
    SGR_clearTextures();
    ASSERT_EQ(px.size(), 256u);
    auto red = [&](int x, int y) { return int(px[std::size_t(y * 16 + x)] >> 16 & 255); };
    // The centre keeps the white; each corner is dark; mirrored quadrants
    // agree.
    EXPECT_EQ(red(7, 7), 255);
    EXPECT_EQ(red(8, 8), 255);
    EXPECT_LT(red(0, 0), 64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(red(x, y), red(15 - x, y), 2) << x << "," << y;
            EXPECT_NEAR(red(x, y), red(x, 15 - y), 2) << x << "," << y;
            EXPECT_NEAR(red(x, y), red(15 - x, 15 - y), 2) << x << "," << y;
        }
    // A pixel centre's texel (linear filtering smooths by at most a step):
    // pixel (0, 0) samples near texel (4, 4) of the quadrant's 8 pixels.
    int const want = 255 - GWLAB::VignetteAlpha(4, 4, 0.9f, 1.1f, 0, 255);
    EXPECT_NEAR(red(0, 0), want, 24);
    t->Release();  // the reference taken for the drawing
}

// With its switch on, the frame's post-effect application draws the
// vignette over the picture from the drawer's own texture; SGR_setVignette
// remakes it (a wider inner radius leaves the corners lighter) and answers
// false while no drawer is installed.
TEST_F(PostGl, PostFxApplicationDrawsTheVignetteWhileItsSwitchIsOn)
{
    EXPECT_FALSE(GWLAB::SGR_setVignette(0.9f, 1.1f, 0, 255));
    GWLAB::InstallPostFxDrawer();
    auto corner = [](bool on) {
        GWLAB::SGR_setVignetteSwitch(on);
        SGR_setClearColour(1, 1, 1);
        SGR_beginFrame(true);
        GWLAB::SGR_applyPostFxParams();
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        SGR_endFrame();
        EXPECT_EQ(px.size(), 256u);
        if (px.size() != 256u)
            return std::pair<int, int>{-1, -1};
        return std::pair<int, int>{int(px[0] >> 16 & 255), int(px[7 * 16 + 7] >> 16 & 255)};
    };
    auto const off = corner(false);
    EXPECT_EQ(off.first, 255);
    auto const on = corner(true);
    EXPECT_LT(on.first, 64);
    EXPECT_EQ(on.second, 255);
    EXPECT_TRUE(GWLAB::SGR_setVignette(1.3f, 1.5f, 0, 255));
    auto const wide = corner(true);
    EXPECT_GT(wide.first, on.first);
    GWLAB::SGR_setVignetteSwitch(false);
    GWLAB::ReleasePostFxDrawer();
    SGR_clearTextures();
}

// Three frames captured at interval 0: three bitmaps that Pillow and
// ImageMagick read back equal to the frames held.
TEST_F(PostGl, ThreeFrameCaptureReadBackByPillow)
{
    FrameCapture& c = SGR_getFrameCapture();
    CaptureInit(c, 8, 8, 3, 0, "match");
    ASSERT_TRUE(c.enabled);
    float const colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0.25f, 0.5f, 1}};
    for (int f = 0; f < 3; ++f) {
        SGR_setClearColour(colours[f][0], colours[f][1], colours[f][2]);
        GreyScene();
        SGR_setClearColour(colours[f][0], colours[f][1], colours[f][2]);
        GWGL::View* v = SGR_currentView();
        v->Clear(D3DCLEAR_TARGET);
        SGR_setColour(0xff000000u | std::uint32_t(f * 60) << 8);
        SGR_beginPrimitive(2);
        SGR_vertex(0, 0, 0, 1);
        SGR_vertex(16, 0, 0, 1);
        SGR_vertex(0, 8, 0, 1);
        SGR_endPrimitive();
        ASSERT_TRUE(CaptureDue(c, std::uint32_t(1000 + f)));
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        ASSERT_TRUE(CaptureAdd(c, px.data(), 64, 16, 16));
        SGR_endFrame();
    }
    std::vector<std::uint8_t> const held(c.buffer.get() + 54, c.buffer.get() + 54 + 3 * 8 * 8 * 4);
    std::filesystem::path const dir = std::filesystem::temp_directory_path() / ("ob2-capture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(CaptureWrite(c, dir.string().c_str()), 3);
    std::string const script = (dir / "read.py").string();
    std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                             "for k in range(3):\n"
                             "    name = '%s/match_%d.bmp' % (sys.argv[1], k)\n"
                             "    raw = open(name, 'rb').read()\n"
                             "    assert raw[:2] == b'BM' and int.from_bytes(raw[28:30], 'little') == 32, name\n"
                             "    im = Image.open(name)\n"
                             "    assert im.size == (8, 8), im.size\n"
                             "    im = im.convert('RGB')\n"
                             "    out = bytearray()\n"
                             "    for y in range(8):\n"
                             "        for x in range(8):\n"
                             "            r, g, b = im.getpixel((x, y))\n"
                             "            out += bytes((b, g, r))\n"
                             "    open('%s/rgb_%d' % (sys.argv[1], k), 'wb').write(out)\n";
    ChildEnd const end = RunProgram({"/usr/bin/python3", script, dir.string()});
    ASSERT_TRUE(end.exited && end.code == 0) << "Pillow refused the bitmaps";
    for (int k = 0; k < 3; ++k) {
        std::ifstream f(dir / ("rgb_" + std::to_string(k)), std::ios::binary);
        std::vector<std::uint8_t> rgb((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(rgb.size(), 8u * 8u * 3u);
        // The buffer holds rows top first and the file bottom-up, so
        // Pillow's top row is the frame's top row.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(rgb[std::size_t((y * 8 + x) * 3 + ch)],
                              held[std::size_t(k * 256 + (y * 8 + x) * 4 + ch)])
                        << "frame " << k << " pixel " << x << "," << y;
    }
    // ImageMagick agrees on size and depth.
    std::string const out = (dir / "identify.txt").string();
    std::ofstream(dir / "id.sh") << "identify -format '%w %h %z\\n' \"$1\" > \"$2\"\n";
    ChildEnd const id = RunProgram({"/bin/sh", (dir / "id.sh").string(), (dir / "match_2.bmp").string(), out});
    ASSERT_TRUE(id.exited && id.code == 0);
    std::ifstream idf(out);
    std::string line;
    std::getline(idf, line);
    EXPECT_EQ(line, "8 8 8");
    std::filesystem::remove_all(dir);
}

TEST(Capture, HugeRequestsAreRefused)
{
    FrameCapture c;
    struct Case {
        int width, height, frames;
        bool enabled;
    } const cases[] = {{8, 8, 3, true},
                       {0x7fffffff, 0x7fffffff, 0x7fffffff, false},
                       {65536, 65536, 65536, false},
                       {4096, 4096, 9, false},  // 576 MiB
                       {4096, 4096, 8, false},  // 512 MiB and the header
                       {2048, 2048, 8, true},
                       {8, 8, 0, false}};
    for (Case const& k : cases) {
        CaptureInit(c, k.width, k.height, k.frames, 0, "x");
        EXPECT_EQ(c.enabled, k.enabled) << k.width << " " << k.frames;
        CaptureDiscard(c);
    }
}

// Depth of field's pass: off at strength 0; on, its object made once with
// the constants of the state and the camera scheme.
TEST_F(PostGl, DepthOfFieldOnAndOff)
{
    GreyScene();
    std::vector<std::uint32_t> const scene = ReadBackBuffer();
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_renderDepthOfField(0, false);  // strength 0: off
    EXPECT_EQ(GWLAB::SGR_depthOfFieldObject(), nullptr);
    EXPECT_EQ(ReadBackBuffer(), scene);

    GWLAB::SGR_dof().strength = 1;
    GWLAB::SGR_dofFog() = GWLAB::DofFog{0.25f, 0.5f, {1, 0, 0}};
    GWLAB::SGR_renderDepthOfField(0, false);
    GWLAB::cSGR_DepthOfField* dof = GWLAB::SGR_depthOfFieldObject();
    ASSERT_NE(dof, nullptr);
    ASSERT_NE(dof->ColourCopy(), nullptr);
    EXPECT_FLOAT_EQ(dof->Constant(0, 0), 1.0f / 16);
    EXPECT_FLOAT_EQ(dof->Constant(2, 1), -1.0f / 16);
    EXPECT_FLOAT_EQ(dof->Constant(4, 0), 1000.0f / 9000);  // both sharp-zone values 1000
    EXPECT_FLOAT_EQ(dof->Constant(5, 0), 1000.0f / 9000);
    EXPECT_FLOAT_EQ(dof->Constant(6, 0), 2.5f);
    EXPECT_FLOAT_EQ(dof->Constant(7, 0), 3.5f);
    EXPECT_FLOAT_EQ(dof->Constant(8, 0), 0.0f) << "no depth target: no blur";
    EXPECT_FLOAT_EQ(dof->Constant(10, 0), 0.0f) << "no depth target: no fog";
    ASSERT_TRUE(dof->CreateDepthTarget());
    GWLAB::SGR_renderDepthOfField(0, false);
    EXPECT_FLOAT_EQ(dof->Constant(8, 0), 1.0f);
    EXPECT_FLOAT_EQ(dof->Constant(9, 0), 0.25f);
    EXPECT_FLOAT_EQ(dof->Constant(10, 0), 0.5f);
    EXPECT_FLOAT_EQ(dof->Constant(11, 0), 1.0f);
    EXPECT_FLOAT_EQ(dof->Constant(12, 0), 0.0f);
    GWLAB::SGR_dof().fileValues[6] = 0.75f;
    GWLAB::SGR_renderDepthOfField(23, true);
    EXPECT_EQ(GWLAB::SGR_depthOfFieldObject(), dof) << "made once";
    EXPECT_FLOAT_EQ(dof->Constant(7, 0), 0.75f) << "camera scheme 23";
    EXPECT_FLOAT_EQ(GWLAB::SGR_dof().fileValues[5], 3.5f) << "its own far strength kept";
    EXPECT_FLOAT_EQ(dof->Constant(8, 0), 1.0f / 1.5f);
    ASSERT_TRUE(dof->CreateDepthTarget());
    EXPECT_NE(dof->DepthTarget(), nullptr);
    dof->UnbindDepthTarget();
    SGR_endFrame();
    // The frame core's object deletion (a match's end) takes the object.
    SGR_deleteObjects();
    EXPECT_EQ(GWLAB::SGR_depthOfFieldObject(), nullptr);
}

// The scene's screen-effect node hooks depth of field into the frame core:
// while it is on a frame begins with the "highwithz" programs and the depth
// target as render target 1; the pass takes the target off once depth of
// field is off, and without the node a frame binds nothing.
TEST_F(PostGl, TheScreenEffectNodeBindsTheDepthTargetAtFrameStart)
{
    SETTINGS_setInt("PCSHADERQUALITY", 0);
    GWLAB::RegisterLookNodes();
    std::unique_ptr<GWLAB::SceneObjectNode> node(GWLAB::CreateNode("Screenfx()"));
    ASSERT_NE(node, nullptr);
    node->PostLoad();
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = 1;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    auto second = [&holder] {
        IDirect3DSurface9* s = nullptr;
        if (holder.GetRenderTarget(1, &s) != D3D_OK)
            return static_cast<IDirect3DSurface9*>(nullptr);
        if (s)
            s->Release();  // the device keeps its own reference while bound
        return s;
    };
    GreyScene();
    EXPECT_STREQ(GWGL::CurrentShaderVariant(), "highwithz");
    GWLAB::cSGR_DepthOfField* dof = GWLAB::SGR_depthOfFieldObject();
    ASSERT_NE(dof, nullptr);
    ASSERT_NE(second(), nullptr);
    // The bound target is the object's: marked through target 0, it reads
    // back marked as target 1, and the scene's triangle drawn again (fixed
    // pipeline, no second output) leaves it so.
    IDirect3DSurface9* back = nullptr;
    holder.GetRenderTarget(0, &back);
    ASSERT_TRUE(GWGL::SetRenderTarget(0, dof->DepthTarget()));
    holder.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff123456u, 1.0f, 0);
    holder.SetRenderTarget(0, back);
    back->Release();
    SGR_beginPrimitive(2);
    SGR_vertex(0, 0, 0, 1);
    SGR_vertex(16, 0, 0, 1);
    SGR_vertex(0, 16, 0, 1);
    SGR_endPrimitive();
    EXPECT_EQ(ReadBackBuffer()[1 * 16 + 1] & 0xffffffu, 0xffffffu) << "the triangle drawn";
    std::vector<std::uint32_t> const marked = ReadSurfacePixels(second());
    ASSERT_EQ(marked.size(), 16u * 16u);
    EXPECT_TRUE(Uniform(marked, 0xff123456u));
    // The screen-effect pass outside a replay or a cut scene turns depth of
    // field off: the target comes off with it.
    node->Render();
    EXPECT_EQ(GWLAB::SGR_dof().strength, 0.0f);
    EXPECT_EQ(second(), nullptr);
    SGR_endFrame();

    node->Release();
    GWLAB::SGR_dof().strength = 1;
    GreyScene();
    EXPECT_STREQ(GWGL::CurrentShaderVariant(), "default");
    EXPECT_EQ(second(), nullptr);
    SGR_endFrame();
    GWLAB::SGR_destroyDepthOfField();
}

TEST_F(PostGl, OverlayAddsItsColour)
{
    struct Case {
        bool enabled;
        std::uint8_t a;
        int grey;  // the grey pixel after the overlay
    } const cases[] = {{false, 50, 128}, {true, 50, 128 + 50}, {true, 8, 128}};  // alpha 8 fails the test
    for (Case const& c : cases) {
        GreyScene();
        GWLAB::SetOverlayColour(c.a, 255, 255, 255);
        GWLAB::SetOverlayEnabled(c.enabled);
        EXPECT_EQ(GWLAB::DrawOverlay(16, 16), c.enabled);
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        SGR_endFrame();
        ASSERT_EQ(px.size(), 256u);
        EXPECT_NEAR(int(px[14 * 16 + 14] & 255), c.grey, 1) << int(c.a);
        EXPECT_EQ(px[1 * 16 + 1] & 0xffffffu, 0xffffffu) << "white stays white";
    }
    GWLAB::SetOverlayEnabled(false);
}

namespace {

// The soft-shadow batch from a camera 100 above the centre spot looking
// straight down: a quad of alpha 128 darkens the grey to half, outside it
// the grey stays; the batch holds 156 quads and draws them in one call.
TEST_F(PostGl, SoftShadowBatchDarkensThePitchUnderItsQuads)
{
    GWLAB::ReleaseSoftShadowTexture();
    SGR_setClearColour(0.5f, 0.5f, 0.5f);
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_setPerspective(60, 1, 1000);
    float const view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -100, 1};
    SGR_setViewMatrix(view);
    SGR_beginFrame(true);
    SGR_updateProjection();
    GWLAB::ClearSoftShadowBatch();
    float const a[2] = {-20, -20}, b[2] = {20, -20}, c[2] = {-20, 20}, d[2] = {20, 20};
    ASSERT_TRUE(GWLAB::AddSoftShadowQuad(a, b, c, d, 128));
    EXPECT_EQ(GWLAB::DrawSoftShadowBatch(), 2);
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    SGR_endFrame();
    ASSERT_EQ(px.size(), 16u * 16u);
    auto grey = [](std::uint32_t p) { return int(p >> 8 & 255); };
    EXPECT_NEAR(grey(px[8 * 16 + 8]), 64, 3) << "half of the grey under alpha 128";
    EXPECT_NEAR(grey(px[0]), 128, 2) << "outside the quad";
    EXPECT_EQ(px[8 * 16 + 8] & 0xffffffu, px[8 * 16 + 7] & 0xffffffu);

    // 157 quads: the last is dropped, the rest go in one draw.
    GWLAB::ClearSoftShadowBatch();
    for (int i = 0; i < GWLAB::kSoftShadowQuads + 1; ++i)
        GWLAB::AddSoftShadowQuad(a, b, c, d, 10);
    EXPECT_EQ(GWLAB::TheSoftShadowBatch().dropped, 1);
    SGR_beginFrame(true);
    GWGL::ResetFrameCounters();
    EXPECT_EQ(GWLAB::DrawSoftShadowBatch(), 2 * GWLAB::kSoftShadowQuads);
    EXPECT_EQ(GWGL::GetDrawCounters().drawCalls, 1u);
    SGR_endFrame();
    GWLAB::ClearSoftShadowBatch();
}

// The player drawing's two projections: the scene's with the depth test
// less-or-equal, the screen's in pixels with the test always passing.
TEST_F(PostGl, SceneAndScreenProjectionsSetTheirDepthTests)
{
    GWLAB::UseScreenProjection();
    EXPECT_EQ(SGR_getProjectionMode(), kSGRPixelProjection);
    EXPECT_EQ(SGR_immediateStates().zFunc, D3DCMP_ALWAYS);
    GWLAB::UseSceneProjection();
    EXPECT_EQ(SGR_getProjectionMode(), kSGRPerspectiveProjection);
    EXPECT_EQ(SGR_immediateStates().zFunc, D3DCMP_LESSEQUAL);
}

}  // namespace

namespace {

// Depth of field with nothing in its depth target draws the screen copy
// back in place: the white upper-left triangle stays where it was (the
// program reads the quad's coordinate sets at their offsets).
TEST_F(PostGl, DepthOfFieldDrawsTheCopyInPlace)
{
    GreyScene();
    std::vector<std::uint32_t> const scene = ReadBackBuffer();
    ASSERT_EQ(scene.size(), 16u * 16u);
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = 1;
    GWLAB::SGR_dofFog() = GWLAB::DofFog{0.25f, 0.5f, {1, 0, 0}};
    unsigned const glErrors = D3D9TestGlErrorCount();
    GWLAB::SGR_renderDepthOfField(0, false);
    EXPECT_EQ(D3D9TestGlErrorCount(), glErrors);
    std::vector<std::uint32_t> const after = ReadBackBuffer();

    // A depth target of all 1.0 (far away): the fog colour at its strength
    // 0.5 over the copy.
    GreyScene();
    GWLAB::cSGR_DepthOfField* dof = GWLAB::SGR_depthOfFieldObject();
    ASSERT_NE(dof, nullptr);
    ASSERT_TRUE(dof->CreateDepthTarget());
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    holder.GetRenderTarget(0, &back);
    ASSERT_TRUE(GWGL::SetRenderTarget(0, dof->DepthTarget()));
    holder.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    holder.SetRenderTarget(0, back);
    back->Release();
    GWLAB::SGR_renderDepthOfField(0, false);
    std::vector<std::uint32_t> const far = ReadBackBuffer();
    SGR_endFrame();
    GWLAB::SGR_destroyDepthOfField();
    ASSERT_EQ(far.size(), scene.size());
    auto channel = [](std::uint32_t p, int shift) { return int(p >> shift & 255); };
    // White: (255 + 255) / 2 red, 255 / 2 green; grey: (128 + 255) / 2 red.
    EXPECT_NEAR(channel(far[1 * 16 + 1], 16), 255, 2);
    EXPECT_NEAR(channel(far[1 * 16 + 1], 8), 128, 2);
    EXPECT_NEAR(channel(far[14 * 16 + 14], 16), 191, 2);
    EXPECT_NEAR(channel(far[14 * 16 + 14], 8), 64, 2);
    ASSERT_EQ(after.size(), scene.size());
    int differ = 0;
    for (std::size_t i = 0; i < scene.size(); ++i)
        for (int shift : {0, 8, 16})
            differ += std::abs(int(scene[i] >> shift & 255) - int(after[i] >> shift & 255)) > 2;
    EXPECT_EQ(differ, 0);
    for (int y = 0; y < 16 && differ; ++y) {
        std::string a, b;
        for (int x = 0; x < 16; ++x) {
            a += (scene[std::size_t(y * 16 + x)] & 255) > 200 ? '#' : '.';
            b += (after[std::size_t(y * 16 + x)] & 255) > 200 ? '#' : (after[std::size_t(y * 16 + x)] & 255) > 100 ? '.' : 'o';
        }
        std::printf("%s  %s\n", a.c_str(), b.c_str());
    }
    EXPECT_EQ(after[1 * 16 + 1] & 0xffffffu, 0xffffffu) << "upper left: the white triangle";
    EXPECT_EQ(after[14 * 16 + 14] & 0xffffffu, scene[14 * 16 + 14] & 0xffffffu) << "lower right: grey";
}

}  // namespace

namespace {

// The colour correction over the grey scene with its white triangle:
// brightness 128 with offsets 0.5 is the identity and still draws; half
// brightness with a red offset of +0.25 gives r / 2 + 0.25 and g / 2; all
// zeros draw nothing.
TEST_F(PostGl, ColourCorrectionDrawsTheBackBufferThroughItsMatrix)
{
    ASSERT_NE(GWLAB::GetBufferManager(), nullptr) << "the frame core's";
    GreyScene();
    std::vector<std::uint32_t> const scene = ReadBackBuffer();
    GWLAB::GeoPrim_PostFX* prim = GWLAB::InitColourCorrection(16, 16);
    ASSERT_NE(prim, nullptr);
    auto channel = [](std::uint32_t p, int shift) { return int(p >> shift & 255); };
    struct Case {
        char const* name;
        GWLAB::ColourCorrection settings;
        bool drawn;
        int whiteRed, whiteGreen, greyRed, greyGreen;
    } const cases[] = {
        {"identity", {128, 0, 0, {0.5f, 0.5f, 0.5f}, {0.3f, 0.59f, 0.11f}}, true, 255, 255, 128, 128},
        {"half brightness, red offset", {64, 0, 0, {0.75f, 0.5f, 0.5f}, {0.3f, 0.59f, 0.11f}}, true, 191, 128, 128, 64},
        {"all zeros", {0, 0, 0, {0, 0, 0}, {0, 0, 0}}, false, 255, 255, 128, 128},
    };
    for (Case const& c : cases) {
        GreyScene();
        EXPECT_EQ(GWLAB::RunColourCorrection(prim, c.settings, true), c.drawn) << c.name;
        std::vector<std::uint32_t> const px = ReadBackBuffer();
        SGR_endFrame();
        ASSERT_EQ(px.size(), scene.size());
        EXPECT_NEAR(channel(px[1 * 16 + 1], 16), c.whiteRed, 2) << c.name;
        EXPECT_NEAR(channel(px[1 * 16 + 1], 8), c.whiteGreen, 2) << c.name;
        EXPECT_NEAR(channel(px[14 * 16 + 14], 16), c.greyRed, 2) << c.name;
        EXPECT_NEAR(channel(px[14 * 16 + 14], 8), c.greyGreen, 2) << c.name;
        // Pixel for pixel in place: the triangle's edge stays where it was.
        EXPECT_EQ(channel(px[0 * 16 + 14], 8) > channel(px[0 * 16 + 15], 8), true) << c.name;
    }
    EXPECT_EQ(GWLAB::TheColourCorrection().runs, 2);
    // Post effects switched off: no draw.
    GreyScene();
    EXPECT_FALSE(GWLAB::RunColourCorrection(prim, cases[1].settings, false));
    SGR_endFrame();
    GWLAB::DestroyColourCorrection(prim);
    EXPECT_EQ(prim, nullptr);
}

}  // namespace

namespace {

// The grab: the 16 x 16 screen scaled into 256 x 256; the white triangle
// over its upper-left half lands in the grab's upper-left half. Another
// format than the screen's gives none.
TEST_F(PostGl, GrabScreenScalesTheBackBufferInto256)
{
    GreyScene();
    GWGL::RenderContext* screen = SGR_getScreenContext();
    ASSERT_NE(screen, nullptr);
    D3DFORMAT const format = screen->Extension()->GetBackBufferFormat();
    GWLAB::InstallGrabHooks();
    EXPECT_EQ(SGR_grabScreen(int(format)), 1);
    GWGL::TextureHandle* grab = GWLAB::GrabTexture();
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->resource->width, 256);
    std::vector<std::uint32_t> const px = ReadTarget(grab);
    ASSERT_EQ(px.size(), 256u * 256u);
    EXPECT_EQ(px[8 * 256 + 8] & 0xffffffu, 0xffffffu) << "upper left: white";
    EXPECT_NEAR(int(px[248 * 256 + 248] >> 8 & 255), 128, 2) << "lower right: grey";
    EXPECT_EQ(GWLAB::GrabScreen(format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8), nullptr);
    EXPECT_EQ(GWLAB::GrabTexture(), nullptr);
    SGR_endFrame();
    EXPECT_NE(GWLAB::GrabScreen(format), nullptr);
    SGR_releaseCapture();
    EXPECT_EQ(GWLAB::GrabTexture(), nullptr) << "released with the frame core's capture";
    SGR_setCaptureHooks({});
}

}  // namespace

namespace {

// The player-shadow target nodes: between them the screen copy is render
// target 0, cleared to white; after them the screen's target is back.
TEST_F(PostGl, PlayerShadowNodesDrawIntoTheScreenCopy)
{
    GWLAB::RegisterLookNodes();
    std::unique_ptr<GWLAB::SceneObjectNode> pre(GWLAB::CreateNode("PlayerShadowPreRender()"));
    std::unique_ptr<GWLAB::SceneObjectNode> after(GWLAB::CreateNode("PlayerShadowAftRender()"));
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(after, nullptr);
    GreyScene();
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* screen = nullptr;
    holder.GetRenderTarget(0, &screen);
    ASSERT_NE(screen, nullptr);
    GWGL::SaveShaderVariant();
    pre->Render();
    GWGL::TextureHandle* copy = GWLAB::fingrass_screenCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Uniform(ReadTarget(copy), 0xFFFFFFFFu)) << "cleared to white";
    // What is drawn now goes into the copy, not onto the screen.
    holder.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    EXPECT_TRUE(Uniform(ReadTarget(copy), 0xFFFF0000u));
    GWGL::SetShaderVariant("ShadowRender");
    after->Render();
    IDirect3DSurface9* now = nullptr;
    holder.GetRenderTarget(0, &now);
    EXPECT_EQ(now, screen) << "the screen's target is back";
    if (now)
        now->Release();
    screen->Release();
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.back() & 0xffffffu, 0x808080u) << "the screen kept its grey";
    EXPECT_STREQ(GWGL::CurrentShaderVariant(), "default") << "the saved variant again";
    SGR_endFrame();
    GWLAB::fingrass_releaseScreenCopy();
}

// The stadium shadow: nothing without its model; with it, drawn with the
// "ShadowRender" variant, which is left again.
TEST_F(PostGl, StadiumShadowDrawsWithItsVariant)
{
    EXPECT_FALSE(GWLAB::DrawStadiumShadow());
    GWLAB::SceneObjectNode shadow("stadium_shadow()");
    GWLAB::TheStadiumShadow().model = &shadow;
    GWGL::SetShaderVariant("default");
    EXPECT_TRUE(GWLAB::DrawStadiumShadow());
    EXPECT_STREQ(GWGL::CurrentShaderVariant(), "default");
    GWLAB::ForgetStadiumShadow();
    EXPECT_FALSE(GWLAB::DrawStadiumShadow());
    // The clear colour when the sky is off, by lighting condition.
    struct Case {
        int lighting;
        float r, b;
    } const cases[] = {{0, 0.6f, 0.62f}, {2, 0.6f, 0.62f}, {1, 0.6f, 1.0f}, {3, 0.1f, 0.15f}, {5, 0.1f, 0.15f}, {4, 0.3f, 0.5f}};
    for (Case const& c : cases) {
        float colour[3];
        GWLAB::StadiumClearColour(c.lighting, colour);
        EXPECT_FLOAT_EQ(colour[0], c.r) << c.lighting;
        EXPECT_FLOAT_EQ(colour[2], c.b) << c.lighting;
    }
}

// A 2 x 2 texture of one colour (null when the device refuses it).
IDirect3DTexture9* FlatTexture(std::uint32_t argb)
{
    IDirect3DTexture9* t = nullptr;
    if (GWGL::GetDeviceHolder().CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr) != D3D_OK)
        return nullptr;
    D3DLOCKED_RECT lr;
    if (t->LockRect(0, &lr, nullptr, 0) != D3D_OK) {
        t->Release();
        return nullptr;
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = argb;
    t->UnlockRect(0);
    return t;
}

IDirect3DTexture9* WhiteTexture() { return FlatTexture(0xffffffffu); }

// A clip-texture model's quad over the whole screen in one colour, as a
// mesh file holds it, packed the way the model's stream is, and drawn.
HRESULT DrawClipTextureQuad(std::uint32_t colour)
{
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    } quad[6] = {{-1, -1, 0.5f, colour, 0, 1}, {1, -1, 0.5f, colour, 1, 1}, {-1, 1, 0.5f, colour, 0, 0},
                 {1, -1, 0.5f, colour, 1, 1},  {1, 1, 0.5f, colour, 1, 0},  {-1, 1, 0.5f, colour, 0, 0}};
    GWLAB::StreamDesc stream {quad, sizeof quad, sizeof quad[0]};
    if (GWLAB::StreamPacker* packer = GWLAB::GetStreamPacker())
        packer->Pack("ClipTextureNodepthwrite", stream, 0);
    return GWGL::GetDeviceHolder().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, UINT(stream.stride));
}

// A program's default variant bound as the device layer binds it, drawing
// clip coordinates (an identity matrix) with no culling, depth or blending.
void BindForClipSpace(GWGL::ShaderProgram* p)
{
    p->AcquireVertex(false);
    p->AcquirePixel(false);
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    h.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    h.SetRenderState(D3DRS_ZENABLE, FALSE);
    h.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GWGL::SetVertexShaderConstants(0, identity, 4);
    GWGL::VertexProgram binding {p, nullptr};
    GWGL::BindVertexProgram(&binding);
    GWGL::BindPixelProgram(p->CurrentPixelShader());
}

// A clip-texture model drawn after the stadium shadow in the same frame is
// still opaque: the shadow pass's pixel constant 23 (which fades that
// program's alpha) does not stay behind for later nodes.
TEST_F(PostGl, ClipTextureModelAfterTheStadiumShadowIsOpaque)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("ClipTextureNodepthwrite");
    ASSERT_NE(p, nullptr);
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    IDirect3DTexture9* t = WhiteTexture();
    ASSERT_NE(t, nullptr);

    GWLAB::SceneObjectNode shadow("stadium_shadow()");
    GWLAB::TheStadiumShadow().model = &shadow;
    GWGL::SetShaderVariant("default");
    // What the node before the shadow left in the register comes back.
    float const before[4] = {0.25f, 0, 0, 0};
    GWGL::SetPixelShaderConstants(23, before, 1);
    SGR_setClearColour(1, 0, 0);
    SGR_beginFrame(true);
    ASSERT_TRUE(GWLAB::DrawStadiumShadow());
    float after[4] = {};
    h.Device()->GetPixelShaderConstantF(23, after, 1);
    EXPECT_FLOAT_EQ(after[0], 0.25f);
    float const none[4] = {};
    GWGL::SetPixelShaderConstants(23, none, 1);
    ASSERT_TRUE(GWLAB::DrawStadiumShadow());
    GWLAB::ForgetStadiumShadow();

    BindForClipSpace(p);
    // The stadium's row of the model-state table: alpha test at 4 or more.
    h.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    h.SetRenderState(D3DRS_ALPHAREF, 4);
    h.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    h.SetTexture(0, t);
    EXPECT_EQ(DrawClipTextureQuad(0xff20c040u), D3D_OK);
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    h.SetTexture(0, nullptr);
    h.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    GWGL::UnbindPixelShader();
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
    SGR_endFrame();
    t->Release();
    ASSERT_EQ(px.size(), 256u);
    int shown = 0;
    for (std::uint32_t c : px)
        shown += (c & 0xffffffu) == 0x20c040u;
    EXPECT_EQ(shown, 256) << "pixels showing the model's colour";
}

// The middle pixel of a mid-grey screen after a quad of a texture of half
// alpha drawn with "ClipTextureNodepthwrite" in a variant, blended as the
// stadium's shadow model is, with register 23 at 1 and the object colour
// black.
std::uint32_t ShadowModelOverGrey(char const* variant)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("ClipTextureNodepthwrite");
    if (!p)
        return 0;
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    IDirect3DTexture9* t = FlatTexture(0x80ffffffu);
    if (!t)
        return 0;
    SGR_setClearColour(0.5f, 0.5f, 0.5f);
    SGR_beginFrame(true);
    GWGL::SetShaderVariant(variant);
    BindForClipSpace(p);
    h.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    h.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    h.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    h.SetTexture(0, t);
    float const strength[4] = {1.0f, 0, 0, 0};
    GWGL::SetPixelShaderConstants(23, strength, 1);
    float const objectColour[4] = {0, 0, 0, 1.0f};
    GWGL::SetPixelShaderConstants(0, objectColour, 1);
    DrawClipTextureQuad(0xffffffffu);
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    h.SetTexture(0, nullptr);
    h.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    GWGL::UnbindPixelShader();
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
    SGR_endFrame();
    float const none[4] = {};
    GWGL::SetPixelShaderConstants(23, none, 1);
    GWGL::SetShaderVariant("default");
    t->Release();
    return px.size() == 256u ? px[8 * 16 + 8] & 0xffffffu : 0;
}

void ExpectGrey(std::uint32_t colour, int level)
{
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int(colour >> shift & 255), level, 2) << std::hex << colour;
}

// The stadium shadow's pass draws its model as shade: in the "ShadowRender"
// variant with the pass's register 23 at 1, a texture of half alpha over
// the grey screen leaves it half as bright, in the object colour (black);
// the model's own (white) texture does not show.
TEST_F(PostGl, TheShadowVariantShadesWithTheTexturesAlpha)
{
    ExpectGrey(ShadowModelOverGrey("ShadowRender"), 0x40);
}

// The default variant draws the model's texture and reads nothing of
// register 23 (it stays opaque where its texture is).
TEST_F(PostGl, TheDefaultVariantDrawsTheTextureWhateverRegister23Holds)
{
    ExpectGrey(ShadowModelOverGrey("default"), 0xc0);
}

// The pitch reads the players' shadows from the screen copy on stage 4 at
// its own pixel (a copy dark in its upper half darkens the pitch's upper
// half), adds nothing of constant 18 (the grass's, not a pitch tint), and
// without a copy bound it is drawn unshaded.
TEST_F(PostGl, PitchTakesThePlayersShadowsFromTheScreenCopy)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("PitchLitMow");
    ASSERT_NE(p, nullptr);
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    IDirect3DTexture9* white = WhiteTexture();
    ASSERT_NE(white, nullptr);
    IDirect3DTexture9* copy = nullptr;
    ASSERT_EQ(h.CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &copy, nullptr), D3D_OK);
    IDirect3DSurface9* copySurface = nullptr;
    ASSERT_EQ(copy->GetSurfaceLevel(0, &copySurface), D3D_OK);

    SGR_setClearColour(1, 0, 0);
    SGR_beginFrame(true);
    IDirect3DSurface9* screenTarget = nullptr;
    ASSERT_EQ(h.GetRenderTarget(0, &screenTarget), D3D_OK);
    ASSERT_EQ(h.Device()->SetRenderTarget(0, copySurface), D3D_OK);
    h.Clear(0, nullptr, D3DCLEAR_TARGET, 0xffffffffu, 1.0f, 0);
    RECT const upper = {0, 0, 16, 8};
    h.Clear(1, &upper, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    ASSERT_EQ(h.Device()->SetRenderTarget(0, screenTarget), D3D_OK);
    screenTarget->Release();

    BindForClipSpace(p);
    h.SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    float const bright[4] = {1, 1, 1, 1};
    GWGL::SetPixelShaderConstants(18, bright, 1);
    h.SetTexture(0, white);
    auto draw = [&] {
        struct Vertex {
            float x, y, z;
            std::uint32_t colour;
            float uv[6];
        } quad[6] = {{-1, -1, 0.5f, 0xff20c040u, {0, 1, 0, 1, 0, 1}}, {1, -1, 0.5f, 0xff20c040u, {1, 1, 1, 1, 1, 1}},
                     {-1, 1, 0.5f, 0xff20c040u, {0, 0, 0, 0, 0, 0}},  {1, -1, 0.5f, 0xff20c040u, {1, 1, 1, 1, 1, 1}},
                     {1, 1, 0.5f, 0xff20c040u, {1, 0, 1, 0, 1, 0}},   {-1, 1, 0.5f, 0xff20c040u, {0, 0, 0, 0, 0, 0}}};
        GWLAB::StreamDesc stream {quad, sizeof quad, sizeof quad[0]};
        if (GWLAB::StreamPacker* packer = GWLAB::GetStreamPacker())
            packer->Pack("PitchLitMow", stream, 0);
        EXPECT_EQ(h.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, UINT(stream.stride)), D3D_OK);
        return ReadBackBuffer();
    };
    h.SetTexture(4, copy);
    std::vector<std::uint32_t> const shaded = draw();
    h.SetTexture(4, nullptr);
    std::vector<std::uint32_t> const plain = draw();
    h.SetTexture(0, nullptr);
    GWGL::UnbindPixelShader();
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
    SGR_endFrame();
    copySurface->Release();
    copy->Release();
    white->Release();

    ASSERT_EQ(shaded.size(), 256u);
    ASSERT_EQ(plain.size(), 256u);
    int dark = 0, lit = 0, unshaded = 0;
    for (int i = 0; i < 256; ++i) {
        std::uint32_t const want = i < 128 ? 0u : 0x20c040u;
        (i < 128 ? dark : lit) += (shaded[std::size_t(i)] & 0xffffffu) == want;
        unshaded += (plain[std::size_t(i)] & 0xffffffu) == 0x20c040u;
    }
    EXPECT_EQ(dark, 128) << "the upper half under the copy's shadow";
    EXPECT_EQ(lit, 128) << "the lower half in the pitch's own colour";
    EXPECT_EQ(unshaded, 256) << "no copy bound";
}

}  // namespace

namespace {

// Post effects across a lost device: the colour correction's copy, the
// depth of field's copy and the grab are render targets made again by the
// reset, and the passes draw as before it.
TEST_F(PostGl, PostEffectsComeBackAfterALostDevice)
{
    ASSERT_NE(GWLAB::GetBufferManager(), nullptr) << "the frame core's";
    GWLAB::GeoPrim_PostFX* prim = GWLAB::InitColourCorrection(16, 16);
    ASSERT_NE(prim, nullptr);
    GWLAB::ColourCorrection const half{64, 0, 0, {0.75f, 0.5f, 0.5f}, {0.3f, 0.59f, 0.11f}};
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = 1;
    GWLAB::SGR_dofFog() = GWLAB::DofFog{0.25f, 0.5f, {1, 0, 0}};
    D3DFORMAT const format = SGR_getScreenContext()->Extension()->GetBackBufferFormat();
    auto frame = [&] {
        GreyScene();
        GWLAB::SGR_renderDepthOfField(0, false);
        EXPECT_TRUE(GWLAB::RunColourCorrection(prim, half, true));
        EXPECT_NE(GWLAB::GrabScreen(format), nullptr);
        std::vector<std::uint32_t> px = ReadBackBuffer();
        SGR_endFrame();
        return px;
    };
    std::vector<std::uint32_t> const before = frame();
    ASSERT_EQ(before.size(), 16u * 16u);
    EXPECT_NEAR(int(before[14 * 16 + 14] >> 8 & 255), 64, 2) << "half green over the grey";
    SGR_beginFrame(true);
    D3D9TestSetDeviceLost(true);
    SGR_endFrame();
    D3D9TestSetDeviceLost(false);
    SGR_beginFrame(true);
    SGR_endFrame();
    ASSERT_NE(prim->texture, nullptr);
    ASSERT_NE(GWLAB::GrabTexture(), nullptr);
    EXPECT_NE(GWLAB::GrabTexture()->resource->texture, nullptr);
    EXPECT_NE(GWLAB::SGR_depthOfFieldObject()->ColourCopy()->resource->texture, nullptr);
    EXPECT_NE(prim->texture->resource->texture, nullptr) << "made again by the reset";
    std::vector<std::uint32_t> const after = frame();
    EXPECT_EQ(after, before);
    GWLAB::ReleaseGrab();
    GWLAB::SGR_destroyDepthOfField();
    GWLAB::DestroyColourCorrection(prim);
}

}  // namespace

namespace {

// A 16 x 16 screen of one-pixel black and white columns; the depth target
// (view depth / 9000) holds `left` on the left half and `right` on the
// right half. The sharp zone lies from 500 to 3000 and there is no fog.
std::vector<std::uint32_t> StripesThroughDepthOfField(std::uint32_t left, std::uint32_t right)
{
    SGR_setClearColour(0, 0, 0);
    SGR_beginFrame(true);
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    RECT columns[8];
    for (int i = 0; i < 8; ++i)
        columns[i] = RECT{2 * i, 0, 2 * i + 1, 16};
    holder.Device()->Clear(8, columns, D3DCLEAR_TARGET, 0xffffffffu, 1.0f, 0);
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = 1;
    GWLAB::SGR_dof().fileValues[0] = 3000;
    GWLAB::SGR_dof().fileValues[1] = 500;
    GWLAB::SGR_dofFog() = GWLAB::DofFog{};
    GWLAB::SGR_renderDepthOfField(0, false);  // makes the object
    GWLAB::cSGR_DepthOfField* dof = GWLAB::SGR_depthOfFieldObject();
    if (!dof || !dof->CreateDepthTarget())
        return {};
    IDirect3DSurface9* back = nullptr;
    holder.GetRenderTarget(0, &back);
    GWGL::SetRenderTarget(0, dof->DepthTarget());
    RECT const halves[2] = {{0, 0, 8, 16}, {8, 0, 16, 16}};
    holder.Device()->Clear(1, &halves[0], D3DCLEAR_TARGET, left, 1.0f, 0);
    holder.Device()->Clear(1, &halves[1], D3DCLEAR_TARGET, right, 1.0f, 0);
    holder.SetRenderTarget(0, back);
    back->Release();
    GWLAB::SGR_renderDepthOfField(0, false);
    std::vector<std::uint32_t> px = ReadBackBuffer();
    SGR_endFrame();
    GWLAB::SGR_destroyDepthOfField();
    return px;
}

// The largest difference of green between neighbouring columns of row 8
// within [x0, x1).
int Contrast(std::vector<std::uint32_t> const& px, int x0, int x1)
{
    int most = 0;
    for (int x = x0; x + 1 < x1; ++x)
        most = std::max(most, std::abs(int(px[std::size_t(8 * 16 + x)] >> 8 & 255) -
                                       int(px[std::size_t(8 * 16 + x + 1)] >> 8 & 255)));
    return most;
}

}  // namespace

// Depth of field blurs what lies outside its sharp zone: columns at 1800
// (inside 500..3000) stay sharp; at 9000 behind it and at 90 in front of it
// they run together.
TEST_F(PostGl, DepthOfFieldBlursOutsideTheSharpZone)
{
    struct Case {
        char const* name;
        std::uint32_t left, right;  // depth / 9000 as bytes
        bool leftSharp, rightSharp;
    } const cases[] = {
        {"inside, far behind", 0xff333333u, 0xffffffffu, true, false},
        {"in front, inside", 0xff020202u, 0xff333333u, false, true},
        {"inside on both halves", 0xff333333u, 0xff333333u, true, true},
    };
    for (Case const& c : cases) {
        std::vector<std::uint32_t> const px = StripesThroughDepthOfField(c.left, c.right);
        ASSERT_EQ(px.size(), 256u) << c.name;
        int const left = Contrast(px, 1, 7), right = Contrast(px, 9, 15);
        if (c.leftSharp)
            EXPECT_GT(left, 250) << c.name;
        else
            EXPECT_LT(left, 160) << c.name;
        if (c.rightSharp)
            EXPECT_GT(right, 250) << c.name;
        else
            EXPECT_LT(right, 160) << c.name;
    }
}

// The effect makes its two 256 x 256 blur passes (horizontal and vertical
// taps) with itself and takes the screen view's near and far planes at
// each render.
TEST_F(PostGl, DepthOfFieldKeepsItsBlurPassesAndTheViewsPlanes)
{
    GreyScene();
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = 1;
    SGR_currentView()->SetPerspective(50, 1, 12, 34000);
    GWLAB::SGR_renderDepthOfField(0, false);
    GWLAB::cSGR_DepthOfField* dof = GWLAB::SGR_depthOfFieldObject();
    ASSERT_NE(dof, nullptr);
    EXPECT_FLOAT_EQ(dof->NearPlane(), 12.0f);
    EXPECT_FLOAT_EQ(dof->FarPlane(), 34000.0f);
    for (int i = 0; i < 2; ++i) {
        GWLAB::cSGR_PostPass* pass = dof->BlurPass(i);
        ASSERT_NE(pass, nullptr);
        ASSERT_NE(pass->Target(), nullptr);
        EXPECT_EQ(pass->Target()->resource->width, 256);
        EXPECT_EQ(pass->Target()->resource->height, 256);
        GWLAB::BlurTaps const& taps = pass->Taps();
        // Mode 0 moves its taps along u only, mode 1 along v only.
        EXPECT_NE(taps.offset[0][i], 0.0f) << i;
        EXPECT_EQ(taps.offset[0][1 - i], 0.0f) << i;
        EXPECT_EQ(pass->DrawCount(), 0) << "the render draws neither";
    }
    SGR_endFrame();
    GWLAB::SGR_destroyDepthOfField();
}

// A program of the depth-writing variant puts the view depth / 9000 into
// the second target: a quad at clip w 4500 gives one half.
TEST_F(PostGl, TheDepthVariantWritesTheViewDepthIntoTheSecondTarget)
{
    GWGL::RegisterBuiltInShaderPrograms();
    GWGL::ShaderProgram* p = GWGL::FindShaderProgram("ClipTextureNodepthwrite");
    ASSERT_NE(p, nullptr);
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    IDirect3DTexture9* t = WhiteTexture();
    ASSERT_NE(t, nullptr);
    GWGL::TextureHandle* depth = GWGL::CreateTexture(16, 16, 32, D3DFMT_A8R8G8B8, true);
    ASSERT_NE(depth, nullptr);
    SGR_setClearColour(0, 0, 0);
    SGR_beginFrame(true);
    GWGL::SetShaderVariant("highwithz");  // the frame picks its own at its start
    ASSERT_TRUE(GWGL::SetRenderTarget(1, depth));
    BindForClipSpace(p);
    // Every coordinate times 4500: the same place on the screen, w 4500.
    float const scaled[16] = {4500, 0, 0, 0, 0, 4500, 0, 0, 0, 0, 4500, 0, 0, 0, 0, 4500};
    GWGL::SetVertexShaderConstants(0, scaled, 4);
    h.SetTexture(0, t);
    EXPECT_EQ(DrawClipTextureQuad(0xff20c040u), D3D_OK);
    h.SetTexture(0, nullptr);
    GWGL::SetRenderTarget(1, nullptr);
    GWGL::UnbindPixelShader();
    p->ReleaseVertex(false);
    p->ReleasePixel(false);
    std::vector<std::uint32_t> const px = ReadTarget(depth);
    SGR_endFrame();
    GWGL::SetShaderVariant("default");
    depth->Release();
    delete depth;
    t->Release();
    ASSERT_EQ(px.size(), 256u);
    EXPECT_NEAR(int(px[8 * 16 + 8] >> 16 & 255), 128, 2);
}
