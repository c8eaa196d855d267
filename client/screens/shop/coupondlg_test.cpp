// The coupon dialog: its rows (benefit texts, the expiry order, skipped
// entries), the expiry's display and the dialog on the sample layout with
// its pages.
#include "client/screens/shop/coupondlg.h"

#include "client/handlers/purchasemessages.h"
#include "client/screens/shop/cashmgr.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// Checks CouponRows and CouponExpiryText directly, then the dialog on sample layouts. Coupons
// builds a valid list whose count matches its entries, and the screen tests place one in the cash
// manager before opening the dialog, because the rows are read while it opens. The fixture sets up
// the text region, the pane manager and its root for each test. TextOf reads back what a pane
// shows.
SCouponList Coupons(std::vector<std::vector<std::u16string>> entries)
{
    SCouponList l;
    l.result = SCouponList::kValid;
    l.count = static_cast<std::uint32_t>(entries.size());
    long n = 1;
    for (auto& e : entries)
        l.coupons[n++] = std::move(e);
    return l;
}

std::u16string TextOf(CPane* p)
{
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    // A missing pane or one of another class gives a marker text, so the comparison fails readably
    // instead of using a null pointer.
    return t ? t->GetText() : u"(none)";
}

} // namespace

TEST(CouponDlg, RowsTheirBenefitsAndTheExpiryOrder)
{
    // The entries come out of date order on purpose. The second has no expiry, the third has four
    // texts and must be dropped, and the last two share an expiry to test stability.
    const SCouponList l = Coupons({{u"1", u"April", u"PT", u"10", u"20100401000000"},
                                   {u"2", u"none", u"AMT", u"1000", u""},
                                   {u"3", u"short", u"PT", u"5"},
                                   {u"4", u"March", u"MT", u"500", u"20100315235959"},
                                   {u"5", u"March too", u"PT", u"7", u"20100315235959"}});
    const std::vector<OBUserCoupon> rows = CouponRows(l);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, u"none");
    // The kind here is "AMT", which shows that "MT" is looked for inside the text and not compared
    // with the whole of it.
    EXPECT_EQ(rows[0].benefit, u"캐쉬아이템 1000캐쉬 할인");
    EXPECT_EQ(rows[1].name, u"March");
    EXPECT_EQ(rows[2].name, u"March too"); // equal expiries keep their order
    EXPECT_EQ(rows[3].name, u"April");
    EXPECT_EQ(rows[3].benefit, u"캐쉬아이템 10% 할인");
    EXPECT_EQ(CouponExpiryText(rows[1].expiry), u"~2010-03-15");
    EXPECT_EQ(CouponExpiryText(u""), u"");
    SCouponList zero = l;
    // The entries themselves stay in the list: a zero count alone must be enough to give no rows,
    // and the same goes for the result below.
    zero.count = 0;
    EXPECT_TRUE(CouponRows(zero).empty());
    zero = l;
    zero.result = 0;
    EXPECT_TRUE(CouponRows(zero).empty());
}

// A named array is needed because a string literal cannot be a template argument.
constexpr char kCouponShotsVariable[] = "OB2_SHOP_SHOTS";

// With OB2_SHOP_SHOTS naming a folder (under an X server) the dialog is
// drawn with the sample pictures and grabbed there.
class CouponDlgScreen : public TGrabSuite<kCouponShotsVariable> {
protected:
    void SetUp() override
    {
        shots = std::getenv(kCouponShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // The checks run either way; the variable only decides whether the layouts are read as
        // they are or with test images in place of the pictures.
        for (char const* name : {"_coupondlg.xml", "_couponlist.xml", "_couponrow.xml", "_couponpager.xml"})
            files[std::string("xml/") + name] = shots ? ReadSampleLayout(name) : SampleLayoutWithTestImages(name);
        if (shots)
            AddSamplePictures(files);
        // The region carries the layout files, so it is made before any pane; TearDown releases it
        // last.
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
    }
    void TearDown() override
    {
        COBCashMgr::GetInstance()->allCoupons = SCouponList();
        delete COBCashMgr::Published();
        DeletePaneSingletons();
        region.reset();
    }
    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
};

TEST_F(CouponDlgScreen, SixCouponsMakeTwoPages)
{
    std::vector<std::vector<std::u16string>> six;
    // The digit k gives name and day together: k = 0 makes "c0" with "20100301000000", k = 5 makes
    // "c5" with "20100306000000". Name order is therefore also expiry order.
    for (int k = 0; k < 6; ++k)
        six.push_back({u"9", u"c" + std::u16string(1, static_cast<char16_t>(u'0' + k)), u"PT", u"10",
                       u"2010030" + std::u16string(1, static_cast<char16_t>(u'1' + k)) + u"000000"});
    COBCashMgr::GetInstance()->allCoupons = Coupons(six);
    CCouponDlg* d = OpenCouponDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d->GetChildByIndex(kCouponDlgName)), u"이름");
    EXPECT_EQ(TextOf(d->GetChildByIndex(kCouponDlgExpiry)), u"만료일");
    CPane* pager = d->GetChildByIndex(kCouponDlgPager);
    ASSERT_NE(pager, nullptr);
    // PagerText returns the markup, while the text control gives back the plain characters, hence
    // the two different expectations.
    EXPECT_EQ(d->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_EQ(TextOf(pager->GetChildByIndex(2)), u"1/2");
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_TRUE(pager->GetChildByIndex(1)->IsEnabled());
    CPane* list = d->GetChildByIndex(kCouponDlgList);
    EXPECT_EQ(TextOf(list->GetChildByIndex(0)->GetChildByIndex(kCouponRowName)), u"c0");
    // The fifth row of the first page is c4, whose day is 1 + 4 = 5.
    EXPECT_EQ(TextOf(list->GetChildByIndex(4)->GetChildByIndex(kCouponRowExpiry)), u"~2010-03-05");
    ZRef<CPaneID> next = CPaneID::Make({kCouponDlgPager, 1});
    // The handler is called directly with the path a click on the pager's second button would
    // carry.
    d->OnChildBtnClicked(next.get(), 0);
    EXPECT_EQ(d->PagerText(), u"<font color='red'>2</font>/2");
    // The second page starts at item 5, the sixth coupon, and the rows after it have nothing to
    // show, so they are hidden.
    EXPECT_EQ(TextOf(list->GetChildByIndex(0)->GetChildByIndex(kCouponRowName)), u"c5");
    EXPECT_FALSE(list->GetChildByIndex(1)->IsVisible());
    EXPECT_TRUE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_FALSE(pager->GetChildByIndex(1)->IsEnabled());
    // Back to the first page, so that a grabbed picture shows five full rows.
    d->OnChildBtnClicked(CPaneID::Make({kCouponDlgPager, 0}).get(), 0);
    if (shots)
        GrabRoot("coupon_dlg.png");
}

// Five is the largest number that still fits one page, so the page text must be empty here.
TEST_F(CouponDlgScreen, FiveCouponsShowNoPageText)
{
    // Equal entries with an empty expiry are all kept, since rows are neither merged nor dropped
    // for lacking a date.
    std::vector<std::vector<std::u16string>> five(5, {u"9", u"c", u"PT", u"10", u""});
    COBCashMgr::GetInstance()->allCoupons = Coupons(five);
    CCouponDlg* d = OpenCouponDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d->GetChildByIndex(kCouponDlgPager)->GetChildByIndex(2)), u"");
    EXPECT_EQ(d->List()->ItemCount(), 5);
}
