#pragma once
// Layer-3 granule decoding up to the spectrum: the one-byte header, the
// granule's side information, scale factors, Huffman decoding,
// requantisation and joint stereo. The hybrid filter bank and the synthesis
// are in layer3_synth.h.
#include <cstddef>
#include <cstdint>

namespace jx::layer3 {

constexpr std::uint32_t kGranuleLines = 576;

// The Huffman decoding, requantisation, stereo, IMDCT and synthesis each
// have a fast path and a plain twin; `true` selects the plain ones (tests
// compare the two). Set between streams, not while one decodes.
void SetPlainPaths(bool plain);
bool PlainPaths();

// The header byte: version (3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved),
// rate index, channel mode and mode extension.
struct Header {
    std::uint32_t version = 0;
    std::uint32_t rateIndex = 0;
    std::uint32_t mode = 0;
    std::uint32_t modeExtension = 0;
    bool lowSampling = false;     // MPEG-2 or 2.5: one granule per frame, 9-bit scalefac_compress
    std::uint32_t channels = 0;   // 1 for channel mode 3, otherwise 2
    std::uint32_t bandTable = 0;  // row of the band tables, valid when rateIndex < 3
};
Header ParseHeader(std::uint8_t byte);

// A standard 4-byte MPEG audio frame header (any layer), as the frame
// decoders' common base reads it. The GW framing has no such header; this
// serves streams in the standard framing.
struct StandardHeader {
    std::uint32_t version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    std::uint32_t layer = 0;    // 1, 2 or 3
    bool protection = false;    // a 16-bit CRC follows the header
    std::uint32_t bitrateIndex = 0;
    std::uint32_t bitrate = 0;  // kbit/s
    std::uint32_t rateIndex = 0;
    std::uint32_t rate = 0;     // Hz
    std::uint32_t padding = 0;
    std::uint32_t privateBit = 0;
    std::uint32_t mode = 0;
    std::uint32_t modeExtension = 0;
    bool copyright = false;
    bool original = false;
    std::uint32_t emphasis = 0;
    std::uint32_t channels = 0;
    std::uint32_t frameBytes = 0;  // the frame's length less the 4 header bytes
};
// Parses bytes[0..3]; the frame's length less the header, or -1 when the
// 11 sync bits are not all set or a field holds a value with no meaning
// (bitrate index 0 or 15, reserved version, layer or rate).
std::int32_t ParseStandardHeader(const std::uint8_t* bytes, StandardHeader& out);
// Bytes of 16-bit samples one frame decodes to: 384 samples per channel in
// Layer I, 1152 otherwise (576 in Layer III at MPEG-2 and 2.5).
std::uint32_t StandardOutputBytes(const StandardHeader& header);

// Lines of a mixed granule's long part: up to where its short part, short
// band 3, begins (36, but 72 at 8 kHz, whose bands are twice as wide).
std::uint32_t MixedLongLines(const Header& header);

// Reads bits from [data, data + size), big-endian within bytes; bits past the
// end read as zeros, and `Past` tells whether any were asked for.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), sizeBits_(size * 8) {}
    std::uint32_t Read(std::uint32_t bits)
    {
        const std::uint32_t v = Peek(bits);
        position_ += bits;
        return v;
    }
    // Up to 24 bits without consuming them.
    std::uint32_t Peek(std::uint32_t bits) const
    {
        if (bits == 0)
            return 0;
        const std::size_t byte = position_ >> 3;
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            word = word << 8 | ((byte + i) * 8 < sizeBits_ ? data_[byte + i] : 0u);
        return (word << (position_ & 7)) >> (32 - bits);
    }
    // Peek and Read's fast twins: one 8-byte load where all eight bytes lie
    // inside, Peek's byte-by-byte reading otherwise.
    std::uint32_t PeekWide(std::uint32_t bits) const
    {
        const std::size_t byte = position_ >> 3;
        if (bits == 0 || byte + 8 > (sizeBits_ >> 3))
            return Peek(bits);
        std::uint64_t word;
        __builtin_memcpy(&word, data_ + byte, 8);
        word = __builtin_bswap64(word);
        return static_cast<std::uint32_t>((word << (position_ & 7)) >> (64 - bits));
    }
    std::uint32_t ReadWide(std::uint32_t bits)
    {
        const std::uint32_t v = PeekWide(bits);
        position_ += bits;
        return v;
    }
    // The next 57 bits at least, left-aligned in 64 (the bits past the
    // end as zeros): the Huffman fast path takes a pair's code, linbits and
    // signs out of one load.
    std::uint64_t PeekWindow() const
    {
        const std::size_t byte = position_ >> 3;
        std::uint64_t word = 0;
        if (byte + 8 <= (sizeBits_ >> 3)) {
            __builtin_memcpy(&word, data_ + byte, 8);
            word = __builtin_bswap64(word);
        } else {
            for (std::size_t i = 0; i < 8; ++i)
                word = word << 8 | ((byte + i) * 8 < sizeBits_ ? data_[byte + i] : 0u);
        }
        return word << (position_ & 7);
    }
    void Skip(std::size_t bits) { position_ += bits; }
    std::size_t Position() const { return position_; }
    void Seek(std::size_t bit) { position_ = bit; }
    bool Past() const { return position_ > sizeBits_; }

private:
    const std::uint8_t* data_;
    std::size_t sizeBits_;
    std::size_t position_ = 0;
};

// One channel's side information of one granule.
struct ChannelSide {
    std::uint32_t part23Length = 0;
    std::uint32_t bigValues = 0;
    std::uint32_t globalGain = 0;
    std::uint32_t scalefacCompress = 0;
    bool windowSwitching = false;
    std::uint32_t blockType = 0;
    bool mixed = false;
    std::uint32_t tables[3] = {};
    std::uint32_t subblockGain[3] = {};
    std::uint32_t region0Count = 0;
    std::uint32_t region1Count = 0;
    bool preflag = false;
    bool scalefacScale = false;
    std::uint32_t count1Table = 0;
};

struct SideInfo {
    std::uint32_t granule = 0;
    std::uint32_t scfsi[2] = {};  // 4 bits per channel, band groups 0-3 from the high bit
    ChannelSide channel[2];
};

// Reads the granule bit and the side information for `channels` channels;
// big_values above 288 are taken as 288.
void ReadSideInfo(BitReader& bits, const Header& header, std::uint32_t channels, SideInfo& side);

// A channel's scale factors; they persist from frame to frame so that a
// second granule can take over those of the first.
struct ScaleFactors {
    std::uint8_t longBands[22] = {};
    std::uint8_t shortBands[13][3] = {};
    // MPEG-2 intensity stereo: the value that marks a band as not intensity
    // coded, per long band and per short band.
    std::uint8_t longIllegal[22] = {};
    std::uint8_t shortIllegal[13] = {};
};

// The spectrum of one channel: scale factors and Huffman values from `bits`
// (which stops at the channel's part2_3_length end), requantised into
// `lines`. `intensityChannel` selects the MPEG-2 scale-factor layout of the
// right channel under intensity stereo. Returns the number of lines decoded
// from the bit stream (those above are zero).
std::uint32_t DecodeSpectrum(BitReader& bits, std::size_t end, const Header& header, const ChannelSide& side,
                             std::uint32_t scfsi, std::uint32_t granule, bool intensityChannel, ScaleFactors& scale,
                             float* lines);

// Middle/side and intensity stereo over both channels' spectra, in coded
// order (short bands window by window).
void JointStereo(const Header& header, const SideInfo& side, const ScaleFactors& rightScale, float* left,
                 float* right);

}  // namespace jx::layer3
