// Choreography sequences: the queues, the step handlers, the sequence table,
// the delayed overlay calls, the crowd intensity and chant and the
// importance of a highlight.
#include "engine/presentation/choreo/choreo.h"


#include "engine/data/db/langdb.h"
#include "engine/hud/overlay/transitions.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptchoice.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/match/eventbus.h"

namespace Choreo {

namespace {

// Both queues are advanced by RunQueues in every tick, queue 0 first, and neither waits for the
// other.
ChoreoQueue g_queues[2];
Flags g_flags;
EndScreen g_endScreen;
PauseState g_pauses;
PauseNotice g_notice;
OnlineMessage g_message;
// Stands in while no match is set, so g_match can be used without a null check; SetMatchView turns
// null into this object. g_noInput does the same for the controllers.
MatchView g_noMatch;
MatchView* g_match = &g_noMatch;
InputView g_noInput;
InputView* g_input = &g_noInput;
// Seven rows of 15 match minutes by nine goal differences from -4 to 4. It starts at zero and is
// filled by LoadIntensity.
std::uint8_t g_intensity[7][9] = {};

// A delay below zero marks the slot as free; zero or more is the number of ticks still to pass
// before its overlay is shown.
struct OverlaySlot {
    std::int32_t type = 0, value = 0, delay = -1;
};
OverlaySlot g_overlay[Overlay::kSlots];
Overlay::PopupFn g_popupShow = nullptr;
void (*g_popupInterrupt)() = nullptr;

bool PracticeHidesOverlays() { return Settings::Instance().GetIntOr("PRACTICE_MODE", 0) > 0; }

void FreezeHighlightBuffer() {
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) hb->SetFrozen(true);
}

// The current controller's transition time and curve (mode parameters 1
// and 2, which the next mode change reads).
void CameraTransitionTime(std::int32_t time) {
    CameraSystem* cs = CAMERA_system();
    if (!cs) return;
    cs->Current()->modeParameters[1] = time;
    cs->Current()->modeParameters[2] = 0;
}

// Ticks a cut-scene runs in a soak test before it counts as skipped.
constexpr std::int32_t kSoakScriptTicks = 120;
// Ticks the substitution scene gives its cut-scene to load.
constexpr std::int32_t kSubstitutionLoadTicks = 76;

void StartTransition(int kind, std::int32_t frames) {
    // The last argument is true for kind 2 alone, so callers of this helper choose only the kind
    // and the length.
    RenderManager::RMTransitions::Start(kind, frames, kind == 2);
}

// ---- step handlers ----------------------------------------------------------

std::int32_t StepNop(StepState&, std::int32_t, std::int32_t, std::int32_t) { return 1; }

// Like the other handlers it returns 1 when the step is finished. With any other result RunQueues
// keeps the step and calls it again in the next tick with the same StepState.
std::int32_t StepSendEvent155(StepState&, std::int32_t a, std::int32_t, std::int32_t) {
    SendEventWords(155, {a});
    return 1;
}

std::int32_t StepResumePlay(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    EVENTBUS_send(44);
    g_flags.restartHold = false;
    return 1;
}

std::int32_t StepShowScene(StepState&, std::int32_t a, std::int32_t, std::int32_t) {
    // The flag is stored the other way round from the argument: a = 0 hides the scene and a = 1
    // shows it.
    g_flags.sceneHidden = a == 0;
    return 1;
}

std::int32_t StepPrepareTaker(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    const std::int32_t t = g_match->RestartType();
    // Other restart types leave the taker alone, and the step finishes either way.
    if (t >= 2 && t <= 7) g_match->PrepareTaker();
    return 1;
}

std::int32_t StepPlaceTaker(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    g_match->PlaceTaker();
    return 1;
}

std::int32_t StepWaitOrReady(StepState& s, std::int32_t a, std::int32_t, std::int32_t skip) {
    // Ends on the first of three things: a skip, more than a ticks gone, or the animation being
    // ready.
    return skip || s.elapsed > a || g_match->AnimationReady() ? 1 : 0;
}

std::int32_t StepWait(StepState& s, std::int32_t a, std::int32_t, std::int32_t skip) {
    // The elapsed count is 0 on the first call and the test is strict, so a wait of 25 finishes on
    // the 27th call, 26 ticks after it began. Even a wait of 0 lasts until the next tick.
    return skip || s.elapsed > a ? 1 : 0;
}

// The script engine's pitch-size scaling (a non-zero: the old scaling);
// without a script engine there is nothing to scale.
std::int32_t StepPitchScaling(StepState&, std::int32_t a, std::int32_t, std::int32_t) {
    if (ScriptEngine* e = ScriptEngine::Get()) e->SetPitchScaling(a != 0);
    return 1;
}

std::int32_t StepFreezeHighlights(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    FreezeHighlightBuffer();
    return 1;
}

std::int32_t StepResetHighlights(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) hb->Reset();
    return 1;
}

// Checks the flag again each tick, so the sequence stands still for as long as the pause lasts.
std::int32_t StepWaitUnpaused(StepState&, std::int32_t, std::int32_t, std::int32_t) { return g_flags.paused ? 0 : 1; }

std::int32_t StepTransition(StepState&, std::int32_t a, std::int32_t b, std::int32_t) {
    StartTransition(a, b);
    return 1;
}

std::int32_t StepWaitBallTouched(StepState& s, std::int32_t, std::int32_t, std::int32_t) {
    // Three ways out: the touch counter differs from the value noted at the restart, the ball is
    // in play, or more than 200 ticks have gone. The last keeps a restart that nobody takes from
    // blocking the queue, and with it the restart hold.
    if (g_match->BallTouchCounter() != g_flags.ballCounterAtRestart || g_match->BallInPlay() || s.elapsed > 200) {
        g_flags.restartHold = false;
        return 1;
    }
    return 0;
}

std::int32_t StepPauseSimulation(StepState&, std::int32_t a, std::int32_t, std::int32_t) {
    g_match->SetSimulationPaused(a != 0);
    return 1;
}

std::int32_t StepApplySubstitutions(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    // Any other restart type finishes the step without applying anything.
    if (g_match->RestartType() == 14) g_match->ApplySubstitutions();
    return 1;
}

// The pause ends as the menu's closing would end it: event 161 for a
// recorded pausing user, then event 178.
void SendPauseEnd() {
    if (g_flags.pausingController >= 0) EVENTBUS_send(161);
    SendEventWords(178, {g_flags.pauseScreenType, 0, 0, 0, g_flags.pausingController});
}

std::int32_t StepOpenMenu(StepState& s, std::int32_t a, std::int32_t, std::int32_t) {
    // A menu already open leaves the step nothing to do. Only on its first
    // call: the first end-of-period menu it opens pauses the match itself,
    // and the step then waits for that menu to close.
    if (s.subState == 0 && g_flags.paused) return 1;
    // Every menu but number 5 is opened by one event, and the step is done; a sequence that must
    // wait for such a menu adds StepWaitUnpaused, as sequence 52 does.
    if (a != 5) {
        SendEventWords(177, {a, 0, 0, 0, 0});
        return 1;
    }
    if (g_endScreen.twoPlayer) {
        // One screen serves both players: the period's end needs no menu
        // where the match simply goes on.
        const std::int32_t period = g_match->Period();
        if (g_match->RestartType() != 18 && (period == 0 || period == 2)) {
            SendPauseEnd();
            return 1;
        }
        // A level tournament match goes on without a menu. In period 3 it also moves to period 4,
        // and the half rules end at 2, since the second call replaces the 3 set just before.
        if (Settings::Instance().GetIntOr("IS_TOURNAMENT", 0) != 0 && g_match->Goals(0) == g_match->Goals(1)) {
            g_match->SetHalfRules(3);
            if (period == 3) {
                g_match->SetPeriod(4);
                g_match->SetHalfRules(2);
            }
            SendPauseEnd();
            return 1;
        }
        SendEventWords(177, {g_match->FlowState() == 29 ? 0 : 5, 0, 0, 0, 0});
        return 1;
    }
    // The end of a period: side A's menu, then side B's once it is closed.
    EndScreen& es = g_endScreen;
    // Sub-state 0 opens the first menu, 1 waits for it to close, and 2 opens the second if side 1
    // has a controller. The step finishes once the second is opened; it does not wait for that one
    // to close.
    switch (s.subState) {
        case 0: {
            es.sides[0] = 0;
            es.sides[1] = g_input->SecondPlayer() ? 0 : 1;
            es.controllers[0] = es.controllers[1] = -1;
            // If several controllers are on one side, the one with the highest slot wins. A side
            // without any keeps -1, which ends the step before a second menu is opened.
            for (int i = 0; i < kControllerSlots; ++i) {
                const Controller c = ControllerAt(i);
                if (c.side == 0 || c.side == 1) es.controllers[c.side] = i;
            }
            const std::int32_t side = es.sides[0];
            const std::int32_t c0 = g_pauses.counters[side], f0 = g_pauses.flags[side];
            // Cleared before the event is sent, since the menu may already be closed when the send
            // returns. The test after it then goes straight to sub-state 2 instead of waiting.
            g_flags.screenClosed = g_flags.screenClosedCompanion = false;
            g_flags.pausingController = es.controllers[0];
            // The words are the menu number, the side's pause counter, that counter plus its flag,
            // and 0 for the first menu or 1 for the second. A counter of 2 with a flag of 1 sends
            // 5, 2, 3, 0.
            SendEventWords(177, {5, c0, c0 + f0, 0, 0});
            s.subState = g_flags.screenClosed ? 2 : 1;
            return 0;
        }
        case 1:
            if (!g_flags.screenClosed) return 0;
            s.subState = 2;
            [[fallthrough]];
        default: {
            if (es.controllers[1] < 0) return 1;
            const std::int32_t side = es.sides[1];
            const std::int32_t c1 = g_pauses.counters[side], f1 = g_pauses.flags[side];
            g_flags.pausingController = es.controllers[1];
            SendEventWords(177, {5, c1, c1 + f1, 1, 0});
            return 1;
        }
    }
}

std::int32_t StepTransitionOrSubstitution(StepState&, std::int32_t a, std::int32_t b, std::int32_t) {
    // A pending substitution replaces the requested kind with 2, while the length stays b.
    StartTransition(g_match->SubstitutionPending() ? 2 : a, b);
    return 1;
}

std::int32_t StepReleasePause(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    // Does nothing without a pause, so no stray end-of-pause event is sent.
    if (g_flags.paused) g_pauses.Release();
    return 1;
}

std::int32_t StepCameraForRestart(StepState&, std::int32_t a, std::int32_t, std::int32_t) {
    const std::int32_t type = g_match->RestartType();
    const float x = g_match->RestartPointX();
    std::int32_t m = 0;
    // Derives the camera mode from the restart type and, for types 1 and 3, from the half of the
    // pitch that x lies in. Type 3 with a positive x and no foot flag gives mode 5; with a
    // negative x it gives 7. Unlisted types use mode 0, or 24 in period 4.
    switch (type) {
        case 0: m = 0; break;
        case 1: m = x > 0 ? 2 : 3; break;
        case 2:
        case 5: m = g_match->RestartTeamSideFlag() == 1 ? 18 : 19; break;
        case 3: {
            const bool foot = g_match->TakerFootFlag();
            m = x > 0 ? (foot ? 4 : 5) : (foot ? 6 : 7);
            break;
        }
        case 4: m = 23; break;
        case 6:
        case 7: m = 24; break;
        default: m = g_match->Period() == 4 ? 24 : 0; break;
    }
    CameraSystem* cs = CAMERA_system();
    if (!cs) return 1;
    // Must come before SetMode, because the mode change reads the transition parameters. They are
    // written even when the mode turns out to be the current one.
    CameraTransitionTime(10);
    // Staying in the same mode is not a cut, so the tick of the last cut below must not be
    // touched.
    if (m == cs->Current()->mode) return 1;
    // A hard cut (change kind 0) is the controller's last cut from now on
    // (mode parameter 27, which the in-air framing reads).
    if (a == 0) cs->Current()->modeParameters[27] = g_match->MatchTick();
    cs->SetMode(m, a);
    return 1;
}

std::int32_t StepCameraMode(StepState&, std::int32_t a, std::int32_t b, std::int32_t) {
    CameraSystem* cs = CAMERA_system();
    if (!cs) return 1;
    // Sets a transition time of 50 where the restart camera uses 10, and changes the mode without
    // comparing it with the current one.
    CameraTransitionTime(50);
    cs->SetMode(a, b);
    return 1;
}

std::int32_t StepResetShootoutCamera(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    CameraSystem* cs = CAMERA_system();
    // Applies only to restart type 9 with a camera that is not already in mode 0. In the other
    // cases the restart hold is left as it was.
    if (g_match->RestartType() != 9 || !cs || cs->Current()->mode == 0) return 1;
    g_flags.restartHold = false;
    const int scheme = cs->Current()->scheme;
    // Schemes 6 and 2 take change kind 0, the hard cut; the other schemes use change kind 2.
    if (scheme == 6 || scheme == 2) cs->Current()->SetMode(0, 0);
    else cs->SetMode(0, 2);
    return 1;
}

// The script steps drive the match's presentation script engine. Without
// one (or with no script to choose) they report no script (event 154) and
// finish, so the sequences around them still run their fades, waits and
// camera set-ups.
std::int32_t StepEndScript(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    // Stop comes before End. The overlays are cleared even without an engine, so the step cleans
    // up the same way in both cases.
    if (ScriptEngine* e = ScriptEngine::Get()) {
        e->Stop();
        e->End();
    }
    Overlay::ClearAll();
    return 1;
}

std::int32_t StepClearOverlays(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    Overlay::ClearAll();
    return 1;
}

std::int32_t StepPlayScript(StepState& s, std::int32_t a, std::int32_t, std::int32_t skip) {
    // Done on every call, before the engine is looked up, so the highlight buffer is frozen even
    // when there is no script to play.
    FreezeHighlightBuffer();
    ScriptEngine* e = ScriptEngine::Get();
    if (!e) {
        g_flags.scriptDone = 0;
        return 1;
    }
    const std::int32_t flow = g_match->FlowState();
    // In flow states 11 and 27 a script is abandoned unless a is 1: the step reports no script,
    // stops the engine, starts a transition and finishes in the same tick.
    if ((flow == 11 || flow == 27) && a != 1) {
        EVENTBUS_send(154);
        Overlay::ClearAll();
        e->Stop();
        g_flags.scriptDone = 0;
        RenderManager::RMTransitions::Start(4, 45, false);
        return 1;
    }
    // A soak run does not sit through cut-scenes.
    if (s.elapsed > kSoakScriptTicks && Settings::Instance().GetIntOr("SUPER_SOAK", 0) != 0) skip = 1;
    // Situation 1 ignores a skip during its first 100 ticks. This does not undo the soak skip
    // above, which needs more than 120.
    if (e->GetSituation() == 1 && s.elapsed < 100) skip = 0;
    if (skip) {
        g_flags.sceneHidden = false;
        // The sub-state makes sure the event and the stop happen once. The queue keeps its skip
        // flag until the step finishes, so later calls come back here and only wait for the engine
        // to become idle.
        if (s.subState == 0) {
            EVENTBUS_send(154);
            Overlay::ClearAll();
            e->Stop();
            s.subState = 1;
        }
        g_flags.scriptDone = 0;
        return e->IsBusy() ? 0 : 1;
    }
    // The flag is used up here, so that it cannot end the next script as well.
    if (g_flags.scriptDone) {
        g_flags.scriptDone = 0;
        return 1;
    }
    // State 3 is a loaded script waiting for its start. The scene is shown again at that moment,
    // and later calls wait until the engine is no longer busy.
    if (e->GetState() == 3) {
        e->StartScript(a != 0);
        g_flags.sceneHidden = false;
        return 0;
    }
    return e->IsBusy() ? 0 : 1;
}

std::int32_t StepLoadScript(StepState& s, std::int32_t a, std::int32_t b, std::int32_t skip) {
    // A done flag left by an earlier script would make the following StepPlayScript finish at
    // once.
    g_flags.scriptDone = 0;
    ScriptEngine* e = ScriptEngine::Get();
    if (!e) {
        EVENTBUS_send(154);
        return 1;
    }
    // Kind 1 cannot be skipped during its first 100 ticks, in line with the same limit in
    // StepPlayScript.
    if (a == 1 && s.elapsed < 100) skip = 0;
    if (skip) {
        if (s.subState == 0) return 0;
        EVENTBUS_send(154);
        Overlay::ClearAll();
        e->Stop();
        return 1;
    }
    const bool laggy = Settings::Instance().GetIntOr("LAGGY_ASYNC_LOAD", 0) != 0;
    if (s.subState == 0) {
        // A test setting that makes every load look slow, by a different
        // amount each time. Its draws come from a generator of their own:
        // a setting of one machine moves no stream that peers share, and a
        // run repeats.
        if (laggy) g_flags.scriptDelay = std::int32_t(LaggyLoadRandom().Next() % 60u) + 60;
        // A script still running has to end first. The sub-state stays 0, so the choice is tried
        // again next tick.
        if (e->IsBusy()) return 0;
        ScriptDescriptor* d = nullptr;
        if (!_CHOREO_chooseUnusedScript(a, b, &d)) {
            EVENTBUS_send(154);
            e->Stop();
            return 1;
        }
        if (!e->LoadScript(d)) {
            e->Stop();
            return 1;
        }
        // From here on the script is chosen, and later calls only follow its load instead of
        // choosing another.
        s.subState = 1;
    }
    // A positive b limits the load: once more than b ticks have gone the engine is stopped and the
    // sequence goes on. Rows that pass -1, and the substitution scene with its 0, set no limit.
    if (b > 0 && s.elapsed > b) {
        e->Stop();
        return 1;
    }
    // Loaded (preparing or waiting for its start) or idle: finished; packs
    // still streaming: not yet.
    const std::int32_t state = e->GetState();
    if (state == 1 || state == 3) {
        if (!laggy) return 1;
        // The step finishes when the count reaches zero, so a delay of 60 holds it for 60 calls
        // after the load is complete.
        return --g_flags.scriptDelay < 1 ? 1 : 0;
    }
    return state == 2 ? 0 : 1;
}

std::int32_t StepNextPeriod(StepState&, std::int32_t, std::int32_t, std::int32_t) {
    // An online match is ended here and the period rules below are not touched.
    if (g_match->Online()) {
        g_match->EndOnlineMatch();
        return 1;
    }
    const std::int32_t period = g_match->Period();
    const bool level = g_match->Goals(0) == g_match->Goals(1);
    // Period 1 sets half rules 3. Period 3 with level scores goes on to period 4 with half rules
    // 2. In other cases the step changes nothing.
    if (period == 1 || (period == 3 && level)) {
        g_match->SetHalfRules(3);
        if (period == 3) {
            g_match->SetPeriod(4);
            g_match->SetHalfRules(2);
        }
    }
    return 1;
}

// The substitution cut-scene: the first leaving player of each side is the
// cast of a kind-7 script, played between two short fades. The script steps
// it nests keep their own state pair; without a script engine they report
// no script and finish, so the scene still fades round the change and play
// goes on with event 7.
StepState g_substitutionNested;

// Runs one phase a call and returns 0 after each, so the phases are spread over ticks. The outer
// state must last through the whole scene, which is why the nested steps get a StepState of their
// own.
std::int32_t StepSubstitutionScene(StepState& s, std::int32_t, std::int32_t, std::int32_t skip) {
    StepState& nested = g_substitutionNested;
    switch (s.subState) {
        case 0:
            // Without a pending substitution the step finishes before any fade, and event 7 is not
            // sent.
            if (!g_match->SubstitutionPending()) return 1;
            nested = StepState{};
            s.subState = 1;
            return 0;
        case 1:
            StartTransition(4, 1);
            s.subState = 2;
            return 0;
        case 2:
            if (ScriptEngine* e = ScriptEngine::Get())
                e->SetFeaturedPlayers(g_match->LeavingPlayer(0), g_match->LeavingPlayer(1));
            s.subState = 3;
            return 0;
        case 3: {
            const std::int32_t r = StepLoadScript(nested, 7, 0, 0);
            // RunQueues advances only the outer state, so the nested count has to be raised by
            // hand; the time limits inside the nested steps depend on it.
            ++nested.elapsed;
            if (r == 1) s.subState = 4;
            return 0;
        }
        case 4:
            // The count runs from the start of the scene and includes the loading, so a quick load
            // is padded out to 76 ticks and a slower one adds no extra wait.
            if (s.elapsed < kSubstitutionLoadTicks) return 0;
            if (ScriptEngine* e = ScriptEngine::Get()) e->SetPitchScaling(true);
            // Starts the play step from zero. The sub-state left by the load step would otherwise
            // look like a skip already handled.
            nested = StepState{};
            s.subState = 5;
            return 0;
        case 5: {
            // The runner's skip reaches the cut-scene on its first tick only.
            const std::int32_t r = StepPlayScript(nested, 0, 0, skip && nested.subState == 0 ? 1 : 0);
            ++nested.elapsed;
            if (r != 1) return 0;
            StartTransition(2, 15);
            s.subState = 6;
            return 0;
        }
        case 6:
            // Undoes the scaling of phase 4 only now, one tick after the closing transition was
            // started.
            if (ScriptEngine* e = ScriptEngine::Get()) e->SetPitchScaling(false);
            s.subState = 7;
            return 0;
        case 7:
            StartTransition(4, 1);
            StartTransition(1, 15);
            s.subState = 8;
            return 0;
        case 8:
        case 9:
            // Returns at once, so its result is not needed. It stops the script and clears the
            // overlays before play goes on.
            StepEndScript(nested, 0, 0, 0);
            s.subState = 10;
            return 0;
        default:
            EVENTBUS_send(7);
            return 1;
    }
}

// The sequences lie end to end in one flat array, and the row numbers are only comments. An entry
// holds the handler, whether the queue's skip reaches it, then a and b. The division into
// sequences comes from kStepCounts, so adding or removing a step means changing the count of its
// row and the total in the assertion below.
constexpr ChoreoStep kSteps[] = {
    /* 0 */ {&StepResumePlay, 0, 0, 0},
    /* 1 */ {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepResetHighlights, 0, 0, 0}, {&StepTransition, 0, 0, 0},
    /* 2 */ {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepResetHighlights, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 1, 45},
    /* 3 */ {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepResetHighlights, 0, 0, 0},
    /* 4 */ {&StepSubstitutionScene, 1, 0, 0}, {&StepResumePlay, 0, 0, 0}, {&StepResetHighlights, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 5 */ {&StepLoadScript, 0, 10, -1}, {&StepWait, 0, 150, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepTransition, 0, 4, 15}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 6 */ {&StepShowScene, 0, 0, 0}, {&StepFreezeHighlights, 0, 0, 0}, {&StepPauseSimulation, 0, 1, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 30}, {&StepReplayNewestHighlight, 1, 0, 0}, {&StepTransition, 0, 4, 30}, {&StepPauseSimulation, 0, 0, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 7 */ {&StepLoadScript, 0, 13, -1}, {&StepWait, 0, 150, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 8 */ {&StepWait, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 9 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepLoadScript, 0, 8, -1}, {&StepWait, 0, 150, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0},
    /* 10 */ {&StepShowScene, 0, 0, 0}, {&StepFreezeHighlights, 0, 0, 0}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0}, {&StepShowScene, 0, 1, 0},
    /* 11 */ {&StepShowScene, 0, 0, 0}, {&StepFreezeHighlights, 0, 0, 0}, {&StepCameraMode, 0, 23, 0}, {&StepResumePlay, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 1, 30},
    /* 12 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepWait, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 13 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 14 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 15 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 16 */ {&StepFreezeHighlights, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 17 */ {&StepLoadScript, 0, 14, -1}, {&StepWait, 0, 150, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0},
    /* 18 */ {&StepLoadScript, 0, 12, -1}, {&StepWait, 0, 150, 0}, {&StepSaveHighlight, 0, 1, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransitionOrSubstitution, 0, 4, 45}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0},
    /* 19 */ {&StepWait, 0, 150, 0}, {&StepSaveHighlight, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepInstantReplay, 1, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransitionOrSubstitution, 0, 1, 30}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0},
    /* 20 */ {&StepWait, 0, 25, 0}, {&StepSaveHighlight, 0, 0, 0},
    /* 21 */ {&StepWait, 0, 50, 0}, {&StepSaveHighlight, 0, 0, 2},
    /* 22 */ {&StepWaitOrReady, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepCameraMode, 0, 24, 0}, {&StepResumePlay, 0, 0, 0},
    /* 23 */ {&StepWaitOrReady, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepCameraMode, 0, 24, 0}, {&StepResumePlay, 0, 0, 0},
    /* 24 */ {&StepWait, 0, 37, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 25 */ {&StepWait, 0, 12, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 26 */ {&StepWait, 0, 37, 0}, {&StepCameraForRestart, 0, 2, 0},
    /* 27 */ {&StepCameraForRestart, 0, 0, 0},
    /* 28 */ {&StepCameraForRestart, 0, 2, 0},
    /* 29 */ {&StepWaitBallTouched, 0, 0, 0}, {&StepWait, 0, 37, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 30 */ {&StepWaitBallTouched, 0, 0, 0}, {&StepWait, 0, 10, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 31 */ {&StepWaitBallTouched, 0, 0, 0}, {&StepWait, 0, 10, 0}, {&StepCameraForRestart, 0, 2, 0},
    /* 32 */ {&StepWait, 0, 125, 0}, {&StepResetShootoutCamera, 0, 0, 0},
    /* 33 */ {&StepTransition, 0, 2, 20}, {&StepWait, 0, 25, 0}, {&StepPlaceTaker, 0, 0, 0}, {&StepTransition, 0, 1, 20},
    /* 34 */ {&StepTransition, 0, 2, 20}, {&StepWait, 0, 20, 0}, {&StepPrepareTaker, 0, 0, 0}, {&StepCameraMode, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepTransition, 0, 1, 20},
    /* 35 */ {&StepWait, 0, 75, 0}, {&StepTransition, 0, 4, 45}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 36 */ {&StepWait, 0, 90, 0}, {&StepSaveHighlight, 0, 1, 0}, {&StepLoadScript, 0, 5, -1}, {&StepWait, 0, 65, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransitionOrSubstitution, 0, 4, 45}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 37 */ {&StepLoadScript, 0, 5, -1}, {&StepWait, 0, 90, 0}, {&StepSaveHighlight, 0, 1, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepShowScene, 0, 1, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 38 */ {&StepLoadScript, 0, 4, -1}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepNextPeriod, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 39 */ {&StepLoadScript, 0, 6, -1}, {&StepWait, 0, 75, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepTransition, 0, 4, 45},
    /* 40 */ {&StepLoadScript, 0, 11, -1}, {&StepWait, 0, 75, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45},
    /* 41 */ {&StepLoadScript, 0, 6, -1}, {&StepWait, 0, 75, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepTransition, 0, 7, 45}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepLoadScript, 1, 9, -1}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 42 */ {&StepLoadScript, 0, 11, -1}, {&StepWait, 0, 75, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepTransition, 0, 7, 45}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepLoadScript, 1, 9, -1}, {&StepPlayScript, 1, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 43 */ {&StepWait, 0, 100, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 44 */ {&StepLoadScript, 0, 11, -1}, {&StepWait, 0, 100, 0}, {&StepShowScene, 0, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 45 */ {&StepWait, 0, 100, 0}, {&StepNop, 0, 0, 0}, {&StepInstantReplay, 1, 0, 0}, {&StepTransition, 0, 2, 30}, {&StepWait, 0, 30, 0}, {&StepResumePlay, 0, 0, 0},
    /* 46 */ {&StepPitchScaling, 0, 1, 0}, {&StepSendEvent155, 0, 0, 0}, {&StepLoadScript, 0, 1, -1}, {&StepPlayScript, 1, 0, 0}, {&StepPauseSimulation, 0, 1, 0}, {&StepTransition, 0, 2, 30}, {&StepWait, 0, 30, 0}, {&StepTransition, 0, 7, 1}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPauseSimulation, 0, 0, 0}, {&StepLoadScript, 0, 1, 5}, {&StepTransition, 0, 1, 30}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 47 */ {&StepTransition, 0, 2, 0}, {&StepShowScene, 0, 0, 0}, {&StepClearOverlays, 0, 0, 0}, {&StepTransition, 0, 1, 30}, {&StepWait, 0, 1, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepShowScene, 0, 1, 0},
    /* 48 */ {&StepShowScene, 0, 0, 0}, {&StepClearOverlays, 0, 0, 0}, {&StepSendEvent155, 0, 0, 0}, {&StepWait, 0, 1, 0}, {&StepCameraMode, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepClearOverlays, 0, 0, 0}, {&StepTransition, 0, 1, 30}, {&StepResumePlay, 0, 0, 0},
    /* 49 */ {&StepWait, 1, 50, 0}, {&StepOpenMenu, 0, 3, 0},
    /* 50 */ {&StepWait, 1, 250, 0}, {&StepOpenMenu, 0, 0, 0},
    /* 51 */ {&StepPitchScaling, 0, 1, 0}, {&StepSendEvent155, 0, 0, 0}, {&StepLoadScript, 0, 1, -1}, {&StepWait, 0, 25, 0}, {&StepPlayScript, 0, 1, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0},
    /* 52 */ {&StepShowScene, 0, 1, 0}, {&StepOpenMenu, 0, 6, 0}, {&StepWaitUnpaused, 0, 0, 0},
    /* 53 */ {&StepWait, 0, 150, 0}, {&StepSaveHighlight, 0, 1, 0},
    /* 54 */ {&StepWait, 0, 25, 0}, {&StepTransition, 0, 4, 45}, {&StepInstantReplay, 1, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 55 */ {&StepWait, 0, 150, 0},
    /* 56 */ {&StepWait, 0, 187, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0},
    /* 57 */ {&StepSendEvent155, 0, 0, 0}, {&StepTransition, 0, 4, 45}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 58 */ {&StepTransition, 0, 1, 30}, {&StepWait, 0, 2, 0}, {&StepLoadScript, 0, 3, -1}, {&StepWait, 0, 25, 0}, {&StepTransition, 0, 1, 30}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepCameraMode, 0, 23, 0}, {&StepResumePlay, 0, 0, 0}, {&StepTransition, 0, 1, 30},
    /* 59 */ {&StepTransition, 0, 1, 30},
    /* 60 */ {&StepWait, 0, 15, 0}, {&StepCameraMode, 0, 0, 0},
    /* 61 */ {&StepLoadScript, 0, 2, -1}, {&StepWait, 0, 20, 0}, {&StepTransition, 0, 4, 45}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepResumePlay, 0, 0, 0},
    /* 62 */ {&StepLoadScript, 0, 4, -1}, {&StepWait, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepPitchScaling, 0, 1, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepTransition, 0, 4, 45}, {&StepNextPeriod, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
    /* 63 */ {&StepWait, 0, 150, 0}, {&StepTransition, 0, 4, 45}, {&StepOpenMenu, 0, 5, 0},
    /* 64 */ {&StepReleasePause, 0, 0, 0},
    /* 65 */ {&StepResumePlay, 0, 0, 0},
    /* 66 */ {&StepWait, 0, 75, 0},
    /* 67 */ {&StepClearOverlays, 0, 0, 0},
    /* 68 */ {&StepTransition, 0, 2, 10}, {&StepApplySubstitutions, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepTransition, 0, 1, 30},
    /* 69 */ {&StepTransition, 0, 2, 10}, {&StepApplySubstitutions, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepTransition, 0, 1, 60},
    /* 70 */ {&StepWait, 0, 20, 0}, {&StepHighlightReel, 1, 0, 0},
    /* 71 */ {&StepOpenMenu, 0, 4, 0},
    /* 72 */ {&StepTransition, 0, 2, 0}, {&StepShowScene, 0, 0, 0}, {&StepClearOverlays, 0, 0, 0}, {&StepTransition, 0, 1, 30}, {&StepWait, 0, 25, 0}, {&StepResumePlay, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepShowScene, 0, 1, 0},
    /* 73 */ {&StepLoadScript, 0, 2, -1}, {&StepWait, 0, 5, 0}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepWait, 0, 5, 0}, {&StepResumePlay, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepCameraForRestart, 0, 0, 0}, {&StepShowScene, 0, 1, 0},
    /* 74 */ {&StepPitchScaling, 0, 1, 0}, {&StepSendEvent155, 0, 0, 0}, {&StepLoadScript, 0, 1, 2}, {&StepPlayScript, 1, 0, 0}, {&StepPauseSimulation, 0, 1, 0}, {&StepTransition, 0, 2, 30}, {&StepWait, 0, 30, 0}, {&StepTransition, 0, 7, 1}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPauseSimulation, 0, 0, 0}, {&StepPitchScaling, 0, 1, 0}, {&StepSendEvent155, 0, 0, 0}, {&StepLoadScript, 0, 1, 1}, {&StepPlayScript, 1, 0, 0}, {&StepPauseSimulation, 0, 1, 0}, {&StepTransition, 0, 2, 30}, {&StepWait, 0, 30, 0}, {&StepTransition, 0, 7, 1}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPauseSimulation, 0, 0, 0}, {&StepLoadScript, 0, 1, 5}, {&StepTransition, 0, 1, 30}, {&StepPlayScript, 1, 0, 0}, {&StepShowScene, 0, 0, 0}, {&StepEndScript, 0, 0, 0}, {&StepPitchScaling, 0, 0, 0}, {&StepShowScene, 0, 1, 0}, {&StepCameraMode, 0, 0, 0}, {&StepResumePlay, 0, 0, 0},
};
// One count for each sequence, in table order. The first three are 1, 5 and 5, so sequence 2
// starts at entry 6 and sequence 3 at entry 11.
constexpr std::int32_t kStepCounts[kSequenceCount] = {
    1, 5, 5, 3, 4, 11, 10, 11, 4, 11, 5, 6, 5, 4, 4,
    4, 4, 9, 16, 10, 2, 2, 4, 4, 2, 2, 2, 1, 1, 3,
    3, 3, 2, 4, 6, 4, 18, 12, 9, 10, 9, 16, 16, 5, 14,
    6, 20, 8, 9, 2, 2, 8, 3, 2, 6, 1, 4, 4, 14, 1,
    2, 11, 12, 3, 1, 1, 1, 1, 4, 4, 2, 1, 8, 11, 31,
};

// Turns the flat table into a start pointer and a count per sequence while compiling, by adding up
// the counts. One wrong count would shift the start of every sequence after it.
struct SequenceTable {
    ChoreoSequence entries[kSequenceCount];
    constexpr SequenceTable() : entries() {
        int at = 0;
        for (int i = 0; i < kSequenceCount; ++i) {
            entries[i] = {&kSteps[at], kStepCounts[i]};
            at += kStepCounts[i];
        }
    }
};
constexpr SequenceTable kSequences;
// Checks only the length of the flat table. A step moved from one row to another keeps this total,
// so both rows' counts must be changed by hand.
static_assert(sizeof kSteps / sizeof kSteps[0] == 469, "every step of the 75 sequences");

}  // namespace

void SendEventWords(std::int32_t id, std::initializer_list<std::int32_t> words) {
    // The payload is always eight words. Unused ones are zero and surplus ones are dropped, so a
    // receiver can read any of the eight whatever the sender listed.
    std::int32_t w[8] = {};
    int n = 0;
    for (std::int32_t v : words)
        if (n < 8) w[n++] = v;
    EVENTBUS_send(id, w, sizeof w);
}

// A number out of range gives sequence 0, whose single step resumes play.
const ChoreoSequence& Sequence(int number) { return kSequences.entries[number < 0 || number >= kSequenceCount ? 0 : number]; }

// Only the lowest bit counts, so any index selects one of the two queues: 2 means queue 0.
ChoreoQueue& Queue(int index) { return g_queues[index & 1]; }
Flags& State() { return g_flags; }
EndScreen& EndScreens() { return g_endScreen; }
PauseState& Pauses() { return g_pauses; }
PauseNotice& Notice() { return g_notice; }
OnlineMessage& Message() { return g_message; }

namespace {
std::string DatabaseText(std::int32_t id) {
    const InlineString text = Tabrin::Database::LangDB::Instance().GetString(id);
    // Copies the text with its explicit length, so the result does not depend on the local
    // InlineString.
    return std::string(text.c_str(), std::size_t(text.size()));
}
LanguageTextFn g_languageText = &DatabaseText;
}  // namespace

// Null brings back the language database, so LanguageText can call the pointer without a check.
void SetLanguageText(LanguageTextFn text) { g_languageText = text ? text : &DatabaseText; }
std::string LanguageText(std::int32_t id) { return g_languageText(id); }
void SetMatchView(MatchView* view) { g_match = view ? view : &g_noMatch; }
MatchView* CurrentMatchView() { return g_match; }
void SetInputView(InputView* input) { g_input = input ? input : &g_noInput; }
// An index outside the connected controllers, including the -1 used for none, gives a default
// Controller instead of reaching the input view.
Controller ControllerAt(int i) { return i >= 0 && i < g_input->ControllerCount() ? g_input->Get(i) : Controller{}; }
void RequestUserPause(int user) {
    if (user == 0 || user == 1) g_pauses.requested[user] = true;
}

int HeadSequence(int queue) {
    const ChoreoQueue& q = Queue(queue);
    // Gives -1 for an idle queue, so callers can tell it from sequence 0.
    if (!q.active || q.count <= 0 || !q.entries[q.head]) return -1;
    // The queue entries point into kSequences, so subtracting the start of that array gives the
    // sequence number back.
    return int(q.entries[q.head] - kSequences.entries);
}

bool Queued(int sequence, int queue) {
    const ChoreoQueue& q = Queue(queue);
    // Searches from the head, which also finds the sequence now running and not just those waiting
    // behind it.
    for (int i = 0; i < q.count; ++i) {
        const ChoreoSequence* e = q.entries[(q.head + i) % kQueueRing];
        if (e && e - kSequences.entries == sequence) return true;
    }
    return false;
}

std::int32_t Push(int sequence, int queue) {
    ChoreoQueue& q = Queue(queue);
    // A refused push leaves the queue unchanged, and the caller gets the sequence number back
    // instead of 1.
    if (sequence < 0 || sequence >= kSequenceCount || q.count > kQueueMax - 1) {
        PRINT_printf(PRINT_GENERAL, "CHOREO: sequence %d refused by queue %d (%d queued)\n", sequence, queue & 1, q.count);
        return sequence;
    }
    // The next free place is count entries after the head, wrapped round the ring. Only a pointer
    // into the constant table is stored, so there is nothing to free later.
    q.entries[(q.head + q.count) % kQueueRing] = &kSequences.entries[sequence];
    ++q.count;
    q.active = true;
    return 1;
}

// Drops the head together with its step index, skip and state, so that the next sequence starts
// clean. When the last one goes, the head stays where it is and the following Push uses that place
// again.
void Pop(int queue) {
    ChoreoQueue& q = Queue(queue);
    if (q.count <= 0) {
        q.active = false;
        return;
    }
    --q.count;
    q.stepIndex = 0;
    q.skip = 0;
    q.state = StepState{};
    q.entries[q.head] = nullptr;
    if (q.count == 0) q.active = false;
    else q.head = (q.head + 1) % kQueueRing;
}

bool AnyQueueActive() { return g_queues[0].active || g_queues[1].active; }

constexpr int kStepsPerTickMax = 1024;

// Runs each queue until a step is not finished, so steps that finish at once all happen in the
// same tick. In sequence 24 the camera changes in the tick in which the wait of 37 ends.
bool RunQueues() {
    bool finishedAny = false;
    for (int qi = 0; qi < 2; ++qi) {
        ChoreoQueue& q = g_queues[qi];
        // Each pass finishes a step or stops. A queue holds at most nine
        // sequences of at most 34 steps; a step whose event pushes sequences
        // again could keep it going, so one tick runs at most this many.
        int passes = 0;
        while (q.active && q.count > 0) {
            if (++passes > kStepsPerTickMax) {
                PRINT_printf(PRINT_GENERAL, "CHOREO: queue %d ran %d steps in one tick; the rest waits\n", qi,
                             kStepsPerTickMax);
                break;
            }
            const ChoreoSequence* seq = q.entries[q.head];
            // A sequence already at its end, or an empty entry, is removed without counting as a
            // finished step.
            if (!seq || q.stepIndex >= seq->count) {
                Pop(qi);
                continue;
            }
            const ChoreoStep& step = seq->steps[q.stepIndex];
            // A step not marked as skippable is told 0, but the queue's own flag is left set. The
            // elapsed count goes up only after the call, so a handler sees 0 the first time.
            const std::int32_t r = step.handler(q.state, step.a, step.b, step.skippable ? q.skip : 0);
            q.state.elapsed += 1;
            // Leaves this queue only; the other one still gets its turn in this tick.
            if (r != 1) break;
            finishedAny = true;
            q.state = StepState{};
            // A skip request is used up by the step that finishes, so one request does not run
            // through the rest of the sequence.
            q.skip = 0;
            if (++q.stepIndex >= seq->count) Pop(qi);
        }
    }
    if (finishedAny) g_flags.requestTicks = 0;
    return finishedAny;
}

// ---- pause state --------------------------------------------------------------

void PauseState::Reset() {
    *this = PauseState{};
    // These come after the wipe above, which would otherwise erase what is read from the input
    // view here.
    activeController = g_input->ActiveController();
    secondActive = g_input->SecondPlayer();
    g_flags.pausingController = -1;
}

// Every side other than 0 reads the second flag, not only side 1.
std::int32_t PauseState::SideFlag() const { return ControllerAt(activeController).side == 0 ? flags[0] : flags[1]; }

void PauseState::Release() {
    // The event must carry the controller that paused, so it is sent before that field is replaced
    // by the active controller. Unlike SendPauseEnd, no event 161 goes with it.
    SendEventWords(178, {g_flags.pauseScreenType, 0, 0, 0, g_flags.pausingController});
    g_flags.pausingController = activeController;
}

// ---- overlays -----------------------------------------------------------------

namespace Overlay {

void SetPopup(PopupFn show, void (*interrupt)()) {
    g_popupShow = show;
    g_popupInterrupt = interrupt;
}

void Schedule(std::int32_t type, std::int32_t value, std::int32_t delay) {
    // A positive delay takes the first free slot, and when all are in use the call is dropped. A
    // delay of zero or less shows the overlay at once, unless practice mode hides it or no popup
    // function is installed.
    if (delay > 0) {
        for (OverlaySlot& s : g_overlay)
            if (s.delay < 0) {
                s = {type, value, delay};
                return;
            }
        return;
    }
    if (!PracticeHidesOverlays() && g_popupShow) g_popupShow(type, value);
}

void Tick() {
    for (OverlaySlot& s : g_overlay) {
        // Tested before the countdown, so a delay of 2 becomes 1, then 0, and is shown on the
        // third tick. The slot is freed only after the call, so an overlay scheduled from inside
        // the popup function cannot take it over. If practice mode hides the overlay, the slot is
        // freed all the same.
        if (s.delay == 0 && !PracticeHidesOverlays() && g_popupShow) g_popupShow(s.type, s.value);
        if (s.delay >= 0) --s.delay;
    }
}

void ClearAll() {
    // Freeing the slots only needs the delay; the old type and value are overwritten by the next
    // Schedule.
    for (OverlaySlot& s : g_overlay) s.delay = -1;
    if (g_popupInterrupt) g_popupInterrupt();
}

std::int32_t PendingCalls() {
    std::int32_t n = 0;
    // A slot at zero still counts, because it is shown by the next Tick.
    for (const OverlaySlot& s : g_overlay) n += s.delay >= 0;
    return n;
}

}  // namespace Overlay

// ---- crowd ----------------------------------------------------------------------

namespace Crowd {

void SetIntensityTable(const std::uint8_t table[7][9]) {
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) g_intensity[r][c] = table[r][c];
}

std::uint8_t IntensityAt(int row, int column) {
    // Outside the table the answer is zero, the calmest value.
    return row >= 0 && row < 7 && column >= 0 && column < 9 ? g_intensity[row][column] : 0;
}

float Intensity(int team) {
    // Minute 50 falls in row 3, and everything from minute 90 on uses row 6. With a score of 2-1
    // the leading team has a difference of 1 and reads column 5, the other team column 3.
    // Differences beyond four goals count as four.
    std::int32_t row = g_match->MatchMinute() / 15;
    row = row < 0 ? 0 : row > 6 ? 6 : row;
    std::int32_t d = g_match->Goals(team & 1) - g_match->Goals(1 - (team & 1));
    d = d < -4 ? -4 : d > 4 ? 4 : d;
    // Match type 2 adds one whole step on top of the table.
    return float(g_intensity[row][d + 4]) + (g_match->MatchType() == 2 ? 1.0f : 0.0f);
}

// Adding a half before cutting off the fraction rounds to the nearest level, which works because
// the intensity is not negative: 2.5 gives 3.
std::int32_t Level(int team) { return std::int32_t(Intensity(team) + 0.5f); }
float MeanIntensity() { return (Intensity(0) + Intensity(1)) / 2.0f; }
std::int32_t MeanLevel() { return std::int32_t(MeanIntensity() + 0.5f); }

void UpdateChant() {
    const std::int32_t type = g_match->RestartType();
    std::int32_t next = g_flags.crowdChant;
    const ScriptEngine* script = ScriptEngine::Get();
    // While a script plays, during these restart types, or when the previous restart was of type
    // 7, the chant is 0 whatever the intensity.
    if ((script && script->IsPlaying()) || type == 6 || type == 7 || type == 13 || (type >= 14 && type <= 18) ||
        g_match->PreviousRestartType() == 7) {
        next = 0;
    } else {
        const float mean = MeanIntensity();
        // The two limits differ, so a mean between 2.9 and 3.0 keeps the current chant instead of
        // flipping back and forth. A value other than 0 or 1 is settled to 1.
        if (next == 1 && mean >= 3.0f) next = 0;
        else if (next == 0 && mean < 2.9f) next = 1;
        else if (next != 0 && next != 1) next = 1;
    }
    // Called repeatedly, this sends event 150 only when the chant changes.
    if (next == g_flags.crowdChant) return;
    g_flags.crowdChant = next;
    SendEventWords(150, {next});
}

}  // namespace Crowd

bool LoadIntensity(const char* text, std::size_t length) {
    std::uint8_t table[7][9] = {};
    int n = 0;
    for (std::size_t i = 0; text && i < length && n < 63; ++i) {
        // Everything that is not a digit is passed over, so the text may use any separators and
        // line breaks, and digits after the 63rd are ignored. A null text gives no digits and ends
        // in the failure below.
        if (text[i] < '0' || text[i] > '9') continue;
        // The digits fill the table column by column: the first seven are column 0, and the ninth
        // goes to row 1 of column 1.
        table[n % 7][n / 7] = std::uint8_t(text[i] - '0');
        ++n;
    }
    if (n < 63) {
        PRINT_printf(PRINT_GENERAL, "CHOREO: the intensity table has %d of its 63 digits; the crowd stays calm\n", n);
        // An incomplete table is not used in part. Zeros replace it, along with any table loaded
        // earlier.
        const std::uint8_t zero[7][9] = {};
        Crowd::SetIntensityTable(zero);
        return false;
    }
    Crowd::SetIntensityTable(table);
    return true;
}

bool LoadIntensity() {
    std::uint64_t size = 0;
    char* text = PRES_readPathTableFile("intensity", "PRES::Choreo", 0, &size);
    // Also called when the file could not be read, so that the zero table is installed and the
    // message printed.
    const bool whole = LoadIntensity(text, std::size_t(size));
    if (text) SHELL_freeFile(text);
    return whole;
}

bool LoadReplayLibrary() {
    std::uint64_t size = 0;
    char* data = PRES_readPathTableFile("replays.bin", "Animation", 0, &size);
    if (!data) {
        // Without the file the previous library is emptied too, so replays from an earlier load
        // are not kept.
        REPLAY_manager().Clear();
        PRINT_printf(PRINT_GENERAL, "CHOREO: no replay library; replays end at once\n");
        return false;
    }
    const bool ok = REPLAY_manager().LoadImage(reinterpret_cast<const std::uint8_t*>(data), std::size_t(size));
    SHELL_freeFile(data);
    return ok;
}

// ---- highlight importance ------------------------------------------------------

namespace Highlight {

std::int32_t Importance(int team) {
    const std::int32_t g = g_match->Goals(team & 1), o = g_match->Goals(1 - (team & 1));
    std::int32_t v;
    // A single goal gives 80 to both teams and has to be tested first, or the leader at 1-0 would
    // get 72 from the one-goal lead. Otherwise 2-2 gives 44, 3-2 gives 76 to the leader and 54 to
    // the other side, and 4-1 gives 28 to the leader.
    if (g + o == 1) v = 80;
    else if (g == o) v = 2 * g + 40;
    else if (g == o + 1) v = 2 * g + 70;
    else if (g + 1 == o && o >= 3) v = 2 * g + 50;
    else v = 2 * g + 20;
    // The bonuses look for the newest event of replay kinds 17, 2, 9, 18 and
    // 19 (the kinds, not masks of those values: the shot, woodwork and
    // build-up qualities the replays are chosen by).
    static constexpr struct {
        int kind;
        std::int32_t bonus;
    } kBonuses[] = {{17, 5}, {2, 10}, {9, 5}, {18, 5}, {19, 5}};
    const ReplayEventHistory& h = REPLAY_liveHistory();
    const std::uint32_t last = REPLAY_lastTick();
    for (const auto& b : kBonuses)
        if (const ReplayEvent* e = h.FindNewest(1u << b.kind))
            if (REPLAY_isFresh(*e, last)) v += b.bonus;
    return v > 200 ? 200 : v;
}

}  // namespace Highlight

bool HideIndicators() {
    // Without the whistle mark the indicators stay. With it they still stay while a script is busy
    // or a highlight plays.
    if (!g_flags.whistleMark) return false;
    if (const ScriptEngine* e = ScriptEngine::Get(); e && e->IsBusy()) return false;
    if (HIGHLIGHTS_isPlaying()) return false;
    // With this match flag set, only restart types 6 and 7 hide the indicators.
    if (g_match->MatchFlags() & 0x8) {
        const std::int32_t t = g_match->RestartType();
        return t == 6 || t == 7;
    }
    return true;
}

AddCarryRandom& LaggyLoadRandom() {
    // Seeded once, on the first call. The reference lets every draw move the same generator on, so
    // later loads get new delays while the series is the same in each run.
    static AddCarryRandom r = [] {
        AddCarryRandom g;
        g.Seed(60);
        return g;
    }();
    return r;
}

}  // namespace Choreo
