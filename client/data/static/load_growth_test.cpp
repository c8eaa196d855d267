// Growth, curves, difficulty levels and manager levels.
#include "client/data/static/staticdata_test.h"
#include "platform/testing/capture.h"

#include <sstream>
#include <string>

namespace {

std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

TEST(ManagerLevels, Thresholds)
{
    TestWorld w;
    auto s = w.Make();
    ASSERT_EQ(s->BuildManagerExpTable(), 1);
    ASSERT_EQ(s->m_managerExp.GetCount(), 1003);
    const std::int32_t first[] = {-530, 0, 560, 1150, 1770};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->m_managerExp[i], first[i]) << i;
    struct SCase {
        std::int32_t experience;
        int level, cls;
    } const cases[] = {
        {0, 1, 1},           {559, 1, 1},          {560, 2, 1},          {-530, 0, 1},
        {-531, 0, 1},        {-2000000000, 0, 1},  {2000000000, 1002, 3}, {s->m_managerExp[10], 10, 2},
        {s->m_managerExp[10] - 1, 9, 1}, {s->m_managerExp[39], 39, 2}, {s->m_managerExp[40], 40, 3},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(s->GetManagerLevel(c.experience), c.level) << c.experience;
        EXPECT_EQ(s->GetManagerClass(c.experience), c.cls) << c.experience;
    }
    struct SExp {
        std::int16_t level;
        std::int32_t exp;
    } const exps[] = {{1, 0}, {2, 560}, {0, 0}, {-1, 0}, {1002, s->m_managerExp[1002]}, {1003, 0}};
    for (const SExp& e : exps)
        EXPECT_EQ(s->GetManagerLevelExp(e.level), e.exp) << e.level;
}

// Debian's numpy computes the table in single precision; every entry agrees.
TEST(ManagerLevels, AgreeWithNumpyFloat32)
{
    TestWorld w;
    auto s = w.Make();
    s->BuildManagerExpTable();
    int status = -1;
    const std::string out =
        CommandOutput("/usr/bin/python3 -c \"import numpy as np\n"
                      "n = np.arange(1003, dtype=np.float32)\n"
                      "v = np.float32(15) * np.power(n, np.float32(2)) + np.float32(515) * n - np.float32(530)\n"
                      "print(' '.join(str(int(x)) for x in np.trunc(v)))\"",
                      &status);
    ASSERT_EQ(status, 0);
    std::istringstream in(out);
    int count = 0;
    for (long long v; in >> v; ++count)
        ASSERT_EQ(s->m_managerExp[count], v) << count;
    EXPECT_EQ(count, 1003);
}

TEST(Curves, LoadAndSample)
{
    TestWorld w;
    // Index 0, then 1, then 0 again (inserted before), an index past the
    // end and a negative one (both skipped), values cut to their low byte.
    w.Set(u"curves.db", u"0|a|1|2|3~1|b|10|20|30|40~0|c|300|7~5|far|1~-1|neg|1~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadCurveTable(), 1);
    EXPECT_EQ(log.Count("Load [curves.db] success. num[3]"), 1);
    EXPECT_EQ(log.Count("is past the end"), 2);
    ASSERT_EQ(s->m_curves.GetCount(), 3);
    EXPECT_EQ(W(s->m_curves[0].name), u"c");
    EXPECT_EQ(W(s->m_curves[2].name), u"b");
    struct SCase {
        std::int16_t curve, position;
        int value;
    } const cases[] = {
        {0, 0, 44},  {0, 3, 7},  {0, 100, 7}, // 300 & 255 = 44; past the end: the last sample
        {2, 7, 30},  {2, 2, 10}, {2, 11, 40},  // position 7 reads sample 2
        {3, 0, 44},  {-1, 3, 7}, {2, -5, 10},  // unknown curves read curve 0
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s->GetCurveValue(c.curve, c.position), c.value) << c.curve << "/" << c.position;
    TestWorld empty;
    EXPECT_EQ(empty.Make()->GetCurveValue(0, 0), 0);
}

TEST(Growth, RowsByIndex)
{
    TestWorld w;
    // Row 0 full; row 1 with column 3 empty; row 0 again (inserted before);
    // an index past the end and one below -1 (skipped); -1 appends.
    std::u16string rows = GrowthFixture(1);
    std::string r1 = "1";
    for (int column = 2; column <= 46; ++column)
        r1 += "|" + (column == 3 ? std::string() : std::to_string(1000 + column));
    rows += U(r1) + u"~" + U("0|5|6|||||||0.25") + u"~" + U("9|1") + u"~" + U("-2|1") + u"~" + U("-1|77||||||||-3.5") + u"~";
    w.Set(u"growth.db", rows);
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadGrowthTable(), 1);
    EXPECT_EQ(log.Count("Load [growth.db] success. num[-1] "), 1);
    EXPECT_EQ(log.Count("is past the end of its arrays"), 2);
    // A1: 5 (third row), 20 (first), 1002 (second), 77 (appended).
    ASSERT_EQ(s->m_growthA[0].GetCount(), 4);
    EXPECT_EQ(s->m_growthA[0][0], 5);
    EXPECT_EQ(s->m_growthA[0][1], 20);
    EXPECT_EQ(s->m_growthA[0][2], 1002);
    EXPECT_EQ(s->m_growthA[0][3], 77);
    // A2: the second row left it; 6 went in front.
    ASSERT_EQ(s->m_growthA[1].GetCount(), 2);
    EXPECT_EQ(s->m_growthA[1][0], 6);
    EXPECT_EQ(s->m_growthA[1][1], 30);
    ASSERT_EQ(s->m_growthFractions.GetCount(), 4);
    EXPECT_FLOAT_EQ(s->m_growthFractions[0], 0.25f);
    EXPECT_FLOAT_EQ(s->m_growthFractions[1], 0.5f);
    EXPECT_FLOAT_EQ(s->m_growthFractions[3], -3.5f);
    ASSERT_EQ(s->m_growthGroup.GetCount(), 13);
    EXPECT_EQ(s->m_growthGroup[12][0], 230); // column 23 of row 0
    EXPECT_EQ(s->m_growthC[7][1], 1031);
    EXPECT_EQ(s->m_growthD[1][0], 340);
    EXPECT_EQ(s->m_growthS0, 1032);
    EXPECT_EQ(s->m_growthS[8], 1043);
    EXPECT_EQ(s->m_growthDefault, 1040); // S6, column 40, of the last row that set it
    // A second load puts another group in front.
    ASSERT_EQ(s->LoadGrowthTable(), 1);
    EXPECT_EQ(s->m_growthGroup.GetCount(), 26);
}

TEST(Difficulty, RowsStartFromTheDefaults)
{
    std::string many = "9|42";
    for (int k = 0; k < 215; ++k)
        many += "|" + std::to_string(k + 1);
    TestWorld w;
    w.Set(u"difficulty.db", u"1|100|5|6~" + U(many) + u"~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadDifficultyTable(), 1);
    EXPECT_EQ(log.Count("Load [difficulty.db] success. num[2]"), 1);
    ASSERT_EQ(s->m_difficulty.GetCount(), 2);
    Tarn::SDifficultySettings defaults;
    Tarn::InitDifficultySettings(defaults);
    const SDifficultyRow& a = s->m_difficulty[0];
    EXPECT_EQ(a.id, 100u);
    EXPECT_EQ(a.settings.values[0][0], 5);
    EXPECT_EQ(a.settings.values[0][1], 6);
    EXPECT_EQ(a.settings.values[0][2], defaults.values[0][2]);
    EXPECT_EQ(a.settings.values[41][4], defaults.values[41][4]);
    const SDifficultyRow& b = s->m_difficulty[1];
    EXPECT_EQ(b.id, 42u);
    EXPECT_EQ(b.settings.values[41][4], 210); // columns past 212 ignored
}
