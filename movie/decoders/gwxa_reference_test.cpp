// GW-XA against an encoder and a decoder of its own kind: a Python test
// encoder (testdata/gwxa_encode.py) whose reconstruction we must give
// exactly, and ffmpeg's PSX ADPCM decoder on the same blocks repacked as a
// VAG file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/decoders/gwxa.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/support.h"
#include "platform/testing/sourcedir.h"

namespace jx::Snd {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using Bytes = std::vector<std::uint8_t>;

// The script is found through the source tree, not the build directory, so the test needs a
// checkout at hand when it runs.
std::string Encoder()
{
    return (TestSourceDir() / "movie/decoders/testdata/gwxa_encode.py").string();
}

// Both commands must succeed for status 0. The interpreter is probed under the same full path that
// the tests later run, so a different python3 on the PATH cannot make the probe pass and the
// encoder fail.
bool HaveTools()
{
    return RunCommand("command -v sox && /usr/bin/python3 -c 'import numpy' >/dev/null 2>&1").status == 0;
}

// A file that cannot be opened gives an empty vector, not an error, so the tests check the exit
// status of the command that writes a file before reading it.
Bytes ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Pairs of bytes are taken low byte first, so FE FF becomes -2. An odd last byte is dropped.
std::vector<std::int16_t> Samples(const Bytes& b)
{
    std::vector<std::int16_t> s(b.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return s;
}

// The casts come before the shifts because a byte promotes to signed int, where a first byte of
// 0x80 or more would be shifted into the sign bit.
std::uint32_t Be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The chunks of the encoder's output file, each after its length.
std::vector<Bytes> Chunks(const Bytes& file)
{
    std::vector<Bytes> chunks;
    // A chunk of 10 bytes at the start puts the next length at byte 14. Fewer than four bytes left
    // end the walk.
    for (std::size_t at = 0; at + 4 <= file.size();) {
        const std::uint32_t n = Be32(file.data() + at);
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            file.begin() + static_cast<std::ptrdiff_t>(at + 4 + n));
        at += 4 + n;
    }
    return chunks;
}

std::vector<std::int16_t> Decode(const std::vector<Bytes>& chunks, std::uint32_t channels)
{
    // Declared before the decoder so that it outlives the object that was created with it.
    TrackingAllocator allocator("gwxa reference");
    CreatedAudioDecoder decoder;
    // The values stand in the order of Init's parameters: allocator, rate, channels, option,
    // extra.
    const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), 22050, channels, 0, 0};
    EXPECT_TRUE(decoder.Create(*FindDecoder(fourcc::kGwXa, CodecGroup::kAudio), p));
    // EXPECT_TRUE does not leave the function, so a failed creation has to end here; the empty
    // result then fails the caller's size check.
    if (!decoder.Get())
        return {};
    jx::testing::TestStream stream;
    for (const Bytes& c : chunks)
        stream.Add(1, c);
    decoder.Get()->AttachInput(&stream, 1);
    // The request is far larger than the 22050 frames of a one-second source, so one call drains
    // the stream.
    return jx::testing::AskDecoder<std::int16_t>(*decoder.Get(), 1000000, channels);
}

// Signal to noise ratio in decibels over the shorter of the two lengths. Source {100, 100} against
// {99, 101} has signal 20000 and noise 2, which is 40 dB. The floor of 1 on the noise keeps
// identical inputs from dividing by zero.
double Snr(const std::vector<std::int16_t>& source, const std::vector<std::int16_t>& decoded)
{
    double signal = 0.0, noise = 0.0;
    for (std::size_t i = 0; i < source.size() && i < decoded.size(); ++i) {
        const double v = source[i], e = v - decoded[i];
        signal += v * v;
        noise += e * e;
    }
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

struct Source {
    const char* name;
    const char* synth;  // sox synth arguments
    std::uint32_t channels;
    // Passed to the encoder; with 0 it writes no uncompressed blocks.
    int rawEvery;
    double snr;  // measured on the first accepted run
};

const Source kSources[] = {
    {"mono sweep", "1 sine 100-8000 vol 0.8", 1, 7, 31.847},
    {"stereo chord and sweep", "1 sine 440 sine 60-9000 vol 0.7", 2, 5, 33.792},
    {"mono square", "1 square 300 vol 0.5", 1, 0, 29.577},
};

// Our 16-bit output is the encoder's reconstruction, sample for sample, and
// its quality against the source stays where it was first measured.
TEST(GwXaReference, OutputIsTheTestEncodersReconstruction)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox or Debian's python3 with NumPy missing";
    jx::testing::TempDir dir;
    for (const Source& s : kSources) {
        const std::string src = dir.File("src.s16"), chunks = dir.File("out.chunks"), recon = dir.File("out.s16");
        // -D turns dithering off and -R fixes sox's random numbers, so the source is the same on
        // each run, which the stored SNR values depend on.
        ASSERT_EQ(RunCommand("sox -D -R -n -r 22050 -b 16 -e signed -c " + std::to_string(s.channels) + " -t raw " +
                             Quote(src) + " synth " + s.synth + " >/dev/null 2>&1")
                      .status,
                  0)
            << s.name;
        const auto enc = RunCommand("/usr/bin/python3 " + Quote(Encoder()) + " " + Quote(src) + " " +
                                    std::to_string(s.channels) + " " + std::to_string(s.rawEvery) + " 1120 " +
                                    Quote(chunks) + " " + Quote(recon) + " 2>&1");
        ASSERT_EQ(enc.status, 0) << s.name << ": " << enc.Text();
        const auto source = Samples(ReadAll(src));
        const auto expected = Samples(ReadAll(recon));
        const auto ours = Decode(Chunks(ReadAll(chunks)), s.channels);
        ASSERT_EQ(expected.size(), source.size()) << s.name;
        // The loop below indexes both vectors up to this size, so a mismatch must stop the test
        // first.
        ASSERT_EQ(ours.size(), expected.size()) << s.name;
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], expected[i]) << s.name << " sample " << i;
        const double snr = Snr(source, ours);
        std::printf("%-24s SNR %.3f dB\n", s.name, snr);
        // The exact comparison would still pass if the encoder began to choose worse blocks, since
        // its reconstruction would change along with them. The ratio against the source shows such
        // a change.
        EXPECT_NEAR(snr, s.snr, 0.01) << s.name;
    }
}

// The same blocks (no uncompressed ones) as 16-byte PSX ADPCM blocks (a
// flag byte inserted, the nibbles of each byte swapped) behind a VAG
// header: ffmpeg's decoder predicts in integers, truncated by 64 each
// sample, so it agrees with ours only within a bound, and comes no closer
// to the source.
TEST(GwXaReference, FfmpegPsxDecoderAgreesWithinItsIntegerPrediction)
{
    if (!HaveTools() || !jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "sox, ffmpeg or Debian's python3 with NumPy missing";
    jx::testing::TempDir dir;
    const std::string src = dir.File("src.s16"), chunks = dir.File("out.chunks"), recon = dir.File("out.s16");
    ASSERT_EQ(RunCommand("sox -D -R -n -r 22050 -b 16 -e signed -c 1 -t raw " + Quote(src) +
                         " synth 1 sine 100-8000 vol 0.8 >/dev/null 2>&1")
                  .status,
              0);
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + Quote(Encoder()) + " " + Quote(src) + " 1 0 1120 " + Quote(chunks) +
                         " " + Quote(recon))
                  .status,
              0);
    const auto all = Chunks(ReadAll(chunks));
    Bytes blocks;
    for (const Bytes& c : all) {
        // A mono chunk opens with the sample count and a single offset, 8 bytes in all, and the
        // offset counts from the end of that table.
        const std::size_t run = 8 + Be32(c.data() + 4);
        for (std::size_t at = run; at + kGwXaBlockBytes <= c.size(); at += kGwXaBlockBytes) {
            // An uncompressed block is 61 bytes long and would throw this walk in steps of 15 out
            // of line.
            ASSERT_NE(c[at], kGwXaRawMark);
            blocks.push_back(c[at]);
            blocks.push_back(0);
            // GW-XA keeps the earlier sample in the high nibble and PSX ADPCM in the low one, so
            // 0xA5 becomes 0x5A.
            for (std::size_t i = 1; i < kGwXaBlockBytes; ++i)
                blocks.push_back(static_cast<std::uint8_t>(c[at + i] << 4 | c[at + i] >> 4));
        }
    }
    Bytes vag{'V', 'A', 'G', 'p', 0, 0, 0, 0x20, 0, 0, 0, 0};
    // Data size and sample rate go in big-endian, at bytes 12 and 16 of the header.
    for (std::uint32_t v : {static_cast<std::uint32_t>(blocks.size()), 22050u})
        for (int shift = 24; shift >= 0; shift -= 8)
            vag.push_back(static_cast<std::uint8_t>(v >> shift));
    // Zeros fill the header to 48 bytes, where the audio blocks begin.
    vag.resize(48, 0);
    vag.insert(vag.end(), blocks.begin(), blocks.end());
    const std::string vagPath = dir.File("x.vag");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ffmpeg opens it.
    std::ofstream(vagPath, std::ios::binary).write(reinterpret_cast<const char*>(vag.data()),
                                                   static_cast<std::streamsize>(vag.size()));
    const auto theirs =
        Samples(RunCommand("ffmpeg -nostdin -v error -f vag -i " + Quote(vagPath) + " -f s16le -").out);
    const auto source = Samples(ReadAll(src));
    const auto ours = Decode(all, 1);
    ASSERT_EQ(ours.size(), source.size());
    // ffmpeg gives whole blocks while ours stops at the chunk's sample count: 22050 samples take
    // 788 blocks, which hold 22064.
    ASSERT_GE(theirs.size(), ours.size());
    int largest = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        largest = std::max(largest, std::abs(ours[i] - theirs[i]));
    std::printf("ffmpeg adpcm_psx: largest difference %d, SNR %.3f dB against ours %.3f dB\n", largest,
                Snr(source, theirs), Snr(source, ours));
    EXPECT_GT(largest, 0) << "ffmpeg's integer prediction should show";
    EXPECT_LE(largest, 48);  // 42 seen
    EXPECT_LE(Snr(source, theirs), Snr(source, ours) + 0.01);
}

}  // namespace
}  // namespace jx::Snd
