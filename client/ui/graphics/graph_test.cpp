/*
 * Runs the graph against a test adapter and checks its set-up, frame-time smoothing, clock,
 * visible rectangle, screenshots and recovery from a lost device. A GraphDevice supplies the
 * window, device and initialised graph, and tears them down at the end of its scope. The graph is
 * a singleton, so the smoothing test, which has no GraphDevice, deletes it itself. Pixel checks
 * need Render before ReadBack or Screenshot, because those read what was last drawn.
 */
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Graph, InitReadsTheDeviceLimits)
{
    struct Case {
        char const* name;
        D3D9TestAdapter adapter;
        unsigned capW;
        bool square;
    };
    // Failing caps leave both tile caps at 0 without failing Init. An adapter maximum of 64 lowers
    // the width cap only, and the height cap stays 256.
    D3D9TestAdapter small, broken, square;
    small.maxTextureWidth = 64;
    broken.capsFail = true;
    square.squareOnly = true;
    for (Case const& c : {Case {"default", {}, 256, false}, Case {"64", small, 64, false},
                          Case {"no caps", broken, 0, false}, Case {"square", square, 256, true}}) {
        // Built anew for each case: its constructor installs the adapter before the device exists,
        // and its destructor restores the default one.
        GraphDevice g(c.adapter);
        ASSERT_EQ(g.initResult, S_OK) << c.name;
        EXPECT_EQ(g.graph->TileWidthCap(), c.capW) << c.name;
        EXPECT_EQ(g.graph->TileHeightCap(), c.adapter.capsFail ? 0u : 256u) << c.name;
        EXPECT_EQ(g.graph->SquareOnly(), c.square) << c.name;
        EXPECT_TRUE(g.graph->SupportsA4R4G4B4() && g.graph->SupportsA8R8G8B8() && g.graph->SupportsR5G6B5());
    }
}

TEST(Graph, InitFailuresAndUninitTwice)
{
    GraphDevice g;
    COBGraph* graph = g.graph;
    EXPECT_EQ(graph->Uninit(), S_OK);
    EXPECT_EQ(graph->Uninit(), E_FAIL);
    EXPECT_EQ(graph->GetDevice(), nullptr);
    // The handle is not null but names no window; the other arguments are those that succeed at
    // the end of this test.
    EXPECT_EQ(graph->Init(reinterpret_cast<HWND>(0x1234), nullptr, 1024, g.d3d, g.device), E_INVALIDARG);
    D3D9TestAdapter noMode;
    noMode.displayModeFails = true;
    D3D9TestSetAdapter(noMode);
    EXPECT_LT(graph->Init(g.window, nullptr, 1024, g.d3d, g.device), 0);
    D3D9TestSetAdapter({});
    // A failed Init leaves the graph able to be initialised again once the adapter works.
    EXPECT_EQ(graph->Init(g.window, nullptr, 1024, g.d3d, g.device), S_OK);
    // Without a device there are no layers to make.
    graph->Uninit();
    EXPECT_EQ(graph->CreateLayer(0, 0, 10, 10, 0, 1).get(), nullptr);
}

TEST(Graph, FrameTimeSmoothing)
{
    COBGraph* g = COBGraph::GetInstance();
    EXPECT_EQ(g->SmoothFrameTime(150), 150);  // not recorded
    // Sixty frames are more than the 40 entries of the smoothing window, so it holds nothing but
    // 16 afterwards.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(g->SmoothFrameTime(16), 16) << i;
    // A late frame is spread over the following ones, none of it lost.
    int first = g->SmoothFrameTime(56);
    // One entry of 56 among 39 of 16 gives a mean of (56 + 624) / 40 = 17.
    EXPECT_EQ(first, 17);
    int total = first;
    for (int i = 0; i < 200; ++i)
        total += g->SmoothFrameTime(16);
    EXPECT_NEAR(total, 56 + 200 * 16, 40);
    delete g;
}

TEST(Graph, TheClockStandsStillWhenTheTickCounterStepsBack)
{
    GraphDevice g;
    TestClock clock;
    clock.Advance(5000);
    int before = g.graph->GetClock();
    EXPECT_GE(before, 5000);
    // The counter now reads 5000 ms less than at the last Tick; the clock must neither run back
    // nor jump.
    platform::SetTickCountOffsetForTesting(0);
    g.graph->Tick();
    EXPECT_EQ(g.graph->GetClock(), before);
    // Time counts on from the counter's new value.
    platform::SetTickCountOffsetForTesting(400);
    // A step of 400 ms is above the smoothing limit of 100, so it arrives whole and can be
    // compared exactly.
    g.graph->Tick();
    EXPECT_EQ(g.graph->GetClock(), before + 400);
}

TEST(Graph, VisibleRectangleFollowsTheCamera)
{
    GraphDevice g;
    g.graph->Render();
    SRenderContext const& rc = g.graph->GetRenderContext();
    EXPECT_EQ(rc.visibleLeft, -512);
    EXPECT_EQ(rc.visibleTop, -384);
    EXPECT_EQ(rc.visibleRight, 512);
    EXPECT_EQ(rc.visibleBottom, 384);
    EXPECT_EQ(rc.globalRed, 256);
    // The rectangle is the camera plus or minus half the screen: left 100 - 512 = -412, bottom -50
    // + 384 = 334. The reference rc sees the second frame's values.
    g.graph->GetCamera()->SetXY(100, -50);
    g.graph->Render();
    EXPECT_EQ(rc.visibleLeft, -412);
    EXPECT_EQ(rc.visibleBottom, 334);
    auto px = g.ReadBack();
    EXPECT_EQ(px[0], 0xff000080u);  // the clear colour
}

TEST(Graph, ScreenshotsGetNamesOfDifferentSeconds)
{
    const std::string documents = CreateTemporaryFolder("ob2shots");
    ASSERT_FALSE(documents.empty());
    setenv("OB2_DOCUMENTS_DIR", documents.c_str(), 1);
    GraphDevice g;
    // Two units square in the screen's top left corner, so pixel (0,0) shows the layer and pixel
    // (3,3) the clear colour.
    ZRef<IOBPaneLayer> layer = g.graph->CreateLayer(-512, -384, 2, 2, 0, 1);
    FillRect(layer->GetCanvas(), 0, 2, 0, 2, 0xffff0000u);
    layer->SetColor(0xffffffffu);
    g.graph->Render();
    ZXString<char16_t> a = g.graph->Screenshot();
    // Taken straight after the first, most likely within the same second, and still needs a name
    // of its own.
    ZXString<char16_t> b = g.graph->Screenshot();
    ASSERT_GT(a.GetLength(), 0);
    ASSERT_GT(b.GetLength(), 0);
    EXPECT_NE(a, b);
    std::string folder = documents + "/REZEREZUZI2/Screen Shots/";
    int status = -1;
    // One line is printed per file, so two lines also prove that two files exist. The pattern
    // stays outside the quotes for the shell to expand, while the folder's space needs them.
    const std::string out =
        CommandOutput("identify -format '%m %w %h %[pixel:p{0,0}] %[pixel:p{3,3}]\\n' '" + folder + "'*.bmp", &status);
    ASSERT_NE(status, -1); // the shell ran
    EXPECT_EQ(out, "BMP3 1024 768 srgb(255,0,0) srgb(0,0,128)\nBMP3 1024 768 srgb(255,0,0) srgb(0,0,128)\n");
    std::filesystem::remove_all(documents);
    unsetenv("OB2_DOCUMENTS_DIR");
}

TEST(Graph, LostDeviceSkipsDrawingUntilReset)
{
    GraphDevice g;
    ZRef<IOBPaneLayer> layer = g.graph->CreateLayer(-512, -384, 4, 4, 0, 1);
    FillRect(layer->GetCanvas(), 0, 4, 0, 4, 0xff00ff00u);
    layer->SetColor(0xffffffffu);
    g.graph->Render();
    EXPECT_EQ(g.ReadBack()[1], 0xff00ff00u);
    D3D9TestSetDeviceLost(true);
    g.graph->Render();  // nothing drawn, nothing fails
    D3D9TestSetDeviceLost(false);
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = 1024;
    pp.BackBufferHeight = 768;
    ASSERT_EQ(g.device->Reset(&pp), D3D_OK);
    // Reset returns the device's states to Direct3D's defaults, so the graph's own must be set
    // again before drawing.
    g.graph->SetDefaultStates();
    g.graph->Render();
    EXPECT_EQ(g.ReadBack()[1], 0xff00ff00u);  // the managed texture came back
}

}  // namespace
