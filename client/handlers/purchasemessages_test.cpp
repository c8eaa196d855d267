// Messages 85 (purchase kinds) and 89 as the test server writes them,
// against a catalogue, item pools and user state of the test's own.
#include "client/handlers/purchasemessages.h"

#include "client/core/app/servertime.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/handlerseams.h"
#include "client/ui/common/handlertest_util.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ob2test::Bytes;
using ob2test::ItemOperation;

// Stands in for the screens and records each call instead of showing anything, so a test can
// compare texts, item codes and dialogs. Tests clear it by assigning a new Recorder to the same
// object. Its address does not change, so the pointer given to SetPurchaseUi stays good.
struct Recorder : IPurchaseUi {
    std::vector<std::u16string> shown, asked;
    std::vector<SDialogRequest> dialogs;
    std::vector<std::uint32_t> used, usedClosed;
    int updates = 0;
    bool pcRoom = false;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    // Answers yes at once, so a handler that asks a question goes on along its accepting path and
    // no test waits for input.
    bool Ask(const std::u16string& text) override
    {
        asked.push_back(text);
        return true;
    }
    bool IsPCRoom() override { return pcRoom; }
    void UpdatePanes() override { ++updates; }
    // Leaves the reply packet unread. Reading from it here would shift the handler's position in
    // the message and upset the check in Receive that nothing remains.
    void NotifyItemUsed(std::uint32_t code, CInPacket&) override { used.push_back(code); }
    void NotifyItemUsedClosed(std::uint32_t code) override { usedClosed.push_back(code); }
    void OpenDialog(const SDialogRequest& r) override { dialogs.push_back(r); }
};

// Four distinct values, so a swapped or skipped word would show. Read as a SYSTEMTIME they give
// year 11, month 0, day 0 and hour 33, which is no date, so messages carrying kOp do not set the
// item clock.
constexpr ItemOperation kOp {11, 22, 33, 44};

// Catalogue items of the tests.
constexpr std::int32_t kLPItem = 1000, kPlainItem = 1001, kPackageItem = 1002, kBoxItem = 1003,
                       kStackItem = 1004, kPartA = 1005, kPartB = 1006;

// Gives each test its own shop, emptied item pools, a known user and a recording screen and send
// sink. Tests build a server message, pass it to Receive and then look at ui, sent, LP() and the
// pools.
class PurchaseMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = CreateTemporaryFolder("ob2-purchase");
        ASSERT_FALSE(dir.empty());
        shop = std::make_unique<CShop>(platform::Utf8ToUtf16(dir + "/sdl.dat"));
        Add(1, kLPItem, u"골드볼", 12345);
        Add(2, kPlainItem, u"유니폼", 0);
        // A package needs two things: this kind byte in its raw block and an entry in m_packages
        // under its product key. It has no LP of its own. Its parts, products 6 and 7, carry 100
        // and 250, so the package counts as 350.
        Add(3, kPackageItem, u"패키지", 0).block[SProductFields::kKindAt] = 'Y';
        shop->m_packages.SetAt(3, Package(3, {6, 7})); // the products of kPartA and kPartB
        Add(4, kBoxItem, u"상자", 0).boxItem = true;
        OBItemInfo& stack = Add(5, kStackItem, u"회복제", 0);
        // Both a use text and stacking are set, so that the tests can show which one wins: a count
        // of 5 gives the counted notice, a count of 1 the use text.
        stack.countBased = true;
        stack.useText = u"회복제를 사용했습니다.";
        Add(6, kPartA, u"A", 100);
        Add(7, kPartB, u"B", 250);
        Add(8, 470300, u"470300", 0).useText = u"470300 사용";
        // Makes 470300 stackable like kStackItem. Without this the test could not tell that its
        // own text is kept because of its code and not because it does not stack.
        shop->FindItemInfo(8)->countBased = true;
        Add(9, 10010600, u"서버글", 0);
        Add(10, 460110, u"조용한", 0).useText = u"보이지 않음";
        // These are item codes, not product keys. They are the ones that the tests put into the
        // pools as held, in use or on a player, so a new test that pools another code should add
        // it here.
        for (std::uint32_t code : {std::uint32_t(kPlainItem), std::uint32_t(kLPItem), std::uint32_t(kStackItem), 390u})
            catalogue.Add(code, false);
        // The pools empty, as a reread of empty lists leaves them.
        Receive(ob2test::MakeItemUse(kOp, 1, ob2test::ItemListsFields({}, {})));
        // CMyInfo outlives the fixture, so values left by an earlier test are cleared here.
        // Premium grade 0 together with pcRoom false selects the plain LP notice, the one
        // kPlainNotice expects. The user id 4242 is looked for later in the gift box request.
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_teamRecord.profile.lp = 0;
        me->m_premiumGrade = me->m_premiumTier = 0;
        me->m_user = std::make_unique<SMyUserRecord>();
        me->m_user->userId = 4242;
        SetPurchaseUi(&ui);
        // Receive hands message 85 to OnShopBuyResult, not to OnShopPurchaseAnswer. This hook
        // joins the two, and without it the purchase kinds would not reach the code under test.
        SetShopPurchaseAnswerHandler(OnShopPurchaseAnswer);
        // Keeps a copy of each outgoing packet in place of sending it. The lambda holds the
        // fixture's this pointer, so TearDown has to remove it before the fixture is destroyed.
        SetHandlerSendSink([this](CPane*, const CSendPacket& p, int, int) { sent.push_back(p); });
        ui = Recorder();
    }
    void TearDown() override
    {
        // The sink and the screen both point into this fixture, and they are global. They are
        // taken out first, so that nothing later can call into a destroyed object.
        SetHandlerSendSink(nullptr);
        SetShopPurchaseAnswerHandler(nullptr);
        SetPurchaseUi(nullptr);
        CMyInfo::GetInstance()->m_user.reset();
        // The shop was given a file path inside dir, so it is destroyed before the folder is
        // removed.
        shop.reset();
        std::filesystem::remove_all(dir);
    }
    // Adds a product and returns the shop's own entry, looked up again by key. Callers set further
    // fields through that reference; changing the local p after AddItemInfo would be too late. The
    // key is the product number that gifts and packages refer to, while the code is the item
    // number that purchase answers carry.
    OBItemInfo& Add(std::int32_t key, std::int32_t code, const char16_t* name, std::int32_t lp)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        // The raw block repeats the two numbers, the key in bytes 0 to 3 and the item code in
        // bytes 4 to 7, so it agrees with the fields set above.
        std::memcpy(p.block, &key, 4);
        std::memcpy(p.block + 4, &code, 4);
        p.name = p.texts[0] = ZXStringW(name);
        p.lpValue = lp;
        shop->AddItemInfo(p);
        return *shop->FindItemInfo(key);
    }
    // The parts are product keys, not item codes: {6, 7} means the products of kPartA and kPartB,
    // whose codes are 1005 and 1006. They are only stored here, so the parts may be added to the
    // shop afterwards.
    static OBItemPackage Package(std::uint32_t id, std::initializer_list<std::int32_t> parts)
    {
        OBItemPackage p;
        p.productId = id;
        for (std::int32_t k : parts)
            p.products.AddTail(k);
        return p;
    }
    // Opens the message and runs the handler for its id, as a client connection would. An id other
    // than 85 goes to OnItemUseResult, so only messages 85 and 89 belong here.
    void Receive(const ob2test::OutMessage& m)
    {
        Bytes wire;
        // The id is the first two payload bytes, low byte first: 0x55 0x00 gives 85.
        const std::uint16_t id = static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8);
        CInPacket in = OpenServerMessage(m, id, wire);
        if (id == 85)
            OnShopBuyResult(in);
        else
            OnItemUseResult(in);
        // Checks in each test that the handler read the whole body. A handler that skips a
        // trailing field or string fails here even if its visible effects are right.
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    // The running total of the user's LP. It adds up over the cases of one test, so tests with
    // several grants compare the difference from before the message.
    static std::uint32_t LP() { return CMyInfo::GetInstance()->m_teamRecord.profile.lp; }
    std::vector<std::string> DialogNames() const
    {
        std::vector<std::string> names;
        for (const SDialogRequest& d : ui.dialogs)
            names.push_back(d.name);
        return names;
    }

    std::string dir;
    TestCatalogue catalogue; // the item pools' catalogue
    std::unique_ptr<CShop> shop;
    Recorder ui;
    std::vector<CSendPacket> sent;
};

// The notice for kLPItem's 12345 LP with no premium grade and outside a PC room. The number is
// written with thousands separators.
const std::u16string kPlainNotice = u"아이템 구매로 <font color='red'>12,345 LP</font>가 지급 되었습니다.";
const std::u16string kSucceeded = u"아이템 구입에 성공했습니다.";

} // namespace

// Without a grade the tier is ignored: grade 0 with tier 2 at home gives the bare head. With a
// grade the tier picks the text and the PC room no longer matters, so grade 3 with tier 1 in a PC
// room still gets the silver line. A tier of 3 gives an empty string, without even the head.
TEST(PurchaseLPNotice, ChosenByPremiumTierAndPCRoom)
{
    const std::u16string head = u"아이템 구매로 <font color='red'>1,234,567 LP</font>가 지급 되었습니다.";
    const std::u16string tail = u" LP 추가 지급)</font>\n추가지급 LP는<font color = 'red'> 선물함</font>으로 지급됩니다.";
    struct Case {
        const char* name;
        std::uint16_t grade, tier;
        bool pcRoom;
        std::u16string text;
    } cases[] = {
        {"no premium, PC room", 0, 0, true, head + u"\n<font color='blue'>(전용구장 10%" + tail},
        {"no premium, at home", 0, 2, false, head},
        {"gold", 1, 0, false, head + u"\n<font color='blue'>(프리미엄 골드 20%" + tail},
        {"silver in a PC room", 3, 1, true, head + u"\n<font color='blue'>(프리미엄 실버 10%" + tail},
        {"bronze", 2, 2, false, head + u"\n<font color='blue'>(프리미엄 브론즈 10%" + tail},
        {"unknown tier", 1, 3, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakePurchaseLPNotice(1234567, c.grade, c.tier, c.pcRoom), c.text);
    }
}

// The count only decides whether LP is granted and does not multiply it: 239 pieces of kLPItem add
// 12345, the same as one piece. Counts 0 and 240 lie just outside the range and give neither LP,
// notice nor package popup.
TEST_F(PurchaseMessages, CountedPurchaseGrantsLPOnlyForCountsOneTo239)
{
    struct Case {
        const char* name;
        std::int32_t code;
        std::uint8_t count;
        std::uint32_t lp;     // added
        bool notice, package; // shown, popup opened
    } cases[] = {
        {"count 0", kLPItem, 0, 0, false, false},
        {"count 1", kLPItem, 1, 12345, true, false},
        {"count 239", kLPItem, 239, 12345, true, false},
        {"count 240", kLPItem, 240, 0, false, false},
        {"no LP value", kPlainItem, 3, 0, false, false},
        {"unknown item", 99999, 3, 0, false, false},
        {"package sums its parts", kPackageItem, 1, 350, true, true},
        {"package at count 240", kPackageItem, 240, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        const std::uint32_t before = LP();
        Receive(ob2test::MakePurchaseCounted(static_cast<std::uint32_t>(c.code), c.count, kOp));
        // Compares the difference because the total grows from case to case: 12345 after count 1,
        // 24690 after count 239 and 25040 after the package's 350.
        EXPECT_EQ(LP() - before, c.lp);
        EXPECT_EQ(ui.shown.size(), c.notice ? 1u : 0u);
        // The panes are updated once when LP was added and not at all otherwise, so a purchase
        // without LP causes no redraw.
        EXPECT_EQ(ui.updates, c.lp ? 1 : 0);
        EXPECT_EQ(DialogNames(), c.package ? std::vector<std::string> {"PPopupPackage"} : std::vector<std::string> {});
        EXPECT_EQ(LastItemOperation().values[3], 44u);
    }
    // The table above only counts the notices; this repeat checks the exact wording.
    ui = Recorder();
    Receive(ob2test::MakePurchaseCounted(kLPItem, 1, kOp));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], kPlainNotice);
}

// Results 1 and 2 count as bought, 0 and -3 as refused with the server's text. Kind 2 shows the LP
// notice before the success text, while kind 7 gives no LP notice. For a package the popup takes
// the place of the success text in both kinds.
TEST_F(PurchaseMessages, PurchaseResultKindsTwoAndSeven)
{
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::int32_t code, result;
        std::vector<std::u16string> shown;
        bool package;
    } cases[] = {
        {"2 refused: the server's text", 2, kLPItem, 0, {u"잔액 부족"}, false},
        {"2 with LP: notice without adding", 2, kLPItem, 1, {kPlainNotice, kSucceeded}, false},
        {"2 unknown item", 2, 99999, 1, {kSucceeded}, false},
        {"2 package ends at its popup", 2, kPackageItem, 1,
         {u"아이템 구매로 <font color='red'>350 LP</font>가 지급 되었습니다."}, true},
        {"7 refused", 7, kPlainItem, -3, {u"잔액 부족"}, false},
        {"7 bought", 7, kLPItem, 2, {kSucceeded}, false},
        {"7 package", 7, kPackageItem, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        Receive(ob2test::MakePurchaseResult(c.kind, static_cast<std::uint32_t>(c.code), c.result, kOp, u"잔액 부족"));
        EXPECT_EQ(ui.shown, c.shown);
        EXPECT_EQ(DialogNames(), c.package ? std::vector<std::string> {"PPopupPackage"} : std::vector<std::string> {});
        // Unlike kind 1, these kinds leave the local LP total alone, even where kind 2 shows a
        // notice naming 12,345 or 350 LP.
        EXPECT_EQ(LP(), 0u);
    }
}

// A gained item opens the box dialog in place of the notice if it is a box. The show byte governs
// the notices: with 0 neither the success nor the refusal text appears.
TEST_F(PurchaseMessages, GainedItemKindFive)
{
    Add(11, 2000, u"황금 신발", 0).placeOfUse = u"선수 관리";
    constexpr std::int32_t kTableBox = 10080300;
    Add(14, kTableBox, u"초록 아이템상자", 0);
    // This item does not have its boxItem flag set by the test, so only its entry in the box table
    // can make it a box. kBoxItem covers the opposite way, flag without table entry.
    CBoxItemMap::GetInstance()->m_boxes.SetAt(kTableBox, ZRef<CBoxitem>(new CBoxitem));
    struct Case {
        const char* name;
        std::int32_t code, result;
        std::uint8_t show;
        std::vector<std::u16string> shown;
        std::vector<std::string> dialogs;
    } cases[] = {
        {"box item opens its dialog", kBoxItem, 1, 1, {}, {"PBoxitemUse"}},
        {"a box of the box table too", kTableBox, 1, 1, {}, {"PBoxitemUse"}},
        {"with a place of use", 2000, 1, 1,
         {u"<font color='red'>축하합니다.</font>\n<font color='blue'>황금 신발</font> 아이템을 획득했습니다.\n<font "
          u"color='blue'>선수 관리</font>에서 사용할 수 있습니다."},
         {}},
        {"without a place", kPlainItem, 1, 1,
         {u"<font color='red'>축하합니다.</font>\n<font color='blue'>유니폼</font> 아이템을 획득했습니다."},
         {}},
        {"not shown", kPlainItem, 1, 0, {}, {}},
        {"refused and shown", kPlainItem, 0, 1, {u"실패"}, {}},
        {"refused, not shown", kPlainItem, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        Receive(ob2test::MakePurchaseGained(static_cast<std::uint32_t>(c.code), c.result, c.show, kOp, u"실패"));
        EXPECT_EQ(ui.shown, c.shown);
        EXPECT_EQ(DialogNames(), c.dialogs);
        if (!ui.dialogs.empty()) {
            ASSERT_EQ(ui.dialogs[0].values.size(), 2u);
            EXPECT_EQ(ui.dialogs[0].values[0], c.code);
            EXPECT_EQ(ui.dialogs[0].values[1], 2) << "the dialog's mode after a purchase";
        }
    }
    // The box table is not part of the fixture, so TearDown does not touch it. It is deleted here
    // to keep kTableBox from remaining a box in later tests.
    delete CBoxItemMap::Published();
}

TEST_F(PurchaseMessages, BonusQuestionNeedsTheMatchingBonusItem)
{
    // Item 360's bonus is item 390 (the fourth pair).
    ob2test::AccountItem bonus;
    bonus.slot = 1;
    bonus.itemCode = 390;
    bonus.value = 1;
    Add(12, 390, u"보너스", 0);
    Add(13, 360, u"구매", 0);
    Receive(ob2test::MakePurchaseResult(7, 360, 1, kOp));
    EXPECT_TRUE(ui.asked.empty()); // the pool lacks 390

    // An in-use record of 44 bytes with the item code at offset 4 and the rest zero. Subtype 10
    // sends the code once more in front of it, and after this message the pool holds item 390.
    ob2test::Bytes inUse(44, 0);
    const std::uint32_t code = 390;
    std::memcpy(inUse.data() + 4, &code, 4);
    ob2test::Writer w;
    w.U32(code).Raw(inUse);
    Receive(ob2test::MakeItemUse(kOp, 10, w.bytes()));
    // The question follows a purchase of each kind, even kind 5 with its show byte at 0, so it
    // does not depend on a notice being shown.
    for (std::uint8_t kind : {1, 2, 5, 7}) {
        SCOPED_TRACE(kind);
        ui = Recorder();
        if (kind == 1)
            Receive(ob2test::MakePurchaseCounted(360, 1, kOp));
        else if (kind == 5)
            Receive(ob2test::MakePurchaseGained(360, 1, 0, kOp));
        else
            Receive(ob2test::MakePurchaseResult(kind, 360, 1, kOp));
        ASSERT_EQ(ui.asked.size(), 1u);
        // Fifteen characters cover the 11 of the question, the line break and the 3 of item 390's
        // name, which shows that the bonus item is named and not the purchased one. The rest of
        // the text is left unchecked.
        EXPECT_EQ(ui.asked[0].substr(0, 15), u"보너스를 받겠습니까?\n보너스");
    }
    ui = Recorder();
    Receive(ob2test::MakePurchaseResult(7, 370, 1, kOp)); // 370 needs 400
    EXPECT_TRUE(ui.asked.empty());
}

// A null text means that the message carries no string, which differs from an empty string: the
// empty one leads to the general failure text. Item 460110 has a use text in the shop, yet nothing
// is shown for it.
TEST_F(PurchaseMessages, ItemUsedNotices)
{
    const std::u16string serverText = u"서버가 보낸 글";
    const std::u16string empty;
    struct Case {
        const char* name;
        std::uint32_t code, count;
        std::int32_t result;
        const std::u16string* text; // carried by the message
        std::u16string shown;
    } cases[] = {
        {"470300 keeps its own text", 470300, 5, 0, nullptr, u"470300 사용"},
        {"another stackable item counts", kStackItem, 5, 0, nullptr,
         u"<font color='blue'>회복제 x 5개</font> 가 추가되었습니다."},
        {"a single one uses its text", kStackItem, 1, 0, nullptr, u"회복제를 사용했습니다."},
        {"the server's text item", 10010600, 1, 0, &serverText, serverText},
        {"failure with the server's text", kPlainItem, 1, -1, &serverText, serverText},
        {"failure without a text", kPlainItem, 1, -1, &empty, u"아이템 사용에 실패하였습니다."},
        {"failure of an unknown item", 99999, 1, -1, nullptr, u""},
        {"the silent group", 460110, 1, 0, nullptr, u""},
        {"an unknown item", 99999, 1, 0, nullptr, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        Receive(ob2test::MakeItemUse(kOp, 7, ob2test::ItemUsedFields(c.code, c.count, c.result, c.text)));
        EXPECT_EQ(ui.shown, c.shown.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.shown});
        // Both notifications depend on the result alone. They come for the silent and the unknown
        // item too, where no notice was shown, and stay away when the use failed.
        const std::vector<std::uint32_t> told = c.result >= 0 ? std::vector<std::uint32_t> {c.code}
                                                              : std::vector<std::uint32_t> {};
        EXPECT_EQ(ui.used, told);
        EXPECT_EQ(ui.usedClosed, told);
    }
}

TEST_F(PurchaseMessages, GiftReceived)
{
    ob2test::AccountGift lpGift, plainGift, payment;
    // An id above 32 bits: cut to its low half it would be 1 and would not find this gift, so the
    // whole 64-bit value has to survive the list, the lookup and the answer.
    lpGift.id = 0x100000001ull;
    lpGift.productId = 1; // the product of kLPItem
    lpGift.count = 1;
    plainGift.id = 7;
    plainGift.productId = 99999; // not in the catalogue
    plainGift.count = 1;
    payment.id = 8;
    payment.productId = 14;
    payment.count = 1;
    Add(14, 2100, u"LP지급", 0);
    Receive(ob2test::MakeItemUse(kOp, 3, ob2test::GiftListFields({lpGift, plainGift, payment})));
    CGiftItemPool* gifts = CGiftItemPool::GetInstance();
    ASSERT_NE(gifts->FindGift(lpGift.id), nullptr);

    // A failed answer and an answer for an unknown gift must change nothing, although both carry a
    // bonus of 10. The first names lpGift, which has to stay in the pool because the cases below
    // receive it.
    Receive(ob2test::MakeItemUse(kOp, 2, ob2test::GiftReceivedFields(-7, lpGift.id, 10)));
    Receive(ob2test::MakeItemUse(kOp, 2, ob2test::GiftReceivedFields(1, 12345, 10))); // not in the pool
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(LP(), 0u);

    const std::u16string done = u"</font>\n을(를) 받는데 성공하였습니다.";
    const std::u16string inItems = u"\n받은 선물은 내 아이템에서 확인하실 수 있습니다.";
    struct Case {
        const char* name;
        std::uint64_t id;
        std::uint32_t bonus, lp;
        std::u16string shown;
        int updates;
    } cases[] = {
        {"the item's LP", lpGift.id, 0, 12345,
         u"<font color='blue'>골드볼 <font color='green'> (12345 LP지급)</font>" + done + inItems, 1},
        {"bonus LP, unnamed item", plainGift.id, 50, 50, u"<font color='blue'>선물 (보너스LP 50)" + done + inItems, 0},
        {"an LP payment stays out of the items", payment.id, 0, 0, u"<font color='blue'>LP지급 " + done, 0},
    };
    // Each success takes its gift out of the pool, so a gift can serve one case only. LP of the
    // item itself (12345) updates the panes, whereas the bonus LP of 50 is added to the total
    // without an update.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        sent.clear();
        const std::uint32_t before = LP();
        Receive(ob2test::MakeItemUse(kOp, 2, ob2test::GiftReceivedFields(1, c.id, c.bonus)));
        EXPECT_EQ(ui.shown, std::vector<std::u16string> {c.shown});
        EXPECT_EQ(LP() - before, c.lp);
        EXPECT_EQ(ui.updates, c.updates);
        EXPECT_EQ(gifts->FindGift(c.id), nullptr);
        ASSERT_EQ(sent.size(), 1u);
        // Reads the captured packet back as an incoming one. The gift box request is the message
        // id followed by the user id set in SetUp.
        CInPacket open(sent[0]);
        EXPECT_EQ(open.ReadU16(), kGiftBoxMessage);
        EXPECT_EQ(open.ReadU32(), 4242u);
    }
}

// The pool is empty here and gift 1 does not exist, so the error text follows from the result
// alone. Results -7, -8 and 0 stay silent; 0 is neither a success nor an error with a text.
TEST_F(PurchaseMessages, GiftErrorsByResult)
{
    struct Case {
        std::int32_t result;
        std::u16string shown;
    } cases[] = {
        {-1, u"선물을 받는 도중 알 수 없는 오류가 발생하였습니다."},
        {-2, u"존재하지 않는 선물입니다."},
        {-3, u"커리어모드에서만 받을 수 있는 선물입니다."},
        {-4, u"아이템을 보유하는데 실패하였습니다."},
        {-5, u"아이템을 활성화하는데 실패하였습니다."},
        {-6, u"잘못된 타입입니다."},
        {-7, u""},
        {-8, u""},
        {-9, u"같이 사용할 수 없는 아이템을 이미 가지고 있습니다.\n자세한 설명은 아이템 정보창을 참고하세요."},
        {0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ui = Recorder();
        Receive(ob2test::MakeItemUse(kOp, 2, ob2test::GiftReceivedFields(c.result, 1, 0)));
        EXPECT_EQ(ui.shown, c.shown.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.shown});
    }
}

TEST_F(PurchaseMessages, FailureTextsOfTheEquipSubtypes)
{
    // Builds the body of the equip subtypes, which differ in what lies between the item code and
    // the ok byte: nothing for 4 and 15, a u32 for 5 and 6, one byte for 19 and 20. A wrong width
    // would leave bytes over in Receive or run short.
    auto fields = [](std::uint32_t code, int middle, std::uint8_t ok, const std::u16string* text) {
        ob2test::Writer w;
        w.U32(code);
        if (middle == 4)
            w.U32(0);
        else if (middle == 1)
            w.U8(0);
        w.U8(ok);
        if (text)
            w.Str(*text);
        return w.bytes();
    };
    const std::u16string server = u"서버 글", empty;
    struct Case {
        const char* name;
        std::uint8_t subtype;
        std::uint32_t code;
        int middle; // bytes between the code and ok
        std::uint8_t ok;
        const std::u16string* text;
        std::u16string shown;
    } cases[] = {
        {"4 refused", 4, kPlainItem, 0, 0, &server, server},
        {"4 done", 4, kPlainItem, 0, 1, nullptr, u""},
        {"5 refused, known", 5, kPlainItem, 4, 0, nullptr, u"선수 장착 아이템 사용에 실패했습니다."},
        {"5 refused, unknown", 5, 99999, 4, 0, nullptr, u""},
        {"5 done", 5, kPlainItem, 4, 1, nullptr, u""},
        {"6 refused, unknown", 6, 99999, 4, 0, nullptr, u"선수 장착 아이템 해제 실패했습니다."},
        {"15 refused with a text", 15, kPlainItem, 0, 0, &server, server},
        {"15 refused without", 15, kPlainItem, 0, 0, &empty, u"아이템 사용에 실패하였습니다."},
        {"15 done", 15, kPlainItem, 0, 1, nullptr, u""},
        {"19 refused", 19, kPlainItem, 1, 0, nullptr, u"개인기 아이템 장착에 실패했습니다."},
        {"20 refused", 20, kPlainItem, 1, 0, nullptr, u"개인기 아이템 해제 실패했습니다."},
        {"20 done", 20, kPlainItem, 1, 1, nullptr, u""},
    };
    // An item missing from the shop silences the refusal of subtype 5 but not that of 6. For 15 an
    // empty server string falls back to the general failure text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui = Recorder();
        Receive(ob2test::MakeItemUse(kOp, c.subtype, fields(c.code, c.middle, c.ok, c.text)));
        EXPECT_EQ(ui.shown, c.shown.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.shown});
    }
}

TEST_F(PurchaseMessages, PoolUpdatesAndTheListReread)
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    // Looks the item up anew on each call, and gives null when it is not held. A pointer kept from
    // before a message could be stale once the pool has changed.
    auto held = [&](std::uint32_t code) -> const OBUserItem* {
        return pool->own.Items().FindIf([code](const OBUserItem& i) { return i.ItemCode() == code; });
    };
    // 9: a held item.
    ob2test::Writer add;
    add.U32(kPlainItem).U16(3).U16(0).U32(kPlainItem).U32(2);
    Receive(ob2test::MakeItemUse(kOp, 9, add.bytes()));
    ASSERT_NE(held(kPlainItem), nullptr);
    EXPECT_EQ(held(kPlainItem)->Value(), 2u);
    // 12: its count.
    ob2test::Writer count;
    count.U32(kPlainItem).U8(9);
    Receive(ob2test::MakeItemUse(kOp, 12, count.bytes()));
    // The count replaces the old value: 2 becomes 9, not 11.
    EXPECT_EQ(held(kPlainItem)->Value(), 9u);
    // 13: removed.
    ob2test::Writer remove;
    remove.U32(kPlainItem);
    Receive(ob2test::MakeItemUse(kOp, 13, remove.bytes()));
    EXPECT_EQ(held(kPlainItem), nullptr);
    // 11: a player's item.
    ob2test::Bytes onPlayer(64, 0);
    const std::uint32_t player = 77, code = kStackItem;
    const std::int32_t left = 3;
    std::memcpy(onPlayer.data(), &player, 4);
    std::memcpy(onPlayer.data() + 8, &code, 4);
    std::memcpy(onPlayer.data() + 60, &left, 4);
    Receive(ob2test::MakeItemUse(kOp, 11, onPlayer));
    // The 64-byte record has the player at offset 0, the item code at 8 and the remaining count at
    // 60. Player and code together form the lookup.
    EXPECT_NE(pool->own.FindPlayerInventory(player, code), nullptr);

    // 1: the gift list and the user item section, read as the login reply
    // reads them.
    ob2test::AccountGift gift;
    gift.id = 5;
    gift.productId = 1;
    gift.count = 1;
    ob2test::AccountItem item;
    item.slot = 0;
    item.itemCode = kLPItem;
    item.value = 4;
    Receive(ob2test::MakeItemUse({1, 2, 3, 4}, 1, ob2test::ItemListsFields({gift}, {item})));
    EXPECT_NE(CGiftItemPool::GetInstance()->FindGift(5), nullptr);
    ASSERT_NE(held(kLPItem), nullptr);
    EXPECT_EQ(held(kLPItem)->Value(), 4u);
    // The full list replaces the pool's content and does not merge with it: the player item added
    // by subtype 11 is gone because the new list does not name it.
    EXPECT_EQ(pool->own.FindPlayerInventory(player, code), nullptr);
    EXPECT_EQ(LastItemOperation(), (SLastItemOperation {{1, 2, 3, 4}}));
}

// The full item list (89 {1}) as Python's struct packs it, apart from the
// test server's writers: the clock, no gifts, one held item, one in use,
// one on a player, the four empty shared lists and one skill in slot 2.
TEST_F(PurchaseMessages, AFullListPythonPackedIsRead)
{
    const std::string script = dir + "/list89.py";
    std::ofstream(script) << R"(import struct
body = struct.pack('<H', 89) + struct.pack('<8H', 2026, 12, 5, 4, 12, 0, 0, 0) + struct.pack('<B', 1)
body += struct.pack('<H', 0)
body += struct.pack('<H', 1) + struct.pack('<HHII', 0, 0, 1001, 6)
body += struct.pack('<H', 1) + struct.pack('<HHI', 3, 0, 1004) + bytes(16) + struct.pack('<8H', 2027, 1, 0, 9, 0, 0, 0, 0) + struct.pack('<I', 40)
body += struct.pack('<H', 1) + struct.pack('<III', 77, 5, 1000) + bytes(16) + struct.pack('<8H', 2027, 2, 0, 1, 0, 0, 0, 0) + bytes(16) + struct.pack('<I', 1)
body += struct.pack('<5H', 0, 0, 0, 0, 0)
body += struct.pack('<H', 1) + struct.pack('<IHH', 460110, 2, 0)
print(body.hex())
)";
    int status = -1;
    // Needs a Python 3 at this path. The script prints the body as hex digits, and a non-zero exit
    // status ends the test before anything is decoded.
    const std::string hex = CommandOutput("/usr/bin/python3 '" + script + "'", &status);
    ASSERT_EQ(status, 0);
    ob2test::OutMessage m;
    // Turns two hex digits at a time into a byte and stops at the line break that print adds.
    for (std::size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        m.payload.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    // The id takes 2 bytes, the clock 16 and the subtype 1, so a body with any list data is longer
    // than 19.
    ASSERT_GT(m.payload.size(), 19u);
    Receive(m);
    CUserItemPool* pool = CUserItemPool::GetInstance();
    const OBUserItem* held = pool->own.Items().FindIf([](const OBUserItem& i) { return i.ItemCode() == kPlainItem; });
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Value(), 6u);
    const OBUserInventory* inUse = pool->own.FindInventory(kStackItem);
    ASSERT_NE(inUse, nullptr);
    EXPECT_EQ(inUse->Count(), 40);
    EXPECT_NE(pool->own.FindPlayerInventory(77, kLPItem), nullptr);
    EXPECT_EQ(CSkillItemPool::GetInstance()->FindPlace(460110), 2);
    // The clock's eight words read as the record's four values.
    EXPECT_EQ(LastItemOperation(), (SLastItemOperation {{2026u | 12u << 16, 5u | 4u << 16, 12u, 0u}}));
}

TEST_F(PurchaseMessages, TheFirstFullListAfterAServerEntryOpensTheTermAlarm)
{
    // Server time 2026-12-04 12:00; expiries as year, month, weekday, day,
    // hour.
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(2026, 12, 4, 12, 0, 0, 0));
    // Builds an in-use item that runs out in December 2026 at the given day and hour. A day of 0
    // would make the year 0 as well; the calls below all pass a day.
    auto inUse = [](std::uint32_t code, std::uint16_t day, std::uint16_t hour) {
        ob2test::AccountInUseItem i;
        i.itemCode = code;
        i.expiry = {static_cast<std::uint16_t>(day ? 2026 : 0), 12, 0, day, hour, 0, 0, 0};
        i.count = 1;
        return i;
    };
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    for (std::int32_t code : {kLPItem, kPlainItem, kStackItem})
        data.m_uniformCardTerms.SetAt(code, SUniformCardTerm {code, 0, {}});
    const auto lists = ob2test::ItemListsFields({}, {},
                                                {inUse(kLPItem, 4, 1),      // ran out 11 hours ago: 0 days
                                                 inUse(kPlainItem, 14, 13), // 11 days
                                                 inUse(kStackItem, 6, 11),  // 2 days
                                                 inUse(390, 5, 0)});        // not a term item
    // No server entry since the last alarm: none.
    Receive(ob2test::MakeItemUse(kOp, 1, lists));
    EXPECT_TRUE(ui.dialogs.empty());
    CUserItemPool::GetInstance()->termAlarmPending = 1;
    // kOp holds no date, so the days are counted from the server time set above. Part of a day
    // counts as a whole one: from 4 December 12:00 to 14 December 13:00 is 10 days and 1 hour,
    // hence 11.
    Receive(ob2test::MakeItemUse(kOp, 1, lists));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].name, "CTermItemAlarmDlg");
    // Soonest first; the one that ran out is not listed.
    EXPECT_EQ(ui.dialogs[0].values, (std::vector<std::int64_t> {kStackItem, kPlainItem}));
    // The alarm only leaves items out of its own list. All four stay in the pool, the one that ran
    // out included.
    EXPECT_EQ(CUserItemPool::GetInstance()->own.Inventories().GetCount(), 4u);
    // Once per entry.
    ui = Recorder();
    Receive(ob2test::MakeItemUse(kOp, 1, lists));
    EXPECT_TRUE(ui.dialogs.empty());
    // A list that carries a date counts the days by it, not by the server
    // time (unset on the regional road until the lobby): the same list
    // under the same date, with the server's clock months away.
    CServerTimeThread::GetInstance()->SetTime(MakeSystemTime(2027, 3, 1, 12, 0, 0, 0));
    CUserItemPool::GetInstance()->termAlarmPending = 1;
    // The date packed as pairs of 16-bit words, the first in the low half: year and month, weekday
    // and day, then the hour with a zero minute.
    const ItemOperation clock {2026u | 12u << 16, 5u | 4u << 16, 12u, 0u};
    Receive(ob2test::MakeItemUse(clock, 1, lists));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].values, (std::vector<std::int64_t> {kStackItem, kPlainItem}));
    SYSTEMTIME t {};
    ASSERT_TRUE(LastItemClock(t));
    EXPECT_EQ(std::tie(t.wYear, t.wMonth, t.wDay, t.wHour), std::make_tuple(WORD(2026), WORD(12), WORD(4), WORD(12)));
    // Two days later by the list's clock the 2-day item has run out.
    CUserItemPool::GetInstance()->termAlarmPending = 1;
    ui = Recorder();
    // By this clock it is 7 December 12:00, past kStackItem's end on 6 December 11:00. kPlainItem
    // still runs until 14 December, but the test expects no dialog for it alone.
    Receive(ob2test::MakeItemUse({2026u | 12u << 16, 5u | 7u << 16, 12u, 0u}, 1, lists));
    ASSERT_EQ(ui.dialogs.size(), 0u);
}

TEST_F(PurchaseMessages, ShortMessagesThrow)
{
    // The body stops right after the record and the subtype, 17 bytes in all. Each listed subtype
    // needs at least one more field, so its read has to fail and must not go on with made-up
    // values.
    for (std::uint8_t subtype : {1, 2, 4, 5, 7, 9, 10, 11, 12, 13, 15, 16, 18, 19, 20, 21, 23}) {
        SCOPED_TRACE(subtype);
        ob2test::Bytes wire;
        ob2test::Writer w;
        for (int i = 0; i < 4; ++i)
            w.U32(0);
        w.U8(subtype);
        CInPacket in = OpenServerMessage(ob2test::OutMessage::Make(89, w.bytes()), 89, wire);
        // Calls the handler directly and not through Receive, so that only the handler's own reads
        // stand inside the check for the short read.
        ExpectShortRead([&] { OnItemUseResult(in); });
    }
}
