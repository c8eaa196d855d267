// The popular-team and recommended-team popups on the sample layouts: the
// rows of the popular ids in their order (an id without a club or league
// record left out), the explanations, the radio rows, the confirm with and
// without a team, the super league under feature 34, cancel and the keys.
#include "client/screens/maketeam/teamrecommend.h"

#include "client/core/app/mainqueue.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/leaguejump.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Supplies the two answers the confirm button depends on. The number in current is the user's
// team: 0 lets a join go out, 20 leads to the reconnect text. An opened super league invitation
// shows up only as a higher count, so a test can tell the invitation from a join.
class CRecommendMakeTeamHost : public IMakeTeamHost {
public:
    std::uint32_t CurrentTeam() override { return current; }
    void OpenSuperLeagueInvite() override { ++invitations; }
    std::uint32_t current = 0;
    int invitations = 0;
};

// Gives each test a small set of clubs and leagues and a host it can steer. A test sets the
// popular ids, queues its checks with loop.Then, and then runs the popup, whose modal loop carries
// out the queued step.
class teamrecommend_Popup : public LobbySuite {
protected:
    // The base suite comes first and the record store second, because AddLeague and AddTeam write
    // through data. The host is set last, once everything the popups look up is in place.
    void SetUp() override
    {
        LobbySuite::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // A club belongs to a league only through the league's list of team ids; the club record
        // made by AddTeam holds nothing but a name. So 20 and 21 resolve to league 31, and 40 to
        // the super league.
        AddLeague(31, u"K 리그", {20, 21});
        AddLeague(kSuperLeague, u"슈퍼 리그", {40});
        AddTeam(20, u"서울 FC");
        AddTeam(21, u"부산 FC");
        AddTeam(40, u"슈퍼 FC");
        AddTeam(55, u"리그 없는 FC"); // no league lists it
        SetMakeTeamHost(&mt);
    }
    // The host pointer is cleared first, since mt is a member of this fixture and the pointer
    // would otherwise outlive it. CMyInfo is deleted so that popular ids set by one test do not
    // carry over, and the records are released last.
    void TearDown() override
    {
        SetMakeTeamHost(nullptr);
        LobbySuite::TearDown();
        delete CMyInfo::Published();
        data.reset();
    }
    void AddLeague(std::int32_t id, char16_t const* name, std::vector<std::int32_t> teams)
    {
        OBLeague l;
        l.name = ZXStringW(name);
        for (std::int32_t t : teams)
            l.teams.Add(t);
        data->m_leagues.SetAt(id, l);
    }
    void AddTeam(std::int32_t id, char16_t const* name)
    {
        OBTeam t;
        t.name = ZXStringW(name);
        data->m_teams.SetAt(id, t);
    }
    static std::u16string Text(CPane* p, int child) { return ChildText(p, child); }
    // A row without a radio button reads as unchecked, so a false result alone does not prove that
    // the button exists. The radio test therefore sees each of its two rows both checked and
    // unchecked.
    static bool Checked(CPane* row)
    {
        auto* b = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(PTeamRecommendListItem::kRadio));
        return b && b->GetCheck();
    }

    std::unique_ptr<COBPermanentData> data;
    CRecommendMakeTeamHost mt;
};

TEST_F(teamrecommend_Popup, PopularIdsWithoutRecordsAreLeftOutInTheReceivedOrder)
{
    // Of the four ids, 99 has no club record and 55 has one but is in no league, which leaves 21
    // and then 20. The higher id coming first shows that the received order is kept and not
    // sorted.
    CMyInfo::GetInstance()->SetPopularTeams({21, 99, 55, 20});
    const std::vector<STeamData> e = PopularTeamEntries(CMyInfo::GetInstance()->PopularTeams());
    // An assertion and not an expectation, because the next lines index e[0] and e[1].
    ASSERT_EQ(e.size(), 2u) << "99 has no club, 55 no league";
    EXPECT_EQ(e[0].team, 21);
    EXPECT_EQ(e[0].league, 31);
    EXPECT_EQ(e[0].leagueName, u"K 리그");
    EXPECT_EQ(e[1].teamName, u"서울 FC");

    bool ran = false;
    // The step is queued before the popup runs, because RunTeamPopular returns only when the popup
    // has closed. The step must therefore close the popup itself, here with the key at its end.
    loop.Then([&] {
        ran = true;
        auto* p = pm->GetRoot()->GetNthDescendant<PTeamPopular>(0, false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Text(p, PTeamPopular::kHeading), u"팀이름 / 소속리그");
        EXPECT_EQ(Text(p, PTeamPopular::kExplanation),
                  u"현재 유저들이 가장 많이 선택한 팀입니다.\n여러분의 +7카드를 이 클럽 소속 선수 중\n 한 명의 +7카드로 변환합니다.");
        PTeamPopularList* list = p->List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ItemCount(), 2);
        EXPECT_EQ(Text(list->GetChildByIndex(0), PTeamPopularListItem::kTeamName), u"부산 FC");
        EXPECT_EQ(Text(list->GetChildByIndex(1), PTeamPopularListItem::kTeamName), u"서울 FC");
        EXPECT_EQ(Text(list->GetChildByIndex(1), PTeamPopularListItem::kLeagueName), u"K 리그");
        auto* league = list->GetChildByIndex(0)->GetChild<CTxtCtrl>(PTeamPopularListItem::kLeagueName);
        EXPECT_EQ(league->m_fontColor, kTeamRowLeagueColour);
        SInputEvent key;
        // The key code travels in the x field of the input event.
        key.x = kKeypadSeparatorKey;
        EXPECT_EQ(p->OnKeyDown(key), 1) << "the keypad's separator closes it";
    });
    EXPECT_TRUE(RunTeamPopular());
    // Without this flag a step that never ran would go unnoticed, since all the expectations
    // inside it would simply be skipped.
    EXPECT_TRUE(ran);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTeamPopular>(0, true), nullptr);
}

TEST_F(teamrecommend_Popup, RadioRowsAndConfirmSends103ForTheSecondClub)
{
    CMyInfo::GetInstance()->SetPopularTeams({20, 21, 40});
    loop.Then([&] {
        auto* p = pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, false);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(Text(p, PTeamRecommend::kExplanation).find(u"최근에 사람들이 가장 많이 선택한 팀"), std::u16string::npos);
        EXPECT_EQ(Text(p, PTeamRecommend::kStatHeading), u"스탯");
        EXPECT_EQ(p->GetChild<CTxtCtrl>(PTeamRecommend::kStatHeading)->m_fontColor, kTeamHeadingColour);
        PTeamRecommendList* list = p->List();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(Checked(list->GetChildByIndex(0))) << "the first is selected";
        EXPECT_FALSE(Checked(list->GetChildByIndex(1)));
        EXPECT_EQ(Text(list->GetChildByIndex(0), PTeamRecommendListItem::kStats), u"0") << "no players: stat total 0";
        // The path is relative to the list: row 1 first, then the radio button's index 4 within
        // that row. With the ids {20, 21, 40}, row 1 is club 21.
        ZRef<CPaneID> second = CPaneID::Make({1, PTeamRecommendListItem::kRadio});
        EXPECT_EQ(list->OnChildBtnClicked(second.get(), 0), 1);
        EXPECT_EQ(list->SelectedIndex(), 1);
        EXPECT_FALSE(Checked(list->GetChildByIndex(0)));
        EXPECT_TRUE(Checked(list->GetChildByIndex(1)));
        // The selected row again: nothing but a refresh.
        EXPECT_EQ(list->OnChildBtnClicked(second.get(), 0), 1);
        EXPECT_EQ(list->SelectedIndex(), 1);
        EXPECT_TRUE(Checked(list->GetChildByIndex(1)));
        ZRef<CPaneID> confirm = CPaneID::Make({PTeamRecommend::kConfirm});
        EXPECT_EQ(p->OnChildBtnClicked(confirm.get(), 0), 1);
    });
    // True says that the layout loaded, not that a club was confirmed; the cancelled run in the
    // next test returns true as well.
    EXPECT_TRUE(RunTeamRecommend());
    ASSERT_EQ(Sent(kJoinTeamMessage), 1);
    CLeagueJumpContext& jump = *CLeagueJumpContext::GetInstance();
    // The jump context carries the choice made in the popup: the club of row 1, the league that
    // lists it, and the host's current team, which is 0 here.
    EXPECT_EQ(jump.team, 21u);
    EXPECT_EQ(jump.league, 31);
    EXPECT_EQ(jump.currentTeam, 0u);
    EXPECT_EQ(mt.invitations, 0);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, true), nullptr) << "closed";
}

TEST_F(teamrecommend_Popup, ConfirmWithATeamShowsTheReconnectTextAndCreatesNothing)
{
    CMyInfo::GetInstance()->SetPopularTeams({20});
    // A current team other than 0 is what turns the confirm away.
    mt.current = 20;
    loop.Then([&] {
        auto* p = pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, false);
        ASSERT_NE(p, nullptr);
        ZRef<CPaneID> confirm = CPaneID::Make({PTeamRecommend::kConfirm});
        // The click counts as handled (1) although nothing is created. Since the popup stays open,
        // the step has to cancel it, or the modal run would not end.
        EXPECT_EQ(p->OnChildBtnClicked(confirm.get(), 0), 1);
        EXPECT_NE(pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, true), nullptr) << "the popup stays";
        ZRef<CPaneID> cancel = CPaneID::Make({PTeamRecommend::kCancel});
        EXPECT_EQ(p->OnChildBtnClicked(cancel.get(), 0), 1);
    });
    EXPECT_TRUE(RunTeamRecommend());
    // Must stop the test when no box was shown, because back() on an empty container is undefined.
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"재접속 후 다시 시도하여 주십시오.");
    EXPECT_EQ(Sent(kJoinTeamMessage), 0);
}

TEST_F(teamrecommend_Popup, TheSuperLeagueUnderFeature34OpensTheInvitation)
{
    CMyInfo::GetInstance()->SetPopularTeams({40});
    // One popup per setting, confirmed without touching a radio button, as row 0 is selected from
    // the start. The counts are checked only after both passes: one invitation and one join in
    // total mean that neither pass did both.
    for (int feature : {1, 0}) {
        host.features[kSuperLeagueFeature] = feature;
        loop.Then([&] {
            auto* p = pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, true);
            ASSERT_NE(p, nullptr);
            ZRef<CPaneID> confirm = CPaneID::Make({PTeamRecommend::kConfirm});
            p->OnChildBtnClicked(confirm.get(), 0);
        });
        EXPECT_TRUE(RunTeamRecommend());
    }
    EXPECT_EQ(mt.invitations, 1) << "with feature 34";
    EXPECT_EQ(Sent(kJoinTeamMessage), 1) << "without it";
}

// The names the inventory row (item 11010500) and the arrival on the map
// open them by.
TEST_F(teamrecommend_Popup, RegisteredUnderTheNamesTheirOpenersUse)
{
    CMyInfo::GetInstance()->SetPopularTeams({20});
    RegisterTeamRecommendScreens();
    int shown = 0;
    for (char const* name : {"PTeamPopular", "PTeamRecommend"}) {
        // One step serves both names, so it looks for either popup and closes the one it finds.
        // Closing it ends that popup's modal loop.
        loop.Then([&] {
            CPane* p = pm->GetRoot()->GetNthDescendant<PTeamPopular>(0, true);
            if (!p)
                p = pm->GetRoot()->GetNthDescendant<PTeamRecommend>(0, true);
            ASSERT_NE(p, nullptr);
            ++shown;
            p->Close();
        });
        SDialogRequest r;
        r.name = name;
        EXPECT_TRUE(OpenRegisteredDialog(r)) << name;
        // The recommendation runs from the posted callbacks.
        GetPostedCallbackQueue().Run();
    }
    EXPECT_EQ(shown, 2);
    // The openers are registered through a free function and not in the fixture, so they would
    // outlast this test; empty ones replace them.
    RegisterDialogOpener("PTeamPopular", {});
    RegisterDialogOpener("PTeamRecommend", {});
}

} // namespace
