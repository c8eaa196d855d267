// The finished-auctions dialog on the sample layout: what the report opens,
// the lists it asks for, the finished records it shows, single settlements,
// the collect-all runs of both tabs (one request at a time, the summary or
// the collect-all popup at the end, a failure ending the run), a second
// report while open, and the pager's texts.
#include "client/screens/cards/auctionfinished.h"

#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace auctiontest;

namespace {

constexpr std::uint32_t kMe = 4321, kOther = 99, kPlayer = 3101;

// One request as the dialog handed it to the send service: the payload behind the two-byte message
// id, plus the reply type and the timeout it asked for. The first byte is the sub-command the
// tests compare.
struct SFinishedSent {
    std::vector<std::uint8_t> bytes; // after the message id
    int reply = 0, timeout = 0;
    // An empty payload gives 0xFF, so a request without a body fails the comparison instead of
    // reading past the end.
    std::uint8_t sub() const { return bytes.empty() ? 0xFF : bytes[0]; }
    // Reads a little-endian u32. Offset 1 is the first field behind the sub-command: the bytes
    // {sub, 32, 0, 0, 0} give 32 for U32(1). A payload too short gives 0xFFFFFFFF. The top byte is
    // made unsigned before its shift, because as a promoted int a value from 0x80 up would run
    // into the sign bit.
    std::uint32_t U32(std::size_t at) const
    {
        return bytes.size() < at + 4 ? 0xFFFFFFFFu
                                     : bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
    }
};

// An auction that ended an hour ago: the negative remaining time is what makes the dialog list it.
// Bidder 0 with bid 0 stands for a sale nobody bid on, bidder kMe for a won card and kOther for a
// lost bid.
AuctionCardItem Ended(std::int32_t id, std::uint32_t bidder, std::uint32_t bid)
{
    AuctionCardItem r = Item(id, kPlayer);
    r.remainingSeconds = -3600;
    r.topBidderId = bidder;
    r.currentBid = bid;
    return r;
}

class auctionfinished_Dialog : public GraphSuite {
protected:
    // Replaces the dialog's services with recorders, so requests, notices, boxes and popups land
    // in the fixture's vectors and nothing leaves the test.
    void SetUp() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(false);
        region = std::make_unique<TextTestRegion>("korea", files);
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        // A price of 20000 with a band of 50 percent gives the limits the bid test expects: 10,000
        // below and 30,000 above.
        prices.ModifyPriceInfo(kPlayer, 0, 20000, 50);
        store.SetPlayerFilter([](std::uint32_t) { return true; });
        SCardAuctionServices s;
        // The payload starts with the message id and GetLength counts it, so the copy starts two
        // bytes in and ends at the full length.
        s.send = [this](CPane&, CSendPacket const& p, int reply, int timeout) {
            SFinishedSent r;
            r.bytes.assign(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            r.reply = reply;
            r.timeout = timeout;
            sent.push_back(r);
        };
        s.notice = [this](std::u16string const& t) { notices.push_back(t); };
        s.box = [this](std::u16string const& t) { boxes.push_back(t); };
        s.userId = [] { return kMe; };
        s.nameWithIcon = [](std::uint32_t) { return std::u16string(u"선수"); };
        // Read through the fixture at the time of the call, so a test can switch the coupon on
        // before it opens the dialog.
        s.feeCouponUsable = [this] { return coupon; };
        // The sales arrive by reference and are copied here, since the test looks at them after
        // the call has returned.
        s.openCollectAll = [this](std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t total,
                                  std::int32_t cards) { collectAlls.push_back({sales, total, cards}); };
        SetCardAuctionServices(s);
    }
    // The dialog is closed first, while the services and the panes it may use still exist. The
    // services are then emptied because their lambdas hold a pointer to this fixture, which is
    // gone after the test.
    void TearDown() override
    {
        if (PCardAuctionFinishedDlg* d = PCardAuctionFinishedDlg::Current())
            d->Close();
        SetCardAuctionServices({});
        DeletePaneSingletons();
        region.reset();
    }
    PCardAuctionFinishedDlg* Open(std::uint16_t bids, std::uint16_t sales)
    {
        return OpenAuctionFinishedDialog(bids, sales);
    }
    // Hands a reply straight to the open dialog's OnPacket, with no network between. A missing
    // dialog fails the test here but ends just this helper; the test body goes on.
    void Deliver(CSendPacket const& body)
    {
        PCardAuctionFinishedDlg* d = PCardAuctionFinishedDlg::Current();
        ASSERT_NE(d, nullptr);
        CInPacket in = In(body);
        d->OnPacket(kCardAuctionResult, in);
    }
    // Builds a successful list reply: header, count, then the records. The bids list has a second
    // block behind the last record, one u32 for each in the same order; here it repeats the
    // current bid.
    void GiveList(std::uint8_t sub, std::vector<AuctionCardItem> const& items)
    {
        CSendPacket p = Body();
        PutHeader(p, sub, 1);
        p.WriteU32(static_cast<std::uint32_t>(items.size()));
        for (AuctionCardItem const& r : items)
            PutItem(p, r);
        if (sub == kAuctionMyBids)
            for (AuctionCardItem const& r : items)
                p.WriteU32(r.currentBid);
        Deliver(p);
    }
    // The reply to one settlement. Without text it is a success (result 1), with text a failure
    // (result 0) carrying that text. A successful proceeds reply has a longer tail, in which the
    // amount is preceded by a larger one: 20000 is sent behind 20500.
    void Collected(std::uint8_t sub, std::uint32_t auction, std::uint32_t amount, std::u16string const& text = {})
    {
        CSendPacket p = Body();
        PutHeader(p, sub, text.empty() ? 1 : 0, amount, auction, text);
        p.WriteU32(auction);
        if (sub == kAuctionCollectProceeds && text.empty()) {
            p.WriteU32(kPlayer);
            p.WriteU32(amount + 500);
            for (std::uint8_t d : {10, 0, 0, 0, 0, 0, 0, 0, 0})
                p.WriteU8(d);
            p.WriteU32(amount);
            p.WriteU16(0);
            p.WriteU8(0);
            PutString(p, u"");
        }
        Deliver(p);
    }
    // Sends the button's click notification through the pane manager without a mouse position.
    // Whether the button can be hit on screen is left to CollectAllTakesAClickThroughTheWindow.
    void Click(CPane* parent, int child)
    {
        ASSERT_NE(parent, nullptr);
        CPane* button = parent->GetChildByIndex(child);
        ASSERT_NE(button, nullptr) << child;
        CPaneMan::GetInstance()->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    // Needs an open dialog, as Current() is used without a null check.
    PCardAuctionList* List() { return PCardAuctionFinishedDlg::Current()->View()->List(); }
    std::u16string TextOf(CPane* parent, int child)
    {
        auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"<none>";
    }
    // A missing child counts as hidden.
    bool Shown(CPane* parent, int child)
    {
        CPane* p = parent ? parent->GetChildByIndex(child) : nullptr;
        return p && p->IsVisible();
    }
    // The sub-commands in sending order, from a given index on, so that a test can leave out what
    // was sent before the step it looks at.
    std::vector<int> Subs(std::size_t from = 0)
    {
        std::vector<int> out;
        for (std::size_t i = from; i < sent.size(); ++i)
            out.push_back(sent[i].sub());
        return out;
    }

    std::unique_ptr<TextTestRegion> region;
    CAuctionStdPriceClient prices {0};
    // The store and the prices are fixture members and so are new for each test; no record is
    // carried from one test to the next.
    CAuctionCardStore store;
    bool coupon = false;
    std::vector<SFinishedSent> sent;
    std::vector<std::u16string> notices, boxes;
    struct SCollectAll {
        std::vector<SCardAuctionCollectAllItem> sales;
        std::int32_t total, cards;
    };
    std::vector<SCollectAll> collectAlls;
};

} // namespace

TEST_F(auctionfinished_Dialog, ReportWithNothingOpensNothingAndSalesOnlyOpensTheSalesTab)
{
    RegisterAuctionFinishedDialog();
    // The opener reports true for 0 and 0 as well: the report counts as handled although no dialog
    // appears and no list is requested.
    EXPECT_TRUE(OpenRegisteredDialog({kAuctionFinishedDialogName, {0, 0}, {}}));
    EXPECT_EQ(PCardAuctionFinishedDlg::Current(), nullptr);
    EXPECT_TRUE(sent.empty());

    EXPECT_TRUE(OpenRegisteredDialog({kAuctionFinishedDialogName, {0, 3}, {}}));
    PCardAuctionFinishedDlg* d = PCardAuctionFinishedDlg::Current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Tab(), 1);
    ASSERT_EQ(sent.size(), 1u);
    // With no finished bids the bids list isn't requested at all; the one request is the sales
    // list, made of the sub-command and a zero byte.
    EXPECT_EQ(sent[0].bytes, (std::vector<std::uint8_t> {kAuctionMyGoods, 0}));
    EXPECT_EQ(sent[0].reply, 0) << "the list is not awaited";
    EXPECT_FALSE(Shown(d, PCardAuctionFinishedDlg::kMyBids));
    EXPECT_TRUE(Shown(d, PCardAuctionFinishedDlg::kMyGoods));
    EXPECT_EQ(TextOf(d, PCardAuctionFinishedDlg::kNotice).rfind(u"판매한 경매물건 중", 0), 0u) << "the sales notice";
    EXPECT_NE(AuctionFinishedNotice(1).find(u"판매"), std::u16string::npos);
    EXPECT_NE(AuctionFinishedNotice(0).find(u"입찰"), std::u16string::npos);
    // The close buttons moved into the dialog's button row.
    int x = 0, y = 0;
    // The button's position is relative to its pane, so the pane's own position is added to
    // compare with the dialog's coordinates (466, 536).
    d->MyGoods()->GetChildByIndex(10)->GetPosition(x, y);
    int px = 0, py = 0;
    d->MyGoods()->GetPosition(px, py);
    EXPECT_EQ(x + px, kFinishedButtonX[3]);
    EXPECT_EQ(y + py, kFinishedButtonY);
    // An empty opener takes over the name, since the registration is not part of the fixture and
    // would otherwise outlast this test.
    RegisterDialogOpener(kAuctionFinishedDialogName, {});
}

TEST_F(auctionfinished_Dialog, BidsFirstListsOnlyEndedAuctionsWithTheirState)
{
    PCardAuctionFinishedDlg* d = Open(2, 1);
    ASSERT_NE(d, nullptr);
    // Both counts are above zero, so both lists are requested at once, bids first, and the bids
    // tab is the one shown.
    EXPECT_EQ(Subs(), (std::vector<int> {kAuctionMyBids, kAuctionMyGoods}));
    EXPECT_EQ(d->Tab(), 0);
    AuctionCardItem running = Item(30, kPlayer);
    running.topBidderId = kMe;
    GiveList(kAuctionMyBids, {running, Ended(31, kMe, 15000), Ended(32, kOther, 16000)});
    ASSERT_EQ(List()->Count(), 2) << "the running auction is not listed";
    PCardAuctionMyBids* b = d->MyBids();
    // Before a row is selected the pane shows an empty state and a zero bid.
    EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kRole), u"");
    EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kCurrent), u"0");
    struct Case {
        int row;
        std::u16string state;
        bool receive, takeBack;
        std::u16string current;
    } const cases[] = {
        {0, u"낙찰자", true, false, u"15,000"},
        {1, u"비낙찰자", false, true, u"16,000"},
    };
    // Selecting a row drives the detail pane: the won card offers receiving, the lost bid offers
    // the money back, and never both. The last case leaves row 1 selected, which the settlement
    // further down relies on.
    for (Case const& c : cases) {
        List()->Select(c.row, true, false);
        EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kRole), c.state) << c.row;
        EXPECT_EQ(Shown(b, PCardAuctionMyBids::kReceive), c.receive) << c.row;
        EXPECT_EQ(Shown(b, PCardAuctionMyBids::kTakeBack), c.takeBack) << c.row;
        EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kCurrent), c.current) << c.row;
        EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kUpper), u"30,000") << c.row;
        EXPECT_EQ(TextOf(b, PCardAuctionMyBids::kLower), u"10,000") << c.row;
    }
    // The state table's running rows, which the list never shows.
    AuctionCardItem r = running;
    // On a running auction the leading bidder is named as such. Once somebody else leads, the bid
    // can already be taken back, so takeBack doesn't depend on the auction having ended.
    EXPECT_EQ(AuctionFinishedBidState(&r, kMe).text, u"최고입찰자");
    r.topBidderId = kOther;
    EXPECT_EQ(AuctionFinishedBidState(&r, kMe).text, u"낙찰불가");
    EXPECT_TRUE(AuctionFinishedBidState(&r, kMe).takeBack);
    EXPECT_EQ(AuctionFinishedBidState(nullptr, kMe).text, u"");

    // A single settlement: the selected lost bid's money back.
    const std::size_t before = sent.size();
    Click(b, PCardAuctionMyBids::kTakeBack);
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().sub(), kAuctionTakeBackBid);
    // Auction 32 is the row the loop above selected last. The five bytes are the sub-command and
    // the u32 auction id.
    EXPECT_EQ(sent.back().U32(1), 32u);
    EXPECT_EQ(sent.back().bytes.size(), 5u);
    // Unlike the list requests, a settlement is awaited: it names the reply type and a timeout of
    // 5000.
    EXPECT_EQ(sent.back().reply, kCardAuctionResult);
    EXPECT_EQ(sent.back().timeout, 5000);
    Collected(kAuctionTakeBackBid, 32, 16000);
    EXPECT_EQ(notices.back(), u"입찰금을 돌려받았습니다.");
    // The settled record leaves the list with the reply, without the list being asked for again.
    EXPECT_EQ(List()->Count(), 1);
}

// The bids 12000, 11000 and 9000 give the order 42, 43, 41, whatever order the list came in. The
// request differs by record: a won card is received, a lost bid taken back.
TEST_F(auctionfinished_Dialog, BidsRunSendsOneRequestAfterTheOtherHighestBidFirst)
{
    Open(3, 0);
    AuctionCardItem running = Item(40, kPlayer);
    GiveList(kAuctionMyBids, {Ended(41, kOther, 9000), running, Ended(42, kMe, 12000), Ended(43, kMe, 11000)});
    const std::size_t start = sent.size();
    Click(PCardAuctionFinishedDlg::Current()->MyBids(), PCardAuctionMyBids::kCollectAll);
    // The queue still holds the record whose request has just gone out; it leaves with its reply.
    ASSERT_EQ(PCardAuctionFinishedDlg::Current()->RunQueue().size(), 3u) << "the running auction is never queued";
    ASSERT_EQ(sent.size(), start + 1) << "one request at a time";
    EXPECT_EQ(sent.back().sub(), kAuctionReceiveCard);
    EXPECT_EQ(sent.back().U32(1), 42u);
    Collected(kAuctionReceiveCard, 42, 0);
    ASSERT_EQ(sent.size(), start + 2);
    EXPECT_EQ(sent.back().sub(), kAuctionReceiveCard);
    EXPECT_EQ(sent.back().U32(1), 43u);
    // A list reply in the middle of the run sends nothing more.
    GiveList(kAuctionMyBids, {Ended(41, kOther, 9000), running, Ended(43, kMe, 11000)});
    EXPECT_EQ(sent.size(), start + 2);
    Collected(kAuctionReceiveCard, 43, 0);
    ASSERT_EQ(sent.size(), start + 3);
    EXPECT_EQ(sent.back().sub(), kAuctionTakeBackBid);
    EXPECT_EQ(sent.back().U32(1), 41u);
    EXPECT_TRUE(boxes.empty());
    // The reply says 7000 although the bid was 9000, which shows that the summary adds up the
    // amounts the server returned and not those in the records.
    Collected(kAuctionTakeBackBid, 41, 7000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"<font color='green'>2</font>장의 카드와  <font color='green'>7000</font>LP를 받았습니다.");
    EXPECT_FALSE(PCardAuctionFinishedDlg::Current()->RunActive());
    EXPECT_TRUE(collectAlls.empty());
}

// The queue runs 53 (21000), 52 (13000), then the unsold 51 with bid 0. Sold records ask for their
// proceeds, the unsold one for its card.
TEST_F(auctionfinished_Dialog, SalesRunWithTwoSoldAndOneUnsoldOpensTheCollectAllPopup)
{
    // Set before opening, so the coupon box is already visible when the sales tab first appears.
    coupon = true;
    Open(0, 3);
    AuctionCardItem running = Item(50, kPlayer);
    GiveList(kAuctionMyGoods, {Ended(51, 0, 0), running, Ended(52, kOther, 13000), Ended(53, kOther, 21000)});
    EXPECT_EQ(List()->Count(), 3);
    PCardAuctionMyGoods* g = PCardAuctionFinishedDlg::Current()->MyGoods();
    EXPECT_TRUE(Shown(g, PCardAuctionMyGoods::kCoupon));
    const std::size_t start = sent.size();
    Click(g, PCardAuctionMyGoods::kCollectAll);
    ASSERT_EQ(sent.size(), start + 1);
    // Proceeds: auction, player and the coupon flag as a u32.
    EXPECT_EQ(sent.back().sub(), kAuctionCollectProceeds);
    // Thirteen bytes: the sub-command and three u32 fields. The test never ticks the coupon box,
    // so the flag 1 shows that a usable coupon is ticked from the start.
    EXPECT_EQ(sent.back().bytes.size(), 13u);
    EXPECT_EQ(sent.back().U32(1), 53u);
    EXPECT_EQ(sent.back().U32(5), kPlayer);
    EXPECT_EQ(sent.back().U32(9), 1u);
    Collected(kAuctionCollectProceeds, 53, 20000);
    EXPECT_EQ(sent.back().U32(1), 52u);
    Collected(kAuctionCollectProceeds, 52, 12400);
    EXPECT_EQ(sent.back().sub(), kAuctionTakeBackCard);
    EXPECT_EQ(sent.back().U32(1), 51u);
    EXPECT_TRUE(collectAlls.empty());
    Collected(kAuctionTakeBackCard, 51, 0);
    ASSERT_EQ(collectAlls.size(), 1u);
    // Two sales with 20000 + 12400 = 32400, and one card for the unsold record. The popup opens
    // just after the last reply of the run.
    EXPECT_EQ(collectAlls[0].sales.size(), 2u);
    EXPECT_EQ(collectAlls[0].total, 32400);
    EXPECT_EQ(collectAlls[0].cards, 1);
    EXPECT_TRUE(boxes.empty()) << "no green summary beside the popup";
    EXPECT_EQ(List()->Count(), 0);

    // A run that only takes back unsold cards ends with the green summary.
    GiveList(kAuctionMyGoods, {Ended(54, 0, 0)});
    // No proceeds are collected in this run, so the popup count stays at one and the summary box
    // reports one card and 0 LP.
    Click(g, PCardAuctionMyGoods::kCollectAll);
    Collected(kAuctionTakeBackCard, 54, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"<font color='green'>1</font>장의 카드와  <font color='green'>0</font>LP를 받았습니다.");
    EXPECT_EQ(collectAlls.size(), 1u);

    // Nothing left: the notice, nothing sent.
    const std::size_t now = sent.size();
    Click(g, PCardAuctionMyGoods::kCollectAll);
    EXPECT_EQ(sent.size(), now);
    EXPECT_EQ(notices.back(), u"받을 카드 또는 LP가 없습니다.");
}

// The first settlement succeeds with 5700 and the second fails. The run ends there, and the part
// already collected gets neither popup nor summary.
TEST_F(auctionfinished_Dialog, FailureTextEndsTheRunWithoutSummary)
{
    Open(0, 2);
    GiveList(kAuctionMyGoods, {Ended(61, kOther, 5000), Ended(62, kOther, 6000)});
    Click(PCardAuctionFinishedDlg::Current()->MyGoods(), PCardAuctionMyGoods::kCollectAll);
    Collected(kAuctionCollectProceeds, 62, 5700);
    const std::size_t now = sent.size();
    Collected(kAuctionCollectProceeds, 61, 0, u"이미 처리된 경매입니다.");
    EXPECT_EQ(notices.back(), u"이미 처리된 경매입니다.");
    EXPECT_EQ(sent.size(), now);
    EXPECT_FALSE(PCardAuctionFinishedDlg::Current()->RunActive());
    EXPECT_TRUE(collectAlls.empty());
    EXPECT_TRUE(boxes.empty());
    // A failure without text.
    CSendPacket p = Body();
    // Result 0 with no text makes the dialog fall back on its own general message, also outside a
    // run.
    PutHeader(p, kAuctionTakeBackCard, 0);
    Deliver(p);
    EXPECT_EQ(notices.back(), u"경매 정보를 가져오는데 실패하였습니다.");
}

TEST_F(auctionfinished_Dialog, SecondReportRefreshesTheOpenDialogAndKeepsItsRun)
{
    PCardAuctionFinishedDlg* d = Open(0, 2);
    GiveList(kAuctionMyGoods, {Ended(71, kOther, 5000), Ended(72, kOther, 6000)});
    Click(d->MyGoods(), PCardAuctionMyGoods::kCollectAll);
    const std::size_t now = sent.size();
    // The same pointer comes back: the open dialog takes the new counts and asks for both lists,
    // while the queue keeps its two records.
    EXPECT_EQ(Open(1, 2), d) << "no second dialog";
    EXPECT_EQ(d->FinishedBids(), 1);
    EXPECT_EQ(Subs(now), (std::vector<int> {kAuctionMyBids, kAuctionMyGoods}));
    EXPECT_TRUE(d->RunActive());
    EXPECT_EQ(d->RunQueue().size(), 2u);
    // The run goes on where it was: the next request only after the reply.
    Collected(kAuctionCollectProceeds, 72, 5700);
    // Three more than before: the two list requests of the refresh and the run's next settlement,
    // which waited for the reply to 72.
    ASSERT_EQ(sent.size(), now + 3);
    EXPECT_EQ(sent.back().U32(1), 71u);
    int dialogs = 0;
    CPane* root = CPaneMan::PublishedRoot();
    // Walks the root's children until the first null index and counts the dialogs among them.
    for (int i = 0; CPane* c = root->GetChildByIndex(i); ++i)
        dialogs += dynamic_cast<PCardAuctionFinishedDlg*>(c) != nullptr;
    EXPECT_EQ(dialogs, 1);
    d->Close();
    EXPECT_EQ(PCardAuctionFinishedDlg::Current(), nullptr);
}

// Pages count from 0 inside and from 1 in the text: page 2 of 3 reads 3/3. Below two pages the
// text is empty.
TEST_F(auctionfinished_Dialog, PagerTextsAndButtons)
{
    EXPECT_EQ(AuctionFinishedPageText(0, 0), u"");
    EXPECT_EQ(AuctionFinishedPageText(0, 1), u"");
    EXPECT_EQ(AuctionFinishedPageText(0, 3), u"<font color='red'>1</font>/3");
    EXPECT_EQ(AuctionFinishedPageText(2, 3), u"<font color='red'>3</font>/3");
    PCardAuctionFinishedDlg* d = Open(0, 25);
    std::vector<AuctionCardItem> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(Ended(100 + i, 0, 0));
    // Twenty-five records fill three pages. The control returns its text without the colour
    // markup, hence 1/3.
    GiveList(kAuctionMyGoods, many);
    CPane* pager = d->View()->GetChildByIndex(PCardAuctionFinishedView::kPager);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(TextOf(pager, 2), u"1/3");
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_TRUE(pager->GetChildByIndex(1)->IsEnabled());
    Click(pager, 1);
    Click(pager, 1);
    EXPECT_EQ(TextOf(pager, 2), u"3/3");
    EXPECT_TRUE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_FALSE(pager->GetChildByIndex(1)->IsEnabled());
    // A list of one record arrives while the third page is shown; the pager has to go back to a
    // single page and empty its text.
    GiveList(kAuctionMyGoods, {Ended(1, 0, 0)});
    EXPECT_EQ(TextOf(pager, 2), u"");
}

TEST_F(auctionfinished_Dialog, CollectAllTakesAClickThroughTheWindow)
{
    PCardAuctionFinishedDlg* d = Open(0, 1);
    GiveList(kAuctionMyGoods, {Ended(81, 0, 0)});
    const std::size_t now = sent.size();
    CPane* button = d->MyGoods()->GetChildByIndex(PCardAuctionMyGoods::kCollectAll);
    ASSERT_NE(button, nullptr);
    // At the button's middle, as the walk clicks.
    const PANERECT r = button->GetRectOnRoot();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    CPaneMan* pm = CPaneMan::GetInstance();
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ASSERT_EQ(sent.size(), now + 1) << "the moved button takes the click";
    EXPECT_EQ(sent.back().sub(), kAuctionTakeBackCard);
}
