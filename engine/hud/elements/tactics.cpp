// The tactics displays and the advantage mark.
#include "engine/hud/elements/tactics.h"

#include <cstring>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/hud/icons/tacticmenu.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/indicators.h"

namespace TacticsHud {
namespace {

using RenderManager::RMHUD::TacticalMenu;
using RenderManager::RMHUD::TacticalMenus;

// Builds, updates and draws three tactics displays for each side, plus one advantage mark. Load
// sets up the icons and registers the event listeners; the listeners then change tile images, peak
// alphas and the chosen entry. DrawIndicator takes the timing from a live indicator, and places
// and draws the display if it may be seen. Listeners and drawing share the per-side groups, so an
// event shows up at the next draw.
constexpr std::int32_t kTacticsTotal = 120, kMenuTotal = 100;
// Index k means the same key in all these tables. Sorted by height the rows are 37 apart: 944,
// 981, 1018, 1055.
constexpr std::int32_t kTileY[4] = {944, 1055, 1018, 981};   // keys 8, 2, 4, 6
constexpr std::int32_t kTextY[4] = {955, 1066, 1029, 992};
// Offsets from key 2's row, the place that Placement returns: key 8 gives 944 - 1055 = -111.
constexpr std::int32_t kDrawDy[4] = {-111, 0, -37, -74};      // tiles against the place
// The tile offsets plus 11, as the text sits 11 below its tile's top: -111 + 11 = -100.
constexpr std::int32_t kTextDy[4] = {-100, 11, -26, -63};
// The first index is the key set, the second the key, matching the labels below.
constexpr std::int32_t kCommandNames[2][4] = {{10038, 10041, 10040, 10039}, {10043, 10042, 10045, 10044}};
constexpr const char* kKeyLabels[2][4] = {{"8", "2", "4", "6"}, {"Q+8", "Q+2", "Q+4", "Q+6"}};
constexpr std::int32_t kModeNames[3] = {5000037, 5000036, 5000035};

void TacticsLabel(Icon& icon, const char* text, bool boxed) {
  icon.text.SetNarrow(text, 1, 0x00ffffffu, 20, false, boxed ? 50 : 0, boxed ? 18 : 0, 0, 0, 0);
  icon.text.SetAlignX(boxed ? 2 : 0);
}

void TacticsSetUp(Icon& icon, const char* file, float x, float y, std::int32_t peak, std::int32_t total) {
  icon.Setup(file, x, y, peak, 0, total);
  icon.Finish();
}

// Derives the frame from the indicator rather than counting calls, so every icon of a display
// stays in step. A duration of 120 with 100 remaining gives frame 20; results outside 0 to the
// duration are clamped. The last timing is 30, or the whole duration if that is shorter.
void TacticsTimed(Icon& icon, const Indicator& e) {
  const std::int32_t total = e.duration;
  icon.SetTimings(total, 0, total < 30 ? total : 30);
  const std::int32_t frame = e.duration - e.remaining;
  icon.SetFrame(frame < 0 ? 0 : frame > total ? total : frame);
}

void TacticsLight(Icon& tile, bool lit) {
  tile.LoadImage(lit ? kTileLit : kTileDim);
}

// The fallback of 1 keeps the displays on when the option is not set.
bool TacticsOptionOn() { return Settings::Instance().GetIntOr("OPTIONS/TACTICSINDICATOR", 1) == 1; }

// Any value other than 1 becomes side 0, so the result can index the two-entry groups.
std::int32_t TacticsSideOf(const Indicator& e) {
  const std::int32_t side = std::int32_t(e.values[0]);
  return side == 1 ? 1 : 0;
}

// Texts for both key sets are prepared here, so an event only has to switch keySet.
void LoadIconsGroup(TacticIconsGroup& g) {
  g.keySet = 0;
  for (int k = 0; k < 4; ++k) {
    TacticsSetUp(g.tiles[k], kTileDim, 32.0f, float(kTileY[k]), 255, kTacticsTotal);
    for (int set = 0; set < 2; ++set) {
      TacticsSetUp(g.labels[set][k], nullptr, 37.0f, float(kTextY[k]), kDimPeak, kTacticsTotal);
      TacticsLabel(g.labels[set][k], kKeyLabels[set][k], true);
      TacticsSetUp(g.names[set][k], nullptr, 97.0f, float(kTextY[k]), kDimPeak, kTacticsTotal);
      TacticsLabel(g.names[set][k], RMHUD::HUD_languageText(kCommandNames[set][k]).c_str(), false);
    }
  }
}

// Icon 0 is the tile, 1 the key label and 2 to 4 the names of the three modes. The first name gets
// the dim peak and the others the lit one, matching OnTacticMode, where mode 0 is dim.
void LoadModeMenu(TacticalMenu& m) {
  Icon& tile = *m.icons[0];
  TacticsSetUp(tile, kTileDim, 32.0f, 907.0f, 255, kMenuTotal);
  TacticsSetUp(*m.icons[1], nullptr, 37.0f, 918.0f, kDimPeak, kMenuTotal);
  TacticsLabel(*m.icons[1], "5", true);
  for (int s = 0; s < 3; ++s) {
    TacticsSetUp(*m.icons[2 + s], nullptr, 97.0f, 918.0f, s == 0 ? 168 : 224, kMenuTotal);
    TacticsLabel(*m.icons[2 + s], RMHUD::HUD_languageText(kModeNames[s]).c_str(), false);
  }
  m.mode = 0;
  m.setupWords[0] = m.setupWords[1] = 0;
}

void LoadPresetMenu(PresetMenuGroup& g, std::int32_t side) {
  TacticsSetUp(g.tile, kTileDim, 32.0f, 870.0f, 255, kMenuTotal);
  TacticsSetUp(g.label, nullptr, 37.0f, 881.0f, kDimPeak, kMenuTotal);
  TacticsLabel(g.label, "0", true);
  static const char* const kDefaults[4] = {"DEFAULT1", "DEFAULT2", "DEFAULT3", "DEFAULT4"};
  // All four names get a default first, so places without a stored set still have a text.
  for (int i = 0; i < 4; ++i) g.presetNames[i] = kDefaults[i];
  if (TeamTacticSets* sets = FORMATION_getTeamSets()) {
    std::int32_t n = sets->setCount[side & 1];
    // The group has four name places, so further sets are left out.
    if (n > 4) n = 4;
    for (std::int32_t i = 0; i < n; ++i) {
      const char* name = sets->sets[side & 1][i].name;
      // strnlen stops at the end of the field, so a name that fills it without a terminator is not
      // read past its end.
      g.presetNames[i].assign(name, strnlen(name, sizeof sets->sets[0][0].name));
    }
  }
  for (int i = 0; i < 4; ++i) {
    TacticsSetUp(g.names[i], nullptr, 97.0f, 881.0f, kLitPeak, kMenuTotal);
    TacticsLabel(g.names[i], g.presetNames[i].c_str(), false);
  }
  // Presets count from 1: preset 1 draws names[0].
  g.preset = 1;
  g.xOffset = g.second = 0;
  g.side = side;
}

}  // namespace

// The mask keeps the index at 0 or 1 for any side value.
TacticIconsGroup& IconsGroup(std::int32_t side) {
  static TacticIconsGroup groups[2];
  return groups[side & 1];
}
PresetMenuGroup& PresetGroup(std::int32_t side) {
  static PresetMenuGroup groups[2];
  return groups[side & 1];
}
Icon& AdvantageIcon() {
  static Icon mark;
  return mark;
}

void Load() {
  // Each group for both sides, then its listener (one already registered
  // is not added twice); the advantage mark last.
  for (std::int32_t side = 0; side < 2; ++side) LoadIconsGroup(IconsGroup(side));
  // Registered after the icons are set up, so an event finds them ready to change.
  EVENTBUS_register(190, 4, &OnTacticKeys);
  for (std::int32_t side = 0; side < 2; ++side) LoadModeMenu(TacticalMenus()[side]);
  EVENTBUS_register(191, 12, &OnTacticMode);
  for (std::int32_t side = 0; side < 2; ++side) LoadPresetMenu(PresetGroup(side), side);
  EVENTBUS_register(192, 12, &OnTacticPreset);
  AdvantageIcon().Setup("data2/gui/hud/RefAdvantage/continued.fsh", 20.0f, 194.0f, 255, 30, 120);
}

void Release() {
  // The advantage mark, the mode menus, the preset menus, the icon sets.
  AdvantageIcon().Release();
  for (std::int32_t side = 0; side < 2; ++side) TacticalMenus()[side].Release();
  for (std::int32_t side = 0; side < 2; ++side) {
    PresetMenuGroup& p = PresetGroup(side);
    p.tile.Release();
    p.label.Release();
    for (Icon& i : p.names) i.Release();
  }
  for (std::int32_t side = 0; side < 2; ++side) {
    TacticIconsGroup& g = IconsGroup(side);
    for (Icon& i : g.tiles) i.Rewind(), i.Release();
    for (auto& set : g.labels)
      for (Icon& i : set) i.Rewind(), i.Release();
    for (auto& set : g.names)
      for (Icon& i : set) i.Rewind(), i.Release();
  }
}

// The payload holds the side in bytes 0 to 3, the key set in byte 4 and one lit flag per key in
// bytes 5 to 8.
void OnTacticKeys(std::int32_t, const void* payload) {
  if (!payload) return;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  std::int32_t side = 0;
  // Copied rather than cast, since a byte buffer need not be aligned for a 32-bit read.
  std::memcpy(&side, bytes, 4);
  TacticIconsGroup& g = IconsGroup(side);
  // Set before the loop, which changes the peaks of this set only. The other set keeps its old
  // peaks, but an event that switches to it refreshes them first.
  g.keySet = bytes[4] ? 1 : 0;
  // Tiles for the keys 8, 2, 4, 6 take the bytes 5, 6, 8, 7.
  static const int kByteOf[4] = {5, 6, 8, 7};
  for (int k = 0; k < 4; ++k) {
    const bool lit = bytes[kByteOf[k]] != 0;
    TacticsLight(g.tiles[k], lit);
    g.labels[g.keySet][k].SetPeakAlpha(lit ? kLitPeak : kDimPeak);
    g.names[g.keySet][k].SetPeakAlpha(lit ? kLitPeak : kDimPeak);
  }
}

// Word 0 is the side and word 2 the mode; word 1 is not read. Any mode but 0 lights the tile and
// its key label.
void OnTacticMode(std::int32_t, const void* payload) {
  if (!payload) return;
  std::int32_t words[3];
  std::memcpy(words, payload, sizeof words);
  TacticalMenu& m = TacticalMenus()[words[0] == 1 ? 1 : 0];
  const bool lit = words[2] != 0;
  TacticsLight(*m.icons[0], lit);
  m.icons[1]->SetPeakAlpha(lit ? kLitPeak : kDimPeak);
  m.mode = words[2];
}

// Word 0 is the side and word 2 the preset, counted from 1. The tile and label are lit whatever
// the number, and stay so until the next Load.
void OnTacticPreset(std::int32_t, const void* payload) {
  if (!payload) return;
  std::int32_t words[3];
  std::memcpy(words, payload, sizeof words);
  PresetMenuGroup& g = PresetGroup(words[0]);
  TacticsLight(g.tile, true);
  g.label.SetPeakAlpha(kLitPeak);
  g.preset = words[2];
}

void Placement(std::int32_t side, std::int32_t kind, std::int32_t* x, std::int32_t* y) {
  const HudScreenBox& b = HUD_screenBox();
  const bool right = RMHUD::IsRightSide(side);
  *x = right ? std::int32_t(b.rightEdge2 - 315.0f) : std::int32_t(b.leftEdge2 + 32.0f);
  switch (kind) {
    // Written as a distance from the bottom of a 1200-high screen, so the display follows the
    // bottom edge: 293 above it, which is 907 when the bottom is 1200.
    case 13: *y = std::int32_t(b.bottom - (1200.0f - 907.0f)); break;
    case 15: *y = std::int32_t(b.bottom - (1200.0f - 870.0f)); break;
    default: *y = std::int32_t((right ? b.bottomEdge2 : b.bottom) - (1200.0f - 1055.0f)); break;
  }
}

// Each pair of types shares one display. Timings are applied before the visibility checks, so a
// display that becomes visible midway appears at the right frame instead of starting over.
void DrawIndicator(const Indicator& e) {
  const std::int32_t side = TacticsSideOf(e);
  const bool on = TacticsOptionOn();
  std::int32_t x = 0, y = 0;
  if (e.type == 13 || e.type == 14) {
    TacticalMenu& m = TacticalMenus()[side];
    for (Icon* i : m.icons) TacticsTimed(*i, e);
    // The tile can answer for the whole menu because all its icons were just given the same
    // timing.
    if (!on || !m.icons[0]->IsPlaying() || !RMHUD::IsShownToLocalUser(side)) return;
    Placement(side, 13, &x, &y);
    m.Layout(x, y);
    m.Draw();
  } else if (e.type == 15 || e.type == 16) {
    PresetMenuGroup& g = PresetGroup(side);
    TacticsTimed(g.tile, e);
    TacticsTimed(g.label, e);
    for (Icon& i : g.names) TacticsTimed(i, e);
    if (!on || !g.tile.IsPlaying() || !RMHUD::IsShownToLocalUser(side)) return;
    Placement(side, 15, &x, &y);
    g.tile.x = float(x), g.tile.y = float(y);
    // The same spacing as at load: 37 - 32 = 5 across and 881 - 870 = 11 down.
    g.label.x = float(x + 5), g.label.y = float(y + 11);
    // All four names share one spot, as at most one of them is drawn.
    for (Icon& i : g.names) i.x = float(x + 65), i.y = float(y + 11);
    g.tile.Draw();
    g.label.Draw();
    // The range check guards the index, since the event's number is stored unchecked; outside 1 to
    // 4 the tile and label appear without a name.
    if (g.preset >= 1 && g.preset <= 4) g.names[g.preset - 1].Draw();
  } else if (e.type == 17 || e.type == 18) {
    TacticIconsGroup& g = IconsGroup(side);
    for (Icon& i : g.tiles) TacticsTimed(i, e);
    for (auto& set : g.labels)
      for (Icon& i : set) TacticsTimed(i, e);
    for (auto& set : g.names)
      for (Icon& i : set) TacticsTimed(i, e);
    if (!on || !g.tiles[0].IsPlaying() || !RMHUD::IsShownToLocalUser(side)) return;
    Placement(side, 17, &x, &y);
    for (int k = 0; k < 4; ++k) {
      g.tiles[k].x = float(x), g.tiles[k].y = float(y + kDrawDy[k]);
      // Both key sets are placed although only the one in keySet is drawn below.
      for (int set = 0; set < 2; ++set) {
        g.labels[set][k].x = float(x + 5), g.labels[set][k].y = float(y + kTextDy[k]);
        g.names[set][k].x = float(x + 65), g.names[set][k].y = float(y + kTextDy[k]);
      }
    }
    static const int kTileOrder[4] = {0, 2, 1, 3};  // keys 8, 4, 2, 6
    for (int k : kTileOrder) g.tiles[k].Draw();
    for (int k = 0; k < 4; ++k) {
      g.labels[g.keySet][k].Draw();
      g.names[g.keySet][k].Draw();
    }
  }
}

// Unlike the tactics icons, the mark takes its two further timings from the indicator's values and
// its frame is passed on unclamped: a duration of 120 with 90 remaining gives frame 30. IsPlaying
// is asked only after both are set.
void DrawAdvantage(const Indicator& e) {
  Icon& mark = AdvantageIcon();
  mark.SetTimings(e.duration, std::int32_t(e.values[0]), std::int32_t(e.values[1]));
  mark.SetFrame(e.duration - e.remaining);
  if (mark.IsPlaying()) mark.Draw();
}

}  // namespace TacticsHud
