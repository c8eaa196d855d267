// The synthetic match scene (22 players, 3 officials, ball, pitch, two
// goals, stadium ring) on llvmpipe at 640 × 480, beside the frame core's
// empty frame: time per frame, with the draw calls and the device's state
// calls of a frame as counters; the fin grass and the post-effect chain
// each on and off beside them; and where a frame's time goes at the screen
// sizes a match is drawn at (640 × 480, 1024 × 768, 1280 × 1024).
#include "engine/data/db/dbfile.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/device/view.h"
#include "engine/render/methods/quality.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/render/post/depthoffield.h"
#include "engine/render/post/postparams.h"
#include "engine/render/post/postpasses.h"
#include "engine/render/shapetex/texturehandle.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worldsetup.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Bench final : public WV_Services {
public:
    std::int32_t TeamId(int side) override { return side == 0 ? 101 : 102; }
    std::int32_t TeamRecordFirstWord(int) override { return 13; }
    void Camera(WV_CAMERA* c) override
    {
        *c = WV_CAMERA {{0.0f, 1700.0f, -4300.0f}, {0.0f, 0.0f, -300.0f}, {0, 0, 0}, 1.1f, 10.0f, 30000.0f};
        WV_aimCamera(c);
    }
    void FramePositions(float (*people)[3], float* ball, float* q) override
    {
        for (int i = 0; i < WV_PEOPLE; ++i) {
            people[i][0] = float((i % 5) * 700 - 1400);
            people[i][1] = 0.0f;
            people[i][2] = float((i / 5) * 900 - 2000);
        }
        ball[0] = ball[1] = ball[2] = 0.0f;
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    }
};

struct Screen {
    EngineDataFolder data;
    Bench match;
    Tabrin::Database::MemoryDisk disk;
    std::vector<std::uint8_t> cache;
    Tabrin::Database::DatabaseRef db;
    HWND host = nullptr;

    explicit Screen(std::vector<std::uint8_t> world) : disk(std::move(world))
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!data.Open("ob2_benchscene_"))
            std::abort();
        fs::copy(OB2_SAMPLE_SCENE, data.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        cache.assign(disk.Bytes().size() + 1, 0);
        db = Tabrin::Database::CreateDatabase(&disk, cache.data(), std::uint32_t(disk.Bytes().size()), 4096, true);
        Tabrin::Database::MakeCurrent(db.Get());
        Settings::Instance().SetInt("WINDOWED", 1);
        Settings::Instance().SetInt("STADIUM", 1);
        InitWindowing();
        host = CreateWindowExW(0, u"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host;
        SGR_init();
        SGR_setDisplayMode(640, 480, 1, 24, 32);
        if (!GWGL::GetDeviceHolder().Device())
            std::abort();
        WV_setServices(&match);
        wv_loadColourTable();
        WV_initForBEFromDB();
        WV_initForBE();
        matchscene_init();
        matchscene_postLoad();
    }
};

std::vector<std::uint8_t> WorldTables()
{
    std::ifstream in(fs::path(OB2_SAMPLE_SCENE) / "data2/world.db", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Screen& TheScreen()
{
    static Screen screen(WorldTables());
    return screen;
}

void SgrEmptyFrame(benchmark::State& state)
{
    TheScreen();
    SGR_endFrame();
    for (auto _ : state) {
        SGR_beginFrame(true);
        SGR_endFrame();
    }
}
BENCHMARK(SgrEmptyFrame)->Unit(benchmark::kMillisecond);

void MatchSceneFrame(benchmark::State& state)
{
    TheScreen();
    std::uint32_t draws = 0, states = 0;
    for (auto _ : state) {
        unsigned const before = D3D9TestStateCallCount();
        WV_update();
        wv_refreshDirtyPlayers();
        matchscene_renderFrame();
        draws = GWGL::GetDrawCounters().drawCalls;
        states = D3D9TestStateCallCount() - before;
    }
    state.counters["draws"] = draws;
    state.counters["stateCalls"] = states;
}
BENCHMARK(MatchSceneFrame)->Unit(benchmark::kMillisecond);

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The processor time of the whole process, every thread (the software
// rasteriser's among them), in ms: steady where the wall clock is not on a
// busy machine.
double CpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// One match frame at a screen size, split where its time goes: the world's
// update (people, ball, the players' refresh), the frame's calls (the end
// and present of the frame before, the scene's passes; the calls wait for
// the software rasteriser wherever they need its results), and what is left
// of the rasteriser's drawing after the calls (a finish; llvmpipe draws on
// threads of its own). Each as wall time and as processor time of every
// thread, in ms a frame; fps from the wall time. Then each render pass that
// draws anything alone (the others left out), less the frame without
// passes: its share of processor time a frame.
void MatchFrameWhereTheTimeGoes(benchmark::State& state)
{
    TheScreen();
    int const w = int(state.range(0)), h = int(state.range(1));
    SGR_endFrame();
    SGR_setDisplayMode(float(w), float(h), 1, 24, 32);
    using clock = std::chrono::steady_clock;
    auto frame = [] {
        WV_update();
        wv_refreshDirtyPlayers();
        matchscene_renderFrame();
        D3D9TestFinish();
    };
    frame();
    double update = 0, calls = 0, raster = 0, cpuUpdate = 0, cpuCalls = 0, cpuRaster = 0;
    for (auto _ : state) {
        auto const t0 = clock::now();
        double const c0 = CpuMs();
        WV_update();
        wv_refreshDirtyPlayers();
        auto const t1 = clock::now();
        double const c1 = CpuMs();
        matchscene_renderFrame();
        auto const t2 = clock::now();
        double const c2 = CpuMs();
        D3D9TestFinish();
        auto const t3 = clock::now();
        double const c3 = CpuMs();
        update += Ms(t1 - t0), calls += Ms(t2 - t1), raster += Ms(t3 - t2);
        cpuUpdate += c1 - c0, cpuCalls += c2 - c1, cpuRaster += c3 - c2;
    }
    double const n = double(state.iterations());
    state.counters["update_ms"] = update / n;
    state.counters["calls_ms"] = calls / n;
    state.counters["finish_ms"] = raster / n;
    state.counters["cpu_update_ms"] = cpuUpdate / n;
    state.counters["cpu_calls_ms"] = cpuCalls / n;
    state.counters["cpu_finish_ms"] = cpuRaster / n;
    state.counters["fps"] = 1000.0 * n / (update + calls + raster);
    // Each pass alone.
    GWLAB::SceneGraph& scene = GWLAB::TheSceneGraph();
    GWLAB::PassNode* kept[GWLAB::kDrawLayers];
    std::copy(std::begin(scene.passes), std::end(scene.passes), kept);
    constexpr int kFrames = 20;
    auto timed = [&](int only) {
        for (int i = 0; i < GWLAB::kDrawLayers; ++i)
            scene.passes[i] = i == only ? kept[i] : nullptr;
        frame();
        double const c0 = CpuMs();
        for (int k = 0; k < kFrames; ++k)
            frame();
        return (CpuMs() - c0) / kFrames;
    };
    double const none = timed(-1);
    state.counters["cpu_no_passes_ms"] = none;
    for (int i = 0; i < GWLAB::kDrawLayers; ++i) {
        if (!kept[i] || kept[i]->nodes.empty())
            continue;
        std::string what;
        for (GWLAB::SceneNode* node : kept[i]->nodes)
            if (what.size() < 40 && node->name[0])
                what += std::string(what.empty() ? "" : ",") + node->name;
        state.counters["cpu_pass" + std::to_string(i) + "_ms"] = timed(i) - none;
        std::fprintf(stderr, "%dx%d pass %d: %s\n", w, h, i, what.c_str());
    }
    std::copy(std::begin(kept), std::end(kept), scene.passes);
    SGR_endFrame();
    SGR_setDisplayMode(640, 480, 1, 24, 32);
}
BENCHMARK(MatchFrameWhereTheTimeGoes)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond);

// The fin grass (33,440 static vertices uploaded once, at most four indexed
// draws) from a low camera on the pitch, against the same frame without it.
void GrassFrame(benchmark::State& state)
{
    TheScreen();
    SGR_endFrame();
    bool const on = state.range(0) != 0;
    GWLAB::fingrass_setDefaults(GWLAB::FinGrassParameters());
    if (on && !GWLAB::fingrass_create())
        std::abort();
    // 300 above the pitch, 3000 from the centre, looking along -z and 17.5
    // degrees down (row vectors: side, up and backward in the columns).
    float const c = 0.954f, sn = 0.3f;
    float const view[16] = {1, 0, 0, 0, 0, c, sn, 0, 0, -sn, c, 0, 0, -300 * c + 3000 * sn, -300 * sn - 3000 * c, 1};
    int draws = 0;
    for (auto _ : state) {
        SGR_setViewMatrix(view);
        SGR_beginFrame(true);
        if (on) {
            GWLAB::fingrass_setPitchTransform(GWGL::CurrentView().viewProjection);
            draws = GWLAB::fingrass_draw(GWLAB::fingrass_currentCamera());
        }
        SGR_endFrame();
    }
    GWLAB::fingrass_release();
    state.counters["sides"] = draws;
}
BENCHMARK(GrassFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The post-effect chain: the bloom's four 256 x 256 passes, the depth of
// field, the vignette and a fade over the frame, against the frame alone.
void PostChainFrame(benchmark::State& state)
{
    TheScreen();
    SGR_endFrame();
    bool const on = state.range(0) != 0;
    static GWLAB::cSGR_BloomTint* bloom = new GWLAB::cSGR_BloomTint(GWGL::GetRenderSystem());
    GWLAB::SGR_resetDepthOfField();
    GWLAB::SGR_dof().strength = on ? 1.0f : 0.0f;
    for (auto _ : state) {
        SGR_beginFrame(true);
        if (on) {
            bloom->Render(0.5f, 0.75f, 1, 1, 1, 0, 0, 0);
            GWLAB::SGR_renderDepthOfField(0, false);
            GWLAB::DrawVignette(nullptr, 640, 480);
            GWLAB::DrawFade(-0.5f, 640, 480);
        }
        SGR_endFrame();
    }
}
BENCHMARK(PostChainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
