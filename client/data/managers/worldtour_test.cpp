// The world tour's season state: the status offsets, the season window,
// the ranking's freshness, the start guard, the bounded readers and the
// competition ranks.
#include "client/data/managers/worldtour.h"

#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/lobbyentry.h"
#include "client/net/packet.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Writes known values and reads them back, through the record's raw bytes and through message
// bodies built with CSendPacket. Dates come from At and bodies from Body, while the expected
// answers are written out by hand, except in the window test, which asks python3 and so needs it
// on the machine. The season behind CurrentWorldTourSeason() is shared by the tests, so each one
// sets the number or name it is about to check.
SYSTEMTIME At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// Turns a packet built for sending into one for reading and skips its leading u16, so that a
// reader starts at the first field of the body.
CInPacket Body(CSendPacket const& p)
{
    CInPacket in(p);
    in.ReadU16();
    return in;
}

} // namespace

TEST(worldtour_Status, FieldsSitAtTheirOffsets)
{
    SWorldTourStatus s;
    s.Set(SWorldTourStatus::kState, 3);
    // -2 is stored as FE FF FF FF, so the checks on bytes 96 and 99 pin both the byte order and
    // the sign.
    s.Set(SWorldTourStatus::kPreSeasonValue, -2);
    EXPECT_EQ(s.raw[164], 3);
    EXPECT_EQ(s.raw[96], 0xFE);
    EXPECT_EQ(s.raw[99], 0xFF);
    EXPECT_EQ(s.Get(96), -2);
    // The grade table starts at 52 with four bytes a grade, so grade 2 sits at 60.
    s.Set(52 + 4 * 2, 9);
    EXPECT_EQ(s.GradeWins(2), 9);
    // Without the range check, grade 5 would read offset 72, the dormant field, and grade -1 would
    // read 48, the best points.
    EXPECT_EQ(s.GradeWins(5), 0);
    EXPECT_EQ(s.GradeWins(-1), 0);
    s.SetLastUpdate(At(2026, 12, 31, 13, 5, 7));
    EXPECT_EQ(s.raw[148], 0xEA);  // 2026 = 0x07EA
    EXPECT_EQ(s.raw[149], 0x07);
    EXPECT_EQ(s.LastUpdate().wSecond, 7);
    // 166 + 4 is 170, past the 168 bytes, although the offset itself lies inside the record.
    EXPECT_EQ(s.Get(166), 0) << "a field past the record reads 0";
}

// The window's edges: Python's datetime gives the same answers for
// start <= now <= end.
TEST(worldtour_Season, TheWindowAndItsEdgesAgainstPythonDatetime)
{
    const SYSTEMTIME start = At(2026, 12, 10), end = At(2027, 1, 6, 23, 59, 59);
    // One second before the start, the start, a time inside, the end, and one second after the
    // end; the expected string is 01110.
    const SYSTEMTIME nows[] = {At(2026, 12, 9, 23, 59, 59), At(2026, 12, 10), At(2026, 12, 31, 12),
                               At(2027, 1, 6, 23, 59, 59), At(2027, 1, 7)};
    const std::string script = UniqueTempPath("wt_window", ".py").string();
    const std::string out = script + ".out";
    {
        // The inner block closes the script before python3 runs it; otherwise its text could still
        // sit in the stream's buffer.
        std::ofstream py(script);
        py << "from datetime import datetime as D\ns=D(2026,12,10);e=D(2027,1,6,23,59,59)\n"
              "n=[D(2026,12,9,23,59,59),D(2026,12,10),D(2026,12,31,12),D(2027,1,6,23,59,59),D(2027,1,7)]\n"
              "open('" << out << "','w').write(''.join('1' if s<=x<=e else '0' for x in n))\n";
    }
    ASSERT_EQ(std::system(("python3 " + script).c_str()), 0);
    std::string expected;
    // The temporary stream closes at the end of this statement, before the file is removed.
    std::ifstream(out) >> expected;
    std::remove(script.c_str());
    std::remove(out.c_str());
    // The loop indexes `expected` up to 4, so a shorter answer has to stop the test here.
    ASSERT_EQ(expected.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // A new object each time, because a time outside the window wipes the dates for any later
        // call.
        SMyWorldTour d;
        d.start = start;
        d.end = end;
        // Set again on each pass, so that a -1 seen below comes from this call and not from an
        // earlier one.
        CurrentWorldTourSeason().number = 5;
        EXPECT_EQ(d.CheckWorldTourWindow(nows[i]), expected[i] == '1') << i;
        EXPECT_EQ(CurrentWorldTourSeason().number, expected[i] == '1' ? 5 : -1) << i;
    }
}

TEST(worldtour_Season, AnInvalidSeasonClearsEveryCache)
{
    SMyWorldTour d;
    d.start = At(2026, 11, 1);
    d.end = At(2026, 11, 28);
    d.value1 = 3;
    d.pointBonuses.resize(2);
    d.gradeBonuses.resize(2);
    d.topRankers.resize(4);
    d.groupRanking.resize(4);
    d.rankingGrade = 2;
    d.graphText = u"1~2";
    d.graphFetched = At(2026, 11, 3);
    CurrentWorldTourSeason().name = ZXStringW(u"시즌 4");
    EXPECT_FALSE(d.CheckWorldTourWindow(At(2026, 12, 1)));
    EXPECT_EQ(d.value1, 0);
    EXPECT_EQ(d.start.wYear, 0);
    EXPECT_TRUE(d.pointBonuses.empty() && d.gradeBonuses.empty() && d.topRankers.empty() && d.groupRanking.empty());
    EXPECT_EQ(d.rankingGrade, -1);
    EXPECT_EQ(d.rankingGroup, -1);
    EXPECT_TRUE(d.graphText.empty());
    EXPECT_EQ(d.graphFetched.wYear, 0);
    EXPECT_EQ(CurrentWorldTourSeason().name.GetLength(), 0);
    // Either date unset: not open, and nothing of the season is cleared.
    for (int which = 0; which < 2; ++which) {
        // One date is set and the other left zero, in turn. With only the end set, `now` is
        // already past it, and still nothing may be cleared.
        SMyWorldTour unset;
        (which == 0 ? unset.start : unset.end) = At(2026, 11, 1);
        unset.value1 = 3;
        unset.pointBonuses.resize(2);
        CurrentWorldTourSeason().number = 5;
        EXPECT_FALSE(unset.CheckWorldTourWindow(At(2026, 12, 1))) << "unset dates " << which;
        EXPECT_EQ(CurrentWorldTourSeason().number, 5) << which;
        EXPECT_EQ(unset.value1, 3) << which;
        EXPECT_EQ(unset.pointBonuses.size(), 2u) << which;
    }
}

TEST(worldtour_Season, RankingFreshness)
{
    SWorldTourStatus s;
    s.Set(SWorldTourStatus::kState, 1);
    s.Set(SWorldTourStatus::kGrade, 2);
    s.Set(SWorldTourStatus::kGroup, 3);
    SMyWorldTour d;
    const SYSTEMTIME fetched = At(2026, 12, 31, 10);
    d.groupRanking.resize(1);
    d.rankingFetched = fetched;
    d.rankingGrade = 2;
    d.rankingGroup = 3;
    struct Case {
        // How long after the fetch `now` lies. The cases cover both sides of the 7200 s edge, a
        // ranking of another grade, one without rows, and the placement and dormant states, which
        // are fresh even with old, empty data.
        int seconds;
        std::int32_t grade, state, dormant;
        bool rows, fresh;
    } const cases[] = {
        {0, 2, 1, 0, true, true},     {7200, 2, 1, 0, true, true},   {7201, 2, 1, 0, true, false},
        {60, 1, 1, 0, true, false},   {60, 2, 1, 0, false, false},   {99999, 1, 2, 0, false, true},
        {99999, 1, 1, 4, false, true},
    };
    for (Case const& c : cases) {
        SWorldTourStatus t = s;
        t.Set(SWorldTourStatus::kGrade, c.grade);
        t.Set(SWorldTourStatus::kState, c.state);
        t.Set(SWorldTourStatus::kDormantLeft, c.dormant);
        // Works on a copy, so that emptying the rows for one case does not reach the next.
        SMyWorldTour e = d;
        if (!c.rows)
            e.groupRanking.clear();
        SYSTEMTIME now = fetched;
        ShiftSystemTime(now, c.seconds);
        EXPECT_EQ(e.IsRankingFresh(t, now), c.fresh) << c.seconds << " " << c.grade << " " << c.state;
    }
}

TEST(worldtour_Season, TheStartGuardWaitsForTheAnswerOr30Seconds)
{
    SMyWorldTour d;
    // A new object counts as answered, so the first request passes even at tick 5, far below
    // 30000.
    EXPECT_TRUE(d.CanRequestEntry(5));
    // 4096 ms before the 32-bit counter wraps: 30000 ms later the tick is 25904, smaller than the
    // marked one.
    d.MarkEntryRequest(0xFFFFF000u);
    EXPECT_FALSE(d.CanRequestEntry(0xFFFFF000u + 30000)) << "exactly 30000 ms is not more";
    EXPECT_TRUE(d.CanRequestEntry(0xFFFFF000u + 30001)) << "across the tick counter's wrap";
    // An answer lifts the wait at once, here 1 ms after the request.
    d.enterAnswered = true;
    EXPECT_TRUE(d.CanRequestEntry(0xFFFFF001u));
}

TEST(worldtour_Readers, CountsAreBoundedByTheBody)
{
    CSendPacket rows(269);
    rows.WriteU32(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        rows.WriteU32(10 + i);
        rows.WriteU32(20 + i);
        rows.WriteU32(i);
        rows.WriteU32(100 - i);
        // The markup and the Korean text must come out as written, since the reader does not
        // interpret names.
        rows.WriteString(ZXStringW(u"<b>이름</b>"));
    }
    CInPacket in = Body(rows);
    const std::vector<SWorldTourRankEntry> r = ReadWorldTourRankEntries(in);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].csn, 21u);
    EXPECT_EQ(r[1].name, u"<b>이름</b>");
    // Nothing left over shows that each row was read at its full width.
    EXPECT_EQ(in.GetRemaining(), 0u);

    struct Huge {
        std::uint16_t id;
        std::function<void(CInPacket&)> read;
    } const huge[] = {
        {269, [](CInPacket& p) { ReadWorldTourRankEntries(p); }},
        {270, [](CInPacket& p) { ReadWorldTourThresholds(p); }},
        {271, [](CInPacket& p) { ReadWorldTourPointBonuses(p); }},
        {272, [](CInPacket& p) { ReadWorldTourGradeBonuses(p); }},
    };
    for (Huge const& h : huge) {
        CSendPacket p(h.id);
        // Only four bytes follow this count. At 16 bytes an entry, as in 272, the product is 2^32,
        // which would wrap to 0 in 32 bits, so the case also catches a bound computed that way.
        p.WriteU32(0x10000000u);
        p.WriteU32(1);
        CInPacket hin = Body(p);
        // The type matters: a failed allocation would surface as a different exception and fail
        // the check.
        EXPECT_THROW(h.read(hin), ZException) << h.id;
    }
    CSendPacket bonus(272);
    bonus.WriteU32(1);
    // Grade 2, 5 wins, 3000 LP, item 60010. The item comes last, so it is right only if the three
    // fields before it were read at their proper width.
    for (std::uint32_t v : {2u, 5u, 3000u, 60010u})
        bonus.WriteU32(v);
    CInPacket bin = Body(bonus);
    const auto g = ReadWorldTourGradeBonuses(bin);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].item, 60010);
}

TEST(worldtour_Readers, SeasonInfoFillsTheSeason)
{
    CSendPacket p(267);
    p.WriteU32(5);
    p.WriteString(ZXStringW(u"시즌 5"));
    p.WriteU32(11);
    for (SYSTEMTIME t : {At(2026, 12, 17), At(2027, 1, 13, 23, 59, 59)})
        p.WriteBytes(&t, sizeof t);
    p.WriteU32(22);
    CInPacket in = Body(p);
    SMyWorldTour d;
    ReadWorldTourSeasonInfo(in, d);
    EXPECT_EQ(CurrentWorldTourSeason().number, 5);
    EXPECT_EQ(ToU16String(CurrentWorldTourSeason().name), u"시즌 5");
    // 11 was written before the dates and 22 after them, so swapped values would show, as would
    // swapped dates through the day, 17 against 13.
    EXPECT_EQ(d.value1, 11);
    EXPECT_EQ(d.value2, 22);
    EXPECT_EQ(d.end.wDay, 13);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// The ranks of scipy.stats.rankdata(-points, method='min') for the same
// lists.
TEST(worldtour_Ranks, CompetitionRanks)
{
    EXPECT_EQ(WorldTourCompetitionRanks({90, 80, 80, 70}), (std::vector<int> {1, 2, 2, 4}));
    EXPECT_EQ(WorldTourCompetitionRanks({5, 5, 5}), (std::vector<int> {1, 1, 1}));
    EXPECT_EQ(WorldTourCompetitionRanks({}), (std::vector<int> {}));
    // Row i gets csn 100 + i, so 102 is the third row and 103 the fourth.
    auto rows = [](std::vector<std::uint32_t> points) {
        std::vector<SWorldTourRankEntry> v;
        for (std::size_t i = 0; i < points.size(); ++i)
            v.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(100 + i), 2, points[i], u""});
        return v;
    };
    // 120, 100, 100, 90: holding a 100 is rank 2, the 90 rank 4; the own
    // row's stored points give way to the current ones.
    EXPECT_EQ(WorldTourOwnRank(rows({120, 100, 100, 90}), 102, 100), 2);
    EXPECT_EQ(WorldTourOwnRank(rows({120, 100, 100, 90}), 103, 90), 4);
    // The stored 1 gives way to 130, which beats 120 and moves the last row to the top.
    EXPECT_EQ(WorldTourOwnRank(rows({120, 100, 100, 1}), 103, 130), 1);
    // No row has csn 999, so the 50 plays no part and the last row's rank is returned.
    EXPECT_EQ(WorldTourOwnRank(rows({120, 100, 100, 90}), 999, 50), 4) << "without the own row";
    EXPECT_EQ(WorldTourOwnRank({}, 1, 1), 0);
}
