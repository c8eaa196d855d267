// The choreography's match life: initialisation, the listeners that answer
// match and presentation events with sequences, the per-tick runner with
// its end-of-period indicator, crowd drain and pause handling, and the skip
// and pause requests with the online pause rules.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/render/frame/capture.h"
#include "engine/presentation/replay/eventpayload.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replayintake.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/util/rand.h"

namespace Choreo {

namespace {

// Payload words that are players (a pointer's room each): word 0 of a save
// and of a skill move; words 0 and 1 of a goal.
constexpr std::uint32_t kKeeperFirst = 0x1;
// Bit n of such a mask marks payload word n as pointer-sized, so 0x3 covers words 0 and 1. The
// payload readers need the right mask to find the words that follow the players.
constexpr std::uint32_t kGoalPlayers = 0x3;

// The timing telemetry's phase markers of the pause menu and the replays.
constexpr std::int32_t kTelemetryMenuStarts = 15, kTelemetryMenuEnds = 16, kTelemetryReplayStarts = 17,
                       kTelemetryReplayEnds = 18;

// Raised by event 5 and consumed by event 7, which then queues sequence 1 or 2 rather than 3.
// ResetMatchState lowers it so that a leftover does not steer the next match's first event 7.
bool g_sawEvent5 = false;
// Counts the end-of-period indicators added so far. After period 0 adds one the count is 1, which
// blocks another in that period yet still lets period 1 add its own.
std::int32_t g_indicatorShown = 0;
bool g_ticked = false;
// Init has run: the presentation state machine exists.
bool g_machine = false;
// Null until Tick manages to bind the setting, then it points at g_skipAllValue. While it is null,
// Tick tries the binding again and reads the setting by key instead.
std::int32_t* g_skipAll = nullptr;
std::int32_t g_skipAllValue = 0;
// Countdown that ends a pause by itself. Event 177 starts it for some screens, UpdatePause runs it
// down and releases the pause, and event 178 clears it.
struct PauseMenuTimer {
    bool active = false;
    std::int32_t ticks = 0;
} g_pauseMenu;
// Read from the settings once in Init, so a change made during a match has no effect before the
// next Init. Event 177 multiplies it by 50 to get ticks.
std::int32_t g_pauseMenuTime = 0;

// The pointer is dereferenced unchecked: a current match view must exist before any code here asks
// for it.
MatchView& M() { return *CurrentMatchView(); }
Flags& F() { return State(); }

// A missing key reads as 0. Callers that must tell a missing key from a stored 0 ask Exists first.
std::int32_t SettingInt(const char* key) { return Settings::Instance().GetIntOr(key, 0); }

void FreezeRecording() {
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) hb->SetFrozen(true);
}

// Saves at once, unlike the listeners that leave a length and importance in the flags and queue a
// sequence. Without a buffer, or when the match view cannot fill in the facts, nothing is saved
// and the caller is not told.
void SaveHighlightNow(std::int32_t frames, std::int32_t importance, std::int32_t subject, std::int32_t source) {
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    HighlightFacts facts;
    if (hb && M().FillHighlightFacts(subject, source, &facts)) hb->SaveHighlight(frames, unsigned(importance), facts);
}

bool InModes(std::int32_t m, std::int32_t lo, std::int32_t hi) { return m >= lo && m <= hi; }

bool ScoreLevel() { return M().Goals(0) == M().Goals(1); }

// Marks just the active queues, so an idle one does not carry a stale skip into its next sequence.
// Zeroing requestTicks also starts the spacing anew: event 15 is ignored until Tick has counted
// back up to 10.
void SetSkipFlags() {
    for (int q = 0; q < 2; ++q)
        if (Queue(q).active) Queue(q).skip = 1;
    F().requestTicks = 0;
}

// Skip and pause requests (event 15; event 161 ignores the spacing).
void Request(bool spaced) {
    // Event 161 escapes only the ten-tick spacing. Playing saved highlights or being paused
    // already refuses both kinds of request.
    if ((spaced && F().requestTicks < 10) || SettingInt("PLAYING_SAVED_HIGHLIGHTS") != 0 || F().paused) return;
    Overlay::ClearAll();
    // While the first queue is active the request means skip, not pause. It returns before the
    // controllers are looked at, so no online pause is spent.
    if (Queue(0).active) {
        SetSkipFlags();
        return;
    }
    MatchView& m = M();
    PauseState& p = Pauses();
    for (int i = 0; i < kControllerSlots; ++i) {
        const Controller c = ControllerAt(i);
        // Controllers are tried in slot order and the first one allowed to pause ends the loop. A
        // refused one only moves on to the next, so one side's refusal does not block the other
        // side's press.
        if (!c.pressing || !c.human) continue;
        const std::int32_t side = c.side;
        // The pause allowance applies online with more than one peer, and to sides 0 and 1 only;
        // other requests skip both tests. A refusal is noted only for a local controller.
        if (m.Online() && m.OnlinePeers() > 1 && side >= 0 && side <= 1) {
            if (p.flags[side] <= 0) {
                if (c.local) {
                    Notice().show = Notice().noPausesLeft = true;
                    Notice().refusalTick = m.MatchTick();
                }
                continue;
            }
            if (m.PossessingSide() != side) {
                if (c.local) {
                    Notice().show = Notice().notInPossession = true;
                    Notice().refusedSide = side;
                    Notice().refusalTick = m.MatchTick();
                }
                continue;
            }
            // Spent only after both tests have passed, so a refusal costs nothing. The sum of the
            // two stays constant: with 3 left and 0 used, this gives 2 and 1, and event 177 below
            // carries 1 used out of 3.
            --p.flags[side];
            ++p.counters[side];
        }
        if (SettingInt("SYNCTEST_SOAK") == 0) {
            const std::int32_t used = side >= 0 && side <= 1 ? p.counters[side] : 0;
            const std::int32_t left = side >= 0 && side <= 1 ? p.flags[side] : 0;
            SendEventWords(177, {0, side, used, used + left, 0});
            F().pausingController = i;
        }
        F().requestTicks = 0;
        return;
    }
}

// Works down from the special cases to the ordinary kick-off, and most branches return once they
// have queued their sequence. The order matters: a later period is caught before the flow state is
// looked at.
void OnPeriodKickOff(const void* payload) {
    const bool shootout = Presentation::PayloadByte(payload, 0) != 0;
    const std::int32_t period = Presentation::PayloadInt(payload, 1);
    // Reset comes before the freeze, so recording is left frozen whatever Reset does to that
    // state.
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) hb->Reset();
    FreezeRecording();
    Settings& s = Settings::Instance();
    if (SettingInt("INTERVENTION/INTERVENE_RUNSCRIPT") == 1) {
        Push(48);
        return;
    }
    // The period in which this match began: 0 unless a situation sets another. A kick-off in any
    // other period gets sequence 57; with a situation starting in period 1, period 1 counts as the
    // opening and goes on below.
    std::int32_t starting = 0;
    if (!M().SituationPeriod(&starting)) starting = 0;
    if (!shootout && period != starting) {
        Push(57);
        return;
    }
    const std::int32_t state = M().FlowState();
    if (state <= 10) {
        if (shootout) {
            Push(58);
            return;
        }
        if (SettingInt("OPTIONS/AIS_SITUATION_MODE") == 1) {
            Push(47);
            return;
        }
        // A pending pause request holds back the opening sequence. Otherwise states 1 to 9 take
        // 72, and the remaining states up to 10 take 74 or 46 depending on the online kind.
        if (!Pauses().RequestPending()) Push(InModes(state, 1, 9) ? 72 : M().OnlineKindOne() ? 74 : 46);
        if (SettingInt("FUSION_MODE") != 0) Push(49);
        return;
    }
    // The setting moves from 1 to 2 here, so this pair of sequences is queued once. The value 2
    // then tells OnPenaltyAboutToBeTaken to stay quiet for one event and makes the closing pause
    // menu queue sequence 10.
    if (s.Exists("PRACTICEMODEFIRSTTIME") && SettingInt("PRACTICEMODEFIRSTTIME") == 1) {
        const bool drills = InModes(state, 30, 34);
        Push(drills ? 72 : 51);
        Push(drills ? 65 : 50, drills ? 0 : 1);
        s.SetInt("PRACTICEMODEFIRSTTIME", 2);
        return;
    }
    if (InModes(state, 13, 14) || InModes(state, 15, 20)) Push(15);
    else if (InModes(state, 21, 26)) {
        Push(15);
        return;
    } else if (state == 28 || state == 29) Push(11);
    else Push(10);
    s.SetInt("PRACTICEMODEFIRSTTIME", 0);
}

// Answers event 160. Flow states above 10 are dealt with first and return, so the choice of taker
// and the highlight handling below concern states up to 10 only.
void OnPenaltyAboutToBeTaken() {
    F().speechCue = 0;
    MatchView& m = M();
    Settings& s = Settings::Instance();
    const std::int32_t state = m.FlowState();
    if (state > 10) {
        // With the setting at 2 nothing is queued, but it is cleared to 0 below, so the next event
        // 160 does queue its sequences. A missing setting also queues nothing the first time, and
        // is created as 0.
        if (s.Exists("PRACTICEMODEFIRSTTIME") && SettingInt("PRACTICEMODEFIRSTTIME") != 2) {
            Push(66);
            if (InModes(state, 13, 14)) Push(12);
            else if (InModes(state, 15, 20)) Push(13);
            else if (state == 11 || state == 12 || state == 27) Push(16);
            else if (InModes(state, 21, 26)) Push(14);
        }
        s.SetInt("PRACTICEMODEFIRSTTIME", 0);
        return;
    }
    if (m.SubstitutionPending()) {
        Push(4);
        return;
    }
    // The designated taker takes a penalty from the third of the pitch in
    // front of the defending goal; anywhere else the nearest player does.
    bool designated = false;
    if (!m.ShootoutBoardShown()) {
        const float third = m.PitchHalfLength() / 3.0f;
        const float z = m.PenaltySpotZ();
        const std::int32_t direction = m.DefendingKeeperDirection();
        // With a half length of 51 the third is 17: direction 0 needs z below -17 and direction 1
        // needs z of at least 17, so exactly -17 does not qualify. A forfeited team never gets the
        // designated taker.
        designated = !m.TeamForfeited() && ((direction == 0 && z < -third) || (direction == 1 && z >= third));
        m.SetPenaltyTaker(designated);
    }
    if (m.PresentationOff()) {
        Push(43);
    } else if (m.PenaltyState() == 0) {
        Push(56);
    } else {
        if (m.PenaltyState() == 1 && !m.PenaltyRetake()) {
            // About one draw in three saves a highlight. The draw is made only in penalty state 1
            // without a retake; the other nonzero states, and a retake, empty the buffer instead.
            if (PRES_next(PRES_SEQUENCE) % 3u == 0) SaveHighlightNow(120, 12, 1, 0);
        } else if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) {
            hb->Reset();
        }
        Push(39);
        Push(65);
        Push(27);
        // Returning here keeps the closing pair below from being queued again. The branches for 43
        // and 56 have not queued it yet and need it.
        if (designated && !m.DuelEnded()) return;
    }
    Push(65);
    Push(27);
}

}  // namespace

// ---- life ------------------------------------------------------------------------

void ResetMatchState() {
    Pauses().Reset();
    Notice() = PauseNotice{};
    Message() = OnlineMessage{};
    // Assigning fresh Flags would wipe these two as well, so they are carried across the reset by
    // hand.
    const bool hidden = F().sceneHidden;
    const std::int32_t chant = F().crowdChant;
    F() = Flags{};
    F().sceneHidden = hidden;
    F().crowdChant = chant;
    REPLAY_liveHistory().Clear();
    // Tick multiplies this value down during lopsided matches, so it has to go back to full or the
    // next match would start with a thinned crowd.
    Settings::Instance().SetFloat("CROWD_ATTENDANCE_PERCENT", 100.0f);
    g_pauseMenu = PauseMenuTimer{};
    g_indicatorShown = 0;
    g_sawEvent5 = false;
}

// Clears the state and queues before the listeners are registered, so events that arrive
// afterwards queue into empty queues. It returns 1 in every case.
std::int32_t Init() {
    F().started = false;
    ResetMatchState();
    for (int q = 0; q < 2; ++q) Queue(q) = ChoreoQueue{};
    Overlay::ClearAll();
    REPLAY_liveHistory().Clear();
    REPLAY_registerIntake();
    REPLAY_installCameraHooks();
    RegisterListeners();
    LoadReplayLibrary();
    LoadIntensity();
    Pauses().Reset();
    // Set after ResetMatchState, which deliberately preserves both fields; earlier values would
    // otherwise survive from the last match.
    F().sceneHidden = true;
    F().crowdChant = -1;
    g_pauseMenuTime = SettingInt("OPTIONS/PAUSEMENU_TIME");
    F().presentationHold = false;
    SGR_suspendCapture(false);
    Replays() = ReplayFlags{};
    // The skip-all switch is bound again for each match (the store may have
    // been set up anew since the last one).
    g_skipAll = nullptr;
    g_machine = true;
    return 1;
}

void Shutdown() {
    // The replay is stopped first, while its flags and the queues still hold their state; the
    // lines below wipe them.
    if (State().replayActive || HIGHLIGHTS_isPlaying()) StopReplay();
    for (int q = 0; q < 2; ++q) Queue(q) = ChoreoQueue{};
    Replays() = ReplayFlags{};
    g_machine = false;
}

// Each table pairs an event id with its payload size in bytes, and the table decides which
// listener gets it. A new case in a listener needs an entry here too, with a size that covers what
// it reads: event 24 has 8 bytes because its handler reads word 1. Ids without a case fall through
// to the default and do nothing.
void RegisterListeners() {
    static constexpr struct {
        std::int16_t id, bytes;
    } kMatchEvents[] = {{160, 0}, {2, 76}, {149, 0}, {8, 0}, {0, 0}, {88, 4}, {24, 8}, {4, 16}, {89, 76},
                        {99, 0},  {102, 0}, {105, 0}, {109, 0}, {11, 4}, {12, 0}, {13, 0}, {92, 0}, {93, 0}, {94, 0}},
      kStoppageEvents[] = {{57, 76}, {34, 0}, {33, 0}, {30, 0}, {27, 0}, {28, 0}, {29, 0}, {35, 28}, {37, 0}, {36, 28}, {38, 0}},
      kRestartEvents[] = {{5, 0}, {6, 16}, {7, 0}, {14, 76}},
      kPresentationEvents[] = {{145, 0}, {146, 0}, {176, 0}, {161, 0}, {15, 1},  {178, 20}, {177, 20}, {183, 0}, {182, 0}, {21, 0},
                               {20, 0},  {61, 24}, {62, 24}, {180, 0}, {181, 0}, {179, 12}, {143, 12}, {85, 44}, {207, std::int16_t(sizeof(void*))}};
    for (const auto& e : kMatchEvents) EVENTBUS_register(e.id, e.bytes, &OnMatchEvent);
    for (const auto& e : kStoppageEvents) EVENTBUS_register(e.id, e.bytes, &OnStoppageEvent);
    for (const auto& e : kRestartEvents) EVENTBUS_register(e.id, e.bytes, &OnRestartEvent);
    for (const auto& e : kPresentationEvents) EVENTBUS_register(e.id, e.bytes, &OnPresentationEvent);
}

// Queues run before the rest, so the tests of Queue(0).active further down see this tick's
// outcome. requestTicks is advanced here and is what Request measures its spacing with.
void Tick() {
    ++F().requestTicks;
    F().started = true;
    RunQueues();
    MatchView& m = M();
    const std::int32_t state = m.FlowState();
    // The end-of-period indicator.
    if (state >= 0 && state <= 10 && m.ClockRunning()) {
        const std::int32_t period = m.Period();
        const bool due = (period == 0 && g_indicatorShown == 0) || (period == 1 && g_indicatorShown < 2);
        const std::int32_t length = m.PeriodLength(), elapsed = m.PeriodElapsed();
        // With flag 0x2 the indicator is due in the last forty-fifth of the period: for a length
        // of 27000, once more than 26400 has elapsed. Otherwise the full length must be exceeded.
        // The products are 64-bit so that long periods cannot overflow them.
        const bool late = (m.MatchFlags() & 0x2) ? std::int64_t(elapsed) * 45 > std::int64_t(length) * 44 : elapsed > length;
        if (due && late) {
            m.AddIndicator(10, 400);
            ++g_indicatorShown;
        }
    }
    // The crowd leaves a lopsided match.
    const std::int32_t d = m.Goals(0) > m.Goals(1) ? m.Goals(0) - m.Goals(1) : m.Goals(1) - m.Goals(0);
    // The larger the lead, the earlier people leave: two goals after 90 percent of the period,
    // three after 85. It applies from period 1 on. The factor works per tick, so 1000 ticks bring
    // 100 percent down to about 94.6.
    if (d > 1 && m.Period() >= 1 &&
        std::int64_t(m.PeriodElapsed()) * 100 > std::int64_t(100 - 5 * d) * std::int64_t(m.PeriodLength())) {
        Settings& s = Settings::Instance();
        s.SetFloat("CROWD_ATTENDANCE_PERCENT", s.GetFloatOr("CROWD_ATTENDANCE_PERCENT", 100.0f) * 0.999945f);
    }
    UpdatePause();
    Crowd::UpdateChant();
    // Sent on each tick with an active queue, but Request's spacing lets only one in about ten
    // through.
    if (SettingInt("SYNCTEST_SOAK") != 0 && Queue(0).active) EVENTBUS_send(15);
    if (!g_skipAll) {
        Settings& s = Settings::Instance();
        // Created only when missing, so a value already stored is kept. The current value is read
        // before binding so that g_skipAllValue starts out correct.
        if (!s.Exists("CHOREO_SKIP_ALL_SEQUENCES")) s.SetInt("CHOREO_SKIP_ALL_SEQUENCES", 0);
        g_skipAllValue = s.GetInt("CHOREO_SKIP_ALL_SEQUENCES");
        if (s.BindInt("CHOREO_SKIP_ALL_SEQUENCES", &g_skipAllValue)) g_skipAll = &g_skipAllValue;
    }
    const std::int32_t skipAll = g_skipAll ? *g_skipAll : SettingInt("CHOREO_SKIP_ALL_SEQUENCES");
    if (skipAll != 0 && Queue(0).active) EVENTBUS_send(15);
    Overlay::Tick();
    g_ticked = true;
}

// Handles requests first, then the menu countdown, then the notices, and last turns the notices
// into the online message.
void UpdatePause() {
    PauseState& p = Pauses();
    MatchView& m = M();
    for (int user = 0; user < 2; ++user) {
        // One request is handled per call, and the return also skips the countdown and notices for
        // that call. If both users ask at once, user 1 waits for the next call. A refused request
        // is dropped, not kept.
        if (!p.requested[user]) continue;
        p.requested[user] = false;
        const bool refused = p.requestMade[user] || F().sceneHidden || !F().started ||
                             (user == 0 && ((m.MatchFlags() & 0x10) || SettingInt("GUI/DAZURI_END_GAME") == 1));
        if (!refused) {
            // A menu already open is closed before the new one is announced. The new screen is
            // user + 1, so 1 or 2.
            if (F().paused) SendEventWords(178, {0});
            SendEventWords(177, {user + 1});
            p.requestMade[user] = true;
        }
        return;
    }
    if (g_pauseMenu.active) {
        // Tested before it is decremented: a count of 3000 takes 3000 calls to reach 0, and the
        // next one releases the pause.
        if (g_pauseMenu.ticks <= 0) {
            g_pauseMenu.active = false;
            p.Release();
        } else {
            --g_pauseMenu.ticks;
        }
    }
    PauseNotice& n = Notice();
    const std::int32_t age = m.MatchTick() - n.refusalTick;
    // The refusal lapses as soon as the refused side has the ball, since its request would then
    // pass that test, or after 180 ticks. Setting show here asks for the message to be rebuilt,
    // which takes it down if no notice remains.
    if (n.notInPossession && (m.PossessingSide() == n.refusedSide || age >= 180)) {
        n.notInPossession = false;
        n.show = true;
    }
    if (n.noPausesLeft && age >= 180) {
        n.noPausesLeft = false;
        n.show = true;
    }
    OnlineMessage& msg = Message();
    if (F().screenClosedCompanion) {
        F().screenClosedCompanion = false;
        n.show = true;
        msg.waiting = false;
    }
    if (F().paused) {
        n = PauseNotice{};
        return;
    }
    if (!n.show) return;
    // show is a one-shot request to rebuild the message. Too few pauses takes precedence over
    // lacking possession, and with neither left the last branch withdraws the waiting mark set
    // just below.
    n.show = false;
    msg.waiting = true;
    if (n.noPausesLeft) {
        msg.line1 = LanguageText(kTextNoPausesLeft);
        msg.line2 = LanguageText(m.SessionPausesLeft() ? kTextPausesLeftInSession : kTextNoPausesLeftInSession);
        msg.secondLine = true;
    } else if (n.notInPossession) {
        msg.line1 = LanguageText(kTextNotInPossession);
        msg.line2.clear();
        msg.secondLine = false;
    } else {
        msg.waiting = false;
    }
}

// ---- listeners -----------------------------------------------------------------

void OnMatchEvent(std::int32_t id, const void* payload) {
    if (id > 160) return;
    MatchView& m = M();
    const std::int32_t type = m.RestartType();
    const std::int32_t state = m.FlowState();
    const int cameraMode = CAMERA_mode();
    switch (id) {
        case 0:
            if (type == 1) Push(28);
            else if (type == 2 || type == 5) {
                if (F().restartHold) Push(25, 1);
                else if (cameraMode != 0) Push(m.TakerAiming() ? 27 : 25);
            } else if ((type == 3 || type == 4) && cameraMode != 0) {
                Push(type == 3 ? 27 : 24);
            } else if (type == 9 && (cameraMode == 2 || cameraMode == 3)) {
                // The ball is thrown in: nothing else hands the throw-in's
                // camera back, whose taker solver freezes once the taker is
                // gone. As a restart notice does in play, sequence 25 sets
                // the open-play camera.
                Push(25);
            }
            break;
        case 2: Push(m.SubstitutionPending() ? 45 : 44); break;
        case 4: {
            // Recording stops before a highlight may be saved below. Example without flag 0x10: a
            // level score in period 1 outside a shootout gives 62, or 61 for a situation, while a
            // 2-1 score in state 10 gives 61.
            FreezeRecording();
            if (type == 18 || m.EndLock()) {
                Push(62);
            } else if (!(m.MatchFlags() & 0x10)) {
                std::int32_t situation = 0;
                const bool hasSituation = m.SituationPeriod(&situation);
                if (ScoreLevel() && (m.Period() == 1 || m.Period() == 3) && !m.InShootout()) Push(hasSituation ? 61 : 62);
                else Push(InModes(state, 1, 9) ? 73 : 61);
            } else {
                if (m.InShootout() && state <= 10) SaveHighlightNow(240, 150, 1, 0);
                if (m.PeriodKind() == 3) Push(38);
                else Push(state == 29 || state == 9 ? 63 : 62);
            }
            break;
        }
        case 8: {
            F().whistleMark = true;
            if (type == 2 || type == 3) Push(27);
            else if (type == 4 || type == 5) {
                std::int32_t situation = 0;
                if (m.SituationPeriod(&situation) && situation == m.Period()) Push(47);
            }
            break;
        }
        case 12:
        case 13:
            // Restart type 9 only touches the camera sequence; other types end the hold that event
            // 93 sets and event 0 reads.
            if (type == 9) {
                if (cameraMode != 0) Push(25);
            } else {
                F().restartHold = false;
            }
            break;
        case 24: OnPeriodKickOff(payload); break;
        case 88:
            Push(60, 1);
            if (SettingInt("DAK_SOAK_TEST") == 1) m.EndOnlineMatch();
            break;
        case 92: F().restartHold = false; break;
        case 93: F().restartHold = true; break;
        case 94:
            F().ballCounterAtRestart = m.BallTouchCounter();
            if (type == 2 && m.DirectFreeKick()) Push(29);
            else if (type == 5 && m.DirectFreeKick()) Push(m.SetPieceType() == 1 ? 29 : 31);
            break;
        case 109: Push(33); break;
        case 149:
            FreezeRecording();
            F().whistleMark = false;
            break;
        case 160: OnPenaltyAboutToBeTaken(); break;
        default: break;
    }
}

void OnRestartEvent(std::int32_t id, const void*) {
    switch (id) {
        case 5:
            g_sawEvent5 = true;
            Push(0);
            break;
        case 7:
            // The flag is used up here, so a second event 7 without a new event 5 takes sequence
            // 3.
            if (g_sawEvent5) {
                Push(M().RestartType() == 5 ? 2 : 1);
                g_sawEvent5 = false;
            } else {
                Push(3);
            }
            break;
        default: break;
    }
}

// Role 1 takes the restart when the ball left play with x and z of
// different signs, role 0 otherwise.
void SetUpRestartTaker(MatchView& m) {
    float x = 0.0f, z = 0.0f;
    m.BallLastInPlay(&x, &z);
    // A coordinate of exactly 0 fails both tests and gives role 0. For example x = -3 and z = 40
    // give role 1, while x = 3 and z = 40 give role 0.
    m.SetRestartTakerRole(((x < 0.0f && z > 0.0f) || (x > 0.0f && z < 0.0f)) ? 1 : 0);
}

void OnStoppageEvent(std::int32_t id, const void* payload) {
    MatchView& m = M();
    const std::int32_t state = m.FlowState();
    const bool restartEvent = id == 27 || id == 29 || id == 30 || id == 33 || id == 34;
    // States above 12 replace the restart handling altogether: the return comes before the switch,
    // so no taker role is set and no highlight prepared. States 11 and 12 still reach the cases
    // below.
    if (restartEvent && state > 12) {
        if (state <= 14) Push(12);
        else if (state <= 20) Push(13);
        else if (state <= 26) Push(14);
        else {
            Push(66);
            Push(65);
        }
        return;
    }
    switch (id) {
        case 27: {
            if (state > 10) {
                Push(15);
                break;
            }
            std::int32_t importance = 0;
            switch (m.StoppageGoalClass()) {
                case 1: importance = 10; break;
                case 2: importance = 16; break;
                case 3:
                    EVENTBUS_send(166);
                    importance = 20;
                    break;
                default: break;
            }
            // Push takes no highlight length or importance, so these go into the flags before the
            // sequences are queued. There is one such pair, shared with events 29, 35, 61, 62 and
            // 85; a later event overwrites it.
            F().pendingLength = 120;
            F().pendingImportance = std::uint16_t(importance);
            Push(53);
            Push(54);
            break;
        }
        case 29: {
            // Done before the class is looked at, because classes other than 2 and 3 leave early
            // and the role has to be set for them too.
            SetUpRestartTaker(m);
            std::int32_t importance;
            switch (m.GoalClass(m.RestartTeam())) {
                case 1: Push(56); return;
                case 2: importance = 14; break;
                case 3: importance = 18; break;
                default: return;
            }
            F().pendingLength = 150;
            F().pendingImportance = std::uint16_t(importance);
            Push(53);
            Push(54);
            break;
        }
        case 30:
            SetUpRestartTaker(m);
            Push(m.SubstitutionPending() ? 4 : m.PitchFlag() ? 65 : 9);
            break;
        case 33: Push(m.SubstitutionPending() ? 4 : m.OutNearGoal() && state <= 10 ? 7 : 8); break;
        case 34: Push(m.SubstitutionPending() ? 4 : 5); break;
        case 28:
            if (state <= 10) Push(56);
            break;
        case 35: {
            if (state > 10) {
                Push(35);
                break;
            }
            // The goal's team flags follow its two players (the keeper and
            // the scorer): "scorer's team is 0" (so side 1 conceded), then
            // "an own-goal player exists".
            const std::size_t flagsAt = Presentation::PayloadWordOffset(2, kGoalPlayers);
            // Masked to one bit so that it can serve as a side index. A flag of 1 means side 1
            // conceded and side 0 scored.
            const int conceding = Presentation::PayloadByte(payload, flagsAt) & 1;
            const int scorer = 1 - conceding;
            ReplayEventHistory h;
            REPLAY_liveHistory().Filter(scorer, 0xFFFFFFFFu, &h);
            const std::uint32_t now = std::uint32_t(m.MatchTick());
            // The highlight reaches back to the scoring side's oldest remembered event plus 60
            // ticks of lead-in, capped at 180. At tick 5000 an oldest event at 4950 gives 110, and
            // one at 4700 gives 360, cut to 180. An empty history also gives 180.
            std::uint32_t length = 180;
            if (h.count > 0) {
                const std::uint32_t span = now - h.events[h.oldest].tick + 60;
                length = span < 180 ? span : 180;
            }
            F().pendingLength = std::uint16_t(length);
            F().pendingImportance = std::uint16_t(Highlight::Importance(scorer));
            if (Presentation::PayloadByte(payload, flagsAt + 1) != 0) {
                Push(36);
            } else if (m.Period() != 3) {
                Push(36);
                const std::int32_t c = m.GoalClass(scorer);
                EVENTBUS_sendNotice(c == 2 ? 25 : c == 3 ? 23 : 24, m.RecordedLast(), nullptr);
            } else {
                Push(37);
            }
            break;
        }
        case 36:
            F().goalShown = true;
            if (!m.NoCelebration()) Push(22);
            break;
        case 37:
            F().goalShown = false;
            if (!m.NoCelebration()) Push(23);
            break;
        case 38: {
            // Walks the restart team's history from the newest event back, looking for one of the
            // kinds in bits 14 to 16 that came less than 120 ticks after the event before it. The
            // count and index checks end the walk even on a bad link.
            ReplayEventHistory h;
            REPLAY_liveHistory().Filter(m.RestartTeam(), 0xFFFFFFFFu, &h);
            bool quick = false;
            constexpr std::uint32_t kSaves = 1u << 14 | 1u << 15 | 1u << 16;
            std::int32_t i = h.count > 0 ? h.newest : -1;
            for (int n = 0; n < h.count && i >= 0 && i < REPLAY_historyEvents; ++n) {
                const ReplayEvent& e = h.events[i];
                const std::int32_t older = e.older;
                // An event with nothing older has no gap to measure, so it ends the search and
                // cannot count as quick.
                if (older < 0 || older >= REPLAY_historyEvents) break;
                if ((e.kinds & kSaves) && e.tick - h.events[older].tick < 120u) {
                    quick = true;
                    break;
                }
                i = older;
            }
            // Both ids come back to OnStoppageEvent, which sets the taker's role and queues the
            // sequences. An event at tick 900 following one at 800 is quick and gives 29.
            EVENTBUS_send(quick ? 29 : 30);
            break;
        }
        case 57: F().whistleMark = false; break;
        default: break;
    }
}


void OnPresentationEvent(std::int32_t id, const void* payload) {
    MatchView& m = M();
    const std::int32_t type = m.RestartType();
    switch (id) {
        case 15: Request(true); break;
        case 161: Request(false); break;
        case 20: F().scriptDone = 1; break;
        case 21:
            if (CameraSystem* cs = CAMERA_system()) cs->SetMode(27, 0);
            break;
        case 61:
        case 62:
            // A ball rolling along the bar meets it in nearly every tick, each
            // an event: the woodwork highlight already waiting covers them.
            // One highlight a tick filled the queue, and the restart's own
            // sequence, whose resume starts the restart, was refused: the
            // match never went on.
            if (type == 9 && !Queued(20)) {
                F().pendingLength = 120;
                F().pendingImportance = 20;
                Push(20);
            }
            break;
        case 85: {
            if (type != 9) break;
            // Words 3 and 5 after the keeper: the save's type and its flags.
            const std::int32_t kind = Presentation::PayloadInt(payload, 3, kKeeperFirst) & 0xFF;
            const std::uint32_t flags = std::uint32_t(Presentation::PayloadInt(payload, 5, kKeeperFirst));
            // Kind 0 counts only with flag 0x2000, and that flag outranks the kind: kind 3 alone
            // gives 18, with the flag 30. Kinds above 4 are still queued, with importance 0.
            if (kind == 0 && !(flags & 0x2000)) break;
            std::int32_t importance = 0;
            if (flags & 0x2000) importance = 30;
            else importance = kind == 1 ? 8 : kind == 2 ? 10 : kind == 3 ? 18 : kind == 4 ? 20 : 0;
            F().pendingLength = 180;
            F().pendingImportance = std::uint16_t(importance);
            Push(21);
            break;
        }
        case 143:
            // The skill move's success flag, the word after its player.
            if ((Presentation::PayloadInt(payload, 1, kKeeperFirst) & 0xFF) != 0) SaveHighlightNow(60, 12, 0, 1);
            break;
        case 145:
            m.TelemetryPhase(kTelemetryReplayStarts);
            // Event 146 pops this camera level again, so the two events must come in pairs.
            if (CameraSystem* cs = CAMERA_system()) cs->PushLevel();
            F().replayActive = true;
            break;
        case 146: {
            m.TelemetryPhase(kTelemetryReplayEnds);
            F().replayActive = false;
            if (CameraSystem* cs = CAMERA_system()) {
                cs->PopLevel();
                // The options are compared again after the level is popped, so a change made
                // during the replay takes effect now. A missing key falls back to the camera's
                // current value and so changes nothing.
                const Settings& s = Settings::Instance();
                const std::int32_t scheme = s.GetIntOr("OPTIONS/CAMERA", cs->Current()->scheme);
                if (scheme != cs->Current()->scheme) cs->SetScheme(scheme);
                const std::int32_t height = s.GetIntOr("OPTIONS/CAMERA_HEIGHT", cs->HeightOption());
                if (height != cs->HeightOption()) cs->SetHeight(height);
                // The stored zoom is one less than a multiple of ten: 49 gives step 5. The
                // fallback uses the same form, so a current zoom of 3 becomes 29 and comes back as
                // 3.
                const std::int32_t zoom = (s.GetIntOr("OPTIONS/CAMERA_ZOOM", cs->ZoomOption() * 10 - 1) + 1) / 10;
                if (zoom != cs->ZoomOption()) cs->SetZoom(zoom);
            }
            if (!F().paused) Overlay::ClearAll();
            break;
        }
        case 176: Replays().skipView = true; break;
        case 177: {
            m.TelemetryPhase(kTelemetryMenuStarts);
            const std::int32_t screen = Presentation::PayloadInt(payload, 0);
            F().pauseScreenType = screen;
            // Must be tested before paused is set below; otherwise a newly opened menu would never
            // queue its two sequences.
            if (screen != 4 && !F().paused) {
                Push(67);
                Push(70);
            }
            F().paused = true;
            F().localPause = true;
            if (screen == 0 && m.FlowState() <= 10) g_pauseMenu = {true, g_pauseMenuTime * 50};
            else if (screen == 6) g_pauseMenu = {true, 3000};
            break;
        }
        case 178: {
            m.TelemetryPhase(kTelemetryMenuEnds);
            const std::int32_t screen = Presentation::PayloadInt(payload, 0);
            const std::int32_t value = Presentation::PayloadInt(payload, 1);
            F().localPause = false;
            const std::int32_t firstTime = SettingInt("PRACTICEMODEFIRSTTIME");
            const std::int32_t state = m.FlowState();
            if (firstTime < 2) Push(state == 11 || state == 27 ? 69 : 68);
            // UpdatePause consumes the companion flag on its next pass to clear the online
            // message; the other flag is left for other readers.
            F().screenClosed = F().screenClosedCompanion = true;
            if (state > 10 && firstTime == 2) Push(10);
            g_pauseMenu = PauseMenuTimer{};
            if (m.Online() && ((screen == 0 && type == 14) || type == 15)) Push(65);
            if ((screen != 0 && screen != 3) || (type == 14 && value != 0)) Push(65);
            if (F().replayActive && Queue(0).active) SetSkipFlags();
            F().paused = false;
            break;
        }
        case 179: {
            const std::int32_t v = Presentation::PayloadInt(payload, 0);
            // Values other than 1 and 2 leave the last cue standing. Event 160 clears it to 0.
            if (v == 1 || v == 2) F().speechCue = v;
            break;
        }
        case 180:
            if (F().replayActive && Queue(0).active) SetSkipFlags();
            break;
        case 181:
            if (!F().replayActive && !Replays().reelRunning) Push(70);
            break;
        // The hold also pauses the highlight movie's frame capture.
        case 182:
        case 183:
            // Both ids share this body: 182 starts the hold and 183 ends it.
            F().presentationHold = id == 182;
            SGR_suspendCapture(F().presentationHold);
            break;
        case 207: {
            if (type < 2 || type > 7) break;
            if (M().SetRestartValue(Presentation::PayloadPointer(payload, 0, 1))) Push(34);
            break;
        }
        default: break;
    }
}

}  // namespace Choreo

bool PRES_stateMachineExists() { return Choreo::g_machine; }

// Returns 0 without a state machine, with an empty queue and for sequence 0 alike. Only the first
// case can be told apart, through PRES_stateMachineExists.
std::int32_t PRES_currentStateKind() {
    if (!Choreo::g_machine) return 0;
    const int head = Choreo::HeadSequence(0);
    return head < 0 ? 0 : head;
}
