#pragma once
// Every auction the client knows: the market list (the last search or the
// auctions recommended for the user's formation), the user's bids and
// goods, the user's bid amounts and, per player of the last search, the best
// offers by grade. Filled only from the server's auction replies (218, 219);
// it never sends anything.
#include "client/core/framework/zsingleton.h"
#include "client/data/rules/auctionrules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CInPacket;

constexpr std::uint16_t kAuctionResultMessage = 218, kAuctionListMessage = 219;

// The fixed part of a 218: u8 sub-code, u8 result, u32 amount, u32 auction,
// string text.
struct SAuctionResultHeader {
    std::uint8_t subCode = 0;
    std::uint8_t result = 0; // 0: failure
    std::uint32_t amount = 0;
    std::uint32_t auctionId = 0;
    std::u16string text;
};
SAuctionResultHeader ReadAuctionResultHeader(CInPacket& in);

class CAuctionCardStore : public TAutoSingleton<CAuctionCardStore> {
public:
    static constexpr int kGrades = 10, kKinds = 3, kPlaces = 3;
    static constexpr int kBestSlots = kGrades * kKinds * kPlaces;
    // Best-offer kinds: cheapest instant price, ending soonest, lowest
    // next bid.
    enum : int { kCheapestInstant = 0, kEndingSoonest = 1, kLowestNextBid = 2 };
    // Indices into the market list, -1 for an empty place; slot (grade x 3
    // + kind) x 3 + place.
    using BestOffers = std::array<std::int32_t, kBestSlots>;

    CAuctionCardStore() = default;
    using TAutoSingleton<CAuctionCardStore>::GetInstance;

    // The market-list format (219, and a 218 of sub-code 0 after its
    // header). Cut short, what was read stays; false then.
    bool ReadMarketList(CInPacket& in);
    // A whole 218 from its first byte. A failure result or an unknown
    // sub-code changes nothing; cut short, what was read stays; false then.
    bool ApplyResult(CInPacket& in);

    std::vector<AuctionCardItem> const& Market() const { return m_market; }
    std::vector<AuctionCardItem> const& MyBids() const { return m_myBids; }
    std::vector<AuctionCardItem> const& MyGoods() const { return m_myGoods; }
    // The player's best offers, or null.
    BestOffers const* FindBestOffers(std::uint32_t playerId) const;
    // The last market record of the player; out stays as it was when none.
    bool FindInMarket(std::uint32_t playerId, AuctionCardItem& out) const;
    AuctionCardItem const* FindMarketAuction(std::int32_t auctionId) const;
    bool GetMyBid(std::int32_t auctionId, std::int64_t& amount) const;
    // My goods still running: the listing fee's count.
    int CountRunningGoods() const;
    void Clear();

    // Whether the static data knows the player and a team of his; records
    // of other players are left out of the market list. Tests replace it.
    void SetPlayerFilter(std::function<bool(std::uint32_t playerId)> known) { m_known = std::move(known); }

private:
    bool Known(std::uint32_t playerId) const;
    // Takes a market record (known players only) and refreshes it in the
    // other two lists; its market index, or -1.
    std::int32_t TakeMarketRecord(AuctionCardItem const& r);
    void BuildBestOffers(std::vector<std::int32_t>& group);
    void Apply(SAuctionResultHeader const& h, CInPacket& in);

    std::vector<AuctionCardItem> m_market, m_myBids, m_myGoods;
    std::map<std::int32_t, std::int64_t> m_myBidAmounts;
    std::map<std::uint32_t, BestOffers> m_best;
    std::function<bool(std::uint32_t)> m_known;
};

// Replaces the record of the same auction in place; false when none.
bool ReplaceAuction(std::vector<AuctionCardItem>& list, AuctionCardItem const& r);
// Replaces, or appends when the auction is not there.
void PutAuction(std::vector<AuctionCardItem>& list, AuctionCardItem const& r);
// Removes the record of that auction, keeping the order of the others.
void RemoveAuction(std::vector<AuctionCardItem>& list, std::int32_t auctionId);
