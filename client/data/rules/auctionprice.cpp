/*
 * Derives listing limits and a price class from standard prices and rates stored per player and
 * grade. ModifyPriceInfo fills the table; the limits fetch a record through Find, move the price
 * up or down by its rate and round the result. For nations 4 to 7 the limits are constants and the
 * table is not consulted.
 */
#include "client/data/rules/auctionprice.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"

#include <algorithm>
#include <cmath>

std::int32_t RoundAuctionPrice(std::int64_t value)
{
    const std::int64_t unit = value < 1000000 ? 500 : 1000;
    // 1,249 leaves 249 and goes down to 1,000; 1,250 leaves 250, which is not below half of 500,
    // and goes up to 1,500.
    const std::int64_t r = value % unit;
    return static_cast<std::int32_t>(r < unit / 2 ? value - r : value - r + unit);
}

bool CAuctionStdPrice::FixedLimits()
{
    // -2 means the nation has not been asked for yet; the answer is kept, so later calls use it
    // directly.
    if (m_nation == -2)
        m_nation = GetNationCode();
    return m_nation >= 4 && m_nation <= 7;
}

const sAuctionPlayerPriceInfo* CAuctionStdPrice::Find(std::int32_t playerId, int grade) const
{
    // Callers index the record's arrays with the grade as soon as they get a pointer, so a grade
    // out of range must end here.
    if (grade < 0 || grade >= sAuctionPlayerPriceInfo::kGrades)
        return nullptr;
    return m_prices.Lookup(playerId);
}

std::int32_t CAuctionStdPrice::GetMaxPrice(std::int32_t playerId, int grade)
{
    if (FixedLimits())
        return kFixedMaxPrice;
    std::int64_t value = kFloorPrice;
    if (const sAuctionPlayerPriceInfo* info = Find(playerId, grade)) {
        // 20,000 at rate 50 gives 30,000. The price passes through float, so above 16,777,216 it
        // can lose its last digits; GetMinPrice works in double.
        const float f = static_cast<float>(info->prices[grade]);
        const double raised = std::trunc(f + info->rates[grade] / 100.0 * f);
        // Clamping before the cast and the rounding keeps the result within int32, as the ceiling
        // is already a multiple of 1,000.
        value = static_cast<std::int64_t>(std::clamp(raised, static_cast<double>(kFloorPrice),
                                                     static_cast<double>(kCeilingPrice)));
    }
    return RoundAuctionPrice(value);
}

std::int32_t CAuctionStdPrice::GetMinPrice(std::int32_t playerId, int grade)
{
    if (FixedLimits())
        return kFloorPrice;
    std::int64_t value = kFloorPrice;
    if (const sAuctionPlayerPriceInfo* info = Find(playerId, grade)) {
        const double p = info->prices[grade];
        // 20,000 at rate 50 gives 10,000; a rate of 100 or more gives zero or less and is lifted
        // to the floor.
        const double lowered = std::trunc(p - p * (info->rates[grade] / 100.0));
        value = static_cast<std::int64_t>(std::max(lowered, static_cast<double>(kFloorPrice)));
    }
    return RoundAuctionPrice(value);
}

std::int32_t CAuctionStdPrice::GetBidStep(std::int32_t) { return kBidStep; }

void CAuctionStdPrice::GetPriceInfo(std::int32_t playerId, int grade, std::int32_t& price, std::uint16_t& rate)
{
    // Player 0 takes the defaults silently; for other ids a failed lookup is logged first.
    if (playerId != 0) {
        if (LookupPriceInfo(playerId, grade, price, rate))
            return;
        LogError("[AuctionStdPriceMgr] Invalid auction price info!! playerID[%d], Grade[%d]!", playerId, grade);
    }
    price = kUnknownPrice;
    rate = kUnknownRate;
}

void CAuctionStdPrice::ModifyPriceInfo(std::int32_t playerId, int grade, std::int32_t price, std::uint16_t rate)
{
    if (playerId == 0 || grade < 0 || grade >= sAuctionPlayerPriceInfo::kGrades)
        return;
    // A new record holds 0 and 0 at its other grades until they are set.
    sAuctionPlayerPriceInfo& info = m_prices.GetOrAdd(playerId);
    info.prices[grade] = price;
    info.rates[grade] = rate;
    LogInfo("[AuctionStdPriceMgr] ModifyPriceInfo [PlayerID:%d] [StdPrice:%d] [Rate:%d]", playerId, price, rate);
}

bool CAuctionStdPrice::LookupPriceInfo(std::int32_t playerId, int grade, std::int32_t& price,
                                       std::uint16_t& rate) const
{
    const sAuctionPlayerPriceInfo* info = Find(playerId, grade);
    if (!info)
        return false;
    price = info->prices[grade];
    rate = info->rates[grade];
    return true;
}

int CAuctionStdPrice::GetPriceClass(std::int32_t playerId, int grade)
{
    std::int32_t p = 0;
    std::uint16_t rate = 0;
    // An unknown player comes back at 1,000 and so lands in class 0.
    GetPriceInfo(playerId, grade, p, rate);
    if (p >= 0 && p < 5000)
        return 0;
    if (p >= 5000 && p < 20000)
        return 1;
    if (p >= 20000 && p < 160000)
        return 4;
    if (p >= 160000 && p < 640000)
        return 3;
    return 2;
}
