// The software blitter against pixman's OVER on the same pixels, and the
// frame time of a scene of 300 layers on the headless device.
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/layer.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kW = 1024, kH = 768;

// Pixels of a picture: kind 0 random alpha everywhere; kind 1 as screens
// are (mostly opaque or clear, some edges between).
std::vector<std::uint32_t> Pixels(int mix)
{
    std::mt19937 rng(7);
    std::vector<std::uint32_t> px(static_cast<size_t>(kW) * kH);
    for (auto& p : px) {
        std::uint32_t v = rng();
        if (mix == 1) {
            std::uint32_t r = v % 10;
            std::uint32_t a = r < 7 ? 255 : r < 9 ? 0 : (v >> 8) & 255;
            v = (v & 0xffffffu) | a << 24;
        }
        p = v;
    }
    return px;
}

// The source in a kind of ours, as a single memory tile.
ZRef<COBGraphCanvas> Source(int kind, std::vector<std::uint32_t> const& argb)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(kW, kH, 0, kind);
    UploadARGB(c, argb.data(), kW * 4, kH, OBBLT_COPY);
    return c;
}

// The same pixels in pixman's format of that kind.
pixman_image_t* PixmanSource(int kind, std::vector<std::uint32_t> const& argb, std::vector<std::uint32_t>& store)
{
    if (kind == OBKIND_A8R8G8B8) {
        store = argb;
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, store.data(), kW * 4);
    }
    store.assign(static_cast<size_t>(kW) * kH / 2, 0);
    auto* p16 = reinterpret_cast<std::uint16_t*>(store.data());
    for (size_t i = 0; i < argb.size(); ++i)
        p16[i] = kind == OBKIND_A4R4G4B4 ? obblit::A8ToA4(argb[i]) : obblit::A8ToR5(argb[i]);
    return pixman_image_create_bits(kind == OBKIND_A4R4G4B4 ? PIXMAN_a4r4g4b4 : PIXMAN_r5g6b5, kW, kH, store.data(),
                                    kW * 2);
}

void BM_BlitOver(benchmark::State& state)
{
    int kind = static_cast<int>(state.range(0));
    auto argb = Pixels(static_cast<int>(state.range(1)));
    ZRef<COBGraphCanvas> src = Source(kind, argb);
    ZRef<COBGraphCanvas> dst = new COBGraphCanvas();
    dst->Create(kW, kH, 0, OBKIND_A8R8G8B8);
    for (auto _ : state) {
        FillRect(dst, 0, kW, 0, kH, 0xff203040u);
        Blt(dst, 0, 0, src, OBBLT_OVER);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_PixmanOver(benchmark::State& state)
{
    int kind = static_cast<int>(state.range(0));
    auto argb = Pixels(static_cast<int>(state.range(1)));
    std::vector<std::uint32_t> store, dstBits(static_cast<size_t>(kW) * kH);
    pixman_image_t* src = PixmanSource(kind, argb, store);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstBits.data(), kW * 4);
    pixman_color_t fill {0x2020, 0x3030, 0x4040, 0xffff};
    pixman_image_t* solid = pixman_image_create_solid_fill(&fill);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// Kinds, then pixel mix (0 random alpha, 1 screen-like).
void Args(benchmark::internal::Benchmark* b)
{
    for (int kind : {OBKIND_A8R8G8B8, OBKIND_A4R4G4B4, OBKIND_R5G6B5})
        for (int mix : {0, 1})
            b->Args({kind, mix});
}
BENCHMARK(BM_BlitOver)->Apply(Args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOver)->Apply(Args)->Unit(benchmark::kMillisecond);

// One row of 1024 random-alpha pixels over another, both in the cache: the
// compositing arithmetic alone, without the memory traffic of a screen.
void BM_BlendRowInCache(benchmark::State& state)
{
    auto src = Pixels(0);
    src.resize(1024);
    std::vector<std::uint32_t> dst(1024, 0xff203040u);
    for (auto _ : state) {
        obblit::BlendRow(OBKIND_A8R8G8B8, reinterpret_cast<std::uint8_t*>(dst.data()), OBKIND_A8R8G8B8,
                         reinterpret_cast<std::uint8_t const*>(src.data()), 1, 1024, OBBLT_OVER);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_BlendRowInCache);

void BM_PixmanRowInCache(benchmark::State& state)
{
    auto src = Pixels(0);
    src.resize(1024);
    std::vector<std::uint32_t> dstBits(1024, 0xff203040u);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1024, 1, src.data(), 1024 * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1024, 1, dstBits.data(), 1024 * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, 1024, 1);
        benchmark::DoNotOptimize(dstBits.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    pixman_image_unref(d);
    pixman_image_unref(s);
}
BENCHMARK(BM_PixmanRowInCache);

void BM_Frame300Layers(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    HWND window = CreateWindowExW(0, u"bench", WS_POPUP, 0, 0, 1024, 768, nullptr, &DefWindowProcW, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = kW;
    pp.BackBufferHeight = kH;
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &device) != D3D_OK) {
        state.SkipWithError("no device");
        return;
    }
    COBGraph* graph = COBGraph::GetInstance();
    graph->Init(window, nullptr, 1024, d3d, device);
    std::mt19937 rng(3);
    std::vector<ZRef<IOBPaneLayer>> layers;
    for (int i = 0; i < 300; ++i) {
        int w = 32 + static_cast<int>(rng() % 200), h = 16 + static_cast<int>(rng() % 100);
        ZRef<IOBPaneLayer> l = graph->CreateLayer(static_cast<int>(rng() % 1000) - 512, static_cast<int>(rng() % 740) - 384,
                                                  w, h, static_cast<int>(rng() % 5), 1);
        FillRect(l->GetCanvas(), 0, w, 0, h, 0x80000000u | (rng() & 0xffffffu));
        l->SetColor(0xc0ffffffu);
        layers.push_back(l);
    }
    graph->Render();  // first uploads
    for (auto _ : state) {
        graph->Tick();
        graph->Render();
    }
    layers.clear();
    delete graph;
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_Frame300Layers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
