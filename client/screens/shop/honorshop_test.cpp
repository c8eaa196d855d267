// The honour shop on the sample layouts: its opening requests, the welcome
// panel's balance, the catalogue's GP products in pages of cells with their
// search, the owned GP items with their actions, the bar's action button
// switching the panels, and the new-nickname item's input.
#include "client/screens/shop/honorshop.h"
#include "client/bridge/gamecontext.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/handlers/purchasemessages.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/packet.h"
#include "client/screens/shop/shopscreen.h"
#include "client/screens/shop/shopsquad_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/text/text_test_support.h"
#include "platform/testing/capture.h"

#include "client/screens/shop/shoppanes_test_support.h"

#include "client/ui/controls/comboctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// A named array with static storage, because a string literal cannot be a template argument. The
// same name serves the TGrabSuite base and the getenv call in SetUp.
constexpr char kHonorShots[] = "OB2_SHOP_SHOTS";

// Writes one 16-bit unit at byte offset `at` of the raw product block. It goes through memcpy
// since the offset need not suit a char16_t's alignment. The offset is not checked, so the caller
// keeps at + 2 within the block.
void Put16(OBItemInfo& p, int at, char16_t v) { std::memcpy(p.block + at, &v, 2); }

// Each test adds its products and owned items first and then calls Open, which builds the product
// lists before it creates the pane. AnswerPools comes after Open, because it hands its packet to
// the pane that Open made. The callbacks installed in SetUp capture this fixture and write to its
// vectors, so TearDown has to unhook them before the members go.
class HonorShop : public TGrabSuite<kHonorShots> {
protected:
    void SetUp() override
    {
        // With OB2_SHOP_SHOTS the layouts keep the sample pictures, so the
        // grabs show the screen as the program draws it.
        const bool shots = std::getenv(kHonorShots) != nullptr;
        // The shared dialog files are the base. The loop adds the sample layouts whose names begin
        // with _shop or _honor; rfind with position 0 looks at the start of the name alone, so it
        // is a prefix test.
        std::map<std::string, std::string> files = TestDialogFiles();
        for (auto const& e : std::filesystem::directory_iterator(TestSourceDir() / "data/sample/xml")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("_shop", 0) == 0 || name.rfind("_honor", 0) == 0)
                files["xml/" + name] = shots ? ReadSampleLayout(name.c_str()) : SampleLayoutWithTestImages(name.c_str());
        }
        if (shots)
            for (char const* folder : {"sample", "shop", "shop/new", "item"})
                AddSamplePictures(files, folder);
        // The region is made before the root pane and released last in TearDown, so the panes have
        // their files and texts for their whole life.
        region = std::make_unique<TextTestRegion>("korea", files);
        // A fatal failure here leaves SetUp at once. GoogleTest then skips the test body but still
        // runs TearDown, which therefore has to cope with members that were not set yet.
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        SetClientConnectionForTesting(&sent);
        // The two openers record the request's values instead of building a dialog. Accessory
        // confirmations land in `opened` and purchases in `bought`, so a test can tell which
        // dialog was asked for and with what.
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", [this](SDialogRequest const& r) { opened.push_back(r.values); });
        RegisterDialogOpener("CShopItemDlg", [this](SDialogRequest const& r) { bought.push_back(r.values); });
        // The seam is filled by position: the plain box, then the yes/no box, then an empty entry.
        // Both boxes append to `boxes`, so a test sees their texts in one sequence. The yes/no box
        // reads confirmAnswer when it is called, so a test may change the answer after SetUp.
        SetHonorShopSeam({[this](std::u16string const& t) { boxes.push_back(t); },
                          [this](std::u16string const& t) {
                              boxes.push_back(t);
                              return confirmAnswer;
                          },
                          {}});
        // Both players bear the same name, so a name shown on screen cannot tell them apart;
        // checks on who wears an item compare the number. 1030 is the player on whom the equip
        // tests expect a free item to go.
        squad = std::make_unique<CShopTestSquad>(
            std::vector<CShopTestSquad::SPlayer> {{1030, u"선수"}, {1031, u"선수"}}, 1030);
        CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
        // Seven digits give the balance text two group separators: 1,234,567.
        CMyInfo::GetInstance()->m_user->honourPoints = 1234567;
        // The setter takes a non-const pointer while the view is const, hence the cast. The
        // catalogue belongs to the fixture's shop member, so TearDown sets the pointer back to
        // null before the shop is destroyed.
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
    }
    void TearDown() override
    {
        // The callbacks go first: the seam and both openers hold lambdas with a pointer to this
        // fixture, and they live in state that outlasts it.
        SetHonorShopSeam({});
        SetItemCatalogue(nullptr);
        RegisterDialogOpener("CItemAccessoryUseConfirmDialog", {});
        RegisterDialogOpener("CShopItemDlg", {});
        squad.reset();
        SetClientConnectionForTesting(nullptr);
        // Own appends to a pool reached through GetInstance, which does not end with the fixture.
        // Without this delete the next test would find this test's items among its own.
        delete CUserItemPool::Published();
        delete CMyInfo::Published();
        DeletePaneSingletons();
        region.reset();
    }
    // A product on sale with a label, so the catalogue's order lists it.
    void AddProduct(std::int32_t key, std::int32_t code, char16_t currency, char16_t wear = 0,
                    std::u16string const& category = u"", std::u16string const& places = u"",
                    std::u16string const& summary = u"")
    {
        // Key, code and currency are stored twice, in the record's fields and in its raw block
        // (key at 0, code at 4). Change both together, or code that reads one copy will disagree
        // with code that reads the other.
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        p.kind = currency;
        // The product's name is its code in decimal, so code 741000 is shown as "741000" and tests
        // can recognise a product by the text of its cell. Digits are ASCII, so widening them one
        // by one is enough.
        std::u16string name;
        for (char c : std::to_string(code))
            name += static_cast<char16_t>(c);
        p.name = ZXStringW(name.c_str());
        // Slot 0 of the texts takes the name, slot 1 the summary and slot 8 the category. The
        // tooltip and use-question tests depend on the summary, the category test on slot 8.
        p.texts[0] = p.name;
        p.texts[8] = ZXStringW(category.c_str());
        p.texts[1] = ZXStringW(summary.c_str());
        p.placeOfUse = ZXStringW(places.c_str());
        p.saleState = u'O';
        // The sale runs from 2001 to 2100, so a check against the present date finds the product
        // on sale.
        p.saleStart = MakeSystemTime(2001, 1, 1, 0, 0, 0, 0);
        p.saleEnd = MakeSystemTime(2100, 1, 1, 0, 0, 0, 0);
        std::memcpy(p.block, &key, 4);
        std::memcpy(p.block + 4, &code, 4);
        Put16(p, SProductFields::kCurrencyAt, currency);
        // Any product added here gets a label, for the catalogue's order leaves out one without
        // it.
        Put16(p, SProductFields::kLabelAt, u'L');
        if (wear)
            Put16(p, 100, wear);
        shop.AddItemInfo(p);
    }
    // Adds an owned inventory record to the shared pool: the wearer at byte 0, the item's own key
    // at 4 and the product code at 8. A wearer of 0 means that nobody wears it. Two calls with one
    // code and different keys make two separate items of the same product.
    void Own(std::uint32_t wearer, std::uint32_t key, std::uint32_t code)
    {
        OBUserPlayerInventory e;
        e.Set<std::uint32_t>(0, wearer);
        e.Set<std::uint32_t>(4, key);
        e.Set<std::uint32_t>(8, code);
        // The words follow the SYSTEMTIME order of year, month, day of week, day, so this is 1
        // January 2100. The eight words fill the 16 bytes copied to offset 28.
        const WORD expiry[8] = {2100, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(e.bytes + 28, expiry, 16);
        e.Set<std::int32_t>(60, 1);
        CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(e));
    }
    CHonorShopPane* Open()
    {
        // The lists have to be built before the pane exists, so products added after Open are
        // missing from its catalogue until they are built again.
        shop.BuildProductLists();
        pane = new CHonorShopPane();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method
        // returns a pointer.
        EXPECT_TRUE(pane->Create(1));
        // The catalogue's answer rebuilds the catalogue page.
        CSendPacket reply(85);
        CInPacket in(reply);
        // A packet begins with its 16-bit id. Reading it here leaves the position at the body,
        // which is where OnPacket expects to start, since it gets the id as a separate argument.
        in.ReadU16();
        pane->GetChildByIndex(kHonorCatalogue)->GetChildByIndex(kHonorPanelPage)->OnPacket(85, in);
        return pane.get();
    }
    // Plays the server's pools answer to the owned page and then makes sure that the owned panel
    // is in front. The cells of OwnedPage are ready to be checked and clicked after this call.
    void AnswerPools()
    {
        CSendPacket pools(89);
        // Eight words in the same shape as the expiry in Own. The year 2030 lies before the 2100
        // written there, so the owned items have not run out.
        for (WORD w : {2030, 6, 0, 15, 12, 0, 0, 0})
            pools.WriteU16(w);
        pools.WriteU8(1);
        CInPacket in(pools);
        in.ReadU16();
        // The packet goes straight to the owned page, not through the connection, so the test
        // decides the moment at which the answer arrives.
        pane->GetChildByIndex(kHonorOwned)->GetChildByIndex(kHonorPanelPage)->OnPacket(89, in);
        if (!pane->ShowsOwnedItems())
            pane->OnAppEvent2050(0);
    }
    PHonorStockKind<false>* CataloguePage() { return pane->CataloguePanel()->Page(); }
    PHonorStockKind<true>* OwnedPage() { return pane->OwnedPanel()->Page(); }
    // Fetches the cell from the page's list at the time of the call, by its row on the page and
    // not by the product's place in the catalogue. On page two, row 1 is the seventh product.
    CPane* CatalogueCell(int row) { return ShopChildAt(CataloguePage(), {kHonorPageList, row}); }
    CPane* OwnedCell(int row) { return ShopChildAt(OwnedPage(), {kHonorPageList, row}); }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<CShopTestSquad> squad;
    // The path leads nowhere, so the shop holds just the products that a test adds.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    CSentRecorder sent;
    ZRef<CHonorShopPane> pane;
    std::vector<std::vector<std::int64_t>> opened, bought;
    std::vector<std::u16string> boxes;
    bool confirmAnswer = true;
};

} // namespace

TEST_F(HonorShop, OpeningAsksForTheCatalogueAndPoolsAndShowsTheBalance)
{
    // Counts the calls that ask the main bar to refresh its items. It is a local object, so the
    // services pointer is set back to null straight after Open, before the object's life ends.
    struct SBar : IScreenServices {
        int refreshOn = 0;
        void SetMainBarItemRefresh() override { ++refreshOn; }
    } bar;
    SetScreenServices(&bar);
    CHonorShopPane* opened = Open();
    SetScreenServices(nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(bar.refreshOn, 1) << "the bar's list follows the pools' answers again";
    std::vector<std::uint16_t> ids;
    for (auto const& m : sent.sent)
        ids.push_back(m.id);
    ASSERT_GE(ids.size(), 3u);
    // The first three messages are fixed in kind and order; whatever follows them is left open.
    // The checks below rely on this order when they take index 1 for message 86 and index 2 for
    // 89.
    EXPECT_EQ(std::vector<std::uint16_t>(ids.begin(), ids.begin() + 3), (std::vector<std::uint16_t> {87, 86, 89}));
    // Message 86 carries a zero byte and then the catalogue's checksum, lowest byte first. A
    // checksum of 0x11223344 would give 00 44 33 22 11.
    const std::uint32_t crc = shop.GetCatalogueCrc();
    EXPECT_EQ(sent.sent[1].fields, (std::vector<std::uint8_t> {0, std::uint8_t(crc), std::uint8_t(crc >> 8),
                                                                std::uint8_t(crc >> 16), std::uint8_t(crc >> 24)}));
    EXPECT_EQ(sent.sent[2].fields, (std::vector<std::uint8_t> {1}));
    EXPECT_EQ(ShopTextOf(ShopChildAt(pane.get(), {kHonorWelcome, 4})), u"현재\t1,234,567 명예포인트(GP) 보유");
    // The formatter's own result still has its colour markup, while the text read from the control
    // above is without it. Both forms are checked, so a change in the markup shows up here and not
    // there.
    EXPECT_EQ(HonorBalanceText(1234567), u"현재\t<font color='red'>1,234,567</font> 명예포인트(GP) 보유");
    EXPECT_NE(ShopTextOf(ShopChildAt(pane.get(), {kHonorWelcome, 1})).find(u"명예의 전당"), std::u16string::npos);
    EXPECT_TRUE(pane->GetChildByIndex(kHonorCatalogue)->IsVisible());
    EXPECT_FALSE(pane->GetChildByIndex(kHonorOwned)->IsVisible());
    // Only the catalogue's page has a search.
    EXPECT_FALSE(ShopChildAt(OwnedPage(), {kHonorPageSearch})->IsVisible());
    EXPECT_TRUE(ShopChildAt(CataloguePage(), {kHonorPageSearch})->IsVisible());
}

// The balance's grouping as Python's format writes it, up to the largest
// unsigned 32-bit value.
TEST(honorshop_Balance, GroupedAsPythonGroupsIt)
{
    int status = -1;
    // The expected values come from another implementation, not from constants typed here. The
    // list covers zero, both sides of the first separator (999 and 1000) and the largest 32-bit
    // value, 4,294,967,295.
    const std::string out = CommandOutput(
        "python3 -c \"print(' '.join(f'{n:,}' for n in (0, 999, 1000, 1234567, 4294967295)))\"", &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    std::u16string expected;
    // print ends its line with a newline, so the last character is dropped before the comparison.
    for (char c : out.substr(0, out.size() - 1))
        expected += static_cast<char16_t>(c);
    std::u16string got;
    for (std::uint32_t n : {0u, 999u, 1000u, 1234567u, 4294967295u}) {
        const std::u16string line = HonorBalanceText(n);
        // The marker 'red'> is six characters long, so adding 6 to its position lands on the first
        // digit. The cut up to </font> leaves just the number, such as 1,234,567.
        const std::size_t a = line.find(u"'red'>") + 6, b = line.find(u"</font>");
        got += (got.empty() ? u"" : u" ") + line.substr(a, b - a);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(HonorShop, SevenGPProductsInFiveCellsMakeTwoPagesAndOtherCurrenciesStayOut)
{
    for (int i = 0; i < 7; ++i)
        AddProduct(74100 + i, 741000 + i, u'G');
    // Currencies C and L are on sale with labels like the others, so their currency alone keeps
    // them out of the list.
    AddProduct(74120, 741200, u'C');
    AddProduct(74121, 741210, u'L');
    ASSERT_NE(Open(), nullptr);
    PHonorStockKind<false>* page = CataloguePage();
    ASSERT_NE(page, nullptr);
    // The count includes padding: seven products at five to a page need two pages, hence ten
    // entries, the last three of them empty.
    EXPECT_EQ(page->List()->ItemCount(), 10) << "seven products padded to two pages of five";
    EXPECT_EQ(page->PagerText(), u"<font color='red'>1</font>/2");
    EXPECT_EQ(ShopTextOf(ShopChildAt(CatalogueCell(0), {kHonorCellName})), u"741000");
    // AddProduct sets no price, so the amount reads zero.
    EXPECT_EQ(ShopTextOf(ShopChildAt(CatalogueCell(0), {kHonorCellAmount})), u"0 GP");
    EXPECT_EQ(ShopTextOf(ShopChildAt(CatalogueCell(0), {kHonorCellFirstButton})), u"구매");
    EXPECT_FALSE(ShopChildAt(CatalogueCell(0), {kHonorCellSecondButton})->IsVisible()) << "a GP product is never a gift";
    GrabRoot("honor_catalogue.png");
    // Button 1 of the pager moves forward. The list then shows entries 5 to 9, with products in
    // rows 0 and 1 and padding in rows 2 to 4.
    page->OnChildBtnClicked(CPaneID::Make({kHonorPagePager, 1}).get(), 0);
    EXPECT_EQ(page->PagerText(), u"<font color='red'>2</font>/2");
    EXPECT_TRUE(ShopChildAt(CatalogueCell(1), {kHonorCellName})->IsVisible());
    EXPECT_FALSE(ShopChildAt(CatalogueCell(2), {kHonorCellName})->IsVisible()) << "the padding shows empty slots";
    EXPECT_TRUE(ShopChildAt(CatalogueCell(2), {kHonorCellEmpty})->IsVisible());
    // The buy button opens the purchase dialog for the code.
    CatalogueCell(1)->OnChildBtnClicked(CPaneID::Make({kHonorCellFirstButton}).get(), 0);
    ASSERT_EQ(bought.size(), 1u);
    // Row 1 of page two is entry 5 + 1 = 6, counted from zero, and its code is 741000 + 6. A cell
    // that kept its page-one product would give 741001.
    EXPECT_EQ(bought[0][0], 741006);
    EXPECT_EQ(bought[0][1], 1);
}

TEST_F(HonorShop, NoGPProductGivesOnePageOfEmptyCellsWithoutPageText)
{
    AddProduct(74130, 741300, u'C');
    ASSERT_NE(Open(), nullptr);
    // An empty result is still padded to one full page of five, so the cells exist and show their
    // empty look.
    EXPECT_EQ(CataloguePage()->List()->ItemCount(), 5);
    EXPECT_EQ(CataloguePage()->PagerText(), u"");
    EXPECT_FALSE(ShopChildAt(CataloguePage(), {kHonorPagePager, 2})->IsVisible());
}

TEST_F(HonorShop, CategoryOneListsElevenAndTwentyOneAndTheSearchKeepsGPOnly)
{
    // The four products separate the two filters: "11" and "21" belong to category 1, "2" does
    // not, and the last one has category "1" but is sold for cash, so the currency rule drops it.
    AddProduct(74140, 741400, u'G', 0, u"11");
    AddProduct(74141, 741410, u'G', 0, u"21");
    AddProduct(74142, 741420, u'G', 0, u"2");
    AddProduct(74143, 741430, u'C', 0, u"1");
    shop.BuildProductLists();
    std::vector<std::uint32_t> codes;
    for (OBDPItem const& r : HonorCatalogueRows(shop, 1, ZXStringW()))
        codes.push_back(r.GetItemCode());
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 741400u), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 741410u), codes.end());
    // Category 0 sets no category limit, so the three GP products come back and the cash one stays
    // out.
    EXPECT_EQ(HonorCatalogueRows(shop, 0, ZXStringW()).size(), 3u);
    // A word that only a cash product's name holds: the no-match box.
    ASSERT_NE(Open(), nullptr);
    auto* edit = dynamic_cast<CEditCtrl*>(ShopChildAt(CataloguePage(), {kHonorPageSearchEdit}));
    ASSERT_NE(edit, nullptr);
    edit->SetText(u"741430", 0);
    CataloguePage()->OnChildBtnClicked(CPaneID::Make({kHonorPageSearch}).get(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"검색 단어와 일치하는 아이템이 없습니다.");
    EXPECT_EQ(edit->GetText(), u"");
    // After a failed search the word is cleared and the page is back to a full page of cells:
    // three products padded to five.
    EXPECT_EQ(CataloguePage()->List()->ItemCount(), 5);
    edit->SetText(u"741410", 0);
    CataloguePage()->OnChildBtnClicked(CPaneID::Make({kHonorPageSearch}).get(), 0);
    // Still one box, the one from the failed search; a search with a match adds none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ShopTextOf(ShopChildAt(CatalogueCell(0), {kHonorCellName})), u"741410");
}

TEST_F(HonorShop, TheActionButtonSwitchesToTheOwnedItemsAndBack)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(pane->ShowsOwnedItems());
    // The event is a toggle, not a command for one panel: the same call brings the owned items
    // here and the catalogue below. This is why other tests ask ShowsOwnedItems before they send
    // it.
    EXPECT_EQ(pane->OnAppEvent2050(0), 1);
    EXPECT_TRUE(pane->ShowsOwnedItems());
    EXPECT_TRUE(pane->GetChildByIndex(kHonorOwned)->IsVisible());
    EXPECT_FALSE(pane->GetChildByIndex(kHonorCatalogue)->IsVisible());
    EXPECT_TRUE(pane->GetChildByIndex(kHonorOwnedMark)->IsVisible());
    EXPECT_FALSE(pane->GetChildByIndex(kHonorCatalogueMark)->IsVisible());
    pane->OnAppEvent2050(0);
    EXPECT_FALSE(pane->ShowsOwnedItems());
    EXPECT_TRUE(pane->GetChildByIndex(kHonorCatalogue)->IsVisible());
}

TEST_F(HonorShop, ThePreviewSlotsHideInTheAfcAndWorldCupModesWhichAlsoForceTheCatalogue)
{
    ASSERT_NE(Open(), nullptr);
    CGameContext* game = CGameContext::GetInstance();
    // The game context is shared by the whole program, so the values are kept and put back at the
    // end of the test.
    const std::uint8_t savedType = game->gameType;
    const std::int32_t savedMode = game->roomMode;
    struct Case {
        std::uint8_t gameType;
        std::int32_t roomMode;
        // `slots` says whether the preview's position slots are visible; `catalogueForced` says
        // whether the initial update takes the screen from the owned items back to the catalogue.
        bool slots, catalogueForced;
    };
    // 2 the AFC league, 3 the 2010 World Cup league; room mode 3 without
    // the world-cup flags is a World Cup match.
    for (Case c : {Case {9, 0, true, false}, Case {2, 0, false, false}, Case {3, 0, false, true}, Case {9, 3, false, true}}) {
        game->gameType = c.gameType;
        game->roomMode = c.roomMode;
        // Each round has to start on the owned items, or a forced return to the catalogue could
        // not be seen. The round for game type 3 ends on the catalogue, so the next one has to
        // switch again.
        if (!pane->ShowsOwnedItems())
            pane->OnAppEvent2050(0);
        // The initial update is run again by hand, since the pane was opened before the mode was
        // changed.
        pane->OnInitialUpdate();
        pane->UpdateAll();
        CPane* slots = pane->Preview()->GetChildByIndex(kPreviewPositions);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(slots->IsVisible(), c.slots) << int(c.gameType) << "/" << c.roomMode;
        EXPECT_EQ(pane->ShowsOwnedItems(), !c.catalogueForced) << int(c.gameType) << "/" << c.roomMode;
    }
    game->gameType = savedType;
    game->roomMode = savedMode;
}

TEST_F(HonorShop, AWornOwnedItemTakesOffAndAFreeOneGoesOnThePreviewedPlayer)
{
    AddProduct(74150, 741500, u'G', u'P');
    AddProduct(74151, 741510, u'C', u'P');
    // Items 501 and 502 are of one product; the first is worn by player 1030 and the second is
    // free. So the difference between their buttons comes from the wearer and not from the
    // product.
    Own(1030, 501, 741500);
    Own(0, 502, 741500);
    Own(0, 503, 741510); // a cash item: not an honour item
    ASSERT_NE(Open(), nullptr);
    AnswerPools();
    // Two honour items remain after the cash item is left out, padded to a page of five.
    EXPECT_EQ(OwnedPage()->List()->ItemCount(), 5);
    EXPECT_EQ(ShopTextOf(ShopChildAt(OwnedCell(0), {kHonorCellFirstButton})), u"해제");
    // The wearer by the squad's own name for him.
    EXPECT_TRUE(ShopChildAt(OwnedCell(0), {kHonorCellWearer})->IsVisible());
    EXPECT_EQ(ShopTextOf(ShopChildAt(OwnedCell(0), {kHonorCellWearer})), u"장착선수 : 선수");
    EXPECT_EQ(ShopTextOf(ShopChildAt(OwnedCell(1), {kHonorCellFirstButton})), u"장착");
    EXPECT_FALSE(ShopChildAt(OwnedCell(1), {kHonorCellWearer})->IsVisible());
    EXPECT_TRUE(ShopChildAt(OwnedCell(1), {kHonorCellName})->IsVisible());
    EXPECT_FALSE(ShopChildAt(OwnedCell(2), {kHonorCellName})->IsVisible()) << "the cash item is left out";
    OwnedCell(0)->OnChildBtnClicked(CPaneID::Make({kHonorCellFirstButton}).get(), 0);
    ASSERT_EQ(opened.size(), 1u);
    // The values are the player, the item's key, the product code, the product key and the action,
    // where 6 takes the item off. The item key 501 tells it from the other item of the same
    // product.
    EXPECT_EQ(opened[0], (std::vector<std::int64_t> {1030, 501, 741500, 74150, 6}));
    OwnedCell(1)->OnChildBtnClicked(CPaneID::Make({kHonorCellFirstButton}).get(), 0);
    ASSERT_EQ(opened.size(), 2u);
    // The record of item 502 has wearer 0, yet the request names 1030: an item to be put on goes
    // to the player in the preview. The action is 5 here.
    EXPECT_EQ(opened[1], (std::vector<std::int64_t> {1030, 502, 741500, 74150, 5}));
}

// An AFC team and a 2010 World Cup league team put nothing on; the World
// Cup league's code in a room match is no such team.
TEST_F(HonorShop, AfcAndWorldCupLeagueTeamsEquipNothing)
{
    AddProduct(74170, 741700, u'G', u'P');
    Own(0, 701, 741700);
    ASSERT_NE(Open(), nullptr);
    AnswerPools();
    CGameContext* game = CGameContext::GetInstance();
    const std::uint8_t savedType = game->gameType;
    const std::int32_t savedDirect = game->directMatch;
    struct Case {
        std::uint8_t gameType;
        std::int32_t roomMatch;
        char16_t const* box; // null: the equip dialog opens
    };
    // Game type 3 appears twice, so the room match flag alone makes the difference between the
    // refusal and the dialog. Type 9 is the ordinary case.
    for (Case c : {Case {2, 0, u"<font color='blue'>AFC 챔피언스 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다."},
                   Case {3, 0, u"<font color='blue'>2010 월드컵 리그</font> 선수는 꾸미기 아이템을 장착 할 수 없습니다."},
                   Case {3, 1, nullptr}, Case {9, 0, nullptr}}) {
        game->gameType = c.gameType;
        game->directMatch = c.roomMatch;
        // Both records are emptied before the click, so the checks of a round see just what that
        // round's click produced.
        boxes.clear();
        opened.clear();
        OwnedCell(0)->OnChildBtnClicked(CPaneID::Make({kHonorCellFirstButton}).get(), 0);
        if (c.box) {
            EXPECT_EQ(boxes, std::vector<std::u16string> {c.box}) << int(c.gameType) << "/" << c.roomMatch;
            EXPECT_TRUE(opened.empty()) << int(c.gameType) << "/" << c.roomMatch;
        } else {
            EXPECT_TRUE(boxes.empty()) << int(c.gameType) << "/" << c.roomMatch;
            ASSERT_EQ(opened.size(), 1u) << int(c.gameType) << "/" << c.roomMatch;
            EXPECT_EQ(opened[0].back(), 5);
        }
    }
    game->gameType = savedType;
    game->directMatch = savedDirect;
}

TEST_F(HonorShop, AnEquipTheRulesRefuseShowsTheirTextAndOpensNothing)
{
    SShopTryOnRules rules;
    // An equip refusal is a text: whatever this rule returns is shown to the user and the dialog
    // does not open. The item itself could be worn, so the refusal comes from the rule alone.
    rules.equipRefusal = [](std::uint32_t, std::uint32_t, std::uint32_t) {
        return std::u16string(u"총 <font color='red'>12</font>개까지 장착 가능 합니다.");
    };
    SetShopTryOnRules(rules);
    AddProduct(74160, 741600, u'G', u'P');
    Own(0, 601, 741600);
    ASSERT_NE(Open(), nullptr);
    AnswerPools();
    OwnedCell(0)->OnChildBtnClicked(CPaneID::Make({kHonorCellFirstButton}).get(), 0);
    // The rules are shared state, so they are put back right after the click, ahead of the ASSERT
    // below that could leave the test early.
    SetShopTryOnRules({});
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"12"), std::u16string::npos) << "the text names the number the rule enforces";
}

// The new-nickname item: the screen asks the name and the use appends it;
// a cancel or a refused name sends nothing. The manager-name item is asked
// by the item-use input before the screen is offered it: one prompt.
TEST_F(HonorShop, TheNicknameItemAsksOnceAndAppendsTheName)
{
    AddProduct(13000, static_cast<std::int32_t>(kHonorNicknameItem), u'G');
    AddProduct(610300, 610300, u'G');
    ASSERT_NE(Open(), nullptr);
    // The cancelled case has a good name, which shows that the cancel counts and not the text. The
    // last case confirms an empty name, which is refused.
    struct SCase {
        bool confirm;
        std::u16string name;
        bool sent;
    } const cases[] = {{false, u"새감독", false}, {true, u"새감독", true}, {true, u"", false}};
    for (SCase const& c : cases) {
        int prompts = 0;
        // Setting a seam replaces the one from SetUp as a whole, so the plain box has to be given
        // again.
        SHonorShopSeam seam;
        seam.box = [this](std::u16string const& t) { boxes.push_back(t); };
        // The lambda refers to this round's locals. That holds because the next round, or the code
        // after the loop, installs another seam before an item is used again.
        seam.editNickname = [&](std::u16string const& prompt, std::u16string& text) {
            ++prompts;
            EXPECT_EQ(prompt, u"새로운 닉네임을 입력하세요.");
            text = c.name;
            return c.confirm;
        };
        SetHonorShopSeam(seam);
        // Opening the screen has already sent messages, an 89 among them, so the list is emptied
        // to leave just what the use sends.
        sent.sent.clear();
        UseItem(pane.get(), kHonorNicknameItem, 1);
        EXPECT_EQ(prompts, 1);
        if (c.sent) {
            ASSERT_EQ(sent.sent.size(), 1u);
            EXPECT_EQ(sent.sent[0].id, 89);
            CSendPacket expected(89);
            expected.WriteU8(kUseItemPlain);
            expected.WriteU32(kHonorNicknameItem);
            expected.WriteU32(1);
            expected.WriteString(c.name.c_str(), c.name.size());
            // The recorder keeps the body without the 16-bit id, so the comparison skips the first
            // two bytes of the expected packet.
            EXPECT_EQ(sent.sent[0].fields, std::vector<std::uint8_t>(expected.GetPayload() + 2,
                                                                     expected.GetPayload() + expected.GetLength()));
        } else {
            EXPECT_TRUE(sent.sent.empty()) << "a cancel or a refused name sends nothing";
        }
    }
    // The manager-name item: the item-use input's prompt alone.
    int screenPrompts = 0, inputPrompts = 0;
    SHonorShopSeam seam;
    // The comma expression counts the call and then returns false, the same as a cancel.
    seam.editNickname = [&](std::u16string const&, std::u16string&) { return ++screenPrompts, false; };
    SetHonorShopSeam(seam);
    SUserMenuServices& services = UserMenuServices();
    // These services are shared and reached by reference, so the original function is kept and
    // restored once the item has been used.
    const auto savedEdit = services.editText;
    int paste = -1;
    services.editText = [&](std::u16string const&, std::u16string&, int, int, std::uint32_t, int pasteAllowed) {
        ++inputPrompts;
        paste = pasteAllowed;
        return false;
    };
    UseItem(pane.get(), 610300, 1);
    services.editText = savedEdit;
    EXPECT_EQ(inputPrompts, 1);
    EXPECT_EQ(paste, 0) << "a manager name is typed, not pasted";
    EXPECT_EQ(screenPrompts, 0);
    EXPECT_EQ(pane->OnUseItem(850100, 1), 0) << "other codes are not the screen's";
}

TEST_F(HonorShop, AConfirmedUseOfItem220ShowsTheServersTextInAModelessBox)
{
    ASSERT_NE(Open(), nullptr);
    std::vector<std::u16string> modeless;
    SHonorShopSeam seam;
    seam.box = [this](std::u16string const& t) { boxes.push_back(t); };
    seam.modeless = [&](std::u16string const& t) { modeless.push_back(t); };
    SetHonorShopSeam(seam);
    // The server's 89 {7}: the code, the count, the result, its text.
    const auto answer = [](std::uint32_t code, std::int32_t result) {
        CSendPacket reply(89);
        // Four zero words of 32 bits take up the 16 bytes in which AnswerPools writes its eight
        // 16-bit words. The subtype byte follows them in both packets.
        for (int i = 0; i < 4; ++i)
            reply.WriteU32(0);
        reply.WriteU8(7);
        reply.WriteU32(code);
        reply.WriteU32(1);
        // The result is signed but travels as 32 unsigned bits, so -1 goes out as 0xFFFFFFFF.
        reply.WriteU32(static_cast<std::uint32_t>(result));
        const std::u16string text = u"<font color='red'>3</font>일 남았습니다.";
        reply.WriteString(text.c_str(), text.size());
        CInPacket in(reply);
        in.ReadU16();
        OnItemUseResult(in);
    };
    // Each of these two calls fails one condition: the first has a good result but another code,
    // the second has the right code but a refused result. The text is shown when both hold.
    answer(221, 0);
    answer(kHonorServerTextItem, -1);
    EXPECT_TRUE(modeless.empty()) << "another item, or a refused use";
    answer(kHonorServerTextItem, 0);
    EXPECT_EQ(modeless, (std::vector<std::u16string> {u"<font color='red'>3</font>일 남았습니다."}));
    EXPECT_TRUE(boxes.empty());
    // A screen that is not shown leaves the text to the others.
    pane->Show(0, 0);
    // The answer is the same one that was shown before; with the pane hidden the count stays at
    // one.
    answer(kHonorServerTextItem, 0);
    EXPECT_EQ(modeless.size(), 1u);
}

TEST_F(HonorShop, TheTwoButtonsUnderTheGaugesAreNotReadyYet)
{
    ASSERT_NE(Open(), nullptr);
    for (int b : {1, 2}) {
        ASSERT_NE(dynamic_cast<CBtnCtrl*>(ShopChildAt(pane.get(), {kHonorAttrButtons, b})), nullptr);
        // A return of 1 means that the pane took the click. Child 0 of the same group gives 0
        // further down and brings up no box.
        EXPECT_EQ(pane->OnChildBtnClicked(CPaneID::Make({kHonorAttrButtons, b}).get(), 0), 1);
    }
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"서비스 준비중 입니다.", u"서비스 준비중 입니다."}));
    EXPECT_EQ(pane->OnChildBtnClicked(CPaneID::Make({kHonorAttrButtons, 0}).get(), 0), 0);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(HonorShop, ACellsTooltipSaysWhatAClickDoesByTheAccessoryKind)
{
    // Kinds 1-10, 12 and 14 are tried on by a click, 11 plays its ceremony;
    // a worn or wearable owned item names itself; no accessory data: none.
    const std::pair<std::int32_t, int> kinds[] = {{741800, 12}, {741810, 11}, {741820, 13}, {741830, 0}};
    std::int32_t key = 74180;
    for (auto [code, kind] : kinds) {
        // The summary ends in the last digit of the kind, so kind 12 gives "설명 2" and each
        // description can be traced to its product. The product without accessory data has a
        // summary too, yet its tooltip stays empty.
        AddProduct(key++, code, u'G', u'P', u"", u"", u"설명 " + std::u16string(1, char16_t(u'0' + kind % 10)));
        if (kind) {
            OBAccessoryItemInfo a;
            a.itemCode = static_cast<std::uint32_t>(code);
            a.values3[OBAccessoryItemInfo::kKindValue] = static_cast<std::uint16_t>(kind);
            shop.m_accessories.SetAt(code, a);
        }
    }
    Own(0, 611, 741800);
    ASSERT_NE(Open(), nullptr);
    // The catalogue's own order: the cells are told apart by their codes.
    std::map<std::uint32_t, std::pair<std::u16string, std::u16string>> tips;
    for (int row = 0; row < 4; ++row) {
        auto* cell = dynamic_cast<PHonorStock<false>*>(CatalogueCell(row));
        ASSERT_NE(cell, nullptr);
        tips[cell->Item().GetItemCode()] = {cell->GetTooltipText(), cell->GetTooltipDesc()};
    }
    using STip = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(tips[741800], (STip {u"클릭하면 아이템 적용/해제 할 수 있습니다.", u"설명 2"}));
    EXPECT_EQ(tips[741810], (STip {u"클릭하면 세레모니를 미리보실 수 있습니다.", u"설명 1"}));
    EXPECT_EQ(tips[741820], (STip {u"741820", u"설명 3"}));
    EXPECT_EQ(tips[741830], (STip {u"", u""}));
    AnswerPools();
    EXPECT_EQ(ShopTextOf(ShopChildAt(OwnedCell(0), {kHonorCellFirstButton})), u"장착");
    // The catalogue cell of this same product offers the try-on instead, so the text depends on
    // the panel as well as on the kind.
    EXPECT_EQ(OwnedCell(0)->GetTooltipText(), u"741800") << "an item to equip names itself";
    EXPECT_EQ(OwnedCell(1)->GetTooltipText(), u"") << "an empty cell";
}

TEST_F(HonorShop, ABuyWaitsForAPendingInvitationAndInTheWorldCupModeShowsItsNotice)
{
    AddProduct(74190, 741900, u'G', u'P');
    ASSERT_NE(Open(), nullptr);
    std::vector<std::u16string> notices;
    bool pass = false;
    SHonorShopSeam seam;
    seam.box = [this](std::u16string const& t) { boxes.push_back(t); };
    seam.notice = [&](std::u16string const& t) { notices.push_back(t); };
    // `pass` is captured by reference, so changing it later alters the answer without installing
    // the seam again.
    seam.invitesPass = [&] { return pass; };
    SetHonorShopSeam(seam);
    auto* cell = dynamic_cast<PHonorStock<false>*>(CatalogueCell(0));
    ASSERT_NE(cell, nullptr);
    cell->OnBuy();
    EXPECT_TRUE(bought.empty()) << "a pending invitation was dealt with instead";
    pass = true;
    cell->OnBuy();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_TRUE(notices.empty());
    // The mode flag is shared state, so it is raised for this one call and lowered before the
    // checks.
    WorldCupModeFlags().inWorldCupMode = true;
    cell->OnBuy();
    WorldCupModeFlags().inWorldCupMode = false;
    EXPECT_EQ(bought.size(), 2u) << "the purchase goes on after the notice";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              u"<font color='red'>오르바 온라인2</font>에 준비되어있는<font color='blue'> 아이템</font>들은 내팀을 가지고 "
              u"\n경기를 진행하는 커리어 모드(<font color='green'>리그플레이</font> 또는<font color='green'> "
              u"멀티플레이</font>)에서만 \n사용하실 수 있으며,<font color='green'> 월드컵 모드</font>에서는 구입하신 "
              u"아이템을\n<font color='red'> 사용할 수 없습니다</font>.\n나만의 선수들로 경기를 치를 수 있는 커리어 "
              u"모드를 즐겨 보세요!");
}

TEST_F(HonorShop, UsingAnItemAsksByItsPlaces)
{
    // The three products differ in their places of use, SL, S and L, and each leads to another
    // text: a general question with the name, the product's own summary as the question, or a note
    // on where the item can be used.
    AddProduct(74170, 741700, u'G', 0, u"", u"SL", u"설명");
    AddProduct(74171, 741710, u'G', 0, u"", u"S", u"이 아이템을 지금 씁니다.");
    AddProduct(74172, 741720, u'G', 0, u"", u"L", u"설명");
    for (std::uint32_t key : {74170u, 74171u, 74172u}) {
        OBUserItem held;
        held.Set<std::uint32_t>(4, key);
        held.Set<std::uint32_t>(8, 2);
        CUserItemPool::GetInstance()->allItems.AddTail(OBDPItem(held));
    }
    // The answer is no, so the use stops at the question and the checks can look at the texts
    // without a message going out.
    confirmAnswer = false;
    ASSERT_NE(Open(), nullptr);
    AnswerPools();
    for (int row = 0; row < 3; ++row) {
        auto* cell = dynamic_cast<PHonorStock<true>*>(OwnedCell(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(ShopTextOf(ShopChildAt(cell, {kHonorCellFirstButton})), u"사용");
        cell->OnUse();
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], u"<font color='blue'>741700</font> 아이템을\n사용하시겠습니까?");
    EXPECT_EQ(boxes[1], u"이 아이템을 지금 씁니다.");
    EXPECT_NE(boxes[2].find(u"에서 사용하실 수 있습니다."), std::u16string::npos);
    // Opening the screen sends an 89 with a body of one byte, so that one is allowed as the last
    // message. A use would be an 89 with a longer body, as the nickname test shows.
    EXPECT_TRUE(sent.sent.empty() || sent.sent.back().id != 89 || sent.sent.back().fields.size() == 1)
        << "refused uses send nothing";
}

// The shops' note stands where the preview would show a player: shown
// while no squad is at hand, hidden with one, and written on each update.
TEST_F(HonorShop, TheNoteShowsOnlyWhileNoSquadStandsInThePreview)
{
    ASSERT_NE(Open(), nullptr);
    CPane* note = pane->GetChildByIndex(kHonorNote);
    ASSERT_NE(dynamic_cast<PShopTooltip*>(note), nullptr);
    EXPECT_FALSE(note->IsVisible());
    // The pane is closed and its reference dropped before the squad is emptied; the second Open
    // then builds a new pane that has no player from the start.
    pane->Close();
    pane = nullptr;
    squad->Context()->m_squad.RemoveAll();
    ASSERT_NE(Open(), nullptr);
    note = pane->GetChildByIndex(kHonorNote);
    EXPECT_TRUE(note->IsVisible());
    // The player choice without a squad: one empty entry, disabled, the
    // no-player picture and no line mark.
    auto* combo = dynamic_cast<CComboCtrl*>(ShopChildAt(pane.get(), {kHonorPreview, kPreviewCombo}));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->IsEnabled());
    ASSERT_EQ(combo->Items().size(), 1u);
    EXPECT_EQ(combo->Items()[0].text, u"");
    EXPECT_EQ(combo->Items()[0].data, 0);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(ShopChildAt(pane.get(), {kHonorPreview, kPreviewNobody})->IsVisible());
    EXPECT_FALSE(ShopChildAt(pane.get(), {kHonorPreview, kPreviewLine})->IsVisible());
    GrabRoot("honor_note.png");
    EXPECT_EQ(ShopTextOf(note->GetChildByIndex(1)),
              u"준비되어있는 아이템들은\n내팀을 가지고 경기를 진행하는\n커리어 모드(리그플레이 또는\n멀티플레이) 에서만 "
              u"사용하실 수\n있습니다.");
}

TEST_F(HonorShop, ThePreviewButtonIsOfferedAndCheckedByTheRowsKind)
{
    // 741900 an accessory of kind 3 serving no place; 741910 of kind 13
    // (none a player wears) used in the league; 70000 a fixed entry code.
    AddProduct(74190, 741900, u'G', u'P');
    AddProduct(74191, 741910, u'G', u'P', u"", u"L");
    AddProduct(74192, 70000, u'G');
    for (auto [code, kind] : {std::pair {741900, 3}, std::pair {741910, 13}}) {
        OBAccessoryItemInfo a;
        a.itemCode = static_cast<std::uint32_t>(code);
        a.values3[OBAccessoryItemInfo::kKindValue] = static_cast<std::uint16_t>(kind);
        a.DeriveEntry(); // as the catalogue's reader does
        shop.m_accessories.SetAt(code, a);
    }
    shop.BuildProductLists();
    // A held record names its product by the product's key.
    auto held = [](std::uint32_t key) {
        OBUserItem e;
        e.Set<std::uint32_t>(4, key);
        return OBDPItem(e);
    };
    auto inUse = [](std::uint32_t code) {
        OBUserInventory e;
        e.Set<std::uint32_t>(4, code);
        return OBDPItem(e);
    };
    auto worn = [](std::uint32_t wearer, std::uint32_t code) {
        OBUserPlayerInventory e;
        e.Set<std::uint32_t>(0, wearer);
        e.Set<std::uint32_t>(8, code);
        return OBDPItem(e);
    };
    // `wearable` is the expected answer of HonorIsWearableKind, which offers the button, and
    // `applied` that of HonorIsApplied, which checks it. The table has all four combinations, so
    // neither answer follows from the other.
    struct Case {
        char const* what;
        OBDPItem item;
        bool wearable, applied;
    } const cases[] = {
        {"a product the preview holds", OBDPItem(*shop.FindItemInfo(74190)), true, true},
        {"a product of a kind nobody wears", OBDPItem(*shop.FindItemInfo(74191)), false, false},
        {"a held item serving no place", held(74190), false, true},
        {"a held item used in the league", held(74191), false, false},
        {"an in-use item serving no place", inUse(741900), false, true},
        {"an in-use fixed entry (never applied)", inUse(70000), true, false},
        {"a worn item", worn(1030, 741900), false, true},
        {"an item nobody wears", worn(0, 741900), false, false},
    };
    // The preview list names product codes, not keys. Code 741900 is in it, but the record that
    // nobody wears is still expected as not applied: for a worn record the wearer matters too.
    const std::vector<std::uint32_t> previewed {741900};
    for (Case const& c : cases) {
        EXPECT_EQ(HonorIsWearableKind(c.item), c.wearable) << c.what;
        EXPECT_EQ(HonorIsApplied(c.item, previewed), c.applied) << c.what;
    }
}
