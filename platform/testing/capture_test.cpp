#include "platform/testing/capture.h"

#include <gtest/gtest.h>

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
