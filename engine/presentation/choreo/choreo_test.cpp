// Choreography sequences, the runner, the listeners, pause and skip requests
// and the replay steps, against a scripted match, a recorded highlight
// buffer and a replay library written by the test.
#include "engine/presentation/choreo/choreo.h"
#include "engine/render/post/postparams.h"

#include <gtest/gtest.h>

#include "engine/render/frame/capture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/hud/overlay/transitions.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/eventpayload.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replayfile_testing.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/presentation/script/scriptfixture_testing.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace Choreo;

struct ScriptedChoreoMatch final : MatchView {
    std::int32_t RestartType() const override { return restartType; }
    std::int32_t FlowState() const override { return flowState; }
    std::int32_t Period() const override { return period; }
    bool InShootout() const override { return shootout; }
    std::int32_t Goals(int side) const override { return goals[side]; }
    std::int32_t MatchMinute() const override { return minute; }
    std::uint32_t MatchFlags() const override { return flags; }
    bool SituationPeriod(std::int32_t* p) const override {
        *p = situationPeriod;
        return hasSituation;
    }
    bool Online() const override { return online; }
    std::int32_t OnlinePeers() const override { return peers; }
    std::int32_t PossessingSide() const override { return possessing; }
    std::int32_t MatchTick() const override { return tick; }
    bool SessionPausesLeft() const override { return sessionPausesLeft; }
    std::int32_t StoppageGoalClass() const override { return goalClass; }
    std::int32_t GoalClass(int) const override { return goalClass; }
    void ReplaySituation(std::int32_t* team, std::int32_t* kind, bool* mirrorOff) const override {
        *team = 0;
        *kind = 2;
        *mirrorOff = true;
    }
    std::uint32_t PlayStoppedTick() const override { return std::uint32_t(tick); }
    bool FillHighlightFacts(std::int32_t, std::int32_t, HighlightFacts* facts) const override {
        facts->kind = highlightKind;
        REPLAY_liveHistory().Write(facts->events);
        return true;
    }
    std::int32_t PeriodKind() const override { return periodKind; }
    std::int32_t PeriodElapsed() const override { return elapsed; }
    std::int32_t PeriodLength() const override { return length; }
    std::int32_t elapsed = 0, length = 0;
    bool ClockRunning() const override { return clockRunning; }
    void AddIndicator(std::int32_t type, std::int32_t ticks) override { indicators.push_back({type, ticks}); }
    bool clockRunning = false;
    std::vector<std::vector<std::int32_t>> indicators;
    std::int32_t PenaltyState() const override { return penaltyState; }
    bool DuelEnded() const override { return duelEnded; }
    bool ShootoutBoardShown() const override { return board; }
    bool TeamForfeited() const override { return forfeited; }
    std::int32_t DefendingKeeperDirection() const override { return keeperDirection; }
    float PenaltySpotZ() const override { return spotZ; }
    void SetPenaltyTaker(bool designated) override { penaltyTaker = designated ? 2 : 1; }
    void SetRestartTakerRole(std::int32_t role) override { takerRole = role; }
    void BallLastInPlay(float* x, float* z) const override {
        *x = lastInPlay[0];
        *z = lastInPlay[1];
    }
    std::int32_t periodKind = 0, penaltyState = 0, keeperDirection = 0, penaltyTaker = 0, takerRole = -1;
    bool duelEnded = false, board = false, forfeited = false;
    float spotZ = 0.0f, lastInPlay[2] = {0.0f, 0.0f};
    std::int32_t restartType = 0, flowState = 0, period = 0, minute = 30, tick = 0, goalClass = 1;
    std::int32_t goals[2] = {0, 0};
    bool shootout = false, hasSituation = false, online = false, sessionPausesLeft = true;
    std::int32_t situationPeriod = 0, peers = 1, possessing = -1, highlightKind = 2;
    std::uint32_t flags = 0;
    void SetHalfRules(std::int32_t rules) override { flowCalls.push_back(100 + rules); }
    void SetPeriod(std::int32_t p) override { flowCalls.push_back(200 + p); }
    std::vector<std::int32_t> flowCalls;
    const Player* RecordedLast() const override { return scorer; }
    const Player* scorer = nullptr;
    bool SubstitutionPending() const override { return substitution; }
    std::int32_t LeavingPlayer(int team) const override { return leaving[team & 1]; }
    bool substitution = false;
    std::int32_t leaving[2] = {-1, -1};
};

struct ScriptedPads final : InputView {
    int ControllerCount() const override { return 2; }
    Controller Get(int i) const override { return pads[i]; }
    bool SecondPlayer() const override { return second; }
    int ActiveController() const override { return active; }
    Controller pads[2];
    bool second = false;
    int active = 0;
};

// The highlight buffer's view of a scripted match: everything moves with
// the tick, so every frame differs.
struct ChoreoHighlightSource final : HighlightSource {
    std::uint32_t tick = 0;
    std::uint32_t Tick() const override { return tick; }
    int OnPitch(int) const override { return 11; }
    bool ActorPosition(int actor, float out[3]) const override {
        out[0] = float(actor) * 10.0f + float(tick) * 0.25f;
        out[1] = 0.0f;
        out[2] = float(tick % 500);
        return true;
    }
    void Ball(float p[3], float q[4]) const override {
        p[0] = float(tick % 300);
        p[1] = 11.0f;
        p[2] = 0.0f;
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
    }
    BasicCamera Camera() const override {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
};

std::vector<std::int32_t> g_trace;
// A fixture language table: each text names its id.
std::string FixtureText(std::int32_t id) { return "text " + std::to_string(id); }
void TraceEvent(std::int32_t id, const void*) { g_trace.push_back(id); }
std::vector<std::int32_t> g_popups;
void ShowPopup(std::int32_t type, std::int32_t) { g_popups.push_back(type); }
std::uint32_t g_choreoLastTick = 0;
std::uint32_t ChoreoLastTick() { return g_choreoLastTick; }

struct TransitionsStandStill final : RenderManager::RMTransitions::Host {
    void SetFadeLevel(float l) override { fade = l; }
    float FadeLevel() const override { return fade; }
    std::uint32_t TimerCount() const override { return 0; }
    std::int32_t TimerRate() const override { return 1000; }
    std::uint32_t ClockMHz() const override { return 2000; }
    float fade = 0.0f;
};

class Choreography : public ::testing::Test {
protected:
    TestSettingsStore settings_;
    void SetUp() override {
        EVENTBUS_clear();
        RenderManager::RMTransitions::SetHost(&transitions);
        Settings& s = Settings::Instance();
        for (const char* key : {"PRACTICE_MODE", "SYNCTEST_SOAK", "CHOREO_SKIP_ALL_SEQUENCES", "PLAYING_SAVED_HIGHLIGHTS",
                                "USERINTERRUPT_SHORTCUTTOINSTANTREPLAY", "SUPER_SOAK", "DEMO_VAR"})
            s.SetInt(key, 0);
        SetMatchView(&match);
        SetInputView(&pads);
        REPLAY_setLastTickSource(&ChoreoLastTick);
        Init();
        for (std::int32_t id : {44, 151, 152, 154, 163, 164, 165, 171, 175, 177, 178, 180, 199})
            EVENTBUS_register(id, kEventPayloadBytes[id], &TraceEvent);
        g_trace.clear();
        g_popups.clear();
        Overlay::SetPopup(&ShowPopup, nullptr);
    }
    void TearDown() override {
        HIGHLIGHTS_destroy();
        SetMatchView(nullptr);
        SetInputView(nullptr);
        Overlay::SetPopup(nullptr, nullptr);
        REPLAY_setLastTickSource(nullptr);
        RenderManager::RMTransitions::Stop();
        RenderManager::RMTransitions::SetHost(nullptr);
        EVENTBUS_clear();
    }
    // An online match of two peers: the local pad of side 1 asks for a pause
    // while side 0 has the ball.
    void RequestPauseOnlineWithoutTheBall() {
        match.online = true;
        match.peers = 2;
        pads.pads[0] = {true, true, 1, true};
        match.possessing = 0;
        Ticks(10);
        EVENTBUS_send(15);
    }
    // Ticks until the head of queue 0 runs step `step`; the tick count.
    int TicksToStep(int step) {
        int n = 0;
        while (n < 1000 && Queue(0).active && Queue(0).stepIndex < step) {
            Ticks(1);
            ++n;
        }
        return n;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++match.tick;
            Tick();
        }
    }
    int Count(std::int32_t id) const {
        int n = 0;
        for (std::int32_t e : g_trace) n += e == id;
        return n;
    }
    // A highlight buffer recording the scripted match from tick 1 to `to`.
    HighlightBuffer* Record(std::uint32_t to) {
        HIGHLIGHTS_create();
        HighlightBuffer* hb = HIGHLIGHTS_buffer();
        hb->SetSource(&source);
        for (source.tick = source.tick + 1; source.tick <= to; ++source.tick) {
            hb->Record();
            hb->EndTick();
        }
        source.tick = to;
        g_choreoLastTick = to;
        return hb;
    }
    void LoadLibrary(const ReplayFileWriter& w) {
        const std::vector<std::uint8_t> b = w.Bytes();
        ASSERT_TRUE(REPLAY_manager().LoadImage(b.data(), b.size()));
    }
    ScriptedChoreoMatch match;
    ScriptedPads pads;
    ChoreoHighlightSource source;
    TransitionsStandStill transitions;
};

TEST_F(Choreography, TheSequenceTableHoldsEverySequence) {
    EXPECT_EQ(Sequence(0).count, 1);
    EXPECT_EQ(Sequence(74).count, 31);
    EXPECT_EQ(Sequence(49).steps[0].skippable, 1);
    EXPECT_EQ(Sequence(49).steps[0].a, 50);
    EXPECT_EQ(Sequence(5).steps[0].b, -1);
    EXPECT_EQ(Sequence(33).steps[0].a, 2);
    EXPECT_EQ(Sequence(33).steps[0].b, 20);
}

TEST_F(Choreography, SequenceZeroIsPushedRunAndPoppedInOneTick) {
    EXPECT_EQ(Push(0), 1);
    EXPECT_TRUE(AnyQueueActive());
    Ticks(1);
    EXPECT_FALSE(AnyQueueActive());
    EXPECT_EQ(Count(44), 1);
}

TEST_F(Choreography, TheSecondSequenceStartsInTheTickTheFirstEnds) {
    Push(55);  // Wait(150)
    Push(65);  // ResumePlay
    Ticks(151);
    EXPECT_EQ(Count(44), 0);
    EXPECT_EQ(HeadSequence(0), 55);
    Ticks(1);  // the wait's 152nd call sees 151 ticks elapsed
    EXPECT_EQ(Count(44), 1);
    EXPECT_FALSE(AnyQueueActive());
}

TEST_F(Choreography, OnlySkippableStepsTakeTheSkip) {
    Push(49);  // Wait*(50), OpenMenu(3)
    Ticks(12);
    EVENTBUS_send(15);
    EXPECT_EQ(Queue(0).skip, 1);
    Ticks(1);
    ASSERT_EQ(Count(177), 1) << "the skipped wait ended and the menu opened";
    EXPECT_NE(HeadSequence(0), 49);

    Init();
    Push(55);  // Wait(150), not skippable
    Ticks(12);
    EVENTBUS_send(15);
    Ticks(1);
    EXPECT_EQ(HeadSequence(0), 55);
    Ticks(150);
    EXPECT_FALSE(AnyQueueActive());
}

void PushResumeAgain(std::int32_t, const void*) { Push(0); }

TEST_F(Choreography, ASequenceThatPushesItselfStopsForTheTick) {
    EVENTBUS_register(44, 0, &PushResumeAgain);
    Push(0);
    Ticks(1);
    EXPECT_TRUE(AnyQueueActive()) << "the tick ended with the sequence still queued";
    EXPECT_EQ(Count(44), 1024);
}

TEST_F(Choreography, TheTenthPushIsRefused) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Push(55), 1);
    EXPECT_EQ(Push(55), 55);
    EXPECT_EQ(Push(3), 3);
    EXPECT_EQ(Queue(0).count, 9);
    EXPECT_EQ(Push(55, 1), 1) << "the other queue has room";
    EXPECT_EQ(Push(75), 75);
    EXPECT_EQ(Push(-1), -1);
}

// A ball rolling along the bar in open play hits it in nearly every tick
// (events 61 and 62); the goal kick that follows must still be set up.
TEST_F(Choreography, ABallRollingAlongTheBarLeavesRoomForTheRestart) {
    match.restartType = 9;
    for (int i = 0; i < 40; ++i) {
        EVENTBUS_send(i % 7 == 3 ? 61 : 62);
        Ticks(1);
    }
    EXPECT_EQ(Queue(0).count, 1) << "one woodwork highlight waits";
    match.restartType = 8;
    EVENTBUS_send(33);  // the goal kick
    for (int i = 0; i < 600 && AnyQueueActive(); ++i) Ticks(1);
    EXPECT_FALSE(AnyQueueActive());
    EXPECT_EQ(Count(44), 1) << "the restart's sequence resumed play";
    // Once the highlight is saved, the next hit waits for its own.
    match.restartType = 9;
    EVENTBUS_send(62);
    EXPECT_EQ(HeadSequence(0), 20);
}

TEST_F(Choreography, DelayedOverlaysWaitAndPracticeModeHidesThem) {
    Overlay::Schedule(7, 100, 3);
    Overlay::Schedule(8, 100, 0);
    EXPECT_EQ(g_popups, std::vector<std::int32_t>{8});
    for (int i = 0; i < 3; ++i) Overlay::Tick();
    EXPECT_EQ(g_popups.size(), 1u);
    Overlay::Tick();
    EXPECT_EQ(g_popups, (std::vector<std::int32_t>{8, 7}));
    EXPECT_EQ(Overlay::PendingCalls(), 0);
    Settings::Instance().SetInt("PRACTICE_MODE", 1);
    Overlay::Schedule(9, 100, 1);
    Overlay::Schedule(9, 100, 0);
    Overlay::Tick();
    Overlay::Tick();
    EXPECT_EQ(g_popups.size(), 2u);
}

TEST_F(Choreography, HighlightImportanceBase) {
    struct Case {
        std::int32_t g, o, importance;
    } const cases[] = {{2, 3, 54}, {1, 0, 80}, {2, 2, 44}, {3, 2, 76}, {0, 3, 20}, {1, 2, 22}};
    for (const Case& c : cases) {
        match.goals[0] = c.g;
        match.goals[1] = c.o;
        EXPECT_EQ(Highlight::Importance(0), c.importance) << c.g << "-" << c.o;
    }
    ReplayEvent woodwork;
    woodwork.kinds = 1u << 2;
    woodwork.weight = REPLAY_kindWeight(2);
    woodwork.tick = 100;
    REPLAY_liveHistory().Add(woodwork);
    g_choreoLastTick = 110;
    match.goals[0] = 1;
    match.goals[1] = 0;
    EXPECT_EQ(Highlight::Importance(0), 90) << "a fresh woodwork event adds 10";
    g_choreoLastTick = 1000;
    EXPECT_EQ(Highlight::Importance(0), 80) << "no longer fresh";
}

TEST_F(Choreography, TwoPauseRequestsWithinTenTicks) {
    pads.pads[0] = {true, true, 0, true};
    Ticks(10);
    EVENTBUS_send(15);
    ASSERT_EQ(Count(177), 1);
    EXPECT_EQ(HeadSequence(0), 67) << "the pause queues its overlays and the reel";
    EVENTBUS_send(178);  // the menu closed at once
    Ticks(5);
    EVENTBUS_send(15);
    EXPECT_EQ(Queue(0).skip, 0) << "5 ticks after the last request: ignored";
    Ticks(10);
    EVENTBUS_send(15);
    EXPECT_EQ(Queue(0).skip, 1) << "a request while a sequence runs skips it";
    EXPECT_EQ(Count(177), 1);
}

TEST_F(Choreography, OnlinePausesNeedTheBall) {
    RequestPauseOnlineWithoutTheBall();
    EXPECT_EQ(Count(177), 0);
    EXPECT_TRUE(Notice().notInPossession);
    EXPECT_EQ(Notice().refusedSide, 1);
    match.possessing = 1;
    for (int i = 0; i < 3; ++i) {
        Ticks(10);
        EVENTBUS_send(15);
        EXPECT_EQ(Count(177), i + 1);
        EVENTBUS_send(178);
        while (AnyQueueActive()) Ticks(1);
    }
    EXPECT_EQ(Pauses().flags[1], 0);
    EXPECT_EQ(Pauses().counters[1], 3);
    Ticks(10);
    EVENTBUS_send(15);
    EXPECT_EQ(Count(177), 3) << "no pauses left";
    EXPECT_TRUE(Notice().noPausesLeft);
}

TEST_F(Choreography, RefusedPausesFillTheOnlineMessageWithTheirTexts) {
    SetLanguageText(&FixtureText);
    RequestPauseOnlineWithoutTheBall();
    Ticks(1);
    EXPECT_TRUE(Message().waiting);
    EXPECT_EQ(Message().line1, "text 436");
    EXPECT_FALSE(Message().secondLine);
    // The side wins the ball: the notice ends and the message stops waiting.
    match.possessing = 1;
    Ticks(1);
    EXPECT_FALSE(Notice().notInPossession);
    EXPECT_FALSE(Message().waiting);
    // A side without pauses: two lines, the second by the session's count.
    for (const bool left : {true, false}) {
        match.sessionPausesLeft = left;
        Pauses().flags[1] = 0;
        Ticks(10);
        EVENTBUS_send(15);
        Ticks(1);
        EXPECT_TRUE(Message().waiting);
        EXPECT_EQ(Message().line1, "text 1370");
        EXPECT_EQ(Message().line2, left ? "text 5000002" : "text 5000003");
        EXPECT_TRUE(Message().secondLine);
        Ticks(180);  // the notice ends 180 ticks after the refusal
        EXPECT_FALSE(Notice().noPausesLeft);
        EXPECT_FALSE(Message().waiting);
    }
    SetLanguageText(nullptr);
}

TEST_F(Choreography, SkipAllSequencesSkipsAsSoonAsQueueZeroRuns) {
    Settings::Instance().SetInt("CHOREO_SKIP_ALL_SEQUENCES", 1);
    Push(50);  // Wait*(250), OpenMenu(0)
    Ticks(11);
    Ticks(1);
    EXPECT_EQ(Count(177), 1);
    Settings::Instance().SetInt("CHOREO_SKIP_ALL_SEQUENCES", 0);
}

TEST_F(Choreography, LevelScoreAtTheEndOfPeriodOne) {
    match.period = 1;
    EVENTBUS_send(4);
    EXPECT_EQ(HeadSequence(0), 62);
    Pop(0);
    match.hasSituation = true;
    EVENTBUS_send(4);
    EXPECT_EQ(HeadSequence(0), 61);
}

// A period's kick-off in a normal match opens with sequence 46, unless a
// user's pause request waits for the pause update.
TEST_F(Choreography, APendingPauseRequestHoldsBackTheKickOffSequence) {
    const std::uint8_t kickOff[8] = {};
    EVENTBUS_send(24, kickOff, sizeof kickOff);
    EXPECT_EQ(HeadSequence(0), 46);
    Pop(0);
    for (const int user : {0, 1}) {
        Pauses().Reset();
        RequestUserPause(user);
        EVENTBUS_send(24, kickOff, sizeof kickOff);
        EXPECT_EQ(HeadSequence(0), -1) << user;
    }
}

TEST_F(Choreography, RestartEventsPickTheirSequences) {
    EVENTBUS_send(5);
    EXPECT_EQ(HeadSequence(0), 0);
    Pop(0);
    match.restartType = 5;
    EVENTBUS_send(7);
    EXPECT_EQ(HeadSequence(0), 2);
    Pop(0);
    EVENTBUS_send(7);
    EXPECT_EQ(HeadSequence(0), 3);
}

// Events 182 and 183 hold the presentation and pause the highlight movie's
// frame capture, and let it run again; a new match starts unpaused.
TEST_F(Choreography, TheHoldEventsPauseAndResumeTheMovieCapture) {
    EXPECT_FALSE(SGR_captureSuspended());
    EVENTBUS_send(182);
    EXPECT_TRUE(State().presentationHold);
    EXPECT_TRUE(SGR_captureSuspended());
    EVENTBUS_send(183);
    EXPECT_FALSE(State().presentationHold);
    EXPECT_FALSE(SGR_captureSuspended());
    EVENTBUS_send(182);
    Init();
    EXPECT_FALSE(SGR_captureSuspended());
}

// Event 207 names the player the taker chooser confirmed: a new one in
// restart types 2 to 7 brings the fade that hands him the restart.
TEST_F(Choreography, AConfirmedTakerBringsTheFadeOnlyWhenHeChanges) {
    int players[2] = {};
    const void* first = &players[0];
    const void* second = &players[1];
    for (const std::int32_t type : {1, 8}) {
        match.restartType = type;
        EVENTBUS_send(207, &first, sizeof first);
        EXPECT_EQ(HeadSequence(0), -1) << type;
    }
    for (const std::int32_t type : {2, 7}) {
        match.restartType = type;
        EVENTBUS_send(207, type == 2 ? &first : &second, sizeof first);
        EXPECT_EQ(HeadSequence(0), 34) << type;
        Pop(0);
    }
    EVENTBUS_send(207, &second, sizeof second);
    EXPECT_EQ(HeadSequence(0), -1) << "the same player again";
}

TEST_F(Choreography, TheIntensityFileIsReadByColumn) {
    std::string text;
    for (int i = 0; i < 63; ++i) text += char('0' + i % 5), text += i % 7 == 6 ? "\n" : " ";
    EXPECT_TRUE(LoadIntensity(text.data(), text.size()));
    EXPECT_EQ(Crowd::IntensityAt(0, 0), 0);
    EXPECT_EQ(Crowd::IntensityAt(6, 0), 1);  // digit 6
    EXPECT_EQ(Crowd::IntensityAt(0, 1), 2);  // digit 7
    match.minute = 100;                       // row 6
    match.goals[0] = 9;                       // +4 at most
    EXPECT_EQ(Crowd::Intensity(0), float((6 + 7 * 8) % 5));
    EXPECT_FALSE(LoadIntensity("12345", 5));
    EXPECT_EQ(Crowd::IntensityAt(6, 0), 0) << "a short file leaves the crowd calm";
    EXPECT_FALSE(LoadIntensity(nullptr, 0));
}

// A folder of its own, current while it lives, with the sample engine
// folder's config (its path table) and the file layer started on it.
struct SampleConfigFolder {
    std::filesystem::path sample = std::filesystem::path(OB2_TEST_SOURCE_DIR) / "data/sample/engine/data2";
    std::filesystem::path root, previous = std::filesystem::current_path();
    explicit SampleConfigFolder(const char* name)
        : root(std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::create_directories(root / "data2");
        fs::copy_file(sample / "config.xml", root / "data2/config.xml", fs::copy_options::overwrite_existing);
        fs::current_path(root);
        FILESYS_init(0, 0, 0);
        GWLAB::Config::Initialize(GWLAB::Config::Instance());
    }
    ~SampleConfigFolder() {
        GWLAB::Config::Instance().Clear();
        FILESYS_shutdown();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
};

// The match's start reads the table from the file the path table names: the
// sample engine folder's config and intensity file, and no file at all.
TEST_F(Choreography, TheMatchStartReadsTheSampleIntensityFile) {
    namespace fs = std::filesystem;
    SampleConfigFolder folder("ob2_intensity_");
    const fs::path& sample = folder.sample;
    const fs::path& root = folder.root;
    fs::copy_file(sample / "intensity.dat", root / "data2/intensity.dat", fs::copy_options::overwrite_existing);
    // What the file says, read here digit by digit, column by column.
    std::ifstream in(sample / "intensity.dat");
    std::uint8_t expected[7][9] = {};
    int n = 0;
    for (char c; in.get(c) && n < 63;)
        if (c >= '0' && c <= '9') expected[n % 7][n / 7] = std::uint8_t(c - '0'), ++n;
    ASSERT_EQ(n, 63);
    Init();
    int lively = 0;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 9; ++column) {
            EXPECT_EQ(Crowd::IntensityAt(row, column), expected[row][column]) << row << "," << column;
            lively += expected[row][column] != 0;
        }
    EXPECT_GT(lively, 0);
    fs::remove(root / "data2/intensity.dat");
    Init();
    EXPECT_EQ(Crowd::IntensityAt(6, 4), 0) << "no file leaves the crowd calm";
}

// ---- replays -----------------------------------------------------------------

ReplayFileWriter GoalLibrary(int kind);

// The match's start reads the replay library from the file the path table
// names ("replays.bin", data2/replays.bin in the sample config); without the
// file the library is empty. (It was read from a settings key no config
// sets, so a match never had a library.)
TEST_F(Choreography, TheMatchStartReadsTheReplayLibraryThePathTableNames) {
    SampleConfigFolder folder("ob2_replays_");
    const std::vector<std::uint8_t> image = GoalLibrary(2).Bytes();
    std::ofstream(folder.root / "data2/replays.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    Init();
    EXPECT_EQ(REPLAY_manager().SequenceCount(), 1);
    std::filesystem::remove(folder.root / "data2/replays.bin");
    Init();
    EXPECT_EQ(REPLAY_manager().SequenceCount(), 0) << "no file, no library";
}

ReplayFileWriter GoalLibrary(int kind) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.kind = std::int8_t(kind);
    r.patterns = {{1u << 0, ~0u}};
    r.commands = {{8, 65536, 0}, {1, 1, 60}, {3, 0, 40}};  // from 60 ticks before the goal, 40 ticks
    w.records.push_back(r);
    return w;
}

void AddGoalEvent(std::uint32_t tick) {
    ReplayEvent goal;
    goal.kinds = 1u << 0;
    goal.weight = REPLAY_kindWeight(0);
    goal.zones = ~0u;
    goal.tick = tick;
    REPLAY_liveHistory().Add(goal);
}

TEST_F(Choreography, GoalReplayRestartTraceIsTheSameFromTheSameSeed) {
    std::vector<std::int32_t> traces[2];
    for (int run = 0; run < 2; ++run) {
        Init();
        source.tick = 0;
        match.tick = 300;
        LoadLibrary(GoalLibrary(2));
        SSRand::Seed(77);
        Record(300);
        AddGoalEvent(280);
        g_trace.clear();
        EVENTBUS_send(27);  // the goal's stoppage: save, then the instant replay
        ASSERT_EQ(HeadSequence(0), 53);
        for (int i = 0; i < 400 && AnyQueueActive(); ++i) Ticks(1);
        EXPECT_FALSE(AnyQueueActive());
        traces[run] = g_trace;
        HIGHLIGHTS_destroy();
    }
    const std::vector<std::int32_t> expected = {151, 164, 152, 44};
    EXPECT_EQ(traces[0], expected);
    EXPECT_EQ(traces[1], traces[0]);
}

TEST_F(Choreography, AShortcutSettingEndsTheInstantReplayAtOnce) {
    LoadLibrary(GoalLibrary(2));
    Record(300);
    AddGoalEvent(280);
    Settings::Instance().SetInt("USERINTERRUPT_SHORTCUTTOINSTANTREPLAY", 1);
    StepState st;
    EXPECT_EQ(StepInstantReplay(st, 0, 0, 0), 1);
    EXPECT_EQ(Count(151), 0);
}

// The instant replay stops a cut-scene that is still loading or playing
// before it looks at the highlight buffer, as it does with no frames.
// The added-time indicator near a period's end: past 44/45 of the period
// with match flag bit 1, past its whole length without; once in the first
// period, up to twice in all by the end of the second.
TEST_F(Choreography, TheEndOfPeriodIndicatorShowsOnceAPeriod) {
    match.clockRunning = true;
    match.length = 4500;
    match.flags = 0x2;
    match.elapsed = 4400;  // 4400 x 45 = 198000, not above 4500 x 44
    Ticks(1);
    EXPECT_TRUE(match.indicators.empty());
    match.elapsed = 4401;
    Ticks(3);
    ASSERT_EQ(match.indicators.size(), 1u) << "once in the first period";
    EXPECT_EQ(match.indicators[0], (std::vector<std::int32_t>{10, 400}));
    match.period = 1;
    match.flags = 0;
    match.elapsed = 4500;
    Ticks(1);
    EXPECT_EQ(match.indicators.size(), 1u) << "without the flag: only past the whole length";
    match.elapsed = 4501;
    Ticks(3);
    EXPECT_EQ(match.indicators.size(), 2u) << "the second period's, the second in all";
    match.clockRunning = false;
    match.period = 0;
}

// A lopsided match empties the stands: from the second period on, with a
// goal difference d above 1, every tick past (100 - 5 d) % of the period
// takes the attendance down by the factor 0.999945.
TEST_F(Choreography, TheCrowdLeavesALopsidedMatch) {
    struct Case {
        const char* name;
        std::int32_t period, home, away, elapsed;
        bool drains;
    } const cases[] = {
        {"two up, past 90 %", 1, 2, 0, 2701, true},
        {"two up, at 90 %", 1, 2, 0, 2700, false},
        {"two down counts too", 1, 0, 2, 2701, true},
        {"one up", 1, 1, 0, 2999, false},
        {"first period", 0, 4, 0, 2999, false},
        {"four up, past 80 %", 2, 5, 1, 2401, true},
        {"four up, at 80 %", 2, 5, 1, 2400, false},
    };
    for (const Case& c : cases) {
        Settings::Instance().SetFloat("CROWD_ATTENDANCE_PERCENT", 100.0f);
        match.period = c.period;
        match.goals[0] = c.home;
        match.goals[1] = c.away;
        match.elapsed = c.elapsed;
        match.length = 3000;
        Ticks(1);
        EXPECT_FLOAT_EQ(Settings::Instance().GetFloatOr("CROWD_ATTENDANCE_PERCENT", 0.0f),
                        c.drains ? 100.0f * 0.999945f : 100.0f)
            << c.name;
    }
}

TEST_F(Choreography, TheInstantReplayStopsABusyCutScene) {
    ScriptEngine::Create();
    ScriptDescriptor script;
    ASSERT_TRUE(ScriptEngine::Get()->LoadScript(&script));
    ASSERT_EQ(ScriptEngine::Get()->GetState(), 1);
    StepState st;
    EXPECT_EQ(StepInstantReplay(st, 0, 0, 0), 1) << "no highlight buffer: finished";
    EXPECT_EQ(ScriptEngine::Get()->GetState(), 5) << "stopping";
    ScriptEngine::Destroy();
}

TEST_F(Choreography, TheNewestHighlightIsReplayedOnlyWithin900Ticks) {
    LoadLibrary(GoalLibrary(9));  // the reel kind of a highlight of kind 2
    for (std::uint32_t age : {901u, 900u, 899u}) {
        HIGHLIGHTS_destroy();
        source.tick = 0;
        REPLAY_liveHistory().Clear();
        HighlightBuffer* hb = Record(400);
        AddGoalEvent(390);
        HighlightFacts facts;
        facts.kind = 2;
        REPLAY_liveHistory().Write(facts.events);
        ASSERT_TRUE(hb->SaveHighlight(100, 10, facts));
        // Recording goes on to `age` ticks after the highlight's end.
        for (std::uint32_t t = 401; t <= 400 + age; ++t) {
            source.tick = t;
            hb->Record();
            hb->EndTick();
        }
        g_trace.clear();
        StepState st;
        const std::int32_t r = StepReplayNewestHighlight(st, 0, 0, 0);
        if (age >= 900) {
            EXPECT_EQ(r, 1) << age;
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(StepReplayNewestHighlight(st, 0, 0, 0), 0);
            EXPECT_EQ(Count(151), 1) << "the view started";
            EXPECT_EQ(GWLAB::SGR_dof().strength, 1.0f) << "the replay's depth-of-field look";
            int n = 0;
            while (StepReplayNewestHighlight(st, 0, 0, 0) == 0 && n < 500) ++n;
            EXPECT_EQ(Count(152), 1);
            EXPECT_EQ(GWLAB::SGR_dof().strength, 0.0f) << "the normal look again";
        }
    }
}

TEST_F(Choreography, TheReelSkipsAHighlightWithoutASequence) {
    ReplayFileWriter w;
    ReplayFileWriter::Record r;
    r.kind = 9;  // highlights of kind 2
    r.patterns = {{1u << 0, ~0u}};
    r.commands = {{8, 65536, 0}, {1, 1, 20}, {3, 0, 10}};
    w.records.push_back(r);
    LoadLibrary(w);
    HighlightBuffer* hb = Record(200);
    const int kinds[3] = {2, 5, 2};  // the second's reel kind 7 has no sequence
    for (int i = 0; i < 3; ++i) {
        REPLAY_liveHistory().Clear();
        AddGoalEvent(source.tick - 10);
        HighlightFacts facts;
        facts.kind = kinds[i];
        REPLAY_liveHistory().Write(facts.events);
        ASSERT_TRUE(hb->SaveHighlight(60, 10 + i, facts));
        const std::uint32_t end = source.tick + 200;
        for (std::uint32_t t = source.tick + 1; t <= end; ++t) {
            source.tick = t;
            hb->Record();
            hb->EndTick();
        }
    }
    ASSERT_EQ(hb->Count(), 3);
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
    static int mouseTakes;
    static std::vector<std::string> movies;
    mouseTakes = 0;
    movies.clear();
    ReelFrontEndHooks().takeMouse = [] { ++mouseTakes; };
    ReelFrontEndHooks().loadMovie = [](const char* name, const char* level) {
        movies.push_back(std::string(name) + "@" + level);
    };
    StepState st;
    std::vector<int> viewedSlots;
    int n = 0;
    while (StepHighlightReel(st, 0, 0, 0) == 0 && n < 1000) {
        if (st.subState == 2 && (viewedSlots.empty() || viewedSlots.back() != hb->CurrentIndex()))
            viewedSlots.push_back(hb->CurrentIndex());
        ++n;
    }
    EXPECT_EQ(viewedSlots, (std::vector<int>{0, 2}));
    ASSERT_GE(g_trace.size(), 2u);
    EXPECT_EQ(g_trace[g_trace.size() - 2], 175);
    EXPECT_EQ(g_trace.back(), 180);
    EXPECT_EQ(Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE"), 0);
    EXPECT_FALSE(Replays().reelRunning);
    EXPECT_EQ(mouseTakes, 1) << "once, as the reel starts";
    EXPECT_EQ(movies, (std::vector<std::string>{"gui_new/popups/saving@_level0"})) << "recorded as a movie";
    ReelFrontEndHooks() = ReelFrontEnd();
}

}  // namespace

TEST_F(Choreography, RestartEventsSetUpTheTakerByTheBallsLastPoint) {
    struct Case {
        std::int32_t event;
        float x, z;
        std::int32_t role;
    } const cases[] = {{29, 100, 200, 0}, {29, -100, 200, 1}, {30, 100, -200, 1}, {30, -100, -200, 0}};
    for (const Case& c : cases) {
        match.takerRole = -1;
        match.lastInPlay[0] = c.x, match.lastInPlay[1] = c.z;
        EVENTBUS_send(c.event);
        EXPECT_EQ(match.takerRole, c.role) << c.event << " " << c.x << " " << c.z;
        while (HeadSequence(0) >= 0) Pop(0);
    }
}

TEST_F(Choreography, APenaltyFromTheDefendingThirdGoesToTheDesignatedTaker) {
    // The pitch's z half-extent is 2520: its thirds meet at -840 and 840.
    struct Case {
        std::int32_t direction;
        float z;
        bool forfeited, board;
        std::int32_t taker;  // 0: none set, 1: the nearest, 2: the designated
        std::int32_t sequences;
    } const cases[] = {{0, -841, false, false, 2, 3}, {0, -840, false, false, 1, 5}, {1, 840, false, false, 2, 3},
                       {1, 839, false, false, 1, 5},  {0, -2000, true, false, 1, 5}, {0, -2000, false, true, 0, 5}};
    match.penaltyState = 1;
    for (const Case& c : cases) {
        match.penaltyTaker = 0;
        match.keeperDirection = c.direction;
        match.spotZ = c.z;
        match.forfeited = c.forfeited;
        match.board = c.board;
        EVENTBUS_send(160);
        EXPECT_EQ(match.penaltyTaker, c.taker) << c.direction << " " << c.z;
        int n = 0;
        while (HeadSequence(0) >= 0) {
            Pop(0);
            ++n;
        }
        EXPECT_EQ(n, c.sequences) << c.direction << " " << c.z;
    }
    // Once the duel has ended the designated taker's penalty is followed on.
    match.duelEnded = true;
    match.keeperDirection = 0;
    match.spotZ = -2000;
    match.forfeited = match.board = false;
    EVENTBUS_send(160);
    int n = 0;
    while (HeadSequence(0) >= 0) {
        Pop(0);
        ++n;
    }
    EXPECT_EQ(n, 5);
}

TEST_F(Choreography, EveryMatchPeriodEndResumesTheMatchFlow) {
    // The end of a period the match's rules end it with (the golden goal's),
    // of a level half and of a decided second half: each answers the match
    // flow once, so the match goes on or ends.
    struct Case {
        std::int32_t periodKind, period, sequence;
    } const cases[] = {{3, 3, 38}, {0, 1, 62}, {0, 2, 62}};
    for (const Case& c : cases) {
        match.flags = 0x10;
        match.periodKind = c.periodKind;
        match.period = c.period;
        g_trace.clear();
        EVENTBUS_send(4);
        ASSERT_EQ(HeadSequence(0), c.sequence);
        for (int i = 0; i < 2000 && AnyQueueActive(); ++i) Ticks(1);
        EXPECT_FALSE(AnyQueueActive()) << c.sequence;
        EXPECT_EQ(Count(44), 1) << c.sequence;
    }
}

namespace {
// A scripts file of one script of a situation (the key -1 the sequences'
// script steps choose by), one transition long.
void OneScript(std::int16_t situation) {
    using namespace scriptfixture;
    const archivewriter::Bytes packed = Packed({Record{0, 0, situation, -1, {Transition(1, 10)}}}, {"A"});
    ScriptTable::Destroy();
    ScriptTable::Create(packed.data(), packed.size());
}

}  // namespace

TEST_F(Choreography, TheCrowdIsCalmWhileACutScenePlays) {
    // An all-zero table: the mean is below the band, so the chant state is 1
    // until a cut-scene plays (a stopping script still plays its end).
    Ticks(1);
    ASSERT_EQ(State().crowdChant, 1);
    ScriptEngine::Create();
    ScriptDescriptor script;
    ASSERT_TRUE(ScriptEngine::Get()->LoadScript(&script));
    Crowd::UpdateChant();
    EXPECT_EQ(State().crowdChant, 1) << "a script being prepared does not play yet";
    ScriptEngine::Get()->Stop();
    ASSERT_TRUE(ScriptEngine::Get()->IsPlaying());
    Crowd::UpdateChant();
    EXPECT_EQ(State().crowdChant, 0);
    ScriptEngine::Destroy();
    Crowd::UpdateChant();
    EXPECT_EQ(State().crowdChant, 1);
}

TEST_F(Choreography, IndicatorsShowWhileTheScriptEngineIsBusy) {
    State().whistleMark = true;
    EXPECT_TRUE(HideIndicators());
    ScriptEngine::Create();
    EXPECT_TRUE(HideIndicators()) << "an idle engine";
    ScriptDescriptor script;
    ASSERT_TRUE(ScriptEngine::Get()->LoadScript(&script));
    EXPECT_FALSE(HideIndicators());
    ScriptEngine::Destroy();
}

TEST_F(Choreography, ASoakRunSkipsACutSceneAfter120Ticks) {
    // Sequence 5: the script is loaded, waited for (150), then played; the
    // engine is left preparing (nothing steps it here), so the play step
    // would wait for ever.
    OneScript(10);
    ScriptEngine::Create();
    Settings::Instance().SetInt("SUPER_SOAK", 1);
    Push(5);
    TicksToStep(3);
    ASSERT_EQ(Queue(0).stepIndex, 3);
    ASSERT_EQ(ScriptEngine::Get()->GetState(), 1);
    const int before = Count(154);
    int ticks = 0;
    while (Count(154) == before && ticks < 500) {
        Ticks(1);
        ++ticks;
    }
    // The play step ran first in the tick the wait ended (elapsed 0); it
    // counts as skipped once elapsed is above 120.
    EXPECT_EQ(ticks, 121);
    EXPECT_EQ(ScriptEngine::Get()->GetState(), 5) << "the script is stopped";
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
}

TEST_F(Choreography, ALaggyLoadWaitsARandomSixtyToOneHundredNineteenTicks) {
    OneScript(10);
    ScriptEngine::Create();
    // Without the setting the loaded script ends the step at once.
    Push(5);
    Ticks(1);
    EXPECT_EQ(Queue(0).stepIndex, 1);
    Queue(0) = ChoreoQueue{};
    ScriptEngine::Get()->Stop();
    ScriptEngine::Destroy();
    ScriptEngine::Create();
    Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 1);
    // The delay is the setting's own generator's next value mod 60, plus
    // 60.
    AddCarryRandom next = LaggyLoadRandom();
    const std::int32_t drawn = std::int32_t(next.Next() % 60u) + 60;
    Push(5);
    Ticks(1);
    const std::int32_t delay = State().scriptDelay;
    ASSERT_EQ(delay, drawn - 1) << "counted down once in the load's first tick";
    const int more = TicksToStep(1);
    EXPECT_EQ(more, delay - 1 + 1) << "the step ends in the tick the delay drops below 1";
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
    Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 0);
}

TEST_F(Choreography, TheSubstitutionSceneCastsTheLeavingPlayersAndResumesPlay) {
    EVENTBUS_register(7, kEventPayloadBytes[7], &TraceEvent);
    ScriptEngine::Create();
    match.substitution = true;
    match.leaving[0] = 4;
    match.leaving[1] = 11 + 9;
    Push(4);
    int ticks = 0;
    while (Count(7) == 0 && ticks < 500) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_EQ(ScriptEngine::Get()->GetFeaturedPlayer(), 4);
    // Two ticks of fade and cast, the load, the wait to tick 76, the play,
    // the fades back and the end: event 7 in the step's 82nd tick. Play
    // resumes in the same tick, twice: the sequence's own step and the
    // sequence event 7 queues behind it.
    EXPECT_EQ(ticks, 82);
    EXPECT_EQ(Count(44), 2);
    ScriptEngine::Destroy();
    // Nothing pending: the scene finishes at once.
    match.substitution = false;
    g_trace.clear();
    Push(4);
    Ticks(1);
    EXPECT_EQ(Count(7), 0);
    EXPECT_EQ(Count(44), 1);
}

namespace {
std::vector<std::vector<std::int32_t>> g_menus;
void TraceMenu(std::int32_t id, const void* payload) {
    std::vector<std::int32_t> w{id};
    for (int i = 0; i < 5; ++i) w.push_back(Presentation::PayloadInt(payload, i));
    g_menus.push_back(w);
}
}  // namespace

TEST_F(Choreography, ThePeriodEndMenuOpensForEachSideWithAController) {
    EVENTBUS_register(177, kEventPayloadBytes[177], &TraceMenu);
    EVENTBUS_register(178, kEventPayloadBytes[178], &TraceMenu);
    const auto run = [this](int sideOfSecondPad) {
        g_menus.clear();
        pads.pads[0] = {false, true, 0, true};
        pads.pads[1] = {false, true, sideOfSecondPad, true};
        Pauses().counters[1] = 1;
        Pauses().flags[1] = 2;
        Push(63);  // Wait(150), Transition(4, 45), OpenMenu(5)
        TicksToStep(2);
        Ticks(1);
        ASSERT_EQ(g_menus.size(), 1u);
        EXPECT_EQ(g_menus[0], (std::vector<std::int32_t>{177, 5, 0, 3, 0, 0})) << "side A's pauses: none used, 3 left";
        EXPECT_EQ(State().pausingController, 0);
        Ticks(3);
        EXPECT_EQ(g_menus.size(), 1u) << "side B waits for side A's screen to close";
        SendEventWords(178, {5, 0, 0, 0, 0});
        Ticks(1);
    };
    run(1);
    ASSERT_EQ(g_menus.size(), 3u);
    EXPECT_EQ(g_menus[2], (std::vector<std::int32_t>{177, 5, 1, 3, 1, 0}));
    EXPECT_EQ(State().pausingController, 1);
    EXPECT_EQ(EndScreens().controllers[1], 1);
    for (int i = 0; i < 300 && AnyQueueActive(); ++i) Ticks(1);
    Queue(0) = ChoreoQueue{};
    SendEventWords(178, {5, 0, 0, 0, 0});
    // Nobody on side 1: side A's screen only.
    run(2);
    EXPECT_EQ(g_menus.size(), 2u);
    EXPECT_FALSE(Queue(0).active && HeadSequence(0) == 63);
}

TEST_F(Choreography, WithOneEndScreenForTwoPlayersThePeriodEndGoesOnByItself) {
    EVENTBUS_register(177, kEventPayloadBytes[177], &TraceMenu);
    EVENTBUS_register(178, kEventPayloadBytes[178], &TraceMenu);
    EndScreens().twoPlayer = true;
    struct Case {
        std::int32_t period, restartType, flowState, tournament;
        std::vector<std::int32_t> first;
        std::vector<std::int32_t> flow;
    } const cases[] = {
        {2, 0, 0, 0, {178, 4, 0, 0, 0, -1}, {}},           // the match goes on: the pause ends
        {2, 18, 0, 0, {177, 5, 0, 0, 0, 0}, {}},           // a stop state: the menu
        {3, 0, 0, 1, {178, 4, 0, 0, 0, -1}, {103, 204, 102}},  // a level tournament match: extra time ends
        {1, 0, 29, 0, {177, 0, 0, 0, 0, 0}, {}},           // flow state 29: screen 0
        {1, 0, 0, 0, {177, 5, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        Queue(0) = ChoreoQueue{};
        State().paused = false;
        State().pausingController = -1;
        State().pauseScreenType = 0;
        match.period = c.period;
        match.restartType = c.restartType;
        match.flowState = c.flowState;
        match.flowCalls.clear();
        Settings::Instance().SetInt("IS_TOURNAMENT", c.tournament);
        g_menus.clear();
        Push(71);  // OpenMenu(4): the pause screen type the pause end names
        Ticks(1);
        g_menus.clear();
        State().paused = false;
        Queue(0) = ChoreoQueue{};
        Push(63);
        TicksToStep(2);
        Ticks(1);
        ASSERT_FALSE(g_menus.empty()) << c.period << " " << c.restartType;
        EXPECT_EQ(g_menus[0], c.first) << c.period << " " << c.restartType << " " << c.flowState;
        EXPECT_EQ(match.flowCalls, c.flow) << c.period;
    }
    EndScreens().twoPlayer = false;
    Settings::Instance().SetInt("IS_TOURNAMENT", 0);
}

TEST_F(Choreography, ThePauseStateFollowsTheActiveController) {
    EVENTBUS_register(178, kEventPayloadBytes[178], &TraceMenu);
    pads.pads[0] = {false, true, 0, true};
    pads.pads[1] = {false, true, 1, true};
    pads.active = 1;
    pads.second = true;
    Pauses().Reset();
    EXPECT_EQ(Pauses().activeController, 1);
    EXPECT_TRUE(Pauses().secondActive);
    Pauses().flags[0] = 2;
    Pauses().flags[1] = 1;
    EXPECT_EQ(Pauses().SideFlag(), 1);
    pads.pads[1].side = 2;
    EXPECT_EQ(Pauses().SideFlag(), 1) << "a controller of no side counts as side 1";
    pads.pads[1].side = 0;
    EXPECT_EQ(Pauses().SideFlag(), 2);
    // The release names the user who paused; the active controller pauses
    // from then on.
    g_menus.clear();
    State().pausingController = 0;
    State().pauseScreenType = 6;
    Pauses().Release();
    ASSERT_EQ(g_menus.size(), 1u);
    EXPECT_EQ(g_menus[0], (std::vector<std::int32_t>{178, 6, 0, 0, 0, 0}));
    EXPECT_EQ(State().pausingController, 1);
}

namespace {
std::vector<EventNotice> g_notices;
void TraceNotice(std::int32_t, const void* payload) { g_notices.push_back(*static_cast<const EventNotice*>(payload)); }
}  // namespace

TEST_F(Choreography, AGoalCueNamesTheScorer) {
    EVENTBUS_register(171, kEventPayloadBytes[171], &TraceNotice);
    alignas(8) static const unsigned char someone[64] = {};
    match.scorer = reinterpret_cast<const Player*>(someone);
    match.period = 1;
    struct Case {
        std::int32_t goalClass, cue;
    } const cases[] = {{2, 25}, {3, 23}, {1, 24}};
    for (const Case& c : cases) {
        match.goalClass = c.goalClass;
        g_notices.clear();
        // As the rules send it: the keeper, the scorer, then the team flags.
        struct {
            const Player* keeper;
            const Player* scorer;
            std::uint8_t scorerTeamIsZero, ownGoal, hasControllers;
            std::int32_t scorerKey, keeperTeam;
        } goal{nullptr, match.scorer, 1, 0, 0, 0, 1};  // conceded by side 1
        EVENTBUS_send(35, &goal, sizeof goal);
        // No own goal: the goal's sequence with its cue.
        EXPECT_EQ(HeadSequence(0), 36);
        ASSERT_EQ(g_notices.size(), 1u);
        EXPECT_EQ(g_notices[0].code, c.cue);
        EXPECT_EQ(g_notices[0].player, match.scorer);
        EXPECT_EQ(g_notices[0].otherPlayer, nullptr);
        Queue(0) = ChoreoQueue{};
    }
}

// A save in open play, as the keeper's report sends it (the keeper, then
// plain words): its type (word 3) and its flags (word 5) set the saved
// highlight's importance.
TEST_F(Choreography, ASaveInOpenPlayIsSavedByItsTypeAndFlags) {
    match.restartType = 9;
    struct {
        const void* keeper;
        std::int32_t difficulty, matchFlags, type, category, flags;
        float speed;
    } save{&match, 0, 0, 3, 0, 0, 20.0f};
    struct Case {
        std::int32_t type, flags;
        int importance;
        bool queued;
    } const cases[] = {{3, 0, 18, true}, {4, 0, 20, true}, {1, 0x2000, 30, true}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        Queue(0) = ChoreoQueue{};
        State().pendingImportance = 0;
        save.type = c.type;
        save.flags = c.flags;
        EVENTBUS_send(85, &save, sizeof save);
        EXPECT_EQ(HeadSequence(0), c.queued ? 21 : -1) << c.type;
        EXPECT_EQ(State().pendingImportance, c.importance) << c.type;
    }
    Queue(0) = ChoreoQueue{};
}
