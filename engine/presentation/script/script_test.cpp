// Presentation scripts: the scripts file and its trees, script choice and
// paths, the engine's states and shots, staging, ratings and form, penalty
// challenge scoring, the tick hook and the sync value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/script/penaltychallenge.h"
#include "engine/presentation/script/ratings.h"
#include "engine/presentation/script/scriptcast.h"
#include "engine/presentation/script/scriptchoice.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/presentation/script/scriptfixture_testing.h"
#include "engine/presentation/script/scriptrecent.h"
#include "engine/presentation/script/staging.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/ssrand.h"
#include "platform/testing/child.h"

using namespace scriptfixture;

namespace {

// Gives its tests an empty script table and a fixed presentation seed. The table is static, so it
// is destroyed on both sides of a test: a script left by one would otherwise change the counts and
// choices of the next.
class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptTable::Destroy();
        // Script choices and path building draw from the presentation's generator. A fixed seed
        // makes a failing random choice repeat on the next run.
        PRES_seed(1234);
    }
    void TearDown() override { ScriptTable::Destroy(); }
    // The packed bytes die when this returns, while the tests go on asking for names and trees.
    // They therefore rely on the table not pointing into the buffer it was created from.
    void Make(const std::vector<Record>& records, const std::vector<std::string>& names) {
        const archivewriter::Bytes packed = Packed(records, names);
        ScriptTable::Create(packed.data(), packed.size());
    }
    // A member rather than a local, so the store exists before SetUp runs and outlasts TearDown.
    TestSettingsStore settings;
};

// Reduces a built path to numbers that can be compared in one check. The sign of a shot index is
// dropped, and a path item without a shot becomes -1, so its place in the path still shows.
std::vector<std::int16_t> PathShots(const ScriptTree* t) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < t->pathCount; ++i) out.push_back(t->path[i]->shot ? std::int16_t(std::abs(t->path[i]->ShotIndex())) : -1);
    return out;
}

}  // namespace

TEST_F(ScriptFiles, UnpackedBlobHoldsNoScripts) {
    // The record has situation 5 and key 0, the very pair asked for below. The choice can
    // therefore fail only because the table is empty, not because nothing matches.
    const archivewriter::Bytes raw = Unpacked({Record{0, 0, 5, 0, {Shot(1, 0, 10, 1)}}}, {"A", "B"});
    ScriptTable::Create(raw.data(), raw.size());
    EXPECT_EQ(ScriptTable::Count(), 0);
    ScriptDescriptor* d = nullptr;
    EXPECT_FALSE(_CHOREO_chooseUnusedScript(5, 0, &d));
}

TEST_F(ScriptFiles, DescriptorsNamesAndDisableNis) {
    // The first field of a record is its name index, counted from zero: 1 picks GOAL_A, while 7
    // lies past the three names given here.
    Make({Record{1, 0, 5, 2, {Shot(2, 0, 10, 1)}}, Record{7, 0, 3, 0, {}}}, {"X", "GOAL_A", "GOAL_A_1"});
    ASSERT_EQ(ScriptTable::Count(), 2);
    EXPECT_STREQ(ScriptTable::GetDescriptor(0)->GetName(), "GOAL_A");
    EXPECT_EQ(ScriptTable::GetDescriptor(0)->GetSituation(), 5);
    EXPECT_EQ(ScriptTable::GetDescriptor(0)->GetKey(), 2);
    // A name index beyond the names has no name.
    EXPECT_STREQ(ScriptTable::GetDescriptor(1)->GetName(), "BAD VALUE");
    // A negative index names the same entry as its absolute value, so -2 reads the third name.
    EXPECT_STREQ(ScriptTable::GetName(-2), "GOAL_A_1");
    // The setting is changed after the table was filled. Count and GetDescriptor must therefore
    // look at it when they are called, not just when the file is loaded.
    Settings::Instance().SetInt("DISABLE_NIS", 1);
    EXPECT_EQ(ScriptTable::Count(), 0);
    EXPECT_EQ(ScriptTable::GetDescriptor(0), nullptr);
}

namespace {
// The print callback is a plain function and cannot carry a pointer to the test, so the captured
// lines live at namespace scope. The test that uses them clears them before each step it measures.
std::vector<std::string> g_printed;
void CapturePrint(int, const char* text) { g_printed.emplace_back(text); }
}  // namespace

TEST_F(ScriptFiles, TheIndexIsReadFromTheWholeFileAndOnlyOneRecordIsKept) {
    PRINT_initFrom("general", "-console");
    // The table's own log lines are the evidence here: they show when a whole unpack, a
    // single-record unpack and a free take place. The capture has to be in place before Make,
    // which prints the first two.
    PRINT_setDevice(5, "capture", CapturePrint, true);
    g_printed.clear();
    Make({Record{1, 0, 5, 0, {Shot(1, 0, 10, 1)}}}, {"X", "GOAL_A"});
    ASSERT_EQ(g_printed.size(), 2u);
    EXPECT_EQ(g_printed[0], "/// UnpackScriptsFile(all)\n");
    EXPECT_EQ(g_printed[1].rfind("/// FreeScriptsFile(@0x", 0), 0u) << g_printed[1];
    g_printed.clear();
    // Asking for a tree unpacks again, this time from the record's own offset. The printed size of
    // 24 is the 12 header bytes plus three 4-byte words.
    ASSERT_NE(ScriptTable::GetTree(ScriptTable::GetDescriptor(0)), nullptr);
    // The record alone: its 12-byte header and a shot item of three words.
    ASSERT_EQ(g_printed.size(), 1u);
    EXPECT_NE(g_printed[0].find("=rel 8, 24)"), std::string::npos) << g_printed[0];
    EXPECT_EQ(g_printed[0].rfind("/// UnpackScriptsFile(@0x", 0), 0u);
    g_printed.clear();
    // Two frees in a row may print one line between them; the second must find the table's pointer
    // already cleared.
    ScriptTable::FreeScriptsFile();
    ScriptTable::FreeScriptsFile();
    EXPECT_EQ(g_printed.size(), 1u) << "a second free has nothing to free";
    // The capture device is taken out before the print settings are reset, so output from later
    // tests does not land in g_printed.
    PRINT_setDevice(5, "capture", nullptr, false);
    PRINT_initFrom(nullptr, nullptr);
}

TEST_F(ScriptFiles, MoreThanEightyRecordsKeepTheFirstEighty) {
    std::vector<Record> records;
    // The situation repeats the record's own position, so finding 79 at index 79 proves that the
    // first eighty were kept in order. The name index alternates between 0 and 1, which makes
    // record 1 a B.
    for (int i = 0; i < 90; ++i) records.push_back(Record{std::int16_t(i % 2), 0, std::int16_t(i), 0, {}});
    Make(records, {"A", "B"});
    ASSERT_EQ(ScriptTable::Count(), kScriptMaxDescriptors);
    EXPECT_EQ(ScriptTable::GetDescriptor(79)->GetSituation(), 79);
    // The names after all 90 records are still found.
    EXPECT_STREQ(ScriptTable::GetDescriptor(1)->GetName(), "B");
}

// Follows the one-tree cache through four requests. Loading a counts one use and asking again
// counts none. Loading b pushes a out, so the last request loads a afresh and raises its count to
// 2.
TEST_F(ScriptFiles, CachedTreeCountsOneUse) {
    Make({Record{0, 0, 5, 0, {Shot(1, 0, 10, 1)}}, Record{0, 0, 5, 0, {Shot(1, 0, 10, 1)}}}, {"S", "SHOT"});
    ScriptDescriptor* a = ScriptTable::GetDescriptor(0);
    ScriptDescriptor* b = ScriptTable::GetDescriptor(1);
    ASSERT_NE(ScriptTable::GetTree(a), nullptr);
    ASSERT_NE(ScriptTable::GetTree(a), nullptr);
    EXPECT_EQ(a->GetUseCount(), 1);
    ASSERT_NE(ScriptTable::GetTree(b), nullptr);
    ASSERT_NE(ScriptTable::GetTree(a), nullptr);
    EXPECT_EQ(a->GetUseCount(), 2);
    EXPECT_EQ(b->GetUseCount(), 1);
}

TEST_F(ScriptFiles, DamagedTreesAreRefused) {
    // A selector that claims more children than its body holds.
    Record overCount{0, 0, 1, 0, {Words{100, 0, 1000}}};
    // Nesting beyond the bound.
    Words deep = Shot(1, 0, 1, 1);
    // Wraps one shot in two more selectors than the allowed depth. The inner words are copied into
    // the new selector before the assignment replaces them, so the nesting grows by one level per
    // turn.
    for (int i = 0; i < kScriptTreeMaxDepth + 2; ++i) deep = Selector(100, 0, {deep});
    Record tooDeep{0, 0, 1, 0, {deep}};
    // More items than the tree area holds (32-byte items in 62464 bytes).
    std::vector<Words> many(2000, Words{55});
    // 2000 items of 32 bytes need 64000 bytes, more than the 62464 of the tree area.
    Record tooMany{0, 0, 1, 0, {Selector(100, 0, many)}};
    // A top-level count beyond the body.
    Record shortBody{0, 0, 1, 0, {Shot(1, 0, 1, 1)}, 3};
    // The counterpart that must load: 1000 items need about 32000 bytes. It shows that a wide
    // selector is not refused as such, and that four refusals in a row leave the table able to
    // build a good tree.
    Record fits{0, 0, 1, 0, {Selector(100, 0, std::vector<Words>(1000, Words{55}))}};
    Make({overCount, tooDeep, tooMany, shortBody, fits}, {"A", "B"});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ScriptTable::GetTree(ScriptTable::GetDescriptor(i)), nullptr) << i;
    EXPECT_NE(ScriptTable::GetTree(ScriptTable::GetDescriptor(4)), nullptr);
}

TEST_F(ScriptFiles, LeastUsedScriptsRoundRobin) {
    // Three records share situation 5 and key 1. The fourth differs in its situation and must
    // never be drawn, or the index below would run past the three counters.
    Make({Record{0, 0, 5, 1, {}}, Record{0, 0, 5, 1, {}}, Record{0, 0, 5, 1, {}}, Record{0, 0, 4, 1, {}}}, {"A"});
    std::vector<int> seen(3, 0);
    for (int round = 0; round < 3; ++round) {
        ScriptDescriptor* d = nullptr;
        ASSERT_TRUE(_CHOREO_chooseUnusedScript(5, 1, &d));
        // Loading the tree is what raises the use count. Without this line all three scripts would
        // stay level and the choice would have no reason to move on.
        ScriptTable::GetTree(d);
        // Subtracting the first descriptor's address gives the record number, which works because
        // the descriptors lie in one array.
        ++seen[std::size_t(d - ScriptTable::GetDescriptor(0))];
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1}));
    ScriptDescriptor* d = nullptr;
    EXPECT_FALSE(_CHOREO_chooseUnusedScript(5, 2, &d));
}

TEST_F(ScriptFiles, KindTwoUnmarksAfterAllThreeWereUsed) {
    // Selector codes are 100 plus the kind, so 102 is kind two. Its three children are equal apart
    // from their shot, which leaves the recent-shot list to decide between them.
    Make({Record{0, 0, 5, 0, {Selector(102, 0, {Shot(1, 0, 5, 1), Shot(2, 0, 5, 1), Shot(3, 0, 5, 1)})}}},
         {"S", "A", "B", "C"});
    ScriptTree* t = ScriptTable::GetTree(ScriptTable::GetDescriptor(0));
    ASSERT_NE(t, nullptr);
    std::vector<int> count(4, 0);
    for (int i = 0; i < 3; ++i) {
        // Building a path also marks the chosen shot as recent. The next build then avoids it, so
        // three builds must use up shots 1, 2 and 3 in some order.
        ScriptPaths::BuildPaths(t, ScriptState{5, 0});
        ASSERT_EQ(t->pathCount, 1);
        ++count[std::size_t(std::abs(t->path[0]->ShotIndex()))];
    }
    EXPECT_EQ(count, (std::vector<int>{0, 1, 1, 1})) << "three choices, three different shots";
    EXPECT_TRUE(ScriptRecent::Contains(1) && ScriptRecent::Contains(2) && ScriptRecent::Contains(3));
    ScriptPaths::BuildPaths(t, ScriptState{5, 0});
    EXPECT_EQ(t->pathCount, 1) << "the fourth choice unmarks all three and chooses again";
}

// The recent shots are 16-bit script ids: an id past 16 bits is the same
// shot as its low half. The list holds the last 60 shots, the player list
// the last 22 players.
TEST(ScriptRecentLists, ShotIdsAreSixteenBitsAndBothListsForgetTheirOldest) {
    // The recent lists are static and outlive a test. They are emptied here and again at the end,
    // so neither this test nor a later one starts with foreign entries.
    ScriptRecent::Clear();
    // 65537 is 0x10001, and its low sixteen bits are 1.
    ScriptRecent::MarkUsed(65537);
    EXPECT_TRUE(ScriptRecent::Contains(1));
    // Shot 1 is already marked, so ids 2 to 60 bring the list to exactly its sixty entries. One
    // more id then pushes out the oldest, which is 1.
    for (int id = 2; id <= ScriptRecent::kScripts; ++id) ScriptRecent::MarkUsed(id);
    EXPECT_TRUE(ScriptRecent::Contains(1)) << "sixty shots fit";
    ScriptRecent::MarkUsed(ScriptRecent::kScripts + 1);
    EXPECT_FALSE(ScriptRecent::Contains(1)) << "the sixty-first forgets the oldest";
    // Touches 23 players, 100001 to 100023, one more than the list holds. The first is gone and
    // the second has become the oldest.
    for (int id = 1; id <= ScriptRecent::kPlayers + 1; ++id) ScriptRecent::TouchPlayer(100000 + id);
    EXPECT_FALSE(ScriptRecent::ContainsPlayer(100001));
    EXPECT_TRUE(ScriptRecent::ContainsPlayer(100002));
    // The low half of 100002 is 34466. Finding it would mean that player ids were being cut to
    // sixteen bits as shot ids are.
    EXPECT_FALSE(ScriptRecent::ContainsPlayer(100002 & 0xFFFF)) << "players are whole 32-bit ids";
    ScriptRecent::Clear();
}

namespace {
// Stands in for the match with plain fields. The tests change them between two builds of the same
// tree, so a different path can come only from the changed field.
struct FixedView : ScriptMatchView {
    std::int32_t PracticeMode() const override { return practice; }
    std::int32_t Stadium() const override { return stadium; }
    std::uint32_t MatchFlags() const override { return flags; }
    std::int32_t practice = 0, stadium = 7;
    std::uint32_t flags = 0;
};
}  // namespace

TEST_F(ScriptFiles, StadiumKindAndNegativeMask) {
    FixedView view;
    SCRIPT_setMatchView(&view);
    // The last argument of Shot is the value a selector compares. Stadium 7 matches the second
    // child. Stadium 3 matches none, so the last child of value 0 is taken, which is shot 3 and
    // not shot 1.
    Make({Record{0, 0, 1, 0, {Selector(103, 0, {Shot(1, 0, 5, 0), Shot(2, 0, 5, 7), Shot(3, 0, 5, 0)})}},
          Record{0, 0, 1, 0, {Selector(118, 0, {Shot(1, 0, 5, 0), Shot(2, 0, 5, -1 ^ 0x6)})}}},
         {"S", "A", "B", "C"});
    ScriptTree* t = ScriptTable::GetTree(ScriptTable::GetDescriptor(0));
    ScriptPaths::BuildPaths(t, ScriptState{1, 0});
    EXPECT_EQ(PathShots(t), (std::vector<std::int16_t>{2})) << "the stadium's child wins";
    view.stadium = 3;
    ScriptPaths::BuildPaths(t, ScriptState{1, 0});
    EXPECT_EQ(PathShots(t), (std::vector<std::int16_t>{3})) << "else the last child of value 0";
    view.practice = 4;
    ScriptPaths::BuildPaths(t, ScriptState{1, 0});
    EXPECT_EQ(t->pathCount, 0) << "practice modes 1 to 9 add nothing";

    // Kind 18 with value ~0x6: eligible only while the flags carry none of 0x6;
    // else the last child of value 0.
    t = ScriptTable::GetTree(ScriptTable::GetDescriptor(1));
    // Flags on the left, expected shot on the right. 0x3 shares bit 0x2 with the mask and falls
    // back to shot 1; 0x8 shares no bit with 0x6 and lets shot 2 through.
    const std::uint32_t cases[][2] = {{0x2, 1}, {0x6, 1}, {0x0, 2}, {0x3, 1}, {0x8, 2}};
    for (const auto& c : cases) {
        view.flags = c[0];
        ScriptPaths::BuildPaths(t, ScriptState{1, 0});
        EXPECT_EQ(PathShots(t), (std::vector<std::int16_t>{std::int16_t(c[1])})) << std::hex << c[0];
    }
    // The view is a local and the script code holds its address, so it must be taken out before
    // the test returns.
    SCRIPT_setMatchView(nullptr);
}

TEST_F(ScriptFiles, ShuffleOfMoreThanTwentyNineChildrenKeepsEveryChild) {
    std::vector<Words> children;
    // Shots are numbered from 1 in child order, so a shot number in the path tells directly which
    // child stands there.
    for (int i = 1; i <= 35; ++i) children.push_back(Shot(i, 0, 1, 1));
    std::vector<std::string> names{"S"};
    for (int i = 1; i <= 35; ++i) names.push_back("N" + std::to_string(i));
    Make({Record{0, 0, 1, 0, {Selector(101, 0, children)}}}, names);
    ScriptTree* t = ScriptTable::GetTree(ScriptTable::GetDescriptor(0));
    PRES_seed(99);
    ScriptPaths::BuildPaths(t, ScriptState{1, 0});
    const std::vector<std::int16_t> first = PathShots(t);
    // The path holds 32; the children beyond the order table follow in order.
    ASSERT_EQ(first.size(), std::size_t(kScriptPathMax));
    // Index 29 is the first place after the 29 shuffled children, so it must hold child 30
    // unmoved. A shuffle that reached further would usually put another child here.
    EXPECT_EQ(first[29], 30);
    // The first build used up draws, so the seed has to be set again before the second one can be
    // expected to match.
    PRES_seed(99);
    ScriptPaths::BuildPaths(t, ScriptState{1, 0});
    EXPECT_EQ(PathShots(t), first) << "the same seed gives the same path";
}

TEST_F(ScriptFiles, PcSetLimits) {
    std::string text;
    // Every third number is followed by a space, a tab and a colon, the others by a semicolon. The
    // list parses in full only if all of these separate numbers, also several in a row.
    for (int i = 0; i < 300; ++i) text += std::to_string(i) + (i % 3 ? ";" : " \t:");
    const std::vector<float> v = SCRIPT_parsePcSet(text.data(), text.size());
    EXPECT_EQ(int(v.size()), kPcSetMaxNumbers);
    EXPECT_FLOAT_EQ(v[255], 255.0f);
    // The digit stands at offset 3000, behind blanks alone. An empty result shows that the reader
    // stopped before it, not that the text was malformed.
    std::string longText(3000, ' ');
    longText += "5";
    EXPECT_TRUE(SCRIPT_parsePcSet(longText.data(), longText.size()).empty()) << "past 2047 characters nothing is read";
}

// --- the engine ----------------------------------------------------------------

namespace {
// Records what the engine asks of its host and lets a test drive the clock and the freeze by hand.
// Time moves only when a test changes `tick`.
struct TestHost : ScriptEngineHost {
    std::int32_t MatchTick() const override { return tick; }
    void SendEvent(std::int32_t id, const void*, std::size_t) override { events.push_back(id); }
    // Packs kind and length into one number, so kind 4 over 45 frames reads 4045. This stays
    // unambiguous while a transition is shorter than 1000 frames.
    void StartTransition(std::int32_t kind, std::int32_t frames) override { transitions.push_back(kind * 1000 + frames); }
    bool Frozen() const override { return frozen; }
    void SetPlayingScript(bool on) override { playing = on; }
    void ClearSceneOverride() override { ++overrideClears; }
    std::int32_t tick = 0;
    int overrideClears = 0;
    bool frozen = false, playing = false;
    std::vector<std::int32_t> events, transitions;
};
}  // namespace

TEST_F(ScriptFiles, ScriptWithoutShotsReachesStateThreeAndFinishes) {
    // The script holds a transition and a rate command but no shot, so there is nothing to wait
    // for once it starts.
    Make({Record{0, 0, 2, 0, {Transition(4, 45), Command(9, 0, 50, 25)}}}, {"NOSHOT"});
    TestHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    ASSERT_TRUE(e->LoadScript(ScriptTable::GetDescriptor(0)));
    // A second load is refused while the first script is still held, even for the same descriptor.
    EXPECT_FALSE(e->LoadScript(ScriptTable::GetDescriptor(0)));
    e->Update();
    EXPECT_EQ(e->GetState(), 3);
    EXPECT_TRUE(e->StartScript(true));
    EXPECT_TRUE(NIS_isPlaying());
    EXPECT_TRUE(host.playing);
    EXPECT_FALSE(e->StartScript(true));
    // The first tick plays the whole path and falls through to idle.
    EXPECT_FALSE(PRES_matchTickHook());
    EXPECT_EQ(e->GetState(), 0);
    EXPECT_FALSE(host.playing);
    float sim = 0, crowd = 0;
    e->GetRates(&sim, &crowd);
    EXPECT_FLOAT_EQ(sim, 1.0f) << "the end of the script restores the rates";
    // Command 9 takes its rates in percent: 50 and 25 become 0.5 and 0.25. Running it by hand
    // shows that it does change the rates, so the 1.0 found above must come from the script's end.
    e->RunCommand(9, 0, 50, 25);
    e->GetRates(&sim, &crowd);
    EXPECT_FLOAT_EQ(sim, 0.5f);
    EXPECT_FLOAT_EQ(crowd, 0.25f);
    EXPECT_EQ(host.transitions, (std::vector<std::int32_t>{4045}));
    // The engine holds the address of the local host, so it is destroyed before the host goes out
    // of scope.
    ScriptEngine::Destroy();
    EXPECT_FALSE(PRES_matchTickHook()) << "no engine: no script plays";
}

TEST_F(ScriptFiles, PauseShiftsTheShotEnd) {
    // The shot runs from 10 to 110, a length of 100. Started at tick 0 it ends at tick 100, so the
    // start offset does not delay it.
    Make({Record{0, 0, 2, 0, {Shot(0, 10, 110, 1)}}}, {"SHOT"});
    TestHost host;
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    ASSERT_TRUE(e->LoadScript(ScriptTable::GetDescriptor(0)));
    e->Update();
    ASSERT_TRUE(e->StartScript(true));
    // Loading and starting may already have cleared the override, so the count is taken here and
    // just the step made by the shot's first update is checked.
    const int clears = host.overrideClears;
    e->Update();
    EXPECT_EQ(host.overrideClears, clears + 1) << "the shot starts without the last lighting set's override";
    EXPECT_EQ(e->ShotEndTick(), 100);
    for (host.tick = 1; host.tick <= 20; ++host.tick) e->Update();
    host.frozen = true;
    // The loop above leaves the clock at 21. Updates for ticks 21 to 50 are therefore frozen,
    // thirty in all, and the end moves from 100 to 130.
    for (; host.tick <= 50; ++host.tick) e->Update();
    host.frozen = false;
    EXPECT_EQ(e->ShotEndTick(), 130) << "thirty frozen ticks move the end";
    int ticks = 0;
    // The limit of 500 keeps the test from hanging if the shot never ends. The update at tick 130
    // leaves state 4, and the clock is stepped once more before the loop looks, which gives 131.
    while (e->GetState() == 4 && ticks < 500) {
        e->Update();
        ++host.tick;
        ++ticks;
    }
    EXPECT_EQ(host.tick, 131);
    ScriptEngine::Destroy();
}

TEST(SyncValue, TruncatesEachCoordinateAndAddsTheLastDraw) {
    // Cutting toward zero gives 0 + 0 + 2. Rounding down would turn -0.9 into -1 and give 1, so
    // this case tells the two apart.
    EXPECT_EQ(GAME_syncValueOf(-0.9f, 0.5f, 2.9f, 0), 2);
    EXPECT_EQ(GAME_syncValueOf(-0.9f, 0.5f, 2.9f, 40), 42);
    EXPECT_EQ(GAME_syncValueOf(-3.7f, 10.2f, -100.0f, 7), -86);
    // 10 added to the largest 32-bit value passes the end by ten and lands at the smallest value
    // plus 9. The smallest value is spelled as a difference because 2147483648 does not fit an int
    // before the minus sign applies.
    EXPECT_EQ(GAME_syncValueOf(10.0f, 0.0f, 0.0f, 0x7FFFFFFF), std::int32_t(-2147483647 - 1 + 9)) << "the sum wraps";
}

// --- staging -------------------------------------------------------------------

TEST(Staging, FlipCases) {
    // The base case the others copy: a scorer in the negative half of the pitch. The answer is
    // half a turn, given as a fraction of a full one, without mirroring.
    FlipInputs goal;
    goal.situation = 5;
    goal.hasScorer = true;
    goal.scorerX = -100;
    goal.scorerZ = -2000;
    goal.pitchHalfX = 3360;
    goal.pitchHalfZ = 5040;
    ScriptFlip f = SCRIPT_computeFlip(goal);
    EXPECT_FALSE(f.mirror);
    EXPECT_FLOAT_EQ(f.halfTurn, 0.5f);

    FlipInputs freeKick = goal;
    freeKick.situation = 9;
    freeKick.setPieceSpotX = 10;
    // The spot lies 100 from the goal line, but the placement comes back 320 from it: a set piece
    // this close is held at that distance. The sideways position passes through unchanged.
    freeKick.setPieceSpotZ = 5040 - 100;
    f = SCRIPT_computeFlip(freeKick);
    EXPECT_FLOAT_EQ(f.z, 5040 - 320);
    EXPECT_FLOAT_EQ(f.x, 10);

    FlipInputs corner = goal;
    corner.situation = 3;
    corner.restartSpotZ = -1;
    f = SCRIPT_computeFlip(corner);
    EXPECT_FALSE(f.mirror);
    EXPECT_FLOAT_EQ(f.halfTurn, 0.5f);
    // Nothing but the sign of the restart spot changes between the two calls, so it alone decides
    // whether the corner is mirrored.
    corner.restartSpotZ = 1;
    EXPECT_TRUE(SCRIPT_computeFlip(corner).mirror);
}

TEST(Staging, TransformPlacement) {
    ScriptFlip f;
    f.mirror = true;
    f.halfTurn = 0.5f;
    f.x = 100;
    f.z = -50;
    float x = 30, y = 0, z = 40, facing = 0.1f;
    bool mirrored = false;
    SCRIPT_transformPlacement(f, &x, &y, &z, &facing, &mirrored, false);
    // Mirror: (-30, 40), facing -0.1; half a turn: (30, -40), facing 0.4;
    // then the translation.
    EXPECT_TRUE(mirrored);
    EXPECT_FLOAT_EQ(x, 130);
    EXPECT_FLOAT_EQ(z, -90);
    EXPECT_FLOAT_EQ(facing, 0.4f);

    ScriptFlip side;
    side.z = -10;
    // The first call wrote its results into these variables, so they are set back to the starting
    // placement before the second.
    x = 30, z = 40, facing = 0.1f, mirrored = false;
    // In side-only mode the shift just tells the side. Its negative z reflects z to -40 and turns
    // the facing to 0.5 - 0.1, but -10 is not added, and x keeps its value.
    SCRIPT_transformPlacement(side, &x, &y, &z, &facing, &mirrored, true);
    EXPECT_TRUE(mirrored);
    EXPECT_FLOAT_EQ(z, -40);
    EXPECT_FLOAT_EQ(facing, 0.4f);
    EXPECT_FLOAT_EQ(x, 30);
}

TEST(Staging, DepthOfFieldFormula) {
    // Channel values and the reference computed in double precision by hand
    // from the formula (python3: m = (0.688976/tan(0.5*1.2))**2/2 ...).
    float ch[13] = {0, 0, 0, 0, 0, 300, 0.5f, 0, 2.0f, 0.5f, 0, 0, 0};
    // The eye is at the origin and the target 300 away along z, with channel 10 at zero, so the
    // focus distance comes from the two points.
    const ScriptDepthOfField d = SCRIPT_depthOfField(ch);
    EXPECT_NEAR(d.distance, 300.0, 1e-3);
    const double m = (0.688976 / 0.6841368083416923) * (0.688976 / 0.6841368083416923) / 2.0;
    const double w = m * 666.666015625, B = w * 300 / (w + 300), n = m * 66.6666;
    EXPECT_NEAR(d.nearBlur, B, 1e-2);
    EXPECT_NEAR(d.nearLimit, B - (B - 300 * n / (300 + n)) * 0.5, 1e-2);
    // w is about 338 here, so the divisor is only about 38 and the far limit lies near 2664. Small
    // rounding errors grow in such a quotient, which is why the far values need wider tolerances
    // than the near ones.
    const double T = w * 300 / (w - 300);
    EXPECT_NEAR(d.farLimit, T, 0.5);
    EXPECT_NEAR(d.farBlur, T + 0.5 * (T - 300) * 9, 5.0);
    EXPECT_FLOAT_EQ(d.aperture, 2.0f);
    // Raising the target's z to 1000 puts the focus past the 338 or so of w. The quotient above
    // would turn negative, so fixed open limits are returned instead.
    ch[5] = 1000;  // beyond the hyperfocal distance: the far limit is open
    const ScriptDepthOfField open = SCRIPT_depthOfField(ch);
    EXPECT_FLOAT_EQ(open.farLimit, 100000.0f);
    EXPECT_FLOAT_EQ(open.farBlur, 100001.0f);
}

// The depth of field and the placement of a take against numpy's
// evaluation of the same formulas in double precision, over a table that
// reaches every branch: the focus from the eye and target or from channel
// 10, a given near blur (channel 11), a given far limit (channel 12), a
// far limit open beyond the hyperfocal distance; placements mirrored,
// turned, both, neither, and side-only.
TEST(Staging, DepthOfFieldAndPlacementAgreeWithNumpy) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("ob2-staging-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "s.py").string(), in = (dir / "in.txt").string(), out = (dir / "out.txt").string();
    // The script reads one tagged row per case and writes one row of results: six numbers for a
    // depth of field, four for a placement. The order of these numbers is a contract with the
    // reading loops further down.
    std::ofstream(script)
        << "import numpy as np, sys\n"
           "rows = []\n"
           "for line in open(sys.argv[1]):\n"
           "    f = line.split(); k = f[0]; v = np.array([float(x) for x in f[1:]], dtype=np.float64)\n"
           "    if k == 'dof':\n"
           "        ch = v\n"
           "        L = ch[10] if ch[10] > 0 else np.linalg.norm(ch[0:3] - ch[3:6])\n"
           "        m = (0.688976 / np.tan(ch[6] * 1.2)) ** 2 / ch[8]; w = m * 666.666015625\n"
           "        B = w * L / (w + L); C = ch[11] if ch[11] > 0 else B\n"
           "        n = m * 66.6666; E = B - (B - L * n / (L + n)) * ch[9]\n"
           "        if ch[11] > 0: E = ch[11] / B * E\n"
           "        if ch[12] > 0: T = ch[12]; F = T + ch[9] * (T - L) * 9\n"
           "        elif w > L: T = w * L / (w - L); F = T + ch[9] * (T - L) * 9\n"
           "        else: T = 100000.0; F = 100001.0\n"
           "        rows.append([L, C, T, E, F, ch[8]])\n"
           "    else:\n"
           "        mirror, half, tx, tz, side, x, z, facing = v; mirrored = 0.0\n"
           "        if side:\n"
           "            if tz < 0: mirrored = 1.0; facing = (0.5 - facing + 0.5) % 1.0 - 0.5; z = -z\n"
           "        else:\n"
           "            if mirror: mirrored = 1.0; facing = -facing; x = -x\n"
           "            if half != 0:\n"
           "                facing += half; a = half * 2 * np.pi\n"
           "                x, z = x * np.cos(a) + z * np.sin(a), z * np.cos(a) - x * np.sin(a)\n"
           "            x += tx; z += tz\n"
           "        rows.append([x, z, facing, mirrored])\n"
           "with open(sys.argv[2], 'w') as o:\n"
           "    for r in rows: o.write(' '.join('%.9g' % x for x in r) + '\\n')\n";
    struct Dof {
        float ch[13];
    };
    // The first row is the one whose far limit is worked out from the formula: its focus of 300
    // lies within a hyperfocal distance of about 338. The fifth row is given its far limit, and
    // the others lie beyond the hyperfocal distance. Changing the first row could leave that
    // branch untested.
    const Dof dofs[] = {
        {{0, 0, 0, 0, 0, 300, 0.5f, 0, 2.0f, 0.5f, 0, 0, 0}},
        {{100, 150, -40, 900, 20, 1300, 0.35f, 0, 4.0f, 0.25f, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0.6f, 0, 1.4f, 1.0f, 850, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 0.45f, 0, 2.8f, 0.75f, 600, 420, 0}},
        {{0, 0, 0, 0, 0, 0, 0.45f, 0, 2.8f, 0.75f, 600, 0, 1900}},
        {{0, 0, 0, 10, 5, 4000, 0.7f, 0, 8.0f, 0.5f, 0, 0, 0}},
    };
    struct Place {
        ScriptFlip flip;
        bool side;
        float x, z, facing;
    };
    // ScriptFlip is filled field by field, so the table below can state a placement in one line
    // whatever other members the type has.
    auto flip = [](bool mirror, float half, float x, float z) {
        ScriptFlip f;
        f.mirror = mirror, f.halfTurn = half, f.x = x, f.z = z;
        return f;
    };
    const Place places[] = {
        {flip(false, 0, 0, 0), false, 30, 40, 0.1f},        {flip(true, 0, 250, -80), false, 30, 40, 0.1f},
        {flip(false, 0.5f, -120, 900), false, -75, 12, -0.3f}, {flip(true, 0.5f, 100, -50), false, 30, 40, 0.1f},
        {flip(true, 0.25f, 10, 20), false, 60, -35, 0.2f},  {flip(false, 0, 0, -10), true, 30, 40, 0.1f},
        {flip(false, 0, 0, 10), true, 30, 40, 0.1f},        {flip(false, 0, 0, -10), true, -5, -60, -0.45f},
    };
    {
        // The stream lives in its own block, so the file is flushed and closed before python opens
        // it.
        std::ofstream o(in);
        // Nine significant digits are enough to bring back any float exactly, so both sides
        // compute from the same inputs.
        o.precision(9);
        for (const Dof& d : dofs) {
            o << "dof";
            for (float c : d.ch) o << ' ' << c;
            o << '\n';
        }
        for (const Place& p : places)
            o << "place " << p.flip.mirror << ' ' << p.flip.halfTurn << ' ' << p.flip.x << ' ' << p.flip.z << ' '
              << p.side << ' ' << p.x << ' ' << p.z << ' ' << p.facing << '\n';
    }
    const ChildEnd end = RunProgram({"/usr/bin/python3", script, in, out});
    // A missing interpreter or a missing numpy shows up as a failed start or a nonzero exit code.
    // The comparison is then skipped instead of counted as a failure.
    if (!end.exited || end.code != 0) GTEST_SKIP() << "python3 with numpy is needed for this check";
    std::ifstream ref(out);
    // The tolerance grows with the size of the value: 0.19 is allowed at 1900. Below 1 it stays at
    // a fixed 0.0001, so a reference of zero does not demand exact equality.
    auto near = [](double got, double want) { return std::abs(got - want) <= 1e-4 * std::max(1.0, std::abs(want)); };
    for (const Dof& d : dofs) {
        double want[6];
        // A short or unreadable reference file stops the test here; otherwise the remaining cases
        // would be compared with numbers that were never read.
        for (double& w : want) ASSERT_TRUE(ref >> w);
        const ScriptDepthOfField got = SCRIPT_depthOfField(d.ch);
        // Must keep the order in which the script writes a row: focus, near blur, far limit, near
        // limit, far blur, aperture.
        const float values[6] = {got.distance, got.nearBlur, got.farLimit, got.nearLimit, got.farBlur, got.aperture};
        for (int i = 0; i < 6; ++i) EXPECT_PRED2(near, values[i], want[i]) << "dof case " << (&d - dofs) << " value " << i;
    }
    for (const Place& p : places) {
        double want[4];
        for (double& w : want) ASSERT_TRUE(ref >> w);
        float x = p.x, y = 0, z = p.z, facing = p.facing;
        bool mirrored = false;
        SCRIPT_transformPlacement(p.flip, &x, &y, &z, &facing, &mirrored, p.side);
        const int c = int(&p - places);
        EXPECT_NEAR(x, want[0], 1e-3) << c;
        EXPECT_NEAR(z, want[1], 1e-3) << c;
        EXPECT_NEAR(facing, want[2], 1e-5) << c;
        // The script writes the flag as 0 or 1, so any nonzero number means mirrored.
        EXPECT_EQ(mirrored, want[3] != 0) << c;
    }
    std::filesystem::remove_all(dir);
}

TEST(Staging, PostFxPresetsOfShortAndFullFiles) {
    std::uint32_t block[kPostFxBlockWords];
    // The block counts up from 0xA0 and the presets are filled with 0xEE. Any word found later
    // thus tells whether it came from the file, from the block, or was never written.
    for (int i = 0; i < kPostFxBlockWords; ++i) block[i] = 0xA0 + std::uint32_t(i);
    PostFxPreset presets[kPostFxEmotionPresets];
    for (PostFxPreset& p : presets) std::memset(&p, 0xEE, sizeof p);
    // Holds one full preset of three lines and the first line of a second, with a comment and an
    // empty line between them. Both of those must be skipped without being taken for data.
    const std::string text = "# comment\n 1 2 3 0.5 0.25 1\n 9 8 7 6\n 1 0.5 2 3 4\n\n 5 5 5 1 1 1\n";
    EXPECT_EQ(SCRIPT_readPostFx(text.data(), text.size(), false, block, presets, kPostFxEmotionPresets), 1);
    std::int32_t i0;
    // Presets are stored as raw 32-bit words. Copying the bytes into a variable of the right type
    // reads an integer or a float without converting its value.
    std::memcpy(&i0, &presets[0].words[2], 4);
    EXPECT_EQ(i0, 3);
    float f8;
    std::memcpy(&f8, &presets[0].words[8], 4);
    EXPECT_FLOAT_EQ(f8, 8.0f);
    EXPECT_EQ(presets[0].words[7], 0xA7u) << "word 7 keeps the block's value";
    EXPECT_EQ(presets[1].words[0], 0xEEEEEEEEu) << "a preset without its last line is not stored";
    // No text at all is a valid input and simply yields no presets.
    EXPECT_EQ(SCRIPT_readPostFx(nullptr, 0, true, block, presets, 1), 0);
}

TEST(Staging, LightingSetsOfTheNightStadium) {
    std::vector<PcSetMember> m = {
        {"a.ol.pc.set", std::vector<float>(40, 1)}, {"a.nl.pc.set", std::vector<float>(40, 1)},
        {"a.nl3.pc.set", std::vector<float>(40, 1)}, {"a.nl7.pc.set", std::vector<float>(40, 1)},
        {"a.nl.pc.set", std::vector<float>(40, 1)}, {"a.lum.pc.set", std::vector<float>(40, 1)},
        {"b.nl.pc.set", std::vector<float>(39, 1)},
    };
    // The answers are positions in the list: 1 is the plain nl set and 3 the nl7 set, matching the
    // last argument. The repeated nl at 4, the nl3 of another number and the set with 39 values
    // instead of 40 are all left out.
    EXPECT_EQ(SCRIPT_chooseLightingSets(m, true, 1, 7), (std::vector<int>{1, 3}));
    EXPECT_EQ(SCRIPT_chooseLightingSets(m, false, 2, 7), (std::vector<int>{0}));
    EXPECT_EQ(SCRIPT_chooseLightingSets(m, false, 1, 7), (std::vector<int>{}));
}

TEST(Staging, LuminosityLevelAndMissingKey) {
    // Keys and values alternate, so the 4 counts floats and not pairs. Key 71.9 is found by 71,
    // which means its fraction is ignored in the search, while 12 has no entry and fails.
    const float pairs[] = {11.0f, 20.0f, 71.9f, 50.0f};
    LuminosityBytes b{};
    ASSERT_TRUE(SCRIPT_luminosity(pairs, 4, 71, LuminositySettings{}, &b));
    EXPECT_EQ(b.level, 30);
    EXPECT_EQ(b.fraction, 30);
    EXPECT_EQ(b.red, 255);
    EXPECT_FALSE(SCRIPT_luminosity(pairs, 4, 12, LuminositySettings{}, &b));
}

// --- ratings and form -----------------------------------------------------------

TEST(Ratings, FormFromRatingWithTheDefaultThresholds) {
    TestSettingsStore settings;
    Settings::Instance().SetString("PLAYER/PLAYER_FORM_", "1,2,40,50,60,85,120,200,250");
    Settings::Instance().SetString("PLAYER/GOALIE_FORM_", "5,10,15,20,35,45,60,80,110");
    // 45 lies in the step from 40 to 50, the fourth: 40 + 5. For rating 1 the first step is just
    // one wide, so it is already full: 10 + 10 = 20, while rating 0 stays at 10.
    EXPECT_EQ(PLAYER_formFromRating(45, false), 45);
    EXPECT_EQ(PLAYER_formFromRating(251, false), 100);
    EXPECT_EQ(PLAYER_formFromRating(1, false), 20);
    EXPECT_EQ(PLAYER_formFromRating(0, false), 10);
    EXPECT_EQ(PLAYER_formFromRating(12, true), 35);  // 30 + 4 rounded to 5
    // Rating 10 meets the first threshold at once. That step runs from 0 to 10 and is full, so the
    // result is 10 + 10; the repeated thresholds behind it are not reached.
    const std::int32_t flat[9] = {10, 10, 10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ(PLAYER_formFromThresholds(10, flat), 20) << "an equal step gives the lower value";
}

TEST(Ratings, GoalkeeperCleanSheetAndLengthFactor) {
    PlayerMatchStats k;
    k.positionCode = 0;
    k.minutesPlayed = 80;
    k.halfLengthSeconds = 360;
    // 25 + the clean-sheet bonus of 80 minutes (15).
    EXPECT_EQ(PLAYER_getGoalieRating(k), 40);
    // 95 minutes pass the last clean-sheet threshold of 90, so the bonus is 20 instead of 15.
    k.minutesPlayed = 95;
    EXPECT_EQ(PLAYER_getGoalieRating(k), 45);
    EXPECT_FLOAT_EQ(PLAYER_ratingLengthFactor(240), 1.5f);
    EXPECT_FLOAT_EQ(PLAYER_ratingLengthFactor(60), 2.0f) << "below the table the first step";
    EXPECT_FLOAT_EQ(PLAYER_ratingLengthFactor(900), 0.6f) << "beyond it the last";

    PlayerMatchStats o;
    o.minutesPlayed = 45;
    o.goals = 2;
    o.passAttempts = 20;
    o.passes = 10;
    o.halfLengthSeconds = 240;
    o.team = 1;
    o.score[1] = 2;
    // 30 + 20 + 125 + 30 (f) + 3 x 15 (v) + the winning bonus of 45 minutes (6).
    EXPECT_EQ(PLAYER_getOutfieldRating(o), 30 + 20 + 125 + 30 + 45 + 6);
    // Nine red cards are past the end of the table and cost 600, which takes the 256 from above
    // far below zero.
    o.redCards = 9;
    EXPECT_EQ(PLAYER_getOutfieldRating(o), 1) << "the rating is at least 1";
}

// The quick result's match rating is the form of a data block entry from his
// counters, cards, minutes and the score.
TEST(Ratings, TheMatchRatingOfAnEntryIsHisFormFromTheDataBlock) {
    TestSettingsStore settings;
    Settings::Instance().SetString("PLAYER/PLAYER_FORM_", "1,2,40,50,60,85,120,200,250");
    Settings::Instance().SetString("PLAYER/GOALIE_FORM_", "5,10,15,20,35,45,60,80,110");
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 240);
    TEAM_DATA_T& home = TEAM_getData(0);
    TEAM_DATA_T& away = TEAM_getData(1);
    // The data blocks are shared by the whole program, so both are copied here and put back at the
    // end. The checks between are EXPECTs, which carry on after a failure; an ASSERT would return
    // early and leave the changed blocks behind.
    const TEAM_DATA_T savedHome = home, savedAway = away;
    home = TEAM_DATA_T{};
    away = TEAM_DATA_T{};
    home.playerCount = 2;
    PLAYER_DATA_T& keeper = home.players[0];
    // Slot 0 is what makes the entry a goalkeeper, for the formula as well as for the form
    // thresholds.
    keeper.slot = 0;
    keeper.minutesPlayed = 80;
    // 25 + the clean-sheet bonus of 80 minutes (15) = 40: goalie form
    // 60 + (40 - 35) x 10 / (45 - 35).
    EXPECT_EQ(PRES_matchRating(0, 0), 65);
    keeper.stats[PS_CONCEDED_AS_KEEPER] = 3;
    // 25 - 15 = 10, no clean sheet: goalie form 20 + (10 - 5) x 10 / 5.
    EXPECT_EQ(PRES_matchRating(0, 0), 30);

    PLAYER_DATA_T& striker = home.players[1];
    striker.slot = 9;
    striker.minutesPlayed = 45;
    striker.stats[PS_GOALS] = 2;
    striker.stats[PS_PASS_ATTEMPTS] = 20;
    striker.stats[PS_PASSES] = 10;
    home.stats[TS_NUM_GOALS] = 2;
    // 30 + 20 + 125 + 30 + 45 + the winning bonus of 45 minutes (6) = 256,
    // above the last threshold.
    EXPECT_EQ(PRES_matchRating(0, 1), 100);
    // Without goals the score is level again, so the winning bonus falls away together with the
    // 125 for two goals.
    striker.stats[PS_GOALS] = 0;
    home.stats[TS_NUM_GOALS] = 0;
    striker.booked = 1;
    // 30 + 20 + 30 + 45 - 5 = 120: form 70 + (120 - 85) x 10 / 35.
    EXPECT_EQ(PRES_matchRating(0, 1), 80);
    striker.booked = 0;
    striker.sentOff = 1;
    // 125 - 35 = 90: form 70 + (90 - 85) x 10 / 35 = 1, rounded down to 0.
    EXPECT_EQ(PRES_matchRating(0, 1), 70);
    EXPECT_EQ(PRES_matchRating(0, 2), 0) << "beyond the block's players";
    home = savedHome;
    away = savedAway;
}

// --- penalty challenge -----------------------------------------------------------

namespace {
// Puts the match into practice mode 28, outside which the challenge ignores every call, and starts
// a fresh series on a pitch of fixed size.
class Challenge : public ::testing::Test {
protected:
    void SetUp() override {
        PITCH_setup(6720, 10080, 0, 0);
        GAME_flow().practiceMode = 28;
        PENALTYCHALLENGE_reset();
        // A reset keeps the point values, so they are set to zero separately. Otherwise the values
        // of one test would pay out in the next.
        PENALTYCHALLENGE_setPoints(PenaltyChallengePoints{});
    }
    void TearDown() override { GAME_flow().practiceMode = 0; }
    // The strike's record as the penalty kicker sends it.
    static void Kick(std::int32_t aimClass, std::int32_t aimCode = 7) {
        PenaltyStruckRecord r{};
        r.aimClass = aimClass;
        r.aimCode = aimCode;
        PENALTYCHALLENGE_onEvent(90, &r);
    }
    // The goal-mouth zone is worked out from this point when the outcome is filled in, so it has
    // to be set before the goal or miss event or the close.
    static void At(float x, float y) { RULES_state().restartReference = COORD3{x, y, 0}; }
};
}  // namespace

TEST_F(Challenge, GoalsEarnTheMinimumAndAMissResetsTheMultiplier) {
    EXPECT_EQ(PENALTYCHALLENGE_getPreviousMultiplier(), 0);
    EXPECT_EQ(PRACTICE_getStreakCount(), 0);
    Kick(0);
    At(0, 100);
    PENALTYCHALLENGE_onEvent(51, nullptr);
    PENALTYCHALLENGE_finishKick();
    // A reference to the live state, not a copy, so the checks after later kicks see the new
    // values.
    const PenaltyChallengeState& s = PENALTYCHALLENGE_state();
    EXPECT_EQ(s.kicks[0].points, kPenaltyChallengeGoalMinimum);
    EXPECT_EQ(s.kicks[0].zone, 1);
    EXPECT_EQ(PENALTYCHALLENGE_getPreviousMultiplier(), 1);
    EXPECT_EQ(PRACTICE_getStreakCount(), 1) << "the penalty kicker's running count is the run of goals";
    Kick(1);
    At(500, 10);
    PENALTYCHALLENGE_onEvent(50, nullptr);
    PENALTYCHALLENGE_finishKick();
    EXPECT_EQ(s.kicks[1].zone, 6);
    EXPECT_EQ(PENALTYCHALLENGE_getPreviousMultiplier(), 0);
    EXPECT_EQ(PRACTICE_getStreakCount(), 0) << "a miss ends the run";
    Kick(2);
    At(-150, 20);
    // The woodwork event comes twice within one kick. The kick's record holds it as a flag, so the
    // count goes up once.
    PENALTYCHALLENGE_onEvent(61, nullptr);
    PENALTYCHALLENGE_onEvent(61, nullptr);
    PENALTYCHALLENGE_onEvent(51, nullptr);
    PENALTYCHALLENGE_finishKick();
    EXPECT_EQ(s.woodworkACount, 1) << "twice in one kind counts once";
    EXPECT_TRUE(s.kicks[2].scored);
    EXPECT_EQ(s.kicks[2].zone, 5);
    // The miss before set the run back to zero, so this goal starts again at 1. The total is 5 + 0
    // + 5.
    EXPECT_EQ(s.kicks[2].multiplier, 1);
    EXPECT_EQ(s.total, 10);
}

TEST_F(Challenge, AimClassThreeAndKicksPastTenAreIgnored) {
    PenaltyChallengePoints v;
    v.base = 100;
    PENALTYCHALLENGE_setPoints(v);
    // The kick earns nothing but still uses up the first of the ten places. Of the eleven kicks
    // that follow, nine find a place and the last two are ignored.
    Kick(3);
    PENALTYCHALLENGE_onEvent(51, nullptr);
    PENALTYCHALLENGE_finishKick();
    EXPECT_EQ(PENALTYCHALLENGE_state().total, 0);
    for (int i = 1; i < 12; ++i) {
        Kick(0);
        At(0, 10);
        PENALTYCHALLENGE_onEvent(51, nullptr);
        PENALTYCHALLENGE_finishKick();
    }
    EXPECT_EQ(PENALTYCHALLENGE_getKickIndex(), kPenaltyChallengeKicks);
    // Nine goals with multipliers 1..9 at base 100.
    EXPECT_EQ(PENALTYCHALLENGE_state().total, 100 * 45);
    GAME_flow().practiceMode = 0;
    Kick(0);
    PENALTYCHALLENGE_finishKick();
    EXPECT_EQ(PENALTYCHALLENGE_getKickIndex(), kPenaltyChallengeKicks);
}

// The shoot-out closes a kick with its outcome before the kick's own goal or
// restart event reaches the challenge: the close fills the outcome in, and
// the late event, with no kick under way, fills no other kick's record.
TEST_F(Challenge, AKickClosedBeforeItsOutcomeEventIsScoredByTheClose) {
    PenaltyChallengePoints v;
    v.miss = 7;
    PENALTYCHALLENGE_setPoints(v);
    const PenaltyChallengeState& s = PENALTYCHALLENGE_state();
    Kick(0);
    At(0, 100);
    PENALTYCHALLENGE_closeKick(true);
    // The kick's own goal event, arriving after its close. If it were still taken, it would mark
    // record 1 as scored and count zone 1 a second time.
    PENALTYCHALLENGE_onEvent(51, nullptr);
    EXPECT_TRUE(s.kicks[0].scored);
    EXPECT_EQ(s.kicks[0].zone, 1);
    EXPECT_EQ(s.kicks[0].points, kPenaltyChallengeGoalMinimum);
    EXPECT_FALSE(s.kicks[1].scored) << "the late goal event reached the next kick";
    EXPECT_EQ(s.zoneCount[1], 1);
    Kick(0);
    At(500, 10);
    PENALTYCHALLENGE_closeKick(false);
    PENALTYCHALLENGE_onEvent(16, nullptr);
    // The miss value is paid as it stands: 7 points although the multiplier is 0. A product would
    // give nothing.
    EXPECT_EQ(s.kicks[1].points, 7);
    EXPECT_EQ(s.kicks[1].multiplier, 0);
    EXPECT_EQ(s.kicks[2].points, 0) << "the late restart event reached the next kick";
    EXPECT_EQ(s.zoneCount[6], 1);
    EXPECT_EQ(s.total, kPenaltyChallengeGoalMinimum + 7);
    // A kick whose miss was reported before the close keeps that report.
    Kick(0);
    At(0, 10);
    PENALTYCHALLENGE_onEvent(50, nullptr);
    PENALTYCHALLENGE_closeKick(false);
    EXPECT_EQ(s.kicks[2].zone, 4);
    EXPECT_EQ(s.zoneCount[4] + s.zoneCount[6], 2) << "one zone per kick";
    EXPECT_EQ(s.kickIndex, 3);
}

// --- casting ---------------------------------------------------------------------

namespace {
// Roles 1 and 5 name the same player on purpose, index 7 of team 1, so a test can see what happens
// to the second claim. The captain is index 0, who is also the goalkeeper.
struct CastView : ScriptCastView {
    bool RolePlayer(std::int32_t role, std::int32_t* team, std::int32_t* index) const override {
        if (role == 1 || role == 5) {
            *team = 1;
            *index = 7;
            return true;
        }
        return false;
    }
    std::int32_t CaptainIndex(std::int32_t) const override { return 0; }
    bool IsGoalkeeper(std::int32_t, std::int32_t index) const override { return index == 0; }
};
ScriptActorEntry Entry(std::int32_t rule, std::int32_t role, const char* key = "") {
    ScriptActorEntry e;
    e.teamRule = rule;
    e.role = role;
    // Cuts a long key to the size of the field and always ends it with a zero.
    std::snprintf(e.keyName, sizeof e.keyName, "%s", key);
    return e;
}
}  // namespace

TEST(Casting, SamePlayerTwiceKeySlotsAndRandomFill) {
    PRES_seed(5);
    CastView view;
    // The entries cover one case each: two roles for one player, a captain, a key number too high,
    // a valid key number, and the referee.
    ScriptActorEntry e[6] = {Entry(3, 1), Entry(3, 5), Entry(4, 2), Entry(1, 0, "KEYSLOT12"), Entry(1, 0, "KEYSLOT3"),
                             Entry(1, 3)};
    SCRIPT_resolveTeams(e, 6, 0, view);
    EXPECT_EQ(e[0].team, 1) << "the scorer's team decides the reference side";
    EXPECT_EQ(e[2].team, 0);
    ScriptKeySlots slots;
    SCRIPT_assignPlayers(e, 6, "07_GOAL_01", slots, view);
    EXPECT_EQ(e[0].player, 7);
    EXPECT_EQ(e[0].role, 1);
    EXPECT_EQ(e[1].role, 0) << "the second entry naming the same player is unbound";
    EXPECT_TRUE(e[1].assigned);
    // Random picks start at 1, since index 0 keeps goal, and leave out players already bound in
    // this shot, here number 7.
    EXPECT_GE(e[1].player, 1);
    EXPECT_NE(e[1].player, 7);
    EXPECT_EQ(e[2].player, 0);
    EXPECT_EQ(e[4].player, 3);
    EXPECT_NE(e[3].player, 12) << "KEYSLOT12 is out of range: bound at random";
    EXPECT_GE(e[3].player, 1);
    EXPECT_NE(e[3].player, 3);
    EXPECT_EQ(e[5].player, kCastReferee);

    // The key name binds the same player in the script's next shot.
    SCRIPT_recordKeySlots(e, 6, &slots);
    ScriptActorEntry byName[1] = {Entry(2, 0, "HERO")};
    // The name is written into team 1's slot 9 by hand. The entry that carries it has had no team
    // resolved, so both team and player must come from the slot table.
    std::snprintf(slots.names[1][9], sizeof slots.names[1][9], "%s", "HERO");
    SCRIPT_assignPlayers(byName, 1, "07_GOAL_01", slots, view);
    EXPECT_EQ(byName[0].team, 1);
    EXPECT_EQ(byName[0].player, 9);
    EXPECT_STREQ(slots.names[0][3], "KEYSLOT3");

    // The same seed casts alike.
    ScriptActorEntry a[3] = {Entry(1, 0), Entry(1, 0), Entry(2, 0)}, b[3] = {Entry(1, 0), Entry(1, 0), Entry(2, 0)};
    // Teams are set directly because SCRIPT_resolveTeams is not run for these entries.
    a[0].team = a[1].team = b[0].team = b[1].team = 0;
    a[2].team = b[2].team = 1;
    PRES_seed(11);
    SCRIPT_assignPlayers(a, 3, "X", ScriptKeySlots{}, view);
    PRES_seed(11);
    SCRIPT_assignPlayers(b, 3, "X", ScriptKeySlots{}, view);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i].player, b[i].player);
    EXPECT_NE(a[0].player, a[1].player);
}

TEST(Casting, ShootoutCaptainWhoKeepsGoalIsNotCast) {
    CastView view;
    ScriptActorEntry e[1] = {Entry(1, 6)};
    e[0].team = 0;
    PRES_seed(3);
    // In a shoot-out script the goalkeeping captain loses the role and the entry is filled at
    // random. The same entry under another script name, below, keeps index 0, so the name is what
    // decides.
    SCRIPT_assignPlayers(e, 1, "07_PK_SO_02", ScriptKeySlots{}, view);
    EXPECT_EQ(e[0].role, 0);
    EXPECT_GE(e[0].player, 1);
    ScriptActorEntry f[1] = {Entry(1, 6)};
    f[0].team = 0;
    SCRIPT_assignPlayers(f, 1, "07_OTHER", ScriptKeySlots{}, view);
    EXPECT_EQ(f[0].player, 0);
}

// Two runs of the same tree from the same seed build the same paths, drawn
// from the presentation's sequence stream: the simulation's generator never
// moves, so a match plays alike however its scripts run.
TEST_F(ScriptFiles, SameSeedSamePathAndTheSimulationsStreamUntouched) {
    using namespace scriptfixture;
    std::vector<Words> shots;
    for (int i = 1; i <= 6; ++i) shots.push_back(Shot(i, 0, 5, i));
    auto run = [&](std::uint32_t* nextDraw) {
        // Both the recent shots and the use counts steer what a build chooses. Emptying the list
        // and the table puts the second run in the same position as the first.
        ScriptRecent::Clear();
        ScriptTable::Destroy();
        Make({Record{0, 0, 12, 0,
                     {Selector(101, 0, {Selector(102, 0, shots), Selector(112, 0, shots), Selector(106, 0, shots)}),
                      Selector(110, 0, {Shot(1, 0, 5, 0), Shot(2, 0, 5, 4)})}}},
             {"S", "A", "B", "C", "D", "E", "F"});
        SSRand::Seed(77);
        PRES_seed(77);
        ScriptTree* t = ScriptTable::GetTree(ScriptTable::GetDescriptor(0));
        std::vector<std::int16_t> paths;
        for (int k = 0; k < 4; ++k) {
            ScriptPaths::BuildPaths(t, ScriptState{12, 0, k % 2 == 1});
            for (std::int16_t s : PathShots(t)) paths.push_back(s);
            // Shots are numbered from 1 here, so a zero marks where a path ends. Two runs that
            // split the same shots differently over four builds would not compare equal.
            paths.push_back(0);
        }
        // The simulation's generator was seeded just before, so any draw made while building would
        // show in its count.
        EXPECT_EQ(SSRand::DrawCount(), 0);
        *nextDraw = PRES_next(PRES_SEQUENCE);
        return paths;
    };
    std::uint32_t nextA = 0, nextB = 0;
    const std::vector<std::int16_t> pa = run(&nextA), pb = run(&nextB);
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(nextA, nextB) << "both walks drew alike";
    // With the seed set afresh, the first draw is what the run would have returned had it drawn
    // nothing. A different value proves that the builds used this stream.
    PRES_seed(77);
    EXPECT_NE(nextA, PRES_next(PRES_SEQUENCE)) << "the walk drew";
}

TEST(ScriptAudio, ChannelCodes) {
    // Channel on the left, expected code on the right, with -1 for a channel that has none. The
    // table samples the edges of the runs: 24 gives 14 and 47 gives 37, both ten less than the
    // channel.
    const std::int32_t cases[][2] = {{0, 38}, {1, -1},  {2, 40},  {19, 57}, {20, 0},  {22, 2},  {23, 7},  {24, 14},
                                     {47, 37}, {48, 8}, {53, 13}, {54, 61}, {59, 66}, {60, -1}, {67, -1}, {68, 3},
                                     {69, 5},  {70, 6}, {71, -1}, {72, 4},  {73, 58}, {74, 59}, {75, 60}, {76, -1}};
    for (const auto& c : cases) EXPECT_EQ(SCRIPT_audioCueCode(c[0], false), c[1]) << c[0];
    // The second argument matters for channel 0: 38 without it, 39 with it.
    EXPECT_EQ(SCRIPT_audioCueCode(0, true), 39);
}

namespace {
struct PostFxHost : ScriptEngineHost {
    void GetPostFxBlock(std::uint32_t b[kPostFxBlockWords]) const override {
        for (int i = 0; i < kPostFxBlockWords; ++i) b[i] = block[i];
    }
    void SetPostFxTarget(const std::uint32_t b[kPostFxBlockWords]) override {
        for (int i = 0; i < kPostFxBlockWords; ++i) target[i] = b[i];
    }
    void SetPostFxBlending(bool on) override { blending = on; }
    void StartFlash(float, float, std::int32_t, float) override { ++flashes; }
    // Counts down what StartFlash counts up, so zero at the end means that starts and stops were
    // balanced.
    void StopFlash() override { --flashes; }
    // Side 1 reports emotion 5, which selects the preset given a different third line in the test.
    std::int32_t Emotion(int side) const override { return side == 1 ? 5 : 0; }
    void SendEvent(std::int32_t id, const void* payload, std::size_t) override {
        if (id == 179) codes.push_back(static_cast<const std::int32_t*>(payload)[0]);
    }
    std::uint32_t block[kPostFxBlockWords] = {};
    std::uint32_t target[kPostFxBlockWords] = {};
    bool blending = false;
    int flashes = 0;
    std::vector<std::int32_t> codes;
};
}  // namespace

TEST(ScriptPostFx, EmotionPresetKeepsTheBlocksColourWordsAndStopRestores) {
    PostFxHost host;
    for (int i = 0; i < kPostFxBlockWords; ++i) host.block[i] = 100 + std::uint32_t(i);
    ScriptEngine::Create(&host);
    ScriptEngine* e = ScriptEngine::Get();
    std::string fx;
    // Seven presets that differ in one number: preset 5 starts its third line with 1, the others
    // with 0. A flash therefore shows that this preset was chosen.
    for (int p = 0; p < 7; ++p) fx += " 7 7 7 1 1 1\n 2 2 2 2\n " + std::string(p == 5 ? "1" : "0") + " 0.5 0.5 3 4\n";
    // The flashback text has a fourth line of seven values. These fill words 11 to 17, which the
    // emotion presets leave as they are in the block.
    const std::string flash = " 9 9 9 1 1 1\n 2 2 2 2\n 0 0 0 0 0\n 8 8 8 8 8 8 8\n";
    e->LoadPostFx(fx.data(), fx.size(), flash.data(), flash.size());
    e->SetScriptSide(1);
    e->ApplyPostFX(false);
    EXPECT_TRUE(host.blending);
    EXPECT_EQ(host.target[0], 7u);
    EXPECT_EQ(host.target[11], 111u) << "words 11 to 17 stay the block's";
    EXPECT_EQ(host.target[18], 118u);
    EXPECT_EQ(host.flashes, 1) << "preset 5 (achievement) flashes";
    e->StopPostFX();
    EXPECT_FALSE(host.blending);
    EXPECT_EQ(host.flashes, 0);
    EXPECT_EQ(host.target[0], 100u) << "the saved block is the target again";
    e->ApplyPostFX(true);
    float w11 = 0;
    // The target holds raw words, so the bytes are copied into a float to compare the value 8. The
    // integer word 0 can be compared directly.
    std::memcpy(&w11, &host.target[11], 4);
    EXPECT_FLOAT_EQ(w11, 8.0f) << "the flashback preset brings its own words 11 to 17";
    EXPECT_EQ(host.target[0], 9u);
    // Audio channel 74 stops the script's post effects.
    e->RunCommand(0, 74, 0, 0);
    EXPECT_FALSE(host.blending);
    EXPECT_EQ(host.codes, (std::vector<std::int32_t>{59}));
    ScriptEngine::Destroy();
}

TEST(ScriptSituation, SideAndFocusPlayer) {
    // One set of facts is changed step by step, and earlier values stay in force. The order of the
    // checks therefore matters when a case is added between them.
    ScriptSituationFacts f;
    f.scorer = 17;
    f.scorerTeam = 1;
    EXPECT_EQ(SCRIPT_scriptSide(5, 0, f), 1);
    EXPECT_EQ(SCRIPT_scriptSide(5, 2, f), 0) << "variant 2 inverts a goal's side";
    f.ownGoal = true;
    EXPECT_EQ(SCRIPT_scriptSide(5, 0, f), 0) << "an own goal counts for the other team";
    f.lastToucher = 3;
    f.lastToucherTeam = 0;
    EXPECT_EQ(SCRIPT_scriptSide(10, 0, f), 1);
    // The same facts give situations 10 and 13 opposite sides, so the situation itself decides how
    // they are read.
    EXPECT_EQ(SCRIPT_scriptSide(13, 0, f), 0);
    EXPECT_EQ(SCRIPT_scriptSide(4, 0, f), 0);
    f.awayLeads = true;
    EXPECT_EQ(SCRIPT_scriptSide(4, 0, f), 1);
    f.penaltyDefenderTeam = 1;
    EXPECT_EQ(SCRIPT_scriptSide(9, 0, f), 1) << "no taker: the penalty defender's team";
    f.defendingKeeper = 11;
    f.penaltyTaker = 8;
    // For situation 6 the restart type chooses the player: type 11 picks the defending goalkeeper,
    // type 3 the penalty taker. Both are set beforehand, so neither answer is a fallback for a
    // missing one.
    f.restartType = 11;
    EXPECT_EQ(SCRIPT_focusPlayer(6, f), 11);
    f.restartType = 3;
    EXPECT_EQ(SCRIPT_focusPlayer(6, f), 8);
    EXPECT_EQ(SCRIPT_focusPlayer(12, f), 3) << "no nearest player: the last toucher";
    f.playerOfMatch = 21;
    EXPECT_EQ(SCRIPT_focusPlayer(2, f), 21);
}
