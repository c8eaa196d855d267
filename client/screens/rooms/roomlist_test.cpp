// The room list's page reader against the test server's writer and hand
// built pages, the make-room request's field order, the last page index.
#include "client/screens/rooms/roomlist.h"
#include "client/screens/league/afcpopups.h"
#include "client/screens/lobby/home/lobbyscreens.h"

#include "client/net/packet.h"
#include "client/screens/rooms/waitingroom.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

namespace {

using ob2test::Writer;

CInPacket RoomListIn(std::vector<std::uint8_t> const& body)
{
    return CInPacket::FromPayload(body.data(), body.size());
}

void RoomEntry(Writer& w, std::uint16_t number, std::uint8_t rank, std::uint8_t extra)
{
    w.U16(number).Str(u"방").U8(1).U8(0).U8(1).U8(1).U8(2).U8(7).U8(3).U32(11).U32(22).U8(0).U8(rank).U8(extra).U8(1);
    if (extra)
        w.U8(2).Raw(std::vector<std::uint8_t>(26, 9));
}

} // namespace

TEST(RoomList, ReadsTheServersPage)
{
    const ob2test::OutMessage m = ob2test::MakeRoomListPage(0);
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    ASSERT_EQ(in.ReadU16(), kRoomListAnswer);
    const SRoomListPage page = ReadRoomListPage(in);
    EXPECT_EQ(page.total, 1u);
    ASSERT_EQ(page.rooms.size(), 1u);
    EXPECT_EQ(page.rooms[0].number, ob2test::kSampleRoomNumber);
    EXPECT_EQ(page.rooms[0].title, u"리그 경기 한 판 어때요?");
    EXPECT_EQ(page.rooms[0].userCount, 1);
    EXPECT_EQ(RoomCapacity(page.rooms[0].gameType, page.rooms[0].sizeIndex), 2);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// Rooms with an extra block are read past and dropped; more than five are
// cut; the kept ones are ordered by rank marker.
TEST(RoomList, DropsExtraBlocksCutsAtFiveAndOrdersByRank)
{
    Writer w;
    w.U32(23).U16(2).U8(7);
    const std::uint8_t ranks[7] = {3, 0, 2, 1, 0, 1, 0};
    for (int i = 0; i < 7; ++i)
        RoomEntry(w, static_cast<std::uint16_t>(100 + i), ranks[i], i == 1 ? 1 : 0);
    CInPacket in = RoomListIn(w.bytes());
    const SRoomListPage page = ReadRoomListPage(in);
    EXPECT_EQ(page.page, 2);
    EXPECT_EQ(in.GetRemaining(), 0u);
    std::vector<std::uint32_t> numbers;
    for (SRoomListItem const& r : page.rooms)
        numbers.push_back(r.number);
    // 101 (extra block) dropped; the first five kept of the rest, by rank.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t> {104, 103, 105, 102, 100}));
    EXPECT_EQ(page.rooms[0].roomState, 7);
    EXPECT_EQ(page.rooms[0].ownerKeyB, 22u);
    EXPECT_EQ(RoomListLastPage(page.total), 4u);
}

TEST(RoomList, ShortPageThrows)
{
    Writer w;
    w.U32(1).U16(0).U8(1).U16(5).Str(u"방");
    CInPacket in = RoomListIn(w.bytes());
    EXPECT_ANY_THROW(ReadRoomListPage(in));
}

TEST(RoomList, LastPageIndex)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}};
    for (auto [total, last] : cases)
        EXPECT_EQ(RoomListLastPage(total), last) << total;
}

// 52 as the server reads it: title, password, friends only, mode, count,
// play time, the address, 0, the flags, 9.
TEST(RoomList, CreateRoomFieldOrder)
{
    SCreateRoomRequest r;
    r.title = u"한 판";
    r.password = u"pw";
    r.k[0] = 5;
    r.k[1] = 1;
    r.k[2] = 3;
    r.k[3] = 1;
    r.flags = 2;
    CSendPacket p(kCreateRoomRequest);
    WriteCreateRoom(p, r, 0x0100007F);
    CInPacket in(p);
    ASSERT_EQ(in.ReadU16(), kCreateRoomRequest);
    std::vector<std::uint8_t> body(in.GetRemaining());
    in.ReadBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    ob2test::Reader q(body);
    std::u16string title, password;
    std::uint8_t friends = 0, mode = 0, count = 0, time = 0, zero = 1, nine = 0;
    std::uint32_t address = 0;
    std::uint16_t flags = 0;
    ASSERT_TRUE(q.Str(title) && q.Str(password) && q.U8(friends) && q.U8(mode) && q.U8(count) && q.U8(time) &&
                q.U32(address) && q.U8(zero) && q.U16(flags) && q.U8(nine) && q.AtEnd());
    EXPECT_EQ(title, u"한 판");
    EXPECT_EQ(password, u"pw");
    EXPECT_EQ(friends, 1);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(time, 3);
    EXPECT_EQ(address, 0x0100007Fu);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(nine, 9);
}

// ---- joins: the typed room number, 50, the double-click checks, and 53
// with the room's number and password.

#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/playmenus.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"

namespace {

TEST(RoomJoin, ATypedNumberIsDigitsFrom0To9999)
{
    struct Case {
        char16_t const* text;
        int number;
    };
    const Case cases[] = {{u"0", 0},     {u"42", 42},    {u"9999", 9999}, {u"0042", 42}, {u"10000", -1},
                          {u"-1", -1},   {u"12a", -1},   {u"", -1},       {u" 12", -1},  {u"１２", -1}};
    for (Case const& c : cases)
        EXPECT_EQ(ParseRoomNumber(c.text), c.number) << platform::Utf16ToUtf8(c.text);
}

class roomlist_Joins : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The tour entry's dialog, as the program's hooks reach it.
        InstallModeHooks();
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            shown.emplace_back(text);
            return IDOK;
        });
        room = new PRoom();
    }
    void TearDown() override
    {
        room = nullptr;
        SetMessageBoxResponder(nullptr);
        LobbySuite::TearDown();
    }
    void Feed50(std::uint32_t state, std::uint8_t friendsOnly, std::uint32_t number)
    {
        CSendPacket p(kRoomNumberAnswer);
        p.WriteU32(state);
        p.WriteU8(friendsOnly);
        p.WriteU32(11);
        p.WriteU32(22);
        p.WriteU32(number);
        CInPacket in = Incoming(p);
        room->OnPacket(kRoomNumberAnswer, in);
    }
    // 53's room number (u16 after the key, four bytes, the slot code and
    // the address) and its password.
    std::pair<int, std::u16string> Joined() const
    {
        const std::vector<std::uint8_t> b = LastBody(kRoomJoinRequest);
        if (b.size() < 17)
            return {-1, u""};
        const int number = b[13] | b[14] << 8;
        const int units = b[15] | b[16] << 8;
        std::u16string password;
        for (int i = 0; i < units; ++i)
            password += static_cast<char16_t>(b[17 + 2 * i] | b[18 + 2 * i] << 8);
        return {number, password};
    }
    ZRef<PRoom> room;
    std::vector<std::u16string> shown;
};

TEST_F(roomlist_Joins, ADoubleClickJoinsAnOpenRoomAndRefusesAFullOne)
{
    SRoomListItem r;
    r.number = 317;
    r.gameType = 0;
    r.sizeIndex = 0;
    r.userCount = 1;
    ASSERT_TRUE(room->JoinRoom(r));
    EXPECT_EQ(Joined(), (std::pair<int, std::u16string> {317, u""}));
    EXPECT_EQ(LastBody(kRoomJoinRequest)[0], 0) << "key 0 for a listed room";
    EXPECT_TRUE(room->IsAwaiting(kRoomJoinAnswer));
    {
        // The answer is the connection's; the panel stops awaiting it, or
        // its input would stay held.
        CSendPacket refused(kRoomJoinAnswer);
        refused.WriteU8(0);
        refused.WriteU32(3);
        CInPacket in = Incoming(refused);
        EXPECT_EQ(room->OnPacket(kRoomJoinAnswer, in), 0);
        EXPECT_FALSE(room->IsAwaiting(kRoomJoinAnswer));
    }
    // Full (two of two), no number, friends only with a stranger: a box each.
    r.userCount = 2;
    EXPECT_FALSE(room->JoinRoom(r));
    r.userCount = 1;
    r.number = 0;
    EXPECT_FALSE(room->JoinRoom(r));
    r.number = 318;
    r.friendsOnly = 1;
    EXPECT_FALSE(room->JoinRoom(r));
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"인원이 가득 찼습니다.", u"대기중인 방이 아닙니다.",
                                                   u"친구/원정대원만 입장할 수 있습니다."}));
    EXPECT_EQ(Sent(kRoomJoinRequest), 1);
    // The pending-invitation test and the contract check stop it silently.
    r.friendsOnly = 0;
    host.invites = 0;
    EXPECT_FALSE(room->JoinRoom(r));
    host.invites = 1;
    host.contracts = 4;
    EXPECT_FALSE(room->JoinRoom(r));
    EXPECT_EQ(Sent(kRoomJoinRequest), 1);
}

TEST_F(roomlist_Joins, TheNumberAnswerJoinsOrTellsWhy)
{
    // The number's request awaits the answer through the panel, which
    // holds its input until the answer came.
    CSendPacket ask(kRoomNumberRequest);
    ask.WriteU32(77);
    room->SendPacket(ask, kRoomNumberAnswer, kRoomListTimeoutMs);
    ASSERT_TRUE(room->IsAwaiting(kRoomNumberAnswer));
    Feed50(0, 0, 77);
    EXPECT_FALSE(room->IsAwaiting(kRoomNumberAnswer)) << "the answer left the panel's input held";
    EXPECT_EQ(shown, (std::vector<std::u16string> {kNoSuchRoom}));
    Feed50(1, 1, 77);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], u"방장의 친구/원정대원만 입장할 수 있습니다.");
    EXPECT_EQ(Sent(kRoomJoinRequest), 0);
    Feed50(1, 0, 77);
    EXPECT_EQ(Joined(), (std::pair<int, std::u16string> {77, u""}));
}

TEST_F(roomlist_Joins, TheQuickJoinMenuFollowsFeatures6And8AndSendsTheShownIndex)
{
    std::vector<std::u16string> offered;
    int pick = 2;
    SetQuickJoinMenu([&](CPane*, std::vector<std::u16string> const& e) {
        offered = e;
        return pick;
    });
    EXPECT_TRUE(room->QuickJoin());
    EXPECT_EQ(offered, (std::vector<std::u16string> {u"전체 경기", u"싱글 경기", u"더블 경기", u"토너먼트", u"배틀시뮬레이션"}));
    EXPECT_EQ(LastBody(kRoomJoinRequest)[15 + 2], 2) << "the choice after the empty password";
    host.features[6] = host.features[8] = 1;
    pick = 2;
    EXPECT_TRUE(room->QuickJoin());
    EXPECT_EQ(offered, (std::vector<std::u16string> {u"전체 경기", u"싱글 경기", u"더블 경기"}));
    host.features[6] = 0;
    pick = 3;
    EXPECT_TRUE(room->QuickJoin());
    EXPECT_EQ(offered.back(), u"토너먼트");
    EXPECT_EQ(LastBody(kRoomJoinRequest)[17], 3);
    // Dismissed: nothing goes out; nation 1 joins any match without a menu.
    const int sent = Sent(kRoomJoinRequest);
    pick = -1;
    EXPECT_FALSE(room->QuickJoin());
    EXPECT_EQ(Sent(kRoomJoinRequest), sent);
    host.nation = 1;
    offered.clear();
    EXPECT_TRUE(room->QuickJoin());
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(LastBody(kRoomJoinRequest)[17], 0);
    SetQuickJoinMenu(nullptr);
}

TEST(RoomJoin, TheQuickJoinKeepsItsKeyAndAnEmptyNumber)
{
    CAllMessagesConnection connection;
    SetClientConnectionForTesting(&connection);
    ZRef<CPane> via = new CPane();
    SendRoomJoin(via.get(), 0, 9999, u"비번", 2);
    SendQuickJoin(via.get(), 0x01020304, 1);
    SetClientConnectionForTesting(nullptr);
    ASSERT_EQ(connection.sent.size(), 2u);
    std::vector<std::uint8_t> const& join = connection.sent[0].fields;
    ASSERT_EQ(join.size(), 17u + 4 + 1 + 12);
    EXPECT_EQ(join[8], 'M');
    EXPECT_EQ(join[13] | join[14] << 8, 9999);
    EXPECT_EQ(join[15], 2);
    EXPECT_EQ(join[21], 2) << "the match-kind choice after the password";
    std::vector<std::uint8_t> const& quick = connection.sent[1].fields;
    EXPECT_EQ(quick[0], 4);
    EXPECT_EQ(quick[3], 1);
    EXPECT_EQ(quick[13] | quick[14] << 8, 0);
}

} // namespace

// The World Tour and e-Sports buttons: the squad check (its popup with
// feature 38, else the text), the e-Sports contract check only with a
// grade, the pending invitations, then the tour entry dialog run modally.
TEST_F(roomlist_Joins, TheTourButtonsCheckTheSquadThenOpenTheEntryDialog)
{
    int opened = 0;
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldtourDialog>(0, false);
        ASSERT_NE(d, nullptr);
        ++opened;
        d->Close();
    });
    host.squadOk = false;
    EXPECT_FALSE(room->OpenTourEntry(false, 0));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), u"선수가 부족하여 월드투어에 입장할 수 없습니다.");
    EXPECT_FALSE(room->OpenTourEntry(true, 3));
    EXPECT_EQ(shown.back(), u"선수가 부족하여 e-Sports 매치에 입장할 수 없습니다.");
    host.features[38] = 1;
    const std::size_t boxes = shown.size();
    EXPECT_FALSE(room->OpenTourEntry(false, 0));
    EXPECT_EQ(shown.size(), boxes);
    EXPECT_EQ(host.opened.back(), "quick-start popup, mode 0");
    // Without a grade the e-Sports match checks neither squad nor contracts.
    host.contracts = 0;
    EXPECT_TRUE(room->OpenTourEntry(true, 0));
    EXPECT_EQ(opened, 1);
    host.squadOk = true;
    EXPECT_FALSE(room->OpenTourEntry(true, 9)) << "the contract question said no";
    host.contracts = 1;
    host.invites = 0;
    EXPECT_FALSE(room->OpenTourEntry(false, 0));
    host.invites = 1;
    loop.Then([&] {
        ++opened;
        main->GetNthDescendant<CWorldtourDialog>(0, false)->Close();
    });
    EXPECT_TRUE(room->OpenTourEntry(false, 0));
    EXPECT_EQ(opened, 2);
    host.league = false;
    EXPECT_FALSE(room->OpenTourEntry(false, 0)) << "no team";
}

// ---- the lobby entry's channel values on the room list: the e-Sports
// grade swaps the join-by-number button for the e-Sports entry, and the
// room flag lets rooms be made in a tournament channel and leaves the
// double-click checks to the server.

#include "client/data/managers/session.h"
#include "client/screens/lobby/home/multiplay.h"

namespace {

class roomlist_Channel : public roomlist_Joins {
protected:
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_channel = {};
        roomlist_Joins::TearDown();
    }
};

TEST_F(roomlist_Channel, AGradedChannelShowsTheESportsEntryInPlaceOfTheJoinByNumber)
{
    ZRef<CMultiPlayPane> pane = new CMultiPlayPane();
    ASSERT_TRUE(pane->Create(0));
    auto* list = pane->GetChild<PRoom>(kMultiPlayRoomList);
    ASSERT_NE(list, nullptr);
    list->OnInitialUpdate();
    const PANERECT make = list->GetChildByIndex(kRoomListMakeRoom)->GetRect(),
                   quick = list->GetChildByIndex(kRoomListQuickJoin)->GetRect();
    struct Case {
        int grade;
        bool eSports;
    } const cases[] = {{0, false}, {1, true}, {9, true}, {10, false}, {5, true}};
    for (Case const& c : cases) {
        CMyInfo::GetInstance()->m_channel.eSportsGrade = static_cast<std::uint16_t>(c.grade);
        list->OnUpdate();
        EXPECT_EQ(list->GetChildByIndex(kRoomListESports)->IsVisible() != 0, c.eSports) << c.grade;
        EXPECT_EQ(list->GetChildByIndex(kRoomListJoinByNumber)->IsVisible() != 0, !c.eSports) << c.grade;
        EXPECT_FALSE(list->GetChildByIndex(kRoomListWorldTour)->IsVisible()) << c.grade;
        EXPECT_TRUE(list->GetChildByIndex(kRoomListQuickJoin)->IsVisible()) << c.grade;
        EXPECT_EQ(list->GetChildByIndex(kRoomListQuickJoin)->GetRect().left, quick.left + (c.eSports ? -60 : 60))
            << c.grade;
        EXPECT_EQ(list->GetChildByIndex(kRoomListMakeRoom)->GetRect().left, make.left + (c.eSports ? 0 : 60))
            << c.grade;
    }
}

TEST_F(roomlist_Channel, TheRoomFlagOpensTournamentChannelsAndSkipsTheJoinChecks)
{
    host.channelKind = 5;
    host.invites = 0; // past the channel check, the invitation test stops it quietly
    EXPECT_FALSE(room->MakeRoom());
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"대회 채널에서는 방을 만들 수 없습니다."}));
    CMyInfo::GetInstance()->m_channel.roomFlag = 1;
    EXPECT_FALSE(room->MakeRoom());
    EXPECT_EQ(shown.size(), 1u) << "no refusal with the room flag";
    host.invites = 1;
    // A full room and a room without a number: sent, the server judges.
    SRoomListItem r;
    r.number = 317;
    r.userCount = 2;
    ASSERT_TRUE(room->JoinRoom(r));
    EXPECT_EQ(Joined().first, 317);
    r.number = 0;
    r.userCount = 1;
    ASSERT_TRUE(room->JoinRoom(r));
    EXPECT_EQ(Sent(kRoomJoinRequest), 2);
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
