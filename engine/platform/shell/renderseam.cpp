// The built-in renderer seam: the adapter of the Direct3D 9 stand-in
// answers the probe. Resetting the device and the render configurations
// belong to the engine's render context, which installs its own seam; until
// then the requests are only remembered and logged.
#include "engine/platform/shell/displaymodes.h"

#include "engine/platform/sys/print.h"
#include "platform/d3d9/d3d9.h"

namespace {

class AdapterServices : public ShellRenderServices {
 public:
  bool RENDER_probeDevice() override {
    SHELL_clearDeviceCaps();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    bool any = false;
    if (d3d->GetAdapterCount() > 0) {
      const UINT n = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
      for (UINT i = 0; i < n; ++i) {
        D3DDISPLAYMODE m;
        if (d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m) != D3D_OK) continue;
        any = true;
        for (SHELL_DisplayMode& row : g_shellModes)
          if (row.bitsPerPixel == 32 && static_cast<UINT>(row.width) == m.Width &&
              static_cast<UINT>(row.height) == m.Height)
            row.available = 1;
      }
    }
    d3d->Release();
    g_shellDeviceCaps.capable = any ? 1 : 0;
    PRINT_printf(PRINT_SYSTEM, "device probe: %s\n", any ? "capable" : "no usable adapter");
    return any;
  }
  void RENDER_setPresentInterval(int interval) override { interval_ = interval; }
  void RENDER_setModeKind(int kind) override { modeKind_ = kind; }
  void RENDER_resetDevice(float width, float height, bool windowed, int, int backBufferBits, int) override {
    PRINT_printf(PRINT_GRAPHICS, "device mode %dx%dx%d %s, interval %d, kind %d\n", static_cast<int>(width),
                 static_cast<int>(height), backBufferBits, windowed ? "windowed" : "full screen", interval_,
                 modeKind_);
  }
  void RENDER_activateConfig(int config) override { config_ = config; }
  int RENDER_activeConfigKind() override { return config_; }
  // The configuration list is the render context's: none before it.
  int RENDER_addConfigListener(void (*)()) override { return -1; }
  void SCENE_reevaluateConfig() override {}

 private:
  int interval_ = 1, modeKind_ = 0, config_ = 0;
};

}  // namespace

ShellRenderServices* SHELL_defaultRenderServices() {
  static AdapterServices services;
  return &services;
}
