#pragma once
// The layer-3 standards' fixed tables, shared by the frame decoder and its
// tests.
#include <cstdint>

namespace jx::layer3 {

// A Huffman table of the big-values or count-1 region: code word and length
// per entry, entries in row order of a size x size grid (x major).
struct CodeTable {
    const std::uint16_t* codes;
    const std::uint8_t* lengths;
    std::uint32_t entries;
    std::uint32_t size;
};

// Tables 0..15 (0, 4 and 14 have no codes); 16..23 use kCode16 and 24..31
// kCode24, with kLinbits extra bits for values of 15.
extern const CodeTable kBigValueCodes[16];
extern const CodeTable kCode16;
extern const CodeTable kCode24;
extern const CodeTable kCount1Codes[2];
extern const std::uint8_t kLinbits[32];

// Scale-factor band edges in lines (long) and in lines per window (short),
// by rate: 44.1, 48, 32 kHz; 22.05, 24, 16 kHz; 11.025, 12, 8 kHz.
extern const std::uint16_t kLongBands[9][23];
extern const std::uint16_t kShortBands[9][14];
extern const std::uint8_t kPreEmphasis[22];
// MPEG-1: scalefac_compress to the two scale-factor lengths.
extern const std::uint8_t kScaleLengths[16][2];
// MPEG-2: bands per scale-factor group, by layout row, block kind (long,
// short, mixed) and group.
extern const std::uint8_t kLsfBandCounts[6][3][4];
// The synthesis window's first 257 values in units of 2^-16.
extern const std::int32_t kWindowHalf[257];

}  // namespace jx::layer3
