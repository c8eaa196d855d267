// The system probes against what lscpu, free, df, ip and ps say of this
// machine, and against a stand-in identification instruction.
#include "engine/platform/shell/sysprobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"
#include "platform/testing/capture.h"

namespace {

// The command's standard output, its trailing line end and blanks cut.
std::string Output(const std::string& command)
{
    // A command that prints nothing gives an empty text. Several tests take that as "the system
    // does not tell" and skip or expect the probe's fallback.
    std::string text = CommandOutput(command + " 2>/dev/null");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string Sanitised(std::string text)
{
    SYSINFO_sanitizeText(text.data(), int(text.size()));
    return text;
}

TEST(sysinfo_Text, SanitisingForReportRows)
{
    // In the first case the bracket and the comma next to it each become one character, so "),
    // rev" turns into "]  rev" with two blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"Adapter X (PCI-E), rev/2", "Adapter X [PCI-E]  rev|2"},
        {"plain", "plain"},
        {",/()", " |[]"},
        {"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(Sanitised(in), out) << in;
    char partly[] = "a,b,c";
    // Length 2 covers "a,"; the second comma, at index 3, must survive.
    SYSINFO_sanitizeText(partly, 2);
    EXPECT_STREQ(partly, "a b,c") << "only the given length";
}

TEST(sysinfo_Processor, NameAsLscpuGivesItAfterOneBlank)
{
    char name[64];
    // Filled with a visible character so that a probe that writes nothing fails the check for the
    // leading blank.
    std::memset(name, 'x', sizeof name);
    const std::string lscpu = Output("LC_ALL=C lscpu | sed -n 's/^Model name: *//p' | head -1");
    const int result = SYSINFO_getProcessorName(name);
    // Checked before the skip, because the blank is promised even when no model name is known.
    ASSERT_EQ(name[0], ' ');
    if (lscpu.empty())
        GTEST_SKIP() << "lscpu names no model";
    EXPECT_EQ(result, 1);
    // 62 is the 64-character buffer less the blank and the terminator.
    EXPECT_EQ(std::string(name), " " + Sanitised(lscpu).substr(0, 62));
}

TEST(sysinfo_Processor, ClockAndCounters)
{
    // An unlikely start value shows that the probe writes its output even when the answer is 0.
    std::uint32_t mhz = 12345;
    SYSINFO_getCpuMHz(&mhz);
    const std::string reported = Output("awk -F: '/^cpu MHz/ {print $2; exit}' /proc/cpuinfo");
    if (reported.empty()) {
        EXPECT_EQ(mhz, 0u);
    } else {
        // The kernel prints a fraction and the probe gives whole MHz, so the expected value is
        // rounded to the nearest: 2399.6 must read as 2400.
        EXPECT_EQ(mhz, std::uint32_t(std::lround(std::atof(reported.c_str()))));
    }
    int flag = -1;
    EXPECT_EQ(SYSINFO_hasPerformanceCounter(&flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_GT(SYSINFO_getPerformanceFrequency(), 0u);
    const std::uint64_t a = SYSINFO_getPerformanceCounter(), b = SYSINFO_getPerformanceCounter();
    // Equality is allowed because two reads in a row can fall into the same tick.
    EXPECT_LE(a, b);
    EXPECT_NE(SYSINFO_readTimeStampCounter(), 0u);
}

// Leaf 0 names the vendor; leaf 6 bit 1 of A is turbo; leaf 0x80000007 bit
// 8 of D is the invariant counter.
struct FakeCpu {
    // Must hold at least twelve characters, since FakeCpuId copies three groups of four without
    // looking for an end.
    const char* vendor;
    DWORD leaf6a, leaf80000007d;
};
// A global because the replacement is a plain function and has no other way to receive the case
// under test. It has to be set before the probes are called.
FakeCpu g_cpu;
void FakeCpuId(DWORD leaf, DWORD, DWORD out[4])
{
    // Words a leaf does not set read as zero, so a probe that looks at the wrong word or leaf
    // finds its flag clear.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (leaf == 0) {
        std::memcpy(&out[1], g_cpu.vendor, 4);
        std::memcpy(&out[3], g_cpu.vendor + 4, 4);
        std::memcpy(&out[2], g_cpu.vendor + 8, 4);
    } else if (leaf == 6) {
        out[0] = g_cpu.leaf6a;
    } else if (leaf == 0x80000007u) {
        out[3] = g_cpu.leaf80000007d;
    }
}

TEST(sysinfo_Processor, TurboBoostAndInvariantCounter)
{
    struct Case {
        FakeCpu cpu;
        int turbo, invariant;
    };
    // The second case sets the bit next to the turbo bit. The third has the turbo bit on another
    // vendor, which must give 0, while the invariant counter does not depend on the vendor. The
    // last sets every bit except the two under test, so a wrong mask or shift shows up.
    const Case cases[] = {
        {{"GenuineIntel", 0x2, 0x100}, 1, 1},
        {{"GenuineIntel", 0x1, 0x0}, 0, 0},
        {{"AuthenticAMD", 0x2, 0x100}, 0, 1},
        {{"GenuineIntel", 0xFFFFFFFD, 0xFFFFFEFF}, 0, 0},
    };
    platform::SetCpuIdForTesting(FakeCpuId);
    for (const Case& c : cases) {
        g_cpu = c.cpu;
        int turbo = -1, invariant = -1;
        EXPECT_EQ(SYSINFO_hasTurboBoost(&turbo), c.turbo) << c.cpu.vendor << " " << c.cpu.leaf6a;
        EXPECT_EQ(turbo, c.turbo);
        EXPECT_EQ(SYSINFO_hasInvariantTsc(&invariant), c.invariant) << c.cpu.leaf80000007d;
        EXPECT_EQ(invariant, c.invariant);
    }
    // The final check compares the real processor with the kernel's flags, so the replacement has
    // to go first; it would otherwise still answer with the last case.
    platform::SetCpuIdForTesting(nullptr);
    // The kernel calls an invariant counter constant and non-stop.
    const std::string flags = " " + Output("awk -F: '/^flags/ {print $2; exit}' /proc/cpuinfo") + " ";
    // The blanks around each name, and those added at both ends of the list, make these whole-word
    // matches, the first and last flag included.
    const bool kernelSays = flags.find(" constant_tsc ") != std::string::npos && flags.find(" nonstop_tsc ") != std::string::npos;
    EXPECT_EQ(SYSINFO_hasInvariantTsc(nullptr), kernelSays ? 1 : 0);
}

TEST(sysinfo_System, VersionTextNamesTheSystemAndKernel)
{
    char text[128] = "untouched";
    ASSERT_EQ(SYSINFO_getWindowsVersionText(text), 1);
    const std::string pretty = Output(". /etc/os-release && echo \"$PRETTY_NAME\"");
    const std::string release = Output("uname -r");
    // Parts that sscanf does not reach keep their 0. A release of "6.1.20-3" gives 6, 1 and 20,
    // and the suffix is ignored.
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(release.c_str(), "%u.%u.%u", &major, &minor, &patch);
    const std::string expected = (pretty.empty() ? std::string("Linux") : Sanitised(pretty)) + " kernel " +
                                 std::to_string(major) + "." + std::to_string(minor) + " (build " +
                                 std::to_string(patch) + ")";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_TRUE(SYSINFO_isWindowsNT());
}

TEST(sysinfo_System, MemoryAsFreeTellsIt)
{
    // 999 is no possible percentage, so the check against 100 below also shows that the load was
    // written.
    std::uint16_t load = 999, available = 0, total = 0;
    ASSERT_EQ(SYSINFO_getMemoryStatus(&load, &available, &total), 1);
    std::istringstream free(Output("LC_ALL=C free -m | awk '/^Mem:/ {print $2, $4}'"));
    long freeTotal = 0, freeFree = 0;
    ASSERT_TRUE(free >> freeTotal >> freeFree);
    // One MiB of slack allows for different rounding. The expected value is capped like the
    // probe's, so the test also holds on machines with more than 65535 MiB.
    EXPECT_NEAR(double(total), double(std::min(freeTotal, 65535L)), 1.0);
    // Memory comes and goes while the test runs beside other work.
    EXPECT_NEAR(double(available), double(std::min(freeFree, 65535L)), std::max(512.0, freeTotal * 0.1));
    EXPECT_LE(load, 100);
    EXPECT_GE(total, available);
}

TEST(sysinfo_System, ProcessMemoryAsPsTellsIt)
{
    std::uint32_t peak = 0, current = 0;
    ASSERT_EQ(SYSINFO_getProcessMemory(nullptr, &peak, &current), 1);
    const long rss = std::atol(Output("ps -o rss= -p " + std::to_string(GetCurrentProcessId())).c_str());
    EXPECT_GT(current, 0u);
    EXPECT_LE(current, peak);
    // Both figures are in KiB but taken at different moments, so the slack is 2048 KiB or a tenth,
    // whichever is larger: 5000 for a process of 50000 KiB.
    EXPECT_NEAR(double(current), double(rss), std::max(2048.0, rss * 0.1));
}

TEST(sysinfo_Disks, FixedDisksAsDfTellsThem)
{
    SYSINFO_FixedDisk entries[3];
    // Marks that no filled entry can hold, so an entry the probe skipped can be recognised
    // afterwards.
    for (auto& e : entries)
        e = {'?', -1.0f, -1.0f};
    // The probe takes its own list of volumes; the comparison by index relies on both lists having
    // the same order.
    const std::vector<platform::LocalVolume> volumes = platform::LocalVolumes();
    const int examined = SYSINFO_getFixedDisks(entries);
    ASSERT_EQ(examined, int(std::min<std::size_t>(volumes.size(), 3)));
    if (volumes.empty())
        GTEST_SKIP() << "no block device is mounted where this process sees it (a chroot or a container): "
                        "nothing to compare with df";
    for (int i = 0; i < examined; ++i) {
        const platform::LocalVolume& v = volumes[std::size_t(i)];
        if (!v.fixed) {
            EXPECT_EQ(entries[i].letter, '?') << v.mountPoint << ": a removable disk leaves its entry";
            continue;
        }
        std::istringstream df(Output("df -B1 --output=size,avail '" + v.mountPoint + "' | tail -1"));
        double size = 0, avail = 0;
        ASSERT_TRUE(df >> size >> avail) << v.mountPoint;
        EXPECT_EQ(entries[i].letter, char('C' + i)) << v.mountPoint;
        EXPECT_NEAR(entries[i].totalGiB, size / 1073741824.0, 1e-3) << v.mountPoint;
        // Free space can change between the two readings, so its slack grows with the disk: 1.05
        // GiB on a 100 GiB volume. The total above is held to a thousandth of a GiB.
        EXPECT_NEAR(entries[i].freeGiB, avail / 1073741824.0, 0.05 + size / 1073741824.0 * 0.01) << v.mountPoint;
    }
    // When df finds the root mounted from a block device, the volumes list it.
    // (In a chroot df matches the root's device to some other mount point.)
    bool root = false;
    for (const auto& v : volumes)
        root = root || v.mountPoint == "/";
    std::istringstream rootDf(Output("df --output=source,target / | tail -1"));
    std::string source, target;
    rootDf >> source >> target;
    // rfind with position 0 tests for a prefix. A root that does not come from a device path, such
    // as an overlay, is not required to be in the list.
    if (target == "/" && source.rfind("/dev/", 0) == 0)
        EXPECT_TRUE(root) << source;
}

TEST(sysinfo_Network, AdaptersAsIpTellsThem)
{
    // "name address/prefix" for each IPv4 address, loopback left out.
    std::istringstream ip(Output("ip -4 -o addr show | awk '$2 != \"lo\" {print $2, $4}'"));
    std::vector<std::pair<std::string, std::string>> addresses;
    for (std::string name, cidr; ip >> name >> cidr;)
        addresses.emplace_back(name, cidr);
    const std::string routes = Output("ip -4 route show default");
    SYSINFO_NetworkAdapter entries[3];
    // A byte pattern that no address text begins with shows below whether an entry was left alone.
    std::memset(entries, 0x5A, sizeof entries);
    const int examined = SYSINFO_getNetworkAdapters(entries);
    ASSERT_EQ(examined, int(std::min<std::size_t>(addresses.size(), 3)));
    for (int i = 0; i < examined; ++i) {
        const auto& [name, cidr] = addresses[std::size_t(i)];
        const std::string address = cidr.substr(0, cidr.find('/'));
        const int prefix = std::atoi(cidr.c_str() + cidr.find('/') + 1);
        // A prefix of 24 gives 0xFFFFFF00 and so 255.255.255.0. Prefix 0 is taken separately
        // because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t bits = prefix ? ~std::uint32_t(0) << (32 - prefix) : 0;
        char mask[16];
        std::snprintf(mask, sizeof mask, "%u.%u.%u.%u", bits >> 24, (bits >> 16) & 255, (bits >> 8) & 255, bits & 255);
        // "default via G dev NAME ..." for this adapter.
        std::string gateway;
        std::istringstream lines(routes);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string w, via, dev;
            std::vector<std::string> all;
            while (words >> w)
                all.push_back(w);
            // Stops one word early, since each keyword is read together with the word after it.
            for (std::size_t k = 0; k + 1 < all.size(); ++k) {
                if (all[k] == "via")
                    via = all[k + 1];
                if (all[k] == "dev")
                    dev = all[k + 1];
            }
            // The first default route listed for the adapter counts; later ones do not replace it.
            if (dev == name && gateway.empty())
                gateway = via;
        }
        if (gateway.empty()) {
            EXPECT_EQ(entries[i].ip[0], 0x5A) << name << ": no gateway, the entry is left";
            continue;
        }
        EXPECT_STREQ(entries[i].ip, address.c_str()) << name;
        EXPECT_STREQ(entries[i].mask, mask) << name;
        EXPECT_STREQ(entries[i].gateway, gateway.c_str()) << name;
        EXPECT_EQ(entries[i].dhcpEnabled, 0);
    }
}

TEST(sysinfo_Timer, HighPrecisionEventTimerAsTheKernelListsIt)
{
    const std::string sources =
        " " + Output("cat /sys/devices/system/clocksource/clocksource0/available_clocksource") + " ";
    int flag = -1;
    const int result = SYSINFO_hasHighPrecisionEventTimer(&flag);
    EXPECT_EQ(result, flag);
    EXPECT_EQ(flag, sources.find(" hpet ") != std::string::npos ? 1 : 0) << sources;
}

TEST(sysinfo_Display, DriverTextsAndScreenMode)
{
    // Each buffer starts with a known text, so the checks can tell a written one from one left
    // alone.
    char provider[64] = "p", description[64] = "d", version[32] = "v", date[32] = "unknown";
    int memory = -1;
    if (!SYSINFO_getDisplayDriver(provider, sizeof provider, description, version, date, &memory))
        GTEST_SKIP() << "no GL driver";
    EXPECT_STRNE(description, "d");
    EXPECT_EQ(version[0], 'V');
    EXPECT_STREQ(date, "unknown") << "no driver date here: left as it was";
    EXPECT_EQ(memory, 0) << "no device";
    // Covers the version with its "V" in front as well: none of the characters that sanitising
    // replaces may remain in any of the three.
    for (const char* text : {provider, description, version})
        EXPECT_EQ(std::strpbrk(text, ",/()"), nullptr) << text;
    char untouched[8] = "keep";
    // The null memory pointer is part of the test: that output is optional and the call must still
    // succeed.
    ASSERT_EQ(SYSINFO_getDisplayDriver(untouched, -1, description, version, date, nullptr), 1);
    EXPECT_STREQ(untouched, "keep") << "a negative provider size copies nothing";

    std::int16_t width = 0, height = 0, bits = 0;
    EXPECT_EQ(SYSINFO_getScreenMode(&width, &height, &bits), 1);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_TRUE(bits == 16 || bits == 24 || bits == 32) << bits;
}

}  // namespace
