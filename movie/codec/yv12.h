#pragma once
// ARGB32 to planar 4:2:0 conversion with the ITU-R BT.601 video-range
// coefficients, and the row copiers that decoders use to hand planar
// pictures to a caller's DecodedFrame.
#include <cstdint>

#include "movie/codec/codec.h"

namespace jx {

// The "ARGB32ToYV12 image converter". Pixels are 4 bytes in memory order
// blue, green, red, alpha (alpha ignored); the source is read bottom-up.
class Argb32ToYv12 {
public:
    Argb32ToYv12(Allocator* allocator, std::uint32_t width, std::uint32_t height);
    ~Argb32ToYv12();
    Argb32ToYv12(const Argb32ToYv12&) = delete;
    Argb32ToYv12& operator=(const Argb32ToYv12&) = delete;

    // Converts a frame of the converter's size (even width and height).
    void Convert(const VideoFrame* frame);

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint32_t ChromaWidth() const { return chromaWidth_; }
    std::uint32_t ChromaHeight() const { return chromaHeight_; }
    const std::uint8_t* Y() const { return y_; }
    const std::uint8_t* U() const { return u_; }
    const std::uint8_t* V() const { return v_; }
    bool Ok() const { return buffer_ != nullptr; }

    // The shared lookup tables: (coefficient x i + bias) x 32768, truncated.
    enum Table { kYR, kYG, kYB, kUR, kUG, kUB, kVG, kVB };
    static const std::int32_t* LookupTable(Table t);

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t lumaPitch_;
    std::uint32_t chromaWidth_;
    std::uint32_t chromaHeight_;
    std::uint32_t chromaPitch_;
    std::uint8_t* y_ = nullptr;
    std::uint8_t* u_ = nullptr;
    std::uint8_t* v_ = nullptr;
    Allocator* allocator_;
    std::uint8_t* buffer_ = nullptr;
};

// Copies decoded 4:2:0 planes (chroma pitch half the luma pitch) into a
// frame; rows are copied only for pixel formats 3 and 4.
void CopyPlanesToFrame(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t width,
                       std::uint32_t height, std::uint32_t pitch, DecodedFrame* frame);
// Copies a decoded alpha plane into a frame, bottom-up when `flip` is set.
void CopyAlphaToFrame(const std::uint8_t* alpha, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                      DecodedFrame* frame, bool flip);

}  // namespace jx
