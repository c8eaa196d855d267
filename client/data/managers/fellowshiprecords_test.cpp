// The fellowship records read from bytes written field by field, and the
// season and match-hour rules.
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/fellowshipclient.h"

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

void WriteMember(CSendPacket& out, std::uint32_t id, std::uint8_t grade, std::uint32_t usn = 1, std::uint32_t csn = 2,
                 std::uint32_t score = 3, std::u16string const& name = u"member", std::uint32_t region = 4)
{
    out.WriteU32(id);
    out.WriteU32(usn);
    out.WriteU32(csn);
    out.WriteU8(grade);
    out.WriteU32(score);
    PutString(out, name);
    WriteStatistics(out, 0);
    WriteTime(out, Time(2012, 1, 1));
    out.WriteU32(region);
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

namespace {

// A whole fellowship 77 as message 189 sub-code 2 carries it after its two
// bytes: two members (csn 70, a leader; csn 1001, the local user) and one
// applicant (csn 80).
CSendPacket OwnFellowship(std::uint32_t id, std::uint8_t ownGrade = 3)
{
    CSendPacket out;
    WriteTeamData(out, id);
    out.WriteU32(2);
    out.WriteU32(70);
    WriteMember(out, id, 5, 601, 70, 40, u"대장");
    out.WriteU32(1001);
    WriteMember(out, id, ownGrade, 900, 1001, 25, u"나");
    out.WriteU32(1);
    out.WriteU32(80);
    WriteMember(out, id, 1, 602, 80, 0, u"지원자");
    return out;
}

SUserInfoResult UserRecord(std::uint32_t usn, std::uint32_t csn)
{
    SUserInfoResult r;
    r.header[0] = usn;
    r.profile.SetU32(SUserBaseInfo::kUserIdAt, csn);
    return r;
}

} // namespace

TEST(fellowship_Model, TheOwnFellowshipAsksForTheRecordsOfItsMembersAndKeepsOnlyTheirs)
{
    // The applicants are asked for only by a vice-leader or leader, as the
    // fellowship's own record of the local user says.
    for (auto [grade, asked] : {std::pair {3, 2u}, std::pair {4, 3u}, std::pair {5, 3u}}) {
        CFellowshipClient model;
        Member own;
        own.memberId = 77;
        own.grade = 3;
        model.SetMember(own);
        std::vector<std::vector<std::uint8_t>> sent;
        const auto send = [&](CSendPacket const& p) { sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength()); };
        CInPacket in = In(OwnFellowship(77, static_cast<std::uint8_t>(grade)));
        model.OnTeamInfo(in, 1001, send);
        ASSERT_NE(model.MyTeam(), nullptr);
        EXPECT_EQ(sent.size(), asked) << "grade " << grade;
        // The member's query 49: u32 usn, u16 11, u8 0, u32 csn, u8 3.
        const std::vector<std::uint8_t> leader {49, 0, 0x59, 0x02, 0, 0, 11, 0, 0, 70, 0, 0, 0, 3};
        EXPECT_NE(std::find(sent.begin(), sent.end(), leader), sent.end());
        // The own member record is taken from the fellowship.
        EXPECT_EQ(model.GetMember().value, 25u);
        EXPECT_EQ(model.GetMember().grade, grade);
        EXPECT_TRUE(model.IsTeamMember(70));
        EXPECT_TRUE(model.IsApplicant(80));
        EXPECT_FALSE(model.IsTeamMember(80));

        EXPECT_TRUE(model.StoreMemberInfo(UserRecord(601, 70)));
        EXPECT_TRUE(model.StoreMemberInfo(UserRecord(602, 80)));
        EXPECT_FALSE(model.StoreMemberInfo(UserRecord(603, 99))) << "not of the fellowship";
        EXPECT_EQ(model.FindMemberInfo(99), nullptr);
        ASSERT_NE(model.FindMemberInfo(70), nullptr);
        EXPECT_EQ(model.FindMemberInfo(70)->header[0], 601u);
    }
}

TEST(fellowship_Model, AnotherFellowshipOrAShortBodyKeepsTheHeldOne)
{
    CFellowshipClient model;
    Member own;
    own.memberId = 77;
    own.grade = 3;
    model.SetMember(own);
    int sent = 0;
    const auto send = [&](CSendPacket const&) { ++sent; };
    CInPacket other = In(OwnFellowship(78));
    model.OnTeamInfo(other, 1001, send);
    EXPECT_EQ(model.MyTeam(), nullptr);
    EXPECT_EQ(sent, 0);
    CInPacket in = In(OwnFellowship(77));
    model.OnTeamInfo(in, 1001, send);
    ASSERT_NE(model.MyTeam(), nullptr);
    CSendPacket cut;
    WriteTeamData(cut, 77);
    cut.WriteU32(2);
    CInPacket bad = In(cut);
    sent = 0;
    ExpectShortRead([&] { model.OnTeamInfo(bad, 1001, send); });
    EXPECT_EQ(sent, 0);
    ASSERT_NE(model.MyTeam(), nullptr);
    EXPECT_EQ(model.MyTeam()->members.GetCount(), 2u) << "the held fellowship stays";
}
