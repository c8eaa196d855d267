// The quick auction dialog on the sample layout: price steps within the
// card's limits, the fee and the period's cost, the periods offered, the
// registration's refusals and its message, and the server's answer.
#include "client/screens/results/quickauction.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

class quickauction_Dialog : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SQuickAuctionSeam seam;
        seam.limits = [this](SCard const&, std::int32_t& c, std::int32_t& f, std::int32_t& u) {
            c = ceiling;
            f = floor;
            u = unit;
        };
        seam.holdsLongPeriodItem = [this] { return longItem; };
        seam.auctionItems = [this] { return items; };
        seam.ask = [this](std::u16string const& t) {
            asked.push_back(t);
            return answer;
        };
        seam.tell = [this](std::u16string const& t) { told.push_back(t); };
        SetQuickAuctionSeam(seam);
        card.cardId = 0x11223344;
        card.cardSerial = 0x55667788;
        card.playerId = 1052;
        card.grade = 1;
    }
    void TearDown() override
    {
        SetQuickAuctionSeam({});
        dialog = nullptr;
        LobbySuite::TearDown();
    }
    CQuickAuctionDialog* Open()
    {
        dialog = new CQuickAuctionDialog();
        EXPECT_TRUE(dialog->Create());
        dialog->SetCard(card);
        return dialog.get();
    }
    void Click(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    // The edit tells the dialog of its new text itself.
    void Type(int edit, std::u16string const& text) { dialog->GetChild<CEditCtrl>(edit)->SetText(text, 0); }
    std::u16string Text(int child) { return dialog->GetChild<CTxtCtrl>(child)->GetText(); }
    std::u16string EditText(int child) { return dialog->GetChild<CEditCtrl>(child)->GetText(); }

    SCard card;
    ZRef<CQuickAuctionDialog> dialog;
    std::int32_t ceiling = 0, floor = 0, unit = 500;
    bool longItem = false, answer = true;
    int items = 0;
    std::vector<std::u16string> asked, told;
};

TEST_F(quickauction_Dialog, PriceStepsStayWithinTheLimits)
{
    struct Case {
        char const* name;
        std::int32_t ceiling, floor;
        std::vector<int> clicks;
        std::int64_t start, buyNow;
    } const cases[] = {
        {"-500 on 1000 keeps 1000", 0, 0, {kAuctionStartDown}, 1000, 1000},
        {"two steps up", 0, 0, {kAuctionStartUp, kAuctionStartUp}, 2000, 2000},
        {"the buy-now price alone", 0, 0, {kAuctionBuyNowUp, kAuctionBuyNowUp, kAuctionBuyNowDown}, 1000, 1500},
        {"never below the start", 0, 0, {kAuctionStartUp, kAuctionBuyNowDown}, 1500, 1500},
        {"the ceiling holds both", 5000, 0,
         {kAuctionStartUp, kAuctionStartUp, kAuctionStartUp, kAuctionStartUp, kAuctionStartUp, kAuctionStartUp,
          kAuctionStartUp, kAuctionStartUp, kAuctionStartUp, kAuctionBuyNowUp},
         5000, 5000},
        {"the floor lifts both", 0, 3000, {kAuctionStartDown}, 3000, 3000},
    };
    for (Case const& c : cases) {
        ceiling = c.ceiling;
        floor = c.floor;
        Open();
        for (int b : c.clicks) Click(b);
        EXPECT_EQ(dialog->StartPrice(), c.start) << c.name;
        EXPECT_EQ(dialog->BuyNowPrice(), c.buyNow) << c.name;
        const std::string shown = std::to_string(c.start);
        EXPECT_EQ(EditText(kAuctionStartEdit), std::u16string(shown.begin(), shown.end())) << c.name;
        dialog->Close();
    }
    // The limits as the dialog shows them.
    ceiling = 1234000;
    floor = 0;
    Open();
    EXPECT_EQ(Text(kAuctionCeilingText), u"1,234,000 LP");
    EXPECT_EQ(Text(kAuctionFloorText), u"무제한");
    EXPECT_EQ(Text(kAuctionFeeText), u"-50");
    EXPECT_EQ(Text(kAuctionProceedsText), u"950");
}

TEST_F(quickauction_Dialog, LongPeriodsOnlyForHoldersOfTheItem)
{
    for (bool holder : {false, true}) {
        longItem = holder;
        Open();
        auto* box = dialog->GetChild<CComboCtrl>(kAuctionPeriodBox);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->Items().size(), holder ? 4u : 2u);
        EXPECT_EQ(box->GetCurSel(), 0);
        EXPECT_EQ(dialog->PeriodDays(), 1);
        EXPECT_EQ(Text(kAuctionPeriodCost), u"500");
        if (holder) {
            EXPECT_EQ(box->Items()[3].data, 14);
            box->SetCurSel(2, 1);
            ZRef<CPaneID> id = CPaneID::Make({kAuctionPeriodBox});
            dialog->OnChildSelChanged(id.get(), 0);
            EXPECT_EQ(dialog->PeriodDays(), 7);
            EXPECT_EQ(Text(kAuctionPeriodCost), u"0");
        }
        dialog->Close();
    }
}

TEST_F(quickauction_Dialog, TheRegistrationChecksThePricesThenAsksAndSends)
{
    struct Case {
        char const* name;
        std::int32_t ceiling, floor, unit;
        char16_t const* start;
        char16_t const* buyNow;
        bool buyNowOn;
        std::u16string refusal;
    } const cases[] = {
        {"start off the unit", 0, 0, 1000, u"1500", u"2000", true,
         u"이 카드의 가격단위는 1,000 LP입니다.\n경매시작가를 단위에 맞춰 입력해주세요."},
        {"start above the ceiling", 2000, 0, 500, u"2500", u"2500", true,
         u"이 카드의 상한가는 2,000 LP입니다.\n경매시작가는 상한가보다 크게 설정할 수 없습니다."},
        {"start below the floor", 0, 3000, 500, u"2500", u"5000", true,
         u"이 카드의 하한가는 3,000 LP입니다.\n경매시작가는 하한가보다 작게 설정할 수 없습니다."},
        {"buy-now off the unit", 0, 0, 1000, u"1000", u"2500", true,
         u"이 카드의 가격단위는 1,000 LP입니다.\n즉시구입가를 단위에 맞춰 입력해주세요."},
        {"buy-now below the start", 0, 0, 500, u"3000", u"2000", true, u"즉시구입가는 시작가보다 작게 설정할 수 없습니다."},
        {"buy-now above 2 billion", 0, 0, 500, u"1000", u"2000000500", true, u"즉시구입가는 20억LP까지 가능합니다."},
        {"buy-now off: not checked", 0, 0, 500, u"3000", u"2000", false, u""},
        // Without limits in the price table -1 (more than ten digits) and
        // 2^31 would go out as 32 bits that wrap: the market's minimum and
        // the cap refuse them.
        {"more than ten digits without a table", 0, 0, 0, u"12345678901", u"2000", false,
         u"이 카드의 하한가는 1,000 LP입니다.\n경매시작가는 하한가보다 작게 설정할 수 없습니다."},
        {"2^31 without a table", 0, 0, 0, u"2147483648", u"2000", false,
         u"이 카드의 상한가는 2,000,000,000 LP입니다.\n경매시작가는 상한가보다 크게 설정할 수 없습니다."},
        {"below the minimum without a table", 0, 0, 0, u"999", u"2000", false,
         u"이 카드의 하한가는 1,000 LP입니다.\n경매시작가는 하한가보다 작게 설정할 수 없습니다."},
        {"the minimum without a table", 0, 0, 0, u"1000", u"2000", false, u""},
        {"a good listing", 0, 0, 500, u"1500", u"4000", true, u""},
    };
    for (Case const& c : cases) {
        ceiling = c.ceiling;
        floor = c.floor;
        unit = c.unit;
        Open();
        Type(kAuctionStartEdit, c.start);
        Type(kAuctionBuyNowEdit, c.buyNow);
        dialog->GetChild<CRawBtnCtrl>(kAuctionBuyNowCheck)->SetCheck(c.buyNowOn ? 1 : 0, 0);
        told.clear();
        asked.clear();
        connection.sent.clear();
        Click(kAuctionRegisterButton);
        if (!c.refusal.empty()) {
            EXPECT_EQ(told, std::vector<std::u16string> {c.refusal}) << c.name;
            EXPECT_TRUE(asked.empty()) << c.name;
            EXPECT_EQ(Sent(kAuctionMessage), 0) << c.name;
        } else {
            ASSERT_EQ(asked.size(), 1u) << c.name;
            EXPECT_EQ(Sent(kAuctionMessage), 1) << c.name;
        }
        dialog->Close();
    }
    // The message: sub-code 1, the card's 64 bits, the days, both prices;
    // the edit keeps ten of the eleven characters typed.
    Open();
    Type(kAuctionStartEdit, u"12345678901");
    EXPECT_EQ(dialog->StartPrice(), -1);
    EXPECT_EQ(EditText(kAuctionStartEdit), u"1234567890");
    Type(kAuctionStartEdit, u"1,500");
    Type(kAuctionBuyNowEdit, u"4000");
    EXPECT_EQ(Text(kAuctionFeeText), u"-206");
    connection.sent.clear();
    asked.clear();
    Click(kAuctionRegisterButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"카드를 경매에 등록 하시겠습니까?"), std::u16string::npos);
    EXPECT_EQ(LastBody(kAuctionMessage), (std::vector<std::uint8_t> {1, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55,
                                                                      1, 0xDC, 0x05, 0, 0, 0xA0, 0x0F, 0, 0}));
    EXPECT_TRUE(dialog->IsAwaiting(kAuctionReply));
    // Cancel in the question sends nothing.
    answer = false;
    connection.sent.clear();
    Click(kAuctionRegisterButton);
    EXPECT_EQ(Sent(kAuctionMessage), 0);
}

TEST_F(quickauction_Dialog, TheServersAnswerEndsTheDialog)
{
    struct Case {
        std::uint8_t kind, result;
        char16_t const* text;
        int end;
        std::vector<std::u16string> told;
    } const cases[] = {
        {1, 1, u"", 1, {u"경매물건을 등록하였습니다."}},
        {1, 0, u"이미 등록된 카드입니다.", 0, {u"이미 등록된 카드입니다."}},
        {1, 0, u"", 0, {u"오류가 발생했습니다."}},
        {2, 0, u"", -99, {}},
    };
    for (Case const& c : cases) {
        Open();
        told.clear();
        loop.Then([&] {
            CSendPacket p(kAuctionReply);
            p.WriteU8(c.kind);
            p.WriteU8(c.result);
            p.WriteU32(0);
            p.WriteU32(0);
            p.WriteString(ZXStringW(c.text));
            CInPacket in = Incoming(p);
            EXPECT_EQ(dialog->OnPacket(kAuctionReply, in), 1);
            if (c.end == -99)
                dialog->EndDialog(-99);
        });
        EXPECT_EQ(dialog->DoModal(), c.end) << int(c.kind) << int(c.result);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(quickauction_Dialog, OnlyTheRegistrationCountsAsListed)
{
    struct Case {
        int end;
        bool listed;
    } const cases[] = {{1, true}, {0, false}, {-1, false}};
    for (Case const& c : cases) {
        loop.Then([this, end = c.end] {
            auto* open = pm->GetRoot()->GetNthDescendant<CQuickAuctionDialog>(0, false);
            ASSERT_NE(open, nullptr);
            open->EndDialog(end);
        });
        EXPECT_EQ(RunQuickAuction(card), c.listed) << c.end;
    }
}

} // namespace
