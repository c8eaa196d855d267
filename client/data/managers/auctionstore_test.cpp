/*
 * Feeds hand-built packets to the auction store and checks the resulting lists, bid amounts and
 * best-offer places. The fixture replaces the player lookup with a simple filter, so no permanent
 * data is needed, and its helpers reduce records to auction ids for short comparisons. MarketList
 * writes the body that ReadMarketList expects, while Apply sends a whole result through
 * ApplyResult. The cases cover ranking, dropped players, oversized counts, each handled sub-code
 * except 0 and 1, and packets that end early.
 */
#include "client/data/managers/auctionstore.h"
#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"

#include <gtest/gtest.h>

#include <set>

using namespace auctiontest;

namespace {

constexpr std::uint32_t kKnown = 3101, kOther = 3102, kUnknown = 3199;

struct auctionstore : ::testing::Test {
    auctionstore()
    {
        // Every id but kUnknown passes, including ids that no test names.
        store.SetPlayerFilter([](std::uint32_t id) { return id != kUnknown; });
    }
    std::vector<std::int32_t> Ids(std::vector<AuctionCardItem> const& list)
    {
        std::vector<std::int32_t> ids;
        for (AuctionCardItem const& r : list)
            ids.push_back(r.auctionId);
        return ids;
    }
    // The auction ids at (grade, kind) of the player's best offers.
    std::vector<std::int32_t> Best(std::uint32_t player, int grade, int kind)
    {
        std::vector<std::int32_t> ids;
        auto const* table = store.FindBestOffers(player);
        if (!table)
            return ids;
        for (int p = 0; p < 3; ++p) {
            const std::int32_t i = (*table)[static_cast<std::size_t>((grade * 3 + kind) * 3 + p)];
            if (i >= 0)
                ids.push_back(store.Market()[static_cast<std::size_t>(i)].auctionId);
        }
        return ids;
    }
    // `whole` is the expected return value; it stays true for failures and unknown sub-codes,
    // since those packets are not cut short.
    void Apply(CSendPacket const& p, bool whole = true)
    {
        CInPacket in = In(p);
        EXPECT_EQ(store.ApplyResult(in), whole);
    }
    // The price table is never handed to the store, yet reading records fills it, as the first
    // test checks.
    CAuctionStdPriceClient table {0};
    CAuctionCardStore store;
};

// A 219 body: one group per entry.
CSendPacket MarketList(std::vector<std::pair<std::uint32_t, std::vector<AuctionCardItem>>> const& groups,
                       std::uint32_t total = 0)
{
    CSendPacket p = Body();
    std::uint32_t n = 0;
    for (auto const& g : groups)
        n += static_cast<std::uint32_t>(g.second.size());
    // A nonzero `total` overrides the real record count, which lets a test announce more records
    // than it sends.
    p.WriteU32(total ? total : n);
    p.WriteU32(static_cast<std::uint32_t>(groups.size()));
    for (auto const& g : groups) {
        p.WriteU32(g.first);
        p.WriteU32(static_cast<std::uint32_t>(g.second.size()));
        for (AuctionCardItem const& r : g.second)
            PutItem(p, r, 40000 + r.playerId, 25);
    }
    return p;
}

} // namespace

TEST_F(auctionstore, UnknownPlayersAreDroppedButTheirPricesKept)
{
    // The unknown player's group comes last and its only record is dropped.
    CInPacket in = In(MarketList({{kKnown, {Item(1, kKnown), Item(2, kKnown, 3)}}, {kUnknown, {Item(3, kUnknown, 1)}}}));
    EXPECT_TRUE(store.ReadMarketList(in));
    EXPECT_EQ(Ids(store.Market()), (std::vector<std::int32_t> {1, 2}));
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    ASSERT_TRUE(table.LookupPriceInfo(kUnknown, 1, price, rate));
    EXPECT_EQ(price, static_cast<std::int32_t>(40000 + kUnknown));
    // The group exists but is empty, so no best-offer table is created for it.
    EXPECT_EQ(store.FindBestOffers(kUnknown), nullptr);
}

TEST_F(auctionstore, SevenRecordsOfOneGradeSplitOverTheThreeKinds)
{
    // All with instant prices: the three cheapest, then the three ending
    // soonest of the other four, then the last one.
    std::vector<AuctionCardItem> group;
    // Ids run from 10 to 16 in this order, so 13 costs 10000, 11 costs 20000 and 15 costs 30000.
    const std::uint32_t instant[] = {70000, 20000, 60000, 10000, 50000, 30000, 40000};
    const std::int32_t seconds[] = {600, 700, 100, 800, 300, 900, 200};
    for (int i = 0; i < 7; ++i) {
        AuctionCardItem r = Item(10 + i, kKnown, 4);
        r.instantPrice = instant[i];
        r.remainingSeconds = seconds[i];
        group.push_back(r);
    }
    CInPacket in = In(MarketList({{kKnown, group}}));
    ASSERT_TRUE(store.ReadMarketList(in));
    EXPECT_EQ(Best(kKnown, 4, 0), (std::vector<std::int32_t> {13, 11, 15}));
    // Of the four left over, 12 has 100 seconds, 16 has 200 and 14 has 300; 10, with 600, passes
    // on to the last kind.
    EXPECT_EQ(Best(kKnown, 4, 1), (std::vector<std::int32_t> {12, 16, 14}));
    EXPECT_EQ(Best(kKnown, 4, 2), (std::vector<std::int32_t> {10}));
    // Places are kept per grade, so a full grade 4 leaves grade 3 empty.
    EXPECT_TRUE(Best(kKnown, 3, 0).empty());
}

TEST_F(auctionstore, RecordsWithoutInstantPriceWaitForTheLaterKinds)
{
    AuctionCardItem a = Item(1, kKnown), b = Item(2, kKnown), c = Item(3, kKnown);
    a.remainingSeconds = 50;
    b.remainingSeconds = -5; // ended: after the running ones
    // The low start price would favour this record under the lowest next bid, but the kind before
    // it has already placed it.
    b.startPrice = 1000;
    c.instantPrice = 99000;
    c.remainingSeconds = 10;
    // A second group of the same player joins the first.
    CInPacket in = In(MarketList({{kKnown, {a, b}}, {kKnown, {c}}}));
    ASSERT_TRUE(store.ReadMarketList(in));
    // Only the third record has an instant price. The other two are passed over although two
    // places of this kind stay free.
    EXPECT_EQ(Best(kKnown, 0, 0), (std::vector<std::int32_t> {3}));
    EXPECT_EQ(Best(kKnown, 0, 1), (std::vector<std::int32_t> {1, 2}));
    // Both remaining records were placed by ending time, so nothing reaches the last kind.
    EXPECT_TRUE(Best(kKnown, 0, 2).empty());
}

TEST_F(auctionstore, AHugeAnnouncedTotalSizesNothing)
{
    // Grade 200 would start at place (200 * 3 + 0) * 3 = 1800 in a table of 90, so the grade check
    // must keep it out.
    AuctionCardItem wild = Item(2, kKnown, 200); // a grade beyond the ten
    wild.instantPrice = 5000;
    CInPacket in = In(MarketList({{kKnown, {Item(1, kKnown), wild}}}, 4000000000u));
    ASSERT_TRUE(store.ReadMarketList(in));
    EXPECT_EQ(Ids(store.Market()), (std::vector<std::int32_t> {1, 2}));
    // Reserving by the announced total would ask for four billion records; the bytes present limit
    // it to a few.
    EXPECT_LT(store.Market().capacity(), 100u);
    // The grade-200 record is listed but has no best-offer place.
    std::set<std::int32_t> placed;
    // Looks at every place of the table, so a record stored under a wrong grade or kind would show
    // up as well.
    for (std::int32_t i : *store.FindBestOffers(kKnown))
        if (i >= 0)
            placed.insert(store.Market()[static_cast<std::size_t>(i)].auctionId);
    EXPECT_EQ(placed, (std::set<std::int32_t> {1}));
}

TEST_F(auctionstore, AListCutShortKeepsWhatWasRead)
{
    CSendPacket p = MarketList({{kKnown, {Item(1, kKnown), Item(2, kKnown), Item(3, kKnown)}}});
    CInPacket in = In(p, 10);
    // The third record is incomplete, so reading it throws before it can be added.
    EXPECT_FALSE(store.ReadMarketList(in));
    EXPECT_EQ(Ids(store.Market()), (std::vector<std::int32_t> {1, 2}));
    // Ranking still runs after the cut. These records have no instant price, so they take places
    // under the second kind.
    EXPECT_EQ(Best(kKnown, 0, 1), (std::vector<std::int32_t> {1, 2}));
}

// The steps share one store and build on each other: later ones rely on the lists and positions
// left by earlier ones, so their order matters.
TEST_F(auctionstore, ResultsBySubCode)
{
    // my goods 1, 2; my bids 3, 4 with my bids 11000 and 12000.
    CSendPacket goods = Body();
    PutHeader(goods, 7, 1);
    goods.WriteU32(2);
    AuctionCardItem g1 = Item(1, kKnown), g2 = Item(2, kOther);
    PutItem(goods, g1);
    PutItem(goods, g2);
    Apply(goods);
    CSendPacket bids = Body();
    PutHeader(bids, 8, 1);
    bids.WriteU32(2);
    PutItem(bids, Item(3, kKnown));
    PutItem(bids, Item(4, kOther));
    // The amounts come after both records and are matched by position: 11000 to auction 3 and
    // 12000 to auction 4.
    bids.WriteU32(11000);
    bids.WriteU32(12000);
    Apply(bids);
    EXPECT_EQ(Ids(store.MyGoods()), (std::vector<std::int32_t> {1, 2}));
    EXPECT_EQ(Ids(store.MyBids()), (std::vector<std::int32_t> {3, 4}));
    std::int64_t mine = 0;
    EXPECT_TRUE(store.GetMyBid(4, mine));
    EXPECT_EQ(mine, 12000);
    EXPECT_EQ(store.CountRunningGoods(), 2);

    // 13: the recommended auctions, unknown players left out; 2 and 4 of
    // the market refresh my goods.
    CSendPacket rec = Body();
    PutHeader(rec, 13, 1);
    rec.WriteU32(3);
    // The same auction as the second of my goods with a new bid, so the refresh can be seen in
    // both lists.
    AuctionCardItem m2 = g2;
    m2.currentBid = 15000;
    for (AuctionCardItem const& r : {Item(5, kKnown), Item(6, kUnknown), m2}) {
        // Sub-code 13 has four bytes before each record; the store reads past them.
        rec.WriteU32(0);
        PutItem(rec, r);
    }
    Apply(rec);
    EXPECT_EQ(Ids(store.Market()), (std::vector<std::int32_t> {5, 2}));
    EXPECT_EQ(store.MyGoods()[1].currentBid, 15000u);

    // 2 on an auction outside the market still joins my bids.
    CSendPacket bid = Body();
    PutHeader(bid, 2, 1, 0, 9);
    bid.WriteU32(0);
    // The amount is stored under this id from the body, not under the one in the header.
    bid.WriteU32(9);
    bid.WriteU32(13500);
    PutItem(bid, Item(9, kKnown));
    Apply(bid);
    EXPECT_EQ(Ids(store.MyBids()), (std::vector<std::int32_t> {3, 4, 9}));
    EXPECT_TRUE(store.GetMyBid(9, mine));
    EXPECT_EQ(mine, 13500);

    // 4: ended in the market and my goods; an id missing from my goods
    // changes nothing there.
    CSendPacket cancel = Body();
    PutHeader(cancel, 4, 1);
    cancel.WriteU32(2);
    Apply(cancel);
    EXPECT_EQ(store.MyGoods()[1].remainingSeconds, 0);
    EXPECT_EQ(store.FindMarketAuction(2)->remainingSeconds, 0);
    // Auction 1 is still running; only auction 2 had its time set to 0.
    EXPECT_EQ(store.CountRunningGoods(), 1);

    // 10: refreshes all three lists; auction id 0 is ignored.
    CSendPacket fresh = Body();
    PutHeader(fresh, 10, 1);
    fresh.WriteU8(2);
    // This record comes second and must leave the lists and their order unchanged.
    AuctionCardItem f3 = Item(3, kKnown), zero = Item(0, kKnown);
    f3.currentBid = 77000;
    PutItem(fresh, f3);
    PutItem(fresh, zero);
    Apply(fresh);
    EXPECT_EQ(store.MyBids()[0].currentBid, 77000u);
    EXPECT_EQ(Ids(store.MyBids()), (std::vector<std::int32_t> {3, 4, 9}));

    // 5 and 11 remove from my goods, 6 and 9 from my bids.
    for (auto [sub, id] : {std::pair {5, 1}, std::pair {11, 2}, std::pair {6, 3}, std::pair {9, 9}}) {
        // Every reply names an auction that is present at that point, so each one removes exactly
        // one record.
        CSendPacket r = Body();
        PutHeader(r, static_cast<std::uint8_t>(sub), 1, 100, static_cast<std::uint32_t>(id));
        r.WriteU32(static_cast<std::uint32_t>(id));
        Apply(r);
    }
    EXPECT_TRUE(store.MyGoods().empty());
    EXPECT_EQ(Ids(store.MyBids()), (std::vector<std::int32_t> {4}));

    // A failure and unknown sub-codes change nothing.
    for (auto [sub, result] : {std::pair {6, 0}, std::pair {3, 1}, std::pair {12, 1}, std::pair {99, 1}}) {
        CSendPacket r = Body();
        PutHeader(r, static_cast<std::uint8_t>(sub), static_cast<std::uint8_t>(result), 0, 4, u"실패");
        // Auction 4 is the one bid left. With a nonzero result, sub-code 6 would remove it, so its
        // survival shows that the failure was ignored.
        r.WriteU32(4);
        Apply(r);
    }
    EXPECT_EQ(Ids(store.MyBids()), (std::vector<std::int32_t> {4}));
}

TEST_F(auctionstore, AResultCutShortKeepsTheRecordsBeforeTheCut)
{
    CSendPacket goods = Body();
    PutHeader(goods, 7, 1);
    goods.WriteU32(3);
    for (int i = 1; i <= 3; ++i)
        PutItem(goods, Item(i, kKnown));
    // The count promises three records but the last one is incomplete. Goods are appended one at a
    // time, so the first two remain although the call returns false.
    CInPacket in = In(goods, 1);
    EXPECT_FALSE(store.ApplyResult(in));
    EXPECT_EQ(Ids(store.MyGoods()), (std::vector<std::int32_t> {1, 2}));
}
