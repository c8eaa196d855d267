#pragma once
// The tactics displays in a team's lower screen corner and the advantage
// mark: the four tactic-command tiles with their key labels and names (lit
// when the command applies), the three-state tactic setting and the
// selected preset, each kept on screen and faded by its indicator; and the
// mark shown while the referee plays advantage. Render thread only.
#include <cstdint>
#include <string>

#include "engine/hud/icons/icon.h"

struct Indicator;

namespace TacticsHud {

using RenderManager::RMHUD::Icon;

constexpr const char* kTileLit = "data2/gui/hud/TacticalMenu/tactical_menu02.fsh";
constexpr const char* kTileDim = "data2/gui/hud/TacticalMenu/tactical_menu01.fsh";
constexpr std::int32_t kLitPeak = 224, kDimPeak = 168;

struct TacticIconsGroup {
  Icon tiles[4];       // keys 8, 2, 4, 6
  Icon labels[2][4];   // key sets 0 and 1
  Icon names[2][4];
  std::int32_t keySet = 0;
};
struct PresetMenuGroup {
  Icon tile, label, names[4];
  std::int32_t preset = 1, xOffset = 0, second = 0, side = 0;
  std::string presetNames[4];
};

TacticIconsGroup& IconsGroup(std::int32_t side);
PresetMenuGroup& PresetGroup(std::int32_t side);
Icon& AdvantageIcon();

// HUD load: the groups of both sides, the listeners of 190 to 192 and the
// advantage mark.
void Load();
void Release();

void OnTacticKeys(std::int32_t id, const void* payload);    // 190
void OnTacticMode(std::int32_t id, const void* payload);    // 191
void OnTacticPreset(std::int32_t id, const void* payload);  // 192

// Per live indicator: 13/14 the mode menu, 15/16 the preset menu, 17/18
// the tactic icons; the option "OPTIONS/TACTICSINDICATOR" must equal 1 for
// a display to draw, its frames advance regardless.
void DrawIndicator(const Indicator& indicator);
void DrawAdvantage(const Indicator& indicator);

// The display's place for a side: x by the screen side, y by the display.
void Placement(std::int32_t side, std::int32_t kind, std::int32_t* x, std::int32_t* y);

}  // namespace TacticsHud
