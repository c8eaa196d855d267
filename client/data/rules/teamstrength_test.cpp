// Team strength of a line-up through its three entry points: stat blocks
// with the codes beside them, blocks carrying their own code, and squad
// records at their tactic set 0 code. All three must give the same figures.
#include "client/data/rules/squadplayer.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starters at these codes; each plays at his natural position unless a case
// moves him.
constexpr std::int16_t kStarterCodes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};

struct SBench {
    std::uint32_t value32;
    std::int16_t value16;
};

struct SCase {
    const char* name;
    std::uint32_t value32;    // every starter's 32-bit value ...
    int stars;                // ... except this many, who carry 9501
    std::int16_t value16;     // every starter's 16-bit value
    std::vector<SBench> bench; // players at code 32
    int movedNatural;         // natural code of the player at code 3, -1 to keep 3
    float power;
    int defence, midfield, attack;
};

// Figures by hand: P1 = S / 100 / 11 x 0.8 (+ S' / 100 / B x 0.2),
// P2 = V / 11 x 0.8 (+ V' / B x 0.2), power = 0.4 P1 + 0.5 P2 + F / 11 x 10
// + bonus. Flat attributes of 65 (defence), 70 (midfield) and 75 (attack)
// rate at those values in every position's weights.
const SCase kCases[] = {
    // 9 x 9000 + 2 x 9501 = 100002: 29.09 + 24 + 10.
    {"two stars earn no bonus", 9000, 2, 60, {}, -1, 63, 65, 70, 75},
    // 100503: 29.24 + 24 + 10 + 5.
    {"three stars earn 5", 9000, 3, 60, {}, -1, 68, 65, 70, 75},
    // 101004: 29.38 + 24 + 10 + 5.
    {"four stars earn 5", 9000, 4, 60, {}, -1, 68, 65, 70, 75},
    // 101505: 29.53 + 24 + 10 + 10.
    {"five stars earn 10", 9000, 5, 60, {}, -1, 73, 65, 70, 75},
    // 102006: 29.67 + 24 + 10 + 10.
    {"six stars earn 10", 9000, 6, 60, {}, -1, 73, 65, 70, 75},
    // 102507: 29.82 + 24 + 10 + 15.
    {"seven stars earn 15", 9000, 7, 60, {}, -1, 78, 65, 70, 75},
    // 104500: 30.4 + 24 + 10; 9500 itself is no star.
    {"9500 is not above 9500", 9500, 0, 60, {}, -1, 64, 65, 70, 75},
    // 99000: 28.8 + 24 + 10; bench 30000 / 100 / 2 x 0.2 = 30 on P1 and
    // 75 x 0.2 = 15 on P2: 0.4 x 102 + 0.5 x 63 + 10. Bench players above
    // 9500 are no stars.
    {"bench counts a fifth", 9000, 0, 60, {{20000, 100}, {10000, 50}}, -1, 82, 65, 70, 75},
    {"no bench", 9000, 0, 60, {}, -1, 62, 65, 70, 75},
    // Eleven stars of 10000: 32 + 0.4 x value16 + 10 + 15.
    {"computes to 100.2, shown as 99", 10000, 0, 108, {}, -1, 99, 65, 70, 75},
    {"computes to 99", 10000, 0, 105, {}, -1, 99, 65, 70, 75},
    {"computes to 98", 10000, 0, 103, {}, -1, 98, 65, 70, 75},
};

struct SLineUp {
    std::vector<PlayerStatBlock> blocks;
    std::vector<std::int16_t> codes;
};

SLineUp Build(SCase const& c)
{
    SLineUp l;
    auto add = [&l](std::int16_t code, std::uint16_t natural, std::uint32_t v32, std::int16_t v16) {
        PlayerStatBlock b;
        const int line = GetPositidaZuri(natural);
        for (std::int16_t& a : b.attr)
            a = static_cast<std::int16_t>(line == 1 ? 65 : line == 2 ? 70 : 75);
        b.preferredPosition = natural;
        b.extra[1] = v16;
        b.extra[2] = static_cast<std::int16_t>(v32 & 0xFFFF);
        b.extra[3] = static_cast<std::int16_t>(v32 >> 16);
        l.blocks.push_back(b);
        l.codes.push_back(code);
    };
    for (int i = 0; i < 11; ++i) {
        const std::int16_t code = kStarterCodes[i];
        const int natural = code == 3 && c.movedNatural >= 0 ? c.movedNatural : code;
        add(code, static_cast<std::uint16_t>(natural), i < c.stars ? 9501 : c.value32, c.value16);
    }
    for (SBench const& b : c.bench)
        add(32, 15, b.value32, b.value16);
    return l;
}

// The three entry points over one line-up.
std::vector<STeamStrength> AllEntryPoints(SLineUp const& l)
{
    const int n = static_cast<int>(l.blocks.size());
    std::vector<const PlayerStatBlock*> blocks;
    std::vector<OBPlayerVarAttrAndPosition> own(l.blocks.size());
    std::vector<const OBPlayerVarAttrAndPosition*> ownPtrs;
    std::vector<OBMMPlayer> squad(l.blocks.size());
    std::vector<const OBMMPlayer*> squadPtrs;
    for (int i = 0; i < n; ++i) {
        blocks.push_back(&l.blocks[i]);
        own[i].block = l.blocks[i];
        own[i].position = l.codes[i];
        ownPtrs.push_back(&own[i]);
        squad[i].baseStats = l.blocks[i];
        // Only tactic set 0 counts; the other sets hold something else.
        squad[i].positions[0] = static_cast<std::uint16_t>(l.codes[i]);
        squad[i].positions[1] = 33;
        squad[i].positions[2] = 0;
        squad[i].bonusStats.extra[1] = 500;
        squadPtrs.push_back(&squad[i]);
    }
    return {ComputeTeamStrength(blocks.data(), l.codes.data(), n), ComputeTeamStrength(ownPtrs.data(), n),
            ComputeTeamStrength(squadPtrs.data(), n)};
}

const char* const kEntryNames[3] = {"codes beside the blocks", "code in the block", "squad records"};

} // namespace

TEST(TeamStrength, EveryEntryPointGivesTheSameFigures)
{
    TestWorld w;
    auto data = w.Make();
    data->BuildPositionGrid();
    for (SCase const& c : kCases) {
        const std::vector<STeamStrength> got = AllEntryPoints(Build(c));
        for (int e = 0; e < 3; ++e) {
            SCOPED_TRACE(std::string(c.name) + " / " + kEntryNames[e]);
            EXPECT_EQ(got[e].power, c.power);
            EXPECT_EQ(got[e].defence, c.defence);
            EXPECT_EQ(got[e].midfield, c.midfield);
            EXPECT_EQ(got[e].attack, c.attack);
            EXPECT_FLOAT_EQ(got[e].mean, (c.defence + c.midfield + c.attack) / 3.0f);
        }
    }
}

TEST(TeamStrength, AMisplacedPlayerLosesFitAlikeEverywhere)
{
    TestWorld w;
    auto data = w.Make();
    data->BuildPositionGrid();
    SCase c = kCases[6]; // 64.4 with everyone in place
    c.movedNatural = 30;  // a striker played at right back
    // The grid puts 3 and 30 two columns and seven rows apart: fit
    // 1 - 0.04 - 0.42 = 0.54, so 30.4 + 24 + 10.54 / 11 x 10 = 63.98.
    ASSERT_EQ(data->GetHorizonalDist(3, 30), 2);
    ASSERT_EQ(data->GetVerticalDist(3, 30), 7);
    const float expected = 63;
    const std::vector<STeamStrength> got = AllEntryPoints(Build(c));
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(kEntryNames[e]);
        EXPECT_EQ(got[e].power, expected);
        // His rating follows his natural position: the striker's weights
        // over his flat 75 enter the defence average with three 65s.
        EXPECT_EQ(got[e].defence, (75 + 3 * 65) / 4);
    }
}
