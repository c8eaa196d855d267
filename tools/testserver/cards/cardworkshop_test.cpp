// The strengthening's failure and its protection coupon on the server
// side: a card that fails names the coupon held (or the one for sale),
// waits on the 93 that settles it, and is kept (the coupon spent, 89/10)
// or set back to +1.
#include "tools/testserver/cards/cardscreen.h"
#include "tools/testserver/cards/cardworkshop.h"

#include <string>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

Bytes Le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

CardRecord Card(std::uint32_t id, std::uint8_t grade, bool fails = false)
{
    CardRecord c;
    c.id = id;
    c.serial = 1;
    c.playerId = 1005;
    c.grade = grade;
    c.failsStrengthening = fails;
    return c;
}

// 196 {target id, serial, material id, serial, success coupon 0, flag 0}.
InMessage Strengthen(std::uint32_t target, std::uint32_t material)
{
    InMessage m;
    m.id = 196;
    m.fields = Cat({Le32(target), Le32(1), Le32(material), Le32(1), Le32(0), {0}});
    return m;
}

// 93 {coupon, request byte, u64 serial}.
InMessage Settle(std::uint32_t coupon, std::uint32_t serial = 1)
{
    InMessage m;
    m.id = 93;
    m.fields = Cat({Le32(coupon), {0}, Le32(serial), Le32(0)});
    return m;
}

// The u32 after the 240 failure's card: the coupon named.
std::uint32_t NamedCoupon(const Answer& a)
{
    const Bytes& p = a.message.payload;
    const std::size_t at = p.size() - 6;
    return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

// The account's coupon 440600 in slot 9 with `held` uses, and its counted
// product 440601 when it is for sale.
std::shared_ptr<HeldItems> Coupons(std::int32_t held, bool forSale = false)
{
    auto h = std::make_shared<HeldItems>();
    AccountInUseItem coupon;
    coupon.slot = 9;
    coupon.itemCode = 440600;
    coupon.count = held;
    h->inUse = {coupon};
    h->nextSlot = 10;
    if (forSale)
        h->products.push_back({440601, 440600, 1, true});
    return h;
}

TEST(CardWorkshop, AFailureWithAHeldCouponWaitsOnTheSettlement)
{
    const struct {
        const char* what;
        std::uint8_t grade;
        bool fails;
        std::int32_t held;
        bool forSale;
        std::uint32_t settledWith;
        std::uint32_t named;
        int gradeAfter;      // after the 93
        int couponsAfter;
    } cases[] = {
        {"a +5 card made to fail, the coupon used", 4, true, 1, false, 440600, 440600, 4, 0},
        {"the coupon declined", 4, true, 1, false, 0, 440600, 0, 1},
        {"another coupon than the one named", 4, true, 1, false, 440800, 440600, 0, 1},
        {"no coupon held or for sale", 4, true, 0, false, 0, 0, 0, 0},
        {"none held, one for sale: named, the offer declined", 4, true, 0, true, 0, 440600, 0, 0},
        {"none held: a 93 naming it spends nothing", 4, true, 0, true, 440600, 440600, 0, 0},
        {"+6, the highest a coupon saves", 5, true, 1, false, 440600, 440600, 5, 0},
        {"+7 fails by its grade: beyond the coupons", 6, false, 1, true, 440600, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardScreenState s;
        s.cards = {Card(67001, c.grade, c.fails), Card(67002, 0)};
        s.held = Coupons(c.held, c.forSale);
        std::vector<std::string> lines;
        auto log = [&](const std::string& l) { lines.push_back(l); };
        auto out = CardWorkshopAnswer(s, Strengthen(67001, 67002), log, nullptr);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->size(), 2u);
        EXPECT_EQ(IdOf((*out)[0]), 240);
        EXPECT_EQ(NamedCoupon((*out)[0]), c.named);
        EXPECT_EQ((*out)[0].message.payload.end()[-2], c.grade) << "the failure's byte: the grade tried";
        ASSERT_NE(FindHeldCard(s, 67001, 1), nullptr);
        EXPECT_EQ(FindHeldCard(s, 67001, 1)->grade, c.named ? c.grade : 0) << "a card with a coupon named waits";
        EXPECT_EQ(FindHeldCard(s, 67002, 1), nullptr) << "the material is gone";
        out = CardWorkshopAnswer(s, Settle(c.settledWith), log, nullptr);
        ASSERT_TRUE(out);
        EXPECT_EQ(FindHeldCard(s, 67001, 1)->grade, c.gradeAfter);
        EXPECT_EQ(s.held->inUse[0].count, c.couponsAfter);
        const bool spent = c.named && c.settledWith == c.named && c.held > 0;
        if (!c.named) {
            EXPECT_TRUE(out->empty()) << "no failure waited";
            continue;
        }
        ASSERT_EQ(out->size(), spent ? 2u : 1u);
        if (spent)
            EXPECT_EQ(IdOf((*out)[0]), 89) << "the coupon's entry with its new count";
        EXPECT_EQ(IdOf(out->back()), 223);
        EXPECT_FALSE(s.pending) << "settled once";
        EXPECT_TRUE(CardWorkshopAnswer(s, Settle(c.settledWith), log, nullptr)->empty()) << "a second 93 changes nothing";
    }
}

TEST(CardWorkshop, ASettlementThatDoesNotReadChangesNothing)
{
    CardScreenState s;
    s.cards = {Card(67001, 4, true), Card(67002, 0)};
    s.held = Coupons(1);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    CardWorkshopAnswer(s, Strengthen(67001, 67002), log, nullptr);
    InMessage cut = Settle(440600);
    cut.fields.pop_back();
    EXPECT_TRUE(CardWorkshopAnswer(s, cut, log, nullptr)->empty());
    EXPECT_EQ(lines.back(), "[card] message 93: malformed");
    EXPECT_TRUE(s.pending);
    EXPECT_TRUE(CardWorkshopAnswer(s, Settle(440600, 2), log, nullptr)->empty()) << "another card's serial";
    EXPECT_EQ(s.held->inUse[0].count, 1);
}

// The coupon named for sale, bought (or received) while the card waits:
// the 93 that names it spends the unit the shared items now hold, and the
// card is kept.
TEST(CardWorkshop, ACouponGainedWhileTheFailureWaitsIsSpent)
{
    CardScreenState s;
    s.cards = {Card(67001, 4, true), Card(67002, 0)};
    s.held = Coupons(0, true);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    auto out = CardWorkshopAnswer(s, Strengthen(67001, 67002), log, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(NamedCoupon(out->front()), 440600u);
    std::string what;
    AddHeldUnits(*s.held, 440600, 1, what);
    EXPECT_EQ(what, "; item 440600 x1 counted into slot 9, 1 held (89/10)");
    out = CardWorkshopAnswer(s, Settle(440600), log, nullptr);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 2u);
    EXPECT_EQ(IdOf(out->front()), 89);
    // The entry's count, the last u32 of 89/10.
    const Bytes& p = out->front().message.payload;
    EXPECT_EQ(Bytes(p.end() - 4, p.end()), (Bytes {0, 0, 0, 0}));
    EXPECT_EQ(FindHeldCard(s, 67001, 1)->grade, 4);
    EXPECT_EQ(lines.back(), "[card] message 93: coupon 440600, byte 0, card serial 1; coupon spent, 0 left; card 67001 kept "
                            "at +5; 89/10 and 223 back");
}

}  // namespace
}  // namespace ob2test

namespace ob2test {

// An add-card item's use names the chosen player after the count: the
// in-use items' road sees the plain use (9 bytes) and takes the item, and a
// +1 card of the player joins the pool; an item not taken adds no card, and
// a use without a player is the other roads'.
TEST(CardWorkshop, AnAddCardItemsUseAddsACardOfTheChosenPlayer)
{
    Account account;
    account.cards = {Card(9001, 3)};
    std::vector<Bytes> seen;
    bool held = true;
    Responder respond = WithCardScreenMessages(
        [&](const InMessage& m, const std::function<void(const std::string&)>&) {
            seen.push_back(m.fields);
            std::vector<Answer> out;
            if (held && m.id == 89)
                out.push_back({OutMessage::Make(89, Bytes {7})});
            return out;
        },
        account);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage use;
    use.id = 89;
    use.fields = Cat({{7}, Le32(411000), Le32(1), Le32(1022)});
    std::vector<Answer> out = respond(use, log);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Cat({{7}, Le32(411000), Le32(1)})) << "the plain use";
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(IdOf(out[0]), 89);
    EXPECT_EQ(IdOf(out[1]), 223);
    EXPECT_EQ(lines.back(), "[card] add-card item 411000 used for player 1022, card 98000; 223 back");
    held = false;
    out = respond(use, log);
    EXPECT_TRUE(out.empty()) << "not held: no card";
    EXPECT_EQ(lines.back(), "[card] add-card item 411000 not held");
    // Without a player (or with player 0) the message is the other roads'.
    seen.clear();
    use.fields = Cat({{7}, Le32(411000), Le32(1), Le32(0)});
    respond(use, log);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size(), 13u);
}

} // namespace ob2test
