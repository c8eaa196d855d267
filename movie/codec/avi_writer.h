#pragma once
// The AVI movie writer: turns the chunks of one video encoder and one audio
// encoder into a RIFF AVI file. It never touches a file itself: every byte
// leaves through a buffered sink that calls a write callback with a position
// and a seek mode.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

namespace core {
class Stopwatch;
}

class MovieEncoder : public Encoder {
public:
    virtual void SetWriteCallback(MovieWriteCallback callback, void* user) = 0;
    virtual MovieWriteCallback GetWriteCallback() = 0;
    virtual void SetVideoEncoder(VideoEncoder* encoder) = 0;
    virtual VideoEncoder* GetVideoEncoder() = 0;
    virtual void SetAudioEncoder(AudioEncoder* encoder) = 0;
    virtual AudioEncoder* GetAudioEncoder() = 0;
    // 1 when audio is due next, otherwise 2.
    virtual int NextStream() = 0;
    virtual int AddAudio(const AudioSamples* samples) = 0;
    virtual int AddVideoFrame(const VideoFrame* frame) = 0;
};

class MovieEncoder_Avi final : public MovieEncoder {
public:
    explicit MovieEncoder_Avi(std::uint32_t bufferSize);
    ~MovieEncoder_Avi() override = default;

    void SetAllocator(Allocator* allocator) override;
    void Release() override;
    void Begin() override;
    void End() override;
    void SetErrorCallback(ErrorCallback callback, void* user) override;
    ErrorCallback GetErrorCallback() override { return errorCallback_; }
    void SetWriteCallback(MovieWriteCallback callback, void* user) override;
    MovieWriteCallback GetWriteCallback() override { return sink_.callback; }
    void SetVideoEncoder(VideoEncoder* encoder) override;
    VideoEncoder* GetVideoEncoder() override { return video_; }
    void SetAudioEncoder(AudioEncoder* encoder) override;
    AudioEncoder* GetAudioEncoder() override { return audio_; }
    int NextStream() override;
    int AddAudio(const AudioSamples* samples) override;
    int AddVideoFrame(const VideoFrame* frame) override;

    // The writer's own time (microseconds); the file sink pauses it around
    // each file write.
    core::Stopwatch* GetStopwatch() { return stopwatch_; }

    std::uint32_t MicrosecondsPerFrame() const { return microsecondsPerFrame_; }
    std::uint32_t EntriesPerIndexBlock() const { return entriesPerBlock_; }
    std::uint32_t FrameCount() const { return frameCount_; }
    std::uint32_t IndexEntryCount() const { return indexEntries_; }
    int IndexBlockCount() const;

    static constexpr std::uint32_t kHeaderBytes = 2048;

private:
    struct IndexEntry {
        std::uint32_t chunkId;
        std::uint32_t flags;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct IndexBlock {
        IndexEntry* entries;
        std::uint32_t count;
        IndexBlock* next;
    };
    struct Sink {
        MovieWriteCallback callback;
        void* user;
        std::uint8_t* buffer;
        std::uint32_t capacity;
        std::uint32_t fill;
        std::int64_t logical;   // file offset of the buffer's first byte
        std::int64_t fileEnd;   // largest offset written
        std::int64_t physical;  // where the callback's last write ended
    };

    static int VideoChunk(const void* data, unsigned size, unsigned frameIndex, int deltaFlag, void* user);
    static int AudioChunk(const void* data, unsigned size, void* user);

    void Error(const char* text);
    void Write(const void* data, std::uint32_t n);
    void Fill(std::uint8_t value, std::uint32_t n);
    void Put32(std::uint32_t v);
    void Put16(std::uint16_t v);
    void PutFourCC(std::uint32_t v) { Put32(v); }
    void Flush();
    void SeekToStart();
    std::uint32_t WriteHeader();
    void WriteChunk(std::uint32_t id, const void* data, std::uint32_t size, std::uint32_t flags);
    void AddIndexEntry(const IndexEntry& entry);
    void FreeIndex();
    void StartTiming();
    void StopTiming();

    Allocator* allocator_ = nullptr;
    ErrorCallback errorCallback_ = nullptr;
    void* errorUser_ = nullptr;
    std::uint32_t bufferSize_;
    Sink sink_{};
    AudioEncoder* audio_ = nullptr;
    VideoEncoder* video_ = nullptr;
    std::uint32_t microsecondsPerFrame_ = 0;
    std::int32_t audioLead_ = 0;
    std::uint32_t frameCount_ = 0;
    std::uint32_t audioLength_ = 0;
    IndexBlock firstBlock_{};
    IndexBlock* currentBlock_ = &firstBlock_;
    std::uint32_t indexEntries_ = 0;
    std::uint32_t entriesPerBlock_ = 0;
    std::uint32_t riffSize_ = 0;
    std::uint32_t moviSize_ = 4;
    core::Stopwatch* stopwatch_ = nullptr;
};

}  // namespace jx
