// The repurchase popup on its sample layouts: one row per item code, the
// rows and buttons that follow the item count and the page, the list that
// grows once, and the lobby services that reuse the popup on top.
#include "client/screens/shop/repurchase.h"

#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <gtest/gtest.h>

namespace {

// Fixture that holds the popup by ZRef, so that TearDown can close it after a test. X, Y, Pager
// and Click dereference popup unchecked, so a test has to call Open first.
class repurchase_Popup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // Codes 710101 to 710106 get the names ending in 1 to 6, since the number is the code less
        // 710100. Code 799999 is not added, which lets a test use it as an unknown product.
        for (std::int32_t code = 710101; code <= 710106; ++code) {
            OBItemInfo item;
            item.key = item.itemCode = code;
            item.name = ZXStringW(u"회복제 ") + ZXStringW::Formatted(u"%d", code - 710100);
            item.iconName = ZXStringW(u"recovery");
            CShop::GetInstance()->AddItemInfo(item);
        }
        // The hook records the text of a box and answers true at once, so no test waits for an
        // answer. It captures the fixture, which is why TearDown replaces it with an empty one
        // before the fixture goes away.
        SetItemUseBoxes([this](std::u16string const& text, int) {
            boxes.push_back(text);
            return true;
        });
    }
    void TearDown() override
    {
        SetItemUseBoxes({});
        if (popup)
            popup->Close();
        popup = nullptr;
        LobbySuite::TearDown();
    }
    // Rows are added after Show because Show empties the list. The codes count up from 710101, so
    // up to six items are known to the shop.
    PRepurchase* Open(int items)
    {
        popup = new PRepurchase();
        EXPECT_TRUE(popup->Show(u"다음 아이템의 사용기간이 만료되었습니다.", u"취소"));
        for (int i = 0; i < items; ++i)
            popup->AddItem(static_cast<std::uint32_t>(710101 + i));
        return popup.get();
    }
    int Y(int child) { return popup->GetChildByIndex(child)->GetRect().top; }
    int X(int child) { return popup->GetChildByIndex(child)->GetRect().left; }
    CPane* Pager() { return popup->GetChildByIndex(PRepurchase::kPager); }
    // Calls the popup's handler directly with a child path instead of simulating the mouse:
    // {kPager, 1} stands for child 1 inside the pager.
    void Click(std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        popup->OnChildBtnClicked(id.get(), 0);
    }

    ZRef<PRepurchase> popup;
    std::vector<std::u16string> boxes;
};

TEST_F(repurchase_Popup, AnItemCodeIsListedOnceAndAnUnknownOneNotAtAll)
{
    PRepurchase* p = Open(1);
    ASSERT_NE(p->List(), nullptr);
    EXPECT_EQ(ChildText(p, PRepurchase::kMessage), u"다음 아이템의 사용기간이 만료되었습니다.");
    p->AddItem(710101);
    EXPECT_EQ(p->List()->ItemCount(), 1) << "the same code twice";
    p->AddItem(799999);
    EXPECT_EQ(p->List()->ItemCount(), 1) << "no shop product";
    // The row shows the product; its buy button opens the purchase (the
    // sample shop lists no product of the code: the refusal tells it ran).
    auto* row = dynamic_cast<PRepurchaseItem*>(p->List()->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ItemCode(), 710101u);
    EXPECT_EQ(ChildText(row, PRepurchaseItem::kName), u"회복제 1");
    EXPECT_EQ(row->GetChildByIndex(PRepurchaseItem::kImage)->GetLastImagePath(), u"item\\recovery_s.tga");
    ZRef<CPaneID> buy = CPaneID::Make({PRepurchaseItem::kBuy});
    EXPECT_EQ(row->OnChildBtnClicked(buy.get(), 0), 1);
    EXPECT_EQ(boxes.size(), 1u);
    // Show again: the list starts empty.
    p->Show(u"", u"취소");
    EXPECT_EQ(p->List()->ItemCount(), 0);
}

TEST_F(repurchase_Popup, TheButtonsAndThePagerFollowTheRowsOnThePage)
{
    struct Case {
        int items;
        bool pager;
        int rows;
    } const cases[] = {{1, false, 1}, {4, false, 4}, {5, true, 4}, {6, true, 4}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.items);
        // The dismiss button's x is measured on an empty popup, so the cases without a pager
        // compare against the layout's own place. That popup is closed before the next Open
        // replaces the reference to it.
        const int layoutX = [&] {
            Open(0);
            return X(PRepurchase::kDismiss);
        }();
        popup->Close();
        Open(c.items);
        EXPECT_EQ(Pager()->IsVisible(), c.pager);
        EXPECT_EQ(X(PRepurchase::kDismiss), c.pager ? 53 : layoutX);
        // The lower part and the button move down 57 for a row: one row gives 177 and 185, four
        // rows give 348 and 356. Five items still give the four-row places, as the fifth is on
        // page 2.
        EXPECT_EQ(Y(PRepurchase::kLower), c.rows * 57 + 120);
        EXPECT_EQ(Y(PRepurchase::kDismiss), c.rows * 57 + 128);
        if (c.pager)
            EXPECT_EQ(ChildText(Pager(), 2), u"1/2");
        popup->Close();
    }
    // Six items, page 2: two rows.
    Open(6);
    EXPECT_FALSE(Pager()->GetChildByIndex(0)->IsEnabled());
    Click({PRepurchase::kPager, 1});
    EXPECT_EQ(popup->List()->GetPage(), 1);
    // Items 5 and 6 are left for this page, so the places are 2 * 57 + 120 = 234 and 2 * 57 + 128
    // = 242.
    EXPECT_EQ(Y(PRepurchase::kLower), 234);
    EXPECT_EQ(Y(PRepurchase::kDismiss), 242);
    EXPECT_EQ(ChildText(Pager(), 2), u"2/2");
    EXPECT_FALSE(Pager()->GetChildByIndex(1)->IsEnabled());
    EXPECT_TRUE(Pager()->GetChildByIndex(0)->IsEnabled());
    Click({PRepurchase::kPager, 0});
    EXPECT_EQ(popup->List()->GetPage(), 0);
    // The dismiss button closes it.
    Click({PRepurchase::kDismiss});
    EXPECT_EQ(popup->GetPaneID(), nullptr);
}

TEST_F(repurchase_Popup, TheListGrowsOnceForItsRows)
{
    PRepurchase* p = Open(4);
    PRepurchaseList* list = p->List();
    // Taken after four items are in, when the list has already grown, so the extra refreshes below
    // must leave it unchanged.
    const int height = list->GetRect().bottom - list->GetRect().top;
    list->RefreshItems(1);
    list->RefreshItems(1);
    // 171 is 3 * 57, the room for the three rows below the first.
    EXPECT_EQ(list->Grown(), 171);
    EXPECT_EQ(list->GetRect().bottom - list->GetRect().top, height) << "no growth past the three moves";
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->GetChildByIndex(row)->GetRect().top, row * 57) << row;
    // Reads the background picture's state, which alternates 0 and 1 down the rows.
    auto back = [&](int row) {
        return dynamic_cast<CImgCtrl*>(list->GetChildByIndex(row)->GetChildByIndex(PRepurchaseItem::kBackground))
            ->GetState();
    };
    EXPECT_EQ(back(0), 0);
    EXPECT_EQ(back(1), 1);
    EXPECT_EQ(back(2), 0);
    EXPECT_EQ(back(3), 1);
}

TEST_F(repurchase_Popup, TheServicesReuseThePopupOnTop)
{
    CLobbyScreenServices services;
    services.OpenRepurchase(710101, u"첫 번째", u"구매", u"취소");
    services.AddRepurchaseItem(710101);
    PRepurchase* first = TopRepurchasePopup();
    ASSERT_NE(first, nullptr);
    // With the first popup still shown, this call must keep that popup and its message. Only the
    // new item joins the list, and its repeat is dropped, which leaves two rows.
    services.OpenRepurchase(710102, u"두 번째", u"구매", u"취소");
    services.AddRepurchaseItem(710102);
    services.AddRepurchaseItem(710102);
    EXPECT_EQ(TopRepurchasePopup(), first);
    EXPECT_EQ(first->List()->ItemCount(), 2);
    EXPECT_EQ(ChildText(first, PRepurchase::kMessage), u"첫 번째");
    // In these cases the _pc picture is chosen by the second flag alone, or by the third and
    // fourth together; the third alone keeps the plain one.
    EXPECT_EQ(RepurchaseImagePath(u"x", true, true, false, false), u"item\\x_s_pc.tga");
    EXPECT_EQ(RepurchaseImagePath(u"x", true, false, true, true), u"item\\x_s_pc.tga");
    EXPECT_EQ(RepurchaseImagePath(u"x", true, false, true, false), u"item\\x_s.tga");
    // The services opened this popup, so the fixture's popup member is null and TearDown would not
    // close it.
    first->Close();
}

} // namespace
