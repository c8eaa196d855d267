// The intro movies: lists, letterbox, skipping and the input drop.
#include "client/core/app/movieman.h"

#include "client/core/app/testsupport_test.h"
#include "platform/window/window.h"
#include "platform/window/winmsg.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(MovieManTest, NationLists)
{
    using L = std::vector<std::string_view>;
    // Nations 4 to 7 share this one list.
    L const asia{"logoSEA.mpg", "logoPV.mpg", "logoGW_english.mpg", "legal00.mpg", "legal01.mpg"};
    struct Case {
        int nation;
        L movies;
    } const cases[] = {
        {-1, {}},
        {0, {"logoTL.mpg", "logoGW.mpg", "legal00.mpg", "legal01.mpg"}},
        {1, {"health.mpg", "title_cn.mpg", "logoCN.mpg", "logoPV.mpg", "logoGW_english.mpg", "legal00.mpg",
             "legal01.mpg"}},
        {2, {}},
        {3, {"logoJP.mpg", "logoPV.mpg", "logoGW_english.mpg", "legal00.mpg", "legal01.mpg"}},
        {4, asia}, {5, asia}, {6, asia}, {7, asia},
        {8, {}},
    };
    // The codes run from -1 to 8, so the gap at 2 and the values just outside the known range are
    // covered too.
    for (auto const& c : cases)
        EXPECT_EQ(IntroMovieList(c.nation), c.movies) << "nation " << c.nation;
}

TEST(MovieManTest, LetterboxTable)
{
    // Client size, movie size, then the expected target and the two bars. In the 240x320 row the
    // width is 240 * 600 / 320 = 450, so 175 pixels remain on each side: left 175, right 625. A
    // bar whose two edges coincide is empty.
    struct Case {
        char const* name;
        int cw, ch, mw, mh;
        RECT target, bar0, bar1;
    } const cases[] = {
        {"same shape fills", 800, 600, 640, 480, {0, 0, 800, 600}, {0, 0, 800, 0}, {0, 600, 800, 600}},
        {"wider: bars above and below", 800, 600, 640, 360, {0, 75, 800, 525}, {0, 0, 800, 75}, {0, 525, 800, 600}},
        {"taller: bars left and right", 800, 600, 240, 320, {175, 0, 625, 600}, {0, 0, 175, 600}, {625, 0, 800, 600}},
        {"square fills the width", 800, 600, 100, 100, {0, 0, 800, 600}, {0, 0, 0, 600}, {800, 0, 800, 600}},
        {"wide capped by the height", 800, 300, 400, 390, {0, 0, 800, 300}, {0, 0, 800, 0}, {0, 300, 800, 300}},
        {"tall capped by the width", 300, 800, 390, 400, {0, 0, 300, 800}, {0, 0, 0, 800}, {300, 0, 300, 800}},
    };
    auto same = [](RECT const& a, RECT const& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (auto const& c : cases) {
        RECT t = MovieTargetRect(c.cw, c.ch, c.mw, c.mh);
        RECT bars[2];
        // The bars are computed from the target just returned, as PlayMovie does it, so a wrong
        // target shows up in both checks.
        MovieBars(c.cw, c.ch, c.mw, c.mh, t, bars);
        EXPECT_TRUE(same(t, c.target)) << c.name << ": " << t.left << "," << t.top << "," << t.right << "," << t.bottom;
        EXPECT_TRUE(same(bars[0], c.bar0)) << c.name;
        EXPECT_TRUE(same(bars[1], c.bar1)) << c.name;
    }
}

// What one movie left behind: its size, the number of pictures shown and the bars of its last
// picture.
struct Shown {
    int width, height, frames;
    RECT bars[2];
};

// Stands in for the graphics layer with a fixed client area of 800x600. BeginMovie opens a new
// entry and ShowFrame fills the latest one, so the number of entries is the number of movies that
// could be opened.
struct RecordingScreen : IMovieScreen {
    std::vector<Shown> movies;
    HWND window = nullptr;
    bool GetClientSize(int& w, int& h) override
    {
        w = 800;
        h = 600;
        return true;
    }
    bool BeginMovie(int w, int h) override
    {
        movies.push_back({w, h, 0, {}});
        return true;
    }
    bool ShowFrame(std::uint32_t const* pixels, RECT const&, RECT const (&bars)[2]) override
    {
        EXPECT_NE(pixels, nullptr);
        auto& m = movies.back();
        // Overwritten with every picture; the bars do not change within a movie, as PlayMovie
        // computes them once.
        m.bars[0] = bars[0];
        m.bars[1] = bars[1];
        // Input that arrives while the movie plays.
        if (window && m.frames == 0) {
            // Posted with the first picture only, so exactly one message of each kind is waiting
            // when the movie ends. The key and mouse messages fall into the ranges that are
            // dropped, while WM_USER + 5 lies above both.
            PostMessageW(window, WM_KEYDOWN, 0x41, 0);
            PostMessageW(window, WM_MOUSEMOVE, 0, 0);
            PostMessageW(window, WM_USER + 5, 0, 0);
        }
        ++m.frames;
        return true;
    }
    void EndMovie() override {}
};

// The movies the current nation's list shows, unpaced.
std::vector<Shown> PlayList(CMovieMan& man)
{
    RecordingScreen screen;
    man.SetScreen(&screen);
    // Without pacing the pictures follow each other with no sleep in between.
    man.SetPaced(false);
    man.PlayIntroMovies();
    // The screen is a local object, so the movie player must let go of it before this function
    // returns.
    man.SetScreen(nullptr);
    return screen.movies;
}

// Needs ffmpeg on the system. At 25 pictures a second, 0.4 seconds make the 10 pictures the tests
// count on. A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
// on.
void MakeMovie(TestProgramFolder const& folder, char const* name, int w, int h)
{
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
                      std::to_string(h) + ":rate=25:duration=0.4 -c:v mpeg1video -f mpeg '" +
                      (folder.dir / name).string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST(MovieManTest, KoreanListSkipsMissingAndUndecodableMovies)
{
    TestProgramFolder folder("movies");
    folder.Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
    MakeMovie(folder, "logoTL.mpg", 64, 48);
    folder.Write("legal00.mpg", std::string(4000, '\x5a'));  // not a movie
    MakeMovie(folder, "legal01.mpg", 48, 64);
    // Lower case on disk is not the name the list asks for.
    MakeMovie(folder, "logogw.mpg", 64, 48);

    CMovieMan man;
    auto movies = PlayList(man);
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(movies[0].width, 64);
    EXPECT_EQ(movies[0].frames, 10);
    EXPECT_EQ(movies[1].height, 64);
    // The tall movie gets bars left and right.
    EXPECT_EQ(movies[1].bars[0].left, 0);
    // A 48x64 movie in 800x600 is 48 * 600 / 64 = 450 pixels wide, which leaves a left bar from 0
    // to 175 over the full height of 600.
    EXPECT_GT(movies[1].bars[0].right, 0);
    EXPECT_EQ(movies[1].bars[0].bottom, 600);
    // The player keeps the figures of the last movie only, here legal01.mpg.
    EXPECT_EQ(man.FramesShown(), 10);
    EXPECT_FALSE(man.DecodingFailed());
}

// Runs a command and returns what it wrote to its standard output and
// standard error.
std::string Output(std::string const& cmd)
{
    // Both streams are merged because ffmpeg and ffprobe write their errors to standard error.
    return CommandOutput(cmd + " 2>&1");
}

// A movie that opens and plays, then breaks: ffmpeg's MPEG-1 program
// stream with a sequence header before every five pictures, the third of
// which claims a picture of 0 x 0.
TEST(MovieManTest, ADecodingErrorEndsTheList)
{
    TestProgramFolder folder("brokenmovie");
    folder.Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
    const std::filesystem::path broken = folder.dir / "logoTL.mpg";
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=25:duration=2 -c:v mpeg1video "
                      "-g 5 -f mpeg '" + broken.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Decodes the whole file to count its pictures, two seconds at 25 a second. This happens
    // before the damage, so total is the count of the sound file.
    const int total = std::atoi(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                       "stream=nb_read_frames -of csv=p=0 '" + broken.string() + "'").c_str());
    ASSERT_EQ(total, 50);
    std::ifstream in(broken, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    in.close();
    size_t at = 0;
    // Finds the third sequence header. The first search starts at 0, and each later one 4 bytes
    // past the previous hit, as it would otherwise find the same start code again.
    for (int n = 0; n < 3; ++n) {
        at = bytes.find(std::string("\0\0\1\xb3", 4), n ? at + 4 : 0);
        ASSERT_NE(at, std::string::npos) << "sequence header " << n;
    }
    // In MPEG-1 video the width and the height follow the 4-byte start code as 12 bits each, 3
    // bytes together. Replacing them in place keeps the file's length and everything after them.
    bytes.replace(at + 4, 3, std::string(3, '\0'));
    folder.Write("logoTL.mpg", bytes);
    // ffmpeg itself reports the damage as a decoding error, not as the end.
    EXPECT_NE(Output("ffmpeg -nostdin -v error -i '" + broken.string() + "' -f null -")
                  .find("Error while decoding stream"),
              std::string::npos);
    // The rest of the list exists and is playable, so only the broken movie can be the reason why
    // nothing follows it.
    for (char const* name : {"logoGW.mpg", "legal00.mpg", "legal01.mpg"})
        MakeMovie(folder, name, 64, 48);

    CMovieMan man;
    auto movies = PlayList(man);
    ASSERT_EQ(movies.size(), 1u) << "the movies after the broken one are not played";
    EXPECT_GT(movies[0].frames, 0) << "it opened and played";
    // The third header comes after ten of the fifty pictures, so playing must stop well short of
    // the total.
    EXPECT_LT(movies[0].frames, total);
    EXPECT_TRUE(man.DecodingFailed());

    // The same list with the first movie whole plays to its end.
    MakeMovie(folder, "logoTL.mpg", 64, 48);
    // The same player is used again: PlayMovie clears the failure flag at its start, so the
    // earlier break must not carry over.
    EXPECT_EQ(PlayList(man).size(), 4u);
    EXPECT_FALSE(man.DecodingFailed());
}

TEST(MovieManTest, UnknownNationPlaysNothing)
{
    TestProgramFolder folder("nomovies");
    folder.Region("DAK", {{"cfg/nationality.xml", Nationality("atlantis")}});
    // A movie from the Korean list is present, so an empty result comes from the unknown nation
    // and not from missing files.
    MakeMovie(folder, "logoTL.mpg", 64, 48);
    CMovieMan man;
    EXPECT_TRUE(PlayList(man).empty());
}

TEST(MovieManTest, InputDuringAMovieIsDropped)
{
    // Has to be set before windowing starts, since SDL picks its video driver when it is
    // initialised. The dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(InitWindowing());
    HWND w = CreateWindowExW(0, u"movie", WS_POPUP, 0, 0, 64, 48, nullptr,
                             [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr);
    ASSERT_NE(w, nullptr);
    TestProgramFolder folder("movieinput");
    MakeMovie(folder, "one.mpg", 64, 48);
    RecordingScreen screen;
    screen.window = w;
    CMovieMan man;
    man.SetScreen(&screen);
    // Both the drop in PlayMovie and the messages posted by the screen must refer to this same
    // window.
    man.SetWindow(w);
    man.SetPaced(false);
    // Called directly with a name, so neither a nation nor its list takes part.
    ASSERT_TRUE(man.PlayMovie("one.mpg"));
    MSG msg;
    std::vector<UINT> left;
    // A range of 0 to 0 means no filter, so this empties the queue of whatever the drop left
    // behind.
    while (PeekMessageW(&msg, w, 0, 0, PM_REMOVE))
        left.push_back(msg.message);
    EXPECT_EQ(std::count(left.begin(), left.end(), WM_KEYDOWN), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), WM_MOUSEMOVE), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), WM_USER + 5), 1);
    // A name without a file returns false even though a screen is set.
    EXPECT_FALSE(man.PlayMovie("absent.mpg"));
    DestroyWindow(w);
}

} // namespace
