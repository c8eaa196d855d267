// A movie frame decoded and drawn on the device, read back against
// ffmpeg's decode of the same frame.
#include "client/ui/graphics/moviescreen.h"

#include "client/ui/graphics/graph_test_support.h"
#include "platform/movie/moviestream.h"
#include "platform/testing/capture.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

TEST(MovieScreenTest, FrameReadBackMatchesFfmpegAndBarsAreBlack)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ob2moviescreen." + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::string path = (dir / "f.mpg").string();
    std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=256x192:rate=25:duration=0.2 "
                       "-c:v mpeg1video -q:v 2 -f mpeg '" + path + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string reference = CommandOutput("ffmpeg -nostdin -v error -i '" + path +
                                                "' -frames:v 1 -pix_fmt bgr0 -f rawvideo -");
    ASSERT_EQ(reference.size(), 256u * 192 * 4);
    // Our own decode of the same frame is what goes to the device.
    std::vector<std::uint32_t> pixels;
    {
        auto movie = platform::CMovieStream::Open(path, platform::EMovieFilters::kMpeg);
        ASSERT_TRUE(movie);
        ASSERT_EQ(movie->NextFrame(pixels), 1);
    }
    fs::remove_all(dir);
    auto const* expected = reinterpret_cast<std::uint32_t const*>(reference.data());


    GraphDevice g;
    ASSERT_TRUE(g.device);
    CGraphMovieScreen screen(g.window, g.device);
    int cw = 0, ch = 0;
    ASSERT_TRUE(screen.GetClientSize(cw, ch));
    EXPECT_EQ(cw, 1024);
    EXPECT_EQ(ch, 768);
    ASSERT_TRUE(screen.BeginMovie(256, 192));
    // Drawn one to one at (100, 50), bars over the rest of the rows.
    RECT const target{100, 50, 356, 242};
    RECT const bars[2] = {{0, 0, 1024, 50}, {0, 242, 1024, 768}};
    g.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    ASSERT_TRUE(screen.DrawFrame(pixels.data(), target, bars));
    auto back = g.ReadBack();
    ASSERT_EQ(back.size(), 1024u * 768);
    int worst = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint32_t a = back[static_cast<size_t>(y + 50) * 1024 + x + 100], b = expected[static_cast<size_t>(y) * 256 + x];
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
        }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(back[10 * 1024 + 500] & 0xFFFFFF, 0u);   // top bar
    EXPECT_EQ(back[700 * 1024 + 10] & 0xFFFFFF, 0u);   // bottom bar
    EXPECT_EQ(back[100 * 1024 + 800] & 0xFFFFFF, 0xFFFFFFu);  // beside the picture: not a bar
    screen.EndMovie();
    EXPECT_FALSE(screen.DrawFrame(pixels.data(), target, bars));
}

} // namespace
