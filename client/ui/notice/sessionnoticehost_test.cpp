// The notices' host over a league context the session read from the test
// server's writer: no context, the match day, the relative-evaluation
// bytes at the end of the team statistics and the daily quests' free data
// against the static quest sets; the notice list built from it.
#include "client/ui/notice/sessionnoticehost.h"

#include "client/data/managers/careertest_world.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"
#include "client/ui/notice/notice_test_support.h"

#include <gtest/gtest.h>

namespace {

class notices_SessionHost : public ::testing::Test {
protected:
    notices_SessionHost() : source(world.data.get(), [] { return false; }), host(world.data.get())
    {
        world.data->BuildCupCalendar();
        world.data->BuildSmallCupCalendar();
        CDailyQuestSet set;
        set.id = 55;
        world.data->m_dailyQuestSets.SetAt(55, set);
        CMyInfo::GetInstance()->m_league = &source;
        SetNoticeHost(&host);
    }
    ~notices_SessionHost() override
    {
        SetNoticeHost(nullptr);
        CMyInfo::GetInstance()->m_league = nullptr;
        GetNoticeItems().RemoveAll();
    }
    void Read(const ob2test::LeagueContextData& d)
    {
        const ob2test::Bytes bytes = ob2test::WriteLeagueContext(d);
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        ASSERT_TRUE(source.ReadAndCheck(in));
    }
    static ob2test::LeagueContextData Context()
    {
        ob2test::LeagueContextData d;
        d.teamId = CareerWorld::kUserTeam;
        d.round = 3;
        d.comTeams = {ob2test::ComTeam {CareerWorld::kComA, {}}, ob2test::ComTeam {CareerWorld::kComB, {}}};
        return d;
    }
    static std::vector<int> Kinds() { return BuiltNoticeKinds(); }

    CareerWorld world;
    CLeagueContextSource source;
    CSessionNoticeHost host;
};

} // namespace

TEST_F(notices_SessionHost, WithoutALeagueContextThereIsNothingToReadFromIt)
{
    EXPECT_FALSE(host.HasLeagueContext());
    EXPECT_TRUE(host.IsSeasonOver());
    EXPECT_EQ(host.CurrentMatchDay(), 0);
    EXPECT_EQ(host.RelativeEvaluation(), nullptr);
    EXPECT_FALSE(host.HasDailyQuests());
    EXPECT_TRUE(BuildRelativeRankLines(kNoticeBlue).empty());
    EXPECT_EQ(Kinds(), std::vector<int> {12});
}

TEST_F(notices_SessionHost, TheEvaluationBytesEndTheTeamStatistics)
{
    ob2test::LeagueContextData d = Context();
    d.evaluation = {34, 43, 5, 44, 0};
    Read(d);
    ASSERT_TRUE(host.HasLeagueContext());
    EXPECT_EQ(host.CurrentMatchDay(), 3);
    const std::uint8_t* bytes = host.RelativeEvaluation();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 5), (std::vector<int> {34, 43, 5, 44, 0}));
    // 34 up to S, 43 down to A; 05 and 44 give no line.
    const std::vector<ZXStringW> lines = BuildRelativeRankLines(kNoticeBlue);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(std::u16string(lines[0].c_str()).find(u"리그 승률"), std::u16string::npos);
    EXPECT_NE(std::u16string(lines[0].c_str()).find(u"올라갔습니다."), std::u16string::npos);
    EXPECT_NE(std::u16string(lines[1].c_str()).find(u"내려갔습니다."), std::u16string::npos);
    EXPECT_EQ(Kinds(), (std::vector<int> {16, 12}));
}

TEST_F(notices_SessionHost, DailyQuestsNeedAnActiveRecordAndAKnownSet)
{
    struct Case {
        std::int32_t arg1, set;
        bool present;
    } cases[] = {{1, 55, true}, {0, 55, false}, {1, 56, false}, {7, 55, true}};
    for (const Case& c : cases) {
        ob2test::LeagueContextData d = Context();
        d.freeData = {{kDailyQuestFreeData, c.arg1, c.set, 0, u"", 0}};
        Read(d);
        EXPECT_EQ(host.HasDailyQuests(), c.present) << c.arg1 << " " << c.set;
        EXPECT_EQ(Kinds().back(), c.present ? 15 : 12);
    }
    ob2test::LeagueContextData d = Context();
    d.freeData = {{10002, 1, 55, 0, u"", 0}};
    Read(d);
    EXPECT_FALSE(host.HasDailyQuests()) << "only free data 10001 holds the daily quests";
}

// The daily-quest notice reads today's set: its total LP, each quest's
// name, rewards (the item by the shop's name) and unlisted flag in the
// set's order, and the current index of free data 10001.
TEST_F(notices_SessionHost, DailyQuestsComeFromTodaysSetAndTheShop)
{
    CDailyQuestSet set;
    set.id = 57;
    set.valueA = 21300;
    QUEST_INFO a, b;
    a.id = 11001;
    a.title = ZXStringW(u"오늘의 첫 경기");
    a.valueB = 100; // LP
    a.valueC = 50;  // GP
    b.id = 11004;
    b.title = ZXStringW(u"오늘의 골 잔치");
    b.valueD = 303; // the item
    b.valueH = 1;   // unlisted
    set.quests.AddTail(a);
    set.quests.AddTail(b);
    world.data->m_dailyQuestSets.SetAt(57, set);
    OBItemInfo kit;
    kit.key = 303;
    kit.name = ZXStringW(u"구급상자");
    CShop::GetInstance()->AddItemInfo(kit);

    ob2test::LeagueContextData d = Context();
    d.freeData = {{kDailyQuestFreeData, 1, 57, 1, u"", 0}};
    Read(d);
    EXPECT_EQ(host.DailyQuestLP(), 21300);
    EXPECT_EQ(host.CurrentDailyQuest(), 1);
    const std::vector<SNoticeDailyQuest> quests = host.DailyQuests();
    ASSERT_EQ(quests.size(), 2u);
    EXPECT_EQ(std::u16string(quests[0].name.c_str()), u"오늘의 첫 경기");
    EXPECT_TRUE(quests[0].listed);
    EXPECT_EQ(quests[0].lp, 100);
    EXPECT_EQ(quests[0].gp, 50);
    EXPECT_TRUE(quests[0].itemName.IsEmpty());
    EXPECT_FALSE(quests[1].listed);
    EXPECT_EQ(std::u16string(quests[1].itemName.c_str()), u"구급상자");

    // A set the static data lacks: no LP, no quests.
    d.freeData = {{kDailyQuestFreeData, 1, 58, 1, u"", 0}};
    Read(d);
    EXPECT_EQ(host.DailyQuestLP(), 0);
    EXPECT_TRUE(host.DailyQuests().empty());
}
