// The items in use that the roads share: units counted into a held entry
// or into a new one in the next free slot, spent one at a time, and the
// account's count-based products they are counted by.
#include "tools/testserver/core/helditems.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint32_t LastU32(const OutMessage& m)
{
    const Bytes& p = m.payload;
    return p[p.size() - 4] | p[p.size() - 3] << 8 | p[p.size() - 2] << 16 | static_cast<std::uint32_t>(p.back()) << 24;
}

TEST(HeldItems, UnitsAreCountedSpentAndFound)
{
    Account a;
    AccountInUseItem coupon;
    coupon.slot = 9;
    coupon.itemCode = 440600;
    coupon.count = 1;
    a.inUse = {coupon};
    CatalogueProduct counted, timed, hidden;
    counted.id = 440601;
    counted.itemCode = 440600;
    counted.quantity = 1;
    timed.id = 303;
    timed.itemCode = 10030100;
    hidden.id = 52021;
    hidden.itemCode = 440800;
    hidden.quantity = 3;
    hidden.saleState = u'N';
    a.products = {timed, counted, hidden};
    std::shared_ptr<HeldItems> h = MakeHeldItems(a);
    ASSERT_EQ(h->products.size(), 2u) << "only the count-based products";
    EXPECT_EQ(h->nextSlot, 10);
    ASSERT_NE(CountedProduct(*h, 440601), nullptr);
    EXPECT_EQ(CountedProductOfItem(*h, 440600)->id, 440601u);
    EXPECT_FALSE(CountedProductOfItem(*h, 440800)->onSale);
    EXPECT_EQ(CountedProduct(*h, 303), nullptr);

    // Spent to 0: the entry stays, nothing more to spend.
    ASSERT_TRUE(SpendHeldUnit(*h, 440600));
    EXPECT_EQ(h->inUse[0].count, 0);
    EXPECT_FALSE(SpendHeldUnit(*h, 440600));
    EXPECT_TRUE(HasEntry(*h, 440600));
    EXPECT_EQ(FirstHeld(*h, [](std::uint32_t) { return true; }), 0u);

    // Counted into the held entry's slot; a new item takes slot 10, then 11.
    std::string what;
    OutMessage m = AddHeldUnits(*h, 440600, 1, what);
    EXPECT_EQ(what, "; item 440600 x1 counted into slot 9, 1 held (89/10)");
    EXPECT_EQ(LastU32(m), 1u);
    EXPECT_EQ(FirstHeld(*h, [](std::uint32_t c) { return c == 440600; }), 440600u);
    what.clear();
    m = AddHeldUnits(*h, 440800, 3, what);
    EXPECT_EQ(what, "; item 440800 x3 into slot 10 (89/10)");
    // struct.pack('<IHHI', 440800, 10, 0, 440800): the entry's head after
    // the id, the 16-byte item clock and the sub-code.
    EXPECT_EQ(Bytes(m.payload.begin() + 19, m.payload.begin() + 31),
              (Bytes {0xe0, 0xb9, 0x06, 0x00, 10, 0, 0, 0, 0xe0, 0xb9, 0x06, 0x00}));
    EXPECT_EQ(m.payload[18], 10) << "sub-code 10";
    EXPECT_EQ(LastU32(m), 3u);
    what.clear();
    AddHeldUnits(*h, 850200, 1, what);
    EXPECT_EQ(what, "; item 850200 x1 into slot 11 (89/10)");
}

}  // namespace
}  // namespace ob2test
