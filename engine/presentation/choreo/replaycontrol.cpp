// Replay control: the replay steps of the choreography, the start and stop
// of a view, and the highlight buffer and camera as the replay programs
// drive them.
#include "engine/presentation/choreo/replaycontrol.h"

#include "engine/render/post/postparams.h"

#include "engine/hud/overlay/transitions.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/render/post/postparams.h"
#include "engine/sim/match/eventbus.h"

namespace Choreo {

namespace {

// Plays replays as step functions that keep their place in StepState::subState, returning 0 while
// they have more to do and 1 once they are done. BeginView selects a sequence, StartPlayback sets
// the buffer and the active flag going, RunProgram advances the sequence's commands on each later
// tick, and StopReplay takes it all down. The replay programs reach the engine only through the
// clock and host adapters defined here. The flags in g_replay are shared by the steps; reelRunning
// also decides whether the instant replay draws on a saved highlight or the live history.
ReplayFlags g_replay;

// The highlight buffer as the replay programs move its clock; the buffer
// reports true when a move stopped at an end of the recording.
struct BufferReplayClock final : ReplayClock {
    // The buffer is looked up on every call rather than kept, so the clock works while none
    // exists: it is then not playing, reads 0 and refuses moves.
    bool Exists() const override { return HIGHLIGHTS_buffer() != nullptr; }
    bool Playing() const override { return HIGHLIGHTS_buffer() && HIGHLIGHTS_buffer()->Playing(); }
    float Clock() const override { return HIGHLIGHTS_buffer() ? HIGHLIGHTS_buffer()->Clock() : 0.0f; }
    // The result is inverted: the programs get true when the move went through, and false when it
    // hit an end of the recording or there is no buffer.
    bool Seek(float tick) override { return HIGHLIGHTS_buffer() && !HIGHLIGHTS_buffer()->Seek(tick); }
    bool Step(float ticks) override { return HIGHLIGHTS_buffer() && !HIGHLIGHTS_buffer()->Step(ticks); }
};

struct MatchReplayHost final : ReplayHost {
    void ShowCamera(const char* name, int blend) override {
        CameraSystem* cs = CAMERA_system();
        if (!cs) return;
        // The division is in whole numbers, so a blend of 30 stores 5, while 2 to 5 store 0 yet
        // still select mode 2.
        if (blend >= 2) {
            cs->Current()->modeParameters[1] = blend / 6;
            cs->Current()->ShowDefinition(name, 2);
        } else {
            cs->Current()->ShowDefinition(name, 0);
        }
    }
    void StartTransition(int kind, int length) override { RenderManager::RMTransitions::Start(kind, length, false); }
    void SendEvent(int id, const std::int32_t* words, int count) override {
        // The event always carries four words: two given words go out followed by two zeros, and
        // words past the fourth are dropped.
        std::int32_t w[4] = {};
        for (int i = 0; i < count && i < 4; ++i) w[i] = words[i];
        EVENTBUS_send(id, w, sizeof w);
    }
    void PenaltyIndicator() override { CurrentMatchView()->PenaltyKeeperIndicator(); }
};

BufferReplayClock g_bufferClock;
MatchReplayHost g_replayHost;

// A presentation cue: event 171 with (n, none, none).
void PresentationCue(std::int32_t n) { EVENTBUS_sendNotice(n, nullptr, nullptr); }

bool InPlayStates() {
    const std::int32_t s = CurrentMatchView()->FlowState();
    return s >= 1 && s <= 9;
}

bool ReplaySettingOn(const char* key) { return Settings::Instance().GetIntOr(key, 0) != 0; }

// Callers take a result of 1 to mean that the current view's program has ended.
std::int32_t RunProgram() { return REPLAY_manager().RunCommands(g_bufferClock, g_replayHost); }

// The reel kind of a saved highlight's kind.
std::int32_t ReelKind(std::int32_t kind) {
    switch (kind) {
        case 0: return 8;
        case 2:
        case 3:
        case 4: return 9;
        case 5: return 7;
        default: return 6;
    }
}

// The current highlight is reached by resetting and then stepping forward index times, never past
// the buffer's count.
void MakeCurrent(HighlightBuffer* hb, int index) {
    hb->ResetCurrent();
    for (int i = 0; i < index && i < hb->Count(); ++i) hb->NextCurrent();
}

}  // namespace

ReplayFlags& Replays() { return g_replay; }

bool BeginView(bool forHighlight) {
    ReplaySequenceManager& m = REPLAY_manager();
    ReplayEventHistory history;
    history.Clear();
    // The kind stays -1 when a highlight view is asked for but no slot is available; the selection
    // is then made from an empty history with team 0.
    std::int32_t kind = -1;
    if (forHighlight) {
        HighlightBuffer* hb = HIGHLIGHTS_buffer();
        const HighlightSlot* slot = hb && hb->Count() > 0 ? hb->Slot(hb->CurrentIndex()) : nullptr;
        if (slot) {
            history.Read(slot->events);
            m.SetSelection(history, slot->team, slot->direction != 0);
            kind = ReelKind(slot->kind);
        } else {
            m.SetSelection(history, 0, false);
        }
    } else {
        std::int32_t team = 0;
        bool mirrorOff = false;
        // This must come before the filter, which needs the team it fills in.
        CurrentMatchView()->ReplaySituation(&team, &kind, &mirrorOff);
        REPLAY_liveHistory().Filter(team, CurrentMatchView()->PlayStoppedTick(), &history);
        m.SetSelection(history, team, mirrorOff);
    }
    return m.BeginView(kind);
}

void StartPlayback(bool forHighlight) {
    // In flow states 1 to 9 a request to start turns into a stop, so a replay cannot begin over
    // play in those states.
    if (InPlayStates()) {
        StopReplay();
        return;
    }
    ReplaySequenceManager& m = REPLAY_manager();
    // Without a selected sequence only the program is restarted; the buffer, the active flag and
    // event 151 are left alone.
    if (!m.Current()) {
        m.RestartProgram();
        return;
    }
    m.BeginPlayback();
    // The replay's depth-of-field look (none where the device or the
    // quality profile has no post effects).
    GWLAB::SGR_enableDepthOfField(true);
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer()) {
        if (forHighlight) hb->LoadHighlight();
        else hb->StartPlayback();
    }
    // The flag is raised before the event goes out, so a listener run by the send already sees the
    // replay as active.
    State().replayActive = true;
    EVENTBUS_send(151);
}

// Can be called with nothing playing: only the buffer's EndPlayback is conditional, while the
// look, the manager, the flag and event 152 are handled on every call.
void StopReplay() {
    GWLAB::SGR_disableDepthOfField();
    if (HighlightBuffer* hb = HIGHLIGHTS_buffer())
        if (hb->Playing()) hb->EndPlayback();
    REPLAY_manager().EndPlayback();
    State().replayActive = false;
    EVENTBUS_send(152);
}

void ResumeAfterPause() {
    CameraSystem* cs = CAMERA_system();
    if (!cs) return;
    // A replay that was on screen gets its camera mode 26 back and keeps its effect; the early
    // return skips the clearing below.
    if (REPLAY_manager().Current() && HIGHLIGHTS_isPlaying()) {
        cs->SetMode(26, 0);
        return;
    }
    if (Settings::Instance().GetIntOr("PRACTICEMODEFIRSTTIME", 0) < 3) cs->Current()->SetMode(0, 0);
    cs->ClearEffect();
}

std::int32_t StepSaveHighlight(StepState&, std::int32_t a, std::int32_t b, std::int32_t) {
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    if (!hb) return 1;
    HighlightFacts facts;
    // The match view decides whether there is anything to save. If it declines, nothing is stored,
    // but the step still finishes in this one call.
    if (CurrentMatchView()->FillHighlightFacts(a, b, &facts))
        hb->SaveHighlight(State().pendingLength, State().pendingImportance, facts);
    return 1;
}

// The sub-states are separate tests rather than a switch, so one call can reset (0), select (1),
// start (2) and run the program's first tick. When a program ends, the sub-state returns to 1 and
// the next call selects another view; the step finishes once BeginView finds none.
std::int32_t StepInstantReplay(StepState& s, std::int32_t, std::int32_t, std::int32_t skip) {
    ReplaySequenceManager& m = REPLAY_manager();
    if (ReplaySettingOn("USERINTERRUPT_SHORTCUTTOINSTANTREPLAY") || InPlayStates()) {
        if (m.Active()) StopReplay();
        return 1;
    }
    // A cut-scene still loading or on screen gives way to the replay.
    if (ScriptEngine* script = ScriptEngine::Get(); script && script->IsBusy()) script->Stop();
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    if (!hb || hb->FrameCount() <= 0) return 1;
    if (skip) {
        StopReplay();
        return 1;
    }
    if (s.subState == 0) {
        // The view number is reset only here, not on the way back to sub-state 1, so later
        // selections do not start over from the first view.
        m.SetViewNumber(0);
        g_replay.cueGiven = g_replay.secondCueGiven = false;
        s.subState = 1;
    }
    if (s.subState == 1) {
        if (!BeginView(g_replay.reelRunning)) {
            StopReplay();
            return 1;
        }
        s.subState = 2;
    }
    if (s.subState == 2) {
        StartPlayback(g_replay.reelRunning);
        s.subState = 3;
        g_replay.subTicks = 0;
        g_replay.cueGiven = g_replay.secondCueGiven = false;
    }
    // Read before the increment, so the cue for the sequence's kind waits until the second tick of
    // the view.
    const bool firstTick = g_replay.subTicks == 0;
    ++g_replay.subTicks;
    if (RunProgram() == 1) s.subState = 1;
    const std::int32_t d = m.Current() ? m.Current()->kind : -1;
    if (!firstTick && !g_replay.cueGiven) {
        g_replay.cueGiven = true;
        // Kinds 1, 2 and 3 send events 163, 164 and 165; kind 5 sends 162, and only in commentary
        // states 0 and 1.
        if (d >= 1 && d <= 3) EVENTBUS_send(162 + d);
        const std::int32_t commentary = CurrentMatchView()->CommentaryState();
        if (d == 5 && (commentary == 0 || commentary == 1)) EVENTBUS_send(162);
    }
    if (g_replay.subTicks > 100 && !g_replay.secondCueGiven) {
        // Set whatever the kind, so the choice is made once per view, on tick 101, even if no cue
        // matches.
        g_replay.secondCueGiven = true;
        if (d == 2) PresentationCue(30);
        else if (d == 3) PresentationCue(29);
        else if (d == 0) PresentationCue(State().speechCue ? 28 : 27);
    }
    return 0;
}

std::int32_t StepReplayNewestHighlight(StepState& s, std::int32_t, std::int32_t, std::int32_t skip) {
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    auto finish = [] {
        g_replay.reelRunning = false;
        return 1;
    };
    if (skip || ReplaySettingOn("SUPER_SOAK")) {
        if (hb && hb->HighlightActive()) StopReplay();
        return finish();
    }
    switch (s.subState) {
        case 0: {
            if (!hb || hb->Count() <= 0) return finish();
            const int newest = hb->Count() - 1;
            const HighlightSlot* slot = hb->Slot(newest);
            if (!slot) return finish();
            // Cutting the difference to 16 bits keeps the age right when the tick count wraps: an
            // end tick of 65500 and a last tick of 100 give 136.
            const std::uint16_t age = std::uint16_t(std::uint32_t(hb->LastTick()) - slot->endTick);
            // Only an unviewed highlight of kind 2 or 6 that ended less than 900 ticks ago is
            // shown.
            if (age >= 900 || (slot->kind != 2 && slot->kind != 6) || slot->viewed) return finish();
            MakeCurrent(hb, newest);
            s.subState = 1;
            return 0;
        }
        case 1:
            REPLAY_manager().SetViewNumber(0);
            BeginView(true);
            StartPlayback(true);
            s.subState = 2;
            return 0;
        default:
            // One view is all this step plays: the first program to end finishes it.
            if (RunProgram() == 1) {
                StopReplay();
                return finish();
            }
            return 0;
    }
}

ReelFrontEnd& ReelFrontEndHooks() {
    // One shared instance whose pointers start out null, hence the reel's test of each hook before
    // calling it.
    static ReelFrontEnd hooks;
    return hooks;
}

std::int32_t StepHighlightReel(StepState& s, std::int32_t, std::int32_t, std::int32_t skip) {
    if (ReplaySettingOn("DEMO_VAR")) {
        SendEventWords(175, {1});
        return 1;
    }
    if (State().paused) return 1;
    HighlightBuffer* hb = HIGHLIGHTS_buffer();
    if (skip || ReplaySettingOn("SUPER_SOAK") || !hb || hb->Count() <= 0) {
        if (hb && hb->HighlightActive()) StopReplay();
        g_replay.reelRunning = false;
        SendEventWords(175, {0});
        return 1;
    }
    ReplaySequenceManager& m = REPLAY_manager();
    if (s.subState == 0) {
        g_replay.cueGiven = g_replay.secondCueGiven = g_replay.skipView = false;
        g_replay.reelRunning = true;
        hb->ResetCurrent();
        SendEventWords(175, {1});
        ReelFrontEnd& fe = ReelFrontEndHooks();
        if (fe.takeMouse) fe.takeMouse();
        RenderManager::RMTransitions::Start(4, 45, false);
        if (Settings::Instance().GetIntOr("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0) != 0 && fe.loadMovie)
            fe.loadMovie("gui_new/popups/saving", "_level0");
        m.SetViewNumber(0);
        s.subState = 1;
    }
    if (s.subState == 1) {
        // Bounds the search within one tick. Every failed try moves to the next highlight, and
        // failing on the last one ends the reel, so three highlights without a view end it on the
        // third try.
        const int attempts = 2 * hb->Count();
        bool found = false;
        for (int i = 0; i < attempts && !found; ++i) {
            if (BeginView(true)) {
                StartPlayback(true);
                PRINT_printf(PRINT_SYSTEM, "CHOREO: reel: highlight %d of %d, view %d\n", hb->CurrentIndex() + 1,
                             hb->Count(), m.ViewNumber());
                found = true;
                break;
            }
            if (hb->CurrentIndex() >= hb->Count() - 1) {
                StopReplay();
                g_replay.reelRunning = false;
                SendEventWords(175, {0});
                EVENTBUS_send(180);
                Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0);
                return 1;
            }
            hb->NextCurrent();
            // The next highlight has to start from its first view, not from the number reached in
            // the one just left.
            m.SetViewNumber(0);
        }
        if (!found) return 0;
        s.subState = 2;
        g_replay.subTicks = 0;
        g_replay.secondCueGiven = false;
        return 0;
    }
    ++g_replay.subTicks;
    if (g_replay.subTicks > 100 && !g_replay.secondCueGiven) {
        g_replay.secondCueGiven = true;
        PresentationCue(34);
    }
    // A requested skip bypasses the program for this tick and is used up at once. Either way the
    // next call looks for another view, with a transition started over the change.
    if (g_replay.skipView || RunProgram() == 1) {
        g_replay.skipView = false;
        s.subState = 1;
        RenderManager::RMTransitions::Start(4, 30, false);
    }
    return 0;
}

}  // namespace Choreo

bool REPLAY_isPlaying() { return HIGHLIGHTS_isPlaying(); }

bool REPLAY_isPlayingHighlights() {
    const HighlightBuffer* hb = HIGHLIGHTS_buffer();
    // The flag alone is not enough: an empty buffer counts as not playing highlights.
    return hb && Choreo::Replays().reelRunning && hb->Count() > 0;
}
