// The message box with a share button on the sample layout: when it is
// offered, what its share button opens, and the plain box otherwise.
#include "client/ui/notice/sharebox.h"

#include "client/ui/common/dialog_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Runs the share box without a user: the seam records what would open, and the message-box
// responder notes which children are visible while the box runs, then answers OK.
class ShareBoxSuite : public GraphSuite {
protected:
    void SetUp() override
    {
        auto files = TestDialogFiles();
        files["xml/_messagepopup.xml"] = SampleLayoutWithTestImages("_messagepopup.xml");
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        SShareBoxSeam seam;
        // The lambdas capture the fixture and read its members when called, so a test can change
        // f21, f48 or account between cases without installing a new seam.
        seam.featureOn = [this](int f) { return (f == 21 && f21) || (f == 48 && f48); };
        seam.portalAccount = [this] { return account; };
        seam.openPortal = [this] { opened.push_back("portal"); };
        seam.openSocial = [this](std::u16string const& a, std::u16string const& b, int picture) {
            opened.push_back("social " + std::to_string(picture));
            texts = {a, b};
        };
        SetShareBoxSeam(seam);
        SetHeadlessBoxAnswering(true);
        // The box as the user sees it, while it runs.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            // The root's last child is taken as the box on screen; with no children the pointer is
            // null and both flags become false.
            CPane* box = pm->GetRoot()->Children().empty() ? nullptr : pm->GetRoot()->Children().back().get();
            shareShown = box && box->GetChildByIndex(kShareBoxButton) &&
                         box->GetChildByIndex(kShareBoxButton)->IsVisible() &&
                         box->GetChildByIndex(kShareBoxImage)->IsVisible();
            checkShown = box && box->GetChildByIndex(kMsgCheck)->IsVisible();
            return IDOK;
        });
    }
    // The responder and the seam hold pointers to this fixture, so both are dropped before it goes
    // away. The panes are deleted while the text region still exists.
    void TearDown() override
    {
        SetMessageBoxResponder(nullptr);
        SetShareBoxSeam({});
        DeletePaneSingletons();
        region.reset();
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    bool f21 = false, f48 = false;
    std::u16string account;
    std::vector<std::string> opened;
    std::vector<std::u16string> texts, boxes;
    // checkShown starts as true, so the first case's expectation of false can hold only if the
    // responder ran and found the check box hidden.
    bool shareShown = false, checkShown = true;
};

TEST_F(ShareBoxSuite, TheShareButtonShowsWhereSharingIsOffered)
{
    // Covers each way to be refused: no feature, feature 21 without an account, and an account
    // without the feature. Feature 48 needs no account.
    struct Case {
        bool f21, f48;
        char16_t const* account;
        bool shared;
    } const cases[] = {
        {false, false, u"", false},   {true, false, u"", false},   {false, false, u"portal-id", false},
        {true, false, u"portal-id", true}, {false, true, u"", true}, {true, true, u"portal-id", true},
    };
    for (Case const& c : cases) {
        f21 = c.f21;
        f48 = c.f48;
        account = c.account;
        boxes.clear();
        // Reset for each case, so a value left by the case before cannot pass for this one.
        shareShown = false;
        ShowMessageBoxWithShare(5, u"공유 1", u"공유 2", u"영입했습니다.");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], u"영입했습니다.");
        EXPECT_EQ(shareShown, c.shared) << c.f21 << c.f48;
        EXPECT_FALSE(checkShown);
    }
}

// Calls the click handler directly on a box that was set up but never run modally, so no responder
// takes part and only the seam's record counts.
TEST_F(ShareBoxSuite, TheShareButtonOpensThePortalOrTheSocialPostAndKeepsTheBox)
{
    // The second case has both shares available and expects the portal alone. The last has none:
    // nothing opens, yet the click still returns 1 and the box stays.
    struct Case {
        bool f21, f48;
        char16_t const* account;
        std::vector<std::string> opened;
    } const cases[] = {
        {true, false, u"portal-id", {"social 5"}},
        {true, true, u"portal-id", {"portal"}},
        {false, true, u"", {"portal"}},
        {true, false, u"", {}},
    };
    for (Case const& c : cases) {
        f21 = c.f21;
        f48 = c.f48;
        account = c.account;
        opened.clear();
        texts.clear();
        ZRef<COBShareMessageBox> box = new COBShareMessageBox();
        ASSERT_TRUE(SetUpPlainBox(box.get(), u"영입했습니다.", 4, 2, false));
        box->SetShare(5, u"공유 1", u"공유 2");
        // A path of one index makes the button a direct child, which is what the handler compares
        // with.
        ZRef<CPaneID> share = CPaneID::Make({kShareBoxButton});
        EXPECT_EQ(box->OnChildBtnClicked(share.get(), 0), 1);
        EXPECT_EQ(opened, c.opened);
        // Only the social function receives the texts; the portal one takes no arguments, so texts
        // stays empty there.
        if (!c.opened.empty() && c.opened[0] != "portal")
            EXPECT_EQ(texts, (std::vector<std::u16string> {u"공유 1", u"공유 2"}));
        EXPECT_TRUE(box->GetPaneID() != nullptr) << "the share button leaves the box open";
        box->Close();
    }
}

} // namespace
