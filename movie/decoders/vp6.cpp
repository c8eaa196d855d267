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

// Both wrappers' Init: a simple decoder of the given size from the
// wrapper's own allocator, or null. Band-parallel decoding is refused.
vp6::FrameContext* CreateEngine(Allocator* allocator, std::uint32_t width, std::uint32_t height, bool bandParallel,
                                bool alphaOnly)
{
    if (bandParallel || width == 0 || height == 0 || width > 4080 || height > 4080)
        return nullptr;
    vp6::CoreAllocatorScope scope(allocator);
    return vp6::CreateSimple(static_cast<int>(width), static_cast<int>(height), alphaOnly);
}

void DestroyEngine(Allocator* allocator, vp6::FrameContext*& context)
{
    if (!context)
        return;
    vp6::CoreAllocatorScope scope(allocator);
    vp6::DestroySimple(context);
    context = nullptr;
}

// A key frame of another size rebuilds the engine's buffers, so the
// decode runs under the wrapper's allocator too.
bool DecodeEngine(Allocator* allocator, vp6::FrameContext* context, const void* data, std::uint32_t size)
{
    vp6::CoreAllocatorScope scope(allocator);
    return data && vp6::DecodeSimple(context, static_cast<const std::uint8_t*>(data), size) == 0;
}

// The picture may go to the frame only when frame, picture and decoder
// agree on the size: the copiers write the picture's size into the frame.
bool SizesAgree(const vp6::PictureDescription& d, const DecodedFrame& frame, std::uint32_t width, std::uint32_t height)
{
    return static_cast<std::uint32_t>(d.width) == width && static_cast<std::uint32_t>(d.height) == height &&
           frame.width == width && frame.height == height;
}

}  // namespace

// ---------------------------------------------------------------- video

VideoDecoder_Vp6::VideoDecoder_Vp6(std::uint32_t format, void* completionSink, std::uint32_t simple, void* jobManager,
                                   std::uintptr_t bandParam, std::uintptr_t outputParam, std::uint32_t contexts)
    : format_(format),
      bandParallel_(simple ? 0 : 1),
      parallel_(simple ? Vp6ParallelWords{} : Vp6ParallelWords{completionSink, jobManager, bandParam, outputParam, contexts})
{
}

VideoDecoder_Vp6::~VideoDecoder_Vp6() { Release(); }

bool VideoDecoder_Vp6::Init(Allocator* allocator, std::uint32_t width, std::uint32_t height)
{
    Release();
    allocator_ = allocator;
    width_ = width;
    height_ = height;
    simple_ = CreateEngine(allocator, width, height, bandParallel_ != 0, false);
    return simple_ != nullptr;
}

void VideoDecoder_Vp6::Release() { DestroyEngine(allocator_, simple_); }

bool VideoDecoder_Vp6::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                              void* context1, void* context2, void*)
{
    lastFrame_ = timestamp;
    if (!simple_)
        return false;
    core::BeginSample(g_decodeLabel, timestamp);
    core::BeginSample(g_decodeFrameLabel, timestamp);
    bool ok = DecodeEngine(allocator_, simple_, data, size);
    core::EndSample(g_decodeFrameLabel, timestamp);
    core::BeginSample(g_transferLabel, timestamp);
    DecodedFrame* frame = getFrame ? getFrame(context1, context2) : nullptr;
    if (frame) {
        const vp6::PictureDescription d = vp6::Describe(simple_);
        if (SizesAgree(d, *frame, width_, height_)) {
            CopyPlanesToFrame(d.y, d.u, d.v, width_, height_, static_cast<std::uint32_t>(d.yStride), frame);
            frame->timestamp = timestamp;
            frame->ready = 1;
        } else {
            ok = false;
        }
    }
    core::EndSample(g_transferLabel, timestamp);
    core::EndSample(g_decodeLabel, timestamp);
    return ok;
}

// ---------------------------------------------------------------- alpha

AlphaDecoder_Vp6::AlphaDecoder_Vp6(std::uint32_t format, std::uint32_t simple, void* jobManager,
                                   std::uintptr_t bandParam, std::uintptr_t outputParam, std::uint32_t contexts)
    : format_(format),
      bandParallel_(simple ? 0 : 1),
      parallel_(simple ? Vp6ParallelWords{} : Vp6ParallelWords{nullptr, jobManager, bandParam, outputParam, contexts})
{
}

AlphaDecoder_Vp6::~AlphaDecoder_Vp6() { Release(); }

bool AlphaDecoder_Vp6::Init(Allocator* allocator, std::uint32_t width, std::uint32_t height)
{
    Release();
    allocator_ = allocator;
    width_ = width;
    height_ = height;
    simple_ = CreateEngine(allocator, width, height, bandParallel_ != 0, true);
    return simple_ != nullptr;
}

void AlphaDecoder_Vp6::Release() { DestroyEngine(allocator_, simple_); }

bool AlphaDecoder_Vp6::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp,
                              AlphaFrameCallback getFrame, void* context1, void* context2, void*)
{
    lastFrame_ = timestamp;
    if (!simple_)
        return false;
    bool ok = DecodeEngine(allocator_, simple_, data, size);
    std::uint8_t flip = 0;
    DecodedFrame* frame = getFrame ? getFrame(context1, context2, timestamp, &flip) : nullptr;
    if (frame) {
        const vp6::PictureDescription d = vp6::Describe(simple_);
        if (SizesAgree(d, *frame, width_, height_)) {
            CopyAlphaToFrame(d.y, width_, height_, static_cast<std::uint32_t>(d.yStride), frame, flip != 0);
            frame->alphaReady = 1;
        } else {
            ok = false;
        }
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
