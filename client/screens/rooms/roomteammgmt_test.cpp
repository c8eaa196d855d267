// The room's team management screen: the countdown on a fake clock, the
// bridge start gate, the readers of 66 and 160, the start wait, the list
// text, and the screen on its sample layout fed by the test server's
// writers (ready order, 66 both sides answered by 66 {1}; the swap,
// recovery, stored tactic set and item use answered by the server).
#include "client/screens/chat/roomchat.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/comboctrl.h"
#include "client/screens/team/playerlistpopup.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/gwcsystem.h"
#include "client/data/managers/session.h"
#include "engine/interface/parmatch.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/options.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/names.h"
#include "client/data/static/offlineresults_test_support.h"
#include "client/data/rules/decksystem.h"
#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/parts/playerinfodetail.h"
#include "client/data/managers/leaguecontext.h"
#include "client/screens/squad/playerhistory.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/tm_test_support.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/rooms/matchentry_test_support.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/itempools.h"
#include "client/data/static/statblock.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/btnctrl.h"
#include "client/core/app/nation.h"
#include "client/ui/controls/controls_test_support.h"
#include "client/data/managers/leaguesource_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/data/managers/dataservices.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/core/careerbodies.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/data/managers/leaguesource.h"
#include "tools/testserver/team/teammgmtroad.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using ob2test::OutMessage;

// A payload starts with the two-byte message id. The screen's OnPacket gets that id as a separate
// argument, so the id is read off here and the packet is left at the first byte of the body.
// Without the skip each field would be read two bytes too early.
CInPacket TmIncoming(OutMessage const& m)
{
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
    in.ReadU16();
    return in;
}

// The notices are the six tens from 60 to 10 followed by 9 down to 0, sixteen in all. The ticks
// run ten to the second, so a notice that is not held back after its first use would show up in
// the list more than once.
TEST(teammgmt_Countdown, AnnouncesTensThenEverySecondOnceAndEndsAtZero)
{
    CTeamMgmtCountdown c;
    const std::uint32_t start = 500000;
    c.Start(start);
    std::vector<int> notices;
    bool ended = false;
    // The loop runs one second past the expected end. A countdown that ends late is caught by the
    // check on t, and one that does not end within that time leaves `ended` false and stops the
    // test at the ASSERT.
    for (std::uint32_t t = start; t <= start + 61000 && !ended; t += 100) {
        const auto tick = c.Tick(t);
        // A negative notice means that this tick has no line to announce. Most of the ticks at 100
        // ms are of that kind, so the sign must be tested before the value is stored.
        if (tick.notice >= 0)
            notices.push_back(tick.notice);
        if (tick.end) {
            ended = true;
            // The line for 0 comes in the tick that ends it, at 60 s.
            EXPECT_EQ(t, start + 60000);
            // This works because the notice of a tick is stored before its end flag is looked at:
            // the tick at 560000 first pushes 0 and then reports the end, so back() is already
            // that 0.
            EXPECT_EQ(notices.back(), 0);
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(c.Over());
    EXPECT_FALSE(c.Running());
    const std::vector<int> want {60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(notices, want);
}

// The times are unsigned, so 99000 - 100000 wraps to 4294966296 rather than giving -1000. A clock
// that steps back must therefore count as a countdown that has run out, with the notice 0, and
// must not leave it running with a strange number of seconds.
TEST(teammgmt_Countdown, AClockThatStepsBackEndsItAtOnce)
{
    CTeamMgmtCountdown c;
    c.Start(100000);
    EXPECT_FALSE(c.Tick(100050).end);
    const auto t = c.Tick(99000);
    EXPECT_TRUE(t.end);
    EXPECT_EQ(t.notice, 0);
}

// The gap must be greater than 3000 ms, not equal to it: with a first start at 50000, a second one
// at 53000 is refused and one at 53001 is taken. A new gate is made for each case because an
// accepted start changes the stored time.
TEST(roomstart_Bridge, StartsAtMostOncePer3000Ms)
{
    struct Case {
        std::uint32_t gap;
        bool second;
    };
    for (Case c : {Case {3000, false}, Case {3001, true}, Case {1, false}}) {
        CTeamMgmtBridgeGate g;
        ASSERT_TRUE(g.TryStart(50000));
        EXPECT_EQ(g.TryStart(50000 + c.gap), c.second) << c.gap;
    }
    // A clock that went back resets the stored time.
    CTeamMgmtBridgeGate g;
    ASSERT_TRUE(g.TryStart(90000));
    EXPECT_TRUE(g.TryStart(4000));
    // The accepted start becomes the new reference. After going from 90000 back to 4000 the next
    // gap is counted from 4000, so a clock that was reset does not block the bridge until it
    // reaches the old time again.
    EXPECT_EQ(g.last, 4000u);
}

// The arguments are the own side, the opponent's side and whether a computer leads the other side.
// The rule is own && (opponent || computer): the first case fails although both others are true,
// since nothing makes up for a missing own side.
TEST(roomstart_Sides, AnswerWhenOwnSideAndOpponentOrComputerLead)
{
    EXPECT_FALSE(SidesReady(false, true, true));
    EXPECT_FALSE(SidesReady(true, false, false));
    EXPECT_TRUE(SidesReady(true, true, false));
    EXPECT_TRUE(SidesReady(true, false, true));
}

// The first half checks that the reader takes the body to its last byte, which is what a remaining
// count of 0 proves. A reader that stopped early would still return the right usn and team id, so
// those two checks alone would not show it.
TEST(roomstart_Sides, ReadsTheWholeBodyAndThrowsOnAShortOne)
{
    std::vector<ob2test::DeckPlayer> players(2);
    players[0].id = 1043;
    players[0].positions[0] = 0;
    players[1].id = 1044;
    players[1].positions[0] = 32;
    const OutMessage m = ob2test::MakeSideTeamData(2002, 21, players);
    CInPacket in = TmIncoming(m);
    const SSideTeamData d = ReadSideTeamData(in);
    EXPECT_EQ(d.usn, 2002);
    EXPECT_EQ(d.team.profile.GetTeamId(), 21);
    ASSERT_EQ(d.team.players.GetCount(), 2);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // The first cut keeps four bytes, which are the id and two bytes of body, so the read fails
    // near the start. The second cut falls halfway through the message. Both must throw instead of
    // returning a record filled in part.
    for (std::size_t cut : {std::size_t(4), m.payload.size() / 2}) {
        CInPacket shortIn = CInPacket::FromPayload(m.payload.data(), cut);
        shortIn.ReadU16();
        EXPECT_THROW(ReadSideTeamData(shortIn), ZException) << cut;
    }
}

// Builds the body of message 160. The count `n` and the number of bytes really written are
// separate arguments, so a test can announce more data than it sends. The count and the data are
// present only when the byte `e` is 0; for another value the body ends right after it.
OutMessage MatchStart(std::uint8_t e, std::uint32_t n, std::size_t bytes)
{
    ob2test::Writer w;
    w.U32(7).U32(8).U8(1).U8(2).U8(e);
    if (e == 0) {
        w.U32(n);
        std::vector<std::uint8_t> data(bytes, 0x5A);
        if (!data.empty())
            w.Raw(data.data(), data.size());
    }
    return OutMessage::Make(160, w.bytes());
}

// Four bodies cover the limit and the error: 6144 bytes are read, 6145 are not, a non-zero byte
// brings no data at all, and a count of 100 over 10 bytes throws. The length check against the
// limit and the check against the body are thus two different outcomes.
TEST(roomstart_MatchStart, PeerDataUpTo6144BytesIsRead)
{
    {
        CInPacket in = TmIncoming(MatchStart(0, 6144, 6144));
        const SMatchStartData d = ReadMatchStart(in);
        EXPECT_EQ(d.startValue, 7u);
        EXPECT_EQ(d.startBytes[0], 1);
        EXPECT_EQ(d.startBytes[1], 2);
        EXPECT_TRUE(d.peerDataRead);
        EXPECT_EQ(d.peerData.size(), 6144u);
    }
    {
        // Above the limit the data is left unread.
        CInPacket in = TmIncoming(MatchStart(0, 6145, 6145));
        const SMatchStartData d = ReadMatchStart(in);
        EXPECT_FALSE(d.peerDataRead);
        // All 6145 bytes are still in the packet, so the count itself was read and the data after
        // it was not touched. The message is not an error in this case; it is only flagged through
        // peerDataRead.
        EXPECT_EQ(in.GetRemaining(), 6145u);
    }
    {
        CInPacket in = TmIncoming(MatchStart(1, 0, 0));
        EXPECT_FALSE(ReadMatchStart(in).peerDataRead);
    }
    {
        // A count the body does not hold.
        CInPacket in = TmIncoming(MatchStart(0, 100, 10));
        EXPECT_THROW(ReadMatchStart(in), ZException);
    }
}

// A bridge that reports `state` from the given pass on (1 before it), and a
// popup whose countdown drops a second every 50 passes of 20 ms.
struct CFakeStartWait : IStartWaitHost {
    // This is the one place where the pass counter moves, and QuitRequested reads the same
    // counter. With `from` at 3 the first two polls give 1 and the third gives `state`.
    int PollBridge() override { return ++passes >= from ? state : 1; }
    void PumpFrame() override { ++pumps; }
    void Sleep(int ms) override { sleptMs += ms; }
    // The time left comes from the slept time alone, so no real time passes in these tests. The
    // division drops the part below a second: at 999 ms slept there are still 90 seconds, at 1000
    // ms there are 89, and at 90000 ms the popup reaches 0.
    int PopupSecondsLeft() override { return std::max(0, 90 - sleptMs / 1000); }
    bool ScreenOpen() override { return open; }
    bool Connected() override { return true; }
    bool QuitRequested() override { return passes >= quitAfter; }
    // The value 1 << 30 stands for a pass that is not reached: it is used for `quitAfter` by
    // default and for `from` in the cases where the bridge stays at 1. The popup runs out after 90
    // s, long before that many passes.
    int state = 2, from = 3, passes = 0, pumps = 0, sleptMs = 0, quitAfter = 1 << 30;
    bool open = true;
};

// Each case changes one field of the fake host so that one way out of the wait is reached alone.
// The test pins the end that is returned and also how many passes it took, since leaving one pass
// late would keep a closed screen or a quit request waiting.
TEST(roomstart_Wait, EndsOnTheBridgeStatePopupCountdownOrQuit)
{
    CFakeStartWait ready;
    EXPECT_EQ(RunStartWait(ready), EStartWaitEnd::RunMatch);
    EXPECT_EQ(ready.passes, 3);
    // The pass that first sees state 2 also pumps a frame and sleeps before the wait returns,
    // which gives three pumps and three slices for three polls. The pump keeps the interface alive
    // while the wait holds the thread.
    EXPECT_EQ(ready.pumps, 3);
    EXPECT_EQ(ready.sleptMs, 3 * kStartWaitSliceMs);

    CFakeStartWait failed;
    failed.state = 4;
    // The bridge states 2 and 4 both end the wait, on the same third pass, but with different
    // results: 2 leads to the match and 4 reports that the peer failed.
    EXPECT_EQ(RunStartWait(failed), EStartWaitEnd::PeerFailed);

    // Stuck at 1: the popup's 90 s end the wait.
    CFakeStartWait stuck;
    stuck.from = 1 << 30;
    EXPECT_EQ(RunStartWait(stuck), EStartWaitEnd::TimedOut);
    EXPECT_EQ(stuck.sleptMs, 90000);

    CFakeStartWait quit;
    quit.from = 1 << 30;
    quit.quitAfter = 5;
    EXPECT_EQ(RunStartWait(quit), EStartWaitEnd::Left);
    EXPECT_EQ(quit.passes, 5);

    CFakeStartWait closed;
    closed.open = false;
    EXPECT_EQ(RunStartWait(closed), EStartWaitEnd::Left);
    // No poll at all took place, so the wait looks at the screen before it asks the bridge.
    // Reordering the two would poll the bridge for a screen that is already closed.
    EXPECT_EQ(closed.passes, 0);
}

// The clock is a global and keeps its value from one test to the next. SetUp adds 10000 to it, so
// a time stored by an earlier test lies further back than the 3000 ms that the bridge gate asks
// for.
std::uint32_t g_tmFakeNow = 1000000;
std::uint32_t TmFakeClock() { return g_tmFakeNow; }

// The fixture seats two leaders: user 1001, the local one, in slot 0, and user 2002 in slot 5 on
// the other side. Tests change sides by slot: slot 1 makes the local user a guest of his own
// group, and a user with the number -1 in slot 5 stands for a computer.
class teammgmt_RoomPane : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        // The clock is installed before the screen is made, so nothing the screen does while it is
        // created or shown can store a time from the real clock. A mix of real and fake times
        // would make the gaps meaningless.
        CRoomTeamMgmtPane::SetClock(&TmFakeClock);
        g_tmFakeNow += 10000;
        CGameContext& ctx = *CGameContext::GetInstance();
        // The game context is a singleton shared by the tests, so the users are removed first. The
        // screen looks up both leaders while it opens, which is why they are added before it is
        // created.
        ctx.RemoveAllUsers();
        ctx.SetLocalUsn(1001);
        USERINFO& me = ctx.AddUser(1001);
        me.slot = 0;
        me.csn = 5001;
        me.name = ZXString<char16_t>(u"박감독");
        USERINFO& host = ctx.AddUser(2002);
        host.slot = 5;
        host.csn = 5002;
        host.name = ZXString<char16_t>(u"이<b>감독");
        screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
        ASSERT_TRUE(screen->Create(0));
        // Showing the screen and running its initial update are separate steps, and both are part
        // of opening it. The messages sent on the way are already in the record of the connection
        // when a test body starts, so tests either compare with an earlier count or clear the
        // record.
        screen->Show(1, 0);
        screen->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The screen goes first, while the clock, the users and the options it reads still exist.
        // Taking those away before it would let the closing screen look at things that are gone.
        screen = nullptr;
        SetMessageBoxResponder(nullptr);
        // A null clock takes the fake one out again, so a test of another fixture that uses the
        // same pane does not run on a time that stands still.
        CRoomTeamMgmtPane::SetClock(nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        delete CDynOptions::Instance();
        LobbySuite::TearDown();
    }
    void Feed(OutMessage const& m)
    {
        CInPacket in = TmIncoming(m);
        // The id is little-endian: 66 arrives as the bytes 0x42 and 0x00, and 0x42 | 0x00 << 8
        // gives 66 again. The shift binds tighter than the or, so no brackets are needed.
        screen->OnPacket(m.payload[0] | m.payload[1] << 8, in);
    }
    // Every box is answered OK until the test ends.
    void AcceptBoxes()
    {
        // The responder stays in place after this call returns, because it holds no reference to
        // anything local. TearDown sets it back to null, so a test that calls this has nothing to
        // undo.
        SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return IDOK; });
    }
    std::vector<WORD> SentIds() const
    {
        std::vector<WORD> ids;
        for (auto const& s : connection.sent)
            ids.push_back(s.id);
        return ids;
    }
    ZRef<CRoomTeamMgmtPane> screen;
};

// The order matters as much as the set of messages: the takers go out first, then the local
// network data, and the ready message last, so the ready mark arrives after the data it stands
// for.
TEST_F(teammgmt_RoomPane, ShownSends108And297ThenReadySendsTakers77And58InOrder)
{
    EXPECT_EQ(Sent(kTeamMgmtLeadMessage), 1);
    EXPECT_EQ(Sent(kTeamMgmtShownMessage), 1);
    // Opening the screen in SetUp has already sent messages. Their number is noted so that they
    // can be cut off the front of the list below, and the comparison then covers the ready step
    // alone.
    const std::size_t before = connection.sent.size();
    screen->OnAppEvent2050(0);
    EXPECT_TRUE(screen->IsReady());
    std::vector<WORD> ids = SentIds();
    // The count is cast to a signed type because iterators are moved by a signed distance. Adding
    // the unsigned count directly would give a sign conversion warning under strict settings.
    ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(before));
    const std::vector<WORD> want {kTeamEditMessage, kLocalNetworkMessage, kRoomReadyMessage};
    EXPECT_EQ(ids, want);
    const std::vector<std::uint8_t> takers = LastBody(kTeamEditMessage);
    ASSERT_GE(takers.size(), 3u);
    EXPECT_EQ(takers[1], 0); // apply: a room screen
    EXPECT_EQ(takers[2], kKickTakersSubCode);
    // The first byte of the ready message carries the new state, so 1 here means that the user
    // became ready. The same message with another value has to be told apart from this one by a
    // reader of the record.
    EXPECT_EQ(LastBody(kRoomReadyMessage).at(0), 1);
}

// The data of one side alone does not trigger the answer. It goes out when the second side
// arrives, and the count is checked before and after so that an answer sent too early or sent
// twice fails.
TEST_F(teammgmt_RoomPane, SideTeamDataOfBothSidesIsAnsweredOnce)
{
    std::vector<ob2test::DeckPlayer> players(1);
    players[0].id = 1043;
    players[0].positions[0] = 0;
    Feed(ob2test::MakeSideTeamData(1001, 11, players));
    EXPECT_TRUE(screen->OwnSideDone());
    EXPECT_EQ(Sent(kSideTeamMessage), 0);
    // A user not in the room changes nothing.
    Feed(ob2test::MakeSideTeamData(3003, 12, players));
    // User 3003 was not added to the room, so his data belongs to neither side. It must not be
    // taken as the opponent's just because it is not the local user's.
    EXPECT_FALSE(screen->OpponentSideDone());
    Feed(ob2test::MakeSideTeamData(2002, 21, players));
    EXPECT_TRUE(screen->OpponentSideDone());
    EXPECT_EQ(Sent(kSideTeamMessage), 1);
    EXPECT_EQ(LastBody(kSideTeamMessage), std::vector<std::uint8_t> {1});
    ASSERT_NE(screen->SideTeam(1), nullptr);
    // Index 0 is the own side and index 1 the opponent's. The team id 21 came with user 2002, so
    // the record was filed by the sender's group and not by the order of arrival.
    EXPECT_EQ(screen->SideTeam(1)->profile.GetTeamId(), 21);
}

// A computer does not send team data, so waiting for a second message would block the room. The
// user number -1 in slot 5 marks such a leader, and the own side is then enough, as in
// SidesReady(true, false, true).
TEST_F(teammgmt_RoomPane, AComputerLeadAnswersOnTheOwnSideAlone)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.RemoveUser(2002);
    USERINFO& cpu = ctx.AddUser(-1);
    cpu.slot = 5;
    // The player list is empty here. A side without players still counts as received, because it
    // is the arrival of the message that completes the side.
    Feed(ob2test::MakeSideTeamData(1001, 11, {}));
    EXPECT_EQ(Sent(kSideTeamMessage), 1);
}

// The computer-side mode without a room number marks a match against the
// computer: no countdown in a multi-play room, and the match's end hands
// the room its computer side again; a numbered room's end clears it.
TEST_F(teammgmt_RoomPane, TheComputerSideModeOutsideANumberedRoomHoldsTheCountdownAndComesBackAfterTheMatch)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    struct SCase {
        std::uint32_t room;
        std::int32_t mode;
        bool countdown;
        std::int32_t after;
    };
    // The four fields are the room number, the mode before, whether the countdown runs, and the
    // mode after the match. Room 0 with mode 2 has no countdown and ends with mode 1; room 4711
    // with the same mode 2 counts down and ends with 0.
    for (SCase c : {SCase {0, 2, false, 1}, SCase {0, 0, true, 0}, SCase {4711, 2, true, 0}}) {
        ctx.roomNumber = c.room;
        ctx.computerSideMode = c.mode;
        // The initial update is run again before BeginRoom so that the screen starts each round
        // anew. What the previous round left, such as a running countdown, must not decide the
        // outcome of the next one.
        screen->OnInitialUpdate();
        screen->BeginRoom(true);
        EXPECT_EQ(screen->Countdown().Running(), c.countdown) << c.room << "/" << c.mode;
        // The message that ends the match needs no body here, so an empty packet is built and
        // turned into an incoming one. Its id alone makes the screen work out the new
        // computer-side mode.
        CSendPacket over(kRoomLeaveMessage);
        CInPacket in = Incoming(over);
        screen->OnPacket(kRoomLeaveMessage, in);
        EXPECT_EQ(ctx.computerSideMode, c.after) << c.room << "/" << c.mode;
    }
    // TearDown removes the users but does not touch these two values, and the context outlives the
    // test. Left as they are, they would change the countdown of tests that run later.
    ctx.roomNumber = 0;
    ctx.computerSideMode = 0;
}

// The answer names user 2002, so it must end up on side 1 and in the first tactic set. An empty
// record is stored for that side beforehand, which gives the takers a place to land without any
// players being needed.
TEST_F(teammgmt_RoomPane, KickTakersReplyLandsInTheSidesSetZero)
{
    screen->SetSideTeam(1, SUserTeamRecord {});
    ob2test::KickTakers t;
    t.captain = 1043;
    t.penalty = 1045;
    t.markers = {{1043, 77}};
    Feed(ob2test::MakeKickTakersReply(2002, t));
    ASSERT_NE(screen->SideTeam(1), nullptr);
    EXPECT_EQ(screen->SideTeam(1)->tacticSets[0].roles[0], 1043u);
    // The block keeps the penalty taker second (the wire sends him last).
    EXPECT_EQ(screen->SideTeam(1)->tacticSets[0].roles[1], 1045u);
}

// Makes the smallest squad the tests need: 1043 with code 0 in goal, 1044 with code 12 on the
// field and 1045 with code 32 on the bench. Tests rely on this split, for example when the
// starting list must hold two of them and the bench one.
SUserTeamRecord TmOwnSide()
{
    SUserTeamRecord t;
    struct Row {
        std::uint32_t id;
        std::uint16_t code, preferred;
    } rows[] = {{1043, 0, 0}, {1044, 12, 5}, {1045, 32, 5}};
    for (Row const& r : rows) {
        OBMMPlayer p;
        p.playerId = r.id;
        p.baseStats.preferredPosition = r.preferred;
        // There is one position code for each of the four tactic sets, and they start out equal. A
        // test that wants to see which set was changed compares a second index after the change.
        for (int i = 0; i < 4; ++i)
            p.positions[i] = r.code;
        t.players.AddTail(p);
    }
    return t;
}

// The room chat shows in multi-play, special and co-op rooms and in other
// rooms of player set-up 1; the own header names the own team.
TEST_F(teammgmt_RoomPane, TheRoomChatShowsByTheRoomsKindAndTheOwnHeaderNamesTheTeam)
{
    struct SCase {
        bool multiPlay, special;
        int setup;
        bool shown;
    };
    // The pane is looked up once and used through all the cases, so the chat must be hidden and
    // shown again rather than removed and rebuilt when the kind of room changes.
    CPane* chat = screen->GetChildByIndex(kTmChat);
    ASSERT_NE(chat, nullptr);
    // In the first two cases the player set-up is 0, which alone would hide the chat, so it shows
    // because of the multi-play or special flag. In the last three both flags are off and only the
    // set-up value 1 shows it.
    for (SCase c : {SCase {true, false, 0, true}, SCase {false, true, 0, true}, SCase {false, false, 1, true},
                    SCase {false, false, 0, false}, SCase {false, false, 2, false}}) {
        screen->BeginRoom(c.multiPlay, c.special, c.setup);
        EXPECT_EQ(chat->IsVisible() != 0, c.shown) << c.multiPlay << c.special << c.setup;
    }
    // Game type 6 is a co-op match. The room is begun with the same arguments that hid the chat a
    // moment ago, so the game type is the one thing that can have brought it back.
    CGameContext::GetInstance()->gameType = 6;
    screen->BeginRoom(false, false, 0);
    EXPECT_TRUE(chat->IsVisible()) << "a co-op match";
    CGameContext::GetInstance()->gameType = 9;

    SUserTeamRecord side = TmOwnSide();
    // A negative team id marks a team the user made himself. Its name is then taken from the
    // profile instead of from the team data, which is why the name bytes are written in the next
    // step.
    side.profile.SetU32(SUserBaseInfo::kTeamIdAt, static_cast<std::uint32_t>(-5));
    // The name is stored in 16-bit units, low byte first, so the characters go to every second
    // byte and the bytes between them stay as they were. The `<` in the middle would be lost if
    // the header treated the name as markup.
    for (std::size_t i = 0; i < 3; ++i)
        side.profile.block[SUserBaseInfo::kOwnTeamNameAt + 2 * i] = static_cast<std::uint8_t>("F<C"[i]);
    screen->SetSideTeam(0, side);
    EXPECT_EQ(ChildText(screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting), kTmOwnName), u"F<C") << "shown as written";
}

// Declared ahead because the lock test needs it, while its body stands further down with the other
// list helpers.
CRawBtnCtrl* TmLineButton(_PMyPlayerList& list, int item);

// The own lists take no picks from a guest or once the user is ready; the
// leaders' ready marks follow their records.
TEST_F(teammgmt_RoomPane, TheOwnListsLockForAGuestOrOnceReadyAndTheMarksFollowTheLeaders)
{
    screen->SetSideTeam(0, TmOwnSide());
    _PMyPlayerList* starting = screen->OwnStartingList();
    _PMyPlayerList* bench = screen->OwnBenchList();
    ASSERT_TRUE(starting && bench);
    // Both bits of 0x24 have to be set. Testing the masked value against 0 instead would accept a
    // list that has just one of the two.
    auto locked = [](_PMyPlayerList* l) { return (l->SelFlags() & 0x24u) == 0x24u; };
    EXPECT_FALSE(locked(starting));
    EXPECT_FALSE(locked(bench));
    CPane* ownMark = screen->GetChildByIndex(kTmOwnReadyMark);
    CPane* opponentMark = screen->GetChildByIndex(kTmOpponentReadyMark);
    ASSERT_TRUE(ownMark && opponentMark);
    EXPECT_FALSE(ownMark->IsVisible());
    screen->ToggleReady(true);
    EXPECT_TRUE(locked(starting));
    EXPECT_TRUE(locked(bench));
    EXPECT_TRUE(ownMark->IsVisible());
    EXPECT_FALSE(opponentMark->IsVisible());
    // A locked list's line button selects nothing.
    CRawBtnCtrl* pick = TmLineButton(*starting, 1);
    ASSERT_NE(pick, nullptr);
    pick->SetCheck(1, 1);
    // The button itself can be checked from code even while the list is locked. What must hold is
    // that the check does not travel on: the screen still has no selected player.
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
    CGameContext::GetInstance()->FindUser(2002)->ready = 1;
    // The opponent's ready flag is written straight into his user record, which tells the screen
    // nothing. The marks are brought up to date by this call.
    screen->UpdateListLocks();
    EXPECT_TRUE(opponentMark->IsVisible());
    // A guest of the group: locked from the start.
    CGameContext::GetInstance()->FindMyUser()->slot = 1;
    // The ready flag is cleared so that being a guest is the one reason left for the lock. With
    // the flag still at 1 the check below would pass for the wrong reason.
    CGameContext::GetInstance()->FindMyUser()->ready = 0;
    screen->OnInitialUpdate();
    EXPECT_TRUE(locked(starting));
}

// Opening focuses the first player of team record 0's order: the own
// header names him.
TEST_F(teammgmt_RoomPane, OpeningFocusesTheFirstPlayerOfTeamRecordZerosOrder)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SUserTeamRecord side = TmOwnSide();
    for (OBMMPlayer& p : side.players)
        if (p.playerId == 1044)
            p.displayName = ZXStringW(u"둘째");
    screen->SetSideTeam(0, side);
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    for (std::int32_t id : {1044, 1043, 1045})
        team->Order.Add(id);
    // The order is read while the screen opens, so the team has to be in place before the initial
    // update is run again below.
    ctx.ownTeam = team;
    screen->OnInitialUpdate();
    EXPECT_EQ(screen->FocusPlayer(), 1044u);
    EXPECT_EQ(ChildText(screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting), kTmOwnFocusName), u"둘째");
    ctx.ownTeam = nullptr;
}


// The focus (a player under the mouse): his own side's formation on the
// formation page with his marker lit, the pick's marker while one is
// picked, and the header naming the pick before the focus.
TEST_F(teammgmt_RoomPane, TheFocusMarksHisPlaceOnTheFormationPageUnlessAPlayerIsPicked)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SUserTeamRecord side = TmOwnSide();
    for (OBMMPlayer& p : side.players)
        p.displayName = ZXStringW(p.playerId == 1043 ? u"첫째" : u"다른");
    screen->SetSideTeam(0, side);
    ZRef<INSTANTTEAM> team = TmTestTeam({{1043, 0, 0}, {1044, 12}, {1045, 32}});
    for (std::int32_t id : {1043, 1044, 1045})
        team->Order.Add(id);
    team->TacticSets[0].formationId = 1;
    ctx.ownTeam = team;
    screen->RefreshOwnSide();
    // The formation page, or the tactic-set page where the local user's
    // record is a user team.
    PPositionList* pitch = nullptr;
    // Two pages can show the pitch, and which of them does depends on the kind of team the local
    // user's record describes. The test follows the page that is shown, so the checks on the
    // marker hold for either.
    if (screen->TacticPageShown()) {
        auto* page = screen->GetChild<PManageFormation>(kTmTacticPage);
        pitch = page && page->Slots() ? page->Slots()->Pitch() : nullptr;
    } else {
        auto* page = screen->GetChild<PManageTeamMgmt>(kTmFormationPage);
        pitch = page && page->Formation() ? page->Formation()->Pitch() : nullptr;
    }
    ASSERT_NE(pitch, nullptr);
    CPane* lit = pitch->GetChildByIndex(kPositionHighlight);
    ASSERT_NE(lit, nullptr);
    _PMyPlayerList* starting = screen->OwnStartingList();
    ASSERT_NE(starting, nullptr);
    const int item = starting->ItemOfPlayer(1044);
    ASSERT_GE(item, 0);
    // A pane id is the path of child indexes from the screen down: own side, starting pane, list,
    // item, name. Passing it to the mouse handler has the same effect as moving the mouse there,
    // without any coordinates.
    ZRef<CPaneID> over = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, item, kTmItemName});
    // The marker is hidden by hand first. Opening the screen may already have lit it for the
    // focused player, and the check after the hover would then prove nothing.
    lit->Show(0, 0);
    screen->OnChildMouseEnter(over.get(), 0);
    EXPECT_EQ(screen->FocusPlayer(), 1044u);
    EXPECT_EQ(screen->FocusOwner(), 0u);
    EXPECT_TRUE(lit->IsVisible()) << "his marker lit";
    EXPECT_EQ(ChildText(screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting), kTmOwnFocusName), u"다른");
    // With a pick the header names the pick.
    screen->SelectPlayer(1043);
    const int first = starting->ItemOfPlayer(1043);
    ZRef<CPaneID> back = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, first, kTmItemName});
    // The mouse goes to the picked player first and then back to 1044. The second enter is thus a
    // real change of the hovered player, and the header must still stay with the pick.
    screen->OnChildMouseEnter(back.get(), 0);
    screen->OnChildMouseEnter(over.get(), 0);
    EXPECT_EQ(ChildText(screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting), kTmOwnFocusName), u"첫째");
    ctx.ownTeam = nullptr;
}

// Needs the own side to be set, since the record is used without a null check. The pointer leads
// into the screen's own record, so the tests call this again after an answer instead of keeping
// the result.
OBMMPlayer const* TmSidePlayer(CRoomTeamMgmtPane const& s, std::uint32_t id)
{
    for (OBMMPlayer const& p : s.SideTeam(0)->players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

// The five takers are stored in one order and sent in another. In the record they are captain,
// penalty, free kick, left and right; on the wire the penalty taker comes last, so a plain copy of
// the array would give four players the wrong duty.
TEST_F(teammgmt_RoomPane, ReadyTogglesTakersAreTheSidesSetZero)
{
    SUserTeamRecord side = TmOwnSide();
    // A reference to the array inside the record, not a copy, so the assignments below change the
    // side itself. They have to be made before the record is handed to the screen.
    std::uint32_t (&roles)[5] = side.tacticSets[0].roles;
    roles[0] = 1043; // captain
    roles[1] = 1044; // penalty
    roles[2] = 1045; // free kick
    roles[3] = 1044; // left corner
    roles[4] = 1043; // right corner
    side.markTargets[1044] = 2077;
    screen->SetSideTeam(0, side);
    screen->ToggleReady(true);
    // u8 kind, u8 apply, u8 4; captain, left, right, free kick, penalty;
    // the starters' (player, target) pairs; u32 0.
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(body.at(at)) | std::uint32_t(body.at(at + 1)) << 8 |
               std::uint32_t(body.at(at + 2)) << 16 | std::uint32_t(body.at(at + 3)) << 24;
    };
    // The size is 3 header bytes, 5 takers of 4 bytes, 2 pairs of 8 bytes and a closing word of 4,
    // which makes 43. There are two pairs because 1043 and 1044 start; the substitute 1045 has
    // none.
    ASSERT_EQ(body.size(), 3u + 5 * 4 + 2 * 8 + 4);
    EXPECT_EQ(body[2], kKickTakersSubCode);
    // Read in words: the takers 1043, 1044, 1043, 1045, 1044, then the pairs (1043, 0) and (1044,
    // 2077), then 0. A starter without a target is still listed, with 0 as his target.
    const std::uint32_t want[] = {1043, 1044, 1043, 1045, 1044, 1043, 0, 1044, 2077, 0};
    for (std::size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(u32(3 + 4 * i), want[i]) << i;
}

// Formations 1 (4-3-3), 2 and 3 (4-4-2) of the static data.
std::unique_ptr<COBPermanentData> TmThreeFormations()
{
    // The sample data supplies formations 1 and 3. The missing number 2 is made from a copy of
    // formation 3 with another name, so its places are those of 4-4-2 while its name reads 3-5-2.
    // Tests tell the two apart by the name alone.
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    OBFormation f = *data->FindFormation(3);
    f.name = ZXStringW(u"3-5-2");
    data->m_formations.SetAt(2, f);
    return data;
}

std::u16string TmPaneText(CPane* pane)
{
    // A pane that is missing or holds no text gives "(none)", which matches no expected text. The
    // comparison then fails with a readable message instead of the test crashing on a null
    // pointer.
    auto* t = dynamic_cast<CTxtCtrl*>(pane);
    return t ? t->GetText() : u"(none)";
}

// A swap has to change three things together: the formations of the two sets, the code of each
// player in both sets, and the rows on the page. The message to the server names just the two
// slots, so the client makes the exchange in its own record itself.
TEST_F(teammgmt_RoomPane, TheTacticPageShowsTheFourSetsAndASwapExchangesThemAndSends24)
{
    // Held in a local until the end, because the formation names on the page are looked up in this
    // data. It must be there before the page is filled.
    std::unique_ptr<COBPermanentData> data = TmThreeFormations();
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<INSTANTTEAM> team = TmTestTeam({{1043, 0, 0}, {1044, 12}, {1045, 33}});
    team->TacticSets[0].formationId = 3;
    team->TacticSets[1].formationId = 1;
    team->TacticSets[3].formationId = 2; // set 2 stays empty
    // The codes 20 and 7 are set for sets 1 and 3 and differ from the 12 of the other sets. After
    // the swap they must have changed places, which shows that the players' codes move along with
    // the formations.
    team->GetPlayer(1044)->PositionCodes[1] = 20;
    team->GetPlayer(1044)->PositionCodes[3] = 7;
    ctx.ownTeam = team;
    screen->OnInitialUpdate();
    // The local user plays his own team: the tactic-set page, not the
    // formation page.
    EXPECT_FALSE(screen->GetChildByIndex(kTmFormationPage)->IsVisible());
    auto* page = dynamic_cast<PManageFormation*>(screen->GetChildByIndex(kTmTacticPage));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsVisible());
    PFormationExSlot* slots = page->Slots();
    ASSERT_NE(slots, nullptr);
    PFormationExSlotList* list = slots->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Items().GetCount(), 4);
    struct Row {
        std::u16string slot, formation;
        bool formationShown, enabled;
    } const want[] = {{u"주전술", u"4-4-2", true, true},
                      {u"예비전술 1", u"4-3-3", true, true},
                      {u"예비전술 2", u"", false, false},
                      {u"예비전술 3", u"3-5-2", true, true}};
    // The third row stands for the empty set: its name is there, its formation is hidden and the
    // row is disabled. The text of a formation is compared only where it is shown, since a hidden
    // one has no defined content here.
    for (int r = 0; r < 4; ++r) {
        PFormationExSlotListItem* item = list->FindItem(r);
        ASSERT_NE(item, nullptr) << r;
        EXPECT_EQ(TmPaneText(item->GetChildByIndex(PFormationExSlotListItem::kSlotName)), want[r].slot) << r;
        CPane* formation = item->GetChildByIndex(PFormationExSlotListItem::kFormationName);
        EXPECT_EQ(formation->IsVisible() != 0, want[r].formationShown) << r;
        if (want[r].formationShown)
            EXPECT_EQ(TmPaneText(formation), want[r].formation) << r;
        EXPECT_EQ(item->GetChildByIndex(PFormationExSlotListItem::kRow)->IsEnabled() != 0, want[r].enabled) << r;
    }
    // Row 1 picked: the other usable rows offer the swap; the empty spare
    // slot and the picked row do not.
    list->SelectItem(1, 1, 0);
    EXPECT_EQ(slots->Selection().Selected(), 1);
    // The swap button is a child of each row, so its visibility is asked again for every check. It
    // changes with the selection and not with the content of the set alone.
    auto swapShown = [&](int r) {
        return list->FindItem(r)->GetChildByIndex(PFormationExSlotListItem::kSwap)->IsVisible() != 0;
    };
    EXPECT_TRUE(swapShown(0));
    EXPECT_FALSE(swapShown(1));
    EXPECT_FALSE(swapShown(2));
    EXPECT_TRUE(swapShown(3));
    // The record is cleared right before the click so that its first entry is the first message of
    // the swap. The other requests of the changed set may follow it, which is why only the front
    // of the list is checked.
    connection.sent.clear();
    // The click is given to the row itself, so the path starts at the row and holds one index. A
    // path that goes through the screen would need all the indexes from the page downwards.
    ZRef<CPaneID> click = CPaneID::Make({PFormationExSlotListItem::kSwap});
    list->FindItem(3)->OnChildBtnClicked(click.get(), 0);
    // Team record 0's sets 1 and 3 and the players' codes of both are
    // exchanged; 68/24 goes out first, then the requests of a changed set.
    EXPECT_EQ(team->TacticSets[1].formationId, 2u);
    EXPECT_EQ(team->TacticSets[3].formationId, 1u);
    EXPECT_EQ(team->GetPlayer(1044)->PositionCodes[1], 7);
    EXPECT_EQ(team->GetPlayer(1044)->PositionCodes[3], 20);
    ASSERT_FALSE(connection.sent.empty());
    EXPECT_EQ(connection.sent[0].id, kTeamEditMessage);
    // The five bytes are the kind of match, 0 for apply, the sub code, the picked slot 1 and the
    // clicked slot 3. The order of the last two follows the user's actions: picked first, clicked
    // second.
    EXPECT_EQ(connection.sent[0].fields, (std::vector<std::uint8_t> {ctx.gameType, 0, kSwapTacticsSubCode, 1, 3}));
    EXPECT_EQ(list->FindItem(3)->LastSent(), kTeamEditMessage);
    // The selection ends with the swap. If it stayed, the other rows would go on offering a swap
    // with a set that has just moved.
    EXPECT_EQ(slots->Selection().Selected(), CTacticSlotSelection::kNone);
    EXPECT_FALSE(swapShown(0));
    // The rows show the sets where they now stand.
    EXPECT_EQ(TmPaneText(list->FindItem(1)->GetChildByIndex(PFormationExSlotListItem::kFormationName)), u"3-5-2");
    EXPECT_EQ(TmPaneText(list->FindItem(3)->GetChildByIndex(PFormationExSlotListItem::kFormationName)), u"4-3-3");
    ctx.ownTeam = nullptr;
}

// For a team that is not the user's own, the page shows one formation with buttons for the
// previous and the next. Such a change is a request: the team stays as it is until the server
// answers, and the screen takes no input in between.
TEST_F(teammgmt_RoomPane, TheFormationPageOfAnotherTeamAsksThePreviousOrNextFormation)
{
    std::unique_ptr<COBPermanentData> data = TmThreeFormations();
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.FindMyUser()->teamAttribute = 5; // not the user's own team
    ZRef<INSTANTTEAM> team = TmTestTeam({{1043, 0, 0}, {1044, 12}, {1045, 33}});
    team->TacticSets[0].formationId = 1;
    ctx.ownTeam = team;
    screen->OnInitialUpdate();
    EXPECT_FALSE(screen->GetChildByIndex(kTmTacticPage)->IsVisible());
    auto* page = dynamic_cast<PManageTeamMgmt*>(screen->GetChildByIndex(kTmFormationPage));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsVisible());
    PFormationEx* formation = page->Formation();
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(TmPaneText(formation->GetChildByIndex(PFormationEx::kName)), u"4-3-3");
    CPane* nav = formation->GetChildByIndex(PFormationEx::kNav);
    ASSERT_NE(nav, nullptr);
    // The formations are numbered 1 to 3 in this data, so at 1 there is nothing to go back to. The
    // button is disabled, and the click sent below must still be refused by the handler itself.
    EXPECT_FALSE(nav->GetChildByIndex(PFormationEx::kPrevious)->IsEnabled()) << "no formation below 1";
    EXPECT_TRUE(nav->GetChildByIndex(PFormationEx::kNext)->IsEnabled());
    // Previous from formation 1 is refused; next asks formation 2 with the
    // players' places in it (apply 0 in a room) and waits for the answer.
    connection.sent.clear();
    // The path runs from the screen through the page, its child 0 which is the formation pane, and
    // the navigation pane down to the button. The handler gets a click even though the button is
    // disabled, because a direct call does not ask the button.
    ZRef<CPaneID> previous = CPaneID::Make({kTmFormationPage, 0, PFormationEx::kNav, PFormationEx::kPrevious});
    screen->OnChildBtnClicked(previous.get(), 0);
    EXPECT_EQ(Sent(kTeamEditMessage), 0);
    ZRef<CPaneID> next = CPaneID::Make({kTmFormationPage, 0, PFormationEx::kNav, PFormationEx::kNext});
    screen->OnChildBtnClicked(next.get(), 0);
    ASSERT_EQ(Sent(kTeamEditMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    EXPECT_EQ(body, BuildFormationChange(*team, 1, ctx.gameType, false));
    ASSERT_GE(body.size(), 7u);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[2], kSetFormationSubCode);
    // The formation id fills bytes 3 to 6, low byte first. With formation 1 as the start and a
    // step of 1 it comes to 2, so the message carries the wanted formation and not the step.
    EXPECT_EQ(body[3] | body[4] << 8 | body[5] << 16 | body[6] << 24, 2);
    // Changing the record at once would leave the client ahead of the server if the request were
    // refused. The old id must still be there after the message has gone out.
    EXPECT_EQ(team->TacticSets[0].formationId, 1u) << "the team changes with the answer";
    EXPECT_FALSE(screen->IsEnabled());
    // Formation 3 is the last: next is refused there, and while ready.
    team->TacticSets[0].formationId = 3;
    EXPECT_FALSE(screen->ChangeFormation(1));
    team->TacticSets[0].formationId = 2;
    screen->ToggleReady(true);
    EXPECT_FALSE(screen->ChangeFormation(1));
    ctx.ownTeam = nullptr;
    ctx.FindMyUser()->teamAttribute = 0;
}

// The first click picks a player and the second one names his partner. TrySwap checks the pair,
// sends the request and leaves the codes alone; they change when the answer comes in through the
// ordinary packet path.
TEST_F(teammgmt_RoomPane, SwapGoesOutAndTheRoomsAnswerExchangesTheCodes)
{
    screen->SetSideTeam(0, TmOwnSide());
    // A keeper in goal with a field player: refused, nothing sent, the
    // selection cleared.
    screen->SelectPlayer(1043);
    EXPECT_FALSE(screen->TrySwap(1044));
    // A refused swap also ends the selection, so the user starts again with a first click.
    // Otherwise the goalkeeper would remain picked and the next click would be tried against him.
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
    EXPECT_EQ(Sent(kTeamEditMessage), 0);
    screen->SelectPlayer(1044);
    ASSERT_TRUE(screen->TrySwap(1045));
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[2], kSwapSubCode);
    // The test server reads the very body the client sent and builds the reply for user 1001. A
    // mistake in the layout of the request would show here, either as no answer or as wrong codes
    // after it is fed back.
    auto answer = ob2test::AnswerTeamEdit(body, 1001);
    ASSERT_TRUE(answer);
    Feed(*answer);
    EXPECT_EQ(TmSidePlayer(*screen, 1044)->positions[0], 32);
    EXPECT_EQ(TmSidePlayer(*screen, 1045)->positions[0], 12);
    // The second index is still 32, so the exchange touched the first tactic set alone. Before the
    // swap all four codes of 1045 were 32 and those of 1044 were 12.
    EXPECT_EQ(TmSidePlayer(*screen, 1045)->positions[1], 32);
    // A guest's clicks start no swap.
    CGameContext::GetInstance()->FindMyUser()->slot = 1;
    screen->SelectPlayer(1044);
    EXPECT_FALSE(screen->TrySwap(1045));
    // The count is still 1 from the swap that was answered, so the guest's attempt sent nothing.
    // Selecting is done from code here; it is the swap itself that checks the slot.
    EXPECT_EQ(Sent(kTeamEditMessage), 1);
}

TEST_F(teammgmt_RoomPane, AWorldTourMatchCountsTheWorldToursCardsOnASwap)
{
    // The substitute 1045 comes in for the starter 1044: his cards decide.
    struct Case {
        char const* what;
        std::int32_t worldTour;
        std::uint32_t league, tour;
        char16_t const* box; // empty: the swap goes out
    } const cases[] = {
        {"league cards outside the world tour", 0, 2, 0, u"경고 누적으로 경기에 참여할 수 없습니다."},
        {"world-tour cards outside it", 0, 0, 2, u""},
        {"league cards in a world-tour match", 1, 2, 0, u""},
        {"world-tour cards in one", 1, 0, 2, u"월드투어 경고 누적으로 경기에 참여할 수 없습니다."},
    };
    CGameContext& ctx = *CGameContext::GetInstance();
    // The destructor puts the room mode and the responder back even when a check leaves the test
    // early. The room mode belongs to the shared context and would otherwise turn later rooms into
    // world-tour matches.
    struct Restore {
        ~Restore()
        {
            CGameContext::GetInstance()->roomMode = 0;
            SetMessageBoxResponder(nullptr);
        }
    } restore;
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    for (Case const& c : cases) {
        SUserTeamRecord side = TmOwnSide();
        for (OBMMPlayer& p : side.players)
            if (p.playerId == 1045) {
                // The two counters are kept apart: index 4 counts the cards of the league and
                // index 5 those of the world tour. Which one bars a player depends on the kind of
                // match, so two cards in the other counter must not stop the swap.
                p.status.counters[4] = c.league;
                p.status.counters[5] = c.tour;
            }
        screen->SetSideTeam(0, side);
        // A request that has gone out can leave the screen disabled until its answer, and no
        // answer is fed here. It is enabled by hand so that a case does not fail on what the
        // previous one left.
        screen->Enable(1);
        ctx.roomMode = c.worldTour;
        box.clear();
        const int before = Sent(kTeamEditMessage);
        screen->SelectPlayer(1044);
        EXPECT_EQ(screen->TrySwap(1045), std::u16string(c.box).empty()) << c.what;
        EXPECT_EQ(box, c.box) << c.what;
        // Two of the four swaps go out and nothing clears the record, so the count is taken before
        // each attempt and compared with it. An absolute number would depend on the order of the
        // cases.
        EXPECT_EQ(Sent(kTeamEditMessage), before + (std::u16string(c.box).empty() ? 1 : 0)) << c.what;
    }
}

// Team record 0 and the own league team, as the stored sets need them.
struct OwnLeagueTeam {
    // The members are built in this order: the data, the source that points to it, and then the
    // copy of the pointer in use before. That copy is made before the constructor body replaces
    // the pointer, so it holds the value to go back to.
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CLeagueContextSource source {store.get(), [] { return false; }};
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    OwnLeagueTeam()
    {
        CMyInfo::GetInstance()->m_league = &source;
        CGameContext::GetInstance()->ownTeam = new INSTANTTEAM();
    }
    ~OwnLeagueTeam()
    {
        // The body of a destructor runs before the members are destroyed. The shared pointer is
        // therefore moved off `source` while the source still exists.
        CMyInfo::GetInstance()->m_league = previous;
        CGameContext::GetInstance()->ownTeam = nullptr;
    }
};

// Three requests follow the same course: ask the user, send, apply the server's answer. The two
// that have nothing to do, a recovery of rested players and an item for a rested squad, must stop
// before sending, so the number of messages is checked again after each second try.
TEST_F(teammgmt_RoomPane, RecoveryTacticSetAndItemAnswersApply)
{
    SUserTeamRecord own = TmOwnSide();
    for (OBMMPlayer& p : own.players)
        if (p.playerId == 1044)
            p.status.fatigue = 11;
    screen->SetSideTeam(0, own);
    // The confirmations are answered OK.
    AcceptBoxes();
    // The argument 0 asks for the whole squad. Players are named by their id in the request, so 0
    // cannot be mistaken for one of them, and byte 6 of the body is where that id begins.
    ASSERT_TRUE(screen->RecoverPlayers(0));
    const std::vector<std::uint8_t> rq = LastBody(kRecoveryMessage);
    ASSERT_EQ(rq.size(), 14u);
    EXPECT_EQ(rq[6], 0); // all players
    auto done = ob2test::AnswerRecovery(rq);
    ASSERT_TRUE(done);
    Feed(*done);
    EXPECT_EQ(TmSidePlayer(*screen, 1044)->status.fatigue, 0);
    // Applying the answer sends one message 16 in turn. It is counted here, right after the
    // answer, so that a second one caused by the refused recovery below would not be hidden.
    EXPECT_EQ(Sent(16), 1);
    // Nothing left to recover: no second request.
    EXPECT_FALSE(screen->RecoverPlayers(0));
    EXPECT_EQ(Sent(kRecoveryMessage), 1);

    const std::unique_ptr<OwnLeagueTeam> league = std::make_unique<OwnLeagueTeam>();
    ASSERT_TRUE(screen->LoadTacticSet(false));
    const std::vector<std::uint8_t> load = LastBody(kTeamEditMessage);
    // The four bytes are the kind of match, 0 for apply, the sub code 27 and the number of the
    // stored set. The argument false gives set 2 here; the menu's LoadA entry gives 1.
    EXPECT_EQ(load, (std::vector<std::uint8_t> {CGameContext::GetInstance()->gameType, 0, 27, 2}));
    auto loaded = ob2test::AnswerTeamEdit(load, 1001);
    ASSERT_TRUE(loaded);
    Feed(*loaded);
    // The answer of the test server for this request holds its sample formation numbers raised by
    // 10. Comparing the first and the last set shows that all the way through the four sets the
    // stored ones were taken over.
    EXPECT_EQ(screen->SideTeam(0)->tacticSets[0].formationId, ob2test::SampleSetFormation(0) + 10);
    EXPECT_EQ(screen->SideTeam(0)->tacticSets[3].formationId, ob2test::SampleSetFormation(3) + 10);

    // The game context's team record takes the item's answer.
    CGameContext& ctx = *CGameContext::GetInstance();
    // From here on the team record of the context is the one that counts, not the side record the
    // lists show. A single player with a fatigue of 40 is put into it, so the item has something
    // to work on.
    ctx.ownTeam = new INSTANTTEAM();
    INSTANTPLAYER tired;
    tired.PlayerId = 1044;
    tired.Status.fatigue = 40;
    // The players are kept by id, each in a counted wrapper, so a plain player has to be wrapped
    // before he can be stored. The key must equal his own PlayerId, since the lookups go by the
    // key.
    ctx.ownTeam->Players.SetAt(1044, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(tired)));
    ASSERT_TRUE(screen->UseTeamItem(610500, 80, false));
    auto rest = ob2test::AnswerItemPool(LastBody(kItemUseMessage));
    ASSERT_TRUE(rest);
    Feed(*rest);
    EXPECT_EQ(ctx.ownTeam->GetPlayer(1044)->Status.fatigue, 0);
    // A rested squad refuses the item: nothing more is sent.
    EXPECT_FALSE(screen->UseTeamItem(610500, 81, false));
    // The one message is the use that was answered above. The second call fails on the record that
    // the answer has just changed, which shows that the check reads the current fatigue and not
    // the one at the start.
    EXPECT_EQ(Sent(kItemUseMessage), 1);
    ctx.ownTeam = nullptr;
}

// The sample squad with a second field starter.
SUserTeamRecord TmListSide()
{
    // Adds 1046 on code 14 to the small squad, which gives three starters in the code order 1043,
    // 1044, 1046. His first attribute of 50 is the one value that the attribute checks look at.
    SUserTeamRecord t = TmOwnSide();
    OBMMPlayer p;
    p.playerId = 1046;
    p.baseStats.preferredPosition = 5;
    p.baseStats.attr[0] = 50;
    for (int i = 0; i < 4; ++i)
        p.positions[i] = 14;
    t.players.AddTail(p);
    return t;
}

// Gives the ids in the order in which the rows show them. Rows without a record are skipped, so a
// half-filled page yields a short list and not zeros at its end.
std::vector<std::uint32_t> TmListIds(_PMyPlayerList& list)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < list.Rows(); ++i)
        if (InstantPlayerAug const* r = list.ItemRecord(i))
            ids.push_back(r->PlayerId);
    return ids;
}

// The line button is what a click on an item really hits. Tests set its check or its state to play
// a click or a hover through the list's own handling.
CRawBtnCtrl* TmLineButton(_PMyPlayerList& list, int item) { return RowButton(list.GetChildByIndex(item)); }

// The card's attribute pane: the player and the attribute 0 it totals.
std::pair<std::uint32_t, int> TmCardShows(CRoomTeamMgmtPane& screen)
{
    // Both the card and its attribute pane may be absent. The result is then {~0u, -1}, which
    // equals no real pair, so a missing pane fails the comparison without a crash.
    PPlayerInfo2* card = screen.PlayerCard();
    auto* attr = card ? card->GetChild<PPlayerAttr>(kInfoAttr) : nullptr;
    if (!card || !attr)
        return {~0u, -1};
    return {card->Shown(), static_cast<int>(attr->Totals().attr[0])};
}

// The card serves both sides and follows a fixed priority. A pick stays on it while other own
// players are hovered, a hovered opponent replaces it, and a change of the active deck brings the
// pick back.
TEST_F(teammgmt_RoomPane, ThePlayerCardShowsThePickOrTheHoveredPlayerOfEachSideWithEffectiveAttributes)
{
    SUserTeamRecord own = TmListSide();
    SUserTeamRecord opponent = TmListSide();
    // The opponent's 1046 is a different man: attribute 0 at 70.
    for (OBMMPlayer& p : opponent.players)
        if (p.playerId == 1046)
            p.baseStats.attr[0] = 70;
    screen->SetSideTeam(0, own);
    screen->SetSideTeam(1, opponent);
    PPlayerInfo2* card = screen->PlayerCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TmCardShows(*screen).first, 0u);
    // The pick: his own side's record, in the card's first place.
    screen->SelectPlayer(1046);
    EXPECT_EQ(TmCardShows(*screen), std::make_pair(1046u, 50));
    EXPECT_EQ(card->Side(), 0);
    // Hovering another own player keeps the pick on the card.
    _PMyPlayerList* starting = screen->OwnStartingList();
    ASSERT_NE(starting, nullptr);
    const int other = starting->ItemOfPlayer(1043);
    ASSERT_GE(other, 0);
    ZRef<CPaneID> ownItem = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, other, kTmItemName});
    screen->OnChildMouseEnter(ownItem.get(), 0);
    // Player 1043 is hovered while 1046 is picked. The card must not change, since the user would
    // otherwise lose the values of his pick by moving the mouse across the list.
    EXPECT_EQ(TmCardShows(*screen).first, 1046u);
    // An opponent hovered: his side's record in the second place, and the
    // opponent's bonus adds 1 when his side is shown again.
    _PYrPlayerList* list = screen->OpponentList();
    ASSERT_NE(list, nullptr);
    int at = -1;
    // The position in the opponent's list is searched for and not assumed, because the rows are
    // sorted. Ids may be equal on both sides, as here, so the path through the opponent's list is
    // what tells the two men apart.
    for (int i = 0; i < list->Rows(); ++i)
        if (InstantYrPlayerAug const* r = list->ItemRecord(i); r && r->PlayerId == 1046)
            at = i;
    ASSERT_GE(at, 0);
    ZRef<CPaneID> yrItem = CPaneID::Make({kTmOpponent, kTmOpponentList, at, kTmYrItemName});
    screen->OnChildMouseEnter(yrItem.get(), 0);
    EXPECT_EQ(TmCardShows(*screen), std::make_pair(1046u, 70));
    EXPECT_EQ(card->Side(), 1);
    screen->RefreshOpponentSide(true);
    // The same man is shown again with 71 instead of 70. The card is filled anew from the
    // refreshed list, so it cannot keep the value from before the bonus.
    EXPECT_EQ(TmCardShows(*screen), std::make_pair(1046u, 71));
    // The active deck changed (136): the own lists again, and the card
    // back on the pick.
    CSendPacket deck(kTmActiveDeckMessage);
    CInPacket in = Incoming(deck);
    EXPECT_EQ(screen->OnPacket(kTmActiveDeckMessage, in), 0);
    // The attribute is 50 again, which is the own 1046, while the 70 and 71 above belonged to the
    // opponent's. As both have the same id, it is the attribute and the side that prove the card
    // went back.
    EXPECT_EQ(TmCardShows(*screen), std::make_pair(1046u, 50));
    EXPECT_EQ(card->Side(), 0);
}

// The button on the card depends on the player's class in the static data and not on anything in
// the team record, so both players come from the same sample squad. Class 3 marks the legend.
TEST_F(teammgmt_RoomPane, ALegendsCardOpensHisHistoryAndAPlainPlayersShowsNoButton)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    // A data object publishes itself when it is made, which the ASSERT below confirms. The screen
    // then finds these players without being told about the object, so it has to live until the
    // test ends.
    COBPermanentData data(std::move(setup));
    OBPlayer legend, plain;
    legend.playerClass = 3;
    data.m_players.SetAt(1043, plain);
    data.m_players.SetAt(1046, legend);
    // The ids and the texts are two lists that belong together by index: the first id goes with
    // the first text. Adding to one without the other would shift the histories of the players
    // that follow.
    data.m_legendaryIds.Add(1046);
    data.m_legendaryTexts.Add(ZXStringW(u"첫 우승 <font color='red'>1998</font>"));
    ASSERT_EQ(COBPermanentData::Published(), &data);
    screen->SetSideTeam(0, TmListSide());
    PPlayerInfo2* card = screen->PlayerCard();
    ASSERT_NE(card, nullptr);
    CPane* button = card->GetChildByIndex(kInfoExtraButton);
    ASSERT_NE(button, nullptr);
    ZRef<CPaneID> click = CPaneID::Make({kTmPlayerInfo, kTmPlayerCard, kInfoExtraButton});
    screen->SelectPlayer(1043);
    EXPECT_FALSE(button->IsVisible());
    screen->SelectPlayer(1046);
    EXPECT_TRUE(button->IsVisible());
    screen->OnChildBtnClicked(click.get(), 0);
    std::vector<CLegendaryHistoryDialog*> dialogs = TmOpenPopups<CLegendaryHistoryDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->Player(), 1046u);
    auto* history = dialogs[0]->GetChild<PPlayerHistory>(kLegendaryHistoryPane);
    ASSERT_NE(history, nullptr);
    auto* text = history->GetChild<CTxtCtrl>(PPlayerHistory::kText);
    ASSERT_NE(text, nullptr);
    // The stored text carries a font tag around the year, and the pane shows the words without it.
    // The text is therefore treated as markup here, unlike the team name in the header.
    EXPECT_EQ(text->GetText(), u"첫 우승 1998");
    dialogs[0]->Close();
    // A player without a history text opens an empty one.
    EXPECT_EQ(LegendaryHistoryText(1043, &data), u"");
}

// The locker holds the players whose codes are ePOS_LOCK, apart from the starting and the bench
// list. The test follows its paging up to a second page and back, where the page shown may cease
// to exist.
TEST_F(teammgmt_RoomPane, TheLockerListsTheKeptPlayersThreeToAPageAndKeepsItsPage)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer legend;
    legend.playerClass = 3;
    data.m_players.SetAt(1202, legend);
    SUserTeamRecord own = TmListSide();
    // Only the first attribute is set, so the sum of the attributes is that one value. This makes
    // the sums that choose a row's background easy to place on either side of a limit.
    auto keep = [&own](std::uint32_t id, std::int16_t attr) {
        OBMMPlayer p;
        p.playerId = id;
        p.baseStats.attr[0] = attr;
        for (auto& code : p.positions)
            code = ePOS_LOCK;
        own.players.AddTail(p);
    };
    // 1201 sums to 1500 (star), 1202 is a legend at 1550, 1203 at 1450,
    // 1204 at 100.
    keep(1201, 1500);
    keep(1202, 1550);
    keep(1203, 1450);
    screen->SetSideTeam(0, own);
    _PLockPlayerPane* locker = screen->Locker();
    ASSERT_NE(locker, nullptr);
    _PLockPlayerList* list = locker->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Rows(), kLockRows);
    EXPECT_EQ(list->ItemCount(), 3);
    EXPECT_EQ(list->GetPageCount(), 1);
    // A row without the expected button gives "?", while a row without a background picture gives
    // an empty path. The two must stay distinct, because the empty path is an expected result
    // below.
    auto background = [&](int row) {
        auto* button = dynamic_cast<CRawBtnCtrl*>(list->GetChildByIndex(row)->GetChildByIndex(kLockLineFirst));
        BTNSTATEDATA* d = button ? button->BtnData(BTN_STATE_NORMAL) : nullptr;
        return d ? d->path : std::u16string(u"?");
    };
    // Team order: the star, the legend whatever his sum, the 1400s.
    ASSERT_NE(list->ItemRecord(0), nullptr);
    EXPECT_EQ(list->ItemRecord(0)->PlayerId, 1201u);
    EXPECT_EQ(background(0), u"teammanagement\\new\\_starplayer_lock_bg1.tga");
    EXPECT_EQ(background(1), u"teammanagement\\new\\_legendaryplayer_lock_bg.tga");
    EXPECT_EQ(background(2), u"teammanagement\\new\\_starplayer_lock_bg.tga");
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(0)->GetChildByIndex(kLockTotal))->GetText(), u"1500");
    EXPECT_EQ(list->GetChildByIndex(0)->GetChildByIndex(kLockName)->GetTooltipText(), u"우클릭 : 선수정보");
    // A kept player picked is selected in the locker, the others in theirs.
    screen->SelectPlayer(1202);
    EXPECT_EQ(list->GetCurSel(), 1);
    screen->SelectPlayer(1046);
    // Player 1046 starts, so he is selected in the starting list. The locker drops its own
    // selection at the same time, which keeps one selected player across the three lists.
    EXPECT_EQ(list->GetCurSel(), -1);
    // A fourth: two pages, he on the second, which a refill keeps.
    keep(1204, 100);
    screen->SetSideTeam(0, own);
    // Four players at three to a page need two pages, and the fourth stands alone on the second.
    // Rows two and three of that page are there but hold no record.
    EXPECT_EQ(list->GetPageCount(), 2);
    list->SetPage(1);
    ASSERT_NE(list->ItemRecord(0), nullptr);
    EXPECT_EQ(list->ItemRecord(0)->PlayerId, 1204u);
    EXPECT_EQ(list->ItemRecord(1), nullptr);
    EXPECT_EQ(background(0), u"");
    screen->RefreshOwnSide();
    // A refill takes place after many events, for example an answer from the server. Falling back
    // to the first page each time would take the user away from the player he is looking at.
    EXPECT_EQ(list->GetPage(), 1);
    // Back to three: page 2 is gone, the list shows page 1.
    own.players.RemoveTail();
    screen->SetSideTeam(0, own);
    // Page index 1 no longer exists with three players. The list must fall back to index 0, or it
    // would show an empty page that the user has no reason to expect.
    EXPECT_EQ(list->GetPage(), 0);
    ASSERT_NE(list->ItemRecord(0), nullptr);
    EXPECT_EQ(list->ItemRecord(0)->PlayerId, 1201u);
}

// A kept row's background: the kinds first, then 1500 and 1400 on the sum.
TEST(teammgmt_Locker, RowBackgroundsByKindAndSum)
{
    // The kind wins over the sum: kind 3 gets its picture with a sum of 100. For the other kinds
    // listed the limits count, with 1500 and 1400 belonging to the higher group, so 1499 gets the
    // middle picture and 1399 none.
    struct Case {
        int kind, total;
        const char16_t* path;
    } const cases[] = {
        {3, 100, u"teammanagement\\new\\_legendaryplayer_lock_bg.tga"},
        {4, 1600, u"teammanagement\\_orbaworld11_lock_bg.tga"},
        {0, 1500, u"teammanagement\\new\\_starplayer_lock_bg1.tga"},
        {0, 1499, u"teammanagement\\new\\_starplayer_lock_bg.tga"},
        {2, 1400, u"teammanagement\\new\\_starplayer_lock_bg.tga"},
        {0, 1399, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LockRowBackground(c.kind, c.total), c.path) << c.kind << " " << c.total;
}

// A kept row lights white in the checked states 2 to 5, dark grey else.
TEST_F(teammgmt_RoomPane, AKeptRowLightsInTheCheckedStates)
{
    SUserTeamRecord own = TmListSide();
    OBMMPlayer kept;
    kept.playerId = 1201;
    for (auto& code : kept.positions)
        code = ePOS_LOCK;
    own.players.AddTail(kept);
    screen->SetSideTeam(0, own);
    _PLockPlayerList* list = screen->Locker() ? screen->Locker()->List() : nullptr;
    ASSERT_NE(list, nullptr);
    CPane* row = list->GetChildByIndex(0);
    auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(kLockLineFirst));
    ASSERT_NE(button, nullptr);
    // The handler is called directly for the states 0 to 6, which goes one past the checked range
    // on its upper end and two below it. Both the name and the sum of the row have to change
    // colour together.
    for (int state = 0; state <= 6; ++state) {
        list->OnStateChanged(button, static_cast<BTN_STATE>(state));
        const std::uint32_t want = state >= 2 && state <= 5 ? 0xFFFFFFFFu : 0xFF333333u;
        for (int child : {int(kLockName), int(kLockTotal)})
            EXPECT_EQ(dynamic_cast<CFontCtrl*>(row->GetChildByIndex(child))->m_fontColor, want) << state << " " << child;
    }
}

// A release is checked twice: once to ask the question and again after the answer. The second look
// is needed because the message box leaves time for an answer from the server to change the
// player.
TEST_F(teammgmt_RoomPane, ReleasingAKeptPlayerAsksThenSends68SubCode1WhileHeIsStillKept)
{
    SUserTeamRecord own = TmListSide();
    OBMMPlayer kept;
    kept.playerId = 1201;
    for (auto& code : kept.positions)
        code = ePOS_LOCK;
    own.players.AddTail(kept);
    screen->SetSideTeam(0, own);
    _PLockPlayerPane* locker = screen->Locker();
    ASSERT_NE(locker, nullptr);
    // The league record is a separate object given to the call. It holds a copy of the player, so
    // the test can change him there while the locker goes on showing him as kept.
    COBLeagueContext league;
    league.m_squad.AddTail(kept);
    // Cancelled: nothing.
    std::u16string asked;
    // The responder keeps the question and answers with cancel. The text proves that the box came
    // up, so the empty record afterwards is the result of the cancel and not of a call that
    // stopped earlier.
    SetMessageBoxResponder([&asked](std::u16string_view text, std::u16string_view, UINT) {
        asked = std::u16string(text);
        return IDCANCEL;
    });
    connection.sent.clear();
    EXPECT_FALSE(locker->ReleaseKeep(1201, &league));
    EXPECT_EQ(asked, u"선택한 선수를 해제 하시겠습니까?");
    EXPECT_TRUE(connection.sent.empty());
    AcceptBoxes();
    EXPECT_TRUE(locker->ReleaseKeep(1201, &league));
    // After the kind 0, the apply byte 1 and the sub code 1 comes the player: 0xB1, 0x04, 0, 0 is
    // 0x04B1, which is 1201 with its low byte first. A 16-bit value of 36 closes the body.
    EXPECT_EQ(LastBody(kTeamEditMessage), (std::vector<std::uint8_t> {0, 1, 1, 0xB1, 0x04, 0, 0, 36, 0}));
    // His code changed meanwhile: nothing after the confirmation.
    league.m_squad.GetHeadPosition()->positions[0] = 33;
    connection.sent.clear();
    EXPECT_FALSE(locker->ReleaseKeep(1201, &league));
    EXPECT_TRUE(connection.sent.empty());
}

// The locker shows the side record, while the details come from team record 0. The player is
// therefore put into both, and a player missing in the second one gets a dialog with nothing in it
// rather than none.
TEST_F(teammgmt_RoomPane, ARightClickOnAKeptPlayerOpensHisDetailsFromTeamRecordZero)
{
    SUserTeamRecord own = TmListSide();
    OBMMPlayer kept;
    kept.playerId = 1201;
    for (auto& code : kept.positions)
        code = ePOS_LOCK;
    own.players.AddTail(kept);
    screen->SetSideTeam(0, own);
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<INSTANTTEAM> saved = ctx.ownTeam;
    ctx.ownTeam = new INSTANTTEAM();
    INSTANTPLAYER p;
    p.PlayerId = 1201;
    // The level is stored from 0, so 998 is shown as 999. The card bonus is put together from the
    // grade and the result: grade 3 gives four and the result 2 adds two more, shown as +6.
    p.LevelIndex = 998;
    p.CardBonusResult = 2;
    p.Card.grade = 3;
    ctx.ownTeam->Players.SetAt(1201, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
    _PLockPlayerPane* locker = screen->Locker();
    ASSERT_NE(locker, nullptr);
    // Gives "?" for a missing pane or one that holds no text. An empty dialog is expected to show
    // 0, so the helper must not return anything that looks like a valid value.
    auto text = [](CPane* pane, int child) {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : std::u16string(u"?");
    };
    // The click goes to the locker pane, so its path starts at the locker: the list, row 0 and the
    // name in it. Row 0 is the kept player because he is the only one.
    ZRef<CPaneID> click = CPaneID::Make({_PLockPlayerPane::kList, 0, kLockName});
    EXPECT_EQ(locker->OnChildRClicked(click.get(), 0), 1);
    std::vector<CPlayerInfoDetailDialog*> dialogs = TmOpenPopups<CPlayerInfoDetailDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    PPlayerInfoDetail* detail = dialogs[0]->Detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Shown(), 1201u);
    // Level 998 reads 999; a doubled grade-3 card four plus two.
    EXPECT_EQ(text(detail, kDetailLevel), u"999");
    EXPECT_EQ(text(detail, kDetailCardBonus), u"+6");
    EXPECT_TRUE(detail->GetChildByIndex(kDetailCardFrame)->IsVisible());
    // Its close button (1) closes it.
    ZRef<CPaneID> close = CPaneID::Make({kDetailDialogClose});
    dialogs[0]->OnChildBtnClicked(close.get(), 0);
    // A player team record 0 does not hold: the dialog opens empty.
    ZRef<CPlayerInfoDetailDialog> empty = CPlayerInfoDetailDialog::Show(4242);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Detail()->Shown(), 0u);
    EXPECT_EQ(text(empty->Detail(), kDetailLevel), u"0");
    empty->Close();
    ctx.ownTeam = saved;
}

// The starting list is sorted by the places of the formation when one is known and by code
// otherwise. Players whose code is no place of the formation are not dropped but follow after the
// others.
TEST_F(teammgmt_RoomPane, OwnListsFollowTheArrangedOrderAndTheFilter)
{
    // Formation 1 (4-3-3) places 0, 3, 4, 6, 7, 15, ...: the starter on 14
    // holds no place and comes after those placed; without the formation
    // the order is by code.
    SUserTeamRecord side = TmListSide();
    // Formation 1 is named in the side before any formation data exists. The first fill therefore
    // falls back to the codes 0, 14 and 15, which gives 1043, 1046, 1044.
    side.tacticSets[0].formationId = 1;
    for (OBMMPlayer& p : side.players)
        if (p.playerId == 1044)
            for (int i = 0; i < 4; ++i)
                p.positions[i] = 15;
    screen->SetSideTeam(0, side);
    _PMyPlayerList* starting = screen->OwnStartingList();
    _PMyPlayerList* bench = screen->OwnBenchList();
    ASSERT_TRUE(starting && bench);
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1046, 1044}));
    {
        // Now the formation can be looked up. Code 15 is one of its places and 14 is not, so 1044
        // moves ahead of 1046, the reverse of the order by code.
        std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
        screen->RefreshOwnSide();
        EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1044, 1046}));
        // The record's codes stay as they were.
        EXPECT_EQ(TmSidePlayer(*screen, 1046)->positions[0], 14);
    }
    // The filter keeps the players it takes in both lists.
    screen->SetPlayerFilter([](OBMMPlayer const& p) { return p.playerId != 1044; });
    screen->RefreshOwnSide();
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1046}));
    EXPECT_EQ(TmListIds(*bench), (std::vector<std::uint32_t> {1045}));
    EXPECT_TRUE(screen->HasPlayerFilter());
}

// A filter that matches nobody would leave the user with an empty screen. The refresh that finds
// both lists empty drops the filter and clears the header, card and pitch, and the next refresh
// fills the lists again.
TEST_F(teammgmt_RoomPane, BothOwnListsEmptyDropTheFilterAndResetTheViews)
{
    screen->SetSideTeam(0, TmListSide());
    CPane* focus = screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting)->GetChildByIndex(kTmOwnFocusName);
    auto* page = screen->GetChild<PManageTeamMgmt>(kTmFormationPage);
    auto* tactics = screen->GetChild<PManageFormation>(kTmTacticPage);
    ASSERT_TRUE(page && page->Formation() && page->Formation()->Pitch() && tactics && tactics->Slots() &&
                tactics->Slots()->Pitch());
    PPositionList* formationPitch = page->Formation()->Pitch();
    PPositionList* tacticPitch = tactics->Slots()->Pitch();
    // The user's own team hides the tactic-set page's pitch; a team that is
    // not his (attribute 1) the formation page's. The formation page's
    // markers go either way.
    for (int attribute : {0, 1}) {
        // Attribute 0 is the user's own team and shows the tactic-set page; 1 shows the formation
        // page. The loop runs the same steps for both, since each page has a pitch of its own to
        // reset.
        CGameContext::GetInstance()->FindMyUser()->teamAttribute = attribute;
        screen->OnInitialUpdate();
        screen->SetSideTeam(0, TmListSide());
        screen->SelectPlayer(1044);
        ASSERT_EQ(TmCardShows(*screen).first, 1044u);
        // The name line gets a text here so that its emptying can be seen. For the same reason the
        // markers on both pitches are shown next; without that the checks would pass on things
        // that were never there.
        SetPaneText(focus, u"이름");
        for (PPositionList* pitch : {formationPitch, tacticPitch})
            pitch->ShowFormationTemplate(1, ePOS_NONE, false);
        // The filter that takes only a kept player leaves both lists empty.
        screen->SetPlayerFilter([](OBMMPlayer const& p) { return p.positions[0] == ePOS_LOCK; });
        screen->RefreshOwnSide();
        // The filter is gone already after the refresh that emptied the lists, without a further
        // call. This is what lets the plain refresh at the end of the loop bring the players back.
        EXPECT_FALSE(screen->HasPlayerFilter());
        EXPECT_EQ(screen->FocusPlayer(), 0u);
        EXPECT_EQ(TmCardShows(*screen).first, 0u);
        EXPECT_EQ(static_cast<CTxtCtrl*>(focus)->GetText(), u"");
        EXPECT_EQ(screen->TacticPageShown(), attribute == 0);
        ASSERT_TRUE(screen->GetChildByIndex(attribute == 0 ? kTmTacticPage : kTmFormationPage)->IsVisible());
        EXPECT_FALSE((attribute == 0 ? tacticPitch : formationPitch)->IsVisible()) << attribute;
        // The loop includes kPositionHighlight, so the highlight is checked along with the
        // position markers. It is a marker too and would otherwise stay lit for a player the lists
        // no longer show.
        for (int i = 0; i <= kPositionHighlight; ++i)
            EXPECT_FALSE(formationPitch->GetChildByIndex(i)->IsVisible()) << i;
        // Without the filter the lists fill again.
        screen->RefreshOwnSide();
        EXPECT_EQ(TmListIds(*screen->OwnStartingList()), (std::vector<std::uint32_t> {1043, 1044, 1046}));
    }
}

// The opponent's formation has its own small pitch, drawn upside down so that the two teams face
// each other. It stays hidden until the opponent's side is known.
TEST_F(teammgmt_RoomPane, TheOpponentsFormationShowsMirroredOnThePlayerInformation)
{
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    CPane* info = screen->GetChildByIndex(kTmPlayerInfo);
    ASSERT_NE(info, nullptr);
    auto* pitch = info->GetChild<PPositionList>(kTmInfoPitch);
    auto* name = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(kTmInfoFormationName));
    ASSERT_TRUE(pitch && name);
    EXPECT_FALSE(pitch->IsVisible());
    SUserTeamRecord opp = TmListSide();
    opp.tacticSets[0].formationId = 1;
    screen->SetSideTeam(1, opp);
    EXPECT_TRUE(pitch->IsVisible());
    EXPECT_TRUE(pitch->IsSmall());
    EXPECT_TRUE(info->GetChildByIndex(kTmInfoPitchPicture)->IsVisible());
    EXPECT_EQ(name->GetText(), u"4-3-3");
    // Mirrored: the opponent's goalkeeper (code 0, the first place) stands
    // in the far half of the small pitch.
    CPane* keeper = pitch->GetChildByIndex(0);
    ASSERT_TRUE(keeper && keeper->IsVisible());
    // The rectangle is taken relative to the pitch, so the check does not depend on where the
    // pitch stands on the screen. An unmirrored goalkeeper would stand at the near end, below the
    // limit used here.
    const PANERECT at = keeper->GetRectOnRoot(pitch);
    EXPECT_GT(at.left, 41) << at.left;
    // Another formation's answer (64/3) redraws it.
    opp.tacticSets[0].formationId = 3;
    // The whole side is set again, as happens when an answer replaces it. The name must follow the
    // record and not stay at the formation that was shown first.
    screen->SetSideTeam(1, opp);
    EXPECT_EQ(name->GetText(), u"4-4-2");
}

// The total a list shows is taken from the effective attributes, after any bonus. Adding the bonus
// to the total as a single point would be wrong: one point on 23 attributes raises it by 23.
TEST(teammgmt_Lists, AShownPlayerCarriesHisStatTotalWithTheSidesBonus)
{
    SUserTeamRecord side = TmOwnSide();
    OBMMPlayer const* p = TmSidePlayer(side, 1044);
    ASSERT_NE(p, nullptr);
    OBMMPlayer player = *p;
    // The attributes get the different values 40 to 62, so an attribute that is left out or
    // counted twice changes the sum. With equal values two such mistakes could cancel out.
    for (int i = 0; i < 23; ++i)
        player.baseStats.attr[i] = static_cast<std::int16_t>(40 + i);
    const INSTANTPLAYER plain = TmShownInstant(player, nullptr, false, side);
    const INSTANTPLAYER bonus = TmShownInstant(player, nullptr, true, side);
    EXPECT_EQ(plain.PositionRating, SumPlayerStats(plain.EffectiveStats, false));
    // The side's bonus adds one on each of the 23 attributes.
    EXPECT_EQ(bonus.PositionRating, plain.PositionRating + 23u);
}

// A card counts when its player is in the squad and its further flags are 0. The three cases
// change one of the two conditions at a time, and the empty pool shows that the squad alone is not
// enough.
TEST(teammgmt_Lists, ASquadPlayersCardNotSetApartCountsForTheBadge)
{
    ZList<OBMMPlayer> squad;
    OBMMPlayer p;
    p.playerId = 1044;
    squad.AddTail(p);
    struct Case {
        std::uint32_t player, flags;
        bool counts;
    } cases[] = {{1044, 0, true}, {1044, 1, false}, {1045, 0, false}};
    for (Case const& c : cases) {
        // The pool is made anew for each case. The three cards share one id and serial, and adding
        // goes by absence, so in a shared pool the second card would not be taken.
        CCardPool pool;
        SCard card;
        card.cardId = 7;
        card.cardSerial = 1;
        card.playerId = c.player;
        card.furtherFlags = c.flags;
        pool.AddCardIfAbsent(card);
        EXPECT_EQ(TmSquadHasPlainCard(squad, pool), c.counts) << c.player << " " << c.flags;
    }
    CCardPool empty;
    EXPECT_FALSE(TmSquadHasPlainCard(squad, empty));
}

TEST_F(teammgmt_RoomPane, TheBadgeControlsShowToALeaderOfHisOwnTeamWithAPlainCard)
{
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CLeagueContextSource source(store.get(), [] { return false; });
    // The league data is written as the server sends it and read back through the source. The
    // badge and the squad therefore pass the same reading code as in a real session, and the
    // ASSERT makes sure that nothing was refused.
    ob2test::LeagueContextData d;
    ob2test::DeckPlayer player;
    player.id = 1044;
    player.stat = 60;
    d.squad.push_back(player);
    // The equipped badge: a club's mark.
    ob2test::FreeDataEntry badge;
    badge.key = 1010;
    badge.arg1 = 1000;
    badge.arg2 = 1;
    badge.arg3 = 2;
    badge.text = u"타이거즈";
    d.freeData.push_back(badge);
    const ob2test::Bytes context = ob2test::WriteLeagueContext(d);
    CInPacket in = CInPacket::FromPayload(context.data(), context.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    // The badge is looked up through this shared pointer, so it is exchanged for the local source.
    // The old value is put back at the end, before the source goes out of scope.
    CMyInfo::GetInstance()->m_league = &source;
    SCard card;
    card.cardId = 9;
    card.cardSerial = 3;
    card.playerId = 1044;
    // The card belongs to 1044, who is in the squad written above, and has no further flags. That
    // makes it a plain card, the last condition for the badge controls to show.
    CMyCardPool::GetInstance()->AddCardIfAbsent(card);
    CPane* header = screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting);
    // The button shows the badge with its tooltip on the image beside it.
    ZRef<CPaneID> button = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmOwnBadgeButton});
    EXPECT_EQ(screen->OnChildBtnClicked(button.get(), 0), 1);
    auto* image = dynamic_cast<CImgDuoLayer*>(header->GetChildByIndex(kTmOwnBadgeImage));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTooltipText(), u"타이거즈 클럽");
    USERINFO* me = CGameContext::GetInstance()->FindMyUser();
    // A guest of the own team and a leader of a team that is not his both lose the controls. The
    // card and the badge stay in place through the three cases, so the slot and the attribute are
    // what decides.
    struct Case {
        int slot, attribute;
        bool shown;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (Case const& c : cases) {
        me->slot = static_cast<std::uint8_t>(c.slot);
        me->teamAttribute = c.attribute;
        screen->OnInitialUpdate();
        for (int child : {kTmOwnBadgeButton, kTmOwnBadgeImage})
            EXPECT_EQ(header->GetChildByIndex(child)->IsVisible(), c.shown) << c.slot << " " << c.attribute;
    }
    // The card pool is shared by all tests, so the card is taken out again. The last check uses
    // this: the local user is once more a leader of his own team, and still the button stays
    // hidden without a card.
    CMyCardPool::GetInstance()->RemoveAll();
    me->slot = 0;
    me->teamAttribute = 0;
    screen->OnInitialUpdate();
    EXPECT_FALSE(header->GetChildByIndex(kTmOwnBadgeButton)->IsVisible()) << "no card in the pool";
    CMyInfo::GetInstance()->m_league = previous;
}

// An accessory stays on when an entry for it exists, belongs to this very player and has not run
// out. The other three fail one condition each: out of date, held by another player, and not held
// at all.
TEST(teammgmt_Lists, WornAccessoriesTheItemPoolNoLongerHoldsAreTakenOff)
{
    TestCatalogue items;
    for (std::uint32_t code : {500001u, 500002u, 500003u})
        items.Add(code, false);
    auto entry = TestPlayerItem;
    CItemPool pool;
    // The arguments are the player, the serial, the item code and the year it lasts to. The year
    // is judged against the fixed time of the test, not against the clock of the machine, so the
    // result does not change as time goes by.
    pool.SetPlayerInventory(entry(1044, 1, 500001, 2030)); // usable
    pool.SetPlayerInventory(entry(1044, 2, 500002, 2001)); // run out
    pool.SetPlayerInventory(entry(1043, 3, 500003, 2030)); // another player's
    SUserTeamRecord side = TmOwnSide();
    for (OBMMPlayer& p : side.players)
        if (p.playerId == 1044) {
            p.accessories[0] = 500001;
            p.accessories[1] = 500002;
            p.accessories[2] = 500003;
            p.accessories[3] = 500009; // not held at all
        }
    const SYSTEMTIME now = TestNow();
    TmDropUnusableAccessories(side, pool, &now);
    for (OBMMPlayer const& p : side.players)
        if (p.playerId == 1044) {
            // The entries that are taken off become 0 in their place, and the others do not move
            // up. The index is the slot in which the accessory is worn, so closing the gap would
            // put an item in the wrong slot.
            EXPECT_EQ(p.accessories[0], 500001u);
            EXPECT_EQ(p.accessories[1], 0u);
            EXPECT_EQ(p.accessories[2], 0u);
            EXPECT_EQ(p.accessories[3], 0u);
        }
}

// Shows that the check is part of setting the own side and needs no separate call. The item pool
// has no entry for 500009, so the accessory is gone from the screen's record right away.
TEST_F(teammgmt_RoomPane, TheOwnListsTakeOffAccessoriesTheUserNoLongerHolds)
{
    SUserTeamRecord side = TmOwnSide();
    for (OBMMPlayer& p : side.players)
        if (p.playerId == 1044)
            p.accessories[0] = 500009;
    screen->SetSideTeam(0, side);
    EXPECT_EQ(TmSidePlayer(*screen, 1044)->accessories[0], 0u);
}

// This is the swap as the user does it: click one player, hover another, click the marker that
// appears. Each step depends on the one before, since the marker needs a pick and the request
// needs both players.
TEST_F(teammgmt_RoomPane, ListsHoldTheSidesAndAPickSwapsByTheMarkerOfAnotherItem)
{
    screen->SetSideTeam(0, TmListSide());
    _PMyPlayerList* starting = screen->OwnStartingList();
    _PMyPlayerList* bench = screen->OwnBenchList();
    ASSERT_TRUE(starting && bench);
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1044, 1046}));
    EXPECT_EQ(TmListIds(*bench), (std::vector<std::uint32_t> {1045}));
    // Clicking an item's line button picks its player.
    CRawBtnCtrl* pick = TmLineButton(*starting, 1);
    ASSERT_NE(pick, nullptr);
    // The check is passed on from the button to the list and from there to the screen. Both ends
    // are verified, because a list that selects without telling the screen would leave the swap
    // without a first player.
    pick->SetCheck(1, 1);
    EXPECT_EQ(starting->GetCurSel(), 1);
    EXPECT_EQ(screen->SelectedPlayer(), 1044u);
    CPane* ownMarker = starting->GetChildByIndex(1)->GetChildByIndex(kTmItemSwapMarker);
    CPane* marker = starting->GetChildByIndex(2)->GetChildByIndex(kTmItemSwapMarker);
    // The picked player's own item shows no marker; another item's does.
    pick->SetBtnState(BTN_STATE_CHECKOVER);
    // A swap of a player with himself makes no sense, so the item of the pick offers none. The
    // state set here is the hover state of a checked button, which differs from the plain hover
    // used for the other item.
    EXPECT_FALSE(ownMarker->IsVisible());
    TmLineButton(*starting, 2)->SetBtnState(BTN_STATE_ROLLOVER);
    EXPECT_TRUE(marker->IsVisible());
    ASSERT_EQ(Sent(kTeamEditMessage), 0);
    ZRef<CPaneID> click = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, 2, kTmItemSwapMarker});
    screen->OnChildBtnClicked(click.get(), 0);
    ASSERT_EQ(Sent(kTeamEditMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kTeamEditMessage);
    EXPECT_EQ(body, BuildSwapBody(CGameContext::GetInstance()->gameType, 0, 1044, 1046, 0, 0));
    // The pick is gone from the lists before the answer.
    EXPECT_EQ(starting->GetCurSel(), -1);
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
    auto answer = ob2test::AnswerTeamEdit(body, 1001);
    ASSERT_TRUE(answer);
    Feed(*answer);
    // The two codes have changed places, so 1046 now holds 12 and 1044 holds 14. The list is
    // sorted by code again and the two names trade rows, with the goalkeeper still first.
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1046, 1044}));
    // A guest's hover shows no marker.
    CGameContext::GetInstance()->FindMyUser()->slot = 1;
    TmLineButton(*starting, 2)->SetCheck(1, 1);
    TmLineButton(*starting, 1)->SetBtnState(BTN_STATE_ROLLOVER);
    EXPECT_FALSE(starting->GetChildByIndex(1)->GetChildByIndex(kTmItemSwapMarker)->IsVisible());
}

// One star among the starters shows what an item can display beyond its texts. The same side is
// used for both lists, since they pick different pictures for the same player.
TEST_F(teammgmt_RoomPane, ItemsShowThePositionsDescriptionTheLineMarkAndAStarPlayersBackground)
{
    SUserTeamRecord side = TmListSide();
    // 1046 (a centre back) becomes a star: 23 attributes of 66 make 1518.
    for (OBMMPlayer& p : side.players)
        if (p.playerId == 1046) {
            // All 23 attributes are set to 66, and 23 times 66 is 1518, which is above the 1500
            // that makes a star. The goalkeeper next to him keeps his low values and must have no
            // picture.
            for (std::int16_t& a : p.baseStats.attr)
                a = 66;
            p.baseStats.gamesPlayed = 12;
        }
    screen->SetSideTeam(0, side);
    screen->SetSideTeam(1, side);
    _PMyPlayerList* starting = screen->OwnStartingList();
    _PYrPlayerList* opponent = screen->OpponentList();
    ASSERT_TRUE(starting && opponent);
    const int star = starting->ItemOfPlayer(1046), plain = starting->ItemOfPlayer(1043);
    ASSERT_GE(star, 0);
    ASSERT_GE(plain, 0);
    CPane* item = starting->GetChildByIndex(star);
    auto normalPath = [](CPane* it, int b) {
        auto* button = dynamic_cast<CRawBtnCtrl*>(it->GetChildByIndex(b));
        BTNSTATEDATA* d = button ? button->BtnData(BTN_STATE_NORMAL) : nullptr;
        return d ? d->path : std::u16string(u"?");
    };
    // The line of an item is made of four buttons next to each other, the children 0 to 3. All
    // four have to carry the same picture, or the background would break off in the middle of the
    // row.
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(normalPath(item, b), u"teammanagement\\_starplayer_bg2.tga") << b;
        EXPECT_EQ(normalPath(starting->GetChildByIndex(plain), b), u"") << b;
    }
    // Code 14 on the field: its description; a defender's line mark is 2.
    EXPECT_EQ(item->GetChildByIndex(kTmItemPosition)->GetTooltipText(), u"오른쪽 윙미드필더 (Right Wing Midfielder)");
    auto* mark = dynamic_cast<CImgCtrl*>(item->GetChildByIndex(kTmItemLineMark));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->TStateTrigger<int>::GetState(), 2);
    EXPECT_EQ(item->GetChildByIndex(kTmItemName)->GetTooltipDesc(), u"참가 경기 수 : 12경기");
    // The opponent's item takes the opponent list's picture.
    const int yr = [&] {
        for (int i = 0; i < opponent->Rows(); ++i)
            if (InstantYrPlayerAug const* r = opponent->ItemRecord(i); r && r->PlayerId == 1046)
                return i;
        return -1;
    }();
    ASSERT_GE(yr, 0);
    EXPECT_EQ(normalPath(opponent->GetChildByIndex(yr), 0), u"teammanagement\\_starplayer_bg3.tga");
}

TEST_F(teammgmt_RoomPane, ASystemLineGoesToTheChatAndAPlayerMessageSelectsHim)
{
    screen->SetSideTeam(0, TmListSide());
    auto* chat = dynamic_cast<PRoomChattingImpl*>(screen->GetChildByIndex(kTmChat));
    ASSERT_NE(chat, nullptr);
    CTxtCtrl* text = chat->Lines();
    ASSERT_NE(text, nullptr);
    const std::u16string before = text->GetText();
    ob2test::Writer empty;
    empty.Str(u"");
    Feed(OutMessage::Make(kTmSystemLineMessage, empty.bytes()));
    // An empty system line must not add a blank row to the chat. The text is compared with a copy
    // taken before, as the chat may already hold lines from the opening of the screen.
    EXPECT_EQ(text->GetText(), before);
    ob2test::Writer line;
    line.Str(u"경기가 곧 시작됩니다.");
    Feed(OutMessage::Make(kTmSystemLineMessage, line.bytes()));
    EXPECT_NE(text->GetText().find(u"경기가 곧 시작됩니다."), std::u16string::npos);
    ASSERT_FALSE(chat->ShownLines().empty());
    EXPECT_EQ(chat->ShownLines().back(),
              u"<font color='blue'>오르바온라인 </font><pos x='95'/><font color='blue'>경기가 곧 시작됩니다.</font>\n")
        << "a system line of the room chat";
    ob2test::Writer pick;
    // The body is the player's id as one 32-bit value. The message selects him as a click would,
    // so the screen and the list have to agree on it afterwards.
    pick.U32(1044);
    Feed(OutMessage::Make(kTmSelectPlayerMessage, pick.bytes()));
    EXPECT_EQ(screen->SelectedPlayer(), 1044u);
    ASSERT_NE(screen->OwnStartingList(), nullptr);
    EXPECT_EQ(screen->OwnStartingList()->GetCurSel(), screen->OwnStartingList()->ItemOfPlayer(1044));
}

TEST_F(teammgmt_RoomPane, SortButtonsReorderTheStartingListByTheComparatorList)
{
    screen->SetSideTeam(0, TmListSide());
    _PMyPlayerList* starting = screen->OwnStartingList();
    ASSERT_NE(starting, nullptr);
    CPane* header = screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting);
    // The click is handed to the header pane itself, so the path is just the column's index 3. The
    // codes of the three starters are 0, 12 and 14, all different, which makes the order after
    // each click unambiguous.
    ZRef<CPaneID> code = CPaneID::Make({3});
    // Column 3 (the code): descending first, then ascending.
    header->OnChildBtnClicked(code.get(), 0);
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1046, 1044, 1043}));
    header->OnChildBtnClicked(code.get(), 0);
    EXPECT_EQ(TmListIds(*starting), (std::vector<std::uint32_t> {1043, 1044, 1046}));
}

TEST_F(teammgmt_RoomPane, TheOpponentListShowsEffectiveAttributesWithTheSideBonus)
{
    screen->SetSideTeam(1, TmListSide());
    _PYrPlayerList* list = screen->OpponentList();
    ASSERT_NE(list, nullptr);
    // The lambda gives -1 for a player who is not listed. An attribute is not negative here, so
    // one helper answers both questions: the value of a listed player, and whether a player is
    // listed at all.
    auto attrOf = [&](std::uint32_t id) {
        for (int i = 0; i < list->Rows(); ++i)
            if (InstantYrPlayerAug const* r = list->ItemRecord(i); r && r->PlayerId == id)
                return static_cast<int>(r->EffectiveStats.attr[0]);
        return -1;
    };
    EXPECT_EQ(attrOf(1046), 50);
    // Only the starters are listed.
    EXPECT_EQ(attrOf(1045), -1);
    // The argument true turns the side's bonus on, and the list is filled again. The stored
    // attribute stays 50; the 51 is an effective value worked out for the list.
    screen->RefreshOpponentSide(true);
    EXPECT_EQ(attrOf(1046), 51);
}

TEST_F(teammgmt_RoomPane, BestPositionAsksAFullBenchAndOnlyTheLeader)
{
    std::vector<std::u16string> shown;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        shown.emplace_back(text);
        return IDOK;
    });
    // The responder writes into `shown` through a reference. This object is declared after it and
    // is therefore destroyed first, so the responder is gone before the list it writes to.
    struct ResetResponder {
        ~ResetResponder() { SetMessageBoxResponder(nullptr); }
    } reset;
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    auto add = [&](std::uint32_t id, std::int16_t code) {
        INSTANTPLAYER p;
        p.PlayerId = id;
        for (std::int16_t& c : p.PositionCodes)
            c = code;
        ctx.ownTeam->Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(p)));
    };
    // Eleven starters take the codes 0 to 10, and the substitutes added below share code 32. With
    // four of them the squad is refused and the fifth makes it enough, so the limit is five.
    for (std::uint32_t i = 0; i < 11; ++i)
        add(2000 + i, static_cast<std::int16_t>(i));
    // Four substitutes are one too few: refused, nothing sent.
    for (std::uint32_t i = 0; i < 4; ++i)
        add(2100 + i, 32);
    EXPECT_FALSE(HasSubstitutesFor(*ctx.ownTeam, 0));
    EXPECT_FALSE(screen->BestPosition());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), Localized(kTmTooFewSubstitutes));
    add(2104, 32);
    EXPECT_TRUE(HasSubstitutesFor(*ctx.ownTeam, 0));
    // A guest is told the own team only.
    ctx.FindMyUser()->slot = 1;
    EXPECT_FALSE(screen->BestPosition());
    // The bench is full by now, so the refusal has another reason and another text. The check on
    // the leader has to come with its own message, or a guest would be told to add substitutes he
    // cannot add.
    EXPECT_EQ(shown.back(), Localized(kTmOwnTeamOnlyPosition));
    EXPECT_TRUE(screen->TacticSetMenuEntries().empty());
    EXPECT_EQ(Sent(kTeamEditMessage), 0);
    ctx.ownTeam = nullptr;
}

TEST_F(teammgmt_RoomPane, TheTacticSetMenuLoadsAStoredSetAndNeverSaves)
{
    screen->SetSideTeam(0, TmListSide());
    AcceptBoxes();
    // The side record alone holds no stored sets: nothing goes out.
    CGameContext::GetInstance()->ownTeam = nullptr;
    EXPECT_FALSE(screen->RunTacticSetEntry(ETacticSetCommand::LoadA));
    EXPECT_TRUE(screen->TacticSetMenuEntries().empty());
    {
        OwnLeagueTeam own;
        // The helper object has just installed its source, and this takes it out again while
        // leaving the team in place. Its destructor still restores the pointer from before, so the
        // block leaves no trace.
        CMyInfo::GetInstance()->m_league = nullptr;
        EXPECT_FALSE(screen->RunTacticSetEntry(ETacticSetCommand::LoadA));
    }
    EXPECT_EQ(Sent(kTeamEditMessage), 0);
    OwnLeagueTeam own;
    EXPECT_EQ(screen->TacticSetMenuEntries().size(), 2u);
    // In a room the menu has two entries, and both of them load. Saving is refused even when it is
    // called directly, so it is not enough to leave it out of the menu.
    EXPECT_FALSE(screen->RunTacticSetEntry(ETacticSetCommand::SaveA));
    EXPECT_EQ(Sent(kTeamEditMessage), 0);
    ASSERT_TRUE(screen->RunTacticSetEntry(ETacticSetCommand::LoadA));
    EXPECT_EQ(LastBody(kTeamEditMessage), (std::vector<std::uint8_t> {CGameContext::GetInstance()->gameType, 0, 27, 1}));
}

// The same message serves one player and the whole squad. The id in it tells them apart: 1044 from
// the button in the item, and 0 from the button in the header.
TEST_F(teammgmt_RoomPane, AnOwnItemsRecoverButtonAndRecoverAllSendTheirPlayer)
{
    SUserTeamRecord own = TmOwnSide();
    for (OBMMPlayer& p : own.players)
        p.status.fatigue = 11;
    screen->SetSideTeam(0, own);
    AcceptBoxes();
    _PMyPlayerList* list = screen->OwnStartingList();
    ASSERT_NE(list, nullptr);
    const int item = list->ItemOfPlayer(1044);
    ASSERT_GE(item, 0);
    ZRef<CPaneID> one = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmStartingList, item, kTmItemRecover});
    EXPECT_EQ(screen->OnChildBtnClicked(one.get(), 0), 1);
    std::vector<std::uint8_t> rq = LastBody(kRecoveryMessage);
    ASSERT_EQ(rq.size(), 14u);
    // The id begins at byte 6 with its low byte first: 0x14 and 0x04 make 0x0414, which is 1044.
    // The upper two bytes are not looked at, since the ids here fit into 16 bits.
    EXPECT_EQ(rq[6] | rq[7] << 8, 1044);
    ZRef<CPaneID> all = CPaneID::Make({kTmOwn, kTmOwnStarting, kTmRecoverAll});
    EXPECT_EQ(screen->OnChildBtnClicked(all.get(), 0), 1);
    rq = LastBody(kRecoveryMessage);
    ASSERT_EQ(rq.size(), 14u);
    EXPECT_EQ(rq[6] | rq[7] << 8, 0);
    EXPECT_EQ(Sent(kRecoveryMessage), 2);
}

// The marking popup over the room's sides: the own goalkeeper 1043 and six
// field starters, the opposing side in formation 1 (4-3-3) with its
// goalkeeper 2070, five field players and a substitute.
class teammgmt_Marking : public teammgmt_RoomPane {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it creates the screen that the sides below are put
        // into. The formation data follows before the opposing side is set, since the popup lists
        // the opponents by the places of their formation.
        teammgmt_RoomPane::SetUp();
        data = SampleCoopFormationData();
        SUserTeamRecord own = TmOwnSide();
        for (std::uint32_t id : {1046u, 1047u, 1048u, 1049u}) {
            OBMMPlayer p;
            p.playerId = id;
            p.baseStats.preferredPosition = 9;
            // The code is derived from the id: 1046 gets 16 and 1049 gets 19. The players thus
            // have different field positions and all of them start, so each can become a marker.
            for (int i = 0; i < 4; ++i)
                p.positions[i] = static_cast<std::uint16_t>(id - 1030);
            own.players.AddTail(p);
        }
        screen->SetSideTeam(0, own);
        SUserTeamRecord opp;
        opp.tacticSets[0].formationId = 1;
        const std::uint16_t codes[] = {0, 3, 4, 6, 7, 15, 32};
        for (std::uint32_t i = 0; i < std::size(codes); ++i) {
            OBMMPlayer p;
            // The opposing ids follow the table: code 0 gives 2070, the goalkeeper, codes 3 to 15
            // give 2071 to 2075, and code 32 gives 2076, a substitute. The first and the last must
            // not be offered as targets.
            p.playerId = 2070 + i;
            p.baseStats.preferredPosition = codes[i] == 0 ? 0 : 9;
            for (int k = 0; k < 4; ++k)
                p.positions[k] = codes[i];
            opp.players.AddTail(p);
        }
        screen->SetSideTeam(1, opp);
    }
    void TearDown() override
    {
        data.reset();
        teammgmt_RoomPane::TearDown();
    }
    // The popup writes its changes into the very record that the screen holds, so the tests need
    // access to that record and not to a copy. The result is valid while the screen keeps a side
    // 0.
    SUserTeamRecord& Own() { return const_cast<SUserTeamRecord&>(*screen->SideTeam(0)); }
    CPlayerListPopupMenu* Open(std::uint32_t player)
    {
        screen->OpenMarkingPopup(nullptr, player, Own(), screen->SideTeam(1));
        return screen->MarkingPopup();
    }
    static CComboCtrl* Combo(CPlayerListPopupMenu* p) { return p->GetChild<CComboCtrl>(CPlayerListPopupMenu::kCombo); }
    static std::vector<std::uint32_t> Offered(CPlayerListPopupMenu* p)
    {
        // Row data 0 belongs to the row for no target and is left out. For the other rows the data
        // is a key into the popup's map, which gives the player's id; `at` throws on an unknown
        // key, so a row without a map entry fails the test.
        std::vector<std::uint32_t> out;
        for (DropRow const& row : Combo(p)->Items())
            if (row.data != 0)
                out.push_back(p->IndexMap().at(row.data));
        return out;
    }
    static void Click(CPane* child)
    {
        // The click is sent through the pane manager with the pane's own id, as a real click is.
        // It thus travels up through the parents, and the popup handles it in its usual place.
        CPaneMan::GetInstance()->RouteNotify(child->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    static int Choose(CPlayerListPopupMenu* p, std::uint32_t opponent)
    {
        std::vector<DropRow> const& items = Combo(p)->Items();
        // An opponent of 0 means the first row, which clears the target. Otherwise the row is
        // found by the player its data maps to, because his place in the list shifts when another
        // marker has taken somebody. The result is the row, or -1 if he is not offered.
        for (std::size_t i = 0; i < items.size(); ++i)
            if ((opponent == 0 && i == 0) || (items[i].data != 0 && p->IndexMap().at(items[i].data) == opponent)) {
                Combo(p)->SetCurSel(static_cast<int>(i), 1);
                return static_cast<int>(i);
            }
        return -1;
    }
    std::unique_ptr<COBPermanentData> data;
};

// A target belongs to one marker. He disappears from the lists of the others and stays in the list
// of his own marker, who would otherwise lose the choice he made simply by opening the popup
// again.
TEST_F(teammgmt_Marking, TheOwnTargetIsOfferedAnotherMarkersIsNotAndNoneClearsIt)
{
    CPlayerListPopupMenu* popup = Open(1044);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->OffersMarking());
    EXPECT_TRUE(Combo(popup)->IsVisible());
    EXPECT_EQ(Combo(popup)->Items()[0].text, u"없음");
    // The field players in formation order; no goalkeeper, no substitute.
    EXPECT_EQ(Offered(popup), (std::vector<std::uint32_t> {2071, 2072, 2073, 2074, 2075}));
    ASSERT_GE(Choose(popup, 2072), 1);
    EXPECT_EQ(Own().markTargets.at(1044), 2072u);
    popup->Close();
    // Another player is not offered 1044's target; 1044 is, with it chosen.
    popup = Open(1046);
    EXPECT_EQ(Offered(popup), (std::vector<std::uint32_t> {2071, 2073, 2074, 2075}));
    popup = Open(1044);
    EXPECT_EQ(Offered(popup), (std::vector<std::uint32_t> {2071, 2072, 2073, 2074, 2075}));
    // The selected row is translated through its data to a player. The row number alone would say
    // little, since the number of rows differs from popup to popup.
    EXPECT_EQ(popup->IndexMap().at(Combo(popup)->Items()[Combo(popup)->GetCurSel()].data), 2072u);
    // "없음" clears his target: 2072 is free for the others again.
    Choose(popup, 0);
    // The entry is removed from the map and not set to 0. The number of markers is judged by this
    // map, so an entry left with 0 could take up one of the four places.
    EXPECT_EQ(Own().markTargets.count(1044), 0u);
    popup = Open(1046);
    EXPECT_EQ(Offered(popup), (std::vector<std::uint32_t> {2071, 2072, 2073, 2074, 2075}));
}

TEST_F(teammgmt_Marking, FourMarkersAtMostAndNoneForTheGoalkeeper)
{
    const std::uint32_t markers[] = {1044, 1046, 1047, 1048};
    // Four markers get the targets 2071 to 2074, which fills the limit. They are written straight
    // into the record, so the popup meets a state that was there before it opened.
    for (std::size_t i = 0; i < std::size(markers); ++i)
        Own().markTargets[markers[i]] = 2071 + static_cast<std::uint32_t>(i);
    struct Case {
        char const* name;
        std::uint32_t player;
        bool opens;
    } const cases[] = {
        {"a fifth marker", 1049, false},
        {"one of the four changes his target", 1046, true},
        {"the goalkeeper", 1043, false},
    };
    for (Case const& c : cases) {
        CPlayerListPopupMenu* popup = Open(c.player);
        ASSERT_NE(popup, nullptr) << c.name;
        Click(Combo(popup));
        // The popup itself opens for all three players, because it also offers the roles. What the
        // limit blocks is the drop-down list, so its presence after the click is what gets
        // checked.
        EXPECT_EQ(FindMainList(Combo(popup), false) != nullptr, c.opens) << c.name;
        CloseDropLists(Combo(popup));
    }
    // The limit is the side's: with one marker less the fifth opens it.
    Own().markTargets.erase(1048);
    // After one marker is removed, the same fifth player who was refused above can open the list.
    // This shows that the refusal came from the number of markers and not from the player.
    CPlayerListPopupMenu* popup = Open(1049);
    Click(Combo(popup));
    EXPECT_NE(FindMainList(Combo(popup), false), nullptr);
}

// A role is moved by checking it for another player. It cannot be unchecked, since the team would
// then be without a captain or a taker, so a click on a checked role leaves it on and explains the
// way in a tooltip.
TEST_F(teammgmt_Marking, RolesMoveToAPlayerNeverClearAndTheGoalkeeperTakesTwo)
{
    Own().tacticSets[0].roles[0] = 1044; // captain
    CPlayerListPopupMenu* popup = Open(1044);
    auto* captain = popup->GetChild<CRawBtnCtrl>(CPlayerListPopupMenu::kCaptain);
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->GetCheck(), 1) << "his role is checked";
    // Clicking it keeps it on and names the way to move it.
    Click(captain);
    EXPECT_EQ(captain->GetCheck(), 1);
    EXPECT_EQ(Own().tacticSets[0].roles[0], 1044u);
    EXPECT_EQ(captain->GetTooltipText(), u"다른 선수에서 체크하셔서 바꾸실 수 있습니다.");
    popup->Close();
    // The goalkeeper: corners and free kick refused, penalty and captain
    // taken (the captaincy moves to him).
    popup = Open(1043);
    // A holder of 0 stands for a refusal: the button must come back unchecked and the role must
    // stay empty. The captain's role was held by 1044 at the start, so the last row shows it
    // passing from him to the goalkeeper.
    struct Case {
        int child, role;
        std::uint32_t holder;
    } const cases[] = {
        {CPlayerListPopupMenu::kLeftCorner, 3, 0},
        {CPlayerListPopupMenu::kRightCorner, 4, 0},
        {CPlayerListPopupMenu::kFreeKick, 2, 0},
        {CPlayerListPopupMenu::kPenalty, 1, 1043},
        {CPlayerListPopupMenu::kCaptain, 0, 1043},
    };
    for (Case const& c : cases) {
        auto* b = popup->GetChild<CRawBtnCtrl>(c.child);
        Click(b);
        EXPECT_EQ(b->GetCheck(), c.holder ? 1 : 0) << c.child;
        EXPECT_EQ(Own().tacticSets[0].roles[c.role], c.holder) << c.child;
        EXPECT_EQ(CPlayerListPopupMenu::RoleOf(c.child), c.role);
    }
}

// Changes in the popup are passed on at once, to team record 0 and to the server. Closing sends
// the takers one more time, so the last message holds the final state even when several changes
// were made.
TEST_F(teammgmt_Marking, ClosingSendsTheTakersWithTheMarkers)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ZRef<INSTANTTEAM> team = TmTestTeam({{1043, 0, 0}, {1044, 12}, {1045, 32}});
    ctx.ownTeam = team;
    CPlayerListPopupMenu* popup = Open(1044);
    Click(popup->GetChild<CRawBtnCtrl>(CPlayerListPopupMenu::kPenalty));
    Choose(popup, 2073);
    // The change reaches team record 0 at once, and each change sends the
    // takers as they stand (68/4).
    EXPECT_EQ(team->TacticSets[0].roles[1], 1044u);
    const int before = Sent(kTeamEditMessage);
    EXPECT_GE(before, 2);
    // The screen lets the popup go when it closes. This extra reference keeps the object alive, so
    // the check that it has lost its pane id can still be made on it.
    ZRef<CPlayerListPopupMenu> keep(popup);
    Click(popup->GetChildByIndex(CPlayerListPopupMenu::kClose));
    EXPECT_EQ(popup->GetPaneID(), nullptr);
    EXPECT_EQ(screen->MarkingPopup(), nullptr);
    ASSERT_EQ(Sent(kTeamEditMessage), before + 1);
    const std::vector<std::uint8_t> t = LastBody(kTeamEditMessage);
    auto u32 = [&](std::size_t at) { return std::uint32_t(t.at(at) | t.at(at + 1) << 8 | t.at(at + 2) << 16 | t.at(at + 3) << 24); };
    EXPECT_EQ(t[2], kKickTakersSubCode);
    // The penalty taker is the fifth of the five words that start at byte 3, so he stands at 3 + 4
    // * 4 = 19. The pairs begin after him at 3 + 5 * 4 = 23.
    EXPECT_EQ(u32(19), 1044u) << "the penalty taker, last of the five";
    // The starters' pairs: the marker with his target, the others with 0.
    std::map<std::uint32_t, std::uint32_t> pairs;
    // Each pair takes 8 bytes. The condition at + 8 <= size leaves out the closing word of 4
    // bytes, which would otherwise be read as half a pair beyond the end.
    for (std::size_t at = 23; at + 8 <= t.size(); at += 8)
        pairs[u32(at)] = u32(at + 4);
    EXPECT_EQ(pairs.at(1044), 2073u);
    EXPECT_EQ(pairs.at(1046), 0u);
    // The test server's decoder reads the pairs alike (Python's struct).
    std::vector<std::uint8_t> payload {68, 0};
    payload.insert(payload.end(), t.begin(), t.end());
    int status = -1;
    const std::string decoded = TmDecodeBodiesInPython({payload}, status);
    ASSERT_EQ(status, 0) << decoded;
    EXPECT_NE(decoded.find("(1044, 2073)"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("takers=(0, 0, 0, 0, 1044)"), std::string::npos) << decoded;
    ctx.ownTeam = nullptr;
}

// Using an item starts outside the screen, and the screen may add fields to the request or drop
// it. The treatment needs the picked player added; the item for tired players is dropped, since
// nobody in the squad needs it.
TEST_F(teammgmt_RoomPane, AnItemOfferedToTheScreenGoesOutWithItsFieldsOrNotAtAll)
{
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    // An item must be known to the shop before it can be used. The path given to the shop leads to
    // no file, so the two items added here are the whole catalogue.
    for (std::int32_t code : {610200, 610500}) {
        OBItemInfo p;
        p.key = code;
        p.itemCode = code;
        shop.AddItemInfo(p);
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    INSTANTPLAYER hurt;
    hurt.PlayerId = 1044;
    hurt.Status.injury = 5;
    ctx.ownTeam->Players.SetAt(1044, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(hurt)));
    SUserTeamRecord own = TmOwnSide();
    // The injury is entered a second time, in the side record. The lists show that one while the
    // request works on team record 0, and the answer has to heal the player in both, or the list
    // would go on showing him as hurt.
    for (OBMMPlayer& p : own.players)
        if (p.playerId == 1044)
            p.status.injury = 5;
    screen->SetSideTeam(0, own);
    screen->SelectPlayer(1044);
    // The treatment names the picked player after the request's own fields.
    EXPECT_EQ(UseItem(screen.get(), 610200, 1), 1);
    ASSERT_EQ(Sent(kItemUseMessage), 1);
    const std::vector<std::uint8_t> body = LastBody(kItemUseMessage);
    ASSERT_EQ(body.size(), 13u);
    // The request's own fields fill the first 9 bytes, and the player's id follows in the next 4,
    // which makes 13. The two lower bytes are enough to compare 1044.
    EXPECT_EQ(body[9] | body[10] << 8, 1044);
    // The answer heals a step in team record 0 and on the side the lists
    // show.
    auto healed = ob2test::AnswerItemPool(body);
    ASSERT_TRUE(healed);
    Feed(*healed);
    EXPECT_EQ(ctx.ownTeam->GetPlayer(1044)->Status.injury, ReduceInjuryStep(5));
    EXPECT_EQ(TmSidePlayer(*screen, 1044)->status.injury, ReduceInjuryStep(5));
    // Nobody tired: the box, and the request is dropped.
    std::u16string box;
    SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
        box = std::u16string(text);
        return IDOK;
    });
    // The result 0 tells the caller that the item was not used. The box explains why, and the
    // count below stays at the one treatment that did go out.
    EXPECT_EQ(UseItem(screen.get(), 610500, 1), 0);
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(box, u"이미 모든 선수의 체력이 회복되어있습니다.");
    EXPECT_EQ(Sent(kItemUseMessage), 1);
    ctx.ownTeam = nullptr;
}

TEST_F(teammgmt_RoomPane, TheDifficultyItemIsRefusedInMultiPlayRoomsAndInCupMatchesAgainstTheComputer)
{
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    OBItemInfo p;
    p.key = p.itemCode = 270100;
    shop.AddItemInfo(p);
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t gameType = ctx.gameType;
    ctx.difficulty = 5;
    struct Case {
        bool multiPlay;
        std::uint8_t gameType;
        bool sent;
    };
    // A multi-play room and game type 1 each stop the item, alone or together. Just the third
    // case, with neither of them, sends it, so the two conditions are joined by an or.
    for (Case c : {Case {true, 0, false}, Case {false, 1, false}, Case {false, 0, true}, Case {true, 1, false}}) {
        screen->BeginRoom(c.multiPlay);
        ctx.gameType = c.gameType;
        connection.sent.clear();
        std::u16string box;
        SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view, UINT) {
            box = std::u16string(text);
            return IDOK;
        });
        UseItem(screen.get(), 270100, 1);
        SetMessageBoxResponder(nullptr);
        ASSERT_EQ(Sent(kItemUseMessage), c.sent ? 1 : 0) << c.multiPlay << "/" << int(c.gameType);
        if (c.sent) {
            // The current difficulty rides after the item's serial.
            const std::vector<std::uint8_t> body = LastBody(kItemUseMessage);
            ASSERT_EQ(body.size(), 13u);
            // The screen adds the difficulty in the same place where the treatment has the
            // player's id, at byte 9. The value 5 was set above and so cannot be the default.
            EXPECT_EQ(body[9], 5);
        } else {
            EXPECT_EQ(box, u"PvP와 컵 모드에서는 사용할 수 없습니다.");
        }
    }
    ctx.gameType = gameType;
    ctx.difficulty = 2;
}

TEST_F(teammgmt_RoomPane, TheOpponentHeadersFatigueColumnReadsForCentralInRegionsFourToSeven)
{
    // The numbers lie on both sides of each end of the range: 3 and 8 must give the ordinary text,
    // and 4 and 7 the special one. A limit that is off by one fails on one of the four.
    for (int nation : {3, 4, 7, 8}) {
        SetNationCodeForTesting(nation);
        // A new screen is made for each nation, since the text is chosen while the screen is
        // created. Changing the nation under the screen of the fixture would leave its header as
        // it was.
        ZRef<CRoomTeamMgmtPane> other = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
        ASSERT_TRUE(other->Create(0));
        auto* column = dynamic_cast<CRawBtnCtrl*>(
            other->GetChildByIndex(kTmOpponent) ? other->GetChildByIndex(kTmOpponent)->GetChildByIndex(kTmYrFatigueColumn)
                                                : nullptr);
        ASSERT_NE(column, nullptr) << nation;
        EXPECT_EQ(column->GetText() == u"For Central : 체력", nation == 4 || nation == 7) << nation;
        other->Close();
    }
    SetNationCodeForTesting(-1);
}

// The checks have an order. A world-tour room goes back to its own lobby whatever the region,
// regions 0 and 7 lead to the fellowship lobby, and in region 8 the multi-play flag decides
// between the last two.
TEST(roomstart_Leave, TheLeaveAnswerGoesBackToTheLobbyTheRoomCameFrom)
{
    struct Case {
        bool worldTour;
        std::uint32_t region;
        bool multiPlay;
        EMainScreen want;
    } cases[] = {
        {true, 3, true, EMainScreen::WorldTourLobby},   {false, 7, true, EMainScreen::Fellowship},
        {false, 0, false, EMainScreen::Fellowship},     {false, 8, true, EMainScreen::MultiPlay},
        {false, 8, false, EMainScreen::LeaguePlay},
    };
    for (Case const& c : cases)
        EXPECT_EQ(TeamMgmtLeaveScreen(c.worldTour, c.region, c.multiPlay), c.want) << c.region << c.multiPlay;
}

TEST(roomstart_SoloStart, PresentationValuesAreCutTo3)
{
    const std::pair<std::uint8_t, int> cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {255, 3}};
    // The wire holds a byte from 0 to 255 but the values in use end at 3, so 4 and 255 both become
    // 3. The numbers are cast to int in the failure text because a uint8_t would be printed as a
    // character.
    for (auto const& [wire, want] : cases) {
        CInPacket in = TmIncoming(ob2test::MakeSoloGameStart(u"배너", wire, wire));
        const SSoloGameStart d = ReadSoloGameStart(in);
        EXPECT_EQ(d.banner, u"배너");
        EXPECT_EQ(d.bandwidth, want) << int(wire);
        EXPECT_EQ(d.latency, want) << int(wire);
    }
}

class CTmBridgeHost : public IBridgeHost {
public:
    // The bridge asks its host for the connection when it wants to send. Handing out the recording
    // connection of the fixture makes the bridge's own messages appear among those the screen
    // sent.
    IClientConnection* Connection() override { return connection; }
    IClientConnection* connection = nullptr;
};

// The start message does three things: it cuts the presentation values, passes them to the bridge
// and makes the bridge report the match record. A body that is too short must do none of them, not
// even in part.
TEST_F(teammgmt_RoomPane, TheSinglePlayerStartReportsTheFilledRecordWithItsPresentationValues)
{
    CTmBridgeHost host;
    host.connection = &connection;
    // The bridge is declared after its host and so is destroyed before it. The screen is not given
    // the bridge; it finds it once it exists, which is why it is made before the message is fed.
    auto bridge = std::make_unique<CGWCSystem>(host);
    Feed(ob2test::MakeSoloGameStart(u"오늘의 경기", 7, 2));
    // The message carried 7 and 2. The first is cut to 3 and the second is kept, so the two
    // results also show that the values were not exchanged on the way.
    EXPECT_EQ(bridge->MatchBandwidth(), 3);
    EXPECT_EQ(bridge->MatchLatency(), 2);
    // The report of the current record (kind 0), state 0, error 0, as the
    // server reads it.
    ASSERT_EQ(Sent(82), 1);
    auto report = ob2test::ReadAfterGameReport(LastBody(82));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, 0);
    EXPECT_EQ(report->status, 0u);
    EXPECT_EQ(report->errorCode, 0u);
    // The room here has no sides to set up: the record reported is the
    // fresh one the fill made (the values reach a filled record: the
    // bridge's tests).
    ASSERT_EQ(report->record.size(), sizeof(Tarn::CParMatch));
    // A short body changes nothing and sends nothing.
    std::vector<std::uint8_t> cut = ob2test::MakeSoloGameStart(u"x", 1, 1).payload;
    // One missing byte at the end is enough to make the body unreadable. The message counts as
    // handled all the same, with the result 1, and the values 3 and 2 of the earlier start stay in
    // force.
    cut.pop_back();
    CInPacket in = CInPacket::FromPayload(cut.data(), cut.size());
    in.ReadU16();
    EXPECT_EQ(screen->OnPacket(kSoloGameStartMessage, in), 1);
    EXPECT_EQ(Sent(82), 1);
    EXPECT_EQ(bridge->MatchLatency(), 2);
}

TEST_F(teammgmt_RoomPane, RoomUsersEnterAndLeaveTheGameContext)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ob2test::RoomUser guest = ob2test::SampleSeatedUser(6, 3003, u"손님");
    Feed(ob2test::MakeRoomUserAdd(guest));
    USERINFO* u = ctx.FindUser(3003);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->slot, 6);
    EXPECT_EQ(u->csn, guest.csn);
    Feed(ob2test::MakeRoomUserRemove(3003));
    EXPECT_EQ(ctx.FindUser(3003), nullptr);
    // A user not in the room removes nobody.
    Feed(ob2test::MakeRoomUserRemove(4004));
    // The check looks at user 2002 because he is the one left beside the local user. A removal
    // that did not find its user and took another entry instead would most likely hit him.
    EXPECT_NE(ctx.FindUser(2002), nullptr);
}

// The decks come with the user data of a leader and not with his team. Picking a deck and clicking
// its badge marks the rows of the own lists, and leaving the deck page takes the marks away again.
TEST_F(teammgmt_RoomPane, TheDeckPageListsTheLeadersDecksAndThePickedOneMarksTheRecords)
{
    // The local user leads his group with one active deck.
    ob2test::RoomUser me = ob2test::SampleSeatedUser(0, 1001, u"박감독");
    me.decks.push_back({ob2test::SampleRoomDeck(100, 2, 999999, 1, 0, 5, 0), 1});
    Feed(ob2test::MakeRoomUserAdd(me));
    screen->SetSideTeam(0, TmListSide());
    auto* page = dynamic_cast<PManageFormation*>(screen->GetChildByIndex(kTmTacticPage));
    ASSERT_NE(page, nullptr);
    PManageDeckActiveListTeamMgmt* own = screen->DeckList(0);
    PManageDeckActiveListTeamMgmt* opponent = screen->DeckList(1);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(opponent, nullptr);
    // One row for the one deck; its condition is not in the static data,
    // so the line-up does not meet it. The opposing leader has none.
    ASSERT_EQ(own->Items().GetCount(), 1);
    EXPECT_EQ(own->Items()[0]->deck.deckId, 100u);
    // State 2 means that the line-up does not meet the deck. The condition 999999 is unknown to
    // the static data, and an unknown condition must count as not met rather than as met.
    EXPECT_EQ(own->Items()[0]->state, 2);
    EXPECT_EQ(opponent->Items().GetCount(), 0);
    _PMyPlayerList* starting = screen->OwnStartingList();
    ASSERT_NE(starting, nullptr);
    ASSERT_GT(starting->Items().GetCount(), 0);
    // The flag 2 stands for no deck; with a deck picked it holds the deck's index. Since index 0
    // is a valid deck, 0 could not have been used for none.
    EXPECT_EQ(starting->Items()[0]->deckFlag, 2) << "no deck picked";
    // The tab bar shows the deck page; picking the deck and clicking its
    // badge fills the own lists with it.
    auto* tabs = dynamic_cast<CSelCtrlBase*>(page->GetChildByIndex(PManageFormation::kTabs));
    ASSERT_NE(tabs, nullptr);
    tabs->SelectItem(1, 1, 0);
    EXPECT_TRUE(page->GetChildByIndex(PManageFormation::kDecks)->IsVisible());
    EXPECT_FALSE(page->GetChildByIndex(PManageFormation::kSlots)->IsVisible());
    own->SelectItem(0, 1, 0);
    // The path leads from the screen through the tactic page, the deck page and the own list to
    // row 0 and its badge. It goes through the screen because it is the screen that refills the
    // own lists after the click.
    ZRef<CPaneID> badge = CPaneID::Make({kTmTacticPage, PManageFormation::kDecks, kTmOwnDecks, 0,
                                         CWaitingRoomTeamDeckListitem::kBadge});
    screen->OnChildBtnClicked(badge.get(), 0);
    EXPECT_EQ(own->SelectedDeck(), 0);
    EXPECT_EQ(starting->Items()[0]->deckFlag, 0);
    // Back on the slots' tab the deck page's pick is gone.
    tabs->SelectItem(0, 1, 0);
    EXPECT_FALSE(page->GetChildByIndex(PManageFormation::kDecks)->IsVisible());
    EXPECT_EQ(own->SelectedDeck(), -1);
    EXPECT_EQ(starting->Items()[0]->deckFlag, 2);
}

// The highlight strip and the pick are two things. Checking a badge moves the strip, selecting a
// row makes the pick, and unchecking the badge of the picked row has to clear both so that they do
// not drift apart.
TEST_F(teammgmt_RoomPane, ADeckRowsHighlightFollowsItsBadgeAndItsUncheckDropsThePick)
{
    ob2test::RoomUser me = ob2test::SampleSeatedUser(0, 1001, u"박감독");
    me.decks.push_back({ob2test::SampleRoomDeck(100, 2, 999999, 1, 0, 5, 0), 1});
    me.decks.push_back({ob2test::SampleRoomDeck(101, 3, 999999, 1, 0, 5, 0), 1});
    Feed(ob2test::MakeRoomUserAdd(me));
    screen->SetSideTeam(0, TmListSide());
    PManageDeckActiveListTeamMgmt* own = screen->DeckList(0);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->Items().GetCount(), 2);
    // The deck page shown, so its strips can show.
    auto* page = dynamic_cast<PManageFormation*>(screen->GetChildByIndex(kTmTacticPage));
    ASSERT_NE(page, nullptr);
    auto* tabs = dynamic_cast<CSelCtrlBase*>(page->GetChildByIndex(PManageFormation::kTabs));
    ASSERT_NE(tabs, nullptr);
    tabs->SelectItem(1, 1, 0);
    auto strip = [own](int row) {
        return own->GetChildByIndex(row)->GetChildByIndex(CWaitingRoomTeamDeckListitem::kStrip)->IsVisible();
    };
    // The handler of the list is called with a path that starts at the row. The value `on` is 1
    // for a checked badge and 0 for an unchecked one, as the button would report it.
    auto check = [own](int row, int on) {
        ZRef<CPaneID> id = CPaneID::Make({row, CWaitingRoomTeamDeckListitem::kBadge});
        own->OnChildCheckChanged(id.get(), on);
    };
    check(0, 1);
    EXPECT_TRUE(strip(0));
    EXPECT_FALSE(strip(1));
    // The second row's badge moves the highlight.
    check(1, 1);
    EXPECT_FALSE(strip(0));
    EXPECT_TRUE(strip(1));
    own->SelectItem(1, 0, 0);
    ASSERT_EQ(own->SelectedDeck(), 1);
    // Unchecking the picked row's badge drops the pick and the highlight.
    check(1, 0);
    EXPECT_EQ(own->SelectedDeck(), -1);
    EXPECT_FALSE(strip(1));
    check(0, 1);
    own->SelectItem(0, 0, 0);
    // Clearing the highlight is also called from outside the list, without any click. It must drop
    // the pick together with the strip, as unchecking the badge does.
    own->ClearHighlight();
    EXPECT_EQ(own->SelectedDeck(), -1);
    EXPECT_FALSE(strip(0));
    EXPECT_FALSE(strip(1));
}

// The condition is met when one of the two named players is in the line-up, and both are. With the
// satisfied target mode the abilities go to the players who fulfil the condition, so 1043 gets
// none although the deck is active.
TEST_F(teammgmt_RoomPane, ALeadersDeckHeldByTheLineUpMarksItsPlayersInTheOwnRows)
{
    // Condition 41: one of the players 1044 and 1046 in the line-up; the
    // deck's abilities go to every starter who meets it.
    std::unique_ptr<COBPermanentData> data = SampleCoopFormationData();
    SCondition c;
    c.id = 41;
    c.requiredCount = 1;
    c.executer = eEXECUTER_OR;
    c.clauseA = SConditionClause {ZXStringW(u"11"), ZXStringW(u"1044,1046"), ZXStringW()};
    data->m_deckConditions.SetAt(41, c);
    ob2test::RoomUser me = ob2test::SampleSeatedUser(0, 1001, u"박감독");
    ob2test::DeckFields deck = ob2test::SampleRoomDeck(100, 2, 41, 21, 22, 5, 0);
    deck.targetMode = eTARGET_SATISFIED;
    me.decks.push_back({deck, 1});
    Feed(ob2test::MakeRoomUserAdd(me));
    screen->SetSideTeam(0, TmListSide());
    PManageDeckActiveListTeamMgmt* own = screen->DeckList(0);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->Items().GetCount(), 1);
    EXPECT_EQ(own->Items()[0]->state, 0) << "the line-up meets the deck";
    own->SelectItem(0, 1, 0);
    // The pick alone does not rebuild the rows. The refresh works out the deck results for each
    // starter again, and the checks below read them from the records of the list.
    screen->RefreshOwnSide();
    _PMyPlayerList* starting = screen->OwnStartingList();
    ASSERT_NE(starting, nullptr);
    std::map<std::uint32_t, std::uint32_t> active;
    for (auto const& r : starting->Items()) {
        EXPECT_EQ(r->deckFlag, 0) << r->PlayerId;
        // The results are indexed by deck, so index 0 belongs to the leader's one deck. The values
        // 21 and 22 given to the sample deck must turn up as the two abilities of an active
        // player.
        active[r->PlayerId] = r->DeckResults[0].active;
        if (r->DeckResults[0].active) {
            EXPECT_EQ(r->DeckResults[0].a, 21u);
            EXPECT_EQ(r->DeckResults[0].b, 22u);
        }
    }
    EXPECT_EQ(active, (std::map<std::uint32_t, std::uint32_t> {{1043, 0}, {1044, 1}, {1046, 1}}));
}

// A co-op entry comes as one block for each group, and the group number in it says whose it is.
// The numbers are asked from the context, since which group is the own one depends on the seat of
// the local user.
TEST_F(teammgmt_RoomPane, CoopEntryBlocksGoToTheirSide)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.ownTeam = new INSTANTTEAM();
    const std::uint32_t own[5] = {1043, 1044, 1045, 1043, 1044}, theirs[5] = {9, 8, 7, 6, 5};
    Feed(ob2test::MakeCoopEntryBlock(static_cast<std::uint8_t>(ctx.GetMyGroup()), own, {{1043, 1001}, {1044, 2002}}));
    Feed(ob2test::MakeCoopEntryBlock(static_cast<std::uint8_t>(ctx.GetOpponentGroup()), theirs, {{9, 2002}}));
    EXPECT_EQ(ctx.ownTeam->Coop.active, 1);
    EXPECT_EQ(ctx.ownTeam->Coop.values[0], 1043u);
    ASSERT_EQ(ctx.ownTeam->Coop.players.GetCount(), 2);
    // The players of the block keep the order in which they were sent, so index 1 is the pair
    // (1044, 2002). The second number is the user who brought the player.
    EXPECT_EQ(ctx.ownTeam->Coop.players.Lookup(1)->value, 2002u);
    EXPECT_EQ(ctx.SideTeam(1).Coop.values[4], 5u);
    EXPECT_EQ(ctx.SideTeam(1).Coop.players.GetCount(), 1);
    ctx.ownTeam = nullptr;
    // The opponent's block lives in the shared context and is not removed by TearDown. The own one
    // goes with the team that was set to null.
    ctx.SideTeam(1).Coop.Reset();
}

// One message carries several kinds of news, told apart by a number. The first kind here takes
// back the pick; the second builds the local user's record anew from his team, and must not lose
// what the team does not contain.
TEST_F(teammgmt_RoomPane, PlayerStateReleasesThePickOrRebuildsTheOwnRecord)
{
    screen->SetSideTeam(0, TmOwnSide());
    screen->SelectPlayer(1044);
    ASSERT_EQ(screen->SelectedPlayer(), 1044u);
    Feed(ob2test::MakePlayerState(kTmPlayerReleased));
    EXPECT_EQ(screen->SelectedPlayer(), 0u);
    // Kind 18: the local user's record takes the own team's serial and
    // record, and keeps what the own team does not carry.
    CGameContext& ctx = *CGameContext::GetInstance();
    ctx.FindMyUser()->managerLevel = 12;
    SUserTeamRecord& mine = CMyInfo::GetInstance()->m_teamRecord;
    // A real copy and not a reference, because the record itself is overwritten in the next step.
    // The shared record is put back from it at the end.
    const SUserTeamRecord saved = mine;
    mine = TmOwnSide();
    mine.profile.SetU32(0, 5077);
    Feed(ob2test::MakePlayerState(kTmOwnTeamRebuilt));
    USERINFO* me = ctx.FindMyUser();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->csn, 5077u);
    // The manager level was set on the user record and is not part of the team record. It must
    // survive the rebuild, which would fail if the old user entry were simply replaced by a fresh
    // one.
    EXPECT_EQ(me->managerLevel, 12);
    ASSERT_EQ(me->teamRecords.size(), 1u);
    EXPECT_EQ(me->teamRecords[0].players.GetCount(), 3);
    mine = saved;
}

TEST_F(teammgmt_RoomPane, AUserRecordIsReadWholeOnlyForTheOpposingLeader)
{
    // The message exists in two lengths, with a team record for the opposing leader and without
    // one for the local user. Both must be read to the end, so the remaining count shows whether
    // the reader expected a record in the right case.
    for (auto const& [usn, withRecord] : {std::pair {2002u, true}, std::pair {1001u, false}}) {
        const OutMessage m = ob2test::MakeUserRecord(usn, withRecord);
        CInPacket in = TmIncoming(m);
        EXPECT_EQ(screen->OnPacket(kTmUserRecordMessage, in), 1) << usn;
        EXPECT_EQ(in.GetRemaining(), 0u) << usn;
    }
}

SUserTeamRecord TmRewardSide(std::int32_t level)
{
    SUserTeamRecord t;
    FreeData f;
    // The level is kept in the free data of the side under a fixed key. The rest of the record
    // stays empty, as the marks on the screen do not depend on the players.
    f.m_nArg1 = level;
    t.freeData.SetAt(kWorldTourRewardFreeData, f);
    return t;
}

// Treats a missing pane as not shown. A test that expects a pane to be visible still fails when
// the pane does not exist.
bool TmShown(CPane* p) { return p && p->IsVisible(); }

TEST_F(teammgmt_RoomPane, ALeadersRewardLevelShowsItsChildAloneUnlessBlessed)
{
    CPane* reward = screen->GetChildByIndex(kTmOpponentReward);
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(reward->GetChildByIndex(kTmRewardLevels - 1), nullptr);
    // Levels 1 to 3 show child n-1 alone; 0, 4 and a reward amount none.
    const std::pair<std::int32_t, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {150, -1}, {-1, -1}};
    for (auto const& [level, child] : cases) {
        screen->SetSideTeam(1, TmRewardSide(level));
        EXPECT_EQ(TmShown(reward), child >= 0) << level;
        // The three children lie one above the other for the levels 1 to 3, so just one of them
        // may show at a time. Level 2 must show child 1 and hide 0 and 2; for 150 or -1 the whole
        // pane is hidden.
        for (int i = 0; i < kTmRewardLevels; ++i)
            EXPECT_EQ(TmShown(reward->GetChildByIndex(i)), i == child) << level << " child " << i;
    }
    EXPECT_FALSE(TmShown(screen->GetChildByIndex(kTmOpponentBlessing)));
    // A blessed opposing leader: his mark with the blessings' tooltip in
    // place of the reward level.
    USERINFO* host = CGameContext::GetInstance()->FindUser(2002);
    // The first number of the pair switches the blessing on and the second is its amount. The side
    // is set again afterwards because the marks are worked out then and not when the user record
    // changes.
    host->pairs[3][0] = 1;
    host->pairs[3][1] = 5;
    screen->SetSideTeam(1, TmRewardSide(2));
    CPane* mark = screen->GetChildByIndex(kTmOpponentBlessing);
    EXPECT_TRUE(TmShown(mark));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetTooltipText(), OperatorBlessingTooltip(host->pairs));
    EXPECT_FALSE(TmShown(reward));
    EXPECT_FALSE(TmShown(screen->GetChildByIndex(kTmOwnBlessing)));
    // Co-op matches show no levels.
    host->pairs[3][0] = 0;
    const std::uint8_t gameType = CGameContext::GetInstance()->gameType;
    CGameContext::GetInstance()->gameType = 6;
    screen->SetSideTeam(1, TmRewardSide(2));
    EXPECT_FALSE(TmShown(reward));
    CGameContext::GetInstance()->gameType = gameType;
}

} // namespace

// A buff tooltip needs two things: a player class of 3 or 4 and a running bonus for that player.
// The plain player 1043 shares the lists with the others and must get neither the mark nor the
// tooltip.
TEST_F(teammgmt_RoomPane, ALegendsAndAWorldElevensNamesCarryTheirBuffTooltips)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer legend, eleven, plain;
    legend.playerClass = 3;
    eleven.playerClass = 4;
    data.m_players.SetAt(1043, plain);
    data.m_players.SetAt(1044, legend);
    data.m_players.SetAt(1046, eleven);
    // A bonus of 3 running today for 1044 and 1046.
    COfflineGameResultMgr results {&data, u"/nonexistent/ob2-test-state"};
    // The bonus covers 1044 and 1046 with a value of 3. It is added before the sides are set,
    // because the items take their buff kind and text while they are filled.
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {1044, 1046}}}));
    ASSERT_EQ(COBPermanentData::Published(), &data);
    ASSERT_EQ(COfflineGameResultMgr::Published(), &results);

    screen->SetSideTeam(0, TmListSide());
    screen->SetSideTeam(1, TmListSide());
    _PMyPlayerList* own = screen->OwnStartingList();
    _PYrPlayerList* opponent = screen->OpponentList();
    ASSERT_TRUE(own && opponent);
    struct SCase {
        CPane* list;
        std::uint32_t player;
        int nameChild;
        int kind;
    };
    const SCase cases[] = {
        {own, 1044, kTmItemName, 3},        {own, 1046, kTmItemName, 4},        {own, 1043, kTmItemName, 0},
        {opponent, 1044, kTmYrItemName, 3}, {opponent, 1046, kTmYrItemName, 4}, {opponent, 1043, kTmYrItemName, 0},
    };
    for (SCase const& c : cases) {
        const int index = c.list == own ? own->ItemOfPlayer(c.player) : opponent->ItemOfPlayer(c.player);
        ASSERT_GE(index, 0) << c.player;
        CPane* item = c.list->GetChildByIndex(index);
        // The buff data sits in a second base class of the item, so the cast goes across from the
        // pane. It gives null for an item without that base, which the ASSERT reports.
        auto* info = dynamic_cast<SpecialPlayerBuffInfo*>(item);
        ASSERT_NE(info, nullptr);
        CPane* name = item->GetChildByIndex(c.nameChild);
        const std::string at = (c.list == own ? "own " : "opponent ") + std::to_string(c.player);
        EXPECT_EQ(info->buffKind, c.kind) << at;
        EXPECT_EQ(item->GetChildByIndex(kTmItemBuffMark)->IsVisible(), c.kind != 0) << at;
        PBuffInfoBase* tooltip = nullptr;
        if (c.kind == 3)
            tooltip = GetLegendaryBuffTooltip(name);
        else if (c.kind == 4)
            tooltip = GetOrbaWorld11BuffTooltip(name);
        EXPECT_EQ(tooltip != nullptr, c.kind != 0) << at;
        EXPECT_EQ(name->GetRolloverPane() != nullptr, c.kind != 0) << at;
        if (!tooltip)
            continue;
        // Only the rollover shows: the name's own tooltip is empty.
        EXPECT_EQ(name->GetTooltipText(), u"") << at;
        // The title and the body are filled when the mouse enters the name. The enter event
        // therefore has to come before they are compared, and its path starts at the list because
        // the list handles it.
        ZRef<CPaneID> enter = CPaneID::Make({index, c.nameChild});
        c.list->OnChildMouseEnter(enter.get(), 0);
        EXPECT_EQ(tooltip->Title(), ToU16String(GetPlayerNameWithIcon(static_cast<int>(c.player)))) << at;
        EXPECT_EQ(tooltip->Body(), info->buffBody) << at;
        EXPECT_NE(tooltip->Body().find(u"+3"), std::u16string::npos) << at;
    }
}

namespace {

// Accessory 700100 on a player adds 2 to his first attribute and 3 to his
// last.
struct STmlItemServices : IDataServices {
    void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t,
                                const PlayerStatBlock& base) override
    {
        // The result starts as a copy of the base, so the bonus is added to it and not to whatever
        // the output held before. For accessory 700100 the total rises by 2 + 3 = 5, the number
        // that the tooltip of the total must show.
        out = base;
        if (accessories[0] == 700100) {
            out.attr[0] = static_cast<std::int16_t>(out.attr[0] + 2);
            out.attr[22] = static_cast<std::int16_t>(out.attr[22] + 3);
        }
    }
};

// Gives a record that can be shown without any team or static data: a field player with a base of
// 50 in each attribute. The deck argument of 2 means that no deck is shown for him.
InstantPlayerAug TmlRecord(std::uint32_t id, int deck = 2)
{
    INSTANTPLAYER p;
    p.PlayerId = id;
    p.PositionCodes[0] = 5;
    p.EffectiveStats.preferredPosition = 5;
    p.EffectiveStats.termWord = 40;
    for (std::int16_t& a : p.BaseStats.attr)
        a = 50;
    return InstantPlayerAug(p, deck);
}

// Gives 0 for a pane that has no font colour. The expected colours all have a full alpha part, so
// 0 cannot be taken for one of them.
std::uint32_t TmlColourOf(CPane* pane)
{
    auto* text = dynamic_cast<CFontCtrl*>(pane);
    return text ? text->m_fontColor : 0;
}

bool TmlShown(CPane* item, int child)
{
    CPane* pane = item->GetChildByIndex(child);
    return pane && pane->IsVisible();
}

std::u16string TmlNormalPicture(CPane* item, int b)
{
    // The "?" marks a missing button or state, while an empty path is a valid answer that means no
    // picture. A test for no picture would otherwise also accept a row that was never built.
    auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(b));
    BTNSTATEDATA* d = button ? button->BtnData(BTN_STATE_NORMAL) : nullptr;
    return d ? d->path : std::u16string(u"?");
}

} // namespace

// The state of the line button decides the colours of the whole item. In the two checked states
// listed the texts are white and the line mark is hidden, and the other three give dark grey texts
// with the mark.
TEST_F(teammgmt_RoomPane, LineButtonStatesColourTheItemAndShowTheAccessoryBonus)
{
    STmlItemServices items;
    SetDataServices(&items);
    _PMyPlayerList* list = screen->OwnStartingList();
    ASSERT_NE(list, nullptr);
    InstantPlayerAug worn = TmlRecord(1043), plain = TmlRecord(1044);
    worn.Accessories[0] = 700100;
    TmFillList(*list, std::vector<InstantPlayerAug> {worn, plain}, false);
    for (int i = 0; i < 2; ++i) {
        CPane* item = list->GetChildByIndex(i);
        ASSERT_NE(item, nullptr);
        auto* button = dynamic_cast<CRawBtnCtrl*>(item->GetChildByIndex(0));
        ASSERT_NE(button, nullptr);
        const bool bonus = list->ItemRecord(i)->PlayerId == 1043;
        struct Case {
            BTN_STATE state;
            std::uint32_t colour;
            bool lineMark;
        } cases[] = {{BTN_STATE_CHECKED, 0xffffffff, false}, {BTN_STATE_NORMAL, 0xff333333, true},
                     {BTN_STATE_CHECKOVER, 0xffffffff, false}, {BTN_STATE_ROLLOVER, 0xff333333, true},
                     {BTN_STATE_DISABLED, 0xff333333, true}};
        for (Case const& c : cases) {
            list->OnStateChanged(button, c.state);
            EXPECT_EQ(TmlColourOf(item->GetChildByIndex(kTmItemName)), c.colour) << c.state;
            EXPECT_EQ(TmlColourOf(item->GetChildByIndex(kTmItemPosition)), c.colour) << c.state;
            EXPECT_EQ(TmlShown(item, kTmItemLineMark), c.lineMark) << c.state;
            CPane* total = item->GetChildByIndex(kTmItemTotal);
            EXPECT_EQ(total->GetTooltipText(), bonus ? u"아이템+5" : u"") << c.state;
            // The accessory bonus overrides the colour that goes with the state. The total of the
            // player who wears it is red in all five states, while his name still changes like
            // that of the others.
            EXPECT_EQ(TmlColourOf(total), bonus ? 0xffdd2217 : c.colour) << c.state;
        }
    }
    // The services object is a local of this test. The shared pointer to it must be cleared before
    // it is destroyed, or a later list fill would call into it.
    SetDataServices(nullptr);
}

TEST_F(teammgmt_RoomPane, OwnItemsShowTheCardMarksTheMarkByteAndTheDeck)
{
    _PMyPlayerList* list = screen->OwnStartingList();
    ASSERT_NE(list, nullptr);
    // 1043: one league warning, world-tour cards, the mark byte, no deck.
    // 1044: league cards accumulated, a member of the shown deck 0 with
    // state 2. 1045: deck 1 shown, not a member.
    InstantPlayerAug warned = TmlRecord(1043), sent = TmlRecord(1044, 0), other = TmlRecord(1045, 1);
    // One league card gives a warning and three give the suspension mark. The two world-tour cards
    // are entered as well, to show that a room which is no world-tour match leaves their marks
    // hidden.
    warned.Status.counters[4] = 1;
    warned.Status.counters[5] = 2;
    warned.SlotFlag = 1;
    sent.Status.counters[4] = 3;
    sent.DeckResults[0] = SDeckResult {0, 0, 1, 2};
    // This player is active in deck 0, but his record shows deck 1, where he is not. The item has
    // to read the result at the index of the shown deck; reading the first one would paint his row
    // yellow.
    other.DeckResults[0] = SDeckResult {0, 0, 1, 2};
    other.DeckResults[1] = SDeckResult {0, 0, 0, 3};
    TmFillList(*list, std::vector<InstantPlayerAug> {warned, sent, other}, false);
    CPane* a = list->GetChildByIndex(list->ItemOfPlayer(1043));
    CPane* b = list->GetChildByIndex(list->ItemOfPlayer(1044));
    CPane* c = list->GetChildByIndex(list->ItemOfPlayer(1045));
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(TmlShown(a, kTmItemLeagueWarning));
    EXPECT_FALSE(TmlShown(a, kTmItemLeagueSuspension));
    EXPECT_FALSE(TmlShown(b, kTmItemLeagueWarning));
    EXPECT_TRUE(TmlShown(b, kTmItemLeagueSuspension));
    // A room that is no world-tour match hides the world-tour cards.
    EXPECT_FALSE(TmlShown(a, kTmItemTourWarning));
    EXPECT_FALSE(TmlShown(a, kTmItemTourSuspension));
    EXPECT_TRUE(TmlShown(a, kTmItemMarkByte));
    EXPECT_FALSE(TmlShown(b, kTmItemMarkByte));
    auto deckState = [](CPane* item) {
        auto* mark = dynamic_cast<CImgCtrl*>(item->GetChildByIndex(kTmItemDeckMark));
        return mark ? mark->TStateTrigger<int>::GetState() : -1;
    };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(TmlNormalPicture(a, k), u"") << k;
        EXPECT_EQ(TmlNormalPicture(b, k), u"teammanagement\\new\\deck_playerlist_yellow.tga") << k;
        EXPECT_EQ(TmlNormalPicture(c, k), u"") << k;
    }
    // The deck mark takes the state of the shown deck: 0 without one, 2 from deck 0 for the second
    // player and 3 from deck 1 for the third. A player who is not a member still gets his state,
    // though not the yellow row.
    EXPECT_EQ(deckState(a), 0);
    EXPECT_EQ(deckState(b), 2);
    EXPECT_EQ(deckState(c), 3);
    // Nothing the growth marker needs is there: no league context.
    EXPECT_FALSE(TmlShown(a, kTmItemGrowth));
}

// In the opponent's list a card bonus colours the texts of the item and shows the card frame, and
// an injury shows its own mark. The two players have one of these each, so each mark is also
// checked in its absence.
TEST_F(teammgmt_RoomPane, OpponentItemsColourUniformCardPlayersAndShowTheInjury)
{
    _PYrPlayerList* list = screen->OpponentList();
    ASSERT_NE(list, nullptr);
    InstantYrPlayerAug card(TmlRecord(1043)), plain(TmlRecord(1044));
    card.CardBonusResult = 1;
    card.Card.grade = 4;
    plain.Status.injury = 4;
    TmFillList(*list, std::vector<InstantYrPlayerAug> {card, plain}, false);
    CPane* withCard = list->GetChildByIndex(list->ItemOfPlayer(1043));
    CPane* injured = list->GetChildByIndex(list->ItemOfPlayer(1044));
    ASSERT_TRUE(withCard && injured);
    for (int child : {int(kTmItemPosition), int(kTmYrItemName), int(kTmYrItemTotal)}) {
        EXPECT_EQ(TmlColourOf(withCard->GetChildByIndex(child)), 0xff4d7cce) << child;
        EXPECT_EQ(TmlColourOf(injured->GetChildByIndex(child)), 0xff000000) << child;
    }
    EXPECT_TRUE(TmlShown(withCard, kTmYrItemCardFrame));
    EXPECT_EQ(withCard->GetChildByIndex(kTmYrItemCardFrame)->GetTooltipDesc(), u"");
    // The frame and the bonus text next to it share one tooltip. Comparing them alone would also
    // pass if both were empty, which is why the frame's tooltip is checked for content afterwards.
    EXPECT_EQ(withCard->GetChildByIndex(kTmYrItemCardBonus)->GetTooltipText(),
              withCard->GetChildByIndex(kTmYrItemCardFrame)->GetTooltipText());
    EXPECT_FALSE(withCard->GetChildByIndex(kTmYrItemCardFrame)->GetTooltipText().empty());
    EXPECT_FALSE(TmlShown(withCard, kTmYrItemInjury));
    EXPECT_TRUE(TmlShown(injured, kTmYrItemInjury));
    EXPECT_FALSE(TmlShown(injured, kTmYrItemSpare));
}

// Both lists name a player as the static data does, with his card kind's
// icon; a set-piece taker's name that does not fit is cut and keeps the
// icon. The own list shows the line background of the player's line; the
// opponent list leaves its line buttons as its layout has them.
TEST_F(teammgmt_RoomPane, NamesCarryTheCardIconAndACutTakersNameKeepsIt)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    OBPlayer plain, legend, eleven;
    plain.displayName = u"Kim";
    legend.playerClass = 3;
    legend.displayName = u"Bartholomew Featherstonehaugh-Smythe";
    eleven.playerClass = 4;
    eleven.displayName = u"Park";
    data.m_players.SetAt(1043, plain);
    data.m_players.SetAt(1044, legend);
    data.m_players.SetAt(1046, eleven);
    ASSERT_EQ(COBPermanentData::Published(), &data);
    SUserTeamRecord side = TmListSide();
    side.tacticSets[0].roles[1] = 1043; // penalties: a short name stays whole
    side.tacticSets[0].roles[2] = 1044; // free kicks
    // The takers come from the side record, so it is set before the lists are filled by hand. The
    // own list has to know that 1044 takes the free kicks in order to shorten his name.
    screen->SetSideTeam(0, side);
    InstantPlayerAug kim = TmlRecord(1043), bart = TmlRecord(1044), park = TmlRecord(1046);
    bart.EffectiveStats.preferredPosition = 27; // a forward: line 3
    _PMyPlayerList* own = screen->OwnStartingList();
    _PYrPlayerList* opponent = screen->OpponentList();
    ASSERT_TRUE(own && opponent);
    TmFillList(*own, std::vector<InstantPlayerAug> {kim, bart, park}, false);
    TmFillList(*opponent,
               std::vector<InstantYrPlayerAug> {InstantYrPlayerAug(kim), InstantYrPlayerAug(bart),
                                                InstantYrPlayerAug(park)},
               false);
    auto text = [](CPane* item, int child) {
        auto* t = item ? dynamic_cast<CTxtCtrl*>(item->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : std::u16string(u"?");
    };
    auto ownItem = [&](std::uint32_t id) { return own->GetChildByIndex(own->ItemOfPlayer(id)); };
    auto opponentItem = [&](std::uint32_t id) { return opponent->GetChildByIndex(opponent->ItemOfPlayer(id)); };
    // The text as shown: an icon's markup becomes its picture, named by its
    // path (an escaped one would show as the markup itself).
    const std::u16string elevenIcon = u"teammanagement\\_orbaworld11_icon.tga ";
    const std::u16string legendIcon = u"teammanagement\\_legendaryplayer_icon.tga ";
    EXPECT_EQ(text(ownItem(1046), kTmItemName), elevenIcon + u"Park");
    EXPECT_EQ(text(opponentItem(1046), kTmYrItemName), elevenIcon + u"Park");
    // A plain player has no icon but keeps the space that separates an icon from the name. The
    // text is therefore " Kim" with a space in front, and a check for "Kim" would fail.
    EXPECT_EQ(text(ownItem(1043), kTmItemName), u" Kim") << "no icon, the space kept";
    EXPECT_EQ(text(opponentItem(1044), kTmYrItemName), legendIcon + u"Bartholomew Featherstonehaugh-Smythe")
        << "the opponent list cuts no name";
    const std::u16string cut = text(ownItem(1044), kTmItemName);
    // The cut name must be longer than the icon and the three dots together, so that at least one
    // letter of the name is left. Where exactly it is cut depends on the width of the font and is
    // not fixed here.
    ASSERT_GT(cut.size(), legendIcon.size() + 3);
    EXPECT_EQ(cut.substr(0, legendIcon.size()), legendIcon);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    EXPECT_LT(cut.size(), (legendIcon + u"Bartholomew Featherstonehaugh-Smythe").size());
    for (int b = 0; b < 4; ++b) {
        // Position 27 belongs to a forward, whose line is 3, so child 3 of the four line
        // backgrounds shows in the own list. The opponent's list does not change these, and child
        // 0 stays visible as the layout has it.
        EXPECT_EQ(TmlShown(ownItem(1044), kTmItemLineFirst + b), b == 3) << b;
        EXPECT_EQ(TmlShown(opponentItem(1044), kTmItemLineFirst + b), b == 0) << "the layout's, " << b;
    }
}

TEST_F(teammgmt_RoomPane, NationOneWritesThePositionInSizeTen)
{
    for (int nation : {1, 0}) {
        SetNationCodeForTesting(nation);
        // The screen of the fixture is replaced, because the nation in force when a screen is made
        // and filled decides the size. Assigning the new one lets the old one go, and TearDown
        // later releases the last of them.
        screen = new TTeamMgmtPaneTemp<CWaitingRoomPane>();
        ASSERT_TRUE(screen->Create(0));
        screen->OnInitialUpdate();
        TmFillList(*screen->OwnStartingList(), std::vector<InstantPlayerAug> {TmlRecord(1043)}, false);
        TmFillList(*screen->OpponentList(), std::vector<InstantYrPlayerAug> {InstantYrPlayerAug(TmlRecord(1044))},
                   false);
        // The second element is cast to a plain pane so that both entries of the list have one
        // type. The position text has the same child index in both kinds of item, which lets one
        // loop check them.
        for (CPane* item : {screen->OwnStartingList()->GetChildByIndex(0),
                            static_cast<CPane*>(screen->OpponentList()->GetChildByIndex(0))}) {
            auto* position = dynamic_cast<CFontCtrl*>(item->GetChildByIndex(kTmItemPosition));
            ASSERT_NE(position, nullptr);
            EXPECT_EQ(position->GetFontSize(), nation == 1 ? 10 : 12) << nation;
        }
    }
    SetNationCodeForTesting(-1);
}

// The screen on a pack that holds the crests and the flag the headers ask
// for.
class teammgmt_RoomCrests : public teammgmt_RoomPane {
protected:
    std::map<std::string, std::string> SuiteFiles() override
    {
        // The files of the sample layout are kept and the four pictures are added to them. A crest
        // can only be shown when its picture is in the pack, so without these the image paths
        // below could not be loaded.
        std::map<std::string, std::string> files = SampleLayoutFiles();
        for (char const* name : {"img/newcrest/t11.tga", "img/newcrest/t11b.tga", "img/newcrest/c03b.tga",
                                 "img/worldcup/flags/mid/14.tga"})
            files[name] = Image(40, 40, 0xffc04020);
        return files;
    }
};

TEST_F(teammgmt_RoomCrests, EachHeaderShowsItsTeamsBigCrestAndWhereCountriesPlayTheirFlags)
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    data.m_teams.SetAt(11, OBTeam {});
    // Team 11 stands for country 14 in the World Cup data. The two numbers differ, so a header
    // that used the team id to find the flag would ask for another file.
    data.m_mWorldCupTeamContry.SetAt(11, 14);
    ASSERT_EQ(COBPermanentData::Published(), &data);
    // A user-made team (a negative id) shows its own numbered crest.
    SUserTeamRecord own = TmOwnSide(), opponent = TmOwnSide();
    // A negative id marks a user-made team, whose crest is given by a number in the profile. The
    // number 3 is written with two digits in the file name, which gives c03b.tga.
    own.profile.SetU32(SUserBaseInfo::kTeamIdAt, static_cast<std::uint32_t>(-1));
    own.profile.SetU32(SUserBaseInfo::kOwnCrestAt, 3);
    opponent.profile.SetU32(SUserBaseInfo::kTeamIdAt, 11);
    screen->SetSideTeam(0, own);
    screen->SetSideTeam(1, opponent);
    CPane* ownCrest = screen->GetChildByIndex(kTmOwn)->GetChildByIndex(kTmOwnStarting)->GetChildByIndex(kTmHeaderCrest);
    CPane* opponentCrest = screen->GetChildByIndex(kTmOpponent)->GetChildByIndex(kTmHeaderCrest);
    EXPECT_EQ(ownCrest->GetLastImagePath(), u"newcrest\\c03b.tga");
    EXPECT_EQ(opponentCrest->GetLastImagePath(), u"newcrest\\t11b.tga");
    EXPECT_TRUE(opponentCrest->IsVisible());
    CGameContext& ctx = *CGameContext::GetInstance();
    struct Case {
        char const* what;
        // A plain function pointer is enough because none of the lambdas captures anything. The
        // flag lets one function both set up a case and undo it, so the two cannot fall out of
        // step.
        void (*set)(CGameContext&, bool on);
        char16_t const* opponentShows;
    } cases[] = {
        {"a plain room", [](CGameContext&, bool) {}, u"newcrest\\t11b.tga"},
        {"a club-league match", [](CGameContext& c, bool on) { c.clubLeagueMatching = on ? 1 : 0; },
         u"worldcup\\flags\\mid\\14.tga"},
        {"a preset-team room",
         [](CGameContext& c, bool on) { c.presetTeamWords[0] = c.presetTeamWords[1] = on ? 7 : 0; },
         u"worldcup\\flags\\mid\\14.tga"},
        {"a single-player World Cup match", [](CGameContext& c, bool on) { c.roomMode = on ? 3 : 0; },
         u"worldcup\\flags\\mid\\14.tga"},
    };
    for (Case const& c : cases) {
        c.set(ctx, true);
        // The crests are chosen when the screen is updated, after the context has changed. The
        // undo below follows the check, so each case starts from a plain room and turns on a
        // single condition.
        screen->OnInitialUpdate();
        EXPECT_EQ(opponentCrest->GetLastImagePath(), c.opponentShows) << c.what;
        c.set(ctx, false);
    }
}

// The room's host in a co-op match is helped while he is new to the game
// or to co-op: the entry help a second after the screen opens, the start
// help after forty; a guest and an experienced host get none. Closing the
// screen lets the help and the timers go.
TEST_F(teammgmt_RoomPane, EachShowingGetsAFreshCoopNoticeAndAGuestTalksOverTheDimmer)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t gameType = ctx.gameType;
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    ScopedTestLeagueContext league(store.get(), ob2test::LeagueContextData {});
    CPane* chat = screen->GetChildByIndex(kTmChat);
    ASSERT_NE(chat, nullptr);
    // The host: a notice, his chat left as it is.
    ctx.gameType = 6;
    ctx.hostUsn = 1001;
    const int modals = pm->GetModalCount();
    screen->OnInitialUpdate();
    // A counted reference to the first notice is kept on purpose of the later checks. It stays
    // readable after the screen has dropped it, and its missing parent shows that it was really
    // taken off.
    ZRef<CTeamManageCoopNotice> first = screen->CoopNotice();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), screen.get());
    EXPECT_EQ(pm->GetModalCount(), modals);
    EXPECT_NE(pm->GetFocus(), chat);
    // Shown again, the old notice goes and a new one comes.
    screen->OnInitialUpdate();
    ASSERT_NE(screen->CoopNotice(), nullptr);
    EXPECT_NE(screen->CoopNotice(), first.get());
    EXPECT_EQ(first->GetParent(), nullptr) << "the previous notice released";
    // A guest: the chat fades in over the dimmer with the input.
    ctx.hostUsn = 2002;
    screen->OnInitialUpdate();
    EXPECT_EQ(pm->GetModalCount(), modals + 1);
    CPane* focus = pm->GetFocus();
    // The focus may lie on the chat's input line and not on the chat pane itself. The loop climbs
    // through the parents until it finds the chat or runs out, so either place is accepted.
    while (focus && focus != chat)
        focus = focus->GetParent();
    EXPECT_EQ(focus, chat) << "the chat or its line holds the focus";
    CCaptureParentPane* captures = chat->FindCaptureParent();
    ASSERT_NE(captures, nullptr);
    ASSERT_FALSE(captures->Captures().empty());
    EXPECT_EQ(captures->Captures().back(), chat);
    COBGraphVector* alpha = chat->GetLayer()->GetAlphaVec();
    // The chat comes in by a fade that is driven by a mover on its alpha value. The mover is
    // stepped with times of the test's choosing: at 299 ms it still runs and at 300 ms it is done,
    // so no waiting is needed.
    ASSERT_TRUE(alpha->HasMover());
    int x = 0, y = 0;
    const int t0 = GraphClock();
    EXPECT_EQ(alpha->Mover()->Step(x, y, t0 + 299), 1);
    EXPECT_EQ(alpha->Mover()->Step(x, y, t0 + 300), 0);
    screen->OnInitialUpdate();
    // The initial update ran a second time for the same guest. The dimmer must not be stacked, as
    // closing the chat would then remove one of two and leave the screen blocked.
    EXPECT_EQ(pm->GetModalCount(), modals + 1) << "one dimmer while the chat lasts";
    // Outside co-op the notice is released.
    ctx.gameType = 0;
    ctx.hostUsn = 0;
    ZRef<CTeamManageCoopNotice> last = screen->CoopNotice();
    screen->OnInitialUpdate();
    EXPECT_EQ(screen->CoopNotice(), nullptr);
    EXPECT_EQ(last->GetParent(), nullptr);
    ctx.gameType = gameType;
}

TEST_F(teammgmt_RoomPane, TheCoopHostIsHelpedToBuildTheEntryAndThenToStart)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const std::uint8_t gameType = ctx.gameType;
    ctx.gameType = 6;
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CTimerMan& timers = *CTimerMan::GetInstance();
    struct Case {
        int level, runs;
        std::uint32_t host;
        bool help;
    } cases[] = {{5, 11, 1001, false}, {5, 10, 1001, true}, {4, 11, 1001, true}, {1, 0, 2002, false}};
    for (Case const& c : cases) {
        ob2test::LeagueContextData sent;
        ob2test::CoopRunFields run {2, 100, {ob2test::CoopMatchFields {2, 21, 2, 1, 0, 0, 2, 7.0f}}};
        // The same run is entered as many times as the case asks for. Only the number of runs
        // matters here, so their content can be equal.
        sent.coopRuns.assign(static_cast<std::size_t>(c.runs), run);
        ScopedTestLeagueContext league(store.get(), sent);
        host.level = c.level;
        ctx.hostUsn = c.host;
        screen->OnInitialUpdate();
        // Two timers are started together when the screen opens, one for each help. Their presence
        // right after the update tells whether the host counts as new, without any time having to
        // pass.
        const bool first = timers.HasTimer(screen.get(), kCoopHelpFirstTimer);
        const bool start = timers.HasTimer(screen.get(), kCoopHelpStepTimer);
        EXPECT_EQ(first, c.help) << c.level << " " << c.runs << " " << c.host;
        EXPECT_EQ(start, c.help) << c.level << " " << c.runs << " " << c.host;
        if (!first || !start)
            continue;
        // AddTimer hands back the running timer unchanged: its period.
        EXPECT_EQ(timers.AddTimer(screen.get(), kCoopHelpFirstTimer, 0, 0)->period, 1000);
        EXPECT_EQ(timers.AddTimer(screen.get(), kCoopHelpStepTimer, 0, 0)->period, 40000);
        // The timer is fired by hand in place of waiting a second. The handler removes it again,
        // since a timer that kept running would open the first help over and over.
        screen->OnTimer(kCoopHelpFirstTimer, 0);
        EXPECT_FALSE(timers.HasTimer(screen.get(), kCoopHelpFirstTimer)) << "once";
        auto* help = dynamic_cast<CCoopHelpTeamManage*>(screen->CurrentHelp());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->GetRect().left, 533);
        EXPECT_EQ(help->GetRect().top, 177);
        EXPECT_NE(help->Text().find(u"선발 선수 리스트를 구성하고"), std::u16string::npos);
        // Faded out, it closes itself and the screen lets it go.
        ZRef<CCoopHelp> keep = help;
        help->OnTimer(kCoopHelpShowTimer, 0);
        help->OnTimer(kCoopHelpFadeTimer, 0);
        // When it closes, the help reports to the main screen. If this pane is not the main screen
        // in the test, it does not hear of it, so the check is made only when it is, and the
        // explicit close below covers the other case.
        if (GetMainScreen() == screen.get())
            EXPECT_EQ(screen->CurrentHelp(), nullptr);
        screen->CloseCurrentHelp();
        screen->OnTimer(kCoopHelpStepTimer, 0);
        auto* startHelp = dynamic_cast<CCoopHelpTeamManageStart*>(screen->CurrentHelp());
        ASSERT_NE(startHelp, nullptr);
        EXPECT_EQ(startHelp->GetRect().left, 758);
        EXPECT_EQ(startHelp->GetRect().top, 685);
        EXPECT_EQ(startHelp->Text(), u"팀관리가 모두 완료 되면 게임을 시작하세요.");
        ZRef<CPane> open = screen->CurrentHelp();
        // Releasing the screen's resources has to close a help that is still open. The copy taken
        // before makes it possible to see that the pane is no longer both visible and attached to
        // a parent.
        screen->ReleaseResources();
        EXPECT_EQ(screen->CurrentHelp(), nullptr);
        EXPECT_FALSE(open->IsVisible() && open->GetParent()) << "closed with the screen's resources";
    }
    // Closing the screen stops the timers that have not run.
    host.level = 1;
    ctx.hostUsn = 1001;
    // The help timers are started once more and not fired. Closing the screen must remove both,
    // because a timer that ran later would call a screen that is already closed.
    screen->OnInitialUpdate();
    ASSERT_TRUE(timers.HasTimer(screen.get(), kCoopHelpStepTimer));
    screen->OnClose();
    EXPECT_FALSE(timers.HasTimer(screen.get(), kCoopHelpFirstTimer));
    EXPECT_FALSE(timers.HasTimer(screen.get(), kCoopHelpStepTimer));
    ctx.hostUsn = 0;
    ctx.gameType = gameType;
}
