// The fellowship road: queries answered by sub-code, malformed ones logged,
// commands echoed, chat lines left to the chat road.
#include "tools/testserver/fellowship/fellowshiproad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ob2test {
namespace {

// Hands the road one message and returns what it answers. The fields go in without the message id,
// whereas an answer's payload begins with the id as two bytes, so the tests cut those off before
// reading a body.
std::vector<Answer> AskFellowship(Responder const& r, std::uint16_t id, const Bytes& fields,
                                  std::vector<std::string>* logs = nullptr)
{
    InMessage m;
    m.id = id;
    m.fields = fields;
    // Log lines are appended to what `logs` already holds, so a test that looks for a line from
    // one particular query clears the vector first or looks at back(). With a null `logs` the
    // lines are dropped.
    return r(m, [logs](const std::string& s) {
        if (logs)
            logs->push_back(s);
    });
}

// The answer's id, sub-code and ok byte.
std::array<std::uint16_t, 3> Head(const Answer& a)
{
    // Needs a payload of at least two bytes, since the id is read without a length check.
    const Bytes& p = a.message.payload;
    // A missing byte reads as 0xFFFF, which no real byte can equal, so a truncated answer fails
    // the comparison instead of passing as 0.
    const auto at = [&](std::size_t i) { return static_cast<std::uint16_t>(p.size() > i ? p[i] : 0xFFFF); };
    // The id is little-endian: 189 arrives as BD 00. The next two bytes are sub-code and ok for a
    // 189 only. In a 188 they are the ok byte and the low byte of the text's length, in a 191 the
    // kind and the low byte of the number after it.
    return {static_cast<std::uint16_t>(p[0] | p[1] << 8), at(2), at(3)};
}

TEST(fellowshiproad_Road, QueriesAreAnsweredBySubCode)
{
    // No inner responder, no `active` and no leader case: the road answers from the sample world
    // alone, and a message it would pass on gives an empty result.
    const Responder road = WithFellowshipRoad(nullptr, 68210, 68310);
    struct Case {
        Bytes fields;
        std::array<std::uint16_t, 3> head;
    };
    Writer rank, advert, search, none, result, team, unknown, member;
    // Region 0, page 2, 14 rows. Pages count from 0, so this is the last of the three, and the
    // same request is sent again below to look at its body.
    rank.U8(4).U32(0).U8(2).U8(14);
    advert.U8(5).U8(0).U8(14);
    // A fellowship search carries a u32 and a byte after the text; the advertisement search below
    // ends with the text.
    search.U8(7).Str(u"ab").U32(3).U8(8);
    none.U8(9).Str(u"없는이름");
    result.U8(10).U32(kFirstSampleFellowship).U32(2);
    team.U8(2).U32(kFirstSampleFellowship);
    // Id 5 belongs to no sample fellowship. The query is well formed, so it still gets an answer,
    // with ok 0, unlike a malformed one, which gets none.
    unknown.U8(1).U32(5);
    member.U8(3).U32(kFirstSampleFellowship).U32(68302);
    const Case cases[] = {
        {{0}, {189, 0, 1}},         {team.bytes(), {189, 2, 1}},  {unknown.bytes(), {189, 1, 0}},
        {rank.bytes(), {189, 4, 1}}, {advert.bytes(), {189, 5, 1}}, {search.bytes(), {189, 7, 1}},
        {none.bytes(), {189, 9, 0}}, {result.bytes(), {189, 10, 1}}, {member.bytes(), {189, 3, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<Answer> out = AskFellowship(road, 157, c.fields);
        // Stops the test on an empty result, as the next line reads out[0].
        ASSERT_EQ(out.size(), 1u) << int(c.fields[0]);
        EXPECT_EQ(Head(out[0]), c.head) << int(c.fields[0]);
    }
    // The last region-0 page: page 2 of three holds the 12 rows left.
    const Bytes page = AskFellowship(road, 157, rank.bytes())[0].message.payload;
    // Skips four bytes: the id (2), the sub-code and the ok byte.
    const Bytes pageBody(page.begin() + 4, page.end());
    Reader r(pageBody);
    // The region starts at 9 because the expected value is 0; a variable that began at 0 would
    // match without having been read.
    std::uint32_t region = 9, count = 0;
    std::uint8_t pageNo = 0, rows = 0, last = 0;
    ASSERT_TRUE(r.U32(region) && r.U8(pageNo) && r.U8(rows) && r.U8(last) && r.U32(count));
    EXPECT_EQ(region, 0u);
    EXPECT_EQ(pageNo, 2);
    // This is the page size asked for, not the number of rows sent. The page holds 12 because
    // region 0 has 14 + 14 + 12 = 40 rows, and the count below carries that.
    EXPECT_EQ(rows, kFellowshipPageRows);
    EXPECT_EQ(last, kRegionZeroPages - 1);
    EXPECT_EQ(count, 12u);
}

// A ranking page lists its fellowships by honour points, the highest
// first, and on across the page after it.
TEST(fellowshiproad_Road, RankingPagesDescendByHonourPoints)
{
    const Responder road = WithFellowshipRoad(nullptr, 68210, 68310);
    // Both are declared outside the page loop so that the order is checked across the page break:
    // page 1 must open at place 15 with fewer points than place 14. The first row is compared with
    // 4294967295, the largest u32, and so has no real bound above it.
    std::uint32_t last = ~0u, place = 0;
    for (std::uint8_t pageNo : {0, 1}) {
        Writer ask;
        ask.U8(4).U32(0).U8(pageNo).U8(14);
        const Bytes page = AskFellowship(road, 157, ask.bytes())[0].message.payload;
        const Bytes body(page.begin() + 4, page.end());
        Reader r(body);
        std::uint32_t region = 0, count = 0;
        std::uint8_t no = 0, rows = 0, lastPage = 0;
        ASSERT_TRUE(r.U32(region) && r.U8(no) && r.U8(rows) && r.U8(lastPage) && r.U32(count));
        // Both pages must be full, which makes 28 rows compared in one descending run.
        ASSERT_EQ(count, 14u);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t rank = 0, kind = 0, id = 0, season = 0, zero = 0, unused = 0, points = 0, at = 0, buff = 0;
            std::u16string name, leader;
            std::uint8_t flag = 0;
            // Every field is read, even those not checked, because the two names vary in length:
            // the next row's start is known only once this row has been read to its end.
            ASSERT_TRUE(r.U32(rank) && r.U32(kind) && r.U32(id) && r.Str(name) && r.U32(season) && r.U32(zero) &&
                        r.Str(leader) && r.U8(flag) && r.U32(unused) && r.U32(points) && r.U32(at) && r.U32(buff));
            // The increment happens inside the check, once per row, so places must run 1 to 28
            // without a gap or a restart on the second page.
            EXPECT_EQ(at, ++place);
            // Strictly less: two fellowships with equal points would fail here.
            EXPECT_LT(points, last) << "place " << at;
            EXPECT_GT(points, 0u) << "place " << at;
            last = points;
        }
    }
}

TEST(fellowshiproad_Road, MalformedQueriesAndChatLines)
{
    std::vector<std::string> logs;
    // Counts what reaches the inner responder, over the malformed queries as well as the two
    // messages meant to pass on.
    int inner = 0;
    const Responder road = WithFellowshipRoad(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++inner;
            return std::vector<Answer> {};
        },
        68210, 68310);
    // A ranking query needs six bytes after its sub-code (a u32 region, page, rows) and has two
    // here. It is logged and gets no answer at all, not a 189 with ok 0.
    EXPECT_TRUE(AskFellowship(road, 157, {4, 0, 0}, &logs).empty());
    EXPECT_EQ(logs.back(), "[fellowship] message 157/4: malformed");
    // Too long counts as malformed too: sub-code 0 takes no fields, so the one extra byte is
    // enough.
    EXPECT_TRUE(AskFellowship(road, 157, {0, 1}, &logs).empty());
    EXPECT_EQ(logs.back(), "[fellowship] message 157/0: malformed");
    Writer chat;
    // In a 156 the sub-code follows the fellowship id, at offset 4, whereas a 157 begins with it.
    chat.U32(kFirstSampleFellowship).U8(13).U32(1);
    AskFellowship(road, 156, chat.bytes());
    AskFellowship(road, 157, {6});
    // Exactly 2 also shows that the malformed queries above were not handed on after being logged.
    EXPECT_EQ(inner, 2) << "chat lines and unknown queries pass on";
}

TEST(fellowshiproad_Road, CommandsComeBackAsEchoes)
{
    const Responder road = WithFellowshipRoad(nullptr, 68210, 68310);
    Writer apply;
    // An application sends just the season after the sub-code. Its echo is longer than that: the
    // road adds a text and the applicant's member record, as read below.
    apply.U32(kFirstSampleFellowship).U8(9).U32(kFellowshipSeason);
    const std::vector<Answer> out = AskFellowship(road, 156, apply.bytes());
    ASSERT_EQ(out.size(), 1u);
    const Bytes& p = out[0].message.payload;
    // Two bytes are cut here, not four as for a 189: in a 188 the ok byte comes straight after the
    // id and the sub-code only after the fellowship id.
    const Bytes body(p.begin() + 2, p.end());
    Reader r(body);
    std::uint8_t ok = 0, sub = 0, grade = 0;
    std::u16string error, text, name;
    std::uint32_t usn = 0, csn = 0, id = 0, zero = 1, memberId = 0, memberUsn = 0, memberCsn = 0;
    ASSERT_TRUE(r.U8(ok) && r.Str(error) && r.U32(usn) && r.U32(csn) && r.U32(id) && r.U8(sub) && r.U32(zero) &&
                r.Str(text) && r.U32(memberId) && r.U32(memberUsn) && r.U32(memberCsn) && r.U8(grade));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(usn, 68210u);
    EXPECT_EQ(csn, 68310u);
    EXPECT_EQ(id, kFirstSampleFellowship);
    EXPECT_EQ(sub, 9);
    // The record's first number is the fellowship applied to; the applicant himself is named by
    // the usn and csn that follow, taken from the user given to the road.
    EXPECT_EQ(memberId, kFirstSampleFellowship);
    EXPECT_EQ(memberCsn, 68310u);
    EXPECT_EQ(grade, 1);
}

TEST(fellowshiproad_Road, SampleMembersUserRecordsAreAnswered)
{
    const Responder road = WithFellowshipRoad(nullptr, 68210, 68310);
    // A member of the first sample fellowship, asked as the information
    // popup asks (flag 1): the record names the member, flagged as asked.
    const FellowshipMember& member = SampleFellowships()[0].members[1];
    Writer ask;
    // values[0] is the number the answer must give back as the usn. The byte after the 11 is the
    // flag, which the answer repeats.
    ask.U32(member.values[0]).U16(11).U8(1).U32(member.values[1]).U8(3);
    const std::vector<Answer> info = AskFellowship(road, 49, ask.bytes());
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(Head(info[0])[0], 41);
    const Bytes body(info[0].message.payload.begin() + 2, info[0].message.payload.end());
    Reader r(body);
    std::uint32_t usn = 0, zero = 1;
    std::u16string place;
    std::uint8_t flag = 0;
    ASSERT_TRUE(r.U32(usn) && r.U32(zero) && r.Str(place) && r.U8(flag));
    EXPECT_EQ(usn, member.values[0]);
    EXPECT_EQ(place, u"원정대 로비");
    EXPECT_EQ(flag, 1);
    // Users of no sample fellowship are left to the lobby.
    Writer stranger;
    stranger.U32(5).U16(11).U8(1).U32(6).U8(1);
    // The inner responder is null, so a request passed on shows as an empty result.
    EXPECT_TRUE(AskFellowship(road, 49, stranger.bytes()).empty());
}

TEST(fellowshiproad_Road, TheLeaderCaseKnowsItsFellowshipMembersAndRegions)
{
    // The grade is left at its default of 5, which picks the leader case. Usn and csn are both
    // 1001, so this test would not notice the two being swapped.
    const FellowshipLeaderCase leader {1001, 1001, u"박감독", 0};
    std::vector<std::string> logs;
    const Responder road = WithFellowshipRoad(nullptr, 1001, 1001, {}, leader);
    // The whole fellowship: four members (the user first, the leader) and
    // two applicants.
    Writer team;
    team.U8(2).U32(kLeaderFellowship);
    const std::vector<Answer> whole = AskFellowship(road, 157, team.bytes(), &logs);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Head(whole[0]), (std::array<std::uint16_t, 3> {189, 2, 1}));
    // The counts here come from the case's own functions, not from the answer's payload, of which
    // only the head is checked above.
    EXPECT_EQ(LeaderCaseFellowship(leader).members.size(), 4u);
    EXPECT_EQ(LeaderCaseFellowship(leader).members[0].grade, 5);
    EXPECT_EQ(LeaderCaseApplicants().size(), 2u);
    // The request in hex, logged before anything else: sub-code 02, then 82101 = 0x140B5 as the
    // little-endian bytes b5 40 01 00.
    EXPECT_EQ(logs.front(), "[fellowship] body 157: 02b5400100");
    // The member records answered as asked: silent (flag 0) for the model.
    Writer ask;
    // In this case the usn of the other members is their csn plus 500: 82203 goes with 82703.
    ask.U32(kLeaderIdleCsn + 500).U16(11).U8(0).U32(kLeaderIdleCsn).U8(3);
    const std::vector<Answer> info = AskFellowship(road, 49, ask.bytes(), &logs);
    ASSERT_EQ(info.size(), 1u);
    const Bytes infoBody(info[0].message.payload.begin() + 2, info[0].message.payload.end());
    Reader r(infoBody);
    std::uint32_t usn = 0, zero = 1;
    // Starts as "x", and the flag as 9, so that the empty place and the flag 0 expected below must
    // really have been read.
    std::u16string place = u"x";
    std::uint8_t flag = 9;
    ASSERT_TRUE(r.U32(usn) && r.U32(zero) && r.Str(place) && r.U8(flag));
    EXPECT_EQ(usn, kLeaderIdleCsn + 500);
    EXPECT_EQ(place, u"") << "the idle member is not connected";
    EXPECT_EQ(flag, 0);
    // Others' records pass on.
    Writer stranger;
    stranger.U32(5).U16(11).U8(1).U32(6).U8(1);
    EXPECT_TRUE(AskFellowship(road, 49, stranger.bytes()).empty());
    // A double match's partner: a connected member accepts (77 {1}); the
    // member off line and the user himself are refused with a text.
    struct Partner {
        std::uint32_t usn;
        std::uint8_t accepted;
    } const partners[] = {{kLeaderViceCsn + 500, 1}, {kLeaderMemberCsn + 500, 1}, {kLeaderIdleCsn + 500, 0},
                          {1001, 0}, {5, 0}};
    for (const Partner& p : partners) {
        Writer invite;
        // The partner is named by usn, followed by a u32 of 0. Usn 5, the last in the table,
        // belongs to nobody in the case and is refused like the idle member.
        invite.U32(p.usn).U32(0);
        const std::vector<Answer> out = AskFellowship(road, 30, invite.bytes(), &logs);
        ASSERT_EQ(out.size(), 1u) << p.usn;
        const Bytes& body = out[0].message.payload;
        ASSERT_GE(body.size(), 3u);
        EXPECT_EQ(body[0] | body[1] << 8, 77) << p.usn;
        EXPECT_EQ(body[2], p.accepted) << p.usn;
        // An acceptance is exactly three bytes, the id and the 1; a refusal goes on with its text.
        EXPECT_EQ(body.size() > 3, p.accepted == 0) << "a refusal says why";
    }
    // Region choices: 4 refused with the server's text, 0 accepted with
    // the chooser and the region.
    struct Case {
        std::uint32_t region;
        std::uint8_t ok;
    } const cases[] = {{kFellowshipRefusedRegion, 0}, {0, 1}};
    for (const Case& c : cases) {
        Writer choice;
        // The fields are the chooser's usn and csn, then the region. An accepted choice returns
        // these three and nothing more, which AtEnd checks below.
        choice.U32(kLeaderFellowship).U8(15).U32(1001).U32(1001).U32(c.region);
        const std::vector<Answer> out = AskFellowship(road, 156, choice.bytes(), &logs);
        ASSERT_EQ(out.size(), 1u);
        const Bytes echo(out[0].message.payload.begin() + 2, out[0].message.payload.end());
        Reader e(echo);
        std::uint8_t ok = 9, sub = 0;
        std::u16string text;
        std::uint32_t a = 0, b = 0, id = 0;
        ASSERT_TRUE(e.U8(ok) && e.Str(text) && e.U32(a) && e.U32(b) && e.U32(id) && e.U8(sub));
        EXPECT_EQ(ok, c.ok) << c.region;
        EXPECT_EQ(sub, 15);
        // The text is empty exactly when the choice is accepted.
        EXPECT_EQ(text.empty(), c.ok == 1) << c.region;
        if (c.ok) {
            std::uint32_t chooserUsn = 0, chooserCsn = 0, region = 9;
            ASSERT_TRUE(e.U32(chooserUsn) && e.U32(chooserCsn) && e.U32(region) && e.AtEnd());
            EXPECT_EQ(region, c.region);
        }
    }
    // The login's record: the leader of the fellowship, no region yet.
    const FellowshipMember me = LeaderCaseMember(leader);
    EXPECT_EQ(me.id, kLeaderFellowship);
    EXPECT_EQ(me.grade, 5);
    // 8 is the all-regions number, standing for no region chosen. The record is built from the
    // case alone, so the region 0 accepted by the road above does not show in it.
    EXPECT_EQ(me.last, 8u);
}

TEST(fellowshiproad_Road, TheMemberCaseComesWithTheSeasonItsPushesAndTheDismissal)
{
    // Grade 3 is what turns the same user into the member case; the other values match the leader
    // tests.
    const FellowshipLeaderCase member {1001, 1001, u"박감독", 0, 3};
    std::vector<std::string> logs;
    int inner = 0;
    const Responder road = WithFellowshipRoad(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++inner;
            return std::vector<Answer> {};
        },
        1001, 1001, {}, member);
    const FellowshipMember me = LeaderCaseMember(member);
    EXPECT_EQ(me.id, kMemberFellowship);
    EXPECT_EQ(me.grade, 3);
    // The own fellowship: the season first, then the fellowship (three
    // members, the user a member), then once the two pushes.
    Writer team;
    team.U8(2).U32(kMemberFellowship);
    const std::vector<Answer> first = AskFellowship(road, 157, team.bytes(), &logs);
    // One query brings four answers, and their order matters: the season has to be known before
    // the fellowship arrives, and the pushes follow both.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(Head(first[0]), (std::array<std::uint16_t, 3> {189, 0, 1}));
    EXPECT_EQ(Head(first[1]), (std::array<std::uint16_t, 3> {189, 2, 1}));
    EXPECT_EQ(Head(first[2])[0], 190);
    // A 191 has no ok byte. Byte 3 is the low byte of the fellowship id: 90101 = 0x15FF5 gives
    // 0xF5, or 245.
    EXPECT_EQ(Head(first[3]), (std::array<std::uint16_t, 3> {191, 1, static_cast<std::uint16_t>(kMemberFellowship & 0xFF)}));
    EXPECT_EQ(LeaderCaseFellowship(member).members.size(), 3u);
    // The penalty's points are below zero; the points update is twelve u32.
    const Bytes& penalty = first[2].message.payload;
    // 35 bytes: the id, one byte and eight u32.
    ASSERT_EQ(penalty.size(), 2u + 1 + 8 * 4);
    // Skips the id, the byte and five u32 (23 bytes) to reach the sixth, the points.
    const Bytes penaltyPoints(penalty.begin() + 2 + 1 + 5 * 4, penalty.end());
    Reader pr(penaltyPoints);
    std::uint32_t points = 0;
    ASSERT_TRUE(pr.U32(points));
    // The reader yields unsigned numbers, so a negative value looks huge until it is cast back to
    // signed.
    EXPECT_LT(static_cast<std::int32_t>(points), 0);
    EXPECT_EQ(first[3].message.payload.size(), 2u + 1 + 12 * 4);
    // The season and the fellowship are sent again; the road remembers that the pushes have gone
    // out.
    EXPECT_EQ(AskFellowship(road, 157, team.bytes()).size(), 2u) << "the pushes come once";
    // The first fellowship chat line passes on and brings the dismissal of
    // the user (191/0, sub-code 5, the user's csn as the target); later
    // lines only pass on.
    Writer chat;
    chat.U32(kMemberFellowship).U8(13).U32(1);
    const std::vector<Answer> dismissal = AskFellowship(road, 156, chat.bytes(), &logs);
    ASSERT_EQ(dismissal.size(), 1u);
    const Bytes& d = dismissal[0].message.payload;
    const Bytes dismissalBody(d.begin() + 2, d.end());
    Reader dr(dismissalBody);
    std::uint8_t kind = 9, sub = 0;
    std::uint32_t actorUsn = 0, actorCsn = 0, fellowship = 0, targetUsn = 0, targetCsn = 0, season = 0;
    // The sub-code stands between the fellowship and the target, and AtEnd makes sure nothing
    // follows the season.
    ASSERT_TRUE(dr.U8(kind) && dr.U32(actorUsn) && dr.U32(actorCsn) && dr.U32(fellowship) && dr.U8(sub) &&
                dr.U32(targetUsn) && dr.U32(targetCsn) && dr.U32(season) && dr.AtEnd());
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(actorCsn, kMemberLeaderCsn);
    EXPECT_EQ(fellowship, kMemberFellowship);
    EXPECT_EQ(sub, 5);
    EXPECT_EQ(targetCsn, 1001u);
    EXPECT_EQ(season, kFellowshipSeason);
    // The inner responder answers nothing, so an empty result means that the road added no second
    // dismissal.
    EXPECT_TRUE(AskFellowship(road, 156, chat.bytes()).empty());
    EXPECT_EQ(inner, 2) << "both chat lines go on to the chat";
}

TEST(fellowshiproad_Road, TheLeadersCommandsChangeTheFellowshipTheNextQuerySends)
{
    const FellowshipLeaderCase leader {1001, 1001, u"박감독", 0};
    // One road serves the whole test, because the membership changes live in it between calls:
    // const here does not mean without state. The steps below build on each other and cannot be
    // reordered.
    const Responder road = WithFellowshipRoad(nullptr, 1001, 1001, {}, leader);
    std::vector<std::string> logs;
    Writer whole;
    whole.U8(2).U32(kLeaderFellowship);
    const auto holds = [](const Answer& a, std::uint32_t csn) {
        const Bytes& p = a.message.payload;
        // Looks for the csn as four little-endian bytes at every offset, since names of varying
        // length put the records at no fixed place; 82205 = 0x1411D is 1D 41 01 00. Writing i + 4
        // <= size keeps a payload under four bytes from wrapping the unsigned size.
        for (std::size_t i = 0; i + 4 <= p.size(); ++i)
            if ((p[i] | p[i + 1] << 8 | p[i + 2] << 16 | std::uint32_t(p[i + 3]) << 24) == csn)
                return true;
        return false;
    };
    std::vector<Answer> first = AskFellowship(road, 157, whole.bytes(), &logs);
    ASSERT_EQ(first.size(), 1u);
    const auto logged = [&logs](const std::string& line) {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    };
    EXPECT_TRUE(logged("[fellowship] message 157/2: 4 members, 2 applicants"));
    EXPECT_TRUE(holds(first[0], kLeaderSecondApplicantCsn));
    // The first applicant accepted, the second refused, the idle member
    // dismissed; each command comes back as its echo.
    const auto command = [&](std::uint8_t sub, std::uint32_t target, const Bytes& more) {
        Writer w;
        // The number before the target stays 1001 whoever is meant, so the target is found by his
        // csn.
        w.U32(kLeaderFellowship).U8(sub).U32(1001).U32(target).Raw(more);
        const std::vector<Answer> echo = AskFellowship(road, 156, w.bytes());
        // ASSERT returns from the function it stands in, which works here because the lambda
        // returns nothing. It ends this one command, not the test.
        ASSERT_EQ(echo.size(), 1u);
        EXPECT_EQ(Head(echo[0])[0], 188);
    };
    command(2, kLeaderApplicantCsn, {});
    command(3, kLeaderSecondApplicantCsn, {});
    // Dismissal has one more field, a little-endian u32 of 3, equal to the current season's
    // serial.
    command(5, kLeaderIdleCsn, {3, 0, 0, 0});
    // An applicant no longer there changes nothing.
    command(2, kLeaderSecondApplicantCsn, {});
    // An invitation names the manager alone: an unknown name is refused
    // with a text, the known one echoed with his numbers and made a member.
    const auto invite = [&](const std::u16string& nickname) {
        Writer w;
        // Both numbers are sent as 0, so the road can find the manager by nickname alone.
        w.U32(kLeaderFellowship).U8(7).U32(0).U32(0).Str(nickname);
        const std::vector<Answer> echo = AskFellowship(road, 156, w.bytes());
        // EXPECT, not ASSERT, because this lambda returns a value; the lines after it therefore
        // handle an empty result themselves, and the callers assert that the body is not empty.
        EXPECT_EQ(echo.size(), 1u);
        EXPECT_TRUE(echo.empty() || Head(echo[0])[0] == 188);
        // The body after the message id.
        return echo.empty() ? Bytes {} : Bytes(echo[0].message.payload.begin() + 2, echo[0].message.payload.end());
    };
    const Bytes refused = invite(u"없는감독");
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused[0], 0) << "the unknown manager's invitation is refused";
    const Bytes joined = invite(kLeaderInviteeName);
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(joined[0], 1);
    {
        Reader r(joined);
        std::uint8_t ok = 0, sub = 0;
        std::u16string text, nickname;
        std::uint32_t actorUsn = 0, actorCsn = 0, fellowship = 0, usn = 0, csn = 0;
        // The echo is not a copy of the request: the zeros sent as usn and csn come back filled
        // with the manager's own numbers.
        ASSERT_TRUE(r.U8(ok) && r.Str(text) && r.U32(actorUsn) && r.U32(actorCsn) && r.U32(fellowship) && r.U8(sub) &&
                    r.U32(usn) && r.U32(csn) && r.Str(nickname) && r.AtEnd());
        EXPECT_EQ(sub, 7);
        EXPECT_EQ(csn, kLeaderInviteeCsn);
        EXPECT_EQ(nickname, kLeaderInviteeName);
    }
    // Drops the earlier "4 members, 2 applicants" line, so that the next search sees this query's
    // count alone.
    logs.clear();
    std::vector<Answer> after = AskFellowship(road, 157, whole.bytes(), &logs);
    ASSERT_EQ(after.size(), 1u);
    // Four members, plus the accepted applicant, minus the dismissed one, plus the invited manager
    // make 5. Of the two applicants one was accepted and one refused, leaving 0. Accepting the
    // refused one afterwards was echoed but did not bring him back.
    EXPECT_TRUE(logged("[fellowship] message 157/2: 5 members, 0 applicants"));
    EXPECT_TRUE(holds(after[0], kLeaderInviteeCsn)) << "the invited manager is a member";
    EXPECT_TRUE(holds(after[0], kLeaderApplicantCsn)) << "the accepted applicant is a member";
    EXPECT_FALSE(holds(after[0], kLeaderSecondApplicantCsn)) << "the refused applicant is gone";
    EXPECT_FALSE(holds(after[0], kLeaderIdleCsn)) << "the dismissed member is gone";
    // The leader disbands it: echoed with no fields, then no query knows it.
    Writer disband;
    disband.U32(kLeaderFellowship).U8(1);
    const std::vector<Answer> echo = AskFellowship(road, 156, disband.bytes());
    ASSERT_EQ(echo.size(), 1u);
    // The final 0 is the low byte of the empty text's length, not a failed ok; the ok byte is the
    // 1 before it.
    EXPECT_EQ(Head(echo[0]), (std::array<std::uint16_t, 3> {188, 1, 0}));
    // 18 bytes in all: the id (2), ok (1), the length of the empty text (2), then three u32 and
    // the sub-code (13).
    EXPECT_EQ(echo[0].message.payload.size(), 2u + 1 + 2 + 13) << "ok, an empty text, usn, csn, id and sub-code";
    logs.clear();
    // Team data and whole fellowship are both asked, as each must report the disbanded fellowship
    // with ok 0, the same answer an id that never existed gets.
    for (std::uint8_t sub : {1, 2}) {
        Writer ask;
        ask.U8(sub).U32(kLeaderFellowship);
        const std::vector<Answer> gone = AskFellowship(road, 157, ask.bytes(), &logs);
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(Head(gone[0]), (std::array<std::uint16_t, 3> {189, sub, 0})) << "157/" << int(sub);
    }
    EXPECT_TRUE(logged("[fellowship] message 157/2: fellowship 82101 unknown (189/2)"));
}

}  // namespace
}  // namespace ob2test
