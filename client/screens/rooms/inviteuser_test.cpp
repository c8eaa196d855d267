// The invitation panel's picks (the limit by distinct names, a name picked
// twice), the picks collected across the shown tabs and the sending with
// its refusals and result boxes.
#include "client/screens/rooms/inviteuser.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/clubrecords.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/features.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/roominvite.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"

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
    // The leader's record carries his representative badge: his
    // fellowship's mark.
    SetTestMemberBadge(70, kBadgeFellowship, 3, 4, u"바다");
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
    EXPECT_EQ(m.badgeCode, kBadgeFellowship);
    EXPECT_EQ(m.badgeBack, 3);
    EXPECT_EQ(m.badgeMark, 4);
    EXPECT_EQ(m.badgeText, u"바다");
    EXPECT_EQ(f.badgeCode, kBadgeNone) << "a friend's record carries no badge";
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

// The club tab: only with clubs on and the local user a joined member;
// other members on line, in state 1 or 2, with their listing value set.
// The club's member list, a member's removal and a club event of a
// refill result fill it again.
TEST_F(inviteuser_Panel, TheClubTabTakesTheMembersOnLineAndRefillsOnClubMessages)
{
    CClubManager_Client* clubs = CClubManager_Client::GetInstance();
    Club::SClubInfo club;
    club.clubId = 9;
    clubs->StoreClub(club);
    clubs->SetMyClubId(9);
    const auto member = [](std::uint32_t csn, char16_t const* name, std::uint32_t online, std::uint32_t state,
                           std::uint32_t listed) {
        Club::SClubMemberInfo m;
        m.head[1] = csn + 500;
        m.head[2] = csn;
        m.head[3] = 5000;
        m.name = ZXStringW(name);
        m.online = online;
        m.SetState(state);
        m.value2 = listed;
        m.afterGap = csn * 10;
        return m;
    };
    std::vector<Club::SClubMemberInfo> members = {
        member(1001, u"나", 1, 2, 1),       member(601, u"김", 1, 2, 1), member(602, u"이", 0, 2, 1),
        member(603, u"박", 1, 3, 1),        member(604, u"최", 1, 1, 0), member(605, u"정", 1, 1, 7),
    };
    members[1].freeData.id = kInviteBadgeFreeData;
    members[1].freeData.m_nArg1 = kBadgeClub;
    members[1].freeData.arg2 = 0;
    members[1].freeData.arg3 = 2;
    clubs->SetMyMembers(members);
    clubs->SetMyGrade(2, false);
    clubs->SetMyState(2, false);
    panel->SetLocalUser({1001, false});
    const auto names = [&] {
        std::vector<std::u16string> out;
        for (SInviteCandidate const& r : panel->TabRows(kInviteClubTab))
            out.push_back(r.name);
        return out;
    };

    auto* features = GetFeatureMap();
    const int* held = features->Lookup(static_cast<eFeatures>(kInviteClubFeature));
    const int before = held ? *held : -1;
    features->RemoveKey(static_cast<eFeatures>(kInviteClubFeature));
    panel->SetMaxInvites(2);
    EXPECT_TRUE(names().empty()) << "clubs off";
    GetFeatureMap()->SetAt(static_cast<eFeatures>(kInviteClubFeature), 1);
    panel->SetMaxInvites(2);
    EXPECT_EQ(names(), (std::vector<std::u16string> {u"김", u"정"}));
    ASSERT_FALSE(panel->TabRows(kInviteClubTab).empty());
    SInviteCandidate const& kim = panel->TabRows(kInviteClubTab)[0];
    EXPECT_EQ(kim.usn, 1101u);
    EXPECT_EQ(kim.csn, 601u);
    EXPECT_EQ(kim.value, 6010u);
    EXPECT_EQ(kim.status, u"");
    EXPECT_EQ(kim.badgeCode, kBadgeClub);
    EXPECT_EQ(kim.badgeMark, 2);
    EXPECT_EQ(panel->TabRows(kInviteClubTab)[1].badgeCode, kBadgeNone);

    // A pending member (state 1) sees no club tab.
    clubs->SetMyState(1, false);
    panel->SetMaxInvites(2);
    EXPECT_TRUE(names().empty());
    clubs->SetMyState(2, false);

    const auto feed = [&](int type, std::vector<std::uint8_t> const& body) {
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        EXPECT_EQ(panel->OnPacket(type, in), 0) << type << ": never consumed";
    };
    const auto event = [](std::uint32_t result) {
        std::vector<std::uint8_t> b(20, 0);
        b[16] = static_cast<std::uint8_t>(result);
        return b;
    };
    // Each message below finds one more member on line.
    const struct {
        int type;
        std::vector<std::uint8_t> body;
        bool refills;
    } cases[] = {
        {kInviteClubMemberList, {}, true}, {kInviteClubMemberGone, {}, true}, {kInviteClubEvent, event(0), true},
        {kInviteClubEvent, event(1), true}, {kInviteClubEvent, event(3), true}, {kInviteClubEvent, event(4), true},
        {kInviteClubEvent, event(14), true}, {kInviteClubEvent, event(2), false}, {kInviteClubEvent, event(5), false},
        {kInviteClubEvent, {1, 2, 3}, false},
    };
    for (auto const& c : cases) {
        members[2].online = 0;
        clubs->SetMyMembers(members);
        clubs->SetMyGrade(2, false);
        clubs->SetMyState(2, false);
        panel->SetMaxInvites(2);
        ASSERT_EQ(names().size(), 2u);
        members[2].online = 1;
        clubs->SetMyMembers(members);
        clubs->SetMyGrade(2, false);
        clubs->SetMyState(2, false);
        feed(c.type, c.body);
        EXPECT_EQ(names().size(), c.refills ? 3u : 2u) << c.type << " " << (c.body.size() > 16 ? c.body[16] : -1);
    }

    features->RemoveKey(static_cast<eFeatures>(kInviteClubFeature));
    if (before >= 0)
        features->SetAt(static_cast<eFeatures>(kInviteClubFeature), before);
    clubs->Reset(false, false);
}

class inviteuser_Popup : public inviteuser_Panel {
protected:
    ZRef<CRoomInvite> Open(SRoomInviteSetup const& setup)
    {
        // Opened as the room opens it: a popup under the root, no modal
        // run.
        ZRef<CRoomInvite> popup = OpenRoomInvite(nullptr, setup);
        EXPECT_TRUE(popup);
        EXPECT_EQ(popup->GetParent(), CPaneMan::PublishedRoot());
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
    // Whether the popup closed (it left the pane tree).
    static bool Closed(CRoomInvite& popup) { return popup.GetLayer() == nullptr; }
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
    int x1 = 0, x3 = 0, y1 = 0, y3 = 0;
    tabs->GetChildByIndex(1)->GetPosition(x1, y1);
    tabs->GetChildByIndex(3)->GetPosition(x3, y3);
    EXPECT_EQ(x3, x1);
    EXPECT_EQ(y3, y1) << "the club tab takes the fellowship tab's place";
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

// A row's badge from the channel page on the sample layout: a fellowship
// mark in two layers, a quest badge in one, nothing for a user
// whose badge is not known, a club mark; the grade frame stays hidden. A
// row that shows another user after scrolling keeps no mark front of the
// user before.
TEST_F(inviteuser_Popup, TheRowsShowEachUsersBadge)
{
    SRoomInviteSetup setup;
    setup.capacity = 4;
    ZRef<CRoomInvite> popup = Open(setup);
    CInviteUser* panel = popup->Panel();
    ASSERT_TRUE(panel && panel->Ready());
    panel->SetLocalUser({7001, false});
    std::vector<ob2test::ChannelUser> users = {
        {2002, 5002, 400, u"이감독", u"로비", 0, kBadgeFellowship, 2, 1, u"바다"},
        {2003, 5003, 900, u"최감독", u"로비", 0, 501},
        {2004, 5004, 100, u"강감독", u"로비", 0, kBadgeNone},
        {2005, 5005, 100, u"조감독", u"로비", 0, kBadgeClub, 0, 2, u"번개"},
        {2006, 5006, 100, u"윤감독", u"로비", 0, kBadgeNotChosen},
    };
    const ob2test::OutMessage page = ob2test::MakeChannelUserPage(5, 0, users);
    CInPacket in = CInPacket::FromPayload(page.payload.data(), page.payload.size());
    in.ReadU16();
    panel->OnPacket(kInviteCandidatesReply, in);
    ASSERT_EQ(panel->TabRows(kInviteChannelTab).size(), 5u);
    panel->ShowTab(kInviteChannelTab);
    auto* tab = panel->GetChild<CInviteScrollList>(kInviteFirstTab + kInviteChannelTab);
    ASSERT_TRUE(tab && tab->List());
    CInviteUserList* list = tab->List();
    const auto badge = [&](int row) {
        return list->GetChildByIndex(row)->GetChild<CImgDuoLayer>(CInviteUserItem::kBadgeImage);
    };
    const struct {
        int row;
        bool shown;
        std::u16string back;
        bool front;
    } rows[] = {
        {0, true, u"fellowship\\_mark_b_35_02.tga", true},
        {1, true, u"", false},
        {2, false, u"", false},
        {3, true, u"club\\new\\mark\\club_mark_bg1_s.tga", true},
    };
    for (auto const& r : rows) {
        CImgDuoLayer* image = badge(r.row);
        ASSERT_TRUE(image) << r.row;
        EXPECT_EQ(image->IsVisible(), r.shown) << r.row;
        if (!r.back.empty())
            EXPECT_EQ(image->GetLastImagePath(), r.back) << r.row;
        EXPECT_EQ(image->GetOverlay() != nullptr, r.front) << r.row;
        EXPECT_FALSE(list->GetChildByIndex(r.row)->GetChildByIndex(CInviteUserItem::kBadgePanel)->IsVisible());
    }
    // One row down: row 0 shows the quest badge's user.
    Click(tab, {CInviteScrollList::kDown});
    ASSERT_EQ(list->GetFirstIndex(), 1);
    EXPECT_EQ(badge(0)->GetOverlay(), nullptr) << "the last user's mark front is gone";
    EXPECT_EQ(badge(2)->GetLastImagePath(), u"club\\new\\mark\\club_mark_bg1_s.tga");
}

TEST_F(inviteuser_Popup, InviteClosesOnlyAfterSendingAndCancelCloses)
{
    SRoomInviteSetup setup;
    setup.capacity = 2;
    ZRef<CRoomInvite> popup = Open(setup);
    Click(popup.get(), {kRoomInviteButtons, kRoomInviteSend});
    EXPECT_EQ(boxes, (std::vector<std::u16string> {kInviteNobodyPicked}));
    EXPECT_FALSE(Closed(*popup)) << "nothing picked: the popup stays";
    popup->Panel()->SetTabRows(0, {Candidate(501, u"친구1")});
    ASSERT_TRUE(popup->Panel()->TogglePick(0, 0));
    Click(popup.get(), {kRoomInviteButtons, kRoomInviteSend});
    EXPECT_EQ(Invited().size(), 1u);
    EXPECT_TRUE(Closed(*popup));
    EXPECT_TRUE(popup->Sent());
    ZRef<CRoomInvite> other = Open(setup);
    Click(other.get(), {kRoomInviteButtons, kRoomInviteCancel});
    EXPECT_TRUE(Closed(*other));
    EXPECT_FALSE(other->Sent());
}

} // namespace
