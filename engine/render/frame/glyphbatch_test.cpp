// The glyph batch renderer on the stand-in device: quads and indices of a
// string, one draw per string and one more per 1024 glyphs, the page's
// conversion and padding, the same page selected twice, and text drawn
// through the platform's text layer compared with the font page's own
// pixels placed on the CPU.
#include "engine/render/frame/glyphbatch.h"
#include "engine/render/frame/glyph_testing.h"

#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/shapetex/texturehandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace GWLAB;
using glyph_testing::Font;

struct Glyphs : ::testing::Test {
    void SetUp() override { ASSERT_EQ(CreateWindowedTestDevice(32, 16), D3D_OK); }
    void TearDown() override
    {
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
    }
};

TEST_F(Glyphs, AStringIsOneIndexedDraw)
{
    std::vector<std::uint8_t> font = Font(16, 16);
    ASSERT_TRUE(GLYPH_checkfont(font.data(), font.size()));
    SelectFontPage(font.data());
    GlyphFontContext* c = GlyphContext(font.data());
    ASSERT_NE(c->pageTexture, nullptr);
    EXPECT_EQ(c->convertedImage, nullptr) << "a 16 × 16 A8R8G8B8 page is taken as it is";
    EXPECT_FLOAT_EQ(c->vScale, 1.0f / 16.0f);
    GWGL::TextureHandle* handle = c->pageTexture;
    SelectFontPage(font.data());
    EXPECT_EQ(c->pageTexture, handle) << "the same page keeps its texture";
    const int draws = GlyphDraws();
    BeginText(font.data());
    FlushText(font.data());
    EXPECT_EQ(LastFlushResult(), 0);
    EXPECT_EQ(GlyphDraws(), draws) << "nothing written, nothing drawn";
    BeginText(font.data());
    const std::uint8_t* table = font.data() + FNTF_HEADERSIZE;
    for (int i = 0; i < 3; ++i) DrawGlyph(font.data(), table + 12 * i, float(4 * i), 0.0f);
    EXPECT_EQ(GlyphVerticesWritten(), 12);
    EXPECT_EQ(GlyphIndicesWritten(), 18);
    const std::uint16_t want[6] = {4, 5, 7, 7, 5, 6};
    EXPECT_EQ(std::memcmp(GlyphIndices() + 6, want, sizeof want), 0);
    FlushText(font.data());
    EXPECT_EQ(LastFlushResult(), D3D_OK);
    EXPECT_EQ(GlyphDraws(), draws + 1);
    // 1100 glyphs between begin and flush: drawn in two parts.
    BeginText(font.data());
    for (int i = 0; i < 1100; ++i) DrawGlyph(font.data(), table, 0.0f, 0.0f);
    EXPECT_EQ(GlyphDraws(), draws + 2);
    EXPECT_EQ(GlyphVerticesWritten(), 4 * (1100 - 1024));
    FlushText(font.data());
    EXPECT_EQ(GlyphDraws(), draws + 3);
    ReleaseFont(font.data());
    ReleaseFont(font.data());
    EXPECT_EQ(GlyphFontsHoldingPages(), 0);
}

// A run of placed glyphs writes the quads DrawGlyph writes for each, and
// the platform's text routine reaches the batch through the run hook.
TEST_F(Glyphs, ARunWritesTheQuadsOfItsGlyphs)
{
    std::vector<std::uint8_t> font = Font(16, 16);
    SelectFontPage(font.data());
    const std::uint8_t* table = font.data() + FNTF_HEADERSIZE;
    BeginText(font.data());
    for (int i = 0; i < 3; ++i) DrawGlyph(font.data(), table + 12 * i, float(4 * i), 2.0f);
    const std::vector<GlyphVertex> single(GlyphVertices(), GlyphVertices() + GlyphVerticesWritten());
    FlushText(font.data());
    const SHAPE_GlyphPlacement run[3] = {{table, 0.0f, 2.0f}, {table + 12, 4.0f, 2.0f}, {table + 24, 8.0f, 2.0f}};
    BeginText(font.data());
    DrawGlyphRun(font.data(), run, 3);
    ASSERT_EQ(GlyphVerticesWritten(), 12);
    EXPECT_EQ(GlyphIndicesWritten(), 18);
    EXPECT_EQ(std::memcmp(GlyphVertices(), single.data(), 12 * sizeof(GlyphVertex)), 0);
    FlushText(font.data());
    InstallGlyphBatch();
    ASSERT_NE(SHAPE_fonthooks()->drawGlyphRun, nullptr);
    SHAPE_setfonthooks(nullptr);
    ReleaseFont(font.data());
}

TEST_F(Glyphs, TheQuadOfAGlyph)
{
    std::vector<std::uint8_t> font = Font(16, 16, 1, -2);
    std::uint8_t* g = font.data() + FNTF_HEADERSIZE;
    g[2] = 5, g[3] = 7, g[4] = 2, g[6] = 3;
    SelectFontPage(font.data());
    BeginText(font.data());
    DrawGlyph(font.data(), g, 10.0f, 20.0f);
    const GlyphVertex* v = GlyphVertices();
    EXPECT_EQ(v[0].x, 11.0f);
    EXPECT_EQ(v[0].y, 18.0f);
    EXPECT_EQ(v[2].x, 16.0f);
    EXPECT_EQ(v[2].y, 25.0f);
    EXPECT_FLOAT_EQ(v[0].u, 2.0f / 16.0f);
    EXPECT_FLOAT_EQ(v[2].v, 10.0f / 16.0f);
    EXPECT_EQ(v[1].rhw, 1.0f);
    FlushText(font.data());
    ReleaseFont(font.data());
}

// The page's selection fills the text's blocks: stage 0 modulates the
// page with the vertex colour where the device can, else shows the page;
// the text switches lighting and fog off only when the caches say they are
// on, and keeps the caches true.
TEST_F(Glyphs, TheTextsStagesFollowTheDevicesModulateCapability)
{
    struct Case {
        bool canModulate;
        DWORD op;
    };
    for (Case c : {Case{true, D3DTOP_MODULATE}, Case{false, D3DTOP_SELECTARG1}}) {
        GWGL::DeviceCaps* record = GWGL::GetCapsRecord(GWGL::CurrentCapsContext());
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record, GWGL::CurrentCapsRecord());
        ResetTextureStages();  // as a device creation does
        DWORD const saved = record->caps.TextureOpCaps;
        record->caps.TextureOpCaps = c.canModulate ? (saved | D3DTEXOPCAPS_MODULATE) : (saved & ~D3DTEXOPCAPS_MODULATE);
        std::vector<std::uint8_t> font = Font(16, 16);
        SelectFontPage(font.data());
        BeginText(font.data());
        DWORD v = 0;
        GWGL::GetDeviceHolder().Device()->GetTextureStageState(0, D3DTSS_COLOROP, &v);
        EXPECT_EQ(v, c.op) << c.canModulate;
        GWGL::GetDeviceHolder().Device()->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
        EXPECT_EQ(v, c.op) << c.canModulate;
        GWGL::GetDeviceHolder().Device()->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
        EXPECT_EQ(v, DWORD(D3DTA_DIFFUSE));
        FlushText(font.data());
        ReleaseFont(font.data());
        record->caps.TextureOpCaps = saved;
    }
    GWGL::ForgetCapsRecords();
}

TEST_F(Glyphs, TextSwitchesLightingAndFogOffOnlyWhenTheCachesHoldThemOn)
{
    std::vector<std::uint8_t> font = Font(16, 16);
    SelectFontPage(font.data());
    GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
    GWGL::FixedFunctionCache& cache = GWGL::RenderStateCache();
    DWORD v = 0;
    // The caches on: both go off, on the device and in the caches.
    d.SetRenderState(D3DRS_LIGHTING, TRUE);
    d.SetRenderState(D3DRS_FOGENABLE, TRUE);
    cache.lighting = cache.fogEnable = true;
    BeginText(font.data());
    d.GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    d.GetRenderState(D3DRS_FOGENABLE, &v);
    EXPECT_EQ(v, DWORD(FALSE));
    EXPECT_FALSE(cache.lighting);
    EXPECT_FALSE(cache.fogEnable);
    FlushText(font.data());
    // The caches off: the device is not asked again.
    d.SetRenderState(D3DRS_LIGHTING, TRUE);
    BeginText(font.data());
    d.GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    FlushText(font.data());
    d.SetRenderState(D3DRS_LIGHTING, FALSE);
    ReleaseFont(font.data());
}

TEST_F(Glyphs, APageOf48RowsIsConvertedAndPadded)
{
    std::vector<std::uint8_t> font = Font(16, 48);
    SetConvertedPageType(SHAPE_4444);  // as the display set-up fixes it
    SelectFontPage(font.data());
    GlyphFontContext* c = GlyphContext(font.data());
    ASSERT_NE(c->convertedImage, nullptr);
    const SHAPE* converted = c->convertedImage + 4;
    EXPECT_EQ(SHAPE_code(converted), SHAPE_4444);
    EXPECT_EQ(SHAPE_height(converted), 64);
    EXPECT_FLOAT_EQ(c->vScale, 1.0f / 64.0f);
    const std::uint8_t* pixels = SHAPE_pixels(converted);
    EXPECT_EQ(std::memcmp(pixels + 16 * 2 * 64, "CSHP", 4), 0);
    EXPECT_EQ(pixels[16 * 2 * 50], 0) << "padding rows are empty";
    ReleaseFont(font.data());
}

TEST_F(Glyphs, TextThroughThePlatformMatchesThePageTexels)
{
    std::vector<std::uint8_t> font = Font(16, 16);
    InstallGlyphBatch();
    SHAPE_FontHooks const* hooks = SHAPE_fonthooks();
    hooks->prepareFont(font.data());
    GlyphContext(font.data())->filterMode = 0;  // point sampling: texel for pixel
    GWGL::GetDeviceHolder().Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    GWGL::GetDeviceHolder().BeginScene();
    GLYPH_drawTextW(font.data(), 2.0f, 3.0f, u"ABC");
    GWGL::GetDeviceHolder().EndScene();
    std::vector<std::uint32_t> got = ReadBackBuffer();
    ASSERT_EQ(got.size(), 32u * 16u);
    // The reference: each glyph's texels at its pen position, on the CPU.
    std::vector<std::uint32_t> want(32 * 16, 0);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                if ((x + y + i) % 2 == 0) want[std::size_t(3 + y) * 32 + std::size_t(2 + 4 * i + x)] = 0xffffff;
    int lit = 0;
    for (std::size_t p = 0; p < got.size(); ++p) {
        EXPECT_EQ(got[p] & 0xffffff, want[p]) << "pixel " << p % 32 << "," << p / 32;
        lit += want[p] ? 1 : 0;
    }
    EXPECT_EQ(lit, 18);
    hooks->releaseFont(font.data());
    SHAPE_setfonthooks(nullptr);
}

}  // namespace
