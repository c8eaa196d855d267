#pragma once
// One auction of the card market as the server sends it, and the market's
// price rules over the standard-price table: the limits, the bid unit, the
// smallest next bid, the house fee on a sale and the listing fee.
#include <cstdint>

class CInPacket;

// An auction record. On the wire (little-endian): u64 serial, u32 auction,
// u32 top bidder, i32 remaining seconds, u32 start, u32 instant, u32
// player, u8 grade, u16 number, u32 current bid, u8 special grade, u32
// reserved; 44 bytes, each followed by the player's u32 standard price and
// u16 rate at the record's grade.
struct AuctionCardItem {
    static constexpr std::uint32_t kWireBytes = 44;
    static constexpr std::uint32_t kWireBytesWithPrice = kWireBytes + 6;
    // Seconds an ended auction can still be settled.
    static constexpr std::int32_t kSettleSeconds = 604800;

    std::uint64_t cardSerial = 0;
    // 0: no auction; -1: a row that stands for a player without auction.
    std::int32_t auctionId = -1;
    std::uint32_t topBidderId = 0;
    // Above 0 running; at 0 or below ended (kSettleSeconds plus this is the
    // time left to settle it).
    std::int32_t remainingSeconds = 0;
    std::uint32_t startPrice = 0;
    std::uint32_t instantPrice = 0; // 0: none
    std::uint32_t playerId = 0;
    std::uint8_t grade = 0;          // 0 to 9 ("+1" to "+10")
    std::int16_t shownNumber = 0;
    std::uint32_t currentBid = 0;    // 0: no bid yet
    std::uint8_t specialGrade = 0;
    std::uint32_t reserved = 0;

    bool Running() const { return remainingSeconds > 0; }
    // The bid if there is one, else the start price.
    std::uint32_t CurrentPrice() const { return currentBid > 0 ? currentBid : startPrice; }
    bool operator==(AuctionCardItem const&) const = default;
};

// Reads one record and hands its standard price and rate to the client's
// price table (a grade above 9 stores nothing there). Throws at the end of
// the message.
AuctionCardItem ReadAuctionCardItem(CInPacket& in);

// The price rules; they keep no state and read only the client's
// standard-price table. Amounts are LP.
struct CAuctionPriceMgr {
    static std::int64_t GetUpperLimit(std::uint32_t playerId, int grade);
    static std::int64_t GetLowerLimit(std::uint32_t playerId, int grade);
    static std::int64_t GetBidUnit(std::uint32_t playerId);
    // The start price while nobody has bid, else the bid plus the unit.
    static std::int64_t GetMinimumBid(AuctionCardItem const& item);
    // The house fee on a sale price: 0 up to 100 LP; above it
    // min(40, p^1.35 / 500000 + 5) percent of p, rounded, at least 1.
    static std::int64_t GetFee(std::int64_t price);
    // The fee for putting a card up: (6 + max(0, running - 4)) x days x 100
    // - 100; free beyond 2 days while the long-period item is usable.
    static std::int64_t GetListingFee(int runningSales, int days, bool longPeriodItem);
};
