#pragma once
// Shutdown callbacks and the process exit that runs them.

// <sys/syscall.h> (pulled in by some test frameworks) defines SYS_exit as a
// system-call number; the engine's name wins where this header is seen.
#ifdef SYS_exit
#undef SYS_exit
#endif

using SYS_ShutdownCallback = void (*)();

// Registers fn once, in the first empty slot of 64; a full table drops it.
void SYS_addShutdownCallback(SYS_ShutdownCallback fn);
void SYS_removeShutdownCallback(SYS_ShutdownCallback fn);
// Calls the callbacks last to first, clearing each slot before its call, then
// ends the process at once with exit status -1.
[[noreturn]] void SYS_exit();

// Number of registered callbacks (for diagnostics and tests).
int SYS_shutdownCallbackCount();
