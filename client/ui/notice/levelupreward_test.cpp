// The level-up reward choice and the portal share popup on the sample
// layouts: the share button's rules, the choice sent in message 126, the
// portal page opened only over https.
#include "client/ui/notice/levelupreward.h"
#include "client/ui/notice/mirelpopup.h"

#include "client/net/clientsocket.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/handlers/rewardmessages.h"
#include "client/ui/notice/webview.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Runs the reward choice and the portal share popup against a stub host, so that switches, account
// and level are set by the test and sharing only leaves a record. The fixture installs the stub
// before any popup is made, since a popup asks the host during its set-up. Clicks go straight to
// the popup's handler, and the results are read from the stub's lists, the recorded boxes and the
// panes. The portal tests bypass the stub and watch the addresses a recording view is told to
// open.
class CTestShareHost : public ILevelUpShareHost {
public:
    bool FeatureOn(int f) override { return (f == 21 && f21) || (f == 48 && f48); }
    std::u16string PortalAccount() override { return account; }
    std::u16string Nickname() override { return u"박감독"; }
    int ManagerLevel() override { return 9; }
    void OpenPortalShare() override { opened.push_back("portal"); }
    void OpenSocialShare(std::u16string const& name, std::u16string const& caption) override
    {
        opened.push_back("social");
        texts = {name, caption};
    }
    bool f21 = false, f48 = false;
    std::u16string account;
    std::vector<std::string> opened;
    std::vector<std::u16string> texts;
};

// Two test groups share this fixture through the aliases below it, so a change to its set-up
// affects the reward tests and the portal tests alike.
class LevelUpSuite : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        for (char const* name : {"_selectcandidatepopup.xml", "_selectcandidatelist.xml", "_selectcandidaterow.xml",
                                 "_mirelpopup.xml"})
            files[std::string("xml/") + name] = SampleLayoutWithTestImages(name);
        region = std::make_unique<TextTestRegion>("central", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SetLevelUpShareHost(&host);
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxResponder(nullptr);
        // The stub is a member of this fixture and dies with it, so the global pointer has to go
        // back to the default host first.
        SetLevelUpShareHost(nullptr);
        SetWebViewFactory(nullptr);
        // The portal settings are global too; left filled in, they would give later tests a page
        // to open.
        WebPageSettings().portal = {};
        DeletePaneSingletons();
        region.reset();
    }
    // Gives items with ids 100 to 102 and values 1 to 3, so each candidate can be told from the
    // others.
    static std::vector<STierItemList::STierItem> Three()
    {
        std::vector<STierItemList::STierItem> c(3);
        for (int i = 0; i < 3; ++i) {
            c[static_cast<std::size_t>(i)].id = 100 + i;
            c[static_cast<std::size_t>(i)].value = 1 + i;
        }
        return c;
    }
    // Builds a one-step path to the child and calls the handler directly, without the mouse or a
    // visibility check. The cases with a hidden share button rely on this to show that even a
    // click that does arrive opens nothing.
    static void Click(CPane* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        p->OnChildBtnClicked(id.get(), 0);
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CTestShareHost host;
    std::vector<std::u16string> boxes;
};

using levelup_Popup = LevelUpSuite;
using portalshare_Popup = LevelUpSuite;

// Each row gives the two switches and the account, then what should be visible and where a click
// should lead. The second row is the subtle one: with everything on, the button appears without
// its image, yet the click goes to the portal.
TEST_F(levelup_Popup, TheShareButtonFollowsTheSwitchesAndThePortalAccount)
{
    struct Case {
        bool f21, f48;
        char16_t const* account;
        bool button, image;
        char const* opens;
    } const cases[] = {
        {true, false, u"portal-id", true, false, "social"}, {true, true, u"portal-id", true, false, "portal"},
        {false, true, u"", true, true, "portal"},           {true, true, u"", true, true, "portal"},
        {true, false, u"", false, false, nullptr},          {false, false, u"x", false, false, nullptr},
    };
    for (Case const& c : cases) {
        host.f21 = c.f21;
        host.f48 = c.f48;
        host.account = c.account;
        host.opened.clear();
        // A new popup for every row, because the button's visibility is settled once, during
        // set-up.
        CLevelUpRewardSelectCandidatePopup* p = ShowLevelUpRewardChoice(Three());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetChildByIndex(kCandidateExtra)->IsVisible() != 0, c.button) << c.f21 << c.f48;
        EXPECT_EQ(p->GetChildByIndex(kCandidateExtraImage)->IsVisible() != 0, c.image) << c.f21 << c.f48;
        Click(p, kCandidateExtra);
        if (c.opens)
            EXPECT_EQ(host.opened, std::vector<std::string> {c.opens});
        else
            EXPECT_TRUE(host.opened.empty());
        p->Close();
    }
    // Only the first row shares socially, so these are its texts; the list isn't emptied between
    // rows. The caption names the manager's level as it is, 9, whereas the popup's title adds one.
    EXPECT_EQ(host.texts.size(), 2u);
    EXPECT_EQ(host.texts[0], u"박감독 님이 레벨 업을 했습니다.");
    EXPECT_NE(host.texts[1].find(u"9 레벨로"), std::u16string::npos);
}

TEST_F(levelup_Popup, TheTitleNamesTheNextLevelAndTheChoiceGoesOutAsKindZero)
{
    CLevelUpRewardSelectCandidatePopup* p = ShowLevelUpRewardChoice(Three());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Kind(), 0);
    EXPECT_EQ(p->Candidates().size(), 3u);
    auto* title = p->GetChild<CTxtCtrl>(kCandidateTitle);
    ASSERT_TRUE(title);
    EXPECT_NE(title->GetText().find(u"10레벨"), std::u16string::npos) << "the manager level + 1";
    // Confirming with nothing selected must only warn and leave the popup open, so the choice can
    // still be made.
    Click(p, kCandidateConfirm);
    EXPECT_EQ(boxes, std::vector<std::u16string> {kChooseCandidateFirst}) << "nothing chosen";
    EXPECT_TRUE(p->IsVisible());
    auto* list = p->GetChild<TSelectCandidateList<STierItemList::STierItem>>(kCandidateList);
    ASSERT_TRUE(list);
    // Rows count from 0, so this selects the third candidate, the last valid one.
    list->SelectItem(2, 0, 0);
    EXPECT_EQ(list->GetCurSel(), 2);
    Click(p, kCandidateConfirm);
    EXPECT_FALSE(p->IsVisible()) << "a valid choice is sent and the popup closes";
    // Still the one box from the empty confirmation: a valid choice is accepted without a message.
    EXPECT_EQ(boxes.size(), 1u);
}

// The limit only cuts and never fills up: four candidates become three, and one stays one.
TEST_F(levelup_Popup, MoreThanThreeCandidatesOfferTheFirstThreeAndFewerOfferThemAll)
{
    auto four = Three();
    four.push_back({});
    CLevelUpRewardSelectCandidatePopup* p = ShowLevelUpRewardChoice(four);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Candidates().size(), 3u);
    p->Close();
    auto one = Three();
    one.resize(1);
    p = ShowLevelUpRewardChoice(one);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Candidates().size(), 1u);
}

// First checks the address rule alone, then the whole way from the settings to the view. A refused
// address doesn't stop the popup from opening; it just leaves the view without a page.
TEST_F(portalshare_Popup, OnlyAnHttpsSettingIsOpened)
{
    EXPECT_EQ(PortalSharePageAddress(u"https://portal.example/loginlike.php?gameurl=x"),
              u"https://portal.example/loginlike.php?gameurl=x");
    for (char16_t const* bad : {u"", u"http://portal.example/", u"https://", u"file:///etc/passwd", u"javascript:x"})
        EXPECT_EQ(PortalSharePageAddress(bad), u"") << std::u16string(bad).size();
    std::vector<std::u16string> navigations;
    SetWebViewFactory([&] {
        struct View : CRecordingWebView {
            explicit View(std::vector<std::u16string>& l) : log(l) {}
            void Navigate(std::u16string const& a) override { log.push_back(a); }
            std::vector<std::u16string>& log;
        };
        return std::make_unique<View>(navigations);
    });
    // Set before the popup is opened, since its constructor builds the address. The values hold
    // characters that show the double encoding: "&" becomes %26 and then %2526, a space %20 and
    // then %2520, while the separators between keys are encoded once, as %26.
    WebPageSettings().portal = {u"https://portal.example", u"골!", u"a&b c", u"https://portal.example/t.png",
                                u"https://game.example/"};
    PMirelPopup* p = OpenPortalSharePopup();
    ASSERT_TRUE(p);
    // The share page's address with its values encoded, then that address
    // encoded once more as the like page's gameurl (as Python's
    // urllib.parse.quote(value, safe="") writes both).
    const std::u16string page =
        u"https://portal.example/loginlike.php?gameurl=https%3A%2F%2Fportal.example%2Fsocial-plugins%2Fshare%2F"
        u"share.php%3Ftitle%3D%25EA%25B3%25A8%2521%26desciption%3Da%2526b%2520c%26imgthumb%3Dhttps%253A%252F%252F"
        u"portal.example%252Ft.png%26link%3Dhttps%253A%252F%252Fgame.example%252F%26description%3Da%2526b%2520c%26"
        u"imgthumb%3Dhttps%253A%252F%252Fportal.example%252Ft.png%26link%3Dhttps%253A%252F%252Fgame.example%252F";
    EXPECT_EQ(navigations, std::vector<std::u16string> {page});
    EXPECT_EQ(PortalLikePage({}), u"") << "no host, no page";
    Click(p, PMirelPopup::kCloseButton);
    EXPECT_FALSE(p->IsVisible());
    // Emptied so that the last check sees only the second popup; just the host's scheme differs
    // from the first.
    navigations.clear();
    WebPageSettings().portal.host = u"http://portal.example";
    p = OpenPortalSharePopup();
    ASSERT_TRUE(p);
    EXPECT_TRUE(navigations.empty()) << "a plain-http page is never opened";
}

} // namespace
