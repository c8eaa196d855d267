// The season-end dialog on the sample layouts: opened by name, its tab
// state, the standings sorted by rank first and by the headers, 20 teams on
// two pages, the rank sentence's upper half (ranks 9 and 10 of 20), the MVP
// of equal scores, 14 players as 11 + 3 and the card badge's states.
#include "client/screens/league/leaguefinish.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/session.h"
#include "client/screens/league/leaguerecordrules.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/lobby/lobby_test_support.h"

#include "client/ui/common/crestplayer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

} // namespace

class leaguefinish_Dialog : public QuestSuite {
protected:
    static constexpr std::int32_t kOwn = 67201;
    static constexpr std::uint32_t kFirstPlayer = 67301;
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (int i = 0; i < 20; ++i)
            store->m_teams.GetOrAdd(kOwn + i).name = ZXStringW((u"시즌팀" + std::u16string(1, char16_t(u'A' + i))).c_str());
        Context().m_teamBlock.SetU32(COBLeagueContext::kTeamIdAt, static_cast<std::uint32_t>(kOwn));
        RegisterLeagueFinishScreens();
        CGameContext::GetInstance()->ownTeam = new INSTANTTEAM();
    }
    void TearDown() override
    {
        CGameContext::GetInstance()->ownTeam = nullptr;
        RegisterDialogOpener("CLeagueFinishDialog", {});
        QuestSuite::TearDown();
    }
    COBLeagueContext& Context() { return *league->GetContext(); }
    // 20 teams, each a win fewer than the one before; the own team at the
    // given rank.
    void Standings(int ownRank)
    {
        for (int r = 1; r <= 20; ++r) {
            OBMMTeamStats s;
            s.teamId = r == ownRank ? kOwn : kOwn + r;
            s.wins = 40 - r;
            s.losses = r;
            s.goalsFor = 50 - r;
            Context().m_standings.AddTail(s);
        }
    }
    // Players with their league goals on their squad entries (assists 0);
    // their league records hold 7.5 in the graph's first float, which is no
    // goal count.
    void Squad(std::initializer_list<int> goals)
    {
        INSTANTTEAM& t = *CGameContext::GetInstance()->ownTeam;
        std::uint32_t id = kFirstPlayer;
        for (int g : goals) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = id;
            p->value.Name = ZXStringW((u"선수" + std::u16string(1, char16_t(u'A' + (id - kFirstPlayer)))).c_str());
            p->value.PositionCode = 5;
            t.Players.SetAt(static_cast<std::int32_t>(id), p);
            t.Order.Add(static_cast<std::int32_t>(id));
            OBMMPlayer e;
            e.playerId = id;
            e.leagueGoals = static_cast<std::int16_t>(g);
            Context().m_squad.AddTail(e);
            OBPlayerLeagueRecord r;
            const float bar = 7.5f;
            std::memcpy(r.bytes, &bar, 4);
            CMyInfo::GetInstance()->SetPlayerLeagueRecord(id, r);
            ++id;
        }
    }
    CLeagueFinishDialog* Open()
    {
        EXPECT_TRUE(OpenRegisteredDialog(SDialogRequest {"CLeagueFinishDialog", {}, {}}));
        return pm->GetRoot()->GetNthDescendant<CLeagueFinishDialog>(0, false);
    }
};

TEST_F(leaguefinish_Dialog, TabsStandingsAndTheirHeaders)
{
    Standings(2);
    CLeagueFinishDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetChildByIndex(CLeagueFinishDialog::kTeam)->IsVisible());
    EXPECT_FALSE(d->GetChildByIndex(CLeagueFinishDialog::kRank)->IsVisible());
    EXPECT_TRUE(d->GetChildByIndex(CLeagueFinishDialog::kPlayer)->IsVisible());
    EXPECT_EQ(d->GetChild<CImgCtrl>(CLeagueFinishDialog::kHeader)->GetState(), 0);
    auto* tabs = d->GetChild<CSelCtrl>(CLeagueFinishDialog::kTabs);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->GetChildByIndex(1)->IsVisible()) << "both tabs can be clicked";
    tabs->SelectItem(1, 1, 0);
    EXPECT_FALSE(d->GetChildByIndex(CLeagueFinishDialog::kTeam)->IsVisible());
    EXPECT_TRUE(d->GetChildByIndex(CLeagueFinishDialog::kRank)->IsVisible());
    EXPECT_TRUE(d->GetChildByIndex(CLeagueFinishDialog::kPlayer)->IsVisible()) << "the player page in both tabs";
    tabs->SelectItem(0, 1, 0);
    EXPECT_TRUE(d->GetChildByIndex(CLeagueFinishDialog::kTeam)->IsVisible());
    EXPECT_FALSE(d->GetChildByIndex(CLeagueFinishDialog::kRank)->IsVisible());

    auto* team = d->GetChild<PLeagueFinishTeam>(CLeagueFinishDialog::kTeam);
    ASSERT_NE(team, nullptr);
    PLeagueFinishTeamList* list = team->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 20);
    EXPECT_EQ(list->GetPageCount(), 2) << "17 and 3 rows";
    EXPECT_EQ(list->Items()[0]->rank, 1) << "first sorted by rank, ascending";
    EXPECT_EQ(list->Items()[1]->team, kOwn);
    EXPECT_EQ(ChildText(list->GetChildByIndex(1), PLeagueFinishTeamListItem::kRank), u"2");
    // The rank header: largest rank first, then back.
    team->OnChildBtnClicked(CPaneID::Make({4}).get(), 0);
    EXPECT_EQ(list->Items()[0]->rank, 20);
    team->OnChildBtnClicked(CPaneID::Make({4}).get(), 0);
    EXPECT_EQ(list->Items()[0]->rank, 1);
    // The wins header: most wins first, then fewest.
    team->OnChildBtnClicked(CPaneID::Make({8}).get(), 0);
    EXPECT_EQ(list->Items()[0]->wins, 39);
    team->OnChildBtnClicked(CPaneID::Make({8}).get(), 0);
    EXPECT_EQ(list->Items()[0]->wins, 20);
    d->Close();
}

TEST_F(leaguefinish_Dialog, RankSentenceMvpAndTheSquadList)
{
    Standings(9);
    // 14 players; two of 3 goals: the earlier one is the MVP.
    Squad({0, 3, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    for (OBMMPlayer& e : Context().m_squad)
        if (e.playerId == kFirstPlayer + 1)
            e.displayName = ZXStringW(u"선수B");
    CLeagueFinishDialog* d = Open();
    ASSERT_NE(d, nullptr);
    auto* player = d->GetChild<PLeagueFinishPlayer>(CLeagueFinishDialog::kPlayer);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(ChildText(player, PLeagueFinishPlayer::kRankText), u"9위로 이번 시즌을 마쳤습니다.");
    EXPECT_TRUE(player->GetChildByIndex(PLeagueFinishPlayer::kUpperHalf)->IsVisible()) << "rank 9 of 20";
    EXPECT_EQ(FindSeasonMvp(), kFirstPlayer + 1);
    // The MVP's crest: his shirt number and, as the team's captain, the mark.
    auto* crest = player->GetChild<PCrestPlayer>(PLeagueFinishPlayer::kCrest);
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(ChildText(crest, PCrestPlayer::kNumber), u"0") << "no number given yet";
    EXPECT_FALSE(crest->GetChildByIndex(PCrestPlayer::kCaptain)->IsVisible());
    PLeagueFinishPlayerList* list = player->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 14);
    EXPECT_EQ(list->Rows(), kLeagueFinishPlayerRows);
    EXPECT_EQ(list->GetPageCount(), 2) << "11 and 3 rows";
    EXPECT_EQ(list->Items()[1]->mvp, 1);
    EXPECT_EQ(list->Items()[3]->mvp, 0);
    CPane* row = list->GetChildByIndex(1);
    EXPECT_NE(ChildText(row, PLeagueFinishPlayerListItem::kName).find(u"선수B"), std::u16string::npos);
    EXPECT_FALSE(row->GetChildByIndex(PLeagueFinishPlayerListItem::kBadge)->IsVisible()) << "no card";
    // Without a team id the panel looks the name and the team up itself.
    player->ShowMvp(static_cast<std::int32_t>(kFirstPlayer + 3), 0, 1, 3, 0, u"다른이름", u"다른팀");
    EXPECT_EQ(ChildText(player, PLeagueFinishPlayer::kMvpTeam), u"시즌팀A");
    EXPECT_NE(ChildText(player, PLeagueFinishPlayer::kMvpName), u"다른이름");
    d->Close();

    Context().m_standings.RemoveAll();
    Standings(10);
    INSTANTTEAM& own = *CGameContext::GetInstance()->ownTeam;
    own.GetPlayer(kFirstPlayer + 1)->EffectiveStats.extra[0] = 10;
    own.TacticSets[0].roles[0] = kFirstPlayer + 1;
    d = Open();
    player = d->GetChild<PLeagueFinishPlayer>(CLeagueFinishDialog::kPlayer);
    EXPECT_FALSE(player->GetChildByIndex(PLeagueFinishPlayer::kUpperHalf)->IsVisible()) << "rank 10 of 20";
    crest = player->GetChild<PCrestPlayer>(PLeagueFinishPlayer::kCrest);
    EXPECT_EQ(ChildText(crest, PCrestPlayer::kNumber), u"10");
    EXPECT_TRUE(crest->GetChildByIndex(PCrestPlayer::kCaptain)->IsVisible());
    d->Close();
}

TEST_F(leaguefinish_Dialog, EqualScoresGoToTheEarlierOfTheArrangedSquad)
{
    // Two players of 2 goals, the first a reserve and the second a
    // substitute: arranged, the substitute comes first and is the MVP.
    store->m_formations.GetOrAdd(1); // a formation whose places nobody holds
    Squad({2, 2});
    INSTANTTEAM& t = *CGameContext::GetInstance()->ownTeam;
    for (std::int16_t& c : t.GetPlayer(kFirstPlayer)->PositionCodes)
        c = 33;
    for (std::int16_t& c : t.GetPlayer(kFirstPlayer + 1)->PositionCodes)
        c = 32;
    EXPECT_EQ(FindSeasonMvp(), kFirstPlayer + 1);
    EXPECT_EQ(t.Order[0], static_cast<std::int32_t>(kFirstPlayer + 1));
}

// The page computes each player's card state from the team's own cards, as
// the squad screens do: a record's stale state does not count.
TEST_F(leaguefinish_Dialog, TheCardBadgeAndBonusOfEachState)
{
    Standings(1);
    INSTANTTEAM& t = *CGameContext::GetInstance()->ownTeam;
    auto giveCard = [&](std::uint32_t player, std::uint32_t grade, int games) {
        SCard c;
        c.cardId = player;
        c.cardSerial = 1;
        c.playerId = player;
        c.grade = grade;
        c.remainingGames = games;
        t.Cards.GetOrAdd(0).AddTail(c);
    };
    auto rowOf = [&](PLeagueFinishPlayerList* list, std::uint32_t player) -> CPane* {
        for (int i = 0; i < list->ItemCount() && i < list->Rows(); ++i)
            if (list->Items()[i]->player == static_cast<std::int32_t>(player))
                return list->GetChildByIndex(i);
        return nullptr;
    };
    Squad({1, 1, 1, 1});
    giveCard(kFirstPlayer, 4, 3);
    giveCard(kFirstPlayer + 1, 4, 0);
    for (int i = 0; i < 4; ++i)
        t.GetPlayer(kFirstPlayer + i)->CardBonusResult = 2; // stale, recomputed
    const struct {
        int state;
        bool shown;
        char16_t const* bonus;
        int badge;
    } cases[] = {{1, true, u"+5", 13}, {0, true, u"+5", 12}, {-1, false, u"", 0}, {-1, false, u"", 0}};
    CLeagueFinishDialog* d = Open();
    ASSERT_NE(d, nullptr);
    PLeagueFinishPlayerList* list = d->GetChild<PLeagueFinishPlayer>(CLeagueFinishDialog::kPlayer)->List();
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t id = kFirstPlayer + static_cast<std::uint32_t>(i);
        EXPECT_EQ(t.GetPlayer(id)->CardBonusResult, cases[i].state) << "kept in the team instance " << i;
        CPane* row = rowOf(list, id);
        ASSERT_NE(row, nullptr);
        auto* badge = row->GetChild<CImgCtrl>(PLeagueFinishPlayerListItem::kBadge);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->IsVisible(), cases[i].shown) << i;
        if (!cases[i].shown)
            continue;
        EXPECT_EQ(badge->GetState(), cases[i].badge) << i;
        EXPECT_EQ(ChildText(row, PLeagueFinishPlayerListItem::kBonus), cases[i].bonus) << i;
    }
    EXPECT_EQ(rowOf(list, kFirstPlayer)->GetChildByIndex(PLeagueFinishPlayerListItem::kBadge)->GetTooltipDesc(),
              u"남은경기수 : 3");
    EXPECT_EQ(rowOf(list, kFirstPlayer + 1)->GetChildByIndex(PLeagueFinishPlayerListItem::kBadge)->GetTooltipText(),
              u"남은 경기가 없어 유니폼 카드 효과 적용 되지 않습니다.");
    // The squad position's tooltip is the position's long description.
    EXPECT_EQ(rowOf(list, kFirstPlayer)->GetChildByIndex(PLeagueFinishPlayerListItem::kPosition)->GetTooltipText(),
              u"중앙 수비수 (Center Back)");
    d->Close();

    // Sixteen match players, every one with a card: the team card adds 2.
    Context().m_squad.RemoveAll();
    t.Players.RemoveAll();
    t.Order.RemoveAll();
    t.Cards.RemoveAll();
    Squad({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 16; ++i) {
        giveCard(kFirstPlayer + static_cast<std::uint32_t>(i), 4, 3);
        for (std::int16_t& c : t.GetPlayer(kFirstPlayer + static_cast<std::uint32_t>(i))->PositionCodes)
            c = static_cast<std::int16_t>(i < 11 ? 5 : 32);
    }
    d = Open();
    ASSERT_NE(d, nullptr);
    list = d->GetChild<PLeagueFinishPlayer>(CLeagueFinishDialog::kPlayer)->List();
    CPane* row = rowOf(list, kFirstPlayer);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetChild<CImgCtrl>(PLeagueFinishPlayerListItem::kBadge)->GetState(), 14);
    EXPECT_EQ(ChildText(row, PLeagueFinishPlayerListItem::kBonus), u"+7");
    EXPECT_EQ(row->GetChildByIndex(PLeagueFinishPlayerListItem::kBadge)->GetTooltipText(),
              u"유니폼카드로 +7 적용(팀카드 효과 추가)");
    d->Close();
}

// The opening sort puts rank smallest-first among the comparators, so the
// team name header (the same key for every row) reverses the rank order and
// its second click brings rank 1 back to the top.
TEST_F(leaguefinish_Dialog, TheOpeningRankSortStaysUnderTheHeaderClicks)
{
    Standings(2);
    CLeagueFinishDialog* d = Open();
    ASSERT_NE(d, nullptr);
    auto* team = d->GetChild<PLeagueFinishTeam>(CLeagueFinishDialog::kTeam);
    ASSERT_NE(team, nullptr);
    PLeagueFinishTeamList* list = team->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Comparators().size(), 1u);
    EXPECT_EQ(list->Comparators()[0].column, 4);
    EXPECT_FALSE(list->Comparators()[0].largestFirst);
    team->OnChildBtnClicked(CPaneID::Make({5}).get(), 0);
    EXPECT_EQ(list->Items()[0]->rank, 20);
    team->OnChildBtnClicked(CPaneID::Make({5}).get(), 0);
    EXPECT_EQ(list->Items()[0]->rank, 1);
    EXPECT_EQ(list->Items()[19]->rank, 20);
    d->Close();
}
