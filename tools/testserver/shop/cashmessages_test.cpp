// The server cash service's answers, against golden bodies written with
// Python's struct (<HI, <HBII, <HBI for the answers with their ids; the
// requests' fields as the client sends them).
#include "tools/testserver/shop/cashmessages.h"
#include "tools/testserver/login/loginroad.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ob2test {
namespace {

Bytes Hex(const std::string& h)
{
    Bytes b;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<std::uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}

InMessage In(std::uint16_t id, const Bytes& fields)
{
    InMessage m;
    m.id = id;
    m.fields = fields;
    return m;
}

}  // namespace

TEST(CashMessages, AnswersAndRecords)
{
    CashService s = SampleCashService();
    std::string what;
    struct Case {
        const char* name;
        std::uint16_t id;
        std::string fields;
        std::string answer;  // id and body; empty: none
    } const cases[] = {
        {"balance", 207, "", "000188130000"},
        // product 7001, team 11, coupon 501: order 1001.
        {"purchase", 208, "591b00000b000000f5010000", "fe000088130000e9030000"},
        {"purchase, short", 208, "591b0000", ""},
        {"gift", 209, "591b00002a0000000500000006000000" "0100" "9800" "0b000000" "0000" "0000", "ff000088130000"},
        // The purchase report answers with 85 (sub-code 2, product 7001, result 1).
        {"report", 86, "01591b0000010000000b000000e903000001003000", "5500"},
    };
    for (const Case& c : cases) {
        what.clear();
        std::vector<OutMessage> out = AnswerCashMessage(In(c.id, Hex(c.fields)), s, what);
        EXPECT_FALSE(what.empty()) << c.name;
        if (c.answer.empty()) {
            EXPECT_TRUE(out.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.name;
        const Bytes want = Hex(c.answer);
        if (c.id == 86) {
            ASSERT_GE(out[0].payload.size(), 3u);
            EXPECT_EQ(Bytes(out[0].payload.begin(), out[0].payload.begin() + 2), want) << c.name;
            EXPECT_EQ(out[0].payload[2], 2) << c.name;
        } else {
            EXPECT_EQ(out[0].payload, want) << c.name;
        }
    }
    // The shop's own purchases (86 kinds 2 and 7) are left to others.
    what.clear();
    EXPECT_TRUE(AnswerCashMessage(In(86, Hex("02591b0000")), s, what).empty());
    EXPECT_TRUE(what.empty());
    // Coupons: 1000, an empty message, the count, then five strings each.
    std::vector<OutMessage> coupons = AnswerCashMessage(In(210, {}), s, what);
    ASSERT_EQ(coupons.size(), 1u);
    const Bytes& p = coupons[0].payload;
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 12), Hex("0101" "e8030000" "0000" "02000000"));
    EXPECT_EQ(s.received, (std::vector<std::uint16_t> {207, 208, 208, 209, 86, 210}));
}

}  // namespace ob2test

namespace ob2test {

TEST(CashMessages, TheSampleAccountsBalanceAndCoupons)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::string error;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    CashService s = AccountCashService(*account);
    EXPECT_EQ(s.balance, 5000);
    ASSERT_EQ(s.coupons.size(), 2u);
    EXPECT_EQ(s.coupons[0].texts[0], u"501");
    EXPECT_EQ(s.coupons[0].texts[2], u"MT");
    EXPECT_EQ(s.coupons[1].texts[4], u"20271231000000");
    // Without a cash element the service's sample stands in.
    Account bare;
    EXPECT_EQ(AccountCashService(bare).coupons.size(), SampleCashService().coupons.size());
}

}  // namespace ob2test

namespace ob2test {

TEST(CashMessages, TheGiftNoticeGoesOnToTheLobbysGiftPoll)
{
    int inner = 0;
    Responder respond = WithCashMessages(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++inner;
            return std::vector<Answer> {};
        },
        SampleCashService());
    const auto quiet = [](const std::string&) {};
    EXPECT_TRUE(respond(In(136, {}), quiet).empty());
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(respond(In(207, {}), quiet).size(), 1u);
    EXPECT_EQ(inner, 1) << "the cash service answers its own requests";
}

// The login server answers the balance request from the channel server's
// service and leaves every other message, cash ones included, to its road.
TEST(CashMessages, TheLoginServerTellsTheChannelServersBalance)
{
    auto service = std::make_shared<CashService>(SampleCashService());
    std::vector<std::uint16_t> inner;
    const Responder login = WithCashBalance(
        [&](const InMessage& m, const std::function<void(const std::string&)>&) {
            inner.push_back(m.id);
            return std::vector<Answer> {};
        },
        service);
    const Responder channel = WithCashMessages(nullptr, service);
    std::vector<std::string> lines;
    const auto keep = [&](const std::string& line) { lines.push_back(line); };
    service->balance = 4200;
    const std::vector<Answer> out = login(In(207, {}), keep);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.payload, Hex("000168100000")) << "256 with the shared balance, 4200";
    EXPECT_EQ(lines, (std::vector<std::string> {"[cash] message 207 on the login server: balance 4200, answer 256"}));
    for (std::uint16_t id : {208, 136, 6})
        EXPECT_TRUE(login(In(id, {}), keep).empty());
    EXPECT_EQ(inner, (std::vector<std::uint16_t> {208, 136, 6}));
    EXPECT_EQ(channel(In(207, {}), keep).size(), 1u);
    EXPECT_EQ(service->received, (std::vector<std::uint16_t> {207, 207}));
}

}  // namespace ob2test

namespace ob2test {

// The purchase report of a count-based cash product brings its units into
// the pool ahead of the answer 85 (89/10, the entry written with Python's
// struct as <IHHI16s8HI: code, slot, 0, code, 16 zero bytes, the expiry,
// the units): a product not yet held takes the slot after the sample
// account's last, 6; one held, or reported again, is counted into its own
// entry.
TEST(CashMessages, TheReportOfACountedProductUpdatesThePoolAheadOfTheAnswer)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::string error;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    CashService s = AccountCashService(*account);
    std::string what;
    // Product 319 (skill 460120, 10 units), team 20, order 1, text "x".
    const Bytes report = Hex("013f01000001000000140000000100000001007800");
    std::vector<OutMessage> out = AnswerCashMessage(In(86, report), s, what);
    ASSERT_EQ(out.size(), 2u) << what;
    EXPECT_EQ(what, "purchase report of product 319, order 1, answer 85; item 460120 x10 into slot 7 (89/10)");
    const std::string entry = "58050700070000005805070000000000000000000000000000000000ee070c0002001f0017003b003b0000000a000000";
    const Bytes& p = out[0].payload;
    ASSERT_GE(p.size(), 2u + 16u + 1u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 2), Hex("5900"));
    EXPECT_EQ(p[18], 10);
    EXPECT_EQ(Bytes(p.begin() + 19, p.end()), Hex(entry));
    EXPECT_EQ(Bytes(out[1].payload.begin(), out[1].payload.begin() + 2), Hex("5500")) << "the answer after the pool";
    // Reported again: the same slot, 20 units.
    what.clear();
    out = AnswerCashMessage(In(86, report), s, what);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(what, "purchase report of product 319, order 1, answer 85; item 460120 x10 counted into slot 7, 20 held (89/10)");
    EXPECT_EQ(Bytes(out[0].payload.end() - 4, out[0].payload.end()), Hex("14000000"));
    // Product 318 (skill 460110, 10 units) is held by the sample account
    // (slot 0, 7 held): counted into that entry.
    what.clear();
    out = AnswerCashMessage(In(86, Hex("013e01000001000000140000000100000001007800")), s, what);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(what, "purchase report of product 318, order 1, answer 85; item 460110 x10 counted into slot 0, 17 held (89/10)");
}

// The shop's LP purchase (86 kind 2) of a count-based product: an accepted
// answer (85) gets the pool update (89/10) ahead of it, so that the screens
// it refreshes and the buy dialog it closes find the item held; the next
// free slot is shared with the cash purchases', and a refused answer
// brings no update.
TEST(CashMessages, AnLpPurchaseOfACountedProductUpdatesThePoolAheadOfTheAnswer)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::string error;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    CashService s = AccountCashService(*account);
    std::string what;
    // struct.pack('<BIIII', 2, 802, 0, 1, 0): product 802 (850200, one unit).
    const Bytes bought = Hex("0222030000000000000100000000000000");
    std::vector<OutMessage> out = PoolUpdateOfLpPurchase(In(86, bought), s, what);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(what, "LP purchase of product 802; item 850200 x1 into slot 7 (89/10)");
    const Bytes& p = out[0].payload;
    ASSERT_GE(p.size(), 19u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 2), Hex("5900"));
    EXPECT_EQ(p[18], 10);
    // struct.pack('<IHHI', 850200, 7, 0, 850200) + bytes(16)
    // + struct.pack('<8H', 2030, 12, 2, 31, 23, 59, 59, 0) + struct.pack('<I', 1)
    EXPECT_EQ(Bytes(p.begin() + 19, p.end()),
              Hex("18f90c000700000018f90c0000000000000000000000000000000000ee070c0002001f0017003b003b00000001000000"));
    what.clear();
    out = PoolUpdateOfLpPurchase(In(86, bought), s, what);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(what, "LP purchase of product 802; item 850200 x1 counted into slot 7, 2 held (89/10)");
    // The package 809 counts no units; a GP purchase (kind 7) and a cash
    // report (kind 1) are not the LP purchase.
    EXPECT_TRUE(PoolUpdateOfLpPurchase(In(86, Hex("0229030000000000000100000000000000")), s, what).empty());
    EXPECT_TRUE(PoolUpdateOfLpPurchase(In(86, Hex("072203000001000000")), s, what).empty());
    EXPECT_TRUE(PoolUpdateOfLpPurchase(In(86, Hex("013f01000001000000140000000100000001007800")), s, what).empty());

    // Through the road: the update, then the inner road's answer; the
    // inner's further answers keep their places.
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        CashService fresh = AccountCashService(*account);
        // struct.pack('<HBII', 85, 2, 802, result) + bytes(16)
        const Bytes answer = Hex(accepted ? "550002220300000100000000000000000000000000000000000000"
                                          : "550002220300000000000000000000000000000000000000000000");
        Responder road = WithCashMessages(
            [&](const InMessage&, const std::function<void(const std::string&)>&) {
                OutMessage a;
                a.payload = answer;
                return std::vector<Answer> {{a}, {OutMessage::Make(99, Bytes {0})}};
            },
            fresh);
        std::vector<std::string> lines;
        std::vector<Answer> answers = road(In(86, bought), [&](const std::string& l) { lines.push_back(l); });
        std::vector<std::string> ids;
        for (const Answer& a : answers) ids.push_back(std::to_string(a.message.payload[0] | a.message.payload[1] << 8));
        EXPECT_EQ(ids, accepted ? (std::vector<std::string> {"89", "85", "99"}) : (std::vector<std::string> {"85", "99"}));
        if (accepted) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "[cash] message 86: LP purchase of product 802; item 850200 x1 into slot 7 (89/10)");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

}  // namespace ob2test
