// The movie capture's cost per frame at 640 x 480 on the headless device:
// the stretch from a 800 x 600 back buffer, the read-back and the movie
// library's AddFrameData, against the 33 ms frame budget of a 30 fps movie
// (the "budget_ms" counter).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/movierecorder.h"

namespace {

void BM_MovieCaptureFrame(benchmark::State& state, bool stretch) {
    TestSettingsStore settings;
    const UINT w = stretch ? 800 : 640, h = stretch ? 600 : 480;
    if (CreateWindowedTestDevice(w, h) != D3D_OK) {
        state.SkipWithError("no device");
        return;
    }
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
    const std::filesystem::path movie = std::filesystem::temp_directory_path() / "ob2_bench_capture.avi";
    MovieRecorder& r = MOVIE_getRecorder();
    r.SetLibraryName(OB2_MOVIE_LIBRARY);
    r.SetDataRoot("/nonexistent");
    r.Setup(movie.c_str(), 5, int(w), int(h), D3DFMT_X8R8G8B8, 0.8f);
    r.Start();
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    int i = 0;
    for (auto _ : state) {
        holder.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, i & 255, 80, 160), 1.0f, 0);
        ++i;
        benchmark::DoNotOptimize(r.AddFrame(back));
    }
    back->Release();
    r.Stop();
    holder.ReleaseDevice();
    holder.ReleaseDirect3D();
    std::filesystem::remove(movie);
    state.counters["budget_ms"] = 1000.0 / 30.0;
}

BENCHMARK_CAPTURE(BM_MovieCaptureFrame, same_size, false)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK_CAPTURE(BM_MovieCaptureFrame, stretched, true)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
