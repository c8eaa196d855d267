// The match entry panes on the room's team management screen, in the test
// server's co-op room (kind 6, the local user leading group 0 with his own
// squad, a partner in seat 1, the opposing leader in seat 5): the panes
// replace the sides' lists, the entry's lists and bench limit, the sort
// columns, the managers' tabs and candidates, the placed marks and the swap
// button, the replace-all state, the entry swap's owners and the blinking.
#include "client/screens/chat/roomchat.h"
#include "client/screens/rooms/matchentrypanes.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/options.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/matchentry_test_support.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/team/teammgmtroad.h"

#include "client/screens/squad/playerinfo.h"

#include <gtest/gtest.h>

namespace {

using ob2test::OutMessage;

constexpr long kMe = 1001;

CInPacket MeIncoming(OutMessage const& m)
{
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    in.ReadU16();
    return in;
}

class matchentry_Panes : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        ReadSampleCoopRoom(model, *CGameContext::GetInstance(), kMe, u"박감독");
    }
    void TearDown() override
    {
        screen = nullptr;
        // The next tests find a plain room again.
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        CGameContext::GetInstance()->ownTeam = nullptr;
        CGameContext::GetInstance()->sideData = nullptr;
        delete CDynOptions::Instance();
        LobbySuite::TearDown();
    }
    void Open()
    {
        screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
        ASSERT_TRUE(screen->Create(0));
        screen->Show(1, 0);
        CGameContext& ctx = *CGameContext::GetInstance();
        if (SUserTeamRecord const* opp = ctx.FindTeamRecord(ctx.FindUser(ob2test::kSampleHostUser)->csn))
            screen->SetSideTeam(1, *opp);
        screen->OnInitialUpdate();
    }
    PMatchEntryMain& Main()
    {
        PMatchEntryMain* m = screen->EntryMain();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    PMatchEntrySub& Sub()
    {
        PMatchEntrySub* s = screen->EntrySub();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    static std::vector<std::uint32_t> Ids(_PMyPlayerList& list)
    {
        std::vector<std::uint32_t> ids;
        for (ZRef<InstantPlayerAug> const& r : list.Items())
            ids.push_back(r->PlayerId);
        return ids;
    }
    static std::vector<int> Codes(_PMyPlayerList& list)
    {
        std::vector<int> codes;
        for (ZRef<InstantPlayerAug> const& r : list.Items())
            codes.push_back(r->PositionCodes[0]);
        return codes;
    }
    static std::vector<std::uint32_t> Ids(_PYrPlayerList& list)
    {
        std::vector<std::uint32_t> ids;
        for (ZRef<InstantYrPlayerAug> const& r : list.Items())
            ids.push_back(r->PlayerId);
        return ids;
    }
    void SelectTab(int tab)
    {
        CSelCtrl* selector = Sub().Tabs()->ActiveSelector();
        ASSERT_NE(selector, nullptr);
        selector->SelectItem(tab, 1, 0);
    }
    // The side record of the local user with more players on the bench.
    void AddBenchPlayers(std::initializer_list<std::pair<std::uint32_t, std::uint16_t>> rows)
    {
        CGameContext& ctx = *CGameContext::GetInstance();
        SUserTeamRecord own = *ctx.FindTeamRecord(ctx.FindMyUser()->csn);
        for (auto [id, code] : rows) {
            OBMMPlayer p;
            p.playerId = id;
            for (std::uint16_t& c : p.positions)
                c = code;
            own.players.AddTail(p);
        }
        screen->SetSideTeam(0, own);
    }
    // The static data of the group's formations for the side builders,
    // and team record 0 on formation 1.
    void PrepareEntry()
    {
        entryData = SampleCoopFormationData();
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.sideData = entryData.get();
        ctx.ownTeam = new INSTANTTEAM();
        ctx.ownTeam->TacticSets[0].formationId = 1;
    }
    std::unique_ptr<COBPermanentData> entryData;
    CWaitingRoomModel model;
    ZRef<CRoomTeamMgmtPane> screen;
};

TEST_F(matchentry_Panes, TheServersCoopRoomShowsTheEntryInPlaceOfTheSides)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ASSERT_TRUE(ctx.IsCoopMatch());
    ASSERT_TRUE(ctx.IsMatchEntryMode());
    Open();
    EXPECT_TRUE(screen->MatchEntryMode());
    for (int page : {kTmEntryMain, kTmEntrySub})
        EXPECT_TRUE(screen->GetChildByIndex(page)->IsVisible()) << page;
    for (int page : {kTmOwn, kTmOpponent})
        EXPECT_FALSE(screen->GetChildByIndex(page)->IsVisible()) << page;
    // The sample squad: eleven starters, two substitutes and a reserve.
    ASSERT_NE(Main().Starting(), nullptr);
    EXPECT_EQ(Main().Starting()->ItemCount(), 11);
    EXPECT_EQ(Ids(*Main().Bench()), (std::vector<std::uint32_t> {1040, 1041, 1042}));
    EXPECT_EQ(Main().Starting()->ItemLayout().swapMarker, kMeItemSwap);
    // The leader's team name; the entry's opponents are the opposing side's
    // starters.
    auto* teamName = dynamic_cast<CTxtCtrl*>(Main().GetChildByIndex(kMeTeamName));
    ASSERT_NE(teamName, nullptr);
    EXPECT_EQ(teamName->GetText(), u"박감독 FC");
    EXPECT_EQ(Sub().Opponent()->List()->ItemCount(), 11);
}

TEST_F(matchentry_Panes, OutsideCoopTheSidesStayAndThePanesAreHidden)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.roomKind = 0;
    ctx.gameType = 0;
    Open();
    EXPECT_FALSE(screen->MatchEntryMode());
    EXPECT_FALSE(screen->GetChildByIndex(kTmEntryMain)->IsVisible());
    EXPECT_FALSE(screen->GetChildByIndex(kTmEntrySub)->IsVisible());
    EXPECT_TRUE(screen->GetChildByIndex(kTmOwn)->IsVisible());
    EXPECT_EQ(screen->OwnStartingList()->ItemCount(), 11);
    EXPECT_EQ(Main().Starting()->ItemCount(), 0);
}

TEST_F(matchentry_Panes, TheBenchShowsTheFirstFiveOfCodes32To35InTeamOrder)
{
    Open();
    // Three more: six at 32-35; the squad's order puts the codes in order.
    AddBenchPlayers({{1201, 35}, {1202, 32}, {1203, 34}, {1204, 36}});
    EXPECT_EQ(Ids(*Main().Bench()), (std::vector<std::uint32_t> {1040, 1041, 1202, 1042, 1203}));
    EXPECT_EQ(Main().Starting()->ItemCount(), 11);
}

TEST_F(matchentry_Panes, SortColumnsTwoToSixFirstDescendingThenAscending)
{
    Open();
    PMatchEntryPlayerList& list = *Main().Starting();
    const std::vector<int> before = Codes(list);
    ZRef<CPaneID> code = CPaneID::Make({2});
    Main().OnChildBtnClicked(code.get(), 0);
    std::vector<int> down = before;
    std::sort(down.begin(), down.end(), std::greater<>());
    EXPECT_EQ(Codes(list), down);
    Main().OnChildBtnClicked(code.get(), 0);
    std::vector<int> up = before;
    std::sort(up.begin(), up.end());
    EXPECT_EQ(Codes(list), up);
    // Column 6 is the fatigue; a button that is not a direct child sorts
    // nothing.
    for (int i = 0; i < list.ItemCount(); ++i)
        list.Items()[i]->Status.fatigue = static_cast<std::int16_t>(i == 4 ? 70 : i);
    ZRef<CPaneID> fatigue = CPaneID::Make({6});
    Main().OnChildBtnClicked(fatigue.get(), 0);
    EXPECT_EQ(list.Items()[0]->Status.fatigue, 70);
    const std::vector<std::uint32_t> sorted = Ids(list);
    ZRef<CPaneID> deep = CPaneID::Make({kMeStarting, 0, 2});
    Main().OnChildBtnClicked(deep.get(), 0);
    EXPECT_EQ(Ids(list), sorted);
    EXPECT_EQ(TmSortColumns(ETmSortList::MatchEntry), (std::vector<int> {2, 3, 4, 5, 6}));
}

TEST_F(matchentry_Panes, TabsOfTheManagersThenTheOpponents)
{
    Open();
    PMatchEntrySubTab& tabs = *Sub().Tabs();
    // Two managers in group 0: selector 0, three tabs, the first selected.
    EXPECT_EQ(tabs.Tabs().selector, 0);
    EXPECT_EQ(tabs.Tabs().tabCount, 3);
    EXPECT_TRUE(tabs.GetChildByIndex(0)->IsVisible());
    EXPECT_FALSE(tabs.GetChildByIndex(1)->IsVisible());
    EXPECT_EQ(Sub().GetTabCode(), 0);
    auto tabButton = [&](int t) {
        return dynamic_cast<CRawBtnCtrl*>(RowButton(tabs.ActiveSelector()->GetChildByIndex(t)));
    };
    ASSERT_NE(tabButton(1), nullptr);
    EXPECT_EQ(tabButton(1)->GetTooltipText(), u"최감독 유나이티드");
    // The partner's team value is above 20000: the second look.
    EXPECT_EQ(tabButton(1)->BtnData(BTN_STATE_NORMAL)->path, u"teammanagement\\club_players2_tab1.tga");
    EXPECT_EQ(tabButton(0)->BtnData(BTN_STATE_ROLLOVER)->path, u"teammanagement\\club_players2_tab_r.tga");
    // The first manager's candidates are the local user's fourteen.
    PMatchEntrySublist& candidates = *Sub().Characters()->List();
    EXPECT_EQ(candidates.ItemCount(), 14);
    // The partner's: the locker and training players stay out, by code.
    SelectTab(1);
    EXPECT_EQ(Sub().GetTabCode(), 1);
    EXPECT_EQ(candidates.ItemCount(), 12);
    for (ZRef<InstantYrPlayerAug> const& r : candidates.Items()) {
        EXPECT_LT(r->PositionCodes[0], ePOS_LOCK);
        EXPECT_EQ(dynamic_cast<SMatchEntrySubInstantPlayer const&>(*r).owner, ob2test::kCoopPartnerUser);
    }
    EXPECT_EQ(candidates.Items()[0]->PositionCodes[0], 0);
    // The last tab is the opponents'.
    SelectTab(2);
    EXPECT_EQ(Sub().GetTabCode(), kMatchEntryOpponentTab);
    EXPECT_TRUE(Sub().Opponent()->IsVisible());
    EXPECT_FALSE(Sub().Characters()->IsVisible());
    SelectTab(0);
    EXPECT_FALSE(Sub().Opponent()->IsVisible());
}

TEST_F(matchentry_Panes, TheTabRowFollowsTheUsersOfTheSide)
{
    Open();
    CGameContext& ctx = *CGameContext::GetInstance();
    struct Case {
        int users;
        int selector, tabs;
    } cases[] = {{1, 0, 3}, {2, 0, 3}, {3, 1, 4}, {4, 2, 5}, {5, -1, 0}};
    for (Case const& c : cases) {
        ctx.RemoveUser(ob2test::kCoopPartnerUser);
        for (long usn = 4001; usn <= 4004; ++usn)
            ctx.RemoveUser(usn);
        for (int k = 1; k < c.users; ++k)
            ctx.AddUser(4000 + k).slot = static_cast<std::uint8_t>(k == 4 ? 4 : k);
        // The spectator seat (4) is no manager: a fifth user takes it here
        // only to make five.
        if (c.users == 5)
            ctx.FindUser(4004)->slot = 3, ctx.AddUser(4005).slot = 2, ctx.FindUser(4002)->slot = 1;
        Sub().Tabs()->Refresh();
        EXPECT_EQ(Sub().Tabs()->Tabs().selector, c.selector) << c.users;
        EXPECT_EQ(Sub().Tabs()->Tabs().tabCount, c.tabs) << c.users;
        if (c.selector < 0)
            EXPECT_EQ(Sub().GetTabCode(), kMatchEntryOpponentTab);
        ctx.RemoveUser(4005);
    }
}

TEST_F(matchentry_Panes, PlacedCandidatesAndTheSwapButton)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Team record 0 holds the partner's 1101 in the entry.
    ctx.ownTeam = new INSTANTTEAM();
    ctx.ownTeam->Coop.active = 1;
    ctx.ownTeam->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {1101, ob2test::kCoopPartnerUser});
    Open();
    SelectTab(1);
    PMatchEntrySublist& list = *Sub().Characters()->List();
    auto item = [&](std::uint32_t player) {
        for (int i = 0; i < list.Rows(); ++i)
            if (InstantYrPlayerAug const* r = list.ItemRecord(i); r && r->PlayerId == player)
                return list.GetChildByIndex(i);
        return static_cast<CPane*>(nullptr);
    };
    CPane* placed = item(1101);
    CPane* free = item(1102);
    ASSERT_TRUE(placed && free);
    EXPECT_TRUE(placed->GetChildByIndex(kMsItemPlaced)->IsVisible());
    EXPECT_TRUE(placed->GetChildByIndex(kMsItemPlacedText)->IsVisible());
    EXPECT_FALSE(placed->GetChildByIndex(kMsItemPosition)->IsVisible());
    EXPECT_FALSE(free->GetChildByIndex(kMsItemPlaced)->IsVisible());
    EXPECT_TRUE(free->GetChildByIndex(kMsItemPosition)->IsVisible());
    // The leader with a pick: the swap button on a free candidate only.
    screen->SelectPlayer(1030);
    auto indexOf = [&](CPane* row) {
        for (int i = 0; i < list.Rows(); ++i)
            if (list.GetChildByIndex(i) == row)
                return i;
        return -1;
    };
    auto hover = [&](CPane* row) {
        ZRef<CPaneID> id = CPaneID::Make({indexOf(row)});
        list.OnChildMouseEnter(id.get(), 0);
        return row->GetChildByIndex(kMsItemSwap)->IsVisible();
    };
    EXPECT_TRUE(hover(free));
    EXPECT_FALSE(hover(placed));
    ZRef<CPaneID> leave = CPaneID::Make({indexOf(free)});
    list.OnChildMouseLeave(leave.get(), 0);
    EXPECT_FALSE(free->GetChildByIndex(kMsItemSwap)->IsVisible());
    // No pick, or a guest: none.
    screen->SelectPlayer(0);
    EXPECT_FALSE(hover(free));
    screen->SelectPlayer(1030);
    ctx.FindMyUser()->slot = 2;
    EXPECT_FALSE(hover(free));
}

TEST_F(matchentry_Panes, AHoveredCandidateShowsOnTheCardAsHisOwnersTeamHoldsHim)
{
    Open();
    SelectTab(1);
    PMatchEntrySublist& list = *Sub().Characters()->List();
    int at = -1;
    for (int i = 0; i < list.Rows(); ++i)
        if (InstantYrPlayerAug const* r = list.ItemRecord(i); r && r->PlayerId == 1102)
            at = i;
    ASSERT_GE(at, 0);
    PPlayerInfo2* card = screen->PlayerCard();
    ASSERT_NE(card, nullptr);
    ZRef<CPaneID> hover = CPaneID::Make({kTmEntrySub, kMsCharacters, kMcList, at, 0});
    screen->OnChildMouseEnter(hover.get(), 0);
    EXPECT_EQ(screen->FocusPlayer(), 1102u);
    EXPECT_EQ(screen->FocusOwner(), static_cast<std::uint32_t>(ob2test::kCoopPartnerUser));
    EXPECT_EQ(card->Shown(), 1102u);
    EXPECT_EQ(card->Side(), 0);
    // His owner gone from the room: the card is emptied.
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const partner = *ctx.FindUser(ob2test::kCoopPartnerUser);
    ctx.RemoveUser(ob2test::kCoopPartnerUser);
    screen->UpdateOwnerCard();
    EXPECT_EQ(card->Shown(), 0u);
    // Back, but his team no longer lists the player.
    USERINFO& back = ctx.AddUser(ob2test::kCoopPartnerUser);
    back = partner;
    for (SUserTeamRecord& r : back.teamRecords)
        r.players.RemoveAll();
    screen->OnChildMouseEnter(hover.get(), 0);
    EXPECT_EQ(card->Shown(), 0u);
}

TEST_F(matchentry_Panes, TheReplacedTabKeepsReplaceAllDisabledUntilBestPosition)
{
    Open();
    CPane* button = Sub().Characters()->GetChildByIndex(kMcReplaceAll);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    SelectTab(1);
    Sub().SetReplaceAllState(false);
    EXPECT_EQ(Sub().ReplaceAll().StoredTab(), 1);
    EXPECT_FALSE(button->IsEnabled());
    SelectTab(0);
    EXPECT_TRUE(button->IsEnabled());
    SelectTab(1);
    EXPECT_FALSE(button->IsEnabled());
    Sub().SetReplaceAllState(true);
    EXPECT_EQ(Sub().ReplaceAll().StoredTab(), -1);
    SelectTab(0);
    SelectTab(1);
    EXPECT_TRUE(button->IsEnabled());
}

TEST_F(matchentry_Panes, AnEntrySwapSendsBothOwnersAndTheItemsBlink)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    ctx.ownTeam->Coop.active = 1;
    ctx.ownTeam->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {1030, static_cast<std::uint32_t>(kMe)});
    ctx.ownTeam->Coop.players.SetAt(1, SCoopCareerMatchInstantPlayer {1031, ob2test::kCoopPartnerUser});
    Open();
    PMatchEntryPlayerList& list = *Main().Starting();
    const int pick = list.ItemOfPlayer(1030), target = list.ItemOfPlayer(1031);
    ASSERT_GE(pick, 0);
    ASSERT_GE(target, 0);
    // A selection in the entry list picks the player.
    list.SelectItem(pick, 1, 0);
    EXPECT_EQ(screen->SelectedPlayer(), 1030u);
    ZRef<CPaneID> click = CPaneID::Make({kTmEntryMain, kMeStarting, target, kMeItemSwap});
    screen->OnChildBtnClicked(click.get(), 0);
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[2], kSwapSubCode);
    auto u32 = [&](int at) {
        return std::uint32_t(body[at]) | std::uint32_t(body[at + 1]) << 8 | std::uint32_t(body[at + 2]) << 16 |
               std::uint32_t(body[at + 3]) << 24;
    };
    EXPECT_EQ(u32(3), 1030u);
    EXPECT_EQ(u32(7), 1031u);
    EXPECT_EQ(u32(12), static_cast<std::uint32_t>(kMe));
    EXPECT_EQ(u32(16), ob2test::kCoopPartnerUser);
    // The server's answer swaps them; the two players' items blink, no other.
    auto answer = ob2test::AnswerTeamEdit(body, static_cast<std::uint32_t>(kMe));
    ASSERT_TRUE(answer);
    CInPacket in = MeIncoming(*answer);
    screen->OnPacket(kTeamEditReply, in);
    const int now1030 = list.ItemOfPlayer(1030), now1031 = list.ItemOfPlayer(1031);
    EXPECT_EQ(now1030, target);
    EXPECT_EQ(now1031, pick);
    for (int i = 0; i < list.Rows(); ++i)
        EXPECT_EQ(list.GetChildByIndex(i)->GetBlinkState(), i == pick || i == target ? 1 : 0) << i;
}

// A manager's candidates take their card bonus from that manager's cards,
// as his room state brought them: the partner's grade-3 card adds 4 to
// each attribute of his 1102, and his 1101 has none.
TEST_F(matchentry_Panes, CandidatesTakeTheBonusOfTheirOwnersCards)
{
    Open();
    SelectTab(1);
    PMatchEntrySublist& list = *Sub().Characters()->List();
    InstantYrPlayerAug const* carded = nullptr;
    InstantYrPlayerAug const* plain = nullptr;
    for (ZRef<InstantYrPlayerAug> const& r : list.Items()) {
        if (r->PlayerId == 1102)
            carded = r.get();
        if (r->PlayerId == 1101)
            plain = r.get();
    }
    ASSERT_TRUE(carded && plain);
    EXPECT_EQ(carded->CardBonusResult, 1);
    EXPECT_EQ(carded->Card.playerId, 1102u);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(carded->EffectiveStats.attr[i], carded->BaseStats.attr[i] + 4) << i;
    EXPECT_EQ(plain->CardBonusResult, -1);
}

// The name of the player in focus is the static data's, with the card
// kind's icon as markup; a record the data does not know shows its own
// name as text.
TEST_F(matchentry_Panes, ThePlayerInFocusIsNamedWithHisCardIcon)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer legend;
    legend.playerClass = 3;
    legend.displayName = u"Hong";
    data.m_players.SetAt(1101, legend);
    ASSERT_EQ(COBPermanentData::Published(), &data);
    Open();
    INSTANTTEAM team;
    for (std::uint32_t id : {1101u, 1102u}) {
        INSTANTPLAYER p;
        p.PlayerId = id;
        p.Name = u"<b>Lee";
        team.Players.SetAt(static_cast<std::int32_t>(id),
                           ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
    }
    auto* name = dynamic_cast<CTxtCtrl*>(Main().GetChildByIndex(kMePlayerName));
    ASSERT_NE(name, nullptr);
    // As shown: the icon's markup becomes its picture, named by its path.
    Main().ShowPlayer(team, 1101);
    EXPECT_EQ(name->GetText(), u"teammanagement\\_legendaryplayer_icon.tga Hong");
    Main().ShowPlayer(team, 1102);
    EXPECT_EQ(name->GetText(), u"<b>Lee");
}

TEST_F(matchentry_Panes, ACandidateComesInWithHisOwnerUnlessTheEntryHoldsHim)
{
    Open();
    screen->SelectPlayer(1030);
    // The partner's substitute 1112 (code 32) for the pick.
    SelectTab(1);
    PMatchEntrySublist& list = *Sub().Characters()->List();
    int item = -1;
    for (int i = 0; i < list.Rows(); ++i)
        if (InstantYrPlayerAug const* r = list.ItemRecord(i); r && r->PlayerId == 1105)
            item = i;
    ASSERT_GE(item, 0);
    ZRef<CPaneID> click = CPaneID::Make({kTmEntrySub, kMsCharacters, kMcList, item, kMsItemSwap});
    screen->OnChildBtnClicked(click.get(), 0);
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[7] | body[8] << 8, 1105);
    EXPECT_EQ(std::uint32_t(body[16] | body[17] << 8), ob2test::kCoopPartnerUser);
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
    // One of the local user's own: in the entry already.
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    screen->Enable(1);
    screen->SelectPlayer(1030);
    SelectTab(0);
    ZRef<CPaneID> own = CPaneID::Make({kTmEntrySub, kMsCharacters, kMcList, 2, kMsItemSwap});
    screen->OnChildBtnClicked(own.get(), 0);
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(box, kTmAlreadyInStarting);
    EXPECT_EQ(Sent(kTeamEditMessage), 1);
    // The server's answer: 1105 comes from the partner's copy into 1030's (code 3)
    // place, with the partner as his owner, and the leader sends the entry
    // on (62, flag 0).
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    ctx.ownTeam->Coop.active = 1;
    ctx.ownTeam->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {1030, static_cast<std::uint32_t>(kMe)});
    auto answer = ob2test::AnswerTeamEdit(body, static_cast<std::uint32_t>(kMe));
    ASSERT_TRUE(answer);
    CInPacket in = MeIncoming(*answer);
    screen->Enable(1);
    screen->OnPacket(kTeamEditReply, in);
    INSTANTTEAM const& entry = *screen->EntryTeam();
    ASSERT_NE(entry.GetPlayer(1105), nullptr);
    EXPECT_EQ(entry.GetPlayer(1030), nullptr);
    EXPECT_EQ(entry.GetPlayer(1105)->PositionCodes[0], 3);
    EXPECT_EQ(entry.FindCoopValue(1105), ob2test::kCoopPartnerUser);
    EXPECT_EQ(Main().Starting()->ItemOfPlayer(1105), 1);
    const std::vector<std::uint8_t> coop = LastBody(62);
    ASSERT_GE(coop.size(), 2u);
    EXPECT_EQ(coop[0], 0);
    EXPECT_EQ(coop[1], 1);
}

TEST_F(matchentry_Panes, RecoveringEveryoneCostsTheGroupsCandidates)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Fatigue 11 on one of each manager's players: 200 LP each; the
    // partner's locker player does not count.
    for (long usn : {kMe, static_cast<long>(ob2test::kCoopPartnerUser)})
        for (SUserTeamRecord& r : ctx.FindUser(usn)->teamRecords)
            for (OBMMPlayer& p : r.players)
                if (p.playerId == 1031 || p.playerId == 1102 || p.playerId == 1113)
                    p.status.fatigue = 11;
    Open();
    std::u16string question;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        question = std::u16string(text);
        return IDOK;
    });
    ZRef<CPaneID> all = CPaneID::Make({kTmEntryMain, kMeRecoverAll});
    screen->OnChildBtnClicked(all.get(), 0);
    SetMessageBoxResponder(nullptr);
    // 200 LP for each fatigue of 11 (the box shows the text without markup).
    EXPECT_NE(question.find(u"400 LP"), std::u16string::npos);
    const std::vector<std::uint8_t> rq = LastBody(kRecoveryMessage);
    ASSERT_EQ(rq.size(), 14u);
    EXPECT_EQ(rq[6], 0);
}

TEST_F(matchentry_Panes, SelectingAPlayerPicksTheListOfHisCode)
{
    Open();
    INSTANTTEAM const& entry = *screen->EntryTeam();
    Main().SelectPlayer(entry, 1040);
    EXPECT_EQ(Main().Starting()->GetCurSel(), -1);
    EXPECT_EQ(Main().Bench()->Current().PlayerId, 1040u);
    Main().SelectPlayer(entry, 1031);
    EXPECT_EQ(Main().Bench()->GetCurSel(), -1);
    EXPECT_EQ(Main().Starting()->Current().PlayerId, 1031u);
    Main().SelectPlayer(entry, 999);
    EXPECT_EQ(Main().Starting()->GetCurSel(), -1);
    EXPECT_EQ(Main().Bench()->GetCurSel(), -1);
}

TEST_F(matchentry_Panes, AnEntryItemUncheckedWhileItHoldsThePickClearsIt)
{
    Open();
    const int item = Main().Starting()->ItemOfPlayer(1030);
    ASSERT_GE(item, 0);
    ZRef<CPaneID> path = CPaneID::Make({kTmEntryMain, kMeStarting, item});
    screen->SelectPlayer(1031);
    screen->OnChildCheckChanged(path.get(), 0);
    EXPECT_EQ(screen->SelectedPlayer(), 1031u) << "another player's item";
    screen->SelectPlayer(1030);
    screen->OnChildCheckChanged(path.get(), 1);
    EXPECT_EQ(screen->SelectedPlayer(), 1030u) << "checked";
    screen->OnChildCheckChanged(path.get(), 0);
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
}

TEST_F(matchentry_Panes, TheOpponentsFormationGoesMirroredOnTheirPagesPitch)
{
    // The opposing leader's squad plays formation 3 of the static data.
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    Open();
    SelectTab(2);
    PMatchEntrySubOpponent& page = *Sub().Opponent();
    auto* formation = dynamic_cast<CTxtCtrl*>(page.GetChildByIndex(kMoFormation));
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->GetText(), u"4-4-2");
    auto* pitch = page.GetChild<PPositionList>(kMoPitch);
    ASSERT_NE(pitch, nullptr);
    EXPECT_TRUE(pitch->IsSmall());
    // Mirrored and small: the keeper stands at the far end of the pitch.
    int x = 0, y = 0;
    ASSERT_TRUE(PositionTemplatePlace(0, &x, &y));
    CPane* keeper = pitch->GetChildByIndex(0);
    ASSERT_TRUE(keeper && keeper->IsVisible());
    PANERECT r = keeper->GetRect();
    EXPECT_NEAR(r.left, (135 - x) * kPositionSmallScale, 1.0);
    data.reset();
}

TEST_F(matchentry_Panes, BestPositionOfTheEntrySendsFormationEntryTacticsAndTakers)
{
    PrepareEntry();
    CGameContext& ctx = *CGameContext::GetInstance();
    Open();
    SelectTab(1);
    Sub().SetReplaceAllState(false);
    connection.sent.clear();
    ZRef<CPaneID> best = CPaneID::Make({kTmEntryMain, kMeBestPosition});
    EXPECT_EQ(screen->OnChildBtnClicked(best.get(), 0), 1);
    // 68/3, 62 with flag 1 and the entry block, 68/19, 68/4, in that order.
    std::vector<std::pair<int, int>> order;
    for (auto const& m : connection.sent)
        order.emplace_back(m.id, m.id == kTeamEditMessage && m.fields.size() > 2 ? m.fields[2] : -1);
    const std::vector<std::pair<int, int>> want {{kTeamEditMessage, kSetFormationSubCode},
                                                 {62, -1},
                                                 {kTeamEditMessage, kRoomTacticsSubCode},
                                                 {kTeamEditMessage, kKickTakersSubCode}};
    EXPECT_EQ(order, want);
    const std::vector<std::uint8_t> entry = LastBody(62);
    ASSERT_GE(entry.size(), 2u + 20u + 1u);
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[1], 1);
    EXPECT_EQ(entry[22], 16);
    // The server reads the block whole, each player with his owner.
    auto read = ob2test::ReadCoopEntry(entry);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->owners.size(), 16u);
    for (auto const& [player, owner] : read->owners)
        EXPECT_EQ(owner, player >= 1101 ? ob2test::kCoopPartnerUser : static_cast<std::uint32_t>(kMe)) << player;
    // The entry holds the group's players, eleven of them on the pitch.
    EXPECT_EQ(Main().Starting()->Items().GetCount(), 11);
    EXPECT_EQ(Main().Bench()->Items().GetCount(), 5);
    // The chat line, and replace all open again on every tab.
    auto* room = dynamic_cast<PRoomChattingImpl*>(screen->GetChildByIndex(kTmChat));
    CTxtCtrl* chat = room ? room->Lines() : nullptr;
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(chat->GetText().find(u"으로 변경되었습니다."), std::u16string::npos);
    EXPECT_EQ(Sub().ReplaceAll().StoredTab(), -1);
}

TEST_F(matchentry_Panes, ReplaceAllFieldsTheTabsManagerAndShutsHisTab)
{
    PrepareEntry();
    CGameContext& ctx = *CGameContext::GetInstance();
    // A partner whose name is markup.
    ctx.FindUser(ob2test::kCoopPartnerUser)->name = ZXStringW(u"<b>최</b>");
    Open();
    SelectTab(1);
    connection.sent.clear();
    ZRef<CPaneID> all = CPaneID::Make({kTmEntrySub, kMsCharacters, kMcReplaceAll});
    EXPECT_EQ(screen->OnChildBtnClicked(all.get(), 0), 1);
    EXPECT_EQ(Sent(62), 1);
    // Every player of the entry is the partner's (his locker and training
    // players stay out), and goes with him.
    INSTANTTEAM const& entry = *screen->EntryTeam();
    int n = 0;
    for (std::int32_t id : entry.Order) {
        EXPECT_GE(id, 1101);
        EXPECT_NE(id, 1113);
        EXPECT_NE(id, 1114);
        EXPECT_EQ(entry.FindCoopValue(static_cast<std::uint32_t>(id)), ob2test::kCoopPartnerUser);
        ++n;
    }
    EXPECT_EQ(n, 12);
    auto* room = dynamic_cast<PRoomChattingImpl*>(screen->GetChildByIndex(kTmChat));
    CTxtCtrl* chat = room ? room->Lines() : nullptr;
    ASSERT_NE(chat, nullptr);
    // Escaped: the chat shows the name's tags as text.
    EXPECT_NE(chat->GetText().find(u"<b>최</b>감독의 선수들로"), std::u16string::npos);
    EXPECT_EQ(Sub().ReplaceAll().StoredTab(), 1);
    EXPECT_FALSE(Sub().Characters()->GetChildByIndex(kMcReplaceAll)->IsEnabled());
    // On the opponents' tab the button names nobody: nothing is sent.
    connection.sent.clear();
    SelectTab(2);
    screen->OnChildBtnClicked(all.get(), 0);
    EXPECT_TRUE(connection.sent.empty());
}

// The ready button checks the entry the group built: a refusal shows its
// box and sends nothing; a passing entry readies and hands the group the
// entry again (62) before the takers, 77 and 58.
TEST_F(matchentry_Panes, ReadyChecksTheEntryAndALeaderHandsItOnceMore)
{
    PrepareEntry();
    Open();
    ASSERT_NE(screen->EntryTeam(), nullptr);
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    // The sample's entry is short of sixteen players.
    ASSERT_EQ(ValidateTeamInstance(*screen->EntryTeam()), kLineupTooFewPlayers);
    connection.sent.clear();
    screen->ToggleReady(false);
    EXPECT_FALSE(screen->IsReady());
    EXPECT_EQ(box, u"경기에 뛸 수 있는 선수가 16명이 되지 않아 경기를 진행할 수 없습니다.");
    EXPECT_TRUE(connection.sent.empty());
    // Five more on the bench: the entry passes.
    AddBenchPlayers({{7101, 32}, {7102, 32}, {7103, 32}, {7104, 33}, {7105, 33}});
    ASSERT_NE(screen->EntryTeam(), nullptr);
    const int code = ValidateTeamInstance(*screen->EntryTeam());
    ASSERT_TRUE(code == kLineupValid || code == kLineupSixteenPlayers) << code;
    box.clear();
    screen->ToggleReady(false);
    EXPECT_TRUE(screen->IsReady());
    EXPECT_TRUE(box.empty());
    ASSERT_FALSE(connection.sent.empty());
    EXPECT_EQ(connection.sent.front().id, kCoopEntryMessage);
    EXPECT_EQ(connection.sent.back().id, kRoomReadyMessage);
    SetMessageBoxResponder(nullptr);
}

TEST_F(matchentry_Panes, OnlyTheLeaderMakesTheEntryAndNotWhileReady)
{
    PrepareEntry();
    CGameContext& ctx = *CGameContext::GetInstance();
    Open();
    connection.sent.clear();
    screen->ToggleReady(true);
    connection.sent.clear();
    EXPECT_FALSE(screen->ApplyEntry(0));
    EXPECT_TRUE(connection.sent.empty());
    // A guest in seat 1 is told only the leader may.
    ZRef<CRoomTeamMgmtPane> keep = screen;
    screen = nullptr;
    keep = nullptr;
    ctx.FindMyUser()->slot = 2;
    Open();
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    connection.sent.clear();
    EXPECT_FALSE(screen->ApplyEntry(0));
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(box, kTmLeaderOnlyPosition);
    EXPECT_TRUE(connection.sent.empty());
}

TEST_F(matchentry_Panes, TheLeaderHandsTheEntryOnAtTheStartAndAfterATacticSwap)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    ctx.ownTeam->Coop.active = 1;
    ctx.ownTeam->Coop.entries[0].bytes.Add(7);
    ctx.ownTeam->TacticSets[1].formationId = 9;
    Open();
    // The initial update: 62 with flag 0 and the block.
    ASSERT_EQ(Sent(62), 1);
    EXPECT_EQ(LastBody(62)[0], 0);
    // The server's answer to a swap of the main tactic with spare 1.
    const std::vector<std::uint8_t> swap {6, 0, kSwapTacticsSubCode, 0, 1};
    auto answer = ob2test::AnswerTeamEdit(swap, static_cast<std::uint32_t>(kMe));
    ASSERT_TRUE(answer);
    CInPacket in = MeIncoming(*answer);
    screen->OnPacket(kTeamEditReply, in);
    ASSERT_EQ(Sent(62), 2);
    EXPECT_EQ(LastBody(62)[0], 1);
    EXPECT_EQ(ctx.ownTeam->Coop.entries[1].bytes.GetCount(), 1);
    EXPECT_EQ(ctx.ownTeam->Coop.entries[0].bytes.GetCount(), 0);
    EXPECT_EQ(ctx.ownTeam->TacticSets[0].formationId, 9u);
    auto* room = dynamic_cast<PRoomChattingImpl*>(screen->GetChildByIndex(kTmChat));
    CTxtCtrl* chat = room ? room->Lines() : nullptr;
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(chat->GetText().find(u"주전술과  예비전술1이(가) 교체되었습니다."), std::u16string::npos);
    // A guest sends none.
    screen = nullptr;
    connection.sent.clear();
    ctx.FindMyUser()->slot = 2;
    Open();
    EXPECT_EQ(Sent(62), 0);
}

TEST_F(matchentry_Panes, TheOpponentHeaderNamesTheTeamOutsideMultiPlayAndTheManagerInIt)
{
    Open();
    auto text = [&](int child) {
        auto* t = dynamic_cast<CTxtCtrl*>(Sub().Opponent()->GetChildByIndex(child));
        return t ? t->GetText() : std::u16string(u"(none)");
    };
    EXPECT_EQ(text(kMoName), u"이감독 시티");
    // A multi-play room: the opposing leader and his team value.
    screen->BeginRoom(true);
    screen->RefreshOpponentSide(false);
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* lead = ctx.FindUser(ob2test::kSampleHostUser);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(text(kMoName), std::u16string(lead->name.c_str(), static_cast<std::size_t>(lead->name.GetLength())));
    EXPECT_EQ(text(kMoInfo), LobbyFormat(u"%d", static_cast<int>(lead->teamValue)));
}

} // namespace
