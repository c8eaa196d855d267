// The my-items screen on the sample layouts: the pool's items of a tab in
// pages of ten after the pools' answer, the worn marks, the detail pane and
// its action, which opens the equip confirmation.
#include "client/screens/shop/myitems.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr char kMyItemShots[] = "OB2_SHOP_SHOTS";

CPane* MyAt(CPane* from, std::initializer_list<int> path)
{
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}

std::u16string MyTextOf(CPane* p)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(p))
        return b->GetText();
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    return t ? t->GetText() : u"(none)";
}

class MyItems : public TGrabSuite<kMyItemShots> {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_shop", 0) == 0)
                files["xml/" + name] = SampleLayoutWithTestImages(name.c_str());
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        SetClientConnectionForTesting(&sent);
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", [this](SDialogRequest const& r) { opened.push_back(r.values); });
        OBItemInfo p;
        p.key = 41600;
        p.itemCode = 310200;
        p.kind = u'C';
        p.name = ZXStringW(u"빨간 헤어");
        p.saleState = u'O';
        p.saleEnd = MakeSystemTime(2100, 1, 1, 0, 0, 0, 0);
        const char16_t wear = u'P';
        std::memcpy(p.block + 100, &wear, 2);
        shop.AddItemInfo(p);
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
    }
    void TearDown() override
    {
        SetItemCatalogue(nullptr);
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", {});
        SetClientConnectionForTesting(nullptr);
        delete CUserItemPool::Published();
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    void Own(std::uint32_t wearer, std::uint32_t key)
    {
        OBUserPlayerInventory e;
        e.Set<std::uint32_t>(0, wearer);
        e.Set<std::uint32_t>(4, key);
        e.Set<std::uint32_t>(8, 310200);
        const WORD expiry[8] = {2100, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(e.bytes + 28, expiry, 16);
        e.Set<std::int32_t>(60, 1);
        CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(e));
    }
    CShopMyItemMain* OpenAndAnswer()
    {
        ZRef<CShopMyItemPane> pane = new CShopMyItemPane();
        EXPECT_TRUE(pane->Create(1));
        CShopMyItemMain* main = pane->Main();
        if (!main)
            return nullptr;
        EXPECT_FALSE(main->GetChildByIndex(kMyItemPlayer)->IsVisible()) << "the preview waits for the pools";
        dynamic_cast<PShopPlayer*>(main->GetChildByIndex(kMyItemPlayer))->SetPlayer(1030);
        CSendPacket pools(89);
        for (WORD w : {2030, 6, 0, 15, 12, 0, 0, 0})
            pools.WriteU16(w);
        pools.WriteU8(3); // a gift-list update keeps the preview's player
        CInPacket in(pools);
        in.ReadU16();
        main->OnPacket(89, in);
        return main;
    }
    std::unique_ptr<TextTestRegion> region;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    CSentRecorder sent;
    std::vector<std::vector<std::int64_t>> opened;
};

} // namespace

TEST_F(MyItems, ElevenItemsMakeTwoPagesWithTheirWornMarks)
{
    Own(1030, 501);
    Own(1031, 502);
    for (std::uint32_t k = 0; k < 9; ++k)
        Own(0, 503 + k);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(sent.sent.empty());
    EXPECT_EQ(sent.sent.back().id, 89);
    EXPECT_EQ(sent.sent.back().fields, (std::vector<std::uint8_t> {1}));
    EXPECT_TRUE(main->GetChildByIndex(kMyItemPlayer)->IsVisible());
    EXPECT_EQ(main->Grid()->ItemCount(), 20);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_TRUE(MyAt(main, {kMyItemGrid, 0, kMySlotState})->IsVisible());
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(MyAt(main, {kMyItemGrid, 0, kMySlotState}))->GetState(), 0);
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(MyAt(main, {kMyItemGrid, 1, kMySlotState}))->GetState(), 1);
    EXPECT_FALSE(MyAt(main, {kMyItemGrid, 2, kMySlotState})->IsVisible());
    // The first row is shown: worn, so its action takes it off.
    EXPECT_EQ(MyTextOf(MyAt(main, {kMyItemSelect, kMySelName})), u"빨간 헤어");
    EXPECT_EQ(MyTextOf(MyAt(main, {kMyItemSelect, kMySelAction})), u"해제");
    MyAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {1030, 501, 310200, 41600, 6}));
    // An item nobody wears goes on the previewed player.
    main->OnChildBtnClicked(CPaneID::Make({kMyItemGrid, 2, kMySlotButton}).get(), 0);
    EXPECT_EQ(MyTextOf(MyAt(main, {kMyItemSelect, kMySelAction})), u"장착");
    MyAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], (std::vector<std::int64_t> {1030, 503, 310200, 41600, 5}));
    // The second page: one item, nine empty slots.
    main->OnChildBtnClicked(CPaneID::Make({kMyItemPager, 1}).get(), 0);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>2</font>/2");
    EXPECT_TRUE(MyAt(main, {kMyItemGrid, 0, kMySlotButton})->IsEnabled());
    EXPECT_FALSE(MyAt(main, {kMyItemGrid, 1, kMySlotButton})->IsEnabled());
}

TEST_F(MyItems, AnItemWithoutAProductIsLeftOut)
{
    Own(0, 600);
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(8, 999999);
    CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(e));
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Grid()->ItemCount(), 10);
    EXPECT_EQ(main->PagerText(), u"");
    EXPECT_FALSE(MyAt(main, {kMyItemGrid, 1, kMySlotButton})->IsEnabled());
}
