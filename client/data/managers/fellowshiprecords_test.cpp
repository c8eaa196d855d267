// The fellowship records read from bytes written field by field, and the
// season and match-hour rules.
#include "client/data/managers/fellowshiprecords.h"
#include "client/data/managers/fellowshipclient.h"

#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Fellowship;

namespace {

// The tests write their bytes by hand and read them back through this, so the expected wire format
// is stated here independently of the readers.
CInPacket In(const CSendPacket& out) { return CInPacket::FromPayload(out.GetPayload(), out.GetLength()); }

SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return MakeSystemTime(y, mo, d, h, mi, s, 0); }

// Copies the struct as it lies in memory: eight 16-bit fields, which are the 16 bytes a date takes
// on the wire.
void WriteTime(CSendPacket& out, const SYSTEMTIME& t)
{
    out.WriteBytes(&t, sizeof t);
}

// Numbers the block in sequence, so that group g, region r holds first + 1 + 8 * g + r and a
// shifted read shows up as a wrong number.
void WriteStatistics(CSendPacket& out, std::uint32_t first)
{
    out.WriteU32(first);
    for (std::uint32_t i = 0; i < 24; ++i)
        out.WriteU32(first + 1 + i);
}

// The parameters are not in wire order: the grade is written after usn and csn, and the score
// after the grade. Read back, usn and csn are values[0] and values[1], score is value and region
// is last.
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

// Gives almost every field its own number, so that two swapped fields cannot pass for each other.
// The three leading values read back as first, first + 1 and first + 2 in the order of the array.
void WriteTeamData(CSendPacket& out, std::uint32_t first)
{
    out.WriteU32(first);     // the first value
    out.WriteU32(first + 2); // the third
    out.WriteU32(first + 1); // the second
    out.WriteU8(7);
    out.WriteU8(8);
    out.WriteU32(9);
    out.WriteU32(10);
    // The texts are "a" to "f", one letter per slot.
    for (int i = 0; i < 6; ++i)
        PutString(out, std::u16string(1, char16_t(u'a' + i)));
    WriteTime(out, Time(2012, 2, 1));
    WriteTime(out, Time(2012, 3, 1));
    WriteStatistics(out, 100);
    out.WriteU32(11);
    out.WriteU32(12);
}

// A season valid by its id 4 and its untouched state 0, running through June 2012 with region 2
// alone open. Several tests change one field of it to isolate one rule.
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

// Checks the grade limits on both sides. Grade 3 passes both tests, 1 only the wider one, and 6
// neither, because the upper bound of 5 applies to both.
TEST(fellowship_Records, MemberGradesAndFreshValues)
{
    Member m;
    EXPECT_EQ(m.time.wYear, 1999);
    // A fresh member already carries 8, the value of kNoRegion, rather than region 0.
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

// Reads a full team, an empty one and a truncated one. The first two use the same Team object,
// which shows that a read replaces the old contents instead of adding to them.
TEST(fellowship_Records, TeamWithItsTwoMemberMaps)
{
    CSendPacket out;
    WriteTeamData(out, 1);
    out.WriteU32(2);
    // The map key 70 differs from the member id 700 on purpose, so that a map keyed by the id
    // inside the record would fail the lookups below.
    out.WriteU32(70);
    WriteMember(out, 700, 5);
    out.WriteU32(71);
    WriteMember(out, 710, 1);
    out.WriteU32(1);
    out.WriteU32(80);
    WriteMember(out, 800, 2);
    // A marker behind the team. Reading it back intact proves that Team::Read consumed its own
    // bytes exactly, neither too few nor too many.
    out.WriteU32(0xABCD);
    Team team;
    // An entry from before the read, which has to be gone afterwards.
    team.members.SetAt(5, ZRef<Member>(new Member));
    CInPacket in = In(out);
    team.Read(in);
    EXPECT_EQ(in.ReadU32(), 0xABCDu);
    EXPECT_EQ(team.data.values[0], 1u);
    // The wire holds 1, 3, 2 here, so the value 2 in the middle slot proves that the second and
    // third are put back in order.
    EXPECT_EQ(team.data.values[1], 2u);
    EXPECT_EQ(team.data.values[2], 3u);
    EXPECT_EQ(std::u16string(team.data.texts[5].c_str()), u"f");
    EXPECT_EQ(team.data.dates[1].wMonth, 3);
    // The last number of the block: 100 + 1 + 8 * 2 + 7 = 124.
    EXPECT_EQ(team.data.statistics.groups[2][7], 124u);
    EXPECT_EQ(team.data.tail[1], 12u);
    EXPECT_EQ(team.members.GetCount(), 2u);
    EXPECT_EQ(team.members.Lookup(5), nullptr);
    EXPECT_EQ((*team.members.Lookup(71))->memberId, 710u);
    EXPECT_EQ((*team.others.Lookup(80))->grade, 2);

    // Two zero counts must still empty both maps, which hold entries from the read above.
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
    // Announces three members, at least 3 * 143 = 429 bytes, where a lone key of 4 bytes follows.
    cut.WriteU32(3);
    cut.WriteU32(1);
    CInPacket bad = In(cut);
    ExpectShortRead([&] { team.Read(bad); });
}

// Sends one season through the reader and then tries the date, region, state and equality rules on
// it.
TEST(fellowship_Records, SeasonsAndTheirRules)
{
    CSendPacket out;
    const Season s = OpenSeason();
    out.WriteU32(static_cast<std::uint32_t>(s.id));
    WriteTime(out, s.start);
    WriteTime(out, s.end);
    for (std::uint32_t r : s.regions)
        out.WriteU32(r);
    // State 0 is not the closed state, so the season is valid.
    out.WriteU8(0);
    PutString(out, u"시즌 4");
    Season read;
    CInPacket in = In(out);
    read.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // The season written from has no name while the one read has, and they still count as the
    // same.
    EXPECT_TRUE(Season::IsSame(read, s));
    EXPECT_EQ(std::u16string(read.name.c_str()), u"시즌 4");

    const SYSTEMTIME during = Time(2012, 6, 15);
    EXPECT_TRUE(read.IsInProgress(during));
    EXPECT_FALSE(read.IsBeforeStart(during));
    EXPECT_TRUE(read.IsBeforeStart(Time(2012, 5, 31)));
    // The end date itself is midnight of July 1, the first moment outside the season.
    EXPECT_FALSE(read.IsInProgress(Time(2012, 7, 1)));
    EXPECT_TRUE(Season::IsRegionOpen(2, read, during));
    EXPECT_FALSE(Season::IsRegionOpen(3, read, during));
    // 8 and -1 are one step outside the array on either side and have to be refused before they
    // index it.
    EXPECT_FALSE(Season::IsRegionOpen(8, read, during));
    EXPECT_FALSE(Season::IsRegionOpen(-1, read, during));

    Season closed = read;
    closed.state = Season::kClosedState;
    EXPECT_FALSE(closed.IsInProgress(during));
    // A closed season counts as before its start at any date, even in 2030, because validity is
    // tested ahead of the dates.
    EXPECT_TRUE(closed.IsBeforeStart(during));
    EXPECT_TRUE(closed.IsBeforeStart(Time(2030, 1, 1)));
    EXPECT_FALSE(Season::IsSame(read, closed));
    Season renamed = read;
    renamed.name = u"other";
    EXPECT_TRUE(Season::IsSame(read, renamed));
    // One changed region flag is enough to make the seasons differ, unlike the name above.
    renamed.regions[7] = 1;
    EXPECT_FALSE(Season::IsSame(read, renamed));
}

// Tests the half-open windows at their edges, first directly and then through CanPlayNow, where
// the season and the region's own windows have to agree as well.
TEST(fellowship_Records, MatchHoursAt2159And2200)
{
    // 10:00 to 11:00 and 20:00 to 22:00, in seconds after midnight.
    const std::vector<MatchWindow> windows = {{36000, 39600}, {72000, 79200}};
    // 21 * 3600 + 59 * 60 + 59 = 79199, one second below the exclusive end of 79200.
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 21, 59, 59), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 22, 0, 0), windows));
    // 20:00 is exactly 72000, and the start belongs to the window.
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 20, 0, 0), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 19, 59, 59), windows));
    EXPECT_TRUE(IsInMatchHours(Time(2012, 6, 15, 10, 30), windows));
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 25, 0), windows)) << "outside the day";
    // With no windows there are no match hours: an empty list does not mean the whole day.
    EXPECT_FALSE(IsInMatchHours(Time(2012, 6, 15, 21, 0), {}));

    CSendPacket out;
    for (int r = 0; r < kRegions; ++r) {
        // Every region has a count on the wire, also those without windows, so a zero must be
        // written for the other seven.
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
    // Region 1 fails twice: its flag in the season is 0 and it has no windows.
    EXPECT_FALSE(CanPlayNow(periods, season, 1, Time(2012, 6, 15, 21, 0)));
    // 8 would index past both the season's flags and the periods, so the range test has to come
    // before either.
    EXPECT_FALSE(CanPlayNow(periods, season, 8, Time(2012, 6, 15, 21, 0)));
}

// The rank row and the advertisement share one packet, so a rank row that reads too much or too
// little also spoils the advertisement behind it.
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
        // The counts of the team lists are single bytes, unlike the four-byte counts of the match
        // windows.
        teams.WriteU8(r == 5 ? 2 : 0);
        if (r == 5) {
            WriteTeamData(teams, 10);
            WriteTeamData(teams, 20);
        }
    }
    RegionTeams rt;
    // Three stale records in region 0, whose count on the wire is 0. The reader has to clear the
    // list and not merely skip it.
    rt.regions[0].resize(3);
    CInPacket tin = In(teams);
    ReadRegionTeams(tin, rt);
    EXPECT_EQ(tin.GetRemaining(), 0u);
    EXPECT_EQ(rt.value, 99u);
    EXPECT_TRUE(rt.regions[0].empty());
    ASSERT_EQ(rt.regions[5].size(), 2u);
    // The second record starts where the first one ends, so the 20 also confirms the length of a
    // whole record.
    EXPECT_EQ(rt.regions[5][1].values[0], 20u);
}

namespace {

// A whole fellowship 77 as message 189 sub-code 2 carries it after its two
// bytes: two members (csn 70, a leader; csn 1001, the local user) and one
// applicant (csn 80).
CSendPacket OwnFellowship(std::uint32_t id, std::uint8_t ownGrade = 3)
{
    // The id goes both into the team data and into each member record. The map keys are the csn
    // values, which is how the model's lookups by csn find their entries.
    CSendPacket out;
    WriteTeamData(out, id);
    out.WriteU32(2);
    out.WriteU32(70);
    WriteMember(out, id, 5, 601, 70, 40, u"대장");
    out.WriteU32(1001);
    // ownGrade changes only the local user's row; the leader stays at grade 5 and the applicant at
    // grade 1.
    WriteMember(out, id, ownGrade, 900, 1001, 25, u"나");
    out.WriteU32(1);
    out.WriteU32(80);
    WriteMember(out, id, 1, 602, 80, 0, u"지원자");
    return out;
}

// The smallest user record the model can file: the usn in the header and the csn at its place in
// the profile, by which it is looked up later.
SUserInfoResult UserRecord(std::uint32_t usn, std::uint32_t csn)
{
    SUserInfoResult r;
    r.header[0] = usn;
    r.profile.SetU32(SUserBaseInfo::kUserIdAt, csn);
    return r;
}

} // namespace

// Follows a loaded fellowship from its requests to the stored answers. Records are accepted for
// members and applicants, refused for others, and introductions can be changed only where a record
// is held.
TEST(fellowship_Model, TheOwnFellowshipAsksForTheRecordsOfItsMembersAndKeepsOnlyTheirs)
{
    // The applicants are asked for only by a vice-leader or leader, as the
    // fellowship's own record of the local user says.
    for (auto [grade, asked] : {std::pair {3, 2u}, std::pair {4, 3u}, std::pair {5, 3u}}) {
        // A fresh model for each grade, so that requests and records of one pass cannot count in
        // the next. Grade 3 expects two requests, as many as there are members, and grades 4 and 5
        // one more for the applicant.
        CFellowshipClient model;
        Member own;
        own.memberId = 77;
        // Stays 3 in all passes while the loaded fellowship says 3, 4 or 5. The expected counts
        // therefore show that the loaded grade decides, not the one held before.
        own.grade = 3;
        model.SetMember(own);
        std::vector<std::vector<std::uint8_t>> sent;
        // Copies the bytes out, because the packet is only borrowed for the length of the call.
        const auto send = [&](CSendPacket const& p) { sent.emplace_back(p.GetPayload(), p.GetPayload() + p.GetLength()); };
        CInPacket in = In(OwnFellowship(77, static_cast<std::uint8_t>(grade)));
        model.OnTeamInfo(in, 1001, send);
        ASSERT_NE(model.MyTeam(), nullptr);
        EXPECT_EQ(sent.size(), asked) << "grade " << grade;
        // The member's query 49: u32 usn, u16 11, u8 0, u32 csn, u8 3.
        const std::vector<std::uint8_t> leader {49, 0, 0x59, 0x02, 0, 0, 11, 0, 0, 70, 0, 0, 0, 3};
        // 0x59 0x02 is usn 601 with the low byte first, and 70 is the csn. The search leaves the
        // order of the requests open.
        EXPECT_NE(std::find(sent.begin(), sent.end(), leader), sent.end());
        // The own member record is taken from the fellowship.
        EXPECT_EQ(model.GetMember().value, 25u);
        EXPECT_EQ(model.GetMember().grade, grade);
        EXPECT_TRUE(model.IsTeamMember(70));
        EXPECT_TRUE(model.IsApplicant(80));
        EXPECT_FALSE(model.IsTeamMember(80));

        EXPECT_TRUE(model.StoreMemberInfo(UserRecord(601, 70)));
        // Applicants' records are kept too, even in the pass where grade 3 did not ask for them.
        EXPECT_TRUE(model.StoreMemberInfo(UserRecord(602, 80)));
        EXPECT_FALSE(model.StoreMemberInfo(UserRecord(603, 99))) << "not of the fellowship";
        EXPECT_EQ(model.FindMemberInfo(99), nullptr);
        ASSERT_NE(model.FindMemberInfo(70), nullptr);
        EXPECT_EQ(model.FindMemberInfo(70)->header[0], 601u);

        // Introductions change only in held records, cut to 34 characters.
        const std::u16string forty(40, u'가');
        // The result 1 means that the text was stored, here after cutting 40 characters to 34, and
        // 0 below means that nothing changed.
        EXPECT_EQ(model.SetMemberIntroText(70, ZXStringW(forty.c_str())), 1);
        EXPECT_EQ(std::u16string(model.FindMemberInfo(70)->profile.GetText1166().c_str()), forty.substr(0, 34));
        EXPECT_EQ(model.SetMemberIntroText(80, ZXStringW(u"지원합니다")), 1) << "an applicant";
        EXPECT_EQ(std::u16string(model.FindMemberInfo(80)->profile.GetText1166().c_str()), u"지원합니다");
        // An empty text is a valid change that clears the introduction, not a request to leave it
        // alone.
        EXPECT_EQ(model.SetMemberIntroText(70, ZXStringW()), 1);
        EXPECT_TRUE(model.FindMemberInfo(70)->profile.GetText1166().IsEmpty());
        // The local user is in the fellowship, but no StoreMemberInfo call was made for 1001, so
        // there is nothing to change.
        EXPECT_EQ(model.SetMemberIntroText(1001, ZXStringW(u"x")), 0) << "a member whose record is not held";
        EXPECT_EQ(model.SetMemberIntroText(99, ZXStringW(u"x")), 0) << "not of the fellowship";
    }
}

// A body is taken over only if it belongs to the own fellowship and can be read to its end. In
// both other cases the held state stays and no request goes out.
TEST(fellowship_Model, AnotherFellowshipOrAShortBodyKeepsTheHeldOne)
{
    CFellowshipClient model;
    Member own;
    own.memberId = 77;
    own.grade = 3;
    model.SetMember(own);
    int sent = 0;
    const auto send = [&](CSendPacket const&) { ++sent; };
    // The body is complete but names fellowship 78, while the own member record says 77.
    CInPacket other = In(OwnFellowship(78));
    model.OnTeamInfo(other, 1001, send);
    EXPECT_EQ(model.MyTeam(), nullptr);
    EXPECT_EQ(sent, 0);
    CInPacket in = In(OwnFellowship(77));
    model.OnTeamInfo(in, 1001, send);
    ASSERT_NE(model.MyTeam(), nullptr);
    CSendPacket cut;
    WriteTeamData(cut, 77);
    // Two members are announced and the body ends there.
    cut.WriteU32(2);
    CInPacket bad = In(cut);
    // The good load above has already sent its requests, so the counter restarts to show that the
    // short body sends none.
    sent = 0;
    ExpectShortRead([&] { model.OnTeamInfo(bad, 1001, send); });
    EXPECT_EQ(sent, 0);
    ASSERT_NE(model.MyTeam(), nullptr);
    // Team::Read empties its maps as it goes, so the two members survive only if the body is read
    // into a separate object and swapped in after success.
    EXPECT_EQ(model.MyTeam()->members.GetCount(), 2u) << "the held fellowship stays";
}

namespace {

// The program around the model: the local user 900/1001 "나", and what the
// model shows and sends.
struct ModelUi : CFellowshipClient::SReplyUi
{
    std::vector<std::u16string> boxes, notices;
    // Message id and first byte of every request.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> sent;
    int poolChecks = 0;
    void ShowMessage(const std::u16string& t) override { boxes.push_back(t); }
    void ShowNotice(const std::u16string& t) override { notices.push_back(t); }
    // Reduces a request to the two numbers the tests compare, its message id and its leading byte.
    void Send(const CSendPacket& p) override
    {
        const std::uint8_t* b = p.GetPayload();
        // The message id is 16 bits with the low byte first.
        const std::uint16_t id = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        // Message 156 has the four-byte fellowship id between the message id and its sub-code, so
        // the sub-code is at offset 6. In the others the byte at 2 is taken, which for message 49
        // is merely the low byte of the usn.
        const std::uint32_t at = id == 156 ? 6 : 2;
        // A request too short to have that byte is recorded with 0 instead of being read past its
        // end.
        sent.emplace_back(id, p.GetLength() > at ? b[at] : 0);
    }
    void CheckItemPool() override { ++poolChecks; }
    // These ids have to match the local user's row in OwnFellowship, or the model would take the
    // own record for someone else's.
    std::uint32_t OwnUsn() override { return 900; }
    std::uint32_t OwnCsn() override { return 1001; }
    std::u16string OwnNickname() override { return u"나"; }
};

// A command's echo (188 after its ok byte and text): actor, fellowship,
// sub-code; the caller adds the fields.
CSendPacket Echo(std::uint32_t usn, std::uint32_t csn, std::uint32_t fellowship, std::uint8_t sub)
{
    // In most echoes the actor is followed by a target of its own, so the two users must not be
    // confused when fields are added.
    CSendPacket out;
    out.WriteU32(usn);
    out.WriteU32(csn);
    out.WriteU32(fellowship);
    out.WriteU8(sub);
    return out;
}

// Writes a fixed name instead of the season's own. That does no harm to the comparisons, since
// IsSame leaves names out.
void WriteSeason(CSendPacket& out, const Season& s)
{
    out.WriteU32(static_cast<std::uint32_t>(s.id));
    WriteTime(out, s.start);
    WriteTime(out, s.end);
    for (std::uint32_t r : s.regions)
        out.WriteU32(r);
    out.WriteU8(static_cast<std::uint8_t>(s.state));
    PutString(out, u"시즌");
}

// 189/0's body: the seasons, no region teams, region 2's window 0-86400.
CSendPacket SeasonInfo(const Season& current, const Season& previous)
{
    CSendPacket out;
    WriteSeason(out, current);
    WriteSeason(out, previous);
    // From here on the bytes are those of ReadRegionTeams, a u32 and eight one-byte counts,
    // followed by the match periods.
    out.WriteU32(static_cast<std::uint32_t>(current.id));
    for (int r = 0; r < kRegions; ++r)
        out.WriteU8(0);
    for (int r = 0; r < kRegions; ++r) {
        out.WriteU32(r == 2 ? 1 : 0);
        if (r == 2) {
            out.WriteU32(0);
            // The end is exclusive, so 0 to 86400 covers the whole day and only the season and the
            // region decide.
            out.WriteU32(86400);
        }
    }
    return out;
}

// Every test starts with an empty model and an empty recorder. Load brings in fellowship 77 where
// a test needs one, and Apply passes a reply through the model and checks that its body was used
// up.
class fellowship_Model_Replies : public ::testing::Test
{
protected:
    // The local user is a member (grade `grade`) of the loaded fellowship 77.
    void Load(std::uint8_t grade)
    {
        Member own;
        own.memberId = 77;
        own.grade = grade;
        // The membership has to be set first, because OnTeamInfo ignores a fellowship that is not
        // the member's own.
        model.SetMember(own);
        CInPacket in = In(OwnFellowship(77, grade));
        // The requests made by loading are dropped here, so ui.sent holds only what the test
        // itself causes.
        model.OnTeamInfo(in, 1001, [](CSendPacket const&) {});
        ASSERT_NE(model.MyTeam(), nullptr);
    }
    // The defaults describe a successful answer to the user's own command outside a match; tests
    // override only what they vary.
    void Apply(const CSendPacket& body, bool pushed = false, bool inMatch = false, std::uint8_t ok = 1,
               const std::u16string& error = u"")
    {
        CInPacket in = In(body);
        model.ProcessReply(in, ok, error, pushed, inMatch, ui);
        // Also holds for replies that change nothing: an ignored echo must still be read to its
        // end.
        EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left unread";
    }
    CFellowshipClient model;
    ModelUi ui;
};

} // namespace

// Applicant 80 is accepted and applicant 81 is refused, then applies again and withdraws, all seen
// by a leader. Each step checks both the lists and the requests that follow from it.
TEST_F(fellowship_Model_Replies, ApplicationsAcceptedRefusedAndWithdrawnByALeader)
{
    Load(5);
    // A second application echo of applicant 80 changes nothing.
    CSendPacket again = Echo(602, 80, 77, 9);
    again.WriteU32(0);
    PutString(again, u"");
    // The same csn under another name: if the echo replaced the entry, the name checked below
    // would change.
    WriteMember(again, 77, 1, 602, 80, 0, u"다른이름");
    Apply(again);
    EXPECT_EQ(std::u16string(model.GetApplicant(80)->name.c_str()), u"지원자");
    EXPECT_TRUE(ui.sent.empty());

    // A new applicant 81: kept, and a leader asks its user record (49) and
    // its member record (157/3).
    CSendPacket applied = Echo(603, 81, 77, 9);
    applied.WriteU32(0);
    PutString(applied, u"");
    WriteMember(applied, 77, 1, 603, 81, 0, u"새사람");
    Apply(applied);
    EXPECT_TRUE(model.IsApplicant(81));
    // 0x5B is the low byte of usn 603, which is 0x025B, and not a sub-code.
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{49, 0x5B}, {157, 3}}));

    // Forgets the two requests for applicant 81, so the count after the acceptance stands alone.
    ui.sent.clear();
    CSendPacket accepted = Echo(900, 1001, 77, 2);
    // The accepted user's usn and csn follow the echo, whose own ids name the leader who accepted.
    accepted.WriteU32(602);
    accepted.WriteU32(80);
    Apply(accepted);
    EXPECT_TRUE(model.IsTeamMember(80));
    EXPECT_FALSE(model.IsApplicant(80));
    // Acceptance moves the record from the applicants to the members and raises its grade from 1
    // to 3.
    EXPECT_EQ(model.GetTeamMember(80)->grade, 3);
    // WriteTeamData had put 7 here. After the acceptance the count is that of the members 70, 1001
    // and 80.
    EXPECT_EQ(model.GetMyTeamData()->bytes[0], 3) << "the member count follows the members";
    ASSERT_EQ(ui.sent.size(), 1u);
    EXPECT_EQ(ui.sent[0].first, 49);

    CSendPacket refused = Echo(900, 1001, 77, 3);
    refused.WriteU32(603);
    refused.WriteU32(81);
    Apply(refused);
    EXPECT_FALSE(model.IsApplicant(81));

    // Withdrawn (11) by an applicant, seen by the leader.
    Apply(applied);
    // A withdrawal carries no further fields, because the actor is the applicant itself.
    Apply(Echo(603, 81, 77, 11));
    EXPECT_FALSE(model.IsApplicant(81));
    EXPECT_TRUE(ui.notices.empty()) << "other users' applications show nothing";
}

// Runs without Load, since the local user begins outside any fellowship. The steps build on each
// other: every one starts from the grade the previous one left behind, so their order matters.
TEST_F(fellowship_Model_Replies, TheOwnMembershipThroughItsGrades)
{
    // 0 -> 1: the own application; the record is the echo's.
    CSendPacket applied = Echo(900, 1001, 77, 9);
    applied.WriteU32(0);
    PutString(applied, u"");
    WriteMember(applied, 77, 1, 900, 1001, 0, u"나");
    Apply(applied);
    EXPECT_EQ(model.GetMember().grade, 1);
    EXPECT_EQ(model.MyFellowshipId(), 77u);
    // The model's test is narrower than Member::IsMember, which accepts grade 1. An applicant has
    // the fellowship's id but is not yet one of its members.
    EXPECT_FALSE(model.IsMember());
    EXPECT_EQ(ui.notices.back(), u"가입 신청이 완료되었습니다.");
    EXPECT_EQ(ui.poolChecks, 1);

    // 1 -> 2 refused: no fellowship held; IsJoinRefused.
    CSendPacket refused = Echo(70, 601, 77, 3);
    refused.WriteU32(900);
    refused.WriteU32(1001);
    Apply(refused);
    EXPECT_TRUE(model.IsJoinRefused());
    // 2 -> reset on clearing.
    Apply(Echo(900, 1001, 77, 12));
    // Clearing resets both the id and the grade, so the next application starts from nothing
    // again.
    EXPECT_EQ(model.MyFellowshipId(), 0u);
    EXPECT_EQ(model.GetMember().grade, 0);
    EXPECT_EQ(ui.notices.back(), u"가입 신청이 취소되었습니다.");

    // 1 -> 3 accepted: the fellowship is asked for.
    Apply(applied);
    // Drops whatever the steps before have sent, leaving the acceptance's single request to
    // compare.
    ui.sent.clear();
    CSendPacket accepted = Echo(601, 70, 77, 2);
    accepted.WriteU32(900);
    accepted.WriteU32(1001);
    Apply(accepted);
    EXPECT_TRUE(model.IsMember());
    EXPECT_EQ(model.GetMember().grade, 3);
    // Acceptance only changes the own grade; the members are not known yet, so the model asks for
    // the whole fellowship with 157/2.
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{157, 2}}));
    EXPECT_EQ(ui.notices.back(), u"원정대에 가입 되었습니다.");

    // 3 -> reset on leaving; the region choice goes with it.
    CInPacket team = In(OwnFellowship(77, 3));
    model.OnTeamInfo(team, 1001, [](CSendPacket const&) {});
    // Chosen only so that leaving has something to reset; without it the check for kNoRegion would
    // pass on a fresh model.
    model.SetSelectedRegion(2, ui);
    Apply(Echo(900, 1001, 77, 10));
    EXPECT_EQ(model.MyFellowshipId(), 0u);
    EXPECT_EQ(model.MyTeam(), nullptr);
    EXPECT_EQ(model.SelectedRegion(), kNoRegion);

    // 0 -> 5 on creation: a box, and the new fellowship is asked for.
    ui.sent.clear();
    // The new fellowship's id is taken from the echo, as the model holds none at this point.
    Apply(Echo(900, 1001, 78, 0));
    EXPECT_EQ(model.GetMember().grade, 5);
    EXPECT_EQ(model.MyFellowshipId(), 78u);
    // Creation is reported in a box, while joining, leaving and disbanding go to the notices.
    EXPECT_EQ(ui.boxes.back(), u"원정대가 성공적으로 생성되었습니다.");
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{157, 2}}));

    // Disbanded by me.
    Apply(Echo(900, 1001, 78, 1));
    EXPECT_EQ(ui.notices.back(), u"원정대가 성공적으로 해체되었습니다.");
    EXPECT_EQ(model.MyFellowshipId(), 0u);
}

// A dismissed member's points leave the team's total only if both statistics blocks carry the same
// leading value. With 3 and 3 the total goes from 100 to 100 - 30 = 70; with 3 and 2 it stays 100.
TEST_F(fellowship_Model_Replies, DismissalTakesThisSeasonsPointsOnly)
{
    for (bool sameSeason : {true, false}) {
        Load(5);
        // This reference keeps the record alive after its removal from the team, so its name can
        // still be read at the end of the pass.
        ZRef<Member> member = model.GetTeamMember(70);
        ASSERT_TRUE(member);
        member->statistics.value = 3;
        member->statistics.groups[0][4] = 30;
        // The model hands out its team as const, and the test has to plant known totals in it.
        Team* team = const_cast<Team*>(model.MyTeam());
        team->data.statistics.value = sameSeason ? 3 : 2;
        team->data.statistics.groups[0][4] = 100;
        // A name full of markup characters. The notice must show them escaped, so that a name
        // cannot change the notice's own font tags.
        member->name = u"<b>a&b</b>";
        CSendPacket dismissed = Echo(900, 1001, 77, 5);
        dismissed.WriteU32(601);
        dismissed.WriteU32(70);
        dismissed.WriteU32(3);
        Apply(dismissed);
        EXPECT_FALSE(model.IsTeamMember(70));
        EXPECT_EQ(model.MyTeam()->data.statistics.groups[0][4], sameSeason ? 70u : 100u) << sameSeason;
        EXPECT_EQ(ui.notices.back(), u"<font color='lightblue'>&lt;b&gt;a&amp;b&lt;/b&gt;</font> 님이 원정대에서 "
                                     u"추방되었습니다.");
        EXPECT_EQ(std::u16string(member->name.c_str()), u"<b>a&b</b>") << "the model keeps the raw name";
    }
    // The own dismissal resets the membership.
    CSendPacket me = Echo(601, 70, 77, 5);
    me.WriteU32(900);
    me.WriteU32(1001);
    me.WriteU32(3);
    // Sent as pushed, because another user is acting. The state is that of the last pass, in which
    // the local user is still a member.
    Apply(me, true);
    EXPECT_EQ(model.MyFellowshipId(), 0u);
    EXPECT_EQ(ui.notices.back(), u"<font color='lightblue'>나</font> 님이 원정대에서 추방되었습니다.");
}

// Goes through the remaining echoes on one loaded fellowship, so the later checks, such as the
// final member count, depend on the earlier steps.
TEST_F(fellowship_Model_Replies, GradesRegionsMessagesAndAdvertisements)
{
    Load(5);
    // The target is given by csn together with the old and the new grade, and the usn slot is left
    // at 0.
    const auto grade = [&](std::uint32_t csn, std::uint8_t from, std::uint8_t to) {
        CSendPacket out = Echo(900, 1001, 77, 4);
        out.WriteU32(0);
        out.WriteU32(csn);
        out.WriteU8(from);
        out.WriteU8(to);
        Apply(out);
    };
    grade(70, 5, 4);
    EXPECT_EQ(model.GetTeamMember(70)->grade, 4);
    // Claims an old grade of 3 while 4 is held, as a late or repeated echo might.
    grade(70, 3, 5);
    EXPECT_EQ(model.GetTeamMember(70)->grade, 4) << "the old grade must match";
    grade(70, 4, 6);
    EXPECT_EQ(model.GetTeamMember(70)->grade, 4) << "grades above 5 are ignored";
    ui.sent.clear();
    // For the local user the echo leads to request 157/1, here even though the grade stays 5.
    grade(1001, 5, 5);
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{157, 1}}));

    // The actor is left at 0, which shows that the user concerned is taken from the fields behind
    // the echo: usn 900, csn 1001, region 4.
    CSendPacket region = Echo(0, 0, 77, 15);
    for (std::uint32_t v : {900u, 1001u, 4u})
        region.WriteU32(v);
    Apply(region);
    EXPECT_EQ(model.SelectedRegion(), 4u);
    EXPECT_EQ(model.GetTeamMember(1001)->last, 4u);

    CSendPacket motd = Echo(601, 70, 77, 8);
    PutString(motd, u"오늘도 화이팅");
    Apply(motd, true);
    // The message is kept as the fifth text of the team data.
    EXPECT_EQ(std::u16string(model.MyTeam()->data.texts[4].c_str()), u"오늘도 화이팅");
    // Someone else's change is stored silently; only the own one below is confirmed with a notice.
    EXPECT_TRUE(ui.notices.empty());
    CSendPacket ownMotd = Echo(900, 1001, 77, 8);
    PutString(ownMotd, u"x");
    Apply(ownMotd);
    EXPECT_EQ(ui.notices.back(), u"오늘의 한마디가 변경되었습니다.");

    CSendPacket deleted = Echo(900, 1001, 77, 16);
    // This single byte tells whether something was deleted. The next echo leaves it out, which
    // must be read as nothing deleted and not as a short body.
    deleted.WriteU8(1);
    Apply(deleted);
    EXPECT_EQ(ui.notices.back(), u"원정대 모집공고가 삭제 되었습니다.");
    Apply(Echo(900, 1001, 77, 16));
    EXPECT_EQ(ui.notices.back(), u"삭제 할 모집 공고가 없습니다.") << "no byte: nothing deleted";

    // An invitation's echo adds the member and asks its user record.
    ui.sent.clear();
    // The echo carries the new member's usn, csn and name, which is enough to list the member at
    // once; the rest comes with the requested user record.
    CSendPacket invited = Echo(900, 1001, 77, 7);
    invited.WriteU32(650);
    invited.WriteU32(90);
    PutString(invited, u"초대");
    Apply(invited, true);
    EXPECT_TRUE(model.IsTeamMember(90));
    EXPECT_EQ(ui.notices.back(), u"<font color='lightblue'>초대</font> 님이 원정대원으로 초대되어 가입했습니다.");
    EXPECT_EQ(ui.sent.size(), 1u);

    // Sub-codes 14 and 17 do nothing; 16 is the last one.
    const std::size_t shown = ui.notices.size();
    Apply(Echo(900, 1001, 77, 14));
    Apply(Echo(900, 1001, 77, 17));
    EXPECT_EQ(ui.notices.size(), shown);
    // 70, 1001 and the invited 90; the two ignored sub-codes have added and removed nobody.
    EXPECT_EQ(model.MyTeam()->members.GetCount(), 3u);
}

// A refusal with a text is only shown, while one without a text drops the held fellowship and asks
// for it again. During a match the model still follows the echoes, but shows and requests nothing.
TEST_F(fellowship_Model_Replies, FailuresAndMatches)
{
    Load(3);
    Apply(Echo(900, 1001, 77, 8), false, false, 0, u"권한이 없습니다.");
    EXPECT_EQ(ui.boxes, (std::vector<std::u16string> {u"권한이 없습니다."}));
    EXPECT_NE(model.MyTeam(), nullptr);
    // No text: the own fellowship is asked for again.
    Apply(Echo(900, 1001, 77, 8), false, false, 0);
    // Dropped at once, before the answer to the request arrives, so callers have to expect a null
    // team in between.
    EXPECT_EQ(model.MyTeam(), nullptr);
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{157, 2}}));
    // In a match: neither boxes nor requests.
    Load(3);
    // Throws away the boxes and requests recorded so far, so that the empty checks below cover the
    // match alone.
    ui = ModelUi {};
    Apply(Echo(900, 1001, 77, 8), false, true, 0, u"x");
    CSendPacket invited = Echo(900, 1001, 77, 7);
    invited.WriteU32(650);
    invited.WriteU32(90);
    PutString(invited, u"초대");
    Apply(invited, true, true);
    // The member is added although a match is running; only the notice and the request for the
    // user record are held back.
    EXPECT_TRUE(model.IsTeamMember(90));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_TRUE(ui.sent.empty());
}

// An update adds to the points of one member in one region and replaces the team's totals with
// those it carries. The member's points stop at zero, and a changed serial starts a new block.
TEST_F(fellowship_Model_Replies, PointUpdatesStayInsideTheRegionsAndAboveZero)
{
    Load(3);
    const auto update = [&](std::uint32_t csn, std::uint32_t serial, std::uint32_t region, std::int32_t delta) {
        CSendPacket out;
        // The order is fellowship, usn, csn, serial, region and change, then two smaller numbers
        // that are added to the change. 555 ends up as the member's score, 9000 in the team's
        // values2 and 321 as its total for the region. A change of -50 travels as 0xFFFFFFCE.
        const std::uint32_t v[12] = {77, 900, csn, serial, region, static_cast<std::uint32_t>(delta), 2, 1, 555, 0,
                                     9000, 321};
        for (std::uint32_t x : v)
            out.WriteU32(x);
        CInPacket in = In(out);
        model.OnPointsUpdate(in, ui);
        EXPECT_EQ(in.GetRemaining(), 0u);
    };
    ZRef<Member> own = model.GetTeamMember(1001);
    own->statistics.value = 3;
    own->statistics.groups[0][6] = 10;
    update(1001, 3, 6, 7);
    // 10 held, plus the change of 7, plus the 2 and the 1 from the body, gives 20.
    EXPECT_EQ(own->statistics.groups[0][6], 20u);
    EXPECT_EQ(own->value, 555u);
    // The own member record is kept apart from the team's entry and has to follow it.
    EXPECT_EQ(model.GetMember().statistics.groups[0][6], 20u);
    // The total is taken over as sent and not computed from the change.
    EXPECT_EQ(model.MyTeam()->data.statistics.groups[0][6], 321u);
    EXPECT_EQ(model.MyTeam()->data.values2[0], 9000u);
    update(1001, 3, 6, -50);
    // 20 - 50 + 2 + 1 is -27, which would wrap to a huge unsigned number if it were not stopped at
    // zero.
    EXPECT_EQ(own->statistics.groups[0][6], 0u) << "never below zero";
    ASSERT_EQ(model.PendingChat().size(), 1u);
    // The line names the 50 of the change itself, not the 47 that remain after the two additions.
    EXPECT_EQ(std::u16string(model.PendingChat().back().text.c_str()),
              u"님이 남아메리카 지역에서 DIS 를 기록하여  50 점을 잃었습니다.");
    // A new season's update clears the old block first.
    own->statistics.groups[0][1] = 44;
    update(1001, 4, 6, 5);
    EXPECT_EQ(own->statistics.value, 4u);
    EXPECT_EQ(own->statistics.groups[0][1], 0u);
    // The block was cleared first, so the old 0 of this region plays no part: 5 + 2 + 1 = 8.
    EXPECT_EQ(own->statistics.groups[0][6], 8u);
    // A region past the eight writes no points (the neighbouring arrays
    // stay as they are) but keeps the score and the totals.
    const SStatistics before = own->statistics;
    // Region 8 would land in the first value of the second group, and 0xFFFFFFFF would be -1 if
    // taken as signed, so both have to fail the range test.
    update(1001, 4, 8, 5);
    update(1001, 4, 0xFFFFFFFFu, 5);
    // The struct holds nothing but 32-bit values and so has no padding, which makes a bytewise
    // comparison exact.
    EXPECT_EQ(std::memcmp(&before, &own->statistics, sizeof before), 0);
    EXPECT_EQ(model.MyTeam()->data.values2[0], 9000u);
}

// Walks through the answers by sub-code. A list replaces the held one only after its last entry
// has been read, so a short body throws and leaves the earlier page or search in place.
TEST_F(fellowship_Model_Replies, InformationAnswersAreReadWholeBeforeTheyAreKept)
{
    Load(3);
    // 189/4: a page of two entries for region 0, page 1.
    const auto rankEntry = [](CSendPacket& out, std::uint32_t id, const std::u16string& name) {
        // A row with nearly everything at zero: the id goes to the third value, and the last of
        // the four closing numbers gets the buff code.
        out.WriteU32(0);
        out.WriteU32(0);
        out.WriteU32(id);
        PutString(out, name);
        out.WriteU32(0);
        out.WriteU32(0);
        PutString(out, u"");
        out.WriteU8(0);
        for (int i = 0; i < 4; ++i)
            out.WriteU32(i == 3 ? kShoutBuffCode : 0);
    };
    CSendPacket page;
    // The header is the region, the page index, the rows per page, the last page index and the
    // count. The rows come before the last page here, the reverse of the order of the struct's
    // fields.
    page.WriteU32(0);
    page.WriteU8(1);
    page.WriteU8(14);
    page.WriteU8(2);
    page.WriteU32(2);
    rankEntry(page, 101, u"ab팀");
    rankEntry(page, 102, u"cd팀");
    CInPacket pin = In(page);
    model.OnInfoAnswer(4, pin, ui);
    const RankListPage* kept = model.FindRankPage(0, 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->infoB, 2);
    EXPECT_EQ(kept->infoA, 14);
    ASSERT_EQ(kept->entries.size(), 2u);
    EXPECT_EQ(kept->entries[1].values[2], 102u);
    EXPECT_EQ(kept->entries[0].tail[3], kShoutBuffCode);

    // A count beyond the body throws and keeps the page.
    CSendPacket huge;
    huge.WriteU32(0);
    huge.WriteU8(1);
    huge.WriteU8(14);
    huge.WriteU8(0);
    // The largest possible count with a single row behind it: it has to be refused by the size of
    // the body, not by running out of memory.
    huge.WriteU32(0xFFFFFFFFu);
    rankEntry(huge, 103, u"x");
    CInPacket hin = In(huge);
    ExpectShortRead([&] { model.OnInfoAnswer(4, hin, ui); });
    EXPECT_EQ(model.FindRankPage(0, 1)->entries.size(), 2u);

    // Region 9: no entries on the wire; at most 255 empty rows.
    CSendPacket none;
    none.WriteU32(9);
    none.WriteU8(0);
    none.WriteU8(14);
    none.WriteU8(0);
    none.WriteU32(0xFFFFFFFFu);
    CInPacket nin = In(none);
    model.OnInfoAnswer(4, nin, ui);
    ASSERT_NE(model.FindRankPage(9, 0), nullptr);
    EXPECT_EQ(model.FindRankPage(9, 0)->entries.size(), 255u);
    // The filler rows are freshly constructed, and 8 is the second value's default in RankEntry.
    EXPECT_EQ(model.FindRankPage(9, 0)->entries[0].values[1], 8u);

    // 189/7: the search fills its list; a short second search keeps it.
    CSendPacket search;
    search.WriteU32(1);
    rankEntry(search, 101, u"ab팀");
    CInPacket sin = In(search);
    model.OnInfoAnswer(7, sin, ui);
    ASSERT_EQ(model.RankSearch().size(), 1u);
    CSendPacket shortSearch;
    // Claims two rows and delivers one, so the failure comes after a row has already been read.
    shortSearch.WriteU32(2);
    rankEntry(shortSearch, 104, u"y");
    CInPacket ssin = In(shortSearch);
    ExpectShortRead([&] { model.OnInfoAnswer(7, ssin, ui); });
    EXPECT_EQ(model.RankSearch().size(), 1u);

    // 189/5 and 189/12.
    CSendPacket adverts;
    // The same header as a ranking page but without the region, since there is only one board.
    adverts.WriteU8(0);
    adverts.WriteU8(14);
    adverts.WriteU8(0);
    adverts.WriteU32(1);
    adverts.WriteU32(101);
    adverts.WriteU32(5);
    PutString(adverts, u"ab팀");
    PutString(adverts, u"<모집>");
    adverts.WriteU32(0);
    CInPacket ain = In(adverts);
    model.OnInfoAnswer(5, ain, ui);
    ASSERT_NE(model.GetAdvertisePage(), nullptr);
    // The model keeps the angle brackets as they came; escaping is left to the place where the
    // text is shown.
    EXPECT_EQ(std::u16string(model.GetAdvertisePage()->entries[0].text2.c_str()), u"<모집>");
    CSendPacket clearTime;
    // Sub-codes 11 and 12 carry one date of 16 bytes. 12 drops the advertisement page and 11 the
    // ranking pages.
    clearTime.WriteBytes(std::string(16, '\0').data(), 16);
    CInPacket cin = In(clearTime);
    model.OnInfoAnswer(12, cin, ui);
    EXPECT_EQ(model.GetAdvertisePage(), nullptr);
    // The first reader has been used up, so the same bytes need a new one.
    CInPacket cin2 = In(clearTime);
    model.OnInfoAnswer(11, cin2, ui);
    EXPECT_EQ(model.FindRankPage(0, 1), nullptr);

    // 189/1: another fellowship's data is kept by id; the own one joins
    // the own fellowship.
    CSendPacket other;
    WriteTeamData(other, 102);
    CInPacket oin = In(other);
    model.OnInfoAnswer(1, oin, ui);
    ASSERT_NE(model.GetTeamData(102), nullptr);
    CSendPacket own;
    WriteTeamData(own, 77);
    CInPacket owin = In(own);
    model.OnInfoAnswer(1, owin, ui);
    // The same address, not just equal contents: the own fellowship's data exists once, so a later
    // update cannot leave a second copy behind.
    EXPECT_EQ(model.GetTeamData(77), model.GetMyTeamData());
    // Counts the checks since the start of the test: both team data answers together have led to
    // one.
    EXPECT_EQ(ui.poolChecks, 1);

    // 189/3: a member's record replaces its entry.
    CSendPacket record;
    WriteMember(record, 77, 4, 601, 70, 99, u"대장");
    CInPacket rin = In(record);
    model.OnInfoAnswer(3, rin, ui);
    EXPECT_EQ(model.GetTeamMember(70)->grade, 4);
}

// Covers the queries that only read the loaded fellowship, and the requests the model builds from
// it.
TEST_F(fellowship_Model_Replies, QueriesOfTheOwnFellowship)
{
    Load(3);
    // Member 70 scores 40, the local user 25.
    EXPECT_EQ(model.GetMyRankInTeam(), 2);
    model.GetTeamMember(1001)->value = 40;
    EXPECT_EQ(model.GetMyRankInTeam(), 1) << "equal scores share the rank";
    // WriteStatistics has filled the first group with 1 to 8 for both members, so it is cleared to
    // leave one known number each.
    for (std::uint32_t csn : {70u, 1001u})
        for (std::uint32_t& p : model.GetTeamMember(csn)->statistics.groups[0])
            p = 0;
    model.GetTeamMember(70)->statistics.groups[0][0] = 5;
    model.GetTeamMember(1001)->statistics.groups[0][3] = 9;
    const auto byPoints = model.GetMembersByPoints();
    ASSERT_EQ(byPoints.size(), 2u);
    // The totals are 9 for the local user and 5 for the leader, and the higher one comes first
    // regardless of the score or the region.
    EXPECT_EQ(byPoints[0].first, 9);
    EXPECT_EQ(byPoints[0].second->values[1], 1001u);
    EXPECT_TRUE(model.IsInLoadedTeam());
    EXPECT_EQ(CFellowshipClient::GetGradeName(5), u"원정대장");
    EXPECT_EQ(CFellowshipClient::GetGradeName(4), u"부원정대장");
    EXPECT_EQ(CFellowshipClient::GetGradeName(3), u"원정대원");
    // Only grades 3 to 5 have a name; below and above them the text is empty.
    EXPECT_EQ(CFellowshipClient::GetGradeName(2), u"");
    EXPECT_EQ(CFellowshipClient::GetGradeName(6), u"");

    // The region choice is told once per change: 156 {77, 15, usn, csn, r}.
    model.SetSelectedRegion(3, ui);
    // The same region again sends nothing, because the choice has not changed.
    model.SetSelectedRegion(3, ui);
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{156, 15}}));
    // Builds the request without sending it. The fellowship id is filled in by the model, and the
    // target's usn, csn and name follow the sub-code 7.
    const CSendPacket invite = model.InviteRequest(650, 90, u"초대");
    CInPacket in = In(invite);
    EXPECT_EQ(in.ReadU16(), 156);
    EXPECT_EQ(in.ReadU32(), 77u);
    EXPECT_EQ(in.ReadU8(), 7);
    EXPECT_EQ(in.ReadU32(), 650u);
    EXPECT_EQ(in.ReadU32(), 90u);
    EXPECT_EQ(std::u16string(in.ReadString().c_str()), u"초대");
    const CSendPacket rank = CFellowshipClient::RankPageRequest(8, 2, 14);
    // 157 with the low byte first, sub-code 4, region 8 as four bytes, then page 2 and 14 rows.
    EXPECT_EQ(std::vector<std::uint8_t>(rank.GetPayload(), rank.GetPayload() + rank.GetLength()),
              (std::vector<std::uint8_t> {157, 0, 4, 8, 0, 0, 0, 2, 14}));
}

// Feeds the model a first season, the same one again and a new one. The dates decide whether the
// current or the previous season's region flags count, and only a real change of season resets the
// model.
TEST_F(fellowship_Model_Replies, SeasonsOpenRegionsAndTheSeasonChange)
{
    Load(3);
    EXPECT_FALSE(model.IsRegionOpen(8, Time(2012, 6, 15))) << "no season held";
    Season current = OpenSeason();
    Season previous = OpenSeason();
    previous.id = 3;
    // Open in the previous season alone, which makes region 5 the one that tells the two seasons
    // apart.
    previous.regions[5] = 1;
    CInPacket first = In(SeasonInfo(current, previous));
    model.OnSeasonInfo(first, ui);
    EXPECT_NE(model.MyTeam(), nullptr) << "the first season resets nothing";
    const SYSTEMTIME during = Time(2012, 6, 15, 10);
    // 8 names no single region; the answer is yes here while region 2 is open.
    EXPECT_TRUE(model.IsRegionOpen(8, during));
    EXPECT_TRUE(model.IsRegionOpen(2, during));
    EXPECT_FALSE(model.IsRegionOpen(5, during)) << "the previous season counts only before the start";
    // May 1 lies before the current season's start, so the previous season's flags are used,
    // although its own dates are the same June.
    EXPECT_TRUE(model.IsRegionOpen(5, Time(2012, 5, 1)));
    EXPECT_FALSE(model.IsRegionOpen(9, during));
    EXPECT_FALSE(model.CanPlayMatchNow(during)) << "no region chosen";
    model.SetSelectedRegion(2, ui);
    EXPECT_TRUE(model.CanPlayMatchNow(during));
    model.SetSelectedRegion(5, ui);
    // Region 5 is closed in the current season and has no match hours either.
    EXPECT_FALSE(model.CanPlayMatchNow(during));
    model.SetSelectedRegion(2, ui);

    // The same season again resets nothing; a new one resets the season's
    // data and asks for the own fellowship.
    CInPacket same = In(SeasonInfo(current, previous));
    model.OnSeasonInfo(same, ui);
    EXPECT_EQ(model.SelectedRegion(), 2u);
    ui.sent.clear();
    // A new id is enough for IsSame to fail, with dates and flags unchanged.
    current.id = 5;
    CInPacket next = In(SeasonInfo(current, previous));
    model.OnSeasonInfo(next, ui);
    // The held fellowship belongs to the old season, so it is dropped and requested again instead
    // of being corrected in place.
    EXPECT_EQ(model.MyTeam(), nullptr);
    EXPECT_EQ(model.SelectedRegion(), kNoRegion);
    EXPECT_EQ(ui.sent, (std::vector<std::pair<std::uint16_t, std::uint8_t>> {{157, 2}}));

    // Impossible dates never open a season.
    Season broken = OpenSeason();
    // Without the plausibility test, month 0 could be carried into the previous year, and the
    // season would look as if it had long begun.
    broken.start.wMonth = 0;
    EXPECT_FALSE(broken.IsInProgress(during));
    broken = OpenSeason();
    // The same at the other end: month 13 could roll over into the next year and stretch the
    // season.
    broken.end.wMonth = 13;
    EXPECT_FALSE(broken.IsInProgress(during));
}
