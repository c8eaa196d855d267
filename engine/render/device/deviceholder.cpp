/*
 * Holds the one reference to the Direct3D object and the one to its device: the create calls store
 * them, the release calls give them up and null the pointers, so a repeated release does nothing.
 */
#include "engine/render/device/deviceholder.h"

#include "engine/render/device/devicecaps.h"

namespace GWGL {

DeviceHolder& GetDeviceHolder()
{
    // Built on the first call, with both pointers null until the create calls run.
    static DeviceHolder holder;
    return holder;
}

bool DeviceHolder::CreateDirect3D()
{
    if (m_d3d)
        return false;
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    return m_d3d != nullptr;
}

bool DeviceHolder::ReleaseDirect3D()
{
    if (m_d3d) {
        m_d3d->Release();
        m_d3d = nullptr;
    }
    return true;
}

HRESULT DeviceHolder::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                   D3DPRESENT_PARAMETERS* params)
{
    return m_d3d->CreateDevice(adapter, type, focusWindow, behaviour, params, &m_device);
}

bool DeviceHolder::ReleaseDevice()
{
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
    return true;
}

DeviceCaps* DeviceHolder::ReadDeviceCaps(char* message, int size)
{
    return ReadCapsRecord(m_device, message, size);
}

}  // namespace GWGL
