// The player and team rating rules.
#include "client/data/static/ratingrules.h"
#include "client/data/static/staticdata_test.h"
#include "client/data/static/statpoints.h"

#include <cstring>
#include <vector>

namespace {

PlayerStatBlock Flat(std::int16_t value, std::int16_t points = 0)
{
    PlayerStatBlock b;
    for (std::int16_t& a : b.attr)
        a = value;
    b.bonusPoints = points;
    return b;
}

// A goalkeeper-coded block carrying the values the team power reads.
OBPlayerVarAttrAndPosition Keeper(std::uint32_t value32, std::int16_t value16)
{
    OBPlayerVarAttrAndPosition p;
    p.block.extra[1] = value16;
    p.block.extra[2] = static_cast<std::int16_t>(value32 & 0xFFFF);
    p.block.extra[3] = static_cast<std::int16_t>(value32 >> 16);
    p.position = 0;
    return p;
}

int NoDistance(int, int, void*) { return 0; }

} // namespace

TEST(RatingRules, StatSumsAndClassMarks)
{
    // Each attribute is scaled and truncated before the sum.
    EXPECT_EQ(SumPlayerStats(Flat(99, 7), true), 23 * 84 + 7);
    EXPECT_EQ(SumPlayerStats(Flat(99, 7), false), 23 * 99 + 7);
    struct Case {
        std::int16_t value, points;
        bool first, second;
    } const cases[] = {{65, 5, true, false},   // 1500
                       {65, 4, false, true},   // 1499
                       {60, 20, false, true},  // 1400
                       {60, 19, false, false}, // 1399
                       {2000, 0, false, false}, // 46000: negative as signed 16-bit
                       {1400, 0, true, false}}; // 32200 stays positive
    for (Case const& c : cases) {
        const PlayerStatBlock b = Flat(c.value, c.points);
        EXPECT_EQ(IsStatSumAtLeast1500(b), c.first) << c.value << "+" << c.points;
        EXPECT_EQ(IsStatSumIn1400s(b), c.second) << c.value << "+" << c.points;
    }
    const PlayerStatBlock a = Flat(60), b = Flat(61);
    EXPECT_EQ(CompareByStatSum(&a, &b), -23);
    EXPECT_EQ(CompareByStatSum(&b, &a), 23);
    EXPECT_EQ(CompareByStatSum(nullptr, &a), 0);

    PlayerStatBlock g;
    for (int i = 0; i < 23; ++i)
        g.attr[i] = static_cast<std::int16_t>(1 << (i % 12)) + static_cast<std::int16_t>(i >= 12 ? 10000 : 0);
    int sums[5];
    GetAttributeGroupSums(g, sums);
    EXPECT_EQ(sums[0], g.attr[3] + g.attr[4] + g.attr[21]);
    EXPECT_EQ(sums[1], g.attr[13] + g.attr[14] + g.attr[15] + g.attr[22] + g.attr[2] + g.attr[0]);
    EXPECT_EQ(sums[2], g.attr[8] + g.attr[12] + g.attr[9] + g.attr[11] + g.attr[16] + g.attr[7]);
    EXPECT_EQ(sums[3], g.attr[6] + g.attr[5] + g.attr[10] + g.attr[1]);
    EXPECT_EQ(sums[4], g.attr[18] + g.attr[17] + g.attr[19] + g.attr[20]);
}

TEST(RatingRules, TeamPowerIsCappedAt99)
{
    struct Case {
        char const* name;
        std::int16_t value16;
        float power;
    } const cases[] = {{"computes to 104", 118, 99}, {"computes to 97", 100, 97}, {"computes to 99.x", 105, 99}};
    for (Case const& c : cases) {
        std::vector<OBPlayerVarAttrAndPosition> team(11, Keeper(10000, c.value16));
        std::vector<OBPlayerVarAttrAndPosition const*> ptrs;
        for (auto const& p : team)
            ptrs.push_back(&p);
        const STeamStrength s = ComputeTeamStrength(ptrs.data(), 11, &NoDistance, &NoDistance, nullptr);
        EXPECT_EQ(s.power, c.power) << c.name;
        EXPECT_EQ(s.attack, 0) << c.name << ": no attacker";
    }
}

// Nine keepers, a defender and an attacker at their own positions, two
// players off the pitch: the line averages are the two field players'
// ratings; the power 0.4 x (109000/100/11 x 0.8 + 10000/100/2 x 0.2) +
// 0.5 x (660/11 x 0.8 + 100/2 x 0.2) + 11/11 x 100 x 0.1 + 15 (ten values
// above 9500) = 89.7.
TEST(RatingRules, TeamAverageRatingsOfAClub)
{
    std::vector<OBPlayerVarAttrAndPosition> team(9, Keeper(10000, 60));
    auto field = [](std::int16_t value, std::uint16_t code, std::uint32_t value32) {
        OBPlayerVarAttrAndPosition p = Keeper(value32, 60);
        std::memcpy(p.block.attr, Flat(value).attr, sizeof p.block.attr);
        p.block.preferredPosition = code;
        p.position = static_cast<std::int16_t>(code);
        return p;
    };
    team.push_back(field(50, 1, 10000));
    team.push_back(field(60, 26, 9000));
    for (int i = 0; i < 2; ++i) {
        OBPlayerVarAttrAndPosition sub = Keeper(5000, 50);
        sub.position = 40;
        team.push_back(sub);
    }
    std::vector<OBPlayerVarAttrAndPosition const*> ptrs;
    for (auto const& p : team)
        ptrs.push_back(&p);
    std::int16_t attack = -1, midfield = -1, defence = -1;
    int overall = -1;
    float average = -1;
    GetTeamAverageRatings(static_cast<int>(ptrs.size()), ptrs.data(), &attack, &midfield, &defence, &overall, &average);
    EXPECT_EQ(defence, 50);
    EXPECT_EQ(midfield, 0) << "no midfielder";
    EXPECT_EQ(attack, 60);
    EXPECT_EQ(overall, 89);
    EXPECT_FLOAT_EQ(average, 110.0f / 3.0f);
    int onlyOverall = -1;
    GetTeamAverageRatings(static_cast<int>(ptrs.size()), ptrs.data(), nullptr, nullptr, nullptr, &onlyOverall, nullptr);
    EXPECT_EQ(onlyOverall, 89) << "null outputs are skipped";
}

TEST(RatingRules, StatCostThresholds)
{
    std::int16_t low = 0, high = 0;
    GetStatCostThresholds(60, low, high);
    EXPECT_EQ(low, 66);
    EXPECT_EQ(high, 81);
    struct Case {
        std::int16_t value;
        int cost;
    } const cases[] = {{-1, 3}, {0, 1}, {65, 1}, {66, 2}, {80, 2}, {81, 3}};
    for (Case const& c : cases)
        EXPECT_EQ(GetStatPointCost(60, c.value), c.cost) << c.value;
}

TEST(RatingRules, PlayerRatingAndReducedValues)
{
    struct Case {
        int sum, card, value;
        float rating;
    } const cases[] = {{900, 10, 0, 1.0f},    {1950, 0, 0, 10.0f},   {1850, 0, 0, 9.0f},
                       {1850, 10, 0, 9.0f},   {1850, 2, 0, 8.5f},    {1850, 0, 100, 9.0f - 1.5f},
                       {1000, 0, 0, 1.0f},    {1010, 0, 0, 1.0f},    {1100, 0, 6, 2.0f - 0.09f}};
    for (Case const& c : cases)
        EXPECT_FLOAT_EQ(ComputePlayerRating(c.sum, c.card, c.value), c.rating) << c.sum << "/" << c.card << "/" << c.value;

    struct Reduced {
        bool flag;
        int value, result;
    } const reduced[] = {{true, 100, 80}, {false, 100, 70}, {true, 5, 4}, {false, 10, 7}, {false, -10, -7}};
    for (Reduced const& r : reduced)
        EXPECT_EQ(GetReducedValue(r.flag, r.value), r.result) << r.flag << " " << r.value;
}

TEST(RatingRules, FieldableStatus)
{
    struct Case {
        char const* name;
        std::uint8_t b4, b5;
        std::uint16_t at7, at9;
        bool a, b;
    } const cases[] = {{"fit", 0, 1, 79, 0, true, true},     {"byte 4 at 2", 2, 0, 0, 0, false, true},
                       {"byte 5 at 2", 0, 2, 0, 0, true, false}, {"value at 7 reaches 80", 0, 0, 80, 0, false, false},
                       {"value at 9 set", 0, 0, 0, 1, false, false}, {"value at 9 high byte", 0, 0, 0, 256, false, false}};
    for (Case const& c : cases) {
        std::uint8_t s[15] = {};
        s[4] = c.b4;
        s[5] = c.b5;
        s[7] = static_cast<std::uint8_t>(c.at7);
        s[8] = static_cast<std::uint8_t>(c.at7 >> 8);
        s[9] = static_cast<std::uint8_t>(c.at9);
        s[10] = static_cast<std::uint8_t>(c.at9 >> 8);
        EXPECT_EQ(IsFieldableA(s), c.a) << c.name;
        EXPECT_EQ(IsFieldableB(s), c.b) << c.name;
    }
}

TEST(RatingRules, CodeTables)
{
    struct Pair {
        int in, out;
    };
    const Pair compress[] = {{-5, -5}, {79, 79}, {80, 79},  {81, 80},  {83, 82},  {84, 82},  {85, 83},  {87, 83},
                             {88, 84}, {92, 85}, {95, 86},  {98, 87},  {101, 88}, {103, 89}, {107, 90}, {109, 91},
                             {111, 92}, {114, 93}, {119, 94}, {125, 95}, {130, 96}, {135, 97}, {137, 98}, {138, 99},
                             {140, 99}, {141, 99}, {5000, 99}};
    for (Pair const& p : compress)
        EXPECT_EQ(CompressStatForEngine(p.in), p.out) << p.in;
    const Pair grades[] = {{-1, 99},  {0, 100},  {39, 100}, {40, 101}, {49, 102}, {53, 103}, {57, 104},
                           {61, 105}, {65, 106}, {69, 107}, {73, 108}, {76, 109}, {79, 110}, {82, 111},
                           {85, 112}, {88, 113}, {90, 114}, {92, 115}, {94, 116}, {96, 117}, {97, 118},
                           {98, 119}, {99, 120}, {159, 120}, {160, 99}};
    for (Pair const& p : grades) {
        const std::int16_t values[3] = {0, static_cast<std::int16_t>(p.in), 0};
        EXPECT_EQ(GetStatGradeCode(values, 1), p.out) << p.in;
    }
    const Pair kinds[] = {{70000, 2},  {71000, 2}, {84000, 4},    {85000, 4},    {94000, 5},    {95000, 5},
                          {95100, 8},  {95200, 8}, {95300, 6},    {95400, 9},    {99999378, 9}, {70000302, 10},
                          {71000405, 10}, {1, -1}};
    for (Pair const& p : kinds)
        EXPECT_EQ(GetAccessoryKindOfItem(p.in), p.out) << p.in;
    const Pair slots[] = {{380100, 0},  {380200, 2},  {380300, 7},  {470500, 7}, {470510, 7},
                          {380400, 11}, {380410, 11}, {380500, 13}, {380510, 13}, {380600, -1}};
    for (Pair const& p : slots)
        EXPECT_EQ(GetAccessorySlotOfItem(p.in), p.out) << p.in;
    const Pair levels[] = {{0, 0}, {1, 2}, {2, 4}, {3, 7}, {4, 24}, {5, 47}, {6, 62}, {7, 77}, {8, 94}, {9, 127}, {10, -1}, {-1, -1}};
    for (Pair const& p : levels)
        EXPECT_EQ(GetExchangeLevelIndex(p.in), p.out) << p.in;
    EXPECT_EQ(W(GetExchangeLevelText(4)), u"레벨 11 ~ 40 선수로 교환");
    EXPECT_EQ(W(GetExchangeLevelText(10)), u"");
}

// The rules that read the static data: team totals and level, age, caps
// and the position fit.
TEST(RatingRules, RulesOverTheStaticData)
{
    EXPECT_EQ(GetTeamStatTotal(10, false), 0) << "no static data";
    EXPECT_EQ(ComputeTeamLevel(10), 1);
    EXPECT_EQ(GetPlayerAge(100), -1);

    TestWorld w;
    auto s = w.Make();
    OBTeam& team = s->m_teams.GetOrAdd(10);
    // Player 100 plays at 5, 101 at 32 (bench), 102 at 27.
    const std::pair<std::int32_t, std::int16_t> members[] = {{100, 5}, {101, 32}, {102, 27}};
    for (auto const& [id, code] : members) {
        OBPlayer& p = s->m_players.GetOrAdd(id);
        p.birthDate.wYear = static_cast<WORD>(1980 + (id - 100));
        OBPlayerVarAttrAndPosition& b = p.blocks.GetOrAdd(10);
        b.block = Flat(static_cast<std::int16_t>(id - 20)); // 80, 81, 82
        b.position = code;
        team.squad.Add(id);
    }
    EXPECT_EQ(GetTeamStatTotal(10, false), 23 * 80 + 23 * 82);
    EXPECT_EQ(GetTeamStatTotal(10, true), 23 * (80 * 85 / 100) + 23 * (82 * 85 / 100));
    EXPECT_EQ(GetTeamStatTotal(0, false), 0);
    EXPECT_EQ(GetTeamStatTotal(11, false), 0);
    EXPECT_EQ(ComputeTeamLevel(10), 1) << "(3036 - 10000) / 150 is below 1";
    EXPECT_EQ(ComputeTeamLevel(77), 1);
    // 1980 is 0xBC: 214 - 188 = 26.
    EXPECT_EQ(GetPlayerAge(100), 26);
    EXPECT_EQ(GetPlayerAge(102), 24);
    EXPECT_EQ(GetPlayerAge(999), -1);

    std::int16_t values[23];
    std::fill(std::begin(values), std::end(values), std::int16_t {99});
    EXPECT_TRUE(AreAllStatsAtCap(100, values));
    values[22] = 98;
    EXPECT_FALSE(AreAllStatsAtCap(100, values));

    EXPECT_DOUBLE_EQ(GetPositionFitFactor(5, 5), 1.0);
    const double fit = GetPositionFitFactor(0, 30);
    EXPECT_DOUBLE_EQ(fit, 1.0 - 0.02 * s->GetHorizonalDist(0, 30) - 0.06 * s->GetVerticalDist(0, 30));
}
