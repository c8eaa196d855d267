#include "movie/codec/yv12.h"

#include <cstring>
#include <mutex>

#include "movie/codec/allocator.h"

namespace jx {

namespace {

struct Tables {
    std::int32_t t[8][256];
};

Tables MakeTables()
{
    static constexpr double kCoefficient[8] = {0.257, 0.504, 0.098, -0.148, -0.291, 0.439, -0.368, -0.071};
    static constexpr double kBias[8] = {16.5, 0, 0, 128.5, 0, 0, 128.5, 0};
    Tables tables{};
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 256; ++i)
            tables.t[k][i] = static_cast<std::int32_t>((kCoefficient[k] * i + kBias[k]) * 32768.0);
    return tables;
}

const Tables& SharedTables()
{
    static const Tables tables = MakeTables();
    return tables;
}

}  // namespace

const std::int32_t* Argb32ToYv12::LookupTable(Table t) { return SharedTables().t[t]; }

Argb32ToYv12::Argb32ToYv12(Allocator* allocator, std::uint32_t width, std::uint32_t height)
    : width_(width),
      height_(height),
      lumaPitch_(width),
      chromaWidth_(width / 2),
      chromaHeight_(height / 2),
      chromaPitch_(width / 2),
      allocator_(allocator)
{
    SharedTables();
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * height * 3 / 2;
    if (allocator_ && bytes <= 0xFFFFFFFFu)
        buffer_ = static_cast<std::uint8_t*>(
            allocator_->Alloc(static_cast<std::uint32_t>(bytes), "ARGB32->YUV conversion buffer.", 1));
    if (buffer_) {
        y_ = buffer_;
        u_ = buffer_ + static_cast<std::size_t>(width) * height;
        v_ = u_ + static_cast<std::size_t>(chromaWidth_) * chromaHeight_;
    }
}

Argb32ToYv12::~Argb32ToYv12()
{
    if (buffer_)
        allocator_->Free(buffer_, 0);
}

void Argb32ToYv12::Convert(const VideoFrame* frame)
{
    if (!buffer_ || !frame || !frame->pixels)
        return;
    const Tables& tables = SharedTables();
    const std::int32_t* yr = tables.t[kYR];
    const std::int32_t* yg = tables.t[kYG];
    const std::int32_t* yb = tables.t[kYB];
    const std::int32_t* ur = tables.t[kUR];
    const std::int32_t* ug = tables.t[kUG];
    const std::int32_t* ub = tables.t[kUB];
    const std::int32_t* vg = tables.t[kVG];
    const std::int32_t* vb = tables.t[kVB];
    const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels);
    // Pairs of rows; an odd last row or column has no chroma partner and is
    // left out of the chroma planes.
    for (std::uint32_t k = 0; k < chromaHeight_; ++k) {
        const std::uint8_t* src0 = pixels + static_cast<std::size_t>(height_ - 1 - 2 * k) * frame->pitch;
        const std::uint8_t* src1 = pixels + static_cast<std::size_t>(height_ - 2 - 2 * k) * frame->pitch;
        std::uint8_t* dst0 = y_ + static_cast<std::size_t>(2 * k) * lumaPitch_;
        std::uint8_t* dst1 = dst0 + lumaPitch_;
        std::uint8_t* cb = u_ + static_cast<std::size_t>(k) * chromaPitch_;
        std::uint8_t* cr = v_ + static_cast<std::size_t>(k) * chromaPitch_;
        for (std::uint32_t x = 0; x < 2 * chromaWidth_; x += 2) {
            const std::uint8_t* p00 = src0 + 4 * x;
            const std::uint8_t* p01 = p00 + 4;
            const std::uint8_t* p10 = src1 + 4 * x;
            const std::uint8_t* p11 = p10 + 4;
            dst0[x] = static_cast<std::uint8_t>((yr[p00[2]] + yg[p00[1]] + yb[p00[0]]) >> 15);
            dst0[x + 1] = static_cast<std::uint8_t>((yr[p01[2]] + yg[p01[1]] + yb[p01[0]]) >> 15);
            dst1[x] = static_cast<std::uint8_t>((yr[p10[2]] + yg[p10[1]] + yb[p10[0]]) >> 15);
            dst1[x + 1] = static_cast<std::uint8_t>((yr[p11[2]] + yg[p11[1]] + yb[p11[0]]) >> 15);
            const int r = (p00[2] + p01[2] + p10[2] + p11[2] + 2) / 4;
            const int g = (p00[1] + p01[1] + p10[1] + p11[1] + 2) / 4;
            const int b = (p00[0] + p01[0] + p10[0] + p11[0] + 2) / 4;
            // The red term of Cr has the same coefficient as the blue term of Cb.
            cb[x / 2] = static_cast<std::uint8_t>((ur[r] + ug[g] + ub[b]) >> 15);
            cr[x / 2] = static_cast<std::uint8_t>((ub[r] + vg[g] + vb[b]) >> 15);
        }
    }
}

void CopyPlanesToFrame(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t width,
                       std::uint32_t height, std::uint32_t pitch, DecodedFrame* frame)
{
    if (!frame)
        return;
    std::uint8_t* dstU;
    std::uint8_t* dstV;
    std::uint32_t chromaPitch;
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
    if (frame->layout == 1) {
        dstU = frame->planes[0] + lumaBytes;
        dstV = frame->planes[0] + lumaBytes * 5 / 4;
        chromaPitch = frame->pitches[0] / 2;
        frame->planeSizes[0] = static_cast<std::uint32_t>(lumaBytes * 3 / 2);
    } else {
        dstU = frame->planes[1];
        dstV = frame->planes[2];
        chromaPitch = 0;
        frame->planeSizes[0] = static_cast<std::uint32_t>(lumaBytes);
        frame->planeSizes[1] = frame->planeSizes[2] = static_cast<std::uint32_t>(lumaBytes / 4);
    }
    frame->width = width;
    frame->height = height;
    if (frame->pixelFormat != 3 && frame->pixelFormat != 4)
        return;
    for (std::uint32_t j = 0; j < height; ++j)
        std::memcpy(frame->planes[0] + static_cast<std::size_t>(j) * frame->pitches[0], y + static_cast<std::size_t>(j) * pitch,
                    width);
    const std::uint32_t pitchU = frame->layout == 1 ? chromaPitch : frame->pitches[1];
    const std::uint32_t pitchV = frame->layout == 1 ? chromaPitch : frame->pitches[2];
    for (std::uint32_t j = 0; j < height / 2; ++j) {
        std::memcpy(dstU + static_cast<std::size_t>(j) * pitchU, u + static_cast<std::size_t>(j) * (pitch / 2), width / 2);
        std::memcpy(dstV + static_cast<std::size_t>(j) * pitchV, v + static_cast<std::size_t>(j) * (pitch / 2), width / 2);
    }
}

void CopyAlphaToFrame(const std::uint8_t* alpha, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                      DecodedFrame* frame, bool flip)
{
    if (!frame)
        return;
    const std::size_t bytes = static_cast<std::size_t>(width) * height;
    std::uint8_t* dst;
    if (frame->layout == 1) {
        dst = frame->planes[0] + bytes * 3 / 2;
        frame->planeSizes[0] += static_cast<std::uint32_t>(bytes);
    } else {
        dst = frame->alpha;
        frame->alphaSize = static_cast<std::uint32_t>(bytes);
    }
    if (frame->pixelFormat != 3 && frame->pixelFormat != 4)
        return;
    for (std::uint32_t i = 0; i < height; ++i) {
        const std::uint32_t row = flip ? height - 1 - i : i;
        std::memcpy(dst + static_cast<std::size_t>(row) * frame->alphaPitch, alpha + static_cast<std::size_t>(i) * pitch, width);
    }
}

}  // namespace jx
