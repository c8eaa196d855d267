// The streaming reader: every chunk it hands out is the file's bytes at that
// offset, whatever the ring size and the order chunks come back in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "movie/fs/stream_reader.h"
#include "movie/testing/support.h"

namespace jx::core::filesystem {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

// A fixed seed gives the same bytes on every run, and random content makes a chunk read from the
// wrong offset show up as a mismatch.
std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(rng());
    return v;
}

// The temporary stream closes at the end of the statement, so the data is written out before a
// reader opens the file.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// With both switches off, the tests reach their files through the S: device that each of them
// adds.
ManagerParameters Isolated()
{
    ManagerParameters p;
    p.systemDrives = false;
    p.useCurrentDirectory = false;
    return p;
}

// On runs on the reader's thread while the test calls Saw, so a mutex guards seen. The object must
// outlive the reader that points to it, which is why the tests declare it before the reader.
struct Events {
    std::mutex lock;
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> seen;
    static void On(std::uint32_t event, std::uintptr_t a, std::uintptr_t, void* user)
    {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> hold(e->lock);
        e->seen.emplace_back(event, a);
    }
    bool Saw(std::uint32_t event, std::uintptr_t id)
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::find(seen.begin(), seen.end(), std::make_pair(event, id)) != seen.end();
    }
};

// Takes every chunk, keeping up to `hold` of them before giving them back in
// a shuffled order; checks each against the file and collects them.
struct Consumer {
    // Grows by each chunk in turn, so its size is also the file offset at which the next chunk
    // should start.
    std::vector<std::uint8_t> collected;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> ids;
    bool matches = true;

    // Runs until the reader is drained and nothing is held. With a hold of 0 each chunk goes back
    // at once and in order; with more, a random one of those held goes back, so space is returned
    // out of order.
    void Run(StreamReader& reader, const std::vector<std::uint8_t>& file, std::size_t hold, std::uint32_t seed)
    {
        std::mt19937 rng(seed);
        std::vector<Chunk*> held;
        for (;;) {
            Chunk* c = reader.TakeChunk();
            if (!c) {
                // Held chunks go back before any wait: if they fill the ring, the reading thread
                // cannot place another and WaitForData would not return.
                if (!held.empty()) {
                    reader.ReturnChunk(held.back());
                    held.pop_back();
                    continue;
                }
                if (reader.Drained())
                    break;
                reader.WaitForData();
                continue;
            }
            EXPECT_EQ(c->state, 1u);
            const std::size_t at = collected.size();
            // The size test comes first so that surplus data is not compared past the end of the
            // file.
            matches = matches && at + c->size <= file.size() &&
                      std::equal(c->data, c->data + c->size, file.begin() + static_cast<std::ptrdiff_t>(at));
            collected.insert(collected.end(), c->data, c->data + c->size);
            sizes.push_back(c->size);
            ids.push_back(c->streamId);
            held.push_back(c);
            if (held.size() > hold) {
                std::shuffle(held.begin(), held.end(), rng);
                // Given back, the chunk is the reader's again: not to be read.
                reader.ReturnChunk(held.back());
                held.pop_back();
            }
        }
    }
};

// None of the chunk sizes divides 100007, so each case ends in a short chunk, which the last size
// check relies on: 4096 leaves 1703, 1000 leaves 7, 1234 leaves 53 and 777 leaves 551.
TEST(StreamReader, ChunksEqualTheFileForRingsFromOneChunkToMany)
{
    TempDir dir;
    const std::vector<std::uint8_t> file = RandomBytes(100007, 27);
    WriteBytes(dir.File("input.bin"), file);
    struct Case {
        const char* name;
        std::uint32_t ring;
        std::uint32_t chunk;
        std::size_t hold;  // chunks kept before one goes back
    };
    // A chunk takes its size rounded up to 16, so 1000 takes 1008 and the second ring holds
    // exactly three. The ring of 5000 is cut to 4992, exactly four chunks of 1234 at 1248 bytes
    // each.
    const Case cases[] = {
        {"ring of one chunk", 4096, 4096, 0},
        {"ring of three chunks, in order", 3 * 1008, 1000, 0},
        {"ring of many, out of order", 64 * 1024, 1000, 30},
        {"odd chunk, wrapping ring", 5000, 1234, 1},
        {"ring of many, large hold", 1 << 20, 777, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m(Isolated());
        ASSERT_EQ(m.AddWin32Device("S:", dir.File("")), PathResult::kOk);
        StreamReaderSettings s;
        s.ringBytes = c.ring;
        StreamReader reader(m, s);
        ASSERT_TRUE(reader.Ok());
        const std::uint32_t id = reader.AddInput("S:/input.bin", c.chunk);
        ASSERT_NE(id, 0u);
        Consumer consumer;
        consumer.Run(reader, file, c.hold, 5);
        EXPECT_TRUE(consumer.matches);
        ASSERT_EQ(consumer.collected.size(), file.size());
        // The whole concatenation, compared by cmp.
        WriteBytes(dir.File("collected.bin"), consumer.collected);
        EXPECT_EQ(RunCommand("cmp " + Quote(dir.File("input.bin")) + " " + Quote(dir.File("collected.bin"))).status, 0);
        // Full chunks, then the short one the file ends in.
        for (std::size_t i = 0; i + 1 < consumer.sizes.size(); ++i)
            ASSERT_EQ(consumer.sizes[i], c.chunk) << i;
        EXPECT_EQ(consumer.sizes.back(), file.size() % c.chunk);
        EXPECT_TRUE(std::all_of(consumer.ids.begin(), consumer.ids.end(), [&](std::uint32_t x) { return x == id; }));
    }
}

// A chunk of 1000 takes 1008 bytes, the whole ring, so reading has to pause after each one. The
// third chunk is never taken, so the reader is also destroyed with input left over.
TEST(StreamReader, AChunkGivenBackLetsReadingGoOn)
{
    TempDir dir;
    const std::vector<std::uint8_t> file = RandomBytes(3000, 1);
    WriteBytes(dir.File("f.bin"), file);
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("S:", dir.File("")), PathResult::kOk);
    Events events;
    StreamReaderSettings s;
    s.ringBytes = 1008;  // room for one chunk of 1,000
    s.listener = &Events::On;
    s.user = &events;
    StreamReader reader(m, s);
    const std::uint32_t id = reader.AddInput("S:/f.bin", 1000);
    ASSERT_TRUE(reader.WaitForData());
    EXPECT_EQ(reader.BytesWaiting(id), 1000u);
    Chunk* first = reader.TakeChunk();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size, 1000u);
    // Taking lowers the waiting count at once, although the chunk still occupies its ring space.
    EXPECT_EQ(reader.BytesWaiting(id), 0u);
    // Nothing more can come while the only chunk is out.
    const Deadline soon = DeadlineAfter(50);
    EXPECT_FALSE(reader.WaitForData(&soon));
    EXPECT_EQ(reader.CurrentStreamId(), 0u);
    EXPECT_EQ(reader.TakeChunk(), nullptr);
    EXPECT_TRUE(events.Saw(kStreamWaitingForSpace, id));
    reader.ReturnChunk(first);
    ASSERT_TRUE(reader.WaitForData());
    EXPECT_EQ(reader.CurrentStreamId(), id);
    Chunk* second = reader.TakeChunk();
    ASSERT_NE(second, nullptr);
    // Bytes 1000 to 1999 of the file, read into the same ring space the first chunk had.
    EXPECT_TRUE(std::equal(second->data, second->data + second->size, file.begin() + 1000));
    reader.ReturnChunk(second);
}

// Four inputs are queued together. The missing file and the oversized chunk yield no data, and the
// inputs behind them are still read in order.
TEST(StreamReader, InputsFollowOneAnotherWithTheirOwnIdsAndPlans)
{
    TempDir dir;
    const std::vector<std::uint8_t> a = RandomBytes(2500, 2), b = RandomBytes(900, 3);
    WriteBytes(dir.File("a.bin"), a);
    WriteBytes(dir.File("b.bin"), b);
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("S:", dir.File("")), PathResult::kOk);
    Events events;
    StreamReaderSettings s;
    s.ringBytes = 4096;
    s.listener = &Events::On;
    s.user = &events;
    StreamReader reader(m, s);
    const std::uint32_t missing = reader.AddInput("S:/missing.bin", 100);
    // The list asks for 3500 bytes of a 2500-byte file, so the last chunk is cut short: 100, 400,
    // then 2000.
    const std::uint32_t ia = reader.AddInput("S:/a.bin", std::vector<std::uint32_t>{100, 400, 3000});
    const std::uint32_t big = reader.AddInput("S:/a.bin", 5000);  // larger than the ring
    const std::uint32_t ib = reader.AddInput("S:/b.bin", 1000, 100, 500);  // bytes 100..599
    ASSERT_TRUE(missing && ia && big && ib);
    std::vector<std::uint8_t> expected(a.begin(), a.end());
    expected.insert(expected.end(), b.begin() + 100, b.begin() + 600);
    Consumer consumer;
    consumer.Run(reader, expected, 2, 9);
    EXPECT_TRUE(consumer.matches);
    EXPECT_EQ(consumer.collected.size(), expected.size());
    EXPECT_EQ(consumer.sizes, (std::vector<std::uint32_t>{100, 400, 2000, 500}));
    EXPECT_EQ(consumer.ids, (std::vector<std::uint32_t>{ia, ia, ia, ib}));
    EXPECT_TRUE(events.Saw(kStreamOpenFailed, missing));
    EXPECT_TRUE(events.Saw(kStreamChunkTooLarge, big));
    // Certain to be recorded by now: the event is sent before the input is retired, and Run
    // returns only when no input is left.
    EXPECT_TRUE(events.Saw(kStreamInputEnded, ib));
    EXPECT_EQ(reader.AddInput("S:/a.bin", 0u), 0u);
    EXPECT_EQ(reader.AddInput("S:/a.bin", std::vector<std::uint32_t>{}), 0u);
}

// Reading goes on at 0 and 1000 bytes waiting and stops at 2000, after two chunks. The ring has
// room for many more, so the pause comes from readAhead alone.
TEST(StreamReader, ReadAheadLimitsTheBytesWaiting)
{
    TempDir dir;
    const std::vector<std::uint8_t> file = RandomBytes(10000, 4);
    WriteBytes(dir.File("f.bin"), file);
    Manager m(Isolated());
    ASSERT_EQ(m.AddWin32Device("S:", dir.File("")), PathResult::kOk);
    StreamReaderSettings s;
    s.ringBytes = 1 << 16;
    s.readAhead = 2000;
    StreamReader reader(m, s);
    reader.AddInput("S:/f.bin", 1000);
    ASSERT_TRUE(reader.WaitForData());
    while (reader.BytesWaiting() < 2000)
        SleepFor(1);
    // Reading has stopped there: nothing more arrives while nothing is taken.
    SleepFor(30);
    EXPECT_EQ(reader.BytesWaiting(), 2000u);
    // Reading picks up again as chunks are taken and given back, and the rest of the file arrives
    // without a gap.
    Consumer consumer;
    consumer.Run(reader, file, 0, 1);
    EXPECT_TRUE(consumer.matches);
    EXPECT_EQ(consumer.collected.size(), file.size());
}

}  // namespace
}  // namespace jx::core::filesystem
