/*
 * Drives a MatchEventQueue with made-up clock values and records the tick reports it posts, so no
 * test waits on real time. The heartbeat tests check on which frames a report goes out; the last
 * test calls SendFrameReport directly to check its contents and the queue's order. Each test
 * builds its own queue and leaves the shared one alone.
 */
#include "engine/bridge/matchevents.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Keeps a copy of each tick's three words, since the array it is handed is a local of
// SendFrameReport; the other callbacks are stubs.
class TickRecorder final : public GWC::IDakCallbacks {
public:
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const* record) override { ticks.push_back({record[0], record[1], record[2]}); }
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnMatchEventReport(GWC::DakEventRecord) override {}
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t) override { return nullptr; }
    void OnReleaseIRData() override {}
    void OnReserved8() override {}
    void OnReserved9() override {}
    std::vector<std::array<std::int32_t, 3>> ticks;
};

// Sets just the two words the digest is made from; the rest stay zero.
GWC::DakEventRecord Event(std::uint32_t sequence, std::uint32_t frame)
{
    GWC::DakEventRecord e {};
    e.words[0] = sequence;
    e.words[5] = frame;
    return e;
}

// Runs `frames` heartbeats, the clock moving msPerFrame each; returns the
// frames (1-based) that sent a report.
std::vector<int> Beat(GWC::MatchEventQueue& queue, TickRecorder& client, int frames, std::uint32_t startMs,
                      std::uint32_t msPerFrame)
{
    std::vector<int> sent;
    for (int f = 1; f <= frames; ++f) {
        // A report shows only as growth of the client's list, because Heartbeat returns nothing.
        const std::size_t before = client.ticks.size();
        queue.Heartbeat(startMs + msPerFrame * std::uint32_t(f - 1), f, &client);
        if (client.ticks.size() != before)
            sent.push_back(f);
    }
    return sent;
}

TEST(MatchHeartbeat, ReportsEveryIntervalFramesAtMostOnceASecond)
{
    struct Case {
        const char* name;
        std::int32_t interval;
        int frames;
        std::uint32_t msPerFrame;
        std::vector<int> sent;
    };
    // Sixty frames at 17 ms span 1020 ms, past the gap, so each due report goes out. At 10 ms they
    // span 600 ms, so frame 120 is skipped and frame 180, 1200 ms after the first, sends.
    const std::vector<Case> cases = {
        {"every 60 frames, a second apart", 60, 200, 17, {60, 120, 180}},
        {"the second due report within the second", 60, 200, 10, {60, 180}},
        {"interval 10, slow frames", 10, 35, 200, {10, 20, 30}},
        {"disabled", 0, 200, 100, {}},
        {"negative disables too", -5, 200, 100, {}},
    };
    for (auto const& c : cases) {
        GWC::MatchEventQueue queue;
        TickRecorder client;
        queue.SetUp(c.interval);
        // The last report was long ago.
        EXPECT_EQ(Beat(queue, client, c.frames, 100000, c.msPerFrame), c.sent) << c.name;
    }
}

TEST(MatchHeartbeat, AReportWithinTheSecondIsSkippedAndTheCountRestarts)
{
    GWC::MatchEventQueue queue;
    TickRecorder client;
    queue.SetUp(2);
    // The last report time starts at 0, so a clock of 5000 is already past the gap.
    queue.Heartbeat(5000, 1, &client);
    queue.Heartbeat(5000, 2, &client);  // due, sent
    ASSERT_EQ(client.ticks.size(), 1u);
    queue.Heartbeat(5500, 3, &client);
    queue.Heartbeat(6000, 4, &client);  // due 1000 ms later: skipped
    EXPECT_EQ(client.ticks.size(), 1u);
    // The skip at frame 4 reset the count, which is why frame 5 is not due and frame 6 is.
    EXPECT_EQ(queue.FrameCounter(), 1);
    queue.Heartbeat(6001, 5, &client);
    queue.Heartbeat(6001, 6, &client);  // due 1001 ms later: sent
    ASSERT_EQ(client.ticks.size(), 2u);
    EXPECT_EQ(client.ticks[1][2], 6);
}

TEST(MatchHeartbeat, EachReportTakesTheOldestEvent)
{
    GWC::MatchEventQueue queue;
    TickRecorder client;
    queue.SetUp(60);
    queue.Push(Event(0, 70));
    queue.Push(Event(1, 90));
    queue.SendFrameReport(100, &client);
    queue.SendFrameReport(101, &client);
    queue.SendFrameReport(102, &client);
    ASSERT_EQ(client.ticks.size(), 3u);
    EXPECT_EQ(client.ticks[0], (std::array<std::int32_t, 3> {70 ^ 0, 0, 100}));
    // 90 ^ 1 is 91: the second event, now at the front.
    EXPECT_EQ(client.ticks[1], (std::array<std::int32_t, 3> {90 ^ 1, 0, 101}));
    // An empty queue still sends its report, with digest 0.
    EXPECT_EQ(client.ticks[2], (std::array<std::int32_t, 3> {0, 0, 102}));
    EXPECT_EQ(queue.Taken(), 0);
    EXPECT_EQ(queue.Size(), 0u);

    // Disabled: nothing is sent and nothing taken.
    queue.Push(Event(2, 5));
    // SetUp leaves queued records in place, so the event pushed before it must still be there
    // afterwards.
    queue.SetUp(0);
    queue.SendFrameReport(103, &client);
    EXPECT_EQ(client.ticks.size(), 3u);
    EXPECT_EQ(queue.Size(), 1u);
}

} // namespace
