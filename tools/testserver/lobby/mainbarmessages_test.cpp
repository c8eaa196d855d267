// The test server's answers to the main bar's item uses, its package
// purchase and the manager panel's own record.
#include "tools/testserver/lobby/mainbarmessages.h"

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/shop/shoproad.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (Bytes const& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::uint16_t IdOf(Answer const& a) { return std::uint16_t(a.message.payload[0] | a.message.payload[1] << 8); }
std::uint32_t TailU32(Bytes const& b)
{
    const std::size_t n = b.size();
    return std::uint32_t(b[n - 4]) | std::uint32_t(b[n - 3]) << 8 | std::uint32_t(b[n - 2]) << 16 | std::uint32_t(b[n - 1]) << 24;
}

Account Sample()
{
    Account a;
    a.userNumber = 1001;
    ManagerSlot m;
    m.teamId = 20;
    m.managerName = u"박감독";
    a.managers.push_back(m);
    m.teamId = 900001;
    m.managerName = u"김감독";
    a.managers.push_back(m);
    AccountInUseItem held;
    held.slot = 2;
    held.itemCode = 850100;
    held.count = 2;
    a.inUse.push_back(held);
    held.slot = 5;
    held.itemCode = 910600;
    held.count = 1;
    a.inUse.push_back(held);
    CatalogueProduct bar, pack;
    bar.id = 801;
    bar.itemCode = 850100;
    pack.id = 809;
    pack.itemCode = 850900;
    a.products = {bar, pack};
    a.packages.push_back({809, {801}});
    return a;
}

struct Fixture {
    int behind = 0;
    std::vector<std::string> lines;
    Responder respond;
    Fixture()
    {
        respond = WithMainBarMessages(
            [this](InMessage const&, std::function<void(std::string const&)> const&) {
                ++behind;
                return std::vector<Answer> {};
            },
            Sample(), 0);
    }
    std::vector<Answer> Say(std::uint16_t id, Bytes fields)
    {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return respond(m, [this](std::string const& l) { lines.push_back(l); });
    }
};

// A use answers the result, the entry's new count (89/10, which ends with
// it) and the day's count; the first also brings the user's record with
// the LP. The server keeps the count: a third use of two is not its own.
TEST(MainBarMessages, AnItemInUseIsCountedDownAndAnswered)
{
    Fixture f;
    auto first = f.Say(89, Join({{7}, U32(850100), U32(1)}));
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(IdOf(first[0]), 89);
    EXPECT_EQ(IdOf(first[1]), 89);
    EXPECT_EQ(TailU32(first[1].message.payload), 1u) << "one left";
    EXPECT_EQ(first[2].message.payload, Join({{99, 0, 0}, U32(850100), U32(0)}));
    EXPECT_EQ(IdOf(first[3]), 136);
    EXPECT_EQ(f.lines.back(), "[mainbar] message 89/7: item 850100 x1 used, 1 left; 89/7, 89/10 and 99 back, "
                              "the user's record with 5000 LP (136)");
    auto second = f.Say(89, Join({{7}, U32(850100), U32(1)}));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(TailU32(second[1].message.payload), 0u);
    EXPECT_EQ(f.behind, 0);
    // None left, an item not in use, more than held, a cut request: the
    // roads behind have them and nothing is counted.
    for (Bytes fields : {Join({{7}, U32(850100), U32(1)}), Join({{7}, U32(440400), U32(1)}),
                         Join({{7}, U32(850100), U32(0)}), Join({{7}, U32(850100)})})
        EXPECT_TRUE(f.Say(89, fields).empty());
    EXPECT_EQ(f.behind, 4);
}

Bytes Text(std::u16string const& s)
{
    Bytes b {std::uint8_t(s.size()), std::uint8_t(s.size() >> 8)};
    for (char16_t c : s) b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8)});
    return b;
}
Bytes Envelope(std::u16string const& to, std::uint32_t amount)
{
    return Join({{7}, U32(910600), U32(1), Text(to), U32(amount)});
}
// The result word of an 89/7 answer: u16 id, the operation's 16 bytes, u8
// subtype, u32 code, u32 count, then the result.
std::int32_t UseResult(Answer const& a)
{
    Bytes const& p = a.message.payload;
    const std::size_t at = 2 + 16 + 1 + 8;
    return std::int32_t(std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 | std::uint32_t(p[at + 2]) << 16 |
                        std::uint32_t(p[at + 3]) << 24);
}

// The LP envelope's use names the receiving manager and the amount: a name
// of three letters makes its body as long as the player transfer's, and it
// is still the envelope's. An unknown manager or an amount out of bounds is
// refused with the envelope kept; a good send spends it, and one envelope
// sends once.
TEST(MainBarMessages, TheLpEnvelopeGoesToAnotherManagerOfTheAccount)
{
    Fixture f;
    ASSERT_EQ(Envelope(u"김감독", 1).size(), 21u);
    for (Bytes fields : {Envelope(u"최감독", 5000), Envelope(u"김감독", 0), Envelope(u"김감독", 10000001)}) {
        auto out = f.Say(89, fields);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(UseResult(out[0]), -1);
    }
    EXPECT_EQ(f.lines.back(), "[mainbar] message 89/7: LP envelope 10000001 LP to 김감독 refused (amount); 89/7 back");
    auto sent = f.Say(89, Envelope(u"김감독", 10000000));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(UseResult(sent[0]), 1);
    EXPECT_EQ(TailU32(sent[1].message.payload), 0u) << "none left";
    EXPECT_EQ(f.lines.back(), "[mainbar] message 89/7: LP envelope 10000000 LP to 김감독, into that manager's gift "
                              "box; envelope spent, 0 left; 89/7, 89/10 and 99 back");
    auto again = f.Say(89, Envelope(u"김감독", 100));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(UseResult(again[0]), -1);
    // A cut body is no use of anything.
    Bytes cut = Envelope(u"김감독", 100);
    cut.pop_back();
    EXPECT_TRUE(f.Say(89, cut).empty());
    EXPECT_EQ(f.behind, 0);
}

// The bar counts in the store the other roads share: units the cash road
// or the gift box added are the bar's to use, and what the bar spends the
// shop's item pools no longer show.
TEST(MainBarMessages, TheBarSpendsFromTheStoreTheOtherRoadsShare)
{
    const Account a = Sample();
    std::shared_ptr<HeldItems> held = MakeHeldItems(a);
    std::string what;
    AddHeldUnits(*held, 850100, 3, what);  // a purchase of three: 5 held
    Responder bar = WithMainBarMessages(nullptr, a, 0, nullptr, held);
    Responder shop = WithShopScreen(nullptr, a, held);
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    InMessage use;
    use.id = 89;
    use.fields = Join({{7}, U32(850100), U32(4)});
    auto out = bar(use, log);
    ASSERT_EQ(out.size(), 4u) << "four of the five held";
    EXPECT_EQ(TailU32(out[1].message.payload), 1u);
    EXPECT_EQ(HeldEntries(*held).front().count, 1);
    EXPECT_TRUE(bar(use, log).empty()) << "one left: four are too many";
    // The shop's pools (89 {1} after its catalogue, 86 kind 0) carry the one.
    InMessage catalogue;
    catalogue.id = 86;
    catalogue.fields = Join({{0}, U32(0)});
    shop(catalogue, log);
    InMessage pools;
    pools.id = 89;
    pools.fields = {1};
    auto answer = shop(pools, log);
    ASSERT_EQ(answer.size(), 1u);
    // After the id, the server's clock (16 bytes) and the kind: the lists,
    // with the entry's one unit left.
    const Bytes& payload = answer[0].message.payload;
    ASSERT_GT(payload.size(), 19u);
    EXPECT_EQ(payload[18], 1);
    std::vector<AccountInUseItem> inUse = a.inUse;
    inUse.front().count = 1;
    EXPECT_EQ(Bytes(payload.begin() + 19, payload.end()), ItemListsFields(a.gifts, a.items, inUse, a.playerItems, a.skills));
}

// The player transfer item's use carries its move (own manager, receiving
// manager, player): the road behind sees it once (it logs the move) and the
// use is answered as any other; a move of another item's is not the bar's.
TEST(MainBarMessages, ThePlayerTransferUseCarriesItsMove)
{
    Account a = Sample();
    AccountInUseItem transfer;
    transfer.slot = 5;
    transfer.itemCode = 440500;
    transfer.count = 1;
    a.inUse.push_back(transfer);
    int behind = 0;
    std::vector<std::string> lines;
    Responder respond = WithMainBarMessages(
        [&](InMessage const&, std::function<void(std::string const&)> const&) {
            ++behind;
            return std::vector<Answer> {};
        },
        a, 0);
    auto say = [&](Bytes fields) {
        InMessage m;
        m.id = 89;
        m.fields = std::move(fields);
        return respond(m, [&](std::string const& l) { lines.push_back(l); });
    };
    const Bytes move = Join({U32(20), U32(900001), U32(1031)});
    auto out = say(Join({{7}, U32(440500), U32(1), move}));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(TailU32(out[1].message.payload), 0u) << "none left";
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(lines.front(), "[mainbar] body 89: 07b4b806000100000014000000a1bb0d0007040000");
    // Used up: the road behind has seen it, nothing is answered.
    EXPECT_TRUE(say(Join({{7}, U32(440500), U32(1), move})).empty());
    EXPECT_EQ(behind, 2);
    EXPECT_TRUE(say(Join({{7}, U32(850100), U32(1), move})).empty());
    EXPECT_EQ(behind, 3);
}

// The card transfer item's use carries its card (own manager, receiving
// manager, u64 serial): answered as a use, with the move in its line; the
// card's move on another item's use is not the bar's.
TEST(MainBarMessages, TheCardTransferUseCarriesItsCard)
{
    Account a = Sample();
    AccountInUseItem transfer;
    transfer.slot = 5;
    transfer.itemCode = 440400;
    transfer.count = 1;
    a.inUse.push_back(transfer);
    int behind = 0;
    std::vector<std::string> lines;
    Responder respond = WithMainBarMessages(
        [&](InMessage const&, std::function<void(std::string const&)> const&) {
            ++behind;
            return std::vector<Answer> {};
        },
        a, 0);
    auto say = [&](std::uint32_t code) {
        InMessage m;
        m.id = 89;
        m.fields = Join({{7}, U32(code), U32(1), U32(20), U32(900001), U32(51001), U32(1)});
        return respond(m, [&](std::string const& l) { lines.push_back(l); });
    };
    auto out = say(440400);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(behind, 0);
    EXPECT_NE(lines.back().find("item 440400 x1 used, 0 left"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(", card 4295018297 from manager 20 to 900001"), std::string::npos) << lines.back();
    EXPECT_TRUE(say(440500).empty());
    EXPECT_EQ(behind, 1);
}

// With the squad record, the moved player leaves the sending side; a move
// of a player the squad does not hold changes nothing.
TEST(MainBarMessages, ThePlayerTransferTakesThePlayerOffTheSquad)
{
    Account a = Sample();
    AccountInUseItem transfer;
    transfer.slot = 5;
    transfer.itemCode = 440500;
    transfer.count = 2;
    a.inUse.push_back(transfer);
    auto squad = std::make_shared<ServerSquad>();
    for (std::uint32_t id : {1029u, 1031u, 1043u}) {
        DeckPlayer p;
        p.id = id;
        squad->league.squad.push_back(p);
    }
    std::vector<std::string> lines;
    Responder respond = WithMainBarMessages(nullptr, a, 0, squad);
    auto move = [&](std::uint32_t player) {
        InMessage m;
        m.id = 89;
        m.fields = Join({{7}, U32(440500), U32(1), U32(20), U32(900001), U32(player)});
        return respond(m, [&](std::string const& l) { lines.push_back(l); });
    };
    EXPECT_EQ(move(1031).size(), 4u);
    std::vector<std::uint32_t> ids;
    for (DeckPlayer const& p : squad->league.squad) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1029, 1043}));
    EXPECT_NE(lines.back().find(", player 1031 off the squad of 20"), std::string::npos) << lines.back();
    EXPECT_EQ(move(1031).size(), 3u) << "the use is answered (the record came with the first)";
    EXPECT_NE(lines.back().find(", player 1031 not in the squad"), std::string::npos) << lines.back();
    EXPECT_EQ(squad->league.squad.size(), 2u);
}

// The dream-team coupon in use is spent when the exchange's 71 was applied
// (104 with result 1), not when it was refused, and never below none.
TEST(MainBarMessages, TheAppliedExchangeSpendsTheCoupon)
{
    Account a = Sample();
    AccountInUseItem coupon;
    coupon.slot = 6;
    coupon.itemCode = kDreamTeamCouponCode;
    coupon.count = 1;
    a.inUse.push_back(coupon);
    std::uint8_t result = 0;
    std::vector<std::string> lines;
    Responder respond = WithMainBarMessages(
        [&](InMessage const&, std::function<void(std::string const&)> const&) {
            return std::vector<Answer> {{MakeTeamResult(kDreamTeamReplyId, result, {})}};
        },
        a, 0);
    auto exchange = [&] {
        InMessage m;
        m.id = kDreamTeamId;
        m.fields = Join({{1, 0}, U32(1043), U32(1029)});
        return respond(m, [&](std::string const& l) { lines.push_back(l); });
    };
    EXPECT_EQ(exchange().size(), 1u) << "refused: the coupon stays";
    EXPECT_TRUE(lines.empty());
    result = 1;
    auto out = exchange();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(IdOf(out[0]), kDreamTeamReplyId);
    EXPECT_EQ(IdOf(out[1]), 89);
    EXPECT_EQ(TailU32(out[1].message.payload), 0u) << "none left";
    EXPECT_EQ(lines.back(), "[mainbar] message 71: dream-team coupon spent, 0 left; 89/10 back");
    EXPECT_EQ(exchange().size(), 1u) << "none to spend";
}

// The package bought with LP is answered with 85 kind 2 naming its item
// code (the client's package popup looks it up); another product goes on.
TEST(MainBarMessages, APackageBoughtWithLPIsAnsweredByItsItemCode)
{
    Fixture f;
    auto out = f.Say(86, Join({{2}, U32(809), U32(0), U32(1), U32(0)}));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_GE(out[0].message.payload.size(), 11u);
    EXPECT_EQ(Bytes(out[0].message.payload.begin(), out[0].message.payload.begin() + 11),
              Join({{85, 0, 2}, U32(850900), U32(1)}));
    EXPECT_TRUE(f.Say(86, Join({{2}, U32(801), U32(0), U32(1), U32(0)})).empty());
    EXPECT_EQ(f.behind, 1);
}

// The panel's ask for the own record (49 kind 11) gets a 41 after what the
// roads behind answer; its flag is 0 so that the screen opens no popup.
TEST(MainBarMessages, TheOwnRecordFollowsTheRoadsAnswers)
{
    Fixture f;
    auto out = f.Say(49, Join({U32(1001), {11, 0, 0}, U32(20), {1}}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(IdOf(out[0]), 41);
    // The user, 0, an empty name (u16 0), the flag.
    Bytes const& p = out[0].message.payload;
    ASSERT_GE(p.size(), 13u);
    EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 13), Join({U32(1001), U32(0), {0, 0, 0}}));
    EXPECT_EQ(f.behind, 1);
    EXPECT_TRUE(f.Say(49, Join({U32(1002), {11, 0, 0}, U32(20), {1}})).empty()) << "another user's record";
    EXPECT_TRUE(f.Say(49, Join({U32(1001), {15, 0, 0}, U32(20), {1}})).empty()) << "another kind";
}

// The muffler change (133 {item}) is taken without an answer; its body
// line, like the item use's, is what the walk's struct check decodes.
TEST(MainBarMessages, TheMufflerChangeIsLoggedAndNotAnswered)
{
    Fixture f;
    EXPECT_TRUE(f.Say(133, U32(390200)).empty());
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0], "[mainbar] body 133: 38f40500");
    EXPECT_EQ(f.lines[1], "[mainbar] message 133: muffler 390200 chosen");
    // A cut body is logged as it came and names no muffler.
    EXPECT_TRUE(f.Say(133, Bytes {0x38, 0xf4}).empty());
    EXPECT_EQ(f.lines.back(), "[mainbar] body 133: 38f4");
    f.Say(89, Join({{7}, U32(850100), U32(1)}));
    EXPECT_EQ(f.lines[3], "[mainbar] body 89: 07b4f80c0001000000");
    EXPECT_EQ(f.behind, 0);
}

} // namespace
} // namespace ob2test
