// The replay event history, zones, replays.bin reading, the sequence choice
// and the command programs against a scripted clock.
#include "engine/presentation/replay/replaylibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replayfile_testing.h"
#include "engine/presentation/replay/replayintake.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The event carries a single kind with that kind's own weight. The default zones mask has all 32
// bits set, so a pattern's zone mask can't be what rejects it; tests about zones pass their own.
// Player ids stay 0 and the links stay -1 until Add places the event in a ring.
ReplayEvent MakeEvent(int kind, std::uint32_t tick, std::uint32_t zones = 0xFFFFFFFFu, int team = 0) {
    ReplayEvent e;
    e.kinds = 1u << kind;
    e.weight = REPLAY_kindWeight(kind);
    e.tick = tick;
    e.zones = zones;
    e.team = team;
    return e;
}

// Freshness is measured against this tick instead of a highlight buffer's. At 1000, an event of
// weight 100 is fresh from tick 667 on: 333 x 0.3 = 99.9 is still below 100.
std::uint32_t g_testLastTick = 1000;
std::uint32_t TestLastTick() { return g_testLastTick; }

// A recording that runs from 0 to end, logging what the programs ask of it. The two calls treat
// the end differently: a Seek to exactly end succeeds, while a Step that lands on end returns
// false, so a program playing to the end learns of it on the step that arrives there.
struct ScriptedReplayClock final : ReplayClock {
    bool Exists() const override { return true; }
    bool Playing() const override { return true; }
    float Clock() const override { return clock; }
    bool Seek(float t) override {
        // The requested tick is logged before clamping, so a test can see a seek that went outside
        // the recording.
        seeks.push_back(t);
        clock = t < 0 ? 0 : t > end ? end : t;
        return t >= 0 && t <= end;
    }
    bool Step(float ticks) override {
        rates.push_back(ticks);
        clock += ticks;
        if (clock >= end) {
            clock = end;
            return false;
        }
        return true;
    }
    float clock = 0, end = 1000;
    std::vector<float> seeks, rates;
};

// Camera names are copied into strings, so they stay valid after the manager reloads its library.
// Only the id of a sent event is kept, and the other host calls fall through to the empty base
// versions.
struct RecordingReplayHost final : ReplayHost {
    void ShowCamera(const char* name, int blend) override {
        cameras.push_back(name);
        blends.push_back(blend);
    }
    void SendEvent(int id, const std::int32_t*, int) override { events.push_back(id); }
    std::vector<std::string> cameras;
    std::vector<int> blends, events;
};

class ReplayLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        REPLAY_setLastTickSource(&TestLastTick);
        // The tick is a global, so a value left by one test would otherwise carry over into the
        // next.
        g_testLastTick = 1000;
        history.Clear();
        manager.Clear();
    }
    // The tick source outlives the fixture as well and is taken back here, so that tests outside
    // this fixture don't measure freshness against the scripted tick.
    void TearDown() override { REPLAY_setLastTickSource(nullptr); }
    // ASSERT_TRUE in a helper returns from the helper only. After a refused image the calling test
    // goes on, with an emptied library, and its later failures follow from this one.
    void Load(const ReplayFileWriter& w) {
        const std::vector<std::uint8_t> b = w.Bytes();
        ASSERT_TRUE(manager.LoadImage(b.data(), b.size()));
    }
    // The first view over a history of one goal at tick 990.
    void BeginOnAGoal() {
        // This history dies with the call, yet a test may begin further views afterwards. That
        // works because the manager holds its history by value. BeginView has to come before
        // BeginPlayback, since it chooses the sequence whose program is then started.
        ReplayEventHistory h;
        h.Clear();
        h.Add(MakeEvent(0, 990));
        manager.SetSelection(h, 0, true);
        ASSERT_TRUE(manager.BeginView(0));
        manager.BeginPlayback();
    }
    ReplayEventHistory history;
    ReplaySequenceManager manager;
};

TEST_F(ReplayLibrary, HistoryKeepsTheNewestTwentyLinkedInOrder) {
    // Odd ticks are kind 12 and even ticks kind 13. Twenty-five adds into twenty slots push out
    // ticks 1 to 5, so the oldest left is tick 6, of kind 13, and the oldest of kind 12 is tick 7.
    for (std::uint32_t t = 1; t <= 25; ++t) history.Add(MakeEvent(t % 2 ? 12 : 13, t));
    EXPECT_EQ(history.count, 20);
    EXPECT_EQ(history.Newest()->tick, 25u);
    EXPECT_EQ(history.events[history.oldest].tick, 6u);
    // When the ring overwrites its oldest event, the next one must lose its older link. A link
    // left in place would lead a walk from the oldest into the slot that now holds a newer event.
    EXPECT_EQ(history.events[history.oldest].older, -1);
    EXPECT_EQ(history.FindNewest(1u << 12)->tick, 25u);
    EXPECT_EQ(history.FindOldest(1u << 12)->tick, 7u);
    EXPECT_EQ(history.FindNewest(1u << 3), nullptr);
    history.AddKind(23);
    // The newest event is tick 25 of kind 12 with weight 50; AddKind(23) adds 90 to it without
    // making a new event.
    EXPECT_EQ(history.Newest()->weight, 50 + 90);
    EXPECT_TRUE(history.Newest()->kinds & (1u << 23));
}

TEST_F(ReplayLibrary, FreshnessIsThreeTenthsOfATickAgainstTheWeight) {
    const ReplayEvent e = MakeEvent(0, 0);  // weight 100
    // 333 x 0.3 = 99.9 is below the weight of 100, and 334 x 0.3 = 100.2 is not.
    EXPECT_TRUE(REPLAY_isFresh(e, 333));
    EXPECT_FALSE(REPLAY_isFresh(e, 334));
    const ReplayEvent late = MakeEvent(0, 10);
    // 5 - 10 in unsigned 32-bit arithmetic is 4294967291, an age no weight can cover.
    EXPECT_FALSE(REPLAY_isFresh(late, 5)) << "a tick after the last wraps to a huge age";
}

TEST_F(ReplayLibrary, ZonesAreClosedAndMirrorSwapsRows) {
    ReplayZones z;
    z.Build(1632, 2520);
    // The centre lies on the border between rows 3 and 4 and between columns 1 and 2. Borders
    // belong to both sides, so four bits are set: 13, 14, 17 and 18, from row x 4 + column.
    EXPECT_EQ(z.Of(0.0f, 0.0f), (1u << (3 * 4 + 1)) | (1u << (3 * 4 + 2)) | (1u << (4 * 4 + 1)) | (1u << (4 * 4 + 2)));
    // z 2600 is past the goal line at 2520 but inside the outer edge at 2520 + 160 = 2680, so the
    // point still counts as row 0.
    EXPECT_EQ(z.Of(-1000.0f, 2600.0f), 1u << 0);
    EXPECT_EQ(z.Of(0.0f, 2700.0f), 0u) << "beyond d + 160";
    // Row r becomes row 7 - r and the column stays, which moves bit 0 to bit 28 and not to 31.
    // Each row is four bits, so mirroring reverses the mask's hex digits: 0x12345678 gives
    // 0x87654321, and a second pass restores it.
    EXPECT_EQ(ReplayZones::Mirror(1u << 0), 1u << 28);
    EXPECT_EQ(ReplayZones::Mirror(ReplayZones::Mirror(0x12345678u)), 0x12345678u);
}

TEST_F(ReplayLibrary, FilterKeepsTheTeamsRunSinceTheOtherTeamHadIt) {
    history.Add(MakeEvent(12, 900, ~0u, 0));
    history.Add(MakeEvent(13, 910, ~0u, 1));  // the other team: the run starts here
    history.Add(MakeEvent(12, 920, ~0u, 0));
    history.Add(MakeEvent(14, 930, ~0u, 1));  // a save counts for both teams
    history.Add(MakeEvent(12, 990, ~0u, 0));  // after the limit
    ReplayEventHistory out;
    history.Filter(0, 950, &out);
    // Going back from the limit, 990 is too late, 930 and 920 are kept, and the other team's event
    // at 910 ends the run. The team's own event at 900 is therefore left out although it is fresh.
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.events[out.oldest].tick, 920u);
    EXPECT_EQ(out.Newest()->tick, 930u);
    history.Filter(2, 1000, &out);
    EXPECT_EQ(out.count, 5);
}

TEST_F(ReplayLibrary, APatternMatchesDistinctEventsInOrder) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.kind = 2;
    r.patterns = {{1u << 14, 0xFFFFFFFFu}, {1u << 0, 0xFFFFFFFFu}};  // a save, then a goal
    w.records.push_back(r);
    Load(w);
    ReplayEventHistory h;
    h.Clear();
    h.Add(MakeEvent(0, 900));
    h.Add(MakeEvent(14, 950));  // the goal is older: no match
    manager.SetSelection(h, 0, true);
    EXPECT_EQ(manager.Score(manager.At(0)), 0);
    h.Clear();
    h.Add(MakeEvent(14, 900));
    h.Add(MakeEvent(12, 920));
    h.Add(MakeEvent(0, 950));
    manager.SetSelection(h, 0, true);
    // The score is the sum of the matched weights, 70 for the save and 100 for the goal. The kind
    // 12 event between them matches no pattern and neither breaks the match nor adds to it. A
    // score of 0 stands for no match.
    EXPECT_EQ(manager.Score(manager.At(0)), 70 + 100);
    EXPECT_EQ(manager.SelectSequence(2, 0), &manager.At(0));
    // The view number and the kind must both equal the record's: it was written for kind 2 and
    // view 0, so asking for view 1 or for kind 3 finds nothing.
    EXPECT_EQ(manager.SelectSequence(2, 1), nullptr);
    EXPECT_EQ(manager.SelectSequence(3, 0), nullptr);
}

TEST_F(ReplayLibrary, ZoneMasksAreMirroredUnlessTheDirectionSaysOtherwise) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{1u << 0, 1u << 0}};  // row 0, column 0
    w.records.push_back(r);
    Load(w);
    ReplayEventHistory h;
    h.Clear();
    h.Add(MakeEvent(0, 990, 1u << 28));  // row 7, column 0
    // With mirrorOff false the file's mask for bit 0 is turned into bit 28 before it is compared,
    // which is where the event lies. With true the masks are compared as written and share no bit.
    manager.SetSelection(h, 0, false);
    EXPECT_EQ(manager.Score(manager.At(0)), 100);
    manager.SetSelection(h, 0, true);
    EXPECT_EQ(manager.Score(manager.At(0)), 0);
}

TEST_F(ReplayLibrary, TheBestSequenceWinsWhereverItIs) {
    ReplayFileWriter w;
    for (std::uint32_t kinds : {1u << 12, 1u << 12 | 1u << 0, 1u << 12}) {
        ReplayFileWriter::Record r;
        r.patterns = {{kinds, ~0u}};
        w.records.push_back(r);
    }
    Load(w);
    ReplayEventHistory h;
    h.Clear();
    ReplayEvent e = MakeEvent(12, 990);
    // Only the kinds word changes; the event's weight field stays at 50. The three sequences
    // differ in nothing but their kind mask, so the middle one can win only because its mask
    // covers both kinds. Its place in the middle catches a search that keeps the first or the last
    // match.
    e.kinds |= 1u << 0;
    h.Add(e);
    manager.SetSelection(h, 0, true);
    EXPECT_EQ(manager.SelectSequence(0, 0), &manager.At(1)) << "a worse one after the best is ignored";
}

TEST_F(ReplayLibrary, ASeededThreeWayTieIsReproducible) {
    ReplayFileWriter w;
    for (int i = 0; i < 3; ++i) {
        ReplayFileWriter::Record r;
        r.patterns = {{1u << 0, ~0u}};
        w.records.push_back(r);
    }
    Load(w);
    ReplayEventHistory h;
    h.Clear();
    h.Add(MakeEvent(0, 990));
    manager.SetSelection(h, 0, true);
    std::set<const ReplaySequence*> seen;
    std::vector<const ReplaySequence*> picks;
    SSRand::Seed(20061);
    // Ties are drawn from the presentation's random stream. A draw from SSRand would shift every
    // number the simulation takes after it, so its draw count must still be 0 after thirty
    // selections.
    PRES_seed(20061);
    for (int i = 0; i < 30; ++i) picks.push_back(manager.SelectSequence(0, 0));
    EXPECT_EQ(SSRand::DrawCount(), 0) << "the simulation's stream is not the replays'";
    // Seeding again restarts the stream, and the second run must repeat the first pick by pick.
    // With a fixed seed the spread checked below is also the same on each run.
    PRES_seed(20061);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(manager.SelectSequence(0, 0), picks[i]) << i;
        seen.insert(picks[i]);
    }
    EXPECT_EQ(seen.size(), 3u) << "every one of the tied sequences can be chosen";
}

TEST_F(ReplayLibrary, RateProgramPlaysSlowsAndRunsToTheEnd) {
    // 8 (normal speed), 4 (until 50 ticks before the next save), 9 (half
    // speed over 100 ticks), 5 (to the end).
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{1u << 14, ~0u}};
    // Rates are 16.16 fixed point, so 65536 is 1.0 and 32768 is 0.5. Op 4 takes a kind mask and a
    // lead in ticks: the save at 400 less 50 ends it at about 350.
    r.commands = {{8, 65536, 0}, {4, 1 << 14, 50}, {9, 32768, 100}, {5, 0, 0}};
    w.records.push_back(r);
    Load(w);
    ReplayEventHistory h;
    h.Clear();
    // At a last tick of 1000 this save is 600 ticks old, well past what its weight of 70 keeps
    // fresh. The view is still expected to begin, so choosing a sequence must not depend on
    // freshness.
    h.Add(MakeEvent(14, 400));
    manager.SetSelection(h, 0, true);
    ASSERT_TRUE(manager.BeginView(0));
    manager.BeginPlayback();
    ScriptedReplayClock clock;
    clock.clock = 200;
    clock.end = 600;
    RecordingReplayHost host;
    int ticks = 0;
    // RunCommands returning 0 means one more tick is wanted. The count bounds both loops together,
    // so a program that stalls fails the checks below instead of hanging the test.
    while (manager.RunCommands(clock, host) == 0 && ticks < 2000) {
        ++ticks;
        // Stops at the first sign of the ramp: command 2 is current and the rate has dropped below
        // normal.
        if (manager.CommandIndex() == 2 && manager.Rate() < 1.0f) break;
    }
    EXPECT_EQ(manager.CommandIndex(), 2);
    // The tolerance allows for the whole-tick steps and for the ramp having already taken a step
    // when the loop stops.
    EXPECT_NEAR(clock.clock, 351.0f, 1.01f) << "normal speed until 50 ticks before the save";
    while (manager.RunCommands(clock, host) == 0 && ticks < 2000) ++ticks;
    // From 351 at least 249 ticks of recording remain, which take at most 498 calls at half speed,
    // so the loop ends because the program finished and not because of the bound.
    EXPECT_FLOAT_EQ(manager.Rate(), 0.5f);
    EXPECT_FLOAT_EQ(clock.clock, 600.0f);
    // The ramp never went below half speed or above normal speed.
    for (float rate : clock.rates) {
        EXPECT_GE(rate, 0.5f);
        EXPECT_LE(rate, 1.0f);
    }
}

TEST_F(ReplayLibrary, OpTwoFirstKeepsTheProgramWaiting) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{1u << 0, ~0u}};
    // Op 2 as the first command has no finished command before it and holds the program there. Op
    // 7 behind it is never reached, which is why the target mode is still 0 after five ticks.
    r.commands = {{2, 0, 0}, {7, 3, 0}};
    w.records.push_back(r);
    // The copy keeps the kind and pattern, so both records match the same goal and only the view
    // number tells them apart. BeginView counts the views, so a second call asks for view 1.
    ReplayFileWriter::Record later = r;
    later.view = 1;
    later.commands = {{7, 4, 0}, {2, 0, 0}, {6, 5, 12}};
    w.records.push_back(later);
    Load(w);
    BeginOnAGoal();
    ScriptedReplayClock clock;
    RecordingReplayHost host;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.RunCommands(clock, host), 0);
    EXPECT_EQ(manager.TargetMode(), 0);
    ASSERT_TRUE(manager.BeginView(0));  // view 1: op 2 after a finished command passes on
    manager.BeginPlayback();
    // A single call runs all three commands and reports the end, since none of them has to wait
    // for the clock.
    EXPECT_EQ(manager.RunCommands(clock, host), 1);
    EXPECT_EQ(manager.TargetMode(), 4);
    ASSERT_EQ(host.cameras.size(), 1u);
    EXPECT_EQ(host.cameras[0], "replaycam05");
    EXPECT_EQ(host.blends[0], 12);
    EXPECT_FALSE(manager.BeginView(0)) << "no view 2";
}

TEST_F(ReplayLibrary, AMissingEventEndsTheProgramOnTheNextTick) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{1u << 0, ~0u}};
    r.commands = {{3, 1 << 5, 10}, {5, 0, 0}};
    w.records.push_back(r);
    Load(w);
    BeginOnAGoal();
    ScriptedReplayClock clock;
    RecordingReplayHost host;
    // The history holds only a goal, so op 3 finds no event of kind 5. That call still returns 0
    // and merely marks the program as ended; the caller hears of it from the next call, and op 5
    // doesn't get to play.
    EXPECT_EQ(manager.RunCommands(clock, host), 0);
    EXPECT_TRUE(manager.Ended());
    EXPECT_EQ(manager.RunCommands(clock, host), 1);
}

TEST_F(ReplayLibrary, FileLimits) {
    ReplayFileWriter w;
    for (int i = 0; i < 56; ++i) {
        ReplayFileWriter::Record r;
        r.kind = std::int8_t(i % 10);
        r.patterns = {{1u, 1u}};
        w.records.push_back(r);
    }
    std::vector<std::uint8_t> b = w.Bytes();
    ASSERT_TRUE(manager.LoadImage(b.data(), b.size()));
    EXPECT_EQ(manager.SequenceCount(), 54) << "the count is clamped to 54";
    EXPECT_STREQ(manager.CameraName(63), "replaycam63");

    ReplayFileWriter six;
    ReplayFileWriter::Record r6;
    r6.patterns.assign(6, {1u, 1u});
    six.records.push_back(r6);
    ReplayFileWriter::Record ok;
    ok.kind = 4;
    ok.patterns = {{1u, 1u}};
    six.records.push_back(ok);
    b = six.Bytes();
    ASSERT_TRUE(manager.LoadImage(b.data(), b.size()));
    ASSERT_EQ(manager.SequenceCount(), 1) << "the record of six patterns is left out";
    EXPECT_EQ(manager.At(0).kind, 4);

    b = w.Bytes();
    b.resize(b.size() - 1);
    EXPECT_FALSE(manager.LoadImage(b.data(), b.size())) << "shorter than it declares";
    // The manager held a good library before this call. A refused image must empty it, so that no
    // sequence of the earlier file can still be chosen.
    EXPECT_EQ(manager.SequenceCount(), 0);

    ReplayFileWriter cam;
    ReplayFileWriter::Record rc;
    // Camera 64 is the first index outside the table and 63 the last inside it. The index is
    // checked while loading, before any program can run op 6 with it.
    rc.commands = {{6, 64, 0}};
    cam.records.push_back(rc);
    b = cam.Bytes();
    EXPECT_FALSE(manager.LoadImage(b.data(), b.size())) << "camera 64";
    cam.records[0].commands = {{6, 63, 0}};
    b = cam.Bytes();
    EXPECT_TRUE(manager.LoadImage(b.data(), b.size()));

    ReplayFileWriter negative;
    ReplayFileWriter::Record rn;
    rn.countOverride = -1;
    negative.records.push_back(rn);
    b = negative.Bytes();
    EXPECT_FALSE(manager.LoadImage(b.data(), b.size()));
    EXPECT_FALSE(manager.LoadImage(b.data(), 15));
}

TEST_F(ReplayLibrary, AHistoryImageWithIndicesOutsideTheRingIsRefused) {
    history.Add(MakeEvent(0, 5));
    std::uint8_t image[812];
    // The image is the twenty events of 40 bytes, 800 in all, followed by oldest at 800, newest at
    // 804 and count at 808.
    history.Write(image);
    ReplayEventHistory back;
    ASSERT_TRUE(back.Read(image));
    EXPECT_EQ(back.Newest()->tick, 5u);
    // The ring's indices run from 0 to 19, so 20 is the first bad value.
    const std::int32_t bad = 20;
    std::memcpy(image + 800 + 4, &bad, 4);  // newest
    EXPECT_FALSE(back.Read(image));
    // The history had just read a valid image with one event. The failed read must clear it, not
    // leave that event behind.
    EXPECT_EQ(back.count, 0);
}

}  // namespace

namespace {

// Two players on a pitch of the default size; the ball where the test puts it.
struct ScriptedIntake final : ReplayIntakeView {
    // A player is known by address alone: the bus records carry a pointer to one of the two ints,
    // whose values are never read. Index i gives team i and id 100 + i; any other pointer, null
    // included, is no actor.
    bool Actor(const void* p, ReplayActorFacts* out) const override {
        for (int i = 0; i < 2; ++i)
            if (p == &players[i]) {
                out->team = i;
                out->id = 100 + i;
                out->position[0] = 0;
                out->position[1] = 0;
                out->position[2] = i == 0 ? 2000.0f : -2000.0f;
                out->direction = i;
                return true;
            }
        return false;
    }
    void Ball(float out[3]) const override {
        for (int i = 0; i < 3; ++i) out[i] = ball[i];
    }
    std::uint32_t Tick() const override { return tick; }
    const void* RecordedLast() const override { return &players[0]; }
    // With one player on each side, the nearest opponent is the other one.
    const void* NearestOpponent(const void* p) const override { return p == &players[0] ? &players[1] : &players[0]; }
    bool GoalThreat(const void*) const override { return true; }
    void Report(std::uint32_t code, std::int32_t, std::int32_t) const override { reports.push_back(code); }
    int players[2] = {};
    float ball[3] = {0, 0, 2400};
    std::uint32_t tick = 500;
    // Report is const in the interface, so the log has to be mutable.
    mutable std::vector<std::uint32_t> reports;
};

// The payload sent on the bus, with the player pointer first. In this test w3 holds the shot's
// flag bits and w2 the type of the save.
struct IntakeRecord {
    const void* player;
    std::int32_t w1, w2, w3;
    std::int32_t rest[16];
};

TEST(ReplayIntake, BusEventsBecomeReplayEvents) {
    EVENTBUS_clear();
    ScriptedIntake view;
    // The view is in place before the listeners are registered. The live history is shared by the
    // whole process, so it is cleared before anything is counted.
    REPLAY_setIntakeView(&view);
    REPLAY_registerIntake();
    ReplayEventHistory& h = REPLAY_liveHistory();
    h.Clear();
    IntakeRecord shot{&view.players[0], 0, 0, 0x2 | 0x20, {}};
    EVENTBUS_send(84, &shot, sizeof shot);
    // One shot makes two replay events, kind 7 and then kind 10, and the second names the nearest
    // opponent, id 101.
    ASSERT_EQ(h.count, 2);
    EXPECT_EQ(h.events[h.oldest].kinds, 1u << 7);
    EXPECT_EQ(h.Newest()->kinds, 1u << 10);
    EXPECT_EQ(h.Newest()->otherPlayerId, 101);
    // x 0 is the border of columns 1 and 2, so both bits are set.
    EXPECT_EQ(h.Newest()->zones, 1u << 1 | 1u << 2) << "the player's point, row 0";
    EVENTBUS_send(100, &shot, sizeof shot);  // a quality of the newest shot
    // Bus event 100 adds kind 18 and its weight of 120 to the shot already there instead of adding
    // an event of its own.
    EXPECT_EQ(h.Newest()->kinds, 1u << 10 | 1u << 18);
    EXPECT_EQ(h.Newest()->weight, 80 + 120);
    // The other team's player controls the ball after the shot.
    view.tick = 520;
    IntakeRecord control{&view.players[1], 0, 0, 0, {}};
    EVENTBUS_send(81, &control, sizeof control);
    EXPECT_EQ(h.Newest()->kinds, 1u << 12 | 1u << 23 | 1u << 24);
    // A goal: the player the rules recorded, zones at the ball.
    EVENTBUS_send(51);
    EXPECT_EQ(h.Newest()->kinds, 1u << 0);
    EXPECT_EQ(h.Newest()->playerId, 100);
    EXPECT_EQ(h.Newest()->zones, 1u << 1 | 1u << 2);
    // Over the bar: kind 25 on the new kind 1 event.
    view.ball[1] = 150.0f;
    EVENTBUS_send(57, &control, sizeof control);
    EXPECT_EQ(h.Newest()->kinds, 1u << 1 | 1u << 25);
    // The whole list is compared, so an extra report from any earlier send fails here too.
    EXPECT_EQ(view.reports, (std::vector<std::uint32_t>{0x984413a2u, 0x746afeedu}));
    IntakeRecord save{&view.players[1], 0, 12, 0, {}};
    EVENTBUS_send(85, &save, sizeof save);
    EXPECT_EQ(h.Newest()->kinds, 1u << 15);
    save.w2 = 6;  // a type that adds nothing
    EVENTBUS_send(85, &save, sizeof save);
    EXPECT_EQ(h.Newest()->kinds, 1u << 15);
    // A skill move, as the dribble sends it: its player, then its success
    // flag. Only a success is a replay event, and it is that player's.
    struct {
        const void* player;
        std::int32_t beat, reserved;
    } skill{&view.players[1], 0, 0};
    // The ring is not yet full after these few events, so a wrongly added one would show in the
    // count. At twenty the count no longer moves.
    const std::int32_t before = h.count;
    EVENTBUS_send(143, &skill, sizeof skill);
    EXPECT_EQ(h.count, before) << "a failed skill move";
    skill.beat = 1;
    EVENTBUS_send(143, &skill, sizeof skill);
    EXPECT_EQ(h.Newest()->kinds, 1u << 6);
    EXPECT_EQ(h.Newest()->playerId, 101);
    // The view is a local of this test. Both the pointer to it and the listeners that use it must
    // be gone before it is destroyed.
    REPLAY_setIntakeView(nullptr);
    EVENTBUS_clear();
}

}  // namespace

namespace {
// Knows one player in each team. A frame stores team 0 in slots 0 to 10 and team 1 in 11 to 21, so
// team 1's player 7 is at 11 + 4 = 15 and team 0's player 3 at 2.
struct TableLookup final : ReplayPlayerLookup {
    int Slot(int team, std::int32_t playerId) const override {
        if (team == 1 && playerId == 7) return 4;
        if (team == 0 && playerId == 3) return 2;
        return -1;
    }
    bool Flagged(int, std::int32_t) const override { return flagged; }
    bool flagged = false;
};
}  // namespace

TEST_F(ReplayLibrary, CameraTargetAimsAtTheEventsPlayersByMode) {
    InterpolatedFrame f{};
    for (int k = 0; k < 22; ++k) {
        // Each slot gets its own coordinates, so aiming at the wrong player can't pass by chance.
        f.players[k][0] = 10.0f * k;
        f.players[k][1] = float(k);
        f.players[k][2] = -10.0f * k;
    }
    f.ball[0] = 100, f.ball[1] = 5, f.ball[2] = 200;
    TableLookup lookup;
    REPLAY_setPlayerLookup(&lookup);
    // The event belongs to team 1, with player 7 and other player 3. Modes 2 to 4 aim at the
    // player, 5 to 7 at the other player, and 8 to 10 at the first slot of a block: 11 for the
    // event's team, or 0, the opposing team's, when the player is flagged. Each group has lifts of
    // 0, 72 and 48. Modes 0 and 11 stay on the ball.
    struct Case {
        int mode;
        bool flagged;
        int slot;  // -1: the ball
        float lift;
    } const cases[] = {{2, false, 15, 0},  {3, false, 15, 72}, {4, false, 15, 48}, {5, false, 2, 0},
                       {6, false, 2, 72},  {7, false, 2, 48},  {8, false, 11, 0},  {8, true, 0, 0},
                       {9, true, 0, 72},   {10, false, 11, 48}, {0, false, -1, 0}, {11, false, -1, 0}};
    for (const Case& c : cases) {
        ReplayFileWriter w;
        ReplayFileWriter::Record r;
        r.patterns = {{1u << 0, ~0u}};
        // Op 1 picks the goal by its kind mask, op 7 sets the mode and op 5 keeps the program
        // playing, so the mode is in force when the target is asked for.
        r.commands = {{1, 1 << 0, 0}, {7, c.mode, 0}, {5, 0, 0}};
        w.records.push_back(r);
        Load(w);
        ReplayEventHistory h;
        h.Clear();
        ReplayEvent e = MakeEvent(0, 990, ~0u, 1);
        e.playerId = 7;
        e.otherPlayerId = 3;
        h.Add(e);
        manager.SetSelection(h, 1, true);
        ASSERT_TRUE(manager.BeginView(0));
        manager.BeginPlayback();
        ScriptedReplayClock clock;
        clock.clock = 995;
        RecordingReplayHost host;
        EXPECT_EQ(manager.RunCommands(clock, host), 0);
        // The flag changes only after the commands have run, so CameraTarget must look it up on
        // each call. A value remembered from RunCommands would be the one of the case before.
        lookup.flagged = c.flagged;
        float out[3];
        manager.CameraTarget(f, 1632, 2520, out);
        const float* want = c.slot < 0 ? f.ball : f.players[c.slot];
        EXPECT_FLOAT_EQ(out[0], want[0]) << c.mode;
        EXPECT_FLOAT_EQ(out[1], want[1] + c.lift) << c.mode;
        EXPECT_FLOAT_EQ(out[2], want[2]) << c.mode;
    }
    // A player no longer on the pitch leaves the camera on the ball.
    lookup.flagged = false;
    // The installed lookup is a local as well, so it must not stay installed after the test.
    REPLAY_setPlayerLookup(nullptr);
    float out[3];
    manager.CameraTarget(f, 1632, 2520, out);
    EXPECT_FLOAT_EQ(out[0], f.ball[0]);
}

TEST_F(ReplayLibrary, CameraTargetModeOneHoldsTheLastPointInPlayForTheView) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.patterns = {{1u << 0, ~0u}};
    r.commands = {{7, 1, 0}, {5, 0, 0}};
    w.records.push_back(r);
    Load(w);
    BeginOnAGoal();
    ScriptedReplayClock clock;
    RecordingReplayHost host;
    EXPECT_EQ(manager.RunCommands(clock, host), 0);
    InterpolatedFrame f{};
    float out[3];
    // The plain half sizes: exactly on the touch line is still in play.
    const float path[][2] = {{1000, 2000}, {1632, 2520}, {1633, 0}, {0, 0}};
    // At x 1633 the ball is one unit outside, so the target holds the previous point. It keeps
    // holding it at step 3, although the ball is back at the centre.
    const float want[][2] = {{1000, 2000}, {1632, 2520}, {1632, 2520}, {1632, 2520}};
    for (int i = 0; i < 4; ++i) {
        f.ball[0] = path[i][0], f.ball[2] = path[i][1];
        manager.CameraTarget(f, 1632, 2520, out);
        EXPECT_FLOAT_EQ(out[0], want[i][0]) << i;
        EXPECT_FLOAT_EQ(out[2], want[i][1]) << i;
    }
    // BeginPlayback has to drop both the held point and the mark that the ball has left, or the
    // next view would start out aimed at the old point.
    manager.BeginPlayback();  // a fresh view follows the ball again
    f.ball[0] = 5, f.ball[2] = 6;
    manager.CameraTarget(f, 1632, 2520, out);
    EXPECT_FLOAT_EQ(out[0], 5);
}
