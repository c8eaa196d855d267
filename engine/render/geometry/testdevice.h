#pragma once
// Tests of this module: a 16 × 16 windowed device on the Direct3D stand-in,
// made before each test and released after it.
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"

#include <gtest/gtest.h>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GWGL::DeviceHolder& h = GWGL::GetDeviceHolder();
        ASSERT_TRUE(h.CreateDirect3D());
        D3DPRESENT_PARAMETERS pp {};
        pp.BackBufferWidth = 16;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        ASSERT_EQ(h.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp), D3D_OK);
        GWGL::ResetStateCache();
    }
    void TearDown() override
    {
        GWGL::GetDeviceHolder().ReleaseDevice();
        GWGL::GetDeviceHolder().ReleaseDirect3D();
    }
};
