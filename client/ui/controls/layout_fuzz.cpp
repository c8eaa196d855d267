// Layouts on arbitrary text, loaded through the real control factory into a
// pane under the root of a headless graph, then closed again.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/window.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// A program folder with an empty region folder (nested layouts and images
// are not found), a window, the device and the graph, made once.
bool SetUpOnce()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/ob2-layout-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    std::filesystem::create_directories(std::string(pattern) + "/DAK");
    SetModuleFolderForTesting(platform::Utf8ToUtf16(pattern));
    HWND window = CreateWindowExW(0, u"fuzz", WS_POPUP, 0, 0, 1024, 768, nullptr, &DefWindowProcW, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = 1024;
    pp.BackBufferHeight = 768;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
        return false;
    COBGraph::GetInstance()->Init(window, nullptr, 1024, d3d, device);
    return CPaneMan::GetInstance()->CreateRoot();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = SetUpOnce();
    if (!ready)
        __builtin_trap();
    // UTF-8 in, so that tags and attributes are within easy reach.
    std::u16string text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<char const*>(data), size));
    CPaneMan* pm = CPaneMan::GetInstance();
    ZRef<CPane> pane(new CPane());
    LoadLayoutText(pane, text, u"fuzz", pm->GetRoot(), 0, -1, 0);
    pane->Close();
    return 0;
}
