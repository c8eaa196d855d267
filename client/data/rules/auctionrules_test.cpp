/*
 * Checks the fees, the minimum bid, the limits and the record reader against fixed figures, and
 * the sale fee also against Python's arithmetic. Tests that need the price table put a
 * CAuctionStdPriceClient on the stack; the rules reach that same object through GetInstance, so it
 * has to be built before they are called.
 */
#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/auctionrules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace auctiontest;

TEST(auctionrules, FeeMatchesThePublishedFigures)
{
    // Python: min(pow(v, 1.35) / 500000 + 5, 40) / 100 * v + 0.5, truncated.
    struct Case {
        // The pairs 100 and 101 pin the end of the free range, 231,853 and 231,854 the point where
        // the rate reaches its cap, and 2,000,000,000 a plain 40 percent.
        std::int64_t price, fee;
    } const cases[] = {{0, 0},          {100, 0},         {101, 5},          {1000, 50},
                       {5000, 260},     {10000, 550},     {100000, 16247},   {250000, 100000},
                       {231853, 92741}, {231854, 92742},  {2000000000, 800000000}};
    for (Case const& c : cases)
        EXPECT_EQ(CAuctionPriceMgr::GetFee(c.price), c.fee) << c.price;
}

TEST(auctionrules, FeeAgreesWithPythonAroundTheFortyPercentBoundary)
{
    // The table is written by Python's own pow and float over the prices
    // where the rate reaches 40 %.
    std::string cmd = "python3 -c \"\nfor v in range(231700, 232000, 7):\n  r = min(pow(float(v), 1.35) / 500000 + 5, 40)\n"
                      "  print(v, int(r / 100 * v + 0.5))\n\"";
    // The range runs from 231,700 in steps of 7 and yields 43 pairs, which is why more than 40
    // rows are expected below.
    FILE* py = popen(cmd.c_str(), "r");
    if (!py)
        GTEST_SKIP() << "python3 is not available";
    long long v = 0, fee = 0;
    int rows = 0;
    while (std::fscanf(py, "%lld %lld", &v, &fee) == 2) {
        EXPECT_EQ(CAuctionPriceMgr::GetFee(v), fee) << v;
        ++rows;
    }
    const int rc = pclose(py);
    // popen starts a shell, so a missing python3 shows up here, as no rows and a non-zero exit
    // status, and not as a null stream.
    if (rows == 0 && rc != 0)
        GTEST_SKIP() << "python3 did not run";
    EXPECT_GT(rows, 40);
}

TEST(auctionrules, ListingFee)
{
    // The long-period item frees 7 and 14 days but not 2, which still costs 6 x 2 x 100 - 100 =
    // 1,100.
    struct Case {
        int running, days;
        bool longItem;
        std::int64_t fee;
    } const cases[] = {{0, 1, false, 500}, {4, 1, false, 500},  {4, 2, false, 1100}, {6, 2, false, 1500},
                       {5, 1, false, 600}, {7, 7, true, 0},     {0, 14, true, 0},    {0, 2, true, 1100},
                       {0, 7, false, 4100}};
    for (Case const& c : cases)
        EXPECT_EQ(CAuctionPriceMgr::GetListingFee(c.running, c.days, c.longItem), c.fee)
            << c.running << " running, " << c.days << " days";
}

TEST(auctionrules, MinimumBidAndLimits)
{
    // Naming nation 0 avoids the query for the client's nation and the fixed limits of nations 4
    // to 7.
    CAuctionStdPriceClient table(0);
    AuctionCardItem r = Item(1, 77);
    r.startPrice = 10250; // not a multiple of the unit: still the first bid's minimum
    EXPECT_EQ(CAuctionPriceMgr::GetMinimumBid(r), 10250);
    r.currentBid = 10000;
    EXPECT_EQ(CAuctionPriceMgr::GetMinimumBid(r), 10500);
    // The largest u32 bid passes only if the sum is formed in 64 bits.
    r.currentBid = 4294967295u;
    EXPECT_EQ(CAuctionPriceMgr::GetMinimumBid(r), 4294967295ll + 500);
    // A player the table never received: 1000 and 1000.
    EXPECT_EQ(CAuctionPriceMgr::GetUpperLimit(424242, 0), 1000);
    EXPECT_EQ(CAuctionPriceMgr::GetLowerLimit(424242, 0), 1000);
    EXPECT_EQ(CAuctionPriceMgr::GetBidUnit(424242), 500);
}

TEST(auctionrules, ReadingARecordFeedsThePriceTable)
{
    CAuctionStdPriceClient table(0);
    AuctionCardItem r = Item(9, 3101, 2);
    // The negative number and seconds check that signed fields survive being written as unsigned
    // ones.
    r.shownNumber = -3;
    r.topBidderId = 55;
    r.remainingSeconds = -100;
    r.instantPrice = 90000;
    r.currentBid = 12000;
    r.specialGrade = 4;
    r.reserved = 0xDEADBEEF;
    CSendPacket p = Body();
    PutItem(p, r, 20000, 50);
    AuctionCardItem bad = Item(10, 3102, 12); // no price slot for grade 12
    PutItem(p, bad, 30000, 10);
    // The record with grade 12 takes its full 50 bytes as well.
    ASSERT_EQ(p.GetLength(), 2 * AuctionCardItem::kWireBytesWithPrice);
    CInPacket in = In(p);
    EXPECT_EQ(ReadAuctionCardItem(in), r);
    EXPECT_EQ(ReadAuctionCardItem(in), bad);
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    ASSERT_TRUE(table.LookupPriceInfo(3101, 2, price, rate));
    EXPECT_EQ(price, 20000);
    EXPECT_EQ(rate, 50);
    // 50 percent of 20,000 is 10,000, added for the upper limit and taken off for the lower.
    EXPECT_EQ(CAuctionPriceMgr::GetUpperLimit(3101, 2), 30000);
    EXPECT_EQ(CAuctionPriceMgr::GetLowerLimit(3101, 2), 10000);
    // Grade 12 is turned away before a table record is made, so player 3102 is missing at grade 0
    // too.
    EXPECT_FALSE(table.LookupPriceInfo(3102, 0, price, rate));
}
