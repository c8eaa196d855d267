// The engine's screen behind the shell's render seam: the probe fills the
// shell's device values, mode changes reset the one device, and the
// resources are released and made again on request.
#include "engine/render/methods/screenservices.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/methods/quality.h"

#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the owner callbacks in the order they run; global because the callbacks are plain
// function pointers and cannot capture the fixture.
std::vector<std::string> g_owners;

class EngineScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_unique<TestSettingsStore>();
        // The quality switches are global, so they are put back to defaults lest an earlier probe
        // shape this test.
        GWLAB::Quality() = GWLAB::QualitySwitches {};
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
        g_owners.clear();
    }
    // In place of the owners the screen connects when it is made.
    static void RecordOwners()
    {
        GWGL::VolatileOwners owners;
        owners.releaseBuffers = [] { g_owners.push_back("release buffers"); };
        owners.restoreBuffers = [] { g_owners.push_back("restore buffers"); };
        GWGL::SetVolatileOwners(owners);
    }
    // The screen closes before its host window is destroyed. The adapter profile and the
    // capability records are global as well and are reset for the next test.
    void TearDown() override
    {
        GWLAB::ScreenClose();
        GWGL::SetVolatileOwners({});
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        DestroyWindow(host_);
        store_.reset();
    }
    static UINT BackBufferWidth()
    {
        IDirect3DSurface9* back = nullptr;
        // A failed call gives width 0, which matches none of the expected sizes.
        if (GWGL::GetDeviceHolder().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return 0;
        D3DSURFACE_DESC desc {};
        back->GetDesc(&desc);
        // GetBackBuffer adds a reference. Kept, it would make the next device reset fail, as
        // Direct3D 9 refuses to reset while a back buffer is still referenced.
        back->Release();
        return desc.Width;
    }
    std::unique_ptr<TestSettingsStore> store_;
    HWND host_ = nullptr;
};

TEST_F(EngineScreen, ProbeFillsTheShellsDeviceValues)
{
    D3D9TestAdapter profile;
    profile.description = "VMware SVGA 3D";
    // 512 shifted left by 20 is the size in bytes; the probe shifts it back, hence the 512
    // expected below.
    profile.videoMemory = std::uint64_t(512) << 20;
    D3D9TestSetAdapter(profile);
    // Records made for the previous adapter must go, so that the probe sees this profile.
    GWGL::ForgetCapsRecords();
    ASSERT_TRUE(GWLAB::RenderShellServices()->RENDER_probeDevice());
    EXPECT_EQ(g_shellDeviceCaps.capable, 1);
    EXPECT_EQ(g_shellDeviceCaps.shader, 1);
    EXPECT_EQ(g_shellDeviceCaps.secondCapability, 1);
    EXPECT_EQ(g_shellDeviceCaps.videoMemoryMB, 512);
    EXPECT_EQ(g_shellDeviceCaps.doubleInterval, 1);
    EXPECT_EQ(g_shellDeviceCaps.lowEndCard, 1);
    EXPECT_EQ(g_shellDeviceCaps.playerShadowCapable, 0);
    EXPECT_EQ(g_shellDeviceCaps.stencilBits, 8);
    EXPECT_EQ(GWGL::GetDeviceHolder().Direct3D(), nullptr) << "the probe's graphics system is gone";
}

TEST_F(EngineScreen, ModeChangesResetTheOneDevice)
{
    ASSERT_TRUE(GWLAB::ScreenOpen(host_, 64, 48, 32, true));
    // Kept for comparison: the same pointer after each mode change shows that the device was reset
    // and not created anew.
    IDirect3DDevice9* device = GWGL::GetDeviceHolder().Device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(BackBufferWidth(), 64u);
    EXPECT_EQ(GWLAB::Screen()->Display().windowKind, 3);

    ASSERT_TRUE(GWLAB::ScreenApplyMode(80, 60, 32, true));
    EXPECT_EQ(GWGL::GetDeviceHolder().Device(), device);
    EXPECT_EQ(BackBufferWidth(), 80u);

    // No mode applier is set in this test, so the call ends in ScreenApplyMode. Of the last three
    // numbers only the middle 32, the back-buffer bits, is used.
    GWLAB::RenderShellServices()->RENDER_resetDevice(96.0f, 72.0f, false, 24, 32, 32);
    EXPECT_EQ(GWGL::GetDeviceHolder().Device(), device);
    EXPECT_EQ(BackBufferWidth(), 96u);
    EXPECT_EQ(GWLAB::Screen()->Display().windowKind, 2);

    // Installed after the mode changes, replacing the whole set, so the list holds only what the
    // explicit recreate triggers: release first, then restore.
    RecordOwners();
    g_owners.clear();
    GWLAB::ScreenRecreateResources();
    EXPECT_EQ(g_owners, (std::vector<std::string> {"release buffers", "restore buffers"}));

    GWLAB::ScreenClose();
    EXPECT_EQ(GWGL::GetDeviceHolder().Device(), nullptr);
    EXPECT_EQ(GWGL::GetDeviceHolder().Direct3D(), nullptr);
    // Closing removed the screen context, so the mode change is refused before any start is tried.
    EXPECT_FALSE(GWLAB::ScreenApplyMode(64, 48, 32, true)) << "no screen after closing";
}

}  // namespace
