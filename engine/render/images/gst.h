#pragma once
// The GST block-palette codec: one palette base byte per block of pixels
// plus one or two selector bits per pixel; the pixel's colour is palette
// entry base + selector, so runs of 2 or 4 palette entries form colour
// ramps shared by many blocks. The encoder clusters blocks by a six-number
// feature, builds a ramp per cluster with a principal-axis split
// quantiser and refines the clusters; the decoder turns block bytes and
// selectors back into palette indices. It is installed as the shape
// library's quantiser (QUANT_install).
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/allocator.h"

namespace GW::Gst {

struct TypeParams {
  int blockWidth, blockHeight, selectorBits, rampSize;
};
// Types 8 to 15; any other type gets 4 x 2 blocks with 2-bit selectors.
TypeParams ParamsOf(int type);
// Whether an image of that size can be coded: whole blocks and whole
// selector bytes. Other sizes are refused by the encoder and decode to
// index 0.
bool SizeFits(int type, int width, int height);
// Bytes of one coded level: block bytes rounded up to 16, then selectors.
std::size_t LevelBytes(int type, int width, int height);

void GstSetAllocator(Allocator::IAllocator* allocator);

// source: 32-bit pixels (bytes B, G, R, A) with their row pitch in bytes.
// paletteCount comes in as the room (256 when 0) and goes out as ramp size
// x clusters. False (nothing written) for a size that does not fit.
bool GstEncodeImage(const std::uint32_t* source, int pitch, int width, int height, int type, std::uint32_t* palette,
                    int* paletteCount, std::uint8_t* level, int quality, bool tileOrder);
// width x height palette indices; a size that does not fit gives all 0.
void GstDecodeIndices(std::uint8_t* indices, const std::uint8_t* level, std::size_t levelSize, int type, int width,
                      int height, bool tileOrder);

// The split quantiser over 3, 4 or 6 byte channels of records: perm is a
// permutation of the record indices (partitioned in place), boxes receives
// each box's first position in perm, its count and its mean. Returns the
// number of boxes made.
struct Box {
  int first = 0, count = 0;
  double mean[6] = {};
  double error = 0;
};
int MedianCut(const std::uint8_t* records, int* perm, int stride, int count, int channels, Box* boxes, int wanted);
inline int MedianCutRgb(const std::uint8_t* r, int* p, int s, int n, Box* b, int w) { return MedianCut(r, p, s, n, 3, b, w); }
inline int MedianCutRgba(const std::uint8_t* r, int* p, int s, int n, Box* b, int w) { return MedianCut(r, p, s, n, 4, b, w); }
inline int MedianCutFeatures(const std::uint8_t* r, int* p, int s, int n, Box* b, int w) {
  return MedianCut(r, p, s, n, 6, b, w);
}

// Installs the codec as the shape library's quantiser.
void GstInstall();

}  // namespace GW::Gst
