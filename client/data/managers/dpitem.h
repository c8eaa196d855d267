#pragma once
// The displayed item: one row of an item list. It wraps a catalogue product,
// a shop list entry or one of the four owned records, tagged by its kind,
// so that one list shows products and owned items side by side; and the
// operations the item rows read, chosen by that kind.
#include "client/data/managers/shop.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>

struct OBDPItem : CTRLDATA
{
    enum EKind : int
    {
        kProduct = 0,   // a catalogue product: info
        kShopEntry = 1, // a shop screen's list entry: shopEntry, and info of the product it names
        kHeld = 2,      // a held product: held
        kInUse = 3,     // an item in use: used
        kFellowship = 4, // a fellowship item: fellowship
        kPlayer = 5,    // an item bound to a player: player
    };
    static constexpr std::size_t kShopEntryBytes = 20;

    // Negative: an empty row (the padding rows of a last page).
    int kind = -1;
    OBItemInfo info;
    std::uint8_t shopEntry[kShopEntryBytes] = {};
    OBUserItem held;
    OBUserInventory used;
    OBUserPlayerInventory player;
    OBFellowshipInventory fellowship;

    OBDPItem() = default;
    explicit OBDPItem(const OBItemInfo& product);
    // The entry's second u32 names the product, copied from the shop (the
    // process's when none is given); the info stays empty when it lacks it.
    explicit OBDPItem(const std::uint8_t (&entry)[kShopEntryBytes], const CShop* shop = nullptr);
    explicit OBDPItem(const OBUserItem& entry);
    explicit OBDPItem(const OBUserInventory& entry);
    explicit OBDPItem(const OBFellowshipInventory& entry);
    explicit OBDPItem(const OBUserPlayerInventory& entry);

    std::uint32_t ShopEntryProduct() const;
    // The row's item code; 0 for an empty row, an unknown kind, or a held
    // product the catalogue lacks.
    std::uint32_t GetItemCode() const;

    // The catalogue record behind the row (null when the catalogue lacks
    // it, for empty rows and unknown kinds).
    const SItemCatalogueEntry* Product() const;

    // Empty rows and unknown kinds count as on sale; an owned entry whose
    // product the catalogue lacks does not.
    bool IsOnSale(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetIconName() const;
    ZXStringW GetPriceOrPeriodText(const SYSTEMTIME* now = nullptr) const;
    std::int32_t GetPriceOrRemaining(const SYSTEMTIME* now = nullptr) const;
    bool IsUsable(const SYSTEMTIME* now = nullptr) const;
    // The product's category text (the decimal numbers of the tabs that list
    // it); "" for empty rows and unknown kinds.
    ZXStringW GetCategoryText() const;
    // Only products (kinds 0 and 1) can be new arrivals.
    bool IsNewArrivalAt(const SYSTEMTIME& now) const;

    // The fields that tell two rows apart (the selection lists keep their
    // selection across a redraw by it).
    bool operator==(const OBDPItem& o) const;
};
inline bool SameRecord(const OBDPItem& a, const OBDPItem& b) { return a == b; }

// A displayed item with the two integers the inventory rows read.
struct OBDPItemEx : OBDPItem
{
    std::int32_t displayMode = 0;   // chosen by the list that builds the row
    std::int32_t remainingTime = 0; // non-zero: the row shows the time left

    OBDPItemEx() = default;
    OBDPItemEx(const OBItemInfo& product, std::int32_t mode) : OBDPItem(product), displayMode(mode) {}
    OBDPItemEx(const OBDPItem& item, std::int32_t remaining) : OBDPItem(item), remainingTime(remaining) {}
};
