#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string Numbers(int last)
{
    std::string text;
    for (int i = 1; i <= last; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

TEST(CommandOutput, OutputAndStatus)
{
    struct Case {
        char const* name;
        std::string command;
        std::string output;
        int status;
    } const cases[] = {
        {"prints", "echo one; echo two", "one\ntwo\n", 0},
        {"exit code with output", "printf partial; exit 3", "partial", 3},
        {"binary bytes", R"(printf 'a\000b\377')", std::string("a\0b\xff", 4), 0},
        {"standard error not captured", "echo out; echo err >&2", "out\n", 0},
        {"no such command", "ob2-no-such-command-here 2>/dev/null", "", 127},
        {"ended by a signal", "echo before; kill -9 $$", "before\n", 128 + 9},
        // Several reads' worth: nothing lost or repeated between them.
        {"larger than one read", "seq 1 50000", Numbers(50000), 0},
    };
    for (auto const& c : cases) {
        int status = -2;
        EXPECT_EQ(CommandOutput(c.command, &status), c.output) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(CommandOutput(c.command), c.output) << c.name << " (no status asked)";
    }
}

// A tool that reads keys from its standard input (ffmpeg) once took a
// stray line on the test run's input as commands and failed its check.
TEST(CommandOutput, TheCommandsInputIsEmptyWhateverTheTestsInputHolds)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "keys\n", 5), 5);
    close(fds[1]);
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(fds[0], 0), 0);
    close(fds[0]);
    const std::string read = CommandOutput("cat");
    const bool lineRead = CommandSucceeds("read line");
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(read, "");
    EXPECT_FALSE(lineRead);
    EXPECT_TRUE(CommandSucceeds("true"));
    EXPECT_FALSE(CommandSucceeds("echo noise; exit 2"));
}

TEST(OutputLines, KeepsLineEnds)
{
    struct Case {
        char const* name;
        std::string text;
        std::vector<std::string> lines;
    } const cases[] = {
        {"empty", "", {}},
        {"one line", "a\n", {"a\n"}},
        {"last line without an end", "a\nb", {"a\n", "b"}},
        {"empty lines kept", "\n\nc\n", {"\n", "\n", "c\n"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(OutputLines(c.text), c.lines) << c.name;
}

} // namespace
