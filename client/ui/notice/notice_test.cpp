#include "client/ui/notice/noticeevent.h"
#include "platform/testing/scopedenv.h"
#include "client/ui/notice/sharefeed.h"
#include "client/ui/notice/webpopups.h"

#include "client/core/framework/zutil.h"
#include "client/ui/graphics/canvas.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include "client/core/app/translation_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
struct TempDir {
    // The process id keeps two test programs running at once out of each other's folder. Two
    // TempDir objects in one process would share the folder, and the first one destroyed would
    // empty it for both, so a test holds one at a time.
    fs::path path = fs::temp_directory_path() / ("ob2notice." + std::to_string(GetCurrentProcessId()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

std::string U8(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

SYSTEMTIME Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return MakeSystemTime(y, m, d, h, mi, s, 0);
}
}  // namespace

TEST(WebView, NavigationOnlyForWebAddresses)
{
    CRecordingWebView view;
    struct Case {
        char16_t const* address;
        bool opened;
    } const cases[] = {
        {u"https://example.test/a?b=1", true}, {u"HTTP://example.test/", true}, {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},       {u"", false},                    {u"httpx://a", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NavigateWebView(view, c.address), c.opened) << U8(c.address);
    // This stops the test when the count is wrong, because the next line reads index 1. The
    // address must arrive as it was written, with its capitals kept.
    ASSERT_EQ(view.navigations.size(), 2u);
    EXPECT_EQ(view.navigations[1], u"HTTP://example.test/");
    EXPECT_EQ(AddressWithoutQuery(u"https://a.test/p?token=secret#x"), u"https://a.test/p");
    // The cut falls at whichever of '?' and '#' comes first; here the '#' precedes the '?', so
    // "#frag?x" goes as a whole.
    EXPECT_EQ(AddressWithoutQuery(u"https://a.test/p#frag?x"), u"https://a.test/p");
}

TEST(WebView, FactoryDefaultsToTheViewWithoutBrowser)
{
    EXPECT_NE(dynamic_cast<CNullWebView*>(MakeWebView().get()), nullptr);
    SetWebViewFactory([] { return std::make_unique<CRecordingWebView>(); });
    EXPECT_NE(dynamic_cast<CRecordingWebView*>(MakeWebView().get()), nullptr);
    // The factory outlives the test, so it is cleared; otherwise later tests would get recording
    // views.
    SetWebViewFactory(nullptr);
}

namespace {
// The values hold characters that would break a query if left unescaped: '&', '=', '%', spaces and
// Korean letters. The share goes on using the view it was given, so the caller's view must outlive
// it. Only picture set 2 is filled, matching pictureIndex.
CFacebookShare MakeShare(CRecordingWebView& view)
{
    CFacebookShare share(view, {u"https://social.test", u"https://social.test/ok.html", u"https://social.test/out"});
    share.appId = u"12345";
    share.link = u"https://game.test/?a=1&b=2";
    share.name = u"강화 성공 & more=yes";
    share.caption = u"100% done";
    share.pictureIndex = 2;
    share.pictures[2][0] = u"https://game.test/pic 2.png";
    return share;
}
}  // namespace

// An independent parser undoes the escaping. If the '&' in the link were left bare, "b" would
// appear as a ninth key and the link would end at "a=1".
TEST(ShareFeed, PythonParsesTheEightKeysBackInOrder)
{
    CRecordingWebView view;
    CFacebookShare share = MakeShare(view);
    ASSERT_TRUE(share.ShareFeed());
    ASSERT_EQ(view.navigations.size(), 1u);
    std::string address = U8(view.navigations[0]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(address.rfind("https://social.test/dialog/feed?", 0), 0u) << address;
    // The script stands inside single quotes on the shell line, so it may use double quotes but no
    // single ones. Blank values are kept so that an empty field would still print its key, and the
    // dictionary prints keys in the order they were met.
    std::string script = "import sys,urllib.parse as u\n"
                         "q=u.urlsplit(sys.argv[1]).query\n"
                         "d=u.parse_qs(q, keep_blank_values=True)\n"
                         "for k,v in d.items(): print(k+\"|\"+\"|\".join(v))\n";
    std::string out = CommandOutput("PYTHONIOENCODING=utf-8 python3 -c '" + script + "' '" + address + "'");
    EXPECT_EQ(out, "app_id|12345\n"
                   "link|https://game.test/?a=1&b=2\n"
                   "picture|https://game.test/pic 2.png\n"
                   "name|강화 성공 & more=yes\n"
                   "caption|100% done\n"
                   "description| \n"
                   "redirect_uri|https://social.test/ok.html\n"
                   "display|popup\n");
}

// The limit is tested from both sides: 2083 characters open, 2084 do not, and the refused address
// leaves the navigation count at 1.
TEST(ShareFeed, AddressLongerThanTheControlTakesIsNotOpened)
{
    CRecordingWebView view;
    CFacebookShare share = MakeShare(view);
    share.caption.clear();
    size_t base = share.FeedAddress().size();
    // The letter 'a' needs no escaping, so each one lengthens the address by exactly one character
    // and the filler lands on 2083.
    share.caption.assign(2083 - base, u'a');
    EXPECT_EQ(share.FeedAddress().size(), 2083u);
    EXPECT_TRUE(share.ShareFeed());
    share.caption += u'a';
    EXPECT_FALSE(share.ShareFeed());
    EXPECT_EQ(view.navigations.size(), 1u);
}

// The same return page means different things by state. With a post_id it normally counts as
// Posted and without one as Cancelled, but after SwitchAccount it marks the end of the log-out and
// gives Reshared.
TEST(ShareFeed, NavigationOutcomesAndSwitchingAccountTwice)
{
    CRecordingWebView view;
    CFacebookShare share = MakeShare(view);
    using O = CFacebookShare::Outcome;
    share.ShareFeed();
    EXPECT_EQ(share.OnNavigate(u"https://social.test/dialog/feed?x"), O::None);
    EXPECT_EQ(share.OnNavigate(u"https://social.test/ok.html?post_id=99"), O::Posted);
    EXPECT_EQ(share.OnNavigate(u"https://social.test/ok.html#_=_"), O::Cancelled);
    // One letter short of the return page: a near match must not end the dialog.
    EXPECT_EQ(share.OnNavigate(u"https://social.test/ok.htm"), O::None);
    // The second round shows that the first one left no state behind that would block another
    // switch.
    for (int round = 0; round < 2; ++round) {
        share.SwitchAccount();
        EXPECT_EQ(U8(view.navigations.back()), "https://social.test/out?result=1&next=https%3A%2F%2Fsocial.test%2Fok.html");
        // A page in between, such as the login, must leave the switch pending, or the next line
        // would report Posted.
        EXPECT_EQ(share.OnNavigate(u"https://social.test/login"), O::None);
        EXPECT_EQ(share.OnNavigate(u"https://social.test/ok.html?post_id=1"), O::Reshared);
        EXPECT_EQ(share.switchAccount, 0);
        // Reshared has already opened the feed dialog again by the time OnNavigate returns.
        EXPECT_EQ(view.navigations.back(), share.FeedAddress());
    }
    EXPECT_EQ(view.navigations.size(), 5u);  // feed, (log-out, feed) twice
    // With the switch finished, the same address counts as an ordinary post again.
    EXPECT_EQ(share.OnNavigate(u"https://social.test/ok.html?post_id=1"), O::Posted);
}

// The closing word is found anywhere in the text but only in lower case, so "page:exit_now" closes
// and "EXIT" does not. For the ball, the name and icon passed in must be ignored.
TEST(WebPopups, EventPageExitAndTheNewYearGift)
{
    struct Case {
        char16_t const* text;
        bool closes;
    } const cases[] = {{u"exit", true}, {u"page:exit_now", true}, {u"EXIT", false}, {u"Exit", false}, {u"", false}};
    for (auto const& c : cases)
        EXPECT_EQ(EventPageAsksToClose(c.text), c.closes) << U8(c.text);
    SGiftShown ball = NewYearGift(false, u"unused", u"unused");
    EXPECT_EQ(ball.image, u"ball\\55.swf");
    EXPECT_EQ(ball.message.find(u"unused"), std::u16string::npos);
    EXPECT_NE(ball.message.find(u"새 희망"), std::u16string::npos);
    SGiftShown item = NewYearGift(true, u"황금 축구화", u"boots_01");
    EXPECT_EQ(item.image, u"item\\boots_01.tga");
    EXPECT_NE(item.message.find(u"<font color='blue'> 황금 축구화</font> 아이템을"), std::u16string::npos);
}

// The gift messages are the string table's: a translated edition shows
// its own wording, with the item's name in the translation's place.
TEST(WebPopups, TheNewYearGiftTextsAreTranslated)
{
    // The keys are the whole source texts with "%s" still in them, so the lookup has to happen
    // before the item's name is put in; a finished sentence would match no key.
    STestTranslations table {
        {u"신학기 이벤트 보너스로\n<font color='blue'> %s</font> 아이템을 선물 받았습니다.",
         u"A school bonus:\n<font color='blue'> %s</font> for you."},
        {u"신학기 이벤트 보너스로\n<font color='blue'> 새 희망</font> 공을 선물 받았습니다.",
         u"A school bonus:\n<font color='blue'> New Hope</font> ball for you."},
    };
    EXPECT_EQ(NewYearGift(true, u"Gold boots", u"boots_01").message,
              u"A school bonus:\n<font color='blue'> Gold boots</font> for you.");
    EXPECT_EQ(NewYearGift(false, u"", u"").message, u"A school bonus:\n<font color='blue'> New Hope</font> ball for you.");
}

// Both ends of a period count. On 26 June four banners are in force, since event_120626_2 starts
// on the day event_120522_1 ends; at midnight on the 27th the latter is gone. On 14 August only
// event_120626_3 is left, and on 5 September, the day after its last, the list is empty.
TEST(NoticeBanners, DatedBannersFromFirstMidnightToLastSecond)
{
    struct Case {
        char const* name;
        SYSTEMTIME now;
        std::vector<std::u16string> want;
    } const cases[] = {
        {"before all", Day(2012, 4, 25, 23, 59, 59), {}},
        {"first day midnight", Day(2012, 4, 26), {u"notice\\event_120424_2.tga"}},
        {"three overlap",
         Day(2012, 6, 26, 12),
         {u"notice\\event_120424_2.tga", u"notice\\event_120522_1.tga", u"notice\\event_120522_2.tga",
          u"notice\\event_120626_2.tga"}},
        {"last second of 120522_1",
         Day(2012, 6, 26, 23, 59, 59),
         {u"notice\\event_120424_2.tga", u"notice\\event_120522_1.tga", u"notice\\event_120522_2.tga",
          u"notice\\event_120626_2.tga"}},
        {"day after 120522_1",
         Day(2012, 6, 27),
         {u"notice\\event_120424_2.tga", u"notice\\event_120522_2.tga", u"notice\\event_120626_2.tga"}},
        {"last one ends", Day(2012, 9, 5), {}},
        {"late summer", Day(2012, 8, 14), {u"notice\\event_120626_3.tga"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(DatedBannersInForce(c.now), c.want) << c.name;
}

// The first showing finds no stored stamp to match and starts the count at 1; the next four raise
// it to 5. The sixth is refused and leaves the count at 5.
TEST(NoticeBanners, ItemShowingsCountToFiveAndRestartWithANewBuild)
{
    TempDir dir;
    // The variable is set before the registry object is made, so the counts go to the temporary
    // folder. The folder is declared first and is therefore removed last, after the registry
    // object is gone.
    ScopedEnv registry("OB2_REGISTRY_DIR", dir.path.string());
    CStateRegistry r;
    // The two halves differ, which lets the stamp check below prove that the lower one,
    // 0x89abcdef, is what gets stored.
    std::int64_t build = 0x0123456789abcdefLL;
    for (DWORD i = 1; i <= 5; ++i) {
        EXPECT_TRUE(CountItemNoticeShowing(&r, build)) << i;
        EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 0), i);
    }
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeTimestamp", 0), 0x89abcdefu);
    EXPECT_FALSE(CountItemNoticeShowing(&r, build));
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 0), 5u);
    // One unit later is already another build: the count restarts at 1 instead of staying used up
    // at 5.
    EXPECT_TRUE(CountItemNoticeShowing(&r, build + 1));
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 0), 1u);
    // Without a program time the answer is no and the stored count of 1 is left alone.
    EXPECT_FALSE(CountItemNoticeShowing(&r, std::nullopt));
    EXPECT_EQ(ReadRegistryDword(&r, u"NoticeCount", 0), 1u);
    auto own = ProgramFileTime();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own, ProgramFileTime());
}

namespace {
std::vector<std::u16string> Names(int n)
{
    std::vector<std::u16string> v;
    // One digit is made per name, so n must stay at 10 or below.
    for (int i = 0; i < n; ++i)
        v.push_back(u"e" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    return v;
}
// Every banner once, in order, with the item picture on its page.
std::vector<std::u16string> Walk(SNoticePlan const& plan)
{
    // Places are read in array order with the double place first, so a double item comes before
    // the banner that shares its page. Empty strings are hidden places and are skipped.
    std::vector<std::u16string> seen;
    for (int p = 0; p < plan.pageCount; ++p)
        for (auto const& place : NoticePageContent(plan, p).places)
            if (!place.empty())
                seen.push_back(place);
    return seen;
}
}  // namespace

// Page counts follow from the places needed. Four events and the PC-room banner with a 100 x 200
// item need 5 + 2 = 7 places, hence 3 pages; six banners with a wide item also need 7. A square
// item counts as double.
TEST(NoticeBanners, PlanPagesAndItemPlace)
{
    struct Case {
        char const* name;
        int events;
        std::optional<std::pair<int, int>> itemSize;
        bool forced;
        int draw;  // what the random source answers for the item page
        int pages, itemPage;
    } const cases[] = {
        {"only the pc-room banner", 0, std::pair {200, 100}, false, 0, 1, 0},
        {"two banners force page 0", 1, std::pair {200, 100}, false, 1, 1, 0},
        {"five with a double item", 4, std::pair {100, 200}, false, 1, 3, 1},
        {"five forced", 4, std::pair {100, 100}, true, 1, 3, 0},
        {"single item, six banners", 5, std::pair {300, 100}, false, 2, 3, 2},
        {"missing item takes one place", 5, std::nullopt, false, 2, 3, 2},
    };
    for (auto const& c : cases) {
        std::vector<int> ranges;
        // The plan draws once per event banner and then perhaps once for the item page. Answering
        // 0 to the first draws takes the front banner each time and keeps the order; the draw
        // after them gets the case's own answer.
        auto random = [&](int count) {
            ranges.push_back(count);
            return ranges.size() <= static_cast<size_t>(c.events) ? 0 : c.draw;
        };
        SNoticePlan plan = PlanNoticePages(Names(c.events), c.itemSize, c.forced, random);
        EXPECT_EQ(plan.pageCount, c.pages) << c.name;
        EXPECT_EQ(plan.itemPage, c.itemPage) << c.name;
        EXPECT_EQ(plan.banners.back(), kPcRoomBanner) << c.name;
        std::vector<std::u16string> want = plan.banners;
        // Each page before the item page holds three banners, so the item belongs at index
        // itemPage * 3: with page 1 it follows b0 to b2. A missing picture leaves a hidden place
        // and is not inserted.
        if (c.itemSize)
            want.insert(want.begin() + plan.itemPage * 3, kItemNoticeImage);
        EXPECT_EQ(Walk(plan), want) << c.name;
        // The item page is drawn among all pages for a single place, all but
        // the last for a double one.
        if (!c.forced && c.events + 1 >= kBannersPerPage) {
            // Only here is the last recorded range that of the item page. When the page is forced
            // or there are fewer than three banners, no such draw is made, and the last entry
            // would belong to the shuffle or not exist.
            EXPECT_EQ(ranges.back(), plan.itemPlaces == 1 ? plan.pageCount : plan.pageCount - 1) << c.name;
        }
    }
}

// The plan is filled in by hand, so this checks the page layout apart from the planning. The
// double item uses two of page 1's three places, leaving room for b3 alone, and page 2 goes on
// with b4.
TEST(NoticeBanners, FiveBannersWithADoubleItemPlaceOnPageOne)
{
    SNoticePlan plan;
    plan.banners = {u"b0", u"b1", u"b2", u"b3", u"b4"};
    plan.itemPlaces = 2;
    plan.pageCount = 3;
    plan.itemPage = 1;
    using P = std::array<std::u16string, 4>;
    EXPECT_EQ(NoticePageContent(plan, 0).places, (P {u"", u"b0", u"b1", u"b2"}));
    EXPECT_EQ(NoticePageContent(plan, 1).places, (P {kItemNoticeImage, u"", u"", u"b3"}));
    EXPECT_EQ(NoticePageContent(plan, 2).places, (P {u"", u"b4", u"", u""}));
    EXPECT_EQ(NoticePageContent(plan, 2).indicator, u"3 / 3");
    // A step past either end stays on the page instead of wrapping round.
    EXPECT_EQ(TurnNoticePage(plan, 0, -1), 0);
    EXPECT_EQ(TurnNoticePage(plan, 0, 1), 1);
    EXPECT_EQ(TurnNoticePage(plan, 2, 1), 2);
}

// Loading stops at the first bad bitmap even when later files are good: with a 9 x 4 second
// picture, the valid third one must stay unloaded and the result is 1.
TEST(NoticeBanners, RegionalBannersStopAtTheFirstBadOne)
{
    TempDir dir;
    fs::create_directories(dir.path / "notice");
    // Writes a one-colour bitmap with ImageMagick's convert and returns the command's status;
    // anything but 0 means the input file was not made and the test cannot go on.
    auto magick = [&](char const* name, char const* size, char const* type) {
        std::string cmd = std::string("convert -size ") + size + " xc:'rgb(10,20,30)' -type " + type + " bmp3:'" +
                          (dir.path / "notice" / name).string() + "'";
        return std::system(cmd.c_str());
    };
    std::string folder = dir.path.string();
    // Widening byte by byte is right only for an ASCII folder name.
    std::u16string wfolder(folder.begin(), folder.end());
    struct Case {
        char const* name;
        char const* sizes[3];
        int loaded;
    } const cases[] = {
        {"all three", {"8x4", "8x4", "8x4"}, 3},
        {"second larger than its place", {"8x4", "9x4", "8x4"}, 1},
        {"third missing", {"8x4", "8x4", nullptr}, 2},
        {"first cut", {"cut", "8x4", "8x4"}, 0},
        {"first not 24-bit", {"pal", "8x4", "8x4"}, 0},
    };
    for (auto const& c : cases) {
        for (int i = 0; i < 3; ++i) {
            std::string file = "banner" + std::to_string(i + 1) + ".bmp";
            // Files of the previous case are removed first; otherwise "third missing" would find
            // the old banner3.bmp and load it.
            fs::remove(dir.path / "notice" / file);
            std::string s = c.sizes[i] ? c.sizes[i] : "";
            if (s == "cut") {
                ASSERT_EQ(magick(file.c_str(), "8x4", "truecolor"), 0);
                // A whole 8 x 4 bitmap at 24 bits has 54 header bytes and 4 rows of 24, 150 in
                // all. Cutting at 80 keeps the header intact and ends inside the pixels.
                fs::resize_file(dir.path / "notice" / file, 80);
            } else if (s == "pal") {
                ASSERT_EQ(magick(file.c_str(), "8x4", "palette"), 0);
            } else if (!s.empty()) {
                ASSERT_EQ(magick(file.c_str(), s.c_str(), "truecolor"), 0);
            }
        }
        std::array<ZRef<COBGraphCanvas>, 3> canvases;
        // These pointers own nothing; the references in canvases keep the objects alive.
        std::array<COBGraphCanvas*, 3> raw {};
        for (size_t i = 0; i < 3; ++i) {
            canvases[i] = new COBGraphCanvas();
            // The canvas size is the limit a bitmap must fit, which is why 9 x 4 fails. New
            // canvases for each case keep an earlier picture from passing as loaded.
            ASSERT_TRUE(canvases[i]->Create(8, 4, 0, 513));
            raw[i] = canvases[i].get();
        }
        EXPECT_EQ(LoadRegionalBanners(wfolder, raw), c.loaded) << c.name;
        // Canvases before the failure keep their pictures; the failed one and those after it must
        // be empty.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(raw[static_cast<size_t>(i)]->HasTiles(), i < c.loaded) << c.name << " canvas " << i;
    }
}

// Any set bit in the mask is enough, so 4 works as well as 1. State 2, an empty mask or the switch
// being off each rule the reminder out.
TEST(NoticeBanners, SafetyLockReminder)
{
    struct Case {
        bool enabled;
        std::uint32_t mask;
        int state;
        bool due;
    } const cases[] = {{true, 1, 0, true}, {true, 4, 1, true}, {true, 1, 2, false}, {true, 0, 0, false},
                       {false, 1, 0, false}};
    for (auto const& c : cases)
        EXPECT_EQ(SafetyLockReminderDue(c.enabled, c.mask, c.state), c.due)
            << c.enabled << " " << c.mask << " " << c.state;
}

#include "client/ui/notice/webctrl.h"
#include "client/ui/panes/pane_test_support.h"

// Shared setup for tests that put web controls on panes. A test that calls RecordWebViews must
// clear the factory before it ends, because the factory holds a pointer to this fixture.
class WebCtrlSuite : public GraphSuite {
protected:
    // A web popup's layout: a backdrop with the page over it.
    static std::string WebPopupLayout()
    {
        // The start address is not a web address, so it must not show up among the recorded
        // navigations; the popup tests count on seeing just their own page.
        return "<pane x=0 y=0 width=400 height=300 visible=1>"
               "<img x=0 y=0 width=400 height=300 visible=1/>"
               "<web x=20 y=30 width=360 height=240 visible=1 url='about:blank'/>"
               "</pane>";
    }
    // Every web control made from now on gets a recording view, kept in `views`.
    void RecordWebViews()
    {
        SetWebViewFactory([this] {
            auto v = std::make_unique<CRecordingWebView>();
            // Only a plain pointer is kept, as the view itself is handed to the control. An entry
            // may be used only while that control lives.
            views.push_back(v.get());
            return v;
        });
    }
    std::vector<CRecordingWebView*> views;
};

// The view needs root coordinates while the pane keeps its own relative to its parent. The popup
// at 100, 50 and the control at 10, 20 give 110, 70, and the corner 310, 220 gives a size of 300 x
// 200.
TEST_F(WebCtrlSuite, FollowsItsPlaceAndForwardsReports)
{
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    ZRef<CPane> popup = new CPane();
    ASSERT_TRUE(popup->Create(pm->GetRoot(), {100, 50, 500, 450}, 0, -1, 0));
    ZRef<CWebCtrl> web = new CWebCtrl();
    ASSERT_TRUE(web->Create(popup.get(), {10, 20, 310, 220}, 0, -1, 0));
    web->Navigate(u"https://page.test/");  // no view: nothing happens
    EXPECT_TRUE(web->Address().empty());
    auto owned = std::make_unique<CRecordingWebView>();
    // The pointer is taken before ownership moves to the control; afterwards owned is empty.
    CRecordingWebView* view = owned.get();
    web->AttachView(std::move(owned));
    std::vector<std::u16string> reports;
    web->onNavigate = [&](std::u16string const& a) { reports.push_back(a); };
    web->Navigate(u"https://page.test/notice?id=3");
    web->Navigate(u"mailto:someone");
    EXPECT_EQ(view->navigations, std::vector<std::u16string> {u"https://page.test/notice?id=3"});
    EXPECT_EQ(view->placed, (std::vector<int> {110, 70, 300, 200}));
    popup->SetPosition(200, 60, 0);
    // After the popup moves to 200, 60, following it gives 210, 80 with the size unchanged.
    web->FollowPane();
    EXPECT_EQ(view->placed, (std::vector<int> {210, 80, 300, 200}));
    view->Report(u"https://page.test/exit");
    EXPECT_EQ(reports, std::vector<std::u16string> {u"https://page.test/exit"});
    // The panes are released, child before parent, while the pane manager still exists.
    web = nullptr;
    popup = nullptr;
    DeletePaneSingletons();
}

#include "client/ui/notice/webpopups.h"
#include "client/ui/text/text_test_support.h"

// Creating the popup must both load the layout and open the configured page. Closing is driven by
// what the page reports, with the same case-sensitive word as EventPageAsksToClose.
TEST_F(WebCtrlSuite, EventPopupOpensTheEventPageAndClosesOnExit)
{
    std::map<std::string, std::string> files;
    files["xml/_eventPopup.xml"] = WebPopupLayout();
    TextTestRegion region("central", files);
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    RecordWebViews();
    // The setting is shared by the whole process; it must be in place before Create, which opens
    // the page, and is cleared at the end.
    WebPageSettings().eventPage = u"https://portal.test/event?u=1";
    ZRef<PEventPopup> popup = new PEventPopup();
    ASSERT_EQ(popup->Create(), 1);
    ASSERT_NE(popup->Page(), nullptr);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->navigations, std::vector<std::u16string> {u"https://portal.test/event?u=1"});
    PANERECT r = popup->Page()->GetRectOnRoot();
    EXPECT_EQ(views[0]->placed, (std::vector<int> {r.left, r.top, 360, 240}));
    // The upper-case word must leave the popup attached to the root.
    views[0]->Report(u"https://portal.test/EXIT");
    EXPECT_EQ(popup->GetParent(), pm->GetRoot());
    views[0]->Report(u"app:exit");
    // The test's own reference keeps the closed popup alive, so its parent can still be asked for.
    EXPECT_EQ(popup->GetParent(), nullptr);
    SetWebViewFactory(nullptr);
    WebPageSettings().eventPage.clear();
    popup = nullptr;
    DeletePaneSingletons();
}

#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"

class WebNoticeSuite : public WebCtrlSuite, public ScriptedModalLoop {};

// ShowWebNoticePopup returns only once the popup is closed, so the checks on the open popup run as
// a step inside the modal loop.
TEST_F(WebNoticeSuite, WebNoticeOpensTheUsersPageModallyUnderTheRootUntilClosed)
{
    std::map<std::string, std::string> files;
    files["xml/_noticePopup.xml"] = WebPopupLayout();
    TextTestRegion region("central", files);
    CPaneMan* pm = CPaneMan::GetInstance();
    // A fixed clock and a keyboard with no key down keep the result independent of the machine.
    pm->SetClock([] { return static_cast<DWORD>(5000); });
    pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    RecordWebViews();
    InstallModalLoop();
    bool sawPopup = false;
    // The step is queued before the call that blocks. An ASSERT inside it leaves only the lambda,
    // so sawPopup is checked afterwards to prove that the step got past finding the popup.
    Then([&] {
        PNoticePopup* popup = FindPane<PNoticePopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        sawPopup = true;
        EXPECT_EQ(popup->GetParent(), pm->GetRoot());
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->navigations, std::vector<std::u16string> {u"https://portal.test/notice?n=7"});
        ASSERT_NE(popup->CloseButton(), nullptr);
        // Without this the modal run would have nothing to end it.
        popup->Close();
    });
    ShowWebNoticePopup(u"https://portal.test/notice?n=7");
    EXPECT_TRUE(sawPopup);
    EXPECT_TRUE(ended) << "closing ends the modal run";
    EXPECT_EQ(FindPane<PNoticePopup>(pm->GetRoot(), false), nullptr);
    SetModalLoop({});
    SetWebViewFactory(nullptr);
    DeletePaneSingletons();
}

#include "platform/process/process.h"
#include "platform/window/window.h"

namespace {

// Records what the web control passes to its parent, the second route for reports besides the
// onNavigate callback.
class OwnerPane : public CPane {
public:
    void OnWebNavigate(std::u16string const& address) override { navigated.push_back(address); }
    void OnWebQuit() override { ++quits; }
    std::vector<std::u16string> navigated;
    int quits = 0;
};

} // namespace

// The rectangle is laid out for 1024 x 768. At 1280 x 960 the factor is 1.25, so left 100 becomes
// 125 and width 400 becomes 500.
TEST_F(WebCtrlSuite, ScalesToTheWindowAndTellsItsOwner)
{
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    ZRef<OwnerPane> owner = new OwnerPane();
    ASSERT_TRUE(owner->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    ZRef<CWebCtrl> web = new CWebCtrl();
    ASSERT_TRUE(web->Create(owner.get(), {100, 50, 500, 350}, 0, -1, 0));
    auto owned = std::make_unique<CRecordingWebView>();
    CRecordingWebView* view = owned.get();
    web->AttachView(std::move(owned));
    web->FollowPane();
    EXPECT_EQ(view->placed, (std::vector<int> {100, 50, 400, 300}));
    // The window grows to 1280 x 960: the place scales with it.
    pm->OnWindowMessage(WM_SIZE, 0, MAKELPARAM(1280, 960));
    EXPECT_EQ(view->placed, (std::vector<int> {125, 63, 500, 375}));
    // Scaling starts from the original rectangle: 100 * 800 / 1024 gives 78. Applied to the
    // already enlarged 125 it would give 97.
    web->Relayout(800, 600);
    EXPECT_EQ(view->placed, (std::vector<int> {78, 39, 312, 234}));
    web->Relayout(1024, 768);
    web->NavigatePlain(u"https://page.test/a");
    // The plain route refuses other schemes too, so one navigation is recorded.
    web->NavigatePlain(u"javascript:alert(1)");
    EXPECT_EQ(view->navigations, std::vector<std::u16string> {u"https://page.test/a"});
    web->Show(0, 1);
    EXPECT_FALSE(view->shown);
    web->Show(1, 1);
    EXPECT_TRUE(view->shown);
    view->Report(u"https://page.test/b");
    view->ReportQuit();
    EXPECT_EQ(owner->navigated, std::vector<std::u16string> {u"https://page.test/b"});
    EXPECT_EQ(owner->quits, 1);
    web = nullptr;
    owner = nullptr;
    DeletePaneSingletons();
}

// In the "korea" region the element loads successfully but makes no view, even with a factory
// installed. The calls that follow must cope with that: they do nothing and the address stays
// empty.
TEST_F(WebCtrlSuite, HomeNationElementLoadsEmpty)
{
    TextTestRegion region("korea", std::map<std::string, std::string> {});
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot(new CPane()));
    RecordWebViews();
    ZRef<CWebCtrl> web = new CWebCtrl();
    CMarkup m(u"<web x=20 y=30 width=360 height=240 visible=1 url='https://page.test/'/>");
    ASSERT_TRUE(m.FindElem());
    ASSERT_EQ(web->LoadFromXml(m, pm->GetRoot()), 1);
    EXPECT_EQ(web->View(), nullptr);
    EXPECT_TRUE(views.empty());
    web->Navigate(u"https://page.test/");
    web->Show(0, 1);
    pm->OnWindowMessage(WM_SIZE, 0, MAKELPARAM(1280, 960));
    EXPECT_TRUE(web->Address().empty());
    SetWebViewFactory(nullptr);
    web = nullptr;
    DeletePaneSingletons();
}

// The file address is stopped by NavigateWebView. The data address is given to the view directly,
// so the view has to refuse it by itself.
TEST(WebView, DesktopViewHandsOnlyWebAddressesToTheDesktopsHandler)
{
    std::vector<std::vector<std::string>> started;
    SetProgramSpawner([&](std::string const&, std::vector<std::string> const& args, std::string const&) {
        started.push_back(args);
        return true;
    });
    CDesktopWebView view;
    EXPECT_TRUE(NavigateWebView(view, u"https://page.test/x?y=1"));
    EXPECT_FALSE(NavigateWebView(view, u"file:///etc/passwd"));
    view.Navigate(u"data:text/html,hi"); // refused by the handler too
    // Reset before the ASSERT, which could leave the test early with a spawner that refers to a
    // local list.
    SetProgramSpawner(nullptr);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string> {"xdg-open", "https://page.test/x?y=1"}));
}
