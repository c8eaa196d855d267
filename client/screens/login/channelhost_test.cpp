// A channel move started the way team selection starts it, against the
// test server's channel road for the sample account: the client's host
// reads the lobby entry into the user state, the league context and the
// records it fills, over the sample region's static data.
#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/careerstartup.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/loginmodels_test.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcup.h"
#include "client/data/static/features.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/net/nettest_util.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/channelhost.h"
#include "client/ui/common/dialogrequests.h"
#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/core/userrecords.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono_literals;
using nettest::FakeHost;
using nettest::FastSettings;
using nettest::Loopback;
using nettest::Pump;

// Log lines of a league context that names a team or player the static
// data lacks.
constexpr const char* kMissingLines[] = {"can't find team", "no team with id", "no user player", "no com player",
                                         "no permanent player", "can't find pva", "can't find schedule"};

// The client's host with its readers as they are; what it shows and where
// it switches is recorded, since no screen exists here.
class ObservedHost : public CClientChannelHost {
public:
    using CClientChannelHost::CClientChannelHost;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    void SwitchToTeamSelection() override { ++teamSelections; }
    void SwitchToKind(int kind) override { arrivals.push_back(kind); }
    void AfterLobbyEntry() override
    {
        CClientChannelHost::AfterLobbyEntry();
        ++entries;
    }
    std::vector<std::u16string> shown;
    std::vector<int> arrivals;
    int teamSelections = 0, entries = 0;
};

ob2test::Account SampleAccount()
{
    std::string error;
    auto a = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    EXPECT_TRUE(a) << error;
    return a ? *a : ob2test::Account {};
}

class ChannelHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("ob2-channelhost-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // The sample region's packs in a program folder of the test's own;
        // the user's option files in its own folder.
        program = std::make_unique<TestProgramFolder>("channelhost");
        std::string error;
        ASSERT_GT(BuildPacksFromFolder((TestSourceDir() / "data" / "sample").string(), (program->dir / "DAK").string(), 1,
                                       error),
                  0)
            << error;
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        models = std::make_unique<ScopedLoginDataModels>(folder / "config");
        offline = std::make_unique<COfflineGameResultMgr>(nullptr, folder.u16string());
        SetNationCodeForTesting(0);
        // The world-cup team table of the packs is not needed here: an
        // empty one stands in.
        if (!CWorldCupTeamData::Published()) new CWorldCupTeamData(u"");
        // The static data of the packs (formations 1 to 3; 99 is none), the
        // client's own readers of the user data's sections and league
        // context.
        DestroyPermanentDataStore();
        CreatePermanentDataStore();
        ASSERT_EQ(COBPermanentData::Published()->LastLoadResult().result, 1);
        StartCareerData();
        CWorldTourFormationRecords::GetInstance()->m_maps.RemoveAll();
        CChannelMigration::GetInstance()->Reset();
        MoveRooms() = {};
        CChannelMigration::GetInstance()->SetHost(&host);
        CChannelMigration::GetInstance()->Register(socket);
    }
    void TearDown() override
    {
        CChannelMigration::GetInstance()->SetHost(nullptr);
        CChannelMigration::GetInstance()->Reset();
        socket.Close();
        if (road) road->Stop();
        road.reset();
        StopCareerData();
        DestroyPermanentDataStore();
        delete CShop::Published();
        models.reset();
        offline.reset();
        FillFeatureMap(*GetFeatureMap(), 0);
        program.reset();
        ResetNationCodeCache();
        std::filesystem::remove_all(folder);
    }
    // The road for the account; the client's switches are the nation's,
    // with `off` turned off on both sides.
    void StartRoad(const ob2test::Account& account, int nation, const std::vector<int>& off)
    {
        FillFeatureMap(*GetFeatureMap(), nation);
        for (int f : off) GetFeatureMap()->SetAt(static_cast<eFeatures>(f), 0);
        ob2test::LoginRoadOptions login;
        login.nation = nation;
        ob2test::ChannelRoadOptions o = ob2test::AccountChannelRoad(account, login);
        o.feature21 = ::IsFeatureOn(21);
        o.feature26 = ::IsFeatureOn(26);
        o.feature36 = ::IsFeatureOn(36);
        road = std::make_unique<ob2test::ChannelRoad>(std::move(o));
        ASSERT_TRUE(road->Start());
        const ws::SOCKADDR_IN first = Loopback(road->First().Port());
        ASSERT_TRUE(socket.ConnectSvr(&first));
        socket.SetUserSerial(account.userNumber);
        GetLoginSession().argument2 = account.argument2;
    }

    std::filesystem::path folder;
    std::unique_ptr<TestProgramFolder> program;
    std::unique_ptr<ScopedLoginDataModels> models;
    std::unique_ptr<COfflineGameResultMgr> offline;
    FakeHost netHost;
    CClientSocket socket {&netHost, FastSettings()};
    ObservedHost host {&socket};
    std::unique_ptr<ob2test::ChannelRoad> road;
};

TEST_F(ChannelHost, TeamSelectionMoveReadsTheLobbyEntry)
{
    struct Row {
        const char* name;
        int nation;
        std::vector<int> off;
        bool checksumDiffers;
        bool hasTeam;
        int kind;
    } const rows[] = {
        {"nation 0, a team", 0, {}, false, true, kReturnLeaguePlay},
        {"nation 0 without 26 and 36, no team", 0, {26, 36}, true, false, kReturnMakeTeam},
        {"nation 4, a team", 4, {}, true, true, kReturnLeaguePlay},
        {"nation 4 without 21, 26 and 36, no team", 4, {21, 26, 36}, false, false, kReturnMakeTeam},
    };
    const ob2test::Account sample = SampleAccount();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        host.arrivals.clear();
        host.entries = host.teamSelections = 0;
        CareerLog log;
        ob2test::Account account = sample;
        if (!r.hasTeam) account.lobby.league = {};
        const std::uint32_t local = offline->GetChecksum();
        account.lobby.offlineChecksum = r.checksumDiffers ? local + 1 : local;
        ASSERT_NO_FATAL_FAILURE(StartRoad(account, r.nation, r.off));
        if (r.hasTeam) {
            // Team selection's reply left the chosen team's context.
            ob2test::Writer w;
            w.Raw(ob2test::WriteLeagueContext(ob2test::AccountLeagueContext(account, r.nation)));
            w.Raw(ob2test::WriteTradeRecord({}));
            CInPacket chosen = CInPacket::FromPayload(w.bytes().data(), w.bytes().size());
            CMyInfo::GetInstance()->ReadLeagueContext(chosen, true);
        }

        // The place the region selection chose is the region the move
        // names.
        const std::int32_t region = 7300 + r.nation;
        CMyInfo::GetInstance()->SetSelectedValue(region, false);
        StartChannelMoveFromTeamSelection(20);
        auto request = road->First().WaitForMessage(6, 10s);
        ASSERT_TRUE(request);
        const auto m6 = ob2test::ReadMoveRequest(request->fields);
        ASSERT_TRUE(m6);
        EXPECT_EQ(m6->kind, kMoveKindRecommended);
        EXPECT_EQ(m6->target, 20u);
        EXPECT_EQ(m6->region, static_cast<std::uint32_t>(region));
        EXPECT_EQ(m6->argument2, account.argument2);
        EXPECT_EQ(CChannelMigration::GetInstance()->GetReturnKind(), r.hasTeam ? kReturnLeaguePlay : kReturnNone);

        const auto raised = Pump(socket, [&] { return host.entries > 0; }, 5s);
        ASSERT_FALSE(raised) << std::hex << *raised;
        ASSERT_EQ(host.entries, 1);
        EXPECT_EQ(road->TokenMatched(), std::optional<bool>(true));
        // The re-login answer returned to team selection; the lobby entry
        // settled the kind from the team record or the came-from flag.
        EXPECT_EQ(host.teamSelections, 1);
        EXPECT_EQ(host.arrivals, std::vector<int> {r.kind});
        EXPECT_EQ(CChannelMigration::GetInstance()->GetCameFromTeamSelection(), 0u);

        EXPECT_EQ(log.Count("[CChannelMigration] arrival, kind " + std::to_string(r.kind)), 1);
        // The user data went through the user state into the league
        // context of the sample team, restored against the static data:
        // the computer team rebuilt with its players, nothing missing.
        CLeagueContextSource* league = GetLeagueContextSource();
        ASSERT_NE(league->GetContext(), nullptr);
        EXPECT_EQ(league->GetTeamId(), r.hasTeam ? 20 : 0);
        // Only a user without a team is offered the recommended clubs.
        int offers = 0;
        RegisterDialogOpener("PTeamRecommend", [&](SDialogRequest const&) { ++offers; });
        EXPECT_EQ(host.OfferTeamRecommendation(), !r.hasTeam);
        EXPECT_EQ(offers, r.hasTeam ? 0 : 1);
        RegisterDialogOpener("PTeamRecommend", {});
        ASSERT_NE(league->GetTrader(), nullptr);
        EXPECT_EQ(league->GetTrader()->players.GetCount(), 0);
        if (r.hasTeam) {
            EXPECT_EQ(league->GetContext()->m_standings.GetCount(), 2);
            ASSERT_EQ(league->GetContext()->m_comTeams.GetCount(), 1);
            EXPECT_EQ(league->GetContext()->m_comTeams.GetHeadPosition()->players.GetCount(), 18);
        }
        for (const char* missing : kMissingLines)
            EXPECT_EQ(log.Count(missing), 0) << missing;
        // The records the entry fills.
        ASSERT_EQ(CWorldCupPVPHistories::GetInstance()->m_list.GetCount(), 1);
        EXPECT_EQ(CWorldCupPVPHistories::GetInstance()->m_list.GetHeadPosition()->a, 2001u);
        EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.values[2], 2);
        // The PvE season restored under the league context's account number
        // (this user's season holds no rounds yet).
        EXPECT_EQ(log.Count("[RestoreWorldcupPveSeason] pCupRoundSchedule null [iRound:0] csn:" +
                            std::to_string(league->GetContext()->GetCsn())),
                  1);
        ASSERT_EQ(OBSuperTournamentHistories::GetInstance()->m_list.GetCount(), 1);
        EXPECT_EQ(OBSuperTournamentHistories::GetInstance()->GetLatestValue(), 1u) << "the quarter-final";
        SLeagueNewsBoard* board = SLeagueNewsBoard::GetInstance();
        ASSERT_EQ(board->news.GetCount(), kLeagueNewsCount);
        EXPECT_EQ(board->news[0]->published, 1);
        EXPECT_EQ(board->news[0]->parameter, u"20");
        EXPECT_EQ(board->news[1]->published, 0);
        // The stamp card screen's sample card: six stamps, started at a
        // midnight six days back, ending thirteen days after its start.
        const OBDailyStamp& stamp = CMyInfo::GetInstance()->m_dailyStamp;
        EXPECT_EQ(stamp.start.wHour, 0);
        SYSTEMTIME end = stamp.start;
        AddSecondsToSystemTime(end, 13 * 86400);
        EXPECT_EQ(end.wDay, stamp.second.wDay);
        EXPECT_EQ(end.wMonth, stamp.second.wMonth);
        EXPECT_EQ(stamp.StampCount(), 6);
        EXPECT_EQ(stamp.stamps[5], 1);
        EXPECT_EQ(stamp.stamps[6], 0);
        EXPECT_EQ(stamp.Kind(), 0);
        EXPECT_EQ(stamp.RewardProduct(0), 302u);
        EXPECT_EQ(stamp.RewardCount(0), 3u);
        // The sample's history: the running season's entry and last season's (4).
        ASSERT_EQ(CWorldTourUserHistories::GetInstance()->m_list.GetCount(), 2);
        EXPECT_EQ(CWorldTourUserHistories::GetInstance()->m_list.GetHeadPosition()->name, u"월드투어");
        EXPECT_EQ(CWorldTourUserHistories::GetInstance()->m_list.GetHeadPosition()->values[0], 5u);
        // Only the records whose two formations exist are kept (the
        // sample's five: 4-4-2 against two, one each of the others, and one
        // against an unknown formation), and only when the switch brings
        // the records.
        FormationRecordMaps& kept = CWorldTourFormationRecords::GetInstance()->m_maps;
        const bool formations = ::IsFeatureOn(36);
        EXPECT_EQ(kept.GetCount(), formations ? 3 : 0);
        if (formations) {
            EXPECT_EQ(GetFormationRecordMap(kept, 1).GetCount(), 2);
            EXPECT_EQ(GetFormationRecordMap(kept, 2).GetCount(), 1);
            EXPECT_EQ(GetFormationRecordMap(kept, 3).GetCount(), 1);
        }

        auto checksum = road->Second().WaitForMessage(154, r.checksumDiffers ? 10s : 100ms);
        ASSERT_EQ(checksum.has_value(), r.checksumDiffers);
        if (checksum) {
            ob2test::Writer w;
            w.U32(local);
            EXPECT_EQ(checksum->fields, w.bytes());
        }
        // Club values 3 and 9: the club model is refreshed with switch 26.
        EXPECT_EQ(road->Second().WaitForMessage(259, ::IsFeatureOn(26) ? 10s : 100ms).has_value(), ::IsFeatureOn(26));
        // The server time offset: the sample clock against now.
        SYSTEMTIME now {};
        GetLocalTime(&now);
        const SYSTEMTIME server {2026, 12, 4, 17, 12, 0, 0, 0};
        EXPECT_NEAR(offline->GetTimeOffset(), SystemTimeDiffSeconds(server, now), 5.0);
    }
}

// An entry that returns nowhere (no team, not from team selection) shows
// the error text and stays; the records are read all the same.
TEST_F(ChannelHost, ArrivalWithoutTeamOrTeamSelectionStays)
{
    ob2test::Account account = SampleAccount();
    account.lobby.league = {};
    ASSERT_NO_FATAL_FAILURE(StartRoad(account, 0, {}));
    CChannelMigration::GetInstance()->SetReturnTarget(nullptr, 0, 20, 1, 0);
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
    EXPECT_TRUE(host.arrivals.empty());
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], Localized(u"서버 접속 도중 오류가 발생하였습니다. 잠시 후 다시 시도하여 주세요"));
    EXPECT_EQ(CWorldTourUserHistories::GetInstance()->m_list.GetCount(), 2);
}

// A different checksum brings the definition (184); the board (213) and
// the clock (338) come when a test pushes them, and the client's handlers
// take them.
TEST_F(ChannelHost, PushesAfterTheEntry)
{
    ob2test::Account account = SampleAccount();
    account.lobby.offlineChecksum = offline->GetChecksum() + 1;
    RegisterNewsBoardHandler(socket);
    std::optional<std::u16string> definition;
    socket.SetHandler(184, [&](CInPacket& p) {
        CInPacket section;
        p.ReadCompressedSection(section);
        definition = section.ReadString().c_str();
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(StartRoad(account, 0, {}));
    StartChannelMoveFromTeamSelection(20);
    ASSERT_FALSE(Pump(socket, [&] { return definition.has_value(); }, 5s));
    ASSERT_TRUE(definition);
    EXPECT_EQ(*definition, u"1|20261201|0|1029~");

    road->Second().Send(ob2test::LeagueNewsMessage({{0, 0, 0, 0, u""}, {1, 1, 0, 3, u"7|8"}}));
    const std::array<std::uint16_t, 8> clock {2027, 1, 5, 15, 9, 30, 0, 0};
    road->Second().Send(ob2test::ServerClockMessage(clock));
    SLeagueNewsBoard* board = SLeagueNewsBoard::GetInstance();
    SYSTEMTIME held {};
    ASSERT_FALSE(Pump(
        socket,
        [&] {
            CServerTimeThread::GetInstance()->GetTime(held);
            return held.wYear == 2027 && board->news.GetCount() == kLeagueNewsCount && board->news[1]->published == 1;
        },
        5s));
    EXPECT_EQ(board->news[0]->published, 0);
    EXPECT_EQ(board->news[1]->parameter, u"7|8");
    EXPECT_EQ(held.wDay, 15);
    EXPECT_EQ(held.wHour, 9);
}

TEST(LobbyEntryRecords, DailyStampAndHistoriesReadInTheirLayout)
{
    ob2test::Account a = SampleAccount();
    const ob2test::LobbyEntry e = ob2test::AccountLobbyEntry(a, 0);
    ASSERT_EQ(e.dailyStamp.size(), 67u);
    OBDailyStamp stamp;
    CInPacket in = CInPacket::FromPayload(e.dailyStamp.data(), e.dailyStamp.size());
    ReadDailyStamp(in, stamp);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(stamp.first, 0);
    EXPECT_EQ(stamp.RewardProduct(1), 303u);
    EXPECT_EQ(stamp.RewardCount(1), 1u);
    EXPECT_EQ(stamp.stamps[0], 1);

    // Three entries before, the sample's two after: replaced, not appended.
    ZList<SWorldTourUserHistory> list;
    list.AddTailNew();
    list.AddTailNew();
    list.AddTailNew();
    CInPacket tour = CInPacket::FromPayload(e.worldTour.data(), e.worldTour.size());
    ReadWorldTourUserHistories(tour, list);
    EXPECT_EQ(tour.GetRemaining(), 0u);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHeadPosition()->key, 4001u);

    // A count the bytes cannot hold is refused before anything is read.
    ob2test::Writer w;
    w.U32(2).U32(1).Str(u"").Raw(ob2test::Bytes(56, 0));
    const ob2test::Bytes short2 = w.bytes();
    CInPacket cut = CInPacket::FromPayload(short2.data(), short2.size());
    EXPECT_THROW(ReadWorldTourUserHistories(cut, list), ZException);
}

}  // namespace

// The program's host on the move's own path: the re-login answer's squad
// players replace the team record's, a world-cup PvP room sets the return
// kind, and the arrival without a return refreshes the main screen (none
// here: nothing to do).
TEST(ChannelHostProgram, ReloginPlayersAndTheReturnKindOfAPvpRoom)
{
    CClientSocket socket;
    CClientChannelHost host(&socket);
    CChannelMigration* m = CChannelMigration::GetInstance();
    m->Reset();
    m->SetHost(&host);
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_teamRecord.players.RemoveAll();
    me->m_teamRecord.players.AddTail(OBMMPlayer())->playerId = 99;
    CSendPacket answer(kMsgLoginResult);
    answer.WriteU8(0);
    answer.WriteU8(2);
    for (std::uint32_t id : {11u, 12u}) {
        OBMMPlayer p;
        p.playerId = id;
        p.Write(answer);
    }
    CInPacket in(answer);
    in.ReadU16();
    EXPECT_EQ(m->OnLoginResult(in), 0);
    EXPECT_EQ(in.GetRemaining(), 0u);
    std::vector<std::uint32_t> ids;
    for (const OBMMPlayer& p : me->m_teamRecord.players)
        ids.push_back(p.playerId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {11, 12}));

    CGameContext* ctx = CGameContext::GetInstance();
    ctx->worldCupPvpValues[0] = ctx->worldCupPvpValues[1] = 1;
    const auto kind = ctx->roomKind;
    ctx->roomKind = 2;
    me->m_moving = false;
    m->SetReturnTarget(nullptr, 0, 0, 1, 0);
    EXPECT_EQ(m->GetReturnKind(), kReturnWorldCupPvpLobby);
    EXPECT_TRUE(me->m_moving) << "the session shows the move under way";
    host.SetMoving(false);
    EXPECT_FALSE(me->m_moving);
    ctx->worldCupPvpValues[0] = ctx->worldCupPvpValues[1] = 0;
    ctx->roomKind = kind;
    me->m_teamRecord.players.RemoveAll();
    m->SetHost(nullptr);
    m->Reset();
}
