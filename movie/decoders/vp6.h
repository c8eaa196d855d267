#pragma once
// The two decoders registered under "VP60": `VideoDecoder_Vp6` hands
// planar 4:2:0 pictures to a caller's DecodedFrame, the alpha-plane decoder
// decodes a luma-only stream into a frame's alpha channel. Both wrap the
// simple VP6 decoder engine and decode on the caller's thread.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

namespace vp6 {
struct FrameContext;
struct FrameOutput;
struct Pipeline;
struct PictureDescription;
}

// The creation words a decoder keeps for band-parallel decoding; all zero
// for a simple decoder.
struct Vp6ParallelWords {
    void* completionSink;  // a core::ReleaseGate; the video decoder's only
    void* jobManager;      // a core::JobManager
    // Each a core::JobDeclaration whose priority, affinity and profile word
    // the band and output jobs take, or 0 for the defaults.
    std::uintptr_t bandParam;
    std::uintptr_t outputParam;
    std::uint32_t contexts;  // frames in flight
    bool operator==(const Vp6ParallelWords&) const = default;
};

// What both decoders share: the creation words they keep and the simple
// decoder engine, made from and given back to the decoder's own allocator.
class Vp6DecoderEngine {
public:
    Vp6DecoderEngine(std::uint32_t format, std::uint32_t simple, const Vp6ParallelWords& parallel);
    ~Vp6DecoderEngine() { Release(); }
    Vp6DecoderEngine(const Vp6DecoderEngine&) = delete;
    Vp6DecoderEngine& operator=(const Vp6DecoderEngine&) = delete;

    // False when the size cannot be decoded, an allocation failed, or
    // band-parallel decoding lacks its job manager.
    bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height, bool alphaOnly);
    // Band-parallel: waits for the last frame's delivery first.
    void Release();
    // Simple: remembers the frame index and decodes; false when the frame
    // failed or no engine was made. The last good picture stays in place.
    bool DecodeFrame(const void* data, std::uint32_t size, std::uint32_t timestamp);
    // Band-parallel: remembers the frame index and queues the frame; false
    // when it was refused (vp6::DecodePipelined) or no engine was made.
    bool QueueFrame(const void* data, std::uint32_t size, std::uint32_t timestamp, const vp6::FrameOutput& output,
                    void* jobHandle, bool handBack, void* gate);
    // True when the frame, the picture and the Init size agree; `origin`
    // and `pitch` then give the picture's planes.
    bool PictureFits(const DecodedFrame& frame, const vp6::PictureDescription& picture, const std::uint8_t* origin[3],
                     std::uint32_t& pitch) const;
    // The simple decoder's last good picture.
    vp6::PictureDescription SimplePicture() const;
    bool Made() const { return simple_ != nullptr || pipeline_ != nullptr; }
    // Band-parallel frames whose decoding met corrupt data.
    std::uint32_t FailedFrames() const;

    std::uint32_t lastFrame = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::uint32_t format;
    const std::uint8_t bandParallel;
    const Vp6ParallelWords parallel;

private:
    // Each keeps the allocator it was made with.
    vp6::FrameContext* simple_ = nullptr;
    vp6::Pipeline* pipeline_ = nullptr;
};

class VideoDecoder_Vp6 final : public VideoDecoder {
public:
    // Creation words 3..9: output format, completion sink, simple flag (0
    // asks for band-parallel decoding), job manager, band-job and output-job
    // parameters, number of contexts. The last five are kept only when the
    // decoder is band-parallel.
    VideoDecoder_Vp6(std::uint32_t format, void* completionSink, std::uint32_t simple, void* jobManager,
                     std::uintptr_t bandParam, std::uintptr_t outputParam, std::uint32_t contexts);

    // As Vp6DecoderEngine::Init.
    bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height) override;
    void Release() override;
    std::uint32_t GetFormat() override { return engine_.format; }
    // Simple: decodes on the caller's thread, then asks getFrame for a
    // frame whatever the result and hands it the picture (the last good one
    // when this frame failed). False when the frame failed, when no decoder
    // was made, or when the frame's or picture's size is not the Init size
    // (the frame is then left unmarked).
    // Band-parallel: queues the frame and returns; its output job asks
    // getFrame and fills the frame the same way (a frame of another size is
    // left unmarked). `jobHandleInOut` points to a core::JobHandle: one it
    // holds is waited for before delivery; an empty one receives the output
    // job. Delivery also waits for the completion sink to release the
    // frame's gate job. False when the frame was refused.
    bool Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                void* context1, void* context2, void* jobHandleInOut) override;
    std::uint32_t GetTimestamp() override { return engine_.lastFrame; }
    bool UsesJobHandle() override { return true; }
    const Vp6ParallelWords& ParallelWords() const { return engine_.parallel; }
    std::uint32_t FailedFrames() const { return engine_.FailedFrames(); }

private:
    static void OnFrame(const vp6::FrameOutput& output, const vp6::PictureDescription& picture);

    Vp6DecoderEngine engine_;
};

// Gives the frame an alpha plane is written into, or null; `flip` is 0 on
// entry and, when set, the plane is written bottom row first.
using AlphaFrameCallback = DecodedFrame* (*)(void* context1, void* context2, std::uint32_t timestamp,
                                             std::uint8_t* flip);

// The slots of alpha-plane decoders.
class AlphaDecoder {
public:
    virtual ~AlphaDecoder() = default;
    virtual bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height) = 0;
    virtual void Release() = 0;
    virtual bool Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, AlphaFrameCallback getFrame,
                        void* context1, void* context2, void* jobHandle) = 0;
    virtual std::uint32_t GetTimestamp() = 0;
    virtual bool UsesJobHandle() = 0;
};

class AlphaDecoder_Vp6 final : public AlphaDecoder {
public:
    // Creation words 3..8: output format, simple flag (0 asks for
    // band-parallel decoding), job manager, band-job and output-job
    // parameters, number of contexts; the last four are kept only when
    // band-parallel.
    AlphaDecoder_Vp6(std::uint32_t format, std::uint32_t simple, void* jobManager, std::uintptr_t bandParam,
                     std::uintptr_t outputParam, std::uint32_t contexts);

    // As Vp6DecoderEngine::Init.
    bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height) override;
    void Release() override;
    // As the video decoder's, the luma plane going to the frame's alpha
    // channel and its alphaReady flag. Band-parallel, `jobHandle` is a
    // core::JobHandle* (or null) that delivery waits for; nothing is handed
    // back.
    bool Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, AlphaFrameCallback getFrame,
                void* context1, void* context2, void* jobHandle) override;
    std::uint32_t GetTimestamp() override { return engine_.lastFrame; }
    bool UsesJobHandle() override { return true; }
    std::uint32_t GetFormat() const { return engine_.format; }
    const Vp6ParallelWords& ParallelWords() const { return engine_.parallel; }
    std::uint32_t FailedFrames() const { return engine_.FailedFrames(); }

private:
    static void OnFrame(const vp6::FrameOutput& output, const vp6::PictureDescription& picture);

    Vp6DecoderEngine engine_;
};

extern const CodecRegistration kVp6VideoDecoderRegistration;
extern const CodecRegistration kVp6AlphaDecoderRegistration;

}  // namespace jx
