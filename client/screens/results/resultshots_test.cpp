// The result screen drawn with the sample pictures over the lobby's main
// pane, shown in the test's window for a few seconds for a screen grab.
// Runs only when OB2_RESULT_SHOTS is set (under an X server).
#include "client/bridge/gamecontext.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/results/leaguevictory.h"
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultclubtour.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/results/resulthomeaway.h"
#include "client/screens/results/resultrecord.h"
#include "client/screens/results/results_test_support.h"
#include "client/screens/results/resultfield.h"
#include "client/screens/results/resultmain.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/battlesimulation.h"
#include "client/screens/results/resultrewardbox.h"
#include "client/screens/results/stwinnerpopup.h"
#include "client/screens/results/userinfo.h"
#include "client/screens/results/userinfo_test_support.h"
#include "client/screens/squad/playerlist.h"
#include "client/data/managers/instantteam.h"

#include "client/screens/rooms/coopendnotice.h"
#include "client/screens/rooms/coopnotice.h"
#include "client/screens/results/coopreward.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/quickauction.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/handlers/eventmessages.h"
#include "engine/interface/parmatch.h"
#include "tools/testserver/rooms/resultroad.h"

#include <array>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

std::string ResultShotImage(std::filesystem::path const& bmp)
{
    std::ifstream in(bmp, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kResultShotsVariable[] = "OB2_RESULT_SHOTS";
class resultshots_Screen : public TGrabSuite<kResultShotsVariable> {};

// A match that ended normally, so the field shows the ratings of 328; the
// room kind and game type switch the pages.
class CResultShotHost : public IResultHost {
public:
    Tarn::CParMatch* Match() override { return match.get(); }
    int RoomKind() override { return roomKind; }
    int GameType() override { return gameType; }
    std::int32_t OwnTeamId() override { return 20; }
    std::unique_ptr<Tarn::CParMatch> match = std::make_unique<Tarn::CParMatch>();
    int roomKind = 1, gameType = 9;
};

// Renders for a while, then grabs the root window into `name` in the
// folder OB2_RESULT_SHOTS names (when it is one).
void ShowAndGrab(char const* name)
{
    // The graph clock steps a frame's time at most each pass: 80 passes
    // let the one-second fades finish.
    for (int t = 0; t < 4000; t += 50) {
        COBGraph::Instance()->Tick();
        COBGraph::Instance()->Render();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "[resultshots] showing %s\n", name);
    const std::filesystem::path folder = std::getenv("OB2_RESULT_SHOTS");
    if (std::filesystem::is_directory(folder)) {
        const std::string command = "import -window root '" + (folder / name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

void DeliverToScreen(CResultPane& screen, std::uint16_t id, std::vector<std::uint8_t> const& body)
{
    CSendPacket p(id);
    if (!body.empty())
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    in.ReadU16();
    CPaneMan::GetInstance()->DispatchPacket(id, in, &screen);
}

// A record for the team record tab: shares, statistics and events of both
// sides.
std::vector<std::uint8_t> ShotTeamRecord()
{
    SMatchResultRecord r;
    r.d = 1;
    r.teams[0].teamId = 20;
    r.teams[1].teamId = 21;
    const std::int32_t mine[25] = {6, 2, 14, 7, 2, 420, 350, 9, 2, 0, 18, 12, 0, 3, 0, 0, 0, 0, 30, 45, 0, 0, 0, 55, 1};
    const std::int32_t theirs[25] = {3, 4, 8, 3, 1, 380, 290, 12, 3, 1, 15, 8, 0, 5, 0, 0, 0, 0, 40, 25, 0, 0, 0, 45, 1};
    std::copy(std::begin(mine), std::end(mine), r.teams[0].stats);
    std::copy(std::begin(theirs), std::end(theirs), r.teams[1].stats);
    auto entry = [](std::uint8_t flags, std::uint32_t player, std::uint16_t time) {
        std::array<std::uint8_t, 28> g {};
        g[0] = flags;
        std::memcpy(&g[4], &player, 4);
        std::memcpy(&g[8], &time, 2);
        return g;
    };
    r.goals = {entry(0, 100, 1260), entry(4, 103, 3300), entry(1, 201, 4020)};
    for (auto [flags, player, time] : {std::tuple {0, 104, 1800}, std::tuple {1, 202, 2400}, std::tuple {2, 105, 5100}}) {
        std::array<std::uint8_t, 12> c {};
        auto g = entry(static_cast<std::uint8_t>(flags), static_cast<std::uint32_t>(player), static_cast<std::uint16_t>(time));
        std::copy(g.begin(), g.begin() + 12, c.begin());
        r.cards.push_back(c);
    }
    CSendPacket p(kMatchRecordMessage);
    WriteRecordWithoutRatings(p, r);
    CInPacket in(p);
    in.ReadU16();
    return std::vector<std::uint8_t>(in.GetData() + in.GetReadPos(), in.GetData() + in.GetReceivedLength());
}

// The ratings of a full side and a short one, the opponent's best player.
void DeliverResultShotRatings(CResultPane& screen)
{
    auto* tabs = screen.GetChild<CResultMain>(kResultMainChild);
    auto* page = tabs ? tabs->GetChild<CResultEvaluation>(kResultEvaluationPage) : nullptr;
    auto* field = page ? page->GetChild<CResultEvaluationField>(kEvaluationFieldChild) : nullptr;
    ASSERT_NE(field, nullptr);
    ob2test::EvaluationRecord e;
    e.stats[0][21] = 52;
    e.stats[0][22] = 30;
    e.stats[0][23] = 18;
    e.averages[0] = 6.8f;
    e.averages[1] = 6.3f;
    e.averages[2] = 6.1f;
    const std::uint16_t codes[] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 29, 31};
    for (std::uint16_t i = 0; i < 11; ++i)
        e.mine.push_back({100u + i, codes[i], 5.5f + 0.3f * static_cast<float>(i % 7), i == 9 ? 1u : 0u});
    e.theirs = {{201, 0, 6.0f, 0}, {202, 17, 7.5f, 0}};
    auto body = ob2test::EvaluationBody(e);
    CSendPacket p(kMatchRecordMessage);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    in.ReadU16();
    field->OnPacket(kMatchRecordMessage, in);
}

TEST_F(resultshots_Screen, ShownInTheWindowForAScreenGrab)
{
    if (!std::getenv("OB2_RESULT_SHOTS"))
        GTEST_SKIP() << "OB2_RESULT_SHOTS (a folder for the grabs) not set";
    std::map<std::string, std::string> files = TestDialogFiles();
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
        if (e.path().extension() == ".xml")
            files["xml/" + e.path().filename().string()] = ReadSampleLayout(e.path().filename().string().c_str());
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img/sample"))
        files["img/sample/" + e.path().filename().string()] = ResultShotImage(e.path());
    for (char const* folder : {"lobby", "result"})
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder))
            if (e.path().extension() == ".bmp")
                files["img/" + std::string(folder) + "/" + e.path().filename().string()] = ResultShotImage(e.path());
    auto region = std::make_unique<TextTestRegion>("korea", files);
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    SetLobbyHost(&host);
    SetClientConnectionForTesting(&connection);
    SetHeadlessBoxAnswering(false);
    CResultShotHost resultHost;
    SetResultHost(&resultHost);
    // The teams and players the pages name.
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    for (auto [id, name] : {std::pair {20, u"서울"}, std::pair {21, u"부산"}}) {
        OBTeam team;
        team.name = ZXStringW(name);
        data->m_teams.SetAt(id, team);
    }
    char16_t const* const names[] = {u"김민수", u"이준호", u"박지성", u"최영훈", u"정대세", u"강수일"};
    for (std::int32_t id : {100, 103, 104, 105, 201, 202, 109}) {
        OBPlayer p;
        p.displayName = ZXStringW(names[id % 6]);
        p.lastName = p.displayName;
        data->m_players.SetAt(id, p);
    }
    {
        ZRef<CMainPane> main = new CMainPane();
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot(main));
        // The evaluation page: the score line from the engine record, the
        // ratings, an operator bonus and a world-tour reward.
        Tarn::CParMatch& m = *resultHost.match;
        for (int t = 0; t < 2; ++t) {
            m.teams[t].dbId = 20 + t;
            m.teams[t].overrideTeamName = 1;
            std::strcpy(m.teams[t].displayName, t == 0 ? "Seoul FC" : "Busan FC");
            m.teams[t].teamStats.numGoals = t == 0 ? 2 : 1;
            m.teams[t].teamStats.result = t == 0 ? 0 : 1;
        }
        CMyInfo::GetInstance()->m_flagValues[2] = {1, 5};
        CMyInfo::GetInstance()->m_flagValues[7] = {1, 0};
        CResultPane* screen = OpenResultScreen(true);
        ASSERT_NE(screen, nullptr);
        DeliverResultShotRatings(*screen);
        CMyInfo::GetInstance()->m_flagValues[2] = {};
        CMyInfo::GetInstance()->m_flagValues[7] = {};
        DeliverToScreen(*screen, kResultWorldTourReward, {0xB0, 0x04, 0, 0});
        CMyInfo::GetInstance()->m_flagValues[2] = {1, 5};
        CMyInfo::GetInstance()->m_flagValues[7] = {1, 0};
        screen->UpdateAll();
        ShowWindow(s_device->window, SW_SHOW);
        ShowAndGrab("result_evaluation.png");

        // A club league tour match: the league in progress, 10 points
        // gained, 200 of the league's 1000.
        {
            OBLeague league;
            league.name = ZXStringW(u"스페인 리그");
            data->m_leagues.SetAt(65, league);
            OBClubLeagueTour stage;
            stage.valueC = 1000;
            stage.leagues.Add(65);
            data->m_clubLeagueTours.AddTail(std::move(stage));
            CClubManager_Client& club = *CClubManager_Client::GetInstance();
            club.SetMyClubId(9);
            Club::SClubMemberInfo me;
            me.head[Club::SClubMemberInfo::kUserIdValue] = club.Host().OwnUserNumber();
            me.tail[1] = 64;
            club.SetMyMembers({me});
            Club::SClubRoomInfo room;
            room.second = 200;
            room.value = 64;
            room.tail[0] = 10;
            club.StoreClubRoom(room);
            resultHost.gameType = kTourResultGameType;
            screen->UpdateAll();
            ShowAndGrab("result_clubtour.png");
            resultHost.gameType = 9;
            club.Reset(false, false);
            screen->UpdateAll();
        }

        // The settlement and an opened gift box: the won card and the two
        // other boxes uncovered.
        const ob2test::Settlement settled = ob2test::SettlementOfMatch(ob2test::EvaluationRecord {}, 1200);
        const ob2test::OutMessage reward = ob2test::MakeSettlement(settled);
        DeliverToScreen(*screen, 137, std::vector<std::uint8_t>(reward.payload.begin() + 2, reward.payload.end()));
        auto* evaluation = screen->GetChild<CResultMain>(kResultMainChild)->GetChild<CResultEvaluation>(kResultEvaluationPage);
        auto* boxes = evaluation ? evaluation->GetChild<CResultEvaluationReward>(kEvaluationRewardChild) : nullptr;
        ASSERT_NE(boxes, nullptr);
        ZRef<CPaneID> open = CPaneID::Make({kRowOpen});
        boxes->Row(1)->OnChildBtnClicked(open.get(), 0);
        const ob2test::OutMessage box = ob2test::MakeGiftBoxResult(1, 103, 104, 105);
        DeliverToScreen(*screen, kRewardBoxResult, std::vector<std::uint8_t>(box.payload.begin() + 2, box.payload.end()));
        for (int r = 0; r < kRewardBoxCount; ++r) {
            boxes->Row(r)->OnTimer(kRowOpeningTimer, 0);
            boxes->Row(r)->OnTimer(kRowUncoverTimer, 0);
        }
        ShowAndGrab("result_rewards.png");

        // Event boxes: the ticket event of the event list (151) in their
        // next initial update; one other box holds the tickets.
        {
            const ob2test::OutMessage event = ob2test::MakeTicketEvent();
            CInPacket in = CInPacket::FromPayload(event.payload.data(), event.payload.size());
            in.ReadU16();
            CGuideEventList::Get().Read(in);
        }
        boxes->OnInitialUpdate();
        ShowAndGrab("result_eventboxes_closed.png");
        boxes->Row(1)->OnChildBtnClicked(open.get(), 0);
        DeliverToScreen(*screen, kRewardBoxResult, std::vector<std::uint8_t>(box.payload.begin() + 2, box.payload.end()));
        for (int r = 0; r < kRewardBoxCount; ++r) {
            boxes->Row(r)->OnTimer(kRowOpeningTimer, 0);
            boxes->Row(r)->OnTimer(kRowUncoverTimer, 0);
        }
        ShowAndGrab("result_eventboxes.png");
        CGuideEventList::Get().Clear();

        // The team record tab.
        DeliverToScreen(*screen, kMatchRecordMessage, ShotTeamRecord());
        auto* tabs = screen->GetChild<CResultMain>(kResultMainChild);
        ASSERT_NE(tabs, nullptr);
        tabs->ShowTab(kResultTeamRecordPage);
        ShowAndGrab("result_teamrecord.png");

        // Home and away: both legs played.
        CGameContext& ctx = *CGameContext::GetInstance();
        for (auto [usn, name, team] : {std::tuple {7L, u"홈유저", 20}, std::tuple {8L, u"원정유저", 21}}) {
            USERINFO& u = ctx.AddUser(usn);
            u.name = ZXString<char16_t>(name);
            u.baseTeamId = team;
        }
        const std::uint8_t leg1[20] = {7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0};
        const std::uint8_t leg2[20] = {8, 0, 0, 0, 7, 0, 0, 0, 4, 0, 3, 0, 2, 0, 1, 0};
        std::memcpy(ctx.twoLeg.first, leg1, 20);
        std::memcpy(ctx.twoLeg.second, leg2, 20);
        ctx.twoLeg.flag = 1;
        resultHost.roomKind = 5;
        tabs->ShowTab(0);
        if (auto* page = tabs->GetChild<CResultHomenaway>(kResultHomeAwayPage))
            page->Refresh();
        ShowAndGrab("result_homeandaway.png");
        ctx.twoLeg = {};
        resultHost.roomKind = 1;

        // Co-op: the schedule pane in place of the movie button.
        resultHost.gameType = 6;
        ctx.gameType = 6;
        SCoopInfo info;
        info.current = 2;
        for (std::uint32_t k = 0; k < 4; ++k) {
            SCoopInfo::Entry e;
            e.teamId = 20 + k % 2;
            e.values[0] = k < 2 ? 2 : 0;
            e.values[1] = k < 2 ? 1 : 0;
            e.flag = static_cast<std::uint8_t>(k < 2 ? 0 : 3);
            info.entries.push_back(e);
        }
        // The run lists user 7: his button is lit.
        info.values = {7};
        ctx.coopInfo = info;
        for (auto [usn, slot] : {std::pair {7L, 0}, std::pair {8L, 1}})
            ctx.FindUser(usn)->slot = static_cast<std::uint8_t>(slot);
        screen->InitialUpdateAll();
        DeliverResultShotRatings(*screen);
        tabs->ShowTab(0);
        ShowAndGrab("result_coop.png");
        ctx.coopInfo = {};
        ctx.gameType = 0;
        ctx.RemoveUser(7);
        ctx.RemoveUser(8);
        resultHost.gameType = 9;

        // The league victory popup over the screen.
        if (CResultLeagueVictory* popup = OpenLeagueVictoryOnce()) {
            SLeagueVictorySeason season;
            season.leagueName = u"K리그";
            season.ownTeamId = 20;
            season.standings = {{20, 20, 5, 3, 61, 22}, {21, 17, 6, 5, 50, 30}};
            season.matches = 28;
            season.teamName = [](std::int32_t) { return std::u16string(u"부산"); };
            season.leagueCount = 32;
            season.currentTitleKey = 20001;
            popup->FillTexts(season);
            popup->OnTimer(kLeagueVictoryShowTimer, 0);
            ShowAndGrab("result_leaguevictory.png");
            popup->Close();
        }

        // A failed co-op run: the failure dialog once back in the co-op
        // league screen.
        ctx.coopInfo.third = kCoopEndFailed;
        ShowCoopEndNotice();
        ShowAndGrab("result_coopfail.png");
        ctx.coopInfo = {};

        // The super tournament's winner popups over the lobby, both editions.
        for (auto* fail = CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CCoopFailDialog>(0, false); fail;
             fail = nullptr)
            fail->Close();
        OpenSuperTournamentWinnerPopup(false, 1);
        ShowAndGrab("result_stwinner01.png");
        if (auto* fee = CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CSuperTournamentWinnerPopup01>(0, false))
            fee->Close();
        OpenSuperTournamentWinnerPopup(true, 0);
        ShowAndGrab("result_stwinner00.png");
        if (auto* popup = CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CSuperTournamentWinnerPopup00>(0, false))
            popup->Close();
        // The quick auction of a won card, with a ceiling and a floor.
        SQuickAuctionSeam auction;
        auction.limits = [](SCard const&, std::int32_t& c, std::int32_t& f, std::int32_t& u) {
            c = 250000;
            f = 1500;
            u = 500;
        };
        auction.holdsLongPeriodItem = [] { return true; };
        SetQuickAuctionSeam(auction);
        ZRef<CQuickAuctionDialog> quick = new CQuickAuctionDialog();
        ASSERT_TRUE(quick->Create());
        SCard card;
        card.playerId = 100;
        quick->SetCard(card);
        ShowAndGrab("result_quickauction.png");
        quick->Close();
        SetQuickAuctionSeam({});
        // The user information popup of another user, its profile page.
        if (CUserInfo* info = OpenUserInfoPopup(*SampleUserInfoRecord())) {
            ShowAndGrab("result_userinfo.png");
            info->Close();
        }
        // Outside the after-match mode the player panel lists the squad.
        std::map<std::uint32_t, OBMMPlayer> entries;
        ZRef<INSTANTTEAM> team = new INSTANTTEAM();
        const std::int16_t codes[] = {0, 4, 12, 20, 28, 32, 33};
        const std::int32_t ids[] = {100, 103, 104, 105, 201, 202, 109};
        for (int i = 0; i < 7; ++i) {
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = static_cast<std::uint32_t>(ids[i]);
            for (std::int16_t& c : p->value.PositionCodes) c = codes[i];
            p->value.BaseStats.attr[0] = static_cast<std::int16_t>(900 + 37 * i);
            team->Players.SetAt(ids[i], p);
            team->Order.Add(ids[i]);
            entries[static_cast<std::uint32_t>(ids[i])].playerId = static_cast<std::uint32_t>(ids[i]);
        }
        CGameContext::GetInstance()->ownTeam = team;
        SetSquadEntryLookup([&](std::uint32_t id) -> OBMMPlayer const* {
            auto it = entries.find(id);
            return it == entries.end() ? nullptr : &it->second;
        });
        ZRef<CResultPane> plain = new CResultPane(false);
        ASSERT_TRUE(plain->Create(1));
        // Shown in place of the after-match screen.
        screen->Show(0, 0);
        plain->Show(1, 0);
        ShowAndGrab("result_playerpanel.png");
        plain->Close();
        SetSquadEntryLookup({});
        CGameContext::GetInstance()->ownTeam = nullptr;
        screen->Close();

        // The battle simulation screen during its two minutes.
        ZRef<CBattleSimulationPane> battle = new CBattleSimulationPane();
        ASSERT_TRUE(battle->Create(0));
        battle->OnInitialUpdate();
        battle->Show(1, 0);
        ShowAndGrab("battlesimulation.png");
        battle->Close();
    }
    data.reset();
    SetResultHost(nullptr);
    SetLobbyHost(nullptr);
    SetClientConnectionForTesting(nullptr);
    DeletePaneSingletons();
}

// Co-op reward and co-op notice: the reward dialog before the spin and
// with its result (1,000 LP, result animation 1), and the co-op notice as
// the room owner and as a member sees it.
TEST_F(resultshots_Screen, TheCoopRewardAndNoticeForAScreenGrab)
{
    if (!std::getenv("OB2_RESULT_SHOTS"))
        GTEST_SKIP() << "OB2_RESULT_SHOTS (a folder for the grabs) not set";
    std::map<std::string, std::string> files = TestDialogFiles();
    for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml"))
        if (e.path().extension() == ".xml")
            files["xml/" + e.path().filename().string()] = ReadSampleLayout(e.path().filename().string().c_str());
    for (char const* folder : {"sample", "lobby", "coop"})
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder))
            if (e.path().extension() == ".bmp")
                files["img/" + std::string(folder) + "/" + e.path().filename().string()] = ResultShotImage(e.path());
    auto region = std::make_unique<TextTestRegion>("korea", files);
    CTestLobbyHost host;
    CAllMessagesConnection connection;
    SetLobbyHost(&host);
    SetClientConnectionForTesting(&connection);
    TestWorld w;
    w.Set(u"CoopInstanceGame.db", u"6|2|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|200|400|600|1000|1500~");
    std::unique_ptr<COBPermanentData> data = w.Make();
    ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.gameType = 6;
    ctx.roomKind = 6;
    ctx.roomSize = 2;
    ctx.coopInfo = {};
    ctx.coopInfo.league = 6;
    {
        ZRef<CMainPane> main = new CMainPane();
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot(main));
        ShowWindow(s_device->window, SW_SHOW);
        ZRef<CCoopReward> reward = OpenCoopRewardOnce();
        ASSERT_NE(reward, nullptr);
        ShowAndGrab("coopreward_spin.png");
        ZRef<CPaneID> spin = CPaneID::Make({kCoopRewardButton});
        reward->OnChildBtnClicked(spin.get(), 0);
        reward->OnTimer(kCoopSpinTimer, 0);
        CSendPacket p(kCoopRewardAnswer);
        p.WriteU8(0);
        p.WriteU32(1000);
        CInPacket in(p);
        in.ReadU16();
        reward->OnPacket(kCoopRewardAnswer, in);
        ShowAndGrab("coopreward_result.png");
        reward->Close();

        ctx.SetLocalUsn(1001);
        for (std::uint32_t owner : {1001u, 2002u}) {
            ctx.hostUsn = owner;
            ZRef<CTeamManageCoopNotice> notice = new CTeamManageCoopNotice();
            ASSERT_TRUE(notice->Create());
            notice->SetSecondsLeft(owner == 1001 ? 47 : 12);
            ShowAndGrab(owner == 1001 ? "coopnotice_owner.png" : "coopnotice_member.png");
            notice->Close();
        }
    }
    ctx.coopInfo = {};
    ctx.gameType = 9;
    ctx.roomKind = 8;
    ctx.roomSize = 5;
    ctx.hostUsn = 0;
    ctx.SetLocalUsn(0);
    data.reset();
    SetLobbyHost(nullptr);
    SetClientConnectionForTesting(nullptr);
    DeletePaneSingletons();
}

}  // namespace
