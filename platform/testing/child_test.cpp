#include "platform/testing/child.h"

#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(ChildProcess, TellsHowTheChildEnded)
{
    struct Case {
        char const* name;
        std::function<void()> body;
        bool exited;
        int code;
        bool killed;
    } const cases[] = {
        {"body returns", [] {}, true, 0, false},
        {"ends at once", [] { EndChildNow(7); }, true, 7, false},
        {"kills itself", [] { KillThisProcess(); }, false, -1, true},
        {"ends through abort", [] { std::abort(); }, false, -1, false},
    };
    for (auto const& c : cases) {
        ChildProcess child(c.body);
        ASSERT_TRUE(child.Started()) << c.name;
        const ChildEnd end = child.Wait();
        EXPECT_TRUE(end.started) << c.name;
        EXPECT_EQ(end.exited, c.exited) << c.name;
        EXPECT_EQ(end.code, c.code) << c.name;
        EXPECT_EQ(end.killed, c.killed) << c.name;
        EXPECT_FALSE(child.Started()) << c.name;
    }
}

TEST(ChildProcess, AWaitingChildEndsWhenKilled)
{
    ChildProcess child([] { WaitToBeKilled(); });
    ASSERT_TRUE(child.Started());
    child.Kill();
    const ChildEnd end = child.Wait();
    EXPECT_TRUE(end.killed);
    EXPECT_FALSE(end.exited);
}

TEST(RunProgram, ExitCodeAndEnvironment)
{
    setenv("OB2_CHILD_A", "parent", 1);
    setenv("OB2_CHILD_B", "inherited", 1);
    const std::string check = R"(test "$OB2_CHILD_A" = child || exit 1; test -z "${OB2_CHILD_B+set}" || exit 2)";
    struct Case {
        char const* name;
        std::vector<std::string> args, set, unset;
        bool started;
        int code;
    } const cases[] = {
        {"exit code", {"sh", "-c", "exit 3"}, {}, {}, true, 3},
        {"set and unset", {"sh", "-c", check}, {"OB2_CHILD_A=child"}, {"OB2_CHILD_B"}, true, 0},
        {"inherited value", {"sh", "-c", check}, {}, {"OB2_CHILD_B"}, true, 1},
        {"inherited variable", {"sh", "-c", check}, {"OB2_CHILD_A=child"}, {}, true, 2},
        {"no such program", {"ob2-no-such-program"}, {}, {}, false, -1},
        {"no arguments", {}, {}, {}, false, -1},
    };
    for (auto const& c : cases) {
        const ChildEnd end = RunProgram(c.args, c.set, c.unset);
        EXPECT_EQ(end.started, c.started) << c.name;
        EXPECT_EQ(end.exited, c.started) << c.name;
        EXPECT_EQ(end.code, c.code) << c.name;
    }
    unsetenv("OB2_CHILD_A");
    unsetenv("OB2_CHILD_B");
}

TEST(IsExecutable, OnlyFilesThisUserMayRun)
{
    const std::filesystem::path dir = CreateTemporaryFolder("ob2_exec_");
    ASSERT_FALSE(dir.empty());
    const std::filesystem::path plain = dir / "plain", runnable = dir / "runnable";
    std::ofstream(plain) << "#!/bin/sh\n";
    std::ofstream(runnable) << "#!/bin/sh\n";
    std::filesystem::permissions(runnable, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    EXPECT_TRUE(IsExecutable("/bin/sh"));
    EXPECT_TRUE(IsExecutable(runnable.string()));
    EXPECT_FALSE(IsExecutable(plain.string()));
    EXPECT_FALSE(IsExecutable((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}

} // namespace
