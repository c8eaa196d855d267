#pragma once
// Accessory slots of the team management screen: the fourteen slots of
// the selected player (his worn items, tried-on copies, or the default
// look), the checks of equipping, trying on and taking off, the requests
// they send (89 kinds 5 and 6), the 3D preview record built from the slots
// and the special-item marks.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr int kAccessorySlots = 14;
// The default look of each slot.
extern std::uint32_t const kAccessoryDefaults[kAccessorySlots];
// The personal trainer and the ceremony kinds, which the worn limit skips.
constexpr int kAccessoryTrainerKind = 13, kAccessoryCeremonyKind = 11;
// Worn decorative items (neither ceremony nor personal trainer) a player
// may wear: the fourteen slots less those two kinds.
constexpr int kWornDecorativeLimit = 12;
constexpr std::uint8_t kItemPoolEquip = 5, kItemPoolUnequip = 6;
// The item-pool answers of an item used on a player or the team.
constexpr std::uint8_t kItemPoolUse = 7, kItemPoolUse2 = 15;
constexpr int kAccessoryPoolState = 5;

// What the slots read of an accessory's catalogue entry.
struct SAccessoryInfo {
    int kind = 0; // 1-based accessory kind
    bool paired = false;
    bool onePerPlayer = false;
    int ceremonyCode = 0; // 0 none
    bool display = true;  // shown as a default look
    std::int32_t model = 0;
    std::uint32_t colour = 0, base = 0;
    std::u16string name;
    // The product's text slot 1, its icon name, whether it is on sale and
    // used up by count, and its purchase and use level ranges.
    std::u16string text1, icon, priceText;
    bool onSale = true, countBased = false;
    // The product has a PC-room allowance; it is a main-bar usable or
    // recovery item (both name a tag in the kind pane for some users).
    bool pcRoomAllowance = false, membershipItem = false;
    std::uint32_t buyLevels[2] = {1, 999}, useLevels[2] = {1, 999};
};
using AccessorySlotLookup = std::function<SAccessoryInfo const*(std::uint32_t code)>;

// One slot's item (OBDPItem's fields the slots use).
struct SAccessoryItem {
    std::uint32_t code = 0, serial = 0;
    std::uint32_t owner = 0; // the player it is equipped on, 0 none
    int state = 0;           // 5 an accessory of the pool
    bool usable = true;      // the item pool still holds it usable
    bool operator==(SAccessoryItem const&) const = default;
};

// The first slot of a kind (k - 1); paired kinds use k - 1 and k.
inline int AccessoryFirstSlot(int kind) { return kind - 1; }

class CAccessorySlots {
public:
    void Reset();
    // The player's worn items, then the default look in every slot still
    // without one; `replace380100` stands in for the default 380100 while
    // its promotion runs.
    void Fill(std::vector<SAccessoryItem> const& worn, AccessorySlotLookup const& lookup,
              std::optional<std::uint32_t> replace380100 = std::nullopt);
    // Puts a display copy on (items 300100 and 300200 are ignored); the
    // refusal text when the player wears a one-per-player item already.
    std::u16string TryOn(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                         AccessorySlotLookup const& lookup);
    // A tried-on slot returns to its default; a paired item left in the
    // first slot of its pair while the second holds the same code moves over.
    void RemoveTried(int slot, AccessorySlotLookup const& lookup);
    std::array<SAccessoryItem, kAccessorySlots> const& Slots() const { return m_slots; }
    bool Equipped(int slot) const { return m_slots[static_cast<std::size_t>(slot)].owner != 0; }

private:
    void PutDefault(int slot, AccessorySlotLookup const& lookup, std::optional<std::uint32_t> replace380100);
    std::array<SAccessoryItem, kAccessorySlots> m_slots {};
    bool m_toggle = false;
    std::optional<std::uint32_t> m_replace;
};

// The equip checks. `worn` are the items the selected player wears now.
// An item without a catalogue entry is ignored (not ok, no text).
struct SEquipCheck {
    bool ok = false;
    std::u16string text;
};
// The equipment popup names the refusals the other way round from the team
// management screen: a second item of a one-position kind is "already
// wearing" the worn one, a second copy of a one-per-player item "can be
// worn only once" (both with the worn item's name).
enum class EEquipTexts { TeamScreen, Popup };
SEquipCheck CheckEquip(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                       AccessorySlotLookup const& lookup, EEquipTexts texts = EEquipTexts::TeamScreen);
// 89 kind 5: u8 5, u32 code, u32 player, u32 serial; empty (and the failure
// text) when the item has no code, is worn by someone, has no serial or no
// player is selected.
std::vector<std::uint8_t> BuildEquipBody(SAccessoryItem const& item, std::uint32_t player);
// 89 kind 6: u8 6, u32 code, u32 player, u32 serial; empty unless the item
// is equipped on the selected player.
std::vector<std::uint8_t> BuildUnequipBody(SAccessoryItem const& item, std::uint32_t player);
std::u16string EquipFailedText(std::u16string const& name);
// The refusal of a second copy of a one-per-player item, and of a second
// item where the worn one leaves no room.
std::u16string OnlyOnceText(std::u16string const& name);
std::u16string AlreadyWearingText(std::u16string const& name);
std::u16string UnequipFailedText(std::u16string const& name);

// EquipItem: the checks, then the request; `text` is the refusal or the
// failure text when nothing may be sent.
struct SEquipRequest {
    std::vector<std::uint8_t> body;
    std::u16string text;
};
SEquipRequest EquipItem(SAccessoryItem const& item, std::vector<SAccessoryItem> const& worn,
                        AccessorySlotLookup const& lookup, std::uint32_t player);
// A click on a slot: an item of the pool that is worn (has an owner) and
// still usable is taken off; any other item of the pool (a tried-on copy)
// goes back to the default look.
enum class EAccessorySlotClick { Nothing, Unequip, RemoveTried };
EAccessorySlotClick AccessorySlotClick(SAccessoryItem const& slot);

// The 3D control's record: the worn parts packed from the front (model,
// variant, item code), the goal ceremony the figure celebrates with (-1
// none) and whether he is the captain.
struct SPreviewRecord {
    std::int32_t models[kAccessorySlots];
    std::int32_t variants[kAccessorySlots];
    std::uint32_t codes[kAccessorySlots];
    std::int32_t ceremony = -1;
    std::uint32_t player = 0;
    bool captain = false;
    SPreviewRecord();
};
// The equipment popup's and the team screen's figures take only the pool's
// entries (owned or tried on) and leave the personal trainer out; the
// shop's try-on takes every position with a code.
enum class EPreviewSource { kShopTryOn, kPoolEntries };
SPreviewRecord BuildPreviewRecord(std::array<SAccessoryItem, kAccessorySlots> const& slots,
                                  AccessorySlotLookup const& lookup, std::uint32_t player, bool captain,
                                  EPreviewSource source);

// The mark index (0-11) of a special item code, -1 for others.
int SpecialItemMark(std::uint32_t code);
// The child that shows the special mark: 27 for the weekly leader board's
// leading team while server feature 35 is on; otherwise 15 + the mark of
// the code the league context names (server value 1013) when the user
// holds a usable one; -1 for none.
int SpecialMarkChild(bool feature35, bool weeklyLeader, std::uint32_t value1013, bool holdsUsable);
