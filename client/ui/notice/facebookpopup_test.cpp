// The social share popup on the sample layout, headless: its set-up, the
// feed dialog opened from the session's post data, what each reported
// address does and the switch-account button.
#include "client/ui/notice/facebookpopup.h"
#include "client/ui/notice/sharebox.h"

#include "client/data/managers/session.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

namespace {
// A recording view whose navigations outlive it (closing the popup drops
// its page and the view with it).
struct LoggedView : CRecordingWebView {
    explicit LoggedView(std::vector<std::u16string>& log) : log(log) {}
    void Navigate(std::u16string const& address) override
    {
        CRecordingWebView::Navigate(address);
        log.push_back(address);
    }
    // The vector is held by reference, so it has to outlive the view; the fixture owns it, which
    // is why a test can still count navigations after the popup and its view are gone.
    std::vector<std::u16string>& log;
};

std::string U8(std::u16string const& s) { return platform::Utf16ToUtf8(s); }

SShareSettings TestSettings()
{
    return {u"https://social.test", u"https://social.test/ok.html", u"https://social.test/out"};
}

// Every test gets a fresh pane manager, session data and recording hooks here. Opening a popup
// asks the view factory for a view, and what the popup then does lands in three logs: the views
// made, the addresses opened and the texts of message boxes. The session, the factory and the box
// responder are global, so TearDown puts each back for the next suite.
class FacebookPopupSuite : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        files["xml/_facebookpopup.xml"] = SampleLayoutWithTestImages("_facebookpopup.xml");
        ASSERT_NE(files["xml/_facebookpopup.xml"], "");
        // Outside the home nation the web control has a page view.
        region = std::make_unique<TextTestRegion>("central", files);
        pm = CPaneMan::GetInstance();
        // Reports every key as up, so the keyboard of the machine running the tests can't
        // influence a click.
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetWebViewFactory([this] {
            // Ownership of the view goes to the caller and only a raw pointer is kept, so an entry
            // in views must not be used once its popup has closed.
            auto v = std::make_unique<LoggedView>(navigations);
            views.push_back(v.get());
            return v;
        });
        SetHeadlessBoxAnswering(true);
        // Boxes are answered with OK at once and only their text is kept, so a test checks what
        // the user would have read without anything waiting for input.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_portalAccount = u"4242";
        me->m_shareLink = u"https://game.test/home";
        // Each picture's address carries its own index, so the address of the feed shows which one
        // was picked: index 3 gives p3.png.
        for (int i = 0; i < 7; ++i)
            me->m_sharePictures[i][0] = u"https://game.test/p" + platform::Utf8ToUtf16(std::to_string(i)) + u".png";
    }
    void TearDown() override
    {
        // The popup is released before the pane singletons and the region, so that it isn't
        // destroyed after the things it was built on.
        popup = nullptr;
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_portalAccount = u"";
        me->m_shareLink.clear();
        me->m_sharePictures = {};
        SetMessageBoxResponder(nullptr);
        // Goes back to the answer that fits the run itself instead of a fixed value, since a run
        // with a real screen needs a different one.
        SetHeadlessBoxAnswering(IsHeadless());
        SetWebViewFactory(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    // A popup opened for a post of picture 3, its feed dialog open.
    void OpenAndShare()
    {
        // The order matters to callers: the post is set first, Create makes the view, and only
        // then can ShareFeed open a page. Create must add exactly one view, so a test that calls
        // this in a loop has to empty views before each pass.
        popup = new PFacebookPopup(TestSettings());
        popup->SetPost(u"박감독 님이 레벨 업을 했습니다.", u"레벨 12", 3);
        ASSERT_EQ(popup->Create(), 1);
        ASSERT_EQ(views.size(), 1u);
        view = views[0];
        EXPECT_TRUE(view->navigations.empty()) << "the page opens with the feed, not at set-up";
        popup->ShareFeed();
    }
    void Click(CPane* button) { ClickThroughWindow(pm, button); }
    // Closing detaches the popup from its parent, while the fixture's reference keeps the object
    // alive; that is why it can still be asked after it closed.
    bool IsOpen() { return popup->GetParent() != nullptr; }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::vector<CRecordingWebView*> views;
    CRecordingWebView* view = nullptr;  // gone once the popup closed
    std::vector<std::u16string> navigations;
    std::vector<std::u16string> boxes;
    ZRef<PFacebookPopup> popup;
};

}  // namespace

TEST_F(FacebookPopupSuite, SetUpAndTheFeedFromTheSession)
{
    OpenAndShare();
    CPane* switchButton = popup->GetChildByIndex(PFacebookPopup::kSwitchButton);
    ASSERT_NE(switchButton, nullptr);
    EXPECT_FALSE(switchButton->IsVisible());
    CPane* close = popup->GetChildByIndex(PFacebookPopup::kCloseButton);
    ASSERT_NE(close, nullptr);
    PANERECT own = popup->GetRect(), r = close->GetRect();
    // The left edge is relative to the popup, so only widths count, with integer division: a popup
    // 401 wide and a button 100 wide give (401 - 100) / 2 = 150.
    EXPECT_EQ(r.left, ((own.right - own.left) - (r.right - r.left)) / 2) << "the close button is centred";
    auto* hint = popup->GetChild<CTxtCtrl>(PFacebookPopup::kHint);
    ASSERT_NE(hint, nullptr);
    // The hint's text without its colour markup.
    EXPECT_EQ(U8(hint->GetText()), "  - 공용PC에서는 로그인 상태 유지를 설정하지 마세요.\n  - 옵션창에서 페이스북을 로그아웃 할 수 "
                                   "있습니다.");
    // The page lies over child 2 wherever the popup is.
    PANERECT page = popup->Page()->GetRectOnRoot();
    // The view is placed by left, top, width and height, while PANERECT holds edges, hence the
    // subtractions.
    EXPECT_EQ(view->placed, (std::vector<int> {page.left, page.top, page.right - page.left, page.bottom - page.top}));
    ASSERT_EQ(view->navigations.size(), 1u);
    std::string address = U8(view->navigations[0]);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means
    // "begins with". The prefix stops at the name, whose Korean text would follow in encoded form.
    EXPECT_EQ(address.rfind("https://social.test/dialog/feed?app_id=4242&link=https%3A%2F%2Fgame.test%2Fhome"
                            "&picture=https%3A%2F%2Fgame.test%2Fp3.png&name=",
                            0),
              0u)
        << address;
    EXPECT_NE(address.find("&redirect_uri=https%3A%2F%2Fsocial.test%2Fok.html&display=popup"), std::string::npos);
    // After the move the page's rectangle is read again, as the earlier copy holds the old place;
    // the view is expected to have followed by the time OnUpdate has run.
    popup->SetPosition(10, 20, 0);
    popup->OnUpdate();
    page = popup->Page()->GetRectOnRoot();
    EXPECT_EQ(view->placed[0], page.left);
    EXPECT_EQ(view->placed[1], page.top);
    Click(close);
    EXPECT_FALSE(IsOpen());
    // Closing by the button counts as neither a post nor an error, so the user is told nothing.
    EXPECT_TRUE(boxes.empty());
}

// The screens' opener shows the popup with the post and opens the feed
// dialog at once: without it the page stays blank.
TEST_F(FacebookPopupSuite, TheOpenerShowsThePostsFeedDialog)
{
    // The opener takes no settings, so the popup falls back on its default argument, the global
    // share settings. They must be replaced before the call, because the popup copies them when it
    // is constructed.
    const SShareSettings kept = WebPageSettings().share;
    WebPageSettings().share = TestSettings();
    ASSERT_TRUE(OpenSocialSharePopup(u"박감독 님이 레벨 업을 했습니다.", u"레벨 12", 5));
    WebPageSettings().share = kept;
    ASSERT_EQ(views.size(), 1u);
    ASSERT_EQ(navigations.size(), 1u);
    const std::string address = U8(navigations[0]);
    EXPECT_EQ(address.rfind("https://social.test/dialog/feed?app_id=4242&", 0), 0u) << address;
    EXPECT_NE(address.find("&picture=https%3A%2F%2Fgame.test%2Fp5.png&name="), std::string::npos) << address;
    CPane* root = pm->GetRoot();
    ASSERT_FALSE(root->Children().empty());
    // The opener hands back no popup, so it is looked up as the last child of the root, where the
    // newest pane is expected.
    EXPECT_NE(dynamic_cast<PFacebookPopup*>(root->Children().back().get()), nullptr);
}

// Only the success page on the configured host ends the popup, and the post id decides between the
// two endings: with it the user sees the shared message, without it the popup closes silently. Any
// other page leaves it open, including one with the same path and a post id on another host.
TEST_F(FacebookPopupSuite, ReportedAddresses)
{
    struct Case {
        char const* name;
        char16_t const* reported;
        bool open;
        bool sharedBox;
    } const cases[] = {
        {"posted", u"https://social.test/ok.html?post_id=12_34", false, true},
        {"cancelled", u"https://social.test/ok.html#_=_", false, false},
        {"another page", u"https://social.test/dialog/feed/submit", true, false},
        {"success page of another host", u"https://other.test/ok.html?post_id=1", true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // OpenAndShare insists on a single view and uses the first entry, so leftovers of the
        // previous case would fail it or hand it a dead view.
        views.clear();
        navigations.clear();
        boxes.clear();
        OpenAndShare();
        view->Report(c.reported);
        EXPECT_EQ(IsOpen(), c.open);
        EXPECT_EQ(boxes, c.sharedBox ? std::vector<std::u16string> {kSharedMessage} : std::vector<std::u16string> {});
        EXPECT_EQ(navigations.size(), 1u) << "nothing else opened";
        // Half of the cases leave the popup open; it is closed here so that each case starts
        // without one.
        if (IsOpen())
            popup->Close();
        popup = nullptr;
    }
}

// Follows the navigation count through two switches: the feed is 1, the first log-out 2 and the
// feed after it 3, the second log-out 4 and its feed 5. The second round shows that the popup's
// waiting state is set anew by each click and cleared by each return to the success page.
TEST_F(FacebookPopupSuite, SwitchingAccountTwiceOpensTheFeedAfterEachLogOut)
{
    OpenAndShare();
    std::u16string const feed = view->navigations[0];
    CPane* switchButton = popup->GetChildByIndex(PFacebookPopup::kSwitchButton);
    switchButton->Show(1, 0);  // the page shows it once a user is logged in
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click(switchButton);
        ASSERT_EQ(view->navigations.size(), 2u + 2 * round);
        EXPECT_EQ(U8(view->navigations.back()), "https://social.test/out?result=1&next=https%3A%2F%2Fsocial.test%2Fok.html");
        // The login page comes between log-out and success page; it must neither open anything nor
        // end the wait for the log-out.
        view->Report(u"https://social.test/login.php");
        EXPECT_EQ(view->navigations.size(), 2u + 2 * round);
        // Back on the success page after logging in again: the feed once more,
        // even though the address holds a post id.
        view->Report(u"https://social.test/ok.html?post_id=9");
        ASSERT_EQ(view->navigations.size(), 3u + 2 * round);
        EXPECT_EQ(view->navigations.back(), feed);
        EXPECT_TRUE(IsOpen());
    }
    EXPECT_TRUE(boxes.empty());
    // The same kind of address as in the loop now means a finished post, because no switch is
    // pending any more.
    view->Report(u"https://social.test/ok.html?post_id=10");
    EXPECT_FALSE(IsOpen());
    // Counted in the fixture's log, since the view with its own list went away when the popup
    // closed.
    EXPECT_EQ(navigations.size(), 5u);  // feed, then (log-out, feed) twice
    popup->ShareFeed();  // a closed popup has no page to open
    EXPECT_EQ(navigations.size(), 5u);
    // One box in total: post id 9, reported during the switches, was not taken for a post, and
    // only id 10 was.
    EXPECT_EQ(boxes, std::vector<std::u16string> {kSharedMessage});
}

#include "client/bridge/gwcsystem.h"

// The popups are constructed but never created on screen, so it is the life of the object alone
// that turns client drawing on and off. The bridge is declared before them and therefore outlives
// them.
TEST_F(FacebookPopupSuite, WebPopupsLetTheClientDrawWhileTheyExist)
{
    IBridgeHost host;
    CGWCSystem bridge(host);
    struct Case {
        char const* name;
        std::function<ZRef<CPane>()> make;
    } const cases[] = {
        {"share", [] { return ZRef<CPane>(new PFacebookPopup(TestSettings())); }},
        {"notice", [] { return ZRef<CPane>(new PNoticePopup(u"https://portal.test/notice")); }},
        {"event", [] { return ZRef<CPane>(new PEventPopup()); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ZRef<CPane> p = c.make();
        EXPECT_TRUE(bridge.ClientDrawing());
        EXPECT_EQ(bridge.ClientDrawingMode(), 2);
        // Drops the last reference, which destroys the popup; the check after it depends on
        // nothing else holding one.
        p = nullptr;
        EXPECT_FALSE(bridge.ClientDrawing());
    }
    // Two open at once: closing the first leaves drawing on for the other.
    ZRef<CPane> first = cases[0].make(), second = cases[1].make();
    // The state has to behave like a count, going from 2 to 1 to 0. A plain flag cleared by the
    // first popup would stop drawing while the second still needs it.
    first = nullptr;
    EXPECT_TRUE(bridge.ClientDrawing());
    EXPECT_EQ(bridge.ClientDrawingMode(), 2);
    second = nullptr;
    EXPECT_FALSE(bridge.ClientDrawing());
}
