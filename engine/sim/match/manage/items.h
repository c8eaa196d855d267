#pragma once
// In-match items: up to four per team, set up by the client before the
// match. An attribute boost raises listed attributes of every squad player
// until its trigger has counted enough occurrences; an injury recovery heals
// the squad; a stamina refill restores it. The client hears when an item
// becomes active and when a boost runs out.
#include <cstddef>
#include <cstdint>

constexpr int kItemsPerTeam = 4;
constexpr int kItemAttributes = 10;

enum : std::int32_t { ITEM_BOOST = 0, ITEM_HEAL = 1, ITEM_STAMINA = 2 };
enum : std::int32_t { ITEM_READY = 1, ITEM_ACTIVE = 2, ITEM_SPENT = 3 };
// Triggers: 1 goal scored, 2 goal conceded, 3 red card, 4 yellow card,
// 5 injury, 6 a real-time second, 7 a presentation event.
enum : std::int32_t { ITEM_TRIGGER_SECOND = 6 };

struct ItemRecord {
  char name[128];
  std::int32_t type;
  std::int32_t trigger;
  std::int32_t state;
  std::int32_t counter;
  std::int32_t counterThreshold;
  std::int32_t attributes[kItemAttributes];  // -1 ends the list
  std::int32_t amounts[kItemAttributes];
  std::int32_t added[kItemAttributes * 30];   // [attribute * 30 + entry]
  std::int32_t stamp;
  char text[128];  // the client's
  std::uint8_t clientBytes[4];
  std::uint8_t nearlyDone;
  std::uint8_t padding[3];
};
// The record as the client's match record holds it.
static_assert(sizeof(ItemRecord) == 1568);
static_assert(offsetof(ItemRecord, type) == 128 && offsetof(ItemRecord, attributes) == 148 &&
              offsetof(ItemRecord, amounts) == 188 && offsetof(ItemRecord, added) == 228 &&
              offsetof(ItemRecord, stamp) == 1428 && offsetof(ItemRecord, nearlyDone) == 1564);

// The team's four item records (team outside 0..1: null).
ItemRecord* ITEM_list(std::int32_t team);
// The match's item HUD switch: while it is set the HUD's item notices run
// their course each frame, else only those already moving do. The HUD sets
// it when it loads notices for the match; the keyboard's HUD key flips it.
bool& ITEM_hudSwitch();
void ITEM_clearAll();
// The match set-up's item switch and its number of users, kept when the
// match is loaded: the HUD shows item notices only in a match with items,
// to a local user among them.
struct ItemSetup {
  bool enabled = false;
  std::int32_t userCount = 0;
};
ItemSetup& ITEM_setup();

// The client's item operations: activated (slot 0) and expired (slot 1).
class ItemCallbacks {
 public:
  virtual ~ItemCallbacks() = default;
  virtual void ItemActivated(std::int32_t team, const ItemRecord& item) = 0;
  virtual void ItemExpired(std::int32_t team, const ItemRecord& item) = 0;
};
// Null: nobody listens.
void ITEM_setCallbacks(ItemCallbacks* callbacks);

// False for a team outside 0..1 or an index outside 0..3, and unless the
// item is ready.
bool ITEM_activate(std::int32_t team, std::int32_t index);
std::int32_t ITEM_triggerCount(std::int32_t trigger, std::int32_t team);
bool ITEM_advance(ItemRecord* item, std::int32_t n);
bool ITEM_expire(std::int32_t team, std::int32_t index);

// The main loop's frame counter, stamped on activation and expiry.
std::int32_t ITEM_frameCounter();
