// The match performance record: its latency statistics, the packet loss,
// and which matches write which fields of the match record.
#include "engine/bridge/net/matchperf.h"
#include "engine/sim/match/eventbus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace MPPS;

// The reading counterpart of Put. The tests pass literal offsets instead of the header's
// constants, so a constant that moves by mistake makes them fail.
template <class T>
T At(Tarn::CParMatch const& m, std::size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&m) + offset, sizeof v);
    return v;
}

TEST(MatchPerf, LatencyStatisticsOfTheSamples)
{
    // The second case stays just under the spike limit: 50 is 30 away from the mean and the limit
    // is 2 x 17 = 34. In the last one 5 is 3 away against a limit of 2, so it counts.
    struct Case {
        std::vector<std::uint32_t> samples;
        std::uint32_t mean, sd, spikes, excess;
    } const cases[] = {
        {{10, 10, 10, 10, 10, 10, 10, 90}, 20, 26, 1, 70},
        {{10, 10, 10, 50}, 20, 17, 0, 0},
        {{40}, 40, 0, 0, 0},
        {{}, 0, 0, 0, 0},
        // Truncating divisions: mean 7 / 3 = 2, variance (1 + 1 + 9) / 3 = 3.
        {{1, 1, 5}, 2, 1, 1, 3},
    };
    for (Case const& c : cases) {
        const LatencyStatistics s = ComputeLatencyStatistics(c.samples);
        // The sample count printed on failure identifies the case, as no two cases have the same
        // size.
        EXPECT_EQ(s.mean, c.mean) << c.samples.size();
        EXPECT_EQ(s.sd, c.sd) << c.samples.size();
        EXPECT_EQ(s.spikes, c.spikes) << c.samples.size();
        EXPECT_EQ(s.spikeExcess, c.excess) << c.samples.size();
    }
}

TEST(MatchPerf, PacketLossPerMille)
{
    // 5000 / 2000 is 2.5, truncated to 2.
    EXPECT_EQ(PacketLossPerMille(5, 2000), 2u);
    EXPECT_EQ(PacketLossPerMille(1, 1000), 1u);
    EXPECT_EQ(PacketLossPerMille(3, 0), 0u);
    EXPECT_EQ(PacketLossPerMille(4000000, 4000000), 1000u);
}

// Runs a record against a hand-driven clock: the hooks read the fixture's own members, so a test
// changes now, latency or paused and then calls Sample.
class MatchPerfRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops listeners that earlier tests registered; the exact listener counts checked below
        // depend on it.
        EVENTBUS_clear();
        // The fields reach past offset 0x2AE80, which makes a record larger than 170 kB, so both
        // copies live on the heap.
        record = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*record);
        // Taken before any match is played, as the reference for what must stay unchanged.
        before = std::make_unique<Tarn::CParMatch>(*record);
        MatchPerfHooks h;
        h.nowMs = [this] { return now; };
        h.latencyMs = [this] { return latency; };
        h.peerPaused = [this] { return paused; };
        h.packets = [](std::uint32_t& lost, std::uint32_t& expected) {
            lost = 5;
            expected = 2000;
        };
        h.longestBurstMs = [] { return 120u; };
        h.otherIntervalMs = [] { return -1; };
        h.totalBurstMs = [] { return 300u; };
        // Both counters derive from the millisecond clock at the rates the machine hook reports:
        // 1000000 ticks per ms is 1000000000 per second, and 3000000 is 3000000000.
        h.counter = [this] { return std::uint64_t(now) * 1000000ull; };
        h.tsc = [this] { return std::uint64_t(now) * 3000000ull; };
        // Differs from the starting rate of 3000000000, so a mix-up of the two rate fields would
        // show.
        h.tscFrequencyNow = [] { return 2990000000ull; };
        h.machine = [] {
            MachineTiming t;
            t.hasTsc = t.counterWorks = t.invariantTsc = true;
            t.ratedMhz = 3000;
            t.counterFrequency = 1000000000ull;
            t.tscFrequency = 3000000000ull;
            return t;
        };
        // Has to come before Prepare, which already reads the clock, the machine and both
        // counters.
        perf.SetHooks(h);
    }
    // A match: the game start, `seconds` of frames every 16 ms.
    void Play(std::int32_t mode, std::uint32_t ms)
    {
        record->mGameSetup.mode = mode;
        // Start at 5000 and preparation at 5250 give the set-up time of 250 ms.
        now = 5000;
        perf.GameStartBegins();
        now += 250;
        perf.Prepare(*record, 1);
        // The clock moves before each Sample. 992 ms make 62 frames and end 992 ms after the
        // preparation, short of a sample; 8200 ms make 513 frames and end at 8208 ms.
        for (std::uint32_t t = 0; t < ms; t += 16) {
            now += 16;
            // High during the eighth second of each eight. Samples fall 1008 ms apart, the first
            // multiple of 16 above 1000, and the seventh is taken at t = 7040, where the latency
            // is 90.
            latency = (t / 1000) % 8 == 7 ? 90 : 10;
            perf.Sample();
        }
        perf.Write(*record);
    }
    bool Untouched() const
    {
        return std::memcmp(record->mExtra, before->mExtra, sizeof record->mExtra) == 0;
    }

    MatchPerformanceRecord perf;
    std::unique_ptr<Tarn::CParMatch> record, before;
    std::uint32_t now = 0, latency = 0;
    bool paused = false;
};

TEST_F(MatchPerfRecord, AnOfflineMatchWritesNothing)
{
    Play(0, 20000);
    EXPECT_FALSE(perf.Enabled());
    EXPECT_TRUE(Untouched());
}

TEST_F(MatchPerfRecord, AnOnlineMatchShorterThanASamplingSecondWritesNothing)
{
    Play(1, 992);
    EXPECT_TRUE(perf.Samples().empty());
    EXPECT_TRUE(Untouched());
    // The first sample comes once more than 1000 ms have passed.
    now = 7000;
    // A second preparation restarts the interval at 7000, so exactly 1000 ms later is still too
    // early and 1001 is enough.
    perf.Prepare(*record, 1);
    now += 1000;
    perf.Sample();
    EXPECT_TRUE(perf.Samples().empty());
    now += 1;
    perf.Sample();
    EXPECT_EQ(perf.Samples().size(), 1u);
}

// Seven samples of 10 and one of 90 give the statistics 20, 26, 1 and 70. The block left alone is
// the 72 bytes between the pause field's end at 0x2ADD4 and the latency mean at 0x2AE1C.
TEST_F(MatchPerfRecord, AnOnlineMatchWritesItsFieldsAtTheirPlaces)
{
    Play(1, 8200);
    ASSERT_EQ(perf.Samples().size(), 8u);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2ADC8), 1);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2ADCC), 250u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2ADD0), 0u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE1C), 20u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE20), 26u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE24), 1u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE28), 70u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE2C), 2u);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2AE40), 1);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2AE41), 1);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2AE42), 0);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2AE43), 0);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2AE44), 1);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE48), 3000u);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE50), 1000000000ull);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE58), 3000000000ull);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE60), 2990000000ull) << "measured at the write";
    // 5250 is the time of the preparation in Play, where both counters were first read.
    const std::uint64_t played = std::uint64_t(now - 5250);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE68), played * 1000000ull);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE70), played * 3000000ull);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE78), 120u);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE7C), 0u) << "-1 is written as 0";
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2AE80), 300u);
    // The frame records the loop writes in between stay as they were.
    EXPECT_EQ(std::memcmp(record->mExtra + 12, before->mExtra + 12, 72), 0);
}

TEST_F(MatchPerfRecord, APeersPauseCountsFromTheLastEvent23AndAnotherKindIsNotDirect)
{
    record->mGameSetup.mode = 1;
    now = 1000;
    perf.GameStartBegins();
    // Any kind other than 1 must be written as 0 in the direct field.
    perf.Prepare(*record, 2);
    ASSERT_EQ(EVENTBUS_listenerCount(23), 1) << "the preparation listens to event 23";
    for (int i = 0; i < 200; ++i) {
        now += 16;
        if (i == 20)
            EVENTBUS_send(23);  // a period's start play, at 1336 ms
        // The reference event comes at 1336 ms and the last paused frame at 3400 ms, so the pause
        // is 2064 ms, or 129 frames. The unpaused frames after it must not change that.
        paused = i >= 100 && i < 150;
        perf.Sample();
    }
    // The last paused frame is i = 149, at 1000 + 150 x 16 ms.
    EXPECT_EQ(perf.PauseMs(), 150u * 16u - 21u * 16u);
    // The 3200 ms played hold three samples; without one Write would leave the record alone.
    perf.Write(*record);
    EXPECT_EQ(At<std::uint8_t>(*record, 0x2ADC8), 0);
    EXPECT_EQ(At<std::uint32_t>(*record, 0x2ADD0), 129u * 16u);
}

TEST_F(MatchPerfRecord, WithoutEvent23APauseCountsFromThePreparation)
{
    record->mGameSetup.mode = 1;
    now = 1000;
    // The reference time starts at the preparation, 1000, so a pause seen at 4000 has lasted 3000
    // ms.
    perf.Prepare(*record, 1);
    now = 4000;
    paused = true;
    perf.Sample();
    EXPECT_EQ(perf.PauseMs(), 3000u);
}

TEST_F(MatchPerfRecord, AnOfflineMatchDoesNotListenToEvent23)
{
    record->mGameSetup.mode = 0;
    perf.Prepare(*record, 1);
    EXPECT_EQ(EVENTBUS_listenerCount(23), 0);
}

TEST_F(MatchPerfRecord, AMachineWithoutATimeStampCounterWritesNoRateNow)
{
    // A whole new set of hooks replaces the fixture's. The rate hook is present on purpose: the
    // zero must come from the machine lacking the counter, not from a missing hook.
    MatchPerfHooks h;
    h.nowMs = [this] { return now; };
    h.tscFrequencyNow = [] { return 2990000000ull; };
    h.machine = [] { return MachineTiming {}; };
    perf.SetHooks(h);
    record->mGameSetup.mode = 1;
    now = 0;
    perf.Prepare(*record, 1);
    // Just past the interval, so that one sample exists and Write really runs.
    now = 1001;
    perf.Sample();
    perf.Write(*record);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE60), 0u);
    EXPECT_EQ(At<std::uint64_t>(*record, 0x2AE70), 0u);
}

} // namespace
