// The frame core on llvmpipe at 640 × 480: an empty SGR frame beside the
// device's own empty frame (clear, begin, end, present), and 1,000 "Gouraud"
// primitives of one mesh per frame with the device layer's binding cache on
// and off, with the device calls each frame makes for programs, streams and
// indices.
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/quality.h"
#include "engine/render/prim/directaccess.h"
#include "engine/render/prim/geoprim.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// With this count, a time in milliseconds per frame reads directly as microseconds per primitive,
// the frame's own cost included.
constexpr int kPrimitives = 1000;

// The store is a member so that it exists before the constructor body writes its first setting,
// and it lives as long as the window handle kept beside it.
struct Screen {
    TestSettingsStore store;
    HWND host = nullptr;

    Screen()
    {
        // Must come before InitWindowing, as SDL reads the variable when its video starts. A value
        // already set wins, because overwrite is 0.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SETTINGS_setInt("WINDOWED", 1);
        InitWindowing();
        host = CreateWindowExW(0, u"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host;
        SGR_init();
        SGR_setDisplayMode(640, 480, 1, 24, 32);
        if (!GWGL::GetDeviceHolder().Device())
            std::abort();
    }
};

// Built on first use and shared by the benchmarks below, so the window and device are created
// once.
Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

// Calls the device holder directly, without the SGR layer, so the gap between this figure and
// SgrEmptyFrame is what that layer adds.
void DeviceEmptyFrame(benchmark::State& state)
{
    TheScreen();
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    for (auto _ : state) {
        // A count of 0 with null rectangles clears the whole target, to opaque black and to the
        // far depth of 1.0.
        h.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000u, 1.0f, 0);
        h.BeginScene();
        h.EndScene();
        h.Present(nullptr, nullptr, nullptr, nullptr);
    }
}
BENCHMARK(DeviceEmptyFrame)->Unit(benchmark::kMicrosecond);

void SgrEmptyFrame(benchmark::State& state)
{
    TheScreen();
    for (auto _ : state) {
        SGR_beginFrame(true);
        SGR_endFrame();
    }
}
BENCHMARK(SgrEmptyFrame)->Unit(benchmark::kMicrosecond);

// 1,000 primitives of one method drawing one small mesh each frame.
void ThousandPrimitives(benchmark::State& state)
{
    TheScreen();
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
    } const vertices[3] = {{0, 0, 0.5f, 0xffff0000u}, {0.01f, 0, 0.5f, 0xff00ff00u}, {0, 0.01f, 0.5f, 0xff0000ffu}};
    std::uint16_t const indices[3] = {0, 1, 2};
    GWLAB::BufferManager* manager = GWLAB::GetBufferManager();
    GWLAB::ModelEntry model;
    // Both buffers come from the manager and are handed back to it at the end of the function,
    // after the last draw.
    model.stream0 = manager->GetVertexBuffer({vertices, sizeof vertices, sizeof(Vertex), "bench mesh"});
    model.indices = manager->GetIndexBuffer({indices, sizeof indices, 0, "bench mesh"});
    model.vertexCount = 3;
    model.primitiveCount = 1;
    // With an identity matrix the positions are already clip coordinates. The triangle's 0.01
    // sides span about 3.2 by 2.4 pixels at 640 × 480, so filling stays small beside binding.
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(model.constants.modelViewProjection, identity, sizeof identity);
    // The primitives share one model by pointer, so consecutive draws repeat the same bindings,
    // the case a binding cache can shorten. model is declared earlier and therefore outlives them.
    std::vector<std::unique_ptr<GWLAB::GeoPrim>> prims;
    for (int i = 0; i < kPrimitives; ++i) {
        prims.push_back(std::make_unique<GWLAB::GeoPrim>("Gouraud"));
        prims.back()->model = &model;
        prims.back()->renderState.cullEnable = 0;
    }
    GWGL::SetStateCacheEnabled(state.range(0) != 0);
    // The device calls of a frame that starts with nothing bound.
    SGR_beginFrame(true);
    // Reset after the frame has begun, so that state set by SGR_beginFrame does not count as
    // already bound.
    GWGL::ResetStateCache();
    for (auto& p : prims)
        p->BindAndApply();
    GWGL::DrawCounters const first = GWGL::GetDrawCounters();
    SGR_endFrame();
    GWGL::DrawCounters counters {};
    for (auto _ : state) {
        SGR_beginFrame(true);
        for (auto& p : prims)
            p->BindAndApply();
        // Read before SGR_endFrame, as for the first frame, so both sets cover the same stretch.
        // Each pass overwrites the last, and the report shows the final frame.
        counters = GWGL::GetDrawCounters();
        SGR_endFrame();
    }
    // The switch is global, so it goes back on for whatever runs after the uncached case.
    GWGL::SetStateCacheEnabled(true);
    state.counters["first:programs"] = first.vertexProgramChanges;
    state.counters["first:pixel"] = first.pixelShaderChanges;
    state.counters["first:stream+index"] = first.bufferChanges;
    state.counters["programs/frame"] = counters.vertexProgramChanges;
    state.counters["stream+index/frame"] = counters.bufferChanges;
    state.counters["draws/frame"] = counters.drawCalls;
    manager->ReleaseVertexBuffer(model.stream0);
    manager->ReleaseIndexBuffer(model.indices);
}
BENCHMARK(ThousandPrimitives)->ArgName("cache")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
