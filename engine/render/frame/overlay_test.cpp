// The debug overlay: the text queue's limit and cut, the message history's
// line split, and the safe frame drawn on the stand-in device and read back.
#include "engine/render/frame/overlay.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/shapetex/texturehandle.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the overlay through its public calls, first as plain data and then as pixels. The queue
// and history tests need no screen and bracket their work with SGR_initOverlay and
// SGR_freeOverlay, because the overlay state is shared by the whole process. The SafeFrame tests
// open a 16 by 16 screen and look for magenta, once in the back buffer during a frame and once in
// the texture grabbed at frame end.
TEST(DebugOverlay, TheQueueHoldsThirtyTwoTextsOfEightyCharacters)
{
    SGR_initOverlay();
    EXPECT_EQ(SGR_printAt(1, 2, "%s", ""), 0);
    EXPECT_EQ(SGR_queuedTextCount(), 0) << "an empty text is not queued";
    const std::string longText(100, 'x');
    // The result is the formatted length, 100, although only 80 characters are stored.
    EXPECT_EQ(SGR_printAtColour(0xff00ff00u, 3, 4, "%s", longText.c_str()), 100);
    ASSERT_EQ(SGR_queuedTextCount(), 1);
    EXPECT_EQ(std::strlen(SGR_queuedText(0).text), 80u);
    EXPECT_EQ(SGR_queuedText(0).colour, 0xff00ff00u);
    EXPECT_EQ(SGR_queuedText(0).x, 3.0f);
    // Adds 31 texts to the one already queued, which fills all 32 slots.
    for (int i = 1; i < 32; ++i) SGR_printAt(0, float(i), "line %d", i);
    EXPECT_EQ(SGR_queuedTextCount(), 32);
    EXPECT_EQ(SGR_queuedText(31).colour, 0u);
    // 0 marks the refusal; a queued text would have returned its length, 8.
    EXPECT_EQ(SGR_printAt(0, 0, "the 33rd"), 0);
    EXPECT_EQ(SGR_queuedTextCount(), 32);
    EXPECT_STREQ(SGR_queuedText(31).text, "line 31");
    SGR_drawTexts();  // no device: the sprite draws nothing, the queue empties
    EXPECT_EQ(SGR_queuedTextCount(), 0);
    SGR_freeOverlay();
}

TEST(DebugOverlay, TheHistorySplitsLinesNewestFirst)
{
    SGR_initOverlay();
    // 200 characters without a break: the cut at 80 leaves a last row of 40, which is the newest.
    const std::string text = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
    SGR_printf("%s", text.c_str());
    ASSERT_EQ(SGR_historyCount(), 3);
    EXPECT_EQ(std::string(SGR_historyLine(0)), std::string(40, 'c'));
    EXPECT_EQ(std::string(SGR_historyLine(1)), std::string(80, 'b'));
    EXPECT_EQ(std::string(SGR_historyLine(2)), std::string(80, 'a'));
    SGR_printf("one\ntwo\r\nthree");
    EXPECT_STREQ(SGR_historyLine(0), "three");
    EXPECT_STREQ(SGR_historyLine(1), "");  // the line feed after the carriage return ends an empty line
    EXPECT_STREQ(SGR_historyLine(2), "two");
    EXPECT_STREQ(SGR_historyLine(3), "one");
    // Pushes n0 to n19 into 16 rows, so the oldest one left is 19 - 15 = 4.
    for (int i = 0; i < 20; ++i) SGR_printf("n%d\n", i);
    EXPECT_EQ(SGR_historyCount(), 16);
    EXPECT_STREQ(SGR_historyLine(0), "n19");
    EXPECT_STREQ(SGR_historyLine(15), "n4");
    SGR_freeOverlay();
}

class SafeFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen_.Open(16, 16)); }
    void TearDown() override { screen_.Close(); }
    // Declared before screen_ so that it is built first and destroyed last: opening the screen
    // already writes a setting.
    TestSettingsStore store_;
    TestScreen screen_;
};

TEST_F(SafeFrame, AMagentaRectangleWhileTheSettingIsOn)
{
    SGR_setClearColour(0, 0, 0);
    const int mode = SGR_getProjectionMode();
    SGR_setSafeArea(2.5f, 2.5f, 10.0f, 10.0f);
    auto frame = [] {
        SGR_beginFrame(true);
        // Drawn by hand because the pixels are read before SGR_endFrame, which would otherwise
        // draw it too late for this check.
        SGR_drawSafeFrame();
        std::vector<std::uint32_t> pixels = ReadBackBuffer();
        SGR_endFrame();
        return pixels;
    };
    std::vector<std::uint32_t> off = frame();
    ASSERT_EQ(off.size(), 256u);
    for (std::uint32_t p : off) ASSERT_EQ(p & 0xFFFFFFu, 0u);
    // Bound on first use: a later change of the setting reaches it.
    SETTINGS_setInt("DRAW_SAFE_FRAME", 1);
    std::vector<std::uint32_t> on = frame();
    ASSERT_EQ(on.size(), 256u);
    // Rows follow one another, 16 pixels each: (7, 2) is element 39. The mask drops alpha.
    auto at = [&](int x, int y) { return on[std::size_t(y) * 16 + std::size_t(x)] & 0xFFFFFFu; };
    // The corners lie at 2.5 and 2.5 + 10 = 12.5, so the edges fall in rows and columns 2 and 12.
    EXPECT_EQ(at(7, 2), 0xFF00FFu);
    EXPECT_EQ(at(2, 7), 0xFF00FFu);
    EXPECT_EQ(at(12, 7), 0xFF00FFu);
    EXPECT_EQ(at(7, 12), 0xFF00FFu);
    // Black inside shows that an outline is drawn, not a filled rectangle.
    EXPECT_EQ(at(7, 7), 0u);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(SGR_getProjectionMode(), mode) << "the projection mode comes back";
}

// Frame end draws the safe frame before it serves a grab asked for during
// the frame: the grab holds the rectangle.
TEST_F(SafeFrame, AGrabAtFrameEndHoldsTheSafeFrame)
{
    SGR_setClearColour(0, 0, 0);
    SGR_setSafeArea(2.5f, 2.5f, 10.0f, 10.0f);
    SETTINGS_setInt("DRAW_SAFE_FRAME", 1);
    SGR_beginFrame(true);
    // Asked for inside the frame, so it is SGR_endFrame that serves it.
    SGR_requestBackBufferGrab();
    SGR_endFrame();
    GWGL::TextureHandle* grab = SGR_getCaptureTexture();
    ASSERT_TRUE(grab && grab->resource && grab->resource->texture);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(grab->resource->texture->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<std::uint32_t> const pixels = ReadSurfacePixels(level);
    // GetSurfaceLevel added a reference. It is given back before the next assertion, which could
    // leave the test early.
    level->Release();
    ASSERT_EQ(pixels.size(), 256u * 256u);
    // The grab texture is 256 by 256 while the screen is 16 by 16, so magenta pixels are counted
    // instead of looked up by screen position.
    int magenta = 0;
    for (std::uint32_t p : pixels)
        magenta += (p & 0xFFFFFFu) == 0xFF00FFu;
    EXPECT_GT(magenta, 0) << "the grab was taken before the safe frame was drawn";
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0u);
}

}  // namespace
