// The image layer against real tools: nvcompress makes the DDS files,
// Pillow and libsquish decode them, cjpeg/djpeg make and check JPEG files,
// ImageMagick makes Targa files, and Mesa samples the uploaded DXT blocks.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/d3dximage.h"
#include "platform/d3d9/device_impl.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file that can't be opened gives an empty vector rather than an error, so a tool that wrote
// nothing is noticed later, when the caller parses or loads the bytes.
std::vector<std::uint8_t> ReadFile(std::string const& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The stream is closed when it goes out of scope, so the bytes are on disk before the caller
// starts a tool that reads them.
void WriteFile(std::string const& path, std::vector<std::uint8_t> const& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture with smooth ramps, hard edges and varying alpha.
std::uint32_t Picture(UINT x, UINT y, UINT w, UINT h)
{
    // Both sizes must be at least 2, or the ramps divide by zero. Red runs 0 to 255 from the left
    // column to the right one, green from top to bottom; blue flips between 30 and 220 in cells of
    // 5 x 3 pixels, which puts hard edges inside 4 x 4 DXT blocks.
    UINT r = x * 255 / (w - 1), g = y * 255 / (h - 1), b = ((x / 5 + y / 3) & 1) ? 220 : 30;
    // Alpha grows along the diagonal: 0 in the top left corner and 255 in the bottom right one,
    // where x + y is w + h - 2.
    UINT a = (x + y) * 255 / (w + h - 2);
    return a << 24 | r << 16 | g << 8 | b;
}

// A binary PPM or PAM (with alpha) of the picture.
std::vector<std::uint8_t> Pnm(UINT w, UINT h, bool alpha)
{
    // The PAM header spells its fields out by name. ParsePpm does not read this form: with alpha
    // it expects the three bare numbers that the Pillow script in the DXT test writes.
    std::string head = alpha ? "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                                   "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                             : "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<std::uint8_t> out(head.begin(), head.end());
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            // Picture packs alpha in the top byte, while the file wants the bytes in the order
            // red, green, blue and then alpha, so each channel is shifted out by itself.
            std::uint32_t p = Picture(x, y, w, h);
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
            if (alpha)
                out.push_back(std::uint8_t(p >> 24));
        }
    return out;
}

// The pixels (0xAARRGGBB) of a binary PPM (P6) as djpeg and Pillow write it.
bool ParsePpm(std::vector<std::uint8_t> const& f, UINT& w, UINT& h, std::vector<std::uint32_t>& out, bool alpha)
{
    // Just the first 64 bytes are copied, enough for the header. The string supplies the
    // terminating zero that sscanf needs and the raw file bytes lack.
    std::string s(f.begin(), f.begin() + static_cast<long>(std::min<std::size_t>(f.size(), 64)));
    unsigned maxval = 0;
    int used = 0;
    // %n stores how many characters were consumed but is not counted in the result, hence 3 and
    // not 4. A maximum of 255 guarantees one byte a sample, which the pixel loop relies on.
    if (std::sscanf(s.c_str(), alpha ? "P7 %u %u %u%n" : "P6 %u %u %u%n", &w, &h, &maxval, &used) != 3 ||
        maxval != 255)
        return false;
    // Exactly one whitespace byte separates the maximum from the pixels. It is stepped over by
    // hand, because whitespace in the sscanf format would also swallow pixel bytes that look like
    // blanks.
    std::size_t pos = static_cast<std::size_t>(used) + 1;
    UINT n = alpha ? 4 : 3;
    // The length is checked before anything is read, so a short file returns false and the loop
    // below can index without further tests. Extra bytes at the end are ignored.
    if (f.size() < pos + std::size_t(w) * h * n)
        return false;
    out.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint8_t const* p = &f[pos + i * n];
        // Without an alpha channel the pixel becomes opaque, 0xff in the top byte, which is also
        // what the tests expect when an X8R8G8B8 level is read back.
        out[i] = (alpha ? std::uint32_t(p[3]) : 255u) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    }
    return true;
}

// Gives each test its own device, with a 32 x 32 back buffer, and its own temporary directory for
// the files exchanged with outside tools. Level reads a texture back through the image layer and
// Sampled reads it through the GPU, so the two paths can be compared.
class ImageLayer : public ::testing::Test {
protected:
    // If an assertion fails here, the test body is skipped but TearDown still runs, so the
    // pointers start out null and TearDown checks them.
    void SetUp() override
    {
        D3D9TestSetAdapter({});
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp {};
        // Sampled reads back a surface of this same 32 x 32 size, so a test can draw at most 32 x
        // 32 pixels, and changing the size here means changing it there too.
        pp.BackBufferWidth = 32;
        pp.BackBufferHeight = 32;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
                  D3D_OK);
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/ob2imgXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        if (dev) {
            // The count must drop to zero, so a reference to the device that a test leaves behind
            // turns up as a failure here.
            EXPECT_EQ(dev->Release(), 0u);
        }
        if (d3d)
            d3d->Release();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The result is 0 on success. The tests use that both ways: as an assertion on a conversion,
    // and as a probe where any other value means the tool is missing and the test is skipped.
    int Run(std::string const& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

    // Level l of a texture as 0xAARRGGBB.
    std::vector<std::uint32_t> Level(IDirect3DTexture9* t, UINT l)
    {
        D3DSURFACE_DESC d;
        t->GetLevelDesc(l, &d);
        D3DLOCKED_RECT lr;
        std::vector<std::uint32_t> out;
        // The checks here are EXPECT and not ASSERT because googletest's fatal assertions return
        // without a value and so compile only in functions returning void.
        EXPECT_EQ(t->LockRect(l, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // The pitch comes from the lock, not from the width: for DXT formats it is the size of one
        // row of blocks, and for the others a row may be padded.
        EXPECT_TRUE(d3dximage::ToArgb(d.Format, static_cast<std::uint8_t const*>(lr.pBits),
                                      static_cast<UINT>(lr.Pitch), d.Width, d.Height, nullptr, out));
        t->UnlockRect(l);
        return out;
    }

    // The texture drawn 1:1 with point filtering into the back buffer.
    std::vector<std::uint32_t> Sampled(IDirect3DTexture9* t, UINT w, UINT h, bool alphaAsColour = false)
    {
        // The member order has to follow the FVF set below: a transformed position with rhw, then
        // the diffuse colour, then one pair of texture coordinates.
        struct V {
            float x, y, z, rhw;
            DWORD c;
            float u, v;
        };
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        dev->SetTexture(0, t);
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Point filtering makes each drawn pixel one texel, unblended. The mip filter is left
        // alone, so tests about level choice set it themselves before calling.
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Selecting the first argument passes the texture through unchanged; the vertex colour
        // takes no part in the result.
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // With the replicate flag the texture's alpha is copied into red, green and blue, which
        // lets a test read alpha back from the colour bytes.
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alphaAsColour ? D3DTA_ALPHAREPLICATE : 0));
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        // Direct3D 9 puts pixel centres at whole coordinates, so the quad is moved by half a
        // pixel. For w = 32 it spans -0.5 to 31.5, and pixel 0 samples u = 0.5 / 32, the middle of
        // texel 0. Without the shift, samples would fall on texel borders and point filtering
        // could pick the neighbour.
        float r = float(w) - 0.5f, b = float(h) - 0.5f;
        V v[4] = {{-0.5f, -0.5f, 0, 1, ~0u, 0, 0}, {r, -0.5f, 0, 1, ~0u, 1, 0}, {-0.5f, b, 0, 1, ~0u, 0, 1},
                  {r, b, 0, 1, ~0u, 1, 1}};
        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
        // Unbinding lets go of the device's hold on the texture, so the test's own Release can be
        // the last one.
        dev->SetTexture(0, nullptr);
        IDirect3DSurface9* rt = nullptr;
        IDirect3DSurface9* sys = nullptr;
        dev->GetRenderTarget(0, &rt);
        // A render target can't be read directly here, so it is copied to system memory.
        // GetRenderTargetData wants a destination as large as the source, hence 32 x 32 whatever w
        // and h are.
        dev->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr);
        dev->GetRenderTargetData(rt, sys);
        D3DLOCKED_RECT lr;
        sys->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        std::vector<std::uint32_t> out;
        for (UINT y = 0; y < h; ++y) {
            // Rows are found through the pitch, and only the first w pixels of each are kept, so
            // the result is packed like the output of Level and the two compare index by index.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
            out.insert(out.end(), row, row + w);
        }
        sys->UnlockRect();
        sys->Release();
        rt->Release();
        return out;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    std::string dir;
};

// Finds the largest difference in any channel and reports it once, instead of once a pixel. The
// size check ends this function but not the calling test, and it must come first because the loop
// indexes both vectors by the length of a.
void ExpectNear(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b, int tolerance,
                char const* what, bool alpha = true)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < (alpha ? 4 : 3); ++c)
            worst = std::max(worst, std::abs(int(a[i] >> (8 * c) & 255) - int(b[i] >> (8 * c) & 255)));
    EXPECT_LE(worst, tolerance) << what;
}

// DXT files from nvcompress, with their mip chains: our decode against
// Pillow's and libsquish's, and Mesa's sampling of the uploaded blocks
// against our decode, exactly.
TEST_F(ImageLayer, DxtDdsFromNvcompressMatchesPillowSquishAndMesa)
{
    if (Run("command -v nvcompress") || Run("/usr/bin/python3 -c 'import PIL'"))
        GTEST_SKIP() << "nvcompress or Pillow missing";
    UINT const w = 32, h = 16;
    WriteFile(dir + "/src.pam", Pnm(w, h, true));
    // The picture goes through PNG, which is lossless and keeps the alpha.
    ASSERT_EQ(Run("convert '" + dir + "/src.pam' '" + dir + "/src.png'"), 0);
    struct Case {
        char const* option;
        D3DFORMAT format;
        int squishFlag;
    } const cases[] = {{"-bc1a", D3DFMT_DXT1, squish::kDxt1},
                       {"-bc2", D3DFMT_DXT3, squish::kDxt3},
                       {"-bc3", D3DFMT_DXT5, squish::kDxt5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.option);
        std::string dds = dir + "/out.dds";
        ASSERT_EQ(Run(std::string("nvcompress ") + c.option + " '" + dir + "/src.png' '" + dds + "'"), 0);
        std::vector<std::uint8_t> file = ReadFile(dds);
        D3DXIMAGE_INFO info {};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3D_OK);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.MipLevels, 6u);  // 32 x 16 down to 1 x 1
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
        IDirect3DTexture9* t = nullptr;
        // Levels and format come from the file and both filters are off, so the texture should
        // hold the file's own blocks. That lets the squish loop below decode the file and compare
        // it with the texture's levels.
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, file.data(), UINT(file.size()), 0, 0, D3DX_FROM_FILE, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
                  D3D_OK);
        EXPECT_EQ(t->GetLevelCount(), 6u);
        D3DSURFACE_DESC d;
        t->GetLevelDesc(0, &d);
        EXPECT_EQ(d.Format, c.format);
        std::vector<std::uint32_t> ours = Level(t, 0);

        // Pillow.
        std::string ppm = dir + "/pil.pam";
        // The script writes raw RGBA bytes behind a one-line header, "P7 width height 255", which
        // is the form ParsePpm takes with alpha set.
        ASSERT_EQ(Run("/usr/bin/python3 -c \"from PIL import Image; im=Image.open('" + dds +
                      "').convert('RGBA'); open('" + ppm +
                      "','wb').write(b'P7 %d %d 255\\n' % im.size + im.tobytes())\""),
                  0);
        UINT pw = 0, ph = 0;
        std::vector<std::uint32_t> pil;
        ASSERT_TRUE(ParsePpm(ReadFile(ppm), pw, ph, pil, true));
        ASSERT_EQ(pw, w);
        ExpectNear(ours, pil, 2, "Pillow");

        // libsquish, level by level.
        std::size_t pos = 128;
        for (UINT l = 0; l < 6; ++l) {
            // Halving stops at 1 in each direction: 32 x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1.
            UINT lw = std::max(1u, w >> l), lh = std::max(1u, h >> l);
            std::vector<squish::u8> rgba(std::size_t(lw) * lh * 4);
            squish::DecompressImage(rgba.data(), int(lw), int(lh), file.data() + pos, c.squishFlag);
            // Levels follow each other without gaps and take whole blocks even when smaller than 4
            // x 4. For DXT1 that is 256, 64, 16, 8, 8 and 8 bytes; a size taken from the pixel
            // count would throw off the levels after the first small one.
            pos += d3d9impl::LevelBytesOf(c.format, lw, lh);
            std::vector<std::uint32_t> sq(std::size_t(lw) * lh);
            // squish writes bytes in the order red, green, blue, alpha; they are repacked as
            // 0xAARRGGBB to match Level.
            for (std::size_t i = 0; i < sq.size(); ++i)
                sq[i] = std::uint32_t(rgba[4 * i + 3]) << 24 | rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 |
                        rgba[4 * i + 2];
            ExpectNear(Level(t, l), sq, 2, "libsquish");
        }

        // Mesa's own S3TC sampling, point-filtered, and drawn as colour for
        // the alpha (the back buffer keeps none). DXT1 and every alpha are
        // exact; llvmpipe interpolates the two middle colours of DXT3 and
        // DXT5 blocks and the DXT5 alpha steps with a rounding of its own,
        // one step away at most.
        std::vector<std::uint32_t> colour = Sampled(t, w, h, false), alpha = Sampled(t, w, h, true);
        int const colourTolerance = c.format == D3DFMT_DXT1 ? 0 : 1;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(std::abs(int(colour[i] >> (8 * k) & 255) - int(ours[i] >> (8 * k) & 255)), colourTolerance)
                    << i;
            // The alpha picture carries the texture's alpha in its colour bytes, so its lowest
            // byte is compared with the top byte of our decode.
            ASSERT_LE(std::abs(int(alpha[i] & 0xffu) - int(ours[i] >> 24)), c.format == D3DFMT_DXT5 ? 1 : 0) << i;
        }
        t->Release();
    }
}

// A DDS cube map with four levels a face: every face and level lands in
// its own surface.
TEST_F(ImageLayer, CubeMapKeepsItsSixFacesAndLevels)
{
    UINT const e = 8;
    std::vector<std::uint8_t> dds(128, 0);
    // Offsets count from the start of the file, including the four magic bytes. The lambda looks
    // the vector up again on each call, so it stays valid if the vector grows.
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&dds[at], &v, 4); };
    std::memcpy(dds.data(), "DDS ", 4);
    put32(4, 124);
    put32(8, 0x1007 | 0x20000);
    put32(12, e);
    put32(16, e);
    // The level count, which goes with the 0x20000 bit set in the flags word at offset 8. An edge
    // of 8 gives exactly four levels: 8, 4, 2 and 1.
    put32(28, 4);
    put32(76, 32);
    put32(80, 0x41);
    put32(88, 32);
    put32(92, 0xff0000);
    put32(96, 0xff00);
    put32(100, 0xff);
    put32(104, 0xff000000u);
    put32(108, 0x401008);
    put32(112, 0x200 | 0xFC00);
    for (UINT f = 0; f < 6; ++f)
        for (UINT l = 0, s = e; l < 4; ++l, s /= 2)
            for (UINT i = 0; i < s * s; ++i) {
                // Each pixel names its own place: face times 40 in red, level in green, index in
                // blue. The largest values, 200, 3 and 63, fit in a byte, so a surface put in the
                // wrong slot shows at once. The file order is one face with all its levels, 85
                // pixels, then the next face.
                std::uint32_t v = 0xff000000u | (f * 40) << 16 | l << 8 | i;
                dds.insert(dds.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 4);
            }
    D3DXIMAGE_INFO info {};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(dds.data(), UINT(dds.size()), &info), D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(dev, dds.data(), UINT(dds.size()), 0, D3DX_FROM_FILE, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &cube),
              D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 4u);
    for (UINT f = 0; f < 6; ++f) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(f), 2, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        // Level 2 is 2 x 2, so index 3 is its last pixel, provided the rows are packed 8 bytes
        // apart. For face 3 the value is 0xff780203.
        EXPECT_EQ(static_cast<std::uint32_t*>(lr.pBits)[3], 0xff000000u | (f * 40) << 16 | 2 << 8 | 3);
        cube->UnlockRect(D3DCUBEMAP_FACES(f), 2);
    }
    // A 2D texture refuses a cube file, and a cube a 2D file.
    IDirect3DTexture9* t = nullptr;
    // The load has to fail, so there is nothing in t to release.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, dds.data(), UINT(dds.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &t),
              D3DXERR_INVALIDDATA);
    cube->Release();

}

// JPEG through libjpeg: our pixels are djpeg's; five levels each the box
// filter of the one above; DXT1 asked of a JPEG stays RGBA.
TEST_F(ImageLayer, JpegDecodesAsDjpegDoesWithFiveBoxLevels)
{
    if (Run("command -v cjpeg") || Run("command -v djpeg"))
        GTEST_SKIP() << "cjpeg or djpeg missing";
    // Neither size is a power of two, so the chain has odd steps: 40 x 24, 20 x 12, 10 x 6, 5 x 3
    // and 2 x 1.
    UINT const w = 40, h = 24;
    WriteFile(dir + "/src.ppm", Pnm(w, h, false));
    ASSERT_EQ(Run("cjpeg -quality 90 -outfile '" + dir + "/a.jpg' '" + dir + "/src.ppm'"), 0);
    ASSERT_EQ(Run("djpeg -pnm -outfile '" + dir + "/back.ppm' '" + dir + "/a.jpg'"), 0);
    std::vector<std::uint8_t> jpg = ReadFile(dir + "/a.jpg");
    UINT dw = 0, dh = 0;
    std::vector<std::uint32_t> ref;
    ASSERT_TRUE(ParsePpm(ReadFile(dir + "/back.ppm"), dw, dh, ref, false));
    D3DXIMAGE_INFO info {};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(jpg.data(), UINT(jpg.size()), &info), D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
    EXPECT_EQ(info.Width, w);
    EXPECT_EQ(info.Height, h);
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, jpg.data(), UINT(jpg.size()), 0, 0, 5, 0, D3DFMT_DXT1,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &t),
              D3D_OK);
    ASSERT_EQ(t->GetLevelCount(), 5u);
    D3DSURFACE_DESC d;
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8) << "kept as RGBA";
    // An exact comparison. It also shows that a requested size of 0 x 0 keeps the file's 40 x 24,
    // and that X8R8G8B8 reads back as opaque, since ParsePpm fills in 0xff.
    EXPECT_EQ(Level(t, 0), ref);
    std::vector<std::uint32_t> up = ref;
    for (UINT l = 1; l < 5; ++l) {
        UINT pw = std::max(1u, w >> (l - 1)), ph = std::max(1u, h >> (l - 1));
        // Each expected level is made from the previous expected one. Rounding adds up from step
        // to step, so a loader that shrank level 0 directly to each size could differ in the last
        // bit.
        up = d3dximage::Resample(up, pw, ph, std::max(1u, pw / 2), std::max(1u, ph / 2), false);
        EXPECT_EQ(Level(t, l), up) << l;
    }
    t->Release();

    // A truncated file fails (libjpeg's error handler must not end the
    // process) and so does a damaged header.
    for (std::size_t cut : {std::size_t(3), std::size_t(20), jpg.size() / 2}) {
        // The cuts leave 3 bytes, 20 bytes and half the file. The last keeps the headers readable
        // and loses image data, a case libjpeg by itself tends to treat as a warning, so the
        // decoder has to turn it into a failure.
        std::vector<std::uint8_t> part(jpg.begin(), jpg.begin() + static_cast<long>(cut));
        IDirect3DTexture9* bad = nullptr;
        HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(dev, part.data(), UINT(part.size()), 0, 0, 1, 0,
                                                         D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                         0, nullptr, nullptr, &bad);
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA) << cut;
        EXPECT_EQ(bad, nullptr);
    }
}

// Targa files from Pillow, raw and run-length, 24 and 32 bits, both row
// orders.
TEST_F(ImageLayer, TargaRawAndRunLengthMatchTheSource)
{
    if (Run("/usr/bin/python3 -c 'import PIL'"))
        GTEST_SKIP() << "Pillow missing";
    UINT const w = 20, h = 12;
    WriteFile(dir + "/src.pam", Pnm(w, h, true));
    ASSERT_EQ(Run("convert '" + dir + "/src.pam' '" + dir + "/src.png'"), 0);
    // The fourth and fifth letters of the options don't matter to the test; what counts is that
    // the last case stores its rows in the opposite order to the others, which use Pillow's
    // default.
    struct Case {
        char const* mode;
        char const* options;
        bool alpha;
    } const cases[] = {{"RGBA", "", true},
                       {"RGBA", ", compression='tga_rle'", true},
                       {"RGB", "", false},
                       {"RGB", ", compression='tga_rle'", false},
                       {"RGBA", ", compression='tga_rle', orientation=1", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(Run(std::string("/usr/bin/python3 -c \"from PIL import Image; Image.open('") + dir +
                      "/src.png').convert('" + c.mode + "').save('" + dir + "/a.tga'" + c.options + ")\""),
                  0);
        std::vector<std::uint8_t> tga = ReadFile(dir + "/a.tga");
        D3DXIMAGE_INFO info {};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(tga.data(), UINT(tga.size()), &info), D3D_OK);
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
        EXPECT_EQ(info.Format, c.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8);
        d3dximage::Image im;
        ASSERT_TRUE(d3dximage::Decode(tga.data(), tga.size(), im));
        std::vector<std::uint32_t> got;
        // Decoded rows are packed, so the surface needs no pitch. The picture's own w and h are
        // passed, which the surface must match.
        ASSERT_TRUE(d3d9impl::LevelToArgb(im.format, im.surfaces[0].data(), w, h, nullptr, got));
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // Targa is lossless, so the pixels must be equal and no tolerance is given. Files
                // without alpha have to read as opaque, hence the forced top byte.
                std::uint32_t want = Picture(x, y, w, h) | (c.alpha ? 0 : 0xff000000u);
                ASSERT_EQ(got[y * w + x], want) << x << "," << y;
            }
        // Truncation anywhere in the pixels fails cleanly.
        std::vector<std::uint8_t> cut(tga.begin(), tga.begin() + static_cast<long>(tga.size() * 2 / 3));
        EXPECT_FALSE(d3dximage::Decode(cut.data(), cut.size(), im));
    }
}

// Starts from a valid 4 x 4 DXT1 file and spoils one thing a case. The unspoilt file is loaded at
// the end, which shows that the failures come from the changes and not from the base header.
TEST_F(ImageLayer, BadHeadersGiveInvalidData)
{
    std::vector<std::uint8_t> dds(128, 0);
    std::memcpy(dds.data(), "DDS ", 4);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&dds[at], &v, 4); };
    put32(4, 124);
    put32(12, 4);
    put32(16, 4);
    put32(76, 32);
    put32(80, 4);
    put32(84, D3DFMT_DXT1);
    struct Case {
        char const* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t keep;  // bytes of the file kept
    } const cases[] = {
        {"no pixels", 0, 0, 128},
        {"wrong header size", 4, 100, 136},
        {"zero width", 16, 0, 136},
        {"unknown four-character code", 84, 0x31313131u, 136},
        {"more levels than the size has", 28, 9, 136},
        {"too large", 12, 60000, 136},
    };
    for (Case const& c : cases) {
        std::vector<std::uint8_t> f = dds;
        // 128 bytes of header and one 8-byte DXT1 block, all that a 4 x 4 image needs.
        f.resize(136, 0);
        // Offset 0 means that no field is changed, so the first case differs just by its length:
        // cut to 128 bytes, it has a header and no block.
        if (c.at) {
            std::memcpy(&f[c.at], &c.value, 4);
        }
        // The level count goes with a flag bit, which the base header leaves clear, so it is set
        // here as well. A 4 x 4 image has at most three levels (4, 2, 1), and the case asks for
        // nine.
        if (c.at == 28) {
            std::uint32_t const mipFlag = 0x20000;
            std::memcpy(&f[8], &mipFlag, 4);
        }
        f.resize(c.keep);
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, f.data(), UINT(f.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                                      nullptr, &t),
                  D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_EQ(t, nullptr);
    }
    // The well-formed file loads.
    dds.resize(136, 0);
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, dds.data(), UINT(dds.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &t),
              D3D_OK);
    t->Release();
    // A bare 18-byte header for an uncompressed 4 x 4 image of 24 bits. It is well formed, but the
    // 48 bytes of pixels it promises are absent.
    std::uint8_t tga[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0};
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(dev, tga, 18, 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                  D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
              D3DXERR_INVALIDDATA)
        << "no pixels";
}

// Surfaces loaded from memory: formats copied as they are (DXT blocks, P8
// indices) or converted; the source pitch counts.
TEST_F(ImageLayer, LoadSurfaceFromMemoryCopiesOrConverts)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    IDirect3DSurface9* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    std::uint8_t blocks[2 * 16 + 8];  // two rows of two blocks, rows 16 bytes apart plus padding
    // Multiplying by 7 gives 40 different byte values, so a copy that starts at the wrong offset
    // can't match by chance.
    for (std::size_t i = 0; i < sizeof blocks; ++i)
        blocks[i] = std::uint8_t(i * 7);
    RECT r {0, 0, 8, 8};
    // For DXT the source pitch is the distance between rows of blocks: 16 bytes of data and 4 of
    // padding. The second row therefore starts at byte 20 of the source and at byte 16 of the
    // texture.
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, blocks, D3DFMT_DXT1, 20, nullptr, &r, D3DX_FILTER_NONE, 0),
              D3D_OK);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(lr.Pitch, 16);
    EXPECT_EQ(std::memcmp(lr.pBits, blocks, 16), 0);
    EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(lr.pBits) + 16, blocks + 20, 16), 0);
    t->UnlockRect(0);
    s->Release();
    t->Release();

    ASSERT_EQ(dev->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    t->GetSurfaceLevel(0, &s);
    // Pure red and pure green in 5-6-5 bits. Full fields must widen to 255 (31 of 31, 63 of 63),
    // and the missing alpha must become 0xff.
    std::uint16_t px565[2] = {0xF800, 0x07E0};
    RECT r2 {0, 0, 2, 1};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, px565, D3DFMT_R5G6B5, 4, nullptr, &r2, D3DX_FILTER_NONE, 0),
              D3D_OK);
    t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<std::uint32_t*>(lr.pBits)[0], 0xffff0000u);
    EXPECT_EQ(static_cast<std::uint32_t*>(lr.pBits)[1], 0xff00ff00u);
    t->UnlockRect(0);
    s->Release();
    t->Release();

    // P8: indices copied, drawn through the current palette.
    ASSERT_EQ(dev->CreateTexture(2, 1, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    t->GetSurfaceLevel(0, &s);
    std::uint8_t idx[2] = {1, 2};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, idx, D3DFMT_P8, 2, nullptr, &r2, D3DX_FILTER_NONE, 0),
              D3D_OK);
    PALETTEENTRY pal[256] = {};
    // A PALETTEENTRY holds red, green and blue in that order, the reverse of the bytes of an
    // A8R8G8B8 pixel in memory; swapped channels would show as blue for index 1.
    pal[1] = {255, 0, 0, 255};
    pal[2] = {0, 0, 255, 255};
    ASSERT_EQ(dev->SetPaletteEntries(3, pal), D3D_OK);
    ASSERT_EQ(dev->SetCurrentTexturePalette(3), D3D_OK);
    std::vector<std::uint32_t> seen = Sampled(t, 2, 1);
    EXPECT_EQ(seen[0], 0xffff0000u);
    EXPECT_EQ(seen[1], 0xff0000ffu);
    // The entries change while palette 3 stays current and the texture is untouched, so any pixels
    // converted for an earlier draw must be made again.
    pal[1] = {0, 255, 0, 255};
    dev->SetPaletteEntries(3, pal);
    EXPECT_EQ(Sampled(t, 2, 1)[0], 0xff00ff00u) << "a palette change shows at the next draw";
    s->Release();
    t->Release();
}

// Decoding to another size: a box filter averages what each pixel covers,
// bilinear interpolation blends between pixel centres.
TEST_F(ImageLayer, ResamplingBoxAndBilinear)
{
    std::vector<std::uint32_t> src = {0xff000000u, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu};
    // Each output pixel covers two source pixels. The first averages 0 and 255 to 127.5, rounded
    // up to 128 (0x80); the second averages two equal values and stays 255.
    std::vector<std::uint32_t> box = d3dximage::Resample(src, 4, 1, 2, 1, false);
    EXPECT_EQ(box, (std::vector<std::uint32_t> {0xff000080u, 0xff0000ffu}));
    std::vector<std::uint32_t> two = {0xff000000u, 0xff0000ffu};
    // Output pixel x samples the source at (x + 0.5) * 2 / 4 - 0.5, giving -0.25, 0.25, 0.75 and
    // 1.25. The outer two are held at the edge pixels; the inner two give 63.75 and 191.25,
    // rounded to 64 and 191.
    std::vector<std::uint32_t> up = d3dximage::Resample(two, 2, 1, 4, 1, true);
    // Centres at 0.25 and 0.75 of a source pixel step: 0, 64, 191, 255.
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(up[0] & 255, 0u);
    EXPECT_EQ(up[1] & 255, 64u);
    EXPECT_EQ(up[2] & 255, 191u);
    EXPECT_EQ(up[3] & 255, 255u);
    // Through the surface loader into a scratch texture, with conversion.
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 1, 1, 0, D3DFMT_R5G6B5, D3DPOOL_SCRATCH, &t, nullptr), D3D_OK);
    IDirect3DSurface9* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    RECT r {0, 0, 2, 1};
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, two.data(), D3DFMT_A8R8G8B8, 8, nullptr, &r,
                                        D3DX_FILTER_LINEAR, 0),
              D3D_OK);
    std::vector<std::uint32_t> got = Level(t, 0);
    // 64 becomes 8 in five bits, and widening repeats the top bits: 8 * 8 + 8 / 4 = 66.
    EXPECT_EQ(got[1] & 255, 66u) << "64 in five bits, widened again";
    s->Release();
    t->Release();
}

// The sampler's mip-map bias reaches the GPU's sampler: drawn 1:1, a bias
// of +1 reads level 1 and +2 level 2.
TEST_F(ImageLayer, SamplerLodBiasPicksTheLevel)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    std::uint32_t const colours[3] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
    for (UINT l = 0; l < 3; ++l) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(l, &lr, nullptr, 0), D3D_OK);
        UINT n = 4 >> l;
        for (UINT y = 0; y < n; ++y)
            for (UINT x = 0; x < n; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = colours[l];
        t->UnlockRect(l);
    }
    // Point mip filtering reads one level and never blends two, so the colour tells exactly which
    // level was used.
    dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    for (int bias = 0; bias < 3; ++bias) {
        float const f = float(bias);
        DWORD word;
        // The sampler state is a DWORD that carries the bits of a float, so the bits are copied;
        // converting the value would pass the integer 1 instead of 1.0f.
        std::memcpy(&word, &f, 4);
        dev->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, word);
        // Index 5 is pixel (1, 1), away from the edges of the 4 x 4 quad.
        EXPECT_EQ(Sampled(t, 4, 4)[5], colours[bias]) << bias;
    }
    dev->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
    t->Release();
}

TEST_F(ImageLayer, PoolsAndAutomaticMips)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &t, nullptr), D3D_OK);
    EXPECT_EQ(dev->SetTexture(0, t), D3DERR_INVALIDCALL) << "scratch textures are not drawn";
    t->Release();
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &t, nullptr), D3D_OK);
    EXPECT_EQ(dev->SetTexture(0, t), D3DERR_INVALIDCALL);
    t->Release();
    // Managed and dynamic can't be combined. Creation fails, so t is not released again before the
    // next call fills it.
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
              D3DERR_INVALIDCALL);
    // A default-pool texture can be locked because it is dynamic; the usage bit is needed for the
    // LockRect with discard below.
    ASSERT_EQ(dev->CreateTexture(8, 8, 0, D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                                 D3DPOOL_DEFAULT, &t, nullptr),
              D3D_OK);
    EXPECT_EQ(t->GetLevelCount(), 1u) << "only level 0 is seen";
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Each 2 x 2 group holds two white and two black pixels, so a box filter gives an even grey of
    // about 127.5 from level 1 down.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                (x + y) & 1 ? 0xffffffffu : 0xff000000u;
    t->UnlockRect(0);
    t->GenerateMipSubLevels();
    // Drawn at 1 x 1 with mip filtering the checkerboard averages to grey.
    dev->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    // Eight texels fall on one pixel in each direction, so the sampler goes to level 3, which is 1
    // x 1. Level 0 would give pure black or white, so grey proves that the levels below were
    // generated. The tolerance of 2 allows for rounding 127.5 at each step.
    std::uint32_t centre = Sampled(t, 1, 1)[0];
    EXPECT_NEAR(int(centre >> 16 & 255), 128, 2) << std::hex << centre;
    t->Release();
}

}  // namespace
