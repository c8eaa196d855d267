// The room match start and the tutorial match against the landed bridge
// driving an engine stand-in: the screens cleared and the still picture
// shown, the marker file, the after-match report as the test server reads
// it, the drained socket and the result screen; the slot test; message 81.
#include "client/screens/lobby/matchstart.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/fakeengine_test_support.h"
#include "client/bridge/gwcsystem.h"
#include "client/core/framework/zexception.h"
#include "client/ui/common/matchhelpers.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/partedpane.h"
#include "engine/interface/parmatch.h"
#include "platform/imm/imm.h"
#include "tools/testserver/core/matchroad.h"

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Runs StartMatch and RunTutorialMatch through a CGWCSystem bridge whose engine is a fake. The
// fixture installs CTestMatchHost as the global host, points the bridge at the suite's recording
// connection and prepares one match, which the fake engine ends 2:1. The test host's fields are
// both the inputs a test sets and the record of the calls made. Messages 82 and 81 are decoded
// with the test server's own readers, so a change of layout on one side fails here.
class CTestBridgeHost : public IBridgeHost {
public:
    IClientConnection* Connection() override { return connection; }
    // Not owned; SetUp points it at the suite's connection before the bridge is built.
    IClientConnection* connection = nullptr;
};

// A stand-in result screen: a full screen the double prepares.
class CResultDouble : public CPane {};

// Answers from its fields and notes what it was told. Methods it does not override, such as Root,
// LastMatch, Send and SendAfterGameReport, keep the default behaviour, so the screens, the bridge
// and the packets are the ones the client uses.
class CTestMatchHost : public IMatchStartHost {
public:
    int Nation() override { return nation; }
    CPane* PrepareResultScreen(int flag) override
    {
        // Noted before the null return, so the flag can be checked even when no screen is made.
        flags.push_back(flag);
        if (!makeResult)
            return nullptr;
        // The reference held in `result` keeps the pane alive while StartMatch works with the bare
        // pointer.
        result = new CResultDouble();
        return result.get();
    }
    void SetResultStatus(CPane*, int status) override { statuses.push_back(status); }
    void ShowResult(CPane*, int status, int kind) override { shown.push_back({status, kind}); }
    bool MySlotRecordCheck() override { return slotRecord; }
    bool MyMatchFlag() override { return matchFlag; }
    int MySlot() override { return slot; }
    bool PvpMatch() override { return pvp; }
    bool SecondMatchFlag() override { return second; }
    std::string MarkerFolder() override { return folder; }
    int RunMatch(int* status, int* error, int* kind) override
    {
        // These are the presets every run must start from: status 6, error 0, kind 6.
        EXPECT_EQ(*status, 6);
        EXPECT_EQ(*error, 0);
        EXPECT_EQ(*kind, 6);
        // Looked up before the run is passed on, so the marker must already exist when the engine
        // is entered.
        markerDuringRun = fs::exists(fs::path(folder) / kPvpMarkerFile);
        return IMatchStartHost::RunMatch(status, error, kind);
    }
    // One letter per call, so the string shows the order as well as the number: "PR" is one pause
    // followed by one resume.
    void PauseMusic() override { music += 'P'; }
    void ResumeMusic() override { music += 'R'; }
    bool Connected() override { return connected; }
    void Receive() override
    {
        // Counted before the throw, so a failing receive step still shows as taken. A code of 0
        // means no throw.
        ++receives;
        if (receiveThrows)
            throw ZException(receiveThrows);
    }
    void Quit() override { ++quits; }
    bool TutorialIsMainScreen() override { return tutorial; }
    bool LocalTeamFirst() override { return localFirst; }
    int LocalSide() override { return localFirst ? 0 : 1; }
    int OtherSide() override { return localFirst ? 1 : 0; }

    // The defaults describe a PvP match of a marking nation with 'M' as the slot, so the marker is
    // written and the result flag follows `second` alone.
    int nation = 1, slot = 'M', receives = 0, quits = 0;
    std::uint32_t receiveThrows = 0;
    bool makeResult = true, slotRecord = false, matchFlag = false, pvp = true, second = false, connected = true,
         tutorial = true, localFirst = true, markerDuringRun = false;
    std::string folder, music;
    std::vector<int> flags, statuses;
    std::vector<std::pair<int, int>> shown;
    ZRef<CPane> result;
};

// Derived from CPartedPane so that FullScreens counts it.
class CScreenDouble : public CPartedPane {
public:
    CScreenDouble() : CPartedPane(u"xml\\_leagueplay.xml", 1, 0, 0) {}
};

class matchstart_Run : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The room an earlier test entered (a direct match of no room size
        // reads the peers' connection state into the report's error).
        CGameContext::GetInstance()->Reset();
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("ob2matchstart." + std::to_string(::getpid()));
        fs::create_directories(folder);
        match.folder = folder.string();
        SetMatchStartHost(&match);
        bridgeHost.connection = &connection;
        bridge = std::make_unique<CGWCSystem>(bridgeHost);
        engine.firstState = GWC::kSessionReady;
        // Called while the fake engine runs: first the test's own look at the screens, then the
        // score, 2 for the record's first team and 1 for its second.
        engine.onRun = [this](Tarn::CParMatch& r) {
            if (during)
                during();
            r.teams[0].teamStats.numGoals = 2;
            r.teams[1].teamStats.numGoals = 1;
        };
        bridge->UseFactory(&engine);
        // A match is prepared here for the first run only; a test that starts another one calls
        // NewMatch and InitializeMatch again.
        bridge->NewMatch();
        ASSERT_NE(bridge->InitializeMatch(), 0);
    }
    void TearDown() override
    {
        // The global pointer goes back to the default first, because `match` is destroyed with the
        // fixture and would leave it dangling.
        SetMatchStartHost(nullptr);
        bridge.reset();
        fs::remove_all(folder);
        LobbySuite::TearDown();
    }
    // Empty when the reader cannot make sense of the last message 82, so tests assert on it before
    // they look inside.
    std::optional<ob2test::AfterGameReport> Report() { return ob2test::ReadAfterGameReport(LastBody(82)); }
    int FullScreens()
    {
        // Counts visible parted panes directly under the root. The still picture is not one of
        // them, which is why this can be 0 while a CFakePane is showing.
        int n = 0;
        for (auto const& c : pm->GetRoot()->Children())
            n += dynamic_cast<CPartedPane*>(c.get()) && c->IsVisible() ? 1 : 0;
        return n;
    }

    fs::path folder;
    CTestMatchHost match;
    CTestBridgeHost bridgeHost;
    FakeEngine engine;
    std::unique_ptr<CGWCSystem> bridge;
    // Optional; left empty, the engine hook skips it.
    std::function<void()> during;
};

TEST(matchstart_Slots, IsPlayingSlotTakesRemaindersOneToThreeUpToAHundred)
{
    // The remainders are 1 to 3 throughout: 6 leaves 1, 13 leaves 3, 98 leaves 3.
    for (int code : {1, 2, 3, 6, 8, 13, 96, 98})
        EXPECT_TRUE(IsPlayingSlot(static_cast<std::int8_t>(code))) << code;
    // 77 is 'M' and would leave 2; 101 and 126 leave 1 but lie above 100; the negative codes leave
    // 0 or less.
    for (int code : {0, 4, 5, 9, 10, 77, 100, 101, 126, -1, -2, -3, -4, -7})
        EXPECT_FALSE(IsPlayingSlot(static_cast<std::int8_t>(code))) << code;
    for (int n = 0; n <= 7; ++n)
        EXPECT_EQ(MarksPvpMatches(n), n == 1 || n >= 4) << n;
    EXPECT_FALSE(MarksPvpMatches(-1));
}

TEST_F(matchstart_Run, APvpMatchRunsThroughTheBridgeReportsAndLeavesNoMarker)
{
    ZRef<CScreenDouble> screen = new CScreenDouble();
    ASSERT_TRUE(screen->Create(0));
    ASSERT_EQ(FullScreens(), 1);
    // -1 cannot come from counting, so a hook that never ran fails the checks below.
    int fakesDuringRun = -1, screensDuringRun = -1;
    during = [&] {
        fakesDuringRun = 0;
        for (auto const& c : pm->GetRoot()->Children())
            fakesDuringRun += dynamic_cast<CFakePane*>(c.get()) && c->IsVisible() ? 1 : 0;
        screensDuringRun = FullScreens();
    };
    // Turned on beforehand so that the check after the match has a state to find again.
    platform::ImeEnableTextInput(true);
    engine.runStatus = 0;
    StartMatch();
    EXPECT_TRUE(match.markerDuringRun) << "the marker is there while the match runs";
    EXPECT_FALSE(fs::exists(folder / kPvpMarkerFile)) << "and gone after a normal end";
    EXPECT_EQ(fakesDuringRun, 1);
    EXPECT_EQ(screensDuringRun, 0) << "the full screens are closed";
    for (auto const& c : pm->GetRoot()->Children())
        EXPECT_FALSE(dynamic_cast<CFakePane*>(c.get()) && c->IsVisible()) << "the still picture is removed";
    EXPECT_EQ(match.music, "PR");
    EXPECT_TRUE(platform::ImeRecord().textInput) << "the text input state is restored";
    // The server's reader: kind 1, the run's status and error, the whole
    // record behind them.
    auto report = Report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->kind, 1);
    EXPECT_EQ(report->status, 0u);
    EXPECT_EQ(report->errorCode, 0u);
    EXPECT_EQ(report->recordBytes, ob2test::kMatchRecordBytes);
    EXPECT_EQ(match.receives, 1);
    EXPECT_EQ(match.quits, 0);
    ASSERT_EQ(match.shown.size(), 1u);
    EXPECT_EQ(match.shown[0], (std::pair<int, int>(0, 1))) << "status 0, the record's state as kind";
    EXPECT_EQ(match.statuses, std::vector<int> {0});
}

TEST_F(matchstart_Run, OnlyPvpMatchesOfTheMarkingNationsLeaveTheMarkerWhileRunning)
{
    // Nations 1 and 7 mark, 0 and 3 lie just outside the marking values, and the last row shows
    // that nation 1 alone is not enough without PvP.
    struct Case {
        int nation;
        bool pvp, marker;
    } const cases[] = {{1, true, true}, {7, true, true}, {0, true, false}, {3, true, false}, {1, false, false}};
    for (Case const& c : cases) {
        match.nation = c.nation;
        match.pvp = c.pvp;
        bridge->NewMatch();
        bridge->InitializeMatch();
        StartMatch();
        EXPECT_EQ(match.markerDuringRun, c.marker) << c.nation << c.pvp;
        EXPECT_FALSE(fs::exists(folder / kPvpMarkerFile));
    }
}

TEST_F(matchstart_Run, TheResultFlagFollowsTheChecksInOrder)
{
    // Each row lets a later check decide. The first has everything set and still gives 0 through
    // the slot record; slot 6 gives 1 without PvP; 'M' outside PvP gives 0 although `second` is
    // set; slot 5 leaves remainder 0 and falls through to `second`.
    struct Case {
        bool slotRecord, matchFlag;
        int slot;
        bool pvp, second;
        int flag;
    } const cases[] = {
        {true, true, 1, true, true, 0},    {false, true, 'M', false, false, 1}, {false, false, 6, false, false, 1},
        {false, false, 'M', false, true, 0}, {false, false, 5, true, false, 0}, {false, false, 'M', true, true, 1},
    };
    for (Case const& c : cases) {
        // Assigning a new host clears the recorded flags and resets the inputs, so the folder must
        // be set again. The global pointer stays valid because the object itself is the same.
        match = CTestMatchHost();
        match.folder = folder.string();
        match.slotRecord = c.slotRecord;
        match.matchFlag = c.matchFlag;
        match.slot = c.slot;
        match.pvp = c.pvp;
        match.second = c.second;
        bridge->NewMatch();
        bridge->InitializeMatch();
        StartMatch();
        EXPECT_EQ(match.flags, std::vector<int> {c.flag});
    }
}

TEST_F(matchstart_Run, AClosedSocketSetsQuitAndALostConnectionSkipsTheResult)
{
    // Two separate inputs: the closed socket leads to Quit, the exception to the skipped result.
    // Setting both shows that the first does not cut off the second.
    match.connected = false;
    match.receiveThrows = ZEXC_CONNECTION_LOST;
    StartMatch();
    EXPECT_EQ(match.quits, 1);
    EXPECT_EQ(match.receives, 1) << "the receive step still runs";
    EXPECT_TRUE(match.shown.empty()) << "result 4: no result shown";
    EXPECT_EQ(match.statuses.size(), 1u) << "the screen still takes the status";
    EXPECT_TRUE(Report()) << "the report went out before";
}

TEST_F(matchstart_Run, AnEngineFaultStatusIsReportedAndShown)
{
    // The engine ends with a fault status (4, a dropped peer) and the
    // record's state left as the run set it.
    engine.runStatus = 4;
    StartMatch();
    EXPECT_TRUE(match.markerDuringRun);
    EXPECT_FALSE(fs::exists(folder / kPvpMarkerFile)) << "the run returned: the marker goes";
    auto report = Report();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 4u);
    EXPECT_EQ(report->errorCode, 0u);
    ASSERT_EQ(match.shown.size(), 1u);
    EXPECT_EQ(match.shown[0], (std::pair<int, int>(4, 1)));
}

TEST_F(matchstart_Run, WithoutAResultScreenNothingIsShown)
{
    match.makeResult = false;
    StartMatch();
    EXPECT_TRUE(match.shown.empty());
    EXPECT_TRUE(Report());
}

TEST_F(matchstart_Run, TheTutorialMatchReportsItsSummaryAndResultToTheServer)
{
    // The local team is now the record's second, so the engine's 2:1 must arrive as 1 for, 2
    // against and lost.
    match.localFirst = false;
    engine.runStatus = 1;
    RunTutorialMatch(3, 0);
    ASSERT_EQ(Sent(kTutorialReportMessage), 1);
    auto t = ob2test::ReadTutorialReport(LastBody(kTutorialReportMessage));
    ASSERT_TRUE(t) << "the server's reader walks the whole report";
    EXPECT_EQ(t->stage, 3u);
    EXPECT_EQ(t->home, 0) << "the local team was the second record";
    EXPECT_EQ(t->localSide, 1);
    EXPECT_EQ(t->otherSide, 0);
    EXPECT_EQ(t->goalsFor, 1u) << "the local team's goals first";
    EXPECT_EQ(t->goalsAgainst, 2u);
    EXPECT_EQ(t->result, 2) << "lost";
    EXPECT_EQ(t->exitReason, 1);
    EXPECT_EQ(Sent(82), 0) << "no after-match report for the tutorial";
    EXPECT_EQ(match.music, "PR");

    // The run itself goes ahead; only the report is held back, so the count stays at the one sent
    // above.
    match.tutorial = false;
    bridge->NewMatch();
    bridge->InitializeMatch();
    RunTutorialMatch(4, 0);
    EXPECT_EQ(Sent(kTutorialReportMessage), 1) << "not while another screen is the main screen";
}

TEST_F(matchstart_Run, ALostConnectionAfterTheTutorialIsSwallowed)
{
    match.receiveThrows = ZEXC_CONNECTION_LOST;
    EXPECT_NO_THROW(RunTutorialMatch(1, 0));
    // The loss is met after the run and does not stop the report.
    EXPECT_EQ(Sent(kTutorialReportMessage), 1);
}

TEST(matchstart_Outcome, DrawsGoToThePenaltyShootOut)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    // `sf` and `sa` are shoot-out goals and count only when `penalties` is set. A level 1:1 is
    // then won at 5:4 and lost at 3:4; at 4:4 it is also lost, since only more goals than the
    // other side win.
    struct Case {
        int gf, ga, sf, sa;
        bool penalties;
        int result;
    } const cases[] = {
        {2, 1, 0, 0, false, 0}, {1, 2, 0, 0, false, 2}, {1, 1, 0, 0, false, 1},
        {1, 1, 5, 4, true, 0},  {1, 1, 3, 4, true, 2},  {1, 1, 4, 4, true, 2},
    };
    for (Case const& c : cases) {
        m->teams[0].teamStats.numGoals = c.gf;
        m->teams[1].teamStats.numGoals = c.ga;
        // A played shoot-out counts its goals in the penalty goals alone.
        m->teams[0].teamStats.numPenaltyGoals = c.sf;
        m->teams[1].teamStats.numPenaltyGoals = c.sa;
        m->mGameWentToPenaltyKicks = c.penalties ? 1 : 0;
        // The last argument is the run's status, which must come back unchanged as the exit
        // reason.
        SMatchOutcome o = MatchOutcome(*m, true, 0, 1, 2);
        EXPECT_EQ(o.result, c.result) << c.gf << c.ga << c.sf << c.sa;
        EXPECT_EQ(o.flag, c.penalties ? 1 : 0);
        EXPECT_EQ(o.exitReason, 2);
    }
    // 6 is also the status preset, so a run that never writes its status is logged with this text;
    // 7 has no text of its own.
    EXPECT_STREQ(ExitReasonText(6), "Seems like intentional exit");
    EXPECT_STREQ(ExitReasonText(7), "");
}

} // namespace
