// The streaming reader: its reading thread, the ring and the chunk hand-out.
#include "movie/fs/stream_reader.h"

#include <algorithm>

#include "movie/codec/allocator.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"

namespace jx::core::filesystem {

namespace {
// Chunks start on 16-byte boundaries of the ring.
std::uint32_t Span(std::uint32_t size) { return (size + 15) & ~15u; }
}  // namespace

// The lock, the condition and the ring exist before the thread starts, since it uses them at once.
// An early return leaves ring_ or thread_ null, so Ok() is false and Queue refuses every input.
StreamReader::StreamReader(Manager& manager, const StreamReaderSettings& settings)
    : manager_(manager), settings_(settings), allocator_(settings.allocator)
{
    lock_.Create(nullptr, true);
    changed_.Create();
    // Rounded down to whole 16-byte units, the step chunk offsets move in: 5000 becomes 4992, and
    // anything below 16 becomes 0 and gives a reader that is not Ok().
    ringBytes_ = settings.ringBytes & ~15u;
    if (ringBytes_ == 0)
        return;
    ring_ = static_cast<std::uint8_t*>(allocator_ ? allocator_->Alloc(ringBytes_, kAllocationName, 0, 16, 0)
                                                  : manager_.Allocate(ringBytes_));
    if (!ring_)
        return;
    ThreadParameters p;
    p.name = "StreamReader";
    thread_ = StartThread(&ReaderMain, this, &p);
}

// The thread has to be gone before anything is freed, because it reads into the ring and links
// slots. Chunks a caller still holds become invalid here, with the data they point to.
StreamReader::~StreamReader()
{
    lock_.Lock();
    stop_ = true;
    changed_.Signal(true);
    lock_.Unlock();
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    while (oldest_) {
        Slot* s = oldest_;
        oldest_ = s->next;
        manager_.Destroy(s);
    }
    while (inputs_) {
        Input* in = inputs_;
        inputs_ = in->next;
        manager_.Destroy(in);
    }
    if (!ring_)
        return;
    if (allocator_)
        allocator_->Free(ring_, 0);
    else
        manager_.Free(ring_);
}

std::uint32_t StreamReader::AddInput(std::string_view path, std::uint32_t chunkSize, std::int64_t start,
                                     std::int64_t length)
{
    if (chunkSize == 0)
        return 0;
    return Queue(path, chunkSize, {}, start, length);
}

// Both AddInput forms end here. An empty sizes list means chunkSize applies throughout. A negative
// start is refused, while a negative length means up to the end of the file.
std::uint32_t StreamReader::Queue(std::string_view path, std::uint32_t chunkSize, std::vector<std::uint32_t> sizes,
                                  std::int64_t start, std::int64_t length)
{
    if (!Ok() || start < 0)
        return 0;
    lock_.Lock();
    Input* in = manager_.New<Input>(Input{nextId_, std::string(path), chunkSize, std::move(sizes), start, length});
    if (!in) {
        lock_.Unlock();
        return 0;
    }
    if (++nextId_ == 0)
        nextId_ = 1;
    // Appended at the end because ReadLoop picks the first input not yet started, so list order is
    // reading order.
    Input** tail = &inputs_;
    while (*tail)
        tail = &(*tail)->next;
    *tail = in;
    changed_.Signal(true);
    lock_.Unlock();
    return in->id;
}

std::uint32_t StreamReader::AddInput(std::string_view path, std::vector<std::uint32_t> chunkSizes,
                                     std::int64_t start, std::int64_t length)
{
    if (chunkSizes.empty())
        return 0;
    return Queue(path, 0, std::move(chunkSizes), start, length);
}

// Called by ReadLoop when reading is over and by TakeChunk when bytes leave; whichever comes last
// frees the input. It may be gone on return, so callers must not touch it afterwards.
void StreamReader::Retire(Input* input)
{
    if (!input->ended || input->waiting != 0)
        return;
    Input** at = &inputs_;
    while (*at && *at != input)
        at = &(*at)->next;
    if (*at)
        *at = input->next;
    manager_.Destroy(input);
}

std::uint32_t StreamReader::CurrentStreamId()
{
    MutexHold hold(lock_);
    return next_ ? next_->chunk.streamId : 0;
}

// The slot stays in the list until ReturnChunk frees it, so its ring space is still in use. Null
// means that nothing is waiting now, not that the stream is over; Drained tells the two apart.
Chunk* StreamReader::TakeChunk()
{
    MutexHold hold(lock_);
    Slot* slot = next_;
    if (!slot)
        return nullptr;
    slot->chunk.state = 1;
    waiting_ -= slot->chunk.size;
    Input* in = slot->input;
    // Cleared before Retire, which may free the input; the slot can outlive it.
    slot->input = nullptr;
    in->waiting -= slot->chunk.size;
    Retire(in);
    // Chunks are placed in order, so every later one is still waiting.
    next_ = slot->next;
    return &slot->chunk;
}

// Frees space only when the oldest chunk is back. With A, B and C taken, giving back B frees
// nothing; giving back A then frees both, and tail_ moves to C.
void StreamReader::ReturnChunk(Chunk* chunk)
{
    if (!chunk)
        return;
    lock_.Lock();
    chunk->state = 2;
    // Space comes back from the oldest end only.
    while (oldest_ && oldest_ != next_ && oldest_->chunk.state == 2) {
        Slot* s = oldest_;
        oldest_ = s->next;
        used_ -= s->span;
        manager_.Destroy(s);
    }
    if (!oldest_) {
        newest_ = nullptr;
        head_ = tail_ = 0;
    } else {
        tail_ = oldest_->offset;
    }
    changed_.Signal(true);
    lock_.Unlock();
}

bool StreamReader::Drained()
{
    MutexHold hold(lock_);
    return !inputs_ && !next_;
}

// Also true when everything is drained, so a caller still has to check TakeChunk for null. False
// means that the wait ran into the deadline.
bool StreamReader::WaitForData(const Deadline* deadline)
{
    lock_.Lock();
    while (!next_ && inputs_)
        if (changed_.Wait(lock_, deadline) == -2) {
            lock_.Unlock();
            return false;
        }
    lock_.Unlock();
    return true;
}

std::uint32_t StreamReader::BytesWaiting()
{
    MutexHold hold(lock_);
    return waiting_;
}

std::uint32_t StreamReader::BytesWaiting(std::uint32_t streamId)
{
    MutexHold hold(lock_);
    for (const Input* in = inputs_; in; in = in->next)
        if (in->id == streamId)
            return in->waiting;
    return 0;
}

// A chunk must lie in one piece. In a ring of 4992 with spans of 1248, four chunks put head_ at
// 4992 and tail_ at 0: no room. Once the oldest is freed, tail_ is 1248, the next chunk goes to
// offset 0 and head_ becomes 1248 too, which means full.
std::uint32_t StreamReader::FindRoom(std::uint32_t span) const
{
    if (!oldest_)
        return span <= ringBytes_ ? 0 : kNoRoom;
    if (head_ > tail_) {
        if (ringBytes_ - head_ >= span)
            return head_;
        return tail_ >= span ? 0 : kNoRoom;  // wrap, leaving the end unused
    }
    if (head_ < tail_ && tail_ - head_ >= span)
        return head_;
    return kNoRoom;  // head_ == tail_ with chunks held: full
}

// ReadLoop calls this on the reading thread with lock_ held, so a slow listener also holds up
// TakeChunk and ReturnChunk.
void StreamReader::Notify(std::uint32_t event, std::uintptr_t a, std::uintptr_t b)
{
    if (settings_.listener)
        settings_.listener(event, a, b, settings_.user);
}

std::uint32_t StreamReader::ReaderMain(void* argument)
{
    static_cast<StreamReader*>(argument)->ReadLoop();
    return 0;
}

// Works through one input at a time. The lock is let go while a file is opened, read or closed, so
// chunks can be taken and given back during slow I/O.
void StreamReader::ReadLoop()
{
    lock_.Lock();
    for (;;) {
        Input* in = nullptr;
        while (!stop_) {
            in = inputs_;
            while (in && in->started)
                in = in->next;
            if (in)
                break;
            changed_.Wait(lock_);
        }
        if (stop_)
            break;
        in->started = true;
        const std::string path = in->path;
        lock_.Unlock();
        File* file = manager_.Open(path, kOpenExisting | kOpenSequential);
        lock_.Lock();
        if (!file) {
            Notify(kStreamOpenFailed, in->id, 0);
            in->ended = true;
            Retire(in);
            changed_.Signal(true);
            continue;
        }
        const std::uint32_t id = in->id;
        Notify(kStreamInputStarted, id, 0);
        std::int64_t position = in->start;
        std::int64_t remaining = in->length;
        std::size_t sizeIndex = 0;
        while (!stop_) {
            // A size of 0 ends the input, whether it comes from running past the list, from a 0
            // inside it or from no length remaining.
            std::uint32_t n = in->sizes.empty()                ? in->chunkSize
                              : sizeIndex < in->sizes.size() ? in->sizes[sizeIndex]
                                                               : 0;
            if (remaining >= 0)
                n = static_cast<std::uint32_t>(std::min<std::int64_t>(n, remaining));
            if (n == 0)
                break;
            const std::uint32_t span = Span(n);
            // Waiting could never make room for a span larger than the ring. The second test
            // catches sizes near 2^32, where rounding up wraps to 0.
            if (span > ringBytes_ || span < n) {
                Notify(kStreamChunkTooLarge, id, n);
                break;
            }
            bool told = false;
            auto mustWait = [&] {
                if (FindRoom(span) == kNoRoom)
                    return true;
                // Tested before a chunk is placed, so the limit can be passed by less than one
                // chunk: with a limit of 2000 and chunks of 1500, 1500 waiting still lets another
                // in, giving 3000.
                if (settings_.readAhead && waiting_ >= settings_.readAhead)
                    return true;
                // Ignored while the ring is empty; otherwise a lowWater above the ring size would
                // stop reading for good.
                return settings_.lowWater && oldest_ && ringBytes_ - used_ < settings_.lowWater;
            };
            while (!stop_ && mustWait()) {
                if (!told)
                    Notify(kStreamWaitingForSpace, id, span);
                told = true;
                changed_.Wait(lock_);
            }
            if (stop_)
                break;
            Slot* slot = manager_.New<Slot>();
            if (!slot) {
                Notify(kStreamReadFailed, id, 0);
                break;
            }
            // Only this thread places chunks, so the room found stays free
            // while the lock is let go for the read.
            const std::uint32_t offset = FindRoom(span);
            lock_.Unlock();
            Request request;
            PrepareRead(&request, file, position, ring_ + offset, n, settings_.priority);
            std::int32_t state = kRequestFailed;
            if (file->device->Queue(&request, settings_.priority))
                state = file->device->Wait(&request);
            lock_.Lock();
            const std::uint32_t got = request.transferred;
            // The slot is not linked yet, so nothing else refers to it. A successful read of no
            // bytes is the end of the file, as when its size is a multiple of the chunk size, and
            // is not reported as an error.
            if (state != kRequestDone || got == 0) {
                manager_.Destroy(slot);
                if (state != kRequestDone)
                    Notify(kStreamReadFailed, id, static_cast<std::uintptr_t>(-state));
                break;
            }
            *slot = Slot{Chunk{id, got, ring_ + offset, 0}, offset, span, in, nullptr};
            if (newest_)
                newest_->next = slot;
            else
                oldest_ = slot;
            newest_ = slot;
            if (!next_)
                next_ = slot;
            tail_ = oldest_->offset;
            head_ = offset + span;
            used_ += span;
            waiting_ += got;
            in->waiting += got;
            ++sizeIndex;
            position += got;
            if (remaining >= 0)
                remaining -= got;
            changed_.Signal(true);
            if (got < n)
                break;  // the file ended inside this chunk
        }
        Notify(kStreamInputEnded, id, 0);
        lock_.Unlock();
        manager_.Close(file);
        lock_.Lock();
        // Set after the file is closed, so Drained cannot be true while an input's file is still
        // open.
        in->ended = true;
        Retire(in);
        changed_.Signal(true);
    }
    lock_.Unlock();
}

}  // namespace jx::core::filesystem
