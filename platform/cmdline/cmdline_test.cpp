#include "platform/cmdline/cmdline.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>
#include <vector>

TEST(CommandLine, SplitsWithWindowsRules)
{
    struct Case {
        char16_t const* line;
        std::vector<std::u16string> args;
    } cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"a b  c", {u"a", u"b", u"c"}},
        {u"\"C:\\Program Files\\x.exe\" -a", {u"C:\\Program Files\\x.exe", u"-a"}},
        {u"a\\\\b \"c\\\\\" d", {u"a\\\\b", u"c\\", u"d"}},
        {u"\"a\\\"b\"", {u"a\"b"}},
        {u"\"\" x", {u"", u"x"}},
        {u"\"a\"\"b\"", {u"a\"b"}},
        {u"tab\there", {u"tab", u"here"}},
    };
    for (auto const& c : cases) {
        std::vector<std::u16string> got;
        ASSERT_TRUE(CommandLineToArgvW(c.line, got));
        EXPECT_EQ(got, c.args) << platform::Utf16ToUtf8(c.line);
    }
    std::vector<std::u16string> got;
    EXPECT_FALSE(CommandLineToArgvW(nullptr, got));
}

TEST(CommandLine, ArgumentsSurviveTheRoundTrip)
{
    std::vector<std::u16string> args = {u"/opt/ob2/OB2Client", u"", u"with blank", u"quo\"te", u"trail\\", u"한글", u"x\\\"y"};
    SetProcessArguments(args);
    std::vector<std::u16string> back;
    ASSERT_TRUE(CommandLineToArgvW(GetCommandLineW().c_str(), back));
    EXPECT_EQ(back, args);

    char const* argv[] = {"prog", "tok en", "\xED\x95\x9C"};
    SetProcessArguments(3, argv);
    ASSERT_TRUE(CommandLineToArgvW(GetCommandLineW().c_str(), back));
    EXPECT_EQ(back, (std::vector<std::u16string> {u"prog", u"tok en", u"한"}));
}


// The login file: read and deleted when only its owner may use it; refused
// (and still deleted) otherwise.
TEST(CommandLine, ArgumentsFromAPrivateFile)
{
    char dir[] = "/tmp/ob2cmdlineXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    struct Case {
        const char* name;
        const char* text;
        mode_t mode;
        bool ok;
        std::vector<std::u16string> args;
    } const cases[] = {
        {"two lines", "1|tester|_\r\nportal\r\n", 0600, true, {u"1|tester|_", u"portal"}},
        {"no final newline", "7|a\nb", 0600, true, {u"7|a", u"b"}},
        {"utf-8", "1|\xED\x85\x8C\n", 0400, true, {u"1|\uD14C"}},
        {"group readable", "1|x\n", 0640, false, {}},
        {"others writable", "1|x\n", 0602, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(dir) + "/login";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(c.text, f);
        fclose(f);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::vector<std::u16string> args;
        std::string error;
        EXPECT_EQ(TakeArgumentsFromFile(path.c_str(), args, error), c.ok) << error;
        EXPECT_EQ(args, c.args);
        EXPECT_NE(access(path.c_str(), F_OK), 0) << "the file is left behind";
    }
    std::vector<std::u16string> args;
    std::string error;
    EXPECT_FALSE(TakeArgumentsFromFile((std::string(dir) + "/missing").c_str(), args, error));
    rmdir(dir);
}

TEST(CommandLine, PrivateFileIsReadOnlyWhenItIsTheUsersOwnAndIsKept)
{
    char dir[] = "/tmp/ob2privfile.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/secret";
    struct Case {
        const char* name;
        std::string text;
        mode_t mode;
        std::size_t max;
        bool ok;
    } const cases[] = {
        {"own", "0123456789abcdef\n", 0600, 64, true},
        {"read-only own", "k", 0400, 64, true},
        {"at the limit", std::string(64, 'x'), 0600, 64, true},
        {"over the limit", std::string(65, 'x'), 0600, 64, false},
        {"group readable", "k", 0640, 64, false},
        {"others readable", "k", 0604, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(c.text.c_str(), f);
        fclose(f);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::string text = "stale", error;
        EXPECT_EQ(ReadPrivateFile(path.c_str(), c.max, text, error), c.ok) << error;
        EXPECT_EQ(text, c.ok ? c.text : std::string());
        EXPECT_EQ(access(path.c_str(), F_OK), 0) << "a settings file is left in place";
        unlink(path.c_str());
    }
    std::string text, error;
    EXPECT_FALSE(ReadPrivateFile(dir, 64, text, error)) << "a folder";
    EXPECT_EQ(error, "not a regular file");

    // A named pipe with no writer is refused without waiting for one. Should
    // the open block, a writer releases it so that the test fails, not hangs.
    const std::string pipe = std::string(dir) + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        std::string t, e;
        const bool ok = ReadPrivateFile(pipe.c_str(), 64, t, e);
        return std::make_pair(ok, e);
    });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "opening a named pipe waited for a writer";
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    const auto [ok, pipeError] = read.get();
    EXPECT_FALSE(ok) << "a named pipe";
    EXPECT_EQ(pipeError, "not a regular file");
    unlink(pipe.c_str());
    rmdir(dir);
}
