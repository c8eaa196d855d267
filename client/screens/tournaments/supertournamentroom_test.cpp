// The two tournament rooms on the sample layout, fed the room messages as
// the test server writes them: the entry requests, the match start gate,
// the countdowns under a fake clock, 63, the leave with its forfeit
// question, the banner and both brackets.
#include "client/screens/tournaments/supertournamentroom.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/static/teamcrest.h"
#include "client/handlers/roommessages.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/net/channelmigration.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/tournaments/specialeventscreens.h"
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/tournaments/tournament_test_support.h"
#include "client/screens/worldcup/worldcup_test_support.h"
#include "client/screens/lobby/specialevent.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/tournaments/tournamentroad.h"

#include "client/screens/rooms/roommatchitem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fake time in milliseconds. It stands still unless a test adds to it, so the 3000 ms bridge limit
// and the countdowns can be hit to the millisecond. SetUp puts it back to 500000 because tests
// leave it advanced.
std::uint32_t g_now = 500000;
std::uint32_t RoomNow() { return g_now; }


// The local user's serial. SetUp gives it to the game context and FillRoom writes it into the room
// messages; the two must agree, or the room would not recognise its own user.
constexpr long kMe = 1001;
constexpr long kOpponent = ob2test::kTournamentOpponent;

// The countdown's chat line for `seconds`.
std::u16string Said(int seconds)
{
    // The digits are ASCII, so widening them one by one is enough. Count matches substrings, so
    // the line for 1 is also found inside those for 11 or 21, and the line for 9 inside 19 or 99.
    // Expecting exactly one match therefore also rules out those longer numbers.
    std::u16string s;
    for (char c : std::to_string(seconds))
        s += static_cast<char16_t>(c);
    return s + u"초 남았습니다.";
}

// A user entry for the super room's opponent. Callers that need somebody else overwrite `usn`
// afterwards; `csn` was derived before that and keeps the opponent's number.
ob2test::RoomUser Opponent(std::u16string name)
{
    ob2test::RoomUser u;
    u.seat = 5;
    u.usn = static_cast<std::uint32_t>(kOpponent);
    u.csn = u.usn + 4000;
    u.league = 'N';
    u.teamId = ob2test::kSuperOpponentTeam;
    u.name = std::move(name);
    return u;
}

// Each test opens a room through the real screen switch and feeds it messages by hand. The
// context, the histories and the event manager are singletons that outlive a test, so SetUp and
// TearDown both put them back to a known state.
class SuperTournamentRoom : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        // Only the teams whose names matter get an entry. One name carries markup on purpose, so
        // that the banner test can tell whether it is shown literally.
        for (auto [id, name] : {std::pair<std::int32_t, char16_t const*> {ob2test::kSuperLocalTeam, u"홈팀"},
                                {ob2test::kSuperOpponentTeam, u"<b>원정</b>"},
                                {ob2test::kEventOpponentTeam, u"상대국"},
                                {1341, u"지난국"}})
            store->m_teams.GetOrAdd(id).name = ZXStringW(name);
        SetHeadlessBoxAnswering(true);
        // The responder records each question and reads `answerNo` when the box opens, so a test
        // can change the answer between two presses. It captures the fixture, which is why
        // TearDown has to remove it.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return answerNo ? IDNO : IDOK;
        });
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        // Set after Reset, so the serial holds whatever Reset clears.
        CGameContext::GetInstance()->SetLocalUsn(kMe);
        // The room code keeps a pointer to a fixture member and to the fake clock until TearDown
        // replaces both with null; the bridge must not be reached once the fixture is gone.
        SetWorldCupPvpRoomBridge(&bridge);
        SetWorldCupPvpRoomClock(&RoomNow);
        g_now = 500000;
        // This value marks a loser popup as due. Left over from an earlier test, it would bring
        // that popup up on the next leave reply.
        OBSuperTournamentHistories::GetInstance()->m_values[1] = 0;
        OBSuperTournamentHistories::GetInstance()->m_list.RemoveAll();
        RegisterTournamentRooms();
    }
    void TearDown() override
    {
        SetWorldCupPvpRoomBridge(nullptr);
        SetWorldCupPvpRoomClock(nullptr);
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        CEuro2012ClientMgr::GetInstance()->m_Euro = Euro2012::CEuro2012 {};
        CEuro2012ClientMgr::GetInstance()->m_bLeaveForfeit = 0;
        // 1 is the resting state, with no matching popup due. A 0 left here would let the next
        // test's room open its declined popup as soon as it is drawn short of a full room.
        TournamentMatchingPopupFlag() = 1;
        store.reset();
        LobbySuite::TearDown();
    }
    // Null when the switch ends on a screen of another type, so callers assert on the result
    // before using it.
    template <class Room> Room* Open(EMainScreen screen) { return dynamic_cast<Room*>(SwitchToMainScreen(screen)); }
    // Takes the two-byte message id off the front, as OnPacket expects the id apart and the reader
    // at the start of the body. The result is the pane's own: 1 for consumed, 0 for passed on to
    // other panes.
    static int Feed(CPane* pane, ob2test::OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        return pane->OnPacket(id, in);
    }
    // Plays the whole entry sequence, after which both users are in with their teams. Each message
    // has to be consumed. The local team must fit the kind of room: 1335 in the special room, the
    // super tournament's own team otherwise.
    void FillRoom(CPane* room, bool special)
    {
        for (ob2test::OutMessage const& m : ob2test::MakeTournamentRoom(special, kMe, u"나", special ? 1335 : ob2test::kSuperLocalTeam))
            EXPECT_EQ(Feed(room, m), 1);
    }
    std::u16string Chat(CTournamentRoomPane* room)
    {
        auto* chat = room->GetChild<PWorldCupPVPRoomChatImpl>(CTournamentRoomPane::kChat);
        return chat && chat->Lines() ? chat->Lines()->GetText() : u"(no chat)";
    }
    // Counts matches that do not overlap, as the search goes on behind the last hit. `part` must
    // not be empty: the position would then never advance and the loop would not end.
    static int Count(std::u16string const& text, std::u16string const& part)
    {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    std::unique_ptr<COBPermanentData> store;
    FakePvpRoomBridge bridge;
    // The texts of all message boxes in the order they opened; an empty list proves that no
    // question was asked.
    std::vector<std::u16string> boxes;
    bool answerNo = false;
};

} // namespace

TEST_F(SuperTournamentRoom, SuperEntrySends175TheUsersStartTheBridgeOncePer3000msAnd63IsConsumed)
{
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Sent(kSuperRoomRequest), 1);
    EXPECT_EQ(Sent(kSpecialRoomRequest), 0);
    EXPECT_TRUE(room->BracketShown());
    EXPECT_TRUE(room->GetChildByIndex(CTournamentRoomPane::kBracket)->IsVisible());
    EXPECT_FALSE(room->GetChildByIndex(CTournamentRoomPane::kRight)->IsVisible());
    EXPECT_TRUE(room->Countdown().Started()) << "the super room counts from its entry";
    // Collected only while the room fills, as that is when the bridge starts. The sink refers to
    // this local vector, so it is taken out again right after.
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&lines](int, std::string const& line) { lines.push_back(line); });
    FillRoom(room, false);
    CLog::SetLineSink(nullptr);
    EXPECT_TRUE(room->InMode());
    EXPECT_EQ(bridge.inits, 1) << "both users with teams";
    int named = 0;
    for (std::string const& l : lines)
        named += l.find("[CSuperTournamentRoomPane::InitParMatchUser] OBInitializeMatchOnly") != std::string::npos;
    EXPECT_EQ(named, 1) << "the bridge's steps are logged under the room's name";
    EXPECT_EQ(Sent(kBallListRequest), 0) << "the opponent hosts";
    // The bridge started at 500000. At 502999 only 2999 ms have passed and the user update starts
    // nothing; at 503001 message 67 does. The refused try did not restart the wait either, or the
    // second start would have come just 2 ms after it.
    g_now += 2999;
    Feed(room, ob2test::MakeRoomUserAdd(Opponent(u"슈퍼상대")));
    EXPECT_EQ(bridge.inits, 1) << "within 3000 ms";
    g_now += 2;
    CSendPacket m67(67);
    CInPacket in67 = Incoming(m67);
    EXPECT_EQ(room->OnPacket(67, in67), 0) << "67 goes on to other panes";
    EXPECT_EQ(bridge.inits, 2);
    CSendPacket m63(63);
    m63.WriteU8(1);
    CInPacket in63 = Incoming(m63);
    EXPECT_EQ(room->OnPacket(63, in63), 1);
    // A computer opponent never starts the match.
    CGameContext::GetInstance()->RemoveUser(kOpponent);
    // Well past the 3000 ms limit, so the name COM is the only thing left that can hold the bridge
    // back.
    g_now += 5000;
    Feed(room, ob2test::MakeRoomUserAdd(Opponent(u"COM")));
    EXPECT_EQ(bridge.inits, 2);
    // The last opponent leaving resets the bridge, at most once per 3000 ms.
    const int resets = bridge.resets;
    Feed(room, ob2test::MakeRoomUserRemove(kOpponent));
    EXPECT_EQ(bridge.resets, resets + 1);
}

TEST_F(SuperTournamentRoom, AnOpponentGoneUnderAMatchingPopupBringsTheRoomsDeclinedPopupOnce)
{
    // As the lobby registers them.
    RegisterSuperTournament();
    RegisterLobbyRoomUi();
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    FillRoom(room, false);
    ASSERT_TRUE(CGameContext::GetInstance()->IsRoomFull());
    // 48 as the client socket hands it on: its own handler first, then the
    // main screen.
    auto arrive = [&](ob2test::OutMessage const& m) {
        // The handler and the pane each need a reader of their own, because reading moves the
        // position on. Feed builds the second one from the same payload.
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        in.ReadU16();
        OnRoomUserUpdate(in);
        Feed(room, m);
    };
    // Two popups can be open at once here, the second on top of the first. The walk runs until no
    // further one is found and returns the last, or null when there is none.
    auto newest = [&]() -> CSuperTournamentMatchingPopup* {
        CSuperTournamentMatchingPopup* last = nullptr;
        for (int i = 0; auto* p = pm->GetRoot()->GetNthDescendant<CSuperTournamentMatchingPopup>(i, true); ++i)
            last = p;
        return last;
    };
    std::vector<int> kinds;
    const int searches = Sent(kSuperTournamentRequest), leaves = Sent(kRoomLeaveMessage);
    // The opponent leaves while the "already applied" popup is up: the
    // socket's handler only takes the user out; the room, redrawn short of
    // a full room, asks its declined popup (kind 3), whose OK leaves the
    // room (54) and searches again (78).
    loop.Then([&] {
        // Runs inside the first popup's modal loop. Feeding the removal makes the room open its
        // declined popup from within this step, and that popup's own loop then runs the second
        // step. The kind is noted before the message, as the newest popup is another one
        // afterwards.
        kinds.push_back(newest()->Kind());
        arrive(ob2test::MakeRoomUserRemove(kOpponent));
    });
    loop.Then([&] {
        kinds.push_back(newest()->Kind());
        TournamentClick(newest(), CSuperTournamentMatchingPopup::kOk);
    });
    // Both steps must be queued before this call, since it is modal and they can only run while it
    // waits.
    OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kAlreadyApplied);
    // The order proves the nesting: the popup that was already up first, then the one the room
    // added.
    EXPECT_EQ(kinds, (std::vector<int> {CSuperTournamentMatchingPopup::kAlreadyApplied,
                                        CSuperTournamentMatchingPopup::kDeclined}));
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(kOpponent), nullptr);
    EXPECT_EQ(Sent(kRoomLeaveMessage), leaves + 1);
    EXPECT_EQ(Sent(kSuperTournamentRequest), searches + 1);
    EXPECT_EQ(TournamentMatchingPopupFlag(), 1);
    // Further redraws open no second one (a modal run would find no step).
    room->UpdateAll();
    EXPECT_TRUE(loop.script.empty());
    // Takes out what RegisterLobbyRoomUi installed, so that later tests run without it.
    SetRoomUi(nullptr);
}

TEST_F(SuperTournamentRoom, SuperCountdownAnnouncesTensThenEachOfTheLastNineOnceAndSends58Ready)
{
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    FillRoom(room, false);
    const int before = Sent(kRoomReadyMessage);
    // Ticks every 100 ms from the entry: nothing is ready before 99 s.
    const std::uint32_t entered = g_now;
    // 989 ticks, at 0 to 98800 ms after the entry. The clock then stands at 98900, just short of
    // the ready mark.
    while (g_now - entered < 98900) {
        room->OnTimer(kTournamentCountdownTimer, 0);
        g_now += 100;
    }
    EXPECT_EQ(Sent(kRoomReadyMessage), before);
    // 21 more ticks, from 98900 to 100900 ms, cross the 99 s mark and go on for almost two
    // seconds. A room that sent its ready mark on each tick after zero would be caught by the
    // count below.
    for (int ms = 0; ms <= 2000; ms += 100) {
        room->OnTimer(kTournamentCountdownTimer, 0);
        g_now += 100;
    }
    const std::u16string chat = Chat(room);
    // With ten ticks to the second, each number comes due on several ticks in a row; a count of
    // one shows that it is spoken only on the first of them.
    for (int s : {90, 80, 70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})
        EXPECT_EQ(Count(chat, Said(s)), 1) << s;
    EXPECT_EQ(Count(chat, u"99초"), 0);
    EXPECT_EQ(Count(chat, u"11초"), 0);
    EXPECT_EQ(Sent(kRoomReadyMessage), before + 1) << "ready at 0, once";
    ASSERT_NE(CGameContext::GetInstance()->FindMyUser(), nullptr);
    // The user's own mark is set at once, without any answer from the server having been fed.
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->ready, 1);
    EXPECT_EQ(LastBody(kRoomReadyMessage).at(0), 1) << "58 starts with the ready flag";
    // The check returns 0 when the recorded bodies parse as the listed requests. The malformed
    // body after it shows that the check can fail, which gives the 0 here its meaning.
    EXPECT_EQ(RunTournamentBodyCheck(connection, "175 58/1", "", "super"), 0);
    // A malformed 58 is refused.
    EXPECT_NE(RunTournamentBodyCheck(connection, "", "  [testserver] [super] body 58: 0201", "super"), 0);
}

TEST_F(SuperTournamentRoom, LeavingAFullRoomAsksAndSends80OnlyOnYes)
{
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    // Alone in the room: no question, no forfeit.
    Feed(room, ob2test::MakeTournamentRoom(false, kMe, u"나", ob2test::kSuperLocalTeam)[0]);
    Feed(room, ob2test::MakeTournamentRoom(false, kMe, u"나", ob2test::kSuperLocalTeam)[1]);
    ASSERT_FALSE(CGameContext::GetInstance()->IsRoomFull());
    room->OnAppEvent2049(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Sent(kLeaveForfeitMessage), 0);
    EXPECT_EQ(Sent(kRoomLeaveMessage), 1);
    // No leave reply has been fed since the first press, so the same pane is still open and can be
    // filled up for the next two.
    FillRoom(room, false);
    ASSERT_TRUE(CGameContext::GetInstance()->IsRoomFull());
    answerNo = true;
    room->OnAppEvent2049(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kSuperRoomLeaveQuestion);
    EXPECT_EQ(Sent(kLeaveForfeitMessage), 0) << "no: the user stays";
    EXPECT_EQ(Sent(kRoomLeaveMessage), 1);
    answerNo = false;
    room->OnAppEvent2049(0);
    EXPECT_EQ(Sent(kLeaveForfeitMessage), 1);
    EXPECT_EQ(LastBody(kLeaveForfeitMessage), (std::vector<std::uint8_t> {kForfeitSpecialRoom, 1}))
        << "a tournament room is a special room";
    // One leave from the press while alone, none from the refused one and one from the accepted
    // one.
    EXPECT_EQ(Sent(kRoomLeaveMessage), 2);
    EXPECT_EQ(OBSuperTournamentHistories::GetInstance()->m_values[1], 1u) << "the loser popup is due";
    // The room's requests as Python's struct reads them.
    EXPECT_EQ(RunTournamentBodyCheck(connection, "175 54 80/14", "", "super"), 0);
    // The leave reply: out of the room, and the loser popup that was due
    // shows once.
    EXPECT_EQ(Feed(room, ob2test::MakeLeaveAnswer()), 1);
    auto* loser = pm->GetRoot()->GetNthDescendant<CSuperTournamentLoserPopup>(0, true);
    ASSERT_NE(loser, nullptr);
    // Showing the popup uses the mark up, so a later leave reply does not bring it again.
    EXPECT_EQ(OBSuperTournamentHistories::GetInstance()->m_values[1], 0u);
    loser->Close();
    EXPECT_EQ(CGameContext::GetInstance()->roomNumber, 0u);
}

// The back command with a channel move pending (an invitation accepted on
// another channel): on that channel it is dropped, on another one the move
// back starts; the loser popup due still shows on the leave reply.
TEST_F(SuperTournamentRoom, TheBackCommandMovesBackToThePendingChannel)
{
    CMyInfo* me = CMyInfo::GetInstance();
    // A copy of the singleton's channel, put back at the end because the loop needs the user to
    // stand on channel 12.
    const auto channel = me->m_channel;
    me->m_channel.id = 12;
    struct Case {
        std::int32_t pending;
        bool moves;
        std::int32_t after;
    } const cases[] = {{-1, false, -1}, {12, false, -1}, {31, true, 31}};
    // Pending -1 means no move. Pending 12 is the channel the user is already on, so it is dropped
    // and reads -1 afterwards. Pending 31 is another channel: the host is asked once to go there,
    // and the 31 stays pending.
    for (Case const& c : cases) {
        PendingChannelMove() = {c.pending, 0};
        // The host collects its targets across all cases; without clearing, the move of one case
        // would count in the next.
        host.returnTargets.clear();
        auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
        ASSERT_NE(room, nullptr);
        FillRoom(room, false);
        room->OnAppEvent2049(0);
        ASSERT_EQ(host.returnTargets.size(), c.moves ? 1u : 0u) << c.pending;
        if (c.moves)
            EXPECT_EQ(host.returnTargets[0].first, 31);
        EXPECT_EQ(PendingChannelMove().channel, c.after) << c.pending;
        EXPECT_EQ(Feed(room, ob2test::MakeLeaveAnswer()), 1);
        auto* loser = pm->GetRoot()->GetNthDescendant<CSuperTournamentLoserPopup>(0, true);
        ASSERT_NE(loser, nullptr) << c.pending;
        // Closed so that the next case finds its own popup at index 0 and not this one.
        loser->Close();
    }
    me->m_channel = channel;
    PendingChannelMove() = {};
}

TEST_F(SuperTournamentRoom, ToggleSwapsBracketAndTeamsAndTheBannerShowsBothTeams)
{
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    FillRoom(room, false);
    // The room opens on the bracket, so the first toggle leads to the teams. The button names the
    // view the next click brings: with the teams shown it offers the bracket, and the other way
    // round.
    room->ToggleBracketView();
    EXPECT_FALSE(room->GetChildByIndex(CTournamentRoomPane::kBracket)->IsVisible());
    EXPECT_TRUE(room->GetChildByIndex(CTournamentRoomPane::kRight)->IsVisible());
    EXPECT_EQ(TournamentText(room->GetChildByIndex(CTournamentRoomPane::kGameInfo), CTournamentRoomPane::kToggle), u"대진표 보기");
    room->ToggleBracketView();
    EXPECT_EQ(TournamentText(room->GetChildByIndex(CTournamentRoomPane::kGameInfo), CTournamentRoomPane::kToggle), u"팀정보 보기");
    CPane* banner = room->GetChildByIndex(CTournamentRoomPane::kBanner);
    // Texts are filled in by the update, so it is forced here before they are read.
    banner->UpdateAll();
    EXPECT_EQ(ChildText(banner, CSuperTournamentRoomInfo::kHomeName), u"홈팀");
    EXPECT_EQ(ChildText(banner, CSuperTournamentRoomInfo::kAwayName), u"<b>원정</b>") << "shown as named";
    // The super bracket: the local side in cell 70, the opponent in 71 at
    // the first stage; an empty cell's double click sends nothing, the own
    // one neither, the opponent's asks for his information.
    auto* match = room->GetChild<PSuperTournamentRoomMatch>(CTournamentRoomPane::kBracket);
    ASSERT_NE(match, nullptr);
    match->UpdateAll();
    // The cell is the combined match row: the World Cup row, then ours.
    auto* holder = dynamic_cast<CRoomMatchItem*>(match->GetChildByIndex(70));
    ASSERT_NE(holder, nullptr);
    // One cell holds a row for each kind of bracket. Item takes the cell's number, Row counts from
    // the first cell: Item(70) and Row(0) lie in the same holder, and Row(2) belongs to cell 72.
    EXPECT_EQ(holder->GetChildByIndex(CRoomMatchItem::kSuperTournamentRow), match->Item(70));
    EXPECT_EQ(holder->GetChildByIndex(CRoomMatchItem::kWorldCupPvpRow), match->Row(0));
    ASSERT_NE(match->Item(70), nullptr);
    EXPECT_EQ(match->Item(70)->Data().name, u"나");
    EXPECT_EQ(match->Item(71)->Data().name, u"슈퍼상대");
    EXPECT_FALSE(match->Item(72)->Occupied());
    EXPECT_TRUE(match->Item(72)->GetChildByIndex(CSuperTournamentRoomMatchItem::kEmpty)->IsVisible());
    auto name = CPaneID::Make({CSuperTournamentRoomMatchItem::kName});
    // Compared as a difference, so any 49 sent earlier does not matter. Cell 72 is empty and 70 is
    // the user himself; only 71 holds another user to ask about.
    const int before = Sent(49);
    match->Item(72)->OnChildDblClicked(name.get(), 0);
    match->Item(70)->OnChildDblClicked(name.get(), 0);
    EXPECT_EQ(Sent(49), before);
    match->Item(71)->OnChildDblClicked(name.get(), 0);
    EXPECT_EQ(Sent(49), before + 1);
}

TEST_F(SuperTournamentRoom, SpecialRoomSends299CountsFromItsRoomInformationAndPasses63)
{
    CEuro2012ClientMgr& mgr = *CEuro2012ClientMgr::GetInstance();
    // Has to be set before the room opens: the entry takes the event team over from the manager.
    mgr.m_Euro.m_nTeamId = 1335;
    mgr.m_Euro.m_nStage = 2;
    // Raised by hand so that the clearing on entry can be seen.
    mgr.m_bLeaveForfeit = 1;
    auto* room = Open<CSpecialEventTournamentRoomPane>(EMainScreen::SpecialEventRoom);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Sent(kSpecialRoomRequest), 1);
    EXPECT_EQ(room->EventTeamId(), 1335u);
    EXPECT_EQ(mgr.m_bLeaveForfeit, 0) << "the entry clears the result popup's suppression";
    EXPECT_FALSE(room->Countdown().Started()) << "the special room counts from its room information";
    FillRoom(room, true);
    EXPECT_TRUE(room->Countdown().Started());
    ASSERT_NE(room->EventHistory(kOpponent), nullptr) << "48's event history of the opponent";
    EXPECT_EQ(room->EventHistory(kOpponent)->GetCount(), 1);
    EXPECT_EQ(room->EventHistory(kMe), nullptr);
    CSendPacket m63(63);
    // The same body the super room consumes. Only the room's kind decides that it is passed on
    // here.
    m63.WriteU8(1);
    CInPacket in63 = Incoming(m63);
    EXPECT_EQ(room->OnPacket(63, in63), 0) << "passed on in the special room";
    // Stage 2: the opponent in cell 72 with his past opponent under him.
    auto* match = room->GetChild<PSpecialEventPVPRoomMatch>(CTournamentRoomPane::kBracket);
    ASSERT_NE(match, nullptr);
    match->UpdateAll();
    EXPECT_EQ(match->Row(0)->Entry().name, u"나");
    EXPECT_EQ(match->Row(2)->Entry().name, u"이벤트상대");
    EXPECT_EQ(match->Row(3)->Entry().name, u"<b>지난상대</b>") << "kept as named; the row escapes it";
    EXPECT_TRUE(match->GetChildByIndex(31)->IsVisible());
    // 90 s from the room information.
    for (int ms = 0; ms <= 91000; ms += 300) {
        room->OnTimer(kTournamentCountdownTimer, 0);
        g_now += 300;
    }
    EXPECT_EQ(Count(Chat(room), Said(90)), 1);
    EXPECT_EQ(Count(Chat(room), Said(80)), 1);
    EXPECT_EQ(Count(Chat(room), Said(1)), 1);
    // The forfeit question is the special room's own.
    room->OnAppEvent2049(0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), kSpecialRoomLeaveQuestion);
    // The special room notes the forfeit in the event manager, where the super room marks its
    // loser popup in the tournament histories.
    EXPECT_EQ(mgr.m_bLeaveForfeit, 1);
    // Back from team management: the entry waits for the next room
    // information before it counts again.
    room->OnInitialUpdate();
    EXPECT_FALSE(room->Countdown().Started());
    FillRoom(room, true);
    EXPECT_TRUE(room->Countdown().Started());
}

// In the special room (its room information sets the special event's
// mode) each side's team card shows the flag of its team's country from the
// special-event team table; in the super room the team's crest.
TEST_F(SuperTournamentRoom, TheSpecialRoomsTeamCardsShowTheirCountrysFlag)
{
    RegisterSpecialEventScreens();
    CEuro2012ClientMgr::GetInstance()->m_Euro.m_nTeamId = 1335;
    auto* room = Open<CSpecialEventTournamentRoomPane>(EMainScreen::SpecialEventRoom);
    ASSERT_NE(room, nullptr);
    FillRoom(room, true);
    ASSERT_TRUE(CGameContext::GetInstance()->IsSpecialEventGame());
    auto* right = room->GetChild<PWorldCupPVPRoomRight>(CTournamentRoomPane::kRight);
    ASSERT_NE(right, nullptr);
    right->UpdateAll();
    std::vector<std::u16string> flags;
    // A side without a team card adds nothing, so the list comes out short and the comparison
    // fails.
    for (int side = 0; side < 2; ++side)
        if (CPane* summary = right->FindPaneById(SStaticID {side, 1, 0}))
            flags.push_back(summary->GetChildByIndex(6)->GetLastImagePath());
    // Sorted because the test does not care which side stands for which team, only that both flags
    // appear.
    std::sort(flags.begin(), flags.end());
    // 1335 is country 18's team, 1353 country 37's.
    EXPECT_EQ(flags, (std::vector<std::u16string> {u"worldcup\\flags\\mid\\18.tga", u"worldcup\\flags\\mid\\37.tga"}));

    room->Close();
    auto* super = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(super, nullptr);
    FillRoom(super, false);
    // The room information of the super room has to take the event mode off again; the cards
    // choose between flag and crest by it.
    EXPECT_FALSE(CGameContext::GetInstance()->IsSpecialEventGame());
    right = super->GetChild<PWorldCupPVPRoomRight>(CTournamentRoomPane::kRight);
    ASSERT_NE(right, nullptr);
    right->UpdateAll();
    CPane* summary = right->FindPaneById(SStaticID {0, 1, 0});
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetChildByIndex(6)->GetLastImagePath(), ToU16String(GetTeamCrestImagePath(ob2test::kSuperLocalTeam, 0)))
        << "the team's crest";
}

TEST_F(SuperTournamentRoom, EachRoomsTeamManagementGoesBackToItsRoom)
{
    struct Case {
        EMainScreen room;
        bool special;
    } const cases[] = {{EMainScreen::SuperTournamentRoom, false}, {EMainScreen::SpecialEventRoom, true}};
    for (Case const& c : cases) {
        // Held through the common base, as the move to team management is virtual and each kind
        // leads to a screen of its own.
        auto* room = dynamic_cast<CTournamentRoomPane*>(SwitchToMainScreen(c.room));
        ASSERT_NE(room, nullptr);
        FillRoom(room, c.special);
        // The bridge is shared by both cases, so the count is compared with its value just before
        // the move. At least one reset is asked for, not an exact number.
        const int resets = bridge.resets;
        room->MoveToTeamManagement();
        EXPECT_GT(bridge.resets, resets) << "a fresh bridge for the match";
        // The main screen is another pane now. It is fetched anew, and the room pointer is not
        // used again in this round.
        CPane* tm = GetMainScreen();
        ASSERT_NE(tm, nullptr);
        // The two screens are separate instances of one template without a common name to compare,
        // so the cast to the exact type tells which room they belong to.
        if (c.special)
            EXPECT_NE(dynamic_cast<TTeamMgmtPaneTemp<CSpecialEventTournamentRoomPane>*>(tm), nullptr);
        else
            EXPECT_NE(dynamic_cast<TTeamMgmtPaneTemp<CSuperTournamentRoomPane>*>(tm), nullptr);
        tm->OnAppEvent2049(0);
        EXPECT_TRUE(IsMainScreenOf(c.room, GetMainScreen())) << "back to the room";
    }
    EXPECT_EQ(CEuro2012ClientMgr::GetInstance()->m_nState, CEuro2012ClientMgr::STATE_ROOM);
    // TearDown does not restore this state, so the test does it itself.
    CEuro2012ClientMgr::GetInstance()->m_nState = CEuro2012ClientMgr::STATE_IDLE;
}

TEST_F(SuperTournamentRoom, BadRoomMessagesChangeNothing)
{
    auto* room = Open<CSuperTournamentRoomPane>(EMainScreen::SuperTournamentRoom);
    ASSERT_NE(room, nullptr);
    FillRoom(room, false);
    CGameContext& ctx = *CGameContext::GetInstance();
    const int users = ctx.CountPlayers();
    // 48 of another sub-code; 52 for a serial not in the room.
    EXPECT_EQ(Feed(room, ob2test::OutMessage::Make(48, ob2test::Bytes {3, 0x11, 0x22, 0, 0})), 1);
    ob2test::RoomUser stranger = Opponent(u"남");
    // The update says ready for a serial nobody in the room has. It must neither create that user
    // nor alter the number of players.
    stranger.usn = 4242;
    EXPECT_EQ(Feed(room, ob2test::MakeUserState(stranger, true)), 1);
    EXPECT_EQ(ctx.FindUser(4242), nullptr);
    EXPECT_EQ(ctx.CountPlayers(), users);
    // Short bodies of 48, 49 and 52 are dropped whole.
    for (ob2test::OutMessage full : {ob2test::MakeRoomUserAdd([] {
                                         // Each full message would leave a visible trace if part
                                         // of it were applied: a user 3003, room number 999, or
                                         // the opponent marked ready. The checks after the loop
                                         // look for exactly these.
                                         ob2test::RoomUser u = Opponent(u"셋");
                                         u.usn = 3003;
                                         return u;
                                     }()),
                                     ob2test::MakeRoomInfo(999, u"x", kOpponent),
                                     ob2test::MakeUserState(Opponent(u"슈퍼상대"), true)}) {
        // The payload includes the two-byte id, so a cut at 3 leaves one byte of body. The others
        // stop halfway and one byte before the end, where nearly every field has already been
        // readable.
        for (std::size_t cut : {std::size_t(3), full.payload.size() / 2, full.payload.size() - 1}) {
            ob2test::OutMessage part = full;
            part.payload.resize(cut);
            // A short message still counts as consumed; it is dropped here and not offered to
            // other panes.
            EXPECT_EQ(Feed(room, part), 1);
        }
    }
    EXPECT_EQ(ctx.FindUser(3003), nullptr);
    EXPECT_EQ(ctx.roomNumber, ob2test::kSuperRoomNumber);
    ASSERT_NE(ctx.FindUser(kOpponent), nullptr);
    EXPECT_EQ(ctx.FindUser(kOpponent)->ready, 0);
}

TEST_F(SuperTournamentRoom, TheAcceptedOffersLeadIntoEachRoom)
{
    // The super tournament's found match accepted (OK, 6): the super room
    // opens and asks for the room (175).
    loop.Then([&] {
        auto* popup = pm->GetRoot()->GetNthDescendant<CSuperTournamentMatchingPopup>(0, true);
        ASSERT_NE(popup, nullptr);
        TournamentClick(popup, 6);
    });
    // The call returns the id of the button that closed the popup, so 6 confirms that it was the
    // accepting one.
    EXPECT_EQ(OpenSuperTournamentMatchingPopup(CSuperTournamentMatchingPopup::kFound), 6);
    EXPECT_TRUE(IsMainScreenOf(EMainScreen::SuperTournamentRoom, GetMainScreen()));
    EXPECT_EQ(Sent(kSuperRoomRequest), 1);
    // The special event's offer accepted (the right-hand button): the
    // manager enters its room, which asks for it (299).
    RegisterSpecialEventScreens();
    CEuro2012ClientMgr& mgr = *CEuro2012ClientMgr::GetInstance();
    // The event room takes its team from the manager, so one has to be set before the offer is
    // accepted.
    mgr.m_Euro.m_nTeamId = 1335;
    mgr.m_bOfferReplaced = false;
    loop.Then([&] {
        auto* popup = pm->GetRoot()->GetNthDescendant<CSpecialEventMatchingPopup>(0, true);
        ASSERT_NE(popup, nullptr);
        TournamentClick(popup, CEuro2012ClientMgr::kPopupRight);
    });
    mgr.ShowMatchingPopup(CEuro2012ClientMgr::POPUP_FOUND, ob2test::kEventOpponentTeam);
    EXPECT_TRUE(IsMainScreenOf(EMainScreen::SpecialEventRoom, GetMainScreen()));
    EXPECT_EQ(Sent(kSpecialRoomRequest), 1);
    EXPECT_EQ(mgr.m_nState, CEuro2012ClientMgr::STATE_ROOM);
    // The state and the event's interface hooks live outside the fixture and are not restored by
    // TearDown.
    mgr.m_nState = CEuro2012ClientMgr::STATE_IDLE;
    SetSpecialEventUi(nullptr);
}
