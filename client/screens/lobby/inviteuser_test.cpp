// The invitation panel's picks (the limit by distinct names, a name picked
// twice), the picks collected across the shown tabs and the sending with
// its refusals and result boxes.
#include "client/screens/lobby/inviteuser.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/roominvite.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/fieldreader.h"
#include "tools/testserver/lobbymessages.h"

namespace {

SInviteCandidate Candidate(std::uint32_t usn, char16_t const* name, char16_t const* status = u"로비")
{
    SInviteCandidate c;
    c.usn = usn;
    c.csn = usn + 4000;
    c.name = name;
    c.status = status;
    c.level = 3;
    return c;
}

class inviteuser_Panel : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        CGameContext::GetInstance()->SetLocalUsn(1001);
        panel = new CInviteUser();
        panel->SetMaxInvites(2);
    }
    void TearDown() override
    {
        panel = nullptr;
        CGameContext::GetInstance()->SetLocalUsn(0);
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        LobbySuite::TearDown();
    }
    // The users message 33 went to, in order, with the kind bytes.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> Invited() const
    {
        std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
        for (auto const& m : connection.sent) {
            if (m.id != 33)
                continue;
            ob2test::Reader r(m.fields);
            std::uint32_t usn = 0, csn = 0;
            std::u16string name;
            std::uint8_t kind = 0;
            EXPECT_TRUE(r.U32(usn) && r.U32(csn) && r.Str(name) && r.U8(kind) && r.AtEnd());
            out.emplace_back(usn, kind);
        }
        return out;
    }
    ZRef<CInviteUser> panel;
    std::vector<std::u16string> boxes;
    bool allTabs[kInviteTabs] = {true, true, true, true};
};

TEST_F(inviteuser_Panel, TheFriendsAndFellowshipTabsFillFromTheirModels)
{
    // Friends: only one with both serials, a place and the located state.
    struct Friend {
        std::uint32_t p1, p2;
        int state;
        char16_t const* location;
    } friends[] = {{10, 11, kFriendStateLocated, u"1채널"},
                   {20, 21, kFriendStateOnline, u"1채널"},
                   {30, 31, kFriendStateLocated, u""},
                   {40, 0, kFriendStateLocated, u"1채널"}};
    for (Friend const& f : friends)
        AddTestFriend(f.p1, f.p2, f.state, f.location, u"가");
    // The fellowship: the leader (csn 70) with its user record, a member
    // whose record has not come (72) and the local user (1001).
    SetTestFellowship(1001, {{70, u"대장", 40, 4, true}, {72, u"대원", 5, 4, false}, {1001, u"나", 5, 4, true}});
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    panel->SetLocalUser({1001, false});
    panel->SetMaxInvites(2);

    ASSERT_EQ(panel->TabRows(kInviteFriendTab).size(), 1u);
    SInviteCandidate const& f = panel->TabRows(kInviteFriendTab)[0];
    EXPECT_EQ(f.usn, 10u);
    EXPECT_EQ(f.csn, 11u);
    EXPECT_EQ(f.status, u"1채널");
    ASSERT_EQ(panel->TabRows(kInviteFellowshipTab).size(), 1u);
    SInviteCandidate const& m = panel->TabRows(kInviteFellowshipTab)[0];
    EXPECT_EQ(m.usn, 570u);
    EXPECT_EQ(m.csn, 70u);
    EXPECT_EQ(m.name, u"대장");
    EXPECT_EQ(m.status, u"아시아, 호주") << "the member's region";
    EXPECT_EQ(m.value, 40u) << "the contribution";
    // Picked from the fellowship tab, the leader is invited like any user.
    EXPECT_TRUE(panel->TogglePick(kInviteFellowshipTab, 0));
    SInviteRoom room;
    EXPECT_TRUE(panel->SendInvites(room, allTabs));
    ASSERT_EQ(Invited().size(), 1u);
    EXPECT_EQ(Invited()[0].first, 570u);

    model->SetMember(Fellowship::Member {});
    FriendStore().Friends().RemoveAll();
}

TEST_F(inviteuser_Panel, TheLimitCountsDistinctNamesAndUndoesTheCheckPastIt)
{
    panel->SetMaxInvites(1);
    panel->SetTabRows(0, {Candidate(501, u"친구1"), Candidate(502, u"친구2")});
    panel->SetTabRows(1, {Candidate(501, u"친구1")});
    EXPECT_TRUE(panel->TogglePick(0, 0));
    EXPECT_FALSE(panel->TogglePick(0, 1)) << "limit 1";
    EXPECT_FALSE(panel->TabRows(0)[1].selected);
    // The same name on another tab is not a second user.
    EXPECT_TRUE(panel->TogglePick(1, 0));
    EXPECT_EQ(panel->PickedNamesText(), u"친구1 ");
    // Unchecking drops one of the two picks of the name; both go, then the
    // other user fits.
    EXPECT_TRUE(panel->TogglePick(0, 0));
    EXPECT_TRUE(panel->TogglePick(1, 0));
    EXPECT_EQ(panel->PickedNamesText(), u"");
    EXPECT_TRUE(panel->TogglePick(0, 1));
    EXPECT_EQ(panel->PickedNamesText(), u"친구2 ");
}

TEST_F(inviteuser_Panel, TheSameFriendOnTwoTabsIsInvitedOnce)
{
    panel->SetTabRows(0, {Candidate(501, u"친구1")});
    panel->SetTabRows(3, {Candidate(501, u"친구1"), Candidate(503, u"클럽원")});
    ASSERT_TRUE(panel->TogglePick(0, 0));
    ASSERT_TRUE(panel->TogglePick(3, 0));
    ASSERT_TRUE(panel->TogglePick(3, 1));
    EXPECT_TRUE(panel->SendInvites(SInviteRoom {}, allTabs));
    EXPECT_EQ(Invited(), (std::vector<std::pair<std::uint32_t, std::uint8_t>> {{501, 0}, {503, 0}}));
    // Names newest first.
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"클럽원, 친구1에게 초대 메시지를 보냈습니다."}));
    // A hidden tab's picks are not collected.
    bool noClub[kInviteTabs] = {true, true, true, false};
    EXPECT_EQ(panel->CollectPicks(noClub).size(), 1u);
}

TEST_F(inviteuser_Panel, RefusalsSelfAndTheRoomsState)
{
    panel->SetMaxInvites(3);
    panel->SetTabRows(2, {Candidate(1001, u"박감독"), Candidate(601, u"바쁜이", u"게임중"), Candidate(602, u"한가한이")});
    // Nothing picked: the panel stays.
    EXPECT_FALSE(panel->SendInvites(SInviteRoom {}, allTabs));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {kInviteNobodyPicked}));
    boxes.clear();
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_TRUE(panel->TogglePick(2, i));
    // A full room of double play (or of the multi-play lobby) takes nobody,
    // and the owner closes.
    SInviteRoom full;
    full.full = true;
    full.setup = 1;
    EXPECT_TRUE(panel->SendInvites(full, allTabs));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {kInviteNoFreeSeat}));
    EXPECT_EQ(Sent(33), 0);
    boxes.clear();
    // Co-op: kind 8.
    SInviteRoom coop;
    coop.gameType = 6;
    coop.full = true; // a full single-play room outside the lobby still sends
    EXPECT_TRUE(panel->SendInvites(coop, allTabs));
    EXPECT_EQ(boxes, (std::vector<std::u16string> {u"자신은 초대할 수 없습니다.", u"바쁜이는 초대할 수 없습니다.",
                                                   u"한가한이에게 초대 메시지를 보냈습니다."}));
    EXPECT_EQ(Invited(), (std::vector<std::pair<std::uint32_t, std::uint8_t>> {{602, 8}}));
}

// The channel page (40): its rows in the user-list form, the own team and
// the users with the block byte left out (listed for an operator), the
// page count by four; a page before the layout or a short one changes
// nothing.
TEST_F(inviteuser_Panel, ChannelPageFillsTheChannelTab)
{
    const auto feed = [](CInviteUser& p, ob2test::OutMessage const& m) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        in.ReadU16();
        EXPECT_EQ(p.OnPacket(kInviteCandidatesReply, in), 0) << "other user lists read the page too";
    };
    const std::vector<ob2test::ChannelUser> users = {
        {2002, 5002, 400, u"이감독", u"로비", 0},
        {2003, 5003, 900, u"최감독", u"게임중", 0},
        {2004, 5004, 100, u"운영자", u"로비", 1},
        {1001, 7001, 250, u"박감독", u"로비", 0},
    };
    ZRef<CInviteUser> fresh = new CInviteUser();
    feed(*fresh, ob2test::MakeChannelUserPage(5, 1, users));
    EXPECT_TRUE(fresh->TabRows(kInviteChannelTab).empty()) << "no layout yet";
    panel->OnLayoutLoaded();
    panel->SetLocalUser({7001, false});
    feed(*panel, ob2test::MakeChannelUserPage(5, 1, users));
    std::vector<std::u16string> names;
    for (SInviteCandidate const& r : panel->TabRows(kInviteChannelTab))
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::u16string> {u"이감독", u"최감독"}));
    ASSERT_EQ(panel->TabRows(kInviteChannelTab).size(), 2u);
    EXPECT_EQ(panel->TabRows(kInviteChannelTab)[1].usn, 2003u);
    EXPECT_EQ(panel->TabRows(kInviteChannelTab)[1].csn, 5003u);
    EXPECT_EQ(panel->TabRows(kInviteChannelTab)[1].status, u"게임중");
    EXPECT_EQ(panel->ChannelPage().pageCount, 2u);
    EXPECT_EQ(panel->ChannelPage().page, 1);
    panel->SetLocalUser({7001, true});
    feed(*panel, ob2test::MakeChannelUserPage(0, 0, users));
    EXPECT_EQ(panel->TabRows(kInviteChannelTab).size(), 3u) << "an operator sees blocked users";
    EXPECT_EQ(panel->ChannelPage().pageCount, 0u);
    // A page cut inside its last row keeps what was held.
    ob2test::OutMessage cut = ob2test::MakeChannelUserPage(5, 1, {users[0]});
    cut.payload.resize(cut.payload.size() - 40);
    feed(*panel, cut);
    EXPECT_EQ(panel->TabRows(kInviteChannelTab).size(), 3u);
    EXPECT_EQ(panel->ChannelPage().pageCount, 0u);
}

class inviteuser_Popup : public inviteuser_Panel {
protected:
    ZRef<CRoomInvite> Open(SRoomInviteSetup const& setup)
    {
        ZRef<CRoomInvite> popup = new CRoomInvite(setup);
        // Creating runs the initial update.
        EXPECT_TRUE(popup->Create());
        popup->SetCompletion([this] { ++ended; });
        return popup;
    }
    static void Click(CPane* pane, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        pane->OnChildBtnClicked(id.get(), 0);
    }
    static std::vector<int> Offered(CRoomInvite& popup)
    {
        std::vector<int> out;
        for (int t = 0; t < kInviteTabs; ++t)
            if (popup.TabOffered(t))
                out.push_back(t);
        return out;
    }
    int ended = 0;
};

TEST_F(inviteuser_Popup, ThePanelTakesTheRoomsFreeSeatsAndItsTabs)
{
    // Kind 0, double play: four seats, three to invite; the channel tab only
    // without the room's flag byte, the club tab only with clubs.
    SRoomInviteSetup setup;
    setup.capacity = 4;
    const int asked = Sent(48);
    ZRef<CRoomInvite> popup = Open(setup);
    ASSERT_TRUE(popup->Panel());
    EXPECT_EQ(popup->Panel()->MaxInvites(), 3);
    EXPECT_EQ(Sent(48), asked + 1);
    EXPECT_EQ(Offered(*popup), (std::vector<int> {0, 1, 2}));
    setup.flagByte = 1;
    setup.clubs = true;
    EXPECT_EQ(Offered(*Open(setup)), (std::vector<int> {0, 1, 3}));
}

TEST_F(inviteuser_Popup, CoopAndClubLeagueTourRooms)
{
    SRoomInviteSetup setup;
    setup.capacity = 4;
    setup.room.gameType = 6;
    const int asked = Sent(48);
    ZRef<CRoomInvite> coop = Open(setup);
    EXPECT_EQ(coop->Panel()->MaxInvites(), 2);
    EXPECT_EQ(Sent(48), asked + 2) << "the panel is filled twice";
    EXPECT_EQ(Offered(*coop), (std::vector<int> {0, 3}));
    EXPECT_EQ(coop->Panel()->Tab(), 0);
    CPane* tabs = coop->Panel()->GetChildByIndex(kInviteTabSelector);
    int x1 = 0, x3 = 0, y = 0;
    tabs->GetChildByIndex(1)->GetPosition(x1, y);
    tabs->GetChildByIndex(3)->GetPosition(x3, y);
    EXPECT_EQ(x3, x1);
    // The club league tour offers the club tab alone (with clubs on).
    setup.room.gameType = 5;
    setup.clubs = true;
    ZRef<CRoomInvite> tour = Open(setup);
    EXPECT_EQ(Offered(*tour), (std::vector<int> {3}));
    EXPECT_EQ(tour->Panel()->Tab(), 3);
    EXPECT_TRUE(tour->Panel()->GetChildByIndex(kInviteFirstTab + 3)->IsVisible());
    EXPECT_FALSE(tour->Panel()->GetChildByIndex(kInviteFirstTab)->IsVisible());
}

// The tab's four rows on the sample layout: the names, levels and values
// of the first four candidates, the rows past the end hidden, the down
// button one row on; a row's check button picks its user, and past the
// limit it is unchecked again.
TEST_F(inviteuser_Popup, TheTabsRowsShowFourCandidatesScrollAndPick)
{
    SRoomInviteSetup setup;
    setup.capacity = 2;
    ZRef<CRoomInvite> popup = Open(setup);
    CInviteUser* panel = popup->Panel();
    ASSERT_TRUE(panel);
    std::vector<SInviteCandidate> five;
    for (std::uint32_t i = 0; i < 5; ++i) {
        five.push_back(Candidate(501 + i, (u"친구" + std::u16string(1, char16_t(u'1' + i))).c_str()));
        five.back().value = 1200 + i;
    }
    panel->SetTabRows(0, five);
    auto* tab = panel->GetChild<CInviteScrollList>(kInviteFirstTab);
    ASSERT_TRUE(tab && tab->List());
    CInviteUserList* list = tab->List();
    ASSERT_EQ(list->Rows(), kInviteListRows);
    const auto text = [&](int row, int child) {
        auto* t = list->GetChildByIndex(row)->GetChild<CTxtCtrl>(child);
        return t ? t->GetText() : std::u16string(u"?");
    };
    EXPECT_EQ(text(0, CInviteUserItem::kName), u"친구1");
    EXPECT_EQ(text(3, CInviteUserItem::kName), u"친구4");
    EXPECT_EQ(text(0, CInviteUserItem::kValue), u"1200");
    EXPECT_EQ(text(0, CInviteUserItem::kLevel), u"accomplishments\\_lvl.tga 3");
    Click(tab, {CInviteScrollList::kDown});
    EXPECT_EQ(list->GetFirstIndex(), 1);
    EXPECT_EQ(text(3, CInviteUserItem::kName), u"친구5");
    Click(tab, {CInviteScrollList::kDown});
    EXPECT_EQ(list->GetFirstIndex(), 1) << "the last row is shown";
    Click(tab, {CInviteScrollList::kUp});
    EXPECT_EQ(list->GetFirstIndex(), 0);
    // Two candidates: the other rows hide.
    panel->SetTabRows(0, {five[0], five[1]});
    EXPECT_TRUE(list->GetChildByIndex(1)->IsVisible());
    EXPECT_FALSE(list->GetChildByIndex(2)->IsVisible());

    // Limit 1 (two seats): the first check picks, the second is undone.
    const auto check = [&](int row) {
        return list->GetChildByIndex(row)->GetChild<CRawBtnCtrl>(CInviteUserItem::kCheck);
    };
    ASSERT_TRUE(check(0) && check(1));
    check(0)->SetCheck(1, 1);
    EXPECT_TRUE(panel->TabRows(0)[0].selected);
    EXPECT_EQ(panel->PickedNamesText(), u"친구1 ");
    check(1)->SetCheck(1, 1);
    EXPECT_FALSE(panel->TabRows(0)[1].selected);
    EXPECT_EQ(check(1)->GetCheck(), 0) << "past the limit the check is undone";
    EXPECT_EQ(check(0)->GetCheck(), 1);
    check(0)->SetCheck(0, 1);
    EXPECT_FALSE(panel->TabRows(0)[0].selected);
    EXPECT_EQ(panel->PickedNamesText(), u"");
    // The fellowship tab titles the value column with the contribution.
    Click(panel, {kInviteTabSelector, 1});
    auto* title = panel->GetChildByIndex(kInviteHeader)->GetChild<CTxtCtrl>(kInviteValueTitle);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetText(), u"기여도");
    Click(panel, {kInviteTabSelector, 2});
    EXPECT_EQ(title->GetText(), u"스탯");
}

TEST_F(inviteuser_Popup, InviteClosesOnlyAfterSendingAndCancelCloses)
{
    SRoomInviteSetup setup;
    setup.capacity = 2;
    ZRef<CRoomInvite> popup = Open(setup);
    Click(popup.get(), {kRoomInviteButtons, kRoomInviteSend});
    EXPECT_EQ(boxes, (std::vector<std::u16string> {kInviteNobodyPicked}));
    EXPECT_EQ(ended, 0) << "nothing picked: the popup stays";
    popup->Panel()->SetTabRows(0, {Candidate(501, u"친구1")});
    ASSERT_TRUE(popup->Panel()->TogglePick(0, 0));
    Click(popup.get(), {kRoomInviteButtons, kRoomInviteSend});
    EXPECT_EQ(Invited().size(), 1u);
    EXPECT_EQ(ended, 1);
    ZRef<CRoomInvite> other = Open(setup);
    Click(other.get(), {kRoomInviteButtons, kRoomInviteCancel});
    EXPECT_EQ(ended, 2);
}

} // namespace
