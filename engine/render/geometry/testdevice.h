#pragma once
// Tests of the renderer: a 16 × 16 windowed device on the Direct3D stand-in,
// made before each test and released after it.
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/device_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateWindowedTestDevice(16, 16, D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
        GWGL::ResetStateCache();
    }
    void TearDown() override
    {
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
    }
};

// A render-target surface's pixels, row by row, as A8R8G8B8 words.
inline std::vector<std::uint32_t> ReadSurfacePixels(IDirect3DSurface9* surface)
{
    IDirect3DDevice9* dev = GWGL::GetDeviceHolder().Device();
    IDirect3DSurface9* sys = nullptr;
    std::vector<std::uint32_t> out;
    if (!surface)
        return out;
    D3DSURFACE_DESC d;
    surface->GetDesc(&d);
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(d.Width, d.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr),
              D3D_OK);
    if (sys && dev->GetRenderTargetData(surface, sys) == D3D_OK) {
        D3DLOCKED_RECT lr;
        if (sys->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < d.Height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
                out.insert(out.end(), row, row + d.Width);
            }
            sys->UnlockRect();
        }
    }
    if (sys)
        sys->Release();
    return out;
}

// The back buffer's pixels, row by row, as A8R8G8B8 words.
inline std::vector<std::uint32_t> ReadBackBuffer()
{
    IDirect3DSurface9* bb = nullptr;
    EXPECT_EQ(GWGL::GetDeviceHolder().Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    std::vector<std::uint32_t> out = ReadSurfacePixels(bb);
    if (bb)
        bb->Release();
    return out;
}

// The triangle with a red corner at (-1, -1), green at (3, -1) and blue at
// (-1, 3) in clip space, read back from the 16 × 16 back buffer: every
// pixel centre within 2 of its barycentric colour.
inline void ExpectCornerTriangle(std::vector<std::uint32_t> const& pixels)
{
    ASSERT_EQ(pixels.size(), 256u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double const cx = 2.0 * x / 16 - 1, cy = 1 - 2.0 * y / 16;
            double const wb = (cx + 1) / 4, wc = (cy + 1) / 4, wa = 1 - wb - wc;
            std::uint32_t const px = pixels[static_cast<std::size_t>(y * 16 + x)];
            int const got[3] = {int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)};
            double const want[3] = {255 * wa, 255 * wb, 255 * wc};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], want[c], 2.0) << x << "," << y << " channel " << c;
        }
}
