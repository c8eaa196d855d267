// The package popup's texts from a small catalogue, and the popup on its
// sample layout.
#include "client/screens/squad/packagepopup.h"

#include "client/screens/squad/squad_test_support.h"

#include "client/data/managers/shop.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/testing/runfolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Opens each expected list line; the trailing space belongs to it, since the texts are compared
// exactly.
constexpr char16_t kDot[] = u"<img>career_lobby\\dot.tga</img> ";

// The catalogue here is a private CShop on a temporary folder, handed to PackagePopupTexts as an
// argument, so these cases need neither the shop singleton nor any pane.
class packagepopup_Texts : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = CreateTemporaryFolder("ob2-package");
        ASSERT_FALSE(dir.empty());
        shop = std::make_unique<CShop>(platform::Utf8ToUtf16(dir + "/sdl.dat"));
        Add(401, 89001, u"스타터 패키지", u"pkg_starter", 0, u"");
        // The texts show the unit even when the quantity is 0, so item 402 gives "3 개" and item
        // 403 gives "0 개".
        Add(402, 610200, u"부상 치료", u"610200", 3, u"개");
        Add(403, 610600, u"컨디션 회복", u"610600", 0, u"개");
        Add(404, 89002, u"빈 패키지", u"..\\..\\x", 0, u"");
        Add(405, 89003, u"잃어버린 패키지", u"pkg_lost", 0, u"");
        // No item is added under 499, 498 or 497. Package 401 therefore mixes known and unknown
        // parts, while 404 has a package record whose parts are both unknown.
        Package(401, {402, 499, 403});
        Package(404, {498, 497});
    }
    // Key and code go into the fields and also into the first eight bytes of the raw block; the
    // quantity goes into the block alone, at kQuantityAt. Of the texts, 0 is the name, 5 the
    // picture name and 10 the unit. The lookup at the end is dereferenced unchecked, so it relies
    // on AddItemInfo having stored the item under this key.
    OBItemInfo& Add(std::int32_t key, std::int32_t code, const char16_t* name, const char16_t* icon,
                    std::uint32_t quantity, const char16_t* unit)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        std::memcpy(p.block, &key, 4);
        std::memcpy(p.block + 4, &code, 4);
        std::memcpy(p.block + OBItemInfo::kQuantityAt, &quantity, 4);
        p.name = p.texts[0] = ZXStringW(name);
        p.texts[5] = ZXStringW(icon);
        p.texts[10] = ZXStringW(unit);
        shop->AddItemInfo(p);
        return *shop->FindItemInfo(key);
    }
    // The product id serves both as the map key and as the record's productId, so the two agree
    // for each package made here.
    void Package(std::int32_t id, std::initializer_list<std::int32_t> parts)
    {
        OBItemPackage p;
        p.productId = static_cast<std::uint32_t>(id);
        for (std::int32_t part : parts)
            p.products.AddTail(part);
        shop->m_packages.SetAt(id, p);
    }
    std::string dir;
    std::unique_ptr<CShop> shop;
};

} // namespace

TEST_F(packagepopup_Texts, LinesForTheKnownItemsInListOrder)
{
    // A product may be named by key or by item code: 401 and 89001 must give identical texts.
    // Picture, title and list fail separately. Product 404 loses its picture but keeps its title,
    // and 405 keeps both and falls back to the not-found text for the list.
    struct Case {
        const char* name;
        std::int64_t number;
        std::u16string picture, title, list;
    } cases[] = {
        {"by product id: the unknown part 499 is left out", 401, u"item\\pkg_starter.tga",
         u"<font color = blue>스타터 패키지</font>를 구매하여 다음의 아이템을 획득하였습니다.",
         std::u16string(kDot) + u"부상 치료<font color = blue> 3 개</font>\n" + kDot +
             u"컨디션 회복<font color = blue> 0 개</font>\n"},
        {"by item code, as the purchase answers name it", 89001, u"item\\pkg_starter.tga",
         u"<font color = blue>스타터 패키지</font>를 구매하여 다음의 아이템을 획득하였습니다.",
         std::u16string(kDot) + u"부상 치료<font color = blue> 3 개</font>\n" + kDot +
             u"컨디션 회복<font color = blue> 0 개</font>\n"},
        {"no part known; a picture name leaving the pack data is refused", 404, u"",
         u"<font color = blue>빈 패키지</font>를 구매하여 다음의 아이템을 획득하였습니다.", u"패키지아이템을 찾을 수 없습니다."},
        {"no package record", 405, u"item\\pkg_lost.tga",
         u"<font color = blue>잃어버린 패키지</font>를 구매하여 다음의 아이템을 획득하였습니다.",
         u"패키지아이템을 찾을 수 없습니다."},
        {"no product at all", 777, u"", u"", u"패키지아이템을 찾을 수 없습니다."},
        {"beyond 32 bits", std::int64_t(1) << 40, u"", u"", u"패키지아이템을 찾을 수 없습니다."},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case name
    // tells which row failed.
    for (Case const& c : cases) {
        const SPackageTexts t = PackagePopupTexts(*shop, c.number);
        EXPECT_EQ(t.picture, c.picture) << c.name;
        EXPECT_EQ(t.title, c.title) << c.name;
        EXPECT_EQ(t.list, c.list) << c.name;
    }
}

// Two dots are refused only as a whole path component, with either slash: "a..b" passes while
// "a\..\b" and "a/../b" do not. A leading separator, a drive prefix, an empty name and an embedded
// null character are refused too.
TEST(packagepopup_Names, OnlyNamesInsideThePackDataAreTaken)
{
    // The last name is built with an explicit length of 3; from the bare literal the string would
    // end at the null character and become the acceptable name "a".
    struct Case {
        std::u16string name;
        bool taken;
    } cases[] = {
        {u"pkg_starter", true},   {u"ad\\pkg", true},      {u"a..b", true},        {u"..\\..\\x", false},
        {u"a\\..\\b", false},     {u"..", false},          {u"a/../b", false},     {u"\\root", false},
        {u"/etc/passwd", false},  {u"C:\\x", false},       {u"c:x", false},        {u"", false},
        {std::u16string(u"a\0b", 3), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(IsPackRelativeName(c.name), c.taken) << platform::Utf16ToUtf8(c.name);
}

namespace {

// Unlike the text cases, this fixture works on the process-wide pane manager and shop, because the
// popup is opened through the dialog registry and gets no shop passed in.
class packagepopup_Popup : public GraphSuite {
protected:
    void SetUp() override
    {
        folder = SampleLayoutFolder("package", {"_popup_package.xml"});
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        OBItemInfo p;
        p.key = 601;
        p.itemCode = 89010;
        p.name = p.texts[0] = ZXStringW(u"테스트 패키지");
        p.texts[5] = ZXStringW(u"pkg_test");
        CShop::GetInstance()->AddItemInfo(p);
        RegisterPackagePopup();
    }
    // The opener is replaced by an empty one first, so that the name no longer leads to this
    // popup. The panes go next, and the layout folder is released last.
    void TearDown() override
    {
        RegisterDialogOpener("PPopupPackage", {});
        DeletePaneSingletons();
        folder.reset();
    }
    std::unique_ptr<TestProgramFolder> folder;
    CPaneMan* pm = nullptr;
};

} // namespace

TEST_F(packagepopup_Popup, TheOpenerShowsThePackageAndTheButtonClosesIt)
{
    // The request carries the item code 89010, not the key 601. No package record was added for
    // the product, hence the not-found text in the list below.
    ASSERT_TRUE(OpenRegisteredDialog({"PPopupPackage", {89010}, {}}));
    PPopupPackage* popup = pm->GetRoot()->GetNthDescendant<PPopupPackage>(0, true);
    ASSERT_NE(popup, nullptr);
    auto* title = popup->GetChild<CTxtCtrl>(kPackageTitle);
    auto* list = popup->GetChild<CTxtCtrl>(kPackageList);
    ASSERT_TRUE(title && list);
    // The control returns the title without the font tags that PackagePopupTexts puts around the
    // name.
    EXPECT_EQ(title->GetText(), u"테스트 패키지를 구매하여 다음의 아이템을 획득하였습니다.");
    EXPECT_EQ(list->GetText(), u"패키지아이템을 찾을 수 없습니다.");
    // An id other than the close button's must be reported as unhandled (0).
    ZRef<CPaneID> other = CPaneID::Make({kPackageTitle});
    EXPECT_EQ(popup->OnChildBtnClicked(other.get(), 0), 0);
    ZRef<CPaneID> close = CPaneID::Make({kPackageClose});
    EXPECT_EQ(popup->OnChildBtnClicked(close.get(), 0), 1);
    // The popup is looked up again from the root; the old pointer must not be used once the close
    // click has been handled.
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PPopupPackage>(0, true), nullptr);
}
