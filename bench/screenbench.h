#pragma once
// Shared by the benchmarks of full screens: the sample layouts in a Korean
// region, a graph device, a recording connection, message boxes answered
// OK and a pane root, for the length of `body` (which gets the connection).
#include "client/core/app/services.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// `pictures`: folders under data/sample/img whose files (all of them,
// below too) the region holds as well, under img/<folder>/.
template <class F>
void WithSampleScreens(F&& body, std::vector<std::string> const& pictures = {})
{
    std::map<std::string, std::string> files;
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
        std::ifstream in(e.path(), std::ios::binary);
        files["xml/" + e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    for (std::string const& folder : pictures) {
        const std::filesystem::path root = TestSourceDir() / "data/sample/img" / folder;
        for (auto const& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                files["img/" + folder + "/" + std::filesystem::relative(e.path(), root).generic_string()] =
                    std::string(std::istreambuf_iterator<char>(in), {});
            }
    }
    TextTestRegion region("korea", files);
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HRESULT init = 0;
    OpenGraphDevice(window, d3d, device, init);
    CRecordingConnection connection;
    SetClientConnectionForTesting(&connection);
    SetHeadlessBoxAnswering(true);
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    CPaneMan::GetInstance()->CreateRoot(new CCaptureParentPane());
    body(connection);
    delete CPaneMan::Published();
    SetMessageBoxResponder(nullptr);
    SetClientConnectionForTesting(nullptr);
    if (device)
        device->Release();
    if (d3d)
        d3d->Release();
    DestroyWindow(window);
}
