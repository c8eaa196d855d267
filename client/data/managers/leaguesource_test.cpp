// The user state reading its league context through the real source: the
// context and trade record from the test server's writer, the check, the
// round parts and cup days, the grade memo, the data and player league
// records.
#include "client/data/managers/leaguesource.h"

#include "client/core/framework/ztest_util.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/leaguegrade.h"
#include "client/net/packet.h"
#include "tools/testserver/core/careerbodies.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ob2test::LeagueContextData;

LeagueContextData Context()
{
    LeagueContextData d;
    d.csn = 77;
    d.teamId = CareerWorld::kUserTeam;
    d.round = 3;
    d.cupKind = 1;
    d.cupRounds = 2;
    d.cupDay = 1;
    for (std::uint32_t id : {701u, 702u}) {
        ob2test::DeckPlayer p;
        p.id = id;
        d.squad.push_back(p);
    }
    d.playerRecords = {{701, ob2test::Bytes(96, 4)}};
    d.freeData = {{200, 1479, 0, 0, u"", 0}};
    d.comTeams = {ob2test::ComTeam {CareerWorld::kComA, {}}, ob2test::ComTeam {CareerWorld::kComB, {}}};
    return d;
}

// The context message with n trade entries after it.
ob2test::Bytes Message(const LeagueContextData& d, int trades)
{
    ob2test::Writer w;
    w.Raw(ob2test::WriteLeagueContext(d));
    w.U16(static_cast<std::uint16_t>(trades));
    for (int i = 0; i < trades; ++i)
        w.Raw(ob2test::Bytes(OBTradePlayer::kBytes, static_cast<std::uint8_t>(0x40 + i)));
    return w.bytes();
}

class LeagueSource : public ::testing::Test {
protected:
    LeagueSource() : source(world.data.get(), [] { return false; })
    {
        world.data->BuildCupCalendar();
        world.data->BuildSmallCupCalendar();
        info.m_league = &source;
    }
    std::int16_t Read(const LeagueContextData& d, int trades = 0)
    {
        const ob2test::Bytes bytes = Message(d, trades);
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        const std::int16_t round = info.ReadLeagueContext(in, true);
        EXPECT_EQ(in.GetRemaining(), 0u);
        return round;
    }
    CareerWorld world;
    CLeagueContextSource source;
    CMyInfo info;
};

} // namespace

TEST_F(LeagueSource, EachReadMakesAFreshContextWithItsTradeRecord)
{
    EXPECT_EQ(Read(Context(), 2), 3);
    const std::shared_ptr<COBLeagueContext> first = source.GetContext();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCsn(), 77u);
    // The check restored the league: three teams in the standings, the
    // computer teams sent without players rebuilt.
    EXPECT_EQ(first->m_standings.GetCount(), 3);
    EXPECT_GT(first->m_schedule.GetCount(), 0);
    EXPECT_EQ(first->m_comTeams.GetHeadPosition()->players.GetCount(), 3);
    ASSERT_NE(source.GetTrader(), nullptr);
    EXPECT_EQ(source.GetTrader()->players.GetCount(), 2);
    EXPECT_EQ(source.GetTrader()->players.GetHeadPosition()->bytes[34], 0x40);
    EXPECT_EQ(source.GetTrader()->league, first);

    LeagueContextData next = Context();
    next.round = 4;
    EXPECT_EQ(Read(next), 4);
    EXPECT_NE(source.GetContext(), first) << "replaced, not refilled";
    EXPECT_EQ(first->GetCurrentRound(), 3) << "a screen holding the old context keeps it whole";
    EXPECT_EQ(source.GetTrader()->players.GetCount(), 0);
}

// A log-out drops the account's context and trade record; the next
// log-in reads a fresh one.
TEST_F(LeagueSource, ForgetLeavesNoContextUntilTheNextRead)
{
    Read(Context(), 1);
    ASSERT_NE(source.GetContext(), nullptr);
    info.m_league->Forget();
    EXPECT_EQ(source.GetContext(), nullptr);
    EXPECT_EQ(source.GetTrader(), nullptr);
    EXPECT_EQ(source.GetTeamId(), 0);
    EXPECT_EQ(Read(Context()), 3);
    EXPECT_NE(source.GetContext(), nullptr);
}

TEST_F(LeagueSource, TheGradeMemoReadsTheGradeOfMessage126)
{
    EXPECT_EQ(source.GetLeagueGrade(), 0) << "no context yet";
    const SLeagueGrade saved = MyLeagueGrade();
    MyLeagueGrade().Change(2);
    Read(Context());
    EXPECT_EQ(info.GetGradeMemo(), 2);
    EXPECT_FALSE(info.IsGradeMemoZeroed());
    MyLeagueGrade().Change(0);
    Read(Context()); // the same round: only the grade moved
    EXPECT_EQ(info.GetGradeMemo(), 0);
    EXPECT_TRUE(info.IsGradeMemoZeroed());
    MyLeagueGrade() = saved;
}

TEST_F(LeagueSource, TheCheckIsTheLeagueRestoreOfATeam)
{
    LeagueContextData unknown = Context();
    unknown.teamId = 555; // in no league of the static data
    ob2test::Bytes bytes = Message(unknown, 0);
    CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
    EXPECT_EQ(CodeOf([&] { info.ReadLeagueContext(in, true); }), 0xE8001003u);

    LeagueContextData none = Context();
    none.teamId = 0; // no league team: nothing to restore, the context stands
    none.comTeams.clear();
    EXPECT_EQ(Read(none), 3);
    EXPECT_FALSE(source.HasTeam());

    // A cut message throws 38 and keeps the context read before.
    const std::shared_ptr<COBLeagueContext> kept = source.GetContext();
    bytes = Message(Context(), 0);
    bytes.resize(bytes.size() / 2);
    CInPacket cut = CInPacket::FromPayload(bytes.data(), bytes.size());
    EXPECT_EQ(CodeOf([&] { info.ReadLeagueContext(cut, true); }), 38u);
    EXPECT_EQ(source.GetContext(), kept);
}

TEST_F(LeagueSource, CupDaysComeFromTheStaticCalendars)
{
    struct Case {
        int kind;
        std::int32_t round;
        bool found;
        std::int32_t day;
    } const cases[] = {
        {1, 0, true, 3}, {1, 3, true, 26}, {1, 4, true, 33}, {1, 5, false, 0},
        {2, 0, true, 5}, {2, 2, true, 26}, {2, 3, false, 0}, {3, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t day = -1;
        EXPECT_EQ(source.FindCupDay(c.kind, c.round, day), c.found) << c.kind << "/" << c.round;
        if (c.found) {
            EXPECT_EQ(day, c.day) << c.kind << "/" << c.round;
        }
    }

    // The user's cup schedule: rounds 0 and 3 list the user's team, round 5
    // has no calendar day and is logged and skipped.
    Read(Context());
    OBCupSchedule& cup = source.GetContext()->m_cupSchedule;
    for (std::int32_t round : {3, 0, 5}) {
        OBDayMatchInfo day;
        OBMatchEntry m;
        m.home = 99;
        m.away = CareerWorld::kUserTeam;
        day.matches.Add(m);
        cup.GetOrAdd(round).GetOrAdd(1).Add(day);
    }
    EXPECT_EQ(source.GetCupSchedule(2), nullptr) << "the context runs a cup of kind 1";
    CareerLog log;
    info.BuildCupSchedule();
    ASSERT_EQ(info.GetScheduleCount(), 2);
    EXPECT_EQ(info.GetScheduleEntry(0)->round, 0);
    EXPECT_EQ(info.GetScheduleEntry(0)->day, 3);
    EXPECT_EQ(info.GetScheduleEntry(1)->day, 26);
    EXPECT_EQ(log.Count("can't find Cup Schedule Day by Round [5]"), 1);
}

TEST_F(LeagueSource, RoundIndexCounterAndPlayerRecordsReadTheContext)
{
    // League round 3, cup kind 1 with two rounds reached, day 1 of the
    // second: the six group days lie before it. (This world has no cup
    // brackets, so the cup restore fails and steps the rounds back; they
    // are set again as the server sent them.)
    Read(Context());
    source.GetContext()->SetCupRounds(2);
    EXPECT_EQ(info.GetCurrentRoundIndex(), 3 + 1 - 1 + 2 * 2 + 2);
    EXPECT_EQ(info.GetItemCounterDigit(610200), 4);
    EXPECT_EQ(info.GetItemCounterDigit(610600), 9);

    OBPlayerLeagueRecord r;
    ASSERT_TRUE(info.GetPlayerLeagueRecord(701, r));
    EXPECT_EQ(r.bytes[0], 4);
    EXPECT_EQ(r.bytes[95], 4) << "all 96 bytes as sent";
    EXPECT_FALSE(info.GetPlayerLeagueRecord(702, r));
    r.bytes[0] = 9;
    info.SetPlayerLeagueRecord(702, r);
    OBPlayerLeagueRecord back;
    ASSERT_TRUE(info.GetPlayerLeagueRecord(702, back));
    EXPECT_EQ(back.bytes[0], 9);
    const OBPlayerLeagueRecord* own = source.GetContext()->m_playerRecords.Lookup(702);
    ASSERT_NE(own, nullptr) << "the stored record is the context's own";
    EXPECT_EQ(own->bytes[0], 9);

    CMyInfo alone; // no league context installed
    EXPECT_FALSE(alone.GetPlayerLeagueRecord(701, r));
    EXPECT_EQ(alone.GetCurrentRoundIndex(), 0);
}

TEST_F(LeagueSource, TheSeasonScheduleSetsTheCupDaysBeforeTheirLeagueDays)
{
    Read(Context());
    COBLeagueContext& c = *source.GetContext();
    ASSERT_EQ(c.GetCupKind(), 1);
    c.m_schedule.RemoveAll();
    for (int d = 0; d < 40; ++d)
        c.m_schedule.Add(OBDayMatchInfo {});
    // The own team in group 1 of the group stage (six days) and in pairing
    // 3 of the round of 16 (two legs); round 2 lists it in no pairing.
    c.m_cupSchedule.RemoveAll();
    auto days = [&](std::int32_t round, std::int32_t group, int n, std::int32_t team) {
        for (int i = 0; i < n; ++i) {
            OBDayMatchInfo day;
            OBMatchEntry m;
            m.home = team;
            m.away = 99;
            day.matches.Add(m);
            c.m_cupSchedule.GetOrAdd(round).GetOrAdd(group).Add(day);
        }
    };
    days(0, 1, 6, CareerWorld::kUserTeam);
    days(1, 3, 2, CareerWorld::kUserTeam);
    days(2, 0, 2, 98);
    info.BuildSeasonSchedule();
    ASSERT_EQ(info.GetItemCount(), 40 + 6 + 2);
    EXPECT_EQ(*info.GetItemEntry(0), (SScheduleDayEntry {0, 0, -1, -1}));
    EXPECT_EQ(*info.GetItemEntry(3), (SScheduleDayEntry {1, 0, 0, 1})) << "the first group day comes before day 3";
    EXPECT_EQ(*info.GetItemEntry(4), (SScheduleDayEntry {0, 3, -1, -1}));
    EXPECT_EQ(*info.GetItemEntry(6), (SScheduleDayEntry {1, 1, 0, 1}));
    EXPECT_EQ(*info.GetItemEntry(47), (SScheduleDayEntry {0, 39, -1, -1}));
    EXPECT_EQ(info.GetItemEntry(48), nullptr);
    EXPECT_EQ(info.GetItemEntry(-1), nullptr);

    // Each cup day is the entry the current round index names while it is
    // the day being played, and so is each league day after them.
    auto at = [&](std::int16_t leagueRound, std::int16_t cupRounds, std::int16_t cupDay) {
        std::memcpy(c.m_teamBlock.block + COBLeagueContext::kRoundAt, &leagueRound, 2);
        c.SetCupRounds(cupRounds);
        std::memcpy(c.m_teamBlock.block + COBLeagueContext::kCupDayAt, &cupDay, 2);
        const SScheduleDayEntry* e = info.GetItemEntry(info.GetCurrentRoundIndex());
        return e ? *e : SScheduleDayEntry {9, -9, -9, -9};
    };
    const std::int16_t group[6] = {3, 5, 7, 9, 11, 13}, knockout[2] = {16, 18};
    for (std::int16_t leg = 0; leg < 6; ++leg)
        EXPECT_EQ(at(group[leg], 1, static_cast<std::int16_t>(leg + 1)), (SScheduleDayEntry {1, leg, 0, 1})) << leg;
    for (std::int16_t leg = 0; leg < 2; ++leg)
        EXPECT_EQ(at(knockout[leg], 2, static_cast<std::int16_t>(leg + 1)), (SScheduleDayEntry {1, leg, 1, 3}))
            << leg;
    EXPECT_EQ(at(20, 2, 3), (SScheduleDayEntry {0, 20, -1, -1})) << "after both legs";

    // Without a cup the schedule is the league days alone.
    c.m_cupSchedule.RemoveAll();
    info.BuildSeasonSchedule();
    EXPECT_EQ(info.GetItemCount(), 40);
}
