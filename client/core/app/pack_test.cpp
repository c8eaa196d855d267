#include "client/core/app/pack.h"
#include "client/core/app/packformat.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/crypto/scrambler.h"

#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <mutex>
#include <stdexcept>
#include <random>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

TEST(PackFormat, HashAndPackNumbers)
{
    EXPECT_EQ(ZXStringW(u"").Hash(), 0u);
    EXPECT_EQ(ZXStringW(u"a").Hash(), 98u);
    EXPECT_EQ(ZXStringW(u"ab").Hash(), 3235u);
    // Folder and file name select the pack; no folder hashes to 0.
    unsigned n = packformat::PackNumber(u"xml\\_account.xml");
    EXPECT_EQ(n, (ZXStringW(u"xml").Hash() % 1000) * 100 + ZXStringW(u"_account.xml").Hash() % 100);
    EXPECT_LT(packformat::PackNumber(u"readme.txt"), 100u);
    EXPECT_EQ(packformat::PackFileName(1207), u"OBD01207.pak");
    EXPECT_EQ(packformat::PackFileName(99999), u"OBD99999.pak");
    EXPECT_EQ(packformat::PackFileName(5), u"OBD00005.pak");
    EXPECT_EQ(packformat::PackNumberOfFileName(u"OBD01207.pak"), 1207);
    EXPECT_EQ(packformat::PackNumberOfFileName(u"obd01207.PAK"), 1207);
    EXPECT_EQ(packformat::PackNumberOfFileName(u"OBD0120.pak"), -1);
    EXPECT_EQ(packformat::PackNumberOfFileName(u"OBD0120x.pak"), -1);
}

TEST(Pack, LooksUpByHashedPathWithCaseFoldingInBothVersions)
{
    for (int version : {0, 1}) {
        TestProgramFolder t("lookup" + std::to_string(version));
        t.Region("DAK",
                 {{"xml/_account.xml", "<pane/>"}, {"lua/reference.lua", "\xEF\xBB\xBFprint(1)"}, {"top.txt", "x"}},
                 version);
        CPackMan* m = CPackMan::GetInstance();
        EXPECT_GE(m->RegionFolder().Find(u"DAK"), 0);
        ZXStringW text;
        EXPECT_EQ(m->ReadText(u"XML\\_Account.xml", text), 7);
        EXPECT_EQ(text, u"<pane/>");
        EXPECT_EQ(m->ReadText(u"xml\\_account.xml", text), 7);
        EXPECT_EQ(m->ReadText(u"top.txt", text), 1);
        EXPECT_EQ(m->ReadText(u"xml\\missing.xml", text), 0);
        EXPECT_EQ(m->ReadText(u"xml/_account.xml", text), 0); // paths use backslashes
        // Stored bytes are scrambled; descrambling gives the source.
        ZRef<CMemoryChunk> raw = m->Find(u"xml\\_account.xml");
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->GetPosition(), 0u);
        std::string stored(raw->GetLength(), '\0');
        raw->ReadExact(stored.data(), raw->GetLength());
        EXPECT_EQ(stored.size(), 7u);
        EXPECT_NE(stored, "<pane/>");
        // Each find is a copy of its own.
        ZRef<CMemoryChunk> again = m->Find(u"XML\\_ACCOUNT.XML");
        ASSERT_TRUE(again);
        EXPECT_NE(again.get(), raw.get());
        EXPECT_EQ(again->GetRefCount(), 1);
        ZXStringA script;
        EXPECT_EQ(m->ReadScriptReference(script), 8);
        EXPECT_EQ(script, "print(1)");
    }
}

TEST(Pack, TextEncodingsByMark)
{
    TestProgramFolder t("text");
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"한글 ok"))
        utf16 += std::string {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    t.Region("DAK", {{"a/utf16.txt", utf16}, {"a/utf8.txt", "\xEF\xBB\xBF\xED\x95\x9C"}, {"a/plain.txt", "\xC7\xD1\xB1\xDB ok"}});
    ZXStringW s;
    CPackMan* m = CPackMan::GetInstance();
    EXPECT_EQ(m->ReadText(u"a\\utf16.txt", s), 5);
    EXPECT_EQ(s, u"한글 ok");
    EXPECT_EQ(m->ReadText(u"a\\utf8.txt", s), 1);
    EXPECT_EQ(s, u"한");
    // Unmarked text is in the system code page (949, Korean, by default).
    EXPECT_EQ(m->ReadText(u"a\\plain.txt", s), 5);
    EXPECT_EQ(s, u"한글 ok");
    // A last byte that is not a whole unit is dropped.
    t.Region("DAK", {{"a/odd.txt", utf16 + "x"}});
    CPackMan::ResetInstance();
    EXPECT_EQ(CPackMan::GetInstance()->ReadText(u"a\\odd.txt", s), 5);
    EXPECT_EQ(s, u"한글 ok");
}

// The sample layouts are written in UTF-8: one whose text leaves ASCII
// without the mark would be read in the system code page and drawn garbled.
TEST(Pack, SampleLayoutsBeyondAsciiCarryTheUtf8Mark)
{
    int checked = 0;
    for (auto const& e : fs::directory_iterator(TestSourceDir() / "data/sample/xml")) {
        if (e.path().extension() != ".xml")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const bool beyondAscii =
            std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (!beyondAscii)
            continue;
        ++checked;
        EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << e.path().filename() << " has no UTF-8 mark";
    }
    EXPECT_GT(checked, 0);
}

namespace {

// The width and height in a sample picture's header: a path of the layouts
// ("sample\\x.bmp", or "x.tga" stored as "x.tga.bmp"), found without
// regard to case as the packs find it; 0 x 0 when there is no such picture.
std::pair<std::int32_t, std::int32_t> SamplePictureSize(std::string path)
{
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        return t;
    };
    static const std::map<std::string, fs::path> pictures = [&] {
        std::map<std::string, fs::path> m;
        const fs::path top = TestSourceDir() / "data/sample/img";
        for (auto const& e : fs::recursive_directory_iterator(top))
            if (e.is_regular_file())
                m[lower(e.path().lexically_relative(top).generic_string())] = e.path();
        return m;
    }();
    std::replace(path.begin(), path.end(), '\\', '/');
    auto it = pictures.find(lower(path));
    if (it == pictures.end())
        it = pictures.find(lower(path + ".bmp"));
    if (it == pictures.end())
        return {0, 0};
    std::ifstream in(it->second, std::ios::binary);
    char header[26] = {};
    if (!in.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M')
        return {0, 0};
    std::int32_t w = 0, h = 0;
    std::memcpy(&w, header + 18, 4);
    std::memcpy(&h, header + 22, 4);
    return {w, h < 0 ? -h : h};
}

std::string Attribute(std::string const& tag, char const* name)
{
    const std::string key = std::string(" ") + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

// An attribute's value quoted or not: the layouts' reader takes unquoted
// values too (width=72), ended by a space, a slash or the tag's end.
std::string LenientAttribute(std::string const& tag, char const* name)
{
    const std::string key = std::string(" ") + name + "=";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos)
        return std::string();
    std::size_t from = at + key.size();
    if (from < tag.size() && tag[from] == '"')
        return Attribute(tag, name);
    return tag.substr(from, tag.find_first_of(" />", from) - from);
}

// Each tag of the sample layouts opening with `open` ("<btn "), with its
// layout's file name.
template <typename F>
void ForEachSampleTag(char const* open, F&& f)
{
    for (auto const& e : fs::directory_iterator(TestSourceDir() / "data/sample/xml")) {
        if (e.path().extension() != ".xml")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
            f(e.path().filename().string(), text.substr(at, text.find('>', at) - at));
    }
}

} // namespace

// A button draws its picture at the picture's own size from the box's
// corner and centres its caption in the box: a box of another size cuts the
// picture off or sets the caption beside its middle. The sample's sized
// button pictures are drawn in boxes of their sizes.
TEST(Pack, SampleLayoutsGiveTheSizedButtonPicturesBoxesOfTheirSize)
{
    const std::string sized[] = {"worldcup\\common\\wc_btn.tga", "worldcup\\common\\wc_btn_narrow.tga",
                                 "sample\\btm_normal.bmp", "sample\\bt_normal.bmp"};
    int checked = 0;
    ForEachSampleTag("<btn ", [&](std::string const& layout, std::string const& tag) {
        const std::string picture = Attribute(tag, "imgpath");
        if (std::find(std::begin(sized), std::end(sized), picture) == std::end(sized))
            return;
        ++checked;
        const auto [w, h] = SamplePictureSize(picture);
        ASSERT_GT(w, 0) << picture;
        EXPECT_EQ(LenientAttribute(tag, "width"), std::to_string(w)) << layout << ": " << tag;
        EXPECT_EQ(LenientAttribute(tag, "height"), std::to_string(h)) << layout << ": " << tag;
    });
    EXPECT_GT(checked, 60);
}

// An image control is drawn at its picture's size too, whatever its box,
// and so is each of a button's pictures (normal, rolled over, pressed,
// disabled, checked): a picture larger than its box spills over the
// controls around it. The sample's boxes show copies of their size
// (data/sample/img/draw_sized.sh). Sizes and paths are read quoted or not,
// as the layouts' reader takes them.
TEST(Pack, SampleLayoutsShowNoPictureLargerThanItsBox)
{
    struct Kind {
        char const* open;
        std::vector<char const*> pictures;
        int least;
    } const kinds[] = {
        {"<img ", {"imgpath"}, 500},
        {"<btn ",
         {"imgpath", "imgpath_rollover", "imgpath_pressed", "imgpath_disabled", "imgpath_checked",
          "imgpath_checkover", "imgpath_checkpressed"},
         1000},
    };
    for (Kind const& kind : kinds) {
        int checked = 0;
        ForEachSampleTag(kind.open, [&](std::string const& layout, std::string const& tag) {
            const std::string width = LenientAttribute(tag, "width"), height = LenientAttribute(tag, "height");
            if (width.empty() || height.empty())
                return;
            for (char const* name : kind.pictures) {
                const std::string picture = LenientAttribute(tag, name);
                if (picture.empty())
                    continue;
                const auto [w, h] = SamplePictureSize(picture);
                if (w == 0)
                    continue; // a picture of the packs' own, not a sample one
                ++checked;
                EXPECT_LE(w, std::stoi(width)) << layout << ": " << name << " of " << tag;
                EXPECT_LE(h, std::stoi(height)) << layout << ": " << name << " of " << tag;
            }
        });
        EXPECT_GT(checked, kind.least) << kind.open;
    }
}

// The World Cup brackets' and lists' rows are marked by a picture across
// the row: the single-player bracket's own-tie mark, the PVP team
// selection's rows, the tournament room's bracket rows. A picture smaller
// than its box leaves the rest of the row unmarked (a 150 x 18 mark on a
// 560 x 34 row, above its texts), so these boxes show pictures of their size.
TEST(Pack, TheWorldCupRowsShowPicturesOfTheirRowsSize)
{
    const std::set<std::string> layouts = {"_worldcup_pve_tbig.xml", "_worldcup_pve_tsmall.xml",
                                           "_worldcup_pvp_teamsel_row.xml", "_worldcup_pvp_roomrow.xml",
                                           "_worldcup_pvp_roomrow2.xml"};
    std::set<std::string> seen;
    for (char const* open : {"<img ", "<btn "})
        ForEachSampleTag(open, [&](std::string const& layout, std::string const& tag) {
            const std::string width = LenientAttribute(tag, "width"), height = LenientAttribute(tag, "height");
            if (!layouts.count(layout) || width.empty() || height.empty())
                return;
            for (char const* name : {"imgpath", "imgpath_rollover", "imgpath_pressed", "imgpath_checked",
                                     "imgpath_checkover", "imgpath_checkpressed"}) {
                const std::string picture = LenientAttribute(tag, name);
                if (picture.empty())
                    continue;
                seen.insert(layout);
                EXPECT_EQ(SamplePictureSize(picture), std::make_pair(std::stoi(width), std::stoi(height)))
                    << layout << ": " << name << " of " << tag;
            }
        });
    EXPECT_EQ(seen, layouts);
}

namespace {

// The top-level controls of a sample layout's pane, in order (the child
// indices the screens ask for), each as its opening tag.
std::vector<std::string> SampleLayoutChildren(char const* layout)
{
    std::ifstream in(TestSourceDir() / "data/sample/xml" / layout, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at))
        text.erase(at, text.find("-->", at) + 3 - at);
    std::vector<std::string> children;
    int depth = -1; // the layout's own pane is depth 0
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::size_t end = text.find('>', at);
        const std::string tag = text.substr(at, end - at);
        if (tag.rfind("<?", 0) == 0)
            continue;
        if (tag.rfind("</", 0) == 0) {
            --depth;
            continue;
        }
        if (depth == 0)
            children.push_back(tag);
        if (tag.back() != '/')
            ++depth;
    }
    return children;
}

} // namespace

// One face picture ("newplayerface\s_<face>.tga") shows in every face box,
// and the image control takes the picture's size: a face larger than its
// smallest box covers the texts beside that box (the small information
// page's birth date and its attribute tree's first group).
TEST(Pack, EverySampleFaceFitsEveryBoxThatShowsFaces)
{
    struct Box {
        char const* layout;
        std::size_t child;
    } const boxes[] = {
        {"_tradecrest.xml", 1},         {"_afcselcommon_face.xml", 1},   {"_RewardListItemSmall.xml", 2},
        {"_RewardListItem.xml", 2},     {"_itempopupcrest.xml", 1},      {"_teammanageinfo.xml", 24},
        {"_cardplayer.xml", 1},         {"_cardplayerdetail.xml", 1},    {"_exchangeheader.xml", 1},
        {"_leaguefinishcrest.xml", 1},  {"_specialmatch_player.xml", 0}, {"_selectplayeraddcardcrest.xml", 1},
        {"_teamformationplayer.xml", 7},
    };
    int faces = 0;
    for (auto const& e : fs::directory_iterator(TestSourceDir() / "data/sample/img/newplayerface")) {
        const auto [w, h] = SamplePictureSize("newplayerface\\" + e.path().filename().string());
        ASSERT_GT(w, 0) << e.path();
        ++faces;
        for (Box const& box : boxes) {
            const std::vector<std::string> children = SampleLayoutChildren(box.layout);
            ASSERT_LT(box.child, children.size()) << box.layout;
            const std::string& tag = children[box.child];
            ASSERT_EQ(tag.rfind("<img ", 0), 0u) << box.layout << ": " << tag;
            EXPECT_LE(w, std::stoi(LenientAttribute(tag, "width"))) << e.path().filename() << " in " << box.layout;
            EXPECT_LE(h, std::stoi(LenientAttribute(tag, "height"))) << e.path().filename() << " in " << box.layout;
        }
    }
    EXPECT_GE(faces, 5);
}

// The same holds for a user's badge ("quest\badge\badge_<n>.tga", or the
// picture of no badge) and a league's, one picture for every box that shows
// badges: one larger than the user list row's 24-pixel box spilled into the
// rows under it.
TEST(Pack, EverySampleBadgeFitsEveryBoxThatShowsBadges)
{
    struct Box {
        char const* layout;
        std::size_t child;
    } const boxes[] = {
        {"_userlistrow.xml", 14},        {"_userlistrow_s.xml", 14},
        {"_inviteuserrow.xml", 1},       {"_userinfobadgerow.xml", 3},
        {"_club_member_row.xml", 5},     {"_club_board_input.xml", 2},
        {"_club_board_line.xml", 2},     {"_club_board_reply.xml", 2},
        {"_club_board_talk.xml", 2},     {"_userinfo_fellowship_member_row.xml", 0},
        {"_quest_history_row.xml", 8},   {"_quest_basic_detail.xml", 8},
        {"_coopleaguerow.xml", 2},       {"_club_myclub_leaguetour_country_league.xml", 4},
        {"_infopane.xml", 2},            {"_waitingroomclubtour.xml", 7},
        {"_userinfoprofile.xml", 51},
    };
    int badges = 0;
    for (auto const& e : fs::directory_iterator(TestSourceDir() / "data/sample/img/quest/badge")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("badge_", 0) != 0 && name != "_no_badge.tga.bmp")
            continue; // the grade effects, drawn over the badge page's boxes alone
        const auto [w, h] = SamplePictureSize("quest\\badge\\" + name);
        ASSERT_GT(w, 0) << name;
        ++badges;
        for (Box const& box : boxes) {
            const std::vector<std::string> children = SampleLayoutChildren(box.layout);
            ASSERT_LT(box.child, children.size()) << box.layout;
            const std::string& tag = children[box.child];
            ASSERT_EQ(tag.rfind("<img ", 0), 0u) << box.layout << ": " << tag;
            EXPECT_LE(w, std::stoi(LenientAttribute(tag, "width"))) << name << " in " << box.layout;
            EXPECT_LE(h, std::stoi(LenientAttribute(tag, "height"))) << name << " in " << box.layout;
        }
    }
    EXPECT_GE(badges, 6);
    // A badge's grade effect is drawn over the badge: the grade box stands
    // on the badge's box, and its rings are no larger (an opaque picture
    // beside the badge hid it under the row's frame).
    const struct {
        char const* layout;
        std::size_t badge, grade;
    } graded[] = {{"_userlistrow.xml", 14, 15},
                  {"_userlistrow_s.xml", 14, 15},
                  {"_quest_basic_detail.xml", 8, 9},
                  {"_quest_history_row.xml", 8, 9}};
    for (auto const& g : graded) {
        const std::vector<std::string> children = SampleLayoutChildren(g.layout);
        ASSERT_LT(g.grade, children.size()) << g.layout;
        const std::string &badge = children[g.badge], &grade = children[g.grade];
        ASSERT_NE(grade.find("_quest_badgegrade"), std::string::npos) << g.layout << ": " << grade;
        EXPECT_EQ(LenientAttribute(grade, "x"), LenientAttribute(badge, "x")) << g.layout;
        EXPECT_EQ(LenientAttribute(grade, "y"), LenientAttribute(badge, "y")) << g.layout;
        for (const std::string& ring : SampleLayoutChildren("_quest_badgegrade.xml")) {
            const std::string list = LenientAttribute(ring, "imgpath");
            for (std::size_t from = 0; from <= list.size();) {
                const std::size_t end = std::min(list.find(';', from), list.size());
                const auto [w, h] = SamplePictureSize(list.substr(from, end - from));
                ASSERT_GT(w, 0) << list;
                EXPECT_LE(w, std::stoi(LenientAttribute(badge, "width"))) << list << " over " << g.layout;
                EXPECT_LE(h, std::stoi(LenientAttribute(badge, "height"))) << list << " over " << g.layout;
                from = end + 1;
            }
        }
    }
}

// Controls that a screen shows at once, each pair in one layout: their
// boxes must not overlap (a formation deck's shortage notice was written
// over its two-line title).
TEST(Pack, SampleControlsShownTogetherStandApart)
{
    struct Pair {
        char const* layout;
        std::size_t a, b;
    } const pairs[] = {
        {"_formationdeckrow.xml", 1, 3}, // the deck's title, its "%d명 부족"
    };
    for (Pair const& p : pairs) {
        const std::vector<std::string> children = SampleLayoutChildren(p.layout);
        ASSERT_LT(std::max(p.a, p.b), children.size()) << p.layout;
        auto box = [&](std::size_t i) {
            const std::string& t = children[i];
            const int x = std::stoi(LenientAttribute(t, "x")), y = std::stoi(LenientAttribute(t, "y"));
            return std::array<int, 4> {x, y, x + std::stoi(LenientAttribute(t, "width")),
                                       y + std::stoi(LenientAttribute(t, "height"))};
        };
        const auto a = box(p.a), b = box(p.b);
        const bool apart = a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
        EXPECT_TRUE(apart) << p.layout << ": children " << p.a << " and " << p.b << " overlap";
    }
}

// The league play screen's panels stand apart: the user-count panel (4)
// clear of the notice pane's list of rows (3; the panel stood over the
// first rows' right ends), of the manager information (1), the schedule
// block (2) and the two screen buttons (6, 7), inside the screen. A
// panel's size is its own layout's.
TEST(Pack, TheLeaguePlayScreensUserCountPanelStandsClearOfTheOtherPanels)
{
    auto num = [](std::string const& tag, char const* name) { return std::stoi(LenientAttribute(tag, name)); };
    auto layoutSize = [](std::string const& pane) {
        std::ifstream in(TestSourceDir() / "data/sample/xml" / (pane + ".xml"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t at = text.find("<pane ");
        const std::string tag = at == std::string::npos ? "" : text.substr(at, text.find('>', at) - at);
        return std::array<int, 2> {std::stoi(LenientAttribute(tag, "width")), std::stoi(LenientAttribute(tag, "height"))};
    };
    using Box = std::array<int, 4>;
    const std::vector<std::string> c = SampleLayoutChildren("_leagueplay.xml");
    ASSERT_GT(c.size(), 7u);
    auto placed = [&](std::size_t i) {
        const std::string& t = c[i];
        const std::string pane = LenientAttribute(t, "pane");
        const std::array<int, 2> size = pane.empty() ? std::array<int, 2> {num(t, "width"), num(t, "height")}
                                                     : layoutSize(pane);
        return Box {num(t, "x"), num(t, "y"), num(t, "x") + size[0], num(t, "y") + size[1]};
    };
    ASSERT_EQ(LenientAttribute(c[4], "pane"), "_leagueusercount");
    const Box panel = placed(4);
    // The notice's list and its rows' width (the list's own width holds its scroll bar).
    const std::vector<std::string> notice = SampleLayoutChildren("_notice.xml");
    ASSERT_EQ(LenientAttribute(notice[2], "pane"), "_noticelist");
    const Box noticePane = placed(3);
    const int listX = noticePane[0] + num(notice[2], "x"), listY = noticePane[1] + num(notice[2], "y");
    const auto listSize = layoutSize("_noticelist");
    const Box rows {listX, listY, listX + std::max(listSize[0], layoutSize("_noticerow")[0]), listY + listSize[1]};
    auto apart = [](Box const& a, Box const& b) { return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1]; };
    EXPECT_TRUE(apart(panel, rows)) << "the user-count panel over the notice list's rows";
    for (std::size_t other : {1u, 2u, 6u, 7u})
        EXPECT_TRUE(apart(panel, placed(other))) << "the user-count panel over child " << other;
    const auto screen = layoutSize("_leagueplay");
    EXPECT_TRUE(panel[0] >= 0 && panel[1] >= 0 && panel[2] <= screen[0] && panel[3] <= screen[1]);
    // Inside the panel its button stands clear of the number and the text
    // after it, at their places and moved right as a seven-digit count moves them.
    const std::vector<std::string> p = SampleLayoutChildren("_leagueusercount.xml");
    ASSERT_EQ(p.size(), 5u);
    auto own = [&](std::size_t i, int dx) {
        return Box {num(p[i], "x") + dx, num(p[i], "y"), num(p[i], "x") + dx + num(p[i], "width"), num(p[i], "y") + num(p[i], "height")};
    };
    for (int shift : {0, 20})
        for (std::size_t moved : {2u, 3u})
            EXPECT_TRUE(apart(own(4, 0), own(moved, shift))) << "child " << moved << " moved " << shift << " under the button";
    for (std::size_t i : {1u, 4u})
        EXPECT_LE(own(i, 0)[2], panel[2] - panel[0]) << "child " << i << " past the panel";
    EXPECT_LE(own(2, 20)[2], panel[2] - panel[0]) << "the moved text past the panel";
}

// The lobby's information panel moves its badge (2), club mark (4) and
// fellowship mark (5) along their row to the places it computes (x 80, 112
// and 166 beside a club mark; 145, 112 and 87 without): wherever they
// stand, the channel button (24) stands clear of them (the fellowship mark
// at 166 was half under it).
TEST(Pack, TheInformationPanelsMarksStandClearOfItsChannelButton)
{
    const std::vector<std::string> c = SampleLayoutChildren("_infopane.xml");
    ASSERT_GT(c.size(), 24u);
    ASSERT_NE(c[24].find("채널"), std::string::npos) << c[24];
    auto num = [](std::string const& tag, char const* name) { return std::stoi(LenientAttribute(tag, name)); };
    const int bx = num(c[24], "x"), by = num(c[24], "y"), bw = num(c[24], "width"), bh = num(c[24], "height");
    for (std::size_t mark : {2u, 4u, 5u})
        for (int x : {80, 87, 112, 145, 166}) {
            const int y = num(c[mark], "y"), w = num(c[mark], "width"), h = num(c[mark], "height");
            const bool apart = x + w <= bx || bx + bw <= x || y + h <= by || by + bh <= y;
            EXPECT_TRUE(apart) << "child " << mark << " at x " << x << " under the channel button";
        }
}

// The basic quests' clicked quest is drawn by the quest history's row with
// the row's backgrounds ("quest\quest_list_<state>[_badge].tga"): its box
// holds them, and stays inside the page's inner panel (its picture ran
// past the quest window's edge).
TEST(Pack, TheBasicQuestsDetailHoldsTheHistoryRowsPictures)
{
    const std::vector<std::string> detail = SampleLayoutChildren("_quest_basic_detail.xml");
    ASSERT_FALSE(detail.empty());
    const int w = std::stoi(LenientAttribute(detail[0], "width")), h = std::stoi(LenientAttribute(detail[0], "height"));
    for (char const* state : {"completion", "expansion", "basic"})
        for (char const* badge : {"", "_badge"}) {
            const auto [pw, ph] = SamplePictureSize(std::string("quest\\quest_list_") + state + badge + ".tga");
            ASSERT_GT(pw, 0) << state << badge;
            EXPECT_LE(pw, w) << state << badge;
            EXPECT_LE(ph, h) << state << badge;
        }
    std::string placed;
    for (const std::string& tag : SampleLayoutChildren("_quest_basic.xml"))
        if (tag.find("_quest_basic_detail") != std::string::npos)
            placed = tag;
    ASSERT_FALSE(placed.empty());
    // The page's inner panel (data/sample/img/quest/draw.sh, quest_frame.bmp).
    const int x = std::stoi(LenientAttribute(placed, "x")), y = std::stoi(LenientAttribute(placed, "y"));
    EXPECT_GE(x, 20);
    EXPECT_GE(y, 60);
    EXPECT_LE(x + w, 620);
    EXPECT_LE(y + h, 460);
}

// The quest history's menu moves its items by 37 pixels (a newer manager's
// rows close up over the two hidden ones), so the layout stands them 37
// apart; all thirteen, each of its button picture's height, fit the page's
// inner panel (data/sample/img/quest/draw.sh: 60 from the top to 10 above
// the bottom), which the last ones ran past in a 470-pixel window.
TEST(Pack, TheQuestHistorysThirteenCategoriesFitTheQuestPage)
{
    constexpr int kPitch = 37, kItems = 13;
    const std::vector<std::string> page = SampleLayoutChildren("_quest_all.xml");
    ASSERT_GE(page.size(), 2u);
    ASSERT_NE(page[1].find("_quest_history_menu"), std::string::npos) << page[1];
    const std::vector<std::string> items = SampleLayoutChildren("_quest_history_menu.xml");
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        EXPECT_EQ(std::stoi(LenientAttribute(items[static_cast<std::size_t>(i)], "y")), i * kPitch) << "item " << i;
    const std::vector<std::string> item = SampleLayoutChildren("_quest_history_menuitem.xml");
    ASSERT_FALSE(item.empty());
    const int buttonHeight = SamplePictureSize(LenientAttribute(item[0], "imgpath")).second;
    ASSERT_GT(buttonHeight, 0);
    const int pageHeight = std::stoi(LenientAttribute(page[0], "height"));
    const int bottom = std::stoi(LenientAttribute(page[1], "y")) + (kItems - 1) * kPitch + buttonHeight;
    EXPECT_LE(bottom, pageHeight - 10) << "the last category's bottom against the page's inner panel";
    EXPECT_EQ(SamplePictureSize(LenientAttribute(page[0], "imgpath")).second, pageHeight) << "the frame's picture";
}

// The card view moves its pager's page text to x 172 of the pager, whatever
// the layout says: the sample's buttons stand clear of it (the text was
// half under the ten-pages-on button).
TEST(Pack, TheCardViewsPageTextStandsClearOfItsPagingButtons)
{
    constexpr int kPageTextX = 172;
    struct Box {
        int left, right;
    };
    auto boxOf = [](std::string const& tag, int dx) {
        const int x = std::stoi(LenientAttribute(tag, "x")) + dx;
        return Box {x, x + std::stoi(LenientAttribute(tag, "width"))};
    };
    const std::vector<std::string> outer = SampleLayoutChildren("_cardpagerx.xml");
    ASSERT_EQ(outer.size(), 5u);
    ASSERT_EQ(outer[4].rfind("<inr ", 0), 0u) << outer[4];
    const int pagerX = std::stoi(LenientAttribute(outer[4], "x"));
    const std::vector<std::string> pager =
        SampleLayoutChildren((LenientAttribute(outer[4], "pane") + ".xml").c_str());
    ASSERT_EQ(pager.size(), 3u);
    ASSERT_EQ(pager[2].rfind("<txt ", 0), 0u) << pager[2];
    const Box text {pagerX + kPageTextX, pagerX + kPageTextX + std::stoi(LenientAttribute(pager[2], "width"))};
    std::vector<Box> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.push_back(boxOf(outer[static_cast<size_t>(i)], 0));
    for (int i = 0; i < 2; ++i)
        buttons.push_back(boxOf(pager[static_cast<size_t>(i)], pagerX));
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(buttons[i].right <= text.left || buttons[i].left >= text.right)
            << "button " << i << " at " << buttons[i].left << "-" << buttons[i].right << " over the page text at "
            << text.left << "-" << text.right;
}

TEST(Pack, LongUtf16TextsReadAsTheirDescrambledBytesDecode)
{
    // Against decoding the entry's descrambled bytes: lengths around the
    // scrambler's steps, with and without an odd last byte, any units
    // (NUL included); and a pack cut after it was opened reads nothing.
    TestProgramFolder t("long");
    std::mt19937 rng(9);
    std::vector<std::pair<std::string, std::string>> files;
    for (int units : {1, 7, 8, 9, 15, 16, 17, 100, 5000})
        for (bool odd : {false, true}) {
            std::string bytes = "\xFF\xFE";
            for (int i = 0; i < units; ++i)
                bytes += static_cast<char>(rng() % 3 == 0 ? 0 : rng()), bytes += static_cast<char>(rng());
            if (odd)
                bytes += 'x';
            files.emplace_back("t/" + std::to_string(units) + (odd ? "o" : "e"), bytes);
        }
    t.Region("DAK", files);
    CPackMan* m = CPackMan::GetInstance();
    for (auto const& [name, bytes] : files) {
        ZXStringW path(platform::Utf8ToUtf16("t\\" + name.substr(2)).c_str());
        ZRef<CMemoryChunk> chunk = m->Find(path);
        ASSERT_TRUE(chunk) << name;
        std::vector<std::uint8_t> plain(chunk->GetLength());
        chunk->ReadExact(plain.data(), static_cast<std::uint32_t>(plain.size()));
        PackDescramble(plain.data(), plain.data(), plain.size(), CurrentScramblerSettings().packDataSeed);
        ASSERT_EQ(std::string(plain.begin(), plain.end()), bytes) << name;
        const ZXStringW want = DecodePackText(plain.data(), static_cast<std::uint32_t>(plain.size()));
        ZXStringW got;
        EXPECT_EQ(m->ReadText(path, got), want.GetLength()) << name;
        EXPECT_EQ(std::u16string(got.c_str(), static_cast<size_t>(got.GetLength())),
                  std::u16string(want.c_str(), static_cast<size_t>(want.GetLength())))
            << name;
    }
    // Cut the pack shorter and shorter: what no longer reads whole reads as
    // nothing, the rest as before.
    int cut = 0, whole = 0;
    for (int step = 0; step < 4; ++step) {
        for (auto const& e : std::filesystem::directory_iterator(t.dir / "DAK"))
            std::filesystem::resize_file(e.path(), std::filesystem::file_size(e.path()) * 7 / 8);
        for (auto const& [name, bytes] : files) {
            ZXStringW path(platform::Utf8ToUtf16("t\\" + name.substr(2)).c_str());
            const bool found = static_cast<bool>(m->Find(path));
            (found ? whole : cut) += 1;
            ZXStringW got;
            EXPECT_EQ(m->ReadText(path, got) > 0, found) << name;
        }
    }
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
}

TEST(Pack, EntriesAreTheirOwnBytesOnlyEvenWhenEmpty)
{
    TestProgramFolder t("empty");
    // An empty entry followed by another one in the same pack: it reads as
    // nothing, not as the bytes that follow it.
    t.Write("p.pak", BuildPackFile({{u"a\\empty", ""}, {u"a\\next", "payload"}, {u"a\\big", std::string(100000, 'b')}}, 1));
    ZRef<CPack> pack = new CPack;
    ASSERT_TRUE(pack->Open(ZXStringW(platform::Utf8ToUtf16((t.dir / "p.pak").string()).c_str())));
    ZRef<CMemoryChunk> empty = pack->ReadEntry(u"a\\empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetLength(), 0u);
    char c;
    EXPECT_EQ(empty->Read(&c, 1), 0u);
    ZRef<CMemoryChunk> big = pack->ReadEntry(u"a\\big");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetLength(), 100000u);
    EXPECT_EQ(big->GetPosition(), 0u);
    std::string bytes(100000, '\0');
    big->ReadExact(bytes.data(), 100000);
    std::string plain(100000, '\0');
    PackDescramble(bytes.data(), plain.data(), plain.size(), CurrentScramblerSettings().packDataSeed);
    EXPECT_EQ(plain, std::string(100000, 'b'));
    // The block can still grow as any memory stream does.
    big->Seek(0, ZISeekableStream::kFromEnd);
    big->Write("!", 1);
    EXPECT_EQ(big->GetLength(), 100001u);
}

TEST(Pack, SeveralThreadsReadingOnePackGetTheirOwnBytes)
{
    // Whole entries and ranges of them, from six threads at once in a loop,
    // against the stored bytes made here from the sources.
    TestProgramFolder t("threads");
    std::mt19937 rng(5);
    std::vector<PackSource> sources;
    std::vector<std::string> stored;
    for (int i = 0; i < 6; ++i) {
        std::string data(3000 + 9000 * i, '\0');
        for (char& c : data)
            c = static_cast<char>(rng());
        std::string scrambled(data.size(), '\0');
        PackScramble(data.data(), scrambled.data(), data.size(), CurrentScramblerSettings().packDataSeed);
        sources.push_back({u"t\e" + std::u16string(1, static_cast<char16_t>(u'0' + i)), data});
        stored.push_back(scrambled);
    }
    t.Write("p.pak", BuildPackFile(sources, 1));
    ZRef<CPack> pack = new CPack;
    ASSERT_TRUE(pack->Open(ZXStringW(platform::Utf8ToUtf16((t.dir / "p.pak").string()).c_str())));
    std::vector<int> wrong(6, 0);
    std::vector<std::thread> threads;
    for (int th = 0; th < 6; ++th)
        threads.emplace_back([&, th] {
            std::mt19937 r(static_cast<unsigned>(100 + th));
            for (int i = 0; i < 200; ++i) {
                const std::size_t e = r() % sources.size();
                const ZXStringW name(sources[e].path.c_str());
                const std::string& want = stored[e];
                if (i % 2 == 0) {
                    ZRef<CMemoryChunk> chunk = pack->ReadEntry(name);
                    std::string got(want.size(), '\0');
                    if (!chunk || chunk->GetLength() != want.size() ||
                        (chunk->ReadExact(got.data(), chunk->GetLength()), got != want))
                        ++wrong[static_cast<std::size_t>(th)];
                } else {
                    const std::uint32_t from = static_cast<std::uint32_t>(r() % want.size());
                    const std::uint32_t n = static_cast<std::uint32_t>(r() % (want.size() - from + 1));
                    std::string got(n, '\0');
                    if (!pack->ReadEntryBytes(*pack->Entries().Lookup(name), from, got.data(), n) ||
                        got != want.substr(from, n))
                        ++wrong[static_cast<std::size_t>(th)];
                }
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(6, 0));
}

namespace {
// Parts on up to four threads of their own, a part's exception rethrown.
void RunOnThreads(int parts, const std::function<void(int)>& part)
{
    std::atomic<int> next {0};
    std::exception_ptr error;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int t = 0; t < std::min(parts, 4); ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < parts;) {
                try {
                    part(i);
                } catch (...) {
                    std::lock_guard<std::mutex> g(lock);
                    error = std::current_exception();
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

void RunReversedOnCaller(int parts, const std::function<void(int)>& part)
{
    for (int i = parts - 1; i >= 0; --i)
        part(i);
}

std::string Utf16Entry(std::mt19937& rng, std::uint32_t units, bool odd)
{
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + 2 * units + 1);
    for (std::uint32_t i = 0; i < units; ++i) {
        const auto v = rng();
        bytes += static_cast<char>(v), bytes += static_cast<char>(v >> 8);
    }
    if (odd)
        bytes += 'x';
    return bytes;
}

std::u16string Std(const ZXStringW& s)
{
    return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}
} // namespace

TEST(Pack, TextReadInPartsEqualsThePlainRead)
{
    constexpr std::uint32_t kMiB = 1u << 20;
    constexpr std::uint32_t kPieceUnits = 1u << 18; // 512 KiB of UTF-16 body: the first body read in parts
    struct Entry {
        std::string name;
        std::string bytes;
        bool split; // read in more than one part
    };
    std::mt19937 rng(21);
    std::vector<Entry> entries = {
        {"t/small", Utf16Entry(rng, 100, false), false},
        {"t/below", Utf16Entry(rng, kPieceUnits - 1, true), false},
        {"t/at", Utf16Entry(rng, kPieceUnits, false), true},
        {"t/odd", Utf16Entry(rng, kPieceUnits + 7, true), true},
        {"t/large", Utf16Entry(rng, 3 * kMiB + 1, false), true},
        {"t/utf8", "\xEF\xBB\xBF" + std::string(2 * kMiB, 'u'), false},
        {"t/ansi", std::string(2 * kMiB, 'a') + "\xC7\xD1", false},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Entry& e : entries)
        files.emplace_back(e.name, e.bytes);
    TestProgramFolder t("parts");
    t.Region("DAK", files);
    CPackMan* m = CPackMan::GetInstance();
    for (const Entry& e : entries) {
        const ZXStringW path(platform::Utf8ToUtf16("t\\" + e.name.substr(2)).c_str());
        ZXStringW plain;
        const int n = m->ReadText(path, plain);
        ASSERT_GT(n, 0) << e.name;
        if (e.bytes[0] == '\xFF') {
            const size_t units = (e.bytes.size() - 2) / 2;
            ASSERT_EQ(static_cast<size_t>(n), units) << e.name;
            EXPECT_EQ(std::memcmp(plain.c_str(), e.bytes.data() + 2, 2 * units), 0) << e.name;
        }
        for (auto runner : {&RunOnThreads, &RunReversedOnCaller}) {
            int calls = 0, parts = 0;
            const PartRunner run = [&](int p, const std::function<void(int)>& part) {
                ++calls;
                parts = p;
                runner(p, part);
            };
            ZXStringW split(u"stale");
            EXPECT_EQ(m->ReadText(path, split, run), n) << e.name;
            EXPECT_EQ(Std(split), Std(plain)) << e.name;
            EXPECT_EQ(calls, e.split ? 1 : 0) << e.name;
            if (e.split) {
                EXPECT_GE(parts, 2) << e.name;
            }
        }
    }
    // A runner that fails itself: its exception, and no text.
    ZXStringW none(u"stale");
    const PartRunner refuse = [](int, const std::function<void(int)>&) { throw std::runtime_error("no threads"); };
    EXPECT_THROW(m->ReadText(u"t\\large", none, refuse), std::runtime_error);
    EXPECT_EQ(none.GetLength(), 0);
}

TEST(Pack, TextCutAfterPackingFailsAlikeInBothForms)
{
    std::mt19937 rng(22);
    const std::string text = Utf16Entry(rng, 3u << 19, true);
    TestProgramFolder t("partscut");
    t.Region("DAK", {{"t/big", text}});
    CPackMan* m = CPackMan::GetInstance();
    const std::filesystem::path file = std::filesystem::directory_iterator(t.dir / "DAK")->path();
    // The one entry's data ends just before the pack's trailing bytes.
    const std::uintmax_t dataStart = std::filesystem::file_size(file) - packformat::kTrailerSize - text.size();
    const int units = static_cast<int>((text.size() - 2) / 2);
    struct Cut {
        std::uintmax_t keep; // bytes of the entry's data left in the file
        bool reads;
    };
    // Shorter and shorter: without the trailer, the odd byte, part of the
    // last piece, of the first piece, of the mark.
    const Cut cuts[] = {{text.size(), true}, {text.size() - 1, false}, {text.size() - 1000, false},
                        {1000, false}, {1, false}};
    for (const Cut& c : cuts) {
        std::filesystem::resize_file(file, dataStart + c.keep);
        ZXStringW plain(u"stale"), split(u"stale");
        EXPECT_EQ(m->ReadText(u"t\\big", plain), c.reads ? units : 0) << c.keep;
        EXPECT_EQ(m->ReadText(u"t\\big", split, RunOnThreads), c.reads ? units : 0) << c.keep;
        EXPECT_EQ(Std(split), Std(plain)) << c.keep;
        EXPECT_EQ(plain.GetLength(), c.reads ? units : 0) << c.keep;
    }
}

namespace {
bool Parse(std::string bytes, CPack::EntryMap& entries, std::uint16_t& v)
{
    ZArrayStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return ReadPackIndex(stream, v, entries);
}
} // namespace

TEST(PackIndex, CutOffDamagedAndRefusedFiles)
{
    std::string pack = BuildPackFile({{u"a\\one", "11111"}, {u"a\\two", "2222222222"}, {u"a\\one", "x"}}, 1);
    CPack::EntryMap e;
    std::uint16_t v = 0;
    ASSERT_TRUE(Parse(pack, e, v));
    EXPECT_EQ(v, 1);
    ASSERT_EQ(e.GetCount(), 2u);
    ASSERT_TRUE(e.Lookup(u"a\\one"));
    EXPECT_EQ(e.Lookup(u"a\\one")->size, 1u); // the last occurrence wins

    // Every cut keeps the complete entries before it and never fails.
    std::string twoEntries = BuildPackFile({{u"a\\one", "11111"}, {u"a\\two", "2222222222"}}, 1);
    size_t firstEnd = BuildPackFile({{u"a\\one", "11111"}}, 1).size();
    // (From 12 bytes on no count is larger than the cut file itself.)
    for (size_t cut = 12; cut < twoEntries.size(); ++cut) {
        ASSERT_TRUE(Parse(twoEntries.substr(0, cut), e, v)) << cut;
        EXPECT_EQ(e.GetCount(), cut >= firstEnd ? 1u : 0u) << cut;
    }

    std::string header = pack.substr(0, 7);
    EXPECT_FALSE(Parse("", e, v));
    EXPECT_FALSE(Parse(header.substr(0, 4), e, v));
    std::string v2 = header;
    v2[5] = 2;
    EXPECT_FALSE(Parse(v2, e, v));
    std::string badMagic = header;
    badMagic[1] = 0x0F;
    EXPECT_FALSE(Parse(badMagic, e, v));
    EXPECT_TRUE(Parse(header, e, v));
    EXPECT_TRUE(e.IsEmpty());
    // A version-1 name of odd length, a negative size, a size beyond any
    // file of this length: the open fails.
    EXPECT_FALSE(Parse(header + "\x07" + std::string(7, 'n') + "\x01" "a" + std::string(4, '\0'), e, v));
    EXPECT_FALSE(Parse(header + "\x02" "nn" "\xFF" + std::string(8, '\0'), e, v));
    EXPECT_FALSE(Parse(header + "\x02" "nn" "\x80\xFF\xFF\xFF\x7F" + std::string(8, '\0'), e, v));
    EXPECT_FALSE(Parse(header + std::string("\x80\x00\x00\x00\x40", 5) + std::string(8, '\0'), e, v));
}

TEST(Pack, ManagerStopsAtAPackThatFailsAndFindsNothingThere)
{
    TestProgramFolder t("badpack");
    t.Region("DAK", {{"xml/_account.xml", "<pane/>"}});
    // A zero-length pack file does not open.
    t.Write("DAK/OBD00000.pak", "");
    t.Write("DAK/OBD99999.pak", "\x80\xF0\xF0\x00\x00\x02\x00");
    CPackMan* m = CPackMan::GetInstance();
    EXPECT_GE(m->PackCount(), 1u);
    ZXStringW s;
    EXPECT_EQ(m->ReadText(u"xml\\_account.xml", s), 0); // scan stopped at the empty pack
}

TEST(Pack, RegionFolderChoice)
{
    struct Exit {
        int code;
    };
    SetExitHook([](int code, bool) { throw Exit {code}; });
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDNO; });
    {
        TestProgramFolder t("noregion");
        EXPECT_THROW(CPackMan m(ZXStringW(platform::Utf8ToUtf16(t.dir.string()).c_str())), Exit);
    }
    {
        TestProgramFolder t("tworegions");
        t.Region("dak", {{"k.txt", "korea"}});
        t.Region("dae", {{"k.txt", "english"}});
        SetProcessArguments({u"OB2Client", u"portal", u"x", u"english"});
        CPackMan m(ZXStringW(platform::Utf8ToUtf16(t.dir.string()).c_str()));
        ZXStringW s;
        m.ReadText(u"k.txt", s);
        EXPECT_EQ(s, u"english");
        std::vector<std::string> started;
        SetProgramSpawner([&](std::string const& path, std::vector<std::string> const&, std::string const&) {
            started.push_back(path);
            return true;
        });
        SetProcessArguments({u"OB2Client"});
        EXPECT_THROW(CPackMan m2(ZXStringW(platform::Utf8ToUtf16(t.dir.string()).c_str())), Exit);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0], (t.dir / "Bootrex.exe").string());
        SetProgramSpawner({});
    }
    SetProcessArguments(std::vector<std::u16string> {});
    SetMessageBoxResponder({});
    SetExitHook({});
}
