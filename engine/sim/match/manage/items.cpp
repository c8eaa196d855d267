// In-match items: activation, trigger counting, expiry.
#include "engine/sim/match/manage/items.h"

#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"

namespace {

// A zeroed record has the type ITEM_BOOST but a state of 0, not ITEM_READY, so an empty slot
// cannot be activated.
ItemRecord g_items[2][kItemsPerTeam];
ItemCallbacks* g_itemCallbacks = nullptr;

Player* PlayerOf(std::int32_t team, std::int32_t dataIndex) {
  return TEAM_findPlayerByDataIndex(&TEAM_getRecord(team), dataIndex);
}

// Adds the boost to every squad entry's base attributes (capped at 100,
// remembering what was added), or takes back what was added.
void ChangeBoost(std::int32_t team, ItemRecord& item, bool apply) {
  TEAM_DATA_T& d = TEAM_getData(team);
  const std::int32_t count = d.playerCount < kMaxSquad ? d.playerCount : kMaxSquad;
  for (int i = 0; i < count; ++i) {
    PLAYER_DATA_T& e = d.players[i];
    for (int j = 0; j < kItemAttributes && item.attributes[j] != -1; ++j) {
      const std::int32_t a = item.attributes[j];
      // Only -1 ends the list; another number outside the range is skipped and the rest still
      // counts.
      if (a < 0 || a >= kAttributeCount) continue;
      // The row is the place in the item's list, not the attribute's number: the second listed
      // attribute of entry 4 is at 1 * 30 + 4 = 34.
      std::int32_t& added = item.added[j * 30 + i];
      const std::int32_t v = e.baseAttributes[a];
      if (apply) {
        // A value of 95 leaves room for 5, so an amount of 10 adds 5; at 100 or above nothing is
        // added.
        const std::int32_t room = 100 - v > 0 ? 100 - v : 0;
        added = item.amounts[j] < room ? item.amounts[j] : room;
        e.baseAttributes[a] = std::int8_t(v + added);
      } else {
        // Takes off what was really added. Taking off the amount would leave the player at 95 + 5
        // - 10 = 90 instead of 95.
        e.baseAttributes[a] = std::int8_t(v - added);
        added = 0;
      }
    }
  }
  // The effective attributes are derived from the base ones, so they have to be worked out again
  // after either change.
  MomentumSystem::ReapplyTeam(team);
}

}  // namespace

ItemRecord* ITEM_list(std::int32_t team) { return team == 0 || team == 1 ? g_items[team] : nullptr; }

void ITEM_clearAll() { std::memset(g_items, 0, sizeof g_items); }

void ITEM_setCallbacks(ItemCallbacks* callbacks) { g_itemCallbacks = callbacks; }

bool ITEM_advance(ItemRecord* item, std::int32_t n) {
  item->counter += n;
  // The warning comes 10 counts early for real-time seconds and 1 early otherwise: a threshold of
  // 30 seconds sets nearlyDone at 20.
  const std::int32_t m = item->trigger == ITEM_TRIGGER_SECOND ? 10 : 1;
  item->nearlyDone = item->counterThreshold <= 0 || item->counter >= item->counterThreshold - m;
  return item->counter >= item->counterThreshold;
}

bool ITEM_activate(std::int32_t team, std::int32_t index) {
  // Called from user input through the back end: both arguments index the
  // records.
  if ((team != 0 && team != 1) || index < 0 || index >= kItemsPerTeam) return false;
  ItemRecord& item = g_items[team][index];
  if (item.state != ITEM_READY) return false;
  TEAM_DATA_T& d = TEAM_getData(team);
  const std::int32_t count = d.playerCount < kMaxSquad ? d.playerCount : kMaxSquad;
  switch (item.type) {
    case ITEM_BOOST: ChangeBoost(team, item, true); break;
    case ITEM_HEAL:
      // The injury service lifts each one (a winding through his stamina,
      // an injury with its fields), with injuries on and outside the
      // practice modes above 10.
      for (int i = 0; i < count; ++i)
        if (Player* p = PlayerOf(team, i)) INJURY_recover(p);
      item.trigger = ITEM_TRIGGER_SECOND;
      item.counterThreshold = 12;
      break;
    case ITEM_STAMINA:
      for (int i = 0; i < count; ++i) {
        if (Player* p = PlayerOf(team, i)) {
          p->stamina = 1.0f;
          p->staminaCap = 1.0f;
          d.players[i].condition = 0;
        }
      }
      item.trigger = ITEM_TRIGGER_SECOND;
      item.counterThreshold = 12;
      break;
    // An unknown type answers true but stays ready, with no stamp and no call to the client.
    default: return true;
  }
  item.stamp = ITEM_frameCounter();
  item.state = ITEM_ACTIVE;
  // Counts nothing, but sets nearlyDone at once when the threshold lies within the margin; the
  // result is unused, so expiry waits for the next count.
  ITEM_advance(&item, 0);
  if (g_itemCallbacks) g_itemCallbacks->ItemActivated(team, item);
  return true;
}

bool ITEM_expire(std::int32_t team, std::int32_t index) {
  if ((team != 0 && team != 1) || index < 0 || index >= kItemsPerTeam) return false;
  ItemRecord& item = g_items[team][index];
  // Only a boost has something to take back. The other types are ended in ITEM_triggerCount,
  // without a stamp or a call to the client.
  if (item.state != ITEM_ACTIVE || item.type != ITEM_BOOST) return false;
  item.state = ITEM_SPENT;
  item.stamp = ITEM_frameCounter();
  ChangeBoost(team, item, false);
  if (g_itemCallbacks) g_itemCallbacks->ItemExpired(team, item);
  return true;
}

std::int32_t ITEM_triggerCount(std::int32_t trigger, std::int32_t team) {
  if (team != 0 && team != 1) return 0;
  std::int32_t expired = 0;
  for (int i = 0; i < kItemsPerTeam; ++i) {
    ItemRecord& item = g_items[team][i];
    // A boost counts its own trigger alone. The other types count every call whatever its trigger
    // and are left out of the result when they end.
    if (item.type == ITEM_BOOST) {
      if (item.trigger != trigger || item.state != ITEM_ACTIVE || trigger == 0) continue;
      // Triggers 1 to 7 count towards the threshold; any other nonzero one ends a matching boost
      // at its first occurrence.
      if (trigger >= 1 && trigger <= 7) {
        if (ITEM_advance(&item, 1) && ITEM_expire(team, i)) ++expired;
      } else if (ITEM_expire(team, i)) {
        ++expired;
      }
    } else if (item.state == ITEM_ACTIVE && ITEM_advance(&item, 1)) {
      item.state = ITEM_SPENT;
    }
  }
  return expired;
}

void ITEM_trigger(std::int32_t trigger, std::int32_t team) { ITEM_triggerCount(trigger, team); }

std::int32_t ITEM_frameCounter() { return MATCH_data().frameCounter; }

ItemSetup& ITEM_setup() {
  static ItemSetup setup;
  return setup;
}

bool& ITEM_hudSwitch() {
  static bool on = false;
  return on;
}
