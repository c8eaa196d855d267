// The lobby viewer on the device: the three sample players of the viewer's
// fixture record drawn side by side (by the stand-in scene: shaded blocks
// in their kits' colours), each inside its own rectangle and nothing
// outside them. With OB2_SCREENSHOT_DIR set the frame is also written there
// as viewer_players.bmp.
#include "engine/render/lights/lighting.h"
#include "engine/bridge/dakviewer.h"
#include "engine/bridge/frontendscene.h"
#include "engine/bridge/scenefrontend.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/bridge/setup_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/rendermethod.h"
#include "engine/render/methods/screenservices.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/testing/sourcedir.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kBackground = 0xFF404850u;

class PlayerViewerDrawing : public setuptest::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        InitWindowing();
        host = CreateWindowExW(0, u"viewer", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, DefWindowProcW,
                               nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(GWLAB::ScreenOpen(host, kWidth, kHeight, 32, true));
        SGR_display().width = float(kWidth);
        SGR_display().height = float(kHeight);
        GWC::SetFrontEndScene(nullptr);
        GWC::DakRenderPlayer::Instance().ResetForTesting();
        std::ifstream in(std::filesystem::path(OB2_SAMPLE_RECORDS) / "viewer_players.rec", std::ios::binary);
        in.read(reinterpret_cast<char*>(record.get()), sizeof *record);
        ASSERT_TRUE(in) << "the viewer's sample record";
    }
    void TearDown() override
    {
        GWC::DakRenderPlayer::Instance().ReleaseScene();
        GWC::DakRenderPlayer::Instance().ResetForTesting();
        // The screen was opened without the renderer's start, so its
        // shutdown, which frees the render methods the scene asked for
        // before the device goes, is done here by hand.
        GWLAB::DestroyRenderMethods();
        GWLAB::ScreenClose();
        if (host)
            DestroyWindow(host);
        SetupFixture::TearDown();
    }
    std::vector<std::uint32_t> ReadBack(char const* shotName = "viewer_players.bmp")
    {
        GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
        std::vector<std::uint32_t> out;
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return out;
        if (holder.CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) ==
                D3D_OK &&
            holder.Device()->GetRenderTargetData(back, copy) == D3D_OK) {
            if (char const* dir = std::getenv("OB2_SCREENSHOT_DIR")) {
                const std::string path = std::string(dir) + "/" + shotName;
                D3DXSaveSurfaceToFileW(platform::Utf8ToUtf16(path).c_str(), D3DXIFF_BMP, copy, nullptr, nullptr);
            }
            D3DLOCKED_RECT locked;
            if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
                for (int y = 0; y < kHeight; ++y) {
                    auto const* row = reinterpret_cast<std::uint32_t const*>(static_cast<std::uint8_t const*>(locked.pBits) +
                                                                             std::size_t(y) * locked.Pitch);
                    out.insert(out.end(), row, row + kWidth);
                }
                copy->UnlockRect();
            }
        }
        if (copy)
            copy->Release();
        back->Release();
        return out;
    }

    // The sample record's first three players side by side, in the kits of
    // the home, the away and the home side.
    void CreateViews()
    {
        kits[0] = record->teams[0].teamKit;
        kits[1] = record->teams[1].teamKit;
        kits[2] = record->teams[0].teamKit;
        for (int k = 0; k < 3; ++k) {
            Tarn::SPlayer& p = record->teams[0].players[k];
            GWC::DakPlayerSetup& s = setups[k];
            s = GWC::DakPlayerSetup {};
            std::snprintf(s.name, sizeof s.name, "%s", p.dataName);
            s.playerId = s.dbId = p.dbId;
            s.weight = p.weight;
            s.height = p.height;
            s.customKitId = -1;
            s.looks = &p.appearance;
            s.kit = &kits[k];
            ASSERT_EQ(GWC::DakRenderPlayer::Instance().CreateView(&rects[k], &s), k);
            // The lobby's controls look through 10.5 degrees.
            GWC::DakRenderPlayer::Instance().SetFieldOfView(k, 10.5f);
        }
    }

    // Where a view's figure lies: its drawn pixels' box, their count and
    // the count of those its predicate picks.
    struct Figure {
        int left = kWidth, right = -1, top = kHeight, bottom = -1, drawn = 0, picked = 0;
        int pickedLeft = kWidth, pickedRight = -1;
    };
    template <class Pick>
    static Figure FigureIn(std::vector<std::uint32_t> const& pixels, GWC::DakViewport const& r, Pick pick)
    {
        Figure f;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint32_t c = pixels[std::size_t(y) * kWidth + x];
                if ((c | 0xFF000000u) == kBackground)
                    continue;
                ++f.drawn;
                if (pick(c & 0xFFFFFFu)) {
                    ++f.picked;
                    f.pickedLeft = std::min(f.pickedLeft, x);
                    f.pickedRight = std::max(f.pickedRight, x);
                }
                f.left = std::min(f.left, x);
                f.right = std::max(f.right, x);
                f.top = std::min(f.top, y);
                f.bottom = std::max(f.bottom, y);
            }
        return f;
    }

    // A whole figure of a good size inside the view's 3D control, which the
    // client lays 10 pixels in from the view's sides and 20 from its top,
    // standing in the control's top 200 pixels (a player card's picture).
    static void ExpectInsideTheControl(Figure const& f, GWC::DakViewport const& r)
    {
        EXPECT_GE(f.left, r.x + 10);
        EXPECT_LE(f.right, r.x + r.width - 10);
        EXPECT_GE(f.top, r.y + 20);
        EXPECT_LE(f.bottom, r.y + 20 + 200);
        EXPECT_GT(f.bottom - f.top, 140) << "the figure's height";
        // Centred across the view.
        EXPECT_NEAR((f.left + f.right) / 2, r.x + r.width / 2, 8);
    }

    HWND host = nullptr;
    const GWC::DakViewport rects[3] = {{20, 60, 240, 480}, {280, 60, 240, 480}, {540, 60, 240, 480}};
    Tarn::SKit kits[3] {};
    GWC::DakPlayerSetup setups[3] {};
};

TEST_F(PlayerViewerDrawing, ThreeSamplePlayersInTheirRectangles)
{
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    ASSERT_NE(device, nullptr);
    GWC::DakRenderPlayer& viewer = GWC::DakRenderPlayer::Instance();
    ASSERT_NO_FATAL_FAILURE(CreateViews());
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The first drawing loads the scene (and sets every view's rotation);
    // then the outer players turn towards the middle one.
    ASSERT_TRUE(viewer.RenderAll());
    viewer.SetRotation(0, 30.0f, 1);
    viewer.SetRotation(2, -30.0f, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    ASSERT_TRUE(viewer.RenderAll());
    device->EndScene();
    const std::vector<std::uint32_t> pixels = ReadBack();
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);

    auto red = [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return r > 2 * g + 20 && r > 2 * b + 20;
    };
    auto blue = [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return b > r + 40 && b > g + 20;
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Figure f = FigureIn(pixels, rects[k], [&](std::uint32_t c) { return k == 1 ? blue(c) : red(c); });
        // Wearing its kit's shirt.
        EXPECT_GT(f.drawn, 2500);
        EXPECT_GT(f.picked, 800);
        if (k == 1)
            ExpectInsideTheControl(f, rects[k]);
    }
    // Nothing outside the three rectangles.
    int outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool inside = false;
            for (GWC::DakViewport const& r : rects)
                inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
            if (!inside && pixels[std::size_t(y) * kWidth + x] != kBackground)
                ++outside;
        }
    EXPECT_EQ(outside, 0);
}

// The accessories a view's block names, drawn by the stand-in as the sample
// accessory table says: the blue headband (model 154) round the first
// player's head, two blue wrist guards (152 and the second one's 153) on
// the third player's two forearms. Both wear a red kit, so blue is only
// what they wear.
TEST_F(PlayerViewerDrawing, TheStandInDrawsTheAccessoriesOfEachViewsBlock)
{
    EngineDataFolder data;
    ASSERT_TRUE(data.Open("ob2_vieweraccessories_"));
    std::filesystem::copy(OB2_SAMPLE_SCENE, data.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    ASSERT_NE(device, nullptr);
    Tarn::SAccessories worn[3] {};
    auto put = [&](int view, int slot, std::int32_t model) { std::memcpy(worn[view].data + 4 * slot, &model, 4); };
    put(0, 0, 154);
    put(2, 1, 152);
    put(2, 2, 153);
    put(2, 3, 9999); // a model the table does not know: nothing
    GWC::DakRenderPlayer& viewer = GWC::DakRenderPlayer::Instance();
    ASSERT_NO_FATAL_FAILURE(CreateViews());
    for (int k = 0; k < 3; ++k) {
        setups[k].logo = &worn[k];
        ASSERT_TRUE(viewer.SetupView(k, &setups[k]));
    }
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_TRUE(viewer.RenderAll());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    ASSERT_TRUE(viewer.RenderAll());
    device->EndScene();
    const std::vector<std::uint32_t> pixels = ReadBack("viewer_accessories.bmp");
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);
    auto blue = [](std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return b > r + 80 && b > g + 60;
    };
    const Figure head = FigureIn(pixels, rects[0], blue);
    const Figure all0 = FigureIn(pixels, rects[0], [](std::uint32_t) { return true; });
    EXPECT_GT(head.picked, 40) << "the headband";
    // Round the head: in the figure's top sixth, across its middle.
    int bandTop = kHeight, bandBottom = -1;
    for (int y = rects[0].y; y < rects[0].y + rects[0].height; ++y)
        for (int x = rects[0].x; x < rects[0].x + rects[0].width; ++x)
            if (((pixels[std::size_t(y) * kWidth + x] | 0xFF000000u) != kBackground) &&
                blue(pixels[std::size_t(y) * kWidth + x] & 0xFFFFFFu)) {
                bandTop = std::min(bandTop, y);
                bandBottom = std::max(bandBottom, y);
            }
    EXPECT_GT(bandTop, all0.top) << "under the hair's top";
    EXPECT_LT(bandBottom, all0.top + (all0.bottom - all0.top) / 6);
    EXPECT_NEAR((head.pickedLeft + head.pickedRight) / 2, (all0.left + all0.right) / 2, 6);

    const Figure wrists = FigureIn(pixels, rects[2], blue);
    const Figure all2 = FigureIn(pixels, rects[2], [](std::uint32_t) { return true; });
    EXPECT_GT(wrists.picked, 20) << "the wrist guards";
    const int middle = (all2.left + all2.right) / 2;
    EXPECT_LT(wrists.pickedLeft, middle - 10) << "a guard on the right forearm";
    EXPECT_GT(wrists.pickedRight, middle + 10) << "a guard on the left forearm";
    viewer.ReleaseScene();
    for (GWC::TeamAssetNames::Logo& logo : GWC::TheTeamAssetNames().logos)
        logo = {};
    data.Close();
}

// The same three players through the front-end scene of the sample scene
// files: the real player model in each slot's kit texture.
TEST_F(PlayerViewerDrawing, SampleScenePlayersWearTheirKits)
{
    EngineDataFolder data;
    ASSERT_TRUE(data.Open("ob2_viewerscene_"));
    std::filesystem::copy(OB2_SAMPLE_SCENE, data.Root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    GWC::InstallSceneFrontEnd();
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    ASSERT_NE(device, nullptr);
    GWC::DakRenderPlayer& viewer = GWC::DakRenderPlayer::Instance();
    ASSERT_NO_FATAL_FAILURE(CreateViews());
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Loading the scene loads its lighting: the current set starts from its
    // defaults.
    GWLAB::CurrentLights().irradiance[0][0][0] = 9.0f;
    ASSERT_TRUE(viewer.RenderAll());
    EXPECT_FLOAT_EQ(GWLAB::CurrentLights().irradiance[0][0][0], 1.08337f);
    auto* scene = dynamic_cast<GWC::SceneFrontEnd*>(&GWC::TheFrontEndScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->Loaded()) << "the sample front-end scene with its three players";
    viewer.SetRotation(0, 30.0f, 1);
    viewer.SetRotation(2, -30.0f, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    ASSERT_TRUE(viewer.RenderAll());
    device->EndScene();
    const std::vector<std::uint32_t> pixels = ReadBack("viewer_scene.bmp");
    ASSERT_EQ(pixels.size(), std::size_t(kWidth) * kHeight);
    // The kit textures' shirt colours: C62828 for team 101, 1565C0 for 102,
    // lit between half and 110 percent.
    auto shirtOf = [](std::uint32_t c, int k) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        return k == 1 ? (b > r + 40 && b > g + 20) : (r > 2 * g + 20 && r > 2 * b + 20);
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Figure f = FigureIn(pixels, rects[k], [&](std::uint32_t c) { return shirtOf(c, k); });
        const Figure white = FigureIn(pixels, rects[k], [](std::uint32_t c) {
            return ((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) > 120 && (c & 0xFF) > 120;
        });
        EXPECT_GT(f.drawn, 2500);
        EXPECT_GT(f.picked, 800);
        EXPECT_GT(white.picked, 100) << "the white shorts";
        // The middle player, not turned, faces the viewer: his shirt about
        // 55 pixels wide (seen from the side it is under 25).
        if (k == 1) {
            EXPECT_GT(f.pickedRight - f.pickedLeft, 40) << "the shirt's width";
            ExpectInsideTheControl(f, rects[k]);
        }
    }
    viewer.ReleaseScene();
    GWC::SetFrontEndScene(nullptr);
    data.Close();
}

} // namespace
