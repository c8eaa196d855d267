// The exchange screen's list panels on the sample layouts: the sort
// buttons alternate ascending and descending per key, starting ascending;
// the pager of a one-page list; the loan mark.
#include "client/screens/trade/exchangelists.h"

#include "client/core/app/nation.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

namespace {

class exchangelists_Panel : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        ASSERT_NE(main->Init(), nullptr);
        struct P {
            std::uint32_t id;
            char16_t const* name;
            std::int16_t total;
            std::uint16_t position;
            std::uint8_t loan;
        } const players[] = {{701, u"다", 300, 12, 0}, {702, u"가", 100, 0, 3}, {703, u"나", 200, 20, 11}};
        for (P const& p : players) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
            h->value.PlayerId = p.id;
            h->value.Name = ZXStringW(p.name);
            h->value.EffectiveStats.attr[0] = p.total;
            h->value.EffectiveStats.preferredPosition = p.position;
            h->value.SpecialKind = p.loan;
            team.Players.SetAt(static_cast<std::int32_t>(p.id), h);
            team.Order.Add(static_cast<std::int32_t>(p.id));
        }
        panel = new PMyPlayers();
        panel->SetTeam(&team);
        ASSERT_TRUE(LoadLayout(panel.get(), u"xml\\_exchangepanel.xml", CPaneMan::PublishedRoot(), 1, 60, 0));
        panel->InitialUpdateAll();
        panel->UpdateAll();
    }
    void TearDown() override
    {
        panel->Close();
        panel = nullptr;
        LobbySuite::TearDown();
    }
    void ClickSort(int button)
    {
        ZRef<CPaneID> id = CPaneID::Make({kExSortButtons, button});
        EXPECT_EQ(panel->OnChildBtnClicked(id.get(), 0), 1);
    }

    INSTANTTEAM team;
    ZRef<PMyPlayers> panel;
};

TEST_F(exchangelists_Panel, SortButtonsStartAscendingAndAlternatePerKey)
{
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(panel->ListedIds(), (V {701, 702, 703})) << "squad order before any sort";
    const struct {
        int button;
        V order;
    } clicks[] = {
        {0, {702, 703, 701}},  // stat ascending
        {0, {701, 703, 702}},  // stat descending
        {1, {702, 703, 701}},  // name ascending: 가 나 다
        {0, {702, 703, 701}},  // the stat key goes on from descending: ascending
        {2, {702, 701, 703}},  // position ascending: 0 12 20
        {2, {703, 701, 702}},
        {1, {701, 703, 702}},  // name descending
    };
    for (auto const& c : clicks) {
        ClickSort(c.button);
        EXPECT_EQ(panel->ListedIds(), c.order) << "button " << c.button;
    }
    panel->ClearSortRecords();
    panel->RebuildList();
    EXPECT_EQ(panel->ListedIds(), (V {701, 702, 703})) << "new records fall back to squad order";
}

TEST_F(exchangelists_Panel, AOnePageListShowsOneOfOneWithBothButtonsOff)
{
    CPane* pager = panel->GetChildByIndex(kExPager);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->GetChild<CTxtCtrl>(kExPageText)->GetText(), u" 1 / 1");
    EXPECT_FALSE(pager->GetChildByIndex(kExPrev)->IsEnabled());
    EXPECT_FALSE(pager->GetChildByIndex(kExNext)->IsEnabled());
    EXPECT_EQ(ExchangePagerText(1, 3), u"<font color=red> 2 </font>/ 3");
}

TEST_F(exchangelists_Panel, TheLoanMarkForLoanValuesOneToTen)
{
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {10, true}, {11, false}, {255, false}};
    for (auto const& c : cases) EXPECT_EQ(ShowsLoanMark(static_cast<std::uint8_t>(c.first)), c.second) << c.first;
    PMyPlayerList2* list = panel->List();
    ASSERT_NE(list, nullptr);
    // Rows in squad order: 701 no loan, 702 loan 3, 703 loan 11.
    CPane* rows[] = {list->GetChildByIndex(0), list->GetChildByIndex(1), list->GetChildByIndex(2)};
    EXPECT_FALSE(rows[0]->GetChildByIndex(kExRowLoan)->IsVisible());
    EXPECT_EQ(rows[0]->GetRect().right, kExchangeRowRightNoLoan);
    EXPECT_TRUE(rows[1]->GetChildByIndex(kExRowLoan)->IsVisible());
    EXPECT_NE(rows[1]->GetRect().right, kExchangeRowRightNoLoan);
    EXPECT_FALSE(rows[2]->GetChildByIndex(kExRowLoan)->IsVisible());
    // The line's button: 702 is a goalkeeper (line 0), 701 midfield.
    EXPECT_TRUE(rows[1]->GetChildByIndex(kExRowLineFirst)->IsVisible());
    EXPECT_FALSE(rows[1]->GetChildByIndex(kExRowLineFirst + 2)->IsVisible());
}

}  // namespace

namespace {

// A row's texts turn white while its line button is checked (hovered or
// not) and back to the dark ink otherwise.
TEST_F(exchangelists_Panel, RowsTakeTheirColourFromTheButtonsLooks)
{
    PMyPlayerList2* list = panel->List();
    ASSERT_NE(list, nullptr);
    CPane* row = list->GetChildByIndex(0);
    ASSERT_NE(row, nullptr);
    CRawBtnCtrl* button = RowButton(row);
    ASSERT_NE(button, nullptr);
    auto ink = [&](int child) { return row->GetChild<CTxtCtrl>(child)->m_fontColor; };
    const struct {
        BTN_STATE state;
        std::uint32_t colour;
    } cases[] = {{BTN_STATE_CHECKED, PMyPlayerList2::kRowLitInk},   {BTN_STATE_NORMAL, PMyPlayerList2::kRowPlainInk},
                 {BTN_STATE_CHECKOVER, PMyPlayerList2::kRowLitInk}, {BTN_STATE_ROLLOVER, PMyPlayerList2::kRowPlainInk},
                 {BTN_STATE_CHECKPRESSED, PMyPlayerList2::kRowPlainInk}};
    for (auto const& c : cases) {
        list->OnStateChanged(button, c.state);
        EXPECT_EQ(ink(kExRowName), c.colour) << c.state;
        EXPECT_EQ(ink(kExRowTotal), c.colour) << c.state;
    }
    // The list watches the row's buttons: a check recolours it.
    button->SetCheck(1, 1);
    EXPECT_EQ(ink(kExRowName), PMyPlayerList2::kRowLitInk);
}

} // namespace

namespace {

// The uniform card's frame: hidden without a card, and its tooltip by the
// card's state (a spent card's text alone; a card's bonus with the games
// left as the description); the Chinese region's position names at 10
// points.
TEST_F(exchangelists_Panel, TheCardsTooltipByItsStateAndTheChineseRegionsPositionType)
{
    const struct {
        int state;
        bool shown;
        char16_t const* text;
        char16_t const* desc;
    } cases[] = {
        {-1, false, u"", u""},
        {0, true, u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.", u""},
        {1, true, u"유니폼카드로 +4 적용", u"남은경기수 : 7"},
        {2, true, u"유니폼카드로 +6 적용(팀카드 효과 추가)", u"남은경기수 : 7"},
    };
    INSTANTPLAYER& p = team.Players.Lookup(701)->get()->value;
    p.Card.grade = 3;
    p.Card.remainingGames = 7;
    CPane* row = panel->List()->GetChildByIndex(0);
    ASSERT_NE(row, nullptr);
    for (auto const& c : cases) {
        p.CardBonusResult = c.state;
        panel->RebuildList();
        CPane* card = row->GetChildByIndex(kExRowCard);
        EXPECT_EQ(card->IsVisible(), c.shown) << c.state;
        if (!c.shown)
            continue;
        EXPECT_EQ(card->GetTooltipText(), c.text) << c.state;
        EXPECT_EQ(card->GetTooltipDesc(), c.desc) << c.state;
    }
    auto* position = row->GetChild<CFontCtrl>(kExRowPosition);
    ASSERT_NE(position, nullptr);
    // Another size than the layout's, which another region keeps.
    position->SetFontSize(12, 0);
    panel->RebuildList();
    EXPECT_EQ(position->m_fontSize, 12);
    const int nation = GetNationCode();
    SetNationCodeForTesting(1);
    panel->RebuildList();
    SetNationCodeForTesting(nation);
    EXPECT_EQ(position->m_fontSize, 10);
}

} // namespace
