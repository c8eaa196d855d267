#include "platform/crash/crash.h"

#include "platform/base/threads.h"
#include "platform/base/sync.h"
#include "platform/library/library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <thread>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int g_pipe = -1;

LONG WriteToPipe(CRASH_INFO const* info)
{
    char buf[256];
    ADDRESS_INFO where;
    bool found = info->frameCount > 0 && DescribeAddress(info->address, where);
    int n = std::snprintf(buf, sizeof buf, "%08X %d %d %d %p", info->code, info->signal, info->frameCount, found ? 1 : 0,
                          info->dataAddress);
    (void)!write(g_pipe, buf, static_cast<size_t>(n));
    return EXCEPTION_EXECUTE_HANDLER;
}

__attribute__((noinline)) void Fault()
{
    volatile std::uintptr_t bad = 16;
    *reinterpret_cast<volatile int*>(bad) = 1;
}

// Reports, then aborts inside the report.
LONG WriteThenAbort(CRASH_INFO const* info)
{
    WriteToPipe(info);
    std::abort();
}

std::string RunCrashingChild(void (*what)(), int& status, CrashFilter filter = WriteToPipe)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        g_pipe = fds[1];
        SetUnhandledExceptionFilter(filter);
        what();
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, &status, 0);
    return out;
}
} // namespace

TEST(Crash, MemoryFaultReachesTheFilterThenEndsWithItsSignal)
{
    int status = 0;
    std::string out = RunCrashingChild(Fault, status);
    char code[16] = {};
    int sig = 0, frames = 0, found = 0;
    void* data = nullptr;
    ASSERT_EQ(std::sscanf(out.c_str(), "%15s %d %d %d %p", code, &sig, &frames, &found, &data), 5) << out;
    EXPECT_STREQ(code, "C0000005");
    EXPECT_EQ(sig, SIGSEGV);
    EXPECT_GT(frames, 2);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(data, reinterpret_cast<void*>(16));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

namespace {
// Recursion that nothing ends: each frame keeps a page of its own.
__attribute__((noinline)) int Deeper(volatile char const* above)
{
    volatile char page[4096];
    page[0] = above ? above[0] : 1;
    return Deeper(page) + page[1];
}

DWORD RunAway(LPVOID) { return static_cast<DWORD>(Deeper(nullptr)); }
} // namespace

// A thread that ran its own stack out still reaches the filter: the handler
// runs on the stack the thread was started with for it.
TEST(Crash, AStackOverflowOnAStartedThreadReachesTheFilter)
{
    int status = 0;
    std::string out = RunCrashingChild(
        [] {
            HANDLE t = CreateThread(nullptr, 256 * 1024, RunAway, nullptr, 0, nullptr);
            WaitForSingleObject(t, INFINITE);
        },
        status);
    EXPECT_EQ(out.substr(0, 9), "C0000005 ") << out;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

// The stack is the thread's while the holder lives; one already there stays.
TEST(Crash, AHandlerStackLastsAsLongAsItsHolder)
{
    auto enabled = [] {
        stack_t ss {};
        sigaltstack(nullptr, &ss);
        return !(ss.ss_flags & SS_DISABLE);
    };
    std::thread([&] {
        EXPECT_FALSE(enabled());
        {
            const CrashHandlerStack outer;
            EXPECT_TRUE(enabled());
            {
                const CrashHandlerStack inner;
                EXPECT_TRUE(enabled());
            }
            EXPECT_TRUE(enabled());
        }
        EXPECT_FALSE(enabled());
    }).join();
}

TEST(Crash, AbortIsReportedAsFatalAppExit)
{
    int status = 0;
    std::string out = RunCrashingChild([] { std::abort(); }, status);
    EXPECT_EQ(out.substr(0, 8), "40000015") << out;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(std::u16string(DescribeExceptionCode(0x40000015)), u"FATAL_APP_EXIT");
    EXPECT_EQ(std::u16string(DescribeExceptionCode(0x12345678)), u"");
}

// abort() unblocks its signal, so the handler runs again inside itself: it
// must end the process with that signal, not report again.
TEST(Crash, AFaultInsideTheReportEndsWithItsSignalAfterOneReport)
{
    int status = 0;
    std::string out = RunCrashingChild(Fault, status, WriteThenAbort);
    EXPECT_EQ(out.substr(0, 9), "C0000005 ") << out;
    EXPECT_EQ(out.find("40000015"), std::string::npos) << out;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

namespace {
__attribute__((noinline)) int InThisProgram() { return 1; }
} // namespace

// The module table taken outside the fault handler names what the loader
// itself names: the same module and the same offset from its base.
TEST(Crash, DescribeAddressAgreesWithTheLoader)
{
    RefreshCrashModules();
    int onStack = 0;
    struct Case {
        char const* what;
        void const* address;
    } const cases[] = {
        {"program", reinterpret_cast<void const*>(&InThisProgram)},
        {"libc", reinterpret_cast<void const*>(&write)},
        {"libstdc++", reinterpret_cast<void const*>(&std::terminate)},
        {"stack", &onStack},
        {"null", nullptr},
    };
    std::string const exe = std::filesystem::canonical("/proc/self/exe").string();
    for (auto const& c : cases) {
        ADDRESS_INFO info;
        Dl_info dl {};
        bool loaderKnows = c.address && dladdr(c.address, &dl) && dl.dli_fname;
        ASSERT_EQ(DescribeAddress(c.address, info), loaderKnows) << c.what;
        if (!loaderKnows)
            continue;
        EXPECT_EQ(info.moduleOffset, reinterpret_cast<std::uintptr_t>(c.address) - reinterpret_cast<std::uintptr_t>(dl.dli_fbase))
            << c.what;
        bool program = std::string(c.what) == "program";
        EXPECT_EQ(std::string(info.modulePath), program ? exe : std::string(dl.dli_fname)) << c.what;
    }
}

TEST(Crash, ALibraryLoadedAfterInstallIsDescribed)
{
    // Taken before the load: the load itself must refresh it.
    RefreshCrashModules();
    HMODULE lua = LoadLibraryW(u"/usr/lib/x86_64-linux-gnu/liblua5.1.so.0");
    ASSERT_NE(lua, nullptr);
    ADDRESS_INFO info;
    ASSERT_TRUE(DescribeAddress(reinterpret_cast<void const*>(GetProcAddress(lua, "lua_newstate")), info));
    EXPECT_NE(std::string(info.modulePath).find("liblua5.1.so.0"), std::string::npos) << info.modulePath;
    FreeLibrary(lua);
}

TEST(Crash, ALibraryLoadedBehindOurBackIsDescribedAfterARefresh)
{
    RefreshCrashModules();
    void* lua = dlopen("/usr/lib/x86_64-linux-gnu/liblua5.1.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lua, nullptr);
    RefreshCrashModules();
    ADDRESS_INFO info;
    ASSERT_TRUE(DescribeAddress(dlsym(lua, "lua_close"), info));
    EXPECT_NE(std::string(info.modulePath).find("liblua5.1.so.0"), std::string::npos) << info.modulePath;
    dlclose(lua);
}

TEST(Crash, AReportFileAnotherWriterHoldsIsNotOpened)
{
    char path[] = "/tmp/ob2-crashreport-XXXXXX";
    int made = mkstemp(path);
    ASSERT_GE(made, 0);
    close(made);
    int first = OpenCrashReport(path, false);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(WriteCrashReport(first, "ab", 2));
    // Neither appending nor replacing gets in, and the first report stays.
    EXPECT_EQ(OpenCrashReport(path, false), -1);
    EXPECT_EQ(OpenCrashReport(path, true), -1);
    CloseCrashReport(first);
    int again = OpenCrashReport(path, false);
    EXPECT_GE(again, 0);
    CloseCrashReport(again);
    struct stat st {};
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_size, 2);
    unlink(path);
}
