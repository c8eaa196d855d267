#pragma once
// Test controls of the Direct3D 9 stand-in: what the adapter reports and a
// lost device. They act on the process's adapter and device.
#include "platform/d3d9/d3d9types.h"

struct D3D9TestAdapter {
    DWORD maxTextureWidth = 4096;
    DWORD maxTextureHeight = 4096;
    bool squareOnly = false;
    bool capsFail = false;          // GetDeviceCaps fails
    bool displayModeFails = false;  // GetDisplayMode fails
    bool noA4R4G4B4 = false;        // CheckDeviceFormat refuses the format
    bool noA8R8G8B8 = false;
    bool noR5G6B5 = false;
};

// Replaces what the adapter reports; the defaults restore it.
void D3D9TestSetAdapter(D3D9TestAdapter const& adapter);

// Makes the device lost (true) or lets it be reset again (false); from lost,
// TestCooperativeLevel reports D3DERR_DEVICENOTRESET until Reset succeeds.
void D3D9TestSetDeviceLost(bool lost);

// Number of texture uploads (rectangles sent to the GPU) since the device
// was created.
unsigned D3D9TestUploadCount();
