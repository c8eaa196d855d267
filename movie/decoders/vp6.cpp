#include "movie/decoders/vp6.h"

#include <new>

#include "movie/codec/yv12.h"
#include "movie/core/samples.h"
#include "movie/vp6/decoder.h"
#include "movie/vp6/memory.h"

namespace jx {

namespace {

core::SampleLabel g_decodeLabel{-1, "  VideoDecoder_Vp6::Decode: "};
core::SampleLabel g_decodeFrameLabel{-1, "  VideoDecoder_Vp6::DecodeFrameToYUV: "};
core::SampleLabel g_transferLabel{-1, "  VideoDecoder_Vp6::TransferData: "};

}  // namespace

// ---------------------------------------------------------------- engine

Vp6DecoderEngine::Vp6DecoderEngine(std::uint32_t format, std::uint32_t simple, const Vp6ParallelWords& words)
    : format(format), bandParallel(simple ? 0 : 1), parallel(simple ? Vp6ParallelWords{} : words)
{
}

bool Vp6DecoderEngine::Init(Allocator* allocator, std::uint32_t w, std::uint32_t h, bool alphaOnly)
{
    Release();
    allocator_ = allocator;
    width = w;
    height = h;
    if (bandParallel || w > 4080 || h > 4080)
        return false;
    vp6::CoreAllocatorScope scope(allocator);
    simple_ = vp6::CreateSimple(static_cast<int>(w), static_cast<int>(h), alphaOnly);
    return simple_ != nullptr;
}

void Vp6DecoderEngine::Release()
{
    if (!simple_)
        return;
    vp6::CoreAllocatorScope scope(allocator_);
    vp6::DestroySimple(simple_);
    simple_ = nullptr;
}

// A key frame of another size rebuilds the engine's buffers, so the
// decode runs under the decoder's allocator too.
bool Vp6DecoderEngine::DecodeFrame(const void* data, std::uint32_t size, std::uint32_t timestamp)
{
    lastFrame = timestamp;
    if (!simple_ || !data)
        return false;
    vp6::CoreAllocatorScope scope(allocator_);
    return vp6::DecodeSimple(simple_, static_cast<const std::uint8_t*>(data), size) == 0;
}

// The copiers write the picture's size into the frame, so frame, picture
// and decoder must agree on it.
bool Vp6DecoderEngine::PictureFits(const DecodedFrame& frame, const std::uint8_t* origin[3], std::uint32_t& pitch) const
{
    if (!simple_)
        return false;
    const vp6::PictureDescription d = vp6::Describe(simple_);
    if (static_cast<std::uint32_t>(d.width) != width || static_cast<std::uint32_t>(d.height) != height ||
        frame.width != width || frame.height != height)
        return false;
    origin[0] = d.y;
    origin[1] = d.u;
    origin[2] = d.v;
    pitch = static_cast<std::uint32_t>(d.yStride);
    return true;
}

// ---------------------------------------------------------------- video

VideoDecoder_Vp6::VideoDecoder_Vp6(std::uint32_t format, void* completionSink, std::uint32_t simple, void* jobManager,
                                   std::uintptr_t bandParam, std::uintptr_t outputParam, std::uint32_t contexts)
    : engine_(format, simple, Vp6ParallelWords{completionSink, jobManager, bandParam, outputParam, contexts})
{
}

bool VideoDecoder_Vp6::Init(Allocator* allocator, std::uint32_t width, std::uint32_t height)
{
    return engine_.Init(allocator, width, height, false);
}

void VideoDecoder_Vp6::Release() { engine_.Release(); }

bool VideoDecoder_Vp6::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                              void* context1, void* context2, void*)
{
    if (!engine_.Made()) {
        engine_.lastFrame = timestamp;
        return false;
    }
    core::BeginSample(g_decodeLabel, timestamp);
    core::BeginSample(g_decodeFrameLabel, timestamp);
    bool ok = engine_.DecodeFrame(data, size, timestamp);
    core::EndSample(g_decodeFrameLabel, timestamp);
    core::BeginSample(g_transferLabel, timestamp);
    DecodedFrame* frame = getFrame ? getFrame(context1, context2) : nullptr;
    const std::uint8_t* origin[3];
    std::uint32_t pitch = 0;
    if (frame && engine_.PictureFits(*frame, origin, pitch)) {
        CopyPlanesToFrame(origin[0], origin[1], origin[2], engine_.width, engine_.height, pitch, frame);
        frame->timestamp = timestamp;
        frame->ready = 1;
    } else if (frame) {
        ok = false;
    }
    core::EndSample(g_transferLabel, timestamp);
    core::EndSample(g_decodeLabel, timestamp);
    return ok;
}

// ---------------------------------------------------------------- alpha

AlphaDecoder_Vp6::AlphaDecoder_Vp6(std::uint32_t format, std::uint32_t simple, void* jobManager,
                                   std::uintptr_t bandParam, std::uintptr_t outputParam, std::uint32_t contexts)
    : engine_(format, simple, Vp6ParallelWords{nullptr, jobManager, bandParam, outputParam, contexts})
{
}

bool AlphaDecoder_Vp6::Init(Allocator* allocator, std::uint32_t width, std::uint32_t height)
{
    return engine_.Init(allocator, width, height, true);
}

void AlphaDecoder_Vp6::Release() { engine_.Release(); }

bool AlphaDecoder_Vp6::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp,
                              AlphaFrameCallback getFrame, void* context1, void* context2, void*)
{
    if (!engine_.Made()) {
        engine_.lastFrame = timestamp;
        return false;
    }
    bool ok = engine_.DecodeFrame(data, size, timestamp);
    std::uint8_t flip = 0;
    DecodedFrame* frame = getFrame ? getFrame(context1, context2, timestamp, &flip) : nullptr;
    const std::uint8_t* origin[3];
    std::uint32_t pitch = 0;
    if (frame && engine_.PictureFits(*frame, origin, pitch)) {
        CopyAlphaToFrame(origin[0], engine_.width, engine_.height, pitch, frame, flip != 0);
        frame->alphaReady = 1;
    } else if (frame) {
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------- registration

namespace {

std::uint32_t VideoObjectSize() { return sizeof(VideoDecoder_Vp6); }
bool VideoMatches(std::uint32_t code) { return code == fourcc::kVp6; }
// Words: allocator, width, height, format, completion sink, simple flag, job
// manager, band-job parameter, output-job parameter, contexts.
bool VideoCreate(void* memory, const std::uintptr_t* p)
{
    auto* decoder = new (memory) VideoDecoder_Vp6(static_cast<std::uint32_t>(p[3]), reinterpret_cast<void*>(p[4]),
                                                  static_cast<std::uint32_t>(p[5]), reinterpret_cast<void*>(p[6]), p[7],
                                                  p[8], static_cast<std::uint32_t>(p[9]));
    decoder->Init(reinterpret_cast<Allocator*>(p[0]), static_cast<std::uint32_t>(p[1]), static_cast<std::uint32_t>(p[2]));
    return true;
}

std::uint32_t AlphaObjectSize() { return sizeof(AlphaDecoder_Vp6); }
bool AlphaMatches(std::uint32_t code) { return code == fourcc::kAlphaVp6; }
// Words: allocator, width, height, format, simple flag, job manager,
// band-job parameter, output-job parameter, contexts.
bool AlphaCreate(void* memory, const std::uintptr_t* p)
{
    auto* decoder = new (memory) AlphaDecoder_Vp6(static_cast<std::uint32_t>(p[3]), static_cast<std::uint32_t>(p[4]),
                                                  reinterpret_cast<void*>(p[5]), p[6], p[7],
                                                  static_cast<std::uint32_t>(p[8]));
    decoder->Init(reinterpret_cast<Allocator*>(p[0]), static_cast<std::uint32_t>(p[1]), static_cast<std::uint32_t>(p[2]));
    return true;
}

}  // namespace

const CodecRegistration kVp6VideoDecoderRegistration = {&VideoObjectSize, &VideoMatches, &VideoCreate, nullptr};
const CodecRegistration kVp6AlphaDecoderRegistration = {&AlphaObjectSize, &AlphaMatches, &AlphaCreate, nullptr};

}  // namespace jx
