// The strengthen result popup and the protection coupon dialog on their
// sample layouts, with a host that stands in for the catalogue, the item
// pools and the dialogs of other screens: the animation's intervals (the
// timer driven by hand), the final state's paths and the exact 93 / 179 /
// 13 sequence each one sends, the gift box's coupon families, the
// protection dialog's two buttons, and its refusal of an icon name that
// leaves the pack data.
#include "client/screens/cards/cardstrengthen.h"

#include "client/screens/cards/carddialog_test_support.h"
#include "client/ui/notice/facebookpopup.h"

#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FakeHost : ICardStrengthenHost {
    std::map<std::uint32_t, bool> products; // coupon -> counted
    std::set<std::uint32_t> held, gifts;
    std::vector<std::uint32_t> proposed {440300, 440600};
    std::u16string icon = u"coupon_protect";
    std::vector<std::string> events;

    bool ProductExists(std::uint32_t c) override { return products.count(c) != 0; }
    bool ProductCounted(std::uint32_t c) override { return products.count(c) && products[c]; }
    std::u16string ProductName(std::uint32_t) override { return u"보호 쿠폰"; }
    std::u16string ProductIcon(std::uint32_t) override { return icon; }
    bool HoldsUsable(std::uint32_t c) override { return held.count(c) != 0; }
    std::u16string RemainText(std::uint32_t c) override { return held.count(c) ? u"3회" : u""; }
    bool GiftBoxHolds(std::uint32_t c) override { return gifts.count(c) != 0; }
    std::vector<std::uint32_t> ProposeCoupons(SCard const&) override { return proposed; }
    bool FeatureOn(int) override { return false; }
    std::u16string Nickname() override { return u"감독"; }
    std::u16string PortalAccount() override { return u""; }
    void OpenGiftBox(std::uint32_t c, SCard const&) override { events.push_back("gift " + std::to_string(c)); }
    void OpenPurchase(std::uint32_t c, std::uint8_t b, SCard const&) override
    {
        events.push_back("buy " + std::to_string(c) + " " + std::to_string(b));
    }
    void OpenShare(std::u16string const&, std::u16string const&) override { events.push_back("share"); }
    void Send(CSendPacket const& p) override
    {
        std::uint8_t const* b = p.GetPayload();
        const int id = b[0] | b[1] << 8;
        std::string e = std::to_string(id);
        if (id == kProtectionMessage && p.GetLength() == 2 + 4 + 1 + 8) {
            const std::uint32_t coupon = b[2] | b[3] << 8 | b[4] << 16 | std::uint32_t(b[5]) << 24;
            e += " {" + std::to_string(coupon) + ", " + std::to_string(b[6]) + ", " + std::to_string(b[7]) + "}";
        } else if (p.GetLength() != 2) {
            e += " malformed";
        }
        events.push_back(e);
    }
};

class strengthen_Popup : public GraphSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(false);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetCardStrengthenHost(&host);
        card.cardId = 9001;
        card.cardSerial = 7;
        card.playerId = 1001;
        card.grade = 3;
    }
    void TearDown() override
    {
        SetCardStrengthenHost(nullptr);
        popup = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    // Starts the popup and runs its timer to the final state; the number of
    // timer ticks.
    int Run(bool success, std::uint32_t coupon, bool offer, bool isProtected)
    {
        popup = new CCardStrengthenDialog();
        EXPECT_EQ(popup->Create(), 1);
        popup->Start(success, u"first", u"second", coupon, 5, offer, isProtected, card);
        int ticks = 0;
        std::uint32_t value = 1;
        while (popup->End() == CCardStrengthenDialog::EEnd::Animating && ticks < 1000) {
            popup->OnTimer(kStrengthenTimer, value);
            ++ticks;
            value = std::max<std::uint32_t>(3, static_cast<std::uint32_t>(std::uint64_t {value} * 4 / 3));
        }
        return ticks;
    }
    void Click(CPane* pane, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    bool Shown(int child) { return popup->GetChildByIndex(child)->IsVisible(); }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    FakeHost host;
    SCard card;
    ZRef<CCardStrengthenDialog> popup;
};

} // namespace

TEST_F(strengthen_Popup, TheAnimationSlowsFrom30To850Milliseconds)
{
    const int ticks = Run(true, 0, false, false);
    EXPECT_EQ(ticks, 55) << "54 steps and the tick that ends";
    std::vector<int> const& iv = popup->Intervals();
    ASSERT_EQ(iv.size(), 55u);
    EXPECT_EQ(iv[0], 0);
    // 30 ms while v / 10000 is below 30, then the quotient.
    for (std::size_t i = 1; i <= 43; ++i) EXPECT_EQ(iv[i], 30) << i;
    EXPECT_GT(iv[44], 30);
    EXPECT_EQ(iv.back(), 651);
    int total = 0;
    for (std::size_t i = 1; i < iv.size(); ++i) {
        EXPECT_LE(iv[i], 850);
        EXPECT_GE(iv[i], iv[i - 1]);
        total += iv[i];
    }
    EXPECT_EQ(total, 3781);
    // A success blinks between the grade before and after and ends on the
    // new grade.
    EXPECT_EQ(popup->ShownGrade(), 3);
    EXPECT_EQ(popup->End(), CCardStrengthenDialog::EEnd::Success);
}

TEST_F(strengthen_Popup, PathsAndTheirMessages)
{
    struct SCase {
        char const* name;
        bool success;
        std::uint32_t coupon;
        bool offer, isProtected;
        std::map<std::uint32_t, bool> products;
        std::set<std::uint32_t> held, gifts;
        CCardStrengthenDialog::EEnd end;
        bool two;
        std::vector<std::string> main; // what the main button does
    } const cases[] = {
        {"success", true, 0, false, false, {}, {}, {}, CCardStrengthenDialog::EEnd::Success, false, {"179", "13"}},
        {"plain failure", false, 0, false, false, {}, {}, {}, CCardStrengthenDialog::EEnd::Plain, false,
         {"93 {0, 5, 7}", "13"}},
        {"no catalogue product", false, 440300, false, false, {}, {440300}, {}, CCardStrengthenDialog::EEnd::Plain,
         false, {"93 {0, 5, 7}", "13"}},
        {"gift box", false, 440300, true, false, {{440300, true}}, {}, {440100}, CCardStrengthenDialog::EEnd::GiftBox,
         true, {"gift 440300"}},
        {"gift box of its own only", false, 440600, true, false, {{440600, true}}, {}, {440100},
         CCardStrengthenDialog::EEnd::Purchase, true, {"buy 440600 5"}},
        {"purchase", false, 440600, true, false, {{440600, true}}, {}, {}, CCardStrengthenDialog::EEnd::Purchase, true,
         {"buy 440600 5"}},
        {"held period coupon", false, 440600, false, false, {{440600, false}}, {440600}, {},
         CCardStrengthenDialog::EEnd::HeldPeriodCoupon, false, {"93 {0, 5, 7}", "13"}},
        {"protected with a gift", false, 440300, false, true, {{440300, true}}, {}, {440300},
         CCardStrengthenDialog::EEnd::GiftBox, true, {"93 {0, 5, 7}", "13"}},
    };
    int plainWidth = -1, plainCaption = -1;
    for (SCase const& c : cases) {
        SCOPED_TRACE(c.name);
        host.products = c.products;
        host.held = c.held;
        host.gifts = c.gifts;
        host.events.clear();
        Run(c.success, c.coupon, c.offer, c.isProtected);
        EXPECT_EQ(popup->End(), c.end);
        EXPECT_TRUE(Shown(CCardStrengthenDialog::kMain));
        // With two buttons the main one is 37 pixels narrower, its caption
        // with it.
        CPane* main = popup->GetChildByIndex(CCardStrengthenDialog::kMain);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->GetChildByIndex(0), nullptr);
        const PANERECT button = main->GetRect(), caption = main->GetChildByIndex(0)->GetRect();
        const int width = button.right - button.left, captionWidth = caption.right - caption.left;
        if (plainWidth < 0) {
            // The first case has one button.
            plainWidth = width;
            plainCaption = captionWidth;
        }
        EXPECT_EQ(width, c.two ? plainWidth - kStrengthenNarrowBy : plainWidth);
        EXPECT_EQ(captionWidth, c.two ? plainCaption - kStrengthenNarrowBy : plainCaption)
            << "the caption narrows with its button";
        EXPECT_EQ(Shown(CCardStrengthenDialog::kSecond), c.two);
        EXPECT_FALSE(Shown(CCardStrengthenDialog::kProgress));
        EXPECT_TRUE(host.events.empty()) << "nothing before a click";
        Click(popup.get(), CCardStrengthenDialog::kMain);
        EXPECT_EQ(host.events, c.main);
        EXPECT_EQ(popup->GetPaneID(), nullptr) << "closed";
        if (c.two) {
            host.events.clear();
            Run(c.success, c.coupon, c.offer, c.isProtected);
            Click(popup.get(), CCardStrengthenDialog::kSecond);
            EXPECT_EQ(host.events, (std::vector<std::string> {"93 {0, 5, 7}"})) << "no 13 after the second button";
        }
    }
}

TEST_F(strengthen_Popup, AHeldCountedCouponOpensTheProtectionDialog)
{
    host.products = {{440300, true}};
    host.held = {440300};
    for (int child : {CCardStrengthenItemUseDlg::kUse, CCardStrengthenItemUseDlg::kDecline}) {
        host.events.clear();
        Run(false, 440300, false, false);
        EXPECT_EQ(popup->End(), CCardStrengthenDialog::EEnd::ProtectionDialog);
        EXPECT_EQ(popup->GetPaneID(), nullptr) << "the popup gives way";
        auto* dialog = FindTopmost<CCardStrengthenItemUseDlg>(CPaneMan::PublishedRoot(), true);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetChild<CTxtCtrl>(CCardStrengthenItemUseDlg::kQuestion)->GetText(),
                  u"카드강화 쿠폰을 사용하시겠습니까?");
        EXPECT_EQ(dialog->GetChild<CTxtCtrl>(CCardStrengthenItemUseDlg::kTitle)->GetText(), u"유니폼카드 강화실패!");
        EXPECT_EQ(dialog->GetChild<CTxtCtrl>(CCardStrengthenItemUseDlg::kRemaining)->GetText(),
                  u"보호 쿠폰 남은 횟수 : 3회");
        EXPECT_EQ(dialog->IconPath(), u"item\\coupon_protect.tga");
        ZRef<CCardStrengthenItemUseDlg> keep(dialog);
        Click(dialog, child);
        EXPECT_EQ(host.events, (std::vector<std::string> {child == CCardStrengthenItemUseDlg::kUse
                                                              ? "93 {440300, 5, 7}"
                                                              : "93 {0, 5, 7}"}));
        EXPECT_EQ(keep->GetPaneID(), nullptr);
    }
}

TEST_F(strengthen_Popup, TheProtectionDialogRefusesIconNamesOutsideThePack)
{
    for (char16_t const* name : {u"..\\..\\x", u"\\x", u"c:x", u"/etc/x"}) {
        host.icon = name;
        ZRef<CCardStrengthenItemUseDlg> d = OpenProtectionDialog(2, 440300, card);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->IconPath().empty());
        // A coupon no longer held leaves the layout's text.
        EXPECT_TRUE(d->GetChild<CTxtCtrl>(CCardStrengthenItemUseDlg::kRemaining)->GetText().empty());
        d->Close();
    }
}

TEST_F(strengthen_Popup, ClosingTheGiftOrBuyDialogSettlesTheFailure)
{
    // Nothing usable: 93 without a coupon.
    SettleStrengthenFailure(0, 440300, card);
    EXPECT_EQ(host.events, (std::vector<std::string> {"93 {0, 0, 7}"}));
    // The second candidate held, the dialog's coupon a period one: spent.
    host.events.clear();
    host.held = {440600};
    host.products = {{440300, false}};
    SettleStrengthenFailure(5, 440300, card);
    EXPECT_EQ(host.events, (std::vector<std::string> {"93 {440600, 5, 7}"}));
    // A counted coupon goes through the protection dialog.
    host.events.clear();
    host.products = {{440300, true}};
    SettleStrengthenFailure(5, 440300, card);
    EXPECT_TRUE(host.events.empty());
    EXPECT_NE(FindTopmost<CCardStrengthenItemUseDlg>(CPaneMan::PublishedRoot(), true), nullptr);
}

TEST_F(strengthen_Popup, GiftBoxCouponFamilies)
{
    struct SCase {
        std::uint32_t coupon, gift;
        bool found;
    } const cases[] = {{440100, 440300, true}, {440300, 440100, true}, {440300, 440600, true}, {440100, 440600, true},
                       {440600, 440100, false}, {440600, 440600, true}, {440700, 440710, false}, {0, 0, false}};
    for (SCase const& c : cases) {
        host.gifts = {c.gift};
        EXPECT_EQ(HasGiftBoxCoupon(c.coupon), c.found) << c.coupon << " " << c.gift;
    }
}

class strengthen_Share : public TCardDialogSuite<GraphSuite> {
protected:
    void SetUp() override { OpenRig(false); }
    void TearDown() override { CloseRig(); }
};

TEST_F(strengthen_Share, TheProgramsShareOpensTheSocialPostPopup)
{
    ICardStrengthenHost host;
    host.OpenShare(u"박감독 님이 +5 카드 강화에 성공했습니다.", u"박감독 님이 Walker +5 카드 강화에 성공했습니다.");
    EXPECT_NE(FindTopmost<PFacebookPopup>(pm->GetRoot(), false), nullptr);
}
