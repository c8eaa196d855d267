// The selling tab: the price checks and steps, the fees (against Python's
// pow), the tradability texts, and the tab on its sample layout: selecting,
// typing, registering (177/1) and the answer 218.
#include "client/screens/cards/cardsell.h"
#include "client/screens/cards/cardview.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/managers/safetylock.h"
#include "client/data/rules/auctionrules.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"
#include "tools/testserver/trade/trademessages.h"

#include <gtest/gtest.h>

namespace {

// Rows compare the refusal text itself, so they pin which check speaks first as well as whether
// the price passes. For example 6000 for both prices under a ceiling of 5000 breaks the limit
// twice, and the start's text is the one returned. A ceiling or floor of 0 means no limit.
TEST(cards_Sell, PriceChecksInTheirOrder)
{
    constexpr char16_t kStartUnit[] = u"이 카드의 가격단위는 500 LP입니다.\n경매시작가를 단위에 맞춰 입력해주세요.";
    constexpr char16_t kBuyBelow[] = u"즉시구입가는 시작가보다 작게 설정할 수 없습니다.";
    constexpr char16_t kCap[] = u"즉시구입가는 20억LP까지 가능합니다.";
    struct Case {
        char const* name;
        // Prices are 64-bit while the limits are 32-bit, because an amount has to reach the checks
        // whole. 4294968296 is 2^32 + 1000 and leaves 296 when divided by 500, so the unit check
        // refuses it, where a narrowed 1000 would pass.
        std::int64_t start;
        bool on;
        std::int64_t buy;
        std::int32_t ceiling, floor;
        std::u16string refusal;
    } const cases[] = {
        {"start off the unit", 1250, true, 2000, 0, 0, kStartUnit},
        {"start on the unit", 1500, true, 2000, 0, 0, u""},
        {"buy-now 0 below the start", 1000, true, 0, 0, 0, kBuyBelow},
        {"buy-now off skips its checks", 1000, false, 0, 0, 0, u""},
        {"buy-now 500 above two billion", 1000, true, 2000000500, 0, 0, kCap},
        {"buy-now at two billion", 1000, true, 2000000000, 0, 0, u""},
        {"start above the ceiling", 6000, true, 6000, 5000, 0,
         u"이 카드의 상한가는 5,000 LP입니다.\n경매시작가는 상한가보다 크게 설정할 수 없습니다."},
        {"start below the floor", 1000, true, 6000, 0, 2500,
         u"이 카드의 하한가는 2,500 LP입니다.\n경매시작가는 하한가보다 작게 설정할 수 없습니다."},
        {"buy-now above the ceiling", 1000, true, 6000, 5000, 0,
         u"이 카드의 상한가는 5,000 LP입니다.\n즉시구입가는 상한가보다 크게 설정할 수 없습니다."},
        {"buy-now off the unit", 1000, true, 1700, 0, 0,
         u"이 카드의 가격단위는 500 LP입니다.\n즉시구입가를 단위에 맞춰 입력해주세요."},
        // 4294968296 is 1000 in 32 bits: read whole, it is refused.
        {"a start that would wrap", 4294968296LL, false, 0, 0, 0, kStartUnit},
    };
    for (Case const& c : cases)
        EXPECT_EQ(AuctionPriceRefusal(c.start, c.on, c.buy, c.ceiling, c.floor, kCardSellUnit), c.refusal) << c.name;
    // Without a unit to keep to, the cap stops it.
    EXPECT_EQ(AuctionPriceRefusal(4294968296LL, false, 0, 0, 0, 0),
              u"이 카드의 상한가는 2,000,000,000 LP입니다.\n경매시작가는 상한가보다 크게 설정할 수 없습니다.");
    // The cap is inclusive: exactly two billion passes for the start, as it does for the buy-now
    // in the table.
    EXPECT_EQ(AuctionPriceRefusal(2000000000, false, 0, 0, 0, 0), u"");
}

TEST(cards_Sell, StepsKeepTheFloorAndTheLimits)
{
    struct Case {
        char const* name;
        std::int64_t start, buy;
        std::int32_t step, ceiling, floor;
        std::int64_t startAfter, buyAfter;
    } const cases[] = {
        {"-500 at 1200 stops at 1000", 1200, 900, -kCardSellUnit, 0, 0, 1000, 1000},
        {"+500 raises the buy-now to the start", 3000, 3000, kCardSellUnit, 0, 0, 3500, 3500},
        {"the ceiling holds both", 5000, 5000, kCardSellUnit, 5000, 0, 5000, 5000},
        {"the floor lifts a selection", 1000, 1000, 0, 0, 2500, 2500, 2500},
    };
    for (Case const& c : cases) {
        std::int64_t start = c.start, buy = c.buy;
        // Both prices are changed in place, so the loop works on copies of the const row. In the
        // first row 1200 - 500 = 700 is lifted to the minimum of 1000, and the buy-now of 900 is
        // then raised to the start, ending at 1000 too.
        StepCardSellStart(start, buy, c.step, c.ceiling, c.floor);
        EXPECT_EQ(start, c.startAfter) << c.name;
        EXPECT_EQ(buy, c.buyAfter) << c.name;
    }
    std::int64_t buy = 3000;
    // 3000 - 500 = 2500 would fall under the start, so the buy-now comes back as 3000. The start
    // goes in by value: a buy-now step cannot move it, whereas a start step may move both.
    StepCardSellBuyNow(3000, buy, -kCardSellUnit, 0, 0);
    EXPECT_EQ(buy, 3000) << "never below the start";
}

// Worked from the table: 2 days x 6 x 100 - 100 = 1100 with 3 sales, and 7 days x (5 + 2) x 100 -
// 100 = 4800 with 5. The item frees the 7 days but leaves the 2-day fee at 1100.
TEST(cards_Sell, FeesAsPythonWorksThemOut)
{
    // The registration fee: days x (6, or the running sales + 2 from 4 on)
    // x 100 - 100; free beyond 2 days with the long-period item.
    struct Fee {
        int sales, days;
        bool item;
        std::int64_t fee;
    } const fees[] = {{3, 2, false, 1100}, {5, 7, false, 4800}, {5, 7, true, 0}, {3, 2, true, 1100}, {0, 1, false, 500}};
    for (Fee const& f : fees)
        EXPECT_EQ(CardSellRegistrationFee(f.sales, f.days, f.item), f.fee) << f.sales << " " << f.days << " " << f.item;
    // The script works out both formulas a second time, so a rounding slip in the C++ shows up as
    // a text difference. For 10000 the rate is 10000^1.35 / 500000 + 5, about 5.502 percent, which
    // gives 550; for 1000000 the rate is held at 40 percent, which gives 400000.
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import math\n"
        "def fee(p):\n"
        "  return 0 if p <= 100 else max(1, int(min(math.pow(p, 1.35) / 500000 + 5, 40.0) / 100 * p + 0.5))\n"
        "print(' '.join(str(fee(p)) for p in (100, 101, 10000, 100000, 1000000)))\n"
        "print(' '.join(str(d * (6 if s < 4 else s + 2) * 100 - 100) for s, d in ((3, 2), (5, 7), (0, 1), (4, 14))))\"",
        &status);
    // Without Python the comparison is skipped, but the table above has already been checked by
    // then.
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    // Holding the script's output against a literal first tells a broken script apart from a wrong
    // C++ result in the last comparison.
    EXPECT_EQ(out, "0 5 550 16247 400000\n1100 4800 500 8300\n");
    std::string mine;
    for (std::int64_t p : {100, 101, 10000, 100000, 1000000})
        mine += (mine.empty() ? "" : " ") + std::to_string(CAuctionPriceMgr::GetFee(p));
    mine += "\n";
    // The text is no longer empty here, so the separator follows each number instead of preceding
    // it. The pair with 14 days closes the line because it is the last one.
    for (auto [s, d] : {std::pair {3, 2}, std::pair {5, 7}, std::pair {0, 1}, std::pair {4, 14}})
        mine += std::to_string(CardSellRegistrationFee(s, d, false)) + (d == 14 ? "\n" : " ");
    EXPECT_EQ(mine, out);
}

// The rows fix the order of the reasons: kind 3 with inUse set gets its kind's name and not the
// lock text. Kind 1 and a set furtherFlags both fall to the plain refusal. An empty text and
// IsCardTradable must agree in each row.
TEST(cards_Sell, WhyACardCannotBeTraded)
{
    struct Case {
        std::uint32_t kind, inUse, further;
        std::u16string text;
    } const cases[] = {
        {0, 0, 0, u""},
        {3, 1, 0, u"<font color='blue'>은색 물음표 카드 (체험판)</font>는 거래가 불가능합니다."},
        {7, 0, 0, u"<font color='blue'>W 유니폼 카드 +10</font>는 거래가 불가능합니다."},
        {0, 1, 0, u"<font color='blue'>잠금 상태</font>의 카드는 거래가 불가능합니다."},
        {1, 0, 0, u"해당 카드는 거래가 <font color='red'> 불가능</font>합니다."},
        {0, 0, 1, u"해당 카드는 거래가 <font color='red'> 불가능</font>합니다."},
    };
    for (Case const& c : cases) {
        SCard card;
        card.kind = c.kind;
        card.inUse = c.inUse;
        card.furtherFlags = c.further;
        EXPECT_EQ(CardSellRefusalText(card), c.text) << c.kind << c.inUse << c.further;
        EXPECT_EQ(IsCardTradable(card), c.text.empty());
    }
}

// Runs the tab without a server: sample layouts, three players, a card pool, a recorder in place
// of the connection and a seam with fixed answers. What the tab says lands in asked and posted,
// what it sends in sent.
class cards_SellTab : public GraphSuite {
protected:
    // The pool, the connection and the seam are in place before the tab is created, because its
    // first update already needs them: the fee shown with nothing selected is worked out from
    // runningSales.
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        for (int i = 1; i <= 3; ++i) {
            OBPlayer p;
            p.lastName = ZXStringW(u"김");
            p.displayName = ZXStringW(u"김민수");
            data->m_players.SetAt(i, p);
        }
        ZList<SCard> cards;
        for (std::uint32_t i = 1; i <= 3; ++i) {
            SCard c;
            c.cardId = 51000 + i;
            c.cardSerial = 1;
            c.playerId = i;
            c.grade = 2;
            // The third card is the untradable one. All three have grade 2, which the tab words as
            // +3, so stored grades count from 0.
            c.kind = i == 3 ? 6 : 0;
            cards.AddTail(c);
        }
        CMyCardPool::GetInstance()->AssignCards(cards);
        SetClientConnectionForTesting(&sent);
        SCardSellSeam seam;
        seam.holdsLongPeriodItem = [] { return false; };
        seam.runningSales = [] { return 3; };
        seam.limits = [](SCard const&, std::int32_t& ceiling, std::int32_t& floor) {
            ceiling = 0;
            floor = 0;
        };
        seam.standardPrice = [](SCard const&) { return 5000; };
        // Answering true acts as the OK button, so a registration that passes the price checks
        // goes on to send its packet.
        seam.ask = [this](std::u16string const& text) {
            asked.push_back(text);
            return true;
        };
        seam.post = [this](std::u16string const& text) { posted.push_back(text); };
        seam.reloadSales = [this] { ++reloads; };
        SetCardSellSeam(seam);
        sell = new PCardSell();
        ASSERT_EQ(LoadLayout(sell.get(), u"xml\\_cardsell.xml", pm->GetRoot(), 0, -1, 0), 1);
        sell->InitialUpdateAll();
    }
    void TearDown() override
    {
        // The tab's reference goes first, while the panes and the data are still there. The seam's
        // lambdas hold this and the connection points at sent, so both are taken back before the
        // fixture dies.
        sell = nullptr;
        SetCardSellSeam({});
        SetClientConnectionForTesting(nullptr);
        delete CMyCardPool::Published();
        DeletePaneSingletons();
        data.reset();
        region.reset();
    }
    // A failed ASSERT leaves this helper and not the test, so the test body runs on after a
    // missing row.
    void Select(int row)
    {
        CPane* rowPane = sell->List()->GetChildByIndex(row);
        auto* button = rowPane ? dynamic_cast<CRawBtnCtrl*>(rowPane->GetChildByIndex(0)) : nullptr;
        ASSERT_NE(button, nullptr);
        // Through the window: the row's button takes the mouse.
        ClickThroughWindow(pm, button);
    }
    void Type(int child, std::u16string const& text) { sell->GetChild<CEditCtrl>(child)->SetText(text, 0); }
    std::u16string Text(int child) { return sell->GetChild<CTxtCtrl>(child)->GetText(); }
    std::u16string Edit(int child) { return sell->GetChild<CEditCtrl>(child)->GetText(); }
    bool Shown(int child) { return sell->GetChildByIndex(child)->IsVisible(); }
    // Writes id and body as one packet and reads the id back off it, so that OnPacket gets a
    // reader standing at the first body byte. The result is the tab's own: 1 for the answer 218, 0
    // for the card list message.
    int Deliver(WORD id, std::vector<std::uint8_t> const& body)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteU16(id);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return sell->OnPacket(type, in);
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    ZRef<PCardSell> sell;
    std::vector<std::u16string> asked, posted;
    int reloads = 0;
};

TEST_F(cards_SellTab, SelectingTypingAndRegistering)
{
    ASSERT_NE(sell->List(), nullptr);
    EXPECT_EQ(sell->List()->ItemCount(), 3);
    EXPECT_FALSE(Shown(PCardSell::kRegister)) << "nothing selected";
    auto* box = sell->GetChild<CComboCtrl>(PCardSell::kDuration);
    ASSERT_EQ(box->Items().size(), 2u) << "without item 710100: 1 and 2 days";
    EXPECT_EQ(Text(PCardSell::kFee), u"500") << "1 day with 3 running sales";
    Select(0);
    ASSERT_NE(sell->SelectedRow(), nullptr);
    EXPECT_TRUE(Shown(PCardSell::kRegister));
    EXPECT_EQ(Edit(PCardSell::kStart), u"1000");
    EXPECT_EQ(Edit(PCardSell::kBuyNow), u"5000") << "the standard price";
    // The rate for 5000 is 5000^1.35 / 500000 + 5, about 5.197 percent, which rounds to 260; the
    // proceeds are 5000 - 260 = 4740.
    EXPECT_EQ(Text(PCardSell::kSaleFee), u"-260");
    EXPECT_EQ(Text(PCardSell::kProceeds), u"4,740");
    // Typing with a comma leaves the digits.
    Type(PCardSell::kStart, u"12,345");
    EXPECT_EQ(Edit(PCardSell::kStart), u"12345");
    EXPECT_EQ(sell->SelectedRow()->startPrice, 12345u);
    Type(PCardSell::kStart, u"12345678901");
    EXPECT_EQ(Edit(PCardSell::kStart), u"1234567890") << "cut to ten characters";
    EXPECT_EQ(sell->SelectedRow()->startPrice, 12345u) << "and nothing stored";
    // The unit check posts and sends nothing.
    Type(PCardSell::kStart, u"1250");
    sell->Register();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(posted[0].find(u"가격단위는 500 LP"), std::u16string::npos);
    EXPECT_TRUE(sent.sent.empty());
    Type(PCardSell::kStart, u"1500");
    ClickThroughWindow(pm, sell->GetChildByIndex(PCardSell::kRegister));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"<font color='red'> +3</font>카드를 경매에 등록"), std::u16string::npos);
    // One packet in all, since the refused try at 1250 added none. Numbers are written low byte
    // first: 0x39 0xc7 is card 51001, 0xdc 0x05 is 1500 and 0x88 0x13 is 5000.
    ASSERT_EQ(sent.sent.size(), 1u);
    // u8 1, u64 serial (id low, serial high), u8 days, u32 start, u32 buy-now.
    const std::vector<std::uint8_t> body {1, 0x39, 0xc7, 0, 0, 1, 0, 0, 0, 1, 0xdc, 0x05, 0, 0, 0x88, 0x13, 0, 0};
    EXPECT_EQ(sent.sent[0].id, kCardSellRequest);
    EXPECT_EQ(sent.sent[0].fields, body);
    // The test server reads the body the tab writes.
    const std::optional<ob2test::AuctionListing> read = ob2test::ReadAuctionListing(body);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->cardId, 51001u);
    EXPECT_EQ(read->start, 1500u);
    // A refused registration shows nothing but the list reloads.
    posted.clear();
    // Byte 0 of the body is the sub-code and byte 1 the outcome: 0 leaves posted and reloads as
    // they were, 1 posts the text and reloads the sales once.
    EXPECT_EQ(Deliver(kCardSellAnswer, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Deliver(kCardSellAnswer, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(posted, std::vector<std::u16string> {u"경매물건을 등록하였습니다."});
    EXPECT_EQ(reloads, 1) << "the auction page's sales list";
}

TEST_F(cards_SellTab, AnUntradableCardAndACardThatLeftThePool)
{
    // Row 2 holds card 51003 of kind 6. The refusal hides the start price and the button but keeps
    // the card view, and picking a tradable row afterwards has to bring the button back and hide
    // the reason.
    Select(2);
    EXPECT_FALSE(Shown(PCardSell::kRegister)) << "a W term card";
    EXPECT_TRUE(Shown(PCardSell::kReason));
    EXPECT_EQ(Text(PCardSell::kReason), u"W 유니폼 카드 +10는 거래가 불가능합니다.") << "the markup's text";
    EXPECT_FALSE(Shown(PCardSell::kStart));
    EXPECT_TRUE(Shown(PCardSell::kView));
    Select(0);
    EXPECT_TRUE(Shown(PCardSell::kRegister));
    EXPECT_FALSE(Shown(PCardSell::kReason));
    // The card goes: the pool's list (223) clears the selection.
    ZList<SCard> left;
    CMyCardPool::GetInstance()->CopyCards(left);
    // The head is card 51001, the one just selected. The pool and the list are changed before the
    // message is delivered, so the tab finds its card gone when it handles it.
    left.RemoveHead();
    CMyCardPool::GetInstance()->AssignCards(left);
    sell->List()->Reload(0);
    EXPECT_EQ(Deliver(PCardList::kCardListMessage, {}), 0);
    EXPECT_EQ(sell->SelectedRow(), nullptr);
    EXPECT_FALSE(Shown(PCardSell::kRegister));
    // Without a selected row there is no record to read prices from, so Register has to leave
    // without sending.
    sell->Register();
    EXPECT_TRUE(sent.sent.empty());
}

} // namespace
