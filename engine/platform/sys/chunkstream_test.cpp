/*
 * Drives the STRM_ chunk stream through its calls and checks the order, ring offsets, byte counts
 * and states it reports. Image builds the input, TestStream puts a stream over an aligned block
 * with a ring of exact size, and PayloadIntact recomputes the byte pattern of what comes out. A
 * chunk counts as available until it is taken and as buffered until it is released, and most of
 * the expected numbers rest on that difference. The memory tests look at the result straight after
 * each call, while the file tests poll with short sleeps because reads finish later.
 */
#include "engine/platform/sys/chunkstream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/thread.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kStop = 0x53544F50;  // "POTS"
// Tests add small numbers to this to give chunks ids of their own, so a missing or misplaced chunk
// shows up in the id order.
constexpr std::uint32_t kData = 0x41544144;

// A chunked image: each chunk's payload bytes are (tag + k) for k from 0.
struct Image {
  std::vector<std::uint8_t> bytes;
  // `total` counts the 8 header bytes too, so a chunk of 100 carries 92 bytes of payload.
  // Returning the image lets calls be chained.
  Image& Chunk(std::uint32_t id, std::uint32_t total, std::uint8_t tag = 0) {
    return Raw(id, total, total, tag);
  }
  // A header with any size word, followed by `bytes` bytes in all.
  Image& Raw(std::uint32_t id, std::uint32_t sizeWord, std::uint32_t total, std::uint8_t tag = 0) {
    // Kept as an offset because the resize may move the bytes. `total` must be at least 8, or the
    // two header words would be written past the end.
    const std::size_t at = bytes.size();
    bytes.resize(at + total);
    std::memcpy(&bytes[at], &id, 4);
    std::memcpy(&bytes[at + 4], &sizeWord, 4);
    // k counts from the start of the chunk, not of the payload: with tag 1 the first payload byte
    // is 9. Values wrap at 256.
    for (std::uint32_t k = 8; k < total; ++k) bytes[at + k] = std::uint8_t(tag + k);
    return *this;
  }
  // A bare header with no payload; the stream enlarges it with padding when it parses it.
  Image& Stop() { return Chunk(kStop, 8); }
};

// Only the low 24 bits of the size word are the length, since the top byte can hold a channel.
// Stop chunks are kept away from this check because their padding does not follow the pattern.
bool PayloadIntact(const STRM_CHUNK* c, std::uint8_t tag) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(c);
  for (std::uint32_t k = 8; k < (c->size & 0xFFFFFF); ++k)
    if (p[k] != std::uint8_t(tag + k)) return false;
  return true;
}

// Bytes before the ring in a 64-byte aligned block.
std::size_t RingOffset(int requests, int routes, int channels) {
  // The overhead includes 64 spare bytes for alignment, which come off here to leave the true end
  // of the arrays.
  const std::size_t arrays = STRM_overhead(requests, routes, channels) - 64;
  // The + 1 moves an exact multiple on by a full 64. Two requests, one route and one channel give
  // 1084 - 64 = 1020, so the ring starts at 1024; arrays ending at 1024 would put it at 1088.
  return (arrays + 1 + 63) / 64 * 64;
}

// Owns memory allocated with 64-byte alignment, which has to be freed with the same alignment.
// Copying is deleted because two owners would free it twice.
class Block {
 public:
  explicit Block(std::size_t size) : size_(size), data_(new (std::align_val_t(64)) std::uint8_t[size]) {}
  ~Block() { ::operator delete[](data_, std::align_val_t(64)); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::uint8_t* data_;
};

// A stream whose ring is exactly `ring` bytes.
struct TestStream {
  // `block` is declared before `handle` because creating the stream needs the memory to exist
  // already.
  explicit TestStream(std::uint32_t ring, int requests = 4, int routes = 1, int channels = 1)
      : block(RingOffset(requests, routes, channels) + ring),
        handle(STRM_create(requests, routes, channels, block.data(), block.size())) {}
  // The stream is destroyed in the body, before the members go, so its memory is still there while
  // it shuts down.
  ~TestStream() { STRM_destroy(handle); }
  // The ring is the last part of the block, so its start is found by counting back from the end.
  // This works only while the stream lives: once destroyed it reports a size of 0.
  const std::uint8_t* RingStart() const { return block.data() + block.size() - STRM_buffersize(handle); }
  std::uint32_t RingOffsetOf(const STRM_CHUNK* c) const {
    return std::uint32_t(reinterpret_cast<const std::uint8_t*>(c) - RingStart());
  }
  Block block;
  STRM_CHANNEL* handle;
};

TEST(chunk_stream_Create, ShapesAndRingSizes) {
  // A fixed part plus 296 bytes per request, 12 per route and 16 per channel: 1084 for the
  // smallest shape.
  EXPECT_EQ(STRM_overhead(2, 1, 1), 464u + 296 * 2 + 12 + 16);
  EXPECT_EQ(STRM_overhead(256, 16, 16), 464u + 296 * 256 + 12 * 16 + 16 * 16);
  struct Case {
    const char* name;
    int requests, routes, channels;
    std::uint32_t ring;
    bool made;
  };
  // The rows sit on both sides of the limits: 2 to 256 requests, at most 16 routes, at least one
  // channel, no fewer routes than channels, and a ring of 6144 bytes or more.
  const Case cases[] = {
      {"smallest ring", 2, 1, 1, 6144, true},       {"ring one byte short", 2, 1, 1, 6143, false},
      {"one request", 1, 1, 1, 8192, false},        {"257 requests", 257, 1, 1, 8192, false},
      {"256 requests", 256, 16, 16, 8192, true},    {"no route", 2, 0, 0, 8192, false},
      {"17 routes", 2, 17, 1, 8192, false},         {"no channel", 2, 1, 0, 8192, false},
      {"fewer routes than channels", 2, 1, 2, 8192, false},
  };
  for (const Case& c : cases) {
    Block b(RingOffset(c.requests, c.routes, c.channels) + c.ring);
    STRM_CHANNEL* h = STRM_create(c.requests, c.routes, c.channels, b.data(), b.size());
    EXPECT_EQ(h != nullptr, c.made) << c.name;
    if (h) {
      EXPECT_EQ(STRM_buffersize(h), c.ring) << c.name;
      EXPECT_EQ(STRM_state(h), STRM_IDLE) << c.name;
      STRM_destroy(h);
      // The handle lies inside `b`, which is still allocated, so the destroyed stream can be
      // asked.
      EXPECT_EQ(STRM_buffersize(h), 0u) << c.name << ": a destroyed stream answers nothing";
    }
  }
  // The 8 extra bytes leave room for the ring after the start moves by 4, so the refusal can only
  // come from the alignment.
  Block b(RingOffset(2, 1, 1) + 8192 + 8);
  EXPECT_EQ(STRM_create(2, 1, 1, b.data() + 4, b.size() - 4), nullptr) << "a misaligned block";
  EXPECT_EQ(STRM_create(2, 1, 1, nullptr, 100000), nullptr);
}

TEST(chunk_stream_Create, ReadBlockByRingSize) {
  // Pairs of ring size and expected read block, with a size on each side of every step: 16383
  // still reads 2048 at a time, 16384 reads 4096. The block is a quarter of the ring at the steps
  // up to 65536 and half of it at 131072 and 262144, then stays at 131072.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {6144, 2048},    {16383, 2048},   {16384, 4096},   {32767, 4096},   {32768, 8192},
      {65535, 8192},   {65536, 16384},  {100000, 16384}, {131071, 16384}, {131072, 65536},
      {262143, 65536}, {262144, 131072}, {1 << 20, 131072},
  };
  for (auto [ring, read] : cases) {
    TestStream s(ring, 2);
    ASSERT_NE(s.handle, nullptr) << ring;
    EXPECT_EQ(STRM_buffersize(s.handle), ring);
    EXPECT_EQ(STRM_readblock(s.handle), read) << ring;
  }
}

TEST(chunk_stream_Memory, ChunksInOrderAndTheNextRequestStartsAligned) {
  TestStream s(8192);
  Image first, second;
  first.Chunk(kData, 100, 1).Chunk(kData + 1, 300, 2).Stop();
  second.Chunk(kData + 2, 50, 3).Stop();
  const std::uint32_t a = STRM_queuememory(s.handle, first.bytes.data(), std::uint32_t(first.bytes.size()), kStop);
  const std::uint32_t b = STRM_queuememory(s.handle, second.bytes.data(), 0, kStop);  // length found by walking
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(a & 0xFF, 0u) << "low byte: the request's index";
  EXPECT_EQ(b & 0xFF, 1u);
  // The shift drops the index byte, leaving the sequence numbers to compare.
  EXPECT_EQ((b >> 8) - (a >> 8), 1u) << "the sequence grows by one per request";

  // The stop chunk is padded to the next 64-byte boundary.
  EXPECT_EQ(STRM_available(s.handle), 100u + 300 + 48 + 50 + 14);
  struct Expect {
    std::uint32_t id, size, at;
    std::uint8_t tag;
  };
  // Offsets follow from the sizes: chunks lie back to back, and only the padded stop chunk brings
  // the next request to a multiple of 64.
  const Expect order[] = {{kData, 100, 0, 1}, {kData + 1, 300, 100, 2}, {kStop, 48, 400, 0},
                          {kData + 2, 50, 448, 3}, {kStop, 14, 498, 0}};
  std::vector<STRM_CHUNK*> taken;
  for (const Expect& e : order) {
    STRM_CHUNK* c = STRM_getchunk(s.handle);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, e.id);
    EXPECT_EQ(c->size, e.size) << "the channel byte is cleared when taken";
    EXPECT_EQ(s.RingOffsetOf(c), e.at);
    if (e.id != kStop) {
      EXPECT_TRUE(PayloadIntact(c, e.tag));
    }
    taken.push_back(c);
  }
  EXPECT_EQ(s.RingOffsetOf(taken[3]) % 64, 0u);
  EXPECT_EQ(STRM_getchunk(s.handle), nullptr);
  EXPECT_EQ(STRM_available(s.handle), 0u);
  EXPECT_EQ(STRM_state(s.handle), STRM_IDLE);
  // Taking all five chunks brought the available count to 0 but freed nothing, so the full 512
  // bytes stay buffered until the releases below.
  EXPECT_EQ(STRM_buffered(s.handle), 100u + 300 + 48 + 50 + 14);
  for (STRM_CHUNK* c : taken) STRM_releasechunk(s.handle, c);
  EXPECT_EQ(STRM_buffered(s.handle), 0u);
}

// Chunks of 1000 bytes through a 6144-byte ring: the consumer holds the last
// `held` chunks, so a wrap either moves everything (nothing held) or writes
// a marker in front of chunks still in use.
TEST(chunk_stream_Memory, WrappedChunksComeBackWhole) {
  for (int held : {0, 1, 2, 3}) {
    TestStream s(6144);
    Image image;
    // Sizes cycle through 1000, 1008, 1016, 1024 and 1032, so wraps fall at different places in
    // the ring. The image is 40640 bytes of data, more than six rings.
    for (int i = 0; i < 40; ++i) image.Chunk(kData + i, 1000 + 8 * (i % 5), std::uint8_t(i));
    image.Stop();
    ASSERT_NE(STRM_queuememory(s.handle, image.bytes.data(), std::uint32_t(image.bytes.size()), kStop), 0u);
    std::vector<STRM_CHUNK*> hold;
    int next = 0, wraps = 0;
    std::uint32_t last = 0;
    // 41 chunks are expected, the stop chunk being number 40 from zero. The guard ends the loop if
    // the stream stops making progress.
    for (int guard = 0; guard < 1000 && next <= 40; ++guard) {
      STRM_CHUNK* c = STRM_getchunk(s.handle);
      // No chunk is acceptable only when the ring is full of chunks still held. With `held` at 0
      // nothing is kept between steps, so a null then fails the test.
      if (!c) {
        ASSERT_EQ(STRM_state(s.handle), STRM_STALLED) << "held " << held;
        ASSERT_FALSE(hold.empty());
        STRM_releasechunk(s.handle, hold.front());
        hold.erase(hold.begin());
        continue;
      }
      if (next < 40) {
        ASSERT_EQ(c->id, kData + std::uint32_t(next)) << "held " << held;
        ASSERT_EQ(c->size, 1000u + 8 * (next % 5));
        ASSERT_TRUE(PayloadIntact(c, std::uint8_t(next))) << "chunk " << next << ", held " << held;
      } else {
        ASSERT_EQ(c->id, kStop);
      }
      const std::uint32_t at = s.RingOffsetOf(c);
      ASSERT_LE(at + (c->size & 0xFFFFFF), 6144u);
      // Offsets grow until the stream goes back to the ring's start, so a lower one than before
      // counts as a wrap.
      if (next && at < last) ++wraps;
      last = at;
      ++next;
      hold.push_back(c);
      while (int(hold.size()) > held) {
        STRM_releasechunk(s.handle, hold.front());
        hold.erase(hold.begin());
      }
    }
    EXPECT_EQ(next, 41) << "held " << held;
    EXPECT_GE(wraps, 4) << "held " << held;
    // Chunks still held count as buffered, so they have to go before the count can reach 0.
    for (STRM_CHUNK* c : hold) STRM_releasechunk(s.handle, c);
    EXPECT_EQ(STRM_buffered(s.handle), 0u);
    EXPECT_EQ(STRM_state(s.handle), STRM_IDLE);
  }
}

TEST(chunk_stream_Memory, FullRingStallsUntilARelease) {
  TestStream s(6144);
  Image image;
  // 20 chunks of 512 are 10240 bytes, which a ring of 6144 cannot hold at once.
  for (int i = 0; i < 20; ++i) image.Chunk(kData, 512, std::uint8_t(i));
  image.Stop();
  STRM_queuememory(s.handle, image.bytes.data(), std::uint32_t(image.bytes.size()), kStop);
  EXPECT_EQ(STRM_state(s.handle), STRM_STALLED);
  const std::uint32_t before = STRM_available(s.handle);
  EXPECT_GT(before, 0u);
  EXPECT_LT(before, 6144u);
  STRM_CHUNK* first = STRM_getchunk(s.handle);
  EXPECT_EQ(STRM_state(s.handle), STRM_STALLED) << "taking is not releasing";
  STRM_releasechunk(s.handle, first);
  // The tail moved behind the first chunk; the space before the second is
  // less than a read block: still stalled, until five more are released.
  EXPECT_EQ(STRM_state(s.handle), STRM_STALLED);
  for (int i = 0; i < 4; ++i) STRM_releasechunk(s.handle, STRM_getchunk(s.handle));
  EXPECT_EQ(STRM_state(s.handle), STRM_STALLED);
  // Five chunks were taken and none parsed in their place, so the available count fell by exactly
  // 2560.
  EXPECT_EQ(STRM_available(s.handle) + 5 * 512, before);
  STRM_releasechunk(s.handle, STRM_getchunk(s.handle));
  // Without a refill this sum would equal `before`; anything above it is data parsed during the
  // sixth release.
  EXPECT_GT(STRM_available(s.handle) + 6 * 512, before) << "the release resumed the fill";
}

TEST(chunk_stream_Memory, ReleasingTwiceOrAStrayPointerChangesNothing) {
  TestStream s(8192);
  Image image;
  image.Chunk(kData, 600, 1).Chunk(kData, 600, 2).Stop();
  // The two chunks end at 1200 and the stop chunk is padded to 1216, which is the value `full`
  // gets below.
  STRM_queuememory(s.handle, image.bytes.data(), std::uint32_t(image.bytes.size()), kStop);
  STRM_CHUNK* a = STRM_getchunk(s.handle);
  STRM_CHUNK* b = STRM_getchunk(s.handle);
  const std::uint32_t full = STRM_buffered(s.handle);
  // Three kinds of stray pointer: outside the block, inside a taken chunk but not at its start,
  // and in the part of the ring this image does not reach.
  STRM_CHUNK outside{};
  STRM_releasechunk(s.handle, &outside);
  STRM_releasechunk(s.handle, reinterpret_cast<STRM_CHUNK*>(reinterpret_cast<std::uint8_t*>(a) + 64));
  STRM_releasechunk(s.handle, reinterpret_cast<STRM_CHUNK*>(const_cast<std::uint8_t*>(s.RingStart()) + 8000));
  EXPECT_EQ(STRM_buffered(s.handle), full) << "pointers that are no taken chunk";
  // Found by address, since the stop chunk directly follows `b` and has not been handed out yet.
  STRM_CHUNK* stop = reinterpret_cast<STRM_CHUNK*>(reinterpret_cast<std::uint8_t*>(b) + 600);
  STRM_releasechunk(s.handle, stop);
  EXPECT_EQ(STRM_buffered(s.handle), full) << "a chunk still routed, not taken";
  STRM_releasechunk(s.handle, a);
  EXPECT_EQ(STRM_buffered(s.handle), full - 600);
  STRM_releasechunk(s.handle, a);
  EXPECT_EQ(STRM_buffered(s.handle), full - 600) << "the second release";
  STRM_releasechunk(s.handle, b);
  EXPECT_EQ(STRM_buffered(s.handle), full - 1200);
  // The early release was ignored, so the stop chunk is still waiting in its channel.
  EXPECT_EQ(STRM_getchunk(s.handle), stop);
}

TEST(chunk_stream_Memory, WatermarkMakesAndClearsStarving) {
  TestStream s(32768);
  STRM_setwatermark(s.handle, 10000);
  EXPECT_TRUE(STRM_starving(s.handle)) << "nothing buffered is below the new watermark";
  Image image;
  // No stop chunk here, so no padding: the buffered count is exactly 15 times 1000 and the request
  // ends with its given length.
  for (int i = 0; i < 15; ++i) image.Chunk(kData, 1000, std::uint8_t(i));
  STRM_queuememory(s.handle, image.bytes.data(), std::uint32_t(image.bytes.size()), kStop);
  EXPECT_EQ(STRM_buffered(s.handle), 15000u);
  EXPECT_FALSE(STRM_starving(s.handle)) << "parsing brought the count to the watermark";
  int released = 0;
  while (!STRM_starving(s.handle)) {
    STRM_CHUNK* c = STRM_getchunk(s.handle);
    ASSERT_NE(c, nullptr);
    STRM_releasechunk(s.handle, c);
    ++released;
  }
  // Five releases leave 10000, which is at the watermark and not below it; the sixth leaves 9000.
  EXPECT_EQ(released, 6) << "15000 - 6000 is the first count below 10000";
  EXPECT_EQ(STRM_buffered(s.handle), 9000u);
  Image more;
  more.Chunk(kData, 999).Stop();
  STRM_queuememory(s.handle, more.bytes.data(), std::uint32_t(more.bytes.size()), kStop);
  // Data resumes at ring offset 15000 and ends at 15999, so the stop chunk takes 65 bytes to reach
  // 16064. The total of 10064 is over the watermark of 10000 and clears the flag.
  EXPECT_EQ(STRM_buffered(s.handle), 9000u + 999 + 65) << "the stop chunk is padded to 16064";
  EXPECT_FALSE(STRM_starving(s.handle));
  // The 10064 buffered bytes were above the old watermark and are below the new one, and this
  // crossing sets the flag.
  STRM_setwatermark(s.handle, 20000);
  EXPECT_TRUE(STRM_starving(s.handle));
  STRM_setwatermark(s.handle, 30000);
  // Cleared by hand, so that the next change of watermark would show if it set the flag again.
  STRM_setstarving(s.handle, false);
  STRM_setwatermark(s.handle, 25000);
  EXPECT_FALSE(STRM_starving(s.handle)) << "still below both: the flag is left alone";
}

TEST(chunk_stream_Memory, CancelRemovesTheChunksNotYetTaken) {
  TestStream s(32768);
  Image image, after;
  for (int i = 0; i < 10; ++i) image.Chunk(kData + i, 500, std::uint8_t(i));
  image.Stop();
  after.Chunk(kData + 100, 200, 7).Stop();
  const std::uint32_t id = STRM_queuememory(s.handle, image.bytes.data(), std::uint32_t(image.bytes.size()), kStop);
  STRM_CHUNK* taken[3];
  for (auto& c : taken) c = STRM_getchunk(s.handle);
  // The ten chunks end at 5000 and the stop chunk fills up to 5056, so 56 bytes of it are added to
  // the seven chunks not taken.
  EXPECT_EQ(STRM_available(s.handle), 7 * 500u + 56);
  STRM_cancel(s.handle, id);
  EXPECT_EQ(STRM_available(s.handle), 0u);
  EXPECT_EQ(STRM_getchunk(s.handle), nullptr);
  EXPECT_EQ(STRM_buffered(s.handle), 1500u) << "the taken chunks are still the owner's";
  STRM_cancel(s.handle, id);  // twice: nothing more
  EXPECT_EQ(STRM_buffered(s.handle), 1500u);

  // A queued request that is cancelled never plays; the next one does.
  const std::uint32_t dropped = STRM_queuememory(s.handle, image.bytes.data(), 0, kStop);
  EXPECT_EQ(STRM_available(s.handle), 10 * 500u + 56) << "an idle stream starts at once";
  // The flush also releases the three chunks still in `taken`, which is why releasing them below
  // must leave the count at 0.
  STRM_flush(s.handle);
  STRM_cancel(s.handle, dropped);
  for (auto& c : taken) STRM_releasechunk(s.handle, c);
  EXPECT_EQ(STRM_buffered(s.handle), 0u) << "flushed chunks were released already";
  STRM_queuememory(s.handle, after.bytes.data(), 0, kStop);
  STRM_CHUNK* c = STRM_getchunk(s.handle);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id, kData + 100);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(c), s.RingStart()) << "a flushed ring starts again at its start";
  EXPECT_TRUE(PayloadIntact(c, 7));
}

// Cancelling the newer of two read requests: the older one's chunks, still
// waiting in the channel before it, survive; the newer one's go.
TEST(chunk_stream_Memory, CancelKeepsTheChunksOfTheRequestBefore) {
  TestStream s(16384);
  Image first, second;
  first.Chunk(kData + 1, 200, 1).Chunk(kData + 2, 200, 2).Stop();
  second.Chunk(kData + 3, 200, 3).Chunk(kData + 4, 200, 4).Stop();
  STRM_queuememory(s.handle, first.bytes.data(), 0, kStop);
  const std::uint32_t id = STRM_queuememory(s.handle, second.bytes.data(), 0, kStop);
  // The ring has room for both images, so both are parsed and waiting. The cancel below therefore
  // has to pick out chunks by request within one channel.
  EXPECT_EQ(STRM_available(s.handle), 2 * (400u + 48));
  STRM_cancel(s.handle, id);
  EXPECT_EQ(STRM_available(s.handle), 448u);
  std::vector<std::uint32_t> ids;
  for (STRM_CHUNK* c; (c = STRM_getchunk(s.handle)) != nullptr;) {
    ids.push_back(c->id);
    // Each data chunk was built with the tag its id adds to kData, so the tag can be had from the
    // id.
    EXPECT_TRUE(c->id == kStop || PayloadIntact(c, std::uint8_t(c->id - kData)));
    STRM_releasechunk(s.handle, c);
  }
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{kData + 1, kData + 2, kStop}));
  EXPECT_EQ(STRM_buffered(s.handle), 0u);
}

TEST(chunk_stream_Memory, CancelOfAQueuedRequestSkipsIt) {
  TestStream s(8192, 3);
  Image big, skipped, last;
  // 10000 bytes of data do not fit in the ring, so this request stays active and the next two wait
  // behind it.
  for (int i = 0; i < 20; ++i) big.Chunk(kData, 500);
  big.Stop();
  skipped.Chunk(kData + 1, 100).Stop();
  last.Chunk(kData + 2, 100).Stop();
  STRM_queuememory(s.handle, big.bytes.data(), 0, kStop);
  ASSERT_EQ(STRM_state(s.handle), STRM_STALLED);
  const std::uint32_t id = STRM_queuememory(s.handle, skipped.bytes.data(), 0, kStop);
  STRM_queuememory(s.handle, last.bytes.data(), 0, kStop);
  // The stream was made with three requests: one is being read and two are queued, so a fourth
  // gets 0.
  EXPECT_EQ(STRM_queuememory(s.handle, last.bytes.data(), 0, kStop), 0u) << "no request left";
  STRM_cancel(s.handle, id);
  std::vector<std::uint32_t> ids;
  for (int guard = 0; guard < 100; ++guard) {
    STRM_CHUNK* c = STRM_getchunk(s.handle);
    if (!c) break;
    // Chunks of the large request and all stop chunks are left out, so the list shows just which
    // of the two small requests played.
    if (c->id != kData && c->id != kStop) ids.push_back(c->id);
    STRM_releasechunk(s.handle, c);
  }
  EXPECT_EQ(ids, std::vector<std::uint32_t>{kData + 2});
}

// Size words that cannot be right end the request as a stop chunk of 8
// bytes would; the chunks before it come out and the next request plays.
TEST(chunk_stream_Memory, ImpossibleSizeWordsEndTheRequest) {
  struct Case {
    const char* name;
    std::uint32_t sizeWord;
  };
  // A ring of 8192 has a read block of 2048, and the limit is the ring less that block and 128
  // more: 6016. The last row asks for 6024.
  const Case cases[] = {{"zero", 0},
                        {"below the header", 7},
                        {"above 24 bits", 0x01000010},
                        {"larger than the ring can hold", 8192 - 2048 - 128 + 8}};
  for (const Case& c : cases) {
    TestStream s(8192);
    Image bad, good;
    // The third chunk is well formed but lies behind the bad size, where it must not be reached.
    bad.Chunk(kData, 100, 1).Raw(kData + 1, c.sizeWord, 64).Chunk(kData + 2, 100).Stop();
    good.Chunk(kData + 3, 100, 3).Stop();
    STRM_queuememory(s.handle, bad.bytes.data(), std::uint32_t(bad.bytes.size()), kStop);
    STRM_queuememory(s.handle, good.bytes.data(), std::uint32_t(good.bytes.size()), kStop);
    std::vector<std::uint32_t> ids;
    for (STRM_CHUNK* k; (k = STRM_getchunk(s.handle)) != nullptr;) {
      ids.push_back(k->id);
      STRM_releasechunk(s.handle, k);
    }
    // The bad chunk comes out as a stop chunk in place of its own id, and the request after it
    // plays in full.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{kData, kStop, kData + 3, kStop})) << c.name;
    EXPECT_EQ(STRM_state(s.handle), STRM_IDLE) << c.name;
  }
  TestStream s(8192);
  Image fits;
  // Exactly at the limit of 6016, which must still come out whole.
  fits.Chunk(kData, 8192 - 2048 - 128, 9).Stop();
  STRM_queuememory(s.handle, fits.bytes.data(), std::uint32_t(fits.bytes.size()), kStop);
  STRM_CHUNK* k = STRM_getchunk(s.handle);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->id, kData) << "the largest chunk the ring always completes";
  EXPECT_TRUE(PayloadIntact(k, 9));
}

TEST(chunk_stream_Memory, AStopChunkThatNeverComesEndsWithTheData) {
  TestStream s(8192);
  Image open, next;
  open.Chunk(kData, 100).Chunk(kData + 1, 100).Raw(kData + 2, 200, 50);  // the last chunk is cut short
  next.Chunk(kData + 3, 100).Stop();
  // The length is passed because there is no stop chunk for a walk to find.
  STRM_queuememory(s.handle, open.bytes.data(), std::uint32_t(open.bytes.size()), kStop);
  STRM_queuememory(s.handle, next.bytes.data(), 0, kStop);
  std::vector<std::uint32_t> ids;
  for (STRM_CHUNK* k; (k = STRM_getchunk(s.handle)) != nullptr;) {
    ids.push_back(k->id);
    STRM_releasechunk(s.handle, k);
  }
  // The first request gives its two whole chunks only: nothing of the cut one, and no stop chunk
  // made up for it.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{kData, kData + 1, kData + 3, kStop}));
}

TEST(chunk_stream_Memory, RoutesPickChannelsAndReservedIdsAreSkipped) {
  TestStream s(8192, 2, 3, 2);
  STRM_CHANNEL* two = STRM_channel(s.handle, 2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(STRM_channel(s.handle, 3), nullptr);
  // A route matches when the id masked with the third argument equals the fourth; the last names
  // the channel, and -1 drops the chunk.
  ASSERT_TRUE(STRM_setroute(s.handle, 0, 0xFF, 0x41, 2));  // ids ending in 'A'
  ASSERT_TRUE(STRM_setroute(s.handle, 1, 0xFF, 0x42, -1));  // 'B' is dropped
  ASSERT_TRUE(STRM_setroute(s.handle, 2, 0xFF, 0x43, 1));   // 'C' to channel 1; others skipped
  // Refused, as three routes are numbered 0 to 2; the next call is refused for naming a third
  // channel of two.
  EXPECT_FALSE(STRM_setroute(s.handle, 3, 0, 0, 1));
  EXPECT_FALSE(STRM_setroute(s.handle, 0, 0, 0, 3));
  // Its low byte is 0x43, so the third route delivers it. An id that no route matches would be
  // skipped.
  const std::uint32_t stop = 0x50505043;  // goes to channel 1
  Image image;
  image.Chunk(0x11111141, 64).Chunk(0x11111142, 64).Chunk(0x11111143, 64).Chunk(0x11111144, 64);
  image.Chunk(STRM_WRAP_ID, 64).Chunk(STRM_RELEASED_ID, 64).Chunk(0x22222241, 64).Chunk(stop, 8);
  STRM_queuememory(s.handle, image.bytes.data(), 0, stop);
  EXPECT_EQ(STRM_available(two), 128u);
  // One chunk of 64 and the stop chunk: seven chunks of 64 end at 448, so the stop chunk is padded
  // from 8 bytes to 64.
  EXPECT_EQ(STRM_available(s.handle), 64u + 64);
  STRM_CHUNK* c = STRM_getchunk(s.handle);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id, 0x11111143u);
  STRM_releasechunk(s.handle, c);
  EXPECT_EQ(STRM_getchunk(s.handle)->id, stop);
  c = STRM_getchunk(two);
  EXPECT_EQ(c->id, 0x11111141u);
  EXPECT_EQ(STRM_getchunk(two)->id, 0x22222241u) << "the next of the channel skips the others";
  EXPECT_EQ(STRM_getchunk(two), nullptr);
  // One chunk was released, leaving the stop chunk and the two taken from channel 2. One count
  // covers both channels.
  EXPECT_EQ(STRM_buffered(s.handle), 64u + 64 + 64) << "skipped and dropped chunks are not buffered";
}

TEST(chunk_stream_Memory, ADestroyedStreamDoesNothing) {
  Block b(RingOffset(2, 1, 1) + 8192);
  STRM_CHANNEL* h = STRM_create(2, 1, 1, b.data(), b.size());
  Image image;
  image.Chunk(kData, 100).Stop();
  STRM_queuememory(h, image.bytes.data(), 0, kStop);
  // Destroyed with the image still waiting; every later call on the handle has to return its empty
  // answer.
  STRM_destroy(h);
  EXPECT_EQ(STRM_getchunk(h), nullptr);
  EXPECT_EQ(STRM_queuememory(h, image.bytes.data(), 0, kStop), 0u);
  EXPECT_EQ(STRM_available(h), 0u);
  STRM_destroy(h);
  EXPECT_EQ(STRM_getchunk(nullptr), nullptr);
  EXPECT_EQ(STRM_queuememory(nullptr, image.bytes.data(), 0, kStop), 0u);
}

// ---------------------------------------------------------------------------
// Files through the file devices.

class chunk_stream_File : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the name keeps runs that share the temporary directory apart.
    dir_ = fs::temp_directory_path() / ("ob2_chunkstream_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    FILESYS_init(0, 0, 0);
  }
  // Streams belong to the test bodies and are gone by now, so the devices are shut down after
  // their last user and before the files are removed.
  void TearDown() override {
    FILESYS_shutdown();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const Image& image) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
    return path;
  }
  // Takes chunks until `count` came or the stream went idle with none left;
  // checks each data chunk's payload against its tag (its id's low byte).
  std::vector<std::uint32_t> Drain(STRM_CHANNEL* h, std::size_t count) {
    std::vector<std::uint32_t> ids;
    // Only polls that find no chunk count as waits. The list can come back shorter than `count`,
    // which callers notice by comparing it with the full expected list.
    for (int waits = 0; ids.size() < count && waits < 20000;) {
      STRM_CHUNK* c = STRM_getchunk(h);
      if (!c) {
        // Being idle and empty is accepted only after more than 200 waits.
        if (STRM_state(h) == STRM_IDLE && !STRM_available(h) && waits > 200) break;
        THR_sleep(1);
        ++waits;
        continue;
      }
      // Works only for images whose tag is the low byte of the id, so files written for Drain must
      // keep to that.
      if (c->id != kStop) {
        EXPECT_TRUE(PayloadIntact(c, std::uint8_t(c->id))) << std::hex << c->id;
      }
      ids.push_back(c->id);
      STRM_releasechunk(h, c);
    }
    return ids;
  }
  fs::path dir_;
};

Image Numbered(std::uint32_t base, int chunks, std::uint32_t size) {
  Image image;
  // Sizes cycle through seven lengths 8 bytes apart. The tag is cut to one byte as Drain expects:
  // id 0x700 has tag 0.
  for (int i = 0; i < chunks; ++i) image.Chunk(base + std::uint32_t(i), size + 8 * std::uint32_t(i % 7), std::uint8_t(base + i));
  image.Stop();
  return image;
}

// The ids Drain should return for a Numbered image with the same base and count, its stop chunk
// included.
std::vector<std::uint32_t> Ids(std::uint32_t base, int chunks) {
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < chunks; ++i) ids.push_back(base + std::uint32_t(i));
  ids.push_back(kStop);
  return ids;
}

TEST_F(chunk_stream_File, TwoFilesPlayOneAfterTheOther) {
  TestStream s(6144);
  const std::string a = Write("a.snd", Numbered(0x100, 60, 700));
  const std::string b = Write("b.snd", Numbered(0x200, 30, 300));
  EXPECT_NE(STRM_queuefile(s.handle, a.c_str(), 0, kStop), 0u);
  EXPECT_NE(STRM_queuefile(s.handle, b.c_str(), 0, kStop), 0u);
  std::vector<std::uint32_t> expected = Ids(0x100, 60);
  const std::vector<std::uint32_t> second = Ids(0x200, 30);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(Drain(s.handle, expected.size()), expected);
  // The last chunk can be handed out before the stream turns idle, so the state gets up to 1000
  // short waits.
  for (int i = 0; i < 1000 && STRM_state(s.handle) != STRM_IDLE; ++i) THR_sleep(1);
  EXPECT_EQ(STRM_state(s.handle), STRM_IDLE);
}

TEST_F(chunk_stream_File, AnOffsetStartsInsideTheFile) {
  TestStream s(16384);
  Image image = Numbered(0x300, 10, 200);
  const std::string path = Write("offset.snd", image);
  // Chunks 0 to 2 are 200, 208 and 216 bytes long.
  STRM_queuefile(s.handle, path.c_str(), 624, kStop);
  std::vector<std::uint32_t> expected = Ids(0x300, 10);
  expected.erase(expected.begin(), expected.begin() + 3);
  EXPECT_EQ(Drain(s.handle, expected.size()), expected);
}

TEST_F(chunk_stream_File, TheSameFileInOtherCaseIsNotOpenedAgain) {
  TestStream s(8192);
  Image image;
  // Two runs in one file, each with its own stop chunk. The first is 500 + 8 = 508 bytes long,
  // which is the offset the second request uses.
  image.Chunk(0x401, 500, 0x01).Stop().Chunk(0x402, 300, 0x02).Stop();
  const std::string path = Write("Crowd.snd", image);
  STRM_queuefile(s.handle, path.c_str(), 0, kStop);
  EXPECT_EQ(Drain(s.handle, 2), (std::vector<std::uint32_t>{0x401, kStop}));
  // Gone from the disk: only the open file still has the data.
  fs::remove(path);
  std::string other = path;
  // Replaces the nine characters of the file name and leaves the directory as it was.
  other.replace(other.size() - 9, 9, "cROWD.SND");
  STRM_queuefile(s.handle, other.c_str(), 508, kStop);
  EXPECT_EQ(Drain(s.handle, 2), (std::vector<std::uint32_t>{0x402, kStop}));
}

TEST_F(chunk_stream_File, AFileThatCannotBeOpenedEndsItsRequest) {
  TestStream s(8192);
  const std::string b = Write("b.snd", Numbered(0x500, 5, 100));
  STRM_queuefile(s.handle, (dir_ / "missing.snd").string().c_str(), 0, kStop);
  STRM_queuefile(s.handle, b.c_str(), 0, kStop);
  // The missing file adds nothing, not even a stop chunk: the six ids are the five chunks and the
  // stop chunk of the second file.
  EXPECT_EQ(Drain(s.handle, 6), Ids(0x500, 5));
  const std::string tooLong(300, 'x');
  EXPECT_EQ(STRM_queuefile(s.handle, tooLong.c_str(), 0, kStop), 0u);
}

TEST_F(chunk_stream_File, DestroyWhileReadingWaitsForTheRead) {
  const std::string a = Write("long.snd", Numbered(0x600, 400, 1000));
  // Repeated because how far the reads have come when the stream is destroyed differs from round
  // to round.
  for (int round = 0; round < 20; ++round) {
    auto* s = new TestStream(6144);
    STRM_queuefile(s->handle, a.c_str(), 0, kStop);
    STRM_getchunk(s->handle);
    delete s;  // destroys with reads and a taken chunk outstanding
  }
  // A new stream then reads the whole file, showing that the destroyed ones left it and the device
  // usable.
  TestStream s(6144);
  STRM_queuefile(s.handle, a.c_str(), 0, kStop);
  EXPECT_EQ(Drain(s.handle, 401), Ids(0x600, 400));
}

TEST_F(chunk_stream_File, FlushWhileReadingThenPlayAgain) {
  TestStream s(6144);
  const std::string a = Write("flush.snd", Numbered(0x700, 200, 900));
  STRM_queuefile(s.handle, a.c_str(), 0, kStop);
  EXPECT_EQ(Drain(s.handle, 5), (std::vector<std::uint32_t>{0x700, 0x701, 0x702, 0x703, 0x704}));
  STRM_flush(s.handle);
  EXPECT_EQ(STRM_available(s.handle), 0u);
  EXPECT_EQ(STRM_buffered(s.handle), 0u);
  STRM_queuefile(s.handle, a.c_str(), 0, kStop);
  // The file plays again from its first chunk. Data from a read begun before the flush would show
  // as a wrong id or payload.
  EXPECT_EQ(Drain(s.handle, 201), Ids(0x700, 200));
}

// While the device runs nothing (an atomic section at priority 0), the
// stream's open and a marker operation are queued; the order in which the
// device then runs them shows the stream's priority: 150 from idle, 50 while
// starving, the first read of a request at the open's priority.
TEST_F(chunk_stream_File, ReadPrioritiesAgainstOtherWork) {
  const std::string a = Write("prio.snd", Numbered(0x800, 40, 900));
  struct Case {
    const char* name;
    bool starving;
    int marker;
    int ranBeforeMarker;  // -1: more than one
  };
  // Lower numbers run first. At 149 the marker beats an open at 150; at 51 it waits behind the
  // open and further work at 50; at 50 it follows the open queued before it but precedes the read
  // queued after it.
  const Case cases[] = {{"from idle at 150", false, 149, 0},
                        {"starving at 50", true, 51, -1},
                        {"starving, the first read after the open", true, 50, 1}};
  for (const Case& c : cases) {
    TestStream s(6144);
    // With nothing buffered, a watermark of 1 is enough to make the stream starve.
    if (c.starving) STRM_setwatermark(s.handle, 1);
    struct Section {
      STRM_CHANNEL* handle;
      const char* path;
      int marker;
      std::atomic<int> at{-1};
    } section{s.handle, a.c_str(), c.marker};
    const int base = FILESYS_executedCount(0);
    FILESYS_atomic(
        [](int, void* argument) {
          auto* sec = static_cast<Section*>(argument);
          STRM_queuefile(sec->handle, sec->path, 0, kStop);
          // An existence check serves as the marker because it changes nothing the stream depends
          // on.
          FILEOP op = FILE_queueExists(sec->path, sec->marker, sec);
          FILESYS_callbackop(op, [](FILEOP handle, int, void* user) {
            // Notes how many operations the device had run when the marker's turn came; leaving -1
            // also ends the wait below.
            static_cast<Section*>(user)->at = FILESYS_executedCount(0);
            FILESYS_completeop(handle);
          });
          return 0;
        },
        0, 0, &section);
    // The callback writes into `section`, a local of this loop, so the test waits for it here.
    for (int i = 0; i < 20000 && section.at < 0; ++i) THR_sleep(1);
    ASSERT_GE(section.at, 0) << c.name;
    // One is taken off for the marker itself: a count of base + 2 means a single operation ran
    // ahead of it.
    const int before = section.at - base - 1;
    if (c.ranBeforeMarker < 0) {
      EXPECT_GT(before, 1) << c.name;
    } else {
      EXPECT_EQ(before, c.ranBeforeMarker) << c.name;
    }
    // Whatever the priorities, the whole file still has to arrive in order: 40 chunks and the stop
    // chunk.
    EXPECT_EQ(Drain(s.handle, 41), Ids(0x800, 40)) << c.name;
  }
}

}  // namespace
