#pragma once
// Picture geometry, bordered frame buffers and the size-dependent arrays
// that the VP6 decoder and encoder share.
#include <cstddef>
#include <cstdint>

#include "movie/vp6/tables.h"

namespace jx {
class Allocator;
}

namespace jx::vp6 {

constexpr int kLumaBorder = 48;
constexpr int kChromaBorder = 24;
// Three extra macroblocks around the map on every side, holding Intra.
constexpr int kGridBorder = 3;

struct Geometry {
    int width = 0;   // W, a multiple of 16
    int height = 0;  // H, a multiple of 16
    int yStride = 0;   // W + 96
    int uvStride = 0;  // (W + 96) / 2
    int mbCols = 0;
    int mbRows = 0;
    int gridCols = 0;  // mbCols + 6
    int gridRows = 0;  // mbRows + 6
    std::size_t yPlaneSize = 0;   // (W + 96)(H + 96)
    std::size_t uvPlaneSize = 0;  // uvStride * (H / 2 + 48)
    std::size_t yOrigin = 0;
    std::size_t uOrigin = 0;
    std::size_t vOrigin = 0;
    std::size_t bufferSize = 0;  // all three planes, or the luma plane alone
    int candidate[12] = {};      // grid offsets of the vector candidates
};

void ComputeGeometry(int width, int height, bool alphaOnly, Geometry& g);

// One block's entry in the above and left contexts.
struct BlockContext {
    std::uint8_t nonzero;  // the DC token was not Zero
    std::uint8_t mode;
    std::int16_t ref;  // reference code, kRefNoBlock when empty
    std::int16_t dc;   // DC after prediction
};
// The entry of a block outside the picture or not yet coded.
inline constexpr BlockContext kEmptyContext{0, 255, kRefNoBlock, 0};
// Above-context arrays keep this many unused entries before the first column.
constexpr int kAboveMargin = 4;

struct MotionVector {
    std::int16_t x;
    std::int16_t y;
    bool operator==(const MotionVector&) const = default;
};

// Everything that depends on the picture size: geometry, block contexts,
// the macroblock map and the frame buffers.
struct FrameState {
    Geometry geo;
    // Where every block below comes from: the owning encoder's or
    // decoder's allocator (the heap when null).
    Allocator* allocator = nullptr;
    bool alphaOnly = false;
    // Buffers of a simple decoder are one luma line step larger.
    bool extraLine = false;
    // The pictures come from a pool outside (band-parallel decoding): no
    // buffers of its own, and the size is fixed.
    bool pooledBuffers = false;
    BlockContext* aboveY = nullptr;  // each points past its margin
    BlockContext* aboveU = nullptr;
    BlockContext* aboveV = nullptr;
    MotionVector* vectors = nullptr;  // grid cells
    std::uint8_t* modes = nullptr;
    std::uint8_t* buffers[3] = {};  // owned
    std::uint8_t* current = nullptr;
    std::uint8_t* previous = nullptr;
    std::uint8_t* golden = nullptr;
    std::uint8_t* spare = nullptr;
};

// (Re)builds every size-dependent array and the three frame buffers (none
// with pooled buffers) for a picture of width x height (multiples of 16, at
// most 4080). On failure everything is freed and false returned.
bool SetGeometry(FrameState& s, int width, int height);
void ReleaseGeometry(FrameState& s);

// Grid cell of macroblock (row, col).
inline int GridIndex(const Geometry& g, int row, int col)
{
    return (row + kGridBorder) * g.gridCols + col + kGridBorder;
}

// Sets every map cell (border included) to Intra with a zero vector.
void ResetMacroblockMap(FrameState& s);

// Replicates the picture edge into the borders after macroblock row `row`.
void ExtendRow(const Geometry& g, std::uint8_t* buffer, int row, bool alphaOnly);
void ExtendFrame(const Geometry& g, std::uint8_t* buffer, bool alphaOnly);

// After a decoded frame: the buffer just decoded becomes the previous
// picture (and the golden one when refreshed) without copying.
void RotateBuffers(FrameState& s, bool refreshGolden);

}  // namespace jx::vp6
