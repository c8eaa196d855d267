#pragma once
// The shop catalogue: the products, accessory bonuses, categories, packages,
// banners and recommendation lists the server sends as one compressed
// section, the copy of that section kept in "sdl.dat", and its CRC.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/useritems.h"
#include "client/net/packet.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CClientSocket;

// A shop product: its fixed block as the server sends it and its texts. The
// fields the client reads are copied out of the block when it is read; the
// owned-item rules read it as their catalogue entry (item code, texts, sale
// window and state, count-based flag, owner letter as the type, accessory
// kind as the equipment kind).
struct OBItemInfo : SItemCatalogueEntry
{
    static constexpr int kBlockBytes = 226;
    static constexpr int kUnsentText = 9; // the one slot the wire leaves out
    static constexpr int kPlaceOfUseText = 14; // the screen letters where it is used
    static constexpr int kQuantityAt = 142; // u32 units granted
    static constexpr int kOwnerAt = 92;     // u16 owner letter
    static constexpr int kAccessoryKindAt = 186; // u32 accessory kind

    std::int32_t key = 0; // the catalogue key (product)
    char16_t kind = 0;    // currency letter; 'M': never on sale
    ZXStringW name, iconName, iconName2;
    std::uint8_t block[kBlockBytes] = {};

    // The block's little-endian u32 at a byte offset; 0 past its end.
    std::uint32_t BlockU32(int at) const
    {
        if (at < 0 || at + 4 > kBlockBytes)
            return 0;
        return std::uint32_t(block[at]) | std::uint32_t(block[at + 1]) << 8 | std::uint32_t(block[at + 2]) << 16 |
               std::uint32_t(block[at + 3]) << 24;
    }

    // Where the item is used: the screen letters of text slot 14 (empty:
    // anywhere), as the text reader takes them.
    ZXStringW placeOfUse;
    // What the purchase and item-use answers read of a product beyond the
    // block's known fields. No block layout we know places them, so the
    // catalogue reader leaves them as they are (zero, empty); a catalogue
    // maker that knows them sets them.
    std::int32_t lpValue = 0; // LP granted with a purchase
    bool boxItem = false;     // opened through the box-use dialog
    ZXStringW useText;        // the notice its use shows
    // A fellowship buff item's number of matches and its duration in hours.
    std::int32_t buffMatches = 0;
    std::int32_t buffHours = 0;

    // The block, then texts 0 to 8 and 10 to 18.
    void Read(CInPacket& in);
    // The texts after a block already read.
    void ReadAfterBlock(const std::uint8_t* fixed, CInPacket& in);
    void Write(CSendPacket& out) const;
    // Texts 0 to 8, then 10 to 18: slot 9 is not on the wire and keeps its
    // value.
    void ReadTexts(CInPacket& in);
    void WriteTexts(CSendPacket& out) const;

    // A copy of text slot n; empty outside 0 to 18.
    ZXStringW GetTextSlot(int n) const;
    ZXStringW GetText1() const { return texts[1]; }
    ZXStringW GetText8() const { return texts[8]; }
    ZXStringW GetText14() const { return texts[14]; }
    // Slot 16, or slot 1 when slot 16 is empty.
    ZXStringW GetSummaryText() const;
    // "%d %s" through the string table: the price, then "캐쉬" for currency
    // 'C', "GP" for 'G' and "LP" for any other letter.
    ZXStringW GetPriceText() const;

    ZXStringW GetName() const { return name; }
    ZXStringW GetIconName() const { return iconName; }
    ZXStringW GetIconName2() const { return iconName2; }
    // On sale ('O', not kind 'M') and the server's now before the end.
    bool IsOnSale() const;
    bool IsOnSale(const SYSTEMTIME& serverNow) const;
    // On sale, and date (year not 0) less than 21 days after the start.
    bool IsNewArrival(const SYSTEMTIME& date) const;
    bool IsNewArrival(const SYSTEMTIME& date, const SYSTEMTIME& serverNow) const;
    static constexpr double kNewArrivalSeconds = 1814400; // 21 days
};

// Whether two products are the same record: the same fixed block byte for
// byte and the same texts.
bool ItemRecordsEqual(const OBItemInfo& a, const OBItemInfo& b);

// The stat bonus of an accessory item, as received; the owned-item rules'
// fields (kind, the 23 bonuses, the flags) are copied out when it is read.
struct OBAccessoryItemInfo : SAccessoryCatalogueEntry
{
    static constexpr int kValues = 34; // the first 23 follow the attribute block
    static constexpr int kKindValue = 2; // of the three u16: model, variant, kind
    std::uint32_t itemCode = 0;
    std::uint16_t values3[3] = {};
    bool limit = false; // the bonuses are caps
    std::int16_t values[kValues] = {};
    // Sets the rules' fields from the values as received.
    void DeriveEntry();
    bool operator==(const OBAccessoryItemInfo&) const = default;
};

struct OBItemCategoryInfo
{
    std::uint32_t id = 0;
    ZXStringW name;
    std::uint32_t parent = 0;
    std::uint32_t second = 0;
    std::uint8_t sort[4] = {}; // a u16 letter and two more bytes
    std::uint32_t values[4] = {};
    char16_t SortLetter() const { return static_cast<char16_t>(sort[0] | (sort[1] << 8)); }
    bool operator==(const OBItemCategoryInfo&) const = default;
};

struct OBItemByCategory
{
    std::uint32_t categoryId = 0;
    std::uint32_t productId = 0;
    std::uint32_t score = 0;
    std::uint32_t listed = 0; // 0: the rankings skip it
    std::uint32_t weight = 0;
    bool operator==(const OBItemByCategory&) const = default;
};

struct OBItemPackage
{
    std::uint32_t productId = 0;
    ZList<std::int32_t> products;
};

// A shop advertisement: u32; u32; string; u32; u32; two 16-byte dates; four
// u32; string.
struct OBADInfo
{
    std::uint32_t a = 0, b = 0;
    ZXStringW text;
    std::uint32_t c = 0, d = 0;
    SYSTEMTIME start {}, end {};
    std::uint32_t values[4] = {};
    ZXStringW link;
    void Read(CInPacket& in);
    bool operator==(const OBADInfo& o) const;
};

struct SShopRecommend
{
    std::uint32_t a = 0, b = 0;
    bool operator==(const SShopRecommend&) const = default;
};

using OBCategoryItems = ZMap<std::int32_t, OBItemByCategory, std::int32_t>;

// An entry of the product lists.
struct SProduct
{
    std::int32_t itemCode = 0;
    std::int32_t productId = 0;
    std::int32_t categoryId = 0;
    std::int32_t score = 0;
    std::int32_t weight = 0;
    SYSTEMTIME listed {};
};

// The fields of a product's block the queries read.
struct SProductFields
{
    static constexpr int kListedAt = 8, kCurrencyAt = 96, kLabelAt = 104, kLabelChars = 11, kPriorityAt = 126,
                         kDisplayOrderAt = 154, kKindAt = 162, kPriceAt = 174, kLevelLowAt = 190,
                         kLevelHighAt = 194, kReferenceAt = 206;
    // The price an item's own screens show and charge (the buy dialog, the
    // price text): the word at 126, which the catalogue's orderings read as
    // the priority. The word at 174 is what the product lists sum and sort
    // as their price.
    static constexpr int kItemPriceAt = 126;
    static std::int32_t I32(const OBItemInfo& p, int at);
    static char16_t Letter(const OBItemInfo& p, int at);
    static SYSTEMTIME Time(const OBItemInfo& p, int at);
    static bool HasLabel(const OBItemInfo& p);
    // The billing code: the label's wide text up to its first NUL.
    static std::u16string Label(const OBItemInfo& p);
    // Both bounds 1 to 999 and not exactly 1 and 999.
    static bool HasLevelBounds(const OBItemInfo& p);
    static constexpr char16_t kPackageKind = u'Y'; // item kind 89
    static bool IsPackage(const OBItemInfo& p) { return Letter(p, kKindAt) == kPackageKind; }
};

// The blocks of one catalogue.
struct SShopCatalogue
{
    SShopCatalogue();
    ZMap<std::int32_t, OBItemInfo, std::int32_t> m_items;
    ZMap<std::int32_t, OBAccessoryItemInfo, std::int32_t> m_accessories;
    ZMap<std::int32_t, OBItemCategoryInfo, std::int32_t> m_categories;
    ZMap<std::int32_t, OBCategoryItems, std::int32_t> m_itemsByCategory;
    ZMap<std::int32_t, OBItemPackage, std::int32_t> m_packages;
    ZList<OBADInfo> m_ads;
    std::vector<ZList<SShopRecommend>> m_recommendA;
    std::vector<ZList<SShopRecommend>> m_recommendB;
};

class CShop;

// The shop's products and accessory records as the owned-item rules'
// catalogue: its lookups, without a copy of the records.
class CShopItemCatalogue : public IItemCatalogue
{
public:
    explicit CShopItemCatalogue(const CShop& shop) : m_shop(shop) {}
    const SItemCatalogueEntry* FindItemInfo(std::uint32_t key) const override;
    const SItemCatalogueEntry* FindItemInfoByCode(std::uint32_t code) const override;
    const SAccessoryCatalogueEntry* FindAccessoryInfo(std::uint32_t code) const override;

private:
    const CShop& m_shop;
};

// The catalogue object. Every member below is guarded by the shop lock.
class CShop : public SShopCatalogue, public TAutoSingleton<CShop>
{
public:
    static constexpr std::uint16_t kBuyResultMessage = 85;
    static constexpr std::uint8_t kCatalogueKind = 0; // message 85's catalogue kind
    static constexpr std::uint16_t kCatalogueRequestMessage = 86;
    static constexpr char16_t kCacheFileName[] = u"sdl.dat";
    static constexpr std::uint32_t kFeedPiece = 1460; // the socket's piece size

    // Reads the CRC of the cache file in the user's data folder.
    CShop();
    // The same with another cache file (tests).
    explicit CShop(std::u16string cachePath);
    // Saves the catalogue once more unless none was taken during the run.
    ~CShop();

    // The flag byte, then the section (flag 0) or the cache file (flag set);
    // the product lists are rebuilt in either case and the shop becomes the
    // process's item catalogue (SetItemCatalogue).
    void OnCatalogue(CInPacket& in);
    const IItemCatalogue& GetItemCatalogueView() const { return m_itemCatalogue; }
    // The compressed section at the read position. Each block replaces its
    // map or list; a failure leaves the blocks read before it.
    void ReadCatalogue(CInPacket& in);
    // Writes the saved section to the file whole; false when it could not
    // (the old file then stays as it was).
    bool SaveCatalogueFile(const std::u16string& path);
    // With verifyOnly the CRC of the file's section, stored as the catalogue
    // CRC; otherwise the catalogue is rebuilt from the file. A missing or
    // damaged file gives 0 and leaves the catalogue as it was.
    std::uint32_t LoadCatalogueFile(const std::u16string& path, bool verifyOnly);
    // The CRC-32 of the saved section, its table and packed bytes (0 when
    // empty), stored as the catalogue CRC.
    std::uint32_t GetCatalogueCrc();
    std::uint32_t GetStoredCatalogueCrc() const { return m_catalogueCrc; }
    const std::u16string& GetCachePath() const { return m_cachePath; }

    // Rebuilds the derived product lists (shopqueries.cpp). The lock is
    // held only while the catalogue is copied and the lists published.
    void BuildProductLists();
    void BuildProductLists(const SYSTEMTIME& localNow, const SYSTEMTIME& serverNow);

    void AddItemInfo(const OBItemInfo& info);
    OBItemInfo* FindItemInfo(std::int32_t key) const;
    // Of the products of an item code, the on-sale one of lowest priority,
    // else the one of lowest priority; the first met wins a tie. Null when
    // the code is not in the catalogue.
    OBItemInfo* FindItemInfoByCode(std::int32_t code) const;
    OBItemInfo* FindItemInfoByCode(std::int32_t code, const SYSTEMTIME& serverNow) const;
    const OBAccessoryItemInfo* FindAccessoryInfo(std::int32_t itemCode) const;
    // The product of lowest priority whose reference value is value; null
    // for 0.
    OBItemInfo* FindItemInfoByReference(std::int32_t value) const;
    // The price; a package's is the sum of its products' (missing ones
    // count 0); 0 for an unknown product.
    std::int32_t GetProductPrice(std::int32_t productId) const;
    // The LP the item code grants: its product's LP value, for a package
    // (kind 'Y', 89) the sum over the products it holds; 0 when the code is
    // not in the catalogue.
    std::int32_t GetItemLP(std::int32_t itemCode) const;
    // Product ids of the code's labelled products (on sale with
    // onSaleOnly), by priority ascending.
    void ListProductsOfCode(ZArray<std::int32_t>& out, std::int32_t itemCode, bool onSaleOnly) const;
    void ListProductsOfCode(ZArray<std::int32_t>& out, std::int32_t itemCode, bool onSaleOnly,
                            const SYSTEMTIME& serverNow) const;
    const ZList<SShopRecommend>* GetRecommendList(int index, bool fromA) const;

    // List walks: a walk starts at its list's head and each call moves it
    // on; null at the end.
    std::int32_t* GetPCRoomCodesHead() const { return m_pcRoomCodes.GetHeadPosition(); }
    std::int32_t* GetBarCodesHead() const { return m_barCodes.GetHeadPosition(); }
    std::int32_t* GetOrderedCodesHead() const { return m_orderedCodes.GetHeadPosition(); }
    SProduct* GetFeaturedHead() const { return m_featured.GetHeadPosition(); }
    SProduct* GetBestSellersHead(int currency) const
    {
        return (currency == 0 ? m_cashBestSellers : m_lpBestSellers).GetHeadPosition();
    }
    OBItemInfo* FindItemInfoOfNode(const std::int32_t* node) const { return node ? FindItemInfoByCode(*node) : nullptr; }
    // The next accepted product: filter -1 new arrivals, 0 any, else those
    // whose ninth text holds filter in decimal. A non-empty text must then
    // be in its name or second text (lower-cased in nation 4), else null
    // without walking further.
    OBItemInfo* FindNextOrderedProductMatching(std::int32_t*& it, std::int32_t filter, const ZXStringW& text,
                                               int nation = -2) const;
    // Entries of the category (0: those whose category has no parent),
    // with the same text test.
    SProduct* FindNextFeaturedProduct(SProduct*& it, std::int32_t category, const ZXStringW& text,
                                      int nation = -2) const;
    // currency 0 cash, 1 LP; category 0 any.
    SProduct* FindNextBestSeller(SProduct*& it, int currency, std::int32_t category) const;

    // The derived lists.
    ZList<SProduct> m_cashBestSellers, m_lpBestSellers, m_featured;
    ZList<std::int32_t> m_orderedCodes, m_groupedCategories, m_pcRoomCodes, m_barCodes, m_recoveryCodes;
    SYSTEMTIME m_latestStart {};
    // Whether an item has a PC-room daily limit (null: none has).
    bool (*m_isPCRoomItem)(std::int32_t itemCode) = nullptr;

    std::recursive_mutex& GetLock() const { return m_lock; }

    // The compressed section as received.
    CSendPacket m_savedSection;

private:
    mutable std::recursive_mutex m_lock;
    CShopItemCatalogue m_itemCatalogue {*this};
    std::u16string m_cachePath;
    std::uint32_t m_catalogueCrc = 0;
};

// The equivalent items of message 87: entries of a group may stand in for
// each other.
struct OBItemEx
{
    std::uint32_t groupId = 0;
    std::uint32_t itemCode = 0;
};
class CItemExList : public TAutoSingleton<CItemExList>
{
public:
    static constexpr std::uint16_t kMessage = 87;
    // Empties the list, then u32 count and count x (u32 group, u32 code).
    void Read(CInPacket& in);
    // The first other entry of the code's group whose item the user owns.
    const OBItemEx* FindOwnedAlternative(std::uint32_t itemCode, bool (*owned)(std::uint32_t itemCode)) const;
    ZList<OBItemEx> m_items;
    mutable std::recursive_mutex m_lock;
};

// Reads the blocks of an opened (inflated) catalogue section into `into`,
// each emptied just before its block.
void ReadCatalogueBlocks(CInPacket& section, SShopCatalogue& into);
// The CRC-32 (initial value 0) of a section as framed: its compressed-
// section table and its packed bytes; 0 for an empty section.
std::uint32_t CatalogueSectionCrc(const CSendPacket& section);

// The cache file's path in the user's data folder.
std::u16string GetCatalogueCachePath();

// Message 85: the kind byte; kind 0 carries the catalogue, the other kinds
// answer purchases and go to the reader the item screens' layer installs
// (without one they are left unread).
int OnShopBuyResult(CInPacket& in);
using FShopPurchaseAnswer = int (*)(std::uint8_t kind, CInPacket& in);
// Null removes it.
void SetShopPurchaseAnswerHandler(FShopPurchaseAnswer handler);
void RegisterShopHandlers(CClientSocket& socket);
