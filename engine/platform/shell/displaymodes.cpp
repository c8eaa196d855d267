// The mode table and the resolution and quality rules.
#include "engine/platform/shell/displaymodes.h"

#include "engine/platform/shell/cursor.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/print.h"

#include <algorithm>
#include <cstdio>

// Turns settings and the measured machine into a display mode, a quality level and a texture
// budget, and applies them through the render services. The start-up rules store their choices as
// settings, so an index into this table and not a size is what passes between them.
// SHELL_selectResolution later turns that index into the mode records, and SHELL_applyDisplayMode
// resets the device from one of them. The table's order therefore matters to stored settings and
// to the searches, which prefer higher indices. Modes start out unavailable.
SHELL_DisplayMode g_shellModes[SHELL_MODE_COUNT] = {
    {0, 640, 480, 32},   {0, 800, 600, 32},   {0, 1024, 768, 32},  {0, 1152, 864, 32},  {0, 1280, 720, 32},
    {0, 1280, 800, 32},  {0, 1280, 1024, 32}, {0, 1440, 900, 32},  {0, 1600, 900, 32},  {0, 1600, 1000, 32},
    {0, 1600, 1200, 32}, {0, 1680, 1050, 32}, {0, 1920, 1080, 32}, {0, 1920, 1200, 32}, {0, 2560, 1600, 32},
};
// SHELL_applyDisplayMode uses record 0 for the front end and record 1 for the match.
SHELL_ModeRecord g_shellModeRecords[3];
SHELL_ModeRecord g_shellActiveMode;
// Sets the mouse's range when a mode is applied, so it has to be up to date before
// SHELL_applyDisplayMode runs.
SHELL_ModeRecord g_shellInputResolution;
SHELL_SystemRecord g_shellSystem;
SHELL_DeviceCaps g_shellDeviceCaps;
std::int32_t g_shellTextureBudget;


namespace {

// Null selects the default services. The pointer is borrowed, so the object must outlive its use
// here.
ShellRenderServices* g_services = nullptr;

Settings& S() { return Settings::Instance(); }

// Reads text such as 1024x768x32. On false some of the outputs may be unset, so use them only
// after true.
bool ReadTriple(const char* text, int& w, int& h, int& bpp) {
  return text && std::sscanf(text, "%dx%dx%d", &w, &h, &bpp) == 3;
}

}  // namespace

ShellRenderServices* SHELL_defaultRenderServices();

void SHELL_setRenderServices(ShellRenderServices* services) { g_services = services; }

// The windowed flag comes from the settings and not from the device, so it survives the reset.
void SHELL_clearDeviceCaps() {
  const std::uint8_t windowed = g_shellDeviceCaps.windowed;
  g_shellDeviceCaps = SHELL_DeviceCaps{};
  g_shellDeviceCaps.windowed = windowed;
}

ShellRenderServices& SHELL_renderServices() {
  return g_services ? *g_services : *SHELL_defaultRenderServices();
}

void SHELL_setDefaultModes() {
  g_shellModeRecords[0] = {640, 480, 32, 2, 1};
  g_shellModeRecords[1] = {640, 480, 32, 2, 1};
  g_shellModeRecords[2] = {800, 600, 32, 2, 1};
  // Runs after the defaults because it overwrites the size and depth of record 1 only.
  SHELL_readResolutionOverride();
  // The mouse range follows the input resolution; until a match sets it,
  // it is the match record's (a zero size would pin the cursor to 0, 0).
  g_shellInputResolution = g_shellModeRecords[1];
}

void SHELL_readResolutionOverride() {
  if (!S().Exists("RESOLUTION")) return;
  int w, h, bpp;
  // An odd size is taken as it is: the override may name a size the table
  // lacks.
  if (ReadTriple(S().GetString("RESOLUTION"), w, h, bpp)) {
    g_shellModeRecords[1].width = w;
    g_shellModeRecords[1].height = h;
    g_shellModeRecords[1].bitsPerPixel = bpp;
  }
}

// Looks for an exact 32-bit match first, then for the highest index that fits in both directions.
// With every mode available, 1366 x 768 gives index 4, 1280 x 720, as 1280 x 800 is too tall.
// Index 0 is also the answer when nothing fits, so the caller can't take it as proof of a usable
// mode.
int SHELL_findModeIndex(int width, int height) {
  for (int i = SHELL_MODE_COUNT - 1; i >= 0; --i) {
    SHELL_DisplayMode const& m = g_shellModes[i];
    if (m.bitsPerPixel == 32 && m.width == width && m.height == height && m.available == 1) return i;
  }
  for (int i = SHELL_MODE_COUNT - 1; i >= 0; --i) {
    SHELL_DisplayMode const& m = g_shellModes[i];
    if (m.bitsPerPixel == 32 && m.width <= width && m.height <= height && m.available == 1) return i;
  }
  return 0;
}

// The outcome is 800 x 600, or 640 x 480 for a low-end card, 32 MB of video memory or less, or no
// shader support below 700 MHz. It needs the processor speed and the device caps filled in first.
void SHELL_chooseDefaultResolution() {
  SHELL_DeviceCaps const& caps = g_shellDeviceCaps;
  int width = 800, height = 600;
  if (caps.shader == 0) {
    if (g_shellSystem.word[0] < 700) width = 640, height = 480;
    width = std::clamp(width, 640, 800);
    height = std::clamp(height, 480, 600);
  }
  if (caps.videoMemoryMB <= 32) {
    width = 640, height = 480;
  } else if (caps.videoMemoryMB <= 64) {
    width = std::clamp(width, 640, 800);
    height = std::clamp(height, 480, 600);
  }
  if (caps.lowEndCard) width = 640, height = 480;
  const int index = SHELL_findModeIndex(width, height);
  S().SetInt("OPTIONS/RESOLUTION", index);
  S().SetInt("OPTIONS/DEFAULTRESOLUTION", index);
  PRINT_printf(PRINT_SYSTEM, "default resolution %dx%d: mode %d\n", width, height, index);
}

// Starts at 1, falls to 0 on a weak machine and rises to 2 only if speed, memory and both
// capabilities allow it. The resolution option must be set beforehand, because the memory test
// depends on it.
void SHELL_chooseQuality() {
  SHELL_DeviceCaps const& caps = g_shellDeviceCaps;
  const int mhz = g_shellSystem.word[0];
  int quality = 1;
  if (mhz <= 1300 || caps.videoMemoryMB <= 32 || caps.lowEndCard) quality = 0;
  if (mhz >= 3000) {
    const int n = S().GetInt("OPTIONS/RESOLUTION");
    if (n >= 0 && n < SHELL_MODE_COUNT) {
      SHELL_DisplayMode const& m = g_shellModes[n];
      // The product is formed in 64 bits and divided before doubling: 1920 x 1080 x 32 gives 63,
      // then 126, so videoMemoryMB must be at least 318.
      const long long needed =
          static_cast<long long>(m.width) * m.height * m.bitsPerPixel / 1048576 * 2;
      if (caps.videoMemoryMB - needed >= 192 && caps.shader == 1 && caps.secondCapability == 1 &&
          caps.lowEndCard == 0)
        quality = 2;
    }
  }
  // A forced value replaces the computed one and is stored as a single byte; -1 becomes 255, which
  // SHELL_reapplyQuality leaves alone.
  if (S().Exists("RENDER_QUALITY")) quality = S().GetInt("RENDER_QUALITY");
  int w, h, bpp;
  // An override that names a table mode also updates the stored index. A size the table lacks
  // leaves the index as it was.
  if (S().Exists("RESOLUTION") && ReadTriple(S().GetString("RESOLUTION"), w, h, bpp)) {
    for (int i = 0; i < SHELL_MODE_COUNT; ++i) {
      SHELL_DisplayMode const& m = g_shellModes[i];
      if (m.width == w && m.height == h && m.bitsPerPixel == bpp) {
        S().SetInt("OPTIONS/RESOLUTION", i);
        break;
      }
    }
  }
  S().SetInt("OPTIONS/QUALITY", static_cast<std::uint8_t>(quality));
  PRINT_printf(PRINT_SYSTEM, "render quality %d\n", quality);
}

// At 70 MB or less the smaller budget comes with half-size textures. The larger branch leaves that
// setting untouched, so a stored 1 stays.
void SHELL_pickTextureBudget(int totalMemoryMB) {
  if (totalMemoryMB > 70) {
    g_shellTextureBudget = 0x4800000;
  } else {
    g_shellTextureBudget = 0x600000;
    S().SetInt("HALFSIZE_TEXTURES", 1);
  }
}

int SHELL_selectResolution() {
  // A display the client minimised comes back before the match's mode.
  if (auto restore = SHELL_hooks().restoreDisplay) restore();
  int n = S().GetInt("OPTIONS/RESOLUTION");
  // A stored index may be out of range, so it is clamped before it is used on the table. The loop
  // then steps down to an available mode and accepts index 0 even if that one is not marked.
  n = std::clamp(n, 0, SHELL_MODE_COUNT - 1);
  while (n > 0 && !g_shellModes[n].available) --n;
  S().SetInt("OPTIONS/RESOLUTION", n);
  g_shellModeRecords[1].width = g_shellModes[n].width;
  g_shellModeRecords[1].height = g_shellModes[n].height;
  g_shellModeRecords[1].bitsPerPixel = g_shellModes[n].bitsPerPixel;
  // Must follow the table copy, which would otherwise overwrite the override, and precede the
  // copies below, which pass its size on.
  SHELL_readResolutionOverride();
  // The mouse's range follows the match's mode: the input resolution copied
  // from the loading's cursor step holds the mode before this one (at first
  // the 640 x 480 default), which would keep the pointer out of the rest of
  // a larger screen.
  g_shellInputResolution.width = g_shellModeRecords[1].width;
  g_shellInputResolution.height = g_shellModeRecords[1].height;
  g_shellInputResolution.bitsPerPixel = g_shellModeRecords[1].bitsPerPixel;
  // The front end takes over the match's size and depth, while the other fields of record 0 stay.
  g_shellModeRecords[0].width = g_shellModeRecords[1].width;
  g_shellModeRecords[0].height = g_shellModeRecords[1].height;
  g_shellModeRecords[0].bitsPerPixel = g_shellModeRecords[1].bitsPerPixel;
  return SHELL_applyDisplayMode(1);
}

// Input is shut down before the device reset and started again after it, with the mouse range set
// in between. Any nonzero r means the match.
int SHELL_applyDisplayMode(int r) {
  r = r ? 1 : 0;
  KEYBOARD_shutdown();
  MOUSE_shutdown();
  ShellRenderServices& render = SHELL_renderServices();
  const bool windowed = S().GetInt("WINDOWED") != 0;
  // The front end ignores VSYNC_MODE and uses an interval of 1. For the match, values other than 1
  // to 3 leave the choice to the device: 2 if it has more than 25 MB and allows the double
  // interval, otherwise 1.
  const int v = r ? S().GetInt("VSYNC_MODE") : 2;
  int interval;
  if (v == 1 || v == 2)
    interval = 1;
  else if (v == 3)
    interval = 2;
  else
    interval = g_shellDeviceCaps.videoMemoryMB > 25 && g_shellDeviceCaps.doubleInterval ? 2 : 1;
  render.RENDER_setPresentInterval(interval);
  render.RENDER_setModeKind(r == 1 ? 0 : 4);
  SHELL_ModeRecord const& m = g_shellModeRecords[r];
  render.RENDER_resetDevice(static_cast<float>(m.width), static_cast<float>(m.height), windowed, 24, m.bitsPerPixel,
                            m.bitsPerPixel);
  // Set before SCENE_reevaluateConfig so that the new value is in place when the configuration is
  // evaluated.
  S().SetInt("RMCONFIG_DATA/PLAYERSHADOW_REPLACEHARDWITHSOFT", g_shellDeviceCaps.stencilBits == 0 ? 1 : 0);
  render.SCENE_reevaluateConfig();
  SHELL_showCursorAgain();
  g_shellActiveMode = m;
  PRINT_printf(PRINT_SYSTEM, "display mode %dx%dx%d %s\n", m.width, m.height, m.bitsPerPixel,
               windowed ? "windowed" : "full screen");
  INPUT_init();
  MOUSE_init();
  MOUSE_setrange(0, 0, -0x3C000, g_shellInputResolution.width, g_shellInputResolution.height, 0x3C000);
  KEYBOARD_init();
  return 1;
}

namespace {
// The shell's listener of render-configuration changes: it has nothing to
// redo, being listed only so that the list holds it.
void ShellConfigChanged() {}
}  // namespace

// The explicit show comes last because applying the mode only repeats the previously wanted cursor
// state.
void SHELL_enterFrontEndMode() {
  SHELL_applyDisplayMode(0);
  SHELL_renderServices().RENDER_addConfigListener(ShellConfigChanged);
  // The front end is played with the pointer, whatever the match hid.
  SHELL_showCursor(1);
}

// The windowed setting is saved and put back around the activation, so a quality change can't
// switch between window and full screen. Player shadows are turned off afterwards, so that the
// activated configuration can't leave them on where the device lacks them.
void SHELL_applyQuality(int q) {
  const int windowed = S().GetInt("WINDOWED");
  SHELL_renderServices().RENDER_activateConfig(q == 0 ? 1 : q == 1 ? 2 : 3);
  S().SetInt("WINDOWED", windowed);
  if (!g_shellDeviceCaps.playerShadowCapable) S().SetInt("RMCONFIG_DATA/PLAYERSHADOW_ENABLED", 0);
}

// Configuration kinds are one above the quality numbers; a matching kind or a quality above 2
// leaves everything as it is. The result is 0 in either case.
int SHELL_reapplyQuality() {
  const int q = S().GetInt("OPTIONS/QUALITY");
  const int kind = SHELL_renderServices().RENDER_activeConfigKind();
  if (q > 2 || (q == 0 && kind == 1) || (q == 1 && kind == 2) || (q == 2 && kind == 3)) return 0;
  SHELL_applyQuality(q);
  return 0;
}

namespace {
SHELL_MatchMouseQuery g_matchMouse = nullptr;
}  // namespace

void SHELL_setMatchMouseQuery(SHELL_MatchMouseQuery query) { g_matchMouse = query; }

// Without a query, or with a count of 0, the cursor is hidden. The input resolution is only
// recorded here; the mouse gets the new range at the next SHELL_applyDisplayMode.
void SHELL_applyMatchCursor() {
  SHELL_showCursor(g_matchMouse && g_matchMouse() > 0 ? 1 : 0);
  g_shellInputResolution.width = g_shellModeRecords[1].width;
  g_shellInputResolution.height = g_shellModeRecords[1].height;
  g_shellInputResolution.bitsPerPixel = g_shellModeRecords[1].bitsPerPixel;
}
