#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<ILayerListCallBack*> Order(COBGraph* g)
{
    std::vector<ILayerListCallBack*> out;
    for (ILayerListCallBack* m : g->GetLayerList()->Members())
        out.push_back(m);
    return out;
}

size_t IndexOf(COBGraph* g, IOBPaneLayer* l)
{
    auto o = Order(g);
    return static_cast<size_t>(std::find(o.begin(), o.end(), static_cast<ILayerListCallBack*>(l)) - o.begin());
}

class LayerOrder : public ::testing::Test {
protected:
    void SetUp() override { graph = COBGraph::GetInstance(); }
    void TearDown() override { delete COBGraph::Instance(); }
    ZRef<IOBPaneLayer> Make(int depth) { return new COBGraphLayer(0, 0, 10, 10, depth); }
    COBGraph* graph = nullptr;
};

TEST_F(LayerOrder, SiblingsByDepthThenByLastPlaced)
{
    ZRef<IOBPaneLayer> a = Make(0), b = Make(0), deep = Make(5), low = Make(-5);
    EXPECT_LT(IndexOf(graph, low), IndexOf(graph, a));
    EXPECT_LT(IndexOf(graph, a), IndexOf(graph, b));
    EXPECT_LT(IndexOf(graph, b), IndexOf(graph, deep));
    a->SetDepth(0);  // the same depth again: a comes on top of b
    EXPECT_LT(IndexOf(graph, b), IndexOf(graph, a));
    EXPECT_LT(IndexOf(graph, a), IndexOf(graph, deep));
    deep->SetDepth(-9);
    EXPECT_EQ(IndexOf(graph, deep), 0u);
}

TEST_F(LayerOrder, ChildrenAroundTheirParentAndMovingWithIt)
{
    ZRef<IOBPaneLayer> other = Make(1);
    ZRef<IOBPaneLayer> parent = Make(0);
    ZRef<IOBPaneLayer> below = Make(-1), above = Make(1);
    ASSERT_TRUE(AttachChildLayer(below, parent));
    ASSERT_TRUE(AttachChildLayer(above, parent));
    EXPECT_EQ(IndexOf(graph, below) + 1, IndexOf(graph, parent));
    EXPECT_EQ(IndexOf(graph, parent) + 1, IndexOf(graph, above));
    EXPECT_LT(IndexOf(graph, above), IndexOf(graph, other));
    parent->SetDepth(2);  // the whole run moves above other
    EXPECT_LT(IndexOf(graph, other), IndexOf(graph, below));
    EXPECT_EQ(IndexOf(graph, below) + 1, IndexOf(graph, parent));
    EXPECT_EQ(IndexOf(graph, parent) + 1, IndexOf(graph, above));
    // A cycle is refused.
    EXPECT_FALSE(parent->SetParentLayer(above));
    EXPECT_EQ(parent->GetParentLayer(), nullptr);
    // Children follow the parent's position and alpha.
    parent->GetPosVec()->SetXY(100, 50);
    parent->GetAlphaVec()->SetXY(200, 0);
    EXPECT_EQ(above->GetPosVec()->GetX(), 100);
    EXPECT_EQ(above->GetAlphaVec()->GetX(), 200);
    EXPECT_EQ(Order(graph).size(), 4u);
    below = nullptr;
    EXPECT_EQ(Order(graph).size(), 3u);
}

TEST_F(LayerOrder, ClipVisibilityAndSuppression)
{
    ZRef<IOBPaneLayer> parent = Make(0), child = Make(1);
    AttachChildLayer(child, parent);
    BND c = child->GetClip();
    EXPECT_EQ(c.left, -512);
    EXPECT_EQ(c.bottom, 384);
    parent->GetPosVec()->SetXY(10, 20);
    parent->SetClip(1, 2, 30, 40);
    c = child->GetClip();
    EXPECT_EQ(c.left, 11);
    EXPECT_EQ(c.bottom, 60);
    EXPECT_TRUE(child->SetVisible(true) == false);
    parent->SetVisible(false);
    EXPECT_FALSE(child->IsVisible());
    parent->SetSuppressed(true);
    EXPECT_TRUE(child->IsSuppressed());
}

TEST_F(LayerOrder, ZoomAroundTheAnchor)
{
    ZRef<COBGraphLayer> l = new COBGraphLayer(0, 0, 0, 0, 0);
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(100, 40, 0, OBKIND_A8R8G8B8);
    l->AddCanvas(c, 0, true);
    EXPECT_EQ(l->GetWidth(), 100);
    l->Zoom(200, 0);
    EXPECT_EQ(l->GetWidth(), 200);
    EXPECT_EQ(l->GetPosVec()->GetX(), -50 - 50);
    EXPECT_EQ(l->GetPosVec()->GetY(), -20 - 20);
    l->Zoom(-50, 0);
    EXPECT_EQ(l->GetHeight(), 20);
    EXPECT_EQ(l->GetPosVec()->GetX(), -25);
}

// ------------------------------------------------------------- on screen

std::uint32_t Checker(int x, int y, std::uint32_t a, std::uint32_t b)
{
    return ((x / 3 + y / 5) & 1) ? a : b;
}

ZRef<COBGraphCanvas> Picture(int w, int h, int kind, std::uint32_t a, std::uint32_t b)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(w, h, 0, kind);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = Checker(x, y, a, b);
    UploadARGB(c, px.data(), w * 4, h, OBBLT_COPY);
    return c;
}

struct Placed {
    ZRef<IOBPaneLayer> layer;
    ZRef<COBGraphCanvas> canvas;
    int x, y, alpha;
    BND clip;  // relative to the layer; right 0: none
};

// The same scene composed by the software blitter: the reference.
std::vector<std::uint32_t> Reference(std::vector<Placed> const& scene)
{
    ZRef<COBGraphCanvas> screen = new COBGraphCanvas();
    ZRef<COBGraphRawCanvas> tile = new COBGraphRawCanvasMem(1024, nullptr, 0, OBKIND_A8R8G8B8, 768, 0);
    screen->AttachTile(tile, 0, 0);
    FillRect(screen, 0, 1024, 0, 768, 0xff000080u);
    for (Placed const& p : scene) {
        int l = 0, t = 0, r = p.canvas->GetWidth(), b = p.canvas->GetHeight();
        if (p.clip.right) {
            l = std::max(l, p.clip.left);
            t = std::max(t, p.clip.top);
            r = std::min(r, p.clip.right);
            b = std::min(b, p.clip.bottom);
        }
        Blt(screen, p.x + 512 + l, p.y + 384 + t, p.canvas, p.alpha == 255 ? OBBLT_OVER : p.alpha, r - l, b - t, l, t,
            r - l, b - t);
    }
    int pitch = 0;
    auto* bits = reinterpret_cast<std::uint32_t*>(tile->Lock(&pitch));
    return std::vector<std::uint32_t>(bits, bits + 1024 * 768);
}

TEST(LayerDraw, ThreeOverlappingLayersMatchTheSoftwareComposition)
{
    GraphDevice g;
    std::vector<Placed> scene = {
        {nullptr, Picture(400, 300, OBKIND_A8R8G8B8, 0xffff8000u, 0x00000000u), -300, -200, 255, {0, 0, 0, 0}},
        {nullptr, Picture(300, 300, OBKIND_A4R4G4B4, 0xff00ffffu, 0x8822ee22u), -150, -100, 160, {20, 30, 250, 200}},
        {nullptr, Picture(200, 150, OBKIND_R5G6B5, 0xfff0f0f0u, 0xff102080u), 0, 0, 255, {-10, 5, 120, 400}},
    };
    int depth = 0;
    for (Placed& p : scene) {
        p.layer = new COBGraphLayer(p.x, p.y, p.canvas->GetWidth(), p.canvas->GetHeight(), depth++);
        p.layer->AddCanvas(p.canvas, 0, true);
        p.layer->SetColor(static_cast<std::uint32_t>(p.alpha) << 24 | 0xffffffu);
        if (p.clip.right)
            p.layer->SetClip(p.clip.left, p.clip.top, p.clip.right, p.clip.bottom);
    }
    g.graph->Render();
    auto got = g.ReadBack();
    auto want = Reference(scene);
    int worst = 0, far = 0;
    long long total = 0;
    for (size_t i = 0; i < got.size(); ++i)
        for (int c = 0; c < 24; c += 8) {
            int d = std::abs(static_cast<int>((got[i] >> c) & 255) - static_cast<int>((want[i] >> c) & 255));
            worst = std::max(worst, d);
            total += d;
            // The table compositing keeps 5 bits of alpha and 4 of weight.
            far += d > 12;
        }
    if (std::getenv("OB2_DUMP_LAYERS")) {
        std::FILE* f = std::fopen("/tmp/layers.rgba", "wb");
        std::fwrite(got.data(), 4, got.size(), f);
        std::fwrite(want.data(), 4, want.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(far, 0) << "worst " << worst;
    EXPECT_LT(static_cast<double>(total) / (got.size() * 3), 0.5);
    // An A8R8G8B8 picture lands pixel for pixel.
    for (int x = 200; x < 370; ++x)
        for (int y = 180; y < 300; ++y)
            ASSERT_EQ(got[static_cast<size_t>(y) * 1024 + x] & 0xffffff, want[static_cast<size_t>(y) * 1024 + x] & 0xffffff)
                << x << "," << y;
}

TEST(LayerDraw, NothingForAlphaZeroHiddenOrSuppressedAndTheFilterFollowsTheSize)
{
    GraphDevice g;
    ZRef<COBGraphCanvas> pic = Picture(16, 16, OBKIND_A8R8G8B8, 0xffffffffu, 0xffff0000u);
    ZRef<IOBPaneLayer> parent = new COBGraphLayer(-512, -384, 0, 0, 0);
    ZRef<IOBPaneLayer> child = new COBGraphLayer(0, 0, 0, 0, 1);
    child->AddCanvas(pic, 0, true);
    AttachChildLayer(child, parent);
    auto drawn = [&] {
        g.graph->Render();
        return g.ReadBack()[0] != 0xff000080u;
    };
    EXPECT_FALSE(drawn());  // a new layer's alpha is 0
    child->GetAlphaVec()->SetXY(255, 0);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(g.graph->GetRenderContext().filterState, 1);
    parent->SetVisible(false);
    EXPECT_FALSE(drawn());
    parent->SetVisible(true);
    parent->SetSuppressed(true);
    EXPECT_FALSE(drawn());
    parent->SetSuppressed(false);
    child->GetSizeVec()->SetXY(17, 16);
    child->GetSizeVec()->SetParent(child->GetPosVec());
    EXPECT_TRUE(drawn());
    EXPECT_EQ(g.graph->GetRenderContext().filterState, 2);
}

TEST(LayerDraw, CanvasSequencesStopOrCycle)
{
    GraphDevice g;
    TestClock clock;
    ZRef<COBGraphCanvas> red = Picture(4, 4, OBKIND_A8R8G8B8, 0xffff0000u, 0xffff0000u);
    ZRef<COBGraphCanvas> green = Picture(4, 4, OBKIND_A8R8G8B8, 0xff00ff00u, 0xff00ff00u);
    ZRef<COBGraphCanvas> blue = Picture(4, 4, OBKIND_A8R8G8B8, 0xff0000ffu, 0xff0000ffu);
    for (bool repeat : {false, true}) {
        ZRef<IOBPaneLayer> l = new COBGraphLayer(-512, -384, 0, 0, 0);
        // Long entries, looked at half way: slow frames (sanitizers) do not
        // move the looks onto another entry.
        l->AddCanvas(red, 4000, repeat);
        l->AddCanvas(green, 4000, repeat);
        l->AddCanvas(blue, 4000, repeat);
        l->SetColor(0xffffffffu);
        std::vector<COBGraphCanvas*> seen;
        clock.Advance(2000);
        for (int i = 0; i < 6; ++i) {
            g.graph->Render();
            seen.push_back(l->GetCanvas());
            clock.Advance(4000);
        }
        if (repeat) {
            EXPECT_EQ(seen[0], red.get());
            EXPECT_EQ(seen[1], green.get());
            EXPECT_EQ(seen[3], red.get());
            EXPECT_EQ(seen[5], blue.get());
        } else {
            EXPECT_EQ(seen[2], blue.get());
            EXPECT_EQ(seen[4], blue.get());
            EXPECT_EQ(seen[5], blue.get());
        }
    }
}

}  // namespace
