// Per frame of a 640 x 480 MPEG-1 movie: our decode + conversion + upload +
// draw on the headless device, against
//   ffmpeg -benchmark -threads 1 -i f.mpg -an -pix_fmt bgra -f null -
// (decode plus conversion to 32-bit RGB), both in processor time.
#include "../run_then.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/graphics/moviescreen.h"
#include "platform/movie/moviestream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Divides the ffmpeg time in Compare, so it must follow rate times duration in the Movie()
// command; the player's own time is divided by the frames PlayOnce counted.
constexpr int kFrames = 250;  // ten seconds at 25 frames a second

fs::path const& Dir()
{
    static fs::path const dir = fs::temp_directory_path() / ("ob2intromovie." + std::to_string(std::rand()));
    return dir;
}

// The static makes the file on the first call and keeps the result, so a failed ffmpeg run leaves
// an empty string for good and callers test empty() before playing.
std::string const& Movie()
{
    static std::string const path = [] {
        fs::create_directories(Dir());
        std::string p = (Dir() / "f.mpg").string();
        std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=640x480:rate=25:duration=10 "
                          "-f lavfi -i sine=frequency=440:duration=10 -c:v mpeg1video -b:v 4M -c:a mp2 -f mpeg '" +
                          p + "'";
        return std::system(cmd.c_str()) == 0 ? p : std::string();
    }();
    return path;
}

// Owns the window and both Direct3D objects. The graph singleton is deleted while the device still
// exists, and the window goes last. Declare it before any screen that uses it, so that the screen
// is destroyed first.
struct Device {
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HRESULT init = 0;
    Device() { OpenGraphDevice(window, d3d, device, init); }
    ~Device()
    {
        delete COBGraph::Instance();
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        DestroyWindow(window);
    }
};

// One whole movie through the player's path; the slowest frame in
// wall-clock milliseconds.
double PlayOnce(CGraphMovieScreen& screen, int& frames)
{
    // A movie that does not open or begin gives -1 with frames left at 0.
    auto movie = platform::CMovieStream::Open(Movie(), platform::EMovieFilters::kMpeg);
    frames = 0;
    if (!movie || !screen.BeginMovie(movie->Width(), movie->Height()))
        return -1;
    RECT const target = MovieTargetRect(1024, 768, movie->Width(), movie->Height());
    RECT bars[2];
    MovieBars(1024, 768, movie->Width(), movie->Height(), target, bars);
    std::vector<std::uint32_t> pixels;
    double worst = 0;
    for (;;) {
        // The interval covers decoding, conversion and drawing. The call that finds no further
        // frame leaves the loop before its time is counted.
        auto start = std::chrono::steady_clock::now();
        if (movie->NextFrame(pixels) != 1)
            break;
        screen.ShowFrame(pixels.data(), target, bars);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frames;
    }
    screen.EndMovie();
    return worst;
}

void BM_IntroMovieFrame(benchmark::State& state)
{
    if (Movie().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    Device d;
    CGraphMovieScreen screen(d.window, d.device);
    int frames = 0;
    for (auto _ : state)
        PlayOnce(screen, frames);
    // frames holds the last run's count, and every run plays the same file: 2 iterations of 250
    // frames make 500 items.
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_IntroMovieFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same movie decoded and converted only: the facility's own share.
void BM_IntroMovieDecodeOnly(benchmark::State& state)
{
    if (Movie().empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        auto movie = platform::CMovieStream::Open(Movie(), platform::EMovieFilters::kMpeg);
        std::vector<std::uint32_t> pixels;
        // The count restarts with each iteration, and a null movie leaves it at 0.
        for (frames = 0; movie && movie->NextFrame(pixels) == 1;)
            ++frames;
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_IntroMovieDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

double FfmpegSeconds()
{
    // ffmpeg logs its benchmark line to stderr, hence 2>&1 to bring it into the pipe.
    std::string cmd = "ffmpeg -nostdin -hide_banner -nostats -benchmark -threads 1 -i '" + Movie() +
                      "' -an -pix_fmt bgra -f null - 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    std::string text;
    char buf[4096];
    // Reads to the end before pclose, so ffmpeg cannot stall on a full pipe.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        text.append(buf, n);
    int status = pclose(p);
    size_t at = text.find("utime=");
    // Skips the six characters of "utime="; atof then stops at the unit, so "utime=0.512s" gives
    // 0.512.
    return status != 0 || at == std::string::npos ? -1 : std::atof(text.c_str() + at + 6);
}

void Compare()
{
    if (Movie().empty()) {
        std::printf("ffmpeg missing: no comparison\n");
        return;
    }
    Device d;
    CGraphMovieScreen screen(d.window, d.device);
    // 1e9 lies above any real time, so the first measured round replaces it.
    double ours = 1e9, ffmpeg = 1e9, worst = 0;
    int frames = 0;
    for (int round = 0; round < 3; ++round) {
        std::clock_t start = std::clock();
        worst = std::max(worst, PlayOnce(screen, frames));
        ours = std::min(ours, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        double f = FfmpegSeconds();
        // The -1 of a failed run would otherwise win the minimum.
        if (f > 0)
            ffmpeg = std::min(ffmpeg, f);
    }
    std::printf("\n640x480 MPEG-1, %d frames, fastest of 3 (processor time):\n", frames);
    std::printf("  player (decode+convert+upload+draw): %7.3f s, %6.2f ms a frame\n", ours, ours * 1000 / frames);
    std::printf("  ffmpeg -threads 1 -pix_fmt bgra:     %7.3f s, %6.2f ms a frame\n", ffmpeg, ffmpeg * 1000 / kFrames);
    std::printf("  ratio:  %7.2f (target: at most 1.5)\n", ours / ffmpeg);
    std::printf("  slowest frame: %.2f ms of its 40 ms interval\n", worst);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the benchmarks open a device; a driver already chosen in the environment is kept.
    setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "offscreen", 1);
    // Compare still plays the movie file, so the directory is removed only after it.
    return bench::RunBenchmarksThen(argc, argv, [] { Compare(); fs::remove_all(Dir()); });
}
