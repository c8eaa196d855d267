// The club league's ranking, phases and period texts, the member order of
// the league popups, the smaller club rows and the locker-room comments.
#include "client/data/managers/clubrecords.h"

#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/ui/common/handlertest_util.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Club;

namespace {

// Builds a record with only the key and the three ranking values, given in the order in which they
// decide: values[4], then values[5], then values[11].
SClubLeagueRecord Entry(std::uint32_t key, std::int32_t a, std::int32_t b, std::int32_t c)
{
    SClubLeagueRecord e;
    e.values[SClubLeagueRecord::kKey] = key;
    e.values[4] = static_cast<std::uint32_t>(a);
    e.values[5] = static_cast<std::uint32_t>(b);
    e.values[11] = static_cast<std::uint32_t>(c);
    return e;
}

SYSTEMTIME Time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return MakeSystemTime(y, mo, d, h, mi, s, 0); }

// Equality built from the ordering: of the same kind, and neither sorts before the other.
bool Same(const SSortKey& a, const SSortKey& b) { return a.kind == b.kind && !(a < b) && !(b < a); }

// Lists the places in the current order of the records, so it is read after RankLeague has sorted
// them.
std::vector<std::uint32_t> Places(const std::vector<SClubLeagueRecord>& v)
{
    std::vector<std::uint32_t> out;
    for (const auto& e : v)
        out.push_back(e.values[SClubLeagueRecord::kPlace]);
    return out;
}

std::vector<std::uint32_t> Keys(const std::vector<SClubLeagueRecord>& v)
{
    std::vector<std::uint32_t> out;
    for (const auto& e : v)
        out.push_back(e.values[SClubLeagueRecord::kKey]);
    return out;
}

} // namespace

TEST(club_League, ThreeWayTieSharesTheFirstPlaceAndItsPrizes)
{
    std::vector<SClubLeagueRecord> entries = {Entry(1, 3, 1, 0), Entry(2, 9, 3, 2), Entry(3, 9, 3, 2),
                                              Entry(4, 9, 3, 2), Entry(5, 9, 3, 1)};
    int counts[4] = {};
    std::int32_t prizes[4] = {1000, 500, 300, 100};
    // Sorts the entries in place, writes each one's place, and fills the counts and rewrites the
    // prizes through the arrays passed in.
    RankLeague(counts, entries, prizes);
    EXPECT_EQ(Keys(entries), (std::vector<std::uint32_t> {2, 3, 4, 5, 1}));
    // Entry 5 ties on the first two values but loses on the third, 1 against 2. Three entries
    // share place 0, so the next place is 3 and not 1.
    EXPECT_EQ(Places(entries), (std::vector<std::uint32_t> {0, 0, 0, 3, 4}));
    // The counts cover places 0 to 3 only; entry 1 at place 4 appears in none of them.
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int> {3, 0, 0, 1}));
    // The three winners also take up places 1 and 2, so those prizes move to place 0: 1000 + 500 +
    // 300 = 1800. Place 3 keeps its 100.
    EXPECT_EQ(std::vector<std::int32_t>(prizes, prizes + 4), (std::vector<std::int32_t> {1800, 0, 0, 100}));
}

TEST(club_League, RankingValuesInOrderAndNoPoolingBeyondPlaceThree)
{
    // The second value breaks a tie of the first, the third a tie of both;
    // a negative goal difference ranks below zero.
    std::vector<SClubLeagueRecord> entries = {Entry(1, 6, 2, -3), Entry(2, 6, 2, 0), Entry(3, 6, 3, -9),
                                              Entry(4, 1, 1, 1), Entry(5, 1, 1, 1)};
    int counts[4] = {};
    std::int32_t prizes[4] = {40, 30, 20, 10};
    RankLeague(counts, entries, prizes);
    // Entry 3 leads through its second value, 3 against 2, in spite of its -9; entry 2 then passes
    // entry 1 with 0 against -3. Entries 4 and 5 tie completely and stay in the order given.
    EXPECT_EQ(Keys(entries), (std::vector<std::uint32_t> {3, 2, 1, 4, 5}));
    EXPECT_EQ(Places(entries), (std::vector<std::uint32_t> {0, 1, 2, 3, 3}));
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int> {1, 1, 1, 2}));
    // Two entries share place 3, but there is no later prize to add, so it stays at 10.
    EXPECT_EQ(std::vector<std::int32_t>(prizes, prizes + 4), (std::vector<std::int32_t> {40, 30, 20, 10}));

    // Two sharing place 2 take place 3's prize.
    std::vector<SClubLeagueRecord> more = {Entry(1, 9, 0, 0), Entry(2, 8, 0, 0), Entry(3, 7, 0, 0),
                                           Entry(4, 7, 0, 0)};
    int c2[4] = {};
    std::int32_t p2[4] = {40, 30, 20, 10};
    RankLeague(c2, more, p2);
    EXPECT_EQ(Places(more), (std::vector<std::uint32_t> {0, 1, 2, 2}));
    // Place 2 gets 20 + 10 = 30, and place 3, which nobody holds, is left with 0.
    EXPECT_EQ(std::vector<std::int32_t>(p2, p2 + 4), (std::vector<std::int32_t> {40, 30, 30, 0}));
}

TEST(club_League, PhasesValuesAndRecordText)
{
    SClubLeague league;
    // dates[2] is set before dates[1] here, so that 15 May can fall between the two.
    league.dates[1] = Time(2012, 5, 20);
    league.dates[2] = Time(2012, 5, 10);
    // Each value tells its own index, so a result of 13 shows that values[3] was read.
    for (std::uint32_t i = 0; i < 6; ++i)
        league.values[i] = 10 + i;
    EXPECT_EQ(GetLeaguePhase(league, Time(2012, 5, 21)), 0);
    EXPECT_EQ(GetLeaguePhase(league, Time(2012, 5, 15)), 1);
    EXPECT_EQ(GetLeaguePhase(league, Time(2012, 5, 1)), 2);
    // A time equal to dates[1] is neither phase 0 nor phase 1, so both need a strict comparison on
    // that side.
    EXPECT_EQ(GetLeaguePhase(league, Time(2012, 5, 20)), 2);
    // Kinds 2, 3 and 4 read values[3], values[4] and values[5]. Kinds on either side of that range
    // give 0.
    EXPECT_EQ(GetLeagueValue(league, 2), 13u);
    EXPECT_EQ(GetLeagueValue(league, 3), 14u);
    EXPECT_EQ(GetLeagueValue(league, 4), 15u);
    EXPECT_EQ(GetLeagueValue(league, 1), 0u);
    EXPECT_EQ(GetLeagueValue(league, 5), 0u);

    SClubLeagueRecord e;
    // Fills values[6] to values[10] with 1 to 5, so the text shows the order in which it uses
    // them: wins, draws, losses, goals scored and goals conceded.
    for (int i = 6; i <= 10; ++i)
        e.values[i] = static_cast<std::uint32_t>(i - 5);
    EXPECT_EQ(FormatLeagueRecord(e), u"1승 2무 3패 (4득점 5실점)");
}

TEST(club_League, PeriodTextsAndDayCount)
{
    SClubLeague league;
    league.dates[0] = Time(2012, 4, 2, 9);
    // The times are chosen to separate calendar days from elapsed time: from 23:59 to 0:01 only a
    // little over four days pass, yet six dates are touched and counted.
    league.dates[1] = Time(2012, 4, 28, 23, 59);
    league.dates[2] = Time(2012, 5, 3, 0, 1);
    EXPECT_EQ(LeagueDayCount(league), 6); // 28 April to 3 May, both counted
    // The plain period runs from dates[0] to dates[1], while the one with the day count runs from
    // dates[1] to dates[2].
    EXPECT_EQ(FormatLeaguePeriod(league), u"2012.04.02~2012.04.28");
    EXPECT_EQ(FormatLeaguePeriodWithDays(league), u"2012.04.28~2012.05.03(6일)");
    EXPECT_EQ(FormatLeagueDays(league), u"6일");
}

TEST(club_League, TimeLeftInMinutesHoursOrDays)
{
    SClubLeague league;
    league.dates[1] = Time(2012, 6, 10, 12, 0, 0);
    struct Case
    {
        SYSTEMTIME now;
        const char16_t* text;
    };
    // The time left until dates[1] is shown in its largest unit only and rounded down: 2 hours 30
    // minutes gives 2 hours, 59 seconds give 0 minutes. One second short of a day is still 23
    // hours, and exactly 24 hours become 1 day. A time already past gives 0 minutes, not a
    // negative number.
    const Case cases[] = {
        {Time(2012, 6, 10, 9, 30), u"2시간"},     {Time(2012, 6, 10, 11, 59, 1), u"0분"},
        {Time(2012, 6, 7, 11, 0), u"3일"},        {Time(2012, 6, 10, 11, 0, 1), u"59분"},
        {Time(2012, 6, 10, 11, 59, 0), u"1분"},   {Time(2012, 6, 11, 0, 0), u"0분"},
        {Time(2012, 6, 9, 12, 0, 1), u"23시간"},  {Time(2012, 6, 9, 12, 0, 0), u"1일"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeLeft(league, c.now), c.text) << c.now.wDay << " " << c.now.wHour << ":" << c.now.wMinute;
}

TEST(club_League, MemberOrderOfTheLeaguePopups)
{
    // A negative result puts the first argument ahead. The member without a join date has the
    // highest afterGap, to show that a missing date sorts last whatever the other values are.
    SClubMemberInfo unset, a, b;
    a.dates[1] = Time(2012, 1, 5);
    b.dates[1] = Time(2012, 1, 3);
    unset.afterGap = 99;
    EXPECT_GT(CompareLeagueMembers(unset, a), 0);
    EXPECT_LT(CompareLeagueMembers(a, unset), 0);
    // With both dates set, the larger afterGap comes first.
    a.afterGap = 5;
    b.afterGap = 4;
    EXPECT_LT(CompareLeagueMembers(a, b), 0);
    b.afterGap = 5;
    // Once afterGap ties, the order turns round: the smaller values[0], 2 against 7, comes first.
    a.values[0] = 2;
    b.values[0] = 7;
    EXPECT_LT(CompareLeagueMembers(a, b), 0);
    b.values[0] = 2;
    EXPECT_GT(CompareLeagueMembers(a, b), 0); // b joined earlier
    // With the dates equal too, nothing is left to decide, and the members compare as equal.
    b.dates[1] = a.dates[1];
    EXPECT_EQ(CompareLeagueMembers(a, b), 0);
}

TEST(club_Records, SmallRowsSortKeys)
{
    SClubMemberInfoLite lite;
    // A new row starts with these defaults; the sort key of column 2 below depends on the second
    // one.
    EXPECT_EQ(lite.row, -1);
    EXPECT_EQ(lite.last, 1u);
    lite.number = 7;
    lite.name = u"kim";
    EXPECT_TRUE(Same(GetSortKey(lite, 0), SSortKey(7)));
    EXPECT_TRUE(Same(GetSortKey(lite, 1), SSortKey(ZXStringW(u"kim"))));
    EXPECT_TRUE(Same(GetSortKey(lite, 2), SSortKey(1)));
    // A column without a field of its own gives an empty text key instead of failing.
    EXPECT_TRUE(Same(GetSortKey(lite, 3), SSortKey(ZXStringW())));

    SClubJoinMember join;
    join.head[2] = 33;
    join.text1 = u"lee";
    // Columns 7 to 11 map onto values[0] to values[4], so 100 and 104 check both ends of that run.
    for (std::uint32_t i = 0; i < 5; ++i)
        join.values[i] = 100 + i;
    join.text2 = u"hello";
    EXPECT_TRUE(Same(GetSortKey(join, 5), SSortKey(33)));
    EXPECT_TRUE(Same(GetSortKey(join, 6), SSortKey(ZXStringW(u"lee"))));
    EXPECT_TRUE(Same(GetSortKey(join, 7), SSortKey(100)));
    EXPECT_TRUE(Same(GetSortKey(join, 11), SSortKey(104)));
    EXPECT_TRUE(Same(GetSortKey(join, 12), SSortKey(ZXStringW(u"hello"))));
    // Just below the first used column, 5, so it must give the empty key.
    EXPECT_TRUE(Same(GetSortKey(join, 4), SSortKey(ZXStringW())));

    SClubMemberInfoLite_grade graded;
    graded.values[2] = 4;
    graded.value = 8;
    graded.text1 = u"a";
    graded.text2 = u"b";
    EXPECT_TRUE(Same(GetSortKey(graded, 2), SSortKey(ZXStringW(u"a"))));
    EXPECT_TRUE(Same(GetSortKey(graded, 3), SSortKey(8)));
    EXPECT_TRUE(Same(GetSortKey(graded, 4), SSortKey(4)));
    EXPECT_TRUE(Same(GetSortKey(graded, 5), SSortKey(ZXStringW(u"b"))));

    CSendPacket out;
    // The entry goes out as two numbers, the name, then two more numbers. Five different contents
    // make a swapped field show up in the reads below, which must follow the same order.
    WriteGradeEntry(out, {1, 2, ZXStringW(u"park"), 3, 4});
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    EXPECT_EQ(in.ReadU32(), 1u);
    EXPECT_EQ(in.ReadU32(), 2u);
    EXPECT_EQ(std::u16string(in.ReadString().c_str()), u"park");
    EXPECT_EQ(in.ReadU32(), 3u);
    EXPECT_EQ(in.ReadU32(), 4u);
}

TEST(club_Records, LockerCommentsReadAndCopied)
{
    SClubLockerRoomCommentItem fresh;
    EXPECT_EQ(fresh.head[3], 12u);
    EXPECT_EQ(fresh.head[4], 2u);
    EXPECT_EQ(fresh.value2, 4u);

    CSendPacket out;
    // From here the payload is written by hand in the order ReadLockerComment expects; a change of
    // that reading order must be repeated here.
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u})
        out.WriteU32(v);
    PutString(out, u"writer");
    out.WriteU32(6);
    PutString(out, u"<b>hi</b>");
    out.WriteU32(7);
    FreeData fd;
    fd.id = 10;
    fd.Write(out);
    // A SYSTEMTIME is eight 16-bit words. Each date gets one value for all its words, so the month
    // of the second date must read as 3.
    for (int i = 0; i < 8; ++i)
        out.WriteU16(2012);
    out.WriteU32(8);
    for (int i = 0; i < 8; ++i)
        out.WriteU16(3);
    // A marker behind the comment. It reads back correctly only if ReadLockerComment has taken
    // exactly its own bytes, neither more nor fewer.
    out.WriteU32(0xFEED);
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    SClubLockerRoomCommentItem item;
    ReadLockerComment(in, item);
    EXPECT_EQ(in.ReadU32(), 0xFEEDu);
    EXPECT_EQ(item.head[4], 5u);
    EXPECT_EQ(std::u16string(item.text.c_str()), u"<b>hi</b>");
    EXPECT_EQ(item.value3, 8u);
    EXPECT_EQ(item.date2.wMonth, 3);

    // Two levels of replies and a tail value are added by hand, to test that the full copy follows
    // nested replies.
    item.replies.resize(2);
    item.replies[1].author = u"reply";
    item.replies[1].replies.resize(1);
    item.tail[0] = 77;
    SClubLockerRoomCommentItem copy;
    CopyLockerComment(item, copy);
    ASSERT_EQ(copy.replies.size(), 2u);
    EXPECT_EQ(std::u16string(copy.replies[1].author.c_str()), u"reply");
    EXPECT_EQ(copy.replies[1].replies.size(), 1u);
    EXPECT_EQ(copy.tail[0], 77u);
    // The header copy takes the comment's own fields, such as value3, but leaves out the replies
    // and the tail.
    SClubLockerRoomCommentItem header;
    CopyLockerCommentHeader(item, header);
    EXPECT_TRUE(header.replies.empty());
    EXPECT_EQ(header.tail[0], 0u);
    EXPECT_EQ(header.value3, 8u);

    // Four bytes cover only the first of the leading numbers, so the read must end as a short read
    // and not fill in the rest.
    CSendPacket cut;
    cut.WriteU32(1);
    CInPacket bad = CInPacket::FromPayload(cut.GetPayload(), cut.GetLength());
    ExpectShortRead([&] { ReadLockerComment(bad, item); });
}
