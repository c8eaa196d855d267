// The fellowship records read from bytes written field by field, and the
// season and match-hour rules.
#include "client/data/managers/fellowshiprecords.h"

#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"

#include <gtest/gtest.h>

using namespace Fellowship;

namespace {

CInPacket In(const CSendPacket& out) { return CInPacket::FromPayload(out.GetPayload(), out.GetLength()); }

SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return MakeSystemTime(y, mo, d, h, mi, s, 0); }

void WriteTime(CSendPacket& out, const SYSTEMTIME& t)
{
    out.WriteBytes(&t, sizeof t);
}

void WriteStatistics(CSendPacket& out, std::uint32_t first)
{
    out.WriteU32(first);
    for (std::uint32_t i = 0; i < 24; ++i)
        out.WriteU32(first + 1 + i);
}

void WriteMember(CSendPacket& out, std::uint32_t id, std::uint8_t grade)
{
    out.WriteU32(id);
    out.WriteU32(1);
    out.WriteU32(2);
    out.WriteU8(grade);
    out.WriteU32(3);
    PutString(out, u"member");
    WriteStatistics(out, 0);
    WriteTime(out, Time(2012, 1, 1));
    out.WriteU32(4);
}

void WriteTeamData(CSendPacket& out, std::uint32_t first)
{
    out.WriteU32(first);     // the first value
    out.WriteU32(first + 2); // the third
    out.WriteU32(first + 1); // the second
    out.WriteU8(7);
    out.WriteU8(8);
    out.WriteU32(9);
    out.WriteU32(10);
    for (int i = 0; i < 6; ++i)
        PutString(out, std::u16string(1, char16_t(u'a' + i)));
    WriteTime(out, Time(2012, 2, 1));
    WriteTime(out, Time(2012, 3, 1));
    WriteStatistics(out, 100);
    out.WriteU32(11);
    out.WriteU32(12);
}

Season OpenSeason()
{
    Season s;
    s.id = 4;
    s.start = Time(2012, 6, 1);
    s.end = Time(2012, 7, 1);
    s.regions[2] = 1;
    return s;
}

} // namespace

TEST(fellowship_Records, MemberGradesAndFreshValues)
{
    Member m;
    EXPECT_EQ(m.time.wYear, 1999);
    EXPECT_EQ(m.last, 8u);
    m.memberId = 3;
    m.grade = 3;
    EXPECT_TRUE(m.IsMember());
    EXPECT_TRUE(m.IsManager());
    m.grade = 6;
    EXPECT_FALSE(m.IsMember());
    EXPECT_FALSE(m.IsManager());
    m.grade = 1;
    EXPECT_TRUE(m.IsMember());
    EXPECT_FALSE(m.IsManager());
}

TEST(fellowship_Records, TeamWithItsTwoMemberMaps)
{
    CSendPacket out;
    WriteTeamData(out, 1);
    out.WriteU32(2);
    out.WriteU32(70);
    WriteMember(out, 700, 5);
    out.WriteU32(71);
    WriteMember(out, 710, 1);
    out.WriteU32(1);
    out.WriteU32(80);
    WriteMember(out, 800, 2);
    out.WriteU32(0xABCD);
    Team team;
    team.members.SetAt(5, ZRef<Member>(new Member));
    CInPacket in = In(out);
    team.Read(in);
    EXPECT_EQ(in.ReadU32(), 0xABCDu);
    EXPECT_EQ(team.data.values[0], 1u);
    EXPECT_EQ(team.data.values[1], 2u);
    EXPECT_EQ(team.data.values[2], 3u);
    EXPECT_EQ(std::u16string(team.data.texts[5].c_str()), u"f");
    EXPECT_EQ(team.data.dates[1].wMonth, 3);
    EXPECT_EQ(team.data.statistics.groups[2][7], 124u);
    EXPECT_EQ(team.data.tail[1], 12u);
    EXPECT_EQ(team.members.GetCount(), 2u);
    EXPECT_EQ(team.members.Lookup(5), nullptr);
    EXPECT_EQ((*team.members.Lookup(71))->memberId, 710u);
    EXPECT_EQ((*team.others.Lookup(80))->grade, 2);

    CSendPacket empty;
    WriteTeamData(empty, 1);
    empty.WriteU32(0);
    empty.WriteU32(0);
    CInPacket in2 = In(empty);
    team.Read(in2);
    EXPECT_TRUE(team.members.IsEmpty());
    EXPECT_TRUE(team.others.IsEmpty());

    CSendPacket cut;
    WriteTeamData(cut, 1);
    cut.WriteU32(3);
    cut.WriteU32(1);
    CInPacket bad = In(cut);
    ExpectShortRead([&] { team.Read(bad); });
}

TEST(fellowship_Records, SeasonsAndTheirRules)
{
    CSendPacket out;
    const Season s = OpenSeason();
    out.WriteU32(static_cast<std::uint32_t>(s.id));
    WriteTime(out, s.start);
    WriteTime(out, s.end);
    for (std::uint32_t r : s.regions)
        out.WriteU32(r);
    out.WriteU8(0);
    PutString(out, u"시즌 4");
    Season read;
    CInPacket in = In(out);
    read.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_TRUE(Season::IsSame(read, s));
    EXPECT_EQ(std::u16string(read.name.c_str()), u"시즌 4");

    const SYSTEMTIME during = Time(2012, 6, 15);
    EXPECT_TRUE(read.IsInProgress(during));
    EXPECT_FALSE(read.IsBeforeStart(during));
    EXPECT_TRUE(read.IsBeforeStart(Time(2012, 5, 31)));
    EXPECT_FALSE(read.IsInProgress(Time(2012, 7, 1)));
    EXPECT_TRUE(Season::IsRegionOpen(2, read, during));
    EXPECT_FALSE(Season::IsRegionOpen(3, read, during));
    EXPECT_FALSE(Season::IsRegionOpen(8, read, during));
    EXPECT_FALSE(Season::IsRegionOpen(-1, read, during));

    Season closed = read;
    closed.state = Season::kClosedState;
    EXPECT_FALSE(closed.IsInProgress(during));
    EXPECT_TRUE(closed.IsBeforeStart(during));
    EXPECT_TRUE(closed.IsBeforeStart(Time(2030, 1, 1)));
    EXPECT_FALSE(Season::IsSame(read, closed));
    Season renamed = read;
    renamed.name = u"other";
    EXPECT_TRUE(Season::IsSame(read, renamed));
    renamed.regions[7] = 1;
    EXPECT_FALSE(Season::IsSame(read, renamed));
}

TEST(fellowship_Records, MatchHoursAt2159And2200)
{
    const std::vector<MatchWindow> windows = {{36000, 39600}, {72000, 79200}};
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 21, 59, 59), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 22, 0, 0), windows));
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 20, 0, 0), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 19, 59, 59), windows));
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 10, 30), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 25, 0), windows)) << "outside the day";
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 21, 0), {}));

    CSendPacket out;
    for (int r = 0; r < kRegions; ++r) {
        out.WriteU32(r == 2 ? 1 : 0);
        if (r == 2) {
            out.WriteU32(72000);
            out.WriteU32(79200);
        }
    }
    SeasonMatchPeriod periods;
    CInPacket in = In(out);
    periods.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    const Season season = OpenSeason();
    EXPECT_TRUE(CanPlayNow(periods, season, 2, Time(2012, 6, 15, 21, 59, 59)));
    EXPECT_FALSE(CanPlayNow(periods, season, 2, Time(2012, 6, 15, 22, 0, 0)));
    EXPECT_FALSE(CanPlayNow(periods, season, 1, Time(2012, 6, 15, 21, 0)));
    EXPECT_FALSE(CanPlayNow(periods, season, 8, Time(2012, 6, 15, 21, 0)));
}

TEST(fellowship_Records, RankAdvertiseAndRegionTeams)
{
    CSendPacket out;
    for (std::uint32_t v : {1u, 2u, 3u})
        out.WriteU32(v);
    PutString(out, u"rank");
    out.WriteU32(4);
    out.WriteU32(5);
    PutString(out, u"team");
    out.WriteU8(6);
    for (std::uint32_t v : {7u, 8u, 9u, 10u})
        out.WriteU32(v);
    out.WriteU32(11);
    out.WriteU32(12);
    PutString(out, u"ad1");
    PutString(out, u"ad2");
    out.WriteU32(13);
    CInPacket in = In(out);
    RankEntry rank;
    rank.Read(in);
    AdvertiseEntry ad;
    ad.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(rank.flag, 6);
    EXPECT_EQ(rank.tail[3], 10u);
    EXPECT_EQ(std::u16string(ad.text2.c_str()), u"ad2");
    EXPECT_EQ(ad.last, 13u);

    CSendPacket teams;
    teams.WriteU32(99);
    for (int r = 0; r < kRegions; ++r) {
        teams.WriteU8(r == 5 ? 2 : 0);
        if (r == 5) {
            WriteTeamData(teams, 10);
            WriteTeamData(teams, 20);
        }
    }
    RegionTeams rt;
    rt.regions[0].resize(3);
    CInPacket tin = In(teams);
    ReadRegionTeams(tin, rt);
    EXPECT_EQ(tin.GetRemaining(), 0u);
    EXPECT_EQ(rt.value, 99u);
    EXPECT_TRUE(rt.regions[0].empty());
    ASSERT_EQ(rt.regions[5].size(), 2u);
    EXPECT_EQ(rt.regions[5][1].values[0], 20u);
}
