#include "movie/decoders/layer3.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <vector>

#include "movie/decoders/layer3_tables.h"

namespace jx::layer3 {

namespace {

std::atomic<bool> g_layer3PlainPaths {false};

}  // namespace

void SetPlainPaths(bool plain) { g_layer3PlainPaths.store(plain, std::memory_order_relaxed); }
bool PlainPaths() { return g_layer3PlainPaths.load(std::memory_order_relaxed); }

namespace {

// ---------------------------------------------------------------- Huffman

// A two-level lookup built from a code table: the first 8 bits index the
// root; codes longer than that continue in a sub-table indexed by the bits
// after them.
struct Entry {
    std::uint16_t value = 0;  // x << 4 | y (big values) or the count-1 index
    std::uint8_t length = 0;  // bits the code takes in this level; 0 for a sub-table
    std::uint8_t subBits = 0;
    std::uint16_t subOffset = 0;
};

constexpr std::uint32_t kRootBits = 8;

struct Lookup {
    std::vector<Entry> entries;  // root first, then the sub-tables
    bool Empty() const { return entries.empty(); }
};

Lookup BuildLookup(const CodeTable& table)
{
    Lookup l;
    if (!table.codes)
        return l;
    l.entries.resize(1u << kRootBits);
    // Longest code below each root prefix.
    std::array<std::uint32_t, 1u << kRootBits> longest{};
    for (std::uint32_t i = 0; i < table.entries; ++i) {
        const std::uint32_t len = table.lengths[i];
        if (len > kRootBits) {
            const std::uint32_t prefix = table.codes[i] >> (len - kRootBits);
            longest[prefix] = std::max(longest[prefix], len - kRootBits);
        }
    }
    for (std::uint32_t p = 0; p < (1u << kRootBits); ++p)
        if (longest[p]) {
            Entry& e = l.entries[p];
            e.subBits = static_cast<std::uint8_t>(longest[p]);
            e.subOffset = static_cast<std::uint16_t>(l.entries.size());
            l.entries.resize(l.entries.size() + (std::size_t{1} << longest[p]));
        }
    for (std::uint32_t i = 0; i < table.entries; ++i) {
        const std::uint32_t len = table.lengths[i];
        const std::uint32_t code = table.codes[i];
        const auto value = static_cast<std::uint16_t>((i / table.size) << 4 | (i % table.size));
        if (len <= kRootBits) {
            const std::uint32_t first = code << (kRootBits - len);
            for (std::uint32_t k = 0; k < (1u << (kRootBits - len)); ++k) {
                Entry& e = l.entries[first + k];
                e.value = value;
                e.length = static_cast<std::uint8_t>(len);
            }
        } else {
            const Entry& root = l.entries[code >> (len - kRootBits)];
            const std::uint32_t rest = len - kRootBits;
            const std::uint32_t tail = code & ((1u << rest) - 1);
            const std::uint32_t first = tail << (root.subBits - rest);
            for (std::uint32_t k = 0; k < (1u << (root.subBits - rest)); ++k) {
                Entry& e = l.entries[root.subOffset + first + k];
                e.value = value;
                e.length = static_cast<std::uint8_t>(rest);
            }
        }
    }
    return l;
}

struct Lookups {
    Lookup big[32];
    Lookup count1[2];
};

const Lookups& GetLookups()
{
    static const Lookups lookups = [] {
        Lookups l;
        for (std::uint32_t t = 0; t < 16; ++t)
            l.big[t] = BuildLookup(kBigValueCodes[t]);
        const Lookup l16 = BuildLookup(kCode16), l24 = BuildLookup(kCode24);
        for (std::uint32_t t = 16; t < 24; ++t)
            l.big[t] = l16;
        for (std::uint32_t t = 24; t < 32; ++t)
            l.big[t] = l24;
        // Count-1 table A is a Huffman code over the 4-bit index; in the
        // table's row order, the index is the entry number.
        CodeTable a = kCount1Codes[0];
        a.size = 16;
        l.count1[0] = BuildLookup(a);
        CodeTable b = kCount1Codes[1];
        b.size = 16;
        l.count1[1] = BuildLookup(b);
        return l;
    }();
    return lookups;
}

// Wide: the bit reader's fast twins (the plain path reads byte by byte).
template <bool Wide>
std::uint32_t PeekBits(const BitReader& bits, std::uint32_t n)
{
    return Wide ? bits.PeekWide(n) : bits.Peek(n);
}
template <bool Wide>
std::uint32_t ReadBits(BitReader& bits, std::uint32_t n)
{
    return Wide ? bits.ReadWide(n) : bits.Read(n);
}

template <bool Wide>
std::uint32_t Decode(BitReader& bits, const Lookup& lookup)
{
    const Entry& root = lookup.entries[PeekBits<Wide>(bits, kRootBits)];
    if (!root.subBits) {
        bits.Skip(root.length);
        return root.value;
    }
    bits.Skip(kRootBits);
    const Entry& e = lookup.entries[root.subOffset + PeekBits<Wide>(bits, root.subBits)];
    bits.Skip(e.length);
    return e.value;
}

// Decode's twin on a left-aligned bit window: the code's entry, with the
// bits it takes in `used`.
const Entry& DecodeWindow(std::uint64_t window, const Lookup& lookup, std::uint32_t& used)
{
    const Entry& root = lookup.entries[window >> (64 - kRootBits)];
    if (!root.subBits) {
        used = root.length;
        return root;
    }
    const Entry& e = lookup.entries[root.subOffset + ((window << kRootBits) >> (64 - root.subBits))];
    used = kRootBits + e.length;
    return e;
}

// |v|^(4/3) for every value big-values and linbits can give.
const std::array<float, 8207>& Power43()
{
    static const auto table = [] {
        std::array<float, 8207> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(std::pow(static_cast<double>(i), 4.0 / 3.0));
        return t;
    }();
    return table;
}

// 2^(q / 4) for the quarter steps requantisation meets, as the plain path
// computes them; others are computed on the spot.
constexpr std::int32_t kFirstQuarter = -512, kQuarterSteps = 640;
const std::array<float, kQuarterSteps>& QuarterPowers()
{
    static const auto table = [] {
        std::array<float, kQuarterSteps> t{};
        for (std::int32_t i = 0; i < kQuarterSteps; ++i)
            t[i] = static_cast<float>(std::exp2((kFirstQuarter + i) * 0.25));
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- Huffman values

// The Huffman values of a granule's channel from `bits` up to `end`: the big
// values by region, then count-1 quadruples; the values past the returned
// count stay as they are (zero).
template <bool Wide>
std::uint32_t ReadHuffmanValues(BitReader& bits, std::size_t end, const Header& header, const ChannelSide& side,
                                std::int32_t* values)
{
    const Lookups& lookups = GetLookups();
    const std::uint16_t* longBands = kLongBands[header.bandTable];
    const std::uint16_t* shortBands = kShortBands[header.bandTable];
    const std::uint32_t bigEnd = side.bigValues * 2;
    std::uint32_t region1, region2;
    if (side.windowSwitching) {
        // Pure short blocks count region 0 in band-windows, three per short
        // band; the rest of the granule is region 1.
        region1 = (side.blockType == 2 && !side.mixed) ? shortBands[(side.region0Count + 1) / 3] * 3u
                                                         : longBands[side.region0Count + 1];
        region2 = kGranuleLines;
    } else {
        region1 = longBands[std::min<std::uint32_t>(side.region0Count + 1, 22)];
        region2 = longBands[std::min<std::uint32_t>(side.region0Count + side.region1Count + 2, 22)];
    }
    std::uint32_t i = 0;
    for (; i < bigEnd; i += 2) {
        const std::uint32_t table = side.tables[i < region1 ? 0 : (i < region2 ? 1 : 2)];
        const Lookup& lookup = lookups.big[table];
        if (lookup.Empty()) {
            // Table 0, and the reserved tables 4 and 14, give zeros.
            values[i] = values[i + 1] = 0;
            continue;
        }
        std::int32_t x, y;
        const std::uint32_t linbits = kLinbits[table];
        if constexpr (Wide) {
            // The pair's code, linbits and signs (19 + 2 x 14 bits at most)
            // from one window, read in the plain path's order.
            const std::uint64_t w = bits.PeekWindow();
            std::uint32_t used = 0;
            const Entry* e = &DecodeWindow(w, lookup, used);
            auto take = [&](std::uint32_t n) {
                const auto v = static_cast<std::uint32_t>((w << used) >> (64 - n));
                used += n;
                return v;
            };
            x = static_cast<std::int32_t>(e->value >> 4), y = static_cast<std::int32_t>(e->value & 15);
            if (x == 15 && linbits)
                x += static_cast<std::int32_t>(take(linbits));
            if (x && take(1))
                x = -x;
            if (y == 15 && linbits)
                y += static_cast<std::int32_t>(take(linbits));
            if (y && take(1))
                y = -y;
            bits.Skip(used);
        } else {
            const std::uint32_t xy = Decode<Wide>(bits, lookup);
            x = static_cast<std::int32_t>(xy >> 4), y = static_cast<std::int32_t>(xy & 15);
            if (x == 15 && linbits)
                x += static_cast<std::int32_t>(ReadBits<Wide>(bits, linbits));
            if (x && ReadBits<Wide>(bits, 1))
                x = -x;
            if (y == 15 && linbits)
                y += static_cast<std::int32_t>(ReadBits<Wide>(bits, linbits));
            if (y && ReadBits<Wide>(bits, 1))
                y = -y;
        }
        if (bits.Position() > end) {
            // Past part2_3_length: the read stops there.
            bits.Seek(end);
            break;
        }
        values[i] = x;
        values[i + 1] = y;
    }
    if (i >= bigEnd) {
        const Lookup& quad = lookups.count1[side.count1Table];
        while (i + 4 <= kGranuleLines && bits.Position() < end) {
            std::int32_t q[4];
            if constexpr (Wide) {
                // The quadruple's code and signs from one window.
                const std::uint64_t w = bits.PeekWindow();
                std::uint32_t used = 0;
                const Entry* e = &DecodeWindow(w, quad, used);
                for (std::uint32_t k = 0; k < 4; ++k) {
                    q[k] = static_cast<std::int32_t>(e->value >> (3 - k) & 1);
                    if (q[k] && ((w << used++) >> 63))
                        q[k] = -q[k];
                }
                bits.Skip(used);
            } else {
                const std::uint32_t v = Decode<Wide>(bits, quad);
                for (std::uint32_t k = 0; k < 4; ++k) {
                    q[k] = static_cast<std::int32_t>(v >> (3 - k) & 1);
                    if (q[k] && ReadBits<Wide>(bits, 1))
                        q[k] = -q[k];
                }
            }
            // A quadruple that runs past part2_3_length is dropped.
            if (bits.Position() > end)
                break;
            for (std::uint32_t k = 0; k < 4; ++k)
                values[i + k] = q[k];
            i += 4;
        }
    }
    return std::min(i, kGranuleLines);
}

// ---------------------------------------------------------------- scale factors

bool IsShort(const ChannelSide& side) { return side.windowSwitching && side.blockType == 2; }

void ReadMpeg1ScaleFactors(BitReader& bits, const ChannelSide& side, std::uint32_t scfsi, std::uint32_t granule,
                           ScaleFactors& sf)
{
    const std::uint32_t slen1 = kScaleLengths[side.scalefacCompress][0];
    const std::uint32_t slen2 = kScaleLengths[side.scalefacCompress][1];
    if (IsShort(side)) {
        std::uint32_t first = 0;
        if (side.mixed) {
            for (std::uint32_t b = 0; b < 8; ++b)
                sf.longBands[b] = static_cast<std::uint8_t>(bits.Read(slen1));
            first = 3;
        }
        for (std::uint32_t b = first; b < 12; ++b)
            for (std::uint32_t w = 0; w < 3; ++w)
                sf.shortBands[b][w] = static_cast<std::uint8_t>(bits.Read(b < 6 ? slen1 : slen2));
        for (std::uint32_t w = 0; w < 3; ++w)
            sf.shortBands[12][w] = 0;
        return;
    }
    static constexpr std::uint32_t kGroups[5] = {0, 6, 11, 16, 21};
    for (std::uint32_t g = 0; g < 4; ++g) {
        // A second granule takes over the first's factors of a group whose
        // selection bit is set.
        if (granule == 1 && (scfsi >> (3 - g) & 1))
            continue;
        for (std::uint32_t b = kGroups[g]; b < kGroups[g + 1]; ++b)
            sf.longBands[b] = static_cast<std::uint8_t>(bits.Read(g < 2 ? slen1 : slen2));
    }
    sf.longBands[21] = 0;
}

void ReadLsfScaleFactors(BitReader& bits, const ChannelSide& side, bool intensityChannel, ScaleFactors& sf)
{
    std::uint32_t slen[4] = {};
    std::uint32_t row = 0;
    std::uint32_t c = side.scalefacCompress;
    if (!intensityChannel) {
        if (c < 400) {
            slen[0] = (c >> 4) / 5, slen[1] = (c >> 4) % 5, slen[2] = (c & 15) >> 2, slen[3] = c & 3;
            row = 0;
        } else if (c < 500) {
            c -= 400;
            slen[0] = (c >> 2) / 5, slen[1] = (c >> 2) % 5, slen[2] = c & 3;
            row = 1;
        } else {
            c -= 500;
            slen[0] = c / 3, slen[1] = c % 3;
            row = 2;
        }
    } else {
        c >>= 1;
        if (c < 180) {
            slen[0] = c / 36, slen[1] = (c % 36) / 6, slen[2] = c % 6;
            row = 3;
        } else if (c < 244) {
            c -= 180;
            slen[0] = (c & 63) >> 4, slen[1] = (c & 15) >> 2, slen[2] = c & 3;
            row = 4;
        } else {
            c -= 244;
            slen[0] = c / 3, slen[1] = c % 3;
            row = 5;
        }
    }
    const std::uint32_t kind = IsShort(side) ? (side.mixed ? 2 : 1) : 0;
    const std::uint8_t* counts = kLsfBandCounts[row][kind];
    // Scale factors in transmission order: long bands, then short bands with
    // their three windows.
    std::uint32_t longBand = 0, shortBand = kind == 2 ? 3 : 0, window = 0;
    const std::uint32_t longCount = kind == 0 ? 22 : (kind == 2 ? counts[0] : 0);
    for (std::uint32_t g = 0; g < 4; ++g) {
        const std::uint32_t illegal = (1u << slen[g]) - 1;
        for (std::uint32_t i = 0; i < counts[g]; ++i) {
            const auto v = static_cast<std::uint8_t>(bits.Read(slen[g]));
            if (longBand < longCount) {
                if (longBand < 22) {
                    sf.longBands[longBand] = v;
                    sf.longIllegal[longBand] = static_cast<std::uint8_t>(illegal);
                }
                ++longBand;
            } else if (shortBand < 13) {
                sf.shortBands[shortBand][window] = v;
                sf.shortIllegal[shortBand] = static_cast<std::uint8_t>(illegal);
                if (++window == 3) {
                    window = 0;
                    ++shortBand;
                }
            }
        }
    }
    // Bands not transmitted have factor 0; for intensity stereo they take
    // over the marker of the last transmitted band.
    const std::uint8_t lastLong = longBand ? sf.longIllegal[std::min<std::uint32_t>(longBand, 22) - 1] : 0;
    for (std::uint32_t b = longBand; b < 22 && kind == 0; ++b) {
        sf.longBands[b] = 0;
        sf.longIllegal[b] = lastLong;
    }
    if (kind != 0) {
        const std::uint8_t lastShort = shortBand ? sf.shortIllegal[shortBand - 1] : 0;
        for (std::uint32_t b = shortBand; b < 13; ++b) {
            sf.shortBands[b][0] = sf.shortBands[b][1] = sf.shortBands[b][2] = 0;
            sf.shortIllegal[b] = lastShort;
        }
    }
}

}  // namespace

std::uint32_t MixedLongLines(const Header& header) { return kShortBands[header.bandTable][3] * 3u; }

Header ParseHeader(std::uint8_t byte)
{
    Header h;
    h.version = byte >> 6;
    h.rateIndex = (byte >> 4) & 3;
    h.mode = (byte >> 2) & 3;
    h.modeExtension = byte & 3;
    h.lowSampling = h.version != 3;
    h.channels = h.mode == 3 ? 1 : 2;
    const std::uint32_t row = h.version == 3 ? 0 : (h.version == 2 ? 3 : 6);
    h.bandTable = h.rateIndex < 3 ? row + h.rateIndex : row;
    return h;
}

std::int32_t ParseStandardHeader(const std::uint8_t* bytes, StandardHeader& out)
{
    // kbit/s by bitrate index: MPEG-1 layers I, II, III, then MPEG-2 and
    // 2.5 layer I and layers II and III.
    static const std::uint16_t kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    static const std::uint32_t kRates[3] = {44100, 48000, 32000};
    const std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    if ((word >> 21) != 0x7FF)
        return -1;
    StandardHeader h;
    h.version = (word >> 19) & 3;
    h.layer = 4 - ((word >> 17) & 3);
    h.protection = ((word >> 16) & 1) == 0;
    h.bitrateIndex = (word >> 12) & 15;
    h.rateIndex = (word >> 10) & 3;
    h.padding = (word >> 9) & 1;
    h.privateBit = (word >> 8) & 1;
    h.mode = (word >> 6) & 3;
    h.modeExtension = (word >> 4) & 3;
    h.copyright = ((word >> 3) & 1) != 0;
    h.original = ((word >> 2) & 1) != 0;
    h.emphasis = word & 3;
    // Index 15 and the reserved codes would read past the tables or divide
    // by a zero rate.
    if (h.bitrateIndex == 0 || h.bitrateIndex == 15 || h.version == 1 || h.layer == 4 || h.rateIndex == 3)
        return -1;
    const bool mpeg1 = h.version == 3;
    h.bitrate = kBitrates[mpeg1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4)][h.bitrateIndex];
    h.rate = kRates[h.rateIndex] >> (mpeg1 ? 0 : (h.version == 2 ? 1 : 2));
    h.channels = h.mode == 3 ? 1 : 2;
    std::uint32_t length;
    if (h.layer == 1)
        length = (12000 * h.bitrate / h.rate + h.padding) * 4;
    else
        length = (h.layer == 3 && !mpeg1 ? 72000 : 144000) * h.bitrate / h.rate + h.padding;
    h.frameBytes = length - 4;
    out = h;
    return static_cast<std::int32_t>(h.frameBytes);
}

std::uint32_t StandardOutputBytes(const StandardHeader& header)
{
    if (header.layer == 1)
        return 768 * header.channels;
    return (header.layer == 3 && header.version != 3 ? 1152 : 2304) * header.channels;
}

void ReadSideInfo(BitReader& bits, const Header& header, std::uint32_t channels, SideInfo& side)
{
    side.granule = bits.Read(1);
    side.scfsi[0] = side.scfsi[1] = 0;
    if (!header.lowSampling && side.granule == 1)
        for (std::uint32_t c = 0; c < channels; ++c)
            side.scfsi[c] = bits.Read(4);
    for (std::uint32_t c = 0; c < channels; ++c) {
        ChannelSide& s = side.channel[c];
        s = ChannelSide{};
        s.part23Length = bits.Read(12);
        s.bigValues = std::min<std::uint32_t>(bits.Read(9), kGranuleLines / 2);
        s.globalGain = bits.Read(8);
        s.scalefacCompress = bits.Read(header.lowSampling ? 9 : 4);
        s.windowSwitching = bits.Read(1) != 0;
        if (s.windowSwitching) {
            s.blockType = bits.Read(2);
            s.mixed = bits.Read(1) != 0;
            s.tables[0] = bits.Read(5);
            s.tables[1] = bits.Read(5);
            for (std::uint32_t w = 0; w < 3; ++w)
                s.subblockGain[w] = bits.Read(3);
            // Implicit region counts: 8 and 12 for pure short blocks, 7 and 13
            // otherwise (region 1 then reaches the granule's end).
            s.region0Count = (s.blockType == 2 && !s.mixed) ? 8 : 7;
            s.region1Count = 20 - s.region0Count;
        } else {
            for (std::uint32_t r = 0; r < 3; ++r)
                s.tables[r] = bits.Read(5);
            s.region0Count = bits.Read(4);
            s.region1Count = bits.Read(3);
        }
        if (!header.lowSampling)
            s.preflag = bits.Read(1) != 0;
        s.scalefacScale = bits.Read(1) != 0;
        s.count1Table = bits.Read(1);
    }
}

std::uint32_t DecodeSpectrum(BitReader& bits, std::size_t end, const Header& header, const ChannelSide& side,
                             std::uint32_t scfsi, std::uint32_t granule, bool intensityChannel, ScaleFactors& sf,
                             float* lines)
{
    // Scale factors; a read that would pass the channel's end stops there.
    if (header.lowSampling)
        ReadLsfScaleFactors(bits, side, intensityChannel, sf);
    else
        ReadMpeg1ScaleFactors(bits, side, scfsi, granule, sf);
    // MPEG-2 has no preflag bit: pre-emphasis comes with the layout of
    // scalefac_compress 500 and above.
    const bool preflag = header.lowSampling ? (!intensityChannel && side.scalefacCompress >= 500) : side.preflag;
    if (bits.Position() > end)
        bits.Seek(end);

    // Huffman values into integers.
    std::int32_t values[kGranuleLines + 4] = {};
    const bool plain = PlainPaths();
    const std::uint32_t decoded = plain ? ReadHuffmanValues<false>(bits, end, header, side, values)
                                        : ReadHuffmanValues<true>(bits, end, header, side, values);
    bits.Seek(end);
    const std::uint16_t* longBands = kLongBands[header.bandTable];
    const std::uint16_t* shortBands = kShortBands[header.bandTable];

    // Requantisation: sign(v) |v|^(4/3) 2^((global_gain - 210) / 4) times the
    // band's scale factor and subblock gain.
    const auto& pow43 = Power43();
    const std::int32_t multiplier = side.scalefacScale ? 4 : 2;
    const std::int32_t gain = static_cast<std::int32_t>(side.globalGain) - 210;
    const auto& quarterPowers = QuarterPowers();
    auto requantise = [&](std::uint32_t from, std::uint32_t to, std::int32_t quarters) {
        if (plain) {
            const float scale = static_cast<float>(std::exp2(quarters * 0.25));
            for (std::uint32_t k = from; k < to; ++k) {
                const std::int32_t v = values[k];
                lines[k] = v == 0 ? 0.0f : (v > 0 ? pow43[v] * scale : -pow43[-v] * scale);
            }
            return;
        }
        // The fast twin: the scale from a table; lines above the decoded
        // ones are zeros without a look-up; zero values, as |0|^(4/3) is
        // zero, go through the same product (0.0f either way); the sign is
        // the value's sign bit put on the magnitude (the plain path's
        // negated factor gives the same bits).
        const std::int32_t step = quarters - kFirstQuarter;
        const float scale = step >= 0 && step < kQuarterSteps ? quarterPowers[static_cast<std::size_t>(step)]
                                                              : static_cast<float>(std::exp2(quarters * 0.25));
        const std::uint32_t last = std::min(to, std::max(from, decoded));
        for (std::uint32_t k = from; k < last; ++k) {
            const std::int32_t v = values[k];
            const float magnitude = pow43[static_cast<std::size_t>(v < 0 ? -v : v)] * scale;
            lines[k] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) ^
                                            (static_cast<std::uint32_t>(v) & 0x80000000u));
        }
        std::fill(lines + last, lines + to, 0.0f);
    };
    std::uint32_t shortFrom = 0;
    std::uint32_t shortFirstBand = 0;
    if (!IsShort(side) || side.mixed) {
        const std::uint32_t longEnd = IsShort(side) ? MixedLongLines(header) : kGranuleLines;
        for (std::uint32_t b = 0; b < 22 && longBands[b] < longEnd; ++b) {
            const std::int32_t factor = sf.longBands[b] + (preflag ? kPreEmphasis[b] : 0);
            requantise(longBands[b], std::min<std::uint32_t>(longBands[b + 1], longEnd), gain - multiplier * factor);
        }
        shortFrom = longEnd;
        shortFirstBand = 3;
    }
    if (IsShort(side)) {
        for (std::uint32_t b = shortFirstBand; b < 13; ++b) {
            const std::uint32_t width = shortBands[b + 1] - shortBands[b];
            const std::uint32_t start = shortBands[b] * 3u;
            if (start < shortFrom)
                continue;
            for (std::uint32_t w = 0; w < 3; ++w) {
                const std::int32_t quarters = gain - 8 * static_cast<std::int32_t>(side.subblockGain[w]) -
                                              multiplier * sf.shortBands[b][w];
                requantise(start + w * width, start + (w + 1) * width, quarters);
            }
        }
    }
    return decoded;
}

// ---------------------------------------------------------------- stereo

namespace {

void MiddleSide(float* left, float* right, std::uint32_t from, std::uint32_t to)
{
    constexpr float kHalfRoot2 = 0.70710678118654752f;
    for (std::uint32_t k = from; k < to; ++k) {
        const float m = left[k], s = right[k];
        left[k] = (m + s) * kHalfRoot2;
        right[k] = (m - s) * kHalfRoot2;
    }
}

// The two channels' factors for intensity position `pos`; false when the
// position marks the band as not intensity coded.
bool IntensityFactors(const Header& header, const ChannelSide& right, std::uint32_t pos, std::uint32_t illegal,
                      float& kl, float& kr)
{
    if (!header.lowSampling) {
        if (pos >= 7)
            return false;
        if (pos == 6) {
            kl = 1.0f, kr = 0.0f;
            return true;
        }
        const double ratio = std::tan(pos * 3.14159265358979323846 / 12.0);
        kl = static_cast<float>(ratio / (1.0 + ratio));
        kr = static_cast<float>(1.0 / (1.0 + ratio));
        return true;
    }
    if (pos == illegal)
        return false;
    const double base = (right.scalefacCompress & 1) ? 0.70710678118654752 : 0.84089641525371454;  // 2^-1/2, 2^-1/4
    if (pos == 0) {
        kl = kr = 1.0f;
    } else if (pos & 1) {
        kl = static_cast<float>(std::pow(base, (pos + 1) / 2));
        kr = 1.0f;
    } else {
        kl = 1.0f;
        kr = static_cast<float>(std::pow(base, pos / 2));
    }
    return true;
}

bool AnyNonZero(const float* v, std::uint32_t from, std::uint32_t to)
{
    for (std::uint32_t k = from; k < to; ++k)
        if (v[k] != 0.0f)
            return true;
    return false;
}

}  // namespace

void JointStereo(const Header& header, const SideInfo& side, const ScaleFactors& sf, float* left, float* right)
{
    if (header.mode != 1 || header.channels != 2)
        return;
    const bool ms = header.modeExtension & 2;
    const bool intensity = header.modeExtension & 1;
    if (!intensity) {
        if (ms)
            MiddleSide(left, right, 0, kGranuleLines);
        return;
    }
    const ChannelSide& r = side.channel[1];
    const std::uint16_t* longBands = kLongBands[header.bandTable];
    const std::uint16_t* shortBands = kShortBands[header.bandTable];
    // Each band either takes intensity stereo (the right channel is coded
    // as zero from there up) or middle/side when that is on too.
    auto band = [&](std::uint32_t from, std::uint32_t to, bool useIntensity, std::uint32_t pos, std::uint32_t illegal) {
        float kl = 1.0f, kr = 1.0f;
        if (useIntensity && IntensityFactors(header, r, pos, illegal, kl, kr)) {
            for (std::uint32_t k = from; k < to; ++k) {
                const float v = left[k];
                left[k] = v * kl;
                right[k] = v * kr;
            }
        } else if (ms) {
            MiddleSide(left, right, from, to);
        }
    };
    const bool isShort = r.windowSwitching && r.blockType == 2;
    if (!isShort) {
        std::uint32_t first = 22;  // first intensity band: above the right channel's last non-zero one
        while (first > 0 && !AnyNonZero(right, longBands[first - 1], longBands[first]))
            --first;
        for (std::uint32_t b = 0; b < 22; ++b) {
            const std::uint32_t pb = b == 21 ? 20 : b;  // the last band has no factor of its own
            band(longBands[b], longBands[b + 1], b >= first, sf.longBands[pb], sf.longIllegal[pb]);
        }
        return;
    }
    const std::uint32_t firstShort = r.mixed ? 3 : 0;
    bool longPartIntensity = r.mixed;
    for (std::uint32_t w = 0; w < 3; ++w) {
        std::uint32_t first = 13;
        while (first > firstShort) {
            const std::uint32_t b = first - 1;
            const std::uint32_t width = shortBands[b + 1] - shortBands[b];
            const std::uint32_t start = shortBands[b] * 3u + w * width;
            if (AnyNonZero(right, start, start + width))
                break;
            --first;
        }
        if (first > firstShort)
            longPartIntensity = false;
        for (std::uint32_t b = firstShort; b < 13; ++b) {
            const std::uint32_t width = shortBands[b + 1] - shortBands[b];
            const std::uint32_t start = shortBands[b] * 3u + w * width;
            const std::uint32_t pb = b == 12 ? 11 : b;
            band(start, start + width, b >= first, sf.shortBands[pb][w], sf.shortIllegal[pb]);
        }
    }
    if (r.mixed) {
        // The long part of a mixed granule: intensity only where every short
        // window is all intensity and the long bands above its last non-zero
        // value.
        std::uint32_t first = 8;
        while (longBands[first] > MixedLongLines(header))
            --first;
        const std::uint32_t longCount = first;
        if (longPartIntensity)
            while (first > 0 && !AnyNonZero(right, longBands[first - 1], longBands[first]))
                --first;
        else
            first = longCount;
        for (std::uint32_t b = 0; b < longCount; ++b)
            band(longBands[b], longBands[b + 1], b >= first, sf.longBands[b], sf.longIllegal[b]);
    }
}

}  // namespace jx::layer3
