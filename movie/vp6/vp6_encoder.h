#pragma once
// VideoEncoder_Vp6: the movie library's VP6 video encoder object. It turns
// each ARGB32 frame into planar 4:2:0, codes it with the encoder core and
// hands the compressed frame to the data callback.
#include <cstdint>
#include <vector>

#include "movie/codec/codec.h"
#include "movie/vp6/core_vector.h"
#include "movie/vp6/encoder_settings.h"

namespace jx {
class Argb32ToYv12;
}

namespace jx::vp6 {

class FramePipeline;

class VideoEncoder_Vp6 final : public VideoEncoder {
public:
    VideoEncoder_Vp6(std::uint32_t speed, std::int32_t keyFrameInterval);
    ~VideoEncoder_Vp6() override;
    VideoEncoder_Vp6(const VideoEncoder_Vp6&) = delete;
    VideoEncoder_Vp6& operator=(const VideoEncoder_Vp6&) = delete;

    void SetAllocator(Allocator* allocator) override;
    // The allocator of the coding core's pictures and maps (reported as
    // "VP6"; the heap while none is given), used from the next
    // SetAllocator on. The object's own blocks come from SetAllocator's.
    void SetCoreAllocator(Allocator* allocator) { coreAllocator_ = allocator; }
    void Release() override;
    void Begin() override { frameCounter_ = 0; }
    void End() override {}
    void SetErrorCallback(ErrorCallback callback, void* user) override
    {
        errorCallback_ = callback;
        errorUser_ = user;
    }
    ErrorCallback GetErrorCallback() override { return errorCallback_; }
    void SetDataCallback(VideoDataCallback callback, void* user) override
    {
        dataCallback_ = callback;
        dataUser_ = user;
    }
    VideoDataCallback GetDataCallback() override { return dataCallback_; }
    void SetWidth(std::uint32_t width) override;
    std::uint32_t GetWidth() override { return width_; }
    void SetHeight(std::uint32_t height) override;
    std::uint32_t GetHeight() override { return height_; }
    void SetFrameRate(float rate) override { frameRate_ = rate; }
    float GetFrameRate() override { return frameRate_; }
    // Kept in units of 1024 bit/s, at least 80 of them.
    void SetBitRate(std::uint32_t bitsPerSecond) override { bitRate_ = bitsPerSecond >> 10 < 80 ? 80 : bitsPerSecond >> 10; }
    std::uint32_t GetBitRate() override { return bitRate_ * 1024; }
    void SetQuality(std::uint32_t quality) override { quality_ = static_cast<std::int32_t>(quality); }
    std::uint32_t GetQuality() override { return static_cast<std::uint32_t>(quality_); }
    std::uint32_t GetPlanes() override { return 1; }
    std::uint32_t GetBitCount() override { return 32; }
    std::uint32_t GetSuggestedBufferSize() override { return GetBitCount() / 8 * width_ * height_; }
    std::uint32_t GetHandlerFourCC() override { return fourcc::kVp6Handler; }
    std::uint32_t GetCompressionFourCC() override { return fourcc::kVp6; }
    int Encode(const VideoFrame* frame) override;

    // The parameters the core works with (valid after SetAllocator).
    const EncoderParameters& Parameters() const { return parameters_; }
    // The frame pipeline (null before SetAllocator and after Release).
    const FramePipeline* Pipeline() const { return core_; }

private:
    void ReportError(const char* text);

    Allocator* allocator_ = nullptr;
    Allocator* coreAllocator_ = nullptr;
    Allocator* coreBuiltWith_ = nullptr;  // where core_ and its blocks came from
    VideoDataCallback dataCallback_ = nullptr;
    ErrorCallback errorCallback_ = nullptr;
    void* dataUser_ = nullptr;
    void* errorUser_ = nullptr;
    std::int32_t keyFrameInterval_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    float frameRate_ = 0;
    std::uint32_t bitRate_ = 80;
    std::int32_t quality_ = 0;
    std::uint32_t speed_;
    std::int32_t frameCounter_ = 0;
    std::uint8_t* encodeBuffer_ = nullptr;
    std::uint32_t encodeBufferSize_ = 0;
    FramePipeline* core_ = nullptr;
    Argb32ToYv12* converter_ = nullptr;
    EncoderParameters parameters_{};
    CoreVector<std::uint8_t> frameBytes_;  // from the core allocator, like the core
};

}  // namespace jx::vp6
