#include "platform/crash/crash.h"

#include "platform/base/clocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

namespace {
int const kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
std::atomic<CrashFilter> g_filter {nullptr};
std::atomic<bool> g_installed {false};
alignas(16) char g_altStack[CrashHandlerStack::kBytes];
// Seconds to add to UTC for local time, taken at install: the time zone
// functions lock and may load files, which a fault handler cannot do.
std::atomic<long long> g_localOffset {0};
// The threads running the handler now, by kernel thread id. Not a
// thread-local: where this library is loaded after start-up, a thread's
// first touch of its thread-local block allocates, which the handler cannot
// do (the fault may be inside the allocator), and the initial-exec model
// that avoids it needs room such a load may not find, failing the load. A
// thread beyond these slots reports without the guard against a fault
// inside its report.
std::atomic<pid_t> g_reporting[16];

// False when the calling thread already runs the handler; otherwise it is
// recorded as running it (in the slot returned through `slot`, or none).
bool EnterHandler(pid_t tid, std::atomic<pid_t>*& slot)
{
    slot = nullptr;
    for (std::atomic<pid_t>& r : g_reporting)
        if (r.load(std::memory_order_relaxed) == tid)
            return false;
    for (std::atomic<pid_t>& r : g_reporting) {
        pid_t none = 0;
        if (r.compare_exchange_strong(none, tid)) {
            slot = &r;
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- modules

// The loaded modules' address ranges, taken outside the handler: dladdr
// and dl_iterate_phdr lock the loader's state, which the faulting thread
// may hold. Two tables so that a refresh never rewrites the one in use.
struct Module {
    std::uintptr_t begin, end;
    char path[512];
};
struct ModuleTable {
    // The loader's counts of loads and unloads when the table was taken.
    unsigned long long adds, subs;
    int count;
    Module modules[256];
};
ModuleTable g_tables[2];
std::atomic<ModuleTable const*> g_modules {nullptr};
std::mutex g_refreshLock;

void CopyPath(char (&to)[512], char const* from)
{
    std::size_t n = std::strlen(from);
    if (n >= sizeof to)
        n = sizeof to - 1;
    std::memcpy(to, from, n);
    to[n] = 0;
}

int ReadCounts(dl_phdr_info* dl, std::size_t size, void* data)
{
    auto* counts = static_cast<unsigned long long*>(data);
    if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof dl->dlpi_subs) {
        counts[0] = dl->dlpi_adds;
        counts[1] = dl->dlpi_subs;
    }
    return 1;
}

int AddModule(dl_phdr_info* dl, std::size_t, void* data)
{
    auto& table = *static_cast<ModuleTable*>(data);
    if (table.count == static_cast<int>(sizeof table.modules / sizeof table.modules[0]))
        return 1;
    std::uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < dl->dlpi_phnum; ++i) {
        ElfW(Phdr) const& ph = dl->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        std::uintptr_t from = dl->dlpi_addr + ph.p_vaddr;
        low = std::min(low, from & ~static_cast<std::uintptr_t>(0xFFF));
        high = std::max<std::uintptr_t>(high, from + ph.p_memsz);
    }
    if (low >= high)
        return 0;
    Module& m = table.modules[table.count++];
    m.begin = low;
    m.end = high;
    if (dl->dlpi_name && *dl->dlpi_name) {
        CopyPath(m.path, dl->dlpi_name);
    } else {
        // The program itself has no name here.
        char exe[sizeof m.path];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        exe[n > 0 ? n : 0] = 0;
        CopyPath(m.path, exe);
    }
    return 0;
}

// ---------------------------------------------------------------- the handler

[[noreturn]] void EndWithDefaultAction(int sig)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void FaultLocalTime(SYSTEMTIME& out)
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    long long seconds = static_cast<long long>(ts.tv_sec) + g_localOffset.load(std::memory_order_relaxed);
    if (seconds < 0)
        seconds = 0;
    FILETIME ft = platform::U64ToFileTime(platform::kUnixEpochAsFileTime +
                                          static_cast<ULONGLONG>(seconds) * 10000000ull +
                                          static_cast<ULONGLONG>(ts.tv_nsec) / 100);
    FileTimeToSystemTime(&ft, &out);
}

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

_Unwind_Reason_Code TakeFrame(_Unwind_Context* context, void* argument)
{
    auto* info = static_cast<CRASH_INFO*>(argument);
    if (info->frameCount >= 64)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    std::uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (ip == 0)
        return _URC_END_OF_STACK;
    info->frames[info->frameCount] = reinterpret_cast<void*>(ip);
    info->frameAddresses[info->frameCount] = reinterpret_cast<void*>(_Unwind_GetCFA(context));
    ++info->frameCount;
    return _URC_NO_REASON;
}

void WalkStack(CRASH_INFO& info)
{
    info.frameCount = 0;
    _Unwind_Backtrace(&TakeFrame, &info);
}

void Handler(int sig, siginfo_t* si, void* uc)
{
    // A fault while this thread reports one: the report cannot be trusted
    // to finish, so end as the process would without us.
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    std::atomic<pid_t>* slot = nullptr;
    if (!EnterHandler(tid, slot))
        EndWithDefaultAction(sig);
    // On the stack: two threads may fault at once.
    CRASH_INFO info;
    std::memset(&info, 0, sizeof info);
    FaultLocalTime(info.localTime);
    info.code = CodeFor(sig, si);
    info.signal = sig;
    info.dataAddress = si ? si->si_addr : nullptr;
    info.processId = static_cast<DWORD>(getpid());
    info.threadId = static_cast<DWORD>(tid);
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
    WalkStack(info);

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
    // Thread ids are reused once a thread ends.
    if (slot)
        slot->store(0);
}

void Install()
{
    bool expected = false;
    if (!g_installed.compare_exchange_strong(expected, true))
        return;
    // Walk once now: the unwinder's first use reads the program's unwind
    // tables in, which could allocate inside the handler.
    static CRASH_INFO warm;
    WalkStack(warm);
    time_t now = time(nullptr);
    tm local {};
    localtime_r(&now, &local);
    g_localOffset = local.tm_gmtoff;
    RefreshCrashModules();
    // The installing thread's: unless it holds one already.
    stack_t ss {};
    if (sigaltstack(nullptr, &ss) != 0 || (ss.ss_flags & SS_DISABLE)) {
        ss = {};
        ss.ss_sp = g_altStack;
        ss.ss_size = sizeof g_altStack;
        sigaltstack(&ss, nullptr);
    }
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

CrashHandlerStack::CrashHandlerStack()
{
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (p == MAP_FAILED)
        return;
    stack_t ss {};
    ss.ss_sp = p;
    ss.ss_size = kBytes;
    if (sigaltstack(&ss, nullptr) != 0) {
        munmap(p, kBytes);
        return;
    }
    m_stack = p;
}

CrashHandlerStack::~CrashHandlerStack()
{
    if (!m_stack)
        return;
    stack_t off {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(m_stack, kBytes);
}

void RefreshCrashModules()
{
    std::lock_guard<std::mutex> g(g_refreshLock);
    unsigned long long counts[2] = {~0ull, ~0ull};
    dl_iterate_phdr(ReadCounts, counts);
    ModuleTable const* current = g_modules.load();
    if (current && current->adds == counts[0] && current->subs == counts[1] && counts[0] != ~0ull)
        return;
    ModuleTable* next = current == &g_tables[0] ? &g_tables[1] : &g_tables[0];
    next->adds = counts[0];
    next->subs = counts[1];
    next->count = 0;
    dl_iterate_phdr(AddModule, next);
    g_modules.store(next);
}

bool DescribeAddress(void const* address, ADDRESS_INFO& info)
{
    info = {"", 0};
    ModuleTable const* table = g_modules.load();
    auto a = reinterpret_cast<std::uintptr_t>(address);
    if (!address || !table)
        return false;
    for (int i = 0; i < table->count; ++i) {
        Module const& m = table->modules[i];
        if (a >= m.begin && a < m.end) {
            info.modulePath = m.path;
            info.moduleOffset = a - m.begin;
            return true;
        }
    }
    return false;
}

char16_t const* DescribeExceptionCode(DWORD code)
{
    switch (code) {
    case STATUS_FATAL_APP_EXIT: return u"FATAL_APP_EXIT";
    case 0xC0000409: return u"STACK_BUFFER_OVERRUN";
    default: return u"";
    }
}

bool EnterCrashFolder(char const* path)
{
    return path && *path && chdir(path) == 0;
}

int OpenCrashReport(char const* path, bool replace)
{
    int fd;
    do
        fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_SYNC | (replace ? 0 : O_APPEND), 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // Taken before the file is cut: a report that another process is
    // writing is left whole.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || (replace && ftruncate(fd, 0) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteCrashReport(int file, void const* data, std::size_t size)
{
    auto p = static_cast<char const*>(data);
    while (size > 0) {
        ssize_t n = write(file, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void CloseCrashReport(int file) { close(file); }
