// The my-items screen on the sample layouts: the pool's items of a tab in
// pages of ten after the pools' answer, the worn marks, the detail pane and
// its action, which opens the equip confirmation.
#include "client/screens/shop/myitems.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/bridge/gamecontext.h"
#include "client/screens/shop/shopentry.h"
#include "client/screens/shop/shopscreen.h"
#include "client/screens/shop/shopsquad_test_support.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"

#include "client/screens/shop/shoppanes_test_support.h"

#include "client/ui/common/screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Drives the my-items screen on sample layouts with a stub connection, so requests are recorded
// and the pools' answer is played in by hand. The fixture builds a two-player squad and a shop
// with one product, Own appends owned items to the pool, and OpenAndAnswer opens the screen and
// feeds it the answer that fills the grid. Items therefore have to be owned before OpenAndAnswer,
// or listed afterwards by RefreshMyItemScreen. Clicks are handed straight to the pane methods as
// child paths, and results are read from child panes, the recorded messages and the values that
// reach the replaced dialog openers. Hooks a test installs refer to its local variables, so the
// tests end by clearing them.
constexpr char kMyItemShots[] = "OB2_SHOP_SHOTS";

class MyItems : public TGrabSuite<kMyItemShots> {
protected:
    void SetUp() override
    {
        // The dialog files form the base; sample layouts whose names start with "_shop" are added
        // under "xml/" and replace an entry of the same name. The map has to be complete before
        // the region is built from it.
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_shop", 0) == 0)
                files["xml/" + name] = SampleLayoutWithTestImages(name.c_str());
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        SetClientConnectionForTesting(&sent);
        // The opener records the request's values instead of showing a dialog. It captures this,
        // so TearDown replaces it with an empty one before the fixture goes away.
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", [this](SDialogRequest const& r) { opened.push_back(r.values); });
        // The previewed player is the captain, 1030.
        squad = std::make_unique<CShopTestSquad>(
            std::vector<CShopTestSquad::SPlayer> {{1030, u"선수"}, {1031, u"선수"}}, 1030);
        // Product key 41600 and item code 310200 are different numbers: lookups by FindItemInfo
        // take the key, owned items carry the code, and the confirmation's values hold both.
        OBItemInfo p;
        p.key = 41600;
        p.itemCode = 310200;
        p.kind = u'C';
        p.name = ZXStringW(u"빨간 헤어");
        p.saleState = u'O';
        p.saleEnd = MakeSystemTime(2100, 1, 1, 0, 0, 0, 0);
        // The two-byte character is copied as raw bytes because the product's block is addressed
        // by byte offset.
        const char16_t wear = u'P';
        std::memcpy(p.block + 100, &wear, 2);
        shop.AddItemInfo(p);
        // The catalogue is a view into the fixture's shop member, so TearDown has to unset it
        // before that member is destroyed.
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
    }
    // Global hooks that point into the fixture are detached first. The pool, the user info and the
    // pane singletons are deleted while the region still exists, since the panes were created
    // within it; the region goes last.
    void TearDown() override
    {
        SetItemCatalogue(nullptr);
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", {});
        squad.reset();
        SetClientConnectionForTesting(nullptr);
        delete CUserItemPool::Published();
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // Adds one owned item of code 310200 at the end of the pool. Pool order is grid order, so the
    // first call fills slot 0. Wearer 0 means nobody wears it; the key tells apart entries that
    // share the code.
    void Own(std::uint32_t wearer, std::uint32_t key)
    {
        OBUserPlayerInventory e;
        e.Set<std::uint32_t>(0, wearer);
        e.Set<std::uint32_t>(4, key);
        e.Set<std::uint32_t>(8, 310200);
        // The eight words follow the SYSTEMTIME order of year, month, weekday, day and time, so
        // this is 1 January 2100. They take the 16 bytes from offset 28.
        const WORD expiry[8] = {2100, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(e.bytes + 28, expiry, 16);
        e.Set<std::int32_t>(60, 1);
        CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(e));
    }
    // Opens the screen, checks that the preview is hidden until the answer, then delivers the
    // answer. Returns null when the panel is missing, which is why callers assert on it first. The
    // local reference ends with this method; the raw pointer stays usable because the pane is the
    // main screen by then.
    CShopMyItemMain* OpenAndAnswer()
    {
        ZRef<CShopMyItemPane> pane = new CShopMyItemPane();
        EXPECT_TRUE(pane->Create(1));
        CShopMyItemMain* main = pane->Main();
        if (!main)
            return nullptr;
        EXPECT_FALSE(main->GetChildByIndex(kMyItemPlayer)->IsVisible()) << "the preview waits for the pools";
        // The answer below leaves the previewed player alone, so this Reset is what puts the
        // captain, 1030, in the preview. The tests rely on that id in the confirmation's values.
        dynamic_cast<PShopPlayer*>(main->GetChildByIndex(kMyItemPlayer))->Reset();
        // The words again follow the SYSTEMTIME order: 15 June 2030, 12:00, which lies before the
        // 2100 expiry of the items from Own.
        CSendPacket pools(89);
        for (WORD w : {2030, 6, 0, 15, 12, 0, 0, 0})
            pools.WriteU16(w);
        pools.WriteU8(3); // a gift-list update keeps the preview's player
        CInPacket in(pools);
        // Takes the packet type off the front, because OnPacket gets the type as an argument and
        // expects the reader to stand at the body.
        in.ReadU16();
        main->OnPacket(89, in);
        return main;
    }
    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<CShopTestSquad> squad;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    CSentRecorder sent;
    std::vector<std::vector<std::int64_t>> opened;
};

} // namespace

TEST_F(MyItems, AWearerOutsideTheSquadGetsNoMark)
{
    // Player 4444 is not in the squad of 1030 and 1031, so slot 0 must stay unmarked although the
    // item has a wearer. Slot 1 is the counterpart with a squad wearer.
    Own(4444, 501);
    Own(1030, 502);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(ShopChildAt(main, {kMyItemGrid, 0, kMySlotState})->IsVisible()) << "not the user's player";
    EXPECT_TRUE(ShopChildAt(main, {kMyItemGrid, 1, kMySlotState})->IsVisible());
    // Without a squad nobody belongs to it.
    squad.reset();
    // UpdatePager works out the worn marks again without refilling the grid, so the change in the
    // squad shows in the same rows.
    main->UpdatePager();
    EXPECT_FALSE(ShopChildAt(main, {kMyItemGrid, 1, kMySlotState})->IsVisible());
}

TEST_F(MyItems, ElevenItemsMakeTwoPagesWithTheirWornMarks)
{
    // Eleven items: keys 501 and 502 are worn by 1030 and 1031, and keys 503 to 511 by nobody.
    // Padded to whole pages of ten they make 20 rows.
    Own(1030, 501);
    Own(1031, 502);
    for (std::uint32_t k = 0; k < 9; ++k)
        Own(0, 503 + k);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(sent.sent.empty());
    // Opening the screen asks for the pools with message 89 and a one-byte body. The use of an
    // item is also message 89 but has a longer body, which a later test uses to tell them apart.
    EXPECT_EQ(sent.sent.back().id, 89);
    EXPECT_EQ(sent.sent.back().fields, (std::vector<std::uint8_t> {1}));
    EXPECT_TRUE(main->GetChildByIndex(kMyItemPlayer)->IsVisible());
    EXPECT_EQ(main->Grid()->ItemCount(), 20);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_TRUE(ShopChildAt(main, {kMyItemGrid, 0, kMySlotState})->IsVisible());
    // State 0 marks an item on the previewed player and state 1 one on another squad player, so
    // keys 501 and 502 differ although both are worn.
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(ShopChildAt(main, {kMyItemGrid, 0, kMySlotState}))->GetState(), 0);
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(ShopChildAt(main, {kMyItemGrid, 1, kMySlotState}))->GetState(), 1);
    EXPECT_FALSE(ShopChildAt(main, {kMyItemGrid, 2, kMySlotState})->IsVisible());
    // The first row is shown: worn, so its action takes it off.
    EXPECT_EQ(ShopTextOf(ShopChildAt(main, {kMyItemSelect, kMySelName})), u"빨간 헤어");
    EXPECT_EQ(ShopTextOf(ShopChildAt(main, {kMyItemSelect, kMySelAction})), u"해제");
    // The click goes straight to the detail pane, so the path starts at that pane's own child and
    // leaves out kMyItemSelect.
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    // The values are the player, the entry key, the item code, the product key and the action. The
    // action is 6 for taking off and 5 for putting on.
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {1030, 501, 310200, 41600, 6}));
    // An item nobody wears goes on the previewed player.
    main->OnChildBtnClicked(CPaneID::Make({kMyItemGrid, 2, kMySlotButton}).get(), 0);
    EXPECT_EQ(ShopTextOf(ShopChildAt(main, {kMyItemSelect, kMySelAction})), u"장착");
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 2u);
    // Key 503 has no wearer, so the player in the first value comes from the preview.
    EXPECT_EQ(opened[1], (std::vector<std::int64_t> {1030, 503, 310200, 41600, 5}));
    // The second page: one item, nine empty slots.
    main->OnChildBtnClicked(CPaneID::Make({kMyItemPager, 1}).get(), 0);
    EXPECT_EQ(main->PagerText(), u"<font color='red'>2</font>/2");
    // Slot numbers count within the page: slot 0 now holds the eleventh item, key 511, and slot 1
    // is the first padding row, whose button is disabled.
    EXPECT_TRUE(ShopChildAt(main, {kMyItemGrid, 0, kMySlotButton})->IsEnabled());
    EXPECT_FALSE(ShopChildAt(main, {kMyItemGrid, 1, kMySlotButton})->IsEnabled());
    // The grid turns back on the wheel itself; the panel's wheel handling
    // brings the pager and the marks of the page up to date.
    main->Grid()->PrevPage();
    // The wheel event is given to the panel, not the grid, because the panel's handler is the one
    // that updates the pager and marks.
    SInputEvent wheel;
    wheel.type = IE_MOUSEWHEEL;
    wheel.wheelNotches = 1;
    main->OnMouseWheel(wheel);
    // The text read from the control has no markup, while PagerText returns the string with its
    // font tag; hence "1/2" here and the tagged form above.
    EXPECT_EQ(ShopTextOf(ShopChildAt(main, {kMyItemPager, 2})), u"1/2");
    EXPECT_EQ(dynamic_cast<CImgCtrl*>(ShopChildAt(main, {kMyItemGrid, 1, kMySlotState}))->GetState(), 1);
    EXPECT_TRUE(ShopChildAt(main, {kMyItemGrid, 1, kMySlotState})->IsVisible());
}

TEST_F(MyItems, AnItemWithoutAProductIsLeftOut)
{
    Own(0, 600);
    OBUserPlayerInventory e;
    // No product has code 999999, so MyItemRows drops the item. The remaining one is padded to ten
    // rows, which is a single page, and a single page has an empty pager text.
    e.Set<std::uint32_t>(8, 999999);
    CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(e));
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Grid()->ItemCount(), 10);
    EXPECT_EQ(main->PagerText(), u"");
    EXPECT_FALSE(ShopChildAt(main, {kMyItemGrid, 1, kMySlotButton})->IsEnabled());
}

TEST_F(MyItems, AnEquipTheRulesRefuseOpensNoConfirmation)
{
    std::vector<std::u16string> boxes;
    // The second entry of the seam receives the box texts; the others stay empty.
    SetShopScreenSeam({{}, [&boxes](std::u16string const& t) { boxes.push_back(t); }, {}, {}, {}});
    std::vector<std::vector<std::uint32_t>> asked;
    SShopTryOnRules rules;
    // The hook returns the reason for refusing, or an empty string to allow. A reason goes into a
    // box and no confirmation opens. It is asked with the item code, the entry key and the
    // previewed player, in that order.
    rules.equipRefusal = [&asked](std::uint32_t code, std::uint32_t key, std::uint32_t player) {
        asked.push_back({code, key, player});
        return std::u16string(u"총 <font color='red'>12</font>개까지 장착 가능 합니다.");
    };
    SetShopTryOnRules(rules);
    Own(0, 503);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<std::uint32_t> {310200, 503, 1030}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"12"), std::u16string::npos);
    // AFC champions-league players wear nothing: refused before the rules.
    CGameContext::GetInstance()->gameType = 2;
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    CGameContext::GetInstance()->gameType = 0;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(u"AFC 챔피언스 리그"), std::u16string::npos);
    EXPECT_EQ(asked.size(), 1u);
    // Allowed by the rules: the confirmation opens.
    rules.equipRefusal = [](std::uint32_t, std::uint32_t, std::uint32_t) { return std::u16string(); };
    SetShopTryOnRules(rules);
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {1030, 503, 310200, 41600, 5}));
    // No squad player to put it on.
    squad->Context()->m_squad.RemoveAll();
    dynamic_cast<PShopPlayer*>(main->GetChildByIndex(kMyItemPlayer))->Reset();
    ShopChildAt(main, {kMyItemSelect})->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2], u"선택된 선수가 없습니다. 선수를 선택 하여 주십시요.");
    SetShopTryOnRules({});
    // The box callback refers to the local vector, so it must be gone before the test returns.
    SetShopScreenSeam({});
}

// Buying again waits for the shop entry's guard, then opens the purchase
// entrance in buy mode without a category.
TEST_F(MyItems, BuyAgainWaitsForTheEntryGuard)
{
    std::vector<std::vector<std::int64_t>> bought;
    RegisterDialogOpener("CShopItemDlg", [&bought](SDialogRequest const& r) { bought.push_back(r.values); });
    int guard = 0;
    // The hook reads guard through a reference, so setting the local to 1 below changes its answer
    // without installing it again: 0 stops the purchase, 1 lets it through.
    SetShopEntryHooks({[&guard](int) { return guard; }, {}});
    // A product with a label: the purchase entrance lists it.
    OBItemInfo* product = shop.FindItemInfo(41600);
    ASSERT_NE(product, nullptr);
    // Copies the two characters of the label, four bytes, without the terminator. The product is
    // edited in place before the screen opens.
    std::memcpy(product->block + SProductFields::kLabelAt, u"B1", 4);
    Own(0, 503);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    CPane* select = ShopChildAt(main, {kMyItemSelect});
    ASSERT_TRUE(select->GetChildByIndex(kMySelBuyAgain)->IsVisible());
    select->OnChildBtnClicked(CPaneID::Make({kMySelBuyAgain}).get(), 0);
    EXPECT_TRUE(bought.empty()) << "a pending entry stops it";
    guard = 1;
    select->OnChildBtnClicked(CPaneID::Make({kMySelBuyAgain}).get(), 0);
    ASSERT_EQ(bought.size(), 1u);
    // Compares the first three values: the item code, then buy mode 1, then 0 for no category.
    // Whatever follows them is left unchecked.
    EXPECT_EQ(std::vector<std::int64_t>(bought[0].begin(), bought[0].begin() + 3),
              (std::vector<std::int64_t> {310200, 1, 0}));
    SetShopEntryHooks({});
    RegisterDialogOpener("CShopItemDlg", {});
}

TEST_F(MyItems, ARewardOutsideThePoolAnswersListsTheOwnedItemsAgain)
{
    Own(0, 501);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    // RefreshMyItemScreen finds the panel through the main screen, so the test first makes sure
    // that this pane is the one it will reach.
    ASSERT_EQ(GetMainScreen(), main->GetParent()) << "the my-items screen is the main screen";
    EXPECT_EQ(main->Grid()->Items()[1]->kind, -1) << "one item, then padding";
    // The new item is in the pool but not in the grid until the refresh rebuilds the rows; then it
    // takes the place of the first padding row, whose kind was -1.
    Own(0, 502);
    RefreshMyItemScreen();
    EXPECT_EQ(main->Grid()->Items()[1]->GetItemCode(), 310200u);
}

// The detail of a worn item names its wearer of the squad; an item whose
// wearer is not of the squad counts as not worn: its action puts it on the
// previewed player.
TEST_F(MyItems, TheDetailNamesTheSquadWearerAndAnOutsidersItemIsPutOn)
{
    Own(1030, 501);
    Own(4444, 502);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    CPane* select = ShopChildAt(main, {kMyItemSelect});
    const std::u16string info = ShopTextOf(select->GetChildByIndex(kMySelInfo));
    // rfind from position 0 is a prefix test, so the number of uses that follows is not compared.
    EXPECT_EQ(info.rfind(u"장착선수 : 선수\n남은 사용 횟수 : ", 0), 0u) << platform::Utf16ToUtf8(info);
    EXPECT_EQ(ShopTextOf(select->GetChildByIndex(kMySelAction)), u"해제");
    main->OnChildBtnClicked(CPaneID::Make({kMyItemGrid, 1, kMySlotButton}).get(), 0);
    EXPECT_EQ(ShopTextOf(select->GetChildByIndex(kMySelAction)), u"장착");
    // The information begins with a line break: the wearer's line is kept but empty, so the uses
    // stay on the second line.
    EXPECT_EQ(ShopTextOf(select->GetChildByIndex(kMySelInfo)).rfind(u"\n남은 사용 횟수", 0), 0u) << "no wearer line";
    select->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    // The item's own wearer, 4444, does not appear. The previewed player 1030 is sent with action
    // 5, as for an item nobody wears.
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {1030, 502, 310200, 41600, 5}));
}

// A buy-level range names the levels before the name, and its tooltip
// tells who may buy; a GP product's item leaves the detail as it was.
TEST_F(MyItems, ABuyLevelRangeLeadsTheNameAndAGpItemLeavesTheDetail)
{
    OBItemInfo* product = shop.FindItemInfo(41600);
    ASSERT_NE(product, nullptr);
    const std::uint32_t levels[] = {10, 50};
    // The lowest and highest buying level are two 32-bit numbers side by side, eight bytes from
    // offset 190. With 10 and 50 the name gets the prefix "Lv. 10-50 ".
    std::memcpy(product->block + 190, levels, 8);
    OBItemInfo gp;
    gp.key = 41700;
    gp.itemCode = 470300;
    // Kind G is the GP product: SetItem leaves the pane alone for it, so the name and the action
    // of the item chosen before must still stand.
    gp.kind = u'G';
    gp.name = ZXStringW(u"경험치 카드");
    shop.AddItemInfo(gp);
    Own(0, 501);
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    auto* select = dynamic_cast<PShopMyItemItemSelect*>(ShopChildAt(main, {kMyItemSelect}));
    ASSERT_NE(select, nullptr);
    CPane* name = select->GetChildByIndex(kMySelName);
    EXPECT_EQ(ShopTextOf(name), u"Lv. 10-50 빨간 헤어");
    EXPECT_EQ(name->GetTooltipText(), u"빨간 헤어 - 10 - 50 레벨의 감독만 구매가 가능합니다.");
    OBUserInventory e;
    // This record type holds the item code at offset 4, whereas the player-bound record in Own
    // holds it at offset 8.
    e.Set<std::uint32_t>(4, 470300);
    select->SetItem(OBDPItem(e));
    EXPECT_EQ(ShopTextOf(name), u"Lv. 10-50 빨간 헤어");
    EXPECT_TRUE(select->GetChildByIndex(kMySelAction)->IsVisible());
}

// Using an item from here: where it is used when not on the shop screens,
// the question by its places, the items only checked for being held, and
// the use (89) once allowed.
TEST_F(MyItems, UsingAnItemChecksItsPlacesAndAsksFirst)
{
    // One row per way through the action: the places and description decide whether a box or a
    // question comes, answer is the reply to the question, and used tells whether a use must be
    // sent.
    struct SCase {
        const char* name;
        std::uint32_t code;
        const char16_t* places;
        const char16_t* description;
        bool answer;
        std::u16string box, question, notice;
        bool used;
    } const cases[] = {
        {"not on the shop screens", 850101, u"T", u"설명", true, u"에서 사용하실 수 있습니다.", u"", u"", false},
        {"several places, cancelled", 850102, u"ST", u"설명", false, u"",
         u"<font color='blue'>물약</font> 아이템을\n사용하시겠습니까?", u"", false},
        {"several places, confirmed", 850103, u"ST", u"설명", true, u"",
         u"<font color='blue'>물약</font> 아이템을\n사용하시겠습니까?", u"", true},
        {"the shop alone: its own text", 850104, u"S", u"설명", true, u"", u"설명", u"", true},
        {"no description: no question", 850105, u"S", u"", false, u"", u"", u"", true},
        {"held only, none usable", 330, u"S", u"", true, u"", u"", u"사용기간이 종료된 아이템입니다.", false},
    };
    // Nothing is owned here. The items are handed to the detail pane directly, so the grid plays
    // no part.
    CShopMyItemMain* main = OpenAndAnswer();
    ASSERT_NE(main, nullptr);
    auto* select = dynamic_cast<PShopMyItemItemSelect*>(ShopChildAt(main, {kMyItemSelect}));
    ASSERT_NE(select, nullptr);
    std::vector<std::u16string> boxes, questions, notices;
    bool answer = false;
    SetShopScreenSeam({{}, [&boxes](std::u16string const& t) { boxes.push_back(t); }, {}, {}, {}});
    // The first callback is the yes-or-no question and the second the notice. The reply is read
    // from the local answer at the time of the question, so the loop can change it for each case.
    SetShopQuestions(
        [&](std::u16string const& t) {
            questions.push_back(t);
            return answer;
        },
        [&notices](std::u16string const& t) { notices.push_back(t); });
    std::int32_t key = 42000;
    for (SCase const& c : cases) {
        OBItemInfo p;
        // The key rises before use, giving 42001 to 42006, so every case has a product of its own
        // beside the fixture's 41600.
        p.key = ++key;
        p.itemCode = static_cast<std::int32_t>(c.code);
        p.kind = u'L';
        p.name = ZXStringW(u"물약");
        p.placeOfUse = ZXStringW(c.places);
        p.texts[1] = ZXStringW(c.description);
        shop.AddItemInfo(p);
        OBUserInventory e;
        e.Set<std::uint32_t>(4, c.code);
        select->SetItem(OBDPItem(e));
        // The records are emptied after SetItem, so what is checked below was caused by the click
        // alone.
        boxes.clear();
        questions.clear();
        notices.clear();
        sent.sent.clear();
        answer = c.answer;
        select->OnChildBtnClicked(CPaneID::Make({kMySelAction}).get(), 0);
        // Compares the end of the box text with the expected ending, since the names of the places
        // come before it. The min keeps the start position from going below zero when the text is
        // shorter than the ending.
        EXPECT_EQ(boxes.empty() ? u"" : boxes[0].substr(boxes[0].size() - std::min(boxes[0].size(), c.box.size())), c.box)
            << c.name;
        EXPECT_EQ(questions.empty() ? u"" : questions[0], c.question) << c.name;
        EXPECT_EQ(notices.empty() ? u"" : notices[0], c.notice) << c.name;
        bool used = false;
        for (auto const& m : sent.sent)
            used = used || (m.id == 89 && m.fields.size() > 1);
        EXPECT_EQ(used, c.used) << c.name;
    }
    SetShopQuestions({}, {});
    SetShopScreenSeam({});
}
