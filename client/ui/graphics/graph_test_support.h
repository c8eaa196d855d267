#pragma once
// Shared by the module's tests: a window, the device and an initialised
// graph, the back buffer read back, the animation clock moved by hand.
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/graph_device.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class GraphDevice {
public:
    explicit GraphDevice(D3D9TestAdapter const& adapter = {})
    {
        D3D9TestSetAdapter(adapter);
        D3D9TestSetDeviceLost(false);
        EXPECT_EQ(OpenGraphDevice(window, d3d, device, initResult), D3D_OK);
        graph = COBGraph::Instance();
    }
    ~GraphDevice()
    {
        delete COBGraph::Instance();
        D3D9TestSetDeviceLost(false);
        D3D9TestSetAdapter({});
        if (device)
            device->Release();
        d3d->Release();
        DestroyWindow(window);
        platform::SetTickCountOffsetForTesting(0);
    }

    // The back buffer as 0xffRRGGBB, row by row.
    std::vector<std::uint32_t> ReadBack()
    {
        std::vector<std::uint32_t> out;
        IDirect3DSurface9* rt = nullptr;
        IDirect3DSurface9* sys = nullptr;
        device->GetRenderTarget(0, &rt);
        device->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr);
        if (device->GetRenderTargetData(rt, sys) == D3D_OK) {
            D3DLOCKED_RECT lr;
            sys->LockRect(&lr, nullptr, D3DLOCK_READONLY);
            for (int y = 0; y < 768; ++y) {
                auto const* row =
                    reinterpret_cast<std::uint32_t const*>(static_cast<std::uint8_t const*>(lr.pBits) + y * lr.Pitch);
                out.insert(out.end(), row, row + 1024);
            }
            sys->UnlockRect();
        }
        sys->Release();
        rt->Release();
        return out;
    }

    // When the environment variable names a file, the pixels go to it as
    // "<name>.ppm", and the frame is shown in the window for a moment, for
    // a screen grab.
    void ShotIfAsked(char const* variable, std::vector<std::uint32_t> const& px)
    {
        char const* shot = std::getenv(variable);
        if (!shot)
            return;
        std::ofstream ppm(std::string(shot) + ".ppm", std::ios::binary);
        ppm << "P6 1024 768 255\n";
        for (std::uint32_t p : px)
            ppm.put(static_cast<char>(p >> 16)).put(static_cast<char>(p >> 8)).put(static_cast<char>(p));
        ppm.close();
        ShowWindow(window, SW_SHOW);
        graph->Render();
        Sleep(1500);
    }

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    COBGraph* graph = nullptr;
    HRESULT initResult = E_FAIL;
};

// Moves the platform's clock on and lets the graph's clock follow; steps
// above 100 ms reach the animation clock unsmoothed.
class TestClock {
public:
    // Only Advance moves the clock: real time passing between the steps of
    // a test on a busy machine must not move animations or timers.
    TestClock() { platform::FreezeTickCountForTesting(true); }
    ~TestClock()
    {
        platform::SetTickCountOffsetForTesting(0);
        platform::FreezeTickCountForTesting(false);
    }
    void Advance(int ms)
    {
        m_offset += static_cast<unsigned long long>(ms);
        platform::SetTickCountOffsetForTesting(m_offset);
        if (COBGraph* g = COBGraph::Instance())
            g->Tick();
    }

private:
    unsigned long long m_offset = 0;
};

// One pixel of a canvas as ARGB, read through a copy into an 8-bit canvas.
inline std::uint32_t CanvasPixel(COBGraphCanvas* c, int x, int y)
{
    ZRef<COBGraphCanvas> one = new COBGraphCanvas();
    one->Create(1, 1, 0, OBKIND_A8R8G8B8);
    Blt(one, 0, 0, c, OBBLT_COPY, 1, 1, x, y, 1, 1);
    int pitch;
    std::uint32_t v = *reinterpret_cast<std::uint32_t*>(one->TileAt(0, 0)->Lock(&pitch));
    one->TileAt(0, 0)->Unlock(nullptr);
    return v;
}
