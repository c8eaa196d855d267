#pragma once
// The debugger's side of the system: output meant for it, whether one is
// attached, and a breakpoint.
#include "platform/base/wintypes.h"

// Written to standard error: there is no separate debugger channel here.
void OutputDebugStringA(LPCSTR text);
// True while a tracer (a debugger) is attached to the process.
BOOL IsDebuggerPresent();
// Stops in the attached debugger. Without one the call does nothing: a
// breakpoint trap nobody catches would end the process.
void DebugBreak();
