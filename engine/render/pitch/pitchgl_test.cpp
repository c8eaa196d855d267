// The fin grass drawn on the Direct3D stand-in (llvmpipe) from two
// cameras: a low camera sees the fins cover the horizon, a camera straight
// above sees almost nothing of the one-unit fins; the visible switch and
// the buffers' upload.
#include "engine/platform/data/datafolder_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/pitch/draw2d.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/prim/texture.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/world/kittexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class PitchGl : public SmallScreenTest {
protected:
    PitchGl() : SmallScreenTest(64) {}
    void SetUp() override
    {
        // The five pitch textures (Targa pictures under their names).
        ASSERT_TRUE(folder_.Open("pitchgl"));
        std::vector<std::uint32_t> const px(16, 0xFF808080u);
        std::vector<std::uint8_t> const tga = GWLAB::TargaFile(4, 4, px);
        for (char const* name : {"Grass_StripWithAlpha", "grass_color", "grass_pitchlines", "grass_wear_0_0", "Pitch_noise"})
            folder_.Put(std::string("data2/pitch/textures/") + name + ".dds", std::string(tga.begin(), tga.end()));
        SmallScreenTest::SetUp();
        GWLAB::fingrass_setDefaults(GWLAB::FinGrassParameters());
        ASSERT_TRUE(GWLAB::fingrass_create());
    }
    void TearDown() override
    {
        GWLAB::fingrass_release();
        SmallScreenTest::TearDown();
        folder_.Close();
    }
    EngineDataFolder folder_;
    // A right-handed look-at view matrix (row vectors) from eye along
    // forward with up y (or z when looking straight down).
    static void LookAlong(float const eye[3], float const f[3], float m[16])
    {
        float up[3] = {0, 1, 0};
        if (std::fabs(f[1]) > 0.99f)
            up[1] = 0, up[2] = -1;
        float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
        float const sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        for (float& v : s)
            v /= sl;
        float const u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
        float const r[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                             -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                             -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                             f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2], 1};
        for (int i = 0; i < 16; ++i)
            m[i] = r[i];
    }
    // One frame of grass from a camera; the back buffer.
    static std::vector<std::uint32_t> Frame(float const eye[3], float const forward[3], int* draws)
    {
        SGR_setClearColour(0, 0, 0);
        SGR_setProjectionMode(kSGRPerspectiveProjection);
        SGR_setPerspective(60, 1, 20000);
        float view[16];
        LookAlong(eye, forward, view);
        SGR_setViewMatrix(view);
        SGR_beginFrame(true);
        GWGL::View* v = SGR_currentView();
        v->SetViewMatrix(view);
        v->UpdateViewProjection();
        GWLAB::fingrass_setPitchTransform(v->viewProjection);
        GWLAB::FinGrassCamera const camera = GWLAB::fingrass_currentCamera();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(camera.position[i], eye[i], 0.01f) << i;
        *draws = GWLAB::fingrass_draw(camera);
        std::vector<std::uint32_t> px = ReadBackBuffer();
        SGR_endFrame();
        return px;
    }
};

bool Grass(std::uint32_t p)
{
    return (p >> 8 & 255) > 150 && (p >> 16 & 255) < 160;
}

}  // namespace

TEST_F(PitchGl, GrassFromTwoCameras)
{
    EXPECT_TRUE(GWLAB::FinGrass().dirty);
    // Low over the centre spot, looking along -z: every fin in front
    // crosses eye level (0.5 between 0 and 1), so the rows around the
    // horizon are grass over the whole width; the top rows are sky.
    float const low[3] = {0, 0.5f, 1000}, along[3] = {0, 0, -1};
    int draws = 0;
    std::vector<std::uint32_t> const a = Frame(low, along, &draws);
    ASSERT_EQ(a.size(), 64u * 64u);
    EXPECT_FALSE(GWLAB::FinGrass().dirty) << "uploaded once";
    EXPECT_EQ(draws, 3);  // sides 0 and 1 (value 0) and side 3
    GWLAB::FinGrassDraw d[4];
    GWLAB::fingrass_lastDraws(d);
    EXPECT_EQ(d[0].side, 0);
    EXPECT_EQ(d[2].side, 3);
    int horizon = 0;
    for (int x = 0; x < 64; ++x)
        horizon += Grass(a[std::size_t(32 * 64 + x)]) || Grass(a[std::size_t(31 * 64 + x)]);
    EXPECT_GE(horizon, 60);
    // The nearest fin in front stands within one row spacing (6100 / 2499)
    // of the camera: it covers about atan(0.5 / 2.44) = 11.6 degrees above
    // and below the horizon, some 11 of the 32 rows of half the 60-degree
    // view. Rows within 8 of the centre are grass edge to edge; rows more
    // than 18 away are not grass anywhere.
    for (int y = 24; y <= 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_TRUE(Grass(a[std::size_t(y * 64 + x)])) << x << "," << y;
    for (int y = 0; y < 64; ++y) {
        if (std::abs(y - 32) <= 18)
            continue;
        for (int x = 8; x < 56; ++x)
            ASSERT_FALSE(Grass(a[std::size_t(y * 64 + x)])) << x << "," << y;
    }
    int top = 0;
    for (int x = 0; x < 64; ++x)
        top += Grass(a[std::size_t(x)]);
    EXPECT_EQ(top, 0);

    // Straight above: the camera's up vector is level, so the fins lean 90
    // degrees towards it and lie flat, one unit wide every 2.4 units of the
    // drawn rows (upright they were seen end on, under a tenth covered).
    float const high[3] = {0, 3000, 0}, down[3] = {0, -1, 0};
    std::vector<std::uint32_t> const b = Frame(high, down, &draws);
    EXPECT_EQ(draws, 4);
    int covered = 0;
    for (std::uint32_t p : b)
        covered += Grass(p);
    EXPECT_GT(covered, 64 * 64 / 5);

    // Switched off and released: nothing.
    GWLAB::fingrass_release();
    std::vector<std::uint32_t> const c = Frame(low, along, &draws);
    EXPECT_EQ(draws, 0);
    for (std::uint32_t p : c)
        ASSERT_EQ(p & 0xffffffu, 0u);
}

TEST_F(PitchGl, FiveTexturesAndTheScreenCopy)
{
    // Each stage with its addressing and bias (high shader quality).
    struct Case {
        int stage;
        char const* file;
        std::int32_t address;
        float bias;
    } const cases[] = {{0, "grass_color", D3DTADDRESS_WRAP, -2},
                       {3, "grass_wear_0_0", D3DTADDRESS_CLAMP, 0},
                       {4, "grass_pitchlines", D3DTADDRESS_MIRROR, 0},
                       {5, "Grass_StripWithAlpha", D3DTADDRESS_WRAP, -2},
                       {7, "Pitch_noise", D3DTADDRESS_WRAP, 0}};
    for (Case const& c : cases) {
        GWLAB::TextureBase* t = GWLAB::fingrass_texture(c.stage);
        ASSERT_NE(t, nullptr) << c.file;
        EXPECT_NE(std::string(t->fileName).find(c.file), std::string::npos) << t->fileName;
        EXPECT_EQ(t->addressU, c.address) << c.file;
        EXPECT_EQ(t->addressV, c.address) << c.file;
        EXPECT_EQ(t->addressW, D3DTADDRESS_WRAP) << c.file;
        EXPECT_FLOAT_EQ(t->mipLodBias, c.bias) << c.file;
        EXPECT_EQ(t->minFilter, D3DTEXF_LINEAR);
    }
    EXPECT_EQ(GWLAB::fingrass_texture(6), nullptr) << "stage 6 takes the screen copy";

    // The screen copy follows the screen's size and is kept while it holds.
    GWGL::TextureHandle* copy = GWLAB::fingrass_updateScreenCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->resource->width, 64);
    EXPECT_EQ(copy->resource->height, 64);
    EXPECT_EQ(GWLAB::fingrass_updateScreenCopy(), copy);
    SGR_display().colourBits = 16;
    GWGL::TextureHandle* other = GWLAB::fingrass_updateScreenCopy();
    EXPECT_NE(other, nullptr);
    SGR_display().colourBits = 32;
    GWLAB::fingrass_releaseScreenCopy();
    EXPECT_EQ(GWLAB::fingrass_screenCopy(), nullptr);

    // Released with the grass.
    GWLAB::fingrass_release();
    EXPECT_EQ(GWLAB::fingrass_texture(0), nullptr);
}

TEST_F(PitchGl, ScreenRectanglesAndThePitchPlane)
{
    SGR_setClearColour(0.5f, 0.5f, 0.5f);
    SGR_beginFrame(true);
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setBlendMode(3);
    SGR_setDepthTest(false);
    GWLAB::DrawFilledRect(8, 8, 16, 16, 0xFFFF0000u);
    float const uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::uint32_t const corners[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u};
    GWLAB::DrawTexturedRect(uv, 32, 32, 32, 32, corners, nullptr);
    std::vector<std::uint32_t> const px = ReadBackBuffer();
    ASSERT_EQ(px.size(), 64u * 64u);
    EXPECT_EQ(px[16 * 64 + 16] & 0xffffffu, 0xff0000u) << "inside the filled rectangle";
    EXPECT_EQ(px[4 * 64 + 4] & 0xffffffu, 0x808080u) << "outside it";
    EXPECT_EQ(px[8 * 64 + 8] & 0xffffffu, 0xff0000u) << "its top-left pixel";
    EXPECT_EQ(px[24 * 64 + 24] & 0xffffffu, 0x808080u) << "past its far edge";
    // Blue at the top of the second rectangle, green at its bottom.
    EXPECT_GT(int(px[33 * 64 + 48] & 255), 200);
    EXPECT_GT(int(px[62 * 64 + 48] >> 8 & 255), 200);
    SGR_endFrame();

    // The pitch plane: colour 0 blended, so the picture stays as it was.
    SGR_setClearColour(0.5f, 0.5f, 0.5f);
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_setPerspective(60, 1, 20000);
    float view[16];
    float const eye[3] = {0, 3000, 0}, down[3] = {0, -1, 0};
    LookAlong(eye, down, view);
    SGR_setViewMatrix(view);
    SGR_beginFrame(true);
    SGR_updateProjection();
    std::vector<std::uint32_t> const before = ReadBackBuffer();
    GWLAB::DrawPitchPlane(2050, 3050);
    EXPECT_EQ(ReadBackBuffer(), before);
    SGR_endFrame();
}
