// The auction market: the row texts, the bid checks, the typed amounts,
// the refresh requests, the sort passes, and the page on the sample
// layout: its opening, list timer, gate, results and collect-all runs;
// the collect-all result's texts and dialog.
#include "client/screens/cards/auctioncollectall.h"
#include "client/screens/cards/cardauction.h"
#include "client/screens/cards/cardopendialog.h"

#include "client/data/managers/clientutil.h"
#include "client/data/managers/safetylock.h"
#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/cards/auctionlegend_test_support.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/sourcedir.h"
#include "tools/testserver/cards/auctionmarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

using namespace auctiontest;

namespace {

// kMe is the user id that the row texts, the page's userId service and the test server are all
// given, so an auction whose topBidderId is kMe is led or won by the user. kOther only has to
// differ from it.
constexpr std::uint32_t kMe = 4321, kOther = 99;

// A player whose standard price at grade 0 is 20000 with rate 50: limits
// 30000 and 10000.
constexpr std::uint32_t kPriced = 3101;

// No test hands this table to the code under test, so an object of this type just has to be alive
// while price limits are looked up. The constructor body may use the table although it is declared
// below, because members are initialised before the body runs. The limits follow from the rate:
// 20000 plus and minus 50 % is 30000 and 10000.
struct PricedTable {
    PricedTable() { table.ModifyPriceInfo(kPriced, 0, 20000, 50); }
    CAuctionStdPriceClient table {0};
};

// Zero has a meaning in both optional arguments: a bid of 0 means nobody has bid yet, so the start
// price counts, and an instant price of 0 means the auction offers no instant purchase.
AuctionCardItem Running(std::int32_t id, std::uint32_t bid = 0, std::uint32_t instant = 0)
{
    AuctionCardItem r = Item(id, kPriced);
    r.currentBid = bid;
    r.instantPrice = instant;
    return r;
}

} // namespace

// After the end the time column counts down a window of seven days, in whole days rounded down
// while at least one is left, and then as hours and minutes. Ended 3 days ago gives 7 - 3 = 4
// days; ended 10 seconds ago leaves 6 days and 23:59:50, shown as 6; ended 6 days 23 hours ago
// leaves 01:00. Past the window it stays at 00:00.
TEST(cardauction_Rules, RowTimesStatesAndColours)
{
    constexpr std::uint32_t black = 0xFF000000u, red = 0xFFDD2217u, green = 0xFF038E00u, grey = 0xFF333333u;
    struct Case {
        char const* name;
        // An id of -1 stands for a recommended player without an auction. Seconds above 0 are time
        // left and negative ones time since the end; 0 already counts as ended, as the row with
        // the full seven days shows.
        std::int32_t id, seconds;
        std::uint32_t bidder, bid;
        // The list mode decides how an ended auction with another top bidder is worded: ended in
        // the market (0), lost in my bids (2), sold in my goods (3). A win by the user and an
        // auction without bids don't depend on it.
        int mode;
        char16_t const* time;
        char16_t const* state;
        std::uint32_t colour;
    } const cases[] = {
        {"3:00 left is black", 5, 3 * 3600, 0, 0, 0, u"03:00", u"진행중", black},
        {"2:59 left is red", 5, 3 * 3600 - 60, 0, 0, 0, u"02:59", u"진행중", red},
        {"ended 3 days ago", 5, -3 * 86400, kOther, 100, 0, u"4일", u"종료", green},
        {"ended 6 days 23 hours ago", 5, -(6 * 86400 + 23 * 3600), kOther, 100, 0, u"01:00", u"종료", green},
        {"past the seven days", 5, -8 * 86400, kOther, 100, 0, u"00:00", u"종료", green},
        {"won by me in any list", 5, -10, kMe, 100, 2, u"6일", u"낙찰", green},
        {"no bid even in my goods", 5, -10, 0, 0, 3, u"6일", u"유찰", red},
        {"sold in my goods", 5, -10, kOther, 100, 3, u"6일", u"낙찰", green},
        {"lost in my bids", 5, 0, kOther, 100, 2, u"7일", u"낙찰실패", red},
        {"no auction for a recommended player", -1, 0, 0, 0, 0, u"N/A", u"N/A", grey},
    };
    for (Case const& c : cases) {
        AuctionCardItem r = Item(c.id, 1);
        r.remainingSeconds = c.seconds;
        r.topBidderId = c.bidder;
        r.currentBid = c.bid;
        const SAuctionRowTexts t = AuctionRowTexts(r, c.mode, kMe);
        EXPECT_EQ(t.time, c.time) << c.name;
        EXPECT_EQ(t.state, c.state) << c.name;
        // One colour is expected for both columns, so the time and the state of a row must change
        // colour together.
        EXPECT_EQ(t.timeColour, c.colour) << c.name;
        EXPECT_EQ(t.stateColour, c.colour) << c.name;
    }
    AuctionCardItem r = Item(5, 1);
    // Until a bid stands the price column falls back to the start price; once currentBid is set,
    // below, it shows the bid instead.
    r.startPrice = 12000;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"12,000");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instant, u"N/A");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instantColour, grey);
    r.currentBid = 1234567;
    r.instantPrice = 2000000;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"1,234,567");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instant, u"2,000,000");
    // Id 0 is an empty row whose texts stay blank, unlike id -1, which prints N/A. The two must
    // not be merged into one test for a missing auction.
    r.auctionId = 0;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).state, u"");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"");
    EXPECT_EQ(AuctionRowTexts(Item(-1, 1), 0, kMe).price, u"N/A");
}

// The order of the checks decides which text the user sees when several would fit. With 30000
// standing and 30000 typed, the minimum of 30,500 is reported and not the upper limit, so the
// minimum is tested before the limit.
TEST(cardauction_Rules, BidChecksInTheirOrder)
{
    PricedTable prices;
    struct Case {
        char const* name;
        AuctionCardItem item;
        std::int64_t amount, lp;
        // The user's own earlier bid on the auction, empty when there is none. Only the difference
        // has to be covered: raising 10000 to 12500 needs 2500, so 3000 LP is enough, while
        // without an earlier bid 12499 LP is refused for the same amount.
        std::optional<std::int64_t> mine;
        std::u16string refusal;
    } const cases[] = {
        {"off the unit above the minimum", Running(1), 12250, 99999, {},
         u"이 카드의 입찰단위는 500 LP 입니다.\n입찰단위에 맞게 입력하세요."},
        {"junk reads as 0: the minimum", Running(1), -1, 99999, {}, u"최소입찰가는 10,000 LP 입니다."},
        {"the start price is the first bid", Running(1), 10000, 99999, {}, u""},
        {"a bid needs the unit more", Running(1, 10000), 10000, 99999, {}, u"최소입찰가는 10,500 LP 입니다."},
        {"above the upper limit", Running(1), 30500, 99999, {}, u"이 카드의 상한가는 30,000 LP 입니다."},
        {"bid up to the limit", Running(1, 30000), 30000, 99999, {}, u"최소입찰가는 30,500 LP 입니다."},
        {"not enough LP", Running(1, 10000), 12500, 12499, {}, u"LP가 부족합니다."},
        {"raising my own bid needs the difference", Running(1, 10000), 12500, 3000, 10000, u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AuctionBidRefusal(c.item, c.amount, c.lp, c.mine), c.refusal) << c.name;
    // The standing bid of 29500 plus the unit of 500 makes exactly 30000, the upper limit, so this
    // is the last raise the limit still lets through.
    AuctionCardItem atUpper = Running(1, 29500);
    atUpper.startPrice = 100;
    // The bid at the limit itself is refused only once it stands there.
    EXPECT_EQ(AuctionBidRefusal(atUpper, 30000, 99999, {}), u"");
}

// The result is 64 bits wide so that -1 can mean no amount while the whole unsigned 32-bit range
// stays usable: 4294967295 is accepted and 4294967296 is not. The twenty-digit text doesn't fit 64
// bits either, so a parser has to stop before its running total overflows. Spaces are trimmed at
// the ends only; one inside the number makes it junk.
TEST(cardauction_Rules, TypedAmounts)
{
    struct Case {
        char16_t const* text;
        std::int64_t amount;
    } const cases[] = {{u"12500", 12500}, {u"  700 ", 700},          {u"", -1},          {u"abc", -1},
                       {u"-500", -1},     {u"4294967295", 4294967295ll}, {u"4294967296", -1}, {u"99999999999999999999", -1},
                       {u"1 000", -1}};
    for (Case const& c : cases)
        EXPECT_EQ(ParseAuctionAmount(c.text), c.amount) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).size();
}

// With 300 auctions the list has to split into 255 and 45, because a single count byte can't hold
// 300. Reading the requests back also proves that no auction is dropped, repeated or moved at the
// split.
TEST(cardauction_Rules, RefreshRequestsNameAtMost255AuctionsEach)
{
    std::vector<AuctionCardItem> list;
    for (int i = 0; i < 300; ++i)
        list.push_back(Item(1000 + i, 1));
    const std::vector<CSendPacket> requests = AuctionRefreshRequests(list);
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::uint32_t> named;
    for (CSendPacket const& p : requests) {
        // A request is read as the 16-bit message id, the sub-code byte, the count byte and then
        // one 32-bit auction id for each counted entry. Nothing may remain after the last id.
        CInPacket in = CInPacket::FromPayload(p.GetPayload(), p.GetLength());
        EXPECT_EQ(in.ReadU16(), kCardAuctionRequest);
        EXPECT_EQ(in.ReadU8(), kAuctionRefresh);
        const std::uint8_t n = in.ReadU8();
        for (int i = 0; i < n; ++i)
            named.push_back(in.ReadU32());
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    // Two bytes of message id, two for sub-code and count, and 255 ids of four bytes: 1024 bytes
    // for a full request.
    EXPECT_EQ(requests[0].GetLength(), 2u + 2u + 255u * 4u);
    std::vector<std::uint32_t> want(300);
    std::iota(want.begin(), want.end(), 1000u);
    EXPECT_EQ(named, want);
    // An empty list must still give one request, four bytes long with the count 0, since the page
    // sends it when an empty list is due for a refresh.
    const std::vector<CSendPacket> none = AuctionRefreshRequests({});
    ASSERT_EQ(none.size(), 1u);
    ASSERT_EQ(none[0].GetLength(), 4u);
    EXPECT_EQ(none[0].GetPayload()[3], 0);
}

// The list's order is compared with std::stable_sort over keys worked out separately here. The
// oracle is never reset between kinds, so each sort starts from the reversed order of the kind
// before, and rows that tie must keep that order.
TEST(cardauction_Rules, SortPassesToggleAgainstAStableSortOracle)
{
    SCardAuctionServices services;
    // Position codes are turned into one-letter names, so the position sort can be checked by name
    // order. Services left empty in this struct keep the program's own.
    services.positionName = [](std::int32_t p) { return std::u16string(1, static_cast<char16_t>(u'A' + p % 26)); };
    services.mainPosition = [](std::uint32_t player) { return static_cast<std::int32_t>(player % 7); };
    services.statSum = [](std::uint32_t player) { return static_cast<std::int32_t>(player * 37 % 11); };
    SetCardAuctionServices(services);
    std::vector<SAuctionRow> rows;
    // The small moduli produce ties on purpose: 23 rows share 10 grades, 9 numbers and 13 names.
    // Without equal keys an unstable sort would pass as well.
    for (int i = 0; i < 23; ++i) {
        SAuctionRow r;
        r.item = Item(i + 1, static_cast<std::uint32_t>(100 + i * 3), static_cast<std::uint8_t>(i * 7 % 10));
        r.item.shownNumber = static_cast<std::int16_t>(i * 5 % 9 - 4);
        r.item.remainingSeconds = i * 4111 % 9000 - 3000;
        // Every third row has no bid, so the price sort has to mix start prices and standing bids
        // in one order.
        r.item.currentBid = i % 3 ? static_cast<std::uint32_t>(i * 977 % 5000) : 0;
        r.item.startPrice = static_cast<std::uint32_t>(i * 311 % 4000);
        r.item.instantPrice = static_cast<std::uint32_t>(i * 613 % 3000);
        r.name = std::u16string(1, static_cast<char16_t>(u'가' + i * 5 % 13));
        // Three rows in four carry no formation position and must be sorted by the player's main
        // position instead.
        r.position = i % 4 ? kAuctionNoPosition : i % 31;
        rows.push_back(r);
    }
    // Independent keys for the oracle.
    auto key = [&](int kind, SAuctionRow const& r) -> std::int64_t {
        switch (kind) {
        case 1: return r.item.grade;
        // The same fallback as the list's: the row's own position if it has one, otherwise the
        // player's main position, which the service above defines as his id modulo 7. The modulo
        // 26 repeats the naming rule.
        case 2: return (r.position == kAuctionNoPosition ? r.item.playerId % 7 : r.position) % 26;
        case 3: return r.name[0];
        case 4: return r.item.playerId * 37 % 11;
        case 5: return r.item.shownNumber;
        case 6: return r.item.remainingSeconds;
        case 7: return r.item.currentBid ? r.item.currentBid : r.item.startPrice;
        default: return r.item.instantPrice;
        }
    };
    PCardAuctionList list;
    for (SAuctionRow const& r : rows)
        list.Add(r);
    auto ids = [](std::vector<SAuctionRow const*> const& v) {
        std::vector<std::int32_t> out;
        for (auto const* r : v)
            out.push_back(r->item.auctionId);
        return out;
    };
    std::vector<SAuctionRow> oracle = rows;
    for (int kind = 1; kind <= 8; ++kind) {
        // A new kind sorts ascending from the order the list stands in.
        list.Sort(kind);
        std::stable_sort(oracle.begin(), oracle.end(),
                         [&](SAuctionRow const& a, SAuctionRow const& b) { return key(kind, a) < key(kind, b); });
        std::vector<SAuctionRow const*> want;
        for (SAuctionRow const& r : oracle)
            want.push_back(&r);
        EXPECT_EQ(ids(list.Rows()), ids(want)) << "kind " << kind;
        // The same kind again only reverses.
        list.Reverse();
        // Reversing also flips rows with equal keys, which a stable descending sort wouldn't do: A
        // and B with the same grade come out as B, A. That's why the oracle is reversed and not
        // sorted again with the comparison turned round.
        std::reverse(oracle.begin(), oracle.end());
        want.clear();
        for (SAuctionRow const& r : oracle)
            want.push_back(&r);
        EXPECT_EQ(ids(list.Rows()), ids(want)) << "kind " << kind << " reversed";
    }
    // The services belong to the whole process, so they are put back to empty here; otherwise the
    // made-up names and sums would reach the tests that run later.
    SetCardAuctionServices({});
}

TEST(cardauction_CollectAll, SummaryDiscountsAndRows)
{
    EXPECT_EQ(CollectAllSummary(1234567, 0), u"낙찰대금으로  <font color=blue>1,234,567 LP</font>를 받았습니다.");
    // A card count of zero or less leaves the card clause out altogether, so a negative count
    // never reaches the user.
    EXPECT_EQ(CollectAllSummary(500, -2), u"낙찰대금으로  <font color=blue>500 LP</font>를 받았습니다.");
    EXPECT_EQ(CollectAllSummary(9500, 1), u"낙찰대금으로  <font color=blue>9,500 LP</font>와 유찰된 카드 1장을 받았습니다.");
    SCardAuctionCollectAllItem sale;
    // No sales gives an empty text, whereas a sale without any discount still gives 0%.
    EXPECT_EQ(CollectAllBaseDiscount({}), u"");
    EXPECT_EQ(CollectAllBaseDiscount({sale}), u"<font color=red>0%</font>");
    sale.stadiumDiscount = 10;
    sale.premiumDiscount = 5;
    sale.premiumGrade = 1;
    // The base discount adds up the parts and names each one that isn't zero: 10 + 5 = 15. Premium
    // grade 1 gets a name of its own, while grade 3 below falls under the general premium wording.
    EXPECT_EQ(CollectAllBaseDiscount({sale}), u"<font color=red>15%</font> (전용구장 할인 + 프리미엄 실버 할인)");
    SCardAuctionCollectAllItem premium;
    premium.premiumDiscount = 5;
    premium.premiumGrade = 3;
    premium.eventDiscount = 2;
    EXPECT_EQ(CollectAllBaseDiscount({premium}), u"<font color=red>7%</font> (프리미엄 할인 + 이벤트)");
    SCardAuctionCollectAllItem coupon;
    coupon.couponDiscount = 20;
    // A coupon belongs to a single sale, so the base line leaves it out and stays at 0%; it
    // appears in the sale's own row instead.
    EXPECT_EQ(CollectAllBaseDiscount({coupon}), u"<font color=red>0%</font>");
    // Discount bytes whose sum passes 255: the true sum in both places.
    SCardAuctionCollectAllItem wide;
    // Three discounts of 100 make 300, which a byte would wrap to 44. The base line shows 300%
    // without the coupon, and the row below shows 300 + 50 = 350% with it.
    wide.stadiumDiscount = wide.safeAccountDiscount = wide.motpDiscount = 100;
    wide.couponDiscount = 50;
    EXPECT_EQ(CollectAllBaseDiscount({wide}), u"<font color=red>300%</font> (전용구장 할인 + 안전계정 할인 + MOTP 할인)");
    // The name lookup is shared by the whole process, so it is replaced for this test and cleared
    // at its end.
    SetCollectAllNames([](std::uint32_t p) { return u"선수" + std::u16string(1, static_cast<char16_t>(u'0' + p % 10)); });
    wide.playerId = 7;
    wide.price = 1000000;
    wide.fee = 12345;
    wide.netAmount = 987655;
    const SCollectAllRowTexts row = CollectAllRow(wide);
    EXPECT_EQ(row.card, u"선수7");
    EXPECT_EQ(row.price, u"1,000,000 LP");
    EXPECT_EQ(row.fee, u"-12,345 LP");
    EXPECT_EQ(row.discount, u"350% (쿠폰적용)");
    EXPECT_EQ(row.received, u"987,655 LP");
    SetCollectAllNames({});
}

// The fee isn't in the message; it is worked out as price less net amount. 10000 - 9450 gives 550.
// When the net amount is the larger one, 100 against 150, the unsigned subtraction would wrap to
// 4294967246, so the fee has to be held at 0.
TEST(cardauction_CollectAll, SettlementFeeNeverWraps)
{
    for (auto [price, net, fee] : {std::tuple {10000u, 9450u, 550u}, std::tuple {100u, 150u, 0u}}) {
        CSendPacket p = Body();
        p.WriteU32(7);
        p.WriteU32(price);
        // Nine different values, so that a reader mixing up two discount bytes is noticed: the
        // third is the coupon's and the ninth the event's. Their sum is 45.
        for (std::uint8_t d : {1, 2, 3, 4, 5, 6, 7, 8, 9})
            p.WriteU8(d);
        p.WriteU32(net);
        p.WriteU16(2);
        p.WriteU8(5);
        PutString(p, u"축제");
        CInPacket in = In(p);
        const SAuctionSettlement s = ReadAuctionSettlement(in);
        EXPECT_EQ(s.sale.fee, fee) << price << " " << net;
        EXPECT_EQ(s.sale.couponDiscount, 3);
        EXPECT_EQ(s.sale.eventDiscount, 9);
        EXPECT_EQ(s.sale.DiscountSum(), 45);
        EXPECT_EQ(s.sale.premiumGrade, 2);
        EXPECT_EQ(s.refundPercent, 5);
        EXPECT_EQ(s.refundEventName, u"축제");
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
}

namespace {

// A request as the page handed it to the send service, with the message id split off so that tests
// can compare the body alone. A reply id of 0 means that the page doesn't wait for an answer.
struct SSent {
    std::vector<std::uint8_t> bytes; // after the message id
    std::uint16_t id = 0;
    int reply = 0, timeout = 0;
    // 0xFF marks a body without a sub-code, since 0 is itself a valid one (the search).
    std::uint8_t sub() const { return bytes.empty() ? 0xFF : bytes[0]; }
};

// Runs the real page on the sample layout with its services replaced. What the page sends or shows
// is collected in the vectors below, and what it asks for is read from the fixture's fields at the
// time of the call, so a test can change the LP, the formation or the user's answer while the page
// is open.
class cardauction_Page : public GraphSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(false);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        // Request times come from the field now, counted in seconds, so tests step over the
        // cool-down by adding to it and don't have to wait.
        SetRequestClockForTesting([this] { return now; });
        store.SetPlayerFilter([](std::uint32_t p) { return p != 3199; });
        lock.sink = [this](CPane*, CSendPacket const& p, int, int) { lockRequests.push_back(p.GetLength()); };
        SCardAuctionServices s;
        s.send = [this](CPane&, CSendPacket const& p, int reply, int timeout) {
            SSent r;
            // The message id is the first two bytes, low byte first; the body kept for comparison
            // starts after it.
            r.id = static_cast<std::uint16_t>(p.GetPayload()[0] | p.GetPayload()[1] << 8);
            r.bytes.assign(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            r.reply = reply;
            r.timeout = timeout;
            sent.push_back(r);
        };
        s.notice = [this](std::u16string const& t) { notices.push_back(t); };
        s.box = [this](std::u16string const& t) { boxes.push_back(t); };
        s.ask = [this](std::u16string const& t) {
            asked.push_back(t);
            return answer;
        };
        s.userId = [] { return kMe; };
        s.lp = [this] { return lp; };
        s.formation = [this] { return formation; };
        s.formationName = [](std::int32_t) { return std::u16string(u"4-4-2"); };
        s.recommended = [](std::int32_t) { return std::vector<std::uint32_t> {kPriced, 3102}; };
        s.formationPosition = [](std::int32_t, int place) { return place; };
        s.nameWithIcon = [](std::uint32_t p) { return u"선수" + std::u16string(1, static_cast<char16_t>(u'0' + p % 10)); };
        s.knowsPlayer = [this](std::uint32_t p) { return std::count(known.begin(), known.end(), p) != 0; };
        s.feeCouponUsable = [this] { return coupon; };
        s.lock = [this]() -> CSafetyLockClient& { return lock; };
        // The popup isn't shown. Its close callback is kept so that a test decides when, or
        // whether, the popup closes; returning true tells the page that it opened.
        s.openLockPopup = [this](std::function<void()> onClose) {
            popupClose = std::move(onClose);
            ++popups;
            return true;
        };
        s.openCollectAll = [this](std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t total,
                                  std::int32_t cards) {
            collectAlls.push_back({sales, total, cards});
        };
        s.setCard = [this](PCardAuction&, std::uint32_t player, int) { faces.push_back(player); };
        SetCardAuctionServices(s);
    }
    void TearDown() override
    {
        // The page goes first, while the services, the clock and the pane singletons it may still
        // use are in place. The replaced services and the clock hold a pointer to this fixture, so
        // they must be put back before it is destroyed. Some tests never open the page, hence the
        // check.
        if (page)
            page->Close();
        page = nullptr;
        SetCardAuctionServices({});
        SetRequestClockForTesting(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    // May be called again after the page was closed. A failed assertion in here leaves only this
    // helper and not the calling test.
    void Open()
    {
        page = new PCardAuction();
        ASSERT_TRUE(OpenPaneFromLayout(page.get(), u"xml\\_cardauction.xml", CPaneMan::PublishedRoot(), 2, 1));
    }
    // Calls the page's packet handler directly. The type is passed beside the body, so the body
    // must not begin with a message id.
    void Deliver(int type, CSendPacket const& body)
    {
        CInPacket in = In(body);
        page->OnPacket(type, in);
    }
    // A 218 of sub-code 7 or 8 giving my goods or my bids.
    void GiveList(std::uint8_t sub, std::vector<AuctionCardItem> const& items, std::vector<std::uint32_t> myBids = {})
    {
        CSendPacket p = Body();
        PutHeader(p, sub, 1);
        p.WriteU32(static_cast<std::uint32_t>(items.size()));
        for (AuctionCardItem const& r : items)
            PutItem(p, r);
        // The user's own bids follow after all the items, one number for each item in the same
        // order. For my goods the vector stays empty and nothing is added.
        for (std::uint32_t b : myBids)
            p.WriteU32(b);
        Deliver(kCardAuctionResult, p);
    }
    void GiveRecommended(std::vector<AuctionCardItem> const& items)
    {
        CSendPacket p = Body();
        PutHeader(p, kAuctionRecommended, 1);
        p.WriteU32(static_cast<std::uint32_t>(items.size()));
        for (AuctionCardItem const& r : items) {
            // A recommended entry has one more 32-bit word in front of the auction, and the item
            // is written with the standard price 20000 and the rate 50, the same values that
            // PricedTable sets.
            p.WriteU32(0);
            PutItem(p, r, 20000, 50);
        }
        Deliver(kCardAuctionResult, p);
    }
    // Sends the clicked notification itself, without going through the mouse, addressed by the
    // button's pane id.
    void Click(CPane* parent, int child)
    {
        ASSERT_NE(parent, nullptr);
        CPane* button = parent->GetChildByIndex(child);
        ASSERT_NE(button, nullptr) << child;
        CPaneMan::GetInstance()->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    // Selects with notification, so the page refreshes the card face and the detail as it does for
    // a user's click, but without the sound.
    void SelectRow(int position) { page->List()->Select(position, true, false); }
    std::vector<int> Subs()
    {
        std::vector<int> out;
        for (SSent const& s : sent)
            out.push_back(s.sub());
        return out;
    }
    void SetBidBox(std::u16string const& text)
    {
        page->Market()->GetChild<CEditCtrl>(PCardAuctionMarket::kBidBox)->SetText(text, 0);
    }
    // A 218 answering a collection.
    void Collected(std::uint8_t sub, std::uint32_t auction, std::uint32_t amount, std::uint8_t result = 1)
    {
        CSendPacket p = Body();
        PutHeader(p, sub, result, amount, auction, result ? u"" : u"이미 처리된 경매입니다.");
        p.WriteU32(auction);
        // Only a successful collection of proceeds carries a settlement. The price is written as
        // amount + 500, so the page must work out a fee of 500 for each sale reported this way.
        if (sub == kAuctionCollectProceeds && result) {
            p.WriteU32(kPriced);
            p.WriteU32(amount + 500);
            for (std::uint8_t d : {10, 0, 0, 0, 0, 0, 0, 0, 0})
                p.WriteU8(d);
            p.WriteU32(amount);
            p.WriteU16(0);
            // The percentage and the name of a refund event come from the fixture's fields; left
            // at 0 and empty, the settlement announces no refund.
            p.WriteU8(refund);
            PutString(p, refundName);
        }
        Deliver(kCardAuctionResult, p);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    PricedTable prices;
    CAuctionCardStore store;
    CSafetyLockClient lock;
    ZRef<PCardAuction> page;
    std::int64_t now = 1000;
    std::int64_t lp = 100000;
    // Empty stands for a user without a team record, for whom the page has no formation to ask
    // recommendations for.
    std::optional<std::int32_t> formation = 7;
    std::vector<std::uint32_t> known; // players the static data knows (none unless a test says)
    bool coupon = false, answer = true;
    std::uint8_t refund = 0;
    std::u16string refundName;
    std::vector<SSent> sent;
    std::vector<std::u16string> notices, boxes, asked;
    std::vector<std::uint32_t> faces;
    std::vector<std::uint32_t> lockRequests;
    struct SCollectAll {
        std::vector<SCardAuctionCollectAllItem> sales;
        std::int32_t total, cards;
    };
    std::vector<SCollectAll> collectAlls;
    std::function<void()> popupClose;
    int popups = 0;
};

} // namespace

// The order of the three requests matters, as does the fact that none of them waits for a reply.
// The first body is the sub-code 13 followed by the formation 7 as a 32-bit number, low byte
// first.
TEST_F(cardauction_Page, OpeningAsksForRecommendationsBidsAndGoodsInOrder)
{
    Open();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].id, kCardAuctionRequest);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {13, 7, 0, 0, 0}));
    EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t> {8, 1}));
    EXPECT_EQ(sent[2].bytes, (std::vector<std::uint8_t> {7, 1}));
    EXPECT_EQ(sent[0].reply, 0) << "none of the three awaits its answer";
    // The page is constructed with search mode 1, so opening has to have switched it to 0.
    EXPECT_EQ(page->SearchMode(), 0);
    // The list timer runs every ten seconds (an existing timer is handed
    // back unchanged).
    CTimerMan::TimerElem* timer = CTimerMan::GetInstance()->AddTimer(page.get(), PCardAuction::kListTimer, 1, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->period, 10000);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces.back(), 0u) << "the card face starts empty";
    page->Close();
    sent.clear();
    formation.reset();
    Open();
    EXPECT_EQ(Subs(), (std::vector<int> {8, 7})) << "no team record: no recommendations asked";
}

// Each list remembers the time of its own last refresh. My bids is asked for at 1000, the ticks up
// to 1050 are inside its 60 seconds, and the tick at 1061 asks again. My goods, entered at 1050,
// is sent at once because its own minute never started.
TEST_F(cardauction_Page, TheListTimerRefreshesEachListAtMostOnceAMinute)
{
    Open();
    std::vector<AuctionCardItem> bids;
    for (int i = 0; i < 300; ++i)
        bids.push_back(Item(5000 + i, kPriced));
    GiveList(kAuctionMyBids, bids, std::vector<std::uint32_t>(300, 10000));
    sent.clear();
    page->OnTimer(PCardAuction::kListTimer, 0);
    EXPECT_TRUE(sent.empty()) << "tab 0 sends nothing";
    page->SelectTab(kAuctionTabMyBids);
    // Entering the tab asks once: 300 auctions in two requests.
    ASSERT_EQ(Subs(), (std::vector<int> {10, 10}));
    EXPECT_EQ(sent[0].bytes[1], 255);
    EXPECT_EQ(sent[1].bytes[1], 45);
    sent.clear();
    for (int tick = 0; tick < 5; ++tick) {
        now += 10;
        page->OnTimer(PCardAuction::kListTimer, 0);
    }
    EXPECT_TRUE(sent.empty()) << "within the minute";
    // My goods has a cool-down of its own; an empty list still asks.
    page->SelectTab(kAuctionTabMyGoods);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {10, 0}));
    sent.clear();
    // Coming back to a tab obeys the same cool-down as the timer; otherwise switching to and fro
    // would send a request each time.
    page->SelectTab(kAuctionTabMyBids);
    EXPECT_TRUE(sent.empty());
    now += 11;
    page->OnTimer(PCardAuction::kListTimer, 0);
    EXPECT_EQ(Subs(), (std::vector<int> {10, 10})) << "a minute after the first";
}

TEST_F(cardauction_Page, RecommendedRowsAndTheDetailOfTheSelection)
{
    Open();
    AuctionCardItem a = Running(41, 12000);
    GiveRecommended({a});
    PCardAuctionList* list = page->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Rows()[0]->item.auctionId, 41);
    // The service returns the place as the position, which shows that places are handed out from
    // 10 downwards: the first recommended player gets 10 and the second 9.
    EXPECT_EQ(list->Rows()[0]->position, 10);
    EXPECT_EQ(list->Rows()[1]->item.auctionId, -1) << "a recommended player without auction";
    EXPECT_EQ(list->Rows()[1]->position, 9);
    SelectRow(0);
    EXPECT_EQ(faces.back(), kPriced);
    PCardAuctionMarket* m = page->Market();
    EXPECT_EQ(m->GetChild<CTxtCtrl>(PCardAuctionMarket::kUpper)->GetText(), u"30,000");
    EXPECT_EQ(m->GetChild<CTxtCtrl>(PCardAuctionMarket::kLower)->GetText(), u"10,000");
    // The proposed bid is the lowest that would be accepted: the standing 12000 plus the unit of
    // 500. With no bid it starts from the start price, and the case below raises 8000 to the lower
    // limit of 10000.
    EXPECT_EQ(m->GetChild<CEditCtrl>(PCardAuctionMarket::kBidBox)->GetText(), u"12500");
    EXPECT_TRUE(m->GetChildByIndex(PCardAuctionMarket::kBid)->IsVisible());
    // Hidden because the auction has no instant price; the button follows the selected auction,
    // not the tab.
    EXPECT_FALSE(m->GetChildByIndex(PCardAuctionMarket::kInstant)->IsVisible());
    // Below the lower limit the lower limit is proposed.
    AuctionCardItem low = Running(42);
    low.startPrice = 8000;
    GiveRecommended({low});
    SelectRow(0);
    EXPECT_EQ(m->GetChild<CEditCtrl>(PCardAuctionMarket::kBidBox)->GetText(), u"10000");
}

// A legend's row keeps his buff texts and pointing at his name hands them
// to the name's legendary tooltip (pointing elsewhere does not); a double
// click on a row's card button opens the player's detail graph.
TEST_F(cardauction_Page, ALegendsRowCarriesHisTooltipAndADoubleClickOpensTheGraph)
{
    auto data = MakeLegendAndOthers(static_cast<std::int32_t>(kPriced), {3102});
    ASSERT_EQ(COBPermanentData::Published(), data.get());
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {static_cast<std::int32_t>(kPriced)}}}));
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    // Set before the page opens, because the rows look the players up in the static data only when
    // the service says they are known.
    known = {kPriced, 3102};
    Open();
    GiveRecommended({Running(41, 12000)});
    PCardAuctionList* list = page->List();
    ASSERT_NE(list, nullptr);
    auto* row = dynamic_cast<PCardAuctionListItem*>(list->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Row(), nullptr);
    ASSERT_EQ(row->Row()->item.playerId, kPriced);
    EXPECT_EQ(row->buffKind, 3);
    EXPECT_NE(row->buffBody.find(u"+3"), std::u16string::npos);
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(row->GetChildByIndex(6));
    ASSERT_NE(tooltip, nullptr);
    // The id is a path from the list: row 0, then the row's child 7, the attribute sum. Only child
    // 6, the name, may fill the tooltip.
    list->OnChildMouseEnter(CPaneID::Make({0, 7}).get(), 0);
    EXPECT_EQ(tooltip->Title(), u"");
    list->OnChildMouseEnter(CPaneID::Make({0, 6}).get(), 0);
    EXPECT_EQ(tooltip->Title(), row->buffTitle);
    EXPECT_EQ(tooltip->Body(), row->buffBody);
    auto* plain = dynamic_cast<PCardAuctionListItem*>(list->GetChildByIndex(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->buffKind, 0);

    EXPECT_EQ(list->OnChildDblClicked(CPaneID::Make({0, 6}).get(), 0), 0) << "only the card button";
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CPlayerDetailHistoryDialog>(0, true), nullptr);
    EXPECT_EQ(list->OnChildDblClicked(CPaneID::Make({0, 0}).get(), 0), 1);
    EXPECT_NE(pm->GetRoot()->GetNthDescendant<CPlayerDetailHistoryDialog>(0, true), nullptr)
        << "a legend's graph is the history form";

    // Rows are recycled: the legend's background leaves the row with him.
    auto normal = [](CPane* r) { return r->GetChild<CRawBtnCtrl>(0)->BtnData(BTN_STATE_NORMAL)->path; };
    EXPECT_EQ(normal(row), u"cardauction\\_list_bg_legendary.tga");
    const std::u16string layout = normal(plain);
    ASSERT_NE(layout, normal(row));
    // The goods arrive while the market tab is showing. Switching the tab then fills the same row
    // pane with another player, so the row must restore the picture that its button had from the
    // layout.
    GiveList(kAuctionMyGoods, {Item(42, 3102)});
    page->SelectTab(kAuctionTabMyGoods);
    ASSERT_NE(row->Row(), nullptr);
    ASSERT_EQ(row->Row()->item.playerId, 3102u);
    EXPECT_EQ(normal(row), layout);
}

// Follows one bid from the box to the answer. Refusals stay in the client and send nothing; only
// an accepted amount that the user confirms becomes a request, and that one waits up to five
// seconds for message 218.
TEST_F(cardauction_Page, ABidIsCheckedAskedSentAndAnswered)
{
    Open();
    GiveRecommended({Running(41, 12000, 20000)});
    SelectRow(0);
    sent.clear();
    // 12750 is above the minimum of 12500 but not a whole step of 500, so the unit is what gets
    // refused.
    SetBidBox(u"12750");
    Click(page->Market(), PCardAuctionMarket::kBid);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], u"이 카드의 입찰단위는 500 LP 입니다.\n입찰단위에 맞게 입력하세요.");
    EXPECT_TRUE(sent.empty());
    // One more than 32 bits can hold. Cut to 32 bits it would be 0; the parser returns -1, and the
    // check answers with the minimum.
    SetBidBox(u"4294967296");
    Click(page->Market(), PCardAuctionMarket::kBid);
    EXPECT_EQ(notices.back(), u"최소입찰가는 12,500 LP 입니다.") << "a wrapped amount is no bid";
    EXPECT_TRUE(sent.empty());
    SetBidBox(u"13000");
    Click(page->Market(), PCardAuctionMarket::kBid);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"<font color='green'>선수1</font> 선수의<font color='red'> +1</font>카드를 입찰 하시겠습니까?");
    ASSERT_EQ(sent.size(), 1u);
    // Sub-code 2, the auction 41, the amount 0x32C8 = 13000 and the last word 0x0E10 = 3600, each
    // with its low byte first.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {2, 41, 0, 0, 0, 0xC8, 0x32, 0, 0, 0x10, 0x0E, 0, 0}));
    EXPECT_EQ(sent[0].reply, kCardAuctionResult);
    EXPECT_EQ(sent[0].timeout, 5000);
    // The wording after a successful bid depends on the amount against the instant price: below it
    // is a plain bid, equal is an instant purchase, above is a purchase with an explanation. With
    // no instant price, a bid at the upper limit of 30000 counts as a purchase too.
    struct Answer {
        std::uint32_t amount, instant;
        std::u16string notice;
    } const answers[] = {
        {13000, 20000, u"입찰하였습니다."},
        {20000, 20000, u"<font color='red'> 즉시구매</font>하였습니다."},
        {20500, 20000, u"즉시 구매 가격보다 높은 가격에 입찰하여 카드가\n<font color='red'>즉시구매</font>되었습니다."},
        {30000, 0, u"상한가에 입찰하여 카드가<font color='red'> 즉시구매</font>되었습니다."},
    };
    for (Answer const& a : answers) {
        CSendPacket p = Body();
        PutHeader(p, kAuctionBid, 1, 0, 41);
        p.WriteU32(0);
        p.WriteU32(41);
        p.WriteU32(a.amount);
        PutItem(p, Running(41, a.amount, a.instant), 20000, 50);
        Deliver(kCardAuctionResult, p);
        EXPECT_EQ(notices.back(), a.notice) << a.amount;
    }
    std::int64_t mine = 0;
    EXPECT_TRUE(store.GetMyBid(41, mine));
    // A failure shows the server's text and asks for the auction's state.
    sent.clear();
    CSendPacket fail = Body();
    PutHeader(fail, kAuctionBid, 0, 0, 41, u"최소 입찰가보다 낮습니다.");
    Deliver(kCardAuctionResult, fail);
    EXPECT_EQ(notices.back(), u"최소 입찰가보다 낮습니다.");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {10, 1, 41, 0, 0, 0}));
    // A failure without a server text must still tell the user something, so the general error
    // message is shown.
    CSendPacket bare = Body();
    PutHeader(bare, kAuctionCancel, 0, 0, 41);
    Deliver(kCardAuctionResult, bare);
    EXPECT_EQ(notices.back(), u"오류가 발생했습니다.");
}

// The lock has three outcomes. Open, the purchase is asked at once; locked, the action is stored
// and the password popup opens; after five wrong passwords only the restriction is shown. The
// stored action must be dropped as soon as it runs, or a second unlock reply would ask for the
// purchase again.
TEST_F(cardauction_Page, TheGateRunsOpensThePasswordOrRefuses)
{
    Open();
    GiveRecommended({Running(41, 0, 20000)});
    SelectRow(0);
    // Open: the purchase is asked at once.
    answer = false;
    Click(page->Market(), PCardAuctionMarket::kInstant);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(popups, 0);
    // Locked: the password popup, the action waits.
    lock.enabled = 1;
    lock.lockType = 2;
    Click(page->Market(), PCardAuctionMarket::kInstant);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(page->HasPending());
    EXPECT_EQ(lock.requestFlags[kLockPendingAuction], 1);
    EXPECT_EQ(asked.size(), 1u);
    // Unlocked: the waiting action runs once.
    lock.released = 1;
    CSendPacket ok = Body();
    ok.WriteU8(2);
    ok.WriteU8(0);
    Deliver(kSafetyLockReplyMessage, ok);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(page->HasPending());
    Deliver(kSafetyLockReplyMessage, ok);
    EXPECT_EQ(asked.size(), 2u) << "runs once";
    // The user said no while unlocked: locked again.
    EXPECT_EQ(lock.released, 0);
    EXPECT_EQ(lockRequests.size(), 1u);
    // Five wrong passwords: the restriction, nothing else.
    lock.failures = 5;
    lock.blockTime = 0;
    Click(page->Market(), PCardAuctionMarket::kInstant);
    ASSERT_EQ(boxes.size(), 1u);
    // Looking for the text at position 0 only is a prefix test: the rest of the message is left
    // unchecked.
    EXPECT_EQ(boxes[0].rfind(u"잘못된 비밀번호를 5회이상 입력하여\n", 0), 0u);
    EXPECT_EQ(popups, 1);
}

TEST_F(cardauction_Page, APopupClosedWithoutThePasswordDropsTheWaitingAction)
{
    Open();
    GiveRecommended({Running(41, 0, 20000)});
    SelectRow(0);
    lock.enabled = 1;
    lock.lockType = 2;
    Click(page->Market(), PCardAuctionMarket::kInstant);
    ASSERT_TRUE(page->HasPending());
    // The popup's cancel clears the waiting flags, then it closes.
    std::fill(std::begin(lock.requestFlags), std::end(lock.requestFlags), 0);
    ASSERT_TRUE(popupClose);
    // At this point the waiting flag is already cleared, which tells the page that no password was
    // entered, so it must forget the stored auction. Setting the flag again further down shows
    // that the flag alone, without a stored auction, runs nothing.
    popupClose();
    EXPECT_FALSE(page->HasPending());
    // A later unlock for something else asks nothing.
    lock.requestFlags[kLockPendingAuction] = 1;
    lock.released = 1;
    CSendPacket ok = Body();
    ok.WriteU8(2);
    ok.WriteU8(0);
    Deliver(kSafetyLockReplyMessage, ok);
    EXPECT_TRUE(asked.empty());
}

// Which buttons fit depends on whether the auction is running and whether the user leads it. A
// leader can't take his bid back, an outbid user can even before the end, and only the winner may
// receive the card. The instant button also needs an instant price, which just the first auction
// has.
TEST_F(cardauction_Page, MyBidsAndGoodsShowOnlyTheButtonsThatFit)
{
    Open();
    AuctionCardItem top = Running(1, 12000, 30000), outbid = Running(2, 15000), won = Running(3, 9000),
                    lost = Running(4, 9000);
    top.topBidderId = kMe;
    outbid.topBidderId = kOther;
    won.topBidderId = kMe;
    won.remainingSeconds = -100;
    lost.topBidderId = kOther;
    lost.remainingSeconds = -100;
    GiveList(kAuctionMyBids, {top, outbid, won, lost}, {12000, 11000, 9000, 8000});
    page->SelectTab(kAuctionTabMyBids);
    PCardAuctionMyBids* b = page->MyBids();
    struct Case {
        int row;
        char16_t const* role;
        std::vector<int> shown;
    } const cases[] = {
        {0, u"  최고입찰자", {PCardAuctionMyBids::kBidAgain, PCardAuctionMyBids::kInstant}},
        {1, u"    낙찰불가", {PCardAuctionMyBids::kTakeBack, PCardAuctionMyBids::kBidAgain}},
        {2, u"      낙찰자", {PCardAuctionMyBids::kReceive}},
        {3, u"    비낙찰자", {PCardAuctionMyBids::kTakeBack}},
    };
    for (Case const& c : cases) {
        SelectRow(c.row);
        EXPECT_EQ(b->GetChild<CTxtCtrl>(PCardAuctionMyBids::kRole)->GetText(), c.role) << c.row;
        for (int button : {PCardAuctionMyBids::kBidAgain, PCardAuctionMyBids::kInstant, PCardAuctionMyBids::kReceive,
                           PCardAuctionMyBids::kTakeBack})
            EXPECT_EQ(b->GetChildByIndex(button)->IsVisible(),
                      std::find(c.shown.begin(), c.shown.end(), button) != c.shown.end())
                << c.row << " button " << button;
    }
    SelectRow(1);
    EXPECT_EQ(b->GetChild<CTxtCtrl>(PCardAuctionMyBids::kMyBid)->GetText(), u"11,000");
    EXPECT_EQ(b->GetChild<CTxtCtrl>(PCardAuctionMyBids::kCurrent)->GetText(), u"15,000");

    AuctionCardItem selling = Running(11), sold = Running(12, 5000), unsold = Running(13);
    sold.topBidderId = kOther;
    sold.remainingSeconds = -5;
    unsold.remainingSeconds = -5;
    GiveList(kAuctionMyGoods, {selling, sold, unsold});
    page->SelectTab(kAuctionTabMyGoods);
    PCardAuctionMyGoods* g = page->MyGoods();
    const int buttons[] = {PCardAuctionMyGoods::kCancel, PCardAuctionMyGoods::kCollect, PCardAuctionMyGoods::kTakeBack};
    for (int row = 0; row < 3; ++row) {
        SelectRow(row);
        // The buttons array is ordered like the rows: running without bids can be cancelled, sold
        // can be collected, ended without bids can be taken back. Row i must therefore show button
        // i and neither of the others.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g->GetChildByIndex(buttons[i])->IsVisible(), i == row) << row;
    }
    // A sale with a bidder is not cancelled.
    sent.clear();
    // The refusal is made in the client from the stored bidder, before any request goes out.
    AuctionCardItem bidded = Running(14, 5000);
    bidded.topBidderId = kOther;
    GiveList(kAuctionMyGoods, {bidded});
    SelectRow(0);
    Click(g, PCardAuctionMyGoods::kCancel);
    EXPECT_EQ(notices.back(), u"입찰자가 있는 경매물건은 취소할 수 없습니다.");
    EXPECT_TRUE(sent.empty());
}

// The run sends one request at a time and waits for its answer before the next. The bids give the
// order 2, 3, 1: won auctions are received with sub-code 6 and the lost one is taken back with 9.
// The report adds up two cards and the 11500 LP returned.
TEST_F(cardauction_Page, CollectAllOnMyBidsSettlesByBidAndReportsTheTotal)
{
    Open();
    AuctionCardItem wonA = Running(1, 9000), wonB = Running(2, 15000), lost = Running(3, 12000), running = Running(4);
    for (AuctionCardItem* r : {&wonA, &wonB, &lost}) {
        r->remainingSeconds = -10;
        r->topBidderId = kMe;
    }
    lost.topBidderId = kOther;
    GiveList(kAuctionMyBids, {wonA, wonB, lost, running}, {9000, 15000, 11500, 1000});
    page->SelectTab(kAuctionTabMyBids);
    sent.clear();
    Click(page->MyBids(), PCardAuctionMyBids::kCollectAll);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {6, 2, 0, 0, 0})) << "highest bid first";
    Collected(kAuctionReceiveCard, 2, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, (std::vector<std::uint8_t> {9, 3, 0, 0, 0}));
    Collected(kAuctionTakeBackBid, 3, 11500);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].bytes, (std::vector<std::uint8_t> {6, 1, 0, 0, 0}));
    Collected(kAuctionReceiveCard, 1, 0);
    EXPECT_EQ(sent.size(), 3u) << "the running auction is no part of the run";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"<font color='green'>2</font>장의 카드와  <font color='green'>11500</font>LP를 받았습니다.");
    EXPECT_FALSE(page->CollectAllActive());
    EXPECT_TRUE(notices.empty()) << "no single notices during the run";
    // Nothing ended: nothing to collect.
    GiveList(kAuctionMyBids, {running}, {1000});
    sent.clear();
    Click(page->MyBids(), PCardAuctionMyBids::kCollectAll);
    EXPECT_EQ(notices.back(), u"받을 카드 또는 LP가 없습니다.");
    EXPECT_TRUE(sent.empty());
}

TEST_F(cardauction_Page, AFailureEndsTheCollectAllRun)
{
    Open();
    AuctionCardItem a = Running(1, 9000), b = Running(2, 8000);
    a.remainingSeconds = b.remainingSeconds = -10;
    GiveList(kAuctionMyBids, {a, b}, {1, 2});
    page->SelectTab(kAuctionTabMyBids);
    sent.clear();
    Click(page->MyBids(), PCardAuctionMyBids::kCollectAll);
    ASSERT_EQ(Subs(), (std::vector<int> {9}));
    // The failed answer stops the run with a record still queued. The page then asks for the
    // auction's state with sub-code 10, as it does after any failed request.
    Collected(kAuctionTakeBackBid, 1, 0, 0);
    EXPECT_FALSE(page->CollectAllActive());
    EXPECT_EQ(Subs(), (std::vector<int> {9, 10}));
    // A later single take-back is answered alone: the run does not come
    // back to life and send for the second record.
    Collected(kAuctionTakeBackBid, 2, 8000);
    EXPECT_EQ(Subs(), (std::vector<int> {9, 10}));
    EXPECT_EQ(notices.back(), u"입찰금을 돌려받았습니다.");
}

TEST_F(cardauction_Page, CollectingProceedsOpensTheResultAndAnnouncesARefund)
{
    coupon = true;
    Open();
    AuctionCardItem sold = Running(12, 5000), sold2 = Running(13, 7000), unsold = Running(14);
    sold.topBidderId = sold2.topBidderId = kOther;
    sold.remainingSeconds = sold2.remainingSeconds = unsold.remainingSeconds = -5;
    GiveList(kAuctionMyGoods, {sold, sold2, unsold});
    page->SelectTab(kAuctionTabMyGoods);
    PCardAuctionMyGoods* g = page->MyGoods();
    EXPECT_TRUE(g->GetChildByIndex(PCardAuctionMyGoods::kCoupon)->IsVisible());
    SelectRow(0);
    sent.clear();
    Click(g, PCardAuctionMyGoods::kCollect);
    ASSERT_EQ(sent.size(), 1u);
    // Sub-code 11, the auction 12, the player 0x0C1D = 3101 and the coupon byte. The byte is 1
    // because the coupon is usable and its check box is on.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {11, 12, 0, 0, 0, 0x1D, 0x0C, 0, 0, 1})) << "coupon on";
    refund = 5;
    refundName = u"수수료 환급 이벤트";
    // A single collection opens the same report as a run, with one sale in it. The price was 4750
    // + 500 = 5250, so the fee shown is 500.
    Collected(kAuctionCollectProceeds, 12, 4750);
    ASSERT_EQ(collectAlls.size(), 1u);
    EXPECT_EQ(collectAlls[0].sales.size(), 1u);
    EXPECT_EQ(collectAlls[0].total, 4750);
    EXPECT_EQ(collectAlls[0].cards, 0);
    EXPECT_EQ(collectAlls[0].sales[0].fee, 500u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"수수료 환급 이벤트이(가) 진행 중이기 때문에\n지불하신 경매장 수수료의 5%가 환급됩니다.\n"
                        u"환급 금액은 1일 이내에 선물함을 통해 지급됩니다.");
    // Collect all: two sales and one unsold card in one report.
    refund = 0;
    refundName.clear();
    GiveList(kAuctionMyGoods, {sold, sold2, unsold});
    sent.clear();
    Click(g, PCardAuctionMyGoods::kCollectAll);
    EXPECT_EQ(Subs(), (std::vector<int> {11}));
    // The run goes by the higher bid first, 7000 before 5000, and comes to the unsold card last.
    // Its report opens once, after the third answer, with 6650 + 4750 = 11400 LP.
    Collected(kAuctionCollectProceeds, 13, 6650);
    Collected(kAuctionCollectProceeds, 12, 4750);
    Collected(kAuctionTakeBackCard, 14, 0);
    EXPECT_EQ(Subs(), (std::vector<int> {11, 11, 5}));
    ASSERT_EQ(collectAlls.size(), 2u);
    EXPECT_EQ(collectAlls[1].sales.size(), 2u);
    EXPECT_EQ(collectAlls[1].total, 6650 + 4750);
    EXPECT_EQ(collectAlls[1].cards, 1);
    EXPECT_EQ(boxes.size(), 1u) << "no refund announced";
}

// The test server's economy read by the client's store: the sample lists,
// a bid below the minimum refused with a text and one taken, a sale with a
// bidder not cancelled, the settlement of a sold card; the quick auction's
// sale and the notice pane's requests stay the other roads'.

TEST(cardauction_Server, TheSampleEconomyAnswersTheMarketsRequests)
{
    PricedTable prices;
    CAuctionCardStore store;
    store.SetPlayerFilter([](std::uint32_t) { return true; });
    std::vector<std::string> logs;
    // Counts the messages that the market doesn't answer itself and hands on to the responder it
    // wraps.
    int passed = 0;
    ob2test::Responder server = ob2test::WithAuctionMarket(
        [&passed](ob2test::InMessage const&, std::function<void(std::string const&)> const&) {
            ++passed;
            return std::vector<ob2test::Answer>();
        },
        kMe);
    // Sends one request body and applies every answer to the client's store, as the page would.
    // Reading uses a packet up, so the header is read from a second packet over the same bytes;
    // the first two bytes, the message id, are skipped in both.
    auto ask = [&](std::vector<std::uint8_t> const& body) {
        ob2test::InMessage m;
        m.id = kCardAuctionRequest;
        m.fields = body;
        std::vector<ob2test::Answer> out = server(m, [&](std::string const& s) { logs.push_back(s); });
        std::vector<SAuctionResultHeader> heads;
        for (ob2test::Answer const& a : out) {
            EXPECT_EQ(a.message.payload[0] | a.message.payload[1] << 8, kCardAuctionResult);
            CInPacket in = CInPacket::FromPayload(a.message.payload.data() + 2, a.message.payload.size() - 2);
            EXPECT_TRUE(store.ApplyResult(in)) << "the whole answer is read";
            CInPacket again = CInPacket::FromPayload(a.message.payload.data() + 2, a.message.payload.size() - 2);
            heads.push_back(ReadAuctionResultHeader(again));
        }
        return heads;
    };
    ask({13, 1, 0, 0, 0});
    ask({8, 1});
    ask({7, 1});
    ASSERT_EQ(store.Market().size(), 5u);
    EXPECT_EQ(store.Market()[0].auctionId, 15001);
    EXPECT_EQ(store.Market()[0].playerId, 1011u);
    EXPECT_EQ(store.MyBids().size(), 4u);
    EXPECT_EQ(store.MyGoods().size(), 3u);
    EXPECT_EQ(store.CountRunningGoods(), 1);
    std::int64_t mine = 0;
    EXPECT_TRUE(store.GetMyBid(15011, mine));
    EXPECT_EQ(mine, 8000);
    // The states the rows show.
    std::vector<std::u16string> states;
    for (AuctionCardItem const& r : store.MyBids())
        states.push_back(AuctionRowTexts(r, kAuctionListMyBids, kMe).state);
    EXPECT_EQ(states, (std::vector<std::u16string> {u"진행중", u"진행중", u"낙찰", u"낙찰실패"}));
    states.clear();
    for (AuctionCardItem const& r : store.MyGoods())
        states.push_back(AuctionRowTexts(r, kAuctionListMyGoods, kMe).state);
    EXPECT_EQ(states, (std::vector<std::u16string> {u"진행중", u"낙찰", u"유찰"}));

    // Builds a request body: the sub-code, then each value as four bytes with the low byte first,
    // then one more byte unless tail is negative.
    auto words = [](std::uint8_t sub, std::vector<std::uint32_t> const& values, int tail = -1) {
        std::vector<std::uint8_t> b {sub};
        for (std::uint32_t v : values)
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        if (tail >= 0)
            b.push_back(static_cast<std::uint8_t>(tail));
        return b;
    };
    auto bid = [&](std::uint32_t auction, std::uint32_t amount) { return words(2, {auction, amount, 3600u}); };
    auto heads = ask(bid(15001, 5500));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].result, 0);
    EXPECT_EQ(heads[0].text, u"최소 입찰가보다 낮은 금액으로 입찰할 수 없습니다.");
    // The accepted bid has to show in three places of the store: the market's record, my bids,
    // which grows from 4 to 5, and the amount kept as my own bid.
    heads = ask(bid(15001, 6500));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].result, 1);
    EXPECT_EQ(store.Market()[0].currentBid, 6500u);
    EXPECT_EQ(store.Market()[0].topBidderId, kMe);
    EXPECT_EQ(store.MyBids().size(), 5u);
    EXPECT_TRUE(store.GetMyBid(15001, mine));
    EXPECT_EQ(mine, 6500);

    heads = ask(words(4, {15099}));
    EXPECT_EQ(heads[0].result, 0) << "no such auction";
    heads = ask(words(4, {15013}));
    EXPECT_EQ(heads[0].result, 0) << "a bid, not a good";
    heads = ask(words(4, {15022}));
    EXPECT_EQ(heads[0].result, 0) << "a sale with a bidder";
    EXPECT_EQ(heads[0].text, u"입찰자가 있는 경매물건은 취소할 수 없습니다.");
    // 15022 sold: its proceeds, 5 % fee less the premium tenth.
    heads = ask(words(11, {15022, 1081}, 0));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].result, 1);
    // This fits a price of 13000: 5 % is 650, a tenth less makes 585, and 13000 - 585 = 12415. The
    // sold auction then leaves my goods, which drops from 3 to 2.
    EXPECT_EQ(heads[0].amount, 12415u);
    EXPECT_EQ(store.MyGoods().size(), 2u);
    // Refresh: the client's own requests.
    std::vector<AuctionCardItem> named = store.MyBids();
    for (CSendPacket const& p : AuctionRefreshRequests(named)) {
        // The server is handed the fields without the message id, so the first two bytes of the
        // client's request are cut off.
        heads = ask(std::vector<std::uint8_t>(p.GetPayload() + 2, p.GetPayload() + p.GetLength()));
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].result, 1);
    }
    EXPECT_EQ(passed, 0) << "the market's requests stop here";
    // The same sub-codes 7 and 8 with a second byte of 0, and the sale's sub-code 1, belong to
    // other handlers. The market must pass them on unanswered, which makes three.
    ask({1, 0});
    ask({8, 0});
    ask({7, 0});
    EXPECT_EQ(passed, 3) << "the sale and the notice's requests go on";
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.front(), "[auction] message 177 body 0d01000000");
}

TEST_F(cardauction_Page, TheCollectAllDialogOnTheSampleLayout)
{
    SetCollectAllNames([](std::uint32_t p) { return u"선수" + std::u16string(1, static_cast<char16_t>(u'0' + p % 10)); });
    // Six sales fit without scrolling and seven don't, so the two counts stand on either side of
    // the point where the scroll controls appear.
    for (int count : {6, 7}) {
        std::vector<SCardAuctionCollectAllItem> sales(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            sales[static_cast<std::size_t>(i)].playerId = static_cast<std::uint32_t>(1 + i);
            sales[static_cast<std::size_t>(i)].price = 10000;
            sales[static_cast<std::size_t>(i)].fee = 450;
            sales[static_cast<std::size_t>(i)].netAmount = 9550;
        }
        // The first sale has a base discount and the second only a coupon. The dialog's discount
        // line must show the 10% alone, while the coupon's 20% appears in the second row.
        sales[0].premiumDiscount = 10;
        sales[0].premiumGrade = 1;
        sales[1].couponDiscount = 20;
        ZRef<PCardAuctionCollectAll> dialog = new PCardAuctionCollectAll();
        ASSERT_EQ(dialog->Open(sales, 9550 * count, 1), 1);
        // The control returns the text without the font tags that the summary is built with. The
        // totals are 9550 times the count: 57,300 for six and 66,850 for seven.
        EXPECT_EQ(dialog->GetChild<CTxtCtrl>(kCollectAllSummary)->GetText(),
                  u"낙찰대금으로  " + std::u16string(count == 6 ? u"57,300" : u"66,850") + u" LP와 유찰된 카드 1장을 받았습니다.");
        EXPECT_EQ(dialog->GetChild<CTxtCtrl>(kCollectAllDiscounts)->GetText(), u"기본 적용된 수수료 할인:  10% (프리미엄 실버 할인)");
        PCardAuctionCollectAllScrollList* scroll = dialog->Scroll();
        ASSERT_NE(scroll, nullptr);
        for (int c : {1, 2, 3})
            EXPECT_EQ(scroll->GetChildByIndex(c)->IsVisible(), count > 6) << count << " sales, child " << c;
        PCardAuctionCollectAllList* list = scroll->GetList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ItemCount(), count);
        CPane* second = list->GetChildByIndex(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetChild<CTxtCtrl>(0)->GetText(), u"선수2");
        EXPECT_EQ(second->GetChild<CTxtCtrl>(2)->GetText(), u"-450 LP");
        EXPECT_EQ(second->GetChild<CTxtCtrl>(3)->GetText(), u"20% (쿠폰적용)");
        EXPECT_EQ(second->GetChild<CTxtCtrl>(4)->GetText(), u"9,550 LP");
        CPaneMan::GetInstance()->RouteNotify(dialog->GetChildByIndex(kCollectAllConfirm)->GetPaneID(), NK_BTN_CLICKED,
                                             nullptr, 0);
        EXPECT_EQ(dialog->GetParent(), nullptr) << "the confirm button closes it";
    }
    SetCollectAllNames({});
}

// What is remembered over a rebuild is the selected place in the display order, not the auction,
// so another record may be selected after the list has changed. Switching to a list tab, on the
// other hand, clears the selection and goes back to the first page.
TEST_F(cardauction_Page, ThePagerFollowsTheListAndARebuildKeepsTheSelectedPlace)
{
    Open();
    std::vector<AuctionCardItem> goods;
    for (int i = 1; i <= 21; ++i)
        goods.push_back(Running(i));
    GiveList(kAuctionMyGoods, goods);
    page->SelectTab(kAuctionTabMyGoods);
    PCardAuctionList* list = page->List();
    CPane* pager = page->View()->GetChildByIndex(PCardAuctionView::kPager);
    ASSERT_NE(pager, nullptr);
    // The pager's children are the previous button 0, the next button 1 and the page text 2.
    auto text = [pager] { return pager->GetChild<CTxtCtrl>(2)->GetText(); };
    auto enabled = [pager](int child) { return pager->GetChildByIndex(child)->IsEnabled() != 0; };
    ASSERT_EQ(list->RowsPerPage(), 10);
    // 21 auctions at ten a page need a third page for the last one; the count is rounded up.
    EXPECT_EQ(list->PageCount(), 3);
    EXPECT_EQ(text(), u"1/3");
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(1));
    Click(pager, 1);
    Click(pager, 1);
    EXPECT_EQ(list->GetPage(), 2);
    EXPECT_EQ(text(), u"3/3");
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));

    // A result that changes the list selects the remembered place again and
    // shows its page, whichever record stands there now.
    SelectRow(13);
    std::reverse(goods.begin(), goods.end());
    GiveList(kAuctionMyGoods, goods);
    EXPECT_EQ(list->Selected(), 13);
    // Place 13 lies on the second page, which is number 1 counted from 0. In the reversed list of
    // 21 down to 1, that place holds auction 21 - 13 = 8.
    EXPECT_EQ(list->GetPage(), 1);
    ASSERT_NE(list->GetSelected(), nullptr);
    EXPECT_EQ(list->GetSelected()->item.auctionId, 8);
    // The guide tab leaves the rows alone; a list tab starts unselected on
    // its first page.
    page->SelectTab(kAuctionTabGuide);
    GiveList(kAuctionMyGoods, {Running(40)});
    // The store has already taken the new list, but the rows on show are rebuilt only when a list
    // tab is entered, so they still number 21 here.
    EXPECT_EQ(list->Count(), 21);
    page->SelectTab(kAuctionTabMyGoods);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Selected(), -1);
    EXPECT_EQ(list->GetPage(), 0);

    // Exactly ten records fill one page without starting a second. With a single page the pager
    // shows no text and both its buttons are disabled.
    goods.resize(10);
    GiveList(kAuctionMyGoods, goods);
    EXPECT_EQ(list->PageCount(), 1);
    EXPECT_EQ(text(), u"");
    EXPECT_FALSE(enabled(0));
    EXPECT_FALSE(enabled(1));
}
