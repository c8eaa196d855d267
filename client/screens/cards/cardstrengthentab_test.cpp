// The strengthening tab: tickets, the pair, the limits, the bodies (against
// Python's struct and the test server's readers), the confirmation rows,
// and the tab on its sample layout through 195, 239, 196 and 240.
#include "client/screens/cards/cardstrengthentab.h"
#include "client/screens/cards/cardview.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/capture.h"
#include "tools/testserver/cards/cardworkshop.h"

#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "platform/testing/hexbytes.h"

#include <gtest/gtest.h>

namespace {

SCardData Row(std::uint32_t id, std::uint32_t grade)
{
    SCardData d;
    d.serialLow = id;
    d.serialHigh = 1;
    d.playerId = 1;
    d.grade = grade;
    return d;
}

TEST(cards_Strengthen, TicketsPairsAndLimits)
{
    EXPECT_EQ(StrengthenTicketOf(0), 11020000u);
    EXPECT_EQ(StrengthenTicketOf(2), 11020100u);
    EXPECT_EQ(StrengthenTicketOf(10), 11020200u);
    for (std::int32_t none : {1, 3, 4, 11, -1}) EXPECT_EQ(StrengthenTicketOf(none), 0u) << none;
    struct Pair {
        std::uint32_t first, second, target;
    } const pairs[] = {{3, 3, 2}, {5, 0, 1}, {0, 5, 2}};
    for (Pair const& p : pairs) {
        const SStrengthenPair pair = StrengthenPairOf(Row(1, p.first), Row(2, p.second));
        EXPECT_EQ(pair.target.serialLow, p.target) << p.first << " " << p.second;
        EXPECT_EQ(pair.material.serialLow, 3 - p.target);
    }
    struct Limit {
        std::uint32_t grade;
        bool ticket;
        std::u16string text;
    } const limits[] = {
        {9, false, u"+10 유니폼카드는 더 이상 강화할 수 없습니다."},
        {8, false, u""},
        {8, true, u"+9 유니폼카드는 더 이상 강화할 수 없습니다."},
        {7, true, u""},
    };
    for (Limit const& l : limits) EXPECT_EQ(StrengthenLimitText(l.grade, l.ticket), l.text) << l.grade << l.ticket;
}

TEST(cards_Strengthen, TheConfirmationRows)
{
    SStrengthenCoupons none;
    EXPECT_EQ(StrengthenConfirmText(none, 12000),
              u"<font color='green'>주의!</font>\n강화실패를 보호할 수 없는 카드입니다.\n선택하신 카드를 강화하는데 "
              u"<font color='red'>12,000 LP</font>가 사용됩니다.\n강화하시겠습니까?")
        << "both lists empty: the last row";
    SStrengthenCoupons success;
    success.success = 441000;
    success.successName = u"성공 쿠폰";
    success.lastLooked = 441000;
    EXPECT_NE(StrengthenConfirmText(success, 1000).find(u"성공 쿠폰</font>을 사용하기로"), std::u16string::npos);
    SStrengthenCoupons held;
    held.protectionHeld = true;
    held.lastLooked = 440100;
    EXPECT_EQ(StrengthenConfirmText(held, 1000),
              u"선택하신 카드를 강화하는데 <font color='red'>1,000 LP</font>가 사용됩니다. \n강화하시겠습니까?");
    SStrengthenCoupons buy;
    buy.lastLooked = 440100;
    buy.offered = 440100;
    buy.offeredOnSale = true;
    buy.offeredName = u"보호 쿠폰";
    EXPECT_NE(StrengthenConfirmText(buy, 1000).find(u"<font color=blue>보호 쿠폰</font> 아이템을 구매하면"),
              std::u16string::npos);
}

// 195 carries the first ticked card twice: the server reads that form.
TEST(cards_Strengthen, TheBodiesAsPythonPacksThem)
{
    int status = -1;
    const std::string out = CommandOutput(
        "python3 -c \"import struct; s=(1<<32)|9005; m=(1<<32)|51001; "
        "print(struct.pack('<QQB', s, s, 0).hex()); print(struct.pack('<QQBI', s, s, 1, 11020100).hex()); "
        "print(struct.pack('<QQIB', s, m, 0, 0).hex()); print(struct.pack('<QQIBI', s, m, 441000, 1, 11020100).hex())\"",
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::vector<std::vector<std::uint8_t>> lines;
    for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(HexBytes(out.substr(at, nl - at)));
    ASSERT_EQ(lines.size(), 4u);
    SCardData target = Row(9005, 4), material = Row(51001, 0);
    EXPECT_EQ(StrengthenQueryBody(target, 0), lines[0]);
    EXPECT_EQ(StrengthenQueryBody(target, kWTicket), lines[1]) << "the W ticket in 195";
    EXPECT_EQ(StrengthenRequestBody({target, material}, 0, 0, 0), lines[2]);
    EXPECT_EQ(StrengthenRequestBody({target, material}, 441000, 1, kWTicket), lines[3]);
    const auto query = ob2test::ReadStrengthenQuery(lines[1]);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->ticket, kWTicket);
    const auto request = ob2test::ReadStrengthenRequest(lines[3]);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->materialId, 51001u);
    EXPECT_EQ(request->coupon, 441000u);
    for (std::size_t cut = 0; cut < lines[3].size(); ++cut)
        EXPECT_FALSE(ob2test::ReadStrengthenRequest(std::vector<std::uint8_t>(lines[3].begin(), lines[3].begin() + cut)));
}

class cards_StrengthenTab : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        for (int i = 1; i <= 2; ++i) {
            OBPlayer p;
            p.lastName = ZXStringW(u"김");
            p.playerClass = i == 2 ? 3 : 0;
            data->m_players.SetAt(i, p);
        }
        ZList<SCard> cards;
        for (auto [id, player, grade] : {std::tuple {51001u, 1u, 4u}, std::tuple {51002u, 1u, 0u},
                                         std::tuple {51003u, 2u, 2u}, std::tuple {51004u, 2u, 0u}}) {
            SCard c;
            c.cardId = id;
            c.cardSerial = 1;
            c.playerId = player;
            c.grade = grade;
            cards.AddTail(c);
        }
        CMyCardPool::GetInstance()->AssignCards(cards);
        SetClientConnectionForTesting(&sent);
        SCardStrengthenTabSeam seam;
        seam.holds = [this](std::uint32_t item) { return std::find(held.begin(), held.end(), item) != held.end(); };
        seam.itemName = [](std::uint32_t item) { return item == kNormalTicket ? std::u16string(u"강화권") : u"쿠폰"; };
        seam.onSale = [this](std::uint32_t item) { return std::count(onSale.begin(), onSale.end(), item) != 0; };
        seam.productName = [](std::uint32_t product) {
            return product == 440601 ? std::u16string(u"카드강화 보호 쿠폰") : std::u16string();
        };
        seam.ask = [this](std::u16string const& text) {
            asked.push_back(text);
            return askYes;
        };
        seam.box = [this](std::u16string const& text) { boxes.push_back(text); };
        seam.successCoupons = [](SStrengthenPair const&) { return std::vector<std::uint32_t> {}; };
        seam.protectionCoupons = [this](SStrengthenPair const&) { return protection; };
        seam.cost = [](SCardData const&) { return 12000; };
        seam.openResult = [this](std::vector<std::int64_t> const& values, std::vector<std::u16string> const& texts) {
            results.push_back(values);
            titles = texts;
        };
        SetCardStrengthenTabSeam(seam);
        tab = new PCardStrengthen();
        ASSERT_EQ(LoadLayout(tab.get(), u"xml\\_cardstrengthen.xml", pm->GetRoot(), 0, -1, 0), 1);
        tab->InitialUpdateAll();
    }
    void TearDown() override
    {
        tab = nullptr;
        SetCardStrengthenTabSeam({});
        SetClientConnectionForTesting(nullptr);
        delete CMyCardPool::Published();
        DeletePaneSingletons();
        data.reset();
        region.reset();
    }
    int RowOf(std::uint32_t id)
    {
        for (int r = 0; r < tab->List()->Rows(); ++r)
            if (SCardData* d = tab->List()->EntryOfRow(r); d && d->serialLow == id)
                return r;
        return -1;
    }
    void Tick(std::uint32_t id)
    {
        const int row = RowOf(id);
        ASSERT_GE(row, 0);
        ClickThroughWindow(pm, tab->List()->GetChildByIndex(row)->GetChildByIndex(0));
    }
    int Deliver(ob2test::OutMessage const& m)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return tab->OnPacket(type, in);
    }
    ob2test::CardRecord Record(std::uint32_t id, std::uint8_t grade)
    {
        ob2test::CardRecord c;
        c.id = id;
        c.serial = 1;
        c.playerId = 1;
        c.grade = grade;
        return c;
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    ZRef<PCardStrengthen> tab;
    std::vector<std::uint32_t> held, onSale, protection;
    std::vector<std::u16string> asked, boxes, titles;
    bool askYes = true;
    std::vector<std::vector<std::int64_t>> results;
};

TEST_F(cards_StrengthenTab, QueryAnswerRequestAndResult)
{
    EXPECT_FALSE(tab->GetChildByIndex(PCardStrengthen::kByTwo)->IsVisible()) << "no ticket held";
    EXPECT_EQ(tab->GetChildByIndex(PCardStrengthen::kStrengthen)->GetRect().left, kStrengthenCentred);
    tab->Strengthen(false);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"강화하실 카드를 선택해주세요."});
    EXPECT_TRUE(sent.sent.empty());
    Tick(51001);
    ASSERT_EQ(tab->Ticked().size(), 2u) << "the +1 material chosen with it";
    tab->Strengthen(false);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kStrengthenQuery);
    EXPECT_EQ(sent.sent[0].fields, StrengthenQueryBody(tab->Ticked()[0], 0));
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(0, 0, 0)), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"강화실패를 보호할 수 없는 카드입니다."), std::u16string::npos);
    ASSERT_EQ(sent.sent.size(), 2u);
    EXPECT_EQ(sent.sent[1].id, kStrengthenRequest);
    const auto request = ob2test::ReadStrengthenRequest(sent.sent[1].fields);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->targetId, 51001u);
    EXPECT_EQ(request->materialId, 51002u);
    // A protected failure: the failure's title and the protected line.
    EXPECT_EQ(Deliver(ob2test::StrengthenFailure(Record(51001, 4), 0, 0, true)), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::vector<std::int64_t> {0, 0, 0, 0, 1, 51001, 1, 1, 4}));
    EXPECT_EQ(titles, (std::vector<std::u16string> {u"<font color='red'>유니폼카드 강화실패!</font>",
                                                    u"<font color='lightblue'>카드가 보호되었습니다.</font>"}));
    EXPECT_EQ(Deliver(ob2test::StrengthenSuccess(Record(51001, 5), 7, u"성공", u"강화되었습니다.")), 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1][0], 1);
    EXPECT_EQ(results[1][3], 1) << "the value is not 0";
    EXPECT_EQ(titles, (std::vector<std::u16string> {u"성공", u"강화되었습니다."}));
    // A failure naming a coupon offers it for sale only when the card was
    // not protected; the coupon and the failure's byte go on either way.
    EXPECT_EQ(Deliver(ob2test::StrengthenFailure(Record(51001, 4), 440600, 3, true)), 1);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2], (std::vector<std::int64_t> {0, 440600, 3, 0, 1, 51001, 1, 1, 4})) << "protected: no offer";
    EXPECT_EQ(Deliver(ob2test::StrengthenFailure(Record(51001, 4), 440600, 3, false)), 1);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3], (std::vector<std::int64_t> {0, 440600, 3, 1, 0, 51001, 1, 1, 4}));
    boxes.clear();
    EXPECT_EQ(Deliver(ob2test::StrengthenRefusal(u"강화할 수 없는 카드입니다.")), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"강화할 수 없는 카드입니다."});
}

// No protection coupon held, the pair's coupon (440600) for sale as its
// product 440601: the confirmation names that product.
TEST_F(cards_StrengthenTab, TheConfirmationNamesTheProtectionCouponForSale)
{
    protection = {440600, 440800};
    onSale = {440600};
    Tick(51001);
    tab->Strengthen(false);
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(0, 0, 0)), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"<font color=blue>카드강화 보호 쿠폰</font> 아이템을 구매하면"), std::u16string::npos)
        << std::string(asked[0].begin(), asked[0].end());
}

int g_refills = 0;
void CountRefill() { ++g_refills; }

// The timed protection coupon that ran out: with the query's status 0 the
// bar's items are rebuilt, the items asked for (89 {1}), the flag set to 2
// and the user asked; no ends there. Told once only.
TEST_F(cards_StrengthenTab, AnExpiredTimedCouponIsToldOnceBeforeTheConfirmation)
{
    g_refills = 0;
    SetItemListRefill(&CountRefill);
    Tick(51001);
    std::int16_t& flag = CMyInfo::GetInstance()->m_timedProtectionCoupon;
    flag = 1;
    askYes = false;
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(3, 0, 0)), 1);
    EXPECT_EQ(g_refills, 0) << "a status other than 0";
    EXPECT_EQ(flag, 1);
    asked.clear();
    sent.sent.clear();
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(0, 0, 0)), 1);
    EXPECT_EQ(g_refills, 1);
    EXPECT_EQ(flag, 2);
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, 89);
    EXPECT_EQ(sent.sent[0].fields, std::vector<std::uint8_t> {1});
    EXPECT_EQ(asked, std::vector<std::u16string> {
                         u"기간제 카드 강화 실패 보호 쿠폰의 유효기간이 만료되었습니다. 강화하시겠습니까?"});
    askYes = true;
    asked.clear();
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(0, 0, 0)), 1);
    EXPECT_EQ(g_refills, 1) << "told once";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(u"강화실패를 보호할 수 없는 카드입니다."), std::u16string::npos);
    flag = 0;
    SetItemListRefill(nullptr);
}

TEST_F(cards_StrengthenTab, TheMarksChangingBeforeTheAnswerAndTheTickets)
{
    Tick(51001);
    tab->Strengthen(false);
    ASSERT_EQ(sent.sent.size(), 1u);
    Tick(51001);
    EXPECT_TRUE(tab->Ticked().empty());
    boxes.clear();
    EXPECT_EQ(Deliver(ob2test::StrengthenQueryAnswer(0, 0, 0)), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"강화하실 카드를 선택해주세요."}) << "read again: not two";
    EXPECT_EQ(sent.sent.size(), 1u);
    // +2 without the ticket: the warning with the type's name and the ticket's.
    Tick(51001);
    boxes.clear();
    tab->Strengthen(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"<font color='blue'>일반 카드</font>를 강화하기 위해서는 <font color='blue'>강화권</font>이"),
              std::u16string::npos);
    held = {kNormalTicket};
    tab->OnUpdate();
    EXPECT_TRUE(tab->GetChildByIndex(PCardStrengthen::kByTwo)->IsVisible());
    EXPECT_EQ(tab->GetChildByIndex(PCardStrengthen::kStrengthen)->GetRect().left, kStrengthenLeftWithTicket);
    tab->Strengthen(true);
    ASSERT_EQ(sent.sent.size(), 2u);
    EXPECT_EQ(sent.sent[1].fields, StrengthenQueryBody(tab->Ticked()[0], kNormalTicket));
    // A legendary card has no ticket.
    Tick(51001);
    Tick(51003);
    boxes.clear();
    tab->Strengthen(true);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"선택하신 카드는 +2강화를 하실수 없습니다."});
}

} // namespace
