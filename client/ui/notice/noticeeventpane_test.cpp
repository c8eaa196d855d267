// The notice and event banner popups on the sample layout, headless: pages
// turned with the pager's buttons inside the modal loop, the item picture
// and the regional banner bitmaps from a test program folder.
#include "client/ui/notice/noticeeventpane.h"

#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Fake time in milliseconds for the pane manager. It sits at namespace scope because the clock
// callback is a lambda without captures.
int g_clock = 1000;

// Fixture that sets up a root pane, a scripted modal loop and a message box responder over an
// in-memory set of test files. A test calls Open with its files first, then creates a popup,
// queues its checks with Then and enters the modal loop.
class NoticeEventPopup : public GraphSuite, public ScriptedModalLoop {
protected:
    void Open(std::map<std::string, std::string> files)
    {
        // The dialog and its pager are two layouts, and both must be among the files before the
        // region is made from them.
        for (char const* name : {"_noticeevent.xml", "_noticeeventpager.xml"}) {
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
            ASSERT_NE(files[std::string("xml/") + name], "") << name;
        }
        // Every banner picture, so that each place shows what it is given.
        for (auto const& b : kDatedBanners)
            files["img/notice/" + platform::Utf16ToUtf8(b.image)] = Image(120, 100, 0xff806040);
        // The PC-room banner is not in the dated table, so the loop above doesn't provide it.
        files["img/notice/pcbang.tga"] = Image(120, 100, 0xff408060);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_clock); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        InstallModalLoop();
        SetHeadlessBoxAnswering(true);
        // Captures this, so TearDown has to remove it before the fixture goes away. Each box text
        // is kept in boxes and answered with OK, which keeps a test from waiting on a real box.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The lock is a singleton shared by the tests of this process. Switching it off again
        // keeps one test's reminder from turning up in the next.
        CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
        lock->enabled = 0;
        lock->lockType = 0;
        lock->state = 1;
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        SetModalLoop({});
        // The pane singletons go before the region whose files and resources they were built on.
        DeletePaneSingletons();
        region.reset();
    }
    void Click(CPane* button)
    {
        ClickThroughWindow(pm, button);
        // Moves the clock on by a second, so that two clicks in a row never carry the same time.
        g_clock += 1000;
    }
    static CPane* Pager(NoticeEventPaneBase& p, int child)
    {
        // The pager's buttons and its indicator are grandchildren of the popup, hence the two
        // lookups.
        CPane* pager = p.GetChildByIndex(kNoticePager);
        return pager ? pager->GetChildByIndex(child) : nullptr;
    }
    static std::u16string Indicator(NoticeEventPaneBase& p)
    {
        auto* t = Pager(p, kNoticeIndicator);
        return t ? static_cast<CTxtCtrl*>(t)->GetText() : u"(none)";
    }
    // What places 2 to 5 show: the picture of a visible place, "" for a
    // hidden one.
    static std::vector<std::u16string> Shown(NoticeEventPaneBase& p)
    {
        std::vector<std::u16string> out;
        // Relies on the four places having consecutive enum values. Element 0 of the result is the
        // double place, elements 1 to 3 are places 3 to 5.
        for (int i = kNoticeDoublePlace; i <= kNoticePlace5; ++i) {
            CPane* place = p.GetChildByIndex(i);
            out.push_back(place && place->IsVisible() ? place->GetBkImagePath() : u"");
        }
        return out;
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::vector<std::u16string> boxes;
};

std::u16string N(char const* image)
{
    return u"notice\\" + platform::Utf8ToUtf16(image);
}
}  // namespace

// Five banners plus an item picture that takes two places make seven places. At three a page that
// gives 3 + 3 + 1, hence three pages, with the item at the head of the second.
TEST_F(NoticeEventPopup, FiveBannersWithADoubleItemPlaceTurnOverThreePages)
{
    auto files = TestDialogFiles();
    files["img/notice/itemnotice.tga"] = Image(100, 104, 0xff2040a0);  // not wider than high: two places
    Open(files);
    // A showing past the fifth of this build: the item page is drawn.
    auto time = ProgramFileTime();
    ASSERT_TRUE(time.has_value());
    CStateRegistry* registry = CStateRegistry::GetInstance();
    WriteRegistryDword(registry, u"NoticeCount", 5);
    // The stamp is the low half of the program file's time, so the stored count belongs to this
    // build. The count is expected to be still 5 afterwards.
    WriteRegistryDword(registry, u"NoticeTimestamp", static_cast<DWORD>(*time & 0xffffffff));
    // Four dated banners are in force on this day; the PC-room one is fifth.
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(2012, 6, 26, 12, 0, 0, 0));
    std::deque<int> draws {0, 0, 0, 0, 1};  // keep table order, item on page 1
    // Records the range of each draw. The expected 4, 3, 2, 1 are the draws that order the four
    // dated banners, and the final 2 chooses the item page among the first two of three. The
    // PC-room banner takes no part in the draws.
    std::vector<int> ranges;
    ZRef<NoticeEventPane> popup = new NoticeEventPane([&](int count) {
        ranges.push_back(count);
        int r = draws.empty() ? 0 : draws.front();
        if (!draws.empty())
            draws.pop_front();
        return r;
    });
    ASSERT_EQ(popup->Create(), 1);
    EXPECT_EQ(ranges, (std::vector<int> {4, 3, 2, 1, 2})) << "the item page is drawn from the pages before the last";
    EXPECT_EQ(ReadRegistryDword(registry, u"NoticeCount", 0), 5u);
    std::u16string const item = kItemNoticeImage, pc = kPcRoomBanner;
    // Queued here and run inside DoModal below, so the clicks reach the popup through the modal
    // loop. The references stay valid because popup outlives that call.
    Then([&] {
        EXPECT_EQ(Indicator(*popup), u"1 / 3");
        EXPECT_EQ(Shown(*popup), (std::vector<std::u16string> {u"", N("event_120424_2.tga"), N("event_120522_1.tga"),
                                                               N("event_120522_2.tga")}));
        // Previous on the first page would give -1, so the page must stay 0.
        Click(Pager(*popup, kNoticePrevious));
        EXPECT_EQ(popup->CurrentPage(), 0);
        Click(Pager(*popup, kNoticeNext));
        EXPECT_EQ(Indicator(*popup), u"2 / 3");
        EXPECT_EQ(Shown(*popup), (std::vector<std::u16string> {item, u"", u"", N("event_120626_2.tga")}));
        Click(Pager(*popup, kNoticeNext));
        EXPECT_EQ(Shown(*popup), (std::vector<std::u16string> {u"", pc, u"", u""}));
        Click(Pager(*popup, kNoticeNext));
        EXPECT_EQ(Indicator(*popup), u"3 / 3") << "no page past the last";
        // Another child of the pager turns nothing, yet the click is taken.
        EXPECT_EQ(popup->OnChildBtnClicked(CPaneID::Make({kNoticePager, kNoticeIndicator}).get(), 0), 1);
        // The indicator is a child of the pager but not a turning button, so the page stays at
        // index 2, the third.
        EXPECT_EQ(popup->CurrentPage(), 2);
        Click(popup->GetChildByIndex(kNoticeClose));
    });
    EXPECT_EQ(popup->DoModal(), 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(boxes.empty());
    popup = nullptr;
}

// On this date no dated banner is in force, so only the PC-room banner is left. The item picture's
// file is missing, yet its single place at the head of the page stays reserved: place 3 is empty
// and the banner lands in place 4. The lock values used here also make the reminder due, which
// raises one box.
TEST_F(NoticeEventPopup, MissingItemPictureLeavesItsPlaceEmpty)
{
    Open(TestDialogFiles());
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(2020, 1, 1, 0, 0, 0, 0));
    // The lock asks for a password with special characters.
    CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
    lock->enabled = 1;
    lock->lockType = 1;
    lock->state = 0;
    // Draws 0 each time, so the result does not depend on chance.
    ZRef<NoticeEventPane> popup = new NoticeEventPane([](int) { return 0; });
    ASSERT_EQ(popup->Create(), 1);
    EXPECT_FALSE(popup->Plan().itemShown);
    Then([&] {
        EXPECT_EQ(Indicator(*popup), u"1 / 1");
        EXPECT_EQ(Shown(*popup), (std::vector<std::u16string> {u"", u"", kPcRoomBanner, u""}));
        Click(popup->GetChildByIndex(kNoticeClose));
    });
    EXPECT_EQ(popup->DoModal(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"특수문자가 포함된 비밀번호"), std::u16string::npos);
    popup = nullptr;
}

// The program's showing: the notice text is in the popup before its
// initial update raises the safety-lock reminder.
TEST_F(NoticeEventPopup, TheReminderStandsOverTheFilledNotice)
{
    Open(TestDialogFiles());
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(2020, 1, 1, 0, 0, 0, 0));
    CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
    lock->enabled = 1;
    lock->lockType = 2;
    lock->state = 1;
    CMyInfo::GetInstance()->SetNotice(u"operator notice");
    // The starting value survives only if no box is raised, and the responder writes another
    // marker if the popup can't be found. A failure thus tells which of the two happened.
    std::u16string shownWithBox = u"(no box)";
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        boxes.emplace_back(text);
        // ShowNoticeEventPane creates the popup itself, so the test has to find it from the root.
        auto* popup = FindPane<NoticeEventPane>(pm->GetRoot(), false);
        auto* t = popup ? popup->GetChild<CTxtCtrl>(kNoticeText) : nullptr;
        shownWithBox = t ? t->GetText() : u"(no popup)";
        return IDOK;
    });
    Then([&] {
        auto* popup = FindPane<NoticeEventPane>(pm->GetRoot(), false);
        ASSERT_NE(popup, nullptr);
        Click(popup->GetChildByIndex(kNoticeClose));
    });
    ShowNoticeEventPane();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(shownWithBox, u"operator notice");
    // The user info is a singleton too; an empty text keeps this notice out of later tests.
    CMyInfo::GetInstance()->SetNotice(u"");
}

TEST_F(NoticeEventPopup, RegionalBannersFromTheProgramFolder)
{
    Open(TestDialogFiles());
    fs::path folder = platform::Utf16ToUtf8(GetModuleFolder());
    // The sample banners as the build draws them, the second then spoilt.
    std::string recipe = "bash '" + (TestSourceDir() / "data/sample/notice/banners.sh").string() + "' '" +
                         folder.string() + "'";
    ASSERT_EQ(std::system(recipe.c_str()), 0);
    // Writes a palette bitmap over the second banner. It is a valid picture, but not in the format
    // the loader takes.
    std::string spoil = "convert -size 312x100 xc:red -type palette bmp3:'" + (folder / "notice/banner2.bmp").string() + "'";
    ASSERT_EQ(std::system(spoil.c_str()), 0);  // not 24-bit
    ZRef<NoticeEventPaneCN> popup = new NoticeEventPaneCN();
    ASSERT_EQ(popup->Create(), 1);
    popup->SetNoticeText(u"notice");
    // Loading stops at the first unusable bitmap: the first banner counts, the second fails, and
    // the third stays empty although its file is sound.
    EXPECT_EQ(popup->LoadedBanners(), 1);
    EXPECT_TRUE(popup->BannerCanvas(0)->HasTiles());
    EXPECT_FALSE(popup->BannerCanvas(1)->HasTiles());
    EXPECT_FALSE(popup->BannerCanvas(2)->HasTiles()) << "a bad bitmap leaves the later ones empty";
    // The places are visible whether or not their canvas received a picture, the double place
    // included.
    for (int place = kNoticeDoublePlace; place <= kNoticePlace5; ++place)
        EXPECT_TRUE(popup->GetChildByIndex(place)->IsVisible()) << "place " << place;
    Then([&] {
        EXPECT_EQ(Indicator(*popup), u"1 / 1");
        Click(Pager(*popup, kNoticeNext));
        // With a page count of 1, Next would give page 1, which is out of range, so the page stays
        // 0.
        EXPECT_EQ(popup->CurrentPage(), 0);
        Click(popup->GetChildByIndex(kNoticeClose));
    });
    EXPECT_EQ(popup->DoModal(), 0);
    popup = nullptr;
}

#include "client/data/managers/shop.h"
#include "client/ui/notice/neweventreward.h"

// Only 7001 is put in the shop's catalogue. Code 7002 is unknown there, so its popup must fall
// back to the ball and its own message.
TEST_F(NoticeEventPopup, EventRewardShowsTheCataloguedItemOrTheBall)
{
    auto files = TestDialogFiles();
    files["xml/_newyeareventreward.xml"] = SampleLayoutWithTestImages("_newyeareventreward.xml");
    files["img/item/boots7.tga"] = Image(60, 60, 0xff30a030);
    Open(files);
    OBItemInfo boots;
    boots.key = 7001;
    boots.name = ZXStringW(u"황금 축구화");
    boots.iconName = ZXStringW(u"boots7");
    CShop::GetInstance()->AddItemInfo(boots);
    struct Case {
        std::uint32_t code;
        std::u16string image;  // what the gift place shows (the ball's movie is no picture)
        std::u16string message;  // as shown, without its markup
    } const cases[] = {
        {7001, u"item\\boots7.tga", u"신학기 이벤트 보너스로\n 황금 축구화 아이템을 선물 받았습니다."},
        {7002, u"", u"신학기 이벤트 보너스로\n 새 희망 공을 선물 받았습니다."},
    };
    // These popups are not run modally. The click on Close must by itself take the pane off its
    // parent, which the last check of the round looks at.
    for (auto const& c : cases) {
        ZRef<CNewYearEventReward> popup = new CNewYearEventReward(c.code);
        ASSERT_EQ(popup->Create(), 1);
        EXPECT_EQ(popup->GetChildByIndex(CNewYearEventReward::kGiftImage)->GetBkImagePath(), c.image) << c.code;
        EXPECT_EQ(popup->GetChild<CTxtCtrl>(CNewYearEventReward::kMessage)->GetText(), c.message) << c.code;
        Click(popup->GetChildByIndex(CNewYearEventReward::kClose));
        EXPECT_EQ(popup->GetParent(), nullptr) << "closed by its button";
    }
}
