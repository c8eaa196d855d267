#include "movie/codec/avi_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/core/timing.h"

namespace jx {

namespace {

namespace id {
constexpr std::uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr std::uint32_t kAvi = MakeFourCC('A', 'V', 'I', ' ');
constexpr std::uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr std::uint32_t kHdrl = MakeFourCC('h', 'd', 'r', 'l');
constexpr std::uint32_t kAvih = MakeFourCC('a', 'v', 'i', 'h');
constexpr std::uint32_t kStrl = MakeFourCC('s', 't', 'r', 'l');
constexpr std::uint32_t kStrh = MakeFourCC('s', 't', 'r', 'h');
constexpr std::uint32_t kStrf = MakeFourCC('s', 't', 'r', 'f');
constexpr std::uint32_t kJunk = MakeFourCC('J', 'U', 'N', 'K');
constexpr std::uint32_t kMovi = MakeFourCC('m', 'o', 'v', 'i');
constexpr std::uint32_t kVids = MakeFourCC('v', 'i', 'd', 's');
constexpr std::uint32_t kAuds = MakeFourCC('a', 'u', 'd', 's');
constexpr std::uint32_t kIdx1 = MakeFourCC('i', 'd', 'x', '1');
constexpr std::uint32_t kVideoChunk = MakeFourCC('0', '0', 'd', 'c');
constexpr std::uint32_t kAudioChunk = MakeFourCC('0', '1', 'w', 'b');
}  // namespace id

constexpr std::uint32_t kImaAdpcmFourCC = MakeFourCC('m', 's', '\0', '\x11');
constexpr std::uint32_t kFlagHasIndex = 0x10;
constexpr std::uint32_t kFlagInterleaved = 0x100;
constexpr std::uint32_t kFlagAlways = 0x20000;
constexpr std::uint32_t kKeyFrame = 0x10;
constexpr std::uint32_t kAudioEntryFlags = 0x110;
// Above this many index entries per block (frame rates beyond 900 per
// second) a block would be needlessly large.
constexpr std::uint32_t kMaxEntriesPerBlock = 1u << 16;

std::uint32_t MicrosecondsFor(float rate)
{
    const double us = 1000000.0 / static_cast<double>(rate);
    if (!(rate > 0) || !std::isfinite(us) || us >= 4294967296.0)
        return 0;
    return static_cast<std::uint32_t>(us);
}

}  // namespace

MovieEncoder_Avi::MovieEncoder_Avi(std::uint32_t bufferSize) : bufferSize_(bufferSize) {}

void MovieEncoder_Avi::Error(const char* text)
{
    if (errorCallback_)
        errorCallback_(text, errorUser_);
}

void MovieEncoder_Avi::SetErrorCallback(ErrorCallback callback, void* user)
{
    errorCallback_ = callback;
    errorUser_ = user;
}

void MovieEncoder_Avi::SetWriteCallback(MovieWriteCallback callback, void* user)
{
    sink_.callback = callback;
    sink_.user = user;
}

void MovieEncoder_Avi::SetAllocator(Allocator* allocator)
{
    allocator_ = allocator;
    if (!allocator) {
        Error("MovieEncoder_Avi: Allocator is NULL - unable to allocate compression buffer.");
        return;
    }
    if (sink_.buffer)
        allocator->Free(sink_.buffer, 0);
    sink_.buffer = static_cast<std::uint8_t*>(allocator->Alloc(bufferSize_, "AVI Compression Buffer", 1));
    sink_.capacity = sink_.buffer ? bufferSize_ : 0;
    sink_.fill = 0;
    std::uint32_t entries = microsecondsPerFrame_ ? 60000000u / microsecondsPerFrame_ : 1;
    entriesPerBlock_ = std::clamp<std::uint32_t>(entries, 1, kMaxEntriesPerBlock);
    if (!stopwatch_) {
        void* memory = allocator->Alloc(sizeof(core::Stopwatch), "Stopwatch", 1, alignof(core::Stopwatch), 0);
        if (memory)
            stopwatch_ = new (memory) core::Stopwatch(core::Stopwatch::kMicroseconds, false);
    }
}

void MovieEncoder_Avi::Release()
{
    if (!allocator_) {
        Error("MovieEncoder_Avi: Allocator is NULL - unable to free compression buffer.");
        return;
    }
    if (stopwatch_) {
        stopwatch_->~Stopwatch();
        allocator_->Free(stopwatch_, 0);
        stopwatch_ = nullptr;
    }
    if (sink_.buffer)
        allocator_->Free(sink_.buffer, 0);
    sink_.buffer = nullptr;
    sink_.capacity = 0;
    sink_.fill = 0;
    FreeIndex();
}

void MovieEncoder_Avi::SetVideoEncoder(VideoEncoder* encoder)
{
    video_ = encoder;
    if (!encoder)
        return;
    microsecondsPerFrame_ = MicrosecondsFor(encoder->GetFrameRate());
    encoder->SetDataCallback(&MovieEncoder_Avi::VideoChunk, this);
}

void MovieEncoder_Avi::SetAudioEncoder(AudioEncoder* encoder)
{
    audio_ = encoder;
    if (encoder)
        encoder->SetDataCallback(&MovieEncoder_Avi::AudioChunk, this);
}

int MovieEncoder_Avi::NextStream()
{
    return audio_ && static_cast<std::uint32_t>(audioLead_) < microsecondsPerFrame_ ? 1 : 2;
}

void MovieEncoder_Avi::StartTiming()
{
    if (stopwatch_)
        stopwatch_->Start();
}

void MovieEncoder_Avi::StopTiming()
{
    if (stopwatch_)
        stopwatch_->Stop();
}

int MovieEncoder_Avi::AddAudio(const AudioSamples* samples)
{
    StartTiming();
    int result = 0;
    if (audio_ && samples) {
        result = audio_->Encode(samples);
        if (samples->sampleRate) {
            const double us = static_cast<double>(samples->frames) / static_cast<double>(samples->sampleRate) * 1000000.0;
            audioLead_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(audioLead_) + static_cast<std::uint32_t>(us));
        }
    }
    StopTiming();
    return result;
}

int MovieEncoder_Avi::AddVideoFrame(const VideoFrame* frame)
{
    StartTiming();
    int result = 0;
    if (video_) {
        result = video_->Encode(frame);
        ++frameCount_;
        audioLead_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(audioLead_) - microsecondsPerFrame_);
    }
    StopTiming();
    return result;
}

// ---------------------------------------------------------------- output sink

void MovieEncoder_Avi::Flush()
{
    Sink& s = sink_;
    if (s.callback && s.fill > 0) {
        int offset = 0;
        int mode;
        if (s.physical == s.logical) {
            mode = s.logical == 0 ? 1 : (s.logical == s.fileEnd ? 2 : 3);
        } else {
            offset = static_cast<int>(s.logical - s.physical);
            mode = 3;
        }
        s.callback(s.buffer, static_cast<int>(s.fill), offset, mode, s.user);
    }
    // Without a callback the bytes have nowhere to go: they are dropped, so
    // the buffer never stays full.
    s.physical = s.logical + s.fill;
    s.fileEnd = std::max(s.fileEnd, s.physical);
    s.logical += s.fill;
    s.fill = 0;
}

void MovieEncoder_Avi::Write(const void* data, std::uint32_t n)
{
    Sink& s = sink_;
    if (s.capacity == 0)
        return;
    auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const std::uint32_t piece = std::min(n, s.capacity - s.fill);
        std::memcpy(s.buffer + s.fill, p, piece);
        s.fill += piece;
        p += piece;
        n -= piece;
        if (s.fill == s.capacity)
            Flush();
    }
}

void MovieEncoder_Avi::Fill(std::uint8_t value, std::uint32_t n)
{
    Sink& s = sink_;
    if (s.capacity == 0)
        return;
    while (n > 0) {
        const std::uint32_t piece = std::min(n, s.capacity - s.fill);
        std::memset(s.buffer + s.fill, value, piece);
        s.fill += piece;
        n -= piece;
        if (s.fill == s.capacity)
            Flush();
    }
}

void MovieEncoder_Avi::Put32(std::uint32_t v)
{
    if (sink_.capacity - sink_.fill < 4)
        Flush();
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Write(b, 4);
}

void MovieEncoder_Avi::Put16(std::uint16_t v)
{
    if (sink_.capacity - sink_.fill < 2)
        Flush();
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Write(b, 2);
}

void MovieEncoder_Avi::SeekToStart()
{
    Flush();
    sink_.logical = 0;
}

// ---------------------------------------------------------------- header

std::uint32_t MovieEncoder_Avi::WriteHeader()
{
    VideoEncoder* v = video_;
    AudioEncoder* a = audio_;
    std::uint32_t extra = 0;
    std::uint16_t formatTag = 0;
    if (a) {
        const std::uint32_t code = a->GetFourCC();
        if (code == fourcc::kRaw) {
            formatTag = 1;
        } else if (code == kImaAdpcmFourCC) {
            formatTag = 0x11;
            extra = 2;
        }
    }
    const std::uint32_t hdrlSize = a ? 294 + extra : 192;
    const std::uint32_t width = v->GetWidth();
    const std::uint32_t height = v->GetHeight();
    std::uint32_t suggested = v->GetSuggestedBufferSize();
    if (a && a->GetSuggestedBufferSize() > suggested)
        suggested = a->GetSuggestedBufferSize();

    PutFourCC(id::kRiff);
    Put32(riffSize_);
    PutFourCC(id::kAvi);
    PutFourCC(id::kList);
    Put32(hdrlSize);
    PutFourCC(id::kHdrl);

    PutFourCC(id::kAvih);
    Put32(56);
    Put32(microsecondsPerFrame_);
    Put32(0);
    Put32(0);
    Put32(kFlagAlways | kFlagHasIndex | (a ? kFlagInterleaved : 0));
    Put32(frameCount_);
    Put32(0);
    Put32(a ? 2 : 1);
    Put32(suggested);
    Put32(width);
    Put32(height);
    for (int i = 0; i < 4; ++i)
        Put32(0);

    PutFourCC(id::kList);
    Put32(116);
    PutFourCC(id::kStrl);
    PutFourCC(id::kStrh);
    Put32(56);
    PutFourCC(id::kVids);
    PutFourCC(v->GetHandlerFourCC());
    Put32(0);
    Put16(0);
    Put16(0);
    Put32(0);
    Put32(microsecondsPerFrame_);
    Put32(1000000);
    Put32(0);
    Put32(frameCount_);
    Put32(v->GetSuggestedBufferSize());
    Put32(v->GetQuality());
    Put32(0);
    Put16(0);
    Put16(0);
    Put16(static_cast<std::uint16_t>(width));
    Put16(static_cast<std::uint16_t>(height));
    PutFourCC(id::kStrf);
    Put32(40);
    Put32(40);
    Put32(width);
    Put32(height);
    Put16(static_cast<std::uint16_t>(v->GetPlanes()));
    Put16(static_cast<std::uint16_t>(v->GetBitCount()));
    PutFourCC(v->GetCompressionFourCC());
    Put32(width * v->GetBitCount() * height / 8);
    for (int i = 0; i < 4; ++i)
        Put32(0);

    if (a) {
        const std::uint32_t blockSize = a->GetBlockSize();
        PutFourCC(id::kList);
        Put32(94 + extra);
        PutFourCC(id::kStrl);
        PutFourCC(id::kStrh);
        Put32(56);
        PutFourCC(id::kAuds);
        Put32(0);
        Put32(0);
        Put16(0);
        Put16(0);
        Put32(0);
        Put32(blockSize);
        Put32(a->GetBitRate() / 8);
        Put32(0);
        Put32(audioLength_);
        Put32(a->GetSuggestedBufferSize());
        Put32(a->GetQuality());
        Put32(blockSize);
        for (int i = 0; i < 4; ++i)
            Put16(0);
        PutFourCC(id::kStrf);
        Put32(18 + extra);
        Put16(formatTag);
        Put16(static_cast<std::uint16_t>(a->GetChannels()));
        Put32(a->GetSampleRate());
        Put32(a->GetBitRate() / 8);
        Put16(static_cast<std::uint16_t>(blockSize));
        Put16(static_cast<std::uint16_t>(a->GetBitsPerSample()));
        Put16(static_cast<std::uint16_t>(extra));
        if (formatTag == 0x11)
            Put16(static_cast<std::uint16_t>(a->GetSamplesPerBlock()));
    }

    const std::uint32_t junk = kHeaderBytes - (hdrlSize + 40);
    PutFourCC(id::kJunk);
    Put32(junk);
    Fill(0, junk);
    PutFourCC(id::kList);
    Put32(moviSize_);
    PutFourCC(id::kMovi);
    return kHeaderBytes;
}

// ---------------------------------------------------------------- movie

void MovieEncoder_Avi::Begin()
{
    if (stopwatch_)
        stopwatch_->Reset();
    StartTiming();
    if (video_) {
        currentBlock_ = &firstBlock_;
        audioLead_ = 0;
        frameCount_ = 0;
        audioLength_ = 0;
        indexEntries_ = 0;
        riffSize_ = 0;
        moviSize_ = 4;
        WriteHeader();
        riffSize_ += kHeaderBytes - 8;
        video_->Begin();
    }
    if (audio_)
        audio_->Begin();
    StopTiming();
}

void MovieEncoder_Avi::WriteChunk(std::uint32_t chunkId, const void* data, std::uint32_t size, std::uint32_t flags)
{
    const std::uint32_t padded = size + (size & 1);
    PutFourCC(chunkId);
    Put32(size);
    Write(data, size);
    if (padded != size)
        Fill(0xFF, 1);
    AddIndexEntry(IndexEntry{chunkId, flags, moviSize_, size});
    moviSize_ += 8 + padded;
    riffSize_ += 8 + padded;
}

int MovieEncoder_Avi::VideoChunk(const void* data, unsigned size, unsigned, int deltaFlag, void* user)
{
    auto* self = static_cast<MovieEncoder_Avi*>(user);
    self->WriteChunk(id::kVideoChunk, data, size, deltaFlag == 0 ? kKeyFrame : 0);
    return static_cast<int>(size);
}

int MovieEncoder_Avi::AudioChunk(const void* data, unsigned size, void* user)
{
    auto* self = static_cast<MovieEncoder_Avi*>(user);
    const std::uint32_t blockSize = self->audio_ ? self->audio_->GetBlockSize() : 0;
    // A block size of 0 (no channels) adds nothing to the length rather
    // than dividing by zero.
    if (blockSize)
        self->audioLength_ += size / blockSize;
    self->WriteChunk(id::kAudioChunk, data, size, kAudioEntryFlags);
    return static_cast<int>(size);
}

void MovieEncoder_Avi::AddIndexEntry(const IndexEntry& entry)
{
    IndexBlock* block = currentBlock_;
    // The allocator is asked only for what is missing: a block in hand with
    // room in its array takes the entry without one.
    if (block->entries && block->count == entriesPerBlock_) {
        if (!allocator_) {
            Error("MovieEncoder_Avi: Allocator is NULL - unable to allocate index block.");
            return;
        }
        void* memory = allocator_->Alloc(sizeof(IndexBlock), "AVI Index Block", 1, alignof(IndexBlock), 0);
        if (!memory)
            return;
        auto* next = new (memory) IndexBlock{nullptr, 0, nullptr};
        block->next = next;
        currentBlock_ = block = next;
    }
    if (!block->entries) {
        if (!allocator_) {
            Error("MovieEncoder_Avi: Allocator is NULL - unable to allocate index buffer.");
            return;
        }
        block->entries = static_cast<IndexEntry*>(
            allocator_->Alloc(entriesPerBlock_ * static_cast<std::uint32_t>(sizeof(IndexEntry)), "AVI Index Buffer", 1));
        if (!block->entries)
            return;
    }
    block->entries[block->count++] = entry;
    ++indexEntries_;
}

int MovieEncoder_Avi::IndexBlockCount() const
{
    int n = 0;
    for (const IndexBlock* b = &firstBlock_; b; b = b->next)
        if (b->entries)
            ++n;
    return n;
}

void MovieEncoder_Avi::FreeIndex()
{
    if (!allocator_) {
        if (firstBlock_.entries || firstBlock_.next)
            Error("MovieEncoder_Avi: Allocator is NULL - unable to free index buffers.");
        return;
    }
    IndexBlock* b = firstBlock_.next;
    while (b) {
        IndexBlock* next = b->next;
        if (b->entries)
            allocator_->Free(b->entries, 0);
        allocator_->Free(b, 0);
        b = next;
    }
    if (firstBlock_.entries)
        allocator_->Free(firstBlock_.entries, 0);
    firstBlock_ = IndexBlock{nullptr, 0, nullptr};
    currentBlock_ = &firstBlock_;
}

void MovieEncoder_Avi::End()
{
    StartTiming();
    if (audio_)
        audio_->End();
    if (video_) {
        video_->End();
        PutFourCC(id::kIdx1);
        Put32(indexEntries_ * 16);
        for (const IndexBlock* b = &firstBlock_; b; b = b->next) {
            for (std::uint32_t i = 0; i < b->count; ++i) {
                const IndexEntry& e = b->entries[i];
                PutFourCC(e.chunkId);
                Put32(e.flags);
                Put32(e.offset);
                Put32(e.size);
            }
        }
        riffSize_ += indexEntries_ * 16 + 8;
        SeekToStart();
        WriteHeader();
        Flush();
        FreeIndex();
    }
    StopTiming();
}

}  // namespace jx
