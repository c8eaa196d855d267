// The system information probes over the platform's system facts.
#include "engine/platform/shell/sysprobe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/clocks.h"
#include "platform/base/files.h"
#include "platform/base/memstatus.h"
#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/d3d9/driverinfo.h"
#include "platform/window/shellwin.h"

namespace {

// Copies into size characters, always terminated (nothing for size <= 0).
void Copy(char* out, int size, const std::string& text)
{
    // A null buffer and a size of 0 or less are both skipped here, before the size is converted to
    // std::size_t, where a negative value would turn into a huge one.
    if (!out || size <= 0)
        return;
    // The text goes in as an argument to "%s" and not as the format, so a percent sign in a driver
    // or processor name stays literal. Longer text is cut at size - 1 characters.
    std::snprintf(out, std::size_t(size), "%s", text.c_str());
}

// A fact read into a 64-character buffer and sanitised, as the driver's
// registry values are.
std::string Sanitised64(const std::string& text)
{
    char buffer[64];
    // The cut to 63 characters comes first, so strlen on the next line finds a terminator inside
    // the buffer.
    Copy(buffer, sizeof buffer, text);
    SYSINFO_sanitizeText(buffer, int(std::strlen(buffer)));
    return buffer;
}

// Saturates instead of wrapping: 70000 gives 65535, where a plain cast would give 4464.
std::uint16_t Clamp16(unsigned long long value) { return std::uint16_t(std::min<unsigned long long>(value, 0xFFFF)); }

}  // namespace

// Works in place and replaces one character by one, so the text never changes length and cutting
// before or after gives the same result. It does not stop at a terminator; callers here pass
// strlen of a text that Copy has just terminated.
void SYSINFO_sanitizeText(char* text, int length)
{
    if (!text)
        return;
    for (int i = 0; i < length; ++i) {
        switch (text[i]) {
        case ',': text[i] = ' '; break;
        case '/': text[i] = '|'; break;
        case '(': text[i] = '['; break;
        case ')': text[i] = ']'; break;
        default: break;
        }
    }
}

int SYSINFO_getProcessorName(char text[64])
{
    const std::string name = platform::ProcessorModelName();
    // The leading blank takes one of the 64 characters and the terminator another, which leaves 62
    // for the name. With an empty name the text is still written, as a single blank.
    Copy(text, 64, " " + name);
    SYSINFO_sanitizeText(text, int(std::strlen(text)));
    return name.empty() ? 0 : 1;
}

// The text is put together in a local string and copied out at the end, so the early return leaves
// the caller's buffer alone. A system named "Linux/X (a)" on kernel 6.1.20 without a service pack
// gives "Linux|X [a] kernel 6.1 (build 20)".
int SYSINFO_getWindowsVersionText(char text[128])
{
    OSVERSIONINFOW v {};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExW(&v))
        return 0;
    std::string name = platform::SystemPrettyName();
    if (name.empty())
        name = "Linux";
    char buffer[128];
    Copy(buffer, sizeof buffer, name);
    SYSINFO_sanitizeText(buffer, int(std::strlen(buffer)));
    std::string out = buffer;
    out += " kernel " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion);
    const std::string servicePack = platform::Utf16ToUtf8(v.szCSDVersion);
    // The separating blank is added with the service pack, so an empty one leaves no double blank
    // before the build number.
    if (!servicePack.empty()) {
        Copy(buffer, sizeof buffer, servicePack);
        SYSINFO_sanitizeText(buffer, int(std::strlen(buffer)));
        out += std::string(" ") + buffer;
    }
    // Added after the sanitising, so these round brackets stay while those in the system's own
    // name have become square ones.
    out += " (build " + std::to_string(int(v.dwBuildNumber)) + ")";
    Copy(text, 128, out);
    return 1;
}

int SYSINFO_getDisplayDriver(char* provider, int providerSize, char description[64], char version[32],
                             char date[32], int* videoMemoryMB)
{
    (void)date;
    D3D9DriverInfo info;
    // The query comes before the first write, which is what keeps the outputs untouched on
    // failure. After a success, a text the driver leaves empty also leaves its buffer as it was,
    // so callers should fill the buffers beforehand.
    if (!D3D9GetDriverInfo(info))
        return 0;
    if (!info.vendor.empty())
        Copy(provider, providerSize, Sanitised64(info.vendor));
    if (!info.renderer.empty())
        Copy(description, 64, Sanitised64(info.renderer));
    if (!info.version.empty())
        Copy(version, 32, "V" + Sanitised64(info.version));
    if (videoMemoryMB)
        *videoMemoryMB = int(D3D9AvailableTextureMemory() / 1048576);
    return 1;
}

int SYSINFO_getScreenMode(std::int16_t* width, std::int16_t* height, std::int16_t* bitsPerPixel)
{
    if (width)
        *width = std::int16_t(GetSystemMetrics(SM_CXSCREEN));
    if (height)
        *height = std::int16_t(GetSystemMetrics(SM_CYSCREEN));
    if (bitsPerPixel)
        *bitsPerPixel = std::int16_t(GetDesktopDepth());
    return 1;
}

int SYSINFO_getMemoryStatus(std::uint16_t* load, std::uint16_t* availableMB, std::uint16_t* totalMB)
{
    MEMORYSTATUS m {};
    GlobalMemoryStatus(&m);
    // GlobalMemoryStatus returns no result, so a total of zero in the cleared structure serves as
    // the sign of failure. It is tested before any output is written.
    if (m.dwTotalPhys == 0)
        return 0;
    if (load)
        *load = Clamp16(m.dwMemoryLoad);
    if (availableMB)
        *availableMB = Clamp16(m.dwAvailPhys >> 20);
    if (totalMB)
        *totalMB = Clamp16(m.dwTotalPhys >> 20);
    return 1;
}

// The position in the volume list decides both the entry and the letter. With a fixed, a removable
// and a fixed volume, entries 0 and 2 become C and E, entry 1 is left alone and the result is 3.
// Since skipped volumes count too, a caller must preset the entries to tell which were filled.
int SYSINFO_getFixedDisks(SYSINFO_FixedDisk entries[3])
{
    const std::vector<platform::LocalVolume> volumes = platform::LocalVolumes();
    const int examined = int(std::min<std::size_t>(volumes.size(), 3));
    for (int i = 0; i < examined; ++i) {
        if (!volumes[std::size_t(i)].fixed)
            continue;
        ULARGE_INTEGER available {}, total {}, free {};
        if (!GetDiskFreeSpaceExW(platform::Utf8ToUtf16(volumes[std::size_t(i)].mountPoint).c_str(),
                                 &available, &total, &free))
            continue;
        entries[i].letter = char('C' + i);
        // Takes the bytes available to the caller, which can be fewer than all free bytes on the
        // volume.
        entries[i].freeGiB = float(double(available.QuadPart) / 1073741824.0);
        entries[i].totalGiB = float(double(total.QuadPart) / 1073741824.0);
    }
    return examined;
}

int SYSINFO_getNetworkAdapters(SYSINFO_NetworkAdapter entries[3])
{
    const std::vector<platform::NetworkAdapter> adapters = platform::NetworkAdapters();
    const int examined = int(std::min<std::size_t>(adapters.size(), 3));
    for (int i = 0; i < examined; ++i) {
        const platform::NetworkAdapter& a = adapters[std::size_t(i)];
        if (a.address.empty() || a.mask.empty() || a.gateway.empty())
            continue;
        SYSINFO_NetworkAdapter& e = entries[i];
        std::memset(&e, 0, sizeof e);
        Copy(e.ip, sizeof e.ip, a.address);
        Copy(e.mask, sizeof e.mask, a.mask);
        Copy(e.gateway, sizeof e.gateway, a.gateway);
        e.dhcpEnabled = 0;
    }
    return examined;
}

int SYSINFO_hasHighPrecisionEventTimer(int* flag)
{
    const int present = platform::HasHpetClockSource() ? 1 : 0;
    if (flag)
        *flag = present;
    return present;
}

int SYSINFO_hasTurboBoost(int* flag)
{
    DWORD vendor[4], power[4];
    platform::CpuId(0, 0, vendor);
    char name[13] = {};
    // Leaf 0 gives the vendor name in the order second, fourth, third word, hence the indices 1,
    // 3, 2. The thirteenth byte of name stays zero and ends the string for strcmp.
    std::memcpy(name, &vendor[1], 4);
    std::memcpy(name + 4, &vendor[3], 4);
    std::memcpy(name + 8, &vendor[2], 4);
    int turbo = 0;
    if (std::strcmp(name, "GenuineIntel") == 0) {
        platform::CpuId(6, 0, power);
        turbo = (power[0] >> 1) & 1;
    }
    if (flag)
        *flag = turbo;
    return turbo;
}

int SYSINFO_hasInvariantTsc(int* flag)
{
    DWORD r[4];
    platform::CpuId(0x80000007u, 0, r);
    const int invariant = int((r[3] >> 8) & 1);
    if (flag)
        *flag = invariant;
    return invariant;
}

int SYSINFO_hasPerformanceCounter(int* flag)
{
    LARGE_INTEGER c {};
    const int works = QueryPerformanceCounter(&c) ? 1 : 0;
    if (flag)
        *flag = works;
    return works;
}

void SYSINFO_getCpuMHz(std::uint32_t* mhz)
{
    // A failed query is written out as 0, so the caller's old value does not survive as if it were
    // a reading.
    DWORD value = 0;
    if (!platform::GetProcessorMhz(value))
        value = 0;
    if (mhz)
        *mhz = value;
}

bool SYSINFO_isWindowsNT()
{
    OSVERSIONINFOW v {};
    v.dwOSVersionInfoSize = sizeof v;
    // Platform id 2 is VER_PLATFORM_WIN32_NT. A failed version query also answers false.
    return GetVersionExW(&v) && v.dwPlatformId == 2;
}

int SYSINFO_getProcessMemory(void*, std::uint32_t* peakKB, std::uint32_t* currentKB)
{
    std::uint64_t peak = 0, current = 0;
    if (!platform::ProcessMemoryKiB(peak, current))
        return 0;
    // Capped at the largest 32-bit value, so a larger figure does not wrap to a small one. Both
    // outputs stay untouched when the query above fails.
    if (peakKB)
        *peakKB = std::uint32_t(std::min<std::uint64_t>(peak, 0xFFFFFFFFu));
    if (currentKB)
        *currentKB = std::uint32_t(std::min<std::uint64_t>(current, 0xFFFFFFFFu));
    return 1;
}

std::uint64_t SYSINFO_readTimeStampCounter() { return platform::ReadTimeStampCounter(); }

// Ticks per second for SYSINFO_getPerformanceCounter. Callers that divide by it must first check
// for 0, the failure value.
std::uint64_t SYSINFO_getPerformanceFrequency()
{
    LARGE_INTEGER f {};
    return QueryPerformanceFrequency(&f) ? std::uint64_t(f.QuadPart) : 0;
}

std::uint64_t SYSINFO_getPerformanceCounter()
{
    LARGE_INTEGER c {};
    return QueryPerformanceCounter(&c) ? std::uint64_t(c.QuadPart) : 0;
}
