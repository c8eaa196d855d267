// The club screen on its sample layout: the club server request when it
// opens, the way back by the remembered lobby (every value but 1 is league
// play), the channel move with the club server feature, leaving while the
// club service is off, and the club server's refusal.
#include "client/screens/club/clubscreen.h"

#include "client/core/app/options.h"
#include "client/screens/club/clublobby_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"

namespace {

template <int N>
class CClubStandIn : public CPartedPane {
public:
    CClubStandIn() : CPartedPane(u"xml\\_club_unreg_popup.xml") {}
};
// A main bar that counts its refreshes.
class CBarStandIn : public CInrCtrl {
public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

template <class T>
CPane* MakeClubStandIn()
{
    ZRef<T> p = new T();
    return p->Create(0) ? p.get() : nullptr;
}

class club_Screen : public club_Lobby {
protected:
    void SetUp() override
    {
        club_Lobby::SetUp();
        RegisterClubLobbyScreen();
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CClubStandIn<0>>,
                                 &MakeClubStandIn<CClubStandIn<0>>);
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CClubStandIn<1>>,
                                 &MakeClubStandIn<CClubStandIn<1>>);
        ClubLobbyServices().returnByChannel = [this](CPane* screen) { channelMoves.push_back(screen); };
        model.SetChatOn(1);
        JoinClub(3);
    }
    void TearDown() override
    {
        for (EMainScreen s : {EMainScreen::MultiPlay, EMainScreen::LeaguePlay, EMainScreen::Club})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        CDynOptions::GetInstance()->playMode = 0;
        club_Lobby::TearDown();
    }
    CClubPane* OpenScreen() { return dynamic_cast<CClubPane*>(SwitchToClub()); }
    static bool OnLeaguePlay() { return IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()); }
    static bool OnMultiPlay() { return IsMainScreenOf(EMainScreen::MultiPlay, GetMainScreen()); }
    void Deliver286(std::uint32_t value, CPane* to)
    {
        CSendPacket p(kClubServerConnectMessage);
        p.WriteU32(value);
        CInPacket in(p);
        in.ReadU16();
        pm->DispatchPacket(kClubServerConnectMessage, in, to);
    }
    std::vector<CPane*> channelMoves;
};

} // namespace

TEST_F(club_Screen, OpeningAsksTheClubServerOnlyWithItsFeature)
{
    features.erase(27);
    CClubPane* pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Count(kClubScreenOpenedMessage), 0);
    EXPECT_NE(pane->GetChildByIndex(1), nullptr) << "the club lobby";
    pane->Close();

    features.insert(27);
    pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(Count(kClubScreenOpenedMessage), 1);
    EXPECT_EQ(Last(kClubScreenOpenedMessage), std::vector<std::uint8_t>({1}));
}

TEST_F(club_Screen, LeavingGoesToTheRememberedLobbyAndEveryOtherValueIsLeaguePlay)
{
    features.erase(27);
    struct Case {
        std::uint32_t playMode;
        bool multiPlay;
    } const cases[] = {{1, true}, {0, false}, {2, false}, {7, false}};
    for (const Case& c : cases) {
        CClubPane* pane = OpenScreen();
        ASSERT_NE(pane, nullptr);
        CDynOptions::GetInstance()->playMode = c.playMode;
        EXPECT_EQ(pane->OnAppEvent2049(0), 1);
        EXPECT_EQ(OnMultiPlay(), c.multiPlay) << c.playMode;
        EXPECT_EQ(OnLeaguePlay(), !c.multiPlay) << c.playMode;
    }
    EXPECT_TRUE(channelMoves.empty());

    // With the club server feature the way back is the channel move, from
    // this screen.
    features.insert(27);
    CClubPane* pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->OnAppEvent2049(0), 1);
    ASSERT_EQ(channelMoves.size(), 1u);
    EXPECT_EQ(channelMoves[0], pane);
    EXPECT_EQ(GetMainScreen(), pane) << "the move decides where the user goes";
}

TEST_F(club_Screen, TheClubServiceOffLeavesOnTheNextRefresh)
{
    features.erase(27);
    CClubPane* pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    pane->UpdateAll();
    EXPECT_EQ(GetMainScreen(), pane);
    model.SetChatOn(0);
    pane->OnUpdate();
    EXPECT_TRUE(OnLeaguePlay());

    model.SetChatOn(1);
    features.erase(kClubServiceFeature);
    pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    pane->OnUpdate();
    EXPECT_TRUE(OnLeaguePlay()) << "clubs switched off";
}

TEST_F(club_Screen, TheClubServersRefusalTellsAndGoesBack)
{
    CClubPane* pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    Deliver286(1, pane);
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(channelMoves.empty());
    Deliver286(0, pane);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], u"클럽 서버에 연결 할 수 없습니다.");
    EXPECT_EQ(channelMoves.size(), 1u) << "the club server feature: back through the move";

    features.erase(27);
    CDynOptions::GetInstance()->playMode = 1;
    Deliver286(0, pane);
    EXPECT_TRUE(OnMultiPlay());
}

// Message 325 through the connection's handler: my club's tour record
// refreshes the club screen while it is the main screen (here the refresh
// finds the club service off and leaves); another club's changes nothing.
TEST_F(club_Screen, MyClubsTourRoomRecordRefreshesTheClubScreen)
{
    features.erase(27);
    CClubPane* pane = OpenScreen();
    ASSERT_NE(pane, nullptr);
    model.SetChatOn(0);
    auto deliver325 = [](std::uint32_t club, std::uint32_t league) {
        CSendPacket p(kClubLeagueTourRoomsMessage);
        p.WriteU32(club);
        p.WriteU8(0);
        p.WriteU32(league);
        for (int i = 0; i < 1 + 4 + 4; ++i)
            p.WriteU32(0);
        p.WriteU8(0);
        p.WriteString(u"", 0);
        p.WriteU32(0);
        for (int i = 0; i < 8 + 2; ++i)
            p.WriteU32(0);
        CInPacket in(p);
        in.ReadU16();
        EXPECT_EQ(OnClubLeagueTourRooms(in), 0);
        EXPECT_EQ(in.GetRemaining(), 0u) << "the whole record read";
    };
    deliver325(kMyClub + 1, 70);
    EXPECT_EQ(GetMainScreen(), pane);
    EXPECT_NE(model.Room().CurrentLeague(), 70);
    deliver325(kMyClub, 71);
    EXPECT_EQ(model.Room().CurrentLeague(), 71);
    EXPECT_TRUE(OnLeaguePlay()) << "the club screen was refreshed";
}

// The club messages' main bar refresh reaches the lobby's main bar under the
// root: leaving the club (294 with no error) refreshes it, a refusal does
// not.
TEST_F(club_Screen, LeavingTheClubRefreshesTheMainBar)
{
    ZRef<CBarStandIn> bar = new CBarStandIn();
    ASSERT_TRUE(bar->Create(pm->GetRoot(), {0, 700, 1024, 768}, 0, -1, 0));
    SetPaneClassTest(EPaneClass::MainBar, &IsPaneOfClass<CBarStandIn>);
    auto deliver294 = [](const std::u16string& error) {
        CSendPacket p(kClubLeaveResultMessage);
        PutString(p, error);
        CInPacket in(p);
        in.ReadU16();
        OnClubLeaveResult(in);
    };
    deliver294(u"not now");
    EXPECT_EQ(bar->updates, 0);
    EXPECT_TRUE(model.HasClub());
    deliver294(u"");
    EXPECT_EQ(bar->updates, 1);
    EXPECT_FALSE(model.HasClub());
    SetPaneClassTest(EPaneClass::MainBar, nullptr);
    bar->Close();
}
