// The formation full screen over stand-in screens: the room messages it
// keeps current (48 with its kinds, 52), and the way back after 44 from the
// co-op screen and from any other.
#include "client/screens/formation/formationpane.h"

#include "client/bridge/gamecontext.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/formation/managepane.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/login/option_test_support.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/lockplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/ui/common/screens.h"

namespace {

template <int N>
class CFormationStandIn : public CPartedPane {
public:
    CFormationStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};
using CCoopStandIn = CFormationStandIn<0>;
using CLeagueStandIn = CFormationStandIn<1>;
using CMultiStandIn = CFormationStandIn<2>;

class formation_FullScreen : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles());
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // Each pump call moves the test clock on by 125, so a slide advances without real time
        // passing.
        SetSlideFramePump([this] { clock.Advance(125); });
        SetCtrlEffectPlayer([](int) {});
        SetClientConnectionForTesting(&connection);
        SetFormationSendSink([](CPane*, CSendPacket const&, int, int) {});
        RegisterMainScreenSwitch(EMainScreen::Coop, &IsPaneOfClass<CCoopStandIn>, &MakeScreen<CCoopStandIn>);
        RegisterMainScreenSwitch(EMainScreen::LeaguePlay, &IsPaneOfClass<CLeagueStandIn>, &MakeScreen<CLeagueStandIn>);
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CMultiStandIn>, &MakeScreen<CMultiStandIn>);
        ctx = CGameContext::GetInstance();
        // The context is a singleton that outlives a test, so it is emptied here as well as in
        // TearDown.
        ctx->RemoveAllUsers();
    }
    // The hooks are process-wide. The slide pump captures this fixture and the connection is one
    // of its members, so both must be unhooked before the fixture is destroyed. The panes are
    // deleted before the region that was set up ahead of them.
    void TearDown() override
    {
        ctx->RemoveAllUsers();
        for (EMainScreen s : {EMainScreen::Coop, EMainScreen::LeaguePlay, EMainScreen::MultiPlay})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        SetFormationSendSink(nullptr);
        SetClientConnectionForTesting(nullptr);
        SetSlideFramePump(nullptr);
        SetCtrlEffectPlayer(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    // A null result is recorded as a failure but does not stop the test, so callers assert on the
    // pointer before using it.
    CTeamFormationPane* Open()
    {
        auto* screen = dynamic_cast<CTeamFormationPane*>(OpenTeamFormationScreen());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Calls the screen's OnPacket directly, bypassing the connection; the result is 1 when the
    // message was handled.
    int Send(CTeamFormationPane* screen, int id, std::vector<std::uint8_t> const& body)
    {
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        return screen->OnPacket(id, in);
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    TestClock clock;
    CAllMessagesConnection connection;
    CGameContext* ctx = nullptr;
};

// Builds a kind 2 body: the kind byte, then the serial with its lowest byte first. For 7 that is
// 2, 7, 0, 0, 0; for -1 the conversion to unsigned gives 2 and four bytes of 255.
std::vector<std::uint8_t> UserRemoval(std::int32_t usn)
{
    std::vector<std::uint8_t> b {2};
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(usn) >> (8 * i)));
    return b;
}

} // namespace

TEST_F(formation_FullScreen, RoomUsersAndReadyStates)
{
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    CTeamFormationPane* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->FindById<CTeamFormationMain>(SStaticID {1}), nullptr);
    // Kind 1: only the head of the record is read.
    EXPECT_EQ(Send(screen, kRoomUserUpdateMessage, {1, 5, 7, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0}), 1);
    // The body sent was kind 1, seat 5, user 7, team serial 11, league 3 and team 9, each field
    // after the seat taking four bytes.
    USERINFO* u = ctx->FindUser(7);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->slot, 5);
    EXPECT_EQ(u->csn, 11u);
    EXPECT_EQ(u->baseTeamId, 9);
    // Users under -1 and 0 are planted so that a removal wrongly acting on those serials would
    // show.
    ctx->AddUser(-1);
    ctx->AddUser(0);
    // A serial of 0 or below removes nobody.
    EXPECT_EQ(Send(screen, kRoomUserUpdateMessage, UserRemoval(0)), 1);
    EXPECT_EQ(Send(screen, kRoomUserUpdateMessage, UserRemoval(-1)), 1);
    EXPECT_NE(ctx->FindUser(0), nullptr);
    EXPECT_NE(ctx->FindUser(-1), nullptr);
    EXPECT_EQ(Send(screen, kRoomUserUpdateMessage, UserRemoval(7)), 1);
    EXPECT_EQ(ctx->FindUser(7), nullptr);
    // 52: the ready flag; an unknown user changes nothing.
    ctx->AddUser(8);
    EXPECT_EQ(Send(screen, kRoomReadyReply, {8, 0, 0, 0, 1}), 1);
    // The body was user 8 in four bytes, then a ready byte of 1.
    EXPECT_EQ(ctx->FindUser(8)->ready, 1);
    EXPECT_EQ(Send(screen, kRoomReadyReply, {9, 0, 0, 0, 1}), 1);
    // A short body is logged, not a crash.
    EXPECT_EQ(Send(screen, kRoomUserUpdateMessage, {1, 5, 7}), 1);
}

// Goes through three ways back: closed room over the league screen, closed room over the co-op
// screen, and open room over the co-op screen. Whether a planted user survives shows which branch
// was taken.
TEST_F(formation_FullScreen, LeavingAfterTheRoomClosed)
{
    CPane* league = SwitchToMainScreen(EMainScreen::LeaguePlay);
    CTeamFormationPane* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->RoomClosed());
    // An empty body is enough, because the screen sets its flag on the message type alone.
    Send(screen, kRoomLeaveReply, {});
    EXPECT_TRUE(screen->RoomClosed());
    // User 4 stays in the context through the first return and must be gone after the second.
    ctx->AddUser(4);
    // Not opened from the co-op screen: back to the league screen.
    EXPECT_EQ(screen->OnAppEvent2049(0), 1);
    EXPECT_TRUE(league->IsVisible());
    EXPECT_NE(ctx->FindUser(4), nullptr);

    // From the co-op screen: the room is emptied and the multi-play lobby
    // shows.
    SwitchToMainScreen(EMainScreen::Coop);
    screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->RoomClosed()); // the initial update cleared it
    Send(screen, kRoomLeaveReply, {});
    EXPECT_EQ(screen->OnAppEvent2049(0), 1);
    EXPECT_EQ(ctx->FindUser(4), nullptr);
    EXPECT_EQ(CountPanes<CMultiStandIn>(pm->GetRoot(), true), 1);

    // From the co-op screen without 44: back to it, the users kept.
    CPane* coop = SwitchToMainScreen(EMainScreen::Coop);
    screen = Open();
    // Added after Open, with no room-closed message sent, so the user should outlast the return.
    ctx->AddUser(5);
    screen->OnAppEvent2049(0);
    EXPECT_TRUE(coop->IsVisible());
    EXPECT_NE(ctx->FindUser(5), nullptr);
}

namespace {

// Gives the player the same code in every position slot, so it has one standing whichever slot is
// looked at: ePOS_LOCK for a kept player, ePOS_SUB for a substitute.
INSTANTPLAYER KeptTestPlayer(std::uint32_t id, std::int16_t code)
{
    INSTANTPLAYER p;
    p.PlayerId = id;
    for (std::int16_t& c : p.PositionCodes)
        c = code;
    p.Name = ZXStringW(u"보관선수");
    return p;
}

// A team holds its players twice, in a map by serial and in an order list. Both are filled so that
// lookups and listings agree.
void AddKeptTestPlayer(INSTANTTEAM& team, INSTANTPLAYER const& p)
{
    auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
    holder->value = p;
    team.Players.SetAt(static_cast<std::int32_t>(p.PlayerId), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
    team.Order.Add(static_cast<std::int32_t>(p.PlayerId));
}

// Returns the serials in row order, so the comparisons check the sequence as well as the contents.
std::vector<std::uint32_t> KeptIds(_PLockPlayerPane& locker)
{
    std::vector<std::uint32_t> ids;
    for (auto const& r : locker.List()->Items())
        ids.push_back(r->PlayerId);
    return ids;
}

} // namespace

TEST_F(formation_FullScreen, TheManagePaneKeepsTheKeptPlayersAndTheSkillsBesideTheDecks)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    AddKeptTestPlayer(*team, KeptTestPlayer(1, 0));
    AddKeptTestPlayer(*team, KeptTestPlayer(2, ePOS_LOCK));
    AddKeptTestPlayer(*team, KeptTestPlayer(3, ePOS_SUB));
    // Set before the screen opens, so that its lists have this team to fill from. Of the three
    // players only number 2 has the kept code.
    ctx->ownTeam = team;
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    CTeamFormationPane* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* main = screen->FindById<CTeamFormationMain>(SStaticID {1});
    ASSERT_NE(main, nullptr);
    auto* manage = main->GetChild<PManage>(13);
    ASSERT_NE(manage, nullptr);
    _PLockPlayerPane* locker = manage->Locker();
    ASSERT_NE(locker, nullptr);
    ASSERT_NE(locker->List(), nullptr);
    EXPECT_EQ(KeptIds(*locker), (std::vector<std::uint32_t> {2}));
    EXPECT_FALSE(locker->IsVisible()) << "the decks page shows first";
    // The screen's refresh takes a newly kept player into the page.
    for (std::int16_t& c : team->GetPlayer(3)->PositionCodes)
        c = ePOS_LOCK;
    // Changing the codes alone doesn't update the page; the refresh rebuilds the list, and player
    // 3 joins behind player 2.
    main->RefreshLists();
    EXPECT_EQ(KeptIds(*locker), (std::vector<std::uint32_t> {2, 3}));
    // A marked row loses its mark when the pointer leaves the list while
    // the screen has nobody selected.
    _PLockPlayerList* list = locker->List();
    list->SelectPlayer(3);
    // With the list at 2, 3, player 3 stands at index 1.
    ASSERT_EQ(list->GetCurSel(), 1);
    // The mark is dropped only under this condition, so it is checked before the pointer leaves.
    ASSERT_EQ(main->SelectedPlayer(), 0u);
    ZRef<CPaneID> name = CPaneID::Make({1, kLockName});
    list->OnChildMouseLeave(name.get(), 0);
    EXPECT_EQ(list->GetCurSel(), -1);
    // The context outlives the test, so the team is taken out again for the tests that follow.
    ctx->ownTeam = nullptr;
}

TEST_F(formation_FullScreen, ADoubleClickOnAListPlayerSelectsHimAloneAndTheFormationChangeHoldsTheScreen)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    AddKeptTestPlayer(*team, KeptTestPlayer(1, 0));
    AddKeptTestPlayer(*team, KeptTestPlayer(3, ePOS_SUB));
    AddKeptTestPlayer(*team, KeptTestPlayer(4, ePOS_SUB));
    // Starts on formation 1, so that the later change to 2 is a real one.
    team->TacticSets[0].formationId = 1;
    ctx->ownTeam = team;
    SwitchToMainScreen(EMainScreen::LeaguePlay);
    CTeamFormationPane* screen = Open();
    ASSERT_NE(screen, nullptr);
    auto* main = screen->FindById<CTeamFormationMain>(SStaticID {1});
    ASSERT_NE(main, nullptr);
    // The substitutes' second row: its marker's double click goes up the
    // pane tree to the screen.
    auto* row = main->FindById<CTeamFormationListItem>(SStaticID {7, 1, 1});
    ASSERT_NE(row, nullptr);
    // The substitutes are players 3 and 4 in the order added, so the second row, index 1, must
    // hold 4.
    ASSERT_EQ(row->PlayerId(), 4u);
    // The focus is put on a different player first; otherwise its clearing by the double click
    // could not be seen.
    main->SetFocusPlayer(3);
    ASSERT_EQ(main->FocusPlayer(), 3u);
    ASSERT_NE(row->GetPaneID(), nullptr);
    // Routed through the pane manager from the row's own id instead of calling the screen, so the
    // way up the tree is tested too.
    pm->RouteNotify(row->GetPaneID(), NK_DBL_CLICKED, nullptr, 0);
    EXPECT_EQ(main->SelectedPlayer(), 4u);
    EXPECT_EQ(main->FocusPlayer(), 0u) << "the field's focus is cleared";
    // A double click beside the rows leaves the selection.
    ZRef<CPaneID> elsewhere = CPaneID::Make({20});
    main->OnChildDblClicked(elsewhere.get(), 0);
    EXPECT_EQ(main->SelectedPlayer(), 4u);
    // Another formation: the screen takes no input until its reply.
    ASSERT_TRUE(main->IsEnabled());
    main->ChangeFormation(2);
    EXPECT_FALSE(main->IsEnabled());
    std::vector<std::uint8_t> reply {kTmSetFormation, 0, 0, 0, 0, 2, 0, 0, 0};
    CInPacket in = CInPacket::FromPayload(reply.data(), reply.size());
    // The send sink swallowed the request, so the reply is handed to the body by hand. It must
    // both enable the screen again and leave formation 2 in the team's first tactic set.
    main->OnPacket(kFormationEditReply, in);
    EXPECT_TRUE(main->IsEnabled());
    EXPECT_EQ(team->TacticSets[0].formationId, 2u);
    ctx->ownTeam = nullptr;
}
