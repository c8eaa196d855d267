#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Process, StartsByAbsolutePathWithArgumentVector)
{
    auto mark = std::filesystem::temp_directory_path() / ("ob2spawn." + std::to_string(getpid()));
    std::filesystem::remove(mark);
    // The argument that looks like shell syntax must reach the program as is.
    ASSERT_TRUE(StartProgram(u"/usr/bin/touch", {u"touch", std::u16string(mark.u16string())}));
    for (int i = 0; i < 200 && !std::filesystem::exists(mark); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(mark));
    std::filesystem::remove(mark);

    EXPECT_FALSE(StartProgram(u"touch", {u"touch", u"x"}));
    EXPECT_FALSE(StartProgram(u"/nonexistent/program", {u"p"}));
}

TEST(Process, SpawnerSeamAndUrlSchemes)
{
    std::vector<std::vector<std::string>> seen;
    SetProgramSpawner([&](std::string const& path, std::vector<std::string> const& args, std::string const& cwd) {
        std::vector<std::string> v {path, cwd};
        v.insert(v.end(), args.begin(), args.end());
        seen.push_back(v);
        return true;
    });
    EXPECT_TRUE(StartProgram(u"/opt/x/Bootrel.exe", {u"Bootrel.exe", u"-a; rm -rf /"}, u"/opt/x"));
    EXPECT_TRUE(ShellOpenUrl(u"HTTPS://example.com/a?b=c"));
    EXPECT_FALSE(ShellOpenUrl(u"file:///etc/passwd"));
    EXPECT_FALSE(ShellOpenUrl(u"javascript:alert(1)"));
    EXPECT_FALSE(ShellOpenUrl(u"http://a\nb"));
    SetProgramSpawner({});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string> {"/opt/x/Bootrel.exe", "/opt/x", "Bootrel.exe", "-a; rm -rf /"}));
    EXPECT_EQ(seen[1].back(), "HTTPS://example.com/a?b=c");
}

TEST(Process, ExitHookSeesTheExitPath)
{
    struct Exit {
        int code;
        bool quick;
    };
    SetExitHook([](int code, bool quick) { throw Exit {code, quick}; });
    try {
        ExitProcessQuick(3);
    } catch (Exit const& e) {
        EXPECT_EQ(e.code, 3);
        EXPECT_TRUE(e.quick);
    }
    try {
        ExitProcessNormal(0);
    } catch (Exit const& e) {
        EXPECT_FALSE(e.quick);
    }
    SetExitHook({});
}

TEST(Process, QuickExitSkipsExitHandlers)
{
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("atexit ran", stderr); });
            ExitProcessQuick(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("atexit ran", stderr); });
            ExitProcessNormal(0);
        },
        ::testing::ExitedWithCode(0), "atexit ran");
}

namespace {

// Forks a middle process whose child asks to be stopped when the middle
// ends, after the middle ended first when asked. The child writes its pid
// and what the request returned to the pipe, then waits for a signal.
struct Family {
    pid_t middle = -1;
    pid_t child = -1;
    bool accepted = false;
    int pipe = -1;  // read end: ends when the child has ended
};

Family StartFamily(bool middleEndsFirst)
{
    Family f;
    int fds[2];
    if (::pipe(fds) != 0)
        return f;
    f.middle = ::fork();
    if (f.middle == 0) {
        ::close(fds[0]);
        const pid_t middle = ::getpid();
        if (::fork() == 0) {
            if (middleEndsFirst)
                while (::getppid() == middle)
                    ::usleep(1000);
            const int record[2] = {static_cast<int>(::getpid()), StopWhenParentEnds(middle) ? 1 : 0};
            if (::write(fds[1], record, sizeof record) != sizeof record)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        if (middleEndsFirst)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    int record[2] = {-1, 0};
    if (::read(fds[0], record, sizeof record) == sizeof record) {
        f.child = record[0];
        f.accepted = record[1] == 1;
    }
    f.pipe = fds[0];
    return f;
}

// True when the pipe's writer has ended; the wait is bounded only against a hang.
bool WriterEnds(int fd)
{
    char c;
    for (int k = 0; k < 600; ++k) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 100) == 1)
            return ::read(fd, &c, 1) == 0;
    }
    return false;
}

} // namespace

TEST(Process, AChildThatAskedIsStoppedWhenItsParentIsKilled)
{
    Family f = StartFamily(false);
    ASSERT_GT(f.middle, 0);
    ASSERT_GT(f.child, 0);
    EXPECT_TRUE(f.accepted);
    ::kill(f.middle, SIGKILL);
    ::waitpid(f.middle, nullptr, 0);
    const bool ended = WriterEnds(f.pipe);
    EXPECT_TRUE(ended) << "the child outlived its killed parent";
    if (!ended)
        ::kill(f.child, SIGKILL);
    ::close(f.pipe);
}

TEST(Process, AskingAfterTheParentEndedSaysSo)
{
    Family f = StartFamily(true);
    ASSERT_GT(f.middle, 0);
    ::waitpid(f.middle, nullptr, 0);
    ASSERT_GT(f.child, 0);
    EXPECT_FALSE(f.accepted);
    ::kill(f.child, SIGKILL);
    EXPECT_TRUE(WriterEnds(f.pipe));
    ::close(f.pipe);
}
