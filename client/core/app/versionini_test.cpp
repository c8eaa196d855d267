#include "client/core/app/versionini.h"

#include "client/core/app/log.h"
#include "client/core/app/testsupport_test.h"

#include <gtest/gtest.h>

TEST(VersionIni, ProfileRules)
{
    struct Case {
        char16_t const* text;
        char16_t const* section;
        char16_t const* key;
        std::u16string expected;
    } cases[] = {
        {u"[SERVER]\nIP1=10.0.0.1:7000\n", u"SERVER", u"IP1", u"10.0.0.1:7000"},
        {u"[server]\r\n  ip1 = host:1 \r\n", u"SERVER", u"IP1", u"host:1"},          // case, blanks, CRLF
        {u"[OTHER]\nIP1=a\n[SERVER]\nIP1=b\nIP1=c\n", u"SERVER", u"IP1", u"b"},        // section, first match
        {u"IP1=top\n[SERVER]\n", u"SERVER", u"IP1", u""},                              // outside any section
        {u"[SERVER]\n;IP1=x\nIP2=y\n", u"SERVER", u"IP1", u""},                          // comment, other key
        {u"[SERVER]\nIP1=\"quoted:5\"\n", u"SERVER", u"IP1", u"quoted:5"},
        {u"[SERVER]\nIP1=\n", u"SERVER", u"IP1", u""},
        {u"[SERVER\nIP1=x\n", u"SERVER", u"IP1", u""},                                  // broken header
    };
    for (auto const& c : cases)
        EXPECT_EQ(ReadIniValue(c.text, c.section, c.key), c.expected);
    // The profile reader's buffer holds 511 characters.
    std::u16string longValue(600, u'7');
    EXPECT_EQ(ReadIniValue(u"[S]\nK=" + longValue, u"S", u"K").size(), 511u);
}

namespace {
std::string Utf16File(std::u16string const& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += std::string {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}
} // namespace

TEST(VersionIni, ServerAddressNextToTheProgram)
{
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    {
        TestProgramFolder t("versionini");
        EXPECT_EQ(GetServerAddressFromIni(), u"");
        EXPECT_EQ(GetServerPortFromIni(), 7215);
        ASSERT_EQ(lines.size(), 2u); // one line for each reader
        EXPECT_NE(lines[0].find("can't get SERVER's IP1 from ini file"), std::string::npos);

        struct Case {
            std::string file;
            std::u16string host;
            std::uint16_t port;
        } cases[] = {
            {"[SERVER]\nIP1=host:1234\n", u"host", 1234},
            {"\xEF\xBB\xBF[SERVER]\nIP1=127.0.0.1:45000\n", u"127.0.0.1", 45000},
            {"[SERVER]\nIP1=onlyhost\n", u"onlyhost", 7215},
            {"[SERVER]\nIP1=h:\n", u"h", 0},
            {Utf16File(u"[SERVER]\nIP1=h:9"), u"h", 9},
        };
        for (auto const& c : cases) {
            t.Write("version.ini", c.file);
            EXPECT_EQ(GetServerAddressFromIni(), c.host);
            EXPECT_EQ(GetServerPortFromIni(), c.port);
        }
    }
    CLog::SetLineSink({});
}
