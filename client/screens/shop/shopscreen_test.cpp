// The item shop screen on the sample layouts: the requests of its opening
// (87, 86 with the catalogue CRC, 89 {1}), the home page, the tabs with
// their grid, pager and best sellers, try-on, topics and search, a tile's
// purchase entrance and the answers that refill it.
#include "client/screens/shop/shopscreen.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/handlers/purchasemessages.h"
#include "client/net/packet.h"
#include "client/screens/shop/cashmgr.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

SYSTEMTIME Day(int y, int m, int d) { return MakeSystemTime(y, m, d, 12, 0, 0, 0); }
const SYSTEMTIME kNow = Day(2030, 6, 15);

void Put32(OBItemInfo& p, int at, std::uint32_t v) { std::memcpy(p.block + at, &v, 4); }
void Put16(OBItemInfo& p, int at, char16_t v) { std::memcpy(p.block + at, &v, 2); }

constexpr char kShopScreenShots[] = "OB2_SHOP_SHOTS";

std::u16string TextOf(CPane* p)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(p))
        return b->GetText();
    auto* t = dynamic_cast<CTxtCtrl*>(p);
    return t ? t->GetText() : u"(none)";
}

CPane* At(CPane* from, std::initializer_list<int> path)
{
    for (int i : path)
        from = from ? from->GetChildByIndex(i) : nullptr;
    return from;
}

class ShopScreen : public TGrabSuite<kShopScreenShots> {
protected:
    void SetUp() override
    {
        shots = std::getenv(kShopScreenShots) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_shop", 0) == 0 || name.rfind("_coupon", 0) == 0)
                files["xml/" + name] = shots ? ReadSampleLayout(name.c_str()) : SampleLayoutWithTestImages(name.c_str());
        }
        if (shots) {
            AddSamplePictures(files);
            for (char const* folder : {"shop", "shop/new", "item"})
                for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/img" / folder))
                    if (e.is_regular_file()) {
                        std::ifstream in(e.path(), std::ios::binary);
                        std::string name = e.path().filename().string();
                        if (name.size() > 4 && name.substr(name.size() - 8) == ".tga.bmp")
                            name.resize(name.size() - 4);
                        files[std::string("img/") + folder + "/" + name] = std::string(std::istreambuf_iterator<char>(in), {});
                    }
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        SetShopScreenSeam({[this] { return clock; }, [this](std::u16string const& t) { boxes.push_back(t); },
                           [] { return kNow; }, [this] { ++couponDialogs; }, [this] { ++couponRefreshes; }});
        RegisterDialogOpener("CShopItemDlg", [this](SDialogRequest const& r) { opened.push_back(r.values); });
        features = GetFeatureMap();
        features->SetAt(static_cast<eFeatures>(kShopCouponFeature), 1);
        // Category 2 ("all", tab 2 is kind 0 and lists categories without a
        // parent): seven products, one a new arrival, one worn by players.
        shop.m_categories.SetAt(2, OBItemCategoryInfo {2, ZXStringW(u"의류"), 0, 0, {}, {}});
        for (int k = 0; k < 7; ++k)
            Add(41000 + k, 410000 + k * 10, k == 0 ? Day(2030, 6, 10) : Day(2029, 1, 1), k == 2 ? u'P' : u'A',
                k == 1 ? u'L' : u'C', k == 3 ? u"빨간 모자" : u"상품");
        // Topics: categories under parent 11.
        for (int k = 0; k < 3; ++k)
            shop.m_categories.SetAt(60 + k, OBItemCategoryInfo {static_cast<std::uint32_t>(60 + k), ZXStringW(u"주제"), 11, 0, {}, {}});
        shop.m_groupedCategories.RemoveAll();
        for (int k = 0; k < 3; ++k)
            shop.m_groupedCategories.AddTail(60 + k);
        // Category 1 (the preview tab): a wearable product and another.
        for (std::int32_t key : {41002, 41001}) {
            SProduct e;
            e.categoryId = 1;
            e.productId = key;
            e.itemCode = shop.FindItemInfo(key)->itemCode;
            shop.m_featured.AddTail(e);
        }
        SProduct lpBest;
        lpBest.categoryId = 2;
        lpBest.productId = 41001;
        lpBest.itemCode = 410010;
        shop.m_lpBestSellers.AddTail(lpBest);
        shop.m_recommendA.resize(1);
        shop.m_recommendA[0].AddTail({410000, 0});
    }
    void TearDown() override
    {
        features->RemoveKey(static_cast<eFeatures>(kShopCouponFeature));
        SetShopScreenSeam({});
        RegisterDialogOpener("CShopItemDlg", {});
        SetClientConnectionForTesting(nullptr);
        delete COBCashMgr::Published();
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    void Add(std::int32_t key, std::int32_t code, SYSTEMTIME start, char16_t useClass, char16_t currency,
             char16_t const* name)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        p.kind = currency;
        p.saleState = u'O';
        p.saleStart = start;
        p.saleEnd = Day(2100, 1, 1);
        p.name = ZXStringW(name);
        p.iconName = ZXStringW(u"10010100_s");
        p.texts[0] = p.name;
        p.texts[16] = ZXStringW(u"설명");
        Put32(p, 0, static_cast<std::uint32_t>(key));
        Put32(p, 4, static_cast<std::uint32_t>(code));
        Put16(p, 100, useClass);
        std::memcpy(p.block + SProductFields::kLabelAt, u"B1", 4);
        Put32(p, SProductFields::kItemPriceAt, 12500);
        shop.AddItemInfo(p);
        SProduct e;
        e.categoryId = 2;
        e.productId = key;
        e.itemCode = code;
        shop.m_featured.AddTail(e);
    }
    CShopMain* Open()
    {
        ZRef<CShopPane> pane = new CShopPane();
        EXPECT_TRUE(pane->Create(1));
        return pane->Main();
    }
    void Grab(char const* name)
    {
        if (shots)
            GrabRoot(name);
    }
    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    CSentRecorder sent;
    CFeatureMap* features = nullptr;
    std::uint32_t clock = 1000;
    std::vector<std::u16string> boxes;
    std::vector<std::vector<std::int64_t>> opened;
    int couponDialogs = 0;
    int couponRefreshes = 0;
};

} // namespace

TEST_F(ShopScreen, OpeningSendsItsThreeRequestsAndShowsTheHomePage)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    // The full screen's own requests come first.
    ASSERT_GE(sent.sent.size(), 3u);
    sent.sent.erase(sent.sent.begin(), sent.sent.end() - 3);
    ASSERT_EQ(sent.Ids(), (std::vector<WORD> {87, 86, 89}));
    const std::uint32_t crc = shop.GetCatalogueCrc();
    std::vector<std::uint8_t> catalogue {0, static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8),
                                         static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 24)};
    EXPECT_EQ(sent.sent[1].fields, catalogue);
    EXPECT_EQ(sent.sent[2].fields, (std::vector<std::uint8_t> {1}));
    EXPECT_TRUE(main->Ready());
    EXPECT_EQ(main->TabIndex(), 0);
    EXPECT_TRUE(main->GetChildByIndex(kShopNewItem)->IsVisible());
    EXPECT_FALSE(main->GetChildByIndex(kShopGrid)->IsVisible());
    EXPECT_EQ(TextOf(At(main, {kShopNewItem, 0})), u"신규 아이템");
    EXPECT_EQ(TextOf(At(main, {kShopCashRecommend, 0})), u"추천 캐쉬아이템");
    // The showcase shows the new arrival; the cash list its one product
    // with badge 1.
    EXPECT_EQ(TextOf(At(main, {kShopNewItem, 1, 0, kSlotName})), u"상품");
    EXPECT_EQ(TextOf(At(main, {kShopCashRecommend, 3, 0, kSlotPrice, 1})), u"12,500 캐쉬");
    EXPECT_TRUE(At(main, {kShopCashRecommend, 3, 0, kSlotState})->IsVisible());
    EXPECT_FALSE(At(main, {kShopCashRecommend, 3, 1, kSlotState})->IsVisible());
    // The mark of tab 2 (child 14) only: the arrival lies in category 2.
    EXPECT_TRUE(ShopTabHasNewArrival(shop, 2, GetMyManagerLevel(), kNow));
    EXPECT_TRUE(main->GetChildByIndex(kShopFirstMark)->IsVisible());
    EXPECT_FALSE(main->GetChildByIndex(kShopFirstMark + 1)->IsVisible());
    // The coupon bar, feature 20 on: no coupon held.
    EXPECT_EQ(TextOf(At(main, {kShopCouponBar, kShopCouponText})), u"보유하신 쿠폰이 없습니다.");
    EXPECT_FALSE(At(main, {kShopCouponBar, kShopCouponButton})->IsVisible());
    main->OnChildBtnClicked(CPaneID::Make({kShopCouponBar, kShopCouponButton}).get(), 0);
    EXPECT_EQ(couponDialogs, 1);
    EXPECT_GE(couponRefreshes, 1);
    // Coupons held, one expiring soon: the other look, the count.
    COBCashMgr::GetInstance()->couponCount = 2;
    COBCashMgr::GetInstance()->fewestDaysLeft = 3;
    main->SelectTab(2);
    main->SelectTab(0);
    EXPECT_EQ(TextOf(At(main, {kShopCouponBar, kShopCouponText})), u"곧 만료되는 쿠폰이 있습니다.(총 2장)");
    EXPECT_TRUE(At(main, {kShopCouponBar, kShopCouponButton})->IsVisible());
    Grab("shop_home.png");
}

TEST_F(ShopScreen, TheShowcaseRotatesOnTheTimerOnlyAfterThePointerLeft)
{
    // Two new arrivals.
    Add(41010, 410100, Day(2030, 6, 12), u'A', u'C', u"둘째");
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Showcase().Index(), 0);
    clock += 60000;
    main->OnTimer(kShopShowcaseTimer, 0);
    EXPECT_EQ(main->Showcase().Index(), 0);
    main->OnChildMouseEnter(CPaneID::Make({kShopNewItem, 1}).get(), 0);
    main->OnChildMouseLeave(CPaneID::Make({kShopNewItem, 1}).get(), 0);
    clock += 11000;
    main->OnTimer(kShopShowcaseTimer, 0);
    EXPECT_EQ(main->Showcase().Index(), 1);
    EXPECT_EQ(TextOf(At(main, {kShopNewItem, 1, 0, kSlotName})), u"둘째");
    main->OnChildBtnClicked(CPaneID::Make({kShopNewItem, 3}).get(), 0);
    EXPECT_EQ(main->Showcase().Index(), 0);
}

TEST_F(ShopScreen, TheAllTabPagesSevenItemsAndResetsTheCurrency)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    // The tab list's notification: the new index, the old one in the next byte.
    main->OnChildSelChanged(CPaneID::Make({kShopTabs}).get(), 2 | 0 << 8);
    EXPECT_EQ(main->TabIndex(), 2);
    EXPECT_TRUE(main->GetChildByIndex(kShopGrid)->IsVisible());
    EXPECT_EQ(main->Grid()->ItemCount(), 12);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_FALSE(At(main, {kShopPager, 0})->IsEnabled());
    EXPECT_TRUE(At(main, {kShopPager, 1})->IsEnabled());
    main->OnChildSelChanged(CPaneID::Make({kShopBest, 1}).get(), 1 | 0 << 8);
    EXPECT_EQ(main->BestCurrency(), 1);
    EXPECT_EQ(TextOf(At(main, {kShopBest, 2, 0, kSlotPrice, 1})), u"12,500 LP");
    main->SelectTab(3);
    main->SelectTab(2);
    EXPECT_EQ(main->BestCurrency(), 0);
    main->OnChildBtnClicked(CPaneID::Make({kShopPager, 1}).get(), 0);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>2</font>/2");
    EXPECT_TRUE(At(main, {kShopGrid, 0, kSlotBuy})->IsVisible());
    EXPECT_FALSE(At(main, {kShopGrid, 1, kSlotBuy})->IsVisible()) << "a padding tile stays empty";
    // A tile's buy opens the purchase dialog with its code, mode 1 and the
    // entry's category.
    At(main, {kShopGrid, 0})->OnChildBtnClicked(CPaneID::Make({kSlotBuy}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0][0], 410060);
    EXPECT_EQ(opened[0][1], 1);
    EXPECT_EQ(opened[0][2], 2);
}

TEST_F(ShopScreen, TryOnTogglesOnlyWearableTiles)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(4); // kind 1: the preview
    EXPECT_TRUE(main->GetChildByIndex(kShopPlayer)->IsVisible());
    auto* wearable = dynamic_cast<PShopItemSlot*>(At(main, {kShopGrid, 0}));
    ASSERT_NE(wearable, nullptr);
    EXPECT_EQ(wearable->ItemCode(), 410020u);
    EXPECT_TRUE(wearable->GetChildByIndex(kSlotTryOn)->IsVisible());
    EXPECT_FALSE(At(main, {kShopGrid, 1, kSlotTryOn})->IsVisible());
    main->OnChildBtnClicked(CPaneID::Make({kShopGrid, 0, kSlotTryOn}).get(), 0);
    EXPECT_TRUE(wearable->Worn());
    EXPECT_TRUE(wearable->GetChildByIndex(kSlotWorn)->IsVisible());
    main->OnChildBtnClicked(CPaneID::Make({kShopGrid, 1, kSlotTryOn}).get(), 0);
    EXPECT_FALSE(dynamic_cast<PShopItemSlot*>(At(main, {kShopGrid, 1}))->Worn());
    main->OnChildBtnClicked(CPaneID::Make({kShopGrid, 0, kSlotTryOn}).get(), 0);
    EXPECT_FALSE(wearable->Worn());
    // Elsewhere the try-on is never offered.
    main->SelectTab(2);
    EXPECT_FALSE(At(main, {kShopGrid, 2, kSlotTryOn})->IsVisible());
}

TEST_F(ShopScreen, TopicsAndSearch)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(1);
    EXPECT_EQ(TextOf(main->GetChildByIndex(kShopTopicCaption)), u"주제어 선택");
    auto* topic = main->Child<PShopTopic>(kShopTopic);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->List()->ItemCount(), 4); // three topics and the last blank row
    auto* edit = dynamic_cast<CEditCtrl*>(At(main, {kShopSearch, kShopSearchEdit}));
    ASSERT_NE(edit, nullptr);
    // Typed through the window, as the walk types.
    ClickThroughWindow(pm, edit);
    for (char16_t c : std::u16string(u"kit"))
        pm->OnWindowMessage(WM_CHAR, c, 0);
    EXPECT_FALSE(edit->IsReadOnly());
    EXPECT_EQ(CImeManager::GetInstance()->Edit(), edit);
    EXPECT_EQ(edit->GetText(), u"kit");
    edit->SetText(u"모자", 0);
    main->OnChildBtnClicked(CPaneID::Make({kShopSearch, kShopSearchButton}).get(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->Grid()->ItemCount(), 6);
    EXPECT_EQ(TextOf(At(main, {kShopGrid, 0, kSlotName})), u"빨간 모자");
    EXPECT_EQ(topic->Words(), (std::vector<std::u16string> {u"모자"}));
    EXPECT_EQ(TextOf(At(main, {kShopTopic, 0, 3, 0})), u"검색어: 모자");
    EXPECT_EQ(edit->GetText(), u"");
    Grab("shop_search.png");
    edit->SetText(u"없는말", 0);
    main->OnChildBtnClicked(CPaneID::Make({kShopSearch, kShopSearchButton}).get(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"검색 단어와 일치하는 아이템이 없습니다.");
    EXPECT_EQ(topic->Words().size(), 1u);
    // The remembered word searches again without being added twice.
    main->OnChildBtnClicked(CPaneID::Make({kShopTopic, 0, 3, 0}).get(), 0);
    EXPECT_EQ(TextOf(At(main, {kShopGrid, 0, kSlotName})), u"빨간 모자");
    EXPECT_EQ(topic->Words().size(), 1u);
}

TEST_F(ShopScreen, ACatalogueAnswerRefillsAndAPoolAnswerSetsTheServerTime)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(2);
    Add(41020, 410200, Day(2029, 1, 1), u'A', u'C', u"새 상품");
    CSendPacket catalogue(85);
    catalogue.WriteU8(0);
    CInPacket in(catalogue);
    in.ReadU16();
    EXPECT_EQ(main->OnPacket(85, in), 1);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_EQ(main->Grid()->ItemCount(), 12);
    // 89: the server's time, then the sub-code; a short body changes nothing.
    CSendPacket pools(89);
    const SYSTEMTIME t = Day(2030, 7, 1);
    const WORD f[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (WORD w : f)
        pools.WriteU16(w);
    pools.WriteU8(3);
    CInPacket p(pools);
    p.ReadU16();
    EXPECT_EQ(main->OnPacket(89, p), 0);
    SYSTEMTIME now {};
    GetServerTime(now);
    EXPECT_EQ(now.wMonth, 7);
    CSendPacket shortPools(89);
    shortPools.WriteU8(1);
    CInPacket s(shortPools);
    s.ReadU16();
    EXPECT_EQ(main->OnPacket(89, s), 0);
}

TEST(ShopPrice, GroupedAmountsAgreeWithPython)
{
    const std::vector<int> amounts {0, 7, 999, 1000, 12500, 999999, 1000000, 123456789, 2147483647};
    std::string list;
    for (int n : amounts)
        list += std::to_string(n) + ",";
    const std::string cmd = "python3 -c \"for n in (" + list + "): print(f'{n:,}')\"";
    FILE* f = popen(cmd.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[64];
    for (int n : amounts) {
        ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
        std::string expected(line);
        expected.pop_back();
        const std::u16string text = ShopPriceText(1, n);
        EXPECT_EQ(std::string(text.begin(), text.end()), expected + " LP") << n;
    }
    pclose(f);
    EXPECT_EQ(ShopPriceText(0, 1200), u"1,200 캐쉬");
    EXPECT_EQ(ShopPriceText(2, 5), u"5 GP");
}
