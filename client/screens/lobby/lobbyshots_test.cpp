// The lobby's dialogs and the make-team screen drawn with the sample
// pictures, each shown in the test's window for a few seconds for a screen
// grab. Runs only when OB2_LOBBY_SHOTS is set (under an X server, whose
// DISPLAY the window then goes to).
#include "client/screens/rooms/connecting.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/makeroom.h"
#include "client/screens/rooms/matchinvite.h"
#include "client/screens/lobby/matchsimulation.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/screens/lobby/infopane.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/screens/rooms/roominvite.h"
#include "client/screens/maketeam/maketeam.h"
#include "client/screens/maketeam/maketeammap.h"
#include "client/screens/league/superleague.h"
#include "client/screens/trade/playerexchange.h"
#include "client/screens/lobby/lpenvelope.h"
#include "client/screens/items/exptrans.h"
#include "client/ui/common/ringpopup.h"
#include "client/ui/notice/collectword.h"
#include "client/ui/notice/levelupreward.h"
#include "client/ui/notice/noticeitems.h"
#include "client/ui/notice/noticepanes.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/rooms/matchentry_test_support.h"
#include "client/screens/rooms/matchentrypanes.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/parts/playerinfodetail.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/trade/tradepane.h"
#include "client/screens/quests/tutorial.h"
#include "client/screens/worldcup/ultimatematch.h"
#include "client/screens/coop/userinfocoop.h"
#include "client/screens/decks/userinfodeck.h"
#include "client/screens/worldtour/userinfoworldtour.h"
#include "client/screens/worldtour/worldtour_test_support.h"
#include "client/screens/decks/deck_test_support.h"
#include "client/data/managers/session.h"
#include "client/screens/rooms/waitingroom.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "client/screens/fellowship/fellowship.h"
#include "client/data/managers/fellowshipclient.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include "client/data/managers/names.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/panes/cursorhost.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/listctrl.h"
#include "client/screens/lobby/bigspeaker.h"
#include "client/screens/lobby/friendrequest.h"
#include "client/screens/lobby/profilesetting.h"
#include "client/screens/items/randomlp.h"
#include "platform/base/threads.h"

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <tuple>

namespace {

// A sample picture's BMP source, which the pack builder converts.
std::string SampleImage(std::filesystem::path const& bmp)
{
    // Binary mode keeps the BMP's bytes as they stand, since any newline translation would damage
    // the picture. A file that cannot be opened gives an empty string here rather than an error.
    std::ifstream in(bmp, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A named array with static storage, because a string literal cannot itself be a template argument
// of TGrabSuite.
constexpr char kLobbyShotsVariable[] = "OB2_LOBBY_SHOTS";
// The fixture behind the screen grabs. Each test gets its own instance, so the region, root pane,
// lobby host and connection are built anew for each picture. SetUp hands out pointers to members
// of this object, and TearDown has to take them back before the object goes.
class lobbyshots_Screens : public TGrabSuite<kLobbyShotsVariable> {
protected:
    // The order matters: the skip test first, then the pack's files, the text region, the root
    // pane, and last the host and connection that screens may ask for. A fatal failure in here
    // keeps the test body from running, but TearDown still follows.
    void SetUp() override
    {
        // Skipping leaves SetUp at once with pm and main still null and no region, and the test
        // framework still calls TearDown. TearDown therefore has to work on a fixture that was
        // never filled.
        if (!std::getenv("OB2_LOBBY_SHOTS"))
            GTEST_SKIP() << "OB2_LOBBY_SHOTS not set";
        // The map goes from path in the pack to file content. The loops below assign with
        // operator[], so a sample file replaces a test dialog's file of the same path.
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
            if (e.path().extension() == ".xml")
                files["xml/" + e.path().filename().string()] = ReadSampleLayout(e.path().filename().string().c_str());
        // This folder is taken whole, without the extension filter used for the layouts and for
        // the picture folders below. A missing folder makes directory_iterator throw, which shows
        // up as a test failure.
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/sample"))
            files["img/sample/" + e.path().filename().string()] = SampleImage(e.path());
        // The folder name goes into the key as written, nested part included, so a picture x.bmp
        // in "career_lobby/new" becomes "img/career_lobby/new/x.bmp". A screen whose pictures lie
        // in a further folder needs that folder added here.
        for (char const* folder : {"lobby", "waitingroom", "common", "result", "career_lobby/new", "deck", "worldtour",
                                   "teammanagement", "teammanagement/new", "fellowship", "quest/badge", "teamselect",
                                   "teamselect/superleague", "worldcup/common", "career_lobby/cup"})
            for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder))
                if (e.path().extension() == ".bmp")
                    files[std::string("img/") + folder + "/" + e.path().filename().string()] = SampleImage(e.path());
        // The region is made before the pane manager is first asked for and is released last in
        // TearDown, so the panes live entirely within its lifetime.
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        main = new CMainPane();
        ASSERT_TRUE(pm->CreateRoot(main));
        // The host and the connection are passed by address and stay owned by the fixture. Tests
        // change the host's fields directly, such as ms, managers or teamId, and the screens see
        // the change through this pointer.
        SetLobbyHost(&host);
        SetClientConnectionForTesting(&connection);
        // Several tests switch the answering of boxes on and do not switch it off again. Setting
        // it here gives the next test the same starting state whatever ran before it.
        SetHeadlessBoxAnswering(false);
        ShowWindow(s_device->window, SW_SHOW);
    }
    // Undoes SetUp in reverse: the outside pointers to fixture members first, then the root and
    // the pane singletons, then the region they were drawing with.
    void TearDown() override
    {
        SetLobbyHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        // The fixture's own reference to the root is dropped before the singletons are deleted, so
        // it does not keep the root pane alive past its manager.
        main = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    // With OB2_SHOT_DIR set, the window's picture is kept there as NAME.
    void Grab(char const* name)
    {
        // The frame is rendered first so that the window shows the present state of the panes, not
        // that of the last Hold. Without OB2_SHOT_DIR this is all the method does.
        COBGraph::Instance()->Render();
        if (char const* dir = std::getenv("OB2_SHOT_DIR")) {
            // The command captures the root window of the X display, so whatever else is visible
            // on that display is in the picture too. The quotes let the folder's path hold spaces.
            // A nonzero exit status, as when the import tool is not installed, fails the test
            // without stopping it.
            const std::string command = std::string("import -window root '") + dir + "/" + name + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
    // Keeps the window on show for at least ms milliseconds, drawing a frame about every 50. 3000
    // gives 60 passes; a time that is no multiple of 50 is rounded up, so 120 gives three passes
    // and 150 ms. The time spent rendering comes on top.
    void Hold(int ms)
    {
        // The counter is static, so it runs on through the tests of one process. The printed
        // number tells someone watching the log which picture in the sequence is on show.
        static int shown = 0;
        std::fprintf(stderr, "[lobbyshots] showing %d\n", ++shown);
        for (int t = 0; t < ms; t += 50) {
            COBGraph::Instance()->Render();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The room's team management screen of the local user (seat 0) and,
    // with `opponent`, of a second user in seat 5; boxes answer OK.
    ZRef<CRoomTeamMgmtPane> OpenRoomTeamMgmt(bool opponent)
    {
        // The responder set here stays in force after the method returns, so the tests that call
        // it put it back to null at their end.
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
        CGameContext& ctx = *CGameContext::GetInstance();
        // Users left in the shared game context by an earlier test would turn up in the seats, so
        // the list is emptied before the local user is named and added.
        ctx.RemoveAllUsers();
        ctx.SetLocalUsn(1001);
        USERINFO& me = ctx.AddUser(1001);
        // The local user's fields are filled before the second AddUser, so the reference is not
        // used again after another user has gone into the container.
        me.slot = 0;
        me.name = ZXString<char16_t>(u"박감독");
        if (opponent) {
            USERINFO& other = ctx.AddUser(2002);
            other.slot = 5;
            other.name = ZXString<char16_t>(u"이감독");
        }
        // Create, Show and OnInitialUpdate are called by hand in that order. If Create fails the
        // caller gets null, which the tests check with an assertion before they touch the screen.
        // The sides have no teams yet; callers hand them over with SetSideTeam.
        ZRef<CRoomTeamMgmtPane> screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
        if (!screen->Create(0))
            return nullptr;
        screen->Show(1, 0);
        screen->OnInitialUpdate();
        return screen;
    }
    // A side's team of named players at their codes, ids from 1.
    static SUserTeamRecord ShotTeam(std::initializer_list<std::pair<char16_t const*, std::uint16_t>> rows)
    {
        // Player ids come from the order of the rows, so the third row is always player 3. Tests
        // use these ids for takers, markers and selection, and reordering the rows changes whom
        // they mean. Both sides count from 1, so an id names a player only together with his side.
        SUserTeamRecord t;
        std::uint32_t id = 1;
        for (auto [name, code] : rows) {
            OBMMPlayer p;
            p.playerId = id++;
            p.displayName = ZXStringW(name);
            // Just the first entry of positions is set. The code goes in unchanged, while the
            // preferred position below takes 12 for codes from 32 up: code 20 gives 20 and 20,
            // code 33 gives 33 and 12.
            p.positions[0] = code;
            // The natural position picks the item's line look.
            p.baseStats.preferredPosition = code < 32 ? code : 12;
            p.status.condition = 3;
            t.players.AddTail(p);
        }
        return t;
    }

    // Held by pointer so that SetUp can build it once the files are gathered and TearDown can end
    // it at a chosen moment, instead of both being tied to the fixture's own construction and
    // destruction.
    std::unique_ptr<TextTestRegion> region;
    // The pane manager singleton, borrowed and not owned. It stays null when the suite is skipped.
    CPaneMan* pm = nullptr;
    ZRef<CMainPane> main;
    CTestLobbyHost host;
    CAllMessagesConnection connection;
};

// Walks through the room, invitation, make-team and small lobby dialogs in one run, closing most
// of them before the next so that they do not cover each other. The ring popup at the end stays
// open over its dialog until TearDown.
TEST_F(lobbyshots_Screens, ShownInTheWindowForAScreenGrab)
{
    SMakeRoomSettings room;
    room.title = u"한판? 가시죠~";
    ZRef<CMakeRoomDialog> d = new CMakeRoomDialog(&room, 0);
    ASSERT_TRUE(d->Create());
    d->FriendsCheck()->SetCheck(1, 1);
    // The slide is driven by hand: the host's clock goes forward 10 ms, then the timer handler
    // runs and sees the later time. The limit of 60 rounds, 600 ms on that clock, keeps the test
    // from hanging if the panel does not come to rest.
    for (int i = 0; i < 60 && d->Sliding(); ++i) {
        host.ms += 10;
        d->OnTimer(kInvitePanelSlideTimer, 0);
    }
    GrabRoot("makeroom_invite.png");
    Hold(3000);
    d->Close();

    SMakeRoomSettings coop;
    coop.coop = 1;
    coop.title = u"협동 리그";
    // Assigning the new dialog releases the reference to the first one, which is already closed by
    // then. This time the friends check is left alone, so the picture shows the dialog as it opens
    // for a co-op room.
    d = new CMakeRoomDialog(&coop, 0);
    ASSERT_TRUE(d->Create());
    for (int i = 0; i < 60 && d->Sliding(); ++i) {
        host.ms += 10;
        d->OnTimer(kInvitePanelSlideTimer, 0);
    }
    Hold(3000);
    d->Close();

    // The room's invitation popup of a double-play room, one friend picked.
    SRoomInviteSetup invite;
    invite.capacity = 4;
    ZRef<CRoomInvite> popup = new CRoomInvite(CPaneMan::PublishedRoot(), invite);
    ASSERT_TRUE(popup->Create());
    // Five friends: four rows and the scroll controls, the first picked.
    std::vector<SInviteCandidate> friends;
    for (char16_t const* name : {u"김감독", u"이감독", u"최감독", u"정감독", u"한감독"}) {
        SInviteCandidate f;
        // The size is read before the push, so it serves as the row's index: the five friends get
        // usn 501 to 505, csn 4501 to 4505, levels 3 to 7 and values 1180 to 1240. Distinct
        // numbers make a mixed-up row visible.
        f.usn = 501 + static_cast<std::uint32_t>(friends.size());
        f.csn = f.usn + 4000;
        f.name = name;
        f.level = 3 + static_cast<std::int32_t>(friends.size());
        f.value = 1180 + 15 * static_cast<std::uint32_t>(friends.size());
        friends.push_back(f);
    }
    // The rows have to be in place before a pick, because TogglePick names its friend by tab and
    // row index.
    popup->Panel()->SetTabRows(0, friends);
    popup->Panel()->TogglePick(0, 0);
    Hold(3000);
    popup->Close();

    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    // The data is a local of the test, so it is destroyed before TearDown runs. The make-team
    // screen that shows it is closed earlier in the body.
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBLeague league;
    league.name = ZXStringW(u"테스트 리그");
    for (std::int32_t t : {20, 21})
        league.teams.Add(t);
    data->m_leagues.SetAt(1, league);
    OBTeam team;
    team.name = ZXStringW(u"서울 FC");
    for (int i = 0; i < 3; ++i) {
        // The squad holds player ids, and the same numbers are the keys under which the players
        // are stored a few lines below. Both must agree, or the team lists players that the data
        // does not have.
        team.squad.Add(101 + i);
        OBPlayer p;
        p.firstName = ZXStringW(u"민수");
        p.lastName = ZXStringW(i == 0 ? u"김" : i == 1 ? u"이" : u"박");
        OBPlayerVarAttrAndPosition b {};
        // The first player gets position 0 and the other two 12, so the squad has more than one
        // kind of position to draw.
        b.position = static_cast<std::int16_t>(i == 0 ? 0 : 12);
        for (auto& a : b.block.attr)
            a = 60;
        // A player's values are stored per team, and the key 20 is the number under which his team
        // is stored. Under another number the team's view of him would find no block.
        p.blocks.SetAt(20, b);
        data->m_players.SetAt(101 + i, p);
    }
    data->m_teams.SetAt(20, team);
    // The second team has a name and no squad, so the list has a second row next to the one that
    // is chosen.
    OBTeam other;
    other.name = ZXStringW(u"부산 FC");
    data->m_teams.SetAt(21, other);
    data->m_leaguePoints.push_back({1, 0});
    ZRef<CMakeTeamPane> mt = new CMakeTeamPane();
    ASSERT_TRUE(mt->Create(1));
    mt->ChooseTeamRow(0);
    Hold(3000);
    Grab("maketeam.png");

    ZRef<CConnectingDialog> c = new CConnectingDialog(pm->GetRoot());
    ASSERT_TRUE(c->Create());
    // The dialog's update is called three times by hand before the picture, so it is shown a few
    // steps on rather than as freshly created. The make-team screen stays open underneath until
    // both are closed.
    c->OnUpdate();
    c->OnUpdate();
    c->OnUpdate();
    Hold(3000);
    c->Close();
    mt->Close();

    // Five letters go with five numbers, one of them zero, so the picture includes a letter with
    // nothing behind it.
    ASSERT_TRUE(OpenCollectWordDialog(2, u"가나다라마", {3, 0, 1, 2, 5}, u"가나 다라마"));
    Hold(3000);

    // The manager names go into the host before the dialog is created, so they are already there
    // when it first asks for them.
    host.managers = {u"박감독", u"김감독", u"이감독"};
    ZRef<CLpEnvelopeDialog> lp = new CLpEnvelopeDialog();
    ASSERT_TRUE(lp->Create());
    lp->GetChild<CEditCtrl>(kLpAmount)->SetText(u"500000", 0);
    Hold(3000);
    lp->Close();

    std::vector<STierItemList::STierItem> offer(3);
    CLevelUpRewardSelectCandidatePopup* level = ShowLevelUpRewardChoice(offer);
    ASSERT_TRUE(level);
    Hold(3000);
    level->Close();

    ZRef<CExpTransformationDlg> exp = new CExpTransformationDlg(101, 37, u"이 선수의 경험치를 옮기시겠습니까?");
    ASSERT_TRUE(exp->Create());
    std::vector<SPopupMenuData> commands(3);
    // The label is chosen by index, so command 0 is the player information, 1 the release and 2
    // the lock. Index and command number are kept equal.
    for (int i = 0; i < 3; ++i) {
        commands[static_cast<std::size_t>(i)].command = i;
        commands[static_cast<std::size_t>(i)].shownLabel = i == 0 ? u"선수 정보" : i == 1 ? u"방출" : u"잠금";
    }
    ZRef<PRingPopupList> ring = new PRingPopupList();
    // The popup gets plain pointers to the ring and to the dialog it belongs to. Both are held by
    // references in this test and have to stay alive while the popup is shown.
    ASSERT_EQ(ShowRingPopupList(0, 190, commands, ring.get(), exp.get(), 1), 1);
    Hold(3000);
}

// The room invite popup's friends and fellowship tabs filled from their
// models, and the league simulation screen.
TEST_F(lobbyshots_Screens, TheInviteTabsFromTheirModelsAndTheSimulationForAScreenGrab)
{
    // A friend on line in a channel, and a fellowship of three whose
    // leader's and member's records have come.
    AddTestFriend(601, 4601, kFriendStateLocated, u"자유 1채널", u"강감독");
    // The third member is the local user, 1001. He is in the fellowship but is not offered as
    // someone to invite, which is why the check below expects two rows from three members.
    SetTestFellowship(1001, {{70, u"원정대장", 420, 4, true}, {71, u"원정대원", 135, 0, true}, {1001, u"박감독", 60, 4, true}});
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // The leader wears his fellowship's mark, the member a quest badge.
    SetTestMemberBadge(70, kBadgeFellowship, 2, 1, u"바다");
    SetTestMemberBadge(71, 501, 0, 0, u"");
    SRoomInviteSetup invite;
    invite.capacity = 4;
    ZRef<CRoomInvite> popup = new CRoomInvite(CPaneMan::PublishedRoot(), invite);
    ASSERT_TRUE(popup->Create());
    // The local user is set before the rows are read, since the fellowship tab needs to know whom
    // to leave out.
    popup->Panel()->SetLocalUser({1001, false});
    popup->Panel()->SetMaxInvites(3);
    EXPECT_EQ(popup->Panel()->TabRows(kInviteFriendTab).size(), 1u);
    EXPECT_EQ(popup->Panel()->TabRows(kInviteFellowshipTab).size(), 2u);
    popup->Panel()->ShowTab(kInviteFriendTab);
    GrabRoot("invite_friends.png");
    Hold(1500);
    popup->Panel()->ShowTab(kInviteFellowshipTab);
    popup->Panel()->TogglePick(kInviteFellowshipTab, 0);
    GrabRoot("invite_fellowship.png");
    Hold(1500);
    // The channel's users as the test server sends them, badges and all.
    const ob2test::OutMessage page = ob2test::MakeChannelUserPage(
        4, 0,
        {{2002, 5002, 400, u"이감독", u"로비", 0, kBadgeFellowship, 2, 1, u"바다"},
         {2003, 5003, 900, u"최감독", u"게임중", 0, 501},
         {2004, 5004, 100, u"강감독", u"로비", 0, kBadgeNotChosen},
         {2005, 5005, 100, u"조감독", u"로비", 0, kBadgeClub, 0, 1, u"번개"}});
    CInPacket in = CInPacket::FromPayload(page.payload.data(), page.payload.size());
    // The payload starts with the message number. Reading it off leaves the packet at the body,
    // which is where OnPacket expects it when the number is passed separately.
    in.ReadU16();
    popup->Panel()->OnPacket(kInviteCandidatesReply, in);
    popup->Panel()->ShowTab(kInviteChannelTab);
    GrabRoot("invite_channel.png");
    Hold(1500);
    popup->Close();
    // The fellowship model and the friend store outlive the test, so both are emptied here.
    // Otherwise later tests would find this member and this friend.
    model->SetMember(Fellowship::Member {});
    FriendStore().Friends().RemoveAll();

    // The league simulation screen part way through its display.
    ZRef<CLeagueSimulationPane> sim = new CLeagueSimulationPane();
    ASSERT_TRUE(sim->Create(0));
    sim->Show(1, 0);
    sim->OnInitialUpdate();
    // The simulation starts once the screen is created, shown and updated. The flags are combined
    // with a bitwise or, and kSimFlagNoRequest is there because no real server stands behind the
    // test.
    sim->StartSimulation(kSimFlagOwnMatch | kSimFlagNoRequest);
    GrabRoot("simulation.png");
    Hold(1500);
    sim->Close();
}

// The league play screen's notice pane with line-up, PC-room and
// evaluation notices, the second row selected.
TEST_F(lobbyshots_Screens, TheMatchInvitationForAScreenGrab)
{
    SMatchInvitation i;
    i.inviterUsn = 501;
    i.inviterCsn = 4501;
    i.inviterName = u"김감독";
    i.roomKindText = 1;
    i.setup = 1;
    ZRef<CMatchInviteDialog> d = new CMatchInviteDialog(i);
    ASSERT_TRUE(d->Create());
    Hold(3000);
    d->Close();
}

// The multi-play lobby's frame with the manager information panel filled.
class CShotInfoHost : public IInfoPaneHost {
public:
    // Builds a new record at each call, so the panel cannot change what the next call returns. The
    // introduction has angle brackets around its greeting, which lets the picture show how text
    // that looks like markup is drawn.
    SManagerInfo Info() override
    {
        SManagerInfo i;
        i.hasLeague = true;
        i.managerName = u"박감독";
        i.intro = u"<안녕하세요> 잘 부탁합니다";
        i.leagueName = u"테스트 리그";
        i.teamName = u"서울 타이거즈";
        i.startingStats = 14120;
        i.teamPoints = 1520;
        i.multiWins = 12;
        i.tour.active = 1;
        i.tour.stage = 2;
        // The entries 0 and 2 are set and the one between keeps its default, so the panel is drawn
        // with two different results and a gap.
        i.tour.matches[0] = 1;
        i.tour.matches[2] = 2;
        return i;
    }
    bool OnLeagueScreen(CPane*) override { return false; }
};

// The host is a local object, installed before the pane is created and taken out again before the
// test ends, as the panel reaches it through a plain pointer. The panel gets its first update by
// hand so that it is filled before the first frame.
TEST_F(lobbyshots_Screens, TheMultiPlayLobbyForAScreenGrab)
{
    CShotInfoHost info;
    SetInfoPaneHost(&info);
    ZRef<CMultiPlayPane> pane = new CMultiPlayPane();
    ASSERT_TRUE(pane->Create(0));
    pane->Show(1, 0);
    PInfoPane* panel = pane->GetChild<PInfoPane>(kMultiPlayInfoPane);
    ASSERT_TRUE(panel);
    panel->OnInitialUpdate();
    panel->UpdateAll();
    Hold(3000);
    SetInfoPaneHost(nullptr);
}

// The tutorial screen: the welcome box, the three missions (the third
// with its completion line), the kick training and the basic trainings.
TEST_F(lobbyshots_Screens, TheTutorialForAScreenGrab)
{
    ZRef<CTutorialPane> pane = new CTutorialPane();
    ASSERT_TRUE(pane->Create(1));
    pane->Show(1, 0);
    pane->UpdateAll();
    Grab("tutorial.png");
    Hold(3000);
    pane->Close();
}

// Player exchange screen: the dream-team mode after a name search and one
// swap, then the team-move mode with the new side on the right.
TEST_F(lobbyshots_Screens, ThePlayerExchangeScreenInBothModes)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    const char16_t* names[] = {u"김철수", u"이영호", u"박지훈", u"최민수", u"정우성", u"강동원", u"한석규", u"송강호"};
    for (int i = 0; i < 8; ++i) {
        OBPlayer p;
        // Each Hangul syllable of these names is one UTF-16 unit, so the first unit is the family
        // name and the rest the given name: 김철수 becomes 김 and 철수. A family name of two syllables
        // would be split wrongly by this.
        p.lastName = ZXStringW(std::u16string(names[i], 1).c_str());
        p.firstName = ZXStringW(names[i] + 1);
        p.displayName = ZXStringW(names[i]);
        data.m_players.SetAt(7001 + i, p);
    }
    // Stands in for the game behind the exchange screen. The own team has the players 7001 to
    // 7004, the other team 7005 to 7007, and the search yields 7008, so no player is on two sides
    // at the start.
    struct Host : IPlayerExchangeHost {
        // Puts a player into both the map by id and the order list. The two must stay in step, as
        // the order list holds nothing but ids to look up in the map. The name is looked up by id,
        // so the player has to be in the permanent data first.
        static void Add(INSTANTTEAM& team, std::int32_t id, std::uint16_t position, std::int16_t stat)
        {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> h = new ZRefCountedDummy<INSTANTPLAYER>();
            h->value.PlayerId = static_cast<std::uint32_t>(id);
            h->value.Name = GetPlayerFullName(id);
            h->value.EffectiveStats.preferredPosition = position;
            for (auto& a : h->value.EffectiveStats.attr) a = stat;
            team.Players.SetAt(id, h);
            team.Order.Add(id);
        }
        std::uint32_t ItemInUse() override { return inUse; }
        void ClearItemInUse() override {}
        bool FillOwnTeam(INSTANTTEAM& t) override
        {
            t.TeamId = 20;
            Add(t, 7001, 0, 60);
            Add(t, 7002, 3, 64);
            Add(t, 7003, 12, 70);
            Add(t, 7004, 28, 66);
            return true;
        }
        bool FillStaticTeam(INSTANTTEAM& t, std::int32_t id) override
        {
            t.TeamId = static_cast<std::uint32_t>(id);
            Add(t, 7005, 0, 58);
            Add(t, 7006, 4, 63);
            Add(t, 7007, 14, 69);
            return true;
        }
        void FillCandidates(INSTANTTEAM& t, std::vector<std::int32_t> const& players) override
        {
            for (std::int32_t p : players) Add(t, p, 12, 72);
        }
        // The search text is not looked at; any text finds player 7008. The text typed into the
        // edit field is there for the picture.
        std::vector<std::int32_t> SearchPlayers(std::u16string const&) override { return {7008}; }
        int ManagerLevel() override { return 12; }
        int UsableItemCount(std::uint32_t) override { return 1; }
        std::int32_t JumpTeam() override { return 21; }
        std::int32_t JumpLeague() override { return 1; }
        // The item in use selects the screen's mode. It starts as the dream-team coupon, and the
        // test sets it to 0 before it opens the second screen, which then comes up for the team
        // move.
        std::uint32_t inUse = kDreamTeamCoupon;
    } ex;
    SetPlayerExchangeHost(&ex);
    ZRef<CPlayerExchangePane> screen = new CPlayerExchangePane();
    ASSERT_TRUE(screen->Create(1));
    // If the child at this index is no edit control, the cast gives null and the text is left out.
    // The search still works, since the host answers without regard to the text.
    if (auto* edit = dynamic_cast<CEditCtrl*>(screen->Panel(kExPanelB)->GetChildByIndex(kExSearchEdit)))
        edit->SetText(u"송강호", 0);
    screen->SearchPlayers();
    // Side A picks one of the own players and side B the one the search found, so the search has
    // to come before SelectB. The exchange then swaps this pair.
    screen->SelectA(7003);
    screen->SelectB(7008);
    screen->ShowPickedPlayers();
    screen->Exchange();
    screen->UpdateAll();
    Hold(3000);
    Grab("playerexchange_dream.png");
    screen->Close();
    // The mode is changed while no screen is open and before the new one is constructed. The
    // second screen is a new object, so nothing of the swap made in the first carries over in it.
    ex.inUse = 0;
    screen = new CPlayerExchangePane();
    ASSERT_TRUE(screen->Create(1));
    screen->UpdateAll();
    Hold(3000);
    Grab("playerexchange_move.png");
    screen->Close();
    SetPlayerExchangeHost(nullptr);
}

TEST_F(lobbyshots_Screens, TheNoticePaneForAScreenGrab)
{
    // Answers the notice pane so that several kinds of notice are due at once: a PC room, a
    // running booster with 1500 seconds, or 25 minutes, left, a negative line-up result and an
    // evaluation. The byte array is a member, so the returned pointer stays valid as long as the
    // host does.
    struct Host : INoticeHost {
        bool IsPCRoom() override { return true; }
        bool IsBoosterActive() override { return true; }
        std::int32_t BoosterSecondsLeft() override { return 1500; }
        int ValidateLineup() override { return -3; }
        const std::uint8_t* RelativeEvaluation() override { return bytes; }
        std::uint8_t bytes[5] = {34, 43, 5, 44, 0};
    } notices;
    SetNoticeHost(&notices);
    ZRef<CLeaguePlayPane> league = new CLeaguePlayPane();
    ASSERT_TRUE(league->Create(1));
    auto* notice = league->GetChild<PNotice>(CLeaguePlayPane::kNoticeChild);
    ASSERT_NE(notice, nullptr);
    // The count is checked before a row is selected. It shows that every notice expected from the
    // host's answers has arrived, and it makes index 1, the second row, a valid choice.
    ASSERT_EQ(notice->ListPane()->List()->ItemCount(), 5);
    notice->ListPane()->List()->SelectItem(1, 1, 0);
    Hold(4000);
    league->Close();
    SetNoticeHost(nullptr);
}

} // namespace

// The waiting room of a plain multi-play room with two users, the other one
// ready: the seat cards with their pings, the settings combos, the chat's
// system lines and the team picker over a league of four teams.
TEST_F(lobbyshots_Screens, TheWaitingRoomForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBLeague league;
    league.name = ZXStringW(u"K 리그");
    char16_t const* names[] = {u"서울 FC", u"부산 FC", u"대구 FC", u"광주 FC"};
    for (std::int32_t t = 0; t < 4; ++t) {
        league.teams.Add(20 + t);
        OBTeam team;
        team.name = ZXStringW(names[t]);
        // The ratings rise by 7 from team to team, 58, 65, 72 and 79, so the picker's rating
        // display differs on each of the four rows.
        team.teamRating = 58.f + 7.f * static_cast<float>(t);
        data->m_teams.SetAt(20 + t, team);
        // The link from team back to league is kept apart from the league's own list of teams.
        // Both name league 78 and must be changed together.
        data->m_leagueOfTeam.SetAt(20 + t, 78);
    }
    data->m_leagues.SetAt(78, league);
    // The leads' decks: two conditions, two abilities.
    SCondition condition;
    condition.name = u"장신 스쿼드";
    condition.description = u"키 180에서 190 사이의 같은 팀 선수 3명";
    condition.requiredCount = 3;
    data->m_deckConditions.SetAt(1, condition);
    condition.name = u"필드 라인";
    condition.description = u"필드 라인 선수 2명";
    data->m_deckConditions.SetAt(2, condition);
    SAbility ability;
    ability.name = u"스태미나 업";
    ability.description = u"체력과 스피드가 오른다";
    data->m_abilities.SetAt(1, ability);
    ability.name = u"포지션 가드";
    ability.description = u"포지션 적응도 하한";
    data->m_abilities.SetAt(2, ability);
    // The host's team is the one the local user brings into the room further down, so the lobby
    // and the room agree on team 21.
    host.teamId = 21;
    SetHeadlessBoxAnswering(true);
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    ZRef<CWaitingRoomPane> room = new CWaitingRoomPane();
    ASSERT_TRUE(room->Create(0));
    room->Show(1, 0);
    room->InitialUpdateAll();
    // Delivers a message of the test server as if it had just arrived: the number at the head of
    // the payload is read off and passed as the id, the rest is left for the room to read.
    const auto feed = [&](ob2test::OutMessage const& m) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        room->OnPacket(id, in);
    };
    ob2test::Writer w;
    // The order and width of these writes are the layout of message 49, read from front to back by
    // the room. A field left out or written with another width shifts everything behind it,
    // including the raw block at the end.
    w.U32(1201).U8(0).U8(0).U8(0).U8(1).Str(u"한판? 가시죠~").Str(u"").U32(1001).U32(0).U32(108).U8(0).U32(2);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8).U8(0).U16(0).U32(1);
    std::uint8_t ball[44] = {};
    // The number is stored lowest byte first: 0x34 is 52, 0x22 times 256 is 8704 and 0x04 times
    // 65536 is 262144, together 270900. The remaining bytes stay zero except the one at index 40.
    ball[4] = 0x34; // 270900, 3 games left
    ball[5] = 0x22;
    ball[6] = 0x04;
    ball[40] = 3;
    w.Raw(ball, sizeof ball);
    feed(ob2test::OutMessage::Make(49, w.bytes()));
    // The two users sit in seats 0 and 5, which puts them on opposite sides. Their league 78 and
    // teams 21 and 22 are those stored above, so names and ratings can be found.
    ob2test::RoomUser me {0, 1001, 1001, 78, 21, u"박감독", 12, 4};
    ob2test::RoomUser other {5, 2002, 5002, 78, 22, u"이감독", 7, 3};
    me.decks = {{ob2test::SampleRoomDeck(303, 9, 2, 1, 0, 12, 1), 1}};
    other.decks = {{ob2test::SampleRoomDeck(301, 9, 1, 1, 2, 5, 0), 1},
                   {ob2test::SampleRoomDeck(302, 12, 2, 2, 0, 0xFFFFFFFFu, 1), 0}};
    // The room message comes first, then the users, then the ready state, because a state refers
    // to a user who must already be in a seat.
    feed(ob2test::MakeRoomUserAdd(me));
    feed(ob2test::MakeRoomUserAdd(other));
    feed(ob2test::MakeUserState(other, true));
    // The frame is drawn before it is read back, otherwise the saved picture would lack the
    // messages just fed.
    COBGraph::Instance()->Render();
    // OB2_ROOM_SHOT names a file for the frame ("<name>.ppm").
    s_device->ShotIfAsked("OB2_ROOM_SHOT", s_device->ReadBack());
    Hold(3000);
    // The away lead's first deck in its rollover, as the mouse on the badge
    // shows it (under the badge).
    if (CPane* row = room->FindPaneById(SStaticID {kWrTeamView, 1, kWrSidePanel, kWrSideDecks, 1, 0})) {
        CPane* badge = row->GetChildByIndex(CWaitingRoomTeamDeckListitem::kBadge);
        ZRef<CPaneID> id = CPaneID::Make({CWaitingRoomTeamDeckListitem::kBadge});
        // No real pointer is over the window, so the row is told directly that the mouse has
        // entered its badge. That prepares the rollover, which is then placed and shown by hand.
        row->OnChildMouseEnter(id.get(), 0);
        if (CPane* info = badge ? badge->GetRolloverPane() : nullptr) {
            int x = 0, y = 0, px = 0, py = 0;
            badge->GetPosOnRoot(x, y);
            info->GetParent()->GetPosOnRoot(px, py);
            // Both positions are measured from the root, while SetPosition works relative to the
            // parent, so the parent's offset is subtracted. With the badge at 600, 200 and the
            // parent at 100, 50 the pane goes to 260, 182: 240 to the left of the badge and 32
            // below its top.
            info->SetPosition(x - 240 - px, y + 32 - py, 0);
            info->Show(1, 0);
        }
    }
    COBGraph::Instance()->Render();
    s_device->ShotIfAsked("OB2_DECK_SHOT", s_device->ReadBack());
    Hold(3000);
    // The rollover was opened by hand, so no mouse leaving will close it. It is hidden here to
    // keep it out of the co-op and tournament pictures.
    if (CPane* row = room->FindPaneById(SStaticID {kWrTeamView, 1, kWrSidePanel, kWrSideDecks, 1, 0}))
        if (CPane* badge = row->GetChildByIndex(CWaitingRoomTeamDeckListitem::kBadge))
            if (CPane* info = badge->GetRolloverPane())
                info->Show(0, 0);
    // The same room as a co-op match of 4 VS 1: the home team's member
    // rows, the local host and a ready guest.
    ob2test::Writer coop;
    // The same message as for the plain room apart from two fields: the third byte after the room
    // number is 4 instead of 0, and the byte after the value 8 is 6 instead of 0. The room stays
    // open and takes the new settings with its users still seated.
    coop.U32(1201).U8(0).U8(0).U8(4).U8(1).Str(u"한판? 가시죠~").Str(u"").U32(1001).U32(0).U32(108).U8(0).U32(2);
    coop.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8).U8(6).U16(0).U32(1);
    coop.Raw(ball, sizeof ball);
    feed(ob2test::OutMessage::Make(49, coop.bytes()));
    // Seat 1 is on the home side next to the local user, so the ready guest fills a second member
    // row there.
    ob2test::RoomUser guest {1, 2003, 5003, 78, 23, u"최감독", 9, 2};
    feed(ob2test::MakeRoomUserAdd(guest));
    feed(ob2test::MakeUserState(guest, true));
    Grab("waitingroom_coop.png");
    Hold(3000);
    // The same room as a tournament of 4: the bracket, entrant 0 through a
    // 2:2 decided on penalties.
    ob2test::Writer t;
    // Against the plain room just the second byte after the room number differs, 1 instead of 0.
    // The result message has to follow this one, since there is no bracket to fill before the room
    // is a tournament.
    t.U32(1201).U8(0).U8(1).U8(0).U8(1).Str(u"한판? 가시죠~").Str(u"").U32(1001).U32(0).U32(108).U8(0).U32(2);
    t.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8).U8(0).U16(0).U32(1);
    t.Raw(ball, sizeof ball);
    feed(ob2test::OutMessage::Make(49, t.bytes()));
    ob2test::Writer results;
    results.U8(1).U8(1).U8(0).U8(0).U8(0).U32(0).U32(0).U32(2).U32(2).U32(3).U32(4).U32(0).U32(0);
    feed(ob2test::OutMessage::Make(72, results.bytes()));
    Hold(3000);
    room->Close();
    SetMessageBoxResponder(nullptr);
}

TEST_F(lobbyshots_Screens, TheRoomTeamManagementForAScreenGrab)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<CRoomTeamMgmtPane> screen = OpenRoomTeamMgmt(true);
    ASSERT_TRUE(screen);
    // A short name for the helper. Its parameter type is known from the function pointer, so the
    // braced rows at the calls still convert.
    const auto team = &ShotTeam;
    // The rows give the ids 1 to 6. The last two have codes from 32 up, which keeps them off the
    // starting places, and the second has a long name to show how the item copes with it.
    SUserTeamRecord own = team({{u"김골키", 0}, {u"이수비크리스티아누", 3}, {u"박미드", 12}, {u"최공격", 20},
                                {u"정교체", 32}, {u"한예비", 33}});
    // Takers and a marker for the item marks; three stamina states.
    own.tacticSets[0].roles[1] = 3;
    own.tacticSets[0].roles[2] = 2;
    own.tacticSets[0].roles[3] = 2;
    // The numbers are ids from the rows above, so moving a row would give the mark to someone
    // else.
    own.markTargets[4] = 3;
    int fatigue[] = {0, 30, 60, 10, 45, 80};
    int i = 0;
    for (OBMMPlayer& p : own.players) {
        // A league warning on the second, cards accumulated on the third.
        p.status.counters[4] = static_cast<std::uint8_t>(i == 1 ? 1 : i == 2 ? 2 : 0);
        // The index is raised only here, after the counters above have used it, so both lines
        // refer to the same player. The remainder by 6 keeps the lookup inside the array if more
        // rows are added.
        p.status.fatigue = static_cast<std::int16_t>(fatigue[i++ % 6]);
    }
    // The own leader's reward level 2; the opposing leader is blessed.
    FreeData level;
    level.m_nArg1 = 2;
    own.freeData.SetAt(kWorldTourRewardFreeData, level);
    USERINFO& other = ctx.AddUser(2002);
    other.pairs[2][0] = 1;
    other.pairs[2][1] = 3;
    // The tactic sets: a main tactic, two spare ones and an empty slot.
    std::unique_ptr<COBPermanentData> formations = SampleCoopFormationData();
    // The sets 0, 1 and 3 get a formation and set 2 gets none, which leaves the empty slot between
    // filled ones. The formation numbers refer to the sample data made just above, which stays
    // alive to the end of the test.
    own.tacticSets[0].formationId = 3;
    own.tacticSets[1].formationId = 1;
    own.tacticSets[3].formationId = 3;
    // The record is handed over once the takers, fatigue, reward and tactics are all in it, so the
    // screen is filled once from a complete team.
    screen->SetSideTeam(0, own);
    screen->ShowOwnSideView();
    if (auto* page = dynamic_cast<PManageFormation*>(screen->GetChildByIndex(kTmTacticPage)))
        if (PFormationExSlot* slots = page->Slots(); slots && slots->List())
            slots->List()->SelectItem(1, 1, 0);
    SUserTeamRecord opp = team({{u"강골키", 0}, {u"조수비", 4}, {u"윤공격", 21}});
    // The opposing players are changed through the list's ends: the goalkeeper at the head is
    // tired and the last player is injured, so the opponent's list shows both marks.
    opp.players.GetHeadPosition()->status.fatigue = 65;
    opp.players.GetTailPosition()->status.injury = 3;
    screen->SetSideTeam(1, opp);
    // Uniform cards of each state on the own starters' items.
    if (_PMyPlayerList* list = screen->OwnStartingList())
        for (int item = 0; item < 4; ++item)
            if (InstantPlayerAug const* r = list->ItemRecord(item)) {
                // The list gives its records as const, so a copy is changed and the item filled
                // again from it. Item 0 has no games left and no bonus, item 1 has five games and
                // bonus 1, item 2 has bonus 2 and the slot flag, item 3 has bonus 2 and another
                // card kind.
                InstantPlayerAug copy = *r;
                copy.Card.grade = 14;
                copy.Card.remainingGames = item == 0 ? 0 : 5;
                copy.Card.kind = item == 3 ? 2 : 0;
                copy.CardBonusResult = item == 0 ? 0 : item == 1 ? 1 : 2;
                copy.SlotFlag = item == 2 ? 1 : 0;
                list->FillItem(list->GetChildByIndex(item), copy);
            }
    // The midfielder picked: his card under the opponent's list.
    screen->SelectPlayer(3);
    COBGraph::Instance()->Render();
    // OB2_TEAMMGMT_SHOT names a file for the frame ("<name>.ppm").
    s_device->ShotIfAsked("OB2_TEAMMGMT_SHOT", s_device->ReadBack());
    GrabRoot("teammgmt_room.png");
    Hold(3000);
    screen->Close();
    ctx.RemoveAllUsers();
    SetMessageBoxResponder(nullptr);
}

// The own list of the room's team management with a legend's name under
// the pointer: his buff tooltip beside it.
TEST_F(lobbyshots_Screens, TheBuffTooltipOfATeamListForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    // Two player classes, 3 and 4, are stored under the ids 2 and 3. These are the ids that the
    // second and third row of the team get below, so the list items find their class here.
    OBPlayer legend, eleven;
    legend.playerClass = 3;
    legend.displayName = ZXStringW(u"전설수비");
    eleven.playerClass = 4;
    eleven.displayName = ZXStringW(u"월드미드");
    data.m_players.SetAt(2, legend);
    data.m_players.SetAt(3, eleven);
    // The folder named here is not meant to exist, so there are no kept results to read and the
    // bonuses come from the test alone. Player 2 is named in both of them, player 3 in one.
    COfflineGameResultMgr results {&data, u"/nonexistent/ob2-test-state"};
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"전설선수의 함성", {2, 3}}, {2, 2, u"훈련 보너스", {2}}}));
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<CRoomTeamMgmtPane> screen = OpenRoomTeamMgmt(false);
    ASSERT_TRUE(screen);
    screen->SetSideTeam(0, ShotTeam({{u"김골키", 0}, {u"전설수비", 3}, {u"월드미드", 12}, {u"최공격", 20}}));
    _PMyPlayerList* list = screen->OwnStartingList();
    ASSERT_NE(list, nullptr);
    // A negative index means that the player is not in the list, so it is checked before it is
    // used to reach the item's name field.
    const int item = list->ItemOfPlayer(2);
    ASSERT_GE(item, 0);
    CPane* name = list->GetChildByIndex(item)->GetChildByIndex(kTmItemName);
    ASSERT_NE(GetLegendaryBuffTooltip(name), nullptr);
    // The cursor keeps a pointer to this host. The host is declared first and the cursor deleted
    // by hand before the end, so the host outlives it.
    CPaneCursorHost cursorHost;
    auto* cursor = new CCursor(&cursorHost);
    const PANERECT at = name->GetRectOnRoot();
    // A point just inside the name, 10 to the right and 4 down from its corner, is sent as a
    // window message. The tooltip thus opens by the normal way of the mouse through the pane
    // manager, which the checks below then confirm.
    pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.left + 10, at.top + 4));
    EXPECT_TRUE(GetLegendaryBuffTooltip(name)->IsVisible());
    EXPECT_FALSE(GetLegendaryBuffTooltip(name)->Body().empty());
    GrabRoot("teammgmt_bufftooltip.png");
    Hold(2000);
    delete cursor;
    screen->Close();
    ctx.RemoveAllUsers();
    SetMessageBoxResponder(nullptr);
}

// The formation page's kept players tab with a legend and a star among
// them, and the legend's history popup over the screen.
TEST_F(lobbyshots_Screens, TheLockerTabAndALegendsHistoryForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer legend;
    legend.playerClass = 3;
    legend.displayName = ZXStringW(u"전설수비");
    data.m_players.SetAt(2, legend);
    // Ids and texts are two lists matched by position, so each Add here needs its partner in the
    // other. The text has line breaks and a colour tag to show that the popup handles both.
    data.m_legendaryIds.Add(2);
    data.m_legendaryTexts.Add(ZXStringW(u"1990년대 리그를 대표한 수비수.\n<font color='yellow'>세 번의 우승</font>과 "
                                        u"두 번의 올해의 선수상을 받았다.\n은퇴 후에도 팬들이 가장 사랑한 선수로 꼽힌다."));
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<CRoomTeamMgmtPane> screen = OpenRoomTeamMgmt(false);
    ASSERT_TRUE(screen);
    SUserTeamRecord own = ShotTeam({{u"김골키", 0}, {u"전설수비", 36}, {u"박보관", 36}, {u"이보관", 36}, {u"최공격", 20}});
    int i = 0;
    for (OBMMPlayer& p : own.players) {
        // The team helper fills just the first position entry, so it is copied to the others. A
        // kept player then has the code 36 in each of them, not in the first alone.
        for (auto& code : p.positions)
            code = p.positions[0];
        // The third and fourth player get 1520 and 900 and the others 1300, which gives the kept
        // players three different values.
        p.baseStats.attr[0] = static_cast<std::int16_t>(i == 2 ? 1520 : i == 3 ? 900 : 1300);
        ++i;
    }
    screen->SetSideTeam(0, own);
    // The formation page in the tactic page's place, on its second tab.
    screen->GetChildByIndex(kTmTacticPage)->Show(0, 0);
    CPane* page = screen->GetChildByIndex(kTmFormationPage);
    page->Show(1, 0);
    if (auto* tabs = dynamic_cast<CSelCtrl*>(page->GetChildByIndex(PManageTeamMgmt::kTabs)))
        tabs->SelectItem(1, 1, 0);
    // Checks that choosing the second tab has really brought up the kept players, since otherwise
    // the picture would be of the wrong page.
    ASSERT_TRUE(page->GetChildByIndex(PManageTeamMgmt::kLocker)->IsVisible());
    screen->SelectPlayer(1);
    COBGraph::Instance()->Render();
    GrabRoot("teammgmt_locker.png");
    ZRef<CLegendaryHistoryDialog> history = OpenLegendaryHistory(2);
    ASSERT_TRUE(history);
    COBGraph::Instance()->Render();
    GrabRoot("legendaryhistory.png");
    history->Close();
    // A kept player's details over the screen (team record 0 holds him).
    ZRef<INSTANTTEAM> saved = ctx.ownTeam;
    // The shared context's own team is replaced for the detail popup and put back once the popup
    // is closed. The saved reference keeps the former team alive in between.
    ctx.ownTeam = new INSTANTTEAM();
    INSTANTPLAYER shown;
    shown.PlayerId = 2;
    shown.LevelIndex = 41;
    shown.CardBonusResult = 1;
    shown.Card.grade = 6;
    shown.BaseStats.attr[0] = 70;
    shown.EffectiveStats.attr[0] = 74;
    // The player is stored as a counted copy, so later changes to the local variable would not
    // reach it. The key equals his PlayerId, and Show finds him by that number. His first value is
    // 74 against a base of 70.
    ctx.ownTeam->Players.SetAt(2, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(shown)));
    ZRef<CPlayerInfoDetailDialog> details = CPlayerInfoDetailDialog::Show(2);
    ASSERT_TRUE(details);
    COBGraph::Instance()->Render();
    GrabRoot("playerdetail.png");
    details->Close();
    ctx.ownTeam = saved;
    Hold(2000);
    screen->Close();
    ctx.RemoveAllUsers();
    SetMessageBoxResponder(nullptr);
}

// The co-op room of the test server: the match entry (the local user's
// squad, a taker and a marker, three stamina states) and the partner's
// candidates, one of them in the entry; then the opponents' tab.
TEST_F(lobbyshots_Screens, TheMatchEntryPanesForAScreenGrab)
{
    SetHeadlessBoxAnswering(true);
    CGameContext& ctx = *CGameContext::GetInstance();
    CWaitingRoomModel model;
    // Fills the model and the context's users from the sample co-op room. The names, own team and
    // side records below all build on the users it has added.
    ReadSampleCoopRoom(model, ctx, 1001, u"박감독");
    // Names for the players of the three squads.
    char16_t const* surnames[] = {u"김", u"이", u"박", u"최", u"정", u"강", u"조", u"윤", u"장", u"임", u"한", u"오", u"서", u"신"};
    char16_t const* given[] = {u"민수", u"준호", u"서진", u"도윤", u"하준", u"지호"};
    int n = 0;
    for (auto& e : ctx.users)
        for (SUserTeamRecord& r : e.value.teamRecords)
            for (OBMMPlayer& p : r.players) {
                // The two remainders run with different periods, so 42 players get different names
                // before one repeats. Player 0 is 김민수, and player 14 has the first family name
                // again but with the third given name, 서진.
                p.displayName = ZXStringW((std::u16string(surnames[n % 14]) + given[n % 6]).c_str());
                // The steps of 13 with remainder 70 scatter the values: 0, 13, 26, 39, 52, 65,
                // then 8. Neighbouring rows so show clearly different stamina, and the condition
                // below goes through 0 to 4.
                p.status.fatigue = static_cast<std::int16_t>((n * 13) % 70);
                p.status.condition = static_cast<std::uint8_t>(n % 5);
                ++n;
            }
    ctx.ownTeam = new INSTANTTEAM();
    ctx.ownTeam->Coop.active = 1;
    // The entry already holds one player of the partner, which lets the candidate list show one
    // row as taken.
    ctx.ownTeam->Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {1103, ob2test::kCoopPartnerUser});
    // The opponents' formation for their page's mini pitch.
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    ZRef<CRoomTeamMgmtPane> screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
    ASSERT_TRUE(screen->Create(0));
    screen->Show(1, 0);
    // A copy of the user's record. The taker and the marker set on it go to the screen by
    // SetSideTeam and leave the record in the context as it was.
    SUserTeamRecord own = *ctx.FindTeamRecord(ctx.FindMyUser()->csn);
    own.tacticSets[0].roles[1] = 1038;
    own.markTargets[1031] = 1044;
    screen->SetSideTeam(0, own);
    screen->SetSideTeam(1, *ctx.FindTeamRecord(ctx.FindUser(ob2test::kSampleHostUser)->csn));
    // Here the first update comes after both teams are set, unlike in the helper above. The check
    // that follows confirms that the screen has chosen the match entry form.
    screen->OnInitialUpdate();
    ASSERT_TRUE(screen->MatchEntryMode());
    PMatchEntrySub* sub = screen->EntrySub();
    ASSERT_NE(sub, nullptr);
    sub->Tabs()->ActiveSelector()->SelectItem(1, 1, 0);
    screen->SelectPlayer(1030);
    if (PMatchEntryMain* main = screen->EntryMain())
        main->ShowPlayer(*screen->EntryTeam(), 1030);
    GrabRoot("matchentry_partner.png");
    Hold(2000);
    sub->Tabs()->ActiveSelector()->SelectItem(2, 1, 0);
    GrabRoot("matchentry_opponents.png");
    Hold(2000);
    // The partner's players in the entry (replace all on his tab), with the
    // chat line.
    ctx.sideData = data.get();
    ctx.ownTeam->TacticSets[0].formationId = 1;
    sub->Tabs()->ActiveSelector()->SelectItem(1, 1, 0);
    ZRef<CPaneID> all = CPaneID::Make({kTmEntrySub, kMsCharacters, kMcReplaceAll});
    // The click is delivered straight to the screen with the path from the entry panel down to the
    // button, just as a click on the button itself would be reported.
    screen->OnChildBtnClicked(all.get(), 0);
    GrabRoot("matchentry_replaced.png");
    Hold(2000);
    // The context holds a plain pointer to the formation data, so it is cleared before the data is
    // released two lines on. The own team and the users are dropped after the screen that draws
    // them is closed.
    ctx.sideData = nullptr;
    screen->Close();
    data.reset();
    ctx.ownTeam = nullptr;
    ctx.RemoveAllUsers();
    ctx.Reset();
}

// The trade screen with two offers, the first selected and the second
// hovered for comparison; then the ultimate match entry and its result.
TEST_F(lobbyshots_Screens, TheTradeScreenAndUltimateMatchForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBFormation f;
    f.name = ZXStringW(u"4-4-2");
    data->m_formations.SetAt(3, f);
    OBTeam team;
    // The team points to formation 3, stored just above, and both players keep their values under
    // team 40, the number their offers name. Offer, team and player block have to agree for a row
    // to be complete.
    team.formationId = 3;
    data->m_teams.SetAt(40, team);
    char16_t const* names[] = {u"김민수", u"이준호"};
    for (int i = 0; i < 2; ++i) {
        OBPlayer p;
        p.displayName = ZXStringW(names[i]);
        OBPlayerVarAttrAndPosition b {};
        // One player has 60 throughout and the other 70, so the comparison shows a difference in
        // each value.
        for (auto& a : b.block.attr) a = static_cast<std::int16_t>(60 + 10 * i);
        p.blocks.SetAt(40, b);
        data->m_players.SetAt(801 + i, p);
    }
    STradeSeam seam;
    seam.offers = [] {
        std::vector<STradeListItem> offers(2);
        offers[0].playerId = 801;
        offers[0].teamId = 40;
        offers[1].playerId = 802;
        offers[1].teamId = 40;
        return offers;
    };
    // The source of offers is put in before the pane is created, and an empty one takes its place
    // after the pane is closed.
    SetTradeSeam(seam);
    ZRef<CTradePane> trade = new CTradePane();
    ASSERT_TRUE(trade->Create(1));
    // The reply is built as an outgoing packet and read back as an incoming one. The number at its
    // head is skipped before the pane gets it; the single byte is the body. The reply makes the
    // pane show the offers.
    CSendPacket list(kTradeReplyMessage);
    list.WriteU8(1);
    CInPacket in(list);
    in.ReadU16();
    trade->OnPacket(kTradeReplyMessage, in);
    ZRef<CPaneID> row = CPaneID::Make({kTradeMarket, kTradeMarketList, 1});
    // The hover is reported by hand for row index 1, the second offer, while the first stays
    // selected. That is the state in which the two are compared.
    trade->OnChildMouseEnter(row.get(), 0);
    Hold(4000);
    trade->Close();
    SetTradeSeam({});

    ZRef<CUltimateMatchMultiDialog> entry = new CUltimateMatchMultiDialog(kUltimateWorldCup);
    ASSERT_TRUE(entry->Create());
    Hold(4000);
    entry->Close();
    ASSERT_TRUE(OpenUltimateMatchResult(18000));
    Hold(4000);
}

// The user information popup's world-tour and deck pages, each over the
// lobby on its own.
TEST_F(lobbyshots_Screens, TheUserInformationPagesForAScreenGrab)
{
    // The pages ask for the local user's record, so one is made here and removed at the end of the
    // test.
    CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
    CMyInfo::GetInstance()->m_user->userId = 2001;
    ZRef<TPartedInitPane<PUserInfoWorldTour>> tour = new TPartedInitPane<PUserInfoWorldTour>(u"xml\\_userinfoworldtour.xml", 2);
    ASSERT_TRUE(tour->Create());
    ZList<SWorldTourUserHistory> seasons;
    for (std::uint32_t s = 1; s <= 7; ++s) {
        SWorldTourUserHistory h;
        h.name = s == 7 ? u"2026 시즌 7" : u"2026 시즌";
        // Over seven seasons the grade runs 1, 2, 3, 0, 1, 2, 3, the rank from 4 to 10 and the
        // points from 1300 to 1900, so grade zero is shown as well.
        h.values[kSeasonGradeValue] = s % 4;
        h.values[kSeasonRankValue] = 3 + s;
        h.values[kSeasonPointsValue] = 1200 + 100 * s;
        seasons.AddTail(h);
    }
    tour->History()->ShowHistory(seasons);
    Hold(1500);
    Grab("userinfo_worldtour.png");
    SUserInfoResult user;
    SUserBaseInfo& b = user.profile;
    using O = SWorldTourRecordOffsets;
    PutSampleWorldTourRecord(b, 18);
    // Each value puts a large number in the millions and a small one below it: the first is
    // 1000007 and the last 9000031. The small part stays far below a million, so the two do not
    // run into each other.
    for (int k = 0; k < 9; ++k)
        b.SetU32(O::kPairs[k], static_cast<std::uint32_t>((k + 1) * 1000000 + 3 * k + 7));
    for (int k = 0; k < 3; ++k)
        b.SetU32(O::kPercentPairs[k], static_cast<std::uint32_t>((40 + k) * 1000000 + 55 + k));
    tour->Record()->SetUserInfo(user);
    ZRef<CPaneID> tabs = CPaneID::Make({PUserInfoWorldTour::kTabs});
    // The page is told of the change of tab directly, with the tab control's id and index 1, which
    // brings up the record part filled just before.
    tour->OnChildSelChanged(tabs.get(), 1);
    Hold(1500);
    Grab("userinfo_worldtour_record.png");
    tour->Close();

    std::unique_ptr<COBPermanentData> data = DeckData();
    ZRef<TPartedInitPane<CUserinfoDeck>> decks = new TPartedInitPane<CUserinfoDeck>(u"xml\\_userinfodeck.xml", 2);
    ASSERT_TRUE(decks->Create());
    // Nine decks with the records 1, 3, 5 and so on to 17. Odd ids get 1 and even ids 2 as the
    // next value, and each third id gets 2 as the last, so the list mixes its looks. The decks 2
    // and 5 are marked active.
    for (std::uint32_t id = 1; id <= 9; ++id) {
        SDeck d = Deck(id, id * 2 - 1, id % 2 ? 1 : 2, id % 3 ? 0 : 2).deck;
        d.active = id == 2 || id == 5 ? 1 : 0;
        user.decks.SetAt(id, d);
    }
    decks->SetDecks(user);
    Hold(1500);
    Grab("userinfo_decks.png");
    decks->Close();

    // The lookup is a global function that takes the place of the game's own table, so it is
    // cleared again after the page is closed. The remainder maps any game number to one of five.
    SetCoopGameLookup([](std::uint8_t game) { return std::optional<SCoopGameInfo>(SCoopGameInfo {game % 5, 3}); });
    for (std::uint32_t run = 0; run < 4; ++run) {
        SCoopInstanceGameResult r;
        r.b = static_cast<std::uint8_t>(run + 1);
        r.c = 1000 + run;
        for (int m = 0; m < 3; ++m) {
            SCoopInstanceGameResult::SEntry e;
            // The second number is always 1 and the first grows with m, so the first run has 0:1,
            // 1:1 and 2:1, and the second 1:1, 2:1 and 3:1.
            const std::int32_t goals[2] = {m + static_cast<int>(run) % 2, 1};
            // The fields of an entry lie at odd offsets such as 6, 10 and 23, not at multiples of
            // four. Copying bytes avoids writing an int or a float through a misaligned pointer.
            std::memcpy(e.bytes + 6, &goals[0], 4);
            std::memcpy(e.bytes + 10, &goals[1], 4);
            e.bytes[1] = 3;
            e.bytes[22] = 3;
            const float rating = 6.5f + m;
            std::memcpy(e.bytes + 23, &rating, 4);
            r.entries.AddTail(e);
        }
        user.coopResults.AddTail(r);
    }
    user.coopPairs[0][0] = 10;
    user.coopPairs[0][1] = 8;
    user.coopPairs[1][0] = 6;
    user.coopPairs[1][1] = 2;
    ZRef<TPartedInitPane<CUserinfoCoop>> coop = new TPartedInitPane<CUserinfoCoop>(u"xml\\_userinfocoop.xml", 2);
    ASSERT_TRUE(coop->Create());
    coop->SetCoopRecord(&user);
    Hold(1500);
    Grab("userinfo_coop.png");
    coop->Close();
    SetCoopGameLookup(nullptr);
    CMyInfo::GetInstance()->m_user.reset();
}

// The fellowship lobby of a member: the information area of the sample
// road's first fellowship, then the list arrangement's frame.
TEST_F(lobbyshots_Screens, TheFellowshipLobbyForAScreenGrab)
{
    CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
    CMyInfo::GetInstance()->m_user->userId = 68302;
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    Fellowship::Member own;
    own.memberId = ob2test::kFirstSampleFellowship;
    own.grade = 4;
    model->SetMember(own);
    const ob2test::OutMessage team = ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship);
    // Here the first four bytes of the payload are left out when the packet is made, instead of
    // being read off afterwards. The start and the length have to be changed by the same amount.
    CInPacket in = CInPacket::FromPayload(team.payload.data() + 4, team.payload.size() - 4);
    // The model may want to send something in answer to the team's data. The empty function drops
    // it, as there is nobody to receive it. The user number is that of the record made above.
    model->OnTeamInfo(in, 68302, [](const CSendPacket&) {});
    RegisterFellowshipScreen();
    ZRef<CFellowship> screen = new CFellowship();
    ASSERT_TRUE(screen->Create(1));
    screen->SetViewKind(kFellowshipViewOwn, false);
    Hold(2000);
    Grab("fellowship_own.png");
    screen->SetViewKind(kFellowshipViewList, false);
    Hold(1000);
    Grab("fellowship_list.png");
    screen->Close();
    // The model is shared, so the membership is reset to an empty one for the tests that follow.
    model->SetMember(Fellowship::Member {});
}

// ---- the team-selection world map with a league popup, and the
// super-league invitation filled automatically
TEST_F(lobbyshots_Screens, TheWorldMapAndTheSuperLeagueInvitationForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    for (auto [id, name] : {std::pair {14, u"잉글랜드"}, std::pair {13, u"미국"}, std::pair {54, u"브라질"},
                            std::pair {167, u"대한민국"}, std::pair {195, u"호주"}, std::pair {188, u"일본"},
                            std::pair {36, u"노르웨이"}, std::pair {7, u"프랑스"}, std::pair {47, u"이탈리아"}}) {
        OBCountry c;
        c.name = ZXStringW(name);
        data->m_countries.SetAt(id, c);
    }
    // The counter runs on through all four leagues, 12 clubs each: the first league has 73001 to
    // 73012 and the last ends at 73048. No club so belongs to two leagues, and the host's team
    // 73001 is in the first.
    std::int32_t club = 73001;
    for (auto [id, country, name] : {std::tuple {13, 14, u"프리미어 리그"}, std::tuple {73111, 14, u"챔피언십"},
                                     std::tuple {78, 167, u"K리그 1"}, std::tuple {73121, 167, u"K리그 2"}}) {
        OBLeague l;
        l.name = ZXStringW(name);
        // Ties the league to one of the countries above, 14 or 167. Each of the two gets two
        // leagues, so the popup of a country has more than one to list.
        l.valueD = country;
        for (int k = 0; k < 12; ++k, ++club) {
            l.teams.Add(club);
            OBTeam t;
            const std::u16string n = LobbyFormat(u"클럽 %d", static_cast<int>(club));
            t.name = ZXStringW(n.c_str());
            data->m_teams.SetAt(club, t);
        }
        data->m_leagues.SetAt(id, l);
    }
    host.features[34] = 1;
    host.teamId = 73001;
    ZRef<PMakeTeamMapPane> map = new PMakeTeamMapPane();
    ASSERT_TRUE(map->Create(1));
    CPane* europeC = map->GetChildByIndex(8);
    // The two steps down use fixed child indices, so a change in the map's layout breaks them. The
    // null check lets the assertion report that instead of a crash.
    CPane* england = europeC ? europeC->GetChildByIndex(6) : nullptr;
    ASSERT_NE(england, nullptr);
    map->HoverCountry(14, england->GetChildByIndex(0)->GetRectOnRoot());
    Hold(1500);
    Grab("maketeam_map.png");
    // Country 0 with an empty rectangle ends the hover, so the league popup is gone before the map
    // closes.
    map->HoverCountry(0, {});
    map->Close();

    ZRef<PSuperLeagueInvite> invite = new PSuperLeagueInvite();
    ASSERT_TRUE(invite->Create(1));
    Hold(1500);
    Grab("superleague_invite.png");
    invite->Close();
    // The map's information object is shared and would outlive the test, so it is destroyed once
    // both screens are closed.
    PMaketeamMapInfo::Destroy();
}

// ---- the champions-league group selection, training camp and schedule
// popups, on a small season of sample clubs
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/screens/afc/afcschedulelist.h"
#include "client/screens/afc/afcschedulepopups.h"
#include "tools/testserver/core/careerbodies.h"
#include "client/screens/afc/afcselect.h"

TEST_F(lobbyshots_Screens, TheChampionsLeagueSelectionAndScheduleForAScreenGrab)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    char16_t const* names[] = {u"서울 시티", u"도쿄 유나이티드", u"베이징 궈안", u"시드니 FC", u"오사카 감바", u"전북 모터스",
                               u"상하이 상강", u"멜버른 빅토리"};
    OBLeague l;
    l.name = ZXStringW(u"아시아 리그");
    for (int i = 0; i < 8; ++i) {
        const std::int32_t id = 78001 + i;
        OBTeam t;
        t.name = ZXStringW(names[i]);
        for (int p = 0; p < 5; ++p) {
            // Ten numbers are set aside for each club, five of them used: the first club has 78500
            // to 78504, the last 78570 to 78574, so no id occurs twice.
            const std::int32_t pid = 78500 + 10 * i + p;
            t.squad.Add(pid);
            OBPlayer player;
            player.lastName = ZXStringW(LobbyFormat(u"선수%d", p + 1).c_str());
            player.displayName = ZXStringW(LobbyFormat(u"%s 선수%d", names[i], p + 1).c_str());
            OBPlayerVarAttrAndPosition& b = player.blocks.GetOrAdd(id);
            // The five players get the positions 0, 5, 9, 13 and 17. The same number is written as
            // the preferred and as the present position, so each one plays where he belongs.
            b.block.preferredPosition = static_cast<std::uint16_t>(p == 0 ? 0 : 4 * p + 1);
            for (int a = 0; a < 23; ++a)
                b.block.attr[a] = static_cast<std::int16_t>(40 + 3 * i + p);
            b.position = static_cast<std::int16_t>(p == 0 ? 0 : 4 * p + 1);
            data->m_players.SetAt(pid, player);
        }
        t.lineupM[0] = 78500 + 10 * i + 2;
        data->m_teams.SetAt(id, t);
        l.teams.Add(id);
        OBAfc e;
        e.teamId = id;
        // The division by 4 puts the first four clubs in group 0 and the other four in group 1.
        data->m_afcBracket.GetOrAdd(0).GetOrAdd(i / 4).Add(e);
    }
    data->m_leagues.SetAt(78100, l);
    RegisterAfcSelectScreens();

    ZRef<CAFCSelGroupPane> groups = new CAFCSelGroupPane();
    ASSERT_TRUE(groups->Create(1));
    groups->GetChildByIndex(CAFCSelGroupPane::kTeams)
        ->GetChild<PAFCSelGroupTeamList>(PAFCSelGroupTeam::kList)
        ->SelectItem(0, 1, 0);
    Hold(1500);
    Grab("afc_selgroup.png");
    groups->Close();
    // The training screen works for the club named in this shared context, so it is set before the
    // screen is made and cleared afterwards.
    CAFCGameContext::GetInstance().teamId = 78001;
    ZRef<CAFCSelTrainPane> camp = new CAFCSelTrainPane();
    ASSERT_TRUE(camp->Create(1));
    camp->GetChild<PAFCSelMatchTraining>(CAFCSelTrainPane::kTraining)->RandomFill();
    Hold(1500);
    Grab("afc_seltrain.png");
    camp->Close();
    CAFCGameContext::GetInstance().Clear();

    // The season: group B of the first round played to its third day, a
    // round of 16 with a shoot-out, quarter-finals with both legs played.
    auto source = std::make_unique<CLeagueContextSource>(data.get(), [] { return false; });
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext({});
    CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
    ASSERT_TRUE(source->ReadAndCheck(in));
    // The shared league pointer is turned to a source owned by this test. The former one is kept
    // and put back as the last step, before the source is destroyed.
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = source.get();
    COBLeagueContext& c = *source->GetContext();
    c.m_afc.id = 78005;
    c.m_afc.state = 1;
    c.m_afc.values[0] = 1;
    c.m_afc.values[1] = 3;
    // Builds a played match from home, away and goals. The last two arguments are the shoot-out
    // and stay 0 where there was none.
    auto match = [](std::int32_t h, std::int32_t a, int hg, int ag, int hp = 0, int ap = 0) {
        OBMatchEntry m;
        m.home = h;
        m.away = a;
        m.homeGoals = static_cast<std::int16_t>(hg);
        m.awayGoals = static_cast<std::int16_t>(ag);
        m.extra[0] = static_cast<std::int16_t>(hp);
        m.extra[1] = static_cast<std::int16_t>(ap);
        return m;
    };
    for (int g = 0; g < 2; ++g)
        for (int d = 0; d < 3; ++d) {
            OBDayMatchInfo day;
            const std::int32_t t = 78001 + 4 * g;
            // Each day pairs the four clubs of a group without using one twice: clubs 1-2 and 3-4,
            // then 2-3 and 4-1, then 3-4 and 1-2. The first match ends 1:0, 2:1 and 3:0 over the
            // days, the second always 1:1, which gives the table clear differences.
            day.matches.Add(match(t + d % 4, t + (d + 1) % 4, d + 1, d % 2));
            day.matches.Add(match(t + (d + 2) % 4, t + (d + 3) % 4, 1, 1));
            c.m_afcSchedule.GetOrAdd(0).GetOrAdd(g).Add(day);
        }
    for (int t = 0; t < 8; ++t) {
        OBDayMatchInfo day;
        // Home counts up while away counts down, so 78001 meets 78008 first and 78008 meets 78001
        // last. Eight clubs fill eight ties this way, and none meets itself. Tie 2 ends 2:2 with
        // 5:4 on penalties, the one with a shoot-out.
        day.matches.Add(match(78001 + t, 78008 - t, t % 3, t % 2 == 0 ? t % 3 : 1, t == 2 ? 5 : 0, t == 2 ? 4 : 0));
        c.m_afcSchedule.GetOrAdd(1).GetOrAdd(t).Add(day);
    }
    for (int t = 0; t < 4; ++t) {
        OBDayMatchInfo first, second;
        // The second leg has the same clubs with home and away swapped, and both days go under the
        // same tie in order. For t = 1 the legs are 2:1 and 1:1, so 78003 leads 3:2 over both.
        first.matches.Add(match(78001 + 2 * t, 78002 + 2 * t, 2, t % 2));
        second.matches.Add(match(78002 + 2 * t, 78001 + 2 * t, t, 1));
        c.m_afcSchedule.GetOrAdd(2).GetOrAdd(t).Add(first);
        c.m_afcSchedule.GetOrAdd(2).GetOrAdd(t).Add(second);
    }
    for (int kind = 0; kind < 3; ++kind) {
        CPane* popup = OpenAfcRoundPopup(kind);
        ASSERT_NE(popup, nullptr) << kind;
        popup->UpdateAll();
        Hold(1500);
        Grab(kind == 0 ? "afc_standings.png" : kind == 1 ? "afc_round16.png" : "afc_bracket.png");
        popup->Close();
    }
    CMyInfo::GetInstance()->m_league = previous;
}

// ---- the friend request window with three requests (one name with
// markup), the introduction editor, the shout dialog and an LP box that
// has stopped

TEST_F(lobbyshots_Screens, TheFriendRequestsIntroductionShoutAndLPBoxForAScreenGrab)
{
    // The store is shared between tests, so old requests are removed here and the three made below
    // are removed again once the window is closed.
    FriendStore().RemoveFriendRequest(-1);
    char16_t const* names[] = {u"친구신청감독", u"<b>태그감독</b>", u"이름이아주아주긴감독입니다요"};
    for (int i = 0; i < 3; ++i) {
        SFriendRequestEntry e;
        e.request.key = 88001 + static_cast<std::uint32_t>(i);
        std::u16string n = names[i];
        std::copy(n.begin(), n.end(), e.request.name);
        // The fields are year, month, day of the week, day and then the time, so the requests are
        // from 29, 30 and 31 December at 10 o'clock. More than three requests would run past the
        // end of the month.
        e.request.requestTime = {2026, 12, 0, static_cast<WORD>(29 + i), 10, 0, 0, 0};
        FriendStore().AppendFriendRequest(e);
    }
    PFriendRequest* window = OpenFriendRequestWindow();
    ASSERT_NE(window, nullptr);
    Hold(1000);
    Grab("friend_requests.png");
    window->Close();
    FriendStore().RemoveFriendRequest(-1);
    PUserProfileSetting* editor = OpenUserProfileSetting();
    ASSERT_NE(editor, nullptr);
    if (auto* edit = editor->GetChild<CEditCtrl>(kProfileEdit))
        edit->SetText(u"잘 부탁합니다", 0);
    Hold(1000);
    Grab("introduction_editor.png");
    editor->Close();
    ZRef<PBigSpeaker> shout = new PBigSpeaker();
    ASSERT_TRUE(shout->Create());
    Hold(1000);
    Grab("shout_dialog.png");
    shout->Close();
    SRandomLPBox box;
    box.itemCode = 610500;
    // The amount won is one of the candidates below, so the box has a value on which it can come
    // to rest.
    box.won = 1500;
    box.candidates = {500, 1000, 1500, 2000, 3000, 5000};
    ZRef<CRandomLPDialog> lp = new CRandomLPDialog(box);
    ASSERT_TRUE(lp->Create());
    ZRef<CPaneID> open = CPaneID::Make({kRandomLPOpen});
    lp->OnChildBtnClicked(open.get(), 0);
    // Runs the box to its end without waiting. The step for v is worked out first, then the timer
    // is called with v, and v moves on to the step's next value. The loop ends when the dialog
    // reports that it has stopped, and the upper limit on v ends it otherwise.
    for (std::uint32_t v = 1; !lp->Stopped() && v < 100000000;) {
        const SRandomLPStop s = RandomLPStopStep(v);
        lp->OnTimer(kRandomLPStopTimer, v);
        v = s.next;
    }
    Hold(1000);
    Grab("random_lp.png");
    lp->Close();
}
