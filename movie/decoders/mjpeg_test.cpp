// The motion-JPEG decoder against libjpeg's own djpeg (ARGB, byte for
// byte) and ffmpeg's planar output (within one level), with its refusals.
#include "movie/decoders/mjpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/testing/support.h"

namespace jx {
namespace {

using testing::Quote;
using testing::RunCommand;
using testing::TempDir;

// Reads the whole file as bytes. A file that can't be opened gives an empty vector rather than an
// error, so a bad path shows up later as a failed decode.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The && chain ends with status 0 only if the shell finds all four programs.
bool Tools() { return RunCommand("command -v ffmpeg && command -v djpeg && command -v cjpeg && command -v convert").status == 0; }

// Runs a shell command that must succeed.
void Make(const std::string& command)
{
    // Joining stderr to stdout puts the tool's own error text into the assertion message below.
    const auto r = RunCommand(command + " 2>&1");
    // A fatal assertion needs a void function and returns from this helper alone. The calling test
    // goes on, with the output file perhaps not there.
    ASSERT_EQ(r.status, 0) << command << "\n" << r.Text();
}

// A test picture of ffmpeg's in the given pixel format.
std::string FfmpegJpeg(const TempDir& dir, const std::string& name, const std::string& pixFmt, int w = 640, int h = 480,
                       const std::string& source = "testsrc2")
{
    const std::string out = dir.File(name + ".jpg");
    // The size is the first option of a bare source but a further one after a source that already
    // has options: "testsrc2" becomes "testsrc2=s=640x480", "color=c=white" becomes
    // "color=c=white:s=64x32".
    const char* sep = source.find('=') == std::string::npos ? "=" : ":";
    Make("ffmpeg -v error -y -f lavfi -i " + source + sep + "s=" + std::to_string(w) + "x" + std::to_string(h) +
         " -frames:v 1 -q:v 3 -pix_fmt " + pixFmt + " " + Quote(out));
    return out;
}

// Owns the memory a decoder writes to and counts how often it is asked for a frame. The frame
// holds raw pointers into the vectors, so a copied Collector would still point at the original's
// memory. Argb or Planar has to run before a decode that is to deliver pixels.
struct Collector {
    DecodedFrame frame{};
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> planes[3];
    int calls = 0;
    bool give = true;

    // One interleaved plane of four bytes per pixel. Pitches and pixelFormat keep their zeros
    // here, unlike in Planar.
    void Argb(std::uint32_t w, std::uint32_t h)
    {
        pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
        frame.planes[0] = pixels.data();
    }
    // Three separate planes without row padding: 64 x 32 gives 2,048 luma bytes and 512 for each
    // chroma plane. The halving needs even sizes to cover the picture.
    void Planar(std::uint32_t w, std::uint32_t h)
    {
        planes[0].assign(static_cast<std::size_t>(w) * h, 0);
        planes[1].assign(static_cast<std::size_t>(w / 2) * (h / 2), 0);
        planes[2].assign(planes[1].size(), 0);
        for (int i = 0; i < 3; ++i)
            frame.planes[i] = planes[i].data();
        frame.pitches[0] = w;
        frame.pitches[1] = frame.pitches[2] = w / 2;
        frame.pixelFormat = 3;
    }
    // The callback handed to the decoder. It is static to fit a plain function pointer, so the
    // object comes back through context1; context2 must be the address of its counter, which shows
    // that both contexts arrive unchanged and in order.
    static DecodedFrame* Get(void* context1, void* context2)
    {
        auto* self = static_cast<Collector*>(context1);
        EXPECT_EQ(context2, &self->calls);
        ++self->calls;
        // A null return stands for a caller with no frame to offer; the call is counted all the
        // same.
        return self->give ? &self->frame : nullptr;
    }
    bool Decode(VideoDecoder& decoder, const std::vector<std::uint8_t>& jpeg, std::uint32_t timestamp = 7)
    {
        return decoder.Decode(jpeg.data(), static_cast<std::uint32_t>(jpeg.size()), timestamp, &Collector::Get, this,
                              &calls, nullptr);
    }
};

// Global because the message sink is a plain function and is registered here with a null context.
// Messages pile up over the decodes of a test until something clears them.
std::vector<std::string> gMessages;
void KeepMessage(const char* text, void*) { gMessages.emplace_back(text); }

// Skips its tests where the tools are missing and collects decoder messages while a test runs. The
// allocator is a member, so it outlives the decoders the test bodies create on their stack.
class MjpegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Tools())
            GTEST_SKIP() << "ffmpeg, libjpeg-turbo-progs or imagemagick missing";
        // Drops what an earlier test left, so that checks on the last message see this test's own.
        gMessages.clear();
        SetDecoderMessageSink(&KeepMessage, nullptr);
    }
    // Runs after a skipped SetUp as well, where clearing the sink changes nothing.
    void TearDown() override { SetDecoderMessageSink(nullptr, nullptr); }

    TempDir dir;
    TrackingAllocator allocator{"mjpeg test"};
};

// P6 from djpeg: the header's three numbers, then RGB samples.
std::vector<std::uint8_t> PpmPixels(const std::vector<std::uint8_t>& ppm, int& w, int& h)
{
    // The copy gives sscanf a terminated string; 64 bytes are ample for the header, and the
    // samples behind it may hold any value.
    std::string header(ppm.begin(), ppm.begin() + std::min<std::size_t>(ppm.size(), 64));
    int maxval = 0, consumed = 0;
    // %n stores the characters read so far but does not count as a conversion, hence 3 and not 4.
    if (std::sscanf(header.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &consumed) != 3 || maxval != 255)
        return {};
    // One whitespace byte separates the header from the samples. For "P6\n640 480\n255\n" consumed
    // is 14, so the samples start at byte 15.
    return std::vector<std::uint8_t>(ppm.begin() + consumed + 1, ppm.end());
}

struct ArgbCase {
    const char* name;
    const char* pixFmt;   // ffmpeg's picture, or the source of cjpeg's
    const char* cjpeg;    // null: ffmpeg's JPEG as it is
};

TEST_F(MjpegTest, ArgbEqualsDjpegByteForByte)
{
    // The list varies chroma subsampling, grey input, progressive scans and restart markers, since
    // each takes a different route through libjpeg.
    const ArgbCase cases[] = {
        {"ffmpeg 4:2:0", "yuvj420p", nullptr},
        {"ffmpeg 4:2:2", "yuvj422p", nullptr},
        {"ffmpeg 4:4:4", "yuvj444p", nullptr},
        {"ffmpeg grey", "gray", nullptr},
        {"cjpeg progressive", "rgb24", "-progressive"},
        {"cjpeg restart every row", "rgb24", "-restart 1"},
        {"cjpeg 2x2", "rgb24", "-sample 2x2"},
        {"cjpeg 2x1", "rgb24", "-sample 2x1"},
        {"cjpeg 1x1", "rgb24", "-sample 1x1"},
    };
    const std::string ppmSource = dir.File("source.ppm");
    Make("ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480 -frames:v 1 -pix_fmt rgb24 " + Quote(ppmSource));
    // Numbers the files, so that no case overwrites another's picture.
    int n = 0;
    for (const ArgbCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string jpeg;
        if (c.cjpeg) {
            jpeg = dir.File("c" + std::to_string(n++) + ".jpg");
            Make(std::string("cjpeg ") + c.cjpeg + " -outfile " + Quote(jpeg) + " " + Quote(ppmSource));
        } else {
            jpeg = FfmpegJpeg(dir, "f" + std::to_string(n++), c.pixFmt);
        }
        // With -rgb a grey JPEG comes out as three-channel P6 too, which is the one form PpmPixels
        // accepts.
        const auto djpeg = RunCommand("djpeg -rgb -ppm " + Quote(jpeg));
        ASSERT_EQ(djpeg.status, 0);
        int w = 0, h = 0;
        const auto rgb = PpmPixels(djpeg.out, w, h);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        ASSERT_EQ(rgb.size(), 640u * 480 * 3);

        VideoDecoder_Mjpeg decoder(VideoDecoder_Mjpeg::kFormatArgb);
        ASSERT_TRUE(decoder.Init(&allocator, 640, 480));
        Collector out;
        out.Argb(640, 480);
        ASSERT_TRUE(out.Decode(decoder, ReadFile(jpeg)));
        EXPECT_EQ(out.frame.ready, 1);
        // Mismatches are counted and checked once, so a broken conversion gives one failure
        // instead of up to 307,200.
        std::size_t wrong = 0;
        for (std::size_t p = 0; p < 640u * 480; ++p) {
            // In memory a pixel is blue, green, red, alpha, the reverse of the PPM's red, green,
            // blue; alpha must be opaque.
            const std::uint8_t* bgra = &out.pixels[p * 4];
            const std::uint8_t* want = &rgb[p * 3];
            if (bgra[0] != want[2] || bgra[1] != want[1] || bgra[2] != want[0] || bgra[3] != 255)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        decoder.Release();
    }
}

TEST_F(MjpegTest, PlanarMatchesFfmpegWithTheVideoRangeMapping)
{
    const std::string jpeg = FfmpegJpeg(dir, "a420", "yuvj420p");
    // Asks for the JPEG's own full-range format, so that ffmpeg does no range conversion and the
    // mapping can be applied in the comparison.
    const auto raw = RunCommand("ffmpeg -v error -i " + Quote(jpeg) + " -f rawvideo -pix_fmt yuvj420p -");
    ASSERT_EQ(raw.status, 0);
    ASSERT_EQ(raw.out.size(), 640u * 480 * 3 / 2);

    VideoDecoder_Mjpeg decoder(VideoDecoder_Mjpeg::kFormatPlanar);
    ASSERT_TRUE(decoder.Init(&allocator, 640, 480));
    Collector out;
    out.Planar(640, 480);
    ASSERT_TRUE(out.Decode(decoder, ReadFile(jpeg), 1234));
    EXPECT_EQ(out.frame.ready, 1);
    EXPECT_EQ(out.frame.timestamp, 1234u);
    EXPECT_EQ(decoder.GetTimestamp(), 1234u);
    EXPECT_EQ(out.frame.planeSizes[0], 640u * 480);
    EXPECT_EQ(out.frame.planeSizes[1], 640u * 480 / 4);

    // Offsets into ffmpeg's single output block: luma at 0, the first chroma plane at 307,200, the
    // second at 384,000, for 460,800 bytes in all.
    const std::size_t luma = 640 * 480, chroma = luma / 4;
    std::size_t equal = 0, total = 0;
    int worst = 0;
    auto compare = [&](const std::vector<std::uint8_t>& ours, std::size_t at, std::size_t count, bool isLuma) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t full = raw.out[at + i];
            const int want = isLuma ? MjpegLumaToVideo(full) : MjpegChromaToVideo(full);
            // The subtraction is done in int, so a sample below the wanted one gives a negative
            // number and does not wrap.
            const int d = std::abs(ours[i] - want);
            worst = std::max(worst, d);
            equal += d == 0;
            ++total;
        }
    };
    compare(out.planes[0], 0, luma, true);
    compare(out.planes[1], luma, chroma, false);
    compare(out.planes[2], luma + chroma, chroma, false);
    // Two JPEG decoders may round the inverse transform differently. One full-range step moves a
    // mapped sample by at most one, as both factors are below 256; the share of equal samples
    // keeps a constant offset of one from passing.
    EXPECT_LE(worst, 1);
    EXPECT_GT(static_cast<double>(equal) / static_cast<double>(total), 0.99);
}

// Picture of one colour, compared without tolerance. White luma: 255 * 220 >> 8 is 219, plus 16
// gives 235. Neutral chroma: 128 * 225 >> 8 is 112, plus 16 gives 128 again.
TEST_F(MjpegTest, FlatColoursMapExactly)
{
    struct Flat {
        const char* colour;
        std::uint8_t y, cb, cr;  // video range, after the mapping
    };
    // Full-range white is Y 255, chroma 128; black Y 0; the mapping's ends.
    const Flat flats[] = {
        {"white", MjpegLumaToVideo(255), MjpegChromaToVideo(128), MjpegChromaToVideo(128)},
        {"black", MjpegLumaToVideo(0), MjpegChromaToVideo(128), MjpegChromaToVideo(128)},
    };
    for (const Flat& f : flats) {
        SCOPED_TRACE(f.colour);
        const std::string jpeg =
            FfmpegJpeg(dir, f.colour, "yuvj420p", 64, 32, std::string("color=c=") + f.colour);
        VideoDecoder_Mjpeg decoder(VideoDecoder_Mjpeg::kFormatPlanar);
        ASSERT_TRUE(decoder.Init(&allocator, 64, 32));
        Collector out;
        out.Planar(64, 32);
        ASSERT_TRUE(out.Decode(decoder, ReadFile(jpeg)));
        for (std::uint8_t v : out.planes[0])
            ASSERT_EQ(v, f.y);
        for (std::uint8_t v : out.planes[1])
            ASSERT_EQ(v, f.cb);
        for (std::uint8_t v : out.planes[2])
            ASSERT_EQ(v, f.cr);
    }
}

// Uses no fixture, so it runs without the external tools.
TEST(MjpegMapping, EndsAndMiddle)
{
    struct Case {
        std::uint8_t in, luma, chroma;
    };
    // The shift rounds down, so 0 and 1 both land on 16, while 2 gives 440 >> 8 = 1 and so 17.
    // Luma 128 becomes 110 + 16 = 126, whereas chroma 128 stays where it is.
    const Case cases[] = {{0, 16, 16}, {255, 235, 240}, {128, 126, 128}, {1, 16, 16}, {2, 17, 17}};
    for (const Case& c : cases) {
        EXPECT_EQ(MjpegLumaToVideo(c.in), c.luma) << int(c.in);
        EXPECT_EQ(MjpegChromaToVideo(c.in), c.chroma) << int(c.in);
    }
}

TEST_F(MjpegTest, PlanarRefusesAnythingButFourTwoZero)
{
    for (const char* fmt : {"yuvj444p", "yuvj422p", "gray"}) {
        SCOPED_TRACE(fmt);
        // Cleared for each format, or a message from the previous one could satisfy the check
        // below.
        gMessages.clear();
        const std::string jpeg = FfmpegJpeg(dir, fmt, fmt, 64, 32);
        VideoDecoder_Mjpeg decoder(VideoDecoder_Mjpeg::kFormatPlanar);
        ASSERT_TRUE(decoder.Init(&allocator, 64, 32));
        Collector out;
        out.Planar(64, 32);
        EXPECT_FALSE(out.Decode(decoder, ReadFile(jpeg)));
        EXPECT_EQ(out.frame.ready, 0);
        // No callback means the refusal came before the caller was asked for a frame.
        EXPECT_EQ(out.calls, 0);
        ASSERT_FALSE(gMessages.empty());
        EXPECT_EQ(gMessages.back(), "Output to YV12 is not supported for this JPEG.");
    }
}

TEST_F(MjpegTest, NoFrameStillDecodesIntoTheBuffer)
{
    const std::string jpeg = FfmpegJpeg(dir, "white", "yuvj420p", 64, 32, "color=c=white");
    VideoDecoder_Mjpeg decoder(VideoDecoder_Mjpeg::kFormatArgb);
    ASSERT_TRUE(decoder.Init(&allocator, 64, 32));
    Collector out;
    out.give = false;
    EXPECT_TRUE(out.Decode(decoder, ReadFile(jpeg), 99));
    EXPECT_EQ(out.calls, 1);
    // The timestamp is taken over even though no frame was delivered.
    EXPECT_EQ(decoder.GetTimestamp(), 99u);
    ASSERT_NE(decoder.Buffer(), nullptr);
    for (std::size_t i = 0; i < 64u * 32 * 4; ++i)
        ASSERT_EQ(decoder.Buffer()[i], 255) << i;  // white, alpha 255
}

TEST_F(MjpegTest, InitRefusals)
{
    struct Case {
        const char* name;
        std::uint32_t format, width, height;
        bool ok;
    };
    // ARGB has no halved planes and so takes odd sizes. 65535 x 65535 is 4,294,836,225 pixels,
    // which still fits 32 bits; it is the four bytes per pixel that go beyond them, so the size
    // must be computed in a wider type.
    const Case cases[] = {
        {"argb odd size", 2, 33, 17, true},   {"planar even", 3, 64, 32, true},
        {"planar odd width", 3, 63, 32, false}, {"planar odd height", 3, 64, 31, false},
        {"format 4", 4, 64, 32, false},         {"format 0", 0, 64, 32, false},
        {"zero width", 2, 0, 32, false},        {"over 4 GiB", 2, 65535, 65535, false},
    };
    for (const Case& c : cases) {
        VideoDecoder_Mjpeg decoder(c.format);
        EXPECT_EQ(decoder.Init(&allocator, c.width, c.height), c.ok) << c.name;
        EXPECT_EQ(decoder.Buffer() != nullptr, c.ok) << c.name;
        EXPECT_EQ(decoder.GetFormat(), c.format);
        // Called after a refused Init as well, which must be harmless.
        decoder.Release();
    }
    EXPECT_EQ(allocator.OutstandingCount(), 0);
}

TEST_F(MjpegTest, RefusesOtherSizesAndCmykAndGoesOn)
{
    const auto good = ReadFile(FfmpegJpeg(dir, "good", "yuvj420p", 64, 32));
    const auto larger = ReadFile(FfmpegJpeg(dir, "larger", "yuvj420p", 80, 32));
    const auto smaller = ReadFile(FfmpegJpeg(dir, "smaller", "yuvj420p", 64, 16));
    // One chroma step off the frame each way.
    const auto narrower = ReadFile(FfmpegJpeg(dir, "narrower", "yuvj420p", 62, 32));
    const auto wider = ReadFile(FfmpegJpeg(dir, "wider", "yuvj420p", 66, 32));
    const auto shorter = ReadFile(FfmpegJpeg(dir, "shorter", "yuvj420p", 64, 30));
    const auto taller = ReadFile(FfmpegJpeg(dir, "taller", "yuvj420p", 64, 34));
    const std::string cmykPath = dir.File("cmyk.jpg");
    // Four colour components, at the right size, so that the refusal can't be due to the
    // dimensions.
    Make("convert -size 64x32 gradient:red-blue -colorspace CMYK " + Quote(cmykPath));
    const auto cmyk = ReadFile(cmykPath);

    for (std::uint32_t format : {2u, 3u}) {
        VideoDecoder_Mjpeg decoder(format);
        ASSERT_TRUE(decoder.Init(&allocator, 64, 32));
        struct Bad {
            const char* name;
            const std::vector<std::uint8_t>* data;
        };
        const Bad bad[] = {{"larger", &larger},   {"smaller", &smaller}, {"narrower", &narrower}, {"wider", &wider},
                           {"shorter", &shorter}, {"taller", &taller},   {"cmyk", &cmyk}};
        for (const Bad& b : bad) {
            SCOPED_TRACE(std::string(b.name) + " format " + std::to_string(format));
            Collector out;
            format == 2 ? out.Argb(64, 32) : out.Planar(64, 32);
            EXPECT_FALSE(out.Decode(decoder, *b.data));
            EXPECT_EQ(out.calls, 0);
            EXPECT_EQ(out.frame.ready, 0);
        }
        // The same decoder has just refused seven images; a good one must still decode, so a
        // refusal may leave no state behind.
        Collector out;
        format == 2 ? out.Argb(64, 32) : out.Planar(64, 32);
        EXPECT_TRUE(out.Decode(decoder, good));
        EXPECT_EQ(out.frame.ready, 1);
        decoder.Release();
    }
}

// Every block libjpeg works with during a decode comes from the decoder's
// allocator and goes back to it: a progressive image's whole-image
// coefficient array (7,200 blocks of 128 bytes at 640 x 480, 4:2:0) too.
TEST_F(MjpegTest, LibjpegTakesItsMemoryFromTheDecodersAllocator)
{
    const std::string ppm = dir.File("source.ppm");
    Make("ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480 -frames:v 1 -pix_fmt rgb24 " + Quote(ppm));
    const std::string progressive = dir.File("progressive.jpg");
    Make("cjpeg -progressive -sample 2x2 -outfile " + Quote(progressive) + " " + Quote(ppm));
    const std::string baseline = FfmpegJpeg(dir, "baseline", "yuvj420p");
    struct Case {
        const char* name;
        std::string file;
        std::uint32_t format;
        // At 640 x 480 in 4:2:0 there are 80 * 60 luma blocks and twice 40 * 30 chroma blocks,
        // 7,200 in all, each with 64 two-byte coefficients: 921,600 bytes. Baseline needs no such
        // array, so there the test asks merely for more than nothing.
        std::int32_t atLeast;  // bytes libjpeg holds at once beyond the output buffer
    };
    const Case cases[] = {
        {"progressive ARGB", progressive, VideoDecoder_Mjpeg::kFormatArgb, 7200 * 128},
        {"progressive planar", progressive, VideoDecoder_Mjpeg::kFormatPlanar, 7200 * 128},
        {"baseline ARGB", baseline, VideoDecoder_Mjpeg::kFormatArgb, 1},
        {"baseline planar", baseline, VideoDecoder_Mjpeg::kFormatPlanar, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh allocator for each case, so its counts and high-water mark start at zero.
        TrackingAllocator mine{"mjpeg allocator test"};
        VideoDecoder_Mjpeg decoder(c.format);
        ASSERT_TRUE(decoder.Init(&mine, 640, 480));
        // Taken between Init and the first decode, when the output buffer is the sole allocation;
        // the later checks measure against it.
        const std::int32_t buffer = mine.CurrentBytes();
        ASSERT_EQ(mine.AllocationCount(), 1);
        Collector out;
        c.format == VideoDecoder_Mjpeg::kFormatArgb ? out.Argb(640, 480) : out.Planar(640, 480);
        ASSERT_TRUE(out.Decode(decoder, ReadFile(c.file)));
        EXPECT_EQ(out.frame.ready, 1);
        EXPECT_GT(mine.AllocationCount(), 10);
        EXPECT_GE(mine.HighWaterMark() - buffer, c.atLeast);
        // All of it given back: only the output buffer is left.
        EXPECT_EQ(mine.CurrentBytes(), buffer);
        EXPECT_EQ(mine.OutstandingCount(), 1);
        // A second image starts from the same state.
        const std::int32_t first = mine.AllocationCount();
        ASSERT_TRUE(out.Decode(decoder, ReadFile(c.file)));
        // The first count includes Init's one buffer, so the first decode made first - 1
        // allocations, and the second has to make just as many.
        EXPECT_EQ(mine.AllocationCount() - first, first - 1);
        decoder.Release();
        EXPECT_EQ(mine.OutstandingCount(), 0);
    }
}

TEST_F(MjpegTest, CutOffAndFlippedFilesFailCleanly)
{
    const auto good = ReadFile(FfmpegJpeg(dir, "small", "yuvj420p", 48, 32));
    ASSERT_GT(good.size(), 100u);
    for (std::uint32_t format : {2u, 3u}) {
        VideoDecoder_Mjpeg decoder(format);
        ASSERT_TRUE(decoder.Init(&allocator, 48, 32));
        // Covers lengths from an empty file up to one byte short of the whole, so even a missing
        // last byte must be refused.
        for (std::size_t length = 0; length < good.size(); ++length) {
            Collector out;
            format == 2 ? out.Argb(48, 32) : out.Planar(48, 32);
            std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
            ASSERT_FALSE(out.Decode(decoder, cut)) << "length " << length;
            ASSERT_EQ(out.frame.ready, 0);
        }
        // The cut-off message is libjpeg's error 42.
        ASSERT_FALSE(gMessages.empty());
        // The last message belongs to the longest cut, so running out of data late in the image is
        // reported with the same text as an empty file.
        EXPECT_EQ(gMessages.back(), "Empty input file");

        // Seeded with the format, so a failure can be repeated with the same flips.
        std::mt19937 random(format);
        for (int i = 0; i < 400; ++i) {
            std::vector<std::uint8_t> flipped = good;
            // One to four single-bit flips, depending on i. Two may hit the same bit and cancel
            // out.
            for (int f = 0; f < 1 + i % 4; ++f)
                flipped[random() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            Collector out;
            format == 2 ? out.Argb(48, 32) : out.Planar(48, 32);
            const bool ok = out.Decode(decoder, flipped);
            // A flipped file may still decode, so neither outcome is demanded, just that the frame
            // is marked ready exactly when Decode returns true.
            EXPECT_EQ(out.frame.ready, ok ? 1 : 0);
        }
        Collector out;
        format == 2 ? out.Argb(48, 32) : out.Planar(48, 32);
        EXPECT_TRUE(out.Decode(decoder, good));
        decoder.Release();
    }
    EXPECT_EQ(allocator.OutstandingCount(), 0);
}

TEST(MjpegRegistration, CreatesInPlaceWithTheParameters)
{
    EXPECT_TRUE(kMjpegDecoderRegistration.Matches(MakeFourCC('M', 'J', 'P', 'G')));
    EXPECT_FALSE(kMjpegDecoderRegistration.Matches(MakeFourCC('V', 'P', '6', '0')));
    // The registration builds the decoder in memory the caller supplies, so this must be large
    // enough, which the next line checks, and suitably aligned.
    alignas(16) std::uint8_t memory[256];
    ASSERT_GE(sizeof memory, kMjpegDecoderRegistration.GetObjectSize());
    TrackingAllocator allocator("registration");
    // Creation parameters as plain integers, in this order: allocator address, width, height,
    // output format.
    const std::uintptr_t params[] = {reinterpret_cast<std::uintptr_t>(&allocator), 32, 16, 3};
    ASSERT_TRUE(kMjpegDecoderRegistration.Create(memory, params));
    auto* decoder = reinterpret_cast<VideoDecoder*>(memory);
    EXPECT_EQ(decoder->GetFormat(), 3u);
    EXPECT_FALSE(decoder->UsesJobHandle());
    EXPECT_EQ(allocator.OutstandingCount(), 1);  // the internal buffer
    decoder->Release();
    EXPECT_EQ(allocator.OutstandingCount(), 0);
    // The object lives in the local array, so it is destroyed by an explicit call and not by
    // delete; the virtual destructor reaches the derived class.
    decoder->~VideoDecoder();
}

}  // namespace
}  // namespace jx
