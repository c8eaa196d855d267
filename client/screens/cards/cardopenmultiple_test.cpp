// Ten cards at once: the family pictures, the roll's intervals, and the
// dialog on its sample layout under a fake clock: a request a second, a
// refusal after four cards ending with the four, ten cards then the end,
// "open ten more" starting again, the question cards' close message.
#include "client/screens/cards/cardopenmultiple.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopen.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "tools/testserver/cards/cardscreen.h"

#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/imgctrl.h"

#include <gtest/gtest.h>

namespace {

int g_now = 0;
int FakeNow() { return g_now; }

TEST(cards_OpenMultiple, PicturesAndTheRollsIntervals)
{
    struct Case {
        std::uint32_t family, index;
        char16_t const* picture;
    } const cases[] = {
        {0, 1, u"uniformcard\\quescard_green.tga"}, {1, 7, u"uniformcard\\leaguecard_afc.tga"},
        {2, 8, u"uniformcard\\wcard_group.tga"},    {3, 0, u"uniformcard\\quescard_blue.tga"},
        {5, 42, u"uniformcard\\leaguecard_nationalteam.tga"}, {0, 7, u""}, {4, 0, u""}, {6, 0, u""},
    };
    for (Case const& c : cases) EXPECT_EQ(CardFamilyPicture(c.family, c.index), c.picture) << c.family << "/" << c.index;
    EXPECT_EQ(MultipleRollInterval(0), 30);
    EXPECT_EQ(MultipleRollInterval(660), 30);
    EXPECT_EQ(MultipleRollInterval(11000), 500);
}

class cards_OpenMultipleDlg : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        CTimerMan::GetInstance();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        SetClientConnectionForTesting(&sent);
        SCardOpenMultipleSeam seam;
        seam.owned = [this](std::uint32_t, std::uint32_t) { return owned; };
        seam.freeSlots = [this] { return slots; };
        seam.box = [this](std::u16string const& text) { boxes.push_back(text); };
        SetCardOpenMultipleSeam(seam);
        SeedRandom(3);
    }
    void TearDown() override
    {
        SetCardOpenMultipleSeam({});
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        data.reset();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }
    void Run(int ms)
    {
        for (int end = g_now + ms; g_now < end; ++g_now) CTimerMan::GetInstance()->Tick();
    }
    int Requests() const
    {
        int n = 0;
        for (auto const& s : sent.sent) n += s.id == 180;
        return n;
    }
    int Deliver(CPane& pane, ob2test::OutMessage const& m)
    {
        CSendPacket p;
        p.Init(-1);
        p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(p);
        const int type = in.ReadU16();
        return pane.OnPacket(type, in);
    }
    ob2test::CardRecord Card(std::uint32_t id)
    {
        ob2test::CardRecord c;
        c.id = id;
        c.serial = 1;
        c.playerId = 1001;
        c.grade = 0;
        return c;
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    std::int32_t owned = 12;
    int slots = 20;
    std::vector<std::u16string> boxes;
};

TEST_F(cards_OpenMultipleDlg, ARefusalAfterFourCardsEndsWithTheFour)
{
    ZRef<CCardOpenMultipleDialog> d = new CCardOpenMultipleDialog(0, 1);
    ASSERT_TRUE(d->Create());
    Run(999);
    EXPECT_EQ(Requests(), 0) << "the first request a second after the start";
    Run(2);
    EXPECT_EQ(Requests(), 1);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Deliver(*d, ob2test::CardOpenAccepted(224, 1, Card(51300 + i))), 1);
        Run(1001);
    }
    EXPECT_EQ(Requests(), 5);
    EXPECT_EQ(Deliver(*d, ob2test::CardOpenRefusal(224, u"오픈할 카드가 없습니다.")), 1);
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"오픈할 카드가 없습니다."});
    EXPECT_FALSE(d->Ended());
    Run(301);
    EXPECT_TRUE(d->Ended()) << "the end 300 ms after the refusal";
    EXPECT_EQ(d->Received(), 4);
    EXPECT_EQ(d->List()->ItemCount(), 4);
    EXPECT_TRUE(d->GetChildByIndex(CCardOpenMultipleDialog::kTenMore)->IsVisible()) << "12 left";
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CCardOpenMultipleDialog::kRemaining)->GetText(), u"남은 녹색\n 물음표 카드 : 12장");
    // Open ten more restarts in place.
    ZRef<CPaneID> more = CPaneID::Make({CCardOpenMultipleDialog::kTenMore});
    d->OnChildBtnClicked(more.get(), 0);
    EXPECT_FALSE(d->Ended());
    EXPECT_EQ(d->Received(), 0);
    EXPECT_EQ(d->List()->ItemCount(), 0);
    // Too few slots: closed with the message.
    slots = 9;
    d->OnChildBtnClicked(more.get(), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(u"카드 슬롯이 부족"), std::u16string::npos);
}

TEST_F(cards_OpenMultipleDlg, TenCardsThenTheEndAndTheQuestionCardsClose)
{
    owned = 9;
    ZRef<CCardOpenMultipleDialog> d = new CCardOpenMultipleDialogEx(0, 1);
    ASSERT_TRUE(d->Create());
    Run(1001);
    for (std::uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(Deliver(*d, ob2test::CardOpenAccepted(224, 1, Card(51300 + i))), 1);
        if (i < 9)
            Run(1001);
    }
    EXPECT_EQ(Requests(), 10) << "no eleventh request";
    Run(299);
    EXPECT_FALSE(d->Ended());
    Run(2);
    EXPECT_TRUE(d->Ended()) << "300 ms after the tenth, before the roll's 11000 ms";
    EXPECT_EQ(d->List()->ItemCount(), 10);
    EXPECT_FALSE(d->GetChildByIndex(CCardOpenMultipleDialog::kTenMore)->IsVisible()) << "9 left";
    EXPECT_EQ(d->GetChildByIndex(CCardOpenMultipleDialog::kConfirm)->GetRect().left, kMultipleConfirmX);
    ZRef<CPaneID> confirm = CPaneID::Make({CCardOpenMultipleDialog::kConfirm});
    d->OnChildBtnClicked(confirm.get(), 0);
    ASSERT_FALSE(sent.sent.empty());
    EXPECT_EQ(sent.sent.back().id, 12);
    EXPECT_EQ(sent.sent.back().fields, (std::vector<std::uint8_t> {1, 0, 0, 0}));
}

} // namespace

TEST_F(cards_OpenMultipleDlg, AResultRowShowsTheBuffMarkAndThePositionsLongName)
{
    // Player 1001, legendary, a striker of team 7.
    OBPlayer p;
    p.lastName = ZXStringW(u"김");
    p.displayName = ZXStringW(u"김민수");
    p.playerClass = 3;
    OBPlayerVarAttrAndPosition b {};
    for (int a = 0; a < 23; ++a) b.block.attr[a] = 50;
    b.position = 25;
    p.blocks.SetAt(7, b);
    data->m_players.SetAt(1001, p);
    data->m_teams.SetAt(7, OBTeam {});
    ZRef<CCardOpenMultipleDialog> d = new CCardOpenMultipleDialog(0, 1);
    ASSERT_TRUE(d->Create());
    Run(1001);
    ASSERT_EQ(Deliver(*d, ob2test::CardOpenAccepted(224, 1, Card(51400))), 1);
    CPane* row = d->List()->GetChildByIndex(0);
    ASSERT_NE(row, nullptr);
    auto* mark = dynamic_cast<CImgCtrl*>(row->GetChildByIndex(PCardOpenMultipleListItem::kBuff));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetState(), 1) << "a legendary player's mark";
    CPane* position = row->GetChildByIndex(PCardOpenMultipleListItem::kPosition);
    EXPECT_EQ(position->GetTooltipText(), GetLongPositionName(25));
    EXPECT_FALSE(position->GetTooltipText().empty());
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(PCardOpenMultipleListItem::kTotal))->GetText(), u"1150");
}
