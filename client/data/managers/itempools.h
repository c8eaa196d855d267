#pragma once
// The pools of items the server says the user owns: held items, items in
// use, items on players and the fellowship's items (CItemPool; the user's
// own pool and the shared pool make CUserItemPool), the received gifts and
// the equipped skill items.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/criticalsection.h"
#include "client/data/static/sortkey.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>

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

    CSharedItemPool shared;
    CItemPool own;
};

// A received gift (kept whole as read); also the row record of the gift
// list, whose rows are the same gift when their ids are.
struct OBUserGift : CTRLDATA
{
    std::uint64_t id = 0;
    std::uint32_t itemCode = 0;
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
    // without an expiry, 0 when its item is not in the catalogue, else the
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
    // Removes the gift; its item code, 0 when there is none.
    std::uint32_t TakeGift(std::uint64_t id);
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
