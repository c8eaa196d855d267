// The co-op notice of team management on its sample layout: as the layout
// has it outside co-op play, the members' and the owner's looks with the
// owner's texts 20 px lower, and the countdown's seconds.
#include "client/screens/rooms/coopnotice.h"

#include "client/bridge/gamecontext.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

// Checks the notice alone, the countdown's arithmetic alone, and then both joined in the team
// management pane. The fixture's Open sets the match and room kind, the host and the local serial
// in the shared game context before it creates the notice, since the notice reads them as it is
// set up. TearDown sets them again so that a later test doesn't start inside a co-op match. The
// last test drives time by hand: it gives the pane a clock that reads one variable, moves that and
// calls OnTimer itself.
std::uint32_t g_noticeNow = 50000;
std::uint32_t NoticeClock() { return g_noticeNow; }

class CoopNotice : public LobbySuite {
protected:
    void TearDown() override
    {
        if (notice)
            notice->Close();
        notice = nullptr;
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.gameType = 9;
        ctx.roomKind = 8;
        ctx.hostUsn = 0;
        ctx.SetLocalUsn(0);
        LobbySuite::TearDown();
    }
    void Open(bool coop, std::uint32_t host)
    {
        CGameContext& ctx = *CGameContext::GetInstance();
        // The tests take the pair 6 and 6 as a co-op match and 9 and 8 as one outside co-op play.
        ctx.gameType = coop ? 6 : 9;
        ctx.roomKind = coop ? 6 : 8;
        ctx.hostUsn = host;
        ctx.SetLocalUsn(1001);
        notice = new CTeamManageCoopNotice();
        ASSERT_TRUE(notice->Create());
    }
    int Top(int child) { return notice->GetChildByIndex(child)->GetRect().top; }
    bool Shown(int child) { return notice->GetChildByIndex(child)->IsVisible(); }
    ZRef<CTeamManageCoopNotice> notice;
};

} // namespace

TEST_F(CoopNotice, OwnerAndMembers)
{
    // The local serial is 1001, so this player is the owner, and still the members' picture shows,
    // because the owner test isn't reached outside co-op play. The tops read here are the base for
    // both co-op cases below.
    Open(false, 1001);
    const PANERECT layout = notice->GetRect();
    const int tops[3] = {Top(2), Top(3), Top(4)};
    EXPECT_TRUE(Shown(CTeamManageCoopNotice::kMemberImage)) << "outside co-op play as the layout has it";
    EXPECT_FALSE(Shown(CTeamManageCoopNotice::kOwnerImage));
    EXPECT_EQ(notice->GetRect().left, layout.left);
    notice->Close();

    Open(true, 2002);
    EXPECT_EQ(notice->GetRect().left, kCoopNoticeX);
    EXPECT_EQ(notice->GetRect().top, kCoopNoticeY);
    EXPECT_TRUE(Shown(CTeamManageCoopNotice::kMemberImage));
    EXPECT_FALSE(Shown(CTeamManageCoopNotice::kOwnerImage));
    EXPECT_TRUE(Shown(CTeamManageCoopNotice::kMemberText));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Top(2 + i), tops[i]) << "a member's texts where the layout has them";
    notice->Close();

    Open(true, 1001);
    EXPECT_FALSE(Shown(CTeamManageCoopNotice::kMemberImage));
    EXPECT_TRUE(Shown(CTeamManageCoopNotice::kOwnerImage));
    EXPECT_FALSE(Shown(CTeamManageCoopNotice::kMemberText));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Top(2 + i), tops[i] + 20) << "the owner's texts 20 px lower";
    // Again: from the layout's places, not 20 more.
    notice->InitialUpdateAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Top(2 + i), tops[i] + 20);
    notice->SetSecondsLeft(37);
    auto* seconds = dynamic_cast<CTxtCtrl*>(notice->GetChildByIndex(CTeamManageCoopNotice::kSeconds));
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->GetText(), u"37");
}

TEST(CoopNoticeRules, TheCountdownTellsEverySecondLeft)
{
    CTeamMgmtCountdown c;
    c.Start(1000);
    std::vector<int> left;
    // Seconds are rounded up: at 1999 there are 59001 ms left, still told as 60, and at 31500 the
    // 29.5 s left are told as 30.
    for (std::uint32_t now : {1000u, 1999u, 2000u, 31500u, 61000u})
        left.push_back(c.Tick(now).left);
    EXPECT_EQ(left, (std::vector<int> {60, 60, 59, 30, 0}));
    EXPECT_EQ(c.Tick(62000).left, -1) << "not running once over";
}

// In a co-op match the room's team management carries the notice, which
// follows the countdown second by second.
TEST_F(CoopNotice, TheRoomsTeamManagementFeedsItTheSecondsLeft)
{
    SetHeadlessBoxAnswering(true);
    // Set before the pane exists, so its countdown runs on the test's time from the start. The
    // setting isn't tied to the pane, hence the reset at the end.
    CRoomTeamMgmtPane::SetClock(&NoticeClock);
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveAllUsers();
    ctx.SetLocalUsn(1001);
    ctx.hostUsn = 1001;
    ctx.gameType = 6;
    ctx.roomKind = 6;
    USERINFO& me = ctx.AddUser(1001);
    me.slot = 0;
    me.csn = 5001;
    ZRef<TTeamMgmtPaneTemp<CWaitingRoomPane>> screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
    ASSERT_TRUE(screen->Create(0));
    screen->Show(1, 0);
    screen->OnInitialUpdate();
    CTeamManageCoopNotice* shown = screen->GetNthDescendant<CTeamManageCoopNotice>(0, false);
    ASSERT_NE(shown, nullptr);
    auto* seconds = dynamic_cast<CTxtCtrl*>(shown->GetChildByIndex(CTeamManageCoopNotice::kSeconds));
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(seconds->GetText(), u"60");
    EXPECT_TRUE(shown->GetChildByIndex(CTeamManageCoopNotice::kOwnerImage)->IsVisible());
    // The steps add up to 7500 ms, which leaves 52.5 s, rounded up to 53.
    for (std::uint32_t step : {1000u, 1500u, 5000u}) {
        g_noticeNow += step;
        screen->OnTimer(kTeamMgmtCountdownTimer, 0);
    }
    EXPECT_EQ(seconds->GetText(), u"53") << "7.5 s gone";
    screen->Close();
    screen = nullptr;
    CRoomTeamMgmtPane::SetClock(nullptr);
    ctx.RemoveAllUsers();
}
