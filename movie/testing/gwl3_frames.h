#pragma once
// Hand-made GW layer-3 frames and chunks for tests and fuzz seeds: a bit
// writer, side-information fields, main data coded with Huffman table 1
// (values 0 and +-1), and the chunk header.
#include <cstdint>
#include <vector>

namespace jx::testing {

class BitWriter {
public:
    void Put(std::uint32_t value, std::uint32_t bits)
    {
        for (std::uint32_t i = bits; i-- > 0;)
            bits_.push_back((value >> i & 1) != 0);
    }
    void Append(const BitWriter& other) { bits_.insert(bits_.end(), other.bits_.begin(), other.bits_.end()); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bits_.size()); }
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out((bits_.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i])
                out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> bits_;
};

struct GranuleSide {
    std::int32_t part23Length = -1;  // -1: the main data's length
    std::uint32_t bigValues = 0;
    std::uint32_t globalGain = 210;
    std::uint32_t scalefacCompress = 0;
    bool windowSwitching = false;
    std::uint32_t blockType = 0;
    bool mixed = false;
    std::uint32_t tables[3] = {1, 1, 1};
    std::uint32_t subblockGain[3] = {};
    std::uint32_t region0 = 15;
    std::uint32_t region1 = 7;
    bool preflag = false;
    bool scalefacScale = false;
    std::uint32_t count1Table = 0;
};

// Header byte: version (3, 2, 0), rate index, channel mode, mode extension.
constexpr std::uint8_t Gwl3Header(std::uint32_t version, std::uint32_t rate, std::uint32_t mode, std::uint32_t ext)
{
    return static_cast<std::uint8_t>(version << 6 | rate << 4 | mode << 2 | ext);
}

// Values -1..1 from line 0 up, as big-values pairs with Huffman table 1;
// bigValues is set to cover them.
inline BitWriter Table1Values(const std::vector<int>& values, GranuleSide& side)
{
    BitWriter w;
    const std::size_t pairs = (values.size() + 1) / 2;
    for (std::size_t p = 0; p < pairs; ++p) {
        const int x = values[2 * p];
        const int y = 2 * p + 1 < values.size() ? values[2 * p + 1] : 0;
        static constexpr std::uint32_t kCode[2][2][2] = {{{1, 1}, {1, 3}}, {{1, 2}, {0, 3}}};  // {code, length}
        const auto& c = kCode[x != 0][y != 0];
        w.Put(c[0], c[1]);
        if (x)
            w.Put(x < 0, 1);
        if (y)
            w.Put(y < 0, 1);
    }
    side.bigValues = static_cast<std::uint32_t>(pairs);
    side.tables[0] = side.tables[1] = side.tables[2] = 1;
    return w;
}

// A frame: header byte, granule bit, the selection bits (MPEG-1 granule 1),
// each channel's side information, each channel's main data, padding.
inline std::vector<std::uint8_t> Gwl3Frame(std::uint8_t header, std::uint32_t granule,
                                           const std::vector<std::uint32_t>& scfsi, std::vector<GranuleSide> sides,
                                           const std::vector<BitWriter>& mains)
{
    const bool lsf = (header >> 6) != 3;
    BitWriter w;
    w.Put(header, 8);
    w.Put(granule, 1);
    if (!lsf && granule == 1)
        for (std::size_t c = 0; c < sides.size(); ++c)
            w.Put(c < scfsi.size() ? scfsi[c] : 0, 4);
    for (std::size_t c = 0; c < sides.size(); ++c) {
        GranuleSide& s = sides[c];
        w.Put(s.part23Length >= 0 ? static_cast<std::uint32_t>(s.part23Length) : mains[c].Size(), 12);
        w.Put(s.bigValues, 9);
        w.Put(s.globalGain, 8);
        w.Put(s.scalefacCompress, lsf ? 9 : 4);
        w.Put(s.windowSwitching, 1);
        if (s.windowSwitching) {
            w.Put(s.blockType, 2);
            w.Put(s.mixed, 1);
            w.Put(s.tables[0], 5);
            w.Put(s.tables[1], 5);
            for (std::uint32_t g : s.subblockGain)
                w.Put(g, 3);
        } else {
            for (std::uint32_t t : s.tables)
                w.Put(t, 5);
            w.Put(s.region0, 4);
            w.Put(s.region1, 3);
        }
        if (!lsf)
            w.Put(s.preflag, 1);
        w.Put(s.scalefacScale, 1);
        w.Put(s.count1Table, 1);
    }
    for (const BitWriter& m : mains)
        w.Append(m);
    return w.Bytes();
}

inline void PutBe32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A stream: each frame after one skipped byte (PCM blocks go between the
// pieces of two such streams).
inline std::vector<std::uint8_t> Gwl3Stream(const std::vector<std::vector<std::uint8_t>>& frames)
{
    std::vector<std::uint8_t> out;
    for (const auto& f : frames) {
        out.push_back(0);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// A PCM block: mark, position P, count n, then n frames of samples.
inline std::vector<std::uint8_t> Gwl3PcmBlock(std::int16_t position, const std::vector<std::int16_t>& samples,
                                              std::uint32_t channels, std::int16_t count = -1)
{
    std::vector<std::uint8_t> b{0xEE};
    auto put = [&](std::int32_t v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    put(position);
    put(count >= 0 ? count : static_cast<std::int32_t>(samples.size() / channels));
    for (std::int16_t s : samples)
        put(s);
    return b;
}

// A chunk: S, one offset per channel (`offsetChannels` of them), then the
// streams laid end to end.
inline std::vector<std::uint8_t> Gwl3Chunk(std::int32_t samples, std::uint32_t offsetChannels,
                                           const std::vector<std::vector<std::uint8_t>>& streams)
{
    std::vector<std::uint8_t> b;
    PutBe32(b, static_cast<std::uint32_t>(samples));
    std::uint32_t at = 0;
    for (std::uint32_t c = 0; c < offsetChannels; ++c) {
        PutBe32(b, at);
        if (streams.size() > 1 && c < streams.size())
            at += static_cast<std::uint32_t>(streams[c].size());
    }
    for (const auto& s : streams)
        b.insert(b.end(), s.begin(), s.end());
    return b;
}

}  // namespace jx::testing
