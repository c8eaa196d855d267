#pragma once
// Replay control: the instant replay, the replay of the newest highlight,
// the highlight reel and the highlight save, as choreography steps over the
// replay sequence manager and the highlight buffer; the start and stop of a
// replay view.
#include <cstdint>

#include "engine/presentation/choreo/choreo.h"

namespace Choreo {

struct ReplayFlags {
    bool reelRunning = false;
    bool skipView = false;
    bool cueGiven = false, secondCueGiven = false;
    std::int32_t subTicks = 0;  // ticks in the current sub-state
};
ReplayFlags& Replays();

// What the reel asks of the vector-UI front end as it starts (the engine's
// GUI host fills these; unset they are skipped): the GUI takes the mouse
// cursor, and a movie goes onto a level (the "saving" popup while the reel
// is recorded as a movie).
struct ReelFrontEnd {
    void (*takeMouse)() = nullptr;
    void (*loadMovie)(const char* name, const char* level) = nullptr;
};
ReelFrontEnd& ReelFrontEndHooks();

// Starts the view selected last (from the current highlight when
// forHighlight); outside play states 1 to 9.
void StartPlayback(bool forHighlight);
void StopReplay();
// Selects the next view: the live history by the replay situation, or the
// current highlight's history; true when a sequence was found.
bool BeginView(bool forHighlight);
void ResumeAfterPause();

std::int32_t StepSaveHighlight(StepState& s, std::int32_t a, std::int32_t b, std::int32_t skip);
std::int32_t StepInstantReplay(StepState& s, std::int32_t a, std::int32_t b, std::int32_t skip);
std::int32_t StepReplayNewestHighlight(StepState& s, std::int32_t a, std::int32_t b, std::int32_t skip);
std::int32_t StepHighlightReel(StepState& s, std::int32_t a, std::int32_t b, std::int32_t skip);

}  // namespace Choreo

// A replay is being played: the highlight buffer exists and plays back.
bool REPLAY_isPlaying();
// The highlight reel is on and holds at least one highlight.
bool REPLAY_isPlayingHighlights();
