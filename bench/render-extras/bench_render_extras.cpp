// The render extras per frame on llvmpipe at 640 × 480, beside the frame
// core's empty frame: one goal-net step (319 vertices, 6 relaxation passes),
// the stadium effects' update and draw (sun, 4 × 8 pin lights, 4 × 8 glows,
// camera flashes) and the player set-up of 25 player nodes (shadow records
// and matrices of four lights, bones and feet).
#include "engine/platform/data/datafolder_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/effects/effects.h"
#include "engine/render/effects/goalnet.h"
#include "engine/render/effects/stadiumeffects.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/players/playersetup.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/world/worlddef.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds what a benchmark that draws needs for the life of the process: the engine data, a window
// and a device. The constructor's order matters, since SDL reads the driver choice when its video
// starts and the display record gets the window before SGR_init runs.
struct Screen {
    EngineDataFolder data;
    HWND host = nullptr;
    Screen()
    {
        // The final 0 keeps a value already in the environment, so a run can still pick another
        // video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!data.Open("ob2_bench_extras_")) std::abort();
        SETTINGS_setInt("WINDOWED", 1);
        InitWindowing();
        host = CreateWindowExW(0, u"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host;
        SGR_init();
        SGR_setDisplayMode(640, 480, 1, 24, 32);
        // Without a device the figures would mean nothing, so the process stops here instead of
        // timing failed calls.
        if (!GWGL::GetDeviceHolder().Device()) std::abort();
    }
};

// The static is built on the first call and then shared, so a run filtered to StepNet, which does
// not call this, opens no window.
Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

void SgrEmptyFrame(benchmark::State& state)
{
    TheScreen();
    for (auto _ : state) {
        SGR_beginFrame(true);
        SGR_endFrame();
    }
}
BENCHMARK(SgrEmptyFrame)->Unit(benchmark::kMicrosecond);

// The function's own name hides the one the using directive brings in; the three-argument call in
// the loop still reaches the engine's StepNet through argument-dependent lookup on the type of
// sim.
void StepNet(benchmark::State& state)
{
    using namespace RenderManager::Effects;
    const NetParams p = BuildNetParams();
    NetMesh mesh;
    BuildNetMesh(p, &mesh);
    PinNetVertices(p, &mesh);
    BuildNetConstraints(p, &mesh);
    NetSimulation sim;
    InitNetSimulation(&sim, &mesh);
    const float ball[3] = {0.0f, 60.0f, 120.0f};
    for (auto _ : state) {
        // A negative result means no vertex was hit, and then the earlier grab stays. The ball
        // does not move, but sim carries over from one iteration to the next, so the iterations
        // are successive steps of one net.
        const int v = CollideNetBall(&sim, ball, 5.85f, 58.5f);
        if (v >= 0) sim.grabbed = v;
        StepNet(&sim, 0.05f, 6);
        benchmark::DoNotOptimize(sim.current.data());
    }
    state.counters["vertices"] = mesh.vertexCount;
}
BENCHMARK(StepNet)->Unit(benchmark::kMicrosecond);

// Gives the effects a clock that the benchmark loop moves by hand, and null for every texture
// request.
struct BenchMatch : RenderManager::Effects::EffectNeighbours {
    float clock = 0.0f;
    float MatchClock() override { return clock; }
    GWLAB::TextureBase* Texture(const char*) override { return nullptr; }
    void ReleaseTexture(GWLAB::TextureBase*) override {}
};

// The library may call this function several times while it settles the iteration count, so set-up
// and teardown both run on each call.
void EffectsUpdateAndDraw(benchmark::State& state)
{
    using namespace RenderManager::Effects;
    TheScreen();
    static BenchMatch match;
    SetEffectNeighbours(&match);
    InitEffects();
    FreeLocations();
    // The leading 10 matches the groups that follow: Sun, CamFlash and the eight named in the loop
    // below. A group's header carries its name and its number of positions, then one line per
    // position.
    std::string text = "10\nSun 1 Position\n-2500 2200 -16000\nCamFlash 8 Position\n";
    // x runs from -1400 to -1400 + 400 * 7 = 1400.
    for (int i = 0; i < 8; ++i) text += std::to_string(-1400 + 400 * i) + " 300 -3000\n";
    for (const char* group : {"PinLightA", "PinLightB", "PinLightC", "PinLightD", "AtmosGlowA", "AtmosGlowB",
                              "AtmosGlowC", "AtmosGlowD"}) {
        text += std::string(group) + " 8 Position\n";
        for (int i = 0; i < 8; ++i) text += std::to_string(-1400 + 400 * i) + " -100 -2500\n";
    }
    ParseLocations(text.c_str(), text.size());
    LoadEffects();
    // No rotation, and a translation of -80 in y held in the last row, so a point at height 80
    // lands at the view's origin.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -80, 0, 1};
    // One frame stays open around the whole loop, which keeps the cost of beginning and ending it
    // out of the time per iteration.
    SGR_beginFrame(true);
    for (auto _ : state) {
        match.clock += 1.0f;
        SGR_setViewMatrix(view);
        SGR_setPerspective(60.0f, 10.0f, 30000.0f);
        RenderEffects0Node();
        RenderEffects1Node();
    }
    SGR_endFrame();
    // kAvgIterations divides the value read here by the iteration count.
    state.counters["quads"] = benchmark::Counter(QuadBatchQuads(), benchmark::Counter::kAvgIterations);
    UnloadEffects();
    FreeLocations();
    SetEffectNeighbours(nullptr);
}
BENCHMARK(EffectsUpdateAndDraw)->Unit(benchmark::kMicrosecond);

void PlayerSetup25(benchmark::State& state)
{
    using namespace RenderManager;
    TheScreen();
    struct Quiet : PlayerSetupNeighbours {
        void SetVertexConstant(int, const float*) override {}
        void SetPixelConstant(int, const float*) override {}
    };
    // Static, because the engine is handed its address. The empty overrides drop the shader
    // constants, leaving the set-up work itself to be timed.
    static Quiet quiet;
    SetPlayerSetupNeighbours(&quiet);
    InitPlayerRendering();
    // Player nodes with every light casting a hard shadow and the foot
    // blobs on: the shadow records, matrices, bones and feet each frame.
    GWLAB::ResetShadowConfig();
    GWLAB::ShadowState& shadows = GWLAB::TheShadows();
    shadows.footBlobs = true;
    // The switch per light and the record flag per player and light are both set, so with four
    // lights 100 pairs are marked.
    for (int l = 0; l < GWLAB::kShadowLights; ++l) {
        shadows.hardOn[l] = true;
        shadows.order[l] = l;
        shadows.lights[l][1] = 2500.0f;
        for (int i = 0; i < 25; ++i) shadows.recordHard[i][l] = true;
    }
    std::vector<std::unique_ptr<GWLAB::PlayerNode>> nodes;
    // Sized once and never grown, because the nodes keep pointers into it. Player 2, set 1, k 2
    // takes entry 20 + 3 + 2 = 25; the highest used is 240 + 8 = 248 of 250.
    std::vector<GWLAB::LodRange> ranges(25 * 10);
    WV_WORLD_DEF& w = WV_world();
    for (int i = 0; i < 25; ++i) {
        nodes.push_back(std::make_unique<GWLAB::PlayerNode>("Player(bench)"));
        for (int set = 0; set < 3; ++set)
            for (int k = 0; k < 3; ++k) nodes.back()->lodSets[set].ranges.push_back(&ranges[std::size_t(i * 10 + set * 3 + k)]);
        w.player[i].renderObject = &w.renderObjects[i];
        w.renderObjects[i].visible = 1;
        InitPlayer(i, nodes.back().get(), &w.player[i]);
    }
    // One iteration covers 25 players, so divide the reported time by 25 for the cost of one.
    for (auto _ : state)
        for (int i = 0; i < 25; ++i) benchmark::DoNotOptimize(SetupPlayerForFrame(nodes[std::size_t(i)].get(), &w.player[i], i));
    SetPlayerSetupNeighbours(nullptr);
}
BENCHMARK(PlayerSetup25)->Unit(benchmark::kMicrosecond);

}  // namespace
