// The client's image table drawn on the stand-in device: the HUD's client
// sprite draws reach the table through the bridge, which loads its images
// through the texture manager and draws engine sprites.
#include "engine/bridge/hudsources.h"
#include "engine/bridge/matchtextures.h"

#include "engine/hud/elements/hudframe_testing.h"
#include "engine/hud/elements/hudobserve.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/textures/immediatebatch.h"
#include "engine/render/textures/sprites.h"
#include "tools/shapewriter/shapewriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The help box: twelve frames "0001".."0012" of w x h, frame k filled
// with red k * 20.
std::string HelpBoxShape(int w, int h)
{
    std::vector<FshImage> images;
    for (int k = 1; k <= 12; ++k) {
        FshImage im;
        char name[5];
        // Four digits and the terminator fill the five bytes exactly, so k = 7 gives "0007".
        std::snprintf(name, sizeof name, "%04d", k);
        im.name = name;
        im.width = w, im.height = h;
        im.pixels.assign(std::size_t(w) * h * 4, 0);
        // Bytes run blue, green, red, alpha. Only red varies, so a pixel read back tells which
        // frame was drawn; the largest, 20 * 12 = 240, still fits a byte.
        for (std::size_t p = 0; p < im.pixels.size(); p += 4)
            im.pixels[p] = 0x30, im.pixels[p + 1] = 0x10, im.pixels[p + 2] = std::uint8_t(20 * k), im.pixels[p + 3] = 0xff;
        images.push_back(im);
    }
    const std::vector<std::uint8_t> bytes = FSH_file(images);
    return std::string(bytes.begin(), bytes.end());
}

// Gives each test a temporary data folder, a 640 x 480 screen and a freshly built image table,
// with the HUD's sprite draw routed to that table. Tests draw through Frame and check the pixels
// it returns.
class HudImagesDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_hudimages_"));
        // 100 x 50 units a frame: 40 x 20 pixels in the 640 x 480 frame.
        data_.Put("data2/gui/newb.fsh", HelpBoxShape(100, 50));
        data_.Put("data2/gui/exit.fsh", HudFixtureShape(200, 100, 0xff2080f0u, "exit"));
        data_.Put("data2/items/badge.fsh", HudFixtureShape(60, 60, 0xff20f080u, "badg"));
        ASSERT_TRUE(screen_.Open(640, 480));
        // The table is emptied first so that the counts and start slots the tests check come from
        // these two builds alone.
        GWC::HudImages_Clear();
        const char* badges[1] = {"data2/items/badge.fsh"};
        GWC::HudImages_Build(0, 1, badges);
        // The order fixes the item numbers in group 1: the exit image is item 0, and the help
        // box's frames 1 to 12 are items 1 to 12.
        const char* fixed[2] = {"data2/gui/exit.fsh", "data2/gui/newb.fsh"};
        GWC::HudImages_Build(1, 2, fixed);
        GWC::InstallHudMatchSources();
    }
    void TearDown() override
    {
        // The table is cleared while the screen is still open, and the draw hook is reset so that
        // later tests don't draw through it.
        GWC::HudImages_Clear();
        RMHUD::HUD_setClientSpriteDraw(nullptr);
        screen_.Close();
        data_.Close();
    }
    template <typename Draw>
    std::vector<std::uint32_t> Frame(const char* name, Draw draw)
    {
        SGR_setClearColour(0.0f, 0.0f, 0.0f);
        SGR_beginFrame(true);
        draw();
        // Sprites wait in the batch, so it has to be flushed before the back buffer is read, or
        // they would be missing from the pixels.
        GWLAB::SpriteTexturedBatch().Flush();
        std::vector<std::uint32_t> px = ReadBackBuffer();
        SGR_endFrame();
        // With OB2_HUD_SHOT set to a folder, each frame is also saved there as an image to look
        // at.
        if (const char* dir = std::getenv("OB2_HUD_SHOT"))
            HudSavePpm(std::string(dir) + "/" + name + ".ppm", px, 640, 480);
        return px;
    }
    EngineDataFolder data_;
    TestScreen screen_;
};

TEST_F(HudImagesDraw, TheTableLoadsEachFrameAtItsSize)
{
    EXPECT_EQ(GWC::HudImages_Count(1), 13) << "the exit image and the help box's twelve frames";
    const GWC::HudSprite* exit = GWC::HudImages_Slot(GWC::HudImages_Start(1));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->width, 200);
    EXPECT_EQ(exit->height, 100);
    const GWC::HudSprite* frame12 = GWC::HudImages_Slot(GWC::HudImages_Start(1) + 12);
    ASSERT_NE(frame12, nullptr);
    EXPECT_EQ(frame12->width, 100);
}

TEST_F(HudImagesDraw, TheTutorialPanelFromTheHudDrawsTheHelpBoxRows)
{
    // Two rows at (500, 250): the top rows' frames 1..5 side by side, the
    // bottom row's frames 6..10 under them.
    const std::vector<std::uint32_t> px =
        Frame("hudimages-panel", [] { RMHUD::HUD_drawClientSprite(1, 1, 500.0f, 250.0f, 1.0f, 2); });
    // Takes HUD units and scales by 0.4 to pixels: (510, 260) reads pixel (204, 104), inside frame
    // 1, which covers x 200 to 240 and y 100 to 120.
    auto red = [&](float ux, float uy) { return (HudPixel(px, int(ux * 0.4f), int(uy * 0.4f)) >> 16) & 0xff; };
    EXPECT_EQ(red(510, 260), 20u) << "frame 1, row 0";
    EXPECT_EQ(red(510, 310), 20u) << "frame 1, row 1";
    EXPECT_EQ(red(910, 260), 100u) << "frame 5";
    EXPECT_EQ(red(510, 360), 120u) << "frame 6, the bottom row";
    EXPECT_EQ(red(910, 360), 200u) << "frame 10";
    EXPECT_EQ(HudPixel(px, 100, 100), 0u) << "nothing else drawn";
}

TEST_F(HudImagesDraw, AnItemOutsideTheTableDrawsNothingAndTheAlphaBecomesTheColourFactor)
{
    // Group 1 holds items 0 to 12, so 13 is the first one past its end.
    const std::vector<std::uint32_t> none =
        Frame("hudimages-none", [] { RMHUD::HUD_drawClientSprite(13, 1, 500.0f, 250.0f, 1.0f, -1); });
    for (std::uint32_t c : none)
        ASSERT_EQ(c & 0xffffffu, 0u);
    // An ability icon: one sprite of group 0.
    const std::vector<std::uint32_t> half =
        Frame("hudimages-badge", [] { RMHUD::HUD_drawClientSprite(0, 0, 500.0f, 250.0f, 0.5f, -1); });
    // The badge covers 60 * 0.4 = 24 pixels from (200, 100), so (212, 112) is its centre. Alpha
    // 0.5 becomes 128 of 255, which leaves about 120 of the green 240; the tolerance of 3 absorbs
    // rounding.
    const std::uint32_t c = HudPixel(half, 212, 112);
    EXPECT_NEAR(int((c >> 8) & 0xff), 0xf0 / 2, 3) << "the badge at half alpha over black";
    EXPECT_EQ(HudPixel(half, 240, 140), 0u) << "past the badge's 60 units";
}

} // namespace
