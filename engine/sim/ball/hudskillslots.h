#pragma once
// The HUD's skill-slot listener the skill moves talk to: event 194 notes the
// slot a side's user pressed, event 197 asks whether a slot is noted for the
// side (a move started through a slot is charged only then), event 193
// clears the note. Until the HUD's own module takes it, it lives here beside
// the ball control that sends the events.
#include <cstdint>

struct HudSideFields {  // 193
  std::int32_t side;
};
struct HudSlotFields {  // 194
  std::int16_t side;
  std::int16_t slot;
};
struct HudAnswerFields {  // 197
  std::int16_t side;
  std::uint8_t answer;
  std::uint8_t unused;
};

// Registers the listener for events 193, 194 and 197 and clears the notes.
void HUD_registerSkillSlotListener();
void HUD_skillSlotListener(std::int32_t id, const void* payload);
// The slot noted for the side, -1 when none.
std::int32_t HUD_notedSkillSlot(std::int32_t side);
// How often the side's slot display was cleared for a note outside 0 to 3.
std::int32_t HUD_slotDisplayClears(std::int32_t side);
