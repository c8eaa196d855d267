#include "client/bridge/lineup.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Lines: 0 goal, 1 defence (1-4), 2 midfield (5-8), 3 attack (9-10).
SLineupData Data()
{
    SLineupData d;
    d.line = [](int code) { return code == 0 ? 0 : code <= 4 ? 1 : code <= 8 ? 2 : code <= 10 ? 3 : -1; };
    d.fitness = [](int kind, int position) { return kind == 2 && position >= 5 ? 0.55 : 1.0; };
    return d;
}

SLineupPlayer Player(std::int32_t id, int main, int rating, int statSum = 0)
{
    SLineupPlayer p;
    p.id = id;
    p.basePlayerId = id;
    p.mainPosition = std::int16_t(main);
    p.kind = main == 0 ? 0 : 1;
    p.rating = rating;
    p.statSum = statSum;
    return p;
}

constexpr int kFormation[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::vector<SLineupPlayer> Squad()
{
    std::vector<SLineupPlayer> s;
    s.push_back(Player(1, 0, 60, 100));
    s.push_back(Player(2, 0, 70, 900)); // the better keeper
    for (int i = 0; i < 5; ++i) s.push_back(Player(10 + i, 1 + i % 4, 50 + i, 200 + i));
    for (int i = 0; i < 5; ++i) s.push_back(Player(20 + i, 5 + i % 4, 50 + i, 300 + i));
    for (int i = 0; i < 4; ++i) s.push_back(Player(30 + i, 9 + i % 2, 50 + i, 400 + i));
    return s;
}

} // namespace

TEST(Lineup, WhoMayTakeAPositionAndHowWell)
{
    SLineupPlayer keeper = Player(1, 0, 80), field = Player(2, 5, 80);
    EXPECT_TRUE(MayTakePosition(keeper, 0, false));
    EXPECT_FALSE(MayTakePosition(keeper, 5, false));
    EXPECT_FALSE(MayTakePosition(field, 0, false));
    EXPECT_TRUE(MayTakePosition(field, 5, false));
    for (int code : {kPositionLocked, kPositionTransfer}) {
        SLineupPlayer p = field;
        p.codes[0] = std::int16_t(code);
        EXPECT_FALSE(MayTakePosition(p, 5, false)) << code;
    }
    SLineupPlayer tired = field;
    tired.availableA = false;
    EXPECT_FALSE(MayTakePosition(tired, 5, false));
    EXPECT_TRUE(MayTakePosition(tired, 5, true)); // a room with a mode asks the second test only
    tired.availableB = false;
    EXPECT_FALSE(MayTakePosition(tired, 5, true));

    const SLineupData d = Data();
    EXPECT_DOUBLE_EQ(ScorePlayerForPosition(field, 5, d, false), 0.1 * (100.0 / 11.0) + 32.0);
    field.kind = 2;
    EXPECT_DOUBLE_EQ(ScorePlayerForPosition(field, 5, d, false), 0.1 * (100.0 * 0.55 / 11.0) + 32.0);
    EXPECT_EQ(ScorePlayerForPosition(field, 0, d, false), -1.0);
}

// A card scores as a player of the same kind and rating; the goalkeeper
// rule alone bars it.
TEST(Lineup, CardsScoreAsPlayersOfTheSameAttributes)
{
    const SLineupData d = Data();
    for (int kind : {0, 1, 2})
        for (int position : {0, 3, 5, 9}) {
            SLineupPlayer p = Player(7, kind == 0 ? 0 : 5, 64);
            p.kind = kind;
            EXPECT_DOUBLE_EQ(ScoreCardForPosition({kind, 64}, position, d), ScorePlayerForPosition(p, position, d, false))
                << "kind " << kind << " position " << position;
        }
    EXPECT_EQ(ScoreCardForPosition({0, 90}, 5, d), -1.0);
    EXPECT_EQ(ScoreCardForPosition({2, 90}, 0, d), -1.0);
    EXPECT_DOUBLE_EQ(ScoreCardForPosition({2, 50}, 6, d), 0.1 * (100.0 * 0.55 / 11.0) + 20.0);
}

TEST(Lineup, AutomaticAssignmentFillsElevenAndFive)
{
    const std::vector<SLineupPlayer> squad = Squad();
    SAutoAssignment a;
    ASSERT_TRUE(AutoAssignPositions(squad, kFormation, Data(), false, false, a));
    std::set<int> field;
    int subs = 0;
    for (auto const& [id, code] : a.codes) {
        if (code < kPositionSubstitute)
            EXPECT_TRUE(field.insert(code).second) << "position " << code << " twice";
        else
            ++subs;
    }
    EXPECT_EQ(field.size(), 11u);
    EXPECT_EQ(subs, 5);
    EXPECT_EQ(a.codes.at(2), 0); // the better keeper in goal
    EXPECT_EQ(a.codes.at(1), kPositionSubstitute);
    EXPECT_GT(a.total, 0.0);
    // The strongest of each line take the field; the rest by stat sum.
    EXPECT_EQ(a.codes.at(10), kPositionSubstitute);
    EXPECT_EQ(a.codes.count(30) + a.codes.count(31) + a.codes.count(32) + a.codes.count(33), 4u);

    // Locked or unavailable players are never chosen; without a keeper
    // there is no lineup.
    std::vector<SLineupPlayer> locked = squad;
    locked[1].codes[0] = kPositionLocked;
    ASSERT_TRUE(AutoAssignPositions(locked, kFormation, Data(), false, false, a));
    EXPECT_EQ(a.codes.count(2), 0u);
    EXPECT_EQ(a.codes.at(1), 0);
    locked[0].availableA = false;
    EXPECT_FALSE(AutoAssignPositions(locked, kFormation, Data(), false, false, a));
}

TEST(Lineup, UniquePlayersAndOpenPositions)
{
    std::vector<SLineupPlayer> squad = Squad();
    squad[3].basePlayerId = squad[2].basePlayerId; // two cards of one player
    SAutoAssignment a;
    ASSERT_TRUE(AutoAssignPositions(squad, kFormation, Data(), false, true, a));
    const bool both = a.codes.count(squad[2].id) && a.codes.at(squad[2].id) < kPositionSubstitute &&
                      a.codes.count(squad[3].id) && a.codes.at(squad[3].id) < kPositionSubstitute;
    EXPECT_FALSE(both);
    // Only two forwards' worth of attackers: an open attacking position
    // goes to the best field player still off the field.
    std::vector<SLineupPlayer> short_ = Squad();
    short_.erase(short_.end() - 3, short_.end());
    ASSERT_TRUE(AutoAssignPositions(short_, kFormation, Data(), false, false, a));
    int onField = 0;
    for (auto const& [id, code] : a.codes) onField += code < kPositionSubstitute;
    EXPECT_EQ(onField, 11);
}

TEST(Lineup, SetPieceTakers)
{
    std::vector<SLineupPlayer> players = {Player(1, 0, 0), Player(2, 5, 0), Player(3, 6, 0), Player(4, 7, 0)};
    for (auto& p : players) p.codes[0] = std::int16_t(p.mainPosition);
    players[1].stat22 = 9;
    players[2].stat9 = 7;
    players[3].stat9 = 7; // a tie: the earlier player
    players[3].stat14 = 3;
    players[0].statSum = 50;
    SLineupPlayer bench = Player(5, 8, 0);
    bench.codes[0] = kPositionSubstitute;
    bench.stat22 = bench.stat9 = bench.stat14 = bench.statSum = 99;
    players.push_back(bench);

    using Ids = std::vector<std::int32_t>;
    std::int32_t t[5] = {};
    PickSetPieceTakers(t, players);
    EXPECT_EQ(Ids(t, t + 5), (Ids {1, 4, 2, 3, 3}));
    // Ids already set stay; the fourth and fifth stand in for each other.
    std::int32_t u[5] = {11, 0, 13, 0, 15};
    PickSetPieceTakers(u, players);
    EXPECT_EQ(Ids(u, u + 5), (Ids {11, 4, 13, 15, 15}));
}

namespace {

SLineupData RepairData()
{
    SLineupData d = Data();
    d.formation = [](int id, int (&codes)[11]) {
        for (int i = 0; i < 11; ++i) codes[i] = kFormation[i];
        return id == 4;
    };
    return d;
}

void SetAllCodes(SLineupPlayer& p, int code)
{
    for (auto& c : p.codes) c = std::int16_t(code);
}

// Eleven on their positions, then `subs` substitutes and `reserves`
// reserves, all in every set.
std::vector<SLineupPlayer> Lineup(int subs, int reserves)
{
    std::vector<SLineupPlayer> s;
    for (int i = 0; i < 11; ++i) {
        s.push_back(Player(100 + i, i, 50));
        for (auto& c : s.back().codes) c = std::int16_t(i);
    }
    for (int i = 0; i < subs + reserves; ++i) {
        s.push_back(Player(200 + i, 1 + i % 10, 40));
        for (auto& c : s.back().codes) c = std::int16_t(i < subs ? kPositionSubstitute : kPositionReserve);
    }
    return s;
}

} // namespace

TEST(Lineup, RepairPutsKeepersBackAndKeepsFiveSubstitutes)
{
    // The keeper stands on position 5 and the player of 5 in goal: both
    // leave the field and come back where they belong; a sixth substitute
    // goes to reserve.
    std::vector<SLineupPlayer> s = Lineup(6, 0);
    s[0].codes[0] = 5;
    s[5].codes[0] = 0;
    std::int32_t takers[5] = {};
    ASSERT_EQ(RepairLineup(s, takers, 4, 0, RepairData(), false), 1);
    EXPECT_EQ(s[0].codes[0], 0);
    EXPECT_EQ(s[0].codes[3], 0); // the goalkeeper's position in every set
    EXPECT_EQ(s[5].codes[0], 5);
    int subs = 0;
    for (auto const& p : s) subs += p.codes[0] == kPositionSubstitute;
    EXPECT_EQ(subs, 5);
    EXPECT_EQ(s.back().codes[0], kPositionReserve);
    for (auto t : takers) EXPECT_NE(t, 0);

    // Four substitutes: the first available reserve becomes the fifth; an
    // unavailable substitute goes to reserve and loses its taker role.
    s = Lineup(4, 3);
    s[11].availableA = false;
    s[15].availableB = false;
    std::int32_t t2[5] = {s[11].id, 0, 0, 0, 0};
    ASSERT_EQ(RepairLineup(s, t2, 4, 0, RepairData(), false), 1);
    EXPECT_EQ(s[11].codes[0], kPositionReserve);
    EXPECT_EQ(s[15].codes[0], kPositionReserve); // unavailable: skipped
    EXPECT_EQ(s[16].codes[0], kPositionSubstitute);
    EXPECT_NE(t2[0], s[11].id);
    subs = 0;
    for (auto const& p : s) subs += p.codes[0] == kPositionSubstitute;
    EXPECT_EQ(subs, 5); // 12 to 14, then the available reserves 16 and 17
}

TEST(Lineup, RepairKeepsLockedAndTransferredAndNeedsItsFormation)
{
    std::vector<SLineupPlayer> s = Lineup(5, 0);
    for (auto& c : s[3].codes) c = kPositionLocked;        // a defender, locked
    s[12].codes[1] = kPositionTransfer;                     // transfer in set 1 only
    std::int32_t takers[5] = {};
    ASSERT_EQ(RepairLineup(s, takers, 4, 1, RepairData(), false), 1);
    for (auto c : s[3].codes) EXPECT_EQ(c, kPositionLocked);
    for (auto c : s[12].codes) EXPECT_EQ(c, kPositionTransfer); // set 1's code holds for all sets
    // Position 3 was open: the first bench defender of that line took it.
    int holders = 0;
    for (auto const& p : s) holders += p.codes[1] == 3;
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(RepairLineup(s, takers, 99, 0, RepairData(), false), 0);
    EXPECT_EQ(RepairLineup(s, takers, 4, 4, RepairData(), false), 0);
}

TEST(Lineup, RepairCarriesTheOtherSetsOver)
{
    // 103 stands off the formation in set 0: 200, the first bench defender,
    // takes position 3 there and 103's codes in the other sets with it.
    // (103 comes last in map order, so that he does not win his place back.)
    std::vector<SLineupPlayer> s = Lineup(5, 0);
    s.push_back(s[3]);
    s.erase(s.begin() + 3);
    s.back().codes[0] = 12;
    std::int32_t takers[5] = {};
    std::int32_t formations[4] = {4, 4, 4, 4};
    ASSERT_EQ(RepairLineup(s, takers, 4, 0, RepairData(), false, &formations), 1);
    ASSERT_EQ(s[10].id, 200);
    for (auto c : s[10].codes) EXPECT_EQ(c, 3) << "the newcomer";
    for (auto c : s.back().codes) EXPECT_EQ(c, kPositionSubstitute);
    EXPECT_EQ(formations[3], 4);

    // Position 7 of set 0 is open with nobody displaced (107 sits in
    // reserve, and a reserve code holds for every set): 107 comes back on
    // 7 in set 0 and, with nobody to take over from, on the open 7 of sets
    // 1 and 2; set 3's formation is unknown and its id becomes 0.
    s = Lineup(5, 0);
    for (auto& c : s[7].codes) c = kPositionReserve;
    s[7].codes[1] = s[7].codes[2] = 7;
    std::int32_t formations2[4] = {4, 4, 4, 99};
    ASSERT_EQ(RepairLineup(s, takers, 4, 0, RepairData(), false, &formations2), 1);
    SLineupPlayer const& newcomer = s[7];
    EXPECT_EQ(newcomer.codes[0], 7);
    EXPECT_EQ(newcomer.codes[1], 7);
    EXPECT_EQ(newcomer.codes[2], 7);
    EXPECT_EQ(newcomer.codes[3], kPositionReserve);
    EXPECT_EQ(formations2[3], 0);
    EXPECT_EQ(formations2[1], 4);
}

TEST(Lineup, CheckBeforeAMatch)
{
    // Sixteen in place: nothing changes but the takers.
    std::vector<SLineupPlayer> s = Lineup(5, 2);
    const std::vector<SLineupPlayer> before = s;
    std::int32_t takers[5] = {};
    EXPECT_EQ(CheckLineup(s, takers, 4, 0, RepairData(), false), 0);
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].codes[0], before[i].codes[0]);
    EXPECT_NE(takers[0], 0);

    // No keeper on the formation: the first available reserve keeper goes
    // in goal.
    s = Lineup(5, 0);
    SetAllCodes(s[0], kPositionReserve);
    SLineupPlayer spare = Player(300, 0, 10);
    SetAllCodes(spare, kPositionReserve);
    s.push_back(spare);
    EXPECT_EQ(CheckLineup(s, takers, 4, 0, RepairData(), false), 0);
    EXPECT_EQ(s[0].codes[0], 0);
    EXPECT_EQ(s.back().codes[0], kPositionReserve);

    // A field player in goal fails; so does an unknown formation.
    s = Lineup(5, 0);
    s[0].kind = 1;
    EXPECT_EQ(CheckLineup(s, takers, 4, 0, RepairData(), false), 1);
    EXPECT_EQ(CheckLineup(s, takers, 9, 0, RepairData(), false), 3);

    // Three substitutes only: the automatic assignment makes sixteen, or
    // reports 2 when the squad is too small.
    s = Lineup(3, 4);
    EXPECT_EQ(CheckLineup(s, takers, 4, 0, RepairData(), false), 0);
    int lineup = 0;
    for (auto const& p : s) lineup += p.codes[0] <= kPositionSubstitute;
    EXPECT_EQ(lineup, 16);
    s = Lineup(3, 0);
    EXPECT_EQ(CheckLineup(s, takers, 4, 0, RepairData(), false), 2);
}

TEST(Lineup, AutomaticArrangement)
{
    std::vector<SLineupPlayer> s = Squad();
    std::int32_t takers[5] = {1, 0, 0, 0, 0}; // the second keeper, who will sit
    ASSERT_TRUE(AutoArrangeTeam(s, takers, 4, 2, 17, RepairData(), false));
    EXPECT_EQ(s[1].codes[0], 0); // the better keeper, in every set
    EXPECT_EQ(s[1].codes[3], 0);
    EXPECT_EQ(s[0].codes[0], kPositionSubstitute);
    int field = 0;
    for (auto const& p : s) field += p.codes[2] < kPositionSubstitute;
    EXPECT_EQ(field, 11);
    EXPECT_NE(takers[0], 1);
    EXPECT_NE(takers[0], 0);
    // The formation id must be one of the data's; sixteen are needed.
    EXPECT_FALSE(AutoArrangeTeam(s, takers, 4, 2, 3, RepairData(), false));
    std::vector<SLineupPlayer> few(s.begin(), s.begin() + 12);
    EXPECT_FALSE(AutoArrangeTeam(few, takers, 4, 2, 17, RepairData(), false));
}
