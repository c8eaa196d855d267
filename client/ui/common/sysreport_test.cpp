// The system report's queries against what the system's own tools tell.
#include "client/ui/common/sysreport.h"

#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/testing/child.h"
#include "platform/testing/scopedenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The standard output of a shell command.
std::string ShellOutput(std::string const& command)
{
    // A folder of its own: test processes (of this tree and of others on
    // the machine) run side by side.
    const std::string folder = CreateTemporaryFolder("ob2-sysreport");
    EXPECT_FALSE(folder.empty());
    const fs::path out = fs::path(folder) / "out";
    ChildEnd end = RunProgram({"sh", "-c", command + " > \"$0\"", out.string()});
    EXPECT_TRUE(end.exited && end.code == 0) << command;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    fs::remove_all(folder);
    return s.str();
}

TEST(SystemReport, MemoryAgreesWithFree)
{
    std::uint16_t load = 999, avail = 0, total = 0;
    ASSERT_EQ(GetMemoryStatus(load, avail, total), 1);
    std::istringstream free(ShellOutput("free -m | awk '/^Mem:/ {print $2, $7}'"));
    int freeTotal = 0, freeAvail = 0;
    free >> freeTotal >> freeAvail;
    EXPECT_NEAR(total, freeTotal, 2);
    // Other processes run meanwhile: available memory drifts a little.
    EXPECT_NEAR(avail, freeAvail, std::max(64, freeTotal / 20));
    EXPECT_LE(load, 100);
    EXPECT_NEAR(load, 100 - freeAvail * 100 / freeTotal, 5);
}

TEST(SystemReport, ProcessorNameWithoutBlanks)
{
    std::u16string name;
    ASSERT_EQ(GetProcessorName(name), 1);
    std::string want = ShellOutput("grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | tr -d \" '\\n\"");
    EXPECT_EQ(platform::Utf16ToUtf8(name), want);
    EXPECT_EQ(name.find(u' '), std::u16string::npos);
}

TEST(SystemReport, VersionTextNamesTheSystemAndKernel)
{
    std::u16string text;
    ASSERT_EQ(GetWindowsVersionText(text), 1);
    const std::string t = platform::Utf16ToUtf8(text);
    std::string release = ShellOutput("uname -r");
    release = release.substr(0, release.find_first_not_of("0123456789."));
    while (!release.empty() && release.back() == '.') release.pop_back();
    EXPECT_NE(t.find("(build " + release), std::string::npos) << t;
    EXPECT_NE(t.find(" 64-bit"), std::string::npos) << t;
}

TEST(SystemReport, InputMethodFromTheEnvironment)
{
    std::u16string name = u"kept";
    {
        ScopedEnv x("XMODIFIERS", "");
        ScopedEnv g("GTK_IM_MODULE", "");
        EXPECT_EQ(GetImeFileName(name), 0);
        EXPECT_EQ(name, u"kept");
    }
    ScopedEnv x("XMODIFIERS", "@im=fcitx");
    ASSERT_EQ(GetImeFileName(name), 1);
    EXPECT_EQ(name, u"fcitx");
}

TEST(SystemReport, DisplayDriverFromTheGlDriver)
{
    ScopedEnv memory("OB2_VIDEO_MEMORY_MB", "");
    std::u16string provider, description, version, date = u"kept";
    std::uint16_t video = 7;
    // Without a measure of the video memory the texts are told and the
    // query fails, the memory left as it was.
    const int first = GetDisplayDriverInfo(provider, description, version, date, video);
    ASSERT_FALSE(description.empty());
    EXPECT_FALSE(provider.empty());
    // GL version texts begin with major.minor.
    ASSERT_GE(version.size(), 3u);
    EXPECT_TRUE(version[0] >= u'1' && version[0] <= u'9' && version[1] == u'.') << platform::Utf16ToUtf8(version);
    EXPECT_EQ(date, u"kept");
    if (!first)
        EXPECT_EQ(video, 7);
    ScopedEnv setting("OB2_VIDEO_MEMORY_MB", "256");
    if (!first) {
        EXPECT_EQ(GetDisplayDriverInfo(provider, description, version, date, video), 1);
        EXPECT_EQ(video, 256);
    }
}

TEST(SystemReport, ShownInTheLog)
{
    const std::string line = SystemReportLine();
    std::printf("%s\n", line.c_str());
    EXPECT_NE(line.find(" memory "), std::string::npos);
    EXPECT_NE(line.find(" processor "), std::string::npos);
    EXPECT_NE(line.find(" input method "), std::string::npos);
    EXPECT_NE(line.find(" display "), std::string::npos);
}

} // namespace
