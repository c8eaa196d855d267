// The simulated half's report: buckets, order, effects and the result.
#include "client/screens/league/battlereport.h"

#include "client/bridge/battlecontext.h"
#include "client/core/framework/zutil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a zeroed record with little-endian fields at the given offsets. The side byte is written
// first, so a time at offset 0 overwrites it.
template <std::size_t N>
std::array<std::uint8_t, N> Record(std::uint8_t side, std::size_t timeAt, std::uint32_t time, std::size_t idAt,
                                   std::uint32_t id, bool u32Time = false)
{
    std::array<std::uint8_t, N> r {};
    r[0] = side;
    for (int i = 0; i < (u32Time ? 4 : 2); ++i) r[timeAt + i] = static_cast<std::uint8_t>(time >> (8 * i));
    for (int i = 0; i < 4; ++i) r[idAt + i] = static_cast<std::uint8_t>(id >> (8 * i));
    return r;
}

// The offsets in these helpers mirror the ones BuildBattleReport reads: time at byte 8 for goals
// and bookings, at byte 2 for injuries, and the player id at byte 4. A layout change has to be
// made in both places.
auto Goal(std::uint8_t side, std::uint16_t t, std::uint32_t id) { return Record<28>(side, 8, t, 4, id); }
auto Booking(std::uint8_t side, std::uint16_t t, std::uint32_t id) { return Record<12>(side, 8, t, 4, id); }
auto Injury(std::uint8_t side, std::uint16_t t, std::uint32_t id) { return Record<8>(side, 2, t, 4, id); }
std::array<std::uint8_t, 12> Sub(bool side, std::uint32_t t, std::uint32_t first, std::uint32_t second)
{
    // The side travels in the top bit of the four-byte time at offset 0, so the side argument of
    // Record stays 0. The second player's id follows at byte 8.
    auto r = Record<12>(0, 0, t | (side ? 0x80000000u : 0u), 4, first, true);
    for (int i = 0; i < 4; ++i) r[8 + i] = static_cast<std::uint8_t>(second >> (8 * i));
    return r;
}

// Just the last digit of the id is used, so ids within one test must differ in that digit to be
// told apart.
std::u16string Name(std::uint32_t id) { return u"P" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)); }

TEST(BattleReport, GoalsFallIntoTicksOfThreeMinutes)
{
    BattleResult r;
    // Divided by 180, these times give ticks 1, 29, 30 and 50; the goal at time 0 is dropped
    // before any division.
    r.scoring = {Goal(1, 200, 1), Goal(0, 5399, 2), Goal(0, 5400, 3), Goal(1, 0, 4), Goal(0, 9000, 5)};
    const auto ticks = BuildBattleReport(r, Name);
    ASSERT_EQ(ticks.count(1), 1u);
    EXPECT_EQ(ticks.at(1).front().time, 200);
    ASSERT_EQ(ticks.count(29), 1u);
    // 5400 and later land beyond the 30 ticks the report plays; time 0 nowhere.
    int shown = 0;
    for (auto const& [tick, lines] : ticks)
        if (tick < kReportTicks)
            shown += static_cast<int>(lines.size());
    EXPECT_EQ(shown, 2);
    // Shows that the goal at time 0 was left out and not filed under the first tick.
    EXPECT_EQ(ticks.count(0), 0u);
}

TEST(BattleReport, WithinATickInjurySubstitutionGoalBooking)
{
    BattleResult r;
    // All four times lie between 360 and 539, hence tick 2. The booking is the earliest event yet
    // must come out last, which proves that the list order decides and not the time.
    r.bookings = {Booking(0, 361, 7)};
    r.scoring = {Goal(1, 362, 6)};
    r.substitutions = {Sub(true, 370, 4, 5)};
    r.injuries = {Injury(1, 538, 3)};
    const auto ticks = BuildBattleReport(r, Name);
    ASSERT_EQ(ticks.size(), 1u);
    auto const& lines = ticks.at(2);
    ASSERT_EQ(lines.size(), 4u);
    const int kinds[4] = {2, 3, 4, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].kind, kinds[i]);
    EXPECT_EQ(lines[1].side, 1);
    EXPECT_EQ(lines[1].time, 370);
    // The second player of the record is named first.
    EXPECT_EQ(lines[1].text, u"P5 선수와 P4 선수가 교체 합니다.");
    EXPECT_EQ(lines[0].text, u"P3 선수가 부상을 당했습니다.");
    EXPECT_EQ(lines[3].text, u"P7 선수가 옐로우 카드를 받았습니다.");
}

TEST(BattleReport, TickSetsOwnFlagsEffectsAndCountsGoalsFirst)
{
    BattleResult r;
    // Both lists fall into tick 2 and goals are added first, so out[0] and out[1] are the goals,
    // out[2] and out[3] the bookings.
    r.scoring = {Goal(1, 400, 1), Goal(0, 410, 2)};
    r.bookings = {Booking(1, 420, 3), Booking(0, 430, 4)};
    const auto ticks = BuildBattleReport(r, Name);
    for (bool master : {true, false}) {
        std::vector<bool> goals;
        // Seeded again for each pass, so a failure repeats with the same draws.
        SetRandomState(2, 8, 16);
        const auto out = PlayReportTick(ticks.at(2), master, [&](bool own) { goals.push_back(own); });
        ASSERT_EQ(out.size(), 4u);
        // Side 1 is the room master's.
        EXPECT_EQ(out[0].own, master ? 1 : 0);
        EXPECT_EQ(out[1].own, master ? 0 : 1);
        ASSERT_EQ(goals.size(), 2u);
        EXPECT_EQ(goals[0], master);
        EXPECT_EQ(out[2].effect, master ? 46 : 45);
        EXPECT_EQ(out[3].effect, master ? 45 : 46);
        // A goal of the user's own side draws from four sounds, 40 to 43, and one of the other
        // side from five, 35 to 39.
        for (int i = 0; i < 2; ++i) {
            const bool own = out[i].own == 1;
            EXPECT_GE(out[i].effect, own ? 40 : 35);
            EXPECT_LE(out[i].effect, own ? 43 : 39);
        }
    }
}

TEST(BattleReport, AnUnknownKindEndsItsBucket)
{
    std::vector<SBattleSimulReportData> bucket(3);
    // The substitution before the unknown kind 5 survives; the goal behind it must neither appear
    // in the output nor reach the callback.
    bucket[0].kind = 3;
    bucket[1].kind = 5;
    bucket[2].kind = 4;
    int goals = 0;
    const auto out = PlayReportTick(bucket, true, [&](bool) { ++goals; });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].effect, 44);
    EXPECT_EQ(goals, 0);
}

TEST(BattleReport, ResultTable)
{
    // cmp0 and cmp1 are the comparison values that turn level scores into a draw. The first row
    // has them equal as well, to show that they do not matter when the scores differ.
    struct Case {
        char const* name;
        std::int32_t a, b;
        std::uint32_t flag, count0, count1, cmp0, cmp1;
        int result;
    } cases[] = {
        {"first wins", 2, 1, 0, 0, 0, 1, 1, 0},
        {"second wins", 1, 2, 0, 0, 0, 1, 2, 1},
        {"level, flag 0, count 1 > count 0", 1, 1, 0, 3, 5, 1, 2, 0},
        {"level, flag 0, count 1 < count 0", 1, 1, 0, 5, 3, 1, 2, 1},
        {"level, flag 1 swaps the counts", 1, 1, 1, 3, 5, 1, 2, 1},
        {"level, equal comparison values", 1, 1, 0, 3, 5, 7, 7, 2},
        {"level, equal counts", 0, 0, 0, 4, 4, 1, 2, 0},
    };
    for (Case const& c : cases) {
        BattleResult r;
        r.sides[0].SetScore(c.a);
        r.sides[1].SetScore(c.b);
        r.flag = c.flag;
        // Places the counts in the first eight bytes of the summary, where BattleSimulResult
        // copies them from. In the third row flag 0 compares 5 with 3, so the first side wins;
        // flag 1 swaps them and the result becomes 1.
        std::memcpy(r.summary.data(), &c.count0, 4);
        std::memcpy(r.summary.data() + 4, &c.count1, 4);
        r.sides[0].words[1] = c.cmp0;
        r.sides[1].words[1] = c.cmp1;
        EXPECT_EQ(BattleSimulResult(r), c.result) << c.name;
    }
}

TEST(BattleReport, RowSoundsOnlyForNationZero)
{
    SBattleSimulReportData line;
    // 600 seconds is outside both special cases, so the line's own effect must pass through
    // unchanged.
    line.time = 600;
    line.effect = 44;
    EXPECT_EQ(ReportRowEffect(line, 0), 44);
    EXPECT_EQ(ReportRowEffect(line, 1), -1);
    line.time = 75;  // seconds 61 to 89 draw 32-34
    const int e = ReportRowEffect(line, 0);
    EXPECT_GE(e, 32);
    EXPECT_LE(e, 34);
    line.time = kMatchSeconds;
    for (int result : {0, 1, 2}) {
        // At the end of the match the effect field carries the result, which selects the range of
        // sounds.
        line.effect = result;
        const int lo[3] = {50, 56, 54}, hi[3] = {53, 57, 55};
        // The draw is random, so it is repeated to give a value outside the range more chances to
        // show up.
        for (int i = 0; i < 20; ++i) {
            const int s = ReportRowEffect(line, 0);
            EXPECT_GE(s, lo[result]);
            EXPECT_LE(s, hi[result]);
        }
    }
}

TEST(BattleReport, ScoreTextHalvesAndMinutes)
{
    EXPECT_EQ(ReportScoreText(0), u"전반 : 1 분");
    // Step 29 is count 30, and 30 * 45 / 30 is 45; the next step is the first of the second half.
    EXPECT_EQ(ReportScoreText(29), u"전반 : 45 분");
    EXPECT_EQ(ReportScoreText(30), u"후반 : 1 분");
    EXPECT_EQ(ReportScoreText(59), u"후반 : 45 분");
    EXPECT_EQ(ReportScoreText(60), u"시뮬레이션을 완료 하였습니다.");
}

}  // namespace
