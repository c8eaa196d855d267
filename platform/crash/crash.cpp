#include "platform/crash/crash.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {
int const kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
std::atomic<CrashFilter> g_filter {nullptr};
std::atomic<bool> g_installed {false};
alignas(16) char g_altStack[64 * 1024];

DWORD CodeFor(int sig, siginfo_t const* si)
{
    switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return si && si->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return si && (si->si_code == ILL_PRVOPC || si->si_code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                                       : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP: return si && si->si_code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    case SIGABRT: return STATUS_FATAL_APP_EXIT;
    case SIGFPE:
        switch (si ? si->si_code : 0) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    }
    return 0;
}

void Handler(int sig, siginfo_t* si, void* uc)
{
    static CRASH_INFO info;
    std::memset(&info, 0, sizeof info);
    info.code = CodeFor(sig, si);
    info.signal = sig;
    info.dataAddress = si ? si->si_addr : nullptr;
    info.processId = static_cast<DWORD>(getpid());
    info.threadId = static_cast<DWORD>(syscall(SYS_gettid));
#if defined(__x86_64__)
    if (uc) {
        auto const& g = static_cast<ucontext_t*>(uc)->uc_mcontext.gregs;
        info.rax = g[REG_RAX];
        info.rbx = g[REG_RBX];
        info.rcx = g[REG_RCX];
        info.rdx = g[REG_RDX];
        info.rsi = g[REG_RSI];
        info.rdi = g[REG_RDI];
        info.rbp = g[REG_RBP];
        info.rsp = g[REG_RSP];
        info.rip = g[REG_RIP];
        info.flags = g[REG_EFL];
        std::uint64_t csgsfs = g[REG_CSGSFS];
        info.cs = static_cast<std::uint16_t>(csgsfs);
        info.gs = static_cast<std::uint16_t>(csgsfs >> 16);
        info.fs = static_cast<std::uint16_t>(csgsfs >> 32);
        info.address = reinterpret_cast<void*>(info.rip);
    }
#endif
    if (!info.address && si)
        info.address = si->si_addr;
    info.frameCount = backtrace(info.frames, 64);

    if (CrashFilter f = g_filter.load())
        f(&info);

    // End with the fault's own signal, as the process would without us.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    if (sig == SIGABRT || sig == SIGTRAP)
        raise(sig);
    // A returning fault handler re-runs the faulting instruction, which now
    // meets the default action.
    if (si && si->si_code <= 0)
        raise(sig);
}

void Install()
{
    bool expected = false;
    if (!g_installed.compare_exchange_strong(expected, true))
        return;
    // Load the unwinder now; loading it inside the handler could allocate.
    void* warm[2];
    backtrace(warm, 2);
    stack_t ss {};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = Handler;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        sigaction(kSignals[i], &sa, &g_previous[i]);
    }
}
} // namespace

CrashFilter SetUnhandledExceptionFilter(CrashFilter filter)
{
    Install();
    return g_filter.exchange(filter);
}

void RestoreCrashHandlers()
{
    bool expected = true;
    if (!g_installed.compare_exchange_strong(expected, false))
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_filter.store(nullptr);
}

bool DescribeAddress(void const* address, ADDRESS_INFO& info)
{
    info = {};
    Dl_info dl {};
    if (!address || !dladdr(address, &dl) || !dl.dli_fname)
        return false;
    info.modulePath = dl.dli_fname;
    auto a = reinterpret_cast<std::uintptr_t>(address);
    info.moduleOffset = a - reinterpret_cast<std::uintptr_t>(dl.dli_fbase);
    if (dl.dli_sname) {
        info.symbol = dl.dli_sname;
        info.symbolOffset = a - reinterpret_cast<std::uintptr_t>(dl.dli_saddr);
    }
    return true;
}

std::u16string DescribeExceptionCode(DWORD code)
{
    switch (code) {
    case STATUS_FATAL_APP_EXIT: return u"FATAL_APP_EXIT";
    case 0xC0000409: return u"STACK_BUFFER_OVERRUN";
    default: return {};
    }
}

