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
