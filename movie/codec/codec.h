#pragma once
// The codec framework: records passed to and from codecs, callback shapes,
// FourCC constants and the abstract interfaces every codec implements.
// Encoders are configured through setters, push their output through a
// data callback and report problems through an error callback; nothing
// throws.
#include <cstdint>

#include "movie/core/sync.h"

namespace jx {

class Allocator;

// A 32-bit value whose bytes in memory spell four characters.
constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

namespace fourcc {
// Audio group.
constexpr std::uint32_t kMsImaAdpcm = MakeFourCC('M', 'S', 'A', 'D');
constexpr std::uint32_t kFlvImaAdpcm = MakeFourCC('F', 'L', 'A', 'D');
constexpr std::uint32_t kPcm = MakeFourCC('P', 'C', 'M', ' ');
constexpr std::uint32_t kGwXa = MakeFourCC('G', 'W', 'X', 'A');
constexpr std::uint32_t kGwLayer3 = MakeFourCC('G', 'W', 'L', '3');
constexpr std::uint32_t kAudioUnknown = MakeFourCC('A', '?', '?', '?');
// Video group.
constexpr std::uint32_t kMotionJpeg = MakeFourCC('M', 'J', 'P', 'G');
constexpr std::uint32_t kMpeg = MakeFourCC('M', 'P', 'E', 'G');
constexpr std::uint32_t kVp6 = MakeFourCC('V', 'P', '6', '0');
constexpr std::uint32_t kVideoUnknown = MakeFourCC('V', '?', '?', '?');
// Alpha planes.
constexpr std::uint32_t kAlphaVp6 = MakeFourCC('V', 'P', '6', '0');
constexpr std::uint32_t kAlphaUnknown = MakeFourCC('A', '?', '?', '?');
// AVI identifiers reported by encoders.
constexpr std::uint32_t kRaw = MakeFourCC('r', 'a', 'w', ' ');
constexpr std::uint32_t kVp6Handler = MakeFourCC('v', 'p', '6', '0');
}  // namespace fourcc

// ---------------------------------------------------------------- records

struct VideoFrame {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pitch;  // bytes between rows
    const void* pixels;
};

struct AudioSamples {
    std::uint32_t sampleRate;
    std::uint32_t channels;
    std::uint32_t frames;  // sample frames per channel
    const void* samples;   // interleaved
};

struct SampleRequest {
    void* samples;
    std::uint32_t reserved0;
    std::uint32_t reserved1;
    std::uint32_t frames;  // wanted on entry, delivered on return
    std::uint32_t format;  // 1: 32-bit float, otherwise signed 16-bit
};

// An output frame a decoder writes into; obtained from a caller's callback.
struct DecodedFrame {
    std::uint8_t* planes[3];  // plane 0 (or the packed image), 1, 2
    std::uint8_t* alpha;
    std::uint32_t planeSizes[3];
    std::uint32_t alphaSize;
    std::uint32_t pitches[3];
    std::uint32_t alphaPitch;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pixelFormat;  // the row copiers act for formats 3 and 4 only
    std::uint32_t timestamp;
    std::uint32_t layout;  // 1: every plane packed in one buffer from plane 0
    std::uint8_t ready;
    std::uint8_t alphaReady;
    std::uint8_t pending;
};

// A chunk of a streaming reader.
struct Chunk {
    std::uint32_t streamId;
    std::uint32_t size;
    const std::uint8_t* data;
    std::uint32_t state;  // 1 handed out, 2 given back
};

// What decoders take their input from.
class ChunkStream {
public:
    virtual ~ChunkStream() = default;
    // 0 when no data is waiting; otherwise the id of the input the next chunk
    // belongs to.
    virtual std::uint32_t CurrentStreamId() = 0;
    // Null when no data is waiting.
    virtual Chunk* TakeChunk() = 0;
    virtual void ReturnChunk(Chunk* chunk) = 0;
};

// ---------------------------------------------------------------- callbacks

using ErrorCallback = void (*)(const char* text, void* user);
using AudioDataCallback = int (*)(const void* data, unsigned size, void* user);
// deltaFlag 0 marks a key frame.
using VideoDataCallback = int (*)(const void* data, unsigned size, unsigned frameIndex, int deltaFlag, void* user);
// Modes: 1 absolute, 2 relative to the end, 3 relative to the current position.
using MovieWriteCallback = int (*)(const void* data, int size, int offset, int mode, void* user);

// ---------------------------------------------------------------- interfaces

// The root of every codec class.
class Codec {
public:
    virtual ~Codec() = default;
};

// Slots shared by every encoder.
class Encoder : public Codec {
public:
    virtual void SetAllocator(Allocator* allocator) = 0;
    virtual void Release() = 0;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void SetErrorCallback(ErrorCallback callback, void* user) = 0;
    virtual ErrorCallback GetErrorCallback() = 0;
};

class AudioEncoder : public Encoder {
public:
    void SetAllocator(Allocator*) override {}
    void Release() override {}
    void Begin() override {}
    void End() override {}
    void SetErrorCallback(ErrorCallback callback, void* user) override;
    ErrorCallback GetErrorCallback() override { return errorCallback_; }
    virtual void SetDataCallback(AudioDataCallback callback, void* user);
    virtual AudioDataCallback GetDataCallback() { return dataCallback_; }
    virtual void SetSampleRate(std::uint32_t rate) { sampleRate_ = rate; }
    virtual std::uint32_t GetSampleRate() { return sampleRate_; }
    virtual void SetChannels(std::uint32_t channels) { channels_ = channels; }
    virtual std::uint32_t GetChannels() { return channels_; }
    virtual std::uint32_t GetBitRate();
    virtual std::uint32_t GetQuality() { return 10000; }
    virtual std::uint32_t GetBitsPerSample() = 0;
    virtual std::uint32_t GetBlockSize();
    virtual std::uint32_t GetSamplesPerBlock() { return 1; }
    virtual std::uint32_t GetSuggestedBufferSize() { return GetBitRate() / 4; }
    virtual std::uint32_t GetFourCC() { return fourcc::kRaw; }
    virtual int Encode(const AudioSamples* samples) = 0;

protected:
    // Reports through the error callback; the result of the callback, or 0.
    int ReportError(const char* text);

    AudioDataCallback dataCallback_ = nullptr;
    ErrorCallback errorCallback_ = nullptr;
    void* dataUser_ = nullptr;
    void* errorUser_ = nullptr;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t channels_ = 0;
};

class VideoEncoder : public Encoder {
public:
    virtual void SetDataCallback(VideoDataCallback callback, void* user) = 0;
    virtual VideoDataCallback GetDataCallback() = 0;
    virtual void SetWidth(std::uint32_t width) = 0;
    virtual std::uint32_t GetWidth() = 0;
    virtual void SetHeight(std::uint32_t height) = 0;
    virtual std::uint32_t GetHeight() = 0;
    virtual void SetFrameRate(float rate) = 0;
    virtual float GetFrameRate() = 0;
    virtual void SetBitRate(std::uint32_t bitsPerSecond) = 0;
    virtual std::uint32_t GetBitRate() = 0;
    virtual void SetQuality(std::uint32_t quality) = 0;
    virtual std::uint32_t GetQuality() = 0;
    virtual std::uint32_t GetPlanes() = 0;
    virtual std::uint32_t GetBitCount() = 0;
    virtual std::uint32_t GetSuggestedBufferSize() = 0;
    virtual std::uint32_t GetHandlerFourCC() = 0;
    virtual std::uint32_t GetCompressionFourCC() = 0;
    virtual int Encode(const VideoFrame* frame) = 0;
};

// Audio decoders: the IMA, GW and PCM decoders.
class AudioDecoder {
public:
    AudioDecoder();
    virtual ~AudioDecoder();
    virtual bool Init(Allocator* allocator, std::uint32_t sampleRate, std::uint32_t channels, std::uint32_t option,
                      std::uint32_t extra) = 0;
    virtual void Release() = 0;
    // The first call attaches the stream; a later one makes `streamId` the id
    // to switch to once the stream reaches it.
    virtual void AttachInput(ChunkStream* stream, std::uint32_t streamId);
    virtual void Process(SampleRequest** request) = 0;

protected:
    // Takes the stream's next chunk for the id being read, switching to the
    // waiting id when the stream has moved on to it; the read offset
    // restarts at 0.
    void TakeNextChunk();
    void ReturnCurrentChunk();
    void FreeBlock(const void* block);
    // Gives a buffer of the decoder back to its allocator and clears the
    // pointer; nothing for null.
    template <typename T>
    void FreeBuffer(T*& block)
    {
        if (block)
            FreeBlock(block);
        block = nullptr;
    }

    Allocator* allocator_ = nullptr;
    ChunkStream* stream_ = nullptr;
    std::uint32_t streamId_ = 0;
    std::uint32_t waitingId_ = 0;
    std::uint32_t reserved_ = 0;
    core::Mutex mutex_;
    Chunk* chunk_ = nullptr;
    std::uint32_t offset_ = 0;
};

// Gives the frame a video decoder writes into, or null for none.
using GetFrameCallback = DecodedFrame* (*)(void* context1, void* context2);

// Video decoders: one compressed picture per Decode call.
class VideoDecoder : public Codec {
public:
    virtual bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height) = 0;
    virtual void Release() = 0;
    virtual std::uint32_t GetFormat() = 0;
    // `jobHandle` is only read by decoders that answer UsesJobHandle().
    virtual bool Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                        void* context1, void* context2, void* jobHandle) = 0;
    virtual std::uint32_t GetTimestamp() = 0;
    virtual bool UsesJobHandle() = 0;
};

// Where decoders without an error callback of their own (the motion-JPEG
// decoder's library warnings and refusals) send their messages; dropped
// while no sink is set. The sink may be called from any decoding thread.
void SetDecoderMessageSink(ErrorCallback sink, void* user);
void ReportDecoderMessage(const char* text);

// Static registration record of a decoder that can be created by FourCC.
// Creation parameters are words of pointer size, the allocator first.
struct CodecRegistration {
    std::uint32_t (*GetObjectSize)();
    bool (*Matches)(std::uint32_t fourcc);
    bool (*Create)(void* memory, const std::uintptr_t* parameters);
    const CodecRegistration* next;
};

}  // namespace jx
