// The time-based reward manager: its gates, its state, message 337 of
// every kind (whole and cut), and what it sends, seen by the local test
// server on loopback.
#include "client/handlers/timebasedreward.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "client/core/app/mainqueue.h"
#include "client/core/app/servertime.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/net/nettest_util.h"
#include "client/ui/panes/pane.h"
#include "client/ui/panes/timerman.h"

using namespace std::chrono_literals;
using ob2test::Bytes;
using ob2test::Writer;

namespace {

// Must differ from request id 282, or Sent would return the sentinel as if the manager had sent
// it.
constexpr std::uint16_t kSentinelId = 500;

// Answers 0 for each feature other than 39. Localize puts the text in angle brackets, so an
// expected "<...>" proves that a message went through localisation and was not shown raw.
struct Services : CClientServices {
    int feature39 = 1;
    int GetFeature(int feature) override { return feature == 39 ? feature39 : 0; }
    std::u16string Localize(std::u16string_view s) override { return u"<" + std::u16string(s) + u">"; }
};

// Records the calls instead of showing anything, so a test can tell a box shown during OnPacket
// from a popup or refresh that arrives only when the queue is run.
struct Ui : ITimeBasedRewardUi {
    std::vector<std::u16string> boxes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> popups;
    int barRefreshes = 0;
    void ShowMessage(const std::u16string& text) override { boxes.push_back(text); }
    void ShowRewardPopup(std::uint32_t item, std::uint32_t count) override { popups.emplace_back(item, count); }
    void RefreshRewardBar() override { ++barRefreshes; }
};

// Writes the eight 16-bit fields in the order SYSTEMTIME declares them, with the day of the week
// before the day, 16 bytes in all. Another order would make SameTime fail after a round trip.
void PutTime(Writer& w, SYSTEMTIME const& t)
{
    for (WORD v : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        w.U16(v);
}

// A byte comparison works because SYSTEMTIME is eight WORDs without padding. It also compares
// wDayOfWeek, so both sides need the same value there.
bool SameTime(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// wDayOfWeek stays 0 and is not worked out from the date; times built here therefore match each
// other byte for byte after passing through a packet.
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    SYSTEMTIME t {};
    t.wYear = WORD(year);
    t.wMonth = WORD(month);
    t.wDay = WORD(day);
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    t.wMilliseconds = WORD(ms);
    return t;
}

// The default window runs from 09:00 to 23:00 on one day, around the 12:00 stamp that SetUp
// installs, so feeding the default table is enough to be inside.
const SYSTEMTIME kStart = MakeSystemTime(2026, 12, 16, 9, 0, 0, 0);
const SYSTEMTIME kEnd = MakeSystemTime(2026, 12, 16, 23, 0, 0, 0);

// Kind 0: item 100*slot+index+1, count slot+index+1; values 7, 8, 9.
Bytes TableMessage(SYSTEMTIME const& start = kStart, SYSTEMTIME const& end = kEnd)
{
    Writer w;
    w.U8(0);
    // Distinct numbers expose a mixed-up index: slot 3, index 2 gives item 303 and count 6, while
    // slot 1, index 2 gives item 103 and count 4.
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 3; ++i)
            w.U32(100 * s + i + 1).U32(s + i + 1);
    w.U32(7).U32(8).U32(9);
    PutTime(w, start);
    PutTime(w, end);
    return w.bytes();
}

// Writes the 67-byte state record. Its times differ per entry, 10:00:00, 11:01:01, 12:02:02 and
// 13:03:03, so a test can check that one landed at the right place in the array.
void PutState(Writer& w, std::uint8_t received, std::uint8_t slot, std::uint8_t further = 0)
{
    w.U8(received).U8(slot).U8(further);
    for (int i = 0; i < 4; ++i)
        PutTime(w, MakeSystemTime(2026, 12, 16, 10 + i, i, i, 0));
}

Bytes StateMessage(std::uint8_t received, std::uint8_t slot)
{
    Writer w;
    // The second byte is the one OnPacket reads and drops for this kind. Were it not skipped,
    // received would become 238 (0xEE) and the tests would notice.
    w.U8(1).U8(0xEE);
    PutState(w, received, slot);
    return w.bytes();
}

// The state record follows whatever the success byte says, because the handler reads it in both
// cases.
Bytes SlotAnswer(std::uint8_t success, std::uint8_t received, std::uint8_t slot)
{
    Writer w;
    w.U8(2).U8(success);
    PutState(w, received, slot);
    return w.bytes();
}

Bytes RewardMessage(std::uint8_t success, std::uint32_t item = 0, std::uint32_t count = 0, std::uint8_t received = 0,
                    std::uint8_t slot = 0)
{
    Writer w;
    w.U8(3).U8(success);
    // A failure is just the two bytes before this test; the handler reads neither item, count nor
    // state record for it.
    if (success) {
        w.U32(item).U32(count);
        PutState(w, received, slot);
    }
    return w.bytes();
}

// The message as the dispatcher hands it over: read position after the id.
CInPacket Incoming(Bytes const& fields, std::size_t length)
{
    // Only the first length bytes of the fields go in, which is how the tests cut a message;
    // length 0 leaves nothing but the id, so even the kind byte is missing.
    CSendPacket p(CTimeBasedRewardClientMgr::kReplyId);
    if (length)
        p.WriteBytes(fields.data(), static_cast<std::uint32_t>(length));
    CInPacket in(p);
    in.ReadU16();
    return in;
}

// Everything the manager holds, for before/after comparisons.
std::vector<std::uint64_t> Snapshot(CTimeBasedRewardClientMgr const& m)
{
    std::vector<std::uint64_t> v {m.received, m.chosenSlot, m.further};
    // Packs a 16-byte time into two 64-bit values, so the whole snapshot is one vector that
    // compares with ==. Copying by memcpy avoids reading a SYSTEMTIME through a pointer of another
    // type.
    auto time = [&](SYSTEMTIME const& t) {
        std::uint64_t a, b;
        std::memcpy(&a, &t, 8);
        std::memcpy(&b, reinterpret_cast<char const*>(&t) + 8, 8);
        v.push_back(a);
        v.push_back(b);
    };
    for (SYSTEMTIME const& t : m.times)
        time(t);
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 3; ++i) {
            std::uint32_t item = 0, count = 0;
            m.GetReward(s, i, item, count);
            v.push_back(item);
            v.push_back(count);
        }
    for (int i = 0; i < 3; ++i)
        v.push_back(m.GetTableValue(i));
    time(m.GetWindowStart());
    time(m.GetWindowEnd());
    // The flags and counters belong in the snapshot too: a handler that cleared one before a later
    // read threw would otherwise go unseen.
    v.insert(v.end(), {std::uint64_t(m.IsRewardRequestPending()), std::uint64_t(m.IsInfoRequestPending()),
                       std::uint64_t(m.GetRequestCount()), std::uint64_t(m.GetConfirmedSlot())});
    return v;
}

// Gives each test a fresh manager with fake services and a recording UI. Tests that check what is
// sent call Connect first and read the result with Sent; the others only feed messages and inspect
// the state.
class Reward : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClientServices(&services);
        SetTimeBasedRewardUi(&ui);
        // Noon lies inside the default window, but the manager does not use it until a table has
        // been fed, since its own window starts as the moment of construction.
        LastServerTimeStamp() = MakeSystemTime(2026, 12, 16, 12, 0, 0, 0);
        mgr = std::make_unique<CTimeBasedRewardClientMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        // The queue outlives the test, so leftovers must run here, and before the UI is reset:
        // queued calls look the UI up when they run and would otherwise reach the default one.
        RunMainThreadCalls(GetMainThreadCallQueue());
        SetTimeBasedRewardUi(nullptr);
        SetClientServices(nullptr);
        LastServerTimeStamp() = SYSTEMTIME {};
        // The port is 0 unless Connect started the server, so tests without a connection skip the
        // stop.
        if (server.Port())
            server.Stop();
    }

    void Feed(Bytes const& fields) { Feed(fields, fields.size()); }
    void Feed(Bytes const& fields, std::size_t length)
    {
        CInPacket in = Incoming(fields, length);
        mgr->OnPacket(in);
    }
    // In the window, with slot 2 chosen and nothing received yet.
    void Ready()
    {
        // The table comes first to open the window. The state message then clears both pending
        // flags but not the request count, which matters to tests that call this more than once.
        Feed(TableMessage());
        Feed(StateMessage(0, 2));
    }

    void Connect()
    {
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
        ASSERT_TRUE(server.WaitForClient(10s));
    }
    // The fields of the messages 282 that reached the server since the last
    // call, in order. A sentinel sent after them marks the end, so a send
    // that did not happen cannot be missed by stopping too early.
    std::vector<Bytes> Sent()
    {
        socket.SendMessage(kSentinelId, nullptr, 0);
        std::vector<Bytes> out;
        std::size_t sentinels = 0;
        // Polls for about two seconds at most, 200 tries of 10 ms, before the test is failed.
        for (int tries = 0; tries < 200; ++tries) {
            std::vector<ob2test::InMessage> all = server.Received();
            sentinels = 0;
            for (auto const& m : all)
                sentinels += m.id == kSentinelId;
            // Received returns everything since the server started, so old sentinels are counted
            // again. The second call, for example, has one on record and waits until it counts
            // two.
            if (sentinels > m_sentinelsSeen) {
                // Starts after the messages that earlier calls returned and keeps only id 282,
                // dropping sentinels and other traffic.
                for (std::size_t i = m_consumed; i < all.size(); ++i)
                    if (all[i].id == CTimeBasedRewardClientMgr::kRequestId)
                        out.push_back(all[i].fields);
                m_consumed = all.size();
                m_sentinelsSeen = sentinels;
                return out;
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the server did not see the sentinel";
        return out;
    }

    Services services;
    Ui ui;
    std::unique_ptr<CTimeBasedRewardClientMgr> mgr;
    ob2test::TestServer server;
    // Declared before the socket, which keeps a pointer to it: members are destroyed in reverse
    // order, so the host outlives the socket.
    nettest::FakeHost host;
    CClientSocket socket {&host, nettest::FastSettings()};

private:
    std::size_t m_consumed = 0;
    std::size_t m_sentinelsSeen = 0;
};

TEST_F(Reward, TableGivesRewardsWithinItsBounds)
{
    Feed(TableMessage());
    // Index 3 of slot 0 would be flat entry 3, slot 1's first reward with item 101, and index 3 of
    // slot 3 would be entry 12, past the table. Both must be refused, not looked up.
    struct Case {
        int slot, index;
        bool ok;
        std::uint32_t item, count;
    } cases[] = {
        {0, 0, true, 1, 1}, {3, 2, true, 303, 6}, {1, 2, true, 103, 4}, {4, 0, false, 0, 0},
        {0, -1, false, 0, 0}, {0, 3, false, 0, 0}, {3, 3, false, 0, 0}, {-1, 0, false, 0, 0},
    };
    for (Case const& c : cases) {
        // Starting from 77 shows that a refused lookup really writes 0 to both outputs instead of
        // leaving them alone.
        std::uint32_t item = 77, count = 77;
        EXPECT_EQ(mgr->GetReward(c.slot, c.index, item, count), c.ok) << c.slot << "," << c.index;
        EXPECT_EQ(item, c.item) << c.slot << "," << c.index;
        EXPECT_EQ(count, c.count) << c.slot << "," << c.index;
    }
    EXPECT_EQ(mgr->GetTableValue(0), 7u);
    EXPECT_EQ(mgr->GetTableValue(2), 9u);
    EXPECT_TRUE(SameTime(mgr->GetWindowStart(), kStart));
    EXPECT_TRUE(SameTime(mgr->GetWindowEnd(), kEnd));
}

TEST_F(Reward, WindowHoldsBothEdges)
{
    // Before any table the window is the moment of construction: a stamp
    // from the server's messages is outside it.
    EXPECT_FALSE(mgr->IsInWindow());
    Feed(TableMessage());
    // The stamps one millisecond before the start and one after the end must fail, so the
    // comparison may not round fractions of a second away.
    struct Case {
        SYSTEMTIME stamp;
        bool in;
    } cases[] = {
        {MakeSystemTime(2026, 12, 16, 8, 59, 59, 999), false},
        {kStart, true},
        {MakeSystemTime(2026, 12, 16, 15, 0, 0, 0), true},
        {kEnd, true},
        {MakeSystemTime(2026, 12, 16, 23, 0, 0, 1), false},
        {MakeSystemTime(2026, 12, 17, 10, 0, 0, 0), false},
        {SYSTEMTIME {}, false},
    };
    for (Case const& c : cases) {
        LastServerTimeStamp() = c.stamp;
        EXPECT_EQ(mgr->IsInWindow(), c.in) << c.stamp.wDay << " " << c.stamp.wHour << ":" << c.stamp.wMinute;
    }
}

TEST_F(Reward, RewardRequestGoesOutOnlyWhenEveryGateIsOpen)
{
    Connect();
    struct Case {
        const char* name;
        std::uint8_t received, slot;
        bool pending, inWindow, sends;
    } cases[] = {
        {"open", 0, 2, false, true, true},
        {"three received", 3, 1, false, true, true},
        {"four received", 4, 2, false, true, false},
        {"no slot", 0, 0, false, true, false},
        {"outside the window", 0, 2, false, false, false},
        {"already pending", 0, 2, true, true, false},
    };
    // Each case after "three received" closes a single gate and leaves the others open, so a
    // failure names the gate that broke.
    for (Case const& c : cases) {
        // A new manager per case starts with count 0 and no pending flag; the stamp is set again
        // as well, because an earlier case may have moved it outside the window.
        mgr = std::make_unique<CTimeBasedRewardClientMgr>();
        LastServerTimeStamp() = kStart;
        Feed(TableMessage());
        Feed(StateMessage(c.received, c.slot));
        // The first request sets the flag, and Sent takes it off the record, so the later check
        // sees only what the second call sends.
        if (c.pending) {
            mgr->RequestReward(nullptr);
            ASSERT_EQ(Sent().size(), 1u);
        }
        const int countBefore = mgr->GetRequestCount();
        LastServerTimeStamp() = c.inWindow ? kStart : MakeSystemTime(2026, 12, 15, 12, 0, 0, 0);
        mgr->RequestReward(nullptr);
        // One message whose only field byte is 3, REQ_REWARD, or no message at all.
        EXPECT_EQ(Sent(), c.sends ? std::vector<Bytes> {{3}} : std::vector<Bytes> {}) << c.name;
        EXPECT_EQ(mgr->GetRequestCount(), countBefore + (c.sends ? 1 : 0)) << c.name;
        EXPECT_EQ(mgr->IsRewardRequestPending(), c.sends || c.pending) << c.name;
    }
}

TEST_F(Reward, SixUnansweredRequestsAndNoMore)
{
    Connect();
    Ready();
    // The state message clears the pending flag but not the count.
    for (int i = 1; i <= 6; ++i) {
        mgr->RequestReward(nullptr);
        EXPECT_EQ(mgr->GetRequestCount(), i);
        Feed(StateMessage(0, 2));
    }
    EXPECT_EQ(Sent().size(), 6u);
    // The seventh request is not sent and not counted, yet it sets the pending flag, as the checks
    // below expect.
    mgr->RequestReward(nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(mgr->GetRequestCount(), 6);
    EXPECT_TRUE(mgr->IsRewardRequestPending());
    // A failed reward clears the flag but keeps the count: still silent.
    Feed(RewardMessage(0));
    EXPECT_FALSE(mgr->IsRewardRequestPending());
    mgr->RequestReward(nullptr);
    EXPECT_TRUE(Sent().empty());
    // A reward received resets the count.
    Feed(RewardMessage(1, 5000, 1, 1, 2));
    // That message also carried received 1 and slot 2, so the other gates stay open and the next
    // request shows that the limit is lifted.
    EXPECT_EQ(mgr->GetRequestCount(), 0);
    mgr->RequestReward(nullptr);
    EXPECT_EQ(Sent(), std::vector<Bytes> {{3}});
}

TEST_F(Reward, InfoRequestAndSlotChoice)
{
    Connect();
    mgr->RequestInfo(nullptr);  // outside the window
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(mgr->IsInfoRequestPending());
    Feed(TableMessage());
    mgr->RequestInfo(nullptr);
    mgr->RequestInfo(nullptr);  // pending: nothing more
    EXPECT_EQ(Sent(), std::vector<Bytes> {{1}});
    EXPECT_TRUE(mgr->IsInfoRequestPending());
    Feed(StateMessage(0, 0));
    EXPECT_FALSE(mgr->IsInfoRequestPending());
    mgr->RequestInfo(nullptr);
    // The slot choice has no gate, not even the window.
    LastServerTimeStamp() = SYSTEMTIME {};
    mgr->ChooseSlot(nullptr, 3);
    // The first entry is the info request made after the state message cleared the flag; the
    // second is REQ_CHOOSE_SLOT followed by the slot byte 3.
    EXPECT_EQ(Sent(), (std::vector<Bytes> {{1}, {2, 3}}));
}

TEST_F(Reward, PaneSendAwaitsTheReplyForTenMinutes)
{
    // Static because the clock is a lambda without captures, which can still read a static. It
    // keeps its value between runs in one process, hence the separate assignment.
    static int now = 0;
    now = 50000;
    CTimerMan::SetClock([] { return now; });
    Connect();
    Ready();
    ZRef<CPane> pane(new CPane());
    mgr->RequestReward(pane.get());
    EXPECT_EQ(pane->GetLastSentMessage(), CTimeBasedRewardClientMgr::kRequestId);
    EXPECT_TRUE(pane->IsAwaiting(CTimeBasedRewardClientMgr::kReplyId));
    EXPECT_TRUE(mgr->IsRewardRequestPending());
    // The pane's send goes through the application's connection, not
    // straight to the socket.
    EXPECT_TRUE(Sent().empty());
    // The send happened at 50000, so this tick is at 649999, one millisecond short of the 600000
    // ms time-out; the next one reaches it exactly.
    now += 599999;
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(pane->IsAwaiting(CTimeBasedRewardClientMgr::kReplyId));
    now += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_FALSE(pane->IsAwaiting(CTimeBasedRewardClientMgr::kReplyId));
    // The pane goes first, then the timer manager it was timed by, and last the fake clock, so the
    // following tests start without any of them.
    pane = nullptr;
    delete CTimerMan::Published();
    CTimerMan::SetClock(nullptr);
}

TEST_F(Reward, AnswersUpdateStateAndShowTheirTexts)
{
    Ready();
    // Sets both pending flags and brings the count to 1, so the checks after the slot answer prove
    // that all three were cleared and not simply still 0.
    mgr->RequestInfo(nullptr);
    mgr->RequestReward(nullptr);
    ASSERT_TRUE(mgr->IsRewardRequestPending());

    // A failed slot choice: the box, flags and count cleared, slot not confirmed.
    Feed(SlotAnswer(0, 1, 3));
    EXPECT_EQ(ui.boxes, std::vector<std::u16string> {u"<시간 선택에 실패하였습니다.>"});
    EXPECT_EQ(mgr->GetConfirmedSlot(), 0);
    EXPECT_EQ(mgr->GetRequestCount(), 0);
    EXPECT_FALSE(mgr->IsRewardRequestPending());
    EXPECT_FALSE(mgr->IsInfoRequestPending());
    // Slot and received count are taken over even though the choice failed; only the confirmed
    // slot stays behind.
    EXPECT_EQ(mgr->chosenSlot, 3);
    EXPECT_EQ(mgr->received, 1);
    EXPECT_TRUE(SameTime(mgr->times[3], MakeSystemTime(2026, 12, 16, 13, 3, 3, 0)));
    // The clock resynchronisation is queued.
    EXPECT_FALSE(GetMainThreadCallQueue().Empty());
    RunMainThreadCalls(GetMainThreadCallQueue());

    Feed(SlotAnswer(1, 1, 4));
    EXPECT_EQ(ui.boxes.size(), 1u);
    // The confirmed slot comes from the record in this same answer: before it, chosenSlot was 3.
    EXPECT_EQ(mgr->GetConfirmedSlot(), 4);
    RunMainThreadCalls(GetMainThreadCallQueue());

    // A reward below the day's last: popup and bar refresh queued, shown
    // only when the main thread runs its calls.
    mgr->RequestReward(nullptr);
    Feed(RewardMessage(1, 123456, 2, 3, 4));
    EXPECT_TRUE(ui.popups.empty());
    EXPECT_FALSE(mgr->IsRewardRequestPending());
    RunMainThreadCalls(GetMainThreadCallQueue());
    EXPECT_EQ(ui.popups, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{123456, 2}}));
    EXPECT_EQ(ui.barRefreshes, 1);
    EXPECT_EQ(mgr->received, 3);

    // The day's last: the popup and the box, no bar refresh.
    Feed(RewardMessage(1, 9, 10, 4, 4));
    RunMainThreadCalls(GetMainThreadCallQueue());
    EXPECT_EQ(ui.popups.back(), (std::pair<std::uint32_t, std::uint32_t> {9, 10}));
    EXPECT_EQ(ui.barRefreshes, 1);
    EXPECT_EQ(ui.boxes.back(), u"<오늘의 모든 보상을 다 받으셨습니다.\n내일도 새로운 보상에 도전해 보세요.>");

    // A failed reward: its box; the info flag is left alone.
    mgr->RequestInfo(nullptr);
    Feed(RewardMessage(0));
    EXPECT_EQ(ui.boxes.back(), u"<아이템 받기 실패>");
    EXPECT_TRUE(mgr->IsInfoRequestPending());
    EXPECT_EQ(ui.popups.size(), 2u);

    // An unknown kind changes nothing.
    const auto before = Snapshot(*mgr);
    Feed(Bytes {9, 1, 2, 3});
    EXPECT_EQ(Snapshot(*mgr), before);
    // The three are the failed slot choice, the day's last reward and the failed reward; the
    // unknown kind added none.
    EXPECT_EQ(ui.boxes.size(), 3u);
}

TEST_F(Reward, WithTheFeatureOffNoStateRecordIsRead)
{
    Ready();
    services.feature39 = 0;
    const auto before = Snapshot(*mgr);
    Feed(Bytes {1, 0});  // kind 1 and its ignored byte: nothing more
    // A granted reward with item 9 and count 1 as little-endian u32, ending where the state record
    // would begin. It does not throw, because Read returns before touching the packet.
    Feed(Bytes {3, 1, 9, 0, 0, 0, 1, 0, 0, 0});
    RunMainThreadCalls(GetMainThreadCallQueue());
    EXPECT_EQ(mgr->received, 0);
    EXPECT_EQ(mgr->chosenSlot, 2);
    EXPECT_EQ(ui.popups, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{9, 1}}));
    // Equal even though the handlers clear flags and count, since those were already 0 after
    // Ready.
    EXPECT_EQ(Snapshot(*mgr), before);
}

TEST_F(Reward, CutMessagesChangeNothing)
{
    // This table's start lies after its end, which is enough to change the snapshot once it is
    // read whole; Ready restores the usual window on the next round.
    const Bytes whole[] = {TableMessage(MakeSystemTime(2027, 1, 1, 0, 0, 0, 0), kEnd), StateMessage(2, 1),
                           SlotAnswer(1, 3, 4), SlotAnswer(0, 3, 4), RewardMessage(1, 77, 5, 4, 1)};
    for (Bytes const& fields : whole) {
        Ready();
        // With both flags set and the count above 0, a handler that cleared them before finishing
        // its reads would show up in the snapshot.
        mgr->RequestInfo(nullptr);
        mgr->RequestReward(nullptr);
        RunMainThreadCalls(GetMainThreadCallQueue());
        const auto before = Snapshot(*mgr);
        const std::size_t boxes = ui.boxes.size();
        // Cuts at each length from no kind byte up to one byte short of the whole message.
        for (std::size_t n = 0; n < fields.size(); ++n) {
            try {
                Feed(fields, n);
                ADD_FAILURE() << "kind " << int(fields[0]) << " cut at " << n << " was read";
            } catch (ZException const& e) {
                EXPECT_EQ(e.GetCode(), 38u);
            }
            EXPECT_EQ(Snapshot(*mgr), before) << "kind " << int(fields[0]) << " cut at " << n;
        }
        // Neither a queued call nor a box may come from a cut message, so those effects have to
        // follow the last read.
        EXPECT_TRUE(GetMainThreadCallQueue().Empty());
        EXPECT_EQ(ui.boxes.size(), boxes);
        // The whole message still reads and changes the state.
        Feed(fields);
        EXPECT_NE(Snapshot(*mgr), before) << "kind " << int(fields[0]);
        RunMainThreadCalls(GetMainThreadCallQueue());
    }
}

TEST_F(Reward, MainDispatcherHandsMessageToTheSingletonThenToThePanes)
{
    // The fixture's manager has to go first, so that the one found later can only have been
    // created by the handler.
    mgr.reset();
    ASSERT_EQ(CTimeBasedRewardClientMgr::Published(), nullptr);
    nettest::FakeHost panes;
    CClientSocket dispatcher {&panes};
    RegisterTimeBasedRewardHandler(dispatcher);
    Bytes fields = StateMessage(2, 3);
    CSendPacket p(CTimeBasedRewardClientMgr::kReplyId);
    p.WriteBytes(fields.data(), static_cast<std::uint32_t>(fields.size()));
    // The id is not skipped here, unlike in Incoming, because the dispatcher reads it to find the
    // handler.
    CInPacket in(p);
    EXPECT_EQ(dispatcher.OnPacket(in), 0);
    CTimeBasedRewardClientMgr* single = CTimeBasedRewardClientMgr::Published();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->received, 2);
    EXPECT_EQ(single->chosenSlot, 3);
    ASSERT_EQ(panes.offers.size(), 1u);
    EXPECT_EQ(panes.offers[0].id, CTimeBasedRewardClientMgr::kReplyId);
    // The panes get all the fields again, kind byte included, although the manager has already
    // read them.
    EXPECT_EQ(panes.offers[0].rest, fields);
    // The fixture does not own this manager, so it is deleted here to leave none published for the
    // next test.
    delete single;
}

} // namespace

// The login reply's state record: read (1) with feature switch 39 on, not
// read (0) with it off; a record made fresh holds the local time four times.
TEST_F(Reward, StateRecordReadTellsWhetherItWasRead)
{
    Ready();
    CTimeBasedReward fresh;
    EXPECT_EQ(fresh.received, 0);
    EXPECT_NE(fresh.times[0].wYear, 0);
    // Init copies a single clock reading, so the four times agree to the byte; separate readings
    // could differ by milliseconds.
    for (const SYSTEMTIME& t : fresh.times)
        EXPECT_EQ(std::memcmp(&t, &fresh.times[0], sizeof t), 0);
    Writer w;
    PutState(w, 3, 2, 1);
    const Bytes record = w.bytes();
    for (int feature : {1, 0}) {
        services.feature39 = feature;
        CTimeBasedReward r;
        CInPacket in = Incoming(record, record.size());
        // Works as a direct comparison because feature is 1 or 0, the same values Read returns.
        EXPECT_EQ(r.Read(in), feature);
        // Either all 67 bytes are consumed or none of them.
        EXPECT_EQ(in.GetRemaining(), feature ? 0u : record.size());
        EXPECT_EQ(r.received, feature ? 3 : 0);
        if (feature)
            EXPECT_EQ(r.times[1].wHour, 11);
    }
}
