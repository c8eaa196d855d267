#include "client/data/managers/cardqueries.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/names.h"
#include "client/data/managers/questioncard.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <algorithm>

namespace {

const COBPermanentData* DataOr(const COBPermanentData* data)
{
    return data ? data : COBPermanentData::Published();
}

// The higher grade of the two cards and the player's class; false (the
// list stays empty) when a card is missing, the players differ or the
// player is unknown.
bool StrengthenPair(CCardPool& pool, std::uint32_t id1, std::uint32_t serial1, std::uint32_t id2,
                    std::uint32_t serial2, const COBPermanentData* data, std::uint32_t& grade, std::int32_t& cls)
{
    SCard a, b;
    if (!pool.FindCard(id1, serial1, a) || !pool.FindCard(id2, serial2, b) || a.playerId != b.playerId)
        return false;
    const OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(a.playerId)) : nullptr;
    if (!p)
        return false;
    grade = std::max(a.grade, b.grade);
    cls = p->playerClass;
    return true;
}

} // namespace

std::vector<std::int32_t> GetProtectionCouponCodes(std::int32_t playerClass, std::uint32_t g)
{
    std::vector<std::int32_t> codes;
    if (playerClass == 0 || playerClass == 3)
        codes = g < 4 ? std::vector<std::int32_t> {440300, 440600, 440100, 440800}
                      : g <= 5 ? std::vector<std::int32_t> {440600, 440800} : std::vector<std::int32_t> {};
    else if (playerClass == 2)
        codes = g < 4 ? std::vector<std::int32_t> {440700, 440900, 440710}
                      : g <= 5 ? std::vector<std::int32_t> {440710} : std::vector<std::int32_t> {};
    else if (playerClass == 10 || playerClass == 11)
        codes = g < 4 ? std::vector<std::int32_t> {440910, 440920}
                      : g <= 5 ? std::vector<std::int32_t> {440920} : std::vector<std::int32_t> {};
    return codes;
}

bool IsLimitedCard(std::int32_t playerId, int use, const COBPermanentData* data)
{
    data = DataOr(data);
    return data && data->IsLimitedCard(playerId, use);
}

int GetStrengthenItemCodes(CCardPool& pool, ZList<std::int32_t>& out, std::uint32_t id1, std::uint32_t serial1,
                           std::uint32_t id2, std::uint32_t serial2, const CShop* shop, const COBPermanentData* data)
{
    out.RemoveAll();
    std::uint32_t g = 0;
    std::int32_t cls = 0;
    if (!StrengthenPair(pool, id1, serial1, id2, serial2, DataOr(data), g, cls))
        return 0;
    if (!shop)
        shop = CShop::GetInstance();
    const std::vector<std::int32_t> codes = GetProtectionCouponCodes(cls, g);
    for (std::int32_t code : codes)
        if (shop->FindItemInfoByCode(code))
            out.AddTail(code);
    return out.GetCount();
}

int GetStrengthenExtraCodes(CCardPool& pool, ZList<std::int32_t>& out, std::uint32_t id1, std::uint32_t serial1,
                            std::uint32_t id2, std::uint32_t serial2, const CShop* shop, const COBPermanentData* data)
{
    out.RemoveAll();
    std::uint32_t g = 0;
    std::int32_t cls = 0;
    if (!StrengthenPair(pool, id1, serial1, id2, serial2, DataOr(data), g, cls) || cls != 0)
        return 0;
    if (!shop)
        shop = CShop::GetInstance();
    // Each code is offered when the catalogue has a product under the key
    // beside it.
    struct SExtra
    {
        std::int32_t code, key;
        std::uint32_t below; // tried while the grade is below this
    };
    static constexpr SExtra kExtras[] = {{441000, 441001, 3}, {441100, 441101, 5}, {441200, 441201, 7}};
    for (const SExtra& e : kExtras)
        if (g < e.below && shop->FindItemInfo(e.key))
            out.AddTail(e.code);
    return out.GetCount();
}

// ---------------------------------------------------------------------------
// Black cards

CBlackCardPool::CBlackCardPool(int kind, std::initializer_list<std::int32_t> allowedClasses,
                               const COBPermanentData* data)
    : m_kind(kind), m_allowed(allowedClasses), m_data(data)
{
}

CBlackCardPool::CBlackCardPool(int kind, const COBPermanentData* data)
    : m_kind(kind), m_allowed(sBlackCardType::KindsOf(kind)), m_data(data)
{
}

const COBPermanentData* CBlackCardPool::Data() const { return DataOr(m_data); }

void CBlackCardPool::ReadSelection(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    m_chosen.RemoveAll();
    // A count beyond the ids the message carries reads those it does carry.
    const std::uint32_t count = in.ReadU32();
    const std::uint32_t n = std::min(count, in.GetRemaining() / 4);
    for (std::uint32_t i = 0; i < n; ++i)
        m_chosen.AddTail(static_cast<std::int32_t>(in.ReadU32()));
}

int CBlackCardPool::AddPlayer(std::int32_t playerId)
{
    CCriticalSectionScope lock(m_lock);
    if (m_chosen.GetCount() >= Capacity())
        return kFull;
    if (playerId <= 0 || IsLimitedCard(playerId, 1, Data()))
        return kRefused;
    if (m_chosen.Find(playerId))
        return kRepeated;
    const COBPermanentData* data = Data();
    const OBPlayer* p = data ? data->FindPlayer(playerId) : nullptr;
    if (!p || std::find(m_allowed.begin(), m_allowed.end(), p->playerClass) == m_allowed.end())
        return kRefused;
    m_chosen.AddTail(playerId);
    return kOk;
}

int CBlackCardPool::ValidateSelection()
{
    CCriticalSectionScope lock(m_lock);
    const int n = m_chosen.GetCount();
    if (n == 0)
        return kEmpty;
    if (n < Capacity())
        return kTooFew;
    if (n > Capacity())
        return kFull;
    std::vector<std::int32_t> ids;
    for (std::int32_t id : m_chosen)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end() ? kRepeated : kOk;
}

int CBlackCardPool::RemovePlayer(std::int32_t playerId)
{
    CCriticalSectionScope lock(m_lock);
    std::int32_t* last = nullptr;
    for (std::int32_t* at = m_chosen.GetHeadPosition(); at;) {
        std::int32_t* cur = m_chosen.GetNext(at);
        if (*cur == playerId)
            last = cur;
    }
    if (!last)
        return kRefused;
    m_chosen.RemoveAt(last);
    return kOk;
}

void CBlackCardPool::CopySelection(ZList<std::int32_t>& out)
{
    CCriticalSectionScope lock(m_lock);
    out.Assign(m_chosen);
}

// ---------------------------------------------------------------------------
// Recycling

int GetRecycleOrderKey(std::int32_t playerClass)
{
    switch (playerClass) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 6;
    case 4:
        return 5;
    case 10:
    case 11:
        return RandomInRange(2, 3);
    default:
        return 0;
    }
}

int CompareRecycleOrder(std::int32_t a, std::int32_t b, const COBPermanentData* data)
{
    data = DataOr(data);
    const OBPlayer* pa = data ? data->FindPlayer(a) : nullptr;
    const OBPlayer* pb = data ? data->FindPlayer(b) : nullptr;
    if (!pa || !pb)
        return 0;
    return GetRecycleOrderKey(pa->playerClass) - GetRecycleOrderKey(pb->playerClass);
}

CCardConvert::CCardConvert() { GetLocalTime(&m_created); }

CCardRecycle::CCardRecycle() { GetLocalTime(&m_created); }

// ---------------------------------------------------------------------------
// List values

namespace {
SListValue Number(std::int32_t v) { return SListValue::Number(v); }
SListValue Text(ZXStringW t) { return SListValue::Text(std::move(t)); }
} // namespace

SCardListValue GetCardListValue(const SCardListRow& row, int column, CCardPool* pool, CAuctionStdPrice* prices,
                                const COBPermanentData* data)
{
    data = DataOr(data);
    const OBPlayer* p = data ? data->FindPlayer(row.playerId) : nullptr;
    const OBPlayerVarAttrAndPosition* base = p ? p->blocks.Lookup(0) : nullptr;
    if (!base)
        return Number(0);
    if (!pool)
        pool = CMyCardPool::GetInstance();
    if (!prices)
        prices = CAuctionStdPriceClient::GetInstance();
    SCard held;
    const bool found = (column == 1 || column == 7) && pool->FindCard(row.cardId, row.cardSerial, held);
    switch (column) {
    case 1:
        return Number(found ? static_cast<std::int32_t>(held.inUse) : 0);
    case 2:
        return Number(static_cast<std::int32_t>(row.grade) * 2 + (GetDataServices().IsInLeagueSquad(row.playerId) ? 1 : 0));
    case 3:
        return Number(base->block.preferredPosition);
    case 4:
        return Text(GetPlayerSurname(row.playerId, data));
    case 5:
        return Number(SumPlayerStats(base->block, false));
    case 6: {
        std::int32_t price = 0;
        std::uint16_t rate = 0;
        prices->GetPriceInfo(row.playerId, static_cast<int>(row.grade), price, rate);
        return Number(price);
    }
    case 7:
        return Number(found ? held.remainingGames : 0);
    case 8:
        return Text(data->GetTeamName(data->FindTeamOfPlayer(row.playerId, 1)));
    default:
        return Number(0);
    }
}

SCardListValue SNationalPlayerListItem::GetColumnValue(int column, const COBPermanentData* data) const
{
    switch (column) {
    case 2:
        return Number(position);
    case 3:
        return Text(GetPlayerSurname(static_cast<int>(playerId), DataOr(data)));
    case 4:
        return Number(static_cast<std::int32_t>(statTotal));
    default:
        return Text(ZXStringW());
    }
}
