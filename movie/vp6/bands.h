#pragma once
// The steps of decoding one VP6 frame that band-parallel decoding spreads
// over jobs: the header with its model pass, runs of macroblock rows, and
// the model state an inter frame takes over from the frame before it when
// that frame was decoded in another context. Internal to the VP6 core.
#include <cstddef>
#include <cstdint>

namespace jx {
class Allocator;
}

namespace jx::vp6 {

struct FrameContext;

// Sets up a zeroed context with its scratch blocks, quantiser and
// size-dependent arrays; with `pooled`, no frame buffers (the pictures are
// handed in per frame), every block from `allocator` (the heap when null).
// False when an allocation failed; TearDownContext then frees what was
// made, through the same allocator.
bool SetUpContext(FrameContext& c, Allocator* allocator, int width, int height, bool alphaOnly, bool pooled);
void TearDownContext(FrameContext& c);

// Reads the frame header and runs the model pass; false when the frame
// must be rejected before any macroblock is decoded.
bool StartFrame(FrameContext& c, const std::uint8_t* data, std::size_t size);
// Decodes macroblock rows [first, end) with their border extension; false
// when a reader ran past its partition (nothing more of the frame should
// be decoded then).
bool DecodeRows(FrameContext& c, int first, int end);
// Probability models, scan order and interlacing of the frame decoded in
// `from`, for the next inter frame decoded in `to`.
void TakeOverModels(FrameContext& to, const FrameContext& from);

}  // namespace jx::vp6
