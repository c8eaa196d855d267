// jxdecode against sox and ffmpeg, its WAVE header reader, and the decoder
// lookup it stands on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/testing/chunk_stream.h"
#include "movie/testing/gwl3_frames.h"
#include "movie/testing/support.h"
#include "tools/jxdecode/jxdecode.h"

namespace jxdecode {
namespace {

using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

// A file that cannot be opened gives an empty vector, not an error, so callers check sizes or the
// program's exit status as well.
std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The same code must be found in one group and missed in the other, which shows that the lookup
// compares both. The lower-case row shows that letter case counts.
TEST(FindDecoder, LooksUpByFourCCWithinItsGroup)
{
    struct Case {
        const char* name;
        std::uint32_t fourcc;
        jx::CodecGroup group;
        bool found;
    };
    const Case cases[] = {
        {"PCM audio", jx::fourcc::kPcm, jx::CodecGroup::kAudio, true},
        {"PCM as video", jx::fourcc::kPcm, jx::CodecGroup::kVideo, false},
        {"lower-case pcm", jx::MakeFourCC('p', 'c', 'm', ' '), jx::CodecGroup::kAudio, false},
        {"unknown", jx::fourcc::kAudioUnknown, jx::CodecGroup::kAudio, false},
        {"motion JPEG video", jx::fourcc::kMotionJpeg, jx::CodecGroup::kVideo, true},
        {"motion JPEG as audio", jx::fourcc::kMotionJpeg, jx::CodecGroup::kAudio, false},
        {"IMA ADPCM, WAV blocks", jx::fourcc::kMsImaAdpcm, jx::CodecGroup::kAudio, true},
        {"IMA ADPCM, Flash blocks", jx::fourcc::kFlvImaAdpcm, jx::CodecGroup::kAudio, true},
        {"IMA ADPCM as video", jx::fourcc::kMsImaAdpcm, jx::CodecGroup::kVideo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const jx::CodecRegistration* r = jx::FindDecoder(c.fourcc, c.group);
        EXPECT_EQ(r != nullptr, c.found);
        // Guarded so that a failed lookup is reported by the expectation above and the remaining
        // rows still run.
        if (r) {
            EXPECT_TRUE(r->Matches(c.fourcc));
        }
    }
}

// Follows one decoder through its life by the allocator's count: one block outstanding while it
// exists, none once the inner scope has destroyed it.
TEST(FindDecoder, CreatedDecoderComesFromTheGivenAllocatorAndGoesBack)
{
    // Lives outside the inner scope, because the decoder gives its memory back here when it is
    // destroyed.
    jx::TrackingAllocator a("decoder");
    {
        jx::CreatedAudioDecoder d;
        // The order is the one Run uses: allocator address, rate, channels, option, extra.
        const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&a), 44100, 2, 16, 0};
        ASSERT_TRUE(d.Create(*jx::FindDecoder(jx::fourcc::kPcm, jx::CodecGroup::kAudio), p));
        EXPECT_NE(d.Get(), nullptr);
        EXPECT_EQ(a.OutstandingCount(), 1);
        // A zero in the allocator's place must make Create return false.
        const std::uintptr_t none[] = {0, 44100, 2, 16, 0};
        jx::CreatedAudioDecoder refused;
        EXPECT_FALSE(refused.Create(*jx::FindDecoder(jx::fourcc::kPcm, jx::CodecGroup::kAudio), none));
    }
    EXPECT_EQ(a.OutstandingCount(), 0);
}

TEST(Jxdecode, ParsesFourCCText)
{
    // "PCM" is shorter than four characters and so checks the space padding; "MSAD" fills all four
    // places. The empty and the seven-letter text lie on either side of the accepted lengths.
    std::uint32_t f = 0;
    EXPECT_TRUE(ParseFourCC("PCM", &f));
    EXPECT_EQ(f, jx::fourcc::kPcm);
    EXPECT_TRUE(ParseFourCC("MSAD", &f));
    EXPECT_EQ(f, jx::fourcc::kMsImaAdpcm);
    EXPECT_FALSE(ParseFourCC("", &f));
    EXPECT_FALSE(ParseFourCC("TOOLONG", &f));
}

// A WAVE header: RIFF, fmt (16 bytes), then data of `dataSize`.
std::vector<std::uint8_t> WaveHeader(std::uint32_t fmtSize, std::uint32_t dataSize)
{
    // `fmtSize` is written as the chunk's length, but the 16 standard bytes follow even when it is
    // smaller; a value of 14 therefore tests the length field and not a lack of bytes. No samples
    // are appended after the data header.
    std::vector<std::uint8_t> h;
    auto put = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            h.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        h.push_back(static_cast<std::uint8_t>(v));
        h.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    // The RIFF size can stay 0 because ParseWave does not read it.
    u32(0);
    put("WAVE");
    put("fmt ");
    u32(fmtSize);
    // Integer PCM, two channels, 8000 Hz, 32000 bytes a second, 4 bytes a block, 16 bits. The
    // fields agree with each other: 2 * 16 / 8 = 4 and 8000 * 4 = 32000.
    u16(1);
    u16(2);
    u32(8000);
    u32(32000);
    u16(4);
    u16(16);
    // Fills a longer format chunk with zeros, so that the data chunk starts where the declared
    // length says: 18 adds two bytes and moves the samples from 44 to 46.
    for (std::uint32_t i = 16; i < fmtSize; ++i)
        h.push_back(0);
    put("data");
    u32(dataSize);
    return h;
}

// The file size is a separate argument of ParseWave, so these rows can describe files of any
// length with nothing but header bytes in memory.
TEST(Jxdecode, WaveHeaderIsCheckedBeforeUse)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t fileSize;
        bool ok;
        std::uint64_t dataSize;
    };
    // Cut at 30 bytes, the buffer ends inside the format body, which runs from 20 to 36.
    std::vector<std::uint8_t> truncatedFmt = WaveHeader(16, 100);
    truncatedFmt.resize(30);
    // Cut at 36 bytes, just after the format chunk: the walk arrives at 36, finds no room for
    // another 8-byte chunk header and ends without a data chunk.
    std::vector<std::uint8_t> headerOnly = WaveHeader(16, 0);
    headerOnly.resize(36);
    // Byte 8 is the first letter of "WAVE"; the RIFF mark stays intact.
    std::vector<std::uint8_t> notWave = WaveHeader(16, 100);
    notWave[8] = 'X';
    // The sizes follow from the header: 44 + 100 = 144 for the plain file and 46 + 100 = 146 for
    // the extended one. In the cut row, 1044 - 44 leaves 1000 bytes of the claimed 0xFFFFFFFF.
    const Case cases[] = {
        {"plain", WaveHeader(16, 100), 144, true, 100},
        {"extended format", WaveHeader(18, 100), 146, true, 100},
        {"data past the end is cut to the file", WaveHeader(16, 0xFFFFFFFFu), 1044, true, 1000},
        {"format chunk too short", WaveHeader(14, 100), 142, false, 0},
        {"truncated in the format chunk", truncatedFmt, 30, false, 0},
        {"not WAVE", notWave, 144, false, 0},
        {"header only, no data chunk", headerOnly, 36, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveInfo info;
        std::string error;
        EXPECT_EQ(ParseWave(c.bytes.data(), c.bytes.size(), c.fileSize, &info, &error), c.ok) << error;
        // After a refusal the fields are not looked at, since ParseWave may have filled some of
        // them before it failed.
        if (c.ok) {
            EXPECT_EQ(info.dataSize, c.dataSize);
            EXPECT_EQ(info.channels, 2);
            EXPECT_EQ(info.sampleRate, 8000u);
        }
    }
}

// `command -v` asks the shell whether it can find a program without running it. Both must be
// there, and tests that need them are skipped otherwise.
bool HaveTools()
{
    return RunCommand("command -v sox >/dev/null 2>&1 && command -v ffmpeg >/dev/null 2>&1").status == 0;
}

// Both programs decode the same file to signed 16-bit little-endian samples, ffmpeg as the
// reference. PCM needs no rounding choices here, so the bytes must be equal, not just close.
TEST(Jxdecode, PcmOfASoxWaveEqualsFfmpegByteForByte)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and ffmpeg are needed";
    TempDir dir;
    struct Case {
        const char* name;
        const char* sox;  // rate, channels, bits, length
        const char* options;
    };
    // The 8-bit row checks the widening to 16 bits. The chunk sizes hold whole frames: 1002 bytes
    // are 501 mono frames, and 120 bytes are 10 frames of six 16-bit channels. Such small chunks
    // make the stream cross many chunk borders.
    const Case cases[] = {
        {"16-bit stereo", "-r 44100 -c 2 -b 16", ""},
        {"8-bit mono", "-r 22050 -c 1 -b 8", ""},
        {"16-bit mono, small chunks", "-r 8000 -c 1 -b 16", "--chunk 1002"},
        {"16-bit, six channels", "-r 48000 -c 6 -b 16", "--chunk 120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = dir.File("in.wav"), ours = dir.File("ours.raw"), ref = dir.File("ref.raw");
        ASSERT_EQ(RunCommand(std::string("sox -n ") + c.sox + " " + Quote(wav) +
                             " synth 0.731 sine 300-3000 vol 0.8 2>&1").status,
                  0);
        ASSERT_EQ(RunCommand("ffmpeg -v error -y -i " + Quote(wav) + " -f s16le -acodec pcm_s16le " + Quote(ref)).status, 0);
        const auto result = RunCommand(std::string(JXDECODE_PROGRAM) + " PCM " + Quote(wav) + " " + Quote(ours) + " " +
                                       c.options + " 2>&1");
        ASSERT_EQ(result.status, 0) << result.Text();
        const auto a = ReadAll(ours), b = ReadAll(ref);
        // Keeps two empty files from passing as equal. The shortest case has about 0.731 * 8000 =
        // 5848 samples, or 11696 bytes.
        EXPECT_GT(b.size(), 1000u);
        EXPECT_EQ(a.size(), b.size());
        // Compared as one bool, so that a mismatch does not print both vectors.
        EXPECT_TRUE(a == b) << "decoded samples differ from ffmpeg's";
    }
}

// The samples the decoder gives when fed `data` in process, in one chunk.
std::vector<std::uint8_t> DecodeInProcess(std::uint32_t fourcc, std::uint32_t rate, std::uint32_t channels,
                                          const std::vector<std::uint8_t>& data)
{
    // Declared before the decoder, so that it is still there when the decoder returns its memory.
    jx::TrackingAllocator allocator("jxdecode test");
    jx::CreatedAudioDecoder decoder;
    // Option and extra are 0 here, whereas the program fills them from a WAVE header; the samples
    // are expected to be the same.
    const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), rate, channels, 0, 0};
    EXPECT_TRUE(decoder.Create(*jx::FindDecoder(fourcc, jx::CodecGroup::kAudio), p));
    jx::testing::TestStream stream;
    stream.Add(1, data);
    decoder.Get()->AttachInput(&stream, 1);
    // ADPCM packs two samples into a byte, which become 4 bytes of 16-bit output. Eight times the
    // input leaves ample room, so one Process call can return everything.
    std::vector<std::uint8_t> out(data.size() * 8 + 64);
    jx::SampleRequest r{out.data(), 0, 0, static_cast<std::uint32_t>(out.size() / 2 / channels), 0};
    jx::SampleRequest* rp = &r;
    decoder.Get()->Process(&rp);
    // Process has replaced `frames` with the count it produced, so the unused tail is cut off
    // here.
    out.resize(std::size_t{r.frames} * channels * 2);
    return out;
}

// Runs the program on a file and the same decoder in process on the same bytes, for three formats.
// This checks the path through arguments, header, reader and output; the size checks tie the
// decoder to its block layout.
TEST(Jxdecode, ImaAdpcmGivesTheDecodersOwnBytes)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and ffmpeg are needed";
    TempDir dir;
    const std::string wav = dir.File("in.wav"), ima = dir.File("ima.wav"), ours = dir.File("ours.raw");
    ASSERT_EQ(RunCommand("sox -n -r 22050 -c 2 -b 16 " + Quote(wav) + " synth 0.9 sine 200-5000 vol 0.8 2>&1").status,
              0);
    ASSERT_EQ(RunCommand("ffmpeg -v error -y -i " + Quote(wav) + " -c:a adpcm_ima_wav -block_size 1024 " + Quote(ima))
                  .status,
              0);
    // The WAVE data: everything after the "data" chunk header.
    const auto file = ReadAll(ima);
    const std::string text(file.begin(), file.end());
    // Takes the first "data" in the file as the chunk's name, then skips 8 bytes, the name and the
    // length, to reach the blocks.
    const auto at = text.find("data");
    ASSERT_NE(at, std::string::npos);
    const std::vector<std::uint8_t> data(file.begin() + static_cast<std::ptrdiff_t>(at) + 8, file.end());
    auto result = RunCommand(std::string(JXDECODE_PROGRAM) + " MSAD " + Quote(ima) + " " + Quote(ours) + " 2>&1");
    ASSERT_EQ(result.status, 0) << result.Text();
    const auto msad = DecodeInProcess(jx::fourcc::kMsImaAdpcm, 22050, 2, data);
    // A 1024-byte stereo block has 512 bytes per channel: a 4-byte header that holds the first
    // sample, then 508 bytes of two samples each, so 1 + 1016 = 1017. Times 4 is two channels of 2
    // bytes. The division drops an incomplete last block.
    EXPECT_EQ(msad.size(), data.size() / 1024 * 1017 * 4);
    EXPECT_TRUE(ReadAll(ours) == msad);

    // Flash blocks need their format and whole blocks per chunk.
    std::mt19937 rng(3);
    // Nine mono blocks of 515 bytes. Random bytes will do, as both sides decode the same input,
    // and the fixed seed makes each run alike.
    std::vector<std::uint8_t> flad(515 * 9);
    for (auto& b : flad)
        b = static_cast<std::uint8_t>(rng());
    const std::string raw = dir.File("flad.raw");
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(flad.data()),
                                               static_cast<std::streamsize>(flad.size()));
    // A raw file has no header, so rate and channels come from the options. Chunks of 1030 bytes
    // hold two blocks, which leaves a single block in the fifth chunk.
    result = RunCommand(std::string(JXDECODE_PROGRAM) + " FLAD " + Quote(raw) + " " + Quote(ours) +
                        " --rate 22050 --channels 1 --chunk 1030 2>&1");
    ASSERT_EQ(result.status, 0) << result.Text();
    const auto expected = DecodeInProcess(jx::fourcc::kFlvImaAdpcm, 22050, 1, flad);
    // Each of the nine blocks gives 1024 samples of 2 bytes.
    EXPECT_EQ(expected.size(), 9u * 1024 * 2);
    EXPECT_TRUE(ReadAll(ours) == expected);

    // GW-XA: a file of 23-byte mono chunks (S = 28, offset 0, one block).
    std::vector<std::uint8_t> gwxa;
    for (int c = 0; c < 6; ++c) {
        // The fourth byte carries the sample count, 28. With the 15 bytes added below, the chunk
        // is 23 bytes long.
        const std::uint8_t head[8] = {0, 0, 0, 28, 0, 0, 0, 0};
        gwxa.insert(gwxa.end(), head, head + 8);
        // The first of the 15 bytes is kept below 0x40; the other 14 are free, two 4-bit samples
        // in each, which makes the 28.
        for (int i = 0; i < 15; ++i)
            gwxa.push_back(static_cast<std::uint8_t>(i == 0 ? rng() % 0x40 : rng()));
    }
    const std::string xa = dir.File("gwxa.raw");
    std::ofstream(xa, std::ios::binary).write(reinterpret_cast<const char*>(gwxa.data()),
                                              static_cast<std::streamsize>(gwxa.size()));
    result = RunCommand(std::string(JXDECODE_PROGRAM) + " GWXA " + Quote(xa) + " " + Quote(ours) +
                        " --rate 22050 --channels 1 --chunk 23 2>&1");
    ASSERT_EQ(result.status, 0) << result.Text();
    std::vector<std::uint8_t> fromChunks;
    {
        jx::TrackingAllocator allocator("jxdecode test");
        jx::CreatedAudioDecoder decoder;
        const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), 22050, 1, 0, 0};
        ASSERT_TRUE(decoder.Create(*jx::FindDecoder(jx::fourcc::kGwXa, jx::CodecGroup::kAudio), p));
        jx::testing::TestStream stream;
        // Added chunk by chunk, with the same borders that --chunk 23 gives the program, because
        // each piece starts with its own 8-byte header.
        for (std::size_t at = 0; at < gwxa.size(); at += 23)
            stream.Add(1, std::vector<std::uint8_t>(gwxa.begin() + at, gwxa.begin() + at + 23));
        decoder.Get()->AttachInput(&stream, 1);
        // Asks for more than the stream holds: six chunks of 28 make 168 samples, so the 1000
        // cannot cut the result short.
        const auto samples = jx::testing::AskDecoder<std::int16_t>(*decoder.Get(), 1000, 1);
        fromChunks.resize(samples.size() * 2);
        std::memcpy(fromChunks.data(), samples.data(), fromChunks.size());
    }
    EXPECT_EQ(fromChunks.size(), 6u * 28 * 2);
    EXPECT_TRUE(ReadAll(ours) == fromChunks);
}

// "MSAD" blocks are 512 bytes per channel; WAVE files of other block
// sizes (ffmpeg's default for mono, sox's) are refused, not decoded to noise.
TEST(Jxdecode, ImaAdpcmWaveOfAnotherBlockSizeIsRefused)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and ffmpeg are needed";
    TempDir dir;
    const std::string wav = dir.File("in.wav"), ima = dir.File("ima.wav"), ours = dir.File("ours.raw");
    ASSERT_EQ(RunCommand("sox -n -r 22050 -c 1 -b 16 " + Quote(wav) + " synth 0.9 sine 200-5000 vol 0.8 2>&1").status,
              0);
    // `blockAlign` is the size the encoder is expected to write, and `status` is the program's
    // exit code for it.
    struct Case {
        const char* name;
        std::string make;
        std::uint32_t blockAlign;
        int status;
    };
    const Case cases[] = {
        {"ffmpeg, its default blocks", "ffmpeg -v error -y -i " + Quote(wav) + " -c:a adpcm_ima_wav " + Quote(ima),
         1024, 2},
        {"sox", "sox " + Quote(wav) + " -e ima-adpcm " + Quote(ima), 256, 2},
        {"ffmpeg, 512-byte blocks",
         "ffmpeg -v error -y -i " + Quote(wav) + " -c:a adpcm_ima_wav -block_size 512 " + Quote(ima), 512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the output of an earlier row, so that the size check below cannot pass on an old
        // file.
        std::remove(ours.c_str());
        ASSERT_EQ(RunCommand(c.make + " 2>&1").status, 0);
        const auto file = ReadAll(ima);
        WaveInfo info;
        std::string error;
        ASSERT_TRUE(ParseWave(file.data(), file.size(), file.size(), &info, &error)) << error;
        // Confirms that the installed encoder chose the expected block size; without this, a
        // different default would look like a fault in the program.
        ASSERT_EQ(info.blockAlign, c.blockAlign);
        const auto result = RunCommand(std::string(JXDECODE_PROGRAM) + " MSAD " + Quote(ima) + " " + Quote(ours) + " 2>&1");
        EXPECT_EQ(result.status, c.status) << result.Text();
        if (c.status != 0) {
            // The text comes from the decoder through the message sink and stderr, which 2>&1
            // joins to the captured output. It shows that the refusal was for the block size and
            // not for some other bad input, which also ends with 2.
            EXPECT_NE(result.Text().find("blocks are " + std::to_string(c.blockAlign) + " bytes"), std::string::npos)
                << result.Text();
        } else {
            // One channel: each whole 512-byte block gives 1017 samples of 2 bytes.
            EXPECT_EQ(ReadAll(ours).size(), info.dataSize / 512 * 1017 * 2);
        }
    }
}

// GW layer-3: fixed-size chunks of stereo frames, each padded after its S
// samples' frames.
TEST(Jxdecode, GwLayer3GivesTheDecodersOwnBytes)
{
    // No outside tools are needed, as the frames are built by the test helpers.
    TempDir dir;
    constexpr std::uint32_t kChunk = 600;
    std::vector<std::vector<std::uint8_t>> chunks;
    std::vector<std::uint8_t> file;
    for (int c = 0; c < 5; ++c) {
        std::vector<std::vector<std::uint8_t>> frames;
        for (int f = 0; f < 3; ++f) {
            std::vector<jx::testing::GranuleSide> sides(2);
            std::vector<jx::testing::BitWriter> mains;
            for (int ch = 0; ch < 2; ++ch) {
                // The length differs with frame, chunk and channel, from 10 up to 10 + 26 + 28 + 5
                // = 69, and the last value is 1 on the left and -1 on the right. Frames or
                // channels that changed places would therefore change the output.
                std::vector<int> values(static_cast<std::size_t>(10 + 13 * f + 7 * c + 5 * ch), 0);
                values.back() = ch ? -1 : 1;
                sides[static_cast<std::size_t>(ch)].globalGain = 190 + static_cast<std::uint32_t>(4 * f);
                mains.push_back(jx::testing::Table1Values(values, sides[static_cast<std::size_t>(ch)]));
            }
            frames.push_back(jx::testing::Gwl3Frame(jx::testing::Gwl3Header(3, 0, 1, 2), 0, {}, sides, mains));
        }
        // The first chunk declares 3 * 576 - 1105 = 623 samples, and the other four the full 1728
        // of their three frames.
        auto chunk = jx::testing::Gwl3Chunk(c == 0 ? 3 * 576 - 1105 : 3 * 576, 2, {jx::testing::Gwl3Stream(frames)});
        // Checked before the resize, which would otherwise cut off the end of a longer chunk
        // without notice. The zeros bring every chunk to the fixed size that --chunk needs.
        ASSERT_LE(chunk.size(), kChunk);
        chunk.resize(kChunk, 0);
        file.insert(file.end(), chunk.begin(), chunk.end());
        chunks.push_back(chunk);
    }
    const std::string in = dir.File("gwl3.raw"), ours = dir.File("ours.raw");
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
    const auto result = RunCommand(std::string(JXDECODE_PROGRAM) + " GWL3 " + Quote(in) + " " + Quote(ours) +
                                   " --rate 44100 --channels 2 --chunk " + std::to_string(kChunk) + " --float 2>&1");
    ASSERT_EQ(result.status, 0) << result.Text();
    jx::TrackingAllocator allocator("jxdecode test");
    jx::CreatedAudioDecoder decoder;
    const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), 44100, 2, 0, 0};
    ASSERT_TRUE(decoder.Create(*jx::FindDecoder(jx::fourcc::kGwLayer3, jx::CodecGroup::kAudio), p));
    jx::testing::TestStream stream;
    for (const auto& c : chunks)
        stream.Add(1, c);
    decoder.Get()->AttachInput(&stream, 1);
    const auto samples = jx::testing::AskDecoder<float>(*decoder.Get(), 100000, 2);
    // Five chunks of three frames make 15 * 576 = 8640 samples, less the 1105 missing from the
    // first chunk: 7535 per channel, 15070 in all.
    ASSERT_EQ(samples.size(), 2u * (15 * 576 - 1105));
    std::vector<std::uint8_t> expected(samples.size() * 4);
    std::memcpy(expected.data(), samples.data(), expected.size());
    EXPECT_TRUE(ReadAll(ours) == expected);
}

TEST(Jxdecode, ExitStatusNamesTheFailure)
{
    TempDir dir;
    // 64 zero bytes, with no RIFF mark, so the program takes the file as raw.
    std::ofstream(dir.File("raw.bin"), std::ios::binary) << std::string(64, '\0');
    struct Case {
        const char* name;
        std::string arguments;
        int status;
    };
    // Each row gets past the checks of the rows before it. The unknown code, for example, comes
    // with a rate and channels, since those are checked before the decoder is looked up and would
    // end the run with 2.
    const Case cases[] = {
        {"too few arguments", "PCM", 1},
        {"bad option", "PCM " + Quote(dir.File("raw.bin")) + " out --rate x", 1},
        {"missing input", "PCM " + Quote(dir.File("none.wav")) + " " + Quote(dir.File("o")), 2},
        {"raw input without a format", "PCM " + Quote(dir.File("raw.bin")) + " " + Quote(dir.File("o")), 2},
        {"no decoder", "ZZZZ " + Quote(dir.File("raw.bin")) + " " + Quote(dir.File("o")) + " --rate 8000 --channels 1", 3},
        {"raw input with a format", "PCM " + Quote(dir.File("raw.bin")) + " " + Quote(dir.File("o")) +
                                        " --rate 8000 --channels 1 --bits 16", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCommand(std::string(JXDECODE_PROGRAM) + " " + c.arguments + " 2>/dev/null").status, c.status);
    }
    // The last row wrote this file: 64 bytes are 32 mono frames of 16 bits, and PCM output at that
    // width has the input's size.
    EXPECT_EQ(ReadAll(dir.File("o")).size(), 64u);
}

}  // namespace
}  // namespace jxdecode
