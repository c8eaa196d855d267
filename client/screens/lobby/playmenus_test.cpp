// The drop-down menus: their closing rules and the entries' checks and
// messages (53, 84, 89, 218, 52 and the fellowship move).
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/playmenus.h"
#include "client/bridge/gamecontext.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/switches.h"
#include "client/core/app/options.h"
#include "client/data/managers/session.h"

namespace {

// Shared ground for the menu tests. A test sets the answers and facts in host, opens a menu with
// Open, reports a click with Click, and then reads what came out: the boxes and popups host
// recorded, the messages counted by Sent, and the bytes of the last one through LastBody. Whether
// a menu has closed is read from GetLayer(), which is null once it has ended.
class menus_Entries : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // A fatal failure here keeps the test body from running, so no menu is opened without the
        // main screen's pane.
        ASSERT_NE(main->Init(), nullptr);
    }
    // Checks with EXPECT_TRUE because the ASSERT macros need a function that returns void. The
    // caller should keep the returned reference: tests ask the menu for its layer and its awaited
    // reply after the click may have closed it.
    template <class T>
    ZRef<T> Open(ZRef<T> menu)
    {
        EXPECT_TRUE(menu->Create(1));
        return menu;
    }
    // A click on entry i as the list reports it.
    static int Click(CLobbyMenu* menu, int entry)
    {
        // The path {1, entry} names the list container first and then its button, the same path
        // Entry(i) uses. The handler is called directly, so neither the button's position nor its
        // visibility plays a part in a click here.
        ZRef<CPaneID> id = CPaneID::Make({1, entry});
        return menu->OnChildBtnClicked(id, 0);
    }
    // Coordinates are relative to the menu's own corner, not to the root, so negative values lie
    // left of it or above it.
    static SInputEvent Mouse(int type, int x, int y)
    {
        SInputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        return e;
    }
};

TEST_F(menus_Entries, TheRolloutStaysOverItselfAndTheOpenerAndEndsElsewhere)
{
    auto menu = Open(ZRef<CShopmodeChange>(new CShopmodeChange()));
    // The menu's corner is at root (500, 100), while the opener's rectangle is given in root
    // coordinates. Its bottom edge, 100, meets the menu's top, so the pointer can travel from the
    // button to the menu without leaving both.
    menu->SetPosition(500, 100, 0);
    // The opener above it, stretched down to the menu's top.
    menu->SetOpenerRect(520, 40, 560, 100, 0);
    SInputEvent inside = Mouse(IE_MOUSEMOVE, 10, 10);
    EXPECT_EQ(menu->OnMouseMove(inside), 1);
    SInputEvent gap = Mouse(IE_MOUSEMOVE, 30, -5);  // root (530, 95): in the opener's area
    menu->OnMouseMove(gap);
    EXPECT_NE(menu->GetLayer(), nullptr) << "crossing the gap keeps the menu";
    // The height 70 is still within the opener's 40 to 100, but x 620 is past its right edge at
    // 560. Only the sideways distance can end the menu here.
    SInputEvent sideways = Mouse(IE_MOUSEMOVE, 120, -30);  // root (620, 70)
    menu->OnMouseMove(sideways);
    EXPECT_EQ(menu->GetLayer(), nullptr) << "leaving sideways ends it";
}

TEST_F(menus_Entries, TheMultiPlayMenuIgnoresLeftClicksOutsideButNotRightOnes)
{
    auto menu = Open(ZRef<CMultiPlaymatch>(new CMultiPlaymatch()));
    // The point (-50, -50) is outside the menu in both directions. The same point serves all three
    // clicks, so only the button pressed and the kind of menu make the difference.
    SInputEvent left = Mouse(IE_LBUTTONDOWN, -50, -50);
    EXPECT_EQ(menu->OnLButtonDown(left), 1);
    EXPECT_NE(menu->GetLayer(), nullptr);
    SInputEvent right = Mouse(IE_RBUTTONDOWN, -50, -50);
    menu->OnRButtonDown(right);
    EXPECT_EQ(menu->GetLayer(), nullptr);
    auto shop = Open(ZRef<CShopmodeChange>(new CShopmodeChange()));
    SInputEvent left2 = Mouse(IE_LBUTTONDOWN, -50, -50);
    shop->OnLButtonDown(left2);
    EXPECT_EQ(shop->GetLayer(), nullptr) << "other menus end on a left click outside";
}

TEST_F(menus_Entries, WorldTourRequestsAreThrottledFor30Seconds)
{
    auto menu = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    // The flag lets the first request through whatever time an earlier request left behind. It is
    // used up by that request: the second click, with no new flag, is held back by the time alone.
    host.worldTourRequestFlag = true;
    host.ms = 1000000;
    Click(menu.get(), 2);
    EXPECT_EQ(Sent(kWorldTourMessage), 1);
    EXPECT_EQ(LastBody(kWorldTourMessage), (std::vector<std::uint8_t> {0, 0, 0, 0}));
    EXPECT_EQ(menu->GetLastSentMessage(), kWorldTourMessage);
    auto again = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    // The clock now reads 1030000, exactly 30000 after the first request, and the limit must be
    // exceeded, not just reached. One millisecond later the request goes out. That also shows that
    // a held-back click does not restart the waiting time, since 1030001 is counted from the first
    // request.
    host.ms += kWorldTourThrottleMs;
    Click(again.get(), 2);
    EXPECT_EQ(Sent(kWorldTourMessage), 1) << "30 s later is not more than 30 s";
    host.ms += 1;
    auto third = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    Click(third.get(), 2);
    EXPECT_EQ(Sent(kWorldTourMessage), 2);
    // The server's flag allows the next one at once.
    host.worldTourRequestFlag = true;
    auto fourth = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    Click(fourth.get(), 2);
    EXPECT_EQ(Sent(kWorldTourMessage), 3);
    // On a tournament server the entry only tells.
    host.serverKind = 3;
    // Setting the flag again rules out the throttle as the reason why nothing is sent, so the
    // count of 3 can only come from the server check.
    host.worldTourRequestFlag = true;
    auto fifth = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    Click(fifth.get(), 2);
    EXPECT_EQ(Sent(kWorldTourMessage), 3);
    EXPECT_EQ(host.boxes.back(), u"대회서버에서는 월드투어를 할 수 없습니다.");
}

TEST_F(menus_Entries, TheFellowshipEntryAsksBeforeMoving)
{
    // The box appears in both halves of the test and only the answer differs, so the move is shown
    // to depend on the answer and not on the click.
    host.answers = {false};
    auto menu = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    Click(menu.get(), 4);
    EXPECT_EQ(host.boxes.back(), u"원정대 채널로 이동합니다.");
    EXPECT_TRUE(host.returnTargets.empty()) << "Cancel moves nowhere";
    host.answers = {true};
    auto again = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    Click(again.get(), 4);
    ASSERT_EQ(host.returnTargets.size(), 1u);
    EXPECT_EQ(host.returnTargets[0], (std::pair<int, int> {-4, 20}));
}

TEST_F(menus_Entries, TheEventPlayMenuIsTallerAndShowsEntrySix)
{
    auto with = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(1)));
    auto without = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(0)));
    const PANERECT a = with->GetRect(), b = without->GetRect();
    // The two heights differ by 158 - 136 = 22, the room for entry 6. That entry exists in both
    // menus and is only hidden without the event flag, which is why Entry(6) can be asked in
    // either case.
    EXPECT_EQ(a.bottom - a.top, 158);
    EXPECT_EQ(b.bottom - b.top, 136);
    EXPECT_TRUE(with->Entry(6)->IsVisible());
    EXPECT_FALSE(without->Entry(6)->IsVisible());
    EXPECT_EQ(without->GetChildByIndex(0)->GetLastImagePath(), u"common\\_playmatch_bg6.tga");
}

TEST_F(menus_Entries, TheCoopEntryCreatesItsRoom)
{
    auto menu = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(0)));
    Click(menu.get(), 2);
    ASSERT_EQ(Sent(kCreateRoomMessage), 1);
    // The expected body is built with the packet writer because it contains this machine's IPv4
    // address, which differs from one machine to another. The order and width of the writes are
    // the message's layout; changing either in the entry breaks the comparison.
    CSendPacket expect(kCreateRoomMessage);
    PutString(expect, u"협동플레이");
    PutString(expect, u"");
    for (int v : {0, 7, 4, 0})
        expect.WriteU8(static_cast<std::uint8_t>(v));
    expect.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    expect.WriteU8(0);
    expect.WriteU16(0);
    expect.WriteU8(6);
    // The payload starts with two bytes that stand ahead of the written fields and are not part of
    // what LastBody returns, so they are skipped. GetLength() counts from the start of the
    // payload, hence the end is not shifted by 2.
    std::vector<std::uint8_t> body(expect.GetPayload() + 2, expect.GetPayload() + expect.GetLength());
    EXPECT_EQ(LastBody(kCreateRoomMessage), body);
    // With feature 38, a league squad that cannot play, or one that can but
    // has players to check, gets the quick-start popup (mode 1, shown) and
    // no room.
    host.features[38] = 1;
    host.league = true;
    // The squad fails first, then passes with two warnings, then passes with none. Only the last
    // case raises the room count from 1 to 2.
    host.squadOk = false;
    host.quickStartResult = 1;
    auto again = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(0)));
    Click(again.get(), 2);
    EXPECT_EQ(host.opened.back(), "quick-start popup shown, mode 1");
    EXPECT_EQ(Sent(kCreateRoomMessage), 1);
    host.squadOk = true;
    host.quickWarnings = 2;
    // Without clearing, the last recorded popup would still be the one from the failed squad and
    // the next check would pass even if nothing had opened.
    host.opened.clear();
    auto checked = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(0)));
    Click(checked.get(), 2);
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back(), "quick-start popup shown, mode 1");
    EXPECT_EQ(Sent(kCreateRoomMessage), 1);
    host.quickWarnings = 0;
    auto plays = Open(ZRef<CPlaymodeChange4>(new CPlaymodeChange4(0)));
    Click(plays.get(), 2);
    EXPECT_EQ(Sent(kCreateRoomMessage), 2) << "a squad that plays and wants no check gets its room";
}

TEST_F(menus_Entries, QuickJoinSendsMessage53WithTheTeamValuesLaterFirst)
{
    auto menu = Open(ZRef<CMultiPlaymatch>(new CMultiPlaymatch()));
    Click(menu.get(), 1);
    ASSERT_EQ(Sent(kQuickJoinMessage), 1);
    CSendPacket expect(kQuickJoinMessage);
    expect.WriteU32(0);
    for (int i = 0; i < 4; ++i)
        expect.WriteU8(0);
    expect.WriteU8('M');
    expect.WriteU32(static_cast<std::uint32_t>(GetLocalIPv4()));
    expect.WriteU16(0);
    PutString(expect, u"");
    expect.WriteU8(0);
    expect.WriteU32(8);
    // The two team values are equally wide, so swapping them would keep the length of the message.
    // Only the byte comparison notices that 0x2222 has to come before 0x1111.
    expect.WriteU32(0x2222);
    expect.WriteU32(0x1111);
    std::vector<std::uint8_t> body(expect.GetPayload() + 2, expect.GetPayload() + expect.GetLength());
    EXPECT_EQ(LastBody(kQuickJoinMessage), body);
    // The menu itself waits for the reply, so the pane handed to the request must be the menu and
    // not the main screen.
    EXPECT_TRUE(menu->IsAwaiting(kQuickJoinReply));
    // A pending invitation keeps the menu and sends nothing.
    host.invites = 0;
    auto again = Open(ZRef<CMultiPlaymatch>(new CMultiPlaymatch()));
    Click(again.get(), 1);
    EXPECT_EQ(Sent(kQuickJoinMessage), 1);
    EXPECT_TRUE(again->GetLayer() != nullptr) << "the menu stays";
}

TEST_F(menus_Entries, TheNextLeagueMatchSendsTheScheduleEntry)
{
    // The test registers a check that accepts a parted pane as the league screen and then creates
    // such a pane. The reference has to last until the clicks are done, or there is no league
    // screen for the entry to find.
    ZRef<CPartedPane> league;
    RegisterMainScreenSwitch(
        EMainScreen::LeaguePlay, [](CPane const* p) { return dynamic_cast<CPartedPane const*>(p) != nullptr; },
        nullptr);
    league = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(league->Create(0));
    // The source is a plain function pointer, so the lambda cannot capture anything and has to
    // carry its values itself.
    SetScheduleEntrySource([](SScheduleEntry& e) {
        e = {1, 3, 4, 5};
        return true;
    });
    auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    Click(menu.get(), 2);
    // The entry {1, 3, 4, 5} is not sent in its own order: the second, third and fourth fields go
    // first as 16-bit values with the low byte first (3 0, 4 0, 5 0), and the single byte of the
    // first field comes last.
    EXPECT_EQ(LastBody(kStartLeagueMatchMessage), (std::vector<std::uint8_t> {3, 0, 4, 0, 5, 0, 1}));
    EXPECT_TRUE(menu->IsAwaiting(kStartLeagueMatchReply));
    // A negative second field sends nothing.
    SetScheduleEntrySource([](SScheduleEntry& e) {
        // The source still returns true, so it is the value -1 that stops the request and not a
        // missing entry. SScheduleEntry starts with -1 there, so an entry nobody filled in sends
        // nothing either.
        e = {0, -1, 0, 0};
        return true;
    });
    auto again = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    Click(again.get(), 2);
    EXPECT_EQ(Sent(kStartLeagueMatchMessage), 1);
    // The source and the registered screen are global and outlive the test, so both are taken back
    // for the tests that follow.
    SetScheduleEntrySource(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

// On the league screen the next-match entry asks the invitations first
// (once: an open invitation is shown once), then the request step asks
// again before it sends; the old menu answers a refusal with 1.
TEST_F(menus_Entries, TheNextMatchEntryAsksTheInvitationsFirst)
{
    RegisterMainScreenSwitch(
        EMainScreen::LeaguePlay, [](CPane const* p) { return dynamic_cast<CPartedPane const*>(p) != nullptr; },
        nullptr);
    ZRef<CPartedPane> league = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(league->Create(0));
    SetScheduleEntrySource([](SScheduleEntry& e) {
        e = {0, 3, 4, 5};
        return true;
    });
    host.invites = 0;
    host.invitesAsked = 0;
    auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    // The result 0 comes from RefusedStartResult() of the base menu; the old menu overrides it and
    // gives 1 for the same refusal. One question was asked, because the entry stops there and
    // never reaches the request step.
    EXPECT_EQ(Click(menu.get(), 2), 0);
    EXPECT_EQ(host.invitesAsked, 1);
    auto old = Open(ZRef<CMainPlaymatchOld>(new CMainPlaymatchOld()));
    EXPECT_EQ(Click(old.get(), 2), 1);
    EXPECT_EQ(Sent(kStartLeagueMatchMessage), 0);
    // The old menu's tutorial entry waits for the invitation too.
    auto tutorial = Open(ZRef<CMainPlaymatchOld>(new CMainPlaymatchOld()));
    Click(tutorial.get(), 0);
    EXPECT_TRUE(tutorial->GetLayer() != nullptr) << "an invitation to answer keeps the menu";
    host.invites = 1;
    // The refused clicks above were counted too, so the counter starts again before the accepted
    // click, which has to ask exactly twice: once in the entry and once in the request step.
    host.invitesAsked = 0;
    auto again = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    EXPECT_EQ(Click(again.get(), 2), 1);
    EXPECT_EQ(host.invitesAsked, 2);
    EXPECT_EQ(Sent(kStartLeagueMatchMessage), 1);
    SetScheduleEntrySource(nullptr);
    RegisterMainScreenSwitch(EMainScreen::LeaguePlay, nullptr, nullptr);
}

// The world tour entry checks the squad by the world tour's rule; a squad
// short of it keeps the menu open whatever the quick start did.
TEST_F(menus_Entries, TheWorldTourEntryChecksTheWorldToursSquad)
{
    // The ordinary squad check fails while the world tour's check passes. The dialog opening shows
    // that the entry does not look at the ordinary one; the second half turns the two values
    // round.
    host.squadOk = false;
    auto menu = Open(ZRef<CMultiPlaymatch2>(new CMultiPlaymatch2()));
    Click(menu.get(), 0);
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back(), "CWorldtourDialog") << "the world tour's squad passes";
    host.squadOk = true;
    host.tourSquadOk = false;
    host.features[38] = 1;
    host.quickStartResult = 1;
    auto again = Open(ZRef<CMultiPlaymatch2>(new CMultiPlaymatch2()));
    Click(again.get(), 0);
    EXPECT_EQ(host.opened.back(), "quick-start popup, mode 0");
    EXPECT_TRUE(again->GetLayer() != nullptr) << "the menu stays";
    // Without feature 38 the entry shows a message box in place of the quick start. The same menu
    // can be clicked again because it stayed open, and the last opened item is still the old
    // popup, so nothing new was opened.
    host.features.erase(38);
    Click(again.get(), 0);
    EXPECT_EQ(host.boxes.back(), u"선수가 부족하여 월드투어에 입장할 수 없습니다.");
    EXPECT_EQ(host.opened.back(), "quick-start popup, mode 0");
    host.tourSquadOk = true;
}

// The quick join's squad check is the current mode's: a room with both
// room flags passes exactly with room flag C, the league squad is checked
// by the world tour's rule under room flag C; a failed check runs the
// quick start and the entry goes on to the join.
TEST_F(menus_Entries, TheQuickJoinChecksTheSquadOfTheModeAndGoesOn)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    host.features[38] = 1;
    host.quickStartResult = 4;
    // Each row gives the two room flags together, room flag C, the two squad results and whether a
    // popup is due. Row one has both squads passing and still gets the popup, since flag C is 0;
    // row two has both failing and gets none, since flag C is 1. In the other rows the flags are
    // off, and flag C chooses which squad result counts: with C at 1, squad true and tour squad
    // false gives the popup.
    struct Case {
        bool flagsAB;
        int flagC;
        bool squad, tourSquad, popup;
    } const cases[] = {
        {true, 0, true, true, true},   {true, 1, false, false, false}, {false, 1, true, false, true},
        {false, 1, false, true, false}, {false, 0, false, true, true},  {false, 0, true, false, false},
    };
    for (Case const& c : cases) {
        host.roomFlagsAB = c.flagsAB;
        ctx.roomFlagC = c.flagC;
        host.squadOk = c.squad;
        host.tourSquadOk = c.tourSquad;
        host.opened.clear();
        // Sent counts over the whole test, so each row compares with the number before its own
        // click.
        const int joins = Sent(kQuickJoinMessage);
        auto menu = Open(ZRef<CMultiPlaymatch>(new CMultiPlaymatch()));
        Click(menu.get(), 1);
        // The list is tested for being empty first, because back() on an empty container is
        // undefined.
        EXPECT_EQ(!host.opened.empty() && host.opened.back() == "quick-start popup, mode 0", c.popup)
            << c.flagsAB << c.flagC << c.squad << c.tourSquad;
        EXPECT_EQ(Sent(kQuickJoinMessage), joins + 1) << "the join goes out after the popup";
    }
    // The context is a singleton, so a flag left at 1 by the table would change the squad check in
    // later tests.
    ctx.roomFlagC = 0;
    host.roomFlagsAB = false;
    host.squadOk = host.tourSquadOk = true;
    host.features.erase(38);
}

TEST_F(menus_Entries, TheSimulationEntryStaysAndSendsTheItemUse)
{
    // The item use goes through the shop's products (kind and levels).
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    for (std::int32_t code : {kLeagueSimulationItem, kCupSimulationItem}) {
        OBItemInfo p;
        p.key = code;
        p.itemCode = code;
        shop.AddItemInfo(p);
    }
    ZRef<CPartedPane> screen = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(screen->Create(0));
    host.owned[kLeagueSimulationItem] = 2;
    host.answers = {true};
    auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    Click(menu.get(), 1);
    EXPECT_EQ(host.boxes.back(), u"<font color='blue'>리그 플레이 시뮬레이션</font> 아이템을 사용합니다.");
    // After the leading 7 comes the item code as four bytes, low byte first: 280100 is 0x044624,
    // so 24 46 04 00. The last four bytes hold 1 in the same order.
    EXPECT_EQ(LastBody(kUseItemMessage), (std::vector<std::uint8_t> {7, 0x24, 0x46, 0x04, 0, 1, 0, 0, 0}));
    EXPECT_EQ(screen->GetLastSentMessage(), kUseItemMessage) << "recorded on the main screen";
    EXPECT_TRUE(menu->GetLayer() != nullptr) << "the simulation entry never closes";
    // An answered contract check (2) uses the item without asking.
    host.contracts = 2;
    // The number of boxes is compared rather than the last text, because the box from the first
    // use is still the last one in the list.
    const size_t asked = host.boxes.size();
    Click(menu.get(), 1);
    EXPECT_EQ(host.boxes.size(), asked);
    EXPECT_EQ(Sent(kUseItemMessage), 2);
    // A cup day uses the cup simulation item.
    SetScheduleEntrySource([](SScheduleEntry& e) {
        e.first = 1;
        return true;
    });
    host.owned[kCupSimulationItem] = 1;
    Click(menu.get(), 1);
    ASSERT_EQ(Sent(kUseItemMessage), 3);
    // The cup item 280200 is 0x044688, so only the lowest byte differs from the league message:
    // 0x88 in place of 0x24.
    EXPECT_EQ(LastBody(kUseItemMessage), (std::vector<std::uint8_t> {7, 0x88, 0x46, 0x04, 0, 1, 0, 0, 0}));
    SetScheduleEntrySource(nullptr);
    // Feature 5: refused.
    host.features[5] = 1;
    Click(menu.get(), 1);
    EXPECT_EQ(host.boxes.back(), u"서비스 준비중입니다.");
    EXPECT_EQ(Sent(kUseItemMessage), 3);
}

TEST_F(menus_Entries, TheTeamMenuRefusesTrainingFromTheCoopScreen)
{
    // The check looks only at the pane's type, so the league layout can stand for the co-op
    // screen.
    RegisterMainScreenSwitch(
        EMainScreen::Coop, [](CPane const* p) { return dynamic_cast<CPartedPane const*>(p) != nullptr; }, nullptr);
    ZRef<CPartedPane> coop = new CPartedPane(u"xml\\_leagueplay.xml");
    ASSERT_TRUE(coop->Create(0));
    auto menu = Open(ZRef<CTeamMgmtChange>(new CTeamMgmtChange()));
    Click(menu.get(), 1);
    EXPECT_EQ(host.boxes.back(), u"협동플레이 화면에서는 개인훈련으로 이동할 수 없습니다.");
    EXPECT_TRUE(menu->GetLayer() != nullptr);
    RegisterMainScreenSwitch(EMainScreen::Coop, nullptr, nullptr);
    // Trainees back: the badge and both tooltips.
    host.trainees = 3;
    // The count changed after the menu was opened, so the badge is brought up to date by an
    // explicit call. The badge is child 2, behind the image and the list.
    menu->RefreshTraineeBadge();
    EXPECT_TRUE(menu->GetChildByIndex(2)->IsVisible());
    EXPECT_EQ(menu->Entry(0)->GetTooltipText(), u"훈련 복귀 선수가 있습니다.");
}

} // namespace

namespace {

// Adds the clean-up that the list tests need: the lists read their labels and ticks from session
// objects that outlive a test, so the values written there are put back before the base fixture is
// taken down.
class menus_Lists : public menus_Entries {
protected:
    void TearDown() override
    {
        SetScheduleEntrySource(nullptr);
        BarCounters() = {};
        CMyInfo::GetInstance()->m_accountKind = 0;
        CMyInfo::GetInstance()->m_freeSimulations = 0;
        // Instance() may give null when no options object exists, so the result is tested before
        // the two options are reset.
        if (CDynOptions* live = CDynOptions::Instance())
            live->autoCureInjury = live->autoFullCondition = 0;
        menus_Entries::TearDown();
    }
    // A missing entry, or one that is not a raw button, gives "(none)", so the comparison fails
    // with a readable text and the test does not crash on a null pointer.
    static std::u16string Label(CLobbyMenu* menu, int entry)
    {
        auto* b = dynamic_cast<CRawBtnCtrl*>(menu->Entry(entry));
        return b ? b->GetText() : u"(none)";
    }
    static int Y(CPane* p)
    {
        int x = 0, y = 0;
        p->GetPosition(x, y);
        return y;
    }
};

// Kept outside the fixture because the schedule source is a plain function pointer and cannot
// reach a test's members. Each test that uses it sets it before opening a menu.
bool g_cupDay = false;
bool TestSchedule(SScheduleEntry& e)
{
    e.first = g_cupDay ? 1 : 0;
    return true;
}

} // namespace

// Needs no fixture, since the label depends only on the facts passed in. Free uses left are added
// to the owned items: 5 - 2 + 3 = 6. An owned count of -1 counts as 0, so with five free uses the
// label says 5 and not 4. On a cup day the free uses and the nine league items are left out.
TEST(menus_Label, CountsFreeSimulationsAndOwnedItems)
{
    struct Case {
        const char* name;
        SSimulationFacts f;
        const char16_t* label;
    } cases[] = {
        {"cup day: the cup items", {.cupDay = true, .cupItems = 2, .leagueItems = 9},
         u"컵 시뮬레이션<font color='red'> (2개 남음)</font>"},
        {"cup day without an item", {.cupDay = true, .cupItems = -1}, u"컵 시뮬레이션<font color='red'> (0개 남음)</font>"},
        {"kind 0, free allowed, 2 used, 3 owned",
         {.leagueItems = 3, .accountKind = 0, .freeSimulations = 1, .freeUsesToday = 2},
         u"리그 시뮬레이션<font color='red'> (6개 남음)</font>"},
        {"free not allowed", {.leagueItems = 3, .accountKind = 0, .freeSimulations = 0, .freeUsesToday = 2},
         u"리그 시뮬레이션<font color='red'> (3개 남음)</font>"},
        {"another account kind has no free ones",
         {.leagueItems = 3, .accountKind = 1, .freeSimulations = 1, .freeUsesToday = 0},
         u"리그 시뮬레이션<font color='red'> (3개 남음)</font>"},
        {"nothing owned", {.leagueItems = -1, .freeSimulations = 1}, u"리그 시뮬레이션<font color='red'> (5개 남음)</font>"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(SimulationLabel(c.f), c.label) << c.name;
}

TEST_F(menus_Lists, TheLeagueListShowsTheSessionsCountsAndTheLiveOptions)
{
    SetScheduleEntrySource(&TestSchedule);
    g_cupDay = false;
    // All values are set before the menu opens, because the list makes its label and ticks at that
    // moment. The expected 6 is 5 free uses less the 2 used today, plus the 3 owned.
    host.owned[kLeagueSimulationItem] = 3;
    BarCounters().dailyItemUses[kLeagueSimulationItem] = 2;
    CMyInfo::GetInstance()->m_freeSimulations = 1;
    CDynOptions::GetInstance()->autoCureInjury = 1;
    CDynOptions::GetInstance()->autoFullCondition = 0;
    auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    ASSERT_NE(dynamic_cast<PLeaguePlaymatchList*>(menu->GetChildByIndex(1)), nullptr);
    // The button keeps the label's characters (its markup styles them).
    EXPECT_EQ(Label(menu.get(), 1), u"리그 시뮬레이션 (6개 남음)");
    auto* cure = dynamic_cast<CRawBtnCtrl*>(menu->Entry(5));
    auto* condition = dynamic_cast<CRawBtnCtrl*>(menu->Entry(4));
    ASSERT_TRUE(cure && condition);
    // The two options are given different values, so mixing up entries 5 and 4 would show.
    EXPECT_EQ(cure->GetCheck(), 1);
    EXPECT_EQ(condition->GetCheck(), 0);
    EXPECT_TRUE(menu->Entry(1)->IsVisible());
    // A cup day on the old menu: the cup items.
    g_cupDay = true;
    host.owned[kCupSimulationItem] = 4;
    auto old = Open(ZRef<CMainPlaymatchOld>(new CMainPlaymatchOld()));
    ASSERT_NE(dynamic_cast<PMainPlaymatchListOld*>(old->GetChildByIndex(1)), nullptr);
    EXPECT_EQ(Label(old.get(), 1), u"컵 시뮬레이션 (4개 남음)");
}

TEST_F(menus_Lists, NationOneHidesTheSimulationEntryAndMovesTheNextUp)
{
    // Measures entry 2 under the default nation in a menu of its own, before the nation changes.
    // Comparing with this position tests the shift without fixing the layout's own coordinates.
    const int before = [this] {
        auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
        return Y(menu->Entry(2));
    }();
    host.nation = 1;
    auto menu = Open(ZRef<CLeaguePlaymatch>(new CLeaguePlaymatch()));
    EXPECT_FALSE(menu->Entry(1)->IsVisible());
    EXPECT_EQ(Y(menu->Entry(2)), before - kHiddenSimulationShift);
    EXPECT_EQ(kHiddenSimulationShift, 22);
    auto old = Open(ZRef<CMainPlaymatchOld>(new CMainPlaymatchOld()));
    EXPECT_FALSE(old->Entry(1)->IsVisible());
    // Uses the position measured in the league menu, so the test also requires both lists to place
    // entry 2 at the same height.
    EXPECT_EQ(Y(old->Entry(2)), before - 22);
}

TEST_F(menus_Lists, TheSecondMultiPlayListNamesTheChannelsMode)
{
    // The values lie on both sides of each limit: 0 and 10 are just outside the tournament kinds,
    // 1 and 9 just inside. A new menu is opened for each, since the label is set on opening.
    for (int kind : {0, 1, 9, 10}) {
        host.channelKind = kind;
        auto menu = Open(ZRef<CMultiPlaymatch2>(new CMultiPlaymatch2()));
        EXPECT_EQ(Label(menu.get(), 0), kind >= 1 && kind <= 9 ? u"e-Sports 대회" : u"월드투어") << kind;
    }
    // The other lists only make their buttons.
    auto shop = Open(ZRef<CShopmodeChange>(new CShopmodeChange()));
    EXPECT_NE(dynamic_cast<PMainShopmodeList*>(shop->GetChildByIndex(1)), nullptr);
    EXPECT_NE(dynamic_cast<CBtnCtrl*>(shop->Entry(3)), nullptr);
    auto modes = Open(ZRef<CPlaymodeChange>(new CPlaymodeChange()));
    EXPECT_NE(dynamic_cast<PMainPlaymodeList*>(modes->GetChildByIndex(1)), nullptr);
    auto multi = Open(ZRef<CMultiPlaymatch>(new CMultiPlaymatch()));
    EXPECT_NE(dynamic_cast<PMultiPlaymatchList*>(multi->GetChildByIndex(1)), nullptr);
}
