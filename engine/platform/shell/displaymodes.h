#pragma once
// Display modes, render quality and the hardware checks' derived values:
// the mode table, the three mode records, the system record, the device
// capability values, and the rules that pick the resolution and quality.
#include <cstdint>

constexpr int SHELL_MODE_COUNT = 15;

struct SHELL_DisplayMode {
  std::uint8_t available;  // set by the device probe
  std::int32_t width, height, bitsPerPixel;
};

struct SHELL_ModeRecord {
  std::int32_t width, height, bitsPerPixel, word3, word4;
};

// Words 0..4: clock MHz, vendor class, time-stamp counter, 4, memory MiB.
struct SHELL_SystemRecord {
  std::int32_t word[11];
};

struct SHELL_DeviceCaps {
  std::uint8_t capable, shader, secondCapability;
  std::int32_t videoMemoryMB;
  std::uint8_t doubleInterval, windowed, lowEndCard, playerShadowCapable;
  std::int32_t stencilBits;
};

// The process-wide shell values.
extern SHELL_DisplayMode g_shellModes[SHELL_MODE_COUNT];
extern SHELL_ModeRecord g_shellModeRecords[3];  // 0 front end, 1 match, 2 spare
extern SHELL_ModeRecord g_shellActiveMode;
extern SHELL_ModeRecord g_shellInputResolution;  // width, height, bits used
extern SHELL_SystemRecord g_shellSystem;
extern SHELL_DeviceCaps g_shellDeviceCaps;
extern std::int32_t g_shellTextureBudget;

// The renderer's side of display modes, behind one seam: the device probe,
// the device reset for a mode, the render configurations and the scene
// re-evaluation.
class ShellRenderServices {
 public:
  virtual ~ShellRenderServices() = default;
  // Fills g_shellDeviceCaps and marks the available rows of g_shellModes;
  // false when no usable device exists.
  virtual bool RENDER_probeDevice() = 0;
  virtual void RENDER_setPresentInterval(int interval) = 0;
  virtual void RENDER_setModeKind(int kind) = 0;  // 0 match, 4 front end
  virtual void RENDER_resetDevice(float width, float height, bool windowed, int depthBits, int backBufferBits,
                                  int displayBits) = 0;
  // Configurations 1 low, 2 medium, 3 high; 0 before any.
  virtual void RENDER_activateConfig(int config) = 0;
  virtual int RENDER_activeConfigKind() = 0;
  // Adds a function to the list told of every configuration change (32
  // places; one already listed or a full list adds nothing); its place, or
  // -1 when not added.
  virtual int RENDER_addConfigListener(void (*listener)()) = 0;
  virtual void SCENE_reevaluateConfig() = 0;
};

// Zeroes what the device probe fills, keeping the windowed flag that the
// system check writes before it runs the probe.
void SHELL_clearDeviceCaps();

// Null restores the built-in implementation.
void SHELL_setRenderServices(ShellRenderServices* services);
ShellRenderServices& SHELL_renderServices();

void SHELL_setDefaultModes();
void SHELL_readResolutionOverride();
int SHELL_findModeIndex(int width, int height);
void SHELL_chooseDefaultResolution();
void SHELL_chooseQuality();
// Picks the texture budget for the physical memory (MiB): above 70 the
// large budget, else the small one with half-size textures.
void SHELL_pickTextureBudget(int totalMemoryMB);
int SHELL_selectResolution();
int SHELL_applyDisplayMode(int record);
// Back to the front end: its mode record, with the pointer shown.
void SHELL_enterFrontEndMode();
void SHELL_applyQuality(int quality);
int SHELL_reapplyQuality();

// Whether the running match's local user plays with the mouse: the match's
// owner answers from the match record and its local user index (1 or 0);
// null or a negative answer when no match is set.
using SHELL_MatchMouseQuery = int (*)();
void SHELL_setMatchMouseQuery(SHELL_MatchMouseQuery query);
// Shows the cursor when the match's local user plays with the mouse, else
// hides it; the input resolution becomes the match's mode record.
void SHELL_applyMatchCursor();
