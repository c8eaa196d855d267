// Layouts on arbitrary text, loaded through the real control factory into a
// pane under the root of a headless graph; the bytes after the first NUL
// become a server message offered to the pane tree; then the pane closes.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// A program folder with an empty region folder (nested layouts and images
// are not found), a window, the device and the graph, made once.
bool SetUpOnce()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static std::string const folder = CreateTemporaryFolder("ob2-layout-fuzz-");
    if (folder.empty())
        return false;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    std::filesystem::create_directories(folder + "/DAK");
    SetModuleFolderForTesting(platform::Utf8ToUtf16(folder));
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HRESULT init = E_FAIL;
    if (OpenGraphDevice(window, d3d, device, init) != D3D_OK || init != S_OK)
        return false;
    return CPaneMan::GetInstance()->CreateRoot();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    static bool const ready = SetUpOnce();
    if (!ready)
        __builtin_trap();
    size_t cut = 0;
    while (cut < size && data[cut] != 0)
        ++cut;
    // UTF-8 in, so that tags and attributes are within easy reach.
    std::u16string text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<char const*>(data), cut));
    CPaneMan* pm = CPaneMan::GetInstance();
    ZRef<CPane> pane(new CPane());
    LoadLayoutText(pane, text, u"fuzz", pm->GetRoot(), 0, -1, 0);
    if (cut + 3 <= size) {
        const std::uint16_t id = static_cast<std::uint16_t>(data[cut + 1] | data[cut + 2] << 8);
        CSendPacket out(id);
        out.WriteBytes(data + cut + 3, static_cast<std::uint32_t>(size - cut - 3));
        CInPacket in(out);
        try {
            in.ReadU16();
            pm->DispatchPacket(id, in, nullptr);
        } catch (ZException const&) {
            // a pane that reads past the message's end: the reader's own failure
        }
    }
    pane->Close();
    return 0;
}
