// The fellowship screen's user panel with the user lists installed: the
// screen's own arrangement leaves the user relation panel on its
// fellowship tab with the own fellowship's members.
#include "client/screens/results/userlists.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/userinforesult.h"
#include "client/screens/fellowship/fellowship_test_support.h"
#include "client/screens/fellowship/fellowshipnotice.h"
#include "client/ui/controls/selctrl.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "client/net/packet.h"
#include "client/data/static/features.h"
#include "tools/testserver/core/handlermessages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks the fellowship screen together with the user lists that plug into it. The fixture
// registers the lists' panel creators, which must happen before the screen opens, since the screen
// gets its user panel through them. Answers go to the fellowship model first and to the screen's
// panes second, so the panes find the model already filled. One test follows members from the
// model into the rows of the fellowship tab; the other takes the creator away and expects an empty
// container.
class fellowshipusertrans_Screen : public FellowshipSuite {
protected:
    void SetUp() override
    {
        FellowshipSuite::SetUp();
        RegisterUserLists();
    }
    void TearDown() override
    {
        // The creators are global, so both are cleared before other suites open a fellowship or
        // lobby screen.
        SetFellowshipUserPanelCreator(nullptr);
        SetLobbyUserPanelCreator(nullptr);
        // The screen prepared the game context for the lobby: its users go.
        CGameContext* gc = CGameContext::GetInstance();
        gc->Reset();
        gc->users.RemoveAll();
        FellowshipSuite::TearDown();
    }
    // The model first, then the screen's tree, as the client takes a 189.
    void Answer(CPane* pane, const ob2test::OutMessage& m)
    {
        ob2test::Bytes wire(m.payload);
        // The model reads from the fifth byte on. The third byte, tested below, tells which answer
        // this is.
        CInPacket in = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        // The model wants somewhere to show messages; the test has no use for them and drops them.
        struct Ui : CFellowshipClient::SReplyUi {
            void ShowMessage(const std::u16string&) override {}
        } ui;
        // Kind 0 is the season and kind 2 a team; other kinds would reach only the panes. The
        // empty function swallows packets the model may want to send.
        if (wire[2] == 0)
            model->OnSeasonInfo(in, ui);
        else if (wire[2] == 2)
            model->OnTeamInfo(in, 68302, [](const CSendPacket&) {});
        Deliver(pane, m, true);
    }
};

} // namespace

TEST_F(fellowshipusertrans_Screen, TheOwnArrangementListsTheMembersOnTheRelationPanelsFellowshipTab)
{
    // The user belongs to the same fellowship whose team is delivered below, which is what makes
    // the screen choose its own view.
    SetOwnMember(ob2test::kFirstSampleFellowship, 3);
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* user = screen->GetChild<PFellowshipUserTransparent>(CFellowship::kUser);
    ASSERT_NE(user, nullptr);
    auto* panel = dynamic_cast<PFellowshipUserTrans*>(user->GetChildByIndex(PFellowshipUserTransparent::kPanel));
    ASSERT_NE(panel, nullptr) << "child 1 is the fellowship variant of the user relation panel";
    EXPECT_EQ(user->Panel(), panel);
    CSelCtrl* tabs = panel->GetChild<CSelCtrl>(PUserTrans::kTabs);
    ASSERT_NE(tabs, nullptr) << "its tab list is child 15";
    // The tab must not be selected yet, or the same check after the answers would prove nothing.
    EXPECT_NE(tabs->GetCurSel(), kFellowshipUserTab);

    Answer(screen, ob2test::MakeFellowshipSeasonInfo());
    Answer(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    ASSERT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    EXPECT_EQ(tabs->GetCurSel(), kFellowshipUserTab);
    EXPECT_TRUE(panel->List(kFellowshipUserTab)->IsVisible()) << "the fellowship tab's list shows";
    // Each tab has its own list, and selecting one must hide the other.
    EXPECT_FALSE(panel->List(0)->IsVisible());

    // The members' records (41) fill the list, one row per member known.
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Team* team = model->MyTeam();
    ASSERT_NE(team, nullptr);
    // Counts the records the model accepted; the list must later have exactly that many rows.
    int stored = 0;
    for (const auto& e : team->members) {
        SUserInfoResult record;
        record.profile.SetU32(SUserBaseInfo::kUserIdAt, static_cast<std::uint32_t>(e.key));
        stored += model->StoreMemberInfo(record) ? 1 : 0;
    }
    // With two or more members, values mixed up between rows can show.
    ASSERT_GE(stored, 2);
    // A row's points and rank are the member's season contribution, the
    // sum of his eight point counters; his point limit is the row's extra
    // value; the profile text is his record's.
    std::map<std::uint32_t, std::uint32_t> contribution, limit;
    std::uint32_t n = 0;
    for (const auto& e : team->members) {
        const auto csn = static_cast<std::uint32_t>(e.key);
        ZRef<Fellowship::Member> m = model->GetTeamMember(csn);
        ASSERT_TRUE(m);
        // The counter gives each member different numbers. The first gets the limit 901 and region
        // counters 10, 11 and so on, which over eight regions sum to 108; the second gets 902 and
        // a sum of 188.
        m->value = 900 + ++n;
        for (int r = 0; r < Fellowship::SStatistics::kRegions; ++r)
            m->statistics.groups[0][r] = n * 10 + static_cast<std::uint32_t>(r);
        // A large number in another group: a row that took its points from here would differ from
        // the region total.
        m->statistics.groups[1][0] = 5000;
        // Read only after the counters are set, because the total is the expected value for the
        // row.
        contribution[csn] = m->GetRegionTotal();
        limit[csn] = m->value;
        model->SetMemberIntroText(csn, ZXStringW(u"잘 부탁드립니다"));
    }
    // Shown again so that the rows are built from the values just put into the model.
    user->ShowFellowshipTab();
    PUserListTrans* list = panel->List(kFellowshipUserTab);
    EXPECT_EQ(list->ItemCount(), stored);
    EXPECT_EQ(tabs->GetCurSel(), kFellowshipUserTab);
    for (int i = 0; i < list->ItemCount(); ++i) {
        SUserListItem const& row = list->Items()[i]->user;
        SCOPED_TRACE(testing::Message() << "member " << row.userNo);
        // Tested with count first, because operator[] would insert a zero for an unknown user and
        // hide the mistake.
        ASSERT_TRUE(contribution.count(row.userNo));
        EXPECT_EQ(row.points, contribution[row.userNo]);
        EXPECT_EQ(row.worldTourRank, static_cast<std::int32_t>(contribution[row.userNo]));
        EXPECT_EQ(row.extraValue, limit[row.userNo]);
        EXPECT_EQ(row.extraFlag, 1u);
        EXPECT_EQ(row.profileText, u"잘 부탁드립니다");
    }
    // A user's record (41) refills the list only for a member of the own
    // fellowship, and leaves the record for the panes after it.
    const std::uint32_t member = list->Items()[0]->user.userNo;
    // Only the model changes here. The row keeps its old text until a refill, which is how the
    // next steps can tell whether one happened.
    model->SetMemberIntroText(member, ZXStringW(u"새 소개"));
    const auto deliver41 = [&](std::uint32_t userId) {
        ob2test::UserTeamInfo u;
        u.header = {userId, 7};
        u.profile.serial = userId;
        // The sample record is built with the feature switches now in force.
        ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, IsFeatureOn(36), IsFeatureOn(46), IsFeatureOn(52));
        CSendPacket hold;
        hold.Init(-1);
        hold.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
        CInPacket in(hold);
        // Takes the packet type off, so the panel gets the packet at the start of its body.
        in.ReadU16();
        const std::uint32_t at = in.GetReadPos();
        // A result of 0 and an unmoved read position let the next pane read the same packet from
        // the same place.
        EXPECT_EQ(panel->OnPacket(41, in), 0);
        EXPECT_EQ(in.GetReadPos(), at);
    };
    // This id is no member's. The new text is already in the model, so a wrong refill would show
    // at once.
    deliver41(987654);
    EXPECT_EQ(list->Items()[0]->user.profileText, u"잘 부탁드립니다") << "not a member: no refill";
    deliver41(member);
    // Looks for the member by id, since a refill need not keep the rows in their order.
    bool refreshed = false;
    for (int i = 0; i < list->ItemCount(); ++i)
        refreshed |= list->Items()[i]->user.userNo == member && list->Items()[i]->user.profileText == u"새 소개";
    EXPECT_TRUE(refreshed);
}

TEST_F(fellowshipusertrans_Screen, WithoutTheUserListsTheUserPanelIsAnEmptyContainer)
{
    // Must come before Open, as the panel is created with the screen.
    SetFellowshipUserPanelCreator(nullptr);
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* user = screen->GetChild<PFellowshipUserTransparent>(CFellowship::kUser);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Panel(), nullptr);
    // There is no panel to switch, and the call has to cope with that; getting past it is the
    // check.
    user->ShowFellowshipTab();
}
