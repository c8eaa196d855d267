// The super tournament's and the special event's popups and screens drawn
// with the sample pictures for screen grabs (under an X server, with
// OB2_TOURNAMENT_SHOTS naming a folder): the welcome popup, the found
// match's offer, the loser popup, the reward choice, the special event's
// main screen, its team selection, its offer and its reward popup; both
// tournament rooms with their brackets.
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/tournaments/supertournamentroom.h"

#include "client/data/managers/serverdata.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "tools/testserver/tournaments/tournamentroad.h"

#include <gtest/gtest.h>

namespace {
// A named array rather than a literal, since a string literal cannot be a template argument; the
// suite base and SetUp's check both take the variable's name from here.
constexpr char kShotsVariable[] = "OB2_TOURNAMENT_SHOTS";
}

// Fixture for the popup and screen grabs. SetUp builds one root pane over sample layouts and a
// small team store and points the global hooks at the fixture's own members; TearDown takes those
// hooks away again before the members are destroyed. Each test then opens a pane, grabs the root
// and closes the pane, so that the next grab shows the next pane by itself.
class tournament_Shots : public TGrabSuite<kShotsVariable> {
protected:
    void SetUp() override
    {
        // Without the variable the test is skipped before anything is built. GTEST_SKIP returns
        // from SetUp, but TearDown still runs, with pm, region and store null.
        if (!std::getenv(kShotsVariable))
            GTEST_SKIP() << kShotsVariable << " not set";
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        AddSamplePictures(files, "worldcup/flags/big");
        AddSamplePictures(files, "worldcup/flags/mid");
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        main = new CMainPane();
        ASSERT_TRUE(pm->CreateRoot(main));
        // The hooks keep plain pointers to members of this fixture, so each one set here needs its
        // reset in TearDown.
        SetLobbyHost(&host);
        SetClientConnectionForTesting(&connection);
        SetHeadlessBoxAnswering(false);
        store = MakeEmptyStaticData();
        // Team id, country id and name. The tests below name teams 1335 and 1353, so a test that
        // uses another team needs its entry here first.
        for (auto [team, country, name] : {std::tuple {1335, 18, u"프랑스"}, std::tuple {1353, 37, u"스페인"},
                                           std::tuple {1354, 38, u"이탈리아"}, std::tuple {1340, 21, u"독일"}}) {
            OBTeam t;
            t.name = ZXStringW(name);
            store->m_teams.SetAt(team, t);
            OBCountry c;
            c.name = ZXStringW(name);
            store->m_countries.SetAt(country, c);
        }
        RegisterSuperTournament();
        RegisterSpecialEventScreens();
        loop.InstallModalLoop();
    }
    void TearDown() override
    {
        // Must also work after a skipped SetUp, so nothing here goes through pm. The hooks go
        // first, then the panes, and the store and region last, so the data outlives the panes
        // that were built over it.
        SetModalLoop({});
        SetLobbyHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        // Gives up the fixture's own reference to the main pane before the pane singletons are
        // deleted.
        main = nullptr;
        CMainBar::Destroy();
        DeletePaneSingletons();
        store.reset();
        region.reset();
    }
    void CloseAll()
    {
        for (CPane* p : std::vector<CPane*> {pm->GetRoot()->GetNthDescendant<COBDialog>(0, true)})
            if (p)
                p->Close();
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CMainPane> main;
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    ScriptedModalLoop loop;
    std::unique_ptr<COBPermanentData> store;
};

TEST_F(tournament_Shots, TheSuperTournamentsPopupsForScreenGrabs)
{
    ASSERT_TRUE(OpenSuperTournamentPopup());
    GrabRoot("st_welcome.png");
    pm->GetRoot()->GetNthDescendant<CSuperTournamentPopup>(0, true)->Close();

    ZRef<CSuperTournamentMatchingPopup> offer = new CSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kFound);
    ASSERT_TRUE(offer->Create());
    GrabRoot("st_offer.png");
    offer->KillTimer(-1);
    offer->Close();

    ASSERT_TRUE(OpenSuperTournamentLoserPopup(2));
    GrabRoot("st_loser.png");
    pm->GetRoot()->GetNthDescendant<CSuperTournamentLoserPopup>(0, true)->Close();

    ASSERT_TRUE(OpenSuperTournamentRewardSelect(1));
    GrabRoot("st_choice.png");
    pm->GetRoot()->GetNthDescendant<CSuperTournamentRewardSelectPopup>(0, true)->Close();

    ASSERT_TRUE(OpenSuperTournamentRewardList());
    GrabRoot("st_rewards.png");
}

TEST_F(tournament_Shots, TheSpecialEventsScreensForScreenGrabs)
{
    // The manager is a singleton that outlives the test, so all that is set on it here is put back
    // at the end.
    CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
    m.m_Euro.m_nTeamId = 1335;
    m.m_Euro.m_bEntered = true;
    m.m_Euro.m_nStage = 2;
    m.m_Euro.m_nTournamentNo = 5;
    Euro2012::OBOldTournamentHistories rows;
    Euro2012::OBOldTournamentHistory head, match;
    head.RowType = 0;
    std::u16string t = u"제4회 대회";
    // Copies the characters alone, without a terminating zero, and std::copy does not grow its
    // target: a longer sample text has to fit the field.
    std::copy(t.begin(), t.end(), head.Title);
    match.RowType = 1;
    t = u"16강";
    std::copy(t.begin(), t.end(), match.Title);
    t = u"상대감독";
    std::copy(t.begin(), t.end(), match.OpponentName);
    match.TeamId = 1335;
    match.OpponentTeamId = 1353;
    match.Score = 3;
    match.OpponentScore = 1;
    rows.AddTail(head);
    rows.AddTail(match);
    // Key 4 agrees with the heading row's fourth tournament, the one before the current number 5
    // set above.
    m.m_OldHistories[4] = rows;
    m.OpenMainScreen();
    // This local hides the fixture's member of the same name: from here on, main is the event's
    // screen and not the root pane.
    auto* main = pm->GetRoot()->GetNthDescendant<PSpecialEventMain>(0, true);
    ASSERT_NE(main, nullptr);
    if (auto* h = main->GetNthDescendant<PSpecialEventMainHistory>(0, true))
        h->Rebuild();
    main->UpdateAll();
    GrabRoot("se_main.png");
    // The same screen is grabbed twice. The state alone does not redraw it here, so UpdateAll
    // follows the change; the state returns to idle once the screen is closed.
    m.SetState(CEuro2012ClientMgr::STATE_CHOOSING);
    main->UpdateAll();
    GrabRoot("se_teams.png");
    main->Close();
    m.SetState(CEuro2012ClientMgr::STATE_IDLE);

    ZRef<CSpecialEventMatchingPopup> offer = new CSpecialEventMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, 1353);
    ASSERT_TRUE(offer->Create());
    GrabRoot("se_offer.png");
    offer->KillTimer(-1);
    offer->Close();

    ZRef<PSpecialEventRewardPopup> reward = new PSpecialEventRewardPopup();
    ASSERT_TRUE(reward->Create());
    Euro2012::SREWARD r;
    r.text = Euro2012::GetAchievementName(6);
    reward->SetReward(r);
    GrabRoot("se_reward.png");
    reward->Close();
    // Clears the sample histories and event data, so that a later test in the same process starts
    // without them.
    m.m_OldHistories.clear();
    m.m_Euro = Euro2012::CEuro2012();
}

// Each room on a root of its own: a screen switched to from another one
// slides in over frames these grabs do not run.
class tournament_RoomShots : public tournament_Shots {
protected:
    // Switches to the room's screen and feeds it the test server's own room messages through
    // OnPacket, with no network involved, then grabs the result. Both the user number 1001 and
    // team 1335 are given twice, to the client's state and to the message maker, and have to
    // agree.
    void GrabRoom(EMainScreen screen, bool special, char const* file)
    {
        RegisterTournamentRooms();
        CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
        m.m_Euro.m_nTeamId = 1335;
        m.m_Euro.m_nStage = 2;
        CGameContext::GetInstance()->SetLocalUsn(1001);
        CPane* room = SwitchToMainScreen(screen);
        ASSERT_NE(room, nullptr);
        for (ob2test::OutMessage const& msg : ob2test::MakeTournamentRoom(special, 1001, u"테스트감독", 1335)) {
            CInPacket in = CInPacket::FromPayload(msg.payload.data(), msg.payload.size());
            // The payload starts with the 16-bit message id. Reading it here also moves the packet
            // on, so OnPacket receives the id apart and the packet at its first field.
            const int id = in.ReadU16();
            room->OnPacket(id, in);
        }
        room->UpdateAll();
        GrabRoot(file);
        // The room messages go into shared state, so the users, the context and the event data are
        // cleared for the next room test.
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        m.m_Euro = Euro2012::CEuro2012();
    }
};

TEST_F(tournament_RoomShots, TheSuperRoomForAScreenGrab) { GrabRoom(EMainScreen::SuperTournamentRoom, false, "st_room.png"); }

TEST_F(tournament_RoomShots, TheSpecialRoomForAScreenGrab) { GrabRoom(EMainScreen::SpecialEventRoom, true, "se_room.png"); }
