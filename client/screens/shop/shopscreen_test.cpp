// The item shop screen on the sample layouts: the requests of its opening
// (87, 86 with the catalogue CRC, 89 {1}), the home page, the tabs with
// their grid, pager and best sellers, try-on, topics and search, a tile's
// purchase entrance and the answers that refill it.
#include "client/screens/shop/shopscreen.h"
#include "client/bridge/gamecontext.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/shop/shopentry.h"
#include "client/screens/shop/shopitemdlg.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/handlers/purchasemessages.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/itempools.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/player3d_test_support.h"
#include "client/ui/controls/prgctrl.h"
#include "client/net/packet.h"
#include "client/screens/shop/capsule.h"
#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/honorshop.h"
#include "client/screens/shop/myitems.h"
#include "client/ui/common/screens.h"
#include "client/screens/shop/shopsquad_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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
        // The pictures under their source names: the pack keeps an
        // "x.tga.bmp" source as the client's "x.tga" entry.
        if (shots)
            for (char const* folder : {"sample", "shop", "shop/new", "item"})
                AddSamplePictures(files, folder);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&sent);
        SetShopScreenSeam({[this] { return clock; }, [this](std::u16string const& t) { boxes.push_back(t); },
                           [] { return kNow; }, [this] { ++couponDialogs; }, [this] { ++couponRefreshes; }});
        RegisterDialogOpener("CShopItemDlg", [this](SDialogRequest const& r) { opened.push_back(r.values); });
        // The team screens' accessory rules, as a table: 410020 a hat
        // (kind 3), 410040 and 410050 gloves (paired kind 2), 310200 a
        // second hat.
        SShopTryOnRules rules;
        rules.accessory = [](std::uint32_t code, SShopAccessoryRule& out) {
            switch (code) {
            case 410020: out = {3, false, u"모자"}; return true;
            case 310200: out = {3, false, u"빨간 모자"}; return true;
            case 410040: out = {2, true, u"장갑"}; return true;
            case 410050: out = {2, true, u"왼 장갑"}; return true;
            default: return false;
            }
        };
        rules.look = [this](ShopTryOnCodes const& codes, std::uint32_t player, bool captain) {
            looks.push_back({codes, player, captain});
            S3DPlayerLook look;
            look.playerId = static_cast<std::int32_t>(player);
            return look;
        };
        SetShopTryOnRules(rules);
        squad = std::make_unique<CShopTestSquad>(
            std::vector<CShopTestSquad::SPlayer> {{1030, u"선수"}, {1031, u"주장"}, {1032, u"선수", 36}}, 1031);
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
        // Accessories the squad wears, not on the shop's lists.
        Add(41700, 410040, Day(2029, 1, 1), u'P', u'C', u"장갑", false);
        Add(41701, 410050, Day(2029, 1, 1), u'P', u'C', u"왼 장갑", false);
        Add(41600, 310200, Day(2029, 1, 1), u'P', u'C', u"빨간 모자", false);
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
        shop.m_recommendA.resize(1);
        shop.m_recommendA[0].AddTail({410000, 0});
    }
    void TearDown() override
    {
        features->RemoveKey(static_cast<eFeatures>(kShopCouponFeature));
        SetItemCatalogue(nullptr);
        SetDataServices(nullptr);
        SetShopTryOnRules({});
        squad.reset();
        delete CUserItemPool::Published();
        SetShopScreenSeam({});
        RegisterDialogOpener("CShopItemDlg", {});
        SetClientConnectionForTesting(nullptr);
        delete COBCashMgr::Published();
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // listed: also in category 2.
    void Add(std::int32_t key, std::int32_t code, SYSTEMTIME start, char16_t useClass, char16_t currency,
             char16_t const* name, bool listed = true)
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
        if (!listed)
            return;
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
    struct SLook {
        ShopTryOnCodes codes;
        std::uint32_t player;
        bool captain;
    };
    std::vector<SLook> looks;
    std::unique_ptr<CShopTestSquad> squad;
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
    EXPECT_EQ(couponRefreshes, 1) << "the opening's set-up alone";
    // Coupons held, one expiring soon: the other look, the count.
    COBCashMgr::GetInstance()->couponCount = 2;
    COBCashMgr::GetInstance()->fewestDaysLeft = 3;
    main->SelectTab(2);
    main->SelectTab(0);
    EXPECT_EQ(TextOf(At(main, {kShopCouponBar, kShopCouponText})), u"보유하신 쿠폰이 없습니다.")
        << "a tab change leaves the bar as the opening set it";
    // The next showing sets it up again.
    main->OnInitialUpdate();
    EXPECT_EQ(couponRefreshes, 2);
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
    // A walk names a tile by its code: the grid turns to the code's page.
    const std::uint32_t first = main->Grid()->Items()[0]->GetItemCode();
    EXPECT_TRUE(main->ShowGridItem(first));
    EXPECT_EQ(main->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_TRUE(main->ShowGridItem(410060));
    EXPECT_EQ(main->PagerText(), u"<font color='red'>2</font>/2");
    EXPECT_FALSE(main->ShowGridItem(999999));
    EXPECT_FALSE(main->ShowGridItem(0)) << "a padding row's code";
    EXPECT_EQ(main->PagerText(), u"<font color='red'>2</font>/2");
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

namespace {

class ShopPriceIcons : public PackRootSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = TestDialogFiles();
        files["xml/_shopprice.xml"] = ReadSampleLayout("_shopprice.xml");
        AddSamplePictures(files);
        AddSamplePictures(files, "shop");
        OpenPack(files);
    }
};

} // namespace

TEST_F(ShopPriceIcons, CashAndLPEachShowTheirOwnIconAtTheLinesSize)
{
    // The sample's price line had the large LP coin as its only look: cash
    // prices showed it over the tile, LP prices no icon at all.
    ZRef<PShopItemPrice> price = new PShopItemPrice();
    ASSERT_EQ(LoadLayout(price.get(), u"xml\\_shopprice.xml", pm->GetRoot(), 0, -1, 0), 1);
    auto* icon = dynamic_cast<CImgCtrl*>(price->GetChildByIndex(0));
    ASSERT_NE(icon, nullptr);
    const PANERECT line = price->GetRect();
    std::vector<std::u16string> looks;
    for (int kind : {0, 1}) {
        price->SetPrice(kind, 1200);
        EXPECT_TRUE(icon->IsVisible()) << kind;
        EXPECT_EQ(icon->TStateTrigger<int>::GetState(), kind);
        IMGSTATEDATA* look = icon->GetStateData<IMGSTATEDATA>(kind);
        ASSERT_NE(look, nullptr) << kind;
        looks.push_back(look->path);
        COBGraphCanvas* canvas = icon->GetLayer() ? icon->GetLayer()->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr) << kind;
        // An image takes its picture's size: the icon stays within the line.
        EXPECT_LE(canvas->GetHeight(), line.bottom - line.top) << kind;
        EXPECT_LE(canvas->GetWidth(), line.bottom - line.top) << kind;
    }
    EXPECT_NE(looks[0], looks[1]) << "cash and LP look alike";
    price->SetPrice(2, 5);
    EXPECT_FALSE(icon->IsVisible()) << "GP has no icon";
}

namespace {

// Each worn accessory adds `step` to attribute 3 (the first rating's group).
class AccessoryBonus : public IDataServices {
public:
    int step = 40;
    void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t,
                                const PlayerStatBlock& base) override
    {
        out = base;
        for (int i = 0; i < 14; ++i)
            if (accessories[i])
                out.attr[3] = static_cast<std::int16_t>(out.attr[3] + step);
    }
};

// A player item of the pool: worn by `wearer`.
OBDPItem Worn(std::uint32_t wearer, std::uint32_t code)
{
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(0, wearer);
    e.Set<std::uint32_t>(4, 700 + code % 100);
    e.Set<std::uint32_t>(8, code);
    const WORD expiry[8] = {2100, 1, 0, 1, 0, 0, 0, 0};
    std::memcpy(e.bytes + 28, expiry, 16);
    e.Set<std::int32_t>(60, 1);
    return OBDPItem(e);
}

OBDPItem Tried(std::uint32_t code)
{
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(8, code);
    return OBDPItem(e);
}

} // namespace

TEST_F(ShopScreen, ThePreviewListsTheSquadCaptainFirstAndStepsThroughIt)
{
    ob2test::PlayerViewSlots slots;
    s_device->graph->SetPlayerViewHost(&slots);
    struct Unhost {
        ~Unhost() { s_device->graph->SetPlayerViewHost(nullptr); }
    } unhost;
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(4);
    auto* preview = main->Child<PShopPlayer>(kShopPlayer);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->Players().size(), 3u);
    EXPECT_EQ(preview->Player(), 1031u);
    auto* combo = dynamic_cast<CComboCtrl*>(preview->GetChildByIndex(kPreviewCombo));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->Items().size(), 3u);
    EXPECT_EQ(combo->Items()[0].data, 1031);
    EXPECT_NE(combo->Items()[0].text.find(u"주장"), std::u16string::npos) << "position name and the player's name";
    EXPECT_EQ(combo->GetCurSel(), 0);
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.back().player, 1031u);
    EXPECT_TRUE(looks.back().captain);
    EXPECT_TRUE(preview->GetChildByIndex(kPreview3D)->IsVisible());
    EXPECT_FALSE(preview->GetChildByIndex(kPreviewNobody)->IsVisible());
    // The model layer holds one of the viewer's views.
    auto* model = dynamic_cast<C3DPlayerCtrl*>(preview->GetChildByIndex(kPreview3D));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->PlayerLayer(), nullptr) << "the preview's model layer";
    EXPECT_EQ(slots.InUse(), 1);
    // Previous wraps to the last; next wraps back; the combo follows.
    preview->OnChildBtnClicked(CPaneID::Make({kPreviewPrev}).get(), 0);
    EXPECT_EQ(preview->Player(), 1032u);
    EXPECT_EQ(slots.InUse(), 1) << "one view for the preview";
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_FALSE(looks.back().captain);
    // Position code 36: the locked mark.
    EXPECT_TRUE(At(preview, {kPreviewStats, kPreviewLockedImage})->IsVisible());
    preview->OnChildBtnClicked(CPaneID::Make({kPreviewNext}).get(), 0);
    EXPECT_EQ(preview->Player(), 1031u);
    EXPECT_FALSE(At(preview, {kPreviewStats, kPreviewLockedImage})->IsVisible());
    Grab("shop_preview.png");
    // The combo picks a player by its data.
    combo->SetCurSel(1, 0);
    preview->OnChildSelChanged(CPaneID::Make({kPreviewCombo}).get(), 0);
    EXPECT_EQ(preview->Player(), 1030u);
    EXPECT_EQ(preview->PlayerIndex(), 1);
    // A reset keeps the index.
    preview->Reset();
    EXPECT_EQ(preview->Player(), 1030u);
}

TEST_F(ShopScreen, ThePreviewWithoutASquadShowsThePictureAndNoPlayer)
{
    squad->Context()->m_squad.RemoveAll();
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(4);
    auto* preview = main->Child<PShopPlayer>(kShopPlayer);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Player(), 0u);
    EXPECT_FALSE(preview->GetChildByIndex(kPreview3D)->IsVisible());
    EXPECT_TRUE(preview->GetChildByIndex(kPreviewNobody)->IsVisible());
    EXPECT_FALSE(preview->GetChildByIndex(kPreviewLine)->IsVisible());
    EXPECT_TRUE(looks.empty()) << "no look is made without a player";
}

TEST_F(ShopScreen, WornAccessoriesTakeTheirPositionsAndTryOnsFollowTheRules)
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    // The captain wears one glove and a second glove of the paired kind:
    // the second takes the kind's next position.
    pool->wornItems.AddTail(Worn(1031, 410040));
    pool->wornItems.AddTail(Worn(1031, 410050));
    pool->wornItems.AddTail(Worn(1030, 310200));
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(4);
    auto* preview = main->Child<PShopPlayer>(kShopPlayer);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->Player(), 1031u);
    EXPECT_EQ(preview->Codes()[1], 410040u);
    EXPECT_EQ(preview->Codes()[2], 410050u);
    EXPECT_EQ(TextOf(At(preview, {kPreviewPositions, 1, 0})), u"장갑");
    // Trying the hat on puts it at position 2 (kind 3 - 1)... which the
    // second glove holds: the try-on replaces what is shown there.
    ASSERT_TRUE(preview->TryOn(Tried(410020)));
    EXPECT_EQ(preview->Codes()[2], 410020u);
    Grab("shop_tryon.png");
    EXPECT_EQ(looks.back().codes[2], 410020u);
    EXPECT_FALSE(preview->TryOn(Tried(410020))) << "already on: nothing changes, no box";
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(preview->TakeOff(Tried(410020)));
    EXPECT_EQ(preview->Codes()[2], 0u);
    // Player 1030 wears a hat: another hat cannot be previewed on him.
    preview->SelectPlayer(1);
    ASSERT_EQ(preview->Player(), 1030u);
    EXPECT_EQ(preview->Codes()[2], 310200u);
    EXPECT_FALSE(preview->TryOn(Tried(410020)));
    EXPECT_EQ(preview->Codes()[2], 310200u);
    // A worn item is never taken off by the preview.
    EXPECT_FALSE(preview->TakeOff(Worn(1030, 310200)));
    // A code without an accessory record is never tried on.
    EXPECT_FALSE(preview->TryOn(Tried(410010)));
}

TEST_F(ShopScreen, RatingBarsWidenToWhatTheAccessoriesAdd)
{
    AccessoryBonus bonus;
    SetDataServices(&bonus);
    CUserItemPool::GetInstance()->wornItems.AddTail(Worn(1031, 410040));
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(4);
    auto* preview = main->Child<PShopPlayer>(kShopPlayer);
    ASSERT_NE(preview, nullptr);
    auto bar = [&](int b) { return dynamic_cast<CPrgCtrl*>(At(preview, {kPreviewStats, kPreviewBars[b]})); };
    ASSERT_NE(bar(0), nullptr);
    // Every attribute 100: group sums 300, 600, 600, 400, 400; the glove
    // adds 40 to the first: 340 is above its range of 333.
    const SShopPreviewRatings r = ShopPreviewRatings(1031, preview->Codes());
    EXPECT_EQ(r.base[0], 300);
    EXPECT_EQ(r.withItems[0], 340);
    EXPECT_EQ(bar(0)->GetMax(), 340);
    EXPECT_EQ(bar(0)->GetPos(), 340);
    EXPECT_EQ(bar(0)->GetHighlight(), 40);
    for (int b = 1; b < 5; ++b) {
        EXPECT_EQ(bar(b)->GetMax(), kPreviewBarRanges[b]) << b;
        EXPECT_EQ(bar(b)->GetHighlight(), 0) << b;
    }
    EXPECT_EQ(kPreviewBarRanges[0], 3 * 111);
    EXPECT_EQ(kPreviewBarRanges[1], 6 * 111);
    EXPECT_EQ(kPreviewBarRanges[3], 4 * 111);
    // Player 1030 wears nothing: no raise.
    preview->SelectPlayer(1);
    EXPECT_EQ(bar(0)->GetHighlight(), 0);
    // A raise of 1 is drawn 3 wide.
    bonus.step = 1;
    preview->SelectPlayer(0);
    EXPECT_EQ(bar(0)->GetHighlight(), kPreviewMinRaise);
    EXPECT_EQ(kPreviewMinRaise, 3);
    // The honour shop's sums take a running training bonus (+3 to every
    // attribute) in both; the item shop's do not.
    auto* data = new COBPermanentData(); // the bonus names players the table knows
    data->m_players.GetOrAdd(1031);
    COfflineGameResultMgr* offline = COfflineGameResultMgr::GetInstance();
    offline->SetClockForTesting([] { return MakeSystemTime(2026, 12, 20, 12, 0, 0, 0); });
    ASSERT_TRUE(offline->AddStaticInfo(1, 3, 7, 1, u"bonus"));
    ASSERT_TRUE(offline->InitDynamicInfo(u"1|20261220|0|1031~"));
    const SShopPreviewRatings plain = ShopPreviewRatings(1031, preview->Codes());
    const SShopPreviewRatings trained = ShopPreviewRatings(1031, preview->Codes(), true);
    EXPECT_EQ(trained.base[0], plain.base[0] + 3 * 3);
    EXPECT_EQ(trained.withItems[0], plain.withItems[0] + 3 * 3);
    EXPECT_EQ(trained.base[1], plain.base[1] + 6 * 3);
    offline->Clear();
    offline->ClearStaticInfo();
    offline->SetClockForTesting(nullptr);
    delete data;
}

TEST_F(ShopScreen, ALevelLimitedTileScrollsItsLimitThroughTheNameLine)
{
    CTimerMan::GetInstance(); // the bar scrolls on a pane timer
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(2);
    auto* tile = dynamic_cast<PShopItemSlot*>(At(main, {kShopGrid, 3}));
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->ItemCode(), 410030u);
    OBDPItem row = *main->Grid()->Items()[3];
    auto* bar = dynamic_cast<CAnnouncementBar*>(tile->GetChildByIndex(kSlotName));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Notices().empty());
    EXPECT_EQ(bar->GetText(), u"빨간 모자");
    // The same row once its product is limited to levels 1-20.
    OBItemInfo* hat = shop.FindItemInfo(41003);
    ASSERT_NE(hat, nullptr);
    Put32(*hat, SProductFields::kLevelLowAt, 1);
    Put32(*hat, SProductFields::kLevelHighAt, 20);
    tile->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&row)));
    ASSERT_EQ(bar->Notices().size(), 1u);
    EXPECT_EQ(bar->Notices().front().passes, kShopNamePasses);
    EXPECT_EQ(bar->Notices().front().text,
              u"빨간 모자 -  <font color='red'>20 레벨 이하 감독님께만 구매기회가 있습니다.</font>");
    // Rebinding clears the bar.
    Put32(*hat, SProductFields::kLevelHighAt, 999);
    tile->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&row)));
    EXPECT_TRUE(bar->Notices().empty());
    EXPECT_EQ(bar->GetText(), u"빨간 모자");
}

// Buy and gift wait for the shop entry's guard; a guard that stops them
// opens nothing. The gift opens the gift dialog on the tile's item at
// once, not through the purchase entrance and its checks.
TEST_F(ShopScreen, ATilesBuyAndGiftWaitForTheEntryGuardAndTheGiftOpensItsDialog)
{
    int guardAnswer = 0;
    std::vector<int> guardKinds;
    std::vector<std::u16string> notices;
    SetShopEntryHooks({[&](int kind) {
                           guardKinds.push_back(kind);
                           return guardAnswer;
                       },
                       [&](std::u16string const& t) { notices.push_back(t); }});
    OBItemInfo* giftable = shop.FindItemInfo(41006);
    ASSERT_NE(giftable, nullptr);
    Put16(*giftable, 96, u'C');
    Put16(*giftable, 182, u'Y');
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(2);
    main->OnChildBtnClicked(CPaneID::Make({kShopPager, 1}).get(), 0);
    CPane* tile = At(main, {kShopGrid, 0});
    ASSERT_EQ(dynamic_cast<PShopItemSlot*>(tile)->ItemCode(), 410060u);
    ASSERT_TRUE(tile->GetChildByIndex(kSlotGift)->IsVisible());
    auto giftDialog = [&] { return CPaneMan::GetInstance()->GetRoot()->GetNthDescendant<CShopItemDlg>(0, true); };
    // A pending entry stops both.
    tile->OnChildBtnClicked(CPaneID::Make({kSlotBuy}).get(), 0);
    tile->OnChildBtnClicked(CPaneID::Make({kSlotGift}).get(), 0);
    EXPECT_EQ(guardKinds, (std::vector<int> {kShopEntryNoticeKind, kShopEntryNoticeKind}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(giftDialog(), nullptr);
    // Inside a World Cup lobby: the career-mode notice, and nothing opens.
    guardAnswer = 1;
    WorldCupModeFlags().inWorldCupMode = true;
    tile->OnChildBtnClicked(CPaneID::Make({kSlotBuy}).get(), 0);
    WorldCupModeFlags().inWorldCupMode = false;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], kShopCareerModeNotice);
    EXPECT_TRUE(opened.empty());
    // The view does not ask the guard.
    guardKinds.clear();
    tile->OnChildBtnClicked(CPaneID::Make({kSlotView}).get(), 0);
    EXPECT_TRUE(guardKinds.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0][1], 2);
    tile->OnChildBtnClicked(CPaneID::Make({kSlotBuy}).get(), 0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1][1], 1);
    tile->OnChildBtnClicked(CPaneID::Make({kSlotGift}).get(), 0);
    EXPECT_EQ(opened.size(), 2u) << "the gift does not go through the purchase entrance";
    CShopItemDlg* dialog = giftDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Mode(), 3);
    EXPECT_TRUE(boxes.empty());
    SetShopEntryHooks({});
}

TEST_F(ShopScreen, AReleasedTileIsEmpty)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(2);
    auto* tile = dynamic_cast<PShopItemSlot*>(At(main, {kShopGrid, 0}));
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->ItemCode(), 0u);
    ASSERT_TRUE(tile->GetChildByIndex(kSlotBuy)->IsVisible());
    tile->ReleaseResources();
    EXPECT_EQ(tile->ItemCode(), 0u);
    EXPECT_EQ(tile->Category(), 0);
    EXPECT_FALSE(tile->GetChildByIndex(kSlotBuy)->IsVisible());
    EXPECT_FALSE(tile->GetChildByIndex(kSlotPrice)->IsVisible());
    EXPECT_EQ(tile->GetChildByIndex(kSlotIcon)->GetLastImagePath(), u"shop\\_giftbox_noitem.tga");
    // A click on an empty tile opens nothing.
    tile->OnChildBtnClicked(CPaneID::Make({kSlotBuy}).get(), 0);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ShopScreen, TheWheelsPageTurnReachesThePager)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(2);
    // The grid turns its page on the wheel itself; the panel's wheel
    // handling that follows brings the pager up to date.
    main->Grid()->NextPage();
    SInputEvent wheel;
    wheel.type = IE_MOUSEWHEEL;
    wheel.wheelNotches = -1;
    main->OnMouseWheel(wheel);
    EXPECT_EQ(TextOf(At(main, {kShopPager, 2})), u"2/2") << "the text control keeps the shown text";
    EXPECT_TRUE(At(main, {kShopPager, 0})->IsEnabled());
    EXPECT_FALSE(At(main, {kShopPager, 1})->IsEnabled());
}

TEST_F(ShopScreen, ATeamChangeRebuildsTheLocalUserAndAUserRecordOrNoticeIsLeftToOthers)
{
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    CGameContext& gc = *CGameContext::GetInstance();
    gc.Reset();
    gc.RemoveAllUsers();
    gc.gameType = 0;
    gc.SetLocalUsn(7);
    CMyInfo::GetInstance()->m_name = ZXStringW(u"새이름");
    for (int type : {116, 117}) {
        gc.RemoveAllUsers();
        CSendPacket change(static_cast<std::uint16_t>(type));
        CInPacket in(change);
        in.ReadU16();
        EXPECT_EQ(main->OnPacket(type, in), 0) << type;
        ASSERT_NE(gc.FindMyUser(), nullptr) << type;
        EXPECT_EQ(ToU16String(gc.FindMyUser()->name), u"새이름") << type;
    }
    gc.RemoveAllUsers();
    gc.Reset();
    // A notice (92) and a short user record (41) travel on, the read
    // position left at the body for the panes after.
    for (int type : {92, 41}) {
        CSendPacket notice(static_cast<std::uint16_t>(type));
        notice.WriteString(ZXStringW(u"공지"));
        CInPacket in(notice);
        in.ReadU16();
        const std::uint32_t body = in.GetReadPos();
        EXPECT_EQ(main->OnPacket(type, in), 0) << type;
        EXPECT_EQ(in.GetReadPos(), body) << type;
    }
}

TEST_F(ShopScreen, TheExpandedTopicListScrollsRowByRowAndARowClickTakesTheRowShown)
{
    // Twenty topics: collapsed, five with the expand row; expanded, more
    // rows than the seventeen shown.
    shop.m_groupedCategories.RemoveAll();
    for (int k = 0; k < 20; ++k) {
        const std::uint32_t id = 70 + static_cast<std::uint32_t>(k);
        shop.m_categories.SetAt(id, OBItemCategoryInfo {id, ZXStringW(u"주제"), 11, 0, {}, {}});
        shop.m_groupedCategories.AddTail(static_cast<std::int32_t>(id));
    }
    CShopMain* main = Open();
    ASSERT_NE(main, nullptr);
    main->SelectTab(1);
    auto* topic = main->Child<PShopTopic>(kShopTopic);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->List()->ItemCount(), 9);
    EXPECT_FALSE(At(main, {kShopTopic, 1})->IsEnabled());
    EXPECT_FALSE(At(main, {kShopTopic, 3})->IsVisible());
    // The drawing stops at the scroll buttons' edges.
    EXPECT_EQ(topic->GetClip().top, At(main, {kShopTopic, 1})->GetRect().top);
    EXPECT_EQ(topic->GetClip().bottom, At(main, {kShopTopic, 2})->GetRect().bottom);
    // Row 5 is the blank row before "더 보기...": its click is not taken.
    EXPECT_EQ(main->OnChildBtnClicked(CPaneID::Make({kShopTopic, 0, 5, 0}).get(), 0), 0);
    EXPECT_EQ(main->OnChildBtnClicked(CPaneID::Make({kShopTopic, 0, 6, 0}).get(), 0), 1); // "더 보기..."
    EXPECT_TRUE(topic->Expanded());
    EXPECT_EQ(topic->List()->ItemCount(), 21);
    EXPECT_TRUE(At(main, {kShopTopic, 2})->IsEnabled());
    EXPECT_TRUE(At(main, {kShopTopic, 3})->IsVisible());
    // Down twice: the list's first row is the third topic, and the row
    // clicked is the one on show there.
    const auto down = CPaneID::Make({2});
    topic->OnChildBtnClicked(down.get(), 0);
    topic->OnChildBtnClicked(down.get(), 0);
    EXPECT_EQ(topic->List()->GetFirstIndex(), 2);
    main->OnChildBtnClicked(CPaneID::Make({kShopTopic, 0, 0, 0}).get(), 0);
    EXPECT_EQ(main->Grid()->ItemCount(), 0) << "topic 72 lists nothing";
    EXPECT_EQ(topic->List()->GetFirstIndex(), 2) << "a topic's click keeps the scroll";
    // The last row the list may start at leaves the seventeen rows full.
    for (int k = 0; k < 10; ++k)
        topic->OnChildBtnClicked(down.get(), 0);
    EXPECT_EQ(topic->List()->GetFirstIndex(), 4);
    // Opening the tab again starts at the top.
    main->SelectTab(2);
    main->SelectTab(1);
    EXPECT_EQ(topic->List()->GetFirstIndex(), 0);
}

// The item shop's screens name their places: an item usable only in the
// item shop ("S") is used on its two screens, the honour shop is "Q" and
// the capsule machine "X".
TEST(ShopScreens, TheirLocationCodes)
{
    RegisterShopScreens();
    RegisterHonorShopScreen();
    RegisterCapsuleScreens();
    ZRef<CPane> shop = new CShopPane(), mine = new CShopMyItemPane(), honour = new CHonorShopPane(),
                capsule = new CProbabilityCapsulePane();
    EXPECT_EQ(GetLocationCode(shop.get()), 'S');
    EXPECT_EQ(GetLocationCode(mine.get()), 'S');
    EXPECT_EQ(GetLocationCode(honour.get()), 'Q');
    EXPECT_EQ(GetLocationCode(capsule.get()), 'X');
    EXPECT_EQ(GetLocationName('S'), u"아이템샵");
    EXPECT_EQ(GetScreenKind(shop.get()), 13);
    EXPECT_EQ(GetScreenKind(mine.get()), 13);
    EXPECT_EQ(GetScreenKind(honour.get()), 27);
    EXPECT_EQ(GetScreenKind(capsule.get()), 28) << "the capsule machine is a kind of its own";
}
