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

StreamReader::StreamReader(Manager& manager, const StreamReaderSettings& settings)
    : manager_(manager),
      settings_(settings),
      allocator_(settings.allocator ? settings.allocator : &LibraryAllocator())
{
    lock_.Create(nullptr, true);
    changed_.Create();
    ringBytes_ = settings.ringBytes & ~15u;
    if (ringBytes_ == 0)
        return;
    ring_ = static_cast<std::uint8_t*>(allocator_->Alloc(ringBytes_, "jx::core::filesystem::StreamReader", 0, 16, 0));
    if (!ring_)
        return;
    ThreadParameters p;
    p.name = "StreamReader";
    thread_ = StartThread(&ReaderMain, this, &p);
}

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
    if (ring_)
        allocator_->Free(ring_, 0);
}

std::uint32_t StreamReader::AddInput(std::string_view path, std::uint32_t chunkSize, std::int64_t start,
                                     std::int64_t length)
{
    if (chunkSize == 0)
        return 0;
    return Queue(path, chunkSize, {}, start, length);
}

std::uint32_t StreamReader::Queue(std::string_view path, std::uint32_t chunkSize, std::vector<std::uint32_t> sizes,
                                  std::int64_t start, std::int64_t length)
{
    if (!Ok() || start < 0)
        return 0;
    lock_.Lock();
    const std::uint32_t id = nextId_++;
    if (nextId_ == 0)
        nextId_ = 1;
    inputs_.push_back(Input{id, std::string(path), chunkSize, std::move(sizes), start, length});
    changed_.Signal(true);
    lock_.Unlock();
    return id;
}

std::uint32_t StreamReader::AddInput(std::string_view path, std::vector<std::uint32_t> chunkSizes,
                                     std::int64_t start, std::int64_t length)
{
    if (chunkSizes.empty())
        return 0;
    return Queue(path, 0, std::move(chunkSizes), start, length);
}

std::uint32_t StreamReader::CurrentStreamId()
{
    MutexHold hold(lock_);
    return next_ < slots_.size() ? slots_[next_].chunk.streamId : 0;
}

Chunk* StreamReader::TakeChunk()
{
    lock_.Lock();
    Chunk* chunk = nullptr;
    if (next_ < slots_.size()) {
        chunk = &slots_[next_++].chunk;
        chunk->state = 1;
        waiting_ -= chunk->size;
    }
    lock_.Unlock();
    return chunk;
}

void StreamReader::ReturnChunk(Chunk* chunk)
{
    if (!chunk)
        return;
    lock_.Lock();
    chunk->state = 2;
    // Space comes back from the oldest end only.
    while (next_ > 0 && !slots_.empty() && slots_.front().chunk.state == 2) {
        used_ -= slots_.front().span;
        slots_.pop_front();
        --next_;
    }
    if (slots_.empty())
        head_ = tail_ = 0;
    else
        tail_ = slots_.front().offset;
    changed_.Signal(true);
    lock_.Unlock();
}

bool StreamReader::Drained()
{
    MutexHold hold(lock_);
    return inputs_.empty() && !reading_ && next_ == slots_.size();
}

bool StreamReader::WaitForData(const Deadline* deadline)
{
    lock_.Lock();
    while (next_ == slots_.size() && !(inputs_.empty() && !reading_))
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

std::uint32_t StreamReader::FindRoom(std::uint32_t span) const
{
    if (slots_.empty())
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

void StreamReader::ReadLoop()
{
    lock_.Lock();
    for (;;) {
        while (!stop_ && inputs_.empty())
            changed_.Wait(lock_);
        if (stop_)
            break;
        Input in = std::move(inputs_.front());
        inputs_.pop_front();
        reading_ = true;
        lock_.Unlock();
        File* file = manager_.Open(in.path, kOpenExisting | kOpenSequential);
        lock_.Lock();
        if (!file) {
            Notify(kStreamOpenFailed, in.id, 0);
            reading_ = false;
            changed_.Signal(true);
            continue;
        }
        Notify(kStreamInputStarted, in.id, 0);
        std::int64_t position = in.start;
        std::int64_t remaining = in.length;
        std::size_t sizeIndex = 0;
        while (!stop_) {
            std::uint32_t n = in.sizes.empty() ? in.chunkSize : sizeIndex < in.sizes.size() ? in.sizes[sizeIndex] : 0;
            if (remaining >= 0)
                n = static_cast<std::uint32_t>(std::min<std::int64_t>(n, remaining));
            if (n == 0)
                break;
            const std::uint32_t span = Span(n);
            if (span > ringBytes_ || span < n) {
                Notify(kStreamChunkTooLarge, in.id, n);
                break;
            }
            bool told = false;
            auto mustWait = [&] {
                if (FindRoom(span) == kNoRoom)
                    return true;
                if (settings_.readAhead && waiting_ >= settings_.readAhead)
                    return true;
                return settings_.lowWater && !slots_.empty() && ringBytes_ - used_ < settings_.lowWater;
            };
            while (!stop_ && mustWait()) {
                if (!told)
                    Notify(kStreamWaitingForSpace, in.id, span);
                told = true;
                changed_.Wait(lock_);
            }
            if (stop_)
                break;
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
            if (state != kRequestDone) {
                Notify(kStreamReadFailed, in.id, static_cast<std::uintptr_t>(-state));
                break;
            }
            const std::uint32_t got = request.transferred;
            if (got == 0)
                break;
            if (slots_.empty())
                tail_ = offset;
            slots_.push_back(Slot{Chunk{in.id, got, ring_ + offset, 0}, offset, span});
            head_ = offset + span;
            used_ += span;
            waiting_ += got;
            ++sizeIndex;
            position += got;
            if (remaining >= 0)
                remaining -= got;
            changed_.Signal(true);
            if (got < n)
                break;  // the file ended inside this chunk
        }
        Notify(kStreamInputEnded, in.id, 0);
        lock_.Unlock();
        manager_.Close(file);
        lock_.Lock();
        reading_ = false;
        changed_.Signal(true);
    }
    lock_.Unlock();
}

}  // namespace jx::core::filesystem
