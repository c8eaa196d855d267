/*
 * Decodes VP6 colour pictures and alpha planes through one shared engine that holds either a
 * simple decoder or a band-parallel pipeline, chosen at construction by the simple flag. On the
 * simple route Decode decompresses the frame, asks the caller's getter for a target and copies the
 * picture before it returns. On the band-parallel route Decode only queues the frame, and the
 * static OnFrame does the asking and copying when the output job calls it. Both routes check sizes
 * in PictureFits before a byte is copied. Init must succeed before Decode can do anything, and
 * Release drops whichever decoder was made.
 */
#include "movie/decoders/vp6.h"

#include <new>

#include "movie/codec/yv12.h"
#include "movie/core/gate.h"
#include "movie/core/samples.h"
#include "movie/vp6/band_pipeline.h"
#include "movie/vp6/decoder.h"
#include "platform/base/sysinfo.h"

namespace jx {

namespace {

// All video decoder instances share these labels. The timestamp passed with each begin and end is
// the value recorded with the sample, so begin and end have to be given the same one.
core::SampleLabel g_decodeLabel{-1, "  VideoDecoder_Vp6::Decode: "};
core::SampleLabel g_decodeFrameLabel{-1, "  VideoDecoder_Vp6::DecodeFrameToYUV: "};
core::SampleLabel g_transferLabel{-1, "  VideoDecoder_Vp6::TransferData: "};

// A decode call runs with the floating-point unit at double precision, as
// the callers' frame getters and copiers expect, whatever the host set; the
// host's control word is back when the call returns.
class DoublePrecisionCall {
public:
    DoublePrecisionCall() : saved_(platform::ReadFpuControlWord())
    {
        // Only the precision bits change; rounding and exception bits stay as the host set them.
        // The cast is needed because the bit operators promote WORD to int.
        platform::WriteFpuControlWord(
            static_cast<WORD>((saved_ & ~platform::kFpuPrecisionMask) | platform::kFpuPrecision53));
    }
    // Being a destructor, this covers the early returns of Decode as well as the last one.
    ~DoublePrecisionCall() { platform::WriteFpuControlWord(saved_); }
    // A copy would write the saved word back a second time, at the end of its own lifetime.
    DoublePrecisionCall(const DoublePrecisionCall&) = delete;
    DoublePrecisionCall& operator=(const DoublePrecisionCall&) = delete;

private:
    WORD saved_;
};

}  // namespace

// ---------------------------------------------------------------- engine

Vp6DecoderEngine::Vp6DecoderEngine(std::uint32_t format, std::uint32_t simple, const Vp6ParallelWords& words)
    : format(format), bandParallel(simple ? 0 : 1), parallel(simple ? Vp6ParallelWords{} : words)
{
}

// May be called again on a live decoder: the old one is released first, so its memory goes back
// before the new one is made. After a failure no decoder exists and Made() is false.
bool Vp6DecoderEngine::Init(Allocator* allocator, std::uint32_t w, std::uint32_t h, bool alphaOnly)
{
    Release();
    // The size is stored even when it is refused below. Made(), not the size, tells whether frames
    // can be decoded.
    width = w;
    height = h;
    // 4080 is accepted and 4081 refused, in either direction. The bound also keeps the casts to
    // int below free of overflow.
    if (w > 4080 || h > 4080)
        return false;
    if (bandParallel) {
        // The creation words arrive as untyped pointers and integers and get their real types back
        // here. A null job manager leaves pipeline_ null, so Init returns false.
        pipeline_ = vp6::CreatePipeline(static_cast<int>(w), static_cast<int>(h), static_cast<int>(parallel.contexts),
                                        static_cast<core::JobManager*>(parallel.jobManager),
                                        reinterpret_cast<const core::JobDeclaration*>(parallel.bandParam),
                                        reinterpret_cast<const core::JobDeclaration*>(parallel.outputParam), alphaOnly,
                                        allocator);
        return pipeline_ != nullptr;
    }
    simple_ = vp6::CreateSimple(static_cast<int>(w), static_cast<int>(h), alphaOnly, allocator);
    return simple_ != nullptr;
}

void Vp6DecoderEngine::Release()
{
    // Makes a repeated Release harmless, which the destructor and Init rely on: both call it
    // without knowing whether the owner already did.
    if (!simple_ && !pipeline_)
        return;
    // Init makes one decoder or the other, so one of these two calls is given a null pointer.
    vp6::DestroySimple(simple_);
    vp6::DestroyPipeline(pipeline_);
    simple_ = nullptr;
    pipeline_ = nullptr;
}

bool Vp6DecoderEngine::DecodeFrame(const void* data, std::uint32_t size, std::uint32_t timestamp)
{
    // Stored before the checks, so GetTimestamp also reports a frame that was refused or failed.
    lastFrame = timestamp;
    if (!simple_ || !data)
        return false;
    return vp6::DecodeSimple(simple_, static_cast<const std::uint8_t*>(data), size) == 0;
}

// Sorts the caller's job handle into one of two roles before queueing. A handle with a nonzero
// kind is a job to wait for; an empty one is a slot for the output job, but only if handBack is
// set. The alpha decoder passes handBack as false, so its empty handle plays neither role.
bool Vp6DecoderEngine::QueueFrame(const void* data, std::uint32_t size, std::uint32_t timestamp,
                                  const vp6::FrameOutput& output, void* jobHandle, bool handBack, void* gate)
{
    lastFrame = timestamp;
    if (!pipeline_ || !data)
        return false;
    auto* handle = static_cast<core::JobHandle*>(jobHandle);
    const bool holds = handle && handle->kind != 0;
    // The two handle arguments exclude each other: with kind nonzero the first is set and the
    // second null, with kind 0 the first is null. A result of 0 means the frame was queued.
    return vp6::DecodePipelined(pipeline_, static_cast<const std::uint8_t*>(data), size, timestamp, output,
                                holds ? handle : nullptr, handBack && handle && !holds ? handle : nullptr,
                                static_cast<core::ReleaseGate*>(gate)) == 0;
}

// Meant for the simple route only; both Decode methods reach it after Made() and after the
// band-parallel branch has returned.
vp6::PictureDescription Vp6DecoderEngine::SimplePicture() const { return vp6::Describe(simple_); }

std::uint32_t Vp6DecoderEngine::FailedFrames() const { return vp6::FailedFrames(pipeline_); }

// The copiers write the picture's size into the frame, so frame, picture
// and decoder must agree on it.
bool Vp6DecoderEngine::PictureFits(const DecodedFrame& frame, const vp6::PictureDescription& d,
                                   const std::uint8_t* origin[3], std::uint32_t& pitch) const
{
    // A picture without a luma plane is refused too. The outputs are written only once all
    // comparisons have passed, so on false the caller must not read origin or pitch.
    if (!d.y || static_cast<std::uint32_t>(d.width) != width || static_cast<std::uint32_t>(d.height) != height ||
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

namespace {

// The picture into the caller's planar frame, marked with its timestamp;
// false when the sizes disagree (the frame is then left alone).
bool HandOverVideo(const Vp6DecoderEngine& e, DecodedFrame& frame, const vp6::PictureDescription& d,
                   std::uint32_t timestamp)
{
    const std::uint8_t* origin[3];
    std::uint32_t pitch = 0;
    if (!e.PictureFits(frame, d, origin, pitch))
        return false;
    // The copy takes its size from the engine, not from the frame, which is why PictureFits has to
    // come first. The marks follow the copy, so ready is set only on a frame that holds the
    // picture.
    CopyPlanesToFrame(origin[0], origin[1], origin[2], e.width, e.height, pitch, &frame);
    frame.timestamp = timestamp;
    frame.ready = 1;
    return true;
}

// What the output job of a band-parallel frame calls: `onFrame` of the
// decoder with the caller's frame getter.
template <class GetFrame>
vp6::FrameOutput Output(void (*onFrame)(const vp6::FrameOutput&, const vp6::PictureDescription&), const void* owner,
                        GetFrame getFrame, void* context1, void* context2)
{
    vp6::FrameOutput output;
    output.onFrame = onFrame;
    output.owner = const_cast<void*>(owner);
    // The two decoders' getters have different signatures, so the pointer is stored under a
    // neutral function type. Each OnFrame must cast it back to its own callback type before
    // calling it. The timestamp is not set here; QueueFrame passes it to the pipeline separately.
    output.getFrame = reinterpret_cast<void (*)()>(getFrame);
    output.context1 = context1;
    output.context2 = context2;
    return output;
}

bool HandOverAlpha(const Vp6DecoderEngine& e, DecodedFrame& frame, const vp6::PictureDescription& d, bool flip)
{
    const std::uint8_t* origin[3];
    std::uint32_t pitch = 0;
    if (!e.PictureFits(frame, d, origin, pitch))
        return false;
    // Only the luma origin is used. The frame's timestamp and ready flag are left alone, so one
    // frame can take colour from one decoder and alpha from the other.
    CopyAlphaToFrame(origin[0], e.width, e.height, pitch, &frame, flip);
    frame.alphaReady = 1;
    return true;
}

}  // namespace

bool VideoDecoder_Vp6::Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                              void* context1, void* context2, void* jobHandleInOut)
{
    const DoublePrecisionCall precision;
    // Without a decoder the getter is not asked and no sample is begun.
    if (!engine_.Made()) {
        engine_.lastFrame = timestamp;
        return false;
    }
    core::BeginSample(g_decodeLabel, timestamp);
    if (engine_.bandParallel) {
        // The queued output keeps a pointer to this decoder, so the decoder must stay alive until
        // delivery; Release waits for that.
        const bool queued =
            engine_.QueueFrame(data, size, timestamp, Output(&OnFrame, this, getFrame, context1, context2),
                               jobHandleInOut, true, engine_.parallel.completionSink);
        // The output job ends this sample again when the frame is delivered.
        core::EndSample(g_decodeLabel, timestamp);
        return queued;
    }
    core::BeginSample(g_decodeFrameLabel, timestamp);
    bool ok = engine_.DecodeFrame(data, size, timestamp);
    core::EndSample(g_decodeFrameLabel, timestamp);
    core::BeginSample(g_transferLabel, timestamp);
    // Asked for even after a failed decode, so the caller still gets the last good picture, marked
    // with the new timestamp. A null getter or null frame skips the copy and leaves the decode
    // result as it is.
    DecodedFrame* frame = getFrame ? getFrame(context1, context2) : nullptr;
    if (frame && !HandOverVideo(engine_, *frame, engine_.SimplePicture(), timestamp))
        ok = false;
    core::EndSample(g_transferLabel, timestamp);
    core::EndSample(g_decodeLabel, timestamp);
    return ok;
}

void VideoDecoder_Vp6::OnFrame(const vp6::FrameOutput& output, const vp6::PictureDescription& picture)
{
    const auto* self = static_cast<const VideoDecoder_Vp6*>(output.owner);
    core::BeginSample(g_transferLabel, output.timestamp);
    const auto getFrame = reinterpret_cast<GetFrameCallback>(output.getFrame);
    DecodedFrame* frame = getFrame ? getFrame(output.context1, output.context2) : nullptr;
    // The Decode call has already reported its result, so a size mismatch here shows only in the
    // frame staying unmarked.
    if (frame)
        HandOverVideo(self->engine_, *frame, picture, output.timestamp);
    core::EndSample(g_transferLabel, output.timestamp);
    core::EndSample(g_decodeLabel, output.timestamp);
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
                              AlphaFrameCallback getFrame, void* context1, void* context2, void* jobHandle)
{
    const DoublePrecisionCall precision;
    if (!engine_.Made()) {
        engine_.lastFrame = timestamp;
        return false;
    }
    if (engine_.bandParallel) {
        // Unlike the video decoder, no output job is handed back and no gate holds delivery.
        return engine_.QueueFrame(data, size, timestamp, Output(&OnFrame, this, getFrame, context1, context2),
                                  jobHandle, false, nullptr);
    }
    bool ok = engine_.DecodeFrame(data, size, timestamp);
    // Preset because the getter may leave it untouched, which then means no flip.
    std::uint8_t flip = 0;
    DecodedFrame* frame = getFrame ? getFrame(context1, context2, timestamp, &flip) : nullptr;
    if (frame && !HandOverAlpha(engine_, *frame, engine_.SimplePicture(), flip != 0))
        ok = false;
    return ok;
}

void AlphaDecoder_Vp6::OnFrame(const vp6::FrameOutput& output, const vp6::PictureDescription& picture)
{
    const auto* self = static_cast<const AlphaDecoder_Vp6*>(output.owner);
    const auto getFrame = reinterpret_cast<AlphaFrameCallback>(output.getFrame);
    std::uint8_t flip = 0;
    DecodedFrame* frame = getFrame ? getFrame(output.context1, output.context2, output.timestamp, &flip) : nullptr;
    if (frame)
        HandOverAlpha(self->engine_, *frame, picture, flip != 0);
}

// ---------------------------------------------------------------- registration

namespace {

std::uint32_t VideoObjectSize() { return sizeof(VideoDecoder_Vp6); }
// Tests only the code. The video and alpha decoders are told apart by the codec group given to the
// lookup.
bool VideoMatches(std::uint32_t code) { return code == fourcc::kVp6; }
// Words: allocator, width, height, format, completion sink, simple flag, job
// manager, band-job parameter, output-job parameter, contexts.
bool VideoCreate(void* memory, const std::uintptr_t* p)
{
    // The words are positional. The alpha list has no completion sink, so from word 4 on its
    // entries sit one place lower: the simple flag is p[5] here and p[4] there.
    auto* decoder = new (memory) VideoDecoder_Vp6(static_cast<std::uint32_t>(p[3]), reinterpret_cast<void*>(p[4]),
                                                  static_cast<std::uint32_t>(p[5]), reinterpret_cast<void*>(p[6]), p[7],
                                                  p[8], static_cast<std::uint32_t>(p[9]));
    // The result of Init is not passed on: creation reports true once the object is built, and a
    // failed Init shows as Decode returning false.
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
