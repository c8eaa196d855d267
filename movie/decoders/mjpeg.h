#pragma once
// The motion-JPEG decoder registered under "MJPG": one JPEG image per
// Decode call, from memory, into 32-bit ARGB pixels or planar 4:2:0 with
// video-range samples, handed to a caller's DecodedFrame. What libjpeg
// works with while it decodes comes from the decoder's allocator.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

class VideoDecoder_Mjpeg final : public VideoDecoder {
public:
    // The output formats the creation parameters may name.
    static constexpr std::uint32_t kFormatArgb = 2;
    static constexpr std::uint32_t kFormatPlanar = 3;

    explicit VideoDecoder_Mjpeg(std::uint32_t format) : format_(format) {}
    ~VideoDecoder_Mjpeg() override;

    // Makes the internal buffer for the output format. False (and no
    // buffer) for a format other than ARGB or planar, a planar size that is
    // not even, a zero size, a buffer over 4 GiB, or a failed allocation.
    bool Init(Allocator* allocator, std::uint32_t width, std::uint32_t height) override;
    void Release() override;
    std::uint32_t GetFormat() override { return format_; }
    // False when the image could not be decoded (corrupt or cut off, a size
    // other than the Init size, an image the output format cannot take);
    // the frame is then left untouched. True otherwise, also when getFrame
    // gives no frame.
    bool Decode(const void* data, std::uint32_t size, std::uint32_t timestamp, GetFrameCallback getFrame,
                void* context1, void* context2, void* unused) override;
    std::uint32_t GetTimestamp() override { return timestamp_; }
    bool UsesJobHandle() override { return false; }

    const std::uint8_t* Buffer() const { return buffer_; }

private:
    bool DecodeToBuffer(const void* data, std::uint32_t size);

    Allocator* allocator_ = nullptr;
    std::uint32_t timestamp_ = 0;
    std::uint32_t format_;
    std::uint8_t* buffer_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// Full-range to video-range sample mapping of the planar output.
constexpr std::uint8_t MjpegLumaToVideo(std::uint8_t y) { return static_cast<std::uint8_t>(((y * 220) >> 8) + 16); }
constexpr std::uint8_t MjpegChromaToVideo(std::uint8_t c) { return static_cast<std::uint8_t>(((c * 225) >> 8) + 16); }

extern const CodecRegistration kMjpegDecoderRegistration;

}  // namespace jx
