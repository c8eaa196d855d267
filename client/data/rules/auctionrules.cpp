/*
 * Reads auction records off the wire and answers price questions about them. Each record read also
 * passes its standard price and rate to the client's table, which the upper and lower limits
 * consult later, so reading comes before asking for limits. The minimum bid and the fees depend on
 * their arguments and fixed steps, not on stored prices.
 */
#include "client/data/rules/auctionrules.h"

#include "client/data/rules/auctionprice.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cmath>

AuctionCardItem ReadAuctionCardItem(CInPacket& in)
{
    AuctionCardItem r;
    r.cardSerial = in.ReadU64();
    r.auctionId = static_cast<std::int32_t>(in.ReadU32());
    r.topBidderId = in.ReadU32();
    r.remainingSeconds = static_cast<std::int32_t>(in.ReadU32());
    r.startPrice = in.ReadU32();
    r.instantPrice = in.ReadU32();
    r.playerId = in.ReadU32();
    r.grade = in.ReadU8();
    r.shownNumber = static_cast<std::int16_t>(in.ReadU16());
    r.currentBid = in.ReadU32();
    r.specialGrade = in.ReadU8();
    r.reserved = in.ReadU32();
    const auto price = static_cast<std::int32_t>(in.ReadU32());
    const std::uint16_t rate = in.ReadU16();
    // Price and rate are not part of the returned record; they live on only in the table.
    CAuctionStdPriceClient::GetInstance()->ModifyPriceInfo(static_cast<std::int32_t>(r.playerId), r.grade, price, rate);
    return r;
}

std::int64_t CAuctionPriceMgr::GetUpperLimit(std::uint32_t playerId, int grade)
{
    return CAuctionStdPriceClient::GetInstance()->GetMaxPrice(static_cast<std::int32_t>(playerId), grade);
}

std::int64_t CAuctionPriceMgr::GetLowerLimit(std::uint32_t playerId, int grade)
{
    return CAuctionStdPriceClient::GetInstance()->GetMinPrice(static_cast<std::int32_t>(playerId), grade);
}

std::int64_t CAuctionPriceMgr::GetBidUnit(std::uint32_t playerId)
{
    return CAuctionStdPriceClient::GetInstance()->GetBidStep(static_cast<std::int32_t>(playerId));
}

std::int64_t CAuctionPriceMgr::GetMinimumBid(AuctionCardItem const& item)
{
    if (item.currentBid == 0)
        return item.startPrice;
    // Widened before adding, since a bid near the top of u32 would otherwise wrap.
    return static_cast<std::int64_t>(item.currentBid) + GetBidUnit(item.playerId);
}

std::int64_t CAuctionPriceMgr::GetFee(std::int64_t price)
{
    if (price <= 100)
        return 0;
    const double v = static_cast<double>(price);
    // At 10,000 the power is about 251,189, the rate about 5.50 percent and the fee 550. The cap
    // of 40 takes over near 231,850.
    const double rate = std::min(std::pow(v, 1.35) / 500000.0 + 5.0, 40.0);
    const auto fee = static_cast<std::int64_t>(rate / 100.0 * v + 0.5);
    return fee == 0 ? 1 : fee;
}

std::int64_t CAuctionPriceMgr::GetListingFee(int runningSales, int days, bool longPeriodItem)
{
    if (longPeriodItem && days > 2)
        return 0;
    // The first four running sales cost nothing extra: 5 running for 1 day gives (6 + 1) x 100 -
    // 100 = 600.
    return (6 + std::max(0, runningSales - 4)) * static_cast<std::int64_t>(days) * 100 - 100;
}
