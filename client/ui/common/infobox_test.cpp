// Information boxes from the sample frame pictures: the drawn box against
// the same pictures composed by ImageMagick as a nine-patch, its size from
// its texts, and where it goes near the screen's edges.
#include "client/ui/common/infobox.h"

#include "client/core/app/testsupport_test.h"
#include "client/core/app/nation.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/autofont.h"
#include "client/ui/text/stylefont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path FramePictures() { return TestSourceDir() / "data" / "sample" / "img" / "common"; }

char const* const kPieces[] = {
    "info_bg_left1",  "info_bg_middle1", "info_bg_right1",      "info_bg_left2",        "info_bg_middle2",
    "info_bg_right2", "info_bg_right2_1", "info_bg_left3",      "info_bg_middle3",      "info_bg_right3",
    "info_bg_left2_dark", "info_bg_middle2_dark", "info_bg_right2_dark", "info_bg_right2_1_dark",
};

std::string ReadFile(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InfoBoxes : public GraphSuite {
protected:
    void SetUp() override
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (char const* piece : kPieces) {
            std::string name = std::string(piece) + ".tga.bmp";
            files.emplace_back("img/common/" + name, ReadFile(FramePictures() / name));
        }
        for (char const* cfg : {"cfg/fontconfig.xml", "cfg/nationality.xml"})
            files.emplace_back(cfg, ReadFile(TestSourceDir() / "data" / "sample" / cfg));
        // Built as the sample region is (texts in the form their readers
        // take).
        fs::path src = folder.dir / "src";
        for (auto const& [rel, bytes] : files) {
            fs::create_directories((src / rel).parent_path());
            std::ofstream(src / rel, std::ios::binary) << bytes;
        }
        std::string error;
        ASSERT_GT(BuildPacksFromFolder(src.string(), (folder.dir / "DAK").string(), 1, error), 0) << error;
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        // The registered faces beside the program, as the sample region has
        // them.
        for (char const* font : {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
            fs::copy_file(font, folder.dir / fs::path(font).filename());
        CFontConfig::Holder(CFontConfig::kForget);
        ASSERT_EQ(LoadFontFiles(), 2);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        CFontConfig::Holder(CFontConfig::kForget);
    }

    // A parent layer at (x, y) on the screen, as the cursor's is.
    ZRef<IOBPaneLayer> PointAt(int x, int y)
    {
        ZRef<IOBPaneLayer> p = MakeLayerUnder(pm->GetRoot()->GetLayer(), x, y, 4, 4);
        SetVecLocal(p->GetPosVec(), x, y);
        return p;
    }
    // The width of the box's text in the box's font.
    static int TextWidth(std::u16string const& markup, std::uint32_t colour)
    {
        ZRef<CStyleFont> f = new CStyleFont();
        f->SetFont(DefaultFontName(GetNationCode()), kInfoBoxFontSize, colour, kInfoBoxFontStyle);
        std::u16string const& plain = f->SetText(markup);
        return f->MeasureRange(0, static_cast<int>(plain.size()));
    }

    TestProgramFolder folder {"infobox"};
    CPaneMan* pm = nullptr;
};

// ImageMagick's nine-patch of `rows` text rows, `width` wide, as 0xAARRGGBB:
// each row's left piece, its centre piece tiled between the 6-pixel
// columns, its right piece.
std::vector<std::uint32_t> NinePatch(int width, std::vector<std::vector<std::string>> const& rows, int height)
{
    std::string cmd = "convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:none";
    int y = 0;
    for (auto const& row : rows) {
        fs::path left = FramePictures() / (row[0] + ".tga.bmp"), middle = FramePictures() / (row[1] + ".tga.bmp"),
                 right = FramePictures() / (row[2] + ".tga.bmp");
        int h = row[0].find("1") != std::string::npos || row[0].find("3") != std::string::npos ? 6 : 18;
        cmd += " '" + left.string() + "' -geometry +0+" + std::to_string(y) + " -composite";
        cmd += " \\( -size " + std::to_string(width - 12) + "x" + std::to_string(h) + " 'tile:" + middle.string() +
               "' \\) -geometry +6+" + std::to_string(y) + " -composite";
        cmd += " '" + right.string() + "' -geometry +" + std::to_string(width - 6) + "+" + std::to_string(y) +
               " -composite";
        y += h;
    }
    fs::path out = fs::temp_directory_path() / ("ob2infobox." + std::to_string(GetCurrentProcessId()) + ".rgba");
    cmd += " -depth 8 'rgba:" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string bytes = ReadFile(out);
    fs::remove(out);
    std::vector<std::uint32_t> px;
    for (size_t k = 0; k + 3 < bytes.size(); k += 4)
        px.push_back(static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[k + 3])) << 24 |
                     static_cast<std::uint8_t>(bytes[k]) << 16 | static_cast<std::uint8_t>(bytes[k + 1]) << 8 |
                     static_cast<std::uint8_t>(bytes[k + 2]));
    return px;
}

} // namespace

// A title over a two-line body: the title rows in the light set (the notch
// on its first row only), the body rows in the dark set. Everything but
// the text's own rectangles matches the composition; the texts put ink
// there.
TEST_F(InfoBoxes, TheBoxIsTheFramePicturesComposedAsANinePatch)
{
    ZRef<IOBPaneLayer> point = PointAt(100, 100);
    ZRef<IOBPaneLayer> box;
    DrawInfoBox(box, u"first body line\nsecond body line", u"Title", point, kTooltipBoxDepth);
    ASSERT_NE(box, nullptr);
    const int w = kInfoBoxMinBodyWidth;
    const int h = (6 + 18 + 6) + (6 + 2 * 18 + 6);
    ASSERT_EQ(box->GetWidth(), w);
    ASSERT_EQ(box->GetHeight(), h);
    std::vector<std::uint32_t> want =
        NinePatch(w,
                  {{"info_bg_left1", "info_bg_middle1", "info_bg_right1"},
                   {"info_bg_left2", "info_bg_middle2", "info_bg_right2"},
                   {"info_bg_left3", "info_bg_middle3", "info_bg_right3"},
                   {"info_bg_left1", "info_bg_middle1", "info_bg_right1"},
                   {"info_bg_left2_dark", "info_bg_middle2_dark", "info_bg_right2_dark"},
                   {"info_bg_left2_dark", "info_bg_middle2_dark", "info_bg_right2_1_dark"},
                   {"info_bg_left3", "info_bg_middle3", "info_bg_right3"}},
                  h);
    ASSERT_EQ(want.size(), static_cast<size_t>(w * h));
    // The text rows' insides (from the left column, 3 below the row's top).
    const int textRows[] = {6, 36, 54};
    auto inText = [&](int x, int y) {
        for (int top : textRows)
            if (x >= 6 && x < w - 6 && y >= top + 1 && y < top + 18)
                return true;
        return false;
    };
    COBGraphCanvas* canvas = box->GetCanvas();
    int differ = 0, ink[3] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t got = CanvasPixel(canvas, x, y), ref = want[static_cast<size_t>(y * w + x)];
            bool same = true;
            for (int s = 0; s < 32; s += 8)
                same = same && std::abs(static_cast<int>((got >> s) & 255) - static_cast<int>((ref >> s) & 255)) <= 2;
            if (!inText(x, y))
                differ += same ? 0 : 1;
            else if (!same)
                for (int r = 0; r < 3; ++r)
                    ink[r] += y >= textRows[r] && y < textRows[r] + 18 ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_GT(ink[r], 20) << "text row " << r;
    // Under the parent, 16 right of and 9 below its point.
    EXPECT_EQ(box->GetParentLayer(), point.get());
    EXPECT_EQ(box->GetPosVec()->GetX(), point->GetPosVec()->GetX() + kInfoBoxOffsetX);
    EXPECT_EQ(box->GetPosVec()->GetY(), point->GetPosVec()->GetY() + kInfoBoxOffsetY);
    if (char const* shot = std::getenv("OB2_INFOBOX_SHOT")) {
        s_device->graph->Tick();
        s_device->graph->Render();
        s_device->ShotIfAsked("OB2_INFOBOX_SHOT", s_device->ReadBack());
        (void)shot;
    }
}

TEST_F(InfoBoxes, TheWidthComesFromTheTitleOrTheBodysMinimum)
{
    ZRef<IOBPaneLayer> point = PointAt(100, 100);
    ZRef<IOBPaneLayer> box;
    DrawInfoBox(box, u"", u"A title", point, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWidth(), 6 + 6 + TextWidth(u"A title", kInfoBoxTitleColour)) << "exactly the title's width";
    EXPECT_EQ(box->GetHeight(), 6 + 18 + 6);
    // Two paragraphs: as wide as the wider one, a row each.
    DrawInfoBox(box, u"", u"A\nA much longer title", point, 0);
    EXPECT_EQ(box->GetWidth(), 6 + 6 + TextWidth(u"A much longer title", kInfoBoxTitleColour));
    EXPECT_EQ(box->GetHeight(), 6 + 2 * 18 + 6);
    DrawInfoBox(box, u"short", u"", point, 0);
    EXPECT_EQ(box->GetWidth(), kInfoBoxMinBodyWidth) << "a short body";
    EXPECT_EQ(box->GetHeight(), 6 + 18 + 6);
    // A long body wraps inside the columns and keeps the minimum width.
    std::u16string longBody = u"a body text long enough to need more than one line inside the box";
    ASSERT_GT(TextWidth(longBody, kInfoBoxBodyColour), kInfoBoxMinBodyWidth - 12);
    DrawInfoBox(box, longBody, u"", point, 0);
    EXPECT_EQ(box->GetWidth(), kInfoBoxMinBodyWidth);
    EXPECT_GE(box->GetHeight(), 6 + 2 * 18 + 6);
    // A title wider than the minimum widens the body too.
    std::u16string wide = u"A title that is certainly wider than two hundred and twenty";
    ASSERT_GT(TextWidth(wide, kInfoBoxTitleColour) + 12, kInfoBoxMinBodyWidth);
    DrawInfoBox(box, u"short", wide, point, 0);
    EXPECT_EQ(box->GetWidth(), 6 + 6 + TextWidth(wide, kInfoBoxTitleColour));
    DrawInfoBox(box, u"", u"", point, 0);
    EXPECT_EQ(box, nullptr) << "no texts, no box";
}

// Near the right edge the box goes left of the point, near the bottom above
// it; each rule at its edge.
TEST_F(InfoBoxes, TheBoxStaysOnTheScreen)
{
    const int w = kInfoBoxMinBodyWidth, h = 6 + 18 + 6;
    struct Case {
        char const* name;
        int px, py;
        int x, y;
    } cases[] = {
        {"room everywhere", 100, 100, kInfoBoxOffsetX, kInfoBoxOffsetY},
        {"right edge just inside", 1008 - w, 100, kInfoBoxOffsetX, kInfoBoxOffsetY},
        {"right edge reached", 1009 - w, 100, -w, 15},
        {"bottom just inside", 100, 768 - h, kInfoBoxOffsetX, kInfoBoxOffsetY},
        {"bottom passed", 100, 769 - h, 15, 15 - h},
        {"both", 1009 - w, 769 - h, -w, 15 - h},
    };
    for (Case const& c : cases) {
        ZRef<IOBPaneLayer> point = PointAt(c.px, c.py);
        ZRef<IOBPaneLayer> box;
        DrawInfoBox(box, u"short", u"", point, 0);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->GetPosVec()->GetLocalX(), c.x) << c.name;
        EXPECT_EQ(box->GetPosVec()->GetLocalY(), c.y) << c.name;
    }
}

TEST_F(InfoBoxes, TheHoverBoxGoesBesideItsOwnerInsideTheScreen)
{
    const int h = 6 + 18 + 6;
    int tw = TextWidth(u"Hover", kInfoBoxTitleColour), w = 12 + tw;
    struct Case {
        char const* name;
        PANERECT owner;
        int x, y; // centred screen units
    } cases[] = {
        {"beside the owner", {100, 100, 200, 130}, 200 - 512, 100 - 384},
        {"right edge just inside", {100, 100, 1024 - w, 130}, 512 - w, 100 - 384},
        {"pushed left", {100, 100, 1025 - w, 130}, 512 - w, 100 - 384},
        {"bottom just inside", {100, 768 - h, 200, 760}, 200 - 512, 384 - h},
        {"above the owner", {100, 769 - h, 200, 760}, 200 - 512, 769 - h - 384 - h},
    };
    for (Case const& c : cases) {
        ZRef<CPane> owner = new CPane();
        ASSERT_TRUE(owner->Create(pm->GetRoot(), c.owner, 0, -1, 0));
        ZRef<IOBPaneLayer> box;
        DrawHoverBox(box, owner.get(), u"Hover");
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->GetWidth(), w) << c.name;
        EXPECT_EQ(box->GetHeight(), h) << c.name;
        EXPECT_EQ(box->GetPosVec()->GetX(), c.x) << c.name;
        EXPECT_EQ(box->GetPosVec()->GetY(), c.y) << c.name;
        owner->Close();
    }
    // A long text wraps at 256 pixels.
    ZRef<CPane> owner = new CPane();
    ASSERT_TRUE(owner->Create(pm->GetRoot(), {0, 0, 10, 10}, 0, -1, 0));
    std::u16string text = u"a hover text that runs on for much longer than two hundred and fifty-six pixels";
    ASSERT_GT(TextWidth(text, kInfoBoxTitleColour), kHoverBoxMaxTextWidth);
    ZRef<IOBPaneLayer> box;
    DrawHoverBox(box, owner.get(), text);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWidth(), 12 + kHoverBoxMaxTextWidth);
    EXPECT_GE(box->GetHeight(), 6 + 2 * 18 + 6);
}
