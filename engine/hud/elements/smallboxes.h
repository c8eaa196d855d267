#pragma once
// Small HUD pieces of one image each, some with a text: the continental-cup
// logo, the name bar's fatigue bar and world-eleven badge, the goalkeeper
// watch (indicator 11), the distance-to-net box (indicator 12) and the row
// of ability icons under a name bar. Render thread only.
#include <cstdint>
#include <string>

#include "engine/render/textures/sprites.h"

struct Indicator;
namespace RenderManager {
class StringShape;
}

namespace SmallBoxes {

struct AFCLogo {
  GWLAB::ImageSprite image;
  float x = 0, y = 0;
  void Load();
  void Draw();
  void Release();
};

struct FatigueBar {
  GWLAB::ImageSprite image;
  float value = 0, x = 0, y = 0;
  void Load(float x, float y);
  void SetValue(float v) { value = v; }
  void Draw();
  void Release();
};

// The world-eleven badge of a name bar: shown for a player the badge table
// marks; it keeps the slot's name text (not drawn).
struct WorldXIPlayer {
  GWLAB::ImageSprite image;
  float x = 0, y = 0;
  bool visible = false;
  RenderManager::StringShape* nameHandle = nullptr;
  void Load(float x, float y);
  void SetPlayer(std::int32_t side, std::int32_t slot);
  void Draw();
  void Release();
};

struct KeeperWatch {
  GWLAB::ImageSprite image;
  GWLAB::StringSprite text;
  float startTime = 0;
  std::int32_t elapsed = 0;
  void Load();
  void Draw(const Indicator& indicator);
  void Restart();
  void Release();
};

struct DistanceBox {
  float lastDistance = 0;
  std::string text;
  GWLAB::ImageSprite image;
  GWLAB::StringSprite textSprite;
  std::int32_t renders = 0;  // texts set (tests)
  void Load();
  void Update(std::int32_t goal);
  void Draw(const Indicator& indicator);
  void Release();
};

// The text of a distance in pitch units: whole and tenth metres filled into
// text 5426's placeholders {0} and {1}, then text 10029.
std::string DistanceText(float distance);

struct AbilityIcons {
  std::int32_t right = 0, slot = 0, team = 0;
  void SetIndicator(const Indicator& indicator);
  void Draw();
};

AFCLogo& Logo();
KeeperWatch& Watch();
DistanceBox& Distance();
AbilityIcons& Abilities();

// A player's ability ids, which the match's player entries do not carry:
// without a source no ability icon shows.
struct Services {
  std::int32_t (*abilities)(std::int32_t team, std::int32_t slot, std::int32_t* ids, std::int32_t max) = nullptr;
};
Services& BoxServices();

}  // namespace SmallBoxes
