#pragma once
// A 1024 x 768 window, a device on it and the graph initialised on both:
// what the module's tests and the layout fuzz target draw with (headless
// under SDL's offscreen driver).
#include "client/ui/graphics/graph.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/window.h"

// The device's 1024 x 768 windowed back buffer on the window (for creation
// and resets).
inline D3DPRESENT_PARAMETERS GraphPresentParameters(HWND window)
{
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = 1024;
    pp.BackBufferHeight = 768;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    return pp;
}

// The result of creating the device; the graph's own in initResult.
inline HRESULT OpenGraphDevice(HWND& window, IDirect3D9*& d3d, IDirect3DDevice9*& device, HRESULT& initResult)
{
    window = CreateWindowExW(0, u"test", WS_POPUP, 0, 0, 1024, 768, nullptr, &DefWindowProcW, nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = GraphPresentParameters(window);
    HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    initResult = COBGraph::GetInstance()->Init(window, nullptr, 1024, d3d, device);
    return hr;
}
