// The shop's purchase dialog on the sample layouts: the prices with a
// coupon or a nation's discount item, the cash margin, the holding limit,
// the options and their hiding, the buttons by mode, the purchase's checks
// and its request (86) and the answer that closes it (85).
#include "client/screens/shop/shopitemdlg.h"
#include "client/screens/shop/shopentry.h"
#include "client/ui/panes/timerman.h"

#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/cursorhost_test_support.h"
#include "client/screens/shop/shopbadge.h"
#include "client/screens/shop/shopbrowse.h"

#include "client/data/managers/friendlist.h"
#include "client/data/managers/itempools.h"
#include "client/ui/controls/editctrl.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/itemuse.h"
#include "client/handlers/purchasemessages.h"
#include "client/core/app/nation.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/cursor.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "tools/testserver/login/loginroad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A coupon is looked up by its number text, not by its key in the map: the cases pass 77, 88 and
// 99, while the entries sit under 7, 8 and 9. The loop checks discount, final price and the text
// under the discount's caption together, so a change to one of the three can't slip by unseen.
TEST(shopitemdlg_Prices, CouponsAndNationItemsAsTheDialogCountsThem)
{
    SShopCoupons coupons;
    coupons.result = 1;
    coupons.count = 3;
    coupons.entries[7] = {u"77", u"십퍼", u"PC", u"10", u"20301231"};
    // The kind text decides how the value is read. "AMT" contains "MT", so 1000 is an amount of
    // cash and 5000 becomes 4000; "PC" takes the value as a percentage.
    coupons.entries[8] = {u"88", u"천캐쉬", u"AMT", u"1000", u"20301231"};
    coupons.entries[9] = {u"99", u"넷", u"PC", u"10"};  // four texts: not a coupon
    struct Case {
        std::int32_t price;
        char16_t currency;
        int nation;
        std::uint32_t item;
        std::int32_t coupon;
        // The two kinds of discount round in opposite directions. A 10 % coupon on 999 cuts the
        // final price down (899.1 to 899) and the discount is the rest, 100. A nation's 50 % item
        // cuts the discount down (499.5 to 499) and the final price is the rest, 500. In both,
        // discount and final add up to the price.
        std::int32_t discount, final;
        std::u16string text;
    } const cases[] = {
        // A 10 % coupon on 999: final 899 (integer division), discount 100.
        {999, u'C', 0, 0, 77, 100, 899, u"십퍼, 10 % 할인"},
        {5000, u'C', 0, 0, 88, 1000, 4000, u"천캐쉬, 1000 캐쉬 할인"},
        {5000, u'C', 0, 0, 99, 0, 5000, u""},
        {5000, u'C', 5, 900030, 0, 1500, 3500, u""},
        {999, u'C', 6, 900050, 0, 499, 500, u""},
        {5000, u'C', 3, 900050, 0, 0, 5000, u""},   // only nations 4 to 7
        {5000, u'L', 5, 900050, 0, 0, 5000, u""},   // and only cash
        {5000, u'C', 5, 900030, 77, 500, 4500, u"십퍼, 10 % 할인"},  // a coupon takes the item's place
    };
    for (Case const& c : cases) {
        const SShopPrices p = ShopPrices(c.price, c.currency, c.nation, c.item, &coupons, c.coupon);
        EXPECT_EQ(p.discount, c.discount) << c.price << " " << c.coupon << " " << c.item;
        EXPECT_EQ(p.final, c.final) << c.price << " " << c.coupon << " " << c.item;
        EXPECT_EQ(p.couponText, c.text);
    }
    // Result and count stay 0 here, so Offered() is false although the entries are filled in:
    // having entries grants no discount by itself.
    SShopCoupons none;
    none.entries = coupons.entries;
    EXPECT_EQ(ShopPrices(999, u'C', 0, 0, &none, 77).final, 999) << "a record with a zero count offers nothing";
    // A null coupon list together with coupon number 0 is a valid call and means that no coupon is
    // in play.
    EXPECT_EQ(ShopPrices(10, u'G', 0, 0, nullptr, 0).currency, u"GP");
    EXPECT_EQ(ShopPrices(10, u'X', 0, 0, nullptr, 0).currency, u"GP") << "the rows' word: LP only for L";
    EXPECT_EQ(ShopCurrencyWord(u'X'), u"LP") << "the options' word: GP only for G";
}

// The discount is held between 0 and the price, and the final price follows it. On 5000, 150 %
// would leave -2500 and 7000 cash would leave -2000; both are shown as 5000 off and 0 to pay. A
// value of -10 % would raise the price to 5500, so it counts as no discount.
TEST(shopitemdlg_Prices, ADiscountPastThePriceIsShownAtItsBound)
{
    SShopCoupons coupons;
    coupons.result = 1;
    coupons.count = 3;
    coupons.entries[1] = {u"1", u"big", u"PC", u"150", u""};
    coupons.entries[2] = {u"2", u"cash", u"MT", u"7000", u""};
    coupons.entries[3] = {u"3", u"negative", u"PC", u"-10", u""};
    struct Case {
        std::int32_t coupon, discount, final;
    } const cases[] = {{1, 5000, 0}, {2, 5000, 0}, {3, 0, 5000}};
    for (Case const& c : cases) {
        const SShopPrices p = ShopPrices(5000, u'C', 0, 0, &coupons, c.coupon);
        EXPECT_EQ(p.discount, c.discount) << c.coupon;
        EXPECT_EQ(p.final, c.final) << c.coupon;
    }
}

// The mask keeps the number's length: ten digits give six stars and the last four digits. At four
// digits the same rule would print the whole number, which is why short numbers are starred
// completely.
TEST(shopitemdlg_Prices, CouponNumbersAreMaskedForTheLog)
{
    EXPECT_EQ(MaskedCouponNumber(std::u16string(u"1234567890")), u"******7890");
    EXPECT_EQ(MaskedCouponNumber(std::u16string(u"12345")), u"*2345");
    EXPECT_EQ(MaskedCouponNumber(std::u16string(u"1234")), u"****");
    // The narrow string overload masks in the same way but returns a wide text, ready to go into
    // the same log line.
    EXPECT_EQ(MaskedCouponNumber(std::string("77")), u"**");
}

// The margin is the cash less the price plus the help, and 0 still counts as enough. With 450 in
// hand and a price of 500 the standing tenth adds 50, which gives exactly 0.
TEST(shopitemdlg_Prices, TheCashMargin)
{
    SShopCoupons coupons;
    coupons.result = 1;
    coupons.count = 1;
    // This is the same 10 % coupon on 999 as in the price rows, but the margin truncates the
    // discount itself and counts 99, where ShopPrices shows 100. The two functions round
    // separately, so an amount from one can't stand in for the other.
    coupons.entries[77] = {u"77", u"십퍼", u"PC", u"10", u""};
    // A 10 % coupon on 999 counts 99 (999 × 0.01 × 10, truncated).
    EXPECT_EQ(ShopCashMargin(0, 999, 0, &coupons, 77), -999 + 99);
    // Without a coupon a price from 500 counts a tenth, outside nation 3.
    EXPECT_GE(ShopCashMargin(450, 500, 0, nullptr, 0), 0);
    // One below kCashMarginFrom there is no standing tenth, so 450 - 499 leaves -49.
    EXPECT_LT(ShopCashMargin(450, 499, 0, nullptr, 0), 0);
    // Nation 3 gets no standing tenth, so the same 450 against 500 leaves -50.
    EXPECT_LT(ShopCashMargin(450, 500, 3, nullptr, 0), 0);
    // A coupon number other than 0 also shuts out the standing tenth. 999 is above 500 and the
    // nation is 0, yet the margin stays at the bare -999.
    EXPECT_EQ(ShopCashMargin(0, 999, 0, &coupons, 55), -999) << "a coupon number not in the record adds nothing";
}

// The arguments after the item code are the product's count, the holding limit, the number held,
// the unit word for the text, and whether the user has an entry for the item at all. An empty text
// means the purchase may go on.
TEST(shopitemdlg_Prices, TheHoldingLimit)
{
    // Uniform card expansions: 968 held and one more is 999 with the 30.
    EXPECT_EQ(ShopHoldingRefusal(kUniformExpansionItem, 1, 999, 968, u"장", true), u"");
    // 969 held, one more and the base of 30 make 1000, one past kUniformCardCap, so the refusal
    // names the cap and not the product's own limit.
    EXPECT_EQ(ShopHoldingRefusal(kUniformExpansionItem, 1, 999, 969, u"장", true),
              u"유니폼카드는 총 999장까지만 확장 할 수 있습니다.");
    // A count of 0 marks a time item. The limit is skipped although 5 held is well above 2.
    EXPECT_EQ(ShopHoldingRefusal(610500, 0, 2, 5, u"개", true), u"") << "a time item has no limit";
    // The limit counts what is held before the purchase: 5 of 5 is refused, while 4 of 5 passes
    // whatever count the purchase would add.
    EXPECT_EQ(ShopHoldingRefusal(610500, 3, 5, 5, u"개", true), u"이 아이템은 5개 이상 보유 상태에서는 구매하실 수 없습니다.");
    EXPECT_EQ(ShopHoldingRefusal(610500, 3, 5, 4, u"개", true), u"");
    // Without an entry the held number isn't looked at, so even 5000 against a limit of 0 passes,
    // and the uniform cap is skipped as well.
    EXPECT_EQ(ShopHoldingRefusal(kUniformExpansionItem, 1, 0, 5000, u"장", false), u"") << "nothing held";
    // 900 + 1 + 30 is 931, under the cap of 999, so the check goes on to the ordinary limit, and
    // 900 held of 900 is refused with the other text.
    EXPECT_EQ(ShopHoldingRefusal(kUniformExpansionItem, 1, 900, 900, u"장", true),
              u"이 아이템은 900장 이상 보유 상태에서는 구매하실 수 없습니다.")
        << "under the cap the holding limit still counts";
}

TEST(shopitemdlg_Sample, TheAccountsCatalogueAsTheShopReadsIt)
{
    // The catalogue the login sends, read by the client's reader: the bar's
    // recovery item may not be bought while the twelve in use are held.
    std::string error;
    const auto account = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    ASSERT_TRUE(account) << error;
    const ob2test::Bytes plain = ob2test::CatalogueSection(*account);
    // The path names no file, so what the shop holds comes from the blocks read below.
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    CInPacket in = CInPacket::FromPayload(plain.data(), plain.size());
    ReadCatalogueBlocks(in, shop);
    // BuildProductLists takes no input of its own and works on what the shop already holds, so the
    // blocks have to be read before it runs.
    shop.BuildProductLists();
    OBItemInfo const* product = shop.FindItemInfoByCode(850100);
    ASSERT_NE(product, nullptr);
    // Offset 166 of the product block holds the holding limit. Below it is passed to
    // ShopHoldingRefusal together with the count from offset 142 and the unit word from text 10.
    EXPECT_EQ(product->BlockU32(166), 12u);
    // This stays 0 when the account has no entry for the item; the check for 12 further down would
    // then fail before the refusal is tried.
    std::int32_t held = 0;
    for (ob2test::AccountInUseItem const& u : account->inUse)
        if (u.itemCode == 850100)
            held = u.count;
    EXPECT_EQ(held, 12);
    EXPECT_EQ(ShopHoldingRefusal(850100, product->BlockU32(142), product->BlockU32(166), held,
                                 ToU16String(product->texts[10]), true),
              u"이 아이템은 12개 이상 보유 상태에서는 구매하실 수 없습니다.");
    // One fewer held, 11 of 12, is enough to lift the refusal, so the limit itself is the first
    // refused number.
    EXPECT_EQ(ShopHoldingRefusal(850100, product->BlockU32(142), product->BlockU32(166), held - 1,
                                 ToU16String(product->texts[10]), true),
              u"");
    // The preview tab's category 1 holds the seven wearables the account
    // files under it (two pages), the blue hair among them; the functions'
    // category 4 the skills and the consumables.
    const std::vector<OBDPItem> rows = ShopCategoryItems(shop, 1, ZXStringW(), 1);
    // The set makes the comparison independent of the rows' order. The row count is checked
    // separately because a set would hide a product listed twice.
    std::set<std::uint32_t> wearables;
    for (OBDPItem const& r : rows)
        wearables.insert(r.GetItemCode());
    EXPECT_EQ(wearables, (std::set<std::uint32_t> {310300, 314800, 344800, 354800, 364800, 334800, 394800}));
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_EQ(ShopCategoryItems(shop, 4, ZXStringW(), 0).size(), 11u);
    // The ice pack went on sale 7 days before the server's clock, the
    // taping band 27 days before: only the first is new.
    const SYSTEMTIME serverNow = MakeSystemTime(2026, 12, 17, 12, 0, 0, 0);
    ASSERT_NE(shop.FindItemInfoByCode(10048200), nullptr);
    EXPECT_TRUE(ShopNewArrival(*shop.FindItemInfoByCode(10048200), serverNow));
    EXPECT_FALSE(ShopNewArrival(*shop.FindItemInfoByCode(10048300), serverNow));
    EXPECT_TRUE(ShopTabHasNewArrival(shop, 6, 0, serverNow)) << "tab 6: kind 4, the functions";
    EXPECT_FALSE(ShopTabHasNewArrival(shop, 5, 0, serverNow)) << "tab 5: kind 2, the cards";
    EXPECT_FALSE(ShopTabHasNewArrival(shop, 4, 0, serverNow)) << "tab 4: the wearables";
    // Six of the seven topics are for level 0: five rows, the expand row
    // between two blanks, a last blank.
    const SShopTopicList topics = ShopTopicRows(shop, 0, false, true, {}, u"");
    // The nine rows are five topics at 0 to 4, a blank at 5, the expand row at 6, and two blanks
    // at 7 and 8.
    ASSERT_EQ(topics.rows.size(), 9u);
    EXPECT_EQ(topics.rows[6].kind, SShopTopicRow::kExpand);
    EXPECT_EQ(ShopTopicRows(shop, 0, true, true, {}, u"").rows.size(), 7u) << "expanded: six topics and a blank";
    OBItemInfo const* hair = shop.FindItemInfoByCode(310300);
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(ProductUseClass(*hair), u'P');
    EXPECT_NE(shop.FindAccessoryInfo(310300), nullptr);
    // The home page's recommendations for the sample manager's level 3.
    const SYSTEMTIME december = MakeSystemTime(2026, 12, 4, 12, 0, 0, 0);
    const SShopRecommendation cash = ShopRecommendation(shop, 3, true, december);
    ASSERT_EQ(cash.items.size(), 3u);
    EXPECT_EQ(cash.items[0].GetItemCode(), 460120u);
    EXPECT_EQ(cash.items[2].GetItemCode(), 310300u);
    EXPECT_EQ(cash.badges[0], 1);
    EXPECT_EQ(cash.badges[2], 3);
    // The third argument chooses between cash products (true) and LP products (false). The badge
    // numbers run on from one list to the next: 1 to 3 for the cash list, 4 to 6 for the LP list.
    const SShopRecommendation lp = ShopRecommendation(shop, 3, false, december);
    ASSERT_EQ(lp.items.size(), 3u);
    EXPECT_EQ(lp.items[0].GetItemCode(), 401200u);
    EXPECT_EQ(lp.badges[0], 4);
    EXPECT_EQ(lp.badges[2], 6);
}

// Writes a 32-bit field into the product block, low byte first: 3000 (0x0BB8) is stored as B8 0B
// 00 00. The four bytes from the given offset on must lie inside the block.
void Put32(OBItemInfo& p, int at, std::uint32_t v)
{
    for (int b = 0; b < 4; ++b) p.block[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
}
// Writes one UTF-16 letter, low byte first, for the block's letter fields; 'L' is stored as 4C 00.
void Put16(OBItemInfo& p, int at, char16_t v)
{
    p.block[at] = static_cast<std::uint8_t>(v);
    p.block[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr char kShopShotsVariable[] = "OB2_SHOP_SHOTS";

// With OB2_SHOP_SHOTS naming a folder (under an X server) the dialog is
// drawn with the sample pictures and grabbed there.
class shopitemdlg_Dialog : public TGrabSuite<kShopShotsVariable> {
protected:
    // Builds the world a dialog needs, in order: the layout files, the text region that receives
    // them, the pane root that dialogs hang under, and then the dialog's registration and its
    // seam. The region takes the finished file map, so a layout a test needs has to be added
    // before the region is made.
    void SetUp() override
    {
        shots = std::getenv(kShopShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // These are the dialog's own layout, its panes and rows, and the gift target popup. With
        // pictures wanted the sample layouts are used as they are; otherwise their images are
        // replaced by test images, so that no picture files are needed.
        for (char const* name : {"_shop_item_dlg.xml", "_shopdlg_info.xml", "_shopdlg_desc.xml", "_shopdlg_ad.xml",
                                 "_shopdlg_tail.xml", "_shopdlg_price.xml", "_shopdlg_options.xml", "_shopdlg_option.xml",
                                 "_shopdlg_pricerow.xml", "_gifttargetdlg.xml", "_shopdlg_adlist.xml",
                                 "_shopdlg_aditem.xml"})
            files[std::string("xml/") + name] = shots ? ReadSampleLayout(name) : SampleLayoutWithTestImages(name);
        if (shots)
            AddSamplePictures(files);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        // Open() and the tests look for the dialog among the root's descendants, so nothing can be
        // opened or found without the root.
        ASSERT_TRUE(pm->CreateRoot());
        RegisterShopItemDialog();
        // Message boxes are recorded and answered at once with the answer member, so a test
        // decides between OK and cancel beforehand and isn't held up by a modal box. The gift
        // target function is left empty here; the gift tests put in their own.
        SetShopItemDlgSeam({[this](std::u16string const& text, int kind) {
                                boxes.emplace_back(text, kind);
                                return answer;
                            },
                            [this](CPane*, CSendPacket const& p, int reply, int timeout) {
                                // The payload is copied while the packet still exists. Its first
                                // two bytes are the message id, so the expected byte lists in the
                                // tests begin with 86, 0.
                                sent.push_back(Bytes(p.GetPayload(), p.GetPayload() + p.GetLength()));
                                replies.push_back(reply);
                                timeouts.push_back(timeout);
                            }});
        // 10000 LP covers the usual 3000 product, and 50 GP is exactly the price of the GP product
        // bought later. The dialog reads the balance from this record, so a test changes it to run
        // short.
        CMyInfo::GetInstance()->m_teamRecord.profile.lp = 10000;
        CMyInfo::GetInstance()->m_teamRecord.profile.gp = 50;
        // The mode switch's timers on the test's own clock.
        s_now = 1000;
        CTimerMan::SetClock([] { return s_now; });
    }
    // Undoes the global state that SetUp and the tests have set. The hooks and seams hold lambdas
    // that refer to the fixture or to a test's locals, so they have to be replaced before those
    // objects are gone.
    void TearDown() override
    {
        SetShopEntryHooks({});
        CTimerMan::SetClock(nullptr);
        SetGiftTargetSeam({});
        delete CFriendList::Published();
        SetShopItemDlgSeam({});
        RegisterDialogOpener("CShopItemDlg", {});
        delete CMyInfo::Published();
        delete CUserItemPool::Published();
        // The panes go while the text region they were created under still stands; the region is
        // released after them.
        DeletePaneSingletons();
        region.reset();
    }
    // Adds an on-sale product and returns the shop's own record, not the local one. Tests write
    // through this reference to change the catalogue behind an open dialog's back.
    OBItemInfo& Add(std::int32_t key, std::int32_t code, char16_t const* amount, std::uint32_t price,
                    char16_t currency = u'L')
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        p.name = ZXStringW(u"드림팀 쿠폰");
        // 'O' is the state of a product on sale; the tests turn it to 'X' to take one off sale.
        // The end of sale is put in the year 2999 so that the date can't end it during a run.
        p.saleState = u'O';
        p.kind = currency;
        // SYSTEMTIME lists the day of the week between month and day, so the 0 is the weekday and
        // 31 the day.
        p.saleEnd = {2999, 12, 0, 31, 0, 0, 0, 0};
        // Copies the two letters, four bytes, without the terminating zero.
        std::memcpy(p.block + SProductFields::kLabelAt, u"B1", 4);
        // The currency letter is stored twice, in the record's kind and in the block, and both
        // have to agree for the product to be priced and bought in the same currency.
        Put16(p, 96, currency);
        Put32(p, 126, price);
        // Texts 2 to 4 are the description's three parts: function, period and usage. The dialog
        // joins them under headings.
        p.texts[2] = ZXStringW(u"기능 설명");
        p.texts[3] = ZXStringW(u"기간 설명");
        p.texts[4] = ZXStringW(u"사용 방법");
        p.texts[5] = ZXStringW(u"i401200");
        // Text 11 is the amount, which the dialog shows as the option's label.
        p.texts[11] = ZXStringW(amount);
        shop.AddItemInfo(p);
        return *shop.FindItemInfo(key);
    }
    // Opens the dialog the way the shop does, through BuyShopItem, and finds it under the root;
    // null when none was opened. The caller doesn't own the pointer and must not use it once the
    // dialog has closed, so tests look it up again after a close.
    CShopItemDlg* Open(int mode)
    {
        EXPECT_EQ(BuyShopItem(401200, mode, 0), 1);
        return pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false);
    }
    // Reads the label of a button or a text control. Another kind of pane, or null, gives
    // "(none)", so a wrong path shows up as a failed comparison and not as a crash.
    static std::u16string Text(CPane* p)
    {
        if (auto* b = dynamic_cast<CBtnCtrl*>(p))
            return b->GetText();
        auto* t = dynamic_cast<CTxtCtrl*>(p);
        return t ? t->GetText() : u"(none)";
    }
    // Follows child indexes down from a pane. Once a step finds no child the rest of the path
    // stays null.
    static CPane* At(CPane* from, std::initializer_list<int> path)
    {
        for (int i : path) from = from ? from->GetChildByIndex(i) : nullptr;
        return from;
    }
    void Grab(char const* name)
    {
        if (shots)
            GrabRoot(name);
    }
    bool shots = false;
    // The LP purchase's answer (85 kind 2).
    static void AnswerPurchase(CShopItemDlg* d)
    {
        CSendPacket reply(85);
        reply.WriteU8(2);
        CInPacket in(reply);
        // The message id is read off first because OnPacket gets it as its own argument and
        // expects the packet to stand at the kind byte.
        in.ReadU16();
        d->OnPacket(85, in);
    }
    // Runs a mode switch to its end in ticks of 10 ms; the dialog's tops
    // (y on the root) at each tick.
    std::vector<int> RunSwitch(CShopItemDlg* d)
    {
        std::vector<int> tops;
        // A switch takes 500 ms of rising and 1000 ms of sliding, about 150 ticks. The bound of
        // 200 lets a complete switch finish and still ends the loop if SwitchTarget() doesn't
        // return to 0.
        for (int i = 0; i < 200 && d->SwitchTarget() != 0; ++i) {
            s_now += 10;
            CTimerMan::GetInstance()->Tick();
            int x = 0, y = 0;
            d->GetPosition(x, y);
            tops.push_back(y);
        }
        return tops;
    }
    // The clock is set as a lambda without captures, so the time it reads has to be static; SetUp
    // puts it back to 1000 before each test.
    static inline int s_now = 0;
    // Calls the dialog's handler with the path a tail button reports (the tail pane, then the
    // button), with no mouse event involved.
    void Click(CShopItemDlg* d, int button)
    {
        ZRef<CPaneID> id = CPaneID::Make({kShopDlgTail, button});
        d->OnChildBtnClicked(id.get(), 0);
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::vector<std::pair<std::u16string, int>> boxes;
    // What the recorded boxes return: true for OK, false for cancel.
    bool answer = true;
    std::vector<Bytes> sent;
    std::vector<int> replies, timeouts;
};

TEST_F(shopitemdlg_Dialog, TheOptionsAndPricesOfTheItem)
{
    Add(11, 401200, u"1장", 3000);
    Add(12, 401200, u"3장", 8000);
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    CPane* options = At(d, {kShopDlgPrice, kShopPriceOptions});
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Text(At(options, {0, kShopOptionLabel})), u"1장") << "the cheapest first";
    EXPECT_EQ(Text(At(options, {0, kShopOptionPrice})), u"3,000");
    EXPECT_EQ(Text(At(options, {1, kShopOptionLabel})), u"3장");
    EXPECT_EQ(Text(At(options, {0, kShopOptionCurrency})), u"LP");
    EXPECT_TRUE(At(options, {1})->IsVisible());
    // Two products fill two option rows; the layout's further rows are hidden, not removed.
    EXPECT_FALSE(At(options, {2})->IsVisible());
    EXPECT_EQ(d->SelectedProduct(), 11);
    EXPECT_EQ(Text(At(d, {kShopDlgPrice, kShopPriceSaleRow, kShopRowCaption})), u"판매가격");
    EXPECT_EQ(Text(At(d, {kShopDlgPrice, kShopPriceFinalRow, kShopRowAmount})), u"3,000");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(At(d, {kShopDlgPrice, kShopPriceFinalRow, kShopRowAmount}))->GetFontSize(), 13);
    EXPECT_EQ(Text(At(d, {kShopDlgPrice, kShopPriceDiscountRow, kShopRowCaption})), u"할인혜택");
    EXPECT_EQ(Text(At(d, {kShopDlgInfo, kShopInfoName})), u"드림팀 쿠폰");
    EXPECT_EQ(Text(At(d, {kShopDlgInfo, kShopInfoPrice})), u"3,000 LP");
    // The three description texts are joined with a heading before each part and a blank line
    // between parts.
    EXPECT_EQ(Text(At(d, {kShopDlgDesc, kShopDescText})),
              u"기능\n기능 설명\n\n사용기간 및 주의사항\n기간 설명\n\n사용방법\n사용 방법");
    auto* combo = dynamic_cast<CComboCtrl*>(At(d, {kShopDlgPrice, kShopPriceCoupons}));
    ASSERT_NE(combo, nullptr);
    // When no coupon can be used the box still holds one entry, the message saying so, and is
    // disabled. Code that counts the entries must not take that one for a coupon.
    ASSERT_EQ(combo->Items().size(), 1u);
    EXPECT_EQ(combo->Items()[0].text, u"사용 가능한 상품권이 없습니다.") << "an LP product takes no coupon";
    EXPECT_FALSE(combo->IsEnabled());
    // The buttons by mode: buy and cancel at 132 and 214.
    int x = 0, y = 0;
    At(d, {kShopDlgTail, kShopTailConfirm})->GetPosition(x, y);
    EXPECT_EQ(x, 132);
    At(d, {kShopDlgTail, kShopTailCancel})->GetPosition(x, y);
    EXPECT_EQ(x, 214);
    EXPECT_FALSE(At(d, {kShopDlgTail, kShopTailGift})->IsVisible());
    EXPECT_EQ(Text(At(d, {kShopDlgTail, kShopTailConfirm})), u"구매");
    // No text 6 was set on these products, and without an advertisement name the pane stays
    // hidden.
    EXPECT_FALSE(d->GetChildByIndex(kShopDlgAd)->IsVisible());
    // The panes stack: info, price, description, tail.
    int infoY = 0, priceY = 0, descY = 0, tailY = 0;
    // The order on screen differs from the child order: the price pane is the last child (4) but
    // stands directly below the info, above the description (1) and the tail (3).
    d->GetChildByIndex(kShopDlgInfo)->GetPosition(x, infoY);
    d->GetChildByIndex(kShopDlgPrice)->GetPosition(x, priceY);
    d->GetChildByIndex(kShopDlgDesc)->GetPosition(x, descY);
    d->GetChildByIndex(kShopDlgTail)->GetPosition(x, tailY);
    EXPECT_LT(infoY, priceY);
    EXPECT_LT(priceY, descY);
    EXPECT_LT(descY, tailY);
    Grab("shop_item_dlg.png");
}

TEST_F(shopitemdlg_Dialog, TheViewHidesThePricesAndItsConfirmGoesToBuying)
{
    Add(11, 401200, u"1장", 3000);
    CShopItemDlg* d = Open(kShopDlgModeView);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->GetChildByIndex(kShopDlgPrice)->IsVisible());
    int x = 0, top = 0;
    d->GetPosition(x, top);
    // The hidden price pane keeps its rectangle, so the height by which the dialog will grow can
    // be read before the switch starts.
    const int priceHeight = d->GetChildByIndex(kShopDlgPrice)->GetRect().bottom -
                            d->GetChildByIndex(kShopDlgPrice)->GetRect().top;
    Click(d, kShopTailConfirm);
    // The switch: the view stays until the price pane has slid open.
    EXPECT_EQ(d->Mode(), kShopDlgModeView);
    EXPECT_EQ(d->SwitchTarget(), kShopDlgModeBuy);
    s_now += 250;
    // There is one Tick after 250 ms, so the position has to follow the elapsed time and not the
    // number of ticks. For a price pane 200 high the whole rise is 100, and half way through it
    // the dialog has moved 50.
    CTimerMan::GetInstance()->Tick();
    int y = 0;
    d->GetPosition(x, y);
    EXPECT_EQ(y, top - priceHeight / 2 / 2) << "half way through the rise: a quarter of the growth";
    // Half way through the slide: the price pane half open.
    for (int i = 0; i < 80; ++i) {
        // These 80 ticks add 800 ms to the 250 already passed: the rise ends at 500 and the slide
        // has run for about 550 ms.
        s_now += 10;
        CTimerMan::GetInstance()->Tick();
    }
    Grab("shop_item_dlg_slide.png");
    const std::vector<int> tops = RunSwitch(d);
    EXPECT_EQ(d->Mode(), kShopDlgModeBuy);
    EXPECT_EQ(d->SwitchTarget(), 0);
    EXPECT_TRUE(d->GetChildByIndex(kShopDlgPrice)->IsVisible());
    EXPECT_TRUE(At(d, {kShopDlgTail, kShopTailConfirm})->IsEnabled());
    // The description ends below the price pane.
    EXPECT_EQ(d->GetChildByIndex(kShopDlgDesc)->GetRect().top, d->GetChildByIndex(kShopDlgPrice)->GetRect().bottom);
    // About 1050 of the 1500 ms have passed before RunSwitch starts, which leaves some 45 ticks;
    // 40 allows for the point at which the slide begins.
    EXPECT_GE(tops.size(), 40u) << "the rest of the second of sliding in 10 ms ticks";
    Grab("shop_item_dlg_bought.png");
    EXPECT_TRUE(sent.empty()) << "the switch buys nothing";
}

TEST_F(shopitemdlg_Dialog, BuyingWithLPAndGPSendsTheirRequests)
{
    Add(11, 401200, u"1장", 3000);
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    // With cancel as the answer the question must appear and the purchase must stop there.
    answer = false;
    Click(d, kShopTailConfirm);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::u16string(u"<font color='blue'>드림팀 쿠폰</font>\n 아이템을 구매 하시겠습니까?"), 3));
    EXPECT_TRUE(sent.empty()) << "cancelled";
    answer = true;
    Click(d, kShopTailConfirm);
    ASSERT_EQ(sent.size(), 1u);
    // The LP request is the id 86 in two bytes, the kind kShopBuyLP (2), the product id 11 in four
    // bytes, and twelve more bytes that this purchase fills as shown.
    EXPECT_EQ(sent[0], (Bytes {86, 0, 2, 11, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(replies[0], 85);
    EXPECT_EQ(timeouts[0], 600000);
    // The answer closes the dialog, so the pointer is not used again until the next Open()
    // replaces it.
    AnswerPurchase(d);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false), nullptr) << "the answer closes it";

    // Short of LP: refused, nothing sent.
    CMyInfo::GetInstance()->m_teamRecord.profile.lp = 2999;
    d = Open(kShopDlgModeBuy);
    boxes.clear();
    Click(d, kShopTailConfirm);
    // Two boxes: the question comes first, and the balance is checked after the user has said yes.
    // 2999 LP is one short of the price.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, u"LP가 부족하여 구입할 수 없습니다.");
    EXPECT_EQ(sent.size(), 1u);
    // The refusal leaves the dialog open. It is closed here so that the lookup below finds the GP
    // dialog and not this one.
    d->Close();

    Add(12, 401300, u"GP", 50, u'G');
    EXPECT_EQ(BuyShopItem(401300, 1, 4), 1);
    d = pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false);
    ASSERT_NE(d, nullptr);
    Click(d, kShopTailConfirm);
    ASSERT_EQ(sent.size(), 2u);
    // The GP request is shorter: kind 7, the product id 12 and a four-byte 1. A balance of 50 for
    // a price of 50 is enough.
    EXPECT_EQ(sent[1], (Bytes {86, 0, 7, 12, 0, 0, 0, 1, 0, 0, 0}));
}

// The protection coupon's buy dialog of a failed strengthening: the
// coupon's product is the highest id on sale (else of any product of it);
// the dialog opens in buy mode, and its close, once the purchase's answer
// came, runs the completion once; a coupon without a product runs it at
// once.
TEST_F(shopitemdlg_Dialog, TheCouponBuyDialogSettlesWhenItCloses)
{
    Add(440601, 440600, u"1회", 2000);
    // Add returns the shop's record, so the product is taken off sale in place. Its id is the
    // highest of the item, but 440603 has to win because it is still on sale.
    Add(440605, 440600, u"5회", 9000).saleState = u'X';
    Add(440603, 440600, u"3회", 5000);
    EXPECT_EQ(CouponPurchaseProduct(440600), 440603);
    Add(440701, 440700, u"1회", 2000).saleState = u'X';
    Add(440702, 440700, u"2회", 3000).saleState = u'X';
    // With nothing of the item on sale the choice falls back to the highest id of them all.
    EXPECT_EQ(CouponPurchaseProduct(440700), 440702);
    EXPECT_EQ(CouponPurchaseProduct(440800), 0);
    // Counts how often the completion has run: once at once for the item without a product, once
    // after the answered purchase, once after the cancel. A completion that ran twice for one
    // dialog would break the following check.
    int settled = 0;
    EXPECT_EQ(OpenCouponPurchase(440800, [&] { ++settled; }), nullptr);
    EXPECT_EQ(settled, 1);
    CShopItemDlgCardStrengthen* d = OpenCouponPurchase(440600, [&] { ++settled; });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Mode(), kShopDlgModeBuy);
    EXPECT_EQ(settled, 1) << "not before it closes";
    Click(d, kShopTailConfirm);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 2) << "bought with LP";
    // The answer closes the dialog, and it is the closing that runs the completion, not the
    // purchase itself.
    AnswerPurchase(d);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false), nullptr) << "the answer closes it";
    EXPECT_EQ(settled, 2);
    // Cancelled: settled as well.
    d = OpenCouponPurchase(440600, [&] { ++settled; });
    ASSERT_NE(d, nullptr);
    Click(d, kShopTailCancel);
    EXPECT_EQ(settled, 3);
}

TEST_F(shopitemdlg_Dialog, AChangedOrUnsoldProductIsNotBought)
{
    OBItemInfo& p = Add(11, 401200, u"1장", 3000);
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    // The reference points into the catalogue, while the dialog compares with the copy it took
    // when it opened. With 2500 now against 3000 then, the purchase stops so that the user doesn't
    // pay a price that wasn't shown.
    Put32(p, 126, 2500);  // the catalogue changed after the opening
    Click(d, kShopTailConfirm);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find(u"아이템 정보를 변경 중입니다."), std::u16string::npos);
    // A changed product also closes the dialog, since the prices it shows no longer hold; a new
    // opening reads them afresh.
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false), nullptr);
    // Nothing of the code on sale: its options hidden, the purchase refused.
    p.saleState = u'X';
    // Goes through the registered opener itself, with its three numbers: item code, mode and
    // category.
    ASSERT_TRUE(OpenRegisteredDialog({"CShopItemDlg", {401200, 1, 0}, {}}));
    CShopItemDlg* unsold = pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false);
    ASSERT_NE(unsold, nullptr);
    EXPECT_FALSE(unsold->OnSale());
    EXPECT_FALSE(At(unsold, {kShopDlgPrice, kShopPriceOptions, 0})->IsVisible());
    boxes.clear();
    // With no product on sale the refusal comes at once, without the purchase question before it:
    // one box in all.
    Click(unsold, kShopTailConfirm);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"현재 판매중인 아이템이 아닙니다.");
    EXPECT_TRUE(sent.empty());
}

TEST_F(shopitemdlg_Dialog, ACashPurchaseFailsAndSaysSo)
{
    Add(11, 401200, u"1장", 300, u'C');
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    // 1000 covers the price of 300, so the box checked below can't be the one for too little cash.
    COBCashMgr::GetInstance()->SetCash(1000);
    Click(d, kShopTailConfirm);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], std::make_pair(std::u16string(u"잠시 후에 다시 시도해주세요."), 1))
        << "no billing agent on this system: the agent's try-again text";
    EXPECT_TRUE(sent.empty());
    // The cash manager is shared between tests and TearDown doesn't reset its balance by name, so
    // this test puts it back.
    COBCashMgr::GetInstance()->SetCash(0);
}

// Where the server takes the payment (nation 4): the balance (207/256),
// the purchase (208/254), the success text, and the report 86 as the
// dialog's own request awaiting 85.
TEST_F(shopitemdlg_Dialog, AServerCashPurchase)
{
    Add(11, 401200, u"1장", 300, u'C');
    SetNationCodeForTesting(4);
    CSentRecorder server;
    SetClientConnectionForTesting(&server);
    std::uint32_t clock = 0;
    // The balance, the product's coupons (none) as the dialog opens, then
    // the purchase.
    std::deque<Bytes> answers = {
        {0x88, 0x13, 0, 0}, {0xe8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0x20, 0x03, 0, 0, 123, 0, 0, 0}};
    // The readers stand in the order of the answers: the balance (0x1388 is 5000), an empty coupon
    // list, and the purchase result, which carries the new balance (0x0320 is 800). Adding an
    // answer calls for its reader at the same place.
    int (*const readers[])(CInPacket&) = {OnRemainCash, OnCouponList, OnBuyItemResult};
    int answered = 0;
    // The waiting cursor shows while the server answers.
    ShopCursorHost cursorHost;
    std::unique_ptr<CCursor> cursor(new CCursor(&cursorHost));
    cursor->SetShape(3);
    std::vector<int> shapes;
    // The text of the box standing over the wait (empty: none).
    std::vector<std::u16string> waitBoxes;
    std::vector<std::uint32_t> rootFlags;
    const std::uint32_t rootBefore = pm->GetRoot()->GetFlags();
    // Looks through the root's children for a message box and returns its text, or an empty one.
    // With several standing, the last child's text is returned.
    auto standingBox = [&] {
        std::u16string text;
        for (ZRef<CPane> const& c : pm->GetRoot()->Children())
            if (dynamic_cast<COBMessageBox*>(c.get()))
                text = Text(c->GetChildByIndex(kMsgText));
        return text;
    };
    SetCashWaitLoop({[&] {
                         // One turn of the wait lets 100 ms pass, notes what the user would see,
                         // and then hands over one answer. The notes have to be taken before the
                         // answer is read, because the answer ends the wait and its box.
                         clock += 100;
                         shapes.push_back(cursor->GetShape());
                         waitBoxes.push_back(standingBox());
                         rootFlags.push_back(pm->GetRoot()->GetFlags() & 0xe);
                         // With the answers used up the turn just lets time pass, so a further
                         // wait would run into its timeout instead of reading past the arrays.
                         if (answers.empty())
                             return;
                         CInPacket in = CInPacket::FromPayload(answers.front().data(), answers.front().size());
                         answers.pop_front();
                         readers[answered++](in);
                     },
                     [&] { return clock; }});
    // GetCash() asks the server and waits for the reply, which uses up the first answer. The later
    // check uses Cash(), which gives the balance held.
    EXPECT_EQ(COBCashMgr::GetInstance()->GetCash(), 5000);
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    // Keeps the dialog alive through the click, even if the purchase closes it.
    ZRef<CShopItemDlg> keep(d);
    Click(d, kShopTailConfirm);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].first, u"아이템을 성공적으로 구매 하였습니다.");
    // 207 comes from GetCash above, 210 from the coupon lookup as the dialog opens, 208 is the
    // purchase, and 86 reports it once it has succeeded.
    EXPECT_EQ(server.Ids(), (std::vector<WORD> {207, 210, 208, 86}));
    EXPECT_EQ(COBCashMgr::GetInstance()->Cash(), 800);
    // No box over the balance query; the lookup's and the purchase's boxes
    // over theirs, gone once they were answered.
    EXPECT_EQ(waitBoxes, (std::vector<std::u16string> {u"", u"할인 쿠폰을 조회중입니다...", u"아이템 구입중입니다..."}));
    EXPECT_EQ(standingBox(), u"");
    EXPECT_EQ(rootFlags, std::vector<std::uint32_t>(rootFlags.size(), 0xe)) << "no clicks or focus while it waits";
    // The input bits taken during the waits are given back, and the other flags of the root are as
    // they were.
    EXPECT_EQ(pm->GetRoot()->GetFlags(), rootBefore);
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes, std::vector<int>(shapes.size(), kCashWaitCursor));
    EXPECT_EQ(cursor->GetShape(), 3);
    cursor.reset();
    // The loop's lambdas refer to this test's locals, so they are taken out before the locals go.
    SetCashWaitLoop({});
    SetClientConnectionForTesting(nullptr);
    SetNationCodeForTesting(0);
}

// A cash wait takes off only the state bits it put on: a bit the root had
// before stays, and so does a flag another pane gave the root meanwhile.
TEST_F(shopitemdlg_Dialog, ACashWaitTakesOffOnlyTheStateBitsItPutOn)
{
    CPane* root = pm->GetRoot();
    const std::uint32_t before = root->GetFlags();
    // One bit is set before the wait and another, PANE_OPAQUE, during it. Clearing the wait's bits
    // blindly could lose the first; writing back the whole flag value saved at the start would
    // lose the second.
    root->SetFlags(before | PANE_NO_RBUTTON);
    std::uint32_t clock = 0;
    std::vector<std::uint32_t> during;
    SetCashWaitLoop({[&] {
                         clock += 100;
                         during.push_back(root->GetFlags() & 0xe);
                         root->SetFlags(root->GetFlags() | PANE_OPAQUE);
                     },
                     [&] { return clock; }});
    // The condition is never met, so the wait runs out: at 100 ms a turn, a limit of 300 gives
    // three turns and the result false.
    EXPECT_FALSE(RunCashWait([] { return false; }, 300, 0xFFFF, nullptr));
    EXPECT_EQ(during, (std::vector<std::uint32_t> {0xe, 0xe, 0xe}));
    EXPECT_EQ(root->GetFlags(), before | PANE_NO_RBUTTON | PANE_OPAQUE);
    SetCashWaitLoop({});
    root->SetFlags(before);
}

// ------------------------------------------------------------ gifts

class shopitemdlg_Gift : public shopitemdlg_Dialog {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it creates the region and the pane root that the
        // popup needs. The base TearDown also takes this seam away again.
        shopitemdlg_Dialog::SetUp();
        SetGiftTargetSeam({[this](std::u16string const& text, int kind) {
                               giftBoxes.emplace_back(text, kind);
                               return giftAnswer;
                           },
                           [this] { return friends; },
                           [](std::u16string const& text) {
                               // Stands in for the forbidden word check. It returns the words in
                               // the order of its own list, each at most once however often it
                               // occurs in the text.
                               std::vector<std::u16string> found;
                               for (char16_t const* w : {u"나쁜말", u"욕"})
                                   if (text.find(w) != std::u16string::npos)
                                       found.push_back(w);
                               return found;
                           },
                           [this](CPane*, std::vector<std::u16string> const& names) {
                               menus.push_back(names);
                               // The index of the picked friend, counted from 0; -1 stands for a
                               // menu closed without a pick.
                               return pick;
                           }});
    }
    // A cash product that may be given.
    OBItemInfo& AddGiftable(std::int32_t key)
    {
        OBItemInfo& p = Add(key, 401200, u"1장", 300, u'C');
        // 'Y' at offset 182 lets the product be given; a product from plain Add lacks it.
        Put16(p, 182, u'Y');
        return p;
    }
    CGiftTargetPopup* OpenPopup()
    {
        // The popup keeps hold of the fixture's target and fills it when the gift is confirmed, so
        // the target has to outlive the popup.
        popup = new CGiftTargetPopup(target);
        EXPECT_TRUE(popup->Create());
        return popup.get();
    }
    CEditCtrl* Edit(int child) { return popup->GetChild<CEditCtrl>(child); }
    // The popup handles its own buttons, so the path has one step, where the dialog's tail buttons
    // need two.
    void Press(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        popup->OnChildBtnClicked(id.get(), 0);
    }
    static void Put16(OBItemInfo& p, int at, char16_t v)
    {
        p.block[at] = static_cast<std::uint8_t>(v & 0xff);
        p.block[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::vector<std::pair<std::u16string, int>> giftBoxes;
    bool giftAnswer = true;
    std::vector<std::u16string> friends;
    std::vector<std::vector<std::u16string>> menus;
    int pick = -1;
    // Declared before the popup, and so destroyed after it.
    SGiftTarget target;
    ZRef<CGiftTargetPopup> popup;
};

TEST_F(shopitemdlg_Gift, TheNicknameLengthInTheAnsiPageEnablesGiving)
{
    OpenPopup();
    EXPECT_EQ(Text(popup->GetChildByIndex(kGiftGuide)), std::u16string(kGiftGuideText));
    EXPECT_EQ(Text(popup->GetChildByIndex(kGiftCounter)), u"0/100글자");
    EXPECT_FALSE(popup->GetChildByIndex(kGiftGive)->IsInputActive());
    // The rule allows 3 to 30 bytes, with a Latin letter as one byte and a Korean syllable as two.
    // One syllable (2) is too short, "abc" (3) is the shortest accepted, 15 syllables (30) still
    // fit, and 16 (32) don't. Counting characters would get the Korean cases wrong.
    struct Case {
        std::u16string nickname;
        bool enabled;
    } const cases[] = {
        {u"가나", true},             // 4 bytes
        {u"가", false},              // 2 bytes
        {u"ab", false},
        {u"abc", true},
        {std::u16string(30, u'a'), true},
        {std::u16string(15, u'가'), true},  // 30 bytes
        {std::u16string(31, u'a'), false},
        {std::u16string(16, u'가'), false},
    };
    for (auto const& c : cases) {
        // Setting the text is enough to run the rule; no key event is needed for the give button
        // to follow.
        Edit(kGiftNickname)->SetText(c.nickname, 0);
        EXPECT_EQ(popup->GetChildByIndex(kGiftGive)->IsInputActive(), c.enabled) << c.nickname.size();
    }
}

TEST_F(shopitemdlg_Gift, TitleAndNoteAreCutAndTheNoteCounted)
{
    OpenPopup();
    // Title and note are limited by characters, not by bytes as the nickname is: 20 Korean
    // syllables remain of 25.
    Edit(kGiftTitle)->SetText(std::u16string(25, u'제'), 0);
    EXPECT_EQ(Edit(kGiftTitle)->GetText(), std::u16string(20, u'제'));
    Edit(kGiftNote)->SetText(std::u16string(100, u'a'), 0);
    EXPECT_EQ(Text(popup->GetChildByIndex(kGiftCounter)), u"100/100글자");
    Edit(kGiftNote)->SetText(std::u16string(120, u'b'), 0);
    EXPECT_EQ(Edit(kGiftNote)->GetText(), std::u16string(100, u'b'));
    Edit(kGiftNote)->SetText(u"안녕", 0);
    EXPECT_EQ(Text(popup->GetChildByIndex(kGiftCounter)), u"2/100글자");
}

TEST_F(shopitemdlg_Gift, GivingChecksTheTextsThenAsks)
{
    OpenPopup();
    // The checks run in the order of the cases and stop at the first failure. In the third case
    // the note holds a forbidden word too, but just the title is reported, and the words found are
    // listed in the box.
    struct Case {
        std::u16string nickname, title, note;
        std::u16string box;
    } const cases[] = {
        {u"", u"제목", u"", u"선물받을분 닉네임을 입력해야합니다."},
        {u"친구야", u"", u"", u"제목은 반드시 입력해야합니다."},
        {u"친구야", u"나쁜말 욕", u"욕", u"제목에 금칙어가 포함되어 있습니다.\n(나쁜말, 욕)"},
        {u"친구야", u"제목", u"이 욕", u"내용에 금칙어가 포함되어 있습니다.\n(욕)"},
    };
    for (auto const& c : cases) {
        giftBoxes.clear();
        Edit(kGiftNickname)->SetText(c.nickname, 0);
        Edit(kGiftTitle)->SetText(c.title, 0);
        Edit(kGiftNote)->SetText(c.note, 0);
        EXPECT_FALSE(popup->Give()) << c.box.size();
        ASSERT_EQ(giftBoxes.size(), 1u) << c.box.size();
        EXPECT_EQ(giftBoxes[0], std::make_pair(c.box, 1));
        // A failed check must leave the target empty, because the dialog takes a filled nickname
        // as a confirmed gift.
        EXPECT_TRUE(target.nickname.empty());
    }
    // The question, with the typed nickname escaped; cancel keeps it open
    // and writes nothing.
    giftBoxes.clear();
    // The boxes understand markup such as the font tag, so the typed "<b>" must not reach the
    // question as it is. The target still receives the nickname exactly as typed.
    Edit(kGiftNickname)->SetText(u"<b>친구", 0);
    Edit(kGiftTitle)->SetText(u"생일", 0);
    Edit(kGiftNote)->SetText(u"축하해", 0);
    Grab("shop_gifttarget.png");
    giftAnswer = false;
    EXPECT_FALSE(popup->Give());
    ASSERT_EQ(giftBoxes.size(), 1u);
    EXPECT_EQ(giftBoxes[0].second, 3);
    EXPECT_EQ(giftBoxes[0].first.find(u"<b>"), std::u16string::npos);
    EXPECT_NE(giftBoxes[0].first.find(u"님께 선물하시겠습니까?"), std::u16string::npos);
    EXPECT_TRUE(target.nickname.empty());
    giftAnswer = true;
    EXPECT_TRUE(popup->Give());
    EXPECT_EQ(target.nickname, u"<b>친구");
    EXPECT_EQ(target.title, u"생일");
    EXPECT_EQ(target.note, u"축하해");
}

TEST_F(shopitemdlg_Gift, TheFriendButtonPicksANicknameAndCancelWritesNothing)
{
    OpenPopup();
    Press(kGiftFriends);
    ASSERT_EQ(giftBoxes.size(), 1u);
    EXPECT_EQ(giftBoxes[0].first, u"친구 리스트에 등록된 친구가 없습니다.");
    EXPECT_TRUE(menus.empty()) << "no menu without friends";
    friends = {u"가", u"두번째"};
    pick = -1;
    Press(kGiftFriends);
    EXPECT_EQ(Edit(kGiftNickname)->GetText(), u"") << "closed without a pick";
    // Index 1 is the second friend in the list handed to the menu.
    pick = 1;
    Press(kGiftFriends);
    // Three presses but two menus: the first press met an empty friend list and ended with the
    // box.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], friends);
    EXPECT_EQ(Edit(kGiftNickname)->GetText(), u"두번째");
    EXPECT_TRUE(popup->GetChildByIndex(kGiftGive)->IsInputActive()) << "the nickname rule ran";
    // A nickname is in the field at this point, yet cancel leaves the target empty, since the
    // target is written when giving is confirmed.
    Press(kGiftCancel);
    EXPECT_TRUE(target.nickname.empty());
}

TEST_F(shopitemdlg_Gift, TheDialogAsksForTheReceiverAndSendsTheGiftCheck)
{
    AddGiftable(11);
    // A plain LP product cannot be given.
    Add(12, 401300, u"GP", 50, u'L');
    EXPECT_EQ(BuyShopItem(401300, kShopDlgModeView, 0), 1);
    CShopItemDlg* d = pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false);
    ASSERT_NE(d, nullptr);
    // The check for a giftable product comes before the change of mode, so the view refuses and
    // closes without showing the gift mode.
    Click(d, kShopTailGift);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"선물이 불가능한 아이템입니다.");
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false), nullptr);

    // The view's gift button goes to the gift mode; its confirm asks.
    d = Open(kShopDlgModeView);
    ASSERT_NE(d, nullptr);
    Click(d, kShopTailGift);
    // No timer has ticked since the click: this change of mode takes effect at once, unlike the
    // sliding switch to buying.
    EXPECT_EQ(d->Mode(), kShopDlgModeGift);
    EXPECT_TRUE(sent.empty());
    CFriendList::GetInstance()->m_friends.RemoveAll();
    OBMyFriend f;
    f.first = 0x11;
    f.second = 0x22;
    // Three units: the two syllables and the terminating zero.
    std::memcpy(f.name, u"친구", 3 * sizeof(char16_t));
    f.values[6] = 0x33;
    CFriendList::GetInstance()->m_friends.SetAt(FRIEND {0x11, 0x22}, f);
    int popups = 0;
    // The same box and send recorders as in SetUp, with a receiver function that fills the record
    // without opening the popup.
    SShopItemDlgSeam seam {[this](std::u16string const& text, int kind) {
                               boxes.emplace_back(text, kind);
                               return answer;
                           },
                           [this](CPane*, CSendPacket const& p, int reply, int timeout) {
                               sent.push_back(Bytes(p.GetPayload(), p.GetPayload() + p.GetLength()));
                               replies.push_back(reply);
                               timeouts.push_back(timeout);
                           },
                           [&popups](SGiftTarget& t) {
                               ++popups;
                               t = {u"친구", u"제목", u"내용"};
                           }};
    SetShopItemDlgSeam(seam);
    boxes.clear();
    answer = false;
    Click(d, kShopTailConfirm);
    EXPECT_EQ(boxes.at(0), std::make_pair(std::u16string(u"<font color='blue'>드림팀 쿠폰</font>\n 아이템을 선물 하시겠습니까?"), 3));
    EXPECT_EQ(popups, 0) << "cancelled before the receiver";
    answer = true;
    Click(d, kShopTailConfirm);
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(d->LastSent(), kShopGiftCheckMessage);
    EXPECT_EQ(replies[0], 0) << "no reply awaited";
    CSendPacket expected(kShopGiftCheckMessage);
    // The message begins with the friend's two key numbers and value 6 of the friend's record,
    // then the nickname, title and note. The complete product record follows, so the server can
    // compare it with its own.
    for (std::uint32_t v : {0x11u, 0x22u, 0x33u}) expected.WriteU32(v);
    for (char16_t const* t : {u"친구", u"제목", u"내용"}) PutString(expected, t);
    shop.FindItemInfo(11)->Write(expected);
    EXPECT_EQ(sent[0], Bytes(expected.GetPayload(), expected.GetPayload() + expected.GetLength()));

    // A receiver who is no friend: zeros for the key; an empty nickname
    // sends nothing.
    SetShopItemDlgSeam({seam.box, seam.send, [](SGiftTarget& t) { t = {u"남", u"제목", u""}; }});
    Click(d, kShopTailConfirm);
    ASSERT_EQ(sent.size(), 2u);
    // Past the two bytes of the id, the first twelve bytes are the three friend numbers, all zero
    // for a receiver who isn't in the friend list.
    EXPECT_EQ(Bytes(sent[1].begin() + 2, sent[1].begin() + 14), Bytes(12, 0));
    SetShopItemDlgSeam({seam.box, seam.send, [](SGiftTarget&) {}});
    // The receiver function leaves the record as it finds it. The dialog clears its record after
    // taking it, or the receiver of the previous gift would still be there and a third message
    // would go out.
    Click(d, kShopTailConfirm);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(shopitemdlg_Gift, TheGiftCheckReply)
{
    AddGiftable(11);
    // The body is read step by step: a first byte of 1 means the product has changed, a second
    // byte of 0 that it may not be given, and after 0, 1 four-byte numbers follow, the first being
    // 0 for an unknown nickname and 4 for the case that goes on to the billing agent. A body that
    // ends too early shows no box and leaves the dialog open.
    struct Case {
        char const* name;
        std::vector<std::uint8_t> body;
        char16_t const* box;
        bool closes;
    } const cases[] = {
        {"changed", {1}, nullptr, true},
        {"not allowed", {0, 0}, u"선물이 불가능한 아이템입니다.", true},
        {"no such nickname", {0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, u"존재하지 않는 닉네임입니다.", true},
        {"no billing agent", {0, 1, 4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, u"잠시 후에 다시 시도해주세요.", false},
        {"cut short", {0, 1, 4, 0}, nullptr, false},
    };
    for (auto const& c : cases) {
        CShopItemDlg* d = Open(kShopDlgModeGift);
        ASSERT_NE(d, nullptr) << c.name;
        boxes.clear();
        CSendPacket reply(kShopGiftCheckReply);
        reply.WriteBytes(c.body.data(), static_cast<std::uint32_t>(c.body.size()));
        CInPacket in(reply);
        in.ReadU16();
        // The handler reports the message as taken in each of the cases, the one cut short
        // included.
        EXPECT_EQ(d->OnPacket(kShopGiftCheckReply, in), 1) << c.name;
        if (std::string(c.name) == "changed") {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].first.find(u"선물 할 수 없습니다"), std::u16string::npos);
        } else if (c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].first, c.box) << c.name;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name;
        }
        CShopItemDlg* left = pm->GetRoot()->GetNthDescendant<CShopItemDlg>(0, false);
        EXPECT_EQ(left == nullptr, c.closes) << c.name;
        // The cases that leave the dialog open close it here, or the next case would find the old
        // dialog.
        if (left)
            left->Close();
    }
}

// ------------------------------------------------------------ badges

TEST_F(shopitemdlg_Dialog, TheBadgeRule)
{
    const SYSTEMTIME now {2026, 12, 2, 29, 6, 0, 0, 0};
    EXPECT_EQ(GetShopBadgeKind(shop, 401200, 0, now), kShopBadgeNone) << "no product of the code";
    // The reference is used to the end of the test, across further Add calls, so it relies on the
    // shop leaving its records in place when others are added.
    OBItemInfo& p = Add(11, 401200, u"1장", 300, u'C');
    Add(12, 401300, u"1장", 300, u'C');
    Add(13, 401400, u"1장", 300, u'C');
    Add(14, 401500, u"GP", 30, u'G');
    // Replaces the cash best-seller list. The order of the entries is the ranking, and the second
    // number is the category an entry is listed under.
    auto best = [&](std::initializer_list<std::pair<std::int32_t, std::int32_t>> entries) {
        shop.m_cashBestSellers.RemoveAll();
        for (auto [id, category] : entries) {
            SProduct* e = shop.m_cashBestSellers.AddTailNew();
            e->productId = id;
            e->categoryId = category;
            // The shop's lists name the product's item code beside its key.
            if (OBItemInfo const* listed = shop.FindItemInfo(id))
                e->itemCode = listed->itemCode;
        }
    };
    // Category 0 asks without a tab, and there the first two places earn the badge. With a tab
    // given, the third place of all can still be the first of category 7 and gets the tab's badge
    // instead.
    struct Case {
        char const* name;
        std::initializer_list<std::pair<std::int32_t, std::int32_t>> list;
        std::int32_t category;
        int kind;
    } const cases[] = {
        {"second best of all", {{12, 5}, {11, 5}}, 0, kShopBadgeBestOfAll},
        {"third of all", {{12, 5}, {13, 5}, {11, 7}}, 0, kShopBadgeNone},
        {"third of all, first of its tab", {{12, 5}, {13, 5}, {11, 7}}, 7, kShopBadgeBestOfTab},
        {"not first of its tab", {{12, 7}, {13, 5}, {11, 7}}, 7, kShopBadgeNone},
        {"not listed", {{12, 5}}, 5, kShopBadgeNone},
    };
    for (auto const& c : cases) {
        best(c.list);
        EXPECT_EQ(GetShopBadgeKind(shop, 401200, c.category, now), c.kind) << c.name;
    }
    EXPECT_EQ(GetShopBadgeTooltip(shop, 401200, kShopBadgeBestOfAll, 10),
              u"모든 아이템 중, 사람들이 가장 많이 구매하는 베스트 셀러 아이템!!");
    // A best seller counts by its item code: another product of the same
    // code (another amount) makes the code a best seller too, unless that
    // product is of kind G.
    OBItemInfo& bundle = Add(16, 401200, u"10장", 3000, u'C');
    best({{16, 0}});
    EXPECT_EQ(GetShopBadgeKind(shop, 401200, 0, now), kShopBadgeBestOfAll);
    // Kind G in the block takes this product out of the best-seller count, and with it the code,
    // since no other product of the code is in the list.
    bundle.block[SProductFields::kKindAt] = 'G';
    EXPECT_EQ(GetShopBadgeKind(shop, 401200, 0, now), kShopBadgeNone);
    bundle.block[SProductFields::kKindAt] = 0;
    best({});
    // A GP product has no best-seller badge; a new arrival's badge wins
    // over it, a buy-level range over both.
    best({{14, 0}});
    EXPECT_EQ(GetShopBadgeKind(shop, 401500, 0, now), kShopBadgeNone);
    best({{11, 0}});
    p.saleStart = {2026, 12, 0, 20, 0, 0, 0, 0};
    // Nine days on sale still counts as new, and that badge wins although the product also leads
    // the best-seller list.
    EXPECT_EQ(GetShopBadgeKind(shop, 401200, 0, now), kShopBadgeNew);
    EXPECT_EQ(GetShopBadgeImage(kShopBadgeNew), u"shop\\new\\icon_new.tga");
    // Offsets 190 and 194 hold the lowest and highest level that may buy; both 0 means no range.
    Put32(p, 190, 5);
    Put32(p, 194, 20);
    EXPECT_EQ(GetShopBadgeKind(shop, 401200, 0, now), kShopBadgeLevelLimited);
    EXPECT_EQ(GetShopBadgeTooltip(shop, 401200, kShopBadgeLevelLimited, 21),
              u"20 레벨 이하인 감독님들께만 구매기회를 드리는 특별 상품입니다.");
    EXPECT_EQ(GetShopBadgeTooltip(shop, 401200, kShopBadgeLevelLimited, 4),
              u"5 레벨 이상인 감독님들께만 구매기회를 드리는 특별 상품입니다.");
    // The bounds belong to the range: at level 20 of 5 to 20 the tooltip is empty, at 21 it names
    // the upper bound and at 4 the lower.
    EXPECT_EQ(GetShopBadgeTooltip(shop, 401200, kShopBadgeLevelLimited, 20), u"");
    EXPECT_EQ(GetShopBadgeImage(kShopBadgeLevelLimited), u"shop\\new\\icon_limited_level.tga");
    EXPECT_EQ(GetShopBadgeImage(0), u"");
    // The dialog shows it with its tooltip: the best seller of all, once
    // the product has no level range and is long on sale.
    Put32(p, 190, 0);
    // The best-seller list still names product 11, so with the level range and the sale start
    // cleared its lower-ranking badge comes through.
    Put32(p, 194, 0);
    p.saleStart = {};
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    CPane* badge = At(d, {kShopDlgInfo, kShopInfoBadge});
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(badge->GetTooltipText(), u"모든 아이템 중, 사람들이 가장 많이 구매하는 베스트 셀러 아이템!!");
}

// ------------------------------------------------------------ advertisement

// The view shows the product's advertisement picture, refitted; the list
// scrolls over positions 0 to 6 by the picture's overflow past the
// buttons' span, by the buttons and the thumb, clipped to the frame.
TEST_F(shopitemdlg_Dialog, TheAdvertisementScrollsItsPicture)
{
    OBItemInfo& p = Add(11, 401200, u"1장", 3000);
    // Text 6 names the advertisement picture; setting it is what makes the pane appear.
    p.texts[6] = ZXStringW(u"ad1");
    CShopItemDlg* d = Open(kShopDlgModeView);
    ASSERT_NE(d, nullptr);
    auto* ad = d->GetChild<PShopItemDlgAd>(kShopDlgAd);
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->IsVisible());
    CPane* list = ad->GetChildByIndex(kShopAdList);
    ASSERT_NE(dynamic_cast<PShopItemDlgAdDesc*>(list), nullptr);
    ASSERT_NE(dynamic_cast<PShopItemDlgAdDescItem*>(list->GetChildByIndex(0)), nullptr);
    EXPECT_EQ(dynamic_cast<PShopItemDlgAdDesc*>(list)->ItemCount(), 1);
    CPane* picture = At(list, {0, 0});
    ASSERT_NE(picture, nullptr);
    SAdImgNameData* shown = GetItemData<SAdImgNameData>(list->GetChildByIndex(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, u"ad1") << "the row holds the product's picture name";
    // The test packs keep no nested picture folders: the refit to a 200 px
    // picture is made here.
    picture->SetRect(0, 0, 0, 380, 200);
    // Setting the position again places the list anew for the picture's changed height.
    ad->SetScrollPosition(0);
    const PANERECT up = ad->GetChildByIndex(kShopAdUp)->GetRect(), down = ad->GetChildByIndex(kShopAdDown)->GetRect();
    // The visible height runs from the top of the up button to the bottom of the down button, plus
    // kShopAdMargin (8) at both ends, hence the 16. What the picture has beyond that is the way it
    // can scroll.
    const int overflow = 200 - (down.bottom - up.top) - 16;
    ASSERT_GT(overflow, 0);
    EXPECT_EQ(list->GetRect().top, up.top - 8);
    auto click = [&](int button) {
        ZRef<CPaneID> id = CPaneID::Make({button});
        ad->OnChildBtnClicked(id.get(), 0);
    };
    click(kShopAdUp);
    EXPECT_EQ(ad->ScrollPosition(), 0) << "not above the top";
    for (int i = 0; i < 3; ++i)
        click(kShopAdDown);
    // Each position moves the list up by a sixth of the overflow, multiplied before dividing: an
    // overflow of 50 gives 25 at position 3, where 3 times 50 / 6 would give 24.
    EXPECT_EQ(list->GetRect().top, up.top - 8 - 3 * overflow / 6);
    for (int i = 0; i < 5; ++i)
        click(kShopAdDown);
    // Three and five clicks make eight, but the position stops at kShopAdPositions, where the
    // picture's lower end is in view.
    EXPECT_EQ(ad->ScrollPosition(), 6);
    EXPECT_EQ(list->GetRect().top, up.top - 8 - overflow);
    // The thumb dragged to the track's middle: position 3.
    CPane* thumb = ad->GetChildByIndex(kShopAdThumb);
    const int length = thumb->GetRect().bottom - thumb->GetRect().top;
    // The thumb's top can travel between the two buttons less the thumb's own length; half of that
    // way is position 3 of 6.
    const int free = down.top - up.bottom - length;
    thumb->SetPosition(thumb->GetRect().left, up.bottom + free / 2, 0);
    ZRef<CPaneID> tid = CPaneID::Make({kShopAdThumb});
    // The move is reported by hand here, and the pane works out its position from where the thumb
    // now stands.
    ad->OnChildMoved(tid.get(), 0);
    EXPECT_EQ(ad->ScrollPosition(), 3);
    // The clip is set while the pane updates itself, so an update has to run before it is read.
    // Widths and heights are compared, which doesn't depend on where the pane stands.
    ad->UpdateAll();
    const BND clip = ad->GetLayer()->GetClip();
    const PANERECT frame = ad->GetChildByIndex(kShopAdFrame)->GetRect();
    EXPECT_EQ(clip.right - clip.left, frame.right - frame.left);
    EXPECT_EQ(clip.bottom - clip.top, frame.bottom - frame.top);
}

} // namespace

// Buying and giving from the dialog first pass the shop entry guard: a
// pending World Cup entry (the guard answering 0) stops both before any
// question; the view's switch to buying does not ask it.
TEST_F(shopitemdlg_Dialog, BuyAndGiftWaitForTheEntryGuard)
{
    Add(11, 401200, u"1장", 3000);
    // The guard's answer and the number of times it was asked. Both are locals used by the hook,
    // which TearDown removes.
    int guard = 0, asked = 0;
    SetShopEntryHooks({[&](int kind) {
                           EXPECT_EQ(kind, kShopEntryNoticeKind);
                           ++asked;
                           return guard;
                       },
                       {}});
    CShopItemDlg* d = Open(kShopDlgModeBuy);
    ASSERT_NE(d, nullptr);
    // Opening the dialog doesn't ask the guard; the first question to it comes with the purchase.
    Click(d, kShopTailConfirm);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(boxes.empty()) << "no question behind a pending entry";
    d->Gift();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(sent.empty());
    d->Close();
    d = Open(kShopDlgModeView);
    Click(d, kShopTailConfirm);
    // The switch has to run to its end first, because the same button buys once the mode has
    // become buying.
    RunSwitch(d);
    EXPECT_EQ(asked, 2) << "the switch to buying is no purchase";
    EXPECT_EQ(d->Mode(), kShopDlgModeBuy);
    guard = 1;
    // Cancelling at the question ends the purchase there, so exactly one box shows that the guard
    // let it through.
    answer = false;
    Click(d, kShopTailConfirm);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(boxes.size(), 1u) << "the guard passed: the question";
}
