/*
 * Checks the system information functions in two ways: against what the kernel itself reports in
 * /proc/cpuinfo, and against fixed inputs such as a made-up processor, sample files and
 * environment variables. Hooks and variables are process-wide, so the tests that change them put
 * them back at their end. Those tests use EXPECT checks, which carry on after a mismatch and so
 * still reach the restoring lines.
 */
#include "platform/base/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// The flags line of the first processor in /proc/cpuinfo: an independent
// account of what the identification instruction reports.
std::string CpuInfoFlags()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    // The text after the colon begins with a space and another is added at the end, so each flag
    // stands between two spaces, as HasFlag needs.
    while (std::getline(in, line))
        if (line.rfind("flags", 0) == 0)
            return line.substr(line.find(':') + 1) + " ";
    return {};
}

bool HasFlag(const std::string& flags, const char* flag)
{
    // Searching with both spaces keeps "sse" from matching inside "sse2" or "ssse3".
    return flags.find(std::string(" ") + flag + " ") != std::string::npos;
}

// An old processor: family 6, model 8, stepping 3, MMX and SSE, no SSE2.
void FakeCpuId(DWORD leaf, DWORD, DWORD out[4])
{
    // Leaves other than 0 and 1 stay zero, so features read from leaf 7 or 0x80000001 are absent
    // on this processor.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (leaf == 0) {
        out[0] = 2;
        // The vendor text runs through registers B, D, C, which are out[1], out[3] and out[2].
        std::memcpy(&out[1], "Genu", 4);
        std::memcpy(&out[3], "ineI", 4);
        std::memcpy(&out[2], "ntel", 4);
    } else if (leaf == 1) {
        out[0] = 0x683;
        // Bits 4, 23 and 25 are the time-stamp counter, MMX and SSE. Bit 26, SSE2, stays clear,
        // which the hook test relies on.
        out[3] = (1u << 4) | (1u << 23) | (1u << 25);
    }
}

}  // namespace

TEST(SystemInfo, FeaturesAgreeWithTheKernel)
{
    std::string flags = CpuInfoFlags();
    if (flags.empty())
        GTEST_SKIP() << "no /proc/cpuinfo";
    // Pairs each feature number with the kernel's name for it; "pni" is what the kernel calls
    // SSE3.
    struct Case {
        DWORD feature;
        const char* flag;
    } cases[] = {
        {PF_MMX_INSTRUCTIONS_AVAILABLE, "mmx"},      {PF_XMMI_INSTRUCTIONS_AVAILABLE, "sse"},
        {PF_XMMI64_INSTRUCTIONS_AVAILABLE, "sse2"},  {PF_RDTSC_INSTRUCTION_AVAILABLE, "tsc"},
        {PF_SSE3_INSTRUCTIONS_AVAILABLE, "pni"},     {PF_SSSE3_INSTRUCTIONS_AVAILABLE, "ssse3"},
        {PF_SSE4_1_INSTRUCTIONS_AVAILABLE, "sse4_1"}, {PF_SSE4_2_INSTRUCTIONS_AVAILABLE, "sse4_2"},
        {PF_3DNOW_INSTRUCTIONS_AVAILABLE, "3dnow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProcessorFeaturePresent(c.feature) != FALSE, HasFlag(flags, c.flag)) << c.flag;
    // An unknown number must take the default branch and read as absent.
    EXPECT_FALSE(IsProcessorFeaturePresent(9999));
}

TEST(SystemInfo, VendorAndSignature)
{
    DWORD r[4];
    platform::CpuId(0, 0, r);
    // Twelve characters and a terminating zero, which the initializer supplies.
    char vendor[13] = {};
    std::memcpy(vendor, &r[1], 4);
    std::memcpy(vendor + 4, &r[3], 4);
    std::memcpy(vendor + 8, &r[2], 4);
    std::ifstream in("/proc/cpuinfo");
    std::string line, expected;
    while (std::getline(in, line))
        if (line.rfind("vendor_id", 0) == 0) {
            // Two characters on from the colon skips the colon and the space after it.
            expected = line.substr(line.find(':') + 2);
            break;
        }
    // Without a vendor line there is nothing to compare with, so only the counter is checked.
    if (!expected.empty()) {
        EXPECT_EQ(std::string(vendor), expected);
    }
    ULONGLONG t0 = platform::ReadTimeStampCounter();
    ULONGLONG t1 = platform::ReadTimeStampCounter();
    // Equal readings are accepted; only a step backwards fails.
    EXPECT_GE(t1, t0);
}

TEST(SystemInfo, ProcessorCountAndHooks)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const DWORD real = info.dwNumberOfProcessors;
    EXPECT_GE(real, 1u);
    // hardware_concurrency may return 0 when it cannot tell, so the bound is raised to at least 1.
    EXPECT_LE(info.dwNumberOfProcessors, std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
    EXPECT_EQ(info.dwPageSize, 4096u);

    // With both hooks in place the results are fully determined: three processors give mask 7, and
    // signature 0x683 gives level 6 and revision (8 << 8) | 3 = 0x0803.
    platform::SetProcessorCountForTesting(3);
    platform::SetCpuIdForTesting(FakeCpuId);
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, 3u);
    EXPECT_EQ(info.dwActiveProcessorMask, 7u);
    EXPECT_EQ(info.wProcessorLevel, 6);
    EXPECT_EQ(info.wProcessorRevision, 0x0803);
    EXPECT_TRUE(IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE));
    EXPECT_FALSE(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE));
    platform::SetProcessorCountForTesting(0);
    platform::SetCpuIdForTesting(nullptr);
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, real);
    EXPECT_TRUE(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE));  // every x86-64 processor
}

// The "key: value" reader against sample files of the shapes the kernel
// and the system write.
TEST(SystemInfo, FirstValueReadsSampleFiles)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ob2-sysinfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string cpuinfo = dir + "/cpuinfo", osRelease = dir + "/os-release";
    // Each temporary stream is closed at the end of its statement, so the text is on disk before
    // FirstValue opens the file. The second processor and the later PRETTY_NAME are there to show
    // that the first match wins.
    std::ofstream(cpuinfo) << "processor\t: 0\nmodel\t\t: 142\nmodel name\t: Sample CPU @ 2.40GHz\n"
                              "cpu MHz\t\t: 2400.512\n\nprocessor\t: 1\nmodel name\t: Second CPU\n";
    std::ofstream(osRelease) << "NAME=\"Sample\"\nPRETTY_NAME=\"Sample Linux 12 (x)\"\nID=sample\n"
                                "VERSION_ID='12'\nEMPTY=\nPRETTY_NAME=\"Later\"\n";
    struct Case {
        const char* name;
        std::string path, key, expected;
    };
    // An empty value, an absent key and an absent file all give the same empty string, so a caller
    // cannot tell them apart.
    const Case cases[] = {
        {"tabs before the colon, first processor only", cpuinfo, "model name", "Sample CPU @ 2.40GHz"},
        {"a shorter key is its own line", cpuinfo, "model", "142"},
        {"number text", cpuinfo, "cpu MHz", "2400.512"},
        {"double quotes taken off", osRelease, "PRETTY_NAME", "Sample Linux 12 (x)"},
        {"single quotes taken off", osRelease, "VERSION_ID", "12"},
        {"unquoted", osRelease, "ID", "sample"},
        {"empty value", osRelease, "EMPTY", ""},
        {"absent key", osRelease, "VARIANT", ""},
        {"absent file", dir + "/none", "PRETTY_NAME", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::FirstValue(c.path, c.key), c.expected);
    }
    // rmdir removes only an empty directory, so the files go first.
    std::remove(cpuinfo.c_str());
    std::remove(osRelease.c_str());
    rmdir(dir.c_str());
}

TEST(SystemInfo, InputMethodNameFromTheDesktopsVariables)
{
    struct Case {
        const char* name;
        const char* xmodifiers; // null: unset
        const char* gtkModule;
        std::string expected;
    };
    const Case cases[] = {
        {"XMODIFIERS without @im=", "@im=fcitx", "ibus", "fcitx"},
        {"XMODIFIERS as it stands", "ibus", nullptr, "ibus"},
        {"GTK_IM_MODULE when XMODIFIERS is unset", nullptr, "ibus", "ibus"},
        {"neither", nullptr, nullptr, ""},
    };
    const char* oldX = std::getenv("XMODIFIERS");
    const char* oldG = std::getenv("GTK_IM_MODULE");
    // Copied because changing the environment may invalidate the pointers getenv returned.
    // Afterwards the old pointers serve only to tell whether a variable was set, so that one that
    // was unset is unset again and not left empty.
    const std::string keepX = oldX ? oldX : "", keepG = oldG ? oldG : "";
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        set("XMODIFIERS", c.xmodifiers);
        set("GTK_IM_MODULE", c.gtkModule);
        EXPECT_EQ(platform::InputMethodName(), c.expected);
    }
    set("XMODIFIERS", oldX ? keepX.c_str() : nullptr);
    set("GTK_IM_MODULE", oldG ? keepG.c_str() : nullptr);
}
