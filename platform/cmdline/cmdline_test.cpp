#include "platform/cmdline/cmdline.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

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

