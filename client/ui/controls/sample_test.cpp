// The sample screen from the sample packs, rendered on the device and
// compared with the same source pictures composed by ImageMagick at the
// layout's coordinates.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/utf.h"
#include "tools/packbuild/packwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path SampleDir()
{
    for (fs::path p = fs::current_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p / "data" / "sample"))
            return p / "data" / "sample";
        if (p == p.parent_path())
            break;
    }
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data" / "sample";
}

// ImageMagick's picture of the screen: the clear colour, then each source
// picture at its place; 0xffRRGGBB per pixel.
std::vector<std::uint32_t> Reference(fs::path const& dir, std::vector<std::pair<std::string, std::string>> const& parts)
{
    fs::path img = SampleDir() / "img" / "sample";
    std::string cmd = "convert -size 1024x768 xc:'#000080'";
    for (auto const& [file, at] : parts)
        cmd += " '" + (img / file).string() + "' -geometry " + at + " -composite";
    fs::path out = dir / "reference.rgb";
    cmd += " -depth 8 'rgb:" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint32_t> px;
    if (bytes.size() != 1024u * 768u * 3u)
        return px;
    for (size_t k = 0; k < bytes.size(); k += 3)
        px.push_back(0xff000000u | static_cast<std::uint8_t>(bytes[k]) << 16 |
                     static_cast<std::uint8_t>(bytes[k + 1]) << 8 | static_cast<std::uint8_t>(bytes[k + 2]));
    return px;
}

// Pixels that differ by more than 2 in a channel.
int Differences(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (size_t k = 0; k < a.size(); ++k)
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a[k] >> s) & 255) - static_cast<int>((b[k] >> s) & 255)) > 2) {
                ++n;
                break;
            }
    return n;
}

} // namespace

TEST(SampleScreen, RendersAsTheSourcePicturesComposed)
{
    fs::path dir = fs::temp_directory_path() / ("ob2sample." + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    ASSERT_GT(BuildPacksFromFolder(SampleDir().string(), (dir / "DAK").string(), 1, error), 0) << error;
    SetModuleFolderForTesting(platform::Utf8ToUtf16(dir.string()));
    CPackMan::ResetInstance();
    ResetNationCodeCache();
    {
        GraphDevice device;
        ASSERT_EQ(device.initResult, D3D_OK);
        CPaneMan* pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        ZRef<CPane> screen = new CPane();
        ASSERT_EQ(LoadLayout(screen, u"xml\\_sample.xml", pm->GetRoot(), 0, -1, 0), 1);
        EXPECT_EQ(screen->GetRect(), (PANERECT {0, 0, 640, 400}));
        device.graph->Tick();
        device.graph->Render();
        std::vector<std::uint32_t> shown = device.ReadBack();
        std::vector<std::uint32_t> want = Reference(dir, {{"bg.bmp", "+0+0"},
                                                          {"btn_normal.bmp", "+40+300"},
                                                          {"panel.bmp", "+320+60"},
                                                          {"icon.bmp", "+336+76"}});
        EXPECT_EQ(Differences(shown, want), 0);

        // The second state's picture replaces the first.
        auto* button = screen->GetChild<CImgCtrl>(1);
        ASSERT_NE(button, nullptr);
        button->SetState(1);
        device.graph->Render();
        shown = device.ReadBack();
        want = Reference(dir, {{"bg.bmp", "+0+0"},
                               {"btn_over.bmp", "+40+300"},
                               {"panel.bmp", "+320+60"},
                               {"icon.bmp", "+336+76"}});
        EXPECT_EQ(Differences(shown, want), 0);
        delete CPaneMan::Published();
        delete CTimerMan::Published();
        delete CCanvasLib::Published();
    }
    CPackMan::ResetInstance();
    ResetNationCodeCache();
    SetModuleFolderForTesting({});
    fs::remove_all(dir);
}

TEST(SampleScreen, PackBuilderRefusesPicturesItCannotStore)
{
    std::string out, error;
    EXPECT_FALSE(BmpToImageEntry("not a picture", out, error));
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[18] = 2;   // width 2
    bmp[22] = 2;   // height 2
    bmp[28] = 24;  // bits
    EXPECT_FALSE(BmpToImageEntry(bmp, out, error));  // pixels missing
    bmp.append(16, '\x7f');
    ASSERT_TRUE(BmpToImageEntry(bmp, out, error)) << error;
    ZRef<COBGraphCanvas> c = CCanvasLib::GetInstance()->Decode(reinterpret_cast<std::uint8_t const*>(out.data()),
                                                                out.size());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetWidth(), 2);
    EXPECT_EQ(c->GetHeight(), 2);
    delete CCanvasLib::Published();
}
