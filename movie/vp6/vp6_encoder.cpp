/*
 * Turns ARGB32 frames into compressed ones and passes them to the data callback. SetAllocator
 * builds the converter, the encode buffer and the core from the values set so far, so size, rates
 * and quality must be set before it; later changes reach the core only at the next SetAllocator.
 * Encode works with what was built and Release takes it down. The object's own blocks and the
 * core's come from two allocators and go back to the one they came from.
 */
#include "movie/vp6/vp6_encoder.h"

#include <cstring>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/codec/yv12.h"
#include "movie/vp6/core_vector.h"
#include "movie/vp6/pipeline.h"

namespace jx::vp6 {

namespace {
constexpr const char* kNoAllocator = "VideoEncoder_Vp6: Allocator can not be NULL.";
constexpr const char* kBadSize =
    "VideoEncoder_Vp6: Frame must have non-zero width and height where width is a multiple of 32 pixels and a height "
    "is a multiple of 16 pixels.";
}  // namespace

VideoEncoder_Vp6::VideoEncoder_Vp6(std::uint32_t speed, std::int32_t keyFrameInterval)
    : keyFrameInterval_(keyFrameInterval), speed_(speed > 18 ? 18 : speed)
{
}

VideoEncoder_Vp6::~VideoEncoder_Vp6()
{
    // The owner releases first; this only covers an owner that did not.
    if (allocator_)
        Release();
}

void VideoEncoder_Vp6::ReportError(const char* text)
{
    if (errorCallback_)
        errorCallback_(text, errorUser_);
}

void VideoEncoder_Vp6::SetWidth(std::uint32_t width)
{
    // A bad width is reported but still stored; SetAllocator checks again and then refuses to
    // build.
    if (width == 0 || width % 32)
        ReportError("Frame width must be a non-zero multiple of 32 pixels.");
    width_ = width;
}

void VideoEncoder_Vp6::SetHeight(std::uint32_t height)
{
    if (height == 0 || height % 16)
        ReportError("Frame height must be a non-zero multiple of 16 pixels.");
    height_ = height;
}

void VideoEncoder_Vp6::SetAllocator(Allocator* allocator)
{
    if (!allocator) {
        ReportError(kNoAllocator);
        return;
    }
    // The limit of 4080 is 255 macroblocks of 16 pixels. As widths are multiples of 32, the
    // largest usable width is 4064.
    if (width_ == 0 || width_ % 32 || height_ == 0 || height_ % 16 || width_ > 4080 || height_ > 4080) {
        ReportError(kBadSize);
        return;
    }
    // Must run before allocator_ changes, because the old blocks go back to the old allocator.
    if (allocator_)
        Release();
    allocator_ = allocator;
    encodeBufferSize_ = width_ * height_;
    encodeBuffer_ = static_cast<std::uint8_t*>(allocator->Alloc(encodeBufferSize_, "VP6 Encode Buffer", 1));
    void* memory = allocator->Alloc(sizeof(Argb32ToYv12), "ARGB32ToYV12 image converter", 1);
    if (memory)
        converter_ = new (memory) Argb32ToYv12(allocator, width_, height_);
    // The core instance is a block of the core allocator, like everything
    // it builds.
    coreBuiltWith_ = coreAllocator_;
    // coreBuiltWith_ is kept apart from coreAllocator_, which the owner may replace while this
    // core is alive.
    core_ = CoreNew<FramePipeline>(coreBuiltWith_);
    frameBytes_ = CoreVector<std::uint8_t>(CoreStdAllocator<std::uint8_t>(coreBuiltWith_));
    const EncoderObjectValues values{width_, height_, frameRate_, bitRate_, quality_, speed_, keyFrameInterval_};
    const Vp6EncoderSettings settings = FillSettings(values);
    parameters_ = ApplySettings(settings);
    // The order matters: pointers are tested before use, and Init runs last.
    if (!encodeBuffer_ || !converter_ || !converter_->Ok() || !core_ || !core_->Init(settings, parameters_, coreBuiltWith_)) {
        Release();
        allocator_ = allocator;
        return;
    }
}

void VideoEncoder_Vp6::Release()
{
    if (!allocator_) {
        ReportError(kNoAllocator);
        return;
    }
    CoreDelete(coreBuiltWith_, core_);
    core_ = nullptr;
    frameBytes_ = CoreVector<std::uint8_t>();
    if (converter_) {
        // Placement new built the converter, so its destructor is called by hand before the memory
        // is freed.
        converter_->~Argb32ToYv12();
        allocator_->Free(converter_, 0);
        converter_ = nullptr;
    }
    if (encodeBuffer_) {
        allocator_->Free(encodeBuffer_, 0);
        encodeBuffer_ = nullptr;
    }
}

int VideoEncoder_Vp6::Encode(const VideoFrame* frame)
{
    if (!frame || frame->width != width_ || frame->height != height_) {
        ReportError("VideoEncoder_Vp6: the supplied VideoFrame object has the wrong dimensions.");
        return 0;
    }
    // After a failed setup, Encode returns 0 without calling either callback.
    if (!converter_ || !encodeBuffer_ || !core_)
        return 0;
    converter_->Convert(frame);
    const SourcePicture picture{converter_->Y(), converter_->U(), converter_->V(), static_cast<int>(width_),
                                static_cast<int>(width_ / 2)};
    bool key = false;
    core_->EncodeFrame(picture, frameBytes_, key);
    // The encode buffer holds any frame of a sensible size; a larger one is
    // handed over from where it was written instead of overrunning it.
    const std::uint8_t* data = frameBytes_.data();
    const auto n = static_cast<std::uint32_t>(frameBytes_.size());
    if (n <= encodeBufferSize_) {
        if (n)
            std::memcpy(encodeBuffer_, frameBytes_.data(), n);
        data = encodeBuffer_;
    }
    int result = 0;
    // The callback gets 0 for a key frame and 1 otherwise. It must copy data it wants to keep, as
    // the next Encode reuses the buffers.
    if (dataCallback_)
        result = dataCallback_(data, n, static_cast<unsigned>(frameCounter_), key ? 0 : 1, dataUser_);
    ++frameCounter_;
    return result;
}

}  // namespace jx::vp6
