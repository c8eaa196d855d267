#pragma once
// The skill-move cool-down list in a team's screen corner: per skill move of
// the team a bar that shrinks while the move cools down, its slot number and
// its name; at a kick-off the whole list of the local user's team with full
// bars. Indicators 21 to 28 (a slot each) and 29 drive it. Render thread only.
#include <cstdint>

#include "engine/hud/icons/icon.h"

struct Indicator;

namespace DekeIcons {

using RenderManager::RMHUD::Icon;

// The bar: its width follows the remaining cool-down while sweep is set.
class CoolTimeIcon : public Icon {
 public:
  void OnFrame(std::int32_t frame) override;
  bool sweep = false;
  bool rightSide = false;
};

struct SkillMoveGroup {
  std::int32_t side = 0;
  CoolTimeIcon bars[4];
  Icon numbers[4], names[4];
  std::int32_t count = 0;
  std::int32_t slotMap[4] = {};  // entry + 1 of each slot, 0 for none

  void Load(std::int32_t side);
  void SetPosition(float x, float y);
  void SetSlotFrames(std::int32_t slot, std::int32_t frame, std::int32_t total);
  void DrawSlot(std::int32_t slot, bool fullBar);
  bool IsAnyPlaying() const;
  bool IsEntryPlaying(std::int32_t entry) const;
  void Release();
};
SkillMoveGroup& Group(std::int32_t side);

// The skill-move name text id of a team's slot (0 or less: none); the skill
// moves' team records unless a test sets one.
using SlotIdSource = std::int32_t (*)(std::int32_t side, std::int32_t slot);
void SetSlotIdSource(SlotIdSource source);

void Load();
void Release();
// The slot an indicator type shows: 0..3, 4 for all of the local user's
// team (29), -1 for none.
std::int32_t SlotOfType(std::int32_t type);
void SetFrames(const Indicator& indicator);
void Draw(const Indicator& indicator);
// Events 193 and 143: a side's reset of its selected move (the skill-slot
// notes of the ball control keep the selection).
void OnEvent(std::int32_t id, void* payload);

}  // namespace DekeIcons
