// Messages 17, 47, 63, 78, 103, 104, 119, 126 and 184 as the test server
// writes them.
#include "client/handlers/teamhandlers.h"

#include "client/data/managers/leaguegrade.h"

#include "client/bridge/fakeengine_test_support.h"
#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguegrade.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/lobbyentry.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/net/nettest_util.h"
#include "client/ui/common/handlertest_util.h"
#include "platform/paths/paths.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/handlermessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One packet sent through the recorder. The two -1 values mark a plain Send, which fills only the
// bytes.
struct SSent {
    std::vector<std::uint8_t> bytes;
    int replyId = -1, timeoutMs = -1; // set for send-and-wait
};

// The bytes start with the message id in two bytes, low byte first, so expected packets are
// written with it.
std::vector<std::uint8_t> Payload(const CSendPacket& p) { return {p.GetPayload(), p.GetPayload() + p.GetLength()}; }

// The own team of these messages is, for the test, one u32: its id.
struct Recorder : ITeamMessageUi {
    // Records what a handler asks of the screen and answers its questions from plain fields. Calls
    // with no text go into calls in the order made, so a case can compare the whole sequence at
    // once; message boxes go into shown, and packets into sent.
    std::vector<std::u16string> shown, modeless;
    std::vector<std::string> calls;
    std::vector<SSent> sent;
    std::set<int> features;
    bool portalAccount = false;
    bool confirm = false;
    int state = 0;
    std::int32_t teamId = 0;
    int grade = -1;
    // From here to hasMatch the starting values pass each quick-match check: 1 is neither of the
    // refused contract results, and day 3 of 10 is within the season. A case then spoils one value
    // and sees that check alone.
    bool leagueScreen = true;
    int contracts = 1;
    std::int32_t day = 3, days = 10;
    bool simulation = false;
    bool hasMatch = true;
    std::vector<std::u16string> shareTexts;
    // -1 means the popup was not opened; 0 would not do, as it is a real share kind.
    int shareKind = -1;

    void ShowMessage(const std::u16string& t) override { shown.push_back(t); }
    void ShowModelessMessage(const std::u16string& t) override { modeless.push_back(t); }
    // Joins the two button labels to the text, so one compare covers the box and its buttons.
    bool AskTwoButtons(const std::u16string& t, const std::u16string& a, const std::u16string& b) override
    {
        shown.push_back(t + u" [" + a + u"/" + b + u"]");
        return confirm;
    }
    void Send(const CSendPacket& p) override { sent.push_back({Payload(p)}); }
    void SendAndWait(const CSendPacket& p, int reply, int timeout) override { sent.push_back({Payload(p), reply, timeout}); }
    bool IsFeatureOn(int f) override { return features.count(f) != 0; }
    bool HasPortalAccount() override { return portalAccount; }
    void ShowPortalShare(int kind, const std::u16string& a, const std::u16string& b, const std::u16string& c) override
    {
        shareKind = kind;
        shareTexts = {a, b, c};
    }
    void NotifyPeerDisconnect(std::uint32_t type, std::uint32_t index) override
    {
        calls.push_back("peer " + std::to_string(type) + " " + std::to_string(index));
    }
    int GameContextState() override { return state; }
    void LeaveRoomScreen() override { calls.push_back("leave"); }
    std::int32_t OwnTeamId() override { return teamId; }
    // Takes four bytes where the real reader takes a whole team, so the unread counts in the tests
    // come from the handler's own reads plus these four.
    void ReadOwnTeam(CInPacket& in) override { teamId = std::int32_t(in.ReadU32()); }
    void SetOwnTeamGrade(std::uint8_t g) override { grade = g; }
    void OpenGradePopup(EGradePopup p) override { calls.push_back(p == EGradePopup::Up ? "grade up" : "grade down"); }
    void ClearMakeTeamMarker() override { calls.push_back("marker"); }
    void SwitchMainView(EMainView v) override { calls.push_back(v == EMainView::Club ? "club" : "league"); }
    void OpenQuickStartPopup() override { calls.push_back("quick popup"); }
    bool IsLeagueScreen() override { return leagueScreen; }
    int CheckExpiringContracts() override { return contracts; }
    bool ScheduleDay(std::int32_t& d, std::int32_t& n) override
    {
        d = day;
        n = days;
        return true;
    }
    bool SimulationFlag() override { return simulation; }
    void StartMatchSimulation(int mode) override { calls.push_back("simulation " + std::to_string(mode)); }
    bool HasOwnMatchOnDay(std::int32_t) override { return hasMatch; }
    void CancelQuickStart() override { calls.push_back("cancel"); }
    std::uint32_t LocalIPv4() override { return 0x0100007F; }
    SUserTeamRecord* record = nullptr;
    int mode = 0;
    bool extraFlag = false;
    SUserTeamRecord* LocalUserRecord() override { return record; }
    int GameContextMode() override { return mode; }
    bool GameContextExtraFlag() override { return extraFlag; }
    void RebuildLocalUser(ELocalUserBuild b) override
    {
        static const char* const names[] = {"plain", "world cup", "tournament"};
        calls.push_back(std::string("rebuild ") + names[static_cast<int>(b)]);
    }
};

ob2test::Bytes TeamBytes(std::uint32_t id)
{
    ob2test::Writer w;
    w.U32(id);
    return w.bytes();
}

// Puts the recorder in place of the screens, with a small world behind it: two named teams, 11 and
// 12, and one logged-in user. The handlers find this world through singletons, so what SetUp
// installs there must not leak into the next test.
class TeamHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTeamMessageUi(&ui);
        store = MakeEmptyStaticData();
        store->m_teams.GetOrAdd(11).name = u"서울 FC";
        store->m_teams.GetOrAdd(12).name = u"부산 FC";
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_user = std::make_unique<SMyUserRecord>();
        me->m_user->userId = 4242;
        std::u16string nick = u"감독김";
        std::copy(nick.begin(), nick.end(), me->m_user->nickname);
        CGameContext::GetInstance()->Reset();
        CGameContext::GetInstance()->RemoveAllUsers();
    }
    void TearDown() override
    {
        // Must run before ui is destroyed with the fixture, since the handlers' pointer would
        // otherwise refer to a dead object.
        SetTeamMessageUi(nullptr);
        CMyInfo::GetInstance()->m_user.reset();
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        CWeeklyLeaderBoardMgr::GetInstance()->SetState({});
    }
    // Runs the handler; returns the bytes it left unread.
    std::uint32_t Receive(const ob2test::OutMessage& m, std::uint16_t id, int (*handler)(CInPacket&))
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, id, wire);
        // 0 is the answer that leaves the message to the panes as well, so each message received
        // this way also checks that its handler does not consume it.
        EXPECT_EQ(handler(in), 0);
        return in.GetRemaining();
    }
    // The whole packet for one byte of data: id 104 with value 1 gives 68 00 01.
    static std::vector<std::uint8_t> U8Message(std::uint16_t id, std::uint8_t v)
    {
        return {std::uint8_t(id & 0xFF), std::uint8_t(id >> 8), v};
    }
    Recorder ui;
    std::unique_ptr<COBPermanentData> store;
};

TEST_F(TeamHandlers, PeerDisconnectReachesTheMatchFactory)
{
    EXPECT_EQ(Receive(ob2test::MakePeerDisconnect(3, 1), 17, OnPeerDisconnect), 0u);
    EXPECT_EQ(ui.calls, std::vector<std::string> {"peer 3 1"});
}

// The program's own handling (no screen answers the message): the server's
// word goes to the engine's match object.
TEST_F(TeamHandlers, PeerDisconnectReachesTheEnginesMatchObjectThroughTheBridge)
{
    // Null brings back the default object, so this runs the real NotifyPeerDisconnect.
    SetTeamMessageUi(nullptr);
    struct Host : IBridgeHost {
    } host;
    // Declared outside the inner block so that it outlives the bridge and can still be asked
    // afterwards what it was told.
    FakeEngine engine;
    {
        // The bridge ends with this block, and the second message below then meets no bridge. The
        // factory is taken off before that.
        CGWCSystem bridge(host);
        bridge.UseFactory(&engine);
        EXPECT_EQ(Receive(ob2test::MakePeerDisconnect(3, 1), 17, OnPeerDisconnect), 0u);
        bridge.UseFactory(nullptr);
    }
    EXPECT_EQ(engine.peerWords, (std::vector<std::pair<int, int>> {{3, 1}}));
    // Without a bridge the word is logged and dropped.
    EXPECT_EQ(Receive(ob2test::MakePeerDisconnect(2, 0), 17, OnPeerDisconnect), 0u);
    EXPECT_EQ(engine.peerWords.size(), 1u);
}

TEST_F(TeamHandlers, SlotSwapOnlyInState6)
{
    // Each case sends the swap of slots 2 and 7. Users are followed by serial, which stays fixed,
    // while the slot is what the handler changes; in state 5 both bytes must be left over, in
    // state 6 none.
    struct SCase {
        const char* name;
        int state;
        std::vector<std::pair<long, std::uint8_t>> users; // serial, slot
        std::vector<std::pair<long, std::uint8_t>> after;
        std::uint32_t unread;
    };
    const SCase cases[] = {
        {"outside state 6 nothing is read or changed", 5, {{1, 2}, {2, 7}}, {{1, 2}, {2, 7}}, 2},
        {"both seats taken: swapped", 6, {{1, 2}, {2, 7}}, {{1, 7}, {2, 2}}, 0},
        {"only slot a taken: that user moves to b", 6, {{1, 2}, {3, 9}}, {{1, 7}, {3, 9}}, 0},
        {"only slot b taken: that user moves to a", 6, {{2, 7}}, {{2, 2}}, 0},
        {"neither taken", 6, {{3, 9}}, {{3, 9}}, 0},
    };
    for (const SCase& c : cases) {
        CGameContext* context = CGameContext::GetInstance();
        context->RemoveAllUsers();
        for (auto [serial, slot] : c.users)
            context->AddUser(serial).slot = slot;
        ui.state = c.state;
        EXPECT_EQ(Receive(ob2test::MakeSwapSlots(2, 7), 47, OnSwapSlotsInMatch), c.unread) << c.name;
        for (auto [serial, slot] : c.after) {
            ASSERT_NE(context->FindUser(serial), nullptr) << c.name;
            EXPECT_EQ(context->FindUser(serial)->slot, slot) << c.name << ", user " << serial;
        }
    }
}

TEST_F(TeamHandlers, LeavingARoomWhenTheBracketIsDone)
{
    CGameContext* context = CGameContext::GetInstance();
    // Makes user 4242 the local one, whose seat decides which entrant GetMyGroup returns.
    context->SetLocalUsn(4242);
    USERINFO& me = context->AddUser(4242);
    const auto bracket = [context](std::initializer_list<std::array<std::uint8_t, 3>> results) {
        context->bracket.RemoveAll();
        for (const auto& r : results) {
            SMatchIncident e;
            e.slotA = r[0];
            e.slotB = r[1];
            e.winner = r[2];
            context->bracket.AddTail(e);
        }
    };
    struct SCase {
        const char* name;
        std::uint8_t flag;
        std::uint8_t slot; // 10: bracket entrant 2
        std::initializer_list<std::array<std::uint8_t, 3>> results;
        bool leaves;
    };
    // Slot 10 seats the user as entrant 2. Winners 2, 0, 2 give it two wins against one, so it
    // leaves; winners 0, 0 give it none against two, so it stays. In the fifth case entrant 5 did
    // not play in 0 against 1, so that win is void; if it counted, 5 would have two wins and the
    // user would stay. With seat 252 the user stays, but would leave on entrant 0's single win if
    // the seat were taken for entrant 0.
    const SCase cases[] = {
        {"flag clear", 0, 10, {{2, 3, 2}}, false},
        {"the user has the most wins", 1, 10, {{2, 3, 2}, {0, 1, 0}, {0, 2, 2}}, true},
        {"another entrant has more wins", 1, 10, {{0, 1, 0}, {0, 2, 0}}, false},
        {"no results yet", 1, 10, {}, true},
        {"a result won by neither side counts for nobody", 1, 10, {{2, 3, 2}, {0, 1, 5}, {4, 5, 5}}, true},
        {"a seat past 100 is in no group, not entrant 0", 1, 252, {{0, 1, 0}}, false},
    };
    for (const SCase& c : cases) {
        ui.calls.clear();
        me.slot = c.slot;
        bracket(c.results);
        EXPECT_EQ(Receive(ob2test::MakeLeaveRoom(c.flag, u"방이 닫혔습니다"), 63, OnLeaveRoom), 0u) << c.name;
        EXPECT_EQ(context->roomText, ZXString<char16_t>(u"방이 닫혔습니다")) << c.name;
        EXPECT_EQ(ui.calls, c.leaves ? std::vector<std::string> {"leave"} : std::vector<std::string> {}) << c.name;
    }
}

TEST_F(TeamHandlers, QuickMatchChecksBeforeTheRequest)
{
    // Each case starts from a recorder that passes and lets arrange change an answer where one is
    // needed. The expected calls show where the chain stopped; sends tells whether the request
    // went out.
    struct SCase {
        const char* name;
        std::uint8_t mode, result;
        void (*arrange)(Recorder&);
        std::vector<std::string> calls;
        bool sends;
    };
    const auto none = [](Recorder&) {};
    const SCase cases[] = {
        {"league: all checks pass", 0, 1, none, {}, true},
        {"league: not on the league screen", 0, 1, [](Recorder& r) { r.leagueScreen = false; }, {"cancel"}, false},
        {"league: contract check 0", 0, 1, [](Recorder& r) { r.contracts = 0; }, {"cancel"}, false},
        {"league: contract check 4", 0, 1, [](Recorder& r) { r.contracts = 4; }, {"cancel"}, false},
        {"league: contract check 2 passes", 0, 1, [](Recorder& r) { r.contracts = 2; }, {}, true},
        {"league: season over", 0, 1, [](Recorder& r) { r.day = r.days; }, {"cancel"}, false},
        {"league: result 2 with simulation", 0, 2, [](Recorder& r) { r.simulation = true; },
         {"simulation 3", "cancel"}, false},
        {"league: result 2 without simulation", 0, 2, none, {}, true},
        {"league: no match today", 0, 1, [](Recorder& r) { r.hasMatch = false; }, {"cancel"}, false},
        {"mode 1: no schedule checks", 1, 1, [](Recorder& r) { r.hasMatch = false; }, {}, true},
        {"mode 1: not on the league screen", 1, 1, [](Recorder& r) { r.leagueScreen = false; }, {"cancel"}, false},
        {"mode 1: contract check 4", 1, 1, [](Recorder& r) { r.contracts = 4; }, {"cancel"}, false},
        {"mode 3: no checks at all", 3, 1, [](Recorder& r) { r.leagueScreen = false; }, {}, true},
    };
    for (const SCase& c : cases) {
        ui = Recorder {};
        c.arrange(ui);
        EXPECT_EQ(Receive(ob2test::MakeQuickMatchStart(c.mode, c.result), 78, OnQuickMatchStart), 0u) << c.name;
        EXPECT_EQ(ui.calls, c.calls) << c.name;
        if (!c.sends) {
            EXPECT_TRUE(ui.sent.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(ui.sent.size(), 1u) << c.name;
        // Id 76 in two bytes, the mode, then the recorder's address; reply 46 and the 600000 ms
        // limit go beside the packet, not in it.
        EXPECT_EQ(ui.sent[0].bytes, (std::vector<std::uint8_t> {76, 0, c.mode, 0x7F, 0, 0, 1})) << c.name;
        EXPECT_EQ(ui.sent[0].replyId, 46) << c.name;
        EXPECT_EQ(ui.sent[0].timeoutMs, 600000) << c.name;
    }
}

// The schedule checks of a league quick match as the program makes them:
// the own league context's round is the day to play, its restored
// schedule the season.
TEST_F(TeamHandlers, QuickMatchLeagueChecksReadTheOwnLeagueContext)
{
    // Records like the others but hands the two schedule questions back to the default methods, so
    // the day comes from a real league context and not from the fields.
    struct OwnSchedule : Recorder {
        bool ScheduleDay(std::int32_t& d, std::int32_t& n) override { return ITeamMessageUi::ScheduleDay(d, n); }
        bool HasOwnMatchOnDay(std::int32_t d) override { return ITeamMessageUi::HasOwnMatchOnDay(d); }
    };
    // The schedule has 2 entries in each case. Round 1 points at entry 1, with or without the own
    // match; round 2 equals the count, so the season-over line appears with [2/2] even though
    // entry 1 holds a match.
    struct SCase {
        const char* name;
        std::int16_t round;
        std::int32_t opponentOnDay1; // 0: the own team has no match that day
        bool sends;
        const char* line;
    } const cases[] = {
        {"day 1 with the own match", 1, 9, true, nullptr},
        {"day 1 without it", 1, 0, false, "can't find OBMatch of user [4242], day[1]"},
        {"the season is over", 2, 9, false, "invalid client schedule data [2/2]"},
    };
    for (const SCase& c : cases) {
        CLeagueContextSource source(store.get(), [] { return false; });
        ob2test::LeagueContextData d;
        d.teamId = 11;
        d.round = c.round;
        const ob2test::Bytes body = ob2test::WriteLeagueContext(d);
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        // The empty static data holds no league to restore the season
        // from: the test lays the schedule out itself.
        source.ReadAndCheck(in);
        ASSERT_NE(source.GetContext(), nullptr) << c.name;
        COBLeagueContext& league = *source.GetContext();
        league.m_schedule.RemoveAll();
        league.m_schedule.SetSize(2);
        // A match of two other teams is there in each case, so the second case fails for want of
        // the own team and not for an empty day.
        OBMatchEntry other;
        other.home = 3;
        other.away = 4;
        league.m_schedule[1].matches.Add(other);
        if (c.opponentOnDay1) {
            OBMatchEntry own;
            own.home = c.opponentOnDay1;
            // The own team is put on the away side, so a lookup that tests only the home side
            // fails.
            own.away = 11;
            league.m_schedule[1].matches.Add(own);
        }
        // The session is given a bare pointer to source, which lives for one round of the loop, so
        // the previous one is put back below.
        ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
        CMyInfo::GetInstance()->m_league = &source;
        OwnSchedule own;
        SetTeamMessageUi(&own);
        std::vector<std::string> lines;
        GetLog().Init(CLog::kChannels);
        // The sink holds a reference to lines and must be taken off before lines goes out of
        // scope.
        CLog::SetLineSink([&lines](int, std::string const& line) { lines.push_back(line); });
        Receive(ob2test::MakeQuickMatchStart(0, 1), 78, OnQuickMatchStart);
        CLog::SetLineSink(nullptr);
        SetTeamMessageUi(&ui);
        CMyInfo::GetInstance()->m_league = previous;
        EXPECT_EQ(own.sent.size(), c.sends ? 1u : 0u) << c.name;
        EXPECT_EQ(own.calls, c.sends ? std::vector<std::string> {} : std::vector<std::string> {"cancel"}) << c.name;
        // Counts the lines that hold the fragment: the reason must be logged exactly once.
        if (c.line)
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&c](const std::string& l) { return l.find(c.line) != std::string::npos; }),
                      1)
                << c.name;
    }
}

TEST_F(TeamHandlers, QuickMatchRefused)
{
    // Result 0 is a refusal, whose string goes to the modeless box while feature 38 is off. With
    // it on, the quick-start popup opens instead and the string is shown nowhere. Neither sends a
    // request.
    EXPECT_EQ(Receive(ob2test::MakeQuickMatchStart(0, 0, u"상대가 없습니다"), 78, OnQuickMatchStart), 0u);
    EXPECT_EQ(ui.modeless, std::vector<std::u16string> {u"상대가 없습니다"});
    ui.features.insert(38);
    ui.modeless.clear();
    Receive(ob2test::MakeQuickMatchStart(0, 0, u"상대가 없습니다"), 78, OnQuickMatchStart);
    EXPECT_TRUE(ui.modeless.empty());
    EXPECT_EQ(ui.calls, std::vector<std::string> {"quick popup"});
    EXPECT_TRUE(ui.sent.empty());
}

TEST_F(TeamHandlers, TeamChange)
{
    const std::u16string moved = u"축하합니다!! 감독김 감독님은\n부산 FC 팀의 감독으로 새롭게 부임했습니다.\n새로운 팀에서도 행운이 있길 바랍니다.";
    // before is the team held when the message comes, after the one it carries. Only a change from
    // one team to another is told in a box; marker, league screen and message 104 follow on each
    // accepted result, also when the team stays the same.
    struct SCase {
        const char* name;
        std::uint8_t result;
        std::int32_t before;
        std::uint32_t after;
        std::vector<std::u16string> shown;
    };
    const SCase cases[] = {
        {"refused", 0, 11, 12, {u"현재 선택할 수 없는 잘못된 팀입니다."}},
        {"another team", 1, 11, 12, {moved}},
        {"the same team: no text", 1, 12, 12, {}},
        {"a first team: no text", 1, 0, 12, {}},
    };
    for (const SCase& c : cases) {
        ui = Recorder {};
        ui.teamId = c.before;
        Receive(ob2test::MakeTeamResult(103, c.result, TeamBytes(c.after)), 103, OnTeamChange);
        EXPECT_EQ(ui.shown, c.shown) << c.name;
        // A refusal returns before the team bytes, so the id, the calls and the packets must be
        // untouched.
        if (c.result == 0) {
            EXPECT_EQ(ui.teamId, c.before) << c.name;
            EXPECT_TRUE(ui.calls.empty() && ui.sent.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(ui.teamId, std::int32_t(c.after)) << c.name;
        EXPECT_EQ(ui.calls, (std::vector<std::string> {"marker", "league"})) << c.name;
        ASSERT_EQ(ui.sent.size(), 1u) << c.name;
        EXPECT_EQ(ui.sent[0].bytes, U8Message(104, 1)) << c.name;
    }
}

TEST_F(TeamHandlers, TeamAnnouncementGoesToTheSharePopupWhenAllowed)
{
    // Each case moves from team 11 to 12, so there is an announcement to route. The account alone
    // opens nothing, and neither does feature 21 without it; feature 48 needs no account.
    struct SCase {
        const char* name;
        std::set<int> features;
        bool portal;
        bool share;
    };
    const SCase cases[] = {
        {"no feature", {}, true, false},
        {"portal feature without an account", {21}, false, false},
        {"portal feature with an account", {21}, true, true},
        {"share feature", {48}, false, true},
    };
    for (const SCase& c : cases) {
        ui = Recorder {};
        ui.features = c.features;
        ui.portalAccount = c.portal;
        ui.teamId = 11;
        Receive(ob2test::MakeTeamResult(103, 1, TeamBytes(12)), 103, OnTeamChange);
        // 6 is the share kind of a move. Popup and box exclude each other, so a case expects the
        // text in one of them and nothing in the other.
        EXPECT_EQ(ui.shareKind, c.share ? 6 : -1) << c.name;
        EXPECT_EQ(ui.shown.size(), c.share ? 0u : 1u) << c.name;
        if (c.share) {
            ASSERT_EQ(ui.shareTexts.size(), 3u) << c.name;
            EXPECT_EQ(ui.shareTexts[0], u"감독김 님이 부산 FC 팀으로 팀을 이동했습니다.") << c.name;
            EXPECT_EQ(ui.shareTexts[1], u"부산 FC 팀으로 올긴 감독김 님에게 앞으로 승리의 영광이 있기를 바랍니다.")
                << c.name;
        }
    }
}

TEST_F(TeamHandlers, NewLeagueTeam)
{
    // Feature 48 is on in each case so that the texts land in shareTexts. The team held before
    // picks the text set, feature 27 the screen, and message 281 needs both feature 35 and mark 2;
    // the last two cases leave out one of them each.
    struct SCase {
        const char* name;
        std::int32_t before;
        std::set<int> features;
        std::int32_t mark;
        int shareKind;
        std::u16string first;
        const char* view;
        bool sends281;
    };
    const SCase cases[] = {
        {"a new manager", 0, {48}, 0, 0, u"감독김 님이 REZEREZUZI2를 시작했습니다.", "league", false},
        {"a manager who had a team", 11, {48}, 0, 6, u"감독김 님이 부산 FC 팀으로 팀을 이동했습니다.", "league", false},
        {"club screen", 0, {48, 27}, 0, 0, u"감독김 님이 REZEREZUZI2를 시작했습니다.", "club", false},
        {"weekly leader", 0, {48, 35}, 2, 0, u"감독김 님이 REZEREZUZI2를 시작했습니다.", "league", true},
        {"weekly feature, other mark", 0, {48, 35}, 1, 0, u"감독김 님이 REZEREZUZI2를 시작했습니다.", "league", false},
        {"mark 2 without the feature", 0, {48}, 2, 0, u"감독김 님이 REZEREZUZI2를 시작했습니다.", "league", false},
    };
    for (const SCase& c : cases) {
        ui = Recorder {};
        ui.teamId = c.before;
        ui.features = c.features;
        CWeeklyLeaderBoardMgr::SState s;
        s.values[2] = c.mark;
        CWeeklyLeaderBoardMgr::GetInstance()->SetState(s);
        // The id in the message head names the team for the text, and TeamBytes is what
        // ReadOwnTeam then takes.
        EXPECT_EQ(Receive(ob2test::MakeNewLeagueResult(1, 12, TeamBytes(12)), 119, OnNewLeagueResult), 0u) << c.name;
        EXPECT_EQ(ui.shareKind, c.shareKind) << c.name;
        ASSERT_EQ(ui.shareTexts.size(), 3u) << c.name;
        EXPECT_EQ(ui.shareTexts[0], c.first) << c.name;
        EXPECT_EQ(ui.teamId, 12) << c.name;
        EXPECT_EQ(ui.calls, std::vector<std::string> {c.view}) << c.name;
        // Message 104 goes first. Message 281 is 0x0119, so its bytes start 19 01; the event id
        // 1021 is 0x03FD, written FD 03 00 00, and the value 2 ends it.
        std::vector<std::vector<std::uint8_t>> want {U8Message(104, 1)};
        if (c.sends281)
            want.push_back({281 & 0xFF, 281 >> 8, 0xFD, 0x03, 0, 0, 2});
        ASSERT_EQ(ui.sent.size(), want.size()) << c.name;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(ui.sent[i].bytes, want[i]) << c.name << ", packet " << i;
    }
    // The new manager's welcome box without the share popup.
    ui = Recorder {};
    // No features are on and no team was held, so the third new-manager text comes as a plain box.
    Receive(ob2test::MakeNewLeagueResult(1, 11, TeamBytes(11)), 119, OnNewLeagueResult);
    EXPECT_EQ(ui.shown,
              std::vector<std::u16string> {u"REZEREZUZI2를 시작하신 것을 환영합니다.\n서울 FC 팀을\n최고의 명문구단으로 "
                                           u"만들어주세요!!"});
}

TEST_F(TeamHandlers, RefusedTeamResultsReadNoTeam)
{
    ui.teamId = 11;
    // After the result byte, two single bytes, the u32 team id and the 4-byte team are left: 2 + 4
    // + 4 = 10. Message 104 has only the team left, so 4.
    EXPECT_EQ(Receive(ob2test::MakeNewLeagueResult(0, 12, TeamBytes(12)), 119, OnNewLeagueResult), 10u);
    EXPECT_EQ(Receive(ob2test::MakeTeamResult(104, 0, TeamBytes(12)), 104, OnDreamTeamCoupon), 4u);
    EXPECT_EQ(ui.shown,
              (std::vector<std::u16string> {u"현재 선택할 수 없는 잘못된 팀입니다.", u"오류가 발생했습니다."}));
    EXPECT_EQ(ui.teamId, 11);
    EXPECT_TRUE(ui.sent.empty());
    EXPECT_EQ(Receive(ob2test::MakeTeamResult(104, 1, TeamBytes(12)), 104, OnDreamTeamCoupon), 0u);
    EXPECT_EQ(ui.teamId, 12);
}

TEST_F(TeamHandlers, LeagueGradeChange)
{
    // The grade is 4 in each case and is stored whatever the kind. Kind 2 asks once, and confirm
    // decides if the grade-down popup follows; confirm set with kind 3 shows that no box is asked
    // for there.
    struct SCase {
        const char* name;
        std::uint8_t kind;
        bool confirm;
        std::vector<std::string> calls;
        std::size_t boxes;
    };
    const SCase cases[] = {
        {"kind 1: grade-up popup", 1, false, {"grade up"}, 0},
        {"kind 2 confirmed: grade-down popup", 2, true, {"grade down"}, 1},
        {"kind 2 closed: nothing", 2, false, {}, 1},
        {"kind 3: nothing more", 3, true, {}, 0},
    };
    for (const SCase& c : cases) {
        ui = Recorder {};
        ui.confirm = c.confirm;
        Receive(ob2test::MakeLeagueGradeChange(4, c.kind), 126, OnLeagueGradeChange);
        EXPECT_EQ(ui.grade, 4) << c.name;
        EXPECT_EQ(ui.calls, c.calls) << c.name;
        ASSERT_EQ(ui.shown.size(), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_NE(ui.shown[0].find(u"AI 난이도가 내려가지 않습니다.\n"), std::u16string::npos) << c.name;
            EXPECT_NE(ui.shown[0].find(u"[등급조절/닫기]"), std::u16string::npos) << c.name;
        }
    }
}

// The screens' grade popups read the grade the message left, and the one
// before it is kept.
TEST_F(TeamHandlers, TheGradeIsKeptWithTheOneBefore)
{
    MyLeagueGrade() = {};
    // The unchanged base class, so the grade reaches the real record. Kinds 0 and 3 open neither a
    // popup nor a box.
    ITeamMessageUi plain;
    SetTeamMessageUi(&plain);
    Receive(ob2test::MakeLeagueGradeChange(2, 0), 126, OnLeagueGradeChange);
    EXPECT_EQ(MyLeagueGrade().current, 2);
    EXPECT_EQ(MyLeagueGrade().previous, 0);
    Receive(ob2test::MakeLeagueGradeChange(3, 3), 126, OnLeagueGradeChange);
    EXPECT_EQ(MyLeagueGrade().current, 3);
    EXPECT_EQ(MyLeagueGrade().previous, 2);
    SetTeamMessageUi(&ui);
    MyLeagueGrade() = {};
}

TEST_F(TeamHandlers, OfflineDefinitionsAreSavedOnlyWhenTheyParse)
{
    const fs::path dir = CreateTemporaryFolder("ob2-offline-defs");
    ASSERT_FALSE(dir.empty());
    {
        const std::string d = dir.string();
        // The manager makes itself the instance the handler fetches; the block ends it before its
        // folder is removed.
        COfflineGameResultMgr results(store.get(), std::u16string(d.begin(), d.end()));
        ASSERT_EQ(COfflineGameResultMgr::GetInstance(), &results);
        // Makes kind 2 known. The first text below starts with 9, which has no entry, and the
        // second with 2, so only the second is accepted and written to ogrd.dat.
        ASSERT_TRUE(results.AddStaticInfo(2, 2, 14, 0, u"Team bonus"));
        const fs::path file = dir / "ogrd.dat";

        EXPECT_EQ(Receive(ob2test::MakeOfflineGameResult(u"9|20240305|0|11~"), 184, OnOfflineGameResult), 0u);
        EXPECT_FALSE(fs::exists(file)) << "an unknown kind is refused and nothing written";

        EXPECT_EQ(Receive(ob2test::MakeOfflineGameResult(u"2|20240305|0|11~"), 184, OnOfflineGameResult), 0u);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(results.GetDefinitionText(), ZXStringW(u"2|20240305|0|11~"));
    }
    fs::remove_all(dir);
}

TEST_F(TeamHandlers, MyTeamUpdateReplacesProfileAndSquadThenRebuildsTheRoomUser)
{
    // The mode picks the rebuild, and the flag counts in mode 3 alone. Profile and squad must come
    // out the same in all six cases.
    struct SCase {
        const char* name;
        int mode;
        bool extraFlag;
        const char* rebuild;
    };
    const SCase cases[] = {
        {"league mode", 0, false, "rebuild plain"},
        {"mode 1", 1, false, "rebuild plain"},
        {"world cup mode", 2, false, "rebuild world cup"},
        {"world cup mode ignores the extra flag", 2, true, "rebuild world cup"},
        {"tournament mode", 3, false, "rebuild tournament"},
        {"tournament mode with the extra flag", 3, true, "rebuild plain"},
    };
    ob2test::ProfileFields profile;
    profile.teamId = 11;
    profile.lp = 900;
    profile.counter = 7;
    profile.gp = 31;
    std::vector<ob2test::DeckPlayer> squad(2);
    squad[0].id = 501;
    squad[1].id = 502;
    for (const SCase& c : cases) {
        // Starts with players 1, 2 and 3; the message brings 501 and 502. Finding exactly those
        // two proves that the old squad was removed and not added to.
        SUserTeamRecord record;
        for (std::uint32_t id : {1u, 2u, 3u})
            record.players.AddTailNew()->playerId = id;
        ui.record = &record;
        ui.mode = c.mode;
        ui.extraFlag = c.extraFlag;
        ui.calls.clear();
        EXPECT_EQ(Receive(ob2test::MakeMyTeamUpdate(profile, squad), 136, OnMyTeamUpdate), 0u) << c.name;
        std::vector<std::uint32_t> ids;
        for (const OBMMPlayer& p : record.players)
            ids.push_back(p.playerId);
        EXPECT_EQ(ids, (std::vector<std::uint32_t> {501, 502})) << c.name;
        EXPECT_EQ(record.profile.GetTeamId(), 11) << c.name;
        EXPECT_EQ(record.profile.lp, 900u) << c.name;
        EXPECT_EQ(record.profile.starPoints, 7u) << c.name;
        EXPECT_EQ(record.profile.gp, 31u) << c.name;
        EXPECT_EQ(ui.calls, std::vector<std::string> {c.rebuild}) << c.name;
    }
    ui.record = nullptr;
}

// Through the handlers' own defaults: the user's record in the session
// takes the profile and squad, and the game context's room record of the
// local user is rebuilt from it (its base team is the new team id).
// The team change's step that the handlers' default takes itself: the
// marker the team-creation screens set and test (the item in use) is
// cleared, also when the team stays the same.
TEST_F(TeamHandlers, TeamChangeClearsTheTeamCreationMarker)
{
    // Gives back the default step for the marker alone; as it no longer records a call, only the
    // screen switch appears in calls.
    struct SDefaultMarker : Recorder {
        void ClearMakeTeamMarker() override { ITeamMessageUi::ClearMakeTeamMarker(); }
    };
    // From team 11, 12 is a change and 11 is not; the item in use must drop to 0 in both.
    for (const std::int32_t after : {12, 11}) {
        SDefaultMarker marker;
        marker.teamId = 11;
        SetTeamMessageUi(&marker);
        CMyInfo::GetInstance()->m_itemInUse = 401100;
        Receive(ob2test::MakeTeamResult(103, 1, TeamBytes(after)), 103, OnTeamChange);
        EXPECT_EQ(CMyInfo::GetInstance()->m_itemInUse, 0u) << after;
        EXPECT_EQ(marker.calls, std::vector<std::string> {"league"}) << after;
    }
    SetTeamMessageUi(&ui);
}

TEST_F(TeamHandlers, MyTeamUpdateRebuildsTheLocalRoomUserOfTheSession)
{
    SetTeamMessageUi(nullptr);
    CMyInfo* me = CMyInfo::GetInstance();
    // The default writes into the session's own record, so a copy is kept and put back at the end.
    const SUserTeamRecord saved = me->m_teamRecord;
    CGameContext* ctx = CGameContext::GetInstance();
    // FindMyUser looks for this user; no room user is added here, so one found later was built by
    // the handler.
    ctx->SetLocalUsn(4242);
    ob2test::ProfileFields profile;
    profile.teamId = 12;
    std::vector<ob2test::DeckPlayer> squad(1);
    squad[0].id = 777;
    EXPECT_EQ(Receive(ob2test::MakeMyTeamUpdate(profile, squad), 136, OnMyTeamUpdate), 0u);
    EXPECT_EQ(me->m_teamRecord.profile.GetTeamId(), 12);
    const USERINFO* user = ctx->FindMyUser();
    ASSERT_NE(user, nullptr) << "the local user's room record is built";
    EXPECT_EQ(user->baseTeamId, 12);
    me->m_teamRecord = saved;
    SetTeamMessageUi(&ui);
}

TEST_F(TeamHandlers, TeamCounterAndSquadNeedTheOwnRecord)
{
    ui.record = nullptr;
    // Message 170 reads its value even with no record, but 136 stops before its body. Hence 0
    // bytes are left over here and more than 0 below.
    EXPECT_EQ(Receive(ob2test::MakeTeamCounterUpdate(5), 170, OnTeamCounterUpdate), 0u);
    ob2test::ProfileFields profile;
    const ob2test::OutMessage update = ob2test::MakeMyTeamUpdate(profile, {});
    EXPECT_GT(Receive(update, 136, OnMyTeamUpdate), 0u) << "without a record the squad is not read";
    EXPECT_TRUE(ui.calls.empty());

    SUserTeamRecord record;
    record.profile.starPoints = 3;
    record.profile.lp = 44;
    ui.record = &record;
    // 0 and 65535 are the ends of the u16 range; starting from 3, they also show that the value is
    // set and not added.
    EXPECT_EQ(Receive(ob2test::MakeTeamCounterUpdate(0), 170, OnTeamCounterUpdate), 0u);
    EXPECT_EQ(record.profile.starPoints, 0u);
    EXPECT_EQ(Receive(ob2test::MakeTeamCounterUpdate(65535), 170, OnTeamCounterUpdate), 0u);
    EXPECT_EQ(record.profile.starPoints, 65535u);
    EXPECT_EQ(record.profile.lp, 44u) << "only the counter changes";
    ui.record = nullptr;
}

TEST_F(TeamHandlers, FormationRecordsReplaceTheWorldTourMap)
{
    // Only formations 1 to 3 are known; a record naming 4 or 5 on either side has no entry to
    // match.
    store->m_formations.GetOrAdd(1);
    store->m_formations.GetOrAdd(2);
    store->m_formations.GetOrAdd(3);
    // Derives each stat from the mark, so records cannot be confused: mark 100 gives stats[0] 100,
    // stats[18] 118 and last 700.
    const auto record = [](std::uint32_t formation, std::uint32_t against, std::uint32_t mark) {
        ob2test::FormationRecordFields r;
        r.formation = formation;
        r.against = against;
        for (std::size_t i = 0; i < r.stats.size(); ++i)
            r.stats[i] = mark + static_cast<std::uint32_t>(i);
        r.last = mark * 7;
        return r;
    };
    struct SKept {
        int formation, against;
        std::uint32_t mark;
    };
    struct SCase {
        const char* name;
        bool feature;
        std::vector<ob2test::FormationRecordFields> records;
        std::vector<SKept> kept;  // every record the map must then hold
        std::uint32_t unread;
    };
    // A u32 count and two records of 88 bytes each, 180 in all, stay unread when the feature is
    // off.
    const std::uint32_t whole = 4 + 2 * 88;
    const SCase cases[] = {
        {"feature 36 off: the body is not read and the old map stays", false, {record(1, 2, 100), record(2, 3, 200)},
         {{9, 9, 5}}, whole},
        {"no records: the map is emptied", true, {}, {}, 0},
        {"both formations known: kept under the pair", true, {record(1, 2, 100), record(2, 3, 200)},
         {{1, 2, 100}, {2, 3, 200}}, 0},
        {"either formation unknown: dropped", true, {record(1, 4, 100), record(5, 1, 200), record(3, 3, 300)},
         {{3, 3, 300}}, 0},
        {"the same pair twice: the later record holds", true, {record(1, 2, 100), record(1, 2, 400)},
         {{1, 2, 400}}, 0},
    };
    FormationRecordMaps& maps = CWorldTourFormationRecords::GetInstance()->m_maps;
    for (const SCase& c : cases) {
        maps.RemoveAll();
        // An old record under the pair 9/9 is planted before each case. Only the case with the
        // feature off may still hold it, since a read replaces the whole map.
        SFormationWorldTourRecord old;
        old.formationId = old.againstId = 9;
        old.stats[0] = 5;
        GetFormationRecord(GetFormationRecordMap(maps, 9), 9) = old;
        ui.features.clear();
        if (c.feature)
            ui.features.insert(36);
        EXPECT_EQ(Receive(ob2test::MakeFormationRecords(c.records), 335, OnFormationRecords),
                  c.unread)
            << c.name;
        // Adds up the records of the inner maps, so one that should have been dropped is caught
        // and not just those missing.
        std::size_t held = 0;
        for (auto it = maps.begin(); it != maps.end(); ++it)
            held += it->value.GetCount();
        EXPECT_EQ(held, c.kept.size()) << c.name;
        for (const SKept& k : c.kept) {
            FormationRecordMap* inner = maps.Lookup(k.formation);
            const SFormationWorldTourRecord* r = inner ? inner->Lookup(k.against) : nullptr;
            ASSERT_NE(r, nullptr) << c.name << ", pair " << k.formation << "/" << k.against;
            EXPECT_EQ(r->formationId, std::uint32_t(k.formation)) << c.name;
            EXPECT_EQ(r->againstId, std::uint32_t(k.against)) << c.name;
            EXPECT_EQ(r->stats[0], k.mark) << c.name;
            // The planted record has only stats[0] set, so its other values are not compared.
            if (k.formation != 9) {
                EXPECT_EQ(r->stats[18], k.mark + 18) << c.name;
                EXPECT_EQ(r->last, k.mark * 7) << c.name;
            }
        }
    }
}

TEST_F(TeamHandlers, FormationRecordCountBeyondTheBodyKeepsTheMap)
{
    store->m_formations.GetOrAdd(1);
    ui.features.insert(36);
    FormationRecordMaps& maps = CWorldTourFormationRecords::GetInstance()->m_maps;
    maps.RemoveAll();
    // An old entry with last 77 stands for the map before the message; it must survive the
    // failure.
    GetFormationRecord(GetFormationRecordMap(maps, 1), 1).last = 77;
    ob2test::FormationRecordFields r;
    r.formation = r.against = 1;
    ob2test::Bytes wire;
    // Opened by hand, not through Receive, because the handler is expected to throw and not to
    // return 0.
    CInPacket in = OpenServerMessage(ob2test::MakeFormationRecords({r}, 2), 335, wire);
    try {
        OnFormationRecords(in);
        ADD_FAILURE() << "a count of 2 with one record in the body was read";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
    // The old entry is still there, so the body has to be checked before the map is replaced.
    ASSERT_NE(maps.Lookup(1), nullptr);
    ASSERT_NE(maps.Lookup(1)->Lookup(1), nullptr);
    EXPECT_EQ(maps.Lookup(1)->Lookup(1)->last, 77u);
    maps.RemoveAll();
}

} // namespace

namespace {

TEST_F(TeamHandlers, RegisteredWithTheirDispatchers)
{
    nettest::FakeHost host;
    CClientSocket socket {&host};
    RegisterTeamHandlers(socket);
    // Builds a received packet from an outgoing one, with the field bytes given in wire order, low
    // byte first.
    const auto packet = [](std::uint16_t id, std::initializer_list<std::uint8_t> fields) {
        CSendPacket p(id);
        for (std::uint8_t b : fields)
            p.WriteU8(b);
        return CInPacket(p);
    };

    // 17 in both dispatchers, 47 in the match's only; each is then offered
    // to the panes.
    CInPacket lobbyPeer = packet(17, {3, 0, 0, 0, 1, 0, 0, 0});
    socket.OnPacket(lobbyPeer);
    // Other values than in the lobby packet, so the two recorded calls show that each dispatcher
    // ran the handler once.
    CInPacket matchPeer = packet(17, {4, 0, 0, 0, 2, 0, 0, 0});
    socket.OnPacketInMatch(matchPeer);
    EXPECT_EQ(ui.calls, (std::vector<std::string> {"peer 3 1", "peer 4 2"}));

    // One user in slot 2 and none in 7, so the swap is a plain move that the slot shows.
    CGameContext::GetInstance()->AddUser(1).slot = 2;
    ui.state = kSlotSwapState;
    CInPacket swap = packet(47, {2, 7});
    socket.OnPacketInMatch(swap);
    EXPECT_EQ(CGameContext::GetInstance()->FindUser(1)->slot, 7);

    CInPacket grade = packet(126, {5, 0});
    socket.OnPacket(grade);
    EXPECT_EQ(ui.grade, 5);
    ASSERT_FALSE(host.offers.empty());
    EXPECT_EQ(host.offers.back().id, 126);
    // The panes get the body from its start although the handler has read both bytes.
    EXPECT_EQ(host.offers.back().rest, (std::vector<std::uint8_t> {5, 0}));

    // 335 in the lobby's: a count of 0 empties the formation records.
    FormationRecordMaps& maps = CWorldTourFormationRecords::GetInstance()->m_maps;
    // Puts one formation into the map, so that a count of 0 afterwards shows the message did it.
    GetFormationRecordMap(maps, 1);
    ui.features.insert(36);
    CInPacket records = packet(335, {0, 0, 0, 0});
    socket.OnPacket(records);
    EXPECT_EQ(maps.GetCount(), 0u);

    // 116 in the lobby's: the own team read again as the server holds it,
    // then offered to the panes.
    CInPacket ownTeam = packet(116, {12, 0, 0, 0});
    socket.OnPacket(ownTeam);
    EXPECT_EQ(ui.teamId, 12);
    EXPECT_EQ(host.offers.back().id, 116);

    // 170 in the lobby's: the own profile's counter.
    SUserTeamRecord own;
    ui.record = &own;
    CInPacket counter = packet(170, {0x34, 0x12});
    socket.OnPacket(counter);
    EXPECT_EQ(own.profile.starPoints, 0x1234u);
    ui.record = nullptr;
}

} // namespace
