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

#include <gtest/gtest.h>

namespace {

class fellowshipusertrans_Screen : public FellowshipSuite {
protected:
    void SetUp() override
    {
        FellowshipSuite::SetUp();
        RegisterUserLists();
    }
    void TearDown() override
    {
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
        CInPacket in = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
        CFellowshipClient* model = CFellowshipClient::GetInstance();
        struct Ui : CFellowshipClient::SReplyUi {
            void ShowMessage(const std::u16string&) override {}
        } ui;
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
    EXPECT_NE(tabs->GetCurSel(), kFellowshipUserTab);

    Answer(screen, ob2test::MakeFellowshipSeasonInfo());
    Answer(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    ASSERT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    EXPECT_EQ(tabs->GetCurSel(), kFellowshipUserTab);
    EXPECT_TRUE(panel->List(kFellowshipUserTab)->IsVisible()) << "the fellowship tab's list shows";
    EXPECT_FALSE(panel->List(0)->IsVisible());

    // The members' records (41) fill the list, one row per member known.
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    const Fellowship::Team* team = model->MyTeam();
    ASSERT_NE(team, nullptr);
    int stored = 0;
    for (const auto& e : team->members) {
        SUserInfoResult record;
        record.profile.SetU32(SUserBaseInfo::kUserIdAt, static_cast<std::uint32_t>(e.key));
        stored += model->StoreMemberInfo(record) ? 1 : 0;
    }
    ASSERT_GE(stored, 2);
    user->ShowFellowshipTab();
    EXPECT_EQ(panel->List(kFellowshipUserTab)->ItemCount(), stored);
    EXPECT_EQ(tabs->GetCurSel(), kFellowshipUserTab);
}

TEST_F(fellowshipusertrans_Screen, WithoutTheUserListsTheUserPanelIsAnEmptyContainer)
{
    SetFellowshipUserPanelCreator(nullptr);
    CFellowship* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* user = screen->GetChild<PFellowshipUserTransparent>(CFellowship::kUser);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Panel(), nullptr);
    user->ShowFellowshipTab();
}
