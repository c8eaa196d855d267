// The system report's queries over the platform's system facts.
#include "client/ui/common/sysreport.h"

#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/driverinfo.h"
#include "platform/window/shellwin.h"

#include <algorithm>

namespace {
// Turns the platform's facts about memory, processor, system, screen, display driver and input
// method into plain values with a 1 or 0 answer, then joins them into one log line. Sizes going
// into 16 bits saturate at 65535 instead of wrapping. SystemReportLine runs the queries in turn
// and goes by their answers, except for the display, where it looks at the description text
// because that query can fill its texts and still answer 0.
std::uint16_t Clamp16(std::uint64_t v) { return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF)); }
} // namespace

int GetMemoryStatus(std::uint16_t& loadPercent, std::uint16_t& availableMiB, std::uint16_t& totalMiB)
{
    std::uint64_t total = 0, available = 0;
    if (!platform::SystemMemoryKiB(total, available))
        return 0;
    // Capped at the total, because the unsigned subtraction below would wrap to a huge load if
    // available were larger.
    available = std::min(available, total);
    // With 8000 KiB in total and 2000 available this is 6000 * 100 / 8000 = 75; the division drops
    // any fraction.
    loadPercent = Clamp16((total - available) * 100 / total);
    availableMiB = Clamp16(available >> 10);
    totalMiB = Clamp16(total >> 10);
    return 1;
}

int GetProcessorName(std::u16string& name)
{
    std::string text = platform::ProcessorModelName();
    if (text.empty())
        return 0;
    std::erase_if(text, [](char c) { return c == ' ' || c == '\''; });
    name = platform::Utf8ToUtf16(text);
    return 1;
}

int GetWindowsVersionText(std::u16string& text)
{
    OSVERSIONINFOW v {};
    v.dwOSVersionInfoSize = sizeof v;
    const std::string system = platform::SystemPrettyName();
    if (!GetVersionExW(&v) || system.empty()) {
        text = u"Unknown Windows version";
        return 0;
    }
    SYSTEM_INFO si {};
    GetNativeSystemInfo(&si);
    std::string out = system;
    // Another architecture adds no word size, so the text goes straight from the name to the
    // build.
    if (si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64)
        out += " 64-bit";
    else if (si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL)
        out += " 32-bit";
    out += " (build " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
           std::to_string(v.dwBuildNumber) + ")";
    text = platform::Utf8ToUtf16(out);
    return 1;
}

int GetScreenMode(std::uint16_t& width, std::uint16_t& height, std::uint16_t& bitsPerPixel)
{
    // A negative metric becomes 0 before the cast; cast as it is, it would turn into a huge
    // unsigned value and saturate at 65535.
    width = Clamp16(static_cast<std::uint64_t>(std::max(0, GetSystemMetrics(SM_CXSCREEN))));
    height = Clamp16(static_cast<std::uint64_t>(std::max(0, GetSystemMetrics(SM_CYSCREEN))));
    // The desktop's depth: its display mode's format.
    bitsPerPixel = 32;
    // The depth stays 32 when Direct3D cannot be created or the mode cannot be read; only a 5-6-5
    // format lowers it to 16.
    if (IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION)) {
        D3DDISPLAYMODE mode {};
        if (d3d->GetAdapterDisplayMode(0, &mode) == D3D_OK && mode.Format == D3DFMT_R5G6B5)
            bitsPerPixel = 16;
        d3d->Release();
    }
    return 1;
}

int GetDisplayDriverInfo(std::u16string& provider, std::u16string& description, std::u16string& version,
                         std::u16string&, std::uint16_t& videoMemoryMiB)
{
    D3D9DriverInfo info;
    if (!D3D9GetDriverInfo(info))
        return 0;
    provider = platform::Utf8ToUtf16(info.vendor);
    description = platform::Utf8ToUtf16(info.renderer);
    version = platform::Utf8ToUtf16(info.version);
    // The three texts are already set here, so an unknown memory size answers 0 but keeps them,
    // and leaves videoMemoryMiB untouched.
    const std::uint64_t bytes = D3D9AdapterVideoMemory();
    if (bytes == 0)
        return 0;
    // Bytes to MiB: 268435456 >> 20 is 256.
    videoMemoryMiB = Clamp16(bytes >> 20);
    return 1;
}

int GetImeFileName(std::u16string& name)
{
    const std::string ime = platform::InputMethodName();
    if (ime.empty())
        return 0;
    name = platform::Utf8ToUtf16(ime);
    return 1;
}

std::string SystemReportLine()
{
    std::string line = "system report:";
    std::uint16_t load = 0, avail = 0, total = 0;
    if (GetMemoryStatus(load, avail, total))
        line += " memory " + std::to_string(load) + "% used, " + std::to_string(avail) + " of " +
                std::to_string(total) + " MiB free;";
    std::u16string text;
    if (GetProcessorName(text))
        line += " processor " + platform::Utf16ToUtf8(text) + ";";
    if (GetWindowsVersionText(text))
        line += " system " + platform::Utf16ToUtf8(text) + ";";
    std::u16string provider, description, version, date;
    std::uint16_t video = 0;
    const int driver = GetDisplayDriverInfo(provider, description, version, date, video);
    // A driver whose memory size is unknown is still reported, only without the MiB part.
    if (!description.empty())
        line += " display " + platform::Utf16ToUtf8(provider) + " " + platform::Utf16ToUtf8(description) + " " +
                platform::Utf16ToUtf8(version) + (driver ? ", " + std::to_string(video) + " MiB" : std::string()) +
                ";";
    std::uint16_t w = 0, h = 0, bpp = 0;
    GetScreenMode(w, h, bpp);
    line += " screen " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp) + ";";
    text.clear();
    line += " input method " + (GetImeFileName(text) ? platform::Utf16ToUtf8(text) : std::string("none"));
    return line;
}
