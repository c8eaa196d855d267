#pragma once
// The multimedia timer: one-shot and periodic timer events whose callbacks
// run on a timer thread of this layer, at 1 ms resolution.
#include "platform/base/clocks.h"
#include "platform/base/wintypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Returns the event's id, 0 on failure. The callback runs on the timer
// thread, delay milliseconds from now (and every delay ms when periodic).
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Cancels an event; a callback already running finishes. TIMERR_NOCANDO for
// an unknown id.
MMRESULT timeKillEvent(UINT timerId);
