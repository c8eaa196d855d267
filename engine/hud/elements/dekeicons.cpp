// The skill-move cool-down icons.
#include "engine/hud/elements/dekeicons.h"

#include <cstdio>
#include <cstring>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/hudmanager.h"
#include "engine/hud/elements/radar.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/game/teams.h"

namespace DekeIcons {
namespace {

// Keeps a list of up to four skill moves for each team and draws it from the match's indicators.
// Load asks for the text id of each slot and packs the slots that have one into rows, with slotMap
// leading from a slot to its row. SetFrames turns an indicator's remaining time into a frame for
// the row's three icons, and Draw places the list and draws the rows that are playing. OnEvent
// handles a side's reset together with the skill-slot notes, which hold the noted slot.
SlotIdSource g_slotIds = nullptr;

// A source that was set wins over the team records. Without either the answer is 0, which Load
// treats as an empty slot.
std::int32_t DekeSlotId(std::int32_t side, std::int32_t slot) {
  if (g_slotIds) return g_slotIds(side, slot);
  SkillMovePlayers* p = SKILL_players();
  return p ? p->SlotSkillId(side, slot) : 0;
}

std::int32_t DekeLocalSide() {
  const std::int32_t side = Radar::LocalUserSide();
  return side == 0 || side == 1 ? side : -1;
}

void DekeListener(std::int32_t id, const void* payload) { OnEvent(id, const_cast<void*>(payload)); }

}  // namespace

// At frame 15 of 60 the bar is (60 - 15) / 60 = 0.75 wide. The check on totalFrames also keeps a
// zero total out of the division.
void CoolTimeIcon::OnFrame(std::int32_t frame) {
  const float total = float(totalFrames);
  image.SetScale(sweep && totalFrames > 0 ? (total - float(frame)) / total : 1.0f, 1.0f);
}

// Empty slots leave no gap. With ids in slots 0 and 2 only, slotMap becomes {1, 0, 2, 0} and the
// second row stands at y 84 labelled 3, because the label is the slot's number and not the row's.
void SkillMoveGroup::Load(std::int32_t s) {
  side = s;
  count = 0;
  for (std::int32_t& m : slotMap) m = 0;
  for (std::int32_t i = 1; i <= 4; ++i) {
    const std::int32_t id = DekeSlotId(side, i - 1);
    if (id <= 0) continue;
    const std::int32_t k = count;
    bars[k].Setup("data2/gui/hud/Deke/skill_menu01.fsh", 28.0f, float(47 + 37 * k), 255, 0, 100);
    bars[k].Finish();
    numbers[k].Setup(nullptr, 0.0f, 0.0f, 255, 0, 100);
    numbers[k].Finish();
    char label[8];
    std::snprintf(label, sizeof label, "%d", int(i));
    numbers[k].text.SetNarrow(label, 1, 0x00ffffffu, 20, false, 20, 15, 0, 0, 0);
    numbers[k].text.SetAlignX(2);
    numbers[k].x = 50.0f, numbers[k].y = float(58 + 37 * k);
    names[k].Setup(nullptr, 0.0f, 0.0f, 255, 0, 100);
    names[k].Finish();
    const std::string name = RMHUD::HUD_languageText(id);
    names[k].text.SetNarrow(name.c_str(), 1, 0x00ffffffu, 20, false, 194, 15, 0, 0, 0);
    names[k].text.SetAlignX(0);
    names[k].x = 93.0f, names[k].y = float(58 + 37 * k);
    count = k + 1;
    slotMap[i - 1] = k + 1;
  }
}

// Repeats the offsets Load uses, 22 and 65 across and 11 down from the bar with 37 between rows,
// so the two must change together.
void SkillMoveGroup::SetPosition(float x, float y) {
  for (std::int32_t k = 0; k < count; ++k) {
    bars[k].x = x, bars[k].y = y + 37.0f * float(k);
    numbers[k].x = x + 22.0f, numbers[k].y = y + 11.0f + 37.0f * float(k);
    names[k].x = x + 65.0f, names[k].y = y + 11.0f + 37.0f * float(k);
  }
}

void SkillMoveGroup::SetSlotFrames(std::int32_t slot, std::int32_t frame, std::int32_t total) {
  if (slot < 0 || slot > 3) return;
  // An empty slot holds 0 and becomes -1 here, which the next check drops.
  const std::int32_t entry = slotMap[slot] - 1;
  if (entry < 0 || entry >= count) return;
  Icon* icons[3] = {&bars[entry], &numbers[entry], &names[entry]};
  for (Icon* i : icons) {
    i->SetTimings(total, 0, total < 30 ? total : 30);
    i->SetFrame(frame);
  }
}

bool SkillMoveGroup::IsEntryPlaying(std::int32_t entry) const {
  return entry >= 0 && entry < count && bars[entry].IsPlaying();
}

bool SkillMoveGroup::IsAnyPlaying() const {
  for (std::int32_t k = 0; k < count; ++k)
    if (bars[k].IsPlaying()) return true;
  return false;
}

void SkillMoveGroup::DrawSlot(std::int32_t slot, bool fullBar) {
  if (slot < 0 || slot > 3) return;
  const std::int32_t entry = slotMap[slot] - 1;
  if (!IsEntryPlaying(entry)) return;
  // Set before the draw because OnFrame reads it: with fullBar the scale stays 1 whatever the
  // frame.
  bars[entry].sweep = !fullBar;
  bars[entry].Draw();
  numbers[entry].Draw();
  names[entry].Draw();
}

void SkillMoveGroup::Release() {
  // Goes through all four places and not just count, so rows left from an earlier, fuller load are
  // released as well.
  for (int k = 0; k < 4; ++k) {
    Icon* icons[3] = {&bars[k], &numbers[k], &names[k]};
    for (Icon* i : icons) {
      i->Rewind();
      i->Release();
    }
  }
}

// The mask folds any number onto a team, -1 onto 1 and 2 onto 0, so a caller that must tell "no
// side" apart has to check first.
SkillMoveGroup& Group(std::int32_t side) {
  static SkillMoveGroup groups[2];
  return groups[side & 1];
}

void SetSlotIdSource(SlotIdSource source) { g_slotIds = source; }

void Load() {
  Group(0).Load(0);
  Group(1).Load(1);
  // Before the notes' own listener, which clears the note on 193; a
  // listener already registered is not added twice.
  EVENTBUS_register(193, 4, &DekeListener);
  EVENTBUS_register(143, 12, &DekeListener);
  HUD_registerSkillSlotListener();
}

void Release() {
  Group(0).Release();
  Group(1).Release();
}

// Types 21 and 25 both give slot 0, and 24 and 28 both slot 3. The type does not tell the team;
// callers take that from values[0].
std::int32_t SlotOfType(std::int32_t type) {
  if (type >= 21 && type <= 28) return (type - 21) % 4;
  if (type == 29) return 4;
  return -1;
}

void SetFrames(const Indicator& e) {
  // A new indicator starts at frame 1, not 0: with a duration of 300, a remaining time of 300 or
  // 299 gives 1, and 200 gives 100.
  const std::int32_t frame = e.duration == e.remaining ? 1 : e.duration - e.remaining;
  const std::int32_t total = e.duration;
  const std::int32_t slot = SlotOfType(e.type);
  if (slot < 0) return;
  if (slot == 4) {
    const std::int32_t local = DekeLocalSide();
    if (local < 0) return;
    for (std::int32_t s = 0; s < 4; ++s) Group(local).SetSlotFrames(s, frame, total);
    return;
  }
  Group(std::int32_t(e.values[0])).SetSlotFrames(slot, frame, total);
}

void Draw(const Indicator& e) {
  const std::int32_t side = std::int32_t(e.values[0]) == 1 ? 1 : 0;
  SkillMoveGroup& g = Group(side);
  if (!g.IsAnyPlaying() || !RMHUD::IsShownToLocalUser(side)) return;
  const HudScreenBox& b = HUD_screenBox();
  const bool right = RMHUD::IsRightSide(side);
  g.SetPosition(right ? b.rightEdge - 298.0f : b.left + 28.0f, b.top + 47.0f);
  for (CoolTimeIcon& bar : g.bars) bar.rightSide = right;
  const std::int32_t slot = SlotOfType(e.type);
  if (slot >= 0 && slot < 4) {
    g.DrawSlot(slot, false);
  } else if (slot == 4) {
    const std::int32_t local = DekeLocalSide();
    if (local < 0) return;
    // DrawSlot skips slots that are empty or not playing, so all four can be asked for.
    for (std::int32_t s = 0; s < 4; ++s) Group(local).DrawSlot(s, true);
  }
}

void OnEvent(std::int32_t id, void* payload) {
  if (!payload || (id != 193 && id != 143)) return;
  std::int32_t side = 0;
  if (id == 143) {
    const Player* p = nullptr;
    // The payload of 143 starts with a player pointer, that of 193 with a 4-byte side; copying the
    // bytes asks nothing of the payload's alignment.
    std::memcpy(&p, payload, sizeof p);
    side = p && p->team ? p->team->index : 0;
  } else {
    std::memcpy(&side, payload, 4);
  }
  if (side != 0 && side != 1) return;
  // Read before the note is cleared below: while a slot from 0 to 3 is noted the bars keep their
  // fixed alpha, which a note cleared too early would take from them.
  const std::int32_t noted = HUD_notedSkillSlot(side);
  if (noted < 0 || noted > 3)
    for (CoolTimeIcon& bar : Group(side).bars) bar.ClearFixedAlpha();
  // The selection itself is the skill-slot notes'; a player's reset (143)
  // clears the note of his side as 193 does.
  if (id == 143) {
    HudSideFields fields{side};
    HUD_skillSlotListener(193, &fields);
  }
}

}  // namespace DekeIcons
