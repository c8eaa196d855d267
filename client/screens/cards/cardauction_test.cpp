// The auction market: the row texts, the bid checks, the typed amounts,
// the refresh requests, the sort passes, and the page on the sample
// layout: its opening, list timer, gate, results and collect-all runs;
// the collect-all result's texts and dialog.
#include "client/screens/cards/auctioncollectall.h"
#include "client/screens/cards/cardauction.h"

#include "client/data/managers/clientutil.h"
#include "client/data/managers/safetylock.h"
#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

using namespace auctiontest;

namespace {

constexpr std::uint32_t kMe = 4321, kOther = 99;

// A player whose standard price at grade 0 is 20000 with rate 50: limits
// 30000 and 10000.
constexpr std::uint32_t kPriced = 3101;

struct PricedTable {
    PricedTable() { table.ModifyPriceInfo(kPriced, 0, 20000, 50); }
    CAuctionStdPriceClient table {0};
};

AuctionCardItem Running(std::int32_t id, std::uint32_t bid = 0, std::uint32_t instant = 0)
{
    AuctionCardItem r = Item(id, kPriced);
    r.currentBid = bid;
    r.instantPrice = instant;
    return r;
}

} // namespace

TEST(cardauction_Rules, RowTimesStatesAndColours)
{
    constexpr std::uint32_t black = 0xFF000000u, red = 0xFFDD2217u, green = 0xFF038E00u, grey = 0xFF333333u;
    struct Case {
        char const* name;
        std::int32_t id, seconds;
        std::uint32_t bidder, bid;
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
        EXPECT_EQ(t.timeColour, c.colour) << c.name;
        EXPECT_EQ(t.stateColour, c.colour) << c.name;
    }
    AuctionCardItem r = Item(5, 1);
    r.startPrice = 12000;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"12,000");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instant, u"N/A");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instantColour, grey);
    r.currentBid = 1234567;
    r.instantPrice = 2000000;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"1,234,567");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).instant, u"2,000,000");
    r.auctionId = 0;
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).state, u"");
    EXPECT_EQ(AuctionRowTexts(r, 0, kMe).price, u"");
    EXPECT_EQ(AuctionRowTexts(Item(-1, 1), 0, kMe).price, u"N/A");
}

TEST(cardauction_Rules, BidChecksInTheirOrder)
{
    PricedTable prices;
    struct Case {
        char const* name;
        AuctionCardItem item;
        std::int64_t amount, lp;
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
    AuctionCardItem atUpper = Running(1, 29500);
    atUpper.startPrice = 100;
    // The bid at the limit itself is refused only once it stands there.
    EXPECT_EQ(AuctionBidRefusal(atUpper, 30000, 99999, {}), u"");
}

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

TEST(cardauction_Rules, RefreshRequestsNameAtMost255AuctionsEach)
{
    std::vector<AuctionCardItem> list;
    for (int i = 0; i < 300; ++i)
        list.push_back(Item(1000 + i, 1));
    const std::vector<CSendPacket> requests = AuctionRefreshRequests(list);
    ASSERT_EQ(requests.size(), 2u);
    std::vector<std::uint32_t> named;
    for (CSendPacket const& p : requests) {
        CInPacket in = CInPacket::FromPayload(p.GetPayload(), p.GetLength());
        EXPECT_EQ(in.ReadU16(), kCardAuctionRequest);
        EXPECT_EQ(in.ReadU8(), kAuctionRefresh);
        const std::uint8_t n = in.ReadU8();
        for (int i = 0; i < n; ++i)
            named.push_back(in.ReadU32());
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    EXPECT_EQ(requests[0].GetLength(), 2u + 2u + 255u * 4u);
    std::vector<std::uint32_t> want(300);
    std::iota(want.begin(), want.end(), 1000u);
    EXPECT_EQ(named, want);
    const std::vector<CSendPacket> none = AuctionRefreshRequests({});
    ASSERT_EQ(none.size(), 1u);
    ASSERT_EQ(none[0].GetLength(), 4u);
    EXPECT_EQ(none[0].GetPayload()[3], 0);
}

TEST(cardauction_Rules, SortPassesToggleAgainstAStableSortOracle)
{
    SCardAuctionServices services;
    services.positionName = [](std::int32_t p) { return std::u16string(1, static_cast<char16_t>(u'A' + p % 26)); };
    services.mainPosition = [](std::uint32_t player) { return static_cast<std::int32_t>(player % 7); };
    services.statSum = [](std::uint32_t player) { return static_cast<std::int32_t>(player * 37 % 11); };
    SetCardAuctionServices(services);
    std::vector<SAuctionRow> rows;
    for (int i = 0; i < 23; ++i) {
        SAuctionRow r;
        r.item = Item(i + 1, static_cast<std::uint32_t>(100 + i * 3), static_cast<std::uint8_t>(i * 7 % 10));
        r.item.shownNumber = static_cast<std::int16_t>(i * 5 % 9 - 4);
        r.item.remainingSeconds = i * 4111 % 9000 - 3000;
        r.item.currentBid = i % 3 ? static_cast<std::uint32_t>(i * 977 % 5000) : 0;
        r.item.startPrice = static_cast<std::uint32_t>(i * 311 % 4000);
        r.item.instantPrice = static_cast<std::uint32_t>(i * 613 % 3000);
        r.name = std::u16string(1, static_cast<char16_t>(u'가' + i * 5 % 13));
        r.position = i % 4 ? kAuctionNoPosition : i % 31;
        rows.push_back(r);
    }
    // Independent keys for the oracle.
    auto key = [&](int kind, SAuctionRow const& r) -> std::int64_t {
        switch (kind) {
        case 1: return r.item.grade;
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
        std::reverse(oracle.begin(), oracle.end());
        want.clear();
        for (SAuctionRow const& r : oracle)
            want.push_back(&r);
        EXPECT_EQ(ids(list.Rows()), ids(want)) << "kind " << kind << " reversed";
    }
    SetCardAuctionServices({});
}

TEST(cardauction_CollectAll, SummaryDiscountsAndRows)
{
    EXPECT_EQ(CollectAllSummary(1234567, 0), u"낙찰대금으로  <font color=blue>1,234,567 LP</font>를 받았습니다.");
    EXPECT_EQ(CollectAllSummary(500, -2), u"낙찰대금으로  <font color=blue>500 LP</font>를 받았습니다.");
    EXPECT_EQ(CollectAllSummary(9500, 1), u"낙찰대금으로  <font color=blue>9,500 LP</font>와 유찰된 카드 1장을 받았습니다.");
    SCardAuctionCollectAllItem sale;
    EXPECT_EQ(CollectAllBaseDiscount({}), u"");
    EXPECT_EQ(CollectAllBaseDiscount({sale}), u"<font color=red>0%</font>");
    sale.stadiumDiscount = 10;
    sale.premiumDiscount = 5;
    sale.premiumGrade = 1;
    EXPECT_EQ(CollectAllBaseDiscount({sale}), u"<font color=red>15%</font> (전용구장 할인 + 프리미엄 실버 할인)");
    SCardAuctionCollectAllItem premium;
    premium.premiumDiscount = 5;
    premium.premiumGrade = 3;
    premium.eventDiscount = 2;
    EXPECT_EQ(CollectAllBaseDiscount({premium}), u"<font color=red>7%</font> (프리미엄 할인 + 이벤트)");
    SCardAuctionCollectAllItem coupon;
    coupon.couponDiscount = 20;
    EXPECT_EQ(CollectAllBaseDiscount({coupon}), u"<font color=red>0%</font>");
    // Discount bytes whose sum passes 255: the true sum in both places.
    SCardAuctionCollectAllItem wide;
    wide.stadiumDiscount = wide.safeAccountDiscount = wide.motpDiscount = 100;
    wide.couponDiscount = 50;
    EXPECT_EQ(CollectAllBaseDiscount({wide}), u"<font color=red>300%</font> (전용구장 할인 + 안전계정 할인 + MOTP 할인)");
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

TEST(cardauction_CollectAll, SettlementFeeNeverWraps)
{
    for (auto [price, net, fee] : {std::tuple {10000u, 9450u, 550u}, std::tuple {100u, 150u, 0u}}) {
        CSendPacket p = Body();
        p.WriteU32(7);
        p.WriteU32(price);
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
