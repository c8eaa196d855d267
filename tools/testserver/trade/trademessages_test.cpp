// The test server's trade, ultimate match, simulation and team query
// messages.
#include "tools/testserver/trade/trademessages.h"

#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

namespace {

using namespace ob2test;

std::vector<Answer> TradeAnswer(std::uint16_t id, Bytes fields, std::vector<std::string>* logs)
{
    InMessage m;
    m.id = id;
    m.fields = std::move(fields);
    return WithTradeMessages(nullptr)(m, [logs](const std::string& s) { logs->push_back(s); });
}

// The shop's purchases: LP (2: product, category, 1, coupon) and GP (7:
// product, 1) are bought and answered with 85 of the same kind; other
// bodies are logged.
TEST(trade_Server, ThePurchasesAreAnswered)
{
    std::vector<std::string> logs;
    Writer lp;
    lp.U8(2).U32(304).U32(0).U32(1).U32(0);
    auto a = TradeAnswer(86, lp.bytes(), &logs);
    ASSERT_EQ(a.size(), 1u);
    const Bytes& p = a[0].message.payload;
    ASSERT_GE(p.size(), 2u + 1 + 8);
    EXPECT_EQ((Bytes(p.begin(), p.begin() + 11)), (Bytes {85, 0, 2, 0x30, 1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(logs.back(), "[trade] message 86: product 304 bought with LP, answer 85");
    Writer gp;
    gp.U8(7).U32(12).U32(1);
    a = TradeAnswer(86, gp.bytes(), &logs);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].message.payload[2], 7);
    for (Bytes bad : {Bytes {2, 1, 0, 0, 0}, Bytes {7, 12, 0, 0, 0, 1, 0, 0, 0, 0}, Bytes {}}) {
        EXPECT_TRUE(TradeAnswer(86, bad, &logs).empty()) << bad.size();
        EXPECT_EQ(logs.back(), "[trade] message 86: malformed");
    }
}

TEST(trade_Server, ListRequestTeamQueryAndLoggedMessages)
{
    std::vector<std::string> logs;
    auto a = TradeAnswer(147, {2}, &logs);
    ASSERT_EQ(a.size(), 1u);
    const Bytes& list = a[0].message.payload;
    ASSERT_EQ(list.size(), 2u + 1 + 2 + 20 * 35);
    EXPECT_EQ(list[0], 167);
    EXPECT_EQ(list[2], 1);
    EXPECT_EQ(list[3], 20);
    EXPECT_EQ(list[5] | list[6] << 8, 1047);
    // The entry's layout: value at 4, position code at 8, team at 9, price at 29.
    EXPECT_EQ(list[5 + 4] | list[5 + 5] << 8, 640);
    EXPECT_EQ(list[5 + 8], 15);
    EXPECT_EQ(list[5 + 9], 21);
    EXPECT_EQ(list[5 + 29] | list[5 + 30] << 8, 12000);
    EXPECT_TRUE(TradeAnswer(147, {}, &logs).empty());

    Writer q;
    q.U32(7).U16(11).U8(0).U32(42).U8(1);
    a = TradeAnswer(49, q.bytes(), &logs);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].message.payload[0], 41);
    EXPECT_EQ(a[0].message.payload[59], 42) << "the profile's first word is the team";
    Writer friendQuery;
    friendQuery.U32(7).U16(11).U8(0).U32(42).U8(2);
    EXPECT_TRUE(TradeAnswer(49, friendQuery.bytes(), &logs).empty());

    EXPECT_TRUE(TradeAnswer(90, {1, 0, 0, 8}, &logs).empty());
    EXPECT_EQ(logs.back(), "[trade] message 90: simulation 1 0 0 8");
    TradeAnswer(90, {1, 0}, &logs);
    EXPECT_EQ(logs.back(), "[trade] message 90: malformed");
    Writer contract;
    contract.U8(16).U32(1052).U32(21);
    a = TradeAnswer(148, contract.bytes(), &logs);
    EXPECT_EQ(logs.back(), "[trade] message 148: contract for 1052 of team 21");
    ASSERT_EQ(a.size(), 2u);
    // 167 sub-type 16, the empty text, the player; then the market without
    // him (the other 1052, of another team, would stay).
    EXPECT_EQ(a[0].message.payload, (Bytes {167, 0, 16, 0, 0, 0x1C, 0x04, 0, 0}));
    const Bytes& after = a[1].message.payload;
    ASSERT_EQ(after.size(), 2u + 1 + 2 + 19 * 35);
    EXPECT_EQ(after[2], 1);
    for (std::size_t at = 5; at + 35 <= after.size(); at += 35)
        EXPECT_NE(after[at] | after[at + 1] << 8, 1052);
    Writer elsewhere;
    elsewhere.U8(16).U32(1052).U32(30);
    a = TradeAnswer(148, elsewhere.bytes(), &logs);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].message.payload.size(), 2u + 1 + 2 + 20 * 35) << "a player is signed from the team that offers him";
    Writer other;
    other.U8(16).U32(1052);
    EXPECT_TRUE(TradeAnswer(148, other.bytes(), &logs).empty());
    EXPECT_EQ(logs.back(), "[trade] message 148: malformed");
    const std::size_t logged = logs.size();
    EXPECT_TRUE(TradeAnswer(148, {13, 0, 0}, &logs).empty()) << "a renewal is not a contract";
    EXPECT_EQ(logs.size(), logged);

    EXPECT_EQ(MakeUltimateMatchResult(54000).payload, (Bytes {146, 0, 0xF0, 0xD2, 0, 0}));

    // A card put on the auction: registered, or refused with the reason.
    Writer listing;
    listing.U8(1).U32(0x11223344).U32(7).U8(2).U32(1500).U32(4000);
    a = TradeAnswer(177, listing.bytes(), &logs);
    EXPECT_EQ(logs.back(), "[trade] message 177: card 287454020/7 listed for 2 days from 1500 LP");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].message.payload, (Bytes {218, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Writer below;
    below.U8(1).U32(1).U32(7).U8(1).U32(5000).U32(4000);
    a = TradeAnswer(177, below.bytes(), &logs);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].message.payload[3], 0) << "refused";
    EXPECT_GT(a[0].message.payload.size(), 14u) << "with its reason";
    EXPECT_TRUE(TradeAnswer(177, {1, 0, 0}, &logs).empty());
    EXPECT_EQ(logs.back(), "[trade] message 177: malformed listing");
    const std::size_t seen = logs.size();
    EXPECT_TRUE(TradeAnswer(177, {0, 1}, &logs).empty()) << "a list request is not a listing";
    EXPECT_EQ(logs.size(), seen);
}

TEST(trade_Server, ACardLockChangesThePoolItAnswers)
{
    std::vector<std::string> logs;
    CardRecord held;
    held.id = 7;
    held.serial = 3;
    held.playerId = 1030;
    Responder respond = WithTradeMessages(nullptr, 0, {held});
    auto send = [&](Bytes fields) {
        InMessage m;
        m.id = 198;
        m.fields = std::move(fields);
        return respond(m, [&](const std::string& s) { logs.push_back(s); });
    };
    Writer lock;
    lock.U32(7).U32(3).U8(1);
    auto a = send(lock.bytes());
    EXPECT_EQ(logs.back(), "[trade] message 198: card 7/3 locked");
    ASSERT_EQ(a.size(), 1u);
    Writer expected;
    held.inUse = 1;
    PutCardPool(expected, {held});
    Bytes pool {223, 0};
    pool.insert(pool.end(), expected.bytes().begin(), expected.bytes().end());
    EXPECT_EQ(a[0].message.payload, pool);
    // The lock stays with the server: an unknown card leaves it as it is.
    Writer other;
    other.U32(7).U32(4).U8(0);
    a = send(other.bytes());
    EXPECT_EQ(logs.back(), "[trade] message 198: card 7/4 not held");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].message.payload, pool);
    Writer unlock;
    unlock.U32(7).U32(3).U8(0);
    a = send(unlock.bytes());
    EXPECT_EQ(logs.back(), "[trade] message 198: card 7/3 unlocked");
    EXPECT_EQ(a[0].message.payload[2 + 4 + 8 + 4 + 1 + 4 + 1], 0) << "the lock byte after the highlight";
    EXPECT_TRUE(send({7, 0, 0, 0, 3, 0, 0, 0, 2}).empty());
    EXPECT_EQ(logs.back(), "[trade] message 198: malformed");
    EXPECT_TRUE(send({7, 0, 0, 0, 3, 0, 0, 0}).empty());
}

} // namespace
