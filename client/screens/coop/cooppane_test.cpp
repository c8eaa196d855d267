// The co-op league screen on its sample layout, fed by the test server's
// writers: seats and notices, the action button's modes, the leave paths,
// the partner panels, the room chat, the team size and area, and the help
// sequence.
#include "client/screens/coop/cooppane.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/screens/rooms/roominvite.h"

#include "client/bridge/gamecontext.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include <functional>
#include "client/data/static/questrecords.h"
#include "client/screens/coop/cooprecord.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/formation/formationpane.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/coop/cooproad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "platform/base/utf.h"

namespace {

using ob2test::OutMessage;
using ob2test::RoomUser;
using ob2test::Writer;

constexpr std::uint32_t kMe = 1001, kPartner = 64001, kSecond = 64002, kThird = 64003;

RoomUser Seated(std::uint8_t seat, std::uint32_t usn, char16_t const* name, std::size_t players = 14)
{
    RoomUser u = ob2test::SampleSeatedUser(seat, usn, name);
    u.squad = ob2test::SampleRoomSquad(1101, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    u.squad.resize(players);
    return u;
}

OutMessage Room(std::uint32_t master, std::uint8_t size)
{
    return ob2test::MakeRoomInfo(ob2test::kCoopRoomNumber, u"협동플레이", master, false, 6, size);
}

// 52 with a screen code.
OutMessage StateOf(RoomUser const& u, bool ready, std::uint16_t screen = 0)
{
    Writer w;
    w.U32(u.usn).U8(ready ? 1 : 0).U32(u.csn).U32(u.league).U32(u.teamId).U32(1).U8(0).U32(0).U8(0).U32(2);
    w.U16(screen).U32(0);
    return OutMessage::Make(52, w.bytes());
}

class CWaitingStandIn : public CPartedPane {
public:
    CWaitingStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};
class CMultiStandIn : public CPartedPane {
public:
    CMultiStandIn() : CPartedPane(u"xml\\_teammanagement.xml") {}
};

class CTestCoopHost : public ICoopPaneHost {
public:
    std::uint32_t Milliseconds() override { return ms; }
    void OpenRecord(int seat) override { records.push_back(seat); }
    void OpenInvite() override { ++invites; }
    std::uint32_t ms = 5000;
    std::vector<int> records;
    int invites = 0;
};

class cooppane_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetCoopPaneHost(&coopHost);
        CCoopPaneRoomchat::PasteBudget().Clear();
        TestWorld w;
        // Regions in this order, each at sizes 2 and 3; region 7 plays 5
        // matches at size 3.
        std::u16string rows;
        for (int region : {2, 6, 0, 1, 3, 4, 5, 7})
            for (int size : {2, 3}) {
                const int matches = region == 7 && size == 3 ? 5 : 3;
                rows += platform::Utf8ToUtf16(std::to_string(region) + "|2|" + std::to_string(matches) + "|" +
                                              std::to_string(size) +
                                              "|0|0|0|0|1|2|3|4|5|0|0|0|0|0|1000|2000|3000|4000|12500~");
            }
        w.Set(u"CoopInstanceGame.db", rows);
        w.Set(u"curses.db", u"이름☎바보☞");
        data = w.Make();
        ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
        ASSERT_EQ(data->LoadCurseTable(), 1);
        CMainBar::GetInstance();
        RegisterMainScreenSwitch(EMainScreen::WaitingRoom, &IsPaneOfClass<CWaitingStandIn>,
                                 &MakeScreen<CWaitingStandIn>);
        RegisterMainScreenSwitch(EMainScreen::MultiPlay, &IsPaneOfClass<CMultiStandIn>, &MakeScreen<CMultiStandIn>);
        RegisterMainScreenSwitch(EMainScreen::Coop, &IsPaneOfClass<CCoopPane>, nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        pane = new CCoopPane();
        ASSERT_TRUE(pane->Create(0));
        pane->Show(1, 0);
        pane->InitialUpdateAll();
    }
    void TearDown() override
    {
        if (pane)
            pane->Close();
        pane = nullptr;
        for (EMainScreen s : {EMainScreen::WaitingRoom, EMainScreen::MultiPlay, EMainScreen::Coop})
            RegisterMainScreenSwitch(s, nullptr, nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->hostUsn = 0;
        CGameContext::GetInstance()->coopInfo = {};
        SetCoopPaneHost(nullptr);
        data.reset();
        LobbySuite::TearDown();
    }
    int Feed(OutMessage const& m, CPane* to = nullptr)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        return (to ? to : pane.get())->OnPacket(id, in);
    }
    // A master's room of the size with the users seated.
    void MakeRoom(std::uint32_t master, std::uint8_t size, std::vector<RoomUser> const& users)
    {
        Feed(Room(master, size));
        for (RoomUser const& u : users)
            Feed(ob2test::MakeRoomUserAdd(u));
        Feed(Room(master, size));
    }
    std::u16string ChatText() { return pane->Chat()->Lines()->GetText(); }
    int ActionMode() { return CMainBar::Published()->ActionMode(); }

    CTestCoopHost coopHost;
    std::unique_ptr<COBPermanentData> data;
    ZRef<CCoopPane> pane;
};

} // namespace

TEST(cooppane_Rules, SeatsGuestSlotsAndTheMastersButton)
{
    for (auto [size, seats] : {std::pair {0, 3}, {1, 3}, {2, 2}, {3, 3}, {4, 4}, {5, 3}, {6, 3}})
        EXPECT_EQ(CoopSeatCount(size), seats) << size;
    for (auto [slot, guest] : {std::pair {0, false}, {1, true}, {3, true}, {4, false}, {5, false}, {6, true},
                               {77, false}, {96, true}, {101, false}})
        EXPECT_EQ(IsCoopGuestSlot(static_cast<std::uint8_t>(slot)), guest) << slot;
    EXPECT_EQ(CoopMasterActionMode(3, 2), kCoopActionSearch);
    EXPECT_EQ(CoopMasterActionMode(4, 4), kCoopActionStart);
    EXPECT_EQ(CoopMasterActionMode(2, 3), 0);
}

TEST(cooppane_Rules, TheHelpSequence)
{
    struct Case {
        int shown;
        SCoopHelpState s;
        int bit;
    };
    const Case cases[] = {
        {0, {true, kCoopActionSearch, false, 2, 3, false}, 2},
        {0, {true, kCoopActionSearch, true, 2, 3, false}, 0},  // the search is open
        {2, {true, kCoopActionStart, false, 3, 3, true}, 4},
        {6, {true, kCoopActionStart, false, 3, 3, true}, 0},
        {0, {false, kCoopActionReady, false, 2, 3, false}, 8},
        {0, {false, kCoopActionReady, false, 3, 3, false}, 16}, // a full room skips the request
        {8, {false, kCoopActionReady, false, 3, 3, true}, 0},
    };
    for (Case const& c : cases) {
        const SCoopHelpStep step = NextCoopHelp(c.shown, c.s);
        EXPECT_EQ(step.bit, c.bit);
        EXPECT_EQ(step.text.empty(), c.bit == 0);
    }
}

// The co-op chat trims a typed line as every room chat does.
TEST(cooppane_Rules, ChatTrimming)
{
    EXPECT_EQ(TrimmedChatLine(u" \t 안녕 하세요 \r\n"), u"안녕 하세요");
    EXPECT_EQ(TrimmedChatLine(u" \t\r\n "), u"");
}

// A master with one partner: the partner's entry is announced with the name
// escaped, the master's own is not, nor a re-entry of the same squad; the
// button searches while a seat is free and starts once every seat is taken.
TEST_F(cooppane_Screen, MasterSeatsNoticesAndTheActionButton)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"<b>최</b>")});
    EXPECT_EQ(ChatText().find(u"박감독"), std::u16string::npos);
    EXPECT_NE(ChatText().find(u"<b>최</b>님이 입장하셨습니다."), std::u16string::npos) << "shown literally";
    EXPECT_EQ(ActionMode(), kCoopActionSearch);
    const std::u16string before = ChatText();
    Feed(ob2test::MakeRoomUserAdd(Seated(1, kPartner, u"<b>최</b>")));
    EXPECT_EQ(ChatText(), before) << "the same squad again is not announced";
    // The master's kick and move buttons show on the partner's seat only.
    EXPECT_TRUE(pane->GetPlayerPanel(2)->GetChildByIndex(kCoopSlotKick)->IsVisible());
    EXPECT_FALSE(pane->GetPlayerPanel(1)->GetChildByIndex(kCoopSlotKick)->IsVisible());
    EXPECT_FALSE(pane->GetPlayerPanel(3)->GetChildByIndex(kCoopSlotKick)->IsVisible());
    // Panel 4 is beyond the team size.
    EXPECT_TRUE(pane->GetPlayerPanel(4)->GetChildByIndex(kCoopSlotClosedImage)->IsVisible());
    EXPECT_FALSE(pane->GetPlayerPanel(3)->GetChildByIndex(kCoopSlotClosedImage)->IsVisible());

    Feed(ob2test::MakeRoomUserAdd(Seated(2, kSecond, u"정감독")));
    EXPECT_EQ(ActionMode(), kCoopActionStart);
    // Not every guest ready: the start is refused.
    pane->OnAction();
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), kCoopNotReadyText);
    EXPECT_EQ(Sent(kCoopStateMessage), 0);
    Feed(StateOf(Seated(1, kPartner, u""), true));
    Feed(StateOf(Seated(2, kSecond, u""), true));
    EXPECT_NE(ChatText().find(kCoopDeadlineText), std::u16string::npos);
    pane->OnAction();
    ASSERT_EQ(Sent(kCoopStateMessage), 1);
    EXPECT_EQ(LastBody(kCoopStateMessage)[0], 1) << "ready";
}

// Side 0 from the own seat alone on the co-op and the formation screens:
// the registered hook asks the current main screen.
TEST_F(cooppane_Screen, TheOwnSeatScreensAreTheCoopAndTheFormationScreens)
{
    ZRef<CTeamFormationPane> formation = new CTeamFormationPane();
    ZRef<CWaitingStandIn> waiting = new CWaitingStandIn();
    EXPECT_TRUE(IsOwnSeatScreen(pane.get()));
    EXPECT_TRUE(IsOwnSeatScreen(formation.get()));
    EXPECT_FALSE(IsOwnSeatScreen(waiting.get()));
    EXPECT_FALSE(IsOwnSeatScreen(nullptr));
    CGameContext* ctx = CGameContext::GetInstance();
    auto const kept = ctx->ownSeatScreen;
    RegisterCoopPane();
    ASSERT_TRUE(ctx->ownSeatScreen);
    EXPECT_EQ(ctx->ownSeatScreen(), IsOwnSeatScreen(GetMainScreen()));
    ctx->ownSeatScreen = kept;
}

TEST_F(cooppane_Screen, AGuestGetsTheReadyButton)
{
    MakeRoom(kPartner, 2, {Seated(0, kPartner, u"최감독"), Seated(1, kMe, u"박감독")});
    EXPECT_EQ(ActionMode(), kCoopActionReady);
    // A guest's panels carry no kick or move buttons.
    for (int p = 1; p <= 4; ++p)
        EXPECT_FALSE(pane->GetPlayerPanel(p)->GetChildByIndex(kCoopSlotKick)->IsVisible());
    // The master hands over to the local user: announced, and the button
    // becomes the master's.
    Feed(Room(kMe, 2));
    EXPECT_NE(ChatText().find(u"박감독님에게 방장이 위임되었습니다."), std::u16string::npos);
    EXPECT_EQ(ActionMode(), kCoopActionStart);
}

// Leaves: reason 2 is a forced exit; any user leaving asks to rebuild the
// team; an unknown serial changes nobody.
TEST_F(cooppane_Screen, LeavesAndUnknownUsers)
{
    MakeRoom(kMe, 4, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독"), Seated(2, kSecond, u"정감독")});
    Writer kick;
    kick.U8(2).U32(kPartner).U8(2);
    Feed(OutMessage::Make(48, kick.bytes()));
    EXPECT_NE(ChatText().find(u"최감독님이 강제 퇴장되었습니다."), std::u16string::npos);
    EXPECT_NE(ChatText().find(kCoopRebuildText), std::u16string::npos);
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(kPartner), nullptr);
    Writer left;
    left.U8(2).U32(kSecond).U8(1);
    Feed(OutMessage::Make(48, left.bytes()));
    EXPECT_NE(ChatText().find(u"정감독님이 퇴장하셨습니다."), std::u16string::npos);
    const int users = static_cast<int>(CGameContext::GetInstance()->users.GetCount());
    Writer nobody;
    nobody.U8(2).U32(kThird).U8(1);
    EXPECT_EQ(Feed(OutMessage::Make(48, nobody.bytes())), 1);
    Feed(StateOf(Seated(3, kThird, u""), true));
    EXPECT_EQ(static_cast<int>(CGameContext::GetInstance()->users.GetCount()), users);
}

// A short entry is read into a temporary and not stored; a user entering
// a seat beyond the team size is stored without a panel.
TEST_F(cooppane_Screen, AShortEntryChangesNothing)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독")});
    OutMessage add = ob2test::MakeRoomUserAdd(Seated(1, kPartner, u"최감독"));
    OutMessage cut = add;
    cut.payload.resize(add.payload.size() - 10);
    EXPECT_EQ(Feed(cut), 1);
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(kPartner), nullptr);
    Feed(ob2test::MakeRoomUserAdd(Seated(3, kSecond, u"정감독")));
    EXPECT_NE(CGameContext::GetInstance()->FindUser(kSecond), nullptr);
    EXPECT_EQ(pane->GetPlayerPanel(4)->Seat(), kCoopNoSeat) << "no panel refreshed beyond the capacity";
}

// The partner's panel lists the squad's players but the locked and
// training ones, largest code first; a squad of only those shows the
// invite button although the seat is taken. The information pane's total
// counts the 11 smallest codes once 12 are listed.
TEST_F(cooppane_Screen, PartnerPanelsListTheSquad)
{
    RoomUser partner = Seated(1, kPartner, u"최감독");
    partner.squad[12].positions[0] = 36;
    partner.squad[13].positions[0] = 37;
    RoomUser locked = Seated(2, kSecond, u"정감독", 2);
    locked.squad[0].positions[0] = 36;
    locked.squad[1].positions[0] = 38;
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), partner, locked});
    CCoopPanePlayer* p = pane->GetPlayerPanel(2);
    ASSERT_EQ(p->List()->ItemCount(), 12);
    EXPECT_EQ(p->List()->Items()[0]->Code(), 32) << "the substitute first";
    EXPECT_EQ(p->List()->Items()[11]->Code(), 0);
    EXPECT_FALSE(p->GetChildByIndex(kCoopSlotInvite)->IsVisible());
    CCoopPanePlayer* empty = pane->GetPlayerPanel(3);
    EXPECT_FALSE(empty->Refresh(2));
    EXPECT_EQ(empty->List()->ItemCount(), 0);
    EXPECT_TRUE(empty->GetChildByIndex(kCoopSlotInvite)->IsVisible());
    auto* total = p->Info()->GetChild<CTxtCtrl>(kCoopInfoTotal);
    EXPECT_NE(total->GetText(), u"0");
    auto* name = pane->GetPlayerPanel(1)->Info()->GetChild<CTxtCtrl>(kCoopInfoName);
    EXPECT_EQ(name->GetText(), u"      박감독") << "seat 0 leaves room for the master's mark";
    // A user in team management shows its mark even when ready.
    Feed(StateOf(partner, true, kCoopTeamManagementCode));
    EXPECT_EQ(p->Info()->GetChild<CImgCtrl>(kCoopInfoStateMark)->GetState(), 1);
    Feed(StateOf(partner, true, 0));
    EXPECT_EQ(p->Info()->GetChild<CImgCtrl>(kCoopInfoStateMark)->GetState(), 2);
}

// A partner's rows are his players as his own cards make them: a player
// with a usable uniform card shows its frame and bonus (black for a plain
// card), one without hides both; the cards come with the user's state (52).
TEST_F(cooppane_Screen, PartnerRowsShowTheirUniformCards)
{
    RoomUser partner = Seated(1, kPartner, u"최감독");
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), partner});
    CCoopPanePlayer* p = pane->GetPlayerPanel(2);
    ASSERT_GE(p->List()->ItemCount(), 2);
    const std::uint32_t carded = p->List()->Items()[0]->PlayerId;
    ob2test::CardRecord card;
    card.id = 9101;
    card.playerId = carded;
    card.grade = 3;
    card.remaining = 5;
    partner.cards.push_back(card);
    Feed(ob2test::MakeUserState(partner, false));
    ASSERT_EQ(p->List()->Items()[0]->PlayerId, carded);
    EXPECT_EQ(p->List()->Items()[0]->CardBonusResult, 1);
    CPane* first = p->List()->GetChildByIndex(0);
    CPane* second = p->List()->GetChildByIndex(1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->GetChildByIndex(kCoopRowCardFrame)->IsVisible());
    auto* bonus = first->GetChild<CTxtCtrl>(kCoopRowCardBonus);
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(bonus->IsVisible());
    EXPECT_EQ(bonus->GetText().substr(0, 1), u"+");
    EXPECT_EQ(bonus->m_fontColor, 0xff000000u);
    EXPECT_FALSE(first->GetChildByIndex(kCoopRowCardFrame)->GetTooltipText().empty());
    EXPECT_FALSE(second->GetChildByIndex(kCoopRowCardFrame)->IsVisible());
    EXPECT_FALSE(second->GetChildByIndex(kCoopRowCardBonus)->IsVisible());

    // The list hands every row its player's buff look, an emptied row too:
    // it loses what the last player in it had.
    auto* row = dynamic_cast<CCoopPanePlayerlistitem*>(first);
    ASSERT_NE(row, nullptr);
    row->buffKind = 3;
    row->buffTitle = u"last";
    EXPECT_FALSE(p->Refresh(kCoopNoSeat));
    EXPECT_EQ(row->buffKind, 0);
    EXPECT_EQ(row->GetChildByIndex(kCoopRowName)->GetRolloverPane(), nullptr);
}

// The panel's sort buttons: the first click on a column puts the larger
// keys first, the second the smaller; the rows follow.
TEST_F(cooppane_Screen, TheSortButtonsTurnTheOrderOfTheColumn)
{
    RoomUser partner = Seated(1, kPartner, u"최감독");
    for (std::size_t i = 0; i < partner.squad.size(); ++i)
        partner.squad[i].stat = static_cast<std::int16_t>(40 + (i * 7) % 11);
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), partner});
    CCoopPanePlayer* p = pane->GetPlayerPanel(2);
    CCoopPanePlayerlist* list = p->List();
    ASSERT_GE(list->ItemCount(), 2);
    struct Case {
        int button;
        std::function<int(INSTANTPLAYERCoop const&)> key;
    };
    const Case cases[] = {
        {kCoopSlotSortPosition, [](INSTANTPLAYERCoop const& r) { return int(r.Code()); }},
        {kCoopSlotSortRating,
         [](INSTANTPLAYERCoop const& r) { return int(std::int16_t(SumPlayerStats(r.BaseStats, false))); }},
    };
    for (Case const& c : cases) {
        for (bool largerFirst : {true, false}) {
            p->OnChildBtnClicked(CPaneID::Make({c.button}).get(), 0);
            bool differ = false;
            for (int i = 1; i < list->ItemCount(); ++i) {
                const int a = c.key(*list->Items()[i - 1]), b = c.key(*list->Items()[i]);
                EXPECT_TRUE(largerFirst ? a >= b : a <= b) << "button " << c.button << " at " << i;
                differ = differ || a != b;
            }
            EXPECT_TRUE(differ) << "the keys of button " << c.button << " tell the players apart";
            auto* shown = dynamic_cast<CCtrl*>(list->GetChildByIndex(0));
            EXPECT_EQ(dynamic_cast<INSTANTPLAYERCoop*>(shown->m_itemData.get())->PlayerId, list->Items()[0]->PlayerId);
        }
    }
    // A refill of the seat leaves no selected record.
    list->SelectItem(0, 1, 0);
    ASSERT_NE(list->Current().PlayerId, 0u);
    EXPECT_TRUE(p->Refresh(1));
    EXPECT_EQ(list->Current().PlayerId, 0u);
}

TEST_F(cooppane_Screen, KickAsksFirstAndSeatMovesAskTheMaster)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    host.answers = {false, true};
    ZRef<CPaneID> kick = CPaneID::Make({kCoopSlotKick});
    pane->GetPlayerPanel(2)->OnChildBtnClicked(kick.get(), 0);
    EXPECT_EQ(host.boxes.back(), u"최감독 님을 강제 추방하시겠습니까?");
    EXPECT_EQ(Sent(kCoopKickMessage), 0);
    pane->GetPlayerPanel(2)->OnChildBtnClicked(kick.get(), 0);
    ASSERT_EQ(Sent(kCoopKickMessage), 1);
    EXPECT_EQ(LastBody(kCoopKickMessage), (std::vector<std::uint8_t> {1, 0, 0, 0}));
    // The master moving to a guest seat is asked; cancel sends nothing.
    host.answers = {false, true};
    pane->OnMoveSeatClicked(2);
    EXPECT_EQ(host.boxes.back(), kCoopGuestSeatQuestion);
    EXPECT_EQ(Sent(kCoopSeatMessage), 0);
    pane->OnMoveSeatClicked(2);
    ASSERT_EQ(Sent(kCoopSeatMessage), 1);
    EXPECT_EQ(LastBody(kCoopSeatMessage), (std::vector<std::uint8_t> {0, 2}));
}

TEST_F(cooppane_Screen, TheWayToTheMatchAndTheLeavePaths)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    Writer other;
    other.U8(0).U8(1);
    EXPECT_EQ(Feed(OutMessage::Make(54, other.bytes())), 1);
    EXPECT_TRUE(IsPaneOfClass<CCoopPane>(GetMainScreen(pm->GetRoot()))) << "a target other than 3 is ignored";
    // The back command waits for 44, which goes to the multi-play lobby.
    EXPECT_EQ(pane->OnAppEvent2049(0), 1);
    EXPECT_EQ(Sent(kCoopLeaveMessage), 1);
    EXPECT_EQ(Feed(OutMessage::Make(44, {})), 1);
    EXPECT_TRUE(IsPaneOfClass<CMultiStandIn>(GetMainScreen(pm->GetRoot())));
    EXPECT_EQ(Sent(kCoopLeaveMessage), 1) << "no second leave on the way out";
}

TEST_F(cooppane_Screen, TargetThreeOpensTheWaitingRoom)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    Writer to;
    to.U8(0).U8(kCoopToMatch);
    Feed(OutMessage::Make(54, to.bytes()));
    EXPECT_TRUE(IsPaneOfClass<CWaitingStandIn>(GetMainScreen(pm->GetRoot())));
    EXPECT_EQ(Sent(kCoopLeaveMessage), 0) << "the waiting room is no leave";
}

// The size in force sends nothing; a change sends 63 once; a size below
// the users present is refused; a guest is refused.
TEST_F(cooppane_Screen, TeamSizeChanges)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독"), Seated(2, kSecond, u"정감독")});
    CCoopPaneGameinfo* g = pane->Gameinfo();
    ASSERT_TRUE(g && g->Active());
    EXPECT_EQ(Sent(kCoopSettingsMessage), 0);
    CSelCtrl* sizes = g->SizeList();
    sizes->SelectItem(2, 1, 0);
    ASSERT_EQ(Sent(kCoopSettingsMessage), 1);
    EXPECT_EQ(LastBody(kCoopSettingsMessage)[0], 4);
    // Two seats for three users: refused with the message.
    ZRef<CPaneID> first = CPaneID::Make({0, 0});
    EXPECT_EQ(sizes->OnChildCheckChanged(first.get(), 1), 1);
    EXPECT_EQ(host.boxes.back(), kCoopTooSmallText);
    EXPECT_EQ(Sent(kCoopSettingsMessage), 1);
    // A guest's click is refused.
    Feed(Room(kPartner, 2));
    ZRef<CPaneID> second = CPaneID::Make({1, 0});
    EXPECT_EQ(sizes->OnChildCheckChanged(second.get(), 1), 1);
    EXPECT_EQ(host.boxes.back(), kCoopMasterOnlyText);
}

// 57 selects its area, on a later page of the list when it is there, and
// shows the area information; region 8 hides it.
TEST_F(cooppane_Screen, TheAreaFollowsTheCoopState)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독")});
    CCoopPaneGameinfo* g = pane->Gameinfo();
    CCoopPaneArealist* list = g->AreaList();
    ASSERT_EQ(list->ItemCount(), 8);
    Feed(Room(kMe, 3));
    Feed(ob2test::MakeCoopState(7, 0), g);
    EXPECT_EQ(list->GetFirstIndex(), 5) << "the last page: rows 5 to 7";
    EXPECT_EQ(g->AreaInfo()->GetChild<CTxtCtrl>(9)->GetText(), u"1,000 LP ~ 12,500 LP");
    EXPECT_EQ(list->Current().RegionId, 7u);
    EXPECT_TRUE(g->AreaInfo()->IsVisible());
    EXPECT_EQ(g->AreaInfo()->GetChild<CTxtCtrl>(1)->GetText(), u"5경기");
    EXPECT_EQ(g->AreaInfo()->GetChild<CImgCtrl>(18)->GetState(), 2);
    EXPECT_EQ(Sent(kCoopSettingsMessage), 0) << "the room's own area is no change";
    Feed(ob2test::MakeCoopState(8, 0), g);
    EXPECT_FALSE(g->AreaInfo()->IsVisible());
}

// Each league row of the area information shows its league's badge, none
// for a league without a badge number.
TEST_F(cooppane_Screen, TheAreaLeaguesShowTheirBadges)
{
    // Region 7 holds a league with a badge number (80) and one without.
    for (SCoopRegionInfo& info : data->m_aCoopInstanceGameRegionInfo)
        if (info.regionId == 7) {
            info.leagues.Add(80);
            info.leagues.Add(99);
        }
    ASSERT_NE(BadgeOfLeague(80), 0);
    ASSERT_EQ(BadgeOfLeague(99), 0);
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독")});
    Feed(Room(kMe, 3));
    CCoopPaneGameinfo* g = pane->Gameinfo();
    auto* leagues = g->AreaInfo()->GetChild<CCoopPaneGameinfolist>(14);
    ASSERT_NE(leagues, nullptr);
    int badged = 0, plain = 0;
    {
        Feed(ob2test::MakeCoopState(7, 0), g);
        ASSERT_EQ(leagues->ItemCount(), 2);
        for (int row = 0; row < leagues->Rows(); ++row) {
            auto* item = dynamic_cast<CCtrl*>(leagues->GetChildByIndex(row));
            auto* record = item ? dynamic_cast<SCoopAreaLeagueInfo*>(item->m_itemData.get()) : nullptr;
            if (!record || !record->leagueId)
                continue;
            const std::int32_t number = BadgeOfLeague(record->leagueId);
            (number ? badged : plain)++;
            EXPECT_EQ(item->GetChildByIndex(2)->GetLastImagePath(),
                      number ? u"quest\\badge\\badge_" + platform::Utf8ToUtf16(std::to_string(number)) + u".tga" : u"")
                << "league " << record->leagueId;
        }
    }
    EXPECT_EQ(badged, 1);
    EXPECT_EQ(plain, 1);

    // Every row, shown or not, carries the one league rollover, and a
    // pointer on a league's button fills it with that league.
    CPane* shared = leagues->GetChildByIndex(0)->GetChildByIndex(0)->GetRolloverPane();
    ASSERT_NE(dynamic_cast<CCoopLeagueRolloverInfo*>(shared), nullptr);
    for (int row = 0; row < leagues->Rows(); ++row)
        EXPECT_EQ(leagues->GetChildByIndex(row)->GetChildByIndex(0)->GetRolloverPane(), shared) << "row " << row;
    ZRef<CPaneID> enter = CPaneID::Make({0});
    auto* first = dynamic_cast<CCtrl*>(leagues->GetChildByIndex(0));
    first->OnChildMouseEnter(enter.get(), 0);
    EXPECT_EQ(static_cast<CCoopLeagueRolloverInfo*>(shared)->League(),
              dynamic_cast<SCoopAreaLeagueInfo*>(first->m_itemData.get())->leagueId);

    // The step buttons and the thumb show only for more than three leagues.
    const auto scrollShown = [&](int count) {
        for (SCoopRegionInfo& info : data->m_aCoopInstanceGameRegionInfo)
            if (info.regionId == 7) {
                info.leagues.RemoveAll();
                for (int i = 0; i < count; ++i)
                    info.leagues.Add(80 + i);
            }
        g->AreaInfo()->ShowArea(7, 3);
        EXPECT_EQ(leagues->ItemCount(), count);
        const bool shown = g->AreaInfo()->GetChildByIndex(15)->IsVisible();
        EXPECT_EQ(g->AreaInfo()->GetChildByIndex(16)->IsVisible(), shown);
        EXPECT_EQ(g->AreaInfo()->GetChildByIndex(17)->IsVisible(), shown);
        return shown;
    };
    EXPECT_FALSE(scrollShown(3));
    EXPECT_TRUE(scrollShown(4));
}

TEST_F(cooppane_Screen, ChatSendsTrimmedTextAndRefusesBannedWordsAndMarkup)
{
    CCoopPaneRoomchat* chat = pane->Chat();
    auto* edit = chat->GetChild<CEditCtrl>(CCoopPaneRoomchat::kEdit);
    edit->SetText(u"   ", 0);
    chat->SendInput();
    EXPECT_EQ(Sent(kCoopChatMessage), 0);
    EXPECT_EQ(edit->GetText(), u"   ") << "blanks only keep the edit text";
    edit->SetText(u"  같이 해요 ", 0);
    chat->SendInput();
    ASSERT_EQ(Sent(kCoopChatMessage), 1);
    EXPECT_EQ(LastBody(kCoopChatMessage),
              (std::vector<std::uint8_t> {5, 0, 0x19, 0xAC, 0x74, 0xC7, 0x20, 0, 0x74, 0xD5, 0x94, 0xC6}));
    EXPECT_EQ(edit->GetText(), u"");
    // The banned word is found before the markup test.
    edit->SetText(u"<바보>", 0);
    chat->SendInput();
    EXPECT_NE(ChatText().find(u"[바보]은/는 사용할 수 없습니다."), std::u16string::npos);
    edit->SetText(u"<b>", 0);
    chat->SendInput();
    EXPECT_NE(ChatText().find(u"사용할 수 없는 문자가 포함되어 있습니다."), std::u16string::npos);
    EXPECT_EQ(Sent(kCoopChatMessage), 1);
}

TEST_F(cooppane_Screen, ReceivedLinesAreLiteralAndKeepAScrolledView)
{
    MakeRoom(kMe, 2, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    CCoopPaneRoomchat* chat = pane->Chat();
    Writer line;
    line.U32(kPartner).Str(u"<font color='red'>안녕</font>");
    EXPECT_EQ(Feed(OutMessage::Make(32, line.bytes()), chat), 1);
    EXPECT_NE(ChatText().find(u"<font color='red'>안녕</font>"), std::u16string::npos);
    const std::u16string before = ChatText();
    Writer gone;
    gone.U32(kThird).Str(u"유령");
    EXPECT_EQ(Feed(OutMessage::Make(32, gone.bytes()), chat), 1);
    const auto record = [](std::uint8_t kind) {
        Writer w;
        w.U32(kPartner).U32(0).U32(0).U32(0).Str(u"최감독").Str(u"종류").U32(0).U8(kind);
        return OutMessage::Make(38, w.bytes());
    };
    EXPECT_EQ(Feed(record(1), chat), 1);
    EXPECT_EQ(ChatText(), before) << "a user who left and a record of another kind add no line";
    EXPECT_EQ(Feed(record(4), chat), 1);
    EXPECT_NE(ChatText().find(u"종류"), std::u16string::npos);
    // Scrolled up, the view stays where it is.
    CTxtCtrl* text = chat->Lines();
    for (int i = 0; i < 40; ++i)
        chat->AddSystemLine(u"줄");
    const std::pair<int, int> last = text->GetScrollRange();
    ASSERT_GT(last.second, 5);
    text->SetLineRange({0, last.second - 5});
    const std::pair<int, int> held = text->m_scroll;
    chat->AddSystemLine(u"새 줄");
    EXPECT_EQ(text->m_scroll, held);
    text->SetLineRange(text->GetScrollRange());
    chat->AddSystemLine(u"끝 줄");
    EXPECT_EQ(text->m_scroll, text->GetScrollRange());
}

// Three pastes a minute: the fourth within 60 s is refused with its line;
// once the first is older than 60000 ms pasting works again.
TEST_F(cooppane_Screen, PastesAreLimitedToThreeAMinute)
{
    CCoopPaneRoomchat* chat = pane->Chat();
    auto* edit = chat->GetChild<CEditCtrl>(CCoopPaneRoomchat::kEdit);
    ASSERT_NE(edit, nullptr);
    ZRef<CPaneID> id = CPaneID::Make({CCoopPaneRoomchat::kEdit});
    for (std::uint32_t t : {5000u, 20000u, 30000u}) {
        coopHost.ms = t;
        chat->OnChildPaste(id.get(), 0);
    }
    // The co-op chat counts in a limiter of its own: the other room chats'
    // one took none of these three.
    PRoomChattingImpl::PasteBudget().Clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PRoomChattingImpl::PasteBudget().Allow(30000));
    PRoomChattingImpl::PasteBudget().Clear();
    coopHost.ms = 65000;
    chat->OnChildPaste(id.get(), 0);
    EXPECT_NE(ChatText().find(u"1분에 3회까지만"), std::u16string::npos);
    coopHost.ms = 65001;
    const std::u16string before = ChatText();
    chat->OnChildPaste(id.get(), 0);
    EXPECT_EQ(ChatText(), before) << "the first paste is older than 60000 ms";
}

// The help sequence: a master with free seats gets the size-and-area text
// after a second; closed, the chain polls.
TEST_F(cooppane_Screen, TheHelpSequence)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    pane->OnTimer(kCoopHelpFirstTimer, 0);
    ASSERT_NE(pane->CurrentHelp(), nullptr);
    EXPECT_EQ(pane->HelpShown(), 1);
    auto* help = dynamic_cast<CCoopHelp*>(pane->CurrentHelp());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ShowTime(), 5000);
    pane->CloseCurrentHelp();
    pane->OnTimer(kCoopHelpStepTimer, 0);
    ASSERT_NE(pane->CurrentHelp(), nullptr);
    EXPECT_EQ(pane->HelpShown(), 1 | 2) << "the team-search text";
    pane->CloseCurrentHelp();
}

// A popup shows its text over several caption lines, stays its time, fades
// out for 500 ms and closes itself; the screen forgets it and polls on.
TEST_F(cooppane_Screen, AHelpPopupClosesItselfAfterItsTime)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    ASSERT_TRUE(IsPaneOfClass<CCoopPane>(GetMainScreen()));
    pane->OnTimer(kCoopHelpFirstTimer, 0);
    ZRef<CCoopHelp> help = dynamic_cast<CCoopHelp*>(pane->CurrentHelp());
    ASSERT_NE(help.get(), nullptr);
    auto* button = help->GetChild<CBtnCtrl>(0);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetText().find(u"난이도와 경기 수에 따라 최대 보상이 달라집니다."), std::u16string::npos);
    ASSERT_NE(button->GetChild<CTxtCtrl>(0), nullptr);
    EXPECT_EQ(button->GetChild<CTxtCtrl>(0)->m_lineHeight, 18);
    help->OnTimer(kCoopHelpShowTimer, 0);
    EXPECT_EQ(pane->CurrentHelp(), help.get()) << "fading out, still the current popup";
    help->OnTimer(kCoopHelpFadeTimer, 0);
    EXPECT_EQ(pane->CurrentHelp(), nullptr);
    EXPECT_FALSE(help->IsVisible() && help->GetParent());
    pane->OnTimer(kCoopHelpStepTimer, 0);
    EXPECT_EQ(pane->HelpShown(), 1 | 2) << "the chain goes on with the team-search text";
    pane->CloseCurrentHelp();
}

// An experienced user (manager level 5 or more and more than ten runs in
// the own co-op career the league context carries) sees no help at all.
TEST_F(cooppane_Screen, AnExperiencedUserSeesNoHelp)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    struct Case {
        int level, runs;
        bool help;
    };
    for (Case c : {Case {5, 11, false}, Case {9, 40, false}, Case {5, 10, true}, Case {4, 11, true}, Case {1, 0, true}}) {
        ob2test::LeagueContextData sent;
        ob2test::CoopRunFields run {2, 100, {ob2test::CoopMatchFields {2, 21, 2, 1, 0, 0, 2, 7.0f}}};
        sent.coopRuns.assign(static_cast<std::size_t>(c.runs), run);
        ScopedTestLeagueContext league(data.get(), sent);
        host.level = c.level;
        pane->OnInitialUpdate();
        pane->OnTimer(kCoopHelpFirstTimer, 0);
        EXPECT_EQ(pane->CurrentHelp() != nullptr, c.help) << "level " << c.level << ", " << c.runs << " runs";
        EXPECT_EQ(pane->HelpShown(), c.help ? 1 : 0);
        pane->CloseCurrentHelp();
    }
}


// While a modal box runs (the end notice on the way back from a match) no
// help popup is made over it; the help comes once the box is gone.
TEST_F(cooppane_Screen, TheHelpWaitsForAModalBox)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    SetMainBarDialogOpen(true);
    pane->OnTimer(kCoopHelpFirstTimer, 0);
    pane->OnTimer(kCoopHelpStepTimer, 0);
    EXPECT_EQ(pane->CurrentHelp(), nullptr);
    EXPECT_EQ(pane->HelpShown(), 0);
    SetMainBarDialogOpen(false);
    pane->OnTimer(kCoopHelpFirstTimer, 0);
    ASSERT_NE(pane->CurrentHelp(), nullptr);
    EXPECT_EQ(pane->HelpShown(), 1);
    pane->CloseCurrentHelp();
    SetMainBarDialogOpen(true);
    pane->OnTimer(kCoopHelpStepTimer, 0);
    EXPECT_EQ(pane->CurrentHelp(), nullptr) << "the later steps wait too";
    SetMainBarDialogOpen(false);
    pane->OnTimer(kCoopHelpStepTimer, 0);
    EXPECT_NE(pane->CurrentHelp(), nullptr);
    EXPECT_EQ(pane->HelpShown(), 1 | 2);
    pane->CloseCurrentHelp();
}

// Enter in the focused chat line sends it, the way the keyboard reaches the
// panes (children first from the root).
TEST_F(cooppane_Screen, EnterInTheChatLineSends)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    pane->OnTimer(kCoopHelpFirstTimer, 0);
    auto* edit = pane->Chat()->GetChild<CEditCtrl>(CCoopPaneRoomchat::kEdit);
    edit->SetFocus();
    edit->SetText(u"안녕", 0);
    SInputEvent e;
    e.type = IE_KEYDOWN;
    e.x = VK_RETURN;
    pm->DispatchKey(e, nullptr);
    EXPECT_EQ(Sent(kCoopChatMessage), 1);
}


namespace {

// The invitation popup of a co-op room counts the seats of the room's kind
// and set-up: three users have four seats, two of them to invite, also
// while the room's information names no co-op game type.
TEST_F(cooppane_Screen, TheInvitationPopupOffersTheSeatsOfTheRoomsKindAndSetUp)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.roomKind = 6;
    ctx.gameType = 0;
    for (auto [size, capacity] : {std::pair {2, 3}, {3, 4}, {4, 5}}) {
        ctx.roomSize = static_cast<std::uint8_t>(size);
        const SRoomInviteSetup s = CoopRoomInviteSetup(ctx);
        EXPECT_EQ(s.capacity, capacity) << size;
        EXPECT_EQ(s.room.gameType, 6);
        ZRef<CRoomInvite> popup = new CRoomInvite(CPaneMan::PublishedRoot(), s);
        ASSERT_TRUE(popup->Create());
        ASSERT_NE(popup->Panel(), nullptr);
        EXPECT_EQ(popup->Panel()->MaxInvites(), capacity - 2) << size;
        popup->Close();
    }
}

} // namespace

// Under the squad check (feature 38) a squad with expiring contracts opens
// the quick-start popup and blocks the action; the record button opens no
// second record popup over one that is on top.
TEST_F(cooppane_Screen, TheQuickStartWarningsBlockTheActionAndOneRecordAtATime)
{
    MakeRoom(kMe, 3, {Seated(0, kMe, u"박감독"), Seated(1, kPartner, u"최감독")});
    ASSERT_EQ(ActionMode(), kCoopActionSearch);
    host.features[38] = 1;
    host.quickWarnings = 2;
    pane->OnAction();
    ASSERT_FALSE(host.opened.empty());
    EXPECT_EQ(host.opened.back(), "quick-start popup, mode 1");
    EXPECT_EQ(Sent(kCoopRoomChatMessage), 0);
    host.quickWarnings = 0;
    Feed(StateOf(Seated(1, kPartner, u""), true));
    pane->OnAction();
    EXPECT_EQ(Sent(kCoopRoomChatMessage), 1) << "the team search is told to the partners";

    ZRef<CPaneID> record = CPaneID::Make({kCoopFirstPanel + 1, kCoopSlotInfo, kCoopInfoRecord});
    pane->OnChildBtnClicked(record.get(), 0);
    EXPECT_EQ(coopHost.records, (std::vector<int> {1}));
    ZRef<CCooppaneRecord> top(OpenCoopRecord(1));
    ASSERT_TRUE(top);
    pane->OnChildBtnClicked(record.get(), 0);
    EXPECT_EQ(coopHost.records, (std::vector<int> {1})) << "a record popup is on top";
    top->Close();
    pane->OnChildBtnClicked(record.get(), 0);
    EXPECT_EQ(coopHost.records, (std::vector<int> {1, 1}));
}
