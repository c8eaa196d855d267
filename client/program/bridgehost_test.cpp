// The bridge's host as the program connects it: the in-match chat check
// finds the static data's banned words, and the match session takes the
// session's user serial and the own team's serial.
#include "client/program/bridgehost.h"

#include "client/bridge/gamecontext.h"
#include "client/core/framework/zutil.h"
#include "client/bridge/roommatch.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/lobby/curse_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/shop/tsinfo.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(ProgramBridgeHost, TheInMatchChatRefusesTheStaticDatasCurseWords)
{
    std::unique_ptr<COBPermanentData> data = MakeCurseWordStore();
    CAppBridgeHost host;
    CGWCSystem bridge(host);
    EXPECT_EQ(host.FindCurseWord(u"너는 바보야"), "바보");
    EXPECT_EQ(host.FindCurseWord(u"좋은 경기"), "");
    EXPECT_EQ(bridge.OnCheckChatWord(u"너는 바보야"), 0);
    EXPECT_EQ(bridge.OnCheckChatWord(u"좋은 경기"), 1);
    EXPECT_EQ(bridge.OnCheckChatWord(u"줄\n바꿈"), 0) << "a line break counts as a banned word";
}

TEST(ProgramBridgeHost, TheMatchSessionTakesTheSessionsUserSerial)
{
    CAppBridgeHost host;
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 4711;
    EXPECT_EQ(host.LocalUsn(), 4711);
    me->m_user.reset();
}

// The match set-up's difficulty: the static data's entry for the level and
// its row id as the difficulty value; a level past the table reads the last.
TEST(ProgramBridgeHost, TheMatchSetUpTakesTheStaticDatasDifficultyEntry)
{
    TestWorld w;
    std::unique_ptr<COBPermanentData> s = w.Make();
    s->m_difficulty.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        s->m_difficulty[i].id = 10 + i;
        Tarn::InitDifficultySettings(s->m_difficulty[i].settings);
        s->m_difficulty[i].settings.values[0][0] = 100 + i;
    }
    // The installation's nation file is the program's; the test names one.
    struct Host : CAppBridgeHost {
        int ServiceNation() override { return 4; }
    } host;
    SMatchSetupEnv env = host.SetupEnv();
    ASSERT_TRUE(env.difficulty);
    struct Case {
        int level, value, first;
    } const cases[] = {{1, 11, 101}, {0, 10, 100}, {8, 12, 102}};
    for (Case const& c : cases) {
        Tarn::SDifficultySettings entry {};
        int value = -1;
        ASSERT_TRUE(env.difficulty(c.level, entry, value));
        EXPECT_EQ(value, c.value) << c.level;
        EXPECT_EQ(entry.values[0][0], c.first) << c.level;
    }
}

// What the program hands a league room's set-up: the match name counts the
// own league's day to play, the loading tip is one of the static data's
// texts and the computer side's boost is the own team's best difficulty.
TEST(ProgramBridgeHost, TheLeagueRoomsSetUpTakesTheOwnLeagueAndTheStaticData)
{
    TestWorld w;
    std::unique_ptr<COBPermanentData> data = w.Make();
    data->m_loadingMessages[0].Add(ZXStringW(u"패스를 연습하세요"));
    CLeagueContextSource source(data.get(), [] { return false; });
    ob2test::LeagueContextData d;
    d.round = 4;
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext(d);
    CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    const std::int16_t best = 3;
    std::memcpy(source.GetContext()->m_teamBlock.block + SUserBaseInfo::kBestDifficultyAt, &best, sizeof best);
    CMyInfo::GetInstance()->m_league = &source;

    struct Host : CAppBridgeHost {
        int ServiceNation() override { return 0; }
    } host;
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.Reset();
    ctx.gameType = 0;
    const SRoomMatchInfo info = host.RoomMatchInfo();
    SMatchSetupEnv env = host.SetupEnv();
    IMatchServices& services = host.MatchServices();
    EXPECT_EQ(info.leagueDay, 4);
    EXPECT_EQ(GetMatchName(ctx, info, services, env), u"리그 경기 5일");
    EXPECT_EQ(services.LocalComputerLevel(), 3);
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    env.services = &services;
    SetupLoadingScreen(*m, env, &ctx, 0, 0, false, false);
    EXPECT_EQ(std::u16string(m->loadingTip), u"패스를 연습하세요");
    EXPECT_STREQ(m->loadingImages[1].file, "images/helpful_tip.fsh");

    CMyInfo::GetInstance()->m_league = nullptr;
    EXPECT_EQ(host.RoomMatchInfo().leagueDay, 0);
    EXPECT_EQ(services.LocalComputerLevel(), 0);
    ctx.Reset();
}

// After a match the bridge has the root's PC-room benefit pane refresh at
// once: its countdown follows the play time of the match just played (the
// pane's own half-second timer does not run while the match holds the
// main thread).
class ProgramBridgeHostPane : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        OBTSRewardRow row;
        row.minutes = 10;
        row.first[0] = 302;
        row.second[0] = 1;
        row.pairCount = 1;
        table.rows.Add(row);
        CMyInfo::GetInstance()->PlayTime().table = &table;
        PTSInfo::SetLocalClockForTesting([this] { return local; });
        PTSInfo::SetServerClockForTesting([this] { return local; });
        host.pcRoom = true;
        host.features[32] = 1;
        ASSERT_NE(main->Init(), nullptr);
    }
    void TearDown() override
    {
        PTSInfo::SetLocalClockForTesting({});
        PTSInfo::SetServerClockForTesting({});
        LobbySuite::TearDown();
        delete CMyInfo::Published();
    }
    std::u16string Countdown()
    {
        PTSInfo* pane = main->GetChild<PTSInfo>(kMainPCRoom);
        return ChildText(pane, PTSInfo::kHours) + u":" + ChildText(pane, PTSInfo::kMinutes);
    }
    OBTSReward table;
    SYSTEMTIME local = MakeSystemTime(2026, 12, 20, 15, 0, 0, 0);
};

TEST_F(ProgramBridgeHostPane, AfterAMatchTheRootsBenefitPaneRefreshesAtOnce)
{
    ASSERT_NE(FindPTSInfoPane(main, SStaticID {kMainPCRoom}), nullptr);
    EXPECT_EQ(FindPTSInfoPane(main, SStaticID {kMainPCRoom, 0}), nullptr) << "a child of the pane is no PTSInfo";
    EXPECT_EQ(FindPTSInfoPane(main, SStaticID {kMainPCRoom - 1}), nullptr);
    CSendPacket p(kTSInfoMessage);
    p.WriteU32(0);
    p.WriteU32(0);
    p.WriteU32(0);
    CInPacket in = Incoming(p);
    pm->DispatchPacket(kTSInfoMessage, in, nullptr);
    ASSERT_EQ(Countdown(), u"00:10");
    local.wMinute += 3;
    CAppBridgeHost bridgeHost;
    CGWCSystem bridge(bridgeHost);
    // No engine here: the run gives nothing, the after-match steps still run.
    int status = -1;
    EXPECT_EQ(bridge.OBStartMatch(nullptr, &status, nullptr), 3);
    EXPECT_EQ(Countdown(), u"00:07");
}

// After a match the graphics layer draws its next frame whole, also where
// nothing of the screens changed.
TEST_F(ProgramBridgeHostPane, AfterAMatchTheNextFrameIsDrawnWhole)
{
    COBGraph* graph = COBGraph::Instance();
    ASSERT_NE(graph, nullptr);
    graph->Render();
    graph->Render();
    const unsigned drawn = graph->DrawnFrames(), unchanged = graph->UnchangedFrames();
    graph->Render();
    ASSERT_EQ(graph->DrawnFrames(), drawn) << "an unchanged screen is not drawn again";
    ASSERT_EQ(graph->UnchangedFrames(), unchanged + 1);
    CAppBridgeHost bridgeHost;
    CGWCSystem bridge(bridgeHost);
    bridge.OBStartMatch(nullptr, nullptr, nullptr);
    graph->Render();
    EXPECT_EQ(graph->DrawnFrames(), drawn + 1);
}
