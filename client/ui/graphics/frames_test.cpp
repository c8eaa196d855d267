// Frames that would show what the window shows are not drawn; every kind of
// change to what the layers show is drawn, and the picture drawn then is
// the one a full redraw gives.
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "platform/d3d9/d3dx9.h"

#include <functional>
#include <string>
#include <vector>

namespace {

ZRef<COBGraphCanvas> Solid(int w, int h, std::uint32_t argb, int kind = OBKIND_A8R8G8B8)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(w, h, 0, kind);
    FillRect(c, 0, w, 0, h, argb);
    return c;
}

ZRef<IOBPaneLayer> Shown(COBGraphCanvas* canvas, int x, int y, int depth = 0)
{
    ZRef<IOBPaneLayer> l = new COBGraphLayer(x, y, canvas->GetWidth(), canvas->GetHeight(), depth);
    l->AddCanvas(canvas, 0, true);
    l->SetColor(0xffffffffu);
    return l;
}

// The host the engine is: begins, ends and presents the scene, and may
// show player views of its own.
class FakeHost : public IGraphFrameHost {
public:
    explicit FakeHost(IDirect3DDevice9* d) : device(d) {}
    void BeginFrame(int) override { device->BeginScene(); }
    void DrawUnacquiredPlayers() override {}
    void EndFrame() override
    {
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    bool ShowsUnacquiredPlayers() override { return views; }
    IDirect3DDevice9* device;
    bool views = false;
};

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        background = Solid(300, 200, 0xff2040c0u);
        spot = Solid(64, 48, 0xffe0a010u);
        under = Shown(background, -200, -150);
        over = Shown(spot, -40, -30, 1);
    }
    void TearDown() override { g.graph->SetFrameHost(nullptr); }

    // True when a Render drew: the device worked.
    bool Drew()
    {
        std::uint64_t before = D3D9PictureWorkCount();
        g.graph->Render();
        return D3D9PictureWorkCount() != before;
    }
    // The back buffer equals a full redraw of the same state.
    void ExpectFullPicture(std::string const& what)
    {
        auto got = g.ReadBack();
        g.graph->Invalidate();
        g.graph->Render();
        EXPECT_TRUE(got == g.ReadBack()) << what << ": the picture drawn is not what a full redraw shows";
    }

    GraphDevice g;
    TestClock clock;
    ZRef<COBGraphCanvas> background, spot;
    ZRef<IOBPaneLayer> under, over;
};

TEST_F(Frames, AnUnchangedFrameIsNeitherDrawnNorPresentedAndTheWindowKeepsItsPicture)
{
    ASSERT_TRUE(Drew());
    auto first = g.ReadBack();
    unsigned drawn = g.graph->DrawnFrames();
    EXPECT_FALSE(Drew());
    EXPECT_FALSE(Drew());
    EXPECT_EQ(g.graph->DrawnFrames(), drawn);
    EXPECT_EQ(g.graph->UnchangedFrames(), 2u);
    // Time passing by itself changes nothing.
    clock.Advance(500);
    EXPECT_FALSE(Drew());
    EXPECT_TRUE(first == g.ReadBack());
}

TEST_F(Frames, EachKindOfChangeIsDrawnOnceAndThePictureIsAFullRedraws)
{
    ZRef<IOBPaneLayer> extra;
    ZRef<COBGraphCanvas> other = Solid(64, 48, 0xff10c040u);
    // part: only the changed rectangle is drawn again.
    struct Case {
        char const* what;
        bool part;
        std::function<void()> change;
    } const cases[] = {
        {"colour", true, [&] { over->SetColor(0xff80ff80u); }},
        {"alpha", true, [&] { over->GetAlphaVec()->SetXY(120, 0); }},
        {"position", true, [&] { over->GetPosVec()->SetXY(10, 20); }},
        {"size", true, [&] { over->GetSizeVec()->SetXY(80, 48); }},
        {"hidden", true, [&] { over->SetVisible(false); }},
        {"shown", true, [&] { over->SetVisible(true); }},
        {"suppressed", true, [&] { under->SetSuppressed(true); }},
        {"unsuppressed", true, [&] { under->SetSuppressed(false); }},
        {"pixels written", true, [&] { FillRect(spot, 4, 10, 4, 10, 0xffff0000u); }},
        {"drawing order", false, [&] { under->SetDepth(2); }},
        {"drawing order back", false, [&] { under->SetDepth(-1); }},
        {"clip", true, [&] { over->SetClip(0, 0, 20, 20); }},
        {"blend mode", true, [&] { over->SetMode(1); }},
        {"another canvas", true, [&] {
             over->ClearCanvases();
             over->AddCanvas(other, 0, true);
         }},
        {"new layer", true, [&] { extra = Shown(spot, 100, 100, 3); }},
        {"moved partly off the screen", true, [&] { extra->GetPosVec()->SetXY(480, 360); }},
        {"layer gone", true, [&] { extra = nullptr; }},
        {"camera", false, [&] { g.graph->GetCamera()->SetXY(30, -10); }},
        {"global colour", false, [&] { g.graph->GetGlobalRed()->SetXY(128, 0); }},
        {"another drawer on the device", false, [&] {
             g.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00u, 1.0f, 0);
             g.device->Present(nullptr, nullptr, nullptr, nullptr);
         }},
        {"the window painted over", false, [&] {
             std::uint32_t const black = 0xff000000u;
             PaintWindowPixels(g.window, &black, 1, 1);
         }},
        {"the window shown again", false, [&] { ShowWindow(g.window, SW_SHOW); }},
        {"invalidated", false, [&] { g.graph->Invalidate(); }},
    };
    ASSERT_TRUE(Drew());
    for (Case const& c : cases) {
        ASSERT_FALSE(Drew()) << "before " << c.what;
        c.change();
        unsigned const parts = g.graph->PartFrames();
        EXPECT_TRUE(Drew()) << c.what;
        EXPECT_EQ(g.graph->PartFrames() - parts, c.part ? 1u : 0u) << c.what;
        ExpectFullPicture(c.what);
    }
    EXPECT_FALSE(Drew());
}

// Figures moving apart from each other (the lobby's silhouettes, a
// blinking mark far below them) draw their own rectangles, not the one
// that holds them all, and the picture is still a full redraw's.
TEST_F(Frames, ChangesApartDrawTheirOwnRectanglesOnly)
{
    ZRef<COBGraphCanvas> small = Solid(40, 30, 0xff30d0d0u);
    ZRef<IOBPaneLayer> left = Shown(small, -480, -350, 2), right = Shown(small, 420, 300, 2);
    ZRef<IOBPaneLayer> mid = Shown(small, 0, 200, 2);
    ASSERT_TRUE(Drew());
    left->GetPosVec()->SetXY(-476, -350);
    right->GetPosVec()->SetXY(424, 300);
    unsigned const parts = g.graph->PartFrames();
    EXPECT_TRUE(Drew());
    EXPECT_EQ(g.graph->PartFrames(), parts + 1);
    // Two rectangles of 44 x 30 and a pixel round each, against some
    // 940 x 680 for the one holding both.
    EXPECT_LE(g.graph->LastDrawnPixels(), 2 * 46 * 32);
    ExpectFullPicture("two figures apart");
    // More changes than rectangles allowed: joined, still the same picture.
    std::vector<ZRef<IOBPaneLayer>> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(Shown(small, -500 + i * 82, (i % 2) ? -300 : 250, 3));
    ASSERT_TRUE(Drew());
    for (int i = 0; i < 12; ++i)
        many[static_cast<size_t>(i)]->GetPosVec()->SetXY(-497 + i * 82, (i % 2) ? -300 : 250);
    mid->SetColor(0xff8080ffu);
    EXPECT_TRUE(Drew());
    EXPECT_LT(g.graph->LastDrawnPixels(), 1024LL * 768 / 2);
    ExpectFullPicture("many figures apart");
    // Overlapping changes are drawn once.
    left->GetPosVec()->SetXY(-470, -345);
    many[0]->GetPosVec()->SetXY(-475, -340);
    EXPECT_TRUE(Drew());
    ExpectFullPicture("overlapping figures");
    EXPECT_FALSE(Drew());
}

TEST_F(Frames, AnAnimationIsDrawnUntilItEnds)
{
    ASSERT_TRUE(Drew());
    over->GetPosVec()->MoveTo(200, 0, 1000, true);
    for (int step = 0; step < 9; ++step) {
        clock.Advance(110);
        EXPECT_TRUE(Drew()) << "step " << step;
    }
    clock.Advance(200);
    g.graph->Render();
    ExpectFullPicture("the animation's end");
    EXPECT_EQ(over->GetPosVec()->GetX(), 200);
    clock.Advance(200);
    EXPECT_FALSE(Drew());
}

TEST_F(Frames, ACanvasSequenceIsDrawnAtEachSwitch)
{
    ZRef<COBGraphCanvas> second = Solid(64, 48, 0xff10c040u);
    over->ClearCanvases();
    over->AddCanvas(spot, 300, true);
    over->AddCanvas(second, 300, true);
    ASSERT_TRUE(Drew());
    EXPECT_FALSE(Drew());
    clock.Advance(150);
    EXPECT_FALSE(Drew());  // still the first canvas
    clock.Advance(200);
    EXPECT_TRUE(Drew());
    EXPECT_EQ(over->GetCanvas(), second.get());
    EXPECT_FALSE(Drew());
    clock.Advance(300);
    EXPECT_TRUE(Drew());
    EXPECT_EQ(over->GetCanvas(), spot.get());
}

TEST_F(Frames, PixelsWrittenWithoutAMarkedRectangleDoNotReachTheScreenAndDrawNothing)
{
    ASSERT_TRUE(Drew());
    int pitch = 0;
    spot->TileAt(0, 0)->Lock(&pitch);
    spot->TileAt(0, 0)->Unlock(nullptr);
    EXPECT_FALSE(Drew());
}

TEST_F(Frames, EveryFrameIsDrawnWhileTheHostShowsPlayerViewsOfItsOwn)
{
    FakeHost host(g.device);
    g.graph->SetFrameHost(&host);
    ASSERT_TRUE(Drew());
    EXPECT_FALSE(Drew());
    host.views = true;
    EXPECT_TRUE(Drew());
    EXPECT_TRUE(Drew());
    host.views = false;
    EXPECT_TRUE(Drew());  // the frame shown held a view
    EXPECT_FALSE(Drew());
}

// A member whose picture changes by itself, as a live 3D view does.
class LiveMember : public COBGraphLayer {
public:
    LiveMember() : COBGraphLayer(0, 0, 10, 10, 5) {}
    void Draw(SRenderContext& rc) override
    {
        if (live)
            rc.changesByItself = true;
    }
    bool live = true;
};

TEST_F(Frames, EveryFrameIsDrawnWhileAMemberChangesByItself)
{
    ZRef<LiveMember> live = new LiveMember();
    ASSERT_TRUE(Drew());
    EXPECT_TRUE(Drew());
    EXPECT_TRUE(Drew());
    live->live = false;
    EXPECT_TRUE(Drew());
    EXPECT_FALSE(Drew());
}

TEST_F(Frames, ALostDeviceFrameIsDrawnAgainOnceTheDeviceIsBack)
{
    ASSERT_TRUE(Drew());
    D3D9TestSetDeviceLost(true);
    over->SetColor(0xff808080u);
    g.graph->Render();
    D3D9TestSetDeviceLost(false);
    D3DPRESENT_PARAMETERS pp = GraphPresentParameters(g.window);
    ASSERT_EQ(g.device->Reset(&pp), D3D_OK);
    g.graph->SetDefaultStates();
    EXPECT_TRUE(Drew());
    ExpectFullPicture("after the reset");
}

}  // namespace

namespace {

// A member that draws through a camera of its own and then resets the 2D
// states, as a 3D player's view does in the middle of a frame.
class OwnCamera : public COBGraphLayer {
public:
    explicit OwnCamera(COBGraph* g) : COBGraphLayer(0, 0, 10, 10, 0), graph(g) {}
    void Draw(SRenderContext& rc) override
    {
        if (rc.describeOnly)
            return;
        D3DXVECTOR3 eye {0, 0, -400}, at {0, 0, 0}, up {0, 1, 0};
        D3DXMATRIX view;
        graph->GetDevice()->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
        graph->SetDefaultStates();
    }
    COBGraph* graph;
};

TEST_F(Frames, LayersAfterAMemberWithACameraOfItsOwnAreDrawnThroughTheScreensCamera)
{
    ASSERT_TRUE(Drew());
    auto const clean = g.ReadBack();
    ZRef<OwnCamera> member = new OwnCamera(g.graph);
    g.graph->Invalidate();
    g.graph->Render();
    EXPECT_TRUE(clean == g.ReadBack()) << "the layers after it came out through its camera";
}

} // namespace
