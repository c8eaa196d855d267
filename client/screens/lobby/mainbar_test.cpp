// The main bar over the sample layout: the action button's modes, the
// friend blink, the room master's countdown, the gift poll and new-gift
// check, the level-up box reminder and the packet hook (a second message
// arriving while message 108's dialog runs).
#include "client/bridge/gamecontext.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendstore.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/friendrequest.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/matchhelpers.h"
#include "client/screens/lobby/modehooks.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "tools/testserver/shop/shopmessages.h"

#include <filesystem>

#include <functional>

namespace {

// Drives one main bar per test through its packets, timers, clicks and hovers, and compares what
// it shows or sends with exact expected values. A scripted host supplies the gifts and the room
// state and records what the bar asks it to display. Built packets are turned into incoming ones
// and handed straight to the bar, and most timers are fired by hand, so time moves as the test
// decides. Several tests also replace process-wide state such as item sources, mode hooks, the
// timer clock, the friend store or a screen registration, and put it back at their end because the
// next test shares it.
class CTestBarHost : public IMainBarHost {
public:
    std::vector<SBarGift> Gifts() override { return gifts; }
    int RoomMatchKind() override { return kind; }
    bool RoomAllReady() override { return ready; }
    bool IsRoomMaster() override { return master; }
    void ShowCountdown(int s) override { shown.push_back(s); }
    // The value is recorded before the callback runs, so a test can deliver another message from
    // inside the dialog while the bar's outer OnPacket call is still on the stack.
    void OpenLotteryDialog(std::uint32_t value) override
    {
        lottery.push_back(value);
        if (during)
            during();
    }
    std::vector<SBarGift> gifts;
    // With ready and master true, these defaults describe a room in which the countdown starts.
    // The countdown test then turns ready off to see the start refused.
    int kind = 6;
    bool ready = true, master = true;
    // Seconds in the order the bar displayed them; a full countdown leaves 14 entries.
    std::vector<int> shown;
    std::vector<std::uint32_t> lottery;
    // Empty by default, and then the dialog returns at once.
    std::function<void()> during;
};

// How far the pointer's own tooltip of a bar item rises over the row: at the
// screen's foot it is drawn above the pointer, two lines of the small font.
constexpr int kRowTooltipRise = 26;

// Gives each test its own scripted host and a bar with its layout loaded. The host is a member, so
// its address is valid just as long as the fixture lives, which fixes the order of the steps in
// TearDown.
class mainbar_Bar : public LobbySuite {
protected:
    // The host is registered before main->Init(), so whatever the bar asks while it is being set
    // up is already answered by barHost. The assertions end the test here if the root or the bar
    // is missing, before a test body uses the pointer.
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetMainBarHost(&barHost);
        ASSERT_NE(main->Init(), nullptr);
        bar = CMainBar::GetInstance();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->LayoutLoaded());
    }
    // Runs in the reverse order of SetUp. The bar goes first, while its host is still registered;
    // then the host pointer is cleared, because barHost dies with this fixture and a pointer left
    // behind would dangle.
    void TearDown() override
    {
        CMainBar::Destroy();
        SetMainBarHost(nullptr);
        LobbySuite::TearDown();
    }
    // The result is not checked here; a test that casts it to a control class asserts on the cast
    // before using it.
    CPane* C(int i) { return bar->GetChildByIndex(i); }
    // Hands a built packet to the bar as if it had been received and returns the bar's verdict.
    // The type is taken from the first two payload bytes, low byte first: type 354 is stored as
    // 0x62 0x01, which gives 98 + 256 = 354.
    int Packet(CSendPacket const& p)
    {
        CInPacket in = Incoming(p);
        const std::uint8_t* b = p.GetPayload();
        return bar->OnPacket(b[0] | b[1] << 8, in);
    }
    CTestBarHost barHost;
    CMainBar* bar = nullptr;
};

TEST_F(mainbar_Bar, IsChild199OfTheRootAt609)
{
    EXPECT_EQ(CPaneID::GetIndex(bar->GetPaneID(), -1), kMainBarPaneId);
    int x, y;
    bar->GetPosOnRoot(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, kMainBarY);
    EXPECT_EQ(CMainBar::GetInstance(), bar) << "one bar";
}

// The bar's pane reaches from 609 to the screen's bottom, but popups centred
// on the screen reach below 609: only the strip under the 708-pixel full
// screens is painted, and the tooltips, the action button's balloon and the
// search texts sit above it, inside the bar.
TEST_F(mainbar_Bar, PaintsOnlyTheStripUnderTheFullScreens)
{
    // Mode 1 makes the action and move buttons visible, so the walk below measures them too.
    bar->SetActionButton(1, 1);
    bar->UpdateAll();
    const PANERECT frame = C(kBarFrame)->GetRectOnRoot();
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, kSlideBottom);
    EXPECT_EQ(frame.right, kScreenWidth);
    EXPECT_EQ(frame.bottom, kScreenHeight);
    int shown = 0;
    // A std::function, because the lambda has to call itself by name. A hidden child is skipped
    // together with everything below it, so the walk measures just what can really be painted.
    std::function<void(CPane*)> walk = [&](CPane* p) {
        for (auto const& c : p->Children()) {
            if (!c->IsVisible())
                continue;
            const PANERECT r = c->GetRectOnRoot();
            EXPECT_GE(r.top, kSlideBottom) << "child " << CPaneID::GetIndex(c->GetPaneID(), -1);
            EXPECT_LE(r.bottom, kScreenHeight);
            EXPECT_LE(r.right, kScreenWidth);
            ++shown;
            walk(c.get());
        }
    };
    walk(bar);
    // Without a lower bound on the count, a layout with no visible children would pass all the
    // checks in the walk.
    EXPECT_GT(shown, 20) << "the row, the texts, the action buttons and the item slots";
    // These children are measured whether they are shown or not. They lie above the strip, so they
    // have to be hidden during the walk: a visible one would fail its check that nothing starts
    // above kSlideBottom.
    for (int c : {kBarTooltip, kBarTooltipTerm, kBarBalloonImage, kBarBalloonText, kBarSearch, kBarSearchImage,
                  kBarEventSearch, kBarEventSearchImage}) {
        const PANERECT r = C(c)->GetRectOnRoot();
        EXPECT_GE(r.top, kMainBarY) << "child " << c;
        EXPECT_LE(r.bottom, kSlideBottom) << "child " << c;
    }
}

// An item's tooltip panel stands over the bar, on the screen whichever row
// is hovered, and above the row itself, where the pointer's own tooltip of
// the item (the use and buy hint) shows.
TEST_F(mainbar_Bar, TheItemTooltipStaysOnTheScreenAboveTheHoveredRow)
{
    // The first source offers ten products, codes 100001 to 100010, enough to fill a page of rows;
    // the second source is left null.
    SetBarSources({[] {
                       std::vector<SBarProduct> v;
                       for (std::uint32_t code = 100001; code <= 100010; ++code) {
                           SBarProduct p;
                           p.code = code;
                           p.name = u"체력 회복제";
                           p.description = u"선수들의 체력을 조금 회복합니다.";
                           v.push_back(p);
                       }
                       return v;
                   },
                   nullptr});
    bar->RefillItemList();
    // The sources can go as soon as the refill is done: the tooltips below are built from what the
    // list already holds.
    SetBarSources({});
    CPane* list = C(kBarItems);
    ASSERT_NE(list, nullptr);
    int shown = 0;
    // Walks the list's children, with or without an item. A row that brings up no tooltip is
    // skipped, and the count checked after the loop keeps the test from passing when no row shows
    // one.
    for (int row = 0; row < static_cast<int>(list->Children().size()); ++row) {
        bar->ShowItemTooltip(row);
        CPane* tip = C(kBarTooltip);
        if (!tip->IsVisible())
            continue;
        ++shown;
        const PANERECT at = list->GetChildByIndex(row)->GetRectOnRoot();
        // Both parts of the panel are measured in root coordinates. With a row whose top is at
        // 700, a part may reach down to 674 at most, which leaves 26 pixels for the pointer's own
        // tooltip.
        for (int part = 0; part < 2; ++part) {
            const PANERECT r = tip->GetChildByIndex(part)->GetRectOnRoot();
            EXPECT_GE(r.left, 0) << "row " << row << " part " << part;
            EXPECT_LE(r.right, kScreenWidth) << "row " << row << " part " << part;
            EXPECT_LE(r.bottom, at.top - kRowTooltipRise) << "row " << row << " part " << part;
        }
        // Hidden again before the next row, so that the visibility test in the next round reflects
        // that row's own call and not a panel left from this one.
        bar->HideItemTooltips();
        EXPECT_FALSE(tip->IsVisible());
    }
    EXPECT_GE(shown, 5) << "a page of rows";
}

// The refill reads the session: a premium member is offered a recovery
// item's free uses (kind 4); without the membership an item of another
// screen is not listed (the page is empty).
TEST_F(mainbar_Bar, TheRefillTakesTheMembershipAndThePCRoomBonusFromTheSession)
{
    // Static, so the source lambda can read it without a capture. Changing a field here takes
    // effect at the next refill.
    static SItemAllowanceFacts facts;
    SetItemAllowanceSource([](std::uint32_t) { return facts; });
    SetBarSources({[] {
                       std::vector<SBarProduct> v;
                       SBarProduct p;
                       p.code = 610500;
                       p.name = u"체력 회복제";
                       p.listA = u"Z";
                       v.push_back(p);
                       return v;
                   },
                   nullptr});
    auto* list = dynamic_cast<PInvenList*>(C(kBarItems));
    ASSERT_NE(list, nullptr);
    // Refills the list, then reports the first row's code and free-use kind, or (0, -1) if the
    // list has no row at all. The two empty results differ: the (0, 0) expected below means that a
    // row exists but carries no item.
    const auto first = [&] {
        bar->RefillItemList();
        SBarItemRow const* row = list->Items().GetCount() ? list->Items()[0].get() : nullptr;
        return row ? std::pair<std::uint32_t, int>(row->code, row->freeSource) : std::pair<std::uint32_t, int>(0, -1);
    };
    EXPECT_EQ(first(), (std::pair<std::uint32_t, int>(0, 0)));
    facts.membership = true;
    EXPECT_EQ(first(), (std::pair<std::uint32_t, int>(610500, 4)));
    // Clears the facts and removes both sources, since they are registered outside the fixture and
    // would otherwise still answer in the next test.
    facts = {};
    SetItemAllowanceSource(nullptr);
    SetBarSources({});
}

// Disabling the chat and gift buttons closes the open chat dialog first;
// enabling them opens nothing.
TEST_F(mainbar_Bar, DisablingChatAndGiftsClosesTheChatDialog)
{
    // Static, so that the hooks below need no captures to reach them.
    static bool shown = true;
    static int toggles = 0;
    SModeHooks& m = ModeHooks();
    // A full copy of the shared hook table; assigning it back at the end undoes both replacements
    // at once.
    const SModeHooks kept = m;
    m.chatDialogShown = [] { return shown; };
    m.toggleChatDialog = [] {
        ++toggles;
        shown = !shown;
    };
    // The argument reads the other way round from the name: 1 disables the two buttons and 0
    // enables them.
    bar->EnableChatAndGifts(1);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(C(kBarChat)->IsEnabled());
    EXPECT_FALSE(C(kBarGiftNew)->IsEnabled());
    bar->EnableChatAndGifts(0);
    // Disabled a second time with the dialog already closed. The hook is a toggle, so calling it
    // without asking first whether the dialog is shown would open the chat here.
    bar->EnableChatAndGifts(1);
    EXPECT_EQ(toggles, 1) << "a closed chat stays closed";
    bar->EnableChatAndGifts(0);
    EXPECT_TRUE(C(kBarChat)->IsEnabled());
    EXPECT_EQ(toggles, 1);
    m = kept;
}

// The first argument picks the caption and the second the style. Styles 1 and 2 bring the move
// button along, style 2 also turns the action button into a check box, and style 0 clears both
// again. The calls build on each other, so their order matters.
TEST_F(mainbar_Bar, TheActionButtonsModesAndStyles)
{
    auto* action = dynamic_cast<CRawBtnCtrl*>(C(kBarAction));
    ASSERT_NE(action, nullptr);
    bar->SetActionButton(1, 1);
    EXPECT_TRUE(action->IsVisible());
    EXPECT_EQ(action->GetText(), u"경기시작");
    EXPECT_TRUE(C(kBarMove)->IsVisible());
    bar->SetActionButton(2, 2);
    EXPECT_EQ(action->GetText(), u"준비");
    EXPECT_EQ(action->m_checkMode, BTN_CHECK_BOX) << "ready toggles";
    EXPECT_TRUE(C(kBarMove)->IsVisible());
    // Mode 9 has no caption, as ActionModeCaption(9) below confirms, so the text of mode 2 is left
    // in place instead of being cleared.
    bar->SetActionButton(9, 0);
    EXPECT_EQ(action->GetText(), u"준비") << "past 8 the caption stays";
    EXPECT_TRUE(action->IsVisible());
    EXPECT_FALSE(C(kBarMove)->IsVisible());
    EXPECT_EQ(action->m_checkMode, 0u);
    bar->SetActionButton(0, 3);
    EXPECT_FALSE(action->IsVisible());
    for (int mode = 1; mode <= 8; ++mode)
        EXPECT_NE(ActionModeCaption(mode), nullptr);
    EXPECT_EQ(ActionModeCaption(9), nullptr);
    EXPECT_EQ(ActionModeCaption(0), nullptr);
}

// Ticks alternate between the normal image (index 0, 2, ...) and the _r image (index 1, 3, ...).
// The 32nd swap, at index 31, leaves the _r image up, which is why one more tick is needed to
// restore the normal one. The 40 ticks run past that point, and the count must stay at
// kFriendBlinkSwaps.
TEST_F(mainbar_Bar, TheFriendBlinkStopsAfter32SwapsWithTheNormalImage)
{
    bar->StartFriendBlink();
    std::vector<std::u16string> images;
    for (int i = 0; i < 40; ++i) {
        bar->OnTimer(kTimerFriendBlink, 0);
        images.push_back(C(kBarFriends)->GetLastImagePath());
    }
    EXPECT_EQ(bar->FriendBlinkCount(), kFriendBlinkSwaps);
    EXPECT_EQ(images[0], u"worldcup\\skin\\bt_friends.tga");
    EXPECT_EQ(images[1], u"worldcup\\skin\\bt_friends_r.tga");
    EXPECT_EQ(images[31], u"worldcup\\skin\\bt_friends_r.tga");
    EXPECT_EQ(images[32], u"worldcup\\skin\\bt_friends.tga") << "the 33rd tick restores the normal image";
    bar->StartFriendBlink();
    bar->OnTimer(kTimerFriendBlink, 0);
    // After one tick the normal image shows, and a second tick of a running blink would show the
    // _r image. The normal image at the end therefore proves that a tick arriving after the stop
    // does nothing.
    bar->StopFriendBlink();
    bar->OnTimer(kTimerFriendBlink, 0);
    EXPECT_EQ(C(kBarFriends)->GetLastImagePath(), u"worldcup\\skin\\bt_friends.tga");
    EXPECT_EQ(bar->FriendBlinkCount(), kFriendBlinkStopped);
}

// Steps the countdown in 100 ms slices over 61 seconds, feeding each restartValue into the next
// call. That value is both the number shown and the state carried on: five tens from 50 to 10,
// then 9 to 1, make 14 displays, and the starting value itself is not among them.
TEST_F(mainbar_Bar, TheCountdownShowsTensThenEachOfTheLastNine)
{
    std::vector<int> shown;
    int value = kCountdownSeconds;
    for (DWORD ms = 0; ms <= 61000; ms += 100) {
        SCountdownStep s = CountdownStep(value, ms);
        if (s.expired)
            break;
        if (s.show)
            shown.push_back(s.restartValue);
        // Carried over even when nothing was displayed, because the next step judges the elapsed
        // time against this value.
        value = s.restartValue;
    }
    EXPECT_EQ(shown, (std::vector<int> {50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(CountdownStep(1, 60000).expired);
}

TEST_F(mainbar_Bar, OnlyTheRoomMasterIsExpelledAtZero)
{
    // Registers a plain parted pane as the co-op screen, so that the bar finds a main screen to
    // send the timeout from. That screen is then the one awaiting the reply, which is checked
    // after the loop.
    RegisterMainScreenSwitch(
        EMainScreen::Coop, [](CPane const* p) { return dynamic_cast<CPartedPane const*>(p) != nullptr; }, nullptr);
    ZRef<CPartedPane> screen = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(screen->Create(0));
    // The other player's run must come first. Sent() counts from the start of the test, so it is 0
    // after the first run and 1 after the second; the other way round, the second run would still
    // see the master's message.
    for (bool master : {false, true}) {
        barHost.master = master;
        barHost.shown.clear();
        // Sets the clock to the moment the countdown starts; elapsed time below is host.ms -
        // 500000.
        host.ms = 500000;
        // In the second round this also shows that reaching zero ended the first countdown, as a
        // running one refuses a new start with 0.
        ASSERT_EQ(bar->StartRoomMasterCountdown(), 1);
        EXPECT_EQ(bar->StartRoomMasterCountdown(), 0) << "already running";
        std::uint32_t value = kCountdownSeconds;
        // 700 ticks of 100 ms cover 70 seconds, more than the 60 the countdown lasts, so the loop
        // ends through the expiry and not through its limit.
        for (int tick = 0; tick < 700; ++tick) {
            host.ms += 100;
            // The timer's value carries the countdown's state. As the test fires the timer itself,
            // it works out the next value with the same CountdownStep call instead of waiting for
            // the bar to restart the timer.
            bar->OnTimer(kTimerCountdown, value);
            const SCountdownStep s = CountdownStep(static_cast<int>(value), host.ms - 500000);
            value = static_cast<std::uint32_t>(s.expired ? 0 : s.restartValue);
            if (s.expired)
                break;
        }
        EXPECT_EQ(barHost.shown.size(), 14u);
        EXPECT_EQ(Sent(kRoomMasterTimeoutMessage), master ? 1 : 0) << master;
    }
    EXPECT_TRUE(screen->IsAwaiting(kRoomMasterTimeoutReply));
    // Someone not ready: no countdown.
    barHost.ready = false;
    EXPECT_EQ(bar->StartRoomMasterCountdown(), 0);
    // Takes the registration away again, as it is not part of the fixture.
    RegisterMainScreenSwitch(EMainScreen::Coop, nullptr, nullptr);
}

// The request is made once by the first update, not by the second, and after that by the poll
// timer. The count therefore goes 1, 1, 2.
TEST_F(mainbar_Bar, TheFirstUpdateAsksForGiftsAndThePollRepeats)
{
    bar->UpdateAll();
    ASSERT_EQ(Sent(kGiftListMessage), 1);
    EXPECT_EQ(LastBody(kGiftListMessage), (std::vector<std::uint8_t> {0xE9, 0x03, 0, 0, 1}));
    bar->UpdateAll();
    EXPECT_EQ(Sent(kGiftListMessage), 1);
    bar->OnTimer(kTimerGiftPoll, 0);
    EXPECT_EQ(Sent(kGiftListMessage), 2);
}

TEST_F(mainbar_Bar, ANewGiftSlidesInAndOnlyAfterTheLastLook)
{
    // The first gift is already accepted. The second is not; it was sent at 11:00, is of kind 'P'
    // and has one day left, so the slide text and the warning below both belong to it.
    barHost.gifts = {{true, u"20261219100000", u"운영자"}, {false, u"20261219110000", u"", u'P', 1}};
    bar->CheckNewGifts();
    ASSERT_NE(bar->SlidePane(), nullptr);
    auto* text = dynamic_cast<CTxtCtrl*>(bar->SlidePane()->GetChildByIndex(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), u"프로모션 지급 선물이 도착 하였습니다.\n");
    EXPECT_TRUE(C(kBarGiftNew)->IsVisible());
    EXPECT_TRUE(C(kBarGiftWarning)->IsVisible()) << "a day left";
    bar->OnTimer(kTimerGiftWarning, 0);
    EXPECT_FALSE(C(kBarGiftWarning)->IsVisible());
    // Opening the gift box at 12:00 marks the gift as seen.
    ZRef<CPaneID> id = CPaneID::Make({kBarGift});
    // Runs the slide to its end in the order of its timers, down and then close. With the pane
    // gone, one that exists after the click could come from nothing but a new announcement.
    bar->OnTimer(kTimerSlideDown, 0);
    bar->OnTimer(kTimerSlideClose, 0);
    EXPECT_EQ(bar->SlidePane(), nullptr);
    // The gift's 11:00 lies before the look at 12:00, so the click announces nothing, while the
    // new-gift mark stays because it follows acceptance and not the last look.
    bar->OnChildBtnClicked(id, 0);
    EXPECT_EQ(bar->SlidePane(), nullptr) << "nothing newer than the last look";
    EXPECT_TRUE(C(kBarGiftNew)->IsVisible()) << "still not accepted";
}

TEST_F(mainbar_Bar, TheLevelBoxIsCheckedOnceAfterTheLobbyEntry)
{
    host.level = 5;
    host.owned[600010] = 1;
    // Builds message 89: the raw SYSTEMTIME followed by one byte. The third member of SYSTEMTIME
    // is the day of the week, so in this initialiser 0 is the weekday and 19 the day.
    auto use89 = [] {
        CSendPacket p(89);
        SYSTEMTIME t {2026, 12, 0, 19, 12, 0, 0, 0};
        p.WriteBytes(&t, sizeof(t));
        p.WriteU8(1);
        return p;
    };
    // The entry message must come back as 0, not handled, because CMainPane::OnPacket has work of
    // its own for message 11 and reaches it only when its base class returned 0.
    EXPECT_EQ(Packet(CSendPacket(11)), 0);
    EXPECT_EQ(bar->LevelBoxCheckPending(), 1);
    // The first 89 after the entry uses up the pending check and sends the request; the second
    // finds nothing pending.
    Packet(use89());
    EXPECT_EQ(Sent(kLevelBoxMessage), 1);
    EXPECT_EQ(LastBody(kLevelBoxMessage), (std::vector<std::uint8_t> {0x27, 0x27, 0, 0, 5, 0, 0, 0}));
    Packet(use89());
    EXPECT_EQ(Sent(kLevelBoxMessage), 1) << "once per entry";
    // The server's answer: 354 with a flag and the level.
    CSendPacket none(354);
    // With flag 0 the body ends here, without a level, so the bar has to decide on the flag before
    // it reads on.
    none.WriteU8(0);
    Packet(none);
    EXPECT_EQ(FindGuideMain(), nullptr) << "a flag of 0 reminds of nothing";
    CSendPacket remind(354);
    remind.WriteU8(1);
    remind.WriteU32(5);
    Packet(remind);
    ASSERT_NE(FindGuideMain(), nullptr);
    EXPECT_EQ(bar->LevelBoxShown(), 1);
    PGuideMsgList* list = FindGuideMain()->Menu()->List();
    ASSERT_EQ(list->ItemCount(), 1);
    EXPECT_EQ(list->Items()[0]->title, u"<font color = 'red'>5레벨 </font> 보물상자를 보유하고 있습니다.");
    // The box after level 5 is the one at level 15, and the detail text has to name it.
    EXPECT_NE(list->Items()[0]->detail.find(u"15레벨"), std::u16string::npos);
    // A new entry allows a new check.
    Packet(CSendPacket(11));
    // The entry clears the shown mark along with arming the check, so the reminder can appear
    // again.
    EXPECT_EQ(bar->LevelBoxShown(), 0);
}

TEST_F(mainbar_Bar, Message108OpensTheDialogAndASecondMessageIsHandledMeanwhile)
{
    host.features[11] = 1;
    barHost.during = [&] {
        // While the dialog runs, the dispatcher hands the next message in.
        CSendPacket inner(99);
        // Kind 1 is followed by a 32-bit value and three 16-bit ones. The first 16-bit value, 2,
        // ends up as the premium item count and the second, 5, as the daily ticket limit.
        inner.WriteU8(1);
        inner.WriteU32(0);
        inner.WriteU16(2);
        inner.WriteU16(5);
        inner.WriteU16(1);
        // Re-enters bar->OnPacket while the call for message 108 has not returned yet, so the bar
        // may not rely on its state being unchanged across the dialog.
        EXPECT_EQ(Packet(inner), 0);
    };
    CSendPacket p(108);
    p.WriteU32(77);
    p.WriteU32(1500);
    // Of the two values in message 108 only the second, 1500, is passed to the dialog. The
    // counters checked next were filled by the inner message.
    EXPECT_EQ(Packet(p), 1);
    EXPECT_EQ(barHost.lottery, std::vector<std::uint32_t> {1500});
    EXPECT_EQ(BarCounters().premiumItemCount, 2);
    EXPECT_EQ(BarCounters().ticketDailyLimit, 5);
    // The counters are shared by the whole program, so they go back to zero for later tests.
    BarCounters() = {};
    // Unknown 99 and 155 kinds change nothing.
    CSendPacket odd(99);
    // Nothing follows the kind byte, so the bar must leave an unknown kind without reading
    // further.
    odd.WriteU8(3);
    EXPECT_EQ(Packet(odd), 0);
}

// Message 86 carries the catalogue after its flag byte: the bar hands it to
// the shop, which takes it and keeps it in its cache file.
TEST_F(mainbar_Bar, Message86FillsTheShopCatalogue)
{
    const std::string dir = CreateTemporaryFolder("ob2-bar-shop");
    ASSERT_FALSE(dir.empty());
    {
        // The inner block ends the shop's life before the folder with its cache file is deleted
        // below.
        CShop shop(platform::Utf8ToUtf16(dir + "/sdl.dat"));
        SetMainBarHost(nullptr); // the program's own host
        ob2test::OutMessage m = ob2test::OutMessage::Make(86, {0});
        // Puts a compressed catalogue of four products behind the flag byte, then frames the
        // message and reads it back from its wire bytes, as a packet from the socket would be.
        m.AppendCompressed(ob2test::WriteShopCatalogue(ob2test::MakeSampleShopCatalogue(4)));
        ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        // The compressed part is unpacked first and the type read next, so the packet stands at
        // the flag byte when the bar gets it; the type itself is passed as an argument.
        in.ReadCompressedTable();
        ASSERT_EQ(in.ReadU16(), 86);
        EXPECT_EQ(bar->OnPacket(86, in), 1);
        EXPECT_EQ(shop.m_items.GetCount(), 4u);
        EXPECT_NE(shop.GetCatalogueCrc(), 0u);
        EXPECT_TRUE(std::filesystem::exists(dir + "/sdl.dat"));
        // Too short for the flag: thrown to the socket, which drops it.
        CInPacket cut = Incoming(CSendPacket(86));
        // This body holds the type alone, so reading the flag runs past its end. The exception
        // leaves the bar before the shop is touched, and the four products stay.
        EXPECT_THROW(bar->OnPacket(86, cut), ZException);
        EXPECT_EQ(shop.m_items.GetCount(), 4u);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(mainbar_Bar, Message89IsIgnoredWhileTheItemListIsNotReady)
{
    host.level = 1;
    host.owned[600000] = 1;
    Packet(CSendPacket(11));
    // The entry above has armed the level box check; from here until the refill timer the bar has
    // no item list to judge it by.
    bar->ClearItemListReady();
    CSendPacket p(89);
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 7;
    t.wDay = 3;
    p.WriteBytes(&t, sizeof(t));
    p.WriteU8(0);
    // Zeroed beforehand, so that a year of 0 after the ignored reply proves the reply did not
    // write the date-time.
    SetMainBarDateTime(SYSTEMTIME {});
    Packet(p);
    EXPECT_EQ(FindGuideMain(), nullptr);
    EXPECT_EQ(MainBarDateTime().wYear, 0) << "an ignored reply leaves the date-time";
    // Fired by hand, this timer refills the list and marks it ready again.
    bar->OnTimer(kTimerItemsAgain, 0);
    EXPECT_EQ(bar->ItemListReady(), 1);
    // The same packet can be used twice because Packet() makes a new incoming one from it each
    // time. The reminder it brings shows that the ignored reply had not used up the check.
    Packet(p);
    EXPECT_NE(FindGuideMain(), nullptr) << "level 1: the reminder at once";
    // The club league's schedule is read at the handled reply's date-time.
    EXPECT_EQ(MainBarDateTime().wYear, 2026);
    EXPECT_EQ(MainBarDateTime().wDay, 3);
    SetMainBarDateTime(SYSTEMTIME {});
}

// After a capsule draw the bar refills its item list once, 5 s later, and
// takes message 89 again from then on.
int g_barNowMs = 0;
// A plain function reading a global, so the timer manager's clock stands still until the test
// moves it.
int BarClock() { return g_barNowMs; }

TEST_F(mainbar_Bar, TheItemRefillComesOnceFiveSecondsLater)
{
    g_barNowMs = 1000;
    // Installed before StartItemRefill, so the timer counts from 1000 on this clock.
    CTimerMan::SetClock(&BarClock);
    bar->ClearItemListReady();
    bar->StartItemRefill();
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(bar, kTimerItemsAgain));
    // One millisecond before the timer is due the tick must do nothing; with the 5 seconds that is
    // 5999, and at 6000 the refill comes.
    g_barNowMs = 1000 + CMainBar::kItemsAgainMs - 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(bar->ItemListReady(), 0);
    g_barNowMs = 1000 + CMainBar::kItemsAgainMs;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(bar->ItemListReady(), 1);
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(bar, kTimerItemsAgain)) << "once: the timer stops itself";
    // Gives the timer manager its own clock back, as the manager outlives this test.
    CTimerMan::SetClock(nullptr);
}

TEST_F(mainbar_Bar, DateTexts)
{
    SYSTEMTIME t = ParseDateText(u"20261219123456");
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 19);
    EXPECT_EQ(t.wHour, 12);
    EXPECT_EQ(t.wMinute, 34);
    EXPECT_EQ(t.wSecond, 56);
    // An empty text is no error; it gives a date whose year is 0.
    EXPECT_EQ(ParseDateText(u"").wYear, 0);
    // Level 16 has no box of its own and gives 0, and so does asking for the box after 45, the
    // last one. A caller must take 0 as none.
    EXPECT_EQ(LevelBoxItem(15), 600020u);
    EXPECT_EQ(LevelBoxItem(16), 0u);
    EXPECT_EQ(NextLevelBox(35), 45);
    EXPECT_EQ(NextLevelBox(45), 0);
}

} // namespace

namespace {

TEST_F(mainbar_Bar, TheRowClosesTheLockerRoomsGapWithoutAClub)
{
    auto x = [&](int c) {
        int px, py;
        C(c)->GetPosition(px, py);
        return px;
    };
    // Without a club the locker room button is hidden but keeps its place, and the chat button
    // stands on it. These positions are the base for the distances below.
    bar->UpdateAll();
    const int chat = x(kBarChat), locker = x(kBarLocker), memo = x(kBarMemo);
    EXPECT_FALSE(C(kBarLocker)->IsVisible());
    EXPECT_EQ(chat, locker) << "the chat button takes the locker room's place";
    EXPECT_EQ(C(kBarChat)->GetTooltipText(), u"대화창을 열어 채널 내 유저들과 대화할 수 있습니다.");
    host.features[26] = 1;
    // Membership counts together with feature 26, so both are set before the update.
    host.club = true;
    bar->UpdateAll();
    EXPECT_TRUE(C(kBarLocker)->IsVisible());
    EXPECT_EQ(x(kBarChat) - chat, 56) << "back at the layout's place";
    EXPECT_EQ(x(kBarMemo) - memo, 56);
    EXPECT_EQ(x(kBarProfile), 116) << "the profile button stays";
    // A second update with nothing changed must leave the shift at 56. If the row were moved from
    // its current place and not from the layout's, it would be 112 by now.
    bar->UpdateAll();
    EXPECT_EQ(x(kBarChat) - chat, 56) << "updates do not move it further";
}

} // namespace

namespace {

// One received gift in its wire form with the fields the bar reads.
void PutGift(CSendPacket& out, std::uint64_t id, char16_t state, std::u16string const& sent, char16_t kind,
             std::u16string const& sender)
{
    // Writes a text into a field of fixed size, two bytes per character with the low byte first,
    // padded with zeros and cut if too long. A field of 30 bytes takes 15 characters at most, so a
    // 14-digit date still ends in a zero character.
    const auto chars = [&out](std::u16string const& text, std::size_t bytes) {
        std::vector<std::uint8_t> field(bytes, 0);
        for (std::size_t i = 0; i < text.size() && 2 * i + 1 < bytes; ++i) {
            field[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
            field[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
        }
        out.WriteBytes(field.data(), field.size());
    };
    // The fields have no names or markers on the wire. Their order and widths must match what
    // ReadGifts takes, or each field after a wrong one would be read from the wrong place.
    out.WriteU64(id);
    out.WriteU32(100100);
    out.WriteU32(1);
    chars(sent, 30);
    chars(std::u16string(1, state), 4);
    chars(u"", 30);
    chars(u"", 30);
    chars(std::u16string(1, kind), 4);
    out.WriteU32(0);
    out.WriteU32(0);
    chars(sender, 42);
    out.WriteU32(0);
    out.WriteString(ZXStringW(u"title"));
    out.WriteString(ZXStringW(u"note"));
    out.WriteU32(0);
    chars(u"", 30);  // no expiry
}

// Without a host of its own the bar reads the received gifts and the friend
// list the server filled; the sending manager's name is shown as text, not
// as markup.
TEST_F(mainbar_Bar, TheDefaultHostReadsTheGiftPoolAndTheFriendList)
{
    SetMainBarHost(nullptr);
    CSendPacket out;
    // The number of gifts comes first, and exactly that many must follow.
    out.WriteU16(2);
    // This gift is the later of the two but already accepted ('Y'). That the slide shows the 11:00
    // gift proves that accepted gifts are passed over whatever their date.
    PutGift(out, 1, u'Y', u"20261219130000", u'O', u"");
    PutGift(out, 2, u'N', u"20261219110000", u'G', u"<b>김</b>");
    CInPacket in(out);
    CGiftItemPool::GetInstance()->ReadGifts(in);
    bar->CheckNewGifts();
    ASSERT_NE(bar->SlidePane(), nullptr) << "the gift not yet accepted";
    auto* text = dynamic_cast<CTxtCtrl*>(bar->SlidePane()->GetChildByIndex(1));
    ASSERT_NE(text, nullptr);
    // The tags in the sender's name stand in the text as typed.
    EXPECT_EQ(text->GetText(), u"<b>김</b>님으로부터 선물이 도착 하였습니다.\n");
    EXPECT_TRUE(C(kBarGiftNew)->IsVisible());
    EXPECT_FALSE(C(kBarGiftWarning)->IsVisible()) << "a gift without a term";

    CFriendList& friends = *CFriendList::GetInstance();
    friends.m_friends.RemoveAll();
    C(kBarFriends)->Show(1, 0);
    // Stopping the blink also decides anew whether the friend marker shows, going by the friend
    // list as it is at that moment.
    bar->StopFriendBlink();
    EXPECT_FALSE(C(kBarFriendMarker)->IsVisible()) << "no friends";
    OBMyFriend f;
    f.first = 7;
    friends.m_friends.SetAt(FRIEND {7, 0}, f);
    bar->StopFriendBlink();
    EXPECT_TRUE(C(kBarFriendMarker)->IsVisible());
    friends.m_friends.RemoveAll();
    CSendPacket none;
    // The gift pool is a singleton; reading a list of zero gifts empties it for the next test.
    none.WriteU16(0);
    CInPacket noneIn(none);
    CGiftItemPool::GetInstance()->ReadGifts(noneIn);
}

} // namespace

// A friend's login notice waits for the sliding line: refused while a
// message slides, it comes in when that slide has closed, one per close.
TEST_F(mainbar_Bar, AFriendsLoginNoticeSlidesInOnceTheSlideBeforeItHasClosed)
{
    RegisterFriendRequestScreens();
    CFriendStore& store = FriendStore();
    store.Friends().RemoveAll();
    for (std::uint32_t k : {1u, 2u}) {
        // AddFriend and Find take the two numbers in opposite order: for k = 1 the friend is added
        // with (11, 1) and found with (1, 11).
        store.AddFriend(k + 10, k, OBMyFriend {});
        SFriendInfo* f = store.Find(k, k + 10);
        ASSERT_NE(f, nullptr);
        f->team.name = k == 1 ? u"하늘" : u"바다";
        f->loginNotice = true;
    }
    // Counts the notices still waiting. A notice loses its flag when it is shown, so the count
    // goes 2, 1, 0.
    auto flagged = [&store] {
        int n = 0;
        for (auto const& e : store.Friends()) n += e.value.loginNotice ? 1 : 0;
        return n;
    };
    // Gives a fixed word when no slide is up, so a comparison fails with a readable text and no
    // null pane is used.
    auto slideText = [this] {
        auto* text = bar->SlidePane() ? dynamic_cast<CTxtCtrl*>(bar->SlidePane()->GetChildByIndex(1)) : nullptr;
        return text ? text->GetText() : std::u16string(u"(none)");
    };
    bar->ShowSlideMessage(u"선물");
    EXPECT_FALSE(store.ShowNextLoginNotice()) << "a message slides: the notice waits";
    EXPECT_EQ(flagged(), 2);
    EXPECT_EQ(slideText(), u"선물");
    // Closing the slide is what lets the next notice in; no further call to ShowNextLoginNotice is
    // made here.
    bar->OnTimer(kTimerSlideDown, 0);
    bar->OnTimer(kTimerSlideClose, 0);
    EXPECT_EQ(flagged(), 1) << "one notice per close";
    const std::u16string shown = slideText();
    // The line keeps the text, its markup taken as the colour.
    EXPECT_TRUE(shown == u"하늘님이 접속하셨습니다.\n" || shown == u"바다님이 접속하셨습니다.\n")
        << platform::Utf16ToUtf8(shown);
    bar->OnTimer(kTimerSlideDown, 0);
    bar->OnTimer(kTimerSlideClose, 0);
    EXPECT_EQ(flagged(), 0);
    // Which friend comes first is left open, so the second text only has to differ from the first.
    EXPECT_NE(slideText(), shown) << "the other friend next";
    // The store and its hooks are shared, so both are emptied again.
    store.Friends().RemoveAll();
    store.SetHooks({});
}

namespace {

// A co-op waiting room as the bar sees it: a full screen that counts the
// action button's events.
struct CCoopRoomStandIn : CPartedPane {
    CCoopRoomStandIn() : CPartedPane(u"xml\\_leagueplay.xml") {}
    // Pressing the action button reaches the room through this event. A count that did not move
    // means the bar stopped the press before it got here.
    int OnAppEvent2050(std::uint32_t) override
    {
        ++actions;
        return 1;
    }
    int actions = 0;
};

TEST_F(mainbar_Bar, ACoopRoomPlayingItsLeadsOwnSquadOffersTheExpiringContractsFirst)
{
    RegisterMainScreenSwitch(
        EMainScreen::WaitingRoom, [](CPane const* p) { return dynamic_cast<CCoopRoomStandIn const*>(p) != nullptr; },
        nullptr);
    ZRef<CCoopRoomStandIn> room = new CCoopRoomStandIn();
    ASSERT_TRUE(room->Create(0));
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.roomKind = 6;
    ctx.SetLocalUsn(1001);
    // The lead, user 2002, sits in slot 0 and the local user, 1001, in slot 1. The contract check
    // depends on the lead's team, not on the local user's own.
    ctx.AddUser(2002).slot = 0;
    ctx.AddUser(1001).slot = 1;
    // The record of the lead's seat, looked up again after each change of
    // the map.
    const auto lead = [&ctx]() -> USERINFO& { return *ctx.FindUser(2002); };
    lead().teamAttribute = 0;
    bar->SetActionButton(2, 2);
    ZRef<CPaneID> action = CPaneID::Make({kBarAction});
    // The contract check declined (0): no ready, the box unchecked.
    host.contracts = 0;
    auto* button = dynamic_cast<CRawBtnCtrl*>(C(kBarAction));
    ASSERT_TRUE(button);
    // The click handler is called directly, so the test sets the check mark that a real click
    // would have left. A declined check must then take it off again.
    button->SetCheck(1, 0);
    bar->OnChildBtnClicked(action, 0);
    EXPECT_EQ(room->actions, 0);
    EXPECT_EQ(button->GetCheck(), 0);
    // Nothing pending (1): the ready goes on.
    host.contracts = 1;
    bar->OnChildBtnClicked(action, 0);
    EXPECT_EQ(room->actions, 1);
    // A static team in the lead's seat: no check at all.
    lead().teamAttribute = 78;
    host.contracts = 0;
    // The contract answer is 0 again, which would have stopped the press as it did above. The
    // count still rising to 2 shows that the check was not made.
    bar->OnChildBtnClicked(action, 0);
    EXPECT_EQ(room->actions, 2);
    // Hovering the button explains what the team costs.
    bar->OnChildMouseEnter(action, 0);
    EXPECT_TRUE(C(kBarBalloonText)->IsVisible());
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(C(kBarBalloonText))->GetText().find(u"스타 포인트 팀"), std::u16string::npos);
    // The balloon's text is chosen at each hover from the lead's attribute: 78 gives the star
    // point text, 0 the text for the own characters.
    lead().teamAttribute = 0;
    bar->OnChildMouseEnter(action, 0);
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(C(kBarBalloonText))->GetText().find(u"내 캐릭터 팀"), std::u16string::npos);
    bar->OnChildMouseLeave(action, 0);
    EXPECT_FALSE(C(kBarBalloonText)->IsVisible());
    // The game context outlives the test, so its users, its room kind and the screen registration
    // are set back.
    ctx.RemoveAllUsers();
    ctx.roomKind = 8;
    RegisterMainScreenSwitch(EMainScreen::WaitingRoom, nullptr, nullptr);
}

} // namespace
