// The client waiting on its first screen, with a display (DISPLAY set, for
// example Xvfb at 1280 x 1024): its processor time over 5 s from 6 s after
// start, as a share of one core (the aim: under 10 %), with its frames
// presented through OpenGL and read back; the same in the league lobby and
// in the multi-play lobby (the aim: under 5 %), beside a reference build;
// and the cost of one read-back frame's painting, a 1024 x 768 back buffer
// put in a 1280 x 1024 window.
#include "platform/window/window.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// utime + stime of a process, in clock ticks; -1 when it is gone.
long long ProcessTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::atoll(f.c_str());
        if (i == 15)
            stime = std::atoll(f.c_str());
    }
    return utime + stime;
}

pid_t ParentOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return 0;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// The OB2Client process below `root`; 0 when there is none yet.
pid_t ClientBelow(pid_t root)
{
    DIR* d = opendir("/proc");
    pid_t found = 0;
    while (dirent* e = d ? readdir(d) : nullptr) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name != "OB2Client")
            continue;
        for (pid_t p = pid; p > 1; p = ParentOf(p))
            if (p == root)
                found = pid;
    }
    if (d)
        closedir(d);
    return found;
}

// run.sh on the built folder, the client in a window on DISPLAY.
void BM_IdleClientShareOfACore(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (DISPLAY)");
        return;
    }
    setenv("OB2_SKIP_BUILD", "1", 1);
    if (state.range(0) != 0)
        setenv("OB2_D3D9_GENERIC_FIXED_PROGRAM", "1", 1);
    else
        unsetenv("OB2_D3D9_GENERIC_FIXED_PROGRAM");
    if (state.range(1) != 0)
        setenv("OB2_PRESENT", "readback", 1);
    else
        unsetenv("OB2_PRESENT");
    if (state.range(2) == 1)
        setenv("OB2_DRAW_UNCHANGED_FRAMES", "1", 1);
    else
        unsetenv("OB2_DRAW_UNCHANGED_FRAMES");
    if (state.range(2) == 2)
        setenv("OB2_DRAW_WHOLE_FRAMES", "1", 1);
    else
        unsetenv("OB2_DRAW_WHOLE_FRAMES");
    setenv("OB2_BUILD_DIR", OB2_BINARY_DIR, 1);
    std::string script = std::string(OB2_SOURCE_DIR) + "/run.sh";
    for (auto _ : state) {
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        char* argv[] = {script.data(), nullptr};
        pid_t run = 0;
        if (posix_spawn(&run, script.c_str(), nullptr, &attr, argv, environ) != 0) {
            state.SkipWithError("run.sh did not start");
            return;
        }
        posix_spawnattr_destroy(&attr);
        pid_t client = 0;
        for (int i = 0; i < 600 && !client; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            client = ClientBelow(run);
        }
        std::this_thread::sleep_for(std::chrono::seconds(6));
        long long before = client ? ProcessTicks(client) : -1;
        std::this_thread::sleep_for(std::chrono::seconds(5));
        long long after = client ? ProcessTicks(client) : -1;
        kill(-run, SIGTERM);
        int status = 0;
        waitpid(run, &status, 0);
        if (before < 0 || after < 0) {
            state.SkipWithError("the client ended before it was measured");
            return;
        }
        state.counters["core_percent"] = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / 5.0;
    }
}
// First argument 0: a fixed-function program linked for each stage set-up
// (the default); 1: the one that reads the set-up from uniforms, which a
// software rasteriser runs with every branch for every pixel. Second
// argument 0: frames presented through OpenGL into the window (the
// default); 1: read back and painted (OB2_PRESENT=readback). Third
// argument 0: a frame that would show what the window shows is not drawn
// and a changed one draws its changed rectangle only (the default); 1:
// every frame is drawn whole (OB2_DRAW_UNCHANGED_FRAMES=1), as before frames
// were compared; 2: unchanged frames are skipped, changed ones drawn whole
// (OB2_DRAW_WHOLE_FRAMES=1). Each set-up is measured in turn, three times.
void EachSetUpThreeTimes(benchmark::internal::Benchmark* b)
{
    static constexpr std::int64_t kSetUps[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}};
    for (int round = 0; round < 3; ++round)
        for (auto const& a : kSetUps)
            b->Args({a[0], a[1], a[2]});
}
BENCHMARK(BM_IdleClientShareOfACore)
    ->Apply(EachSetUpThreeTimes)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The client of a program folder waiting in a lobby its input script
// walked to (data/sample/input/idle_lobby.txt, idle_multiplay.txt): its
// share of a core over 5 s from 3 s after the script's mark, in the
// default set-up. The source and build folders: this build's, or (second
// argument 1) the reference build OB2_IDLE_REFERENCE names as
// "<source folder>:<build folder>" (the commit the work started from, say),
// measured in turn with this one in the same run.
void BM_IdleLobbyShareOfACore(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (DISPLAY)");
        return;
    }
    std::string source = OB2_SOURCE_DIR, build = OB2_BINARY_DIR;
    if (state.range(1) != 0) {
        const char* reference = std::getenv("OB2_IDLE_REFERENCE");
        const char* colon = reference ? std::strchr(reference, ':') : nullptr;
        if (!colon) {
            state.SkipWithError("no reference build (OB2_IDLE_REFERENCE=<source>:<build>)");
            return;
        }
        source.assign(reference, colon);
        build = colon + 1;
    }
    const bool multiPlay = state.range(0) != 0;
    const std::string script =
        std::string(OB2_SOURCE_DIR) + "/data/sample/input/" + (multiPlay ? "idle_multiplay.txt" : "idle_lobby.txt");
    const std::string mark = multiPlay ? "[InputScript] mark idle multiplay" : "[InputScript] mark idle lobby";
    setenv("OB2_SKIP_BUILD", "1", 1);
    setenv("OB2_BUILD_DIR", build.c_str(), 1);
    setenv("OB2_INPUT_SCRIPT", script.c_str(), 1);
    setenv("OB2_TRACE", "1", 1);
    unsetenv("OB2_D3D9_GENERIC_FIXED_PROGRAM");
    unsetenv("OB2_PRESENT");
    unsetenv("OB2_DRAW_UNCHANGED_FRAMES");
    unsetenv("OB2_DRAW_WHOLE_FRAMES");
    std::string run = source + "/run.sh";
    char outName[] = "/tmp/ob2idle.XXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0) {
        state.SkipWithError("no output file");
        return;
    }
    close(outFd);
    // A state folder and shared-object names of its own: the run stays
    // apart from walks and other clients on the machine.
    char stateName[] = "/tmp/ob2idlestate.XXXXXX";
    if (!mkdtemp(stateName)) {
        state.SkipWithError("no state folder");
        unlink(outName);
        return;
    }
    for (const char* name : {"OB2_SYSTEM_DIR", "OB2_REGISTRY_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        setenv(name, stateName, 1);
    setenv("OB2_DOCUMENTS_DIR", (std::string(stateName) + "/docs").c_str(), 1);
    setenv("OB2_OBJECT_NAMESPACE", ("idle-" + std::to_string(getpid())).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, outName, O_WRONLY | O_TRUNC, 0);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        char* argv[] = {run.data(), nullptr};
        pid_t root = 0;
        const int spawned = posix_spawn(&root, run.c_str(), &files, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        if (spawned != 0) {
            state.SkipWithError("run.sh did not start");
            break;
        }
        // The script's mark, within 5 minutes on a loaded machine.
        bool marked = false;
        for (int i = 0; i < 3000 && !marked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream out(outName);
            std::stringstream text;
            text << out.rdbuf();
            marked = text.str().find(mark) != std::string::npos;
        }
        const pid_t client = marked ? ClientBelow(root) : 0;
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const long long before = client ? ProcessTicks(client) : -1;
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const long long after = client ? ProcessTicks(client) : -1;
        kill(-root, SIGTERM);
        int status = 0;
        waitpid(root, &status, 0);
        if (before < 0 || after < 0) {
            state.SkipWithError(marked ? "the client ended before it was measured" : "the lobby's mark never came");
            break;
        }
        state.counters["core_percent"] = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / 5.0;
    }
    unlink(outName);
    std::system(("rm -rf '" + std::string(stateName) + "'").c_str());
    unsetenv("OB2_INPUT_SCRIPT");
}
// First argument: 0 the league lobby, 1 the multi-play lobby; second: 0
// this build, 1 the reference; each pair side by side, three rounds.
void EachLobbyAndBuildThreeTimes(benchmark::internal::Benchmark* b)
{
    for (int round = 0; round < 3; ++round)
        for (int lobby = 0; lobby < 2; ++lobby)
            for (int reference = 0; reference < 2; ++reference)
                b->Args({lobby, reference});
}
BENCHMARK(BM_IdleLobbyShareOfACore)
    ->Apply(EachLobbyAndBuildThreeTimes)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One presented frame: the back buffer's pixels put in the window, scaled.
void BM_PresentFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", std::getenv("DISPLAY") ? "x11" : "offscreen", 0);
    const int ww = static_cast<int>(state.range(0)), wh = static_cast<int>(state.range(1));
    HWND window = CreateWindowExW(0, u"bench", 0, 0, 0, ww, wh, nullptr, nullptr, nullptr);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    ShowWindow(window, SW_SHOW);
    std::vector<std::uint32_t> frame(1024 * 768);
    std::uint32_t v = 1;
    for (auto& p : frame)
        p = 0xff000000u | (v = v * 1664525u + 1013904223u) >> 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintWindowPixels(window, frame.data(), 1024, 768));
    DestroyWindow(window);
}
BENCHMARK(BM_PresentFrame)->Args({1024, 768})->Args({1280, 1024})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
