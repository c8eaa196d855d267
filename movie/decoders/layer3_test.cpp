// Layer-3 stages that the lame-made files never reach (intensity stereo,
// mixed blocks), checked against the standards' formulas computed here, and
// the Huffman tables' shape.
#include "movie/decoders/layer3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "movie/decoders/layer3_synth.h"
#include "movie/decoders/layer3_tables.h"
#include "movie/testing/gwl3_frames.h"

namespace jx::layer3 {
namespace {

using jx::testing::BitWriter;
using jx::testing::GranuleSide;
using jx::testing::Gwl3Frame;
using jx::testing::Gwl3Header;
using jx::testing::Table1Values;
constexpr double kPi = 3.14159265358979323846;

// Every big-values and count-1 table is a complete prefix code: no code is
// the start of another, and the lengths fill the code space exactly.
TEST(Layer3Tables, HuffmanTablesAreCompletePrefixCodes)
{
    std::vector<std::pair<std::string, const CodeTable*>> tables;
    for (int t = 0; t < 16; ++t)
        if (kBigValueCodes[t].codes)
            tables.emplace_back("table " + std::to_string(t), &kBigValueCodes[t]);
    tables.emplace_back("table 16", &kCode16);
    tables.emplace_back("table 24", &kCode24);
    tables.emplace_back("count-1 A", &kCount1Codes[0]);
    tables.emplace_back("count-1 B", &kCount1Codes[1]);
    for (const auto& [name, t] : tables) {
        ASSERT_EQ(t->entries, t == &kCount1Codes[0] || t == &kCount1Codes[1] ? 16u : t->size * t->size) << name;
        double kraft = 0.0;
        for (std::uint32_t i = 0; i < t->entries; ++i) {
            kraft += std::ldexp(1.0, -t->lengths[i]);
            ASSERT_LT(t->codes[i], 1u << t->lengths[i]) << name << " entry " << i;
            for (std::uint32_t j = 0; j < t->entries; ++j) {
                if (i == j || t->lengths[j] < t->lengths[i])
                    continue;
                const std::uint32_t head = t->codes[j] >> (t->lengths[j] - t->lengths[i]);
                ASSERT_NE(head, t->codes[i]) << name << ": entry " << i << " starts entry " << j;
            }
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0) << name;
    }
}

// Decodes one stereo frame up to the spectrum, as the frame decoder does.
void DecodeStereoSpectrum(const std::vector<std::uint8_t>& frame, float (&lines)[2][576], ScaleFactors (&sf)[2])
{
    const Header header = ParseHeader(frame[0]);
    BitReader bits(frame.data(), frame.size());
    bits.Skip(8);
    SideInfo side;
    ReadSideInfo(bits, header, 2, side);
    std::size_t at = bits.Position();
    for (std::uint32_t c = 0; c < 2; ++c) {
        bits.Seek(at);
        const std::size_t end = at + side.channel[c].part23Length;
        DecodeSpectrum(bits, end, header, side.channel[c], 0, 0, (header.modeExtension & 1) && c == 1, sf[c],
                       lines[c]);
        at = end;
    }
    JointStereo(header, side, sf[1], lines[0], lines[1]);
}

// A known spectrum coded with intensity positions: the left channel holds
// +-1 at the first line of every long band; the right channel holds values
// in bands 0 and 2 only, so intensity stereo starts at band 3, and its scale
// factors give each band's position (band b: b mod 8; 7 marks a band as not
// intensity coded). Expected values from ISO/IEC 11172-3 (MPEG-1: tangent
// ratios) and ISO/IEC 13818-3 (MPEG-2: powers of 2^-1/4 or 2^-1/2).
TEST(Layer3Stereo, IntensityPositionsFollowTheStandardsFormulas)
{
    struct Row {
        const char* name;
        std::uint32_t version;
        std::uint32_t modeExtension;
        std::uint32_t rightCompress;  // gives 3-bit factors for bands 0..20
    };
    const Row rows[] = {
        {"MPEG-1 intensity", 3, 1, 13},
        {"MPEG-1 intensity and middle/side", 3, 3, 13},
        {"MPEG-2 intensity, scale 2^-1/4", 2, 1, 258},
        {"MPEG-2 intensity and middle/side, scale 2^-1/2", 2, 3, 259},
    };
    for (const Row& r : rows) {
        const std::uint8_t header = Gwl3Header(r.version, 0, 1, r.modeExtension);
        const Header h = ParseHeader(header);
        const std::uint16_t* bands = kLongBands[h.bandTable];
        const std::uint32_t gainL = 214, gainR = 206;

        std::vector<int> left(bands[21] + 1, 0);
        for (int b = 0; b < 22; ++b)
            left[bands[b]] = (b % 3 == 1) ? -1 : 1;
        std::vector<int> right(bands[2] + 2, 0);
        right[0] = 1;
        right[bands[2] + 1] = -1;
        std::vector<GranuleSide> sides(2);
        sides[0].globalGain = gainL;
        sides[1].globalGain = gainR;
        sides[1].scalefacCompress = r.rightCompress;
        BitWriter mainL = Table1Values(left, sides[0]);
        BitWriter mainR;
        for (int b = 0; b < 21; ++b)
            mainR.Put(static_cast<std::uint32_t>(b % 8), 3);
        mainR.Append(Table1Values(right, sides[1]));
        const auto frame = Gwl3Frame(header, 0, {}, sides, {mainL, mainR});

        float lines[2][576] = {};
        ScaleFactors sf[2];
        DecodeStereoSpectrum(frame, lines, sf);

        const bool ms = r.modeExtension & 2;
        const double io = (r.rightCompress & 1) ? std::pow(2.0, -0.5) : std::pow(2.0, -0.25);
        for (int b = 0; b < 22; ++b) {
            for (int k = bands[b]; k < bands[b + 1]; ++k) {
                const double l = left.size() > static_cast<std::size_t>(k) ? left[k] * std::exp2((gainL - 210.0) / 4) : 0.0;
                const int rb = b;  // the right channel's own band factor for requantisation
                const double rv = right.size() > static_cast<std::size_t>(k) ? right[k] : 0.0;
                const double rq = rv * std::exp2((gainR - 210.0) / 4) * std::exp2(-0.5 * (rb < 21 ? rb % 8 : 0));
                const int pos = (b == 21 ? 20 : b) % 8;
                double wantL = l, wantR = rq;
                if (b >= 3 && pos != 7) {
                    double kl, kr;
                    if (r.version == 3) {
                        const double ratio = std::tan(pos * kPi / 12.0);
                        kl = pos == 6 ? 1.0 : ratio / (1.0 + ratio);
                        kr = pos == 6 ? 0.0 : 1.0 / (1.0 + ratio);
                    } else {
                        kl = pos == 0 ? 1.0 : (pos & 1 ? std::pow(io, (pos + 1) / 2) : 1.0);
                        kr = pos == 0 ? 1.0 : (pos & 1 ? 1.0 : std::pow(io, pos / 2));
                    }
                    wantL = l * kl;
                    wantR = l * kr;
                } else if (ms) {
                    wantL = (l + rq) / std::sqrt(2.0);
                    wantR = (l - rq) / std::sqrt(2.0);
                }
                ASSERT_NEAR(lines[0][k], wantL, 1e-5) << r.name << " band " << b << " line " << k;
                ASSERT_NEAR(lines[1][k], wantR, 1e-5) << r.name << " band " << b << " line " << k;
            }
        }
    }
}

// A mixed-block granule (long window for subbands 0 and 1, short windows
// above) through requantisation and the hybrid filter bank, against the
// standard's formulas in double precision: subblock gains, short-block
// reordering, alias reduction only between subbands 0 and 1, the 36- and
// 12-point IMDCT with their windows, overlap-add and frequency inversion.
// The long part ends where short band 3 begins: line 36, but 72 at 8 kHz,
// whose subbands 2 and 3 take those long lines window-interleaved.
TEST(Layer3Hybrid, MixedBlocksFollowTheStandardsFormulas)
{
    const std::uint32_t formats[][2] = {{3, 0}, {2, 0}, {0, 2}};  // version, rate index: 44.1, 22.05, 8 kHz
    for (const auto& format : formats) {
        const std::uint32_t version = format[0];
        const std::uint8_t header = Gwl3Header(version, format[1], 3, 0);
        const Header h = ParseHeader(header);
        GranuleSide s;
        s.windowSwitching = true;
        s.blockType = 2;
        s.mixed = true;
        s.globalGain = 210;
        s.subblockGain[0] = 0, s.subblockGain[1] = 1, s.subblockGain[2] = 3;
        std::vector<int> values(300, 0);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = (k * 7 % 5 == 0) ? 1 : ((k * 3 % 11 == 0) ? -1 : 0);
        BitWriter main = Table1Values(values, s);
        const auto frame = Gwl3Frame(header, 0, {}, {s}, {main});

        BitReader bits(frame.data(), frame.size());
        bits.Skip(8);
        SideInfo side;
        ReadSideInfo(bits, h, 1, side);
        float lines[576] = {};
        ScaleFactors sf;
        const std::size_t end = bits.Position() + side.channel[0].part23Length;
        DecodeSpectrum(bits, end, h, side.channel[0], 0, 0, false, sf, lines);
        float overlap[576] = {};
        float hybrid[2][32][18];
        float copy[576];
        for (int pass = 0; pass < 2; ++pass) {
            std::copy(lines, lines + 576, copy);
            HybridFilter(h, side.channel[0], copy, overlap, hybrid[pass]);
        }

        // The formulas.
        const std::uint16_t* sb = kShortBands[h.bandTable];
        const int longLines = sb[3] * 3;
        ASSERT_EQ(longLines, version == 0 ? 72 : 36);
        double x[576] = {};
        for (int k = 0; k < longLines; ++k)
            x[k] = values[static_cast<std::size_t>(k)];
        double shortLines[3][192] = {};
        for (int band = 2; band < longLines / 18; ++band)
            for (int w = 0; w < 3; ++w)
                for (int k = 0; k < 6; ++k)
                    shortLines[w][6 * band + k] = x[18 * band + 3 * k + w];
        for (int b = 3; b < 13; ++b) {
            const int width = sb[b + 1] - sb[b];
            for (int w = 0; w < 3; ++w)
                for (int i = 0; i < width; ++i) {
                    const std::size_t coded = static_cast<std::size_t>(sb[b] * 3 + w * width + i);
                    const double v = coded < values.size() ? values[coded] : 0.0;
                    shortLines[w][sb[b] + i] = v * std::exp2(-8.0 * s.subblockGain[w] / 4);
                }
        }
        static const double kC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double cs = 1 / std::sqrt(1 + kC[i] * kC[i]), ca = kC[i] / std::sqrt(1 + kC[i] * kC[i]);
            const double a = x[17 - i], b = x[18 + i];
            x[17 - i] = a * cs - b * ca;
            x[18 + i] = b * cs + a * ca;
        }
        double z[32][36] = {};
        for (int band = 0; band < 32; ++band) {
            if (band < 2) {
                for (int i = 0; i < 36; ++i) {
                    double sum = 0;
                    for (int k = 0; k < 18; ++k)
                        sum += x[18 * band + k] * std::cos(kPi / 72 * (2 * i + 1 + 18) * (2 * k + 1));
                    z[band][i] = sum * std::sin(kPi / 36 * (i + 0.5));
                }
            } else {
                for (int w = 0; w < 3; ++w)
                    for (int i = 0; i < 12; ++i) {
                        double sum = 0;
                        for (int k = 0; k < 6; ++k)
                            sum += shortLines[w][6 * band + k] * std::cos(kPi / 24 * (2 * i + 1 + 6) * (2 * k + 1));
                        z[band][6 + 6 * w + i] += sum * std::sin(kPi / 12 * (i + 0.5));
                    }
            }
        }
        for (int pass = 0; pass < 2; ++pass)
            for (int band = 0; band < 32; ++band)
                for (int i = 0; i < 18; ++i) {
                    double want = z[band][i] + (pass ? z[band][18 + i] : 0.0);
                    if ((band & 1) && (i & 1))
                        want = -want;
                    ASSERT_NEAR(hybrid[pass][band][i], want, 1e-4)
                        << "version " << version << " pass " << pass << " subband " << band << " sample " << i;
                }
    }
}

}  // namespace
}  // namespace jx::layer3
