#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

class D3D9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp {};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 32;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
                  D3D_OK);
    }
    void TearDown() override
    {
        D3D9TestSetDeviceLost(false);
        if (dev) {
            EXPECT_EQ(dev->Release(), 0u);
        }
        if (d3d)
            d3d->Release();
    }

    std::vector<std::uint32_t> ReadBack()
    {
        IDirect3DSurface9* rt = nullptr;
        IDirect3DSurface9* sys = nullptr;
        std::vector<std::uint32_t> out;
        EXPECT_EQ(dev->GetRenderTarget(0, &rt), D3D_OK);
        EXPECT_EQ(dev->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
        EXPECT_EQ(dev->GetRenderTargetData(rt, sys), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(sys->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (int y = 0; y < 32; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
            out.insert(out.end(), row, row + 64);
        }
        sys->UnlockRect();
        sys->Release();
        rt->Release();
        return out;
    }

    // A w x h A8R8G8B8 managed texture whose texel (x, y) is Pattern(x, y).
    IDirect3DTexture9* PatternTexture(UINT w, UINT h)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
                    Pattern(x, y);
        t->UnlockRect(0);
        return t;
    }
    static std::uint32_t Pattern(UINT x, UINT y) { return 0xff000000u | (x * 16) << 16 | (y * 16) << 8 | 0x40; }

    // Draws the texture 1:1 with its top-left texel on pixel (px, py).
    void DrawAt(IDirect3DTexture9* t, float px, float py, float w, float h)
    {
        dev->SetTexture(0, t);
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Direct3D pixel edges lie half a unit before the centres.
        float l = px - 0.5f, t0 = py - 0.5f, r = l + w, b = t0 + h;
        Vertex v[4] = {{l, t0, 0, 1, 0xffffffffu, 0, 0},
                       {r, t0, 0, 1, 0xffffffffu, 1, 0},
                       {l, b, 0, 1, 0xffffffffu, 0, 1},
                       {r, b, 0, 1, 0xffffffffu, 1, 1}};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
};

TEST_F(D3D9Test, OneDevicePerProcess)
{
    D3DPRESENT_PARAMETERS pp {};
    IDirect3DDevice9* second = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &second), D3DERR_INVALIDCALL);
    EXPECT_EQ(second, nullptr);
}

TEST_F(D3D9Test, ClearRespectsRectanglesAndReadsBack)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000080u, 1.0f, 0), D3D_OK);
    RECT r {10, 5, 20, 8};
    ASSERT_EQ(dev->Clear(1, &r, D3DCLEAR_TARGET, 0xffff0000u, 1.0f, 0), D3D_OK);
    auto px = ReadBack();
    EXPECT_EQ(px[0], 0xff000080u);
    EXPECT_EQ(px[5 * 64 + 10], 0xffff0000u);
    EXPECT_EQ(px[7 * 64 + 19], 0xffff0000u);
    EXPECT_EQ(px[8 * 64 + 19], 0xff000080u);
    EXPECT_EQ(px[7 * 64 + 20], 0xff000080u);
}

// Point-filtered textures land texel for texel on the pixels Direct3D
// gives them, whatever the half-pixel difference of the two conventions.
TEST_F(D3D9Test, PointFilteredQuadIsPixelExact)
{
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    IDirect3DTexture9* t = PatternTexture(8, 4);
    DrawAt(t, 3, 2, 8, 4);
    auto px = ReadBack();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 3 && x < 11 && y >= 2 && y < 6;
            std::uint32_t want = inside ? Pattern(x - 3, y - 2) : 0xff000000u;
            ASSERT_EQ(px[y * 64 + x], want) << x << "," << y;
        }
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(t->Release(), 0u);
}

TEST_F(D3D9Test, TransformedQuadWithClipPlanesAndBlending)
{
    // The 2D pass: world coordinates centred on the screen, y downwards.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    D3DXMATRIX proj, view, id;
    D3DXMatrixOrthoLH(&proj, 64, 32, -1, 1);
    D3DXVECTOR3 eye {0.5f, 0.5f, 1}, at {0.5f, 0.5f, -1}, up {0, -1, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&id));
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    IDirect3DTexture9* t = PatternTexture(8, 4);
    dev->SetTexture(0, t);
    dev->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Clip to world x < -28 + 5 (pixel columns 4..8).
    float plane[4] = {-1, 0, 0, -23};
    dev->SetClipPlane(0, plane);
    dev->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    struct V {
        float x, y, z;
        DWORD c;
        float u, v;
    } v[4] = {{-28, -14, 0, 0x80ffffffu, 0, 0},
              {-20, -14, 0, 0x80ffffffu, 1, 0},
              {-28, -10, 0, 0x80ffffffu, 0, 1},
              {-20, -10, 0, 0x80ffffffu, 1, 1}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
    auto px = ReadBack();
    // World (-28, -14) is pixel (4, 2).
    for (int x = 3; x < 13; ++x) {
        std::uint32_t got = px[2 * 64 + x];
        if (x < 4 || x >= 9) {
            EXPECT_EQ(got, 0xff000000u) << x;
            continue;
        }
        std::uint32_t src = Pattern(x - 4, 0);
        for (int c = 0; c < 3; ++c) {
            int want = static_cast<int>(((src >> (c * 8)) & 255) * 128 / 255.0 + 0.5);
            EXPECT_NEAR(static_cast<int>((got >> (c * 8)) & 255), want, 1) << x << " channel " << c;
        }
    }
    dev->SetTexture(0, nullptr);
    t->Release();
}

// The fixed-function stage set-ups drawn through a program linked for each
// and through the one that reads them from uniforms: the same pixels, with
// and without a texture, flat and smooth, over a colour gradient and a
// filtered texture, alpha test on.
TEST_F(D3D9Test, ProgramsLinkedForEachStageSetUpDrawLikeTheGenericOne)
{
    struct Stages {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    const Stages kStages[] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE},
        {D3DTOP_MODULATE2X, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTOP_ADD, D3DTA_TEXTURE,
         D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE},
        {D3DTOP_MODULATE4X, D3DTA_DIFFUSE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTOP_ADDSIGNED, D3DTA_TEXTURE,
         D3DTA_TFACTOR},
        {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
        {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    };
    IDirect3DTexture9* t = PatternTexture(8, 4);
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x9c3a71d2u);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    dev->SetRenderState(D3DRS_ALPHAREF, 0x30);
    const Vertex v[4] = {{-0.5f, -0.5f, 0, 1, 0x20ff4010u, 0, 0},
                         {63.5f, -0.5f, 0, 1, 0xff10c0ffu, 1, 0},
                         {-0.5f, 31.5f, 0, 1, 0x9040ff80u, 0, 1},
                         {63.5f, 31.5f, 0, 1, 0xe0808080u, 1, 1}};
    const unsigned before = D3D9TestFixedProgramCount();
    int drawn = 0;
    for (const Stages& s : kStages)
        for (bool textured : {true, false})
            for (bool flat : {false, true}) {
                std::vector<std::uint32_t> pixels[2];
                for (bool generic : {true, false}) {
                    D3D9TestUseGenericFixedProgram(generic);
                    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff102030u, 1.0f, 0);
                    dev->SetTexture(0, textured ? t : nullptr);
                    dev->SetRenderState(D3DRS_SHADEMODE, flat ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
                    dev->SetTextureStageState(0, D3DTSS_COLOROP, s.colorOp);
                    dev->SetTextureStageState(0, D3DTSS_COLORARG1, s.colorArg1);
                    dev->SetTextureStageState(0, D3DTSS_COLORARG2, s.colorArg2);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, s.alphaArg1);
                    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, s.alphaArg2);
                    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
                    pixels[generic ? 0 : 1] = ReadBack();
                }
                ASSERT_EQ(pixels[0].size(), pixels[1].size());
                EXPECT_EQ(pixels[0], pixels[1]) << "colour op " << s.colorOp << ", alpha op " << s.alphaOp
                                                << (textured ? ", textured" : ", untextured")
                                                << (flat ? ", flat" : ", smooth");
                // Something was drawn over the cleared target.
                drawn += std::count_if(pixels[1].begin(), pixels[1].end(),
                                       [](std::uint32_t p) { return p != 0xff102030u; }) > 0;
            }
    D3D9TestUseGenericFixedProgram(false);
    EXPECT_GT(drawn, 20);
    // A program of its own for each set-up met.
    EXPECT_GE(D3D9TestFixedProgramCount(), before + std::size(kStages) * 2);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Test, LostDeviceSkipsDrawingAndManagedTexturesSurviveReset)
{
    IDirect3DTexture9* t = PatternTexture(8, 4);
    D3D9TestSetDeviceLost(true);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
    D3D9TestSetDeviceLost(false);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Video-memory textures block a reset until released.
    IDirect3DTexture9* video = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video, nullptr), D3D_OK);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    video->Release();
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    unsigned before = D3D9TestUploadCount();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    DrawAt(t, 0, 0, 8, 4);
    EXPECT_GT(D3D9TestUploadCount(), before);
    auto px = ReadBack();
    EXPECT_EQ(px[1 * 64 + 5], Pattern(5, 1));
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Test, OnlyDirtyRectanglesAreUploaded)
{
    IDirect3DTexture9* t = PatternTexture(8, 4);
    DrawAt(t, 0, 0, 8, 4);
    unsigned after = D3D9TestUploadCount();
    // Written without a dirty update: the GPU copy keeps the old texel.
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_NO_DIRTY_UPDATE), D3D_OK);
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // not nested
    static_cast<std::uint32_t*>(lr.pBits)[2] = 0xffffffffu;
    t->UnlockRect(0);
    DrawAt(t, 0, 0, 8, 4);
    EXPECT_EQ(D3D9TestUploadCount(), after);
    EXPECT_EQ(ReadBack()[2], Pattern(2, 0));
    RECT dirty {2, 0, 3, 1};
    t->AddDirtyRect(&dirty);
    DrawAt(t, 0, 0, 8, 4);
    EXPECT_EQ(D3D9TestUploadCount(), after + 1);
    EXPECT_EQ(ReadBack()[2], 0xffffffffu);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Test, SixteenBitFormatsAndAdapterControls)
{
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4), D3D_OK);
    D3D9TestAdapter a;
    a.noA4R4G4B4 = true;
    a.maxTextureWidth = 64;
    a.squareOnly = true;
    D3D9TestSetAdapter(a);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4),
              D3DERR_NOTAVAILABLE);
    D3DCAPS9 caps;
    ASSERT_EQ(dev->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 64u);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY);
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    a.capsFail = true;
    D3D9TestSetAdapter(a);
    EXPECT_NE(dev->GetDeviceCaps(&caps), D3D_OK);
    D3D9TestSetAdapter({});

    // A4R4G4B4 and R5G6B5 textures widen on the GPU as Direct3D does.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000u, 1.0f, 0);
    ASSERT_EQ(dev->CreateTexture(2, 1, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    static_cast<std::uint16_t*>(lr.pBits)[0] = 0xF3A5;
    static_cast<std::uint16_t*>(lr.pBits)[1] = 0xF0F0;
    t->UnlockRect(0);
    DrawAt(t, 0, 0, 2, 1);
    auto px = ReadBack();
    EXPECT_EQ(px[0], 0xff33aa55u);
    EXPECT_EQ(px[1], 0xff00ff00u);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(D3D9Test, ScreenshotBmpOpensInImageMagick)
{
    char tmpl[] = "/tmp/ob2d3d9XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    setenv("OB2_DOCUMENTS_DIR", tmpl, 1);
    char16_t docs[260];
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, docs, CSIDL_PERSONAL, TRUE));
    std::u16string folder = std::u16string(docs) + u"\\Shots\\Sub";
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr), 0);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr), 183);

    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff102030u, 1.0f, 0);
    RECT r {0, 0, 1, 1};
    dev->Clear(1, &r, D3DCLEAR_TARGET, 0xffff0000u, 1.0f, 0);
    IDirect3DSurface9* rt = nullptr;
    ASSERT_EQ(dev->GetRenderTarget(0, &rt), D3D_OK);
    std::u16string path = folder + u"\\shot.bmp";
    ASSERT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_BMP, rt, nullptr, nullptr), D3D_OK);
    rt->Release();

    std::string native = std::string(tmpl) + "/Shots/Sub/shot.bmp";
    std::string cmd = "identify -format '%m %w %h' '" + native + "' 2>&1; convert '" + native +
                      "' -format ' %[pixel:p{0,0}] %[pixel:p{5,5}]' info: 2>&1";
    int status = -1;
    const std::string out = CommandOutput(cmd, &status);
    ASSERT_NE(status, -1); // the shell ran
    EXPECT_EQ(out.substr(0, 10), "BMP3 64 32") << out;  // a Windows 3 bitmap
    EXPECT_NE(out.find("srgb(255,0,0)"), std::string::npos) << out;
    EXPECT_NE(out.find("srgb(16,32,48)"), std::string::npos) << out;

    // And the loader reads the file back.
    D3DXIMAGE_INFO info {};
    ASSERT_EQ(D3DXGetImageInfoFromFileW(path.c_str(), &info), D3D_OK);
    EXPECT_EQ(info.Width, 64u);
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileExW(dev, path.c_str(), info.Width, info.Height, 1, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                           &t),
              D3D_OK);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<std::uint32_t*>(lr.pBits)[0], 0xffff0000u);
    EXPECT_EQ(static_cast<std::uint32_t*>(lr.pBits)[1], 0xff102030u);
    t->UnlockRect(0);
    t->Release();
    std::system((std::string("rm -rf '") + tmpl + "'").c_str());
}

}  // namespace

// A name takes one program: its own texts again (from a second copy of the
// module that registered it, each with its own strings) are that program;
// other texts under it are refused and leave it as it was.
TEST(D3D9Programs, ANameTakesItsOwnTextsAgainAndRefusesOthers)
{
    std::string const vertex = "void main() { gl_Position = vec4(0.0); }";
    std::string const fragment = "void main() { oC0 = vec4(1.0); }";
    ASSERT_TRUE(D3D9RegisterProgram("test_registered_twice", vertex.c_str(), fragment.c_str()));
    std::string const vertexCopy = vertex, fragmentCopy = fragment;
    EXPECT_TRUE(D3D9RegisterProgram("test_registered_twice", vertexCopy.c_str(), fragmentCopy.c_str()));
    std::string const other = "void main() { oC0 = vec4(0.0); }";
    EXPECT_FALSE(D3D9RegisterProgram("test_registered_twice", vertex.c_str(), other.c_str()));
    EXPECT_FALSE(D3D9RegisterProgram("test_registered_twice", other.c_str(), fragment.c_str()));
    D3D9ProgramSource const* found = D3D9FindProgram("test_registered_twice");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->vertex, vertex.c_str());
    EXPECT_STREQ(found->fragment, fragment.c_str());
}
