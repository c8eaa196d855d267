#pragma once
// The streaming reader: reads its input files ahead, one after the other,
// into a ring buffer and hands the data out as chunks, the ChunkStream the
// audio decoders take their input from.
//
// Chunk boundaries come from whoever adds an input: a fixed chunk size or a
// list of sizes. A file that ends inside a chunk gives a short last chunk;
// a chunk larger than the ring is refused, and with it the rest of that
// input. Space comes back as chunks are given back, oldest first: a chunk
// given back early frees its bytes once all older ones are back too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "movie/codec/codec.h"
#include "movie/fs/filesystem.h"

namespace jx::core::filesystem {

// Events a reader's listener receives (a = stream id, b = bytes or error).
enum StreamEvent : std::uint32_t {
    kStreamInputStarted = 1,
    kStreamInputEnded = 2,
    kStreamOpenFailed = 3,
    kStreamChunkTooLarge = 4,
    kStreamWaitingForSpace = 5,
    kStreamReadFailed = 6,
};

struct StreamReaderSettings {
    std::uint32_t ringBytes = 1u << 20;
    std::uint32_t readAhead = 0;  // most bytes waiting to be taken; 0 = the ring
    std::uint32_t lowWater = 0;   // free bytes below which reading pauses
    std::int32_t priority = 0;    // of the reader's device requests
    EventListener listener = nullptr;
    void* user = nullptr;
    Allocator* allocator = nullptr;  // for the ring; the manager's when null
};

class StreamReader final : public ChunkStream {
public:
    StreamReader(Manager& manager, const StreamReaderSettings& settings);
    ~StreamReader() override;
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    bool Ok() const { return ring_ != nullptr && thread_ != nullptr; }

    // Queues an input: `length` bytes from `start` (-1: to the end of the
    // file) in chunks of `chunkSize`, or of the listed sizes (reading stops
    // after the last). Its stream id (never 0), or 0 when refused.
    std::uint32_t AddInput(std::string_view path, std::uint32_t chunkSize, std::int64_t start = 0,
                           std::int64_t length = -1);
    std::uint32_t AddInput(std::string_view path, std::vector<std::uint32_t> chunkSizes, std::int64_t start = 0,
                           std::int64_t length = -1);

    std::uint32_t CurrentStreamId() override;
    Chunk* TakeChunk() override;
    // Marks the chunk given back (state 2); from then on it is the reader's
    // and may be gone.
    void ReturnChunk(Chunk* chunk) override;

    // Every input read and every chunk taken.
    bool Drained();
    // Waits (up to the deadline) until a chunk is waiting or all is drained.
    bool WaitForData(const Deadline* deadline = nullptr);
    std::uint32_t BytesWaiting();
    // The bytes of one input that are in the ring and not yet taken; 0 for
    // an input not started or gone.
    std::uint32_t BytesWaiting(std::uint32_t streamId);

private:
    // Records from the manager's allocator. An input lives from AddInput
    // until it has been read and its last chunk taken.
    struct Input {
        std::uint32_t id;
        std::string path;
        std::uint32_t chunkSize;
        std::vector<std::uint32_t> sizes;
        std::int64_t start;
        std::int64_t length;
        std::uint32_t waiting = 0;  // its bytes in the ring not taken
        bool started = false;
        bool ended = false;  // reading it is over
        Input* next = nullptr;
    };
    struct Slot {
        Chunk chunk;  // first: a chunk handed out is its slot
        std::uint32_t offset;
        std::uint32_t span;
        Input* input;  // until taken
        Slot* next;
    };

    std::uint32_t Queue(std::string_view path, std::uint32_t chunkSize, std::vector<std::uint32_t> sizes,
                        std::int64_t start, std::int64_t length);
    static std::uint32_t ReaderMain(void* argument);
    void ReadLoop();
    // Under the lock: where `span` bytes fit in the ring, or kNoRoom.
    std::uint32_t FindRoom(std::uint32_t span) const;
    void Notify(std::uint32_t event, std::uintptr_t a, std::uintptr_t b);
    // Under the lock: frees an input that has ended with nothing waiting.
    void Retire(Input* input);

    static constexpr std::uint32_t kNoRoom = 0xFFFFFFFFu;

    Manager& manager_;
    StreamReaderSettings settings_;
    Allocator* allocator_;
    std::uint8_t* ring_ = nullptr;
    std::uint32_t ringBytes_ = 0;
    Mutex lock_;
    ConditionVariable changed_;
    Input* inputs_ = nullptr;   // every live input, in the order added
    Slot* oldest_ = nullptr;    // the slots in the order placed
    Slot* newest_ = nullptr;
    Slot* next_ = nullptr;      // the first slot not handed out
    std::uint32_t head_ = 0;  // where the newest chunk ends
    std::uint32_t tail_ = 0;  // where the oldest chunk starts
    std::uint32_t used_ = 0;
    std::uint32_t waiting_ = 0;
    std::uint32_t nextId_ = 1;
    bool stop_ = false;
    HANDLE thread_ = nullptr;
};

}  // namespace jx::core::filesystem
