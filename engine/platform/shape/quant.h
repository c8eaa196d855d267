#pragma once
// The colour quantiser's seam: the quantiser itself belongs to the renderer's
// GST codec, which installs its two entries here. Until it does, GST
// conversions print and give null.
#include <cstdint>

#include "engine/platform/util/allocator.h"

struct QUANT_Image {
  const std::uint32_t* pixels;
  int rowBytes, width, height, bits, reserved;
};

struct QUANT_Entries {
  // Reduces the image to at most colours palette entries and the GST index
  // data of mode (8 to 15); false on failure.
  bool (*quantise)(const QUANT_Image& image, int mode, std::uint32_t* palette, int colours, std::uint8_t* data);
  // Expands GST data into one palette index byte per pixel.
  void (*expand)(std::uint8_t* out, const std::uint8_t* data, int mode, int width, int height, bool swizzled);
  void (*setallocator)(GW::Allocator::IAllocator* allocator);
};

// Installs the quantiser (null entries: none).
void QUANT_install(const QUANT_Entries* entries);
const QUANT_Entries* QUANT_installed();

// Bit offset of pixel (x, y) in the swizzled 2-bit extra-bit plane of a GST
// level of that width.
std::uint32_t QUANT_bitoffset2(int x, int y, int width);
// Writes a level's 2-bit values (four to a byte, row order) into the swizzled
// plane at dst; false (nothing written) for a level whose offsets would leave
// the plane: widths not a multiple of 32, heights not a multiple of 8.
bool QUANT_put2bitswizzled(const std::uint8_t* src, std::uint8_t* dst, int width, int height);

namespace VellShape {
// The allocator handed to the quantiser: the C heap with a reference count.
class GstAllocator : public GW::Allocator::IAllocator {
 public:
  void* Alloc(std::size_t size, const GW::Allocator::Attribute* attributes) override;
  void Free(void* block) override;
  int AddRef() override { return refs_++; }
  int Release() override { return refs_--; }
  static GstAllocator& Instance();
  int Count() const { return refs_; }

 private:
  int refs_ = 0;
};
}  // namespace VellShape
