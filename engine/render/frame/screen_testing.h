#pragma once
// For tests: the frame core brought up on the stand-in device in a small
// windowed screen over a host window, and taken down again. The settings
// store must exist before Open (a test store or a data folder).
#include "engine/platform/settings/settings.h"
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

class TestScreen {
public:
    // False when no device could be made. The host window is width × height
    // unless given.
    bool Open(float width, float height, int hostWidth = 0, int hostHeight = 0)
    {
        SETTINGS_setInt("WINDOWED", 1);
        GWLAB::Quality() = GWLAB::QualitySwitches{};
        SGR_display() = SGR_DisplaySettings{};
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        GWGL::ForgetCapsRecords();
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, hostWidth ? hostWidth : int(width),
                                hostHeight ? hostHeight : int(height), nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host_;
        if (printInit_)
            PRINT_initFrom("", nullptr);
        SGR_init();
        if (!GWGL::GetDeviceHolder().Device())
            return false;
        SGR_setDisplayMode(width, height, 1, 24, 32);
        return true;
    }
    void Close()
    {
        if (!host_)
            return;
        SGR_shutdown();
        GWLAB::Display() = GWLAB::StoredDisplay{};
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        DestroyWindow(host_);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        host_ = nullptr;
    }
    // The text printer is set up (from no data) before the frame core.
    void InitPrintFirst() { printInit_ = true; }
    ~TestScreen() { Close(); }

private:
    HWND host_ = nullptr;
    bool printInit_ = false;
};

// A fixture drawing into a size × size screen over a 64 × 48 host, with a
// settings store of its own, brought up before each test and shut down after.
class SmallScreenTest : public ::testing::Test {
protected:
    explicit SmallScreenTest(float size = 16) : m_size(size) {}
    void SetUp() override
    {
        m_store = std::make_unique<TestSettingsStore>();
        m_screen.InitPrintFirst();
        ASSERT_TRUE(m_screen.Open(m_size, m_size, 64, 48));
    }
    void TearDown() override
    {
        m_screen.Close();
        m_store.reset();
    }

private:
    float m_size;
    std::unique_ptr<TestSettingsStore> m_store;
    TestScreen m_screen;
};
