/*
 * Fills auction records with test defaults, writes them in the byte order that ReadAuctionCardItem
 * expects, and turns the written bytes into an incoming packet. A test starts with Body, appends
 * with PutHeader or PutItem, and passes the result to In.
 */
#pragma once
// Builders of auction wire records and messages for tests.
#include "client/data/rules/auctionrules.h"
#include "client/net/packet.h"

#include <string>
#include <vector>

namespace auctiontest {

inline AuctionCardItem Item(std::int32_t auction, std::uint32_t player, std::uint8_t grade = 0)
{
    AuctionCardItem r;
    r.auctionId = auction;
    r.playerId = player;
    r.grade = grade;
    // Auction 9 gets serial 1009, so records of different auctions differ in serial too.
    r.cardSerial = 1000u + static_cast<std::uint32_t>(auction);
    r.remainingSeconds = 3600;
    r.startPrice = 10000;
    return r;
}

inline void PutItem(CSendPacket& p, AuctionCardItem const& r, std::uint32_t stdPrice = 20000, std::uint16_t rate = 50)
{
    // Order and widths must match ReadAuctionCardItem: 44 bytes of record, then 6 of price and
    // rate.
    p.WriteU64(r.cardSerial);
    p.WriteU32(static_cast<std::uint32_t>(r.auctionId));
    p.WriteU32(r.topBidderId);
    p.WriteU32(static_cast<std::uint32_t>(r.remainingSeconds));
    p.WriteU32(r.startPrice);
    p.WriteU32(r.instantPrice);
    p.WriteU32(r.playerId);
    p.WriteU8(r.grade);
    p.WriteU16(static_cast<std::uint16_t>(r.shownNumber));
    p.WriteU32(r.currentBid);
    p.WriteU8(r.specialGrade);
    p.WriteU32(r.reserved);
    p.WriteU32(stdPrice);
    p.WriteU16(rate);
}

// A packet without message id: the body starts at the first byte.
inline CSendPacket Body()
{
    CSendPacket p;
    p.Init(-1);
    return p;
}

inline void PutHeader(CSendPacket& p, std::uint8_t sub, std::uint8_t result, std::uint32_t amount = 0,
                      std::uint32_t auction = 0, std::u16string const& text = {})
{
    p.WriteU8(sub);
    p.WriteU8(result);
    p.WriteU32(amount);
    p.WriteU32(auction);
    PutString(p, text);
}

// cut drops bytes from the end to make a message that stops short; above the packet's length the
// unsigned subtraction would wrap.
inline CInPacket In(CSendPacket const& p, std::size_t cut = 0)
{
    return CInPacket::FromPayload(p.GetPayload(), p.GetLength() - cut);
}

} // namespace auctiontest
