#pragma once
// Tests of the renderer: the holder's Direct3D object and a windowed device
// of the given size on the Direct3D stand-in.
#include "engine/render/device/deviceholder.h"

// D3D_OK when both were made.
inline HRESULT CreateWindowedTestDevice(UINT width, UINT height, DWORD behaviour = D3DCREATE_MIXED_VERTEXPROCESSING)
{
    GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
    if (!h.CreateDirect3D())
        return E_FAIL;
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    return h.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, behaviour, &pp);
}
