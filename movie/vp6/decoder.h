#pragma once
// The VP6 decoder engine in its simple form: each frame is decoded
// completely on the caller's thread into bordered planar 4:2:0 pictures.
#include <cstddef>
#include <cstdint>

namespace jx {
class Allocator;
}

namespace jx::vp6 {

struct FrameContext;

// Where the last decoded picture lies (the `previous` buffer).
struct PictureDescription {
    int width;
    int height;
    int yStride;
    int uvWidth;
    int uvHeight;
    int uvStride;
    std::uint8_t* y;
    std::uint8_t* u;  // null for an alpha-only decoder
    std::uint8_t* v;
    std::uint8_t* buffer;
};

// Null when an allocation failed (nothing is left allocated then). Width
// and height must be positive multiples of 16 of at most 4080. Every block
// of the decoder, now and when a key frame changes the size, comes from
// `allocator` (the heap when null).
FrameContext* CreateSimple(int width, int height, bool alphaOnly, Allocator* allocator = nullptr);
void DestroySimple(FrameContext* context);
// 0 when the frame was decoded; -1 when it was rejected (cut off, corrupt,
// an inter frame before any key frame, a size that cannot be built). A
// rejected frame leaves the last good picture in place.
int DecodeSimple(FrameContext* context, const std::uint8_t* data, std::size_t size);
PictureDescription Describe(const FrameContext* context);

}  // namespace jx::vp6
