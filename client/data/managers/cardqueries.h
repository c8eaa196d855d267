#pragma once
// Queries over the user's cards that read the static data and the shop
// catalogue: limited cards, the strengthening item codes of a pair of
// cards, the black-card selection, the recycle order, the card lists'
// column values; and the card screens' own small singletons.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/rules/card.h"
#include "client/data/managers/listvalue.h"
#include "client/data/static/criticalsection.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class CInPacket;
class CShop;
class COBPermanentData;
class CAuctionStdPrice;

// The player's card is barred from use n by the limited-card table.
bool IsLimitedCard(std::int32_t playerId, int use, const COBPermanentData* data = nullptr);

// The protection coupons of a player class and the higher card grade of a
// strengthening, in the order they are offered (the catalogue unchecked).
std::vector<std::int32_t> GetProtectionCouponCodes(std::int32_t playerClass, std::uint32_t grade);
// Item codes of the strengthening items that apply to the two cards (both
// of one player), those the catalogue sells; gives their count.
int GetStrengthenItemCodes(CCardPool& pool, ZList<std::int32_t>& out, std::uint32_t id1, std::uint32_t serial1,
                           std::uint32_t id2, std::uint32_t serial2, const CShop* shop = nullptr,
                           const COBPermanentData* data = nullptr);
int GetStrengthenExtraCodes(CCardPool& pool, ZList<std::int32_t>& out, std::uint32_t id1, std::uint32_t serial1,
                            std::uint32_t id2, std::uint32_t serial2, const CShop* shop = nullptr,
                            const COBPermanentData* data = nullptr);

// The players chosen for a black card: a pool kind, the player classes it
// allows and the chosen ids in the order chosen.
class CBlackCardPool
{
public:
    // Result codes of AddPlayer, RemovePlayer and ValidateSelection.
    enum : int
    {
        kOk = 0,
        kEmpty = 1,
        kFull = 2,
        kTooFew = 3,
        kRepeated = 4,
        kRefused = 5,
    };
    CBlackCardPool(int kind, std::initializer_list<std::int32_t> allowedClasses,
                   const COBPermanentData* data = nullptr);
    // The classes the card type allows (sBlackCardType).
    explicit CBlackCardPool(int kind, const COBPermanentData* data = nullptr);
    // 40 for kind 1, 30 for any other.
    int Capacity() const { return m_kind == 1 ? 40 : 30; }
    // A u32 count and that many ids, taken unchecked; a count beyond the
    // message's bytes reads the ids that are there.
    void ReadSelection(CInPacket& in);
    int AddPlayer(std::int32_t playerId);
    int ValidateSelection();
    // Removes the last occurrence: 0, or 5 when the id is not chosen.
    int RemovePlayer(std::int32_t playerId);
    void CopySelection(ZList<std::int32_t>& out);

private:
    const COBPermanentData* Data() const;
    int m_kind;
    std::vector<std::int32_t> m_allowed;
    const COBPermanentData* m_data;
    CCriticalSectionOwner m_lock;
    ZList<std::int32_t> m_chosen;
};

// The recycle screen's order of player classes (10 and 11 draw 3 or 4 at
// random on every call; unknown classes 0).
int GetRecycleOrderKey(std::int32_t playerClass);
// key(a) - key(b); 0 when either player is unknown.
int CompareRecycleOrder(std::int32_t a, std::int32_t b, const COBPermanentData* data = nullptr);

// The card conversion and card recycle screens' state.
class CCardConvert : public TAutoSingleton<CCardConvert>
{
public:
    CCardConvert();
    CCriticalSectionOwner m_lock;
    SYSTEMTIME m_created {};
    std::uint32_t m_value = 0;
};
class CCardRecycle : public TAutoSingleton<CCardRecycle>
{
public:
    CCardRecycle();
    CCriticalSectionOwner m_lock;
    SYSTEMTIME m_created {};
    std::uint32_t m_values[2] = {};
};

// A card list row and the value one of its columns sorts and shows.
struct SCardListRow
{
    std::int32_t playerId = 0;
    std::uint32_t grade = 0;
    std::uint32_t cardId = 0, cardSerial = 0;
};
using SCardListValue = SListValue;
// Columns 1 to 8 (in-use flag, grade rank, preferred position, family
// name, stat sum, standard price, remaining games, team name); any other
// column, or a player without base block, the number 0.
SCardListValue GetCardListValue(const SCardListRow& row, int column, CCardPool* pool = nullptr,
                                CAuctionStdPrice* prices = nullptr, const COBPermanentData* data = nullptr);

// A row of the list of national players a uniform card is chosen from.
struct SNationalPlayerListItem
{
    std::uint32_t playerId = 0;
    std::uint32_t teamId = 0;
    // The position code of the player's block under the team.
    std::int16_t position = 0;
    // The display name with the card-kind icon.
    ZXStringW name;
    // The stat total of that block, not reduced.
    std::uint32_t statTotal = 0;
    // 2 the position code, 3 the family name (the local script's when the
    // player has one), 4 the stat total; else the empty text.
    SCardListValue GetColumnValue(int column, const COBPermanentData* data = nullptr) const;
};
