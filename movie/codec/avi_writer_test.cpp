/*
 * Drives the AVI writer with prepared video chunks and PCM audio, collects what it writes in a
 * memory sink and checks the resulting bytes at fixed offsets. MemorySink plays the file, Movie
 * runs one whole recording from Begin to Release, and U32, U16 and Tag read fields back out of the
 * bytes. Tests that must look at the writer between two frames, or take its allocator away, call
 * it directly instead of through Movie. The last two tests give finished files to ffprobe and
 * ffmpeg and are skipped where ffmpeg is not installed.
 */
#include "movie/codec/avi_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "movie/codec/allocator.h"
#include "movie/codec/pcm.h"
#include "movie/testing/support.h"
#include "movie/testing/vp6_random.h"

namespace jx {
namespace {

using jx::testing::PreparedVideoEncoder;
using jx::testing::Quote;
using jx::testing::RunCommand;
using jx::testing::TempDir;

// The write callback on memory, with the seek modes of a file.
struct MemorySink {
    std::vector<std::uint8_t> bytes;
    long position = 0;
    long end = 0;
    std::vector<int> modes;

    // Seeks first, then writes, as the callback contract asks. A mode other than 1, 2 or 3 leaves
    // the position where the last write ended, so plain writes append.
    static int Write(const void* data, int size, int offset, int mode, void* user)
    {
        auto* s = static_cast<MemorySink*>(user);
        s->modes.push_back(mode);
        if (mode == 1)
            s->position = offset;
        else if (mode == 2)
            s->position = s->end + offset;
        else if (mode == 3)
            s->position += offset;
        // Grows but never shrinks: a write inside the existing bytes, such as the header rewrite,
        // must leave the data behind it intact.
        if (s->bytes.size() < static_cast<std::size_t>(s->position + size))
            s->bytes.resize(static_cast<std::size_t>(s->position + size));
        std::memcpy(s->bytes.data() + s->position, data, static_cast<std::size_t>(size));
        s->position += size;
        // The maximum keeps the end in place when a rewrite stops short of it; mode 2 seeks are
        // measured from here.
        s->end = std::max(s->end, s->position);
        return size;
    }
};

// Reads little-endian, so the bytes 10 00 02 00 give 0x20010. The top byte is widened to unsigned
// before its shift because a value of 0x80 or more would not fit a signed int. Reading past the
// end throws from at().
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16) | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// The size must be at least 1, since the first byte is overwritten. That byte decides the key flag
// the tests expect in the index: 0x00 for a key frame, 0x80 for a delta frame. The filler 0x5A
// differs from the 0xFF pad byte, so padding can be told from data.
std::vector<std::uint8_t> Chunk(std::size_t size, std::uint8_t first)
{
    std::vector<std::uint8_t> c(size, 0x5A);
    c[0] = first;
    return c;
}

struct AudioCall {
    std::uint32_t rate;
    std::uint32_t channels;
    // Interleaved, so the frame count passed on is the size divided by the channels: 882 values in
    // stereo are 441 frames.
    std::vector<std::int16_t> samples;
    int afterFrame;  // added once this many frames are in
};

// Runs a writer over prepared video chunks and audio calls.
struct Movie {
    explicit Movie(std::vector<std::vector<std::uint8_t>> video, std::uint32_t bufferSize = 65536, float rate = 30.0f)
        : encoder(64, 48, rate, std::move(video)), writer(bufferSize)
    {
    }
    // Set frameCount before calling this; it is not taken from the prepared chunks, and at 0 no
    // video frame is added.
    void Make(const std::vector<AudioCall>& audio = {})
    {
        writer.SetWriteCallback(&MemorySink::Write, &sink);
        writer.SetVideoEncoder(&encoder);
        writer.SetAllocator(&allocator);
        writer.Begin();
        const VideoFrame frame{64, 48, 256, nullptr};
        const int frames = static_cast<int>(frameCount);
        // Runs one step past the last frame so that audio with afterFrame equal to the frame count
        // is still added. Audio for step i goes in before video frame i.
        for (int i = 0; i <= frames; ++i) {
            for (const AudioCall& a : audio)
                if (a.afterFrame == i) {
                    pcm.SetSampleRate(a.rate);
                    pcm.SetChannels(a.channels);
                    // The audio encoder is first attached here, after Begin, so the writer learns
                    // of the audio stream when the movie is already under way.
                    writer.SetAudioEncoder(&pcm);
                    const AudioSamples s{a.rate, a.channels, static_cast<std::uint32_t>(a.samples.size() / a.channels),
                                         a.samples.data()};
                    writer.AddAudio(&s);
                }
            if (i < frames)
                writer.AddVideoFrame(&frame);
        }
        writer.End();
        writer.Release();
    }
    // Members are destroyed in reverse order, so the writer goes before the encoders and the
    // allocator whose addresses it is given.
    std::size_t frameCount = 0;
    DefaultAllocator allocator;
    PreparedVideoEncoder encoder;
    AudioEncoder_Pcm pcm;
    MovieEncoder_Avi writer;
    MemorySink sink;
};

TEST(AviWriter, EmptyMovieIsAHeaderAndAnEmptyIndex)
{
    Movie m({});
    m.Make();
    const auto& b = m.sink.bytes;
    ASSERT_EQ(b.size(), 2048u + 8);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field: 2056 bytes in all, less 8.
    EXPECT_EQ(U32(b, 4), 2048u);
    EXPECT_EQ(Tag(b, 8), "AVI ");
    // The header list runs from offset 20 for 192 bytes and so ends at 212, where the JUNK chunk
    // is expected.
    EXPECT_EQ(U32(b, 16), 192u);
    EXPECT_EQ(U32(b, 32), 33333u);  // microseconds per frame at 30.0
    EXPECT_EQ(U32(b, 44), 0x20010u);
    EXPECT_EQ(U32(b, 48), 0u);
    EXPECT_EQ(U32(b, 56), 1u);
    EXPECT_EQ(U32(b, 60), 64u * 48 * 4);
    EXPECT_EQ(Tag(b, 108), "vids");
    EXPECT_EQ(Tag(b, 112), "vp60");
    // Scale and rate together give the frame rate: 1000000 / 33333 is about 30.
    EXPECT_EQ(U32(b, 128), 33333u);
    EXPECT_EQ(U32(b, 132), 1000000u);
    EXPECT_EQ(U32(b, 148), 7500u);
    EXPECT_EQ(U16(b, 160), 64);
    EXPECT_EQ(U16(b, 162), 48);
    EXPECT_EQ(U16(b, 184), 1);
    EXPECT_EQ(U16(b, 186), 32);
    EXPECT_EQ(Tag(b, 188), "VP60");
    EXPECT_EQ(U32(b, 192), 64u * 32 * 48 / 8);
    EXPECT_EQ(Tag(b, 212), "JUNK");
    // Filler up to the movie list: its data starts at 220, and 220 + 1816 = 2036. This puts the
    // first chunk at 2048 whatever the header holds.
    EXPECT_EQ(U32(b, 216), 1816u);
    EXPECT_EQ(Tag(b, 2036), "LIST");
    // Counts just the four bytes of the "movi" tag, as there are no chunks.
    EXPECT_EQ(U32(b, 2040), 4u);
    EXPECT_EQ(Tag(b, 2044), "movi");
    EXPECT_EQ(Tag(b, 2048), "idx1");
    EXPECT_EQ(U32(b, 2052), 0u);
}

TEST(AviWriter, ChunksArePaddedAndIndexed)
{
    Movie m({Chunk(5, 0x00), Chunk(8, 0x80), Chunk(3, 0x80)});
    m.frameCount = 3;
    m.Make();
    const auto& b = m.sink.bytes;
    // 00dc chunks at 2048 (5 bytes + pad), 2062 (8 bytes), 2078 (3 bytes + pad).
    EXPECT_EQ(Tag(b, 2048), "00dc");
    // The stored size is the real length without the pad byte, so a reader has to round odd sizes
    // up to find the next chunk.
    EXPECT_EQ(U32(b, 2052), 5u);
    EXPECT_EQ(b[2056 + 5], 0xFF);
    EXPECT_EQ(Tag(b, 2062), "00dc");
    EXPECT_EQ(Tag(b, 2078), "00dc");
    EXPECT_EQ(b[2086 + 3], 0xFF);
    const std::size_t idx = 2090;
    EXPECT_EQ(Tag(b, idx), "idx1");
    EXPECT_EQ(U32(b, idx + 4), 48u);
    // Columns are flags, offset and size. Offsets count from the "movi" tag at 2044, not from the
    // start of the file: 2048 gives 4, 2062 gives 18 and 2078 gives 34. The flag 0x10 marks the
    // key frame.
    const std::uint32_t expected[3][3] = {{0x10, 4, 5}, {0, 18, 8}, {0, 34, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tag(b, idx + 8 + 16 * i), "00dc");
        EXPECT_EQ(U32(b, idx + 12 + 16 * i), expected[i][0]);
        EXPECT_EQ(U32(b, idx + 16 + 16 * i), expected[i][1]);
        EXPECT_EQ(U32(b, idx + 20 + 16 * i), expected[i][2]);
    }
    EXPECT_EQ(U32(b, 48), 3u);                 // frames
    EXPECT_EQ(U32(b, 140), 3u);                // stream length
    // The tag, then the chunks with their 8-byte headers and padding: 5 + 8 + 1, 8 + 8 and 3 + 8 +
    // 1.
    EXPECT_EQ(U32(b, 2040), 4u + 14 + 16 + 12);  // movi size
    EXPECT_EQ(U32(b, 4), b.size() - 8);
}

TEST(AviWriter, AudioAddedAfterBeginStillFitsTheHeader)
{
    Movie m({Chunk(10, 0), Chunk(10, 0x80)});
    m.frameCount = 2;
    std::vector<std::int16_t> samples(2 * 441);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 37);
    // One call of 441 stereo frames goes between the two video frames; an empty one follows the
    // last frame.
    m.Make({{44100, 2, samples, 1}, {44100, 2, {}, 2}});
    const auto& b = m.sink.bytes;
    // The video-only 192 plus 102 for the audio stream's list: 8 bytes of list header and 94 of
    // content.
    EXPECT_EQ(U32(b, 16), 294u);
    // Differs from the video-only flags 0x20010 by the bit 0x100.
    EXPECT_EQ(U32(b, 44), 0x20110u);
    EXPECT_EQ(U32(b, 56), 2u);
    // AudioEncoder suggests a quarter of its bit rate: 1411200 / 4 = 352800, above the 12288 bytes
    // of the video.
    EXPECT_EQ(U32(b, 60), 352800u);  // the audio's two seconds are larger
    const std::size_t list = 212;
    EXPECT_EQ(Tag(b, list), "LIST");
    // The list type takes 4 bytes, the stream header 8 + 56 and the format 8 + 18.
    EXPECT_EQ(U32(b, list + 4), 94u);
    EXPECT_EQ(Tag(b, list + 20), "auds");
    EXPECT_EQ(U32(b, list + 24), 0u);
    EXPECT_EQ(U32(b, list + 40), 4u);        // scale = block size
    EXPECT_EQ(U32(b, list + 44), 176400u);   // rate = bytes per second
    EXPECT_EQ(U32(b, list + 52), 441u);      // audio length in blocks
    EXPECT_EQ(U32(b, list + 64), 4u);        // sample size
    EXPECT_EQ(Tag(b, list + 76), "strf");
    EXPECT_EQ(U32(b, list + 80), 18u);
    EXPECT_EQ(U16(b, list + 84), 1);         // PCM
    EXPECT_EQ(U16(b, list + 86), 2);
    EXPECT_EQ(U32(b, list + 88), 44100u);
    EXPECT_EQ(U32(b, list + 92), 176400u);
    EXPECT_EQ(U16(b, list + 96), 4);
    EXPECT_EQ(U16(b, list + 98), 16);
    EXPECT_EQ(U16(b, list + 100), 0);
    EXPECT_EQ(Tag(b, list + 102), "JUNK");
    // The filler shrinks by the same 102 bytes the audio header took, from 1816 to 1714, so "movi"
    // stays at 2044 and chunks already placed need not move.
    EXPECT_EQ(U32(b, list + 106), 1714u);
    EXPECT_EQ(Tag(b, 2044), "movi");
    // Video, audio, video, empty audio.
    EXPECT_EQ(Tag(b, 2048), "00dc");
    EXPECT_EQ(Tag(b, 2066), "01wb");
    EXPECT_EQ(U32(b, 2070), 1764u);
    EXPECT_EQ(std::memcmp(&b[2074], samples.data(), 1764), 0);
    EXPECT_EQ(Tag(b, 3838), "00dc");
    EXPECT_EQ(Tag(b, 3856), "01wb");
    // A call without samples still writes a chunk header and gets an index entry, which makes four
    // entries of 16 bytes.
    EXPECT_EQ(U32(b, 3860), 0u);
    EXPECT_EQ(Tag(b, 3864), "idx1");
    EXPECT_EQ(U32(b, 3868), 64u);
    // Flags of the second entry, the audio chunk.
    EXPECT_EQ(U32(b, 3872 + 16 + 4), 0x110u);
}

TEST(AviWriter, IndexGrowsByOneMinuteBlocks)
{
    std::vector<std::vector<std::uint8_t>> chunks(1801, Chunk(2, 0x80));
    chunks[0] = Chunk(2, 0);
    Movie m(chunks);
    m.frameCount = chunks.size();
    // The block size follows from the frame rate, so the encoder has to be set before it is asked
    // for: 30 frames a second for one minute are 1800 entries.
    m.writer.SetVideoEncoder(&m.encoder);
    m.writer.SetAllocator(&m.allocator);
    EXPECT_EQ(m.writer.EntriesPerIndexBlock(), 1800u);
    m.writer.SetWriteCallback(&MemorySink::Write, &m.sink);
    m.writer.Begin();
    const VideoFrame frame{64, 48, 256, nullptr};
    for (int i = 0; i < 1800; ++i)
        m.writer.AddVideoFrame(&frame);
    EXPECT_EQ(m.writer.IndexBlockCount(), 1);
    // Frame 1801 is the first that does not fit the first block.
    m.writer.AddVideoFrame(&frame);
    EXPECT_EQ(m.writer.IndexBlockCount(), 2);
    m.writer.End();
    m.writer.Release();
    const auto& b = m.sink.bytes;
    // A 2-byte chunk takes 10 bytes with its header and needs no padding.
    const std::size_t idx = 2048 + 1801 * 10;
    ASSERT_EQ(Tag(b, idx), "idx1");
    ASSERT_EQ(U32(b, idx + 4), 1801u * 16);
    // Checking the offsets of all entries shows that none was lost or moved where the second block
    // begins.
    for (std::uint32_t i = 0; i < 1801; ++i)
        ASSERT_EQ(U32(b, idx + 16 + 16 * i), 4 + 10 * i);
}

TEST(AviWriter, SmallBufferWritesTheSameFile)
{
    std::vector<std::vector<std::uint8_t>> chunks;
    // Sizes run from 37 to 284, odd and even in turn, so padding and buffer boundaries fall in
    // changing places. The whole movie is under 6 KB and smaller than the big buffer, while most
    // chunks exceed the 64-byte one.
    for (int i = 0; i < 20; ++i)
        chunks.push_back(Chunk(37 + 13 * i, i ? 0x80 : 0));
    Movie big(chunks);
    big.frameCount = chunks.size();
    big.Make();
    Movie small(chunks, 64);
    small.frameCount = chunks.size();
    small.Make();
    EXPECT_EQ(small.sink.bytes, big.sink.bytes);
    EXPECT_GT(small.sink.modes.size(), 40u);
    // The first write starts the file; the header rewrite seeks back.
    EXPECT_EQ(small.sink.modes.front(), 1);
    EXPECT_NE(std::count(small.sink.modes.begin(), small.sink.modes.end(), 3), 0);
}

TEST(AviWriter, MissingAllocatorIsReportedNotFatal)
{
    std::vector<std::string> errors;
    // Captures nothing, so it converts to the plain function pointer ErrorCallback; the vector
    // travels through the user pointer.
    auto collect = [](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); };
    PreparedVideoEncoder encoder(64, 48, 30.0f, {Chunk(4, 0)});
    MovieEncoder_Avi writer(65536);
    MemorySink sink;
    writer.SetErrorCallback(collect, &errors);
    writer.SetWriteCallback(&MemorySink::Write, &sink);
    writer.SetVideoEncoder(&encoder);
    writer.SetAllocator(nullptr);
    writer.Begin();
    const VideoFrame frame{64, 48, 256, nullptr};
    writer.AddVideoFrame(&frame);
    writer.End();
    writer.Release();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "MovieEncoder_Avi: Allocator is NULL - unable to allocate compression buffer.");
    EXPECT_EQ(errors[1], "MovieEncoder_Avi: Allocator is NULL - unable to allocate index buffer.");
    EXPECT_EQ(errors[2], "MovieEncoder_Avi: Allocator is NULL - unable to free compression buffer.");
    // Not even the header may reach the sink.
    EXPECT_TRUE(sink.bytes.empty());
}

// Without an allocator only what must be allocated is refused: an entry
// that fits the array in hand is still indexed, one that needs a new block
// is dropped with its message.
TEST(AviWriter, AnIndexArrayInHandNeedsNoAllocator)
{
    std::vector<std::string> errors;
    auto collect = [](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); };
    // A frame every six seconds: blocks of 10 entries.
    PreparedVideoEncoder encoder(64, 48, 1.0f / 6.0f, std::vector<std::vector<std::uint8_t>>(12, Chunk(4, 0)));
    DefaultAllocator allocator;
    MovieEncoder_Avi writer(65536);
    MemorySink sink;
    writer.SetErrorCallback(collect, &errors);
    writer.SetWriteCallback(&MemorySink::Write, &sink);
    writer.SetVideoEncoder(&encoder);
    writer.SetAllocator(&allocator);
    ASSERT_EQ(writer.EntriesPerIndexBlock(), 10u);
    writer.Begin();
    const VideoFrame frame{64, 48, 256, nullptr};
    writer.AddVideoFrame(&frame);
    // The first frame was indexed with the allocator in place, so a block of 10 entries exists.
    // Frames 1 to 9 fill it; frame 10 needs a second block and is dropped, leaving the count at
    // 10.
    writer.SetAllocator(nullptr);
    for (int i = 1; i < 11; ++i)
        writer.AddVideoFrame(&frame);
    EXPECT_EQ(writer.IndexEntryCount(), 10u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "MovieEncoder_Avi: Allocator is NULL - unable to allocate compression buffer.");
    EXPECT_EQ(errors[1], "MovieEncoder_Avi: Allocator is NULL - unable to allocate index block.");
    // Put back so that End and Release have an allocator to work with.
    writer.SetAllocator(&allocator);
    writer.End();
    writer.Release();
}

TEST(AviWriter, NextStreamAsksForAudioWhileItLags)
{
    PreparedVideoEncoder encoder(64, 48, 25.0f, {});
    MovieEncoder_Avi writer(1024);
    DefaultAllocator allocator;
    AudioEncoder_Pcm pcm;
    writer.SetVideoEncoder(&encoder);
    writer.SetAllocator(&allocator);
    // The answer 2 asks for video and 1 for audio. Without an audio encoder there is nothing to
    // wait for.
    EXPECT_EQ(writer.NextStream(), 2);
    pcm.SetSampleRate(8000);
    pcm.SetChannels(1);
    writer.SetAudioEncoder(&pcm);
    EXPECT_EQ(writer.NextStream(), 1);  // lead 0 < 40,000 microseconds
    std::vector<std::int16_t> s(320);
    const AudioSamples samples{8000, 1, 320, s.data()};  // 40 ms
    writer.AddAudio(&samples);
    // 320 samples at 8000 Hz are 40,000 microseconds, a full frame at 25 frames a second, so audio
    // no longer lags. The video frame added next uses up that lead.
    EXPECT_EQ(writer.NextStream(), 2);
    const VideoFrame frame{64, 48, 256, nullptr};
    writer.AddVideoFrame(&frame);
    EXPECT_EQ(writer.NextStream(), 1);
    writer.Release();
}

// ---------------------------------------------------------------- against ffmpeg

std::vector<std::vector<std::uint8_t>> SomeVp6Frames(int n)
{
    // The fixed seed gives the same frames on every run. Four by three macroblocks of 16 pixels
    // match the 64 by 48 that Movie declares.
    std::mt19937 rng(4);
    vp6::testing::RandomOptions o;
    o.mbCols = 4;
    o.mbRows = 3;
    vp6::testing::RandomUpdates updates(rng, 0.1, false);
    vp6::testing::StreamWriter w;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(w.WriteFrame(vp6::testing::RandomFrame(rng, o, i % 10 == 0, &updates)));
    return frames;
}

void Save(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a command reads it. Binary mode keeps newline bytes unchanged.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(AviWriter, FfprobeAndFfmpegReadTheFileWithoutComplaint)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    for (bool audio : {false, true}) {
        Movie m(SomeVp6Frames(31));
        m.frameCount = 31;
        std::vector<AudioCall> calls;
        if (audio)
            for (int i = 0; i < 31; ++i)
                calls.push_back({44100, 2, std::vector<std::int16_t>(2 * 1470, static_cast<std::int16_t>(i)), i});
        m.Make(calls);
        const std::string path = dir.File(audio ? "with-audio.avi" : "video.avi");
        Save(path, m.sink.bytes);
        // Errors are sent into the captured output, so an empty text means the tool had nothing to
        // complain about.
        const auto probe = RunCommand("ffprobe -v error " + Quote(path) + " 2>&1");
        EXPECT_EQ(probe.status, 0);
        EXPECT_EQ(probe.Text(), "");
        const auto decode = RunCommand("ffmpeg -nostdin -v error -i " + Quote(path) + " -f null - 2>&1");
        EXPECT_EQ(decode.status, 0);
        EXPECT_EQ(decode.Text(), "");
        const auto streams = RunCommand("ffprobe -v error -show_entries stream=codec_name,width,height,nb_frames,sample_rate,channels "
                                 "-of compact=p=0:nk=1 " +
                                 Quote(path));
        EXPECT_EQ(streams.Text(), audio ? "vp6|64|48|31\npcm_s16le|44100|2|45570\n" : "vp6|64|48|31\n");
    }
}

TEST(AviWriter, PcmAudioRoundTripsThroughFfmpeg)
{
    if (!jx::testing::HaveFfmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    std::mt19937 rng(8);
    std::vector<std::int16_t> all;
    std::vector<AudioCall> calls;
    for (int i = 0; i < 12; ++i) {
        // Between 700 and 1300 frames, deliberately uneven against the 735 that one video frame
        // lasts at 22050 Hz.
        std::vector<std::int16_t> s(2 * (700 + 150 * (i % 5)));
        for (auto& v : s)
            v = static_cast<std::int16_t>(rng());
        all.insert(all.end(), s.begin(), s.end());
        calls.push_back({22050, 2, s, i});
    }
    Movie m(SomeVp6Frames(12));
    m.frameCount = 12;
    m.Make(calls);
    const std::string path = dir.File("audio.avi");
    Save(path, m.sink.bytes);
    // Standard output carries the raw samples here, so error text is not merged into it.
    const auto pcm = RunCommand("ffmpeg -nostdin -v error -i " + Quote(path) + " -map 0:a -f s16le -acodec pcm_s16le -");
    ASSERT_EQ(pcm.status, 0);
    // Two bytes per sample. This must hold before the comparison, which reads that many bytes from
    // both sides.
    ASSERT_EQ(pcm.out.size(), all.size() * 2);
    EXPECT_EQ(std::memcmp(pcm.out.data(), all.data(), pcm.out.size()), 0);
}

}  // namespace
}  // namespace jx
