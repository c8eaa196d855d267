#pragma once
// The referee's stoppage sequence as the rules drive it: the current step,
// its tick counter and phase, and the cues of the presentation that hand
// the restart back to the referee. The team AI's stoppage sequences replace
// the least form here when they land.
#include <cstdint>

struct StoppageState {
  std::int32_t step;
  std::int32_t phase;
  // The advantage indicator is shown; the clock's tick step cancels it once
  // no advantage step runs.
  bool indicatorShown;
};
StoppageState& STOPPAGE_state();
// The presentation's answer to a finished stoppage (event 149): the restart
// is ready, so the referee's stoppage total moves on (event 44).
void STOPPAGE_onRestartReady(std::int32_t id, const void* payload);
// Every tick from the referee's step: a period's first kick that waits with
// no sequence running starts the restart set-up.
void STOPPAGE_periodStartCue();
