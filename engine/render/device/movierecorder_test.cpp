// The movie recorder: WAV reading against sox- and ffmpeg-made files (with
// Python's wave module as a second reader), the size modes, the music
// choice, and whole recordings through the built movie library on the
// headless device, checked with ffprobe, ffmpeg and sox.
#include "engine/render/device/movierecorder.h"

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

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/device_testing.h"
#include "engine/platform/util/rand.h"
#include "platform/testing/capture.h"

namespace fs = std::filesystem;

namespace {

// Tests the recorder from the WAV reader up to finished movies, with command-line tools as
// independent judges. The suite makes its sound files once in a temporary folder, and DataRoot
// arranges copies of them into the folder layout that Setup searches. The reader, size and music
// tests need no device, while the two recording tests create one, switch the movie setting on, run
// Setup, Start, AddFrame and Stop on the shared recorder, and undo the setting and the device at
// the end. Commands run with their error output joined in, so an empty result means that a tool
// had nothing to complain about.
std::string RecorderOutput(std::string const& command) { return CommandOutput(command + " 2>&1"); }

std::vector<std::uint8_t> RecorderFile(fs::path const& path)
{
    // A file that cannot be opened gives an empty vector, which the callers' own checks then
    // report.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class movie_recorder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // All four tools are probed once for the suite; if one is missing, no folder is made and
        // SetUp skips each test.
        tools_ = CommandSucceeds("command -v sox") && CommandSucceeds("command -v ffmpeg") &&
                 CommandSucceeds("command -v ffprobe") && CommandSucceeds("command -v python3");
        if (!tools_)
            return;
        // The random number keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("ob2_movierec_" + std::to_string(std::random_device {}()));
        fs::create_directories(dir_ / "wav");
        const std::pair<const char*, const char*> files[] = {
            {"s22050_16_2.wav", "sox -n -r 22050 -c 2 -b 16 {} synth 3 sine 300 vol 0.5"},
            {"s44100_16_1.wav", "sox -n -r 44100 -c 1 -b 16 {} synth 2.5 sine 500 vol 0.5"},
            {"s32000_8_1.wav", "sox -n -r 32000 -c 1 -b 8 {} synth 2.2 sine 200 vol 0.5"},
            {"s22050_8_2.wav", "sox -n -r 22050 -c 2 -b 8 {} synth 2.1 sine 250 vol 0.5"},
            {"chant22050_2.wav", "sox -n -r 22050 -c 2 -b 16 {} synth 0.4 square 60 vol 0.3"},
            {"chant22050_1.wav", "sox -n -r 22050 -c 1 -b 16 {} synth 0.4 square 60 vol 0.3"},
            {"listed.wav",
             "ffmpeg -v error -f lavfi -i sine=frequency=400:sample_rate=22050:duration=2.5 -ac 2 -c:a pcm_s16le "
             "-metadata title=Listed -y {}"},
        };
        for (auto [name, args] : files) {
            std::string command = args;
            // Every command holds one "{}", which is replaced by the full path of the file to
            // make.
            command.replace(command.find("{}"), 2, (dir_ / "wav" / name).string());
            ASSERT_TRUE(CommandSucceeds(command)) << command;
        }
    }
    static void TearDownTestSuite()
    {
        // dir_ stays empty when the tools are missing, and then there is nothing to remove.
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    void SetUp() override
    {
        if (!tools_)
            GTEST_SKIP() << "sox, ffmpeg, ffprobe or python3 missing";
    }
    // A data root with one replay music file and the chant of its rate.
    static fs::path DataRoot(const char* name, const char* music, const char* chant)
    {
        const fs::path root = dir_ / name;
        fs::create_directories(root / "data2/audio/replaymusic");
        fs::create_directories(root / "data2/audio/replaychant");
        // A null name leaves the folder empty, which is how the tests stage missing music or a
        // missing chant.
        if (music)
            fs::copy_file(dir_ / "wav" / music, root / "data2/audio/replaymusic" / music,
                          fs::copy_options::overwrite_existing);
        if (chant) {
            // Whatever file is given takes the name the recorder looks up for 22050 Hz music, so a
            // test can put a chant of the wrong format in its place.
            fs::copy_file(dir_ / "wav" / chant, root / "data2/audio/replaychant/RamLoopHigh_Bass22050.wav",
                          fs::copy_options::overwrite_existing);
        }
        return root;
    }
    static bool tools_;
    static fs::path dir_;
    TestSettingsStore settings_;
};
bool movie_recorder::tools_ = false;
fs::path movie_recorder::dir_;

TEST_F(movie_recorder, WavFilesReadAsPythonReadsThem)
{
    for (const char* name :
         {"s22050_16_2.wav", "s44100_16_1.wav", "s32000_8_1.wav", "s22050_8_2.wav", "listed.wav"}) {
        const fs::path path = dir_ / "wav" / name;
        const std::vector<std::uint8_t> image = RecorderFile(path);
        MovieWav w;
        ASSERT_TRUE(MOVIE_readWav(image.data(), image.size(), false, &w)) << name;
        const std::string python = RecorderOutput(
            "python3 -c \"import wave,sys; f=wave.open(sys.argv[1]); "
            "print(f.getnchannels(), f.getframerate(), f.getsampwidth()*8, f.getnframes())\" " +
            path.string());
        char expected[64];
        // Python counts frames and the reader counts bytes, so the length is divided by the bytes
        // of one frame. Three seconds of 22050 Hz stereo at 16 bits are 264600 bytes, and divided
        // by 4 that is 66150 frames.
        std::snprintf(expected, sizeof expected, "%d %d %d %d\n", w.channels, w.rate, w.bits,
                      w.length / (w.channels * w.bits / 8));
        EXPECT_EQ(python, expected) << name;
    }
    const std::vector<std::uint8_t> listed = RecorderFile(dir_ / "wav/listed.wav");
    MovieWav strict;
    // This fails just when the strict form accepts the file and finds no samples in it; a refusal
    // passes as well.
    EXPECT_FALSE(MOVIE_readWav(listed.data(), listed.size(), true, &strict) && strict.length == 0)
        << "the strict form reads from byte 44 whatever lies there";
}

TEST_F(movie_recorder, BadWavImagesAreRefused)
{
    std::vector<std::uint8_t> good = RecorderFile(dir_ / "wav/chant22050_2.wav");
    MovieWav w;
    ASSERT_TRUE(MOVIE_readWav(good.data(), good.size(), true, &w));
    // These sizes pass the general minimum of 37, so it is the strict form's own limit of 44 that
    // refuses them.
    for (std::size_t size = 37; size < 44; ++size)
        EXPECT_FALSE(MOVIE_readWav(good.data(), size, true, &w)) << size << " bytes hold no samples";
    // At exactly 44 bytes the header is complete and the sample range is empty, which is allowed.
    EXPECT_TRUE(MOVIE_readWav(good.data(), 44, true, &w));
    EXPECT_EQ(w.length, 0);
    std::vector<std::uint8_t> bad = good;
    bad[40] = bad[41] = bad[42] = 0x7F;  // the data chunk's size runs past the end: the walk has no "data" either
    // With the name gone, the walk treats this as a chunk to step over. Its length now reads
    // 0x7F7F7F, over eight million bytes in a file of about 35 thousand, so the walk stops at the
    // length check.
    std::memcpy(&bad[36], "junk", 4);
    EXPECT_FALSE(MOVIE_readWav(bad.data(), bad.size(), false, &w));
    bad = good;
    bad[22] = bad[23] = 0;  // no channels
    EXPECT_FALSE(MOVIE_readWav(bad.data(), bad.size(), false, &w));
    bad = good;
    bad[34] = 24;  // 24-bit samples
    // Two channels of 24 bits make 6 bytes, so the block size agrees and the sample width alone is
    // the reason for the refusal.
    bad[32] = 6;
    EXPECT_FALSE(MOVIE_readWav(bad.data(), bad.size(), false, &w));
    // One byte below the smallest image the reader looks into.
    EXPECT_FALSE(MOVIE_readWav(good.data(), 36, false, &w));
}

TEST_F(movie_recorder, SizeModes)
{
    struct Case {
        // Mode 6 must leave the preset 111 x 222 alone; 0 and -3 share the smallest size.
        int mode, width, height;
    } const cases[] = {{1, 640, 352}, {2, 720, 480}, {3, 1280, 720}, {4, 1024, 768}, {5, 640, 480},
                       {0, 480, 320}, {-3, 480, 320}, {6, 111, 222}};
    for (Case const& c : cases) {
        std::int32_t w = 111, h = 222;
        MOVIE_sizeForMode(c.mode, &w, &h);
        EXPECT_EQ(w, c.width) << c.mode;
        EXPECT_EQ(h, c.height) << c.mode;
    }
}

TEST_F(movie_recorder, MusicChoiceAndItsFailures)
{
    // One recorder goes through all the setups, so each must also clear what the one before it
    // loaded.
    MovieRecorder r;
    r.SetDataRoot(DataRoot("empty", nullptr, nullptr).c_str());
    EXPECT_TRUE(r.Setup("m.avi", 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f)) << "no music: a silent movie";
    EXPECT_FALSE(r.HasMusic());
    EXPECT_EQ(r.Width(), 640);
    EXPECT_EQ(r.Height(), 480);

    r.SetDataRoot(DataRoot("rate32000", "s32000_8_1.wav", nullptr).c_str());
    // No chant exists for 32000 Hz, so the music is dropped and Setup fails. The size is fixed
    // before the music is loaded, which is why the height is 352 all the same.
    EXPECT_FALSE(r.Setup("m.avi", 1, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    EXPECT_FALSE(r.HasMusic());
    EXPECT_EQ(r.Height(), 352);

    // The tag written by ffmpeg puts a chunk in front of "data", so this passes just if the music
    // is read by walking the chunks.
    r.SetDataRoot(DataRoot("listed", "listed.wav", "chant22050_2.wav").c_str());
    EXPECT_TRUE(r.Setup("m.avi", 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    EXPECT_TRUE(r.HasMusic()) << "a LIST chunk before data";
    EXPECT_TRUE(r.HasChant());

    r.SetDataRoot(DataRoot("monochant", "s22050_16_2.wav", "chant22050_1.wav").c_str());
    EXPECT_TRUE(r.Setup("m.avi", 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    EXPECT_TRUE(r.HasMusic());
    EXPECT_FALSE(r.HasChant()) << "a chant of another channel count is left out";

    // The two lengths sit on either side of the limit of 259 bytes. Setup merely stores the path,
    // so no such file has to exist, and the music root from the case above still serves.
    EXPECT_FALSE(r.Setup(std::string(260, 'a').c_str(), 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    EXPECT_TRUE(r.Setup(std::string(259, 'a').c_str(), 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
}

TEST_F(movie_recorder, TheSeededChoiceIsTheSameOnEveryMachine)
{
    const fs::path folder = dir_ / "choice";
    // A folder whose name ends in ".wav" matches the search pattern and must still not be chosen.
    fs::create_directories(folder / "sub.wav");
    // One byte of content is enough, because the choice goes by name and doesn't open the files.
    for (const char* n : {"c.wav", "a.wav", "b.wav", "notes.txt"})
        std::ofstream(folder / n) << "x";
    std::vector<std::string> first;
    PRES_seed(4242);
    for (int i = 0; i < 12; ++i)
        first.push_back(MOVIE_randomAudioSample(folder.c_str()));
    // The same seed over an unchanged folder has to repeat all twelve choices.
    PRES_seed(4242);
    for (int i = 0; i < 12; ++i) {
        const std::string again = MOVIE_randomAudioSample(folder.c_str());
        EXPECT_EQ(again, first[std::size_t(i)]);
        EXPECT_EQ(again.find("sub.wav"), std::string::npos);
        EXPECT_EQ(again.find("notes"), std::string::npos);
    }
    EXPECT_EQ(MOVIE_randomAudioSample((dir_ / "nowhere").c_str()), "");
}

// A whole recording: frames with a red marker in the top-left corner on a
// blue picture, the music with its chant, through the movie library.
TEST_F(movie_recorder, ARecordingIsAValidMovieWithItsSoundTrack)
{
    const char* binary = std::getenv("OB2_BINARY_DIR");
    const std::string library = std::string(binary ? binary : ".") + "/jxmovie.so";
    if (!fs::exists(library))
        GTEST_SKIP() << "the movie library is not built: " << library;
    // The back buffer has the size of movie mode 5, so the frames are read back without scaling.
    ASSERT_EQ(CreateWindowedTestDevice(640, 480), D3D_OK);
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
    const fs::path movie = dir_ / "m.avi";
    // The shared recorder is needed here, because the audio wrapper in Stop calls the entry
    // through MOVIE_getRecorder.
    MovieRecorder& r = MOVIE_getRecorder();
    r.SetLibraryName(library.c_str());
    r.SetDataRoot(DataRoot("full", "s22050_16_2.wav", "chant22050_2.wav").c_str());
    ASSERT_TRUE(r.Setup(movie.c_str(), 5, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    r.Start();
    ASSERT_TRUE(r.Recording());
    ASSERT_TRUE(r.LibraryLoaded());
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    const int frames = 60;
    for (int i = 0; i < frames; ++i) {
        holder.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 20, 40, 200), 1.0f, 0);
        // The second clear is limited to this rectangle and leaves the rest of the picture blue.
        // The asymmetric marker shows a flipped picture or swapped colour channels later on.
        const RECT marker {0, 0, 96, 64};
        holder.Device()->Clear(1, &marker, D3DCLEAR_TARGET,
                               D3DCOLOR_ARGB(255, 230, 20, 20), 1.0f, 0);
        ASSERT_TRUE(r.AddFrame(back)) << i;
    }
    // The reference from GetBackBuffer is given back before the device itself is released.
    back->Release();
    EXPECT_EQ(r.FrameCount(), frames);
    EXPECT_TRUE(r.Stop());
    EXPECT_FALSE(r.Recording());
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0);
    holder.ReleaseDevice();
    holder.ReleaseDirect3D();

    const std::string m = movie.string();
    EXPECT_EQ(RecorderOutput("ffprobe -v error " + m), "");
    EXPECT_EQ(RecorderOutput("ffmpeg -v error -err_detect explode -i " + m + " -f null -"), "");
    const double video = std::atof(RecorderOutput("ffprobe -v error -select_streams v:0 -show_entries "
                                                  "stream=duration -of csv=p=0 " + m).c_str());
    // 60 frames at 30 per second make 2 seconds.
    EXPECT_NEAR(video, frames / 30.0, 1e-3);

    // The sound track, extracted: as long as the video, fading out at the
    // end (the last tenth of a second against the body).
    const std::string wav = (dir_ / "m.wav").string();
    ASSERT_TRUE(CommandSucceeds("ffmpeg -v error -i " + m + " -vn -c:a pcm_s16le -y " + wav));
    const double audio = std::atof(RecorderOutput("sox --i -D " + wav).c_str());
    // The sound may differ from the picture by at most the length of one frame.
    EXPECT_NEAR(audio, video, 1.0 / 30.0);
    const auto rms = [&](const std::string& trim) {
        const std::string report = RecorderOutput("sox " + wav + " -n " + trim + " stats");
        const std::size_t at = report.find("RMS lev dB");
        // The label is 10 characters long, so the number is parsed right behind it. A report
        // without the label gives 0 dB; if both reports lack it, the comparison below fails.
        return at == std::string::npos ? 0.0 : std::atof(report.c_str() + at + 10);
    };
    const double bodyDb = rms("trim 0.1 0.4");
    // For a movie of 2 seconds this measures from 1.9 seconds to the end.
    const double tailDb = rms("trim " + std::to_string(video - 0.1));
    EXPECT_LT(tailDb, bodyDb - 20.0) << "below 10 % of the body's level";

    // Orientation and byte order: the marker decodes red and top-left.
    const fs::path frame = dir_ / "f.ppm";
    ASSERT_TRUE(CommandSucceeds("ffmpeg -v error -i " + m + " -frames:v 1 -pix_fmt rgb24 -f image2 -y " +
                              frame.string()));
    const std::vector<std::uint8_t> ppm = RecorderFile(frame);
    // A PPM file is a short text header followed by the pixels, so it must be larger than the
    // 921600 bytes of pixel data.
    ASSERT_GT(ppm.size(), 640u * 480u * 3u);
    // Counting back from the end skips the header without parsing it.
    const std::uint8_t* px = ppm.data() + (ppm.size() - 640u * 480u * 3u);
    // Three bytes per pixel in the order red, green, blue: (20, 20) lies 38460 bytes in, and index
    // 2 is blue.
    const auto at = [&](int x, int y) { return px + (std::size_t(y) * 640 + std::size_t(x)) * 3; };
    EXPECT_GT(at(20, 20)[0], 150);
    EXPECT_LT(at(20, 20)[2], 100);
    EXPECT_LT(at(600, 440)[0], 100);
    EXPECT_GT(at(600, 440)[2], 150);
    EXPECT_LT(at(20, 440)[0], 100) << "the marker is not at the bottom";
}

TEST_F(movie_recorder, WithoutTheLibraryFramesAreCountedAndNothingIsWritten)
{
    ASSERT_EQ(CreateWindowedTestDevice(640, 480), D3D_OK);
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
    const fs::path movie = dir_ / "none.avi";
    MovieRecorder& r = MOVIE_getRecorder();
    // A path inside the suite's own folder that nothing creates, so loading is sure to fail.
    r.SetLibraryName((dir_ / "no-such-library.so").c_str());
    r.SetDataRoot(DataRoot("silent", nullptr, nullptr).c_str());
    // Mode 1 gives 640 x 352, which differs from the back buffer, so this test also runs the
    // scaling path.
    ASSERT_TRUE(r.Setup(movie.c_str(), 1, 640, 480, D3DFMT_X8R8G8B8, 0.8f));
    r.Start();
    EXPECT_TRUE(r.Recording());
    EXPECT_FALSE(r.LibraryLoaded());
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(r.AddFrame(back)) << "640 x 480 stretched into 640 x 352";
    back->Release();
    EXPECT_EQ(r.FrameCount(), 3);
    // Without music there is no track to hand over, and Stop reports success.
    EXPECT_TRUE(r.Stop());
    EXPECT_FALSE(fs::exists(movie));
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0);
    holder.ReleaseDevice();
    holder.ReleaseDirect3D();
}

}  // namespace
