#pragma once
// For tests: the frame core brought up on the stand-in device in a small
// windowed screen over a host window, and taken down again. The settings
// store must exist before Open (a test store or a data folder).
#include "engine/platform/settings/settings.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

class TestScreen {
public:
    // False when no device could be made.
    bool Open(float width, float height)
    {
        SETTINGS_setInt("WINDOWED", 1);
        GWLAB::Quality() = GWLAB::QualitySwitches{};
        SGR_display() = SGR_DisplaySettings{};
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, int(width), int(height), nullptr,
                                DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host_;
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
        GWGL::ForgetCapsRecords();
        DestroyWindow(host_);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        host_ = nullptr;
    }
    ~TestScreen() { Close(); }

private:
    HWND host_ = nullptr;
};
