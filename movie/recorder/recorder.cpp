/*
 * Records pictures and sound into an AVI file through one Recorder that the free functions at the
 * end keep in a global. Frames and samples pass through the writer to the VP6 and PCM encoders,
 * and the finished bytes come back through WriteCallback to a stdio file. Codec errors arrive
 * through ErrorCallback and, like failed writes, end up in failed_, which the methods read after
 * their codec calls. When a method returns false, the free function deletes the recorder, which
 * finishes the file. Nothing locks the globals, so calls must not overlap.
 */
#include "movie/recorder/recorder.h"

#include <algorithm>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/codec/avi_writer.h"
#include "movie/codec/pcm.h"
#include "movie/core/timing.h"
#include "movie/vp6/vp6_encoder.h"

namespace jx::recorder {

namespace {

constexpr std::uint32_t kWriterBufferSize = 65536;
constexpr const char* kCannotOpen = "Recorder: unable to open the movie file.";
constexpr const char* kCannotWrite = "Recorder: unable to write the movie file.";
constexpr const char* kNoMemory = "Recorder: out of memory.";
constexpr const char* kBadFrame = "Recorder: a frame needs its pixels and a row pitch of at least its width.";
constexpr const char* kBadAudio =
    "Recorder: audio needs at least one channel, a positive sample rate and its samples.";

// Owned here: EndFailed and Shutdown clear it before they delete the object, so it does not point
// to a recorder being torn down.
Recorder* g_recorder = nullptr;
// Set when a recording failed; cleared by the next Initialize or Shutdown.
bool g_failed = false;

// Codec objects live in blocks of the classes allocator.
template <typename T, typename... Args>
T* Create(Allocator* allocator, const char* name, Args&&... args)
{
    // The alignment is at least 4 and grows with the type: a class aligned to 8 asks for 8. When
    // the block is refused no constructor runs and the caller gets null.
    void* memory = allocator->Alloc(sizeof(T), name, 1, std::max<std::uint32_t>(4, alignof(T)), 0);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void Destroy(Allocator* allocator, T*& object)
{
    if (!object)
        return;
    // The block came from the allocator, so plain delete must not be used: the destructor is run
    // by hand and the block handed back. The pointer is taken by reference and cleared, which
    // makes a second call do nothing.
    object->~T();
    allocator->Free(object, 0);
    object = nullptr;
}

}  // namespace

std::int64_t WritePosition(int mode, std::int64_t offset, std::int64_t position, std::int64_t end)
{
    // With offset 20, position 500 and end 1000, modes 1, 2 and 3 give 20, 1020 and 520, and
    // another mode gives 500. The result can be negative; WriteCallback tests for that.
    switch (mode) {
    case 1:
        return offset;
    case 2:
        return end + offset;
    case 3:
        return position + offset;
    default:
        return position;
    }
}

Recorder::Recorder()
    : vp6Allocator_(new TrackingAllocator("VP6 Allocator")),
      classesAllocator_(new TrackingAllocator("Encoding Classes Allocator")),
      videoAllocator_(new TrackingAllocator("Video Allocator")),
      audioAllocator_(new TrackingAllocator("Audio Allocator")),
      movieAllocator_(new TrackingAllocator("Movie Allocator")),
      clientAllocator_(new TrackingAllocator("Client Structure Allocator"))
{
}

Recorder::~Recorder() { Close(); }

// Records the failure but frees nothing. A codec can call this from inside one of its own methods,
// where destroying it would pull the object away beneath the running code; the teardown waits
// until the call has returned to the free functions.
void Recorder::Fail(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    failed_ = true;
}

void Recorder::ErrorCallback(const char* text, void* user)
{
    auto* self = static_cast<Recorder*>(user);
    if (self)
        self->Fail(text ? text : "");
}

int Recorder::WriteCallback(const void* data, int size, int offset, int mode, void* user)
{
    auto* s = static_cast<FileSinkState*>(user);
    if (!s || !s->writer || !s->file)
        return 0;
    core::Stopwatch* watch = s->busy == 0 ? s->writer->GetStopwatch() : nullptr;
    if (watch)
        watch->Stop();
    s->position = WritePosition(mode, offset, s->position, s->largest);
    const std::size_t n = size > 0 ? static_cast<std::size_t>(size) : 0;
    // Seeking before each write lets the writer go back and patch bytes it wrote earlier. A
    // negative position or a failed seek skips the write, so no data lands in the wrong place.
    if (s->position < 0 || std::fseek(s->file, static_cast<long>(s->position), SEEK_SET) != 0 ||
        std::fwrite(data, 1, n, s->file) != n)
        s->writeFailed = true;
    // The position advances and the full size is returned even after a failed write. The writer is
    // not told; writeFailed carries the news to CheckWrites.
    s->position += static_cast<std::int64_t>(n);
    // Rewriting 4 bytes at offset 4 of a 1000-byte file leaves position at 8 and largest at 1000,
    // so mode 2 still refers to the real end.
    s->largest = std::max(s->largest, s->position);
    if (watch)
        watch->Start();
    return size;
}

bool Recorder::Open(int width, int height, const char* path, int dataRate, float frameRate, float quality, int speed)
{
    width_ = width;
    height_ = height;
    file_ = path ? std::fopen(path, "wb") : nullptr;
    if (!file_) {
        Fail(kCannotOpen);
        return false;
    }
    video_ = Create<vp6::VideoEncoder_Vp6>(classesAllocator_, "VP6 Video Encoder", static_cast<std::uint32_t>(speed), 0);
    if (!video_) {
        Fail(kNoMemory);
        return false;
    }
    // The rate is given in KiB per second.
    video_->SetBitRate(static_cast<std::uint32_t>(dataRate) << 13);
    // Set ahead of the size, quality and allocators, so that an error one of those calls reports
    // reaches failed_, which is tested below.
    video_->SetErrorCallback(ErrorCallback, this);
    video_->SetFrameRate(frameRate);
    video_->SetWidth(static_cast<std::uint32_t>(width));
    video_->SetHeight(static_cast<std::uint32_t>(height));
    // The fraction becomes whole ten-thousandths, cut off rather than rounded: 0.75 gives 7500.
    video_->SetQuality(static_cast<std::uint32_t>(static_cast<std::int32_t>(quality * 10000.0)));
    video_->SetCoreAllocator(vp6Allocator_);
    video_->SetAllocator(videoAllocator_);
    // Tells Close whether to call Release on the encoder; after a failed setup it is only
    // destroyed.
    videoPrepared_ = !failed_;
    if (failed_)
        return false;

    writer_ = Create<MovieEncoder_Avi>(classesAllocator_, "AVI Movie Encoder", kWriterBufferSize);
    if (!writer_) {
        Fail(kNoMemory);
        return false;
    }
    // The writer keeps the address of this member, which stays put because a Recorder cannot be
    // copied. Its file and writer pointers must be filled in before Begin.
    sink_ = FileSinkState{0, writer_, file_, 0, 0, false};
    writer_->SetWriteCallback(WriteCallback, &sink_);
    writer_->SetErrorCallback(ErrorCallback, this);
    writer_->SetVideoEncoder(video_);
    writer_->SetAllocator(movieAllocator_);
    writer_->Begin();
    CheckWrites();
    return !failed_;
}

void Recorder::CheckWrites()
{
    // Testing failed_ too keeps a write error from printing a second message after another
    // failure.
    if (sink_.writeFailed && !failed_)
        Fail(kCannotWrite);
}

bool Recorder::AddFrame(const void* pixels, int width, int height, int pitchInPixels)
{
    if (failed_ || !writer_)
        return false;
    const VideoFrame frame{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                           static_cast<std::uint32_t>(pitchInPixels) * 4u, pixels};
    if (width != width_ || height != height_) {
        // The encoder reports the size; the writer does not count the frame.
        video_->Encode(&frame);
        // The encoder's own message normally arrives through ErrorCallback during Encode. This one
        // covers an encoder that returned without reporting, so the recording fails either way.
        if (!failed_)
            Fail("VideoEncoder_Vp6: the supplied VideoFrame object has the wrong dimensions.");
        return false;
    }
    // The upper limit keeps the row length in bytes within 32 bits: 0x3FFFFFFF * 4 is 0xFFFFFFFC.
    if (!pixels || pitchInPixels < width || pitchInPixels > 0x3FFFFFFF) {
        Fail(kBadFrame);
        return false;
    }
    writer_->AddVideoFrame(&frame);
    CheckWrites();
    return !failed_;
}

bool Recorder::AddAudio(const short* samples, int channels, int count, int sampleRate)
{
    if (failed_ || !writer_)
        return false;
    // The negative tests come first, so the casts see no negative value. The block must stay below
    // 2 GiB: for stereo that allows 536,870,911 samples per channel. The 64-bit product cannot
    // overflow.
    if (channels < 1 || count < 0 || sampleRate <= 0 || (count > 0 && !samples) ||
        static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(channels) * 2 > 0x7FFFFFFF) {
        Fail(kBadAudio);
        return false;
    }
    if (!audio_) {
        audio_ = Create<AudioEncoder_Pcm>(classesAllocator_, "PCM Audio Encoder (signed, 16 bit, LE)");
        if (!audio_) {
            Fail(kNoMemory);
            return false;
        }
    }
    // The encoder is kept between calls, but its rate and channel count are set again from each
    // call's arguments.
    audio_->SetErrorCallback(ErrorCallback, this);
    audio_->SetSampleRate(static_cast<std::uint32_t>(sampleRate));
    audio_->SetChannels(static_cast<std::uint32_t>(channels));
    audio_->SetAllocator(audioAllocator_);
    writer_->SetAudioEncoder(audio_);
    // An empty call still writes its (empty) chunk; it never reads the
    // caller's pointer.
    static const short kNoSamples[1] = {0};
    const AudioSamples block{static_cast<std::uint32_t>(sampleRate), static_cast<std::uint32_t>(channels),
                             static_cast<std::uint32_t>(count), samples ? samples : kNoSamples};
    writer_->AddAudio(&block);
    CheckWrites();
    return !failed_;
}

void Recorder::Close()
{
    if (closed_)
        return;
    closed_ = true;
    // The writer goes first, while the encoders it points to and the file still exist, because End
    // can still write. CheckWrites afterwards catches failures of those last writes.
    if (writer_) {
        writer_->End();
        writer_->Release();
        Destroy(classesAllocator_, writer_);
    }
    CheckWrites();
    if (video_) {
        if (videoPrepared_)
            video_->Release();
        Destroy(classesAllocator_, video_);
    }
    if (audio_) {
        audio_->Release();
        Destroy(classesAllocator_, audio_);
    }
    // The allocators go after the objects that live in their blocks. The order of this list is
    // also the order of their printed reports, which the tests check.
    for (TrackingAllocator** a : {&classesAllocator_, &videoAllocator_, &movieAllocator_, &vp6Allocator_,
                                  &clientAllocator_, &audioAllocator_}) {
        delete *a;
        *a = nullptr;
    }
    if (file_) {
        // Closing flushes what stdio still buffers, so a full disk may show up only here.
        if (std::fclose(file_) != 0 && !failed_)
            Fail(kCannotWrite);
        file_ = nullptr;
    }
}

// ---------------------------------------------------------------- the exports' work

namespace {

// Ends a recording that failed: its file is finished and everything freed.
int EndFailed()
{
    Recorder* r = g_recorder;
    g_recorder = nullptr;
    delete r;
    g_failed = true;
    return 1;
}

}  // namespace

Recorder* Current() { return g_recorder; }

int Initialize(int width, int height, const char* path, int dataRate, float frameRate, float quality, int speed)
{
    // One recording at a time: one still open is finished first.
    if (g_recorder)
        Shutdown();
    // The result of finishing the earlier recording is dropped; it does not affect the new one.
    g_failed = false;
    g_recorder = new (std::nothrow) Recorder();
    if (!g_recorder) {
        g_failed = true;
        return 1;
    }
    if (!g_recorder->Open(width, height, path, dataRate, frameRate, quality, speed) || g_recorder->Failed())
        return EndFailed();
    return 0;
}

int AddFrameData(const void* pixels, int width, int height, int pitchInPixels)
{
    // The pointer is null both when nothing was started and after a failure; g_failed tells the
    // two apart.
    if (!g_recorder)
        return g_failed ? 1 : 0;
    if (!g_recorder->AddFrame(pixels, width, height, pitchInPixels))
        return EndFailed();
    return 0;
}

int AddAudioSamples(const short* samples, int channels, int count, int sampleRate)
{
    if (!g_recorder)
        return g_failed ? 1 : 0;
    if (!g_recorder->AddAudio(samples, channels, count, sampleRate))
        return EndFailed();
    return 0;
}

int Shutdown()
{
    if (!g_recorder) {
        const int result = g_failed ? 1 : 0;
        g_failed = false;
        return result;
    }
    Recorder* r = g_recorder;
    g_recorder = nullptr;
    // Closed explicitly before the delete so that an error while finishing the file still counts
    // in the result. The destructor's own Close then returns at once.
    r->Close();
    const int result = r->Failed() ? 1 : 0;
    delete r;
    g_failed = false;
    return result;
}

}  // namespace jx::recorder
