#pragma once
// The engine's graphics system and screen context as the rest of the engine
// starts and drives them until the frame core does: opening the screen on
// the host's window, applying a display mode, closing; and the renderer's
// side of the shell's display-mode seam (device probe, device reset).
#include "engine/render/device/rendercontext.h"

class ShellRenderServices;

namespace GWLAB {

// Makes the graphics system and its screen context when missing (null when
// the system cannot start) and connects the owners of default-pool device
// objects to the context's lost-device steps.
GWGL::RenderContext* ScreenCreate();
// The owners of default-pool textures that live above this layer (the
// texture manager's dynamic textures, the render-target handles), joined
// to the lost-device steps of the next ScreenCreate. Null entries: none.
struct TextureVolatileOwners {
    void (*releaseTextures)() = nullptr;
    void (*restoreTextures)() = nullptr;
    void (*releaseRenderTargetTextures)() = nullptr;
    void (*restoreRenderTargetTextures)() = nullptr;
};
void SetTextureVolatileOwners(TextureVolatileOwners const& owners);
// The texture render contexts' part of a reset: their surfaces dropped
// before it and picked up again from the re-created textures after it.
// Takes effect at once when the screen exists.
struct TargetContextOwners {
    void (*releaseTargetSurfaces)() = nullptr;
    void (*restoreColourTargets)() = nullptr;
    void (*restoreDepthTargets)() = nullptr;
};
void SetTargetContextOwners(TargetContextOwners const& owners);
// After a start: the programs' vertex sides that nothing holds are made, so
// frames before the first reset draw with them.
void ScreenAfterStart();
// Starts (or restarts) the screen context with its settings as they stand;
// the context's result (1 when a device is ready).
int ScreenStart(GWGL::RenderContext* screen);
// Makes the graphics system and its screen context when missing, pushes the
// display settings and starts the context on the host's window (full screen
// or windowed). False when no device could be made.
bool ScreenOpen(HWND host, int width, int height, int colourBits, bool windowed);
// Applies a new size or windowed state to the running screen (the device is
// reset, not made again). False without a screen or when the start fails.
bool ScreenApplyMode(int width, int height, int colourBits, bool windowed);
// Releases every default-pool object of the device and makes it again (a
// restore while a loading screen is shown).
void ScreenRecreateResources();
// Releases the device and the graphics system.
void ScreenClose();
GWGL::RenderContext* Screen();

ShellRenderServices* RenderShellServices();
// The active render configuration the shell's quality levels select (1
// low, 2 medium, 3 high) and its listener list, which live above this
// layer; the engine's factory joins them before the shell asks.
struct ActiveConfigHooks {
    void (*select)(int index) = nullptr;
    int (*index)() = nullptr;
    int (*addListener)(void (*listener)()) = nullptr;
};
void SetActiveConfigHooks(ActiveConfigHooks const& hooks);
// Who applies a display mode the shell asks for once the screen is made
// (the frame core, which keeps the display settings); without one the mode
// goes to the screen context directly.
void SetScreenModeApplier(void (*apply)(int width, int height, int colourBits, bool windowed));

}  // namespace GWLAB
