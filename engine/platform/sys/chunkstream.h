#pragma once
// Chunk stream: reads files, or memory images, made of self-sized chunks into
// a ring buffer through the file devices, and hands the chunks out in place,
// by channel, while the reads for later data go on.
//
// A chunk is an 8-byte header (STRM_CHUNK) followed by its data; the low 24
// bits of the size word give the chunk's total size in bytes, header
// included. A request reads one source from a start position until the chunk
// whose id is the request's stop id (that chunk is handed out too), the end
// of the source, or a size word that cannot be right (below 8, above
// 0xFFFFFF, or larger than the ring can ever hold), which is taken as the stop
// chunk. Requests play one after the other; the first chunk after each stop
// chunk starts on a 64-byte boundary.
//
// Everything lives in one block the owner supplies (STRM_overhead() bytes
// plus the ring); nothing is allocated after creation. The block must stay
// put and alive until STRM_destroy returns.
//
// Threads: the owner takes and releases chunks on its own thread; reads
// complete on the file-device threads. Every operation may be called from
// any thread; they serialise on the stream's lock. A null handle, or one
// whose stream is not (or no longer) a stream, does nothing and answers 0.
#include <cstddef>
#include <cstdint>

// Chunks follow one another at any byte offset of the ring: the header is
// read and written without assuming alignment.
struct __attribute__((packed)) STRM_CHUNK {
  std::uint32_t id;
  // Low 24 bits: total size. High 8 bits: while a chunk is routed and not yet
  // taken, the number of its channel; 0 once taken.
  std::uint32_t size;
};

// The owner's handle: one channel of a stream.
struct STRM_CHANNEL;

constexpr std::uint32_t STRM_TAG = 0x4D525453;  // "STRM"
// Ids the ring uses for itself; a source chunk with one of them is skipped.
constexpr std::uint32_t STRM_WRAP_ID = 0xFFFFFFFFu;
constexpr std::uint32_t STRM_RELEASED_ID = 0xFFFFFFFEu;
constexpr std::uint32_t STRM_MIN_RING = 6144;
constexpr int STRM_MIN_REQUESTS = 2, STRM_MAX_REQUESTS = 256;
constexpr int STRM_MAX_ROUTES = 16;

enum : int { STRM_IDLE = 0, STRM_READING = 1, STRM_STALLED = 2 };

// Bytes a stream of that shape needs besides its ring (alignment included):
// 464 + 296 requests + 12 routes + 16 channels.
std::size_t STRM_overhead(int requests, int routes, int channels);

// Lays a stream out in the block (8-byte aligned, below 2 GiB) and returns
// its channel 1; null for a misaligned or oversized block, when the ring
// would be smaller than STRM_MIN_RING, requests lies outside 2..256, routes
// outside 1..16, channels is below 1 or routes is below channels. Every route
// starts as mask 0, value 0, channel 1 (everything to channel 1).
STRM_CHANNEL* STRM_create(int requests, int routes, int channels, void* block, std::size_t blockSize);
// Channel number (1 upward) of the same stream; null when out of range.
STRM_CHANNEL* STRM_channel(STRM_CHANNEL* handle, int number);
// Route index (0 upward): a chunk whose id AND mask equals value goes to
// the channel; a channel number below 1 drops it. Routes are tried in order
// and a chunk none takes is skipped. Affects chunks parsed afterwards;
// false for an index or channel out of range.
bool STRM_setroute(STRM_CHANNEL* handle, int index, std::uint32_t mask, std::uint32_t value, int channel);

// Queues a file (path at most 259 characters, opened as given) from offset
// until the chunk with stopId. Returns the request id, 0 when no request is
// free or the path is too long. A file that cannot be opened ends its
// request at once.
std::uint32_t STRM_queuefile(STRM_CHANNEL* handle, const char* path, std::uint32_t offset, std::uint32_t stopId);
// Queues a memory image of length bytes; the image must stay alive until its
// request is done. A length of 0 is found by walking the chunks from data up
// to and including the one with stopId (or the first impossible size word),
// so the image must hold that chunk. Returns the request id, or 0.
std::uint32_t STRM_queuememory(STRM_CHANNEL* handle, const void* data, std::uint32_t length, std::uint32_t stopId);

// The channel's next chunk, taken out of the channel; null when none waits.
STRM_CHUNK* STRM_getchunk(STRM_CHANNEL* handle);
// Gives a taken chunk's space back. A pointer that is not a taken chunk of
// this ring (outside it, inside a chunk, released already) is ignored.
void STRM_releasechunk(STRM_CHANNEL* handle, STRM_CHUNK* chunk);
// Bytes routed to the channel and not yet taken.
std::uint32_t STRM_available(STRM_CHANNEL* handle);
// Bytes of the stream's routed chunks not yet released (taken or not).
std::uint32_t STRM_buffered(STRM_CHANNEL* handle);
int STRM_state(STRM_CHANNEL* handle);
std::uint32_t STRM_buffersize(STRM_CHANNEL* handle);
// Bytes asked of the file device per read: 2048 for a ring below 16384
// bytes, then 4096, 8192, 16384, 65536 and 131072 from 262144 bytes up.
std::uint32_t STRM_readblock(STRM_CHANNEL* handle);

// Low watermark: the stream is starving while fewer bytes than this are
// routed and not released; a starving stream reads at the urgent priority.
void STRM_setwatermark(STRM_CHANNEL* handle, std::uint32_t bytes);
void STRM_setstarving(STRM_CHANNEL* handle, bool starving);
bool STRM_starving(STRM_CHANNEL* handle);

// Cancels a request: a queued one is dropped; of one that is being read or
// was read, the chunks still in the ring and not yet taken are released.
void STRM_cancel(STRM_CHANNEL* handle, std::uint32_t requestId);
// Cancels every request and empties the ring (taken chunks included).
void STRM_flush(STRM_CHANNEL* handle);
// Flushes, waits for the read in flight, closes the open file and retires
// the stream; the block may then be freed.
void STRM_destroy(STRM_CHANNEL* handle);
