/*
 * Decodes the server's auction replies into three record lists, the user's bid amounts and a
 * per-player table of best offers. A 218 goes through ApplyResult, which reads the header and lets
 * Apply change the lists by sub-code; a market list goes to ReadMarketList, which collects records
 * first and ranks them afterwards. The best-offer table holds positions in the market list, so
 * whatever empties that list must empty the table too. Running out of bytes raises ZException,
 * which the two public readers turn into false while keeping the records already stored.
 */
#include "client/data/managers/auctionstore.h"

#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>

namespace {

// Bounds a reservation by the bytes left: with 4000000000 announced, 200 bytes remaining and 50
// per record it gives 4. It limits memory only; the reading loops still count to the announced
// number and stop by exception when the bytes run out. `bytesEach` must not be 0.
std::size_t RecordsThatFit(CInPacket const& in, std::uint64_t announced, std::uint32_t bytesEach)
{
    return static_cast<std::size_t>(std::min<std::uint64_t>(announced, in.GetRemaining() / bytesEach));
}

} // namespace

SAuctionResultHeader ReadAuctionResultHeader(CInPacket& in)
{
    SAuctionResultHeader h;
    h.subCode = in.ReadU8();
    h.result = in.ReadU8();
    h.amount = in.ReadU32();
    h.auctionId = in.ReadU32();
    ZXString<char16_t> text = in.ReadString();
    h.text.assign(text.c_str(), static_cast<std::size_t>(text.GetLength()));
    return h;
}

// Only the first match is overwritten. Because the record keeps its position, market indices held
// by the best-offer table still refer to the same auction.
bool ReplaceAuction(std::vector<AuctionCardItem>& list, AuctionCardItem const& r)
{
    for (AuctionCardItem& e : list)
        if (e.auctionId == r.auctionId) {
            e = r;
            return true;
        }
    return false;
}

void PutAuction(std::vector<AuctionCardItem>& list, AuctionCardItem const& r)
{
    if (!ReplaceAuction(list, r))
        list.push_back(r);
}

// Erasing shifts the later records down. Apply uses this on the user's goods and bids, never on
// the market list, whose positions are held elsewhere.
void RemoveAuction(std::vector<AuctionCardItem>& list, std::int32_t auctionId)
{
    auto it = std::find_if(list.begin(), list.end(), [auctionId](AuctionCardItem const& e) { return e.auctionId == auctionId; });
    if (it != list.end())
        list.erase(it);
}

// A filter that has been set decides alone. Otherwise the player and a nonzero team must both be
// found, and until permanent data is published no player counts as known, which leaves the market
// list empty.
bool CAuctionCardStore::Known(std::uint32_t playerId) const
{
    if (m_known)
        return m_known(playerId);
    COBPermanentData* data = COBPermanentData::Published();
    const auto id = static_cast<std::int32_t>(playerId);
    return data && data->FindPlayer(id) && data->FindTeamOfPlayer(id, 1) != 0;
}

// An unknown player's record is turned away before any list is touched, so it does not refresh the
// bids or goods either. The result is an index rather than a pointer because the market vector may
// move its records as it grows.
std::int32_t CAuctionCardStore::TakeMarketRecord(AuctionCardItem const& r)
{
    if (!Known(r.playerId))
        return -1;
    m_market.push_back(r);
    ReplaceAuction(m_myBids, r);
    ReplaceAuction(m_myGoods, r);
    return static_cast<std::int32_t>(m_market.size() - 1);
}

// The player filter survives, since it is a setting and not received data.
void CAuctionCardStore::Clear()
{
    m_market.clear();
    m_myBids.clear();
    m_myGoods.clear();
    m_myBidAmounts.clear();
    m_best.clear();
}

bool CAuctionCardStore::ReadMarketList(CInPacket& in)
{
    m_market.clear();
    m_best.clear();
    std::vector<std::pair<std::uint32_t, std::vector<std::int32_t>>> groups;
    bool whole = true;
    // The exception is caught here rather than in the caller so that the records read before a cut
    // still get their best offers below.
    try {
        const std::uint32_t total = in.ReadU32();
        // The announced total sizes nothing the bytes cannot hold.
        m_market.reserve(RecordsThatFit(in, total, AuctionCardItem::kWireBytesWithPrice));
        const std::uint32_t groupCount = in.ReadU32();
        for (std::uint32_t g = 0; g < groupCount; ++g) {
            const std::uint32_t player = in.ReadU32();
            const std::uint32_t n = in.ReadU32();
            // Groups of one player on the wire form one group.
            auto it = std::find_if(groups.begin(), groups.end(), [player](auto const& e) { return e.first == player; });
            if (it == groups.end()) {
                groups.emplace_back(player, std::vector<std::int32_t>());
                it = groups.end() - 1;
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                // The record is read completely before the player is checked, so dropping it
                // leaves the packet at the next record. A record cut in the middle throws here and
                // never reaches the market.
                const std::int32_t at = TakeMarketRecord(ReadAuctionCardItem(in));
                if (at >= 0)
                    it->second.push_back(at);
            }
        }
    } catch (ZException const&) {
        whole = false;
    }
    for (auto& group : groups)
        BuildBestOffers(group.second);
    return whole;
}

// Fills the places kind by kind. Each kind sorts what the kinds before it left over and takes up
// to three records per grade, so one market index is never placed twice. What remains after the
// last kind stays in the market without a place. An empty group creates no table.
void CAuctionCardStore::BuildBestOffers(std::vector<std::int32_t>& group)
{
    auto rec = [this](std::int32_t i) -> AuctionCardItem const& { return m_market[static_cast<std::size_t>(i)]; };
    using Less = bool (*)(AuctionCardItem const&, AuctionCardItem const&);
    static constexpr Less kOrders[kKinds] = {
        [](AuctionCardItem const& a, AuctionCardItem const& b) {
            // Instant prices first, cheapest first; then by time left.
            if ((a.instantPrice == 0) != (b.instantPrice == 0))
                return a.instantPrice != 0;
            if (a.instantPrice != b.instantPrice)
                return a.instantPrice < b.instantPrice;
            return a.remainingSeconds < b.remainingSeconds;
        },
        [](AuctionCardItem const& a, AuctionCardItem const& b) {
            // Running auctions come first; by seconds alone, an ended one with -5 would precede a
            // running one with 50.
            if (a.Running() != b.Running())
                return a.Running();
            return a.remainingSeconds < b.remainingSeconds;
        },
        [](AuctionCardItem const& a, AuctionCardItem const& b) {
            const std::int64_t x = CAuctionPriceMgr::GetMinimumBid(a), y = CAuctionPriceMgr::GetMinimumBid(b);
            if (x != y)
                return x < y;
            return a.remainingSeconds < b.remainingSeconds;
        },
    };
    for (int k = 0; k < kKinds && !group.empty(); ++k) {
        const Less less = kOrders[k];
        // The sort is stable, so ties keep the order they had: arrival order for the first kind,
        // the previous kind's order after that.
        std::stable_sort(group.begin(), group.end(), [&](std::int32_t a, std::int32_t b) { return less(rec(a), rec(b)); });
        auto [slot, fresh] = m_best.try_emplace(rec(group.front()).playerId);
        // A new table starts with zeros, and 0 is a valid market index, so each place must be
        // marked empty first.
        if (fresh)
            slot->second.fill(-1);
        BestOffers& table = slot->second;
        std::vector<std::int32_t> rest;
        for (std::int32_t i : group) {
            AuctionCardItem const& r = rec(i);
            bool stored = false;
            // Grades beyond the ten have no place in the table.
            if (r.grade < kGrades && !(k == kCheapestInstant && r.instantPrice == 0)) {
                // Grade 4 and kind 1 give (4 * 3 + 1) * 3 = 39, so the places are 39 to 41.
                const int base = (r.grade * kKinds + k) * kPlaces;
                for (int p = 0; p < kPlaces && !stored; ++p)
                    if (table[static_cast<std::size_t>(base + p)] < 0) {
                        table[static_cast<std::size_t>(base + p)] = i;
                        stored = true;
                    }
            }
            if (!stored)
                rest.push_back(i);
        }
        group.swap(rest);
    }
}

// The pointer lasts until the table is next cleared, by a new market list, sub-code 13 or Clear.
CAuctionCardStore::BestOffers const* CAuctionCardStore::FindBestOffers(std::uint32_t playerId) const
{
    auto it = m_best.find(playerId);
    return it == m_best.end() ? nullptr : &it->second;
}

bool CAuctionCardStore::FindInMarket(std::uint32_t playerId, AuctionCardItem& out) const
{
    // Searching from the back finds the record that arrived last when a player has several.
    for (auto it = m_market.rbegin(); it != m_market.rend(); ++it)
        if (it->playerId == playerId) {
            out = *it;
            return true;
        }
    return false;
}

// The pointer refers into the market vector and must not be kept across a later reply, which may
// refill it.
AuctionCardItem const* CAuctionCardStore::FindMarketAuction(std::int32_t auctionId) const
{
    for (AuctionCardItem const& r : m_market)
        if (r.auctionId == auctionId)
            return &r;
    return nullptr;
}

bool CAuctionCardStore::GetMyBid(std::int32_t auctionId, std::int64_t& amount) const
{
    auto it = m_myBidAmounts.find(auctionId);
    if (it == m_myBidAmounts.end())
        return false;
    amount = it->second;
    return true;
}

int CAuctionCardStore::CountRunningGoods() const
{
    return static_cast<int>(std::count_if(m_myGoods.begin(), m_myGoods.end(), [](AuctionCardItem const& r) { return r.Running(); }));
}

// True means that the needed bytes were there, not that the server accepted the request: a result
// of 0 also returns true.
bool CAuctionCardStore::ApplyResult(CInPacket& in)
{
    try {
        const SAuctionResultHeader h = ReadAuctionResultHeader(in);
        if (h.result != 0)
            Apply(h, in);
    } catch (ZException const&) {
        return false;
    }
    return true;
}

void CAuctionCardStore::Apply(SAuctionResultHeader const& h, CInPacket& in)
{
    auto auctionOf = [&in] { return static_cast<std::int32_t>(in.ReadU32()); };
    switch (h.subCode) {
    case 0:
        // ReadMarketList swallows its own exception, so a cut is thrown again to make ApplyResult
        // return false.
        if (!ReadMarketList(in))
            throw ZException(38);
        break;
    case 1: {
        AuctionCardItem r = ReadAuctionCardItem(in);
        PutAuction(m_myGoods, r);
        break;
    }
    case 2: {
        in.ReadU32();
        const std::int32_t id = auctionOf();
        const std::uint32_t amount = in.ReadU32();
        // All fields are read before a list changes, so a cut reply leaves bids, amounts and
        // market as they were.
        const AuctionCardItem r = ReadAuctionCardItem(in);
        ReplaceAuction(m_market, r);
        PutAuction(m_myBids, r);
        m_myBidAmounts[id] = amount;
        break;
    }
    case 4: {
        const std::int32_t id = auctionOf();
        for (auto* list : {&m_market, &m_myGoods})
            for (AuctionCardItem& r : *list)
                if (r.auctionId == id) {
                    r.remainingSeconds = 0;
                    // This leaves only the inner loop; the next list is still searched.
                    break;
                }
        break;
    }
    case 5:
    case 11:
        RemoveAuction(m_myGoods, auctionOf());
        break;
    case 6:
    case 9:
        RemoveAuction(m_myBids, auctionOf());
        break;
    case 7: {
        // The count is read before the old list is cleared, so a reply that ends here keeps the
        // old goods.
        const std::uint32_t n = in.ReadU32();
        m_myGoods.clear();
        m_myGoods.reserve(RecordsThatFit(in, n, AuctionCardItem::kWireBytesWithPrice));
        for (std::uint32_t i = 0; i < n; ++i)
            m_myGoods.push_back(ReadAuctionCardItem(in));
        break;
    }
    case 8: {
        const std::uint32_t n = in.ReadU32();
        m_myBids.clear();
        m_myBidAmounts.clear();
        m_myBids.reserve(RecordsThatFit(in, n, AuctionCardItem::kWireBytesWithPrice + 4));
        for (std::uint32_t i = 0; i < n; ++i)
            m_myBids.push_back(ReadAuctionCardItem(in));
        // The amounts follow all the records, in the same order. If they are cut off, the bids
        // stay and GetMyBid fails for those without an amount.
        for (AuctionCardItem const& r : m_myBids)
            m_myBidAmounts[r.auctionId] = in.ReadU32();
        break;
    }
    case 10: {
        const std::uint8_t n = in.ReadU8();
        for (int i = 0; i < n; ++i) {
            const AuctionCardItem r = ReadAuctionCardItem(in);
            // The record has already been read, so skipping it keeps the packet aligned for the
            // next one.
            if (r.auctionId == 0)
                continue;
            for (auto* list : {&m_market, &m_myBids, &m_myGoods})
                ReplaceAuction(*list, r);
        }
        break;
    }
    case 13: {
        const std::uint32_t n = in.ReadU32();
        m_market.clear();
        // The old positions would point into the new list. This reply builds no new table, so
        // FindBestOffers returns null until a market list is read.
        m_best.clear();
        m_market.reserve(RecordsThatFit(in, n, AuctionCardItem::kWireBytesWithPrice + 4));
        for (std::uint32_t i = 0; i < n; ++i) {
            // Each record is preceded by four bytes that are not used here, hence the + 4 in the
            // reservation.
            in.ReadU32();
            TakeMarketRecord(ReadAuctionCardItem(in));
        }
        break;
    }
    default:
        break;
    }
}
