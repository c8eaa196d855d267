// The super-league invitation on the sample layouts: the automatic fill
// (own league from its last club, then drawn clubs of other leagues, and an
// end when too few qualify), the stored list with its keep flag, the
// invitation rules (twice, own club, full), the header, and the action
// with the 19-club rule and the league jump's requests.
#include "client/screens/league/superleague.h"

#include "client/core/framework/zutil.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/maketeam/selectteam.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/lobby/lobby_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

} // namespace

class superleague_Invite : public QuestSuite {
protected:
    static constexpr std::int32_t kOwn = 73001, kOwnLeague = 73100, kOtherLeague = 73101, kSmallLeague = 73102,
                                  kCountry = 73200, kLoneClub = 73090;
    void SetUp() override
    {
        QuestSuite::SetUp();
        OBLeague& own = store->m_leagues.GetOrAdd(kOwnLeague);
        own.name = ZXStringW(u"K리그");
        own.valueD = kCountry;
        for (std::int32_t t = kOwn; t <= 73011; ++t)
            AddClub(own, t);
        OBLeague& other = store->m_leagues.GetOrAdd(kOtherLeague);
        other.name = ZXStringW(u"J리그");
        for (std::int32_t t = 73020; t < 73040; ++t)
            AddClub(other, t);
        store->m_countries.GetOrAdd(kCountry).name = ZXStringW(u"대한민국");
        // The make-team screen's selector offers the leagues of the
        // league-point table.
        store->m_leaguePoints = {{kOwnLeague, 0}, {kOtherLeague, 0}};
        store->m_teams.GetOrAdd(kLoneClub).name = ZXStringW(u"무소속 FC");
        host.teamId = kOwn;
        host.features[34] = 1;
        jump().league = 0;
        jump().team = 0;
        jump().followUp = 0;
        jump().superLeague = false;
        SetRandomState(12345, 67890, 13579);
        RegisterSuperLeagueScreens();
    }
    void TearDown() override
    {
        jump().league = 0;
        jump().team = 0;
        jump().followUp = 0;
        jump().superLeague = false;
        QuestSuite::TearDown();
    }
    void AddClub(OBLeague& l, std::int32_t t)
    {
        l.teams.Add(t);
        OBTeam& team = store->m_teams.GetOrAdd(t);
        const std::u16string name = LobbyFormat(u"클럽 %d", static_cast<int>(t));
        team.name = ZXStringW(name.c_str());
    }
    static CLeagueJumpContext& jump() { return *CLeagueJumpContext::GetInstance(); }
    void Store(std::vector<std::uint32_t> const& list, std::uint8_t keep)
    {
        COBLeagueContext& c = *league->GetContext();
        c.m_feature34List.RemoveAll();
        for (std::uint32_t t : list)
            c.m_feature34List.Add(t);
        c.m_feature34Flag = keep;
    }
    PSuperLeagueInvite* Enter()
    {
        connection.sent.clear();
        return dynamic_cast<PSuperLeagueInvite*>(SwitchToSuperLeagueInvite());
    }
    static std::vector<std::uint32_t> Range(std::uint32_t first, int n)
    {
        std::vector<std::uint32_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(first + static_cast<std::uint32_t>(i));
        return v;
    }
};

TEST_F(superleague_Invite, WithoutTheKeepFlagTheSlotsFillAutomatically)
{
    Store(Range(73020, 19), 0);
    PSuperLeagueInvite* s = Enter();
    ASSERT_NE(s, nullptr);
    PSuperLeagueTeamList* list = s->TeamList();
    ASSERT_NE(list, nullptr);
    const std::vector<std::int32_t> got = list->Invited();
    ASSERT_EQ(got.size(), 19u);
    // The own league's clubs from the last to the first, the own club left
    // out; then nine drawn from the other league, each once.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], 73011 - i);
    std::set<std::int32_t> drawn(got.begin() + 10, got.end());
    EXPECT_EQ(drawn.size(), 9u);
    for (std::int32_t t : drawn)
        EXPECT_TRUE(t >= 73020 && t < 73040) << t;
    EXPECT_FALSE(list->Keep());
    // The first slot shows the club.
    PSuperLeagueTeamListItem* first = list->Slot(PSuperLeagueTeamList::kFirstSlot);
    EXPECT_EQ(ChildText(first, PSuperLeagueTeamListItem::kName), u"클럽 73011");
    EXPECT_EQ(ChildText(first, PSuperLeagueTeamListItem::kCountry), u"대한민국");
    EXPECT_EQ(first->GetChildByIndex(PSuperLeagueTeamListItem::kSlot)->GetTooltipText(), u"K리그\n클럽 73011");
    EXPECT_EQ(ChildText(first, PSuperLeagueTeamListItem::kStrength), u"0");
}

TEST_F(superleague_Invite, TheKeptListComesBackInOrder)
{
    std::vector<std::uint32_t> stored = Range(73020, 19);
    std::reverse(stored.begin(), stored.end());
    Store(stored, 1);
    PSuperLeagueInvite* s = Enter();
    ASSERT_NE(s, nullptr);
    const std::vector<std::int32_t> got = s->TeamList()->Invited();
    EXPECT_EQ(std::vector<std::uint32_t>(got.begin(), got.end()), stored);
    EXPECT_TRUE(s->TeamList()->Keep());
}

TEST_F(superleague_Invite, TwiceTheOwnClubOrAFullListAddsNothing)
{
    // A stored list with an unknown club and a duplicate: each once, the
    // unknown one nowhere.
    Store({73020, 99999, 73020, 73021}, 1);
    jump().team = kOwn;
    PSuperLeagueInvite* s = Enter();
    ASSERT_NE(s, nullptr);
    PSuperLeagueTeamList* list = s->TeamList();
    EXPECT_EQ(list->Invited(), (std::vector<std::int32_t> {73020, 73021}));
    EXPECT_EQ(list->AddInvite(73021), 0);
    EXPECT_EQ(list->AddInvite(kOwn), 0) << "the jump context's club";
    jump().team = 0;
    EXPECT_EQ(list->AddInvite(kOwn), 0) << "the user's own club without a jump";
    jump().team = kOwn;
    EXPECT_EQ(list->AddInvite(73022), 1);
    // From the make-team screen's selector: a club of the other league not
    // invited yet goes in by the invite button, one already in stays once,
    // and a double click on a row of its list invites too.
    s->ChooseLeague(kOtherLeague);
    PSelectTeam* chooser = s->Chooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->SelectedLeague(), kOtherLeague);
    PTeamList* rows = chooser->List();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->ItemCount(), 20);
    auto rowOf = [rows](std::uint32_t team) {
        for (int i = 0; i < rows->ItemCount(); ++i)
            if (rows->Items()[i]->teamCode == team)
                return i;
        return -1;
    };
    ZRef<CPaneID> invite = CPaneID::Make({PSuperLeagueInvite::kInviteButton});
    s->ChooseClubRow(rowOf(73023));
    ASSERT_EQ(chooser->SelectedTeam(), 73023u);
    s->OnChildBtnClicked(invite.get(), 0);
    EXPECT_EQ(list->Invited().back(), 73023);
    s->ChooseClubRow(rowOf(73020));
    s->OnChildBtnClicked(invite.get(), 0);
    EXPECT_EQ(list->Invited().size(), 4u);
    s->ChooseClubRow(rowOf(73024));
    ZRef<CPaneID> row = CPaneID::Make({PSuperLeagueInvite::kChooser, PSuperLeagueInvite::kChooserClubs, 0, 0});
    s->OnChildDblClicked(row.get(), 0);
    EXPECT_EQ(list->Invited().back(), 73024);
    EXPECT_EQ(list->Invited().size(), 5u);
    list->AutoFill();
    ASSERT_EQ(list->Invited().size(), 19u);
    const std::vector<std::int32_t> full = list->Invited();
    std::int32_t outside = 73020;
    while (std::find(full.begin(), full.end(), outside) != full.end())
        ++outside;
    EXPECT_EQ(list->AddInvite(outside), 0) << "no slot is free";
    EXPECT_EQ(list->Invited(), full);
}

TEST_F(superleague_Invite, TooFewCandidatesEndTheFill)
{
    // A league of four clubs and no other league with clubs: the draw ends.
    store->m_leagues.RemoveKey(kOtherLeague);
    store->m_leagues.RemoveKey(kOwnLeague);
    OBLeague& small = store->m_leagues.GetOrAdd(kSmallLeague);
    for (std::int32_t t = kOwn; t <= 73004; ++t)
        AddClub(small, t);
    PSuperLeagueInvite* s = Enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TeamList()->Invited(), (std::vector<std::int32_t> {73004, 73003, 73002}));
}

TEST_F(superleague_Invite, TheHeaderShowsTheJumpContextsClub)
{
    struct Case {
        std::int32_t club;
        char16_t const* name;
        char16_t const* country;
    } const cases[] = {
        {0, u"클럽 73001", u"대한민국"},
        {73025, u"클럽 73025", u"J리그"},
        // A club no league holds: crest, name and strength, no country.
        {kLoneClub, u"무소속 FC", u""},
    };
    for (Case const& c : cases) {
        jump().team = static_cast<std::uint32_t>(c.club);
        PSuperLeagueInvite* s = Enter();
        ASSERT_NE(s, nullptr);
        PSuperLeagueTeamList* list = s->TeamList();
        EXPECT_EQ(ChildText(list, PSuperLeagueTeamList::kName), c.name) << c.club;
        EXPECT_EQ(ChildText(list, PSuperLeagueTeamList::kCountry), c.country) << c.club;
        EXPECT_EQ(ChildText(list, PSuperLeagueTeamList::kStrength), u"0") << c.club;
    }
}

TEST_F(superleague_Invite, TheActionNeedsNineteenClubsThenStoresAndJumps)
{
    jump().league = kSuperLeagueId;
    jump().team = kOwn;
    PSuperLeagueInvite* s = Enter();
    ASSERT_NE(s, nullptr);
    PSuperLeagueTeamList* list = s->TeamList();
    // The super league has no clubs of its own here: all 19 are drawn.
    ASSERT_EQ(list->Invited().size(), 19u);
    // One removed: the message, nothing stored or sent.
    list->Slot(PSuperLeagueTeamList::kFirstSlot + 5)
        ->OnChildBtnClicked(CPaneID::Make({PSuperLeagueTeamListItem::kRemove}).get(), 0);
    s->OnAppEvent2050(0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], kSuperLeagueTooFewText);
    EXPECT_EQ(Sent(kJoinTeamMessage) + Sent(kChangeTeamMessage), 0);
    EXPECT_EQ(league->GetContext()->m_feature34List.GetCount(), 0);

    for (std::int32_t t = 73002; list->Invited().size() < 19u && t < 73040; ++t)
        list->AddInvite(t);
    ASSERT_EQ(list->Invited().size(), 19u);
    list->SetKeep(true);
    const std::vector<std::int32_t> invited = list->Invited();
    struct Mode {
        int followUp;
        std::uint16_t message;
    } const modes[] = {{0, kJoinTeamMessage}, {2, kChangeTeamMessage}};
    for (Mode const& m : modes) {
        connection.sent.clear();
        jump().followUp = m.followUp;
        s->OnAppEvent2050(0);
        ASSERT_EQ(Sent(m.message), 1) << m.followUp;
        // The body ends with the list: u8 19, the clubs, u8 keep 1.
        const std::vector<std::uint8_t> body = LastBody(m.message);
        ASSERT_GE(body.size(), 1u + 19u * 4u + 1u);
        const std::size_t at = body.size() - (1 + 19 * 4 + 1);
        EXPECT_EQ(body[at], 19);
        for (std::size_t i = 0; i < 19; ++i) {
            std::uint32_t v = 0;
            for (int b = 0; b < 4; ++b)
                v |= static_cast<std::uint32_t>(body[at + 1 + i * 4 + static_cast<std::size_t>(b)]) << (8 * b);
            EXPECT_EQ(v, static_cast<std::uint32_t>(invited[i]));
        }
        EXPECT_EQ(body.back(), 1);
    }
    EXPECT_EQ(league->GetContext()->m_feature34List.GetCount(), 19);
    EXPECT_EQ(league->GetContext()->m_feature34Flag, 1);
}

TEST_F(superleague_Invite, TheOpenersByNameSwitchToTheScreen)
{
    for (char const* name : {"PSuperLeagueInvite", "super league invitation"}) {
        SDialogRequest r;
        r.name = name;
        ASSERT_TRUE(OpenRegisteredDialog(r)) << name;
        EXPECT_NE(dynamic_cast<PSuperLeagueInvite*>(GetMainScreen()), nullptr) << name;
    }
}
