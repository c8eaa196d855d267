// Item boxes over their sample layouts: the picture table, the key list's
// order, the modes, 127 and 181 against bodies Python's struct wrote, the
// key rows' clicks, the opening's steps on a fake clock and the rewards,
// and one opening through the test server's road with the sample account.
#include "client/screens/items/boxitem.h"

#include "client/data/managers/bingopool.h"
#include "client/handlers/purchasemessages.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/lobby/boxroad.h"
#include "tools/testserver/login/loginroad.h"
#include "platform/testing/hexbytes.h"

namespace {

// The sample box and the three keys in its table. The fixture holds the first key, puts the second
// on sale, and gives the third neither an entry nor a product, so it must not appear in a key
// list.
constexpr std::uint32_t kBox = 10080300, kOwnedKey = 81010, kSoldKey = 81020, kUnknownKey = 81030;

// Wraps bare fields without the leading u16 message id, which is how both the reader and
// DispatchPacket take a body here.
CInPacket Body(std::vector<std::uint8_t> const& b) { return CInPacket::FromPayload(b.data(), b.size()); }

// Python: struct.pack('<BIIII', 1, 1234567, 2, 801, 802), struct.pack('<BII5I',
// 1, 500, 5, 801, 802, 803, 804, 805), struct.pack('<BIII', 1, 5, 0xffffffff,
// 801), struct.pack('<BII', 0, 0, 0).
constexpr char kOpenedTwo[] = "0187d61200020000002103000022030000";
// Five products are one more than kBoxRewardSlots, so this reply is valid to read but too long to
// show: 9 fixed bytes plus 5 x 4 makes 29.
constexpr char kOpenedFive[] = "01f4010000050000002103000022030000230300002403000025030000";
// The count claims 0xffffffff products while 4 bytes, room for one, follow it.
constexpr char kHugeCount[] = "0105000000ffffffff21030000";
constexpr char kRefused[] = "000000000000000000";

TEST(boxitem_Rules, PicturesByBoxCode)
{
    EXPECT_EQ(BoxPicture(10080100), u"item\\itembox\\itembox_beginner.tga");
    EXPECT_EQ(BoxPicture(10080200), u"item\\itembox\\itembox_blue.tga");
    EXPECT_EQ(BoxPicture(10080300), u"item\\itembox\\itembox_green.tga");
    EXPECT_EQ(BoxPicture(10080400), u"item\\itembox\\itembox_red.tga");
    // One step past the last of the four known codes, so a picture built from the number instead
    // of looked up would show here.
    EXPECT_EQ(BoxPicture(10080500), u"");
    EXPECT_EQ(BoxPicture(0), u"");
}

TEST(boxitem_Rules, OwnedKeysFirstThenKeysForSaleNeverTwice)
{
    // 1 and 3 held usably; 2, 3 and 4 sold; 5 neither; 1 named twice.
    auto owned = [](std::uint32_t k) { return k == 1 || k == 3; };
    // Key 3 is both held and sold. It must come out once, as owned, which is why the sold part of
    // the result is 4 then 2, in the order the table names them.
    auto sold = [](std::uint32_t k) { return k >= 2 && k <= 4; };
    EXPECT_EQ(BoxKeyRows({4, 1, 2, 3, 5, 1}, owned, sold),
              (std::vector<SBoxKeyRow> {{1, true}, {3, true}, {4, false}, {2, false}}));
    EXPECT_TRUE(BoxKeyRows({}, owned, sold).empty());
}

TEST(boxitem_Rules, ModesMoveForwardOnlyWhenTheHeldBoxIsUsedUp)
{
    // An entry that is not held leaves the mode alone, unlike one that is held and used up: {0,
    // false, false} stays 0 while {0, true, false} becomes 1. Modes 1 and 3 stay put even when the
    // box is usable again.
    struct Case {
        int mode;
        bool held, usable;
        int want;
    } const cases[] = {
        {0, true, false, 1}, {2, true, false, 3}, {0, true, true, 0}, {2, true, true, 2},
        {0, false, false, 0}, {2, false, false, 2}, {1, true, true, 1}, {3, true, true, 3},
    };
    for (auto const& c : cases)
        EXPECT_EQ(NextBoxMode(c.mode, c.held, c.usable), c.want) << c.mode << " " << c.held << c.usable;
    const SBoxModeLook m0 = BoxModeLook(0, u"상자", u"설명"), m1 = BoxModeLook(1, u"상자", u"설명");
    const SBoxModeLook m2 = BoxModeLook(2, u"상자", u"설명"), m3 = BoxModeLook(3, u"상자", u"설명");
    EXPECT_EQ(m0.explain, u"설명");
    EXPECT_TRUE(m0.explainShown && m0.keysEnabled && !m0.overlayShown && !m0.noBoxShown);
    EXPECT_TRUE(!m1.explainShown && !m1.keysEnabled && m1.overlayShown && m1.noBoxShown);
    EXPECT_EQ(m1.prompt, m0.prompt);
    // rfind with position 0 can match at the start alone, so these checks are for a prefix and
    // leave the rest of the text free.
    EXPECT_EQ(m2.explain.rfind(u"상자\n아이템샵에서", 0), 0u);
    EXPECT_TRUE(m2.explainShown && m2.keysEnabled && !m2.overlayShown);
    EXPECT_EQ(m3.explain.rfind(u"상자를 획득했습니다.\n", 0), 0u);
    EXPECT_EQ(m3.prompt.rfind(u"<font color = 'red'>남은 아이템상자가 없습니다\n", 0), 0u);
    EXPECT_TRUE(m3.explainShown && !m3.keysEnabled && m3.overlayShown && !m3.noBoxShown);
}

TEST(boxitem_Rules, TheMessagesAgainstPythonsStruct)
{
    // GetPayload starts with the message id, so the expected bytes open with 7f00. LastBody in the
    // dialog tests gives the same message without those two bytes.
    CSendPacket p = BoxOpenRequest(kBox, kOwnedKey);
    // struct.pack('<HII', 127, 10080300, 81010)
    EXPECT_EQ(std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength()), HexBytes("7f002cd09900723c0100"));

    // One reply object takes each read in turn, so what an earlier read left in it shows whether a
    // later one stored anything.
    SBoxOpenReply r;
    CInPacket two = Body(HexBytes(kOpenedTwo));
    ASSERT_TRUE(ReadBoxOpenReply(two, r));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.lp, 1234567u);
    EXPECT_EQ(r.products, (std::vector<std::uint32_t> {801, 802}));
    CInPacket five = Body(HexBytes(kOpenedFive));
    ASSERT_TRUE(ReadBoxOpenReply(five, r));
    EXPECT_EQ(r.products.size(), 5u);
    // A count the body cannot hold: refused before anything is sized, and
    // the last reply kept.
    CInPacket huge = Body(HexBytes(kHugeCount));
    EXPECT_FALSE(ReadBoxOpenReply(huge, r));
    // 500 LP came from the five-product body read before, so the failed read did not touch the
    // object even though its own LP field, 5, was readable.
    EXPECT_EQ(r.lp, 500u);
    CInPacket refused = Body(HexBytes(kRefused));
    // A refusal is still a well-formed body: the reader returns true and result 0 carries the
    // refusal. The empty list replaces the five products left from before.
    ASSERT_TRUE(ReadBoxOpenReply(refused, r));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.products.empty());

    // Python: f"{1234567:,}"
    EXPECT_EQ(BoxRewardLine(1234567), u"보상금 : <font color = 'blue'>1,234,567 LP</font>");
    EXPECT_NE(BoxOpenMessage(2, u"", u"", 1234567).find(u"1,234,567 LP"), std::u16string::npos);
}

// The clock is handed over as a plain function, which can capture nothing, so its time lives
// outside the fixture. SetUp sets it back to 1000 for each test.
int g_nowMs = 0;
int FakeClock() { return g_nowMs; }

// Two separate clocks drive these tests: g_nowMs moves the timers of the opening, and the suite's
// host.ms is what the key rows' click guard is tested against. Moving one does not move the other.
class boxitem_Dialogs : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        g_nowMs = 1000;
        CTimerMan::SetClock(&FakeClock);
        // The last click time outlives a dialog, so without this a click from an earlier test
        // could put the first click of the next one inside the guard.
        ResetBoxKeyClickTime();
        RegisterBoxItemDialogs();
        // Records each message box text and answers OK at once. The lambda holds this fixture, so
        // TearDown has to unset it before the fixture goes away.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        SetHeadlessBoxAnswering(true);
        // The catalogue is a view into the fixture's own shop member, so the pointer must be
        // cleared in TearDown before the shop is destroyed.
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
        // A box's product is looked up under its item code plus 1, so the ids must keep that
        // pattern for the dialog to fill. The reward products further down use the ids named in
        // the sample replies instead.
        Product(kBox + 1, kBox, u"초록 아이템상자", u"10080300");
        Product(kOwnedKey + 1, kOwnedKey, u"초록 열쇠", u"81010");
        Product(kSoldKey + 1, kSoldKey, u"황금 열쇠", u"81020");
        Product(801, 850100, u"체력 회복제", u"850100");
        Product(802, 850200, u"응원 깃발", u"850200");
        Product(803, 710000, u"쿠폰", u"710000");
        ZRef<CBoxitem> box(new CBoxitem);
        // The table order decides the order within the owned and the for-sale part of the list.
        // The unknown key is in the table on purpose, to be left out of the rows.
        for (long k : {kOwnedKey, kSoldKey, kUnknownKey})
            box->itemCodes.AddTail(k);
        CBoxItemMap::GetInstance()->m_boxes.SetAt(kBox, box);
        Hold(kBox, 2);
        Hold(kOwnedKey, 2);
    }
    void TearDown() override
    {
        // The hooks that point into this fixture go first, then the shared pools are deleted so
        // that no count or box entry reaches the next test. The base suite is taken down last.
        SetMessageBoxResponder(nullptr);
        SetItemCatalogue(nullptr);
        CTimerMan::SetClock(nullptr);
        delete CBoxItemMap::Published();
        delete CUserItemPool::Published();
        RegisterDialogOpener("PBoxitemUse", {});
        LobbySuite::TearDown();
    }
    // Adds a product that counts as on sale, with the text and icon the dialogs read from it.
    // texts[4] is the explanation the box dialog shows.
    void Product(std::int32_t id, std::uint32_t code, char16_t const* name, char16_t const* icon)
    {
        OBItemInfo p;
        p.key = id;
        p.itemCode = static_cast<std::int32_t>(code);
        p.countBased = true;
        p.saleState = u'O';
        // The fields run year, month, day of week, day, so 31 stands fourth. The far end date
        // keeps the sale from running out.
        p.saleEnd = {2999, 12, 0, 31, 0, 0, 0, 0};
        p.name = p.texts[0] = ZXStringW(name);
        p.texts[4] = ZXStringW(u"열쇠로 엽니다.");
        p.iconName = p.texts[5] = ZXStringW(icon);
        shop.AddItemInfo(p);
    }
    // Sets the count of an entry instead of adding to it: the old entry is removed first, so a
    // second call cannot leave two. Hold(code, 0) leaves an entry that is held but not usable,
    // which is a different case from RemoveItem alone.
    static void Hold(std::uint32_t code, std::int32_t count)
    {
        CItemPool& own = CUserItemPool::GetInstance()->own;
        own.RemoveItem(code);
        own.AddInventory(UsableInventoryEntry(code, count));
    }
    // Gives null when no open dialog is up, which is how the tests see that a click opened
    // nothing.
    static PBoxitemOpen* OpenDialog() { return FindTopmost<PBoxitemOpen>(CPaneMan::PublishedRoot(), true); }
    // Calls the row's own click handler as if its icon had been pressed. It returns -1 when the
    // row is missing or is not a key row, which cannot be confused with 1 for handled or 0 for not
    // handled.
    static int ClickKey(PBoxitemUse* d, int row)
    {
        auto* slot = dynamic_cast<PInvenListItemKey*>(d->GetChildByIndex(kBoxUseKeys)->GetChildByIndex(row));
        ZRef<CPaneID> id = CPaneID::Make({kInvSlotIcon});
        return slot ? slot->OnChildBtnClicked(id.get(), 0) : -1;
    }
    // Calls the dialog's handler directly, so this helper does not look at whether the button is
    // enabled.
    static int Click(CPane* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    }
    // Offers a 181 to the panes without applying it anywhere else.
    void Deliver(std::vector<std::uint8_t> const& body)
    {
        CInPacket in = Body(body);
        pm->DispatchPacket(kBoxOpenReply, in, nullptr);
    }
    // Moves the clock in steps of at most 100 ms with a tick after each, because one large jump
    // would give the timers a single tick. RunFor(3200) makes 32 ticks, enough for each 100-ms
    // step of the opening to fall on its own tick.
    void RunFor(int ms)
    {
        const int until = g_nowMs + ms;
        while (g_nowMs < until) {
            g_nowMs = std::min(g_nowMs + 100, until);
            CTimerMan::GetInstance()->Tick();
        }
    }
    // Any other kind of pane, and null, gives "(none)", so a missing control does not pass for one
    // whose text is empty.
    static std::u16string TextOf(CPane* p)
    {
        if (auto* t = dynamic_cast<CTxtCtrl*>(p))
            return t->GetText();
        if (auto* b = dynamic_cast<CRawBtnCtrl*>(p))
            return b->GetText();
        return u"(none)";
    }

    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::vector<std::u16string> boxes;
};

TEST_F(boxitem_Dialogs, TheBoxDialogListsItsKeysAndShowsItsMode)
{
    PBoxitemUse* d = OpenBoxItemUse(kBox, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Mode(), 0);
    // The held key comes first, then the one for sale. The third key of the table has no row.
    EXPECT_EQ(d->ListedKeys(), (std::vector<SBoxKeyRow> {{kOwnedKey, true}, {kSoldKey, false}}));
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxUseName)), u"초록 아이템상자");
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxUseExplain)->GetChildByIndex(0)), u"열쇠로 엽니다.");
    EXPECT_TRUE(d->GetChildByIndex(kBoxUseExplain)->IsVisible());
    EXPECT_FALSE(d->GetChildByIndex(kBoxUseOverlay)->IsVisible());
    // The key that was held, spent: now among the keys for sale, in the
    // table's order.
    Hold(kOwnedKey, 0);
    // Hold changed the pool without telling the dialog, so an 89 is dispatched to make it list its
    // keys again.
    std::vector<std::uint8_t> update(16, 0);
    update.push_back(1);
    CInPacket in = Body(update);
    pm->DispatchPacket(89, in, nullptr);
    EXPECT_EQ(d->ListedKeys(), (std::vector<SBoxKeyRow> {{kOwnedKey, false}, {kSoldKey, false}}));
}

TEST_F(boxitem_Dialogs, AUsedUpBoxMovesTheModeOnAndLocksTheList)
{
    Hold(kBox, 0);
    // The mode has already moved on when OpenBoxItemUse returns, so the two opening modes 0 and 2
    // are seen here as 1 and 3.
    for (auto [from, to] : {std::pair {0, 1}, std::pair {2, 3}}) {
        PBoxitemUse* d = OpenBoxItemUse(kBox, from);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Mode(), to);
        EXPECT_TRUE(d->GetChildByIndex(kBoxUseOverlay)->IsVisible()) << to;
        EXPECT_FALSE(d->GetChildByIndex(kBoxUseKeys)->IsEnabled()) << to;
        EXPECT_EQ(d->GetChildByIndex(kBoxUseNoBox)->IsVisible(), to == 1);
        EXPECT_EQ(d->GetChildByIndex(kBoxUseExplain)->IsVisible(), to == 3);
        d->Close();
    }
    // Without a product (box code + 1) the dialog stays unfilled.
    PBoxitemUse* none = OpenBoxItemUse(10080100, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->ListedKeys().empty());
    EXPECT_EQ(TextOf(none->GetChildByIndex(kBoxUseName)), u"");
}

TEST_F(boxitem_Dialogs, AnOwnedKeyOpensTheOpenDialogOnceWithinTheGuard)
{
    PBoxitemUse* d = OpenBoxItemUse(kBox, 0);
    ASSERT_NE(d, nullptr);
    // The guard is tested on its exact edge: the first click is at 100000, the second at 100500 is
    // still inside, and the third at 101001 is 501 ms after the second and so outside.
    host.ms = 100000;
    EXPECT_EQ(ClickKey(d, 0), 1);
    PBoxitemOpen* open = OpenDialog();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->State(), 0);
    // The first dialog must be gone before the next click, or OpenDialog would find it and hide
    // whether a second one opened.
    open->Close();
    // Within 500 ms: an ordinary slot click, no second dialog.
    host.ms += 500;
    ClickKey(d, 0);
    EXPECT_EQ(OpenDialog(), nullptr);
    host.ms += 501;
    EXPECT_EQ(ClickKey(d, 0), 1);
    EXPECT_NE(OpenDialog(), nullptr);
    // A key row for sale opens nothing on a click.
    OpenDialog()->Close();
    // Well past the guard, so it is the row being for sale, not the time, that keeps the dialog
    // from opening. The click still counts as handled.
    host.ms += 10000;
    EXPECT_EQ(ClickKey(d, 1), 1);
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(boxitem_Dialogs, OpeningSends127AndShowsTheRewardAfterTheSteps)
{
    PBoxitemOpen* d = OpenBoxItemOpen(kBox, kOwnedKey);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxOpenBoxCount)), u"2");
    // The controls keep the text without its tags.
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxOpenMessage)), u"초록 열쇠를 사용하여  초록 아이템상자를 여시겠습니까?");
    EXPECT_EQ(Click(d, kBoxOpenButton), 1);
    ASSERT_EQ(Sent(kBoxOpenRequest), 1);
    // The box code comes before the key code, both little-endian: 2cd09900 is 10080300 and
    // 723c0100 is 81010.
    EXPECT_EQ(LastBody(kBoxOpenRequest), HexBytes("2cd09900723c0100"));

    Deliver(HexBytes(kOpenedTwo));
    EXPECT_EQ(d->State(), 1);
    EXPECT_FALSE(d->GetChildByIndex(kBoxOpenButton)->IsEnabled());
    auto* opening = dynamic_cast<PBoxitemOpening*>(d->GetChildByIndex(kBoxOpenOpening));
    ASSERT_NE(opening, nullptr);
    // 27 steps of 100 ms (0 to 26), the step that starts the fade, then
    // 500 ms of fade: the reward shows at 3 300 ms and not before.
    RunFor(3200);
    // Position i is set at (i + 1) x 100 ms after the reply: 0 at 100 and 26 at 2700. The fade
    // starts at 2800 and ends at 3300, so at 3200 the list is complete and the state is still 1.
    std::vector<std::int32_t> want(27);
    for (int i = 0; i <= 26; ++i)
        want[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(opening->Steps(), want);
    EXPECT_EQ(d->State(), 1);
    RunFor(100);
    EXPECT_EQ(d->State(), 2);
    EXPECT_TRUE(d->GetChildByIndex(kBoxOpenButton)->IsEnabled());
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxOpenButton)), u"계속 열기");
    EXPECT_NE(TextOf(d->GetChildByIndex(kBoxOpenMessage)).find(u"1,234,567 LP"), std::u16string::npos);
    CPane* opened = d->GetChildByIndex(kBoxOpenOpened);
    EXPECT_TRUE(opened->IsVisible());
    EXPECT_EQ(TextOf(opened->GetChildByIndex(1)), u"보상금 : 1,234,567 LP");
    // Child 1 of the opened pane is the LP line and the reward slots start at child 2. In each
    // slot, child 1 is the product's name.
    EXPECT_EQ(TextOf(opened->GetChildByIndex(2)->GetChildByIndex(1)), u"체력 회복제");
    EXPECT_EQ(TextOf(opened->GetChildByIndex(3)->GetChildByIndex(1)), u"응원 깃발");

    // Five products: the LP line only; the earlier products stay.
    EXPECT_EQ(Click(d, kBoxOpenButton), 1);
    Deliver(HexBytes(kOpenedFive));
    // No time is run after this reply: the reward texts change when it arrives, not when its
    // opening ends.
    EXPECT_EQ(TextOf(opened->GetChildByIndex(1)), u"보상금 : 500 LP");
    EXPECT_EQ(TextOf(opened->GetChildByIndex(2)->GetChildByIndex(1)), u"체력 회복제");
    // Product 803 exists in the shop, so an empty third slot shows that the long list was skipped
    // as a whole and not cut to the first four.
    EXPECT_EQ(TextOf(opened->GetChildByIndex(4)->GetChildByIndex(1)), u"");
}

TEST_F(boxitem_Dialogs, ARefusalKeepsTheStateAndNoKeyLeftSendsNothing)
{
    PBoxitemOpen* d = OpenBoxItemOpen(kBox, kOwnedKey);
    ASSERT_NE(d, nullptr);
    Click(d, kBoxOpenButton);
    Deliver(HexBytes(kRefused));
    EXPECT_EQ(d->State(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"아이템 사용이 실패하였습니다.");
    // A short 181 is dropped without a box.
    Deliver(HexBytes("01050000"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(d->State(), 0);

    // Count 0 keeps the key's entry, so the click below is handled but sends nothing. Removing the
    // entry afterwards gives the other case.
    Hold(kOwnedKey, 0);
    d->UpdateAll();
    auto* button = dynamic_cast<CRawBtnCtrl*>(d->GetChildByIndex(kBoxOpenButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetTooltipText(), u"아이템 상자 혹은 열쇠가 없어서, 상자를 열 수 없습니다.");
    // The first click of this test already sent a 127, so the count is compared with its value
    // before the click and not with zero.
    const int before = Sent(kBoxOpenRequest);
    EXPECT_EQ(Click(d, kBoxOpenButton), 1);
    EXPECT_EQ(Sent(kBoxOpenRequest), before);
    // The key's entry gone: the click is not handled.
    CUserItemPool::GetInstance()->own.RemoveItem(kOwnedKey);
    EXPECT_EQ(Click(d, kBoxOpenButton), 0);
}

// The sample account's box through the test server's road: two openings
// with the two held keys, each followed by the entries' updates (89/10)
// that the item pools and the box dialog's key list take; then the third
// refused, with no update.
TEST_F(boxitem_Dialogs, TheSampleBoxOpensThroughTheServersRoad)
{
    std::string error;
    const auto account = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    ASSERT_TRUE(account) << error;
    ASSERT_EQ(account->boxes.size(), 1u);
    // The sample file has to agree with the constants and the table this fixture builds, since the
    // client's side comes from the fixture and the server's side from the account.
    EXPECT_EQ(account->boxes[0].first, kBox);
    EXPECT_EQ(account->boxes[0].second, (std::vector<std::uint32_t> {kOwnedKey, kSoldKey, kUnknownKey}));
    // The road counts boxes and keys by itself. It starts from two of each, as SetUp does, and the
    // two sides stay in step through the 89 updates alone.
    ob2test::Responder road = ob2test::WithBoxRoad(nullptr, *account);
    PBoxitemUse* use = OpenBoxItemUse(kBox, 0);
    ASSERT_NE(use, nullptr);
    PBoxitemOpen* d = OpenBoxItemOpen(kBox, kOwnedKey);
    ASSERT_NE(d, nullptr);
    std::vector<std::string> log;
    // Gives -1 for an entry that is gone, so a spent entry that is still held reads as 0.
    auto held = [](std::uint32_t code) {
        OBUserInventory const* e = CUserItemPool::GetInstance()->FindItem(code);
        return e ? e->Count() : -1;
    };
    // One click and its answers: 3 means the 181 and an 89 each for the box and the key, 1 means a
    // bare refusal. A failed ASSERT in here leaves the lambda, not the test.
    auto send = [&](std::size_t answers) {
        Click(d, kBoxOpenButton);
        ob2test::InMessage m;
        m.id = kBoxOpenRequest;
        // The road gets the bytes the client recorded last, so a click that sends nothing hands it
        // the previous request again.
        m.fields = LastBody(kBoxOpenRequest);
        auto out = road(m, [&](std::string const& line) { log.push_back(line); });
        ASSERT_EQ(out.size(), answers);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ob2test::Bytes const& payload = out[i].message.payload;
            ASSERT_GE(payload.size(), 2u);
            // A payload starts with its message id, low byte first, and the fields follow from the
            // third byte on.
            const int id = payload[0] | payload[1] << 8;
            const std::vector<std::uint8_t> body(payload.begin() + 2, payload.end());
            EXPECT_EQ(id, i == 0 ? kBoxOpenReply : 89) << i;
            if (id == kBoxOpenReply) {
                Deliver(body);
                continue;
            }
            // The connection's handler applies the update, then the panes
            // are offered the message.
            CInPacket in = Body(body);
            OnItemUseResult(in);
            // Reading moves a packet's position, so the panes get a fresh packet over the same
            // bytes.
            CInPacket again = Body(body);
            pm->DispatchPacket(89, again, nullptr);
        }
    };
    send(3);
    EXPECT_EQ(d->State(), 1);
    // The reward is stored as soon as the 181 arrives, while the opening is still running in state
    // 1.
    EXPECT_EQ(d->RewardLp(), ob2test::kBoxRewardLp);
    EXPECT_EQ(d->Rewards(), ob2test::kBoxRewardProducts);
    EXPECT_EQ(held(kBox), 1);
    EXPECT_EQ(held(kOwnedKey), 1);
    // Longer than the 3300 ms an opening takes, so the second click comes in state 2.
    RunFor(4000);
    EXPECT_EQ(d->State(), 2);
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxOpenBoxCount)), u"1");
    EXPECT_EQ(TextOf(d->GetChildByIndex(kBoxOpenKeyCount)), u"1");
    EXPECT_EQ(use->ListedKeys(), (std::vector<SBoxKeyRow> {{kOwnedKey, true}, {kSoldKey, false}}));
    send(3);
    EXPECT_EQ(held(kBox), 0);
    EXPECT_EQ(held(kOwnedKey), 0);
    // The spent key is offered for sale now; the used-up box locks the list.
    EXPECT_EQ(use->ListedKeys(), (std::vector<SBoxKeyRow> {{kOwnedKey, false}, {kSoldKey, false}}));
    // The mode moves on in an update, so one is run before it is read.
    use->UpdateAll();
    EXPECT_EQ(use->Mode(), 1);
    send(1);
    // The two successful openings showed no message box; the single entry comes from the refusal.
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"아이템 사용이 실패하였습니다."}));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "[box] message 127: box 10080300 with key 81010 opened: 12345 LP and 2 products (181); 1 and 1 left (89/10)");
    EXPECT_EQ(log[1], "[box] message 127: box 10080300 with key 81010 opened: 12345 LP and 2 products (181); 0 and 0 left (89/10)");
    EXPECT_EQ(log[2], "[box] message 127: box 10080300 with key 81010 refused (181, result 0)");
}

} // namespace
