// The league record figures against independent oracles where there are
// any (the standard library's grouped number output for the comma texts,
// snprintf's length for the digit counts) and the hand tables of the
// screens' edge cases.
#include "client/screens/league/leaguerecordrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Checks the record figures with fixed inputs, one group of functions per test. For the user
// count, GroupedOracle builds the expected text by a second route: a stream whose locale uses
// SThousands prints the number with commas, and the result is wrapped in the same font tag. The
// other tests compare with values worked out by hand, among them zero totals, short records,
// ratings that are not finite and tied scores. The tests share no changing state and can run in
// any order.
struct SThousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The character's numeric value 3 is the group size, not the digit '3'. The last entry
    // repeats, so one entry covers numbers of any length.
    std::string do_grouping() const override { return "\3"; }
};

std::u16string GroupedOracle(std::uint32_t n)
{
    std::ostringstream s;
    // The locale owns the facet made with new and frees it with its last copy, so no delete
    // follows.
    s.imbue(std::locale(std::locale::classic(), new SThousands));
    s << n;
    const std::string t = s.str();
    return u"<font color=red height=18>" + std::u16string(t.begin(), t.end()) + u"</font>";
}

} // namespace

TEST(leaguerecordrules, UserCountTextsDigitsAndShifts)
{
    // 123456 has six digits, so the shift is 5 * 3 + 2 = 17. 1234567 has seven, so it is 5 * 4 =
    // 20 with no extra 2.
    struct Case {
        std::uint32_t count;
        int shift;
    } cases[] = {{999, 0}, {1000, 5}, {123456, 17}, {1234567, 20}, {0, 0}, {7, 0}, {999999999, 32}};
    for (Case const& c : cases) {
        EXPECT_EQ(UserCountText(c.count), GroupedOracle(c.count)) << c.count;
        char buf[16];
        const int len = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(c.count));
        // snprintf prints one character for 0 while the function counts no digit, so 0 has its own
        // expectation.
        EXPECT_EQ(UserCountDigits(c.count), c.count == 0 ? 0 : len) << c.count;
        EXPECT_EQ(UserCountShift(c.count), c.shift) << c.count;
    }
    EXPECT_EQ(UserCountDigits(0x80000000u), 0) << "negative as a signed number: no shift";
    EXPECT_EQ(UserCountShift(0xFFFFFFFFu), 0);
}

TEST(leaguerecordrules, GradesAverageTrendImagesAndBands)
{
    const std::uint8_t a[5] = {32, 33, 0, 0, 0};
    EXPECT_EQ(AverageRecordGrade(a, false), 3) << "digits 2, 3: sum 3 over 2";
    EXPECT_EQ(AverageRecordGrade(a, true), 3);
    const std::uint8_t none[5] = {};
    EXPECT_EQ(AverageRecordGrade(none, false), 0);
    // Three digits count but the sum stays 0, so the mean is 0 and the grade is 1.
    const std::uint8_t high[5] = {9, 9, 1, 0, 0};
    EXPECT_EQ(AverageRecordGrade(high, false), 1) << "digits past 6 count but add nothing";
    const std::uint8_t top[5] = {6, 6, 6, 6, 6};
    EXPECT_EQ(AverageRecordGrade(top, false), 6);
    // Byte 41 is a fall from 4 to 1, 14 is a rise, 4 has no previous grade and 33 is unchanged.
    struct Trend {
        int byte, trend;
    } trends[] = {{41, 1}, {14, 2}, {4, 0}, {33, 0}};
    for (Trend const& t : trends)
        EXPECT_EQ(GetRecordGradeTrend(t.byte / 10, t.byte % 10), t.trend) << t.byte;
    EXPECT_EQ(GetRecordGradeImagePath(1, true), u"record\\record_c_s.tga");
    EXPECT_EQ(GetRecordGradeImagePath(6, false), u"record\\record_sss.tga");
    EXPECT_EQ(GetRecordGradeImagePath(0, false), u"");
    EXPECT_EQ(GetRecordGradeImagePath(7, true), u"");
    // The marker is an integer mean: for grade 2, (249 + 134) / 2 is cut from 191.5 to 191.
    struct Band {
        int grade, end, start, marker;
    } bands[] = {{0, 550, 550, 550}, {1, 134, 0, 67}, {2, 249, 134, 191}, {4, 440, 352, 396}, {6, 550, 508, 529}};
    for (Band const& b : bands) {
        EXPECT_EQ(RecordGradeBandEnd(b.grade), b.end) << b.grade;
        EXPECT_EQ(RecordGradeBandStart(b.grade), b.start) << b.grade;
        EXPECT_EQ(RecordGradeMarker(b.grade), b.marker) << b.grade;
    }
}

TEST(leaguerecordrules, SharesPercentsAndOffsetsWithoutOverflowOrZeroDivision)
{
    SShares z = ZoneShares(1, 1, 1);
    EXPECT_EQ(z.first, 33u);
    EXPECT_EQ(z.second, 33u);
    EXPECT_EQ(z.third, 34u) << "the remainder to the defensive third";
    z = ZoneShares(1, 1, 0);
    EXPECT_EQ(z.first + z.second + z.third, 100u);
    EXPECT_EQ(z.third, 0u);
    z = ZoneShares(0, 0, 0);
    EXPECT_EQ(z.first + z.second + z.third, 0u);
    // The total of these three counts no longer fits 32 bits, and neither does one count times
    // 100.
    z = ZoneShares(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(z.first, 33u) << "u32 * 100 in 64 bits";
    const SShares arrows = ArrowShares(1, 1, 1);
    EXPECT_EQ(arrows.first, 33u);
    EXPECT_EQ(arrows.third, 33u);
    EXPECT_EQ(arrows.second, 34u);
    // Shots 7 in 2 games with 3 on target: 1 of 3 per game.
    EXPECT_EQ(PerGameTrunc(3, 2), 1);
    EXPECT_EQ(PerGameTrunc(7, 2), 3);
    // The percent comes from the truncated averages 1 and 3. The raw totals 3 and 7 would give 42
    // instead.
    EXPECT_EQ(GaugePercent(PerGameTrunc(3, 2), PerGameTrunc(7, 2)), 33);
    EXPECT_EQ(GaugePercent(0, 0), 0);
    EXPECT_EQ(PerGameTrunc(5, 0), 0);
    EXPECT_FLOAT_EQ(PerGame(5, 0), 0.0f);
    EXPECT_EQ(ScaledOffset(300, 50, 100), 150);
    EXPECT_EQ(ScaledOffset(300, 50, 0), 0) << "a bar maximum of 0 moves no marker";
}

TEST(leaguerecordrules, RecordFieldsReadWithinTheirBoundsAndRatingsCompareToHundredths)
{
    std::uint8_t rec[96] = {};
    const std::int32_t t = 5400;
    std::memcpy(rec + kPlayerSecondsTotal, &t, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(rec + kPlayerRatingTotal, &nan, 4);
    EXPECT_EQ(RecordI32(rec, sizeof rec, kPlayerSecondsTotal), 5400);
    // The field starts at 46 and needs 4 bytes, but a size of 48 leaves 2.
    EXPECT_EQ(RecordI32(rec, 48, kPlayerSecondsTotal), 0) << "a record shorter than the field";
    EXPECT_EQ(RecordI16(rec, sizeof rec, 95), 0);
    EXPECT_FLOAT_EQ(RecordF32(rec, sizeof rec, kPlayerRatingTotal), 0.0f) << "NaN counts as 0";
    EXPECT_EQ(SecondsPerGameInMinutes(5400, 3), 30);
    EXPECT_EQ(SecondsPerGameInMinutes(5400, 0), 0);
    EXPECT_EQ(MinutesPerGame(270, 3), 90);
    EXPECT_EQ(CompareRatings(6.504f, 6.498f), 0);
    // Only the sign is checked, because 6.6f lies just below 6.6 and the scaled difference is cut
    // to 9, not 10.
    EXPECT_GT(CompareRatings(6.6f, 6.5f), 0);
    EXPECT_LT(CompareRatings(6.4f, 6.5f), 0);
    EXPECT_EQ(CompareRatings(nan, 0.0f), 0);
}

TEST(leaguerecordrules, CardBonusMvpAndTheUpperHalf)
{
    for (int g = 0; g <= 9; ++g)
        EXPECT_EQ(CardBonus(g), g + 1);
    EXPECT_EQ(CardBonus(10), 0) << "the record's default grade";
    EXPECT_EQ(CardBonus(-1), 0);
    // 3 goals 1 assist and 2 goals 3 assists both score 7: the earlier one.
    EXPECT_EQ(FindSeasonMvpOf({{11, 3, 1}, {12, 2, 3}}), 11u);
    // The scores are 2, 7 and 7. Candidate 12 takes the front from 11, and 13 only ties, so it
    // does not replace 12.
    EXPECT_EQ(FindSeasonMvpOf({{11, 1, 0}, {12, 2, 3}, {13, 3, 1}}), 12u);
    EXPECT_EQ(FindSeasonMvpOf({}), 0u);
    EXPECT_TRUE(IsUpperHalfRank(9, 20));
    EXPECT_FALSE(IsUpperHalfRank(10, 20));
}
