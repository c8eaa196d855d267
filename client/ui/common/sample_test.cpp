// The sample screen from the sample packs, rendered on the device and
// compared with the same source pictures composed by ImageMagick at the
// layout's coordinates.
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/common/samplescreen.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/text/autofont.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/testing/sourcedir.h"
#include "tools/gb2312db/gb2312map.h"
#include "tools/packbuild/packwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

fs::path SampleDir() { return TestSourceDir() / "data" / "sample"; }

// ImageMagick's picture of the screen: the clear colour, then each source
// picture at its place; 0xffRRGGBB per pixel.
std::vector<std::uint32_t> Reference(fs::path const& dir, std::vector<std::pair<std::string, std::string>> const& parts)
{
    fs::path img = SampleDir() / "img";
    std::string cmd = "convert -size 1024x768 xc:'#000080'";
    for (auto const& [file, at] : parts) {
        // "file@WxH" tiles the picture over that size.
        size_t tile = file.find('@');
        if (tile == std::string::npos)
            cmd += " '" + (img / file).string() + "'";
        else
            cmd += " \\( -size " + file.substr(tile + 1) + " 'tile:" + (img / file.substr(0, tile)).string() + "' \\)";
        cmd += " -geometry " + at + " -composite";
    }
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

// The text lines' panel: its pixels are checked against the text controls'
// own pictures instead.
constexpr PANERECT kTextPanel {10, 150, 310, 268};
// Where captions are drawn over pictures: the OK button, the list's rows,
// the pager's page text and the combo box's choice.
constexpr PANERECT kCaptions[] = {
    {120, 340, 192, 364}, {450, 40, 600, 220}, {500, 224, 560, 242}, {10, 110, 160, 130},
    // The line with the user link.
    {10, 272, 310, 292}};

bool InText(int x, int y)
{
    if (kTextPanel.Contains(x, y))
        return true;
    for (PANERECT const& r : kCaptions)
        if (r.Contains(x, y))
            return true;
    return false;
}

// Pixels that differ by more than 2 in a channel: outside the texts, or
// with panelOnly inside the text lines' panel only.
int Differences(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b, bool panelOnly = false)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (size_t k = 0; k < a.size(); ++k)
        if (int x = static_cast<int>(k % 1024), y = static_cast<int>(k / 1024);
            panelOnly ? kTextPanel.Contains(x, y) : !InText(x, y))
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a[k] >> s) & 255) - static_cast<int>((b[k] >> s) & 255)) > 2) {
                ++n;
                break;
            }
    return n;
}

// The software path's picture of the screen: each text control's canvas (the
// glyphs as the blitter wrote them) composed over the reference.
int ComposeText(CPane* panel, std::vector<std::uint32_t>& screen)
{
    int lines = 0;
    for (ZRef<CPane> const& child : panel->Children()) {
        auto* txt = dynamic_cast<CTxtCtrl*>(child.get());
        COBGraphCanvas* c = txt && txt->GetLayer() ? txt->GetLayer()->GetCanvas() : nullptr;
        if (!c)
            continue;
        ++lines;
        int ox = 0, oy = 0;
        txt->GetPosOnRoot(ox, oy);
        ZRef<COBGraphCanvas> copy = new COBGraphCanvas();
        if (!copy->Create(c->GetWidth(), c->GetHeight(), 0, OBKIND_A8R8G8B8))
            continue;
        Blt(copy, 0, 0, c, OBBLT_COPY);
        for (int y = 0; y < copy->GetHeight(); ++y)
            for (int x = 0; x < copy->GetWidth(); ++x) {
                COBGraphRawCanvas* tile = copy->GetTile(x, y);
                int pitch = 0;
                std::uint8_t* px = tile->Lock(&pitch);
                std::uint32_t p;
                std::memcpy(&p, px + (y % copy->GetTileHeight()) * pitch + (x % copy->GetTileWidth()) * 4, 4);
                tile->Unlock(nullptr);
                std::uint32_t& d = screen[static_cast<size_t>(oy + y) * 1024 + ox + x];
                unsigned a = p >> 24;
                std::uint32_t out = 0xff000000u;
                for (int s = 0; s < 24; s += 8) {
                    unsigned sc = (p >> s) & 255, dc = (d >> s) & 255;
                    out |= ((sc * a + dc * (255 - a) + 127) / 255) << s;
                }
                d = out;
            }
    }
    return lines;
}

} // namespace

TEST(SampleScreen, RendersAsTheSourcePicturesComposed)
{
    fs::path dir = fs::temp_directory_path() / ("ob2sample." + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The sample sources with the generated GB2312 map, as the build makes
    // the sample region; the registered font files beside the program.
    fs::copy(SampleDir(), dir / "src", fs::copy_options::recursive);
    std::ofstream(dir / "src" / "db" / "gb2312.db", std::ios::binary) << MakeGB2312MapText(nullptr);
    for (char const* font : {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        fs::copy_file(font, dir / fs::path(font).filename());
    std::string error;
    ASSERT_GT(BuildPacksFromFolder((dir / "src").string(), (dir / "DAK").string(), 1, error), 0) << error;
    SetModuleFolderForTesting(platform::Utf8ToUtf16(dir.string()));
    CPackMan::ResetInstance();
    ResetNationCodeCache();
    CFontConfig::Holder(CFontConfig::kForget);
    EXPECT_EQ(LoadFontFiles(), 2);
    {
        GraphDevice device;
        ASSERT_EQ(device.initResult, D3D_OK);
        CPaneMan* pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        ZRef<CSampleScreen> screen = new CSampleScreen();
        ASSERT_EQ(LoadLayout(screen, u"xml\\_sample.xml", pm->GetRoot(), 0, -1, 0), 1);
        // A full screen: the 640 x 400 layout takes at least 1024 x 708.
        EXPECT_EQ(screen->GetRect(), (PANERECT {0, 0, 1024, 708}));
        // The name field takes the focus on loading; its blinking caret is
        // kept out of the still pictures below.
        ASSERT_NE(screen->Field(CSampleScreen::kName), nullptr);
        EXPECT_EQ(pm->GetFocus(), screen->Field(CSampleScreen::kName));
        EXPECT_TRUE(screen->Field(CSampleScreen::kAmount)->IsNumberMode());
        EXPECT_TRUE(screen->Field(CSampleScreen::kPassword)->IsPassword());
        screen->SetFocus();
        device.graph->Tick();
        device.graph->Render();
        std::vector<std::uint32_t> shown = device.ReadBack();
        std::vector<std::pair<std::string, std::string>> parts = {
            {"sample/bg.bmp", "+0+0"},
            {"sample/btn_normal.bmp", "+40+300"},
            {"sample/panel.bmp", "+320+60"},
            {"sample/icon.bmp", "+336+76"},
            {"sample/chk_off.bmp", "+204+342"},
            // The bar: 65 of 100 over 160 pixels.
            {"sample/prg_bg.bmp", "+240+342"},
            {"sample/prg_bar.bmp@104x12", "+242+346"},
            // Five half stars right-aligned in 80 pixels, the PC-room mark
            // left of them; seven mini half stars in 60.
            {"waitingroom/_star.tga.bmp", "+460+344"},
            {"waitingroom/_star.tga.bmp", "+476+344"},
            {"waitingroom/_star_r.tga.bmp", "+492+344"},
            {"common/pcroom_star.tga.bmp", "+446+346"},
            {"waitingroom/_star_mini.tga.bmp", "+535+347"},
            {"waitingroom/_star_mini.tga.bmp", "+545+347"},
            {"waitingroom/_star_mini.tga.bmp", "+555+347"},
            {"waitingroom/_star_mini1.tga.bmp", "+565+347"},
            // The pager on page 1 of 3: previous disabled.
            {"sample/pager_off.bmp", "+450+224"},
            {"sample/next.bmp", "+474+224"},
            // The frames of the three empty text fields.
            {"sample/field.bmp", "+10+20"},
            {"sample/field.bmp", "+10+50"},
            {"sample/field.bmp", "+10+80"},
            // The combo box and the player search field.
            {"sample/field.bmp", "+10+110"},
            {"sample/field.bmp", "+166+110"},
            // The scroll bar: the track, the step buttons, a thumb of
            // 152 x 10 / 25 rows at the top of the track (its end rows show
            // the track).
            {"common/_sb_vbg.tga.bmp@14x180", "+602+40"},
            {"common/_bt_sb_up.tga.bmp", "+602+40"},
            {"common/_bt_sb_down.tga.bmp", "+602+206"},
            {"common/_sb_vbar.tga.bmp@14x58", "+602+55"},
        };
        std::vector<std::uint32_t> want = Reference(dir, parts);
        EXPECT_EQ(Differences(shown, want), 0);

        // One line per script, each in the faces of its ranges, drawn on the
        // device as the software path drew it.
        auto* panel = screen->GetChild<CInrCtrl>(4);
        ASSERT_NE(panel, nullptr);
        std::vector<std::u16string> texts;
        for (ZRef<CPane> const& child : panel->Children())
            if (auto* txt = dynamic_cast<CTxtCtrl*>(child.get())) {
                texts.push_back(txt->GetText());
                EXPECT_EQ(txt->Lines().size(), 1u) << platform::Utf16ToUtf8(txt->GetText());
                EXPECT_EQ(txt->IsCut(), 0) << platform::Utf16ToUtf8(txt->GetText());
            }
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[0], u"한국어: 안녕하세요, 감독님");
        EXPECT_EQ(texts[4], u"ภาษาไทย: ยินดีต้อนรับ");
        std::vector<std::uint32_t> withText = want;
        ASSERT_EQ(ComposeText(panel, withText), 5);
        EXPECT_GT(Differences(withText, want, true), 500) << "the lines put ink on the screen";
        EXPECT_LT(Differences(shown, withText, true), 40);
        {
            // For the reviewer: the screen as shown.
            std::ofstream ppm(dir / "sample.ppm", std::ios::binary);
            ppm << "P6 1024 768 255\n";
            for (std::uint32_t p : shown)
                ppm.put(static_cast<char>(p >> 16)).put(static_cast<char>(p >> 8)).put(static_cast<char>(p));
        }
        if (char const* keep = std::getenv("OB2_SAMPLE_PNG"))
            std::system(("convert '" + (dir / "sample.ppm").string() + "' '" + keep + "'").c_str());

        // The second state's picture replaces the first; the hovered check
        // box shows its hovered look.
        auto* button = screen->GetChild<CImgCtrl>(1);
        ASSERT_NE(button, nullptr);
        button->SetState(1);
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(210, 350));
        device.graph->Render();
        shown = device.ReadBack();
        parts[1].first = "sample/btn_over.bmp";
        parts[4].first = "sample/chk_over.bmp";
        want = Reference(dir, parts);
        EXPECT_EQ(Differences(shown, want), 0);
        // The list: 25 items in ten rows, the pager's text "1/3" with the 1
        // in red, the first row's caption "Player 1".
        CSelCtrl* list = screen->List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetPageCount(), 3);
        EXPECT_EQ(FindFirstButton(list->GetChildByIndex(0), false)->GetText(), u"Player 1");
        auto* pager = screen->GetChild<PPrevNext>(CSampleScreen::kPager);
        ASSERT_NE(pager, nullptr);
        ASSERT_NE(pager->GetChild<CTxtCtrl>(2), nullptr);
        EXPECT_EQ(pager->GetChild<CTxtCtrl>(2)->GetText(), u"1/3");

        // The fields through window messages: a click focuses the name
        // field, characters type into it; the right-click menu copies it and
        // pastes it into the (cleared) field again.
        CEditCtrl* name = screen->Field(CSampleScreen::kName);
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
        EXPECT_EQ(pm->GetFocus(), name);
        TypeThroughInput(pm, u"Kim 감독");
        EXPECT_EQ(name->GetText(), u"Kim 감독");
        static std::vector<int> s_rows;
        static std::vector<std::u16string> s_items;
        s_rows = {CSampleScreen::kMenuCopyName, CSampleScreen::kMenuClear, CSampleScreen::kMenuPasteName};
        CSampleScreen::SetMenuOpener([](CPane*, int, int, std::vector<std::u16string> const& items) {
            s_items = items;
            if (s_rows.empty())
                return -1;
            int row = s_rows.front();
            s_rows.erase(s_rows.begin());
            return row;
        });
        pm->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 120));
        EXPECT_EQ(s_items.size(), 3u);
        pm->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 120));
        EXPECT_EQ(name->GetText(), u"");
        pm->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 120));
        EXPECT_EQ(name->GetText(), u"Kim 감독");
        // "Clear fields" wipes the password where it was held: no piece of
        // the pool, the field's own buffer included, keeps it.
        constexpr std::u16string_view password = u"Zk4#Qw9-Ls2!Vx7@Pm5^";
        screen->Field(CSampleScreen::kPassword)->SetText(password, 0);
        s_rows = {CSampleScreen::kMenuClear};
        pm->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 120));
        EXPECT_EQ(screen->Field(CSampleScreen::kPassword)->GetText(), u"");
        // Sanitizer builds keep no pool (and guard its freed pieces).
        if (ZPoolOperatorNewActive()) {
            std::vector<std::string> const left = PoolPiecesHolding(password);
            EXPECT_TRUE(left.empty()) << left.size() << " pieces, first: " << left.front();
        }

        // A right press on the user link opens the user menu for its
        // account, not the screen's own menu.
        CTxtCtrl* linkText = screen->UserLinkText();
        ASSERT_NE(linkText, nullptr);
        ASSERT_EQ(linkText->Links().size(), 1u);
        STxtElemAccount const link = linkText->Links().front();
        static std::vector<STxtElemAccount> s_opened;
        SetUserMenuOpener([](STxtElemAccount const& l, int, int) { s_opened.push_back(l); });
        s_items.clear();
        int lx = 0, ly = 0;
        linkText->GetPosOnRoot(lx, ly);
        lx += (link.left + link.right) / 2, ly += (link.top + link.bottom) / 2;
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(lx, ly));
        pm->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(lx, ly));
        pm->OnWindowMessage(WM_RBUTTONUP, 0, MAKELPARAM(lx, ly));
        ASSERT_EQ(s_opened.size(), 1u);
        EXPECT_EQ(s_opened[0].aid, 101);
        EXPECT_EQ(s_opened[0].name, u"parkcoach");
        EXPECT_TRUE(s_items.empty()) << "the screen's menu stays shut";
        SetUserMenuOpener(nullptr);
        CSampleScreen::SetMenuOpener(nullptr);

        // The combo box shows its first position; a click opens its list of
        // five, a click on the third row picks it.
        CComboCtrl* positions = screen->Positions();
        ASSERT_NE(positions, nullptr);
        EXPECT_EQ(positions->GetText(), u"All positions");
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 120));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 120));
        CMainList* open = FindMainList(positions, true);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->ItemCount(), 5);
        PANERECT row = open->GetRect();
        int ox = 0, oy = 0;
        open->GetPosOnRoot(ox, oy);
        int rowHeight = (row.bottom - row.top) / 5;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ox + 20, oy + rowHeight * 2 + rowHeight / 2));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(ox + 20, oy + rowHeight * 2 + rowHeight / 2));
        EXPECT_EQ(positions->GetCurSel(), 2);
        EXPECT_EQ(positions->GetText(), u"Midfielders");
        EXPECT_EQ(FindMainList(positions, true), nullptr);
        // The player search lists the players whose names start with what
        // is typed.
        CKeyDataIndex players;
        players.SetNames({{u"Park Jisung", 7, u"Park Jisung"}, {u"Park Chuyoung", 9, u"Park Chuyoung"},
                          {u"Kim Namil", 11, u"Kim Namil"}});
        CEditCtrlAutoComplete* search = screen->Search();
        ASSERT_NE(search, nullptr);
        search->m_index = &players;
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 120));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 120));
        // The combo gave back the capture its list took: the click reaches
        // the search field.
        EXPECT_EQ(pm->GetFocus(), search);
        TypeThroughInput(pm, u"par");
        ASSERT_NE(search->List(), nullptr);
        // A blank row, then the two in reverse name order.
        ASSERT_EQ(search->List()->ItemCount(), 3);
        EXPECT_EQ(search->List()->GetItem(1).data, 7);
        EXPECT_EQ(search->List()->GetItem(2).data, 9);
        search->m_index = &CKeyDataIndex::Instance();
        // The boxes' sample layouts: at each child index the control the
        // boxes use there ('t' text, 'b' button, 'e' edit, 'i' image, '.'
        // any).
        struct Box {
            char16_t const* path;
            char const* kinds;
        } boxes[] = {{u"xml\\_messagepopup.xml", ".tbbbt"},
                     {u"xml\\_messagepopupex.xml", ".tbb"},
                     {u"xml\\_instantask.xml", ".tbbb"},
                     {u"xml\\_useitempopup.xml", ".tbbbtbb"},
                     {u"xml\\_messagepopuprenewal.xml", ".tbbi.ttt"},
                     {u"xml\\_editdlg.xml", ".tebb"},
                     {u"xml\\_editdlg2.xml", "ittteebb"}};
        for (Box const& b : boxes) {
            std::string name = platform::Utf16ToUtf8(b.path);
            ZRef<CPane> box = new CPane();
            ASSERT_EQ(LoadLayout(box, b.path, pm->GetRoot(), 2, -1, 0), 1) << name;
            for (int k = 0; b.kinds[k]; ++k) {
                CPane* c = box->GetChildByIndex(k);
                bool fits = b.kinds[k] == 't'   ? dynamic_cast<CTxtCtrl*>(c) != nullptr
                            : b.kinds[k] == 'b' ? dynamic_cast<CBtnCtrl*>(c) != nullptr
                            : b.kinds[k] == 'e' ? dynamic_cast<CEditCtrl*>(c) != nullptr
                            : b.kinds[k] == 'i' ? dynamic_cast<CImgCtrl*>(c) != nullptr
                                                : c != nullptr;
                EXPECT_TRUE(fits) << name << " child " << k << " should be '" << b.kinds[k] << "'";
            }
            box->Close();
        }
        delete CImeManager::Published();
        delete CPaneMan::Published();
        CFontWrapMan::GetInstance()->Sweep(1);
        delete CTimerMan::Published();
        delete CCanvasLib::Published();
    }
    CPackMan::ResetInstance();
    ResetNationCodeCache();
    CFontConfig::Holder(CFontConfig::kForget);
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
