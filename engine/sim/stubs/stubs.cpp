// The least forms of the match loop's per-match resets that belong to the
// modules above the spine (the contests, the keeper, the live players, off
// the ball, ball play, the stoppage's presentation switch). Each does
// nothing, and each is weak: where the owner is linked (the engine library
// and the whole-match tests load every part whole) the owner's definition
// wins. A module's own tests that link the spine without those modules get
// these instead, so that resolving a reset does not pull in an upper
// module whose definitions would replace the module's own least forms.
#define STUB __attribute__((weak))

STUB void STOPPAGE_setPresentationRuns(bool) {}
STUB void TACKLE_resetMatch() {}
STUB void GK_resetMatch() {}
STUB void LIVE_resetMatch() {}
STUB void OFFBALL_resetMatch() {}
STUB void BALLPLAY_resetTouchesForMatch() {}
