#include "platform/process/process.h"

#include "platform/base/utf.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <csignal>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {
std::mutex g_processLock;
ProgramSpawner g_spawner;
ExitHook g_exitHook;

bool PosixSpawn(std::string const& path, std::vector<std::string> const& args, std::string const& cwd)
{
    std::vector<char*> argv;
    for (auto const& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty())
        argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
#endif
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

ProgramSpawner CurrentSpawner()
{
    std::lock_guard<std::mutex> g(g_processLock);
    return g_spawner;
}
} // namespace

void SetProgramSpawner(ProgramSpawner spawner)
{
    std::lock_guard<std::mutex> g(g_processLock);
    g_spawner = std::move(spawner);
}

bool StartProgram(std::u16string const& path, std::vector<std::u16string> const& args, std::u16string const& workingDir)
{
    std::string p = platform::Utf16ToUtf8(path);
    if (p.empty() || p[0] != '/')
        return false;
    std::vector<std::string> a;
    for (auto const& s : args)
        a.push_back(platform::Utf16ToUtf8(s));
    std::string cwd = platform::Utf16ToUtf8(workingDir);
    if (auto spawner = CurrentSpawner())
        return spawner(p, a, cwd);
    return PosixSpawn(p, a, cwd);
}

bool ShellOpenUrl(std::u16string const& url)
{
    std::string u = platform::Utf16ToUtf8(url);
    auto starts = [&](char const* prefix) {
        std::string lower = u.substr(0, std::char_traits<char>::length(prefix));
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == prefix;
    };
    if (!starts("http://") && !starts("https://"))
        return false;
    for (char c : u)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    char const* candidates[] = {"/usr/bin/xdg-open", "/bin/xdg-open"};
    for (char const* h : candidates) {
        if (access(h, X_OK) != 0 && !CurrentSpawner())
            continue;
        if (auto spawner = CurrentSpawner())
            return spawner(h, {"xdg-open", u}, {});
        return PosixSpawn(h, {"xdg-open", u}, {});
    }
    return false;
}

void SetExitHook(ExitHook hook)
{
    std::lock_guard<std::mutex> g(g_processLock);
    g_exitHook = std::move(hook);
}

static void RunExitHook(int code, bool quick)
{
    ExitHook hook;
    {
        std::lock_guard<std::mutex> g(g_processLock);
        hook = g_exitHook;
    }
    if (hook)
        hook(code, quick);
}

void ExitProcessQuick(int code)
{
    RunExitHook(code, true);
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(code);
}

void ExitProcessNormal(int code)
{
    RunExitHook(code, false);
    std::exit(code);
}

bool GetProgramFileTime(std::int64_t& time)
{
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0)
        return false;
    time = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 10000000 + st.st_mtim.tv_nsec / 100;
    return true;
}

bool StopWhenParentEnds(std::int64_t parent)
{
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        return false;
    // A parent that ended before the request went unnoticed: it shows as a
    // parent other than the one named.
    return static_cast<std::int64_t>(getppid()) == parent;
}
