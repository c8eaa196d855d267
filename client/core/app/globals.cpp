#include "client/core/app/globals.h"

#include "client/core/app/crashhandler.h"
#include "client/core/app/firewallauth.h"
#include "client/core/app/globaltexts.h"
#include "client/core/app/localizedtext.h"
#include "client/core/framework/zutil.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/winsock/winsock.h"

#include <atomic>
#include <cstdlib>

void CGlobalInitList::Run(char const* name, Action const& init, Action exit)
{
    if (init)
        init();
    m_initOrder.emplace_back(name);
    m_exits.push_back({name, std::move(exit)});
}

void CGlobalInitList::RunExitHandlers()
{
    while (!m_exits.empty()) {
        Entry e = std::move(m_exits.back());
        m_exits.pop_back();
        if (e.exit)
            e.exit();
        m_exitOrder.push_back(std::move(e.name));
    }
}

namespace {
CRITICAL_SECTION g_locks[kGlobalLockCount];
bool g_locksReady = false;
SYSTEMTIME g_startupTime {};
SYSTEMTIME g_startupTimeCopy {};
std::atomic<bool> g_socketsBusy {false};
std::atomic<DWORD> g_busyPoll {100};
bool g_socketsStarted = false;
} // namespace

CRITICAL_SECTION* GetGlobalLock(int index)
{
    return g_locksReady && index >= 0 && index < kGlobalLockCount ? &g_locks[index] : nullptr;
}

SYSTEMTIME const& GetStartupLocalTime()
{
    return g_startupTime;
}

bool StartSockets()
{
    ws::WSADATA data;
    g_socketsBusy = false;
    g_socketsStarted = ws::WSAStartup(ws::MAKEWORD(2, 0), &data) == 0;
    return g_socketsStarted;
}

void StopSockets()
{
    for (int i = 0; i < 50 && g_socketsBusy.load(); ++i)
        Sleep(g_busyPoll.load());
    if (g_socketsStarted)
        ws::WSACleanup();
    g_socketsStarted = false;
}

void SetSocketsBusy(bool busy)
{
    g_socketsBusy = busy;
}

void SetSocketsBusyPollForTests(DWORD milliseconds)
{
    g_busyPoll = milliseconds;
}

void InitClientGlobals(CGlobalInitList& list)
{
    // The pools and the recyclers are constant-initialised: they exist
    // before any constructor of the program runs, and they keep their
    // blocks until the process ends (pieces freed late by other exit
    // handlers must still find them), so their exit actions free nothing.
    list.Run("general pool", {}, {});
    list.Run("narrow string pool", {}, {});
    list.Run("wide string pool", {}, {});
    list.Run("recyclers", {}, {});
    list.Run("crash handler", [] { GetExceptionHandler().Install(); }, [] { GetExceptionHandler().Restore(); });
    list.Run("WinSock", [] { StartSockets(); }, [] { StopSockets(); });

    // Everything below depends only on the above.
    list.Run("firewall exception", [] { AddFirewallException(); }, {});
    list.Run("random generator", [] { SeedRandom(timeGetTime()); }, {});
    list.Run("local time", [] {
        GetLocalTime(&g_startupTime);
        GetLocalTime(&g_startupTimeCopy);
    }, {});
    list.Run("global locks",
             [] {
                 for (auto& cs : g_locks)
                     InitializeCriticalSectionAndSpinCount(&cs, 4000);
                 g_locksReady = true;
             },
             [] {
                 g_locksReady = false;
                 for (auto& cs : g_locks)
                     DeleteCriticalSection(&cs);
             });
    list.Run("text tables", [] { BuildGlobalTexts(); }, [] { ReleaseGlobalTexts(); });
    list.Run("localized text arrays", {}, [] { ReleaseLocalizedTextArrays(); });
}

CGlobalInitList& GetProgramGlobals()
{
    static CGlobalInitList* list = new CGlobalInitList;  // read by the exit handler
    return *list;
}

void InitProgramGlobals()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitClientGlobals(GetProgramGlobals());
    std::atexit([] { GetProgramGlobals().RunExitHandlers(); });
}
