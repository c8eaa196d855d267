#pragma once
// Tests that need a real X display: a private Xvfb server and programs run
// against it with their output in a file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/testing/child.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Starts a private X server (its screen "WxHxD"); its display name, or
// empty without Xvfb (pid is then 0).
inline std::string StartXvfb(pid_t& pid, char const* screen = "320x240x24")
{
    pid = 0;
    if (!IsExecutable("/usr/bin/Xvfb"))
        return {};
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char const* argv[] = {"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen, nullptr};
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    if (rc == 0) {
        // The server writes its display number once it accepts clients.
        pollfd p {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
    } else {
        pid = 0;
    }
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

// Ends a started process (SIGTERM, then waits) and clears its id.
inline void StopProcess(pid_t& pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

// Runs argv with the environment less DISPLAY and SDL_VIDEODRIVER plus
// `env`, standard input from `in` (when given) and both outputs into `out`.
inline pid_t SpawnProgram(std::vector<std::string> argv, std::vector<std::string> env, std::string const& out,
                          std::string const& in = {})
{
    env = ChildEnvironment(env, {"DISPLAY", "SDL_VIDEODRIVER"});
    std::vector<char*> envp = NullEnded(env), args = NullEnded(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty())
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

inline std::string ReadTextFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits (bounded) for a process to end; its wait status, or -1 when it did
// not end in time (it is then killed).
inline int WaitForProcess(pid_t& pid, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = 0;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = 0;
    return status;
}

// Waits until the file holds the text; false after the limit.
inline bool WaitForFileText(std::string const& path, std::string const& text, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (ReadTextFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A fixture with a private display and a scratch folder; the helper and
// xclip processes a test starts are killed at its end.
class XvfbTest : public ::testing::Test {
protected:
    explicit XvfbTest(std::string folderPrefix) : m_prefix(std::move(folderPrefix)) {}
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / (m_prefix + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        display = StartXvfb(xvfb);
    }
    void TearDown() override
    {
        for (pid_t* p : {&helper, &xclip})
            if (*p > 0) {
                kill(*p, SIGKILL);
                waitpid(*p, nullptr, 0);
            }
        StopProcess(xvfb);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::string display;
    pid_t xvfb = 0, helper = 0, xclip = 0;

private:
    std::string m_prefix;
};
