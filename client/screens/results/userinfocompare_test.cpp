// The comparison page of the user information popup: the team instance of
// each side (full card set, the hidden points, the decks), the rows, the
// mark, selection and hover between the two lists, and message 136.
#include "client/screens/results/userinfocompare.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/results/userinfo.h"

#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/data/managers/names.h"
#include "client/ui/common/bufftooltip.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/userinfo_test_support.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/polygongraph.h"
#include "client/screens/squad/squad_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SPlayerSpec {
    std::uint32_t id;
    std::uint16_t code;
    bool card = true;
    bool usable = true;
};

OBMMPlayer Player(SPlayerSpec const& s)
{
    OBMMPlayer p;
    p.playerId = s.id;
    for (std::uint16_t& c : p.positions) c = s.code;
    for (std::int16_t& a : p.baseStats.attr) a = static_cast<std::int16_t>(50 + s.id % 7);
    p.baseStats.preferredPosition = s.code;
    p.baseStats.bonusPoints = 7;
    return p;
}

SCard Card(std::uint32_t player, bool usable)
{
    SCard c;
    c.cardId = player;
    c.cardSerial = 9000 + player;
    c.playerId = player;
    c.grade = 1;
    c.remainingGames = usable ? 5 : 0;
    return c;
}

// A record of the players given, with their cards.
void Squad(SUserInfoResult& u, std::vector<SPlayerSpec> const& players)
{
    u.players.RemoveAll();
    u.cards.RemoveAll();
    for (SPlayerSpec const& s : players) {
        u.players.AddTail(Player(s));
        if (s.card)
            u.cards.AddTail(Card(s.id, s.usable));
    }
}

// Eleven placed for formation 1 (4-4-2), then substitutes and reserves.
std::vector<SPlayerSpec> Players(int substitutes, int reserves, std::uint32_t first = 1029)
{
    static constexpr std::uint16_t codes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    std::vector<SPlayerSpec> out;
    std::uint32_t id = first;
    for (std::uint16_t c : codes) out.push_back({id++, c});
    for (int i = 0; i < substitutes; ++i) out.push_back({id++, 32});
    for (int i = 0; i < reserves; ++i) out.push_back({id++, 33});
    return out;
}

} // namespace

class CompareTeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        data->m_formations.SetAt(1, SquadTest442());
    }
    std::unique_ptr<COBPermanentData> data;
};

// Sixteen squad players (the eleven and the substitutes, codes up to 32)
// each with a usable card make the full card set; reserves (33) count for
// nothing, a card with no matches left spoils it.
TEST_F(CompareTeam, TheFullCardSetNeedsSixteenSquadPlayersWithUsableCards)
{
    struct Case {
        const char* what;
        int subs, reserves;
        bool spoil;
        bool full;
    };
    const Case cases[] = {
        {"eleven and five substitutes", 5, 0, false, true},
        {"fifteen, whatever the reserves", 4, 3, false, false},
        {"one card without matches", 5, 0, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SUserInfoResult u;
        std::vector<SPlayerSpec> players = Players(c.subs, c.reserves);
        if (c.spoil)
            players[3].usable = false;
        Squad(u, players);
        const SCompareTeam built = BuildCompareTeam(u, false, data.get());
        EXPECT_EQ(built.fullCardSet, c.full);
        ASSERT_TRUE(built.team);
        EXPECT_EQ(built.team->Players.GetCount(), static_cast<int>(players.size())) << "reserves are players too";
        EXPECT_EQ(built.team->Order.GetCount(), static_cast<int>(players.size()));
        EXPECT_EQ(built.team->Order[0], 1029) << "arranged for set 0: the goalkeeper first";
    }
}

// The shown user's players lose their unspent points (offset 60 of both
// blocks); the local user's keep them. The record's header reaches the team.
TEST_F(CompareTeam, TheShownUsersPointsAreHidden)
{
    auto u = SampleUserInfoRecord();
    Squad(*u, Players(5, 0));
    u->profile.SetU32(SUserBaseInfo::kTeamIdAt, 21);
    for (bool right : {false, true}) {
        const SCompareTeam built = BuildCompareTeam(*u, right, data.get());
        INSTANTPLAYER const* p = built.team->GetPlayer(1030);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->BaseStats.bonusPoints, right ? 0 : 7) << right;
        EXPECT_EQ(p->EffectiveStats.bonusPoints, right ? 0 : 7) << right;
        EXPECT_EQ(built.team->OwnerId, 2002u);
        EXPECT_EQ(built.team->TeamId, 21u);
        ASSERT_NE(built.team->FindCards(0), nullptr);
        EXPECT_EQ(built.team->FindCards(0)->GetCount(), 16);
    }
    static_assert(kCompareHiddenBlockOffset == offsetof(PlayerStatBlock, bonusPoints));
}

// Only active decks reach the team, the first two in the map's order.
TEST_F(CompareTeam, AtMostTwoActiveDecks)
{
    SUserInfoResult u;
    Squad(u, Players(0, 0));
    for (auto [id, active] : {std::pair {3u, 1u}, std::pair {5u, 0u}, std::pair {7u, 1u}, std::pair {9u, 1u}}) {
        SDeck d;
        d.deckId = id;
        d.active = active;
        u.decks.SetAt(id, d);
    }
    const SCompareTeam built = BuildCompareTeam(u, true, data.get());
    EXPECT_EQ(built.team->Decks[0].deckId, 3u);
    EXPECT_EQ(built.team->Decks[1].deckId, 7u);
}

// The page inside the popup, with the sample layouts.
class ComparePage : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        data->m_formations.SetAt(1, SquadTest442());
        mine.profile.SetU32(SUserBaseInfo::kUserIdAt, 1001);
        Squad(mine, Players(3, 0, 1029));
        other = SampleUserInfoRecord();
        Squad(*other, Players(5, 2, 1043));
        other->valueB = 3;
    }
    void TearDown() override
    {
        if (popup)
            popup->Close();
        popup = nullptr;
        data.reset();
        LobbySuite::TearDown();
    }
    CUserInfoCompare* Open(SUserInfoResult const& user)
    {
        popup = OpenUserInfoPopup(user);
        EXPECT_NE(popup, nullptr);
        auto* page = popup ? dynamic_cast<CUserInfoCompare*>(popup->Page(kUserInfoComparePage)) : nullptr;
        EXPECT_NE(page, nullptr);
        if (page) {
            page->SetMySideSource([this](SUserInfoResult& out) { out = mine; });
            page->RefreshMySide();
            popup->OnChildSelChanged(CPaneID::Make({kUserInfoTabs}).get(), 1);
        }
        return page;
    }
    static PUserInfoPlayerList* List(CUserInfoCompare* page, int side) { return page->Side(side)->List(); }
    static CPane* Row(CUserInfoCompare* page, int side, int row) { return List(page, side)->GetChildByIndex(row); }
    static void Select(CUserInfoCompare* page, int side, int row)
    {
        auto* b = dynamic_cast<CRawBtnCtrl*>(RowButton(Row(page, side, row)));
        ASSERT_NE(b, nullptr);
        b->SetCheck(1, 1);
    }
    static void Hover(CUserInfoCompare* page, int side, int row)
    {
        ZRef<CPaneID> id = CPaneID::Make({side, kTeamList, row});
        page->OnChildMouseEnter(id.get(), 0);
    }
    static std::vector<std::int32_t> Keys(CUserInfoCompare* page)
    {
        std::vector<std::int32_t> out;
        for (auto const& [key, s] : page->Pentagon()->Graph()->Series()) out.push_back(key);
        return out;
    }

    std::unique_ptr<COBPermanentData> data;
    SUserInfoResult mine;
    std::unique_ptr<SUserInfoResult> other;
    ZRef<CUserInfo> popup;
};

// Another user's popup fills both sides; the local user's own only the
// left one, the right keeping the layout's empty list.
TEST_F(ComparePage, TheRightSideIsFilledOnlyForAnotherUser)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(List(page, kCompareLeft)->ItemCount(), 14);
    EXPECT_EQ(List(page, kCompareRight)->ItemCount(), 18);
    EXPECT_EQ(page->Side(kCompareRight)->MarkLevel(), 3);
    EXPECT_EQ(page->Side(kCompareRight)->FormationId(), 1) << "no tactic set: the first formation";
    auto text = [](CPane* p, int child) { return dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child))->GetText(); };
    EXPECT_EQ(text(page->Side(kCompareRight), kTeamManager), u"이감독");
    EXPECT_EQ(text(page->Side(kCompareRight), kTeamFormationName), u"4-4-2");
    EXPECT_EQ(List(page, kCompareRight)->GetPageCount(), 2) << "eleven players a page";
    popup->Close();
    popup = nullptr;

    CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
    CMyInfo::GetInstance()->m_user->userId = 2002;
    page = Open(*other);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(List(page, kCompareRight)->ItemCount(), 0);
    EXPECT_EQ(List(page, kCompareLeft)->ItemCount(), 14);
    CMyInfo::GetInstance()->m_user.reset();
}

// The mark: level 0 hides it, level n shows state n - 1.
TEST_F(ComparePage, TheMarkLevel)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    PUserInfoTeam* side = page->Side(kCompareLeft);
    auto* mark = dynamic_cast<CImgCtrl*>(side->GetChildByIndex(kTeamMark));
    ASSERT_NE(mark, nullptr);
    side->SetMarkLevel(3);
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(mark->TStateTrigger<int>::GetState(), 2);
    side->SetMarkLevel(0);
    EXPECT_FALSE(mark->IsVisible());
}

// A formation id without a record empties the formation name; the list is
// filled from the team's order all the same.
TEST_F(ComparePage, AnUnknownFormationHasNoName)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    PUserInfoTeam* side = page->Side(kCompareRight);
    ZRef<INSTANTTEAM> team = BuildCompareTeam(*other, true, data.get()).team;
    team->TacticSets[0].formationId = 7;
    side->SetTeam(team, true);
    EXPECT_EQ(side->FormationId(), 7);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(side->GetChildByIndex(kTeamFormationName))->GetText(), u"");
    EXPECT_EQ(side->List()->ItemCount(), 18);
    EXPECT_TRUE(side->GetChildByIndex(kTeamPitch)->IsVisible());
}

// A row shows its line's background only, the line image in state line +
// 1, and the card's frame and level only for a player with a card.
TEST_F(ComparePage, RowsShowTheLineAndTheCard)
{
    other->cards.RemoveAll();
    other->cards.AddTail(Card(1043, true));
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    struct Case {
        int row;
        int line;
        bool card;
    };
    for (Case c : {Case {0, 0, true}, Case {1, 1, false}, Case {5, 2, false}, Case {9, 3, false}}) {
        SCOPED_TRACE(c.row);
        CPane* row = Row(page, kCompareRight, c.row);
        for (int bg = kCompareRowGoalkeeperBg; bg <= kCompareRowAttackBg; ++bg)
            EXPECT_EQ(row->GetChildByIndex(bg)->IsVisible(), bg == c.line) << bg;
        EXPECT_EQ(dynamic_cast<CImgCtrl*>(row->GetChildByIndex(kCompareRowLine))->TStateTrigger<int>::GetState(), c.line + 1);
        EXPECT_EQ(row->GetChildByIndex(kCompareRowCardFrame)->IsVisible(), c.card);
        EXPECT_EQ(row->GetChildByIndex(kCompareRowCardLevel)->IsVisible(), c.card);
    }
    auto* level = dynamic_cast<CTxtCtrl*>(Row(page, kCompareRight, 0)->GetChildByIndex(kCompareRowCardLevel));
    EXPECT_EQ(level->GetText(), u"+2") << "grade 1 gives +2";
}

// The row record's own text is the extra line under the name's tooltip;
// refilling the row does not repeat it, and without it the tooltip stays.
TEST_F(ComparePage, TheRecordsTextJoinsTheNamesTooltip)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    PUserInfoPlayerList* list = List(page, kCompareRight);
    CPane* name = Row(page, kCompareRight, 0)->GetChildByIndex(kCompareRowName);
    const std::u16string plain = name->GetTooltipText();
    list->Items()[0]->text = u"임대 선수";
    for (int fill = 0; fill < 2; ++fill) {
        list->RefreshItems(1);
        EXPECT_EQ(name->GetTooltipText(), plain.empty() ? u"임대 선수" : plain + u"\n임대 선수") << fill;
    }
    list->Items()[0]->text.clear();
    list->RefreshItems(1);
    EXPECT_EQ(name->GetTooltipText(), plain);
    EXPECT_EQ(PlayerTooltipWithExtra(u"", u"x"), u"x");
    EXPECT_EQ(PlayerTooltipWithExtra(u"a", u""), u"a");
    EXPECT_EQ(PlayerTooltipWithExtra(u"a", u"x"), u"a\nx");
}

// A legend's row carries his buff tooltip on the name; pointing at the
// name hands it the row's texts, pointing elsewhere does not.
TEST_F(ComparePage, ALegendsNameShowsHisBuffTooltip)
{
    OBPlayer legend;
    legend.playerClass = 3;
    data->m_players.SetAt(1043, legend);
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {1043}}}));
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    PUserInfoPlayerList* list = List(page, kCompareRight);
    CPane* row = Row(page, kCompareRight, 0);
    auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(row);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->buffKind, 3);
    EXPECT_EQ(info->buffTitle, ToU16String(GetPlayerNameWithIcon(1043)));
    EXPECT_NE(info->buffBody.find(u"+3"), std::u16string::npos);
    CPane* name = row->GetChildByIndex(kCompareRowName);
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(name);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(name->GetTooltipText(), u"");
    EXPECT_EQ(GetLegendaryBuffTooltip(Row(page, kCompareRight, 1)->GetChildByIndex(kCompareRowName)), nullptr);
    list->OnChildMouseEnter(CPaneID::Make({0, kCompareRowPosition}).get(), 0);
    EXPECT_EQ(tooltip->Title(), u"");
    list->OnChildMouseEnter(CPaneID::Make({0, kCompareRowName}).get(), 0);
    EXPECT_EQ(tooltip->Title(), info->buffTitle);
    EXPECT_EQ(tooltip->Body(), info->buffBody);
}

// A row's position text turns white on the chosen row (states 2 to 5),
// its line image hidden there, and dark grey with the line image otherwise.
TEST_F(ComparePage, TheRowsLookFollowsItsButton)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    CPane* row = Row(page, kCompareRight, 2);
    auto* button = dynamic_cast<CRawBtnCtrl*>(RowButton(row));
    auto* position = dynamic_cast<CFontCtrl*>(row->GetChildByIndex(kCompareRowPosition));
    ASSERT_TRUE(button && position);
    for (BTN_STATE s : {BTN_STATE_ROLLOVER, BTN_STATE_CHECKOVER, BTN_STATE_PRESSED, BTN_STATE_CHECKPRESSED,
                        BTN_STATE_CHECKED, BTN_STATE_DISABLED, BTN_STATE_NORMAL}) {
        button->SetBtnState(s);
        const bool lit = s >= BTN_STATE_CHECKOVER && s <= BTN_STATE_CHECKED;
        EXPECT_EQ(position->m_fontColor, lit ? 0xffffffffu : 0xff333333u) << s;
        EXPECT_EQ(row->GetChildByIndex(kCompareRowLine)->IsVisible(), !lit) << s;
    }
}

// Selecting a row shows its player for that side in the details and in
// cyan on the pentagon, and clears the other list.
TEST_F(ComparePage, SelectingARowShowsItsPlayerAndClearsTheOtherList)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    Select(page, kCompareLeft, 2);
    EXPECT_EQ(page->Info()->Shown(), 1031u);
    EXPECT_EQ(page->Info()->Side(), 0);
    EXPECT_EQ(Keys(page), (std::vector<std::int32_t> {kPentagonPlayerKey}));
    EXPECT_EQ(page->Pentagon()->Graph()->Series().at(0).colour, 0xff00ffffu);
    Select(page, kCompareRight, 1);
    EXPECT_EQ(page->Info()->Shown(), 1044u);
    EXPECT_EQ(page->Info()->Side(), 1);
    EXPECT_EQ(List(page, kCompareLeft)->GetSelectedRow(), nullptr);
    EXPECT_NE(List(page, kCompareRight)->GetSelectedRow(), nullptr);
}

// Pointing at a row without a selection shows the player like a selection;
// with a row selected on either side only the yellow outline changes.
TEST_F(ComparePage, HoverComparesWithTheSelectedPlayer)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    Hover(page, kCompareRight, 3);
    EXPECT_EQ(page->Info()->Shown(), 1046u);
    EXPECT_EQ(page->Info()->Side(), 1);
    EXPECT_EQ(Keys(page), (std::vector<std::int32_t> {kPentagonPlayerKey}));

    Select(page, kCompareRight, 0);
    const std::array<int, 5> selected = page->Pentagon()->LastValues();
    Hover(page, kCompareLeft, 4);
    EXPECT_EQ(page->Info()->Shown(), 1043u) << "the details stay on the selected player";
    EXPECT_EQ(Keys(page), (std::vector<std::int32_t> {kPentagonPlayerKey, kPentagonCompareKey}));
    EXPECT_EQ(page->Pentagon()->Graph()->Series().at(1).colour, 0xffffff00u);
    EXPECT_EQ(page->Pentagon()->Graph()->Series().at(0).values, std::vector<std::int32_t>(selected.begin(), selected.end()));
    // An empty row of the last page changes nothing.
    List(page, kCompareRight)->NextPage();
    Hover(page, kCompareRight, 10);
    EXPECT_EQ(page->Info()->Shown(), 1043u);
}

// A new selection redraws only the cyan outline: the yellow one of the last
// hover stays as it was.
TEST_F(ComparePage, SelectingARowKeepsTheHoveredOutline)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    Select(page, kCompareLeft, 2);
    Hover(page, kCompareRight, 3);
    ASSERT_EQ(Keys(page), (std::vector<std::int32_t> {kPentagonPlayerKey, kPentagonCompareKey}));
    const std::vector<std::int32_t> hovered = page->Pentagon()->Graph()->Series().at(1).values;
    const std::vector<std::int32_t> first = page->Pentagon()->Graph()->Series().at(0).values;
    Select(page, kCompareRight, 1);
    EXPECT_EQ(page->Info()->Shown(), 1044u);
    EXPECT_EQ(Keys(page), (std::vector<std::int32_t> {kPentagonPlayerKey, kPentagonCompareKey}));
    EXPECT_EQ(page->Pentagon()->Graph()->Series().at(1).values, hovered);
    EXPECT_NE(page->Pentagon()->Graph()->Series().at(0).values, first);
}

// The own team changed (136): the left side is rebuilt from the new record
// and keeps its selected row index, though the squad is another.
TEST_F(ComparePage, TheOwnSideIsRebuiltOn136WithTheSameRowSelected)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    Select(page, kCompareLeft, 4);
    ASSERT_EQ(page->Info()->Shown(), 1033u);
    Squad(mine, Players(1, 0, 1100));
    CSendPacket update(136);
    CInPacket in = Incoming(update);
    EXPECT_EQ(page->OnPacket(136, in), 0) << "not consumed";
    EXPECT_EQ(List(page, kCompareLeft)->ItemCount(), 12);
    EXPECT_EQ(List(page, kCompareLeft)->GetCurSel(), 4);
    EXPECT_EQ(page->Info()->Shown(), 1104u);
}

// A sort button pressed twice reverses the list.
TEST_F(ComparePage, TheSameSortButtonTwiceReverses)
{
    CUserInfoCompare* page = Open(*other);
    ASSERT_NE(page, nullptr);
    PUserInfoTeam* side = page->Side(kCompareRight);
    auto ids = [&] {
        std::vector<std::uint32_t> out;
        for (ZRef<SPlayerRow> const& r : side->List()->Items()) out.push_back(r->player.PlayerId);
        return out;
    };
    ZRef<CPaneID> button = CPaneID::Make({kTeamSortRating});
    side->OnChildBtnClicked(button.get(), 0);
    std::vector<std::uint32_t> first = ids();
    side->OnChildBtnClicked(button.get(), 0);
    std::vector<std::uint32_t> second = ids();
    ASSERT_EQ(first.size(), 18u);
    EXPECT_NE(first, second);
    std::reverse(second.begin(), second.end());
    // Equal keys keep their order both ways, so compare the sums only.
    auto sum = [&](std::uint32_t id) { return 50 + id % 7; };
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(sum(first[i]), sum(second[i])) << i;
}
