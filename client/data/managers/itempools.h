#pragma once
// The pools of items the server says the user owns: held items, items in
// use, items on players and the fellowship's items (CItemPool; the user's
// own pool and the shared pool make CUserItemPool), the received gifts and
// the equipped skill items.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/dpitem.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/criticalsection.h"
#include "client/data/static/sortkey.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CInPacket;

class CItemPool
{
public:
    CItemPool() = default;
    virtual ~CItemPool() = default;
    // Each read replaces one list: u16 count, then the records.
    void ReadItems(CInPacket& in);
    void ReadInventories(CInPacket& in);
    void ReadPlayerInventories(CInPacket& in);
    void ReadFellowshipInventories(CInPacket& in);

    // Updates the entry with the item's code, or adds one unless the pool
    // is full (false, logged).
    bool AddHeldItem(const OBUserItem& item);
    bool AddInventory(const OBUserInventory& entry);
    void SetFellowshipInventory(const OBFellowshipInventory& entry);
    // Updates, adds, or (when the new record no longer counts) removes
    // every entry of that player and code.
    void SetPlayerInventory(const OBUserPlayerInventory& entry);
    // Drops every player item of the player, or unbinds them (player 0).
    void RemovePlayerInventories(std::uint32_t player);
    void UnbindPlayerInventories(std::uint32_t player);
    // Whether a player item satisfies the test (under the pool's lock).
    bool HasPlayerInventoryIf(const std::function<bool(const OBUserPlayerInventory&)>& test) const;
    // The held item's amount; false when no held item has the code.
    bool SetHeldItemCount(std::uint32_t code, std::uint32_t count);
    // Drops the held item and the item in use with the code; false when
    // neither was there.
    bool RemoveItem(std::uint32_t code);

    OBUserInventory* FindInventory(std::uint32_t code) const;
    OBFellowshipInventory* FindFellowshipInventory(std::uint32_t code) const;
    OBUserPlayerInventory* FindPlayerInventory(std::uint32_t player, std::uint32_t code) const;
    // A usable, active accessory on the player that raises the stat.
    bool FindBoostingAccessory(std::uint32_t player, int stat, std::uint32_t& code) const;
    bool IsInventoryUsable(std::uint32_t code, std::int32_t amount) const;

    // The lowest slot number 0 to 254 no entry holds (100 when all are
    // held, 0 for an empty list); a new entry is refused when it is 100.
    static constexpr std::int16_t kFullSlot = 100;
    static constexpr std::int16_t kSlotSearchEnd = 255;
    template <class List>
    static std::int16_t LowestFreeSlot(const List& list);

    const ZList<OBUserItem>& Items() const { return m_items; }
    const ZList<OBUserInventory>& Inventories() const { return m_inventories; }
    const ZList<OBUserPlayerInventory>& PlayerInventories() const { return m_playerInventories; }
    const ZList<OBFellowshipInventory>& FellowshipInventories() const { return m_fellowshipInventories; }

private:
    ZList<OBUserItem> m_items;
    ZList<OBUserInventory> m_inventories;
    mutable CCriticalSectionOwner m_lock;
    ZList<OBUserPlayerInventory> m_playerInventories;
    ZList<OBFellowshipInventory> m_fellowshipInventories;
};

class CSharedItemPool : public CItemPool
{
};

// What the repurchase offer needs of the screens. The ui installs one at
// start-up; without one no offer is made (and the flags stay set).
class IRepurchaseHost
{
public:
    virtual ~IRepurchaseHost() = default;
    // When the topmost pane is a message box: keep `later` to run when it
    // closes, and true.
    virtual bool DeferBehindMessageBox(std::function<void()> later) = 0;
    // The current screen is a full screen or shows one.
    virtual bool FullScreenShown() = 0;
    // A product of the code is on sale.
    virtual bool IsItemSold(std::uint32_t code) = 0;
    // Adds the code to the repurchase popup on top, or opens one (with the
    // message and the cancel text) and adds it there.
    virtual void OfferRepurchase(std::uint32_t code, const std::u16string& message, const std::u16string& cancel) = 0;
};
void SetRepurchaseHost(IRepurchaseHost* host);
IRepurchaseHost* GetRepurchaseHost();
// Refills the main bar's item list (installed by the lobby; none: nothing).
void SetItemListRefill(void (*refill)());
// Runs the installed refill, for the screens that change the user's items.
void RefillMainBarItemList();

// What the daily allowances of an item read of the session: the PC room,
// the premium service and today's counters. The lobby installs the source;
// without one every allowance is 0.
struct SItemAllowanceFacts
{
    // In a PC room whose bonus of kind 8 is set, or feature switch 27 on.
    bool pcRoomQualifies = false;
    int pcRoomUsed = 0;        // today's PC-room uses of the item
    int premiumDays = 0;       // above 0: premium
    bool membership = false;   // holds a premium membership item
    int premiumGrade = 0;      // 0 gold, 1 silver, 2 bronze
    int itemCounter = 0;       // today's counted uses of the item
    int premiumItemUses = 0;   // today's premium uses of the item (the digits)
};
void SetItemAllowanceSource(SItemAllowanceFacts (*source)(std::uint32_t code));
// The facts of an item from the installed source (all empty without one).
SItemAllowanceFacts ItemAllowanceFactsOf(std::uint32_t code);

class CUserItemPool : public TAutoSingleton<CUserItemPool>
{
public:
    static constexpr std::int32_t kSharedType = 65;
    // The entry in use with the code, in the pool the catalogue type
    // chooses; null when the catalogue lacks the code.
    OBUserInventory* FindItem(std::uint32_t code) const;
    bool IsItemAvailable(std::uint32_t code, std::int32_t amount) const;
    // The pool an item belongs in.
    CItemPool* PoolFor(std::uint32_t code);
    // The own pool's four lists, then the shared pool's four.
    void ReadItems(CInPacket& in);

    // ---- the display lists (itemdisplay.cpp)
    // Rebuilds the three lists from the pools: the shared pool's items in
    // use and held items, then (unless sharedOnly) the own pool's, its
    // fellowship items of the user's own team (full members only) and its
    // player items. After a full rebuild the repurchase offer runs, or
    // waits behind an open message box.
    void Update(int sharedOnly);
    // Offers one flagged code whose product is on sale (440100 as 440300).
    void ShowExpiryNotice();
    // Note whether the record ends an item with the expiry notice, store it
    // and rebuild; a record whose product the catalogue lacks is dropped.
    void ApplyInventory(const OBUserInventory& entry);
    void ApplyPlayerInventory(const OBUserPlayerInventory& entry);
    void ApplyFellowshipInventory(const OBFellowshipInventory& entry);
    // Drop, or unbind from the player, every player item of the player (no
    // rebuild).
    void RemovePlayerItems(std::uint32_t player);
    void UnbindPlayerItems(std::uint32_t player);
    // Rebuilds and refills the main bar when a fellowship item of another
    // team than the user's own is held.
    void CheckFellowshipInventory();
    bool PlayerHasItem(std::uint32_t player, std::uint32_t code) const;
    bool PlayerWearsKind(std::uint32_t player, std::int32_t kind) const;

    // Walks over the lists, skipping rows that are not usable or are new
    // arrivals at `now` (the local time when null). The first operations
    // return the first passing row of the list; the next operations examine
    // rows from pos on, move pos past the one examined and return the first
    // that passes; null at the end. Category 0 takes every row, another
    // only rows whose category text contains it in decimal.
    OBDPItem* FirstItem(std::uint32_t category, const SYSTEMTIME* now = nullptr) const;
    OBDPItem* NextItem(OBDPItem*& pos, std::uint32_t category, const SYSTEMTIME* now = nullptr) const;
    OBDPItem* GetFirstUnboundPosition(const SYSTEMTIME* now = nullptr) const;
    OBDPItem* GetFirstItemPosition(const SYSTEMTIME* now = nullptr) const;
    OBDPItem* GetNextItem(OBDPItem*& pos, const SYSTEMTIME* now = nullptr) const;

    // Once per server entry (termAlarmPending): the own pool's term items
    // (isTermItem; the uniform and card term table when null) with days
    // left, soonest first when one has 1 to 3 days left (the result then
    // true), else in pool order (false). False and out unchanged when no
    // alarm is pending.
    bool GetExpiringItems(std::vector<OBUserInventory>& out, const SYSTEMTIME* now = nullptr,
                          bool (*isTermItem)(std::uint32_t) = nullptr);
    static constexpr int kAlarmDays = 3;

    // ---- daily usable counts (itemallowance.cpp)
    // Source 0 the PC-room allowance, 1 the premium allowance, 2 the owned
    // units; each at least 0, any other source 0.
    int GetUsableCountFrom(std::uint32_t code, int source) const;
    int GetUsableCount(std::uint32_t code) const;

    CSharedItemPool shared;
    CItemPool own;
    ZList<OBDPItem> allItems;
    ZList<OBDPItem> unboundItems; // without player items
    ZList<OBDPItem> wornItems;    // player items placed on a player
    // Item code to its notice flag (1: a repurchase offer is due).
    std::map<std::int32_t, std::int32_t> expiredCodes;
    int playerItemExpired = 0; // read and cleared by the team-management panel
    int termAlarmPending = 0;  // set on each server entry
    // Set when an accessory the pool did not hold arrives; the formation
    // screen's side panel marks it until the equipment popup opens.
    int newEquipment = 0;
    static constexpr std::int32_t kAccessoryKinds = 14;
};

// A received gift (kept whole as read); also the row record of the gift
// list, whose rows are the same gift when their ids are.
struct OBUserGift : CTRLDATA
{
    std::uint64_t id = 0;
    std::uint32_t productId = 0; // the catalogue's product, not an item code
    std::uint32_t count = 0;
    std::uint8_t raw1[30] = {};
    std::uint8_t state[4] = {}; // first character 'Y': taken
    std::uint8_t raw2[30] = {};
    std::uint8_t raw3[30] = {};
    std::uint8_t raw4[4] = {};
    std::uint32_t word1 = 0, word2 = 0;
    std::uint8_t raw5[42] = {};
    std::uint32_t word3 = 0;
    ZXStringW text1, text2;
    std::uint32_t word4 = 0;
    std::uint8_t expiry[30] = {}; // YYYYMMDDhhmmss, empty without expiry
    static constexpr std::uint32_t kMinWireSize = 206;
    void Read(CInPacket& in);
    char16_t StateChar() const { return static_cast<char16_t>(state[0] | (state[1] << 8)); }
    // The fixed character fields as texts (what precedes the first NUL):
    // the sent date (14 digits), the sender kind ('G' a manager, 'P' a
    // promotion, else the operator) and the sending manager's name.
    std::u16string SentDate() const;
    char16_t SenderKind() const { return static_cast<char16_t>(raw4[0] | (raw4[1] << 8)); }
    std::u16string SenderName() const;
    // The expiry text is not empty.
    bool HasExpiry() const;
    // Days left to take the gift at the server's time now: kNoExpiryDays
    // without an expiry, 0 when its product is not in the catalogue, else the
    // whole days to the expiry plus one. An expiry that is not a date of 14
    // digits counts as expired (0).
    int DaysLeft(const SYSTEMTIME& serverNow) const;
    int DaysLeft() const;
    static constexpr int kNoExpiryDays = 5000;
};

// Two gift rows are the same gift when their ids are (the two words after
// the list-row header).
inline bool TeamItemsEqual(const OBUserGift& a, const OBUserGift& b) { return a.id == b.id; }
inline bool SameRecord(const OBUserGift& a, const OBUserGift& b) { return TeamItemsEqual(a, b); }

class CGiftItemPool : public TAutoSingleton<CGiftItemPool>
{
public:
    void ReadGifts(CInPacket& in);
    void AppendGifts(CInPacket& in);
    OBUserGift* FindGift(std::uint64_t id) const;
    // Removes the gift; its product id, 0 when there is none.
    std::uint32_t TakeGift(std::uint64_t id);
    // A gift whose catalogue product is of the item code.
    bool HasGiftOfItem(std::uint32_t code) const;
    // The next gift from pos (null: the first) not taken and with a count;
    // null at the end.
    OBUserGift* NextGift(OBUserGift* pos) const;
    // Every gift in pool order, taken ones too, under the pool's lock.
    void VisitGifts(const std::function<void(const OBUserGift&)>& visit) const;

private:
    ZList<OBUserGift> m_gifts;
    mutable CCriticalSectionOwner m_lock;
};

class CSkillItemPool : public TAutoSingleton<CSkillItemPool>
{
public:
    void Read(CInPacket& in);
    std::int16_t FindPlace(std::uint32_t code) const;
    // The code equipped at the place, 0 when it is empty.
    std::uint32_t CodeAt(std::int16_t place) const;
    // Empties the place, then puts the code there when both are non-zero;
    // true when the place was taken.
    bool SetPlace(std::uint32_t code, std::int16_t place);
    void Put(std::uint32_t code, std::int16_t place);
    const ZList<OBSkillInventory>& Items() const { return m_items; }

private:
    ZList<OBSkillInventory> m_items;
    mutable CCriticalSectionOwner m_lock;
};

// The login reply's user item section (docs/protocol-notes.md): the two
// pools' lists, then the skill items.
void ReadUserItemSection(CInPacket& in, CUserItemPool& items, CSkillItemPool& skills);
