// The quick match's process popup on its sample layout, fed by the test
// server's writers: the automatic item uses before 84, the answer 78, the
// room script to the engine's poll loop, and the ways it ends (notice 18
// under the pump, a silent server, an engine that never gets ready, a
// failed initialisation).
#include "client/screens/rooms/quickmatch.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/newsboard.h"
#include "client/data/managers/newsitems.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/playmenus.h"
#include "engine/interface/parmatch.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/wire.h"
#include "client/ui/common/dialogrequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using ob2test::OutMessage;
using ob2test::RoomUser;

// User serials, not team serials: Local() and Opponent() pair them with the team serials 5001 and
// 5002. The distinct ranges show at once when a message carries the wrong one of the two.
constexpr long kMe = 1001, kOpponent = 2002;

// One logged call of the fake host. `value` holds the item code for "use" and the data size for
// "record"; the other entries leave it 0.
struct SQmCall {
    std::string what;
    std::uint32_t value = 0;
};

// Replaces everything the popup reaches outside the lobby host. Calls worth checking go to `calls`
// in the order they happen, answers come from the fields below, and time moves only through Sleep
// or by hand, so a poll loop runs to its end without real waiting.
class CFakeQuickHost : public IQuickMatchHost {
public:
    std::vector<SQuickSquadPlayer> Squad() override { return squad; }
    bool AutoCureInjury() override { return cure; }
    bool AutoFullCondition() override { return condition; }
    // operator[] inserts 0 for a code the test did not stock, so an item counts as used up unless
    // `usable` names it.
    int UsableCount(std::uint32_t code) override { return usable[code]; }
    int UseItem(std::uint32_t code) override
    {
        // Logged before the result is given, so a refused use is still visible to the test.
        calls.push_back({"use", code});
        return useResult;
    }
    std::u16string ItemName(std::uint32_t) override { return u"컨디션 회복제"; }
    void SendLocalNetInfo() override { calls.push_back({"77"}); }
    void ResetBridge() override { calls.push_back({"reset"}); }
    bool FillRecord(std::u16string const& b) override
    {
        banner = b;
        // Copied here because the popup sets the context's rules only around this call; by the
        // time the test looks at the context they are gone again.
        sideRules = CGameContext::GetInstance()->localSideRules;
        calls.push_back({"fill"});
        return true;
    }
    void InitParMatch() override { calls.push_back({"initparmatch"}); }
    int RefillAndInitialize(std::u16string const&) override
    {
        calls.push_back({"refill"});
        return initResult;
    }
    // Plays `states` as a script: each poll takes the front value, and the last one stays for
    // good. {1, 1, 2} thus answers 1, 1, 2, 2 and so on, so a script that must end the loop needs
    // 2 or 4 in it.
    int InitUpdate() override
    {
        ++polls;
        if (!states.empty()) {
            const int s = states.front();
            if (states.size() > 1)
                states.erase(states.begin());
            return s;
        }
        return 1;
    }
    void LogConnections() override {}
    bool AddUser(int index, Tarn::SUser const& user) override
    {
        added.push_back({index, user});
        return true;
    }
    // The local user is never in `added`, so he is counted on top of it.
    int UserCount() override { return static_cast<int>(added.size()) + 1; }
    void Uninitialize() override { calls.push_back({"uninit"}); }
    int LoadRecord(std::vector<std::uint8_t> const& d) override
    {
        // Keeps just the size of the data and answers 0, which is zlib's Z_OK.
        calls.push_back({"record", static_cast<std::uint32_t>(d.size())});
        return 0;
    }
    void SetPresentation(int b, int l) override
    {
        bandwidth = b;
        latency = l;
    }
    void SendRecordReport() override { calls.push_back({"82"}); }
    void PumpFrame() override
    {
        // Counted before the callback runs, so `onPump` sees 1 during the first pump.
        ++pumps;
        if (onPump)
            onPump();
    }
    // The only thing that moves the clock during a poll loop: 20 ms a round, so a deadline of 2000
    // ms is reached after 100 rounds.
    void Sleep(int ms) override { now += static_cast<std::uint32_t>(ms); }
    void PlayMatch() override { calls.push_back({"play"}); }
    std::uint32_t Now() override { return now; }
    std::uint32_t PollDeadlineMs() override { return deadline; }

    // Tells only that a call happened since `calls` was last cleared, neither how often nor in
    // which order.
    bool Called(std::string const& what) const
    {
        for (auto const& c : calls)
            if (c.what == what)
                return true;
        return false;
    }

    // The side rules in place while the record was filled.
    std::function<void(INSTANTTEAM&)> sideRules;
    // Two playing players, one of them on the limit code 32, both rested and in condition 4.
    // Turning the options on with this squad still calls for no item.
    std::vector<SQuickSquadPlayer> squad {{0, 10, 4}, {32, 20, 4}};
    bool cure = false, condition = false;
    std::map<std::uint32_t, int> usable;
    int useResult = 1, initResult = 1;
    // State 1 neither finishes nor fails the engine, so a test that feeds 160 without a script of
    // its own runs on to the deadline.
    std::vector<int> states {1};
    int polls = 0, pumps = 0;
    std::vector<SQmCall> calls;
    std::vector<std::pair<int, Tarn::SUser>> added;
    std::u16string banner;
    // -1 shows that SetPresentation has not been called, as the popup passes on values from 0 to
    // 3.
    int bandwidth = -1, latency = -1;
    // The start value has no meaning; the tests rely on differences of this clock only.
    std::uint32_t now = 500000, deadline = kQuickPollDeadlineMs;
    std::function<void()> onPump;
};

// The schedule source of the fixture. The last three values differ from each other, so a swapped
// field shows in the body of 84.
bool TodaysEntry(SScheduleEntry& e)
{
    e.first = 0;
    e.second = 7;
    e.third = 1;
    e.fourth = 2;
    return true;
}

// A user of the sample league's room: the aggregate order of RoomUser is
// seat, user, team serial, league, team, name.
RoomUser Local()
{
    RoomUser u {0, kMe, 5001, 78, 20, u"박감독"};
    // Eleven position codes, all of them 32 or less, so the whole squad is playing. Opponent() is
    // left without a squad.
    u.squad = ob2test::SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    u.formation = 1;
    return u;
}

// Seat 5 is the leader's seat of the second side, as seat 0 is of the first. With both taken the
// room has its two leaders, which is what triggers the ready report.
RoomUser Opponent() { return RoomUser {5, kOpponent, 5002, 78, 21, u"이감독"}; }

// The popup works on process-wide state: the quick match host, the schedule source, the game
// context and the quick start manager. The fixture puts each of them into a known state before a
// test and clears it afterwards, so no test depends on the one before.
class quickmatch_Popup : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetHeadlessBoxAnswering(true);
        // Both values are needed for 84 to go out: without the feature the request is refused, and
        // a contract answer of 0 or 4 refuses it too.
        host.features[kQuickMatchFeature] = 1;
        host.contracts = 1;
        // Has to be in place before the popup opens, since opening already reads the squad and the
        // options and may use an item.
        SetQuickMatchHost(&quick);
        SetScheduleEntrySource(&TodaysEntry);
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.Reset();
        ctx.RemoveAllUsers();
        // The same serial as in Local(), so the user at seat 0 is taken for the local one when the
        // room messages arrive.
        ctx.SetLocalUsn(kMe);
        CQuickStartMgr::GetInstance()->Reset();
    }
    void TearDown() override
    {
        // The reference goes first: if it is the last one, the popup is destroyed while the fake
        // host and the context it worked with are still there.
        popup = nullptr;
        // `quick` dies with the fixture, so the global pointer must not keep its address.
        SetQuickMatchHost(nullptr);
        SetScheduleEntrySource(nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        CQuickStartMgr::GetInstance()->Reset();
        LobbySuite::TearDown();
    }
    // For tests in which the popup stays open. Where it closes as it opens, the opener returns
    // null, and those tests call it directly.
    void Open()
    {
        popup = OpenQuickStartProcessPopup();
        ASSERT_NE(popup, nullptr);
    }
    // Hands a message straight to the popup, past the connection and the other screens. The
    // payload starts with the message number, low byte first, so 160 arrives as the bytes 160 and
    // 0. The number is read off the packet before OnPacket, which expects the reader at the body.
    // Needs an open popup.
    void Feed(OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        in.ReadU16();
        popup->OnPacket(m.payload[0] | m.payload[1] << 8, in);
    }
    // An item answer (89): sixteen bytes the tests leave at 0, then the kind, the item code and
    // two further numbers. The popup reacts to kind 7, so that is the default.
    static OutMessage ItemUsed(std::uint32_t code, std::uint8_t kind = 7)
    {
        ob2test::Writer w;
        for (int i = 0; i < 16; ++i)
            w.U8(0);
        w.U8(kind).U32(code).U32(1).U32(0);
        return OutMessage::Make(kQmItemUse, w.bytes());
    }
    // The result is the second byte of the body. 0 ends the quick match, and 1 keeps the popup
    // waiting.
    static OutMessage NextMatchAnswer(std::uint8_t result)
    {
        ob2test::Writer w;
        w.U8(0).U8(result);
        return OutMessage::Make(kQmNextMatchReply, w.bytes());
    }
    // The room as the server sets it up after 76: 49, then both users.
    void SeatBoth()
    {
        Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
        Feed(ob2test::MakeRoomUserAdd(Local()));
        // The second leader's arrival makes the popup send its ready report. A test that counts or
        // orders messages has to take its mark after this line if it does not want that report
        // included.
        Feed(ob2test::MakeRoomUserAdd(Opponent()));
    }
    // Message numbers sent from index `from` on, in sending order. Callers note
    // connection.sent.size() before a step and compare the whole list after it, so an extra or
    // reordered message fails too.
    std::vector<WORD> SentSince(std::size_t from) const
    {
        std::vector<WORD> ids;
        for (std::size_t i = from; i < connection.sent.size(); ++i)
            ids.push_back(connection.sent[i].id);
        return ids;
    }
    bool Active() const { return QuickMatchActive(); }

    CFakeQuickHost quick;
    // A counted reference keeps the object alive after the popup has closed itself, which is what
    // lets the tests ask Closed() afterwards.
    ZRef<PQuickStartProcessPopup> popup;
};

TEST(quickmatch_Needs, PlayingPlayersDecideTheAutomaticItems)
{
    struct Case {
        char const* name;
        std::vector<SQuickSquadPlayer> squad;
        bool stamina, condition;
    };
    // The rows sit on the limits: fatigue 79 against 80, position 32 against 33. In "condition
    // below 4" the reserve with condition 1 is passed over and the player at position 5 with
    // condition 3 decides. Condition 5 calls for the item as well, because the test is for any
    // value other than 4, not for a lower one.
    const Case cases[] = {
        {"rested and full", {{0, 79, 4}, {32, 0, 4}}, false, false},
        {"fatigue 80 is worn out", {{0, 80, 4}}, true, false},
        {"a substitute counts", {{32, 95, 4}}, true, false},
        {"a reserve does not", {{33, 95, 2}}, false, false},
        {"locked and listed do not", {{36, 90, 1}, {37, 90, 1}}, false, false},
        {"condition below 4", {{33, 0, 1}, {5, 0, 3}}, false, true},
        {"condition above 4 too", {{5, 0, 5}}, false, true},
    };
    for (Case const& c : cases) {
        const SQuickItemNeeds n = QuickItemNeeds(c.squad);
        EXPECT_EQ(n.stamina, c.stamina) << c.name;
        EXPECT_EQ(n.condition, c.condition) << c.name;
    }
}

TEST_F(quickmatch_Popup, OptionsOffSends84AtOnceAndTheManagerSearches)
{
    Open();
    EXPECT_EQ(ChildText(popup.get(), kQuickProcessText), kQuickProcessWaitText);
    ASSERT_EQ(Sent(kQmNextMatch), 1);
    // The entry's second, third and fourth values as 16-bit numbers, low byte first: 7, 1 and 2
    // become 7 0, 1 0 and 2 0. A 0 byte closes the body.
    EXPECT_EQ(LastBody(kQmNextMatch), (std::vector<std::uint8_t> {7, 0, 1, 0, 2, 0, 0}));
    EXPECT_TRUE(popup->IsAwaiting(kQmNextMatchReply));
    EXPECT_TRUE(Active());
    EXPECT_EQ(CQuickStartMgr::GetInstance()->Popup(), popup.get());
    // With both options off nothing is used, so 84 goes out while the popup opens.
    EXPECT_TRUE(quick.calls.empty());
    // Feature 37 off: not active, whatever `searching` holds.
    host.features[kQuickMatchFeature] = 0;
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, BothItemsGoBefore84ConditionFirst)
{
    quick.cure = quick.condition = true;
    // One player who calls for both items: fatigue 85 is over the limit of 80, and condition 3 is
    // not 4.
    quick.squad = {{0, 85, 3}};
    quick.usable = {{kQuickStaminaItem, 1}, {kQuickConditionItem, 2}};
    Open();
    // Both items are due, yet only one use has gone out. The next step waits for the server's
    // answer to this one, and 84 waits for both.
    ASSERT_EQ(quick.calls.size(), 1u);
    EXPECT_EQ(quick.calls[0].value, kQuickConditionItem);
    EXPECT_EQ(Sent(kQmNextMatch), 0);
    // Another kind than 7 changes nothing.
    Feed(ItemUsed(kQuickConditionItem, 15));
    EXPECT_EQ(quick.calls.size(), 1u);
    Feed(ItemUsed(kQuickConditionItem));
    ASSERT_EQ(quick.calls.size(), 2u);
    EXPECT_EQ(quick.calls[1].value, kQuickStaminaItem);
    EXPECT_EQ(Sent(kQmNextMatch), 0);
    Feed(ItemUsed(kQuickStaminaItem));
    EXPECT_EQ(Sent(kQmNextMatch), 1);
    // With nothing pending, a later item answer asks for nothing again.
    Feed(ItemUsed(kQuickStaminaItem));
    EXPECT_EQ(Sent(kQmNextMatch), 1);
}

TEST_F(quickmatch_Popup, NoConditionItemTellsSoAndGoesOn)
{
    quick.condition = true;
    // The reserve at position 33 is ignored; the player at position 4 with condition 2 calls for
    // the item. Nothing is stocked, so the usable count is 0.
    quick.squad = {{33, 0, 1}, {4, 0, 2}};
    Open();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"사용할 컨디션 회복제가 없습니다.");
    // Having no item to use is no failure: the text is shown and the request still goes out. A use
    // that is refused closes the popup instead.
    EXPECT_EQ(Sent(kQmNextMatch), 1);
}

TEST_F(quickmatch_Popup, FullConditionUsesNothingAndShowsNothing)
{
    quick.condition = quick.cure = true;
    // Fatigue 79 is one short of worn out. Options and stock would allow both items, so only the
    // squad's needs hold them back.
    quick.squad = {{0, 10, 4}, {20, 79, 4}};
    quick.usable = {{kQuickStaminaItem, 1}, {kQuickConditionItem, 1}};
    Open();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(quick.calls.empty());
    EXPECT_EQ(Sent(kQmNextMatch), 1);
}

TEST_F(quickmatch_Popup, AStaminaUseThatFailsClosesThePopup)
{
    quick.cure = true;
    quick.squad = {{0, 90, 4}};
    quick.usable = {{kQuickStaminaItem, 1}};
    quick.useResult = 0;
    // The use fails while the popup is still opening, so it closes within the opener, which then
    // returns null rather than a closed popup.
    EXPECT_EQ(OpenQuickStartProcessPopup(), nullptr) << "closed as it opened";
    ASSERT_EQ(quick.calls.size(), 1u);
    EXPECT_EQ(quick.calls[0].value, kQuickStaminaItem);
    EXPECT_EQ(Sent(kQmNextMatch), 0);
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, NoScheduleEntryOrACancelledContractCheckCloses)
{
    SetScheduleEntrySource(nullptr);
    popup = OpenQuickStartProcessPopup();
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(Sent(kQmNextMatch), 0);
    SetScheduleEntrySource(&TodaysEntry);
    // 0 and 4 both count as a refusal of the contract check; the fixture's 1 lets the request
    // through.
    for (int refused : {0, 4}) {
        host.contracts = refused;
        EXPECT_EQ(OpenQuickStartProcessPopup(), nullptr) << refused;
    }
    EXPECT_EQ(Sent(kQmNextMatch), 0);
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, Answer78WithResult0EndsItOthersWait)
{
    Open();
    Feed(NextMatchAnswer(1));
    EXPECT_FALSE(popup->Closed());
    EXPECT_TRUE(Active());
    Feed(NextMatchAnswer(0));
    EXPECT_TRUE(popup->Closed());
    EXPECT_FALSE(Active());
    // Closing also takes the popup out of the manager, so nobody reaches the closed one through
    // it.
    EXPECT_EQ(CQuickStartMgr::GetInstance()->Popup(), nullptr);
}

TEST_F(quickmatch_Popup, TheRoomScriptRunsToTheKickOff)
{
    Open();
    Feed(NextMatchAnswer(1));
    // 48 with one leader sends nothing; the second makes the popup ready.
    Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
    Feed(ob2test::MakeRoomUserAdd(Local()));
    std::size_t mark = connection.sent.size();
    EXPECT_EQ(Sent(kQmReady), 0);
    Feed(ob2test::MakeRoomUserAdd(Opponent()));
    EXPECT_EQ(Sent(kQmReady), 1);
    // 77 goes out through the fake host and so appears in `calls`, never in connection.sent. For
    // the same reason the list of sent messages after 65 has no 77 in it.
    EXPECT_EQ(quick.calls.back().what, "77");
    const std::vector<std::uint8_t> ready = LastBody(kQmReady);
    ASSERT_EQ(ready.size(), 25u);
    // Byte 0 is the ready flag, and bytes 1 and 2 the team serial, low byte first: 137 + 19 * 256
    // = 5001. Byte 22, checked further down, is the leader flag.
    EXPECT_EQ(ready[0], 1);
    EXPECT_EQ(ready[1] | ready[2] << 8, 5001);
    EXPECT_TRUE(popup->IsAwaiting(kQmUserState));

    Feed(ob2test::MakeUserState(Opponent(), true));
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(kOpponent)->ready, 1);

    // 65: the own team (the local user leads side 0), takers, 77, 58, and
    // the opponent added to the engine's match, never the local user.
    mark = connection.sent.size();
    // Emptied so that the "refill" looked for below can only come from the handling of 65.
    quick.calls.clear();
    std::vector<CLog::HeldLine> held;
    GetLog().Init(CLog::kChannels);
    {
        // The lines are taken out before the hold goes out of scope, into a list declared outside
        // it, so they can be checked after the block.
        CLogHold hold;
        Feed(ob2test::MakeStartPreparation());
        held = hold.Take();
    }
    EXPECT_EQ(SentSince(mark), (std::vector<WORD> {kQmTeamRequest, kQmKickTakers, kQmReady}));
    // The takers go to the kick-taker channel, from the separator on.
    int takerLines = 0;
    for (CLog::HeldLine const& l : held)
        if (l.line.find("Captain : ") != std::string::npos || l.line.find("When Send TM_KICKTAKERMARKMAN") != std::string::npos ||
            l.line.find("=======") != std::string::npos) {
            EXPECT_EQ(l.channel, CLog::kKickTakerChannel) << l.line;
            ++takerLines;
        }
    EXPECT_EQ(takerLines, 3);
    EXPECT_EQ(LastBody(kQmKickTakers)[1], 0);
    EXPECT_EQ(LastBody(kQmKickTakers)[2], 4);
    EXPECT_EQ(LastBody(kQmReady)[22], 0) << "the leader flag of the second report";
    ASSERT_EQ(quick.added.size(), 1u);
    EXPECT_STREQ(quick.added[0].second.name, "이감독");
    // Seat 5 lies on the second side, which is number 1.
    EXPECT_EQ(quick.added[0].second.sideAssignment, 1);
    EXPECT_TRUE(quick.Called("refill"));

    // 66 for the opponent's side, answered with 66 {1}.
    mark = connection.sent.size();
    Feed(ob2test::MakeSideTeamData(kOpponent, 21, {}));
    EXPECT_EQ(SentSince(mark), (std::vector<WORD> {kQmOpponentTeam}));
    EXPECT_EQ(LastBody(kQmOpponentTeam), (std::vector<std::uint8_t> {1}));
    // Side 0 is the local one, so the opponent's record lands at index 1.
    EXPECT_TRUE(popup->SideRecord(1).has_value());

    // 163: the presentation values cut to 3, the record filled and reported.
    ob2test::Writer start;
    // The two numbers after the banner are the bandwidth and the latency. 9 is cut to 3, while 2
    // is within the limit and passes unchanged.
    start.U8(0).Str(u"배너").U8(9).U8(2);
    Feed(OutMessage::Make(kQmMatchStart, start.bytes()));
    EXPECT_EQ(quick.bandwidth, 3);
    EXPECT_EQ(quick.latency, 2);
    EXPECT_EQ(quick.banner, u"배너");
    EXPECT_TRUE(quick.Called("82"));

    // 160: polls until the engine reports 2, then the match and the end.
    quick.states = {1, 1, 2};
    quick.polls = 0;
    Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
    EXPECT_EQ(quick.polls, 3);
    // As many pumps as polls: the round that reads state 2 still pumps its frame before the loop
    // ends.
    EXPECT_EQ(quick.pumps, 3);
    EXPECT_TRUE(quick.Called("play"));
    EXPECT_TRUE(popup->Closed());
    EXPECT_FALSE(Active());
}

// 163 adjusts the local side for the match: on the lower numbered side
// the away values stay, on the other side each player without a card
// loses one.
TEST_F(quickmatch_Popup, TheMatchStartAdjustsTheAwayValuesByTheSide)
{
    for (bool lower : {true, false}) {
        SCOPED_TRACE(lower ? "lower side" : "higher side");
        // SetUp runs once for the whole test, so each round has to clear the manager and the users
        // itself.
        CQuickStartMgr::GetInstance()->Reset();
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.RemoveAllUsers();
        Open();
        RoomUser me = Local(), other = Opponent();
        me.seat = lower ? 0 : 5;
        other.seat = lower ? 5 : 0;
        Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
        Feed(ob2test::MakeRoomUserAdd(me));
        Feed(ob2test::MakeRoomUserAdd(other));
        // Checks the set-up first: without it a wrong seat would look like a wrong adjustment.
        ASSERT_EQ(ctx.IsMyGroupLower(), lower);
        // Filled by hand only after the room messages, so that none of them can change the values
        // under test.
        ctx.mySide.assign(2, CGameContext::SSidePlayer {});
        for (std::size_t i = 0; i < 2; ++i) {
            ctx.mySide[i].playerId = 1029 + static_cast<std::uint32_t>(i);
            // Away values 3 and 2. On the lower side they stay; on the higher side they become 2
            // and 1.
            ctx.mySide[i].away = static_cast<std::uint8_t>(3 - i);
        }
        ob2test::Writer start;
        start.U8(0).Str(u"배너").U8(1).U8(1);
        Feed(OutMessage::Make(kQmMatchStart, start.bytes()));
        EXPECT_EQ(ctx.mySide[0].away, lower ? 3 : 2);
        EXPECT_EQ(ctx.mySide[1].away, lower ? 2 : 1);
        EXPECT_TRUE(quick.Called("82")) << "then the record goes out";
        popup->Close();
        popup = nullptr;
    }
}

TEST_F(quickmatch_Popup, RoomMessagesWaitForTheSearch)
{
    host.features[kQuickMatchFeature] = 0;
    popup = OpenQuickStartProcessPopup();
    ASSERT_EQ(popup, nullptr) << "without feature 37 there is no request";
    host.features[kQuickMatchFeature] = 1;
    Open();
    // The popup stays open but the search is switched off by hand. From here 49, 48, 65 and 160
    // must pass without effect.
    CQuickStartMgr::GetInstance()->SetSearching(false);
    SeatBoth();
    Feed(ob2test::MakeStartPreparation());
    Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
    EXPECT_EQ(Sent(kQmReady), 0);
    EXPECT_EQ(Sent(kQmTeamRequest), 0);
    EXPECT_EQ(quick.polls, 0);
    // The messages are not merely left unanswered: the user in 48 does not reach the game context
    // either.
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(kOpponent), nullptr);
}

TEST_F(quickmatch_Popup, AUserOnNeitherSideGetsNoAnswer)
{
    Open();
    SeatBoth();
    RoomUser watcher = Opponent();
    watcher.usn = 3003;
    watcher.csn = 5003;
    // Seats 0 to 9 make up the two sides, so seat 12 is a known user who belongs to neither.
    watcher.seat = 12;
    Feed(ob2test::MakeRoomUserAdd(watcher));
    const int before = Sent(kQmOpponentTeam);
    Feed(ob2test::MakeSideTeamData(3003, 21, {}));
    EXPECT_EQ(Sent(kQmOpponentTeam), before);
    // An unknown user is answered all the same.
    Feed(ob2test::MakeSideTeamData(4004, 21, {}));
    EXPECT_EQ(Sent(kQmOpponentTeam), before + 1);
}

TEST_F(quickmatch_Popup, AtMostSixOthersJoinTheEngineAndNeverCsn0)
{
    Open();
    Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe, false, 0, 4));
    Feed(ob2test::MakeRoomUserAdd(Local()));
    // Seats 1 to 4 and 5 to 9: nine others, one without a team serial,
    // one with a name too long for the engine's 32 bytes.
    for (int seat = 1; seat < 10; ++seat) {
        RoomUser u = Opponent();
        u.usn = 2000 + seat;
        // The user at seat 2 has team serial 0 and must be skipped, which leaves eight candidates
        // for six places.
        u.csn = seat == 2 ? 0 : 6000 + seat;
        u.seat = static_cast<std::uint8_t>(seat);
        u.name = seat == 1 ? u"가나다라마바사아자차카" : u"손님";
        Feed(ob2test::MakeRoomUserAdd(u));
    }
    popup->InitParMatchUser();
    // The scan goes up through the slots and stops at six users. The first one added is therefore
    // the user at seat 1, whose long name is checked below.
    ASSERT_EQ(quick.added.size(), 6u);
    for (auto const& a : quick.added)
        EXPECT_NE(std::string(a.second.name), "박감독");
    // Eleven syllables are 33 bytes: ten (30 bytes) fit before the NUL.
    EXPECT_EQ(std::strlen(quick.added[0].second.name), 30u);
    EXPECT_EQ(std::string(quick.added[0].second.name), "가나다라마바사아자차");
}

TEST_F(quickmatch_Popup, InitParMatchUserRunsOncePer3000Ms)
{
    Open();
    SeatBoth();
    // Each run that takes place resets the bridge once, so counting "reset" counts the runs; a
    // call turned away by the time limit logs nothing.
    auto fills = [this] {
        int n = 0;
        for (auto const& c : quick.calls)
            n += c.what == "reset";
        return n;
    };
    popup->InitParMatchUser();
    EXPECT_EQ(fills(), 1);
    quick.now += 3000;
    popup->InitParMatchUser();
    EXPECT_EQ(fills(), 1) << "3000 ms later: still too soon";
    // Now 3001 ms after the first run. That this call goes through also shows that the refused one
    // in between did not start the wait again.
    quick.now += 1;
    popup->InitParMatchUser();
    EXPECT_EQ(fills(), 2);
}

TEST_F(quickmatch_Popup, AFailedInitialisationLeavesWith54)
{
    // The engine refuses the record when 65 hands it over. The popup then gives up the room: no
    // user is added, the engine is uninitialised, and 54 is the last message sent.
    quick.initResult = 0;
    Open();
    SeatBoth();
    Feed(ob2test::MakeStartPreparation());
    EXPECT_EQ(connection.sent.back().id, kQmLeave);
    EXPECT_TRUE(quick.Called("uninit"));
    EXPECT_TRUE(quick.added.empty());
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), kQuickPoorConnection);
    EXPECT_TRUE(popup->Closed());
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, EngineState4Sends72AndTheRoomGoesOn)
{
    Open();
    SeatBoth();
    // One round of waiting, then a failed peer. The loop ends and reports it with 72, but unlike a
    // failed initialisation this leaves the popup open for further room messages.
    quick.states = {1, 4};
    Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
    EXPECT_EQ(Sent(kQmPeerFailed), 1);
    EXPECT_FALSE(popup->Closed());
    EXPECT_FALSE(popup->Polling());
    EXPECT_TRUE(Active());
}

TEST_F(quickmatch_Popup, Notice18UnderThePumpEndsTheLoopAndANested160IsIgnored)
{
    Open();
    SeatBoth();
    CLobbyScreenServices services;
    // Runs inside the poll loop, while the handler of the first 160 is still on the stack. This is
    // how messages reach the popup during the real wait.
    quick.onPump = [&] {
        if (quick.pumps == 1) {
            // The server's next 160 arrives while the loop pumps.
            Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
        } else if (quick.pumps == 2) {
            services.ResetQuickStart();
        }
    };
    Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
    // A nested 160 that started a loop of its own would pump more frames than these two.
    EXPECT_EQ(quick.pumps, 2) << "one loop, left after the notice";
    EXPECT_TRUE(quick.Called("uninit"));
    EXPECT_FALSE(quick.Called("play"));
    EXPECT_TRUE(popup->Closed());
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, AnEngineNeverReadyGivesUpAtTheDeadline)
{
    quick.deadline = 2000;
    Open();
    SeatBoth();
    quick.states = {1};
    Feed(ob2test::MakeMatchStart(ob2test::kMatchStartValue));
    // 2000 ms at 20 ms a round makes 100 polls.
    EXPECT_EQ(quick.polls, 2000 / kQuickPollSleepMs);
    EXPECT_EQ(connection.sent.back().id, kQmLeave);
    EXPECT_TRUE(quick.Called("uninit"));
    EXPECT_TRUE(popup->Closed());
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, ASilentServerEndsThePopupAtTheReplyTimeOut)
{
    Open();
    ASSERT_TRUE(popup->IsAwaiting(kQmNextMatchReply));
    // Fires the reply timer directly instead of letting the 600000 ms pass.
    popup->OnTimer(kTimerReply, kQmNextMatchReply);
    EXPECT_TRUE(popup->Closed());
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), kQuickPoorConnection);
    EXPECT_FALSE(Active());
}

TEST_F(quickmatch_Popup, TheMenuEntryOpensThePopupOnTheLeagueScreenOnly)
{
    RegisterQuickMatchScreens();
    // Registering installs the league day as the schedule source, so the test's entry has to be
    // set again after it.
    SetScheduleEntrySource(&TodaysEntry);
    SDialogRequest r;
    r.name = "quick-start process popup";
    ASSERT_TRUE(OpenRegisteredDialog(r));
    EXPECT_EQ(Sent(kQmNextMatch), 1);
    ASSERT_NE(CQuickStartMgr::GetInstance()->Popup(), nullptr);
    // The connection's refusal path closes it through the manager.
    CQuickStartMgr::GetInstance()->ClosePopup();
    EXPECT_EQ(CQuickStartMgr::GetInstance()->Popup(), nullptr);
}

} // namespace

// 163 on a side the local user plays alone (no direct match, the side's
// second seat empty): the news board's condition and then fatigue effects
// go on the side's players while the record is filled, and only then.
TEST_F(quickmatch_Popup, TheMatchStartPutsTheNewsEffectsOnASidePlayedAlone)
{
    // The board: item 64, with both markers, raises every player's
    // condition and fatigue by 2.
    RegisterLeagueNewsItems();
    CSendPacket news;
    news.WriteU32(70);
    // Builds a board of 70 items with the numbers 0 to 69. Only item 64 carries a parameter and a
    // set marker, so any effect found later comes from it.
    for (std::uint32_t id = 0; id < 70; ++id) {
        const std::u16string parameter = id == 64 ? u"2|0" : u"";
        news.WriteU32(id);
        news.WriteU8(id == 64 ? 1 : 0);
        news.WriteU8(0);
        news.WriteU32(1);
        news.WriteString(parameter.c_str(), parameter.size());
    }
    CInPacket board(news);
    SLeagueNewsBoard::GetInstance()->Read(board);
    // Makes sure the board has taken effect, as otherwise the rules would add 0 and the cases
    // below would prove nothing.
    ASSERT_EQ(SLeagueNewsBoard::GetInstance()->SumConditionEffect(1029), 2);
    struct Case {
        const char* name;
        bool direct, secondSeat, rules;
    } const cases[] = {
        {"alone on the side", false, false, true},
        {"a partner on the second seat", false, true, false},
        {"a direct match", true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CQuickStartMgr::GetInstance()->Reset();
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.RemoveAllUsers();
        // The fake keeps its copy from the round before, which would pass for rules of this round.
        quick.sideRules = nullptr;
        Open();
        Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
        Feed(ob2test::MakeRoomUserAdd(Local()));
        Feed(ob2test::MakeRoomUserAdd(Opponent()));
        // Slot 1 is the second seat of the local side. The partner is put into the context
        // directly, after the room messages.
        if (c.secondSeat)
            ctx.AddUser(3003).slot = 1;
        ctx.directMatch = c.direct ? 1 : 0;
        ob2test::Writer start;
        start.U8(0).Str(u"배너").U8(1).U8(1);
        Feed(OutMessage::Make(kQmMatchStart, start.bytes()));
        EXPECT_EQ(static_cast<bool>(quick.sideRules), c.rules);
        EXPECT_FALSE(ctx.localSideRules) << "only around the fill";
        // Applies the copied rules to a side of one player: condition 1 + 2 = 3 and fatigue 10 + 2
        // = 12. `p` shares the player with the side, so the change can be read through it.
        if (quick.sideRules) {
            INSTANTTEAM side;
            ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
            p->value.PlayerId = 1029;
            p->value.Status.condition = 1;
            p->value.Status.fatigue = 10;
            side.Players.SetAt(1029, p);
            quick.sideRules(side);
            EXPECT_EQ(p->value.Status.condition, 3);
            EXPECT_EQ(p->value.Status.fatigue, 12);
        }
        popup->Close();
        popup = nullptr;
    }
    // The board is a singleton that outlives the fixture. Reading one with no items keeps the
    // effects out of later tests.
    CSendPacket none;
    none.WriteU32(0);
    CInPacket empty(none);
    SLeagueNewsBoard::GetInstance()->Read(empty);
}

// 163 in the paired set-up (an automatic room of kind 2 with both of its
// flags) whose opposing leader is the computer hands the match to the
// engine once more; against a user, or in another room, it does not.
TEST_F(quickmatch_Popup, APairedSetUpAgainstTheComputerInitialisesTheMatchAgain)
{
    struct Case {
        const char* name;
        int kind;
        bool computer;
        int refills;
    } const cases[] = {
        {"paired, the computer leads the other side", 2, true, 1},
        {"paired, a user leads the other side", 2, false, 0},
        {"an automatic room of kind 1", 1, true, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CQuickStartMgr::GetInstance()->Reset();
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.RemoveAllUsers();
        // The refills are counted per case, so the log must not carry over from the one before.
        quick.calls.clear();
        Open();
        Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
        Feed(ob2test::MakeRoomUserAdd(Local()));
        // The computer leads the other side as user -1 on slot 5, the seat Opponent() would
        // otherwise take.
        if (c.computer)
            ctx.AddUser(-1).slot = 5;
        else
            Feed(ob2test::MakeRoomUserAdd(Opponent()));
        // Set by hand after the room messages, so these values hold when 163 arrives, whatever the
        // messages left there.
        ctx.directMatch = 1;
        ctx.autoRoom = 1;
        ctx.autoRoomKind = c.kind;
        ob2test::Writer start;
        start.U8(0).Str(u"배너").U8(1).U8(1);
        Feed(OutMessage::Make(kQmMatchStart, start.bytes()));
        // Counted rather than looked up with Called, so a second hand-over in the same match would
        // fail as well.
        int refills = 0;
        for (auto const& call : quick.calls)
            refills += call.what == "refill" ? 1 : 0;
        EXPECT_EQ(refills, c.refills);
        EXPECT_TRUE(quick.Called("82"));
        popup->Close();
        popup = nullptr;
    }
}

// 160 leaves its match key and slot codes in the game context; in a club
// league room each match counts one more than the match it follows.
TEST_F(quickmatch_Popup, TheMatchPreparationKeepsItsKeyAndCountsClubMatches)
{
    Open();
    Feed(ob2test::MakeRoomInfoWithModes(1401, u"클럽 리그", kMe, {0, 0, 0, 0, 0, 0}, 0, 0, 0, 8, {}, 1));
    Feed(ob2test::MakeRoomUserAdd(Local()));
    Feed(ob2test::MakeRoomUserAdd(Opponent()));
    CClubManager_Client* clubs = CClubManager_Client::GetInstance();
    clubs->m_matchCounters.RemoveAll();
    // State 4 ends each poll loop in its first round and leaves the popup open, so the next 160
    // can follow at once.
    quick.states = {4};
    // Match key 7001 with no match before it, then the local slot code 0 and the opponent's 5.
    Feed(ob2test::MakeMatchStart(7001, 0, 0, 5));
    CGameContext& ctx = *CGameContext::GetInstance();
    EXPECT_EQ(ctx.matchKey, 7001u);
    EXPECT_EQ(ctx.mySlotMark, 0);
    EXPECT_EQ(ctx.opponentSlotMark, 5);
    // 7002 names 7001 as the match it follows. 7001 counts 1, so 7002 counts 1 + 1 = 2.
    Feed(ob2test::MakeMatchStart(7002, 7001, 0, 5));
    long count = 0;
    ASSERT_TRUE(clubs->m_matchCounters.Lookup(7001, count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(clubs->m_matchCounters.Lookup(7002, count));
    EXPECT_EQ(count, 2);
    // Outside a club league room nothing is counted.
    popup->Close();
    // Emptied again so that the final count of 0 speaks for the plain room alone.
    clubs->m_matchCounters.RemoveAll();
    Open();
    SeatBoth();
    Feed(ob2test::MakeMatchStart(7003, 7002));
    EXPECT_EQ(clubs->m_matchCounters.GetCount(), 0);
}

// The plain ready report's leader flag: the side's leader who has taken
// over its computer side (the room's stage 2) says so; otherwise 0.
TEST_F(quickmatch_Popup, TheReadyReportsLeaderFlagNeedsTheLeadAndStageTwo)
{
    for (int stage : {0, 1, 2}) {
        Open();
        Feed(NextMatchAnswer(1));
        Feed(ob2test::MakeRoomInfo(1401, u"빠른 시작", kMe));
        // The place matters: after 49, so the room message cannot change the value, and before the
        // second leader's 48, which sends the report that reads it.
        CGameContext::GetInstance()->computerSideMode = stage;
        Feed(ob2test::MakeRoomUserAdd(Local()));
        Feed(ob2test::MakeRoomUserAdd(Opponent()));
        const std::vector<std::uint8_t> ready = LastBody(kQmReady);
        ASSERT_EQ(ready.size(), 25u);
        EXPECT_EQ(ready[22], stage == 2 ? 1 : 0) << "stage " << stage;
        popup->Close();
        popup = nullptr;
    }
}
