#pragma once
// Test controls of the Direct3D 9 stand-in: what the adapter reports and a
// lost device. They act on the process's adapter and device.
#include "platform/d3d9/d3d9types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The adapter profile. Fields left unset report what the GL driver offers:
// its renderer text, chip ids and memory where the driver tells them, the
// desktop's size in a list of common modes, the formats the device draws.
struct D3D9TestAdapter {
    DWORD maxTextureWidth = 4096;
    DWORD maxTextureHeight = 4096;
    bool squareOnly = false;
    bool capsFail = false;          // GetDeviceCaps fails
    bool displayModeFails = false;  // GetDisplayMode fails
    bool noA4R4G4B4 = false;        // CheckDeviceFormat refuses the format
    bool noA8R8G8B8 = false;
    bool noR5G6B5 = false;

    std::optional<std::string> description;
    std::optional<DWORD> vendorId;
    std::optional<DWORD> deviceId;
    std::optional<std::vector<D3DDISPLAYMODE>> modes;  // the modes of every adapter format
    std::optional<std::vector<D3DFORMAT>> textureFormats;
    std::optional<std::vector<D3DFORMAT>> renderTargetFormats;
    std::optional<std::vector<D3DFORMAT>> depthFormats;
    // Display and back-buffer formats CheckDeviceType accepts, both for
    // full screen (the desktop's own format serves windowed as well).
    std::optional<std::vector<D3DFORMAT>> fullScreenFormats;
    std::optional<D3DCAPS9> caps;                      // replaces the whole record
    std::optional<std::uint64_t> videoMemory;          // bytes
};

// Replaces what the adapter reports; the defaults restore it.
void D3D9TestSetAdapter(D3D9TestAdapter const& adapter);

// Makes the device lost (true) or lets it be reset again (false); from lost,
// TestCooperativeLevel reports D3DERR_DEVICENOTRESET until Reset succeeds.
void D3D9TestSetDeviceLost(bool lost);

// Number of render-state, texture-stage-state and texture-binding calls the
// device received since the process started.
unsigned D3D9TestStateCallCount();

// Number of texture uploads (rectangles sent to the GPU) since the device
// was created.
unsigned D3D9TestUploadCount();

// Draws through the one fixed-function program that reads the stage
// set-up from uniforms (true) instead of a program linked for each set-up
// (false, the default), which draws the same pixels.
void D3D9TestUseGenericFixedProgram(bool generic);
// Number of fixed-function programs the device has linked for stage set-ups.
unsigned D3D9TestFixedProgramCount();

// Number of errors the GL driver reported about calls of the device since
// the process started.
unsigned D3D9TestGlErrorCount();

// Frames presented since the process started: through OpenGL into the
// window, and read back and painted into it.
unsigned D3D9TestGlPresentCount();
unsigned D3D9TestReadBackPresentCount();
// Presents that sent the window only the rectangles changed since the one
// before.
unsigned D3D9TestPartPresentCount();
// Waits until the GL driver has carried out every call made so far (a
// software rasteriser draws on threads of its own): benchmarks tell the
// drawing's own time apart from the calls'.
void D3D9TestFinish();

// Compiles and links a registered program's two halves on the current
// device as a draw would; false without a device or when either half does
// not compile or the pair does not link.
bool D3D9TestLinkProgram(char const* vertexProgram, char const* pixelProgram);
