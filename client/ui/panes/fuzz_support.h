#pragma once
// Shared by the fuzz targets that offer input to panes: a program folder
// with an empty region folder (layouts and images are not found), a
// headless window, the device, the graph and the pane manager's root, made
// once; the folder goes at exit.
#include "client/core/app/nation.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "platform/testing/runfolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline bool OpenHeadlessPaneRoot(char const* folderPrefix)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static std::string const folder = TemporaryFolderUntilExit(folderPrefix);
    if (folder.empty())
        return false;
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
