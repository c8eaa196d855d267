// The HUD's skill-slot notes, one per side.
#include "engine/sim/ball/hudskillslots.h"

#include <initializer_list>

#include "engine/sim/match/eventbus.h"

namespace {
// The noted slot per side, -1 for none. Event 194 stores its value without a range check, so
// numbers outside 0 to 3 can stand here until the next 193.
std::int32_t g_noted[2] = {-1, -1};
std::int32_t g_displayClears[2] = {0, 0};
constexpr int kSlots = 4;

bool SideOk(std::int32_t side) { return side == 0 || side == 1; }
}  // namespace

void HUD_skillSlotListener(std::int32_t id, const void* payload) {
  if (!payload) return;
  switch (id) {
    case 194: {
      const auto* p = static_cast<const HudSlotFields*>(payload);
      if (SideOk(p->side)) g_noted[p->side] = p->slot;
      break;
    }
    case 197: {
      // The bus hands listeners the sender's record: the answer is written
      // into it.
      auto* p = static_cast<HudAnswerFields*>(const_cast<void*>(payload));
      // Only the sign counts: a noted 7 is answered with 1 as well. Without a note the sender's
      // own value stays in answer.
      if (SideOk(p->side) && g_noted[p->side] >= 0) p->answer = 1;
      break;
    }
    case 193: {
      const auto* p = static_cast<const HudSideFields*>(payload);
      if (!SideOk(p->side)) break;
      // Counted before the reset below wipes the note. An absent note counts like an outside one:
      // after a 194 with slot 2, the first 193 adds nothing and a second adds 1.
      if (g_noted[p->side] < 0 || g_noted[p->side] >= kSlots) ++g_displayClears[p->side];
      g_noted[p->side] = -1;
      break;
    }
    default:
      break;
  }
}

void HUD_registerSkillSlotListener() {
  g_noted[0] = g_noted[1] = -1;
  g_displayClears[0] = g_displayClears[1] = 0;
  for (std::int32_t id : {193, 194, 197}) EVENTBUS_register(id, kEventPayloadBytes[id], HUD_skillSlotListener);
}

std::int32_t HUD_notedSkillSlot(std::int32_t side) { return SideOk(side) ? g_noted[side] : -1; }
std::int32_t HUD_slotDisplayClears(std::int32_t side) { return SideOk(side) ? g_displayClears[side] : 0; }
