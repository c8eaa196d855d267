/*
 * These tests run texture handles against the Direct3D 9 test device and check sharing, fallbacks,
 * palette slots, sampler overrides and device resets. Image builds a complete shape record in
 * memory, and the Handles fixture gives each of its tests a fresh 16 x 16 windowed device. A
 * typical test makes handles from such an image, reads pixels back with Texel or sampler state
 * with Sampler, and releases the handles before the device goes away. The format-table test at the
 * end needs no device, so it stands outside the fixture.
 */
#include "engine/render/shapetex/texturehandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/device/device_testing.h"
#include "engine/render/device/devicestate.h"
#include "platform/d3d9/d3d9test.h"

namespace {

using namespace GWGL;

// An image record of a type with a reserved area of areaSize bytes (flag
// set) and, optionally, a 256-entry '*' palette before it.
std::vector<std::uint8_t> Image(int type, int w, int h, std::uint32_t fill, int areaSize, bool palette = false)
{
    // The buffer holds the image, then the optional palette, then the optional area, with 16 spare
    // bytes at the end. A 4 x 4 image of 32-bit pixels has 64 data bytes, so the next record
    // starts at 16 + 64 = 80.
    std::size_t data = SHAPE_levelsize(type, w, h);
    std::size_t first = ShapeRound16(16 + data);
    std::size_t pal = palette ? 16 + 1024 : 0;
    // A negative areaSize leaves the area out altogether, while 0 still reserves 64 bytes behind a
    // header that states size 0.
    std::size_t area = areaSize >= 0 ? 16 + std::size_t(areaSize ? areaSize : 64) : 0;
    std::vector<std::uint8_t> b(first + pal + area + 16, 0);
    SHAPE* s = b.data();
    SHAPE_setheader(s, type, w, h, 0);
    // 15-bit pixels are stored in two bytes. Types below 8 bits give 0 here, which skips the fill
    // loop and leaves the pixels zero.
    int bytes = SHAPE_bitsoftype(type) == 15 ? 2 : SHAPE_bitsoftype(type) / 8;
    for (std::size_t p = 0; bytes > 0 && p + std::size_t(bytes) <= data; p += std::size_t(bytes))
        std::memcpy(s + 16 + p, &fill, std::size_t(bytes));
    std::size_t at = first;
    if (palette) {
        SHAPE_setnext(s, std::uint32_t(at));
        SHAPE_setheader(s + at, '*', 256, 1, 0);
        // Entry i is opaque with red i, so index 5 can be recognised by a red of 5.
        for (int i = 0; i < 256; ++i) {
            std::uint32_t e = 0xff000000u | std::uint32_t(i) << 16;
            std::memcpy(s + at + 16 + 4 * i, &e, 4);
        }
    }
    if (areaSize >= 0) {
        SHAPE* last = palette ? s + at : s;
        // A link is counted from the record that holds it, not from the start of the buffer: from
        // the palette the area is 16 + 1024 = 1040 bytes on, from the image it is `first` bytes
        // on.
        std::size_t off = palette ? pal : first;
        SHAPE_setnext(last, std::uint32_t(off));
        SHAPE* i = last + off;
        i[0] = 'i';
        i[4] = std::uint8_t(areaSize), i[5] = std::uint8_t(areaSize >> 8);
        i[6] = 0x10;
    }
    return b;
}

class Handles : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3D9TestSetAdapter({});
        ASSERT_EQ(CreateWindowedTestDevice(16, 16), D3D_OK);
        ResetStateCache();
    }
    // The overrides are not part of the device and would carry over into the next test, so they
    // are cleared here as well. The device is released before the Direct3D object that made it.
    void TearDown() override
    {
        ClearFilterOverride();
        SetMipLodBiasOverride(0.0f);
        GetDeviceHolder().ReleaseDevice();
        GetDeviceHolder().ReleaseDirect3D();
        D3D9TestSetAdapter({});
    }
    // Level 0 texel (x, y) as 0xAARRGGBB, through the device's own reading.
    std::uint32_t Texel(TextureHandle const& h, int x, int y)
    {
        // GetSurface hands out a reference that belongs to the caller, hence the Release below.
        IDirect3DSurface9* s = nullptr;
        EXPECT_TRUE(GetSurface(&h, 0, &s));
        if (!s)
            return 0;
        D3DSURFACE_DESC d;
        s->GetDesc(&d);
        D3DLOCKED_RECT lr;
        s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        std::uint32_t v = 0;
        std::uint8_t const* p = static_cast<std::uint8_t const*>(lr.pBits) + y * lr.Pitch;
        // The 5 and 6 bit channels are widened by repeating their top bits: 0xD800 has red 27,
        // which becomes 27 << 3 | 27 >> 2 = 222. Other formats are read as four bytes a pixel, so
        // this helper suits only 565 and 32-bit textures.
        if (d.Format == D3DFMT_R5G6B5) {
            std::uint16_t c;
            std::memcpy(&c, p + 2 * x, 2);
            std::uint32_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
            v = 0xff000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        } else {
            std::memcpy(&v, p + 4 * x, 4);
        }
        s->UnlockRect();
        s->Release();
        return v;
    }
    // Reads sampler 0, which is the stage a handle has by default.
    DWORD Sampler(D3DSAMPLERSTATETYPE t)
    {
        DWORD v = 0;
        GetDeviceHolder().Device()->GetSamplerState(0, t, &v);
        return v;
    }
};

TEST_F(Handles, OneImageSharesOneTextureUntilItsLastHandle)
{
    std::vector<std::uint8_t> img = Image(SHAPE_8888, 4, 4, 0xff112233u, 64);
    TextureHandle a, b, c;
    CreateFromImage(&a, img.data());
    CreateFromImage(&b, img.data());
    ASSERT_NE(a.resource, nullptr);
    EXPECT_EQ(a.resource, b.resource);
    EXPECT_EQ(a.resource->refCount, 2);
    // The area's header starts at byte 80, so its first usable byte is 80 + 16 = 96.
    EXPECT_EQ(std::memcmp(img.data() + 96, "USED", 4), 0) << "the area (after 80 bytes of image) is stamped";
    IDirect3DTexture9* shared = a.resource->texture;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Texel(a, 3, 3), 0xff112233u);
    a.Release();
    EXPECT_EQ(b.resource->texture, shared) << "one handle still uses it";
    b.Release();
    EXPECT_EQ(b.resource, nullptr);
    CreateFromImage(&c, img.data());
    ASSERT_NE(c.resource, nullptr);
    // Only the presence of a texture is checked, since a new one may get the address of the old
    // one.
    EXPECT_NE(c.resource->texture, nullptr) << "made again";
    EXPECT_EQ(c.resource->refCount, 1);
    c.Release();
}

// The fallback for a format the device does not list: 64 x 64, dark red
// 0xD800 reads back as (222, 0, 0), shared by every such image.
TEST_F(Handles, UnlistedFormatShowsTheSharedFallback)
{
    std::vector<std::uint8_t> rgb = Image(SHAPE_888, 4, 4, 0x00ffffffu, 64);
    std::vector<std::uint8_t> rgb2 = Image(SHAPE_888, 8, 8, 0x00ffffffu, 64);
    TextureHandle a, b;
    CreateFromImage(&a, rgb.data());
    CreateFromImage(&b, rgb2.data());
    ASSERT_NE(a.resource, nullptr);
    EXPECT_EQ(a.resource, b.resource);
    EXPECT_EQ(GetImage(&a), FallbackImage());
    EXPECT_EQ(a.resource->width, 64);
    // Level 0 and the six extra ones: 64, 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(a.resource->levelCount, 7);
    EXPECT_EQ(a.resource->format, D3DFMT_R5G6B5);
    EXPECT_EQ(Texel(a, 10, 20), 0xffde0000u);
    a.Release();
    b.Release();
}

// An area smaller than the 60 bytes files must reserve, or none at all,
// gives a private resource of the fallback image.
TEST_F(Handles, SmallOrMissingAreaGetsAPrivateFallback)
{
    for (int area : {-1, 24}) {
        std::vector<std::uint8_t> img = Image(SHAPE_8888, 4, 4, 0xff00ff00u, area);
        // The whole buffer is kept for comparison, so a write to the header or pixels would show
        // too.
        std::vector<std::uint8_t> before = img;
        TextureHandle h;
        CreateFromImage(&h, img.data());
        ASSERT_NE(h.resource, nullptr);
        EXPECT_TRUE(h.resource->flags & kResourcePrivate) << area;
        EXPECT_EQ(GetImage(&h), FallbackImage());
        EXPECT_EQ(img, before) << "nothing is written into a small area";
        h.Release();
        EXPECT_EQ(h.resource, nullptr);
    }
}

TEST_F(Handles, PaletteSlotsOnlyGrow)
{
    std::vector<std::uint8_t> img = Image(SHAPE_P8, 4, 4, 0x05050505u, 64, true);
    // Slots given out by earlier tests stay counted, so the expected numbers are relative to the
    // count at the start.
    int first = PaletteSlotsUsed();
    TextureHandle h;
    CreateFromImage(&h, img.data());
    ASSERT_NE(h.resource, nullptr);
    EXPECT_EQ(h.resource->paletteNumber, first);
    EXPECT_EQ(h.resource->format, D3DFMT_P8);
    h.Bind();
    UINT current = 0;
    GetDeviceHolder().Device()->GetCurrentTexturePalette(&current);
    EXPECT_EQ(current, UINT(first));
    PALETTEENTRY e[256];
    ASSERT_EQ(GetDeviceHolder().Device()->GetPaletteEntries(UINT(first), e), D3D_OK);
    EXPECT_EQ(e[5].peRed, 5);
    // Direct3D 9 keeps a palette entry's alpha in peFlags, so 255 is the opaque alpha of the
    // image's palette.
    EXPECT_EQ(e[5].peFlags, 255);
    h.Release();
    CreateFromImage(&h, img.data());
    EXPECT_EQ(h.resource->paletteNumber, first + 1) << "made again: a new slot";
    h.Release();
}

TEST_F(Handles, BindUsesTheOverridesWhenSet)
{
    std::vector<std::uint8_t> img = Image(SHAPE_8888, 4, 4, 0, 64);
    TextureHandle h;
    CreateFromImage(&h, img.data());
    h.filter = D3DTEXF_POINT;
    h.mipFilter = D3DTEXF_NONE;
    h.mipBias = -0.5f;
    h.Bind();
    EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), DWORD(D3DTEXF_POINT));
    // Sampler states are DWORDs, so a float bias is passed and compared as its bit pattern.
    EXPECT_EQ(Sampler(D3DSAMP_MIPMAPLODBIAS), __builtin_bit_cast(DWORD, -0.5f));
    SetFilterOverride(D3DTEXF_ANISOTROPIC);
    SetMipLodBiasOverride(1.5f);
    h.Bind();
    EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(Sampler(D3DSAMP_MAGFILTER), DWORD(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(Sampler(D3DSAMP_MIPMAPLODBIAS), __builtin_bit_cast(DWORD, 1.5f));
    ClearFilterOverride();
    // A bias of zero stands for no override, after which the handle's own -0.5 must come back.
    SetMipLodBiasOverride(0.0f);
    h.Bind();
    EXPECT_EQ(Sampler(D3DSAMP_MINFILTER), DWORD(D3DTEXF_POINT));
    EXPECT_EQ(Sampler(D3DSAMP_MIPMAPLODBIAS), __builtin_bit_cast(DWORD, -0.5f));
    h.Release();
}

// Render targets are dropped before a reset (which the device refuses
// while they live) and made again after it.
TEST_F(Handles, RenderTargetsFollowTheReset)
{
    TextureHandle* rt = CreateTexture(8, 8, 32, D3DFMT_A8R8G8B8, true);
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(rt->resource->texture, nullptr);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 16;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    EXPECT_NE(GetDeviceHolder().Reset(&pp), D3D_OK) << "a default-pool texture lives";
    ReleaseDeviceObjects();
    EXPECT_EQ(rt->resource->texture, nullptr);
    ASSERT_EQ(GetDeviceHolder().Reset(&pp), D3D_OK);
    RestoreDeviceObjects();
    ASSERT_NE(rt->resource->texture, nullptr);
    D3DSURFACE_DESC d;
    rt->resource->texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_TRUE(SetRenderTarget(0, rt));
    // The destructor only takes the handle off the list, so Release has to come first to free the
    // resource.
    rt->Release();
    delete rt;
    // Walking the list now would touch freed memory if the destructor had left the handle in it.
    ReleaseDeviceObjects();  // the destroyed handle left the list
    EXPECT_EQ(FormatOfImage(nullptr), D3DFMT_UNKNOWN);
}

TEST(HandleFormats, UploadTableAndItsReverse)
{
    struct Case {
        int type;
        D3DFORMAT format;
    } const cases[] = {{SHAPE_DXT1, D3DFMT_DXT1}, {SHAPE_DXT3, D3DFMT_DXT3}, {SHAPE_DXT5, D3DFMT_DXT5},
                       {SHAPE_D, D3DFMT_A8},       {SHAPE_LA, D3DFMT_V8U8},    {SHAPE_4444, D3DFMT_A4R4G4B4},
                       {SHAPE_565, D3DFMT_R5G6B5}, {SHAPE_P8, D3DFMT_P8},      {SHAPE_8888, D3DFMT_A8R8G8B8},
                       {SHAPE_1555, D3DFMT_A1R5G5B5}, {SHAPE_888, D3DFMT_R8G8B8}};
    for (Case const& c : cases) {
        std::uint8_t rec[16] = {};
        SHAPE_setheader(rec, c.type, 1, 1, 0);
        EXPECT_EQ(FormatOfImage(rec), c.format) << c.type;
        EXPECT_EQ(ImageTypeOfFormat(c.format), c.type);
        SHAPE_setheader(rec, c.type, 1, 1, SHAPE_SWIZZLED);
        EXPECT_EQ(DWORD(FormatOfImage(rec)), DWORD(c.format) | 0x80000000u);
    }
    std::uint8_t rec[16] = {};
    SHAPE_setheader(rec, SHAPE_Y, 1, 1, 0);
    EXPECT_EQ(FormatOfImage(rec), D3DFMT_UNKNOWN);
    // The reverse lookup is wider than the upload table: formats with unused alpha bits map to the
    // type with alpha of the same layout, and a format without a type gives 0.
    EXPECT_EQ(ImageTypeOfFormat(D3DFMT_X8R8G8B8), SHAPE_8888);
    EXPECT_EQ(ImageTypeOfFormat(D3DFMT_X4R4G4B4), SHAPE_4444);
    EXPECT_EQ(ImageTypeOfFormat(D3DFMT_L8), 0);
}

}  // namespace
