// The headless client (offscreen video, no audio device) from its start to
// its first frame, as a new user starts it: OB2Client in the built folder
// on the sample region folder with the sample account's login file, quitting
// after the first frame. One untimed run warms the page cache; the runs
// after it are split at the phase marks the client writes with
// OB2_STARTUP_MARKS (steady clock, shared with this process) and the median
// of each phase is printed:
//   main         process start and library loads (spawn to main)
//   texts        string table and region information
//   packs        pack opening (the pack manager's first use)
//   engine       the match engine's window, device and subsystems
//   static-data  the static game data (LoadAll)
//   graph        the graphics layer on the engine's device
//   panes        the pane manager, fonts and the lobby's main pane
//   screen       the first screen's layout and images
//   present      the first frame drawn and presented
// A phase whose mark comes before an earlier-listed one's shows as 0 for
// the earlier one: the split follows the marks' order as they arrive.
#include <benchmark/benchmark.h>

#include "platform/testing/runfolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 7;

long long NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct SRun
{
    std::vector<std::pair<std::string, long long>> marks; // in arrival order, microseconds after the spawn
    int status = -1;
};

// The login file the client reads (and deletes) at its start.
bool WriteLoginFile(std::string const& path)
{
    std::string const cmd = std::string("'") + OB2_BINARY_DIR + "/tools/testserver/ob2testserver' --account '" +
                            OB2_SOURCE_DIR + "/data/sample/server/account.xml' --print-login-argument > '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    return chmod(path.c_str(), 0600) == 0;
}

SRun RunClientOnce(std::string const& state, bool genericFixedProgram)
{
    SRun run;
    std::string const login = state + "/login";
    if (!WriteLoginFile(login))
        return run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("OB2_", 0) == 0)
            continue;
        env.push_back(v);
    }
    for (char const* v : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "OB2_QUIT_AFTER_FIRST_FRAME=1",
                          "OB2_STARTUP_MARKS=1"})
        env.emplace_back(v);
    if (genericFixedProgram)
        env.emplace_back("OB2_D3D9_GENERIC_FIXED_PROGRAM=1");
    env.push_back("OB2_OBJECT_NAMESPACE=startup-bench-" + std::to_string(getpid()));
    env.push_back("OB2_LOGIN_FILE=" + login);
    for (char const* k : {"OB2_SYSTEM_DIR=", "OB2_REGISTRY_DIR=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_DATA_HOME="})
        env.push_back(k + state);
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    int pipefd[2];
    if (pipe(pipefd) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, OB2_BINARY_DIR);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    std::string program = std::string(OB2_BINARY_DIR) + "/OB2Client";
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const long long start = NowMicroseconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (spawned != 0) {
        close(pipefd[0]);
        return run;
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    waitpid(pid, &run.status, 0);
    std::string const tag = "OB2Client: start-up mark ";
    for (size_t at = 0; (at = out.find(tag, at)) != std::string::npos;) {
        size_t const end = out.find('\n', at);
        std::string const line = out.substr(at + tag.size(), end - at - tag.size());
        at = end;
        size_t const space = line.find(' ');
        if (space == std::string::npos)
            continue;
        run.marks.emplace_back(line.substr(0, space), std::atoll(line.c_str() + space + 1) - start);
    }
    std::string const ns = "/dev/shm/ob2-objects-" + std::to_string(getuid()) + "-startup-bench-" + std::to_string(getpid());
    unlink(ns.c_str());
    return run;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    std::string const folder = TemporaryFolderUntilExit("ob2-startup-bench-");
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        bool const generic = state.range(0) != 0;
        RunClientOnce(folder, generic); // warms the page cache
        std::vector<std::string> order;
        std::map<std::string, std::vector<double>> phases;
        std::vector<double> totals;
        for (int i = 0; i < kRuns; ++i) {
            SRun const run = RunClientOnce(folder, generic);
            if (run.marks.empty() || run.marks.back().first != "present") {
                state.SkipWithError("the client did not mark its first frame");
                return;
            }
            long long last = 0;
            for (auto const& [name, at] : run.marks) {
                if (std::find(order.begin(), order.end(), name) == order.end())
                    order.push_back(name);
                phases[name].push_back((at - last) / 1000.0);
                last = at;
            }
            totals.push_back(last / 1000.0);
        }
        double const total = Median(totals);
        std::printf("start-up to the first frame%s, median of %d runs: %.1f ms\n",
                    generic ? " (one generic fixed-function program)" : "", kRuns, total);
        for (auto const& name : order) {
            double const ms = Median(phases[name]);
            std::printf("  %-12s %8.1f ms  %5.1f %%\n", name.c_str(), ms, 100.0 * ms / total);
            state.counters[name + "_ms"] = ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
}
// 0: a fixed-function program linked for each stage set-up (the default);
// 1: the one that reads the set-up from uniforms.
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
