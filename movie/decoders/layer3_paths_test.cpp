// The layer-3 fast paths against their plain twins: the fuzz seeds (chunks
// of lame-made files) and frames fuzzed from them decoded both ways, and
// each stage alone on random input. The spectrum (Huffman decoding,
// requantisation, stereo) and the synthesis give the same bits; the long
// IMDCT's mirrored half may differ in the last bits, so whole decodes are
// held to the bounds the decoder meets against mpg123.
#include "movie/decoders/layer3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/decoders/gwl3.h"
#include "movie/decoders/layer3_synth.h"
#include "movie/testing/chunk_stream.h"
#include "platform/testing/sourcedir.h"

namespace jx::layer3 {
namespace {

// Selects the plain paths while it lives.
class PlainPathsOn {
public:
    PlainPathsOn() { SetPlainPaths(true); }
    ~PlainPathsOn() { SetPlainPaths(false); }
};

std::vector<std::uint8_t> ReadSeed(const char* name)
{
    std::ifstream f(TestSourceDir() / "movie/decoders/gwl3_fuzz_corpus" / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A seed in the fuzz target's layout (a layout byte, then chunks each after
// a two-byte length) decoded whole to floats on the 16-bit scale; empty when
// the decoder refuses it.
std::vector<float> DecodeSeed(const std::vector<std::uint8_t>& data)
{
    static const std::uint32_t kChannels[] = {1, 2, 3, 6};
    static const std::uint32_t kRates[] = {44100, 8000, 32, 31};
    if (data.size() < 2)
        return {};
    const std::uint32_t channels = kChannels[data[0] & 3];
    const std::uint32_t rate = kRates[(data[0] >> 3) & 3];
    DefaultAllocator allocator;
    Snd::CGWLayer3DecF decoder;
    std::vector<float> out;
    if (decoder.Init(&allocator, rate, channels, 0, 0)) {
        jx::testing::TestStream stream;
        const std::uint32_t id = data[0] & 0x80 ? 2 : 1;
        for (std::size_t at = 1; at + 2 < data.size();) {
            const std::uint32_t word = data[at] | data[at + 1] << 8;
            at += 2;
            if (word & 0x8000)
                continue;
            const std::size_t len = std::min<std::size_t>(word, data.size() - at);
            stream.Add(id, std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                     data.begin() + static_cast<std::ptrdiff_t>(at + len)));
            at += len;
        }
        decoder.AttachInput(&stream, 1);
        for (;;) {
            const auto got = jx::testing::AskDecoder<float>(decoder, 4096, channels);
            for (float v : got)
                out.push_back(static_cast<float>(v / (32769.0 / 1073741824.0)));
            if (got.size() < std::size_t{4096} * channels)
                break;
        }
    }
    decoder.Release();
    return out;
}

// The full-accuracy bounds the reference test holds the decoder to against
// mpg123 (16-bit scale): RMS of the difference below 2^-15 / sqrt(12) of
// full scale, no sample off by more than 2; beyond full scale (fuzzed
// frames) the last-bit bound grows with the loudest sample.
void ExpectWithinBounds(const std::vector<float>& fast, const std::vector<float>& plain, const std::string& what)
{
    ASSERT_EQ(fast.size(), plain.size()) << what;
    double peak = 0.0, sum = 0.0, worst = 0.0;
    for (std::size_t i = 0; i < fast.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(plain[i])));
        const double e = static_cast<double>(fast[i]) - plain[i];
        sum += e * e;
        worst = std::max(worst, std::fabs(e));
    }
    const double scale = std::max(1.0, peak / 32768.0);
    const double rms = fast.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(fast.size()));
    EXPECT_LE(worst, 2.0 * scale) << what;
    EXPECT_LT(rms, 65536.0 / 32768.0 / std::sqrt(12.0) / 2.0 * scale) << what;
}

TEST(Layer3Paths, SeedsDecodeAlikeBothWays)
{
    for (const char* name : {"mono_44k_int16", "stereo_22k_lsf", "stereo_44k", "three_channels"}) {
        const auto seed = ReadSeed(name);
        ASSERT_FALSE(seed.empty()) << name;
        const auto fast = DecodeSeed(seed);
        std::vector<float> plain;
        {
            PlainPathsOn on;
            plain = DecodeSeed(seed);
        }
        ASSERT_GT(fast.size(), 1000u) << name;
        ExpectWithinBounds(fast, plain, name);
    }
}

TEST(Layer3Paths, FuzzedFramesDecodeAlikeBothWays)
{
    std::mt19937 random(20261220u);
    const char* names[] = {"mono_44k_int16", "stereo_22k_lsf", "stereo_44k", "three_channels"};
    for (int round = 0; round < 80; ++round) {
        auto seed = ReadSeed(names[round % 4]);
        ASSERT_GT(seed.size(), 64u);
        // Bytes of the frames changed at random, the chunk lengths left.
        const int flips = 1 + static_cast<int>(random() % 40);
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = 4 + random() % (seed.size() - 4);
            seed[at] = static_cast<std::uint8_t>(random());
        }
        const auto fast = DecodeSeed(seed);
        std::vector<float> plain;
        {
            PlainPathsOn on;
            plain = DecodeSeed(seed);
        }
        ExpectWithinBounds(fast, plain, std::string(names[round % 4]) + " round " + std::to_string(round));
    }
}

// The fast IMDCT and synthesis compiled 8-wide and for the base
// instruction set: whole decodes of the seeds and of fuzzed frames give the
// same bits either way.
TEST(Layer3Paths, WideAndBaseCompilationsGiveTheSameBits)
{
    if (!SetWideVectors(true))
        GTEST_SKIP() << "the processor has no 8-wide vector extension";
    std::mt19937 random(5u);
    const char* names[] = {"mono_44k_int16", "stereo_22k_lsf", "stereo_44k", "three_channels"};
    for (int round = 0; round < 12; ++round) {
        auto seed = ReadSeed(names[round % 4]);
        ASSERT_GT(seed.size(), 64u);
        if (round >= 4) {
            for (int f = 0; f < 20; ++f)
                seed[4 + random() % (seed.size() - 4)] = static_cast<std::uint8_t>(random());
        }
        const auto wide = DecodeSeed(seed);
        SetWideVectors(false);
        const auto base = DecodeSeed(seed);
        SetWideVectors(true);
        ASSERT_EQ(wide.size(), base.size()) << round;
        if (round < 4) {
            ASSERT_GT(wide.size(), 1000u) << round;
        }
        EXPECT_EQ(std::memcmp(wide.data(), base.data(), wide.size() * sizeof(float)), 0) << round;
    }
}

// Random bits as granule data: the spectrum's fast path (wide bit reads,
// tabled scales) gives the plain path's values to the bit, and stops at
// the same bit.
TEST(Layer3Paths, SpectrumIsTheSameToTheBit)
{
    std::mt19937 random(7u);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> data(64 + random() % 400);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(random());
        const Header header = ParseHeader(static_cast<std::uint8_t>(random()));
        if (header.version == 1 || header.rateIndex >= 3)
            continue;
        SideInfo side;
        {
            BitReader sideBits(data.data(), data.size());
            ReadSideInfo(sideBits, header, header.channels, side);
        }
        const std::size_t end = std::min<std::size_t>(side.channel[0].part23Length, data.size() * 8 + 64);
        float fast[576], plain[576];
        ScaleFactors sfFast, sfPlain;
        BitReader a(data.data(), data.size()), b(data.data(), data.size());
        const std::uint32_t nFast = DecodeSpectrum(a, end, header, side.channel[0], side.scfsi[0], 0,
                                                   round & 1, sfFast, fast);
        std::uint32_t nPlain;
        {
            PlainPathsOn on;
            nPlain = DecodeSpectrum(b, end, header, side.channel[0], side.scfsi[0], 0, round & 1, sfPlain, plain);
        }
        ASSERT_EQ(nFast, nPlain) << round;
        ASSERT_EQ(a.Position(), b.Position()) << round;
        ASSERT_EQ(std::memcmp(fast, plain, sizeof fast), 0) << round;
    }
}

// The synthesis alone on random subband samples: the fast one's history
// holds each step twice, in the order its windowing reads, and gives the
// plain one's samples to the bit.
TEST(Layer3Paths, PolyphaseIsTheSameToTheBit)
{
    for (bool wide : {true, false}) {
        SetWideVectors(wide);
        std::mt19937 random(11u);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::vector<float> historyFast(kSynthHistoryFloats), historyPlain(kSynthHistoryFloats);
        SynthState fast{historyFast.data(), 0}, plain{historyPlain.data(), 0};
        for (int step = 0; step < 200; ++step) {
            float in[32], outFast[32], outPlain[32];
            for (float& v : in)
                v = value(random);
            Polyphase(in, fast, outFast);
            {
                PlainPathsOn on;
                Polyphase(in, plain, outPlain);
            }
            ASSERT_EQ(std::memcmp(outFast, outPlain, sizeof outFast), 0) << step << (wide ? " wide" : " base");
        }
        // The switch did select two paths: the plain history keeps 16 steps
        // of 32 values, the fast one of 64 (its second half stays zero in the
        // plain layout).
        EXPECT_TRUE(std::all_of(historyPlain.begin() + 512, historyPlain.end(), [](float v) { return v == 0.0f; }));
        EXPECT_FALSE(std::all_of(historyFast.begin() + 512, historyFast.end(), [](float v) { return v == 0.0f; }));
    }
    SetWideVectors(true);
}

// The hybrid filter alone for each block type, with and without silent
// subbands at the top: long blocks through the mirrored transform agree to
// the last bits, short ones to the bit.
TEST(Layer3Paths, HybridFilterAgreesForEveryBlockType)
{
    std::mt19937 random(13u);
    std::uniform_real_distribution<float> value(-20000.0f, 20000.0f);
    const Header header = ParseHeader(0xC0);  // MPEG-1, 44.1 kHz, stereo
    for (std::uint32_t type = 0; type < 4; ++type)
        for (bool mixed : {false, true}) {
            ChannelSide side;
            side.windowSwitching = type != 0;
            side.blockType = type;
            side.mixed = mixed && type == 2;
            std::vector<float> overlapFast(kOverlapFloats), overlapPlain(kOverlapFloats);
            for (int granule = 0; granule < 6; ++granule) {
                float lines[576], copy[576];
                for (float& v : lines)
                    v = value(random);
                // Odd granules end in zero lines, some as -0, from a cut
                // on: the subbands above it only pass their overlap on.
                if (granule & 1) {
                    const std::size_t cut = random() % 577;
                    for (std::size_t i = cut; i < 576; ++i)
                        lines[i] = (i & 3) ? 0.0f : -0.0f;
                }
                std::memcpy(copy, lines, sizeof lines);
                float fast[32][18], plain[32][18];
                HybridFilter(header, side, lines, overlapFast.data(), fast);
                {
                    PlainPathsOn on;
                    HybridFilter(header, side, copy, overlapPlain.data(), plain);
                }
                for (int sb = 0; sb < 32; ++sb)
                    for (int i = 0; i < 18; ++i) {
                        const float a = fast[sb][i], b = plain[sb][i];
                        if (type == 2 && (!side.mixed || sb >= 2))
                            ASSERT_EQ(a, b) << type << " " << sb << " " << i;
                        else
                            ASSERT_NEAR(a, b, 1e-5 * 20000.0 * 18) << type << " " << sb << " " << i;
                    }
            }
        }
}

}  // namespace
}  // namespace jx::layer3
