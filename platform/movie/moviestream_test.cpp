// The movie facility against ffmpeg's own reading of the same files.
#include "platform/movie/moviestream.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using platform::CMovieStream;
using platform::EMovieFilters;

namespace {

// Movies are made afresh in a randomly named temporary directory. The destructor removes it, also
// when an ASSERT leaves the test early.
struct MovieFolder {
    fs::path dir = fs::temp_directory_path() / ("ob2movie." + std::to_string(std::random_device{}()));
    MovieFolder() { fs::create_directories(dir); }
    ~MovieFolder() { fs::remove_all(dir); }
    // A one-second test picture and tone in the given codecs.
    std::string Make(std::string const& name, int w, int h, std::string const& codecs, std::string const& format)
    {
        std::string path = (dir / name).string();
        std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
                          std::to_string(h) + ":rate=25:duration=1 -f lavfi -i sine=frequency=440:duration=1 " +
                          codecs + " -f " + format + " '" + path + "'";
        // ASSERT needs a function that returns void, so a failed ffmpeg run is only recorded here
        // and the path is returned anyway.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }
};

// The ending of file and the format are separate things: the ending picks the filter set through
// MovieFiltersForName, while format tells ffmpeg which container to write. That is how "wide.mp43"
// comes to be an AVI.
struct FixtureCase {
    char const* name;
    char const* file;
    int w, h;
    char const* codecs;
    char const* format;
};

FixtureCase const kFixtures[] = {
    {"MPEG-1 program stream", "wide.mpg", 320, 240, "-c:v mpeg1video -q:v 4 -c:a mp2", "mpeg"},
    {"MPEG-4 v3 AVI", "wide.mp43", 320, 240, "-c:v msmpeg4v3 -q:v 4 -c:a libmp3lame", "avi"},
    {"taller than wide", "tall.mpg", 160, 240, "-c:v mpeg1video -q:v 4 -c:a mp2", "mpeg"},
};

TEST(MovieStreamTest, SizeFramesAndPicturesMatchFfmpeg)
{
    MovieFolder folder;
    for (auto const& c : kFixtures) {
        std::string path = folder.Make(c.file, c.w, c.h, c.codecs, c.format);
        std::istringstream probe(CommandOutput("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                     "stream=width,height,nb_read_frames -of csv=p=0:s=x '" + path + "'"));
        int pw = 0, ph = 0, pframes = 0;
        char x;
        // ffprobe joins the fields with "x", as in 320x240x25, and the char swallows each
        // separator.
        probe >> pw >> x >> ph >> x >> pframes;
        ASSERT_GT(pframes, 0) << c.name;

        auto movie = CMovieStream::Open(path, platform::MovieFiltersForName(c.file));
        ASSERT_TRUE(movie) << c.name;
        EXPECT_EQ(movie->Width(), pw) << c.name;
        EXPECT_EQ(movie->Height(), ph) << c.name;
        EXPECT_DOUBLE_EQ(movie->FrameRate(), 25) << c.name;

        // ffmpeg's own decode and conversion of every frame, 32-bit RGB.
        std::string reference = CommandOutput("ffmpeg -nostdin -v error -i '" + path + "' -an -fps_mode passthrough -pix_fmt bgr0 -f rawvideo -");
        size_t const frameBytes = static_cast<size_t>(pw) * ph * 4;
        std::vector<std::uint32_t> pixels;
        int worst = 0;
        while (movie->NextFrame(pixels) == 1) {
            // FramesDecoded already counts the picture just taken, so its index is one less. The
            // third 320 x 240 picture starts at 2 * 307200 = 614400.
            size_t at = static_cast<size_t>(movie->FramesDecoded() - 1) * frameBytes;
            ASSERT_LE(at + frameBytes, reference.size()) << c.name;
            auto const* bytes = reinterpret_cast<unsigned char const*>(pixels.data());
            // Every fourth byte is the unused one of BGR0 and carries no colour, so it stays out
            // of the comparison.
            for (size_t i = 0; i < frameBytes; ++i)
                if (i % 4 != 3)
                    worst = std::max(worst, std::abs(bytes[i] - static_cast<unsigned char>(reference[at + i])));
        }
        // The loop compares only the pictures it gets, so a movie that ends too early would pass
        // it; the count catches that.
        EXPECT_EQ(movie->FramesDecoded(), pframes) << c.name;
        EXPECT_LE(worst, 2) << c.name;

        std::vector<std::int16_t> sound;
        // The pictures have all been taken by now, so this also shows that the sound does not
        // depend on their position.
        ASSERT_TRUE(movie->DecodeSound(22050, sound)) << c.name;
        // One second of tone, give or take the codecs' frame padding.
        EXPECT_NEAR(static_cast<double>(sound.size()) / 2, 22050, 2500) << c.name;
        // Silence of the right length would pass the length check; the peak rules it out. The
        // vector is not empty here, because DecodeSound returns true only with samples.
        EXPECT_GT(*std::max_element(sound.begin(), sound.end()), 1000) << c.name;
    }
}

// The filters are given directly, so file names play no part in what opens: "b.avi" and "c.avi"
// differ only in their video codec.
TEST(MovieStreamTest, OnlyTheNamesFiltersOpen)
{
    MovieFolder folder;
    std::string mpg = folder.Make("a.mpg", 64, 48, "-c:v mpeg1video -c:a mp2", "mpeg");
    std::string avi = folder.Make("b.avi", 64, 48, "-c:v msmpeg4v3 -c:a libmp3lame", "avi");
    // An allowed container with a video codec outside the sets, which tests the codec check apart
    // from the container check.
    std::string mp4 = folder.Make("c.avi", 64, 48, "-c:v mpeg4 -c:a libmp3lame", "avi");
    struct Case {
        char const* name;
        std::string path;
        EMovieFilters filters;
        bool opens;
    } const cases[] = {
        {"program stream as mpg", mpg, EMovieFilters::kMpeg, true},
        {"program stream probed", mpg, EMovieFilters::kProbed, true},
        {"program stream as mp43", mpg, EMovieFilters::kAviMpeg4v3, false},
        {"avi as mp43", avi, EMovieFilters::kAviMpeg4v3, true},
        {"avi probed", avi, EMovieFilters::kProbed, true},
        {"avi as mpg", avi, EMovieFilters::kMpeg, false},
        {"avi with another decoder", mp4, EMovieFilters::kProbed, false},
        {"missing file", (folder.dir / "none.mpg").string(), EMovieFilters::kMpeg, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(CMovieStream::Open(c.path, c.filters) != nullptr, c.opens) << c.name;
}

TEST(MovieStreamTest, FiltersByName)
{
    // Upper case covers the folding, and an ending that is neither of the two falls through to
    // probing.
    EXPECT_EQ(platform::MovieFiltersForName("LOGOTL.MPG"), EMovieFilters::kMpeg);
    EXPECT_EQ(platform::MovieFiltersForName("intro.mp43"), EMovieFilters::kAviMpeg4v3);
    EXPECT_EQ(platform::MovieFiltersForName("intro.avi"), EMovieFilters::kProbed);
}

TEST(MovieStreamTest, DamagedBytesEndWithoutHarm)
{
    MovieFolder folder;
    std::string path = folder.Make("d.mpg", 64, 48, "-c:v mpeg1video -c:a mp2", "mpeg");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed seed gives the same sequence of random numbers on each run.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        // Each round keeps a longer start of the movie, from 1/21 of it in round 0 to 20/21 in
        // round 19, so the tail is always cut. Forty random writes then damage what is left.
        std::string damaged = bytes.substr(0, bytes.size() * static_cast<size_t>(round + 1) / 21);
        for (int i = 0; i < 40 && !damaged.empty(); ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        auto movie = CMovieStream::OpenMemory(damaged.data(), damaged.size(), EMovieFilters::kMpeg);
        if (!movie)
            continue;
        std::vector<std::uint32_t> pixels;
        int rc;
        while ((rc = movie->NextFrame(pixels)) == 1)
            ASSERT_EQ(pixels.size(), static_cast<size_t>(movie->Width() * movie->Height()));
        // The whole movie has 25 pictures, one second at 25 a second, so damage may lose pictures
        // but is not expected to add them.
        EXPECT_LE(movie->FramesDecoded(), 25);
        EXPECT_NE(rc, 1);
        std::vector<std::int16_t> sound;
        // The result is ignored because either answer is acceptable for damaged sound; the call
        // only has to return.
        movie->DecodeSound(44100, sound);
    }
    EXPECT_FALSE(CMovieStream::OpenMemory(nullptr, 0, EMovieFilters::kProbed));
}

TEST(MovieStreamTest, WaveImageHeader)
{
    std::string w = platform::MakeWaveImage({1, -1, 2, -2}, 22050);
    // Four samples of 2 bytes follow the 44-byte header.
    ASSERT_EQ(w.size(), 44u + 8);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(36, 4), "data");
    // The rate field starts at byte 24. 22050 is 0x5622, so its low half is stored as 0x22, 0x56.
    EXPECT_EQ(static_cast<unsigned char>(w[24]) | static_cast<unsigned char>(w[25]) << 8, 22050);
    EXPECT_EQ(static_cast<unsigned char>(w[46]), 0xFF);  // -1, low byte
}

} // namespace
