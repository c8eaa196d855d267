#include "platform/base/sysinfo.h"

#include <arpa/inet.h>
#include <atomic>
#include <cpuid.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fpu_control.h>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <mntent.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>
#include <x86intrin.h>

namespace {

// Zero can mean "no override" because a real count is at least 1.
std::atomic<DWORD> g_processorCountOverride{0};
std::atomic<platform::CpuIdFunction> g_cpuIdOverride{nullptr};

DWORD ProcessorCount()
{
    if (DWORD n = g_processorCountOverride.load())
        return n;
    // The processors this process may run on, as Windows counts them for it.
    cpu_set_t set;
    // The call fails when the kernel's mask is wider than cpu_set_t; the count of online
    // processors then serves instead.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<DWORD>(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure. Reporting 1 keeps the count, and the mask built from it, from
    // being zero.
    return n > 0 ? static_cast<DWORD>(n) : 1;
}

DWORD Bit(DWORD word, int bit) { return (word >> bit) & 1; }

}  // namespace

namespace platform {

void CpuId(DWORD leaf, DWORD subLeaf, DWORD out[4])
{
    // Loaded once, so the pointer tested is the pointer called even if another thread clears the
    // hook in between.
    if (CpuIdFunction f = g_cpuIdOverride.load()) {
        f(leaf, subLeaf, out);
        return;
    }
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaves above the highest the processor has read as zeros.
    unsigned highest = __get_cpuid_max(leaf & 0x80000000u, nullptr);
    // Bit 31 of the leaf selects the range: 0x80000001 is held against the highest extended leaf,
    // 7 against the highest basic one. Without this check a processor may answer an unsupported
    // leaf with another leaf's data, and feature bits would be read from that.
    if (highest >= leaf)
        __cpuid_count(leaf, subLeaf, a, b, c, d);
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// RDTSC does not wait for earlier instructions to finish, so timings of very short stretches are
// blurred.
ULONGLONG ReadTimeStampCounter() { return __rdtsc(); }

WORD ReadFpuControlWord()
{
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    return static_cast<WORD>(word);
}

// The control word belongs to the calling thread; other running threads keep theirs.
void WriteFpuControlWord(WORD word)
{
    fpu_control_t w = word;
    _FPU_SETCW(w);
}

void SetProcessorCountForTesting(DWORD count) { g_processorCountOverride.store(count); }

namespace {
// Unset is -1 here, since 0 already means "no rated clock known".
std::atomic<int> g_ratedMhzOverride {-1};
}  // namespace

void SetProcessorRatedMhzForTesting(int mhz) { g_ratedMhzOverride.store(mhz); }
void SetCpuIdForTesting(CpuIdFunction function) { g_cpuIdOverride.store(function); }

}  // namespace platform

void GetSystemInfo(LPSYSTEM_INFO info)
{
    *info = SYSTEM_INFO{};
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
    info->dwNumberOfProcessors = ProcessorCount();
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Three processors give
    // (1 << 3) - 1 = 7, one bit for each.
    info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0}
                                                                  : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
    info->dwProcessorType = PROCESSOR_AMD_X8664;
    info->dwAllocationGranularity = 65536;
    DWORD r[4];
    platform::CpuId(1, 0, r);
    // Signature layout: stepping in bits 0-3, model in 4-7, family in 8-11, extended model in
    // 16-19, extended family in 20-27. For example 0x906EA has family 6, model 0xE with extension
    // 9, so 0x9E, and stepping 0xA; the revision becomes 0x9E0A.
    DWORD family = (r[0] >> 8) & 0xF, model = (r[0] >> 4) & 0xF;
    // The extended family counts only when the base field is full: 0xF with extension 8 gives
    // 0x17. This must come before the model test, which uses the final family.
    if (family == 0xF)
        family += (r[0] >> 20) & 0xFF;
    if (family >= 6)
        model |= ((r[0] >> 16) & 0xF) << 4;
    info->wProcessorLevel = static_cast<WORD>(family);
    info->wProcessorRevision = static_cast<WORD>((model << 8) | (r[0] & 0xF));
}

void GetNativeSystemInfo(LPSYSTEM_INFO info) { GetSystemInfo(info); }

// Leaves the processor lacks come back from CpuId as zeros, so their features read as absent
// without a test here.
BOOL IsProcessorFeaturePresent(DWORD feature)
{
    DWORD l1[4], l7[4], ext[4];
    platform::CpuId(1, 0, l1);
    platform::CpuId(7, 0, l7);
    platform::CpuId(0x80000001u, 0, ext);
    const DWORD c = l1[2], d = l1[3];
    switch (feature) {
    case PF_COMPARE_EXCHANGE_DOUBLE: return Bit(d, 8);
    case PF_MMX_INSTRUCTIONS_AVAILABLE: return Bit(d, 23);
    case PF_XMMI_INSTRUCTIONS_AVAILABLE: return Bit(d, 25);
    case PF_3DNOW_INSTRUCTIONS_AVAILABLE: return Bit(ext[3], 31);
    case PF_RDTSC_INSTRUCTION_AVAILABLE: return Bit(d, 4);
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE: return Bit(d, 26);
    case PF_SSE3_INSTRUCTIONS_AVAILABLE: return Bit(c, 0);
    case PF_SSSE3_INSTRUCTIONS_AVAILABLE: return Bit(c, 9);
    case PF_SSE4_1_INSTRUCTIONS_AVAILABLE: return Bit(c, 19);
    case PF_SSE4_2_INSTRUCTIONS_AVAILABLE: return Bit(c, 20);
    // Bit 28 is the processor's AVX support, bit 27 tells that the system has enabled XSAVE.
    // Without the latter, AVX instructions fault even on a processor that has them.
    case PF_AVX_INSTRUCTIONS_AVAILABLE: return Bit(c, 28) && Bit(c, 27);
    case PF_AVX2_INSTRUCTIONS_AVAILABLE: return Bit(l7[1], 5) && Bit(c, 28) && Bit(c, 27);
    default: return FALSE;
    }
}

namespace {
std::atomic<int> g_versionOverride {-1};
}  // namespace

void platform::SetVersionForTesting(int major) { g_versionOverride.store(major); }

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info)
        return FALSE;
    // The whole record is rebuilt from the override, with only the caller's size field carried
    // over.
    if (int const major = g_versionOverride.load(); major >= 0) {
        if (major == 0)
            return FALSE;
        *info = OSVERSIONINFOW {info->dwOSVersionInfoSize, static_cast<DWORD>(major), 0, 0, 2, {}};
        return TRUE;
    }
    struct utsname u {};
    unsigned major = 0, minor = 0, build = 0;
    // Two numbers are enough: "6.8.0-45-generic" gives 6, 8, 0, while "6.8" leaves the build at 0.
    // On failure the caller's record is untouched.
    if (uname(&u) != 0 || std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build) < 2)
        return FALSE;
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = 2;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

namespace platform {

std::string FirstValue(std::string const& path, std::string const& key)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // The key is matched as a prefix and the first line that also has a separator wins, so the
        // order of lines in the file matters for keys that begin alike.
        if (line.rfind(key, 0) != 0)
            continue;
        const std::size_t at = line.find_first_of(":=", key.size());
        if (at == std::string::npos)
            continue;
        std::string v = line.substr(at + 1);
        // For a value of only blanks and quotes the search gives npos, and erasing that many
        // characters leaves it empty.
        v.erase(0, v.find_first_not_of(" \t\"'"));
        while (!v.empty() && (v.back() == '"' || v.back() == '\'' || v.back() == ' ' || v.back() == '\t'))
            v.pop_back();
        return v;
    }
    return {};
}

bool SystemMemoryKiB(std::uint64_t& total, std::uint64_t& available)
{
    // The digit test is needed because strtoull turns text that is no number into 0. It stops at
    // the space in "16318480 kB", so the unit does no harm.
    auto kib = [](std::string const& key, std::uint64_t& out) {
        const std::string v = FirstValue("/proc/meminfo", key);
        if (v.empty() || v[0] < '0' || v[0] > '9')
            return false;
        out = std::strtoull(v.c_str(), nullptr, 10);
        return true;
    };
    // Collected in locals first, so the caller's variables change only when both figures are good.
    std::uint64_t t = 0, a = 0;
    if (!kib("MemTotal", t) || !kib("MemAvailable", a) || t == 0)
        return false;
    total = t;
    available = a;
    return true;
}

bool GetProcessorRatedMhz(DWORD& mhz)
{
    if (const int forced = g_ratedMhzOverride.load(); forced >= 0) {
        mhz = static_cast<DWORD>(forced);
        return forced > 0;
    }
    std::error_code ec;
    // Once the clock is scaled, "cpu MHz" may be a momentary speed, so a missing base_frequency
    // ends in false and not in that fallback. Passing ec keeps exists from throwing; an error
    // counts as no cpufreq.
    if (std::filesystem::exists("/sys/devices/system/cpu/cpu0/cpufreq", ec)) {
        std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/base_frequency");
        unsigned long long khz = 0;
        if (!(in >> khz) || khz < 1000 || khz / 1000 > 0xFFFFFFFFull)
            return false;
        // Rounds to the nearest MHz: 2399999 kHz gives 2400.
        mhz = static_cast<DWORD>((khz + 500) / 1000);
        return true;
    }
    std::istringstream flags(FirstValue("/proc/cpuinfo", "flags"));
    for (std::string flag; flags >> flag;)
        if (flag == "aperfmperf")
            return false;
    return GetProcessorMhz(mhz);
}

bool GetProcessorMhz(DWORD& mhz)
{
    const std::string text = FirstValue("/proc/cpuinfo", "cpu MHz");
    if (text.empty())
        return false;
    const double v = std::strtod(text.c_str(), nullptr);
    // Written as a negated range so that NaN is refused too. The upper bound keeps the conversion
    // within a DWORD after rounding; 2400.512 becomes 2401.
    if (!(v > 0 && v < 4294967295.0))
        return false;
    mhz = static_cast<DWORD>(v + 0.5);
    return true;
}

std::string ProcessorModelName() { return FirstValue("/proc/cpuinfo", "model name"); }
std::string SystemPrettyName() { return FirstValue("/etc/os-release", "PRETTY_NAME"); }

std::string InputMethodName()
{
    std::string name;
    if (char const* x = std::getenv("XMODIFIERS"))
        name = x;
    else if (char const* g = std::getenv("GTK_IM_MODULE"))
        name = g;
    return name.rfind("@im=", 0) == 0 ? name.substr(4) : name;
}

}  // namespace platform

namespace platform {

namespace {

// A file that cannot be opened and an empty first line both give an empty string.
std::string ReadLine(std::filesystem::path const& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A block device's "removable" flag; a partition has it on its disk.
bool Removable(std::string const& device)
{
    std::error_code ec;
    // Mount tables may name a device by a symbolic link, while sysfs knows it by its kernel name.
    // A path that cannot be resolved counts as not removable.
    const std::filesystem::path real = std::filesystem::canonical(device, ec);
    if (ec)
        return false;
    // The sysfs entry is itself a link into the device tree, so ".." from partition sda1 leads to
    // its disk sda.
    const std::filesystem::path sys = std::filesystem::path("/sys/class/block") / real.filename();
    std::string flag = ReadLine(sys / "removable");
    if (flag.empty())
        flag = ReadLine(sys / ".." / "removable");
    return flag == "1";
}

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

}  // namespace

std::vector<LocalVolume> LocalVolumes()
{
    std::vector<LocalVolume> volumes;
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (!table)
        return volumes;
    // A device mounted in several places, by bind mounts for instance, is kept at its first mount
    // point only.
    std::set<std::string> devices;
    struct mntent entry {};
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer)) {
        const std::string device = entry.mnt_fsname;
        // The prefix test drops file systems such as proc and tmpfs. The strings in entry point
        // into buffer, which the next read overwrites, so they are copied here.
        if (device.rfind("/dev/", 0) != 0 || !devices.insert(device).second)
            continue;
        volumes.push_back({entry.mnt_dir, !Removable(device)});
    }
    endmntent(table);
    return volumes;
}

std::vector<NetworkAdapter> NetworkAdapters()
{
    std::vector<NetworkAdapter> adapters;
    // Default routes by interface: destination 0, gateway in network order.
    std::vector<std::pair<std::string, std::string>> gateways;
    std::ifstream routes("/proc/net/route");
    std::string line;
    // The first line holds the column headings.
    std::getline(routes, line);
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        if (!(fields >> name >> destination >> gateway) || destination != "00000000")
            continue;
        in_addr a {};
        // The kernel prints the address word in host order, so parsing it restores the same bytes
        // in memory and no swap is needed. On x86 the last two hex digits are the first dotted
        // number.
        a.s_addr = static_cast<in_addr_t>(std::strtoul(gateway.c_str(), nullptr, 16));
        gateways.emplace_back(name, Dotted(a));
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return adapters;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // The list has one entry per address, and an interface without one has a null ifa_addr. An
        // interface with two IPv4 addresses therefore yields two adapters of the same name.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        NetworkAdapter a;
        a.name = i->ifa_name;
        a.address = Dotted(reinterpret_cast<sockaddr_in const*>(i->ifa_addr)->sin_addr);
        if (i->ifa_netmask)
            a.mask = Dotted(reinterpret_cast<sockaddr_in const*>(i->ifa_netmask)->sin_addr);
        for (auto const& [name, gateway] : gateways)
            if (name == a.name) {
                a.gateway = gateway;
                break;
            }
        adapters.push_back(a);
    }
    freeifaddrs(list);
    return adapters;
}

bool FirstHardwareAddress(std::uint8_t out[6])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        auto const* ll = reinterpret_cast<sockaddr_ll const*>(i->ifa_addr);
        // Tunnels and other link types can have hardware addresses of other lengths, which would
        // not fit the caller's 6 bytes. The buffer is written only on a match.
        if (ll->sll_halen != 6)
            continue;
        std::memcpy(out, ll->sll_addr, 6);
        found = true;
    }
    freeifaddrs(list);
    return found;
}

bool HasHpetClockSource()
{
    std::istringstream sources(ReadLine("/sys/devices/system/clocksource/clocksource0/available_clocksource"));
    for (std::string source; sources >> source;)
        if (source == "hpet")
            return true;
    return false;
}

bool ProcessMemoryKiB(std::uint64_t& peak, std::uint64_t& current)
{
    // Two reads of the file: the resident size first, so that the peak, read
    // later and never falling, cannot come out below it.
    const std::string rss = FirstValue("/proc/self/status", "VmRSS");
    const std::string hwm = FirstValue("/proc/self/status", "VmHWM");
    if (hwm.empty() || rss.empty())
        return false;
    // Conversion stops at the space before the "kB" unit.
    peak = std::strtoull(hwm.c_str(), nullptr, 10);
    current = std::strtoull(rss.c_str(), nullptr, 10);
    return true;
}

}  // namespace platform
