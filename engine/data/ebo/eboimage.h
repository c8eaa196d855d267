#pragma once
// The file layout of data images: header, block, entry, export and import
// offsets, and the little-endian field reads and writes used on them.
#include <cstdint>
#include <cstring>

namespace ebo {

constexpr uint32_t kMagic = 0x004F4245;  // "EBO\0"
constexpr uint32_t kVersion = 17;
constexpr uint32_t kImageAlignment = 128;
constexpr uint32_t kHeaderSize = 0x48;

enum Header : uint32_t {
  kHdrMagic = 0x00,
  kHdrVersion = 0x04,
  kHdrSize = 0x08,
  kHdrSwapRequest = 0x0C,
  kHdrSwapPending = 0x0E,
  kHdrFirstBlock = 0x10,
  kHdrTypeNames = 0x14,
  kHdrImports = 0x18,
  kHdrExports = 0x1C,
  kHdrStrings = 0x20,
  kHdrTypeNameCount = 0x26,
  kHdrImportCount = 0x28,
  kHdrExportCount = 0x2A,
  kHdrStringsInside = 0x2C,
  kHdrManager = 0x30,
  kHdrNext = 0x34,
  kHdrPrev = 0x38,
  kHdrSecondary = 0x44,
};

enum Block : uint32_t { kBlkFlags = 0x00, kBlkEntryCount = 0x02, kBlkEntries = 0x04, kBlkNext = 0x10, kBlkSize = 0x14 };
enum Entry : uint32_t { kEntFlags = 0x00, kEntType = 0x02, kEntCount = 0x04, kEntStride = 0x08, kEntRecords = 0x0C };
constexpr uint32_t kEntrySize = 16;
enum Export : uint32_t { kExpName = 0x00, kExpNamespace = 0x04, kExpData = 0x08 };
constexpr uint32_t kExportSize = 12;
enum Import : uint32_t {
  kImpPrev = 0x00,
  kImpNext = 0x04,
  kImpName = 0x08,
  kImpNamespace = 0x0C,
  kImpPatches = 0x10,
  kImpPatchCount = 0x14,
};
constexpr uint32_t kImportSize = 24;

// Images are little-endian, as is every host this builds for.
inline uint32_t Rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint16_t Rd16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// Offsets counted from an entry's own start may point back (records before
// the export and import tables): they are 32-bit two's complement, which
// is how a 32-bit address sum reads them.
inline int32_t Rel(const uint8_t* p) { return static_cast<int32_t>(Rd32(p)); }
// Images are below 2 GiB, so such an offset reaches every byte.
constexpr uint32_t kMaxImageSize = 0x7FFFFFFF;
inline void Wr32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void Wr16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Each patch word of a registered, checked import entry.
template <typename Fn>
void ForEachPatch(uint8_t* imp, Fn fn) {
  uint8_t* list = imp + Rel(imp + kImpPatches);
  for (uint32_t i = 0, n = Rd32(imp + kImpPatchCount); i < n; i++) fn(imp + Rel(list + 4 * i));
}

}  // namespace ebo
