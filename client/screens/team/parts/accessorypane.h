#pragma once
// The accessory panes of the stand-alone team management screen: the
// interface the accessory screens call it through, the slot list ([31]),
// the catalogue's accessory records as the slots read them, the items the
// item pool holds on a player, and the 3D control's look made from the
// preview record.
#include "client/screens/team/parts/accessory.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class CItemPool;
class CShop;

// Children of the team management screen these panes stand in: the player
// management page, the owned special items' marks, the 3D preview, its
// frame and the accessory slots.
constexpr int kTmPlayerManagementPage = 13, kTmFirstItemMark = 15, kTmLastItemMark = 27;
constexpr int kTmPreview3D = 29, kTmPreviewFrame = 30, kTmAccessoryList = 31;
// The league context's server value naming the special item whose mark shows.
constexpr std::int32_t kSpecialItemFreeData = 1013;

// What an accessory screen asks of the team management screen.
class IAccessoryKindManagePane {
public:
    virtual ~IAccessoryKindManagePane() = default;
    virtual void EquipItem(SAccessoryItem const& item) = 0;
    virtual void PreviewItem(SAccessoryItem const& item) = 0;
    virtual void UnequipItem(SAccessoryItem const& item) = 0;
};

// Kinds 2, 4, 6 and 8 take two slots.
bool IsPairedAccessoryKind(int kind);

// The accessory record of a code as the slots read it: kind, model and
// variant from the accessory record, its first flag as the one-per-player
// mark, the product's name; a ceremony item (kind 11 with a ceremony
// animation) carries its model number as its ceremony code. Null when the
// catalogue holds no accessory record or no product for the code.
// Default looks are shown for the kinds the screens show (1-12, 14).
SAccessoryInfo const* FindShopAccessory(CShop const& shop, std::uint32_t code);
// The lookup over the process's shop catalogue.
AccessorySlotLookup ShopAccessorySlotLookup();

// The items the pool holds on the player (the serial is the record's
// second word), usable or not.
std::vector<SAccessoryItem> PlayerAccessories(CItemPool const& pool, std::uint32_t player);

// The 3D control's look: the preview record's models and variants (the
// colour values) on the team's kit.
S3DPlayerLook PreviewLook(SPreviewRecord const& record, std::int32_t teamId);

// One slot of the list: its item and the name it shows.
struct SAccessorySlotRow : CTRLDATA {
    SAccessoryItem item;
    std::u16string name;
    bool worn = false;
};

// [31]: one row per slot. A row shows the item's name (child 0) over its
// button (child 1, the slot click), checked while the item is worn.
// While feature switch 13 is off, a position list keeps its older layout:
// once per list, rows 10 and 13 exchange their vertical places and each of
// rows 0 to 11 away from the left edge moves 27 px down; row 13 is hidden
// whenever the switch is off.
constexpr int kAccessoryLayoutFeature = 13, kAccessoryOlderLayoutDrop = 27;
void AdjustAccessoryPositionRows(CPane* list, bool& adjusted);

class PAccessorlist : public TSelCtrl<SAccessorySlotRow> {
public:
    static constexpr int kRowName = 0, kRowButton = 1;
    void ShowSlots(CAccessorySlots const& slots, AccessorySlotLookup const& lookup);
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    bool LayoutAdjusted() const { return m_layoutAdjusted; }
    // The item of slot i; an empty one past the slots.
    SAccessoryItem SlotItem(int i) const;

private:
    bool m_layoutAdjusted = false;
};
