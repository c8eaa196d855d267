#pragma once
// Tests of the renderer that draw through the frame core: a small windowed
// screen on the Direct3D stand-in inside a host window, brought up before
// each test and shut down after it.
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/screenservices.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <memory>

class SmallScreenTest : public ::testing::Test {
protected:
    explicit SmallScreenTest(float size = 16) : m_size(size) {}
    void SetUp() override
    {
        m_store = std::make_unique<TestSettingsStore>();
        SETTINGS_setInt("WINDOWED", 1);
        GWLAB::Quality() = GWLAB::QualitySwitches {};
        SGR_display() = SGR_DisplaySettings {};
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        GWGL::ForgetCapsRecords();
        InitWindowing();
        m_host = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = m_host;
        PRINT_initFrom("", nullptr);
        SGR_init();
        ASSERT_NE(GWGL::GetDeviceHolder().Device(), nullptr);
        SGR_setDisplayMode(m_size, m_size, 1, 24, 32);
    }
    void TearDown() override
    {
        SGR_shutdown();
        GWLAB::Display() = GWLAB::StoredDisplay {};
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        DestroyWindow(m_host);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        m_store.reset();
    }

private:
    float m_size;
    std::unique_ptr<TestSettingsStore> m_store;
    HWND m_host = nullptr;
};
