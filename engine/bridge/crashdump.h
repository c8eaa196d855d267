#pragma once
// The engine's crash dump: in the Chinese configuration a fault while a
// match runs leaves "DA2-<yyyymmdd>-<hhmmss>-<process>-<thread>.dmp" in the
// working folder. The file holds the platform's crash report of the fault
// (its code and signal, the addresses, the registers and the call stack
// with each frame's module and offset), written inside the fault handler
// without allocating. The process then ends: no fault is survived here.
#include <cstddef>

#include "platform/crash/crash.h"

namespace GWC {

// The dump's file name (at most 259 characters, no folder) for a fault.
// Allocation-free; false when it does not fit.
bool CrashDumpName(CRASH_INFO const& info, char* out, std::size_t capacity);
// The fault filter: writes the dump; always 1 (execute the handler).
LONG DakMatch_WriteCrashDump(CRASH_INFO const* info);

// Guards a match run: in the Chinese configuration the filter is installed
// for the guard's life, and the one in place before comes back after it.
class CrashDumpGuard {
public:
    explicit CrashDumpGuard(bool chinese);
    ~CrashDumpGuard();
    CrashDumpGuard(CrashDumpGuard const&) = delete;
    CrashDumpGuard& operator=(CrashDumpGuard const&) = delete;

private:
    bool m_installed = false;
    CrashFilter m_previous = nullptr;
};

} // namespace GWC
