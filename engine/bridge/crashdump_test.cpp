// The engine's crash dump: its name, and a deliberate fault in a child
// process with and without the Chinese configuration's guard.
#include "engine/bridge/crashdump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/testing/tempname.h"

namespace {

namespace fs = std::filesystem;

TEST(CrashDump, TheNameCarriesTheLocalTimeTheProcessAndTheThread)
{
    CRASH_INFO info {};
    info.localTime.wYear = 2024;
    info.localTime.wMonth = 3;
    info.localTime.wDay = 7;
    info.localTime.wHour = 9;
    info.localTime.wMinute = 5;
    info.localTime.wSecond = 1;
    info.processId = 4321;
    info.threadId = 4325;
    char name[260];
    ASSERT_TRUE(GWC::CrashDumpName(info, name, sizeof name));
    EXPECT_STREQ(name, "DA2-20240307-090501-4321-4325.dmp");
    char small[10];
    EXPECT_FALSE(GWC::CrashDumpName(info, small, sizeof small));
}

std::vector<fs::path> Dumps(fs::path const& folder)
{
    std::vector<fs::path> out;
    const std::regex pattern("DA2-[0-9]{8}-[0-9]{6}-[0-9]+-[0-9]+\\.dmp");
    for (auto const& e : fs::directory_iterator(folder))
        if (std::regex_match(e.path().filename().string(), pattern))
            out.push_back(e.path());
    return out;
}

__attribute__((noinline)) void Fault()
{
    volatile std::uintptr_t bad = 16;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

// A fault while the guard stands: the child chdirs into the folder, as the
// engine runs in its working folder, and faults.
void FaultInFolder(fs::path const& folder, bool chinese)
{
    if (chdir(folder.c_str()) != 0)
        _exit(3);
    GWC::CrashDumpGuard guard(chinese);
    Fault();
    _exit(4);
}

TEST(CrashDumpDeathTest, AFaultInAGuardedMatchLeavesOneDumpOnlyInTheChineseConfiguration)
{
    // Forked, not re-run: the child faults in the folder made here.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (bool chinese : {true, false}) {
        const fs::path folder = UniqueTempPath("ob2-crashdump");
        fs::create_directories(folder);
        EXPECT_EXIT(FaultInFolder(folder, chinese), ::testing::KilledBySignal(SIGSEGV), "");
        const std::vector<fs::path> dumps = Dumps(folder);
        if (chinese) {
            ASSERT_EQ(dumps.size(), 1u);
            std::ifstream f(dumps[0]);
            std::stringstream text;
            text << f.rdbuf();
            EXPECT_NE(text.str().find("Exception code: 0xc0000005"), std::string::npos) << text.str();
            EXPECT_NE(text.str().find("rip = 0x"), std::string::npos);
            EXPECT_NE(text.str().find("Call stack:"), std::string::npos);
        } else {
            EXPECT_TRUE(dumps.empty());
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

} // namespace
