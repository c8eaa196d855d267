// The music loop over sox-made WAV files; the samples handed to a stand-in
// of the library's audio entry are written back as WAV and measured by sox.
#include "engine/render/device/musicloop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/base/utf.h"
#include "platform/testing/capture.h"

namespace fs = std::filesystem;

namespace {

// The fake entry is a plain function without a context argument, so what it receives has to land
// in a global. The call count tells a track of zero frames from no call, as both leave the samples
// empty.
struct Received {
    int calls = 0;
    int channels = 0, frames = 0, rate = 0;
    std::vector<short> samples;
} g_received;

int FakeAddAudioSamples(const short* samples, int channels, int frames, int rate)
{
    // The count adds up while the other fields are overwritten, so a test that builds several
    // tracks sees the last one and the number of calls.
    ++g_received.calls;
    g_received.channels = channels;
    g_received.frames = frames;
    g_received.rate = rate;
    // The samples are copied because the pointer leads into a vector local to
    // MOVIE_buildMusicLoop, which is gone once that returns. A frame holds one sample per channel,
    // hence the product.
    g_received.samples.assign(samples, samples + std::size_t(frames) * std::size_t(channels));
    return 0;
}


// sox prints its "stat" report to the error stream, so that stream is joined to the captured
// output.
std::string Output(std::string const& command) { return CommandOutput(command + " 2>&1"); }

// The number after `label` in sox's "stat" report.
double StatValue(std::string const& report, std::string const& label)
{
    // Reading starts after the first colon behind the label, and atof skips the padding there. A
    // missing label gives -1.0, which no amplitude can be.
    const std::size_t at = report.find(label);
    return at == std::string::npos ? -1.0 : std::atof(report.c_str() + report.find(':', at) + 1);
}

// The position of the samples is kept as an offset, not a pointer, so a copied Wav stays valid.
// Both numbers stay 0 when no "data" chunk is found.
struct Wav {
    std::vector<std::uint8_t> image;
    std::size_t data = 0, length = 0;  // the "data" chunk's samples
};

// Walks the chunks after the format chunk to "data".
Wav ReadWav(fs::path const& path)
{
    Wav w;
    std::ifstream in(path, std::ios::binary);
    w.image.assign(std::istreambuf_iterator<char>(in), {});
    // Twelve bytes hold "RIFF", the size and "WAVE", so the first chunk head starts here.
    std::size_t at = 12;
    // A chunk head takes eight bytes, four of name and four of size; fewer left over end the walk.
    while (at + 8 <= w.image.size()) {
        std::uint32_t size;
        std::memcpy(&size, &w.image[at + 4], 4);
        if (std::memcmp(&w.image[at], "data", 4) == 0) {
            w.data = at + 8;
            // The size in the chunk head is cut to the bytes really in the file, so the samples
            // never reach past the image.
            w.length = std::min<std::size_t>(size, w.image.size() - w.data);
            break;
        }
        // RIFF chunks are padded to an even length that their size field does not count: a chunk
        // of 5 bytes moves the walk on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

void WriteWav16(fs::path const& path, std::vector<short> const& samples, int channels, int rate)
{
    // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data head make the 36 in front of the samples.
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2), riff = 36 + bytes, fmtSize = 16;
    const std::uint16_t pcm = 1, ch = std::uint16_t(channels), align = std::uint16_t(channels * 2), bits = 16;
    const std::uint32_t sr = std::uint32_t(rate), byteRate = sr * align;
    std::ofstream out(path, std::ios::binary);
    // The numbers are written straight from memory, which gives the byte order of a WAV file on a
    // little-endian machine only.
    out.write("RIFF", 4).write(reinterpret_cast<const char*>(&riff), 4).write("WAVEfmt ", 8);
    out.write(reinterpret_cast<const char*>(&fmtSize), 4).write(reinterpret_cast<const char*>(&pcm), 2);
    out.write(reinterpret_cast<const char*>(&ch), 2).write(reinterpret_cast<const char*>(&sr), 4);
    out.write(reinterpret_cast<const char*>(&byteRate), 4).write(reinterpret_cast<const char*>(&align), 2);
    out.write(reinterpret_cast<const char*>(&bits), 2).write("data", 4).write(reinterpret_cast<const char*>(&bytes), 4);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
}

// The WAV files are made once for the whole suite and only read by the tests. An empty dir_ marks
// that sox is missing; SetUp and TearDownTestSuite both go by it.
class music_loop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!CommandSucceeds("command -v sox"))
            return;
        // The random number keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("ob2_musicloop_" + std::to_string(std::random_device {}()));
        fs::create_directories(dir_);
        // The lengths matter to the tests: 1.5 s lies under the two-second limit, and both chants
        // are shorter than their music, so they have to repeat within one copy of it.
        const std::pair<const char*, const char*> files[] = {
            {"stereo4.wav", "-r 44100 -c 2 -b 16 {} synth 4 sine 440 vol 0.5"},
            {"stereo10.wav", "-r 22050 -c 2 -b 16 {} synth 10 sine 300 vol 0.5"},
            {"short.wav", "-r 44100 -c 2 -b 16 {} synth 1.5 sine 440"},
            {"mono8.wav", "-r 22050 -c 1 -b 8 {} synth 3 sine 200 vol 0.5"},
            {"chant8.wav", "-r 22050 -c 1 -b 8 {} synth 0.5 square 50 vol 0.3"},
            {"chant16.wav", "-r 44100 -c 2 -b 16 {} synth 0.3 square 60 vol 0.3"},
        };
        for (auto [name, args] : files) {
            std::string command = std::string("sox -n ") + args;
            // The braces stand where sox expects the output file, between the format options and
            // the effects.
            command.replace(command.find("{}"), 2, (dir_ / name).string());
            ASSERT_TRUE(CommandSucceeds(command)) << command;
        }
    }
    static void TearDownTestSuite()
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test loads a file that was
        // not made.
        if (dir_.empty())
            GTEST_SKIP() << "sox missing";
        g_received = Received {};
    }
    static Wav Load(const char* name) { return ReadWav(dir_ / name); }
    // The track only points into the image, so the Wav must outlive it; a temporary passed here
    // would leave dangling pointers.
    static MOVIE_MusicTrack Track(Wav const& music, int frames, int rate = 30)
    {
        MOVIE_MusicTrack t;
        t.recordedFrames = frames;
        t.frameRate = rate;
        t.musicImage = music.image.data();
        t.musicImageSize = music.image.size();
        t.musicData = music.image.data() + music.data;
        t.musicLength = std::int32_t(music.length);
        t.audioEntry = FakeAddAudioSamples;
        return t;
    }
    static std::vector<short> Samples16(Wav const& w)
    {
        // Only for 16-bit files: two bytes make one sample, and the bytes are copied because the
        // image is a byte array.
        std::vector<short> s(w.length / 2);
        std::memcpy(s.data(), w.image.data() + w.data, s.size() * 2);
        return s;
    }
    static fs::path dir_;
};
fs::path music_loop::dir_;

TEST_F(music_loop, RepeatsTheMusicToTheMovieLength)
{
    const Wav stereo4 = Load("stereo4.wav"), stereo10 = Load("stereo10.wav");
    // The byte counts in the cases below rest on this: 4 s at 44100 frames of 4 bytes are 705600
    // bytes.
    ASSERT_EQ(stereo4.length, 4u * 44100 * 4);
    struct Case {
        const char* name;
        Wav const* music;
        int frames;
        int channels, rate;
        std::size_t trackBytes;  // whole copies and the tail
    };
    // First case: 300 / 30 = 10 s of movie over 4 s of music is 2.5, so two copies and a tail of
    // half of 705600. An empty track still counts as success and still reaches the entry.
    const Case cases[] = {
        {"4 s music, 300 frames at 30: two copies and a half", &stereo4, 300, 2, 44100, 2 * 705600 + 352800},
        {"10 s music, a 4 s movie: 40 %", &stereo10, 120, 2, 22050, 882000 * 4 / 10},
        {"no frame recorded: an empty track", &stereo4, 0, 2, 44100, 0},
    };
    for (Case const& c : cases) {
        g_received = Received {};
        ASSERT_TRUE(MOVIE_buildMusicLoop(Track(*c.music, c.frames))) << c.name;
        ASSERT_EQ(g_received.calls, 1) << c.name;
        EXPECT_EQ(g_received.channels, c.channels) << c.name;
        EXPECT_EQ(g_received.rate, c.rate) << c.name;
        EXPECT_EQ(std::size_t(g_received.frames), c.trackBytes / 4) << c.name << ": 16-bit stereo, T / 4 frames";
        // Away from the fade the track is the music, copy after copy.
        const std::vector<short> music = Samples16(*c.music);
        // The fade takes 262144 bytes, here 131072 samples of two bytes. The smaller of both is
        // subtracted so that the empty track gives 0 and does not wrap. In the 40 % case 176400 -
        // 131072 = 45328 samples are compared.
        const std::size_t unfaded = g_received.samples.size() - std::min<std::size_t>(g_received.samples.size(), MOVIE_FADE_BYTES / 2);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < unfaded; ++i)
            differ += g_received.samples[i] != music[i % music.size()];
        EXPECT_EQ(differ, 0u) << c.name;
    }
}

TEST_F(music_loop, ShortMusicOrABadHeaderGivesNoTrack)
{
    const Wav shortMusic = Load("short.wav");
    // The movie is 100 s long, so only the length of the music can be the cause of the refusal.
    EXPECT_FALSE(MOVIE_buildMusicLoop(Track(shortMusic, 3000))) << "1.5 s of music";
    Wav stereo4 = Load("stereo4.wav");
    struct Case {
        const char* name;
        std::size_t offset;
        int bytes;
        std::uint32_t value;
    };
    // The offsets are those of the header fields the builder reads. 0xFFFF becomes -1 there, since
    // the channel count is read as a signed 16-bit number.
    const Case cases[] = {{"no channels", 22, 2, 0}, {"no rate", 24, 4, 0}, {"no bits", 34, 2, 0},
                          {"24-bit samples", 34, 2, 24}, {"negative channels", 22, 2, 0xFFFF}};
    for (Case const& c : cases) {
        // Each case starts from a fresh copy, so exactly one field is wrong at a time.
        Wav bad = stereo4;
        std::memcpy(&bad.image[c.offset], &c.value, std::size_t(c.bytes));
        EXPECT_FALSE(MOVIE_buildMusicLoop(Track(bad, 300))) << c.name;
    }
    MOVIE_MusicTrack cut = Track(stereo4, 300);
    // One byte less than the 36 that hold the header's fields.
    cut.musicImageSize = 35;
    EXPECT_FALSE(MOVIE_buildMusicLoop(cut)) << "an image shorter than its header";
    MOVIE_MusicTrack beyond = Track(stereo4, 300);
    // The length is compared with the bytes from the first sample to the end of the image, so this
    // case needs a file whose samples run to its very end.
    beyond.musicLength += 2;
    EXPECT_FALSE(MOVIE_buildMusicLoop(beyond)) << "data running past the image";
    MOVIE_MusicTrack noRate = Track(stereo4, 300, 0);
    EXPECT_FALSE(MOVIE_buildMusicLoop(noRate)) << "no movie frame rate";
    // Each refusal so far has to come before the entry is called.
    EXPECT_EQ(g_received.calls, 0);

    MOVIE_MusicTrack noEntry = Track(stereo4, 300);
    noEntry.audioEntry = nullptr;
    EXPECT_TRUE(MOVIE_buildMusicLoop(noEntry)) << "without the library's entry the track is built and dropped";
    EXPECT_EQ(g_received.calls, 0);
}

// The two-second limit: just below it no track, at it a track.
TEST_F(music_loop, TheTwoSecondLimit)
{
    Wav stereo4 = Load("stereo4.wav");
    MOVIE_MusicTrack t = Track(stereo4, 90);
    // One sample frame short of 2 s. Only the length changes; the image and its header stay as
    // they are.
    t.musicLength = 2 * 44100 * 4 - 4;
    EXPECT_FALSE(MOVIE_buildMusicLoop(t));
    t.musicLength = 2 * 44100 * 4;
    EXPECT_TRUE(MOVIE_buildMusicLoop(t));
    // 90 / 30 = 3 s over 2 s is 1.5: one copy of 352800 bytes and a tail of 176400 make 529200
    // bytes, or 132300 frames.
    EXPECT_EQ(g_received.frames, 3 * 44100) << "a 3 s movie of 2 s music";
}

TEST_F(music_loop, TheTailIsWholeSampleFrames)
{
    Wav stereo4 = Load("stereo4.wav");
    // 7 frames at 30 of 4 s music: Q = 0.0583..., tail = 41160 bytes.
    ASSERT_TRUE(MOVIE_buildMusicLoop(Track(stereo4, 7)));
    EXPECT_EQ(g_received.frames, 41160 / 4);
    // One frame at 13 a second: the tail of 13569 bytes is cut to 13568, the
    // last whole sample frame, and ends like the music's first 3392 frames.
    ASSERT_TRUE(MOVIE_buildMusicLoop(Track(stereo4, 1, 13)));
    EXPECT_EQ(g_received.frames, 13568 / 4);
    EXPECT_EQ(g_received.samples.size(), 13568u / 2);
}

// Eight-bit mono music: the library gets signed 16-bit samples, the chant
// mixed at half level, repeated from its start.
TEST_F(music_loop, EightBitMusicAndChantAreMixedPerSample)
{
    const Wav music = Load("mono8.wav"), chant = Load("chant8.wav");
    MOVIE_MusicTrack t = Track(music, 300);  // 10 s of 3 s music
    // The chant carries no format of its own into the track, so its file has to match the music:
    // 22050 Hz, mono, 8 bits.
    t.chantData = chant.image.data() + chant.data;
    t.chantLength = std::int32_t(chant.length);
    ASSERT_TRUE(MOVIE_buildMusicLoop(t));
    ASSERT_EQ(g_received.channels, 1);
    // Q = 10 / 3 in single precision: the fraction's tail truncates to 22049.
    ASSERT_EQ(g_received.frames, 3 * 66150 + 22049);
    // The fade's window of 262144 one-byte samples covers all of this track.
    EXPECT_EQ(g_received.samples.back(), 0) << "the last sample at 1 / T of its level";
    // Both halves are divided before they are added, as in the builder, so the rounding agrees.
    // The fade starts with the first sample here, but its first factor is window / window = 1.
    const int first = (int(music.image[music.data]) - 128) * 256 / 2 + (int(chant.image[chant.data]) - 128) * 256 / 2;
    EXPECT_EQ(g_received.samples.front(), short(first)) << "the first keeps its level";
    t.recordedFrames = 900;  // 30 s: ten whole copies
    ASSERT_TRUE(MOVIE_buildMusicLoop(t));
    ASSERT_EQ(g_received.frames, 10 * 66150);
    std::size_t differ = 0;
    // With one byte per sample the fade takes as many samples as bytes: 661500 - 262144 = 399356
    // samples are left to compare.
    const std::size_t unfaded = g_received.samples.size() - MOVIE_FADE_BYTES;
    // Music and chant each wrap at their own length; the chant does not start again with a new
    // copy of the music.
    for (std::size_t j = 0; j < unfaded; ++j) {
        const int m = (int(music.image[music.data + j % music.length]) - 128) * 256;
        const int c = (int(chant.image[chant.data + j % chant.length]) - 128) * 256;
        differ += g_received.samples[j] != short(m / 2 + c / 2);
    }
    EXPECT_EQ(differ, 0u);
}

// The handed-over track as a WAV file: sox reads its length, its level away
// from the end and the faded end.
TEST_F(music_loop, SoxMeasuresTheTrackAndItsFade)
{
    const Wav music = Load("stereo4.wav"), chant = Load("chant16.wav");
    MOVIE_MusicTrack t = Track(music, 300);
    t.chantData = chant.image.data() + chant.data;
    t.chantLength = std::int32_t(chant.length);
    ASSERT_TRUE(MOVIE_buildMusicLoop(t));
    const fs::path out = dir_ / "track.wav";
    WriteWav16(out, g_received.samples, g_received.channels, g_received.rate);
    EXPECT_NEAR(std::atof(Output("sox --i -D " + out.string()).c_str()), 10.0, 1e-6);
    // The fade covers the last 262144 bytes: 65536 frames, 1.486 s.
    const std::string body = Output("sox " + out.string() + " -n trim 1 1 stat");
    // The last 10 ms are 441 frames, whose factor starts at 441 / 65536, or 0.7 %, and falls from
    // there; hence the limit of 1 %.
    const std::string last = Output("sox " + out.string() + " -n trim 9.99 stat");
    // At 9.2 s there are 35280 of the fade's 65536 frames left, a factor of 0.54, and 0.05 s later
    // 0.50. The limits of 0.3 and 0.7 leave room around that.
    const std::string fading = Output("sox " + out.string() + " -n trim 9.2 0.05 stat");
    const double full = StatValue(body, "Maximum amplitude");
    // Half of the music's 0.5 and half of the chant's 0.3 add up to a peak near 0.4.
    EXPECT_GT(full, 0.3) << body;
    EXPECT_LT(StatValue(last, "Maximum amplitude"), full * 0.01) << last;
    const double mid = StatValue(fading, "Maximum amplitude");
    EXPECT_GT(mid, full * 0.3) << fading;
    EXPECT_LT(mid, full * 0.7) << fading;
}

// This test stands outside the fixture, so it also runs where sox is missing.
TEST(music_loop_Library, TheAudioEntryIsBoundByName)
{
    const char* dir = std::getenv("OB2_BINARY_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/jxmovie.so";
    HMODULE movie = LoadLibraryW(platform::Utf8ToUtf16(path).c_str());
    ASSERT_NE(movie, nullptr) << path;
    MOVIE_AudioEntry entry = MOVIE_bindAudioEntry(movie);
    ASSERT_NE(entry, nullptr);
    short none[1] = {};
    EXPECT_EQ(entry(none, 2, 0, 44100), 0) << "no recording open: nothing happens";
    // The bound entry points into the library and must not be called after this.
    FreeLibrary(movie);
    EXPECT_EQ(MOVIE_bindAudioEntry(nullptr), nullptr);
}

}  // namespace
