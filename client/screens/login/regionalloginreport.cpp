// The machine's values for the regional road's system report (message 47).
#include "client/screens/login/regionallogin.h"

#include "platform/base/memstatus.h"
#include "platform/base/sysinfo.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/shellwin.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::u16string Text16(std::string const& s) { return platform::Utf8ToUtf16(s); }

std::uint16_t Clamp16(std::uint64_t v) { return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF)); }

} // namespace

void FillSystemReportValues(SSystemReport& r)
{
    MEMORYSTATUS m {};
    GlobalMemoryStatus(&m);
    r.memoryLoad = Clamp16(m.dwMemoryLoad);
    r.freeMemory = Clamp16(m.dwAvailPhys >> 20);
    r.totalMemory = Clamp16(m.dwTotalPhys >> 20);
    r.processor = Text16(platform::ProcessorModelName());
    r.system = Text16(platform::SystemPrettyName());
    // The graphics driver as the device layer names it; no date or memory
    // figure is known.
    std::string provider, description, version;
    r.depth = 32;
    if (IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION)) {
        D3DADAPTER_IDENTIFIER9 id {};
        if (d3d->GetAdapterIdentifier(0, 0, &id) == D3D_OK) {
            provider = id.Driver;
            description = id.Description;
            version = std::to_string(static_cast<unsigned long long>(id.DriverVersion));
        }
        D3DDISPLAYMODE mode {};
        if (d3d->GetAdapterDisplayMode(0, &mode) == D3D_OK && mode.Format == D3DFMT_R5G6B5)
            r.depth = 16;
        d3d->Release();
    }
    char line[600];
    std::snprintf(line, sizeof line, "Provider:%s, Desc:%s, Version:%s, Date:%s, Ram:%d", provider.c_str(),
                  description.c_str(), version.c_str(), "", 0);
    r.driver = Text16(line);
    r.width = Clamp16(static_cast<std::uint64_t>(std::max(0, GetSystemMetrics(SM_CXSCREEN))));
    r.height = Clamp16(static_cast<std::uint64_t>(std::max(0, GetSystemMetrics(SM_CYSCREEN))));
    r.inputMethod = Text16(platform::InputMethodName());
}
