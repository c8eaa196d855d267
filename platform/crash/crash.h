#pragma once
// Catching faults that nothing else handles. A fault (bad memory access,
// illegal instruction, arithmetic fault, bus error, trap, abort) reaches the
// installed filter with the Windows exception code that stands for it, the
// registers of the faulting context and the call stack at the fault.
//
// The filter runs inside a signal handler, often with the heap or another
// lock of the C library held by the faulting code: everything below that a
// filter may call allocates nothing, takes no lock and uses no stdio.
#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
constexpr DWORD EXCEPTION_INVALID_DISPOSITION = 0xC0000026;
constexpr DWORD EXCEPTION_GUARD_PAGE = 0x80000001;
constexpr DWORD EXCEPTION_INVALID_HANDLE = 0xC0000008;
constexpr DWORD STATUS_FATAL_APP_EXIT = 0x40000015; // abort()

constexpr LONG EXCEPTION_CONTINUE_SEARCH = 0;
constexpr LONG EXCEPTION_EXECUTE_HANDLER = 1;

struct CRASH_INFO {
    DWORD code;          // Windows code for the fault
    int signal;          // the POSIX signal
    void* address;       // instruction address of the fault
    void* dataAddress;   // the address a memory fault touched
    DWORD processId;
    DWORD threadId;      // kernel thread id of the faulting thread
    // Registers of the faulting context (zero where unknown).
    std::uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, rip, flags;
    std::uint16_t cs, ss, ds, es, fs, gs;
    // The call stack from the fault outward: each frame's instruction
    // address and its frame address (the stack pointer of its caller at the
    // call, which stands for the frame pointer: the code keeps none).
    void* frames[64];
    void* frameAddresses[64];
    int frameCount;
    // Local time of the fault, from the clock and the time zone offset
    // taken when the handlers were installed.
    SYSTEMTIME localTime;
};

using CrashFilter = LONG (*)(CRASH_INFO const* info);

// Installs the fault handlers on the first call; returns the filter that was
// in place. A null filter leaves the handlers installed and lets faults end
// the process as they would without them. Whatever the filter answers, the
// process then ends with the fault's own signal. A fault on a thread that is
// already inside the filter ends the process at once with that fault's
// default action.
CrashFilter SetUnhandledExceptionFilter(CrashFilter filter);

// Puts the signal dispositions back as they were before the first install.
void RestoreCrashHandlers();

// The fault handlers run on a stack of their own, so that a thread that ran
// its own stack out (a runaway recursion) still reaches the filter. The
// thread that installs the handlers gets one then; every other thread holds
// one of these for as long as it runs (CreateThread's threads do). A thread
// that already has such a stack keeps it, and the object then does nothing.
class CrashHandlerStack {
public:
    CrashHandlerStack();
    ~CrashHandlerStack();
    CrashHandlerStack(CrashHandlerStack const&) = delete;
    CrashHandlerStack& operator=(CrashHandlerStack const&) = delete;
    // Bytes of each stack.
    static constexpr std::size_t kBytes = 64 * 1024;

private:
    void* m_stack = nullptr;
};

// The module (shared object or program) containing an address and the
// offset from its base. False when no module contains it. The modules are
// those loaded when the handlers were installed or at the last
// RefreshCrashModules; the path stays valid until the next refresh.
struct ADDRESS_INFO {
    char const* modulePath;
    std::uintptr_t moduleOffset;
};
bool DescribeAddress(void const* address, ADDRESS_INFO& info);
// Takes the loaded modules' address ranges again when a library was loaded
// or unloaded since the last time; cheap otherwise, so that the message
// pump can call it and catch libraries that other libraries load.
void RefreshCrashModules();

// Windows name of an exception code not in the caller's own table
// (stand-in for the system's message table); empty when unknown.
char16_t const* DescribeExceptionCode(DWORD code);

// Makes path the current folder; for the filter (allocates nothing).
bool EnterCrashFolder(char const* path);

// Report file output from inside the filter. OpenCrashReport gives -1 when
// the file cannot be opened; replace false appends at the end.
// The file is written through and held without sharing: a report file that
// another process is writing gives -1 too.
int OpenCrashReport(char const* path, bool replace);
bool WriteCrashReport(int file, void const* data, std::size_t size);
void CloseCrashReport(int file);

