/*
 * Keeps the one graphics system and its screen context, and passes the shell's display requests on
 * to them. ScreenCreate starts the system and connects the lost-device callbacks; ScreenOpen and
 * ScreenApplyMode then both go through StartScreen, which sets size and depths and starts the
 * context. The callbacks are gathered from this layer's buffers and shader programs and from
 * texture and target owners that higher layers store here. The shell reaches all this through a
 * single service object, which prefers the hooks installed by higher layers and otherwise falls
 * back to the screen context or its own stored values.
 */
#include "engine/render/methods/screenservices.h"

#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/shaderprograms.h"

namespace GWLAB {

namespace {

GWGL::RenderSystem g_system;
void (*g_modeApplier)(int, int, int, bool) = nullptr;
ActiveConfigHooks g_activeConfig;

// Shared by first opening and later mode changes. All settings must be on the context before
// Start, which takes no arguments.
bool StartScreen(int width, int height, int colourBits, bool windowed)
{
    GWGL::RenderContext* screen = g_system.ScreenContext();
    screen->SetSize(static_cast<float>(width), static_cast<float>(height));
    screen->SetColourBits(colourBits);
    screen->SetDepthBits(24);
    Display().windowed = windowed;
    ApplyDisplaySettings();
    int const started = screen->Extension()->Start();
    // Runs on failure too; it checks for a device itself.
    ScreenAfterStart();
    // Only 1 means a device is ready; every other result is logged with the last creation code and
    // reported as failure.
    if (started != 1) {
        PRINT_printf(PRINT_GRAPHICS, "GWGL: no display mode %dx%dx%d %s (0x%08x)\n", width, height, colourBits,
                     windowed ? "windowed" : "full screen",
                     static_cast<unsigned>(screen->Extension()->LastCreateResult()));
        return false;
    }
    return true;
}


// Before a reset nothing may stay bound to a default-pool buffer: the device
// refuses to reset while one is.
void ReleaseBuffers()
{
    // Unbinding needs a device, but the manager is told of the loss either way. The order matters:
    // the bindings go before the manager handles its buffers. The stream cache is reset with them
    // so that it does not keep describing streams that are now unbound.
    if (GWGL::GetDeviceHolder().Device()) {
        GWGL::DeviceHolder& device = GWGL::GetDeviceHolder();
        for (UINT stream = 0; stream < 4; ++stream)
            device.SetStreamSource(stream, nullptr, 0, 0);
        device.SetIndices(nullptr);
        GWGL::ResetStreamCache();
    }
    if (BufferManager* manager = GetBufferManager())
        manager->OnDeviceLost();
}

void RestoreBuffers()
{
    if (BufferManager* manager = GetBufferManager())
        manager->OnDeviceReset();
}

}  // namespace

namespace {
TextureVolatileOwners g_textureOwners;
TargetContextOwners g_targetOwners;

// Builds the complete set each time, because the owners are handed over as one structure. Entries
// that a higher layer left null stay null.
void ApplyVolatileOwners()
{
    GWGL::VolatileOwners owners;
    owners.releaseBuffers = ReleaseBuffers;
    owners.restoreBuffers = RestoreBuffers;
    owners.releaseVertexPrograms = GWGL::ReleaseAllVertex;
    owners.releasePixelPrograms = GWGL::ReleaseAllPixel;
    owners.reacquireVertexPrograms = GWGL::ReacquireAllVertex;
    owners.reacquirePixelPrograms = GWGL::ReacquireAllPixel;
    owners.releaseTextures = g_textureOwners.releaseTextures;
    owners.restoreTextures = g_textureOwners.restoreTextures;
    owners.releaseRenderTargetTextures = g_textureOwners.releaseRenderTargetTextures;
    owners.restoreRenderTargetTextures = g_textureOwners.restoreRenderTargetTextures;
    owners.releaseTargetSurfaces = g_targetOwners.releaseTargetSurfaces;
    owners.restoreColourTargets = g_targetOwners.restoreColourTargets;
    owners.restoreDepthTargets = g_targetOwners.restoreDepthTargets;
    GWGL::SetVolatileOwners(owners);
}
}  // namespace

void SetTextureVolatileOwners(TextureVolatileOwners const& owners)
{
    // Only stored; it reaches the device layer the next time the whole set is applied.
    g_textureOwners = owners;
}

void SetTargetContextOwners(TargetContextOwners const& owners)
{
    g_targetOwners = owners;
    // Without a screen the stored copy waits for ScreenCreate. With one, the whole set is applied
    // again, including texture owners stored since the last time.
    if (g_system.ScreenContext())
        ApplyVolatileOwners();
}

GWGL::RenderContext* ScreenCreate()
{
    // Repeated calls return the existing context and change nothing.
    if (g_system.ScreenContext())
        return g_system.ScreenContext();
    // Set before Init, as are the quality switches it is read from.
    g_system.SetWindowedOnly(Quality().windowedOnly);
    if (!g_system.Init()) {
        // Shuts down after a failed Init too, so a later call can try again from the beginning.
        g_system.Shutdown();
        return nullptr;
    }
    GWGL::SetTextureStageDefaults(ResetTextureStages);
    ApplyVolatileOwners();
    GWGL::RenderContext* screen = g_system.CreateScreenContext();
    // While the device is lost, the shell's due synchronous tasks run.
    screen->Extension()->SetIdleCallback([] { SHELL_runSyncTasks(); });
    return screen;
}

void ScreenAfterStart()
{
    if (GWGL::GetDeviceHolder().Device())
        GWGL::AcquireUnheldVertexSides();
}

int ScreenStart(GWGL::RenderContext* screen)
{
    int const started = screen->Extension()->Start();
    ScreenAfterStart();
    return started;
}

bool ScreenOpen(HWND host, int width, int height, int colourBits, bool windowed)
{
    if (!ScreenCreate())
        return false;
    // The host window is recorded after the system exists and before the start that needs it.
    Display().hostWindow = host;
    return StartScreen(width, height, colourBits, windowed);
}

bool ScreenApplyMode(int width, int height, int colourBits, bool windowed)
{
    return g_system.ScreenContext() && StartScreen(width, height, colourBits, windowed);
}

void ScreenRecreateResources()
{
    GWGL::RenderContext* screen = g_system.ScreenContext();
    if (!screen || !GWGL::GetDeviceHolder().Device())
        return;
    // Runs the same two steps as a device reset, but without the reset between them. It does
    // nothing when there is no screen or no device.
    screen->Extension()->ReleaseVolatileResources();
    screen->Extension()->RestoreVolatileResources();
}

void ScreenClose()
{
    if (g_system.Initialised())
        g_system.Shutdown();
    // Drops the callbacks even if the system was never started. The stored texture and target
    // owners remain, so the next ScreenCreate connects them again.
    GWGL::SetVolatileOwners({});
}

GWGL::RenderContext* Screen()
{
    return g_system.ScreenContext();
}

namespace {

class ScreenServices final : public ShellRenderServices {
public:
    bool RENDER_probeDevice() override
    {
        // Cleared first, so a failed probe leaves no values from an earlier one.
        SHELL_clearDeviceCaps();
        bool const capable = SelectQualityFromDevice();
        GWGL::DeviceCaps const* record = GWGL::CurrentCapsRecord();
        if (capable && record) {
            QualitySwitches const& q = Quality();
            g_shellDeviceCaps.capable = 1;
            g_shellDeviceCaps.shader = q.shaderModel2 ? 1 : 0;
            g_shellDeviceCaps.secondCapability = q.shadersPresent ? 1 : 0;
            // Bytes to whole megabytes: 536870912 >> 20 gives 512.
            g_shellDeviceCaps.videoMemoryMB = static_cast<std::int32_t>(GWGL::GetVideoMemorySize() >> 20);
            g_shellDeviceCaps.doubleInterval = (record->caps.PresentationIntervals & D3DPRESENT_INTERVAL_TWO) ? 1 : 0;
            g_shellDeviceCaps.lowEndCard = q.lowResolutionForced ? 1 : 0;
            g_shellDeviceCaps.playerShadowCapable = q.playerShadowsAllowed ? 1 : 0;
            // Reported as 8 or 0 from a yes-or-no switch, not as a measured depth.
            g_shellDeviceCaps.stencilBits = q.stencilAvailable ? 8 : 0;
        }
        PRINT_printf(PRINT_SYSTEM, "device probe: %s%s%s\n", capable ? "capable, adapter \"" : "no usable adapter",
                     capable && record ? record->adapterDescription : "", capable ? "\"" : "");
        return capable;
    }
    // Interval and kind are only kept for the log line of the next device reset.
    void RENDER_setPresentInterval(int interval) override { m_interval = interval; }
    void RENDER_setModeKind(int kind) override { m_modeKind = kind; }
    void RENDER_resetDevice(float width, float height, bool windowed, int, int backBufferBits, int) override
    {
        // The screen opens on the factory's window; a mode asked for before
        // that is applied when it opens.
        PRINT_printf(PRINT_GRAPHICS, "device mode %dx%dx%d %s, interval %d, kind %d\n", static_cast<int>(width),
                     static_cast<int>(height), backBufferBits, windowed ? "windowed" : "full screen", m_interval,
                     m_modeKind);
        // The applier is used only once a screen exists; otherwise the request goes to
        // ScreenApplyMode, which returns false without one. The two unnamed integers are ignored.
        if (g_modeApplier && g_system.ScreenContext())
            g_modeApplier(static_cast<int>(width), static_cast<int>(height), backBufferBits, windowed);
        else
            ScreenApplyMode(static_cast<int>(width), static_cast<int>(height), backBufferBits, windowed);
    }
    void RENDER_activateConfig(int config) override
    {
        // Remembered even when a hook takes the choice, since RENDER_activeConfigKind falls back
        // to it if no index hook is set.
        m_config = config;
        if (g_activeConfig.select)
            g_activeConfig.select(config);
    }
    int RENDER_activeConfigKind() override { return g_activeConfig.index ? g_activeConfig.index() : m_config; }
    int RENDER_addConfigListener(void (*listener)()) override
    {
        // Returns -1 when no listener list has been joined; the listener is then not kept.
        return g_activeConfig.addListener ? g_activeConfig.addListener(listener) : -1;
    }
    void SCENE_reevaluateConfig() override {}

private:
    int m_interval = 1;
    int m_modeKind = 0;
    int m_config = 0;
};

}  // namespace

void SetActiveConfigHooks(ActiveConfigHooks const& hooks)
{
    g_activeConfig = hooks;
}

void SetScreenModeApplier(void (*apply)(int, int, int, bool))
{
    g_modeApplier = apply;
}

ShellRenderServices* RenderShellServices()
{
    // Made on first use and kept until the program ends; callers borrow it and must not delete it.
    static ScreenServices services;
    return &services;
}

}  // namespace GWLAB
