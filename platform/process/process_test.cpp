#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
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
