// The bar of a user without a side: the step indicators, the blink of the
// last button in the second step, the recommended-teams dialog and the two
// commands it posts.
#include "client/screens/lobby/newteambar.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/timerman.h"

namespace {

class newteambar_Bar : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterDialogOpener(kTeamRecommendDialog, [this](SDialogRequest const&) { ++recommended; });
        ASSERT_NE(main->Init(), nullptr);
        host.league = true;
        host.teamId = 0;
        bar = PMainbarNewteam::GetInstance();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->LayoutLoaded());
    }
    void TearDown() override
    {
        RegisterDialogOpener(kTeamRecommendDialog, {});
        LobbySuite::TearDown();
    }
    int State(int child) { return bar->GetChild<CImgCtrl>(child)->GetState(); }
    bool Shown(int child) { return bar->GetChildByIndex(child)->IsVisible(); }
    bool Blinking() { return CTimerMan::GetInstance()->HasTimer(bar, kTimerNewTeamBlink); }
    static ZRef<CPaneID> Id(int child) { return CPaneID::Make({child}); }

    PMainbarNewteam* bar = nullptr;
    int recommended = 0;
};

TEST_F(newteambar_Bar, IsChild198OfTheRootUnderTheFullScreens)
{
    EXPECT_EQ(CPaneID::GetIndex(bar->GetPaneID(), -1), kNewTeamBarPaneId);
    int x, y;
    bar->GetPosOnRoot(x, y);
    EXPECT_EQ(y, kNewTeamBarY);
    EXPECT_EQ(PMainbarNewteam::GetInstance(), bar);
}

TEST_F(newteambar_Bar, ModesSetTheIndicatorsAndTheBlink)
{
    struct C {
        int mode;
        int one, two;
        bool action, blink;
    };
    // Mode 2 changes only the indicators: the button and the timer stay as
    // mode 1 left them.
    const C cases[] = {{1, 0, 1, true, true}, {2, 0, 0, true, true}, {0, 1, 0, false, false}, {2, 0, 0, false, false}};
    for (C const& c : cases) {
        bar->SetMode(c.mode);
        EXPECT_EQ(bar->Mode(), c.mode);
        EXPECT_EQ(State(kNewTeamStepOne), c.one) << c.mode;
        EXPECT_EQ(State(kNewTeamStepTwo), c.two) << c.mode;
        EXPECT_EQ(Shown(kNewTeamAction), c.action) << c.mode;
        EXPECT_EQ(Blinking(), c.blink) << c.mode;
    }
}

TEST_F(newteambar_Bar, HoverStopsTheBlinkAndLeavingPlaysItAtOnce)
{
    bar->SetMode(1);
    EXPECT_EQ(bar->Blinks(), 1) << "mode 1 plays the animation once at once";
    bar->OnTimer(kTimerNewTeamBlink, 0);
    EXPECT_EQ(bar->Blinks(), 2);
    bar->OnChildMouseEnter(Id(kNewTeamAction), 0);
    EXPECT_FALSE(Blinking());
    bar->OnChildMouseEnter(Id(kNewTeamMove), 0);
    bar->OnChildMouseLeave(Id(kNewTeamMove), 0);
    EXPECT_FALSE(Blinking()) << "only the last button's pointer counts";
    EXPECT_EQ(bar->Blinks(), 2);
    bar->OnChildMouseLeave(Id(kNewTeamAction), 0);
    EXPECT_EQ(bar->Blinks(), 3);
    EXPECT_TRUE(Blinking());
    CTimerMan::TimerElem* t = CTimerMan::GetInstance()->AddTimer(bar, kTimerNewTeamBlink, 0, 0);
    EXPECT_EQ(t->period, kNewTeamBlinkMs);
    EXPECT_EQ(kNewTeamBlinkMs, 2000);
}

TEST_F(newteambar_Bar, TheRecommendedTeamsOpenWithoutASideAndOnTheButton)
{
    EXPECT_EQ(recommended, 1) << "the first showing, no side yet";
    bar->OnChildBtnClicked(Id(kNewTeamRecommend), 0);
    EXPECT_EQ(recommended, 2);
    PMainbarNewteam::Destroy();
    host.teamId = 20;
    bar = PMainbarNewteam::GetInstance();
    EXPECT_EQ(recommended, 2) << "a side already: no recommendation";
    host.league = false;
    PMainbarNewteam::Destroy();
    bar = PMainbarNewteam::GetInstance();
    EXPECT_EQ(recommended, 3) << "no league context";
}

class CCommandScreen : public CPartedPane {
public:
    int OnAppEvent2049(std::uint32_t) override { return ++moves, 1; }
    int OnAppEvent2050(std::uint32_t) override { return ++actions, 1; }
    int moves = 0, actions = 0;
};

TEST_F(newteambar_Bar, TheButtonsPostTheCommandsToTheFullScreen)
{
    // The commands go through the pane manager to the tree's panes.
    ZRef<CCommandScreen> screen = new CCommandScreen();
    ASSERT_TRUE(screen->Create(CPaneMan::PublishedRoot(), PANERECT {0, 0, 10, 10}, 1, 77, 0));
    bar->OnChildBtnClicked(Id(kNewTeamMove), 0);
    bar->OnChildBtnClicked(Id(kNewTeamAction), 0);
    bar->OnChildBtnClicked(Id(kNewTeamAction), 0);
    EXPECT_EQ(screen->moves, 1);
    EXPECT_EQ(screen->actions, 2);
    screen->Close();
}

}  // namespace
