// The World Cup single-player season: the team list's sorting and texts,
// the star-point rule, the group rows and matches, the bracket records,
// the start request's body, and the lobby's start command on the sample
// layouts.
#include "client/screens/worldcup/worldcuppve.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/handlertexts.h"
#include "client/net/packet.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/worldcup/modeteammgmt.h"
#include "client/data/rules/squadplayer.h"
#include "client/screens/worldcup/worldcup_test_support.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/ui/controls/comboctrl.h"
#include "tools/testserver/worldcup/worldcuppveroad.h"

#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

#include "client/screens/shop/repurchase.h"
#include "client/data/managers/session.h"
#include "tools/testserver/core/careerbodies.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>

namespace {

// The year is fixed and the remaining fields stay zero, because the notice rule these dates feed
// compares month and day alone. Date(12, 17) therefore matches any other 17 December, whatever its
// hour.
SYSTEMTIME Date(int m, int d)
{
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

// Name and country keep their defaults, so two items built here differ in id and strength alone.
// The counted reference matters to the sorter: Apply dereferences its elements and moves handles,
// not the items themselves.
ZRef<SWorldCupPveTeamItem> Team(std::uint32_t id, std::int32_t strength)
{
    ZRef<SWorldCupPveTeamItem> t = new SWorldCupPveTeamItem();
    t->teamId = id;
    t->strength = strength;
    return t;
}

// Turns an order into one comparable string, with a semicolon after each id, the last one
// included: ids 2, 3 give "2;3;". An empty list gives an empty string.
std::string Ids(std::vector<ZRef<SWorldCupPveTeamItem>> const& v)
{
    std::string s;
    for (auto const& t : v)
        s += std::to_string(t->teamId) + ";";
    return s;
}

// A season data set without the packs' team table.
CWorldCupTeamData& Data()
{
    // One object serves the whole test process, so whatever a test stores here is still present in
    // the next one. The reward pointer is set again on each call, which ties the data to the same
    // status record that the fixture saves and edits.
    static CWorldCupTeamData data(u"");
    data.m_reward = CWorldCupRewardInfo::GetInstance();
    return data;
}

// Goals come last, scored before conceded. Points and goal difference are not stored here; the
// code under test derives them, so 1 win, 1 draw and goals 3 to 2 must come out as 4 points and a
// difference of 1.
OBMMTeamStats Stats(std::int32_t team, int w, int d, int l, int gf, int ga)
{
    OBMMTeamStats s;
    s.teamId = team;
    s.wins = w;
    s.draws = d;
    s.losses = l;
    s.goalsFor = gf;
    s.goalsAgainst = ga;
    return s;
}

// Both scores default to -1, the mark of a match without a result. A score text needs both to be 0
// or more, so giving just one of them still leaves the match unplayed for the views.
OBMatchEntry Entry(std::int32_t a, std::int32_t b, std::int16_t ga = -1, std::int16_t gb = -1)
{
    OBMatchEntry e;
    e.home = a;
    e.away = b;
    e.homeGoals = ga;
    e.awayGoals = gb;
    return e;
}

// Protects the process-wide state these tests edit: the status record is copied before each test
// and written back after it, and the schedule and standings are emptied at both ends. Groups,
// squad and the user's side in Data() are not covered, so a test that fills those must clear them
// itself.
class worldcuppve_Data : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = CWorldCupRewardInfo::GetInstance()->m_status;
        // Emptied on the way in as well as out, since GetOrAdd would otherwise hand a test an
        // entry that already holds teams or days, and every count below would be off.
        Data().m_pveSchedule.RemoveAll();
        Data().m_pveStandings.RemoveAll();
    }
    void TearDown() override
    {
        CWorldCupRewardInfo::GetInstance()->m_status = saved;
        Data().m_pveSchedule.RemoveAll();
        Data().m_pveStandings.RemoveAll();
    }
    CWorldCupRewardInfo::SStatus& Status() { return CWorldCupRewardInfo::GetInstance()->m_status; }
    CWorldCupRewardInfo::SStatus saved;
};

} // namespace

// First comparator: descending, the later of equal keys first; the second:
// ascending, equal keys in their order. Each continent change toggles.
TEST(worldcuppve_Teams, TheStrengthSortTogglesBetweenItsTwoComparators)
{
    // Kept const and copied before each Apply, because Apply reorders the vector it is given and
    // the outcome for equal keys depends on the order it starts from.
    const std::vector<ZRef<SWorldCupPveTeamItem>> start = {Team(1, 5), Team(2, 9), Team(3, 5), Team(4, 1)};
    CWorldCupPveTeamSorter sorter;
    sorter.Toggle(6);
    std::vector<ZRef<SWorldCupPveTeamItem>> v = start;
    // Insertion step by step: team 1 (5) is placed, 2 (9) goes before it, 3 (5) goes in front of
    // the equal 1, and 4 (1) goes to the end, giving 2, 3, 1, 4.
    sorter.Apply(v);
    EXPECT_EQ(Ids(v), "2;3;1;4;") << "strongest first, of the two 5s the later first";
    EXPECT_EQ(sorter.Comparators(), std::vector<int>({6}));
    sorter.Toggle(6);
    // The fresh start is essential. The ascending comparator keeps equal keys in their incoming
    // order, so sorting the previous result again would give 4, 3, 1, 2 instead of 4, 1, 3, 2.
    v = start;
    sorter.Apply(v);
    EXPECT_EQ(Ids(v), "4;1;3;2;") << "weakest first, the two 5s in their order";
    // The second comparator of a column is coded as -(column + 1), so column 6 reads -7. The extra
    // one keeps column 0 distinguishable, as plain negation would leave it 0 in both directions.
    EXPECT_EQ(sorter.Comparators(), std::vector<int>({-7}));
    // A third toggle goes back to the first comparator rather than removing the column, so a
    // column once sorted stays in the list and the directions simply alternate.
    sorter.Toggle(6);
    EXPECT_EQ(sorter.Comparators(), std::vector<int>({6}));
}

TEST(worldcuppve_Teams, ANameKeyOrdersEmptyNamesBelowNamedOnes)
{
    // All strengths are 0, so the names alone can decide the order. The middle item keeps its
    // empty name and must move to the front.
    std::vector<ZRef<SWorldCupPveTeamItem>> v = {Team(1, 0), Team(2, 0), Team(3, 0)};
    v[0]->name = ZXStringW(u"나");
    v[2]->name = ZXStringW(u"가");
    CWorldCupPveTeamSorter sorter;
    // The first toggle installs the descending comparator for the name column and the second
    // replaces it with the ascending one. One call alone would list 나 first and the empty name
    // last.
    sorter.Toggle(4);
    sorter.Toggle(4);
    sorter.Apply(v);
    EXPECT_EQ(Ids(v), "2;3;1;") << "ascending: the empty name, then 가, 나";
}

TEST(worldcuppve_Teams, StrengthFrom14000IsRedAndEveryMatchCostsFour)
{
    // The pair 13999 and 14000 pins the limit as inclusive: the value equal to
    // kWorldCupPveStrongTeam already takes the red markup, one below it stays plain digits.
    EXPECT_EQ(WorldCupPveStrengthText(13999), u"13999");
    EXPECT_EQ(WorldCupPveStrengthText(14000), u"<font color='red'>14000</font>");
    EXPECT_EQ(kWorldCupPveMatchCost, 4);
}

TEST(worldcuppve_Teams, PreviousAndNextWrapOverThePlayers)
{
    // Position 0 of 14 stepping back gives 13, and 13 stepping on gives 0. With no players the
    // answer is -1, not 0, so a caller must check for it before indexing the player list.
    struct Case {
        int current, count;
        bool next;
        int want;
    } const cases[] = {{0, 14, false, 13}, {13, 14, true, 0}, {3, 14, true, 4}, {3, 14, false, 2}, {0, 0, true, -1}};
    for (Case const& c : cases)
        EXPECT_EQ(WorldCupPveStep(c.current, c.count, c.next), c.want) << c.current << " of " << c.count;
}

TEST(worldcuppve_Stars, TheNoticeIsSkippedOnlyWithEightPointsConfirmedToday)
{
    // Each refused case breaks one condition at a time: 7 points with today's date, yesterday's
    // date, and the same day number a month earlier with plenty of points. The zeroed date stands
    // for a notice not yet confirmed; it equals no real month or day, so the notice is shown.
    struct Case {
        int available;
        SYSTEMTIME noticed;
        bool needed;
    } const cases[] = {
        {8, Date(12, 17), false},  {7, Date(12, 17), true}, {8, Date(12, 16), true},
        {20, Date(11, 17), true}, {8, SYSTEMTIME {}, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(WorldCupPveNoticeNeeded(c.available, c.noticed, Date(12, 17)), c.needed)
            << c.available << " on " << c.noticed.wMonth << "/" << c.noticed.wDay;
}

TEST_F(worldcuppve_Data, EqualPlacesListTheUsersSideFirst)
{
    // Standings are keyed by group, then by team id. Teams 12 and 13 get identical figures on
    // purpose, so points, difference and goals scored all fail to separate them and the own-side
    // rule has to decide.
    auto& g = Data().m_pveStandings.GetOrAdd(0);
    g.GetOrAdd(11) = Stats(11, 2, 0, 0, 4, 0);
    g.GetOrAdd(12) = Stats(12, 1, 1, 0, 3, 2);
    g.GetOrAdd(13) = Stats(13, 1, 1, 0, 3, 2);
    g.GetOrAdd(14) = Stats(14, 0, 0, 2, 0, 6);
    // Run once for each of the tied teams. With a single choice the expected order might simply be
    // the order of the ids; swapping the own side shows that it really leads the tie.
    for (std::int32_t own : {12, 13}) {
        std::vector<SCupRecordLeagueItem> rows;
        ASSERT_TRUE(CollectWorldCupPveGroupRows(Data(), 0, own, rows));
        ASSERT_EQ(rows.size(), 4u);
        const std::int32_t other = own == 12 ? 13 : 12;
        // The place column counts rows, so the tied teams read 2 and 3 here, although the rank
        // query below gives both of them 2. Team 14 shows the sign of the last value: 0 scored and
        // 6 conceded give -6.
        const std::int32_t want[4][7] = {{11, 1, 2, 0, 0, 6, 4},
                                         {own, 2, 1, 1, 0, 4, 1},
                                         {other, 3, 1, 1, 0, 4, 1},
                                         {14, 4, 0, 0, 2, 0, -6}};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 7; ++k)
                EXPECT_EQ(rows[static_cast<std::size_t>(i)].values[k], want[i][k]) << "own " << own << " row " << i << " value " << k;
    }
    EXPECT_EQ(Data().GetWorldCupPveGroupRank(0, 12), 2);
    EXPECT_EQ(Data().GetWorldCupPveGroupRank(0, 13), 2) << "level on points, difference and goals";
}

// The group places against scipy's rankdata(method='min') over (points,
// goal difference, goals for), and the rows in those places with the
// user's side first among equals, over seeded tables rich in ties.
TEST_F(worldcuppve_Data, GroupPlacesAgreeWithScipysMinimumRanks)
{
    // A fixed seed makes all 300 tables the same on each run, so a mismatch printed by the script
    // can be reproduced.
    std::mt19937 draw(84043);
    // Takes the remainder of the raw engine output, whose sequence the C++ standard fixes. The
    // standard distributions may map the same engine differently from one library to another. The
    // argument must be above 0; pick(3) yields 0, 1 or 2.
    auto pick = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    std::string cases;
    for (int c = 0; c < 300; ++c) {
        Data().m_pveStandings.RemoveAll();
        auto& g = Data().m_pveStandings.GetOrAdd(1);
        for (std::int32_t t = 84601; t <= 84604; ++t) {
            // The narrow ranges, 0 to 2 for results and 0 to 3 for goals, are what make ties
            // frequent. Separate declarators are evaluated from left to right, so the draw order
            // is fixed, which it would not be if the calls stood as arguments of Stats.
            const int w = pick(3), d = pick(3), l = pick(3), gf = pick(4), ga = pick(4);
            g.GetOrAdd(t) = Stats(t, w, d, l, gf, ga);
        }
        // One entry per team: id, wins, draws, goals for, goals against and the rank under test,
        // closed by a comma. Losses are left out because the reference ranking does not use them.
        // The script unpacks these fields by position, so order and count must change on both
        // sides together.
        std::string teams;
        for (auto const& e : g)
            teams += std::to_string(e.key) + " " + std::to_string(e.value.wins) + " " + std::to_string(e.value.draws) +
                     " " + std::to_string(e.value.goalsFor) + " " + std::to_string(e.value.goalsAgainst) + " " +
                     std::to_string(Data().GetWorldCupPveGroupRank(1, e.key)) + ",";
        // Any of the four teams may be the own side, so over the run it falls both inside ties,
        // where it must be moved up, and outside them, where it must not jump a better place.
        const std::int32_t own = 84601 + pick(4);
        std::vector<SCupRecordLeagueItem> rows;
        ASSERT_TRUE(CollectWorldCupPveGroupRows(Data(), 1, own, rows));
        ASSERT_EQ(rows.size(), 4u);
        std::string order;
        for (SCupRecordLeagueItem const& r : rows)
            order += std::to_string(r.values[0]) + " ";
        // A case reads own|teams|order and ends with a semicolon; the script drops the empty piece
        // after the last one. The text holds digits, minus signs, spaces and these separators, so
        // it fits unescaped inside the script's single-quoted literal.
        cases += std::to_string(own) + "|" + teams + "|" + order + ";";
    }
    // The script packs the three criteria into one number whose parts cannot overlap here: 2 wins,
    // 1 draw and goals 3 to 1 give 7502003. It is negated because rankdata gives rank 1 to the
    // smallest value. With method 'min', two teams tied for second both get 2 and the next gets 4.
    // The rows must then follow these places without a step back, and the first team listed at the
    // own side's place must be the own side.
    const std::string script =
        "from scipy.stats import rankdata\n"
        "bad = 0\n"
        "for case in '" + cases + "'.split(';')[:-1]:\n"
        "    own, teams, order = case.split('|')\n"
        "    rows = [list(map(int, t.split())) for t in teams.split(',')[:-1]]\n"
        "    key = [-((3 * w + d) * 1000000 + (gf - ga + 500) * 1000 + gf) for _, w, d, gf, ga, _ in rows]\n"
        "    ref = {r[0]: int(k) for r, k in zip(rows, rankdata(key, method='min'))}\n"
        "    if any(ref[r[0]] != r[5] for r in rows):\n"
        "        bad += 1; print('rank', case); continue\n"
        "    seq = [int(t) for t in order.split()]\n"
        "    places = [ref[t] for t in seq]\n"
        "    first = {}\n"
        "    for t in seq:\n"
        "        first.setdefault(ref[t], t)\n"
        "    if places != sorted(places) or first[ref[int(own)]] != int(own):\n"
        "        bad += 1; print('order', case)\n"
        "print('bad', bad)\n";
    const std::filesystem::path file = UniqueTempPath("ob2_wcpve_ranks", ".py");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file. A named stream would still be open when Python starts, and the script might be read
    // incomplete.
    std::ofstream(file) << script;
    int status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 " + file.string(), &status);
    // Removed before the assertion on the exit status, because a failing ASSERT leaves the test at
    // once and the file would remain.
    std::filesystem::remove(file);
    // A Python error, a missing scipy among them, ends with a non-zero status and fails here with
    // the output as its message. The next check can then blame a mismatch on the ranks alone.
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "bad 0\n");
}

TEST_F(worldcuppve_Data, BeforeTheFirstMatchTheUsersSideLeadsAndAMissingGroupKeepsTheRows)
{
    // With all figures zero the four teams share one rank, so the own side 23 moves ahead of 21
    // and 22. The places still read 1 to 4, since they follow the row.
    auto& g = Data().m_pveStandings.GetOrAdd(3);
    for (std::int32_t t : {21, 22, 23, 24})
        g.GetOrAdd(t) = Stats(t, 0, 0, 0, 0, 0);
    std::vector<SCupRecordLeagueItem> rows;
    ASSERT_TRUE(CollectWorldCupPveGroupRows(Data(), 3, 23, rows));
    EXPECT_EQ(rows[0].values[0], 23);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].values[1], i + 1);
    // Reuses the filled vector on purpose: a group without a table returns false and must leave
    // the output untouched, so that a view can ignore the failure and keep what it shows.
    EXPECT_FALSE(CollectWorldCupPveGroupRows(Data(), 5, 23, rows));
    EXPECT_EQ(rows.size(), 4u) << "the previous rows stay";
}

TEST_F(worldcuppve_Data, GroupMatchesDayByDayWithinSixItems)
{
    // The schedule is keyed by stage, then by group, and holds one entry per day. Stage 0 is the
    // group stage, so this fills the days of group 1.
    ZArray<OBDayMatchInfo>& days = Data().m_pveSchedule.GetOrAdd(0).GetOrAdd(1);
    // Four days of three matches exceed the three days of two that fit into the items. A missing
    // limit would write past the array or shift later days into wrong places.
    for (int d = 0; d < 4; ++d) {
        OBDayMatchInfo day;
        // The first day ends 2 to 0; later days carry -1 and 3. The half-filled score checks that
        // both numbers must be 0 or more, not just one of them.
        day.matches.Add(Entry(31 + d, 41, d == 0 ? 2 : -1, d == 0 ? 0 : 3));
        day.matches.Add(Entry(51, 61 + d, 0, 0));
        day.matches.Add(Entry(71, 81));
        days.Add(day);
    }
    SWorldCupPveGroupMatch items[kWorldCupPveGroupMatchItems];
    ASSERT_TRUE(CollectWorldCupPveGroupMatches(Data(), 1, items));
    EXPECT_EQ(items[0].team1, 31);
    EXPECT_EQ(items[0].result, u"2 : 0");
    EXPECT_EQ(items[1].result, u"0 : 0");
    EXPECT_EQ(items[2].team1, 32);
    EXPECT_EQ(items[2].result, u"") << "one negative score: no result";
    EXPECT_EQ(items[2].day, 1);
    // Item 2d + m with day 2 and match 1 is index 5, and that match was built with 61 + 2 as its
    // second team. Compacting or shifting the items would put another id here.
    EXPECT_EQ(items[5].team2, 63) << "the third day's second match; the fourth day and third matches left out";
    EXPECT_FALSE(CollectWorldCupPveGroupMatches(Data(), 2, items));
}

TEST_F(worldcuppve_Data, OnlyTheCurrentMatchOfTheGroupStageIsMarked)
{
    SWorldCupPveGroupMatch m;
    m.team1 = 7;
    m.team2 = 8;
    m.day = 1;
    // The first two cases accept the user as either side of the match. The others change one thing
    // each: an earlier day, a later day, a side not playing, and the right day and side in a
    // knock-out stage, where the group list must mark nothing.
    struct Case {
        std::int32_t team, round, day;
        bool marked;
    } const cases[] = {{7, 0, 1, true}, {8, 0, 1, true}, {7, 0, 0, false}, {7, 0, 2, false}, {9, 0, 1, false},
                       {7, 1, 1, false}};
    for (Case const& c : cases) {
        Status().pveTeam = c.team;
        Status().pveRound = c.round;
        Status().pveDay = c.day;
        EXPECT_EQ(IsWorldCupPveNextMatch(Status(), m), c.marked) << c.team << " " << c.round << " " << c.day;
    }
}

TEST_F(worldcuppve_Data, TheBracketListsNoStageBeyondTheCurrentOne)
{
    // Indexed by stage, so the entry at 0 is a filler that the loop from 1 does not reach. The
    // rest halves from 8 ties down to the one final.
    const int ties[] = {0, 8, 4, 2, 1};
    for (int stage = 1; stage <= 4; ++stage)
        for (int tie = 0; tie < ties[stage]; ++tie) {
            OBDayMatchInfo day;
            // Team ids encode their origin, 100 times the stage plus the tie, so a row can be
            // traced back to its source. Tie 1 of each stage gets 0 to 0, a real result that must
            // not be taken for an unplayed match. The second match, 1 against 2, must not show up
            // in the bracket.
            day.matches.Add(Entry(100 * stage + tie, 100 * stage + tie + 50, tie == 1 ? 0 : -1, tie == 1 ? 0 : -1));
            day.matches.Add(Entry(1, 2));
            Data().m_pveSchedule.GetOrAdd(stage).GetOrAdd(tie).Add(day);
        }
    // All four stages are filled, yet stage 2 must cut the list after 8 + 4 = 12 rows. Row 5 is
    // then tie 5 of stage 1 with an extra value of 5 mod 4 = 1, and row 11 is tie 3 of stage 2.
    Status().pveRound = 2;
    const std::vector<SWorldCupPveTournamentData> rows = CollectWorldCupPveBracket(Data());
    ASSERT_EQ(rows.size(), 12u) << "the last sixteen and the quarter-finals";
    EXPECT_EQ(rows[0].round, 1);
    EXPECT_EQ(rows[5].team1, 105u);
    EXPECT_EQ(rows[5].extra, 1u) << "the tie mod 4";
    EXPECT_EQ(rows[11].round, 2);
    EXPECT_EQ(rows[11].matchIndex, 3);
    EXPECT_EQ(WorldCupPveBracketScoreText(rows[1]), u"0 : 0");
    // The expected text is built from the same round name the code uses, so the test does not
    // depend on its wording. Tie index 0 is shown as 1, since the display counts from one.
    const std::u16string round(CupRoundName(1).c_str(), static_cast<std::size_t>(CupRoundName(1).GetLength()));
    EXPECT_EQ(WorldCupPveBracketScoreText(rows[0]), round + u" 1경기");
    // During the group stage no knock-out stage has been reached, so the bracket is empty even
    // though the schedule already holds its ties.
    Status().pveRound = 0;
    EXPECT_TRUE(CollectWorldCupPveBracket(Data()).empty());
}

TEST_F(worldcuppve_Data, TheStartRequestCarriesTheSideItsGroupAndTheThirtyTwoIds)
{
    CWorldCupTeamData& d = Data();
    // The shared data's groups are not emptied by the fixture. Without this, Add would append to
    // groups left by another test and a group could hold more than four teams.
    d.m_pveGroups.RemoveAll();
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 4; ++k) {
            SWorldcupTeam t;
            // Ids carry group and slot: group 5, slot 2 is 1052. In the request it must be number
            // 4 * 5 + 2 = 22, and the last one, group 7, slot 3, is 1073 at index 31.
            t.teamId = 1000 + 10 * g + k;
            d.m_pveGroups.GetOrAdd(g).Add(t);
        }
    d.m_userTeam = 1052;
    d.m_userGroup = 5;
    CSendPacket p(kWorldCupPveStartRequest);
    WriteWorldCupPveStart(d, p);
    // Reading the packet back yields its 16-bit type first. That has to be consumed before the
    // rest can be treated as the body.
    CInPacket in(p);
    EXPECT_EQ(in.ReadU16(), kWorldCupPveStartRequest);
    ob2test::Bytes body;
    while (in.GetRemaining() > 0)
        body.push_back(in.ReadU8());
    ob2test::WorldCupPveStart start;
    // The body is decoded by the test server's own reader rather than by offsets written here, so
    // the client's writer and that reader have to change together.
    ASSERT_TRUE(ob2test::ReadWorldCupPveStart(body, start));
    EXPECT_EQ(start.team, 1052u);
    EXPECT_EQ(start.group, 5u);
    EXPECT_EQ(start.ids[0], 1000u);
    EXPECT_EQ(start.ids[22], 1052u);
    EXPECT_EQ(start.ids[31], 1073u);
}

// ---- the lobby's start command on the sample layouts
class worldcuppve_Screens : public LobbySuite {
protected:
    // Sets up the one situation in which Start goes through: 8 points, the notice confirmed on the
    // server's own date, no bonus, and a stage 0 match of side 7 on the first day of group 2. The
    // status below names the same side, group, stage and day. Each test then changes just what it
    // examines.
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        status = CWorldCupRewardInfo::GetInstance()->m_status;
        // Saved as copies, since tests and screens change the live objects; TearDown writes these
        // back.
        pvp = WorldCupPvpState();
        SetWorldCupPcRoomBonusSource([] { return 0; });
        host.server = Date(12, 17);
        host.stars = 8;
        CWorldCupUserManager().SetNoticeDate(Date(12, 17));
        CWorldCupTeamData::GetInstance()->m_pveSchedule.RemoveAll();
        OBDayMatchInfo day;
        day.matches.Add(Entry(7, 8));
        CWorldCupTeamData::GetInstance()->m_pveSchedule.GetOrAdd(0).GetOrAdd(2).Add(day);
        CWorldCupRewardInfo::SStatus& s = CWorldCupRewardInfo::GetInstance()->m_status;
        s.pveTeam = 7;
        s.pveGroup = 2;
        s.pveRound = 0;
        s.pveDay = 0;
    }
    void TearDown() override
    {
        SetWorldCupPcRoomBonusSource(nullptr);
        WorldCupPvpState() = pvp;
        CWorldCupRewardInfo::GetInstance()->m_status = status;
        CWorldCupTeamData::GetInstance()->m_pveSchedule.RemoveAll();
        WorldCupModeFlags() = {};
        store.reset();
        LobbySuite::TearDown();
    }
    // Uses EXPECT instead of ASSERT because a fatal assertion cannot be used in a function that
    // returns a value. The opening step is called by hand after Create, and each test closes the
    // pane it gets.
    ZRef<CWorldCupPvELobbyPane> Lobby()
    {
        ZRef<CWorldCupPvELobbyPane> p = new CWorldCupPvELobbyPane();
        EXPECT_TRUE(p->Create(0));
        p->OnInitialUpdate();
        return p;
    }
    std::unique_ptr<COBPermanentData> store;
    CWorldCupRewardInfo::SStatus status;
    SWorldCupPvpState pvp;
};

// The lobby's reset keeps a pending entry: its kind and both room flags.
TEST_F(worldcuppve_Screens, TheLobbyKeepsAPendingEntrysKindAndRoomFlags)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // Set before the pane is built, because the lobby's reset runs while it opens. Setting the
    // flag afterwards would not show whether the reset respects a pending entry.
    WorldCupEntryPending() = true;
    ctx.pvpTournamentKind = 1;
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    EXPECT_EQ(ctx.pvpTournamentKind, 1);
    EXPECT_EQ(ctx.roomFlagA, 1);
    EXPECT_EQ(ctx.roomFlagB, 1);
    lobby->Close();
    WorldCupEntryPending() = false;
}

TEST_F(worldcuppve_Screens, EightPointsConfirmedTodayStartAtOnce)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    // Opening the lobby sends both messages by itself, once each, before Start is called. The
    // counts would catch a start or a second opening step that repeats them.
    EXPECT_EQ(Sent(kWorldCupPveSlotMessage), 1);
    EXPECT_EQ(Sent(kWorldCupPveEnterMessage), 1);
    EXPECT_EQ(lobby->Start(), CWorldCupPvELobbyPane::EStart::Sent);
    EXPECT_EQ(LastBody(kWorldCupPveMatchRequest), std::vector<std::uint8_t>({0, 0, 0, 0, 2, 0, 3}));
    lobby->Close();
}

TEST_F(worldcuppve_Screens, AFinishedSeasonOrAnEliminatedSideNeverSendsTheMatch)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    CWorldCupRewardInfo::SStatus& s = CWorldCupRewardInfo::GetInstance()->m_status;
    // Stage 4 with day 1 is the finished season, the final having been played. The status is
    // changed after the lobby has opened, so Start has to read it afresh instead of relying on
    // what it saw at opening.
    s.pveRound = 4;
    s.pveDay = 1;
    EXPECT_EQ(lobby->Start(), CWorldCupPvELobbyPane::EStart::Finished);
    // The schedule holds stage 0 alone, so in stage 1 the side has no match and counts as
    // eliminated. Both refusals show a box of kind 3, hence the two entries checked below.
    s.pveRound = 1;
    s.pveDay = 0;
    EXPECT_EQ(lobby->Start(), CWorldCupPvELobbyPane::EStart::Eliminated) << "no match of stage 1 for the side";
    EXPECT_EQ(Sent(kWorldCupPveMatchRequest), 0);
    EXPECT_EQ(host.kinds, std::vector<int>({3, 3}));
    lobby->Close();
}

TEST_F(worldcuppve_Screens, APendingEntryOnlyShowsItsNotice)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    // Raised after the lobby has opened, so that it is Start, not the opening, that meets the
    // pending entry.
    WorldCupEntryPending() = true;
    int shownKind = -1;
    // Queued before Start, since Start does not return until its dialog is answered. A failing
    // ASSERT leaves this lambda alone; the test goes on and then fails on shownKind, which is
    // still -1.
    loop.Then([&shownKind] {
        CPane* root = CPaneMan::PublishedRoot();
        auto* d = root ? root->GetNthDescendant<CWorldCupPVPInviteDlg>(0, true) : nullptr;
        ASSERT_NE(d, nullptr);
        shownKind = d->Kind();
        d->OnChildBtnClicked(CPaneID::Make({7}).get(), 0);
    });
    EXPECT_EQ(lobby->Start(), CWorldCupPvELobbyPane::EStart::PendingEntry);
    EXPECT_EQ(shownKind, 0);
    EXPECT_EQ(Sent(kWorldCupPveMatchRequest), 0);
    EXPECT_TRUE(WorldCupEntryPending()) << "only the cancel (6) withdraws the entry";
    lobby->Close();
}

TEST_F(worldcuppve_Screens, TooFewStarPointsRefuseWithoutARequest)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    // Seven points would cover a match at 4, but they are under the 8 the notice rule asks for, so
    // the notice opens although it was confirmed today. Leaving it through button 11 ends the
    // start without a request.
    host.stars = 7;
    loop.Then([] {
        CPane* root = CPaneMan::PublishedRoot();
        auto* d = root ? root->GetNthDescendant<CWorldCupPVPInviteDlg>(0, true) : nullptr;
        ASSERT_NE(d, nullptr);
        d->OnChildBtnClicked(CPaneID::Make({11}).get(), 0);
    });
    EXPECT_EQ(lobby->Start(), CWorldCupPvELobbyPane::EStart::StarPoints);
    EXPECT_EQ(Sent(kWorldCupPveMatchRequest), 0);
    lobby->Close();
}

// The match's free rule by nation: in nation 1 the kind-7 bonus alone, in
// the others a PC room or the session's PC-room counter alone.
TEST_F(worldcuppve_Screens, TheMatchIsFreeByTheNationsOwnPcRoomRule)
{
    // The cases separate the two rules. In nation 1 the bonus decides and a PC room alone does not
    // help; in nation 0 a PC room or the counter decides and the bonus alone does not.
    struct Case {
        char const* name;
        int nation, bonus;
        bool pcRoom;
        std::uint16_t counter;
        bool free;
    } const cases[] = {
        {"nation 1, the bonus outside a PC room", 1, 1, false, 0, true},
        {"nation 1, a PC room without the bonus", 1, 0, true, 0, false},
        {"Korea, a PC room without the bonus", 0, 0, true, 0, true},
        {"Korea, the counter alone", 0, 0, false, 1, true},
        {"Korea, the bonus alone", 0, 1, false, 0, false},
    };
    for (Case const& c : cases) {
        ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
        // With no points at all the match can go out under the free rule and in no other way, so a
        // sent request proves that the rule applied.
        host.stars = 0;
        host.nation = c.nation;
        host.pcRoom = c.pcRoom;
        CMyInfo::GetInstance()->m_pcRoomCounter = c.counter;
        // Copied into a local so that the stored function keeps a value of its own. It stays
        // installed after this pass ends, until the next case or TearDown replaces it.
        const int bonus = c.bonus;
        SetWorldCupPcRoomBonusSource([bonus] { return bonus; });
        bool asked = false;
        // A free match opens no dialog, so the step that closes one is queued for refused cases
        // alone. It records that the dialog was of kind 13 before closing it.
        if (!c.free)
            loop.Then([&asked] {
                CPane* root = CPaneMan::PublishedRoot();
                auto* d = root ? root->GetNthDescendant<CWorldCupPVPInviteDlg>(0, true) : nullptr;
                ASSERT_NE(d, nullptr);
                asked = d->Kind() == 13;
                d->Close();
            });
        // Sent counts over the whole test, and earlier cases may already have sent a match
        // request. The check therefore compares with the count just before Start.
        const std::size_t sent = static_cast<std::size_t>(Sent(kWorldCupPveMatchRequest));
        const auto result = lobby->Start();
        EXPECT_EQ(result == CWorldCupPvELobbyPane::EStart::Sent, c.free) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(Sent(kWorldCupPveMatchRequest)), sent + (c.free ? 1 : 0)) << c.name;
        EXPECT_EQ(asked, !c.free) << c.name;
        // A refused start can leave a repurchase offer open. Closing it here keeps it from
        // standing over the next case's lobby.
        if (PRepurchase* offer = TopRepurchasePopup())
            offer->Close();
        lobby->Close();
    }
    CMyInfo::GetInstance()->m_pcRoomCounter = 0;
    host.nation = 0;
    host.pcRoom = false;
}

TEST_F(worldcuppve_Screens, MessagesFortySixAndSeventyEightStopHere)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    // A result of 1 means the pane has dealt with the message and 0 that it passes it on. Id 79 is
    // the control: it shows that the lobby does not simply swallow whatever arrives.
    for (int id : {46, 78, 79}) {
        CSendPacket p(static_cast<WORD>(id));
        p.WriteU8(0);
        CInPacket in = Incoming(p);
        EXPECT_EQ(lobby->OnPacket(id, in), id == 79 ? 0 : 1) << id;
    }
    lobby->Close();
}

TEST_F(worldcuppve_Screens, TheSeasonsTeamManagementTakesSixItemsAndRefusesTheRest)
{
    for (std::uint32_t code : kModeTeamMgmtItems)
        EXPECT_TRUE(IsModeTeamMgmtItem(code)) << code;
    EXPECT_FALSE(IsModeTeamMgmtItem(610100));
    OBItemInfo named;
    // The two shop entries differ in key, code and name. The missing name of the second is what
    // separates a refusal with a box from a silent one.
    named.key = 58101;
    named.itemCode = 850100;
    named.name = ZXStringW(u"체력 회복제");
    named.saleState = u'O';
    CShop::GetInstance()->AddItemInfo(named);
    OBItemInfo unnamed;
    unnamed.key = 58102;
    unnamed.itemCode = 850200;
    unnamed.saleState = u'O';
    CShop::GetInstance()->AddItemInfo(unnamed);
    ZRef<CWorldCupPveTeamMgmtPane> pane = new CWorldCupPveTeamMgmtPane();
    host.boxes.clear();
    // The refusal still returns 1, so the use counts as handled and does not travel further. A
    // caller cannot tell a refused item from an accepted one by this value.
    EXPECT_EQ(pane->OnUseItem(850100, 1), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(u"<font color='green'> 체력 회복제</font> 아이템을 사용 할 수 없습니다."), std::u16string::npos)
        << "the refusal names the item";
    EXPECT_EQ(pane->OnUseItem(850200, 1), 1);
    EXPECT_EQ(host.boxes.size(), 1u) << "an item without a name is refused without a box";
    // 690800 goes through the team management's item rules, whose own
    // question this run closes.
    bool asked = false;
    loop.Then([this, &asked] {
        // Ends the modal loop with -1 as soon as the item's question is up. Without it OnUseItem
        // would keep waiting for an answer that no one gives.
        asked = true;
        loop.result = -1;
        loop.ended = true;
    });
    pane->OnUseItem(690800, 1);
    EXPECT_TRUE(asked);
    // Starts at 1 because box 0 is the refusal of the named item. Boxes from the item rules are
    // allowed here, as long as none is the refusal that mentions 팀관리창.
    for (std::size_t i = 1; i < host.boxes.size(); ++i)
        EXPECT_EQ(host.boxes[i].find(u"팀관리창"), std::u16string::npos) << "no World Cup refusal for 690800";
    EXPECT_EQ(connection.sent.size(), 0u);
}

TEST_F(worldcuppve_Screens, TheLeadPlayerComesFirstAndATeamWithoutARecordHasNone)
{
    OBTeam team;
    team.name = ZXStringW(u"시험 대표팀");
    for (std::int32_t id : {58901, 58902, 58903, 58904})
        team.squad.Add(id);
    // The lead is the third of the squad. It must move to the front while the others close up in
    // their order, so 58901, 58902, 58903, 58904 becomes 58903, 58901, 58902, 58904, without
    // listing the lead twice.
    team.lineupM[0] = 58903;
    store->m_teams.GetOrAdd(58900) = team;
    const std::vector<S3DPlayerInfo> players = CollectWorldCupPvePlayers(58900);
    ASSERT_EQ(players.size(), 4u);
    const std::uint32_t want[] = {58903, 58901, 58902, 58904};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(players[i].playerId, want[i]) << i;
    EXPECT_EQ(WorldCupPveStep(0, 4, false), 3) << "previous from the lead wraps to the last";
    EXPECT_TRUE(CollectWorldCupPvePlayers(58999).empty());
}

TEST(worldcuppve_Teams, TheFinalistsComeGroupByGroupAndAContinentHasItsTeams)
{
    const std::u16string text = SampleWorldCupTable();
    // Builds its own data from the sample table instead of using the shared Data(), because this
    // test needs real groups and continents.
    CWorldCupTeamData data(text.c_str());
    const std::vector<SWorldCupPveTeamItem> finalists = CollectWorldCupPveTeams(data, 0);
    ASSERT_EQ(finalists.size(), 32u);
    for (int g = 0; g < 8; ++g) {
        ZArray<std::int32_t> ids, countries;
        data.GetWorldCupFixedGroupTeams(g, ids, countries);
        // Checked with ASSERT because the loop below reads four entries of both arrays. With
        // fewer, it would read past their ends.
        ASSERT_EQ(ids.GetCount(), 4);
        for (int k = 0; k < 4; ++k) {
            // The finalists form one flat list, so group g starts at 4 * g; group 2, slot 1 is
            // item 9. Comparing with the fixed draw itself catches a list that has the right teams
            // in another order.
            EXPECT_EQ(finalists[static_cast<std::size_t>(4 * g + k)].teamId, static_cast<std::uint32_t>(ids[k]));
            EXPECT_EQ(finalists[static_cast<std::size_t>(4 * g + k)].countryId, static_cast<std::uint32_t>(countries[k]));
        }
    }
    EXPECT_EQ(CollectWorldCupPveTeams(data, 6).size(), 11u) << "the sample's Oceania";
}

// ---- the season's copy of the team changes (64)
namespace {

// One team-change message and the state expected after it. The body writes what follows the
// sub-code; the sub-code itself is handed to the function separately. The last four values are the
// tactic block's formation and its roles 0, 1 and 3, where 0 means untouched.
struct SPveEditCase {
    char const* name;
    std::uint8_t sub;
    std::function<void(CSendPacket&)> body;
    int result;
    std::uint16_t first[2];  // position[0] of players 58701, 58702 after
    std::uint32_t formation, captain, penalty, leftCorner;
};

} // namespace

TEST(worldcuppve_TeamEdit, TheSeasonsCopyFollowsTheOwnTeamsChangesOnly)
{
    constexpr std::uint32_t kOwn = 1001;
    // Only the swap that names a player outside the season's squad returns 0. Another user's swap,
    // an unknown sub-code and a count larger than the data return 1 and leave everything as it
    // was, so the result alone does not tell whether something changed.
    const SPveEditCase cases[] = {
        {"swap", 2, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(58701); p.WriteU32(58702); p.WriteU8(0); p.WriteU32(0); p.WriteU32(0); },
         1, {20, 10}, 0, 0, 0, 0},
        {"swap of another user", 2, [](CSendPacket& p) { p.WriteU32(2002); p.WriteU32(58701); p.WriteU32(58702); p.WriteU8(0); p.WriteU32(0); p.WriteU32(0); },
         1, {10, 20}, 0, 0, 0, 0},
        {"swap with a player the season lacks", 2, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(58701); p.WriteU32(58799); p.WriteU8(0); p.WriteU32(0); p.WriteU32(0); },
         0, {10, 20}, 0, 0, 0, 0},
        {"formation", 3, [](CSendPacket& p) { p.WriteU32(kOwn); p.WriteU32(7); }, 1, {10, 20}, 7, 0, 0, 0},
        {"takers", 4, [](CSendPacket& p) {
             p.WriteU32(kOwn);
             // The order on the wire is not the order of the roles. The first id becomes role 0,
             // the fifth role 1 and the second role 3, as the expected 58701, 58705 and 58702
             // show.
             for (std::uint32_t v : {58701u, 58702u, 58703u, 58704u, 58705u})
                 p.WriteU32(v);
             p.WriteU32(0);
         }, 1, {10, 20}, 0, 58701, 58705, 58702},
        {"codes and block", 9, [](CSendPacket& p) {
             p.WriteU16(2);
             // Player 58799 is not in the squad. Its entry must be skipped but still read in full,
             // or the tactic block behind it would be taken from the wrong offset; 58701 gets 33
             // all the same.
             for (std::uint32_t id : {58701u, 58799u}) {
                 p.WriteU32(id);
                 p.WriteU8(33);
                 for (int i = 0; i < 8; ++i)
                     p.WriteU8(0);
             }
             // The block follows the entries as raw bytes of the structure, so reader and writer
             // depend on the same layout of SFormationSlots. Formation 9 and role 0 check that it
             // was found at the right place.
             SFormationSlots block;
             block.formationId = 9;
             block.roles[0] = 58702;
             p.WriteBytes(&block, sizeof block);
         }, 1, {33, 20}, 9, 58702, 0, 0},
        {"codes whose count overruns", 9, [](CSendPacket& p) { p.WriteU16(30); p.WriteU32(58701); p.WriteU8(33); }, 1, {10, 20}, 0, 0, 0, 0},
        {"an unknown sub-code", 5, [](CSendPacket& p) { p.WriteU32(kOwn); }, 1, {10, 20}, 0, 0, 0, 0},
    };
    for (SPveEditCase const& c : cases) {
        CWorldCupTeamData& d = Data();
        // Squad and tactics are built anew for each case, as an earlier swap would otherwise
        // change the starting positions of the next. Nothing else empties this squad, since the
        // test runs without the fixture.
        d.m_pveSquad.RemoveAll();
        for (auto [id, pos] : {std::pair<std::uint32_t, std::uint16_t>{58701, 10}, {58702, 20}}) {
            OBMMPlayer p;
            p.playerId = id;
            // Consecutive values make each of the four slots recognisable: 58702 holds 20 to 23.
            // After a swap slot 3 of 58701 must read 23, which a swap of the first slot alone
            // would miss.
            for (int i = 0; i < 4; ++i)
                p.positions[i] = static_cast<std::uint16_t>(pos + i);
            d.m_pveSquad.AddTail(p);
        }
        SFormationSlots tactics;
        CSendPacket p(64);
        c.body(p);
        CInPacket in(p);
        // Skips the packet type, which the function under test does not expect; it starts at the
        // data behind the sub-code.
        in.ReadU16();
        EXPECT_EQ(ApplyWorldCupPveTeamEdit(d, tactics, kOwn, c.sub, in), c.result) << c.name;
        EXPECT_EQ(d.FindWorldCupPvePlayer(58701)->positions[0], c.first[0]) << c.name;
        EXPECT_EQ(d.FindWorldCupPvePlayer(58702)->positions[0], c.first[1]) << c.name;
        if (c.sub == 2 && c.result == 1 && c.first[0] == 20)
            EXPECT_EQ(d.FindWorldCupPvePlayer(58701)->positions[3], 23) << "all four position values move";
        EXPECT_EQ(tactics.formationId, c.formation) << c.name;
        EXPECT_EQ(tactics.roles[0], c.captain) << c.name;
        EXPECT_EQ(tactics.roles[1], c.penalty) << c.name;
        EXPECT_EQ(tactics.roles[3], c.leftCorner) << c.name;
    }
}

TEST_F(worldcuppve_Screens, TheRoomStateMessagesRebuildTheLocalUserFromTheSeason)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.SetLocalUsn(1001);
    // The club's own player, whom the season's squad does not hold.
    OBMMPlayer club;
    // A decoy: this id is missing from the season's squad, so it would appear in the rebuilt
    // record if the local user were taken from the club's players.
    club.playerId = 58700;
    CMyInfo::GetInstance()->m_teamRecord.players.AddTail(club);
    CWorldCupTeamData& d = Data();
    d.m_pveSquad.RemoveAll();
    for (auto [id, pos] : {std::pair<std::uint32_t, std::uint16_t> {58701, 1}, {58702, ePOS_SUB}}) {
        OBMMPlayer p;
        p.playerId = id;
        p.positions[0] = pos;
        d.m_pveSquad.AddTail(p);
    }
    CWorldCupRewardInfo::GetInstance()->m_status.pveTactics.formationId = 5;
    OBTeam national;
    national.name = ZXStringW(u"시험 대표팀");
    national.squad.Add(58701);
    national.squad.Add(58702);
    // Stored under 7, the side the fixture puts into the season's status, so the rebuilt user's
    // base team refers to an existing record.
    store->m_teams.GetOrAdd(7) = national;
    ZRef<CWorldCupPveTeamMgmtPane> pane = new CWorldCupPveTeamMgmtPane();
    // Both messages come with an empty body, so what is checked afterwards can come from the
    // season's own data alone. The user is looked up after the loop, when the rebuild is done.
    for (int id : {116, 117}) {
        CSendPacket p(static_cast<WORD>(id));
        CInPacket in = Incoming(p);
        EXPECT_EQ(pane->OnPacket(id, in), 1) << id;
    }
    USERINFO const* me = ctx.FindMyUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->teamAttribute, kWorldCupTeamAttribute);
    EXPECT_EQ(me->baseTeamId, 7);
    EXPECT_EQ(Sent(18), 0) << "no line-up upload";
    SUserTeamRecord const* own = ctx.FindTeamRecord(me->csn);
    ASSERT_NE(own, nullptr);
    std::vector<std::uint32_t> players;
    for (OBMMPlayer const& p : own->players)
        players.push_back(p.playerId);
    EXPECT_EQ(players, std::vector<std::uint32_t>({58701, 58702})) << "the season's squad, not the club's";
    EXPECT_EQ(own->tacticSets[0].formationId, 5u);
    // The own side's swap names the season's players: the season takes it.
    CSendPacket swap(64);
    // Here the sub-code is part of the message and the pane has to read it, unlike in the table
    // test above. The three values that close the swaps there are left out, and the exchange of 1
    // and ePOS_SUB still takes place.
    swap.WriteU8(2);
    swap.WriteU32(1001);
    swap.WriteU32(58701);
    swap.WriteU32(58702);
    CInPacket in = Incoming(swap);
    EXPECT_EQ(pane->OnPacket(64, in), 1);
    EXPECT_EQ(d.FindWorldCupPvePlayer(58701)->positions[0], ePOS_SUB);
    EXPECT_EQ(d.FindWorldCupPvePlayer(58702)->positions[0], 1);
    // Undone by hand, because these entries live in process-wide objects that this fixture's
    // TearDown does not list. A club player or local user left behind could change what later
    // tests find.
    CMyInfo::GetInstance()->m_teamRecord.players.RemoveAll();
    d.m_pveSquad.RemoveAll();
    ctx.RemoveAllUsers();
    ctx.SetLocalUsn(0);
}

// ---- the season panel's tabs and restart, the group draw's mark
TEST_F(worldcuppve_Screens, TheThirdTabShowsOnlyFromTheKnockOutStage)
{
    struct Case {
        std::int32_t stage;
        bool third;
        int panel;
    } const cases[] = {{0, false, PWorldCupPvELobbyMain::kMatches}, {1, true, PWorldCupPvELobbyMain::kBracket},
                       {4, true, PWorldCupPvELobbyMain::kBracket}};
    for (Case const& c : cases) {
        // Set before the lobby is built, since the opening decides both which tabs are visible and
        // which panel comes first: the matches in stage 0, the bracket from stage 1 on.
        CWorldCupRewardInfo::GetInstance()->m_status.pveRound = c.stage;
        ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
        auto* main = lobby->GetChild<PWorldCupPvELobbyMain>(CWorldCupPvELobbyPane::kMain);
        ASSERT_NE(main, nullptr);
        main->OnInitialUpdate();
        CPane* tabs = main->GetChildByIndex(PWorldCupPvELobbyMain::kTabs);
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(tabs->GetChildByIndex(2), nullptr);
        EXPECT_EQ(tabs->GetChildByIndex(2)->IsVisible(), c.third) << "stage " << c.stage;
        EXPECT_TRUE(tabs->GetChildByIndex(1)->IsVisible()) << "the standings tab always";
        EXPECT_EQ(main->ShownPanel(), c.panel) << "stage " << c.stage;
        // The bracket list's position reaches its frame as the scroll
        // notification, which places the thumb: the bottom for 1 (4 pixels
        // over the down end).
        auto* bracket = main->GetChild<PWorldCupPvELobbyMainTournamentInfo>(PWorldCupPvELobbyMain::kBracket);
        if (c.third && bracket && bracket->List()) {
            using Info = PWorldCupPvELobbyMainTournamentInfo;
            // Both arrow rectangles are copied before the list is scrolled, so they serve as fixed
            // marks. At position 1 the thumb's lower edge lies 4 pixels past the top of the down
            // arrow; at 0 its upper edge touches the lower edge of the up arrow.
            const PANERECT up = bracket->GetChildByIndex(Info::kUp)->GetRect();
            const PANERECT down = bracket->GetChildByIndex(Info::kDown)->GetRect();
            bracket->List()->SetScrollPos(0, 1);
            EXPECT_EQ(bracket->GetChildByIndex(Info::kThumb)->GetRect().bottom, down.top + 4) << "stage " << c.stage;
            bracket->List()->SetScrollPos(0, 0);
            EXPECT_EQ(bracket->GetChildByIndex(Info::kThumb)->GetRect().top, up.bottom) << "stage " << c.stage;
        }
        lobby->Close();
    }
}

TEST_F(worldcuppve_Screens, ACancelledRestartSendsNothingAndAConfirmedOneAwaitsTheNewSeason)
{
    ZRef<CWorldCupPvELobbyPane> lobby = Lobby();
    auto* main = lobby->GetChild<PWorldCupPvELobbyMain>(CWorldCupPvELobbyPane::kMain);
    ASSERT_NE(main, nullptr);
    // Emptied after the opening, so that the single box counted below is the restart question and
    // nothing the lobby showed before.
    host.boxes.clear();
    // The first answer declines. The click still returns 1 as handled, but no request leaves and
    // side 7 remains, so the season must not be cleared before the user agrees.
    host.answers = {false};
    EXPECT_EQ(main->OnChildBtnClicked(CPaneID::Make({PWorldCupPvELobbyMain::kRestart}).get(), 0), 1);
    ASSERT_EQ(host.boxes.size(), 1u) << "the question";
    EXPECT_EQ(host.kinds.back(), 3);
    EXPECT_EQ(Sent(kWorldCupNewSeasonRequest), 0);
    EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.pveTeam, 7) << "the season stays";
    host.answers = {true};
    main->OnChildBtnClicked(CPaneID::Make({PWorldCupPvELobbyMain::kRestart}).get(), 0);
    EXPECT_EQ(Sent(kWorldCupNewSeasonRequest), 1);
    EXPECT_TRUE(LastBody(kWorldCupNewSeasonRequest).empty());
    // 208 carries the new season whole (the test server's writer): its
    // record replaces the old one; a body too short for the record only
    // clears the side. Either opens the team selection.
    ob2test::WorldCupPveSeason next;
    next.team = 0;
    // Group 3 differs from the fixture's group 2, so finding 3 afterwards proves that the record
    // was read, not merely that the side was cleared.
    next.group = 3;
    next.round = 0;
    const ob2test::Bytes body = ob2test::WriteWorldCupPveSeason(next);
    CSendPacket reply(kWorldCupNewSeasonReply);
    reply.WriteBytes(body.data(), body.size());
    CInPacket in = Incoming(reply);
    main->OnPacket(kWorldCupNewSeasonReply, in);
    EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.pveTeam, 0);
    EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.pveGroup, 3) << "the season record read";
    // Put back to 7 because the first reply has just made it 0; otherwise the clearing done by the
    // short reply could not be seen.
    CWorldCupRewardInfo::GetInstance()->m_status.pveTeam = 7;
    CSendPacket shortReply(kWorldCupNewSeasonReply);
    CInPacket bare = Incoming(shortReply);
    ApplyWorldCupPveNewSeason(bare);
    EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.pveTeam, 0);
    EXPECT_EQ(CWorldCupRewardInfo::GetInstance()->m_status.pveGroup, 3) << "the rest kept";
    CPane* root = CPaneMan::PublishedRoot();
    EXPECT_NE(root ? root->GetNthDescendant<CWorldCupPvETeamSelectPane>(0, true) : nullptr, nullptr);
    lobby->Close();
}

TEST_F(worldcuppve_Screens, DrawingAgainKeepsTheChosenSideMarked)
{
    const std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    teams.m_reward = CWorldCupRewardInfo::GetInstance();
    std::mt19937 draw(84127);
    // Replaces the draw's random source with a seeded one returning base up to base + range - 1;
    // range 4 with base 1 gives 1 to 4. A range of 0 would divide by zero. The engine is captured
    // by reference and so has to live as long as draws are made.
    teams.m_random = [&draw](std::uint32_t range, std::int32_t base) {
        return base + static_cast<std::int32_t>(draw() % range);
    };
    // The walk's side, from outside the 32 finalists: the tournament's own
    // draw puts it in a place of its zone.
    teams.m_userTeam = 1111459;
    teams.DrawWorldCupPveGroup();
    ZRef<CWorldCupPvEGroupSelectPane> screen = new CWorldCupPvEGroupSelectPane();
    ASSERT_TRUE(screen->Create(0));
    screen->OnInitialUpdate();
    auto* info = screen->GetChild<PWorldCupPvEGroupInfo>(CWorldCupPvEGroupSelectPane::kGroups);
    ASSERT_NE(info, nullptr);
    CPane* groups = info->GetChildByIndex(PWorldCupPvEGroupInfo::kList);
    ASSERT_NE(groups, nullptr);
    std::set<std::int32_t> groupsSeen;
    for (int round = 0; round < 6; ++round) {
        // Five rounds use the random draw and the sixth the tournament's own, so the mark is also
        // checked when the kind of draw changes.
        const int button = round == 5 ? PWorldCupPvEGroupInfo::kOwn : PWorldCupPvEGroupInfo::kRandom;
        EXPECT_EQ(info->OnChildBtnClicked(CPaneID::Make({button}).get(), 0), 1);
        int marks = 0, markedGroup = -1;
        for (int g = 0; g < CWorldCupTeamData::kGroups; ++g)
            for (int k = 0; k < CWorldCupTeamData::kGroupSize; ++k) {
                // A group's child 0 is not a team slot, so slot k is child 1 + k. A missing group
                // or slot ends as null and is caught by the assertion before its mark is read.
                CPane* slot = groups->GetChildByIndex(g) ? groups->GetChildByIndex(g)->GetChildByIndex(1 + k) : nullptr;
                ASSERT_NE(dynamic_cast<PWorldCupPvEGroupListTeamItem*>(slot), nullptr) << g << "/" << k;
                if (slot->GetChildByIndex(0)->IsVisible()) {
                    ++marks;
                    markedGroup = g;
                    ZArray<std::int32_t> ids, countries;
                    teams.GetWorldCupGroupTeams(g, ids, countries);
                    EXPECT_EQ(ids[k], 1111459) << "round " << round;
                }
            }
        // Counting over all 32 slots finds a mark left behind by the previous draw as well as a
        // missing one; looking at the new place alone would see neither a leftover nor a double.
        EXPECT_EQ(marks, 1) << "round " << round;
        EXPECT_EQ(markedGroup, teams.m_userGroup) << "round " << round;
        groupsSeen.insert(teams.m_userGroup);
    }
    // Guards the test itself: if the side had stayed in one group throughout, a screen that never
    // moved its mark could have passed the checks above.
    EXPECT_GT(groupsSeen.size(), 1u) << "the draws moved the side";
    screen->Close();
}

// The team list on the screen: the finalists strongest first, then each
// continent chosen reverses the order of the one before.
TEST_F(worldcuppve_Screens, EachContinentChosenReversesTheStrengthOrder)
{
    const std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    teams.m_reward = CWorldCupRewardInfo::GetInstance();
    struct Team {
        std::int32_t id;
        std::int16_t stat;
    } const sample[] = {{1111459, 300}, {1002144, 100}, {1002145, 200},  // Oceania (6), the first a finalist
                        {1001318, 50}, {1001319, 150}, {1001320, 250}};  // Asia (1), the first a finalist
    for (Team const& t : sample) {
        OBTeam& team = store->m_teams.GetOrAdd(t.id);
        team.name = ZXStringW(u"시험 대표팀");
        // The last four digits of the team id keep the players apart, so no two teams share one:
        // 1111459 gives 841459 and 1002144 gives 842144.
        const std::int32_t player = 840000 + t.id % 10000;
        OBPlayerVarAttrAndPosition& b = store->m_players.GetOrAdd(player).blocks.GetOrAdd(t.id);
        // With the attributes at zero and a single player per team, the bonus points are all that
        // is left to add up, so a team's strength is exactly the number in the sample.
        for (std::int16_t& a : b.block.attr)
            a = 0;
        b.block.bonusPoints = t.stat;
        b.position = 5;
        team.squad.Add(player);
    }
    ZRef<CWorldCupPvETeamSelectPane> screen = new CWorldCupPvETeamSelectPane();
    ASSERT_TRUE(screen->Create(0));
    screen->OnInitialUpdate();
    auto* chooser = screen->GetChild<PWorldCupPvETeam>(CWorldCupPvETeamSelectPane::kTeams);
    ASSERT_NE(chooser, nullptr);
    auto* combo = dynamic_cast<CComboCtrl*>(chooser->GetChildByIndex(PWorldCupPvETeam::kCombo));
    ASSERT_NE(combo, nullptr);
    // The sample's other teams have no record here: they list with
    // strength 0 (the list keeps every team of the continent), at the end
    // of a descending order and the start of an ascending one.
    auto strengths = [chooser] {
        std::vector<std::int32_t> v;
        bool zeroSeen = false, zeroFirst = false;
        for (auto const& item : chooser->List()->Items()) {
            if (item->strength == 0) {
                // Remembers whether a zero came before the first real strength. Zeros at the front
                // are accepted, as in an ascending order; a row such as 300, 0, 50 fails at the
                // 50, because the zero stood in the middle.
                zeroFirst = zeroFirst || v.empty();
                zeroSeen = true;
                continue;
            }
            EXPECT_FALSE(zeroSeen && !zeroFirst) << "a team without a record amid the others";
            v.push_back(item->strength);
        }
        return v;
    };
    // Its opening picks the finalists (0).
    chooser->OnInitialUpdate();
    std::vector<std::vector<std::int32_t>> seen {strengths()};
    for (int continent : {6, 1, 6}) {
        // The selection and the region change are two separate steps, and the order flips once per
        // pass. If selecting ran the change too, each pass would toggle twice and the direction
        // would stay the same.
        combo->SelectByData(continent, 0);
        chooser->OnRegionChanged();
        seen.push_back(strengths());
    }
    // Of the six teams with a record, one finalist comes from each continent, which leaves 300 and
    // 50. The opening uses the first comparator, so the three later choices run ascending,
    // descending and ascending.
    EXPECT_EQ(seen[0], (std::vector<std::int32_t> {300, 50})) << "the finalists, strongest first";
    EXPECT_EQ(seen[1], (std::vector<std::int32_t> {100, 200, 300})) << "Oceania reversed: weakest first";
    EXPECT_EQ(seen[2], (std::vector<std::int32_t> {250, 150, 50})) << "Asia reversed again";
    EXPECT_EQ(seen[3], (std::vector<std::int32_t> {100, 200, 300}));
    screen->Close();
}
