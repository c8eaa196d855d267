#pragma once
// Records of the items the user owns, kept byte for byte as the server
// sends them: held items, items in use, items attached to a player and the
// fellowship's items; their readers, the usability test and the texts the
// item lists show. Texts come from the item's catalogue entry, found
// through an item catalogue (the shop's, or a test's own).
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <cstring>

class CInPacket;

// What the owned-item rules read of a catalogue product. The shop's product
// record (OBItemInfo) is one, filled when the catalogue is read.
struct SItemCatalogueEntry
{
    static constexpr int kTexts = 19;
    std::int32_t itemCode = 0;
    std::int32_t type = 0; // the owner letter; 65 ('A'): an item of the shared pool
    // By text slot: 0 the name, 5 the icon file name, 8 the category text
    // (the decimal category numbers of the my-items tabs and shop lists that
    // list the product), 10 the count unit; 1 and 14 are passed on.
    ZXStringW texts[kTexts];
    static constexpr int kCategoryText = 8;
    SYSTEMTIME saleStart {};
    SYSTEMTIME saleEnd {};
    char16_t saleState = 0;
    bool countBased = false; // used up by count; otherwise runs out in time
    std::int32_t equipmentKind = 0; // the accessory kind, 0 for other items
    // Not in any block layout we know: the catalogue reader leaves them 0
    // and empty.
    std::int32_t periodValue = 0;
    std::int32_t durationHours = 0;
    ZXStringW hourUnit; // the hour-unit text of a count-based product
    // Also in no block layout we know: whether running out of it offers a
    // repurchase.
    bool expiryNotice = false;
};

// A worn accessory's catalogue record; the shop's accessory record
// (OBAccessoryItemInfo) is one.
struct SAccessoryCatalogueEntry
{
    static constexpr int kStats = 23;
    bool active = false; // the record's first flag (the raise flag) is set
    // The kind whose wearing the static player record marks (shoes).
    static constexpr std::int32_t kMarkedKind = 14;
    std::int32_t kind = 0;
    // The record's first u16 (the model number); quick equip orders the
    // items whose value is 13 by item code instead of by bonus.
    std::int32_t firstValue = 0;
    std::int32_t bonus[kStats] = {};
    bool raise = false; // the bonuses are floors
    bool operator==(const SAccessoryCatalogueEntry&) const = default;
};

// The catalogue lookups the owned-item rules need.
class IItemCatalogue
{
public:
    virtual ~IItemCatalogue() = default;
    virtual const SItemCatalogueEntry* FindItemInfo(std::uint32_t code) const = 0;
    virtual const SItemCatalogueEntry* FindItemInfoByCode(std::uint32_t code) const = 0;
    virtual const SAccessoryCatalogueEntry* FindAccessoryInfo(std::uint32_t code) const = 0;
};
// The process's catalogue: the shop's once it has read a catalogue (null
// before); a test sets its own.
IItemCatalogue* GetItemCatalogue();
void SetItemCatalogue(IItemCatalogue* catalogue);
// The process's catalogue entry of a product key or of an item code; null
// without a catalogue or an entry.
const SItemCatalogueEntry* CatalogueEntryOfKey(std::uint32_t key);
const SItemCatalogueEntry* CatalogueEntryOfCode(std::uint32_t code);

// Whether an owned item still counts: not expired (against now) and, for a
// count-based item, an amount above 0 that the count covers.
bool IsItemUsable(std::int32_t count, const SYSTEMTIME& expiry, bool countBased, std::int32_t amount,
                  const SYSTEMTIME& now);
// The current server time, or *now when given.
SYSTEMTIME NowOr(const SYSTEMTIME* now);

// A raw record of N bytes with little-endian field access.
template <std::size_t N>
struct SRawRecord
{
    std::uint8_t bytes[N] = {};
    template <class T>
    T Get(std::size_t at) const
    {
        T v;
        std::memcpy(&v, bytes + at, sizeof v);
        return v;
    }
    template <class T>
    void Set(std::size_t at, T v)
    {
        std::memcpy(bytes + at, &v, sizeof v);
    }
    SYSTEMTIME Time(std::size_t at) const { return Get<SYSTEMTIME>(at); }
};

// A held item (12 bytes): slot at 0, item code at 4, the amount at 8.
struct OBUserItem : SRawRecord<12>
{
    static constexpr std::uint32_t kSize = 12;
    std::int16_t Slot() const { return Get<std::int16_t>(0); }
    std::uint32_t ItemCode() const { return Get<std::uint32_t>(4); }
    std::uint32_t Value() const { return Get<std::uint32_t>(8); }
    // The catalogue's texts (all empty without a catalogue entry): name,
    // icon, texts 1, 8 and 14, and "amount unit".
    ZXStringW GetName() const;
    ZXStringW GetIconName() const;
    ZXStringW GetText(int index) const;
    ZXStringW GetAmountText() const;
};

// An item in use (44 bytes): slot at 0, item code at 4, a time at 8, the
// expiry at 24, the remaining count at 40.
struct OBUserInventory : SRawRecord<44>
{
    static constexpr std::uint32_t kSize = 44;
    void Read(CInPacket& in);
    void Init() { *this = OBUserInventory {}; }
    std::int16_t Slot() const { return Get<std::int16_t>(0); }
    std::uint32_t ItemCode() const { return Get<std::uint32_t>(4); }
    SYSTEMTIME Expiry() const { return Time(24); }
    std::int32_t Count() const { return Get<std::int32_t>(40); }
    bool IsUsable(std::int32_t amount, const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetName() const;
    ZXStringW GetIconName() const;
    bool IsSaleStateO() const;
    std::int32_t GetRemainingDays(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetAmountText(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetRemainingTimeText(const SYSTEMTIME* now = nullptr) const;
};

// An item attached to a player (64 bytes): player number at 0, a word at
// 4, item code at 8, the expiry at 28, the remaining count at 60.
struct OBUserPlayerInventory : SRawRecord<64>
{
    static constexpr std::uint32_t kSize = 64;
    void Read(CInPacket& in);
    void Init() { *this = OBUserPlayerInventory {}; }
    std::uint32_t PlayerNumber() const { return Get<std::uint32_t>(0); }
    std::uint32_t Word() const { return Get<std::uint32_t>(4); }
    std::uint32_t ItemCode() const { return Get<std::uint32_t>(8); }
    SYSTEMTIME Expiry() const { return Time(28); }
    std::int32_t Count() const { return Get<std::int32_t>(60); }
    bool IsSame(const OBUserPlayerInventory& o) const;
    bool IsUsable(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetName() const;
    ZXStringW GetIconName() const;
    ZXStringW GetText(int index) const;
    std::int32_t GetEquipmentKind() const;
    std::int32_t GetRemainingValue(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetAmountText(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetRemainingTimeText(const SYSTEMTIME* now = nullptr) const;
};

// Whether an item the user holds for a player still counts: its product is
// in the catalogue and, by that product, it has not run out (period) and
// has a use left (count-based).
bool IsPlayerItemValid(const OBUserPlayerInventory& item, const SYSTEMTIME* now = nullptr);

// A fellowship item (64 bytes): item code at 16, total count at 20, used
// count at 28, the expiry at 48.
struct OBFellowshipInventory : SRawRecord<64>
{
    static constexpr std::uint32_t kSize = 64;
    void Init() { *this = OBFellowshipInventory {}; }
    std::uint32_t ItemCode() const { return Get<std::uint32_t>(16); }
    std::int32_t Total() const { return Get<std::int32_t>(20); }
    std::int32_t Used() const { return Get<std::int32_t>(28); }
    // When the item was put to use (the 16 bytes before the expiry).
    SYSTEMTIME Start() const { return Time(32); }
    SYSTEMTIME Expiry() const { return Time(48); }
    bool IsUsable(const SYSTEMTIME* now = nullptr) const;
    ZXStringW GetRemainingTimeText(const SYSTEMTIME* now = nullptr) const;
};

// A skill item (8 bytes): item code at 0, place at 4.
struct OBSkillInventory : SRawRecord<8>
{
    static constexpr std::uint32_t kSize = 8;
    std::uint32_t ItemCode() const { return Get<std::uint32_t>(0); }
    std::int16_t Place() const { return Get<std::int16_t>(4); }
};

static_assert(sizeof(OBUserItem) == 12 && sizeof(OBUserInventory) == 44 && sizeof(OBUserPlayerInventory) == 64 &&
              sizeof(OBFellowshipInventory) == 64 && sizeof(OBSkillInventory) == 8);

// 460110 to 460160 in steps of 10.
bool IsItemCode4601Group(std::uint32_t code);
// The in-use items the lists treat apart.
bool IsListedCodeInUse(const OBUserInventory& item);
