#pragma once
// The choreography: what the match shows between periods of play, played as
// numbered sequences of steps (fades, waits, camera set-ups, replays, menus,
// resuming play) from two queues. Match events push sequences; the runner
// plays the head sequence of each queue once per tick, step after step, a
// finished step followed at once by the next. Skip and pause requests, the
// pause-menu timer, the online pause rules, the delayed overlay calls, the
// crowd intensity and chant live here too. Back-end thread only.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/platform/util/rand.h"

struct HighlightFacts;
struct Player;

namespace Choreo {

struct StepState {
    std::int32_t elapsed = 0;
    std::int32_t subState = 0;
};
// handler(state, a, b, skip) -> 1 when the step is finished.
using StepHandler = std::int32_t (*)(StepState& state, std::int32_t a, std::int32_t b, std::int32_t skip);

struct ChoreoStep {
    StepHandler handler;
    std::int32_t skippable;
    std::int32_t a, b;
};
struct ChoreoSequence {
    const ChoreoStep* steps;
    std::int32_t count;
};
constexpr int kSequenceCount = 75;
const ChoreoSequence& Sequence(int number);

constexpr int kQueueRing = 10;
constexpr int kQueueMax = 9;
struct ChoreoQueue {
    bool active = false;
    std::int32_t skip = 0;
    std::int32_t stepIndex = 0;
    std::int32_t count = 0;
    std::int32_t head = 0;
    const ChoreoSequence* entries[kQueueRing] = {};
    StepState state;
};
ChoreoQueue& Queue(int index);
// The number of the head sequence of a queue, -1 when it is idle.
int HeadSequence(int queue);

// Whether the sequence waits in the queue (or runs at its head).
bool Queued(int sequence, int queue = 0);
// 1 when queued; a queue already holding 9 refuses it (the sequence number
// comes back instead) and the sequence is dropped. A number outside 0..74
// is refused the same way.
std::int32_t Push(int sequence, int queue = 0);
void Pop(int queue);
bool AnyQueueActive();
// Runs the head sequences of both queues for one tick; true when a step
// finished.
bool RunQueues();

// What the choreography reads of the match and asks of it. The back end
// installs the live one; without one every step that needs the match
// finishes at once.
struct MatchView {
    virtual ~MatchView() = default;
    virtual std::int32_t RestartType() const { return 0; }
    virtual std::int32_t PreviousRestartType() const { return 0; }
    // The match-flow state: 0 to 10 a normal match, above 10 practice modes.
    virtual std::int32_t FlowState() const { return 0; }
    virtual std::int32_t Period() const { return 0; }
    virtual bool InShootout() const { return false; }
    virtual std::int32_t Goals(int side) const {
        (void)side;
        return 0;
    }
    virtual std::int32_t MatchMinute() const { return 0; }
    virtual std::int32_t MatchType() const { return 0; }
    virtual std::uint32_t MatchFlags() const { return 0; }
    virtual bool ClockRunning() const { return false; }
    // The elapsed and full length of the current period, in seconds.
    virtual std::int32_t PeriodElapsed() const { return 0; }
    virtual std::int32_t PeriodLength() const { return 0; }
    virtual bool SubstitutionPending() const { return false; }
    // The first player of a team (0, 1) leaving the pitch among the pending
    // substitutions, as team x 11 + index; -1 when the team has none.
    virtual std::int32_t LeavingPlayer(int team) const {
        (void)team;
        return -1;
    }
    virtual void ApplySubstitutions() {}
    virtual std::int32_t BallTouchCounter() const { return 0; }
    virtual bool BallInPlay() const { return false; }
    // The restart point's x, the restart team's side flag and the taker's
    // footedness flag.
    virtual float RestartPointX() const { return 0.0f; }
    virtual std::int32_t RestartTeamSideFlag() const { return 0; }
    virtual bool TakerFootFlag() const { return false; }
    // The restart's current value in restart types 2 to 7: the player the
    // taker chooser confirmed (event 207). Stores it and tells whether it
    // changed.
    virtual bool SetRestartValue(const void* value) {
        const bool changed = value != restartValue_;
        restartValue_ = value;
        return changed;
    }
    // Hands the restart to the player stored above (restart types 2 to 7).
    virtual void PrepareTaker() {}
    virtual void PlaceTaker() {}
    // The situation record's period; false without one.
    virtual bool SituationPeriod(std::int32_t* period) const {
        (void)period;
        return false;
    }
    // A player's animation reached its event of type 32.
    virtual bool AnimationReady() const { return false; }
    virtual void SetSimulationPaused(bool paused) { (void)paused; }
    // The half rules and the period of the match flow (NextPeriod).
    virtual void SetHalfRules(std::int32_t rules) { (void)rules; }
    virtual void SetPeriod(std::int32_t period) { (void)period; }
    virtual bool Online() const { return false; }
    virtual std::int32_t OnlinePeers() const { return 1; }
    virtual void EndOnlineMatch() {}
    // A phase marker of the timing telemetry (15, 16 a pause menu's start
    // and end, 17, 18 an instant replay's).
    virtual void TelemetryPhase(std::int32_t code) { (void)code; }
    // The side (0, 1) of the last player in possession; -1 while nobody has
    // the ball (also while it is above 16 units in the air).
    virtual std::int32_t PossessingSide() const { return -1; }
    // The HUD indicator of the match flow.
    virtual void AddIndicator(std::int32_t type, std::int32_t ticks) { (void)type, (void)ticks; }
    // The goal class (1 to 3) of the last goal for a team.
    virtual std::int32_t GoalClass(int team) const {
        (void)team;
        return 0;
    }
    virtual std::int32_t MatchTick() const { return 0; }
    // The replay situation: the team, the replay kind and the direction
    // flag a live replay is chosen by, and the tick at which play stopped.
    virtual void ReplaySituation(std::int32_t* team, std::int32_t* kind, bool* mirrorOff) const {
        *team = 0;
        *kind = 2;
        *mirrorOff = false;
    }
    virtual std::uint32_t PlayStoppedTick() const { return 0; }
    // The facts of a highlight to save now (subject mode, kind source);
    // false when none can be saved.
    virtual bool FillHighlightFacts(std::int32_t subjectMode, std::int32_t kindSource, HighlightFacts* facts) const {
        (void)subjectMode, (void)kindSource, (void)facts;
        return false;
    }
    // The indicator over the goalkeeper facing a penalty (replay op 14).
    virtual void PenaltyKeeperIndicator() {}
    // The commentary state (0 or 1 lets the instant replay send event 162).
    virtual std::int32_t CommentaryState() const { return 2; }
    // The period's kind (3: the period that ends the match by its rules)
    // and the match flow's end lock.
    virtual std::int32_t PeriodKind() const { return 0; }
    virtual bool EndLock() const { return false; }
    // The set-piece taker exists and runs match task 35.
    virtual bool TakerAiming() const { return false; }
    // The restart is a direct free kick; the set-piece type.
    virtual bool DirectFreeKick() const { return false; }
    virtual std::int32_t SetPieceType() const { return 0; }
    // Penalty state 0 (none yet), 1, 2; a retake; the match's
    // presentation-off case.
    virtual std::int32_t PenaltyState() const { return 0; }
    virtual bool PenaltyRetake() const { return false; }
    virtual bool PresentationOff() const { return false; }
    // The end flag of the kick-at-goal duel record.
    virtual bool DuelEnded() const { return false; }
    // The taker of a penalty about to be taken: the shoot-out board is up;
    // a team has forfeited; the defending goalkeeper's team direction value,
    // the penalty spot's z and the pitch's z half-extent.
    virtual bool ShootoutBoardShown() const { return false; }
    virtual bool TeamForfeited() const { return false; }
    virtual std::int32_t DefendingKeeperDirection() const { return 0; }
    virtual float PenaltySpotZ() const { return 0.0f; }
    virtual float PitchHalfLength() const { return 2520.0f; }
    // The penalty taker becomes the kicking team's designated penalty taker
    // (true) or its player nearest the restart spot (false).
    virtual void SetPenaltyTaker(bool designated) { (void)designated; }
    // The restart's taker becomes the restart team's player of the role (0,
    // 1); the ball's last point in play (x, z) picks the role.
    virtual void SetRestartTakerRole(std::int32_t role) { (void)role; }
    virtual void BallLastInPlay(float* x, float* z) const { *x = *z = 0.0f; }
    // The goal class of the stoppage's second team value (event 27).
    virtual std::int32_t StoppageGoalClass() const { return 0; }
    // The restart team (events 29, 38).
    virtual std::int32_t RestartTeam() const { return 0; }
    // The stadium set-up's pitch flag (event 30).
    virtual bool PitchFlag() const { return false; }
    // The ball left play near the goal: |x| at most the goal width + 480 and
    // y at most the crossbar + 160 (event 33).
    virtual bool OutNearGoal() const { return false; }
    // The player the rules recorded last (the scorer of a goal); null when
    // none.
    virtual const Player* RecordedLast() const { return nullptr; }
    // The match flow's no-celebration bit.
    virtual bool NoCelebration() const { return false; }
    virtual bool OnlineKindOne() const { return false; }
    // The peer session's pause count is below its limit.
    virtual bool SessionPausesLeft() const { return true; }

private:
    const void* restartValue_ = nullptr;
};
void SetMatchView(MatchView* view);
MatchView* CurrentMatchView();

// The input manager's controller records as the pause requests read them.
struct Controller {
    bool pressing = false;
    bool human = false;
    std::int32_t side = 2;  // 0, 1, or 2 for none
    bool local = false;
};
struct InputView {
    virtual ~InputView() = default;
    virtual int ControllerCount() const { return 0; }
    virtual Controller Get(int i) const {
        (void)i;
        return {};
    }
    // A second player takes part (a second controller is active).
    virtual bool SecondPlayer() const { return false; }
    // The controller slot the input manager takes as the active one.
    virtual int ActiveController() const { return 0; }
};
void SetInputView(InputView* input);
constexpr int kControllerSlots = 4;
// The controller record of slot i (a default record without an input view).
Controller ControllerAt(int i);
// A user (0 or 1) asks for the pause menu; the runner answers it.
void RequestUserPause(int user);

// The presentation flags.
struct Flags {
    bool sceneHidden = true;
    bool restartHold = false;
    std::uint16_t pendingImportance = 0, pendingLength = 0;
    std::int32_t ballCounterAtRestart = 0;
    std::int32_t scriptDone = 0;
    std::int32_t scriptDelay = 0;
    bool presentationHold = false;
    bool whistleMark = false;
    bool paused = false;
    bool localPause = false;
    std::int32_t speechCue = 0;
    bool goalShown = false;
    bool screenClosed = false, screenClosedCompanion = false;
    std::int32_t requestTicks = 0;
    bool started = false;
    std::int32_t crowdChant = -1;
    std::int32_t pausingController = -1;
    bool replayActive = false;
    // The screen word of the last pause menu opened (event 177).
    std::int32_t pauseScreenType = 0;
};
Flags& State();

// The end-of-period screens as the front end keeps them: whether it shows
// one screen for two players (set by the front end; the choreography then
// ends the pause itself), and the sides and controllers of the two
// screens the period-end menu step opens one after the other (-1: none).
struct EndScreen {
    bool twoPlayer = false;
    std::int32_t sides[2] = {0, 1};
    std::int32_t controllers[2] = {-1, -1};
};
EndScreen& EndScreens();

// The pause state: per side the pauses used (counters) and left (flags,
// three at the start), and the users' pause requests.
struct PauseState {
    std::int32_t counters[2] = {0, 0};
    std::int32_t flags[2] = {3, 3};
    bool requested[2] = {false, false};
    bool requestMade[2] = {false, false};
    // A user's pause request waits for the next pause update.
    bool RequestPending() const { return requested[0] || requested[1]; }
    // The input manager's active controller and second-player flag at the
    // reset.
    std::int32_t activeController = 0;
    bool secondActive = false;
    void Reset();
    // Ends the pause (event 178 for the pausing user); the active
    // controller is the pausing one from then on.
    void Release();
    // The pauses left of the active controller's side (side 1's for a
    // controller of any side but 0).
    std::int32_t SideFlag() const;
};
PauseState& Pauses();

// The pause notices of an online match.
struct PauseNotice {
    bool show = false;
    bool noPausesLeft = false;
    bool notInPossession = false;
    std::int32_t refusedSide = -1;
    std::int32_t refusalTick = 0;
};
PauseNotice& Notice();

// The online message the pause notices fill: its waiting flag, its two
// lines and whether the second is shown. The HUD's online message draws it.
struct OnlineMessage {
    bool waiting = false;
    bool secondLine = false;
    std::string line1, line2;
};
OnlineMessage& Message();
// The notices' language texts.
constexpr std::int32_t kTextNotInPossession = 436;
constexpr std::int32_t kTextNoPausesLeft = 1370;
constexpr std::int32_t kTextPausesLeftInSession = 5000002;
constexpr std::int32_t kTextNoPausesLeftInSession = 5000003;
// Where the texts come from: the language database unless replaced (null
// restores it).
using LanguageTextFn = std::string (*)(std::int32_t id);
void SetLanguageText(LanguageTextFn text);
std::string LanguageText(std::int32_t id);

// Delayed overlay calls: popup requests (type, duration) after a delay.
namespace Overlay {
constexpr int kSlots = 10;
// A call as the popup record takes it.
using PopupFn = void (*)(std::int32_t type, std::int32_t value);
void SetPopup(PopupFn show, void (*interrupt)());
void Schedule(std::int32_t type, std::int32_t value, std::int32_t delay);
void Tick();
void ClearAll();
std::int32_t PendingCalls();
}  // namespace Overlay

namespace Crowd {
// The 7 x 9 intensity table: [minute / 15, at most 6][goal difference + 4].
void SetIntensityTable(const std::uint8_t table[7][9]);
std::uint8_t IntensityAt(int row, int column);
float Intensity(int team);
std::int32_t Level(int team);
float MeanIntensity();
std::int32_t MeanLevel();
void UpdateChant();
}  // namespace Crowd

// Reads the 63 digits of the intensity file column by column; a file that is
// missing or holds fewer digits gives an all-zero table and a log line.
// False in that case.
bool LoadIntensity(const char* text, std::size_t length);
// The same from the data file registered as "intensity" in the path table.
bool LoadIntensity();
// The replay library from the data file registered as "replays.bin" in the
// path table; without it the library is empty and every replay ends at once.
bool LoadReplayLibrary();

namespace Highlight {
std::int32_t Importance(int team);
}

// Sends an event whose payload is these 32-bit words (zero-padded to 8).
void SendEventWords(std::int32_t id, std::initializer_list<std::int32_t> words);

// The presentation's life for one match.
void ResetMatchState();
std::int32_t Init();
// The match's end: a replay still shown is stopped, both queues empty and
// the presentation state machine is gone until the next Init, so nothing
// read between matches (or by the next match's set-up) sees this match's
// sequences or replay.
void Shutdown();
void RegisterListeners();
void Tick();
void UpdatePause();
// Listener A (match events) and listener B (presentation events).
void OnMatchEvent(std::int32_t id, const void* payload);
void OnPresentationEvent(std::int32_t id, const void* payload);
// The restart listener (events 5, 6, 7, 14) and the stoppage listener
// (events 27 to 38 and 57).
void OnRestartEvent(std::int32_t id, const void* payload);
void OnStoppageEvent(std::int32_t id, const void* payload);
bool HideIndicators();
// The generator of the LAGGY_ASYNC_LOAD test setting's load waits, its own
// so that a local test setting moves no shared stream.
AddCarryRandom& LaggyLoadRandom();

}  // namespace Choreo

// The presentation state machine as the renderer reads it. It runs once the
// choreography has been started (for a match, or for saved highlights); its
// current state is the sequence at the head of queue 0, and the sequence's
// number is the state's kind. The kind is 0 while queue 0 is idle and
// without the machine.
bool PRES_stateMachineExists();
std::int32_t PRES_currentStateKind();
