// The test server's auction market: what a walk's cues change, against
// bodies Python's struct wrote.
#include "tools/testserver/cards/auctionmarket.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

constexpr std::uint32_t kMe = 1234;

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes FieldsOf(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

struct Road {
    explicit Road(AuctionCues cues) : respond(WithAuctionMarket({}, kMe, cues)) {}
    std::vector<Answer> Ask(const Bytes& fields)
    {
        InMessage m;
        m.id = 177;
        m.fields = fields;
        return respond(m, [this](const std::string& s) { logs.push_back(s); });
    }
    Responder respond;
    std::vector<std::string> logs;
};

// A search of the player 1029 as the client words it: sub-code 0, the
// keyword "김" (one UTF-16 unit) and one id.
Bytes SearchOf1029()
{
    Writer w;
    w.U8(0).Str(u"김").U32(1).U32(1029);
    return w.bytes();
}

Bytes Bid(std::uint32_t auction, std::uint32_t amount)
{
    Writer w;
    w.U8(2).U32(auction).U32(amount).U32(0);
    return w.bytes();
}

TEST(AuctionMarketRoad, ASearchFindsTheAuctionOnlyASearchFindsAsPythonPacksIt)
{
    Road road({});
    std::vector<Answer> out = road.Ask(SearchOf1029());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(IdOf(out[0]), 218);
    // struct.pack('<BBIIH', 0, 1, 0, 0, 0) + struct.pack('<IIII', 1, 1, 1029, 1)
    // + struct.pack('<QIIiIIIBHIBIIH', 700099001, 99001, 2999, 9 * 3600, 4000,
    //               9000, 1029, 0, 12, 4500, 0, 0, 10000, 50)
    EXPECT_EQ(HexBytes(FieldsOf(out[0])),
              "00010000000000000000000001000000010000000504000001000000b9a9ba2900000000b9820100b70b0000907e0000a00f"
              "00002823000005040000000200941100000000000000102700003200");
    // A player without a running auction still has his (empty) group.
    Writer none;
    none.U8(0).Str(u"zz").U32(2).U32(1029).U32(4242);
    out = road.Ask(none.bytes());
    ASSERT_EQ(out.size(), 1u);
    const Bytes answer = FieldsOf(out[0]);
    Reader r(answer);
    std::uint8_t sub = 9, ok = 9;
    std::uint32_t amount = 1, auction = 1, total = 0, groups = 0;
    std::u16string text;
    ASSERT_TRUE(r.U8(sub) && r.U8(ok) && r.U32(amount) && r.U32(auction) && r.Str(text));
    ASSERT_TRUE(r.U32(total) && r.U32(groups));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(groups, 2u);
}

TEST(AuctionMarketRoad, SilentSearchesGoUnansweredAndOtherRequestsStillAnswer)
{
    Road road({.silentSearch = true});
    EXPECT_TRUE(road.Ask(SearchOf1029()).empty());
    EXPECT_EQ(road.logs.back(), "[auction] search of 1 players left unanswered");
    EXPECT_EQ(road.Ask({13, 1, 0, 0, 0}).size(), 1u);
    // The first two answered, the third and later not.
    Road late({.silentSearch = true, .answeredSearches = 2});
    EXPECT_EQ(late.Ask(SearchOf1029()).size(), 1u);
    EXPECT_EQ(late.Ask(SearchOf1029()).size(), 1u);
    EXPECT_TRUE(late.Ask(SearchOf1029()).empty());
    EXPECT_TRUE(late.Ask(SearchOf1029()).empty());
    EXPECT_EQ(late.logs.back(), "[auction] search of 1 players left unanswered");
}

TEST(AuctionMarketRoad, TheFirstTakenBidPushesTheMarketListOnceWithTheRaisedAuction)
{
    Road quiet({});
    ASSERT_EQ(quiet.Ask(Bid(15001, 10000)).size(), 1u); // no cue: the answer alone

    Road road({.pushAfterBid = true});
    // A refused bid (off the bid unit) pushes nothing.
    ASSERT_EQ(road.Ask(Bid(15001, 10100)).size(), 1u);
    std::vector<Answer> out = road.Ask(Bid(15001, 10000));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(IdOf(out[0]), 218);
    EXPECT_EQ(IdOf(out[1]), 219);
    const Bytes pushed = FieldsOf(out[1]);
    Reader r(pushed);
    std::uint32_t total = 0, groups = 0;
    ASSERT_TRUE(r.U32(total) && r.U32(groups));
    EXPECT_EQ(total, 5u);
    EXPECT_EQ(groups, 5u);
    bool raised = false, mine = false;
    for (std::uint32_t g = 0; g < groups; ++g) {
        std::uint32_t player = 0, n = 0;
        ASSERT_TRUE(r.U32(player) && r.U32(n));
        ASSERT_EQ(n, 1u);
        std::uint32_t serialLow = 0, serialHigh = 0, id = 0, bidder = 0, remaining = 0, start = 0, instant = 0, p = 0, bid = 0, zero = 0, price = 0;
        std::uint8_t grade = 0, special = 0;
        std::uint16_t number = 0, rate = 0;
        ASSERT_TRUE(r.U32(serialLow) && r.U32(serialHigh) && r.U32(id) && r.U32(bidder) && r.U32(remaining) && r.U32(start) && r.U32(instant) &&
                    r.U32(p) && r.U8(grade) && r.U16(number) && r.U32(bid) && r.U8(special) && r.U32(zero) &&
                    r.U32(price) && r.U16(rate));
        EXPECT_EQ(p, player);
        EXPECT_EQ(serialLow, 700000000u + id);
        EXPECT_EQ(serialHigh, 0u);
        if (id == 15002) {
            raised = true;
            EXPECT_EQ(bid, 8000u); // 7,000 raised by two bid units
            EXPECT_EQ(bidder, 2999u);
        }
        if (id == 15001) {
            mine = true;
            EXPECT_EQ(bid, 10000u);
            EXPECT_EQ(bidder, kMe);
            EXPECT_EQ(remaining, 5u * 3600u); // 15001 % 7 == 0 ten-minute steps more
        }
    }
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(raised);
    EXPECT_TRUE(mine);
    // Once: a second bid is answered alone.
    EXPECT_EQ(road.Ask(Bid(15003, 6000)).size(), 1u);
}

TEST(AuctionMarketRoad, ThePushAfterASearchCarriesTheSearchedPlayersAuctionsWithTheBid)
{
    Road road({.pushAfterBid = true});
    ASSERT_EQ(road.Ask(SearchOf1029()).size(), 1u);
    std::vector<Answer> out = road.Ask(Bid(99001, 5000));
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(IdOf(out[1]), 219);
    const Bytes pushed = FieldsOf(out[1]);
    Reader r(pushed);
    std::uint32_t total = 0, groups = 0, player = 0, n = 0, serialLow = 0, serialHigh = 0, id = 0, bidder = 0;
    ASSERT_TRUE(r.U32(total) && r.U32(groups) && r.U32(player) && r.U32(n));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(groups, 1u);
    EXPECT_EQ(player, 1029u);
    ASSERT_TRUE(r.U32(serialLow) && r.U32(serialHigh) && r.U32(id) && r.U32(bidder));
    EXPECT_EQ(id, 99001u);
    EXPECT_EQ(bidder, kMe);
    EXPECT_EQ(road.logs.back(), "[auction] market list pushed (219): 1 auctions");
}

// The result's head: sub-code, ok, and the refusal's text.
std::pair<bool, std::u16string> Outcome(const Answer& a)
{
    const Bytes fields = FieldsOf(a);
    Reader r(fields);
    std::uint8_t sub = 0, ok = 0;
    std::uint32_t amount = 0, auction = 0;
    std::u16string text;
    EXPECT_TRUE(r.U8(sub) && r.U8(ok) && r.U32(amount) && r.U32(auction) && r.Str(text));
    EXPECT_EQ(sub, 2);
    return {ok == 1, text};
}

// A bid above the lot's upper limit (standard price raised by its rate) is
// refused; one at the instant price buys the card at once and ends the
// auction; without an instant price the upper limit itself buys it.
TEST(AuctionMarketRoad, TheUpperLimitRefusesAndTheInstantPriceEndsTheAuction)
{
    // 15001: start 6,000, instant 12,000, standard 10,000 at 50 %: the
    // upper limit 15,000.
    Road road({});
    std::vector<Answer> out = road.Ask(Bid(15001, 15500));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Outcome(out[0]), std::make_pair(false, std::u16string(u"상한가보다 높은 금액으로 입찰할 수 없습니다.")));
    EXPECT_EQ(road.logs.back(), "[auction] bid of 15500 on 15001 refused: above the upper limit 15000");
    out = road.Ask(Bid(15001, 11500));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Outcome(out[0]).first);
    EXPECT_EQ(road.logs.back(), "[auction] bid of 11500 on 15001 taken") << "below the instant price: a bid";
    out = road.Ask(Bid(15001, 12000));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Outcome(out[0]).first);
    EXPECT_EQ(road.logs.back(), "[auction] bid of 12000 on 15001 taken: bought at once");
    // Ended: no further bid.
    out = road.Ask(Bid(15001, 13000));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(Outcome(out[0]).first);
    EXPECT_EQ(road.logs.back(), "[auction] bid on 15001 refused: no running auction");

    // 15012 (of my bids, outbid) has no instant price: 14,500 bids, 15,000
    // buys it.
    Road plain({});
    ASSERT_EQ(plain.Ask(Bid(15012, 14500)).size(), 1u);
    EXPECT_EQ(plain.logs.back(), "[auction] bid of 14500 on 15012 taken");
    ASSERT_EQ(plain.Ask(Bid(15012, 15000)).size(), 1u);
    EXPECT_EQ(plain.logs.back(), "[auction] bid of 15000 on 15012 taken: bought at once");
}

// The account's card of a lot's player and grade gives the lot its standard
// price: the card screen and the market then show one pair of limits.
TEST(AuctionMarketRoad, TheAccountsCardsGiveTheLotsTheirStandardPrices)
{
    CardRecord card;
    card.playerId = 1011; // auction 15001's player, grade 0
    card.price = 44000;
    card.rate = 50;
    CardRecord otherGrade = card;
    otherGrade.playerId = 1010;
    otherGrade.grade = 9; // 15002's player, another grade: no change
    AuctionEconomy e = SampleAuctionEconomy(kMe);
    TakeStandardPrices(e, {card, otherGrade});
    EXPECT_EQ(e.recommended[0].stdPrice, 44000u);
    EXPECT_EQ(AuctionUpperLimit(e.recommended[0]), 66000u);
    EXPECT_EQ(e.recommended[1].stdPrice, 10000u);
    EXPECT_EQ(AuctionUpperLimit(e.recommended[1]), 15000u);
    // Rounded down to the bid unit: 10,333 at 50 % is 15,499.
    AuctionLot odd = e.recommended[1];
    odd.stdPrice = 10333;
    EXPECT_EQ(AuctionUpperLimit(odd), 15000u);

    Road road({});
    road.respond = WithAuctionMarket({}, kMe, {}, {card});
    std::vector<Answer> out = road.Ask(Bid(15001, 22000));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Outcome(out[0]).first) << "under the card's upper limit of 66,000";
    EXPECT_EQ(road.logs.back(), "[auction] bid of 22000 on 15001 taken: bought at once")
        << "above the instant price of 12,000";
}

} // namespace
} // namespace ob2test
