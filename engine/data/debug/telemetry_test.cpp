// The timing telemetry: the clock, the frame bursts, end processing and the
// statistics, the graphs' sizes and plotting, the log's layout against a
// golden file, the report's decisions and two threads adding at once.
#include "engine/data/debug/telemetry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/sourcedir.h"
#include "platform/testing/tempname.h"

namespace {

using namespace Telemetry;

// A counter in microseconds that moves only when told.
std::uint64_t g_micros = 0;
bool g_counterWorks = true;
// One count is one microsecond, so adding 250000 to g_micros moves a clock by 250 ms. With
// g_counterWorks off it reports failure and a frequency of 0 together.
bool FakeCounter(std::uint64_t& counts, std::uint64_t& frequency)
{
    counts = g_micros;
    frequency = g_counterWorks ? 1000000 : 0;
    return g_counterWorks;
}

int const kNow[6] = {2026, 12, 31, 21, 7, 9};

class TelemetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base is well above zero, so a test can step the counter back without the unsigned
        // value wrapping.
        g_micros = 5000000;
        g_counterWorks = true;
    }
    // A recorder that has begun a match.
    void Start(TelemetryRecorder& t, bool online)
    {
        // Reset restarts the clock and Begin starts the recording, so the shorthands Add and Mark
        // take effect only after both. localSide stays 0, the home side, which the result check
        // relies on.
        t.Reset(online);
        MatchInfo m;
        m.matchNumber = 4242;
        m.gameMode = online ? 1 : 0;
        m.connectionType = online ? 1 : 0;
        m.userCount = 2;
        m.localIndex = 0;
        m.userNames[0] = "home\"user";
        m.userNames[1] = "away";
        m.region = 1;
        m.rowKey = "1001_2002";
        MachineInfo c;
        c.processor = "Test CPU";
        c.system = "Test OS";
        c.memoryAvailableMb = 512;
        c.memoryTotalMb = 1024;
        c.counterFrequency = 1000000;
        t.Begin(m, c, kNow);
    }
    // Sets an absolute time counted from SetUp's base, not a step. It equals a recorder's own time
    // only if that recorder was reset while the counter stood at the base.
    void At(std::uint64_t ms) { g_micros = 5000000 + ms * 1000; }
};

TEST_F(TelemetryTest, TheClockCountsOnlyForwardAndStandsWithoutACounter)
{
    TeleTimer t(FakeCounter);
    g_micros += 250000;
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 250u);
    // The step back adds nothing, but the lower reading becomes the new reference: the next 150 ms
    // count in full, giving 250 + 150 = 400. Measuring from the old peak would give 300.
    g_micros -= 100000;
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 250u);
    g_micros += 150000;
    t.Update();
    EXPECT_EQ(t.ElapsedMs(), 400u);
    // The flag must drop before the timer is built, because the frequency is read at that point.
    g_counterWorks = false;
    TeleTimer none(FakeCounter);
    g_micros += 1000000;
    none.Update();
    EXPECT_EQ(none.ElapsedMs(), 0u);
    EXPECT_FALSE(none.Works());
}

TEST_F(TelemetryTest, AFrameOf17MsIsNoBurstAndOneOf18MsAdds18)
{
    TelemetryRecorder t(FakeCounter);
    Start(t, false);
    At(1000);
    t.Add(kFrame);
    At(1017);
    t.Add(kFrame);
    int const now[6] = {2026, 12, 31, 21, 8, 0};
    t.End({}, now);
    EXPECT_EQ(t.Stats().totalFrameBurstMs, 1000u) << "the first frame counts from the start";
    // Back to the base before the second recorder starts; otherwise its zero would lie at 1017 ms
    // and its first frame would have no length.
    At(0);
    TelemetryRecorder u(FakeCounter);
    Start(u, false);
    // The frame lengths are 1017, 17 and 18 ms. The middle one stays out of the total, and the
    // other two are added whole, not just their excess over the limit.
    At(1017);
    u.Add(kFrame);
    At(1034);
    u.Add(kFrame);
    At(1052);
    u.Add(kFrame);
    u.End({}, now);
    EXPECT_EQ(u.Stats().totalFrameBurstMs, 1017u + 18u);
    EXPECT_EQ(t.SampleCapacity(), kReservedSamples);
}

TEST_F(TelemetryTest, EndProcessingStatisticsAndFramesPerSecond)
{
    TelemetryRecorder t(FakeCounter);
    Start(t, false);
    // A render end without a start: the time since recording began.
    At(100);
    t.Add(kRenderEnd);
    // Eight frames of 0.25 s: two whole seconds, 4 frames a second.
    for (int i = 1; i <= 8; ++i) {
        // The last frame falls at 2000 ms, so 8 frames over 2 whole seconds give the 4 frames a
        // second expected below.
        At(250 * std::uint64_t(i));
        t.Add(kFrame);
    }
    At(2100);
    t.Add(kAiStart);
    At(2110);
    t.Add(kAiEnd);
    EndInfo e;
    e.homeScore = 1;
    e.awayScore = 3;
    e.exitState = 12;
    t.End(e, kNow);
    Statistics const& s = t.Stats();
    EXPECT_EQ(s.averageFps, 4);
    EXPECT_NEAR(s.frameAvg, 0.25, 1e-6);
    EXPECT_NEAR(s.renderAvg, 0.1, 1e-6);
    EXPECT_NEAR(s.aiMax, 0.01, 1e-6);
    // Begin and End are given the same local time, so the 2 must come from the clock: 2.11 s cut
    // to whole seconds.
    EXPECT_EQ(t.PlaySeconds(), 2);
    EXPECT_EQ(t.Result(), 1) << "the local side (home) lost";
    // Offline: no ping or latency statistics.
    EXPECT_EQ(s.pingMin, 99999);
    EXPECT_EQ(s.pingAvg, 0);
    std::ostringstream log;
    t.WriteLog(log, kNow);
    for (const char* absent : {"$Ping", "$Latency", "$Packet Loss", "$Longest Time Key", "$Max Key Buffer"})
        EXPECT_EQ(log.str().find(absent), std::string::npos) << absent;
    EXPECT_NE(log.str().find("$Exit State: Pause Too Long\n"), std::string::npos);
}

TEST_F(TelemetryTest, AnOnlineMatchWithoutPingsKeepsTheMinimumAt99999)
{
    TelemetryRecorder t(FakeCounter);
    Start(t, true);
    At(500);
    t.Add(kFrame);
    t.End({}, kNow);
    // With no samples the minimum keeps its starting value and the average stays 0. The log prints
    // both as they are.
    EXPECT_EQ(t.Stats().pingMin, 99999);
    EXPECT_EQ(t.Stats().latencyMin, 99999);
    std::ostringstream log;
    t.WriteLog(log, kNow);
    EXPECT_NE(log.str().find("$Ping Average/Min/Max: 0/99999/0\n"), std::string::npos) << log.str();
}

TEST_F(TelemetryTest, TheNetworkStepSamplesOncePerSecond)
{
    TelemetryRecorder t(FakeCounter);
    Start(t, true);
    int asked = 0;
    // Thirty steps from 0 to 2900 ms. Second 0 asks for nothing; the figures are read at 1000 and
    // 2000 ms, with latencies 41 and 42, whose average 41.5 is cut to 41.
    for (int ms = 0; ms < 3000; ms += 100) {
        At(std::uint64_t(ms));
        t.NetworkStep(3, [&] {
            ++asked;
            return TelemetryRecorder::NetworkFigures {40 + ms / 1000, 30, 1, 0, 10};
        });
    }
    // The counts so far, during play (the performance record's once a
    // second).
    std::uint32_t lost = 0, expected = 0;
    t.PacketCounts(lost, expected);
    // Each of the two readings brings 1 missing entry and a window of 10, so missing entries count
    // as lost: 2 of 20, the rate 0.1 checked after End.
    EXPECT_EQ(lost, 2u);
    EXPECT_EQ(expected, 20u);
    t.End({}, kNow);
    EXPECT_EQ(t.Count(kInputCount), 30u);
    EXPECT_EQ(t.Count(kLatency), 2u);
    EXPECT_EQ(asked, 2) << "the figures are read once a second only";
    EXPECT_EQ(t.Stats().latencyAvg, 41);
    EXPECT_NEAR(t.Stats().packetLossRate, 0.1, 1e-9);
}

TEST_F(TelemetryTest, GraphWidthsPlottingAndMarkers)
{
    struct Case {
        std::uint64_t lastMs;
        std::size_t width;
    } const cases[] = {{1500, 78}, {600000, 512}, {3000, 180}};
    // At 3 s the graph has 60 columns a second; 600 s at that rate would need 36000 and gets 512.
    for (Case const& c : cases) {
        TelemetryRecorder t(FakeCounter);
        Start(t, true);
        At(0);
        t.Add(kLatency, 200);  // above the range: the top plotted row
        At(c.lastMs / 2);
        t.Mark(kStartSecondHalf);
        At(c.lastMs);
        // The cast wraps to a huge unsigned number, so the graph must read the value back as
        // signed; otherwise the point would land in the top row.
        t.Add(kLatency, std::uint32_t(-5));  // negative: the bottom row
        t.End({}, kNow);
        const std::vector<std::string> g = t.Graph(kLatency);
        // An assertion that stops the test, because the checks below index rows up to 14.
        ASSERT_EQ(g.size(), 15u);
        EXPECT_EQ(g[0].size(), c.width + 2) << c.lastMs;
        EXPECT_EQ(g[0], "+" + std::string(c.width, '-') + "+");
        EXPECT_EQ(g[2][1], 'o') << c.lastMs;
        EXPECT_EQ(g[12][c.width], 'o') << c.lastMs;
        // The marker's column inside the frame: for 1500 ms it is 750 / 1500 * 77 = 38.5, cut to
        // 38. The left border shifts the line to index 39, and the three-letter label starts at
        // 38, so it is centred on the line.
        const std::size_t mx = std::size_t(int(double(c.lastMs / 2) / double(c.lastMs) * double(c.width - 1)));
        EXPECT_EQ(g[5][mx + 1], ':');
        EXPECT_EQ(g[1].substr(mx, 3), "SH2");
        EXPECT_EQ(g[14].substr(0, 3), "  0");
    }
}

TEST_F(TelemetryTest, TheLogMatchesItsGoldenFile)
{
    TelemetryRecorder t(FakeCounter);
    Start(t, true);
    At(0);
    t.Mark(kStartMatch);
    t.Mark(kStartFirstHalf);
    for (int i = 1; i <= 6; ++i) {
        At(std::uint64_t(i) * 500);
        t.Add(kRenderStart);
        At(std::uint64_t(i) * 500 + 8);
        t.Add(kRenderEnd);
        t.Add(kFrame);
        t.Add(kKeyBufferCount, std::uint32_t(i % 4));
        // The step runs at 508, 1008, 1508 ms and so on, so the figures are read only for i = 2, 4
        // and 6. That makes 3 lost of 60 expected.
        t.NetworkStep(2, [&] { return TelemetryRecorder::NetworkFigures {30 + i, 20 + i, 0, 1, 20}; });
    }
    t.Mark(kEndFirstHalf);
    t.Mark(kEndMatch);
    EndInfo e;
    e.homeScore = 2;
    e.awayScore = 1;
    e.tickKind = 3;
    e.longestKeyBurstMs = 40;
    e.totalKeyBurstMs = 90;
    e.tscFrequencyEnd = 2995000123ull;  // measured at the end
    int const end[6] = {2026, 12, 31, 21, 17, 30};
    t.End(e, end);
    // Built from the begin time, not the end time: 6 from 2026, then 12, 31, 21, 07, and the match
    // number padded to ten digits. The seconds are left out.
    EXPECT_EQ(t.MatchUidText(), "6123121070000004242");
    const std::filesystem::path folder = UniqueTempPath("ob2-telemetry");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(t.WriteLogFile(folder.string(), end));
    const std::filesystem::path file = folder / "log_6123121070000004242.txt";
    std::ifstream got(file), want(TestSourceDir() / "engine/data/debug/testdata/telemetry_log.txt");
    std::stringstream g, w;
    g << got.rdbuf();
    // If the golden file cannot be opened, w stays empty and the comparison fails against the
    // written log.
    w << want.rdbuf();
    EXPECT_EQ(g.str(), w.str()) << "written to " << file;
    // On a mismatch the folder is kept, so the written log can be compared with the golden file by
    // hand.
    if (g.str() == w.str())
        std::filesystem::remove_all(folder);
    // A folder that cannot be written: the write fails and nothing else.
    EXPECT_FALSE(t.WriteLogFile("/proc/no-such-folder", end));
}

TEST_F(TelemetryTest, TheReportsIngatheringWindowAndBlobFollowTheRegionAndTheKeyBurstRate)
{
    // Either the ingathering window or the blob is enough to start the upload. The burst rate is
    // keyBurstMs over the 10000 ms played: 4000 gives 0.4 and a blob, while 3300 gives exactly
    // 0.33, which must not.
    struct Case {
        int region, hour;
        std::uint8_t byte;
        bool upload, internal;
        std::uint32_t keyBurstMs;  // of 10 s
        bool starts, ingathering, blob;
    } const cases[] = {
        {1, 21, 1, false, false, 0, true, true, false},     // "chi" 20 to 22
        {1, 19, 1, false, false, 0, false, false, false},
        {0, 0, 1, false, false, 4000, true, true, true},    // "kor" hour 0, rate 0.4
        {0, 1, 1, false, false, 3300, false, false, false}, // rate 0.33 is no blob
        {4, 10, 0, true, false, 0, false, false, false},    // no telemetry byte
        {4, 3, 2, true, false, 0, true, false, true},       // upload asked: blob
        {4, 10, 1, false, true, 0, false, false, false},    // internal test
    };
    for (Case const& c : cases) {
        TelemetryRecorder t(FakeCounter);
        At(0);
        t.Reset(true);
        t.SetTelemetryByte(c.byte);
        MatchInfo m;
        m.region = c.region;
        m.internalTest = c.internal;
        int const now[6] = {2026, 1, 2, c.hour, 0, 0};
        t.Begin(m, {}, now);
        // The return value tells whether the switch could be set, not its new state: rows that
        // pass false still expect true when the byte is nonzero. The byte must therefore be set
        // first.
        EXPECT_EQ(t.SetUpload(c.upload), c.byte != 0);
        At(10000);
        t.Add(kFrame);
        EndInfo e;
        e.totalKeyBurstMs = c.keyBurstMs;
        t.End(e, now);
        EXPECT_EQ(t.DecideReport(), c.starts) << c.region << " " << c.hour;
        EXPECT_EQ(t.Ingathering(), c.ingathering) << c.region << " " << c.hour;
        EXPECT_EQ(t.Blob(), c.blob) << c.region << " " << c.hour;
    }
}

TEST(TelemetryNames, ExitStatesNameTheSessionsOwnEnds)
{
    EXPECT_STREQ(ExitStateName(0), "Game Over");
    EXPECT_STREQ(ExitStateName(7), "Exited using CTRL + L");
    EXPECT_STREQ(ExitStateName(9), "No Player Left");
    EXPECT_STREQ(ExitStateName(10), "Spectator Link Lost");
    EXPECT_STREQ(ExitStateName(11), "Peer Lost in a Ranked Match");
    EXPECT_STREQ(ExitStateName(12), "Pause Too Long");
    // 6 and 8 are gaps between named states; 13 and -1 lie just outside the range.
    for (int s : {6, 8, 13, -1})
        EXPECT_STREQ(ExitStateName(s), "Undefined") << s;
}

// The game thread and the receive thread add at once; every sample lands.
// Prints the cost of one addition under the lock.
TEST(TelemetryThreads, TwoThreadsAddingLoseNothing)
{
    TelemetryRecorder t;
    // No Begin follows, so nothing is recording; the loops therefore call AddSample directly,
    // since Add would drop the samples.
    t.Reset(true);
    constexpr int kEach = 100000;
    const auto start = std::chrono::steady_clock::now();
    std::thread receive([&] {
        for (int i = 0; i < kEach; ++i)
            t.AddSample(kSocketReceived);
    });
    for (int i = 0; i < kEach; ++i)
        t.AddSample(kFrame);
    // The join must come before the checks, because Count reads its counter without taking the
    // lock.
    receive.join();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(t.Count(kSocketReceived), std::uint32_t(kEach));
    EXPECT_EQ(t.Count(kFrame), std::uint32_t(kEach));
    // 200000 samples fit in the 288000 reserved, so the vector does not have to grow during the
    // measurement.
    EXPECT_EQ(t.SamplesCopy().size(), std::size_t(2 * kEach));
    // Wall time divided by the samples of both threads together; it includes starting and joining
    // the thread.
    std::printf("AddSample, two threads: %.0f ns per sample\n", ns / (2 * kEach));
}

} // namespace
