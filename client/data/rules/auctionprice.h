#pragma once
// Auction standard prices: per player and card grade the server's standard
// price and deviation rate, and what follows from them for a listing (the
// lowest and highest asking price, the bid step, a price class).
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"

#include <cstdint>

struct sAuctionPlayerPriceInfo
{
    static constexpr int kGrades = 10; // grades 0 to 9
    std::int32_t prices[kGrades] = {};
    std::uint16_t rates[kGrades] = {}; // percent
};

// A listing limit rounded to the unit of its size: 500 below 1,000,000,
// 1,000 from there on; half a unit rounds up.
std::int32_t RoundAuctionPrice(std::int64_t value);

class CAuctionStdPrice
{
public:
    static constexpr std::int32_t kBidStep = 500;
    static constexpr std::int32_t kFloorPrice = 1000;
    static constexpr std::int32_t kCeilingPrice = 2000000000;
    // The fixed limits of nations 4 to 7.
    static constexpr std::int32_t kFixedMaxPrice = 100000000;
    // What GetPriceInfo gives for a player (or grade) it does not know.
    static constexpr std::int32_t kUnknownPrice = 1000;
    static constexpr std::uint16_t kUnknownRate = 50;

    // nation: the client's nation code (-2: asked when needed).
    explicit CAuctionStdPrice(int nation = -2) : m_nation(nation) {}
    virtual ~CAuctionStdPrice() = default;

    virtual std::int32_t GetMaxPrice(std::int32_t playerId, int grade);
    virtual std::int32_t GetMinPrice(std::int32_t playerId, int grade);
    virtual std::int32_t GetBidStep(std::int32_t playerId);
    virtual void GetPriceInfo(std::int32_t playerId, int grade, std::int32_t& price, std::uint16_t& rate);
    // Grades outside 0 to 9 are ignored.
    virtual void ModifyPriceInfo(std::int32_t playerId, int grade, std::int32_t price, std::uint16_t rate);
    // 0 to 4; not in price order (see the source).
    virtual int GetPriceClass(std::int32_t playerId, int grade);
    // The stored price and rate, without defaults or log line; false (out
    // values unchanged) when the table has none.
    bool LookupPriceInfo(std::int32_t playerId, int grade, std::int32_t& price, std::uint16_t& rate) const;

protected:
    bool FixedLimits();
    // The record's price and rate of a known grade, or null.
    const sAuctionPlayerPriceInfo* Find(std::int32_t playerId, int grade) const;

    int m_nation;
    ZMap<std::int32_t, sAuctionPlayerPriceInfo, std::int32_t> m_prices;
};

// The client's one table, created on first use.
class CAuctionStdPriceClient : public CAuctionStdPrice, public TAutoSingleton<CAuctionStdPriceClient>
{
public:
    // nation as for CAuctionStdPrice (tests name one).
    explicit CAuctionStdPriceClient(int nation = -2) : CAuctionStdPrice(nation) {}
    using TAutoSingleton<CAuctionStdPriceClient>::GetInstance;
};
