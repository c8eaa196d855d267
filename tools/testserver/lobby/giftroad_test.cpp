// The gift road: the report of expired gifts read only when its count
// matches its ids, the units of twelve, a receive answered by the gift's
// own result, and a received count-based item counted into the pool.
#include "tools/testserver/lobby/giftroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

TEST(GiftRoad, TheExpiredReportReadsOnlyWhole)
{
    Writer two;
    two.U8(24).U32(2).U32(7).U32(0).U32(9).U32(0);
    ASSERT_TRUE(ReadExpiredGiftReport(two.bytes()));
    EXPECT_EQ(*ReadExpiredGiftReport(two.bytes()), (std::vector<std::uint64_t> {7, 9}));
    Writer shortOne, huge, other;
    shortOne.U8(24).U32(2).U32(7).U32(0);
    huge.U8(24).U32(0xFFFFFFFFu);
    other.U8(2).U32(0);
    for (const Bytes& b : {shortOne.bytes(), huge.bytes(), other.bytes(), Bytes {}})
        EXPECT_FALSE(ReadExpiredGiftReport(b));
}

TEST(GiftRoad, UnitsAndReceives)
{
    Account a;
    for (std::uint64_t id = 1; id <= 14; ++id) {
        AccountGift g;
        g.id = id;
        g.count = 1;
        g.receiveResult = id == 3 ? -4 : 1;
        a.gifts.push_back(g);
    }
    EXPECT_EQ(GiftUnit(a.gifts, 0).size(), 12u);
    EXPECT_EQ(GiftUnit(a.gifts, 1).size(), 2u);
    EXPECT_TRUE(GiftUnit(a.gifts, 5).empty());
    Responder road = WithGiftRoad(nullptr, a);
    auto receive = [&](std::uint64_t id) {
        Writer w;
        w.U8(2).U32(static_cast<std::uint32_t>(id)).U32(0).U32(0);
        InMessage m;
        m.id = 89;
        m.fields = w.bytes();
        std::vector<Answer> out = road(m, [](const std::string&) {});
        // 89: the 16-byte clock, sub-code 2, then the result.
        EXPECT_EQ(out.size(), 1u);
        const Bytes& p = out.at(0).message.payload;
        EXPECT_EQ(p.at(18), 2);
        return static_cast<std::int32_t>(p.at(19) | p.at(20) << 8 | p.at(21) << 16 | p.at(22) << 24);
    };
    EXPECT_EQ(receive(2), 1);
    EXPECT_EQ(receive(2), -1) << "taken already";
    EXPECT_EQ(receive(3), -4) << "the gift's own refusal";
}

// A received gift of a count-based item: after the answer (89/2) its
// pieces' units come into the items the other roads share (89/10, counted
// into the held entry); a refused gift, or one of an item without a use
// count, brings none.
TEST(GiftRoad, AReceivedCountedItemComesIntoTheSharedItems)
{
    Account a;
    AccountGift coupon, refused, kit;
    coupon.id = 61;
    coupon.productId = 440601;
    coupon.count = 2;
    refused = coupon;
    refused.id = 62;
    refused.receiveResult = -4;
    kit.id = 63;
    kit.productId = 303;
    kit.count = 1;
    a.gifts = {coupon, refused, kit};
    CatalogueProduct counted, timed;
    counted.id = 440601;
    counted.itemCode = 440600;
    counted.quantity = 3;
    timed.id = 303;
    timed.itemCode = 10030100;
    a.products = {counted, timed};
    AccountInUseItem held;
    held.slot = 9;
    held.itemCode = 440600;
    a.inUse = {held};
    std::shared_ptr<HeldItems> items = MakeHeldItems(a);
    Responder road = WithGiftRoad(nullptr, a, items);
    std::vector<std::string> lines;
    auto receive = [&](std::uint64_t id) {
        Writer w;
        w.U8(2).U32(static_cast<std::uint32_t>(id)).U32(0).U32(0);
        InMessage m;
        m.id = 89;
        m.fields = w.bytes();
        return road(m, [&](const std::string& l) { lines.push_back(l); });
    };
    std::vector<Answer> out = receive(61);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message.payload.at(18), 2) << "the answer first";
    EXPECT_EQ(out[1].message.payload.at(18), 10);
    EXPECT_EQ(items->inUse[0].count, 6) << "two pieces of three units";
    EXPECT_EQ(lines.back(), "[gift] message 89/2: gift 61 key 0, result 1; item 440600 x6 counted into slot 9, 6 held (89/10)");
    EXPECT_EQ(receive(62).size(), 1u) << "refused";
    EXPECT_EQ(receive(63).size(), 1u) << "no use count";
    EXPECT_EQ(items->inUse.size(), 1u);
    EXPECT_EQ(items->inUse[0].count, 6);
}

}  // namespace
}  // namespace ob2test
